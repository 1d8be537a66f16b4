/*
 * Declares two parallel class trees for dynamic-block members, public objects and the
 * implementations that hold their data, with parameters derived from elements in both. The
 * m_element pointer leads from an implementation back to its public object and is refreshed by
 * calls made through that object. Lasting fields go through the DWG and DXF functions, while
 * instance data travels as a chain of result buffers that opens with two class-name hashes.
 * Parameter properties are listed by descriptors and then read or set by name.
 */
#pragma once
// The named members of a dynamic block: parameters, grips and actions. Public operations run the
// read or write check and forward to the implementation, whose operations the concrete kinds
// override.

#include "dynblocks/graph/OdDbEvalExpr.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"

class OdDbBlockRepresentationContext;

// Holds the element's data and a neutral default for each virtual operation, so a concrete kind
// overrides just what it supports. The defaults make no access check; where one is needed, the
// public class makes it before calling in.
class OdDbBlockElementImpl : public OdDbEvalExprImpl {
 public:
  // Does not set m_element; code that goes on to use the graph has to set that pointer first.
  static OdDbBlockElementImpl* getImpl(const class OdDbBlockElement* element);

  virtual bool isConnectionCompatible(const OdDbEvalExpr* self, const OdString& name, OdInt32 nodeId,
                                      const OdString& otherName) const;
  virtual bool connectTo(const OdString& name, OdInt32 nodeId, const OdString& otherName);
  virtual bool disconnectFrom(const OdString& name, OdInt32 nodeId, const OdString& otherName);
  virtual bool hasConnectionNamed(const OdString& name) const;
  virtual bool connectedNamesFor(const OdString& name, OdInt32 nodeId, OdArray<OdString>& names) const;
  virtual bool connectedNodeIds(const OdString& name, OdArray<OdInt32>& ids) const;
  // Adds to the array, so an override can call its base first and then append its own names.
  virtual void connectionNames(OdArray<OdString>& names) const;
  virtual bool connectionTypeOf(const OdString& name, OdInt32& type) const;
  virtual OdResBufPtr connectionValue(const OdString& name) const;
  virtual void keyPoints(OdArray<OdGePoint3d>& points) const;
  virtual void moveKeyPoints(const OdArray<OdInt32>& indices, const OdGeVector3d& offset);
  virtual OdInt32 reservedCount() const;
  virtual bool requiresFollowUpUpdate() const;
  virtual bool hasInstanceData() const;
  // Checks and steps over the four-item header; the position is left on the first item after it.
  virtual bool loadInstanceData(const OdDbBlockElement* element, OdResBufPtr& position);
  // Starts a new chain with the header. An override runs the base version first and links its
  // items after the last one, in the order its loadInstanceData expects.
  virtual void saveInstanceData(OdResBufPtr& chain, const OdDbBlockElement* element) const;
  virtual void updateDerivedValues();
  virtual bool evaluate(const OdDbEvalContext* context);
  virtual OdResult transformElementBy(const OdGeMatrix3d& matrix);

  // The representation context an evaluation context carries; null when none.
  static OdDbBlockRepresentationContext* representationContextOf(const OdDbEvalContext* context);

  // The public object of the latest call through it: implementation operations reach the graph
  // through it.
  const OdDbBlockElement* m_element = nullptr;
  OdString m_elementName;
  // Filled by both readers but not used by the writers, which pick the pair from the target file
  // version.
  OdInt32 m_elementVersionFirst = 31;
  OdInt32 m_elementVersionSecond = 76;
  // Carried unchanged through both formats: the last integer of the element's DWG part and group
  // 1071 in DXF.
  OdInt32 m_elementInteger = 0;
  // Not stored by the element's DWG or DXF functions, so a newly built element starts out
  // displayed.
  bool m_displayed = true;
};

