// View properties: the viewport's traits snapshot and its dependents are re-read only when the
// objects changed, and applying them draws the background behind the view.

#include <algorithm>
#include <string>
#include <vector>

#include "gi/interfaces/OdGiGradientBackgroundTraits.h"
#include "gi/interfaces/OdGiImageBackgroundTraits.h"
#include "gi/interfaces/OdGiImageFileTexture.h"
#include "gi/interfaces/OdGiRenderEnvironmentTraits.h"
#include "gi/interfaces/OdGiRenderSettingsTraits.h"
#include "gi/interfaces/OdGiSolidBackgroundTraits.h"
#include "gi/interfaces/OdGiViewportTraits.h"
#include "gi/interfaces/OdGiVisualStyleTraits.h"
#include "gs/properties/OdGsProperties.h"
#include "gi/raster/OdGiRasterImage.h"
#include "gi/raster/OdGiRasterImageLoader.h"
#include "gs/properties/OdGsTraitsImpl.h"
#include "gs/view/OdGsViewImpl.h"
#include "runtime/errors/OdError.h"
#include "tests/gs/GsTestSupport.h"

namespace gs_view_properties_test {

namespace {

using gstest::fakeId;

// Hands the traits what its fields hold at the moment of the call. Tests change the fields between
// updates to see whether the properties notice.
class Viewport : public gstest::TestDrawable {
 public:
  OdDbIdStub* background = nullptr;
  OdDbIdStub* visualStyle = nullptr;
  OdDbIdStub* renderSettings = nullptr;
  double brightness = 50.0;
  double toneReal = 65.0;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    OdSmartPtr<OdGiViewportTraits> t = OdSmartPtr<OdGiViewportTraits>::cast(traits);
    if (t.isNull()) return 0;
    // A null id is not passed on, so the traits keep what they had for it. Setting the field back
    // to null is how a test makes the viewport drop its background.
    if (background) t->assignBackground(background);
    if (visualStyle) t->assignVisualStyle(visualStyle);
    if (renderSettings) t->assignRenderSettings(renderSettings);
    t->assignBrightness(brightness);
    OdStaticRxObject<OdGiToneOperatorParameters> tone;
    tone.setFirstReal(toneReal);
    t->assignToneOperatorParameters(tone);
    return 0;
  }
};

class Background : public gstest::TestDrawable {
 public:
  // Decides which sort of background properties is built for the object: the tests use 5 for
  // solid, 6 for gradient and 7 for image, and 3 as one that is refused.
  OdUInt32 kind = 5;
  // The solid background uses the first colour only; the gradient takes all three as top, middle
  // and bottom.
  OdCmRawColor colors[3] = {odGsTrueColor(255, 0, 0), odGsTrueColor(0, 255, 0), odGsTrueColor(0, 0, 255)};
  double horizon = 0.5, height = 0.0, rotation = 0.0;
  // An image background: the file, tiled at the scale.
  OdString image = OD_T("tile.png");
  double scale = 1.0;
  OdUInt32 drawableKind() const override { return kind; }
  // One object answers for all three sorts of background. Each cast gives null unless the traits
  // are of that sort, so just the matching block has an effect.
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    if (auto i = OdSmartPtr<OdGiImageBackgroundTraits>::cast(traits); !i.isNull()) {
      i->setImageFilename(image);
      i->setUseTiling(true);
      i->setXScale(scale);
      i->setYScale(scale);
    }
    if (auto solid = OdSmartPtr<OdGiSolidBackgroundTraits>::cast(traits); !solid.isNull())
      solid->setColorSolid(colors[0]);
    if (auto g = OdSmartPtr<OdGiGradientBackgroundTraits>::cast(traits); !g.isNull()) {
      g->setColorTop(colors[0]);
      g->setColorMiddle(colors[1]);
      g->setColorBottom(colors[2]);
      g->setHorizon(horizon);
      g->setHeight(height);
      g->setRotation(rotation);
    }
    return 0;
  }
};

class VisualStyleObject : public gstest::TestDrawable {
 public:
  // When false the traits are handed a null style, which differs from a viewport that names no
  // visual style at all.
  bool carries = true;
  OdStaticRxObject<OdGiVisualStyleDataContainer> style;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    if (auto t = OdSmartPtr<OdGiVisualStyleTraits>::cast(traits); !t.isNull())
      t->setOdGiVisualStyle(carries ? &style : nullptr);
    return 0;
  }
};

