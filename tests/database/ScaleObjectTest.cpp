// The scale object of the scale list: registration, accessors and their refusals, the scale
// factor, DWG and DXF filing with the untrusted values of files, and the scales of real drawings.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "SymbolTableFixture.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/nongraphical/OdDbScale.h"
#include "XrecordTestSupport.h"
#include "database/nongraphical/OdDbScaleImpl.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbIdMappingImpl.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "runtime/streams/OdFileBuf.h"
#include "tests/support/SharedDrawings.h"

namespace database_scale_object_test {

using symtest::codeOf;
using symtest::narrow;
using symtest::wide;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The log from one entry to its end. Callers pass the index where the scale's own entries begin,
// which leaves the entries of the base class out of the comparison.
std::string lines(const OdDbFilerLog& log, std::size_t first) { return log.dump(first, log.size() - first); }

// Compares the whole described line and returns the log's size when no entry matches, so a caller
// has to check the result against size() before using it as an index.
std::size_t indexOf(const OdDbFilerLog& log, const std::string& line) {
  for (std::size_t i = 0; i < log.size(); ++i)
    if (OdDbFilerLog::describe(log.entries()[i]) == line) return i;
  return log.size();
}

// The same value, NaN equal to NaN.
bool same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

}  // namespace

class ScaleObjectTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    // Stops the test at once when the class is not registered, since the tests here make their
    // scales through it.
    ASSERT_NE(OdDbScale::desc(), nullptr);
  }

  // Goes through the public setters, which refuse units of zero or below. Tests that need such
  // units feed them in through a filer or write the implementation's fields.
  static OdDbScalePtr scale(const char* name, double paper, double drawing, bool unit) {
    OdDbScalePtr s = OdDbScale::newInstance();
    s->setScaleName(wide(name));
    s->setPaperUnits(paper);
    s->setDrawingUnits(drawing);
    s->setIsUnitScale(unit);
    return s;
  }

  // The DWG entries of the object part at that version, so that tests see the scale's own fields.
  static std::size_t objectPart(OdDb::DwgVersion version, OdDbObject* object) {
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, version);
    // The qualified call bypasses the scale's override and writes just the base class's entries.
    // Their number is the index of the first entry of the scale, so the version has to be the one
    // the test writes with.
    object->OdDbObject::writeDwgFields(filer.get());
    return filer->log().size();
  }

  // A DXF record of the scale part: the marker, then the given groups, then the next object.
  template <class Groups>
  static OdSmartPtr<OdDbRecordingDxfFiler> dxfRecord(const char* marker, Groups groups) {
    // Groups written by the callback land between the marker and a group 0, which ends the record
    // for the reader. The rewind puts the filer back at the start, ready to be read.
    auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler);
    filer->writeString(100, wide(marker));
    groups(filer.get());
    filer->writeString(0, wide("ENDOBJ"));
    filer->rewind();
    return filer;
  }
};

TEST_F(ScaleObjectTest, RegisteredClassAndDefaults) {
  OdRxClass* cls = OdDbScale::desc();
  EXPECT_EQ(cls->className(), wide("AcDbScale"));
  EXPECT_EQ(cls->parentClass(), OdDbObject::desc());
  EXPECT_EQ(cls->dxfName(), wide("SCALE"));
  EXPECT_EQ(cls->applicationName(), wide("ObjectDBX Classes"));
  int maintenance = 0;
  // The main version is the return value and the maintenance version comes back through the
  // pointer.
  EXPECT_EQ(cls->classVersion(&maintenance), 27);
  EXPECT_EQ(maintenance, 1);
  EXPECT_EQ(cls->proxyFlags(), 0x481u);
  EXPECT_EQ(cls->customFlags(), 128u);

  // Made by class name, as the loaders make it.
  OdDbScalePtr made = OdDbScalePtr::cast(createObjectByClassName(wide("AcDbScale")));
  ASSERT_FALSE(made.isNull());
  // A new scale has an empty name and is 1:1, so its factor is 1 / 1 = 1. The DXF test without a
  // marker relies on the same defaults.
  EXPECT_TRUE(made->scaleName().isEmpty());
  EXPECT_EQ(made->paperUnits(), 1.0);
  EXPECT_EQ(made->drawingUnits(), 1.0);
  EXPECT_EQ(made->scaleFactor(), 1.0);
  EXPECT_FALSE(made->isUnitScale());
  EXPECT_FALSE(made->isTemporary());
  EXPECT_FALSE(createScaleObject().isNull());
}

