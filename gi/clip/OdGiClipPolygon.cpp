// Polygons against the prism: the XY part is a Boolean intersection in the polygon's own plane, the
// Z caps cut with horizontal planes; polygons standing vertical are cut by the walls through line
// intervals.

#include <algorithm>
#include <cmath>
#include <vector>

#include "compat/OdGpc.h"
#include "geometry/curves/OdGeLineSeg2d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/surfaces/OdGePointSetPlane.h"
#include "geometry/polygon/OdGePolygonUtils.h"
#include "geometry/polygon/ShellNode.h"
#include "gi/clip/OdGiOrthoPrismIntersectorImpl.h"
#include "gi/conveyor/OdGiConveyorContext.h"

namespace {

// Passed to computePointsNormal alone; the choice between tilted and vertical planes further down
// has its own 1e-8 bound on normal.z.
constexpr OdGeTolerance kPlaneTolerance{1e-8, 1e-8};

// Frees a clipping result when it goes out of scope.
struct GpcResult {
  // Starts as an empty polygon, so the destructor has a defined value to free even if
  // gpc_polygon_clip has not filled it.
  gpc_polygon polygon{0, nullptr, nullptr};
  ~GpcResult() { gpc_free_polygon(&polygon); }
};

// The winding of a loop seen from its lowest-leftmost vertex: true for clockwise.
bool windingFlag(const std::vector<OdGeFlatPoint>& loop, bool skipEqual) {
  const int n = static_cast<int>(loop.size());
  int reference = 0;
  for (int i = 1; i < n; ++i)
    if (loop[i].x < loop[reference].x && loop[i].y < loop[reference].y) reference = i;
  const OdGeFlatPoint& v = loop[reference];
  int next = (reference + 1) % n;
  int previous = (reference + n - 1) % n;
  // A neighbour equal to the reference vertex would give a zero edge and a cross product of 0,
  // which reads as not clockwise. The bound k < n ends the walk when all points coincide.
  if (skipEqual) {
    for (int k = 0; k < n && loop[next].isEqualTo(v, geDefaultTolerance); ++k) next = (next + 1) % n;
    for (int k = 0; k < n && loop[previous].isEqualTo(v, geDefaultTolerance); ++k) previous = (previous + n - 1) % n;
  }
  const OdGeFlatPoint& a = loop[next];
  const OdGeFlatPoint& b = loop[previous];
  // From v = (0, 0) with next (1, 0) and previous (0, 1) the product is 1 * 1 - 0 * 0 = 1, so the
  // answer is false: counter-clockwise.
  return (a.x - v.x) * (b.y - v.y) - (a.y - v.y) * (b.x - v.x) < 0.0;
}

// Cuts every polygon by the caps that are set; answers whether anything was cut.
bool applyCaps(const OdGiClip::Environment& env, OdArray<OdGePoint3dArray>& work) {
  bool cut = false;
  if (env.hasUpper()) {
    OdArray<OdGePoint3dArray> kept;
    // The normal points to the side that stays: down for the upper cap, up for the lower one. The
    // call stands left of ||, so it runs even when cut is already true.
    cut = splitPolygonByPlane(work, kept, OdGePoint3d(0, 0, env.upperLimit), OdGeVector3d(0, 0, -1)) || cut;
    work = kept;
  }
  if (env.hasLower()) {
    OdArray<OdGePoint3dArray> kept;
    cut = splitPolygonByPlane(work, kept, OdGePoint3d(0, 0, env.lowerLimit), OdGeVector3d(0, 0, 1)) || cut;
    work = kept;
  }
  return cut;
}

}  // namespace

