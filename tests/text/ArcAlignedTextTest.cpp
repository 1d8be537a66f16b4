// Arc-aligned text: its characters placed along the arc for each alignment and direction, the
// character cache, following its arc, transformation, and its records through whole drawings.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "TextTestSupport.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/object/OdDbObjectIterator.h"
#include "entities/curves/OdDbArc.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "tests/support/FixtureFile.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "runtime/strings/OdAnsiString.h"
#include "text/arctext/OdArcTextLayout.h"
#include "text/arctext/OdDbArcAlignedText.h"
#include "text/rtext/RText.h"

namespace text_arc_aligned_text_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

// One string handed to the recorder, with its position and direction already carried through the
// matrix stack, so tests can compare them with world coordinates directly.
struct Drawn {
  OdGePoint3d position;
  OdGeVector3d direction;
  OdString text;
};

// Stands in for the drawing target: it keeps the texts and two-point lines an entity emits, in
// call order, so a test can index characters by their place in the layout.
class Recorder : public OdGiWorldGeometry {
 public:
  std::vector<Drawn> texts;
  std::vector<std::pair<OdGePoint3d, OdGePoint3d>> lines;
  // Starts with the identity, so back() is valid before any matrix is pushed. Each unstackMatrix
  // must match an earlier stackMatrix, or this base entry would be popped.
  std::vector<OdGeMatrix3d> stack{OdGeMatrix3d()};
  // Reference counting does nothing here, so no release can delete the recorder.
  void addReference() override {}
  void releaseReference() override {}
  // The new matrix is multiplied on the right, so the innermost one acts on a point first and the
  // outer ones follow.
  void stackMatrix(const OdGeMatrix3d& m) override { stack.push_back(stack.back() * m); }
  void unstackMatrix() override { stack.pop_back(); }
  void drawTextStyled(const OdGePoint3d& position, const OdGeVector3d&, const OdGeVector3d& direction,
                      const OdChar* text, OdInt32 length, bool, const OdGiTextStyle*) override {
    // The arguments are const references, so copies are made for transformBy to change. The string
    // is built from the given length and does not rely on a terminator.
    texts.push_back({OdGePoint3d(position).transformBy(stack.back()), OdGeVector3d(direction).transformBy(stack.back()),
                     OdString(text, length)});
  }
  void drawPolylinePoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*, OdInt32) override {
    // Only polylines of exactly two points are kept, which is the form an underline takes; other
    // counts are dropped without a record.
    if (count == 2)
      lines.emplace_back(OdGePoint3d(points[0]).transformBy(stack.back()),
                         OdGePoint3d(points[1]).transformBy(stack.back()));
  }
};
using RecordingDraw = texttest::WorldDrawOver<Recorder>;

// Angle about the origin, so it is the angle on the arc only for texts centred there. atan2 gives
// negative values below the x axis; adding a full turn moves them up, so a point at -pi/2 reads as
// 3*pi/2.
double angleOf(const OdGePoint3d& p) {
  double a = std::atan2(p.y, p.x);
  return a < 0 ? a + 2 * kPi : a;
}

std::string fixture(const std::string& name) { return dbtest::fixtureBytes("ent/" + name); }

// Collects the model space entities of class T in iteration order. The cast gives null for other
// classes, and those are skipped. The returned smart pointers keep holding the entities until the
// vector is destroyed.
template <class T>
std::vector<OdSmartPtr<T>> modelEntities(OdDbDatabase* db) {
  std::vector<OdSmartPtr<T>> found;
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(db->idOfModelSpace().fetchObject());
  if (space.isNull()) return found;
  for (OdSmartPtr<OdDbObjectIterator> it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdSmartPtr<T> entity = OdSmartPtr<T>::cast(it->openCurrent());
    if (!entity.isNull()) found.push_back(entity);
  }
  return found;
}

