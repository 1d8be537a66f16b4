#pragma once
// The explode collector: an entity draws itself into it and every primitive it draws becomes a new
// entity of a list (segments as lines, circles and arcs as such, curves as runs of lines), carrying
// the drawing properties the entity set. Built on the stack as OdStaticRxObject<...>.
// The entities are made by the entities library, which defines the members.

#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "geometry/OdGeMatrix3d.h"
#include "runtime/OdArray.h"
#include "runtime/OdCmRawColor.h"
#include "runtime/OdResult.h"

class OdDbEntity;
class OdDbEntityImpl;
using OdRxObjectPtrArray = OdArray<OdRxObjectPtr, OdObjectsAllocator<OdRxObjectPtr>>;

class OdGiDrawObjectForExplode : public OdGiWorldDraw {
 public:
  OdGiDrawObjectForExplode();
  ~OdGiDrawObjectForExplode() override;
  OdGiDrawObjectForExplode(const OdGiDrawObjectForExplode&) = delete;
  OdGiDrawObjectForExplode& operator=(const OdGiDrawObjectForExplode&) = delete;

  // Draws the entity for explode and appends the entities made of what it drew: eOk when pieces
  // were added, eCanNotExplodeEntity when none were or the drawing threw (nothing is appended then).
  OdResult gatherPieces(const OdDbEntity* entity, OdRxObjectPtrArray& pieces);

  OdInt32 regenerationKind() const override { return kGiRegenForExplode; }
  OdGiWorldGeometry* worldGeometry() const override;
  OdGiSubEntityTraits* entityTraits() const override;

  // Own operations, in their fixed order.
  // Draws the source entity into this collector.
  virtual bool drawSource(const OdDbEntity* entity);
  // A nested drawable: an entity is kept whole (a transformed copy); other drawables are drawn in.
  virtual void nestedDrawable(const OdGiDrawable* drawable);
  // Curves that no piece kind holds are followed by lines within this deviation (0: 64 pieces).
  virtual double curveDeviation() const { return 0.0; }
  // A shell before it is turned into closed runs: true when the override made its own pieces of
  // it (the points are in the drawn coordinates, currentTransform() maps them).
  virtual bool receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                            const OdInt32* faceList) {
    (void)vertexCount, (void)vertices, (void)faceListSize, (void)faceList;
    return false;
  }

  // The geometry received, one operation per primitive kind (called by the geometry part).
  void addSegment(const OdGePoint3d& from, const OdGePoint3d& to);
  void addPoint(const OdGePoint3d& point);
  void addCircle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal);
  void addArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal, const OdGeVector3d& startVector,
              double sweep, OdInt32 arcKind);
  // A run of points joined by lines (closed: back to the first).
  void addRun(const OdGePoint3d* points, OdUInt32 count, bool closed);
  void pushTransform(const OdGeMatrix3d& xform);
  void popTransform();
  const OdGeMatrix3d& currentTransform() const { return m_transform; }

  // What the entity set as drawing properties, and which of them.
  struct Traits {
    enum : OdUInt32 { kColor = 1, kLayer = 2, kLinetype = 4, kLineweight = 8, kLinetypeScale = 16, kThickness = 32,
                      kTransparency = 64, kMaterial = 128 };
    OdUInt32 set = 0;
    OdCmRawColor color;
    OdDbIdStub* layer = nullptr;
    OdDbIdStub* linetype = nullptr;
    int lineweight = -1;
    double linetypeScale = 1.0;
    double thickness = 0.0;
    OdUInt32 transparency = 0;
    OdDbIdStub* material = nullptr;
  };
  Traits& traits() { return m_traits; }

  // Nested drawables drawn in so far along the current path; bounded.
  int m_nestingDepth = 0;

 protected:
  // A new piece takes the source's properties, then the traits set while drawing.
  void addPiece(OdDbEntity* piece);

 private:
  class Geometry;
  class TraitsPart;
  Geometry* m_geometry;
  TraitsPart* m_traitsPart;
  const OdDbEntity* m_source = nullptr;
  OdRxObjectPtrArray* m_pieces = nullptr;
  OdGeMatrix3d m_transform;
  OdArray<OdGeMatrix3d> m_transforms;
  Traits m_traits;
};
