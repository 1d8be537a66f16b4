#pragma once
// The item codecs of xrecords: 16-bit little-endian group codes, values by the code's value type,
// handles least significant byte first. The base keeps narrow strings (16-bit length, code page byte,
// bytes); OdDbXrecordR21IteratorImpl 16-bit strings (16-bit count, code units).

#include "database/xdata/OdDxfGroupCodes.h"
#include "database/xdata/OdXDataIteratorImpl.h"

class OdResBuf;
class OdDbDatabase;
template <class T>
class OdSmartPtr;

class OdDbXrecordIteratorImpl : public OdXDataIteratorImpl {
 public:
  // Walks the whole array from the offset.
  explicit OdDbXrecordIteratorImpl(OdBinaryData* bytes, OdUInt32 begin = 0);

  OdUInt32 codeSize() const override;
  OdUInt32 currentDataSize() override;
  int currentGroupCode() const override;
  bool acceptsGroupCode(int code) const override;
  void writeGroupCode(int code) override;
  OdString readStringValue() override;
  void writeStringValue(int code, const OdString& text) override;
  OdObjectHandle readHandleValue() override;
  void writeHandleValue(int code, const OdObjectHandle& handle) override;

  virtual bool narrowStrings() const { return true; }

  // The current item as a new result buffer; the position stays.
  OdSmartPtr<OdResBuf> readItem();
  // A real value of the bytes as readItem gives it: zero, denormals, infinities and not-a-number
  // read as zero.
  static double readableReal(const OdUInt8* p);
  // Writes the item at the position (appending at the end) and moves past it. Code 5000 writes
  // nothing; an untyped code raises OdError 67.
  void writeItem(const OdResBuf* item);

  // Whether the item at the offset of a buffer in the given string layout lies whole inside it, with
  // its value type and value size when it does; the checks of currentDataSize. Inline: the loader
  // walks every xrecord of a file with it.
  enum class ItemFit { kFits, kPastEnd, kUntyped };
  static ItemFit measureItem(const OdUInt8* bytes, OdUInt32 length, OdUInt32 at, bool narrowStrings, int& type,
                             OdUInt32& valueSize);
  // The value size of that item, with the refusals of currentDataSize: OdError_InvalidIndex past the
  // end, OdError 67 for an untyped code.
  static OdUInt32 requireItem(const OdUInt8* bytes, OdUInt32 length, OdUInt32 at, bool narrowStrings, int& type);

 protected:
  // OdError_InvalidIndex unless the code and that many value bytes lie inside the buffer.
  void checkInside(OdUInt32 valueCount) const;
};

class OdDbXrecordR21IteratorImpl : public OdDbXrecordIteratorImpl {
 public:
  using OdDbXrecordIteratorImpl::OdDbXrecordIteratorImpl;
  OdString readStringValue() override;
  void writeStringValue(int code, const OdString& text) override;
  bool narrowStrings() const override { return false; }
};

namespace OdDbXrecordItemSizes {
// Value bytes by value type: a fixed size, or kCounted for text (a 16-bit count first) and kChunk for
// binary chunks (a length byte first); 0 for kUnknown.
constexpr OdUInt8 kCounted = 0xFF;
constexpr OdUInt8 kChunk = 0xFE;
constexpr OdUInt8 kByType[] = {
    0,  // kUnknown
    kCounted,  // kName
    kCounted,  // kString
    1,  // kBool
    1,  // kInteger8
    2,  // kInteger16
    4,  // kInteger32
    8,  // kDouble
    8,  // kAngle
    24,  // kPoint
    kChunk,  // kBinaryChunk
    kCounted,  // kLayerName
    kCounted,  // kHandle
    8,  // kObjectId
    8,  // kSoftPointerId
    8,  // kHardPointerId
    8,  // kSoftOwnershipId
    8,  // kHardOwnershipId
    8,  // kInteger64
};
static_assert(sizeof kByType == OdDxfCode::kInteger64 + 1);
}  // namespace OdDbXrecordItemSizes

inline OdDbXrecordIteratorImpl::ItemFit OdDbXrecordIteratorImpl::measureItem(const OdUInt8* bytes, OdUInt32 length,
                                                                             OdUInt32 at, bool narrowStrings, int& type,
                                                                             OdUInt32& valueSize) {
  using namespace OdDbXrecordItemSizes;
  const OdUInt64 value = OdUInt64(at) + 2;
  if (!bytes || value > length) return ItemFit::kPastEnd;
  type = dxfGroupCodeValueType(int(bytes[at]) | int(bytes[at + 1]) << 8);
  if (type <= OdDxfCode::kUnknown || type > OdDxfCode::kInteger64) return ItemFit::kUntyped;
  OdUInt32 size = kByType[type];
  if (size == kCounted) {
    if (value + 2 > length) return ItemFit::kPastEnd;
    const OdUInt32 count = OdUInt32(bytes[value]) | OdUInt32(bytes[value + 1]) << 8;
    size = narrowStrings ? count + 3 : count * 2 + 2;
  } else if (size == kChunk) {
    if (value + 1 > length) return ItemFit::kPastEnd;
    size = OdUInt32(bytes[value]) + 1;
  }
  if (value + size > length) return ItemFit::kPastEnd;
  valueSize = size;
  return ItemFit::kFits;
}
