// The multi-line text entity: accessors, its DWG and DXF records, and the MText of the shared
// drawings loaded from DWG and DXF.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/filers/OdDbFilerController.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbField.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/nongraphical/OdDbFieldList.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "database/filers/OdDwgFileStream.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"
#include "tests/support/DxfTestSupport.h"
#include "tests/text/TextCorpusSuite.h"
#include "tests/text/MTextTestSupport.h"
#include "text/mtext/OdDbMText.h"
#include "text/mtext/OdDbMTextImpl.h"

namespace text_m_text_entity_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Folds each code unit to its low 7 bits so that contents can be compared with plain literals and
// printed. This is exact for ASCII only: U+4E2D, for instance, comes out as "-" (0x2D).
std::string narrow(const OdString& s) {
  std::string out;
  for (int i = 0; i < s.getLength(); ++i) out += static_cast<char>(s.codeUnitAt(i) & 0x7F);
  return out;
}

class MTextEntity : public NewDatabaseFixture {};

TEST_F(MTextEntity, SettersKeepTheirRules) {
  OdDbMTextPtr m = OdDbMText::createObject();
  EXPECT_EQ(m->anchorPoint(), 1);
  EXPECT_EQ(m->flowMode(), 1);
  EXPECT_EQ(m->lineGapRule(), 1);
  EXPECT_EQ(m->maskBorderScale(), 1.5);

  // Widths that are negative or vanishingly small are stored as exactly 0, which is why the
  // comparison has no tolerance.
  for (double width : {1e-11, -3.0}) {
    m->setBoxWidth(width);
    EXPECT_EQ(m->boxWidth(), 0.0) << width;
  }
  struct ScaleCase {
    double scale;
    bool accepted;
  };
  // The limit is on the magnitude and the sign is kept: -1.25 is stored as -1.25, while -1.0 is
  // refused for its size, not its sign. NaN compares false with any bound, so a check that looks
  // only for "too small or too large" would let it in.
  for (const ScaleCase& c : {ScaleCase{-1.25, true}, ScaleCase{-2.2, true}, ScaleCase{5.0, true}, ScaleCase{0.5, false},
                             ScaleCase{-1.0, false}, ScaleCase{std::nan(""), false}}) {
    if (c.accepted) {
      m->setMaskBorderScale(c.scale);
      EXPECT_EQ(m->maskBorderScale(), c.scale);
    } else {
      EXPECT_THROW(m->setMaskBorderScale(c.scale), OdError) << c.scale;
    }
  }
  // Attachments end at 9, so 10 is the first value past them. The flow modes are no plain range: 2
  // is refused although 1 and 5 are both in use.
  EXPECT_THROW(m->setCharHeight(0.0), OdError);
  EXPECT_THROW(m->setAnchorPoint(10), OdError);
  EXPECT_THROW(m->setFlowMode(2), OdError);
  EXPECT_THROW(m->setLineGapRule(0), OdError);
  EXPECT_THROW(m->setLineGapFactor(4.5), OdError);
  EXPECT_THROW(m->setPlaneNormal(OdGeVector3d(0, 0, 0)), OdError);

  // Turning the fill on over a colour of method None takes the drawing's background and a grey.
  m->setMaskFilled(true);
  // 3 is both low bits together: 2 is the drawing background, as the DXF test below sets it alone,
  // and turning the fill on adds 1.
  EXPECT_EQ(OdDbMTextImpl::getImpl(m.get())->m_background.flags, 3);
  EXPECT_EQ(m->maskColor().redByte(), 200);
  EXPECT_TRUE(m->maskColor().isTrueColor());
}

TEST_F(MTextEntity, AttachmentModes) {
  struct Case {
    int attachment, horizontal, vertical, afterCentre;
  };
  // Attachments count along rows of three from the top left. The horizontal mode is (a - 1) % 3
  // and the vertical one 3 - (a - 1) / 3 in whole numbers: 7 gives 0 and 1, 3 gives 2 and 3.
  const Case cases[] = {{1, 0, 3, 2}, {5, 1, 2, 5}, {7, 0, 1, 8}, {9, 2, 1, 8}, {3, 2, 3, 2}};
  for (const Case& c : cases) {
    OdDbMTextPtr m = OdDbMText::createObject();
    m->setAnchorPoint(c.attachment);
    EXPECT_EQ(m->horizontalModeOfAttachment(), c.horizontal) << c.attachment;
    EXPECT_EQ(m->verticalModeOfAttachment(), c.vertical) << c.attachment;
    // Only the column of the attachment may move. Bottom left 7 becomes bottom centre 8 and top
    // right 3 becomes top centre 2.
    m->setHorizontalMode(1);
    EXPECT_EQ(m->anchorPoint(), c.afterCentre) << c.attachment;
  }
  OdDbMTextPtr m = OdDbMText::createObject();
  // EXPECT_THROW sees only the exception's type, so the call is caught by hand to check its code
  // as well.
  try {
    m->setHorizontalMode(3);
    ADD_FAILURE() << "mode 3 accepted";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotApplicable);
  }
}

