// The explode collectors: what an entity draws into them becomes new entities.
#include "gi/interfaces/OdGiDrawObjectForExplode.h"
#include "gi/interfaces/OdGiDrawObjectForExplodeAsR12.h"
#include "gi/interfaces/OdGiDrawObjectForExplodeGeometry.h"

#include <cmath>

#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbEntityImpl.h"
#include "entities/OdDbArc.h"
#include "entities/OdDbCircle.h"
#include "entities/OdDbLine.h"
#include "entities/OdDbPoint.h"
#include "entities/OdDbPolyline.h"
#include "entities/OdDbPolylineImpl.h"
#include "geometry/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiPolyline.h"
#include "geometry/OdGeCurve3d.h"
#include "geometry/OdGeEllipArc3d.h"
#include "geometry/OdGeNurbCurve3d.h"
#include "geometry/OdGePoint3d.h"
#include "geometry/OdGeVector3d.h"
#include "runtime/OdError.h"
#include "runtime/OdStaticRxObject.h"

namespace {

constexpr double kTwoPi = 6.28318530717958647692;
// Nested drawables drawn into one another deeper than this are a cycle or damage.
constexpr int kNestingBound = 64;
// A shell or mesh of more vertices than this is not followed edge by edge.
constexpr OdInt64 kMeshBound = 1 << 22;

// The circle through three points. For a = (0,0,0), b = (2,0,0), c = (0,2,0), w is (0,0,4) and w2
// is 16; the bracket sums to (32,32,0), and divided by 32 it gives the centre (1,1,0). The normal
// follows the order of the points: seen from its tip, a, b, c turn counter-clockwise.
bool circumcircle(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdGePoint3d& center,
                  OdGeVector3d& normal) {
  const OdGeVector3d u = b - a, v = c - a;
  const OdGeVector3d w = u.crossProduct(v);
  const double w2 = w.lengthSqrd();
  // w2 is the square of twice the triangle's area. Points on one line or coinciding fail here, as
  // does NaN through the negated test, and the outputs stay untouched.
  if (!(w2 > 1e-24)) return false;
  const OdGeVector3d toCenter = (w.crossProduct(u) * v.lengthSqrd() + v.crossProduct(w) * u.lengthSqrd()) / (2.0 * w2);
  center = a + toCenter;
  normal = w / std::sqrt(w2);
  return true;
}

// The angle from one vector to another, counter-clockwise about the normal, in [0, 2pi).
double angleAbout(const OdGeVector3d& from, const OdGeVector3d& to, const OdGeVector3d& normal) {
  // Sine and cosine both carry the two vectors' lengths, so from and to need not be unit vectors,
  // but the normal must be. A quarter turn clockwise comes out as -pi/2 and is lifted to 3pi/2.
  double angle = std::atan2(from.crossProduct(to).dot(normal), from.dot(to));
  if (angle < 0.0) angle += kTwoPi;
  return angle;
}

void sampleCurve(const OdGeCurve3d& curve, double deviation, OdGePoint3dArray& points) {
  if (deviation > 0.0) curve.sampleOverInterval(nullptr, deviation, points);
  else curve.sampleByCount(64, points);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The geometry and traits parts.

class OdGiDrawObjectForExplode::Geometry : public OdStaticRxObject<OdGiWorldGeometry> {
 public:
  // Keeps nothing but the owner. Primitives arriving here go to the owner's add functions, which
  // apply the current transform and hand the finished entity to addPiece.
  explicit Geometry(OdGiDrawObjectForExplode* owner) : m_owner(owner) {}

  void drawNestedDrawable(const OdGiDrawable* drawable) override { m_owner->nestedDrawable(drawable); }
  void drawCircleByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) override {
    m_owner->addCircle(center, radius, normal);
  }
  void drawCircleBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c) override {
    OdGePoint3d center;
    OdGeVector3d normal;
    if (circumcircle(a, b, c, center, normal)) m_owner->addCircle(center, (a - center).length(), normal);
    else {
      // Without a circle through them, the three points are followed as an open run of two lines.
      const OdGePoint3d run[3] = {a, b, c};
      m_owner->addRun(run, 3, false);
    }
  }
  void drawArcByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                       const OdGeVector3d& startVector, double sweep, OdInt32 arcKind) override {
    m_owner->addArc(center, radius, normal, startVector, sweep, arcKind);
  }
  void drawArcBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdInt32 arcKind) override {
    OdGePoint3d center;
    OdGeVector3d normal;
    if (!circumcircle(a, b, c, center, normal)) {
      const OdGePoint3d run[3] = {a, b, c};
      m_owner->addRun(run, 3, false);
      return;
    }
    // The normal makes a, b, c turn counter-clockwise, so the counter-clockwise angle from a to c
    // sweeps over b, also when it exceeds half a turn.
    const OdGeVector3d start = a - center;
    m_owner->addArc(center, start.length(), normal, start, angleAbout(start, c - center, normal), arcKind);
  }
  // A whole polyline entity becomes a copy of it; anything else becomes its segments.
  void drawLwPolyline(const OdGiPolyline& polyline, OdUInt32 fromIndex, OdUInt32 segmentCount) override {
    // Both numbers zero ask for the whole polyline, and only then is the entity behind it looked
    // up. Any other range, such as 3 segments from index 2, goes to the segment sink below.
    const OdDbPolyline* source = fromIndex == 0 && segmentCount == 0 ? odDbPolylineBehind(polyline) : nullptr;
    if (source) {
      OdDbPolylinePtr copy = OdDbPolyline::createObject();
      copy->copyContentsFrom(source);
      const OdGeMatrix3d& xform = m_owner->currentTransform();
      // addPiece takes an entity as finished, so the copy is transformed beforehand. If the
      // polyline does not accept the transform, the copy is dropped and the segments are used
      // instead.
      if (xform.isEqualTo(OdGeMatrix3d(), geZeroTolerance) || copy->applyTransform(xform) == eOk) {
        m_owner->addPiece(copy.get());
        return;
      }
    }
    // The segments pass through addSegment and addArc, which apply the current transform; applying
    // it in the sink as well would move them twice.
    struct Pieces : OdGiPolylineSegmentSink {
      OdGiDrawObjectForExplode* owner;
      explicit Pieces(OdGiDrawObjectForExplode* o) : owner(o) {}
      void lineSegment(const OdGePoint3d& a, const OdGePoint3d& b) override { owner->addSegment(a, b); }
      void arcSegment(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d& start,
                      double sweep) override {
        owner->addArc(c, r, n, start, sweep, 0);
      }
    } pieces(m_owner);
    odGiPolylineSegments(polyline, fromIndex, segmentCount, pieces);
  }
  void drawPolylinePoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*, OdInt32) override {
    if (count <= 0 || !points) return;
    if (count == 1) m_owner->addPoint(points[0]);
    else m_owner->addRun(points, static_cast<OdUInt32>(count), false);
  }
  void drawPolygonPoints(OdInt32 count, const OdGePoint3d* points) override {
    if (count <= 0 || !points) return;
    m_owner->addRun(points, static_cast<OdUInt32>(count), count > 2);
  }
  void drawMeshGrid(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData*, const OdGiFaceData*,
                    const OdGiVertexData*) override {
    // The product is formed in 64 bits, since two 32-bit counts can overflow: 70000 by 70000 is
    // 4.9 billion.
    if (rows <= 0 || columns <= 0 || !vertices || OdInt64(rows) * columns > kMeshBound) return;
    OdGePoint3dArray line;
    // Rows are followed first, then columns, so an edge between neighbours is drawn once. A grid
    // of 3 rows and 4 columns gives 3 * 3 + 4 * 2 = 17 lines.
    for (OdInt32 r = 0; r < rows; ++r) {
      line.clear();
      for (OdInt32 c = 0; c < columns; ++c) line.append(vertices[OdInt64(r) * columns + c]);
      m_owner->addRun(line.getPtr(), line.length(), false);
    }
    for (OdInt32 c = 0; c < columns; ++c) {
      line.clear();
      for (OdInt32 r = 0; r < rows; ++r) line.append(vertices[OdInt64(r) * columns + c]);
      m_owner->addRun(line.getPtr(), line.length(), false);
    }
  }
  void drawShellFaces(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                      const OdGiEdgeData*, const OdGiFaceData*, const OdGiVertexData*) override {
    if (vertexCount <= 0 || !vertices || faceListSize <= 0 || !faceList || vertexCount > kMeshBound) return;
    // A true answer means that the owner has dealt with the shell as a whole, and no outlines are
    // drawn from it.
    if (m_owner->receiveShell(vertexCount, vertices, faceListSize, faceList)) return;
    OdGePoint3dArray face;
    for (OdInt32 at = 0; at < faceListSize;) {
      // The list holds a count followed by that many vertex indices, again and again. A negative
      // count, which marks a hole, is used by its size, so 4 0 1 2 3 -3 4 5 6 gives 4 + 3 = 7
      // lines. Widening first keeps the absolute value of the smallest 32-bit number in range.
      const OdInt64 n = std::llabs(static_cast<long long>(faceList[at++]));
      if (n == 0 || n > faceListSize - at) return;  // a list that runs past its end is left there
      face.clear();
      for (OdInt64 k = 0; k < n; ++k) {
        const OdInt32 index = faceList[at++];
        // An index outside the vertices ends the shell here; outlines already added stay.
        if (index < 0 || index >= vertexCount) return;
        face.append(vertices[index]);
      }
      m_owner->addRun(face.getPtr(), face.length(), face.length() > 2);
    }
  }
  void drawLineInWorldCoords(const OdGePoint3d* twoPoints) override {
    if (!twoPoints) return;
    // World coordinates: the stacked transform does not apply.
    const OdGeMatrix3d kept = m_owner->currentTransform();
    m_owner->pushTransform(kept.inverse());
    m_owner->addSegment(twoPoints[0], twoPoints[1]);
    m_owner->popTransform();
  }
  void drawEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d*, OdInt32) override {
    OdGePoint3dArray points;
    // No ellipse entity is made: the curve is sampled and its points are joined by lines.
    sampleCurve(arc, m_owner->curveDeviation(), points);
    m_owner->addRun(points.getPtr(), points.length(), false);
  }
  void drawNurbsCurve(const OdGeNurbCurve3d& curve) override {
    OdGePoint3dArray points;
    sampleCurve(curve, m_owner->curveDeviation(), points);
    m_owner->addRun(points.getPtr(), points.length(), false);
  }
  // pushTransform replaces the current matrix, so the product is formed here. The new matrix
  // stands on the right and acts on the points first, before the transforms stacked around it.
  void stackMatrix(const OdGeMatrix3d& xform) override { m_owner->pushTransform(m_owner->currentTransform() * xform); }
  void stackMatrixFromNormal(const OdGeVector3d& normal) override {
    m_owner->pushTransform(m_owner->currentTransform() * OdGeMatrix3d::normalFrameToWorld(normal));
  }
  void unstackMatrix() override { m_owner->popTransform(); }

 private:
  OdGiDrawObjectForExplode* m_owner;
};

