#include "solid/OdSatFiling.h"

#include <cstring>
#include <vector>

#include "acis/file/File.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbFiledCounts.h"
#include "solid/OdModelerService.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/errors/OdOutOfMemory.h"

const char kEmptyBodySat[] =
    "400 1 1 0\n"
    "20 Halvern ACIS Builder 12 ACIS 4.00 NT 24 Wed May 02 09:40:07 2007\n"
    "25.399999999999999 9.9999999999999995e-007 1e-010\n"
    "body $-1 $-1 $-1 $-1 #\n"
    "End-of-ACIS-data";

void codeSatBytes(OdUInt8* bytes, OdUInt64 count) {
  for (OdUInt64 i = 0; i < count; ++i) {
    const OdUInt8 b = bytes[i];
    if (b >= 0x21 && b <= 0x7F)
      bytes[i] = static_cast<OdUInt8>(0x9F - b);
    else if (b == 0x09)
      bytes[i] = 0x20;
  }
}

// ---- the DWG window

DwgAcisStream::~DwgAcisStream() { bind(nullptr); }

void DwgAcisStream::bind(OdDbDwgFiler* filer) {
  if (filer) filer->addReference();
  if (m_filer) m_filer->releaseReference();
  m_filer = filer;
  if (m_filer) m_startPosition = m_filer->position();
}

void DwgAcisStream::attachToFiler(OdDbDwgFiler* filer, OdUInt64 unitsPerByte, OdUInt64 totalUnits) {
  m_unitsPerByte = unitsPerByte ? unitsPerByte : 1;
  m_byteLength = totalUnits / m_unitsPerByte;
  bind(filer);
}

void DwgAcisStream::attachForWriting(OdDbDwgFiler* filer) {
  bind(filer);
  m_byteLength = 65535;
}

OdUInt64 DwgAcisStream::currentPosition() {
  if (!m_filer) return 0;
  const OdUInt64 at = m_filer->position();
  return at < m_startPosition ? 0 : (at - m_startPosition) / m_unitsPerByte;
}

bool DwgAcisStream::isAtEnd() { return currentPosition() >= m_byteLength; }

OdUInt64 DwgAcisStream::seekTo(OdInt64 offset, OdInt32 origin) {
  if (!m_filer) throw OdError(eNotApplicable);
  switch (origin) {
    case kSeekFromStart:
      if (offset < 0 || static_cast<OdUInt64>(offset) > m_byteLength) throw OdError(eOutOfRange);
      m_filer->seekTo(static_cast<OdInt64>(m_startPosition + static_cast<OdUInt64>(offset) * m_unitsPerByte),
                      OdDbDwgFiler::kSeekFromStart);
      break;
    case kSeekFromCurrent:
      m_filer->seekTo(offset * static_cast<OdInt64>(m_unitsPerByte), OdDbDwgFiler::kSeekFromCurrent);
      break;
    case kSeekFromEnd: throw OdError(eNotApplicable);
    default: break;
  }
  return currentPosition();
}

OdUInt8 DwgAcisStream::readOneByte() {
  if (!m_filer || isAtEnd()) throw OdError(eObjectImproperlyRead);
  return m_filer->readUInt8();
}

void DwgAcisStream::readBytes(void* buffer, OdUInt32 count) {
  if (!m_filer) throw OdError(eObjectImproperlyRead);
  // The window bounds what is read, so a forged count cannot run past the object.
  const OdUInt64 at = currentPosition();
  if (at > m_byteLength || count > m_byteLength - at) throw OdError(eObjectImproperlyRead);
  m_filer->readBytes(buffer, count);
}

void DwgAcisStream::writeOneByte(OdUInt8 value) {
  if (!m_filer) throw OdError(eNotApplicable);
  m_filer->writeUInt8(value);
}

void DwgAcisStream::writeBytes(const void* buffer, OdUInt32 count) {
  if (!m_filer) throw OdError(eNotApplicable);
  m_filer->writeBytes(buffer, count);
}

// ---- versions

OdUInt32 acisVersionForVersion(int fileKind, int code) {
  if (fileKind != OdDbFiler::kFileFiler) return 0;
  if (code <= 21) return 106;
  if (code <= 23) return 400;
  if (code <= 25) return 20800;
  if (code <= 27) return 21200;
  if (code <= 30) return 21500;
  if (code == 31) return 21800;
  throw OdError(eInvalidInput);
}

OdUInt32 acisVersionForFiler(OdDbDwgFiler* filer) {
  return acisVersionForVersion(filer->kindOfFiler(), static_cast<int>(filer->fileVersion()));
}

