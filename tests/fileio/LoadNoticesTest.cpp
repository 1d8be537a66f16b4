// The notices that event reactors hear while a drawing loads: a partial load beginning, a DWG
// file's sections read, and the database loaded; a load that fails sends no loaded notice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/core/OdRxEvent.h"
#include "database/core/OdRxEventReactor.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "entities/curves/OdDbLine.h"
#include "entities/wipeout/OdDbWipeout.h"
#include "database/filers/OdDbDwgVersion.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace fileio_load_notices_test {

namespace {

class LoadRecorder : public OdRxEventReactor {
 public:
  void onPartialOpenStarting(OdDbDatabase* db) override { m_log += note("partial", db); }
  void onFileRead(OdDbDatabase* db, const OdString&) override { m_log += note("read", db); }
  void onDatabaseLoaded(OdDbDatabase* db) override { m_log += note("loaded", db); }
  std::string m_log;
  OdDbDatabase* m_expected = nullptr;

 private:
  std::string note(const char* what, OdDbDatabase* db) const {
    return std::string(what) + (db == m_expected ? " " : "(other database) ");
  }
};

}  // namespace

class LoadNotices : public NewDatabaseFixture {};

TEST_F(LoadNotices, ReactorsHearTheLoadInOrder) {
  OdSmartPtr<OdRxEvent> events = findRxEventObject();
  ASSERT_FALSE(events.isNull());
  OdSmartPtr<LoadRecorder> recorder = OdRxObjectImpl<LoadRecorder>::createObject();
  events->addReactor(recorder.get());
  std::string r2000 = dbtest::writeDrawingBytes(m_db.get(), 0, OdDb::kDwgVersionR2000);
  std::string broken = r2000.substr(0, r2000.size() / 3);
  struct Case {
    const char* what;
    std::string bytes;
    bool partial;
    const char* log;
  } cases[] = {
      {"an R2000 DWG file", r2000, false, "read loaded "},
      {"the same, partially", r2000, true, "partial read loaded "},
      {"an R2004 DWG file", dbtest::writeDrawingBytes(m_db.get(), 0, OdDb::kDwgVersionR2004), false, "read loaded "},
      {"an R2007 DWG file", dbtest::writeDrawingBytes(m_db.get(), 0, OdDb::kDwgVersionR2007), false, "read loaded "},
      {"a DXF file, whose loader pages nothing", dbtest::writeDrawingBytes(m_db.get(), 1, OdDb::kDwgVersionR2000), true,
       "loaded "},
      {"a DWG file cut short", broken, false, ""},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder->m_log.clear();
    OdDbDatabasePtr db = dbtest::newDatabase();
    recorder->m_expected = db.get();
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(c.bytes.data(), c.bytes.size());
    try {
      db->readDrawingStream(stream.get(), c.partial, nullptr, OdString());
    } catch (const OdError&) {
    }
    EXPECT_EQ(recorder->m_log, c.log);
  }
  events->removeReactor(recorder.get());
}

class LoadedDrawingContents : public NewDatabaseFixture {
 protected:
  OdDbDatabasePtr readBack(const std::string& bytes) {
    OdDbDatabasePtr db = dbtest::newDatabase();
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(const_cast<char*>(bytes.data()), bytes.size());
    db->readDrawingStream(stream.get(), false, nullptr, OdString());
    return db;
  }
  // "+" for each name the dictionary holds a live entry of, "-" for each it lacks.
  static std::string entries(const OdDbObjectId& dictionaryId, const char* const* names) {
    OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(dictionaryId.fetchObject());
    if (dictionary.isNull()) return "no dictionary";
    std::string out;
    for (; *names; ++names) {
      const OdDbObjectId id = dictionary->entryId(OdString(*names));
      out += !id.isNull() && !id.isErasedOrMissing() ? "+" : "-";
    }
    return out;
  }
};

