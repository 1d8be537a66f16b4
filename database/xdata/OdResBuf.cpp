/*
 * Keeps one typed value in eight raw bytes and links such buffers into reference-counted chains.
 * The type code rules everything: storageOf turns it into a storage kind, setTypeCode destroys and
 * rebuilds the value when that kind changes, and the accessors check the code before they touch
 * the bytes. Small values and handles lie in place, while points and colours are heap objects
 * owned by the buffer. The factories create a buffer, set its code and then its value, in that
 * order. The functions at the end read a colour from a buffer and write a whole chain to a DXF
 * filer.
 */
#include "database/xdata/OdResBuf.h"

#include <cstring>
#include <new>

#include "database/xdata/OdBinaryData.h"
#include "database/color/OdCmColor.h"
#include "database/xdata/OdDxfGroupCodes.h"
#include "database/xdata/OdError_InvalidResBuf.h"
#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/xdata/OdXDataLookups.h"
#include "database/filers/OdDbDxfFiler.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGePoint3d.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/containers/OdSelectionSet.h"

namespace {

OdRxObjectPtr constructResBuf() { return OdRxObjectImpl<OdResBuf>::createObject(); }

}  // namespace

ODRX_DEFINE_MEMBERS(OdResBuf, OdRxObject, OD_T("OdResBuf"), constructResBuf, 0, 0, 0, OD_T(""), OD_T(""), 0)

// The seven ways the value member is managed; everything but colours and points lives in place.
enum class OdResBuf::Storage : OdUInt8 { kPlain, kString, kBinary, kPoint, kColor, kObject, kId };

static_assert(sizeof(OdString) <= 8 && sizeof(OdBinaryData) <= 8 && sizeof(OdRxObjectPtr) <= 8 &&
                  sizeof(OdDbObjectId) <= 8 && sizeof(void*) <= 8,
              "every in-place value fits the eight value bytes");

namespace {

// Views the value bytes as the object built there. The caller must have checked the storage kind,
// since nothing here can tell a string from an id; std::launder is needed because the object was
// made by placement new inside a byte array.
template <class T>
T& at(unsigned char* bytes) {
  return *std::launder(reinterpret_cast<T*>(bytes));
}
template <class T>
const T& at(const unsigned char* bytes) {
  return *std::launder(reinterpret_cast<const T*>(bytes));
}

// Copying the bytes avoids the alignment and aliasing rules that a cast pointer would have to
// meet.
template <class T>
T plainRead(const unsigned char* bytes) {
  T value;
  // NOLINTNEXTLINE(bugprone-sizeof-expression): T may be a pointer, whose bytes are the value.
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}
template <class T>
void plainWrite(unsigned char* bytes, T value) {
  // NOLINTNEXTLINE(bugprone-sizeof-expression): T may be a pointer, whose bytes are the value.
  std::memcpy(bytes, &value, sizeof(T));
}

// Marked noreturn so that accessors may end in it without returning a value.
[[noreturn]] void invalidResBuf() { throw OdError_InvalidResBuf(); }

// These codes hold an OdDbObjectId itself, whereas the reference types of the code table hold a
// handle.
bool isIdCode(int code) {
  return code == OdResBuf::kRtObjectId || code == OdResBuf::kRtEntityName || code == OdResBuf::kRtSelectionName;
}
// Layer names and handles count as text because they are stored in an OdString.
bool isTextType(int type) {
  return type == OdDxfCode::kName || type == OdDxfCode::kString || type == OdDxfCode::kLayerName ||
         type == OdDxfCode::kHandle;
}
// Relies on the enum order: kObjectId (13) to kHardOwnershipId (17) are the reference types, and
// kInteger64 (18) lies just outside.
bool isReferenceType(int type) { return type >= OdDxfCode::kObjectId && type <= OdDxfCode::kHardOwnershipId; }

}  // namespace

OdResBuf::OdResBuf() = default;