TEST_F(ScaleObjectTest, UnitSettersRefuseValuesNotAboveZero) {
  struct Case {
    const char* label;
    double value;
    bool refused;
  } cases[] = {{"zero", 0.0, true},           {"negative zero", -0.0, true},
               {"negative", -2.0, true},      {"minus infinity", -kInf, true},
               {"tiny", 1e-300, false},       {"infinity", kInf, false},
               {"NaN is stored", kNaN, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh 1:4 scale for each row, so a refused value has to leave exactly 1 and 4 behind,
    // whatever the row before stored.
    OdDbScalePtr s = scale("1:4", 1.0, 4.0, false);
    const OdResult paper = codeOf([&] { s->setPaperUnits(c.value); });
    const OdResult drawing = codeOf([&] { s->setDrawingUnits(c.value); });
    EXPECT_EQ(paper, c.refused ? eInvalidInput : eOk);
    EXPECT_EQ(drawing, c.refused ? eInvalidInput : eOk);
    // A plain comparison would fail for the NaN row, because NaN is not equal to itself.
    EXPECT_TRUE(same(s->paperUnits(), c.refused ? 1.0 : c.value));
    EXPECT_TRUE(same(s->drawingUnits(), c.refused ? 4.0 : c.value));
  }
}

TEST_F(ScaleObjectTest, AccessorsCheckTheOpenState) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  OdDbObjectId id;
  {
    OdDbScalePtr s = scale("1:2", 1.0, 2.0, false);
    // The pointer ends with this block, so the scale is no longer held from its creation when it
    // is opened for read below.
    id = db->addObjectToDatabase(s, db->ownId());
  }
  OdDbScalePtr reader = OdDbScalePtr::cast(id.fetchObject(OdDb::kForRead));
  ASSERT_FALSE(reader.isNull());
  EXPECT_EQ(narrow(reader->scaleName()), "1:2");
  // 1 paper unit over 2 drawing units gives 0.5, so a larger drawing side means a smaller factor.
  EXPECT_EQ(reader->scaleFactor(), 0.5);
  EXPECT_EQ(codeOf([&] { reader->setScaleName(wide("x")); }), eNotOpenedForWrite);
  EXPECT_EQ(codeOf([&] { reader->setPaperUnits(3.0); }), eNotOpenedForWrite);
  EXPECT_EQ(codeOf([&] { reader->setIsUnitScale(true); }), eNotOpenedForWrite);
  // The refusal has to come before anything is stored: the units are still 1 and the flag is still
  // false after the three failed calls.
  EXPECT_EQ(reader->paperUnits(), 1.0);
  EXPECT_FALSE(reader->isUnitScale());
}

TEST_F(ScaleObjectTest, DwgFieldsInOrderBeforeAndFrom2007) {
  for (OdDb::DwgVersion version : {OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2007}) {
    SCOPED_TRACE(version);
    OdDbScalePtr source = scale("1:50", 1.0, 50.0, true);
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, version);
    source->writeDwgFields(filer.get());
    // The comparison starts behind the base class's entries, whose number is counted at the same
    // version. The scale adds five: a leading 0, the name, paper units, drawing units and the unit
    // flag.
    EXPECT_EQ(lines(filer->log(), objectPart(version, source)),
              "wrInt16 0\nwrString \"1:50\"\nwrDouble 1\nwrDouble 50\nwrBool true\n");
    filer->rewind();
    OdDbScalePtr copy = OdDbScale::newInstance();
    ASSERT_EQ(copy->readDwgFields(filer.get()), eOk);
    // Nothing may be left over: a field the reader passed by would leave the filer short of its
    // end.
    EXPECT_TRUE(filer->atEnd());
    EXPECT_EQ(narrow(copy->scaleName()), "1:50");
    EXPECT_EQ(copy->paperUnits(), 1.0);
    EXPECT_EQ(copy->drawingUnits(), 50.0);
    EXPECT_TRUE(copy->isUnitScale());
    EXPECT_FALSE(copy->isTemporary());
  }
}

