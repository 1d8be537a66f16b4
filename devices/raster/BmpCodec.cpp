/*
 * Turns BMP streams into raster images and raster images into BMP files. The reader parses the
 * header, checks it, takes the bytes before the pixel data as palette or masks, and then follows
 * one of three paths: plain rows, bit fields widened to 32 bits, or run-length data. Each path
 * fills the image's buffer with the bottom row first. The steps share one stream position, so the
 * order of the reads is part of the format.
 */
#include "devices/raster/BmpCodec.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "devices/raster/RasterTypes.h"
#include "runtime/errors/OdError.h"

namespace {

// BMP numbers are little-endian; assembling them from bytes gives the same result on any host.
OdUInt16 readU16(OdStreamBuf& s) {
  OdUInt8 b[2];
  s.readBytes(b, 2);
  return OdUInt16(b[0] | b[1] << 8);
}

OdUInt32 readU32(OdStreamBuf& s) {
  OdUInt8 b[4];
  s.readBytes(b, 4);
  return OdUInt32(b[0]) | OdUInt32(b[1]) << 8 | OdUInt32(b[2]) << 16 | OdUInt32(b[3]) << 24;
}

// Does no bounds check: the caller must make sure that offset + 4 bytes exist.
OdUInt32 wordAt(const std::vector<OdUInt8>& bytes, std::size_t offset) {
  const OdUInt8* b = bytes.data() + offset;
  return OdUInt32(b[0]) | OdUInt32(b[1]) << 8 | OdUInt32(b[2]) << 16 | OdUInt32(b[3]) << 24;
}

[[noreturn]] void badFile() { throw OdError(eInvalidInput); }

OdUInt64 bytesLeft(OdStreamBuf& s) {
  const OdUInt64 length = s.streamLength(), position = s.currentPosition();
  // A position past the end counts as nothing left instead of wrapping to a huge unsigned number.
  return position < length ? length - position : 0;
}

// Reads up to `bytes` bytes; answers how many there were.
OdUInt64 readAvailable(OdStreamBuf& s, OdUInt8* out, OdUInt64 bytes) {
  const OdUInt64 n = std::min(bytes, bytesLeft(s));
  if (n) s.readBytes(out, OdUInt32(n));
  return n;
}

// Uncompressed rows into `out` (bottom row first); a top-down file is stored from its last row
// backwards. Rows the file does not hold stay as they are.
void readUncompressedRows(OdStreamBuf& s, OdUInt8* out, OdUInt64 rowBytes, OdUInt32 rows, bool topDown) {
  if (!topDown) {
    // Rows in the file already run bottom to top, so one read fills the whole buffer.
    readAvailable(s, out, rowBytes * rows);
    return;
  }
  // With 3 rows, the first row of the file goes to index 2 and the last to index 0. A short row
  // ends the loop.
  for (OdUInt32 i = 0; i < rows; ++i)
    if (readAvailable(s, out + rowBytes * (rows - 1 - i), rowBytes) < rowBytes) return;
}

// One colour field of a pixel: its mask, the shift that brings it down to bit 0, and the factor
// that stretches it toward 255.
struct Channel {
  OdUInt32 mask = 0;
  int shift = 0;
  OdUInt32 scale = 1;
};

Channel channelOf(OdUInt32 mask) {
  Channel c;
  c.mask = mask;
  // A zero mask leaves here because the loop below would never find a set bit; channelValue then
  // gives 0 for it.
  if (mask == 0) return c;
  while (((mask >> c.shift) & 1u) == 0) ++c.shift;
  // For mask 0x7C00 the shift is 10 and the scale 255 / 31 = 8, so a full field of 31 becomes 248.
  c.scale = 255u / (mask >> c.shift);
  return c;
}

OdUInt8 channelValue(const Channel& c, OdUInt32 pixel) {
  return OdUInt8(OdUInt64(c.scale) * ((pixel & c.mask) >> c.shift));
}

// Bit-field pixels of 2 or 4 bytes become blue, green, red, alpha.
void expandBitfields(OdExGiRasterImage& image, const std::vector<OdUInt8>& masks, const std::vector<OdUInt8>& raw,
                     OdUInt32 sourceBits) {
  // The masks may be the image's own palette bytes, so they are turned into channels before the
  // image is changed.
  const Channel red = channelOf(wordAt(masks, 0)), green = channelOf(wordAt(masks, 4)),
                blue = channelOf(wordAt(masks, 8));
  // Sixteen to 19 mask bytes carry a fourth mask; with other sizes, or a zero mask, the pixels are
  // made opaque.
  const bool hasAlpha = masks.size() >= 16 && masks.size() <= 19 && wordAt(masks, 12) != 0;
  const Channel alpha = hasAlpha ? channelOf(wordAt(masks, 12)) : Channel();
  const OdUInt32 width = image.widthInPixels(), height = image.heightInPixels();
  const OdUInt64 sourceRow = odGiRowBytes(width, sourceBits, 4);
  // The source row size is computed from the file's depth; from here on the image's own row size
  // is that of 32-bit pixels.
  image.setFormat(OdInt32(width), OdInt32(height), 32);
  const OdUInt64 targetRow = image.rowByteSize();
  std::vector<OdUInt8>& pixels = image.pixels();
  pixels.assign(std::size_t(targetRow * height), 0);
  const OdUInt32 step = sourceBits / 8;
  for (OdUInt32 y = 0; y < height; ++y) {
    const OdUInt8* in = raw.data() + sourceRow * y;
    OdUInt8* out = pixels.data() + targetRow * y;
    for (OdUInt32 x = 0; x < width; ++x, in += step, out += 4) {
      OdUInt32 p = in[0] | OdUInt32(in[1]) << 8;
      if (step == 4) p |= OdUInt32(in[2]) << 16 | OdUInt32(in[3]) << 24;
      out[0] = channelValue(blue, p);
      out[1] = channelValue(green, p);
      out[2] = channelValue(red, p);
      out[3] = hasAlpha ? channelValue(alpha, p) : 255;
    }
  }
  // What was in the palette were masks or unused bytes, not colours for a 32-bit image.
  image.palette().clear();
}

void putU16(OdUInt8*& p, OdUInt32 v) {
  *p++ = OdUInt8(v);
  *p++ = OdUInt8(v >> 8);
}

void putU32(OdUInt8*& p, OdUInt32 v) {
  putU16(p, v & 0xFFFF);
  putU16(p, v >> 16);
}

}  // namespace

