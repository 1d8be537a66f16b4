/*
 * Stores an xrecord's result buffers as one packed byte array and carries it through DWG, DXF,
 * audit and save. An item is a 16-bit group code, low byte first, then a value whose size follows
 * from the code's type; strings are narrow or 16-bit for the whole array, as m_narrowStrings says.
 * Chains enter through appendItem and leave through the codec that newCodec picks by that flag, so
 * the flag and the bytes have to change together. DWG filers get the raw block, or tagged items
 * when ids are to be translated, while DXF gets one group after another.
 */
#include "database/filers/OdDbDwgFilerBytes.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/nongraphical/OdDbXrecord.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <typeinfo>
#include <vector>

#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/entity/OdDbContextDataObject.h"
#include "database/nongraphical/OdDbXrecordImpl.h"
#include "database/nongraphical/OdDbXrecordIteratorImpl.h"
#include "database/xdata/OdDxfGroupCodes.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbCommonDxfFilerImpl.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDwgStream.h"
#include "database/filers/OdDxfRecordBytes.h"
#include "geometry/math/OdGePoint3d.h"
#include "runtime/strings/OdAnsiString.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/rx/RxInit.h"

ODDB_DEFINE_MEMBERS(OdDbXrecord, OdDbXrecordImpl, OdDbObject, OdDbObject)

