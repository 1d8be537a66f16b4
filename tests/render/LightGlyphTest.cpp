// How a light shows itself and lights: the glyph a viewport draws (size fixed in pixels, by type,
// when it is shown at all), the photometric values a file keeps in an xrecord, and what the light
// traits receive from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "database/object/OdDbObjectImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "gi/linetype/OdGiContextualColors.h"
#include "gi/render/OdGiLightTraitsImpl.h"
#include "render/OdDbLight.h"
#include "render/OdDbLightImpl.h"
#include "tests/render/GlyphDrawFake.h"
#include "tests/render/RenderObjectTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace render_light_glyph_test {

using glyphtest::rgb;
constexpr double kPi = 3.14159265358979323846;
const OdChar* const kPhotometric = OD_T("ADSK_XREC_PHOTOMETRICLIGHTINFO");

// Gives each test a database and one recording Draw. The traits, context and viewport settings
// carry over from one drawing to the next within a test; only the recorded shapes are cleared.
class LightGlyphTest : public NewDatabaseFixture {
 protected:
  void SetUp() override {
    NewDatabaseFixture::SetUp();
    // The classes are registered only if nobody has done so yet, and the flag lets TearDown undo
    // just the registration made here.
    if (!OdGiSpotLightTraits2Impl::desc()) {
      odGiRegisterLightTraitsImplClasses();
      m_registeredTraits = true;
    }
    m_draw.context.database = m_db.get();
  }
  void TearDown() override {
    if (m_registeredTraits) odGiUnregisterLightTraitsImplClasses();
    NewDatabaseFixture::TearDown();
  }

  // The target lies 5 units straight below the position, so the aim is (0, 0, -1) and lengths
  // along it can be read off the z coordinate.
  OdDbLightPtr make(OdInt32 type) {
    OdDbLightPtr light = rendertest::resident<OdDbLight>(m_db.get());
    light->setLightType(type);
    light->setPosition(OdGePoint3d(10, 20, 0));
    light->setTargetLocation(OdGePoint3d(10, 20, -5));
    return light;
  }
  // Files keep the photometric part in an xrecord that the load takes back.
  void givePhotometric(OdDbLight* light, std::initializer_list<OdResBufPtr> items) {
    OdResBufPtr head, last;
    // Links the items into one chain in the given order. The first becomes the head, and an empty
    // list would leave the head null.
    for (const OdResBufPtr& item : items) {
      if (head.isNull())
        head = item;
      else
        last->linkNext(item.get());
      last = item;
    }
    OdDbXrecordPtr xrecord = light->namedXrecordInExtensionDictionary(OdString(kPhotometric));
    xrecord->replaceItems(head.get(), m_db.get());
    // Runs the step that follows a load directly on the light, without a file. The light takes
    // over the values and drops the xrecord, so this has to come after the items are in place.
    OdDbObjectImpl::getImpl(light)->upgradeAfterLoad(light, 0, 27);
  }
  // Returns the shared m_draw, not a copy. References from two calls name the same object, so the
  // results of one drawing must be checked before the next one starts.
  OdStaticRxObject<glyphtest::Draw>& drawGlyph(const OdDbLight* light) {
    m_draw.geometry.segments.clear();
    m_draw.geometry.circles.clear();
    // The viewport is asked only when the world pass returns false; a true result leaves the
    // recording empty.
    if (!light->produceWorldGeometry(&m_world)) light->produceViewportGeometry(&m_draw);
    return m_draw;
  }

  OdStaticRxObject<glyphtest::Draw> m_draw;
  OdStaticRxObject<glyphtest::WorldDraw> m_world;
  bool m_registeredTraits = false;
};

