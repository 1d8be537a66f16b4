// Shared DXF filer: stream buffering, result buffers and item copy.
#include "database/filers/OdDbCommonDxfFilerImpl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "database/xdata/OdBinaryData.h"
#include "database/core/OdDbDatabase.h"
#include "database/xdata/OdDxfGroupCodes.h"
#include "database/xdata/OdResBuf.h"
#include "database/xdata/OdXDataLookups.h"
#include "database/filers/OdDbDxfLoadController.h"
#include "database/filers/OdDbFilerController.h"
#include "runtime/errors/OdError.h"
#include "runtime/errors/OdErrorContext.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/streams/OdStreamBuf.h"

// Gives DXF filers a 64 KiB read window over the controller's stream, keeps the place of the
// record being read, and carries items between filers by the value type of their group code.
// Reads, seeks and position() work on the logical place inside the window, while the stream itself
// stands at the window's end. Writing therefore first puts the stream back at the logical place.
// Record readers pair beginRecord with endRecord, and the kept start lets a record be read a
// second time without markers. The free functions at the end find this class behind a general
// filer and decode handles, doubles and integers.
ODRX_DEFINE_RTTI(OdDbCommonDxfFilerImpl, OdDbDxfFiler, OD_T("OdDbCommonDxfFilerImpl"))

namespace {
constexpr OdUInt32 kBufferSize = 1u << 16;
// Readers nested in one another push one item back a few times at most.
constexpr OdUInt32 kMaxPushBacksOfOneItem = 1024;

// Error 248 for a file whose readers would read one item for ever.
class EndlessPushBackContext : public OdErrorContext {
 public:
  // Only the pointer to kind is kept, so it must be text that outlives the thrown error, such as a
  // literal.
  EndlessPushBackContext(int code, OdUInt64 place, const char* kind) : m_code(code), m_place(place), m_kind(kind) {}
  OdString errorText() const override {
    char text[160];
    std::snprintf(text, sizeof text, ": group code %d at %s %llu is read again and again without the reading moving on",
                  m_code, m_kind, static_cast<unsigned long long>(m_place));
    OdString message = OdError(eBadDxfFile).fullDescription();
    message += OdString(text);
    return message;
  }
  OdResult resultCode() const override { return eBadDxfFile; }

 private:
  int m_code;
  OdUInt64 m_place;
  const char* m_kind;
};

}  // namespace

// Only push backs at one place in a row add up; a push back elsewhere starts the count again. The
// one that starts a count leaves it at 0, the next 1024 at that place pass, and the one after them
// throws.
void OdDbCommonDxfFilerImpl::notePushBack(int groupCode, OdUInt64 place, const char* placeKind) {
  if (place != m_pushedBackAt) {
    m_pushedBackAt = place;
    m_pushBacks = 0;
    return;
  }
  if (++m_pushBacks > kMaxPushBacksOfOneItem)
    throw OdError(OdErrorContextPtr(OdRxObjectImpl<EndlessPushBackContext>::createObject(groupCode, place, placeKind)));
}

OdDbCommonDxfFilerImpl::OdDbCommonDxfFilerImpl() = default;
OdDbCommonDxfFilerImpl::~OdDbCommonDxfFilerImpl() = default;

// No status is kept here: asking for it or changing it throws eNotApplicable.
OdResult OdDbCommonDxfFilerImpl::currentStatus() const { throw OdError(eNotApplicable); }
void OdDbCommonDxfFilerImpl::changeStatus(OdResult) { throw OdError(eNotApplicable); }

OdDbDatabase* OdDbCommonDxfFilerImpl::targetDatabase() const {
  return m_controller ? m_controller->database() : nullptr;
}

// Without a controller the answer is R2013 with maintenance version 8. The out pointer may be
// null.
OdDb::DwgVersion OdDbCommonDxfFilerImpl::fileVersion(OdInt32* maintenanceVersion) const {
  if (m_controller) return m_controller->fileVersion(maintenanceVersion);
  if (maintenanceVersion) *maintenanceVersion = 8;
  return OdDb::kDwgVersionR2013;
}

