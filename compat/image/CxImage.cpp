#include "compat/image/CxImage.h"

#include <cerrno>

#include "platform/gdiplus/FreeImageSave.h"

#include <FreeImage.h>
#include <tiffio.h>

#include <cstdlib>

#include <vector>

struct CxImage::Bitmap {
  explicit Bitmap(FIBITMAP* dib) : handle(dib) {}
  ~Bitmap() { FreeImage_Unload(handle); }
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;
  FIBITMAP* handle;
};

namespace {

FREE_IMAGE_FORMAT freeImageFormat(const std::string& path, CxImage::ImageFormat format) {
  switch (format) {
    case CxImage::kFormatBmp:
      return FIF_BMP;
    case CxImage::kFormatTiff:
      return FIF_TIFF;
    case CxImage::kFormatUnknown:
      break;
  }
  const FREE_IMAGE_FORMAT detected = FreeImage_GetFileType(path.c_str(), 0);
  return detected != FIF_UNKNOWN ? detected : FreeImage_GetFIFFromFilename(path.c_str());
}

// Pixels per inch of a resolution in pixels per metre.
double perInch(unsigned perMetre) { return perMetre * 0.0254; }

// A one-bit image as a TIFF strip compressed with a CCITT scheme: rows top down, 0 white.
bool saveTiffCcitt(FIBITMAP* dib, const std::string& path, int compression) {
  const unsigned width = FreeImage_GetWidth(dib);
  const unsigned height = FreeImage_GetHeight(dib);
  quietTiffLibrary();
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (!tiff) return false;
  bool ok = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width) && TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height) &&
            TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1) && TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1) &&
            TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression) &&
            TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE) &&
            TIFFSetField(tiff, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB) &&
            TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
            TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
  // Group 3 is written one-dimensional, as the output page names it.
  if (ok && compression == COMPRESSION_CCITTFAX3) ok = TIFFSetField(tiff, TIFFTAG_GROUP3OPTIONS, 0);
  const unsigned xPerMetre = FreeImage_GetDotsPerMeterX(dib);
  const unsigned yPerMetre = FreeImage_GetDotsPerMeterY(dib);
  if (ok && xPerMetre > 0 && yPerMetre > 0)
    ok = TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) &&
         TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(perInch(xPerMetre))) &&
         TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(perInch(yPerMetre)));
  // Palette entry 1 is white: the bits are inverted for "0 is white".
  const unsigned rowBytes = (width + 7) / 8;
  std::vector<unsigned char> row(rowBytes);
  const unsigned char lastMask = width % 8 == 0 ? 0xFF : static_cast<unsigned char>(0xFF << (8 - width % 8));
  for (unsigned y = 0; ok && y < height; ++y) {
    const BYTE* line = FreeImage_GetScanLine(dib, static_cast<int>(height - 1 - y));
    for (unsigned i = 0; i < rowBytes; ++i) row[i] = static_cast<unsigned char>(~line[i]);
    if (rowBytes) row[rowBytes - 1] &= lastMask;
    ok = TIFFWriteScanline(tiff, row.data(), y, 0) >= 0;
  }
  ok = ok && TIFFFlush(tiff) == 1;
  if (!ok) noteFileWriteFailure(errno);
  TIFFClose(tiff);
  return ok;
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
    const bool headerOnly = !FreeImage_HasPixels(header);
    FreeImage_Unload(header);
    if (headerOnly && pixels > kMaxPixels) return false;
  }
  FIBITMAP* dib = FreeImage_Load(fif, path.c_str(), 0);
  if (!dib) return false;
  m_bitmap = std::make_unique<Bitmap>(dib);
  if (!FreeImage_HasPixels(dib) ||
      static_cast<unsigned long long>(FreeImage_GetWidth(dib)) * FreeImage_GetHeight(dib) > kMaxPixels) {
    m_bitmap.reset();
    return false;
  }
  return true;
}

unsigned CxImage::width() const { return m_bitmap ? FreeImage_GetWidth(m_bitmap->handle) : 0; }

unsigned CxImage::height() const { return m_bitmap ? FreeImage_GetHeight(m_bitmap->handle) : 0; }

unsigned CxImage::bitsPerPixel() const { return m_bitmap ? FreeImage_GetBPP(m_bitmap->handle) : 0; }

