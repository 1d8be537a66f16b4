// The single-line text measured, aligned and drawn in a shape font of the test data.

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "TextTestSupport.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbAnnotativeObjectPE.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/entity/OdDbObjectContextInterface.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbScale.h"
#include "database/xdata/OdResBuf.h"
#include "database/xdata/OdXDataLookups.h"
#include "gi/interfaces/OdGiViewport.h"
#include "database/tables/OdDbSymbolTable.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiViewportGeometry.h"
#include "text/attributes/OdDbAttribute.h"
#include "text/entities/OdDbTextContextData.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/nongraphical/OdDbField.h"
#include "database/nongraphical/OdDbFieldList.h"
#include "database/tables/OdDbTextStyleTable.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "text/entities/OdDbText.h"
#include "text/mtext/OdDbMText.h"
#include "text/entities/OdDbTextImpl.h"
#include "text/entities/OdTextExtents.h"
#include "text/fonts/OdTextIterator.h"
#include "text/mtext/OdMTextIterator.h"

namespace text_text_draw_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct DrawnText {
  OdGePoint3d position;
  OdGeVector3d normal, direction;
  OdString text;
  OdGiTextStyle style;
};

template <class Geometry>
class TextRecorderOf : public Geometry {
 public:
  std::vector<DrawnText> texts;
  std::vector<std::vector<OdGePoint3d>> polygons;
  void drawPolygonPoints(OdInt32 count, const OdGePoint3d* points) override {
    polygons.emplace_back(points, points + count);
  }
  void addReference() override {}
  void releaseReference() override {}
  void drawTextStyled(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                      const OdChar* text, OdInt32 length, bool, const OdGiTextStyle* style) override {
    texts.push_back({position, normal, direction, OdString(text, length), style ? *style : OdGiTextStyle()});
  }
};

using TextRecorder = TextRecorderOf<OdGiWorldGeometry>;
using RecordingWorldDraw = texttest::WorldDrawOver<TextRecorder>;

// What entities that ask for viewport drawing send there.
class RecordingViewportDraw : public OdGiViewportDraw {
 public:
  mutable TextRecorderOf<OdGiViewportGeometry> geometry;
  mutable texttest::RecordingTraits traits;
  void addReference() override {}
  void releaseReference() override {}
  OdGiViewportGeometry* viewportGeometry() const override { return &geometry; }
  OdGiSubEntityTraits* entityTraits() const override { return &traits; }
  OdInt32 regenerationKind() const override { return kGiRegenStandardDisplay; }
};

class TextDraw : public texttest::IsoStyleFixture {
 protected:
  void SetUp() override {
    IsoStyleFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    loadTextStyleById(m_styleId, m_style);
    m_style.assignTextHeight(2.5);
    m_style.loadFonts(m_db.get());
    ASSERT_NE(m_style.font(), nullptr);
  }

  OdDbTextPtr newText(const char16_t* string, int h, int v, const OdGePoint3d& alignment) {
    OdDbTextPtr text = OdDbText::createObject();
    text->setStyleId(m_styleId);
    text->setPlainString(OdString(string));
    text->setCharHeight(2.5);
    text->setHorizontalJustify(static_cast<OdUInt8>(h));
    text->setVerticalJustify(static_cast<OdUInt8>(v));
    text->setJustifyPoint(alignment);
    text->setBasePoint(OdGePoint3d(100, 100, 0));
    return text;
  }

  OdGiTextStyle m_style;
};

TEST_F(TextDraw, GlyphBoxesScaleByHeightOverAscentAndAdvancesAddUp) {
  OdFont* font = m_style.font();
  ASSERT_GT(font->ascentHeight(), 0.0);
  const double scale = 2.5 / font->ascentHeight();
  EXPECT_EQ(scale, fontUnitScale(m_style));
  double sum = 0.0;
  for (const char16_t* letter : {u"A", u"B", u"C"}) {
    // The glyph in the font's own units, as the font sends it.
    texttest::RecordingGeometry glyph;
    OdGeFlatVector advance;
    ASSERT_EQ(texttest::drawInto(*font, letter[0], glyph, advance), eOk);
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const texttest::Polyline& line : glyph.rec.polylines)
      for (const OdGePoint3d& q : line.points)
        minX = std::min(minX, q.x), maxX = std::max(maxX, q.x), minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
    ASSERT_LT(minX, maxX);
    const OdTextExtents e = measureTextExtents(m_style, OdString(letter));
    EXPECT_NEAR(e.minPoint.x, minX * scale, 1e-9);
    EXPECT_NEAR(e.maxPoint.x, maxX * scale, 1e-9);
    EXPECT_NEAR(e.minPoint.y, minY * scale, 1e-9);
    EXPECT_NEAR(e.maxPoint.y, maxY * scale, 1e-9);
    EXPECT_NEAR(e.endPosition.x, advance.x * scale, 1e-9);
    sum += e.endPosition.x;
  }
  EXPECT_NEAR(measureTextExtents(m_style, OdString(u"ABC")).endPosition.x, sum, 1e-9);
  // A width factor stretches along the baseline only.
  OdGiTextStyle wide = m_style;
  wide.assignWidthFactor(2.0);
  EXPECT_NEAR(measureTextExtents(wide, OdString(u"ABC")).endPosition.x, 2 * sum, 1e-9);
  EXPECT_NEAR(measureTextExtents(wide, OdString(u"A")).maxPoint.y,
              measureTextExtents(m_style, OdString(u"A")).maxPoint.y, 1e-12);
}

TEST_F(TextDraw, ControlCodesGiveTheFontsCodes) {
  OdFont* font = m_style.font();
  const auto codes = [&](const char16_t* text, bool* underline = nullptr) {
    OdTextIterator it(text, -1, false, 0, font, nullptr);
    std::vector<OdUInt16> out;
    for (OdUInt16 c = it.readNextCode(); c != 0; c = it.readNextCode()) out.push_back(c);
    if (underline) *underline = it.underlineOn();
    return out;
  };
  const std::vector<OdUInt16> degree = codes(u"%%d");
  ASSERT_EQ(degree.size(), 1u);
  EXPECT_EQ(codes(u"\\U+00B0"), degree);
  EXPECT_EQ(codes(u"%%D"), degree);
  bool underline = false;
  EXPECT_EQ(codes(u"%%uA", &underline), codes(u"A"));
  EXPECT_TRUE(underline);
  // A toggle takes no room; the degree sign measures as its glyph.
  EXPECT_NEAR(measureTextExtents(m_style, OdString(u"%%uA")).endPosition.x,
              measureTextExtents(m_style, OdString(u"A")).endPosition.x, 1e-12);
  EXPECT_NEAR(measureTextExtents(m_style, OdString(u"%%d")).endPosition.x,
              measureTextExtents(m_style, OdString(u"\\U+00B0")).endPosition.x, 1e-12);
  EXPECT_GT(measureTextExtents(m_style, OdString(u"%%d")).endPosition.x, 0.0);
}