TEST(LightColorTest, ColourTemperatureFollowsTheSplineOfTheTable) {
  // The weights 1/6, 4/6 and 1/6 are those of a uniform cubic B-spline, which passes near the
  // table rows and not through them. Red at 6500 K is (1.0 + 3.991556 + 0.956737) / 6 = 0.991382,
  // while the row itself holds 0.997889. At the first row the missing neighbour is replaced by the
  // row itself, which gives the factor 5.
  const struct {
    double kelvin, r, g, b;
  } cases[] = {
      {1000, 1.0, 0.75231, 0.7467105},  // (5 x row 0 + row 1) / 6
      {20000, 0.853613, 0.879406, 1.0},  // the last row exactly
      {25000, 0.853613, 0.879406, 1.0},  // held to 20000
      {500, 1.0, 0.75231, 0.7467105},  // held to 1000
      // On a row: (previous + 4 x this + next) / 6.
      {6500, (1.0 + 4 * 0.997889 + 0.956737) / 6, (0.961257 + 4 * 0.976421 + 0.950378) / 6, (0.95177 + 4 + 1) / 6},
  };
  for (const auto& c : cases) {
    double out[3];
    kelvinToRgb(c.kelvin, out);
    EXPECT_NEAR(out[0], c.r, 1e-6) << c.kelvin;
    EXPECT_NEAR(out[1], c.g, 1e-6) << c.kelvin;
    EXPECT_NEAR(out[2], c.b, 1e-6) << c.kelvin;
  }
  double out[3];
  // NaN compares false with both limits, so holding the value to a range by comparison alone need
  // not catch it; the result must still be finite.
  kelvinToRgb(std::nan(""), out);
  EXPECT_TRUE(std::isfinite(out[0]) && std::isfinite(out[1]) && std::isfinite(out[2]));
  // A refused preset must also overwrite the output with zeros, since the array still holds the
  // colour of the call before.
  EXPECT_FALSE(lampColorFromPreset(15, out));
  EXPECT_EQ(out[0] + out[1] + out[2], 0.0);
  EXPECT_TRUE(lampColorFromPreset(13, out));
  EXPECT_DOUBLE_EQ(out[2], 0.8);
}

TEST_F(LightGlyphTest, PeakIntensityByMethodAndType) {
  // Method 1 divides 1500 by the solid angle the light fills, 2 pi (1 - cos(half angle)). A full
  // sphere gives 1500 / 12.566 = 119.366, a half sphere twice that, and a spot of 47.5 degrees,
  // with a half angle of 23.75, about 2819. Method 2 yields a millionth of the value and method 0
  // the value itself.
  const struct {
    OdInt32 type, method;
    double expected;
  } cases[] = {
      {OdDbLight::kPoint, 1, 1500.0 / (2 * kPi * 2)},
      {OdDbLight::kDistant, 1, 1500.0 / (2 * kPi * (1 - std::cos(kPi / 2)))},
      {OdDbLight::kSpot, 1, 1500.0 / (2 * kPi * (1 - std::cos((47.5 * kPi / 180) / 2)))},
      {OdDbLight::kWeb, 1, 1500.0 / (2 * kPi * 2)},  // no web loaded: the whole sphere
      {OdDbLight::kPoint, 2, 0.0015},
      {OdDbLight::kPoint, 0, 1500.0},
  };
  for (const auto& c : cases) {
    OdDbLightPtr light = make(c.type);
    // Only the method is given, so the 1500 in the expected values is what the light holds when
    // the xrecord names no intensity.
    givePhotometric(light.get(), {OdResBuf::newWithInt16(70, static_cast<OdInt16>(c.method))});
    EXPECT_NEAR(implOf(light.get())->candelaIntensity(light.get()), c.expected, 1e-9) << c.type << "/" << c.method;
  }
  // Checks the expected formula against a number worked out by hand; no light is involved.
  EXPECT_NEAR(1500.0 / (2 * kPi * 2), 119.366, 1e-3);
}

