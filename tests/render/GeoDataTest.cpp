// Geographic location data: the record layouts by file version, the long coordinate system text, the
// north angle of the first layout, and meshes a file gives broken.
#include <gtest/gtest.h>

#include <vector>

#include "database/filers/OdDbRecordingFiler.h"
#include "render/OdDbGeoData.h"
#include "tests/render/RenderObjectTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace render_geo_data_test {

// The fixture's drawing is only a background here: the tests add none of their objects to it and
// pass each one straight to a recording filer or a round-trip helper.
class GeoDataTest : public NewDatabaseFixture {};

TEST_F(GeoDataTest, NewObjectRecordByVersion) {
  OdDbGeoDataPtr data = OdDbGeoData::newInstance();
  EXPECT_EQ(dbtest::narrow(data->geoRssTag()), "<georss:point>37.7950 -122.3940</georss:point>");
  // Order counts, because the codes are compared as a whole list. The trailing 93 and 96 are the
  // mesh point and face counts; a new object has no mesh, so no point or face groups follow them.
  const std::vector<int> newer{90,  330, 70,  10,  11,  40,  91,  41,  92,  210, 12, 95,
                               141, 294, 142, 143, 301, 302, 305, 306, 307, 93,  96};
  const struct {
    OdDb::DwgVersion version;
    OdInt32 classVersion;
  } cases[] = {{OdDb::kDwgVersionR2013, 3}, {OdDb::kDwgVersionR2010, 2}};
  for (const auto& c : cases) {
    auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, c.version);
    data->writeDxfFields(filer.get());
    EXPECT_EQ(rendertest::codesAfterMarker(filer.get(), OD_T("AcDbGeoData")), newer);
    // The same filer is written and then read, so it has to go back to its start before the copy
    // can read anything.
    filer->rewind();
    OdDbGeoDataPtr copy = OdDbGeoData::newInstance();
    ASSERT_EQ(copy->readDxfFields(filer.get()), eOk);
    // The point holds longitude in x and latitude in y, while the GeoRSS tag gives latitude first.
    EXPECT_EQ(copy->referencePoint(), OdGePoint3d(-122.394, 37.795, 1.0));
    EXPECT_EQ(copy->verticalUnits(), 6);
    EXPECT_EQ(copy->scaleEstimationMethod(), 3);
  }
}

TEST_F(GeoDataTest, LongCoordinateSystemTextIsCutAndJoined) {
  OdDbGeoDataPtr data = OdDbGeoData::newInstance();
  std::string text;
  // 250 is not a multiple of 26, so the three pieces begin with different letters (a, q and g).
  // Pieces joined in the wrong order would therefore fail the final text comparison.
  for (int i = 0; i < 600; ++i) text += char('a' + i % 26);
  data->setCoordinateSystem(OdString(text.c_str()));
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2013);
  data->writeDxfFields(filer.get());
  // Lengths are gathered in written order from both text codes: 600 characters give two full
  // pieces of 250 and a remainder of 100.
  std::vector<std::size_t> pieces;
  for (const OdDbFilerLog::Entry& entry : filer->log().entries())
    if (entry.groupCode == 303 || entry.groupCode == 301) pieces.push_back(dbtest::narrow(entry.text).size());
  EXPECT_EQ(pieces, (std::vector<std::size_t>{250, 250, 100}));
  filer->rewind();
  OdDbGeoDataPtr copy = OdDbGeoData::newInstance();
  ASSERT_EQ(copy->readDxfFields(filer.get()), eOk);
  EXPECT_EQ(dbtest::narrow(copy->coordinateSystem()), text);
}

// An unsigned angle from the Y axis cannot tell left from right: (-1, 0) and (1, 0) both lie 90
// degrees from (0, 1), so west is read back as east. The mesh point and the tag must still survive
// both the DWG and the DXF trip.
TEST_F(GeoDataTest, FirstLayoutKeepsNorthAsAnUnsignedAngle) {
  OdDbGeoDataPtr data = OdDbGeoData::newInstance();
  data->setNorthDirection(OdGeFlatVector(-1.0, 0.0));
  data->addMeshPoint(OdGeFlatPoint(1, 2), OdGeFlatPoint(3, 4));
  OdDbGeoDataPtr viaDwg = OdDbGeoData::newInstance();
  ASSERT_EQ(rendertest::dwgRoundTrip(data.get(), viaDwg.get(), OdDb::kDwgVersionR2007), eOk);
  OdDbGeoDataPtr viaDxf = OdDbGeoData::newInstance();
  ASSERT_EQ(rendertest::dxfRoundTrip(data.get(), viaDxf.get(), OdDb::kDwgVersionR2007), eOk);
  for (const OdDbGeoData* read : {viaDwg.get(), viaDxf.get()}) {
    EXPECT_NEAR(read->northDirection().x, 1.0, 1e-12);
    EXPECT_NEAR(read->northDirection().y, 0.0, 1e-12);
    ASSERT_EQ(read->meshPointCount(), 1u);
    OdGeFlatPoint source, destination;
    read->meshPointAt(0, source, destination);
    // Source x is 1 and destination x is 3, so this also shows that the two halves of the pair
    // were not swapped.
    EXPECT_EQ(destination.x, 3.0);
    EXPECT_EQ(dbtest::narrow(read->geoRssTag()), dbtest::narrow(data->geoRssTag()));
  }
  // The newer layout keeps the direction itself.
  OdDbGeoDataPtr newer = OdDbGeoData::newInstance();
  ASSERT_EQ(rendertest::dwgRoundTrip(data.get(), newer.get(), OdDb::kDwgVersionR2013), eOk);
  EXPECT_EQ(newer->northDirection().x, -1.0);
}

