/*
 * Holds one picture as 24-bit pixels and writes it out as a one-bit TIFF or BMP. The pixels come
 * from a file that FreeImage decodes or from a GpBitmap, and both ways replace what was held and
 * leave nothing held on failure. A reduction then turns each pixel black or white in place and
 * marks the picture as one bit deep, which the save requires. Saving packs each row through one
 * shared routine, whose set bits mean white, and the two writers adapt that to their format's row
 * order, padding and polarity.
 */
#include "compat/image/CxImage.h"

#include <unistd.h>

#include <cerrno>

#include "platform/gdiplus/TiffQuiet.h"

#include <FreeImage.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "platform/FileWrite.h"
#include "platform/gdiplus/BmpHeaders.h"
#include "platform/gdiplus/GpBitmap.h"

// The pixels as red, green and blue bytes, rows top down, whatever the file held; the bits a pixel
// of the source (1 after a reduction, whose pixels are then 0 or 255).
struct CxImagePixels {
  unsigned width = 0;
  unsigned height = 0;
  unsigned bitsPerPixel = 0;
  unsigned xPerMetre = 0;
  unsigned yPerMetre = 0;
  std::vector<unsigned char> rgb;
  // Does no bounds check, so callers keep x below width and y below height. Rows have no padding:
  // at width 5, pixel (2, 1) starts at byte (5 + 2) * 3 = 21.
  const unsigned char* pixel(unsigned x, unsigned y) const { return rgb.data() + (std::size_t(y) * width + x) * 3; }
};

namespace {

// A format the caller names is taken without looking at the file. Otherwise the file's content
// decides, then its name; FIF_UNKNOWN can still come back, and load() refuses it.
FREE_IMAGE_FORMAT freeImageFormat(const std::string& path, CxImage::ImageFormat format) {
  switch (format) {
    case CxImage::kFormatBmp: return FIF_BMP;
    case CxImage::kFormatTiff: return FIF_TIFF;
    case CxImage::kFormatUnknown: break;
  }
  const FREE_IMAGE_FORMAT detected = FreeImage_GetFileType(path.c_str(), 0);
  return detected != FIF_UNKNOWN ? detected : FreeImage_GetFIFFromFilename(path.c_str());
}

// Pixels per inch of a resolution in pixels per metre.
double perInch(unsigned perMetre) { return perMetre * 0.0254; }

// A one-bit row, first pixel in the high bit, 1 for white (a reduced pixel is 0 or 255).
void packRow(const CxImagePixels& image, unsigned y, unsigned char* out) {
  const unsigned rowBytes = (image.width + 7) / 8;
  std::fill(out, out + rowBytes, 0);
  // Only the red byte is looked at, which is enough once a reduction has made all three equal.
  // Pixel 10 sets bit 0x80 >> 2 = 0x20 of byte 1.
  for (unsigned x = 0; x < image.width; ++x)
    if (image.pixel(x, y)[0] != 0) out[x / 8] |= static_cast<unsigned char>(0x80u >> (x % 8));
}

// A one-bit TIFF of one strip with a CCITT scheme (or none): rows top down, 0 white.
bool saveTiff(const CxImagePixels& image, const std::string& path, int compression) {
  quietTiffLibrary();
  // Opened here, so that the file is made or not as the other writers make it.
  const int fd = openFileForWrite(path);
  if (fd < 0) return false;
  TIFF* tiff = TIFFFdOpen(fd, path.c_str(), "w");
  // Without a TIFF handle the descriptor is still ours to close; once there is one, TIFFClose
  // closes it too.
  if (!tiff) {
    ::close(fd);
    return false;
  }
  bool ok = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, image.width) &&
            TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, image.height) && TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1) &&
            TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1) && TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression) &&
            TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE) &&
            TIFFSetField(tiff, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB) &&
            TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
            TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, image.height);
  // Group 3 is written one-dimensional, as the output page names it.
  if (ok && compression == COMPRESSION_CCITTFAX3) ok = TIFFSetField(tiff, TIFFTAG_GROUP3OPTIONS, 0);
  // The resolution is left out unless both directions are known. 11811 pixels per metre become
  // about 300 per inch.
  if (ok && image.xPerMetre > 0 && image.yPerMetre > 0)
    ok = TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) &&
         TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(perInch(image.xPerMetre))) &&
         TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(perInch(image.yPerMetre)));
  const unsigned rowBytes = (image.width + 7) / 8;
  std::vector<unsigned char> row(rowBytes);
  for (unsigned y = 0; ok && y < image.height; ++y) {
    // Stored 1 for white, written 0 for white.
    packRow(image, y, row.data());
    for (unsigned char& b : row) b = static_cast<unsigned char>(~b);
    // The inversion also set the unused bits after the last pixel, so they are cleared again. At
    // width 10 two pixels lie in the last byte and the mask is 0xC0.
    if (image.width % 8) row[rowBytes - 1] &= static_cast<unsigned char>(0xFF << (8 - image.width % 8));
    ok = TIFFWriteScanline(tiff, row.data(), y, 0) >= 0;
  }
  // Flushed before the close because TIFFClose returns no result, so a write that fails there
  // would go unseen. The errno is likewise noted before closing can change it.
  ok = ok && TIFFFlush(tiff) == 1;
  if (!ok) noteFileWriteFailure(errno);
  TIFFClose(tiff);
  return ok;
}

