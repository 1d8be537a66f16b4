/*
 * Cuts geometry against the four sides of a box in x and y; z is interpolated but not limited.
 * Polylines are cut segment by segment and the results joined into runs, handed to the callback
 * from a local buffer that is valid only during the call. Polygons are cut as a whole, each side
 * working on what the side before left.
 */
#include "gi/clip/OdGiBoxClip.h"

#include <cmath>
#include <vector>

namespace {

bool finite(const OdGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

OdGePoint3d along(const OdGePoint3d& a, const OdGePoint3d& b, double t) {
  return OdGePoint3d(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

// Liang-Barsky: the parameter range [t0, t1] of the segment a-b inside the box; false when none.
bool clipSegment(const OdGiClipBox& box, const OdGePoint3d& a, const OdGePoint3d& b, double& t0, double& t1) {
  t0 = 0.0;
  t1 = 1.0;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - box.minX, box.maxX - a.x, a.y - box.minY, box.maxY - a.y};
  for (int i = 0; i < 4; ++i) {
    // A segment parallel to this side never crosses it: it lies wholly outside, or the side sets
    // no limit.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    // Negative p enters across this side and raises t0; positive p leaves and lowers t1. In a box
    // from x 0 to 10, a segment from x -5 to 15 gives -5 / -20 = 0.25 and 15 / 20 = 0.75.
    const double r = q[i] / p[i];
    if (p[i] < 0.0) {
      if (r > t1) return false;
      if (r > t0) t0 = r;
    } else {
      if (r < t0) return false;
      if (r < t1) t1 = r;
    }
  }
  return t0 <= t1;
}

}  // namespace

bool OdGiClipBox::holdsAll(OdInt32 count, const OdGePoint3d* points) const {
  for (OdInt32 i = 0; i < count; ++i)
    if (!holds(points[i])) return false;
  return true;
}

void odgiClipPolylineToBox(const OdGiClipBox& box, OdInt32 count, const OdGePoint3d* points,
                           const std::function<void(OdInt32, const OdGePoint3d*)>& piece) {
  if (count <= 0 || !points) return;
  if (count == 1) {
    // The box test ignores z, so finite is needed to reject an infinite or NaN z.
    if (box.holds(points[0]) && finite(points[0])) piece(1, points);
    return;
  }
  std::vector<OdGePoint3d> run;
  auto flush = [&] {
    if (run.size() >= 2) piece(static_cast<OdInt32>(run.size()), run.data());
    run.clear();
  };
  for (OdInt32 i = 0; i + 1 < count; ++i) {
    const OdGePoint3d& a = points[i];
    const OdGePoint3d& b = points[i + 1];
    double t0 = 0.0, t1 = 1.0;
    if (!finite(a) || !finite(b) || !clipSegment(box, a, b, t0, t1)) {
      flush();
      continue;
    }
    // A segment that enters the box starts a run of its own.
    if (t0 > 0.0) flush();
    if (run.empty()) run.push_back(t0 > 0.0 ? along(a, b, t0) : a);
    run.push_back(t1 < 1.0 ? along(a, b, t1) : b);
    if (t1 < 1.0) flush();
  }
  flush();
}

void odgiClipPolygonToBox(const OdGiClipBox& box, OdInt32 count, const OdGePoint3d* points, OdGePoint3dArray& out) {
  out.clear();
  if (count < 3 || !points) return;
  std::vector<OdGePoint3d> current, next;
  current.reserve(std::size_t(count));
  for (OdInt32 i = 0; i < count; ++i) {
    if (!finite(points[i])) return;
    current.push_back(points[i]);
  }
  // Sutherland-Hodgman, one side of the box after the other: inside(p) and the crossing parameter
  // of an edge with the side.
  for (int side = 0; side < 4 && !current.empty(); ++side) {
    auto value = [&](const OdGePoint3d& p) {
      switch (side) {
        case 0: return p.x - box.minX;
        case 1: return box.maxX - p.x;
        case 2: return p.y - box.minY;
        default: return box.maxY - p.y;
      }
    };
    next.clear();
    for (std::size_t i = 0; i < current.size(); ++i) {
      const OdGePoint3d& a = current[i];
      const OdGePoint3d& b = current[(i + 1) % current.size()];
      const double va = value(a), vb = value(b);
      if (va >= 0.0) next.push_back(a);
      // The signs differ here, so va - vb is not zero. With va 3 and vb -1 the crossing lies at 3
      // / 4 = 0.75 of the way from a to b.
      if ((va >= 0.0) != (vb >= 0.0)) next.push_back(along(a, b, va / (va - vb)));
    }
    current.swap(next);
  }
  if (current.size() < 3) return;
  out.reserve(static_cast<OdUInt32>(current.size()));
  for (const OdGePoint3d& p : current) out.append(p);
}