// A drawing read from a file that holds no scale list, default materials or standard visual styles
// (an R12 DXF file has no objects, an R14 file none of these) gets them as it is read, and keeps
// them when it is written and read back.
TEST_F(LoadedDrawingContents, EveryReadDrawingHoldsTheScaleListDefaultMaterialsAndVisualStyles) {
  static const char* const kMaterials[] = {"ByLayer", "ByBlock", "Global", nullptr};
  static const char* const kScales[] = {"A0", nullptr};
  static const char* const kStyles[] = {"2dWireframe", "Wireframe", "Hidden", "Realistic", "Conceptual", nullptr};
  const struct {
    const char* what;
    int kind;
    int version;
  } cases[] = {{"an R12 DXF file", 1, OdDb::kDwgVersionR12},
               {"an R14 DWG file", 0, OdDb::kDwgVersionR14},
               {"an R2000 DXF file", 1, OdDb::kDwgVersionR2000},
               {"an R2013 DWG file", 0, OdDb::kDwgVersionR2013}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbDatabasePtr db = readBack(dbtest::writeDrawingBytes(m_db.get(), c.kind, c.version));
    EXPECT_EQ(entries(db->idOfScaleListDictionary(false), kScales), "+");
    EXPECT_EQ(entries(db->idOfMaterialDictionary(false), kMaterials), "+++");
    EXPECT_EQ(entries(db->idOfVisualStyleDictionary(false), kStyles), "+++++");
    OdDbDatabasePtr again = readBack(dbtest::writeDrawingBytes(db.get(), 0, OdDb::kDwgVersionR2013));
    EXPECT_EQ(entries(again->idOfMaterialDictionary(false), kMaterials), "+++");
    EXPECT_EQ(entries(again->idOfVisualStyleDictionary(false), kStyles), "+++++");
  }
}

