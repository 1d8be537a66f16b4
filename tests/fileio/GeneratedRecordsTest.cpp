// Drawings of many records from the generator: every table keeps the records in file order, finds
// each name in any case, and the named object dictionary keeps its added entries in both orders.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "tools/gen/DrawingGenerator.h"
#include "tests/support/SharedDrawings.h"

namespace fileio_generated_records_test {

namespace {

using dbtest::narrow;

// Swaps the case of ASCII letters and leaves digits and signs alone: "*Model_Space" becomes
// "*mODEL_sPACE". A name with letters so differs from its original, and only a lookup that ignores
// case can find it.
std::string swappedCase(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

// Loads a drawing from bytes in memory. Each call of load() replaces the database of the call
// before, so one test can go through several drawings.
class GeneratedRecordsTest : public DatabaseModuleFixture {
 protected:
  void load(const std::string& bytes) {
    // The bytes are kept in a member because the stream is created over their address. They must
    // be in place before createOver and must not change while the stream is in use.
    m_bytes = bytes;
    m_db = dbtest::newDatabase();
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(m_bytes.data(), m_bytes.size());
    m_db->readDrawingStream(stream.get(), false, nullptr, OdString());
  }
  void TearDown() override {
    // Releases the database while the environment of the base fixture still stands.
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }

  std::string m_bytes;
  OdDbDatabasePtr m_db;
};

// One body serves three kinds of record. It lists the table with an iterator, separates the
// generated names from the drawing's standard ones, and then checks order, lookup and absence.
TEST_F(GeneratedRecordsTest, TablesKeepFileOrderAndFindEveryNameInAnyCase) {
  constexpr std::size_t kCount = 300;
  struct Case {
    drawing_gen::RecordKind kind;
    // A pointer to the database's getter, so the loop can pick the table for each case.
    OdDbObjectId (OdDbDatabase::*table)() const;
    std::vector<std::string> before;  // the records a drawing has ahead of the generated ones
  };
  const Case cases[] = {
      {drawing_gen::RecordKind::kLayers, &OdDbDatabase::idOfLayerTable, {"0"}},
      {drawing_gen::RecordKind::kTextStyles, &OdDbDatabase::idOfTextStyleTable, {"STANDARD"}},
      {drawing_gen::RecordKind::kBlocks, &OdDbDatabase::idOfBlockTable, {"*Model_Space", "*Paper_Space"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    ASSERT_NO_THROW(load(drawing_gen::generateR12Dxf(c.kind, kCount)));
    OdDbSymbolTablePtr table = OdDbSymbolTable::castOrThrow((m_db.get()->*c.table)().fetchObject().get());
    // The two vectors run in parallel: ids[i] belongs to names[i], and the lookups below rely on
    // that.
    std::vector<std::string> names;
    std::vector<OdDbObjectId> ids;
    for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance()) {
      OdDbSymbolTableRecordPtr record = it->openCurrent();
      names.push_back(narrow(record->recordName()));
      ids.push_back(it->currentId());
    }
    // The file writes the generated names from the last number down.
    std::vector<std::string> generated;
    for (const std::string& name : names) {
      // Standard records are recognised whatever their case, since a drawing may spell "STANDARD"
      // differently.
      bool known = false;
      for (const std::string& b : c.before)
        known = known || OdString(b.c_str()).compareIgnoringCase(OdString(name.c_str())) == 0;
      if (!known) generated.push_back(name);
    }
    // Fatal, because the loop below indexes up to kCount. An unexpected extra record also stops
    // the test here.
    ASSERT_EQ(generated.size(), kCount);
    // With 300 records the first one found carries number 299 and the last one number 0. An order
    // sorted by name would not match.
    for (std::size_t i = 0; i < kCount; ++i) EXPECT_EQ(generated[i], drawing_gen::generatedName(kCount - 1 - i));
    for (std::size_t i = 0; i < names.size(); ++i)
      EXPECT_EQ(table->lookupId(OdString(swappedCase(names[i]).c_str())), ids[i]) << names[i];
    for (const std::string& name : generated) EXPECT_TRUE(table->containsName(OdString(name.c_str()))) << name;
    // The numbers run from 0 to 299, so the name for 300 is the first one never written, and its
    // lookup must give a null id.
    EXPECT_TRUE(table->lookupId(OdString(drawing_gen::generatedName(kCount).c_str())).isNull());
  }
}

// The entries are added to a real drawing whose dictionary already has entries of its own, so the
// checks must not assume that the generated ones stand alone.
TEST_F(GeneratedRecordsTest, NamedObjectDictionaryKeepsAddedEntriesInBothOrders) {
  const std::filesystem::path path = std::filesystem::path(corpus::drawingPath("example_2000.dxf"));
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no corpus at " << path;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream base;
  base << in.rdbuf();
  constexpr std::size_t kCount = 300;
  ASSERT_NO_THROW(load(drawing_gen::addDictionaryEntries(base.str(), kCount)));

  OdDbDictionaryPtr nod = OdDbDictionaryPtr(m_db->idOfNamedObjectsDictionary().fetchObject());
  ASSERT_FALSE(nod.isNull());
  std::vector<std::string> byItem;
  for (OdDbDictionaryIteratorPtr it = nod->makeIterator(OdDbDictionary::kByItem); !it->isDone(); it->advance())
    byItem.push_back(narrow(it->entryName()));
  // Guards the unsigned subtraction below, which would wrap if there were fewer than kCount
  // entries. With 310 entries the generated ones start at index 10.
  ASSERT_GE(byItem.size(), kCount);
  // The generated entries follow the drawing's own, in file order.
  for (std::size_t i = 0; i < kCount; ++i)
    EXPECT_EQ(byItem[byItem.size() - kCount + i], drawing_gen::generatedName(kCount - 1 - i));

  std::vector<std::string> byName;
  for (OdDbDictionaryIteratorPtr it = nod->makeIterator(OdDbDictionary::kByName); !it->isDone(); it->advance())
    byName.push_back(narrow(it->entryName()));
  // Both iterators must visit the same number of entries; sorting may neither drop nor repeat one.
  EXPECT_EQ(byName.size(), byItem.size());
  // The comparison ignores case as the lookup does; a plain byte comparison would put all capitals
  // ahead of the small letters.
  EXPECT_TRUE(std::is_sorted(byName.begin(), byName.end(), [](const std::string& a, const std::string& b) {
    return OdString(a.c_str()).compareIgnoringCase(OdString(b.c_str())) < 0;
  }));
  // A step of 37 takes nine names, from 0 to 296, spread over the whole range.
  for (std::size_t i = 0; i < kCount; i += 37) {
    const std::string name = drawing_gen::generatedName(i);
    const OdDbObjectId id = nod->entryId(OdString(swappedCase(name).c_str()));
    ASSERT_FALSE(id.isNull()) << name;
    // The entry is found by the swapped spelling but must give back the name as it was stored.
    EXPECT_EQ(narrow(nod->nameOf(id)), name);
  }
}

}  // namespace

}  // namespace fileio_generated_records_test
