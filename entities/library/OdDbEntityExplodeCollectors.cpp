// The explode collectors: what an entity draws into them becomes new entities.
#include "gi/interfaces/OdGiDrawObjectForExplode.h"
#include "gi/interfaces/OdGiDrawObjectForExplodeAsR12.h"
#include "gi/interfaces/OdGiDrawObjectForExplodeGeometry.h"
#include "gi/simplifier/OdGiGeometrySimplifier.h"
#include "platform/Turn.h"
#include "database/filers/OdDbDwgVersion.h"

#include <cmath>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbLayoutHooks.h"
#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/entity/OdDbEntityHooks.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "entities/polylines/OdDb2dPolyline.h"
#include "entities/polylines/OdDb3dPolyline.h"
#include "entities/curves/OdDbArc.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/planar/OdDbFace.h"
#include "entities/curves/OdDbLine.h"
#include "entities/polylines/OdDbPolyline.h"
#include "entities/polylines/OdDbPolylineImpl.h"
#include "entities/curves/OdDbRay.h"
#include "entities/curves/OdDbSpline.h"
#include "entities/planar/OdDbTrace.h"
#include "entities/polylines/OdDbVertex.h"
#include "entities/mesh/OdDbPolyFaceMesh.h"
#include "entities/mesh/OdDbPolygonMesh.h"
#include "geometry/curves/OdGeCurve3d.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/surfaces/OdGePointSetPlane.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "geometry/math/OdGeVector3d.h"
#include "gi/conveyor/OdGiConveyorContext.h"
#include "gi/conveyor/OdGiConveyorEntryPoint.h"
#include "gi/conveyor/OdGiConveyorGeometry.h"
#include "gi/conveyor/OdGiConveyorNode.h"
#include "gi/conveyor/OdGiDeviation.h"
#include "gi/conveyor/OdGiModelToViewProc.h"
#include "gi/interfaces/OdGiClipBoundary.h"
#include "gi/interfaces/OdGiEdgeData.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "gi/interfaces/OdGiFaceData.h"
#include "gi/interfaces/OdGiMapper.h"
#include "gi/interfaces/OdGiPolyline.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/interfaces/OdGiVertexData.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiViewportGeometry.h"
#include "runtime/strings/OdDToStr.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/errors/OdOutOfMemory.h"

namespace {

// Nested drawables drawn into one another deeper than this are a cycle or damage.
constexpr int kNestingBound = 64;
// A shell or mesh of more vertices than this is not followed.
constexpr OdInt64 kMeshBound = 1 << 22;
// Polyface face records hold 16-bit vertex indices; polygon meshes 16-bit counts.
constexpr OdInt32 kMeshIndexLimit = 32767;
// Sample counts of curves; the count of a curve whose deviation gives more is held here.
constexpr int kDefaultSamples = 64;
// 65536 points. A longer run is thrown away whole and taken again by count, in sampleCurve as
// kDefaultSamples and in atLeastSamples as n, rather than cut off part of the way along the curve.
constexpr OdInt64 kSampleBound = 1 << 16;

// Shared by all collectors. The pointer is stored, not the table's contents, so the table must
// outlive its use. While it is null the text methods make no piece and report no error.
const OdGiExplodeTextMakers* g_textMakers = nullptr;

// Whether the object is of the class or one derived from it (false while the class is unknown).
bool isOfKind(const OdRxObject* object, const OdRxClass* kind) {
  const OdRxClass* own = object && kind ? object->classDescriptor() : nullptr;
  return own && own->isDerivedFromClass(kind);
}

// With u = b - a, v = c - a and w = u x v, the vector from a to the centre is (w x u |v|² + v x w
// |u|²) / 2|w|². For a (0,0), b (2,0), c (0,2): w is (0,0,4), the sum is (32,32,0), the divisor
// 32, and the centre (1,1). The normal follows the turn a, b, c, which the arc methods rely on for
// the direction of the sweep.
bool circumcircle(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdGePoint3d& center,
                  OdGeVector3d& normal) {
  const OdGeVector3d u = b - a, v = c - a;
  const OdGeVector3d w = u.crossProduct(v);
  const double w2 = w.lengthSqrd();
  // w2 is the squared length of w, so the limit is about 1e-12 on twice the triangle's area.
  // Points on one line or on top of each other fail here, and so does a value that is not a
  // number, because the test is negated. The outputs are then left as they came.
  if (!(w2 > 1e-24)) return false;
  const OdGeVector3d toCenter = (w.crossProduct(u) * v.lengthSqrd() + v.crossProduct(w) * u.lengthSqrd()) / (2.0 * w2);
  center = a + toCenter;
  normal = w / std::sqrt(w2);
  return true;
}

// The angle from one vector to another, counter-clockwise about the normal, in [0, 2pi).
double angleAbout(const OdGeVector3d& from, const OdGeVector3d& to, const OdGeVector3d& normal) {
  // Both arguments carry the product of the two lengths, so from and to need not be unit vectors,
  // but the normal must be. From (1,0,0) to (0,-1,0) about +Z gives atan2(-1, 0), a negative
  // quarter turn, and adding a full turn makes it three quarters.
  double angle = std::atan2(from.crossProduct(to).dot(normal), from.dot(to));
  if (angle < 0.0) angle += kTurn;
  return angle;
}

double reduceAngle(double angle) { return odgeAngleInTurn(angle, OdGeTurnEdge::kRemainder); }

// Samples by deviation when one is given, and by count otherwise. The array must come in empty:
// with no deviation, points already in it would be taken for a finished run.
void sampleCurve(const OdGeCurve3d& curve, double deviation, OdGePoint3dArray& points) {
  if (deviation > 0.0) curve.sampleOverInterval(nullptr, deviation, points);
  if (points.length() < 2 || OdInt64(points.length()) > kSampleBound) {
    points.clear();
    curve.sampleByCount(kDefaultSamples, points);
  }
}

// The given end points replace the samples' ends; a sector runs back through the centre and a
// sector or chord closes.
void finishArcSamples(OdGePoint3dArray& points, const OdGeEllipArc3d& arc, const OdGePoint3d* endPoints,
                      OdInt32 arcKind) {
  // The given ends go in before the run is closed, so the closing point repeats the given start
  // and not the sampled one. Samples S, M, E become S, M, E, C, S for a sector with centre C, and
  // S, M, E, S for a chord.
  if (endPoints && points.length() >= 2) {
    points[0] = endPoints[0];
    points[points.length() - 1] = endPoints[1];
  }
  if (arcKind == kGiArcSector) points.append(arc.center());
  if (arcKind != kGiArcOpen && points.length() > 2) points.append(points[0]);
}

// Fewer samples than n (or more than the bound): n by count; a closed curve that gives one fewer
// repeats its start.
void atLeastSamples(const OdGeCurve3d& curve, OdInt64 n, OdGePoint3dArray& points) {
  // A run by deviation that already has n points or more is kept, so n is a lower limit and a
  // finer deviation wins over it.
  if (OdInt64(points.length()) >= n && OdInt64(points.length()) <= kSampleBound) return;
  points.clear();
  curve.sampleByCount(static_cast<int>(n), points);
  if (OdInt64(points.length()) + 1 == n && !points.isEmpty()) points.append(points[0]);
}

// Edge visibility is not counted. The paths that make a single 3D face carry it over themselves
// with makeEdgeInvisibleAt, so hidden edges alone need not force a polyface mesh.
bool edgesCarryTraits(const OdGiEdgeData* edges) {
  return edges && (edges->colors || edges->trueColors || edges->layers);
}

// Normals and selection markers are not counted. meshOut uses the answer to choose between a
// polygon mesh, which has no place for data of single faces, and a polyface mesh with a record for
// each face.
bool facesCarryTraits(const OdGiFaceData* faces) {
  return faces && (faces->colors || faces->trueColors || faces->layers || faces->visibilities || faces->materials ||
                   faces->mappers || faces->transparencies);
}

// The X axis of the arbitrary-axis frame of a normal.
OdGeVector3d frameXAxis(const OdGeVector3d& normal) {
  return OdGeVector3d(1, 0, 0).transformBy(OdGeMatrix3d::normalFrameToWorld(normal));
}

}  // namespace

void odGiInstallExplodeTextMakers(const OdGiExplodeTextMakers* makers) { g_textMakers = makers; }

// ---------------------------------------------------------------------------------------------------
// The geometry and traits parts.

class OdGiDrawObjectForExplode::Geometry : public OdStaticRxObject<OdGiWorldGeometry> {
 public:
  // Primitives have two ways out. While a clip boundary is in force, clipInput() returns the entry
  // of the clip stage and the primitive goes there as it came, since the stage has been given the
  // collector's transform. Otherwise it goes to the collector's own output methods. A new
  // primitive that skipped the first way would come out uncut.
  explicit Geometry(OdGiDrawObjectForExplode* owner) : m_owner(owner) {}

  OdGeMatrix3d stackedModelMatrix() const override { return m_owner->modelMatrix(); }
  OdGeMatrix3d stackedInverseModelMatrix() const override { return m_owner->modelMatrix().inverse(); }
  void drawNestedDrawable(const OdGiDrawable* drawable) override { m_owner->nestedDrawable(drawable); }
  void drawCircleByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) override {
    if (OdGiConveyorGeometry* clip = m_owner->clipInput()) return clip->receiveCircle(center, radius, normal, nullptr);
    m_owner->circleOut(center, radius, normal);
  }
  void drawCircleBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c) override {
    if (OdGiConveyorGeometry* clip = m_owner->clipInput()) return clip->receiveCircleBy3Points(a, b, c, nullptr);
    OdGePoint3d center;
    OdGeVector3d normal;
    if (circumcircle(a, b, c, center, normal))
      m_owner->circleOut(center, (a - center).length(), normal);
    else {
      // Three points on one line have no circle. They are kept as a run of points, so that
      // something of what was drawn remains.
      const OdGePoint3d run[3] = {a, b, c};
      m_owner->polylinePoints(3, run);
    }
  }
  void drawArcByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                       const OdGeVector3d& startVector, double sweep, OdInt32 arcKind) override {
    if (OdGiConveyorGeometry* clip = m_owner->clipInput())
      return clip->receiveArc(center, radius, normal, startVector, sweep, arcKind, nullptr);
    m_owner->arcOut(center, radius, normal, startVector, sweep, arcKind);
  }
  void drawArcBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdInt32 arcKind) override {
    if (OdGiConveyorGeometry* clip = m_owner->clipInput()) return clip->receiveArcBy3Points(a, b, c, arcKind, nullptr);
    OdGePoint3d center;
    OdGeVector3d normal;
    if (!circumcircle(a, b, c, center, normal)) {
      const OdGePoint3d run[3] = {a, b, c};
      m_owner->polylinePoints(3, run);
      return;
    }
    // The normal from circumcircle follows a, b, c, so the sweep from a to c about it passes
    // through b. For a (1,0), c (-1,0) and b (0,1) the normal is +Z; with b (0,-1) it is -Z, and
    // the same half turn runs along the other side.
    const OdGeVector3d start = a - center;
    m_owner->arcOut(center, start.length(), normal, start, angleAbout(start, c - center, normal), arcKind);
  }
  void drawLwPolyline(const OdGiPolyline& polyline, OdUInt32 fromIndex, OdUInt32 segmentCount) override {
    m_owner->lwPolyline(polyline, fromIndex, segmentCount);
  }
  void drawPolylinePoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*, OdInt32) override {
    if (count > 0 && points) m_owner->polylinePoints(count, points);
  }
  void drawPolygonPoints(OdInt32 count, const OdGePoint3d* points) override {
    if (count > 0 && points) m_owner->polygonPoints(count, points);
  }
  void drawMeshGrid(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                    const OdGiFaceData* faces, const OdGiVertexData* vertexData) override {
    // The product is formed in 64 bits before it is compared, because two large 32-bit counts
    // would overflow. A grid over the bound is left out without an error.
    if (rows <= 0 || columns <= 0 || !vertices || OdInt64(rows) * columns > kMeshBound) return;
    if (OdGiConveyorGeometry* clip = m_owner->clipInput())
      return clip->receiveMesh(rows, columns, vertices, edges, faces, vertexData);
    // meshOut expects vertices in the result's coordinates and adds its piece without a transform,
    // so the model transform is applied here, once. The clip way above gets the vertices unmoved,
    // as the stage applies the transform itself.
    const OdGePoint3dArray moved = transformed(OdInt64(rows) * columns, vertices);
    m_owner->meshOut(rows, columns, moved.getPtr(), edges, faces, vertexData);
  }
  void drawShellFaces(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                      const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData) override {
    if (vertexCount <= 0 || !vertices || faceListSize <= 0 || !faceList || vertexCount > kMeshBound) return;
    if (OdGiConveyorGeometry* clip = m_owner->clipInput())
      return clip->receiveShell(vertexCount, vertices, faceListSize, faceList, edges, faces, vertexData);
    // The collector is first offered the shell with its vertices unmoved. When it answers true, no
    // piece is made here.
    if (m_owner->receiveShell(vertexCount, vertices, faceListSize, faceList)) return;
    const OdGePoint3dArray moved = transformed(vertexCount, vertices);
    m_owner->shellOut(vertexCount, moved.getPtr(), faceListSize, faceList, edges, faces, vertexData);
  }
  void drawTextStyled(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                      const OdChar* text, OdInt32 length, bool raw, const OdGiTextStyle* style) override {
    m_owner->styledText(position, normal, direction, text, length, raw, style);
  }
  void drawTextScaled(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                      double height, double widthFactor, double oblique, const OdChar* text) override {
    m_owner->scaledText(position, normal, direction, height, widthFactor, oblique, text);
  }
  void drawInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second) override {
    m_owner->infiniteLine(first, second, false);
  }
  void drawRayLine(const OdGePoint3d& origin, const OdGePoint3d& through) override {
    m_owner->infiniteLine(origin, through, true);
  }
  void drawLineInWorldCoords(const OdGePoint3d* twoPoints) override {
    // World coordinates: the stacked transform does not apply.
    if (twoPoints) m_owner->polylineOut(2, twoPoints);
  }
  void drawEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPoints, OdInt32 arcKind) override {
    if (OdGiConveyorGeometry* clip = m_owner->clipInput())
      return clip->receiveEllipticalArc(arc, endPoints, arcKind, nullptr);
    m_owner->ellipticalArcOut(arc, endPoints, arcKind);
  }
  void drawNurbsCurve(const OdGeNurbCurve3d& curve) override {
    if (OdGiConveyorGeometry* clip = m_owner->clipInput()) return clip->receiveNurbsCurve(curve);
    m_owner->nurbsCurve(curve);
  }
  void stackClipOutlineWithInverse(const OdGiClipBoundary& boundary, const OdGiAbstractClipBoundary*) override {
    m_owner->clipOutline(boundary);
  }
  void stackClipOutline(const OdGiClipBoundary& boundary) override { m_owner->clipOutline(boundary); }
  void unstackClipOutline() override { m_owner->unclipOutline(); }
  // pushTransform replaces the current transform, so the product is formed here. The new matrix
  // stands on the right and acts on points first: under a move by (10,0,0), stacking a scale of 2
  // takes (1,0,0) to (2,0,0) and then to (12,0,0).
  void stackMatrix(const OdGeMatrix3d& xform) override { m_owner->pushTransform(m_owner->currentTransform() * xform); }
  void stackMatrixFromNormal(const OdGeVector3d& normal) override {
    m_owner->pushTransform(m_owner->currentTransform() * OdGeMatrix3d::normalFrameToWorld(normal));
  }
  void unstackMatrix() override { m_owner->popTransform(); }

 private:
  // The result is a copy, so the arrays of the drawing entity are not changed. Both callers have
  // held the count to kMeshBound, which makes the cast for reserve exact.
  OdGePoint3dArray transformed(OdInt64 count, const OdGePoint3d* points) const {
    const OdGeMatrix3d xform = m_owner->modelMatrix();
    OdGePoint3dArray moved;
    moved.reserve(static_cast<OdUInt32>(count));
    for (OdInt64 i = 0; i < count; ++i) moved.append(OdGePoint3d(points[i]).transformBy(xform));
    return moved;
  }

  OdGiDrawObjectForExplode* m_owner;
};

