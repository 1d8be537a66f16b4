#pragma once
// The GDI vectorize device: its views draw into a device context through the device's own GDI
// geometry output. With double buffering the views draw into a memory context over a back
// buffer, which is copied to the target context at the end of each update; otherwise straight
// into the target. The target context is named by a 32-bit id of ExGsHandleTable.

#include <memory>

#include "devices/gdi/ExGiGDIGeometry.h"
#include "devices/gdi/ExGsDeviceProperties.h"
#include "gi/raster/OdGiRasterImage.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"

class ExGdiOutputTarget;
class GdiBitmap;
class GdiDC;
class GdiMemoryDC;

class ExGsGDIVectorizeDevice : public OdGsBaseVectorizeDevice, public ExGiGDIGeometry {
 public:
  ExGsGDIVectorizeDevice();
  ~ExGsGDIVectorizeDevice() override;

  // The context drawn to, by its handle-table id; the next update attaches it anew.
  void setWindowHdc(OdUInt32 id);
  OdUInt32 windowHdc() const { return m_windowHdcId; }

  // Device switches (the common device properties).
  bool drawSelection = false;
  bool doubleBufferEnabled = true;
  bool drawDragging = false;
  bool clearScreen = true;
  bool blocksCache = false;
  bool enableMultithread = false;
  bool forcePartialUpdate = false;
  OdUInt16 maxRegenThreads = 4;
  OdUInt32 windowHwnd = 0;
  OdInt32 dpiOverride = 0;
  bool enableSoftwareHLR = false;
  bool useTextOut = false;
  // Whether the view caches TrueType text for this device's own text output (its box and, with
  // "UseTextOut", its GDI text); a device whose output is drawn elsewhere takes all text as vectors.
  virtual bool hasTextOutput() const { return true; }
  // The DPI given, or the target context's when none was.
  OdInt32 effectiveDpi() const;

  // The device's settings by name ("WindowHDC", "DPI", ...); lives as long as the device.
  OdRxDictionary* deviceProperties() override { return &m_properties; }
  // The picture or recording the output goes to, of the converter's image device; null for the
  // others.
  virtual ExGdiOutputTarget* outputTarget() const { return nullptr; }
  virtual void setOutputTarget(ExGdiOutputTarget* target) { (void)target; }
  // The picture and its depth, of devices that draw into their own bitmap.
  virtual OdRxObjectPtr rasterImageObject() const { return OdRxObjectPtr(); }
  virtual OdInt32 bitsPerPixelValue() const { return 0; }
  virtual void setBitsPerPixelValue(OdInt32 bits) { (void)bits; }

  // The views regenerate without a context; they play into the target context, attached (once,
  // until "WindowHDC" changes) and prepared before and let go of after.
  void presentViews() override;
  void setOutputRect(const OdGsDCRect& rect) override;
  bool assignBackdropColor(OdUInt32 color) override;
  void assignPalette(const OdUInt32* colors, int count) override;
  bool usesOwnUpdateLoop() const override { return true; }

  // The context of the current update (the memory context when double buffering), or null.
  GdiDC* drawingDc() const;

  // A copy of a rectangle of the output, clipped to a view's viewport when one is given.
  void getSnapShot(OdSmartPtr<OdGiRasterImage>& image, const OdGsDCRect& rect, const OdGsViewImpl* view = nullptr);
  // The pictures a snapshot is made from: the whole output and a rectangle of it. Here read from
  // the target context when it holds a bitmap (24 bits, rows bottom up); null otherwise.
  virtual OdSmartPtr<OdGiRasterImage> snapshotSourceImage();
  virtual OdSmartPtr<OdGiRasterImage> snapshotRegionImage(const OdGsDCRect& rect, bool partial);

 protected:
  explicit ExGsGDIVectorizeDevice(ExGsDeviceProperties::Kind properties);
  OdGsViewImplPtr createView() override;
  // The context is set up (again) before the next drawing.
  virtual void windowDcChanged();
  virtual void attachDeviceContext();

 private:
  GdiDC* createDcStore();
  bool makeBackBuffer();
  void beginDeviceDraw();
  void endDeviceDraw();
  void presentBackBuffer();
  void releaseBackBuffer();

  OdUInt32 m_windowHdcId = 0;
  std::shared_ptr<GdiDC> m_window;
  std::unique_ptr<GdiMemoryDC> m_memoryDc;
  std::shared_ptr<GdiBitmap> m_backBuffer;
  GdiDC* m_store = nullptr;
  bool m_contextAttached = false;
  OdStaticRxObject<ExGsDeviceProperties> m_properties;
};
