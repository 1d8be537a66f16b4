// Fields: codes and their forms, child fields (including fields that list themselves or each other),
// named values, DWG and DXF records with untrusted counts, the field list and the field engine.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/fields/OdDbDatabaseCollection.h"
#include "database/fields/OdFdFieldEngine.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/nongraphical/OdDbField.h"
#include "database/nongraphical/OdDbFieldList.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/object/OdDbObjectImpl.h"
#include "tests/support/OlderVersionSaves.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace database_field_test {

using dbtest::narrow;

namespace {

// The text is handed over as a C string, so it would end at an embedded null character; the tests
// pass plain literals without one.
OdString wide(const std::string& s) { return OdString(s.c_str()); }

// The 90 group announces the number of 360 groups that follow.
constexpr OdInt32 kCountChildren = INT32_MIN;

// The tests fill this by position, as in {"_text", "x", {}, kCountChildren, "v", 2}, so a member
// added or moved here shifts the meaning of each such list. Trailing members that are left out
// keep their defaults.
struct FieldRecord {
  std::string evaluator;
  std::string code;
  std::vector<OdDbObjectId> children;
  // With the default, readRecord announces as many children as it writes. Any other number goes
  // out as it is, negative ones too, so a record can announce 1 child and carry two.
  OdInt32 announcedChildren = kCountChildren;
  std::string valueText;
  // 2 is the status a field ends with after its evaluator has compiled it.
  OdInt32 status = 2;
};

// Reads a DXF record of the field part into the field, as a loader does.
void readRecord(OdDbField* field, const FieldRecord& r) {
  // One filer plays both sides: the groups are recorded first, then rewind takes it back to the
  // start and the field reads them in the order written.
  auto dxf = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  dxf->writeString(100, OD_T("AcDbField"));
  dxf->writeString(1, wide(r.evaluator));
  dxf->writeString(2, wide(r.code));
  // Only this number depends on announcedChildren; the 360 groups below follow the children list.
  // Two children with -7 announced give a 90 group of -7 and still two 360 groups.
  dxf->writeInt32(
      90, r.announcedChildren == kCountChildren ? static_cast<OdInt32>(r.children.size()) : r.announcedChildren);
  for (const OdDbObjectId& id : r.children) dxf->writeObjectId(360, id);
  dxf->writeInt32(97, 0);
  dxf->writeInt32(95, r.status);
  dxf->writeInt32(93, 0);
  dxf->writeString(7, OD_T("ACFD_FIELD_VALUE"));
  dxf->writeInt32(93, 0);
  dxf->writeInt32(90, 4);
  dxf->writeString(1, wide(r.valueText));
  dxf->writeInt32(94, 0);
  dxf->writeString(300, OdString());
  dxf->writeString(302, OdString());
  dxf->writeString(304, OD_T("ACVALUE_END"));
  // The value's text goes out a second time after the value has ended, equal to the one under
  // group 1, so that the two never disagree in these records.
  dxf->writeString(301, wide(r.valueText));
  // In DXF a group 0 starts the next object, which gives the reader a place to stop after the last
  // group of the field.
  dxf->writeString(0, OD_T("ENDOBJ"));
  dxf->rewind();
  // A fatal assertion leaves only the function it stands in. When the read fails here the calling
  // test is marked as failed but goes on with its own checks.
  ASSERT_EQ(field->readDxfFields(dxf.get()), eOk);
}

// A loader that knows one evaluator under one id, and claims fields whose code holds a marker.
class TestEvaluator : public OdFdFieldEvaluator {
 public:
  explicit TestEvaluator(const char* id) : m_id(id) {}
  // The marker includes the blank after the word, so "\Test x" and "%<\Test x>%" are claimed while
  // a bare "\Test" is not. The search looks at the code as returned by kFieldCode; a null field is
  // never claimed.
  OdString evaluatorId(OdDbField* field) const override {
    return field && field->getFieldCode(OdDbField::kFieldCode).indexOfText(OD_T("\\Test ")) >= 0 ? m_id : OdString();
  }
  OdString evaluatorName() const override { return m_id; }
  // The outcome travels through the result object and not through the return code, which is 0 in
  // both cases. Status 2 reports no error and no message; any other status set by a test reports
  // error 7 with the text "refused".
  OdInt32 compileField(OdDbField* field, OdDbDatabase*, OdFdFieldResult* result) override {
    ++compiled;
    lastField = field;
    result->setEvaluationStatus(status, status == 2 ? 0 : 7, status == 2 ? OdString() : OdString(OD_T("refused")));
    return 0;
  }
  OdString m_id;
  // Counts the compilations, which lets a test tell which of two loaders with the same id was
  // asked.
  int compiled = 0;
  OdInt32 status = 2;
  OdDbField* lastField = nullptr;
};

// The loader answers with a pointer to its own member, so whoever holds the evaluator depends on
// the loader staying alive.
class TestLoader : public OdFdFieldEvaluatorLoader {
 public:
  explicit TestLoader(const char* id) : evaluator(id) {}
  // The id is compared without regard to case: a loader made with "Test" also answers to "test".
  OdFdFieldEvaluator* evaluatorById(const OdString& id) override {
    return id.compareIgnoringCase(evaluator.m_id) == 0 ? &evaluator : nullptr;
  }
  // The id is an output that is written in both outcomes. For a field that is not claimed it
  // becomes empty, and that emptiness is what turns the answer into null.
  OdFdFieldEvaluator* evaluatorForField(OdDbField* field, OdString& id) override {
    id = evaluator.evaluatorId(field);
    return id.isEmpty() ? nullptr : &evaluator;
  }
  OdStaticRxObject<TestEvaluator> evaluator;
};

}  // namespace