// The special codes are tested first, so they get their storage whatever the group code table says
// of them. Examples: 1005 is a handle and stored as a string, 1010 is a point on the heap, and 330
// is a reference kept as a plain 64-bit number. Codes of unknown type are plain as well.
OdResBuf::Storage OdResBuf::storageOf(int code) {
  if (code == kRtColor) return Storage::kColor;
  if (code == kRtSelectionSet || code == kRtNestedChain) return Storage::kObject;
  if (isIdCode(code)) return Storage::kId;
  const int type = dxfGroupCodeValueType(code);
  if (isTextType(type)) return Storage::kString;
  if (type == OdDxfCode::kPoint) return Storage::kPoint;
  if (type == OdDxfCode::kBinaryChunk) return Storage::kBinary;
  return Storage::kPlain;
}

int OdResBuf::valueType() const { return dxfGroupCodeValueType(m_typeCode); }

// Expects no live value in the bytes, as whatever is there gets overwritten without being freed.
// The zeroing makes a new number read as 0.
void OdResBuf::constructValue(Storage kind) {
  std::memset(m_value, 0, sizeof m_value);
  switch (kind) {
    case Storage::kPlain: break;
    case Storage::kString: new (m_value) OdString(); break;
    case Storage::kBinary: new (m_value) OdBinaryData(); break;
    case Storage::kPoint: plainWrite<OdGePoint3d*>(m_value, new OdGePoint3d()); break;
    case Storage::kColor: plainWrite<OdCmColor*>(m_value, new OdCmColor()); break;
    case Storage::kObject: new (m_value) OdRxObjectPtr(); break;
    case Storage::kId: new (m_value) OdDbObjectId(); break;
  }
}

// The kind must be the one the value was built with; another would run the wrong destructor or
// free bytes that are no pointer.
void OdResBuf::destroyValue(Storage kind) noexcept {
  switch (kind) {
    case Storage::kPlain: break;
    case Storage::kString: at<OdString>(m_value).~OdString(); break;
    case Storage::kBinary: at<OdBinaryData>(m_value).~OdBinaryData(); break;
    case Storage::kPoint: delete plainRead<OdGePoint3d*>(m_value); break;
    case Storage::kColor: delete plainRead<OdCmColor*>(m_value); break;
    case Storage::kObject: at<OdRxObjectPtr>(m_value).~OdRxObjectPtr(); break;
    case Storage::kId: break;
  }
  std::memset(m_value, 0, sizeof m_value);
}

OdResBuf::~OdResBuf() {
  destroyValue(storageOf(m_typeCode));
  // Free the chain iteratively: each buffer that only this chain holds is unlinked before it
  // goes, so its own destructor has nothing left to follow.
  OdResBuf* current = m_next.surrender();
  while (current) {
    // Someone else holds this buffer and, through it, the rest of the chain. Giving up our own
    // reference is enough. With A, B, C linked and C also held outside, destroying A frees B and
    // leaves C alive.
    if (current->referenceCount() != 1) {
      current->releaseReference();
      break;
    }
    // Taken before the release, which deletes current.
    OdResBuf* following = current->m_next.surrender();
    current->releaseReference();
    current = following;
  }
}

// The class descriptor is null until the class is registered, hence the error. adopt takes over
// the reference that createInstance made, so the count stays right.
OdResBufPtr OdResBuf::createWithTypeCode(int code) {
  OdRxClass* cls = desc();
  if (!cls) throw OdError(eNotInitializedYet);
  OdResBufPtr buffer;
  buffer.adopt(cls->createInstance().surrender());
  if (buffer.isNull()) throw OdError(eNotInitializedYet);
  buffer->setTypeCode(code);
  return buffer;
}

