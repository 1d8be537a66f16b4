#pragma once
// The software bitmap device: every view draws into one 24-bit picture in memory through the
// rasterizer of BitmapCanvas, without any help from the system's drawing. The picture is read back
// as a raster image, at a lower depth through the raster conversion. It serves the raster export
// commands ("bmpout", "bmpoutbg") only: the converter's pictures, and the tests that look at
// them, come from the image device of devices/gdi.

#include "devices/bitmap/BitmapCanvas.h"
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
  OdInt32 bitsPerPixelOut() const { return m_bitsPerPixelOut; }
  void setBitsPerPixelOut(OdInt32 bits) { m_bitsPerPixelOut = bits; }
  // The picture itself at 24 bits or more; below, converted to that depth over the device palette
  // through the "RasterProcessor" module.
  OdGiRasterImagePtr rasterImageForOutput();

 private:
  OdInt32 m_bitsPerPixelOut = 24;
};

// The entry function of the static module table for "WinBitmap.txv".
OdRxModule* createWinBitmapModule(const OdString& moduleName);