class RenderSettingsObject : public gstest::TestDrawable {
 public:
  bool checker = true;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    if (auto t = OdSmartPtr<OdGiRenderSettingsTraits>::cast(traits); !t.isNull()) {
      OdGiRenderSettingsTraitsData data;
      // The one setting the tests vary; the rest of the data keeps its defaults on each read.
      data.diagnosticBackgroundEnabled = checker;
      t->setRenderSettingsData(data);
    }
    return 0;
  }
};

class EnvironmentObject : public gstest::TestDrawable {
 public:
  // Read again on every call, so changing the name is enough to make the next comparison differ.
  OdString image = OD_T("sky.png");
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    if (auto t = OdSmartPtr<OdGiRenderEnvironmentTraits>::cast(traits); !t.isNull()) {
      OdGiImageFileTexturePtr texture(OdGiImageFileTexture::desc()->createInstance());
      texture->assignFileName(image);
      t->setEnvironmentMap(texture.get());
    }
    return 0;
  }
};

// A picture of a size, without pixels.
class SizedImage : public OdGiRasterImage {
 public:
  // The tile test changes both before each update; together with the background's scale they fix
  // the size of a tile in pixels.
  OdUInt32 width = 2, height = 2;
  OdUInt32 widthInPixels() const override { return width; }
  OdUInt32 heightInPixels() const override { return height; }
  OdUInt32 bitsPerPixel() const override { return 24; }
};

// Loads every name as the image it holds, and notes the names.
class ImageLoader : public OdStaticRxObject<OdGiRasterImageLoaderPE> {
 public:
  OdSmartPtr<SizedImage> image = OdRxObjectImpl<SizedImage>::createObject();
  std::vector<OdString> names;
  // Succeeds for any name and hands out the one shared image, so the size set on it applies to
  // every file.
  OdGiRasterImagePtr loadImage(const OdString& fileName, OdRxObject*, OdUInt32) override {
    names.push_back(fileName);
    return OdGiRasterImagePtr(image.get());
  }
};

// A drawing context that loads images through the loader.
class ImageContext : public gstest::TestContext {
 public:
  ImageLoader loader;
  // Answers for the raster loader class itself and leaves every other class, null included, to the
  // base context.
  OdRxObject* queryInterface(const OdRxClass* asked) const override {
    if (asked && asked == OdGiRasterImageLoaderPE::desc()) {
      auto* own = const_cast<ImageLoader*>(&loader);
      // The pointer is handed out with a reference for the caller to release, so one is added
      // first. The const_cast is needed because the method is const.
      own->addReference();
      return own;
    }
    return gstest::TestContext::queryInterface(asked);
  }
};

// Records what the properties draw, in field coordinates of a 20 x 10 field.
class Target : public OdGsPropertiesTarget {
 public:
  gstest::TestContext* context = nullptr;
  // Field to device: identity unless a test sets the field onto its 200 x 100 pixels.
  OdGeMatrix3d toDevice;
  // One picture as it was drawn. u and v are the steps for one image pixel, so a picture n pixels
  // wide and high ends at origin + u * n + v * n.
  struct Raster {
    OdGePoint3d origin;
    OdGeVector3d u, v;
  };
  std::vector<Raster> rasters;
  // While false, the view reports that it has no visual style and viewStyle is left unread.
  bool hasStyle = false;
  OdStaticRxObject<OdGiVisualStyleDataContainer> viewStyle;
  // A marker that is neither null nor a real object, so a stored null can be told from no call at
  // all. It must not be dereferenced before storeVisualStyle() has replaced it.
  const OdGiVisualStyle* stored = reinterpret_cast<const OdGiVisualStyle*>(1);
  OdCmRawColor color;
  std::vector<std::pair<std::vector<OdGePoint3d>, OdUInt32>> polygons;  // points, colour word
  std::vector<std::pair<std::vector<OdGePoint3d>, std::vector<OdUInt32>>> quads;

