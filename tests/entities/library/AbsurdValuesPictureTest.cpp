// Stored sizes and scales far outside what their setters accept, as other programs' rewrites leave
// them, read through the DXF reader and drawn as the converter draws them: each is drawn and
// measured as the nearest value its setter would accept, so the picture framed by the drawing's
// extents still holds the drawing's other geometry. With RASTOVA_PICTURE_DIR set, each picture is
// also written there as PNG for a look.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ConverterPicture.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/PictureFixture.h"

namespace entities_absurd_values_picture_test {

namespace {

// A line from (0, 0) to (100, 50) and the entity of the case, in a DXF file of entities only.
std::string drawingWith(const std::string& entity) {
  return "  0\nSECTION\n  2\nENTITIES\n"
         "  0\nLINE\n  8\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n100.0\n 21\n50.0\n 31\n0.0\n" +
         entity + "  0\nENDSEC\n  0\nEOF\n";
}

// An MTEXT at (50, 25), 5 high, middle centre, with the groups given.
std::string mtext(const std::string& contents, const std::string& groups) {
  return "  0\nMTEXT\n  8\n0\n100\nAcDbEntity\n100\nAcDbMText\n 10\n50.0\n 20\n25.0\n 30\n0.0\n 40\n5.0\n 71\n5\n"
         "  1\n" +
         contents + "\n" + groups;
}

using AbsurdValuesPicture = PictureFixture;

}  // namespace

TEST_F(AbsurdValuesPicture, TheExtentsHoldTheOtherGeometry) {
  const struct {
    const char* name;
    std::string entity;
  } cases[] = {
      // The background frame's border scale, 1 to 5 or a special value; the frame masks the line
      // around the text.
      {"MTEXT border scale far above 5", mtext("A", " 45\n2576980378.0\n 90\n3\n 63\n256\n")},
      {"MTEXT border scale far below the special values", mtext("A", " 45\n-2576980378.0\n 90\n3\n 63\n256\n")},
      {"MTEXT border scale that is no number", mtext("A", " 45\nnan\n 90\n3\n 63\n256\n")},
      // The line spacing factor, 0.25 to 4.
      {"MTEXT line spacing factor far above 4", mtext("A\\PB", " 44\n1000000000.0\n")},
      {"MTEXT line spacing factor that is no number", mtext("A\\PB", " 44\nnan\n")},
      // The oblique angle, at most 85 degrees either way.
      {"TEXT oblique all but upright",
       "  0\nTEXT\n  8\n0\n 10\n50.0\n 20\n25.0\n 30\n0.0\n 40\n5.0\n  1\nA\n 51\n89.9999999\n"},
      // Widths, not negative.
      {"LWPOLYLINE of a negative constant width",
       "  0\nLWPOLYLINE\n  8\n0\n100\nAcDbEntity\n100\nAcDbPolyline\n 90\n2\n 70\n0\n 43\n-1000000000.0\n"
       " 10\n40.0\n 20\n20.0\n 10\n60.0\n 20\n30.0\n"},
      {"LWPOLYLINE of negative vertex widths",
       "  0\nLWPOLYLINE\n  8\n0\n100\nAcDbEntity\n100\nAcDbPolyline\n 90\n2\n 70\n0\n 10\n40.0\n 20\n20.0\n"
       " 40\n-1000000000.0\n 41\n-1000000000.0\n 10\n60.0\n 20\n30.0\n"},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_bytes = drawingWith(c.entity);
    m_db = dbtest::loadDrawingBytes(m_bytes);
    ASSERT_FALSE(m_db.isNull());
    const testpicture::Picture p = testpicture::drawActiveLayout(*m_db, "absurd_" + std::to_string(index++), 400, 300);
    // The line runs across the picture: its ends near the sides, drawn near each end.
    long left = 0, right = 0, row = 0;
    p.pixelOf(0.0, 0.0, left, row);
    p.pixelOf(100.0, 50.0, right, row);
    EXPECT_GT(right - left, 300);
    for (const double t : {0.05, 0.15, 0.85, 0.95}) EXPECT_TRUE(p.drawnNear(100.0 * t, 50.0 * t, 1)) << t;
    m_db = nullptr;
  }
}

}  // namespace entities_absurd_values_picture_test