class OdGiDrawObjectForExplode::TraitsPart : public OdStaticRxObject<OdGiSubEntityTraits> {
 public:
  // Writes straight into the collector's Traits. Each assignment also raises a bit in the set
  // mask, and addPiece uses only values whose bit is raised; the others stay as copied from the
  // source entity.
  explicit TraitsPart(Traits& traits) : m_traits(traits) {}

  void assignTrueColor(const OdCmRawColor& color) override { m_traits.color = color, m_traits.set |= Traits::kColor; }
  void assignColorIndex(OdUInt16 index) override {
    OdCmRawColor color;
    // An index that setColorIndex rejects with an OdError leaves the earlier colour and its bit as
    // they were.
    try {
      color.setColorIndex(static_cast<OdInt16>(index));
    } catch (const OdError&) {
      return;
    }
    assignTrueColor(color);
  }
  void assignLinetype(OdDbIdStub* id) override { m_traits.linetype = id, m_traits.set |= Traits::kLinetype; }
  void assignLineWeight(int lineweight) override { m_traits.lineweight = lineweight, m_traits.set |= Traits::kLineweight; }
  void assignTransparency(OdUInt32 value) override { m_traits.transparency = value, m_traits.set |= Traits::kTransparency; }
  void assignLayer(OdDbIdStub* id) override { m_traits.layer = id, m_traits.set |= Traits::kLayer; }
  void assignLinetypeScale(double scale) override { m_traits.linetypeScale = scale, m_traits.set |= Traits::kLinetypeScale; }
  void assignThickness(double value) override { m_traits.thickness = value, m_traits.set |= Traits::kThickness; }
  void assignMaterial(OdDbIdStub* id) override { m_traits.material = id, m_traits.set |= Traits::kMaterial; }

