// Preparing a database for a save to an older format: what the older format has no room for is
// parked in the drawing (the header round-trip dictionary, the variable dictionary), and the
// conversion after loading takes it back; without SAVEROUNDTRIP it is dropped.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/object/OdDbIdStub.h"
#include "database/tables/OdDbLayerTable.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/header/OdDbDictionaryVar.h"
#include "database/header/OdDbHeaderRoundTrip.h"
#include "database/header/OdDbHeaderSaveConversion.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace database_header_save_conversion_test {

namespace {

OdString text(const char* s) { return OdString(s); }

}  // namespace

// Gives each test a new database tied to a host of its own, so that a test can switch the round
// trip with setSaveRoundTrip before it converts. The helpers reach the named objects dictionary
// afresh on each call, so they see what a conversion has just added or removed.
class HeaderSaveConversionTest : public NewDatabaseFixture {
 protected:
  void SetUp() override {
    NewDatabaseFixture::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it is checked here
    // before m_db is used.
    if (HasFatalFailure()) return;
    m_db->impl()->setHostAppServices(&m_host);
  }
  void TearDown() override {
    // The host is detached while m_db is still usable, before the base class takes its turn.
    m_db->impl()->setHostAppServices(nullptr);
    NewDatabaseFixture::TearDown();
  }
  OdDbDictionaryPtr named(OdDb::OpenMode mode = OdDb::kForRead) {
    return OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObjectOrThrow(mode));
  }
  OdDbDictionaryPtr namedEntry(const char* key) {
    return OdDbDictionaryPtr::cast(named()->openEntry(text(key), OdDb::kForRead));
  }
  // The text of a variable of the variable dictionary; "<none>" without an entry.
  std::string variable(const char* name) {
    OdDbDictionaryPtr variables = namedEntry("AcDbVariableDictionary");
    if (variables.isNull()) return "<none>";
    OdDbDictionaryVarPtr entry = OdDbDictionaryVarPtr::cast(variables->openEntry(text(name)));
    if (entry.isNull()) return "<none>";
    std::string out;
    const OdString value = entry->value();
    // Each code unit is cut down to a char, which keeps ASCII text intact; other characters would
    // not compare properly.
    for (int i = 0; i < value.getLength(); ++i) out += static_cast<char>(value.codeUnitAt(i));
    return out;
  }
  // A plain dictionary under the key of the named objects dictionary (made when missing).
  OdDbObjectId ensureNamedDictionary(const char* key) {
    OdDbDictionaryPtr nod = named(OdDb::kForWrite);
    const OdDbObjectId found = nod->entryId(text(key));
    if (!found.isNull()) return found;
    OdDbDictionaryPtr made = OdDbDictionary::createObject();
    // The new dictionary gets its id with the named objects dictionary as owner first, and is
    // entered under its key after that.
    const OdDbObjectId id = m_db->addObjectToDatabase(made.get(), nod->ownId());
    nod->putEntry(text(key), made.get());
    return id;
  }
  void removeNamedEntry(const char* key) {
    OdDbDictionaryPtr nod = named(OdDb::kForWrite);
    // Removing the name only takes the entry out of the dictionary; the object itself is erased in
    // a second step. Without an entry the id is null and nothing happens.
    const OdDbObjectId id = nod->removeName(text(key));
    if (!id.isNull()) id.fetchObjectOrThrow(OdDb::kForWrite)->setErasedState(true);
  }
  // An entry whose object is erased counts as absent, so a conversion may either remove the name
  // or erase the object.
  bool hasNamed(const char* key) {
    const OdDbObjectId id = named()->entryId(text(key));
    return !id.isNull() && !id.isErasedOrMissing();
  }

  // Held as a member because the database is given only its address; it has to outlive the use
  // between SetUp and TearDown.
  OdStaticRxObject<OdDbHostAppServices> m_host;
};

