/*
 * Builds a raster image in memory from the pictures a callback supplies and serves it as rows and
 * palette. composeSnapshot takes the format from the whole image, sizes and zeroes the pixel
 * buffer, narrows the wanted rectangle to what device and view show, then copies the region image
 * into place. The format is settled before the buffer is allocated, since the bytes needed depend
 * on it. Pixels that the region does not cover stay zero.
 */
#include "devices/gdi/OdGiSnapshotImageImpl.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/view/OdGsViewImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

OdGsDCRect normalized(const OdGsDCRect& r) {
  return OdGsDCRect{std::min(r.minX, r.maxX), std::min(r.minY, r.maxY), std::max(r.minX, r.maxX),
                    std::max(r.minY, r.maxY)};
}

// Disjoint inputs give a rectangle whose minimum exceeds its maximum. It must go to isEmpty as it
// is, because normalized would turn it into a real area.
OdGsDCRect intersected(const OdGsDCRect& a, const OdGsDCRect& b) {
  return OdGsDCRect{std::max(a.minX, b.minX), std::max(a.minY, b.minY), std::min(a.maxX, b.maxX),
                    std::min(a.maxY, b.maxY)};
}

bool isEmpty(const OdGsDCRect& r) { return r.maxX <= r.minX || r.maxY <= r.minY; }

// Copies `count` pixels of `depth` bits from source pixel 0 to destination pixel `offset`.
void copyPixels(const OdUInt8* source, OdUInt8* destination, OdUInt32 count, OdUInt32 offset, OdUInt32 depth) {
  switch (depth) {
    case 1:
      for (OdUInt32 j = 0; j < count; ++j) {
        const OdUInt32 d = offset + j;
        // The leftmost pixel sits in the highest bit: j = 0 shifts by 7, j = 7 by 0.
        const OdUInt8 bit = (source[j / 8] >> (7 - j % 8)) & 1;
        OdUInt8& byte = destination[d / 8];
        // Rewrites one bit and keeps its neighbours. With offset 3 and j = 0, d is 3: the mask
        // 0x10 is cleared and the bit goes in at shift 4.
        byte = OdUInt8((byte & ~(0x80 >> (d % 8))) | (bit << (7 - d % 8)));
      }
      break;
    case 4:
      for (OdUInt32 j = 0; j < count; ++j) {
        const OdUInt32 d = offset + j;
        // Even pixels lie in the high nibble, odd ones in the low. Source and destination parity
        // differ when the offset is odd, so each side is worked out separately.
        const OdUInt8 nibble = (j % 2 == 0) ? OdUInt8(source[j / 2] >> 4) : OdUInt8(source[j / 2] & 0xF);
        OdUInt8& byte = destination[d / 2];
        byte = (d % 2 == 0) ? OdUInt8((byte & 0x0F) | (nibble << 4)) : OdUInt8((byte & 0xF0) | nibble);
      }
      break;
    case 8:
    case 16:
    case 24:
    case 32:
      // Whole-byte depths need no shifting: at 24 bits, offset 10 starts at byte 30.
      std::memcpy(destination + std::size_t(offset) * (depth / 8), source, std::size_t(count) * (depth / 8));
      break;
    default: break;
  }
}

}  // namespace

OdUInt32 OdGiSnapshotImageImpl::paletteColor(int index) const {
  // The sign is tested first, since a negative index cast to size_t would become huge.
  if (index < 0 || std::size_t(index) >= imagePalette.size()) throw OdError_InvalidIndex();
  return imagePalette[std::size_t(index)];
}

void OdGiSnapshotImageImpl::copyPalette(OdUInt8* buffer) const {
  // Writes blue, green, red and a zero per entry, so the buffer must hold paletteByteSize() bytes.
  // composeSnapshot packs entries from the same byte order.
  for (OdUInt32 c : imagePalette) {
    *buffer++ = OdUInt8(c >> 16), *buffer++ = OdUInt8(c >> 8), *buffer++ = OdUInt8(c), *buffer++ = 0;
  }
}

void OdGiSnapshotImageImpl::copyRows(OdUInt8* buffer, OdUInt32 firstRow, OdUInt32 rowCount) const {
  // The sum is taken in 64 bits, so a large firstRow plus rowCount cannot wrap round and pass the
  // test.
  if (OdUInt64(firstRow) + rowCount > imageHeight) throw OdError_InvalidIndex();
  const std::size_t row = rowByteSize();
  std::copy_n(pixelData.data() + std::size_t(firstRow) * row, std::size_t(rowCount) * row, buffer);
}