// A code that does not hold text makes the setter throw, and the smart pointer then frees the new
// buffer. The other factories work the same way with their own setters.
OdResBufPtr OdResBuf::newWithString(int code, const OdString& value) {
  OdResBufPtr b = createWithTypeCode(code);
  b->setStringValue(value);
  return b;
}
OdResBufPtr OdResBuf::newWithChars(int code, const OdChar* value) { return newWithString(code, OdString(value)); }
OdResBufPtr OdResBuf::newWithInt8(int code, OdInt8 value) {
  OdResBufPtr b = createWithTypeCode(code);
  b->setInt8Value(value);
  return b;
}
OdResBufPtr OdResBuf::newWithInt16(int code, OdInt16 value) {
  OdResBufPtr b = createWithTypeCode(code);
  b->setInt16Value(value);
  return b;
}
OdResBufPtr OdResBuf::newWithInt32(int code, OdInt32 value) {
  OdResBufPtr b = createWithTypeCode(code);
  b->setInt32Value(value);
  return b;
}
OdResBufPtr OdResBuf::newWithInt64(int code, OdInt64 value) {
  OdResBufPtr b = createWithTypeCode(code);
  b->setInt64Value(value);
  return b;
}
OdResBufPtr OdResBuf::newWithDouble(int code, double value) {
  OdResBufPtr b = createWithTypeCode(code);
  b->setDoubleValue(value);
  return b;
}
OdResBufPtr OdResBuf::newWithPoint3d(int code, const OdGePoint3d& value) {
  OdResBufPtr b = createWithTypeCode(code);
  b->setPointValue(value);
  return b;
}
OdResBufPtr OdResBuf::newWithPoint2d(int code, const OdGeFlatPoint& value) {
  OdResBufPtr b = createWithTypeCode(code);
  b->setPoint2dValue(value);
  return b;
}
// Takes codes that hold an id and also those that hold a handle; setObjectIdValue sorts them out.
OdResBufPtr OdResBuf::newWithObjectId(int code, const OdDbObjectId& value) {
  OdResBufPtr b = createWithTypeCode(code);
  b->setObjectIdValue(value);
  return b;
}

// The value survives when the storage kind stays the same: going from code 1000 to code 1 keeps
// the string. Between two plain types the raw bytes stay, so after a change from 40 (a double) to
// 70 (16 bits) a new value has to be set before reading.
void OdResBuf::setTypeCode(int code) {
  const Storage oldKind = storageOf(m_typeCode);
  const Storage newKind = storageOf(code);
  if (oldKind != newKind) {
    destroyValue(oldKind);
    // The code changes first so that a failed allocation leaves a consistent plain buffer.
    m_typeCode = kRtNone;
    constructValue(newKind);
  }
  m_typeCode = code;
}

// For handle codes this is the handle's text, and for layer names the text as it was stored.
OdString OdResBuf::stringValue() const {
  if (!isTextType(valueType())) invalidResBuf();
  return at<OdString>(m_value);
}

void OdResBuf::setStringValue(const OdString& value) {
  if (!isTextType(valueType())) invalidResBuf();
  at<OdString>(m_value) = value;
}

// Also reads 16-bit codes as a flag, though setBoolValue takes just the bool type.
bool OdResBuf::boolValue() const {
  switch (valueType()) {
    case OdDxfCode::kBool: return m_value[0] != 0;
    case OdDxfCode::kInteger16: return plainRead<OdInt16>(m_value) != 0;
    default: invalidResBuf();
  }
}

void OdResBuf::setBoolValue(bool value) {
  if (valueType() != OdDxfCode::kBool) invalidResBuf();
  m_value[0] = value ? 1 : 0;
}

// A 16-bit value is cut to its first byte: on a little-endian machine 300 (0x012C) reads as 44
// (0x2C).
OdInt8 OdResBuf::int8Value() const {
  const int type = valueType();
  if (type != OdDxfCode::kInteger8 && type != OdDxfCode::kInteger16) invalidResBuf();
  return OdInt8(m_value[0]);
}

