// Linetype records and the linetype table: the fixed records "ByBlock", "ByLayer" and "Continuous",
// dash data and its limits, the DWG and DXF fields, the conversions around older versions, drawing
// traits and the audits.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/TestText.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/tables/OdDbLinetypeTable.h"
#include "database/tables/OdDbLinetypeTableImpl.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "database/tables/OdDbLinetypeTableRecordImpl.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/tables/OdDbTextStyleTableRecordImpl.h"
#include "database/tables/OdError_DuplicateRecordName.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "gi/interfaces/OdGiLinetypeTraits.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace database_linetype_test {

namespace {

using dbtest::narrow;

using dbtest::lines;

using dbtest::codeOf;

// The override only stores text. The totals read through foundErrorTotal and fixedErrorTotal come
// from the base class, so a test can check the counts and the wording separately.
class RecordingAudit : public OdDbAuditInfo {
 public:
  explicit RecordingAudit(bool fix) : OdDbAuditInfo(fix) {}
  void reportObjectError(const OdDbObject*, const OdString& value, const OdString& validation,
                         const OdString& fix) override {
    // The three parts are joined in the order value, validation, fix, for example "LineType
    // ByBlock missing | Invalid | Created". The object argument is ignored, so a test has to
    // recognise the record by the value text.
    reports.push_back(narrow(value) + " | " + narrow(validation) + " | " + narrow(fix));
  }
  std::vector<std::string> reports;
};

// Stands in for the drawing side of setDrawTraitsImpl. It keeps the number of dashes and not the
// dashes themselves, and scale() hands back whatever setScale stored, so code that reads the scale
// and writes it back can be followed.
class LinetypeTraitsLog : public OdGiLinetypeTraits {
 public:
  void setDashes(const OdGiLinetypeDashArray& dashes) override { dashCount = static_cast<int>(dashes.size()); }
  void setPatternLength(double length) override { patternLength = length; }
  double scale() const override { return linetypeScale; }
  void setScale(double value) override { linetypeScale = value; }
  // No array can have -1 elements, so a value still at -1 proves that setDashes was not called,
  // which a start value of 0 could not tell from an empty pattern.
  int dashCount = -1;
  double patternLength = -1.0;
  double linetypeScale = 1.0;
};

}  // namespace

// Builds the linetype table by hand in a new database and fills it with the three fixed records,
// so each test starts from one known state: both fixed fields set and "Continuous" as the only
// item.
class LinetypeTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    // A fatal assertion in SetUp skips the test body but still runs TearDown, which therefore only
    // assigns null and dereferences none of the members.
    ASSERT_NE(OdDbLinetypeTable::desc(), nullptr);
    ASSERT_NE(OdDbLinetypeTableRecord::desc(), nullptr);
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    m_dbImpl = OdDbDatabaseImpl::getImpl(m_db);
    m_table = OdDbLinetypeTable::newInstance();
    // The table joins the database, and the database learns its id, before any record is added, so
    // the records go into a table that already has an id and an owner.
    m_dbImpl->m_linetypeTableId = m_db->addObjectToDatabase(m_table, m_db->ownId());
    m_byBlock = add("ByBlock");
    m_byLayer = add("ByLayer");
    m_continuous = add("Continuous");
    // This id is entered by hand. The ids the database keeps for ByBlock and ByLayer are not set
    // here: the first test expects them to be filled once the two records have been added.
    m_dbImpl->m_continuousLinetypeId = m_continuous->ownId();
  }
  void TearDown() override {
    // References are dropped from the inside out, first the records, then the table, then the
    // database, and before the base TearDown, so that the fixture holds no database object when
    // its environment is taken down.
    m_byBlock = m_byLayer = m_continuous = nullptr;
    m_table = nullptr;
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }

  // The name is set before addRecord because the table goes by the name: it decides whether the
  // record fills a fixed field or becomes an item, and whether it is a duplicate. The returned
  // record may still be changed, and many tests add dashes to it afterwards.
  OdDbLinetypeTableRecordPtr add(const char* name) {
    OdDbLinetypeTableRecordPtr record = OdDbLinetypeTableRecord::newInstance();
    record->setRecordName(OdString(name));
    m_table->addRecord(record);
    return record;
  }
  // The direction is given both to makeIterator, which picks the starting end, and to advance,
  // which picks the step. Names are gathered through the ids, so the fixed records show up just
  // like items.
  std::vector<std::string> walk(bool forward) {
    std::vector<std::string> names;
    OdDbSymbolTableIteratorPtr it = m_table->makeIterator(forward);
    // The guard ends the walk after 20 steps, so an iterator that fails to reach its end gives a
    // wrong list instead of a hanging test.
    for (int guard = 0; !it->isDone() && guard < 20; ++guard, it->advance(forward))
      names.push_back(narrow(symbolRecordNameOfId(it->currentId())));
    return names;
  }
  // A record with the dashes 0.5, text "AB", -0.25, text "C".
  OdDbLinetypeTableRecordPtr dashDot() {
    // Gives one record that mixes plain dashes and text dashes, which the DWG, DXF, version and
    // drawing tests share. Changing a value here changes the expected lists in those tests.
    OdDbLinetypeTableRecordPtr record = add("DASHDOT");
    record->setDescription(OdString(OD_T("dash dot")));
    // The count has to come first: it creates the four dashes, and calling it later would reset
    // the lengths and texts set below.
    record->setNumDashes(4);
    const double lengths[] = {0.5, 0.0, -0.25, 0.0};
    for (int i = 0; i < 4; ++i) record->setDashLengthAt(i, lengths[i]);
    record->setTextAt(1, OdString(OD_T("AB")));
    // Only dash 1 gets a scale. Dash 3 keeps 0, so the expected lists show 0.1 for "AB" and 0 for
    // "C" and would reveal values written for the wrong dash.
    record->setShapeScaleAt(1, 0.1);
    record->setTextAt(3, OdString(OD_T("C")));
    // The signs are dropped in the sum: 0.5 + 0 + 0.25 + 0 gives the 0.75 that the file and
    // drawing tests expect.
    record->setPatternLength(0.0);  // computed from the dashes
    return record;
  }
  // The entries the record writes after its base part.
  static std::vector<std::string> ownDwgPart(const OdDbLinetypeTableRecord* record, OdDbDwgFiler* filer,
                                             OdDbRecordingDwgFiler* full) {
    // The own part is found by subtraction: the base class fields are written alone to a second
    // filer of the same kind and version, and that many entries are cut from the front of the full
    // log. Kind and version must match, since the fields written may depend on both.
    OdSmartPtr<OdDbRecordingDwgFiler> base =
        OdDbRecordingDwgFiler::createObject(filer->kindOfFiler(), filer->fileVersion());
    // The qualified name calls the base class version directly; a plain call would reach the
    // linetype override and leave nothing to tell apart.
    record->OdDbSymbolTableRecord::writeDwgFields(base);
    // The caller supplies this filer so that it can rewind it and read the record back later. It
    // must be empty on entry, because the cut below counts from the first entry of the log.
    record->writeDwgFields(full);
    std::vector<std::string> all = lines(full->dump());
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(base->log().size()), all.end());
  }
  // Works by the same subtraction as ownDwgPart, but makes both filers itself, so the result can
  // only be inspected and not read back.
  std::vector<std::string> ownDxfPart(const OdDbLinetypeTableRecord* record, bool r12 = false) {
    OdSmartPtr<OdDbRecordingDxfFiler> base = OdDbRecordingDxfFiler::createObject();
    OdSmartPtr<OdDbRecordingDxfFiler> full = OdDbRecordingDxfFiler::createObject();
    // R12 has its own pair of methods. The base part and the full record must come from the same
    // pair, or the number of entries cut off would not fit.
    if (r12) {
      record->OdDbSymbolTableRecord::writeDxfFieldsR12(base);
      record->writeDxfFieldsR12(full);
    } else {
      record->OdDbSymbolTableRecord::writeDxfFields(base);
      record->writeDxfFields(full);
    }
    std::vector<std::string> all = lines(full->dump());
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(base->log().size()), all.end());
  }

  OdDbDatabasePtr m_db;
  // A plain pointer taken from m_db, which does not keep the database alive; it is usable only as
  // long as m_db holds it.
  OdDbDatabaseImpl* m_dbImpl = nullptr;
  OdDbLinetypeTablePtr m_table;
  OdDbLinetypeTableRecordPtr m_byBlock, m_byLayer, m_continuous;
};

// ---------------------------------------------------------------------------------------------------
// The fixed records.