class OdGiDrawObjectForExplode::TraitsPart : public OdStaticRxObject<OdGiSubEntityTraits> {
 public:
  // Holds a reference to the collector's own traits, so a value set here is what copyTraitsTo
  // reads for the next piece. The bits in set tell a trait that was given from one still at its
  // default; a trait without its bit leaves the property taken from the source entity.
  explicit TraitsPart(Traits& traits) : m_traits(traits) {}

  void assignTrueColor(const OdCmRawColor& color) override { m_traits.color = color, m_traits.set |= Traits::kColor; }
  void assignColorIndex(OdUInt16 index) override {
    OdCmRawColor color;
    try {
      color.setColorIndex(static_cast<OdInt16>(index));
    } catch (const OdError&) {
      // An index that the colour class refuses changes nothing: the earlier colour and its bit
      // stay as they were, and drawing goes on.
      return;
    }
    assignTrueColor(color);
  }
  void assignLinetype(OdDbIdStub* id) override { m_traits.linetype = id, m_traits.set |= Traits::kLinetype; }
  void assignLineWeight(int lineweight) override {
    m_traits.lineweight = lineweight, m_traits.set |= Traits::kLineweight;
  }
  void assignTransparency(OdUInt32 value) override {
    m_traits.transparency = value, m_traits.set |= Traits::kTransparency;
  }
  void assignLayer(OdDbIdStub* id) override { m_traits.layer = id, m_traits.set |= Traits::kLayer; }
  void assignLinetypeScale(double scale) override {
    m_traits.linetypeScale = scale, m_traits.set |= Traits::kLinetypeScale;
  }
  void assignThickness(double value) override { m_traits.thickness = value, m_traits.set |= Traits::kThickness; }
  void assignMaterial(OdDbIdStub* id) override { m_traits.material = id, m_traits.set |= Traits::kMaterial; }
  // No bit is set for the fill mode. It is not a property of a piece; polygonPoints reads it to
  // choose between an outline and a filled area.
  void assignFillMode(OdInt32 mode) override { m_traits.fillMode = mode; }

  OdCmRawColor currentTrueColor() const override { return m_traits.color; }
  OdDbIdStub* currentLayer() const override { return m_traits.layer; }
  OdDbIdStub* currentLinetype() const override { return m_traits.linetype; }
  int currentLineWeight() const override { return m_traits.lineweight; }
  double currentLinetypeScale() const override { return m_traits.linetypeScale; }
  double currentThickness() const override { return m_traits.thickness; }
  OdDbIdStub* currentMaterial() const override { return m_traits.material; }
  OdInt32 currentFillMode() const override { return m_traits.fillMode; }

 private:
  Traits& m_traits;
};

// The viewport drawing of the collector: every geometry operation it shares with the world geometry
// goes there; the eye and device ones draw nothing, as there is no view.
class OdGiDrawObjectForExplode::ViewportPart : public OdStaticRxObject<OdGiViewportDraw> {
 public:
  explicit ViewportPart(OdGiDrawObjectForExplode* owner) : m_owner(owner), m_geometry(owner) {}

  OdInt32 regenerationKind() const override { return m_owner->regenerationKind(); }
  OdGiSubEntityTraits* entityTraits() const override { return m_owner->entityTraits(); }
  OdGiContext* drawContext() const override { return m_owner->drawContext(); }
  double tessellationDeviation(OdUInt32 kind, const OdGePoint3d& point) const override {
    return m_owner->tessellationDeviation(kind, point);
  }
  // The accessor is const, but drawing into the returned geometry is not, hence the cast. The
  // object belongs to this part and lives as long as the collector does.
  OdGiViewportGeometry* viewportGeometry() const override { return const_cast<Forward*>(&m_geometry); }
  // Null except while an annotative entity is exploded in paper space, when gatherPieces puts the
  // layout's current viewport there.
  OdDbIdStub* drawnViewportRef() const override { return m_owner->m_viewportId; }

 private:
  class Forward : public OdStaticRxObject<OdGiViewportGeometry> {
   public:
    explicit Forward(OdGiDrawObjectForExplode* owner) : m_owner(owner) {}
    // The collector is asked again at each call instead of keeping the pointer. The viewport part
    // is built in the collector's constructor and so must not depend on the geometry part being
    // there already.
    OdGiWorldGeometry* to() const { return m_owner->worldGeometry(); }

    OdGeMatrix3d stackedModelMatrix() const override { return to()->stackedModelMatrix(); }
    OdGeMatrix3d stackedInverseModelMatrix() const override { return to()->stackedInverseModelMatrix(); }
    void stackMatrix(const OdGeMatrix3d& xform) override { to()->stackMatrix(xform); }
    void stackMatrixFromNormal(const OdGeVector3d& normal) override { to()->stackMatrixFromNormal(normal); }
    void unstackMatrix() override { to()->unstackMatrix(); }
    void drawCircleBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c) override {
      to()->drawCircleBy3Points(a, b, c);
    }
    void drawCircleByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) override {
      to()->drawCircleByCenter(center, radius, normal);
    }
    void drawArcBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdInt32 arcKind) override {
      to()->drawArcBy3Points(a, b, c, arcKind);
    }
    void drawArcByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                         const OdGeVector3d& startVector, double sweep, OdInt32 arcKind) override {
      to()->drawArcByCenter(center, radius, normal, startVector, sweep, arcKind);
    }
    void drawPolylinePoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                            OdInt32 marker) override {
      to()->drawPolylinePoints(count, points, normal, marker);
    }
    void drawPolygonPoints(OdInt32 count, const OdGePoint3d* points) override {
      to()->drawPolygonPoints(count, points);
    }
    void drawLwPolyline(const OdGiPolyline& polyline, OdUInt32 fromIndex, OdUInt32 segmentCount) override {
      to()->drawLwPolyline(polyline, fromIndex, segmentCount);
    }
    void drawMeshGrid(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                      const OdGiFaceData* faces, const OdGiVertexData* vertexData) override {
      to()->drawMeshGrid(rows, columns, vertices, edges, faces, vertexData);
    }
    void drawShellFaces(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                        const OdGiEdgeData* edges, const OdGiFaceData* faces,
                        const OdGiVertexData* vertexData) override {
      to()->drawShellFaces(vertexCount, vertices, faceListSize, faceList, edges, faces, vertexData);
    }
    void drawTextStyled(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                        const OdChar* text, OdInt32 length, bool raw, const OdGiTextStyle* style) override {
      to()->drawTextStyled(position, normal, direction, text, length, raw, style);
    }
    void drawTextScaled(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                        double height, double widthFactor, double oblique, const OdChar* text) override {
      to()->drawTextScaled(position, normal, direction, height, widthFactor, oblique, text);
    }
    void drawInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second) override {
      to()->drawInfiniteLine(first, second);
    }
    void drawRayLine(const OdGePoint3d& origin, const OdGePoint3d& through) override {
      to()->drawRayLine(origin, through);
    }
    void drawNurbsCurve(const OdGeNurbCurve3d& curve) override { to()->drawNurbsCurve(curve); }
    void drawEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPoints, OdInt32 arcKind) override {
      to()->drawEllipticalArc(arc, endPoints, arcKind);
    }
    void drawNestedDrawable(const OdGiDrawable* drawable) override { to()->drawNestedDrawable(drawable); }
    void stackClipOutlineWithInverse(const OdGiClipBoundary& boundary,
                                     const OdGiAbstractClipBoundary* inverse) override {
      to()->stackClipOutlineWithInverse(boundary, inverse);
    }
    void stackClipOutline(const OdGiClipBoundary& boundary) override { to()->stackClipOutline(boundary); }
    void unstackClipOutline() override { to()->unstackClipOutline(); }
    void drawLineInWorldCoords(const OdGePoint3d* twoPoints) override { to()->drawLineInWorldCoords(twoPoints); }

   private:
    OdGiDrawObjectForExplode* m_owner;
  };

  OdGiDrawObjectForExplode* m_owner;
  Forward m_geometry;
};

// ---------------------------------------------------------------------------------------------------
// The clip stage: a model-to-view stage in world coordinates (identity view) whose clip stages cut
// what is routed into it; the pieces come back to the collector's outputs with no model transform
// left to apply.

class OdGiDrawObjectForExplode::ClipStage : public OdGiConveyorContext, public OdGiConveyorGeometry {
 public:
  // Builds a loop: primitives enter through m_entry, pass the stage, and the stage's output is
  // routed to this same object, whose receive methods hand the cut pieces back to the collector.
  // With an early return m_stage stays null, push then does nothing, and the depth never leaves
  // zero, so nothing is routed in.
  explicit ClipStage(OdGiDrawObjectForExplode* owner) : m_owner(owner) {
    // Without the graphics module's stages the pieces stay whole, as they were before clips.
    if (!OdGiModelToViewProc::desc()) return;
    m_stage = OdSmartPtr<OdGiModelToViewProc>(odGiCreateThroughClass(OdGiModelToViewProc::desc()));
    if (m_stage.isNull()) return;
    m_stage->bindConveyorContext(this);
    m_stage->setDeviationSource(&m_deviation);
    m_stage->outputSide().routeTo(*this);
    m_stage->modelEntry().attachSource(m_entry);
  }
  // The entry point is a member and is destroyed with this object. It has to be taken off the
  // stage first, or the stage would be left with a source that no longer exists.
  ~ClipStage() override {
    if (!m_stage.isNull()) m_stage->modelEntry().detachSource(m_entry);
  }
  ClipStage(const ClipStage&) = delete;
  ClipStage& operator=(const ClipStage&) = delete;

  // The stage's model transform follows the collector's before a boundary or a primitive enters.
  void followTransform(const OdGeMatrix3d& xform) {
    // The stage holds at most one model transform of ours. An equal one is left alone and a
    // different one is popped before the new one goes in, so the stage's stack does not grow with
    // the number of primitives.
    if (m_pushed && m_stage->modelToWorldTransform() == xform) return;
    if (m_pushed) m_stage->popModelTransform();
    m_stage->pushModelTransform(xform);
    m_pushed = true;
  }
  void push(const OdGiClipBoundary& boundary, const OdGeMatrix3d& xform) {
    if (m_stage.isNull()) return;
    // The boundary is given in the coordinates in force at the moment it is pushed, so the
    // transform has to be set before the boundary enters.
    followTransform(xform);
    m_stage->pushClipBoundary(boundary);
    ++m_depth;
  }
  void pop() {
    // A pop without its push is ignored. m_depth is unsigned, so counting below zero would wrap to
    // a huge depth and leave the clip active for good.
    if (m_depth == 0) return;
    m_stage->popClipBoundary();
    --m_depth;
  }
  // False while pieces are coming back. Without that test a cut piece would enter the stage again
  // from the collector's output methods, and the loop would not end.
  bool active() const { return m_depth > 0 && !m_delivering; }
  OdGiConveyorGeometry& input(const OdGeMatrix3d& xform) {
    followTransform(xform);
    return m_entry.geometry();
  }

  // The conveyor context the stages ask.
  OdGiContext* contextOfDrawing() override { return nullptr; }
  // The stages see the collector's live traits, so what they ask is what the pieces will take. The
  // other answers here stand for a drawing without view, path or abort.
  OdGiSubEntityTraits& drawableTraits() override { return *m_owner->entityTraits(); }
  const OdGiEffectiveTraitsData& resolvedTraitsRecord() const override { return m_record; }
  void applyTraitsData(const OdGiEffectiveTraitsData&) override {}
  bool drawsUnderCurrentTraits() const override { return true; }
  const OdGiDrawableDesc* activeDrawableDescriptor() const override { return nullptr; }
  const OdGiDrawable* activeDrawable() const override { return nullptr; }
  const OdGiViewport* activeViewportInterface() const override { return nullptr; }
  OdGsView* activeGsView() const override { return nullptr; }
  void traitsChangedNotice() override {}
  bool isAbortRequested() override { return false; }
  const OdGiPathNode* activeDrawPath() const override { return nullptr; }
  const OdGiDeviation& deviationSource() const override { return m_deviation; }
  const OdGiDeviation& deviationInModelUnits() const override { return m_deviation; }
  const OdGiDeviation& deviationInEyeUnits() const override { return m_deviation; }