// A one-bit BMP with the palette black, white; rows bottom up.
bool saveBmp(const CxImagePixels& image, const std::string& path) {
  // BMP rows fill whole groups of four bytes: 33 pixels take 8 bytes. The 64-bit arithmetic keeps
  // the size from wrapping before it is compared with the 32-bit limit of the header's size field.
  const std::uint64_t rowBytes = ((std::uint64_t(image.width) + 31) / 32) * 4;
  // 62 is the 14-byte file header, the 40-byte info header and two palette entries of 4 bytes.
  const std::uint64_t size = 62 + rowBytes * image.height;
  if (size > 0xFFFFFFFFull) return false;
  std::vector<unsigned char> out;
  try {
    out.reserve(std::size_t(size));
  } catch (const std::bad_alloc&) {
    return false;
  }
  appendBmpHeaders(out, image.width, image.height, 1, 2, std::uint32_t(rowBytes), image.xPerMetre, image.yPerMetre);
  putLittleEndian(out, 0x00000000u, 4);
  putLittleEndian(out, 0x00FFFFFFu, 4);
  // packRow() clears only the bytes that hold pixels, so the padding stays zero from here for
  // every row.
  std::vector<unsigned char> row(std::size_t(rowBytes), 0);
  for (unsigned y = image.height; y-- > 0;) {
    packRow(image, y, row.data());
    out.insert(out.end(), row.begin(), row.end());
  }
  return writeWholeFile(path, out.data(), out.size());
}

}  // namespace

CxImage::CxImage() = default;
CxImage::~CxImage() = default;

bool CxImage::load(const std::string& path, ImageFormat format) {
  m_bitmap.reset();
  const FREE_IMAGE_FORMAT fif = freeImageFormat(path, format);
  if (fif == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(fif)) return false;
  if (fif == FIF_TIFF) quietTiffLibrary();
  // The header first: a picture too large for memory is refused before its pixels are allocated.
  if (FIBITMAP* header = FreeImage_Load(fif, path.c_str(), FIF_LOAD_NOPIXELS)) {
    const unsigned long long pixels =
        static_cast<unsigned long long>(FreeImage_GetWidth(header)) * FreeImage_GetHeight(header);
    // Some FreeImage readers ignore the header-only flag and decode everything; the size is then
    // judged after the full load below, as it is when no header could be read.
    const bool headerOnly = !FreeImage_HasPixels(header);
    FreeImage_Unload(header);
    if (headerOnly && pixels > kMaxPixels) return false;
  }
  FIBITMAP* dib = FreeImage_Load(fif, path.c_str(), 0);
  if (!dib) return false;
  const unsigned width = FreeImage_GetWidth(dib), height = FreeImage_GetHeight(dib);
  if (!FreeImage_HasPixels(dib) || static_cast<unsigned long long>(width) * height > kMaxPixels) {
    FreeImage_Unload(dib);
    return false;
  }
  auto image = std::make_unique<CxImagePixels>();
  image->width = width;
  image->height = height;
  // The depth of the source, read before the conversion: an 8-bit grey file reports 8 although rgb
  // holds three bytes a pixel.
  image->bitsPerPixel = FreeImage_GetBPP(dib);
  image->xPerMetre = FreeImage_GetDotsPerMeterX(dib);
  image->yPerMetre = FreeImage_GetDotsPerMeterY(dib);
  FIBITMAP* rgb = FreeImage_ConvertTo24Bits(dib);
  FreeImage_Unload(dib);
  if (!rgb) return false;
  try {
    image->rgb.resize(std::size_t(width) * height * 3);
  } catch (const std::bad_alloc&) {
    FreeImage_Unload(rgb);
    return false;
  }
  for (unsigned y = 0; y < height; ++y) {
    // FreeImage numbers its scan lines from the bottom, so row 0 here is its line height - 1. The
    // FI_RGBA indices hide a channel order that depends on the platform.
    const BYTE* in = FreeImage_GetScanLine(rgb, static_cast<int>(height - 1 - y));
    unsigned char* out = image->rgb.data() + std::size_t(y) * width * 3;
    for (unsigned x = 0; x < width; ++x) {
      out[3 * x] = in[3 * x + FI_RGBA_RED];
      out[3 * x + 1] = in[3 * x + FI_RGBA_GREEN];
      out[3 * x + 2] = in[3 * x + FI_RGBA_BLUE];
    }
  }
  FreeImage_Unload(rgb);
  m_bitmap = std::move(image);
  return true;
}