// The window is dropped without seeking, so the former stream stays where the last fill left it,
// which may be past the last byte consumed.
void OdDbCommonDxfFilerImpl::attachController(OdDbFilerController* controller) {
  m_controller = controller;
  m_bufStream = nullptr;
  m_bufPos = m_bufLen = 0;
}

// Asked of the controller on each call, so the result is not null: a missing controller or stream
// throws instead.
OdStreamBuf* OdDbCommonDxfFilerImpl::stream() {
  OdStreamBuf* s = m_controller ? m_controller->stream() : nullptr;
  if (!s) throw OdError(eNotApplicable);
  return s;
}

// The window holds good only while the stream is the same one and still stands at the window's
// end. If other code has moved it, the unread bytes are dropped and an empty window starts at the
// stream's present position.
void OdDbCommonDxfFilerImpl::syncBuffer() {
  OdStreamBuf* s = stream();
  if (s == m_bufStream && s->currentPosition() == m_bufStart + m_bufLen) return;
  m_bufStream = s;
  m_bufStart = s->currentPosition();
  m_streamEnd = s->streamLength();
  m_bufPos = m_bufLen = 0;
}

// Returns true when at least one unread byte is in the window, false at the end of the stream. For
// a stream of 70000 bytes the first fill takes 65536, and the second starts at 65536 and takes the
// remaining 4464.
bool OdDbCommonDxfFilerImpl::fillBuffer() {
  syncBuffer();
  if (m_bufPos < m_bufLen) return true;
  // After syncBuffer the old window's end is the stream's position, so the next window follows on
  // without a seek. The start must move before the length is cleared.
  m_bufStart += m_bufLen;
  m_bufPos = m_bufLen = 0;
  if (m_bufStart >= m_streamEnd) {
    // The stream may have grown (a memory stream written meanwhile).
    m_streamEnd = m_bufStream->streamLength();
    if (m_bufStart >= m_streamEnd) return false;
  }
  const OdUInt32 n = static_cast<OdUInt32>(std::min<OdUInt64>(kBufferSize, m_streamEnd - m_bufStart));
  // The memory is taken at the first fill and then kept, so a filer that only writes does not
  // allocate it.
  if (m_buf.size() < kBufferSize) m_buf.resize(kBufferSize);
  m_bufStream->readBytes(m_buf.data(), n);
  // Set only once the read has succeeded; if readBytes throws, the window stays empty and no stale
  // bytes are handed out.
  m_bufLen = n;
  return true;
}

// Gives up the window and moves the stream back to the first unread byte: with a window at 0 and
// 100 bytes consumed, the stream goes from 65536 to 100. Code that uses the stream directly needs
// this first. If the stream was moved by others, its own position is left alone.
void OdDbCommonDxfFilerImpl::releaseBuffer() {
  if (!m_bufStream) return;
  OdStreamBuf* s = stream();
  if (s == m_bufStream && s->currentPosition() == m_bufStart + m_bufLen)
    s->seekTo(static_cast<OdInt64>(m_bufStart + m_bufPos), OdStreamBuf::kSeekFromStart);
  m_bufStream = nullptr;
  m_bufPos = m_bufLen = 0;
}

// A read may span several fills. At the end of the stream it throws, and the bytes copied until
// then are already in the output and consumed.
void OdDbCommonDxfFilerImpl::readRaw(void* out, OdUInt32 count) {
  auto* dst = static_cast<char*>(out);
  while (count) {
    // The stream is compared with the window only when the window is used up, so a stream moved by
    // other code goes unnoticed while unread bytes remain.
    if (m_bufPos >= m_bufLen && !fillBuffer()) throw OdError(eUnexpectedEndOfFile);
    const OdUInt32 n = std::min(count, m_bufLen - m_bufPos);
    std::memcpy(dst, m_buf.data() + m_bufPos, n);
    m_bufPos += n;
    dst += n;
    count -= n;
  }
}

