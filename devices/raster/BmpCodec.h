#pragma once
// The raster services' own BMP reading and writing: uncompressed, run-length and bit-field data
// are read here, every size, offset and count checked against the file first.

#include <cstddef>

#include "devices/raster/OdExGiRasterImage.h"
#include "runtime/streams/OdStreamBuf.h"

// Reads a BMP whose signature "BM" started at `start` and has just been read. Null for a
// compression the reader does not know (above 3); OdError 5 "Invalid input" for a header whose
// sizes, offsets, palette or masks disagree with the file. Pixel data cut short loads with the
// rows that were read (the rest zero).
OdExGiRasterImagePtr readBmpAfterSignature(OdStreamBuf& stream, OdUInt64 start);

// Run-length data into rows of `rowBytes` bytes, `rows` rows, bottom row first. Nothing is
// written outside the buffer; decoding stops at the end of the data.
void decodeBmpRle(const OdUInt8* data, std::size_t size, bool fourBit, OdUInt8* out, OdUInt32 rowBytes, OdUInt32 rows);

// A BMP file with a 40-byte header, the image's palette bytes and rows as the image holds them.
void writeBmpToStream(const OdGiRasterImage& image, OdStreamBuf& stream);
