/*
 * Writes an image as a BMP file from front to back, without seeking. writeBmpImage asks the source
 * for its sizes and checks them before it opens the file, so an image that is too large throws
 * with the file untouched, and the later casts of sizes to 32 bits lose nothing.
 */
#include "app/WriteRasterImageAsBmp.h"

#include <cmath>
#include <limits>
#include <vector>

#include "app/ExHostAppServices.h"
#include "runtime/errors/OdError.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/streams/OdStreamBuf.h"

namespace {

constexpr OdUInt32 kHeaderBytes = 14 + 40;
constexpr OdUInt32 kShareDenyNo = 0x40;
constexpr OdUInt32 kOpenAlways = 4;

// The bytes are split off by shifts, so the file is little-endian whatever the processor's order:
// 0x4D42 goes out as 42 4D.
void writeUInt16(OdStreamBuf& stream, OdUInt16 value) {
  const OdUInt8 bytes[2] = {static_cast<OdUInt8>(value), static_cast<OdUInt8>(value >> 8)};
  stream.writeBytes(bytes, 2);
}

void writeUInt32(OdStreamBuf& stream, OdUInt32 value) {
  const OdUInt8 bytes[4] = {static_cast<OdUInt8>(value), static_cast<OdUInt8>(value >> 8),
                            static_cast<OdUInt8>(value >> 16), static_cast<OdUInt8>(value >> 24)};
  stream.writeBytes(bytes, 4);
}

// The resolution truncated toward zero; a value no 32-bit field holds is written as 0.
OdUInt32 resolutionField(double value) {
  // Converting a double outside the integer's range is undefined, so the range is tested first.
  // -2147483648.5 still passes, as it truncates to -2147483648.
  if (!std::isfinite(value) || value <= -2147483649.0 || value >= 2147483648.0) return 0;
  return static_cast<OdUInt32>(static_cast<OdInt32>(value));
}

}  // namespace

void writeBmpImage(const BmpImageSource& image, const OdString& path) {
  const OdUInt32 width = image.widthInPixels();
  const OdUInt32 height = image.heightInPixels();
  double xResolution = 0.0;
  double yResolution = 0.0;
  image.resolutionPerUnit(xResolution, yResolution);
  const OdUInt32 bitsPerPixel = image.bitsPerPixel();
  const OdUInt32 paletteBytes = image.paletteByteSize();
  const OdUInt32 rowBytes = image.rowByteSize();
  // Every size goes into a 32-bit field of the file (and the pixels into one write).
  const OdUInt64 pixelBytes = static_cast<OdUInt64>(rowBytes) * height;
  const OdUInt64 fileBytes = pixelBytes + kHeaderBytes + paletteBytes;
  if (fileBytes > std::numeric_limits<OdUInt32>::max() || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu ||
      bitsPerPixel > 0xFFFFu)
    throw OdError(eInvalidInput);

  OdStreamBufPtr stream = currentSystemServices()->createFileStream(path, kOdGenericWrite, kShareDenyNo, kOpenAlways);
  OdStreamBuf& out = *stream;
  writeUInt16(out, 0x4D42);  // "BM"
  writeUInt32(out, static_cast<OdUInt32>(fileBytes));
  writeUInt32(out, 0);
  writeUInt32(out, kHeaderBytes + paletteBytes);
  writeUInt32(out, 40);
  writeUInt32(out, width);
  // BMP readers take a positive height as rows stored from bottom to top, so the source's row 0
  // shows as the lowest.
  writeUInt32(out, height);
  writeUInt16(out, 1);
  writeUInt16(out, static_cast<OdUInt16>(bitsPerPixel));
  writeUInt32(out, 0);  // no compression
  writeUInt32(out, 0);
  writeUInt32(out, resolutionField(xResolution));
  writeUInt32(out, resolutionField(yResolution));
  writeUInt32(out, 0);
  writeUInt32(out, 0);

  std::vector<OdUInt8> palette(paletteBytes);
  // Called even when paletteBytes is 0; the pointer may then be null, and a source must write
  // nothing through it.
  image.copyPalette(palette.data());
  out.writeBytes(palette.data(), paletteBytes);

  if (const OdUInt8* rows = image.rowsPointer()) {
    out.writeBytes(rows, static_cast<OdUInt32>(pixelBytes));
    return;
  }
  // One buffer serves all rows, so copyRow must fill the whole of rowBytes, padding included, or
  // bytes of the row before reach the file.
  std::vector<OdUInt8> row(rowBytes);
  for (OdUInt32 index = 0; index < height; ++index) {
    image.copyRow(row.data(), index);
    out.writeBytes(row.data(), rowBytes);
  }
}