TEST_F(MTextEntity, RotationInPlaneLiesInAFullTurn) {
  OdDbMTextPtr m = OdDbMText::createObject();
  m->setXAxisDirection(OdGeVector3d(0, -1, 0));
  // The direction (0, -1, 0) is a quarter turn clockwise; the angle is given as 3/2 pi rather than
  // -pi/2, so callers never see a negative angle here.
  EXPECT_NEAR(m->angleInPlane(), 3 * kPi / 2, 1e-12);
  m->setAngleInPlane(kPi / 2);
  EXPECT_NEAR(m->xAxisDirection().y, 1.0, 1e-12);
  // The setter's result matches the three characters handed to it.
  EXPECT_EQ(m->setRawContents(OdString(u"abc")), 3);
}

using mtexttest::readMTextRecord;

TEST_F(MTextEntity, DxfRecordsRead) {
  OdDbMTextPtr m = readMTextRecord(
      m_db, {{10, "1"}, {20, "2"}, {30, "0"}, {40, "0"}, {3, "abc"}, {3, "def"}, {1, "gh"}, {72, "0"}, {50, "90"}});
  EXPECT_EQ(narrow(m->rawContents()), "abcdefgh");
  // A flow of 0 in the record is not kept as it stands but reads as 5.
  EXPECT_EQ(m->flowMode(), 5);
  // The angle comes before any normal: it is taken in the frame of (0, 0, 1).
  EXPECT_NEAR(m->xAxisDirection().y, 1.0, 1e-12);
  // The record's height is 0, a value the setter itself refuses, so the reader falls back on the
  // drawing's TEXTSIZE.
  EXPECT_EQ(m->charHeight(), m_db->getTEXTSIZE());
  EXPECT_NEAR(m->insertionPoint().y, 2.0, 1e-12);
}

// The group codes and values of the MText part of a DXF record written for the version.
std::vector<std::pair<int, std::string>> writtenGroups(const OdDbMText* m, int version, OdDbDatabase* db) {
  // Calls the MText part of the writer directly, so the groups of the common entity data do not
  // appear in the result. ASCII DXF puts a code and its value on alternate lines, which the loop
  // takes in pairs.
  dxftest::Ascii harness(version, db);
  harness.writeToMemory();
  OdDbMTextImpl::getImpl(m)->writeDxfMTextFields(harness.filer.get());
  std::istringstream in(harness.written());
  std::vector<std::pair<int, std::string>> out;
  std::string code, value;
  while (std::getline(in, code) && std::getline(in, value)) {
    // getline splits at the line feed and leaves the carriage return of a DXF line end in the
    // value, where it would add one to each piece length the tests count. The empty check comes
    // first because back() on an empty string is undefined.
    if (!value.empty() && value.back() == '\r') value.pop_back();
    out.emplace_back(std::stoi(code), value);
  }
  return out;
}

bool hasGroup(const std::vector<std::pair<int, std::string>>& groups, int code) {
  for (const auto& g : groups)
    if (g.first == code) return true;
  return false;
}

namespace {

// Keeps the texts of the last error reported.
class RecordingAudit : public OdDbAuditInfo {
 public:
  // Starts in fixing mode: the direction test below counts fixed errors without switching it on,
  // whereas the audit test sets the mode for each run.
  RecordingAudit() : OdDbAuditInfo(true) {}
  // Replaces the base report and keeps the texts of one error only, a later report overwriting an
  // earlier one. A test with two errors can therefore check just the second text; the number of
  // errors is read from the base class totals.
  void reportNamedError(const OdString& name, const OdString& value, const OdString& validation,
                        const OdString& defaultText) override {
    last = {name, value, validation, defaultText, true};
  }
  AuditMessageRecord last;
};

}  // namespace

