// A database as construction leaves it: empty, with the header defaults of its three columns,
// its own stub and its handle tree; objects becoming resident; the threading switch; its end.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbDatabaseReactor.h"
#include "database/object/OdDbIdStub.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/object/OdDbPlaceHolder.h"
#include "database/filers/OdDbUndoFiler.h"
#include "runtime/rx/OdRxDictionary.h"
#include "tests/support/TestText.h"

namespace database_database_test {

namespace {

using dbtest::narrow;

// Six significant digits hide rounding noise and keep the tables short: half of pi reads "1.5708"
// and 1e20 reads "1e+20".
std::string num(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6g", v);
  return buffer;
}

// Every header variable as text, by name.
std::string text(double v) { return num(v); }
// std::to_string promotes the byte to int, so 2 gives "2" and not the character with that code.
std::string text(OdUInt8 v) { return std::to_string(v); }
std::string text(OdInt16 v) { return std::to_string(v); }
std::string text(OdInt32 v) { return std::to_string(v); }
std::string text(OdUInt64 v) { return std::to_string(v); }
std::string text(OdUInt32 v) { return std::to_string(v); }
std::string text(const OdGeFlatPoint& p) { return "(" + num(p.x) + "," + num(p.y) + ")"; }
std::string text(const OdGePoint3d& p) { return "(" + num(p.x) + "," + num(p.y) + "," + num(p.z) + ")"; }
std::string text(const OdGeVector3d& v) { return "(" + num(v.x) + "," + num(v.y) + "," + num(v.z) + ")"; }
// Reduced to whether the id is set, because the text could not name the same object across
// databases.
std::string text(const OdDbObjectId& id) { return id.isNull() ? "null" : "id"; }
// The method code alone, so two colours of one method give the same text whatever their values
// are.
std::string text(const OdCmColor& c) { return "method " + std::to_string(c.methodCode()); }
// The quotes keep an empty string visible in a failure message and apart from the other texts.
std::string text(const OdString& s) { return "\"" + narrow(s) + "\""; }
std::string text(const OdJulianDateTime& d) {
  return std::to_string(d.julianDay()) + "/" + std::to_string(d.milliseconds());
}
std::string text(const OdRxObjectPtr& p) { return p.isNull() ? "none" : "object"; }

// Returns a copy in text form, so a later reset of the header does not alter a map already taken.
std::map<std::string, std::string> headerTexts(const OdDbHeaderVariables& h) {
  std::map<std::string, std::string> out;
// Overload resolution on the field's type picks the text() to use. A C++ identifier cannot begin
// with a digit, so the field _3DDWFPREC carries an underscore that is cut off here to give
// "3DDWFPREC".
#define HV_TEXT(id, kind, c, i, m) out[std::string(#id)[0] == '_' ? std::string(#id).substr(1) : #id] = text(h.id);
  ODDB_HEADER_VARIABLES(HV_TEXT)
#undef HV_TEXT
  return out;
}

// One variable as text in three states: straight after construction, after a reset to imperial and
// after a reset to metric. The texts must match what text() produces, quotes and brackets
// included.
struct HeaderCase {
  const char* name;
  const char* construction;
  const char* imperial;
  const char* metric;
};

// Rows of the defaults table, as a new drawing's header shows them.
const HeaderCase kHeaderCases[] = {
    {"ANGBASE", "0", "0", "0"},
    {"EXTMIN", "(1e+20,1e+20,1e+20)", "(1e+20,1e+20,1e+20)", "(1e+20,1e+20,1e+20)"},
    {"EXTMAX", "(-1e+20,-1e+20,-1e+20)", "(-1e+20,-1e+20,-1e+20)", "(-1e+20,-1e+20,-1e+20)"},
    {"LIMMAX", "(12,9)", "(12,9)", "(420,297)"},
    {"PLIMMAX", "(12,9)", "(12,9)", "(420,297)"},
    {"REGENMODE", "1", "1", "1"},
    {"MIRRTEXT", "1", "1", "1"},
    {"TEXTSIZE", "0.2", "0.2", "2.5"},
    {"TRACEWID", "0.05", "0.05", "1"},
    {"CECOLOR", "method 192", "method 192", "method 192"},
    {"LUNITS", "2", "2", "2"},
    {"LUPREC", "4", "4", "4"},
    {"SKETCHINC", "0.1", "0.1", "1"},
    {"FILLETRAD", "0.5", "0.5", "10"},
    {"MENUNAME", "\".\"", "\".\"", "\".\""},
    {"TDUCREATE", "0/0", "0/0", "0/0"},
    {"SPLINETYPE", "6", "6", "6"},
    {"SURFV", "6", "6", "6"},
    {"SHADEDIF", "70", "70", "70"},
    {"MAXACTVP", "64", "64", "64"},
    {"TREEDEPTH", "3020", "3020", "3020"},
    {"CMLSCALE", "1", "1", "20"},
    {"MEASUREMENT", "0", "0", "1"},
    {"CELWEIGHT", "-1", "-1", "-1"},
    {"INSUNITS", "1", "1", "4"},
    {"TSTACKSIZE", "70", "70", "70"},
    {"VERSIONGUID", "\"{FAEB1C32-E019-11D5-929B-00C0DF256EC4}\"", "\"{FAEB1C32-E019-11D5-929B-00C0DF256EC4}\"",
     "\"{FAEB1C32-E019-11D5-929B-00C0DF256EC4}\""},
    {"UCSXDIR", "(1,0,0)", "(1,0,0)", "(1,0,0)"},
    {"PUCSYDIR", "(0,1,0)", "(0,1,0)", "(0,1,0)"},
    {"DWGCODEPAGE", "0", "30", "30"},
    {"CANNOSCALE", "none", "none", "none"},
    {"LAYERNOTIFY", "15", "15", "15"},
    {"INTERSECTIONCOLOR", "257", "257", "257"},
    {"SORTENTS", "127", "127", "127"},
    {"DRAWORDERCTL", "3", "3", "3"},
    {"PSOLWIDTH", "0.25", "0.25", "5"},
    {"LOFTANG1", "1.5708", "1.5708", "1.5708"},
    {"LATITUDE", "37.795", "37.795", "37.795"},
    {"LONGITUDE", "-122.394", "-122.394", "-122.394"},
    {"TIMEZONE", "-8000", "-8000", "-8000"},
    {"INTERFERECOLOR", "method 192", "method 192", "method 192"},
    {"LENSLENGTH", "50", "50", "50"},
    {"3DDWFPREC", "2", "2", "2"},
    {"PSOLHEIGHT", "4", "4", "80"},
    {"DWFFRAME", "2", "2", "2"},
    {"DXEVAL", "12", "12", "12"},
    {"FRAME", "3", "3", "3"},
    {"XCLIPFRAME", "2", "2", "2"},
    {"CETRANSPARENCY", "0", "0", "0"},
    {"POINTCLOUDCLIPFRAME", "2", "2", "2"},
};

bool looksLikeGuid(const OdString& s) {
  const std::string t = narrow(s);
  // 36 characters and two braces make 38. The length is tested first, so front(), back() and the
  // indexes below stay inside the string.
  if (t.size() != 38 || t.front() != '{' || t.back() != '}') return false;
  for (std::size_t i = 1; i < 37; ++i) {
    // Groups of 8, 4, 4, 4 and 12 digits behind the opening brace put the dashes at 9, 14, 19 and
    // 24. The comparison below fails for a missing dash as well as for one in the wrong place.
    const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    if (dash != (t[i] == '-')) return false;
    // The cast matters because std::isxdigit is undefined for negative values other than EOF,
    // which a plain char can hold.
    if (!dash && !std::isxdigit(static_cast<unsigned char>(t[i]))) return false;
  }
  return true;
}

OdDbObjectPtr newPlaceHolder() { return OdDbObjectPtr(OdDbPlaceHolder::newPairedObject()); }

// A class that the module does not build in.
class ForeignObject : public OdDbObject {
 public:
  ODRX_DECLARE_MEMBERS(ForeignObject);
};

}  // namespace

// The name is also the key that ClassesOutsideTheModuleAreNumberedByTheDrawing looks up in the
// class dictionary, so the two must stay equal.
ODRX_DEFINE_RTTI(ForeignObject, OdDbObject, OD_T("RastovaForeignObject"))

namespace {

class GoingAwayReactor : public OdDbDatabaseReactor {
 public:
  // Counting does nothing, because the reactor lives on a test's stack and must not be deleted
  // through a reference.
  void addReference() override {}
  void releaseReference() override {}
  void onDatabaseGoingAway(const OdDbDatabase* database) override {
    ++calls;
    // Read inside the notice, as the database cannot be asked any more once its last release has
    // finished.
    referencesSeen = database->referenceCount();
  }
  int calls = 0;
  int referencesSeen = 0;
};

}  // namespace

class DatabaseTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    m_db = dbtest::newDatabase();
    // Stops SetUp before the impl is fetched from a null pointer; the test body is then not run.
    ASSERT_FALSE(m_db.isNull());
    m_impl = OdDbDatabaseImpl::getImpl(m_db.heldObject());
  }
  void TearDown() override {
    // The database goes before the base class tears down what it set up. Tests that have already
    // dropped m_db are fine, as assigning null twice does nothing more.
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }

  OdDbDatabasePtr m_db;
  // Belongs to the database in m_db and is valid only as long as that lives; not to be used after
  // a test sets m_db to null.
  OdDbDatabaseImpl* m_impl = nullptr;
};