bool CxImage::assign(const GpBitmap& picture) {
  m_bitmap.reset();
  if (!picture.ok()) return false;
  auto image = std::make_unique<CxImagePixels>();
  image->width = unsigned(picture.width());
  image->height = unsigned(picture.height());
  image->bitsPerPixel = 24;
  // From pixels per inch to pixels per metre, rounded: 96 gives 3780.
  image->xPerMetre = unsigned(std::lround(picture.horizontalResolution() / 0.0254));
  image->yPerMetre = unsigned(std::lround(picture.verticalResolution() / 0.0254));
  try {
    image->rgb.resize(std::size_t(image->width) * image->height * 3);
  } catch (const std::bad_alloc&) {
    return false;
  }
  unsigned char* out = image->rgb.data();
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x, out += 3) {
      const GpArgb p = picture.pixel(x, y);
      // Alpha is dropped without blending: 0xFF336699 gives 0x33, 0x66, 0x99.
      out[0] = static_cast<unsigned char>(p >> 16);
      out[1] = static_cast<unsigned char>(p >> 8);
      out[2] = static_cast<unsigned char>(p);
    }
  m_bitmap = std::move(image);
  return true;
}

unsigned CxImage::width() const { return m_bitmap ? m_bitmap->width : 0; }

unsigned CxImage::height() const { return m_bitmap ? m_bitmap->height : 0; }

unsigned CxImage::bitsPerPixel() const { return m_bitmap ? m_bitmap->bitsPerPixel : 0; }

bool CxImage::pixelColor(unsigned x, unsigned y, unsigned char& red, unsigned char& green, unsigned char& blue) const {
  // On false the three outputs keep what the caller had in them.
  if (!m_bitmap || x >= width() || y >= height()) return false;
  const unsigned char* p = m_bitmap->pixel(x, y);
  red = p[0];
  green = p[1];
  blue = p[2];
  return true;
}

bool CxImage::decreaseToBlackAndWhite() { return decreaseToOneBit(nullptr); }

bool CxImage::decreaseToInkOnBackground(unsigned char red, unsigned char green, unsigned char blue) {
  const unsigned char background[3] = {red, green, blue};
  return decreaseToOneBit(background);
}

// With no background each pixel goes to the nearer of black and white. With one, pixels close to
// it take its side and all others the opposite side, so that ink stays visible whatever its own
// brightness.
bool CxImage::decreaseToOneBit(const unsigned char* background) {
  if (!m_bitmap) return false;
  // The side of the background: white when it is nearer white.
  bool backgroundWhite = false;
  if (background) {
    const int r = background[0], g = background[1], b = background[2];
    // Comes down to r + g + b being at least 383, so a tie cannot occur: grey 128 counts as white,
    // grey 127 as black.
    backgroundWhite = (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b) < r * r + g * g + b * b;
  }
  for (std::size_t at = 0; at < m_bitmap->rgb.size(); at += 3) {
    unsigned char* p = m_bitmap->rgb.data() + at;
    const int r = p[0], g = p[1], b = p[2];
    bool white = false;
    if (background) {
      // Each channel must differ by less than 64. Against 200, 200, 200 a blue of 137 is still
      // background and 136 is ink.
      const bool nearBackground =
          std::abs(r - background[0]) < 64 && std::abs(g - background[1]) < 64 && std::abs(b - background[2]) < 64;
      // On a white background near pixels become white and ink black; on a black one near pixels
      // become black and ink white.
      white = nearBackground == backgroundWhite;
    } else {
      const int toBlack = r * r + g * g + b * b;
      const int toWhite = (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b);
      white = toWhite < toBlack;
    }
    p[0] = p[1] = p[2] = white ? 255 : 0;
  }
  m_bitmap->bitsPerPixel = 1;
  return true;
}

void CxImage::setCodecOption(int option, ImageFormat format) {
  // Kept until a TIFF is saved and not checked here; options for other formats are ignored.
  if (format == kFormatTiff) m_tiffOption = option;
}

bool CxImage::save(const std::string& path, ImageFormat format) const {
  // Only a one-bit picture is written (what the converter saves after a reduction).
  if (!m_bitmap || m_bitmap->bitsPerPixel != 1) return false;
  if (format == kFormatTiff) {
    // The chosen option is passed to libtiff as its compression code, so these constants must
    // equal libtiff's own. Any other option gives an uncompressed file.
    const bool ccitt = m_tiffOption == kTiffEncodeCcittGroup4 || m_tiffOption == kTiffEncodeCcittGroup3 ||
                       m_tiffOption == kTiffEncodeCcittHuffman;
    return saveTiff(*m_bitmap, path, ccitt ? m_tiffOption : COMPRESSION_NONE);
  }
  if (format == kFormatBmp) return saveBmp(*m_bitmap, path);
  return false;
}
