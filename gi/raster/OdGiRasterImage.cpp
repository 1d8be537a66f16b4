// The image interface's own rules, the descriptor and the wrappers.

#include <algorithm>
#include <cstring>
#include <vector>

#include "gi/raster/OdGiRasterImageDesc.h"
#include "gi/raster/OdGiRasterImageWrapper.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

// Rounds the bits up to whole bytes and then up to a multiple of the alignment. A row of 5 pixels
// at 24 bits takes 15 bytes, which alignment 4 turns into 16.
OdUInt64 odGiRowBytes(OdUInt64 width, OdUInt64 bitsPerPixel, OdUInt64 alignment) {
  // Widths and depths are 32-bit: the product fits 64 bits.
  const OdUInt64 bytes = (width * bitsPerPixel + 7) / 8;
  // Alignments 0 and 1 both mean no padding. Testing them first also keeps the remainder from
  // dividing by zero.
  if (alignment <= 1 || bytes % alignment == 0) return bytes;
  return alignment * (bytes / alignment + 1);
}

OdUInt32 alignedRowBytes(OdUInt32 width, OdUInt32 bitsPerPixel) {
  const OdUInt64 bytes = odGiRowBytes(width, bitsPerPixel, 4);
  // Sizes are handed out as 32 bits, so a larger row is refused rather than cut. A width of
  // 0x40000000 at 32 bits needs 4294967296 bytes, one more than fits.
  if (bytes > 0xFFFFFFFFu) throw OdError(eInvalidInput);
  return static_cast<OdUInt32>(bytes);
}

OdUInt32 OdGiRasterImage::rowByteSize() const {
  const OdUInt64 bytes = odGiRowBytes(widthInPixels(), bitsPerPixel(), rowAlignment());
  if (bytes > 0xFFFFFFFFu) throw OdError(eInvalidInput);
  return static_cast<OdUInt32>(bytes);
}

// An image class that does not override this has no way to copy rows out, and the call fails
// instead of leaving the buffer unfilled.
void OdGiRasterImage::copyRows(OdUInt8*, OdUInt32, OdUInt32) const { throw OdError(eNotApplicable); }

// Clamps the rectangle to the image and returns a wrapper over this image; no pixels are copied
// here. In an image 100 wide, x 90 with width 20 becomes width 10, and x 150 becomes x 100 with
// width 0.
OdGiRasterImagePtr OdGiRasterImage::croppedCopy(OdUInt32 x, OdUInt32 y, OdUInt32 width, OdUInt32 height) const {
  const OdUInt32 w = widthInPixels(), h = heightInPixels();
  x = std::min(x, w);
  y = std::min(y, h);
  // The sum is made in 64 bits because a large width, such as 0xFFFFFFFF for the rest of the row,
  // would wrap in 32 bits and pass as small.
  if (OdUInt64(x) + width >= w) width = w - x;
  if (OdUInt64(y) + height >= h) height = h - y;
  return OdGiRasterImageCropWrapper::createObject(this, x, y, width, height);
}

// Tries the cheapest way first: the image itself if it already has the code, then setting the code
// in place, then a wrapper. In the second case the caller's own image is changed, so everyone
// holding it sees the new code.
OdGiRasterImagePtr OdGiRasterImage::withSourceCode(OdGiRasterImage* image, OdInt32 code) {
  if (!image) throw OdError(eNullObjectPointer);
  if (image->parameterA() == code) return OdGiRasterImagePtr(image);
  OdSmartPtr<OdGiRasterImageParam> param = OdSmartPtr<OdGiRasterImageParam>::cast(image);
  if (param && (param->supportedParameters() & OdGiRasterImageParam::kParameterA)) {
    param->setParameterA(code);
    return OdGiRasterImagePtr(image);
  }
  return OdGiRasterImageSourceWrapper::createObject(image, code);
}

// Descriptor.