TEST_F(DatabaseTest, ConstructedDatabaseIsEmpty) {
  OdDbDatabaseImpl* impl = m_impl;
  for (const OdDbObjectId* id :
       {&impl->m_fontTableId, &impl->m_namedObjectsDictionaryId, &impl->m_blockTableId, &impl->m_layerTableId,
        &impl->m_regAppTableId, &impl->m_vxTableId, &impl->m_layerZeroId, &impl->m_globalMaterialId,
        &impl->m_currentSpaceId, &impl->m_anonymousWorkBlockId})
    EXPECT_TRUE(id->isNull());
  EXPECT_TRUE(m_db->idOfBlockTable().isNull());
  EXPECT_TRUE(m_db->idOfNamedObjectsDictionary().isNull());

  // The handle tree is empty; the own stub (handle 0) is not in it.
  EXPECT_EQ(impl->handleTree().stubCount(), 0);
  // The first object added will therefore get handle 1, which AddingObjects checks.
  EXPECT_EQ(OdUInt64(impl->handleTree().nextHandle()), 1u);
  EXPECT_EQ(m_db->handseedRange(), 1u);
  // The database has a stub for itself from the start, with a null handle and a pointer back to
  // the database. Tests use its id as an owner that is known to exist.
  OdDbIdStub* own = m_db->ownId().stub();
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(own->handle().isNull());
  EXPECT_EQ(own->database(), m_db.heldObject());
  EXPECT_TRUE(own->flagSet(0x80000));

  // The creator's reference and the own stub's.
  EXPECT_EQ(m_db->referenceCount(), 2);

  // Undo is suspended until default contents or a load, with only the record bit set.
  EXPECT_EQ(impl->m_undo.bits, 2u);
  EXPECT_EQ(impl->m_undo.suspendCounter, 1);

  EXPECT_FALSE(impl->isBeingLoaded());
  EXPECT_EQ(impl->multiThreadingMode(), 0);
  EXPECT_FALSE(impl->deferredRelease());
  EXPECT_EQ(impl->lockPool(), nullptr);
  EXPECT_TRUE(impl->databaseReactors().empty());
  EXPECT_NE(m_db->contextManagerRef().heldObject(), nullptr);
  EXPECT_EQ(impl->m_unitsFormatter.database(), m_db.heldObject());

  OdInt32 maintenance = 0;
  // The maintenance number comes back through the pointer, the version as the result.
  // VersionAndMarkers calls the same getter without the pointer.
  EXPECT_EQ(m_db->loadedFileVersion(&maintenance), 31);
  EXPECT_EQ(maintenance, 8);
  EXPECT_EQ(m_db->currentFileVersion(&maintenance), 31);
  EXPECT_EQ(maintenance, 8);
  EXPECT_EQ(impl->loadedRecordsMarker(), -1);
  EXPECT_TRUE(m_db->storedNameString().isEmpty());
  EXPECT_EQ(impl->m_roundTrip.value, 412148564080.0);
  EXPECT_EQ(narrow(impl->m_roundTrip.strings[0]), "m");
  EXPECT_EQ(impl->m_headerStrings.third, 26625);
  EXPECT_EQ(impl->m_headerStrings.fourth, 40);
}

