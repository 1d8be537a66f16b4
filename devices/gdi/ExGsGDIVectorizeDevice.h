#pragma once
// The GDI vectorize device: its views draw into a device context through the device's own GDI
// geometry output. With double buffering the views draw into a memory context over a back
// buffer, which is copied to the target context at the end of each update; otherwise straight
// into the target. The target context is named by a 32-bit id of ExGsHandleTable.

#include <memory>

#include "devices/gdi/ExGiGDIGeometry.h"
#include "devices/gdi/ExGsCompositeClientDevice.h"
#include "devices/gdi/ExGsDeviceProperties.h"
#include "gi/raster/OdGiRasterImage.h"
#include "gi/stages/OdGiPlotGenerator.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"

class ExGdiOutputTarget;
class GdiBitmap;
class GdiDC;
class GdiMemoryDC;
class GdiPalette;

class ExGsGDIVectorizeDevice : public ExGsCompositeClientDevice<OdGsBaseVectorizeDevice>, public ExGiGDIGeometry {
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
  // The window whose context is taken when no context is given ("WindowHWND", a handle-table id).
  OdUInt32 windowHwnd = 0;
  // "DPI"; 0 or less gives way to the context's.
  OdInt32 dpiOverride = 0;
  // Bits per pixel of the output, and whether it works with a palette (below 16 bits).
  OdInt32 colorDepth = 24;
  bool paletteMode = false;
  bool enableSoftwareHLR = false;
  bool useTextOut = false;
  // Whether the view caches TrueType text for this device's own text output (its box and, with
  // "UseTextOut", its GDI text); a device whose output is drawn elsewhere takes all text as vectors.
  virtual bool hasTextOutput() const { return true; }
  // The DPI given; else the smaller of the target context's two (of the window's when there is
  // only a window); else 1.
  OdInt32 effectiveDpi() const;
  // Bits per pixel of the output: the target context's.
  virtual OdInt32 outputColorDepth() const;
  // Whether the device draws to a screen (a window or its context) rather than a bitmap of its own.
  virtual bool isScreenOutput() const { return true; }
  // Lets go of the context: the palette it had is selected back, the device's own palette goes, and
  // a context taken from the window is given back.
  virtual void detachDeviceContext();
  // The device's logical palette (palette mode only): 2 ^ depth entries, the colours given first
  // (red in the low byte), the rest 0. It is not selected anywhere here.
  virtual void buildPalette(const std::vector<OdUInt32>& colors);
  const std::shared_ptr<GdiPalette>& ownPalette() const { return m_ownPalette; }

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
  // "BlocksCache" decides whether block geometry is cached, then the base update draws.
  void updateDevice(OdGsDCRect* changed) override;
  void presentViews() override;
  void setOutputRect(const OdGsDCRect& rect) override;
  bool assignBackdropColor(OdUInt32 color) override;
  void assignPalette(const OdUInt32* colors, int count) override;
  bool usesOwnUpdateLoop() const override { return true; }

  // The stage the views end in when the drawing context asks for plot output: it makes the plot
  // style's widths and dashes and hands its geometry to this device. Made on first call, with a
  // deviation of half a pixel; OdError 254 when its class is not registered.
  OdGiPlotGenerator& plotGeneratorNode();
  bool hasPlotGenerator() const { return !m_plotGenerator.isNull(); }

  // The context of the current update (the memory context when double buffering), or null.
  GdiDC* drawingDc() const;
  // The bitmap of the memory context while double buffering, or null.
  const GdiBitmap* backBuffer() const { return m_backBuffer.get(); }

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
  // Takes the window's context when only a window is given (OdError 254 with neither), takes the
  // depth from it and sets the context up.
  virtual void attachDeviceContext();
  // Sets up the context of "WindowHDC" as it is: palette mode by the depth, the palette, the store.
  void attachGdiContext();
  // The target without telling the device its context changed (a context it took or made itself).
  void assignWindowHdc(OdUInt32 id) { m_windowHdcId = id; }
  bool contextAttached() const { return m_contextAttached; }

 private:
  GdiDC* createDcStore();
  bool makeBackBuffer();
  void beginDeviceDraw();
  void endDeviceDraw();
  void presentBackBuffer();
  void releaseBackBuffer();

  OdUInt32 m_windowHdcId = 0;
  OdGiPlotGeneratorPtr m_plotGenerator;
  std::shared_ptr<GdiPalette> m_ownPalette;
  // What the target context held before the device's palette; selected back on detach.
  std::shared_ptr<GdiPalette> m_replacedPalette;
  // The context taken from the window, given back on detach.
  std::shared_ptr<GdiDC> m_windowDcTaken;
  std::shared_ptr<GdiDC> m_window;
  std::unique_ptr<GdiMemoryDC> m_memoryDc;
  std::shared_ptr<GdiBitmap> m_backBuffer;
  GdiDC* m_store = nullptr;
  bool m_contextAttached = false;
  OdStaticRxObject<ExGsDeviceProperties> m_properties;
};