TEST_F(LinetypeTest, ByBlockAndByLayerLiveInTheirFieldsOutsideTheItems) {
  // SetUp only called addRecord, so these ids show that the table itself picked the field by the
  // record's name.
  EXPECT_EQ(m_table->byBlockIdRef(), m_byBlock->ownId());
  EXPECT_EQ(m_table->byLayerIdRef(), m_byLayer->ownId());
  // The database keeps its own copy of both ids. The erase and rename tests depend on these
  // copies, so they have to follow the table's fields.
  EXPECT_EQ(m_dbImpl->m_byBlockLinetypeId, m_byBlock->ownId());
  EXPECT_EQ(m_dbImpl->m_byLayerLinetypeId, m_byLayer->ownId());
  // Being outside the items does not change ownership: the table is the owner of a fixed record as
  // well.
  EXPECT_EQ(m_byLayer->recordedOwnerId(), m_table->ownId());
  // Only "Continuous" is an item.
  EXPECT_EQ(OdDbLinetypeTableImpl::getImpl(m_table)->itemCount(), 1u);

  // Name lookup covers the fixed fields too and ignores case, so "BYLAYER" finds the record stored
  // as "ByLayer".
  EXPECT_EQ(m_table->lookupId(OdString(OD_T("BYLAYER"))), m_byLayer->ownId());
  EXPECT_EQ(m_table->lookupId(OdString(OD_T("byblock"))), m_byBlock->ownId());
  EXPECT_TRUE(m_table->containsName(OdString(OD_T("byblock"))));
  EXPECT_TRUE(m_table->containsId(m_byLayer->ownId()));
  // The null id has to be ruled out expressly, since a fixed field that has not been filled holds
  // null and would otherwise match it.
  EXPECT_FALSE(m_table->containsId(OdDbObjectId()));
  EXPECT_TRUE(m_table->containsName(OdString(OD_T("CONTINUOUS"))));
  EXPECT_FALSE(m_table->containsName(OdString(OD_T("Dashed"))));
}

TEST_F(LinetypeTest, AFixedNameIsTakenUntilItsRecordIsErased) {
  OdDbLinetypeTableRecordPtr second = OdDbLinetypeTableRecord::newInstance();
  // The different case is deliberate: a name that differs from "ByLayer" only in case still counts
  // as taken.
  second->setRecordName(OdString(OD_T("BYLAYER")));
  try {
    // The refused call must leave the record unattached, because the same object is added
    // successfully further down.
    m_table->addRecord(second);
    FAIL() << "a second ByLayer was added";
  } catch (const OdError_DuplicateRecordName& e) {
    // The exception carries the id of the record that holds the name, so a caller can go on with
    // that one without a second lookup.
    EXPECT_EQ(e.existingRecordId(), m_byLayer->ownId());
  }

  // Once the first is erased (the database no longer naming it), the new record takes its place.
  m_dbImpl->m_byLayerLinetypeId = OdDbObjectId();
  // While the database still names the record as its ByLayer linetype, this call answers
  // eObjectCanTBeErased, which is why the id is cleared first.
  ASSERT_EQ(m_byLayer->setErasedState(true), eOk);
  const OdDbObjectId id = m_table->addRecord(second);
  EXPECT_EQ(m_table->byLayerIdRef(), id);
  // Taking over the name also renews the id the database keeps, which was null a moment ago.
  EXPECT_EQ(m_dbImpl->m_byLayerLinetypeId, id);
  EXPECT_EQ(m_table->lookupId(OdString(OD_T("ByLayer"))), id);
}

TEST_F(LinetypeTest, OnlyLinetypeRecordsAreAdded) {
  OdDbSymbolTableRecordPtr plain(createObjectByClassName(OdString(OD_T("AcDbSymbolTableRecord"))));
  // Both kinds of name are tried because they lead to different places, "ByLayer" to a fixed field
  // and "Dashed" to the items, and the class has to be checked on either way.
  plain->setRecordName(OdString(OD_T("ByLayer")));
  EXPECT_EQ(codeOf([&] { m_table->addRecord(plain); }), eNotThatKindOfClass);
  plain->setRecordName(OdString(OD_T("Dashed")));
  EXPECT_EQ(codeOf([&] { m_table->addRecord(plain); }), eNotThatKindOfClass);
}

TEST_F(LinetypeTest, OpenRecordFindsTheFixedRecords) {
  OdDbSymbolTableRecordPtr record = m_table->openRecord(OdString(OD_T("BYBLOCK")));
  ASSERT_FALSE(record.isNull());
  EXPECT_EQ(record->ownId(), m_byBlock->ownId());
}

TEST_F(LinetypeTest, OldFileIndicesNameTheFixedRecords) {
  // Old files refer to linetypes by a 16-bit index. The two highest positive values stand for the
  // fixed records, 32767 for ByLayer and 32766 for ByBlock, while ordinary indices count the items
  // from 0.
  OdDbLinetypeTableImpl* impl = OdDbLinetypeTableImpl::getImpl(m_table);
  EXPECT_EQ(impl->idAtIndex(32767), m_byLayer->ownId());
  EXPECT_EQ(impl->idAtIndex(32766), m_byBlock->ownId());
  EXPECT_EQ(impl->idAtIndex(0), m_continuous->ownId());
  // "Continuous" is the only item, so 1 is the first index past the end. It throws instead of
  // giving a null id.
  EXPECT_EQ(codeOf([&] { impl->idAtIndex(1); }), eInvalidIndex);
  // A null id is filed as ByLayer. The conversion therefore does not return what went in: null
  // becomes 32767, and 32767 reads back as the ByLayer record.
  EXPECT_EQ(impl->indexOfId(OdDbObjectId()), static_cast<OdInt16>(32767));
  EXPECT_EQ(impl->indexOfId(m_byLayer->ownId()), static_cast<OdInt16>(32767));
  EXPECT_EQ(impl->indexOfId(m_byBlock->ownId()), static_cast<OdInt16>(32766));
  EXPECT_EQ(impl->indexOfId(m_continuous->ownId()), 0);
  EXPECT_EQ(narrow(impl->nameAtIndex(32767)), "ByLayer");
  EXPECT_EQ(narrow(impl->nameAtIndex(32766)), "ByBlock");
  // The name conversions use the same two special values and ignore case, so they agree with the
  // id conversions above.
  EXPECT_EQ(impl->indexOfName(OdString(OD_T("bylayer"))), static_cast<OdInt16>(32767));
  EXPECT_EQ(impl->indexOfName(OdString(OD_T("BYBLOCK"))), static_cast<OdInt16>(32766));
  EXPECT_EQ(impl->indexOfName(OdString(OD_T("continuous"))), 0);
}

TEST_F(LinetypeTest, IterationVisitsTheFixedRecordsFirstAndLastBackwards) {
  add("A");
  add("B");
  // The items follow in the order of adding, not by name: "Continuous" comes before "A" because
  // SetUp added it first. The backward walk is the exact reverse, including the two fixed records.
  EXPECT_EQ(walk(true), (std::vector<std::string>{"ByBlock", "ByLayer", "Continuous", "A", "B"}));
  EXPECT_EQ(walk(false), (std::vector<std::string>{"B", "A", "Continuous", "ByLayer", "ByBlock"}));

  OdDbSymbolTableIteratorPtr it = m_table->makeIterator();
  // Seeking can land on a fixed record, and the next step must cross from the fixed fields to the
  // first item, here from ByLayer to "Continuous".
  EXPECT_TRUE(it->seekToId(m_byLayer->ownId()));
  EXPECT_EQ(it->currentId(), m_byLayer->ownId());
  it->advance();
  EXPECT_EQ(it->currentId(), m_continuous->ownId());

  // Stepping back from ByBlock leaves no current record.
  OdDbSymbolTableIteratorPtr turn = m_table->makeIterator();
  turn->advance(false);
  EXPECT_TRUE(turn->isDone());
  // Asking for the id after the end throws, so isDone has to be checked before currentId.
  EXPECT_EQ(codeOf([&] { turn->currentId(); }), eInvalidIndex);
}

TEST_F(LinetypeTest, ABackwardWalkWithoutItemsStillYieldsTheFixedRecords) {
  // This table gets only a ByLayer record, so its item list is empty and its ByBlock field stays
  // null. The walk has to start in the fixed part at once.
  OdDbLinetypeTablePtr empty = OdDbLinetypeTable::newInstance();
  m_db->addObjectToDatabase(empty, m_db->ownId());
  OdDbLinetypeTableRecordPtr byLayer = OdDbLinetypeTableRecord::newInstance();
  byLayer->setRecordName(OdString(OD_T("ByLayer")));
  empty->addRecord(byLayer);
  std::vector<OdDbObjectId> seen;
  OdDbSymbolTableIteratorPtr it = empty->makeIterator(false);
  for (int guard = 0; !it->isDone() && guard < 5; ++guard, it->advance(false)) seen.push_back(it->currentId());
  // The unfilled ByBlock field is still visited and yields a null id. Code that walks a table must
  // be ready for a null id even though isDone is false.
  EXPECT_EQ(seen, (std::vector<OdDbObjectId>{byLayer->ownId(), OdDbObjectId()}));
}

