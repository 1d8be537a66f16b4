#include <initializer_list>
#include <vector>

#include "geometry/polygon/ShellNode.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_loop_nesting_test {

namespace {
OdGeFlatPointArray loopOf(std::initializer_list<OdGeFlatPoint> list);
OdGeFlatPointArray square(double x0, double y0, double x1, double y1) {
  return loopOf({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

OdGeFlatPointArray loopOf(std::initializer_list<OdGeFlatPoint> list) {
  OdGeFlatPointArray out;
  for (const OdGeFlatPoint& p : list) out.append(p);
  return out;
}

// The face list as signed counts only: + an outer face, - a hole of the face before it.
std::vector<int> shapeOf(const OdGeIntArray& faces) {
  std::vector<int> out;
  for (unsigned i = 0; i < faces.length(); i += static_cast<unsigned>(std::abs(faces[i])) + 1) out.push_back(faces[i]);
  return out;
}

TEST(GeLoopNestingTest, FacesAndHolesByStyle) {
  OdArray<OdGeFlatPointArray> nested;
  nested.append(square(0, 0, 10, 10));
  nested.append(square(2, 2, 8, 8));
  nested.append(square(4, 4, 6, 6));
  nested.append(square(20, 0, 21, 1));  // disjoint
  struct Row {
    const char* name;
    int style;
    std::vector<int> shape;
  } rows[] = {
      {"alternating levels", 0, {4, -4, 4, 4}},
      {"islands inside holes dropped", 1, {4, -4, 4}},
      {"outermost loops only", 2, {4, 4}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    OdGeFlatPointArray vertices;
    OdGeIntArray faces;
    EXPECT_EQ(buildNestedFaces(nested, r.style, vertices, faces, geDefaultTolerance), 0);
    EXPECT_EQ(vertices.length(), 16u);  // every point, no merging between loops
    EXPECT_EQ(shapeOf(faces), r.shape);
  }
  // The outer face is the big square, its hole the middle one, in their own vertex order.
  OdGeFlatPointArray vertices;
  OdGeIntArray faces;
  buildNestedFaces(nested, 0, vertices, faces, geDefaultTolerance);
  EXPECT_EQ(faces[1], 0);
  EXPECT_EQ(faces[6], 4);
}

TEST(GeLoopNestingTest, OrderOfLoopsAndTouchingLoops) {
  // A loop given before the loop that contains it ends up under the container.
  OdArray<OdGeFlatPointArray> loops;
  loops.append(square(2, 2, 3, 3));
  loops.append(square(5, 5, 6, 6));
  loops.append(square(0, 0, 10, 10));
  OdGeFlatPointArray vertices;
  OdGeIntArray faces;
  buildNestedFaces(loops, 0, vertices, faces, geDefaultTolerance);
  EXPECT_EQ(shapeOf(faces), (std::vector<int>{4, -4, -4}));
  EXPECT_EQ(faces[1], 8);  // the container's first vertex

  // A loop whose vertices all lie on another's boundary is neither inside nor outside of it.
  OdArray<OdGeFlatPointArray> touching;
  touching.append(square(0, 0, 4, 4));
  touching.append(loopOf({{2, 0}, {4, 2}, {2, 4}, {0, 2}}));
  buildNestedFaces(touching, 0, vertices, faces, geDefaultTolerance);
  EXPECT_EQ(shapeOf(faces), (std::vector<int>{4, 4}));

  const OdGeFlatPointArray sq = square(0, 0, 4, 4);
  OdGeIntArray idx;
  for (int i = 0; i < 4; ++i) idx.append(i);
  EXPECT_EQ(pointInIndexedPolygon(OdGeFlatPoint(1, 1), idx, sq, geDefaultTolerance), 1);
  EXPECT_EQ(pointInIndexedPolygon(OdGeFlatPoint(4, 1), idx, sq, geDefaultTolerance), 2);
  EXPECT_EQ(pointInIndexedPolygon(OdGeFlatPoint(4, 4), idx, sq, geDefaultTolerance), 2);
  EXPECT_EQ(pointInIndexedPolygon(OdGeFlatPoint(5, 1), idx, sq, geDefaultTolerance), 0);
  EXPECT_EQ(pointInIndexedPolygon(OdGeFlatPoint(1, 1), OdGeIntArray(), sq, geDefaultTolerance), 0);
  idx.append(7);
  EXPECT_EQ(geErrorCodeOf([&] { pointInIndexedPolygon(OdGeFlatPoint(1, 1), idx, sq, geDefaultTolerance); }),
            eInvalidIndex);
}

// Crossing loops: the new loop lies inside the first root and contains the second, which crosses
// the first. The second stays a root rather than being lost.
TEST(GeLoopNestingTest, CrossingLoopsKeepEveryLoop) {
  OdArray<OdGeFlatPointArray> loops;
  loops.append(square(0, 0, 10, 10));
  loops.append(loopOf({{12, 4}, {8, 4}, {8, 6}, {12, 6}}));
  loops.append(loopOf({{7, 3}, {13, 3}, {13, 7}, {7, 7}}));
  OdGeFlatPointArray vertices;
  OdGeIntArray faces;
  buildNestedFaces(loops, 0, vertices, faces, geDefaultTolerance);
  EXPECT_EQ(shapeOf(faces), (std::vector<int>{4, -4, 4}));
}

// Loops nested as deep as there are loops: neither the nesting nor the release recurses.
TEST(GeLoopNestingTest, DeepNesting) {
  OdArray<OdGeFlatPointArray> loops;
  const int depth = 100000;
  for (int i = 1; i <= depth; ++i) loops.append(square(-i, -i, i, i));  // innermost first
  OdGeFlatPointArray vertices;
  OdGeIntArray faces;
  buildNestedFaces(loops, 0, vertices, faces, geDefaultTolerance);
  const std::vector<int> shape = shapeOf(faces);
  ASSERT_EQ(shape.size(), static_cast<size_t>(depth));
  EXPECT_EQ(shape[0], 4);
  EXPECT_EQ(shape[1], -4);
  EXPECT_EQ(shape[2], 4);
  EXPECT_EQ(faces[1], 4 * (depth - 1));  // the outermost loop opens the list
}
}  // namespace

}  // namespace geometry_ge_loop_nesting_test