namespace {

// The version to write: the target's, or the model's own when it is older (at least 400).
OdUInt32 versionToWrite(OdUInt32 target, OdModelerGeometry* model) {
  target &= kModelVersionMask;
  if (target >= 21200 && model) {
    OdUInt32 own = 0;
    model->readModel(nullptr, &own, true);
    own &= kModelVersionMask;
    if (own < 400) own = 400;
    if (own < target) target = own;
  }
  return target;
}

}  // namespace

// ---- chunks

OdMemoryStreamPtr readSatChunks(OdDbDwgFiler* filer) {
  OdMemoryStreamPtr out = OdMemoryStream::createWithPageSize(1024);
  const bool coded = filer->kindOfFiler() == OdDbFiler::kFileFiler;
  std::vector<OdUInt8> buffer;
  OdUInt64 total = 0;
  for (OdInt32 count = filer->readInt32(); count != 0; count = filer->readInt32()) {
    total += filed::checkItemCount(count);
    if (total > kMaxModelBytes) throw OdError(eOutOfMemory);
    // Read in pieces so that a forged count fails at the end of the data, not in the allocator.
    OdUInt32 left = static_cast<OdUInt32>(count);
    while (left > 0) {
      const OdUInt32 piece = left < 65536 ? left : 65536;
      buffer.resize(piece);
      filer->readBytes(buffer.data(), piece);
      if (coded) codeSatBytes(buffer.data(), piece);
      out->writeBytes(buffer.data(), piece);
      left -= piece;
    }
  }
  out->rewind();
  return out;
}

void writeSatChunks(OdDbDwgFiler* filer, OdStreamBuf* stream) {
  const bool coded = filer->kindOfFiler() == OdDbFiler::kFileFiler;
  OdUInt64 left = stream->streamLength();
  OdUInt8 chunk[4096];
  while (left > 0) {
    const OdUInt32 n = static_cast<OdUInt32>(left > sizeof chunk ? sizeof chunk : left);
    stream->readBytes(chunk, n);
    if (coded) codeSatBytes(chunk, n);
    filer->writeInt32(static_cast<OdInt32>(n));
    filer->writeBytes(chunk, n);
    left -= n;
  }
  filer->writeInt32(0);
}

bool writeModelerDataDwg(OdDbDwgFiler* filer, OdModelerGeometry* model, bool modelStreamFlag) {
  const int code = static_cast<int>(filer->fileVersion());
  OdInt16 blockVersion = code <= 23 ? 1 : 2;
  OdMemoryStreamPtr data;
  bool written = false;
  if (model) {
    try {
      const OdUInt32 version = versionToWrite(acisVersionForFiler(filer), model);
      data = OdMemoryStream::createWithPageSize(1024);
      const OdUInt32 kind = blockVersion == 1 ? kModelSatKind : kModelSabKind;
      written = model->writeModel(data.get(), kind | version, modelStreamFlag) == eOk && data->streamLength() != 0;
      if (!written && blockVersion == 2) {
        blockVersion = 1;
        data->rewind();
        data->truncateHere();
        written =
            model->writeModel(data.get(), kModelSatKind | version, modelStreamFlag) == eOk && data->streamLength() != 0;
      }
    } catch (...) {
      odRethrowIfOutOfMemory();
      written = false;
    }
  }
  filer->writeBool(!written);
  if (!written) return false;
  data->rewind();
  filer->writeBool(blockVersion < 2);
  filer->writeInt16(blockVersion);
  if (blockVersion == 1) {
    writeSatChunks(filer, data.get());
  } else {
    if (filer->kindOfFiler() != OdDbFiler::kFileFiler)
      filer->writeInt32(static_cast<OdInt32>(data->streamLength() & 0xFFFFFFFFu));
    OdStaticRxObject<DwgAcisStream> out;
    out.attachForWriting(filer);
    data->copyToStream(&out, 0, data->streamLength());
  }
  return true;
}