TEST_F(LinetypeTest, FixedAndCurrentLinetypesRefuseErasing) {
  OdDbLinetypeTableRecordPtr dashed = add("Dashed");
  OdDbLinetypeTableRecordPtr current = add("Current");
  // The header variable CELTYPE makes this record the current linetype. That is its only
  // difference from "Dashed", which may be erased.
  m_dbImpl->header().CELTYPE = current->ownId();
  EXPECT_EQ(m_continuous->setErasedState(true), eObjectCanTBeErased);
  EXPECT_EQ(m_byLayer->setErasedState(true), eObjectCanTBeErased);
  EXPECT_EQ(m_byBlock->setErasedState(true), eObjectCanTBeErased);
  EXPECT_EQ(current->setErasedState(true), eObjectCanTBeErased);
  // The one success shows that the refusals above depend on the record's role and are not a
  // general ban on erasing linetypes.
  EXPECT_EQ(dashed->setErasedState(true), eOk);
}

TEST_F(LinetypeTest, FixedRecordsKeepTheirNames) {
  // Both ids are set here as well, so the test states its own precondition: the database must name
  // these records as its fixed linetypes.
  m_dbImpl->m_byLayerLinetypeId = m_byLayer->ownId();
  m_dbImpl->m_byBlockLinetypeId = m_byBlock->ownId();
  // Each case tries one rename. A change of case only is accepted, as with "CONTINUOUS", while
  // another name is refused, even if it is itself a fixed name, as with ByBlock to "ByLayer".
  struct Case {
    OdDbLinetypeTableRecord* record;
    const char* newName;
    OdResult expected;
  };
  const Case cases[] = {
      {m_continuous.get(), "Solid", eInvalidInput}, {m_continuous.get(), "CONTINUOUS", eOk},
      {m_byLayer.get(), "Layer", eInvalidInput},    {m_byLayer.get(), "BYLAYER", eOk},
      {m_byBlock.get(), "ByLayer", eInvalidInput},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.newName);
    // Taken before the call because a refused rename must leave the old name, and an accepted one
    // must store the new spelling exactly.
    const std::string before = narrow(c.record->recordName());
    EXPECT_EQ(codeOf([&] { c.record->setRecordName(OdString(c.newName)); }), c.expected);
    EXPECT_EQ(narrow(c.record->recordName()), c.expected == eOk ? std::string(c.newName) : before);
  }
  OdDbLinetypeTableRecordPtr dashed = add("Dashed");
  // "Solid" was refused for "Continuous" above; an ordinary record may take it, so the limit lies
  // in the record and not in the name.
  EXPECT_EQ(codeOf([&] { dashed->setRecordName(OdString(OD_T("Solid"))); }), eOk);
}

// ---------------------------------------------------------------------------------------------------
// Dash data.

TEST_F(LinetypeTest, ANewRecordIsContinuousWithAlignmentA) {
  // The record belongs to no database or table, so these are the values the object itself starts
  // with. The alignment 'A' is the 65 seen in the DWG and DXF lists.
  OdDbLinetypeTableRecordPtr record = OdDbLinetypeTableRecord::newInstance();
  EXPECT_EQ(record->numDashes(), 0);
  EXPECT_EQ(record->patternLength(), 0.0);
  EXPECT_EQ(record->alignment(), 'A');
  EXPECT_TRUE(record->description().isEmpty());
}

TEST_F(LinetypeTest, DashCountIsLimitedAndResetsEveryDash) {
  OdDbLinetypeTableRecordPtr record = add("Dashed");
  // The limit is 127: 128 is the first count refused, and a refused call leaves the old count,
  // here 0, in place.
  EXPECT_EQ(codeOf([&] { record->setNumDashes(128); }), eInvalidInput);
  EXPECT_EQ(codeOf([&] { record->setNumDashes(-1); }), eInvalidInput);
  EXPECT_EQ(record->numDashes(), 0);
  record->setNumDashes(127);
  EXPECT_EQ(record->numDashes(), 127);

  record->setNumDashes(2);
  record->setDashLengthAt(0, 1.5);
  record->setShapeNumberAt(1, 7);
  // Growing from 2 to 3 does not keep the first two dashes. The length 1.5 and the shape number 7
  // are lost, so a caller has to set the count before the contents.
  record->setNumDashes(3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(record->dashLengthAt(i), 0.0);
    EXPECT_EQ(record->shapeNumberAt(i), 0);
    // setShapeNumberAt had also turned on a flag for dash 1, so the reset must clear the flags and
    // not only the values.
    EXPECT_EQ(record->dashFlagsAt(i), 0);
  }
}

TEST_F(LinetypeTest, EveryDashOperationRefusesAnIndexOutsideTheDashes) {
  OdDbLinetypeTableRecordPtr record = add("Dashed");
  record->setNumDashes(2);
  // One table covers getters and setters so that they all meet the same range rule. With two
  // dashes, 0 and 1 are valid, and the probes -1 and 2 lie just outside on both sides.
  const std::vector<std::pair<const char*, std::function<void(int)>>> operations = {
      {"dashLengthAt", [&](int i) { record->dashLengthAt(i); }},
      {"setDashLengthAt", [&](int i) { record->setDashLengthAt(i, 1.0); }},
      {"shapeStyleAt", [&](int i) { record->shapeStyleAt(i); }},
      {"shapeNumberAt", [&](int i) { record->shapeNumberAt(i); }},
      {"shapeOffsetAt", [&](int i) { record->shapeOffsetAt(i); }},
      {"shapeScaleAt", [&](int i) { record->shapeScaleAt(i); }},
      {"shapeRotationAt", [&](int i) { record->shapeRotationAt(i); }},
      {"isRotationAbsoluteAt", [&](int i) { record->isRotationAbsoluteAt(i); }},
      {"textAt", [&](int i) { record->textAt(i); }},
      {"setTextAt", [&](int i) { record->setTextAt(i, OdString(OD_T("x"))); }},
      {"resetDashAt", [&](int i) { record->resetDashAt(i, 1.0); }},
  };
  for (const auto& entry : operations) {
    SCOPED_TRACE(entry.first);
    const std::function<void(int)>& operation = entry.second;
    EXPECT_EQ(codeOf([&] { operation(-1); }), eInvalidIndex);
    EXPECT_EQ(codeOf([&] { operation(2); }), eInvalidIndex);
    // The last valid index must work; this shows that the errors above came from the index and not
    // from the operation.
    EXPECT_EQ(codeOf([&] { operation(1); }), eOk);
  }
}

TEST_F(LinetypeTest, PatternLengthIsStoredOrSummedFromTheDashes) {
  OdDbLinetypeTableRecordPtr record = add("Dashed");
  record->setNumDashes(3);
  record->setDashLengthAt(0, 0.5);
  record->setDashLengthAt(1, -0.25);
  record->setDashLengthAt(2, 0.0);
  // setNumDashes leaves the stored length (0, still valid) alone.
  EXPECT_EQ(record->patternLength(), 0.0);
  // A length that is set wins over the dashes: 2.0 is returned although their absolute lengths add
  // up to 0.75.
  record->setPatternLength(2.0);
  EXPECT_EQ(record->patternLength(), 2.0);
  // A length of (almost) zero asks for the sum of the absolute dash lengths.
  record->setPatternLength(1e-11);
  // 0.5 + 0.25 + 0 = 0.75. The gap of -0.25 counts with its absolute value; a signed sum would
  // give 0.25.
  EXPECT_EQ(record->patternLength(), 0.75);
  // resetDashAt makes it computed again too.
  record->setPatternLength(9.0);
  // Dash 2 goes from 0 to -1.0, so the computed length becomes 0.5 + 0.25 + 1.0 = 1.75 and the
  // stored 9.0 is dropped.
  record->resetDashAt(2, -1.0);
  EXPECT_EQ(record->patternLength(), 1.75);
}

