/*
 * Loads big fonts into the table and data array that OdShxFont's glyph code works on, and tells
 * whether a code lies in one of the font's escape ranges. Loading reads the header kind, the
 * ranges and the index, then keeps only the bytes after the index, so entry offsets count from
 * there and not from the start of the file. The base class lock is held while the members are
 * filled.
 */
#include "text/fonts/OdShxBigFont.h"

#include <cstring>
#include <mutex>

#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/streams/OdStreamBuf.h"
#include "text/fonts/ShxByteReader.h"

namespace {

OdRxObjectPtr constructShxBigFont() { return OdRxObjectPtr(newOdShxBigFont()); }

constexpr OdUInt64 kMaxFontBytes = 0x7FFFFFFF;

}  // namespace

ODRX_DEFINE_MEMBERS(OdShxBigFont, OdShxFont, OD_T("OdShxBigFont"), constructShxBigFont, 0, 0, 0, OD_T(""), OD_T(""), 0)

OdShxBigFontPtr newOdShxBigFont() { return OdRxObjectImpl<OdShxBigFont>::createObject(); }

OdShxBigFontPtr queryShxBigFont(const OdFont* font) {
  if (!font || !(font->kindFlags() & OdFont::kBigFont) || !OdShxBigFont::desc()) return OdShxBigFontPtr();
  return OdShxBigFontPtr::cast(font);
}

// Both ends belong to a range: with 0x81 to 0x9F, the code 0x9F passes and 0xA0 does not. Without
// ranges the answer is false.
bool OdShxBigFont::isInEscapeRange(OdUInt16 code) const {
  for (const EscapeRange& range : m_ranges)
    if (range.first <= code && code <= range.last) return true;
  return false;
}

OdResult OdShxBigFont::readFontStream(OdStreamBuf* stream) {
  stream->seekTo(0, OdStreamBuf::kSeekFromStart);
  setKindFlags(shxFontKind(stream));
  const OdUInt64 headerEnd = stream->currentPosition();
  const OdUInt64 length = stream->streamLength();
  if (length > kMaxFontBytes || headerEnd > length) throw OdError_InvalidIndex();
  // The file is read once and parsed from memory; every count is unsigned and checked against it.
  OdArray<OdUInt8> file;
  file.resize(static_cast<unsigned>(length));
  stream->seekTo(0, OdStreamBuf::kSeekFromStart);
  if (length != 0) stream->readBytes(file.asArrayPtr(), static_cast<OdUInt32>(length));
  const std::size_t size = static_cast<std::size_t>(length);
  ShxByteReader in(file.getPtr(), size, static_cast<std::size_t>(headerEnd));

  std::lock_guard<OdMutex> guard(m_lock);
  m_firstWord = in.word();
  m_entryCount = in.word();
  const OdUInt16 rangeCount = in.word();
  m_ranges.clear();
  for (OdUInt32 i = 0; i < rangeCount; ++i) {
    const OdUInt16 first = in.word();
    const OdUInt16 last = in.word();
    m_ranges.append(EscapeRange{first, last});
  }
  m_indexStart = static_cast<OdInt64>(in.position());
  // Index records take 8 bytes: a 2-byte code, a 2-byte length and a 4-byte offset. Three records
  // at position 40 put the data at 64; a file that ends there is refused.
  const OdUInt64 dataStart = in.position() + OdUInt64(m_entryCount) * 8;
  if (dataStart >= size) throw OdError_InvalidIndex();
  m_dataStart = static_cast<OdInt64>(dataStart);
  m_table.clear();
  for (OdUInt32 i = 0; i < m_entryCount; ++i) {
    const OdUInt16 code = in.word();
    in.word();  // the record length, not needed
    const OdUInt32 offset = in.dword();
    // A record before the data or past the file's end is dropped.
    if (offset < dataStart || offset >= size) continue;
    addEntry(code, static_cast<OdInt32>(offset - dataStart));
  }
  m_data.resize(static_cast<unsigned>(size - dataStart));
  std::memcpy(m_data.asArrayPtr(), file.getPtr() + dataStart, size - dataStart);

  ShxByteReader info(m_data.getPtr(), m_data.length());
  info.skipText();
  const OdUInt8 b0 = info.byte();
  const OdUInt8 b1 = info.byte();
  const OdUInt8 b2 = info.byte();
  const OdUInt8 b3 = info.byte();
  info.byte();
  // Bytes 8, 0, 2, 6 give height 8, modes 2 and width 6; bytes 8, 6, 2 give the same values, as a
  // second byte other than 0 is the width itself.
  m_bigFontHeight = b0 == 0 ? 8 : b0;
  if (b1 == 0) {
    m_modes = b2;
    m_bigFontWidth = b3;
  } else {
    m_bigFontWidth = b1;
    m_modes = b2;
  }
  m_above = m_bigFontHeight;
  m_below = 0.0;
  return eOk;
}
