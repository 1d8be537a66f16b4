#pragma once
// The data of a block reference: its attribute list (with the closing sequence end) and the
// placement of the block. The position is kept in world coordinates; files hold it in the
// reference's object coordinate system (the arbitrary-axis frame of the normal).

#include <vector>

#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/blocks/OdEntitySeqEndContainer.h"
#include "geometry/math/OdGeScale3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/containers/OdSmartPtr.h"

class OdDbAnnotationScale;
class OdDbAuditInfo;
class OdDbBlkRefObjectContextData;
class OdResBuf;
class OdDbBlockReference;
class OdDbBlockTableRecord;
class OdDbDwgFiler;
class OdDbFiler;
class OdDbDxfFiler;
class OdGiCommonDraw;
class OdGiGeometry;
class OdGiViewport;

class OdDbBlockReferenceImpl : public OdEntitySeqEndContainer, public OdDbEntityImpl {
 public:
  OdDbBlockReferenceImpl();

  static OdDbBlockReferenceImpl* getImpl(const OdDbObject* object) {
    return static_cast<OdDbBlockReferenceImpl*>(OdDbObjectImpl::getImpl(object));
  }

  // The container part.
  OdDbObjectImpl* ownerImplementation() const override;
  // Only attributes are held.
  bool acceptsSubEntityClass(const OdRxClass* cls) const override;
  // Only a reference with attributes closes them with a sequence end.
  bool needsSequenceEnd() const override { return hasSubEntities(); }
  // Attributes keep their own properties: nothing is handed down to them.
  void propagateColorIndex(OdUInt16) override {}
  void propagateColor(const OdCmColor&) override {}
  void propagateTransparency(OdUInt32) override {}
  void propagateDatabaseDefaults(OdDbDatabase*) override {}
  void propagateColorEntry(const OdDbObjectId&) override {}
  void propagateLayer(const OdDbObjectId&) override {}
  void propagateLinetype(const OdDbObjectId&) override {}
  void propagateMaterial(const OdDbObjectId&) override {}
  void propagateVisualStyle(const OdDbObjectId&, int) override {}
  void propagatePlotStyle(OdUInt8, const OdDbObjectId&) override {}
  void propagateMaterialMapping(const OdDbMaterialMapping*) override {}
  void propagateLinetypeScale(double) override {}
  void propagateVisibility(OdInt32) override {}
  void propagateLineweight(OdInt32) override {}
  void propagatePropertiesFrom(const OdDbEntity*) override {}

  // The object part.
  OdEntityContainer* entityContainerPart() override { return this; }
  void childModifiedImpl(OdDbObject* object, const OdDbObject* subObject) override;
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void auditImpl(OdDbAuditInfo* auditInfo) override;
  // The entity's step, then the recomposition of a decomposed annotative object, the attributes'
  // step outside a load, the default context of an annotative reference and the registration.
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;
  // The block record's answer; false when the record does not open.
  bool isAnnotativeImpl() const override;
  // Replaces the reference by the object its decomposition block stands for (same id) and erases
  // the block; false when nothing was recomposed.
  bool recomposeAnnotative(OdDbBlockReference* reference, const OdResBuf* marker, int format, int version);

  // Hooks of the INSERT readers for the multi-insert data; nothing here.
  virtual void setRowCountHook(OdInt16 count);
  virtual void setColumnCountHook(OdInt16 count);
  virtual void setRowSpacingHook(double spacing);
  virtual void setColumnSpacingHook(double spacing);
  // The reference's audit: attributes, zero scale, a missing or erased block record.
  virtual void auditReference(OdDbBlockReference* reference, OdDbAuditInfo* auditInfo);

  // True when the reference has attributes.
  bool hasSubEntities() const { return !firstEntityId().isNull(); }

  // The cached record, else the record id opened for read; null when it does not open
  // (OdError_NotThatKindOfClass for an object of another class).
  OdSmartPtr<OdDbBlockTableRecord> openBlockRecord() const;
  // B from the reference's own fields, or from the placement kept for one annotation scale (its
  // OCS position, rotation and scale factors about the reference's normal).
  OdGeMatrix3d composeBlockTransform(const OdDbBlkRefObjectContextData* placement = nullptr) const;
  // The placement to draw with among a reference's context data: null for none, for the default
  // data (the reference's own fields stand for them), for data of another kind and for values no
  // transform can be made of.
  static const OdDbBlkRefObjectContextData* placementToUse(const OdRxObject* data);
  // B for the drawing's current annotation scale ("CANNOSCALE"): an annotative reference placed
  // by its data for that scale.
  OdGeMatrix3d blockTransformForCurrentScale(const OdDbBlockReference* self) const;
  OdGePoint3d ocsPosition() const;
  // The placement kept for each annotation scale follows the matrix, built about the reference's
  // present normal.
  void transformContextData(const OdGeMatrix3d& xform);
  // Position, scale, rotation and normal from a block transform (the base point folded in first).
  void setFromBlockTransform(const OdGeMatrix3d& xform);
  // Enters the reference's id in its block record's list of references (or takes it out); the
  // result is whether the id is there afterwards.
  bool registerWithBlock(bool enter);
  // Zero-like or huge scale factors become 1.0; reported to the audit information, else to the host.
  void repairZeroScale(const OdDbObject* reference, OdDbAuditInfo* auditInfo);