// Each byte pair is either a run (count, value) or, with count 0, an escape. x counts bytes within
// a row, also for 4-bit data, where the flag low tells which half of the byte comes next.
void decodeBmpRle(const OdUInt8* data, std::size_t size, bool fourBit, OdUInt8* out, OdUInt32 rowBytes, OdUInt32 rows) {
  std::size_t at = 0;
  OdUInt64 x = 0, y = 0;
  bool low = false;  // 4-bit: the next pixel fills the low nibble
  auto put = [&](OdUInt8 value) {
    // Pixels outside the rows are dropped without moving x, so bad counts cannot write past the
    // buffer.
    if (y >= rows || x >= rowBytes) return;
    OdUInt8& b = out[y * rowBytes + x];
    if (!fourBit) {
      b = value;
      ++x;
    } else if (!low) {
      // Storing the high nibble clears the low one, which the next pixel then fills.
      b = OdUInt8(value << 4);
      low = true;
    } else {
      b = OdUInt8((b & 0xF0) | (value & 0x0F));
      low = false;
      ++x;
    }
  };
  while (at + 2 <= size && y < rows) {
    const OdUInt8 count = data[at], value = data[at + 1];
    at += 2;
    if (count > 0) {
      // A 4-bit run alternates the two nibbles: count 5 with value 0x1A gives 1, A, 1, A, 1.
      for (OdUInt32 i = 0; i < count && x < rowBytes; ++i)
        put(fourBit ? OdUInt8((i & 1) ? value & 0x0F : value >> 4) : value);
      continue;
    }
    // Escape 0 ends the row, 1 ends the picture, 2 moves the position by the next two bytes, and
    // larger values give the number of literal pixels that follow.
    if (value == 0) {
      x = 0;
      ++y;
      low = false;
    } else if (value == 1) {
      return;
    } else if (value == 2) {
      if (at + 2 > size) return;
      x += fourBit ? data[at] / 2 : data[at];
      y += data[at + 1];
      at += 2;
    } else if (!fourBit) {
      for (OdUInt32 i = 0; i < value && at < size; ++i) put(data[at++]);
      // Literal data is padded to an even length: 3 bytes are followed by one filler byte.
      if (value & 1) ++at;
    } else {
      // The source nibble follows the phase of the pixel it fills.
      for (OdUInt32 i = 0; i < value && at < size; ++i) {
        // Kept aside because put flips low.
        const bool fillsLow = low;
        put(fillsLow ? OdUInt8(data[at] & 0x0F) : OdUInt8(data[at] >> 4));
        if (fillsLow && i + 1 < value) ++at;
      }
      // Steps past the last byte used. Starting on a high nibble, 6 pixels take 3 bytes and the
      // next line skips a filler byte; 4 pixels take 2 bytes and have no filler.
      ++at;
      if (((value + 1) / 2) & 1) ++at;
    }
  }
}

