// The background objects: their kinds, their records, the strict DXF order and the class version
// that makes a newer record a proxy.
#include <gtest/gtest.h>

#include <vector>

#include "render/OdDbBackground.h"
#include "tests/render/RenderObjectTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace render_background_object_test {

using BackgroundObjectTest = NewDatabaseFixture;

TEST_F(BackgroundObjectTest, KindsAndRecords) {
  EXPECT_EQ(rendertest::resident<OdDbSolidBackground>(m_db.get())->drawableKind(), 5u);
  EXPECT_EQ(rendertest::resident<OdDbGradientBackground>(m_db.get())->drawableKind(), 6u);
  EXPECT_EQ(rendertest::resident<OdDbImageBackground>(m_db.get())->drawableKind(), 7u);
  EXPECT_EQ(rendertest::resident<OdDbGroundPlaneBackground>(m_db.get())->drawableKind(), 8u);
  EXPECT_EQ(rendertest::resident<OdDbSkyBackground>(m_db.get())->drawableKind(), 11u);

  OdDbGradientBackgroundPtr gradient = rendertest::resident<OdDbGradientBackground>(m_db.get());
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2013);
  gradient->writeDxfFields(filer.get());
  EXPECT_EQ(rendertest::codesAfterMarker(filer.get(), OD_T("AcDbGradientBackground")),
            (std::vector<int>{90, 91, 92, 140, 141, 142}));
  EXPECT_EQ(filer->log().entries().back().real[0], 0.0);

  OdDbImageBackgroundPtr image = rendertest::resident<OdDbImageBackground>(m_db.get());
  OdDbImageBackgroundRecord record = image->record();
  EXPECT_EQ(record.xScale, 1.0);
  record.imageFileName = OdString("sky.png");
  record.useTiling = true;
  record.yOffset = 0.5;
  image->setRecord(record);
  for (bool dxf : {false, true}) {
    OdDbImageBackgroundPtr back = rendertest::resident<OdDbImageBackground>(m_db.get());
    ASSERT_EQ(dxf ? rendertest::dxfRoundTrip(image.get(), back.get(), OdDb::kDwgVersionR2013)
                  : rendertest::dwgRoundTrip(image.get(), back.get(), OdDb::kDwgVersionR2013),
              eOk);
    EXPECT_EQ(dbtest::narrow(back->record().imageFileName), "sky.png");
    EXPECT_TRUE(back->record().useTiling);
    EXPECT_EQ(back->record().yOffset, 0.5);
  }
}

TEST_F(BackgroundObjectTest, BadRecords) {
  OdDbSolidBackgroundPtr writer = rendertest::resident<OdDbSolidBackground>(m_db.get());
  {
    SCOPED_TRACE("a group out of order");
    auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2013);
    writer->OdDbObject::writeDxfFields(filer.get());
    filer->writeString(100, OdString("AcDbSolidBackground"));
    filer->writeInt16(62, 1);
    filer->rewind();
    OdDbSolidBackgroundPtr solid = rendertest::resident<OdDbSolidBackground>(m_db.get());
    EXPECT_EQ(solid->readDxfFields(filer.get()), eBadDxfSequence);
    EXPECT_EQ(solid->record().solidColor.rawValue(), 0xC2000000u);
  }
  {
    SCOPED_TRACE("a newer class version");
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2013);
    writer->OdDbObject::writeDwgFields(filer.get());
    filer->writeInt32(2);
    filer->writeInt32(OdInt32(0xC2FF0000u));
    filer->rewind();
    OdDbSolidBackgroundPtr solid = rendertest::resident<OdDbSolidBackground>(m_db.get());
    EXPECT_EQ(solid->readDwgFields(filer.get()), eMakeMeProxy);
    EXPECT_EQ(solid->record().solidColor.rawValue(), 0xC2000000u);
  }
  {
    SCOPED_TRACE("a colour word without a colour method");
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2013);
    writer->OdDbObject::writeDwgFields(filer.get());
    filer->writeInt32(1);
    filer->writeInt32(0x12345678);
    filer->rewind();
    OdDbSolidBackgroundPtr solid = rendertest::resident<OdDbSolidBackground>(m_db.get());
    EXPECT_EQ(dbtest::codeOf([&] { solid->readDwgFields(filer.get()); }), eInvalidInput);
  }
}

}  // namespace render_background_object_test
