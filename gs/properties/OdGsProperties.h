#pragma once
// A view's mirror of the database objects its viewport refers to: the viewport's own traits, its
// background, visual style, render environment and render settings. The root (viewport
// properties) holds one dependent object per kind it refers to. Update re-reads only what changed;
// apply hands the stored settings to the view being drawn (a background is drawn).

#include <memory>

#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "gi/interfaces/OdGiMentalRayRenderSettingsTraits.h"
#include "gi/interfaces/OdGiSkyBackgroundTraits.h"
#include "gi/interfaces/OdGiToneOperatorParameters.h"
#include "gi/render/OdGiVisualStyleDataContainer.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

class OdDbIdStub;
class OdGiContext;
class OdGiDrawable;
class OdGiRasterImage;
class OdGsBackground;
class OdGsBaseVectorizer;
class OdGsViewImpl;

// Kind bits.
enum OdGsPropertyKind : OdUInt32 {
  kGsViewportProperties = 1,
  kGsBackgroundProperties = 2,
  kGsVisualStyleProperties = 4,
  kGsRenderEnvironmentProperties = 8,
  kGsRenderSettingsProperties = 16
};

// A device may draw backgrounds itself: points given to it are in output coordinates.
class OdGsPropertiesDirectRenderOutput {
 public:
  enum : OdUInt32 { kFlatPolygons = 0x20, kShadedPolygons = 0x40, kImageQuads = 0x80 };
  virtual ~OdGsPropertiesDirectRenderOutput() = default;
  virtual OdUInt32 capabilityFlags() const { return 0; }
  virtual void fillFlatPolygon(OdInt32 count, const OdGePoint3d* points, const OdCmRawColor& color) {
    (void)count, (void)points, (void)color;
  }
  virtual void fillShadedPolygon(OdInt32 count, const OdGePoint3d* points, const OdCmRawColor* colors) {
    (void)count, (void)points, (void)colors;
  }
  // Corners in order; texture coordinates per corner.
  virtual void drawImageQuad(const OdGePoint3d* corners, const OdGiRasterImage* image,
                             const OdGeFlatPoint* textureCoordinates) = 0;
};

// What the property objects draw into and ask about while a view applies them: the vectorizer of
// the view being drawn (see OdGsVectorizerPropertiesTarget), or a recording in tests.
class OdGsPropertiesTarget {
 public:
  virtual ~OdGsPropertiesTarget() = default;
  virtual OdGiContext* drawingContext() const = 0;
  // The visual style hook of the vectorizer.
  virtual void storeVisualStyle(const OdGiVisualStyle* style) = 0;
  // The view's visual style into the container; false when the view has none.
  virtual bool copyViewVisualStyleInto(OdGiVisualStyle& container) const = 0;
  // The view's field rectangle: lower left, lower right, upper right, upper left (z 0).
  virtual void viewFieldCorners(OdGePoint3d corners[4]) const = 0;
  // Field to output coordinates (what a direct render output takes).
  virtual OdGeMatrix3d outputTransform() const = 0;
  // The view's size on the device in pixels.
  virtual void deviceSize(double& width, double& height) const = 0;
  // Lower left and upper right of the viewport on the device.
  virtual void viewportDeviceCorners(OdGePoint3d& lowerLeft, OdGePoint3d& upperRight) const = 0;
  virtual void noteViewDependency() {}
  virtual void setColor(const OdCmRawColor& color) = 0;
  // Filled, in field coordinates.
  virtual void fillPolygon(OdInt32 count, const OdGePoint3d* points) = 0;
  virtual void fillShadedQuad(const OdGePoint3d* corners, const OdCmRawColor* colors) = 0;
  virtual void drawRaster(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                          const OdGiRasterImage* image) = 0;
  // Filled, in device coordinates.
  virtual void fillDevicePolygon(OdInt32 count, const OdGePoint3d* points) = 0;
};

// Opens an object by id when the drawing context should not.
using OdGsDrawableOpener = OdSmartPtr<OdGiDrawable> (*)(OdDbIdStub* id);