// Only a leading 1 marks the scale temporary; whatever was read, 0 is written back. Units from a
// file are kept as read, and the factor guards the division.
TEST_F(ScaleObjectTest, DwgLeadingValueAndUntrustedUnits) {
  struct Case {
    const char* label;
    OdInt16 leading;
    double paper;
    double drawing;
    bool temporary;
    double factor;
  } cases[] = {{"one is temporary", 1, 1.0, 100.0, true, 0.01},
               {"zero", 0, 2.0, 1.0, false, 2.0},
               {"two", 2, 1.0, 0.0, false, 0.0},
               {"minus one", -1, 1.0, 1e-11, false, 0.0},
               {"negative units", 0, -1.0, -4.0, false, 0.25},
               {"NaN drawing units", 1, 1.0, kNaN, true, 0.0},
               {"NaN paper units", 0, kNaN, 2.0, false, kNaN},
               {"infinite paper units", 0, kInf, 2.0, false, kInf}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    OdDbScalePtr loaded = OdDbScale::newInstance();
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler);
    // readDwgFields reads the base class's part first, so the hand-made record has to begin with
    // it. Its length is kept in own, the index at which the scale's leading value stands.
    loaded->OdDbObject::writeDwgFields(filer.get());
    const std::size_t own = filer->log().size();
    // The fields go in by hand in the order the scale writes them, which allows leading values and
    // units that the scale's setters would not produce.
    filer->writeInt16(c.leading);
    filer->writeString(wide("1:100"));
    filer->writeDouble(c.paper);
    filer->writeDouble(c.drawing);
    filer->writeBool(false);
    filer->rewind();
    ASSERT_EQ(loaded->readDwgFields(filer.get()), eOk);
    EXPECT_EQ(loaded->isTemporary(), c.temporary);
    EXPECT_TRUE(same(loaded->paperUnits(), c.paper));
    EXPECT_TRUE(same(loaded->drawingUnits(), c.drawing));
    EXPECT_TRUE(same(loaded->scaleFactor(), c.factor));

    auto out = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler);
    loaded->writeDwgFields(out.get());
    // Guards the index below: the output must hold at least one entry beyond the base part. Both
    // filers are made with the same default version, so that part has the same length in both.
    ASSERT_GT(out->log().size(), own);
    EXPECT_EQ(OdDbFilerLog::describe(out->log().entries()[own]), "wrInt16 0");
  }
}

TEST_F(ScaleObjectTest, DwgRecordCutShortFails) {
  OdDbScalePtr loaded = OdDbScale::newInstance();
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler);
  loaded->OdDbObject::writeDwgFields(filer.get());
  filer->writeInt16(0);
  filer->writeString(wide("1:2"));
  // The record ends after the paper units, leaving the drawing units and the flag missing.
  filer->writeDouble(1.0);
  filer->rewind();
  // The lambda drops the returned result, so the failure has to arrive as an exception for codeOf
  // to see it.
  EXPECT_NE(codeOf([&] { loaded->readDwgFields(filer.get()); }), eOk);
}

TEST_F(ScaleObjectTest, DxfGroupsInOrderAndBack) {
  OdDbScalePtr source = scale("1:50", 1.0, 50.0, true);
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler);
  source->writeDxfFields(filer.get());
  const OdDbFilerLog& log = filer->log();
  // The base class writes its own groups first, so the scale's part is found by its subclass
  // marker and compared from there to the end of the log.
  const std::size_t start = indexOf(log, "wrString 100 \"AcDbScale\"");
  ASSERT_LT(start, log.size());
  EXPECT_EQ(lines(log, start),
            "wrString 100 \"AcDbScale\"\nwrInt16 70 0\nwrString 300 \"1:50\"\nwrDouble 140 1\n"
            "wrDouble 141 50\nwrBool 290 true\n");
  filer->rewind();
  OdDbScalePtr copy = OdDbScale::newInstance();
  ASSERT_EQ(copy->readDxfFields(filer.get()), eOk);
  EXPECT_EQ(narrow(copy->scaleName()), "1:50");
  EXPECT_EQ(copy->drawingUnits(), 50.0);
  // 1 / 50 = 0.02, worked out from the two units, since the factor itself has no group in the
  // file.
  EXPECT_EQ(copy->scaleFactor(), 0.02);
  EXPECT_TRUE(copy->isUnitScale());
}