  OdCmRawColor currentTrueColor() const override { return m_traits.color; }
  OdDbIdStub* currentLayer() const override { return m_traits.layer; }
  OdDbIdStub* currentLinetype() const override { return m_traits.linetype; }
  int currentLineWeight() const override { return m_traits.lineweight; }
  double currentLinetypeScale() const override { return m_traits.linetypeScale; }
  double currentThickness() const override { return m_traits.thickness; }
  OdDbIdStub* currentMaterial() const override { return m_traits.material; }

 private:
  Traits& m_traits;
};

// ---------------------------------------------------------------------------------------------------
// The collector.

OdGiDrawObjectForExplode::OdGiDrawObjectForExplode()
    : m_geometry(new Geometry(this)), m_traitsPart(new TraitsPart(m_traits)) {}

OdGiDrawObjectForExplode::~OdGiDrawObjectForExplode() {
  delete m_traitsPart;
  delete m_geometry;
}

OdGiWorldGeometry* OdGiDrawObjectForExplode::worldGeometry() const { return m_geometry; }

OdGiSubEntityTraits* OdGiDrawObjectForExplode::entityTraits() const { return m_traitsPart; }

bool OdGiDrawObjectForExplode::drawSource(const OdDbEntity* entity) { return entity->produceWorldGeometry(this); }