  OdGiContext* drawingContext() const override { return context; }
  void storeVisualStyle(const OdGiVisualStyle* style) override { stored = style; }
  bool copyViewVisualStyleInto(OdGiVisualStyle& c) const override {
    if (hasStyle) c.assignFrom(viewStyle);
    return hasStyle;
  }
  void viewFieldCorners(OdGePoint3d p[4]) const override {
    // Runs counter-clockwise from the lower left, so index 2 is the upper right corner (10, 5),
    // which the solid background test relies on.
    p[0] = {-10, -5, 0}, p[1] = {10, -5, 0}, p[2] = {10, 5, 0}, p[3] = {-10, 5, 0};
  }
  OdGeMatrix3d outputTransform() const override { return toDevice; }
  // 200 x 100 pixels for a field of 20 x 10 units, that is 10 pixels to a unit.
  void deviceSize(double& w, double& h) const override { w = 200, h = 100; }
  // Smaller than the device on purpose of the numbers: 80 x 40 splits into 8 x 8 cells of 10 x 5
  // for the checker test.
  void viewportDeviceCorners(OdGePoint3d& ll, OdGePoint3d& ur) const override { ll = {0, 0, 0}, ur = {80, 40, 0}; }
  void setColor(const OdCmRawColor& c) override { color = c; }
  void fillPolygon(OdInt32 n, const OdGePoint3d* p) override {
    // The colour is taken as it stands now, so setColor() has to come before the fill it is meant
    // for.
    polygons.push_back({std::vector<OdGePoint3d>(p, p + n), color.rawValue()});
  }
  void fillShadedQuad(const OdGePoint3d* p, const OdCmRawColor* c) override {
    std::vector<OdUInt32> words;
    for (int i = 0; i < 4; ++i) words.push_back(c[i].rawValue());
    quads.push_back({std::vector<OdGePoint3d>(p, p + 4), words});
  }
  void drawRaster(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                  const OdGiRasterImage*) override {
    rasters.push_back({origin, u, v});
  }
  // Device polygons land in the same list as field polygons; the checker test reads its corners
  // there in device coordinates.
  void fillDevicePolygon(OdInt32 n, const OdGePoint3d* p) override { fillPolygon(n, p); }
};

class ViewPropertiesTest : public gstest::GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    viewport = OdRxObjectImpl<Viewport>::createObject();
    viewport->id = fakeId(1);
    background = OdRxObjectImpl<Background>::createObject();
    background->id = fakeId(2);
    style = OdRxObjectImpl<VisualStyleObject>::createObject();
    style->id = fakeId(3);
    settings = OdRxObjectImpl<RenderSettingsObject>::createObject();
    settings->id = fakeId(4);
    // The casts give the list one element type. Each object is filed under its own identity, which
    // is how the opener finds it again from an id in the traits.
    for (OdGiDrawable* d : {static_cast<OdGiDrawable*>(viewport.get()), static_cast<OdGiDrawable*>(background.get()),
                            static_cast<OdGiDrawable*>(style.get()), static_cast<OdGiDrawable*>(settings.get())})
      context.objects[d->objectIdentity()] = d;
    target.context = &context;
    properties = OdSmartPtr<OdGsViewportProperties>(OdGsViewportProperties::desc()->createInstance());
    // The test opens objects itself, as a view would through its drawing context.
    openerContext() = &context;
    properties->setOpener(&open);
  }
  void TearDown() override {
    // The properties go first, while the objects they were read from and the context behind the
    // opener still exist.
    properties.releaseHeld();
    viewport.releaseHeld();
    background.releaseHeld();
    style.releaseHeld();
    settings.releaseHeld();
    context.objects.clear();
    GsTest::TearDown();
  }
  // The opener is a plain function without state, so the context it should use is kept in a
  // static. A test that needs another context swaps this pointer and puts it back.
  static gstest::TestContext*& openerContext() {
    static gstest::TestContext* c = nullptr;
    return c;
  }
  static OdSmartPtr<OdGiDrawable> open(OdDbIdStub* id) { return openerContext()->fetchDrawableForId(id); }
  // The kinds are a bit mask and the default sets its five lowest bits, so one call refreshes the
  // viewport and the dependents it names.
  void update(OdUInt32 kinds = 0x1F) { properties->updateFromDrawable(viewport.get(), nullptr, kinds); }

  OdSmartPtr<Viewport> viewport;
  OdSmartPtr<Background> background;
  OdSmartPtr<VisualStyleObject> style;
  OdSmartPtr<RenderSettingsObject> settings;
  gstest::TestContext context;
  Target target;
  OdSmartPtr<OdGsViewportProperties> properties;
};