TEST_F(MTextEntity, ReadXDirectionsAreMadeUnitLengthAndReported) {
  const double nan = std::nan("");
  struct Case {
    OdGeVector3d read, kept;
    const char* fix;  // the report's last text; none when kept as read
  };
  // A direction is judged by its length: (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8), and
  // even 1e-15 still points somewhere and is scaled up. 1e-21 counts as zero and takes the x axis.
  // So does 1e300, because its square, 1e600, overflows a double and leaves no finite length to
  // divide by.
  const Case cases[] = {
      {OdGeVector3d(1, 0, 0), OdGeVector3d(1, 0, 0), nullptr},
      {OdGeVector3d(0, 0.6, 0.8), OdGeVector3d(0, 0.6, 0.8), nullptr},
      {OdGeVector3d(2, 0, 0), OdGeVector3d(1, 0, 0), "Normalized"},
      {OdGeVector3d(0, 3, 4), OdGeVector3d(0, 0.6, 0.8), "Normalized"},
      {OdGeVector3d(0, 1e-15, 0), OdGeVector3d(0, 1, 0), "Normalized"},
      {OdGeVector3d(0, 0, 0), OdGeVector3d(1, 0, 0), "1.0 0.0 0.0"},
      {OdGeVector3d(0, 1e-21, 0), OdGeVector3d(1, 0, 0), "1.0 0.0 0.0"},
      {OdGeVector3d(nan, 0, 0), OdGeVector3d(1, 0, 0), "1.0 0.0 0.0"},
      {OdGeVector3d(1e300, 1e300, 0), OdGeVector3d(1, 0, 0), "1.0 0.0 0.0"},
  };
  for (const Case& c : cases) {
    OdDbMTextPtr m = OdDbMText::createObject();
    RecordingAudit audit;
    OdDbMTextImpl* p = OdDbMTextImpl::getImpl(m.get());
    p->assignXDirectionAudited(c.read, &audit, m.get());
    EXPECT_TRUE(p->xDirection.isEqualTo(c.kept)) << c.read.x << " " << c.read.y << " " << c.read.z;
    // A direction that is already of unit length must raise no report at all, so auditing a sound
    // drawing stays silent.
    EXPECT_EQ(audit.foundErrorTotal(), c.fix ? 1 : 0);
    EXPECT_EQ(audit.fixedErrorTotal(), c.fix ? 1 : 0);
    if (c.fix) {
      EXPECT_EQ(narrow(audit.last.value), "X-axis direction");
      EXPECT_EQ(narrow(audit.last.validation), "Invalid");
      EXPECT_EQ(narrow(audit.last.defaultValue), c.fix);
    }
    // Without an audit the repair is made all the same.
    p->assignXDirectionAudited(c.read, nullptr, m.get());
    EXPECT_TRUE(p->xDirection.isEqualTo(c.kept));
  }
  // The DXF reader takes the rule: a zero direction from a file reads as the x axis.
  OdDbMTextPtr m = readMTextRecord(m_db, {{10, "0"}, {20, "0"}, {30, "0"}, {11, "0"}, {21, "0"}, {31, "0"}});
  EXPECT_TRUE(m->xAxisDirection().isEqualTo(OdGeVector3d(1, 0, 0)));
  // A usable direction keeps its sense and loses only its length: (0, 5, 0) reads as (0, 1, 0),
  // not as the default axis.
  m = readMTextRecord(m_db, {{10, "0"}, {20, "0"}, {30, "0"}, {11, "0"}, {21, "5"}, {31, "0"}});
  EXPECT_TRUE(m->xAxisDirection().isEqualTo(OdGeVector3d(0, 1, 0)));
}