TEST_F(GeoDataTest, BrokenMeshesAndRecords) {
  // Two source points and one destination point: the mesh is dropped, the rest stays.
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2013);
  OdDbGeoDataPtr writer = OdDbGeoData::newInstance();
  // The qualified call bypasses the override and writes the base class part only, which leaves the
  // geographic groups to be written by hand below.
  writer->OdDbObject::writeDxfFields(filer.get());
  filer->writeString(100, OdString("AcDbGeoData"));
  filer->writeInt32(90, 3);
  filer->writeInt32(98, 7);  // before any face: nothing
  filer->writeInt32(93, 2);
  filer->writePoint2d(13, OdGeFlatPoint(1, 1));
  filer->writePoint2d(14, OdGeFlatPoint(2, 2));
  filer->writePoint2d(13, OdGeFlatPoint(3, 3));
  filer->writeInt32(96, 1);
  filer->writeInt32(97, 0);
  // This group comes after the bad mesh, so reading its value back shows that the reader went on
  // to the end of the record.
  filer->writeInt16(70, 2);
  filer->rewind();
  OdDbGeoDataPtr data = OdDbGeoData::newInstance();
  ASSERT_EQ(data->readDxfFields(filer.get()), eOk);
  EXPECT_EQ(data->meshPointCount(), 0u);
  // The face is dropped along with the points, so no face is left that refers to a missing point.
  EXPECT_EQ(data->meshFaceCount(), 0u);
  EXPECT_EQ(data->coordinateType(), 2);

  // The version has to be the first group after the subclass marker, and 3 is accepted while 4 is
  // not. The second case begins with group 70 instead, so its version value is never written.
  const struct {
    int firstCode;
    OdInt32 version;
    OdResult result;
  } cases[] = {{90, 4, eMakeMeProxy}, {70, 3, eInvalidGroupCode}};
  for (const auto& c : cases) {
    auto bad = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2013);
    writer->OdDbObject::writeDxfFields(bad.get());
    bad->writeString(100, OdString("AcDbGeoData"));
    if (c.firstCode == 90)
      bad->writeInt32(90, c.version);
    else
      bad->writeInt16(70, 1);
    bad->rewind();
    EXPECT_EQ(OdDbGeoData::newInstance()->readDxfFields(bad.get()), c.result) << c.firstCode;
  }

  // A DWG mesh count no file can hold is refused before anything is read for it.
  OdDbGeoDataPtr source = OdDbGeoData::newInstance();
  // The newer layout by hand, up to a forged mesh point count.
  auto forged = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2013);
  // DWG fields carry no group codes, so the reader knows them by position alone. The calls below
  // must keep the type and order of the layout, or the forged number would not be read as the
  // point count.
  source->OdDbObject::writeDwgFields(forged.get());
  forged->writeInt32(3);
  forged->writeSoftPointerRef(OdDbObjectId());
  forged->writeInt16(1);
  forged->writePoint3d(OdGePoint3d());
  forged->writePoint3d(OdGePoint3d());
  forged->writeDouble(1.0);
  forged->writeInt32(6);
  forged->writeDouble(1.0);
  forged->writeInt32(6);
  forged->writeVector3d(OdGeVector3d(0, 0, 1));
  forged->writeVector2d(OdGeFlatVector(0, 1));
  forged->writeInt32(3);
  forged->writeDouble(1.0);
  forged->writeBool(false);
  forged->writeDouble(0.0);
  forged->writeDouble(0.0);
  for (int i = 0; i < 5; ++i) forged->writeString(OdString());
  // The largest signed 32-bit value, 2147483647, is still positive, so a check for negative counts
  // alone would let it through. The record ends here, with no mesh points behind the count.
  forged->writeInt32(0x7FFFFFFF);
  forged->rewind();
  EXPECT_EQ(OdDbGeoData::newInstance()->readDwgFields(forged.get()), eObjectImproperlyRead);
}

}  // namespace render_geo_data_test
