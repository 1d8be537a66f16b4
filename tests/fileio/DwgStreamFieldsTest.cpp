// Thickness and extrusion through the DWG filers: the compact forms of R2000 and later against the
// plain forms of R14, and the vectors along z that are put to unit length.
#include <string>

#include <gtest/gtest.h>

#include "database/object/OdDbObject.h"
#include "database/filers/OdDbFilerController.h"
#include "database/filers/OdDwgFileStream.h"
#include "database/filers/OdDwgStreamThickness.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace fileio_dwg_stream_fields_test {

namespace {

class PlainController : public OdDbFilerController {
 public:
  OdDbObjectPtr readOneObject(OdUInt64) override { return OdDbObjectPtr(); }
};

struct Written {
  OdBinaryData bytes;
  OdUInt64 bits = 0;
};

class DwgStreamFieldsTest : public ::testing::Test {
 protected:
  template <class F>
  Written write(OdDb::DwgVersion version, F&& fill) {
    controller.setFileVersion(version, 0);
    OdStaticRxObject<OdDwgFileStream> s;
    s.beginObjectWrite(&controller);
    fill(&s);
    Written out;
    out.bits = s.bitPosition();
    out.bytes = s.detachBuffer();
    return out;
  }
  void openFor(OdDwgFileStream& s, OdDb::DwgVersion version, const Written& w) {
    controller.setFileVersion(version, 0);
    s.beginObjectRead(w.bytes, static_cast<OdUInt32>(w.bits), &controller);
  }
  OdStaticRxObject<PlainController> controller;
};

TEST_F(DwgStreamFieldsTest, ThicknessByVersion) {
  struct Case {
    OdDb::DwgVersion version;
    double value;
    OdUInt64 bits;
    double readBack;
  };
  const Case cases[] = {
      {OdDb::kDwgVersionR2000, 0.0, 1, 0.0},     {OdDb::kDwgVersionR2000, 5e-11, 1, 0.0},
      {OdDb::kDwgVersionR2000, -5e-11, 1, 0.0},  {OdDb::kDwgVersionAC1500, 2.5, 1 + 66, 2.5},
      {OdDb::kDwgVersionR2000, 1.0, 1 + 2, 1.0}, {OdDb::kDwgVersionR14, 5e-11, 66, 5e-11},
      {OdDb::kDwgVersionR14, 0.0, 2, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const Written w = write(c.version, [&](OdDbDwgFiler* f) { writeDwgThickness(f, c.value); });
    EXPECT_EQ(w.bits, c.bits);
    OdStaticRxObject<OdDwgFileStream> r;
    openFor(r, c.version, w);
    EXPECT_EQ(readDwgThickness(&r), c.readBack);
    EXPECT_EQ(r.bitPosition(), w.bits);
  }
}

TEST_F(DwgStreamFieldsTest, ExtrusionByVersionAndNormalisation) {
  struct Case {
    OdDb::DwgVersion version;
    OdGeVector3d value;
    OdUInt64 bits;
    OdGeVector3d readBack;
  };
  const Case cases[] = {
      // 0,0,1 is one bit from R2000 on; in R14 three BDs (0.0, 0.0, 1.0).
      {OdDb::kDwgVersionR2000, OdGeVector3d(0, 0, 1), 1, OdGeVector3d(0, 0, 1)},
      {OdDb::kDwgVersionR14, OdGeVector3d(0, 0, 1), 6, OdGeVector3d(0, 0, 1)},
      // Along z the vector is written and read as a unit vector.
      {OdDb::kDwgVersionR2000, OdGeVector3d(0, 0, 0.5), 1 + 6, OdGeVector3d(0, 0, 1)},
      {OdDb::kDwgVersionR2000, OdGeVector3d(0, 0, -3), 1 + 2 + 2 + 66, OdGeVector3d(0, 0, -1)},
      {OdDb::kDwgVersionR2000, OdGeVector3d(0, 0, 0), 1 + 2 + 2 + 66, OdGeVector3d(0, 0, -1)},
      // Off the z axis it is kept as it is.
      {OdDb::kDwgVersionR2000, OdGeVector3d(0.6, 0, 0.8), 1 + 66 + 2 + 66, OdGeVector3d(0.6, 0, 0.8)},
      {OdDb::kDwgVersionR14, OdGeVector3d(0, 1e-300, 7), 2 + 66 + 66, OdGeVector3d(0, 1e-300, 7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.z);
    const Written w = write(c.version, [&](OdDbDwgFiler* f) { writeDwgExtrusion(f, c.value); });
    EXPECT_EQ(w.bits, c.bits);
    OdStaticRxObject<OdDwgFileStream> r;
    openFor(r, c.version, w);
    OdGeVector3d got(9, 9, 9);
    readDwgExtrusion(&r, got);
    EXPECT_EQ(got.x, c.readBack.x);
    EXPECT_EQ(got.y, c.readBack.y);
    EXPECT_EQ(got.z, c.readBack.z);
  }

  // A vector along z written plainly (as an older writer may have) reads back as a unit vector.
  for (double z : {-3.0, 0.0, 4.0}) {
    SCOPED_TRACE(z);
    const Written w = write(OdDb::kDwgVersionR2000, [&](OdDbDwgFiler* f) {
      f->writeBool(false);
      f->writeVector3d(OdGeVector3d(0, 0, z));
    });
    OdStaticRxObject<OdDwgFileStream> r;
    openFor(r, OdDb::kDwgVersionR2000, w);
    OdGeVector3d got;
    readDwgExtrusion(&r, got);
    EXPECT_EQ(got.z, z > 0 ? 1.0 : -1.0);
  }
}

}  // namespace

}  // namespace fileio_dwg_stream_fields_test