TEST_F(DatabaseTest, HeaderDefaultsOfTheThreeColumns) {
  // Has to be taken before the first reset, since the construction column cannot be reached again
  // afterwards on this database.
  const std::map<std::string, std::string> constructed = headerTexts(m_impl->header());
  m_impl->resetForMeasurement(0);
  const std::map<std::string, std::string> imperial = headerTexts(m_impl->header());
  // Runs over a header that holds the imperial values, so a variable that the metric reset left
  // out would show its imperial text.
  m_impl->resetForMeasurement(1);
  const std::map<std::string, std::string> metric = headerTexts(m_impl->header());

  for (const HeaderCase& c : kHeaderCases) {
    SCOPED_TRACE(c.name);
    // Fatal, because at() would throw for a name missing from the map. The other two maps come
    // from the same table and have the same keys, so one check is enough.
    ASSERT_EQ(constructed.count(c.name), 1u);
    EXPECT_EQ(constructed.at(c.name), c.construction);
    EXPECT_EQ(imperial.at(c.name), c.imperial);
    EXPECT_EQ(metric.at(c.name), c.metric);
  }
}

TEST_F(DatabaseTest, EveryResetMakesAFreshFingerprint) {
  // Copied, so the first text is still at hand after the reset has replaced the variable.
  const OdString first = m_impl->header().FINGERPRINTGUID;
  EXPECT_TRUE(looksLikeGuid(first));
  m_impl->resetForMeasurement(0);
  const OdString second = m_impl->header().FINGERPRINTGUID;
  EXPECT_TRUE(looksLikeGuid(second));
  EXPECT_NE(narrow(first), narrow(second));
  // Any non-zero measurement is metric.
  m_impl->resetForMeasurement(-7);
  EXPECT_EQ(m_impl->header().INSUNITS, 4);
}