class FieldTest : public NewDatabaseFixture {
 protected:
  // Puts the field into the drawing, which gives it the object id that parents list in their 360
  // groups. The check is a non-fatal one because a fatal assertion cannot be used in a function
  // that returns a value.
  OdDbFieldPtr residentField() {
    OdDbFieldPtr field = OdDbField::createObject();
    EXPECT_EQ(field->addToDatabase(m_db), eOk);
    return field;
  }
};

TEST_F(FieldTest, RegisteredClassesAndPublishedServices) {
  OdRxClass* cls = OdDbField::desc();
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(narrow(cls->className()), "AcDbField");
  EXPECT_EQ(narrow(cls->dxfName()), "FIELD");
  int maintenance = -1;
  EXPECT_EQ(cls->classVersion(&maintenance), 25);
  EXPECT_EQ(cls->proxyFlags(), 1152u);
  EXPECT_EQ(cls->customFlags(), 128u);
  EXPECT_EQ(narrow(OdDbFieldList::desc()->dxfName()), "FIELDLIST");
  EXPECT_FALSE(getFieldEngine().isNull());
  OdDbDatabaseCollectionPtr databases =
      OdDbDatabaseCollectionPtr::cast(systemRegistry()->itemByKey(OD_T("OdDbDatabaseCollection")).get());
  ASSERT_FALSE(databases.isNull());
  // The classes are already registered when a test runs, so a further rxInit has to be refused
  // with code 312.
  EXPECT_EQ(dbtest::codeOf([] { OdFdFieldEngine::rxInit(); }), 312);

  OdDbFieldPtr field = OdDbField::createObject();
  // A field that has been given no code starts in state 4 with evaluation status 1, and getValue
  // answers with an error code because there is nothing to hand out yet.
  EXPECT_EQ(field->state(), 4);
  EXPECT_EQ(field->evaluationStatus(), 1);
  OdValue value;
  EXPECT_EQ(field->getValue(value), eNotApplicable);
}