  // The inside pieces, in world coordinates.
  void receiveLwPolyline(const OdGiPolyline& polyline, const OdGeMatrix3d* transform, OdUInt32 first,
                         OdUInt32 count) override {
    // A polyline that comes back whole brings its own transform, and Delivering makes that the
    // collector's current one, so that the pieces made from it are still moved. A null pointer
    // means nothing is left to apply.
    Delivering d(*this, transform ? *transform : OdGeMatrix3d());
    m_owner->lwPolyline(polyline, first, count);
  }
  void receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*, const OdGeVector3d*,
                       OdInt32) override {
    // polylineOut adds its piece without any transform, which is right here because the points are
    // in world coordinates.
    Delivering d(*this);
    m_owner->polylineOut(count, points);
  }
  void receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*, const OdGeVector3d*) override {
    // polygonPoints does apply the model transform and does look for a clip. Delivering makes the
    // one an identity and the other absent, so the points pass through unchanged.
    Delivering d(*this);
    m_owner->polygonPoints(count, points);
  }
  void receiveInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second) override {
    Delivering d(*this);
    m_owner->infiniteLine(first, second, false);
  }
  void receiveRay(const OdGePoint3d& first, const OdGePoint3d& second) override {
    Delivering d(*this);
    m_owner->infiniteLine(first, second, true);
  }
  void receiveMesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                   const OdGiFaceData* faces, const OdGiVertexData* vertexData) override {
    Delivering d(*this);
    m_owner->meshOut(rows, columns, vertices, edges, faces, vertexData);
  }
  void receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                    const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData) override {
    Delivering d(*this);
    m_owner->shellOut(vertexCount, vertices, faceListSize, faceList, edges, faces, vertexData);
  }
  void receiveCircleBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c,
                              const OdGeVector3d*) override {
    Delivering d(*this);
    OdGePoint3d center;
    OdGeVector3d normal;
    if (circumcircle(a, b, c, center, normal)) m_owner->circleOut(center, (a - center).length(), normal);
  }
  void receiveCircle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                     const OdGeVector3d*) override {
    Delivering d(*this);
    m_owner->circleOut(center, radius, normal);
  }
  void receiveArcBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdInt32 arcKind,
                           const OdGeVector3d*) override {
    Delivering d(*this);
    OdGePoint3d center;
    OdGeVector3d normal;
    if (!circumcircle(a, b, c, center, normal)) {
      const OdGePoint3d run[3] = {a, b, c};
      m_owner->polylineOut(3, run);
      return;
    }
    const OdGeVector3d start = a - center;
    m_owner->arcOut(center, start.length(), normal, start, angleAbout(start, c - center, normal), arcKind);
  }
  void receiveArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal, const OdGeVector3d& start,
                  double sweep, OdInt32 arcKind, const OdGeVector3d*) override {
    Delivering d(*this);
    m_owner->arcOut(center, radius, normal, start, sweep, arcKind);
  }
  void receiveEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPoints, OdInt32 arcKind,
                            const OdGeVector3d*) override {
    Delivering d(*this);
    m_owner->ellipticalArcOut(arc, endPoints, arcKind);
  }
  void receiveNurbsCurve(const OdGeNurbCurve3d& curve) override {
    Delivering d(*this);
    m_owner->nurbsCurveOut(curve);
  }
  // Texts, shapes, images and metafiles are not routed here.
  void receiveText(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, const OdChar*, OdInt32, bool,
                   const OdGiTextStyle*, const OdGeVector3d*) override {}
  void receiveShape(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, OdInt32, const OdGiTextStyle*,
                    const OdGeVector3d*) override {}
  void receiveRasterImage(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, const OdGiRasterImage*,
                          const OdGeFlatPoint*, OdUInt32, bool, double, double, double) override {}
  void receiveMetafile(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, const OdGiMetafile*, bool,
                       bool) override {}

 private:
  // While pieces come back they are not routed into the stage again, and the collector's model
  // transform is the one the pieces still need (none, or a whole polyline's own).
  class Delivering {
   public:
    explicit Delivering(ClipStage& stage, const OdGeMatrix3d& xform = OdGeMatrix3d()) : m_stage(stage) {
      // The earlier value is kept, not assumed to be false, so that one delivery inside another
      // does not switch routing back on when it ends. The destructor undoes both the flag and the
      // transform, also when making a piece throws.
      m_was = stage.m_delivering;
      stage.m_delivering = true;
      stage.m_owner->pushTransform(xform);
    }
    ~Delivering() {
      m_stage.m_owner->popTransform();
      m_stage.m_delivering = m_was;
    }
    Delivering(const Delivering&) = delete;
    Delivering& operator=(const Delivering&) = delete;

   private:
    ClipStage& m_stage;
    bool m_was = false;
  };
  class NoDeviation : public OdGiDeviation {
   public:
    double toleranceFor(OdUInt32, const OdGePoint3d&) const override { return 0.0; }
  };

  OdGiDrawObjectForExplode* m_owner;
  // Null when the graphics module's class is not registered; every use outside push, pop and input
  // must allow for that.
  OdGiModelToViewProcPtr m_stage;
  OdGiConveyorEntryPoint m_entry;
  OdGiEffectiveTraitsData m_record;
  NoDeviation m_deviation;
  // Boundaries pushed and not yet popped. Primitives are routed into the stage while it is above
  // zero.
  OdUInt32 m_depth = 0;
  // Whether a transform of ours lies on the stage and has to be popped before another is pushed.
  bool m_pushed = false;
  bool m_delivering = false;
};

void OdGiDrawObjectForExplode::pushClipStage(const OdGiClipBoundary& boundary) {
  // The stage is built at the first boundary and kept until the collector is destroyed, so a
  // drawing without clips does not pay for it and later boundaries use it again.
  if (!m_clip) m_clip = new ClipStage(this);
  m_clip->push(boundary, m_transform);
}

void OdGiDrawObjectForExplode::popClipStage() {
  if (m_clip) m_clip->pop();
}

bool OdGiDrawObjectForExplode::clipStageActive() const { return m_clip && m_clip->active(); }

