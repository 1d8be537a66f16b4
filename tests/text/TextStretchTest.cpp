// Aligned and fit texts drawn between their two points, whatever sizes the file stored for them.

#include <cmath>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/object/OdDbObjectIterator.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"
#include "text/entities/OdDbText.h"
#include "text/entities/OdTextExtents.h"

namespace text_text_stretch_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct DrawnText {
  OdGePoint3d position;
  OdGeVector3d direction;
  OdString text;
  OdGiTextStyle style;
};

class TextRecorder : public OdGiWorldGeometry {
 public:
  std::vector<DrawnText> texts;
  void addReference() override {}
  void releaseReference() override {}
  void drawTextStyled(const OdGePoint3d& position, const OdGeVector3d&, const OdGeVector3d& direction,
                      const OdChar* text, OdInt32 length, bool, const OdGiTextStyle* style) override {
    texts.push_back({position, direction, OdString(text, length), style ? *style : OdGiTextStyle()});
  }
};

using RecordingWorldDraw = texttest::WorldDrawOver<TextRecorder>;

// Where the drawn string ends along its direction: the box maximum for a shape font (no trailing
// space here), the pen position otherwise.
OdGePoint3d drawnEnd(const DrawnText& d) {
  const OdTextExtents e = measureTextExtents(d.style, d.text);
  const bool shape = d.style.font() && d.style.font()->isShapeFont();
  return d.position + d.direction * (shape ? e.maxPoint.x : e.endPosition.x);
}

DrawnText drawOnce(const OdDbText* text) {
  RecordingWorldDraw draw;
  EXPECT_TRUE(text->produceWorldGeometryImpl(&draw));
  EXPECT_EQ(draw.geometry.texts.size(), 1u);
  return draw.geometry.texts.empty() ? DrawnText() : draw.geometry.texts[0];
}

class TextStretch : public texttest::IsoStyleFixture {
 protected:
  // "FOO" typed at height 0.75 from (10, 20) to the end point, as another writer stores it.
  OdDbTextPtr typedText(int horizontal, int vertical, const OdGePoint3d& end) const {
    OdDbTextPtr text = OdDbText::createObject();
    text->setStyleId(m_styleId);
    text->setPlainString(OdString(u"FOO"));
    text->setCharHeight(0.75);
    text->setHorizontalJustify(static_cast<OdUInt8>(horizontal));
    text->setVerticalJustify(static_cast<OdUInt8>(vertical));
    text->setBasePoint(OdGePoint3d(10, 20, 0));
    text->setJustifyPoint(end);
    return text;
  }
};