OdExGiRasterImagePtr readBmpAfterSignature(OdStreamBuf& stream, OdUInt64 start) {
  readU32(stream);  // file size
  readU32(stream);  // reserved
  const OdUInt32 pixelOffset = readU32(stream);
  const OdUInt32 headerSize = readU32(stream);
  // The file header is 14 bytes long, counted from the signature. The sum is in 64 bits, so a huge
  // header size cannot wrap.
  const OdUInt64 headerEnd = start + 14 + OdUInt64(headerSize);
  if (headerSize < 12 || headerEnd > stream.streamLength()) badFile();

  OdInt64 width = 0, height = 0;
  OdUInt32 bitCount = 0, compression = 0;
  bool topDown = false;
  double xResolution = 0, yResolution = 0;
  std::vector<OdUInt8> headerMasks;  // bit-field masks inside a longer header
  if (headerSize >= 40) {
    width = OdInt32(readU32(stream));
    const OdInt32 h = OdInt32(readU32(stream));
    // The magnitude of INT_MIN does not fit the signed 32-bit height that setFormat is given
    // below.
    if (h == INT_MIN) badFile();
    topDown = h < 0;
    height = topDown ? -OdInt64(h) : h;
    readU16(stream);  // planes
    bitCount = readU16(stream);
    compression = readU32(stream);
    readU32(stream);  // image size
    xResolution = OdInt32(readU32(stream));
    yResolution = OdInt32(readU32(stream));
    readU32(stream);  // colours used
    readU32(stream);  // colours important
    if (compression > 3) return OdExGiRasterImagePtr();
    // Forty header bytes have been read by now, so the masks are next. Headers of 41 to 56 bytes
    // skip this block, and their remaining bytes arrive with the palette read below.
    if (headerSize > 56) {
      // The masks of the longer headers lie inside them, the palette after them.
      headerMasks.resize(16);
      stream.readBytes(headerMasks.data(), 16);
      stream.seekTo(OdInt64(headerEnd), OdStreamBuf::kSeekFromStart);
    }
  } else {
    // Headers shorter than 40 bytes hold 16-bit sizes and no compression field, so compression
    // stays 0.
    width = readU16(stream);
    height = readU16(stream);
    readU16(stream);  // planes
    bitCount = readU16(stream);
  }
  bitCount &= 0xFF;
  const bool depthKnown =
      bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
  if (width <= 0 || height <= 0 || !depthKnown) badFile();
  // Both sides are positive 32-bit values here, so the 64-bit product cannot overflow. The check
  // comes before the pixel buffers are allocated.
  if (OdUInt64(width) * OdUInt64(height) > kMaxRasterPixels) badFile();
  if ((compression == 1 && bitCount != 8) || (compression == 2 && bitCount != 4) ||
      (compression == 3 && bitCount != 16 && bitCount != 32))
    badFile();

  OdExGiRasterImagePtr image = OdExGiRasterImage::createObject();
  image->setFormat(OdInt32(width), OdInt32(height), OdUInt16(bitCount));
  if (headerSize >= 40) image->setResolution(xResolution, yResolution, 3);

  // Palette data: every byte up to the pixel data, which must lie past it and inside the file.
  std::vector<OdUInt8>& palette = image->palette();
  if (pixelOffset != 0) {
    // Offsets count from the signature, so a BMP that starts in the middle of a stream works too.
    // With start 0, a 40-byte header and pixel offset 1078, here is 54 and the palette takes 1024
    // bytes, which is 256 entries of 4.
    const OdUInt64 here = stream.currentPosition(), dataStart = start + pixelOffset;
    if (dataStart < here || dataStart > stream.streamLength()) badFile();
    palette.resize(std::size_t(dataStart - here));
    if (!palette.empty()) stream.readBytes(palette.data(), OdUInt32(palette.size()));
  }
  const std::vector<OdUInt8>& masks = headerMasks.empty() ? palette : headerMasks;
  // Red, green and blue masks need 12 bytes; expandBitfields reads them without a check of its
  // own.
  if (compression == 3 && masks.size() < 12) badFile();

  const OdUInt64 rowBytes = image->rowByteSize();
  const OdUInt32 rows = OdUInt32(height);
  std::vector<OdUInt8>& pixels = image->pixels();
  if (compression == 0) {
    pixels.assign(std::size_t(rowBytes * rows), 0);
    readUncompressedRows(stream, pixels.data(), rowBytes, rows, topDown);
  } else if (compression == 3) {
    const OdUInt64 sourceRow = odGiRowBytes(OdUInt64(width), bitCount, 4);
    std::vector<OdUInt8> raw(std::size_t(sourceRow * rows), 0);
    readUncompressedRows(stream, raw.data(), sourceRow, rows, topDown);
    // Replaces the image's depth and pixels, so rowBytes computed above no longer describes the
    // image after this call.
    expandBitfields(*image, masks, raw, bitCount);
  } else {
    pixels.assign(std::size_t(rowBytes * rows), 0);
    // Run-length data never needs much more than the rows it fills; the rest of a longer file
    // cannot reach the picture.
    const OdUInt64 wanted = std::min<OdUInt64>(bytesLeft(stream), 4 * rowBytes * rows + 65536);
    std::vector<OdUInt8> data(static_cast<std::size_t>(wanted));
    if (!data.empty()) stream.readBytes(data.data(), OdUInt32(data.size()));
    decodeBmpRle(data.data(), data.size(), compression == 2, pixels.data(), OdUInt32(rowBytes), rows);
  }
  return image;
}

