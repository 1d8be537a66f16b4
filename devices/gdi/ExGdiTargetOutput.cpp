// The rules both outputs of the image device share: the output chosen for a target, the colour
// modes with the contrast rule, and the pen width of a primitive.

#include "devices/gdi/ExGdiTargetOutput.h"

#include <cmath>

#include "devices/gdi/ExGdiPictureOutput.h"
#include "devices/gdi/ExGdiRecordingOutput.h"

std::unique_ptr<ExGdiTargetOutput> ExGdiTargetOutput::forTarget(const ImageRenderTarget& target) {
  if (target.metafileOutput) return std::make_unique<ExGdiRecordingOutput>(target);
  return std::make_unique<ExGdiPictureOutput>(target);
}

OdUInt32 ExGdiTargetOutput::mappedDrawColor(OdUInt32 color) const {
  color &= 0xFFFFFF;
  if (color == m_target.backgroundColorRef()) color = g_colorIndexPalette[m_target.backColor != 0 ? 0 : 7];
  return modeColor(color);
}

OdUInt32 ExGdiTargetOutput::modeColor(OdUInt32 color) const {
  color &= 0xFFFFFF;
  switch (m_target.backMode) {
    case 0: return color;
    case 1: {
      const double r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
      const OdUInt32 grey = OdUInt32(std::trunc(0.299 * r + 0.587 * g + 0.114 * b + 0.5)) & 0xFF;
      return grey | (grey << 8) | (grey << 16);
    }
    default: return g_colorIndexPalette[0];
  }
}

OdUInt32 ExGdiTargetOutput::colorOfIndex(OdUInt16 index) const {
  return index < kColorIndexCount ? g_colorIndexPalette[index] : 0;
}

double ExGdiTargetOutput::penWidthMm() const {
  const bool indexed = drawColorIndex < kColorIndexCount && drawColor == g_colorIndexPalette[drawColorIndex];
  return (m_target.useDefaultWidth != 0 || !indexed) ? drawLineweight / 100.0 : m_target.penWidths[drawColorIndex];
}