TEST_F(FieldTest, SettingACodeTakesTheEvaluatorAndTheFormat) {
  // The engine has the evaluators of the engine's module table: AcVar codes compile, the others find
  // no evaluator.
  struct Case {
    const char* code;
    // The evaluator is the word after the leading backslash, with its version part kept:
    // "\AcVar.16.2 Title" gives "AcVar.16.2". It stays empty when nothing follows the word, as in
    // "\AcVar", or when the code does not begin with a backslash.
    const char* evaluator;
    // The format is what follows "\f", with surrounding quotes taken off, so both spellings of
    // %tc1 give the same text. Without a leading backslash the "\f" part is not looked at and the
    // format stays empty.
    const char* format;
    OdInt32 status;
  } cases[] = {
      {"\\AcVar Date \\f %tc1", "AcVar", "%tc1", 2},
      {"\\AcVar Date \\f \"%tc1\"", "AcVar", "%tc1", 2},
      {"\\AcVar.16.2 Title", "AcVar.16.2", "", 2},
      {"\\AcVar", "", "", 4},
      {"\\Unknown x", "Unknown", "", 4},
      {"no leading backslash \\f %tc1", "", "", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    OdDbFieldPtr field = OdDbField::createObject();
    ASSERT_EQ(field->setFieldCode(wide(c.code)), eOk);
    EXPECT_EQ(narrow(field->evaluatorId()), c.evaluator);
    EXPECT_EQ(narrow(field->getFieldCode(OdDbField::kFieldCode)), c.code);
    OdValue value;
    // Only the format carried by the value is compared, so the return code plays no part, also for
    // the codes that end with status 4.
    field->getValue(value);
    EXPECT_EQ(narrow(value.formatString()), c.format);
    EXPECT_EQ(field->evaluationStatus(), c.status);
  }
  OdDbFieldPtr field = OdDbField::createObject();
  field->setFieldCode(OD_T("\\AcVar Date \\f \"%tc1\""));
  // Stripping takes away both the evaluator's name in front and the "\f" option behind, which
  // leaves "Date" of the whole code.
  EXPECT_EQ(narrow(field->getFieldCode(OdDbField::kStripOptions)), "Date");
  EXPECT_EQ(narrow(field->getFormat()), "%tc1");
}

TEST_F(FieldTest, MarkersAndTheEmptyValue) {
  struct Case {
    const char* code;
    // A code that already has its markers is not wrapped twice. "x<y", whose second character is
    // "<", also stays as it is, while "A" has no second character to look at and is wrapped like
    // "AB".
    const char* expected;
  } cases[] = {{"%<\\AcVar Date>%", "%<\\AcVar Date>%"}, {"AB", "%<AB>%"}, {"A", "%<A>%"}, {"x<y", "x<y"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    OdDbFieldPtr field = OdDbField::createObject();
    field->setFieldCode(wide(c.code));
    EXPECT_EQ(narrow(field->getFieldCode(OdDbField::kAddMarkers)), c.expected);
  }
  OdDbFieldPtr field = OdDbField::createObject();
  field->setFieldCode(OD_T("\\Other x"));
  field->setEvaluatorId(OD_T("Other"));
  // The record gives the field status 2 together with an empty value text. A field that counts as
  // evaluated but has nothing to show is displayed as four dashes and not as an empty text.
  readRecord(field, {"Other", "\\Other x", {}, kCountChildren, "", 2});
  EXPECT_EQ(narrow(field->getFieldCode(OdDbField::kEvaluatedText)), "----");
}

TEST_F(FieldTest, TextFieldsShowTheirChildrensText) {
  OdDbFieldPtr first = residentField();
  OdDbFieldPtr second = residentField();
  // The children get their texts from the records, so what the parent shows can be compared with
  // fixed words and does not depend on a real file name or author.
  readRecord(first, {"AcVar", "\\AcVar Filename", {}, kCountChildren, "plan.dwg", 2});
  readRecord(second, {"AcVar", "\\AcVar Author", {}, kCountChildren, "Ann", 2});
  OdDbFieldPtr text = residentField();
  readRecord(
      text, {"_text", "x %<\\_FldIdx 0>% y %<\\_FldIdx 1>%", {first->ownId(), second->ownId()}, kCountChildren, "", 2});
  EXPECT_TRUE(text->isTextFieldWithChildren());
  EXPECT_EQ(text->childCount(), 2);
  EXPECT_FALSE(text->getChild(1, OdDb::kForRead).isNull());
  // Valid indices are 0 and 1 here; the index just past the end gives null and no exception.
  EXPECT_TRUE(text->getChild(2, OdDb::kForRead).isNull());
  // The number in each placeholder is an index into the list of children: 0 is replaced by
  // "plan.dwg" and 1 by "Ann", while the text around them is copied.
  EXPECT_EQ(narrow(text->getFieldCode(OdDbField::kEvaluatedText)), "x plan.dwg y Ann");
  // Asked for the code, the parent puts in its children's codes instead of their values, without
  // markers around them.
  EXPECT_EQ(narrow(text->getFieldCode(OdDbField::kFieldCode)), "x \\AcVar Filename y \\AcVar Author");
  EXPECT_EQ(narrow(text->getFieldCode(OdDbField::kEvaluatedChildren)), "x plan.dwg y Ann");
  // With kPreserveFields the children are named by id and not by index. The first one begins at
  // position 2, right after "x ".
  EXPECT_EQ(text->getFieldCode(OdDbField::kPreserveFields).indexOfText(OD_T("%<\\_FldId ")), 2);
}

// A field that lists itself, or two that list each other, keep the placeholder where the walk would
// come back; a long chain stops at the depth limit.
TEST_F(FieldTest, ChildCyclesAndDeepChainsEndWithThePlaceholder) {
  // The field has to be in the drawing before its record is written, because the record names the
  // field's own id as the child.
  OdDbFieldPtr self = residentField();
  readRecord(self, {"_text", "a %<\\_FldIdx 0>% b", {self->ownId()}, kCountChildren, "", 2});
  // The field is already being expanded when its child 0 is looked up, so the placeholder is
  // copied unchanged and the walk ends there.
  EXPECT_EQ(narrow(self->getFieldCode(OdDbField::kEvaluatedText)), "a %<\\_FldIdx 0>% b");

  // Both fields are created before either record is read, since each record needs the other's id.
  OdDbFieldPtr one = residentField();
  OdDbFieldPtr two = residentField();
  readRecord(one, {"_text", "1[%<\\_FldIdx 0>%]", {two->ownId()}, kCountChildren, "", 2});
  readRecord(two, {"_text", "2[%<\\_FldIdx 0>%]", {one->ownId()}, kCountChildren, "", 2});
  // The walk goes from one into two and finds one again. That yields "1[", then "2[", then the
  // placeholder left as text, then both closing brackets. Starting from two gives the mirrored
  // result below.
  EXPECT_EQ(narrow(one->getFieldCode(OdDbField::kEvaluatedText)), "1[2[%<\\_FldIdx 0>%]]");
  EXPECT_EQ(narrow(two->getFieldCode(OdDbField::kFieldCode)), "2[1[%<\\_FldIdx 0>%]]");

  std::vector<OdDbFieldPtr> chain;
  // All links are created first, because link i names link i + 1 as its child. The chain tells
  // something about the depth limit only while that limit stays below its 40 links.
  for (int i = 0; i < 40; ++i) chain.push_back(residentField());
  for (int i = 0; i < 40; ++i) {
    std::vector<OdDbObjectId> next;
    // The last link gets no child, so its placeholder has nothing to refer to.
    if (i + 1 < 40) next.push_back(chain[static_cast<std::size_t>(i) + 1]->ownId());
    readRecord(chain[static_cast<std::size_t>(i)], {"_text", "(%<\\_FldIdx 0>%)", next, kCountChildren, "", 2});
  }
  const std::string built = narrow(chain[0]->getFieldCode(OdDbField::kEvaluatedText));
  // One level less than the limit is expanded, and the next one keeps its placeholder. With a
  // limit of 4, for example, three opening brackets would come before "(%<\_FldIdx 0>%)" and three
  // closing ones after it.
  const std::size_t levels = OdDbField::kMostChildDepth - 1;
  EXPECT_EQ(built, std::string(levels, '(') + "(%<\\_FldIdx 0>%)" + std::string(levels, ')'));
}

TEST_F(FieldTest, ClosingAChangedTextFieldKeepsItsValueCurrent) {
  OdDbFieldPtr child = residentField();
  readRecord(child, {"AcVar", "\\AcVar Author", {}, kCountChildren, "AB", 2});
  OdDbObjectId id;
  {
    OdDbFieldPtr text = residentField();
    // The record brings the text "stale", which does not match the child's "AB". The field is
    // closed when its pointer goes out of scope at the end of this block, and that is when the
    // value is brought up to date.
    readRecord(text, {"_text", "[%<\\_FldIdx 0>%]", {child->ownId()}, kCountChildren, "stale", 2});
    // Only the id is carried out of the block; a pointer kept here would hold the field open and
    // delay the update.
    id = text->ownId();
  }
  child = nullptr;
  OdDbFieldPtr reopened = OdDbFieldPtr::cast(id.fetchObject(OdDb::kForRead).get());
  ASSERT_FALSE(reopened.isNull());
  EXPECT_EQ(narrow(reopened->valueText()), "[AB]");
  EXPECT_EQ(reopened->state(), 8);
  // The checksum is stored as field data under this key and belongs to the new text. If the text
  // changed without it, the two would no longer match.
  EXPECT_EQ(reopened->getData(OD_T("ACFD_FIELDTEXT_CHECKSUM")).realValue(), OdDbField::textChecksum(OD_T("[AB]")));
}

TEST_F(FieldTest, DxfChildrenBeyondTheAnnouncedCountAreDropped) {
  OdDbFieldPtr a = residentField();
  OdDbFieldPtr b = residentField();
  OdDbFieldPtr parent = residentField();
  // The record announces one child and carries two, so the second id is dropped.
  readRecord(parent, {"_text", "%<\\_FldIdx 0>%", {a->ownId(), b->ownId()}, 1, "", 2});
  EXPECT_EQ(parent->childCount(), 1);
  // A negative count leaves no child at all. As the same field is read again, this also shows that
  // a read replaces the earlier list: the one child from before is gone.
  readRecord(parent, {"_text", "%<\\_FldIdx 0>%", {a->ownId(), b->ownId()}, -7, "", 2});
  EXPECT_EQ(parent->childCount(), 0);
}

TEST_F(FieldTest, LongCodesGoToDxfInPiecesAndComeBackWhole) {
  // The prefix has 7 characters, so sixty blocks of ten digits are appended, which makes 607, and
  // the text is then cut to exactly 600.
  std::string code = "\\AcVar ";
  while (code.size() < 600) code += "0123456789";
  code.resize(600);
  OdDbFieldPtr field = OdDbField::createObject();
  field->setFieldCode(wide(code));
  auto dxf = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  field->writeDxfFields(dxf.get());
  // The code's pieces come before the child count.
  std::vector<std::pair<int, int>> pieces;
  for (const auto& entry : dxf->log().entries()) {
    // The walk stops at the child count because the value filed later may use group 2 for pieces
    // of its own text.
    if (entry.groupCode == 90) break;
    if (entry.groupCode == 2 || entry.groupCode == 3) pieces.emplace_back(entry.groupCode, entry.text.getLength());
  }
  // 600 characters make two full pieces of 250 under group 3 and the remaining 100 under group 2,
  // which marks the last piece.
  EXPECT_EQ(pieces, (std::vector<std::pair<int, int>>{{3, 250}, {3, 250}, {2, 100}}));
  dxf->rewind();
  OdDbFieldPtr copy = OdDbField::createObject();
  ASSERT_EQ(copy->readDxfFields(dxf.get()), eOk);
  EXPECT_EQ(narrow(copy->getFieldCode(OdDbField::kFieldCode)), code);
}

TEST_F(FieldTest, DwgRecordRoundTripsAndRefusesNegativeCounts) {
  OdDbFieldPtr child = residentField();
  OdDbFieldPtr field = residentField();
  readRecord(field, {"_text", "%<\\_FldIdx 0>%!", {child->ownId()}, kCountChildren, "v", 2});
  field->setData(OD_T("key"), OdFieldValue(2.5));
  // The layout of the value inside the record changes at R21, so one version below it and one
  // above it are filed.
  for (OdDb::DwgVersion version : {OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2010}) {
    SCOPED_TRACE(version);
    auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, version);
    field->writeDwgFields(dwg.get());
    dwg->rewind();
    OdDbFieldPtr copy = OdDbField::createObject();
    ASSERT_EQ(copy->readDwgFields(dwg.get()), eOk);
    // The reader has to take exactly what was written; data left over would mean that the two
    // sides disagree about the layout.
    EXPECT_TRUE(dwg->atEnd());
    // The code is compared with the child's placeholder already expanded on both sides, so a lost
    // or wrong child id would show here as well.
    EXPECT_EQ(narrow(copy->getFieldCode(OdDbField::kFieldCode)), narrow(field->getFieldCode(OdDbField::kFieldCode)));
    EXPECT_EQ(copy->childFieldIds().length(), 1u);
    EXPECT_EQ(narrow(copy->valueText()), "v");
    EXPECT_EQ(copy->getData(OD_T("key")).realValue(), 2.5);
    EXPECT_EQ(copy->evaluationStatus(), 2);
  }
  // Position 0 makes the first count negative and position 1 the second. Position 2 has two good
  // counts and then no more data.
  for (int position : {0, 1, 2}) {
    SCOPED_TRACE(position);
    OdDbFieldPtr probe = OdDbField::createObject();
    auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
    // The qualified call writes only the part common to all objects and skips the field's own
    // override. The field's part is then written by hand, which is how a bad count gets into the
    // record.
    probe->OdDbObject::writeDwgFields(dwg.get());
    dwg->writeString(OD_T("_text"));
    dwg->writeString(OD_T("x"));
    dwg->writeInt32(position == 0 ? -1 : 0);
    // With position 0 the record ends at the negative first count, so nothing follows it.
    if (position >= 1) dwg->writeInt32(position == 1 ? -3 : 0);
    dwg->rewind();
    if (position == 2) {
      // The record ends early: the next read runs past the data.
      EXPECT_THROW(probe->readDwgFields(dwg.get()), OdError);
    } else {
      // Both negative counts are reported as a badly read object, whichever of the two it is.
      EXPECT_EQ(dbtest::codeOf([&] { probe->readDwgFields(dwg.get()); }), eObjectImproperlyRead);
    }
  }
}

TEST_F(FieldTest, OptionsDataAndChecksum) {
  OdDbFieldPtr field = OdDbField::createObject();
  // 63 sets the six lowest bits together. 64 lies outside them and is refused, and the option set
  // before stays in place.
  EXPECT_EQ(field->setEvaluationOption(63), eOk);
  EXPECT_EQ(field->setEvaluationOption(64), eNotApplicable);
  EXPECT_EQ(field->evaluationOption(), 63);
  field->setData(OD_T("k"), OdFieldValue(1.0));
  field->setData(OD_T("k"), OdFieldValue(2.0));
  field->setData(OD_T("K"), OdFieldValue(3.0));
  // Three calls leave two entries: the second "k" replaces the first, while "K" is a key of its
  // own because keys are compared with regard to case.
  EXPECT_EQ(field->dataCount(), 2);
  EXPECT_EQ(field->getData(OD_T("k")).realValue(), 2.0);
  // An unknown key gives a value without a datum, not an error.
  EXPECT_FALSE(field->getData(OD_T("none")).isValid());
  // Each character code is weighted by its position counted from 1: 65 * 1 + 66 * 2 = 197. An
  // empty text therefore sums to 0.
  EXPECT_EQ(OdDbField::textChecksum(OD_T("AB")), 197.0);
  EXPECT_EQ(OdDbField::textChecksum(OdString()), 0.0);
  // The flag makes a text field even of a code that has no backslash and no child, and the
  // checksum is stored along with it.
  field->setFieldCode(OD_T("plain"), OdDbField::kTextField);
  EXPECT_EQ(narrow(field->evaluatorId()), "_text");
  EXPECT_EQ(field->getData(OD_T("ACFD_FIELDTEXT_CHECKSUM")).dataType(), OdValue::kDouble);
}

TEST_F(FieldTest, EngineLoadersInRegistrationOrder) {
  OdFdFieldEnginePtr engine = getFieldEngine();
  ASSERT_FALSE(engine.isNull());
  // Both loaders answer to the same id, so only the order of registration decides which one is
  // used.
  OdStaticRxObject<TestLoader> first("Test");
  OdStaticRxObject<TestLoader> second("Test");
  // The engine may already hold loaders of its own, so counts and positions below are taken
  // relative to this number.
  const int base = engine->evaluatorLoaderCount();
  EXPECT_EQ(engine->findEvaluatorById(OD_T("Test")), nullptr);
  engine->registerEvaluatorLoader(&first);
  engine->registerEvaluatorLoader(&first);
  engine->registerEvaluatorLoader(&second);
  engine->unregisterEvaluatorLoader(nullptr);
  // Registering the first loader twice counts once, and unregistering null changes nothing, which
  // leaves two additions.
  EXPECT_EQ(engine->evaluatorLoaderCount(), base + 2);
  EXPECT_EQ(engine->evaluatorLoaderAt(base), &first);
  // Positions outside the list give null on both sides: one past the last loader, and -1.
  EXPECT_EQ(engine->evaluatorLoaderAt(base + 2), nullptr);
  EXPECT_EQ(engine->evaluatorLoaderAt(-1), nullptr);
  // The second loader would match as well, but the search ends at the one registered first.
  EXPECT_EQ(engine->findEvaluatorById(OD_T("test")), &first.evaluator);

  // A code with the marker is claimed, compiled and keeps the id the loader gave.
  OdDbFieldPtr field = OdDbField::createObject();
  field->setFieldCode(OD_T("%<\\Test x>%"));
  // Setting the code compiles it at once, and only with the loader that claimed the field; the
  // second one is not asked to compile.
  EXPECT_EQ(first.evaluator.compiled, 1);
  EXPECT_EQ(second.evaluator.compiled, 0);
  EXPECT_EQ(narrow(field->evaluatorId()), "Test");
  EXPECT_EQ(field->state(), 2);
  EXPECT_EQ(field->evaluationStatus(), 2);

  // From here on the evaluator refuses. The error number 7 and the message checked below are the
  // ones TestEvaluator reports for any status other than 2, and the field goes to state 1 where
  // success gave 2.
  first.evaluator.status = 8;
  field->setFieldCode(OD_T("\\Test y"));
  OdInt32 error = 0;
  OdString message;
  EXPECT_EQ(field->evaluationStatus(&error, &message), 8);
  EXPECT_EQ(error, 7);
  EXPECT_EQ(narrow(message), "refused");
  EXPECT_EQ(field->state(), 1);

  // The loaders live on this test's stack and the engine hands out pointers to them, so they have
  // to leave it before the test returns.
  engine->unregisterEvaluatorLoader(&first);
  engine->unregisterEvaluatorLoader(&second);
  EXPECT_EQ(engine->evaluatorLoaderCount(), base);
}

TEST_F(FieldTest, FieldListKeepsEachFieldOnceAndFilesIt) {
  OdDbFieldListPtr list = OdDbFieldList::createObject();
  m_db->addObjectToDatabase(list, m_db->idOfNamedObjectsDictionary());
  OdDbFieldPtr a = residentField();
  OdDbFieldPtr b = residentField();
  list->addField(a->ownId());
  list->addField(a->ownId());
  list->addField(b->ownId());
  list->removeFieldById(OdDbObjectId());
  // Field a is added twice but listed once, and removing a null id takes nothing away.
  EXPECT_EQ(list->fieldIds().length(), 2u);

  auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler);
  list->writeDwgFields(dwg.get());
  dwg->rewind();
  OdDbFieldListPtr copy = OdDbFieldList::createObject();
  ASSERT_EQ(copy->readDwgFields(dwg.get()), eOk);
  EXPECT_EQ(copy->fieldIds().length(), 2u);

  // DXF handles are resolved against the drawing; a handle it lacks is dropped.
  auto dxf = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler);
  dxf->setDatabase(m_db);
  dxf->writeString(100, OD_T("AcDbIdSet"));
  // Three handles are announced and written, but the middle one names no object in the drawing, so
  // the list ends with two.
  dxf->writeInt32(90, 3);
  dxf->writeHandle(330, a->ownId().handleValue());
  dxf->writeHandle(330, OdObjectHandle(0xFFFFFF));
  dxf->writeHandle(330, b->ownId().handleValue());
  dxf->writeString(100, OD_T("AcDbFieldList"));
  dxf->writeString(0, OD_T("ENDOBJ"));
  dxf->rewind();
  OdDbFieldListPtr fromDxf = OdDbFieldList::createObject();
  ASSERT_EQ(fromDxf->readDxfFields(dxf.get()), eOk);
  ASSERT_EQ(fromDxf->fieldIds().length(), 2u);
  // The dropped handle leaves no gap: b moves up to index 1 and the order of the others is kept.
  EXPECT_EQ(fromDxf->fieldIds()[1], b->ownId());
}