TEST_F(DatabaseTest, HeaderNamesAreUniqueAndFound) {
  int count = 0;
  const OdDbHeaderVariableInfo* rows = headerVariableInfo(count);
  std::map<std::string, int> seen;
  for (int n = 0; n < count; ++n) {
    // The post-increment yields how often the name was met before: 0 the first time, 1 for a
    // duplicate, which fails.
    EXPECT_EQ(seen[rows[n].name]++, 0) << rows[n].name;
  }
  const OdDbHeaderVariableInfo* row = findHeaderVariable("3DDWFPREC");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->kind, OdDbHeaderKind::kDouble);
  EXPECT_EQ(findHeaderVariable("CECOLOR")->kind, OdDbHeaderKind::kColor);
  // The lookup wants the public name: the identifier with its underscore, a name in lower case and
  // a null pointer all give null.
  EXPECT_EQ(findHeaderVariable("_3DDWFPREC"), nullptr);
  EXPECT_EQ(findHeaderVariable("angbase"), nullptr);
  EXPECT_EQ(findHeaderVariable(nullptr), nullptr);
}

TEST_F(DatabaseTest, HandseedIsTheLargerOfSeedAndTree) {
  ASSERT_FALSE(m_db->addObjectToDatabase(newPlaceHolder()).isNull());  // tree next: 2
  // A seed behind the tree does not lower the result: the tree stands at 2, so 2 wins over 1. With
  // 0x40 the seed is ahead and wins.
  m_impl->setHandleSeed(1);
  EXPECT_EQ(m_db->handseedRange(), 2u);
  m_impl->setHandleSeed(0x40);
  EXPECT_EQ(m_db->handseedRange(), 0x40u);
  // Unsigned comparison: a seed with the top bit set is the larger.
  m_impl->setHandleSeed(0x8000000000000000ull);
  EXPECT_EQ(m_db->handseedRange(), 0x8000000000000000ull);
}

TEST_F(DatabaseTest, AddingObjects) {
  OdDbObjectPtr first = newPlaceHolder();
  const OdDbObjectId owner = m_db->ownId();
  // No handle is passed, so the database picks one. The checks below follow the links both ways:
  // tree to stub, object to id and database, stub to owner and object.
  const OdDbObjectId id = m_db->addObjectToDatabase(first, owner);
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(OdUInt64(id.stub()->handle()), 1u);
  EXPECT_EQ(m_impl->handleTree().find(1), id.stub());
  EXPECT_EQ(first->ownId(), id);
  EXPECT_EQ(first->residentDatabase(), m_db.heldObject());
  EXPECT_EQ(id.stub()->ownerId(), owner);
  EXPECT_EQ(id.stub()->object(), static_cast<OdRxObject*>(first.heldObject()));
  EXPECT_TRUE(id.stub()->flagSet(OdDbIdStub::kUpgraded));

  // Already resident here: refused without change.
  EXPECT_TRUE(m_db->addObjectToDatabase(first).isNull());
  EXPECT_EQ(m_impl->handleTree().stubCount(), 1);
  EXPECT_TRUE(m_db->addObjectToDatabase(nullptr).isNull());

  // A zero handle takes the stored seed when it is ahead of the tree.
  m_impl->setHandleSeed(0x20);
  OdDbObjectPtr second = newPlaceHolder();
  EXPECT_EQ(OdUInt64(m_db->addObjectToDatabase(second).stub()->handle()), 0x20u);

  // A taken handle throws 15 and leaves the object outside the database.
  OdDbObjectPtr third = newPlaceHolder();
  // A try block rather than EXPECT_THROW, so that the error code can be compared too.
  try {
    m_db->addObjectToDatabase(third, OdDbObjectId(), 1);
    FAIL() << "a taken handle was accepted";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eHandleAlreadyExists);
  }
  EXPECT_TRUE(third->ownId().isNull());
  EXPECT_EQ(third->residentDatabase(), nullptr);
  // The failed call left no trace on the object, so the same object can be added again, this time
  // under the free handle 0x99 given by the caller.
  EXPECT_EQ(OdUInt64(m_db->addObjectToDatabase(third, OdDbObjectId(), 0x99).stub()->handle()), 0x99u);
}