// Groups come in any order; 70 and unknown groups are passed over whatever they hold, and the
// reading stops at the next subclass marker.
TEST_F(ScaleObjectTest, DxfReaderTakesGroupsInAnyOrder) {
  // The row with 1 shows a difference from DWG: there a leading 1 makes the scale temporary, while
  // here group 70 has no effect and isTemporary() stays false.
  for (OdInt16 flags : {OdInt16(0), OdInt16(1), OdInt16(-7), OdInt16(32767)}) {
    SCOPED_TRACE(flags);
    auto filer = dxfRecord("AcDbScale", [flags](OdDbDxfFiler* f) {
      f->writeBool(290, true);
      f->writeDouble(141, 0.0);
      f->writeInt32(90, 12);
      f->writeString(300, wide("odd"));
      f->writeInt16(70, flags);
      f->writeDouble(140, -3.0);
      // Had the reader gone on past this marker, the second group 300 would have replaced the name
      // "odd" by "not mine".
      f->writeString(100, wide("AcDbLater"));
      f->writeString(300, wide("not mine"));
    });
    OdDbScalePtr s = OdDbScale::newInstance();
    ASSERT_EQ(s->readDxfFields(filer.get()), eOk);
    EXPECT_EQ(narrow(s->scaleName()), "odd");
    // Units read from DXF are stored without the check of the setters, so -3 and 0 both survive.
    // With drawing units of 0 the factor is 0 instead of a division by zero.
    EXPECT_EQ(s->paperUnits(), -3.0);
    EXPECT_EQ(s->drawingUnits(), 0.0);
    EXPECT_EQ(s->scaleFactor(), 0.0);
    EXPECT_TRUE(s->isUnitScale());
    EXPECT_FALSE(s->isTemporary());
  }
}

TEST_F(ScaleObjectTest, DxfRecordWithoutTheMarkerKeepsTheDefaults) {
  auto filer = dxfRecord("AcDbOther", [](OdDbDxfFiler* f) {
    f->writeString(300, wide("1:8"));
    f->writeDouble(140, 1.0);
    f->writeDouble(141, 8.0);
    f->writeBool(290, true);
  });
  OdDbScalePtr s = OdDbScale::newInstance();
  // A missing marker is not an error. The read succeeds, passes over the groups of the other class
  // and leaves the new scale's name, units and flag as they were.
  ASSERT_EQ(s->readDxfFields(filer.get()), eOk);
  EXPECT_TRUE(s->scaleName().isEmpty());
  EXPECT_EQ(s->paperUnits(), 1.0);
  EXPECT_EQ(s->drawingUnits(), 1.0);
  EXPECT_FALSE(s->isUnitScale());
}

// ----- Real drawings ------------------------------------------------------------------------

namespace {

std::string drawingPath(const std::string& name) { return corpus::drawingPath(name); }

OdDbDatabasePtr loadDrawing(const std::string& path) { return dbtest::loadDrawingFile(path); }

// Plain copies of a scale's values, so that the lists of two databases can be compared without
// keeping their objects open.
struct ScaleEntry {
  std::string key;
  std::string name;
  double paper;
  double drawing;
  bool unit;
};

// The entries of "ACAD_SCALELIST" in item order; a failure when an entry is not a scale.
std::vector<ScaleEntry> scaleList(OdDbDatabase* db) {
  std::vector<ScaleEntry> out;
  OdDbDictionaryPtr root = OdDbDictionaryPtr::cast(db->idOfNamedObjectsDictionary().fetchObject());
  if (root.isNull()) {
    // ADD_FAILURE is used because the ASSERT macros return without a value and do not compile in a
    // function that returns a vector. The test is marked as failed and the caller receives an
    // empty list.
    ADD_FAILURE() << "no named objects dictionary";
    return out;
  }
  OdDbDictionaryPtr list = OdDbDictionaryPtr::cast(root->openEntry(wide("ACAD_SCALELIST")));
  if (list.isNull()) {
    ADD_FAILURE() << "no scale list";
    return out;
  }
  for (OdDbDictionaryIteratorPtr it = list->makeIterator(OdDbDictionary::kByItem); !it->isDone(); it->advance()) {
    OdDbObjectPtr entry = it->openEntryObject();
    OdDbScalePtr s = OdDbScalePtr::cast(entry);
    if (s.isNull()) {
      // The message names the class actually found, or "null" when the entry did not open. The
      // loop then goes on, so one run reports all the wrong entries.
      ADD_FAILURE() << narrow(it->entryName()) << " is a "
                    << (entry.isNull() ? std::string("null") : narrow(entry->classDescriptor()->className()));
      continue;
    }
    out.push_back(
        {narrow(it->entryName()), narrow(s->scaleName()), s->paperUnits(), s->drawingUnits(), s->isUnitScale()});
  }
  return out;
}

}  // namespace