// A nested entity is not drawn but copied whole, so it stays one piece. Any other drawable is
// drawn into this same collector, and its primitives join the list.
void OdGiDrawObjectForExplode::nestedDrawable(const OdGiDrawable* drawable) {
  if (!drawable || !m_pieces) return;
  OdRxObject* asked = OdDbEntity::desc() ? const_cast<OdGiDrawable*>(drawable)->queryInterface(OdDbEntity::desc()) : nullptr;
  if (!asked) {
    // Drawing can come back here through drawNestedDrawable, so the depth is counted to end a
    // cycle. An exception skips the decrement, but gatherPieces sets the count to 0 at its next
    // start.
    if (m_nestingDepth >= kNestingBound) return;
    ++m_nestingDepth;
    drawable->produceWorldGeometry(this);
    --m_nestingDepth;
    return;
  }
  // The query hands over a reference of its own, which the pointer adopts; adding another would
  // keep the entity alive for good.
  OdDbEntityPtr nested(static_cast<OdDbEntity*>(asked), kOdAdopt);
  OdDbEntityPtr copy;
  if (m_transform == OdGeMatrix3d()) {
    // Untransformed: a plain copy, which every entity can give.
    copy = OdDbEntityPtr::cast(nested->cloneObject().get());
  } else if (nested->transformedCopy(m_transform, copy) != eOk) {
    // A failed transform may have left something in copy; clearing it keeps that out of the
    // result.
    copy = OdDbEntityPtr();
  }
  // The copy bypasses addPiece on purpose of effect: it keeps its own layer, colour and other
  // properties instead of taking the source's and the current traits.
  if (!copy.isNull()) m_pieces->append(OdRxObjectPtr(copy.get()));
}

OdResult OdGiDrawObjectForExplode::gatherPieces(const OdDbEntity* entity, OdRxObjectPtrArray& pieces) {
  if (!entity) throw OdError(eNullObjectPointer);
  // Pieces gather in a local list and reach the caller's only at the end, so a draw that throws
  // halfway leaves the caller's list unchanged.
  OdRxObjectPtrArray gathered;
  m_source = entity;
  m_pieces = &gathered;
  // Traits, transforms and depth start afresh on every call, so one collector can serve several
  // entities in turn.
  m_traits = Traits();
  m_transform = OdGeMatrix3d();
  m_transforms.clear();
  m_nestingDepth = 0;
  bool failed = false;
  try {
    // The returned flag is not consulted: the outcome is judged by whether pieces arrived and no
    // exception did.
    drawSource(entity);
  } catch (...) {
    failed = true;
  }
  // Both pointers are valid only during the draw, as gathered is local. With m_pieces null,
  // addPiece ignores what comes later.
  m_source = nullptr;
  m_pieces = nullptr;
  if (failed || gathered.isEmpty()) return eCanNotExplodeEntity;
  for (const OdRxObjectPtr& piece : gathered) pieces.append(piece);
  return eOk;
}