TEST_F(DatabaseTest, ObjectOfAnotherDatabaseIsRefused) {
  OdDbDatabasePtr other = dbtest::newDatabase();
  OdDbObjectPtr object = newPlaceHolder();
  ASSERT_FALSE(other->addObjectToDatabase(object).isNull());
  // Refused before anything is touched: the object stays with its first database and no stub is
  // left behind in this one's tree.
  EXPECT_THROW(m_db->addObjectToDatabase(object), OdError);
  EXPECT_EQ(object->residentDatabase(), other.heldObject());
  EXPECT_EQ(m_impl->handleTree().stubCount(), 0);
}

TEST_F(DatabaseTest, ThreadingSwitch) {
  EXPECT_EQ(m_db->integerDatabaseOp(0), 0);
  EXPECT_EQ(m_impl->lockPool(), nullptr);

  // Raised by hand so that the switch to mode 1 can be seen to clear it.
  m_impl->setDeferredRelease(true);
  m_db->integerDatabaseOp(1);
  EXPECT_EQ(m_impl->multiThreadingMode(), 1);
  OdDbStubLockTable* pool = m_impl->lockPool();
  EXPECT_NE(pool, nullptr);
  EXPECT_FALSE(m_impl->deferredRelease());
  // Already in mode 1: nothing is touched.
  EXPECT_EQ(m_db->integerDatabaseOp(1), 0);
  // The same pointer as before, so the second call did not replace the pool.
  EXPECT_EQ(m_impl->lockPool(), pool);

  // Back to 0: the pool goes and pinned objects give back their pin reference.
  OdDbObjectPtr object = newPlaceHolder();
  const OdDbObjectId id = m_db->addObjectToDatabase(object);
  // No real pin is taken here, so the test adds the reference that the switch will release.
  // Without it the release would use up a reference that someone else still counts on.
  object->addReference();  // the reference a pin holds
  id.stub()->setFlags(OdDbIdStub::kPinned | OdDbIdStub::kNoLock);
  // Taken after the pin's reference was added, so giving back exactly that one leaves before - 1.
  const int before = object->referenceCount();
  m_db->integerDatabaseOp(0);
  EXPECT_EQ(m_impl->lockPool(), nullptr);
  EXPECT_EQ(object->referenceCount(), before - 1);
  EXPECT_FALSE(id.stub()->flagSet(OdDbIdStub::kPinned | OdDbIdStub::kNoLock));
}

TEST_F(DatabaseTest, LastReleaseSaysGoodbyeOnce) {
  GoingAwayReactor reactor;
  // The reactor is declared in the test body and the database ends inside it, so the notice finds
  // the reactor alive.
  m_db->appendDatabaseReactor(&reactor);
  // With two pointers to the database, dropping m_db is not the end and no notice may come yet;
  // dropping the second one is.
  OdDbDatabasePtr second = m_db;
  m_db = nullptr;
  EXPECT_EQ(reactor.calls, 0);
  second = nullptr;
  EXPECT_EQ(reactor.calls, 1);
  // The count was raised again while the reactors heard it.
  EXPECT_EQ(reactor.referencesSeen, 2);
}

// The host block of a database read as an external reference is held, with its id; null forgets it.
TEST_F(DatabaseTest, XrefHostBlockIsHeldWithItsId) {
  OdDbObjectPtr block = newPlaceHolder();
  const OdDbObjectId id = m_db->addObjectToDatabase(block);
  // Counted after the block was added, so references held for being resident are already in the
  // number and the difference is the host block's alone.
  const int before = block->referenceCount();
  m_db->setXrefHostBlock(block.get());
  EXPECT_EQ(m_db->hostXrefBlockId(), id);
  EXPECT_EQ(block->referenceCount(), before + 1);
  m_db->setXrefHostBlock(nullptr);
  EXPECT_TRUE(m_db->hostXrefBlockId().isNull());
  EXPECT_EQ(block->referenceCount(), before);
}

TEST_F(DatabaseTest, DatabaseOwnsItsObjectsToTheEnd) {
  // Objects still resident go with the database; the sanitizer reports what would leak or dangle.
  OdDbObjectPtr object = newPlaceHolder();
  m_db->addObjectToDatabase(object);
  // Gives up the test's own reference first, so the object is left to the database when that goes
  // in the next line.
  object = nullptr;
  m_db = nullptr;
  SUCCEED();
}

TEST_F(DatabaseTest, VersionAndMarkers) {
  m_db->setCurrentFileVersion(27, 3);
  OdInt32 maintenance = 0;
  EXPECT_EQ(m_db->currentFileVersion(&maintenance), 27);
  EXPECT_EQ(maintenance, 3);
  // The loaded version is a different value.
  EXPECT_EQ(m_db->loadedFileVersion(), 31);

  // The bits are set by hand so that clearing them shows. Marker A clears 0x20, marker B clears
  // 0x20 and 0x08, and both do so although undo is still suspended on this new database.
  m_impl->setUndoStateBit(0x20, true);
  m_db->recordUndoMarkerA();
  EXPECT_FALSE(m_impl->undoStateBit(0x20));
  m_impl->setUndoStateBit(0x20 | 0x08, true);
  m_db->recordUndoMarkerB(nullptr);
  EXPECT_FALSE(m_impl->undoStateBit(0x20));
  EXPECT_FALSE(m_impl->undoStateBit(0x08));
}

