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
#include "entities/blocks/OdDbBlockReference.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "tests/support/ConverterPicture.h"
#include "tests/support/DatabaseTestEnvironment.h"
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

// Alone in its drawing, an annotative reference of a triangle 10 by 6 and a circle of radius 1.5
// about the block's base point, drawn at the current scale 1:4 from its data for that scale, is
// framed as it is drawn: four times as large, where the data place it (its own fields say 1:1 at
// the origin), and its extents say the same. Framed by its own fields, the picture showed a corner
// of it, or nothing once the data place it elsewhere.
TEST_F(AnnotativePlacementPicture, AReferenceAloneIsFramedAsItIsDrawn) {
  const std::string file = fileBytes(std::string(RASTOVA_FIXTURE_DIR) + "/entities/annotative_reference_alone_1_4.dxf");
  // The data for 1:4 (record 3E) keep the position (0, 0).
  const std::string origin = " 10\n0\n 20\n0\n";
  const std::size_t position = file.find(origin, file.find("  5\n3E\n"));
  ASSERT_NE(position, std::string::npos);
  const struct {
    const char* name;
    double x, y;
  } cases[] = {{"at the base point", 0.0, 0.0}, {"placed elsewhere", 100.0, 50.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = file;
    bytes.replace(position, origin.size(), " 10\n" + std::to_string(c.x) + "\n 20\n" + std::to_string(c.y) + "\n");
    ASSERT_TRUE(loadBytes(bytes));
    const testpicture::Picture p =
        testpicture::drawActiveLayout(*m_db, std::string("annotative_alone_") + c.name, 400, 300);
    // The triangle's far corner and middle of its long side, the circle's lower left.
    EXPECT_TRUE(p.drawnNear(c.x + 38.0, c.y, 2));
    EXPECT_TRUE(p.drawnNear(c.x + 20.0, c.y + 12.0, 2));
    EXPECT_TRUE(p.drawnNear(c.x - 4.2426, c.y - 4.2426, 2));
    OdDbBlockReferencePtr reference;
    dbtest::forEachBlockEntity(m_db.get(), [&](const std::string&, const OdDbObjectPtr& object) {
      if (OdDbBlockReferencePtr found = OdDbBlockReferencePtr::cast(object); !found.isNull()) reference = found;
    });
    ASSERT_FALSE(reference.isNull());
    OdGeExtents3d box;
    ASSERT_EQ(reference->geometricExtents(box), eOk);
    // The triangle's box at least (the circle is measured where its module is loaded).
    EXPECT_LE(box.minPoint().x, c.x);
    EXPECT_LE(box.minPoint().y, c.y);
    EXPECT_TRUE(box.maxPoint().isEqualTo(OdGePoint3d(c.x + 40.0, c.y + 24.0, 0.0)))
        << box.maxPoint().x << ", " << box.maxPoint().y;
  }
}

}  // namespace entities_annotative_placement_picture_test