// Before a save to a version older than the list's: R13 and R14 get a proxy while the host keeps
// round-trip data and lose the list otherwise; R12 and an R2000 file without round-trip data leave
// it out of the named objects dictionary, so it is not written; R2000 with round-trip data keeps it.
TEST_F(FieldTest, FieldListSavedToOlderVersions) {
  dbtest::forEachOlderSave(m_db.get(), [&](const dbtest::OlderSaveCase& c, int format) {
    OdDbDictionaryPtr named =
        OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObject(OdDb::kForWrite).get());
    OdDbFieldListPtr list = OdDbFieldList::createObject();
    const OdDbObjectId id = named->putEntry(OdString(OD_T("FIELDS OF THE CASE")), list.get());
    // The step before a save is called directly on the list, without writing a file, so what
    // became of the object can be looked at right after it.
    OdDbObjectImpl::getImpl(list.get())->downgradeForSave(list.get(), format, c.version);
    // Being left out depends on two separate rules. R12 always leaves the list out; without
    // round-trip data so do the versions after R14 up to R2000. R14 without round-trip data falls
    // under neither, and the case's own expectation applies.
    const bool leftOut = c.version <= OdDb::kDwgVersionR12 ||
                         (!c.roundTrip && c.version <= OdDb::kDwgVersionR2000 && c.version > OdDb::kDwgVersionR14);
    // A list that is left out loses only its dictionary entry, so the object itself still counts
    // as kept.
    EXPECT_STREQ(dbtest::whatBecameOf(id), leftOut ? "kept" : c.expected);
    EXPECT_EQ(named->hasId(id), !leftOut && std::string(c.expected) != "erased");
    // All cases share one drawing, so the entry and the object are removed before the next case
    // uses the same name.
    if (named->hasId(id)) named->removeId(id);
    if (!id.isErasedOrMissing()) id.fetchObject(OdDb::kForWrite)->setErasedState(true);
  });
}