TEST_F(DatabaseTest, BothNamesOfTheDefaultContentsFillTheDatabase) {
  m_db->createDefaultContents(0);
  EXPECT_FALSE(m_db->idOfLayerTable().isNull());
  // A second database, so that the other name also starts from an empty one and its tables cannot
  // be those of the first call.
  OdDbDatabasePtr metric = dbtest::newDatabase();
  metric->fillDefaultContents(1);
  EXPECT_FALSE(metric->idOfBlockTable().isNull());
  EXPECT_FALSE(metric->idOfNamedObjectsDictionary().isNull());
}

namespace {

// A variable's raw getter and setter as plain function pointers. The lambdas in the table capture
// nothing and so convert to them; the auto parameter of a setter is deduced from the pointer type.
struct RawTextCase {
  const char* name;
  OdString (*get)(const OdDbDatabaseImpl&);
  void (*set)(OdDbDatabaseImpl&, const OdString&);
};
const RawTextCase kRawTexts[] = {
    {"DIMAPOST", [](const OdDbDatabaseImpl& i) { return i.rawDIMAPOST(); },
     [](OdDbDatabaseImpl& i, const auto& v) { i.setRawDIMAPOST(v); }},
    {"DIMPOST", [](const OdDbDatabaseImpl& i) { return i.rawDIMPOST(); },
     [](OdDbDatabaseImpl& i, const auto& v) { i.setRawDIMPOST(v); }},
    {"DIMMZS", [](const OdDbDatabaseImpl& i) { return i.rawDIMMZS(); },
     [](OdDbDatabaseImpl& i, const auto& v) { i.setRawDIMMZS(v); }},
    {"DIMALTMZS", [](const OdDbDatabaseImpl& i) { return i.rawDIMALTMZS(); },
     [](OdDbDatabaseImpl& i, const auto& v) { i.setRawDIMALTMZS(v); }},
    {"PROJECTNAME", [](const OdDbDatabaseImpl& i) { return i.rawPROJECTNAME(); },
     [](OdDbDatabaseImpl& i, const auto& v) { i.setRawPROJECTNAME(v); }},
};

struct RawColorCase {
  const char* name;
  OdCmColor (*get)(const OdDbDatabaseImpl&);
  void (*set)(OdDbDatabaseImpl&, const OdCmColor&);
};
const RawColorCase kRawColors[] = {
    {"DIMCLRD", [](const OdDbDatabaseImpl& i) { return i.rawDIMCLRD(); },
     [](OdDbDatabaseImpl& i, const auto& v) { i.setRawDIMCLRD(v); }},
    {"DIMCLRE", [](const OdDbDatabaseImpl& i) { return i.rawDIMCLRE(); },
     [](OdDbDatabaseImpl& i, const auto& v) { i.setRawDIMCLRE(v); }},
    {"DIMCLRT", [](const OdDbDatabaseImpl& i) { return i.rawDIMCLRT(); },
     [](OdDbDatabaseImpl& i, const auto& v) { i.setRawDIMCLRT(v); }},
    {"DIMTFILLCLR", [](const OdDbDatabaseImpl& i) { return i.rawDIMTFILLCLR(); },
     [](OdDbDatabaseImpl& i, const auto& v) { i.setRawDIMTFILLCLR(v); }},
};

// Counts the general notices before and after a change, for a test that expects none.
class HeaderNoticeCounter : public OdDbDatabaseReactor {
 public:
  void addReference() override {}
  void releaseReference() override {}
  void onHeaderVariableWillChange(const OdDbDatabase*, const OdString&) override { ++notices; }
  void onHeaderVariableChanged(const OdDbDatabase*, const OdString&) override { ++notices; }
  int notices = 0;
};

}  // namespace