// Returns null when primitives are to go straight to the outputs. Otherwise it has a side effect:
// the stage's model transform is brought up to the collector's current one. It therefore has to be
// asked afresh for each primitive and its result not kept across a change of transform.
OdGiConveyorGeometry* OdGiDrawObjectForExplode::clipInput() {
  return clippingActive() && m_clip && m_clip->active() ? &m_clip->input(m_transform) : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// The collector.

OdGiDrawObjectForExplode::OdGiDrawObjectForExplode()
    : m_viewportPart(new ViewportPart(this)), m_geometry(new Geometry(this)), m_traitsPart(new TraitsPart(m_traits)) {}

OdGiDrawObjectForExplode::~OdGiDrawObjectForExplode() {
  // The clip stage goes first, because it refers to the collector and its parts. The traits part
  // refers to m_traits, a member that is still alive while this body runs.
  delete m_clip;
  delete m_viewportPart;
  delete m_traitsPart;
  delete m_geometry;
}

OdGiWorldGeometry* OdGiDrawObjectForExplode::worldGeometry() const { return m_geometry; }

OdGiSubEntityTraits* OdGiDrawObjectForExplode::entityTraits() const { return m_traitsPart; }

OdGiViewportDraw* OdGiDrawObjectForExplode::viewportDraw() const { return m_viewportPart; }

bool OdGiDrawObjectForExplode::drawSource(const OdDbEntity* entity) {
  // The viewport drawing is asked for only when the entity answers that its world geometry was not
  // all of it. Drawing both regardless would give an entity's pieces twice.
  if (entity->produceWorldGeometry(this)) return true;
  entity->produceViewportGeometry(m_viewportPart);
  return true;
}

void OdGiDrawObjectForExplode::drawNestedInto(const OdGiDrawable* drawable, bool viewportToo) {
  // Past the bound the drawable is left out without an error, so a block that contains itself ends
  // after 64 levels and the pieces made up to there are kept.
  if (!drawable || m_nestingDepth >= kNestingBound) return;
  ++m_nestingDepth;
  try {
    if (!drawable->produceWorldGeometry(this) && viewportToo) drawable->produceViewportGeometry(m_viewportPart);
  } catch (...) {
    // The depth is put back on an error as well. Otherwise a caller that catches the error and
    // goes on would have fewer levels left.
    --m_nestingDepth;
    throw;
  }
  --m_nestingDepth;
}

void OdGiDrawObjectForExplode::nestedDrawable(const OdGiDrawable* drawable) { explodeNestedEntity(drawable, true); }

// Takes the first way that works. A drawable that is no database entity draws itself into the
// collector. An entity becomes a copy under the current transform. One that must be exploded first
// is exploded and its parts come back through the geometry. Anything else draws itself, unless
// ownDrawingOnly is true, in which case it leaves no piece.
void OdGiDrawObjectForExplode::explodeNestedEntity(const OdGiDrawable* drawable, bool ownDrawingOnly) {
  if (!drawable || !m_pieces) return;
  OdRxObject* asked =
      OdDbEntity::desc() ? const_cast<OdGiDrawable*>(drawable)->queryInterface(OdDbEntity::desc()) : nullptr;
  if (!asked) {
    drawNestedInto(drawable, false);
    return;
  }
  // queryInterface hands over a reference that is already counted. Adopting it adds none, so the
  // count comes out even when the pointer goes.
  OdDbEntityPtr nested(static_cast<OdDbEntity*>(asked), kOdAdopt);
  OdDbEntityPtr copy;
  OdResult result = eOk;
  if (m_transform == OdGeMatrix3d()) {
    // Untransformed: a plain copy, which every entity can give.
    copy = OdDbEntityPtr::cast(nested->cloneObject().get());
    if (copy.isNull()) result = eNotApplicable;
  } else {
    result = nested->transformedCopy(m_transform, copy);
    if (result == eOk && copy.isNull()) result = eNotApplicable;
  }
  if (result == eOk) {
    // The copy goes to addToResult and not through addPiece: it keeps its own layer, colour and
    // linetype instead of taking those of the exploded entity, and it has already been
    // transformed.
    addToResult(copy.get());
    return;
  }
  const bool reference = OdDbBlockReference::desc() && isOfKind(nested.get(), OdDbBlockReference::desc());
  // A nested reference cannot take a non-uniform scale whole; dropping it would lose what it
  // shows, so it is exploded as an entity that asks for that is.
  if (reference && result == eCannotTransformByNonUniformScalingMatrix) result = eExplodeBeforeTransform;
  if (result == eExplodeBeforeTransform) {
    // Exploding goes as deep as drawing does and shares its counter, because a part may be a
    // reference that has to be exploded in its turn.
    if (m_nestingDepth >= kNestingBound) return;
    OdRxObjectPtrArray parts;
    if (nested->explodeToList(parts) != eOk) return;
    ++m_nestingDepth;
    try {
      for (const OdRxObjectPtr& part : parts) {
        OdDbEntity* entity = static_cast<OdDbEntity*>(part.get() ? part->queryInterface(OdDbEntity::desc()) : nullptr);
        if (!entity) continue;
        OdDbEntityPtr held(entity, kOdAdopt);
        // A part coloured by block means the colour of the nested reference it came from. That
        // reference disappears here, so its colour is written into the part now; later the part
        // could only take the outer reference's colour.
        if (reference && entity->colorObject().colorMethod() == OdCmRawColor::kByBlock)
          entity->setColorFrom(nested->fetchColor(), true);
        // Sent through the geometry so that the collector's own override of nestedDrawable handles
        // the part. The part is in the nested entity's coordinates, and the current transform,
        // still in force, moves it.
        m_geometry->drawNestedDrawable(entity);
      }
    } catch (...) {
      --m_nestingDepth;
      throw;
    }
    --m_nestingDepth;
    return;
  }
  if (!ownDrawingOnly) drawNestedInto(nested.get(), false);
}

void OdGiDrawObjectForExplode::addToResult(OdRxObject* object) {
  if (!object || !m_pieces) return;
  // An object that is no database object cannot be a piece. The error ends the drawing, and
  // gatherPieces turns it into eCanNotExplodeEntity.
  if (!OdDbObject::desc() || !isOfKind(object, OdDbObject::desc())) throw OdError(eNotThatKindOfClass);
  m_pieces->append(OdRxObjectPtr(object));
}

// Runs one explode: resets the collector, lets the entity draw, and hands over what was gathered.
// A null entity throws eNullObjectPointer; other failures, and a drawing that gave no piece,
// return eCanNotExplodeEntity.
OdResult OdGiDrawObjectForExplode::gatherPieces(const OdDbEntity* entity, OdRxObjectPtrArray& pieces) {
  if (!entity) throw OdError(eNullObjectPointer);
  // Pieces go into a local list first and reach the caller's list at the end. After a failure half
  // way, the caller's list is as it was, with no pieces of a broken drawing in it.
  OdRxObjectPtrArray gathered;
  m_source = entity;
  m_database = entity->residentDatabase();
  m_pieces = &gathered;
  // Traits, transform, stack and depth start afresh at each call, because an earlier call that
  // ended by an error may have left transforms on the stack.
  m_traits = Traits();
  m_transform = OdGeMatrix3d();
  m_transforms.clear();
  m_nestingDepth = 0;
  m_viewportId = nullptr;
  bool failed = false;
  {
    // The pieces are gathered into this call's list: nothing points at it once the call ends,
    // by an error or not.
    struct Forget {
      OdGiDrawObjectForExplode& self;
      ~Forget() {
        self.m_source = nullptr;
        self.m_pieces = nullptr;
        self.m_faceMesh = nullptr;
        self.m_faceEdges = nullptr;
      }
    } forget{*this};
    try {
      // An annotative entity exploded in paper space is seen by the layout's current viewport.
      if (m_database && m_database->getTILEMODE() == 0 && OdDbEntityImpl::getImpl(entity)->isAnnotativeImpl())
        m_viewportId = odDbLayoutHooks().currentViewportId(m_database).stub();
      drawSource(entity);
    } catch (...) {
      // Running out of memory is passed on to the caller. Any other exception means just that this
      // entity cannot be exploded.
      odRethrowIfOutOfMemory();
      failed = true;
    }
  }
  if (failed || gathered.isEmpty()) return eCanNotExplodeEntity;
  for (const OdRxObjectPtr& piece : gathered) pieces.append(piece);
  return eOk;
}

// Saves the current transform and makes xform the whole new one; it does not multiply. Callers
// that want to add to the current transform form the product themselves.
void OdGiDrawObjectForExplode::pushTransform(const OdGeMatrix3d& xform) {
  m_transforms.append(m_transform);
  m_transform = xform;
}

void OdGiDrawObjectForExplode::popTransform() {
  // A pop without its push leaves the current transform alone, so an entity that pops too often
  // does no harm to the stack.
  if (m_transforms.isEmpty()) return;
  m_transform = m_transforms[m_transforms.length() - 1];
  m_transforms.removeAt(m_transforms.length() - 1);
}

void OdGiDrawObjectForExplode::copyTraitsTo(OdDbEntity* entity) {
  OdDbEntityImpl* impl = OdDbEntityImpl::getImpl(entity);
  if (!impl) return;
  // The source entity's properties are the ground, and traits set while drawing are laid over
  // them. The order matters: copied last, the source's properties would wipe out each colour or
  // layer set by the drawing.
  if (m_source)
    if (OdDbEntityImpl* source = OdDbEntityImpl::getImpl(m_source)) impl->copyPropertiesFrom(source);
  // Values are written where the set bits say so. A default without its bit would otherwise
  // replace a good property, such as the source's layer with a null id.
  const Traits& t = m_traits;
  // The true colour is kept too: a piece that lost it would draw in another colour.
  if (t.set & Traits::kColor) impl->m_color = t.color, impl->m_colorEntryId = OdDbObjectId();
  if (t.set & Traits::kLayer) impl->m_layerId = OdDbObjectId(t.layer);
  if (t.set & Traits::kLinetype) impl->m_linetypeId = OdDbObjectId(t.linetype);
  if (t.set & Traits::kLineweight) impl->m_lineweight = static_cast<OdInt16>(t.lineweight);
  if (t.set & Traits::kLinetypeScale) impl->m_linetypeScale = t.linetypeScale;
  if (t.set & Traits::kTransparency) impl->m_transparency = t.transparency;
  if (t.set & Traits::kMaterial) impl->setMaterialId(OdDbObjectId(t.material));
}

// transformFlag tells in which coordinates the piece was made: true for the drawing entity's own,
// which still need the model transform, false for the result's. A wrong flag moves the piece twice
// or not at all.
void OdGiDrawObjectForExplode::addPiece(OdDbEntity* piece, bool transformFlag) {
  if (!piece || !m_pieces) return;
  OdDbEntityPtr kept(piece);
  if (transformFlag) {
    const OdGeMatrix3d xform = modelMatrix();
    // A transform within tolerance of identity is skipped. When the piece refuses the transform, a
    // transformed copy is tried, and a piece that can give neither is dropped.
    if (!xform.isEqualTo(OdGeMatrix3d(), geDefaultTolerance) && kept->applyTransform(xform) != eOk) {
      OdDbEntityPtr copy;
      if (piece->transformedCopy(xform, copy) != eOk || copy.isNull()) return;
      kept = copy;
    }
  }
  // Done after the transform, since the piece may by now be another object, the copy, and that is
  // the one to carry the properties. The thickness set next is therefore the value given by the
  // traits, not one scaled by the transform.
  copyTraitsTo(kept.get());
  if (m_traits.set & Traits::kThickness) OdDbEntityImpl::getImpl(kept.get())->setThickness(m_traits.thickness);
  addToResult(kept.get());
}

// ---------------------------------------------------------------------------------------------------
// Curves, polylines and polygons.

OdDbEntityPtr OdGiDrawObjectForExplode::entityFromPoints(OdInt32 count, const OdGePoint3d* points) {
  // Two points give a line, points with a common plane a 2D polyline, and all other runs a 3D
  // polyline. Fewer than two points give a null pointer, which callers must test.
  if (count < 2 || !points) return OdDbEntityPtr();
  if (count == 2) {
    OdDbLinePtr line = OdDbLine::createObject();
    line->assignStartPoint(points[0]);
    line->assignEndPoint(points[1]);
    return OdDbEntityPtr(line.get());
  }
  // A last point that repeats the first becomes the closed flag: A, B, C, D, A makes four vertices
  // and a closed polyline, not five vertices with a segment of no length.
  const bool closed = points[count - 1].isEqualTo(points[0], OdGeTolerance(1e-10, 1e-10));
  const OdInt32 n = closed ? count - 1 : count;
  OdGeVector3d normal;
  // Reached both by points that leave a plane and by points in one line, which have no single
  // plane. The 3D polyline stores them as they are.
  if (computePointsNormal(points, n, &normal) != 0 || normal.isNegligible()) {
    OdDb3dPolylinePtr polyline = OdDb3dPolyline::createObject();
    for (OdInt32 i = 0; i < n; ++i) {
      OdDb3dPolylineVertexPtr vertex = OdDb3dPolylineVertex::createObject();
      // Vertices are entities with properties of their own. addPiece sets those of the polyline,
      // so they are set on each vertex here.
      copyTraitsTo(vertex.get());
      vertex->assignPosition(points[i]);
      polyline->appendVertexEntity(vertex.get());
    }
    if (closed) polyline->setPolylineClosed();
    return OdDbEntityPtr(polyline.get());
  }
  OdGeMatrix3d toPlane;
  // A normal along -Z is taken as +Z and toPlane stays an identity, so points of a plane parallel
  // to XY keep their x and y. Another normal gets the transform from world coordinates into its
  // own frame.
  if (normal.isParallelTo(OdGeVector3d(0, 0, 1)))
    normal = OdGeVector3d(0, 0, 1);
  else
    toPlane = OdGeMatrix3d::normalFrameToWorld(normal).inverse();
  const double elevation = OdGePoint3d(points[0]).transformBy(toPlane).z;
  OdDb2dPolylinePtr polyline = OdDb2dPolyline::createObject();
  polyline->assignNormal(normal);
  polyline->assignElevation(elevation);
  for (OdInt32 i = 0; i < n; ++i) {
    OdGePoint3d at = OdGePoint3d(points[i]).transformBy(toPlane);
    // The height of the plane is held once, as the elevation. Points at z = 5 with normal +Z give
    // elevation 5 and vertices at z = 0.
    at.z -= elevation;
    OdDb2dVertexPtr vertex = OdDb2dVertex::createObject();
    copyTraitsTo(vertex.get());
    vertex->assignPosition(at);
    polyline->appendVertexEntity(vertex.get());
  }
  if (closed) polyline->setPolylineClosed();
  return OdDbEntityPtr(polyline.get());
}

OdDbEntityPtr OdGiDrawObjectForExplode::makeSolid(OdInt32 count, const OdGePoint3d* points) {
  if ((count != 3 && count != 4) || !points) return OdDbEntityPtr();
  OdDbSolidPtr solid = OdDbSolid::createObject();
  OdGeVector3d normal;
  // The plane's normal may point to either side. The sum of the cross products of neighbouring
  // points is twice the area vector: for (0,0), (1,0), (1,1), (0,1) it is (0,0,2). When it opposes
  // the normal, the normal is turned round. Without a plane the solid keeps the normal it was
  // created with.
  if (computePointsNormal(points, count, &normal) == 0) {
    // Follows the winding of the points.
    OdGeVector3d winding;
    for (OdInt32 i = 0; i < count; ++i)
      winding += points[i].asVector().crossProduct(points[(i + 1) % count].asVector());
    if (winding.dot(normal) < 0.0) normal = -normal;
    solid->assignNormal(normal);
  }
  // A solid numbers its corners in a zigzag and not around the outline, so the last two change
  // places: outline A, B, C, D is stored as A, B, D, C. In order they would draw a bow tie. A
  // triangle has its third point in both last corners.
  solid->assignPointAt(0, points[0]);
  solid->assignPointAt(1, points[1]);
  solid->assignPointAt(3, points[2]);
  solid->assignPointAt(2, count == 4 ? points[3] : points[2]);
  return OdDbEntityPtr(solid.get());
}

void OdGiDrawObjectForExplode::makeSegmentLines(OdInt32 count, const OdGePoint3d* points, bool transformFlag) {
  if (count <= 0 || !points) return;
  // n points make n - 1 lines, so four points give three, with no line back to the start. A single
  // point gives one line of no length, which keeps a dot from vanishing.
  const OdInt32 last = count == 1 ? 1 : count - 1;
  for (OdInt32 i = 0; i < last; ++i) {
    OdDbLinePtr line = OdDbLine::createObject();
    line->assignStartPoint(points[i]);
    line->assignEndPoint(points[count == 1 ? 0 : i + 1]);
    addPiece(line.get(), transformFlag);
  }
}

// For points in the drawing entity's coordinates: they may go to the clip stage, and the piece is
// transformed. polylineOut is its partner for points already in the result's coordinates, which
// are neither clipped nor moved.
void OdGiDrawObjectForExplode::polylinePoints(OdInt32 count, const OdGePoint3d* points) {
  if (count < 2) return;
  if (OdGiConveyorGeometry* clip = clipInput()) return clip->receivePolyline(count, points, nullptr, nullptr, -1);
  OdDbEntityPtr piece = entityFromPoints(count, points);
  if (!piece.isNull()) addPiece(piece.get(), true);
}

void OdGiDrawObjectForExplode::polylineOut(OdInt32 count, const OdGePoint3d* points) {
  OdDbEntityPtr piece = entityFromPoints(count, points);
  if (!piece.isNull()) addPiece(piece.get(), false);
}

void OdGiDrawObjectForExplode::polygonPoints(OdInt32 count, const OdGePoint3d* points) {
  // The clip comes before any choice of entity, because cutting can change the number of corners
  // and with it the kind of piece. The cut polygon comes back through this same method.
  if (OdGiConveyorGeometry* clip = clipInput()) return clip->receivePolygon(count, points, nullptr, nullptr);
  if (m_traits.fillMode == kGiFillNever) {
    OdDbEntityPtr piece = entityFromPoints(count, points);
    if (piece.isNull()) return;
    // A polygon's edge from its last point to its first is implied and not listed, so the 2D
    // outline has to be closed to show it.
    if (OdDb2dPolyline* outline =
            isOfKind(piece.get(), OdDb2dPolyline::desc()) ? static_cast<OdDb2dPolyline*>(piece.get()) : nullptr)
      outline->setPolylineClosed();
    addPiece(piece.get(), true);
    return;
  }
  if (count == 3 || count == 4) {
    OdDbEntityPtr solid = makeSolid(count, points);
    addPiece(solid.get(), true);
    return;
  }
  // One or two points have no area. Two still give a line; one gives nothing, as polylinePoints
  // asks for two.
  if (count < 3) {
    polylinePoints(count, points);
    return;
  }
  // A larger filled polygon is one face of a shell.
  const OdGeMatrix3d xform = modelMatrix();
  // shellOut takes vertices in the result's coordinates, so they are moved here. The face list is
  // the count followed by the indices in order: five points give 5, 0, 1, 2, 3, 4.
  OdGePoint3dArray moved;
  OdArray<OdInt32> faceList;
  faceList.append(count);
  for (OdInt32 i = 0; i < count; ++i) {
    moved.append(OdGePoint3d(points[i]).transformBy(xform));
    faceList.append(i);
  }
  shellOut(count, moved.getPtr(), faceList.length(), faceList.getPtr(), nullptr, nullptr, nullptr);
}

void OdGiDrawObjectForExplode::lwPolyline(const OdGiPolyline& polyline, OdUInt32 fromIndex, OdUInt32 segmentCount) {
  // A whole copy is possible when all segments are asked for (both numbers zero), no clip is in
  // force, and a database polyline stands behind the drawn one. The copy keeps it one entity with
  // its arcs and widths. In the other cases the segments are taken one by one.
  const OdDbPolyline* source =
      fromIndex == 0 && segmentCount == 0 && !clippingActive() ? odDbPolylineBehind(polyline) : nullptr;
  if (source) {
    OdDbPolylinePtr copy = OdDbPolyline::createObject();
    copy->copyContentsFrom(source);
    addPiece(copy.get(), true);
    return;
  }
  // Drawn in part: its lines and arcs; a wide segment becomes its filled outline.
  struct Pieces : OdGiPolylineSegmentSink {
    OdGiDrawObjectForExplode* owner;
    explicit Pieces(OdGiDrawObjectForExplode* o) : owner(o) {}
    void lineSegment(const OdGePoint3d& a, const OdGePoint3d& b) override {
      const OdGePoint3d two[2] = {a, b};
      owner->polylinePoints(2, two);
    }
    void arcSegment(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d& start,
                    double sweep) override {
      // The same two ways as in the geometry part: the clip stage while a boundary is in force,
      // otherwise straight to arcOut. Lines find the same choice inside polylinePoints.
      if (OdGiConveyorGeometry* clip = owner->clipInput())
        return clip->receiveArc(c, r, n, start, sweep, kGiArcOpen, nullptr);
      owner->arcOut(c, r, n, start, sweep, kGiArcOpen);
    }
  } pieces(this);
  odGiPolylineSegments(polyline, fromIndex, segmentCount, pieces);
}

void OdGiDrawObjectForExplode::infiniteLine(const OdGePoint3d& first, const OdGePoint3d& second, bool ray) {
  // Cut to the finite piece inside the boundary.
  if (OdGiConveyorGeometry* clip = clipInput())
    return ray ? clip->receiveRay(first, second) : clip->receiveInfiniteLine(first, second);
  const OdGeVector3d direction = second - first;
  // Two equal points give no direction to normalise, so no line or ray can be made of them.
  if (direction.isNegligible()) return;
  if (ray) {
    OdDbRayPtr piece = OdDbRay::createObject();
    piece->assignBasePoint(first);
    piece->assignUnitDir(direction.normal());
    addPiece(piece.get(), true);
  } else {
    OdDbXlinePtr piece = OdDbXline::createObject();
    piece->assignBasePoint(first);
    piece->assignUnitDir(direction.normal());
    addPiece(piece.get(), true);
  }
}

void OdGiDrawObjectForExplode::circleOut(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) {
  // Written as a negated comparison so that a radius that is not a number is refused along with
  // zero and negative ones.
  if (!(radius > 0.0) || normal.isNegligible()) return;
  // circleOut and arcOut call each other, and this test keeps them from going round for ever. A
  // circle is sent to arcOut when the transform is not orthogonal with one scale, and arcOut sends
  // a full turn back here when it is.
  if (!modelMatrix().isOrthogonalUniformScale()) {
    // A transform a circle cannot take: it is followed by points.
    arcOut(center, radius, normal, normal.perpendicular() * radius, kTurn, kGiArcOpen);
    return;
  }
  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->assign2dNormal(normal.normal());
  circle->assignCenter(center);
  circle->assignRadius(radius);
  addPiece(circle.get(), true);
}

void OdGiDrawObjectForExplode::arcOut(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                      const OdGeVector3d& startVector, double sweep, OdInt32 arcKind) {
  if (!(radius > 0.0) || normal.isNegligible() || startVector.isNegligible() || !std::isfinite(sweep)) return;
  const OdGeVector3d n = normal.normal();
  // Just the direction of the start vector within the arc's plane counts; its length comes from
  // the radius. With normal +Z, start (3,0,4) and radius 2, the part in the plane is (3,0,0) and
  // the start becomes (2,0,0). A start along the normal leaves nothing and makes no arc.
  const OdGeVector3d inPlane = startVector.withoutComponentAlong(n);
  if (inPlane.isNegligible()) return;
  const OdGeVector3d start = inPlane.normal() * radius;
  // A sweep of a turn or more, in either direction, becomes exactly one positive turn, which is
  // why comparing s with kTurn for equality further down is sound.
  const double s = std::fabs(sweep) >= kTurn ? kTurn : sweep;
  OdGeVector3d endVector = start;
  endVector.rotateAbout(s, n);
  const OdGePoint3d startPoint = center + start, endPoint = center + endVector;

  // An arc of a thickness is drawn extruded: it is followed by points as an elliptical arc is, and
  // their polyline takes the thickness (a sector or chord closes, with no fill made of it).
  if (std::fabs(m_traits.thickness) > 1e-10) {
    if (s == 0.0) return;
    // The second axis points the way the sweep goes, so the angles can run upwards from 0 to |s|.
    // With normal +Z, start along +X and a negative quarter turn, it is -Y, and the arc runs from
    // +X to -Y.
    const OdGeVector3d across = n.crossProduct(start).normal() * (s > 0.0 ? 1.0 : -1.0);
    ellipticalArcOut(OdGeEllipArc3d(center, start.normal(), across, radius, radius, 0.0, std::fabs(s)), nullptr,
                     arcKind);
    return;
  }

  if (modelMatrix().isOrthogonalUniformScale()) {
    // The arc entity stores two angles, and for a full turn these would be equal, so an open full
    // turn becomes a circle.
    if (s == kTurn && arcKind == kGiArcOpen) {
      circleOut(center, radius, n);
      return;
    }
    OdDbArcPtr arc = OdDbArc::createObject();
    arc->assign2dNormal(n);
    arc->assignCenter(center);
    arc->assignRadius(radius);
    // Angles are measured from the X axis of the normal's frame, and a stored arc runs
    // counter-clockwise. A negative sweep therefore has its ends exchanged: a start at 90 degrees
    // swept by -60 is stored as 30 to 90.
    const double a = angleAbout(frameXAxis(n), start, n);
    arc->assignStartAngle(reduceAngle(s > 0.0 ? a : a + s));
    arc->assignEndAngle(reduceAngle(s > 0.0 ? a + s : a));
    addPiece(arc.get(), true);
  } else {
    OdGePoint3dArray points;
    // A transform that would turn the arc into an ellipse is met by 65 points in 64 equal steps.
    // They are in untransformed coordinates; polylinePoints sees to the transform and the clip.
    for (int i = 0; i <= kDefaultSamples; ++i) {
      OdGeVector3d v = start;
      v.rotateAbout(s * i / kDefaultSamples, n);
      points.append(center + v);
    }
    polylinePoints(points.length(), points.getPtr());
  }
  // The area a sector or chord closes: filled (by the hatch library), else its straight edges.
  if (arcKind != kGiArcSector && arcKind != kGiArcChord) return;
  // The fill is a second piece beside the arc. When no function is installed, or it gives no area,
  // the straight edges are drawn instead, so the shape still looks closed.
  if (const auto fill = odDbEntityHooks().arcAreaFill) {
    // The point at half the sweep goes along with the two ends, because two ends and a centre
    // alone do not tell which of the two arcs between them is meant.
    OdGeVector3d middle = start;
    middle.rotateAbout(s / 2.0, n);
    OdDbEntityPtr area = fill(n, center, startPoint, center + middle, endPoint, arcKind == kGiArcSector);
    if (!area.isNull()) {
      addPiece(area.get(), true);
      return;
    }
  }
  if (arcKind == kGiArcSector) {
    // From the arc's end through the centre to its start, so that these edges and the arc together
    // make a closed outline.
    const OdGePoint3d edges[3] = {endPoint, center, startPoint};
    polylinePoints(3, edges);
  } else if (arcKind == kGiArcChord) {
    const OdGePoint3d chord[2] = {endPoint, startPoint};
    polylinePoints(2, chord);
  }
}

void OdGiDrawObjectForExplode::ellipticalArcOut(const OdGeEllipArc3d& arc, const OdGePoint3d* endPoints,
                                                OdInt32 arcKind) {
  // The result is a polyline through samples and not an ellipse entity. The samples are in the
  // arc's own coordinates, and polylinePoints transforms and clips them.
  OdGePoint3dArray points;
  sampleCurve(arc, curveDeviation(), points);
  finishArcSamples(points, arc, endPoints, arcKind);
  polylinePoints(points.length(), points.getPtr());
}

// The conversion has its own method so that a variant can replace it. The clip stage calls that
// method directly with curves it has already cut.
void OdGiDrawObjectForExplode::nurbsCurve(const OdGeNurbCurve3d& curve) { nurbsCurveOut(curve); }

void OdGiDrawObjectForExplode::nurbsCurveOut(const OdGeNurbCurve3d& curve) {
  if (curve.numControlPoints() <= 0) return;
  OdGePoint3dArray points;
  sampleCurve(curve, curveDeviation(), points);
  polylinePoints(points.length(), points.getPtr());
}

OdDbEntityPtr OdGiDrawObjectForExplode::makeSpline(const OdGeNurbCurve3d& curve) {
  int degree = 0;
  bool rational = false, periodic = false;
  OdGeKnotSequence knots;
  OdGePoint3dArray controlPoints;
  OdGeDoubleArray weights;
  curve.getDefinitionData(degree, rational, periodic, knots, controlPoints, weights);
  OdDbSplinePtr spline = OdDbSpline::createObject();
  spline->assignNurbsData(degree, rational, curve.isClosed(), periodic, controlPoints, knots, weights, 1e-10, 1e-9);
  return OdDbEntityPtr(spline.get());
}

// ---------------------------------------------------------------------------------------------------
// Shells and meshes (the vertices are in the result's coordinates).

namespace {

// Sets the face data of one face on an entity.
void applyFaceData(OdDbEntity* entity, const OdGiFaceData* faces, OdInt64 face, bool withLayer) {
  if (!faces) return;
  OdDbEntityImpl* impl = OdDbEntityImpl::getImpl(entity);
  // The index comes first and the true colour after it, so the true colour wins when both are
  // given. An index above 257 is taken as 256, by layer. The colour's entry id is cleared each
  // time, as it belonged to the colour being replaced.
  if (faces->colors) {
    OdCmRawColor color;
    color.setColorIndex(static_cast<OdInt16>(faces->colors[face] > 257 ? 256 : faces->colors[face]));
    impl->m_color = color, impl->m_colorEntryId = OdDbObjectId();
  }
  if (faces->trueColors) impl->m_color = faces->trueColors[face], impl->m_colorEntryId = OdDbObjectId();
  if (withLayer && faces->layers && faces->layers[face]) impl->m_layerId = OdDbObjectId(faces->layers[face]);
  if (faces->materials) impl->setMaterialId(OdDbObjectId(faces->materials[face]));
  if (faces->transparencies) impl->m_transparency = faces->transparencies[face];
  // A value other than 1 makes the entity invisible. This differs from edges, where 0 alone means
  // hidden.
  if (faces->visibilities && faces->visibilities[face] != 1) entity->setVisibilityState(1, true);
}

// The face list checked: every face's count fits what remains and every index names a vertex;
// holes (negative counts) reported.
bool checkFaceList(OdInt32 vertexCount, OdInt32 faceListSize, const OdInt32* faceList, bool& holes,
                   OdInt64& faceCount) {
  // Walks count by count. For 4, 0, 1, 2, 3 the size 4 fits the 5 - 0 - 1 = 4 entries left, and
  // the walk ends at 5. A count of zero is refused. The numbers are held in 64 bits so that
  // turning the sign of the lowest 32-bit value cannot overflow. A hole adds to faceCount like a
  // face.
  holes = false;
  faceCount = 0;
  for (OdInt64 at = 0; at < faceListSize;) {
    const OdInt64 n = faceList[at];
    const OdInt64 size = n < 0 ? -n : n;
    if (size == 0 || size > faceListSize - at - 1) return false;
    for (OdInt64 k = 1; k <= size; ++k)
      if (faceList[at + k] < 0 || faceList[at + k] >= vertexCount) return false;
    if (n < 0) holes = true;
    ++faceCount;
    at += size + 1;
  }
  return true;
}

}  // namespace

// The face data of one face as the current traits, so the face's records take them.
namespace {

// The simplifier's face walker: a face of up to four vertices as it is, a larger one or one with
// holes as triangles, each a face record of the polyface mesh being built.
class FaceRecordWalker : public OdGiGeometrySimplifier {
 public:
  explicit FaceRecordWalker(OdGiDrawObjectForExplode& owner) : m_owner(owner) {}
  void emitIndexedPolygon(const OdInt32* countAndIndices, const OdInt32* edgeIndices, const OdGeVector3d*) override {
    m_owner.faceRecordOut(countAndIndices, edgeIndices);
  }

 private:
  OdGiDrawObjectForExplode& m_owner;
};

}  // namespace

// Sets the face's data as the current traits, so that the records made next take them through
// copyTraitsTo. The caller must put the earlier traits back after each face. A null layer id
// leaves the current layer as it is.
void OdGiDrawObjectForExplode::faceTraits(const OdGiFaceData* faces, OdInt64 face) {
  if (faces->colors) m_traitsPart->assignColorIndex(faces->colors[face]);
  if (faces->trueColors) m_traitsPart->assignTrueColor(faces->trueColors[face]);
  if (faces->layers && faces->layers[face]) m_traitsPart->assignLayer(faces->layers[face]);
  if (faces->materials) m_traitsPart->assignMaterial(faces->materials[face]);
  if (faces->transparencies) m_traitsPart->assignTransparency(faces->transparencies[face]);
}

void OdGiDrawObjectForExplode::shellOut(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                                        const OdInt32* faceList, const OdGiEdgeData* edges, const OdGiFaceData* faces,
                                        const OdGiVertexData* vertexData) {
  // Makes one of three things: a 3D face for a lone triangle or quadrilateral, several shells when
  // there are too many vertices to index, or one polyface mesh. Vertices must already be in the
  // result's coordinates. A face list that does not hold together throws eInvalidIndex before any
  // vertex is read through it.
  bool holes = false;
  OdInt64 faceCount = 0;
  if (vertexCount <= 0 || !vertices || faceListSize <= 0 || !faceList) return;
  if (!checkFaceList(vertexCount, faceListSize, faceList, holes, faceCount)) throw OdError(eInvalidIndex);

  // A single face of three or four vertices without face data: a 3D face.
  const OdInt32 first = faceList[0];
  if (vertexCount < 5 && faceListSize < 6 && !faces && !edgesCarryTraits(edges) && (first == 3 || first == 4) &&
      faceListSize == first + 1) {
    OdDbFacePtr face = OdDbFace::createObject();
    for (OdInt32 i = 0; i < first; ++i) face->assignVertexAt(static_cast<OdUInt16>(i), vertices[faceList[i + 1]]);
    // A 3D face has four corners; a triangle repeats its third vertex in the last one.
    if (first == 3) face->assignVertexAt(3, vertices[faceList[3]]);
    // Edge i runs from corner i to the next, in the order of the face list, so the numbers carry
    // over as they are.
    if (edges && edges->visibilities)
      for (OdInt32 i = 0; i < first; ++i)
        if (edges->visibilities[i] == 0) face->makeEdgeInvisibleAt(static_cast<OdUInt16>(i));
    addPiece(face.get(), false);
    return;
  }

  if (vertexCount >= kMeshIndexLimit) {
    // Split into runs of whole faces, each of fewer vertex uses than the face records can index.
    if (holes) return;
    OdInt64 at = 0, faceAt = 0, edgeAt = 0;
    while (at < faceListSize) {
      // Remember where the run starts in the three parallel sequences: the face list, the data of
      // each face, and the data of each edge. They advance at different rates, by n + 1, 1 and n
      // for a face of n vertices.
      const OdInt64 runStart = at, runFaceStart = faceAt, runEdgeStart = edgeAt;
      OdInt64 uses = 0;
      while (at < faceListSize) {
        const OdInt64 n = faceList[at];
        // The test on uses lets at least one face into each run; without it a very large face
        // would never be taken and the loop would not end. Vertex uses are counted, which is never
        // less than the number of different vertices, so the run stays within the limit.
        if (uses > 0 && uses + n >= kMeshIndexLimit) break;
        uses += n;
        at += n + 1, ++faceAt, edgeAt += n;
      }
      // Maps old vertex numbers to new ones in order of first use, with -1 for not yet used. The
      // list 3, 50000, 7, 50001, 3, 7, 50001, 9 becomes 3, 0, 1, 2, 3, 1, 2, 3, with four vertices
      // in the run.
      std::vector<OdInt32> renumbered(static_cast<size_t>(vertexCount), -1);
      OdGePoint3dArray runVertices;
      OdArray<OdInt32> runList;
      for (OdInt64 k = runStart; k < at;) {
        const OdInt32 n = faceList[k];
        runList.append(n);
        for (OdInt32 j = 1; j <= n; ++j) {
          OdInt32& mapped = renumbered[static_cast<size_t>(faceList[k + j])];
          if (mapped < 0)
            mapped = static_cast<OdInt32>(runVertices.length()), runVertices.append(vertices[faceList[k + j]]);
          runList.append(mapped);
        }
        k += n + 1;
      }
      OdGiFaceData runFaces;
      if (faces) {
        // The structure is copied but the arrays are not: each pointer is moved on to the run's
        // first face. Null pointers stay null, since moving one would make absent data look
        // present.
        runFaces = *faces;
        const auto slice = [&](auto*& p) {
          if (p) p += runFaceStart;
        };
        slice(runFaces.colors), slice(runFaces.trueColors), slice(runFaces.layers), slice(runFaces.selectionMarkers);
        slice(runFaces.visibilities), slice(runFaces.normals), slice(runFaces.materials), slice(runFaces.mappers);
        slice(runFaces.transparencies);
      }
      OdGiEdgeData runEdges;
      if (edges) {
        // Edge data has an entry for each vertex use, so it moves on by the uses of the earlier
        // runs and not by their faces.
        runEdges = *edges;
        const auto slice = [&](auto*& p) {
          if (p) p += runEdgeStart;
        };
        slice(runEdges.colors), slice(runEdges.trueColors), slice(runEdges.layers), slice(runEdges.linetypes);
        slice(runEdges.selectionMarkers), slice(runEdges.visibilities);
      }
      if (runVertices.length() >= static_cast<OdUInt32>(kMeshIndexLimit)) return;  // one face too large to hold
      // The call goes one level deep, as the run now has fewer vertices than the limit that leads
      // to splitting. A run of a single face may come out as a 3D face.
      shellOut(static_cast<OdInt32>(runVertices.length()), runVertices.getPtr(), static_cast<OdInt32>(runList.length()),
               runList.getPtr(), edges ? &runEdges : nullptr, faces ? &runFaces : nullptr, nullptr);
    }
    (void)vertexData;
    return;
  }

  // A polyface mesh: the vertices, then a face record per face of up to four vertices; larger
  // faces and faces with holes become the simplifier's triangles, every edge of them hidden.
  OdDbPolyFaceMeshPtr mesh = OdDbPolyFaceMesh::createObject();
  copyTraitsTo(mesh.get());
  // All vertices go in before any face record, in their given order, because the records name them
  // by position.
  for (OdInt32 i = 0; i < vertexCount; ++i) {
    OdDbPolyFaceMeshVertexPtr vertex = OdDbPolyFaceMeshVertex::createObject();
    copyTraitsTo(vertex.get());
    vertex->assignPosition(vertices[i]);
    mesh->appendPolyFaceVertex(vertex.get());
  }
  // A plain pointer that is set just while the faces are walked. faceRecordOut appends to this
  // mesh, whether called from the loop below or from the simplifier through the walker.
  m_faceMesh = mesh.get();
  m_faceEdges = edges;
  const Traits kept = m_traits;
  FaceRecordWalker walker(*this);
  walker.loadVertexArrays(vertexCount, vertices, vertexData);
  OdInt64 face = 0, edge = 0;
  try {
    for (OdInt64 at = 0; at < faceListSize;) {
      const OdInt32 n = faceList[at];
      // Holes that follow a face are taken in with it below, so a negative count met here stands
      // before the first face. For n = -4 the edge counter moves on by 4 and the position by 5;
      // the face number does not change.
      if (n < 0) {
        // A hole without its face: nothing to fill.
        edge -= n;
        at += 1 - OdInt64(n);
        continue;
      }
      // The face with the holes that follow it.
      OdInt64 end = at + n + 1, uses = n;
      while (end < faceListSize && faceList[end] < 0) uses -= faceList[end], end += 1 - OdInt64(faceList[end]);
      // Set before the records are made, since a record copies the traits at its creation. When
      // the face is cut into triangles, all of them take the same data.
      if (faces) faceTraits(faces, face);
      // A face of up to four vertices and no holes fits one record. Its edges are numbered from
      // the running counter, so a quadrilateral at edge 8 has edges 8 to 11.
      if (n <= 4 && end == at + n + 1) {
        OdInt32 record[5] = {n, 0, 0, 0, 0};
        OdInt32 edgeIndices[4] = {-1, -1, -1, -1};
        for (OdInt32 k = 0; k < n; ++k)
          record[k + 1] = faceList[at + 1 + k], edgeIndices[k] = static_cast<OdInt32>(edge + k);
        faceRecordOut(record, edgeIndices);
      } else {
        // Passes the face together with its holes. The simplifier answers through the walker,
        // which calls faceRecordOut for each polygon it gives.
        walker.triangulateFace(static_cast<OdInt32>(end - at), faceList + at, nullptr, 4);
      }
      // Undoes faceTraits, so that a face without a layer of its own does not inherit the layer of
      // the face before it.
      m_traits = kept;
      ++face;
      edge += uses;
      at = end;
    }
  } catch (...) {
    // The mesh is released as the error leaves this method, so a pointer left in m_faceMesh would
    // dangle. The traits go back too, because a caller may catch the error and go on drawing.
    m_traits = kept;
    m_faceMesh = nullptr;
    m_faceEdges = nullptr;
    throw;
  }
  m_faceMesh = nullptr;
  m_faceEdges = nullptr;
  addPiece(mesh.get(), false);
}

void OdGiDrawObjectForExplode::faceRecordOut(const OdInt32* countAndIndices, const OdInt32* edgeIndices) {
  if (!m_faceMesh || !countAndIndices) return;
  const OdInt32 n = countAndIndices[0];
  if (n < 1 || n > 4) return;
  OdDbFaceRecordPtr record = OdDbFaceRecord::createObject();
  copyTraitsTo(record.get());
  for (OdInt32 i = 0; i < n; ++i) {
    // Face records count vertices from 1. The mesh has at most 32766 vertices here, so index plus
    // one fits the 16-bit field.
    record->assignVertexIndexAt(static_cast<OdUInt16>(i), static_cast<OdInt16>(countAndIndices[i + 1] + 1));
    // An edge number below zero marks an edge that was not in the original face, such as the cut
    // between two triangles, and it is hidden. A real edge is hidden when its visibility is 0.
    const OdInt32 edge = edgeIndices ? edgeIndices[i] : -1;
    if (edge < 0 || (m_faceEdges && m_faceEdges->visibilities && m_faceEdges->visibilities[edge] == 0))
      record->makeEdgeInvisibleAt(static_cast<OdUInt16>(i));
  }
  static_cast<OdDbPolyFaceMesh*>(m_faceMesh)->appendFaceRecord(record.get());
}

void OdGiDrawObjectForExplode::meshOut(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices,
                                       const OdGiEdgeData* edges, const OdGiFaceData* faces,
                                       const OdGiVertexData* vertexData) {
  (void)vertexData;
  // Chooses by size and data: a polyline for a single row or column, a 3D face for two by two, a
  // polygon mesh when no face carries data, otherwise a polyface mesh with a record for each cell.
  // Vertices are in the result's coordinates, row after row.
  if (rows <= 0 || columns <= 0 || !vertices) return;
  // A single row or column is a line or polyline whatever its length: a mesh of it would have no
  // faces.
  if ((rows == 1 || columns == 1) && !facesCarryTraits(faces) && !edgesCarryTraits(edges)) {
    // Checked in 64 bits first, so that the 32-bit product passed on cannot overflow.
    if (OdInt64(rows) * columns <= kMeshBound) polylineOut(rows * columns, vertices);
    return;
  }
  // Both counts are 2 here: a single row or column without data has already returned, and one with
  // data fails the rest of this test.
  if (rows < 3 && columns < 3 && !faces && !edgesCarryTraits(edges)) {
    OdDbFacePtr face = OdDbFace::createObject();
    // The grid lists its vertices by rows, 0 and 1, then 2 and 3, while the face goes round its
    // outline, 0, 1, 3, 2.
    face->assignVertexAt(0, vertices[0]);
    face->assignVertexAt(1, vertices[1]);
    face->assignVertexAt(2, vertices[3]);
    face->assignVertexAt(3, vertices[2]);
    if (edges && edges->visibilities) {
      // Mesh edges are numbered along the rows first, 0 for vertices 0-1 and 1 for 2-3, then along
      // the columns, 2 for 0-2 and 3 for 1-3. The face's edges in order are 0-1, 1-3, 3-2 and 2-0,
      // which gives 0, 3, 1, 2.
      static constexpr OdUInt16 kMeshEdge[4] = {0, 3, 1, 2};
      for (OdUInt16 i = 0; i < 4; ++i)
        if (edges->visibilities[kMeshEdge[i]] == 0) face->makeEdgeInvisibleAt(i);
    }
    addPiece(face.get(), false);
    return;
  }
  // The counts are stored in 16 bits; a larger grid makes no piece instead of one with cut-off
  // numbers.
  if (rows >= kMeshIndexLimit || columns >= kMeshIndexLimit) return;
  if (!facesCarryTraits(faces)) {
    OdDbPolygonMeshPtr mesh = OdDbPolygonMesh::createObject();
    copyTraitsTo(mesh.get());
    // Rows become the M count and columns the N count, which matches the order in which the
    // vertices are appended.
    mesh->assignMVertexCount(static_cast<OdInt16>(rows));
    mesh->assignNVertexCount(static_cast<OdInt16>(columns));
    for (OdInt64 i = 0; i < OdInt64(rows) * columns; ++i) {
      OdDbPolygonMeshVertexPtr vertex = OdDbPolygonMeshVertex::createObject();
      copyTraitsTo(vertex.get());
      vertex->assignPosition(vertices[i]);
      mesh->appendMeshVertex(vertex.get(), OdDbPolygonMeshVertex::kVertex);
    }
    addPiece(mesh.get(), false);
    return;
  }
  if (OdInt64(rows) * columns >= kMeshIndexLimit) return;  // face records could not index them
  OdDbPolyFaceMeshPtr mesh = OdDbPolyFaceMesh::createObject();
  copyTraitsTo(mesh.get());
  for (OdInt64 i = 0; i < OdInt64(rows) * columns; ++i) {
    OdDbPolyFaceMeshVertexPtr vertex = OdDbPolyFaceMeshVertex::createObject();
    copyTraitsTo(vertex.get());
    vertex->assignPosition(vertices[i]);
    mesh->appendPolyFaceVertex(vertex.get());
  }
  OdInt64 face = 0;
  // The face number runs along a row of cells and on to the next, (rows - 1) x (columns - 1) in
  // all, in step with the arrays of face data.
  for (OdInt32 r = 1; r < rows; ++r)
    for (OdInt32 c = 1; c < columns; ++c, ++face) {
      OdDbFaceRecordPtr record = OdDbFaceRecord::createObject();
      copyTraitsTo(record.get());
      // Vertex numbers from 1, round the cell. With three columns, the first cell (r = 1, c = 1)
      // has 1, 2, 5, 4.
      const OdInt32 indices[4] = {(r - 1) * columns + c, (r - 1) * columns + c + 1, r * columns + c + 1,
                                  r * columns + c};
      for (OdUInt16 i = 0; i < 4; ++i) record->assignVertexIndexAt(i, static_cast<OdInt16>(indices[i]));
      // Applied after copyTraitsTo so that the face's own data wins. The layer is left out here:
      // the record stays on the layer of the mesh.
      applyFaceData(record.get(), faces, face, false);
      mesh->appendFaceRecord(record.get());
    }
  addPiece(mesh.get(), false);
}

// ---------------------------------------------------------------------------------------------------
// Texts.

namespace {

// A negative length means the whole string. Trailing blanks go after the cut: the first four
// characters of "AB  xyz" are "AB  " and become "AB". Text of blanks alone becomes empty, which
// the callers take as nothing to make.
OdString takenText(const OdChar* text, OdInt32 length) {
  if (!text) return OdString();
  OdString taken(text);
  if (length >= 0 && length < taken.getLength()) taken = taken.leading(length);
  taken.stripTrailingChar(u' ');
  return taken;
}

OdString fixed10(double value) {
  OdString out;
  formatDoubleByKind(out, value, 'f', 10, 0);
  return out;
}

// A name that contains a dot is taken to have its extension already: "txt" becomes "txt.shx",
// while "txt.shx" stays.
OdString withShx(const OdString& name) { return name.indexOfChar(u'.') < 0 ? name + OD_T(".shx") : name; }

// The angle from the X axis of the normal's own frame, in [0, 2pi). A missing direction or normal
// gives 0.
double rotationOf(const OdGeVector3d& direction, const OdGeVector3d& normal) {
  if (direction.isNegligible() || normal.isNegligible()) return 0.0;
  return angleAbout(frameXAxis(normal.normal()), direction, normal.normal());
}

// Height, width, slant, underline and overline are left out on purpose of the lookup: they are
// written into the text piece itself, so records that differ in them alone still serve.
bool sameFonts(const OdGiTextStyle& a, const OdGiTextStyle& b) {
  return a.fontName().compareIgnoringCase(b.fontName()) == 0 &&
         a.bigFontName().compareIgnoringCase(b.bigFontName()) == 0 && a.isVertical() == b.isVertical() &&
         a.isBackwards() == b.isBackwards() && a.isUpsideDown() == b.isUpsideDown();
}

}  // namespace

// Looks first for a record of the style's own name, and accepts it if its fonts agree, since a
// drawing may use the name for another font. Then the first record with the same fonts is taken. A
// null id means none was found, and the caller decides what to do.
OdDbObjectId OdGiDrawObjectForExplode::textStyleIdFor(const OdGiTextStyle& style) {
  if (!m_database) return OdDbObjectId();
  OdDbSymbolTablePtr table = OdDbSymbolTable::tryCast(m_database->idOfTextStyleTable().fetchObject().get());
  if (table.isNull()) return OdDbObjectId();
  const OdString& name = style.styleName();
  if (!name.isEmpty()) {
    const OdDbObjectId named = table->lookupId(name);
    OdDbTextStyleTableRecordPtr record = OdDbTextStyleTableRecord::tryCast(named.fetchObject().get());
    if (!record.isNull()) {
      OdGiTextStyle filled;
      copyTextStyleToGi(record.get(), filled);
      if (sameFonts(filled, style)) return named;
    }
  }
  // Bounded by the table, which the file's own counts bound.
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance()) {
    OdDbTextStyleTableRecordPtr record = OdDbTextStyleTableRecord::tryCast(it->openCurrent().get());
    if (record.isNull()) continue;
    OdGiTextStyle filled;
    copyTextStyleToGi(record.get(), filled);
    // A record that names no font file is passed over; two empty names would compare equal and
    // match a style they say nothing about.
    if (filled.fontName().isEmpty() && filled.bigFontName().isEmpty()) continue;
    if (sameFonts(filled, style)) return it->currentId();
  }
  return OdDbObjectId();
}