// Texts from newText are not added to m_db, so most tests lay them out as free objects. Tests that
// need an object id or a filer working on a database add the text themselves.
class ArcAlignedTextTest : public NewDatabaseFixture {
 protected:
  // Text on the upper half of a circle of radius 10 about the origin, height 1.
  OdDbArcAlignedTextPtr newText(const char16_t* string, OdInt16 alignment, OdInt16 direction = 1) {
    OdDbArcAlignedTextPtr text = OdDbArcAlignedText::createObject();
    text->assignTextString(OdString(string));
    text->assignRadius(10);
    text->assignStartAngle(0);
    text->assignEndAngle(kPi);
    text->assignTextHeight(1);
    text->assignAlignment(alignment);
    text->assignTextDirection(direction);
    return text;
  }
};

TEST_F(ArcAlignedTextTest, AlignmentsAndDirectionsPlaceTheCharacters) {
  // Without a drawing context every character measures one height wide.
  const double v = 10;
  // Angle taken by one character. Its baseline is a chord of length 1 whose midpoint lies at
  // distance v, so its ends lie at sqrt(0.25 + v*v). For v = 10 that is about 10.0125, and the
  // angle is about 0.0999, slightly less than the 0.1 an arc length of 1 would give.
  const double alpha = 2 * std::asin(1.0 / (2 * std::sqrt(0.25 + v * v)));
  struct Case {
    const char* name;
    OdInt16 alignment, direction;
    double leftOffset, rightOffset;
    // Offsets are arc lengths, so they are divided by the baseline radius: 0.5 at radius 10 is
    // 0.05. Outward text runs towards smaller angles, so right-aligned text has its last end at
    // 0.05 and its first start three characters further on; centred text starts one and a half
    // characters beyond pi/2.
    double firstAngle;  // of the first character's start corner
    // Only the sign is used in the checks below; the size is worked out again for the baseline
    // radius in force.
    double step;  // angle from one character to the next
  };
  const Case cases[] = {
      {"outward left", 2, 1, 0.5, 0.0, kPi - 0.5 / v, -alpha},
      {"outward right", 3, 1, 0.0, 0.5, 0.5 / v + 3 * alpha, -alpha},
      {"outward centre", 4, 1, 0.0, 0.0, kPi / 2 + 1.5 * alpha, -alpha},
      // Inward: left and right swap and the characters run counterclockwise from the start limit.
      {"inward left", 2, 2, 0.0, 0.5, 0.5 / (v + 1), alpha},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbArcAlignedTextPtr text = newText(u"ABC", c.alignment, c.direction);
    text->assignLeftOffset(c.leftOffset);
    text->assignRightOffset(c.rightOffset);
    RecordingDraw draw;
    ASSERT_TRUE(text->produceWorldGeometryImpl(&draw));
    // Stops this test on a wrong count, because the loop below indexes three entries.
    ASSERT_EQ(draw.geometry.texts.size(), 3u);
    // Inward text stands one height further out, its characters upside down towards the centre.
    const double baseline = c.direction == 2 ? v + 1 : v;
    for (int i = 0; i < 3; ++i) {
      const Drawn& d = draw.geometry.texts[std::size_t(i)];
      EXPECT_EQ(d.text, OdString(std::u16string(1, char16_t(u'A' + i)).c_str()));
      // An inward baseline lies at radius 11, where the same character width covers a smaller
      // angle, about 0.0908 instead of 0.0999.
      const double expected =
          c.direction == 2 ? 2 * std::asin(1.0 / (2 * std::sqrt(0.25 + baseline * baseline))) : alpha;
      const double step = c.step > 0 ? expected : -expected;
      EXPECT_NEAR(angleOf(d.position), c.firstAngle + i * step, 1e-9) << i;
      // The recorded position is a corner of the chord, not its midpoint, so it lies a little
      // outside the baseline radius: sqrt(100.25) for outward text.
      EXPECT_NEAR(OdGeVector3d(d.position.x, d.position.y, 0).length(), std::sqrt(0.25 + baseline * baseline), 1e-9);
      // The baseline is a chord: it runs clockwise for outward text, counterclockwise inward.
      const double turn = d.position.x * d.direction.y - d.position.y * d.direction.x;
      EXPECT_EQ(turn < 0, c.direction == 1) << i;
    }
  }
}