TEST_F(LightGlyphTest, PhotometricXrecordIsTakenBackAndRemoved) {
  OdDbLightPtr light = make(OdDbLight::kSpot);
  // The checks below tie these codes to their effects: 40 arrives as the strength, 42 as the
  // colour temperature behind the tint, and 77 as the glyph display.
  givePhotometric(light.get(), {OdResBuf::newWithDouble(40, 800.0), OdResBuf::newWithInt16(71, 0),
                                OdResBuf::newWithDouble(42, 1000.0), OdResBuf::newWithInt16(77, 2),
                                OdResBuf::newWithString(300, OdString(OD_T("lamp.ies")))});
  EXPECT_TRUE(light->hasPhotometricData());
  EXPECT_EQ(light->glyphDisplay(), 2);
  EXPECT_TRUE(light->extensionDictionaryId().isNull());  // emptied and dropped

  OdSmartPtr<OdGiSpotLightTraits2> traits = OdGiSpotLightTraits2Impl::desc()->createInstance();
  // Comparing with the whole mask demands both bits; a test for non-zero would pass with one of
  // them.
  EXPECT_EQ(light->setDrawTraitsImpl(traits.get()) & 0x1800u, 0x1800u);
  EXPECT_DOUBLE_EQ(traits->strength(), 800.0);
  // The blue part of the 1000 K row in the colour temperature test.
  EXPECT_NEAR(traits->tint().values[2], 0.7467105, 1e-6);  // 1000 K

  // Without photometric data the second edition hears nothing of it.
  OdDbLightPtr plain = make(OdDbLight::kSpot);
  OdSmartPtr<OdGiSpotLightTraits2> untouched = OdGiSpotLightTraits2Impl::desc()->createInstance();
  plain->setDrawTraitsImpl(untouched.get());
  EXPECT_DOUBLE_EQ(untouched->strength(), 1500.0);
}

TEST_F(LightGlyphTest, GlyphSizesAreFixedInPixels) {
  // 100 pixels per unit: a point glyph reaches 20 pixels, a spot glyph is 40 pixels long.
  auto& point = drawGlyph(make(OdDbLight::kPoint).get());
  EXPECT_EQ(point.geometry.segments.size(), 3u);
  EXPECT_EQ(point.geometry.circles.size(), 1u);
  // The segment ends set the reach, 20 / 100 = 0.2 units; the ring stays inside at two thirds of
  // that, 0.1333.
  EXPECT_NEAR(point.reach(OdGePoint3d(10, 20, 0)), 0.2, 1e-9);
  EXPECT_NEAR(point.geometry.circles[0].radius, 0.2 * 2 / 3, 1e-9);
  EXPECT_TRUE(point.traits.linetypeCleared);
  EXPECT_EQ(point.traits.fillMode, kGiFillNever);

  auto& spot = drawGlyph(make(OdDbLight::kSpot).get());
  EXPECT_EQ(spot.geometry.segments.size(), 4u);
  // Stops the test on a wrong count, because circle 4 is indexed right below.
  ASSERT_EQ(spot.geometry.circles.size(), 5u);
  // The mouth is at 40 pixels along the aim (straight down here) with twice the barrel's radius.
  EXPECT_NEAR(spot.geometry.circles[4].center.distanceTo(OdGePoint3d(10, 20, -0.4)), 0.0, 1e-9);
  // The glyph is 0.4 units long and the barrel's radius is 0.12 of that, 0.048, so the mouth has
  // 0.096.
  EXPECT_NEAR(spot.geometry.circles[4].radius, 2 * 0.12 * 0.4, 1e-9);

  m_draw.context.lightGlyph = 50;  // (50 x 130 / 100 + 20) pixels
  // 50 x 130 / 100 + 20 is 85 pixels, or 0.85 units. With the setting at 0 the same formula leaves
  // the 20 pixels of the first check.
  EXPECT_NEAR(drawGlyph(make(OdDbLight::kPoint).get()).reach(OdGePoint3d(10, 20, 0)), 0.85, 1e-9);

  // A density of 0 along one axis gives no pixel size to work with, so the glyph is left out
  // altogether.
  m_draw.viewport.density = OdGeFlatPoint(0.0, 100.0);
  EXPECT_EQ(drawGlyph(make(OdDbLight::kPoint).get()).drawn(), 0u);
}

