// The floor's picture: a white RGB PNG of the size asked for, written by libpng at compression
// level 1 on unfiltered rows, the least a PNG writer does for a picture of that size.
// white-png WIDTH HEIGHT FILE

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: white-png WIDTH HEIGHT FILE\n");
    return 2;
  }
  const long width = std::strtol(argv[1], nullptr, 10), height = std::strtol(argv[2], nullptr, 10);
  if (width <= 0 || height <= 0 || width > 100000 || height > 100000) {
    std::fprintf(stderr, "white-png: the size must be 1 to 100000 pixels a side\n");
    return 2;
  }
  FILE* out = std::fopen(argv[3], "wb");
  if (!out) {
    std::perror(argv[3]);
    return 1;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    std::fprintf(stderr, "white-png: libpng failed\n");
    std::fclose(out);
    return 1;
  }
  png_init_io(png, out);
  png_set_compression_level(png, 1);
  // Rows unfiltered, as the converter writes them: the least work libpng does for a row.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(std::size_t(width) * 3, 0xFF);
  for (long y = 0; y < height; ++y) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(out) == 0 ? 0 : 1;
}
