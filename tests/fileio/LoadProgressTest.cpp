// What the host's progress meter hears while a drawing loads and while it is audited.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/core/OdDbHostAppProgressMeter.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdStubBTree.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/streams/OdMemoryStream.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace fileio_load_progress_test {

namespace {

using dbtest::narrow;

// One meter run: its text, its limit and the steps taken before it ended.
struct MeterRun {
  std::string text;
  int limit = -1;
  int steps = 0;
  bool ended = false;
};

class RecordingMeter : public OdDbHostAppProgressMeter {
 public:
  std::vector<MeterRun> runs;
  int stepsOutside = 0;
  void meterBegin(const OdString& text) override { runs.push_back(MeterRun{narrow(text)}); }
  void meterEnd() override {
    if (!runs.empty()) runs.back().ended = true;
  }
  void meterAdvance() override {
    if (runs.empty() || runs.back().ended)
      ++stepsOutside;
    else
      ++runs.back().steps;
  }
  void meterLimit(int limit) override {
    if (!runs.empty()) runs.back().limit = limit;
  }
  const MeterRun* find(const std::string& text) const {
    for (const MeterRun& run : runs)
      if (run.text == text) return &run;
    return nullptr;
  }
};

class MeteredHost : public OdDbHostAppServices {
 public:
  RecordingMeter meter;
  int given = 0;
  int dropped = 0;
  OdDbHostAppProgressMeter* meterObject() override {
    ++given;
    return &meter;
  }
  void dropMeterObject(OdDbHostAppProgressMeter* meter) override {
    if (meter == &this->meter) ++dropped;
  }
};

class LoadProgressTest : public DatabaseModuleFixture {
 protected:
  void TearDown() override {
    if (!m_db.isNull()) OdDbDatabaseHostedState::of(m_db)->setHostAppServices(nullptr);
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }
  // A new drawing written as the kind and version and read back under the metered host.
  void loadWritten(int kind, int version) {
    OdDbDatabasePtr source = m_host.newDatabase(true, 1);
    m_bytes = dbtest::writeDrawingBytes(source.get(), kind, version);
    source = nullptr;
    m_host.meter.runs.clear();
    m_host.given = m_host.dropped = 0;
    m_db = dbtest::newDatabase();
    OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&m_host);
    m_stream = OdFlatMemStream::createOver(m_bytes.data(), m_bytes.size());
    m_db->readDrawingStream(m_stream.get(), false, nullptr, OdString());
  }
  int idCount() const { return OdDbDatabaseFiling::of(m_db.get())->handleTree().stubCount(); }

  OdStaticRxObject<MeteredHost> m_host;
  OdDbDatabasePtr m_db;
  std::string m_bytes;
  OdFlatMemStreamPtr m_stream;
};

}  // namespace

TEST_F(LoadProgressTest, DwgLoadShowsTheObjectsReadAndTheHeaderRoundTrip) {
  const struct {
    const char* what;
    int version;
  } cases[] = {
      {"R2000", OdDb::kDwgVersionR2000}, {"R2004", OdDb::kDwgVersionR2004}, {"R2013", OdDb::kDwgVersionCurrent}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    loadWritten(0, c.version);
    const MeterRun* loading = m_host.meter.find("Loading .dwg file...");
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->ended);
    EXPECT_GT(loading->steps, 0);
    EXPECT_LE(loading->steps, loading->limit);
    EXPECT_GT(loading->limit, 0);
    const MeterRun* roundTrip = m_host.meter.find("Resolving header round trip...");
    ASSERT_NE(roundTrip, nullptr);
    EXPECT_TRUE(roundTrip->ended);
    EXPECT_EQ(roundTrip->limit, idCount());
    // Every meter taken from the host goes back to it.
    EXPECT_GE(m_host.given, 1);
    EXPECT_EQ(m_host.dropped, m_host.given);
  }
}

