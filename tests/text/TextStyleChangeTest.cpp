// A drawn single-line text follows a change of its text style: a text placed by its alignment
// point is realigned once the style changed, quietly, and a left-baseline text stays.

#include <gtest/gtest.h>

#include <cmath>

#include "TextTestSupport.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "text/entities/OdDbText.h"
#include "text/entities/OdDbTextImpl.h"

namespace text_text_style_change_test {

namespace {

class NoGeometry : public OdGiWorldGeometry {
 public:
  void addReference() override {}
  void releaseReference() override {}
};

class TextStyleChange : public texttest::IsoStyleFixture {
 protected:
  OdDbObjectId addText(int horizontal, int vertical) {
    OdDbTextPtr text = OdDbText::createObject();
    text->setStyleId(m_styleId);
    text->setPlainString(OdString(u"FOO"));
    text->setCharHeight(1.0);
    text->setHorizontalJustify(static_cast<OdUInt8>(horizontal));
    text->setVerticalJustify(static_cast<OdUInt8>(vertical));
    text->setBasePoint(OdGePoint3d(10, 20, 0));
    text->setJustifyPoint(OdGePoint3d(10, 20, 0));
    OdSmartPtr<OdDbBlockTableRecord> space =
        OdSmartPtr<OdDbBlockTableRecord>::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite).get());
    const OdDbObjectId id = space->addEntity(text.get());
    if (horizontal != 0 || vertical != 0) text->recomputeAlignment(m_db);
    return id;
  }
  // The style written backwards: a text placed by its alignment point starts elsewhere.
  void mirrorStyle() {
    OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::tryCast(m_styleId.fetchObject(OdDb::kForWrite).get());
    style->setIsBackwards(true);
  }
  void unmirrorStyle() {
    OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::tryCast(m_styleId.fetchObject(OdDb::kForWrite).get());
    style->setIsBackwards(false);
  }
  // Draws the text opened for read; its position afterwards and whether it counts as modified.
  static OdGePoint3d drawnPosition(const OdDbObjectId& id, bool& modified) {
    OdDbTextPtr text = OdDbTextPtr::cast(id.fetchObject(OdDb::kForRead).get());
    texttest::WorldDrawOver<NoGeometry> draw;
    text->produceWorldGeometryImpl(&draw);
    const OdDbTextImpl* impl = OdDbTextImpl::getImpl(text.get());
    modified = impl->flagSet(OdDbObjectImpl::kModified) || impl->flagSet(OdDbObjectImpl::kOpenForWrite);
    return text->basePoint();
  }
};

}  // namespace

TEST_F(TextStyleChange, TextsPlacedByTheirAlignmentPointFollowTheStyle) {
  struct Case {
    const char* name;
    int horizontal, vertical;
    bool moves;
  };
  const Case cases[] = {{"right", 2, 0, true}, {"middle centre", 1, 2, true}, {"left baseline", 0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unmirrorStyle();
    const OdDbObjectId id = addText(c.horizontal, c.vertical);
    bool modified = false;
    const OdGePoint3d before = drawnPosition(id, modified);
    mirrorStyle();
    const OdGePoint3d after = drawnPosition(id, modified);
    EXPECT_FALSE(modified);
    if (c.moves) {
      // Where a text placed afresh in the changed style starts.
      const OdDbObjectId fresh = addText(c.horizontal, c.vertical);
      const OdGePoint3d expected = OdDbTextPtr::cast(fresh.fetchObject(OdDb::kForRead).get())->basePoint();
      EXPECT_GT(std::fabs(expected.x - before.x), 1e-3);
      EXPECT_NEAR(after.x, expected.x, 1e-9);
      EXPECT_NEAR(after.y, expected.y, 1e-9);
    } else {
      EXPECT_EQ(after, before);
    }
    // Drawn again without a change, it stays where it is.
    EXPECT_EQ(drawnPosition(id, modified), after);
  }
}

}  // namespace text_text_style_change_test
