// The notices that event reactors hear while a drawing loads: a partial load beginning, a DWG
// file's sections read, and the database loaded; a load that fails sends no loaded notice.
#include <gtest/gtest.h>

#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdRxEvent.h"
#include "database/core/OdRxEventReactor.h"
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

}  // namespace fileio_load_notices_test