OdGiRasterImageDescPtr OdGiRasterImageDesc::createObject() {
  return OdRxObjectImpl<OdGiRasterImageDesc, OdGiRasterImageDesc>::createObject();
}

OdGiRasterImageDescPtr OdGiRasterImageDesc::createObject(OdUInt32 width, OdUInt32 height, OdUInt32 resolutionUnit,
                                                         double xResolution, double yResolution) {
  // Only size and resolution are set; depth, palette, layout and alignment keep the values of a
  // fresh descriptor.
  OdGiRasterImageDescPtr desc = createObject();
  desc->m_width = width, desc->m_height = height;
  desc->m_resolutionUnit = resolutionUnit;
  desc->m_xResolution = xResolution, desc->m_yResolution = yResolution;
  return desc;
}

OdUInt32 OdGiRasterImageDesc::resolutionPerUnit(double& xResolution, double& yResolution) const {
  xResolution = m_xResolution, yResolution = m_yResolution;
  return m_resolutionUnit;
}

OdUInt32 OdGiRasterImageDesc::paletteColorCount() const {
  // An unset layout has zero bits per entry and would divide by zero. Otherwise the count is whole
  // entries only: 1024 bytes at 32 bits give 256, and a partial entry at the end is not counted.
  if (m_layout.bitsPerEntry == 0) return 0;
  return static_cast<OdUInt32>(OdUInt64(m_paletteByteSize) * 8 / m_layout.bitsPerEntry);
}

OdUInt32 OdGiRasterImageDesc::paletteColor(int index) const {
  // A bad index or a missing palette yields 0, which is also a possible colour, so callers that
  // must tell them apart have to check the count themselves.
  if (index < 0 || !m_palette || OdUInt32(index) >= paletteColorCount()) return 0;
  const OdUInt64 offset = OdUInt64(index) * m_layout.bitsPerEntry / 8;
  // Up to four bytes of the entry, as far as the palette holds them.
  OdUInt32 word = 0;
  // The bytes are put together lowest first, whatever the machine's byte order, and the size check
  // stops a short last entry from reading past the palette.
  for (OdUInt64 k = 0; k < 4 && offset + k < m_paletteByteSize; ++k) word |= OdUInt32(m_palette[offset + k]) << (8 * k);
  auto channel = [word](OdUInt8 shift, OdUInt8 bits) -> OdUInt32 {
    // Shifting a 32-bit word by 32 or more is undefined in C++, hence the tests on the shift here
    // and on the bit count in the mask.
    if (bits == 0 || shift >= 32) return 0;
    const OdUInt32 mask = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
    return (word >> shift) & mask & 0xFF;
  };
  // The result has red in the low byte and alpha in the high byte, whatever the entry's own order.
  // Entry bytes 10 20 30 00 in hex, with red at shift 16, green at 8 and blue at 0, give
  // 0x00102030.
  return (channel(m_layout.alphaShift, m_layout.alphaBits) << 24) |
         (channel(m_layout.blueShift, m_layout.blueBits) << 16) |
         (channel(m_layout.greenShift, m_layout.greenBits) << 8) | channel(m_layout.redShift, m_layout.redBits);
}

// The caller provides room for the full palette byte size; with no palette the buffer is left
// untouched.
void OdGiRasterImageDesc::copyPalette(OdUInt8* buffer) const {
  if (m_palette && m_paletteByteSize) std::memcpy(buffer, m_palette, m_paletteByteSize);
}

void OdGiRasterImageDesc::copyRows(OdUInt8*, OdUInt32, OdUInt32) const { throw OdError(eNotApplicable); }

