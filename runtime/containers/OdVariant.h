#pragma once
// A typed value: strings, numbers, an object pointer, arrays of them, and references to them.
//
// Type codes: 0 none; the kinds 1 wide string, 2 bool, 3 8-bit, 4 16-bit, 5 32-bit and 6 64-bit
// integer, 7 double, 8 narrow string, 9 object; 64 + kind a reference to such a value (a pointer,
// neither copied nor owned), 128 + kind an array of the kind, 192 + kind a reference to such an array.
// Reading a value as a kind its code does not allow raises OdError_InvalidVariantType.

#include "runtime/strings/OdAnsiString.h"
#include "runtime/containers/OdArray.h"
#include "runtime/memory/OdMemoryAllocator.h"
#include "runtime/memory/OdObjectsAllocator.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

using OdStringArray = OdArray<OdString, OdObjectsAllocator<OdString>>;
using OdBoolArray = OdArray<bool, OdMemoryAllocator<bool>>;
using OdInt8Array = OdArray<OdInt8, OdMemoryAllocator<OdInt8>>;
using OdInt16Array = OdArray<OdInt16, OdMemoryAllocator<OdInt16>>;
using OdInt32Array = OdArray<OdInt32, OdMemoryAllocator<OdInt32>>;
using OdInt64Array = OdArray<OdInt64, OdMemoryAllocator<OdInt64>>;
using OdDoubleArray = OdArray<double, OdMemoryAllocator<double>>;
using OdAnsiStringArray = OdArray<OdAnsiString, OdObjectsAllocator<OdAnsiString>>;
using OdRxObjectPtrArray = OdArray<OdRxObjectPtr, OdObjectsAllocator<OdRxObjectPtr>>;

class OdVariant {
 public:
  enum Type : OdInt32 {
    kVoid = 0,
    kString = 1,
    kBool = 2,
    kInt8 = 3,
    kInt16 = 4,
    kInt32 = 5,
    kInt64 = 6,
    kDouble = 7,
    kAnsiString = 8,
    kRxObjectPtr = 9,
    kNextType = 10,
    kByRef = 0x40,
    kArray = 0x80,
  };

  // Builds and destroys the value of one type code in the 8-byte value area.
  class TypeFactory {
   public:
    virtual void constructValue(void* valueArea) const = 0;
    virtual void destroyValue(void* valueArea) const = 0;

   protected:
    ~TypeFactory() = default;
  };
  // The factory of a type code; null for a code that is never stored.
  static const TypeFactory* typeFactory(OdInt32 type);

  OdVariant() noexcept;
  OdVariant(const OdVariant& other);
  OdVariant& operator=(const OdVariant& other);

  // Virtual operations in their fixed order. Moves to the new code: when its factory differs from the
  // current one the value is destroyed and a fresh one constructed (numbers zeroed, strings and
  // arrays empty, objects null); between codes of one factory the bytes stay.
  virtual void changeType(OdInt32 newType);
  virtual ~OdVariant();

  OdInt32 typeCode() const noexcept { return m_type; }

  // Setters: each moves to its code, then stores, and returns the variant.
  OdVariant& setString(const OdString& value);
  OdVariant& setBool(bool value);
  OdVariant& setInt8(OdInt8 value);
  OdVariant& setInt16(OdInt16 value);
  OdVariant& setInt32(OdInt32 value);
  OdVariant& setInt64(OdInt64 value);
  OdVariant& assignDouble(double value);
  OdVariant& setAnsiString(const OdAnsiString& value);
  // Holds one reference to the object; the same object again changes no count.
  OdVariant& setObject(OdRxObject* value);

  // References: the pointer itself is stored.
  OdVariant& setReference(OdString* value);
  OdVariant& setReference(bool* value);
  OdVariant& setReference(OdInt8* value);
  OdVariant& setReference(OdInt16* value);
  OdVariant& setReference(OdInt32* value);
  OdVariant& setReference(OdInt64* value);
  OdVariant& setReference(double* value);
  OdVariant& setReference(OdAnsiString* value);
  OdVariant& setReference(OdRxObjectPtr* value);

