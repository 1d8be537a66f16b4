#pragma once
// One typed value (a DXF group code and its value) in a singly linked chain: extended data,
// system-variable values, xrecord contents.

#include "database/object/OdDbObjectId.h"
#include "database/object/OdObjectHandle.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/containers/OdSelectionSet.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

class OdBinaryData;
class OdCmColor;
class OdDbDatabase;
struct OdGePoint3d;
struct OdGeFlatPoint;

class OdResBuf;
using OdResBufPtr = OdSmartPtr<OdResBuf>;

class OdResBuf : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdResBuf);

  // Special codes with their own storage.
  enum SpecialCode : int {
    kRtEntityName = -1,
    kRtSelectionName = -2,
    kRtNone = 5000,
    kRtObjectId = 5006,
    kRtSelectionSet = 5007,
    kRtColor = 5011,
    kRtNestedChain = 5023
  };

  OdResBuf();
  OdResBuf(const OdResBuf&) = delete;
  OdResBuf& operator=(const OdResBuf&) = delete;

  // A new buffer through the registered class "OdResBuf": 254 when it is not registered.
  static OdResBufPtr createWithTypeCode(int code = kRtNone);
  static OdResBufPtr newWithString(int code, const OdString& value);
  static OdResBufPtr newWithChars(int code, const OdChar* value);
  static OdResBufPtr newWithInt8(int code, OdInt8 value);
  static OdResBufPtr newWithInt16(int code, OdInt16 value);
  static OdResBufPtr newWithInt32(int code, OdInt32 value);
  static OdResBufPtr newWithInt64(int code, OdInt64 value);
  static OdResBufPtr newWithDouble(int code, double value);
  static OdResBufPtr newWithPoint3d(int code, const OdGePoint3d& value);
  static OdResBufPtr newWithPoint2d(int code, const OdGeFlatPoint& value);
  static OdResBufPtr newWithObjectId(int code, const OdDbObjectId& value);

  int typeCode() const { return m_typeCode; }
  // A code of another storage kind replaces the value by a new one of that kind.
  void setTypeCode(int code);

  // Accessors: OdError_InvalidResBuf (68) for a code of another kind, unless noted.
  OdString stringValue() const;
  void setStringValue(const OdString& value);
  bool boolValue() const;
  void setBoolValue(bool value);
  OdInt8 int8Value() const;
  void setInt8Value(OdInt8 value);
  OdInt16 int16Value() const;
  void setInt16Value(OdInt16 value);
  OdInt32 int32Value() const;
  void setInt32Value(OdInt32 value);
  OdInt64 int64Value() const;
  void setInt64Value(OdInt64 value);
  double doubleValue() const;
  void setDoubleValue(double value);
  // OdError 67 for a code that holds no point.
  const OdGePoint3d& pointValue() const;
  void setPointValue(const OdGePoint3d& value);
  // z keeps its value.
  void setPoint2dValue(const OdGeFlatPoint& value);
  // OdError 67 for a code that holds no bytes.
  const OdBinaryData& binaryChunkValue() const;
  void setBinaryChunkValue(const OdBinaryData& value);
  const OdCmColor& colorValue() const;
  void setColorValue(const OdCmColor& value);
  // Text codes keep the handle as hexadecimal text, reference codes as the handle.
  void setHandleValue(const OdObjectHandle& value);
  OdObjectHandle handleFieldValue() const;
  void setObjectIdValue(const OdDbObjectId& value);
  // Codes other than 5006, -1 and -2 look the handle up in the database (122 without one).
  OdDbObjectId objectIdValue(OdDbDatabase* database = nullptr) const;
  OdResBufPtr nestedChain() const;
  void setNestedChain(OdResBuf* chain);
  OdSmartPtr<OdSelectionSet> selectionSetValue() const;
  void setSelectionSetValue(OdRxObject* selection);

  // Chains.
  OdResBufPtr next() const { return m_next; }
  OdResBufPtr linkNext(OdResBuf* buffer);
  // OdError 20 for null.
  static OdResBufPtr lastInChain(OdResBuf* buffer);
  // Puts the chain between this buffer and its old next buffer; returns the chain.
  OdResBufPtr insertChainAfter(OdResBuf* chain);

  void copyContentsFrom(const OdRxObject* source) override;

 protected:
  // Frees the value, then the chain behind it without recursion.
  ~OdResBuf() override;

 private:
  enum class Storage : OdUInt8;
  static Storage storageOf(int code);
  void constructValue(Storage kind);
  void destroyValue(Storage kind) noexcept;
  int valueType() const;

  OdInt32 m_typeCode = kRtNone;
  // The value, or the object that holds it, by the storage kind of the code.
  alignas(8) unsigned char m_value[8] = {};
  OdResBufPtr m_next;
};

class OdDbDxfFiler;

// findResBufEntry, the chain search, is in database/OdDbRoundTripXrecord.h.

// Writes the buffers in order, each by the value type of its group code; a layer-name buffer holds
// a layer handle and is written as that layer's name (nothing for a handle that is no layer). The
// first buffer of another value type ends the writing.
void writeResBufChainToDxf(const OdResBuf* chain, OdDbDxfFiler* filer);

// The text of the buffer (68 for a buffer without text).
void resBufStringOf(const OdResBufPtr& buffer, OdString& text);
// Code 5011 gives its colour; a 16-bit code gives the colour of its index (outside 0..257: 0).
void colorFromResBuf(const OdResBuf* buffer, OdCmColor& color);