namespace {

constexpr int kNarrowBefore = OdDb::kDwgVersionAC701a;  // files before it hold narrow strings
constexpr int kMergeStyleFrom = OdDb::kDwgVersionAC1500;  // files from it hold the merge style
// Stands where the next group code would be in the tagged item stream, with no value after it.
constexpr int kEndOfStream = -1;
// Text in a DXF file is split from this many units on, and then into pieces of kDxfStringPiece
// units.
constexpr OdUInt32 kLongDxfString = 2048;
constexpr int kDxfStringPiece = 255;

// Handles count as text here: a handle item is stored and filed as a string, not as the eight-byte
// reference of the id types.
bool isXrecordTextType(int type) {
  return type == OdDxfCode::kName || type == OdDxfCode::kString || type == OdDxfCode::kLayerName ||
         type == OdDxfCode::kHandle;
}
// A range test, so it depends on the id types having consecutive values from kObjectId to
// kHardOwnershipId.
bool isXrecordReferenceType(int type) { return type >= OdDxfCode::kObjectId && type <= OdDxfCode::kHardOwnershipId; }

// The filer's target database wins over the one the xrecord belongs to, and the result can be
// null. The tagged branch of writeDwgFields prefers them the other way round.
OdDbDatabase* databaseFor(const OdDbObjectImpl* impl, const OdDbFiler* filer) {
  if (filer && filer->targetDatabase()) return filer->targetDatabase();
  return impl->m_pDatabase;
}

// The id of a reference item through the database; null when the handle has no stub there.
OdDbObjectId referenceOf(const OdResBuf* item, OdDbDatabase* database) {
  // Without a database a reference is written as a null id, so the stream keeps its shape.
  if (!database) return OdDbObjectId();
  return item->objectIdValue(database);
}

// One result buffer through a DWG filer: the 16-bit code, then the value by the code's type.
void writeResBufToDwgFiler(OdDbDwgFiler* filer, const OdResBuf* item, OdDbDatabase* database) {
  // The order of code and value, and the filer call chosen for each type, must match readDwgFields
  // and readResBufValueFromDwgFiler, since the stream holds no lengths by which a reader could
  // find its place again.
  const int code = item->typeCode();
  filer->writeInt16(OdInt16(code));
  const int type = dxfGroupCodeValueType(code);
  if (isXrecordTextType(type)) {
    filer->writeString(item->stringValue());
    return;
  }
  switch (type) {
    case OdDxfCode::kBool: filer->writeBool(item->boolValue()); return;
    case OdDxfCode::kInteger8: filer->writeInt8(item->int8Value()); return;
    case OdDxfCode::kInteger16: filer->writeInt16(item->int16Value()); return;
    case OdDxfCode::kInteger32: filer->writeInt32(item->int32Value()); return;
    case OdDxfCode::kInteger64: filer->writeInt64(item->int64Value()); return;
    case OdDxfCode::kDouble:
    case OdDxfCode::kAngle: filer->writeDouble(item->doubleValue()); return;
    case OdDxfCode::kPoint: filer->writePoint3d(item->pointValue()); return;
    case OdDxfCode::kBinaryChunk: {
      const OdBinaryData& bytes = item->binaryChunkValue();
      // The length takes 32 bits in this stream, although a stored item has one byte for it.
      filer->writeInt32(OdInt32(bytes.length()));
      if (bytes.length()) filer->writeBytes(bytes.getPtr(), bytes.length());
      return;
    }
    case OdDxfCode::kObjectId:
    case OdDxfCode::kSoftPointerId: filer->writeSoftPointerRef(referenceOf(item, database)); return;
    case OdDxfCode::kHardPointerId: filer->writeHardPointerRef(referenceOf(item, database)); return;
    case OdDxfCode::kSoftOwnershipId: filer->writeSoftOwnerRef(referenceOf(item, database)); return;
    case OdDxfCode::kHardOwnershipId: filer->writeHardOwnerRef(referenceOf(item, database)); return;
    default:
      // Codes -6 to 0 that have no value type consist of the code alone. The reader accepts the
      // same range, so neither side moves past the other.
      if (code >= -6 && code <= 0) return;
      throw OdError(eInvalidGroupCode);
  }
}

// The value of a buffer whose code was read already.
OdResBufPtr readResBufValueFromDwgFiler(OdDbDwgFiler* filer, int code) {
  // Creating the buffer with its code first fixes the type, so the setter called below has to be
  // the one for that type.
  OdResBufPtr item = OdResBuf::createWithTypeCode(code);
  const int type = dxfGroupCodeValueType(code);
  if (isXrecordTextType(type)) {
    item->setStringValue(filer->readString());
    return item;
  }
  switch (type) {
    case OdDxfCode::kBool: item->setBoolValue(filer->readBool()); break;
    case OdDxfCode::kInteger8: item->setInt8Value(filer->readInt8()); break;
    case OdDxfCode::kInteger16: item->setInt16Value(filer->readInt16()); break;
    case OdDxfCode::kInteger32: item->setInt32Value(filer->readInt32()); break;
    case OdDxfCode::kInteger64: item->setInt64Value(filer->readInt64()); break;
    case OdDxfCode::kDouble:
    case OdDxfCode::kAngle: item->setDoubleValue(filer->readDouble()); break;
    case OdDxfCode::kPoint: item->setPointValue(filer->readPoint3d()); break;
    case OdDxfCode::kBinaryChunk: {
      // One length byte in the buffer: a longer chunk cannot be stored.
      const OdInt32 length = static_cast<OdInt32>(filed::readDwgItemCount(filer, 0, 255));
      OdBinaryData bytes;
      bytes.resize(OdUInt32(length));
      if (length) filer->readBytes(bytes.asArrayPtr(), OdUInt32(length));
      item->setBinaryChunkValue(bytes);
      break;
    }
    case OdDxfCode::kObjectId:
    case OdDxfCode::kSoftPointerId: item->setObjectIdValue(filer->readSoftPointerRef()); break;
    case OdDxfCode::kHardPointerId: item->setObjectIdValue(filer->readHardPointerRef()); break;
    case OdDxfCode::kSoftOwnershipId: item->setObjectIdValue(filer->readSoftOwnerRef()); break;
    case OdDxfCode::kHardOwnershipId: item->setObjectIdValue(filer->readHardOwnerRef()); break;
    default:
      if (code >= -6 && code <= 0) break;
      throw OdError(eInvalidGroupCode);
  }
  return item;
}

// Reports the soft-owner and hard-owner ids of the items up to the first one that is damaged; errors
// are swallowed. A plain walk over the bytes: every xrecord of a file passes here.
void noteOwnedReferences(const OdDbXrecordImpl* impl, OdDbDwgFiler* filer) {
  // A failure here must not stop the reading or writing of the record, because the notes are an
  // addition to the stream and not part of it.
  try {
    OdDbDatabase* database = databaseFor(impl, filer);
    if (!database) return;
    const OdUInt8* bytes = impl->m_items.getPtr();
    const OdUInt32 length = impl->m_items.length();
    const bool narrow = impl->m_narrowStrings != 0;
    for (OdUInt32 at = 0; at < length;) {
      int type = 0;
      OdUInt32 size = 0;
      // An item that does not fit ends the walk, since its size is what would lead to the next
      // code. References noted before it stay noted.
      if (OdDbXrecordIteratorImpl::measureItem(bytes, length, at, narrow, type, size) !=
          OdDbXrecordIteratorImpl::ItemFit::kFits)
        return;
      if (type == OdDxfCode::kSoftOwnershipId || type == OdDxfCode::kHardOwnershipId) {
        OdUInt64 handle = 0;
        // The handle lies low byte first, so it is put together from the last byte down: 2A 01 and
        // six zero bytes give 0x12A.
        for (int i = 7; i >= 0; --i) handle = handle << 8 | bytes[at + 2 + i];
        const OdDbObjectId id = database->idFromHandle(OdObjectHandle(handle));
        // A handle unknown to this database has no id to report and is passed over.
        if (!id.isNull())
          filer->noteReference(id, type == OdDxfCode::kSoftOwnershipId ? OdDb::kSoftOwnerRef : OdDb::kHardOwnerRef);
      }
      // Two bytes of code plus the value, so the position moves forward even for an item with an
      // empty value.
      at += 2 + size;
    }
  } catch (const OdError&) {
  }
}

// The filer as a DWG bit stream, or null. Every xrecord of a DWG file asks this of its filer, and a
// cross cast through the filer classes is slow: the answer is kept for the last class asked about,
// whose stream part lies at the same offset in every object of it.
const OdDwgStream* dwgStreamOf(const OdDbDwgFiler* filer) {
  struct Seen {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;
    bool isStream = false;
  };
  // One cache per thread, so no lock is needed and threads with different filer classes do not
  // displace each other's entry.
  thread_local Seen seen;
  const std::type_info* type = &typeid(*filer);
  // Compares addresses of type_info objects. If one class had two of them, the test would merely
  // miss and the cast would be made again.
  if (type != seen.type) {
    const OdDwgStream* stream = dynamic_cast<const OdDwgStream*>(filer);
    seen.type = type;
    seen.isStream = stream != nullptr;
    // The distance from the filer part to the stream part, added back below on a hit. It is valid
    // for this exact dynamic class, which is why the type is stored with it.
    seen.offset = stream ? reinterpret_cast<const char*>(stream) - reinterpret_cast<const char*>(filer) : 0;
    return stream;
  }
  // A negative answer is cached too, so filers that are not streams also avoid the cast.
  if (!seen.isStream) return nullptr;
  return reinterpret_cast<const OdDwgStream*>(reinterpret_cast<const char*>(filer) + seen.offset);
}

// Whether the text of a string item reads as its units whatever the layout and code page: units 1
// to 127, and in the narrow layout no backslash (which may open an escape of a wider character).
bool plainText(const OdUInt8* value, bool narrowStrings) {
  // A string value starts with its 16-bit count, low byte first. Narrow text then has a code page
  // byte and its characters from offset 3; wide text has its units from offset 2. The caller must
  // have measured the item, as no bound is checked here.
  const OdUInt32 count = OdUInt32(value[0]) | OdUInt32(value[1]) << 8;
  if (narrowStrings) {
    for (OdUInt32 i = 0; i < count; ++i)
      if (value[3 + i] == 0 || value[3 + i] > 127 || value[3 + i] == '\\') return false;
    return true;
  }
  // Each unit is low byte then high byte, so the high byte at 3 + 2 * i has to be zero and the low
  // byte within 1 to 127.
  for (OdUInt32 i = 0; i < count; ++i)
    if (value[3 + 2 * i] != 0 || value[2 + 2 * i] == 0 || value[2 + 2 * i] > 127) return false;
  return true;
}

// The items converted to the other string layout, byte to byte: the bytes the codecs give when each
// item is read as a result buffer and written again (reals and booleans as readItem gives them,
// references of codes from 5000 as none), with their refusals. Text of other units than plain ones
// goes through the codecs.
OdBinaryData convertedItems(const OdDbXrecordImpl* impl, bool narrowStrings) {
  const OdUInt8* bytes = impl->m_items.getPtr();
  const OdUInt32 length = impl->m_items.length();
  const bool narrowIn = impl->m_narrowStrings != 0;
  // With equal layouts the bytes go back as they are, without a look at the items.
  if (narrowIn == narrowStrings) return impl->m_items;
  // Needed for narrow output alone, where each string carries the code page it was written in.
  const int codePage = narrowStrings ? systemServices()->platformCodePage() : 0;
  OdBinaryData converted;
  // A first guess at the size. Widened text can need more, which room obtains by resizing.
  converted.reserve(length);
  // Appends the code and leaves space for the value. The returned pointer is good until the next
  // call, since resizing may move the array.
  const auto room = [&converted](int code, OdUInt32 valueSize) {
    const OdUInt32 at = converted.length();
    converted.resize(at + 2 + valueSize);
    OdUInt8* p = converted.asArrayPtr() + at;
    p[0] = OdUInt8(code);
    p[1] = OdUInt8(code >> 8);
    return p + 2;
  };
  for (OdUInt32 at = 0; at < length;) {
    int type = 0;
    const OdUInt32 size = OdDbXrecordIteratorImpl::requireItem(bytes, length, at, narrowIn, type);
    const int code = int(bytes[at]) | int(bytes[at + 1]) << 8;
    const OdUInt8* value = bytes + at + 2;
    if (isXrecordTextType(type)) {
      const OdUInt32 count = OdUInt32(value[0]) | OdUInt32(value[1]) << 8;
      if (!plainText(value, narrowIn)) {
        // The reader starts at this item and the writer at the present end of the output, so one
        // item is converted in place in the sequence and the byte-to-byte path can go on after it.
        std::unique_ptr<OdDbXrecordIteratorImpl> in(OdDbXrecordImpl::newCodecFor(&impl->m_items, narrowIn, at));
        std::unique_ptr<OdDbXrecordIteratorImpl> out(
            OdDbXrecordImpl::newCodecFor(&converted, narrowStrings, converted.length()));
        out->writeItem(in->readItem());
      } else if (narrowStrings) {
        // Two count bytes, one code page byte and one byte per character. The text AB goes from 02
        // 00 41 00 42 00 to 02 00, the code page, 41 42.
        OdUInt8* p = room(code, count + 3);
        p[0] = value[0];
        p[1] = value[1];
        p[2] = OdUInt8(codePage);
        // Dropping the high bytes loses nothing, because plainText found them all zero.
        for (OdUInt32 i = 0; i < count; ++i) p[3 + i] = value[2 + 2 * i];
      } else {
        // The reverse: the code page byte is left out and each character gets a zero high byte.
        // The count is unchanged, as plain characters are one unit in both layouts.
        OdUInt8* p = room(code, 2 * count + 2);
        p[0] = value[0];
        p[1] = value[1];
        for (OdUInt32 i = 0; i < count; ++i) {
          p[2 + 2 * i] = value[3 + i];
          p[3 + 2 * i] = 0;
        }
      }
    } else if (isXrecordReferenceType(type) && code >= 5000) {
      std::memset(room(code, 8), 0, 8);
    } else if (type == OdDxfCode::kBool) {
      *room(code, 1) = value[0] != 0 ? 1 : 0;
    } else if (type == OdDxfCode::kDouble || type == OdDxfCode::kAngle || type == OdDxfCode::kPoint) {
      OdUInt8* p = room(code, size);
      // A point is three reals, so size is 24 and the loop runs three times; a real or an angle
      // takes one pass.
      for (OdUInt32 i = 0; i < size; i += 8) {
        const double real = OdDbXrecordIteratorImpl::readableReal(value + i);
        std::memcpy(p + i, &real, 8);
      }
    } else {
      // Integers, chunks and stored handles look the same in both layouts.
      std::memcpy(room(code, size), value, size);
    }
    // Advances by the size in the source layout, which can differ from what was appended.
    at += 2 + size;
  }
  return converted;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Implementation object.

OdDbXrecordImpl::OdDbXrecordImpl() = default;
OdDbXrecordImpl::~OdDbXrecordImpl() = default;

OdDbXrecordImpl* OdDbXrecordImpl::getImpl(const OdDbXrecord* xrecord) {
  return static_cast<OdDbXrecordImpl*>(OdDbObjectImpl::getImpl(xrecord));
}

// Returns a new object that the caller owns. The codec works on the given array itself, so the
// array has to outlive it. The two classes differ in the string layout they expect, and a wrong
// choice would misread the size of the first string and lose the items after it.
OdDbXrecordIteratorImpl* OdDbXrecordImpl::newCodecFor(OdBinaryData* bytes, bool narrowStrings, OdUInt32 begin) {
  if (narrowStrings) return new OdDbXrecordIteratorImpl(bytes, begin);
  return new OdDbXrecordR21IteratorImpl(bytes, begin);
}

OdDbXrecordIteratorImpl* OdDbXrecordImpl::newCodec() const { return newCodecFor(&m_items, m_narrowStrings != 0); }

// ---------------------------------------------------------------------------------------------
// Creation and plain accessors.

OdDbXrecordPtr OdDbXrecord::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbXrecordPtr(allocatePairedObject(), kOdAdopt);
}

OdDbXrecord::~OdDbXrecord() = default;

int OdDbXrecord::duplicateRecordMode() const {
  requireReadable();
  return OdDbXrecordImpl::getImpl(this)->mergeStyle();
}

void OdDbXrecord::setMergeStyle(int style) {
  // The write check comes before any change, here and in the item setters, so a refused call
  // leaves the record untouched.
  requireWritable(true, true);
  OdDbXrecordImpl::getImpl(this)->setMergeValue(style);
}

// One bit of m_mergeByte. It chooses between tagged items and the raw block for filer kinds from
// kIdXlateFiler on, so the reading object needs the same bit as the writing one before the read
// starts: the merge value itself comes last in the stream.
bool OdDbXrecord::translateReferences() const {
  requireReadable();
  return (OdDbXrecordImpl::getImpl(this)->m_mergeByte & OdDbXrecordImpl::kTranslateReferences) != 0;
}

// ---------------------------------------------------------------------------------------------
// Items.

OdDbXrecordIteratorPtr OdDbXrecord::makeIterator() const {
  requireReadable();
  // Held by the unique_ptr until the iterator exists, so a failed creation frees the codec. The
  // release afterwards prevents a second delete.
  std::unique_ptr<OdDbXrecordIteratorImpl> codec(OdDbXrecordImpl::getImpl(this)->newCodec());
  OdDbXrecordIteratorPtr iterator = OdRxObjectImpl<OdDbXrecordIterator>::createObject(codec.get());
  (void)codec.release();
  return iterator;
}

// Builds a chain of new buffers from the stored bytes; an empty xrecord gives null and eOk. With a
// status pointer a damaged item is reported through it, without one the error is thrown. The read
// check stands outside the try block and throws in both cases.
void OdDbXrecord::itemChain(OdResBufPtr& chain, OdDbDatabase*, OdResult* status) const {
  chain = nullptr;
  if (status) *status = eOk;
  requireReadable();
  try {
    std::unique_ptr<OdDbXrecordIteratorImpl> codec(OdDbXrecordImpl::getImpl(this)->newCodec());
    OdResBufPtr head;
    OdResBufPtr tail;
    for (; !codec->atEnd(); codec->next()) {
      OdResBufPtr item = codec->readItem();
      if (tail)
        tail->linkNext(item);
      else
        head = item;
      tail = item;
    }
    // Handed over after the last item was read, so a caller does not get the first part of a
    // damaged record.
    chain = head;
  } catch (const OdError& e) {
    chain = nullptr;
    if (!status) throw;
    *status = e.code();
  }
}

// Bytes an item takes, its two code bytes included: ABC needs 8 narrow and 10 wide. For narrow
// text it counts units, and a multibyte code page can need more bytes, so the result serves to
// reserve space and not as an exact size.
OdUInt32 OdDbXrecord::itemByteSize(const OdResBuf* item, bool narrowStrings) {
  const int type = dxfGroupCodeValueType(item->typeCode());
  if (isXrecordTextType(type)) {
    const OdString text = item->stringValue();
    return narrowStrings ? OdUInt32(text.getLength()) + 5 : 2 * OdUInt32(text.getLength()) + 4;
  }
  if (isXrecordReferenceType(type)) return 10;
  switch (type) {
    case OdDxfCode::kBool:
    case OdDxfCode::kInteger8: return 3;
    case OdDxfCode::kInteger16: return 4;
    case OdDxfCode::kInteger32: return 6;
    case OdDxfCode::kDouble:
    case OdDxfCode::kAngle:
    case OdDxfCode::kInteger64: return 10;
    case OdDxfCode::kPoint: return 26;
    // Two bytes of code, one of length, then the data. The 255 byte limit is left to appendItem.
    case OdDxfCode::kBinaryChunk: return 3 + item->binaryChunkValue().length();
    default: return 2;
  }
}

namespace {

// Appends an item to the bytes in the layout, and with the refusals, of the codec's writeItem: code
// 5000 adds nothing, an untyped code or one outside 0..65535 raises OdError 67, text longer than
// 65535 units or bytes and a chunk longer than 255 bytes raise eInvalidInput.
void appendItem(std::vector<OdUInt8>& out, const OdResBuf* item, bool narrowStrings) {
  // Checked ahead of the first use of the buffer; storeItems itself never passes null, as its
  // loops stop there.
  if (!item) throw OdError(eNullObjectPointer);
  const int code = item->typeCode();
  if (code == OdResBuf::kRtNone) return;
  const int type = dxfGroupCodeValueType(code);
  const auto room = [&out, code](std::size_t valueSize) {
    // Refused before the resize, so a bad code adds no bytes. A negative code cut to 16 bits would
    // come back as a different, large one.
    if (code < 0 || code > 0xFFFF) throw OdError(eInvalidGroupCode);
    const std::size_t at = out.size();
    out.resize(at + 2 + valueSize);
    OdUInt8* p = out.data() + at;
    p[0] = OdUInt8(code);
    p[1] = OdUInt8(code >> 8);
    return p + 2;
  };
  // The stored width is the size of the argument's type, so the casts in the calls below matter:
  // without OdInt16 a value could take more bytes than the reader expects for its code.
  const auto plain = [&room](const auto value) { std::memcpy(room(sizeof value), &value, sizeof value); };
  if (isXrecordTextType(type)) {
    const OdString text = item->stringValue();
    if (narrowStrings) {
      const int codePage = systemServices()->platformCodePage();
      const OdAnsiString narrow(text, codePage);
      // Measured after conversion, because the 16-bit count holds bytes here and the code page can
      // give more bytes than there were units.
      if (narrow.length() > 0xFFFF) throw OdError(eInvalidInput);
      const OdUInt32 count = OdUInt32(narrow.length());
      OdUInt8* p = room(count + 3);
      p[0] = OdUInt8(count);
      p[1] = OdUInt8(count >> 8);
      p[2] = OdUInt8(codePage);
      if (count) std::memcpy(p + 3, narrow.chars(), count);
    } else {
      const int length = text.getLength();
      if (length > 0xFFFF) throw OdError(eInvalidInput);
      OdUInt8* p = room(2 * std::size_t(length) + 2);
      p[0] = OdUInt8(length);
      p[1] = OdUInt8(length >> 8);
      const OdChar* units = text.c_str();
      // Written byte by byte, low first, so the layout does not depend on the width of OdChar in
      // memory.
      for (int i = 0; i < length; ++i) {
        p[2 + 2 * i] = OdUInt8(units[i]);
        p[3 + 2 * i] = OdUInt8(units[i] >> 8);
      }
    }
    return;
  }
  if (isXrecordReferenceType(type)) {
    OdUInt64 handle = 0;
    // Codes from 5000 carry an object id and the lower ones a handle. Both are stored as an
    // eight-byte handle, with 0 for a null id.
    if (code >= 5000) {
      const OdDbObjectId id = item->objectIdValue();
      handle = id.isNull() ? 0 : OdUInt64(id.handleValue());
    } else {
      handle = OdUInt64(item->handleFieldValue());
    }
    OdUInt8* p = room(8);
    // Low byte first, matching the way noteOwnedReferences puts the handle together.
    for (int i = 0; i < 8; ++i) p[i] = OdUInt8(handle >> (8 * i));
    return;
  }
  switch (type) {
    case OdDxfCode::kBool: plain(OdUInt8(item->boolValue() ? 1 : 0)); return;
    case OdDxfCode::kInteger8: plain(OdInt8(item->int8Value())); return;
    case OdDxfCode::kInteger16: plain(OdInt16(item->int16Value())); return;
    case OdDxfCode::kInteger32: plain(OdInt32(item->int32Value())); return;
    case OdDxfCode::kInteger64: plain(OdInt64(item->int64Value())); return;
    case OdDxfCode::kDouble:
    case OdDxfCode::kAngle: plain(double(item->doubleValue())); return;
    case OdDxfCode::kPoint: {
      const OdGePoint3d& point = item->pointValue();
      OdUInt8* p = room(24);
      std::memcpy(p, &point.x, 8);
      std::memcpy(p + 8, &point.y, 8);
      std::memcpy(p + 16, &point.z, 8);
      return;
    }
    case OdDxfCode::kBinaryChunk: {
      const OdBinaryData& bytes = item->binaryChunkValue();
      // The length has a single byte, so 256 would be stored as 0 and its data read as the next
      // items.
      if (bytes.length() > 255) throw OdError(eInvalidInput);
      const OdUInt32 count = bytes.length();
      OdUInt8* p = room(count + 1);
      p[0] = OdUInt8(count);
      if (count) std::memcpy(p + 1, bytes.getPtr(), count);
      return;
    }
    default: throw OdError(eInvalidGroupCode);
  }
}

// Writes the chain after the present items of a copy, which replaces the items only when every
// item was written: a bad item leaves the xrecord as it was.
void storeItems(OdDbXrecordImpl* impl, const OdResBuf* chain, bool emptyFirst) {
  // The number of old bytes to keep; zero makes the same routine replace instead of append.
  const OdUInt32 present = emptyFirst ? 0 : impl->m_items.length();
  // Summed in 64 bits, so a long chain cannot wrap round and pass the limit of 2^31 - 1 bytes
  // below.
  OdUInt64 total = present;
  for (const OdResBuf* item = chain; item; item = item->next().heldObject())
    total += OdDbXrecord::itemByteSize(item, impl->m_narrowStrings != 0);
  if (total > 0x7FFFFFFF) throw OdError(eOutOfMemory);
  std::vector<OdUInt8> out;
  out.reserve(std::size_t(total));
  // Done after the reserve, so the old bytes and the new items normally share one allocation.
  if (present) out.assign(impl->m_items.getPtr(), impl->m_items.getPtr() + present);
  for (const OdResBuf* item = chain; item; item = item->next().heldObject())
    appendItem(out, item, impl->m_narrowStrings != 0);
  if (out.empty()) {
    impl->m_items = OdBinaryData();
    return;
  }
  OdBinaryData bytes{static_cast<OdUInt32>(out.size())};
  bytes.resize(OdUInt32(out.size()));
  std::memcpy(bytes.asArrayPtr(), out.data(), out.size());
  // The single point where the xrecord changes. The conversions and checks that can refuse an item
  // lie before it.
  impl->m_items = bytes;
}

}  // namespace

// A null chain empties the xrecord. The database argument is not used, as stored references are
// handles.
void OdDbXrecord::replaceItems(const OdResBuf* chain, OdDbDatabase*) {
  requireWritable(true, true);
  storeItems(OdDbXrecordImpl::getImpl(this), chain, true);
}

// Takes bytes that are packed already. They must be in the string layout that holdsNarrowStrings
// reports, since the flag is not changed here and the walk measures by it. One item that does not
// fit refuses the whole array; an empty array passes and clears the items.
void OdDbXrecord::replaceItemBytes(const OdBinaryData& bytes) {
  requireWritable(true, true);
  OdDbXrecordImpl* impl = OdDbXrecordImpl::getImpl(this);
  const bool narrow = impl->m_narrowStrings != 0;
  for (OdUInt32 at = 0; at < bytes.length();) {
    int type = 0;
    OdUInt32 size = 0;
    if (OdDbXrecordIteratorImpl::measureItem(bytes.getPtr(), bytes.length(), at, narrow, type, size) !=
        OdDbXrecordIteratorImpl::ItemFit::kFits)
      throw OdError(eInvalidInput);
    at += 2 + size;
  }
  impl->m_items = bytes;
}

bool OdDbXrecord::holdsNarrowStrings() const {
  requireReadable();
  return OdDbXrecordImpl::getImpl(this)->m_narrowStrings != 0;
}

// Adds in the string layout the record already has, so old and new items can be read by the same
// codec.
void OdDbXrecord::appendItems(const OdResBuf* chain, OdDbDatabase*) {
  requireWritable(true, true);
  storeItems(OdDbXrecordImpl::getImpl(this), chain, false);
}

// Tells whether the group codes can be kept in an older DXF version. Code 290 passes for AC1500
// and fails for R14; code 420 fails for both. Versions that match neither branch accept what they
// find, and an item that cannot be read counts as not fitting.
bool OdDbXrecord::codesFitVersion(int version) const {
  try {
    for (OdDbXrecordIteratorPtr it = makeIterator(); !it->atEnd(); it->advance()) {
      const int code = it->currentGroupCode();
      if (version == OdDb::kDwgVersionAC1500 || version == OdDb::kDwgVersionR2000) {
        if (code >= 420 && code <= 998) return false;
      } else if (version <= OdDb::kDwgVersionR14) {
        if ((code >= 290 && code <= 299) || (code >= 370 && code <= 998)) return false;
      }
    }
  } catch (const OdError&) {
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// DWG fields.

OdResult OdDbXrecord::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbObject::readDwgFields(filer);
  // The base part comes first in the stream. If it fails the position is unknown, so nothing more
  // is read.
  if (status != eOk) return status;
  OdDbXrecordImpl* impl = OdDbXrecordImpl::getImpl(this);
  const OdDbFiler::FilerKind kind = filer->kindOfFiler();
  const int version = filerVersionFor(filer);
  // The choice must mirror writeDwgFields. Tagged items let the filer see each reference and
  // exchange its id, which it could not do inside an opaque block.
  if (kind >= OdDbFiler::kIdXlateFiler && (impl->m_mergeByte & OdDbXrecordImpl::kTranslateReferences)) {
    OdResBufPtr head;
    OdResBufPtr tail;
    for (;;) {
      // The stream ends at the code alone.
      const int code = filer->readInt16();
      if (code == kEndOfStream) break;
      OdResBufPtr item = readResBufValueFromDwgFiler(filer, code);
      if (tail)
        tail->linkNext(item);
      else
        head = item;
      tail = item;
    }
    // The items are replaced after the end marker was met, so an error in the stream leaves the
    // old ones. They are packed in the layout the object has now, and the flag stays as it is.
    storeItems(impl, head, true);
  } else {
    // Set from the version before the bytes are used, because noteOwnedReferences measures strings
    // by this flag.
    impl->m_narrowStrings = version < kNarrowBefore ? 1 : 0;
    const OdInt32 length = static_cast<OdInt32>(filed::readDwgItemCount(filer, 0));
    // A block that the rest of a DWG stream holds is read at once, into bytes the read sets every
    // one of; others in pieces, so that a length beyond the data meets the end of the stream before
    // a large block is allocated.
    const OdDwgStream* stream = length > 0 ? dwgStreamOf(filer) : nullptr;
    OdBinaryData bytes;
    // The stream counts bits, hence the factor 8, taken in 64 bits so that a large length cannot
    // overflow and look small.
    if (stream && OdUInt64(length) * 8 <= stream->bitsLeft()) {
      bytes.resizeForOverwrite(OdUInt32(length));
      filer->readBytes(bytes.asArrayPtr(), OdUInt32(length));
    } else {
      odDbReadBytesInPieces(filer, OdUInt32(length), bytes);
    }
    // The items are not measured here, so damage comes to light when a codec walks them, as in
    // itemChain or the audit.
    impl->m_items = bytes;
    if (kind == OdDbFiler::kFileFiler) noteOwnedReferences(impl, filer);
  }
  // Older files end after the items, and reading a merge value there would take bytes that belong
  // to something else. They get 1.
  if (version < kMergeStyleFrom)
    impl->setMergeValue(1);
  else
    impl->setMergeValue(OdUInt16(filer->readInt16()));
  return eOk;
}

void OdDbXrecord::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbObject::writeDwgFields(filer);
  const OdDbXrecordImpl* impl = OdDbXrecordImpl::getImpl(this);
  const OdDbFiler::FilerKind kind = filer->kindOfFiler();
  const int version = filerVersionFor(filer);
  // Done for file filers before any items are written, whichever form the items then take.
  if (kind == OdDbFiler::kFileFiler) noteOwnedReferences(impl, filer);
  if (kind >= OdDbFiler::kIdXlateFiler && (impl->m_mergeByte & OdDbXrecordImpl::kTranslateReferences)) {
    OdDbDatabase* database = impl->m_pDatabase ? impl->m_pDatabase : filer->targetDatabase();
    // A purge filer is given the hard pointers and both kinds of ownership, without codes, values
    // or an end marker. Soft pointers are left out because they do not keep an object from being
    // purged. This output is not meant for readDwgFields, which expects tagged items.
    if (kind == OdDbFiler::kPurgeFiler) {
      std::unique_ptr<OdDbXrecordIteratorImpl> codec(impl->newCodec());
      for (; !codec->atEnd(); codec->next()) {
        const int type = dxfGroupCodeValueType(codec->currentGroupCode());
        if (type != OdDxfCode::kHardPointerId && type != OdDxfCode::kSoftOwnershipId &&
            type != OdDxfCode::kHardOwnershipId)
          continue;
        // The handle is looked up directly, without building a result buffer for it. An unknown
        // handle is written as a null id.
        const OdDbObjectId id = database ? database->idFromHandle(codec->readHandleValue()) : OdDbObjectId();
        if (type == OdDxfCode::kHardPointerId)
          filer->writeHardPointerRef(id);
        else if (type == OdDxfCode::kSoftOwnershipId)
          filer->writeSoftOwnerRef(id);
        else
          filer->writeHardOwnerRef(id);
      }
    } else {
      OdResBufPtr chain;
      // Called without a status, so a damaged record throws before its first item is written.
      itemChain(chain, database);
      for (OdResBufPtr item = chain; item; item = item->next()) writeResBufToDwgFiler(filer, item, database);
      // Must follow the last item even when there are none, since the reader stops at nothing
      // else.
      filer->writeInt16(OdInt16(kEndOfStream));
    }
    if (version >= kMergeStyleFrom) filer->writeInt16(OdInt16(impl->mergeStyle()));
    return;
  }
  // The target version decides the layout. When it equals the stored one the block goes out
  // unchanged, otherwise a converted copy does and the xrecord keeps its own bytes.
  const bool narrowWanted = version < kNarrowBefore;
  if ((impl->m_narrowStrings != 0) == narrowWanted) {
    filer->writeInt32(OdInt32(impl->m_items.length()));
    if (impl->m_items.length()) filer->writeBytes(impl->m_items.getPtr(), impl->m_items.length());
  } else {
    const OdBinaryData converted = convertedItems(impl, narrowWanted);
    // The length of the copy, not of the stored items: a wide AB item has 8 bytes and its narrow
    // form 7.
    filer->writeInt32(OdInt32(converted.length()));
    if (converted.length()) filer->writeBytes(converted.getPtr(), converted.length());
  }
  // Last in both forms, in the place where the reader looks for it.
  if (version >= kMergeStyleFrom) filer->writeInt16(OdInt16(impl->mergeStyle()));
}

// ---------------------------------------------------------------------------------------------
// DXF fields.

namespace {

// Appends the groups of a DXF file filer in the item layout of the 16-bit string codec: the bytes
// that its readResultBuffer and the codec's writeItem give, read straight from the filer's values.
class DxfItemWriter {
 public:
  // Keeps the bare filer pointer, so the writer must not outlive the filer. Copying is disabled
  // below.
  explicit DxfItemWriter(OdDbCommonDxfFilerImpl* filer) : m_filer(filer) {}
  DxfItemWriter(const DxfItemWriter&) = delete;
  DxfItemWriter& operator=(const DxfItemWriter&) = delete;

