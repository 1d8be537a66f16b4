// Text primitives through the explode collectors: styled texts become multi-line texts whose
// format codes carry the style, mirrored or vertical ones and plain ones single-line texts, and
// the geometry explode names a new style for fonts no style of the drawing has.
#include <gtest/gtest.h>

#include <functional>

#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "gi/interfaces/OdGiDrawObjectForExplodeAsR12.h"
#include "gi/interfaces/OdGiDrawObjectForExplodeGeometry.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "text/entities/OdDbText.h"
#include "text/mtext/OdDbMText.h"

namespace text_text_explode_test {

namespace texttest {

// Entity that draws whatever its functor draws, so a test can feed one chosen primitive to a
// collector through the ordinary world-draw call. With no functor set it draws nothing and still
// reports success.
class Writer : public OdDbEntity {
 public:
  ODRX_DECLARE_MEMBERS(Writer);
  Writer() : OdDbEntity(new OdDbEntityImpl()) {}
  static OdRxObjectPtr construct() { return OdRxObjectPtr(new Writer(), kOdAdopt); }
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override {
    if (draw) draw(worldDraw->worldGeometry());
    return true;
  }
  std::function<void(OdGiWorldGeometry*)> draw;
};
ODRX_DEFINE_MEMBERS_LINKAGE(inline, Writer, OdDbEntity, OD_T("TextExplodeWriter"), Writer::construct, 0, 0, 0,
                            OD_T("TEXTEXPLODEWRITER"), OD_T(""), 0)

}  // namespace texttest

using texttest::Writer;

class TextExplode : public NewDatabaseFixture {
 protected:
  void SetUp() override {
    // The base fixture comes first and the class is registered on top of it; TearDown undoes the
    // two in reverse, so the class goes while the base fixture's environment still stands.
    NewDatabaseFixture::SetUp();
    Writer::rxInit();
  }
  void TearDown() override {
    Writer::rxUninit();
    NewDatabaseFixture::TearDown();
  }
  // Draws one text at (1, 2, 0) along the X axis and returns what the collector makes of it; the
  // template argument picks the collector and so the kind of pieces. The length -1 passes the
  // whole string up to its terminating zero. The functor holds the arguments by reference, so it
  // may run only while this call lasts.
  template <class Collector = OdGiDrawObjectForExplode>
  OdResult explode(const OdChar* text, const OdGiTextStyle* style, bool raw, OdRxObjectPtrArray& pieces) {
    OdSmartPtr<Writer> writer(Writer::construct());
    m_db->addObjectToDatabase(writer.get(), m_db->currentSpaceId());
    writer->draw = [&](OdGiWorldGeometry* g) {
      g->drawTextStyled(OdGePoint3d(1, 2, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), text, -1, raw, style);
    };
    OdStaticRxObject<Collector> collector;
    return collector.gatherPieces(writer.get(), pieces);
  }
  // Each value here turns up in the expected format codes: the two false flags as b0 and i0, then
  // c0 and p34, the width factor as \W and the tracking as \T. A changed default changes the
  // strings of the cases below.
  static OdGiTextStyle trueTypeStyle() {
    OdGiTextStyle style;
    style.assignTrueTypeDescriptor(OD_T("Arial"), false, false, 0, 34);
    style.assignTextHeight(2.0);
    style.assignWidthFactor(1.0);
    style.assignTrackingPercent(1.0);
    return style;
  }
  // Reads the first piece only, so the array must not be empty. A piece of another type gives a
  // marker string, which fails the comparison with a readable message instead of a null
  // dereference.
  static std::u16string contentsOf(const OdRxObjectPtrArray& pieces) {
    OdDbMTextPtr m = OdDbMTextPtr::cast(pieces[0].get());
    if (m.isNull()) return u"(no MText)";
    const OdString raw = m->rawContents();
    return std::u16string(raw.c_str(), static_cast<size_t>(raw.getLength()));
  }
};

// The codes stand in a fixed order before the text: font, width, tracking, slant if there is one,
// overline, underline. Capital \O and \L switch a line on, small \o and \l switch it off, and the
// off codes are written too.
TEST_F(TextExplode, StyledTextsBecomeMTextWithTheStyleInFormatCodes) {
  OdGiTextStyle shx;
  shx.assignFontName(OD_T("txt"));
  shx.assignBigFontName(OD_T("bigfont.shx"));
  // A shape font is written with \F and its file names instead of \f and a typeface: "txt" gains
  // its extension, and the big font follows after a comma.
  shx.markShapeFont(true);
  shx.assignTextHeight(2.0);
  shx.assignWidthFactor(1.0);
  shx.assignTrackingPercent(1.0);
  OdGiTextStyle slanted = trueTypeStyle();
  // Pi / 12 radians is 15 degrees, which is what \Q carries; styles without a slant get no \Q at
  // all.
  slanted.assignSlantAngle(3.14159265358979323846 / 12);
  OdGiTextStyle marked = trueTypeStyle();
  marked.switchUnderline(true);
  marked.switchOverline(true);
  struct Case {
    const char16_t* text;
    const OdGiTextStyle style;
    const char16_t* contents;
  };
  // Besides the styles, the cases pin the text itself: trailing spaces are dropped, a lone brace
  // is escaped with a backslash, and a balanced pair passes through unchanged.
  const Case cases[] = {
      {u"ABC  ", trueTypeStyle(), u"\\fArial|b0|i0|c0|p34;\\W1.0000000000;\\T1.0000000000;\\o\\lABC"},
      {u"ABC", shx, u"\\Ftxt.shx,bigfont.shx;\\W1.0000000000;\\T1.0000000000;\\o\\lABC"},
      {u"A", slanted, u"\\fArial|b0|i0|c0|p34;\\W1.0000000000;\\T1.0000000000;\\Q15.0000000000;\\o\\lA"},
      {u"{", trueTypeStyle(), u"\\fArial|b0|i0|c0|p34;\\W1.0000000000;\\T1.0000000000;\\o\\l\\{"},
      {u"{a}", trueTypeStyle(), u"\\fArial|b0|i0|c0|p34;\\W1.0000000000;\\T1.0000000000;\\o\\l{a}"},
      {u"x", marked, u"\\fArial|b0|i0|c0|p34;\\W1.0000000000;\\T1.0000000000;\\O\\Lx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    OdRxObjectPtrArray pieces;
    ASSERT_EQ(explode(c.text, &c.style, false, pieces), eOk);
    ASSERT_EQ(pieces.length(), 1u);
    EXPECT_EQ(contentsOf(pieces), c.contents);
  }
}

TEST_F(TextExplode, MirroredRawAndEmptyTextsAndTheR12Collector) {
  OdGiTextStyle mirrored = trueTypeStyle();
  mirrored.switchFlag80(true);
  OdRxObjectPtrArray pieces;
  // Raw text has no control codes, so its percent signs must survive being read as a single-line
  // text: the two signs become four. Read back, "%%%" gives one sign and the last "%" stands for
  // itself, which makes two again.
  ASSERT_EQ(explode(u"50%%", &mirrored, true, pieces), eOk);
  OdDbTextPtr text = OdDbTextPtr::cast(pieces[0].get());
  ASSERT_FALSE(text.isNull());
  EXPECT_TRUE(text->isFlippedX());
  EXPECT_EQ(text->plainString(), OdString(u"50%%%%"));
  EXPECT_EQ(text->charHeight(), 2.0);

  OdGiTextStyle marked = trueTypeStyle();
  marked.switchUnderline(true);
  marked.switchOverline(true);
  OdRxObjectPtrArray r12;
  // The R12 collector gives a single-line text although this style is not mirrored. Having no
  // format codes, that text carries the lines as toggles at its front, overline before underline.
  ASSERT_EQ(explode<OdGiDrawObjectForExplodeAsR12>(u"50%%", &marked, true, r12), eOk);
  text = OdDbTextPtr::cast(r12[0].get());
  ASSERT_FALSE(text.isNull());
  EXPECT_EQ(text->plainString(), OdString(u"%%O%%U50%%%%"));

  OdRxObjectPtrArray none;
  // Dropping the trailing spaces leaves nothing to write, so the explode fails and adds no piece.
  EXPECT_EQ(explode(u"   ", &marked, false, none), eCanNotExplodeEntity);
  EXPECT_TRUE(none.isEmpty());
  // No style: the default style's height.
  OdRxObjectPtrArray plain;
  ASSERT_EQ(explode(u"abc", nullptr, false, plain), eOk);
  EXPECT_EQ(OdDbMTextPtr::cast(plain[0].get())->charHeight(), OdGiTextStyle().textHeight());
  // A style of no height cannot make a multi-line text.
  OdGiTextStyle flat = trueTypeStyle();
  flat.assignTextHeight(0.0);
  EXPECT_EQ(explode(u"abc", &flat, false, none), eCanNotExplodeEntity);
}

TEST_F(TextExplode, GeometryExplodeNamesAStyleForFontsNoStyleHas) {
  OdGiTextStyle mirrored;
  mirrored.assignFontName(OD_T("unusual.shx"));
  mirrored.markShapeFont(true);
  mirrored.assignTextHeight(1.0);
  // Mirroring makes the pieces single-line texts, which the cast in the loop below relies on.
  mirrored.switchFlag80(true);
  OdGiTextStyle other = mirrored;
  other.assignFontName(OD_T("another.shx"));
  OdDbObjectId made[3];
  // The order matters, since the runs share one database: the first makes a record, the second
  // must find it again, and the third, differing only in its font name, must make the next one.
  const OdGiTextStyle* styles[3] = {&mirrored, &mirrored, &other};
  for (int i = 0; i < 3; ++i) {
    OdRxObjectPtrArray pieces;
    ASSERT_EQ(explode<OdGiDrawObjectForExplodeGeometry>(u"t", styles[i], false, pieces), eOk);
    made[i] = OdDbTextPtr::cast(pieces[0].get())->textEntityStyle();
  }
  OdDbSymbolTablePtr table = OdDbSymbolTable::tryCast(m_db->idOfTextStyleTable().fetchObject().get());
  EXPECT_EQ(made[0], table->lookupId(OD_T("EXPLODED0")));
  EXPECT_EQ(made[1], made[0]);  // the same fonts again: the record made before
  EXPECT_EQ(made[2], table->lookupId(OD_T("EXPLODED1")));
}

}  // namespace text_text_explode_test
