/*
 * Saves a bitmap to a file in one of five formats, chosen by an index into a fixed table. A caller
 * turns a MIME type into that index with findEncoder and passes it to save, which checks its
 * arguments before producing anything and then branches by format. BMP and TIFF are built here in
 * a byte vector, while PNG, GIF and JPEG come from their own encoders. Each way ends in
 * writeWholeFile, so a picture that fails to encode never reaches the path.
 */
#include "platform/gdiplus/GpImageCodecs.h"

#include "platform/gdiplus/TiffQuiet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "platform/CoreBudget.h"
#include "platform/FileWrite.h"
#include "platform/gdiplus/BmpHeaders.h"
#include "platform/gdiplus/GpBitmap.h"
#include "platform/gdiplus/GpJpegEncoder.h"
#include "platform/gdiplus/GpGifEncoder.h"
#include "platform/gdiplus/GpPngEncoder.h"

namespace {

enum class Format { kBmp, kJpeg, kGif, kTiff, kPng };

struct Encoder {
  const char16_t* mime;
  Format format;
};
// An entry's position is the public encoder index, so reordering would make an index held by a
// caller pick another format.
constexpr Encoder kEncoders[] = {
    {u"image/bmp", Format::kBmp},   {u"image/jpeg", Format::kJpeg}, {u"image/gif", Format::kGif},
    {u"image/tiff", Format::kTiff}, {u"image/png", Format::kPng},
};
constexpr int kEncoderCount = sizeof(kEncoders) / sizeof(kEncoders[0]);

// Opaque pixels are the same premultiplied or not, so these two read the stored words.
bool isOpaque(const GpBitmap& bitmap) {
  const std::uint32_t* p = bitmap.premultipliedData();
  const std::size_t count = static_cast<std::size_t>(bitmap.width()) * static_cast<std::size_t>(bitmap.height());
  // Starts with the alpha bits alone, so colours cannot matter; a single alpha of 0xFE clears a
  // bit for good and the test below fails.
  std::uint32_t all = 0xFF000000u;
  for (std::size_t i = 0; i < count; ++i) all &= p[i];
  return (all >> 24) == 0xFF;
}

// Rounds to the nearest whole number: 96 dpi is 3779.53 dots per metre and gives 3780.
std::uint32_t dotsPerMeter(float dpi) { return static_cast<std::uint32_t>(std::lround(dpi / 0.0254)); }

// A BMP of 32 bits a pixel (blue, green, red, alpha, not premultiplied; rows bottom up), written
// here: a picture needs no image library for it.
bool writeBmp(const GpBitmap& bitmap, const std::string& path) {
  const std::uint32_t width = std::uint32_t(bitmap.width()), height = std::uint32_t(bitmap.height());
  const std::uint64_t pixels = std::uint64_t(width) * height * 4;
  // BMP stores the file size in 32 bits, and 54 of those bytes are headers. 40000 by 30000 pixels
  // would need 4.8 billion bytes and is refused.
  if (pixels > 0xFFFFFFFFull - 54) return false;
  std::vector<std::uint8_t> out;
  try {
    // Reserving the full size here turns a memory shortage into a false return; the resize below
    // then stays within this capacity.
    out.reserve(std::size_t(54 + pixels));
  } catch (const std::bad_alloc&) {
    return false;
  }
  appendBmpHeaders(out, width, height, 32, 0, width * 4, dotsPerMeter(bitmap.horizontalResolution()),
                   dotsPerMeter(bitmap.verticalResolution()));
  // Rows bottom up, in bands of rows on the spare cores; opaque pixels are their stored words.
  out.resize(std::size_t(54 + pixels));
  constexpr std::uint32_t kBandRows = 256;
  const std::uint32_t* words = bitmap.premultipliedData();
  // The band count rounds up: 600 rows make bands of 256, 256 and 88. Each band writes only its
  // own rows of the already sized buffer, so bands can run side by side without locking.
  runOnSpareCores((height + kBandRows - 1) / kBandRows, 8, [&](std::size_t band) {
    const std::uint32_t first = std::uint32_t(band) * kBandRows, end = std::min(height, first + kBandRows);
    for (std::uint32_t row = first; row < end; ++row) {
      // Source row 0 lands last: with 3 rows it starts two rows after the headers. Four-byte
      // pixels already meet BMP's row alignment of 4, so there is no padding.
      std::uint8_t* q = out.data() + 54 + std::size_t(height - 1 - row) * width * 4;
      const std::uint32_t* source = words + std::size_t(row) * width;
      for (std::uint32_t x = 0; x < width; ++x, q += 4) {
        const std::uint32_t p = (source[x] >> 24) == 0xFF ? source[x] : bitmap.pixel(int(x), int(row));
        // Lowest byte first, so 0xFF102030 goes out as 30 20 10 FF.
        q[0] = std::uint8_t(p), q[1] = std::uint8_t(p >> 8), q[2] = std::uint8_t(p >> 16), q[3] = std::uint8_t(p >> 24);
      }
    }
  });
  return writeWholeFile(path, out.data(), out.size());
}

// libtiff's stream into memory; seeking past the end leaves zeros.
struct TiffMemory {
  std::vector<std::uint8_t> bytes;
  toff_t at = 0;
  static tmsize_t read(thandle_t h, void* data, tmsize_t size) {
    auto* m = static_cast<TiffMemory*>(h);
    // Testing the position first keeps the subtraction below from wrapping; at the end of the
    // bytes a read returns 0.
    if (size < 0 || m->at >= m->bytes.size()) return 0;
    const tmsize_t n = std::min<tmsize_t>(size, tmsize_t(m->bytes.size() - m->at));
    std::memcpy(data, m->bytes.data() + m->at, std::size_t(n));
    m->at += toff_t(n);
    return n;
  }
  static tmsize_t write(thandle_t h, void* data, tmsize_t size) {
    auto* m = static_cast<TiffMemory*>(h);
    if (size < 0 || m->at + toff_t(size) > (toff_t(1) << 40)) return -1;
    // The vector only grows, so going back to overwrite earlier bytes keeps what follows them.
    if (m->at + toff_t(size) > m->bytes.size()) m->bytes.resize(std::size_t(m->at + toff_t(size)));
    std::memcpy(m->bytes.data() + m->at, data, std::size_t(size));
    m->at += toff_t(size);
    return size;
  }
  static toff_t seek(thandle_t h, toff_t offset, int whence) {
    auto* m = static_cast<TiffMemory*>(h);
    const toff_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->at : m->bytes.size();
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return toff_t(-1);
    // Offsets are unsigned, so a step back works by wrapping: 100 plus an offset of -4 gives 96.
    m->at = base + offset;
    // A step to before the start wraps to a huge number, so this limit refuses it too.
    if (m->at > (toff_t(1) << 40)) return toff_t(-1);
    if (m->at > m->bytes.size()) m->bytes.resize(std::size_t(m->at));
    return m->at;
  }
  // Nothing to release: the bytes belong to writeTiff, which still needs them after the close.
  static int close(thandle_t) { return 0; }
  static toff_t size(thandle_t h) { return static_cast<TiffMemory*>(h)->bytes.size(); }
  // Returning 0 says that mapping is not available, so libtiff uses the read callback.
  static int map(thandle_t, void**, toff_t*) { return 0; }
  static void unmap(thandle_t, void*, toff_t) {}
};

// A TIFF of 8-bit red, green and blue, with unassociated alpha unless the picture is opaque
// (nothing transparent, nothing of alpha), in strips of about 8 KiB, as the image library wrote
// it, through libtiff: LZW with horizontal differencing, PackBits or none.
bool writeTiff(const GpBitmap& bitmap, const std::string& path, std::int32_t compression) {
  const bool opaque = isOpaque(bitmap);
  const std::uint16_t samples = opaque ? 3 : 4;
  quietTiffLibrary();
  TiffMemory memory;
  TIFF* tiff = TIFFClientOpen("picture", "w", &memory, &TiffMemory::read, &TiffMemory::write, &TiffMemory::seek,
                              &TiffMemory::close, &TiffMemory::size, &TiffMemory::map, &TiffMemory::unmap);
  if (!tiff) return false;
  const std::uint32_t width = std::uint32_t(bitmap.width()), height = std::uint32_t(bitmap.height());
  const std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
  const std::uint16_t scheme = compression == GpImageCodecs::kCompressionRle    ? COMPRESSION_PACKBITS
                               : compression == GpImageCodecs::kCompressionNone ? COMPRESSION_NONE
                                                                                : COMPRESSION_LZW;
  // The chain stops at the first refused field, and its order matters: the default strip size is
  // worked out from the width, depth and samples set before it. At 100 opaque pixels a row is 300
  // bytes, giving 27 rows a strip.
  bool ok = TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, 0) && TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width) &&
            TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height) && TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8) &&
            TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples) &&
            (opaque || TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra)) &&
            TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT) &&
            TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
            TIFFSetField(tiff, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB) &&
            TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
            TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
            TIFFSetField(tiff, TIFFTAG_COMPRESSION, scheme) &&
            TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, std::uint32_t(-1))) &&
            TIFFSetField(tiff, TIFFTAG_XRESOLUTION, double(bitmap.horizontalResolution())) &&
            TIFFSetField(tiff, TIFFTAG_YRESOLUTION, double(bitmap.verticalResolution())) &&
            TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  // The predictor tag belongs to the codec, so it can be set only once the compression has been
  // chosen.
  if (ok && scheme == COMPRESSION_LZW) ok = TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  std::vector<std::uint8_t> row(std::size_t(width) * samples);
  for (std::uint32_t y = 0; ok && y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const GpArgb p = bitmap.pixel(int(x), int(y));
      std::uint8_t* q = row.data() + std::size_t(x) * samples;
      q[0] = std::uint8_t(p >> 16), q[1] = std::uint8_t(p >> 8), q[2] = std::uint8_t(p);
      if (!opaque) q[3] = std::uint8_t(p >> 24);
    }
    ok = TIFFWriteScanline(tiff, row.data(), y, 0) == 1;
  }
  ok = ok && TIFFWriteDirectory(tiff);
  // Closes after a failure too, to free the handle, and before the bytes are used, since closing
  // may still write to memory.
  TIFFClose(tiff);
  return ok && writeWholeFile(path, memory.bytes.data(), memory.bytes.size());
}

}  // namespace

