// Polylines and polygons cut to an upright box in double precision: the runs inside, where they
// enter and leave, what no finite number leaves out, and polygons cut along the box's sides.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "gi/clip/OdGiBoxClip.h"

namespace gi_box_clip_test {

namespace {

const OdGiClipBox kBox{0.0, 0.0, 10.0, 10.0};

using Piece = std::vector<OdGePoint3d>;

std::vector<Piece> runsOf(const std::vector<OdGePoint3d>& points) {
  std::vector<Piece> runs;
  odgiClipPolylineToBox(kBox, static_cast<OdInt32>(points.size()), points.data(),
                        [&](OdInt32 count, const OdGePoint3d* p) { runs.emplace_back(p, p + count); });
  return runs;
}

bool same(const OdGePoint3d& a, const OdGePoint3d& b) { return a.distanceTo(b) < 1e-9; }

}  // namespace

TEST(BoxClip, PolylinesKeepTheirRunsInsideTheBox) {
  const double big = 1e12, nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<OdGePoint3d> points;
    std::vector<Piece> runs;
  };
  const Case cases[] = {
      {"inside", {{1, 1, 0}, {9, 9, 0}}, {{{1, 1, 0}, {9, 9, 0}}}},
      {"crossing far ends", {{-big, -big, 0}, {big, big, 0}}, {{{0, 0, 0}, {10, 10, 0}}}},
      // z follows the cut along the segment.
      {"leaving", {{5, 5, 2}, {15, 5, 4}}, {{{5, 5, 2}, {10, 5, 3}}}},
      {"outside", {{-5, -5, 0}, {-1, 20, 0}}, {}},
      // Out and back in: two runs.
      {"out and in",
       {{2, 5, 0}, {20, 5, 0}, {20, 6, 0}, {2, 6, 0}},
       {{{2, 5, 0}, {10, 5, 0}}, {{10, 6, 0}, {2, 6, 0}}}},
      // A point that is no number ends the run; the rest goes on.
      {"no number",
       {{1, 1, 0}, {2, 2, 0}, {nan, 3, 0}, {4, 4, 0}, {5, 5, 0}},
       {{{1, 1, 0}, {2, 2, 0}}, {{4, 4, 0}, {5, 5, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Piece> runs = runsOf(c.points);
    ASSERT_EQ(runs.size(), c.runs.size());
    for (std::size_t r = 0; r < runs.size(); ++r) {
      ASSERT_EQ(runs[r].size(), c.runs[r].size()) << "run " << r;
      for (std::size_t i = 0; i < runs[r].size(); ++i)
        EXPECT_TRUE(same(runs[r][i], c.runs[r][i]))
            << "run " << r << " point " << i << ": " << runs[r][i].x << "," << runs[r][i].y << "," << runs[r][i].z;
    }
  }
}

TEST(BoxClip, PolygonsAreCutAlongTheBox) {
  const double big = 1e9;
  struct Case {
    const char* name;
    std::vector<OdGePoint3d> points;
    double area;  // of what is left
  };
  const Case cases[] = {
      {"inside", {{1, 1, 0}, {4, 1, 0}, {4, 4, 0}, {1, 4, 0}}, 9.0},
      // A huge triangle over the whole box leaves the box itself.
      {"covering", {{-big, -big, 0}, {big, -big, 0}, {0, big, 0}}, 100.0},
      {"half", {{5, -5, 0}, {20, -5, 0}, {20, 20, 0}, {5, 20, 0}}, 50.0},
      {"outside", {{20, 20, 0}, {30, 20, 0}, {30, 30, 0}}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdGePoint3dArray out;
    odgiClipPolygonToBox(kBox, static_cast<OdInt32>(c.points.size()), c.points.data(), out);
    double area = 0.0;
    for (OdUInt32 i = 0; i < out.size(); ++i) {
      const OdGePoint3d& a = out[i];
      const OdGePoint3d& b = out[(i + 1) % out.size()];
      EXPECT_TRUE(kBox.holds(a));
      area += a.x * b.y - b.x * a.y;
    }
    EXPECT_NEAR(std::fabs(area) / 2.0, c.area, 1e-6);
    EXPECT_TRUE(c.area > 0.0 ? out.size() >= 3u : out.isEmpty());
  }
}

}  // namespace gi_box_clip_test
