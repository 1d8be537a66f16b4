#pragma once
// A flat or twisted quadrilateral of four corners; a flag bit per edge hides that edge
// (edge i + 1 runs from corner i + 1 to the next, the last back to corner 1).

#include "database/object/OdDbClassGlue.h"
#include "database/entity/OdDbEntity.h"
#include "geometry/math/OdGePoint3d.h"

class OdDbFace;
using OdDbFacePtr = OdSmartPtr<OdDbFace>;

class OdDbFace : public OdDbEntity {
 public:
  ODDB_DECLARE_MEMBERS(OdDbFace);

  static OdDbFacePtr createObject();

  // Index 0 to 3; OdError_InvalidIndex otherwise.
  void fetchVertexAt(OdUInt16 index, OdGePoint3d& point) const;
  void assignVertexAt(OdUInt16 index, const OdGePoint3d& point);
  void makeEdgeVisibleAt(OdUInt16 index);
  void makeEdgeInvisibleAt(OdUInt16 index);
  bool isEdgeVisibleAt(OdUInt16 index) const;

  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;

 protected:
  ~OdDbFace() override = default;
};