void OdResBuf::setInt8Value(OdInt8 value) {
  if (valueType() != OdDxfCode::kInteger8) invalidResBuf();
  m_value[0] = OdUInt8(value);
}

OdInt16 OdResBuf::int16Value() const {
  const int type = valueType();
  if (type != OdDxfCode::kInteger8 && type != OdDxfCode::kInteger16) invalidResBuf();
  return plainRead<OdInt16>(m_value);
}

void OdResBuf::setInt16Value(OdInt16 value) {
  if (valueType() != OdDxfCode::kInteger16) invalidResBuf();
  plainWrite(m_value, value);
}

// Narrower integers are accepted and widened; a 64-bit code throws, so no high half is lost
// unnoticed.
OdInt32 OdResBuf::int32Value() const {
  switch (valueType()) {
    case OdDxfCode::kInteger8:
    case OdDxfCode::kInteger16: return plainRead<OdInt16>(m_value);
    case OdDxfCode::kInteger32: return plainRead<OdInt32>(m_value);
    default: invalidResBuf();
  }
}

void OdResBuf::setInt32Value(OdInt32 value) {
  if (valueType() != OdDxfCode::kInteger32) invalidResBuf();
  plainWrite(m_value, value);
}

// Reads exactly the width that the type stores, then widens it with its sign: a 32-bit -5 stays
// -5.
OdInt64 OdResBuf::int64Value() const {
  switch (valueType()) {
    case OdDxfCode::kInteger8:
    case OdDxfCode::kInteger16: return plainRead<OdInt16>(m_value);
    case OdDxfCode::kInteger32: return plainRead<OdInt32>(m_value);
    case OdDxfCode::kInteger64: return plainRead<OdInt64>(m_value);
    default: invalidResBuf();
  }
}

void OdResBuf::setInt64Value(OdInt64 value) {
  if (valueType() != OdDxfCode::kInteger64) invalidResBuf();
  plainWrite(m_value, value);
}

// Doubles and angles share one storage, and the number is passed on without any change of unit.
double OdResBuf::doubleValue() const {
  const int type = valueType();
  if (type != OdDxfCode::kDouble && type != OdDxfCode::kAngle) invalidResBuf();
  return plainRead<double>(m_value);
}

void OdResBuf::setDoubleValue(double value) {
  const int type = valueType();
  if (type != OdDxfCode::kDouble && type != OdDxfCode::kAngle) invalidResBuf();
  plainWrite(m_value, value);
}

// The reference points into the heap object owned by this buffer. It ends when the buffer goes or
// its code changes to another storage kind, so callers that keep the point must copy it.
const OdGePoint3d& OdResBuf::pointValue() const {
  if (valueType() != OdDxfCode::kPoint) throw OdError(eInvalidGroupCode);
  return *plainRead<OdGePoint3d*>(m_value);
}

void OdResBuf::setPointValue(const OdGePoint3d& value) {
  if (valueType() != OdDxfCode::kPoint) invalidResBuf();
  *plainRead<OdGePoint3d*>(m_value) = value;
}

// Writes x and y and leaves z as it was, so a buffer used before keeps its earlier z.
void OdResBuf::setPoint2dValue(const OdGeFlatPoint& value) {
  if (valueType() != OdDxfCode::kPoint) invalidResBuf();
  OdGePoint3d* point = plainRead<OdGePoint3d*>(m_value);
  point->x = value.x;
  point->y = value.y;
}

// Refers to the array inside the buffer, with the same lifetime limits as pointValue.
const OdBinaryData& OdResBuf::binaryChunkValue() const {
  if (valueType() != OdDxfCode::kBinaryChunk) throw OdError(eInvalidGroupCode);
  return at<OdBinaryData>(m_value);
}

void OdResBuf::setBinaryChunkValue(const OdBinaryData& value) {
  if (valueType() != OdDxfCode::kBinaryChunk) invalidResBuf();
  at<OdBinaryData>(m_value) = value;
}