// A save to version code 21 parks the header values; putting the header back to what an old file
// leaves and converting after the load restores them.
TEST_F(HeaderSaveConversionTest, SaveParksWhatTheLoadConversionRestores) {
  // Each value set below differs from the one put in its place after the save. TSTACKALIGN, for
  // example, goes from 2 to 1, and only a working restore brings back the 2.
  m_host.setSaveRoundTrip(true);
  m_db->setTSTACKALIGN(2);
  m_db->setHYPERLINKBASE(text("http://base"));
  m_db->setCELWEIGHT(50);
  m_db->setJOINSTYLE(2);
  m_db->setINSUNITS(4);
  m_db->setPSVPSCALE(2.0);
  m_db->setUCSORGLEFT(OdGePoint3d(1.0, 2.0, 3.0));
  m_db->setDIMASZ(3.0);
  m_db->setDIMDEC(6);
  m_db->setSORTENTS(96);
  m_db->setMSOLESCALE(2.5);
  m_db->setHPORIGIN(OdGeFlatPoint(1.0, 2.0));

  prepareDatabaseForSave(m_db.get(), 21, 0);
  EXPECT_EQ(m_db->currentFileVersion(), 21);
  EXPECT_FALSE(OdDbDatabase::isImplFlagSet(m_db.get()));
  ASSERT_FALSE(namedEntry("ACDBHEADERROUNDTRIPXREC").isNull());
  EXPECT_EQ(variable("SORTENTS"), "96");
  // Reals are parked as text with six decimals, and the two coordinates of a point are joined by a
  // semicolon. The test values survive that exactly, which is why the checks after the load can
  // compare without a tolerance.
  EXPECT_EQ(variable("MSOLESCALE"), "2.500000");
  EXPECT_EQ(variable("HPORIGIN"), "1.000000;2.000000");
  EXPECT_EQ(variable("LAYERNOTIFY"), "<none>");  // at its default
  EXPECT_EQ(variable("DIMASSOC"), "2");  // always there
  EXPECT_EQ(variable("OBSCUREDCOLOR"), "<none>");  // kept under the short name

  // What the header of an old file would hold.
  m_db->setTSTACKALIGN(1);
  m_db->setHYPERLINKBASE(OdString());
  m_db->setCELWEIGHT(-1);
  m_db->setJOINSTYLE(0);
  m_db->setINSUNITS(1);
  m_db->setPSVPSCALE(0.0);
  m_db->setUCSORGLEFT(OdGePoint3d());
  m_db->setDIMASZ(0.18);
  m_db->setDIMDEC(4);
  m_db->setSORTENTS(127);
  m_db->setMSOLESCALE(1.0);
  m_db->setHPORIGIN(OdGeFlatPoint());

  // Version 21 is the one the save above went to, so this conversion looks for what that save
  // parked.
  convertDatabaseAfterLoad(m_db.get(), 0, 21);
  EXPECT_EQ(m_db->getTSTACKALIGN(), 2);
  EXPECT_EQ(m_db->getHYPERLINKBASE().compareWith(OD_T("http://base")), 0);
  EXPECT_EQ(m_db->getCELWEIGHT(), 50);
  EXPECT_EQ(m_db->getJOINSTYLE(), 2);
  EXPECT_EQ(m_db->getINSUNITS(), 4);
  EXPECT_EQ(m_db->getPSVPSCALE(), 2.0);
  EXPECT_TRUE(m_db->getUCSORGLEFT().isEqualTo(OdGePoint3d(1.0, 2.0, 3.0)));
  EXPECT_EQ(m_db->getDIMASZ(), 3.0);
  EXPECT_EQ(m_db->getDIMDEC(), 6);
  EXPECT_EQ(m_db->getSORTENTS(), 96);
  EXPECT_EQ(m_db->getMSOLESCALE(), 2.5);
  EXPECT_TRUE(m_db->getHPORIGIN().isEqualTo(OdGeFlatPoint(1.0, 2.0)));
}