// A field is left out of R12 files and of files before R2004 without round-trip data: it leaves
// its owner's dictionary before the save.
TEST_F(FieldTest, FieldsSavedToOlderVersions) {
  dbtest::forEachOlderSave(m_db.get(), [&](const dbtest::OlderSaveCase& c, int format) {
    OdDbDictionaryPtr named =
        OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObject(OdDb::kForWrite).get());
    // One field asked directly, one reached through the dictionary that owns it (for versions
    // that have dictionaries).
    OdDbFieldPtr field = OdDbField::createObject();
    const OdDbObjectId id = named->putEntry(OdString(OD_T("FIELD OF THE CASE")), field.get());
    OdDbObjectImpl::getImpl(field.get())->downgradeForSave(field.get(), format, c.version);
    OdDbDictionaryPtr folder = OdDbDictionary::createObject();
    named->putEntry(OdString(OD_T("FIELDS OF THE CASE")), folder.get());
    OdDbFieldPtr inFolder = OdDbField::createObject();
    const OdDbObjectId folderId = folder->putEntry(OdString(OD_T("A")), inFolder.get());
    // A second field stands behind the first in the same folder. Both have to go, so a walk that
    // skipped an entry after removing the one before it would be noticed here.
    const OdDbObjectId afterId = folder->putEntry(OdString(OD_T("B")), OdDbField::createObject().get());
    // The pointer is let go before the folder is downgraded, so that this field is reached through
    // its dictionary and is not held open by the test.
    inFolder = nullptr;
    if (c.version > OdDb::kDwgVersionR12)
      OdDbObjectImpl::getImpl(folder.get())->downgradeForSave(folder.get(), format, c.version);
    // For example, R2000 keeps the fields with round-trip data and loses them without it, R2004
    // keeps them either way, and R12 loses them either way.
    const bool kept = c.version > OdDb::kDwgVersionR12 && (c.roundTrip || c.version > OdDb::kDwgVersionR2000);
    EXPECT_EQ(named->hasId(id), kept);
    if (c.version > OdDb::kDwgVersionR12) {
      EXPECT_EQ(folder->hasId(folderId), kept);
      EXPECT_EQ(folder->hasId(afterId), kept);
    }
    // The name is used again in the next case, so what is left of this one is taken out of the
    // shared drawing, the folder included.
    if (named->hasId(id)) named->removeId(id);
    field->setErasedState(true);
    named->removeId(folder->ownId());
    folder->setErasedState(true);
  });
}

