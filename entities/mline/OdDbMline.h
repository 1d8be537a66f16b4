#pragma once
// A multiline: a run of vertices along which the elements of a multiline style are drawn as
// parallel lines, with the style's fill, joints and caps.

#include "database/object/OdDbClassGlue.h"
#include "database/entity/OdDbEntity.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"

class OdDbMline;
using OdDbMlinePtr = OdSmartPtr<OdDbMline>;

class OdDbMline : public OdDbEntity {
 public:
  ODDB_DECLARE_MEMBERS(OdDbMline);

  enum Justification : OdUInt8 { kTop = 0, kZero = 1, kBottom = 2 };
  enum Flags : OdUInt16 {
    kHasVertices = 0x0001,
    kClosed = 0x0002,
    kNoStartCaps = 0x0004,
    kNoEndCaps = 0x0008,
    kExplodeBare = 0x8000  // drawn for explode without caps and joints
  };

  // Through the registered class (OdError 254 when it is not registered).
  static OdDbMlinePtr createObject();
  // Null for null or another class.
  static OdDbMlinePtr tryCast(const OdRxObject* object);

  int numVertices() const;
  // The origin for an index outside the vertices.
  OdGePoint3d vertexAt(int index) const;
  // OdError 4 without vertices, OdError_InvalidIndex for an index outside them.
  void moveVertexAt(int index, const OdGePoint3d& point);

  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  void beforeCloseHook() override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  void applyClassDefaults(OdDbDatabase* database, bool doSubents) override;
  // 137 for a matrix that is not an orthogonal uniform scale, nothing changed.
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  // 135 for a matrix that is not an orthogonal uniform scale.
  OdResult transformedCopyDefault(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const override;
  // Lines for the element pieces, caps and joints, arcs for the cap arcs; no fill.
  OdResult explodeDefault(OdRxObjectPtrArray& entities) const override;
  OdResult geometricExtents(OdGeExtents3d& extents) const override;

 protected:
  ~OdDbMline() override = default;
};