// Files of R2000 to R2010 keep the wipeout frame switch in the wipeout object: the loaded drawing
// takes it from there. Older files take it from the object too; R2013 files hold it in their
// header.
TEST_F(LoadedDrawingContents, TheWipeoutFrameComesFromTheWipeoutObjectOfFilesBeforeR2013) {
  const struct {
    const char* what;
    int kind;
    int version;
    int objectFrame;  // -1: no object
    OdInt16 header;
    OdInt16 loaded;
  } cases[] = {
      {"R2004 DWG, object without frame", 0, OdDb::kDwgVersionR2004, 0, 1, 0},
      {"R2010 DXF, object without frame", 1, OdDb::kDwgVersionR2010, 0, 1, 0},
      {"R2000 DWG, object with frame", 0, OdDb::kDwgVersionR2000, 1, 1, 1},
      {"R2007 DWG, no object", 0, OdDb::kDwgVersionR2007, -1, 1, 1},
      {"R14 DWG, object without frame", 0, OdDb::kDwgVersionR14, 0, 1, 0},
      {"R14 DWG, no object", 0, OdDb::kDwgVersionR14, -1, 1, 1},
      {"R2013 DWG keeps its header", 0, OdDb::kDwgVersionR2013, 0, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbDatabasePtr source = dbtest::newDatabase();
    source->createInitialContents(0);
    source->setWIPEOUTFRAME(c.header);
    if (c.objectFrame >= 0) {
      OdDbWipeoutVariablesPtr variables = wipeoutVariablesFor(source.get(), OdDb::kForWrite);
      ASSERT_FALSE(variables.isNull());
      variables->assignShowFrame(c.objectFrame == 1);
    }
    OdDbDatabasePtr db = readBack(dbtest::writeDrawingBytes(source.get(), c.kind, c.version));
    EXPECT_EQ(db->getWIPEOUTFRAME(), c.loaded);
  }
}

// The drawing written as DXF with a recompose record in its named objects dictionary, as a writer
// of an older format leaves it: the entry goes into the first dictionary of the objects section and
// the xrecord after it.
std::string withRecomposeRecord(const std::string& dxf) {
  const bool crlf = dxf.find("\r\n") != std::string::npos;
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < dxf.size();) {
    std::size_t end = dxf.find('\n', at);
    if (end == std::string::npos) end = dxf.size();
    std::string line = dxf.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  auto code = [&](std::size_t i) { return std::stoi(lines[i]); };
  std::size_t i = 0;
  while (i + 1 < lines.size() && !(code(i) == 2 && lines[i + 1] == "OBJECTS")) i += 2;
  while (i + 1 < lines.size() && !(code(i) == 0 && lines[i + 1] == "DICTIONARY")) i += 2;
  std::string owner;
  while (i + 1 < lines.size() && !(code(i) == 100 && lines[i + 1] == "AcDbDictionary")) {
    if (code(i) == 5) owner = lines[i + 1];
    i += 2;
  }
  i += 2;
  while (i + 1 < lines.size() && (code(i) == 280 || code(i) == 281)) i += 2;
  const std::vector<std::string> entry = {"3", "ACDB_RECOMPOSE_DATA", "350", "FFF0"};
  lines.insert(lines.begin() + std::ptrdiff_t(i), entry.begin(), entry.end());
  i += entry.size();
  while (i + 1 < lines.size() && code(i) != 0) i += 2;
  const std::vector<std::string> record = {"0", "XRECORD", "5", "FFF0", "330", owner, "100", "AcDbXrecord", "280", "1"};
  lines.insert(lines.begin() + std::ptrdiff_t(i), record.begin(), record.end());
  std::string out;
  for (const std::string& line : lines) out += line + (crlf ? "\r\n" : "\n");
  return out;
}

// The record of what an older save took apart is bookkeeping of that save, which the load
// recomposes: a drawing read holds none.
TEST_F(LoadedDrawingContents, TheRecomposeRecordOfASaveIsGoneOnceTheDrawingIsRead) {
  const OdString name(OD_T("ACDB_RECOMPOSE_DATA"));
  const std::string dxf = withRecomposeRecord(dbtest::writeDrawingBytes(m_db.get(), 1, OdDb::kDwgVersionR2013));
  OdDbDatabasePtr db = readBack(dxf);
  OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(db->idOfNamedObjectsDictionary().fetchObject());
  ASSERT_FALSE(named.isNull());
  EXPECT_TRUE(named->entryId(name).isNull());
  EXPECT_EQ(dbtest::writeDrawingBytes(db.get(), 1, OdDb::kDwgVersionR2013).find("ACDB_RECOMPOSE_DATA"),
            std::string::npos);
}

// The end of a read records the last entity of model space, model space and the next free handle,
// before the read adds the default materials and visual styles a file lacks.
TEST_F(LoadedDrawingContents, TheEndOfTheReadRecordsModelSpacesLastEntityAndTheNextHandle) {
  const struct {
    const char* what;
    int kind;
    int version;
    int lines;
  } cases[] = {{"R2000 DWG", 0, OdDb::kDwgVersionR2000, 2},
               {"R14 DWG", 0, OdDb::kDwgVersionR14, 3},
               {"R12 DXF, empty model space", 1, OdDb::kDwgVersionR12, 0},
               {"R2013 DWG", 0, OdDb::kDwgVersionR2013, 1},
               {"R2000 DXF", 1, OdDb::kDwgVersionR2000, 2},
               {"R2013 DWG, empty model space", 0, OdDb::kDwgVersionR2013, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbDatabasePtr source = dbtest::newDatabase();
    source->createInitialContents(0);
    OdDbBlockTableRecordPtr space =
        OdDbBlockTableRecord::tryCast(source->idOfModelSpace().fetchObject(OdDb::kForWrite).get());
    ASSERT_FALSE(space.isNull());
    OdUInt64 lastHandle = 0;
    for (int i = 0; i < c.lines; ++i) {
      OdDbLinePtr line = OdDbLine::createObject();
      line->assignEndPoint(OdGePoint3d(i + 1.0, 0.0, 0.0));
      lastHandle = OdUInt64(space->addEntity(line.get()).handleValue());
    }
    space = nullptr;
    OdDbDatabasePtr db = readBack(dbtest::writeDrawingBytes(source.get(), c.kind, c.version));
    OdDbDatabaseFiling* filing = OdDbDatabaseFiling::of(db.get());
    const OdDbDatabaseFiling::LoadEnd& end = filing->loadEnd();
    EXPECT_EQ(end.modelSpace, db->idOfModelSpace());
    if (c.lines == 0) {
      EXPECT_TRUE(end.lastModelSpaceEntity.isNull());
    } else {
      ASSERT_FALSE(end.lastModelSpaceEntity.isNull());
      EXPECT_EQ(OdUInt64(end.lastModelSpaceEntity.handleValue()), lastHandle);
    }
    EXPECT_GT(end.nextFreeHandle, lastHandle);
    // An R12 file holds no materials or visual styles: they are made after the record.
    if (c.version == OdDb::kDwgVersionR12) {
      EXPECT_LT(end.nextFreeHandle, filing->nextFreeHandle());
    } else {
      EXPECT_LE(end.nextFreeHandle, filing->nextFreeHandle());
    }
  }
}

}  // namespace fileio_load_notices_test
