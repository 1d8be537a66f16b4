#pragma once
// Scan conversion shared by the GDI stand-in (internal to platform/gdi): which pixels a set of
// polygons covers. A pixel is covered when its centre (x + 0.5, y + 0.5) lies inside by the fill
// mode, so right and bottom edges are left out as GDI leaves them out.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace gdiraster {

struct Pt {
  double x, y;
};

// Calls span(y, x0, x1) for each covered run [x0, x1) of each row y in [top, bottom), x limited to
// [left, right). Non-finite points make the polygon count as empty.
void scanPolygons(const std::vector<std::vector<Pt>>& polygons, bool winding, std::int32_t left, std::int32_t top,
                  std::int32_t right, std::int32_t bottom,
                  const std::function<void(std::int32_t, std::int32_t, std::int32_t)>& span);

// Polygons of any point type with x and y members, as scan-conversion input.
template <typename Point>
std::vector<std::vector<Pt>> toRaster(const std::vector<std::vector<Point>>& polygons) {
  std::vector<std::vector<Pt>> out;
  out.reserve(polygons.size());
  for (const auto& polygon : polygons) {
    std::vector<Pt> points;
    points.reserve(polygon.size());
    for (const auto& p : polygon) points.push_back(Pt{p.x, p.y});
    out.push_back(std::move(points));
  }
  return out;
}

// The pixels of a frame that a shape covers, as sorted runs [x0, x1) per row.
struct Coverage {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> rows;  // bottom - top of them
};
// Nothing, or every pixel, of the frame [left, right) x [top, bottom) (an empty frame for a
// reversed one; at most 65,536 rows).
Coverage emptyCoverage(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
Coverage fullCoverage(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
// What the polygons cover of the frame of `like`.
Coverage coverageOf(const std::vector<std::vector<Pt>>& polygons, bool winding, const Coverage& like);
// Pixels by a rule of (in a, in b); both over one frame.
enum class Combine { kAnd, kOr, kXor, kDiff };
Coverage combine(const Coverage& a, const Coverage& b, Combine rule);
// The covered pixels as rectangles [left, right) x [top, bottom) in bands, top to bottom, each
// as {left, top, right, bottom}; rows with the same runs share their rectangles.
std::vector<std::vector<Pt>> coverageRects(const Coverage& c);

// The pixel rows a polygon set can touch (floor of its bounds, clamped to 32-bit values).
bool polygonBounds(const std::vector<std::vector<Pt>>& polygons, std::int32_t& left, std::int32_t& top,
                   std::int32_t& right, std::int32_t& bottom);

}  // namespace gdiraster
