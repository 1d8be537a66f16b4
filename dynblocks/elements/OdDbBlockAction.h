#pragma once
// Actions of a dynamic block: nodes that change the entities of a reference's representation block
// when the parameters that drive them change. The base keeps the selection, the display location,
// an integer list and a kind value; the concrete actions move, stretch, scale and rotate.

#include <vector>

#include "database/object/OdDbObjectId.h"
#include "dynblocks/elements/OdDbBlockElement.h"
#include "geometry/flat/OdGeFlatPoint.h"

class OdDbBlockRepresentationContext;
class OdDbEvalGraph;

class OdDbBlockActionImpl : public OdDbBlockElementImpl {
 public:
  OdDbBlockActionImpl() : m_links(nullptr, 0) {}
  OdDbBlockActionImpl(const OdDbConnectionPointSpec* table, int count) : m_links(table, count) {}

  bool isConnectionCompatible(const OdDbEvalExpr* self, const OdString& name, OdInt32 nodeId,
                              const OdString& otherName) const override;
  bool connectTo(const OdString& name, OdInt32 nodeId, const OdString& otherName) override;
  bool disconnectFrom(const OdString& name, OdInt32 nodeId, const OdString& otherName) override;
  bool hasConnectionNamed(const OdString& name) const override;
  bool connectedNamesFor(const OdString& name, OdInt32 nodeId, OdArray<OdString>& names) const override;
  bool connectedNodeIds(const OdString& name, OdArray<OdInt32>& ids) const override;
  void connectionNames(OdArray<OdString>& names) const override;
  bool connectionTypeOf(const OdString& name, OdInt32& type) const override;

  // The "from" node of the first edge into the action that is not blocked; 0 when none.
  OdInt32 drivingParameterNodeId(const OdDbEvalGraph* graph) const;
  OdDbBlockParameterPtr openDrivingParameter(OdDb::OpenMode mode) const;
  // The selection without the block elements (those share the action's owner).
  void selectionSetIds(OdArray<OdDbObjectId>& ids) const;
  bool transformObjects(const OdArray<OdDbObjectId>& ids, OdDbBlockRepresentationContext* context,
                        const OdGeMatrix3d& matrix) const;
  bool transformSelectionSet(OdDbBlockRepresentationContext* context, const OdGeMatrix3d& matrix) const {
    return transformObjects(m_selectionSet, context, matrix);
  }
  // The real value of link i read through the owning graph; false when the link is unset or its
  // node is missing. OdError_NotThatKindOfClass for a node that is not connectable.
  bool linkedReal(int index, double& value) const;
  // The same through the representation context's graph.
  bool linkedRealIn(OdDbBlockRepresentationContext* context, int index, double& value) const;

  OdArray<OdInt32> m_integerList;
  OdArray<OdDbObjectId> m_selectionSet;
  OdGePoint3d m_displayLocation;
  OdInt8 m_kind = 0;
  OdDbConnectionPoints m_links;
};

class OdDbBlockAction : public OdDbBlockElement {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockAction);
  static void rxInit();
  static void rxUninit();

  virtual OdGePoint3d displayLocation() const;
  virtual void setDisplayLocation(const OdGePoint3d& point);
  virtual OdInt32 drivingParameterNodeId() const;
  virtual void selectionSetIds(OdArray<OdDbObjectId>& ids) const;
  virtual void openDrivingParameter(OdDbBlockParameterPtr& parameter, OdDb::OpenMode mode) const;

  // The definition's selection as stored.
  void setSelectionSet(const OdArray<OdDbObjectId>& ids);
  OdInt8 kind() const;
  void setKind(OdInt8 kind);

  bool eligibilityQuery() const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbBlockAction() override = default;
};
using OdDbBlockActionPtr = OdSmartPtr<OdDbBlockAction>;

// ---------------------------------------------------------------------------------------------
// Move and stretch: a displacement from "DeltaX" and "DeltaY", scaled and turned.

class OdDbBlockAngleOffsetActionImpl : public OdDbBlockActionImpl {
 public:
  using OdDbBlockActionImpl::OdDbBlockActionImpl;
  bool hasInstanceData() const override { return true; }
  bool loadInstanceData(const OdDbBlockElement* element, OdResBufPtr& position) override;
  void saveInstanceData(OdResBufPtr& chain, const OdDbBlockElement* element) const override;
  OdResult transformElementBy(const OdGeMatrix3d& matrix) override;

  void readDwgOffsetPart(OdDbDwgFiler* filer);
  void writeDwgOffsetPart(OdDbDwgFiler* filer) const;
  void readDxfOffsetPart(OdDbDxfFiler* filer);
  void writeDxfOffsetPart(OdDbDxfFiler* filer) const;

  double m_distanceMultiplier = 1.0;
  double m_angleOffset = 0.0;
  double m_effectiveAngleOffset = 0.0;
  OdInt32 m_extraValue1 = 0;
  OdInt32 m_extraValue2 = 0;
};

class OdDbBlockMoveActionImpl : public OdDbBlockAngleOffsetActionImpl {
 public:
  OdDbBlockMoveActionImpl();
  bool evaluate(const OdDbEvalContext* context) override;
};

struct OdDbBlockStretchEntity {
  OdDbObjectId entity;
  OdArray<OdInt32> indices;
};
struct OdDbBlockStretchNode {
  OdInt32 nodeId = 0;
  OdArray<OdInt32> indices;
};

class OdDbBlockStretchActionImpl : public OdDbBlockAngleOffsetActionImpl {
 public:
  OdDbBlockStretchActionImpl();
  bool evaluate(const OdDbEvalContext* context) override;