TEST_F(ViewPropertiesTest, AnUnchangedViewportIsReadOnceMoreAndKeepsItsSnapshot) {
  viewport->background = background->id;
  update();
  const ViewportTraitsSnapshot* first = properties->snapshot();
  // Held by a smart pointer, so the old background properties stay alive and an equal address
  // later cannot be a new object at a reused place.
  OdGsPropertiesPtr firstBackground = properties->propertiesOfKind(kGsBackgroundProperties);
  ASSERT_TRUE(first);
  ASSERT_FALSE(firstBackground.isNull());
  // The first update reads the traits once. The second reads them once more to compare, finds them
  // equal and takes no new snapshot, which makes 2.
  EXPECT_EQ(properties->traitsReads(), 1);

  update();
  EXPECT_EQ(properties->traitsReads(), 2);  // the staleness check
  // The same address means that the snapshot was kept, not rebuilt with equal values.
  EXPECT_EQ(properties->snapshot(), first);
  EXPECT_EQ(properties->propertiesOfKind(kGsBackgroundProperties).get(), firstBackground.get());

  // The tone parameters are carried but not compared.
  viewport->toneReal = 120.0;
  update();
  EXPECT_EQ(properties->snapshot(), first);

  // Brightness is compared, so this change brings a new snapshot. It carries along the tone value
  // of 120 that the update before had passed over.
  viewport->brightness = 70.0;
  update();
  ASSERT_TRUE(properties->snapshot());
  EXPECT_EQ(properties->snapshot()->brightness, 70.0);
  EXPECT_EQ(properties->snapshot()->tone.firstReal(), 120.0);

  // A viewport that drops its background releases the background properties.
  viewport->background = nullptr;
  update(kGsViewportProperties | kGsBackgroundProperties);
  EXPECT_TRUE(properties->propertiesOfKind(kGsBackgroundProperties).isNull());
  // 32 is the bit just above the default mask; a kind that is not held gives null, not an error.
  EXPECT_TRUE(properties->propertiesOfKind(32).isNull());
  // The viewport kind is answered by the object itself.
  EXPECT_EQ(properties->propertiesOfKind(kGsViewportProperties).get(), properties.get());
}

// A view that reads its viewport through the test's drawing context.
class ContextView : public OdGsViewImpl {
 public:
  OdGiContext* context = nullptr;
  OdGiContext* drawingContext() const override { return context; }
};

TEST_F(ViewPropertiesTest, AViewNamesTheBackgroundItShowsByItsObject) {
  OdSmartPtr<ContextView> view = OdRxObjectImpl<ContextView>::createObject();
  view->context = &context;
  OdGsClientViewInfo info;
  // The view is attached without a device. This id, opened through the view's drawing context, is
  // all it has to find its viewport object.
  info.viewportId = viewport->id;
  view->attachToDevice(nullptr, &info);
  // Without viewport properties there is nothing to bind.
  view->assignBackgroundById(background->id);
  EXPECT_EQ(view->backgroundId(), nullptr);

  viewport->background = background->id;
  // Only these two kinds are read, so the view has background properties but none for a visual
  // style.
  ASSERT_TRUE(view->updateViewportProperties(kGsViewportProperties | kGsBackgroundProperties));
  EXPECT_EQ(view->backgroundId(), background->id);
  // No visual style sub-properties: an id given for one binds nothing.
  view->assignVisualStyleById(style->id);
  EXPECT_EQ(view->visualStyleId(), nullptr);

  OdSmartPtr<Background> other = OdRxObjectImpl<Background>::createObject();
  other->id = fakeId(5);
  // A colour that no other background here uses, so the polygon drawn below tells which background
  // is bound.
  other->colors[0] = odGsTrueColor(0, 0, 9);
  context.objects[other->id] = other.get();
  view->assignBackgroundById(other->id);
  EXPECT_EQ(view->backgroundId(), other->id);
  // What the view's properties draw is the other background's colour.
  OdGsPropertiesPtr own = view->viewportProperties();
  ASSERT_FALSE(own.isNull());
  own->applyTo(target, nullptr, kGsViewportProperties | kGsBackgroundProperties);
  ASSERT_EQ(target.polygons.size(), 1u);
  EXPECT_EQ(target.polygons[0].second, odGsTrueColor(0, 0, 9).rawValue());
  // An id that opens nothing leaves the binding as it was.
  view->assignBackgroundById(fakeId(50));
  EXPECT_EQ(view->backgroundId(), other->id);
  own.releaseHeld();
  view.releaseHeld();
}