  // The value of the group whose code was just read.
  void append(int code) {
    const int type = dxfGroupCodeValueType(code);
    if (isXrecordTextType(type)) {
      appendText(code);
      return;
    }
    if (isXrecordReferenceType(type)) {
      const OdDbObjectId id = m_filer->readObjectId();
      // A null id is kept as handle 0, so the group still takes its place among the items.
      const OdUInt64 handle = id.isNull() ? 0 : OdUInt64(id.handleValue());
      OdUInt8* p = item(code, 8);
      for (int i = 0; i < 8; ++i) p[i] = OdUInt8(handle >> (8 * i));
      return;
    }
    switch (type) {
      case OdDxfCode::kBool: plain<OdUInt8>(code, m_filer->readBool() ? 1 : 0); return;
      case OdDxfCode::kInteger8: plain<OdInt8>(code, m_filer->readInt8()); return;
      case OdDxfCode::kInteger16: plain<OdInt16>(code, m_filer->readInt16()); return;
      case OdDxfCode::kInteger32: plain<OdInt32>(code, m_filer->readInt32()); return;
      case OdDxfCode::kInteger64: plain<OdInt64>(code, m_filer->readInt64()); return;
      case OdDxfCode::kDouble: plain<double>(code, m_filer->readDouble()); return;
      case OdDxfCode::kAngle: plain<double>(code, m_filer->readAngle()); return;
      case OdDxfCode::kPoint: {
        const OdGePoint3d point = m_filer->readPoint3d();
        OdUInt8* p = item(code, 24);
        std::memcpy(p, &point.x, 8);
        std::memcpy(p + 8, &point.y, 8);
        std::memcpy(p + 16, &point.z, 8);
        return;
      }
      case OdDxfCode::kBinaryChunk: {
        // Room for the longest chunk an item holds (one length byte), the bytes decoded into it, and
        // the item cut to them; a longer chunk cannot be kept whole.
        const std::size_t at = m_used;
        OdUInt8* p = item(code, 1 + kMaxChunk);
        const std::size_t count = m_filer->binaryChunkInto(p + 1, kMaxChunk);
        if (count > kMaxChunk) throw OdError(eInvalidInput);
        p[0] = OdUInt8(count);
        // Gives back the unused room. A 10 byte chunk at offset 0 first moves m_used to 258 and
        // then back to 13, where the next item starts.
        m_used = at + 3 + count;
        return;
      }
      default:
        // Code 5000 stands for no item; any other untyped code is refused.
        if (code == OdResBuf::kRtNone) return;
        throw OdError(eInvalidGroupCode);
    }
  }