// Shows that the format matters for target 19 alone among these cases: 19 writes the round-trip
// data with format 0 and not with format 1, while 21 writes it with both. Targets 23 and 27 write
// none, although the round trip is switched on.
TEST_F(HeaderSaveConversionTest, RoundTripDictionariesByTargetAndFormat) {
  struct Case {
    OdInt32 target;
    OdInt32 format;
    bool written;
  };
  const Case cases[] = {{21, 0, true}, {21, 1, true}, {19, 0, true}, {19, 1, false}, {23, 0, false}, {27, 0, false}};
  m_host.setSaveRoundTrip(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "target " << c.target << " format " << c.format);
    // Clears what the previous case left. Without this, the case of target 19 with format 1 would
    // still find the dictionary written for format 0.
    removeNamedEntry("ACDBHEADERROUNDTRIPXREC");
    // The format comes before the target here, whereas prepareDatabaseForSave takes the version
    // first.
    convertDatabaseBeforeSave(m_db.get(), c.format, c.target);
    OdDbDictionaryPtr roundTrip = namedEntry("ACDBHEADERROUNDTRIPXREC");
    // The key is checked as well as the dictionary, so a round-trip dictionary without TSTACKALIGN
    // counts as not written.
    EXPECT_EQ(!roundTrip.isNull() && roundTrip->hasName(text("TSTACKALIGN")), c.written);
  }
}

TEST_F(HeaderSaveConversionTest, WithoutRoundTripNewerDataIsDropped) {
  m_host.setSaveRoundTrip(false);
  for (const char* key : {"ACAD_VISUALSTYLE", "ACAD_COLOR", "ACAD_MATERIAL", "ACAD_TABLESTYLE", "ACAD_MLEADERSTYLE"})
    ensureNamedDictionary(key);
  {
    OdDbDictionaryPtr variables = OdDbDictionaryPtr::cast(OdDbDictionary::createObject());
    OdDbDictionaryPtr nod = named(OdDb::kForWrite);
    // The dictionary made above is entered only if the drawing has none yet; an existing one keeps
    // its entries.
    if (nod->entryId(text("AcDbVariableDictionary")).isNull()) {
      m_db->addObjectToDatabase(variables.get(), nod->ownId());
      nod->putEntry(text("AcDbVariableDictionary"), variables.get());
    }
  }
  OdDbDictionaryPtr held;
  for (const char* name : {"SORTENTS", "CETRANSPARENCY", "DIMASSOC"})
    storeDictionaryText(m_db.get(), held, text(name), text("5"), OdString());
  // Lets go of whatever the calls above left in held, so that this test keeps no dictionary open
  // while the conversion changes it.
  held = nullptr;

  convertDatabaseBeforeSave(m_db.get(), 0, 23);
  for (const char* key : {"ACAD_VISUALSTYLE", "ACAD_COLOR", "ACAD_MATERIAL", "ACAD_TABLESTYLE", "ACAD_MLEADERSTYLE"})
    EXPECT_FALSE(hasNamed(key)) << key;
  EXPECT_EQ(variable("CETRANSPARENCY"), "<none>");  // a newer variable
  EXPECT_EQ(variable("SORTENTS"), "5");  // one an old file holds as well
  EXPECT_EQ(variable("DIMASSOC"), "5");
}

