#pragma once
// The target of the image device tests that look at pens: a picture and a recording of 100 x 100
// pixels, 11.81 pixels a millimetre for both, the background and colour mode given, and a pen
// table whose index 1 has a 0.5 mm pen (5.9 pixels in the picture, 5 whole pixels in the
// recording) and every other index the default thin one.

#include "devices/gdi/ImageRenderTarget.h"
#include "platform/gdi/GdiMetafileDC.h"
#include "platform/gdiplus/GpBitmap.h"
#include "platform/gdiplus/GpTypes.h"

namespace gditest {

struct PenTableTarget {
  static constexpr int kSize = 100;
  GpBitmap picture{kSize, kSize};
  GdiMetafileDC metafile{GdiMetafileDC::Format::kWmf};
  ImageRenderTarget target;

  PenTableTarget(int backColor, int backMode, bool recording) {
    target.width = target.height = kSize;
    target.backColor = backColor;
    target.backgroundArgb = gpArgbFromColorRef(g_colorIndexPalette[std::size_t(backColor)]);
    target.backMode = backMode;
    target.penPixelsPerMm = target.pixelsPerMm = 11.81;
    target.penWidths.fill(kDefaultPenWidthMm);
    target.penWidths[1] = 0.5;
    target.metafileOutput = recording;
    target.bitmap = &picture;
    target.metafile = &metafile;
  }
};

}  // namespace gditest
