// Header block of the paged DWG container.
#include "fileio/dwg/r18/OdDwgR18HeaderData.h"

#include <cstring>

#include "fileio/dwg/OdDwgBytes.h"
#include "fileio/dwg/r18/OdDwgR18Checksum.h"
#include "fileio/dwg/r18/OdStreamWithCrc32.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"

namespace {

// Converts the header block between its masked file form and OdDwgR18HeaderData. Decoding unmasks,
// checks the identifier, reads the fields in file order while a CRC accumulates, and compares that
// CRC last. Encoding places the same fields by offset, adds the CRC and masks the result. Both
// sides must agree on the layout and on a CRC taken over unmasked bytes with the CRC field at
// zero.
constexpr char kFileId[] = "AcFssFcAJMB";
constexpr OdUInt32 kCrcOffset = 0x68;

// XOR undoes itself, so one routine both masks and unmasks. The block is 27 whole words, and the
// mask must be at least as long.
void xorWithMask(OdUInt8* block, const OdUInt8* mask) {
  for (OdUInt32 i = 0; i < kR18HeaderBlockSize; i += 4)
    dwgbytes::putU32(block + i, dwgbytes::getU32(block + i) ^ dwgbytes::getU32(mask + i));
}

}  // namespace

void fillR18HeaderMask(OdUInt8* mask) {
  OdUInt32 x = 1;
  for (OdUInt32 i = 0; i < kR18HeaderMaskSize; ++i) {
    // Relies on unsigned 32-bit wraparound. The first step gives x = 0x29E2C0, so mask[0] is 0x29.
    x = x * 0x343FDu + 0x269EC3u;
    mask[i] = static_cast<OdUInt8>(x >> 16);
  }
}

void decodeR18HeaderBlock(const OdUInt8* block, const OdUInt8* mask, OdDwgR18HeaderData& data) {
  OdUInt8 plain[kR18HeaderBlockSize];
  std::memcpy(plain, block, sizeof(plain));
  xorWithMask(plain, mask);
  const OdUInt32 storedCrc = dwgbytes::getU32(plain + kCrcOffset);
  // The stream sums what it reads, so the field is cleared here, once its value is saved.
  dwgbytes::putU32(plain + kCrcOffset, 0);

  OdStreamWithCrc32Ptr s = OdStreamWithCrc32::createOver(OdFlatMemStream::createOver(plain, sizeof(plain)).get());
  OdDwgR18HeaderData d;
  s->readBytes(d.fileId, sizeof(d.fileId));
  // Compared as zero-terminated text.
  if (std::strncmp(d.fileId, kFileId, sizeof(d.fileId)) != 0) throw OdError(eDwgFileNeedsRecovery);
  // Unused words are still read, both to reach the next field and to include them in the CRC.
  dwgbytes::readU32(s.get());
  dwgbytes::readU32(s.get());
  dwgbytes::readU32(s.get());
  d.rootGap = dwgbytes::readU32(s.get());
  d.lowestLeftGap = dwgbytes::readU32(s.get());
  d.lowestRightGap = dwgbytes::readU32(s.get());
  d.unknown24 = dwgbytes::readU32(s.get());
  d.lastPageNumber = dwgbytes::readU32(s.get());
  d.lastPageEndPosition = dwgbytes::readU64(s.get());
  d.secondHeaderPosition = dwgbytes::readU64(s.get());
  d.gapCount = dwgbytes::readU32(s.get());
  d.sectionPageCount = dwgbytes::readU32(s.get());
  dwgbytes::readU32(s.get());
  dwgbytes::readU32(s.get());
  dwgbytes::readU32(s.get());
  d.pageMapPageNumber = dwgbytes::readU32(s.get());
  // Stored relative to 0x100: a stored 0x400 becomes 0x500.
  d.pageMapPosition = dwgbytes::readU64(s.get()) + 0x100;
  d.sectionMapPageNumber = dwgbytes::readU32(s.get());
  d.pageArraySize = dwgbytes::readU32(s.get());
  d.gapArraySize = dwgbytes::readU32(s.get());
  dwgbytes::readU32(s.get());  // the CRC field, counted as zero
  if (~s->crc() != storedCrc) throw OdError(eCRCDoesNotMatch);
  d.crc = storedCrc;
  // Assigned only after both checks, so a rejected block leaves the caller's data unchanged.
  data = d;
}

void encodeR18HeaderBlock(const OdDwgR18HeaderData& d, const OdUInt8* mask, OdUInt8* block) {
  OdUInt8* p = block;
  std::memset(block, 0, kR18HeaderBlockSize);
  std::memcpy(p, kFileId, sizeof(kFileId));
  dwgbytes::putU32(p + 0x0C, 0);
  dwgbytes::putU32(p + 0x10, 0x6C);
  dwgbytes::putU32(p + 0x14, 0x04);
  dwgbytes::putU32(p + 0x18, d.rootGap);
  dwgbytes::putU32(p + 0x1C, d.lowestLeftGap);
  dwgbytes::putU32(p + 0x20, d.lowestRightGap);
  dwgbytes::putU32(p + 0x24, d.unknown24);
  dwgbytes::putU32(p + 0x28, d.lastPageNumber);
  dwgbytes::putU64(p + 0x2C, d.lastPageEndPosition);
  dwgbytes::putU64(p + 0x34, d.secondHeaderPosition);
  dwgbytes::putU32(p + 0x3C, d.gapCount);
  dwgbytes::putU32(p + 0x40, d.sectionPageCount);
  dwgbytes::putU32(p + 0x44, 0x20);
  dwgbytes::putU32(p + 0x48, 0x80);
  dwgbytes::putU32(p + 0x4C, 0x40);
  dwgbytes::putU32(p + 0x50, d.pageMapPageNumber);
  // The position must be at least 0x100, or the unsigned subtraction wraps.
  dwgbytes::putU64(p + 0x54, d.pageMapPosition - 0x100);
  dwgbytes::putU32(p + 0x5C, d.sectionMapPageNumber);
  dwgbytes::putU32(p + 0x60, d.pageArraySize);
  dwgbytes::putU32(p + 0x64, d.gapArraySize);
  // The CRC is computed before putU32 stores it, while the field still holds the zero from memset.
  // Masking has to come afterwards, since decoding sums unmasked bytes.
  dwgbytes::putU32(p + kCrcOffset, ~updateCrc32(0xFFFFFFFFu, block, kR18HeaderBlockSize));
  xorWithMask(block, mask);
}
