// The render settings objects: new values, their records in order, the strict DXF sequence, the
// comparisons and the named-objects entries.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "gi/interfaces/OdGiImageFileTexture.h"
#include "gi/interfaces/OdGiMentalRayRenderSettingsTraits.h"
#include "gi/interfaces/OdGiRenderEnvironmentTraits.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "database/proxies/OdDbProxyObject.h"
#include "render/OdDbRenderSettings.h"
#include "tests/render/RenderObjectTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace render_settings_object_test {

using RenderSettingsObjectTest = NewDatabaseFixture;

namespace {

// Derives from the general traits only, so a settings object that also has mental ray values can
// be seen handing over just the part these traits can hold.
class PlainTraits : public OdGiRenderSettingsTraits {
 public:
  OdGiRenderSettingsTraitsData data;
  void setRenderSettingsData(const OdGiRenderSettingsTraitsData& d) override { data = d; }
  const OdGiRenderSettingsTraitsData& renderSettingsData() const override { return data; }
};

// Takes both kinds of record into one store. The two setters overlap on the general part, so the
// values left there come from whichever setter ran last.
class RayTraits : public OdGiMentalRayRenderSettingsTraits {
 public:
  OdGiMentalRayRenderSettingsTraitsData data;
  void setRenderSettingsData(const OdGiRenderSettingsTraitsData& d) override {
    // Assigning through a reference to the base type overwrites the general fields alone. The
    // mental ray fields in the same store keep what they had.
    static_cast<OdGiRenderSettingsTraitsData&>(data) = d;
  }
  const OdGiRenderSettingsTraitsData& renderSettingsData() const override { return data; }
  void setMentalRayRenderSettingsData(const OdGiMentalRayRenderSettingsTraitsData& d) override { data = d; }
  const OdGiMentalRayRenderSettingsTraitsData& mentalRayRenderSettingsData() const override { return data; }
};

class EnvironmentTraits : public OdGiRenderEnvironmentTraits {
 public:
  bool on = false, background = false;
  OdCmRawColor color;
  // Starting at -1 tells a setter that was never called from one that passed 0, since the test
  // hands over only positive distances and percentages.
  double nearDistanceValue = -1, farDistanceValue = -1, nearPercent = -1, farPercent = -1;
  // A counted pointer, because the test inspects the image after setDrawTraitsImpl has returned.
  // Passing null to the setter empties it.
  OdRxObjectPtr map;
  void setEnable(bool v) override { on = v; }
  bool enable() const override { return on; }
  void setIsBackground(bool v) override { background = v; }
  bool isBackground() const override { return background; }
  void setFogColor(const OdCmRawColor& c) override { color = c; }
  OdCmRawColor fogColor() const override { return color; }
  void setNearDistance(double v) override { nearDistanceValue = v; }
  double nearDistance() const override { return nearDistanceValue; }
  void setFarDistance(double v) override { farDistanceValue = v; }
  double farDistance() const override { return farDistanceValue; }
  void setNearPercentage(double v) override { nearPercent = v; }
  double nearPercentage() const override { return nearPercent; }
  void setFarPercentage(double v) override { farPercent = v; }
  double farPercentage() const override { return farPercent; }
  void setEnvironmentMap(OdRxObject* m) override { map = m; }
  OdRxObject* environmentMap() const override { return map.get(); }
};

}  // namespace

