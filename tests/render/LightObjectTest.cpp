// The light entity: a new light's record, cone angles, aim terms, the groups a file may leave out
// or give in its own way, and the photometric part that only memory records carry.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/math/OdGeMatrix3d.h"
#include "render/OdDbLight.h"
#include "tests/render/RenderObjectTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace render_light_object_test {

// Each test puts a light into a fresh drawing, sets or files it, and reads the values back through
// the getters. Groups are checked in three ways: the code list a new light writes, a hand-built
// DXF record with groups left out, and round trips through file and copy filers. The remaining
// tests call the setters and the transform directly, to pin the limits and fallbacks those apply.
// Angles are in radians, so this constant turns the expected degrees into the units the getters
// return.
constexpr double kDegree = 0.017453292519943295;

class LightObjectTest : public NewDatabaseFixture {
 protected:
  OdDbLightPtr make() { return rendertest::resident<OdDbLight>(m_db.get()); }
};

// The codes after the marker are compared as one ordered list, so adding, dropping or moving a
// group in the writer fails here. The spot type, 45 and 50 degrees and a map size of 256 are what
// a light holds before a setter has run.
TEST_F(LightObjectTest, NewLightRecord) {
  OdDbLightPtr light = make();
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2013);
  light->writeDxfFields(filer.get());
  EXPECT_EQ(rendertest::codesAfterMarker(filer.get(), OD_T("AcDbLight")),
            (std::vector<int>{90, 1, 70, 290, 63, 421, 291, 40, 10, 11, 72, 292, 41, 42, 50, 51, 293, 73, 91, 280}));
  EXPECT_EQ(light->lightType(), OdDbLight::kSpot);
  EXPECT_NEAR(light->hotspotAngle(), 45 * kDegree, 1e-12);
  EXPECT_NEAR(light->falloffAngle(), 50 * kDegree, 1e-12);
  EXPECT_EQ(light->shadowParameters().mapSize, 256);
}

// Falloff stays at least one degree above hotspot: 1.0 and 0.5 give 1.0 and 1.0 plus a degree. At
// the top the pair is capped at 159 and 160 degrees, which is where 3.0 and 3.1 radians (about 172
// and 178 degrees) end up. A negative hotspot becomes 0, and a falloff of 0.2 then stays as it is,
// being more than a degree away.
TEST_F(LightObjectTest, HotspotAndFalloffAreHeldInRange) {
  const struct {
    double hotspot, falloff, expectedHotspot, expectedFalloff;
  } cases[] = {
      {1.0, 0.5, 1.0, 1.0 + kDegree}, {3.0, 3.1, 159 * kDegree, 160 * kDegree},
      {-0.5, 0.2, 0.0, 0.2},          {0.1, 0.005, 0.1, 0.1 + kDegree},
      {0.0, 0.0, 0.0, kDegree},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.hotspot) + " " + std::to_string(c.falloff));
    OdDbLightPtr light = make();
    light->setHotspotAndFalloff(c.hotspot, c.falloff);
    EXPECT_NEAR(light->hotspotAngle(), c.expectedHotspot, 1e-12);
    EXPECT_NEAR(light->falloffAngle(), c.expectedFalloff, 1e-12);
  }
}

// The terms come from the XY part of the aim, brought to unit length: (0, -2, 1) gives -1.0, not
// -2 divided by the full length. An aim straight up has no XY part and falls back to 1.0 and 0.0.
// The light stands away from the origin, so a direction mistaken for a target point would give
// other terms.
TEST_F(LightObjectTest, AimTerms) {
  const struct {
    OdGeVector3d aim;
    double y, negX;
  } cases[] = {
      {{0, 0, 5}, 1.0, 0.0}, {{3, 0, 0}, 0.0, -1.0}, {{0, -2, 1}, -1.0, 0.0}, {{1, 1, 0}, M_SQRT1_2, -M_SQRT1_2}};
  for (const auto& c : cases) {
    OdDbLightPtr light = make();
    light->setPosition(OdGePoint3d(1, 2, 3));
    light->setLightDirection(c.aim);
    EXPECT_NEAR(light->directionY(), c.y, 1e-12);
    EXPECT_NEAR(light->directionNegX(), c.negX, 1e-12);
  }
}