OdDbObjectId OdGiDrawObjectForExplode::addTextStyleFor(const OdGiTextStyle& style) {
  if (!m_database) return OdDbObjectId();
  OdDbSymbolTablePtr table =
      OdDbSymbolTable::tryCast(m_database->idOfTextStyleTable().fetchObject(OdDb::kForWrite).get());
  if (table.isNull()) return OdDbObjectId();
  OdDbTextStyleTableRecordPtr record = OdDbTextStyleTableRecord::newInstance();
  OdString typeface;
  bool bold = false, italic = false;
  int charset = 0, pitchAndFamily = 0;
  style.trueTypeDescriptor(typeface, bold, italic, charset, pitchAndFamily);
  // A shape font that has no file name is stored under its typeface name, so the record does not
  // end up without a font.
  record->setFontFileName(style.isShapeFont() && style.fontName().isEmpty() ? typeface : style.fontName());
  record->setFontDescription(typeface, bold, italic, charset, pitchAndFamily);
  record->setBigFontFileName(style.bigFontName());
  record->setIsVertical(style.isVertical());
  record->setIsBackwards(style.isBackwards());
  record->setIsUpsideDown(style.isUpsideDown());
  // The first free name of the series; a drawing cannot hold more records than this bound.
  for (int n = 0; n < 1000000; ++n) {
    OdString name;
    name.printFormatted(OD_T("EXPLODED%d"), n);
    if (!table->lookupId(name, true).isNull()) continue;
    record->setRecordName(name);
    // The record is filled and named before it is added, and the new id comes from the table,
    // which was opened for writing above.
    return table->addRecord(record.get());
  }
  return OdDbObjectId();
}