  // Copies the used bytes alone, as the buffer can be larger. Nothing reaches the xrecord before
  // this call.
  void storeInto(OdBinaryData& items) const { items = m_bytes.copyOf(m_used); }

 private:
  static constexpr std::size_t kMaxChunk = 255;

  // Room for an item of the code and that many value bytes; negative codes would read back as
  // large unsigned ones of another type.
  OdUInt8* item(int code, std::size_t valueSize) {
    if (code < 0 || code > 0xFFFF) throw OdError(eInvalidGroupCode);
    const std::size_t at = m_used;
    if (at + 2 + valueSize > 0x7FFFFFFF) throw OdError(eOutOfMemory);
    m_used = at + 2 + valueSize;
    // The address is taken after any growth, so a pointer from an earlier item must not be used
    // once this one was asked for.
    OdUInt8* p = (m_used > m_bytes.room() ? m_bytes.grow(m_used) : m_bytes.data()) + at;
    p[0] = OdUInt8(code);
    p[1] = OdUInt8(code >> 8);
    return p + 2;
  }

  // T is spelled out at each call because it sets the stored width, which has to agree with the
  // code's type.
  template <class T>
  void plain(int code, T value) {
    std::memcpy(item(code, sizeof(T)), &value, sizeof(T));
  }

  void appendText(int code) {
    const char* text = nullptr;
    std::size_t length = 0;
    // Short cut for values that need no decoding: the filer's own characters are widened straight
    // into the item, at two bytes each. Other text goes through an OdString below and ends in the
    // same layout.
    if (m_filer->plainValueText(text, length)) {
      if (length > 0xFFFF) throw OdError(eInvalidInput);
      OdUInt8* p = item(code, 2 + 2 * length);
      p[0] = OdUInt8(length);
      p[1] = OdUInt8(length >> 8);
      OdDbCommonDxfFilerImpl::plainTextUnits(text, length, p + 2);
      return;
    }
    // The member string is reused from one group to the next.
    m_filer->readStringInto(m_text);
    const int count = m_text.getLength();
    if (count > 0xFFFF) throw OdError(eInvalidInput);
    OdUInt8* p = item(code, 2 + 2 * std::size_t(count));
    p[0] = OdUInt8(count);
    p[1] = OdUInt8(count >> 8);
    const OdChar* units = m_text.c_str();
    for (int i = 0; i < count; ++i) {
      p[2 + 2 * i] = OdUInt8(units[i]);
      p[3 + 2 * i] = OdUInt8(units[i] >> 8);
    }
  }

