#pragma once
// The view of the software bitmap device: its vectorizer hands the device-space geometry to a
// simplifier whose polylines, points and triangles go to the device's rasterizer.

#include "gi/simplifier/OdGiGeometrySimplifier.h"
#include "gs/device/OdGsBaseVectorizeView.h"
#include "runtime/rx/OdStaticRxObject.h"

class OdGsBitmapVectorizeDevice;
class OdGsBitmapVectorizeView;

// What the traits say the rasterizer draws with.
struct BitmapDrawState {
  OdUInt32 drawColor = 0xFF000000u;  // red in bits 0-7, opacity in 24-31
  OdInt32 lineweightPixels = 0;
  bool pointLineweight = true;
  bool roundStyles = true;
};

class BitmapVectorizer : public OdGsBaseVectorizer {
 public:
  void bindBitmapView(OdGsBitmapVectorizeView* view) { m_bitmapView = view; }
  void traitsChangedNotice() override;
  // A self-painting object (in styles below 2): painted with GDI into a small bitmap of the part
  // of it the view and the device show, which is then drawn as a raster image in its place.
  void drawOwnerDrawn(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                      const OdGiSelfGdiDrawable* object, bool dcAligned, bool allowClipping) override;
  // The clip of this view on the device before its drawables, the whole picture after them.
  void viewPass() override;

 private:
  OdGsBitmapVectorizeView* m_bitmapView = nullptr;
};

class BitmapGeometry : public OdGiGeometrySimplifier {
 public:
  void bindBitmapView(OdGsBitmapVectorizeView* view) { m_view = view; }
  void emitPolylinePoints(OdInt32 count, const OdGePoint3d* points) override;
  void emitTriangle(const OdInt32* indices, const OdGeVector3d* normal) override;
  // Binds the image (converted first when its levels change or its depth cannot be sampled); its
  // faces then arrive as textured triangles.
  void rasterOutputHook(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                        const OdGiRasterImage* image, bool transparency, double brightness, double contrast,
                        double fade) override;
  void finishOutputHook() override;

 private:
  OdGsBitmapVectorizeView* m_view = nullptr;
};

class OdGsBitmapVectorizeView : public OdGsBaseVectorizeView {
 public:
  OdGsBitmapVectorizeView();

  int maxVectorizerCount() const override { return 1; }
  OdGsBaseVectorizer* obtainVectorizer(bool forUpdate) override;
  void releaseVectorizer(OdGsBaseVectorizer* vectorizer) override { (void)vectorizer; }

  // Styles above 2 become 1; the hidden-line style 2 only with software hidden lines enabled.
  void setRenderingStyle(OdInt32 style) override;

  OdGsBitmapVectorizeDevice* bitmapDevice() const;
  BitmapDrawState& drawState() { return m_state; }
  BitmapVectorizer& vectorizer() { return m_vectorizer; }

  // With clip contours the view draws only inside them (even-odd over the contours): the mask of
  // the device's clip rectangle is made and lent to the device; false when there is none.
  bool prepareClipMask();

 private:
  OdStaticRxObject<BitmapVectorizer> m_vectorizer;
  std::vector<OdUInt8> m_maskBytes;
  BitmapGeometry m_geometry;
  BitmapDrawState m_state;
};