  // Drawing. self is the reference drawn; viewportReference is it again for viewport drawing and
  // null for world drawing. False when world drawing leaves the reference to viewport drawing (an
  // annotative one, drawn at the scale in force in each viewport).
  bool drawReference(const OdDbBlockReference* self, OdGiCommonDraw* draw, OdGiGeometry* geometry,
                     const OdDbBlockReference* viewportReference) const;
  // Pushes the clip of the reference's spatial filter; true when one was pushed (the caller pops
  // it). OdError_NotThatKindOfClass for a wrong object where the filter is looked up.
  bool pushSpatialClip(const OdDbBlockReference* self, OdGiCommonDraw* draw, OdGiGeometry* geometry) const;
  // The clip of the reference, when it carries one, pushed; true when one was pushed.
  bool pushClipBoundary(const OdDbBlockReference* self, OdGiCommonDraw* draw, OdGiGeometry* geometry) const {
    return pushSpatialClip(self, draw, geometry);
  }

  OdGePoint3d m_position;
  OdGeScale3d m_scale;
  double m_rotation = 0.0;
  OdGeVector3d m_normal{0.0, 0.0, 1.0};
  OdRxObjectPtr m_derivedObject;
  OdSmartPtr<OdDbBlockTableRecord> m_cachedBlock;
  OdDbObjectId m_blockId;
  bool m_registered = false;
  // Group 66 of the DXF record being read: attribute records and a SEQEND follow it.
  bool m_dxfAttributesFollow = false;

 protected:
  ~OdDbBlockReferenceImpl() override;
};

// The first context data of the list whose context is the scale; the list's size when none is.
std::size_t findContextDataForScale(const std::vector<OdSmartPtr<class OdDbObjectContextData>>& list,
                                    const OdDbAnnotationScale* scale);

// The annotation scale data of a reference's attributes, one list per attribute in their order.
using OdDbAttributeScaleData = std::vector<std::vector<OdSmartPtr<class OdDbObjectContextData>>>;
// Appends a copy of each attribute's scale data to its list (lists made on the first call, whose
// data become the defaults); each attribute is brought up to date after loading first.
void collectAttributeContextData(OdDbBlockReference* reference, OdDbAttributeScaleData& lists, int format, int version);
// Each attribute's scale data become those of its list; an embedded MText follows.
void applyAttributeContextData(OdDbBlockReference* reference, const OdDbAttributeScaleData& lists);

namespace blockref {

// The object as an entity, or null for null or an object of another class.
OdDbEntity* entityOf(OdDbObject* object);

// Each component of magnitude above 1e-15 and below 1e99.
bool isUsableScale(const OdGeScale3d& scale);
// Above 1e15 in magnitude gives 0; above 2pi fmod; negative fmod + 2pi; 2pi itself stays.
double normalizeRotationAngle(double angle);
// Axis lengths equal within 1e-10 and axes pairwise perpendicular.
bool isUniformOrthogonal(const OdGeMatrix3d& m);
// Columns 0 to 2 pairwise perpendicular within the default tolerance.
bool hasPerpendicularAxes(const OdGeMatrix3d& m);
// T(position) R(rotation, normal) F(normal) S(scale), without the base point.
OdGeMatrix3d composeTransform(const OdGePoint3d& position, const OdGeScale3d& scale, double rotation,
                              const OdGeVector3d& normal);
// Block flag of the record that asks for uniform scaling.
bool requiresUniformScaling(const OdDbBlockTableRecord* record);
// The scale a reference built from another entity's stored values takes where the scale setter
// refuses them: a factor of magnitude not above 1e-15 or not below 1e99 becomes 1.0, as a load
// repairs it, and for a block that asks for uniform scaling each factor takes the first one's
// magnitude with its own sign.
OdGeScale3d acceptedScale(const OdGeScale3d& scale, const OdDbBlockTableRecord* record);
// The packed scale form of file filers of version AC1500 and later.
bool usesPackedScale(const OdDbFiler* filer);
OdGeScale3d readPackedScaleFactors(OdDbDwgFiler* filer);
void writePackedScaleFactors(OdDbDwgFiler* filer, const OdGeScale3d& scale);
// The groups after the "AcDbBlockReference" marker, then the placement repairs of a load.
void readBlockReferenceDxfGroups(OdDbBlockReference* reference, OdDbDxfFiler* filer);

// Turns the block transform about the viewing direction (through the insertion point) until the
// block's x axis lies along the view's horizontal; with no viewport, the world's x axis.
void orientBlockToView(const OdGiViewport* viewport, OdGeMatrix3d& xform);

}  // namespace blockref

// Rebuilds the entity that a reference's "ACAD" extended data describes (hatches that older files
// keep as blocks); null when the data describes none. Installed by the library that owns the entity.
using OdDbOldEntityRebuild = OdDbEntityPtr (*)(OdDbBlockReference* reference, const OdResBuf* acadData);
void odDbInstallOldEntityRebuild(OdDbOldEntityRebuild rebuild);