TEST_F(ViewPropertiesTest, ASolidBackgroundFillsTheFieldUnlessThePlotOrTheVisualStyleHidesIt) {
  viewport->background = background->id;
  update();
  properties->applyTo(target, nullptr, 3);
  ASSERT_EQ(target.polygons.size(), 1u);
  EXPECT_EQ(target.polygons[0].second, odGsTrueColor(255, 0, 0).rawValue());
  EXPECT_EQ(target.polygons[0].first.size(), 4u);
  EXPECT_EQ(target.polygons[0].first[2].x, 10.0);

  // A changed colour is seen on the next update.
  background->colors[0] = odGsTrueColor(1, 2, 3);
  // The viewport's own values are as before; only the object behind its background id differs. The
  // update must therefore check the dependents even when the viewport's snapshot is kept.
  update();
  target.polygons.clear();
  properties->applyTo(target, nullptr, 3);
  ASSERT_EQ(target.polygons.size(), 1u);
  EXPECT_EQ(target.polygons[0].second, odGsTrueColor(1, 2, 3).rawValue());

  // The target appends and never clears, so each check starts from an empty list.
  target.polygons.clear();
  context.plotting = true;
  properties->applyTo(target, nullptr, 3);
  EXPECT_TRUE(target.polygons.empty());
  // Switched off again before the visual style check, since plotting alone would already keep the
  // background from being drawn.
  context.plotting = false;

  // A view whose visual style does not show backgrounds.
  target.hasStyle = true;
  // At 0 the display settings hide the background, and at 1 they show it again. The style is asked
  // for at each applyTo(), so no update is needed between the two.
  target.viewStyle.setProperty(OdGiVisualStyle::kDisplaySettings, OdInt32(0));
  properties->applyTo(target, nullptr, 3);
  EXPECT_TRUE(target.polygons.empty());
  target.viewStyle.setProperty(OdGiVisualStyle::kDisplaySettings, OdInt32(1));
  properties->applyTo(target, nullptr, 3);
  EXPECT_EQ(target.polygons.size(), 1u);
}

// Whether a point lies in one of the quads (convex, in x-y).
bool covered(const OdGePoint3d& p,
             const std::vector<std::pair<std::vector<OdGePoint3d>, std::vector<OdUInt32>>>& quads) {
  // A point lies in a convex quad when it is on the same side of all four edges. For corners
  // (0,0), (2,0), (2,2), (0,2) the point (1,1) gives 2 at every edge, while (3,1) gives 2 at the
  // first and -2 at the second. Comparing signs makes it work for either winding.
  for (const auto& [q, colors] : quads) {
    int sign = 0;
    bool inside = true;
    for (int i = 0; i < 4; ++i) {
      const OdGePoint3d& a = q[i];
      const OdGePoint3d& b = q[(i + 1) % 4];
      const double c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
      // A point on an edge line takes no side there, so one on the border between two quads is not
      // lost to both.
      if (std::fabs(c) < 1e-9) continue;
      const int s = c > 0 ? 1 : -1;
      if (sign && s != sign) inside = false;
      sign = s;
    }
    if (inside) return true;
  }
  return false;
}