// The contents of a record are its 3 pieces and its 1 group in file order, however many pieces;
// a record without them has none.
TEST_F(MTextEntity, DxfPiecesReadAsOneText) {
  struct Case {
    std::vector<std::pair<int, const char*>> groups;
    const char* contents;
  };
  // The pieces need neither a closing 1 group nor to stand next to one another: in the last case a
  // text height lies between "x" and "y" and the text still reads as "xyz".
  const Case cases[] = {
      {{{1, "only"}}, "only"},
      {{{3, "lone piece"}}, "lone piece"},
      {{{10, "0"}, {20, "0"}, {30, "0"}}, ""},
      {{{3, "x"}, {40, "2.5"}, {3, "y"}, {1, "z"}}, "xyz"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(narrow(readMTextRecord(m_db, c.groups)->rawContents()), c.contents);
  }
  // Many pieces make one text in order.
  std::vector<std::string> texts;
  std::vector<std::pair<int, const char*>> groups;
  std::string expected;
  // The strings must all be in place before any pointer to them is taken. Growing the vector moves
  // them, and strings this short usually lie inside the string object itself, so c_str() pointers
  // gathered in the same loop would dangle.
  for (int i = 0; i < 2000; ++i) texts.push_back(std::to_string(i) + "\\P");
  for (const std::string& t : texts) {
    groups.push_back({3, t.c_str()});
    expected += t;
  }
  groups.push_back({1, "end"});
  expected += "end";
  EXPECT_EQ(narrow(readMTextRecord(m_db, groups)->rawContents()), expected);
}

TEST_F(MTextEntity, DxfRecordsWritten) {
  OdDbMTextPtr m = OdDbMText::createObject();
  m->setRawContents(OdString(std::u16string(600, u'x').c_str()));
  m->setMaskUsesDrawingBackground(true);
  std::vector<std::size_t> pieces;
  std::vector<int> codes;
  for (const auto& g : writtenGroups(m.get(), OdDb::kDwgVersionR2007, m_db))
    if (g.first == 1 || g.first == 3) {
      codes.push_back(g.first);
      pieces.push_back(g.second.size());
    }
  // Each full piece goes out under group 3 and the last one under group 1, which tells a reader
  // that the contents end: 600 characters make 250, 250 and 100.
  EXPECT_EQ(codes, (std::vector<int>{3, 3, 1}));
  EXPECT_EQ(pieces, (std::vector<std::size_t>{250, 250, 100}));

  // Flags 2 alone: no fill colour, border scale or transparency.
  const auto groups2004 = writtenGroups(m.get(), OdDb::kDwgVersionR2004, m_db);
  EXPECT_TRUE(hasGroup(groups2004, 90));
  for (int code : {63, 45, 441}) EXPECT_FALSE(hasGroup(groups2004, code)) << code;

  // The R14 record has no place for the defined height, the line spacing or the background, so
  // these groups must be absent although the text has a background set.
  const auto groupsR14 = writtenGroups(m.get(), OdDb::kDwgVersionR14, m_db);
  for (int code : {46, 73, 44, 90}) EXPECT_FALSE(hasGroup(groupsR14, code)) << code;
}

// Long contents are cut into pieces of 250: a newer file's never split an escape or a pair of
// surrogates, an older file's hold at most 249 bytes of the contents encoded for their fonts, and a
// code that crosses the limit opens the next piece.
TEST_F(MTextEntity, LongContentsArePiecedWithoutSplittingACharacter) {
  // The lengths put the limit inside a character. After 248 units the seven units of the escape
  // run from the 249th to the 255th; after 249 the first surrogate is the 250th unit and its
  // partner the 251st.
  const std::u16string xs248(248, u'x'), xs249(249, u'x'), ys(10, u'y');
  struct Case {
    const char* name;
    std::u16string contents;
    int version;
    std::vector<std::size_t> pieces;
  };
  // The sizes are bytes as written. A newer piece runs on to finish its character: 248 + 7 = 255
  // for the escape, and 249 + 4 = 253 for the surrogate pair, which UTF-8 writes in four bytes. An
  // older piece stops before the escape instead, leaving 248 and then 7 + 10 = 17.
  const Case cases[] = {
      {"escape at the limit", xs248 + u"\\U+4E2D" + ys, OdDb::kDwgVersionR2007, {255, 10}},
      {"surrogates at the limit", xs249 + u"\U0001F600" + ys, OdDb::kDwgVersionR2007, {253, 10}},
      {"plain, older file", std::u16string(600, u'x'), OdDb::kDwgVersionR2004, {249, 249, 102}},
      {"escape at the limit, older file", xs248 + u"\\U+4E2D" + ys, OdDb::kDwgVersionR2004, {248, 17}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbMTextPtr m = OdDbMText::createObject();
    m->setRawContents(OdString(c.contents.c_str()));
    std::vector<std::size_t> pieces;
    std::vector<int> codes;
    for (const auto& g : writtenGroups(m.get(), c.version, m_db))
      if (g.first == 1 || g.first == 3) {
        codes.push_back(g.first);
        pieces.push_back(g.second.size());
      }
    EXPECT_EQ(pieces, c.pieces);
    // A failed EXPECT lets the test run on, so this has to be an ASSERT: back() below is undefined
    // on an empty vector.
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), 1);
    for (std::size_t i = 0; i + 1 < codes.size(); ++i) EXPECT_EQ(codes[i], 3);
  }
  // A run in a font of its own code page is written in that page to an older file.
  OdDbMTextPtr m = OdDbMText::createObject();
  m->setRawContents(OdString(u"{\\fSimSun|c134;\u4E2D}"));
  std::string older;
  for (const auto& g : writtenGroups(m.get(), OdDb::kDwgVersionR2004, m_db))
    if (g.first == 1) older = g.second;
  // Character set 134 is simplified Chinese, where U+4E2D is the two bytes D6 D0. They stand in
  // the file as they are, with no \U+ escape around them.
  EXPECT_EQ(older, "{\\fSimSun|c134;\xD6\xD0}");
}

using mtexttest::HandleWritingStream;
using mtexttest::PlainController;

// Writes the MText fields of one text to memory and reads them into another, without the common
// entity data. One controller serves both streams, so writer and reader agree on the version and
// hence on which fields exist. Fields the version lacks leave the target as it was, so callers
// pass a fresh one.
void dwgRoundTrip(const OdDbMText* source, OdDbMText* target, OdDb::DwgVersion version) {
  OdStaticRxObject<PlainController> controller;
  controller.setFileVersion(version, 0);
  OdStaticRxObject<HandleWritingStream> out;
  out.beginObjectWrite(&controller);
  OdDbMTextImpl::getImpl(source)->writeDwgMTextFields(&out);
  // The fields are packed by the bit and may end within a byte, so the reader needs the length in
  // bits. It is taken before the stream gives up its buffer.
  const OdUInt64 bits = out.bitPosition();
  const OdBinaryData bytes = out.detachBuffer();
  OdStaticRxObject<OdDwgFileStream> in;
  in.beginObjectRead(bytes, static_cast<OdUInt32>(bits), &controller);
  OdDbMTextImpl::getImpl(target)->readDwgMTextFields(&in, target);
}