void readModelerDataDwg(OdDbDwgFiler* filer, OdModelerGeometryPtr& slot, bool modelStreamFlag) {
  if (filer->readBool()) {
    slot = nullptr;
    return;
  }
  filer->readBool();  // chunked; the version says the same
  const OdInt16 version = filer->readInt16();
  OdStreamBufPtr stream;
  OdStaticRxObject<DwgAcisStream> window;
  bool windowed = false;
  OdMemoryStreamPtr flat;
  if (version == 1) {
    stream = readSatChunks(filer).get();
  } else if (version == 2) {
    if (filer->kindOfFiler() == OdDbFiler::kFileFiler) {
      const OdUInt64 at = filer->position();
      filer->seekTo(0, OdDbDwgFiler::kSeekFromEnd);
      const OdUInt64 end = filer->position();
      filer->seekTo(static_cast<OdInt64>(at), OdDbDwgFiler::kSeekFromStart);
      window.attachToFiler(filer, 8, end > at ? end - at : 0);
      windowed = true;
    } else {
      const OdInt32 count = static_cast<OdInt32>(filed::readDwgItemCount(filer, 0, kMaxModelBytes));
      if (filer->kindOfFiler() == OdDbFiler::kUndoFiler) {
        // The undo record is copied out so that the modeler reads a stream of its own.
        std::vector<OdUInt8> bytes(static_cast<size_t>(count));
        if (count > 0) filer->readBytes(bytes.data(), static_cast<OdUInt32>(count));
        flat = OdMemoryStream::createWithPageSize(1024);
        if (count > 0) flat->writeBytes(bytes.data(), static_cast<OdUInt32>(count));
        flat->rewind();
        stream = flat.get();
      } else {
        window.attachToFiler(filer, 1, static_cast<OdUInt64>(count));
        windowed = true;
      }
    }
  } else {
    throw OdError(eInvalidInput);
  }
  OdStreamBuf* source = windowed ? static_cast<OdStreamBuf*>(&window) : stream.get();
  if (!slot.isNull()) {
    slot->readModel(source, nullptr, modelStreamFlag);
  } else {
    slot = createModelerFromStream(source, modelStreamFlag);
  }
  if (windowed && filer->kindOfFiler() != OdDbFiler::kFileFiler) {
    // Whatever the body read, the record goes on after the counted bytes.
    window.seekTo(static_cast<OdInt64>(window.streamLength()), OdStreamBuf::kSeekFromStart);
  }
  window.attachToFiler(nullptr, 1, 0);
}

OdUInt64 unusableRealsOfModel(OdStreamBuf* stream, bool modelStreamFlag) {
  if (!stream) return 0;
  const OdUInt64 at = stream->currentPosition();
  ACIS::File model;
  try {
    model.readModel(stream, nullptr, modelStreamFlag);
  } catch (...) {
    stream->seekTo(static_cast<OdInt64>(at), OdStreamBuf::kSeekFromStart);
    throw;
  }
  stream->seekTo(static_cast<OdInt64>(at), OdStreamBuf::kSeekFromStart);
  return static_cast<OdUInt64>(model.unusableReals());
}

OdUInt64 unusableRealsRead(const OdModelerGeometry* body, OdStreamBuf* stream, bool modelStreamFlag) {
  const OdInt64 counted = body ? body->unusableRealsOfLastRead() : -1;
  return counted >= 0 ? static_cast<OdUInt64>(counted) : unusableRealsOfModel(stream, modelStreamFlag);
}

// ---- DXF

namespace {

void appendNarrow(std::string& out, const OdString& text) {
  const OdUInt32 n = static_cast<OdUInt32>(text.getLength());
  const OdChar* chars = text.c_str();
  for (OdUInt32 i = 0; i < n; ++i) {
    const OdChar c = chars[i];
    out.push_back(c < 0x100 ? static_cast<char>(c) : '?');
  }
}

void emit(OdStreamBuf* stream, std::string& text, bool decode, bool lineEnd, OdUInt64& total) {
  total += text.size() + 1;
  if (total > kMaxModelBytes) throw OdError(eOutOfMemory);
  if (decode) codeSatBytes(reinterpret_cast<OdUInt8*>(text.data()), text.size());
  if (!text.empty()) stream->writeBytes(text.data(), static_cast<OdUInt32>(text.size()));
  if (lineEnd) stream->writeOneByte('\n');
  text.clear();
}

}  // namespace

void readSatFromDxf(OdDbDxfFiler* filer, OdStreamBuf* stream) {
  const bool decode = filer->kindOfFiler() == OdDbFiler::kFileFiler;
  if (filer->atDataSectionEnd()) return;
  std::string gathered;
  bool pending = false;
  OdUInt64 total = 0;
  // Each group is consumed, so the loop ends with the record.
  for (;;) {
    const int code = filer->nextGroupCode();
    if (code == 1) {
      if (!pending) gathered.clear();
      appendNarrow(gathered, filer->readString());
      pending = false;
      emit(stream, gathered, decode, true, total);
    } else if (code == 3) {
      if (!pending) gathered.clear();
      appendNarrow(gathered, filer->readString());
      if (gathered.size() >= 255) {
        pending = true;
        if (gathered.size() > kMaxModelBytes) throw OdError(eOutOfMemory);
      } else {
        const bool space = !gathered.empty() && gathered.back() == ' ';
        emit(stream, gathered, decode, space, total);
        pending = false;
      }
    } else if (code == 70) {
      filer->readInt16();
    } else {
      filer->replayCurrentItem();
      break;
    }
    if (filer->atDataSectionEnd()) break;
  }
  if (pending) emit(stream, gathered, decode, true, total);
}