TEST_F(LightGlyphTest, WhenTheGlyphIsShown) {
  // On screen a glyph display of 0, or no photometric part, follows the drawing setting, while 1
  // shows the glyph and 2 hides it whatever the drawing says. In the plotting rows the light's own
  // plot flag decides, and it shows the glyph even with a display of 2.
  const struct {
    OdInt16 glyphDisplay;  // -1: no photometric part
    OdUInt8 drawingSetting;
    bool plotting, plotGlyph, shown;
  } cases[] = {
      {-1, 1, false, false, true}, {-1, 0, false, false, false}, {0, 0, false, false, false},
      {1, 0, false, false, true},  {2, 1, false, false, false},  {2, 1, true, false, false},
      {2, 1, true, true, true},    {-1, 1, true, false, false},  {-1, 1, true, true, true},
  };
  for (const auto& c : cases) {
    // The database and the context outlive a pass, so both settings are written anew for each
    // case, whereas the light is a fresh one.
    m_db->setLIGHTGLYPHDISPLAY(c.drawingSetting);
    m_draw.context.plotting = c.plotting;
    OdDbLightPtr light = make(OdDbLight::kPoint);
    light->setPlotGlyph(c.plotGlyph);
    // For -1 no xrecord is made at all, which is a different state from a stored 0 even though
    // both follow the drawing.
    if (c.glyphDisplay >= 0) givePhotometric(light.get(), {OdResBuf::newWithInt16(77, c.glyphDisplay)});
    EXPECT_EQ(drawGlyph(light.get()).drawn() > 0, c.shown)
        << c.glyphDisplay << " " << int(c.drawingSetting) << " " << c.plotting << " " << c.plotGlyph;
  }
}

TEST_F(LightGlyphTest, ColoursAndShapes) {
  OdDbLightPtr off = make(OdDbLight::kPoint);
  off->setOn(false);
  // A light that is switched off has a colour of its own for its segments.
  for (const auto& s : drawGlyph(off.get()).geometry.segments) EXPECT_EQ(s.color, rgb(190, 255, 127));

  // A web light whose file is missing draws a wire ball in the missing-web colour.
  OdDbLightPtr web = make(OdDbLight::kWeb);
  givePhotometric(web.get(), {OdResBuf::newWithString(300, OdString(OD_T("no-such-web.ies")))});
  auto& ball = drawGlyph(web.get());
  EXPECT_EQ(ball.geometry.circles.size(), 7u);
  EXPECT_TRUE(ball.geometry.segments.empty());
  for (const auto& c : ball.geometry.circles) EXPECT_EQ(c.color, rgb(255, 52, 0));
  // Counts the circles centred on the light with a radius of 0.2 x 14 / 15 = 0.18667 units. Five
  // of the seven qualify; the other two differ in centre or radius.
  int rings = 0;
  for (const auto& c : ball.geometry.circles)
    rings +=
        c.center.distanceTo(OdGePoint3d(10, 20, 0)) < 1e-9 && std::fabs(c.radius - 0.2 * 0.9333333333333333) < 1e-9;
  EXPECT_EQ(rings, 5);

  // A distant light draws nothing but its extended shape (shadow type 2): a sphere of three rings.
  OdDbLightPtr distant = make(OdDbLight::kDistant);
  EXPECT_EQ(drawGlyph(distant.get()).drawn(), 0u);
  // This is a copy, so the changed mode reaches the light only through the setter below.
  OdGiShadowParameters shadows = distant->shadowParameters();
  shadows.mode = 2;
  distant->setShadowParameters(shadows);
  EXPECT_EQ(drawGlyph(distant.get()).drawn(), 0u);  // radius 0: nothing to show
  givePhotometric(distant.get(), {OdResBuf::newWithInt16(73, 4), OdResBuf::newWithDouble(48, 3.0)});
  // Read just before the drawing, because the traits keep whatever colour the earlier drawings in
  // this test left.
  const OdUInt32 before = m_draw.traits.current.rawValue();
  auto& sphere = drawGlyph(distant.get());
  ASSERT_EQ(sphere.geometry.circles.size(), 3u);
  for (const auto& c : sphere.geometry.circles) {
    EXPECT_EQ(c.color, rgb(255, 229, 0));
    // The shape has the light's real size in world units and, unlike the glyph, does not depend on
    // the pixel density.
    EXPECT_DOUBLE_EQ(c.radius, 3.0);
  }
  // The colour before the shape is back afterwards.
  EXPECT_EQ(sphere.traits.current.rawValue(), before);

  // A cylinder of length 4 and radius 1: two rings and four sides along the aim.
  OdDbLightPtr tube = make(OdDbLight::kDistant);
  // Reuses the parameters from above, whose mode is still 2; without it a distant light would draw
  // nothing.
  tube->setShadowParameters(shadows);
  givePhotometric(tube.get(),
                  {OdResBuf::newWithInt16(73, 3), OdResBuf::newWithDouble(46, 4.0), OdResBuf::newWithDouble(48, 1.0)});
  auto& cylinder = drawGlyph(tube.get());
  EXPECT_EQ(cylinder.geometry.circles.size(), 2u);
  ASSERT_EQ(cylinder.geometry.segments.size(), 4u);
  for (const auto& s : cylinder.geometry.segments) EXPECT_NEAR(s.from.distanceTo(s.to), 4.0, 1e-9);
}