bool CxImage::pixelColor(unsigned x, unsigned y, unsigned char& red, unsigned char& green,
                         unsigned char& blue) const {
  if (!m_bitmap || x >= width() || y >= height()) return false;
  FIBITMAP* dib = m_bitmap->handle;
  const unsigned row = height() - 1 - y;
  RGBQUAD color;
  if (FreeImage_GetPalette(dib)) {
    BYTE index = 0;
    if (!FreeImage_GetPixelIndex(dib, x, row, &index)) return false;
    if (index >= FreeImage_GetColorsUsed(dib)) return false;
    color = FreeImage_GetPalette(dib)[index];
  } else if (!FreeImage_GetPixelColor(dib, x, row, &color)) {
    return false;
  }
  red = color.rgbRed;
  green = color.rgbGreen;
  blue = color.rgbBlue;
  return true;
}

bool CxImage::decreaseToBlackAndWhite() { return decreaseToOneBit(nullptr); }

bool CxImage::decreaseToInkOnBackground(unsigned char red, unsigned char green, unsigned char blue) {
  const unsigned char background[3] = {red, green, blue};
  return decreaseToOneBit(background);
}

bool CxImage::decreaseToOneBit(const unsigned char* background) {
  if (!m_bitmap) return false;
  // The side of the background: white when it is nearer white.
  bool backgroundWhite = false;
  if (background) {
    const int r = background[0], g = background[1], b = background[2];
    backgroundWhite = (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b) < r * r + g * g + b * b;
  }
  FIBITMAP* source = m_bitmap->handle;
  const unsigned w = FreeImage_GetWidth(source);
  const unsigned h = FreeImage_GetHeight(source);
  Bitmap rgb(FreeImage_ConvertTo24Bits(source));
  if (!rgb.handle) return false;
  FIBITMAP* bw = FreeImage_Allocate(static_cast<int>(w), static_cast<int>(h), 1);
  if (!bw) return false;
  auto result = std::make_unique<Bitmap>(bw);
  RGBQUAD* palette = FreeImage_GetPalette(bw);
  palette[0] = RGBQUAD{0, 0, 0, 0};
  palette[1] = RGBQUAD{255, 255, 255, 0};
  for (unsigned y = 0; y < h; ++y) {
    const BYTE* in = FreeImage_GetScanLine(rgb.handle, static_cast<int>(y));
    BYTE* out = FreeImage_GetScanLine(bw, static_cast<int>(y));
    for (unsigned x = 0; x < w; ++x) {
      const int r = in[3 * x + FI_RGBA_RED];
      const int g = in[3 * x + FI_RGBA_GREEN];
      const int b = in[3 * x + FI_RGBA_BLUE];
      bool white = false;
      if (background) {
        const bool nearBackground = std::abs(r - background[0]) < 64 && std::abs(g - background[1]) < 64 &&
                                    std::abs(b - background[2]) < 64;
        white = nearBackground == backgroundWhite;
      } else {
        const int toBlack = r * r + g * g + b * b;
        const int toWhite = (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b);
        white = toWhite < toBlack;
      }
      const BYTE bit = static_cast<BYTE>(0x80u >> (x % 8));
      if (white)
        out[x / 8] |= bit;
      else
        out[x / 8] &= static_cast<BYTE>(~bit);
    }
  }
  FreeImage_SetDotsPerMeterX(bw, FreeImage_GetDotsPerMeterX(source));
  FreeImage_SetDotsPerMeterY(bw, FreeImage_GetDotsPerMeterY(source));
  m_bitmap = std::move(result);
  return true;
}

void CxImage::setCodecOption(int option, ImageFormat format) {
  if (format == kFormatTiff) m_tiffOption = option;
}

bool CxImage::save(const std::string& path, ImageFormat format) const {
  if (!m_bitmap) return false;
  FIBITMAP* dib = m_bitmap->handle;
  if (format == kFormatTiff && (m_tiffOption == kTiffEncodeCcittGroup4 || m_tiffOption == kTiffEncodeCcittGroup3 ||
                                m_tiffOption == kTiffEncodeCcittHuffman)) {
    if (FreeImage_GetBPP(dib) != 1) return false;
    return saveTiffCcitt(dib, path, m_tiffOption);
  }
  if (format == kFormatTiff) return saveFreeImageChecked(FIF_TIFF, dib, path, TIFF_DEFAULT);
  if (format == kFormatBmp) return saveFreeImageChecked(FIF_BMP, dib, path, BMP_DEFAULT);
  return false;
}