void OdGiDrawObjectForExplode::scaledText(const OdGePoint3d& position, const OdGeVector3d& normal,
                                          const OdGeVector3d& direction, double height, double widthFactor,
                                          double oblique, const OdChar* text) {
  const OdString string = takenText(text, -1);
  if (string.isEmpty() || !g_textMakers || !g_textMakers->singleLineText) return;
  OdGiExplodeTextFields fields;
  if (m_database) {
    OdDbSymbolTablePtr table = OdDbSymbolTable::tryCast(m_database->idOfTextStyleTable().fetchObject().get());
    if (!table.isNull()) {
      // This call brings no style, so the piece takes the first record that the table's iterator
      // gives. With an empty table the field keeps its initial value.
      OdDbSymbolTableIteratorPtr it = table->makeIterator();
      if (!it->isDone()) fields.styleId = it->currentId().stub();
    }
  }
  // A missing normal is read as +Z. This must come before the rotation, which is measured in the
  // frame of the normal stored here.
  fields.normal = normal.isNegligible() ? OdGeVector3d(0, 0, 1) : normal.normal();
  fields.position = position;
  fields.rotation = rotationOf(direction, fields.normal);
  fields.thickness = m_traits.thickness;
  fields.height = height;
  fields.widthFactor = widthFactor;
  fields.oblique = oblique;
  fields.text = string;
  OdDbEntityPtr piece = g_textMakers->singleLineText(fields);
  if (!piece.isNull()) addPiece(piece.get(), true);
}