TEST_F(LinetypeTest, ShapeNumbersAreAnsweredOnlyForShapeDashes) {
  OdDbLinetypeTableRecordPtr record = add("Dashed");
  record->setNumDashes(1);
  // The number is put straight into the stored dash to leave the flags alone, something the public
  // setter cannot do.
  OdDbLinetypeTableRecordImpl::getImpl(record)->m_pattern.dashes.elementForWrite(0).shapeNumber = 5;
  // The stored 5 is hidden while the flag is missing. The field has a second use, since DWG files
  // put the text offset there, so the number means a shape only together with the flag.
  EXPECT_EQ(record->shapeNumberAt(0), 0);
  // The setter stores the number and turns on the shape flag, and from then on the getter answers
  // 5.
  record->setShapeNumberAt(0, 5);
  EXPECT_EQ(record->shapeNumberAt(0), 5);
  EXPECT_EQ(record->dashFlagsAt(0), OdGiLinetypeDash::kCarriesShape);
  record->setIsRotationAbsoluteAt(0, true);
  EXPECT_TRUE(record->isRotationAbsoluteAt(0));
}

// ---------------------------------------------------------------------------------------------------
// DWG and DXF.

TEST_F(LinetypeTest, DwgFileFieldsAndTextAreaBeforeAndFrom2007) {
  OdDbLinetypeTableRecordPtr record = dashDot();
  // Both versions write the same entries and differ only in the text area. The offset of "C" is 3
  // in each, two characters and a terminator after "AB", which is byte 3 of the older area and
  // byte 6 of the newer one.
  struct Case {
    OdDb::DwgVersion version;
    std::size_t areaSize;
    // The text dashes' offsets: bytes in the older area, 16-bit units in the newer one.
    const char* abOffset;
    const char* cOffset;
  };
  const Case cases[] = {{OdDb::kDwgVersionR2004, 256, "wrInt16 0", "wrInt16 3"},
                        {OdDb::kDwgVersionR2007, 512, "wrInt16 0", "wrInt16 3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    OdSmartPtr<OdDbRecordingDwgFiler> filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, c.version);
    // The filer is passed twice: once as the model of kind and version for the base part, once as
    // the target, so that its log can be read back below.
    const std::vector<std::string> own = ownDwgPart(record, filer, filer);
    // Four header entries come first: description, pattern length, alignment 65 and dash count 4.
    // Each dash then takes seven: length, shape number or text offset, shape offset, scale,
    // rotation, flags and style id. Plain dashes write all seven too.
    const std::vector<std::string> expected = {"wrString \"dash dot\"", "wrDouble 0.75", "wrUInt8 65", "wrUInt8 4",
                                               // 0.5
                                               "wrDouble 0.5", "wrInt16 0", "wrVector2d (0, 0)", "wrDouble 0",
                                               "wrDouble 0", "wrInt16 0", "wrHardPointerId null",
                                               // "AB"
                                               "wrDouble 0", c.abOffset, "wrVector2d (0, 0)", "wrDouble 0.1",
                                               "wrDouble 0", "wrInt16 2", "wrHardPointerId null",
                                               // -0.25
                                               "wrDouble -0.25", "wrInt16 0", "wrVector2d (0, 0)", "wrDouble 0",
                                               "wrDouble 0", "wrInt16 0", "wrHardPointerId null",
                                               // "C"
                                               "wrDouble 0", c.cOffset, "wrVector2d (0, 0)", "wrDouble 0", "wrDouble 0",
                                               "wrInt16 2", "wrHardPointerId null"};
    // The one extra entry is the text area, which closes the record. It is left out of the
    // comparison and checked byte by byte below.
    ASSERT_EQ(own.size(), expected.size() + 1);
    EXPECT_EQ(std::vector<std::string>(own.begin(), own.end() - 1), expected);

    const OdDbFilerLog::Entry& area = filer->log().entries().back();
    ASSERT_EQ(area.type, OdDbFilerLog::kBytes);
    // The size is a fatal check because the next lines take the first 12 bytes and must not run
    // past a shorter area.
    ASSERT_EQ(area.bytes.size(), c.areaSize);
    const std::vector<OdUInt8> bytes(area.bytes.begin(), area.bytes.end());
    const std::vector<OdUInt8> head(bytes.begin(), bytes.begin() + 12);
    if (c.areaSize == 256)
      EXPECT_EQ(head, (std::vector<OdUInt8>{'A', 'B', 0, 'C', 0, 0, 0, 0, 0, 0, 0, 0}));
    else
      EXPECT_EQ(head, (std::vector<OdUInt8>{'A', 0, 'B', 0, 0, 0, 'C', 0, 0, 0, 0, 0}));

    // Read back: the texts come out of the area and the offsets are cleared.
    OdDbLinetypeTableRecordPtr copy = OdDbLinetypeTableRecord::newInstance();
    filer->rewind();
    ASSERT_EQ(copy->readDwgFields(filer), eOk);
    // The reader must use up the area as well; if it stopped before it, whatever follows the
    // record in a file would be misread.
    EXPECT_TRUE(filer->atEnd());
    ASSERT_EQ(copy->numDashes(), 4);
    EXPECT_EQ(narrow(copy->textAt(1)), "AB");
    EXPECT_EQ(narrow(copy->textAt(3)), "C");
    // The stored dash is read directly, as shapeNumberAt answers 0 for a text dash anyway and
    // would hide an offset of 3 that was left behind.
    EXPECT_EQ(OdDbLinetypeTableRecordImpl::getImpl(copy)->m_pattern.dashes[3].shapeNumber, 0);
    EXPECT_EQ(copy->dashLengthAt(2), -0.25);
    EXPECT_EQ(copy->shapeScaleAt(1), 0.1);
    EXPECT_EQ(narrow(copy->description()), "dash dot");
  }
}

TEST_F(LinetypeTest, DwgTextAreaIsLeftOutFrom2007WithoutTextDashes) {
  OdDbLinetypeTableRecordPtr record = add("Dashed");
  record->setNumDashes(2);
  record->setDashLengthAt(0, 0.5);
  record->setDashLengthAt(1, -0.5);
  record->setPatternLength(0.0);
  for (OdDb::DwgVersion version : {OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2007}) {
    // R2004 writes the 256 byte area even when no dash has text, while R2007 omits it. The reader
    // has to decide by the same rule, from the version and the dash flags, to end at the right
    // place.
    SCOPED_TRACE(version);
    OdSmartPtr<OdDbRecordingDwgFiler> filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, version);
    record->writeDwgFields(filer);
    const bool hasArea = filer->log().entries().back().type == OdDbFilerLog::kBytes;
    EXPECT_EQ(hasArea, version == OdDb::kDwgVersionR2004);
    OdDbLinetypeTableRecordPtr copy = OdDbLinetypeTableRecord::newInstance();
    filer->rewind();
    ASSERT_EQ(copy->readDwgFields(filer), eOk);
    EXPECT_TRUE(filer->atEnd());
    // The absolute lengths 0.5 and 0.5 give 1.0, and this is read back the same with or without
    // the area.
    EXPECT_EQ(copy->patternLength(), 1.0);
  }
}

TEST_F(LinetypeTest, DwgTextThatDoesNotFitTheAreaIsLost) {
  OdDbLinetypeTableRecordPtr record = add("Long");
  record->setNumDashes(2);
  // 252 characters and a terminator take 253 of the 256 bytes. The 3 left cannot hold "tail",
  // which needs 5.
  std::string longText(252, 'x');
  record->setTextAt(0, OdString(longText.c_str()));
  record->setTextAt(1, OdString(OD_T("tail")));
  OdSmartPtr<OdDbRecordingDwgFiler> filer =
      OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2004);
  record->writeDwgFields(filer);
  OdDbLinetypeTableRecordPtr copy = OdDbLinetypeTableRecord::newInstance();
  filer->rewind();
  // Losing the text is not an error: reading succeeds, the first text is complete, and the second
  // dash comes back with an empty string.
  ASSERT_EQ(copy->readDwgFields(filer), eOk);
  EXPECT_EQ(narrow(copy->textAt(0)), longText);
  EXPECT_TRUE(copy->textAt(1).isEmpty());
}

