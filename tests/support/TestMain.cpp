// The main of every test program: the tests draw as the converter does, with the polygon clipper's
// engine over Clipper installed (tests that want it absent take it away for their length).
#include <gtest/gtest.h>

#include "compat/clipper/OdGpcClipper.h"

int main(int argc, char** argv) {
  odGpcInstallClipper();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
