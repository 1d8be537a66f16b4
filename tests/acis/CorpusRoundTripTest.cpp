// The solids of the shared drawings: read, written as text and binary at several versions, read
// back with the same topology, and written again byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <compare>

#include "AcisTestSupport.h"
#include "acis/topology/Topology.h"

namespace {

using acistest::countRecords;
using acistest::readModel;
using acistest::withoutDates;
using acistest::writeModel;

struct Shape {
  int bodies, faces, edges, vertices, coedges;
  auto operator<=>(const Shape&) const = default;
};

Shape shapeOf(const ACIS::File& model) {
  return {countRecords(model, "body"), countRecords(model, "face"), countRecords(model, "edge"),
          countRecords(model, "vertex"), countRecords(model, "coedge")};
}

void expectSameShape(const Shape& a, const Shape& b) {
  EXPECT_EQ(a.bodies, b.bodies);
  EXPECT_EQ(a.faces, b.faces);
  EXPECT_EQ(a.edges, b.edges);
  EXPECT_EQ(a.vertices, b.vertices);
  EXPECT_EQ(a.coedges, b.coedges);
}

class CorpusSolids : public testing::TestWithParam<const char*> {};

TEST_P(CorpusSolids, ReadWriteReadKeepsTopologyAndBytes) {
  const std::string dxf = acistest::drawingBytes(GetParam());
  ASSERT_FALSE(dxf.empty());
  const std::vector<std::string> models = acistest::modelsOfDrawing(dxf);
  ASSERT_FALSE(models.empty());
  for (const std::string& text : models) {
    ACIS::File model;
    ASSERT_TRUE(readModel(model, text)) << text.substr(0, 200);
    const Shape shape = shapeOf(model);
    EXPECT_GE(shape.bodies, 1);
    EXPECT_GE(shape.faces, 1);
    const int32_t version = model.version();
    for (int32_t word : {acistest::textVersion(version), acistest::binaryVersion(version),
                         acistest::textVersion(21800), acistest::binaryVersion(21800),
                         acistest::textVersion(700), acistest::textVersion(400)}) {
      SCOPED_TRACE(testing::Message() << "version word " << std::hex << word);
      const std::string written = writeModel(model, word);
      ASSERT_FALSE(written.empty());
      ACIS::File again;
      ASSERT_TRUE(readModel(again, written)) << acistest::firstDifference(written, "");
      expectSameShape(shape, shapeOf(again));
      const std::string rewritten = writeModel(again, word);
      // Text keeps every value; binary reads negative zero as zero, so it is stable from the
      // second writing on.
      if (word & 0x1000000) EXPECT_EQ("", acistest::firstDifference(withoutDates(written), withoutDates(rewritten)));
      ACIS::File third;
      ASSERT_TRUE(readModel(third, rewritten));
      EXPECT_EQ("", acistest::firstDifference(withoutDates(rewritten), withoutDates(writeModel(third, word))));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Drawings, CorpusSolids,
                         testing::Values("example_r13.dxf", "example_r14.dxf", "example_2000.dxf", "example_2004.dxf",
                                         "example_2007.dxf", "example_2010.dxf", "example_2013.dxf",
                                         "example_2018.dxf"));

// The example drawing saved at each version: its solids as SAT text up to 2010 and as SAB in the
// data-storage section from 2013 have the same topology in each version (that section keeps its
// own order).
TEST(CorpusSolidTwins, EveryVersionHasTheSameTopology) {
  const char* const files[] = {"example_r13.dxf",  "example_r14.dxf",  "example_2000.dxf", "example_2004.dxf",
                               "example_2007.dxf", "example_2010.dxf", "example_2013.dxf", "example_2018.dxf"};
  std::vector<Shape> first;
  for (const char* file : files) {
    SCOPED_TRACE(file);
    const std::string dxf = acistest::drawingBytes(file);
    if (dxf.empty()) GTEST_SKIP() << "the shared drawings are not here";
    std::vector<Shape> shapes;
    for (const std::string& bytes : acistest::modelsOfDrawing(dxf)) {
      ACIS::File model;
      ASSERT_TRUE(readModel(model, bytes));
      shapes.push_back(shapeOf(model));
    }
    std::sort(shapes.begin(), shapes.end());
    if (first.empty()) {
      first = shapes;
      ASSERT_FALSE(first.empty());
      continue;
    }
    ASSERT_EQ(first.size(), shapes.size());
    for (size_t i = 0; i < shapes.size(); ++i) expectSameShape(first[i], shapes[i]);
  }
}

}  // namespace
