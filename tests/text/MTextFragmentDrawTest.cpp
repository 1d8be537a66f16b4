// Laid-out MText as fragments: one per formatting change on a line, each in its own colour,
// field values over their grey boxes, and a drawing that stops when asked to abort.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <utility>

#include "geometry/bounds/OdGeExtents3d.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdStripedLockGuard.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/threads/ThreadsCounter.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/text/FieldTestSupport.h"
#include "tests/text/MTextTestSupport.h"
#include "text/entities/OdDbText.h"
#include "text/mtext/OdDbMText.h"
#include "text/mtext/OdDbMTextImpl.h"
#include "text/mtext/OdMTextLayout.h"

namespace text_m_text_fragment_draw_test {

namespace {

constexpr double kHeight = 2.0;
constexpr OdUInt32 kGrey = 0xC2C0C0C0u;

std::string narrow(const OdString& s) {
  std::string out;
  for (int k = 0; k < s.getLength(); ++k) out += static_cast<char>(s.codeUnitAt(k));
  return out;
}

OdUInt32 indexColor(OdInt16 index) {
  OdUInt32 word = 0;
  OdCmRawColor::setColorIndex(word, index);
  return word;
}

// Records the texts and polygons drawn with the traits' colour and fill at that moment; asks to
// abort once abortAfter texts were drawn.
class ColourCalls : public OdGiWorldGeometry, public OdGiWorldDraw, public OdGiSubEntityTraits {
 public:
  struct Call {
    std::string text;  // empty for a polygon
    OdUInt32 color;
    OdInt32 fill;
    std::vector<OdGePoint3d> points;
  };
  OdInt32 kind = kGiRegenStandardDisplay;
  std::size_t abortAfter = 1000;
  std::vector<Call> calls;
  OdCmRawColor color{0xC3000005u};
  OdInt32 fill = kGiFillNever;

