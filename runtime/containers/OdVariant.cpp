#include "runtime/containers/OdVariant.h"

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "runtime/errors/OdError.h"

namespace {

static_assert(sizeof(OdString) <= 8 && sizeof(OdAnsiString) <= 8 && sizeof(OdRxObjectPtr) <= 8 &&
                  sizeof(OdStringArray) <= 8 && sizeof(OdDoubleArray) <= 8 && sizeof(void*) <= 8,
              "every value fits the 8-byte value area");

class VoidFactory final : public OdVariant::TypeFactory {
 public:
  constexpr VoidFactory() = default;
  void constructValue(void*) const override {}
  void destroyValue(void*) const override {}
};

// Plain values: zeroed when constructed, nothing to destroy. One instance per stored type, so that
// only codes of one type keep their bytes across a change.
template <class T>
class MemFactory final : public OdVariant::TypeFactory {
 public:
  constexpr MemFactory() = default;
  void constructValue(void* area) const override { std::memset(area, 0, 8); }
  void destroyValue(void*) const override {}
};

template <class T>
class ObjFactory final : public OdVariant::TypeFactory {
 public:
  constexpr ObjFactory() = default;
  void constructValue(void* area) const override { ::new (area) T(); }
  void destroyValue(void* area) const override { static_cast<T*>(area)->~T(); }
};

constinit const VoidFactory g_void;
constinit const MemFactory<bool> g_bool;
constinit const MemFactory<OdInt8> g_int8;
constinit const MemFactory<OdInt16> g_int16;
constinit const MemFactory<OdInt32> g_int32;
constinit const MemFactory<OdInt64> g_int64;  // also every reference kind
constinit const MemFactory<double> g_double;
constinit const ObjFactory<OdString> g_string;
constinit const ObjFactory<OdAnsiString> g_ansiString;
constinit const ObjFactory<OdRxObjectPtr> g_object;
constinit const ObjFactory<OdStringArray> g_stringArray;
constinit const ObjFactory<OdBoolArray> g_boolArray;
constinit const ObjFactory<OdInt8Array> g_int8Array;
constinit const ObjFactory<OdInt16Array> g_int16Array;
constinit const ObjFactory<OdInt32Array> g_int32Array;
constinit const ObjFactory<OdInt64Array> g_int64Array;
constinit const ObjFactory<OdDoubleArray> g_doubleArray;
constinit const ObjFactory<OdAnsiStringArray> g_ansiStringArray;
constinit const ObjFactory<OdRxObjectPtrArray> g_objectArray;

constexpr OdInt32 kRef = OdVariant::kByRef;
constexpr OdInt32 kArr = OdVariant::kArray;

}  // namespace

const OdVariant::TypeFactory* OdVariant::typeFactory(OdInt32 type) {
  switch (type) {
    case kVoid: return &g_void;
    case kString: return &g_string;
    case kBool: return &g_bool;
    case kInt8: return &g_int8;
    case kInt16: return &g_int16;
    case kInt32: return &g_int32;
    case kInt64: return &g_int64;
    case kDouble: return &g_double;
    case kAnsiString: return &g_ansiString;
    case kRxObjectPtr: return &g_object;
    case kArr | kString: return &g_stringArray;
    case kArr | kBool: return &g_boolArray;
    case kArr | kInt8: return &g_int8Array;
    case kArr | kInt16: return &g_int16Array;
    case kArr | kInt32: return &g_int32Array;
    case kArr | kInt64: return &g_int64Array;
    case kArr | kDouble: return &g_doubleArray;
    case kArr | kAnsiString: return &g_ansiStringArray;
    case kArr | kRxObjectPtr: return &g_objectArray;
    default: break;
  }
  const OdInt32 kind = type & 0x3F;
  const OdInt32 flags = type & ~0x3F;
  if (kind >= kString && kind <= kRxObjectPtr && (flags == kRef || flags == (kRef | kArr))) return &g_int64;
  return nullptr;
}

OdVariant::OdVariant() noexcept : m_type(kVoid) { std::memset(m_value, 0, sizeof m_value); }

OdVariant::OdVariant(const OdVariant& other) : OdVariant() { assignFrom(other); }

// NOLINTNEXTLINE(bugprone-unhandled-self-assignment): assignFrom keeps the value on self-assignment.
OdVariant& OdVariant::operator=(const OdVariant& other) { return assignFrom(other); }