// Compares the code itself, as storageOf does, because colour has no value type of its own.
const OdCmColor& OdResBuf::colorValue() const {
  if (m_typeCode != kRtColor) invalidResBuf();
  return *plainRead<OdCmColor*>(m_value);
}

void OdResBuf::setColorValue(const OdCmColor& value) {
  if (m_typeCode != kRtColor) invalidResBuf();
  plainRead<OdCmColor*>(m_value)->assignFrom(value);
}

// Code 1005 stores the handle as text and 330 stores it as a 64-bit number; handleFieldValue
// reverses both. Other types throw, plain strings included.
void OdResBuf::setHandleValue(const OdObjectHandle& value) {
  const int type = valueType();
  if (type == OdDxfCode::kLayerName || type == OdDxfCode::kHandle) {
    at<OdString>(m_value) = handleToText(value);
  } else if (isReferenceType(type)) {
    plainWrite<OdUInt64>(m_value, OdUInt64(value));
  } else {
    invalidResBuf();
  }
}

// Plain string codes are read as hexadecimal text here, although setHandleValue does not write to
// them.
OdObjectHandle OdResBuf::handleFieldValue() const {
  const int type = valueType();
  if (type == OdDxfCode::kString || type == OdDxfCode::kLayerName || type == OdDxfCode::kHandle) {
    return OdObjectHandle::fromHexText(at<OdString>(m_value).c_str());
  }
  if (isReferenceType(type)) return OdObjectHandle(plainRead<OdUInt64>(m_value));
  invalidResBuf();
}

// For codes that do not hold ids, just the handle is kept, so the link to the database is lost and
// objectIdValue needs one to find the object again. A null id becomes a default handle.
void OdResBuf::setObjectIdValue(const OdDbObjectId& value) {
  if (isIdCode(m_typeCode)) {
    at<OdDbObjectId>(m_value) = value;
    return;
  }
  setHandleValue(value.isNull() ? OdObjectHandle() : value.handleValue());
}

// Codes that hold ids ignore the database argument, so it may be null for them.
OdDbObjectId OdResBuf::objectIdValue(OdDbDatabase* database) const {
  if (isIdCode(m_typeCode)) return at<OdDbObjectId>(m_value);
  if (!database) throw OdError(eNoDatabase);
  // Looks up without making a stub: an unknown handle gives the null id.
  return OdXDataLookups::idOfHandle(database, handleFieldValue(), false);
}

OdResBufPtr OdResBuf::nestedChain() const {
  if (m_typeCode != kRtNestedChain) invalidResBuf();
  return OdResBufPtr(at<OdRxObjectPtr>(m_value).heldObject());
}

// The buffer shares the chain by reference count. The chain must not lead back to this buffer, or
// neither count would ever reach zero.
void OdResBuf::setNestedChain(OdResBuf* chain) {
  if (m_typeCode != kRtNestedChain) invalidResBuf();
  at<OdRxObjectPtr>(m_value) = chain;
}

OdSmartPtr<OdSelectionSet> OdResBuf::selectionSetValue() const {
  if (m_typeCode != kRtSelectionSet) invalidResBuf();
  return OdSmartPtr<OdSelectionSet>(at<OdRxObjectPtr>(m_value).heldObject());
}

void OdResBuf::setSelectionSetValue(OdRxObject* selection) {
  if (m_typeCode != kRtSelectionSet) invalidResBuf();
  at<OdRxObjectPtr>(m_value) = selection;
}

// Replaces the link and drops this buffer's hold on what followed; insertChainAfter is the one
// that keeps it. Returning the new next buffer lets calls be strung together to build a chain.
OdResBufPtr OdResBuf::linkNext(OdResBuf* buffer) {
  m_next = buffer;
  return m_next;
}