TEST_F(ViewPropertiesTest, GradientBandsByHeightHorizonAndRotation) {
  background->kind = 6;
  viewport->background = background->id;
  const OdUInt32 top = odGsTrueColor(255, 0, 0).rawValue(), middle = odGsTrueColor(0, 255, 0).rawValue(),
                 bottom = odGsTrueColor(0, 0, 255).rawValue();
  // The expected quads follow the names: one from first to third colour, two when the middle
  // colour splits the band, three with a flat top added, and four when the turned band leaves
  // flats to fill.
  struct Case {
    const char* name;
    double height, horizon, rotation;
    std::size_t quads;
    bool middleShown;
  } cases[] = {
      {"height 0: first to third colour", 0.0, 0.5, 0.0, 1, false},
      {"height 0.5: the band is the view's height", 0.5, 0.5, 0.0, 2, true},
      {"horizon low: flat top fills above", 0.25, 0.0, 0.0, 3, true},
      {"turned a quarter: flats fill beyond the band", 0.5, 0.5, 90.0, 4, true},
  };
  for (const Case& c : cases) {
    background->height = c.height;
    background->horizon = c.horizon;
    background->rotation = c.rotation;
    // The background's fields are read only during an update, so it has to come between changing
    // them and drawing.
    update();
    target.quads.clear();
    properties->applyTo(target, nullptr, 3);
    EXPECT_EQ(target.quads.size(), c.quads) << c.name;
    // Looks for the exact colour words at the quads' corners. At height 0 the middle colour must
    // not turn up at all.
    bool middleSeen = false, topSeen = false, bottomSeen = false;
    for (const auto& [q, colors] : target.quads)
      for (OdUInt32 w : colors) middleSeen |= w == middle, topSeen |= w == top, bottomSeen |= w == bottom;
    EXPECT_EQ(middleSeen, c.middleShown) << c.name;
    EXPECT_TRUE(topSeen && bottomSeen) << c.name;
    // The corners are taken 0.01 inside the field, so rounding along its border cannot make a
    // covered corner look bare.
    for (const OdGePoint3d& corner : {OdGePoint3d(-9.99, -4.99, 0), OdGePoint3d(9.99, -4.99, 0),
                                      OdGePoint3d(9.99, 4.99, 0), OdGePoint3d(-9.99, 4.99, 0)})
      EXPECT_TRUE(covered(corner, target.quads)) << c.name << " leaves a corner uncovered";
  }
}

// A tiled image background draws every tile the view takes (thousands for a small image), each
// from a corner on the device's pixel grid to its neighbours' corners, so that tiles of no whole
// number of pixels meet without seams; the first tiles start before the view's edges. Tiles under
// two pixels show no picture of their own.
TEST_F(ViewPropertiesTest, ImageTilesCoverTheViewFromCornersOnThePixelGrid) {
  // Takes over the fixture's objects, so the viewport and background still open by id. Both the
  // target and the opener have to be switched to it, as each reaches the context on its own.
  ImageContext images;
  images.objects = context.objects;
  target.context = &images;
  openerContext() = &images;
  // The 20 x 10 field on 200 x 100 pixels, y downwards.
  target.toDevice = OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(100, 50, 0)) *
                    OdGeMatrix3d::makeAxisScaling(OdGeVector3d(10, -10, 1));
  background->kind = 7;
  viewport->background = background->id;
  struct Case {
    const char* name;
    OdUInt32 size;
    double scale;
    // At 10 pixels to a unit the field takes 200 x 100 pixels. Tiles of 2 pixels need 100 x 50 and
    // one more each way, 101 * 51. Tiles of 3 * 1.37 = 4.11 pixels need 200 / 4.11 = 48.7 and 100
    // / 4.11 = 24.3, rounded up to 49 * 25. A tile of 1.9 pixels is under the limit of two.
    std::size_t fewestTiles;
  } cases[] = {
      {"2 x 2 pixels at scale 1: over 4,096 tiles", 2, 1.0, 101 * 51},
      {"3 x 3 pixels at scale 1.37", 3, 1.37, 49 * 25},
      {"1 x 1 pixel at scale 1.9: too fine", 1, 1.9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    images.loader.image->width = images.loader.image->height = c.size;
    background->scale = c.scale;
    update();
    target.rasters.clear();
    properties->applyTo(target, nullptr, 3);
    ASSERT_EQ(images.loader.names.empty(), false);
    EXPECT_EQ(images.loader.names.back(), OdString(OD_T("tile.png")));
    EXPECT_GE(target.rasters.size(), c.fewestTiles);
    // With no tiles the extents below would keep their starting values and fail, so this case ends
    // here.
    if (c.fewestTiles == 0) {
      EXPECT_TRUE(target.rasters.empty());
      continue;
    }
    // Each extent starts at the far opposite end, so the first tile sets all four.
    double left = 1e300, bottom = 1e300, right = -1e300, top = -1e300;
    for (const Target::Raster& r : target.rasters) {
      // Takes the origin from field units back to pixels, where the corners must be whole numbers;
      // the tolerance of 1e-6 allows for the error of going there and back.
      const OdGePoint3d d = OdGeMatrix3d::transformPoint(target.toDevice, r.origin);
      ASSERT_NEAR(d.x, std::round(d.x), 1e-6);
      ASSERT_NEAR(d.y, std::round(d.y), 1e-6);
      // The tile's far corner is on the grid too.
      const OdGePoint3d far = OdGeMatrix3d::transformPoint(target.toDevice, r.origin + r.u * c.size + r.v * c.size);
      ASSERT_NEAR(far.x, std::round(far.x), 1e-6);
      ASSERT_NEAR(far.y, std::round(far.y), 1e-6);
      // The lowest origins and the highest far corners together bound all tiles, in field units.
      // They must reach at least the field's edges at -10, -5, 10 and 5.
      left = std::min(left, r.origin.x), bottom = std::min(bottom, r.origin.y);
      right = std::max(right, r.origin.x + (r.u * c.size).x), top = std::max(top, r.origin.y + (r.v * c.size).y);
    }
    EXPECT_LE(left, -10.0);
    EXPECT_LE(bottom, -5.0);
    EXPECT_GE(right, 10.0);
    EXPECT_GE(top, 5.0);
  }
  // images ends with this test, so the static must stop pointing at it.
  openerContext() = &context;
}

