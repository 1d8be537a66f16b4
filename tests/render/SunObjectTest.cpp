// The sun object: a new sun, its DWG and DXF records with the values a file may not give, and the
// position it keeps until the date, the time or the drawing's place changes.
#include <gtest/gtest.h>

#include <cmath>

#include "render/OdDbSun.h"
#include "tests/render/RenderObjectTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace render_sun_object_test {

class SunObjectTest : public NewDatabaseFixture {
 protected:
  OdDbSunPtr make() { return rendertest::resident<OdDbSun>(m_db.get()); }

  // A DWG record of version 1 whose shadow map size and time of day are the given ones.
  OdSmartPtr<OdDbRecordingDwgFiler> dwgRecord(OdInt16 mapSize, OdInt32 millis, OdInt32 version = 1) {
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2013);
    OdDbSunPtr writer = make();
    writer->OdDbObject::writeDwgFields(filer.get());
    filer->writeInt32(version);
    if (version < 1) return filer;
    filer->writeBool(true);
    OdCmColor color;
    color.setColorIndexValue(3);
    color.writeDwg(filer.get());
    filer->writeDouble(2.0);
    filer->writeBool(false);
    filer->writeInt32(2451545);
    filer->writeInt32(millis);
    filer->writeBool(true);
    filer->writeInt32(1);
    filer->writeInt16(mapSize);
    filer->writeUInt8(3);
    return filer;
  }
};

TEST_F(SunObjectTest, NewSun) {
  OdDbSunPtr sun = make();
  EXPECT_FALSE(sun->isOn());
  EXPECT_EQ(sun->intensity(), 1.0);
  EXPECT_EQ(sun->sunColor().rawValue(), 0xC2FFFFFFu);
  const OdGiShadowParameters shadows = sun->shadowParameters();
  EXPECT_TRUE(shadows.shadowsOn);
  EXPECT_EQ(shadows.mode, 2);
  EXPECT_EQ(shadows.mapSize, 256);
  EXPECT_EQ(shadows.softness, 1);
  EXPECT_EQ(sun->dateTime().julianDay(), 2455826u);
  EXPECT_EQ(sun->dateTime().milliseconds(), 54000000u);
  EXPECT_FALSE(sun->isDaylightSaving());
}

TEST_F(SunObjectTest, DwgRecord) {
  {
    SCOPED_TRACE("version 0 keeps every default");
    auto filer = dwgRecord(0, 0, 0);
    filer->rewind();
    OdDbSunPtr sun = make();
    ASSERT_EQ(sun->readDwgFields(filer.get()), eOk);
    EXPECT_FALSE(sun->isOn());
    EXPECT_EQ(sun->dateTime().julianDay(), 2455826u);
  }
  const struct {
    OdInt16 mapSize;
    OdUInt16 kept;
  } sizes[] = {{32, 256}, {100, 256}, {0, 256}, {8192, 256}, {-64, 256}, {64, 64}, {4096, 4096}, {1024, 1024}};
  for (const auto& c : sizes) {
    SCOPED_TRACE(c.mapSize);
    auto filer = dwgRecord(c.mapSize, 1000);
    filer->rewind();
    OdDbSunPtr sun = make();
    ASSERT_EQ(sun->readDwgFields(filer.get()), eOk);
    EXPECT_EQ(sun->shadowParameters().mapSize, c.kept);
    EXPECT_TRUE(sun->isOn());
    EXPECT_EQ(sun->sunColor().colorIndexValue(), 3);
    EXPECT_EQ(sun->shadowParameters().softness, 3);
    EXPECT_TRUE(sun->isDaylightSaving());
  }
  auto late = dwgRecord(256, 90000000);
  late->rewind();
  OdDbSunPtr sun = make();
  ASSERT_EQ(sun->readDwgFields(late.get()), eOk);
  EXPECT_EQ(sun->dateTime().milliseconds(), 86399999u);
}

TEST_F(SunObjectTest, DxfRecord) {
  OdDbSunPtr source = make();
  source->setOn(true);
  OdCmColor color;
  color.setTrueColorRgb(10, 20, 30);
  source->setSunColor(color);
  OdJulianDateTime when;
  when.setDayAndMillis(2460000, 90000000);
  source->setDateTime(when);
  OdGiShadowParameters shadows = source->shadowParameters();
  shadows.mapSize = 100;
  source->setShadowParameters(shadows);
  OdDbSunPtr target = make();
  ASSERT_EQ(rendertest::dxfRoundTrip(source.get(), target.get(), OdDb::kDwgVersionR2013), eOk);
  EXPECT_TRUE(target->isOn());
  EXPECT_EQ(target->sunColor().rawValue(), color.rawValue());
  // Taken as read from DXF, unlike DWG.
  EXPECT_EQ(target->dateTime().milliseconds(), 90000000u);
  EXPECT_EQ(target->shadowParameters().mapSize, 256);
  shadows.mapSize = 4096;
  source->setShadowParameters(shadows);
  ASSERT_EQ(rendertest::dxfRoundTrip(source.get(), target.get(), OdDb::kDwgVersionR2013), eOk);
  EXPECT_EQ(target->shadowParameters().mapSize, 4096);
}

TEST_F(SunObjectTest, PositionFollowsItsInputs) {
  OdDbSunPtr sun = make();
  const double first = sun->azimuth();
  EXPECT_TRUE(std::isfinite(first));
  EXPECT_NEAR(sun->sunDirection().length(), 1.0, 1e-9);
  // An azimuth set by hand holds until an input changes.
  ASSERT_EQ(sun->setAzimuth(12.5), eOk);
  EXPECT_EQ(sun->azimuth(), 12.5);
  EXPECT_EQ(sun->setAzimuth(181.0), eInvalidInput);
  EXPECT_EQ(sun->setAltitude(-91.0), eInvalidInput);
  EXPECT_EQ(sun->azimuth(), 12.5);
  m_db->setLONGITUDE(m_db->getLONGITUDE() + 30.0);
  EXPECT_NE(sun->azimuth(), 12.5);
  EXPECT_NE(sun->azimuth(), first);
  // A direction is stored as given, with the angles taken from it.
  sun->setSunDirection(OdGeVector3d(0.0, 0.0, 2.0));
  EXPECT_EQ(sun->sunDirection(), OdGeVector3d(0.0, 0.0, 2.0));
  EXPECT_NEAR(sun->altitude(), 90.0, 1e-9);
  // Daylight saving is an input too: a set azimuth holds until it changes.
  ASSERT_EQ(sun->assignAzimuth(-40.0), eOk);
  EXPECT_EQ(sun->fetchAzimuth(), -40.0);
  sun->assignDaylightSaving(!sun->fetchDaylightSaving());
  EXPECT_NE(sun->fetchAzimuth(), -40.0);
  EXPECT_TRUE(sun->fetchDaylightSaving());
  // Not in a drawing: no place to work it out for.
  OdDbSunPtr loose = OdDbSun::newInstance();
  EXPECT_EQ(dbtest::codeOf([&] { loose->azimuth(); }), eNoDatabase);
}

}  // namespace render_sun_object_test