void writeBmpToStream(const OdGiRasterImage& image, OdStreamBuf& stream) {
  const OdUInt32 width = image.widthInPixels(), height = image.heightInPixels();
  const OdUInt64 rowBytes = image.rowByteSize();
  const OdUInt64 paletteBytes = image.paletteByteSize();
  // The 54 bytes are the 14-byte file header and the 40-byte info header. The file stores this
  // total in 32 bits, hence the limit below.
  const OdUInt64 fileSize = paletteBytes + rowBytes * height + 54;
  if (fileSize > 0xFFFFFFFFu) throw OdError(eInvalidInput);
  double xResolution = 0, yResolution = 0;
  image.resolutionPerUnit(xResolution, yResolution);
  OdUInt8 header[54];
  OdUInt8* p = header;
  *p++ = 'B';
  *p++ = 'M';
  putU32(p, OdUInt32(fileSize));
  putU32(p, 0);
  putU32(p, OdUInt32(paletteBytes + 54));
  putU32(p, 40);
  putU32(p, width);
  // A positive height marks the rows as stored bottom first.
  putU32(p, height);
  putU16(p, 1);
  putU16(p, image.bitsPerPixel());
  putU32(p, 0);
  putU32(p, 0);
  putU32(p, OdUInt32(OdInt32(xResolution)));
  putU32(p, OdUInt32(OdInt32(yResolution)));
  putU32(p, 0);
  putU32(p, 0);
  stream.writeBytes(header, sizeof header);
  if (paletteBytes) {
    std::vector<OdUInt8> palette(static_cast<std::size_t>(paletteBytes));
    image.copyPalette(palette.data());
    stream.writeBytes(palette.data(), OdUInt32(paletteBytes));
  }
  // An image that exposes its rows is written in one call; otherwise they are fetched and written
  // one at a time.
  if (const OdUInt8* rows = image.rowsPointer()) {
    if (rowBytes != 0 && height != 0) stream.writeBytes(rows, OdUInt32(rowBytes * height));
    return;
  }
  std::vector<OdUInt8> row(static_cast<std::size_t>(rowBytes));
  for (OdUInt32 y = 0; y < height && rowBytes; ++y) {
    image.copyRows(row.data(), y, 1);
    stream.writeBytes(row.data(), OdUInt32(rowBytes));
  }
}
