// An annotative block reference read from a file, drawn as the converter draws it: it stands where
// its data for the current annotation scale place it, and moves when that scale changes. With
// RASTOVA_PICTURE_DIR set, each picture is also written there as PNG for a look.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "tests/support/ConverterPicture.h"
#include "tests/support/PictureFixture.h"

namespace entities_annotative_placement_picture_test {

namespace {

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class AnnotativePlacementPicture : public PictureFixture {};

}  // namespace

// The file's block is an X ten units wide; the reference keeps (20, 20) for 1:1, its default and
// its own fields, and (70, 20) for 1:2, the drawing's current scale. Two short lines mark the
// corners of (0, 0) to (100, 50), so that both places are in the picture.
TEST_F(AnnotativePlacementPicture, TheReferenceStandsWhereTheCurrentScalePlacesIt) {
  ASSERT_TRUE(loadBytes(fileBytes(std::string(RASTOVA_FIXTURE_DIR) + "/entities/annotative_reference_scales.dxf")));
  struct Case {
    const char* name;
    const char* scale;  // the scale list entry made current, or none
    double drawnX;
    double emptyX;
  };
  const Case cases[] = {{"1:2", nullptr, 70.0, 20.0}, {"1:1", "A0", 20.0, 70.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.scale) {
      OdDbDictionaryPtr list = OdDbDictionaryPtr::cast(m_db->idOfScaleListDictionary().fetchObject().get());
      ASSERT_FALSE(list.isNull());
      m_db->setCANNOSCALE(OdRxObjectPtr(odDbAnnotationScaleOf(list->entryId(OdString(c.scale))).get()));
    }
    const testpicture::Picture p =
        testpicture::drawActiveLayout(*m_db, std::string("annotative_reference_") + c.name, 400, 200);
    // Both strokes of the X where the scale places it, nothing where the other one would.
    EXPECT_TRUE(p.drawnNear(c.drawnX + 2.5, 22.5, 1));
    EXPECT_TRUE(p.drawnNear(c.drawnX + 7.5, 22.5, 1));
    EXPECT_EQ(p.drawnIn(c.emptyX, 20.0, c.emptyX + 10.0, 30.0), 0);
  }
}

}  // namespace entities_annotative_placement_picture_test