class OdGsProperties : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGsProperties);

  virtual OdUInt32 propertyKind() const = 0;
  virtual OdSmartPtr<OdGsProperties> propertiesOfKind(OdUInt32 kind) const;
  // The view may be null (no dependent kinds are then read, unless an opener is set).
  virtual void updateFromDrawable(const OdGiDrawable* drawable, const OdGsViewImpl* view, OdUInt32 kinds) = 0;
  virtual void applyTo(OdGsPropertiesTarget& target, OdGsPropertiesDirectRenderOutput* output, OdUInt32 kinds) = 0;
  // apply through the view's vectorizer.
  void applyToVectorizer(OdGsBaseVectorizer& vectorizer, OdGsPropertiesDirectRenderOutput* output, OdUInt32 kinds);

  void setOpener(OdGsDrawableOpener opener) { m_opener = opener; }
  OdGsDrawableOpener opener() const { return m_opener; }
  // The bound object's id (null when bound by pointer or not bound).
  OdDbIdStub* sourceObjectId() const { return m_sourceIsId ? m_sourceId : nullptr; }
  bool hasSource() const { return m_drawable && (m_sourceId || m_sourcePointer); }
  OdInt32 boundKind() const { return m_kindCode; }

 protected:
  void bindSource(const OdGiDrawable* drawable, OdGiContext* context);
  bool isOtherSource(const OdGiDrawable* drawable) const { return drawable != m_drawable; }
  OdSmartPtr<OdGiDrawable> openSource() const;
  // Through the opener, else the context.
  OdSmartPtr<OdGiDrawable> openId(OdDbIdStub* id, OdGiContext* context) const;
  OdGiContext* boundContext() const { return m_context; }
  static OdGiContext* contextOf(const OdGsViewImpl* view);

 private:
  OdDbIdStub* m_sourceId = nullptr;
  const OdGiDrawable* m_sourcePointer = nullptr;
  const OdGiDrawable* m_drawable = nullptr;
  OdGiContext* m_context = nullptr;
  OdGsDrawableOpener m_opener = nullptr;
  bool m_sourceIsId = false;
  OdInt32 m_kindCode = -1;
};

using OdGsPropertiesPtr = OdSmartPtr<OdGsProperties>;

// The ten values of a viewport's traits.
struct ViewportTraitsSnapshot {
  OdDbIdStub* background = nullptr;
  bool defaultLightingOn = false;
  OdInt32 defaultLightingType = 0;
  OdCmRawColor color{0xC2000000u};
  double brightness = 50.0;
  double contrast = 50.0;
  OdDbIdStub* renderEnvironment = nullptr;
  OdDbIdStub* renderSettings = nullptr;
  OdDbIdStub* visualStyle = nullptr;
  OdGiToneOperatorParametersStatic tone;
};

class OdGsViewportProperties : public OdGsProperties {
 public:
  ODRX_DECLARE_MEMBERS(OdGsViewportProperties);
  ~OdGsViewportProperties() override;

  OdUInt32 propertyKind() const override { return kGsViewportProperties; }
  OdSmartPtr<OdGsProperties> propertiesOfKind(OdUInt32 kind) const override;
  void updateFromDrawable(const OdGiDrawable* drawable, const OdGsViewImpl* view, OdUInt32 kinds) override;
  void applyTo(OdGsPropertiesTarget& target, OdGsPropertiesDirectRenderOutput* output, OdUInt32 kinds) override;

  const ViewportTraitsSnapshot* snapshot() const { return m_snapshot.get(); }
  // How often the viewport's traits were read (tests watch the staleness check).
  int traitsReads() const { return m_traitsReads; }

 private:
  bool isViewportSnapshotStale();
  void dropViewportSnapshot();
  void copyViewportTraits(const OdGiDrawable& drawable, ViewportTraitsSnapshot& into);

  std::unique_ptr<ViewportTraitsSnapshot> m_snapshot;
  OdGsPropertiesPtr m_dependents[4];  // background, visual style, render environment, render settings
  int m_traitsReads = 0;
};

class OdGsVisualStyleProperties : public OdGsProperties {
 public:
  ODRX_DECLARE_MEMBERS(OdGsVisualStyleProperties);

  OdUInt32 propertyKind() const override { return kGsVisualStyleProperties; }
  OdSmartPtr<OdGsProperties> propertiesOfKind(OdUInt32 kind) const override;
  void updateFromDrawable(const OdGiDrawable* drawable, const OdGsViewImpl* view, OdUInt32 kinds) override;
  void applyTo(OdGsPropertiesTarget& target, OdGsPropertiesDirectRenderOutput* output, OdUInt32 kinds) override;

  bool hasRecord() const { return m_hasRecord; }
  // The stored visual style (null: the object's traits carried none, or no record).
  const OdGiVisualStyle* visualStyle() const { return m_hasRecord && m_hasStyle ? &m_style : nullptr; }
  // Replaces the stored style without reading anything (the view's storeVisualStyle).
  void storeVisualStyle(const OdGiVisualStyle* style);

 private:
  bool isVisualStyleStale() const;

  bool m_hasRecord = false;
  bool m_hasStyle = false;
  // A copy: the traits' style goes with the traits object.
  OdStaticRxObject<OdGiVisualStyleDataContainer> m_style;
};