TEST_F(LinetypeTest, DwgCopyFilerCarriesShapeAndTextInline) {
  OdDbLinetypeTableRecordPtr record = dashDot();
  // With a shape on dash 0 the record has each kind of dash once: shape, text and plain.
  record->setShapeNumberAt(0, 9);
  OdSmartPtr<OdDbRecordingDwgFiler> filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  const std::vector<std::string> own = ownDwgPart(record, filer, filer);
  // Copying uses a shorter layout with no text area. The flags follow the length, so the reader
  // knows what comes next: a plain dash ends there with two entries, and a shape or text dash goes
  // on with offset, scale, rotation, style and then its number or string.
  const std::vector<std::string> expected = {"wrString \"dash dot\"",
                                             "wrDouble 0.75",
                                             "wrUInt8 65",
                                             "wrUInt8 4",
                                             "wrDouble 0.5",
                                             "wrUInt8 4",
                                             "wrVector2d (0, 0)",
                                             "wrDouble 0",
                                             "wrDouble 0",
                                             "wrHardPointerId null",
                                             "wrInt16 9",
                                             "wrDouble 0",
                                             "wrUInt8 2",
                                             "wrVector2d (0, 0)",
                                             "wrDouble 0.1",
                                             "wrDouble 0",
                                             "wrHardPointerId null",
                                             "wrString \"AB\"",
                                             "wrDouble -0.25",
                                             "wrUInt8 0",
                                             "wrDouble 0",
                                             "wrUInt8 2",
                                             "wrVector2d (0, 0)",
                                             "wrDouble 0",
                                             "wrDouble 0",
                                             "wrHardPointerId null",
                                             "wrString \"C\""};
  EXPECT_EQ(own, expected);
  OdDbLinetypeTableRecordPtr copy = OdDbLinetypeTableRecord::newInstance();
  filer->rewind();
  ASSERT_EQ(copy->readDwgFields(filer), eOk);
  EXPECT_EQ(copy->shapeNumberAt(0), 9);
  EXPECT_EQ(narrow(copy->textAt(1)), "AB");
}

TEST_F(LinetypeTest, DxfFieldOrder) {
  OdDbLinetypeTableRecordPtr record = dashDot();
  record->setShapeNumberAt(0, 9);
  // Two different values, so that swapping groups 44 and 45 would be noticed.
  record->setShapeOffsetAt(0, OdGeFlatVector(0.1, 0.2));
  // A plain dash writes only groups 49 and 74. Dashes with a shape or text add 75, 340, 46, 50, 44
  // and 45, and a text dash closes with its string in group 9. Its group 75 is 0, since DXF needs
  // no offset into an area.
  const std::vector<std::string> expected = {"wrString 3 \"dash dot\"",
                                             "wrInt16 72 65",
                                             "wrInt16 73 4",
                                             "wrDouble 40 0.75",
                                             "wrDouble 49 0.5",
                                             "wrInt16 74 4",
                                             "wrInt16 75 9",
                                             "wrObjectId 340 null",
                                             "wrDouble 46 0",
                                             "wrAngle 50 0",
                                             "wrDouble 44 0.1",
                                             "wrDouble 45 0.2",
                                             "wrDouble 49 0",
                                             "wrInt16 74 2",
                                             "wrInt16 75 0",
                                             "wrObjectId 340 null",
                                             "wrDouble 46 0.1",
                                             "wrAngle 50 0",
                                             "wrDouble 44 0",
                                             "wrDouble 45 0",
                                             "wrString 9 \"AB\"",
                                             "wrDouble 49 -0.25",
                                             "wrInt16 74 0",
                                             "wrDouble 49 0",
                                             "wrInt16 74 2",
                                             "wrInt16 75 0",
                                             "wrObjectId 340 null",
                                             "wrDouble 46 0",
                                             "wrAngle 50 0",
                                             "wrDouble 44 0",
                                             "wrDouble 45 0",
                                             "wrString 9 \"C\""};
  EXPECT_EQ(ownDxfPart(record), expected);
}

TEST_F(LinetypeTest, DxfWritesAtMostTwelveDashes) {
  OdDbLinetypeTableRecordPtr record = add("Many");
  // Thirteen is one more than DXF takes, while the record itself may hold up to 127.
  record->setNumDashes(13);
  for (int i = 0; i < 13; ++i) record->setDashLengthAt(i, 0.25);
  record->setPatternLength(0.0);
  for (bool r12 : {false, true}) {
    SCOPED_TRACE(r12 ? "R12" : "R13 and later");
    const std::vector<std::string> own = ownDxfPart(record, r12);
    int dashGroups = 0;
    // The search from position 0 is a prefix test, and its result adds 0 or 1 to the count.
    for (const std::string& line : own) dashGroups += line.rfind("wrDouble 49 ", 0) == 0;
    EXPECT_EQ(dashGroups, 12);
    // The count written is the number of dashes that follow, 12, and not the 13 in the record;
    // otherwise the file would disagree with itself when read.
    EXPECT_NE(std::find(own.begin(), own.end(), "wrInt16 73 12"), own.end());
    // The pattern length is not cut down: 13 times 0.25 is 3.25, while the twelve dashes written
    // add up to 3.0.
    EXPECT_NE(std::find(own.begin(), own.end(), "wrDouble 40 3.25"), own.end());
  }
}

TEST_F(LinetypeTest, DxfReadsBackDashesAndRefusesBadCounts) {
  OdDbLinetypeTableRecordPtr record = dashDot();
  OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject();
  record->writeDxfFields(filer);
  filer->rewind();
  OdDbLinetypeTableRecordPtr copy = OdDbLinetypeTableRecord::newInstance();
  ASSERT_EQ(copy->readDxfFields(filer), eOk);
  EXPECT_EQ(narrow(copy->recordName()), "DASHDOT");
  EXPECT_EQ(narrow(copy->description()), "dash dot");
  ASSERT_EQ(copy->numDashes(), 4);
  EXPECT_EQ(copy->dashLengthAt(0), 0.5);
  EXPECT_EQ(narrow(copy->textAt(1)), "AB");
  EXPECT_EQ(copy->shapeScaleAt(1), 0.1);
  EXPECT_EQ(narrow(copy->textAt(3)), "C");
  EXPECT_EQ(copy->dashFlagsAt(3), OdGiLinetypeDash::kCarriesText);

  // A count that disagrees with the dashes stored keeps those both hold (the dashes past the count
  // passed over, none made up past the dashes), and the record is noted as miscounted.
  struct Case {
    const char* what;
    int count;
    int dashes;
    OdResult expected;
    int kept;
  };
  // The number kept is the smaller of count and dashes: count 1 with two dashes keeps 1, count 4
  // with two dashes keeps 2. A missing count acts as 0, and counts outside the allowed range fail
  // the read.
  const Case cases[] = {{"more dashes than the count", 1, 2, eOk, 1},
                        {"fewer dashes than the count", 4, 2, eOk, 2},
                        {"no count", -1, 2, eOk, 0},
                        {"a negative count", -3, 0, eObjectImproperlyRead, 0},
                        {"a count no file holds", 300, 0, eObjectImproperlyRead, 0},
                        {"as many as counted", 2, 2, eOk, 2}};
  for (const Case& c : cases) {
    for (bool r12 : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (r12 ? " (R12)" : ""));
      OdSmartPtr<OdDbRecordingDxfFiler> groups = OdDbRecordingDxfFiler::createObject();
      // The R12 form has neither the class markers in group 100 nor the flags in group 74, so the
      // same case is built in two ways.
      if (!r12) {
        groups->writeString(100, OdString(OD_T("AcDbSymbolTableRecord")));
        groups->writeString(100, OdString(OD_T("AcDbLinetypeTableRecord")));
      }
      groups->writeString(2, OdString(OD_T("X")));
      // In the table of cases -1 means that group 73 is left out, so a negative count in the file
      // is tried with -3.
      if (c.count != -1) groups->writeInt16(73, static_cast<OdInt16>(c.count));
      for (int i = 0; i < c.dashes; ++i) {
        // The lengths 1.0, 2.0 and so on differ by position, so the check below also shows that
        // the first dashes are kept, and in order.
        groups->writeDouble(49, 1.0 + i);
        if (!r12) groups->writeInt16(74, 0);
      }
      groups->rewind();
      OdDbLinetypeTableRecordPtr target = OdDbLinetypeTableRecord::newInstance();
      const OdUInt32 before = groups->takeMiscounts();
      EXPECT_EQ(codeOf([&] { r12 ? target->readDxfFieldsR12(groups) : target->readDxfFields(groups); }), c.expected);
      // After a refused count the state of the target is not specified here, so nothing more is
      // looked at.
      if (c.expected != eOk) continue;
      ASSERT_EQ(target->numDashes(), c.kept);
      for (int i = 0; i < c.kept; ++i) EXPECT_EQ(target->dashLengthAt(i), 1.0 + i);
      // One miscount is expected unless count, dashes and kept dashes agree. Count 4 with two
      // dashes keeps both and still gives 1, because the count itself was wrong. The difference to
      // the earlier value limits the check to this read.
      EXPECT_EQ(groups->takeMiscounts() - before, c.kept == c.dashes && c.count == c.dashes ? 0u : 1u);
    }
  }
}