  std::vector<OdDbBlockStretchEntity> m_stretchEntities;
  std::vector<OdDbBlockStretchNode> m_stretchNodes;
  OdArray<OdGeFlatPoint> m_stretchFrame;
};

class OdDbBlockMoveAction : public OdDbBlockAction {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockMoveAction);
  static void rxInit();
  static void rxUninit();
  void setDistanceMultiplier(double multiplier);
  void setAngleOffset(double angle);
  double effectiveAngleOffset() const;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbBlockMoveAction() override = default;
};

class OdDbBlockStretchAction : public OdDbBlockAction {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockStretchAction);
  static void rxInit();
  static void rxUninit();
  void addStretchEntity(const OdDbObjectId& entity, const OdArray<OdInt32>& indices);
  void addStretchNode(OdInt32 nodeId, const OdArray<OdInt32>& indices);
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbBlockStretchAction() override = default;
};

// ---------------------------------------------------------------------------------------------
// Polar stretch: follows a two-point parameter's end about its base; rotates one set, and rotates
// then stretches another along the parameter's new direction.

class OdDbBlockPolarStretchActionImpl : public OdDbBlockAngleOffsetActionImpl {
 public:
  OdDbBlockPolarStretchActionImpl();
  bool requiresFollowUpUpdate() const override { return true; }
  bool evaluate(const OdDbEvalContext* context) override;

  OdArray<OdGeFlatPoint> m_stretchFrame;
  OdArray<OdDbObjectId> m_rotateOnlySet;
  std::vector<OdDbBlockStretchEntity> m_stretchEntities;
  std::vector<OdDbBlockStretchNode> m_stretchNodes;
};

class OdDbBlockPolarStretchAction : public OdDbBlockAction {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockPolarStretchAction);
  static void rxInit();
  static void rxUninit();
  void setDistanceMultiplier(double multiplier);
  void setAngleOffset(double angle);
  void setRotateOnlySet(const OdArray<OdDbObjectId>& ids);
  void addStretchEntity(const OdDbObjectId& entity, const OdArray<OdInt32>& indices);
  void addStretchNode(OdInt32 nodeId, const OdArray<OdInt32>& indices);
  // How many of the two extra values the record carries (0, 1 or 2).
  void setExtraValues(OdInt8 count, OdInt32 first, OdInt32 second);
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbBlockPolarStretchAction() override = default;
};

// ---------------------------------------------------------------------------------------------
// Scale and rotate about a base point that is fixed or follows "BaseX" and "BaseY".

class OdDbBlockActionWithBasePtImpl : public OdDbBlockActionImpl {
 public:
  using OdDbBlockActionImpl::OdDbBlockActionImpl;
  bool loadInstanceData(const OdDbBlockElement* element, OdResBufPtr& position) override;
  void saveInstanceData(OdResBufPtr& chain, const OdDbBlockElement* element) const override;
  OdResult transformElementBy(const OdGeMatrix3d& matrix) override;
  void updateBasePoint();

  OdGePoint3d m_basePoint;
  bool m_dependent = false;
  OdGePoint3d m_baseOffset;
  OdGePoint3d m_effectiveBasePoint;
};

class OdDbBlockScaleActionImpl : public OdDbBlockActionWithBasePtImpl {
 public:
  OdDbBlockScaleActionImpl();
  bool hasInstanceData() const override { return true; }
  bool evaluate(const OdDbEvalContext* context) override;
};

class OdDbBlockRotateActionImpl : public OdDbBlockActionWithBasePtImpl {
 public:
  OdDbBlockRotateActionImpl();
  bool hasInstanceData() const override { return true; }
  bool requiresFollowUpUpdate() const override { return true; }
  bool evaluate(const OdDbEvalContext* context) override;
};

class OdDbBlockActionWithBasePt : public OdDbBlockAction {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockActionWithBasePt);
  static void rxInit();
  static void rxUninit();
  void setBasePoint(const OdGePoint3d& point);
  void setDependent(bool dependent, const OdGePoint3d& offset);
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbBlockActionWithBasePt() override = default;
};

class OdDbBlockScaleAction : public OdDbBlockActionWithBasePt {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockScaleAction);
  static void rxInit();
  static void rxUninit();
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbBlockScaleAction() override = default;
};

class OdDbBlockRotateAction : public OdDbBlockActionWithBasePt {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockRotateAction);
  static void rxInit();
  static void rxUninit();
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbBlockRotateAction() override = default;
};

// Longest list a record may announce; longer counts are refused as damage.
constexpr OdInt32 kOdDbDynMaxListCount = 1 << 20;

// ---------------------------------------------------------------------------------------------
// Array: copies of the selection at multiples of the spacings as the driving parameter grows.

class OdDbBlockArrayActionImpl : public OdDbBlockActionImpl {
 public:
  OdDbBlockArrayActionImpl();
  bool evaluate(const OdDbEvalContext* context) override;

  double m_rowSpacing = 0.0;
  double m_columnSpacing = 0.0;
};

class OdDbBlockArrayAction : public OdDbBlockAction {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockArrayAction);
  static void rxInit();
  static void rxUninit();
  void setSpacings(double rows, double columns);
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbBlockArrayAction() override = default;
};

// Whole spacings in a length, a length within 1e-10 of a whole number counting as that number.
OdInt64 odDbArrayCount(double quotient);
// Most items one array evaluation makes; a larger array is refused whole.
constexpr OdInt64 kOdDbMaxArrayItems = 10000;
