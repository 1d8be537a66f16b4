// Loading DWG files of release 12 and older: small built files for the version check, the header
// CRC, the entity list with its jumps and the failures of bad input, and the corpus drawings of
// those releases against their expected summaries.
#include <gtest/gtest.h>

#include <cctype>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/filers/OdDbBagFiler.h"
#include "database/xdata/OdResBuf.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/curves/OdDbLine.h"
#include "fileio/dwg/r12/OdDwgR12FileLoader.h"
#include "fileio/dwg/r12/OdDwgR12Recover.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "text/attributes/OdDbAttribute.h"
#include "tests/fileio/R12FileBuilder.h"
#include "tests/support/AuditFindings.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"
#include "tests/support/TestText.h"
#include "tools/summary/DrawingSummary.h"

namespace fileio_dwg_r12_load_test {

namespace {

using r12test::Builder;
using r12test::Bytes;
using r12test::Record;

class DwgR12LoadTest : public DatabaseModuleFixture {
 protected:
  // The load's error code; 0 when it loads (the database then in db), on the host when given (whose
  // repair report the test reads).
  int load(const std::string& file, OdDbAuditInfo* audit = nullptr, OdDbHostAppServices* host = nullptr) {
    m_bytes = file;
    db = dbtest::newDatabase();
    if (host) OdDbDatabaseHostedState::of(db)->setHostAppServices(host);
    try {
      OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(m_bytes.data(), m_bytes.size());
      db->readDrawingStream(stream.get(), false, audit, OdString());
    } catch (const OdError& error) {
      return error.code();
    }
    return 0;
  }
  // A corpus drawing (into db) and its DXF twin; a fatal failure when either does not load.
  void loadWithTwin(const corpus::Drawing& drawing, OdDbDatabasePtr& twin) {
    int error = 0;
    twin = corpus::loadDrawing(drawing.twin, error);
    ASSERT_EQ(error, 0);
    std::string bytes;
    ASSERT_TRUE(corpus::readBytes(corpus::drawingPath(drawing.file), bytes));
    ASSERT_EQ(load(bytes), 0);
  }
  // The entities of model space, in order.
  std::vector<OdDbEntityPtr> modelEntities() {
    std::vector<OdDbEntityPtr> out;
    OdDbObjectPtr object = db->idOfModelSpace().fetchObject(OdDb::kForRead);
    OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::tryCast(object.get());
    if (block.isNull()) return out;
    for (OdSmartPtr<OdDbObjectIterator> it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
      OdDbObjectPtr entity = it->currentId().fetchObject(OdDb::kForRead);
      out.push_back(OdDbEntityPtr::cast(entity.get()));
    }
    return out;
  }
  std::vector<double> lineStartXs() {
    std::vector<double> xs;
    for (const OdDbEntityPtr& e : modelEntities())
      if (OdDbLine* line = dynamic_cast<OdDbLine*>(e.get())) xs.push_back(line->fetchStartPoint().x);
    return xs;
  }

  OdDbDatabasePtr db;