  // Arrays: the given array's block is shared.
  OdVariant& setArray(const OdStringArray& value);
  OdVariant& setArray(const OdBoolArray& value);
  OdVariant& setArray(const OdInt8Array& value);
  OdVariant& setArray(const OdInt16Array& value);
  OdVariant& setArray(const OdInt32Array& value);
  OdVariant& setArray(const OdInt64Array& value);
  OdVariant& setArray(const OdDoubleArray& value);
  OdVariant& setArray(const OdAnsiStringArray& value);
  OdVariant& setArray(const OdRxObjectPtrArray& value);

  OdVariant& setArrayReference(OdStringArray* value);
  OdVariant& setArrayReference(OdBoolArray* value);
  OdVariant& setArrayReference(OdInt8Array* value);
  OdVariant& setArrayReference(OdInt16Array* value);
  OdVariant& setArrayReference(OdInt32Array* value);
  OdVariant& setArrayReference(OdInt64Array* value);
  OdVariant& setArrayReference(OdDoubleArray* value);
  OdVariant& setArrayReference(OdAnsiStringArray* value);
  OdVariant& setArrayReference(OdRxObjectPtrArray* value);

  // Value getters. The integer getters also accept the narrower integer codes (and bool), reading
  // the first bytes of the area without sign extension.
  const OdString& stringValue() const;
  bool boolValue() const;
  OdInt8 int8Value() const;
  OdInt16 int16Value() const;
  OdInt32 int32Value() const;
  OdInt64 int64Value() const;
  double doubleValue() const;
  const OdAnsiString& ansiStringValue() const;
  const OdRxObjectPtr& objectValue() const;

  // Reference getters: exactly their code.
  OdString* stringReference() const;
  bool* boolReference() const;
  OdInt8* int8Reference() const;
  OdInt16* int16Reference() const;
  OdInt32* int32Reference() const;
  OdInt64* int64Reference() const;
  double* doubleReference() const;
  OdAnsiString* ansiStringReference() const;
  OdRxObjectPtr* objectReference() const;

  // Array getters: exactly their code. Changing an array through them copies a shared block first.
  const OdStringArray& stringArray() const;
  const OdBoolArray& boolArray() const;
  const OdInt8Array& int8Array() const;
  const OdInt16Array& int16Array() const;
  const OdInt32Array& int32Array() const;
  const OdInt64Array& int64Array() const;
  const OdDoubleArray& doubleArray() const;
  const OdAnsiStringArray& ansiStringArray() const;
  const OdRxObjectPtrArray& objectArray() const;
  OdStringArray& stringArray();
  OdBoolArray& boolArray();
  OdInt8Array& int8Array();
  OdInt16Array& int16Array();
  OdInt32Array& int32Array();
  OdInt64Array& int64Array();
  OdDoubleArray& doubleArray();
  OdAnsiStringArray& ansiStringArray();
  OdRxObjectPtrArray& objectArray();

  OdStringArray* stringArrayReference() const;
  OdBoolArray* boolArrayReference() const;
  OdInt8Array* int8ArrayReference() const;
  OdInt16Array* int16ArrayReference() const;
  OdInt32Array* int32ArrayReference() const;
  OdInt64Array* int64ArrayReference() const;
  OdDoubleArray* doubleArrayReference() const;
  OdAnsiStringArray* ansiStringArrayReference() const;
  OdRxObjectPtrArray* objectArrayReference() const;

  // Takes the other's code and value: strings and arrays shared, objects referenced once more,
  // references copied as pointers.
  OdVariant& assignFrom(const OdVariant& other);

  // Destroys the value of the current code; the code becomes 0.
  void releaseValue() noexcept;

 protected:
  void* valueArea() noexcept { return m_value; }
  const void* valueArea() const noexcept { return m_value; }

 private:
  template <class T>
  T& as() noexcept {
    return *reinterpret_cast<T*>(m_value);
  }
  template <class T>
  const T& as() const noexcept {
    return *reinterpret_cast<const T*>(m_value);
  }
  // Reads a plain value or a pointer back from its bytes.
  template <class T>
  T bitsAt() const noexcept;
  void requireType(OdInt32 type) const;
  // Stores a plain value or a pointer as its bytes.
  template <class T>
  OdVariant& storeBits(OdInt32 type, T value);
  template <class T>
  OdVariant& storeObject(OdInt32 type, const T& value);

  OdInt32 m_type;
  alignas(8) unsigned char m_value[8];
};