class ScaleObjectDrawings : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    // One drawing stands for the whole set. A skip during set-up keeps the test body from running,
    // so machines without the drawings report a skip and not a failure.
    if (!std::ifstream(drawingPath("example_2007.dwg")).good()) GTEST_SKIP() << "test drawings not found";
  }
};

TEST_F(ScaleObjectDrawings, ScaleListsOfDwgAndDxfTwinsLoadAsScales) {
  for (const char* base : {"example_2007", "example_2013", "2007_Line"}) {
    SCOPED_TRACE(base);
    const std::string dwgPath = drawingPath(std::string(base) + ".dwg");
    const std::string dxfPath = drawingPath(std::string(base) + ".dxf");
    // A pair with either half missing is logged and passed over, so the remaining pairs are still
    // compared.
    if (!std::ifstream(dwgPath).good() || !std::ifstream(dxfPath).good()) {
      GTEST_LOG_(INFO) << base << " not found, skipped";
      continue;
    }
    OdDbDatabasePtr dwg = loadDrawing(dwgPath);
    OdDbDatabasePtr dxf = loadDrawing(dxfPath);
    const std::vector<ScaleEntry> fromDwg = scaleList(dwg.get());
    const std::vector<ScaleEntry> fromDxf = scaleList(dxf.get());
    // Must be fatal: front() on an empty vector below is undefined behaviour.
    ASSERT_FALSE(fromDwg.empty());
    EXPECT_EQ(fromDwg.front().name, "1:1");
    EXPECT_EQ(fromDwg.front().paper, 1.0);
    EXPECT_EQ(fromDwg.front().drawing, 1.0);
    EXPECT_TRUE(fromDwg.front().unit);
    // Also fatal, because the loop uses one index for both lists. Entries are matched by position,
    // so the two files must yield the same order.
    ASSERT_EQ(fromDwg.size(), fromDxf.size());
    for (std::size_t i = 0; i < fromDwg.size(); ++i) {
      SCOPED_TRACE(fromDwg[i].key);
      EXPECT_EQ(fromDwg[i].key, fromDxf[i].key);
      EXPECT_EQ(fromDwg[i].name, fromDxf[i].name);
      // DXF text carries the doubles to its own precision.
      EXPECT_NEAR(fromDwg[i].paper, fromDxf[i].paper, 1e-9 * std::fabs(fromDwg[i].paper));
      EXPECT_NEAR(fromDwg[i].drawing, fromDxf[i].drawing, 1e-9 * std::fabs(fromDwg[i].drawing));
      EXPECT_EQ(fromDwg[i].unit, fromDxf[i].unit);
    }
  }
}

// The audit of a scale kept in a list: units read from a file that are not positive numbers, and a
// name an earlier scale of the list holds. Findings are reported and counted; only fixing repairs.
class ScaleAuditTest : public XrecordFixture {
 protected:
  // Collects findings as text, for example "Paper units 0|Invalid|Set to 1". The override counts
  // nothing, so the totals that audit() reads are kept by the scale's audit and the base class.
  class Findings : public OdDbAuditInfo {
   public:
    void reportObjectError(const OdDbObject*, const OdString& value, const OdString& check,
                           const OdString& action) override {
      lines.push_back(narrow(value) + "|" + narrow(check) + "|" + narrow(action));
    }
    std::vector<std::string> lines;
  };

  // A list of scales of those names, 1:1 each; the ids in list order.
  std::vector<OdDbObjectId> list(std::initializer_list<const char*> names) {
    OdDbDictionaryPtr dict = OdDbDictionary::createObject();
    m_db->addObjectToDatabase(dict);
    std::vector<OdDbObjectId> ids;
    int key = 0;
    for (const char* name : names) {
      OdDbScalePtr s = OdDbScale::newInstance();
      s->setScaleName(wide(name));
      // Adding a char to a string gives the keys "A0", "A1" and so on. They differ even when two
      // scales share a name, which the test of taken names needs.
      ids.push_back(dict->putEntry(wide(('A' + std::to_string(key++)).c_str()), s));
    }
    return ids;
  }