TEST_F(LightGlyphTest, AHighlightedLightShowsItsConesLimitsAndTarget) {
  // Reaches the implementation's fields, which the test reads and sets directly. The cast is
  // unchecked, so only lights may be passed.
  auto implOf = [](OdDbLight* light) { return static_cast<OdDbLightImpl*>(OdDbObjectImpl::getImpl(light)); };
  auto highlight = [](OdDbLight* light, bool on) { light->highlightThroughOverrule(OdDbFullSubentPath(), false, on); };
  // The extras land in the same vectors as the glyph, so they are told apart by colour.
  auto count = [](const std::vector<glyphtest::Circle>& circles, OdUInt32 color) {
    return std::count_if(circles.begin(), circles.end(), [&](const glyphtest::Circle& c) { return c.color == color; });
  };
  auto countLines = [](const std::vector<glyphtest::Segment>& lines, OdUInt32 color) {
    return std::count_if(lines.begin(), lines.end(), [&](const glyphtest::Segment& s) { return s.color == color; });
  };

  // A spot light aimed 5 units down: the falloff and hotspot cones and the axis.
  m_db->setLIGHTINGUNITS(2);
  OdDbLightPtr spot = make(OdDbLight::kSpot);
  // Both are full angles, and the cones use half of them: at 5 units the falloff ring has radius
  // tan(30 degrees) x 5 = 2.887 and the hotspot ring tan(22.5 degrees) x 5 = 2.071.
  spot->setHotspotAndFalloff(kPi / 4, kPi / 3);
  highlight(spot.get(), true);
  ASSERT_TRUE(implOf(spot.get())->m_highlighted);
  auto& lit = drawGlyph(spot.get());
  // The glyph's own five circles and one ring for each cone.
  EXPECT_EQ(lit.geometry.circles.size(), 5u + 2);
  // The glyph's four segments, two sides for each of the two cones, and the axis.
  EXPECT_EQ(lit.geometry.segments.size(), 4u + 5);
  // Making sure that there is exactly one falloff ring also ensures that the loop below really
  // checks its size.
  ASSERT_EQ(count(lit.geometry.circles, rgb(255, 87, 0)), 1);
  for (const auto& c : lit.geometry.circles) {
    if (c.color == rgb(255, 87, 0)) {
      EXPECT_NEAR(c.radius, std::tan(kPi / 6) * 5, 1e-9);
      EXPECT_NEAR(c.center.distanceTo(OdGePoint3d(10, 20, -5)), 0.0, 1e-9);
    }
    if (c.color == rgb(255, 255, 157)) {
      EXPECT_NEAR(c.radius, std::tan(kPi / 8) * 5, 1e-9);
    }
  }
  EXPECT_EQ(countLines(lit.geometry.segments, rgb(255, 87, 0)), 2);
  EXPECT_EQ(countLines(lit.geometry.segments, rgb(255, 255, 157)), 3);  // the hotspot's sides and the axis

  // Generic lighting adds the attenuation limits as cone sections, other units the illuminance distance.
  OdGiLightAttenuation limits = spot->lightAttenuation();
  limits.useLimits = true;
  limits.startLimit = 1.0;
  limits.endLimit = 3.0;
  spot->setLightAttenuation(limits);
  // Method and distance are set now, ahead of the table, so that the units alone decide which
  // sections appear.
  implOf(spot.get())->m_intensityMethod = 2;
  implOf(spot.get())->m_illuminanceDistance = 2.0;
  // With units 0 the two limit colours appear once each and the illuminance distance not at all;
  // with units 1 it is the other way round.
  const struct {
    OdInt16 units;
    OdUInt32 color;
    int sections;
  } sections[] = {{0, rgb(179, 226, 242), 1},
                  {0, rgb(52, 112, 171), 1},
                  {0, rgb(53, 112, 117), 0},
                  {1, rgb(53, 112, 117), 1},
                  {1, rgb(179, 226, 242), 0}};
  for (const auto& c : sections) {
    m_db->setLIGHTINGUNITS(c.units);
    auto& cut = drawGlyph(spot.get());
    EXPECT_EQ(count(cut.geometry.circles, c.color), c.sections) << c.units;
    // A section consists of a ring and two sides, so one section means two lines and none means no
    // lines.
    EXPECT_EQ(countLines(cut.geometry.segments, c.color), 2 * c.sections) << c.units;
  }
  // The colour before the extras is back afterwards.
  EXPECT_EQ(m_draw.traits.current.rawValue(), 0xC3000007u);

  // Without the highlight only the glyph's five circles remain, although the limits and the
  // distance are still set on the light.
  highlight(spot.get(), false);
  EXPECT_EQ(drawGlyph(spot.get()).geometry.circles.size(), 5u);

  // A point light without a target and nothing else to show stays as it is.
  m_db->setLIGHTINGUNITS(2);
  OdDbLightPtr point = make(OdDbLight::kPoint);
  highlight(point.get(), true);
  // The request itself is turned down: with nothing extra to show, the flag stays false.
  EXPECT_FALSE(implOf(point.get())->m_highlighted);
  // With a target: the line to it, and the illuminance distance as two rings about the light.
  implOf(point.get())->m_hasTarget = true;
  implOf(point.get())->m_intensityMethod = 2;
  implOf(point.get())->m_illuminanceDistance = 4.0;
  // Has to be asked again, because whether there is something to show is settled when the
  // highlight is requested and the first request was refused.
  highlight(point.get(), true);
  EXPECT_TRUE(implOf(point.get())->m_highlighted);
  auto& aimed = drawGlyph(point.get());
  ASSERT_EQ(countLines(aimed.geometry.segments, rgb(250, 125, 0)), 1);
  EXPECT_EQ(count(aimed.geometry.circles, rgb(53, 112, 117)), 2);
  for (const auto& s : aimed.geometry.segments)
    if (s.color == rgb(250, 125, 0)) {
      // The line ends at the target location that make() has given the light from the start; only
      // the flag saying that it has a target was missing.
      EXPECT_TRUE(s.to.isEqualTo(OdGePoint3d(10, 20, -5)));
    }
  for (const auto& c : aimed.geometry.circles)
    if (c.color == rgb(53, 112, 117)) {
      EXPECT_DOUBLE_EQ(c.radius, 4.0);
    }

  // A distant light never has extras; erasing a light clears its state.
  OdDbLightPtr distant = make(OdDbLight::kDistant);
  highlight(distant.get(), true);
  EXPECT_FALSE(implOf(distant.get())->m_highlighted);
  // The point light was highlighted above, so the flag has something to lose when the light is
  // erased.
  point->setErasedState(true);
  EXPECT_FALSE(implOf(point.get())->m_highlighted);
}

