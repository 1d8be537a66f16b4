// The geometry explode of multi-line text: the same single-line texts as the explode, each in a text
// style of the drawing that has its font.

#include <gtest/gtest.h>

#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "text/entities/OdDbText.h"
#include "text/mtext/OdDbMText.h"

namespace text_m_text_geometry_explode_test {

namespace {

class MTextGeometryExplode : public NewDatabaseFixture {
 protected:
  OdDbMTextPtr make(const char16_t* contents) {
    OdDbMTextPtr m = OdDbMText::createObject();
    m->applyDatabaseDefaults(m_db);
    m->setCharHeight(2.0);
    m->setRawContents(OdString(contents));
    return m;
  }
  OdDbSymbolTablePtr styles() {
    return OdDbSymbolTable::tryCast(m_db->idOfTextStyleTable().fetchObject(OdDb::kForRead).get());
  }
  static OdDbTextPtr textAt(const OdRxObjectPtrArray& pieces, unsigned i) { return OdDbTextPtr::cast(pieces[i].get()); }
};

}  // namespace

TEST_F(MTextGeometryExplode, TextsTakeAStyleWithTheirFont) {
  OdDbMTextPtr m = make(u"aaaa\\P{\\Fsimplex.shx;bbbb}\\P{\\Fsimplex.shx;cccc}");
  OdRxObjectPtrArray plain, geometry;
  ASSERT_EQ(m->explodeDefault(plain), eOk);
  ASSERT_EQ(m->explodeGeometryToList(geometry), eOk);
  ASSERT_EQ(geometry.size(), plain.size());
  ASSERT_EQ(geometry.size(), 3u);
  for (unsigned i = 0; i < 3; ++i) {
    ASSERT_FALSE(textAt(geometry, i).isNull()) << i;
    EXPECT_TRUE(textAt(geometry, i)->plainString() == textAt(plain, i)->plainString()) << i;
    EXPECT_EQ(textAt(geometry, i)->basePoint(), textAt(plain, i)->basePoint()) << i;
  }
  // The first line keeps the MText's own style, which has its font.
  EXPECT_TRUE(textAt(geometry, 0)->textEntityStyle() == m->textEntityStyle());
  // The other font gets one new style, shared by both lines in it.
  const OdDbObjectId made = textAt(geometry, 1)->textEntityStyle();
  EXPECT_FALSE(made == m->textEntityStyle());
  EXPECT_TRUE(textAt(geometry, 2)->textEntityStyle() == made);
  OdDbTextStyleTableRecordPtr record = OdDbTextStyleTableRecord::tryCast(made.fetchObject(OdDb::kForRead).get());
  ASSERT_FALSE(record.isNull());
  EXPECT_EQ(record->fontFileName().compareIgnoringCase(OdString(OD_T("simplex.shx"))), 0);
  EXPECT_TRUE(record->recordName() == OdString(OD_T("style0")));

  // Exploding again finds that style instead of making another one.
  OdRxObjectPtrArray again;
  ASSERT_EQ(m->explodeGeometryToList(again), eOk);
  EXPECT_TRUE(textAt(again, 1)->textEntityStyle() == made);
  EXPECT_FALSE(styles()->containsName(OdString(OD_T("style1"))));
}

}  // namespace text_m_text_geometry_explode_test