// Edits go through a copy: fetch the record, change fields, set the whole record back. The plain
// and the mental ray records are set separately, and both must arrive in the one traits object.
TEST_F(RenderSettingsObjectTest, SettingsHandTheirValuesToTheirTraits) {
  m_db->setINSUNITS(4);  // millimetres
  OdDbMentalRayRenderSettingsPtr settings = rendertest::resident<OdDbMentalRayRenderSettings>(m_db.get());
  OdDbRenderSettingsRecord plainRecord = settings->settings();
  // Both flags are set on the plain record, while materialEnabled is left alone and is expected to
  // arrive as true from the new object.
  plainRecord.backFacesEnabled = false;
  plainRecord.diagnosticBackground = true;
  settings->setSettings(plainRecord);
  OdDbMentalRaySettingsRecord record = settings->mentalRaySettings();
  record.samplingMin = -2;
  record.samplingMax = 1;
  record.maxPhotonDepth = 9;
  record.fgRadiiInPixels = true;
  record.lightLuminanceScale = 1500.0;
  record.diagnosticGridSpacing = 4.5f;
  record.statisticsFileName = OD_T("stats.txt");
  record.memoryLimit = 2048;
  // Some fields arrive under other names in the traits: lastReal is read back as energyMultiplier,
  // maxPhotonDepth as photonTraceDepth and diagnosticGridSpacing as diagnosticGridSize.
  record.lastReal = 0.5f;
  settings->setMentalRaySettings(record);

  OdStaticRxObject<RayTraits> ray;
  settings->setDrawTraitsImpl(&ray);
  const OdGiMentalRayRenderSettingsTraitsData& d = ray.data;
  EXPECT_FALSE(d.backFacesEnabled);
  EXPECT_TRUE(d.diagnosticBackgroundEnabled && d.materialEnabled);
  // The scale is metres per drawing unit, taken from INSUNITS when the traits are filled: 4 is
  // millimetres, so 0.001. It is not stored in the settings, which is why changing the variable
  // later changes the next result.
  EXPECT_DOUBLE_EQ(d.modelScaleFactor, 0.001);
  EXPECT_EQ(d.samplingMin, -2);
  EXPECT_EQ(d.samplingMax, 1);
  EXPECT_EQ(d.photonTraceDepth, 9);
  EXPECT_TRUE(d.fgRadiiInPixels);
  EXPECT_EQ(d.lightLuminanceScale, 1500.0);
  EXPECT_EQ(d.diagnosticGridSize, 4.5f);
  EXPECT_TRUE(d.statisticsFileName == OdString(OD_T("stats.txt")));
  EXPECT_EQ(d.memoryLimit, 2048);
  EXPECT_EQ(d.energyMultiplier, 0.5f);
  // No info record: its defaults.
  EXPECT_EQ(d.infoFirstInteger, 2);
  EXPECT_EQ(d.infoFactor, 1.0);
  EXPECT_EQ(d.infoSecondInteger, 0);

  // Plain traits get the plain part only; units outside the table count as metres.
  m_db->setINSUNITS(0);
  OdStaticRxObject<PlainTraits> plain;
  // The same mental ray object fills these traits, so it has to check what kind it was given
  // before handing over mental ray values.
  settings->setDrawTraitsImpl(&plain);
  EXPECT_FALSE(plain.data.backFacesEnabled);
  EXPECT_EQ(plain.data.modelScaleFactor, 1.0);
}