// The object map is shown as it is read, a step for each 2032 bytes of its pages; an R14 file shows
// besides the pre-load that finds its arrow blocks.
TEST_F(LoadProgressTest, DwgLoadShowsTheObjectMapAndTheR14PreLoad) {
  const struct {
    const char* what;
    int version;
    bool preLoad;
  } cases[] = {{"R14", OdDb::kDwgVersionR14, true},
               {"R2000", OdDb::kDwgVersionR2000, false},
               {"R2013", OdDb::kDwgVersionCurrent, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    loadWritten(0, c.version);
    const MeterRun* handles = m_host.meter.find("Loading Handles...");
    ASSERT_NE(handles, nullptr);
    EXPECT_TRUE(handles->ended);
    EXPECT_GE(handles->limit, 1);
    EXPECT_LE(handles->steps, handles->limit);
    const MeterRun* preLoad = m_host.meter.find("Pre-Loading R14 .dwg file...");
    EXPECT_EQ(preLoad != nullptr, c.preLoad);
    if (preLoad) {
      EXPECT_TRUE(preLoad->ended);
      EXPECT_GT(preLoad->limit, 0);
    }
    EXPECT_EQ(m_host.dropped, m_host.given);
  }
}

TEST_F(LoadProgressTest, DxfLoadShowsItsProgress) {
  loadWritten(1, OdDb::kDwgVersionCurrent);
  ASSERT_FALSE(m_host.meter.runs.empty());
  for (const MeterRun& run : m_host.meter.runs) EXPECT_TRUE(run.ended) << run.text;
  EXPECT_EQ(m_host.meter.find("Resolving header round trip..."), nullptr);  // DXF keeps none
  EXPECT_EQ(m_host.dropped, m_host.given);
}

TEST_F(LoadProgressTest, AuditStepsOncePerObjectAudited) {
  loadWritten(0, OdDb::kDwgVersionCurrent);
  m_host.meter.runs.clear();
  m_host.given = m_host.dropped = 0;
  OdDbAuditInfo audit;
  m_db->auditObject(&audit);
  const MeterRun* auditing = m_host.meter.find("Auditing...");
  ASSERT_NE(auditing, nullptr);
  EXPECT_TRUE(auditing->ended);
  EXPECT_EQ(auditing->limit, idCount());
  // The database itself is counted as audited without a step of its own.
  EXPECT_EQ(auditing->steps, audit.auditedObjectTotal() - 1);
  EXPECT_GT(auditing->steps, 10);
  EXPECT_EQ(m_host.meter.stepsOutside, 0);
  EXPECT_EQ(m_host.dropped, m_host.given);
}

// A save shows "Saving to" with the name of the stream it writes, over the drawing's object ids,
// and gives the meter back; the written file reads back.
TEST_F(LoadProgressTest, SaveShowsTheStreamItWrites) {
  const struct {
    const char* what;
    int kind;
    int version;
  } cases[] = {{"R2000 DWG", 0, OdDb::kDwgVersionR2000},
               {"R2013 DWG", 0, OdDb::kDwgVersionCurrent},
               {"R2013 DXF", 1, OdDb::kDwgVersionCurrent},
               {"R2007 binary DXF", 2, OdDb::kDwgVersionR2007}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_db = m_host.newDatabase(true, 1);
    OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&m_host);
    m_host.meter.runs.clear();
    m_host.given = m_host.dropped = 0;
    OdMemoryStreamPtr file = OdMemoryStream::createWithPageSize(1 << 16);
    m_db->writeDrawingStream(file.get(), c.kind, c.version, OdString());
    const MeterRun* saving = m_host.meter.find("Saving to " + narrow(file->streamName()) + " ...");
    ASSERT_NE(saving, nullptr);
    EXPECT_TRUE(saving->ended);
    // A save to an older version may write a copy of the drawing: the limit counts its ids.
    EXPECT_GT(saving->limit, 0);
    if (c.version == OdDb::kDwgVersionCurrent) {
      EXPECT_EQ(saving->limit, idCount());
    }
    EXPECT_GE(m_host.given, 1);
    EXPECT_EQ(m_host.dropped, m_host.given);
    file->rewind();
    OdDbDatabasePtr back = dbtest::newDatabase();
    back->readDrawingStream(file.get(), false, nullptr, OdString());
    EXPECT_FALSE(back->idOfModelSpace().isNull());
  }
}

}  // namespace fileio_load_progress_test
