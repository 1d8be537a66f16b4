#pragma once
// The image encoders by MIME type (stands in for GdipGetImageEncodersSize, GdipGetImageEncoders
// and Gdiplus::Image::Save with encoder parameters): BMP, PNG, GIF and TIFF written here (TIFF
// through libtiff), JPEG through libjpeg.
//
// Encoders, in their index order: "image/bmp", "image/jpeg", "image/gif", "image/tiff",
// "image/png". BMP, PNG and TIFF keep the 32-bit ARGB pixels; JPEG is written as 24 bits and GIF
// as 8 bits with an optimised palette. Every file carries the bitmap's resolution.

#include <cstdint>
#include <string>

#include "platform/gdiplus/GpTypes.h"

class GpBitmap;

// The encoder parameter list of a save (Gdiplus::EncoderParameters).
struct GpEncoderParameters {
  // EncoderCompression with a Long value, for "image/tiff": EncoderValueCompressionLZW (2),
  // EncoderValueCompressionRle (5, PackBits) or EncoderValueCompressionNone (6). The CCITT values
  // (3, 4) need a one-bit bitmap, which a 32-bit ARGB bitmap is not: they are refused. A TIFF saved
  // without parameters is LZW-compressed, as GDI+ does.
  bool hasCompression = false;
  std::int32_t compression = 0;
};

class GpImageCodecs {
 public:
  static constexpr std::int32_t kCompressionLzw = 2;
  static constexpr std::int32_t kCompressionCcitt3 = 3;
  static constexpr std::int32_t kCompressionCcitt4 = 4;
  static constexpr std::int32_t kCompressionRle = 5;
  static constexpr std::int32_t kCompressionNone = 6;

  // The index of the encoder whose MIME type equals the text exactly, or -1.
  static int findEncoder(const std::u16string& mimeType);
  // Saves the bitmap with the encoder of that index to a UTF-8 path. kInvalidParameter for an
  // unknown index or parameter, kWin32Error when the file cannot be written.
  static GpStatus save(const GpBitmap& bitmap, const std::string& path, int encoder,
                       const GpEncoderParameters* parameters = nullptr);
};