// A save that leaves fields out of the file (R12, R2000 without round-trip data) leaves them in
// the drawing in memory: the drawing keeps its fields and its field list after the save.
TEST_F(FieldTest, SaveThatLeavesFieldsOutKeepsThemInTheDrawing) {
  OdStaticRxObject<OdDbHostAppServices> host;
  host.setSaveRoundTrip(false);
  // Gives the drawing its former host back on each way out of the test. It is declared after the
  // host and so destroyed before it, which means the drawing never points at a host that is gone.
  struct Rehost {
    OdDbDatabase* database;
    OdDbHostAppServices* previous;
    ~Rehost() { OdDbDatabaseHostedState::of(database)->setHostAppServices(previous); }
  } rehost{m_db.get(), m_db->appServices()};
  OdDbDatabaseHostedState::of(m_db.get())->setHostAppServices(&host);
  OdDbDictionaryPtr named =
      OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObject(OdDb::kForWrite).get());
  const OdDbObjectId fieldId = named->putEntry(OdString(OD_T("KEPT FIELD")), OdDbField::createObject().get());
  const OdDbObjectId listId = named->putEntry(OdString(OD_T("ACAD_FIELDLIST")), OdDbFieldList::createObject().get());
  // The dictionary was opened for writing, so it is closed before the drawing is saved.
  named = nullptr;
  const struct {
    int kind;  // 0 DWG, 1 DXF
    int version;
  } saves[] = {{0, OdDb::kDwgVersionR2000}, {1, OdDb::kDwgVersionR2000}, {1, OdDb::kDwgVersionR12}};
  for (const auto& save : saves) {
    SCOPED_TRACE(std::to_string(save.version) + (save.kind ? " DXF" : " DWG"));
    std::string bytes = dbtest::writeDrawingBytes(m_db.get(), save.kind, save.version);
    // The dictionary is opened anew after each save and released before the next one, so the
    // checks see the state the save has left behind.
    named = OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObject(OdDb::kForRead).get());
    EXPECT_TRUE(named->hasId(fieldId));
    EXPECT_TRUE(named->hasId(listId));
    EXPECT_FALSE(fieldId.isErasedOrMissing());
    EXPECT_FALSE(listId.isErasedOrMissing());
    named = nullptr;
    // The file written still leaves them out.
    OdDbDatabasePtr back = dbtest::loadDrawingBytes(bytes, &host);
    OdDbDictionaryPtr backNamed =
        OdDbDictionaryPtr::cast(back->idOfNamedObjectsDictionary().fetchObject(OdDb::kForRead).get());
    // The file has to lack the entry that the drawing still has; the two checks together show that
    // the omission touches the file alone.
    EXPECT_FALSE(backNamed->hasName(OdString(OD_T("KEPT FIELD"))));
  }
}

