/*
 * Checks the knot sequence's editing, queries and error codes by comparing whole value lists
 * exactly. Sequences are built from literal vectors and read back through knotAt, so every list
 * comparison also relies on length and knotAt. The last test makes a copy and edits only that, to
 * show that the source keeps its values.
 */
#include <vector>

#include "geometry/nurbs/OdGeKnotSequence.h"
#include "runtime/errors/OdResult.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_knot_sequence_test {

namespace {
std::vector<double> valuesOf(const OdGeKnotSequence& k) {
  std::vector<double> v;
  for (int i = 0; i < k.length(); ++i) v.push_back(k.knotAt(i));
  return v;
}

// The vector is gone once this returns, so the sequence has to hold its own values.
OdGeKnotSequence knots(std::vector<double> v) { return OdGeKnotSequence(static_cast<int>(v.size()), v.data()); }

TEST(GeKnotSequenceTest, SortedInsertion) {
  const struct {
    std::vector<double> start;
    double value;
    std::vector<double> result;
  } cases[] = {
      {{0, 0.5, 1}, 0.25, {0, 0.25, 0.5, 1}},
      {{0, 0.5, 1}, -1, {0, -1, 0.5, 1}},  // the search never looks at the first knot
      {{0, 0.5, 1}, 2, {0, 0.5, 1, 2}},
      {{3}, 1, {3, 1}},
      {{}, 1, {1}},
  };
  for (const auto& c : cases) {
    OdGeKnotSequence k = knots(c.start);
    k.insertSorted(c.value);
    EXPECT_EQ(valuesOf(k), c.result) << c.value;
  }
}

TEST(GeKnotSequenceTest, RangeReverseAndDistinctKnots) {
  OdGeKnotSequence k = knots({2, 3, 6});
  // The mapping is linear: 3 lies a quarter of the way from 2 to 6, so it becomes 0.25.
  k.setRange(0, 1);
  EXPECT_EQ(valuesOf(k), (std::vector<double>{0, 0.25, 1}));
  OdGeKnotSequence r = knots({0, 1, 3});
  r.reverse();
  // Reversing negates the values as well as their order, which keeps them ascending; -0 compares
  // equal to 0.
  EXPECT_EQ(valuesOf(r), (std::vector<double>{-3, -1, -0}));
  OdGeKnotSequence flat = knots({2, 2});
  // A range of zero length gives no scale to map with, so the knots stay as they are.
  flat.setRange(0, 1);
  EXPECT_EQ(valuesOf(flat), (std::vector<double>{2, 2}));

  const OdGeKnotSequence d = knots({0, 0, 0, 0.5, 1, 1, 1});
  OdGeDoubleArray values;
  OdGeIntArray mult;
  d.getDistinctKnots(values, &mult);
  ASSERT_EQ(values.length(), 3u);
  EXPECT_EQ(values[1], 0.5);
  ASSERT_EQ(mult.length(), 3u);
  EXPECT_EQ(mult[0], 3);
  EXPECT_EQ(mult[1], 1);
  EXPECT_EQ(mult[2], 3);
  EXPECT_TRUE(d.containsKnot(0.5 + 1e-10));
  EXPECT_FALSE(d.containsKnot(0.5 + 1e-8));
}

TEST(GeKnotSequenceTest, IndexErrorsAndSharing) {
  OdGeKnotSequence k = knots({1, 2});
  EXPECT_EQ(geErrorCodeOf([&] { k.knotAt(2); }), eInvalidIndex);
  EXPECT_EQ(geErrorCodeOf([&] { k.knotAtForWrite(-1); }), eInvalidIndex);
  EXPECT_EQ(geErrorCodeOf([] { OdGeKnotSequence().lastKnot(); }), eInvalidIndex);
  EXPECT_EQ(geErrorCodeOf([] { OdGeKnotSequence(-2, nullptr); }), eInvalidInput);
  // Unlike knotAt, removal ignores an index out of range.
  k.removeKnotAt(7);
  EXPECT_EQ(k.length(), 2);
  OdGeKnotSequence copy(k);
  copy.knotAtForWrite(0) = 9;
  EXPECT_EQ(k.knotAt(0), 1);
  // The return value is the new length, not the index of the added knot.
  EXPECT_EQ(copy.append(4), 3);
  // The position points into the copy's own storage; the returned pointer is the one to use for
  // the new knot afterwards.
  double* p = copy.insertAt(copy.valuesForWrite().begin() + 1, 5);
  EXPECT_EQ(*p, 5);
  EXPECT_EQ(valuesOf(copy), (std::vector<double>{9, 5, 2, 4}));
}
}  // namespace

}  // namespace geometry_ge_knot_sequence_test