// Public face of an element, held through OdDbBlockElementPtr. Its connection overrides each pass
// on to the method of the same name in OdDbBlockElementImpl, so behaviour is changed there and not
// here.
class OdDbBlockElement : public OdDbEvalConnectable {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockElement);
  static void rxInit();
  static void rxUninit();

  bool evaluate(const OdDbEvalContext* context) override;
  void connectionNames(OdArray<OdString>& names) const override;
  bool hasConnectionNamed(const OdString& name) const override;
  bool connectionTypeOf(const OdString& name, OdInt32& type) const override;
  OdResBufPtr connectionValue(const OdString& name) const override;
  bool connectTo(const OdString& name, OdInt32 otherNodeId, const OdString& otherName) override;
  bool disconnectFrom(const OdString& name, OdInt32 otherNodeId, const OdString& otherName) override;
  bool isConnectionCompatible(const OdString& name, OdInt32 otherNodeId, const OdString& otherName) const override;
  bool connectedNodeIds(const OdString& name, OdArray<OdInt32>& ids) const override;
  bool connectedNamesFor(const OdString& name, OdInt32 otherNodeId, OdArray<OdString>& names) const override;

  virtual OdString elementName() const;
  virtual void setElementName(const OdString& name);
  virtual OdInt32 firstVersion() const;
  virtual OdInt32 lastVersion() const;
  virtual void keyPoints(OdArray<OdGePoint3d>& points) const;
  virtual void moveKeyPoints(const OdArray<OdInt32>& indices, const OdGeVector3d& offset);
  virtual OdInt32 reservedCount() const;
  virtual bool requiresFollowUpUpdate() const;
  virtual bool hasInstanceData() const;
  // With the base implementation, false means that the chain was written for another class or
  // holds nothing beyond its header.
  virtual bool loadInstanceData(const OdResBuf* chain);
  virtual OdResBufPtr saveInstanceData() const;
  virtual void updateDerivedValues();
  virtual bool isDisplayed() const;
  virtual void setDisplayed(bool displayed);
  virtual OdResult transformElementBy(const OdGeMatrix3d& matrix);

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  // Protected, so outside code cannot delete an element directly and its lifetime stays with the
  // smart pointer.
  ~OdDbBlockElement() override = default;
};
using OdDbBlockElementPtr = OdSmartPtr<OdDbBlockElement>;

// The two hashes of a class name that open every instance-data chain.
OdInt32 odDbElementNameHash(const OdString& className, bool backward);

// Property description of a parameter.
struct OdDbBlkParamPropertyDescriptor {
  OdString displayName;
  // The key to pass to propertyValue and setPropertyValue. A flip parameter, for example, displays
  // its own flip name but answers to UpdatedFlip.
  OdString connectionName;
  // Group code of the value, such as 70 for a 16-bit integer; -9999 until a kind sets it.
  OdInt32 valueType = -9999;
  bool firstFlag = true;
  bool secondFlag = false;
  OdString description;
  // Goes together with allowedValues: the flip parameter sets it to true and lists 0 and 1 there.
  bool hasAllowedValues = false;
  OdInt32 unitKind = 0;
  OdArray<OdResBufPtr> allowedValues;
};
using OdDbBlkParamPropertyDescriptorArray = OdArray<OdDbBlkParamPropertyDescriptor>;

// Adds named properties and two flags to the element data. The defaults describe no properties, so
// a concrete parameter overrides description, reading and setting together and uses the same names
// in all three.
class OdDbBlockParameterImpl : public OdDbBlockElementImpl {
 public:
  static OdDbBlockParameterImpl* getImpl(const class OdDbBlockParameter* parameter);

  virtual void propertyDescriptions(OdDbBlkParamPropertyDescriptorArray& descriptions) const;
  virtual OdResBufPtr propertyValue(const OdString& name, const OdGeMatrix3d& matrix) const;
  // Returns false when nothing was set. Value comes before matrix here, the reverse of the public
  // method.
  virtual bool setPropertyValue(const OdString& name, const OdResBuf* value, const OdGeMatrix3d& matrix);
  virtual OdString propertyLabel(OdInt32 argument) const;
  // 4: the parameter does not list the grip.
  virtual OdInt32 gripIndexOf(OdInt32 gripNodeId) const;

  // Both flags are stored: after the element data in DWG, and as groups 280 and 281 in DXF.
  bool m_primary = true;
  bool m_defersCommit = false;
};

// Public face of a parameter. Two methods take the caller's matrix, and their counterparts
// propertyValue and setPropertyValueUntransformed supply a default one; each pair ends in one
// implementation method.
class OdDbBlockParameter : public OdDbBlockElement {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockParameter);
  static void rxInit();
  static void rxUninit();

  virtual OdString propertyLabel(OdInt32 argument) const;
  virtual void propertyDescriptions(OdDbBlkParamPropertyDescriptorArray& descriptions) const;
  virtual OdResBufPtr propertyValueTransformed(const OdString& name, const OdGeMatrix3d& matrix) const;
  virtual OdResBufPtr propertyValue(const OdString& name) const;
  virtual OdInt32 gripIndexOf(OdInt32 gripNodeId) const;
  virtual bool setPropertyValue(const OdString& name, const OdGeMatrix3d& matrix, const OdResBuf* value);
  virtual bool setPropertyValueUntransformed(const OdString& name, const OdResBuf* value);
  virtual bool defersCommit() const;
  virtual void setDefersCommit(bool defers);
  virtual bool primaryFlag() const;
  virtual void setPrimaryFlag(bool primary);

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbBlockParameter() override = default;
};
using OdDbBlockParameterPtr = OdSmartPtr<OdDbBlockParameter>;

// Requires the subclass marker of the class's own part; 69 when it is not there.
bool odDbAtOwnMarker(OdDbDxfFiler* filer, const OdChar* marker);
