// The conversion meter: its phases of shrinking shares of the host meter's ticks, and the
// database's "conversion running" answer while it is started.

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/core/OdDbConversionMeter.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/header/OdDbHeaderSaveConversion.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace database_header_save_conversion_meter_test {

namespace {

class CountingMeter : public OdDbHostAppProgressMeter {
 public:
  int limit = -1;
  int steps = 0;
  int starts = 0;
  int stops = 0;
  OdString text;
  void meterBegin(const OdString& displayString) override {
    ++starts;
    text = displayString;
  }
  void meterEnd() override { ++stops; }
  void meterAdvance() override { ++steps; }
  void meterLimit(int max) override { limit = max; }
};

// Host services that hand out their own meter and note when it comes back.
class MeteredHost : public OdDbHostAppServices {
 public:
  CountingMeter meter;
  int dropped = 0;
  OdDbHostAppProgressMeter* meterObject() override { return &meter; }
  void dropMeterObject(OdDbHostAppProgressMeter* given) override {
    if (given == &meter) ++dropped;
  }
};

}  // namespace

class ConversionMeterTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    m_meter = &m_db->impl()->conversionMeter();
    m_meter->bind(m_db->impl());
  }
  void TearDown() override {
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }
  // Makes the database hold exactly this many object ids.
  void holdIds(OdInt32 count) {
    while (m_db->impl()->handleTree().stubCount() < count) {
      OdDbXrecordPtr xrecord = OdDbXrecord::createObject();
      m_db->addObjectToDatabase(xrecord.get());
    }
    ASSERT_EQ(m_db->impl()->handleTree().stubCount(), count);
  }

  OdDbDatabasePtr m_db;
  OdDbConversionMeter* m_meter = nullptr;
};

TEST_F(ConversionMeterTest, WithoutAHostMeterOnlyTheRunningStateChanges) {
  EXPECT_FALSE(OdDbDatabase::isImplFlagSet(m_db.get()));
  m_meter->meterBegin(OdString(OD_T("ignored")));
  EXPECT_TRUE(OdDbDatabase::isImplFlagSet(m_db.get()));
  EXPECT_EQ(m_meter->hostMeter(), nullptr);
  m_db->impl()->stepConversionMeter();
  m_meter->meterEnd();
  EXPECT_FALSE(OdDbDatabase::isImplFlagSet(m_db.get()));
}

TEST_F(ConversionMeterTest, FirstPhaseSpreadsSixtySixTicksOverTheIds) {
  holdIds(10);
  CountingMeter host;
  m_meter->startWithHostMeter(&host);
  EXPECT_EQ(host.limit, 100);
  EXPECT_EQ(host.starts, 1);
  EXPECT_TRUE(OdDbDatabase::isImplFlagSet(m_db.get()));
  std::vector<int> perStep;
  for (int n = 0; n < 10; ++n) {
    const int before = host.steps;
    m_db->impl()->stepConversionMeter();
    perStep.push_back(host.steps - before);
  }
  EXPECT_EQ(perStep, (std::vector<int>{6, 7, 6, 7, 7, 6, 7, 6, 7, 7}));
  EXPECT_EQ(host.steps, 66);
  // The eleventh step fills the whole next phase (22 ticks, limit one step on) at once.
  m_db->impl()->stepConversionMeter();
  EXPECT_EQ(host.steps, 88);
  // Each later phase gets 0.66 of what is left: 7, 3, 1, then nothing; never all 100.
  for (int n = 0; n < 10; ++n) m_db->impl()->stepConversionMeter();
  EXPECT_EQ(host.steps, 99);
  m_meter->meterLimit(5);  // no effect
  EXPECT_EQ(host.limit, 100);
  m_meter->meterEnd();
  EXPECT_EQ(host.stops, 1);
  EXPECT_EQ(m_meter->hostMeter(), nullptr);
  EXPECT_FALSE(OdDbDatabase::isImplFlagSet(m_db.get()));
}

TEST_F(ConversionMeterTest, DatabaseWithoutIdsBeginsTheNextPhaseAtOnce) {
  ASSERT_EQ(m_db->impl()->handleTree().stubCount(), 0) << "the fixture's database holds no ids";
  CountingMeter host;
  m_meter->startWithHostMeter(&host);
  m_db->impl()->stepConversionMeter();
  EXPECT_EQ(host.steps, 0);
  // The next phase (22 ticks) ends one step later.
  m_db->impl()->stepConversionMeter();
  EXPECT_EQ(host.steps, 22);
  m_meter->meterEnd();
}

TEST_F(ConversionMeterTest, SaveConversionRunsUnderTheHostMeter) {
  m_db->createInitialContents(0);
  OdStaticRxObject<MeteredHost> host;
  m_db->impl()->setHostAppServices(&host);
  prepareDatabaseForSave(m_db.get(), 27, 0);
  EXPECT_EQ(host.meter.starts, 1);
  EXPECT_EQ(host.meter.limit, 100);
  EXPECT_EQ(host.meter.text.compareWith(OD_T("Database conversion : ")), 0);
  EXPECT_EQ(host.meter.stops, 1);
  EXPECT_EQ(host.dropped, 1);
  EXPECT_FALSE(OdDbDatabase::isImplFlagSet(m_db.get()));
  EXPECT_EQ(m_db->currentFileVersion(), 27);
  m_db->impl()->setHostAppServices(nullptr);
}

}  // namespace database_header_save_conversion_meter_test