// A viewport with contextual colours gives every part of the glyph its colour from them (3 the
// glyph and the line to the target, 4 hotspot, 5 falloff, 6 and 7 the limits, 8 the light's shape,
// 9 the illuminance distance, 10 and 11 a web light's mesh or missing web), an off light too.
TEST_F(LightGlyphTest, ContextualColoursColourEveryPart) {
  // Puts the index into the red byte, so a recorded colour tells which entry was asked for: 3
  // becomes rgb(30, 1, 2) and 11 becomes rgb(110, 1, 2). It is static because a member function of
  // a local class cannot use an automatic variable of the enclosing function.
  static const auto shade = [](int index) { return rgb(static_cast<OdUInt8>(10 * index), 1, 2); };
  class Shades : public OdGiContextualColors {
   public:
    OdCmRawColor colorAt(int index) const override { return OdCmRawColor(shade(index)); }
    bool switchAt(int) const override { return false; }
    void setFlags(OdUInt32, bool) override {}
    bool testFlags(OdUInt32) const override { return false; }
  };
  // The interface's class, as the graphics module registers it.
  const bool registering = OdGiContextualColors::desc() == nullptr;
  if (registering) OdGiContextualColors::rxInit();
  OdStaticRxObject<Shades> colors;
  // A plain pointer to a local object, while m_draw belongs to the fixture and lives longer, so it
  // is set back to null before the test ends.
  m_draw.viewport.colors = &colors;
  auto implOf = [](OdDbLight* light) { return static_cast<OdDbLightImpl*>(OdDbObjectImpl::getImpl(light)); };
  auto colorsOf = [](const glyphtest::Draw& draw) {
    std::vector<OdUInt32> seen;
    for (const auto& s : draw.geometry.segments) seen.push_back(s.color);
    for (const auto& c : draw.geometry.circles) seen.push_back(c.color);
    // Sorting and removing repeats makes this a set of colours. The expected lists therefore stand
    // in ascending order of index, which is also the order of the shades.
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    return seen;
  };
  using Colors = std::vector<OdUInt32>;

  OdDbLightPtr off = make(OdDbLight::kPoint);
  off->setOn(false);
  EXPECT_EQ(colorsOf(drawGlyph(off.get())), Colors{shade(3)});

  // Units 0 bring in the attenuation limits, which account for shades 6 and 7 below.
  m_db->setLIGHTINGUNITS(0);
  OdDbLightPtr spot = make(OdDbLight::kSpot);
  spot->setHotspotAndFalloff(kPi / 4, kPi / 3);
  OdGiLightAttenuation limits = spot->lightAttenuation();
  limits.useLimits = true;
  limits.startLimit = 1.0;
  limits.endLimit = 3.0;
  spot->setLightAttenuation(limits);
  spot->highlightThroughOverrule(OdDbFullSubentPath(), false, true);
  EXPECT_EQ(colorsOf(drawGlyph(spot.get())), (Colors{shade(3), shade(4), shade(5), shade(6), shade(7)}));

  // Leaves the units that show the limits, so that the illuminance distance gets its rings and
  // shade 9 appears.
  m_db->setLIGHTINGUNITS(2);
  OdDbLightPtr aimed = make(OdDbLight::kPoint);
  // These fields have to be set before the highlight is requested, or the light would refuse it.
  implOf(aimed.get())->m_hasTarget = true;
  implOf(aimed.get())->m_intensityMethod = 2;
  implOf(aimed.get())->m_illuminanceDistance = 4.0;
  aimed->highlightThroughOverrule(OdDbFullSubentPath(), false, true);
  EXPECT_EQ(colorsOf(drawGlyph(aimed.get())), (Colors{shade(3), shade(9)}));

  OdDbLightPtr web = make(OdDbLight::kWeb);
  givePhotometric(web.get(), {OdResBuf::newWithString(300, OdString(OD_T("no-such-web.ies")))});
  EXPECT_EQ(colorsOf(drawGlyph(web.get())), Colors{shade(11)});

  OdDbLightPtr distant = make(OdDbLight::kDistant);
  OdGiShadowParameters shadows = distant->shadowParameters();
  shadows.mode = 2;
  distant->setShadowParameters(shadows);
  givePhotometric(distant.get(), {OdResBuf::newWithInt16(73, 4), OdResBuf::newWithDouble(48, 3.0)});
  // A distant light has no glyph, so shade 3 is absent and the shape's colour stands alone.
  EXPECT_EQ(colorsOf(drawGlyph(distant.get())), Colors{shade(8)});
  m_draw.viewport.colors = nullptr;
  if (registering) OdGiContextualColors::rxUninit();
}

