// The render settings objects: new values, their records in order, the strict DXF sequence, the
// comparisons and the named-objects entries.
#include <gtest/gtest.h>

#include "database/nongraphical/OdDbDictionary.h"
#include "render/OdDbRenderSettings.h"
#include "tests/render/RenderObjectTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace render_settings_object_test {

using RenderSettingsObjectTest = NewDatabaseFixture;

TEST_F(RenderSettingsObjectTest, RecordsSurviveDwgAndDxf) {
  OdDbMentalRayRenderSettingsPtr source = rendertest::resident<OdDbMentalRayRenderSettings>(m_db.get());
  OdDbRenderSettingsRecord settings = source->settings();
  settings.name = OdString("Draft");
  settings.shadowsEnabled = false;
  settings.displayIndex = 4;
  source->setSettings(settings);
  OdDbMentalRaySettingsRecord mentalRay = source->mentalRaySettings();
  mentalRay.samplingMax = 2;
  mentalRay.contrastBlue = 0.25f;
  mentalRay.statisticsFileName = OdString("stats.txt");
  mentalRay.memoryLimit = 2048;
  mentalRay.lastReal = 3.5f;
  source->setMentalRaySettings(mentalRay);
  for (bool dxf : {false, true}) {
    SCOPED_TRACE(dxf ? "DXF" : "DWG");
    OdDbMentalRayRenderSettingsPtr target = rendertest::resident<OdDbMentalRayRenderSettings>(m_db.get());
    ASSERT_EQ(dxf ? rendertest::dxfRoundTrip(source.get(), target.get(), OdDb::kDwgVersionR2013)
                  : rendertest::dwgRoundTrip(source.get(), target.get(), OdDb::kDwgVersionR2013),
              eOk);
    EXPECT_TRUE(target->sameMentalRaySettingsAs(source.get()));
    EXPECT_EQ(target->mentalRaySettings().memoryLimit, 2048);
    EXPECT_EQ(target->settings().displayIndex, 4);
  }
  OdDbRenderEnvironmentPtr environment = rendertest::resident<OdDbRenderEnvironment>(m_db.get());
  OdDbRenderEnvironmentPtr environmentBack = rendertest::resident<OdDbRenderEnvironment>(m_db.get());
  ASSERT_EQ(rendertest::dwgRoundTrip(environment.get(), environmentBack.get(), OdDb::kDwgVersionR2007), eOk);
  EXPECT_EQ(environmentBack->fogColorWord(), 0xC2808080u);
  EXPECT_EQ(environmentBack->environment().fogDensityFar, 100.0);
}

TEST_F(RenderSettingsObjectTest, ComparisonsIgnoreTheClassVersion) {
  OdDbMentalRayRenderSettingsPtr a = OdDbMentalRayRenderSettings::newInstance();
  OdDbMentalRayRenderSettingsPtr b = OdDbMentalRayRenderSettings::newInstance();
  OdDbRenderSettingsRecord settings = b->settings();
  settings.classVersion = 7;
  b->setSettings(settings);
  OdDbMentalRaySettingsRecord mentalRay = b->mentalRaySettings();
  mentalRay.classVersion = 9;
  b->setMentalRaySettings(mentalRay);
  EXPECT_TRUE(a->sameMentalRaySettingsAs(b.get()));
  mentalRay.fgMaxRadius = 2.0;
  b->setMentalRaySettings(mentalRay);
  EXPECT_FALSE(a->sameMentalRaySettingsAs(b.get()));
  EXPECT_TRUE(a->sameSettingsAs(b.get()));
  settings.diagnosticBackground = true;
  b->setSettings(settings);
  EXPECT_FALSE(a->sameSettingsAs(b.get()));
}