TEST_F(LinetypeTest, R12DxfReadsDashLengthsInOrder) {
  OdSmartPtr<OdDbRecordingDxfFiler> groups = OdDbRecordingDxfFiler::createObject();
  groups->writeString(2, OdString(OD_T("OLD")));
  // Only 0x40 of this value is expected back; the bit 0x100 is dropped when the flags are read.
  groups->writeInt16(70, 0x140);
  groups->writeString(3, OdString(OD_T("__ . __")));
  groups->writeInt16(72, 65);
  groups->writeInt16(73, 2);
  // A length of 0 in the file asks for the computed one, so the record answers 0.5 + 0.25 = 0.75.
  groups->writeDouble(40, 0.0);
  // Without group 74 between them, each group 49 alone starts the next dash.
  groups->writeDouble(49, 0.5);
  groups->writeDouble(49, -0.25);
  groups->rewind();
  OdDbLinetypeTableRecordPtr record = OdDbLinetypeTableRecord::newInstance();
  ASSERT_EQ(record->readDxfFieldsR12(groups), eOk);
  EXPECT_EQ(narrow(record->recordName()), "OLD");
  EXPECT_EQ(OdDbLinetypeTableRecordImpl::getImpl(record)->flagsValue(), 0x40);
  ASSERT_EQ(record->numDashes(), 2);
  EXPECT_EQ(record->dashLengthAt(1), -0.25);
  EXPECT_EQ(record->patternLength(), 0.75);
}

TEST_F(LinetypeTest, TableFilesItsFixedIdsAfterTheItems) {
  OdSmartPtr<OdDbRecordingDwgFiler> filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  m_table->writeDwgFields(filer);
  const std::vector<OdDbFilerLog::Entry>& entries = filer->log().entries();
  // Ensures that the index size minus 2 below cannot wrap around on a short log.
  ASSERT_GE(entries.size(), 2u);
  // ByBlock comes second to last and ByLayer last, both after the items. The reader tells them
  // apart only by position, so writer and reader must keep this order.
  EXPECT_EQ(entries[entries.size() - 2].type, OdDbFilerLog::kHardOwnerId);
  EXPECT_EQ(entries[entries.size() - 2].id, m_byBlock->ownId());
  EXPECT_EQ(entries.back().id, m_byLayer->ownId());

  OdDbLinetypeTablePtr copy = OdDbLinetypeTable::newInstance();
  filer->rewind();
  ASSERT_EQ(copy->readDwgFields(filer), eOk);
  EXPECT_EQ(copy->byBlockIdRef(), m_byBlock->ownId());
  EXPECT_EQ(copy->byLayerIdRef(), m_byLayer->ownId());
}

// ---------------------------------------------------------------------------------------------------
// Older versions, drawing traits, audits.

TEST_F(LinetypeTest, NewestDashFlagTravelsThroughOlderDxfButStaysInDwg) {
  OdDbLinetypeTableRecordPtr record = dashDot();
  OdDbLinetypeTableRecordImpl* impl = OdDbLinetypeTableRecordImpl::getImpl(record);
  // The flag is set on dash 2, a plain one whose flags are otherwise 0, so it can be compared on
  // its own.
  impl->m_pattern.dashes.elementForWrite(2).flags |= OdGiLinetypeDash::kNewerFlag;

  // With 0 as the second argument the flag stays on the dash and no extension dictionary is made.
  impl->downgradeForSave(record, 0, OdDb::kDwgVersionR2010);
  EXPECT_EQ(record->dashFlagsAt(2), OdGiLinetypeDash::kNewerFlag);
  EXPECT_TRUE(record->extensionDictionaryId().isNull());

  // With 1 the flag is taken off the dash and kept in an extension dictionary, so the information
  // survives in a form the older version can hold.
  impl->downgradeForSave(record, 1, OdDb::kDwgVersionR2010);
  EXPECT_EQ(record->dashFlagsAt(2), 0);
  EXPECT_FALSE(record->extensionDictionaryId().isNull());

  // Loading reverses the step: the flag returns to dash 2, the text flag of dash 1 is untouched,
  // and the dictionary that was only needed for the journey is gone.
  impl->upgradeAfterLoad(record, 1, OdDb::kDwgVersionR2010);
  EXPECT_EQ(record->dashFlagsAt(2), OdGiLinetypeDash::kNewerFlag);
  EXPECT_EQ(record->dashFlagsAt(1), OdGiLinetypeDash::kCarriesText);
  EXPECT_TRUE(record->extensionDictionaryId().isNull());
}

TEST_F(LinetypeTest, DrawTraitsMarkTheFixedRecordsAndHandOverThePattern) {
  // This database has no scale list: the annotation scale stays out of the way.
  m_dbImpl->m_header.MSLTSCALE = 0;
  m_dbImpl->m_byLayerLinetypeId = m_byLayer->ownId();
  m_dbImpl->m_byBlockLinetypeId = m_byBlock->ownId();
  OdSmartPtr<LinetypeTraitsLog> traits = OdRxObjectImpl<LinetypeTraitsLog>::createObject();
  // Each fixed record answers with a bit of its own and hands over no pattern, so the caller must
  // look at the return value before it uses the traits.
  EXPECT_EQ(m_continuous->setDrawTraitsImpl(traits), 0x20000u);
  EXPECT_EQ(m_byLayer->setDrawTraitsImpl(traits), 0x10000u);
  EXPECT_EQ(m_byBlock->setDrawTraitsImpl(traits), 0x8000u);
  // Still the start value after three calls, so none of the fixed records reached setDashes.
  EXPECT_EQ(traits->dashCount, -1);
  OdDbLinetypeTableRecordPtr record = dashDot();
  // An ordinary record answers 0 and fills the traits with its pattern instead.
  EXPECT_EQ(record->setDrawTraitsImpl(traits), 0u);
  EXPECT_EQ(traits->dashCount, 4);
  EXPECT_EQ(traits->patternLength, 0.75);
}

TEST_F(LinetypeTest, RecordAuditFindsBadPatterns) {
  // The expected counts hold for both runs, the one that only checks and the one that fixes; the
  // last two fields describe the record after fixing.
  struct Case {
    const char* what;
    std::function<void(OdDbLinetypeTableRecord*)> setUp;
    int errors;
    int dashesAfterFix;
    double lengthAfterFix;
  };
  const Case cases[] = {
      {"a single dash",
       [](OdDbLinetypeTableRecord* r) {
         // A pattern needs more than one dash. Fixing empties it, which leaves a continuous
         // linetype with 0 dashes.
         r->setNumDashes(1);
         r->setDashLengthAt(0, 1.0);
       },
       1, 0, 0.0},
      {"a bad element flag",
       [](OdDbLinetypeTableRecord* r) {
         r->setNumDashes(2);
         r->setDashLengthAt(0, 1.0);
         r->setDashLengthAt(1, 1.0);
         // The flags are set directly to 8, just above the 7 that the test accepts after fixing.
         // The dashes themselves are kept.
         OdDbLinetypeTableRecordImpl::getImpl(r)->m_pattern.dashes.elementForWrite(1).flags = 8;
       },
       1, 2, 0.0},
      {"a continuous pattern with a length", [](OdDbLinetypeTableRecord* r) { r->setPatternLength(2.0); }, 1, 0, 0.0},
      {"an unprintable description", [](OdDbLinetypeTableRecord* r) { r->setDescription(OdString(OD_T("a\tb"))); }, 1,
       0, 0.0},
      {"a sound pattern",
       [](OdDbLinetypeTableRecord* r) {
         // The second dash keeps length 0 and the stored pattern length stays 0, although the
         // dashes add up to 1.0; neither counts as an error.
         r->setNumDashes(2);
         r->setDashLengthAt(0, 1.0);
       },
       0, 2, 0.0},
  };
  int serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The serial number gives each case its own name, from AUDIT0 on, as the table refuses
    // duplicates.
    OdDbLinetypeTableRecordPtr record = add(("AUDIT" + std::to_string(serial++)).c_str());
    c.setUp(record);
    // The checking run comes first and must leave the record as it is; if it repaired anything,
    // the fixing run would find fewer errors than expected.
    RecordingAudit check(false);
    record->auditObject(&check);
    EXPECT_EQ(check.foundErrorTotal(), c.errors);
    RecordingAudit fix(true);
    record->auditObject(&fix);
    EXPECT_EQ(fix.fixedErrorTotal(), c.errors);
    EXPECT_EQ(record->numDashes(), c.dashesAfterFix);
    EXPECT_EQ(record->patternLength(), c.lengthAfterFix);
    if (c.dashesAfterFix == 2) {
      EXPECT_LE(record->dashFlagsAt(1), 7);
    }
    EXPECT_EQ(record->description().indexOfChar(OD_T('\t')), -1);
  }
}