TEST_F(MTextEntity, DwgRecordsRoundTrip) {
  for (OdDb::DwgVersion version : {OdDb::kDwgVersionR14, OdDb::kDwgVersionR2000, OdDb::kDwgVersionR2004,
                                   OdDb::kDwgVersionR2007, OdDb::kDwgVersionR2010}) {
    const int v = static_cast<int>(version);
    SCOPED_TRACE(v);
    OdDbMTextPtr m = OdDbMText::createObject();
    m->setRawContents(OdString(u"one\\Ptwo"));
    m->setInsertionPoint(OdGePoint3d(1, 2, 3));
    m->setCharHeight(2.5);
    m->setBoxWidth(40.0);
    m->setDefinedHeight(7.0);
    m->setAnchorPoint(5);
    m->setLineGapRule(2);
    m->setLineGapFactor(1.5);
    m->setMaskFilled(true);
    m->setMaskBorderScale(2.0);
    OdDbMTextPtr back = OdDbMText::createObject();
    dwgRoundTrip(m.get(), back.get(), version);
    EXPECT_EQ(narrow(back->rawContents()), "one\\Ptwo");
    EXPECT_EQ(back->insertionPoint().z, 3.0);
    EXPECT_EQ(back->charHeight(), 2.5);
    EXPECT_EQ(back->boxWidth(), 40.0);
    EXPECT_EQ(back->anchorPoint(), 5);
    // The comparisons are on the version's numeric value. A field that an older format does not
    // hold comes back at the default of a new text, such as style 1 or a border scale of 1.5, so
    // the loss is silent.
    EXPECT_EQ(back->definedHeight(), v > 25 ? 7.0 : 0.0);
    EXPECT_EQ(back->lineGapRule(), v > 21 ? 2 : 1);
    EXPECT_EQ(back->lineGapFactor(), v > 21 ? 1.5 : 1.0);
    EXPECT_EQ(back->isMaskFilled(), v > 23);
    EXPECT_EQ(back->maskBorderScale(), v > 23 ? 2.0 : 1.5);
  }
}

TEST_F(MTextEntity, ColumnsTravelWithCopiesOnly) {
  OdDbMTextPtr m = OdDbMText::createObject();
  // The columns are set straight on the implementation, past the setters, so the test depends only
  // on how the stored values travel.
  MTextColumns& columns = OdDbMTextImpl::getImpl(m.get())->m_columns;
  columns.type = 2;
  columns.count = 2;
  columns.heights.append(10.0);
  columns.heights.append(20.0);
  OdDbMTextPtr copy = OdDbMText::createObject();
  copy->copyContentsFrom(m.get());
  EXPECT_EQ(copy->columnKind(), 2);
  ASSERT_EQ(copy->columnHeights().size(), 2u);
  EXPECT_EQ(copy->columnHeights()[1], 20.0);

  OdDbMTextPtr filed = OdDbMText::createObject();
  // The MText fields of the record do not carry the columns, not even for R2010, so the fresh
  // target still has kind 0.
  dwgRoundTrip(m.get(), filed.get(), OdDb::kDwgVersionR2010);
  EXPECT_EQ(filed->columnKind(), 0);
}

TEST_F(MTextEntity, ClassDefaultsTakeTheDrawingsTextSize) {
  struct Case {
    double textSize;
    int measurement;
    double height;
  };
  // A TEXTSIZE of zero or less is no usable height, and MEASUREMENT then decides: 2.5 for metric
  // drawings (1), 0.2 for imperial ones (0). With 3.5 the drawing's own size wins.
  for (const Case& c : {Case{0.0, 1, 2.5}, Case{0.0, 0, 0.2}, Case{-1.0, 1, 2.5}, Case{3.5, 1, 3.5}}) {
    m_db->setTEXTSIZE(c.textSize);
    m_db->setMEASUREMENT(c.measurement);
    OdDbMTextPtr m = OdDbMText::createObject();
    m->applyClassDefaults(m_db, false);
    EXPECT_EQ(m->charHeight(), c.height) << c.textSize << " " << c.measurement;
    EXPECT_EQ(m->textEntityStyle(), m_db->getTEXTSTYLE());
  }
}