OdRxObjectPtr OdGiRasterImageDesc::cloneObject() const {
  OdGiRasterImageDescPtr copy = createObject();
  // The fields are copied one by one, so a new member has to be added to this list or clones will
  // lose it. No palette bytes are duplicated here; only the member is assigned.
  const OdGiRasterImageDesc& self = *this;
  copy->m_width = self.m_width, copy->m_height = self.m_height, copy->m_bitsPerPixel = self.m_bitsPerPixel;
  copy->m_paletteByteSize = self.m_paletteByteSize, copy->m_rowAlignment = self.m_rowAlignment;
  copy->m_layout = self.m_layout, copy->m_resolutionUnit = self.m_resolutionUnit;
  copy->m_xResolution = self.m_xResolution, copy->m_yResolution = self.m_yResolution;
  copy->m_palette = self.m_palette, copy->m_parameterA = self.m_parameterA, copy->m_parameterB = self.m_parameterB;
  return OdRxObjectPtr(copy.get());
}

void OdGiRasterImageDesc::copyContentsFrom(const OdRxObject*) { throw OdError(eNotApplicable); }

// Wrappers.

template <class TBase>
OdGiRasterImagePtr OdGiRasterImageForwarder<TBase>::clonedImage() const {
  OdRxObjectPtr clone = m_image->cloneObject();
  OdGiRasterImagePtr image = OdGiRasterImagePtr::cast(clone);
  // The clone may be null or of another class; both end in the exception, so callers can use the
  // result without a check.
  if (!image) throw OdError_NotThatKindOfClass(clone ? clone->classDescriptor() : nullptr, OdGiRasterImage::desc());
  return image;
}

OdSmartPtr<OdGiRasterImageWrapper> OdGiRasterImageWrapper::createObject(OdGiRasterImage* image) {
  OdSmartPtr<OdGiRasterImageWrapper> wrapper = OdRxObjectImpl<OdGiRasterImageWrapper>::createObject();
  wrapper->m_image = image;
  return wrapper;
}

OdRxObjectPtr OdGiRasterImageWrapper::cloneObject() const {
  // The wrapped image is cloned too, so the new wrapper does not share it. The temporary pointer
  // from clonedImage lives until the end of the full expression, by which time the wrapper has
  // been given the image.
  return OdRxObjectPtr(createObject(clonedImage().get()).get());
}

OdSmartPtr<OdGiRasterImageCropWrapper> OdGiRasterImageCropWrapper::createObject(const OdGiRasterImage* image,
                                                                                OdUInt32 x, OdUInt32 y, OdUInt32 width,
                                                                                OdUInt32 height) {
  OdSmartPtr<OdGiRasterImageCropWrapper> crop = OdRxObjectImpl<OdGiRasterImageCropWrapper>::createObject();
  // The wrapper's setter takes a non-const image, hence the cast. The rectangle is stored as
  // given; clamping is the work of croppedCopy.
  crop->assignWrappedImage(const_cast<OdGiRasterImage*>(image));
  crop->m_x = x, crop->m_y = y, crop->m_width = width, crop->m_height = height;
  return crop;
}

OdUInt32 OdGiRasterImageCropWrapper::rowByteSize() const {
  // The row is sized for the cropped width but with the source's depth and alignment, so it can be
  // shorter than a source row.
  const OdUInt64 bytes = odGiRowBytes(m_width, m_image->bitsPerPixel(), m_image->rowAlignment());
  if (bytes > 0xFFFFFFFFu) throw OdError(eInvalidInput);
  return static_cast<OdUInt32>(bytes);
}

const OdUInt8* OdGiRasterImageCropWrapper::rowsPointer() const {
  // Source rows can be used directly only when the crop has the full size; for a rectangle clamped
  // by croppedCopy this also means offsets of zero. Otherwise null tells the caller to go through
  // copyRows.
  if (m_width == m_image->widthInPixels() && m_height == m_image->heightInPixels()) return m_image->rowsPointer();
  return nullptr;
}