DxfOutSatStream::~DxfOutSatStream() {
  try {
    flushPiece(1);
  } catch (...) {
    // A destructor must not throw: a last piece that cannot be written is lost.
  }
  if (m_filer) m_filer->releaseReference();
}

void DxfOutSatStream::attachFiler(OdDbDxfFiler* filer) {
  if (!filer) return;
  filer->addReference();
  if (m_filer) m_filer->releaseReference();
  m_filer = filer;
  m_codeText = filer->kindOfFiler() == OdDbFiler::kFileFiler;
}

void DxfOutSatStream::flushPiece(int groupCode) {
  if (m_length == 0 || !m_filer) return;
  OdString text;
  for (OdUInt32 i = 0; i < m_length; ++i) text += static_cast<OdChar>(static_cast<OdUInt8>(m_piece[i]));
  m_length = 0;
  m_filer->writeString(groupCode, text);
}

void DxfOutSatStream::writeOneByte(OdUInt8 value) { writeBytes(&value, 1); }

void DxfOutSatStream::writeBytes(const void* buffer, OdUInt32 count) {
  const OdUInt8* bytes = static_cast<const OdUInt8*>(buffer);
  for (OdUInt32 i = 0; i < count; ++i) {
    const OdUInt8 b = bytes[i];
    if (b == '\n' || b == '\r') {
      if (m_afterLineEnd) {
        m_afterLineEnd = false;  // the second half of a two-byte line end
        continue;
      }
      flushPiece(1);
      m_afterLineEnd = true;
      continue;
    }
    m_afterLineEnd = false;
    if (m_length == 255) flushPiece(3);
    if (b == ' ' || b == '\t')
      m_piece[m_length++] = ' ';
    else
      m_piece[m_length++] = static_cast<char>(m_codeText && b <= 0x7E ? 0x9F - b : b);
  }
}

void writeModelerDataDxf(OdDbDxfFiler* filer, OdModelerGeometry* model) {
  filer->writeInt16(70, 1);
  if (!model) return;
  OdMemoryStreamPtr data = OdMemoryStream::createWithPageSize(1024);
  OdResult result = eNotImplementedYet;
  try {
    const OdUInt32 version =
        versionToWrite(acisVersionForVersion(filer->kindOfFiler(), static_cast<int>(filer->fileVersion())), model);
    result = model->writeModel(data.get(), kModelSatKind | version, true);
  } catch (...) {
    odRethrowIfOutOfMemory();
    result = eNotImplementedYet;
  }
  OdStaticRxObject<DxfOutSatStream> out;
  out.attachFiler(filer);
  if (result == eOk && data->streamLength() != 0) {
    data->rewind();
    data->copyToStream(&out, 0, data->streamLength());
  } else {
    out.writeBytes(kEmptyBodySat, static_cast<OdUInt32>(std::strlen(kEmptyBodySat)));
  }
}

// ---- GUID text

OdString guidToText(const OdModelerGuid& g) {
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.data1, g.data2, g.data3,
                g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
  OdString out;
  for (const char* p = text; *p; ++p) out += static_cast<OdChar>(*p);
  return out;
}

namespace {

// A field of hexadecimal digits; 0 when any is not one.
OdUInt32 hexField(const OdChar* text, int from, int count) {
  OdUInt32 value = 0;
  for (int i = 0; i < count; ++i) {
    const OdChar c = text[from + i];
    OdUInt32 digit = 0;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return 0;
    value = (value << 4) | digit;
  }
  return value;
}

}  // namespace

OdModelerGuid guidFromText(const OdString& text) {
  if (text.getLength() != 38) throw OdError(eInvalidInput);
  const OdChar* t = text.c_str();
  if (t[0] != '{' || t[9] != '-' || t[14] != '-' || t[19] != '-' || t[24] != '-' || t[37] != '}')
    throw OdError(eInvalidInput);
  OdModelerGuid g;
  g.data1 = hexField(t, 1, 8);
  g.data2 = static_cast<OdUInt16>(hexField(t, 10, 4));
  g.data3 = static_cast<OdUInt16>(hexField(t, 15, 4));
  g.data4[0] = static_cast<OdUInt8>(hexField(t, 20, 2));
  g.data4[1] = static_cast<OdUInt8>(hexField(t, 22, 2));
  for (int i = 0; i < 6; ++i) g.data4[2 + i] = static_cast<OdUInt8>(hexField(t, 25 + 2 * i, 2));
  return g;
}
