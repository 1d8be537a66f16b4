/*
 * Checks the helpers that place text frames: moving a 1 to 9 attachment value between columns and
 * rows, the two paragraph codes, the angle of a direction seen along a normal, and the y direction
 * of text and tolerance frames. The helpers return through reference arguments or by value, so the
 * tests pass inputs in and compare what comes back. The tests share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "database/nongraphical/OdDbTextFrame.h"
#include "runtime/errors/OdError.h"

namespace database_text_frame_test {

namespace {

// Attachments count 1 to 9 row by row from the top left, so row r and column c, both from 0, give
// 3 * r + c + 1. The meaning of mode depends on the test using the case.
struct AttachmentCase {
  OdUInt8 attachment;
  int mode;
  OdUInt8 expected;
};

TEST(TextFrameTest, ColumnChangeKeepsTheRow) {
  // Modes 0, 1 and 2 pick the left, centre and right column. Attachment 8 lies in the bottom row 7
  // to 9, so mode 2 gives 9 and mode 0 gives 7.
  const AttachmentCase cases[] = {
      {8, 2, 9},
      {8, 0, 7},
      {1, 1, 2},
      {5, 2, 6},
      {6, 0, 4},
      {9, 1, 8},
      {3, 0, 1},
      // Values outside 4..9 fall in the top row.
      {0, 2, 3},
      {12, 1, 2},
  };
  for (const AttachmentCase& c : cases) {
    // The helper changes its argument in place, so it works on a copy of the const case.
    OdUInt8 a = c.attachment;
    setAttachmentColumn(a, c.mode);
    EXPECT_EQ(c.expected, a) << "attachment " << int(c.attachment) << " mode " << c.mode;
  }
}

TEST(TextFrameTest, RowChangeKeepsTheColumn) {
  // Row modes count from the bottom: 1 gives 7 to 9, 2 gives 4 to 6 and 3 gives 1 to 3. Attachment
  // 2 is in the centre column, so mode 1 turns it into 8.
  const AttachmentCase cases[] = {
      {9, 3, 3},
      {1, 2, 4},
      {7, 2, 4},
      {2, 2, 5},
      {8, 2, 5},
      {3, 2, 6},
      {2, 1, 8},
      {6, 1, 9},
      {4, 1, 7},
      {5, 3, 2},
      {7, 3, 1},
      // Out of range: middle row left, other rows left.
      {0, 2, 4},
      {10, 2, 4},
      {0, 1, 7},
      {10, 3, 1},
  };
  for (const AttachmentCase& c : cases) {
    OdUInt8 a = c.attachment;
    setAttachmentRow(a, c.mode);
    EXPECT_EQ(c.expected, a) << "attachment " << int(c.attachment) << " mode " << c.mode;
  }
}

TEST(TextFrameTest, UnknownModeIsNotApplicableAndChangesNothing) {
  // These values lie just outside the column modes 0 to 2. The attachment must still be 5 after
  // the throw.
  for (int mode : {3, -1}) {
    OdUInt8 a = 5;
    try {
      setAttachmentColumn(a, mode);
      ADD_FAILURE() << "column mode " << mode << " accepted";
    } catch (const OdError& e) {
      EXPECT_EQ(eNotApplicable, e.code());
    }
    EXPECT_EQ(5, a);
  }
  // Row modes start at 1, so 0 is refused here although it is a valid column mode.
  for (int mode : {0, 4}) {
    OdUInt8 a = 5;
    try {
      setAttachmentRow(a, mode);
      ADD_FAILURE() << "row mode " << mode << " accepted";
    } catch (const OdError& e) {
      EXPECT_EQ(eNotApplicable, e.code());
    }
    EXPECT_EQ(5, a);
  }
}

TEST(TextFrameTest, ParagraphCodes) {
  EXPECT_TRUE(paragraphFormatCode() == OdString(OD_T("\\p")));
  EXPECT_TRUE(paragraphBreakCode() == OdString(OD_T("\\P")));
}

TEST(TextFrameTest, AngleInNormalPlaneLiesInFullTurn) {
  const double pi = 3.141592653589793;
  // The second direction lies a hair below the x axis. Adding a full turn to its tiny negative
  // angle would give almost 2 pi, but the expected result is 0.
  struct Case {
    OdGeVector3d direction;
    double expected;
  } cases[] = {
      {OdGeVector3d(0, -1, 0), 1.5 * pi},
      {OdGeVector3d(1, -1e-12, 0), 0.0},
      {OdGeVector3d(-1, 0, 0), pi},
      {OdGeVector3d(1, 1, 0), 0.25 * pi},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.expected, angleInNormalPlane(c.direction, geAxisZ), 1e-9) << c.direction.x << "," << c.direction.y;
  }
  // With the normal reversed the frame's x axis turns to -x, so the world x direction sits at pi.
  EXPECT_NEAR(pi, angleInNormalPlane(geAxisX, OdGeVector3d(0, 0, -1)), 1e-9);
}

void expectVector(const OdGeVector3d& expected, const OdGeVector3d& actual) {
  EXPECT_NEAR(expected.x, actual.x, 1e-12);
  EXPECT_NEAR(expected.y, actual.y, 1e-12);
  EXPECT_NEAR(expected.z, actual.z, 1e-12);
}

TEST(TextFrameTest, TextFrameYDirectionFromStoredAxesOrTransform) {
  // The y direction is normal cross x, scaled to unit length: z cross (2, 0, 0) is (0, 2, 0),
  // which becomes (0, 1, 0).
  OdGeVector3d x, n, y;
  textFrameYDirection(OdGeVector3d(2, 0, 0), geAxisZ, nullptr, x, n, y);
  expectVector(OdGeVector3d(2, 0, 0), x);
  expectVector(geAxisZ, n);
  expectVector(geAxisY, y);  // unit length although x is not

  // A transform replaces the stored axes: a quarter turn about z carries x to y.
  const OdGeMatrix3d turn = OdGeMatrix3d::makeRotationMatrix(1.5707963267948966, geAxisZ);
  // The stored axes differ from every expected vector, so using them by mistake would show.
  textFrameYDirection(OdGeVector3d(5, 5, 5), OdGeVector3d(1, 0, 0), &turn, x, n, y);
  expectVector(geAxisY, x);
  expectVector(geAxisZ, n);
  expectVector(OdGeVector3d(-1, 0, 0), y);

  // Parallel axes leave a zero y direction rather than failing.
  textFrameYDirection(geAxisZ, geAxisZ, nullptr, x, n, y);
  expectVector(OdGeVector3d(), y);
}

TEST(TextFrameTest, ToleranceFrameYDirectionPrefersContextDirection) {
  OdGeVector3d x, n, y;
  toleranceFrameYDirection(geAxisX, geAxisZ, nullptr, x, n, y);
  expectVector(geAxisX, x);
  expectVector(geAxisY, y);

  // The context direction comes back with its length of 3, while y is still reduced to unit
  // length.
  const OdGeVector3d scaled(0, 3, 0);
  toleranceFrameYDirection(geAxisX, geAxisZ, &scaled, x, n, y);
  expectVector(scaled, x);
  expectVector(geAxisZ, n);
  expectVector(OdGeVector3d(-1, 0, 0), y);
}

}  // namespace

}  // namespace database_text_frame_test