// Takes the complete new transform, not a factor, and keeps the old one for popTransform.
void OdGiDrawObjectForExplode::pushTransform(const OdGeMatrix3d& xform) {
  m_transforms.append(m_transform);
  m_transform = xform;
}

void OdGiDrawObjectForExplode::popTransform() {
  // A pop without a matching push is ignored and leaves the current transform in force.
  if (m_transforms.isEmpty()) return;
  m_transform = m_transforms[m_transforms.length() - 1];
  m_transforms.removeAt(m_transforms.length() - 1);
}

void OdGiDrawObjectForExplode::addPiece(OdDbEntity* piece) {
  if (!m_pieces) return;
  OdDbEntityImpl* impl = OdDbEntityImpl::getImpl(piece);
  if (impl && m_source) {
    // The source's properties go in first and the traits over them; in the other order the copy
    // would wipe out what the drawing had set.
    if (OdDbEntityImpl* source = OdDbEntityImpl::getImpl(m_source)) impl->copyPropertiesFrom(source);
    const Traits& t = m_traits;
    // The entry id copied from the source belongs to the source's colour, so it is cleared along
    // with the change.
    if (t.set & Traits::kColor) impl->m_color = t.color, impl->m_colorEntryId = OdDbObjectId();
    if (t.set & Traits::kLayer) impl->m_layerId = OdDbObjectId(t.layer);
    if (t.set & Traits::kLinetype) impl->m_linetypeId = OdDbObjectId(t.linetype);
    if (t.set & Traits::kLineweight) impl->m_lineweight = static_cast<OdInt16>(t.lineweight);
    if (t.set & Traits::kLinetypeScale) impl->m_linetypeScale = t.linetypeScale;
    if (t.set & Traits::kTransparency) impl->m_transparency = t.transparency;
    if (t.set & Traits::kMaterial) impl->setMaterialId(OdDbObjectId(t.material));
    if (t.set & Traits::kThickness) impl->setThickness(t.thickness);
  }
  m_pieces->append(OdRxObjectPtr(piece));
}

void OdGiDrawObjectForExplode::addSegment(const OdGePoint3d& from, const OdGePoint3d& to) {
  OdDbLinePtr line = OdDbLine::createObject();
  // transformBy changes the point it is called on, hence the temporary copy of the caller's
  // constant point.
  line->assignStartPoint(OdGePoint3d(from).transformBy(m_transform));
  line->assignEndPoint(OdGePoint3d(to).transformBy(m_transform));
  addPiece(line.get());
}

void OdGiDrawObjectForExplode::addPoint(const OdGePoint3d& point) {
  OdDbPointPtr piece = OdDbPoint::createObject();
  piece->assignPosition(OdGePoint3d(point).transformBy(m_transform));
  addPiece(piece.get());
}

// Joins neighbouring points by separate lines: four points give three lines when open and four
// when closed. Two points give one line even when closed, as the closing line would only run back
// over it.
void OdGiDrawObjectForExplode::addRun(const OdGePoint3d* points, OdUInt32 count, bool closed) {
  if (!points || count == 0) return;
  if (count == 1) {
    addPoint(points[0]);
    return;
  }
  for (OdUInt32 i = 0; i + 1 < count; ++i) addSegment(points[i], points[i + 1]);
  if (closed && count > 2) addSegment(points[count - 1], points[0]);
}

void OdGiDrawObjectForExplode::addCircle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) {
  // Written as a negation so that a NaN radius is turned away together with zero and negative
  // ones.
  if (!(radius > 0.0) || normal.isNegligible()) return;
  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->assign2dNormal(normal.normal());
  circle->assignCenter(center);
  circle->assignRadius(radius);
  // addArc sends full turns back here when the transform is orthogonal with uniform scale, so the
  // two rely on a circle accepting such a transform; otherwise they would keep calling each other.
  if (m_transform != OdGeMatrix3d() && circle->applyTransform(m_transform) != eOk) {
    // A transform a circle cannot take: the circle is followed by lines.
    addArc(center, radius, normal, normal.perpendicular() * radius, kTwoPi, kGiArcOpen);
    return;
  }
  addPiece(circle.get());
}

