#include "platform/gdiplus/GpImageCodecs.h"

#include "platform/gdiplus/FreeImageSave.h"

#include <FreeImage.h>

#include <cmath>
#include <vector>

#include "platform/gdiplus/GpBitmap.h"
#include "platform/gdiplus/GpPngEncoder.h"

namespace {

struct Encoder {
  const char16_t* mime;
  FREE_IMAGE_FORMAT format;
};
constexpr Encoder kEncoders[] = {
    {u"image/bmp", FIF_BMP},
    {u"image/jpeg", FIF_JPEG},
    {u"image/gif", FIF_GIF},
    {u"image/tiff", FIF_TIFF},
    {u"image/png", FIF_PNG},
};
constexpr int kEncoderCount = sizeof(kEncoders) / sizeof(kEncoders[0]);

void setResolution(FIBITMAP* dib, const GpBitmap& bitmap) {
  FreeImage_SetDotsPerMeterX(dib, static_cast<unsigned>(std::lround(bitmap.horizontalResolution() / 0.0254)));
  FreeImage_SetDotsPerMeterY(dib, static_cast<unsigned>(std::lround(bitmap.verticalResolution() / 0.0254)));
}

// Opaque pixels are the same premultiplied or not, so these two read the stored words.
bool isOpaque(const GpBitmap& bitmap) {
  const std::uint32_t* p = bitmap.premultipliedData();
  const std::size_t count = static_cast<std::size_t>(bitmap.width()) * static_cast<std::size_t>(bitmap.height());
  std::uint32_t all = 0xFF000000u;
  for (std::size_t i = 0; i < count; ++i) all &= p[i];
  return (all >> 24) == 0xFF;
}

// The bitmap as a 32-bit FreeImage picture, not premultiplied.
FIBITMAP* toFreeImage(const GpBitmap& bitmap) {
  const int width = bitmap.width(), height = bitmap.height();
  FIBITMAP* dib = FreeImage_Allocate(width, height, 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK,
                                     FI_RGBA_BLUE_MASK);
  if (!dib) return nullptr;
  for (int y = 0; y < height; ++y) {
    BYTE* row = FreeImage_GetScanLine(dib, height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const GpArgb p = bitmap.pixel(x, y);
      row[4 * x + FI_RGBA_BLUE] = static_cast<BYTE>(p & 0xFF);
      row[4 * x + FI_RGBA_GREEN] = static_cast<BYTE>((p >> 8) & 0xFF);
      row[4 * x + FI_RGBA_RED] = static_cast<BYTE>((p >> 16) & 0xFF);
      row[4 * x + FI_RGBA_ALPHA] = static_cast<BYTE>(p >> 24);
    }
  }
  setResolution(dib, bitmap);
  return dib;
}

}  // namespace

int GpImageCodecs::findEncoder(const std::u16string& mimeType) {
  for (int i = 0; i < kEncoderCount; ++i)
    if (mimeType == kEncoders[i].mime) return i;
  return -1;
}

GpStatus GpImageCodecs::save(const GpBitmap& bitmap, const std::string& path, int encoder,
                             const GpEncoderParameters* parameters) {
  if (encoder < 0 || encoder >= kEncoderCount || !bitmap.ok() || path.empty())
    return GpStatus::kInvalidParameter;
  const FREE_IMAGE_FORMAT format = kEncoders[encoder].format;
  const bool compressionChosen = parameters && parameters->hasCompression;
  if (compressionChosen &&
      (format != FIF_TIFF || (parameters->compression != kCompressionLzw && parameters->compression != kCompressionRle &&
                              parameters->compression != kCompressionNone)))
    return GpStatus::kInvalidParameter;

  // An opaque picture is written as RGB whatever it is given in (same pixels, a quarter fewer bytes).
  if (format == FIF_PNG) {
    std::vector<std::uint8_t> bytes;
    if (!encodePng(bitmap, isOpaque(bitmap), bytes)) return GpStatus::kOutOfMemory;
    return writeWholeFile(path, bytes.data(), bytes.size()) ? GpStatus::kOk : GpStatus::kWin32Error;
  }
  FIBITMAP* argb = toFreeImage(bitmap);
  if (!argb) return GpStatus::kOutOfMemory;
  FIBITMAP* output = argb;
  int flags = 0;
  switch (format) {
    case FIF_JPEG:
      output = FreeImage_ConvertTo24Bits(argb);
      flags = JPEG_QUALITYGOOD;
      break;
    case FIF_GIF: {
      FIBITMAP* rgb = FreeImage_ConvertTo24Bits(argb);
      output = rgb ? FreeImage_ColorQuantize(rgb, FIQ_WUQUANT) : nullptr;
      if (rgb) FreeImage_Unload(rgb);
      break;
    }
    case FIF_TIFF:
      // Nothing transparent, nothing of alpha: an opaque picture is written as RGB.
      if (isOpaque(bitmap)) output = FreeImage_ConvertTo24Bits(argb);
      flags = !compressionChosen                                   ? TIFF_LZW
              : parameters->compression == kCompressionRle ? TIFF_PACKBITS
              : parameters->compression == kCompressionNone ? TIFF_NONE
                                                              : TIFF_LZW;
      break;
    default:
      break;
  }
  if (!output) {
    FreeImage_Unload(argb);
    return GpStatus::kOutOfMemory;
  }
  if (output != argb) setResolution(output, bitmap);
  const bool written = saveFreeImageChecked(format, output, path, flags);
  if (output != argb) FreeImage_Unload(output);
  FreeImage_Unload(argb);
  return written ? GpStatus::kOk : GpStatus::kWin32Error;
}