// Group 70 goes to the traits as it is, and so does 72. Group 71 is a code looked up in a table of
// factors: 0 gives 0.0, 2 gives 0.25 and 5 gives 2.0. A code outside the table, such as 9 or -1,
// leaves the factor the traits already held.
TEST_F(RenderSettingsObjectTest, TheInfoRecordReachesTheTraits) {
  OdDbMentalRayRenderSettingsPtr settings = rendertest::resident<OdDbMentalRayRenderSettings>(m_db.get());
  const struct {
    OdInt16 first, factorCode, second;
    double factor;  // what the traits hold after, from 0.75 before
  } cases[] = {{5, 0, 1, 0.0}, {1, 2, 3, 0.25}, {0, 5, 0, 2.0}, {3, 9, 4, 0.75}, {3, -1, 4, 0.75}};
  // All cases share one settings object and one Xrecord. This works because replaceItems swaps the
  // whole content, so no group from an earlier case is left behind.
  for (const auto& c : cases) {
    OdResBufPtr chain = OdResBuf::newWithInt16(70, c.first);
    chain->linkNext(OdResBuf::newWithInt16(71, c.factorCode).get())
        ->linkNext(OdResBuf::newWithInt16(72, c.second).get());
    // The result is used without a null check, so the call has to supply the record on the first
    // pass too, when the new object has none yet.
    settings->namedXrecordInExtensionDictionary(OdString(OD_T("ADSK_XREC_MENTALRAYSETTINGSINFO")))
        ->replaceItems(chain.get(), m_db.get());
    OdStaticRxObject<RayTraits> ray;
    // Seeded with a value that no table entry used here gives, so 0.75 afterwards proves that the
    // factor was not written at all.
    ray.data.infoFactor = 0.75;
    settings->setDrawTraitsImpl(&ray);
    EXPECT_EQ(ray.data.infoFirstInteger, c.first) << c.factorCode;
    EXPECT_EQ(ray.data.infoFactor, c.factor) << c.factorCode;
    EXPECT_EQ(ray.data.infoSecondInteger, c.second) << c.factorCode;
  }

  // The first item of a group counts; the render global's own value comes last.
  OdResBufPtr twice = OdResBuf::newWithInt16(70, 6);
  // Two groups 70, holding 6 and then 8: the traits must show 6.
  twice->linkNext(OdResBuf::newWithInt16(70, 8).get());
  settings->namedXrecordInExtensionDictionary(OdString(OD_T("ADSK_XREC_MENTALRAYSETTINGSINFO")))
      ->replaceItems(twice.get(), m_db.get());
  OdStaticRxObject<RayTraits> ray;
  // Seeded with 5 to show that the value is written even when the drawing has no render global: it
  // goes back to 0 and does not keep the old number.
  ray.data.infoGlobalInteger = 5;
  settings->setDrawTraitsImpl(&ray);
  EXPECT_EQ(ray.data.infoFirstInteger, 6);
  // A missing group 71 is not the same as an unknown code: missing gives the default 1.0, unknown
  // leaves the traits as they were.
  EXPECT_EQ(ray.data.infoFactor, 1.0);
  EXPECT_EQ(ray.data.infoGlobalInteger, 0);
  // Opening without the create flag finds nothing, which also shows that filling the traits above
  // did not create a render global as a side effect.
  EXPECT_TRUE(OdDbRenderGlobal::openForDatabase(m_db.get(), OdDb::kForRead, false).isNull());
  OdDbRenderGlobalPtr global = OdDbRenderGlobal::openForDatabase(m_db.get(), OdDb::kForWrite, true);
  ASSERT_FALSE(global.isNull());
  global->namedXrecordInExtensionDictionary(OdString(OD_T("ADSK_XREC_RENDERGLOBALINFO")))
      ->replaceItems(OdResBuf::newWithInt16(70, 3).get(), m_db.get());
  // Lets go of the object opened for writing before the settings look up the render global for
  // themselves.
  global = nullptr;
  settings->setDrawTraitsImpl(&ray);
  EXPECT_EQ(ray.data.infoGlobalInteger, 3);

  // Comparisons read the info records too, each value with its default.
  OdDbMentalRayRenderSettingsPtr plain = rendertest::resident<OdDbMentalRayRenderSettings>(m_db.get());
  // The new object has no info record and counts as holding the default 2 for group 70, while the
  // other one holds 6, so they differ.
  EXPECT_FALSE(plain->sameMentalRaySettingsAs(settings.get()));
  // Replacing the items removes both groups 70, so that value falls back to 2. A stored 71 of 4
  // equals the default as well, so a record that says nothing new compares equal to no record.
  settings->namedXrecordInExtensionDictionary(OdString(OD_T("ADSK_XREC_MENTALRAYSETTINGSINFO")))
      ->replaceItems(OdResBuf::newWithInt16(71, 4).get(), m_db.get());
  EXPECT_TRUE(plain->sameMentalRaySettingsAs(settings.get()));
}