void composeSnapshot(OdGsBaseVectorizeDevice& device, OdGiSnapshotImageCallback& callback,
                     OdSmartPtr<OdGiRasterImage>& result, const OdGsDCRect& rect, const OdGsViewImpl* view) {
  OdSmartPtr<OdGiSnapshotImageImpl> image = OdRxObjectImpl<OdGiSnapshotImageImpl>::createObject();
  // The whole image lends its depth, layout, alignment and palette; its pixels are not copied.
  if (OdSmartPtr<OdGiRasterImage> whole = callback.wholeImage(device); !whole.isNull()) {
    image->imageBitsPerPixel = whole->bitsPerPixel();
    whole->pixelLayout(image->imagePixelFormat);
    image->imageRowAlignment = std::max<OdUInt32>(whole->rowAlignment(), 1);
    if (image->imageBitsPerPixel <= 8) {
      const OdUInt32 n = std::min<OdUInt32>(whole->paletteColorCount(), 256);
      std::vector<OdUInt8> bytes(std::size_t(n) * 4);
      // When the source reports fewer palette bytes than n entries need, the zeroed bytes are kept
      // and the entries come out black.
      if (n && whole->paletteByteSize() >= n * 4) whole->copyPalette(bytes.data());
      for (OdUInt32 i = 0; i < n; ++i)
        image->imagePalette.push_back(OdUInt32(bytes[4 * i + 2]) | (OdUInt32(bytes[4 * i + 1]) << 8) |
                                      (OdUInt32(bytes[4 * i]) << 16));
    }
  } else {
    // With no whole image the layout is 24-bit with red in the high byte, matching the default
    // depth of the class.
    image->imagePixelFormat = OdGiPixelLayout();
    image->imagePixelFormat.redShift = 16, image->imagePixelFormat.redBits = 8;
    image->imagePixelFormat.greenShift = 8, image->imagePixelFormat.greenBits = 8;
    image->imagePixelFormat.blueShift = 0, image->imagePixelFormat.blueBits = 8;
    image->imagePixelFormat.bitsPerEntry = 24;
  }
  const OdGsDCRect r = normalized(rect);
  // Subtracting in 64 bits keeps wide rectangles exact: from -2000000000 to 2000000000 gives
  // 4000000000, which fits the unsigned width but not a signed one.
  image->imageWidth = OdUInt32(OdInt64(r.maxX) - r.minX);
  image->imageHeight = OdUInt32(OdInt64(r.maxY) - r.minY);
  if (image->imageWidth == 0 || image->imageHeight == 0) throw OdError(eInvalidInput);
  const OdUInt64 bytes = OdUInt64(image->rowByteSize()) * image->imageHeight;
  // The limit is 1 GiB, tested before the buffer is allocated.
  if (bytes > (OdUInt64(1) << 30)) throw OdError(eOutOfMemory);
  image->pixelData.assign(std::size_t(bytes), 0);

  const OdGsDCRect output = normalized(device.outputRect());
  OdGsDCRect clip = intersected(r, output);
  if (view) {
    OdGeFlatPoint lowerLeft, upperRight;
    view->normalizedViewport(lowerLeft, upperRight);
    const double w = device.outputWidth(), h = device.outputHeight();
    // The viewport comes as fractions of the output: 0.25 of a width of 800 gives 200. The casts
    // truncate toward zero.
    clip = intersected(clip, normalized(OdGsDCRect{OdInt32(lowerLeft.x * w), OdInt32(lowerLeft.y * h),
                                                   OdInt32(upperRight.x * w), OdInt32(upperRight.y * h)}));
    const OdGsDCRect pixels = view->deviceViewportCorners();
    // A view far off the device has corners at the ends of the integers: flipped wider, then kept
    // within them.
    const OdInt64 oh = device.outputHeight();
    const auto flipped = [oh](OdInt32 y) {
      return OdInt32(
          std::clamp<OdInt64>(oh - y, std::numeric_limits<OdInt32>::min(), std::numeric_limits<OdInt32>::max()));
    };
    // Flipping swaps top and bottom, hence normalized: on an output 600 high, 100 to 200 becomes
    // 500 to 400.
    clip =
        intersected(clip, normalized(OdGsDCRect{pixels.minX, flipped(pixels.minY), pixels.maxX, flipped(pixels.maxY)}));
  }
  if (!isEmpty(clip)) {
    // The clip lies inside r, so the offsets are not negative. If r starts at -10 and the clip at
    // 0, offsetX is 10.
    const OdUInt32 offsetX = OdUInt32(clip.minX - r.minX), offsetY = OdUInt32(clip.minY - r.minY);
    const bool partial =
        clip.minX != output.minX || clip.minY != output.minY || clip.maxX != output.maxX || clip.maxY != output.maxY;
    OdSmartPtr<OdGiRasterImage> region = callback.regionImage(device, clip, partial);
    if (!region.isNull() && region->widthInPixels() && region->heightInPixels()) {
      const OdUInt32 depth = image->imageBitsPerPixel;
      // The region may be larger than the clip; these two limits keep the copy inside the
      // snapshot's rows and row count.
      const OdUInt32 count = std::min(region->widthInPixels(), image->imageWidth - offsetX);
      const OdUInt32 rows = std::min(region->heightInPixels(), image->imageHeight - offsetY);
      // The region's rows must hold its width in the snapshot's depth.
      if (region->bitsPerPixel() == depth && OdUInt64(region->rowByteSize()) * 8 >= OdUInt64(count) * depth) {
        std::vector<OdUInt8> row(region->rowByteSize());
        for (OdUInt32 i = 0; i < rows; ++i) {
          region->copyRows(row.data(), i, 1);
          copyPixels(row.data(), image->pixelData.data() + std::size_t(offsetY + i) * image->rowByteSize(), count,
                     offsetX, depth);
        }
      }
    }
  }
  // Assigned last, so a throw further up leaves the caller's pointer as it was.
  result = OdSmartPtr<OdGiRasterImage>(image.get());
}