TEST_F(ArcAlignedTextTest, FitSpreadsTheCharactersBetweenTheLimitsAndIgnoresSpacing) {
  OdDbArcAlignedTextPtr text = newText(u"ABCD", OdDbArcAlignedText::kFit);
  // A spacing this large would move the characters visibly if fit alignment took it into account.
  text->assignCharacterSpacing(5);
  text->assignLeftOffset(1);
  text->assignRightOffset(2);
  RecordingDraw draw;
  text->produceWorldGeometryImpl(&draw);
  ASSERT_EQ(draw.geometry.texts.size(), 4u);
  const double alpha = 2 * std::asin(1.0 / (2 * std::sqrt(0.25 + 100)));
  // The left offset of 1 at radius 10 moves the first start corner 0.1 back from the end limit at
  // pi.
  EXPECT_NEAR(angleOf(draw.geometry.texts[0].position), kPi - 0.1, 1e-9);
  // The last character ends at the start limit.
  EXPECT_NEAR(angleOf(draw.geometry.texts[3].position), 0.2 + alpha, 1e-9);

  // An arc across angle 0 is unwrapped, and the left offset then also moves the start limit.
  OdDbArcAlignedTextPtr across = newText(u"AB", OdDbArcAlignedText::kFit);
  // The arc runs counterclockwise from 3*pi/2 through 0 to pi/2, so its start angle is numerically
  // larger than its end angle.
  across->assignStartAngle(3 * kPi / 2);
  across->assignEndAngle(kPi / 2);
  across->assignLeftOffset(1);
  RecordingDraw second;
  across->produceWorldGeometryImpl(&second);
  ASSERT_EQ(second.geometry.texts.size(), 2u);
  EXPECT_NEAR(angleOf(second.geometry.texts[0].position), kPi / 2 - 0.1, 1e-9);
  // The right offset is not set here. The 0.1 at this limit comes from the left offset of 1, the
  // same shift as at the other end.
  EXPECT_NEAR(angleOf(second.geometry.texts[1].position), 3 * kPi / 2 + 0.1 + alpha, 1e-9);
}

TEST_F(ArcAlignedTextTest, UnitsEscapesReversalAndSpaces) {
  struct Case {
    const char16_t* text;
    std::vector<std::u16string> units;
  };
  // A complete \U+ escape with four hex digits, or \M+ with five, stays one unit and so takes one
  // place on the arc. %%d is not treated as a code and falls into three units. The G breaks the
  // hex digits of \U+00G0, so that string falls into seven single characters.
  const Case cases[] = {
      {u"A\\U+00B0B", {u"A", u"\\U+00B0", u"B"}},
      {u"%%d", {u"%", u"%", u"d"}},
      {u"\\M+18140x", {u"\\M+18140", u"x"}},
      {u"\\U+00G0", {u"\\", u"U", u"+", u"0", u"0", u"G", u"0"}},
      {u"", {}},
  };
  for (const Case& c : cases) {
    const OdArray<OdString> units = arcTextUnits(OdString(c.text));
    // The lengths must agree before the loop indexes units by the expected count.
    ASSERT_EQ(units.length(), c.units.size());
    for (std::size_t i = 0; i < c.units.size(); ++i) EXPECT_EQ(units[OdUInt32(i)], OdString(c.units[i].c_str()));
  }

  OdDbArcAlignedTextPtr text = newText(u"A\\U+00B0B", OdDbArcAlignedText::kLeft);
  // Reversal works on whole units, not on code units: the escape moves as one piece and stays
  // readable, while B comes first.
  text->assignReversed(true);
  RecordingDraw draw;
  text->produceWorldGeometryImpl(&draw);
  ASSERT_EQ(draw.geometry.texts.size(), 3u);
  EXPECT_EQ(draw.geometry.texts[0].text, OdString(u"B"));
  EXPECT_EQ(draw.geometry.texts[1].text, OdString(u"\\U+00B0"));

  // A space takes no width: only the spacing separates its neighbours.
  OdDbArcAlignedTextPtr spaced = newText(u"A B", OdDbArcAlignedText::kLeft);
  RecordingDraw withSpace;
  spaced->produceWorldGeometryImpl(&withSpace);
  ASSERT_EQ(withSpace.geometry.texts.size(), 3u);
  // Entry 1 is the space, which is still drawn as a text of its own, and entry 2 is B. With no
  // spacing set they start at the same angle.
  EXPECT_NEAR(angleOf(withSpace.geometry.texts[1].position), angleOf(withSpace.geometry.texts[2].position), 1e-12);

  // Nothing to lay out: an empty text, or a baseline at the centre.
  OdDbArcAlignedTextPtr empty = newText(u"", OdDbArcAlignedText::kLeft);
  RecordingDraw none;
  empty->produceWorldGeometryImpl(&none);
  EXPECT_TRUE(none.geometry.texts.empty());
  OdDbArcAlignedTextPtr inside = newText(u"AB", OdDbArcAlignedText::kLeft);
  // On this side the offset and the height both reduce the radius: 10 - 9 - 1 = 0. A baseline of
  // radius zero gives no angle per character, so nothing is drawn.
  inside->assignTextSide(2);
  inside->assignOffsetFromArc(9);
  RecordingDraw collapsed;
  inside->produceWorldGeometryImpl(&collapsed);
  EXPECT_TRUE(collapsed.geometry.texts.empty());
}