TEST_F(LinetypeTest, TableAuditRestoresContinuous) {
  OdDbLinetypeTableImpl* impl = OdDbLinetypeTableImpl::getImpl(m_table);
  OdDbLinetypeTableRecordPtr a = add("A");
  // The items become "A", "Continuous". "Continuous" has to be the first item, so its place alone
  // is one error, and fixing moves it back to index 0.
  impl->moveRecordToFront(a->ownId());
  RecordingAudit moved(true);
  m_table->auditObject(&moved);
  EXPECT_EQ(moved.foundErrorTotal(), 1);
  EXPECT_EQ(impl->items()[0].id, m_continuous->ownId());

  // Cleared so that the record can be erased at all; the audit then has to cope with a table that
  // has no "Continuous" left.
  m_dbImpl->m_continuousLinetypeId = OdDbObjectId();
  ASSERT_EQ(m_continuous->setErasedState(true), eOk);
  RecordingAudit missing(true);
  m_table->auditObject(&missing);
  EXPECT_EQ(missing.foundErrorTotal(), 1);
  EXPECT_FALSE(m_table->lookupId(OdString(OD_T("Continuous"))).isNull());
}

TEST_F(LinetypeTest, TableAuditPutsMisnamedFixedRecordsRight) {
  OdDbLinetypeTableImpl* impl = OdDbLinetypeTableImpl::getImpl(m_table);
  // The two fixed fields hold each other's record.
  std::swap(impl->m_byBlockId, impl->m_byLayerId);
  RecordingAudit check(false);
  m_table->auditObject(&check);
  // Each of the two fields holds a record with the wrong name, so the swap counts as two errors
  // and not as one.
  EXPECT_EQ(check.foundErrorTotal(), 2);
  RecordingAudit fix(true);
  m_table->auditObject(&fix);
  EXPECT_EQ(m_table->byBlockIdRef(), m_byBlock->ownId());
  EXPECT_EQ(m_table->byLayerIdRef(), m_byLayer->ownId());
  // The repair has to reach the id kept by the database too, not only the field in the table.
  EXPECT_EQ(m_dbImpl->m_byBlockLinetypeId, m_byBlock->ownId());
  RecordingAudit again(false);
  // A second check after fixing must find nothing, which shows that the repair does not leave or
  // cause another error.
  m_table->auditObject(&again);
  EXPECT_EQ(again.foundErrorTotal(), 0);
}

// A record of another name in the ByBlock field goes to the ordinary list, and the ByBlock record
// found there takes the field back and leaves the list.
TEST_F(LinetypeTest, TableAuditSwapsAForeignFixedRecordWithTheOneInTheList) {
  OdDbLinetypeTableImpl* impl = OdDbLinetypeTableImpl::getImpl(m_table);
  const OdDbObjectId byBlock = m_byBlock->ownId();
  OdDbLinetypeTableRecordPtr dashed = OdDbLinetypeTableRecord::newInstance();
  // Adding the record to the database only, with the table as owner, keeps it out of the item
  // list. It will be known to the table solely through the ByBlock field.
  const OdDbObjectId dashedId = m_db->addObjectToDatabase(dashed, m_table->ownId());
  OdDbSymbolTableRecordImpl::getImpl(dashed.get())->storeName(OdString(OD_T("DASHED")));
  impl->m_byBlockId = OdDbObjectId();
  // The qualified call uses the base class version, which puts the record in the ordinary list.
  // The linetype table's own addRecord would send it to the ByBlock field by its name.
  m_table->OdDbSymbolTable::addRecord(m_byBlock.get());
  impl->m_byBlockId = dashedId;
  // Makes sure that the faulty state was really built; otherwise the audit below would be tested
  // on something else.
  ASSERT_TRUE(impl->findId(byBlock));

  RecordingAudit check(false);
  m_table->auditObject(&check);
  // The two errors are the wrong name of the record in the field and the ByBlock record among the
  // items.
  EXPECT_EQ(check.foundErrorTotal(), 2);
  EXPECT_EQ(check.reports, (std::vector<std::string>{"LineType ByBlock has invalid name \"DASHED\" | ByBlock | ByBlock",
                                                     "LineType ByBlock placed in ordinary list | Invalid | Removed"}));
  EXPECT_EQ(m_table->byBlockIdRef(), dashedId) << "only counted";

  RecordingAudit fix(true);
  m_table->auditObject(&fix);
  EXPECT_EQ(fix.foundErrorTotal(), 2);
  EXPECT_EQ(m_table->byBlockIdRef(), byBlock);
  EXPECT_EQ(m_dbImpl->m_byBlockLinetypeId, byBlock);
  EXPECT_FALSE(impl->findId(byBlock));
  // The displaced record is not lost: it is now an item and can be found by its name.
  EXPECT_EQ(m_table->lookupId(OdString(OD_T("DASHED"))), dashedId);
  RecordingAudit again(false);
  m_table->auditObject(&again);
  EXPECT_EQ(again.foundErrorTotal(), 0) << (again.reports.empty() ? "" : again.reports.front());
}

