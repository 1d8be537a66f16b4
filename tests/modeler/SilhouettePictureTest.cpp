// A cylinder solid drawn by the software bitmap device, seen from a direction between the axes:
// with DISPSILH on, the two lines where its side turns away from the viewer are lit; with it off
// only the isolines and the end circles are.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/OdEngineModules.h"
#include "bridge/context/OdGiContextForDbDatabase.h"
#include "database/core/OdDbDatabase.h"
#include "devices/bitmap/OdGsBitmapVectorizeDevice.h"
#include "devices/bitmap/OdGsBitmapVectorizeView.h"
#include "entities/solid/OdDb3dSolid.h"
#include "gi/interfaces/OdGiModule.h"
#include "modeler/OdModelerModule.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/RxInit.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace modeler_silhouette_picture_test {

namespace {

constexpr int kSize = 200;
const double kPi = 3.14159265358979323846;

const OdRxStaticModuleEntry kModules[] = {{OD_T("TD_Db.dll"), createEngineModule},
                                          {OD_T("TD_Gi.dll"), odGiCreateModule},
                                          {OD_T("ModelerGeometry"), createModelerGeometryModule},
                                          {nullptr, nullptr}};

class SilhouettePictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerStaticModuleTable(kModules);
    ASSERT_TRUE(startObjectRuntime(&dbtest::services()));
    m_db_module = dynamicLinker()->findOrLoadModule(OdString(OD_T("TD_Db.dll")), false);
    ASSERT_FALSE(m_db_module.isNull());
    m_gi = dynamicLinker()->findOrLoadModule(OdString(OD_T("TD_Gi.dll")), true);
    ASSERT_FALSE(m_gi.isNull());
  }
  void TearDown() override {
    m_gi = nullptr;
    m_db_module = nullptr;
    dynamicLinker()->dropModule(OdString(OD_T("ModelerGeometry")));
    dynamicLinker()->dropModule(OdString(OD_T("TD_Gi.dll")));
    dynamicLinker()->dropModule(OdString(OD_T("TD_Db.dll")));
    stopObjectRuntime();
    registerStaticModuleTable(nullptr);
  }
  OdRxModulePtr m_db_module;
  OdRxModulePtr m_gi;
};

// Lit pixels of the solid seen from the direction, with the drawing's DISPSILH.
std::vector<bool> picture(OdDbDatabase* db, OdDb3dSolid* solid, const OdGeVector3d& direction) {
  OdSmartPtr<OdGiContextForDbDatabase> context = OdRxObjectImpl<OdGiContextForDbDatabase>::createObject();
  context->bindDatabase(db, true);
  OdSmartPtr<ExBitmapDevice> device = OdRxObjectImpl<ExBitmapDevice>::createObject();
  std::vector<OdUInt32> palette(256, 0xFFFFFF);
  palette[0] = 0;
  device->assignPalette(palette.data(), 256);
  device->assignBackdropColor(0);
  OdGsViewPtr view = device->makeView(nullptr, nullptr);
  device->adoptView(view.get());
  auto* bitmapView = static_cast<OdGsBitmapVectorizeView*>(view.get());
  bitmapView->assignDrawingContext(context.get());
  bitmapView->setLineweightPixelScale(0.0);
  device->setOutputRect({0, kSize, kSize, 0});
  bitmapView->attachDrawable(solid, nullptr);
  // 2.5 units across the picture, centred on the cylinder.
  bitmapView->placeCamera(OdGePoint3d() + direction * 10.0, OdGePoint3d(), OdGeVector3d(0, 0, 1), 5.0, 5.0, 0);
  device->updateDevice(nullptr);
  std::vector<bool> lit(kSize * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const OdUInt8* q = device->canvas().pixelAt(x, y);
      lit[y * kSize + x] = (q[0] | q[1] | q[2]) != 0;
    }
  bitmapView->detachDrawable(solid);
  return lit;
}

// Lit pixels of the columns at the picture's x (of kSize) within a pixel, over the middle rows.
int litAround(const std::vector<bool>& lit, int column) {
  int n = 0;
  for (int y = kSize / 4; y < 3 * kSize / 4; ++y)
    for (int x = column - 1; x <= column + 1; ++x)
      if (x >= 0 && x < kSize && lit[y * kSize + x]) ++n;
  return n;
}

}  // namespace

TEST_F(SilhouettePictureTest, DispsilhDrawsTheOutlineOfTheSide) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  ASSERT_FALSE(db.isNull());
  OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
  solid->makeFrustum(4, 1, 1, 1);
  // Seen from 30 degrees round from x: the outline lies at the side's 120 and 300 degree lines,
  // one radius left and right of the axis, where no isoline runs.
  const OdGeVector3d direction(std::cos(kPi / 6), std::sin(kPi / 6), 0.0);
  const int left = kSize / 2 - kSize / 5, right = kSize / 2 + kSize / 5;
  const std::vector<bool> plain = picture(db.get(), solid.get(), direction);
  EXPECT_EQ(litAround(plain, left), 0);
  EXPECT_EQ(litAround(plain, right), 0);
  db->setDISPSILH(true);
  const std::vector<bool> outlined = picture(db.get(), solid.get(), direction);
  EXPECT_GT(litAround(outlined, left), kSize / 3);
  EXPECT_GT(litAround(outlined, right), kSize / 3);
  // The isolines at 0 and 180 degrees show in both, half a radius either side of the axis.
  for (int column : {kSize / 2 - kSize / 10, kSize / 2 + kSize / 10}) {
    EXPECT_GT(litAround(plain, column), kSize / 3) << column;
    EXPECT_GT(litAround(outlined, column), kSize / 3) << column;
  }
}

}  // namespace modeler_silhouette_picture_test
