// Drawings whose linetypes or curves hold lengths that are no number (a DXF reader takes "nan" as
// a number), drawn as the converter draws them: a linetype that cannot be laid leaves its curve
// drawn whole, a curve that cannot be placed is left out, and the rest of the drawing is drawn.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ConverterPicture.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/PictureFixture.h"

namespace gi_linetype_picture_test {

namespace {

using LinetypePictureTest = PictureFixture;

// A dotted arc whose centre is NaN, a line of 100 whose linetype's dash is NaN at y 0 and a dotted
// line of 100 at y 50.
TEST_F(LinetypePictureTest, LengthsThatAreNoNumberLeaveTheCurveWhole) {
  OdDbDatabasePtr db = dbtest::loadDrawingFile(std::string(RASTOVA_FIXTURE_DIR) + "/gi/linetypes_of_no_number.dxf");
  const testpicture::Picture picture = testpicture::drawActiveLayout(*db, "linetypes_of_no_number", 400, 400);
  int whole = 0, dotted = 0, samples = 0;
  for (double x = 2.0; x <= 98.0; x += 1.0) {
    ++samples;
    whole += picture.drawnNear(x, 0.0);
    dotted += picture.drawnNear(x, 50.0);
  }
  EXPECT_GE(whole, samples - 1);
  EXPECT_GT(dotted, samples / 10);
  EXPECT_LT(dotted, samples / 2);
}

}  // namespace

}  // namespace gi_linetype_picture_test