  void addReference() override {}
  void releaseReference() override {}
  OdInt32 regenerationKind() const override { return kind; }
  bool isAbortRequested() const override { return texts() >= abortAfter; }
  OdGiSubEntityTraits* entityTraits() const override { return const_cast<ColourCalls*>(this); }
  OdGiWorldGeometry* worldGeometry() const override { return const_cast<ColourCalls*>(this); }
  void assignTrueColor(const OdCmRawColor& c) override { color = c; }
  OdCmRawColor currentTrueColor() const override { return color; }
  void assignFillMode(OdInt32 mode) override { fill = mode; }
  OdInt32 currentFillMode() const override { return fill; }
  void drawTextStyled(const OdGePoint3d& at, const OdGeVector3d&, const OdGeVector3d&, const OdChar* text,
                      OdInt32 length, bool, const OdGiTextStyle*) override {
    calls.push_back(Call{narrow(OdString(text, length)), color.rawValue(), fill, {at}});
  }
  void drawPolygonPoints(OdInt32 count, const OdGePoint3d* points) override {
    calls.push_back(Call{std::string(), color.rawValue(), fill, std::vector<OdGePoint3d>(points, points + count)});
  }
  std::size_t texts() const {
    std::size_t n = 0;
    for (const Call& c : calls) n += c.text.empty() ? 0 : 1;
    return n;
  }
};

class MTextFragmentDraw : public NewDatabaseFixture {
 protected:
  OdDbMTextPtr make(const char16_t* contents, double width = 0.0) {
    return mtexttest::makeMText(m_db, contents, kHeight, width, 1);
  }
  static std::vector<std::string> texts(const OdDbMText* m) {
    m->measuredHeight();
    const OdArray<MTextFragment>& f = OdDbMTextImpl::getImpl(m)->m_fragments;
    std::vector<std::string> out;
    for (unsigned i = 0; i < f.size(); ++i) out.push_back(narrow(f[i].text));
    return out;
  }
  static const OdArray<MTextFragment>& fragments(const OdDbMText* m) {
    m->measuredHeight();
    return OdDbMTextImpl::getImpl(m)->m_fragments;
  }
};

using Texts = std::vector<std::string>;

TEST_F(MTextFragmentDraw, ALineGivesOneFragmentPerFormattingChange) {
  const double word = make(u"aaaa")->measuredWidth();
  struct Case {
    const char* name;
    const char16_t* contents;
    double width;
    Texts expected;
    Texts exploded;  // when it differs from the fragments without trailing blanks
  };
  const Case cases[] = {
      {"words of one formatting", u"aaaa bbbb cccc", 0.0, {"aaaa bbbb cccc"}, {}},
      {"a colour change", u"aaaa {\\C1;bbbb} cccc", 0.0, {"aaaa ", "bbbb", " cccc"}, {}},
      {"a colour inside a word", u"aa\\C1;aa bb", 0.0, {"aa", "aa bb"}, {}},
      {"a height change", u"aaaa \\H2x;bbbb cccc", 0.0, {"aaaa ", "bbbb cccc"}, {}},
      {"each line its own", u"aaaa bbbb cccc dddd", word * 2.5, {"aaaa bbbb", "cccc dddd"}, {}},
      {"each paragraph its own", u"aaaa bbbb\\Pcccc", 0.0, {"aaaa bbbb", "cccc"}, {}},
      {"a fraction between words",
       u"aa \\S1/2; bb cc",
       0.0,
       {"aa ", "1", "2", " bb cc"},
       {"aa", "%%U1", "2", " bb cc"}},
      {"an underline", u"aa \\Lbb cc\\l dd", 0.0, {"aa ", "bb cc", " dd"}, {"aa", "%%Ubb cc", " dd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbMTextPtr m = make(c.contents, c.width);
    EXPECT_EQ(texts(m.get()), c.expected);
    // Explode makes one text per fragment.
    OdRxObjectPtrArray pieces;
    ASSERT_EQ(m->explodeDefault(pieces), eOk);
    Texts exploded;
    for (unsigned i = 0; i < pieces.size(); ++i) {
      OdDbTextPtr text = OdDbTextPtr::cast(pieces[i].get());
      ASSERT_FALSE(text.isNull());
      exploded.push_back(narrow(text->plainString()));
    }
    Texts trimmed = c.expected;
    for (std::string& s : trimmed) s.erase(s.find_last_not_of(' ') + 1);
    // Decorated text (a fraction's bar too) explodes with its decoration code.
    EXPECT_EQ(exploded, c.exploded.empty() ? trimmed : c.exploded);
  }
}

TEST_F(MTextFragmentDraw, MergedWordsKeepTheirPlaces) {
  // A fragment of several words starts where its first word did and the next fragment where the
  // words end, as when each word was laid out apart.
  OdDbMTextPtr merged = make(u"aaaa bbbb {\\C1;cccc}");
  const OdArray<MTextFragment>& f = fragments(merged.get());
  ASSERT_EQ(f.size(), 2u);
  const double words = make(u"aaaa bbbb x")->measuredWidth() - make(u"x")->measuredWidth();
  EXPECT_NEAR(f[1].location.x - f[0].location.x, words, 1e-9);
  EXPECT_NEAR(merged->measuredWidth(), make(u"aaaa bbbb cccc")->measuredWidth(), 1e-9);
}

TEST_F(MTextFragmentDraw, FragmentsDrawInTheirOwnColours) {
  struct Case {
    const char* name;
    const char16_t* contents;
    OdUInt32 color;
  };
  const Case cases[] = {
      {"the MText's own", u"x", indexColor(3)},
      {"an index", u"\\C1;x", indexColor(1)},
      {"by layer", u"\\C256;x", indexColor(256)},
      {"by block", u"\\C0;x", indexColor(0)},
      {"an index out of range is by layer", u"\\C999;x", indexColor(256)},
      {"a true colour, red in the low byte", u"\\c255;x", 0xC2FF0000u},
      {"a group's colour ends with it", u"{\\C1;y}x", indexColor(3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbMTextPtr m = make(c.contents);
    m->setColorIndexValue(3);
    ColourCalls draw;
    m->produceWorldGeometryImpl(&draw);
    ASSERT_FALSE(draw.calls.empty());
    EXPECT_EQ(draw.calls.back().text, "x");
    EXPECT_EQ(draw.calls.back().color, c.color);
    // The traits' colour comes back for what the entity draws next.
    EXPECT_EQ(draw.color.rawValue(), 0xC3000005u);
  }
  // Exploded texts keep the colours.
  OdDbMTextPtr two = make(u"{\\C1;y}x");
  two->setColorIndexValue(3);
  OdRxObjectPtrArray pieces;
  ASSERT_EQ(two->explodeDefault(pieces), eOk);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(OdDbTextPtr::cast(pieces[0].get())->colorObject().rawValue(), indexColor(1));
  EXPECT_EQ(OdDbTextPtr::cast(pieces[1].get())->colorObject().rawValue(), indexColor(3));
  // A colour and its underline: the line is drawn in the run's colour too.
  OdDbMTextPtr m = make(u"a\\C1;\\Lb");
  OdArray<MTextFragment> f = fragments(m.get());
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[1].color, indexColor(1));
}

TEST_F(MTextFragmentDraw, DrawingStopsWhenAskedToAbort) {
  OdDbMTextPtr m = make(u"a\\Pb\\Pc\\Pd");
  ColourCalls whole, stopped;
  m->produceWorldGeometryImpl(&whole);
  EXPECT_EQ(whole.texts(), 4u);
  stopped.abortAfter = 2;
  m->produceWorldGeometryImpl(&stopped);
  EXPECT_EQ(stopped.texts(), 2u);
  // The cache is whole for the next drawing.
  EXPECT_EQ(fragments(m.get()).size(), 4u);
}

// A word wider than its box breaks between characters only in the block of a table.
TEST_F(MTextFragmentDraw, WordsBreakBetweenCharactersInATablesBlock) {
  const double four = make(u"aaaa")->measuredWidth();
  OdSmartPtr<OdDbSymbolTable> table =
      OdSmartPtr<OdDbSymbolTable>::cast(m_db->idOfBlockTable().fetchObject(OdDb::kForWrite).get());
  struct Case {
    const char16_t* block;
    std::size_t texts;
  };
  const Case cases[] = {{u"*T", 3}, {u"*U", 1}, {u"T", 1}};
  for (const Case& c : cases) {
    OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::newInstance();
    block->setRecordName(OdString(c.block));
    table->addRecord(block.get());
    OdDbMTextPtr m = make(u"aaaaaaaaaa", four * 1.01);
    block->addEntity(m);
    ColourCalls draw;
    m->produceWorldGeometryImpl(&draw);
    EXPECT_EQ(draw.texts(), c.texts) << narrow(block->recordName());
  }
}

// A change of the text style lays the text out again on its next drawing.
TEST_F(MTextFragmentDraw, ALaterChangeOfTheStyleLaysTheTextOutAgain) {
  OdSmartPtr<OdDbBlockTableRecord> space = OdDbBlockTableRecord::tryCast(
      OdDbDatabaseCachedIds::of(m_db)->modelSpaceId().fetchObjectOrThrow(OdDb::kForWrite).get());
  OdDbMTextPtr m = make(u"aaaa");
  space->addEntity(m);
  const double before = m->measuredWidth();
  ASSERT_GT(before, 0.0);
  {
    OdDbTextStyleTableRecordPtr style =
        OdDbTextStyleTableRecord::tryCast(m->textEntityStyle().fetchObject(OdDb::kForWrite).get());
    ASSERT_FALSE(style.isNull());
    style->setWidthFactor(2.0);
  }
  ColourCalls draw;
  m->produceWorldGeometryImpl(&draw);
  EXPECT_NEAR(m->measuredWidth(), 2.0 * before, 1e-9);
  ASSERT_EQ(fragments(m.get()).size(), 1u);
  EXPECT_DOUBLE_EQ(fragments(m.get())[0].style.widthFactor(), 2.0);
}

// On a threaded drawing, a thread that draws an MText waits while another holds its cache.
TEST_F(MTextFragmentDraw, ThreadsDrawingOneMTextTakeTurns) {
  using namespace std::chrono_literals;
  OdSmartPtr<OdDbBlockTableRecord> space = OdDbBlockTableRecord::tryCast(
      OdDbDatabaseCachedIds::of(m_db)->modelSpaceId().fetchObjectOrThrow(OdDb::kForWrite).get());
  OdDbMTextPtr m = make(u"aaaa");
  space->addEntity(m);
  space = nullptr;
  m_db->integerDatabaseOp(1);
  runningThreadsCounter().increment();
  {
    OdStripedLockGuard held(OdDbMTextImpl::getImpl(m.get()), m_db.get());
    ASSERT_TRUE(held.isLocked());
    std::atomic<bool> drawn{false};
    std::thread other([&] {
      ColourCalls draw;
      m->produceWorldGeometryImpl(&draw);
      drawn = true;
    });
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(drawn);
    held.unlock();
    other.join();
    EXPECT_TRUE(drawn);
  }
  runningThreadsCounter().decrement();
  m_db->integerDatabaseOp(0);
}

class MTextFieldBoxes : public MTextFragmentDraw {
 protected:
  void SetUp() override {
    MTextFragmentDraw::SetUp();
    if (HasFatalFailure()) return;
    m_classes.emplace();
    m_previousHost = OdDbDatabaseHostedState::of(m_db)->hostAppServices();
    OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&m_host);
  }
  void TearDown() override {
    if (m_db) OdDbDatabaseHostedState::of(m_db)->setHostAppServices(m_previousHost);
    m_db = nullptr;
    m_classes.reset();
    MTextFragmentDraw::TearDown();
  }
  // An MText of model space whose "TEXT" field is the text given around one child field, the
  // file name (which a drawing never saved shows as "----").
  OdDbMTextPtr withField(const char16_t* before, const char16_t* after) {
    OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::tryCast(
        OdDbDatabaseCachedIds::of(m_db)->modelSpaceId().fetchObjectOrThrow(OdDb::kForWrite).get());
    OdDbMTextPtr m = make(u"typed");
    block->addEntity(m);
    OdDbFieldPtr field = OdDbField::createObject();
    EXPECT_FALSE(m->attachField(OdString(u"TEXT"), field).isNull());
    OdDbFieldPtr child = OdDbField::createObject();
    child->setFieldCode(OdString(u"\\AcVar Filename"));
    OdArray<OdDbFieldPtr> children;
    children.append(child);
    const std::u16string code = std::u16string(before) + u"%<\\_FldIdx 0>%" + after;
    field->setFieldCode(OdString(code.c_str()), OdDbField::kTextField, &children);
    return m;
  }
  std::optional<texttest::FieldClasses> m_classes;
  OdStaticRxObject<OdDbHostAppServices> m_host;
  OdDbHostAppServices* m_previousHost = nullptr;
};

TEST_F(MTextFieldBoxes, AFieldsValueIsDrawnOverAGreyBox) {
  OdDbMTextPtr m = withField(u"ab ", u" cd");
  const OdArray<MTextFragment>& f = fragments(m.get());
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(narrow(f[1].text), "----");
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_EQ(f[i].inField, i == 1) << i;
    EXPECT_EQ(f[i].fieldBox.size(), i == 1 ? 4u : 0u) << i;
  }
  // The box runs from the start of the value to its end, below and above the baseline.
  const OdArray<OdGePoint3d>& box = f[1].fieldBox;
  ASSERT_EQ(box.size(), 4u);
  EXPECT_NEAR(box[0].x, f[1].location.x, 1e-9);
  EXPECT_NEAR(box[2].x, f[2].location.x, kHeight * 0.2);
  EXPECT_LT(box[0].y, f[1].location.y);
  EXPECT_GT(box[1].y, f[1].location.y + kHeight * 0.5);
  // The stored contents stay as they were.
  EXPECT_TRUE(m->rawContents() == OdString(u"typed"));

  ColourCalls draw;
  m->produceWorldGeometryImpl(&draw);
  ASSERT_EQ(draw.calls.size(), 4u);
  EXPECT_EQ(draw.calls[0].text, "ab ");
  EXPECT_TRUE(draw.calls[1].text.empty());
  EXPECT_EQ(draw.calls[1].color, kGrey);
  EXPECT_EQ(draw.calls[1].fill, kGiFillAlways);
  EXPECT_EQ(draw.calls[2].text, "----");
  EXPECT_EQ(draw.calls[2].fill, kGiFillNever);
  EXPECT_EQ(draw.calls[2].color, m->colorObject().rawValue());

  // Measuring extents, or with field display off, draws no box.
  ColourCalls extents;
  extents.kind = kGiRegenForExtents;
  m->produceWorldGeometryImpl(&extents);
  EXPECT_EQ(extents.calls.size(), 3u);
  m_host.setFIELDDISPLAY(0);
  ColourCalls hidden;
  m->produceWorldGeometryImpl(&hidden);
  EXPECT_EQ(hidden.calls.size(), 3u);
}

TEST_F(MTextFieldBoxes, BoxesLeanWithTheTextUpTo85Degrees) {
  OdArray<MTextFragment> upright = fragments(make(u"----").get());
  ASSERT_EQ(upright.size(), 1u);
  upright[0].inField = true;
  struct Case {
    double oblique;
    bool sheared;
  };
  for (const Case c : {Case{0.0, false}, Case{0.5, true}, Case{-0.5, true}, Case{1.5, false}}) {
    SCOPED_TRACE(c.oblique);
    OdArray<MTextFragment> f = upright;
    f[0].style.assignSlantAngle(c.oblique);
    computeFieldBackgroundBoxes(m_db, f, OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0));
    ASSERT_EQ(f[0].fieldBox.size(), 4u);
    const OdGePoint3d bottom = f[0].fieldBox[0], top = f[0].fieldBox[1];
    EXPECT_NEAR(top.x - bottom.x, c.sheared ? std::tan(c.oblique) * (top.y - bottom.y) : 0.0, 1e-9);
  }
  // A tab, or a fragment outside any field, gets no box.
  OdArray<MTextFragment> f = upright;
  f[0].tab = true;
  f.append(upright[0]);
  f[1].inField = false;
  computeFieldBackgroundBoxes(m_db, f, OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0));
  EXPECT_TRUE(f[0].fieldBox.isEmpty());
  EXPECT_TRUE(f[1].fieldBox.isEmpty());
}

// A top-to-bottom MText's fragments carry their decoration lines down the column: the underline
// on its left, the overline on its right, the strike-through down its middle, each as long as the
// fragment's characters.
TEST_F(MTextFragmentDraw, VerticalTextHasItsLinesDownTheColumn) {
  struct Case {
    const char16_t* contents;
    bool decorated;
  };
  for (const Case& c : {Case{u"\\L\\O\\KLINES", true}, Case{u"PLAIN", false}}) {
    SCOPED_TRACE(narrow(OdString(c.contents)));
    OdDbMTextPtr m = make(c.contents);
    m->setFlowMode(3);
    const OdArray<MTextFragment>& f = fragments(m.get());
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].hasUnderline, c.decorated);
    EXPECT_EQ(f[0].hasOverline, c.decorated);
    EXPECT_EQ(f[0].hasStrikeThrough, c.decorated);
    if (!c.decorated) continue;
    const MTextDecorationLines& lines = f[0].lines();
    const std::pair<OdGePoint3d, OdGePoint3d> each[] = {{lines.underlineStart, lines.underlineEnd},
                                                        {lines.strikeStart, lines.strikeEnd},
                                                        {lines.overlineStart, lines.overlineEnd}};
    // Each down the column, from about the top of the first character to the foot of the last.
    for (const auto& [a, b] : each) {
      EXPECT_NEAR(a.x, b.x, 1e-9);
      EXPECT_GT(a.y - b.y, 4.0 * kHeight);
      EXPECT_NEAR(a.y, each[0].first.y, 1e-9);
      EXPECT_NEAR(b.y, each[0].second.y, 1e-9);
    }
    // Left to right: underline, strike-through, overline, a column's width and a fifth of the
    // height on each side apart.
    EXPECT_LT(each[0].first.x, each[1].first.x);
    EXPECT_LT(each[1].first.x, each[2].first.x);
    EXPECT_GT(each[2].first.x - each[0].first.x, 0.4 * kHeight + 0.3 * kHeight);
  }
}

// A field's value down a column sits on a grey box as long as its text and as wide as its column.
TEST_F(MTextFieldBoxes, AVerticalFieldsBoxSpansItsColumn) {
  OdDbMTextPtr m = withField(u"", u"");
  m->setFlowMode(3);
  const OdArray<MTextFragment>& f = fragments(m.get());
  ASSERT_FALSE(f.isEmpty());
  const MTextFragment& value = f[0];
  ASSERT_TRUE(value.inField);
  ASSERT_EQ(value.fieldBox.size(), 4u);
  OdGeExtents3d box;
  for (const OdGePoint3d& p : value.fieldBox) box.includePoint(p);
  const OdGeVector3d size = box.maxPoint() - box.minPoint();
  EXPECT_GT(size.x, 0.3 * kHeight);
  EXPECT_LT(size.x, 2.0 * kHeight);
  EXPECT_GT(size.y, 3.0 * kHeight);  // "----" down the column
}

}  // namespace

}  // namespace text_m_text_fragment_draw_test
