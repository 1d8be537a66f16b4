// A cylinder solid drawn as the converter draws it, seen from a direction between the axes:
// with DISPSILH on, the two lines where its side turns away from the viewer are lit; with it off
// only the isolines and the end circles are.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/OdEngineModules.h"
#include "bridge/context/OdGiContextForDbDatabase.h"
#include "database/core/OdDbDatabase.h"
#include "solid/OdDb3dSolid.h"
#include "gi/interfaces/OdGiModule.h"
#include "modeler/OdModelerModule.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/RxInit.h"
#include "tests/support/ConverterPicture.h"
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
  // 2.5 units across the picture, centred on the cylinder.
  testpicture::Frame frame;
  frame.width = frame.height = kSize;
  frame.direction = direction * 10.0;
  frame.up = OdGeVector3d(0, 0, 1);
  frame.fieldWidth = frame.fieldHeight = 5.0;
  const testpicture::Picture shown = testpicture::draw(*context, {solid}, "silhouette", frame);
  std::vector<bool> lit(kSize * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) lit[y * kSize + x] = shown.rgb(x, y) != 0;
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
