// Every check of the shared test drawings, one test per drawing: ctest runs each test in a process
// of its own, and within it the drawing (and its twin) is loaded once for all checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/fileio/CorpusChecks.h"
#include "tests/support/DrawingCorpus.h"

namespace fileio_corpus_drawing_test {

namespace {

using CorpusDrawingTest = corpus::DrawingTest;

// GetParam gives the one drawing this instance was made for. A check that does not apply to it
// returns at once, so the table is run whole for DWG and DXF alike.
TEST_P(CorpusDrawingTest, PassesEveryCheck) {
  const corpus::Drawing& drawing = GetParam();
  // A check runs only if it has a row here; declaring it in CorpusChecks.h is not enough. The name
  // serves only to tell the checks apart in a failure's trace.
  const struct {
    const char* name;
    void (*check)(const corpus::Drawing&);
  } checks[] = {
      {"matches its summary (DWG)", corpuscheck::dwgMatchesItsSummary},
      {"matches its summary (DXF)", corpuscheck::dxfMatchesItsSummary},
      {"twin gives the same summary", corpuscheck::dxfTwinGivesTheSameSummary},
      {"layout names in tab order", corpuscheck::layoutNamesInTabOrderMatchTheSummary},
      {"twin gives the same layouts and viewports", corpuscheck::dxfTwinGivesTheSameLayoutsAndViewports},
      {"every reference names a block that opens", corpuscheck::everyReferenceNamesABlockThatOpens},
      {"twin gives the same block base points and flags", corpuscheck::dxfTwinGivesTheSameBlockBasePointsAndFlags},
      {"data storage section reads", corpuscheck::pagedDrawingWithTheSectionReadsIt},
      {"data storage of the DWG twin", corpuscheck::dxfReadsTheSameStorageAsItsDwgTwin},
      {"dimension styles load with their names", corpuscheck::dimensionStylesLoadWithTheirNames},
      {"twin gives the same dimension styles", corpuscheck::dxfTwinGivesTheSameDimensionStyles},
      {"kinds not built are kept as proxies under their own names", corpuscheck::unbuiltKindsAreKeptAsProxies},
      {"twin gives the same attributes", corpuscheck::dxfTwinGivesTheSameAttributes},
      {"twin gives the same active view", corpuscheck::dxfTwinGivesTheSameActiveView},
      {"current annotation scale follows the drawing", corpuscheck::currentAnnotationScaleFollowsTheDrawing},
      {"twin gives the same annotation scale", corpuscheck::dxfTwinGivesTheSameAnnotationScale},
      {"no proxy record of a class the engine makes is left", corpuscheck::noProxyRecordOfAKnownClassIsLeft},
      {"a DWG of another writer holds its source", corpuscheck::dwgOfAnotherWriterHoldsItsSource},
  };
  // An ASSERT that fails inside a check returns from that check alone, so the later rows still run
  // and one run shows every check the drawing fails.
  for (const auto& c : checks) {
    SCOPED_TRACE(c.name);
    c.check(drawing);
  }
}

// The parameters are gathered while the tests are registered, before a fixture is set up. The
// names from testName must be unique and hold only letters, digits and underscores, as the
// framework requires.
INSTANTIATE_TEST_SUITE_P(Drawings, CorpusDrawingTest, ::testing::ValuesIn(corpus::parameters()), corpus::testName);

// The checks above pass vacuously for a kind of drawing the index does not hold: it holds each kind.
TEST(CorpusIndex, HoldsEveryKindOfDrawingTheChecksRead) {
  const std::vector<corpus::Drawing>& drawings = corpus::sharedDrawings();
  // Without test data every expectation below would fail, since any_of over an empty range is
  // false.
  if (drawings.empty()) GTEST_SKIP() << "no test drawings at " << corpus::root();
  auto holds = [&](auto&& wanted) { return std::any_of(drawings.begin(), drawings.end(), wanted); };
  // One drawing per signature is enough, but it counts only if it has an expected summary.
  for (const char* signature : {"AC1012", "AC1014", "AC1015", "AC1018", "AC1021", "AC1024", "AC1027"})
    EXPECT_TRUE(holds([&](const corpus::Drawing& d) { return d.signature == signature && !d.expected.empty(); }))
        << signature;
  EXPECT_TRUE(holds([](const corpus::Drawing& d) { return d.signature.empty() && d.isDxf() && !d.expected.empty(); }));
  // The signatures compare as text: "AC1015" passes, while "AC1009" and the empty signature sort
  // before "AC1012" and do not.
  EXPECT_TRUE(holds([](const corpus::Drawing& d) { return !d.twin.empty() && d.signature >= "AC1012"; }));
  EXPECT_TRUE(holds([](const corpus::Drawing& d) { return d.set == corpus::Set::kOtherWriters && !d.source.empty(); }));
}

}  // namespace

}  // namespace fileio_corpus_drawing_test