// An empty ByBlock or ByLayer field is a fault the audit tells: fixing fills it with the record of
// that name from the ordinary list, else with a new record; without fixing nothing changes.
TEST_F(LinetypeTest, TableAuditTellsOfAMissingFixedRecordAndFillsItWhenFixing) {
  OdDbLinetypeTableImpl* impl = OdDbLinetypeTableImpl::getImpl(m_table);
  const struct {
    const char* name;
    bool byBlock;
    bool inTheList;  // a record of that name stands in the ordinary list
    std::string report;
  } cases[] = {
      {"ByBlock", true, false, "LineType ByBlock missing | Invalid | Created"},
      {"ByLayer", false, false, "LineType ByLayer missing | Invalid | Created"},
      {"ByBlock", true, true, "LineType ByBlock placed in ordinary list | Invalid | Removed"},
      {"ByLayer", false, true, "LineType ByLayer placed in ordinary list | Invalid | Removed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << (c.inTheList ? " in the list" : ""));
    // References and not copies, so the checks after each audit see the current values of the
    // field and of the database's id.
    OdDbObjectId& field = c.byBlock ? impl->m_byBlockId : impl->m_byLayerId;
    OdDbObjectId& cache = c.byBlock ? m_dbImpl->m_byBlockLinetypeId : m_dbImpl->m_byLayerLinetypeId;
    // In the third and fourth case this is the record that the first and second case had created,
    // since the loop goes on with the same table.
    const OdDbObjectId held = field;
    field = OdDbObjectId();
    cache = OdDbObjectId();
    if (c.inTheList) {
      m_table->OdDbSymbolTable::addRecord(OdDbLinetypeTableRecordPtr::cast(held.fetchObject(OdDb::kForWrite)).get());
      ASSERT_TRUE(impl->findId(held));
    }

    RecordingAudit check(false);
    m_table->auditObject(&check);
    EXPECT_EQ(check.foundErrorTotal(), 1);
    EXPECT_EQ(check.fixedErrorTotal(), 0);
    // The text is the same with and without fixing, so "Created" or "Removed" alone does not show
    // that anything was done; fixedErrorTotal does.
    EXPECT_EQ(check.reports, std::vector<std::string>{c.report});
    EXPECT_TRUE(field.isNull()) << "only told";

    RecordingAudit fix(true);
    m_table->auditObject(&fix);
    EXPECT_EQ(fix.foundErrorTotal(), 1);
    EXPECT_EQ(fix.fixedErrorTotal(), 1);
    EXPECT_EQ(fix.reports, std::vector<std::string>{c.report});
    ASSERT_FALSE(field.isNull());
    EXPECT_EQ(cache, field);
    EXPECT_EQ(narrow(symbolRecordNameOfId(field)), c.name);
    if (c.inTheList) {
      EXPECT_EQ(field, held);
      EXPECT_FALSE(impl->findId(held));
    } else {
      // The earlier record is still in the database but in neither the field nor the list, so the
      // audit cannot find it and makes a new one.
      EXPECT_NE(field, held);
    }
    RecordingAudit again(false);
    m_table->auditObject(&again);
    EXPECT_EQ(again.foundErrorTotal(), 0) << (again.reports.empty() ? "" : again.reports.front());
  }
}

TEST_F(LinetypeTest, TableDxfWritesTheFixedRecordsFirstExceptForR12) {
  struct Case {
    OdDb::DwgVersion version;
    std::vector<std::string> names;
  };
  // The items keep the order of adding: "Dashed" before "Continuous".
  const Case cases[] = {{OdDb::kDwgVersionCurrent, {"ByBlock", "ByLayer", "Dashed", "Continuous"}},
                        {OdDb::kDwgVersionR12, {"Dashed", "Continuous"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // A table of its own for each file: objects are written once per file and only when closed.
    OdDbLinetypeTablePtr table = OdDbLinetypeTable::newInstance();
    m_db->addObjectToDatabase(table, m_db->ownId());
    std::vector<OdDbLinetypeTableRecordPtr> records;
    // The fixed names are mixed in between the others, so their place at the front of the file
    // cannot come from the order of adding.
    for (const char* name : {"Dashed", "ByLayer", "Continuous", "ByBlock"}) {
      OdDbLinetypeTableRecordPtr record = OdDbLinetypeTableRecord::newInstance();
      record->setRecordName(OdString(name));
      table->addRecord(record);
      record->closeAfterUse();
      records.push_back(record);
    }
    table->closeAfterUse();
    OdDbObjectPtr opened = table->ownId().fetchObject(OdDb::kForRead);
    ASSERT_FALSE(opened.isNull());
    OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, c.version);
    filer->setDatabase(m_db);
    OdDbLinetypeTable::tryCast(opened)->writeDxf(filer);
    std::vector<std::string> names;
    bool inRecord = false;
    for (const OdDbFilerLog::Entry& entry : filer->log().entries()) {
      // Names are collected only after a group 0 with the text "LTYPE". Without this the table's
      // own name, also in group 2 of its header, would be taken for a record.
      if (entry.groupCode == 0) inRecord = narrow(entry.text) == "LTYPE";
      if (inRecord && entry.groupCode == 2) names.push_back(narrow(entry.text));
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(narrow(filer->log().entries().back().text), "ENDTAB");
  }
}

TEST_F(LinetypeTest, XrefBlockPassesToTheDependentShapeFilesOfItsDashes) {
  // A resident shape file that came with an external reference but lost its block.
  OdDbTextStyleTableRecordPtr shapes = OdDbTextStyleTableRecord::newInstance();
  // This property is what separates the two styles; both are marked as dependent and neither has a
  // block.
  shapes->setIsShapeFile(true);
  const OdDbObjectId shapesId = m_db->addObjectToDatabase(shapes, m_db->ownId());
  OdDbTextStyleTableRecordImpl* shapesImpl = OdDbTextStyleTableRecordImpl::getImpl(shapes);
  shapesImpl->setFlagBit(OdDbSymbolTableRecordImpl::kDependent, true);
  // An ordinary style in the same state is left alone.
  OdDbTextStyleTableRecordPtr plain = OdDbTextStyleTableRecord::newInstance();
  const OdDbObjectId plainId = m_db->addObjectToDatabase(plain, m_db->ownId());
  OdDbTextStyleTableRecordImpl::getImpl(plain)->setFlagBit(OdDbSymbolTableRecordImpl::kDependent, true);

  OdDbLinetypeTableRecordPtr record = add("XREF|DASHED");
  record->setNumDashes(2);
  // One dash points to the shape file and one to the ordinary style, so a single call has to tell
  // them apart.
  record->setShapeStyleAt(0, shapesId);
  record->setShapeStyleAt(1, plainId);
  OdDbLinetypeTableRecordImpl* impl = OdDbLinetypeTableRecordImpl::getImpl(record);
  const OdDbObjectId xrefBlock = m_table->ownId();  // any live id stands in for the block
  // The linetype gets its block id first, since this is the id to be handed on.
  impl->setXrefBlockIdRaw(xrefBlock);
  impl->resolveXrefBlockFromName(nullptr);
  EXPECT_EQ(shapesImpl->xrefBlockId(), xrefBlock);
  // Receiving the block must not clear the mark that the style came with a reference.
  EXPECT_TRUE(shapesImpl->flagBit(OdDbSymbolTableRecordImpl::kDependent));
  EXPECT_TRUE(OdDbTextStyleTableRecordImpl::getImpl(plain)->xrefBlockId().isNull());
}

// In model space with MSLTSCALE on, a record divides the traits' linetype scale by the ratio of
// the current annotation scale (1:4 makes the dashes four times as long); with either off the
// scale stays.
class LinetypeAnnotationScaleTest : public NewDatabaseFixture {};

TEST_F(LinetypeAnnotationScaleTest, LinetypeScaleFollowsTheCurrentAnnotationScale) {
  OdDbLinetypeTablePtr table = OdDbLinetypeTablePtr::cast(m_db->idOfLinetypeTable().fetchObject(OdDb::kForWrite));
  OdDbLinetypeTableRecordPtr record = OdDbLinetypeTableRecord::newInstance();
  record->setRecordName(OdString(OD_T("DASHED")));
  record->setNumDashes(2);
  record->setDashLengthAt(0, 0.5);
  record->setDashLengthAt(1, -0.25);
  table->addRecord(record);
  // With 1:4 the ratio is 0.25, so 2.0 / 0.25 gives 8.0. The next two cases switch off one
  // condition each and stay at 2.0, and 1:1 divides by 1.
  const struct {
    int tilemode, msltscale;
    double drawingUnits;
    double expected;
  } cases[] = {{1, 1, 4.0, 8.0}, {0, 1, 4.0, 2.0}, {1, 0, 4.0, 2.0}, {1, 1, 1.0, 2.0}};
  for (const auto& c : cases) {
    // Packs the case into one number for the failure message: 114 means TILEMODE 1, MSLTSCALE 1
    // and 4 drawing units.
    SCOPED_TRACE(c.tilemode * 100 + c.msltscale * 10 + static_cast<int>(c.drawingUnits));
    m_db->setTILEMODE(c.tilemode);
    m_db->setMSLTSCALE(c.msltscale);
    m_db->setCANNOSCALE(OdRxObjectPtr(
        dbtest::addListedScale(m_db.get(), OdString(c.drawingUnits == 1.0 ? OD_T("1:1") : OD_T("1:4")), c.drawingUnits)
            .get()));
    OdSmartPtr<LinetypeTraitsLog> traits = OdRxObjectImpl<LinetypeTraitsLog>::createObject();
    // Starting from 2.0 and not 1.0 shows that the present scale is adjusted; a scale that was
    // simply replaced would give 4.0 in the first case.
    traits->linetypeScale = 2.0;
    EXPECT_EQ(record->setDrawTraitsImpl(traits), 0u);
    EXPECT_DOUBLE_EQ(traits->linetypeScale, c.expected);
  }
}

// A linetype the root objects' audit finds missing is counted and reported for the table; when
// fixing it is made with its name and description.
TEST_F(LinetypeTest, AMissingLinetypeIsReportedAndRecreatedWhenFixing) {
  const struct {
    const char* what;
    bool audited;
    bool fix;
    int found;
    int fixed;
    bool made;
  } cases[] = {{"audited and fixed", true, true, 1, 1, true},
               {"audited only", true, false, 1, 0, false},
               {"fixed without audit information", false, true, 0, 0, true}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new name, GONE1 to GONE3, so a linetype made in one case cannot be found in
    // the next.
    const OdString name(OdString(OD_T("GONE")) + OdString(std::to_string(++n).c_str()));
    RecordingAudit audit(c.fix);
    // The fix argument decides on its own whether the record is made: in the third case there is
    // no audit object, and the linetype is still created.
    const OdDbObjectId made = recreateMissingLinetype(c.audited ? &audit : nullptr, m_db->appServices(), c.fix,
                                                      m_table.get(), name, OdString(OD_T("Solid line")));
    // In the third case the audit object exists but is not passed on, so its totals stay 0.
    EXPECT_EQ(audit.foundErrorTotal(), c.found);
    EXPECT_EQ(audit.fixedErrorTotal(), c.fixed);
    if (c.audited) {
      ASSERT_EQ(audit.reports.size(), 1u);
      EXPECT_EQ(audit.reports[0], "LineType " + narrow(name) + " missing | Invalid | Created");
    }
    EXPECT_EQ(!made.isNull(), c.made);
    // Holds for both outcomes: a created record is found under its id, and when nothing is made
    // the returned id and the lookup are both null.
    EXPECT_EQ(m_table->lookupId(name), made);
    if (c.made) {
      OdDbLinetypeTableRecordPtr record = OdDbLinetypeTableRecordPtr(made.fetchObjectOrThrow(OdDb::kForRead));
      EXPECT_EQ(narrow(record->description()), "Solid line");
    }
  }
}

}  // namespace database_linetype_test