OdVariant::~OdVariant() { releaseValue(); }

void OdVariant::releaseValue() noexcept {
  typeFactory(m_type)->destroyValue(m_value);
  m_type = kVoid;
}

void OdVariant::changeType(OdInt32 newType) {
  const TypeFactory* next = typeFactory(newType);
  if (!next) throw OdError_InvalidVariantType();
  const TypeFactory* current = typeFactory(m_type);
  if (current != next) {
    current->destroyValue(m_value);
    m_type = kVoid;
    next->constructValue(m_value);
  }
  m_type = newType;
}

void OdVariant::requireType(OdInt32 type) const {
  if (m_type != type) throw OdError_InvalidVariantType();
}

template <class T>
T OdVariant::bitsAt() const noexcept {
  // NOLINTBEGIN(bugprone-sizeof-expression): T may be a pointer, whose bytes are the value.
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof m_value);
  T v;
  std::memcpy(&v, m_value, sizeof v);
  // NOLINTEND(bugprone-sizeof-expression)
  return v;
}

template <class T>
OdVariant& OdVariant::storeBits(OdInt32 type, T value) {
  // NOLINTBEGIN(bugprone-sizeof-expression): T may be a pointer, whose bytes are the value.
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof m_value);
  changeType(type);
  std::memcpy(m_value, &value, sizeof value);
  // NOLINTEND(bugprone-sizeof-expression)
  return *this;
}

template <class T>
OdVariant& OdVariant::storeObject(OdInt32 type, const T& value) {
  // The value may live inside what this variant holds now: take a share of it first.
  T copy(value);
  changeType(type);
  as<T>() = std::move(copy);
  return *this;
}

// ---- value setters ----

OdVariant& OdVariant::setString(const OdString& value) { return storeObject(kString, value); }

OdVariant& OdVariant::setBool(bool value) { return storeBits(kBool, value); }

OdVariant& OdVariant::setInt8(OdInt8 value) { return storeBits(kInt8, value); }

OdVariant& OdVariant::setInt16(OdInt16 value) { return storeBits(kInt16, value); }

OdVariant& OdVariant::setInt32(OdInt32 value) { return storeBits(kInt32, value); }

OdVariant& OdVariant::setInt64(OdInt64 value) { return storeBits(kInt64, value); }

OdVariant& OdVariant::assignDouble(double value) { return storeBits(kDouble, value); }

OdVariant& OdVariant::setAnsiString(const OdAnsiString& value) { return storeObject(kAnsiString, value); }

OdVariant& OdVariant::setObject(OdRxObject* value) {
  if (m_type == kRxObjectPtr) {
    as<OdRxObjectPtr>() = value;  // the same object again changes nothing
    return *this;
  }
  return storeObject(kRxObjectPtr, OdRxObjectPtr(value));
}

// ---- reference setters ----

OdVariant& OdVariant::setReference(OdString* value) { return storeBits(kRef | kString, value); }
OdVariant& OdVariant::setReference(bool* value) { return storeBits(kRef | kBool, value); }
OdVariant& OdVariant::setReference(OdInt8* value) { return storeBits(kRef | kInt8, value); }
OdVariant& OdVariant::setReference(OdInt16* value) { return storeBits(kRef | kInt16, value); }
OdVariant& OdVariant::setReference(OdInt32* value) { return storeBits(kRef | kInt32, value); }
OdVariant& OdVariant::setReference(OdInt64* value) { return storeBits(kRef | kInt64, value); }
OdVariant& OdVariant::setReference(double* value) { return storeBits(kRef | kDouble, value); }
OdVariant& OdVariant::setReference(OdAnsiString* value) { return storeBits(kRef | kAnsiString, value); }
OdVariant& OdVariant::setReference(OdRxObjectPtr* value) { return storeBits(kRef | kRxObjectPtr, value); }

// ---- array setters ----