void OdGiDrawObjectForExplode::makeTextEntity(const OdGePoint3d& position, const OdGeVector3d& normal,
                                              const OdGeVector3d& direction, const OdChar* text, OdInt32 length,
                                              bool raw, const OdGiTextStyle* style) {
  OdString string = takenText(text, length);
  if (string.isEmpty() || !g_textMakers || !g_textMakers->singleLineText) return;
  const OdGiTextStyle empty;
  const OdGiTextStyle& s = style ? *style : empty;
  OdGiExplodeTextFields fields;
  // The style is looked up by fonts. If nothing matches, the drawing's current text style stands
  // in, so the piece has a style wherever there is a database.
  OdDbObjectId styleId = textStyleIdFor(s);
  if (styleId.isNull() && m_database) styleId = m_database->getTEXTSTYLE();
  fields.styleId = styleId.stub();
  fields.normal = normal.isNegligible() ? OdGeVector3d(0, 0, 1) : normal.normal();
  fields.position = position;
  fields.rotation = rotationOf(direction, fields.normal);
  fields.thickness = m_traits.thickness;
  fields.height = s.textHeight();
  fields.widthFactor = s.widthFactor();
  fields.oblique = s.slantAngle();
  fields.mirrorX = s.isBackwards();
  fields.mirrorY = s.isUpsideDown();
  // Raw text is to appear letter by letter, so its "%%" pairs are doubled to keep them from being
  // read as codes: "50%%U" becomes "50%%%%U". This is done before the codes for underline and
  // overline are put in front, which have to stay active.
  if (raw) string.substituteText(OD_T("%%"), OD_T("%%%%"));
  if (s.isUnderlined()) string = OdString(OD_T("%%U")) + string;
  if (s.isOverlined()) string = OdString(OD_T("%%O")) + string;
  fields.text = string;
  OdDbEntityPtr piece = g_textMakers->singleLineText(fields);
  if (!piece.isNull()) addPiece(piece.get(), true);
}

void OdGiDrawObjectForExplode::styledText(const OdGePoint3d& position, const OdGeVector3d& normal,
                                          const OdGeVector3d& direction, const OdChar* text, OdInt32 length, bool raw,
                                          const OdGiTextStyle* style) {
  const OdGiTextStyle empty;
  const OdGiTextStyle& s = style ? *style : empty;
  // Mirrored and vertical text goes to the single-line entity, whose fields take the mirroring;
  // the multi-line fields filled below receive none.
  if (s.isBackwards() || s.isUpsideDown() || s.isVertical()) {
    makeTextEntity(position, normal, direction, text, length, raw, style);
    return;
  }
  const OdString string = takenText(text, length);
  if (string.isEmpty() || !g_textMakers || !g_textMakers->multiLineText) return;
  // Thrown, not skipped: a style without a height makes the whole explode fail with
  // eCanNotExplodeEntity. Empty text has returned before this and does no such damage.
  if (!(s.textHeight() > 0.0)) throw OdError(eInvalidInput);
  OdGiExplodeMTextFields fields;
  fields.normal = normal.isNegligible() ? OdGeVector3d(0, 0, 1) : normal.normal();
  fields.rotation = rotationOf(direction, fields.normal);
  fields.location = position;
  OdGePoint3d minPoint, maxPoint, endPosition;
  if (m_database) {
    fields.styleId = m_database->getTEXTSTYLE().stub();
    if (g_textMakers->measureText && g_textMakers->measureText(s, string, minPoint, maxPoint, endPosition)) {
      // The given position is on the baseline, so the location is raised to the top of the text.
      // With a least x of 0, a greatest y of 2 and a height of 2.5, the offset is (0, 2.5). It is
      // then turned by the text's rotation to follow its direction. Without a measurement the
      // position is used as it is.
      OdGeVector3d offset(minPoint.x, std::max(maxPoint.y, s.textHeight()), 0.0);
      offset.rotateAbout(fields.rotation, fields.normal);
      fields.location = position + offset;
      fields.hasBoxWidth = true;
      fields.boxWidth = endPosition.x;
    }
  }
  fields.height = s.textHeight();

  OdString font;
  // Shape fonts are written as \F with the file name, then a comma and the big font's if there is
  // one, as in "\Ftxt.shx,big.shx;".
  if (s.isShapeFont()) {
    font = OdString(OD_T("\\F")) + withShx(s.fontName());
    if (!s.bigFontName().isEmpty()) font += OdString(OD_T(",")) + withShx(s.bigFontName());
    font += OD_T(";");
  } else {
    OdString typeface;
    bool bold = false, italic = false;
    int charset = 0, pitchAndFamily = 0;
    s.trueTypeDescriptor(typeface, bold, italic, charset, pitchAndFamily);
    // The file name stands in when the descriptor has no typeface. A plain face "Sans" with
    // charset 0 and pitch 34 gives "\fSans|b0|i0|c0|p34;".
    if (typeface.isEmpty()) typeface = s.fontName();
    font.printFormatted(OD_T("\\f%ls|b%d|i%d|c%d|p%d;"), typeface.c_str(), bold ? 1 : 0, italic ? 1 : 0, charset,
                        pitchAndFamily);
  }
  OdString oblique;
  // The code takes degrees while the style holds radians. It is written just for slanted text.
  if (s.slantAngle() != 0.0)
    oblique = OdString(OD_T("\\Q")) + fixed10(s.slantAngle() * 180.0 / std::numbers::pi) + OD_T(";");
  // Width, tracking, overline and underline are written each time, on or off, so that the text
  // does not depend on the settings of the style record it is given.
  OdString contents = font + OD_T("\\W") + fixed10(s.widthFactor()) + OD_T(";\\T") + fixed10(s.trackingPercent()) +
                      OD_T(";") + oblique + (s.isOverlined() ? OD_T("\\O") : OD_T("\\o")) +
                      (s.isUnderlined() ? OD_T("\\L") : OD_T("\\l"));
  // A text that is a lone brace or backslash would be read as the start of a code and vanish. A
  // backslash in front makes it a character to show.
  if (string.getLength() == 1 &&
      (string.equalsWideText(OD_T("{")) || string.equalsWideText(OD_T("}")) || string.equalsWideText(OD_T("\\"))))
    contents += OD_T("\\");
  fields.contents = contents + string;
  OdDbEntityPtr piece = g_textMakers->multiLineText(fields);
  if (!piece.isNull()) addPiece(piece.get(), true);
}

// ---------------------------------------------------------------------------------------------------
// The variants.

bool OdGiDrawObjectForExplodeAsR12::drawSource(const OdDbEntity* entity) {
  // Asks the entity for the drawing it gives to files of that version, instead of its normal world
  // and viewport drawing.
  return entity->drawForExplode(this, OdDb::kDwgVersionR12);
}

// Replacing a count of 0 by the number of vertices makes the base method's test for a whole copy
// fail for any polyline that has vertices, so it goes on to the lines and arcs.
void OdGiDrawObjectForExplodeAsR12::lwPolyline(const OdGiPolyline& polyline, OdUInt32 fromIndex,
                                               OdUInt32 segmentCount) {
  // Never a copy: the older file has no lightweight polylines. Drawn whole, it is its pieces.
  OdGiDrawObjectForExplode::lwPolyline(polyline, fromIndex, segmentCount == 0 ? polyline.vertexCount() : segmentCount);
}

void OdGiDrawObjectForExplodeAsR12::styledText(const OdGePoint3d& position, const OdGeVector3d& normal,
                                               const OdGeVector3d& direction, const OdChar* text, OdInt32 length,
                                               bool raw, const OdGiTextStyle* style) {
  // Every text becomes a single-line entity here, not just mirrored or vertical ones.
  makeTextEntity(position, normal, direction, text, length, raw, style);
}

void OdGiDrawObjectForExplodeAsR12::infiniteLine(const OdGePoint3d& first, const OdGePoint3d& second, bool ray) {
  (void)ray;
  // No ray or infinite line is made: the piece is the finite line between the two given points.
  // Going through polylinePoints, it is still clipped and transformed.
  const OdGePoint3d two[2] = {first, second};
  polylinePoints(2, two);
}

void OdGiDrawObjectForExplodeAsR12::ellipticalArcOut(const OdGeEllipArc3d& arc, const OdGePoint3d* endPoints,
                                                     OdInt32 arcKind) {
  OdGeParamInterval range;
  arc.getInterval(range);
  const double sweep = std::fabs(range.upperLimit() - range.lowerLimit());
  // m_segments counts the segments for a quarter turn; of the 1.5, one is for the end point and a
  // half for rounding. With 8 segments and a half turn this gives 8 x 2 + 1.5 = 17.5, for 16
  // segments and their 17 points.
  const double quarters = double(m_segments) * sweep / (kTurn / 4.0) + 1.5;
  // Checked before the cast: a sweep that is no number or of many turns.
  const OdInt64 n = std::max<OdInt64>(2, odgeBoundedCount(quarters, unsigned(kSampleBound)));
  OdGePoint3dArray points;
  const double d = curveDeviation();
  // Samples by deviation are tried first and kept when they are at least n; with no deviation the
  // array is still empty and n points are taken by count.
  if (d > 0.0) arc.appendSamplesByDeviation(range.lowerLimit(), range.upperLimit(), d, points);
  atLeastSamples(arc, n, points);
  finishArcSamples(points, arc, endPoints, arcKind);
  polylinePoints(points.length(), points.getPtr());
}

void OdGiDrawObjectForExplodeAsR12::nurbsCurveOut(const OdGeNurbCurve3d& curve) {
  const int controls = curve.numControlPoints();
  if (controls <= 0) return;
  // The number of segments for each step between control points, plus the end: 8 segments and 4
  // control points give 25. It is held between 2 and kSampleBound, and the product is formed in 64
  // bits so that it cannot overflow first.
  const OdInt64 n = std::max<OdInt64>(2, std::min<OdInt64>(kSampleBound, OdInt64(m_segments) * (controls - 1) + 1));
  OdGePoint3dArray points;
  const double d = curveDeviation();
  if (d > 0.0) curve.sampleOverInterval(nullptr, d, points);
  atLeastSamples(curve, n, points);
  polylinePoints(points.length(), points.getPtr());
}

OdDbObjectId OdGiDrawObjectForExplodeGeometry::textStyleIdFor(const OdGiTextStyle& style) {
  const OdDbObjectId found = OdGiDrawObjectForExplode::textStyleIdFor(style);
  // A style that the drawing lacks is added to its text style table, so exploding with this
  // collector may change the drawing besides making pieces.
  if (!found.isNull() || !database()) return found;
  return addTextStyleFor(style);
}

void OdGiDrawObjectForExplodeGeometry::nestedDrawable(const OdGiDrawable* drawable) {
  if (!clippingActive()) {
    // False lets an entity that can be neither copied under the transform nor exploded draw itself
    // into the collector, where the base collector would leave it out.
    explodeNestedEntity(drawable, false);
    return;
  }
  // Under a clip the nested drawable draws itself into the collector, so that its primitives
  // pass the clip; its traits hold for what it draws only.
  if (!drawable) return;
  // The nested drawable writes its traits into the same record that the outer drawing uses, so a
  // copy is held and put back on both ways out. Otherwise its colour or layer would pass to
  // whatever is drawn next.
  const Traits held = traits();
  try {
    drawable->setDrawTraits(entityTraits());
    drawNestedInto(drawable, true);
  } catch (...) {
    traits() = held;
    throw;
  }
  traits() = held;
}