// Steps along raw pointers without touching counts, and needs a chain that ends: a ring would loop
// forever.
OdResBufPtr OdResBuf::lastInChain(OdResBuf* buffer) {
  if (!buffer) throw OdError(eNullObjectPointer);
  while (buffer->m_next) buffer = buffer->m_next.heldObject();
  return OdResBufPtr(buffer);
}

// With A linked to D and a chain B, C, the result is A, B, C, D and the return value is B. A null
// chain cuts off all that followed this buffer.
OdResBufPtr OdResBuf::insertChainAfter(OdResBuf* chain) {
  // Hold the chain first: the old next buffer may be its only other holder.
  OdResBufPtr inserted(chain);
  if (inserted) {
    OdResBufPtr last = lastInChain(chain);
    OdResBufPtr oldNext = m_next;
    last->m_next = oldNext;
  }
  m_next = inserted;
  return inserted;
}

// Copies the code and the value but not the link, so this buffer keeps its place in its own chain.
// A null source or the buffer itself changes nothing.
void OdResBuf::copyContentsFrom(const OdRxObject* source) {
  if (!source) return;
  OdResBufPtr from(source);  // OdError_NotThatKindOfClass for another class
  if (from.heldObject() == this) return;
  const int code = from->m_typeCode;
  // Done before the copy, so that both buffers have the same storage kind and the casts below fit
  // both.
  setTypeCode(code);
  switch (code) {
    // Shares the object: a later change to a nested chain shows in both buffers.
    case kRtSelectionSet:
    case kRtNestedChain: at<OdRxObjectPtr>(m_value) = at<OdRxObjectPtr>(from->m_value); return;
    // Copies the colour, not the pointer; with a shared pointer both destructors would delete the
    // same object. Points below are treated likewise.
    case kRtColor: *plainRead<OdCmColor*>(m_value) = OdCmColor(*plainRead<OdCmColor*>(from->m_value)); return;
    // Codes copied without a value. They return here because a code of unknown type would end in
    // the error at the bottom.
    case kRtNone:
    case 5014:
    case 5016:
    case 5017:
    case 5018:
    case 5019:
    case 5021: return;
    default: break;
  }
  if (isIdCode(code)) {
    at<OdDbObjectId>(m_value) = at<OdDbObjectId>(from->m_value);
    return;
  }
  switch (valueType()) {
    case OdDxfCode::kName:
    case OdDxfCode::kString:
    case OdDxfCode::kLayerName:
    case OdDxfCode::kHandle: at<OdString>(m_value) = at<OdString>(from->m_value); return;
    case OdDxfCode::kBool:
    case OdDxfCode::kInteger8: m_value[0] = from->m_value[0]; return;
    case OdDxfCode::kInteger16: std::memcpy(m_value, from->m_value, 2); return;
    case OdDxfCode::kInteger32: std::memcpy(m_value, from->m_value, 4); return;
    case OdDxfCode::kDouble:
    // Angles, 64-bit integers and references all fill the eight bytes, so one raw copy serves
    // them.
    case OdDxfCode::kAngle:
    case OdDxfCode::kInteger64:
    case OdDxfCode::kObjectId:
    case OdDxfCode::kSoftPointerId:
    case OdDxfCode::kHardPointerId:
    case OdDxfCode::kSoftOwnershipId:
    case OdDxfCode::kHardOwnershipId: std::memcpy(m_value, from->m_value, 8); return;
    case OdDxfCode::kPoint: *plainRead<OdGePoint3d*>(m_value) = *plainRead<OdGePoint3d*>(from->m_value); return;
    case OdDxfCode::kBinaryChunk: at<OdBinaryData>(m_value) = at<OdBinaryData>(from->m_value); return;
    // By now the type code has already been changed, so after this error the buffer carries the
    // new code without the source's value.
    default: throw OdError(eInvalidGroupCode);
  }
}

