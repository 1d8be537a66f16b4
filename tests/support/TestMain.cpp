// The main of every test program: the tests draw as the converter does, with the polygon clipper's
// engine over Clipper installed (tests that want it absent take it away for their length).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "compat/clipper/OdGpcClipper.h"

namespace {

// The status of a run in which every test that ran was skipped: ctest counts such an entry as
// skipped (SKIP_RETURN_CODE), not as passed, so that a run without the shared drawings says so.
constexpr int kEverythingSkipped = 77;

// Why the tests were skipped: the first line of the first one's message, and how many of the others
// gave a message of their own (most often the same reason for another drawing).
std::string skipReason(const testing::UnitTest& run) {
  std::string first;
  bool seen = false;
  int others = 0;
  for (int s = 0; s < run.total_test_suite_count(); ++s) {
    const testing::TestSuite* suite = run.GetTestSuite(s);
    for (int t = 0; t < suite->total_test_count(); ++t) {
      const testing::TestResult* result = suite->GetTestInfo(t)->result();
      for (int p = 0; p < result->total_part_count(); ++p) {
        if (!result->GetTestPartResult(p).skipped()) continue;
        std::string message = result->GetTestPartResult(p).message();
        message = message.substr(0, message.find('\n'));
        if (!seen)
          first = message;
        else if (message != first)
          ++others;
        seen = true;
        break;
      }
    }
  }
  if (others > 0) first += " (and " + std::to_string(others) + " more tests skipped with messages of their own)";
  return first;
}

}  // namespace

int main(int argc, char** argv) {
  odGpcInstallClipper();
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  const testing::UnitTest& run = *testing::UnitTest::GetInstance();
  if (status == 0 && run.test_to_run_count() > 0 && run.skipped_test_count() == run.test_to_run_count()) {
    std::printf("Every test of this run was skipped: %s\n", skipReason(run).c_str());
    return kEverythingSkipped;
  }
  return status;
}