TEST_F(TextDraw, AlignmentsPlaceTheText) {
  const OdTextExtents e = measureTextExtents(m_style, OdString(u"ABC"));
  const double h = 2.5, ascent = m_style.font()->ascentHeight(), descent = std::fabs(m_style.font()->descentDepth());
  const double centre = -(e.maxPoint.x + std::max(e.minPoint.x, 0.0)) / 2.0;
  struct Case {
    const char* name;
    int h, v;
    double dx, dy;  // the position from the alignment point (10, 20)
  };
  const Case cases[] = {
      {"left bottom", 0, 1, 0.0, descent / ascent * h},
      {"left middle", 0, 2, 0.0, -h / 2},
      {"left top", 0, 3, 0.0, -h},
      {"centre", 1, 0, centre, 0.0},
      {"centre bottom", 1, 1, centre, descent / ascent * h},
      {"centre top", 1, 3, centre, -h},
      {"right", 2, 0, -e.maxPoint.x, 0.0},
      {"right middle", 2, 2, -e.maxPoint.x, -h / 2},
      {"middle", 4, 0, centre, -(e.minPoint.y + e.maxPoint.y) / 2},
      {"middle ignores its vertical mode", 4, 3, centre, -(e.minPoint.y + e.maxPoint.y) / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbTextPtr text = newText(u"ABC", c.h, c.v, OdGePoint3d(10, 20, 0));
    text->recomputeAlignment(m_db);
    EXPECT_NEAR(text->basePoint().x, 10 + c.dx, 1e-9);
    EXPECT_NEAR(text->basePoint().y, 20 + c.dy, 1e-9);
    EXPECT_NEAR(text->justifyPoint().x, 10, 1e-12);
  }

  // Left baseline: the position stays and the alignment point is cleared.
  OdDbTextPtr left = newText(u"ABC", 0, 0, OdGePoint3d(10, 20, 0));
  left->recomputeAlignment(m_db);
  EXPECT_NEAR(left->basePoint().x, 100, 1e-12);
  EXPECT_NEAR(left->justifyPoint().x, 0, 1e-12);
  // A rotated right text is offset along its baseline.
  OdDbTextPtr turned = newText(u"ABC", 2, 0, OdGePoint3d(10, 20, 0));
  turned->setBaselineAngle(kPi / 2);
  turned->recomputeAlignment(m_db);
  EXPECT_NEAR(turned->basePoint().x, 10, 1e-9);
  EXPECT_NEAR(turned->basePoint().y, 20 - e.maxPoint.x, 1e-9);
}

TEST_F(TextDraw, AlignedAndFitTextsFillTheirPoints) {
  OdGiTextStyle unit = m_style;
  unit.assignTextHeight(1.0);
  const double w1 = measureTextExtents(unit, OdString(u"ABC")).maxPoint.x;
  const double w = measureTextExtents(m_style, OdString(u"ABC")).maxPoint.x;

  OdDbTextPtr aligned = newText(u"ABC", 3, 0, OdGePoint3d(10, 0, 0));
  aligned->setBasePoint(OdGePoint3d(0, 0, 0));
  aligned->recomputeAlignment(m_db);
  EXPECT_NEAR(aligned->charHeight(), 10 / w1, 1e-9);
  EXPECT_NEAR(aligned->baselineAngle(), 0, 1e-12);
  EXPECT_EQ(aligned->charWidthScale(), 1.0);

  OdDbTextPtr backwards = newText(u"ABC", 3, 0, OdGePoint3d(-10, 0, 0));
  backwards->setBasePoint(OdGePoint3d(0, 0, 0));
  backwards->recomputeAlignment(m_db);
  EXPECT_NEAR(backwards->baselineAngle(), kPi, 1e-12);

  OdDbTextPtr fit = newText(u"ABC", 5, 0, OdGePoint3d(10, 0, 0));
  fit->setBasePoint(OdGePoint3d(0, 0, 0));
  fit->recomputeAlignment(m_db);
  EXPECT_NEAR(fit->charWidthScale(), 10 / w, 1e-9);
  EXPECT_EQ(fit->charHeight(), 2.5);

  // Coincident points: rotation 0, width factor 1, height kept.
  OdDbTextPtr same = newText(u"ABC", 5, 0, OdGePoint3d(0, 0, 0));
  same->setBasePoint(OdGePoint3d(0, 0, 0));
  same->setBaselineAngle(1.0);
  same->recomputeAlignment(m_db);
  EXPECT_EQ(same->baselineAngle(), 0.0);
  EXPECT_EQ(same->charWidthScale(), 1.0);
  EXPECT_EQ(same->charHeight(), 2.5);
}

// A text of a vertical style, in the stand-in of a shape font that is nowhere and in a TrueType
// font: the shape font's characters go down the column, the TrueType line stays across (the
// drawing context asks for no vertical glyphs), and an aligned text is fitted between its two
// points by the vertical rule, over what is drawn.
class VerticalTextDraw : public NewDatabaseFixture {
 protected:
  OdDbObjectId verticalStyle(const char16_t* name, const char16_t* font) {
    OdDbTextStyleTablePtr table =
        OdDbTextStyleTablePtr::cast(m_db->idOfTextStyleTable().fetchObject(OdDb::kForWrite).get());
    if (table.isNull()) return OdDbObjectId();
    OdDbTextStyleTableRecordPtr record = OdDbTextStyleTableRecord::newInstance();
    record->setRecordName(OdString(name));
    record->setFontFileName(OdString(font));
    record->setIsVertical(true);
    return table->addRecord(record);
  }
};

TEST_F(VerticalTextDraw, AlignedTextSpansItsPointsAlongTheColumn) {
  struct Case {
    const char16_t* style;
    const char16_t* font;
    bool column;
  };
  for (const Case& c : {Case{u"Strokes", u"txt", true}, Case{u"Outlines", u"arial.ttf", false}}) {
    SCOPED_TRACE(dbtest::narrow(OdString(c.font)));
    const OdDbObjectId styleId = verticalStyle(c.style, c.font);
    ASSERT_FALSE(styleId.isNull());
    OdGiTextStyle style;
    loadTextStyleById(styleId, style);
    style.assignTextHeight(1.0);
    style.loadFonts(m_db.get());
    ASSERT_TRUE(style.isVertical());
    ASSERT_NE(style.font(), nullptr);
    const OdTextExtents drawn = measureTextExtents(style, OdString(u"ABCD"));
    const double width = drawn.maxPoint.x - drawn.minPoint.x, height = drawn.maxPoint.y - drawn.minPoint.y;
    if (c.column) {
      // Four characters one under the other: a column taller than it is wide.
      EXPECT_GT(height, 3.5);
      EXPECT_LT(width, 1.0);
      EXPECT_LT(drawn.endPosition.y, -3.5);
    } else {
      // Four characters side by side.
      EXPECT_GT(width, 2.0);
      EXPECT_LT(height, 1.5);
      EXPECT_EQ(drawn.endPosition.y, 0.0);
      EXPECT_GT(drawn.endPosition.x, 2.0);
    }

    OdDbTextPtr text = OdDbText::createObject();
    text->setStyleId(styleId);
    text->setPlainString(OdString(u"ABCD"));
    text->setCharHeight(2.5);
    text->setHorizontalJustify(3);
    text->setBasePoint(OdGePoint3d(0, 10, 0));
    text->setJustifyPoint(OdGePoint3d(0, 0, 0));
    text->recomputeAlignment(m_db);
    const double fitted = 10.0 / height;
    EXPECT_NEAR(text->charHeight(), fitted, 1e-9);
    EXPECT_NEAR(text->baselineAngle(), 0.0, 1e-12);

    // Drawn, what the characters cover along the column runs from the one point to the other.
    RecordingWorldDraw draw;
    EXPECT_TRUE(text->produceWorldGeometryImpl(&draw));
    ASSERT_EQ(draw.geometry.texts.size(), 1u);
    const DrawnText& shown = draw.geometry.texts[0];
    EXPECT_NEAR(shown.style.textHeight(), fitted, 1e-9);
    const OdTextExtents e = measureTextExtents(shown.style, shown.text);
    EXPECT_NEAR(e.maxPoint.y - e.minPoint.y, 10.0, 1e-6);
    EXPECT_TRUE(shown.direction.isEqualTo(OdGeVector3d(1, 0, 0)));
  }
}

// The drawing program's own values for an aligned text of a vertical TrueType style (rotation
// 104.04 degrees, height 3.986 for its two points, as a file it wrote holds them): what it measures
// along the column is the height of the line that stays across, and realigning gives its values.
TEST_F(VerticalTextDraw, AlignedTrueTypeTextGetsTheDrawingProgramsValues) {
  const OdDbObjectId styleId = verticalStyle(u"Stacked", u"arial.ttf");
  ASSERT_FALSE(styleId.isNull());
  OdDbTextPtr text = OdDbText::createObject();
  text->setStyleId(styleId);
  text->setPlainString(OdString(u"Aligned alignment"));
  text->setCharHeight(0.625);
  text->setHorizontalJustify(3);
  text->setBasePoint(OdGePoint3d(0.118849688059, 43.40279602162, 0));
  text->setJustifyPoint(OdGePoint3d(5.118849688059, 44.65279602162, 0));
  text->recomputeAlignment(m_db);
  EXPECT_NEAR(text->baselineAngle() * 180.0 / kPi, 104.036243467926, 1e-9);
  // The face here has the widths of the drawing program's, not its outlines: its letters stand a
  // little taller. Measured down a column, the height would be a twelfth of this.
  EXPECT_NEAR(text->charHeight(), 3.985987650442, 0.25);
}

TEST_F(TextDraw, WorldDrawSendsTheStyledString) {
  OdDbTextPtr text = newText(u"AB%%d", 0, 0, OdGePoint3d());
  text->setBasePoint(OdGePoint3d(1, 2, 3));
  text->setBaselineAngle(kPi / 2);
  text->setFlippedX(true);
  RecordingWorldDraw draw;
  EXPECT_TRUE(text->produceWorldGeometryImpl(&draw));
  ASSERT_EQ(draw.geometry.texts.size(), 1u);
  const DrawnText& d = draw.geometry.texts[0];
  EXPECT_TRUE(d.text == OdString(u"AB%%d"));
  EXPECT_NEAR(d.position.distanceTo(OdGePoint3d(1, 2, 3)), 0, 1e-12);
  EXPECT_NEAR(d.direction.x, 0, 1e-12);
  EXPECT_NEAR(d.direction.y, 1, 1e-12);
  EXPECT_EQ(d.style.textHeight(), 2.5);
  EXPECT_TRUE(d.style.isBackwards());
  EXPECT_FALSE(d.style.isUpsideDown());
  EXPECT_NE(d.style.font(), nullptr);

  // The corners of the box: bottom left at the position for an unrotated text.
  text->setBaselineAngle(0);
  text->setFlippedX(false);
  OdArray<OdGePoint3d> corners;
  text->boundingPoints(corners);
  ASSERT_EQ(corners.length(), 4u);
  const OdTextExtents e = measureTextExtents(m_style, OdString(u"AB%%d"));
  EXPECT_NEAR(corners[2].x, 1 + e.minPoint.x, 1e-9);
  EXPECT_NEAR(corners[3].x, 1 + e.maxPoint.x, 1e-9);
  EXPECT_NEAR(corners[0].y, 2 + e.maxPoint.y, 1e-9);
}

TEST_F(TextDraw, AFieldShowsItsValueOnAGreyBox) {
  const bool ownFieldClass = !OdDbField::desc();
  const bool ownListClass = !OdDbFieldList::desc();
  if (ownFieldClass) OdDbField::rxInit();
  if (ownListClass) OdDbFieldList::rxInit();
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbHostAppServices* previousHost = OdDbDatabaseHostedState::of(m_db)->hostAppServices();
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
  {
    OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::tryCast(
        OdDbDatabaseCachedIds::of(m_db)->modelSpaceId().fetchObjectOrThrow(OdDb::kForWrite).get());
    OdDbTextPtr text = newText(u"typed", 0, 0, OdGePoint3d());
    block->addEntity(text);
    OdDbFieldPtr field = OdDbField::createObject();
    field->setFieldCode(OdString(u"%<\\AcVar Filename>%"));
    ASSERT_FALSE(text->attachField(OdString(u"TEXT"), field).isNull());
    const OdString value = field->getFieldCode(OdDbField::kEvaluatedText);

    RecordingWorldDraw draw;
    text->produceWorldGeometryImpl(&draw);
    ASSERT_EQ(draw.geometry.texts.size(), 1u);
    EXPECT_TRUE(draw.geometry.texts[0].text == (value.isEmpty() ? OdString(u"----") : value));
    if (!value.isEmpty()) {
      ASSERT_EQ(draw.geometry.polygons.size(), 1u);
      EXPECT_EQ(draw.geometry.polygons[0].size(), 4u);
    }
    // The colour and fill mode come back after the boxes.
    EXPECT_EQ(draw.traits.fill, kGiFillNever);

    // Drawing for extents, or with FIELDDISPLAY 0, shows the stored string without a box.
    RecordingWorldDraw extents;
    extents.kind = kGiRegenForExtents;
    text->produceWorldGeometryImpl(&extents);
    ASSERT_EQ(extents.geometry.texts.size(), 1u);
    EXPECT_TRUE(extents.geometry.texts[0].text == text->plainString());
    EXPECT_TRUE(extents.geometry.polygons.empty());
    m_db->appServices()->setFIELDDISPLAY(0);
    RecordingWorldDraw hidden;
    text->produceWorldGeometryImpl(&hidden);
    EXPECT_TRUE(hidden.geometry.texts[0].text == text->plainString());
  }
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(previousHost);
  if (ownListClass) OdDbFieldList::rxUninit();
  if (ownFieldClass) OdDbField::rxUninit();
}

// With the host's setting a justified text read from a DXF file is realigned, unless the first
// point it held agrees with its alignment point: then the writer's own measure of the text stands,
// though another face than ours may have given it (a wider face puts a right text's first point
// further left). A first point off the text's baseline, beside the alignment point of a left text,
// or on the alignment point itself is stale and moves.
TEST_F(TextDraw, DxfTextsRealignAfterLoadWhenTheHostAsks) {
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbHostAppServices* previousHost = OdDbDatabaseHostedState::of(m_db)->hostAppServices();
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
  const double width = measureTextExtents(m_style, OdString(u"ABC")).maxPoint.x;
  struct Case {
    const char* name;
    bool setting;
    int format;  // 0 DWG, otherwise DXF
    int horizontal, vertical;
    OdGePoint3d stored;  // the first point as read; the alignment point is (10, 20)
    OdGePoint3d after;
  };
  const OdGePoint3d far(100, 100, 0);
  OdDbTextPtr centre = newText(u"ABC", 1, 0, OdGePoint3d(10, 20, 0));
  centre->recomputeAlignment(m_db);
  const Case cases[] = {
      {"DXF, asked", true, 1, 2, 0, far, OdGePoint3d(10 - width, 20, 0)},
      {"DXF, not asked", false, 1, 2, 0, far, far},
      {"DWG", true, 0, 2, 0, far, far},
      {"left baseline", true, 1, 0, 0, far, far},
      {"right, a wider face's", true, 1, 2, 0, OdGePoint3d(10 - 1.3 * width, 20, 0),
       OdGePoint3d(10 - 1.3 * width, 20, 0)},
      {"right, off its baseline", true, 1, 2, 0, OdGePoint3d(10 - width, 21, 0), OdGePoint3d(10 - width, 20, 0)},
      {"top left, on its top line", true, 1, 0, 3, OdGePoint3d(10, 17.5, 0), OdGePoint3d(10, 17.5, 0)},
      {"top left, beside it", true, 1, 0, 3, OdGePoint3d(11, 17.5, 0), OdGePoint3d(10, 17.5, 0)},
      {"centre, on the alignment point", true, 1, 1, 0, OdGePoint3d(10, 20, 0), centre->basePoint()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.setDxfTextAdjustAlignment(c.setting);
    OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::tryCast(
        OdDbDatabaseCachedIds::of(m_db)->modelSpaceId().fetchObjectOrThrow(OdDb::kForWrite).get());
    OdDbTextPtr text = newText(u"ABC", c.horizontal, c.vertical, OdGePoint3d(10, 20, 0));
    text->setBasePoint(c.stored);
    block->addEntity(text);
    OdDbTextImpl::getImpl(text.get())->upgradeAfterLoad(text.get(), c.format, OdDb::kDwgVersionR2013);
    EXPECT_NEAR(text->basePoint().x, c.after.x, 1e-9);
    EXPECT_NEAR(text->basePoint().y, c.after.y, 1e-9);
  }
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(previousHost);
}

TEST_F(TextDraw, MirroringKeepsTextReadableUnlessMirrorTextIsOn) {
  const double w = measureTextExtents(m_style, OdString(u"ABC")).maxPoint.x -
                   measureTextExtents(m_style, OdString(u"ABC")).minPoint.x;
  OdGeMatrix3d mirror;
  mirror(0, 0) = -1.0;  // about the Y axis
  OdDbTextPtr text = newText(u"ABC", 0, 0, OdGePoint3d());
  text->setBasePoint(OdGePoint3d(5, 0, 0));
  m_db->setMIRRTEXT(0);
  ASSERT_EQ(text->applyTransformDefault(mirror), eOk);
  EXPECT_NEAR(text->baselineAngle(), 0, 1e-9);
  EXPECT_NEAR(text->basePoint().x, -5 - w, 1e-9);
  EXPECT_FALSE(text->isFlippedX());

  OdDbTextPtr mirrored = newText(u"ABC", 0, 0, OdGePoint3d());
  mirrored->setBasePoint(OdGePoint3d(5, 0, 0));
  m_db->setMIRRTEXT(1);
  ASSERT_EQ(mirrored->applyTransformDefault(mirror), eOk);
  EXPECT_TRUE(mirrored->isFlippedX());
  EXPECT_NEAR(mirrored->baselineAngle(), 0, 1e-9);
  EXPECT_NEAR(mirrored->basePoint().x, -5, 1e-9);

  // Scaling 2 in X only is refused here and taken by a transformed copy.
  OdDbTextPtr plain = newText(u"ABC", 0, 0, OdGePoint3d());
  EXPECT_EQ(plain->applyTransformDefault(OdGeMatrix3d::makeAxisScaling(OdGeVector3d(2, 1, 1))),
            eCannotTransformByNonUniformScalingMatrix);
  OdDbEntityPtr copy;
  EXPECT_EQ(plain->transformedCopyDefault(OdGeMatrix3d::makeAxisScaling(OdGeVector3d(2, 1, 1)), copy), eOk);
  ASSERT_FALSE(copy.isNull());
  EXPECT_NEAR(OdDbTextPtr::cast(copy.get())->charWidthScale(), 2.0, 1e-9);
}

// The runs of the contents parsed at height 2.5 in the test style.
std::vector<TextProps> runsOf(const OdGiTextStyle& style, const char16_t* contents, OdDbDatabase* db) {
  OdMTextIterator it(db, OdString(contents), 0, style.font(), style.bigFont());
  OdList<TextProps> runs;
  TextPropsStack stack;
  OdArray<MTextParagraphProps> paragraphs;
  TextProps start;
  start.style = style;
  stack.push_back(start);
  it.parseMTextRuns(runs, stack, paragraphs, false);
  return std::vector<TextProps>(runs.begin(), runs.end());
}

TEST_F(TextDraw, RunsMeasureTheirWidthAndTrailingSpaces) {
  const OdString source(u"A  ");
  TextProps run;
  run.style = m_style;
  run.textStart = 0;
  run.textLength = 3;
  run.measure(source, m_db);
  TextProps letter = run;
  letter.textLength = 1;
  letter.measure(source, m_db);
  EXPECT_GT(run.width, letter.width);
  EXPECT_NEAR(run.trailingBlankWidth, run.width - letter.width, 1e-9);

  TextProps blanks = run;
  blanks.textStart = 1;
  blanks.textLength = 2;
  blanks.measure(source, m_db);
  EXPECT_NEAR(blanks.trailingBlankWidth, blanks.width, 1e-12);

  TextProps empty;
  empty.style = m_style;
  empty.measure(source, m_db);
  EXPECT_EQ(empty.width, 0.0);
  EXPECT_EQ(empty.advance, 0.0);

  TextProps over = letter;
  over.style.switchOverline(true);
  over.measure(source, m_db);
  EXPECT_GE(over.boxMax.y, 1.2 * 2.5 - 1e-12);
  EXPECT_TRUE(over.style.isOverlined());  // restored after measuring

  // Spaces that fill a width: at least the width less half a space.
  const double space = measureTextExtents(m_style, OdString(u" ")).endPosition.x;
  ASSERT_GT(space, 0.0);
  std::size_t budget = 5;
  EXPECT_TRUE(letter.spacesForWidth(m_db, space * 0.4, budget).isEmpty());
  EXPECT_EQ(letter.spacesForWidth(m_db, space * 3.4, budget).getLength(), 3);
  // No more than the budget left.
  EXPECT_EQ(letter.spacesForWidth(m_db, space * 3.4, budget).getLength(), 2);
  EXPECT_TRUE(letter.spacesForWidth(m_db, space * 3.4, budget).isEmpty());
}

TEST_F(TextDraw, DecorationLinesRunUnderTheRun) {
  const OdString source(u"AB");
  TextProps run;
  run.style = m_style;
  run.style.switchUnderline(true);
  run.style.switchOverline(true);
  run.style.switchStrikeThrough(true);
  run.textStart = 0;
  run.textLength = 2;
  run.measure(source, m_db);
  run.location.set(10, 20, 0);
  TextProps drawn = run;
  drawn.addUnderlineSegment(run);
  drawn.addOverlineSegment(run);
  drawn.addStrikeSegment(run);
  const OdFont* font = m_style.font();
  // A shape font's lines run from the ink start (or 0) to the advance.
  EXPECT_TRUE(drawn.hasUnderline && drawn.hasOverline && drawn.hasStrikeThrough);
  EXPECT_NEAR(drawn.detail().underlineStart.x, 10 + std::min(0.0, run.boxMin.x), 1e-12);
  EXPECT_NEAR(drawn.detail().underlineEnd.x, 10 + run.advance, 1e-12);
  EXPECT_NEAR(drawn.detail().underlineStart.y, 20 + font->underlineOffset(2.5), 1e-12);
  EXPECT_NEAR(drawn.detail().overlineEnd.y, 20 + font->overlineOffset(2.5), 1e-12);
  EXPECT_NEAR(drawn.detail().strikeStart.y, 21.25, 1e-12);
  // The lines are drawn once, from the segments.
  EXPECT_FALSE(drawn.style.isUnderlined() || drawn.style.isOverlined() || drawn.style.isStrikeThrough());
  drawn.moveBy(OdGeVector3d(1, 1, 0));
  EXPECT_NEAR(drawn.location.x, 11, 1e-12);
  EXPECT_NEAR(drawn.detail().underlineEnd.x, 11 + run.advance, 1e-12);
  // A run without the decoration gets no line.
  TextProps plain;
  plain.addUnderlineSegment(TextProps());
  EXPECT_FALSE(plain.hasUnderline);
}

TEST_F(TextDraw, StackedRunsMeasureAndSplit) {
  const double h = 2.5;
  struct Case {
    const char16_t* contents;
    bool third;  // the stack height includes a third of the text height
    bool bar;
  };
  const Case cases[] = {{u"\\S1/2;", true, true}, {u"\\S1^2;", true, false}, {u"\\S1#2;", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(dbtest::narrow(OdString(c.contents)));
    std::vector<TextProps> runs = runsOf(m_style, c.contents, m_db);
    ASSERT_FALSE(runs.empty());
    TextProps& stack = runs[0];
    ASSERT_TRUE(stack.stacked);
    stack.measure(OdString(c.contents), m_db);
    const double* m = stack.detail().stackMetrics;
    EXPECT_GT(m[7], 0.0);
    EXPECT_GT(m[6], 0.0);
    EXPECT_NEAR(m[5], m[7] + m[6] + (c.third ? h / 3 : 0.0), 1e-9);
    stack.location.set(10, 20, 0);
    TextProps upper, lower;
    stack.splitStack(upper, lower);
    EXPECT_TRUE(upper.firstStackPart);
    EXPECT_TRUE(lower.secondStackPart);
    EXPECT_TRUE(upper.runText(OdString()) == OdString(u"1"));
    EXPECT_TRUE(lower.runText(OdString()) == OdString(u"2"));
    EXPECT_EQ(upper.hasUnderline, c.bar);
    if (c.contents[3] == u'/') {
      // Both parts centred over the stack's ink width, the bar halfway up the stack.
      EXPECT_NEAR(upper.detail().underlineStart.y, 20 + m[5] / 2, 1e-9);
      EXPECT_NEAR(upper.location.x + m[8] + m[0] / 2, 10 + m[4] / 2, 1e-9);
      EXPECT_NEAR(lower.location.x + m[9] + m[1] / 2, 10 + m[4] / 2, 1e-9);
    } else if (c.contents[3] == u'^') {
      EXPECT_NEAR(upper.location.x + m[8], 10, 1e-9);
      EXPECT_NEAR(lower.location.x + m[9], 10, 1e-9);
    }
  }
}

// A TrueType font measures its runs upright: a slanted diagonal stack leaves its numerator the
// room of the whole slant, so the denominator sits that much further right than upright.
TEST_F(TextDraw, ASlantedDiagonalStackLeavesRoomForItsNumeratorsSlant) {
  OdGiTextStyle trueType = m_style;
  trueType.assignTrueTypeDescriptor(OdString(u"Arial"), false, false, 0, 34);
  trueType.loadFonts(m_db.get());
  if (!trueType.font() || trueType.font()->isShapeFont()) {
    std::printf("no TrueType font for Arial; test skipped\n");
    return;
  }
  const double h = 2.5, slant = 15.0 * std::numbers::pi / 180.0;
  const auto split = [&](double angle, TextProps& upper, TextProps& lower) {
    OdGiTextStyle style = trueType;
    style.assignSlantAngle(angle);
    std::vector<TextProps> runs = runsOf(style, u"\\S1#2;", m_db);
    ASSERT_FALSE(runs.empty());
    TextProps& stack = runs[0];
    ASSERT_TRUE(stack.stacked);
    stack.measure(OdString(u"\\S1#2;"), m_db);
    stack.location.set(10, 20, 0);
    stack.splitStack(upper, lower);
  };
  // The ink of each part, measured alone in the slanted style.
  const auto ink = [&](const char16_t* text, double& minX, double& maxX) {
    TextProps run;
    run.style = trueType;
    run.style.assignSlantAngle(slant);
    run.textStart = 0;
    run.textLength = 1;
    run.measure(OdString(text), m_db);
    minX = run.boxMin.x;
    maxX = run.boxMax.x;
  };
  double upperMin = 0.0, upperMax = 0.0, lowerMin = 0.0, lowerMax = 0.0;
  ink(u"1", upperMin, upperMax);
  ink(u"2", lowerMin, lowerMax);
  TextProps upper, lower;
  split(slant, upper, lower);
  EXPECT_NEAR(upper.location.x, 10.0 - upperMin, 1e-9);
  // The denominator's ink starts a third of the height and the slant right of the numerator's.
  EXPECT_NEAR(lower.location.x + lowerMin, upper.location.x + upperMax + h / 3.0 + std::tan(slant) * h, 1e-9);
}

class AnnotativeTextDraw : public TextDraw {
 protected:
  // The scale of the drawing's scale list ("1:n" is one paper unit for n drawing units).
  OdDbAnnotationScalePtr scale(const char16_t* name, double drawingUnits) {
    OdDbDictionaryPtr named =
        OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObject(OdDb::kForWrite).get());
    const OdString listName(OD_T("ACAD_SCALELIST"));
    OdDbDictionaryPtr list = OdDbDictionaryPtr::cast(named->openEntry(listName, OdDb::kForWrite).get());
    if (list.isNull()) {
      list = OdDbDictionary::createObject();
      named->putEntry(listName, list.get());
    }
    OdDbScalePtr object = OdDbScale::newInstance();
    object->setScaleName(OdString(name));
    object->setPaperUnits(1.0);
    object->setDrawingUnits(drawingUnits);
    return odDbAnnotationScaleOf(list->putEntry(OdString(name), object.get()));
  }
  OdSmartPtr<OdDbBlockTableRecord> modelSpace() {
    return OdSmartPtr<OdDbBlockTableRecord>::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite).get());
  }
  // A single-line attribute on a reference in model space.
  OdDbTextPtr addAttribute(const OdDbTextPtr& attribute) {
    OdSmartPtr<OdDbSymbolTable> table =
        OdSmartPtr<OdDbSymbolTable>::cast(m_db->idOfBlockTable().fetchObject(OdDb::kForWrite).get());
    OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::newInstance();
    block->setRecordName(OdString(u"B"));
    OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
    reference->assignBlockRecord(table->addRecord(block.get()));
    modelSpace()->addEntity(reference.get());
    return OdDbTextPtr::cast(reference->addAttribute(attribute.get()).fetchObject(OdDb::kForWrite).get());
  }
  // What the entity draws: its world drawing, or its viewport drawing when it asks for one.
  static std::vector<DrawnText> drawn(const OdDbText* entity) {
    RecordingWorldDraw world;
    if (entity->produceWorldGeometryImpl(&world)) return world.geometry.texts;
    RecordingViewportDraw viewport;
    entity->produceViewportGeometryImpl(&viewport);
    return viewport.geometry.texts;
  }
};