TEST_F(ArcAlignedTextTest, CacheReplaysUnderlinesAndEmptiesOnChange) {
  OdDbArcAlignedTextPtr text = newText(u"AB", OdDbArcAlignedText::kCenter);
  text->assignUnderlined(true);
  RecordingDraw first, second;
  text->produceWorldGeometryImpl(&first);
  // The first drawing fills the cache with one entry per character; the second must give the same
  // positions and underlines with it in place.
  EXPECT_EQ(text->cachedCharacterCount(), 2);
  text->produceWorldGeometryImpl(&second);
  ASSERT_EQ(first.geometry.texts.size(), second.geometry.texts.size());
  for (std::size_t i = 0; i < first.geometry.texts.size(); ++i)
    EXPECT_TRUE(first.geometry.texts[i].position.isEqualTo(second.geometry.texts[i].position));
  ASSERT_EQ(first.geometry.lines.size(), 2u);
  EXPECT_EQ(second.geometry.lines.size(), 2u);
  // Each underline is one character wide, just below the baseline.
  const auto& line = first.geometry.lines[0];
  EXPECT_NEAR(line.first.distanceTo(line.second), 1.0, 1e-9);
  text->assignTextString(OdString(u"ABC"));
  // The setter itself empties the cache. The count is already 0 before another drawing, so stale
  // characters cannot be replayed for the new string.
  EXPECT_EQ(text->cachedCharacterCount(), 0);
}

TEST_F(ArcAlignedTextTest, TransformScalesTheArcNotTheText) {
  OdDbArcAlignedTextPtr text = newText(u"AB", OdDbArcAlignedText::kLeft);
  text->assignCenter(OdGePoint3d(1, 1, 0));
  // Scaling by 2 about (5, 5) takes the centre (1, 1) to 5 + 2 * (1 - 5) = -3 in both coordinates
  // and doubles the radius from 10 to 20.
  ASSERT_EQ(text->applyTransform(OdGeMatrix3d::makeUniformScaling(2, OdGePoint3d(5, 5, 0))), eOk);
  EXPECT_DOUBLE_EQ(text->radius(), 20);
  EXPECT_DOUBLE_EQ(text->textHeight(), 1);
  EXPECT_TRUE(text->center().isEqualTo(OdGePoint3d(-3, -3, 0)));
  EXPECT_DOUBLE_EQ(text->startAngle(), 0);
  // Unequal x and y factors would turn the circle into an ellipse, which a single radius cannot
  // hold. The call is refused, and the radius stays at the 20 left by the first transformation.
  EXPECT_EQ(text->applyTransform(OdGeMatrix3d::makeAxisScaling(OdGeVector3d(1, 2, 1))),
            eCannotTransformByNonUniformScalingMatrix);
  EXPECT_DOUBLE_EQ(text->radius(), 20);
}