TEST_F(DatabaseTest, RawValuesGoInAndOutUntouched) {
  HeaderNoticeCounter counter;
  m_db->appendDatabaseReactor(&counter);
  // Kept for the comparison at the end: raw setters must leave the undo state as it is.
  const unsigned undoBits = m_impl->m_undo.bits;

  // Each setter reaches its own variable only.
  for (const RawTextCase& c : kRawTexts) c.set(*m_impl, OdString(OD_T("x")));
  for (const RawTextCase& c : kRawTexts) {
    SCOPED_TRACE(c.name);
    c.set(*m_impl, OdString(OD_T("<>mm")));
    EXPECT_EQ(narrow(c.get(*m_impl)), "<>mm");
    c.set(*m_impl, OdString(OD_T("x")));
    for (const RawTextCase& other : kRawTexts) {
      EXPECT_EQ(narrow(other.get(*m_impl)), "x");
    }
  }

  // Colours keep their names.
  OdCmColor named;
  // The raw value and both names are set, and all three have to come back, so a setter that stored
  // the value alone would fail here.
  named.setRawValue(0xC2112233u);
  named.setNames(OdString(OD_T("Sky")), OdString(OD_T("Book")));
  for (const RawColorCase& c : kRawColors) {
    SCOPED_TRACE(c.name);
    c.set(*m_impl, named);
    const OdCmColor back = c.get(*m_impl);
    EXPECT_EQ(back.rawValue(), named.rawValue());
    EXPECT_EQ(narrow(back.colorName()), "Sky");
    EXPECT_EQ(narrow(back.bookName()), "Book");
  }

  m_impl->setRawLIMMAX(OdGeFlatPoint(5, 6));
  m_impl->setRawPUCSORG(OdGePoint3d(1, 2, 3));
  // Read from the header itself, which shows that the raw setters write straight to the variables
  // there.
  EXPECT_EQ(text(m_impl->header().LIMMAX), "(5,6)");
  EXPECT_EQ(text(m_impl->header().PUCSORG), "(1,2,3)");
  EXPECT_EQ(narrow(m_impl->rawVERSIONGUID()), "{FAEB1C32-E019-11D5-929B-00C0DF256EC4}");
  EXPECT_EQ(m_impl->rawCECOLOR().methodCode(), 192);

  // Covers all raw setters called above. No undo recorder was made for them either.
  EXPECT_EQ(counter.notices, 0);
  EXPECT_EQ(m_impl->m_undo.recorder, nullptr);
  EXPECT_EQ(m_impl->m_undo.bits, undoBits);
  m_db = nullptr;  // the reactor lives on this stack
}

namespace {

// A database whose named objects dictionary exists and is closed.
OdDbObjectId giveNamedObjectsDictionary(OdDbDatabase* db) {
  OdSmartPtr<OdDbDictionary> named = OdDbDictionary::createObject();
  const OdDbObjectId id = db->addObjectToDatabase(named);
  // Entered in the impl directly, so a test gets a named objects dictionary without the rest of
  // the default contents. The local pointer lets go of the dictionary on return.
  OdDbDatabaseImpl::getImpl(db)->m_namedObjectsDictionaryId = id;
  return id;
}

}  // namespace

TEST_F(DatabaseTest, RootDictionariesAreFoundCachedAndMade) {
  ASSERT_NE(OdDbDictionary::desc(), nullptr) << "the database module registers the dictionary class";
  // Without a named objects dictionary only the plot style getter stays quiet.
  EXPECT_TRUE(m_db->idOfPlotStyleNameDictionary().isNull());
  EXPECT_THROW(m_db->idOfLayoutDictionary(), OdError);

  const OdDbObjectId namedId = giveNamedObjectsDictionary(m_db);
  // Making a dictionary must leave the suspension depth as it found it, which is compared after
  // the layout dictionary was made.
  const int suspension = m_impl->m_undo.suspendCounter;

  // Missing and not asked to create: null, nothing made.
  EXPECT_TRUE(m_db->idOfLayoutDictionary(false).isNull());
  EXPECT_TRUE(m_db->idOfGroupDictionary(false).isNull());
  {
    // Opened in a block of its own, so that it is closed again before the next getter has to add
    // an entry. Zero entries show that the two calls with false made nothing.
    OdSmartPtr<OdDbDictionary> named(namedId.fetchObjectOrThrow());
    EXPECT_EQ(named->entryCount(), 0u);
  }

  const OdDbObjectId layouts = m_db->idOfLayoutDictionary(true);
  ASSERT_FALSE(layouts.isNull());
  // Called without an argument, it now returns the dictionary made above, where the same call
  // threw before there was a named objects dictionary.
  EXPECT_EQ(m_db->idOfLayoutDictionary(), layouts);
  EXPECT_EQ(m_impl->m_undo.suspendCounter, suspension);
  const OdDbObjectId groups = m_db->idOfGroupDictionary(true);
  ASSERT_FALSE(groups.isNull());
  EXPECT_NE(groups, layouts);
  {
    OdSmartPtr<OdDbDictionary> named(namedId.fetchObjectOrThrow());
    EXPECT_EQ(named->entryId(OdString(OD_T("ACAD_LAYOUT"))), layouts);
    EXPECT_EQ(named->entryId(OdString(OD_T("acad_group"))), groups);
  }

  // An entry put in by someone else is found although the cache was null.
  {
    OdSmartPtr<OdDbDictionary> named(namedId.fetchObjectOrThrow(OdDb::kForWrite));
    OdSmartPtr<OdDbDictionary> colors = OdDbDictionary::createObject();
    named->putEntry(OdString(OD_T("ACAD_COLOR")), colors.heldObject());
  }
  // Asked with false, so the call cannot have made the dictionary itself; an id that is not null
  // must be that of the entry put in above.
  EXPECT_FALSE(m_db->idOfColorDictionary(false).isNull());

  // Entries whose contents come with other subsystems are not made here.
  EXPECT_TRUE(m_db->idOfMlineStyleDictionary(true).isNull());
  // The scale list is made with the default scales.
  EXPECT_FALSE(m_db->idOfScaleListDictionary(true).isNull());
  EXPECT_TRUE(m_db->idOfSectionManager().isNull());
}