// A single-line text, attribute and attribute definition keep their own placement at 1:1 and a
// placement of their own at 1:2; the drawing's current scale decides which one draws, the height
// following the ratio of the default scale to the current one.
TEST_F(AnnotativeTextDraw, SingleLineTextsDrawAtTheScaleInForce) {
  const OdDbAnnotationScalePtr one = scale(u"1:1", 1.0), half = scale(u"1:2", 2.0);
  enum class Kind { kText, kAttribute, kDefinition };
  for (const Kind kind : {Kind::kText, Kind::kAttribute, Kind::kDefinition}) {
    SCOPED_TRACE(static_cast<int>(kind));
    OdDbTextPtr text = kind == Kind::kText        ? OdDbText::createObject()
                       : kind == Kind::kAttribute ? OdDbTextPtr(OdDbAttribute::createObject().get())
                                                  : OdDbTextPtr(OdDbAttributeDefinition::createObject().get());
    if (kind != Kind::kText)
      OdDbAttributeDefinitionPtr::cast(text.get()).isNull()
          ? OdDbAttributePtr::cast(text.get())->setTag(OdString(u"ABC"))
          : OdDbAttributeDefinitionPtr::cast(text.get())->setTag(OdString(u"ABC"));
    text->setStyleId(m_styleId);
    text->setPlainString(OdString(u"ABC"));
    text->setCharHeight(2.5);
    text->setBasePoint(OdGePoint3d(100, 100, 0));
    if (kind == Kind::kAttribute)
      text = addAttribute(text);
    else
      modelSpace()->addEntity(text.get());
    OdDbObjectContexts::addContext(text.get(), one.get());
    OdDbObjectContexts::addContext(text.get(), half.get());
    const OdDbContextDataStore* store =
        OdDbObjectImpl::getImpl(text.get())->isEntityImpl()
            ? static_cast<OdDbEntityImpl*>(OdDbObjectImpl::getImpl(text.get()))->contextDataStore()
            : nullptr;
    ASSERT_NE(store, nullptr);
    OdDbTextObjectContextDataPtr atHalf = OdDbTextObjectContextDataPtr::cast(
        store->dataForContext(OdString(kAnnotationScalesCollection), half.get()).get());
    ASSERT_FALSE(atHalf.isNull());
    EXPECT_EQ(kind != Kind::kText, !OdDbMTextAttributeObjectContextDataPtr::cast(atHalf.get()).isNull());
    atHalf->assignPosition(OdGeFlatPoint(80, 40));
    atHalf->assignRotation(kPi / 2);

    struct Case {
      const OdDbAnnotationScale* inForce;
      OdGePoint3d position;
      double height;
      OdGeVector3d direction;
    };
    const Case cases[] = {{one.get(), OdGePoint3d(100, 100, 0), 2.5, OdGeVector3d(1, 0, 0)},
                          {half.get(), OdGePoint3d(80, 40, 0), 5.0, OdGeVector3d(0, 1, 0)}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.height);
      m_db->setCANNOSCALE(OdRxObjectPtr(const_cast<OdDbAnnotationScale*>(c.inForce)));
      const std::vector<DrawnText> texts = drawn(text.get());
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_EQ(texts[0].text, OdString(u"ABC"));
      EXPECT_LE(texts[0].position.distanceTo(c.position), 1e-9);
      EXPECT_NEAR(texts[0].style.textHeight(), c.height, 1e-9);
      EXPECT_TRUE(texts[0].direction.isEqualTo(c.direction, OdGeTolerance{1e-9, 1e-9}));
      if (kind != Kind::kText) continue;
      // The box of the drawn text answers for the scale in force too.
      OdArray<OdGePoint3d> box;
      text->boundingPoints(box);
      ASSERT_EQ(box.size(), 4u);
      for (const OdGePoint3d& corner : box) EXPECT_LE(corner.distanceTo(c.position), 4.0 * c.height);
    }
    // The entity keeps its own values.
    EXPECT_LE(text->basePoint().distanceTo(OdGePoint3d(100, 100, 0)), 1e-9);
    EXPECT_NEAR(text->charHeight(), 2.5, 1e-9);
    m_db->setCANNOSCALE(OdRxObjectPtr(one.get()));
  }
}