void OdGiDrawObjectForExplode::addArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                      const OdGeVector3d& startVector, double sweep, OdInt32 arcKind) {
  if (!(radius > 0.0) || normal.isNegligible() || startVector.isNegligible() || !std::isfinite(sweep)) return;
  const OdGeVector3d n = normal.normal();
  // Only the direction of the start vector within the arc's plane counts. With normal (0,0,1),
  // radius 2 and start vector (3,0,4), the part in the plane is (3,0,0) and start becomes (2,0,0).
  const OdGeVector3d inPlane = startVector.withoutComponentAlong(n);
  if (inPlane.isNegligible()) return;
  const OdGeVector3d start = inPlane.normal() * radius;
  // A full turn or more, in either direction, becomes exactly kTwoPi, which makes the equality
  // test below reliable: -7 turns into 2pi, -1 stays -1.
  const double s = std::fabs(sweep) >= kTwoPi ? kTwoPi : sweep;
  const OdGePoint3d startPoint = center + start;
  OdGeVector3d endVector = start;
  endVector.rotateAbout(s, n);
  const OdGePoint3d endPoint = center + endVector;

  bool done = false;
  // Such a transform keeps a circle round, so an arc entity can represent the result. Under any
  // other the arc is followed by lines.
  if (m_transform == OdGeMatrix3d() || m_transform.isOrthogonalUniformScale()) {
    if (s == kTwoPi) {
      // A full turn becomes a circle, and the return skips the sector and chord lines whatever the
      // arc kind.
      addCircle(center, radius, n);
      return;
    }
    OdDbArcPtr arc = OdDbArc::createObject();
    arc->assign2dNormal(n);
    arc->assignCenter(center);
    arc->assignRadius(radius);
    // Angles measured in the arc's own frame, from its reference axis.
    OdGeVector3d axis = OdGeVector3d(1, 0, 0).transformBy(OdGeMatrix3d::normalFrameToWorld(n));
    // An arc entity runs counter-clockwise from start to end, so a negative sweep swaps the
    // angles: start 90 degrees, sweep -30 gives 90 and 60, stored as 60 to 90. The angles are not
    // brought back into one turn; 350 plus 20 is stored as 370 degrees, in radians.
    double a0 = angleAbout(axis, start, n);
    double a1 = a0 + s;
    if (s < 0.0) std::swap(a0, a1);
    arc->assignStartAngle(a0);
    arc->assignEndAngle(a1);
    if (m_transform == OdGeMatrix3d() || arc->applyTransform(m_transform) == eOk) {
      addPiece(arc.get());
      done = true;
    }
  }
  if (!done) {
    OdGePoint3dArray points;
    const int steps = 64;
    // Both ends are included, so 65 points give 64 lines. Each point is turned from start afresh,
    // which keeps rounding errors from adding up along the arc.
    for (int i = 0; i <= steps; ++i) {
      OdGeVector3d v = start;
      v.rotateAbout(s * i / steps, n);
      points.append(center + v);
    }
    addRun(points.getPtr(), points.length(), false);
  }
  // The closing lines follow the arc or its lines alike. Their end points are still untransformed
  // here, because addSegment applies the transform.
  if (arcKind == kGiArcSector) {
    addSegment(endPoint, center);
    addSegment(center, startPoint);
  } else if (arcKind == kGiArcChord) {
    addSegment(endPoint, startPoint);
  }
}

// ---------------------------------------------------------------------------------------------------
// The variants.

bool OdGiDrawObjectForExplodeAsR12::drawSource(const OdDbEntity* entity) { return entity->drawForExplode(this); }

// Draws nested entities too instead of copying them, so they also come apart into primitives,
// which take the source's properties through addPiece.
void OdGiDrawObjectForExplodeGeometry::nestedDrawable(const OdGiDrawable* drawable) {
  if (!drawable || m_nestingDepth >= kNestingBound) return;
  ++m_nestingDepth;
  try {
    drawable->produceWorldGeometry(this);
  } catch (...) {
    // The depth is put back before the exception travels on, so code that catches it further out
    // and goes on drawing finds the right count.
    --m_nestingDepth;
    throw;
  }
  --m_nestingDepth;
}