TEST_F(RenderSettingsObjectTest, TheEnvironmentHandsItsFogAndImageName) {
  OdDbRenderEnvironmentPtr environment = rendertest::resident<OdDbRenderEnvironment>(m_db.get());
  OdDbRenderEnvironmentRecord record = environment->environment();
  record.fogEnabled = true;
  record.fogRed = 10;
  record.fogGreen = 20;
  record.fogBlue = 30;
  record.fogDensityNear = 5.0;
  record.fogDensityFar = 60.0;
  record.nearDistance = 2.0;
  record.farDistance = 40.0;
  record.environmentImageFileName = OD_T("../sky.png");
  environment->setEnvironment(record);

  OdStaticRxObject<EnvironmentTraits> traits;
  // The traits start with a map in place, so the null check below proves that the environment
  // cleared it and did not merely leave it unset.
  traits.map = OdRxObjectPtr(OdGiImageFileTexture::desc()->createInstance());
  environment->setDrawTraitsImpl(&traits);
  EXPECT_TRUE(traits.on);
  EXPECT_FALSE(traits.background);
  // The top byte C2 marks a true colour, then come red, green and blue: 10, 20 and 30 are 0A, 14
  // and 1E.
  EXPECT_EQ(traits.color.rawValue(), 0xC20A141Eu);
  EXPECT_EQ(traits.nearPercent, 5.0);
  EXPECT_EQ(traits.farPercent, 60.0);
  EXPECT_EQ(traits.nearDistanceValue, 2.0);
  EXPECT_EQ(traits.farDistanceValue, 40.0);
  // The image is off: no map, and the one before is dropped.
  EXPECT_TRUE(traits.map.isNull());

  // Only the switch changes. The file name was stored all along and had no effect while the image
  // was off.
  record.environmentImageEnabled = true;
  environment->setEnvironment(record);
  environment->setDrawTraitsImpl(&traits);
  OdGiImageFileTexturePtr image = OdGiImageFileTexturePtr::cast(traits.map);
  ASSERT_FALSE(image.isNull());
  // The name reaches the texture exactly as stored: the relative path is not resolved on the way.
  EXPECT_TRUE(image->fileName() == OdString(OD_T("../sky.png")));
}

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
    // Each format reads into its own new object, so a value lost in DXF cannot be hidden by one
    // the DWG pass left there.
    OdDbMentalRayRenderSettingsPtr target = rendertest::resident<OdDbMentalRayRenderSettings>(m_db.get());
    ASSERT_EQ(dxf ? rendertest::dxfRoundTrip(source.get(), target.get(), OdDb::kDwgVersionR2013)
                  : rendertest::dwgRoundTrip(source.get(), target.get(), OdDb::kDwgVersionR2013),
              eOk);
    EXPECT_TRUE(target->sameMentalRaySettingsAs(source.get()));
    // Some values are also checked directly, so a field that the comparison overlooked could not
    // go missing unnoticed.
    EXPECT_EQ(target->mentalRaySettings().memoryLimit, 2048);
    EXPECT_EQ(target->settings().displayIndex, 4);
  }
  OdDbRenderEnvironmentPtr environment = rendertest::resident<OdDbRenderEnvironment>(m_db.get());
  OdDbRenderEnvironmentPtr environmentBack = rendertest::resident<OdDbRenderEnvironment>(m_db.get());
  ASSERT_EQ(rendertest::dwgRoundTrip(environment.get(), environmentBack.get(), OdDb::kDwgVersionR2007), eOk);
  // The environment was never edited, so these are the values of a new one: mid grey fog, 0x80 or
  // 128 in each channel, and a far density of 100.
  EXPECT_EQ(environmentBack->fogColorWord(), 0xC2808080u);
  EXPECT_EQ(environmentBack->environment().fogDensityFar, 100.0);
}

// Neither object is in a database, so the comparisons have to work without one. Versions 7 and 9
// on one side alone must not make a difference.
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
  // The radius belongs to the mental ray record, so the plain comparison still finds the two equal
  // until a plain field changes as well.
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
  // The qualified call writes the base object's groups only. The groups of the class itself are
  // then written by hand, which lets the test put a wrong one among them.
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
  // This false must never be applied: reading has already stopped at the group before it, so
  // highInfoLevel is still true below.
  filer->writeBool(290, false);
  // Writing and reading share one position, so the filer must go back to the start before it is
  // read.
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
  // A group 90 with no marker 100 before it does not belong to the class, so the 5 is not taken
  // and the width stays at its default 640.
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
  // The arguments are month, day, year, whereas the DWG record further down has the year first.
  record.startTime.setCalendarDate(3, 14, 2021);
  record.startTime.setTimeOfDay(9, 26, 53, 589);
  entry->setEntry(record);
  OdDbRenderEntryPtr back = rendertest::resident<OdDbRenderEntry>(m_db.get());
  ASSERT_EQ(rendertest::dwgRoundTrip(entry.get(), back.get(), OdDb::kDwgVersionR2013), eOk);
  // The time has 589 milliseconds, so equality also shows that the fraction of a second survives
  // the file.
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
  // Seven 16-bit values make up one date: year, month, day and four parts of the time. Nothing is
  // written after them, as reading is expected to end at the month.
  for (OdInt16 part : {2021, 13, 1, 0, 0, 0, 0}) filer->writeInt16(part);
  filer->rewind();
  OdDbRenderEntryPtr bad = rendertest::resident<OdDbRenderEntry>(m_db.get());
  // The lambda drops the returned status, so the code can only come from an exception: a bad date
  // is thrown, not returned like the DXF sequence error.
  EXPECT_EQ(dbtest::codeOf([&] { bad->readDwgFields(filer.get()); }), eOutOfRange);
}