void OdGiDrawObjectForExplodeGeometry::lwPolyline(const OdGiPolyline& polyline, OdUInt32 fromIndex,
                                                  OdUInt32 segmentCount) {
  const OdGeMatrix3d xform = modelMatrix();
  // Under a clip the base method is right for any transform, because it then never copies the
  // polyline whole but sends its segments through the clip stage.
  if (xform.isOrthogonalUniformScale() || clippingActive()) {
    OdGiDrawObjectForExplode::lwPolyline(polyline, fromIndex, segmentCount);
    return;
  }
  // A transform the polyline cannot take whole: its lines and arcs, each moved on its own.
  const OdDbPolyline* source = odDbPolylineBehind(polyline);
  // The parts come from the database polyline, so one must stand behind the drawn one; without it
  // the explode fails.
  if (!source) throw OdError(eNotThatKindOfClass);
  OdRxObjectPtrArray parts;
  if (source->explodeToList(parts) != eOk) return;
  for (const OdRxObjectPtr& part : parts) {
    OdDbEntity* entity = static_cast<OdDbEntity*>(part.get() ? part->queryInterface(OdDbEntity::desc()) : nullptr);
    if (!entity) continue;
    OdDbEntityPtr held(entity, kOdAdopt);
    OdDbEntityPtr copy;
    // The copy has been moved already, hence no transform in addPiece. A part that cannot be
    // transformed is left out and the others are kept.
    if (entity->transformedCopy(xform, copy) == eOk && !copy.isNull()) addPiece(copy.get(), false);
  }
}

// Keeps the reference's own layer, linetype, lineweight and colour for resolveByBlockProperties,
// which gives them to pieces marked as by block.
void OdGiDrawObjectForExplodeBlockRefGeometry::captureProperties(const OdDbEntity* entity) {
  OdDbEntityImpl* impl = OdDbEntityImpl::getImpl(entity);
  if (!impl) return;
  m_layer = impl->m_layerId.stub();
  m_linetype = impl->m_linetypeId.stub();
  m_lineweight = impl->m_lineweight;
  m_color = impl->m_color;
}

bool OdGiDrawObjectForExplodeBlockRefGeometry::drawSource(const OdDbEntity* entity) {
  // Must come before the drawing: pieces reach addToResult while the reference is being drawn and
  // are resolved there against these values.
  captureProperties(entity);
  const bool drawn = OdGiDrawObjectForExplodeGeometry::drawSource(entity);
  // The reference draws no attributes for explode: each becomes a text, hidden as ATTMODE says.
  const OdDbBlockReference* reference = dynamic_cast<const OdDbBlockReference*>(entity);
  auto textOfAttribute = odDbEntityHooks().textOfAttribute;
  if (!reference || !textOfAttribute) return drawn;
  // 0 hides all attributes, 1 hides those that are themselves hidden, and other values show all.
  // Without a database 1 is used. A hidden attribute still gives a text, which is made invisible.
  const OdInt16 mode = database() ? database()->getATTMODE() : OdInt16(1);
  OdDbObjectIteratorPtr attributes = reference->makeAttributeIterator();
  for (; !attributes.isNull() && !attributes->isAtEnd(); attributes->stepOnce()) {
    OdDbObjectPtr attribute = attributes->openCurrent(OdDb::kForRead);
    OdDbEntityPtr entityOfAttribute = OdDbEntityPtr::cast(attribute.get());
    if (entityOfAttribute.isNull()) continue;
    bool hidden = false;
    OdDbEntityPtr text = textOfAttribute(entityOfAttribute.get(), hidden);
    if (text.isNull()) continue;
    if (mode == 0 || (mode == 1 && hidden)) text->setVisibilityState(1, false);
    // Added without addPiece, so the text keeps the properties it was made with, apart from those
    // by block, which are still resolved on this way.
    addToResult(text.get());
  }
  return drawn;
}

void OdGiDrawObjectForExplodeBlockRefGeometry::nestedDrawable(const OdGiDrawable* drawable) {
  const OdRxObject* object = static_cast<const OdRxObject*>(drawable);
  const OdRxClass* kind = object ? object->classDescriptor() : nullptr;
  // The definitions in the block are templates; the reference's attributes supply the actual texts
  // after the drawing. Drawing both would show the tags beside the values. The class name is
  // compared exactly.
  if (kind && kind->className().equalsWideText(OD_T("AcDbAttributeDefinition"))) return;
  OdGiDrawObjectForExplodeGeometry::nestedDrawable(drawable);
}

void OdGiDrawObjectForExplodeBlockRefGeometry::addToResult(OdRxObject* object) {
  OdDbEntity* piece = isOfKind(object, OdDbEntity::desc()) ? static_cast<OdDbEntity*>(object) : nullptr;
  // Resolved before it is appended. Pieces from addPiece, copies of nested entities and attribute
  // texts all meet here, so this one place serves them all.
  if (piece) resolveByBlockProperties(piece);
  OdGiDrawObjectForExplodeGeometry::addToResult(object);
}

void OdGiDrawObjectForExplodeBlockRefGeometry::resolveByBlockProperties(OdDbEntity* piece) {
  OdDbEntityImpl* impl = OdDbEntityImpl::getImpl(piece);
  if (!impl) return;
  OdDbDatabase* db = database();
  const OdDbObjectId referenceLayer(m_layer);
  if (db && m_layer) {
    OdDbSymbolTablePtr layers = OdDbSymbolTable::tryCast(db->idOfLayerTable().fetchObject().get());
    // A piece on layer 0 goes to the reference's layer. This has to be done first, because what
    // follows compares the piece's layer with the reference's, and after the move they are equal.
    if (!layers.isNull() && impl->m_layerId == layers->lookupId(OD_T("0")))
      piece->setLayerById(referenceLayer, true, true);
  }
  // A piece on another layer than the reference's takes the reference's by-layer values as they
  // are on the reference's layer.
  OdSmartPtr<OdDbLayerTableRecord> layer;
  // Stays null when the piece is on the reference's layer, where by layer means the same for both.
  // On another layer it would mean something else: a reference by layer on red layer A, with a
  // piece by block on blue layer B, has to give a red piece.
  if (m_layer && impl->m_layerId != referenceLayer) {
    OdDbObjectPtr opened = referenceLayer.fetchObject(OdDb::kForRead);
    layer = OdDbLayerTableRecord::tryCast(opened.get());
  }
  if (db && m_linetype) {
    OdDbSymbolTablePtr linetypes = OdDbSymbolTable::tryCast(db->idOfLinetypeTable().fetchObject().get());
    if (!linetypes.isNull() && impl->m_linetypeId == linetypes->lookupId(OD_T("ByBlock"))) {
      OdDbObjectId linetype(m_linetype);
      if (!layer.isNull() && linetype == linetypes->lookupId(OD_T("ByLayer"))) linetype = layer->linetypeObjectId();
      piece->setLinetypeById(linetype, true);
    }
  }
  // -2 stands for by block and -1 for by layer. A by-layer weight is replaced by the layer's
  // actual one when the layers differ, and is kept as by layer when they agree.
  if (impl->m_lineweight == -2) {
    const int lineweight = (m_lineweight == -1 && !layer.isNull()) ? layer->lineWeight() : m_lineweight;
    piece->setLineweightValue(lineweight, true);
  }
  const OdDbEntity* reference = source();
  // The same rule for the material, read from the reference itself, as captureProperties does not
  // keep it.
  if (db && reference && impl->materialIsByBlock()) {
    OdDbObjectId material = reference->fetchMaterialId();
    if (!layer.isNull() && material == db->idOfByLayerMaterial()) material = layer->materialId();
    piece->setMaterialById(material, true);
  }
  if (impl->m_color.colorMethod() == OdCmRawColor::kByBlock) {
    if (m_color.colorMethod() == OdCmRawColor::kByLayer && !layer.isNull()) {
      piece->setColorFrom(layer->color(), true);
    } else {
      impl->m_color = m_color;
      impl->m_colorEntryId = OdDbObjectId();
    }
  }
}

// shellOut sets m_identity while it sends vertices that are already transformed through
// polygonPoints, which would otherwise move them a second time.
OdGeMatrix3d OdGiDrawObjectForExplodePolylineGeometry::modelMatrix() const {
  return m_identity ? OdGeMatrix3d() : OdGiDrawObjectForExplodeGeometry::modelMatrix();
}

void OdGiDrawObjectForExplodePolylineGeometry::polylinePoints(OdInt32 count, const OdGePoint3d* points) {
  // Overrides the base so that a run of points gives separate lines and no polyline entity: three
  // points make two lines.
  if (count > 1) makeSegmentLines(count, points, true);
}

void OdGiDrawObjectForExplodePolylineGeometry::polygonPoints(OdInt32 count, const OdGePoint3d* points) {
  OdGiDrawObjectForExplode::polygonPoints(count, points);
}

void OdGiDrawObjectForExplodePolylineGeometry::polylineOut(OdInt32 count, const OdGePoint3d* points) {
  makeSegmentLines(count, points, false);
}

void OdGiDrawObjectForExplodePolylineGeometry::lwPolyline(const OdGiPolyline& polyline, OdUInt32 fromIndex,
                                                          OdUInt32 segmentCount) {
  // Never copied whole: one line per straight segment, an arc per curved one, a solid per wide one.
  const OdUInt32 count = polyline.vertexCount();
  // Four vertices have three segments when open and four when closed. The case of no vertices is
  // taken apart because count - 1 would wrap to a huge unsigned number.
  const OdUInt32 segments = count == 0 ? 0 : (polyline.isClosedLoop() ? count : count - 1);
  // last is one past the final segment asked for, held to the segments that exist; a count of 0
  // means all from fromIndex on.
  const OdUInt32 last = segmentCount == 0 ? segments : std::min(segments, fromIndex + segmentCount);
  bool wide = polyline.constantWidthValue() != 0.0;
  for (OdUInt32 i = fromIndex; !wide && i < last; ++i) {
    double a = 0.0, b = 0.0;
    polyline.widthsAt(i, a, b);
    wide = a != 0.0 || b != 0.0;
  }
  if (!wide) {
    // A count other than zero is passed on, so the base method takes the segments one by one
    // instead of copying the polyline.
    OdGiDrawObjectForExplode::lwPolyline(polyline, fromIndex, segmentCount == 0 ? segments : segmentCount);
    return;
  }
  for (OdUInt32 i = fromIndex; i < last; ++i) {
    // A constant width holds for all segments; the widths of the single segment are read when it
    // is zero.
    double a = polyline.constantWidthValue(), b = a;
    if (a == 0.0) polyline.widthsAt(i, a, b);
    // Curved segments and those without width go to the base method alone, as a run of one
    // segment.
    if (polyline.segmentKind(i) != 0 || (a == 0.0 && b == 0.0)) {
      OdGiDrawObjectForExplode::lwPolyline(polyline, i, 1);
      continue;
    }
    // A wide straight segment: its quadrilateral as one solid.
    struct Ends : OdGiPolylineSegmentSink {
      OdGePoint3d from, to;
      bool got = false;
      void lineSegment(const OdGePoint3d& p, const OdGePoint3d& q) override { from = p, to = q, got = true; }
      void arcSegment(const OdGePoint3d&, double, const OdGeVector3d&, const OdGeVector3d&, double) override {}
    } ends;
    odGiPolylineSegments(polyline, i, 1, ends);
    if (!ends.got) continue;
    const OdGeVector3d along = ends.to - ends.from;
    if (along.isNegligible()) continue;
    // The normal crossed with the direction points to the left of the segment. From (0,0) to
    // (10,0) with normal +Z, start width 2 and end width 4, the corners are (0,1), (10,2), (10,-2)
    // and (0,-1). They go round the outline, the order makeSolid expects.
    const OdGeVector3d side = polyline.planeNormal().crossProduct(along).normal();
    const OdGePoint3d quad[4] = {ends.from + side * (a / 2), ends.to + side * (b / 2), ends.to - side * (b / 2),
                                 ends.from - side * (a / 2)};
    OdDbEntityPtr solid = makeSolid(4, quad);
    if (!solid.isNull()) addPiece(solid.get(), true);
  }
}

void OdGiDrawObjectForExplodePolylineGeometry::shellOut(OdInt32 vertexCount, const OdGePoint3d* vertices,
                                                        OdInt32 faceListSize, const OdInt32* faceList,
                                                        const OdGiEdgeData* edges, const OdGiFaceData* faces,
                                                        const OdGiVertexData* vertexData) {
  if (vertexCount == 4 && faceListSize >= 5 && faceList[0] == 4) {
    OdGePoint3d quad[4];
    for (int i = 0; i < 4; ++i) {
      // This way skips the base method and with it the check of the face list, so the four indices
      // are checked here before they are used.
      if (faceList[i + 1] < 0 || faceList[i + 1] >= vertexCount) throw OdError(eInvalidIndex);
      quad[i] = vertices[faceList[i + 1]];
    }
    const bool kept = m_identity;
    // The vertices are in the result's coordinates, but polygonPoints applies the model transform.
    // The flag makes that transform an identity for this call, and the earlier value is put back
    // also when an error passes through.
    m_identity = true;
    try {
      polygonPoints(4, quad);
    } catch (...) {
      m_identity = kept;
      throw;
    }
    m_identity = kept;
    return;
  }
  OdGiDrawObjectForExplodeGeometry::shellOut(vertexCount, vertices, faceListSize, faceList, edges, faces, vertexData);
}

OdResult odGiExplodeGeometry(const OdDbEntity* entity, OdRxObjectPtrArray& pieces) {
  // The class decides the collector: references need their by-block properties resolved and their
  // attributes turned into texts, and lightweight polylines need to fall apart into segments. A
  // null entity matches neither test and reaches the last collector, whose gatherPieces throws
  // eNullObjectPointer.
  if (isOfKind(entity, OdDbBlockReference::desc())) {
    OdStaticRxObject<OdGiDrawObjectForExplodeBlockRefGeometry> collector;
    return collector.gatherPieces(entity, pieces);
  }
  if (isOfKind(entity, OdDbPolyline::desc())) {
    OdStaticRxObject<OdGiDrawObjectForExplodePolylineGeometry> collector;
    return collector.gatherPieces(entity, pieces);
  }
  OdStaticRxObject<OdGiDrawObjectForExplodeGeometry> collector;
  return collector.gatherPieces(entity, pieces);
}