OdUInt8 OdDbCommonDxfFilerImpl::readRawByte() {
  if (m_bufPos >= m_bufLen && !fillBuffer()) throw OdError(eUnexpectedEndOfFile);
  return static_cast<OdUInt8>(m_buf[m_bufPos++]);
}

void OdDbCommonDxfFilerImpl::writeRaw(const void* data, OdUInt32 count) {
  // Without this the data would land after the bytes read ahead instead of at the logical
  // position.
  releaseBuffer();
  stream()->writeBytes(data, count);
}

void OdDbCommonDxfFilerImpl::seekTo(OdInt64 offset, OdInt32 origin) {
  OdStreamBuf* s = stream();
  if (origin == OdStreamBuf::kSeekFromCurrent) {
    // The stream is ahead of the reader, so a relative move is counted from the logical position:
    // from 100 with the stream at 65536, an offset of 10 leads to 110.
    offset += static_cast<OdInt64>(position());
    origin = OdStreamBuf::kSeekFromStart;
  }
  // A target inside the buffer needs no stream work.
  if (origin == OdStreamBuf::kSeekFromStart && s == m_bufStream && offset >= 0 &&
      s->currentPosition() == m_bufStart + m_bufLen && static_cast<OdUInt64>(offset) >= m_bufStart &&
      static_cast<OdUInt64>(offset) <= m_bufStart + m_bufLen) {
    // With a window starting at 65536, a target of 65600 gives index 64. A target exactly at the
    // window's end is allowed too: the window is then used up and the next read fills it.
    m_bufPos = static_cast<OdUInt32>(static_cast<OdUInt64>(offset) - m_bufStart);
    return;
  }
  // The window is forgotten before the seek, so a seek that throws leaves no window that disagrees
  // with the stream.
  m_bufStream = nullptr;
  m_bufPos = m_bufLen = 0;
  s->seekTo(offset, origin);
}

// The place of the next unread byte, which differs from the stream's own position while read-ahead
// bytes remain.
OdUInt64 OdDbCommonDxfFilerImpl::position() {
  OdStreamBuf* s = stream();
  if (s == m_bufStream && s->currentPosition() == m_bufStart + m_bufLen) return m_bufStart + m_bufPos;
  return s->currentPosition();
}

int OdDbCommonDxfFilerImpl::peekRecordHandle(OdObjectHandle&, OdUInt64) { return -1; }

// Records may nest: the caller keeps the returned outer place and hands it to endRecord. The new
// record starts at the present position and line.
OdDbCommonDxfFilerImpl::RecordPlace OdDbCommonDxfFilerImpl::beginRecord() {
  RecordPlace outer = m_record;
  // The live flag is m_markerless, so it has to be copied into the saved place or the outer record
  // would lose it.
  outer.markerless = m_markerless;
  m_record = RecordPlace{position(), lineNumber(), true, false};
  m_markerless = false;
  return outer;
}

// Restores the bookkeeping only; the stream is not moved. Nested records must be ended in the
// reverse order of their beginning.
void OdDbCommonDxfFilerImpl::endRecord(const RecordPlace& outer) {
  m_record = outer;
  m_markerless = outer.markerless;
}

// Goes back to the record's start only when the reader has run to the end of the record's groups.
// True means the caller must read the record again from there.
bool OdDbCommonDxfFilerImpl::readAgainWithoutMarkers() {
  if (!m_record.known || m_markerless || !(atNextObjectStart() || atXdataStart())) return false;
  seekTo(static_cast<OdInt64>(m_record.start), OdStreamBuf::kSeekFromStart);
  setLineNumber(m_record.line);
  // Allows one repetition for each record: the next call finds the flag set and returns false, so
  // a record that fails twice is not read for ever.
  m_markerless = true;
  return true;
}