TEST_F(ViewPropertiesTest, BackgroundsOfAnotherKindAreRefused) {
  background->kind = 3;
  viewport->background = background->id;
  // The refusal comes while the dependents are read: update() throws, and nothing has to be drawn
  // to find out.
  EXPECT_THROW(update(), OdError);
}

TEST_F(ViewPropertiesTest, VisualStyleRecordsFollowTheObject) {
  viewport->visualStyle = style->id;
  update();
  // Fetched once and kept: the later updates change the record inside this same object, so vs
  // shows the new state without being asked for again.
  OdSmartPtr<OdGsVisualStyleProperties> vs(properties->propertiesOfKind(kGsVisualStyleProperties));
  ASSERT_TRUE(vs->visualStyle());
  EXPECT_EQ(vs->visualStyle()->styleType(), 10);
  EXPECT_EQ(vs->visualStyle()->propertyValue(25)->integerValue(), 1);
  properties->applyTo(target, nullptr, kGsVisualStyleProperties);
  EXPECT_EQ(target.stored->styleType(), 10);

  // Another type: stale.
  style->style.applyStyleType(3);
  update();
  ASSERT_TRUE(vs->visualStyle());
  EXPECT_EQ(vs->visualStyle()->styleType(), 3);

  // Traits without a visual style keep a record holding none; applying hands on none.
  style->carries = false;
  update();
  // A record without a style means that the object was read and had none, which is not the same as
  // never having been read.
  EXPECT_TRUE(vs->hasRecord());
  EXPECT_EQ(vs->visualStyle(), nullptr);
  properties->applyTo(target, nullptr, kGsVisualStyleProperties);
  // The target held a style from the call above, so null here shows that applying really passes
  // the missing style on.
  EXPECT_EQ(target.stored, nullptr);
}

TEST_F(ViewPropertiesTest, RenderSettingsDrawTheCheckerWhenAsked) {
  viewport->renderSettings = settings->id;
  update();
  properties->applyTo(target, nullptr, kGsRenderSettingsProperties);
  // 8 rows of 8 cells, filled row by row, so the cell at row r and column c has index 8 * r + c.
  ASSERT_EQ(target.polygons.size(), 64u);
  EXPECT_EQ(target.polygons[0].second, odGsTrueColor(128, 128, 128).rawValue());
  EXPECT_EQ(target.polygons[1].second, odGsTrueColor(128, 0, 0).rawValue());
  // Row 1, column 0 shares the anti-diagonal of row 0, column 1.
  EXPECT_EQ(target.polygons[8].second, target.polygons[1].second);
  // The last cell ends at the viewport's upper right corner, (80, 40), not at the device's 200 x
  // 100: the checker covers the viewport only.
  EXPECT_EQ(target.polygons[63].first[2].x, 80.0);
  EXPECT_EQ(target.polygons[63].first[2].y, 40.0);

  settings->checker = false;
  // Switching the checker off is a change in the settings object alone, and it takes an update
  // before applyTo() stops drawing.
  update();
  target.polygons.clear();
  properties->applyTo(target, nullptr, kGsRenderSettingsProperties);
  EXPECT_TRUE(target.polygons.empty());
}

