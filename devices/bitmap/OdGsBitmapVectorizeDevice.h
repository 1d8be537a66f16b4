#pragma once
// The software bitmap device: every view draws into one 24-bit picture in memory through the
// rasterizer of BitmapCanvas, without any help from the system's drawing. The picture is read back
// as a raster image, at a lower depth through the raster conversion. It serves the raster export
// commands ("bmpout", "bmpoutbg") only: the converter's pictures, and the tests that look at
// them, come from the image device of devices/gdi.

#include "devices/bitmap/BitmapCanvas.h"
#include "devices/bitmap/ExBitmapDeviceProperties.h"
#include "gi/raster/OdGiRasterImage.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"

class OdGsBitmapVectorizeDevice : public OdGsBaseVectorizeDevice {
 public:
  BitmapCanvas& canvas() { return m_canvas; }
  const BitmapCanvas& canvas() const { return m_canvas; }

  // The picture sized to the output rectangle and filled with the backdrop colour.
  void clearBitmap();
  // A device rectangle becomes the clip of what is drawn next.
  void setClipRect(const OdGsDCRect& rect) { m_canvas.setClipRect(rect.minX, rect.minY, rect.maxX, rect.maxY); }
  // Clears and redraws everything when anything was invalid, then lets the views draw.
  void updateDevice(OdGsDCRect* changed) override;

  // The picture as a 24-bit image, bottom row first; it keeps the device alive.
  OdGiRasterImagePtr pictureImage();
  // A copy of a device rectangle of the picture (with a view, within its viewport); OdError 5
  // for an empty rectangle.
  void getSnapShot(OdGiRasterImagePtr& image, const OdGsDCRect& rect, const OdGsViewImpl* view = nullptr);

  bool enableSoftwareHlr() const { return m_enableSoftwareHlr; }
  void setEnableSoftwareHlr(bool on) { m_enableSoftwareHlr = on; }
  bool precisionMode() const { return m_canvas.precisionMode(); }
  void setPrecisionMode(bool on) { m_canvas.setPrecisionMode(on); }

 protected:
  OdGsViewImplPtr createView() override;

 private:
  BitmapCanvas m_canvas;
  bool m_enableSoftwareHlr = false;
};

// The device the bitmap export asks for: the picture is handed out as "RasterImage".
class ExBitmapDevice : public OdGsBitmapVectorizeDevice {
 public:
  OdRxDictionary* deviceProperties() override { return &m_properties; }
  ExBitmapDeviceProperties& properties() { return m_properties; }
  OdInt32 bitsPerPixelOut() const { return m_bitsPerPixelOut; }
  void setBitsPerPixelOut(OdInt32 bits) { m_bitsPerPixelOut = bits; }
  // The picture itself at 24 bits or more; below, converted to that depth over the device palette
  // through the "RasterProcessor" module.
  OdGiRasterImagePtr rasterImageForOutput();

 private:
  OdInt32 m_bitsPerPixelOut = 24;
  ExBitmapDeviceProperties m_properties{this};
};

// The same rendering, then the finished picture copied into the device context of "WindowHDC"
// (one of the window of "WindowHWND" when no context was given).
class ExBitmap2ScreenDevice : public OdGsBitmapVectorizeDevice {
 public:
  ~ExBitmap2ScreenDevice() override;
  OdRxDictionary* deviceProperties() override { return &m_properties; }
  void updateDevice(OdGsDCRect* changed) override;
  // Takes the window's context when only a window was given; OdError 254 without either.
  void attachDeviceContext();
  // Gives back a context taken from the window.
  void detachDeviceContext();
  // The override, else the smaller of the context's (or window's) two resolutions; 0 without them.
  OdInt32 effectiveDpi() const;

  OdUInt32 windowHdc = 0;
  OdUInt32 windowHwnd = 0;
  OdInt32 dpiOverride = 0;

 private:
  void present();

  bool m_ownsWindowDc = false;
  ExBitmap2ScreenDeviceProperties m_properties{this};
};

// The entry function of the static module table for "WinBitmap.txv".
OdRxModule* createWinBitmapModule(const OdString& moduleName);
