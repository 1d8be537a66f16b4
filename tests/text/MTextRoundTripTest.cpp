// MText through file versions that lack some of its properties: the extended data blocks and
// contents xrecords written on save, and what loading makes of them, checked on records written
// the way an older version's file holds them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/xdata/OdResBuf.h"
#include "database/xdata/OdXDataLookups.h"
#include "runtime/strings/OdAnsiString.h"
#include "runtime/strings/OdCodePage.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/OlderVersionSaves.h"
#include "tests/text/FieldTestSupport.h"
#include "text/mtext/OdDbMText.h"
#include "text/mtext/OdDbMTextImpl.h"

namespace text_m_text_round_trip_test {

namespace {

// Keeps only the low seven bits of each code unit, so it suits ASCII contents alone: U+00E9 would
// come out as 'i' (0xE9 & 0x7F = 0x69). The code page test therefore compares OdString values
// directly.
std::string narrow(const OdString& s) {
  std::string out;
  for (int i = 0; i < s.getLength(); ++i) out += static_cast<char>(s.codeUnitAt(i) & 0x7F);
  return out;
}

// One item of extended data as text: its code and its value.
std::string describe(const OdResBufPtr& item) {
  // Real values pass through std::to_string, which prints six decimals, so 1.5 reads "1.500000". A
  // code without a case here, such as the 1005 of a handle, shows as its number without its value.
  switch (item->typeCode()) {
    case 1000: return "1000 " + narrow(item->stringValue());
    case 1070: return "1070 " + std::to_string(item->int16Value());
    case 1071: return "1071 " + std::to_string(item->int32Value());
    case 1040: return "1040 " + std::to_string(item->doubleValue());
    default: return std::to_string(item->typeCode());
  }
}

using Items = std::vector<std::string>;

// Tests call the save and load conversions straight on an MText in memory; no file is written.
// Properties that an older file would lack therefore stay set after save(), and a test has to
// reset them by hand before load() to prove that they come back from the round-trip data.
class MTextRoundTrip : public NewDatabaseFixture {
 protected:
  void SetUp() override {
    NewDatabaseFixture::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // next line would run on a database that may not exist.
    if (HasFatalFailure()) return;
    // Extended data is filed under a registered application name, so "ACAD" is entered before any
    // test attaches items under it.
    OdXDataLookups::registerApp(m_db, OdString(u"ACAD"));
  }
  // The MText joins a block before it is returned, so it has an object id that handles and fields
  // can refer to. A null block id means model space. The character height of 2.0 is what the
  // column heights and tab widths in the tests are reckoned from.
  OdDbMTextPtr add(const char16_t* contents, const OdDbObjectId& block = OdDbObjectId()) {
    OdDbMTextPtr m = OdDbMText::createObject();
    m->applyDatabaseDefaults(m_db);
    m->setCharHeight(2.0);
    m->setRawContents(OdString(contents));
    space(block)->addEntity(m);
    return m;
  }
  OdSmartPtr<OdDbBlockTableRecord> space(const OdDbObjectId& block = OdDbObjectId()) {
    const OdDbObjectId id = block.isNull() ? m_db->idOfModelSpace() : block;
    return OdSmartPtr<OdDbBlockTableRecord>::cast(id.fetchObject(OdDb::kForWrite).get());
  }
  static void save(OdDbMText* m, int version) { OdDbMTextImpl::getImpl(m)->downgradeForSave(m, 0, version); }
  // Kind 1 stands for a DXF load and 0, the default, for the other path. Several conversions below
  // depend on it as well as on the version.
  static void load(OdDbMText* m, int version, int kind = 0) {
    OdDbMTextImpl::getImpl(m)->upgradeAfterLoad(m, kind, version);
  }
  // The "ACAD" items after the application name.
  static Items acad(const OdDbMText* m) {
    Items out;
    OdResBufPtr chain = m->xDataFor(OdString(u"ACAD"));
    // The first item is the 1001 application name, which is skipped. Missing extended data gives
    // an empty list, and so does a chain that holds nothing but the name.
    for (OdResBufPtr item = chain.isNull() ? chain : chain->next(); !item.isNull(); item = item->next())
      out.push_back(describe(item));
    return out;
  }
  // Builds the chain in the order listed, behind the 1001 item that names the application; acad()
  // skips that same item when reading back.
  static void setAcad(OdDbMText* m, std::initializer_list<OdResBufPtr> items) {
    OdResBufPtr head = OdResBuf::newWithString(1001, OdString(u"ACAD"));
    OdResBufPtr last = head;
    for (const OdResBufPtr& item : items) last = last->linkNext(item.get());
    m->replaceXData(head.get());
  }
  static OdResBufPtr text(const char16_t* s) { return OdResBuf::newWithString(1000, OdString(s)); }
  static OdResBufPtr i16(OdInt16 v) { return OdResBuf::newWithInt16(1070, v); }
  static OdResBufPtr i32(OdInt32 v) { return OdResBuf::newWithInt32(1071, v); }
  static OdResBufPtr real(double v) { return OdResBuf::newWithDouble(1040, v); }
  // The items of a contents xrecord, or none.
  std::vector<int> record(const OdDbMText* m, const char16_t* name) {
    // Returns type codes only, not values. The result is empty when the extension dictionary, the
    // entry or the items are missing, so the tests read an empty result as "no record".
    std::vector<int> codes;
    const OdDbObjectId dictionaryId = m->extensionDictionaryId();
    if (dictionaryId.isNull()) return codes;
    OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(dictionaryId.fetchObject(OdDb::kForRead).get());
    OdDbXrecordPtr xrecord = OdDbXrecordPtr::cast(dictionary->openEntry(OdString(name)).get());
    if (xrecord.isNull()) return codes;
    OdResBufPtr chain;
    xrecord->itemChain(chain, m_db);
    for (OdResBufPtr item = chain; !item.isNull(); item = item->next()) codes.push_back(item->typeCode());
    return codes;
  }
  // Collects what a reader of the block would still find. The tests do not rely on the order: they
  // pick the new column out by comparing pointers with the original MText.
  std::vector<OdDbMTextPtr> liveMTexts(const OdDbObjectId& block = OdDbObjectId()) {
    std::vector<OdDbMTextPtr> out;
    for (OdDbObjectIteratorPtr it = space(block)->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
      // Columns merged back by a load are erased but may still be met by the iterator, so they are
      // passed over before anything is opened.
      if (it->currentId().isErasedOrMissing()) continue;
      OdDbMTextPtr m = OdDbMTextPtr::cast(it->openCurrent().get());
      if (!m.isNull()) out.push_back(m);
    }
    return out;
  }
};

}  // namespace

TEST_F(MTextRoundTrip, LineSpacingGoesIntoExtendedDataBeforeItsVersion) {
  OdDbMTextPtr m = add(u"abc");
  m->setLineGapRule(2);
  m->setLineGapFactor(1.5);
  save(m.get(), OdDb::kDwgVersionR14);
  // Inside the markers each value follows a 1070 item that tags it: 73 comes before the rule, 44
  // before the factor.
  EXPECT_EQ(acad(m.get()),
            (Items{"1000 MTEXTBEGIN", "1070 73", "1070 2", "1070 44", "1040 1.500000", "1000 MTEXTEND"}));
  // An R14 file holds neither value; loading takes both from the block and removes it.
  m->setLineGapRule(1);
  // Rule and factor now differ from what the block holds, so the 2 and 1.5 expected after loading
  // can only have come from it.
  m->setLineGapFactor(1.0);
  load(m.get(), OdDb::kDwgVersionR14);
  EXPECT_EQ(m->lineGapRule(), 2);
  EXPECT_EQ(m->lineGapFactor(), 1.5);
  EXPECT_EQ(acad(m.get()), Items{});
  // A version that holds line spacing writes no block.
  save(m.get(), OdDb::kDwgVersionR2000);
  EXPECT_EQ(acad(m.get()), Items{});
}

// Whether a block is applied depends on version and kind, but both blocks are removed in each
// case. Only the trailing text, which belongs to no block, may remain.
TEST_F(MTextRoundTrip, LoadedBlocksApplyByVersionAndKind) {
  struct Case {
    const char* name;
    int version, kind;
    // The values expected after loading. 1 and 1.0 are those of an MText whose line spacing
    // nothing has touched.
    int style;
    double factor;
  };
  const Case cases[] = {
      {"only the first of two blocks", OdDb::kDwgVersionR14, 0, 2, 1.5},
      {"a version with its own line spacing keeps it", OdDb::kDwgVersionR2000, 0, 1, 1.0},
      {"a DXF load keeps the file's own line spacing", OdDb::kDwgVersionR14, 1, 1, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbMTextPtr m = add(u"abc");
    // The second block holds only a factor of 3.0. If it were applied too, the first case would
    // end with 3.0 in place of 1.5.
    setAcad(m.get(), {text(u"MTEXTBEGIN"), i16(73), i16(2), i16(44), real(1.5), text(u"MTEXTEND"), text(u"MTEXTBEGIN"),
                      i16(44), real(3.0), text(u"MTEXTEND"), text(u"kept")});
    load(m.get(), c.version, c.kind);
    EXPECT_EQ(m->lineGapRule(), c.style);
    EXPECT_EQ(m->lineGapFactor(), c.factor);
    EXPECT_EQ(acad(m.get()), Items{"1000 kept"});
  }
}

TEST_F(MTextRoundTrip, BackgroundBlocks) {
  struct Case {
    const char* name;
    int version;
    // The item placed before the border value. It varies so that one case can give it the wrong
    // type while the rest of the block stays well formed.
    OdResBufPtr tag;
    int flags;
    double border;
  };
  // A flags value of 0 and a border of 1.5 are the state with no background applied. In the last
  // case the flags item ahead of the bad tag is well formed, yet its value 1 must not survive: the
  // block counts as a whole or not at all.
  const Case cases[] = {
      {"applied before version 24", OdDb::kDwgVersionR2000, i16(46), 1, 2.0},
      {"removed but not applied from version 24", OdDb::kDwgVersion24, i16(46), 0, 1.5},
      {"a tag that is no 1070 item resets the background", OdDb::kDwgVersionR2000, text(u"46"), 0, 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbMTextPtr m = add(u"abc");
    setAcad(m.get(),
            {text(u"ACAD_MTEXT_BBRT"), i16(91), i32(1), c.tag, real(2.0), text(u"ACAD_MTEXT_BERT"), text(u"after")});
    load(m.get(), c.version);
    EXPECT_EQ(OdDbMTextImpl::getImpl(m.get())->m_background.flags, c.flags);
    EXPECT_EQ(m->maskBorderScale(), c.border);
    EXPECT_EQ(acad(m.get()), Items{"1000 after"});
  }
}

// \K starts strike-through, which R2007 contents cannot hold. Saving leaves the plain "AB" in the
// MText and puts the full text in an xrecord. Loading restores the full text only if the plain
// text is still the one saved, and drops the record either way.
TEST_F(MTextRoundTrip, StrikeThroughContentsComeBackUnlessEdited) {
  for (bool edited : {false, true}) {
    SCOPED_TRACE(edited ? "edited" : "as saved");
    OdDbMTextPtr m = add(u"A\\KB");
    save(m.get(), OdDb::kDwgVersionR2007);
    EXPECT_EQ(narrow(m->rawContents()), "AB");
    // One item of code 40, then the full contents as a single text item of code 1.
    EXPECT_EQ(record(m.get(), u"ACAD_MTEXT_2013_RT"), (std::vector<int>{40, 1}));
    // Stands for a change made to the drawing in the older version. The newer text must win, or
    // loading would undo the user's edit.
    if (edited) m->setRawContents(OdString(u"AC"));
    load(m.get(), OdDb::kDwgVersionR2007);
    EXPECT_EQ(narrow(m->rawContents()), edited ? "AC" : "A\\KB");
    EXPECT_TRUE(record(m.get(), u"ACAD_MTEXT_2013_RT").empty());
  }
}

TEST_F(MTextRoundTrip, LongContentsGoInPieces) {
  std::u16string long600(600, u'x');
  // The strike-through code gives the text something R2007 lacks, as in the test above, so that
  // the full contents go into the record.
  long600 += u"\\K";
  OdDbMTextPtr m = add(long600.c_str());
  save(m.get(), OdDb::kDwgVersionR2007);
  // The 602 code units are spread over three text items instead of one.
  EXPECT_EQ(record(m.get(), u"ACAD_MTEXT_2013_RT"), (std::vector<int>{40, 1, 1, 1}));
  load(m.get(), OdDb::kDwgVersionR2007);
  // 600 letters and the two units of \K: the pieces join again with nothing lost or put between
  // them.
  EXPECT_EQ(m->rawContents().getLength(), 602);
}

TEST_F(MTextRoundTrip, ParagraphCodesAreFlattenedForOlderVersions) {
  struct Case {
    const char* name;
    const char16_t* contents;
    // Judged by whether the ACAD_MTEXT_RT record exists after saving, not by the text itself.
    bool flattened;
    // Whether the flattened form differs from the contents.
    bool changed;
  };
  // Each doubled backslash in these literals is one in the contents, so the fourth case holds two
  // backslashes followed by the plain letters "pab", and no paragraph code.
  const Case cases[] = {
      {"a tab", u"a\tb", true, true},
      {"a paragraph code with an argument", u"\\pxi2;ab", true, true},
      {"an empty paragraph code", u"\\p;ab", false, false},
      {"an escaped backslash before p", u"\\\\pab", false, false},
      // Flattened, though the layout gives the same text: the full contents still travel aside.
      {"a paragraph code that ends the contents", u"ab\\p", true, false},
      {"a paragraph code cut short by another code", u"\\pi1\\H2;ab", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbMTextPtr m = add(c.contents);
    save(m.get(), OdDb::kDwgVersionR2000);
    EXPECT_EQ(!record(m.get(), u"ACAD_MTEXT_RT").empty(), c.flattened);
    EXPECT_EQ(m->rawContents() != OdString(c.contents), c.changed) << narrow(m->rawContents());
    // Loading the unedited file gives the full contents back.
    load(m.get(), OdDb::kDwgVersionR2000);
    EXPECT_EQ(narrow(m->rawContents()), narrow(OdString(c.contents)));
    EXPECT_TRUE(record(m.get(), u"ACAD_MTEXT_RT").empty());
  }
}

TEST_F(MTextRoundTrip, FlattenedContentsBreakWhereTheLayoutWraps) {
  OdDbMTextPtr probe = add(u"aaaa");
  // The width of one word in the current font, so that the wrapping case below holds whatever font
  // the database uses.
  const double one = probe->measuredWidth();
  // A width of zero would turn the wrapping case into the one without a width, where nothing
  // wraps.
  ASSERT_GT(one, 0.0);
  struct Case {
    const char* name;
    const char16_t* contents;
    double width;
    const char* flat;
  };
  // At one and a half word widths the first "aaaa" fits, while two words and a blank need more
  // than two. The blank at the break is replaced by \P, not kept beside it.
  const Case cases[] = {
      {"no width keeps the lines", u"aaaa aaaa\\Pbb", 0.0, "aaaa aaaa\\Pbb"},
      {"a word past the width starts a paragraph", u"aaaa aaaa", one * 1.5, "aaaa\\Paaaa"},
  };
  for (const Case& c : cases) {
    OdDbMTextPtr m = add(c.contents);
    m->setBoxWidth(c.width);
    OdString flat;
    OdDbMTextImpl::getImpl(m.get())->flattenContents(flat);
    EXPECT_EQ(narrow(flat), std::string(c.flat)) << c.name;
  }
  // A tab at the start of a paragraph without stops fills one interval of four text heights.
  OdDbMTextPtr m = add(u"\tb");
  OdString flat;
  OdDbMTextImpl::getImpl(m.get())->flattenContents(flat);
  // The checks below index from the end of the text, which an empty result would turn into a
  // negative index.
  ASSERT_GE(flat.getLength(), 2);
  EXPECT_EQ(flat.codeUnitAt(flat.getLength() - 1), u'b');
  for (int i = 0; i + 1 < flat.getLength(); ++i) EXPECT_EQ(flat.codeUnitAt(i), u' ');
  // Four text heights of spaces: four in the standard text font, whose blank is as wide as the
  // text is high, more in most fonts.
  EXPECT_GE(flat.getLength(), 5);

  // Indents from the file turn into spaces within one bound for the whole text, however many
  // lines ask for them.
  std::u16string many;
  // Each of the eight paragraphs asks for a left indent of 1000000. A bound kept per line would
  // let the total grow with the number of lines.
  for (int i = 0; i < 8; ++i) many += u"\\pl1000000;a\\P";
  OdDbMTextPtr wide = add(many.c_str());
  OdString padded;
  OdDbMTextImpl::getImpl(wide.get())->flattenContents(padded);
  // The lower limit shows that the indents are still turned into spaces and not simply dropped.
  // The upper one is 2^20 spaces plus 1000 units, ample room for the eight letters and their
  // paragraph breaks.
  EXPECT_GT(padded.getLength(), 100000);
  EXPECT_LT(padded.getLength(), (1 << 20) + 1000);
  EXPECT_EQ(padded.codeUnitAt(0), u' ');
}

TEST_F(MTextRoundTrip, ColumnsBecomeEntitiesAndMergeBack) {
  OdDbMTextPtr m = add(u"a\\Pb\\Pc\\Pd");
  m->setBoxWidth(10.0);
  // Columns 10 wide with a gap of 1. At a text height of 2, the defined height of 7 set next takes
  // two lines but not a third, so four paragraphs make two columns.
  m->setDynamicColumnLayout(10.0, 1.0, true);
  m->setDefinedHeight(7.0);
  save(m.get(), OdDb::kDwgVersionR2000);
  const std::vector<OdDbMTextPtr> split = liveMTexts();
  // The MText itself becomes the first column, so the split adds one entity, not two.
  ASSERT_EQ(split.size(), 2u);
  // The first column keeps the paragraph break at the cut. Joining the column texts end to end
  // then gives the original contents, with no separator to add or guess.
  EXPECT_EQ(narrow(m->rawContents()), "a\\Pb\\P");
  const OdDbMTextPtr second = split[0].get() == m.get() ? split[1] : split[0];
  EXPECT_EQ(narrow(second->rawContents()), "c\\Pd");
  // The new entity is a plain MText without columns. A load relies on this: it will not merge or
  // erase a listed MText that has columns of its own.
  EXPECT_EQ(second->columnKind(), 0);
  // One column width and one gap to the right of the first column, which stands at x = 0: 10 + 1 =
  // 11.
  EXPECT_NEAR(second->insertionPoint().x, 11.0, 1e-9);

  // The older file carries no columns.
  OdDbMTextImpl::getImpl(m.get())->m_columns = MTextColumns();
  load(m.get(), OdDb::kDwgVersionR2000);
  EXPECT_EQ(liveMTexts().size(), 1u);
  EXPECT_EQ(narrow(m->rawContents()), "a\\Pb\\Pc\\Pd");
  // The columns were cleared just before loading, so the kind can only have come from the extended
  // data, which is gone afterwards.
  EXPECT_EQ(m->columnKind(), 2);
  EXPECT_EQ(acad(m.get()), Items{});
}

TEST_F(MTextRoundTrip, ColumnsCutTheirTextFieldAndMergeItBack) {
  texttest::FieldClasses classes;
  // Only a save that keeps round-trip data keeps fields in an R2000 file.
  dbtest::ScopedHost hosted(m_db.get(), true);
  // The contents show the field's code, so that the column texts hold its child markers.
  const char16_t* const code = u"a %<\\_FldIdx 0>%\\Pb\\Pc %<\\_FldIdx 1>%\\Pd";
  OdDbMTextPtr m = add(code);
  // Wide enough for each paragraph to stay on one line even with the field codes showing, so the
  // cut falls after the second paragraph as in the test above.
  m->setBoxWidth(100.0);
  m->setDynamicColumnLayout(100.0, 1.0, true);
  m->setDefinedHeight(7.0);
  std::vector<OdDbObjectId> children;
  {
    OdDbFieldPtr field = OdDbField::createObject();
    m->attachField(OdString(u"TEXT"), field);
    OdArray<OdDbFieldPtr> made;
    // The order matters: the markers in the code name children by position, so index 0 is "x" and
    // index 1 is "y".
    for (const char16_t* child : {u"x", u"y"}) {
      made.append(OdDbField::createObject());
      made.last()->setFieldCode(OdString(child), OdDbField::kTextField);
    }
    field->setFieldCode(OdString(code), OdDbField::kTextField, &made);
    // The ids are read only after setFieldCode has taken the children, since an object that is not
    // yet in the database has no id.
    for (const OdDbFieldPtr& child : made) children.push_back(child->ownId());
  }
  save(m.get(), OdDb::kDwgVersionR2000);
  const std::vector<OdDbMTextPtr> split = liveMTexts();
  ASSERT_EQ(split.size(), 2u);
  const OdDbMTextPtr second = split[0].get() == m.get() ? split[1] : split[0];
  // Each column's field holds its column text and the child that text names, renumbered.
  struct Column {
    const OdDbMText* mtext;
    const char* code;
    const char* contents;
    OdDbObjectId child;
  };
  std::vector<OdDbObjectId> columnFields;
  // The second column's marker goes from 1 to 0 because its field has one child only. The
  // contents, which showed the codes before the save, now hold the evaluated text: "a x" and "c
  // y".
  for (const Column& c : {Column{m.get(), "a %<\\_FldIdx 0>%\\Pb\\P", "a x\\Pb\\P", children[0]},
                          Column{second.get(), "c %<\\_FldIdx 0>%\\Pd", "c y\\Pd", children[1]}}) {
    OdDbFieldPtr field = OdDbFieldPtr::cast(c.mtext->openFieldByName(OdString(u"TEXT")).get());
    ASSERT_FALSE(field.isNull());
    EXPECT_EQ(narrow(field->storedFieldCode()), c.code);
    EXPECT_EQ(narrow(c.mtext->rawContents()), c.contents);
    ASSERT_EQ(field->childCount(), 1);
    EXPECT_EQ(field->childFieldIds()[0], c.child);
    // Index 0 is the field of the original MText and index 1 that of the new column; the checks
    // after loading depend on this order.
    columnFields.push_back(field->ownId());
  }
  // The drawing lists the MText among the objects saved with round-trip data.
  const OdArray<OdDbObjectId>& listed = OdDbDatabaseFiling::of(m_db)->recomposeSet();
  // Exactly one entry: a missing one would leave the MText off the list, and a second would list
  // it twice.
  EXPECT_EQ(std::count(listed.begin(), listed.end(), m->ownId()), 1);

  OdDbMTextImpl::getImpl(m.get())->m_columns = MTextColumns();
  load(m.get(), OdDb::kDwgVersionR2000);
  EXPECT_EQ(liveMTexts().size(), 1u);
  OdDbFieldPtr merged = OdDbFieldPtr::cast(m->openFieldByName(OdString(u"TEXT")).get());
  ASSERT_FALSE(merged.isNull());
  // The first column's field is extended in place, not replaced by a new one, so references to its
  // id stay valid.
  EXPECT_EQ(merged->ownId(), columnFields[0]);
  // The second column's index 0 becomes 1 again, shifted by the one child that the first column's
  // field already holds.
  EXPECT_EQ(narrow(merged->storedFieldCode()), "a %<\\_FldIdx 0>%\\Pb\\Pc %<\\_FldIdx 1>%\\Pd");
  const OdArray<OdDbObjectId> mergedChildren = merged->childFieldIds();
  EXPECT_EQ(std::vector<OdDbObjectId>(mergedChildren.begin(), mergedChildren.end()), children);
  for (const OdDbObjectId& child : children) {
    OdDbObjectPtr opened = child.fetchObject(OdDb::kForRead);
    // Child "y" belonged to the second column's field, which the merge erases. It must name the
    // merged field as its owner, or it would point at an erased object.
    EXPECT_EQ(opened->recordedOwnerId(), merged->ownId());
  }
  EXPECT_TRUE(columnFields[1].isErasedOrMissing());
  EXPECT_EQ(narrow(m->rawContents()), "a x\\Pb\\Pc y\\Pd");
  EXPECT_EQ(narrow(merged->getFieldCode(OdDbField::kEvaluatedText)), "a x\\Pb\\Pc y\\Pd");
}

TEST_F(MTextRoundTrip, WithoutTheRoundTripColumnsCutOnlyTheirText) {
  texttest::FieldClasses classes;
  // Without round-trip data the columns are still cut and merged, but as text alone.
  dbtest::ScopedHost hosted(m_db.get(), false);
  OdDbMTextPtr m = add(u"a x\\Pb\\Pc y\\Pd");
  m->setBoxWidth(100.0);
  m->setDynamicColumnLayout(100.0, 1.0, true);
  m->setDefinedHeight(7.0);
  {
    OdDbFieldPtr field = OdDbField::createObject();
    m->attachField(OdString(u"TEXT"), field);
    field->setFieldCode(OdString(u"a x\\Pb\\Pc y\\Pd"), OdDbField::kTextField);
  }
  // The field dictionary leaves first: the older file holds no fields, so the columns carry text.
  save(m.get(), OdDb::kDwgVersionR2000);
  const std::vector<OdDbMTextPtr> split = liveMTexts();
  ASSERT_EQ(split.size(), 2u);
  const OdDbMTextPtr second = split[0].get() == m.get() ? split[1] : split[0];
  EXPECT_EQ(narrow(m->rawContents()), "a x\\Pb\\P");
  EXPECT_EQ(narrow(second->rawContents()), "c y\\Pd");
  // Both the original MText and the new column must be without a field; a field left on either
  // would hold text that no longer matches its column.
  for (const OdDbMText* column : {static_cast<const OdDbMText*>(m.get()), static_cast<const OdDbMText*>(second.get())})
    EXPECT_TRUE(column->openFieldByName(OdString(u"TEXT")).isNull());

  OdDbMTextImpl::getImpl(m.get())->m_columns = MTextColumns();
  load(m.get(), OdDb::kDwgVersionR2000);
  EXPECT_EQ(liveMTexts().size(), 1u);
  // The column texts join just as they do with fields, so the visible text is whole again even
  // though the older file had no field to carry it.
  EXPECT_EQ(narrow(m->rawContents()), "a x\\Pb\\Pc y\\Pd");
}

TEST_F(MTextRoundTrip, AColumnListErasesOnlyColumnsMadeForIt) {
  // A column list naming the MText itself, an MText of another block and an MText with columns
  // of its own: none of them is a column made by a save, none is erased.
  OdDbMTextPtr m = add(u"first");
  OdSmartPtr<OdDbSymbolTable> blocks =
      OdSmartPtr<OdDbSymbolTable>::cast(m_db->idOfBlockTable().fetchObject(OdDb::kForWrite).get());
  OdSmartPtr<OdDbBlockTableRecord> record = OdDbBlockTableRecord::newInstance();
  // The name is set before the record is added, because a symbol table files its records by name.
  record->setRecordName(OdString(u"OTHER"));
  const OdDbObjectId other = blocks->addRecord(record.get());
  OdDbMTextPtr elsewhere = add(u"elsewhere", other);
  OdDbMTextPtr columned = add(u"columned");
  // Lies in the same block as the list's owner, so its own columns are the only thing that sets it
  // apart from a column made by a save.
  columned->setDynamicColumnLayout(10.0, 1.0, true);
  OdDbMTextPtr column = add(u"second");
  const auto handle = [](const OdDbMText* t) { return OdResBuf::newWithObjectId(1005, t->ownId()); };
  // Pairs of a 1070 tag and its value describe the layout; the second block gives the number of
  // handles, 5, after tag 47, then the handles. The one real column is listed twice, so the load
  // meets it again after having merged it.
  setAcad(m.get(), {text(u"ACAD_MTEXT_COLUMN_INFO_BEGIN"),
                    i16(75),
                    i16(2),
                    i16(79),
                    i16(1),
                    i16(76),
                    i16(2),
                    i16(48),
                    real(10.0),
                    i16(49),
                    real(1.0),
                    text(u"ACAD_MTEXT_COLUMN_INFO_END"),
                    text(u"ACAD_MTEXT_COLUMNS_BEGIN"),
                    i16(47),
                    i16(5),
                    handle(m.get()),
                    handle(elsewhere.get()),
                    handle(columned.get()),
                    handle(column.get()),
                    handle(column.get()),
                    text(u"ACAD_MTEXT_COLUMNS_END")});
  load(m.get(), OdDb::kDwgVersionR2000);
  EXPECT_FALSE(m->ownId().isErasedOrMissing());
  EXPECT_FALSE(elsewhere->ownId().isErasedOrMissing());
  EXPECT_FALSE(columned->ownId().isErasedOrMissing());
  EXPECT_TRUE(column->ownId().isErasedOrMissing());
  // Only the real column adds its text, and only once: "secondsecond" would mean that the repeated
  // handle was taken as another column.
  EXPECT_EQ(narrow(m->rawContents()), "firstsecond");
}

TEST_F(MTextRoundTrip, OlderDrawingsDecodeContentsByTheCodePagesOfTheirFonts) {
  // The bytes and the expected characters below hold only for a drawing in this code page.
  ASSERT_EQ(m_db->getDWGCODEPAGE(), kCodePageAnsi1252);
  // As the loader of a drawing in code page 1252 reads the bytes: e acute, then a byte in a font
  // of the east European character set, where it is c caron.
  const std::string bytes = "\xe9{\\fArial|c238;\xe8}";
  // The first decoding takes every byte as code page 1252, so 0xE8 becomes e grave. Loading has to
  // go back to that byte and decode it by character set 238, code page 1250, where 0xE8 is c
  // caron.
  const OdString read(OdAnsiString(bytes.c_str(), static_cast<int>(bytes.size()), kCodePageAnsi1252));
  ASSERT_TRUE(read == OdString(u"\u00e9{\\fArial|c238;\u00e8}"));
  struct Case {
    int version, kind;
    const char16_t* contents;
  };
  // In the first two cases only the character after the font code changes; the e acute ahead of
  // the braces keeps the drawing's code page.
  const Case cases[] = {
      {OdDb::kDwgVersionR2004, 0, u"\u00e9{\\fArial|c238;\u010d}"},
      {OdDb::kDwgVersionR2000, 0, u"\u00e9{\\fArial|c238;\u010d}"},
      // DXF, and the Unicode versions, were read as they are.
      {OdDb::kDwgVersionR2004, 1, u"\u00e9{\\fArial|c238;\u00e8}"},
      {OdDb::kDwgVersionR2007, 0, u"\u00e9{\\fArial|c238;\u00e8}"},
  };
  for (const Case& c : cases) {
    OdDbMTextPtr m = add(u"");
    // Written straight into the field, the way a loader leaves the text, instead of through
    // setRawContents.
    OdDbMTextImpl::getImpl(m.get())->contents = read;
    load(m.get(), c.version, c.kind);
    EXPECT_TRUE(m->rawContents() == OdString(c.contents)) << c.version << " " << c.kind;
  }
  // Contents in the drawing's own code page are left as read: decoding them again would corrupt
  // every character outside ASCII.
  OdDbMTextPtr plain = add(u"\u00e9t\u00e9 \u00fc\u00df \\H2;\u00e0");
  load(plain.get(), OdDb::kDwgVersionR2000);
  EXPECT_TRUE(plain->rawContents() == OdString(u"\u00e9t\u00e9 \u00fc\u00df \\H2;\u00e0"));
}

TEST_F(MTextRoundTrip, DefinedHeightTravelsInEveryOlderVersion) {
  OdDbMTextPtr m = add(u"abc");
  m->setDefinedHeight(12.0);
  save(m.get(), OdDb::kDwgVersionR2004);
  // The tag 46 also stands before the border value in a background block; the markers around it
  // tell which property is meant.
  EXPECT_EQ(acad(m.get()), (Items{"1000 ACAD_MTEXT_DEFINED_HEIGHT_BEGIN", "1070 46", "1040 12.000000",
                                  "1000 ACAD_MTEXT_DEFINED_HEIGHT_END"}));
  // Cleared so that the 12.0 expected after loading can only come from the block.
  m->setDefinedHeight(0.0);
  load(m.get(), OdDb::kDwgVersionR2004);
  EXPECT_EQ(m->definedHeight(), 12.0);
  EXPECT_EQ(acad(m.get()), Items{});
}

}  // namespace text_m_text_round_trip_test