// A viewport turned a quarter about the view axis, and a viewport draw that hands it out.
class TurnedViewport : public OdGiViewport {
 public:
  void addReference() override {}
  void releaseReference() override {}
  OdGeMatrix3d modelToEyeMatrix() const override { return eyeToModelMatrix().inverse(); }
  OdGeMatrix3d eyeToModelMatrix() const override {
    return OdGeMatrix3d::makeRotationMatrix(kPi / 2, OdGeVector3d(0, 0, 1));
  }
  OdGeMatrix3d worldToEyeMatrix() const override { return modelToEyeMatrix(); }
  void deviceCorners(OdGeFlatPoint& lowerLeft, OdGeFlatPoint& upperRight) const override {
    lowerLeft = OdGeFlatPoint(0, 0);
    upperRight = OdGeFlatPoint(100, 100);
  }
};

class TurnedViewportDraw : public RecordingViewportDraw {
 public:
  mutable TurnedViewport viewport;
  OdGiViewport* currentViewport() const override { return &viewport; }
};

// An annotative text with the paper-orientation mark lies in the view plane of the viewport it is
// drawn in; without the mark, or not annotative, it keeps its own direction.
TEST_F(AnnotativeTextDraw, PaperOrientedTextsLieInTheView) {
  const OdDbAnnotationScalePtr one = scale(u"1:1", 1.0);
  struct Case {
    bool annotative;
    OdInt16 mark;
    bool turned;
  };
  const Case cases[] = {{true, 1, true}, {true, 0, false}, {true, -1, false}, {false, 1, false}};
  for (const Case& c : cases) {
    OdDbTextPtr text = OdDbText::createObject();
    text->setStyleId(m_styleId);
    text->setPlainString(OdString(u"ABC"));
    modelSpace()->addEntity(text.get());
    if (c.mark >= 0) {
      OdXDataLookups::registerApp(m_db.get(), OdString(u"AcadAnnoPO"));
      OdResBufPtr xdata = OdResBuf::newWithString(1001, OdString(u"AcadAnnoPO"));
      xdata->linkNext(OdResBuf::newWithInt16(1070, c.mark).get());
      text->replaceXData(xdata.get());
    }
    if (c.annotative) {
      OdDbObjectContexts::addContext(text.get(), one.get());
      ASSERT_EQ(OdDbAnnotativeObjectPE::switchAnnotative(text.get(), true), eOk);
    }
    m_db->setCANNOSCALE(OdRxObjectPtr(one.get()));
    TurnedViewportDraw draw;
    text->produceViewportGeometryImpl(&draw);
    ASSERT_EQ(draw.geometry.texts.size(), 1u);
    const OdGeVector3d expected = c.turned ? OdGeVector3d(0, 1, 0) : OdGeVector3d(1, 0, 0);
    EXPECT_TRUE(draw.geometry.texts[0].direction.isEqualTo(expected, OdGeTolerance{1e-9, 1e-9}))
        << c.annotative << " " << c.mark;
  }
}