  OdDbCommonDxfFilerImpl* m_filer;
  OdDxfRecordBytes m_bytes;
  // End of the valid bytes in m_bytes, and the offset of the next item.
  std::size_t m_used = 0;
  OdString m_text;
};

}  // namespace

OdResult OdDbXrecord::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  // Without the marker the record is read once more if the helper could set the filer up for that;
  // when it answers false the items are left as they were.
  if (!filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbXrecord"))))
    return odDbReadRecordAgainWithoutMarkers(filer) ? readDxfFields(filer) : eOk;
  OdDbXrecordImpl* impl = OdDbXrecordImpl::getImpl(this);
  const int version = filerVersionFor(filer);
  if (version >= kMergeStyleFrom && !filer->atNextObjectStart()) {
    // The merge style is optional and stands first. Any other group is already an item: if the
    // first code is 1, the style becomes 1 and the group is replayed so that the loop below gets
    // it.
    if (filer->nextGroupCode() == 280) {
      impl->setMergeValue(OdUInt8(filer->readInt8()));
    } else {
      impl->setMergeValue(1);
      filer->replayCurrentItem();
    }
  }
  // DXF text is always packed as 16-bit units. The flag has to be set before newCodec, which
  // chooses its class by it.
  impl->m_narrowStrings = 0;
  // Cleared before the items are read, so a group that is refused further down leaves the xrecord
  // without its former items.
  impl->m_items.clear();
  if (OdDbCommonDxfFilerImpl* common = commonDxfFilerOf(filer)) {
    DxfItemWriter writer(common);
    for (int code = 0; common->nextRecordGroup(code);) writer.append(code);
    writer.storeInto(impl->m_items);
    return eOk;
  }
  // Other filers may answer result buffers of their own.
  std::unique_ptr<OdDbXrecordIteratorImpl> codec(impl->newCodec());
  while (!filer->atNextObjectStart() && !filer->atXdataStart()) {
    OdResBufPtr item = filer->readResultBuffer();
    // A null buffer means the filer has no more to give, which ends the record as the next object
    // or xdata would.
    if (item.isNull()) break;
    codec->writeItem(item);
  }
  return eOk;
}

void OdDbXrecord::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbObject::writeDxfFields(filer);
  const OdDbXrecordImpl* impl = OdDbXrecordImpl::getImpl(this);
  const int version = filerVersionFor(filer);
  filer->writeString(100, OdString(OD_T("AcDbXrecord")));
  if (version >= kMergeStyleFrom && impl->mergeStyle() != 0) filer->writeInt8(280, OdInt8(impl->mergeStyle()));
  const bool fileFiler = filer->kindOfFiler() == OdDbFiler::kFileFiler;
  OdDbDatabase* database = databaseFor(impl, filer);
  std::unique_ptr<OdDbXrecordIteratorImpl> codec(impl->newCodec());
  for (; !codec->atEnd(); codec->next()) {
    OdResBufPtr item = codec->readItem();
    const int code = item->typeCode();
    const int type = dxfGroupCodeValueType(code);
    // Limited to plain strings in real files. Names, layer names and handles are not cut, and
    // other filers get the text whole.
    if (type == OdDxfCode::kString && fileFiler) {
      const OdString text = item->stringValue();
      if (OdUInt32(text.getLength()) >= kLongDxfString) {
        if (database && database->appServices())
          database->appServices()->warnCodeWithObjectPlain(eStringTooLong, impl->m_id);
        // Each piece repeats the group code: 2100 units become eight groups of 255 and one of 60.
        // The reader does not join them, so they come back as separate items.
        for (int start = 0; start < text.getLength(); start += kDxfStringPiece)
          filer->writeString(code, text.substring(start, std::min(kDxfStringPiece, text.getLength() - start)));
        continue;
      }
    }
    if (type == OdDxfCode::kSoftOwnershipId || type == OdDxfCode::kHardOwnershipId) {
      const OdDbObjectId id = database ? database->idFromHandle(item->handleFieldValue()) : OdDbObjectId();
      // An owner reference to an object the database does not know is left out of the file. Soft
      // and hard pointers are written without this test.
      if (id.isNull()) continue;
    }
    filer->writeResultBuffer(item);
  }
}

