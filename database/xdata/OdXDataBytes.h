#pragma once
// Byte helpers shared by the extended-data block and its iterators.

#include <cstring>

#include "database/xdata/OdBinaryData.h"
#include "database/xdata/OdDxfGroupCodes.h"

namespace OdXDataBytes {

template <class T>
inline T load(const OdUInt8* p) {
  T value;
  std::memcpy(&value, p, sizeof(T));
  return value;
}

template <class T>
inline void store(OdUInt8* p, T value) {
  std::memcpy(p, &value, sizeof(T));
}

// Big-endian 64-bit handle, as the file encodes it.
inline OdUInt64 loadHandle(const OdUInt8* p) {
  OdUInt64 value = 0;
  for (int i = 0; i < 8; ++i) value = value << 8 | p[i];
  return value;
}

inline void storeHandle(OdUInt8* p, OdUInt64 value) {
  for (int i = 7; i >= 0; --i) {
    p[i] = OdUInt8(value);
    value >>= 8;
  }
}

// The value bytes of an item of a fixed-size value type (neither a string nor a binary chunk):
// 8 for reals, handles and 64-bit integers.
inline OdUInt32 fixedValueSize(int type) {
  switch (type) {
    case OdDxfCode::kString:
    case OdDxfCode::kBool:
    case OdDxfCode::kInteger8: return 1;
    case OdDxfCode::kInteger16: return 2;
    case OdDxfCode::kInteger32: return 4;
    case OdDxfCode::kPoint: return 24;
    default: return 8;
  }
}

// Replaces oldCount bytes at the offset by newCount bytes (new ones zero); what follows moves.
void splice(OdBinaryData& bytes, OdUInt32 offset, OdUInt32 oldCount, OdUInt32 newCount);

}  // namespace OdXDataBytes