  std::vector<std::string> audit(const OdDbObjectId& id, bool fixing, int* found = nullptr, int* fixed = nullptr) {
    Findings info;
    info.setFixErrors(fixing);
    // Opened for write in both modes, so that a repair can be made. The pointer ends with this
    // function and the callers can open the scale again to inspect it.
    OdDbObjectPtr object = id.fetchObject(OdDb::kForWrite);
    object->auditObject(&info);
    // The totals are handed out just to callers that pass a pointer for them; either may be null.
    if (found) *found = info.foundErrorTotal();
    if (fixed) *fixed = info.fixedErrorTotal();
    return info.lines;
  }
};

TEST_F(ScaleAuditTest, UnitsThatAreNotPositiveAreReportedAndSetToOne) {
  struct Case {
    const char* label;
    double paper, drawing;
    std::vector<std::string> expected;
  } cases[] = {
      {"good units", 1.0, 50.0, {}},
      {"zero paper units", 0.0, 2.0, {"Paper units 0|Invalid|Set to 1"}},
      {"negative drawing units", 1.0, -4.0, {"Drawing units -4|Invalid|Set to 1"}},
      {"NaN and infinity", kNaN, kInf, {"Paper units nan|Invalid|Set to 1", "Drawing units inf|Invalid|Set to 1"}},
  };
  for (const Case& c : cases) {
    for (bool fixing : {false, true}) {
      SCOPED_TRACE(std::string(c.label) + (fixing ? ", fixing" : ", checking"));
      // A new list for each pass, so a repair made while fixing cannot hide a finding. With a
      // single scale in the list there is no name clash to add a second kind of finding.
      const OdDbObjectId id = list({"1:1"})[0];
      {
        OdDbScalePtr s = OdDbScalePtr::cast(id.fetchObject(OdDb::kForWrite).get());
        // Written straight into the implementation, since the setters would refuse zero and
        // negative units.
        OdDbScaleImpl::getImpl(s)->m_paperUnits = c.paper;
        OdDbScaleImpl::getImpl(s)->m_drawingUnits = c.drawing;
      }
      int found = 0, fixed = 0;
      EXPECT_EQ(audit(id, fixing, &found, &fixed), c.expected);
      EXPECT_EQ(found, static_cast<int>(c.expected.size()));
      // While checking, findings are counted as found but none as fixed. While fixing, the two
      // numbers must agree.
      EXPECT_EQ(fixed, fixing ? found : 0);
      OdDbScalePtr s = OdDbScalePtr::cast(id.fetchObject(OdDb::kForRead).get());
      // The negated comparison covers zero, negative values and NaN at once: NaN > 0 is false, so
      // its negation is true. Infinity is above zero and needs the second test. Writing c.paper <=
      // 0.0 instead would let NaN through.
      const bool paperBad = !(c.paper > 0.0) || std::isinf(c.paper);
      const bool drawingBad = !(c.drawing > 0.0) || std::isinf(c.drawing);
      // Just the bad side of a fixed scale becomes 1: with 0 and 2 the result is 1 and 2, and the
      // good drawing units stay.
      EXPECT_TRUE(same(s->paperUnits(), fixing && paperBad ? 1.0 : c.paper));
      EXPECT_TRUE(same(s->drawingUnits(), fixing && drawingBad ? 1.0 : c.drawing));
      // A repaired scale has nothing left to report.
      if (fixing) {
        EXPECT_TRUE(audit(id, true).empty());
      }
    }
  }
}

