// The solids of the shared drawings: read, written as text and binary at several versions, read
// back with the same topology, and written again byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdlib>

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
  if (dxf.empty()) GTEST_SKIP() << "the shared drawings are not here";
  const std::vector<std::string> models = acistest::modelsOfDrawing(dxf);
  ASSERT_FALSE(models.empty());
  for (const std::string& text : models) {
    ACIS::File model;
    ASSERT_TRUE(readModel(model, text)) << text.substr(0, 200);
    const Shape shape = shapeOf(model);
    EXPECT_GE(shape.bodies, 1);
    EXPECT_GE(shape.faces, 1);
    const int32_t version = model.version();
    for (int32_t word : {acistest::textVersion(version), acistest::binaryVersion(version), acistest::textVersion(21800),
                         acistest::binaryVersion(21800), acistest::textVersion(700), acistest::textVersion(400)}) {
      SCOPED_TRACE(testing::Message() << "version word " << std::hex << word);
      const std::string written = writeModel(model, word);
      ASSERT_FALSE(written.empty());
      ACIS::File again;
      ASSERT_TRUE(readModel(again, written)) << acistest::firstDifference(written, "");
      expectSameShape(shape, shapeOf(again));
      const std::string rewritten = writeModel(again, word);
      // Text keeps every value; binary reads negative zero as zero, so it is stable from the
      // second writing on.
      if (word & 0x1000000) {
        EXPECT_EQ("", acistest::firstDifference(withoutDates(written), withoutDates(rewritten)));
      }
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

// The shared drawings' models written again in their own version and form give back what was read:
// the same records and values, apart from the header's product and date, the line breaks and
// the letter case of record names (the reader lowers them). Numbers are compared as the doubles
// they stand for, the drawings carrying more digits than the 17 that are written.
namespace {

std::vector<std::string> recordTokens(const std::string& text, int32_t version) {
  size_t at = 0;
  for (int line = 0; line < (version >= 200 ? 3 : 1); ++line) at = text.find('\n', at) + 1;
  std::vector<std::string> tokens;
  std::string token;
  for (size_t i = at; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : ' ';
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      if (!token.empty()) tokens.push_back(token);
      token.clear();
    } else {
      token += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  // The drawings leave out the end marker.
  if (!tokens.empty() && tokens.back() == "end-of-acis-data") tokens.pop_back();
  return tokens;
}

bool sameToken(const std::string& a, const std::string& b) {
  if (a == b) return true;
  char* endA = nullptr;
  char* endB = nullptr;
  const double x = std::strtod(a.c_str(), &endA), y = std::strtod(b.c_str(), &endB);
  return *endA == '\0' && *endB == '\0' && endA != a.c_str() && x == y;
}

// A binary model after its header strings (the date is the last, 24 characters), letters lowered
// and negative zeros made zeros (the binary reader takes every zero as 0.0).
std::string binaryBody(const std::string& bytes) {
  const size_t at = bytes.find("\x07\x18");
  std::string body = at == std::string::npos ? bytes : bytes.substr(at + 26);
  for (char& c : body) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string negativeZero("\0\0\0\0\0\0\0\x80", 8);
  for (size_t z = body.find(negativeZero); z != std::string::npos; z = body.find(negativeZero, z + 8))
    body[z + 7] = '\0';
  return body;
}

class CorpusIdentity : public testing::TestWithParam<const char*> {};

TEST_P(CorpusIdentity, ModelsWriteBackAsTheyWereRead) {
  const std::string dxf = acistest::drawingBytes(GetParam());
  if (dxf.empty()) GTEST_SKIP() << "the shared drawings are not here";
  for (const std::string& bytes : acistest::modelsOfDrawing(dxf)) {
    ACIS::File model;
    ASSERT_TRUE(acistest::readModel(model, bytes));
    const int32_t version = model.version();
    if (bytes.compare(0, 4, "ACIS") == 0 || bytes.compare(0, 3, "ASM") == 0) {
      const std::string written = acistest::writeModel(model, acistest::binaryVersion(version));
      EXPECT_EQ("", acistest::firstDifference(binaryBody(bytes), binaryBody(written))) << "binary " << version;
      continue;
    }
    const std::vector<std::string> read = recordTokens(bytes, version);
    const std::vector<std::string> written =
        recordTokens(acistest::writeModel(model, acistest::textVersion(version)), version);
    ASSERT_EQ(read.size(), written.size()) << "text " << version;
    for (size_t i = 0; i < read.size(); ++i) {
      if (sameToken(read[i], written[i])) continue;
      std::string around;
      for (size_t k = i > 8 ? i - 8 : 0; k < std::min(read.size(), i + 4); ++k) around += read[k] + " ";
      ADD_FAILURE() << "text " << version << ", token " << i << " " << written[i] << " in: " << around;
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Drawings, CorpusIdentity,
                         testing::Values("example_r13.dxf", "example_r14.dxf", "example_2000.dxf", "example_2004.dxf",
                                         "example_2007.dxf", "example_2010.dxf", "example_2013.dxf",
                                         "example_2018.dxf"));

}  // namespace