void resBufStringOf(const OdResBufPtr& buffer, OdString& text) {
  if (!buffer) throw OdError(eNullObjectPointer);
  text = buffer->stringValue();
}

// Takes either a real colour or a 16-bit colour index. The result is assigned last, so the
// caller's colour is unchanged when an error is thrown.
void colorFromResBuf(const OdResBuf* buffer, OdCmColor& color) {
  if (!buffer) throw OdError(eNullObjectPointer);
  if (buffer->typeCode() == OdResBuf::kRtColor) {
    color = OdCmColor(buffer->colorValue());
    return;
  }
  if (dxfGroupCodeValueType(buffer->typeCode()) != OdDxfCode::kInteger16) throw OdError_InvalidResBuf();
  OdInt16 index = buffer->int16Value();
  // Indexes outside 0 to 257 fall back to 0: 300 becomes 0, while 256 is kept.
  if (index < 0 || index > 257) index = 0;
  OdCmColor fresh;
  fresh.setColorIndexValue(index);
  color = fresh;
}

namespace {

// The name of the layer whose handle the buffer holds; false when it leads to no layer record.
bool layerNameOfHandle(const OdResBuf* buffer, OdDbDatabase* database, OdString& name) {
  if (!database) return false;
  // Lookup and opening may throw; turning that into false lets the writer leave out one layer item
  // instead of ending the whole output.
  try {
    const OdDbObjectId id = database->idFromHandle(buffer->handleFieldValue());
    if (id.isNull()) return false;
    // The handle may belong to an object of another class, and then the cast gives null.
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::tryCast(id.fetchObject(OdDb::kForRead).heldObject());
    if (layer.isNull()) return false;
    name = layer->recordName();
    return true;
  } catch (const OdError&) {
    return false;
  }
}

}  // namespace

// Writes the items in chain order, each through the filer call for its value type.
void writeResBufChainToDxf(const OdResBuf* chain, OdDbDxfFiler* filer) {
  // The smart pointer takes a non-const buffer, hence the cast; it also keeps each item alive
  // while it is written.
  for (OdResBufPtr item(const_cast<OdResBuf*>(chain)); !item.isNull(); item = item->next()) {
    const int code = item->typeCode();
    switch (dxfGroupCodeValueType(code)) {
      case OdDxfCode::kName: filer->writeName(code, item->stringValue()); break;
      case OdDxfCode::kString: filer->writeString(code, item->stringValue()); break;
      case OdDxfCode::kBool: filer->writeBool(code, item->boolValue()); break;
      case OdDxfCode::kInteger8: filer->writeInt8(code, item->int8Value()); break;
      case OdDxfCode::kInteger16: filer->writeInt16(code, item->int16Value()); break;
      case OdDxfCode::kInteger32: filer->writeInt32(code, item->int32Value()); break;
      case OdDxfCode::kDouble: filer->writeDouble(code, item->doubleValue()); break;
      case OdDxfCode::kAngle: filer->writeAngle(code, item->doubleValue()); break;
      case OdDxfCode::kPoint: filer->writePoint3d(code, item->pointValue()); break;
      case OdDxfCode::kBinaryChunk: {
        const OdBinaryData& bytes = item->binaryChunkValue();
        filer->writeBinaryChunk(code, bytes.getPtr(), static_cast<OdUInt32>(bytes.length()));
        break;
      }
      case OdDxfCode::kLayerName: {
        OdString name;
        // The buffer holds the layer's handle but the file gets its name. An item whose layer
        // cannot be found is left out and the loop goes on.
        if (layerNameOfHandle(item.get(), filer->targetDatabase(), name)) filer->writeString(code, name);
        break;
      }
      case OdDxfCode::kHandle: filer->writeHandle(code, item->handleFieldValue()); break;
      // Ends the writing altogether, not just this item: the first 64-bit integer, object
      // reference or code of unknown type stops the chain there.
      default: return;
    }
  }
}