TEST_F(ViewPropertiesTest, AnEqualEnvironmentImageKeepsTheSnapshot) {
  OdSmartPtr<EnvironmentObject> environment = OdRxObjectImpl<EnvironmentObject>::createObject();
  environment->id = fakeId(5);
  context.objects[environment->id] = environment.get();
  // Used by itself, without a viewport above it, so it needs its own opener and is updated from
  // the environment object directly.
  OdSmartPtr<OdGsRenderEnvironmentProperties> env(OdGsRenderEnvironmentProperties::desc()->createInstance());
  env->setOpener(&open);
  env->updateFromDrawable(environment.get(), nullptr, kGsRenderEnvironmentProperties);
  const OdGsRenderEnvironmentSnapshot* first = env->snapshot();
  ASSERT_TRUE(first);
  ASSERT_FALSE(first->environmentMap.isNull());

  // Each read makes its own copy of the texture: an equal one is no change. The first copy is held,
  // so a snapshot read again could not have it.
  const OdRxObjectPtr firstMap = first->environmentMap;
  env->updateFromDrawable(environment.get(), nullptr, kGsRenderEnvironmentProperties);
  ASSERT_TRUE(env->snapshot());
  // The address is that of the first read's texture although the second read made another, so the
  // comparison goes by content and the snapshot was kept.
  EXPECT_EQ(env->snapshot()->environmentMap.get(), firstMap.get());

  environment->image = OD_T("night.png");
  env->updateFromDrawable(environment.get(), nullptr, kGsRenderEnvironmentProperties);
  ASSERT_TRUE(env->snapshot());
  // The snapshot holds the map as a general object; the cast gives null if it were not an image
  // file texture, which the next line checks.
  OdGiImageFileTexturePtr now = OdGiImageFileTexturePtr::cast(env->snapshot()->environmentMap);
  ASSERT_FALSE(now.isNull());
  EXPECT_TRUE(now->fileName() == OdString(OD_T("night.png")));
  // The properties are released before the environment's entry is taken out of the context that
  // their opener searches.
  env.releaseHeld();
  context.objects.erase(environment->id);
}

TEST_F(ViewPropertiesTest, ToneParametersRefuseValuesOutOfRange) {
  OdStaticRxObject<OdGiToneOperatorParameters> p;
  EXPECT_TRUE(p.firstFlag());
  EXPECT_EQ(p.color().rawValue(), 0xC2FFFFFFu);
  struct Case {
    const char* name;
    bool accepted;
    // Lambdas without captures convert to this plain function pointer, so each row can name its
    // own setter.
    bool (*set)(OdGiToneOperatorParameters&);
  } cases[] = {
      {"first real 200", true, [](OdGiToneOperatorParameters& t) { return t.setFirstReal(200.0); }},
      {"first real 201", false, [](OdGiToneOperatorParameters& t) { return t.setFirstReal(201.0); }},
      {"second real -1", false, [](OdGiToneOperatorParameters& t) { return t.setSecondReal(-1.0); }},
      {"third real 0.005", false, [](OdGiToneOperatorParameters& t) { return t.setThirdReal(0.005); }},
      {"third real 20", true, [](OdGiToneOperatorParameters& t) { return t.setThirdReal(20.0); }},
      {"second integer 3", false, [](OdGiToneOperatorParameters& t) { return t.setSecondInteger(3); }},
  };
  // All rows act on the same p, in order, so the values checked below are what the whole sequence
  // leaves behind.
  for (const Case& c : cases) EXPECT_EQ(c.set(p), c.accepted) << c.name;
  // A refused value changes nothing: 201 leaves the 200 accepted before it, and the second real
  // and second integer, given only refused values, stay at 50 and 2.
  EXPECT_EQ(p.firstReal(), 200.0);
  EXPECT_EQ(p.secondReal(), 50.0);
  EXPECT_EQ(p.thirdReal(), 20.0);
  EXPECT_EQ(p.secondInteger(), 2);
}

}  // namespace

}  // namespace gs_view_properties_test