TEST_F(MTextEntity, TransformsKeepTheTextReadableUnlessMirroredTextIsAsked) {
  OdSmartPtr<OdDbBlockTableRecord> space = OdDbBlockTableRecord::tryCast(
      OdDbDatabaseCachedIds::of(m_db)->modelSpaceId().fetchObjectOrThrow(OdDb::kForWrite).get());
  const OdGeMatrix3d mirrorX = OdGeMatrix3d::makeAxisScaling(OdGeVector3d(-1.0, 1.0, 1.0));
  const OdGeMatrix3d mirrorY = OdGeMatrix3d::makeAxisScaling(OdGeVector3d(1.0, -1.0, 1.0));
  struct Case {
    const char* name;
    OdGeMatrix3d xform;
    bool mirrorText;
    int attachment, attachmentAfter;
    OdGeVector3d xAfter, normalAfter;
    double scale;
  };
  // With mirrored text off the direction stays (1, 0, 0) and the attachment changes sides instead:
  // 1 to 3 left to right, 7 to 1 bottom to top. With it on, direction and normal both turn round.
  // The text's up axis, normal cross direction, is then (0, 0, -1) x (-1, 0, 0) = (0, 1, 0), so it
  // still points up and only left and right are exchanged.
  const Case cases[] = {
      {"left and right exchange", mirrorX, false, 1, 3, OdGeVector3d(1, 0, 0), OdGeVector3d(0, 0, 1), 1.0},
      {"a centred text keeps its column", mirrorX, false, 5, 5, OdGeVector3d(1, 0, 0), OdGeVector3d(0, 0, 1), 1.0},
      {"upside down moves between top and bottom", mirrorY, false, 7, 1, OdGeVector3d(1, 0, 0), OdGeVector3d(0, 0, 1),
       1.0},
      {"mirrored text on reverses the normal", mirrorX, true, 1, 1, OdGeVector3d(-1, 0, 0), OdGeVector3d(0, 0, -1),
       1.0},
      {"scaling by 2", OdGeMatrix3d::makeUniformScaling(2.0), false, 1, 1, OdGeVector3d(1, 0, 0), OdGeVector3d(0, 0, 1),
       2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // MIRRTEXT belongs to the drawing, so it is set before the transform and the text is added to
    // model space first. The loose text at the end is refused with eNoDatabase.
    m_db->setMIRRTEXT(c.mirrorText);
    OdDbMTextPtr m = OdDbMText::createObject();
    m->setCharHeight(1.5);
    m->setBoxWidth(10.0);
    m->setAnchorPoint(c.attachment);
    space->addEntity(m);
    ASSERT_EQ(m->applyTransform(c.xform), eOk);
    EXPECT_EQ(m->anchorPoint(), c.attachmentAfter);
    EXPECT_TRUE(m->xAxisDirection().isEqualTo(c.xAfter)) << m->xAxisDirection().x;
    EXPECT_TRUE(m->planeNormal().isEqualTo(c.normalAfter));
    EXPECT_DOUBLE_EQ(m->charHeight(), 1.5 * c.scale);
    EXPECT_DOUBLE_EQ(m->boxWidth(), 10.0 * c.scale);
  }
  OdDbMTextPtr loose = OdDbMText::createObject();
  try {
    loose->applyTransform(mirrorX);
    ADD_FAILURE() << "an MText outside a drawing was transformed";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNoDatabase);
  }
}

TEST_F(MTextEntity, ClosingAChangedTextTakesItsContentsFromItsField) {
  // Another test may have registered these classes already. Only those registered here are removed
  // at the end, in reverse order, and the inner block lets go of its objects before their classes
  // disappear.
  const bool ownFieldClass = !OdDbField::desc();
  const bool ownListClass = !OdDbFieldList::desc();
  if (ownFieldClass) OdDbField::rxInit();
  if (ownListClass) OdDbFieldList::rxInit();
  {
    OdSmartPtr<OdDbBlockTableRecord> space = OdDbBlockTableRecord::tryCast(
        OdDbDatabaseCachedIds::of(m_db)->modelSpaceId().fetchObjectOrThrow(OdDb::kForWrite).get());
    OdDbMTextPtr m = OdDbMText::createObject();
    m->setCharHeight(1.0);
    m->setRawContents(OdString(u"typed"));
    const OdDbObjectId id = space->addEntity(m);
    OdDbFieldPtr field = OdDbField::createObject();
    field->setFieldCode(OdString(u"plain words"));
    ASSERT_FALSE(m->attachField(OdString(u"TEXT"), field).isNull());
    // Read now because the field's pointer is released below, before the comparison needs the
    // text.
    const OdString value = field->getFieldCode(OdDbField::kEvaluatedText);
    // A leftover value is planted so that the last check can tell that closing cleared it, not
    // that it was empty from the start.
    OdDbMTextImpl::getImpl(m.get())->m_contentsBeforeRestore = OdString(u"old");
    // Both pointers are released before the text is opened again through its id, so that it starts
    // from a closed object.
    m = nullptr;
    field = nullptr;
    OdDbMTextPtr reopened = OdDbMTextPtr::cast(id.fetchObject(OdDb::kForWrite).get());
    ASSERT_FALSE(reopened.isNull());
    // Any change will do: it is what makes the close that follows one of a modified text, and the
    // height has no bearing on the contents.
    reopened->setCharHeight(2.0);
    reopened->closeAfterUse();
    EXPECT_TRUE(reopened->rawContents() == value) << narrow(reopened->rawContents());
    EXPECT_TRUE(OdDbMTextImpl::getImpl(reopened.get())->m_contentsBeforeRestore.isEmpty());
  }
  if (ownListClass) OdDbFieldList::rxUninit();
  if (ownFieldClass) OdDbField::rxUninit();
}

