#include "platform/gdiplus/GpJpegEncoder.h"

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/gdiplus/GpBitmap.h"

namespace {

// The library reports errors by calling error_exit, which must not return: it jumps back to the
// encoder, where nothing with a destructor lives between the jump and its target.
struct JumpingErrors {
  jpeg_error_mgr manager;
  std::jmp_buf back;
};

[[noreturn]] void jumpBack(j_common_ptr info) { std::longjmp(reinterpret_cast<JumpingErrors*>(info->err)->back, 1); }
void quiet(j_common_ptr, int) {}
void noMessage(j_common_ptr) {}

// What the library's calls share with the encoder across a jump: kept out of the encoder's own
// variables, which a jump leaves undefined once changed.
struct Encoding {
  jpeg_compress_struct info;
  JumpingErrors errors;
  jpeg_destination_mgr destination;
  unsigned char* bytes = nullptr;
  std::size_t capacity = 0;
  std::size_t size = 0;
  unsigned char* row = nullptr;
};

constexpr std::size_t kFirstCapacity = 1 << 16;

Encoding& encodingOf(j_compress_ptr info) { return *reinterpret_cast<Encoding*>(info->client_data); }

void startBytes(j_compress_ptr info) {
  Encoding& e = encodingOf(info);
  e.bytes = static_cast<unsigned char*>(std::malloc(kFirstCapacity));
  if (!e.bytes) ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
  e.capacity = kFirstCapacity;
  info->dest->next_output_byte = e.bytes;
  info->dest->free_in_buffer = e.capacity;
}

// The buffer is full: twice as large, the bytes so far kept.
boolean moreBytes(j_compress_ptr info) {
  Encoding& e = encodingOf(info);
  const std::size_t larger = e.capacity * 2;
  auto* grown = static_cast<unsigned char*>(std::realloc(e.bytes, larger));
  if (!grown) ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
  e.bytes = grown;
  info->dest->next_output_byte = e.bytes + e.capacity;
  info->dest->free_in_buffer = larger - e.capacity;
  e.capacity = larger;
  return TRUE;
}

void endBytes(j_compress_ptr info) {
  Encoding& e = encodingOf(info);
  e.size = e.capacity - info->dest->free_in_buffer;
}

// Dots per inch as the image library stored them: from its whole dots per metre.
unsigned short densityOf(float dpi) {
  const long dotsPerMetre = std::lround(double(dpi) / 0.0254);
  return static_cast<unsigned short>(0.5 + 0.0254 * double(dotsPerMetre));
}

bool compress(Encoding& e, const GpBitmap& bitmap) {
  const int width = bitmap.width(), height = bitmap.height();
  jpeg_compress_struct& info = e.info;
  info.err = jpeg_std_error(&e.errors.manager);
  e.errors.manager.error_exit = jumpBack;
  e.errors.manager.emit_message = quiet;
  e.errors.manager.output_message = noMessage;
  if (setjmp(e.errors.back)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  info.client_data = &e;
  e.destination.init_destination = startBytes;
  e.destination.empty_output_buffer = moreBytes;
  e.destination.term_destination = endBytes;
  info.dest = &e.destination;
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  info.write_JFIF_header = TRUE;
  info.density_unit = 1;
  info.X_density = densityOf(bitmap.horizontalResolution());
  info.Y_density = densityOf(bitmap.verticalResolution());
  jpeg_set_quality(&info, 75, TRUE);
  jpeg_start_compress(&info, TRUE);
  const std::uint32_t* pixels = bitmap.premultipliedData();
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* source = pixels + std::size_t(y) * std::size_t(width);
    unsigned char* q = e.row;
    for (int x = 0; x < width; ++x, q += 3) {
      // An opaque pixel is its stored word; others are taken back from premultiplied.
      const std::uint32_t p = (source[x] >> 24) == 0xFF ? source[x] : bitmap.pixel(x, y);
      q[0] = static_cast<unsigned char>(p >> 16);
      q[1] = static_cast<unsigned char>(p >> 8);
      q[2] = static_cast<unsigned char>(p);
    }
    JSAMPROW row = e.row;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

bool encodeJpeg(const GpBitmap& bitmap, std::vector<std::uint8_t>& out) {
  if (!bitmap.ok() || bitmap.width() <= 0 || bitmap.height() <= 0) return false;
  auto* e = new (std::nothrow) Encoding();
  if (!e) return false;
  e->row = static_cast<unsigned char*>(std::malloc(std::size_t(bitmap.width()) * 3));
  bool ok = e->row && compress(*e, bitmap);
  if (ok) {
    try {
      out.assign(e->bytes, e->bytes + e->size);
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  std::free(e->bytes);
  std::free(e->row);
  delete e;
  return ok;
}