// Case counts, so "image/PNG" gives -1, which save refuses if it is passed on unchecked.
int GpImageCodecs::findEncoder(const std::u16string& mimeType) {
  for (int i = 0; i < kEncoderCount; ++i)
    if (mimeType == kEncoders[i].mime) return i;
  return -1;
}

GpStatus GpImageCodecs::save(const GpBitmap& bitmap, const std::string& path, int encoder,
                             const GpEncoderParameters* parameters) {
  if (encoder < 0 || encoder >= kEncoderCount || !bitmap.ok() || path.empty()) return GpStatus::kInvalidParameter;
  const Format format = kEncoders[encoder].format;
  const bool compressionChosen = parameters && parameters->hasCompression;
  // A chosen compression is refused for every format but TIFF, even kCompressionNone.
  if (compressionChosen && (format != Format::kTiff ||
                            (parameters->compression != kCompressionLzw && parameters->compression != kCompressionRle &&
                             parameters->compression != kCompressionNone)))
    return GpStatus::kInvalidParameter;

  // Each format has a writer of its own: none opens the image library and the codecs it brings.
  if (format == Format::kBmp) return writeBmp(bitmap, path) ? GpStatus::kOk : GpStatus::kWin32Error;
  if (format == Format::kTiff)
    return writeTiff(bitmap, path, compressionChosen ? parameters->compression : kCompressionLzw)
               ? GpStatus::kOk
               : GpStatus::kWin32Error;
  // The others are made in memory and written whole. An opaque picture goes to PNG as RGB whatever it
  // is given in (same pixels, a quarter fewer bytes).
  std::vector<std::uint8_t> bytes;
  // BMP and TIFF have returned by now, so the last arm means JPEG; a new Format needs its own
  // branch or it would land there.
  const bool encoded = format == Format::kPng   ? encodePng(bitmap, bytes)
                       : format == Format::kGif ? encodeGif(bitmap, bytes)
                                                : encodeJpeg(bitmap, bytes);
  if (!encoded) return GpStatus::kOutOfMemory;
  return writeWholeFile(path, bytes.data(), bytes.size()) ? GpStatus::kOk : GpStatus::kWin32Error;
}