// The audit reports a line spacing style, attachment or flow direction out of range, a text
// style that is a shape file and a round-trip entry that is no xrecord; it repairs them only
// when fixing.
TEST_F(MTextEntity, AuditReportsAndRepairsWhatAFileMayHoldWrong) {
  OdSmartPtr<OdDbBlockTableRecord> space = OdDbBlockTableRecord::tryCast(
      OdDbDatabaseCachedIds::of(m_db)->modelSpaceId().fetchObjectOrThrow(OdDb::kForWrite).get());
  OdSmartPtr<OdDbSymbolTable> styles =
      OdSmartPtr<OdDbSymbolTable>::cast(m_db->idOfTextStyleTable().fetchObject(OdDb::kForWrite).get());
  OdDbTextStyleTableRecordPtr shapes = OdDbTextStyleTableRecord::newInstance();
  shapes->setIsShapeFile(true);
  const OdDbObjectId shapeStyle = styles->addRecord(shapes.get());
  shapes = nullptr;
  struct Case {
    const char* name;
    OdInt16 spacing;
    OdUInt8 attachment, flow;
    bool shapeStyle, strayEntry;
    int errors;
    std::string lastValue;  // the start of the last report's value text
  };
  // The sound case uses the highest accepted values, 2, 9 and 5. When spacing and flow are both
  // wrong, the last text is the flow's, so this also fixes the order of the reports: spacing
  // first.
  const Case cases[] = {
      {"sound", 2, 9, 5, false, false, 0, ""},
      {"spacing and flow", 0, 1, 7, false, false, 2, "Drawing direction (7)"},
      {"attachment", 1, 0, 1, false, false, 1, "Attachment point (0)"},
      {"flow 0", 1, 1, 0, false, false, 1, "Drawing direction (0)"},
      {"a shape style", 1, 1, 1, true, false, 1, "TextStyle ("},
      {"an entry that is no xrecord", 1, 1, 1, false, true, 1,
       "Extension dictionary entry \"ACAD_MTEXT_RT\" AcDbDictionary("},
  };
  for (const bool fixing : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (fixing ? ", fixing" : ""));
      OdDbMTextPtr m = OdDbMText::createObject();
      m->setCharHeight(1.0);
      space->addEntity(m);
      OdDbMTextImpl* p = OdDbMTextImpl::getImpl(m.get());
      // The values go straight into the fields because the setters throw on them, as they do for a
      // line gap rule of 0; a file has no such barrier.
      p->lineSpacingStyle = c.spacing;
      p->attachment = c.attachment;
      p->flowDirection = c.flow;
      if (c.shapeStyle) p->m_styleId = shapeStyle;
      if (c.strayEntry) {
        // A new text has no extension dictionary, so one is made before its id can be opened. The
        // entry put in is a dictionary where an xrecord belongs.
        m->ensureExtensionDictionary();
        OdDbDictionaryPtr extension =
            OdDbDictionaryPtr::cast(m->extensionDictionaryId().fetchObject(OdDb::kForWrite).get());
        extension->putEntry(OdString(u"ACAD_MTEXT_RT"), OdDbDictionary::createObject().get());
      }
      RecordingAudit audit;
      audit.setFixErrors(fixing);
      m->auditObject(&audit);
      EXPECT_EQ(audit.foundErrorTotal(), c.errors);
      EXPECT_EQ(audit.fixedErrorTotal(), fixing ? c.errors : 0);
      if (c.errors > 0) {
        // rfind from position 0 tests for a prefix. The rest of the text, after the opening
        // bracket of a style or dictionary, is left unchecked because it depends on the object.
        EXPECT_EQ(narrow(audit.last.value).rfind(c.lastValue, 0), 0u) << narrow(audit.last.value);
      }
      const bool repaired = fixing && c.errors > 0;
      // Only the field that was wrong may change, and it becomes 1. In the attachment case, for
      // example, the attachment goes from 0 to 1 while spacing and flow keep what they held.
      EXPECT_EQ(p->lineSpacingStyle, repaired && c.spacing == 0 ? 1 : c.spacing);
      EXPECT_EQ(p->attachment, repaired && c.attachment == 0 ? 1 : c.attachment);
      EXPECT_EQ(p->flowDirection, repaired && (c.flow == 0 || c.flow > 5) ? 1 : c.flow);
      if (c.shapeStyle) {
        EXPECT_EQ(p->m_styleId == shapeStyle, !fixing);
      }
      if (c.strayEntry) {
        // The repair leaves the text without any extension dictionary, not merely with an empty
        // one.
        EXPECT_EQ(m->extensionDictionaryId().isNull(), fixing);
      }
    }
  }
}

