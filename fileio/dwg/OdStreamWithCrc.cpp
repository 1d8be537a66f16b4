// Checksum stream wrappers.
#include "fileio/dwg/OdStreamWithCrc.h"

#include "runtime/OdError.h"
#include "runtime/OdRxObjectImpl.h"

#include <array>

namespace {

using Crc16Table = std::array<OdUInt16, 256>;

constexpr Crc16Table makeCrc16Table() {
  Crc16Table table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned value = i;
    for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (value >> 1) ^ 0xA001u : value >> 1;
    table[i] = static_cast<OdUInt16>(value);
  }
  return table;
}

constexpr Crc16Table kCrc16Table = makeCrc16Table();
static_assert(kCrc16Table[1] == 0xC0C1 && kCrc16Table[2] == 0xC181 && kCrc16Table[3] == 0x0140);

// Slices for eight bytes a step: slice k is the state after a byte followed by k zero bytes, so
// whole streams cost one lookup a byte without the chain of dependent steps.
constexpr std::array<Crc16Table, 8> makeCrc16Slices() {
  std::array<Crc16Table, 8> slices{};
  slices[0] = kCrc16Table;
  for (int k = 1; k < 8; ++k)
    for (unsigned i = 0; i < 256; ++i) {
      const OdUInt16 previous = slices[k - 1][i];
      slices[k][i] = static_cast<OdUInt16>((previous >> 8) ^ kCrc16Table[previous & 0xFF]);
    }
  return slices;
}

constexpr std::array<Crc16Table, 8> kCrc16Slices = makeCrc16Slices();

}  // namespace

OdStreamWithCrc::OdStreamWithCrc(OdStreamBuf* wrapped) : m_wrapped(wrapped) {
  if (!wrapped) throw OdError(eInvalidInput);
  wrapped->addReference();
}

OdStreamWithCrc::~OdStreamWithCrc() {
  if (m_wrapped) m_wrapped->releaseReference();
}

OdString OdStreamWithCrc::streamName() { return m_wrapped->streamName(); }
bool OdStreamWithCrc::isAtEnd() { return m_wrapped->isAtEnd(); }
OdUInt64 OdStreamWithCrc::currentPosition() { return m_wrapped->currentPosition(); }
OdUInt64 OdStreamWithCrc::streamLength() { return m_wrapped->streamLength(); }
void OdStreamWithCrc::truncateHere() { m_wrapped->truncateHere(); }
void OdStreamWithCrc::rewind() { m_wrapped->rewind(); }
OdUInt64 OdStreamWithCrc::seekTo(OdInt64 offset, OdInt32 origin) { return m_wrapped->seekTo(offset, origin); }

OdUInt8 OdStreamWithCrc::readOneByte() {
  const OdUInt8 value = m_wrapped->readOneByte();
  onBytes(&value, 1);
  return value;
}

void OdStreamWithCrc::readBytes(void* buffer, OdUInt32 count) {
  m_wrapped->readBytes(buffer, count);
  onBytes(static_cast<const OdUInt8*>(buffer), count);
}

void OdStreamWithCrc::writeOneByte(OdUInt8 value) {
  m_wrapped->writeOneByte(value);
  onBytes(&value, 1);
}

void OdStreamWithCrc::writeBytes(const void* buffer, OdUInt32 count) {
  m_wrapped->writeBytes(buffer, count);
  onBytes(static_cast<const OdUInt8*>(buffer), count);
}

void OdStreamWithCrc::copyToStream(OdStreamBuf* destination, OdUInt64 start, OdUInt64 end) {
  m_wrapped->copyToStream(destination, start, end);
}

OdInt32 OdStreamWithCrc::sharingMode() { return m_wrapped->sharingMode(); }

void OdStreamWithCrc::onBytes(const OdUInt8*, OdUInt32) {}

OdStreamWithCrc16Ptr OdStreamWithCrc16::createOver(OdStreamBuf* wrapped) {
  return OdRxObjectImpl<OdStreamWithCrc16>::createObject(wrapped);
}

void OdStreamWithCrc16::checkCrcIsZero() const {
  if (m_crc != 0) throw OdError(eCRCDoesNotMatch);
}

OdUInt16 OdStreamWithCrc16::update(OdUInt16 state, const OdUInt8* bytes, OdUInt64 count) {
  OdUInt64 i = 0;
  for (; i + 8 <= count; i += 8) {
    const OdUInt8* b = bytes + i;
    state = static_cast<OdUInt16>(
        kCrc16Slices[7][(state ^ b[0]) & 0xFF] ^ kCrc16Slices[6][((state >> 8) ^ b[1]) & 0xFF] ^
        kCrc16Slices[5][b[2]] ^ kCrc16Slices[4][b[3]] ^ kCrc16Slices[3][b[4]] ^ kCrc16Slices[2][b[5]] ^
        kCrc16Slices[1][b[6]] ^ kCrc16Slices[0][b[7]]);
  }
  for (; i < count; ++i)
    state = static_cast<OdUInt16>((state >> 8) ^ kCrc16Table[(state ^ bytes[i]) & 0xFF]);
  return state;
}

void OdStreamWithCrc16::onBytes(const OdUInt8* bytes, OdUInt32 count) { m_crc = update(m_crc, bytes, count); }

OdUInt16 odDwgHeaderCrcXor(OdUInt32 recordCount) {
  switch (recordCount) {
    case 3: return 0xA598;
    case 4: return 0x8101;
    case 5: return 0x3CC4;
    case 6: return 0x8461;
    default: return 0;
  }
}