TEST_F(ScaleAuditTest, ALaterScaleOfATakenNameIsRenamedToTheFirstFreeOne) {
  for (bool fixing : {false, true}) {
    SCOPED_TRACE(fixing ? "fixing" : "checking");
    // The third scale repeats the first one's name. Numbering begins at 2, "1:2(2)" is already
    // held by the second scale, and so "1:2(3)" is the first free name.
    const std::vector<OdDbObjectId> ids = list({"1:2", "1:2(2)", "1:2", "1:4"});
    // The first holder of a name and scales of unique names are left alone.
    EXPECT_TRUE(audit(ids[0], fixing).empty());
    EXPECT_TRUE(audit(ids[1], fixing).empty());
    EXPECT_TRUE(audit(ids[3], fixing).empty());
    int found = 0, fixed = 0;
    // The report carries the proposed name in both modes, yet while checking the scale keeps
    // "1:2", as the last check of the loop shows.
    EXPECT_EQ(audit(ids[2], fixing, &found, &fixed), std::vector<std::string>{"Scale name 1:2|Invalid|Set to 1:2(3)"});
    EXPECT_EQ(found, 1);
    EXPECT_EQ(fixed, fixing ? 1 : 0);
    OdDbScalePtr s = OdDbScalePtr::cast(ids[2].fetchObject(OdDb::kForRead).get());
    EXPECT_EQ(narrow(s->scaleName()), fixing ? "1:2(3)" : "1:2");
  }
}

// A copied scale joining a scale list: mapped onto a scale of its name and units, renamed past
// names other units hold, and marked as coming from a reference when it is new to the list or
// meets other units while a reference is brought in.
class ScaleCopyTest : public XrecordFixture {
 protected:
  struct Entry {
    const char* name;
    double drawing;
  };
  OdDbDictionaryPtr scaleList(std::initializer_list<Entry> entries) {
    OdDbDictionaryPtr dict = OdDbDictionary::createObject();
    m_db->addObjectToDatabase(dict);
    for (const Entry& e : entries) {
      OdDbScalePtr s = OdDbScale::newInstance();
      s->setScaleName(wide(e.name));
      s->setDrawingUnits(e.drawing);
      // The scales all go in under the key text "*A", so the test does not pick keys itself. The
      // ids are remembered by scale name, and a name used again overwrites the older id. Paper
      // units stay at the default 1.
      m_ids[e.name] = dict->putEntry(OdString(OD_T("*A")), s);
    }
    return dict;
  }
  std::map<std::string, OdDbObjectId> m_ids;
};

TEST_F(ScaleCopyTest, ACopiedScaleJoinsTheListUnderAFreeName) {
  struct Case {
    const char* label;
    std::initializer_list<Entry> list;
    double drawing;  // of the copied "1:50"
    bool fromReference;  // the mapping names a reference being brought in
    const char* mappedTo;  // the entry that takes the copy's place, or null
    const char* name;  // the copy's name in the list otherwise
  } cases[] = {
      {"same name and units", {{"1:50", 50}}, 50, false, "1:50", nullptr},
      {"same name, other units", {{"1:50", 100}}, 50, false, nullptr, "1:50(2)"},
      {"same name, other units, from a reference", {{"1:50", 100}}, 50, true, nullptr, "1:50_XREF"},
      {"from a reference, the marked name taken too",
       {{"1:50", 100}, {"1:50_XREF", 100}},
       50,
       true,
       nullptr,
       "1:50_XREF(2)"},
      {"from a reference, the marked name holds the scale",
       {{"1:50", 100}, {"1:50_XREF", 50}},
       50,
       true,
       "1:50_XREF",
       nullptr},
      {"new to the list", {{"1:1", 1}}, 50, false, nullptr, "1:50_XREF"},
      {"second free name", {{"1:50", 100}, {"1:50(2)", 20}}, 50, false, nullptr, "1:50(3)"},
  };
  for (const Case& c : cases) {
    // Mode 2 is the replacing one. It changes the outcome just where an existing scale matches;
    // rows that end in a new name expect the same in both modes.
    for (OdUInt32 mode : {1u, 2u}) {
      SCOPED_TRACE(std::string(c.label) + (mode == 2 ? ", replacing" : ""));
      m_ids.clear();
      OdDbDictionaryPtr list = scaleList(c.list);
      const OdUInt32 before = list->entryCount();
      OdDbScalePtr copy = OdDbScale::newInstance();
      copy->setScaleName(wide("1:50"));
      copy->setDrawingUnits(c.drawing);
      // The copy is in the database but not yet in the list. Putting it there, or mapping it to an
      // existing scale, is the work of attachToOwnerAfterCopy.
      const OdDbObjectId copyId = m_db->addObjectToDatabase(copy);
      OdSmartPtr<OdDbIdMappingImpl> map = OdDbIdMappingImpl::createObject(m_db, m_db, 1, mode, 0);
      if (c.fromReference) map->setExtraId(list->ownId());
      // The key is the id of an unrelated new scale that stands for the source, and the value is
      // the copy. The value is what the call rewrites when an existing scale is used instead.
      OdDbIdMapPair pair(m_db->addObjectToDatabase(OdDbScale::newInstance()), copyId, 1);
      OdDbObjectId extra;
      map->extraId(extra);
      ASSERT_EQ(extra.isNull(), !c.fromReference);
      copy->attachToOwnerAfterCopy(pair, list.get(), *map);
      if (c.mappedTo) {
        const OdDbObjectId existing = m_ids[c.mappedTo];
        // The pair now leads to the scale already in the list, so references translated through
        // the mapping reach that one. The list does not grow.
        EXPECT_EQ(pair.value, existing);
        EXPECT_EQ(list->entryCount(), before);
        // Replacing, the copy takes the existing scale's id and place in the list.
        EXPECT_EQ(copy->ownId() == existing, mode == 2);
        EXPECT_EQ(list->hasId(copy->ownId()), mode == 2);
        continue;
      }
      // Here the pair still names the copy itself, which is now one more entry of the list under
      // the expected name.
      EXPECT_EQ(pair.value, copyId);
      EXPECT_EQ(list->entryCount(), before + 1);
      EXPECT_TRUE(list->hasId(copyId));
      EXPECT_EQ(narrow(copy->scaleName()), c.name);
    }
  }
  // Only a dictionary takes scales.
  OdDbScalePtr lone = OdDbScale::newInstance();
  m_db->addObjectToDatabase(lone);
  OdSmartPtr<OdDbIdMappingImpl> map = OdDbIdMappingImpl::createObject(m_db, m_db, 1, 1, 0);
  OdDbIdMapPair pair(OdDbObjectId(), lone->ownId(), 1);
  // A scale is a valid object but not a dictionary, so it is refused as an owner with
  // eInvalidOwnerObject and not by a failed cast later on.
  OdDbScalePtr notADictionary = OdDbScale::newInstance();
  EXPECT_EQ(codeOf([&] { lone->attachToOwnerAfterCopy(pair, notADictionary.get(), *map); }), eInvalidOwnerObject);
}

