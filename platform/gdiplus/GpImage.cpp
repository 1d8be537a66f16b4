/*
 * Turns picture files or caller-supplied ARGB words into GpImage objects whose pixels are
 * premultiplied and stored top row first. Both factories check the size before allocating the
 * pixel vector, and return null instead of a partly filled image. The file route reports its
 * outcome through an optional status, while the in-memory route signals failure by null alone.
 */
#include "platform/gdiplus/GpImage.h"

#include <FreeImage.h>
#include <sys/stat.h>

namespace {

// Pictures above this many pixels are refused rather than decoded into memory.
constexpr std::uint64_t kMaxPixels = 1ull << 28;

GpStatus fail(GpStatus* out, GpStatus status) {
  if (out) *out = status;
  return status;
}

}  // namespace

std::unique_ptr<GpImage> GpImage::load(const std::string& path, GpStatus* status) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    fail(status, GpStatus::kFileNotFound);
    return nullptr;
  }
  // The file's signature decides the format; the name's extension is consulted only when the
  // signature is not recognised.
  FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
  if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(path.c_str());
  if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) {
    fail(status, GpStatus::kUnknownImageFormat);
    return nullptr;
  }
  FIBITMAP* loaded = FreeImage_Load(format, path.c_str(), 0);
  if (!loaded) {
    fail(status, GpStatus::kUnknownImageFormat);
    return nullptr;
  }
  FIBITMAP* standard =
      FreeImage_GetImageType(loaded) == FIT_BITMAP ? loaded : FreeImage_ConvertToStandardType(loaded, TRUE);
  FIBITMAP* argb = standard ? FreeImage_ConvertTo32Bits(standard) : nullptr;
  // For an ordinary bitmap `standard` is `loaded` itself, so the comparison prevents a double
  // unload. The 32-bit result is a separate bitmap, so both sources can go before it is checked.
  if (standard && standard != loaded) FreeImage_Unload(standard);
  FreeImage_Unload(loaded);
  if (!argb) {
    fail(status, GpStatus::kUnknownImageFormat);
    return nullptr;
  }
  const std::uint64_t width = FreeImage_GetWidth(argb);
  const std::uint64_t height = FreeImage_GetHeight(argb);
  // The pixel limit is inclusive: 16384 x 16384 is exactly 2^28 and passes, while 20000 x 20000
  // fails although each side is allowed.
  if (width == 0 || height == 0 || width > 65535 || height > 65535 || width * height > kMaxPixels) {
    FreeImage_Unload(argb);
    fail(status, GpStatus::kOutOfMemory);
    return nullptr;
  }
  std::unique_ptr<GpImage> image(new GpImage);
  image->m_width = static_cast<int>(width);
  image->m_height = static_cast<int>(height);
  image->m_pixels.resize(width * height);
  for (std::uint64_t y = 0; y < height; ++y) {
    // FreeImage rows run bottom up, each pixel blue, green, red, alpha.
    const BYTE* row = FreeImage_GetScanLine(argb, static_cast<int>(height - 1 - y));
    std::uint32_t* out = image->m_pixels.data() + y * width;
    for (std::uint64_t x = 0; x < width; ++x) {
      const std::uint32_t b = row[4 * x + FI_RGBA_BLUE], g = row[4 * x + FI_RGBA_GREEN];
      const std::uint32_t r = row[4 * x + FI_RGBA_RED], a = row[4 * x + FI_RGBA_ALPHA];
      // Adding 127 rounds to nearest: c = 3 with a = 128 gives 511 / 255 = 2, where plain division
      // gives 1. No channel can exceed its alpha, since c = 255 yields exactly a.
      auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      out[x] = (a << 24) | (pre(r) << 16) | (pre(g) << 8) | pre(b);
    }
  }
  FreeImage_Unload(argb);
  fail(status, GpStatus::kOk);
  return image;
}

std::unique_ptr<GpImage> GpImage::fromArgb(int width, int height, const std::uint32_t* argb) {
  // Signs are tested before the casts, and the product is taken in 64 bits because 65535 x 65535
  // overflows an int.
  if (!argb || width <= 0 || height <= 0 || width > 65535 || height > 65535 ||
      std::uint64_t(width) * std::uint64_t(height) > kMaxPixels)
    return nullptr;
  std::unique_ptr<GpImage> image(new GpImage);
  image->m_width = width;
  image->m_height = height;
  const std::size_t count = std::size_t(width) * std::size_t(height);
  image->m_pixels.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t c = argb[i], a = c >> 24;
    auto pre = [a](std::uint32_t v) { return (v * a + 127) / 255; };
    image->m_pixels[i] = (a << 24) | (pre((c >> 16) & 0xFF) << 16) | (pre((c >> 8) & 0xFF) << 8) | pre(c & 0xFF);
  }
  return image;
}