OdVariant& OdVariant::setArray(const OdStringArray& value) { return storeObject(kArr | kString, value); }
OdVariant& OdVariant::setArray(const OdBoolArray& value) { return storeObject(kArr | kBool, value); }
OdVariant& OdVariant::setArray(const OdInt8Array& value) { return storeObject(kArr | kInt8, value); }
OdVariant& OdVariant::setArray(const OdInt16Array& value) { return storeObject(kArr | kInt16, value); }
OdVariant& OdVariant::setArray(const OdInt32Array& value) { return storeObject(kArr | kInt32, value); }
OdVariant& OdVariant::setArray(const OdInt64Array& value) { return storeObject(kArr | kInt64, value); }
OdVariant& OdVariant::setArray(const OdDoubleArray& value) { return storeObject(kArr | kDouble, value); }
OdVariant& OdVariant::setArray(const OdAnsiStringArray& value) { return storeObject(kArr | kAnsiString, value); }
OdVariant& OdVariant::setArray(const OdRxObjectPtrArray& value) { return storeObject(kArr | kRxObjectPtr, value); }

OdVariant& OdVariant::setArrayReference(OdStringArray* value) { return storeBits(kRef | kArr | kString, value); }
OdVariant& OdVariant::setArrayReference(OdBoolArray* value) { return storeBits(kRef | kArr | kBool, value); }
OdVariant& OdVariant::setArrayReference(OdInt8Array* value) { return storeBits(kRef | kArr | kInt8, value); }
OdVariant& OdVariant::setArrayReference(OdInt16Array* value) { return storeBits(kRef | kArr | kInt16, value); }
OdVariant& OdVariant::setArrayReference(OdInt32Array* value) { return storeBits(kRef | kArr | kInt32, value); }
OdVariant& OdVariant::setArrayReference(OdInt64Array* value) { return storeBits(kRef | kArr | kInt64, value); }
OdVariant& OdVariant::setArrayReference(OdDoubleArray* value) { return storeBits(kRef | kArr | kDouble, value); }
OdVariant& OdVariant::setArrayReference(OdAnsiStringArray* value) {
  return storeBits(kRef | kArr | kAnsiString, value);
}
OdVariant& OdVariant::setArrayReference(OdRxObjectPtrArray* value) {
  return storeBits(kRef | kArr | kRxObjectPtr, value);
}

// ---- value getters ----

const OdString& OdVariant::stringValue() const {
  requireType(kString);
  return as<OdString>();
}

bool OdVariant::boolValue() const {
  requireType(kBool);
  return m_value[0] != 0;
}

OdInt8 OdVariant::int8Value() const {
  if (m_type < kBool || m_type > kInt8) throw OdError_InvalidVariantType();
  return bitsAt<OdInt8>();
}

OdInt16 OdVariant::int16Value() const {
  if (m_type < kBool || m_type > kInt16) throw OdError_InvalidVariantType();
  return bitsAt<OdInt16>();
}

OdInt32 OdVariant::int32Value() const {
  if (m_type < kBool || m_type > kInt32) throw OdError_InvalidVariantType();
  return bitsAt<OdInt32>();
}

OdInt64 OdVariant::int64Value() const {
  if (m_type < kBool || m_type > kInt64) throw OdError_InvalidVariantType();
  return bitsAt<OdInt64>();
}

double OdVariant::doubleValue() const {
  requireType(kDouble);
  return bitsAt<double>();
}

const OdAnsiString& OdVariant::ansiStringValue() const {
  requireType(kAnsiString);
  return as<OdAnsiString>();
}

const OdRxObjectPtr& OdVariant::objectValue() const {
  requireType(kRxObjectPtr);
  return as<OdRxObjectPtr>();
}

// ---- reference getters ----

// clang-format off
#define OD_VARIANT_REFERENCE_GETTER(Name, T, Code) \
  T* OdVariant::Name() const {                     \
    requireType(Code);                             \
    return bitsAt<T*>();                           \
  }
// clang-format on

