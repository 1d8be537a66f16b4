// Byte texts of the DWG controllers.
#include "fileio/dwg/OdDwgFileController.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/filers/OdError_DwgObjectImproperlyRead.h"

#include "fileio/dwg/OdDwgBytes.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdStreamBuf.h"

#include <vector>

// Reads and writes length-prefixed texts on the controller's raw stream. A reader takes the count
// first, then fetches the bytes through readCheckedBytes, so a damaged count is refused before
// memory is reserved for it. The narrow forms convert through m_textCodePage, which therefore has
// to be set before the first text; the wide forms ignore it. The writers produce the narrow
// layouts that the matching readers take back.
ODRX_DEFINE_RTTI(OdDwgFileController, OdDbFilerController, OD_T("OdDwgFileController"))

void OdDwgFileController::readCheckedBytes(OdArray<OdUInt8>& bytes, OdUInt64 count) {
  bytes.clear();
  if (!m_stream) throw OdError(eNotApplicable);
  const OdUInt64 length = m_stream->streamLength();
  const OdUInt64 position = m_stream->currentPosition();
  // Testing the position first keeps the subtraction from wrapping, and comparing with what
  // remains avoids a sum that could overflow. At position 90 of 100, a count of 11 exceeds the 10
  // left and throws.
  if (position > length || count > length - position || count > 0x7FFFFFFFu) throw OdError(eUnexpectedEndOfFile);
  if (count == 0) return;
  bytes.resize(static_cast<OdUInt32>(count));
  m_stream->readBytes(bytes.asArrayPtr(), static_cast<OdUInt32>(count));
}

OdString OdDwgFileController::readShortText() {
  if (!m_stream) throw OdError(eNotApplicable);
  // The signed cast comes before the check, so 0xFFFF arrives as -1, not as 65535.
  const OdInt16 count = static_cast<OdInt16>(filed::checkItemCount(static_cast<OdInt16>(dwgbytes::readU16(m_stream))));
  OdArray<OdUInt8> bytes;
  readCheckedBytes(bytes, static_cast<OdUInt64>(count));
  if (bytes.isEmpty()) return OdString();
  // A count of 1 holds just the terminator and gives an empty text.
  const int kept = static_cast<int>(bytes.length()) - 1;
  return OdString(reinterpret_cast<const char*>(bytes.asArrayPtr()), kept, m_textCodePage);
}

OdString OdDwgFileController::readLongText() {
  if (!m_stream) throw OdError(eNotApplicable);
  const OdInt32 count = static_cast<OdInt32>(filed::checkItemCount(static_cast<OdInt32>(dwgbytes::readU32(m_stream))));
  OdArray<OdUInt8> bytes;
  readCheckedBytes(bytes, static_cast<OdUInt64>(count));
  if (bytes.isEmpty()) return OdString();
  return OdString(reinterpret_cast<const char*>(bytes.asArrayPtr()), static_cast<int>(bytes.length()), m_textCodePage);
}

OdString OdDwgFileController::readWideShortText() {
  const OdUInt16 count = dwgbytes::readU16(m_stream);
  if (count == 0) return OdString();
  OdArray<OdUInt8> bytes;
  // The zero test above keeps count - 1u from wrapping.
  readCheckedBytes(bytes, static_cast<OdUInt64>(count) * 2);
  // The terminating unit is not part of the text.
  return dwgbytes::utf16Text(bytes.asArrayPtr(), count, count - 1u);
}

OdString OdDwgFileController::readWideLongText() {
  const OdUInt32 count = dwgbytes::readU32(m_stream);
  if (count < 2) return OdString();
  OdArray<OdUInt8> bytes;
  // Rounds down to whole units: a count of 7 reads 6 bytes as 3 units.
  readCheckedBytes(bytes, static_cast<OdUInt64>(count / 2) * 2);
  return dwgbytes::utf16Text(bytes.asArrayPtr(), count / 2, count / 2);
}

namespace {
std::vector<char> narrowText(const OdString& text, int codePage) {
  std::vector<char> out;
  wideToNarrowWithCodePage(codePage, text.c_str(), text.getLength(), out);
  return out;
}
}  // namespace

void OdDwgFileController::writeShortText(const OdString& text) {
  if (!m_stream) throw OdError(eNotApplicable);
  std::vector<char> narrow = narrowText(text, m_textCodePage);
  // Measured in converted bytes, not characters. At most 0x7FFE pass, so with the terminator the
  // count still fits the signed 16 bits readShortText expects.
  if (narrow.size() >= 0x7FFF) throw OdError(eInvalidInput);
  const OdUInt16 count = static_cast<OdUInt16>(narrow.size() + 1);
  const OdUInt8 raw[2] = {static_cast<OdUInt8>(count & 0xFF), static_cast<OdUInt8>(count >> 8)};
  m_stream->writeBytes(raw, 2);
  narrow.push_back('\0');
  m_stream->writeBytes(narrow.data(), static_cast<OdUInt32>(narrow.size()));
}

void OdDwgFileController::writeLongText(const OdString& text) {
  if (!m_stream) throw OdError(eNotApplicable);
  const std::vector<char> narrow = narrowText(text, m_textCodePage);
  if (narrow.size() > 0x7FFFFFFFu) throw OdError(eInvalidInput);
  const OdUInt32 count = static_cast<OdUInt32>(narrow.size());
  OdUInt8 raw[4];
  dwgbytes::putU32(raw, count);
  m_stream->writeBytes(raw, 4);
  // An empty text is its four count bytes alone.
  if (count) m_stream->writeBytes(narrow.data(), count);
}