// A world draw that also answers as the viewport draw of the turned viewport, as a vectorizer does.
class OrientingWorldDraw : public RecordingWorldDraw {
 public:
  mutable TurnedViewportDraw companion;
  OdRxObject* queryInterface(const OdRxClass* asked) const override {
    if (asked == OdGiViewportDraw::desc()) return &companion;
    return RecordingWorldDraw::queryInterface(asked);
  }
};

// An annotative MText with the mark is laid out in the view plane about its location.
TEST_F(AnnotativeTextDraw, PaperOrientedMTextsLieInTheView) {
  for (const bool marked : {true, false}) {
    OdDbMTextPtr m = OdDbMText::createObject();
    m->setRawContents(OdString(u"ABC"));
    m->setStyleId(m_styleId);
    m->setInsertionPoint(OdGePoint3d(10, 20, 0));
    modelSpace()->addEntity(m.get());
    if (marked) {
      OdXDataLookups::registerApp(m_db.get(), OdString(u"AcadAnnoPO"));
      OdResBufPtr xdata = OdResBuf::newWithString(1001, OdString(u"AcadAnnoPO"));
      xdata->linkNext(OdResBuf::newWithInt16(1070, 1).get());
      m->replaceXData(xdata.get());
    }
    ASSERT_EQ(OdDbAnnotativeObjectPE::switchAnnotative(m.get(), true), eOk);
    OrientingWorldDraw draw;
    m->produceWorldGeometryImpl(&draw);
    ASSERT_EQ(draw.geometry.texts.size(), 1u) << marked;
    const OdGeVector3d expected = marked ? OdGeVector3d(0, 1, 0) : OdGeVector3d(1, 0, 0);
    EXPECT_TRUE(draw.geometry.texts[0].direction.isEqualTo(expected, OdGeTolerance{1e-9, 1e-9})) << marked;
    EXPECT_TRUE(m->xAxisDirection().isEqualTo(OdGeVector3d(1, 0, 0))) << "the MText keeps its own axes";
  }
}