// Pieces are appended to result, which is not cleared first. When both shell arguments are given
// and the cut leaves holes, the outcome goes there instead and result gets nothing. m_polygonCut
// is only raised here, so resetting it is up to the caller.
void OdGiOrthoPrismIntersectorImpl::clipPolygon(OdInt32 count, const OdGePoint3d* points,
                                                OdArray<OdGePoint3dArray>& result, OdGePoint3dArray* shellVertices,
                                                OdGeIntArray* shellFaces) {
  if (count < 3 || !points) return;
  OdGeVector3d normal;
  // Points that yield no normal, such as collinear ones, give no pieces at all.
  if (computePointsNormal(points, count, &normal, kPlaneTolerance) != 0) return;
  const OdGePlane plane(points[0], normal);
  const OdGeMatrix3d planeToWorld = OdGeMatrix3d::planeFrameToWorld(plane);
  const OdGeMatrix3d worldToPlane = OdGeMatrix3d::worldToPlaneFrame(plane);
  const auto toWorld = [&](double x, double y) {
    return OdGeMatrix3d::transformPoint(planeToWorld, OdGePoint3d(x, y, 0.0));
  };
  OdArray<OdGePoint3dArray> work;
  const auto inputPolygon = [&] {
    OdGePoint3dArray polygon;
    polygon.reserve(static_cast<OdUInt32>(count));
    for (OdInt32 i = 0; i < count; ++i) polygon.append(points[i]);
    return polygon;
  };

  // The outline is carried along Z into the polygon's plane. As normal.z nears 0 that image
  // stretches without bound, so planes containing Z take the line-based branch below.
  if (std::fabs(normal.z) > 1e-8) {
    std::vector<OdGeFlatPoint> flat;
    flat.reserve(static_cast<std::size_t>(count));
    for (OdInt32 i = 0; i < count; ++i) {
      const OdGePoint3d p = OdGeMatrix3d::transformPoint(worldToPlane, points[i]);
      flat.emplace_back(p.x, p.y);
    }
    // Taken from the input before the cut, so that each resulting contour can be turned back to
    // the same direction.
    const bool winding = windingFlag(flat, true);
    OdGeFlatPointArray outline;
    if (!m_prismOutline.isEmpty())
      mapBoundaryThroughPlane(m_prismOutline.getPtr(), static_cast<int>(m_prismOutline.size()), outline, plane,
                              worldToPlane);
    if (outline.isEmpty()) {
      work.append(inputPolygon());
    } else {
      std::vector<gpc_vertex> subjectVertices, clipVertices;
      for (const OdGeFlatPoint& p : flat) subjectVertices.push_back({p.x, p.y});
      for (const OdGeFlatPoint& p : outline) clipVertices.push_back({p.x, p.y});
      int outer = 0;
      gpc_vertex_list subjectContour{static_cast<int>(subjectVertices.size()), subjectVertices.data()};
      gpc_vertex_list clipContour{static_cast<int>(clipVertices.size()), clipVertices.data()};
      gpc_polygon subject{1, &outer, &subjectContour};
      gpc_polygon clip{1, &outer, &clipContour};
      GpcResult cut;
      gpc_polygon_clip(GPC_INT, &subject, &clip, &cut.polygon);
      // Set without comparing the result with the input, so a polygon lying wholly inside the
      // outline counts as cut too.
      m_polygonCut = true;
      const gpc_polygon& r = cut.polygon;

      // One surviving contour starts at the first input vertex it kept, when the context asks.
      OdGiConveyorContext* c = context();
      if (r.num_contours == 1 && c && (c->drawOptionBits() & 0x400)) {
        gpc_vertex_list& contour = r.contour[0];
        int start = -1;
        for (int i = 0; i < count && start < 0; ++i)
          for (int k = 0; k < contour.num_vertices && start < 0; ++k)
            if (OdGeFlatPoint(contour.vertex[k].x, contour.vertex[k].y).isEqualTo(flat[i], geDefaultTolerance))
              start = k;
        // Start 0 needs no rotation and -1 means no input vertex survived. The rotation works
        // inside the array GPC allocated, which cut still frees.
        if (start > 0) std::rotate(contour.vertex, contour.vertex + start, contour.vertex + contour.num_vertices);
      }

      bool anyOuter = false;
      for (int i = 0; i < r.num_contours; ++i) anyOuter = anyOuter || r.hole[i] == 0;
      if (shellVertices && shellFaces && anyOuter) {
        OdArray<OdGeFlatPointArray> loops;
        double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
        for (int i = 0; i < r.num_contours; ++i) {
          OdGeFlatPointArray loop;
          for (int k = 0; k < r.contour[i].num_vertices; ++k) {
            const gpc_vertex& v = r.contour[i].vertex[k];
            loop.append(OdGeFlatPoint(v.x, v.y));
            minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
          }
          loops.append(loop);
        }
        // The tolerances grow with the size of the result: extents of 100 by 50 give scale 150,
        // hence about 1e-9 and 3e-9. Results smaller than one unit keep the base values.
        const double scale = std::max(1.0, (maxX - minX) + (maxY - minY));
        OdGeFlatPointArray vertices2d;
        OdGeIntArray faces;
        buildNestedFaces(loops, 0, vertices2d, faces, OdGeTolerance{6.666666666666666e-12 * scale, 2e-11 * scale});
        // Only a result with holes needs the shell form; single loops stay polygons.
        bool holes = false;
        // The list holds a count followed by that many indices, negative for a hole. In
        // 4,0,1,2,3,-3,4,5,6 the walk visits positions 0 and 5 and finds the hole at 5.
        for (int i = 0; i < static_cast<int>(faces.size()); i += 1 + std::abs(faces[i])) holes = holes || faces[i] < 0;
        if (holes && !vertices2d.isEmpty()) {
          shellVertices->clear();
          for (const OdGeFlatPoint& p : vertices2d) shellVertices->append(toWorld(p.x, p.y));
          *shellFaces = faces;
          return;
        }
      }
      for (int i = 0; i < r.num_contours; ++i) {
        const gpc_vertex_list& contour = r.contour[i];
        if (contour.num_vertices < 3) continue;
        std::vector<OdGeFlatPoint> loop;
        for (int k = 0; k < contour.num_vertices; ++k) loop.emplace_back(contour.vertex[k].x, contour.vertex[k].y);
        // GPC chooses its own vertex order; without this a piece could face the other way from the
        // input polygon.
        if (windingFlag(loop, false) != winding) std::reverse(loop.begin(), loop.end());
        OdGePoint3dArray polygon;
        for (const OdGeFlatPoint& p : loop) polygon.append(toWorld(p.x, p.y));
        work.append(polygon);
      }
    }
  } else if (m_prismOutline.isEmpty()) {
    work.append(inputPolygon());
  } else {
    // The plane contains the Z direction: the walls cut it along the line where it meets XY.
    const OdGeFlatVector along(-normal.y, normal.x);
    const OdGeFlatVector across(normal.x, normal.y);
    const double offset = normal.dot(points[0].asVector());
    // The foot of the perpendicular from the origin onto the line across . p = offset. With across
    // (0.6, 0.8) and offset 5 it is (3, 4).
    const OdGeFlatPoint onLine(across.x * offset / across.lengthSquared(), across.y * offset / across.lengthSquared());
    const OdGeFlatPoint first = m_prismOutline[0];
    // Three times the largest distance from the first outline point, so the segment a-b runs past
    // the outline on both sides before it is clipped.
    double reach = 0.0;
    for (const OdGeFlatPoint& p : m_prismOutline) reach = std::max(reach, first.distanceTo(p));
    reach *= 3.0;
    OdGeFlatPoint a, b;
    // The axis is chosen so that the division below is not by a component near zero.
    if (std::fabs(along.y) <= 1e-8 * along.length()) {
      // Parallel to the X axis: meet the vertical lines x = x0 -/+ R.
      const auto at = [&](double x) { return OdGeFlatPoint(x, onLine.y + (x - onLine.x) * along.y / along.x); };
      a = at(first.x - reach);
      b = at(first.x + reach);
    } else {
      const auto at = [&](double y) { return OdGeFlatPoint(onLine.x + (y - onLine.y) * along.x / along.y, y); };
      a = at(first.y - reach);
      b = at(first.y + reach);
    }
    OdArray<OdGeLineSeg2d> parts;
    clipSegmentByPolygon(OdGeLineSeg2d(a, b), m_prismOutline, parts);
    const OdGePoint3dArray polygon = inputPolygon();
    for (const OdGeLineSeg2d& part : parts) {
      const OdGePoint3d from(part.startPoint().x, part.startPoint().y, 0.0);
      const OdGePoint3d to(part.endPoint().x, part.endPoint().y, 0.0);
      OdArray<OdGePoint3dArray> first;
      OdArray<OdGePoint3dArray> second;
      // Two vertical planes through the ends of the part, each facing the other end, keep the
      // strip between them. Every part starts from the whole polygon, since a concave outline can
      // yield several separate strips.
      bool cut = splitPolygonByPlane(polygon, first, from, to - from);
      cut = splitPolygonByPlane(first, second, to, from - to) || cut;
      for (const OdGePoint3dArray& piece : second) work.append(piece);
      m_polygonCut = m_polygonCut || cut;
    }
  }
  // The caps come last and work on what the XY step left, so both branches share them.
  if (applyCaps(m_environment, work)) m_polygonCut = true;
  for (const OdGePoint3dArray& piece : work) result.append(piece);
}
