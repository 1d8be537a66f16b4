#pragma once
// The three uses the converter makes of CxImage, which Debian does not package: take a picture (an
// image file, or the converter's picture in memory), reduce it to one bit per pixel (black and
// white), and save it as TIFF with a CCITT scheme or as BMP. Only loading a file goes through
// FreeImage; the TIFF goes through libtiff and the BMP is written here, so a one-bit picture of the
// converter's needs no image library beyond libtiff.
//
// Paths are UTF-8 with "/" separators.

#include <memory>
#include <string>

class GpBitmap;
struct CxImagePixels;

class CxImage {
 public:
  enum ImageFormat { kFormatUnknown = 0, kFormatBmp = 1, kFormatTiff = 2 };
  // The TIFF encode options of the one-bit schemes (libtiff's compression codes): CCITT modified
  // Huffman, CCITT Group 3 (one-dimensional) and CCITT Group 4.
  static constexpr int kTiffEncodeCcittHuffman = 2;
  static constexpr int kTiffEncodeCcittGroup3 = 3;
  static constexpr int kTiffEncodeCcittGroup4 = 4;
  // Files whose header names more pixels than this are not loaded.
  static constexpr unsigned long long kMaxPixels = 100'000'000ull;

  CxImage();
  ~CxImage();
  CxImage(const CxImage&) = delete;
  CxImage& operator=(const CxImage&) = delete;

  // Loads the file; kFormatUnknown detects the format from the file's contents. False (and no
  // image) when it cannot be read.
  bool load(const std::string& path, ImageFormat format = kFormatUnknown);
  // The picture's colours (not premultiplied; a transparent pixel is black) and resolution.
  bool assign(const GpBitmap& picture);
  unsigned width() const;
  unsigned height() const;
  unsigned bitsPerPixel() const;
  // The red, green and blue of a pixel (x from the left, y from the top).
  bool pixelColor(unsigned x, unsigned y, unsigned char& red, unsigned char& green, unsigned char& blue) const;

  // One bit per pixel with the palette black (entry 0) and white (entry 1): each pixel takes the
  // entry nearer its colour by the sum of the squared differences of red, green and blue, black on a
  // tie; no error diffusion. The resolution is kept.
  bool decreaseToBlackAndWhite();
  // One bit per pixel (palette black, white) that keeps the lines of a coloured picture: a pixel
  // within a quarter of the range (in every one of red, green and blue) of the background colour
  // takes the background's side, black or white by nearness; every other pixel the other side.
  bool decreaseToInkOnBackground(unsigned char red, unsigned char green, unsigned char blue);
  // The encode option of a format's saves; TIFF knows the three CCITT options (one-bit images only).
  void setCodecOption(int option, ImageFormat format);
  // Writes the one-bit picture a reduction made; false for any other, or when the file could not be
  // written whole.
  bool save(const std::string& path, ImageFormat format) const;

 private:
  // Nearest of black and white without a background, else ink against it.
  bool decreaseToOneBit(const unsigned char* background);
  std::unique_ptr<CxImagePixels> m_bitmap;
  int m_tiffOption = 0;
};