// ---------------------------------------------------------------------------------------------
// Audit and save conversion.

void OdDbXrecordImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  OdDbObjectImpl::auditImpl(auditInfo);
  if (!auditInfo) return;
  // itemChain is a method of the public object, so the implementation opens its own object by id.
  // If that gives nothing there is nothing to examine.
  OdDbXrecordPtr xrecord = OdDbXrecordPtr(m_id.fetchObject(OdDb::kForRead));
  if (xrecord.isNull()) return;
  OdDbHostAppServices* host = m_pDatabase ? m_pDatabase->appServices() : nullptr;
  // The message texts come from the host, so without one no finding could be reported.
  if (!host) return;
  const bool fix = auditInfo->fixErrors();
  int errors = 0;
  // Styles 0 to 5 are accepted. A larger one is reported and, when fixing, set to 1, the value
  // that readDwgFields gives to older files.
  if (mergeStyle() > 5) {
    ++errors;
    auditInfo->reportObjectError(xrecord, host->formatCodeMessage(eMsgDuplicateRecordCloningMergeFlagD, mergeStyle()),
                                 host->formatCodeMessage(eMsgNotDD, 0, 5), host->formatCodeMessage(eMsgSetToD, 1));
    if (fix) setMergeValue(1);
  }
  OdResBufPtr chain;
  OdResult status = eOk;
  // Passing a status turns a damaged item into a result that can be reported, where a throw would
  // end the audit.
  xrecord->itemChain(chain, m_pDatabase, &status);
  if (status != eOk) {
    ++errors;
    const OdString value = status == eInvalidGroupCode ? host->formatCodeMessage(eMsgXRecordContainsInvalidGroupcode)
                                                       : host->errorText(status);
    auditInfo->reportObjectError(xrecord, value, host->formatCodeMessage(eMsgInvalid),
                                 host->formatCodeMessage(eMsgRemoved));
    if (fix) {
      // The object was opened for reading, so it is upgraded before its data changes. The fix
      // removes all items, the readable ones too.
      xrecord->upgradeToWrite();
      m_items.clear();
    }
  }
  if (errors) {
    // At most two errors are counted, one for the style and one for the items, however many items
    // are damaged.
    auditInfo->countFoundErrors(errors);
    if (fix) auditInfo->countFixedErrors(errors);
  }
}

// Prepares the xrecord for an older format. Up to R12 it is erased outright. For format 1 and
// versions up to R2000 it stays when its codes fit: codes 1 and 70 pass for R14, while a code 290
// sends it on to the proxy or the erasure below.
void OdDbXrecordImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  if (version <= OdDb::kDwgVersionR12) {
    object->setErasedState(true);
    return;
  }
  // Other formats keep the record whole, since their raw item block does not depend on which codes
  // the version knows.
  if (format != 1 || version > OdDb::kDwgVersionR2000) return;
  OdDbXrecord* xrecord = static_cast<OdDbXrecord*>(object);
  if (xrecord->codesFitVersion(version)) return;
  // With SAVEROUNDTRIP on the items go to the file inside a proxy that takes the xrecord's place;
  // without it the data has no place in that version.
  OdDbHostAppServices* host = m_pDatabase ? m_pDatabase->appServices() : nullptr;
  if (host && host->saveRoundTrip())
    odDbReplaceByProxyForSave(object, format, version);
  else
    object->setErasedState(true);
}
