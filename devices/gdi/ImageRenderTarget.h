#pragma once
// What one conversion has the image device draw into and how: the output size, colour mode,
// background, pen table and scales, and the picture or the metafile recording. The conversion owns
// the picture and the recording and saves them; the device's output draws into them. Nothing of it
// is process-wide, so conversions can run side by side.

#include <array>

#include "devices/gdi/ColorIndexPalette.h"
#include "runtime/base/OdTypes.h"

class GdiMetafileDC;
class GpBitmap;

struct ImageRenderTarget {
  // Output size in pixels of the recording (a picture's is its bitmap's); device y is flipped
  // against the height.
  int width = 0;
  int height = 0;
  // Background as an index into g_colorIndexPalette, and the colour (0xAARRGGBB) every pixel of
  // the picture starts with.
  int backColor = 0;
  OdUInt32 backgroundArgb = 0xFF000000u;
  // Colour mode: 0 true colours (and 256 colours), 1 256 greys, 2 white/black.
  int backMode = 0;
  // Pen width in millimetres for each colour index, and whether the drawing's lineweights are
  // used instead.
  std::array<double, kColorIndexCount> penWidths{};
  int useDefaultWidth = 0;
  // Pixels per millimetre of the raster pens, and of the metafile pens and lineweights.
  double penPixelsPerMm = 11.81;
  double pixelsPerMm = 0.0;
  // WMF or EMF output draws into the recording; raster output into the picture.
  bool metafileOutput = false;
  GpBitmap* bitmap = nullptr;
  GdiMetafileDC* metafile = nullptr;

  // The background's COLORREF.
  OdUInt32 backgroundColorRef() const { return g_colorIndexPalette[std::size_t(backColor & 0xFF)]; }
};
