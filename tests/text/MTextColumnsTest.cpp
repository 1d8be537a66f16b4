// Multi-line text in columns: how lines are dealt into static and dynamic columns, where each
// column hangs, the size the columns measure, the column texts kept for older files, and the
// column setters.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "tests/support/DatabaseTestEnvironment.h"
#include "text/mtext/OdDbMText.h"
#include "text/mtext/OdDbMTextImpl.h"
#include "text/mtext/OdMTextLayout.h"
#include "text/mtext/TextProps.h"

namespace text_m_text_columns_test {

namespace {

constexpr double kHeight = 2.0;
constexpr double kWidth = 10.0;
constexpr double kGutter = 1.0;
// Under the exactly style a column of k lines is h + (k - 1) 5/3 h tall down to its last
// baseline, with h/3 below it.
constexpr double kNext = 5.0 * kHeight / 3.0;

std::string narrow(const OdString& s) {
  std::string out;
  for (int i = 0; i < s.getLength(); ++i) out += static_cast<char>(s.codeUnitAt(i) & 0x7F);
  return out;
}

class MTextColumns : public NewDatabaseFixture {
 protected:
  OdDbMTextPtr make(const char16_t* contents, int attachment = 1) {
    OdDbMTextPtr m = OdDbMText::createObject();
    m->applyDatabaseDefaults(m_db);
    m->setCharHeight(kHeight);
    m->setLineGapRule(2);
    m->setRawContents(OdString(contents));
    m->setBoxWidth(kWidth);
    m->setAnchorPoint(attachment);
    return m;
  }
  static const OdArray<MTextFragment>& fragments(const OdDbMText* m) {
    m->measuredHeight();
    return OdDbMTextImpl::getImpl(m)->m_fragments;
  }
  static const ::MTextColumns& columns(const OdDbMText* m) {
    m->measuredHeight();
    return OdDbMTextImpl::getImpl(m)->m_columns;
  }
  // The number of distinct column starts among the fragments.
  static int columnsUsed(const OdDbMText* m) {
    std::set<long> starts;
    for (const MTextFragment& f : fragments(m)) starts.insert(std::lround(f.location.x / (kWidth + kGutter)));
    return static_cast<int>(starts.size());
  }
};

TEST_F(MTextColumns, LinesAreDealtByTheColumnHeight) {
  struct Case {
    const char* name;
    int type;
    bool autoHeight;
    double definedHeight;
    std::initializer_list<double> heights;
    const char16_t* contents;
    int used, columnIndex;
  };
  // Four lines take 2 + 3 x 3.33 = 12 down to the last baseline.
  const Case cases[] = {
      {"auto height fills each column to the defined height", 2, true, 10.0, {}, u"a\\Pb\\Pc\\Pd\\Pe", 2, 1},
      {"auto height, every line its own column at a tiny height", 2, true, 1.0, {}, u"a\\Pb\\Pc", 3, 2},
      {"dynamic without heights is one column", 2, false, 1.0, {}, u"a\\Pb\\Pc\\Pd", 1, 0},
      {"a stored height below a fifth of the text height is no limit",
       2,
       false,
       0.0,
       {1e-3, 1e-3},
       u"a\\Pb\\Pc\\Pd",
       1,
       0},
      {"stored heights 5 and 20", 2, false, 0.0, {5.0, 20.0}, u"a\\Pb\\Pc\\Pd\\Pe", 2, 1},
      {"static columns never go past their count", 1, false, 1.0, {}, u"a\\Pb\\Pc\\Pd\\Pe", 3, 2},
      {"static columns tall enough use one column", 1, false, 100.0, {}, u"a\\Pb\\Pc", 1, 2},
      {"a column break starts a column whatever the height", 2, true, 100.0, {}, u"a\\Nb", 2, 1},
      {"no height limit still measures the columns' height", 2, false, 0.0, {1e-3, 1e-3}, u"a\\Nb", 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbMTextPtr m = make(c.contents);
    m->setDefinedHeight(c.definedHeight);
    if (c.type == 1) {
      m->setStaticColumnLayout(kWidth, kGutter, 3);
    } else {
      m->setDynamicColumnLayout(kWidth, kGutter, c.autoHeight);
      if (c.heights.size() != 0) {
        m->setColumnCount(static_cast<int>(c.heights.size()));
        int i = 0;
        for (double h : c.heights) m->setColumnHeight(i++, h);
      }
    }
    EXPECT_EQ(columnsUsed(m.get()), c.used);
    EXPECT_EQ(OdDbMTextImpl::getImpl(m.get())->columnIndex, c.columnIndex);
    const double n = c.columnIndex + 1.0;
    if (n > 1.0) {
      EXPECT_NEAR(m->measuredWidth(), n * kWidth + (n - 1.0) * kGutter, 1e-9);
    }
    EXPECT_GT(m->measuredHeight(), 0.0);
    EXPECT_TRUE(std::isfinite(m->measuredHeight()));
  }
}

TEST_F(MTextColumns, NonBreakingSpacesAreResolvedAsInPlainText) {
  // An escaped backslash before "~" starts no code in columns either.
  OdDbMTextPtr m = make(u"a\\~b \\\\~c");
  m->setStaticColumnLayout(kWidth, kGutter, 2);
  std::u16string all;
  for (const MTextFragment& f : fragments(m.get()))
    all += std::u16string(f.text.wideChars(), static_cast<std::size_t>(f.text.getLength()));
  EXPECT_NE(all.find(u"a\u00A0b"), std::u16string::npos) << narrow(OdString(all.c_str(), int(all.size())));
  EXPECT_EQ(all.find(u"\u00A0c"), std::u16string::npos) << narrow(OdString(all.c_str(), int(all.size())));

  // Long contents lay out in columns in one pass (they were copied once per unit).
  std::u16string big;
  while (big.size() < 200000) big += u"word \\~ \\P";
  OdDbMTextPtr tall = make(big.c_str());
  tall->setDynamicColumnLayout(kWidth, kGutter, true);
  tall->setDefinedHeight(1000.0);
  EXPECT_GT(columnsUsed(tall.get()), 1);
  EXPECT_TRUE(std::isfinite(tall->measuredHeight()));
}

TEST_F(MTextColumns, StoredHeightsLimitTheirOwnColumns) {
  OdDbMTextPtr m = make(u"a\\Pb\\Pc\\Pd\\Pe\\Pf\\Pg");
  m->setDynamicColumnLayout(kWidth, kGutter, false);
  m->setColumnCount(2);
  m->setColumnHeight(0, 6.0);
  m->setColumnHeight(1, 20.0);
  const OdArray<MTextFragment>& f = fragments(m.get());
  ASSERT_EQ(f.size(), 7u);
  // Two lines reach 5.33 plus their depth; the third would pass 6. The second column holds the
  // rest: five lines reach 15.33.
  const double second = kWidth + kGutter;
  for (unsigned i = 0; i < f.size(); ++i) EXPECT_NEAR(f[i].location.x, i < 2 ? 0.0 : second, kHeight) << i;
  EXPECT_GE(m->measuredHeight(), 20.0);
  // The first line of each column hangs one text height below its top.
  EXPECT_NEAR(f[0].location.y, -kHeight, 1e-9);
  EXPECT_NEAR(f[2].location.y, -kHeight, 1e-9);
}

TEST_F(MTextColumns, EachColumnsFirstLineHangsAsTheBlocksFirstLineDoes) {
  struct Case {
    const char* name;
    int gapRule;
    const char16_t* contents;
  };
  const Case cases[] = {
      {"exactly", 2, u"a\\Na\\Pa"},
      {"at least", 1, u"a\\Na\\Pa"},
      {"a paragraph's exact spacing", 1, u"\\pxse1.5;a\\Na\\Pa"},
      {"a paragraph's multiple spacing", 2, u"\\pxsm2;a\\Na\\Pa"},
      {"a paragraph's at-least spacing", 2, u"\\pxsa1.2;a\\Na\\Pa"},
      {"a column that opens on a new paragraph", 2, u"a\\Pa\\Pa\\Pa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbMTextPtr m = make(c.contents);
    m->setLineGapRule(c.gapRule);
    m->setDynamicColumnLayout(kWidth, kGutter, true);
    // Room for the column break's case; the four paragraphs break after two lines.
    m->setDefinedHeight(7.0);
    const OdArray<MTextFragment>& f = fragments(m.get());
    ASSERT_GE(f.size(), 3u);
    const double second = kWidth + kGutter;
    unsigned start = 1;
    while (start < f.size() && f[start].location.x < second - kHeight) ++start;
    ASSERT_LT(start, f.size());
    EXPECT_NEAR(f[start].location.y, f[0].location.y, 1e-9);
    // The line after it keeps the spacing between lines.
    if (start + 1 < f.size() && start >= 2) {
      EXPECT_NEAR(f[start + 1].location.y - f[start].location.y, f[1].location.y - f[0].location.y, 1e-9);
    }
  }
}

TEST_F(MTextColumns, ColumnsOfAMiddleAttachmentAreCentredEachOnItsOwn) {
  // Three lines in the first column, one in the second.
  OdDbMTextPtr m = make(u"a\\Pb\\Pc\\Nd", 5);
  m->setInsertionPoint(OdGePoint3d(100, 50, 0));
  m->setDynamicColumnLayout(kWidth, kGutter, true);
  m->setColumnCount(2);
  m->setDefinedHeight(100.0);
  const OdArray<MTextFragment>& f = fragments(m.get());
  ASSERT_EQ(f.size(), 4u);
  // Each column's vertical middle lies at the insertion point's y.
  const double first = kHeight + 2.0 * kNext + kHeight / 3.0, second = kHeight + kHeight / 3.0;
  EXPECT_NEAR(f[0].location.y, 50 + first / 2.0 - kHeight, 1e-9);
  EXPECT_NEAR(f[3].location.y, 50 + second / 2.0 - kHeight, 1e-9);
  // The two columns span 21 centred on the insertion point; each line is centred on its own
  // column.
  const double centre1 = 100.0 - 10.5 + kWidth / 2.0, centre2 = centre1 + kWidth + kGutter;
  EXPECT_NEAR(f[0].location.x + f[0].width / 2.0, centre1, kHeight * 0.3);
  EXPECT_NEAR(f[3].location.x + f[3].width / 2.0, centre2, kHeight * 0.3);
}

TEST_F(MTextColumns, StaticColumnsMeasureAndFrameAllOfThem) {
  OdDbMTextPtr m = make(u"a\\Pb");
  m->setDefinedHeight(50.0);
  m->setStaticColumnLayout(kWidth, kGutter, 3);
  EXPECT_NEAR(m->measuredWidth(), 3 * kWidth + 2 * kGutter, 1e-9);
  EXPECT_NEAR(m->measuredHeight(), 50.0, 1e-9);
  OdArray<OdGePoint3d> corners;
  m->boxCorners(corners);
  ASSERT_EQ(corners.size(), 4u);
  EXPECT_NEAR(corners[1].x - corners[0].x, 3 * kWidth + 2 * kGutter, 1e-9);
  // A right attachment hangs the columns to the left of the insertion point.
  m->setAnchorPoint(3);
  const OdArray<MTextFragment>& f = fragments(m.get());
  ASSERT_FALSE(f.isEmpty());
  EXPECT_LT(f[0].location.x, -2 * kWidth - 2 * kGutter);
}

TEST_F(MTextColumns, ColumnTextsHoldEachColumnsContents) {
  struct Case {
    const char* name;
    const char16_t* contents;
    double definedHeight;
    std::initializer_list<const char*> texts;
  };
  const Case cases[] = {
      {"paragraphs split by height", u"a\\Pb\\Pc\\Pd", 7.0, {"a\\Pb\\P", "c\\Pd"}},
      {"a column break is kept and not followed by a paragraph break", u"a\\Nb\\Pc", 100.0, {"a\\N", "b\\Pc"}},
      {"a line break inside a paragraph stays a break, not a format code", u"ab\ncd", 100.0, {"ab\\Pcd"}},
      {"the paragraph code opens each column", u"\\pxi1;a\\Pb\\Pc", 7.0, {"\\pxi1;a\\P\\pxi1;b\\P\\pxi1;", "\\pxi1;c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbMTextPtr m = make(c.contents);
    m->setDynamicColumnLayout(kWidth, kGutter, true);
    m->setDefinedHeight(c.definedHeight);
    const ::MTextColumns& k = columns(m.get());
    ASSERT_EQ(k.texts.size(), c.texts.size());
    unsigned i = 0;
    for (const char* t : c.texts) EXPECT_EQ(narrow(k.texts[i++]), std::string(t));
  }
  // Without format codes of their own, the column texts joined give the contents back.
  OdDbMTextPtr m = make(u"a\\Pb\\Pc\\Nd\\Pe");
  m->setDynamicColumnLayout(kWidth, kGutter, true);
  m->setDefinedHeight(7.0);
  OdString joined;
  for (const OdString& t : columns(m.get()).texts) joined += t;
  EXPECT_EQ(narrow(joined), narrow(m->rawContents()));
}

TEST_F(MTextColumns, ParagraphCodesAreWrittenInTextHeights) {
  struct Case {
    const char* name;
    double indent, left, right;
    int alignment;
    bool alignmentSet;
    const char* code;
  };
  const Case cases[] = {
      {"nothing to say", 0, 0, 0, 0, false, ""},
      {"indents", 2.0, 4.0, 1.0, 0, false, "\\pxi1,l2,r0.5;"},
      {"alignment", 0, 0, 0, 2, true, "\\pxqc;"},
      {"a negative indent", -3.0, 0, 0, 0, false, "\\pxi-1.5;"},
  };
  for (const Case& c : cases) {
    MTextParagraphProps p;
    p.tabInterval = 4.0 * kHeight;
    p.firstIndent = c.indent;
    p.leftMargin = c.left;
    p.rightMargin = c.right;
    p.alignment = c.alignment;
    p.alignmentSet = c.alignmentSet;
    EXPECT_EQ(narrow(buildParagraphCode(p, false)), std::string(c.code)) << c.name;
  }
}

struct Refusal {
  const char* name;
  void (*call)(OdDbMText*);
  OdResult code;
};

void expectRefused(OdDbMText* m, std::initializer_list<Refusal> cases) {
  for (const Refusal& c : cases) {
    try {
      c.call(m);
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), c.code) << c.name;
    }
  }
}

TEST_F(MTextColumns, SettersRefuseBadValuesAndChangeNothing) {
  OdDbMTextPtr m = make(u"a");
  expectRefused(m.get(), {
                             {"a count without columns", [](OdDbMText* t) { t->setColumnCount(2); }, eNotApplicable},
                             {"flow reversed without columns", [](OdDbMText* t) { t->setColumnFlowReversed(true); },
                              eNotApplicable},
                             {"a count of 0", [](OdDbMText* t) { t->setColumnCount(0); }, eInvalidInput},
                             {"a count of 101", [](OdDbMText* t) { t->setColumnCount(101); }, eInvalidInput},
                         });
  m->setStaticColumnLayout(kWidth, kGutter, 2);
  expectRefused(m.get(),
                {
                    {"a height on static columns", [](OdDbMText* t) { t->setColumnHeight(0, 5.0); }, eNotApplicable},
                    {"a negative height", [](OdDbMText* t) { t->setColumnHeight(0, -1.0); }, eInvalidInput},
                    {"a count of 101 on columns", [](OdDbMText* t) { t->setColumnCount(101); }, eInvalidInput},
                });
  EXPECT_EQ(m->columnCount(), 2);
  EXPECT_EQ(m->columnHeights().size(), 2u);
  m->setDynamicColumnLayout(kWidth, kGutter, false);
  m->setColumnHeight(7, 5.0);  // beyond the heights: ignored
  m->setColumnHeight(1, 5.0);
  EXPECT_EQ(m->columnHeights()[1], 5.0);
}

TEST_F(MTextColumns, CountsFromAFileStayBounded) {
  // A count of 2^31 - 1 and no defined height: each line may open a column, but no more columns
  // than lines are made and every size stays finite.
  OdDbMTextPtr m = make(u"a\\Pb\\Pc");
  ::MTextColumns& c = OdDbMTextImpl::getImpl(m.get())->m_columns;
  c.type = 1;
  c.count = 2147483647;
  c.width = kWidth;
  c.gutter = kGutter;
  EXPECT_EQ(fragments(m.get()).size(), 3u);
  EXPECT_TRUE(std::isfinite(m->measuredWidth()));
  EXPECT_TRUE(std::isfinite(m->measuredHeight()));
  c.count = -5;
  OdDbMTextImpl::getImpl(m.get())->dropCache();
  EXPECT_EQ(fragments(m.get()).size(), 3u);
  EXPECT_TRUE(std::isfinite(m->measuredWidth()));
}

}  // namespace

}  // namespace text_m_text_columns_test