void OdDbCommonDxfFilerImpl::takeSuppliedEnd() {
  // A load closes what is open in a few reads of the end; a reader that waits for another item
  // reads it on and on.
  constexpr OdUInt32 kMaxSuppliedEnds = 1024;
  // When supplying an end is switched on, 1024 calls pass and the next one throws; when it is off,
  // the first call throws.
  if (!m_supplyEnd || m_suppliedEnds >= kMaxSuppliedEnds) throw OdError(eUnexpectedEndOfFile);
  ++m_suppliedEnds;
}

// The report goes to the load controller of this filer; without one it is dropped silently.
void OdDbCommonDxfFilerImpl::noteGroupCutShort(bool ofTheRecord, const OdString& detail, const OdString& place) {
  if (OdDbDxfLoadController* load = OdDbDxfLoadController::loaderOf(this))
    load->noteGroupCutShort(ofTheRecord, detail, place);
}

OdString odDbDxfRecordEndingAt(OdDbDxfFiler* filer, const OdString& recordName) {
  const OdDbCommonDxfFilerImpl* file = commonDxfFilerOf(filer);
  return file && file->atSuppliedEnd() ? OdString(OD_T("the end of the file")) : recordName;
}

bool odDbReadRecordAgainWithoutMarkers(OdDbDxfFiler* filer) {
  OdDbCommonDxfFilerImpl* file = commonDxfFilerOf(filer);
  return file && file->readAgainWithoutMarkers();
}

// Reads from the record's start up to the first group that belongs to the wanted part and pushes
// that one back, so the caller's next nextGroupCode returns it. With entityPart, entity groups end
// the search; without it they are skipped as well.
void OdDbCommonDxfFilerImpl::rewindToRecordGroups(bool entityPart) {
  seekTo(static_cast<OdInt64>(m_record.start), OdStreamBuf::kSeekFromStart);
  setLineNumber(m_record.line);
  for (;;) {
    const int code = nextGroupCode();
    // A marker the record does give (its entity's, when only its class's is missing) is passed over.
    if (isObjectGroupCode(code) || code == 100 || (!entityPart && isEntityGroupCode(code))) continue;
    replayCurrentItem();
    return;
  }
}

// A null handle or a missing database gives a null id, and neither enters the reference log.
OdDbObjectId OdDbCommonDxfFilerImpl::idOfHandle(const OdObjectHandle& handle) {
  if (handle.isNull()) return OdDbObjectId();
  OdDbDatabase* db = targetDatabase();
  if (!db) return OdDbObjectId();
  const OdDbObjectId id = db->idFromHandle(handle, true);
  if (m_referenceLog) m_referenceLog->push_back(OdDbDxfReadReference{m_referenceReader, id.stub()});
  return id;
}

int OdDbCommonDxfFilerImpl::drawingCodePage() const {
  OdDbDatabase* db = targetDatabase();
  return db ? static_cast<int>(db->getDWGCODEPAGE()) : 0;
}