OD_VARIANT_REFERENCE_GETTER(stringReference, OdString, kRef | kString)
OD_VARIANT_REFERENCE_GETTER(boolReference, bool, kRef | kBool)
OD_VARIANT_REFERENCE_GETTER(int8Reference, OdInt8, kRef | kInt8)
OD_VARIANT_REFERENCE_GETTER(int16Reference, OdInt16, kRef | kInt16)
OD_VARIANT_REFERENCE_GETTER(int32Reference, OdInt32, kRef | kInt32)
OD_VARIANT_REFERENCE_GETTER(int64Reference, OdInt64, kRef | kInt64)
OD_VARIANT_REFERENCE_GETTER(doubleReference, double, kRef | kDouble)
OD_VARIANT_REFERENCE_GETTER(ansiStringReference, OdAnsiString, kRef | kAnsiString)
OD_VARIANT_REFERENCE_GETTER(objectReference, OdRxObjectPtr, kRef | kRxObjectPtr)
OD_VARIANT_REFERENCE_GETTER(stringArrayReference, OdStringArray, kRef | kArr | kString)
OD_VARIANT_REFERENCE_GETTER(boolArrayReference, OdBoolArray, kRef | kArr | kBool)
OD_VARIANT_REFERENCE_GETTER(int8ArrayReference, OdInt8Array, kRef | kArr | kInt8)
OD_VARIANT_REFERENCE_GETTER(int16ArrayReference, OdInt16Array, kRef | kArr | kInt16)
OD_VARIANT_REFERENCE_GETTER(int32ArrayReference, OdInt32Array, kRef | kArr | kInt32)
OD_VARIANT_REFERENCE_GETTER(int64ArrayReference, OdInt64Array, kRef | kArr | kInt64)
OD_VARIANT_REFERENCE_GETTER(doubleArrayReference, OdDoubleArray, kRef | kArr | kDouble)
OD_VARIANT_REFERENCE_GETTER(ansiStringArrayReference, OdAnsiStringArray, kRef | kArr | kAnsiString)
OD_VARIANT_REFERENCE_GETTER(objectArrayReference, OdRxObjectPtrArray, kRef | kArr | kRxObjectPtr)

#undef OD_VARIANT_REFERENCE_GETTER

// ---- array getters ----

// clang-format off
#define OD_VARIANT_ARRAY_GETTER(Name, T, Code) \
  const T& OdVariant::Name() const {           \
    requireType(Code);                         \
    return as<T>();                            \
  }                                            \
  T& OdVariant::Name() {                       \
    requireType(Code);                         \
    return as<T>();                            \
  }
// clang-format on

OD_VARIANT_ARRAY_GETTER(stringArray, OdStringArray, kArr | kString)
OD_VARIANT_ARRAY_GETTER(boolArray, OdBoolArray, kArr | kBool)
OD_VARIANT_ARRAY_GETTER(int8Array, OdInt8Array, kArr | kInt8)
OD_VARIANT_ARRAY_GETTER(int16Array, OdInt16Array, kArr | kInt16)
OD_VARIANT_ARRAY_GETTER(int32Array, OdInt32Array, kArr | kInt32)
OD_VARIANT_ARRAY_GETTER(int64Array, OdInt64Array, kArr | kInt64)
OD_VARIANT_ARRAY_GETTER(doubleArray, OdDoubleArray, kArr | kDouble)
OD_VARIANT_ARRAY_GETTER(ansiStringArray, OdAnsiStringArray, kArr | kAnsiString)
OD_VARIANT_ARRAY_GETTER(objectArray, OdRxObjectPtrArray, kArr | kRxObjectPtr)

#undef OD_VARIANT_ARRAY_GETTER

// ---- copying ----

OdVariant& OdVariant::assignFrom(const OdVariant& other) {
  if (&other == this) return *this;
  const OdInt32 type = other.m_type;
  switch (type) {
    case kVoid: releaseValue(); return *this;
    case kString: return setString(other.stringValue());
    case kBool: return setBool(other.boolValue());
    case kInt8: return setInt8(other.int8Value());
    case kInt16: return setInt16(other.int16Value());
    case kInt32: return setInt32(other.int32Value());
    case kInt64: return setInt64(other.int64Value());
    case kDouble: return assignDouble(other.doubleValue());
    case kAnsiString: return setAnsiString(other.ansiStringValue());
    case kRxObjectPtr: return setObject(other.objectValue().heldObject());
    case kArr | kString: return setArray(other.stringArray());
    case kArr | kBool: return setArray(other.boolArray());
    case kArr | kInt8: return setArray(other.int8Array());
    case kArr | kInt16: return setArray(other.int16Array());
    case kArr | kInt32: return setArray(other.int32Array());
    case kArr | kInt64: return setArray(other.int64Array());
    case kArr | kDouble: return setArray(other.doubleArray());
    case kArr | kAnsiString: return setArray(other.ansiStringArray());
    case kArr | kRxObjectPtr: return setArray(other.objectArray());
    default: break;
  }
  // References of every kind: the pointer is copied.
  if (typeFactory(type) != &g_int64) throw OdError_InvalidVariantType();
  return storeBits(type, other.bitsAt<void*>());
}
