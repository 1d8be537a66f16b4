#include "platform/gdiplus/GpPngEncoder.h"

#include <png.h>
#include <zlib.h>

#include <cmath>
#include <csetjmp>

#include "platform/gdiplus/GpBitmap.h"

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

// Encoding errors come back through longjmp; the row buffer lives outside the jump's frame.
bool encode(png_structp png, png_infop info, const GpBitmap& bitmap, bool opaque, std::vector<std::uint8_t>& out,
            std::vector<png_byte>& row) {
  if (setjmp(png_jmpbuf(png))) return false;
  const int width = bitmap.width(), height = bitmap.height();
  png_set_write_fn(png, &out, appendBytes, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_pHYs(png, info, static_cast<png_uint_32>(std::lround(bitmap.horizontalResolution() / 0.0254)),
               static_cast<png_uint_32>(std::lround(bitmap.verticalResolution() / 0.0254)), PNG_RESOLUTION_METER);
  // Drawings are long runs of the background between thin lines: unfiltered rows with run-length
  // matching come out smaller than the default search and cost the least of all settings.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  png_set_compression_strategy(png, Z_RLE);
  png_write_info(png, info);
  const std::size_t channels = opaque ? 3 : 4;
  for (int y = 0; y < height; ++y) {
    png_byte* p = row.data();
    if (opaque) {
      const std::uint32_t* source = bitmap.premultipliedData() + static_cast<std::size_t>(y) * width;
      for (int x = 0; x < width; ++x, p += channels) {
        const std::uint32_t argb = source[x];
        p[0] = static_cast<png_byte>(argb >> 16);
        p[1] = static_cast<png_byte>(argb >> 8);
        p[2] = static_cast<png_byte>(argb);
      }
    } else {
      for (int x = 0; x < width; ++x, p += channels) {
        const std::uint32_t argb = bitmap.pixel(x, y);
        p[0] = static_cast<png_byte>(argb >> 16);
        p[1] = static_cast<png_byte>(argb >> 8);
        p[2] = static_cast<png_byte>(argb);
        p[3] = static_cast<png_byte>(argb >> 24);
      }
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

bool encodePng(const GpBitmap& bitmap, bool opaque, std::vector<std::uint8_t>& out) {
  if (!bitmap.ok() || bitmap.width() <= 0 || bitmap.height() <= 0) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<png_byte> row(static_cast<std::size_t>(bitmap.width()) * (opaque ? 3 : 4));
  out.clear();
  // Room for a well compressed drawing at once: growing by steps would copy the file each time and
  // touch fresh pages for every step. Pages reserved but not written cost nothing.
  const std::size_t raw = static_cast<std::size_t>(bitmap.height()) * (row.size() + 1);
  out.reserve(raw / 8 + 65536);
  const bool ok = encode(png, info, bitmap, opaque, out, row);
  png_destroy_write_struct(&png, &info);
  return ok;
}