// Moves to the next item itself, then reads the value with the reader that fits the code's value
// type. Handles travel as text. For a type without a case the buffer comes back with its code and
// no value set.
OdResBufPtr OdDbCommonDxfFilerImpl::readResultBuffer() {
  const int code = nextGroupCode();
  OdResBufPtr rb = OdResBuf::createWithTypeCode(code);
  switch (valueTypeOf(code)) {
    case OdDxfCode::kName:
    case OdDxfCode::kString:
    case OdDxfCode::kLayerName:
    case OdDxfCode::kHandle: rb->setStringValue(readString()); break;
    case OdDxfCode::kBool: rb->setBoolValue(readBool()); break;
    case OdDxfCode::kInteger8: rb->setInt8Value(readInt8()); break;
    case OdDxfCode::kInteger16: rb->setInt16Value(readInt16()); break;
    case OdDxfCode::kInteger32: rb->setInt32Value(readInt32()); break;
    case OdDxfCode::kInteger64: rb->setInt64Value(readInt64()); break;
    case OdDxfCode::kDouble: rb->setDoubleValue(readDouble()); break;
    case OdDxfCode::kAngle: rb->setDoubleValue(readAngle()); break;
    case OdDxfCode::kPoint: rb->setPointValue(readPoint3d()); break;
    case OdDxfCode::kBinaryChunk: {
      OdBinaryData data;
      readBinaryChunk(data);
      rb->setBinaryChunkValue(data);
      break;
    }
    case OdDxfCode::kObjectId:
    case OdDxfCode::kSoftPointerId:
    case OdDxfCode::kHardPointerId:
    case OdDxfCode::kSoftOwnershipId:
    case OdDxfCode::kHardOwnershipId: rb->setObjectIdValue(readObjectId()); break;
    default: break;
  }
  return rb;
}

// The counterpart of readResultBuffer: the type code picks the writer. An item of a type without a
// case writes nothing, not even its code. The item must not be null.
void OdDbCommonDxfFilerImpl::writeResultBuffer(const OdResBuf* item) {
  const int code = item->typeCode();
  switch (valueTypeOf(code)) {
    case OdDxfCode::kName:
    case OdDxfCode::kString:
    case OdDxfCode::kLayerName:
    case OdDxfCode::kHandle: writeString(code, item->stringValue()); break;
    case OdDxfCode::kBool: writeBool(code, item->boolValue()); break;
    case OdDxfCode::kInteger8: writeInt8(code, item->int8Value()); break;
    case OdDxfCode::kInteger16: writeInt16(code, item->int16Value()); break;
    case OdDxfCode::kInteger32: writeInt32(code, item->int32Value()); break;
    case OdDxfCode::kInteger64: writeInt64(code, item->int64Value()); break;
    case OdDxfCode::kDouble: writeDouble(code, item->doubleValue(), -1); break;
    case OdDxfCode::kAngle: writeAngle(code, item->doubleValue(), -1); break;
    case OdDxfCode::kPoint: writePoint3d(code, item->pointValue(), -1); break;
    case OdDxfCode::kBinaryChunk: {
      const OdBinaryData& bytes = item->binaryChunkValue();
      writeBinaryChunk(code, bytes.getPtr(), bytes.length());
      break;
    }
    case OdDxfCode::kObjectId:
    case OdDxfCode::kSoftPointerId:
    case OdDxfCode::kHardPointerId:
    case OdDxfCode::kSoftOwnershipId:
    case OdDxfCode::kHardOwnershipId: writeObjectId(code, item->objectIdValue(targetDatabase())); break;
    default: break;
  }
}

// False tells the caller to read the value as an OdString instead; the output arguments are left
// untouched.
bool OdDbCommonDxfFilerImpl::plainValueText(const char*&, std::size_t&) { return false; }

// Widens each byte to a two-byte unit, low byte first, so "AB" becomes 41 00 42 00. The output
// needs room for twice the length.
void OdDbCommonDxfFilerImpl::plainTextUnits(const char* text, std::size_t length, OdUInt8* units) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  // Each round turns 16 bytes into 32. A text of 40 bytes takes two rounds and leaves 8 bytes to
  // the loop below. The index cannot pass the length, so the unsigned difference does not wrap.
  for (; length - i >= 16; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(units + 2 * i), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(units + 2 * i + 16), _mm_unpackhi_epi8(bytes, zero));
  }
#endif
  for (; i < length; ++i) {
    units[2 * i] = static_cast<OdUInt8>(text[i]);
    units[2 * i + 1] = 0;
  }
}