TEST_F(HeaderSaveConversionTest, VariableDictionaryWriters) {
  m_host.setSaveRoundTrip(true);
  // A style dictionary that is empty takes its variable along; colours are remembered without
  // materials.
  const OdDbObjectId styles = ensureNamedDictionary("ACAD_TABLESTYLE");
  {
    OdDbDictionaryPtr tableStyles = OdDbDictionaryPtr::cast(styles.fetchObjectOrThrow(OdDb::kForRead));
    // The removal expected below depends on the dictionary being empty, so this is confirmed
    // first.
    ASSERT_EQ(tableStyles->entryCount(), 0u);
  }
  const OdDbObjectId colors = ensureNamedDictionary("ACAD_COLOR");
  // Without this dictionary there is nothing for MATERIALDICT to refer to, and its absence can be
  // checked below.
  removeNamedEntry("ACAD_MATERIAL");
  m_db->setLAYERNOTIFY(15);
  writeVariableDictionaryForOldFile(m_db.get());
  EXPECT_FALSE(hasNamed("ACAD_TABLESTYLE"));
  EXPECT_EQ(variable("CTABLESTYLE"), "<none>");
  EXPECT_EQ(variable("SORTENTS"), "<none>");
  EXPECT_EQ(variable("HIDETEXT"), "1");
  OdDbDictionaryPtr roundTrip = namedEntry("ACDBHEADERROUNDTRIPXREC");
  ASSERT_FALSE(roundTrip.isNull());
  EXPECT_FALSE(roundTrip->hasName(text("MATERIALDICT")));
  OdDbXrecordPtr colorRecord = OdDbXrecordPtr::cast(roundTrip->openEntry(text("COLORDICT")));
  ASSERT_FALSE(colorRecord.isNull());
  OdResBufPtr item;
  colorRecord->itemChain(item);
  ASSERT_FALSE(item.isNull());
  EXPECT_EQ(item->typeCode(), 340);
  // The colour dictionary is remembered by its handle, not by a copy of its contents.
  EXPECT_EQ(item->handleFieldValue(), colors.handleValue());

  // A value equal to what the entry holds is not written again; the entry's text is read as the
  // variable dictionary reads it (a text without digits as 0).
  OdDbDictionaryPtr held;
  // The value comes before the default: 7 differs from 15, so an entry is made.
  storeDictionaryInt(m_db.get(), held, text("LAYERNOTIFY"), 7, 15);
  EXPECT_EQ(variable("LAYERNOTIFY"), "7");
  storeDictionaryText(m_db.get(), held, text("LAYERNOTIFY"), text("x"), OdString());
  // The entry's "x" reads as 0 and equals the new value, so the text stays "x" although 0 is not
  // the default 15. The 16 that follows differs from 0 and replaces it.
  storeDictionaryInt(m_db.get(), held, text("LAYERNOTIFY"), 0, 15);
  EXPECT_EQ(variable("LAYERNOTIFY"), "x");
  storeDictionaryInt(m_db.get(), held, text("LAYERNOTIFY"), 16, 15);
  EXPECT_EQ(variable("LAYERNOTIFY"), "16");
  // No entry exists and the value equals the default, so none is made.
  storeDictionaryReal(m_db.get(), held, text("PSOLWIDTH"), 0.25, 0.25);
  EXPECT_EQ(variable("PSOLWIDTH"), "<none>");
}

TEST_F(HeaderSaveConversionTest, RecomposeRecord) {
  OdDbXrecordPtr listed = OdDbXrecord::createObject();
  // The record needs an id before it can be listed, so it joins the database first.
  const OdDbObjectId listedId = m_db->addObjectToDatabase(listed.get());
  listed = nullptr;
  addToRecomposeSet(m_db.get(), listedId);
  // Listing the same id again must leave the set as it was; the count of 1 and the single 330 item
  // below show it.
  addToRecomposeSet(m_db.get(), listedId);
  writeRecomposeData(m_db.get());
  EXPECT_TRUE(isListedForRecompose(m_db.get(), listedId));
  EXPECT_FALSE(isListedForRecompose(m_db.get(), m_db->idOfLayerTable()));
  OdDbXrecordPtr record = OdDbXrecordPtr::cast(named()->openEntry(text("ACDB_RECOMPOSE_DATA")));
  ASSERT_FALSE(record.isNull());
  OdResBufPtr chain;
  record->itemChain(chain);
  ASSERT_FALSE(chain.isNull());
  // The chain opens with the number of ids under 90, followed by one 330 item for each id.
  EXPECT_EQ(chain->typeCode(), 90);
  EXPECT_EQ(chain->int32Value(), 1);
  ASSERT_FALSE(chain->next().isNull());
  EXPECT_EQ(chain->next()->typeCode(), 330);
  EXPECT_TRUE(chain->next()->next().isNull());  // listed once
  // The record is released before the conversion, which has to erase it.
  record = nullptr;

  // Every save direction starts with an empty set: the record goes.
  convertDatabaseBeforeSave(m_db.get(), 0, 31);
  EXPECT_FALSE(hasNamed("ACDB_RECOMPOSE_DATA"));
  EXPECT_FALSE(isListedForRecompose(m_db.get(), listedId));
}