// Transforming an annotative text carries the placement of every scale with it.
TEST_F(AnnotativeTextDraw, TransformsMoveEveryScalesPlacement) {
  const OdDbAnnotationScalePtr one = scale(u"1:1", 1.0), half = scale(u"1:2", 2.0);
  struct Case {
    const char* what;
    OdGeMatrix3d m;
    OdGePoint3d own, atHalf;
    double halfRotation;
  };
  const Case cases[] = {
      {"move", OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(10, 0, 0)), OdGePoint3d(110, 100, 0),
       OdGePoint3d(90, 40, 0), kPi / 2},
      {"quarter turn", OdGeMatrix3d::makeRotationMatrix(kPi / 2, OdGeVector3d(0, 0, 1)), OdGePoint3d(-100, 100, 0),
       OdGePoint3d(-40, 80, 0), kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbTextPtr text = OdDbText::createObject();
    text->setStyleId(m_styleId);
    text->setPlainString(OdString(u"ABC"));
    text->setBasePoint(OdGePoint3d(100, 100, 0));
    modelSpace()->addEntity(text.get());
    OdDbObjectContexts::addContext(text.get(), one.get());
    OdDbObjectContexts::addContext(text.get(), half.get());
    const OdDbContextDataStore* store =
        static_cast<OdDbEntityImpl*>(OdDbObjectImpl::getImpl(text.get()))->contextDataStore();
    ASSERT_NE(store, nullptr);
    OdDbTextObjectContextDataPtr atHalf = OdDbTextObjectContextDataPtr::cast(
        store->dataForContext(OdString(kAnnotationScalesCollection), half.get()).get());
    ASSERT_FALSE(atHalf.isNull());
    atHalf->assignPosition(OdGeFlatPoint(80, 40));
    atHalf->assignRotation(kPi / 2);
    ASSERT_EQ(text->applyTransform(c.m), eOk);
    EXPECT_LE(text->basePoint().distanceTo(c.own), 1e-9);
    EXPECT_NEAR(atHalf->positionOf().x, c.atHalf.x, 1e-9);
    EXPECT_NEAR(atHalf->positionOf().y, c.atHalf.y, 1e-9);
    EXPECT_NEAR(atHalf->rotationOf(), c.halfRotation, 1e-9);
    OdDbTextObjectContextDataPtr atOne = OdDbTextObjectContextDataPtr::cast(
        store->dataForContext(OdString(kAnnotationScalesCollection), one.get()).get());
    ASSERT_FALSE(atOne.isNull());
    EXPECT_NEAR(atOne->positionOf().x, c.own.x, 1e-9) << "the default scale's data move as the text does";
  }
}