// The background traits of one kind (5 solid, 6 gradient, 7 image, 8 ground plane, 11 sky).
struct OdGsBackgroundSnapshot {
  OdInt32 kind = 0;
  OdCmRawColor colors[6] = {OdCmRawColor(0xC2000000u), OdCmRawColor(0xC2000000u), OdCmRawColor(0xC2000000u),
                            OdCmRawColor(0xC2000000u), OdCmRawColor(0xC2000000u), OdCmRawColor(0xC2000000u)};
  double horizon = 0.0, height = 0.0, rotation = 0.0;
  OdString imageFile;
  bool fitToScreen = false, keepAspect = false, tile = false;
  double xOffset = 0.0, yOffset = 0.0, xScale = 0.0, yScale = 0.0;
  OdGiSkyParameters sky;

  bool sameValues(const OdGsBackgroundSnapshot& other) const;
};

class OdGsBackgroundProperties : public OdGsProperties {
 public:
  ODRX_DECLARE_MEMBERS(OdGsBackgroundProperties);

  OdUInt32 propertyKind() const override { return kGsBackgroundProperties; }
  OdSmartPtr<OdGsProperties> propertiesOfKind(OdUInt32 kind) const override;
  // OdError 5 for a drawable of another kind.
  void updateFromDrawable(const OdGiDrawable* drawable, const OdGsViewImpl* view, OdUInt32 kinds) override;
  void applyTo(OdGsPropertiesTarget& target, OdGsPropertiesDirectRenderOutput* output, OdUInt32 kinds) override;

  const OdGsBackgroundSnapshot* snapshot() const { return m_snapshot.get(); }
  OdGsBackground* drawer() const { return m_drawer.get(); }
  // The traits of the drawable's kind (OdError 5 for another kind).
  static OdGsBackgroundSnapshot readSnapshot(const OdGiDrawable& drawable);

 private:
  bool isBackgroundStale() const;

  std::unique_ptr<OdGsBackgroundSnapshot> m_snapshot;
  OdSmartPtr<OdGsBackground> m_drawer;
};

// Draws one kind of background behind a view.
class OdGsBackground : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGsBackground);
  // 0 solid, 1 gradient, 2 image, 3 ground plane, 4 sky.
  virtual int backgroundKindIndex() const = 0;
  virtual void drawBackground(OdGsPropertiesTarget& target, const OdGiDrawable* background,
                              const OdGsBackgroundSnapshot& snapshot, OdGsPropertiesDirectRenderOutput* output) = 0;
};

using OdGsBackgroundPtr = OdSmartPtr<OdGsBackground>;

// The drawer of a kind index (null outside 0..4).
OdGsBackgroundPtr odGsMakeBackgroundDrawer(int kindIndex);

struct OdGsRenderEnvironmentSnapshot {
  bool enable = false, isBackground = false;
  OdCmRawColor color{0xC2808080u};
  double nearDistance = 0.0, farDistance = 100.0, nearPercentage = 0.0, farPercentage = 100.0;
  OdRxObjectPtr environmentMap;
};

class OdGsRenderEnvironmentProperties : public OdGsProperties {
 public:
  ODRX_DECLARE_MEMBERS(OdGsRenderEnvironmentProperties);

  OdUInt32 propertyKind() const override { return kGsRenderEnvironmentProperties; }
  OdSmartPtr<OdGsProperties> propertiesOfKind(OdUInt32 kind) const override;
  void updateFromDrawable(const OdGiDrawable* drawable, const OdGsViewImpl* view, OdUInt32 kinds) override;
  void applyTo(OdGsPropertiesTarget&, OdGsPropertiesDirectRenderOutput*, OdUInt32) override {}

  const OdGsRenderEnvironmentSnapshot* snapshot() const { return m_snapshot.get(); }

 private:
  bool isRenderEnvironmentStale() const;
  std::unique_ptr<OdGsRenderEnvironmentSnapshot> m_snapshot;
};

class OdGsRenderSettingsProperties : public OdGsProperties {
 public:
  ODRX_DECLARE_MEMBERS(OdGsRenderSettingsProperties);

  OdUInt32 propertyKind() const override { return kGsRenderSettingsProperties; }
  OdSmartPtr<OdGsProperties> propertiesOfKind(OdUInt32 kind) const override;
  void updateFromDrawable(const OdGiDrawable* drawable, const OdGsViewImpl* view, OdUInt32 kinds) override;
  void applyTo(OdGsPropertiesTarget& target, OdGsPropertiesDirectRenderOutput* output, OdUInt32 kinds) override;

  const OdGiMentalRayRenderSettingsTraitsData* snapshot() const { return m_snapshot.get(); }
  // 8 x 8 tiles over the viewport.
  static void drawCheckerBackground(OdGsPropertiesTarget& target, OdGsPropertiesDirectRenderOutput* output);
  static OdCmRawColor checkerTileColor(int row, int column);

 private:
  bool isRenderSettingsStale() const;
  std::unique_ptr<OdGiMentalRayRenderSettingsTraitsData> m_snapshot;
};

void odGsRegisterPropertyClasses();
void odGsUnregisterPropertyClasses();