TEST_F(LightGlyphTest, WorldDrawingLeavesTheGlyphToTheViewport) {
  OdDbLightPtr light = make(OdDbLight::kPoint);
  // False is the answer that makes drawGlyph go on to the viewport, where the pixel size is known.
  for (OdInt32 kind : {kGiRegenStandardDisplay, kGiRegenHideOrShade, kGiRegenRender}) {
    m_world.regeneration = kind;
    EXPECT_FALSE(light->produceWorldGeometry(&m_world)) << kind;
  }
  // When exploding, the light reports itself done in the world pass, so no viewport pass follows.
  m_world.regeneration = kGiRegenForExplode;
  EXPECT_TRUE(light->produceWorldGeometry(&m_world));
}

TEST_F(LightGlyphTest, SavesPutThePhotometricValuesBackIntoTheirXrecord) {
  OdDbLightPtr light = make(OdDbLight::kSpot);
  givePhotometric(light.get(),
                  {OdResBuf::newWithDouble(40, 800.0), OdResBuf::newWithDouble(42, 1000.0),
                   OdResBuf::newWithInt16(77, 2), OdResBuf::newWithString(300, OdString(OD_T("lamp.ies")))});
  // The load has removed the xrecord, so whatever is found below was written by this call.
  OdDbObjectImpl::getImpl(light.get())->downgradeForSave(light.get(), 0, 27);
  const OdDbObjectId dictionaryId = light->extensionDictionaryId();
  ASSERT_FALSE(dictionaryId.isNull());
  OdDbXrecordPtr xrecord = OdDbXrecordPtr::cast(
      OdDbDictionaryPtr::cast(dictionaryId.fetchObject().get())->openEntry(OdString(kPhotometric)).get());
  ASSERT_FALSE(xrecord.isNull());
  OdResBufPtr items;
  xrecord->itemChain(items, m_db.get());
  std::vector<int> codes;
  for (OdResBufPtr item = items; !item.isNull(); item = item->next()) codes.push_back(item->typeCode());
  // The save writes the full set of 24 values in a fixed order, although only four were given: the
  // web file name comes first, the glyph display last, and there is no code 52.
  EXPECT_EQ(codes, (std::vector<int>{300, 70, 40, 41, 71, 42, 72, 43, 44, 45, 73, 46,
                                     47,  48, 74, 75, 76, 49, 50, 51, 53, 54, 55, 77}));
  EXPECT_EQ(items->stringValue(), OdString(OD_T("lamp.ies")));
  // The third item is the one with code 40, after 300 and 70.
  EXPECT_EQ(items->next()->next()->doubleValue(), 800.0);

  // Loading the saved form gives the same light back.
  OdDbObjectImpl::getImpl(light.get())->upgradeAfterLoad(light.get(), 0, 27);
  EXPECT_TRUE(light->extensionDictionaryId().isNull());
  EXPECT_EQ(light->glyphDisplay(), 2);
  OdSmartPtr<OdGiSpotLightTraits2> traits = OdGiSpotLightTraits2Impl::desc()->createInstance();
  light->setDrawTraitsImpl(traits.get());
  EXPECT_DOUBLE_EQ(traits->strength(), 800.0);

  SCOPED_TRACE("versions that cannot hold lights lose them; older ones mark them");
  // The limits depend on the format: version 21 marks the light in format 0 but erases it in
  // format 1, where 25 is marked. Version 27 in format 0 leaves the light untouched.
  const struct {
    int format, version;
    bool erased, marked;
  } saves[] = {
      {0, 16, true, false}, {1, 21, true, false}, {0, 21, false, true}, {1, 25, false, true}, {0, 27, false, false}};
  for (const auto& c : saves) {
    SCOPED_TRACE(testing::Message() << c.format << "/" << c.version);
    OdDbLightPtr saved = make(OdDbLight::kPoint);
    OdDbObjectImpl::getImpl(saved.get())->downgradeForSave(saved.get(), c.format, c.version);
    EXPECT_EQ(saved->ownId().isErasedOrMissing(), c.erased);
    EXPECT_TRUE(saved->extensionDictionaryId().isNull());  // nothing photometric to keep
    bool marked = false;
    // A light without such extended data gives a null chain, so the loop does not run and the
    // light counts as unmarked.
    for (OdResBufPtr item = saved->xDataFor(OdString(OD_T("ACAD"))); !item.isNull(); item = item->next())
      marked |= item->typeCode() == 1000 && item->stringValue() == OdString(OD_T("AcDbSavedByObjectVersion"));
    EXPECT_EQ(marked, c.marked);
  }
}

}  // namespace render_light_glyph_test