void OdGiRasterImageCropWrapper::copyRows(OdUInt8* buffer, OdUInt32 firstRow, OdUInt32 rowCount) const {
  if (m_width == 0 || m_height == 0 || rowCount == 0) return;
  // Besides the requested rows, the rectangle itself is checked against the source height. This
  // also bounds the 32-bit sum m_y + firstRow + k used in the loop.
  if (OdUInt64(firstRow) + rowCount > m_height || OdUInt64(m_y) + m_height > m_image->heightInPixels())
    throw OdError(eInvalidIndex);
  const OdUInt64 rowBytes = rowByteSize();
  const OdUInt64 sourceBytes = m_image->rowByteSize();
  const OdUInt64 depth = m_image->bitsPerPixel();
  const OdUInt64 bitStart = OdUInt64(m_x) * depth;
  // b is the source byte where the rectangle starts and s the bit within it. At one bit per pixel,
  // x 10 gives b 1 and s 2.
  const OdUInt64 b = bitStart >> 3;
  const unsigned s = static_cast<unsigned>(bitStart & 7);
  // Padding can make the cropped row reach past the end of the source row, so the copied length is
  // cut. With 4-byte rows on both sides and b 1, over is 1 and length is 3.
  const OdUInt64 over = b + rowBytes > sourceBytes ? b + rowBytes - sourceBytes : 0;
  const OdUInt64 length = rowBytes > over ? rowBytes - over : 0;
  if (length == 0) return;
  // Bits of the rectangle in a row, and where they end inside the copied bytes.
  const OdUInt64 usedBits = OdUInt64(m_width) * depth;
  std::vector<OdUInt8> work(sourceBytes);
  for (OdUInt32 k = 0; k < rowCount; ++k) {
    // Each source row is fetched whole into the work buffer, because the source copies complete
    // rows and the buffer given may hold only cropped ones.
    m_image->copyRows(work.data(), m_y + firstRow + k, 1);
    OdUInt8* row = buffer + OdUInt64(k) * rowBytes;
    if (s == 0) {
      std::memcpy(row, work.data() + b, length);
    } else {
      for (OdUInt64 j = 0; j < length; ++j) {
        // Each source byte is shifted up by s, and its top s bits fill the low end of the previous
        // output byte. With s 2, the bytes 00101100 and 11000000 give 10110011 first. Here s is at
        // least 1, so the opposite shift stays below 8.
        row[j] = static_cast<OdUInt8>(work[b + j] << s);
        if (j >= 1) row[j - 1] |= static_cast<OdUInt8>(work[b + j] >> (8 - s));
      }
      // The last byte's low bits come from the source byte after the ones copied, when it exists.
      if (b + length < sourceBytes) row[length - 1] |= static_cast<OdUInt8>(work[b + length] >> (8 - s));
    }
    // Bits past the rectangle are cleared, so that no pixel of the neighbouring columns shows.
    if (usedBits < length * 8) {
      // With 10 used bits in 3 copied bytes, lastByte is 1 and keep is 2: that byte is masked with
      // 0xC0 and the third is zeroed. When keep is 0 the mask is skipped, and clearing starts at
      // lastByte itself.
      const OdUInt64 lastByte = usedBits / 8;
      const unsigned keep = static_cast<unsigned>(usedBits & 7);
      if (keep) row[lastByte] &= static_cast<OdUInt8>(0xFF << (8 - keep));
      for (OdUInt64 j = lastByte + (keep ? 1 : 0); j < length; ++j) row[j] = 0;
    }
  }
}

OdRxObjectPtr OdGiRasterImageCropWrapper::cloneObject() const {
  return OdRxObjectPtr(createObject(clonedImage().get(), m_x, m_y, m_width, m_height).get());
}

OdSmartPtr<OdGiRasterImageSourceWrapper> OdGiRasterImageSourceWrapper::createObject(OdGiRasterImage* image,
                                                                                    OdInt32 code) {
  OdSmartPtr<OdGiRasterImageSourceWrapper> wrapper = OdRxObjectImpl<OdGiRasterImageSourceWrapper>::createObject();
  wrapper->assignWrappedImage(image);
  wrapper->m_code = code;
  return wrapper;
}