// Each case names the classes the conversion should add. For 19 and 21 the round trip brings in
// AcDbPlaceHolder and AcDbLayout, which 23 gets even without it; 25 needs none of the five.
TEST_F(HeaderSaveConversionTest, ClassesAnOlderFormatNeedsAreRegisteredByTarget) {
  struct Case {
    OdInt32 target;
    bool roundTrip;
    std::set<std::string> registered;
  } cases[] = {
      {19, false, {"AcDbXrecord"}},
      {19, true, {"AcDbXrecord", "AcDbPolyline", "AcDbHatch", "AcDbPlaceHolder", "AcDbLayout"}},
      {21, false, {"AcDbXrecord", "AcDbPolyline", "AcDbHatch"}},
      {21, true, {"AcDbXrecord", "AcDbPolyline", "AcDbHatch", "AcDbPlaceHolder", "AcDbLayout"}},
      {23, false, {"AcDbPlaceHolder", "AcDbLayout"}},
      {25, true, {}},
  };
  const char* const names[] = {"AcDbXrecord", "AcDbPolyline", "AcDbHatch", "AcDbPlaceHolder", "AcDbLayout"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.target) + (c.roundTrip ? " with round trip" : ""));
    // A new database for each case, since classes registered for one target would otherwise still
    // be there for the next.
    OdDbDatabasePtr db = dbtest::newDatabase();
    db->createInitialContents(0);
    db->impl()->setHostAppServices(&m_host);
    m_host.setSaveRoundTrip(c.roundTrip);
    OdRxDictionary* classes = db->impl()->classDictionary();
    ASSERT_NE(classes, nullptr);
    // Notes the classes present before the conversion, because hasKey alone cannot tell who
    // registered them.
    std::set<std::string> before;
    for (const char* name : names)
      if (classes->hasKey(text(name))) before.insert(name);
    convertDatabaseVersion(db.get(), c.target, 0, false);
    for (const char* name : names) {
      if (before.count(name)) continue;  // a class the drawing already holds stays as it is
      EXPECT_EQ(classes->hasKey(text(name)), c.registered.count(name) == 1) << name;
    }
    db->impl()->setHostAppServices(nullptr);
  }
}

// A save to R14 or older marks the xref blocks whose dependent records carry names too long for
// it, so that those records keep only four characters of the block's name; the marks go after.
TEST_F(HeaderSaveConversionTest, LongDependentNamesShortenTheirXrefPrefixForOldFormats) {
  // The block name has 34 characters and the layer name built from it 40, more than the 31 that
  // R14 allows. Cut to four characters of the prefix, it becomes AVER|WALLS with 10.
  const OdString blockName(OD_T("AVERYLONGXREFERENCEDRAWINGNAME_ONE"));
  OdDbBlockTablePtr blocks = OdDbBlockTablePtr::cast(m_db->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite));
  OdDbBlockTableRecordPtr xref = OdDbBlockTableRecord::newInstance();
  xref->setRecordName(blockName);
  const OdDbObjectId xrefId = blocks->addRecord(xref);
  blocks = nullptr;
  xref = nullptr;
  OdDbLayerTablePtr layers = OdDbLayerTablePtr::cast(m_db->idOfLayerTable().fetchObjectOrThrow(OdDb::kForWrite));
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
  layer->setRecordName(blockName + OdString(OD_T("|WALLS")));
  layers->addRecord(layer);
  OdDbSymbolTableRecordImpl* layerImpl = OdDbSymbolTableRecordImpl::getImpl(layer);
  // No xref is really attached here, so the link to the block and the dependent flag are set
  // directly on the implementation object. Together they make the layer look like a record that
  // came in with that block.
  layerImpl->setXrefBlockIdRaw(xrefId);
  layerImpl->setFlagBit(OdDbSymbolTableRecordImpl::kDependent, true);
  // The layer and its table were open for writing and are released before the conversion renames
  // the record.
  layer = nullptr;
  layers = nullptr;
  convertDatabaseBeforeSave(m_db.get(), 0, 21);
  // Finding the layer under the short name proves the rename, as the table is searched by name.
  layer =
      OdDbLayerTableRecordPtr::cast(OdDbLayerTablePtr::cast(m_db->idOfLayerTable().fetchObjectOrThrow(OdDb::kForRead))
                                        ->lookupId(OdString(OD_T("AVER|WALLS")))
                                        .fetchObject());
  EXPECT_FALSE(layer.isNull());
  // The mark sits on the stub of the block's id, not on the layer, and has to be cleared once the
  // names are done.
  EXPECT_FALSE(xrefId.stub()->flagSet(OdDbSymbolTableRecordImpl::kStubLongDependentNames));
}

}  // namespace database_header_save_conversion_test