TEST_F(RenderSettingsObjectTest, NamedObjectsEntries) {
  // With no database the answer is a null id, even when creation is asked for.
  EXPECT_TRUE(OdDbMentalRayRenderSettings::activeIdForDatabase(nullptr, true).isNull());
  OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObject().get());
  const OdUInt32 before = named->entryCount();
  // The dictionary is let go here and opened again for the count at the end, so it is not held
  // open while the calls below add entries to it.
  named = nullptr;
  EXPECT_TRUE(OdDbMentalRayRenderSettings::activeIdForDatabase(m_db.get(), false).isNull());
  const OdDbObjectId made = OdDbMentalRayRenderSettings::activeIdForDatabase(m_db.get(), true);
  ASSERT_FALSE(made.isNull());
  // Asking again without the create flag finds the object just made, where the same call gave null
  // before.
  EXPECT_EQ(OdDbMentalRayRenderSettings::activeIdForDatabase(m_db.get(), false), made);
  OdDbMentalRayRenderSettingsPtr active = OdDbMentalRayRenderSettingsPtr::cast(made.fetchObject().get());
  ASSERT_FALSE(active.isNull());
  EXPECT_EQ(active->mentalRaySettings().photonsPerLight, 10000);
  EXPECT_EQ(active->mentalRaySettings().lightLuminanceScale, 1500.0);
  active = nullptr;
  EXPECT_FALSE(OdDbRenderGlobal::idForDatabase(m_db.get(), true).isNull());
  EXPECT_FALSE(OdDbRenderEnvironment::idForDatabase(m_db.get(), true).isNull());
  named = OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObject().get());
  // Three kinds of object were created, each adding one entry. The lookups that only searched
  // added none.
  EXPECT_EQ(named->entryCount(), before + 3);
}

}  // namespace render_settings_object_test

namespace render_settings_object_test {

// Saves to versions that cannot hold the render objects drop them: all at version code 16 and
// below, up to 21 unless round trips are kept (then a proxy stands for them); the entries of the render history keep
// their object's own rule.
TEST_F(RenderSettingsObjectTest, OldSavesDropTheRenderObjects) {
  // Lives on the stack while the database belongs to the fixture, so the database must be detached
  // from it before the test body ends.
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
  const struct {
    int version;
    bool roundTrip, kept;
  } cases[] = {{16, true, false}, {21, false, false}, {21, true, true}, {23, false, true}};
  const std::pair<const char*, OdDbObjectPtr (*)()> kinds[] = {
      {"settings", [] { return OdDbObjectPtr(OdDbRenderSettings::newInstance().get()); }},
      {"mental ray", [] { return OdDbObjectPtr(OdDbMentalRayRenderSettings::newInstance().get()); }},
      {"environment", [] { return OdDbObjectPtr(OdDbRenderEnvironment::newInstance().get()); }},
      {"global", [] { return OdDbObjectPtr(OdDbRenderGlobal::newInstance().get()); }},
  };
  OdDbDictionaryPtr named =
      OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObjectOrThrow(OdDb::kForWrite).get());
  // Counts across both loops, so the sixteen entries get different names. A repeated name would
  // replace an earlier entry.
  int key = 0;
  for (const auto& kind : kinds)
    for (const auto& c : cases) {
      host.setSaveRoundTrip(c.roundTrip);
      OdDbObjectPtr object = kind.second();
      named->putEntry(OdString(OD_T("RENDER_TEST_")) + OdString(std::to_string(key++).c_str()), object.get());
      // Entering the dictionary gives the object its id. It is taken before the downgrade, because
      // afterwards the id may lead to a proxy or to nothing.
      const OdDbObjectId id = object->ownId();
      OdDbObjectImpl::getImpl(object.get())->downgradeForSave(object.get(), 0, c.version);
      SCOPED_TRACE(testing::Message() << kind.first << " " << c.version << " " << c.roundTrip);
      EXPECT_EQ(!id.isErasedOrMissing(), c.kept);
      // Versions that do not know the class keep it as a proxy under the same id.
      if (c.kept) {
        // At 21 the cast must succeed, as a proxy now answers to the id. At 23 it must give null,
        // because the object itself is still there.
        EXPECT_EQ(OdDbProxyObjectPtr::cast(id.fetchObject().get()).isNull(), c.version > 21);
      }
    }
  // Version 21 without round trips is the case in which the four kinds above are dropped, so an
  // entry that survives it shows that the other rule applies.
  host.setSaveRoundTrip(false);
  OdDbObjectPtr entry = OdDbRenderEntry::newInstance();
  named->putEntry(OdString(OD_T("RENDER_TEST_ENTRY")), entry.get());
  OdDbObjectImpl::getImpl(entry.get())->downgradeForSave(entry.get(), 0, 21);
  EXPECT_FALSE(entry->ownId().isErasedOrMissing());
  // Undoes the setting at the top, so the database is not left pointing at a host that is about to
  // be destroyed.
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(nullptr);
}

}  // namespace render_settings_object_test
