/*
 * Each part of a flip is a pair: an Impl class that holds the data and takes part in evaluation,
 * and a database class that gives access to it and files it to DWG and DXF. The parameter and the
 * grip each carry a current and an updated state of their own, and both override onEvaluationEnd
 * and the instance data hooks. The action adds no state; its work is in evaluate. A new stored
 * field therefore goes into the Impl, and into the filer methods of the matching database class.
 */
#pragma once
// Flips: a two-point parameter whose line is a mirror line with a current and a wanted state, the
// grip that toggles the wanted state, and the action that mirrors its selection when they differ.

#include "dynblocks/elements/OdDbBlock2PtParameter.h"
#include "dynblocks/elements/OdDbBlockAction.h"

class OdDbBlockFlipParameterImpl : public OdDbBlock2PtParameterImpl {
 public:
  OdDbBlockFlipParameterImpl();
  bool isConnectionCompatible(const OdDbEvalExpr* self, const OdString& name, OdInt32 nodeId,
                              const OdString& otherName) const override;
  bool connectTo(const OdString& name, OdInt32 nodeId, const OdString& otherName) override;
  bool disconnectFrom(const OdString& name, OdInt32 nodeId, const OdString& otherName) override;
  bool hasConnectionNamed(const OdString& name) const override;
  bool connectedNamesFor(const OdString& name, OdInt32 nodeId, OdArray<OdString>& names) const override;
  bool connectedNodeIds(const OdString& name, OdArray<OdInt32>& ids) const override;
  bool connectionTypeOf(const OdString& name, OdInt32& type) const override;
  void connectionNames(OdArray<OdString>& names) const override;
  OdResBufPtr connectionValue(const OdString& name) const override;
  bool hasInstanceData() const override { return true; }
  // The position is passed by reference, so loading can move the caller's place in the chain. Keep
  // the items and their order in step with what saveInstanceData appends.
  bool loadInstanceData(const OdDbBlockElement* element, OdResBufPtr& position) override;
  void saveInstanceData(OdResBufPtr& chain, const OdDbBlockElement* element) const override;
  void updateDerivedValues() override;
  bool evaluate(const OdDbEvalContext* context) override;
  void propertyDescriptions(OdDbBlkParamPropertyDescriptorArray& descriptions) const override;
  OdResBufPtr propertyValue(const OdString& name, const OdGeMatrix3d& matrix) const override;
  bool setPropertyValue(const OdString& name, const OdResBuf* value, const OdGeMatrix3d& matrix) override;

  OdDbConnectionPoints m_links;
  OdString m_flipName;
  OdString m_flipDescription;
  OdString m_persistedText1;
  OdString m_persistedText2;
  OdGePoint3d m_persistedPoint;
  // Both states start out false and so equal, which means a new parameter has no mirroring
  // pending.
  bool m_flipState = false;
  bool m_updatedFlipState = false;
};

class OdDbBlockFlipParameter : public OdDbBlock2PtParameter {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockFlipParameter);
  static void rxInit();
  static void rxUninit();
  // The parameter's two states can be read here but have no setters, unlike those of the grip.
  bool flipState() const;
  bool updatedFlipState() const;
  void setFlipName(const OdString& name);
  void onEvaluationEnd(bool flag) override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbBlockFlipParameter() override = default;
};

class OdDbBlockFlipGripImpl : public OdDbBlockGripImpl {
 public:
  bool hasInstanceData() const override { return true; }
  bool loadInstanceData(const OdDbBlockElement* element, OdResBufPtr& position) override;
  void saveInstanceData(OdResBufPtr& chain, const OdDbBlockElement* element) const override;

  // This class derives from OdDbBlockGripImpl directly, not from OdDbBlockOrientedGripImpl, so it
  // needs its own direction. Code that casts to the oriented Impl must not be given a flip grip.
  OdGeVector3d m_orientation;
  OdInt32 m_storedNumber = 0;
  // The grip counts its states as integers while the parameter holds bools, so a value passed
  // between them is converted: any nonzero number becomes true.
  OdInt32 m_flipState = 0;
  OdInt32 m_updatedFlipState = 0;
};

class OdDbBlockFlipGrip : public OdDbBlockGrip {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockFlipGrip);
  static void rxInit();
  static void rxUninit();
  OdInt32 flipState() const;
  void setFlipState(OdInt32 state);
  OdInt32 updatedFlipState() const;
  void setUpdatedFlipState(OdInt32 state);
  OdGeVector3d orientation() const;
  void setOrientation(const OdGeVector3d& orientation);
  void onEvaluationEnd(bool flag) override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbBlockFlipGrip() override = default;
};

// There are no fields here, so whatever evaluate needs has to come from the base class or the
// context.
class OdDbBlockFlipActionImpl : public OdDbBlockActionImpl {
 public:
  OdDbBlockFlipActionImpl();
  bool requiresFollowUpUpdate() const override { return true; }
  bool evaluate(const OdDbEvalContext* context) override;
};

class OdDbBlockFlipAction : public OdDbBlockAction {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockFlipAction);
  static void rxInit();
  static void rxUninit();
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbBlockFlipAction() override = default;
};
