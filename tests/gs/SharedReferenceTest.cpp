// The placement matrix of a shared block reference: origin and axes taken as stored.

#include <gtest/gtest.h>

#include "gs/model/OdGsSharedReferenceImpl.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace gs_shared_reference_test {

namespace {

// Each case checks the matrix twice, entry by entry and then by moving a point. A point goes to
// origin + x * first axis + y * second axis + z * third axis, so the skewed case gives x = 1 + 2 +
// 1 = 4, y = 1 + 1 = 2 and z = 1 + 3 = 4.
TEST(SharedReferenceTest, PlacementMatrixFromStoredAxes) {
  struct Case {
    const char* what;
    OdGePoint3d origin;
    double axes[9];
    OdGePoint3d point, expected;
  };
  const Case cases[] = {
      {"unit axes translate", {3, -4, 5}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 2, 3}, {4, -2, 8}},
      {"quarter turn", {0, 0, 0}, {0, 1, 0, -1, 0, 0, 0, 0, 1}, {2, 1, 0}, {-1, 2, 0}},
      {"not normalised nor perpendicular", {1, 1, 1}, {2, 0, 0, 1, 1, 0, 0, 0, 3}, {1, 1, 1}, {4, 2, 4}},
      {"zero axis collapses", {0, 0, 7}, {1, 0, 0, 0, 1, 0, 0, 0, 0}, {1, 2, 99}, {1, 2, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto definition = OdRxObjectImpl<OdGsSharedRefDefinition>::createObject();
    const OdGsSharedReferenceImpl ref(definition.get(), c.origin, c.axes);
    const OdGeMatrix3d m = ref.referenceTransform();
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) {
        // The nine numbers hold the axes one after another and each axis fills a column: in the
        // quarter turn m(0, 1) is axes[3], which is -1. The comparison is exact, so any
        // normalising would fail here.
        EXPECT_EQ(m(row, col), c.axes[col * 3 + row]);
      }
    }
    EXPECT_EQ(m(0, 3), c.origin.x);
    EXPECT_EQ(m(1, 3), c.origin.y);
    EXPECT_EQ(m(2, 3), c.origin.z);
    for (int col = 0; col < 4; ++col) {
      EXPECT_EQ(m(3, col), col == 3 ? 1.0 : 0.0);
    }
    // transformBy works in place, so a copy of the const case is moved.
    const OdGePoint3d moved = OdGePoint3d(c.point).transformBy(m);
    EXPECT_NEAR(moved.x, c.expected.x, 1e-12);
    EXPECT_NEAR(moved.y, c.expected.y, 1e-12);
    EXPECT_NEAR(moved.z, c.expected.z, 1e-12);
    const OdGeMatrix3d again = ref.referenceTransform();
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 4; ++col) {
        EXPECT_EQ(again(row, col), m(row, col));
      }
    EXPECT_EQ(ref.definition(), definition.get());
  }
}

}  // namespace

}  // namespace gs_shared_reference_test