OdUInt32 OdGiRasterImageSourceWrapper::supportedParameters() const {
  const OdGiRasterImageParam* param = paramFace();
  // Parameter A is offered even if the wrapped image has no parameters, since the wrapper stores
  // the code itself. This is the bit withSourceCode looks for before setting a code in place.
  return (param ? param->supportedParameters() : 0) | kParameterA;
}

OdRxObjectPtr OdGiRasterImageSourceWrapper::cloneObject() const {
  return OdRxObjectPtr(createObject(clonedImage().get(), m_code).get());
}

OdSmartPtr<OdGiBitonalRasterTransformer> OdGiBitonalRasterTransformer::createObject() {
  return OdRxObjectImpl<OdGiBitonalRasterTransformer>::createObject();
}

void OdGiBitonalRasterTransformer::assignColors(OdGiRasterImage* image, OdUInt32 firstColor, OdUInt32 secondColor,
                                                bool transparent) {
  if (!image) throw OdError(eNullObjectPointer);
  m_image = image;
  if (image->paletteColorCount() != 2) throw OdError(eNotApplicable);
  // The weights 30, 59 and 11 apply to red, green and blue, with red in the low byte as
  // paletteColor returns it. White scores 25500 and black 0.
  auto brightness = [](OdUInt32 c) { return 30 * (c & 0xFF) + 59 * ((c >> 8) & 0xFF) + 11 * ((c >> 16) & 0xFF); };
  // On a tie, entry 1 counts as the lighter one.
  const int lighter = brightness(image->paletteColor(0)) > brightness(image->paletteColor(1)) ? 0 : 1;
  auto store = [this](int entry, OdUInt32 color) {
    m_entries[entry][0] = static_cast<OdUInt8>(color >> 16);
    m_entries[entry][1] = static_cast<OdUInt8>(color >> 8);
    m_entries[entry][2] = static_cast<OdUInt8>(color);
    m_entries[entry][3] = 0;
  };
  // The first colour replaces the darker entry and the second the lighter, whichever order the
  // source palette has. With white at entry 0 and black at entry 1, firstColor goes to entry 1 and
  // secondColor to entry 0.
  store(1 - lighter, firstColor);
  store(lighter, secondColor);
  if (transparent) m_transparent = lighter;
}

OdUInt32 OdGiBitonalRasterTransformer::paletteColor(int index) const {
  if (index < 0 || index > 1) return 0;
  const OdUInt8* e = m_entries[index];
  // Reverses the byte order used by store, so the assigned colour comes back with its top byte
  // zero.
  return (OdUInt32(e[0]) << 16) | (OdUInt32(e[1]) << 8) | e[2];
}

// Writes two entries of four bytes, so the buffer needs at least 8 bytes.
void OdGiBitonalRasterTransformer::copyPalette(OdUInt8* buffer) const { std::memcpy(buffer, m_entries, 8); }

// Has to match the bytes store writes: in a word read lowest byte first, the third byte, at shift
// 16, is red and the first is blue.
void OdGiBitonalRasterTransformer::pixelLayout(OdGiPixelLayout& layout) const {
  layout.redShift = 16, layout.redBits = 8;
  layout.greenShift = 8, layout.greenBits = 8;
  layout.blueShift = 0, layout.blueBits = 8;
  layout.alphaShift = 24, layout.alphaBits = 8;
  layout.bitsPerEntry = 32;
}

OdRxObjectPtr OdGiBitonalRasterTransformer::cloneObject() const {
  OdSmartPtr<OdGiBitonalRasterTransformer> copy = createObject();
  // The members are set directly rather than through assignColors, which would pick the entries
  // again from the source palette.
  copy->m_image = clonedImage();
  std::memcpy(copy->m_entries, m_entries, sizeof m_entries);
  copy->m_transparent = m_transparent;
  return OdRxObjectPtr(copy.get());
}
