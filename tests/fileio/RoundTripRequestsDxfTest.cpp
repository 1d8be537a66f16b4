// A DXF load gives its after-load step to every object it reads, not only to the entities, as a
// DWG load does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/object/OdDbIdStub.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "tests/support/DrawingCorpus.h"

namespace fileio_round_trip_requests_dxf_test {

namespace {

// Loads shared DXF drawings and looks for the upgraded flag on the id stubs of six symbol tables,
// their records, the named objects dictionary and its direct entries. Drawings that are
// unsuitable, unreadable or fail to load are passed over without being counted, and the test stops
// after three that were checked.
class RoundTripRequestsDxfTest : public DatabaseModuleFixture {};

// Reads the flag from the stub without opening the object; an id with no stub counts as not
// upgraded.
bool upgraded(const OdDbObjectId& id) { return id.stub() && id.stub()->flagSet(OdDbIdStub::kUpgraded); }

TEST_F(RoundTripRequestsDxfTest, TablesRecordsAndObjectsOfADxfFileGetTheAfterLoadStep) {
  const std::vector<corpus::Drawing>& drawings = corpus::sharedDrawings();
  if (drawings.empty()) GTEST_SKIP() << "the shared test drawings are absent";
  int checked = 0;
  corpus::Coverage covered("RoundTripRequestsDxfTest");
  for (const corpus::Drawing& drawing : drawings) {
    const std::string& file = drawing.file;
    if (!drawing.signature.empty() || !drawing.isDxf()) continue;
    std::string bytes;
    if (!corpus::readBytes(corpus::drawingPath(file), bytes)) continue;
    OdDbDatabasePtr db = dbtest::newDatabase();
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
    try {
      db->readDrawingStream(stream.get(), false, nullptr, OdString());
    } catch (const OdError&) {
      continue;  // the corpus tests report drawings that do not load
    }
    // R12 files carry neither object records nor block records.
    if (db->loadedFileVersion() <= 16) continue;
    SCOPED_TRACE(file);
    // Noted only once the drawing has passed every filter, so coverage lists just those whose
    // objects are examined.
    covered.note(drawing);
    OdDbDatabaseCachedIds* impl = OdDbDatabaseCachedIds::of(db);
    // Block records keep the names the file gives: the loader leaves them out.
    const OdDbObjectId tables[] = {impl->layerTableId(),  impl->linetypeTableId(), impl->textStyleTableId(),
                                   impl->regAppTableId(), impl->dimStyleTableId(), impl->viewportTableId()};
    for (const OdDbObjectId& tableId : tables) {
      OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::tryCast(tableId.fetchObject(OdDb::kForRead).get());
      // A table that cannot be opened ends the whole test here, before its iterator is asked for.
      ASSERT_FALSE(table.isNull());
      EXPECT_TRUE(upgraded(tableId));
      for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance())
        EXPECT_TRUE(upgraded(it->currentId()));
    }
    const OdDbObjectId named = db->idOfNamedObjectsDictionary();
    EXPECT_TRUE(upgraded(named));
    OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(named.fetchObject(OdDb::kForRead));
    ASSERT_FALSE(dictionary.isNull());
    // Goes one level deep: entries of nested dictionaries are not visited.
    for (OdDbDictionaryIteratorPtr it = dictionary->makeIterator(); !it->isDone(); it->advance())
      EXPECT_TRUE(upgraded(it->entryObjectId()));
    // Counted at the end of the pass, so a skipped drawing does not use up one of the three.
    if (++checked == 3) break;
  }
  // Without this, a run in which no drawing got as far as the checks would pass having tested
  // nothing.
  if (checked == 0) GTEST_SKIP() << "no DXF drawing after R12 loads";
}

}  // namespace

}  // namespace fileio_round_trip_requests_dxf_test