// At the end of the record's groups it returns false, leaves code unchanged and does not take the
// item that follows.
bool OdDbCommonDxfFilerImpl::nextRecordGroup(int& code) {
  if (atNextObjectStart() || atXdataStart()) return false;
  code = nextGroupCode();
  return true;
}

// The bytes belong to this filer's m_chunk and hold only until the next chunk is read into it.
const OdUInt8* OdDbCommonDxfFilerImpl::binaryChunkBytes(OdUInt32& length) {
  readBinaryChunk(m_chunk);
  length = m_chunk.length();
  return m_chunk.getPtr();
}

// Returns the chunk's full length even when nothing was copied, so callers must compare it with
// the limit: a chunk of 300 bytes with a limit of 256 leaves the output untouched and returns 300.
// The chunk is consumed either way.
std::size_t OdDbCommonDxfFilerImpl::binaryChunkInto(OdUInt8* out, std::size_t limit) {
  OdUInt32 length = 0;
  const OdUInt8* bytes = binaryChunkBytes(length);
  if (length && length <= limit) std::memcpy(out, bytes, length);
  return length;
}

void OdDbCommonDxfFilerImpl::writePlainText(int groupCode, const char* text, std::size_t length) {
  OdString value;
  if (length) {
    OdChar* out = value.openBufferWithLength(static_cast<int>(length));
    // The step through unsigned char prevents sign extension: byte E9 becomes character 00E9, not
    // FFE9.
    for (std::size_t i = 0; i < length; ++i) out[i] = static_cast<OdChar>(static_cast<unsigned char>(text[i]));
  }
  writeString(groupCode, value);
}

void OdDbCommonDxfFilerImpl::copyItemTo(OdDbDxfFiler* target) {
  if (OdDbCommonDxfFilerImpl* common = commonDxfFilerOf(target)) {
    copyItemToFiler(common);
    return;
  }
  // Other filers may take result buffers in a way of their own.
  OdResBufPtr rb = readResultBuffer();
  target->writeResultBuffer(rb.get());
}

// The caller has already read the group code, so only the value is taken here. For a value type
// without a case nothing is written to the target.
void OdDbCommonDxfFilerImpl::copyValueToFiler(int code, OdDbCommonDxfFilerImpl* target) {
  // The value goes across as readResultBuffer and writeResultBuffer would carry it, without the
  // result buffer in between.
  switch (valueTypeOf(code)) {
    case OdDxfCode::kName:
    case OdDxfCode::kString:
    case OdDxfCode::kLayerName:
    case OdDxfCode::kHandle: {
      const char* text = nullptr;
      std::size_t length = 0;
      if (plainValueText(text, length)) {
        target->writePlainText(code, text, length);
        break;
      }
      OdString value;
      readStringInto(value);
      target->writeString(code, value);
      break;
    }
    case OdDxfCode::kBool: target->writeBool(code, readBool()); break;
    case OdDxfCode::kInteger8: target->writeInt8(code, readInt8()); break;
    case OdDxfCode::kInteger16: target->writeInt16(code, readInt16()); break;
    case OdDxfCode::kInteger32: target->writeInt32(code, readInt32()); break;
    case OdDxfCode::kInteger64: target->writeInt64(code, readInt64()); break;
    case OdDxfCode::kDouble: target->writeDouble(code, readDouble(), -1); break;
    case OdDxfCode::kAngle: target->writeAngle(code, readAngle(), -1); break;
    case OdDxfCode::kPoint: target->writePoint3d(code, readPoint3d(), -1); break;
    case OdDxfCode::kBinaryChunk: {
      OdUInt32 length = 0;
      const OdUInt8* bytes = binaryChunkBytes(length);
      // The bytes are borrowed from this filer, so they are written before anything else is read.
      target->writeBinaryChunk(code, bytes, length);
      break;
    }
    case OdDxfCode::kObjectId:
    case OdDxfCode::kSoftPointerId:
    case OdDxfCode::kHardPointerId:
    case OdDxfCode::kSoftOwnershipId:
    case OdDxfCode::kHardOwnershipId: {
      const OdDbObjectId id = readObjectId();
      // A result buffer keeps the id itself for its own id codes, else the handle, which the
      // target looks up in its database.
      if (code == OdResBuf::kRtObjectId || code == OdResBuf::kRtEntityName || code == OdResBuf::kRtSelectionName) {
        target->writeObjectId(code, id);
        break;
      }
      OdDbDatabase* database = target->targetDatabase();
      // Thrown even for a null id, because the lookup below needs a database; the three codes
      // handled above do without one.
      if (!database) throw OdError(eNoDatabase);
      // The id belongs to the source's database, so it is carried by handle: an object with handle
      // 2F becomes whatever the lookup finds for 2F in the target's database. A null id is looked
      // up as a null handle.
      target->writeObjectId(
          code, OdXDataLookups::idOfHandle(database, id.isNull() ? OdObjectHandle() : id.handleValue(), false));
      break;
    }
    default: break;
  }
}