TEST_F(FieldTest, AnObjectsFieldDictionaryStaysOutOfOlderFilesWithoutTheRoundTrip) {
  dbtest::ScopedHost hosted(m_db.get(), true);
  OdDbHostAppServices& host = hosted.host;
  // A layer record whose extension dictionary holds a field dictionary and another entry.
  const OdDbObjectId layerId = m_db->idOfLayerZero();
  {
    // The block closes the layer and its extension dictionary before the first save.
    OdDbObjectPtr layer = layerId.fetchObjectOrThrow(OdDb::kForWrite);
    layer->ensureExtensionDictionary();
    OdDbDictionaryPtr extension =
        OdDbDictionaryPtr::cast(layer->extensionDictionaryId().fetchObjectOrThrow(OdDb::kForWrite).get());
    // Both entries are empty dictionaries, so their names are the only difference between them.
    // ACAD_FIELD is the one left out, and KEPT shows that the rest of the extension dictionary is
    // still written.
    extension->putEntry(OdString(OD_T("ACAD_FIELD")), OdDbDictionary::createObject().get());
    extension->putEntry(OdString(OD_T("KEPT")), OdDbDictionary::createObject().get());
  }
  const struct {
    int kind;  // 0 DWG, 1 DXF
    int version;
    bool roundTrip;
    // Only R2000 without round-trip data loses the entry. The two saves that keep it come last, so
    // they also depend on the earlier ones not having removed it from the drawing.
    bool fieldsKept;
  } saves[] = {{0, OdDb::kDwgVersionR2000, false, false},
               {1, OdDb::kDwgVersionR2000, false, false},
               {0, OdDb::kDwgVersionR2004, false, true},
               {0, OdDb::kDwgVersionR2000, true, true}};
  for (const auto& save : saves) {
    SCOPED_TRACE(std::to_string(save.version) + (save.kind ? " DXF" : " DWG") + (save.roundTrip ? " round trip" : ""));
    host.setSaveRoundTrip(save.roundTrip);
    std::string bytes = dbtest::writeDrawingBytes(m_db.get(), save.kind, save.version);
    OdDbDatabasePtr back = dbtest::loadDrawingBytes(bytes, &host);
    OdDbObjectPtr layer = back->idOfLayerZero().fetchObjectOrThrow(OdDb::kForRead);
    OdDbDictionaryPtr extension =
        OdDbDictionaryPtr::cast(layer->extensionDictionaryId().fetchObject(OdDb::kForRead).get());
    ASSERT_FALSE(extension.isNull());
    EXPECT_EQ(extension->hasName(OdString(OD_T("ACAD_FIELD"))), save.fieldsKept);
    EXPECT_TRUE(extension->hasName(OdString(OD_T("KEPT"))));
  }
  // The drawing itself keeps them.
  OdDbObjectPtr layer = layerId.fetchObjectOrThrow(OdDb::kForRead);
  OdDbDictionaryPtr extension =
      OdDbDictionaryPtr::cast(layer->extensionDictionaryId().fetchObject(OdDb::kForRead).get());
  EXPECT_TRUE(extension->hasName(OdString(OD_T("ACAD_FIELD"))));
}

TEST_F(FieldTest, DatabaseCollectionIteratorOverWhatWasAnnounced) {
  OdDbDatabaseCollectionPtr databases =
      OdDbDatabaseCollectionPtr::cast(systemRegistry()->itemByKey(OD_T("OdDbDatabaseCollection")).get());
  ASSERT_FALSE(databases.isNull());
  // Other databases may be open already, so the walk is compared with the collection's own count
  // and not with a fixed number.
  const int before = databases->count();
  OdRxIteratorPtr it = databases->newIterator();
  int walked = 0;
  for (; !it->isDone(); it->advance()) {
    EXPECT_FALSE(it->currentObject().isNull());
    ++walked;
  }
  EXPECT_EQ(walked, before);
  // At the end, a further step reports false and the current object is null. This holds for an
  // empty collection too, where the loop above does not run.
  EXPECT_FALSE(it->advance());
  EXPECT_TRUE(it->currentObject().isNull());
}

}  // namespace database_field_test