// A text as another writer leaves it: modes and both points set, the typed height and a width
// factor of 1 stored, nothing realigned.
TEST_F(TextStretch, AlignedAndFitTextsRunFromTheirPositionToTheirAlignmentPoint) {
  struct Case {
    const char* name;
    int horizontal, vertical;
    OdGePoint3d end;
    bool keepsHeight;  // fit keeps the stored height; aligned scales it with the width
  };
  const Case cases[] = {
      {"aligned", 3, 0, OdGePoint3d(30, 20, 0), false},
      {"fit", 5, 0, OdGePoint3d(30, 20, 0), true},
      {"fit with a vertical mode", 5, 2, OdGePoint3d(30, 20, 0), true},
      {"aligned on a slope", 3, 0, OdGePoint3d(10 + 12, 20 + 16, 0), false},
      {"fit running backwards", 5, 0, OdGePoint3d(-5, 20, 0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbTextPtr text = typedText(c.horizontal, c.vertical, c.end);

    const DrawnText d = drawOnce(text.get());
    EXPECT_NEAR(d.position.distanceTo(OdGePoint3d(10, 20, 0)), 0, 1e-9);
    EXPECT_NEAR(drawnEnd(d).distanceTo(c.end), 0, 1e-9);
    if (c.keepsHeight) {
      EXPECT_EQ(d.style.textHeight(), 0.75);
    } else {
      EXPECT_EQ(d.style.widthFactor(), 1.0);
      EXPECT_GT(d.style.textHeight(), 0.75);
    }
    // Drawing leaves the stored values alone; realigning stores what was drawn.
    EXPECT_EQ(text->charHeight(), 0.75);
    EXPECT_EQ(text->charWidthScale(), 1.0);
    text->recomputeAlignment(m_db);
    EXPECT_NEAR(text->charHeight(), d.style.textHeight(), 1e-9);
    EXPECT_NEAR(text->charWidthScale(), d.style.widthFactor(), 1e-9);
    const OdGeVector3d along = (c.end - OdGePoint3d(10, 20, 0)).normal();
    EXPECT_NEAR(std::cos(text->baselineAngle()), along.x, 1e-9);
    EXPECT_NEAR(std::sin(text->baselineAngle()), along.y, 1e-9);
  }
}

TEST_F(TextStretch, OtherTextsKeepTheirStoredSizes) {
  struct Case {
    const char* name;
    int horizontal;
    OdGePoint3d end;
  };
  const Case cases[] = {
      {"fit with coincident points", 5, OdGePoint3d(10, 20, 0)},
      {"aligned with coincident points", 3, OdGePoint3d(10, 20, 0)},
      {"centre", 1, OdGePoint3d(30, 20, 0)},
      {"right", 2, OdGePoint3d(30, 20, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbTextPtr text = typedText(c.horizontal, 0, c.end);
    text->setBaselineAngle(kPi / 6);
    const DrawnText d = drawOnce(text.get());
    EXPECT_EQ(d.style.textHeight(), 0.75);
    EXPECT_EQ(d.style.widthFactor(), 1.0);
    EXPECT_NEAR(d.direction.x, std::cos(kPi / 6), 1e-12);
    EXPECT_NEAR(d.direction.y, std::sin(kPi / 6), 1e-12);
  }
}

// The sample drawings hold an aligned "FOO" from (1, 4) to (3, 4), stored at height 0.75 and
// width factor 1: the drawn string has to end at the alignment point, and in the stand-in of its
// font (txt) at the height the drawing program stored.
using StretchedTextDrawings = texttest::CorpusSuite;

TEST_F(StretchedTextDrawings, AlignedTextEndsAtItsAlignmentPoint) {
  const char* files[] = {"2000_entities-2d.dwg", "2000_entities-2d.dxf", "r11_entities-2d.dwg", "r11_entities-2d.dxf"};
  if (!corpus::find(files[0])) GTEST_SKIP() << "the shared test drawings are not available";
  for (const char* file : files) {
    SCOPED_TRACE(file);
    const corpus::LoadedDrawing& drawing = corpus::loaded(file);
    ASSERT_FALSE(drawing.db.isNull()) << drawing.error;
    OdSmartPtr<OdDbBlockTableRecord> block =
        OdDbBlockTableRecord::tryCast(OdDbDatabaseCachedIds::of(drawing.db)->modelSpaceId().fetchObjectOrThrow().get());
    ASSERT_FALSE(block.isNull());
    int found = 0;
    for (OdDbObjectIteratorPtr e = block->makeEntityIterator(); !e->isAtEnd(); e->stepOnce()) {
      OdDbTextPtr text = OdDbTextPtr::cast(e->openCurrent().get());
      if (text.isNull() || text->classDescriptor() != OdDbText::desc() || text->plainString() != OdString(u"FOO"))
        continue;
      ++found;
      ASSERT_EQ(text->horizontalJustify(), 3);
      const DrawnText d = drawOnce(text.get());
      EXPECT_NEAR(d.position.distanceTo(OdGePoint3d(1, 4, d.position.z)), 0, 1e-9);
      const OdGePoint3d end = drawnEnd(d);
      EXPECT_NEAR(end.x, 3.0, 1e-9);
      EXPECT_NEAR(end.y, 4.0, 1e-9);
      EXPECT_NEAR(d.style.textHeight(), 0.75, 1e-9);
    }
    EXPECT_EQ(found, 1);
  }
}

}  // namespace

}  // namespace text_text_stretch_test