// An annotative text with no data for the scale in force shows only when the drawing shows the
// annotation of every scale, or when it is drawn for extents or explode.
TEST_F(AnnotativeTextDraw, TextsWithoutTheScaleInForceShowOnlyWhenAllAreVisible) {
  const OdDbAnnotationScalePtr one = scale(u"1:1", 1.0), half = scale(u"1:2", 2.0);
  OdDbTextPtr text = OdDbText::createObject();
  text->setStyleId(m_styleId);
  text->setPlainString(OdString(u"ABC"));
  modelSpace()->addEntity(text.get());
  OdDbObjectContexts::addContext(text.get(), one.get());
  OdDbTextPtr plain = OdDbText::createObject();
  plain->setStyleId(m_styleId);
  plain->setPlainString(OdString(u"DEF"));
  modelSpace()->addEntity(plain.get());
  struct Case {
    const OdDbAnnotationScale* inForce;
    bool allVisible;
    OdInt32 kind;
    bool shown;
  };
  const Case cases[] = {
      {half.get(), false, kGiRegenStandardDisplay, false}, {half.get(), true, kGiRegenStandardDisplay, true},
      {half.get(), false, kGiRegenForExtents, true},       {half.get(), false, kGiRegenForExplode, true},
      {one.get(), false, kGiRegenStandardDisplay, true},
  };
  for (const Case& c : cases) {
    m_db->setCANNOSCALE(OdRxObjectPtr(const_cast<OdDbAnnotationScale*>(c.inForce)));
    m_db->setANNOALLVISIBLE(c.allVisible);
    RecordingWorldDraw draw;
    draw.kind = c.kind;
    text->produceWorldGeometryImpl(&draw);
    EXPECT_EQ(draw.geometry.texts.size(), c.shown ? 1u : 0u) << c.allVisible << " " << c.kind;
    RecordingWorldDraw other;
    plain->produceWorldGeometryImpl(&other);
    EXPECT_EQ(other.geometry.texts.size(), 1u) << "a text that is not annotative always shows";
  }
  m_db->setANNOALLVISIBLE(true);
  m_db->setCANNOSCALE(OdRxObjectPtr(one.get()));
}

}  // namespace

}  // namespace text_text_draw_test