TEST_F(DatabaseTest, DatabaseRecordsAreWrittenOnlyWhileUndoRecords) {
  // A new database does not record.
  m_db->setCurrentFileVersion(27, 3);
  m_db->setLongTransactionId(m_db->ownId());
  EXPECT_EQ(m_impl->m_undo.recorder, nullptr);
  EXPECT_EQ(m_db->longTransactionId(), m_db->ownId());

  // Lifts the one suspension that a database has from its construction, so that records can be
  // written from here on.
  m_impl->suspendUndo(false);
  OdDbUndoFiler* recorder = OdDbDatabaseImpl::undoRecorder(m_db, true);
  ASSERT_NE(recorder, nullptr);
  m_db->beginTransactionScope();  // records go into the open transaction's step
  struct Writer {
    const char* name;
    void (*write)(OdDbDatabase*);
  };
  // Used twice, with undo recording and with it suspended. The file version and the long
  // transaction id set here are the ones checked after the first loop: 24 and null.
  const Writer writers[] = {
      {"file version", [](OdDbDatabase* db) { db->setCurrentFileVersion(24, 0); }},
      {"long transaction", [](OdDbDatabase* db) { db->setLongTransactionId(OdDbObjectId()); }},
      {"layout switch", [](OdDbDatabase* db) { db->recordLayoutSwitch(db->ownId(), OdDbObjectId()); }},
      {"long transaction end", [](OdDbDatabase* db) { db->recordLongTransactionEnd(); }},
      {"marker A", [](OdDbDatabase* db) { db->recordUndoMarkerA(); }},
      {"marker B", [](OdDbDatabase* db) { db->recordUndoMarkerB(nullptr); }},
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.name);
    // Read again for each writer, so every one of them has to move the position by itself.
    const OdInt32 before = recorder->lastRecordPosition();
    w.write(m_db);
    EXPECT_GT(recorder->lastRecordPosition(), before);
  }
  EXPECT_TRUE(m_db->longTransactionId().isNull());
  EXPECT_EQ(m_db->currentFileVersion(), 24);

  // Suspended again: the values change, the recorder does not.
  m_impl->suspendUndo(true);
  const OdInt32 before = recorder->lastRecordPosition();
  for (const Writer& w : writers) w.write(m_db);
  EXPECT_EQ(recorder->lastRecordPosition(), before);
  // Closes the scope opened before the first loop.
  m_db->commitTransactionScope();
}

TEST_F(DatabaseTest, ClassesOutsideTheModuleAreNumberedByTheDrawing) {
  // The class has to be registered before its objects are made, and it stays so until the last of
  // them is gone.
  ForeignObject::rxInit();
  OdRxDictionary* classes = m_impl->classDictionary();
  ASSERT_NE(classes, nullptr);

  m_db->addObjectToDatabase(newPlaceHolder());
  // Registering ForeignObject did not list it either: an entry appears when an object of such a
  // class is added.
  EXPECT_EQ(classes->entryCount(), 0u);  // built into the module

  OdDbObjectPtr foreign(static_cast<OdDbObject*>(new ForeignObject()), kOdAdopt);
  ASSERT_FALSE(m_db->addObjectToDatabase(foreign).isNull());
  EXPECT_TRUE(classes->hasKey(OdString(OD_T("RastovaForeignObject"))));
  EXPECT_EQ(classes->entryCount(), 1u);

  // A second object of the class keeps the one entry.
  OdDbObjectPtr another(static_cast<OdDbObject*>(new ForeignObject()), kOdAdopt);
  m_db->addObjectToDatabase(another);
  EXPECT_EQ(classes->entryCount(), 1u);

  // Both objects and then the database go before rxUninit, because the database keeps its resident
  // objects alive and they still need their class.
  foreign = nullptr;
  another = nullptr;
  m_db = nullptr;
  ForeignObject::rxUninit();
}

}  // namespace database_database_test