// A text field with children gives the contents its evaluated text as it is attached; the
// first-line ascent and last-line descent come from the layout.
TEST_F(MTextEntity, AttachedTextFieldsAndLineQueries) {
  const bool ownFieldClass = !OdDbField::desc();
  const bool ownListClass = !OdDbFieldList::desc();
  if (ownFieldClass) OdDbField::rxInit();
  if (ownListClass) OdDbFieldList::rxInit();
  {
    OdSmartPtr<OdDbBlockTableRecord> space = OdDbBlockTableRecord::tryCast(
        OdDbDatabaseCachedIds::of(m_db)->modelSpaceId().fetchObjectOrThrow(OdDb::kForWrite).get());
    OdDbMTextPtr m = OdDbMText::createObject();
    m->setCharHeight(1.0);
    m->setRawContents(OdString(u"typed"));
    space->addEntity(m);
    // A field attached under another name than TEXT leaves the typed contents alone.
    OdDbFieldPtr plain = OdDbField::createObject();
    plain->setFieldCode(OdString(u"\\AcVar Date"));
    m->attachField(OdString(u"OTHER"), plain);
    EXPECT_TRUE(m->rawContents() == OdString(u"typed"));
    OdDbFieldPtr text = OdDbField::createObject();
    ASSERT_EQ(text->makeResidentWithoutOwner(m_db), eOk);
    OdDbFieldPtr child = OdDbField::createObject();
    child->setFieldCode(OdString(u"\\AcVar Filename"));
    OdArray<OdDbFieldPtr> children;
    children.append(child);
    // The index in the code picks the child from the array, so 0 is the only one given; the words
    // around it are literal, and the "ab " checked below must survive the evaluation.
    text->setFieldCode(OdString(u"ab %<\\_FldIdx 0>% cd"), OdDbField::kTextField, &children);
    ASSERT_TRUE(text->isTextFieldWithChildren());
    m->attachField(OdString(u"TEXT"), text);
    EXPECT_TRUE(m->rawContents() == text->getFieldCode(OdDbField::kEvaluatedText)) << narrow(m->rawContents());
    EXPECT_NE(narrow(m->rawContents()).find("ab "), std::string::npos);
  }
  if (ownListClass) OdDbFieldList::rxUninit();
  if (ownFieldClass) OdDbField::rxUninit();

  struct Case {
    const char16_t* contents;
    bool descends;
  };
  // The first and last lines are told apart by their letters: "gg" descends and "AA" does not. A
  // descender in the first line must not count for the last, hence the third case.
  for (const Case& c : {Case{u"AA", false}, Case{u"AA\\Pgg", true}, Case{u"gg\\PAA", false}}) {
    OdDbMTextPtr m = mtexttest::makeMText(m_db, c.contents, 2.0, 0.0, 1);
    EXPECT_NEAR(m->firstLineAscent(), 2.0, 0.5) << narrow(OdString(c.contents));
    EXPECT_EQ(m->lastLineDescent() > 0.1, c.descends) << narrow(OdString(c.contents));
  }
}

// ---------------------------------------------------------------------------------------------
// The shared drawings.

struct Summary {
  std::string contents;
  double height, width;
  int attachment;
};

class MTextDrawings : public texttest::CorpusSuite {};

TEST_F(MTextDrawings, VersionsAndTwinsAgree) {
  if (!corpus::find(texttest::kExampleVersions[0])) GTEST_SKIP() << "the shared test drawings are not available";
  const auto collect = [](OdDbDatabase* db) {
    std::vector<Summary> texts;
    for (const OdDbMTextPtr& m : mtexttest::modelSpaceMTexts(db))
      texts.push_back({narrow(m->rawContents()), m->charHeight(), m->boxWidth(), m->anchorPoint()});
    return texts;
  };
  // The first version's texts are the reference for the others. Contents must match exactly once
  // folded to 7 bits, while sizes may differ by rounding.
  texttest::expectExampleVersionsAgree(collect, [](const Summary& got, const Summary& first) {
    EXPECT_EQ(got.contents, first.contents);
    EXPECT_NEAR(got.height, first.height, 1e-9);
    EXPECT_NEAR(got.width, first.width, 1e-9);
    EXPECT_EQ(got.attachment, first.attachment);
  });
}

}  // namespace

}  // namespace text_m_text_entity_test
