#pragma once
// The view of the GDI device: a view with its own vectorizer, whose output ends in the device's
// geometry output and whose traits become the geometry's pens and brushes.

#include "devices/gdi/GdiTransformStack.h"
#include "gs/device/OdGsBaseVectorizeView.h"
#include "runtime/rx/OdStaticRxObject.h"

#include <vector>

struct GdiPoint;
class OdGiPlotGenerator;

class ExGsGDIVectorizeDevice;

class ExGDIVectorizer : public OdGsBaseVectorizer {
 public:
  void startViewPass() override;
  void finishViewPass() override;
  void traitsChangedNotice() override;
  // The device's "DrawDragging".
  bool isInteractiveDrag() const override;

  // Whether the traits fill areas in the rendering style: fill type "always", and in style 1 only
  // for primitives with one of the draw flags 0x10, 0x8000, 0x100000.
  static bool fillsArea(const OdGiEffectiveTraitsData& traits, OdInt32 renderingStyle);

  // TrueType text of a device with "UseTextOut" is cached as GDI text behind a filled box; at
  // display the text's size on the screen chooses one of them, so one cache serves every zoom.
  // Other text is drawn as vectors, TrueType glyphs filled.
  void drawTextStyled(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                      const OdChar* text, OdInt32 length, bool raw, const OdGiTextStyle* style) override;
  // The device drawn into, or null.
  ExGsGDIVectorizeDevice* device() const;
  // Switches the device's text fill and applies the traits again.
  void switchTextFill(bool on);
  // While recording: a change of the highlighting since the last one recorded goes into the
  // metafile, followed, when the traits are still to be recorded, by a request to apply the traits
  // again once the highlighting is set at display.
  void recordHighlightChange();
  // A self-painting object (an embedded picture), unless the device draws selection: while
  // recording it is kept as a record of its placement, otherwise painted at once through the
  // device's geometry.
  void drawOwnerDrawn(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                      const OdGiSelfGdiDrawable* object, bool dcAligned, bool allowClipping) override;
  // The object painted at once at its device placement, for the view's viewport drawing.
  void paintOwnerDrawn(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                       const OdGiSelfGdiDrawable* object, bool dcAligned);
  // The view's clip contours as integer device points, contour by contour; false for a view
  // without contours (its rectangle clips).
  static bool clipContoursOnDevice(const OdGsViewImpl& view, std::vector<int>& counts, std::vector<GdiPoint>& points);

 private:
  void recordTextBox(const OdGePoint3d& position, const OdGeVector3d& u, const OdGeVector3d& v, const OdChar* text,
                     OdInt32 length, bool raw, const OdGiTextStyle& style, OdGiGeometryMetafile::Record*& begin);
  enum class DeviceText { kRecorded, kVectors, kNothing };
  // What becomes of the text: a GDI text record, vectors, or nothing when the clips drop it.
  DeviceText recordDeviceText(const OdGePoint3d& position, const OdGeVector3d& u, const OdGeVector3d& v,
                              const OdChar* text, OdInt32 length, bool raw, const OdGiTextStyle& style);
  // The view's front and back planes, and a perspective view's nearest depth, as a clip in eye
  // coordinates around everything the pass draws.
  void pushDepthClip();
  bool m_clipPushed = false;
  bool m_depthClipPushed = false;
  // The device's plot generator while the pass ends in it.
  OdGiPlotGenerator* m_plotGenerator = nullptr;
  bool m_lastRecordedHighlight = false;
};

class ExGDIVectorizeView : public OdGsBaseVectorizeView {
 public:
  ExGDIVectorizeView();

  int maxVectorizerCount() const override { return 1; }
  OdGsBaseVectorizer* obtainVectorizer(bool forUpdate) override;
  void releaseVectorizer(OdGsBaseVectorizer*) override {}

  ExGDIVectorizer& vectorizer() { return m_vectorizer; }
  // Learns whether the device is a GDI device: the view draws only into one.
  void attachToDevice(OdGsBaseVectorizeDevice* device, const OdGsClientViewInfo* info) override;
  ExGsGDIVectorizeDevice* gdiDevice() const;
  // GDI draws no shaded faces: styles above 2 are drawn as 1, and 2 only with the device's
  // "EnableSoftwareHLR".
  void setRenderingStyle(OdInt32 style) override;
  // The transforms pushed while the view draws, over its base matrix.
  TransformStack& transforms() { return m_transforms; }

 private:
  ExGsGDIVectorizeDevice* m_gdiDevice = nullptr;
  TransformStack m_transforms;
  OdStaticRxObject<ExGDIVectorizer> m_vectorizer;
};