TEST_F(LightObjectTest, DxfAsFilesGiveIt) {
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2000);
  OdDbLightPtr writer = make();
  // The qualified call writes just the entity part, leaving the light's own groups to be put in by
  // hand after the marker.
  writer->OdDbEntity::writeDxfFields(filer.get());
  filer->writeString(100, OdString("AcDbLight"));
  filer->writeInt32(90, 1);
  filer->writeString(1, OdString("Spotlight1"));
  filer->writeInt16(70, 2);
  filer->writeBool(290, true);
  // Code 90 has already come once with the value 1, so the reader has to tell the two apart by
  // their place in the record. The index 5 expected below is the low byte of this value.
  filer->writeInt32(90, OdInt32(0xC3000005u));  // the colour as some files give it
  filer->writeDouble(40, 5.4);
  filer->writeInt32(91, 100);  // no power of two: ignored
  filer->writeInt16(73, 2);
  filer->rewind();
  OdDbLightPtr light = make();
  // The target starts with limits of 4 and 8, so finding 1 and 10 after the read shows that the
  // read itself reset them.
  OdGiLightAttenuation changed;
  changed.startLimit = 4.0;
  changed.endLimit = 8.0;
  light->setLightAttenuation(changed);
  ASSERT_EQ(light->readDxfFields(filer.get()), eOk);
  EXPECT_EQ(dbtest::narrow(light->name()), "Spotlight1");
  EXPECT_EQ(light->lightType(), OdDbLight::kPoint);
  EXPECT_EQ(light->lightColor().colorIndexValue(), 5);
  EXPECT_EQ(light->intensity(), 5.4);
  EXPECT_EQ(light->shadowParameters().mapSize, 256);
  EXPECT_EQ(light->shadowParameters().mode, 2);
  // Limits the record leaves out take their new values, not the old ones.
  EXPECT_EQ(light->lightAttenuation().startLimit, 1.0);
  EXPECT_EQ(light->lightAttenuation().endLimit, 10.0);
}

// Four passes, DWG and DXF by file and copy filer, must give back the same values. The source
// never gets photometric data, so even the copy records must not make the target claim some.
TEST_F(LightObjectTest, RecordsByFilerKind) {
  OdDbLightPtr source = make();
  source->setName(OdString("Lamp"));
  source->setPosition(OdGePoint3d(1, 2, 3));
  source->setTargetLocation(OdGePoint3d(4, 5, 6));
  source->setIntensity(2.5);
  OdGiShadowParameters shadows = source->shadowParameters();
  shadows.mapSize = 1024;
  source->setShadowParameters(shadows);
  for (bool dxf : {false, true}) {
    for (OdDbFiler::FilerKind kind : {OdDbFiler::kFileFiler, OdDbFiler::kCopyFiler}) {
      SCOPED_TRACE(std::string(dxf ? "DXF " : "DWG ") + std::to_string(kind));
      OdDbLightPtr target = make();
      ASSERT_EQ(dxf ? rendertest::dxfRoundTrip(source.get(), target.get(), OdDb::kDwgVersionR2013, kind)
                    : rendertest::dwgRoundTrip(source.get(), target.get(), OdDb::kDwgVersionR2013, kind),
                eOk);
      EXPECT_EQ(dbtest::narrow(target->name()), "Lamp");
      EXPECT_EQ(target->position(), OdGePoint3d(1, 2, 3));
      EXPECT_EQ(target->targetLocation(), OdGePoint3d(4, 5, 6));
      EXPECT_EQ(target->intensity(), 2.5);
      EXPECT_EQ(target->shadowParameters().mapSize, 1024);
      EXPECT_NEAR(target->hotspotAngle(), source->hotspotAngle(), 1e-12);
      EXPECT_FALSE(target->hasPhotometricData());
    }
  }
}

// Scaling by 3 takes a new light's target from (1, 1, 1) to (3, 3, 3) and a spot's end limit from
// 5 to 15. A distant light keeps its limits under the same transform, so its type has to be set
// before the call.
TEST_F(LightObjectTest, MovingALight) {
  OdDbLightPtr spot = make();
  OdGiLightAttenuation limits;
  limits.startLimit = 2.0;
  limits.endLimit = 5.0;
  spot->setLightAttenuation(limits);
  ASSERT_EQ(spot->applyTransformDefault(OdGeMatrix3d::makeUniformScaling(3.0)), eOk);
  EXPECT_EQ(spot->targetLocation(), OdGePoint3d(3, 3, 3));
  EXPECT_DOUBLE_EQ(spot->lightAttenuation().endLimit, 15.0);
  OdDbLightPtr distant = make();
  distant->setLightType(OdDbLight::kDistant);
  distant->setLightAttenuation(limits);
  ASSERT_EQ(distant->applyTransformDefault(OdGeMatrix3d::makeUniformScaling(3.0)), eOk);
  EXPECT_EQ(distant->lightAttenuation().endLimit, 5.0);
}

}  // namespace render_light_object_test
