#include "database/xdata/OdStringBuf.h"

#include <vector>

#include "runtime/strings/OdCodePage.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/rx/RxInit.h"

ODRX_DEFINE_RTTI(OdStringBuf, OdRxObject, OD_T("OdStringBuf"))

namespace {

int systemCodePage() {
  try {
    if (OdRxSystemServices* services = systemServices()) return services->platformCodePage();
  } catch (const OdError&) {
    // No run time: the thread's ANSI code page.
  }
  return 0;
}

OdUInt64 bytesLeft(OdStreamBuf* stream) {
  const OdUInt64 length = stream->streamLength();
  const OdUInt64 position = stream->currentPosition();
  return position < length ? length - position : 0;
}

}  // namespace

OdStringBufPtr OdStringBuf::createObject() { return OdRxObjectImpl<OdStringBuf, OdStringBuf>::createObject(); }

OdInt32 OdStringBuf::attachStream(OdStreamBuf* stream) {
  if (m_stream.get() != stream) m_stream = stream;
  m_encoding = kNotDetected;
  if (!m_stream) return m_encoding;

  // The buffer starts as the value 1. A stream shorter than four bytes fills only part of it, and a
  // mark is only taken from bytes actually read.
  OdUInt8 b[4] = {1, 0, 0, 0};
  m_stream->rewind();
  const OdUInt64 left = bytesLeft(m_stream.get());
  const OdUInt32 count = left < 4 ? static_cast<OdUInt32>(left) : 4u;
  if (count) m_stream->readBytes(b, count);
  m_stream->seekTo(0, OdStreamBuf::kSeekFromStart);

  if (b[0] == 1 && b[1] == 0 && b[2] == 0 && b[3] == 0) {
    m_encoding = kNotDetected;
  } else if (count >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    m_encoding = kUtf8;
  } else if (count == 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0) {
    m_encoding = kUtf32LE;
  } else if (count == 4 && b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF) {
    m_encoding = kUtf32BE;
  } else if (count >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
    m_encoding = kUtf16LE;
  } else if (count >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
    m_encoding = kUtf16BE;
  } else {
    m_encoding = kSystemCodePage;
  }
  return m_encoding;
}

OdUInt32 OdStringBuf::unitWidth() const {
  switch (m_encoding) {
    case kUtf16LE:
    case kUtf16BE: return 2;
    case kUtf32LE:
    case kUtf32BE: return 4;
    default: return 1;
  }
}

bool OdStringBuf::readUnit(OdChar& first, OdChar& second) {
  second = 0;
  const OdUInt32 width = unitWidth();
  if (bytesLeft(m_stream.get()) < width) {
    // A cut-off unit at the end is dropped.
    m_stream->seekTo(0, OdStreamBuf::kSeekFromEnd);
    return false;
  }
  OdUInt8 b[4] = {0, 0, 0, 0};
  m_stream->readBytes(b, width);
  OdUInt32 cp = 0;
  switch (m_encoding) {
    case kUtf16LE: cp = b[0] | (OdUInt32(b[1]) << 8); break;
    case kUtf16BE: cp = (OdUInt32(b[0]) << 8) | b[1]; break;
    case kUtf32LE: cp = b[0] | (OdUInt32(b[1]) << 8) | (OdUInt32(b[2]) << 16) | (OdUInt32(b[3]) << 24); break;
    case kUtf32BE: cp = (OdUInt32(b[0]) << 24) | (OdUInt32(b[1]) << 16) | (OdUInt32(b[2]) << 8) | b[3]; break;
    default: cp = b[0]; break;
  }
  if (cp >= 0x10000 && cp <= 0x10FFFF) {
    first = static_cast<OdChar>(0xD7C0 + (cp >> 10));
    second = static_cast<OdChar>(0xDC00 | (cp & 0x3FF));
  } else if (cp < 0xFFFF) {
    first = static_cast<OdChar>(cp);
  } else {
    first = OdChar('?');
  }
  return true;
}

OdString& OdStringBuf::readLine(OdString& line) {
  line = OdString();
  if (!m_stream) return line;

  if (m_stream->currentPosition() == 0) {
    OdInt64 mark = 0;
    switch (m_encoding) {
      case kUtf8: mark = 3; break;
      case kUtf16LE:
      case kUtf16BE: mark = 2; break;
      case kUtf32LE:
      case kUtf32BE: mark = 4; break;
      default: break;
    }
    if (mark && static_cast<OdUInt64>(mark) <= m_stream->streamLength())
      m_stream->seekTo(mark, OdStreamBuf::kSeekFromStart);
  }

  std::vector<OdChar> units;
  OdChar first = 0;
  OdChar second = 0;
  while (!m_stream->isAtEnd()) {
    if (!readUnit(first, second)) break;
    if (first == 10 || first == 13) {
      if (!m_stream->isAtEnd()) {
        OdChar next = 0;
        OdChar nextSecond = 0;
        if (readUnit(next, nextSecond) && next != 10 && next != 13)
          m_stream->seekTo(-static_cast<OdInt64>(unitWidth()), OdStreamBuf::kSeekFromCurrent);
      }
      break;
    }
    units.push_back(first);
    if (second) units.push_back(second);
  }

  if ((m_encoding == kSystemCodePage || m_encoding == kUtf8) && !units.empty()) {
    std::vector<char> narrow;
    narrow.reserve(units.size() + 1);
    for (OdChar u : units) narrow.push_back(static_cast<char>(u));
    narrow.push_back(0);
    std::vector<OdChar> wide;
    if (m_encoding == kUtf8) {
      utf8ToWide(narrow.data(), static_cast<int>(units.size()), wide);
    } else {
      narrowToWideWithCodePage(systemCodePage(), narrow.data(), static_cast<int>(units.size()), wide);
    }
    const int count = wide.empty() ? 0 : static_cast<int>(wide.size()) - 1;
    line = OdString(wide.data(), count);
  } else if (!units.empty()) {
    line = OdString(units.data(), static_cast<int>(units.size()));
  }
  return line;
}