// Saving to versions before scales: nothing for R12; for R13 and R14 nothing without the round
// trip setting, with it a proxy in DXF and the scale itself in DWG. Later versions keep it.
TEST_F(ScaleCopyTest, OlderVersionsGetAProxyOrNothing) {
  struct Case {
    // Format 0 is DWG and 1 is DXF. The two R14 rows with round trip on differ in nothing else,
    // and one keeps the scale while the other gets the proxy.
    int version, format;
    bool roundTrip;
    const char* becomes;  // null: erased
  } cases[] = {
      {OdDb::kDwgVersionR12, 0, true, nullptr},  {OdDb::kDwgVersionR14, 0, false, nullptr},
      {OdDb::kDwgVersionR14, 1, false, nullptr}, {OdDb::kDwgVersionR14, 1, true, "ACAD_PROXY_OBJECT"},
      {OdDb::kDwgVersionR14, 0, true, "SCALE"},  {OdDb::kDwgVersionR2000, 1, false, "SCALE"},
  };
  for (const Case& c : cases) {
    // Folds version, format and setting into one number, so a failure message tells which row it
    // came from.
    SCOPED_TRACE(c.version * 10 + c.format + (c.roundTrip ? 1000 : 0));
    m_host.setSaveRoundTrip(c.roundTrip);
    OdDbDictionaryPtr list = scaleList({{"1:50", 50}});
    const OdDbObjectId id = m_ids["1:50"];
    {
      OdDbObjectPtr scale = id.fetchObject(OdDb::kForWrite);
      // Called directly on the implementation, so the test sees the conversion alone without
      // writing a file. The block then releases the scale before its id is looked at again.
      OdDbObjectImpl::getImpl(scale.get())->downgradeForSave(scale.get(), c.format, c.version);
    }
    if (!c.becomes) {
      EXPECT_TRUE(id.isErasedOrMissing());
      continue;
    }
    // Fetched again by id, because after the conversion a different object may stand behind it.
    // The class's DXF name tells the scale from the proxy that took its place.
    OdDbObjectPtr now = id.fetchObject();
    ASSERT_FALSE(now.isNull());
    EXPECT_EQ(narrow(now->classDescriptor()->dxfName()), c.becomes);
  }
}

}  // namespace database_scale_object_test