// The source may be a filer of another kind, so the item goes through a result buffer.
void OdDbCommonDxfFilerImpl::copyItemFrom(OdDbDxfFiler* source) {
  OdResBufPtr rb = source->readResultBuffer();
  writeResultBuffer(rb.get());
}

// Returns a borrowed pointer, or null for a null filer, for one not built on this class, or while
// the class has no descriptor.
OdDbCommonDxfFilerImpl* commonDxfFilerOf(OdDbDxfFiler* filer) {
  // The filer classes themselves are not all registered, so their descriptors cannot be asked;
  // the interface query passes up to this class. Only the filer itself counts, not an extension.
  const OdRxClass* own = OdDbCommonDxfFilerImpl::desc();
  if (!filer || !own) return nullptr;
  OdRxObject* found = filer->queryInterface(own);
  if (!found) return nullptr;
  found->releaseReference();  // the caller holds the filer
  return found == filer ? static_cast<OdDbCommonDxfFilerImpl*>(filer) : nullptr;
}

// Takes 1 to 16 hexadecimal digits in either case; an empty text, a longer one or any other
// character gives a null handle.
OdObjectHandle handleFromText(const OdString& text) {
  OdUInt64 value = 0;
  const int n = text.getLength();
  // Sixteen digits of four bits fill the 64-bit value; a seventeenth would push the first one out.
  if (n == 0 || n > 16) return OdObjectHandle();
  const OdChar* chars = text.c_str();
  for (int i = 0; i < n; ++i) {
    const OdChar c = chars[i];
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return OdObjectHandle();
    // For "2F" the value goes from 2 to 2 * 16 + 15 = 47.
    value = (value << 4) | static_cast<OdUInt64>(d);
  }
  return OdObjectHandle(value);
}

// Moves the cursor on by 8 bytes whatever the value, so the caller must have that many left. The
// bytes are taken in the machine's own order.
double readCheckedDouble(const OdUInt8*& cursor) {
  double value;
  std::memcpy(&value, cursor, sizeof value);
  cursor += sizeof value;
  OdUInt64 bits;
  std::memcpy(&bits, &value, sizeof bits);
  const OdUInt64 exponent = (bits >> 52) & 0x7FF;
  // Exponent 0 covers zeros and denormal numbers, 0x7FF infinities and NaN; they all come back as
  // 0.0, a negative zero included. The value 1.0 has exponent 1023 and passes unchanged.
  return exponent == 0 || exponent == 0x7FF ? 0.0 : value;
}

// Reads the stream directly in the machine's byte order, past any filer's window, so a filer
// reading the same stream must release its buffer first.
OdInt64 readInt64FromStream(OdStreamBuf* stream) {
  if (!stream) throw OdError(eNullObjectPointer);
  OdUInt8 bytes[8];
  stream->readBytes(bytes, sizeof bytes);
  OdInt64 value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}