 private:
  std::string m_bytes;
};

Record line(double x, OdInt16 layer = 0) {
  Record r;
  r.type = 1;
  r.layer = layer;
  r.body = r12test::lineBody(x, 2.0, 3.0, x + 1.0, 5.0, 6.0);
  return r;
}

Bytes bytesOf(const Record& r, bool withCrc = true) { return r12test::recordBytes(r, withCrc); }

TEST_F(DwgR12LoadTest, VersionTextsOlderThanTheFirstReleaseAreRefusedAndOthersAreNotOurs) {
  const struct {
    const char* text;
    int error;
  } cases[] = {
      {"AC2.22", eUnsupportedEarlyDwgFileVersion},
      {"AC2.10", eUnsupportedEarlyDwgFileVersion},
      {"AC1.50", eUnsupportedEarlyDwgFileVersion},
      {"AC1.40", eUnsupportedEarlyDwgFileVersion},
      {"AC1.2", eUnsupportedEarlyDwgFileVersion},
      {"AC1012", eBadDwgFile},
      {"XX1009", eBadDwgFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Builder builder;
    builder.version = std::string(c.text) + std::string(6 - std::strlen(c.text), '\0');
    std::string file = builder.build();
    // The loader itself, as the dispatch hands files to it; the database outlives it.
    OdDbDatabasePtr target = dbtest::newDatabase();
    OdDbFilerControllerPtr loader = newDwgR12Loader();
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(file.data(), file.size());
    loader->attachStream(stream.get());
    int error = 0;
    try {
      loader->attachDatabase(target.get(), nullptr);
    } catch (const OdError& e) {
      error = e.code();
    }
    EXPECT_EQ(error, c.error);
    OdDbDatabaseFiling::of(target)->filerController() = nullptr;
  }
  // Through the dispatch the old ones fail the same way.
  Builder old;
  old.version = "AC2.22";
  EXPECT_EQ(load(old.build()), eUnsupportedEarlyDwgFileVersion);
}

TEST_F(DwgR12LoadTest, LoadsLayersAndLinesWithTheirValues) {
  Builder builder;
  builder.layers = {"0", "WALLS"};
  builder.layerColors = {7, -3};
  builder.entities = {bytesOf(line(1.0)), bytesOf(line(10.0, 1))};
  ASSERT_EQ(load(builder.build()), 0);
  EXPECT_EQ(db->loadedFileVersion(), 16);
  OdDbObjectPtr table = db->idOfLayerTable().fetchObject(OdDb::kForRead);
  OdSmartPtr<OdDbSymbolTable> layers = OdDbSymbolTable::castOrThrow(table.get());
  OdDbObjectPtr wallsObject = layers->lookupId(OdString(OD_T("WALLS"))).fetchObject(OdDb::kForRead);
  OdSmartPtr<OdDbLayerTableRecord> walls = OdDbLayerTableRecord::tryCast(wallsObject.get());
  ASSERT_FALSE(walls.isNull());
  // A negative colour is an off layer.
  EXPECT_TRUE(walls->isOff());
  EXPECT_EQ(walls->color().colorIndexValue(), 3);
  const std::vector<OdDbEntityPtr> entities = modelEntities();
  ASSERT_EQ(entities.size(), 2u);
  OdDbLine* second = dynamic_cast<OdDbLine*>(entities[1].get());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->fetchStartPoint(), OdGePoint3d(10.0, 2.0, 3.0));
  EXPECT_EQ(second->fetchEndPoint(), OdGePoint3d(11.0, 5.0, 6.0));
  EXPECT_EQ(second->fetchLayerId(), walls->ownId());
}

TEST_F(DwgR12LoadTest, HeaderCrcIsCheckedOnlyForTheFullVariableCount) {
  const struct {
    OdUInt16 count;
    bool corrupt;
    int error;
  } cases[] = {{205, false, 0}, {205, true, eCRCDoesNotMatch}, {204, true, 0}, {210, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    Builder builder;
    builder.variableCount = c.count;
    builder.corruptHeaderCrc = c.corrupt;
    EXPECT_EQ(load(builder.build()), c.error);
  }
}

TEST_F(DwgR12LoadTest, EntityListEndsAtItsMarkerAndPassesOverErasedRecords) {
  Builder builder;
  Record erased = line(5.0);
  erased.type = 0x80 | 1;
  // Garbage after the marker is never read.
  builder.entities = {bytesOf(line(1.0)), bytesOf(erased), bytesOf(line(2.0)), Bytes{0xFF}, Bytes(12, 0x07)};
  ASSERT_EQ(load(builder.build()), 0);
  EXPECT_EQ(lineStartXs(), (std::vector<double>{1.0, 2.0}));
}

TEST_F(DwgR12LoadTest, JumpsLeadIntoTheExtraSectionAndBack) {
  // Entity list: line 1, jump to the extras; extras: line 2, jump back to line 3 in the list.
  Builder probe;
  probe.entities = {bytesOf(line(1.0)), r12test::jumpBytes(0x80000000u), bytesOf(line(3.0))};
  probe.extras = {bytesOf(line(2.0)), r12test::jumpBytes(0)};
  probe.build();
  const OdUInt32 backTo = static_cast<OdUInt32>(probe.entitiesAt + bytesOf(line(1.0)).size() + 8);
  Builder builder = probe;
  builder.extras[1] = r12test::jumpBytes(backTo);
  ASSERT_EQ(load(builder.build()), 0);
  EXPECT_EQ(lineStartXs(), (std::vector<double>{1.0, 2.0, 3.0}));
}

TEST_F(DwgR12LoadTest, BadInputFailsTheFileWithoutHanging) {
  struct Case {
    const char* name;
    std::function<void(Builder&)> damage;
    int error;
  };
  const Case cases[] = {
      {"a jump back to a target already followed",
       [](Builder& b) {
         b.entities = {bytesOf(line(1.0)), r12test::jumpBytes(0)};
         b.build();
         b.entities[1] = r12test::jumpBytes(static_cast<OdUInt32>(b.entitiesAt));
       },
       eBadDwgFile},
      {"a layer count of 2^31", [](Builder& b) { b.layerCountOverride = 0x80000000u; }, eUnexpectedEndOfFile},
      {"a table cut short by the end of the file",
       [](Builder& b) {
         b.layers = {"0", "A", "B"};
         b.layerCountOverride = 40;
       },
       eUnexpectedEndOfFile},
      {"an extended-data text longer than its block",
       [](Builder& b) {
         b.appIds = {"ACAD"};
         Record r = line(1.0);
         r.xdata = {1, 0, 0, 0, 200, 'a', 'b'};  // 1001 index 0, then 1000 with 200 bytes of 2
         b.entities = {bytesOf(r)};
       },
       eInvalidIndex},
      {"an entity record with a wrong CRC",
       [](Builder& b) {
         Record r = line(1.0);
         r.corruptCrc = true;
         b.entities = {bytesOf(r)};
       },
       eCRCDoesNotMatch},
      {"a record type without a reader",
       [](Builder& b) {
         Record r = line(1.0);
         r.type = 5;
         b.entities = {bytesOf(r)};
       },
       eIllegalEntityType},
      {"a record shorter than its own prefix",
       [](Builder& b) {
         Record r = line(1.0);
         r.lengthAdjust = -54;  // a stated length of 4
         b.entities = {bytesOf(r)};
       },
       eInvalidInput},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Builder builder;
    c.damage(builder);
    EXPECT_EQ(load(builder.build()), c.error);
  }
  // A file cut inside its header.
  Builder whole;
  EXPECT_EQ(load(whole.build().substr(0, 900)), eUnexpectedEndOfFile);
}

TEST_F(DwgR12LoadTest, ExtendedDataOfARecordReachesItsEntityUnderItsApplication) {
  Builder builder;
  builder.appIds = {"ACAD", "MINE"};
  Record r = line(1.0);
  // 1001 index 1 ("MINE"), 1000 "hi", 1070 7.
  r.xdata = {1, 1, 0, 0, 2, 'h', 'i', 70, 7, 0};
  Record dropped = line(2.0);
  // Data whose first item is not an application is dropped whole.
  dropped.xdata = {0, 2, 'h', 'i'};
  builder.entities = {bytesOf(r), bytesOf(dropped)};
  ASSERT_EQ(load(builder.build()), 0);
  const std::vector<OdDbEntityPtr> entities = modelEntities();
  ASSERT_EQ(entities.size(), 2u);
  OdResBufPtr data = entities[0]->xDataFor(OdString(OD_T("MINE")));
  ASSERT_FALSE(data.isNull());
  EXPECT_EQ(data->stringValue(), OdString(OD_T("MINE")));
  ASSERT_FALSE(data->next().isNull());
  EXPECT_EQ(data->next()->typeCode(), 1000);
  EXPECT_EQ(data->next()->stringValue(), OdString(OD_T("hi")));
  ASSERT_FALSE(data->next()->next().isNull());
  EXPECT_EQ(data->next()->next()->int16Value(), 7);
  EXPECT_TRUE(entities[1]->xDataFor(OdString()).isNull());
}

TEST_F(DwgR12LoadTest, RecoveryReportsAndGoesOn) {
  Builder builder;
  builder.layers = {"0", "A"};
  Record badCrc = line(1.0);
  badCrc.corruptCrc = true;
  // A layer index beyond the two layers of the file.
  Record badLayer = line(2.0, 7);
  Record sameLayer = line(3.0, 7);
  // Two records under one handle.
  auto withHandle = [](double x) {
    Record r = line(x);
    r.flags = 0x20;
    r.body.insert(r.body.begin(), {1, 0x33});
    return r;
  };
  builder.entities = {bytesOf(badCrc), bytesOf(badLayer), bytesOf(sameLayer), bytesOf(withHandle(4.0)),
                      bytesOf(withHandle(5.0))};
  AuditFindings findings;
  ASSERT_EQ(load(builder.build(), &findings), 0) << findings.all();
  // The record with the wrong CRC is reported and kept.
  EXPECT_EQ(lineStartXs(), (std::vector<double>{1.0, 2.0, 3.0, 4.0, 5.0}));
  int crcReports = 0, indexReports = 0, handleReports = 0;
  for (const std::string& l : findings.lines) {
    if (l.find("CRC does not match in Object") != std::string::npos) ++crcReports;
    if (l.find("Invalid record index 7") != std::string::npos) ++indexReports;
    if (l.find("Duplicate or invalid handle 33") != std::string::npos) ++handleReports;
  }
  EXPECT_EQ(crcReports, 1) << findings.all();
  EXPECT_EQ(indexReports, 2) << findings.all();
  EXPECT_EQ(handleReports, 1) << findings.all();
  // Both references name one placeholder layer.
  const std::vector<OdDbEntityPtr> entities = modelEntities();
  ASSERT_EQ(entities.size(), 5u);
  EXPECT_NE(entities[3]->ownId(), entities[4]->ownId());
  EXPECT_EQ(entities[1]->fetchLayerId(), entities[2]->fetchLayerId());
  EXPECT_GE(symbolRecordNameOfId(entities[1]->fetchLayerId()).indexOfText(OD_T("_7")), 0);
}

// A layer index past the file's layers costs only the link, without recovery: the entity is kept on
// the record the recovery would make for the index (one per index), and each made record is named.
TEST_F(DwgR12LoadTest, ARecordIndexTheTableLacksIsGivenARecordOfItsOwn) {
  Builder builder;
  builder.layers = {"0", "A"};
  builder.entities = {bytesOf(line(1.0, 7)), bytesOf(line(2.0, 7)), bytesOf(line(3.0, 32767)), bytesOf(line(4.0, 1))};
  OdStaticRxObject<OdDbHostAppServices> host;
  ASSERT_EQ(load(builder.build(), nullptr, &host), 0);
  EXPECT_EQ(lineStartXs(), (std::vector<double>{1.0, 2.0, 3.0, 4.0}));
  std::vector<OdDbEntityPtr> entities = modelEntities();
  ASSERT_EQ(entities.size(), 4u);
  EXPECT_EQ(entities[0]->fetchLayerId(), entities[1]->fetchLayerId());
  EXPECT_GE(symbolRecordNameOfId(entities[0]->fetchLayerId()).indexOfText(OD_T("_7")), 0);
  EXPECT_GE(symbolRecordNameOfId(entities[2]->fetchLayerId()).indexOfText(OD_T("_32767")), 0);
  EXPECT_EQ(symbolRecordNameOfId(entities[3]->fetchLayerId()), OdString(OD_T("A")));
  ASSERT_EQ(host.repairReport().warnings().size(), 1u);
  EXPECT_EQ(host.repairReport().warnings()[0].rfind(
                "2 record indexes the file's tables lack are given records of their own, the first LAYER \"", 0),
            0u)
      << host.repairReport().warnings()[0];
  EXPECT_NE(host.repairReport().warnings()[0].find("_7\" (index 7)"), std::string::npos)
      << host.repairReport().warnings()[0];
  entities.clear();
  db = nullptr;
}

// Two records under one handle: the normal load keeps both, the second with a free handle, and the
// host hears of it, as the DXF reader gives a second record of a handle one of its own.
TEST_F(DwgR12LoadTest, TwoRecordsOfOneHandleAreBothKeptAndNamed) {
  Builder builder;
  auto withHandle = [](double x) {
    Record r = line(x);
    r.flags = 0x20;
    r.body.insert(r.body.begin(), {1, 0x33});
    return r;
  };
  builder.entities = {bytesOf(withHandle(4.0)), bytesOf(withHandle(5.0)), bytesOf(line(6.0))};
  OdStaticRxObject<OdDbHostAppServices> host;
  ASSERT_EQ(load(builder.build(), nullptr, &host), 0);
  EXPECT_EQ(lineStartXs(), (std::vector<double>{4.0, 5.0, 6.0}));
  const std::vector<OdDbEntityPtr> entities = modelEntities();
  ASSERT_EQ(entities.size(), 3u);
  EXPECT_EQ(OdUInt64(entities[0]->ownId().handleValue()), 0x33u);
  EXPECT_NE(OdUInt64(entities[1]->ownId().handleValue()), 0x33u);
  ASSERT_EQ(host.repairReport().warnings().size(), 1u);
  EXPECT_NE(host.repairReport().warnings()[0].find("LINE (handle 33) (with the LINE, given handle"), std::string::npos)
      << host.repairReport().warnings()[0];
  db = nullptr;
}

TEST_F(DwgR12LoadTest, RecoveryOfAFileCutInsideItsHeaderTakesTheSecondHeader) {
  // A file that ends inside its own header, whose pieces lie in header bytes the header reader
  // passes over or reads as plain values: the layer table at 94, and in the unused run from 593 an
  // entity record and the second header. The main header names only the end of the entity list.
  const size_t layerAt = 94, pointAt = 593, fileLength = 760;
  Bytes file(fileLength, 0);
  std::memcpy(file.data(), "AC1009", 6);
  r12test::set16(file, 17, 205);
  Bytes layer;
  r12test::put8(layer, 0);
  r12test::putText(layer, "SECOND", 32);
  for (OdUInt16 word : {0xFFFF, 5, 0x7FFF, 0}) r12test::put16(layer, word);
  std::copy(layer.begin(), layer.end(), file.begin() + layerAt);
  Record point;
  point.type = 2;
  point.body = r12test::lineBody(1.0, 2.0, 3.0, 0, 0, 0);
  point.body.resize(24);
  const Bytes pointBytes = bytesOf(point);
  std::copy(pointBytes.begin(), pointBytes.end(), file.begin() + pointAt);
  const size_t pointEnd = pointAt + pointBytes.size();
  r12test::set32(file, 24, static_cast<OdUInt32>(pointEnd));

  Bytes second(kR12SecondHeaderSentinel, kR12SecondHeaderSentinel + 64);
  r12test::put32(second, 0);
  // Entity list start and end (the end already read is kept), blocks and extras at the end.
  for (OdUInt32 value : {static_cast<OdUInt32>(pointAt), static_cast<OdUInt32>(pointAt),
                         static_cast<OdUInt32>(fileLength), static_cast<OdUInt32>(fileLength)})
    r12test::put32(second, value);
  r12test::put16(second, 0);
  for (int i = 0; i < 8; ++i) r12test::put8(second, 0);
  r12test::put16(second, 2);
  // Table 4 is passed over; table 2 is the layer table.
  for (OdUInt16 word : {4, 1, 1}) r12test::put16(second, word);
  r12test::put32(second, 0);
  for (size_t word : {size_t{2}, layer.size(), size_t{1}}) r12test::put16(second, static_cast<OdUInt16>(word));
  r12test::put32(second, static_cast<OdUInt32>(layerAt));
  ASSERT_LE(pointEnd + second.size(), 758u);  // the header read fails at 758
  std::copy(second.begin(), second.end(), file.begin() + pointEnd);

  const std::string bytes(file.begin(), file.end());
  // Without recovery the cut header fails the file.
  EXPECT_EQ(load(bytes), eUnexpectedEndOfFile);
  AuditFindings findings;
  ASSERT_EQ(load(bytes, &findings), 0) << findings.all();
  bool headerReported = false;
  for (const std::string& l : findings.lines) {
    if (l.find("File header has errors") != std::string::npos) headerReported = true;
    EXPECT_EQ(l.find("Second file header has errors"), std::string::npos) << l;
  }
  EXPECT_TRUE(headerReported) << findings.all();
  const std::vector<OdDbEntityPtr> entities = modelEntities();
  ASSERT_EQ(entities.size(), 1u);
  EXPECT_EQ(symbolRecordNameOfId(entities[0]->fetchLayerId()), OdString(OD_T("SECOND")));
  OdDbObjectPtr layerObject = entities[0]->fetchLayerId().fetchObject(OdDb::kForRead);
  OdSmartPtr<OdDbLayerTableRecord> readLayer = OdDbLayerTableRecord::tryCast(layerObject.get());
  ASSERT_FALSE(readLayer.isNull());
  EXPECT_EQ(readLayer->color().colorIndexValue(), 5);
}

TEST_F(DwgR12LoadTest, RecoveryOfAFileCutBeforeItsEntitiesFails) {
  // Cut inside the header, before the entities it locates and with no second header, nothing of the
  // drawing is left: recovering must fail the file, not give an empty drawing.
  Builder builder;
  builder.layers = {"0"};
  builder.entities = {bytesOf(line(1.0))};
  const std::string whole = builder.build();
  ASSERT_EQ(load(whole), 0);
  for (size_t cut : {size_t{6}, size_t{13}, size_t{40}, size_t{200}}) {
    ASSERT_LT(cut, whole.size());
    AuditFindings findings;
    EXPECT_NE(load(whole.substr(0, cut), &findings), 0) << "cut at " << cut;
  }
}

// --- The corpus drawings of these releases. -------------------------------------------------------

// Where the expected summaries differ from the load for reasons outside the reader: the spaces are
// named as files up to R12 name them, a dimension's block is listed, handles are made for records
// that carry none, an unnamed shape-file style gets a name, and the file names no code page.
bool knownR12Difference(const std::string& line) {
  // The summaries of the R12 DWG files hold only what two readers agree on: the second leaves out
  // the anonymous dimension block "*D2".
  static const char* const kKnown[] = {
      "handseed: expected", "block names differ; got *D *MODEL_SPACE *PAPER_SPACE BLOCK1 BLOCK2 ",
      "textstyles: expected 1 got 2", "codepage: expected  got UNDEFINED", "layer DEFPOINTS: missing",
      // Counted below, a 3DLINE as a line; the second reader of these
      // summaries leaves the dimension's block out.
      "blocks "};
  for (const char* k : kKnown)
    if (line.rfind(k, 0) == 0) return true;
  return false;
}

// The corpus drawings of release 12 and older ("AC1001" to "AC1009").
bool isR12Era(const corpus::Drawing& drawing) {
  return drawing.signature.size() == 6 && drawing.signature.compare(0, 3, "AC1") == 0 &&
         std::isdigit(static_cast<unsigned char>(drawing.signature[3])) && drawing.signature <= "AC1009";
}

// Files older than "AC1001" ("AC1.40", "AC2.10" ...), which the loader does not read.
bool isPreR10(const corpus::Drawing& drawing) {
  return drawing.signature.size() == 6 && drawing.signature.compare(0, 2, "AC") == 0 && drawing.signature[3] == '.';
}

TEST_F(DwgR12LoadTest, CorpusDrawingsMatchTheirSummariesForHeaderTablesAndBuiltKinds) {
  const std::vector<corpus::Drawing>& drawings = corpus::sharedDrawings();
  if (drawings.empty()) GTEST_SKIP() << "no test drawings at " << corpus::root();
  int seen = 0;
  for (const corpus::Drawing& drawing : drawings) {
    if (isPreR10(drawing)) {
      // Refused for what they are, the drawing named.
      std::string bytes;
      ASSERT_TRUE(corpus::readBytes(corpus::drawingPath(drawing.file), bytes));
      EXPECT_EQ(load(bytes), eUnsupportedEarlyDwgFileVersion) << drawing.file;
      continue;
    }
    if (!isR12Era(drawing)) continue;
    SCOPED_TRACE(drawing.file);
    ++seen;
    std::string bytes;
    ASSERT_TRUE(corpus::readBytes(corpus::drawingPath(drawing.file), bytes));
    ASSERT_EQ(load(bytes), 0);
    SummaryJson expected;
    if (!corpus::readExpected(drawing, expected)) continue;
    for (const std::string& difference : corpus::compareWithExpected(db.get(), drawing.signature, expected))
      if (!knownR12Difference(difference)) ADD_FAILURE() << difference;
    // Entity counts of the kinds built here; a 3DLINE is a line.
    const SummaryJson summary = summarizeDrawing(db.get(), drawing.signature);
    const SummaryJson* wantedBlocks = expected.find("blocks");
    const SummaryJson* gotBlocks = summary.find("blocks");
    ASSERT_NE(wantedBlocks, nullptr);
    ASSERT_NE(gotBlocks, nullptr);
    for (const auto& [name, counts] : wantedBlocks->members()) {
      const SummaryJson* got = gotBlocks->find(name);
      ASSERT_NE(got, nullptr) << name;
      for (const char* kind : {"ARC", "CIRCLE", "POINT", "3DFACE", "SOLID", "TRACE", "INSERT", "POLYLINE", "LINE",
                               "TEXT", "ATTDEF", "DIMENSION", "SHAPE"}) {
        const SummaryJson* want = counts.find(kind);
        const SummaryJson* have = got->find(kind);
        double wanted = want ? want->asNumber() : 0;
        if (std::string(kind) == "LINE")
          if (const SummaryJson* lines3d = counts.find("3DLINE")) wanted += lines3d->asNumber();
        EXPECT_EQ(have ? have->asNumber() : 0, wanted) << name << " " << kind;
      }
    }
  }
  EXPECT_GE(seen, 4);
}

// One line per text, attribute definition and attribute of every block, in block order (an
// insert's attributes after it), with the values both file kinds carry.
std::vector<std::string> textLines(OdDbDatabase* db) {
  std::vector<std::string> lines;
  const auto describe = [&](const std::string& block, const OdDbText* text) {
    char values[400];
    const OdGePoint3d base = text->basePoint();
    const OdGePoint3d justify = text->justifyPoint();
    std::snprintf(values, sizeof(values),
                  " base %.6g %.6g %.6g align %.6g %.6g h %.6g rot %.6g w %.6g obl %.6g modes %d %d", base.x, base.y,
                  base.z, justify.x, justify.y, text->charHeight(), text->baselineAngle(), text->charWidthScale(),
                  text->slantAngle(), text->horizontalJustify(), text->verticalJustify());
    std::string line = block + " " + dbtest::narrow(text->classDescriptor()->dxfName()) + " \"" +
                       dbtest::narrow(text->plainString()) + "\"";
    if (const OdDbAttribute* attribute = dynamic_cast<const OdDbAttribute*>(text))
      line += std::string(" tag ") + dbtest::narrow(attribute->tag()) + " flags " +
              std::to_string(attribute->isInvisible() + 2 * attribute->isConstant());
    if (const OdDbAttributeDefinition* definition = dynamic_cast<const OdDbAttributeDefinition*>(text))
      line += std::string(" tag ") + dbtest::narrow(definition->tag()) + " prompt " +
              dbtest::narrow(definition->prompt()) + " flags " +
              std::to_string(definition->isInvisible() + 2 * definition->isConstant());
    lines.push_back(line + values);
  };
  OdDbObjectPtr tableObject = db->idOfBlockTable().fetchObject(OdDb::kForRead);
  OdSmartPtr<OdDbSymbolTable> blocks = OdDbSymbolTable::castOrThrow(tableObject.get());
  for (OdDbSymbolTableIteratorPtr it = blocks->makeIterator(); !it->isDone(); it->advance()) {
    OdDbObjectPtr blockObject = it->currentId().fetchObject(OdDb::kForRead);
    OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::tryCast(blockObject.get());
    if (block.isNull()) continue;
    const std::string name = dbtest::narrow(block->recordName());
    for (OdSmartPtr<OdDbObjectIterator> e = block->makeEntityIterator(); !e->isAtEnd(); e->stepOnce()) {
      OdDbObjectPtr entity = e->currentId().fetchObject(OdDb::kForRead);
      if (const OdDbText* text = dynamic_cast<const OdDbText*>(entity.get())) describe(name, text);
      const OdDbBlockReference* reference = dynamic_cast<const OdDbBlockReference*>(entity.get());
      if (!reference) continue;
      for (OdDbObjectIteratorPtr a = reference->makeAttributeIterator(); !a->isAtEnd(); a->stepOnce()) {
        OdDbObjectPtr attribute = a->currentId().fetchObject(OdDb::kForRead);
        if (const OdDbText* text = dynamic_cast<const OdDbText*>(attribute.get())) describe(name + " insert", text);
      }
    }
  }
  return lines;
}

TEST_F(DwgR12LoadTest, CorpusTextsAndAttributesMatchTheirDxfTwins) {
  const std::vector<corpus::Drawing>& drawings = corpus::sharedDrawings();
  if (drawings.empty()) GTEST_SKIP() << "no test drawings at " << corpus::root();
  int seen = 0;
  for (const corpus::Drawing& drawing : drawings) {
    if (!isR12Era(drawing) || drawing.twin.empty()) continue;
    SCOPED_TRACE(drawing.file);
    ++seen;
    OdDbDatabasePtr twin;
    loadWithTwin(drawing, twin);
    if (HasFatalFailure()) return;
    const std::vector<std::string> got = textLines(db.get());
    const std::vector<std::string> wanted = textLines(twin.get());
    EXPECT_EQ(got, wanted);
    // Each drawing has a text, a definition in model space and one in a block, and an attribute.
    EXPECT_EQ(got.size(), 4u);
  }
  EXPECT_GE(seen, 4);
}

// The "*Active" view of the old drawings, DWG and DXF alike. A file without a viewport table (R9)
// gives only the view's height and centre in its header: the record takes the shape of a new
// drawing's view, not a width of 1.
TEST_F(DwgR12LoadTest, CorpusActiveViewsMatchTheirDxfTwins) {
  const std::vector<corpus::Drawing>& drawings = corpus::sharedDrawings();
  if (drawings.empty()) GTEST_SKIP() << "no test drawings at " << corpus::root();
  auto activeOf = [](OdDbDatabase* database) {
    OdDbViewportTablePtr table =
        OdDbViewportTable::castOrThrow(database->idOfViewportTable().fetchObjectOrThrow(OdDb::kForRead).get());
    return OdDbViewportTableRecord::castOrThrow(table->activeRecordId().fetchObjectOrThrow(OdDb::kForRead).get());
  };
  int seen = 0;
  for (const corpus::Drawing& drawing : drawings) {
    if (!isR12Era(drawing) || drawing.twin.empty()) continue;
    SCOPED_TRACE(drawing.file);
    OdDbDatabasePtr twin;
    loadWithTwin(drawing, twin);
    if (HasFatalFailure()) return;
    const OdDbViewportTableRecordPtr fromDwg = activeOf(db.get());
    const OdDbViewportTableRecordPtr fromDxf = activeOf(twin.get());
    EXPECT_NEAR(fromDwg->fetchHeight(), fromDxf->fetchHeight(), 1e-6 * fromDxf->fetchHeight());
    EXPECT_NEAR(fromDwg->fetchWidth(), fromDxf->fetchWidth(), 1e-6 * fromDxf->fetchWidth());
    EXPECT_NEAR(fromDwg->fetchCenterPoint().x, fromDxf->fetchCenterPoint().x, 1e-6);
    EXPECT_NEAR(fromDwg->fetchCenterPoint().y, fromDxf->fetchCenterPoint().y, 1e-6);
    if (drawing.signature < "AC1006") {
      ++seen;
      EXPECT_DOUBLE_EQ(fromDwg->fetchWidth(), fromDwg->fetchHeight() / 0.5068493151);
    }
  }
  EXPECT_GE(seen, 1) << "a drawing without a viewport table";
}

// The records of one kind in every block, in block order: class and the groups that carry their
// values. Two things of dimensions differ by file kind and are left out: the DXF loader binds a
// dimension's block as its own (flag 32), and the DWG files hold a text of one space where their DXF
// twins hold an empty one.
std::vector<std::string> recordLines(OdDbDatabase* db, const std::string& recordName) {
  std::vector<std::string> lines;
  OdDbObjectPtr tableObject = db->idOfBlockTable().fetchObject(OdDb::kForRead);
  OdSmartPtr<OdDbSymbolTable> blocks = OdDbSymbolTable::castOrThrow(tableObject.get());
  for (OdDbSymbolTableIteratorPtr it = blocks->makeIterator(); !it->isDone(); it->advance()) {
    OdDbObjectPtr blockObject = it->currentId().fetchObject(OdDb::kForRead);
    OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::tryCast(blockObject.get());
    if (block.isNull()) continue;
    for (OdSmartPtr<OdDbObjectIterator> e = block->makeEntityIterator(); !e->isAtEnd(); e->stepOnce()) {
      OdDbObjectPtr entity = e->currentId().fetchObject(OdDb::kForRead);
      if (dbtest::narrow(entity->classDescriptor()->dxfName()) != recordName) continue;
      std::string line =
          dbtest::narrow(block->recordName()) + " " + dbtest::narrow(entity->classDescriptor()->className());
      for (OdResBufPtr item = objectDataAsResBufChain(entity.get(), OdString()); !item.isNull(); item = item->next()) {
        const int code = item->typeCode();
        // A shape is named in a DXF file and numbered in a DWG file: which of the two the other
        // gives needs the shape's font.
        if (recordName == "SHAPE" && (code == 2 || code == 70)) continue;
        char value[160] = "";
        if (code == 1 || code == 7) {
          const std::string text = dbtest::narrow(item->stringValue());
          std::snprintf(value, sizeof(value), "\"%s\"", text == " " ? "" : text.c_str());
        } else if (code == 2 || code == 3) {
          std::snprintf(value, sizeof(value), "\"%s\"", dbtest::narrow(item->stringValue()).c_str());
        } else if ((code >= 10 && code <= 16) || code == 210) {
          const OdGePoint3d p = item->pointValue();
          std::snprintf(value, sizeof(value), "%.6f %.6f %.6f", p.x + 0.0, p.y + 0.0, p.z + 0.0);
        } else if (code == 40 || code == 41 || (code >= 50 && code <= 53)) {
          std::snprintf(value, sizeof(value), "%.6f", item->doubleValue() + 0.0);
        } else if (code == 70) {
          std::snprintf(value, sizeof(value), "%d", int(item->int16Value()) & ~32);
        } else {
          continue;
        }
        line += ' ' + std::to_string(code) + ":" + value;
      }
      lines.push_back(line);
    }
  }
  return lines;
}

TEST_F(DwgR12LoadTest, CorpusDimensionsAndShapesMatchTheirDxfTwins) {
  const std::vector<corpus::Drawing>& drawings = corpus::sharedDrawings();
  if (drawings.empty()) GTEST_SKIP() << "no test drawings at " << corpus::root();
  int seen = 0;
  for (const corpus::Drawing& drawing : drawings) {
    if (!isR12Era(drawing) || drawing.twin.empty()) continue;
    SCOPED_TRACE(drawing.file);
    OdDbDatabasePtr twin;
    loadWithTwin(drawing, twin);
    if (HasFatalFailure()) return;
    for (const char* kind : {"DIMENSION", "SHAPE"}) {
      const std::vector<std::string> got = recordLines(db.get(), kind);
      EXPECT_EQ(got, recordLines(twin.get(), kind));
      seen += int(got.size());
    }
  }
  EXPECT_GE(seen, 8);
}

}  // namespace

}  // namespace fileio_dwg_r12_load_test