TEST_F(ArcAlignedTextTest, FollowsItsArcUntilTheArcIsErased) {
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
  OdDbArcPtr arc = OdDbArc::createObject();
  arc->assignCenter(OdGePoint3d(2, 3, 0));
  arc->assignRadius(7);
  arc->assignStartAngle(0.5);
  arc->assignEndAngle(2.5);
  const OdDbObjectId arcId = space->addEntity(arc.get());
  // The arc is released here because assignArc gets only its id and has to reach it through the
  // database.
  arc = nullptr;
  OdDbArcAlignedTextPtr text = newText(u"AB", OdDbArcAlignedText::kLeft);
  // The text needs an id of its own before it is linked, since the arc records its follower by
  // object id, as the reactor check below shows.
  const OdDbObjectId textId = space->addEntity(text.get());
  // Linking takes over the arc's geometry at once: the radius changes from 10 to 7 without any
  // change to the arc.
  text->assignArc(arcId);
  EXPECT_DOUBLE_EQ(text->radius(), 7);
  EXPECT_TRUE(text->center().isEqualTo(OdGePoint3d(2, 3, 0)));
  // The text and model space are released so that nothing here still holds the text when the arc's
  // change has to update it.
  text = nullptr;
  space = nullptr;

  // A change of the arc reaches the text through its reactor.
  OdDbArcPtr open = OdDbArcPtr::cast(arcId.fetchObject(OdDb::kForWrite));
  ASSERT_TRUE(open->holdsPersistentReactor(textId));
  open->assignRadius(9);
  // The arc is released before the text is read, so the change has been passed on by then.
  open = nullptr;
  OdDbArcAlignedTextPtr back = OdDbArcAlignedTextPtr::cast(textId.fetchObject());
  EXPECT_DOUBLE_EQ(back->radius(), 9);
  // Released again, because erasing the arc has to modify the text.
  back = nullptr;

  OdDbObjectPtr erasing = arcId.fetchObject(OdDb::kForWrite);
  ASSERT_EQ(erasing->setErasedState(true), eOk);
  erasing = nullptr;
  back = OdDbArcAlignedTextPtr::cast(textId.fetchObject());
  // Erasing the arc clears the link but not the geometry: the text keeps the last radius it took
  // over, 9.
  EXPECT_TRUE(back->arcId().isNull());
  EXPECT_DOUBLE_EQ(back->radius(), 9);

  // Only arcs can be followed.
  OdDbArcAlignedTextPtr other = OdDbArcAlignedTextPtr::cast(textId.fetchObject(OdDb::kForWrite));
  // Model space is a block table record, so its id is valid but names an object of the wrong
  // class, and the call throws.
  EXPECT_THROW(other->assignArc(m_db->idOfModelSpace()), OdError);
}