// The DXF readers want every group in order: the first one out of place stops with error 69 and
// keeps what came before it.
TEST_F(RenderSettingsObjectTest, DxfGroupsOutOfSequence) {
  OdDbRenderGlobalPtr writer = rendertest::resident<OdDbRenderGlobal>(m_db.get());
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2013);
  writer->OdDbObject::writeDxfFields(filer.get());
  filer->writeString(100, OdString("AcDbRenderGlobal"));
  filer->writeInt32(90, 2);
  filer->writeInt32(90, 1);
  filer->writeInt32(90, 0);
  filer->writeBool(290, true);
  filer->writeString(1, OdString("out.png"));
  filer->writeInt32(90, 1024);
  filer->writeInt32(90, 768);
  filer->writeInt16(70, 1);  // a bool belongs here
  filer->writeBool(290, false);
  filer->rewind();
  OdDbRenderGlobalPtr target = rendertest::resident<OdDbRenderGlobal>(m_db.get());
  EXPECT_EQ(target->readDxfFields(filer.get()), eBadDxfSequence);
  EXPECT_EQ(target->global().imageWidth, 1024);
  EXPECT_EQ(target->global().imageHeight, 768);
  EXPECT_TRUE(target->global().presetsFirst);
  EXPECT_TRUE(target->global().highInfoLevel);

  // Without the subclass marker nothing is read and nothing fails.
  auto bare = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2013);
  writer->OdDbObject::writeDxfFields(bare.get());
  bare->writeInt32(90, 5);
  bare->rewind();
  OdDbRenderGlobalPtr untouched = rendertest::resident<OdDbRenderGlobal>(m_db.get());
  EXPECT_EQ(untouched->readDxfFields(bare.get()), eOk);
  EXPECT_EQ(untouched->global().imageWidth, 640);
}

TEST_F(RenderSettingsObjectTest, DatesOfTheRenderEntry) {
  OdDbRenderEntryPtr entry = rendertest::resident<OdDbRenderEntry>(m_db.get());
  OdDbRenderEntryRecord record = entry->entry();
  EXPECT_EQ(record.firstInteger, 700);
  record.startTime.setCalendarDate(3, 14, 2021);
  record.startTime.setTimeOfDay(9, 26, 53, 589);
  entry->setEntry(record);
  OdDbRenderEntryPtr back = rendertest::resident<OdDbRenderEntry>(m_db.get());
  ASSERT_EQ(rendertest::dwgRoundTrip(entry.get(), back.get(), OdDb::kDwgVersionR2013), eOk);
  EXPECT_TRUE(back->entry().startTime.isEqualTo(record.startTime));
  // An empty date stays empty.
  EXPECT_TRUE(back->entry().endTime.isEqualTo(OdJulianDateTime()));

  // A month of 13 is out of range.
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2013);
  entry->OdDbObject::writeDwgFields(filer.get());
  filer->writeInt32(2);
  for (int i = 0; i < 3; ++i) filer->writeString(OdString());
  filer->writeInt32(700);
  filer->writeInt32(400);
  for (OdInt16 part : {2021, 13, 1, 0, 0, 0, 0}) filer->writeInt16(part);
  filer->rewind();
  OdDbRenderEntryPtr bad = rendertest::resident<OdDbRenderEntry>(m_db.get());
  EXPECT_EQ(dbtest::codeOf([&] { bad->readDwgFields(filer.get()); }), eOutOfRange);
}

TEST_F(RenderSettingsObjectTest, NamedObjectsEntries) {
  EXPECT_TRUE(OdDbMentalRayRenderSettings::activeIdForDatabase(nullptr, true).isNull());
  OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObject().get());
  const OdUInt32 before = named->entryCount();
  named = nullptr;
  EXPECT_TRUE(OdDbMentalRayRenderSettings::activeIdForDatabase(m_db.get(), false).isNull());
  const OdDbObjectId made = OdDbMentalRayRenderSettings::activeIdForDatabase(m_db.get(), true);
  ASSERT_FALSE(made.isNull());
  EXPECT_EQ(OdDbMentalRayRenderSettings::activeIdForDatabase(m_db.get(), false), made);
  OdDbMentalRayRenderSettingsPtr active = OdDbMentalRayRenderSettingsPtr::cast(made.fetchObject().get());
  ASSERT_FALSE(active.isNull());
  EXPECT_EQ(active->mentalRaySettings().photonsPerLight, 10000);
  EXPECT_EQ(active->mentalRaySettings().lightLuminanceScale, 1500.0);
  active = nullptr;
  EXPECT_FALSE(OdDbRenderGlobal::idForDatabase(m_db.get(), true).isNull());
  EXPECT_FALSE(OdDbRenderEnvironment::idForDatabase(m_db.get(), true).isNull());
  named = OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObject().get());
  EXPECT_EQ(named->entryCount(), before + 3);
}

}  // namespace render_settings_object_test