TEST_F(ArcAlignedTextTest, OlderFilesTakeTheTextInTheBigFontsCodePage) {
  OdDbArcAlignedTextPtr text = newText(u"A\u4E2D", 1);
  // This name also serves as the marker by which the DWG log is searched below, so it must differ
  // from the big font names used.
  text->assignFontName(OdString(u"txt.shx"));
  m_db->addObjectToDatabase(text.get());
  // The text written by the filer: the string entry that follows the big font name.
  const auto written = [&](bool dxf, OdDbFiler::FilerKind kind, OdDb::DwgVersion version) {
    OdString out;
    if (dxf) {
      auto filer = OdDbRecordingDxfFiler::createObject(kind, version);
      filer->setDatabase(m_db.get());
      text->writeDxfFields(filer.get());
      // DXF entries carry group codes, so the text is found by code 1 rather than by its place in
      // the record.
      for (const auto& entry : filer->log().entries())
        if (entry.groupCode == 1) out = entry.text;
      return out;
    }
    auto filer = OdDbRecordingDwgFiler::createObject(kind, version);
    filer->setDatabase(m_db.get());
    text->writeDwgFields(filer.get());
    // The font name, the big font name, then the text.
    int after = -1;
    for (const auto& entry : filer->log().entries()) {
      if (entry.type != OdDbFilerLog::kString) continue;
      // Counting is checked before the marker, so the font name itself is not counted: txt.shx
      // sets after to 0, the big font name makes it 1, and the next string makes it 2 and is
      // returned.
      if (after >= 0 && ++after == 2) return entry.text;
      if (after < 0 && entry.text == OdString(u"txt.shx")) after = 0;
    }
    return out;
  };
  // The bytes a narrow file receives, what is not ASCII as <hex>; a wide text as its units.
  const auto shown = [](const OdString& value, bool narrow) {
    std::string out;
    const auto put = [&](unsigned u) {
      if (u < 128) {
        out.push_back(static_cast<char>(u));
      } else {
        // Room for the longest result of a 32-bit value: eight hex digits, two brackets and the
        // terminator make 11.
        char hex[12];
        std::snprintf(hex, sizeof hex, "<%X>", u);
        out += hex;
      }
    };
    if (narrow) {
      const OdAnsiString bytes(value);
      // The cast to unsigned char is needed where char is signed; without it a byte of 128 or more
      // would turn into a huge unsigned value.
      for (int i = 0; i < bytes.length(); ++i) put(static_cast<unsigned char>(bytes.c_str()[i]));
    } else {
      for (int i = 0; i < value.getLength(); ++i) put(value.codeUnitAt(i));
    }
    return out;
  };
  struct Case {
    const char* name;
    const char16_t* bigFont;
    OdDbFiler::FilerKind kind;
    OdDb::DwgVersion version;
    const char* expected;
  };
  // In old files the character leaves as an escape: \M+2 followed by its Big5 bytes A4A4 when the
  // big font implies that code page, otherwise \U+4E2D. The extension of the font name makes no
  // difference. From 2007 on, and in copy filers, the code unit itself is written.
  const Case cases[] = {
      {"big font, version 26", u"chineset.shx", OdDbFiler::kFileFiler, OdDb::kDwgVersionAC701a, "A\\M+2A4A4"},
      {"big font without extension", u"chineset", OdDbFiler::kFileFiler, OdDb::kDwgVersionR2000, "A\\M+2A4A4"},
      {"no big font, version 26", u"", OdDbFiler::kFileFiler, OdDb::kDwgVersionAC701a, "A\\U+4E2D"},
      {"big font, 2007 file", u"chineset.shx", OdDbFiler::kFileFiler, OdDb::kDwgVersionR2007, "A<4E2D>"},
      {"big font, copy filer", u"chineset.shx", OdDbFiler::kCopyFiler, OdDb::kDwgVersionR2000, "A<4E2D>"},
  };
  for (const Case& c : cases) {
    text->assignBigFontName(OdString(c.bigFont));
    for (const bool dxf : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (dxf ? " DXF" : " DWG"));
      // Mirrors the rule under test: only file filers up to this version carry narrow text, so
      // only their strings are turned into bytes before comparison.
      const bool narrow = c.kind == OdDbFiler::kFileFiler && c.version <= OdDb::kDwgVersionAC701a;
      EXPECT_EQ(shown(written(dxf, c.kind, c.version), narrow), c.expected);
    }
  }
  // The entity keeps its own text whatever it wrote.
  EXPECT_EQ(text->textString(), OdString(u"A\u4E2D"));
}

TEST_F(ArcAlignedTextTest, DrawingsKeepArcTextAndRTextAsThemselves) {
  std::string bytes = fixture("arctext.dxf");
  ASSERT_FALSE(bytes.empty()) << "fixture missing";
  OdDbDatabasePtr db = dbtest::loadDrawingBytes(bytes);
  ASSERT_FALSE(db.isNull());
  // The fields the fixture gives; only resident RTexts evaluate their expression.
  const auto expectFixtureFields = [](const OdDbArcAlignedText* t, const RText* r, bool resident) {
    EXPECT_EQ(t->textString(), OdString(u"ARC TEXT"));
    EXPECT_DOUBLE_EQ(t->radius(), 20);
    EXPECT_NEAR(t->endAngle(), kPi, 1e-12);
    EXPECT_DOUBLE_EQ(t->textHeight(), 2.5);
    EXPECT_DOUBLE_EQ(t->characterSpacing(), 0.5);
    EXPECT_DOUBLE_EQ(t->rightOffset(), 0.25);
    EXPECT_DOUBLE_EQ(t->leftOffset(), 0.75);
    EXPECT_EQ(t->alignment(), OdDbArcAlignedText::kCenter);
    EXPECT_TRUE(t->isUnderlined());
    EXPECT_TRUE(t->isShxFont());
    EXPECT_EQ(t->textColorIndex(), 256);
    // The link to the arc must survive too; a round trip that kept only the copied radius would
    // fail here.
    EXPECT_FALSE(t->arcId().isNull());
    EXPECT_EQ(t->fetchColorIndex(), 1);
    EXPECT_EQ(r->stringValue(), OdString(u"$(+,1,2)"));
    EXPECT_EQ(r->flags(), RText::kDiesel);
    EXPECT_DOUBLE_EQ(r->height(), 2);
    EXPECT_TRUE(r->position().isEqualTo(OdGePoint3d(30, -10, 0)));
    if (resident) {
      // The stored expression stays as written, while the content is its result: 1 + 2 gives 3.
      EXPECT_EQ(r->contentText(), OdString(u"3"));
    }
  };
  {
    // The block's scope releases the entity pointers before the database is written below.
    SCOPED_TRACE("as loaded");
    const auto texts = modelEntities<OdDbArcAlignedText>(db.get());
    const auto rtexts = modelEntities<RText>(db.get());
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_EQ(rtexts.size(), 1u);
    expectFixtureFields(texts[0].get(), rtexts[0].get(), true);
  }
  {
    SCOPED_TRACE("DWG 2000");
    std::string written = dbtest::writeDrawingBytes(db.get(), 0, OdDb::kDwgVersionR2000);
    OdDbDatabasePtr again = dbtest::loadDrawingBytes(written);
    ASSERT_FALSE(again.isNull());
    const auto texts = modelEntities<OdDbArcAlignedText>(again.get());
    const auto rtexts = modelEntities<RText>(again.get());
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_EQ(rtexts.size(), 1u);
    expectFixtureFields(texts[0].get(), rtexts[0].get(), true);
  }
  // The DXF records of both entities, written and read back by a filer of their own.
  for (const OdDb::DwgVersion version : {OdDb::kDwgVersionR2000, OdDb::kDwgVersionR2010}) {
    SCOPED_TRACE(static_cast<int>(version));
    const auto texts = modelEntities<OdDbArcAlignedText>(db.get());
    const auto rtexts = modelEntities<RText>(db.get());
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_EQ(rtexts.size(), 1u);
    // Copies a source entity's DXF fields into a blank one through a single filer. The database is
    // set so that the reference to the arc can be resolved on reading, and rewind moves back to
    // the first entry, since writing leaves the filer at the end.
    const auto twin = [&](const OdDbEntity* source, OdDbEntity* target) {
      auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, version);
      filer->setDatabase(db.get());
      source->writeDxfFields(filer.get());
      filer->rewind();
      EXPECT_EQ(target->readDxfFields(filer.get()), eOk);
    };
    // Fresh instances hold none of the fixture's values, so whatever matches afterwards came
    // through the records.
    OdDbArcAlignedTextPtr text = OdDbArcAlignedTextPtr::cast(OdDbArcAlignedText::desc()->createInstance());
    RTextPtr rtext = RTextPtr::cast(RText::desc()->createInstance());
    twin(texts[0].get(), text.get());
    twin(rtexts[0].get(), rtext.get());
    expectFixtureFields(text.get(), rtext.get(), false);
  }
}

}  // namespace

}  // namespace text_arc_aligned_text_test
