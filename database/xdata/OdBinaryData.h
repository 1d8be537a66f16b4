#pragma once
// A shared, copy-on-write byte array: binary chunks, extended data and xrecord bytes. It is the
// filers' byte array, so chunks pass between them without copying.

#include "runtime/containers/OdArray.h"
#include "runtime/base/OdTypes.h"

class OdBinaryData : public OdArray<OdUInt8> {
 public:
  using OdArray<OdUInt8>::OdArray;
  OdBinaryData() noexcept = default;
  OdBinaryData(const OdArray<OdUInt8>& other) noexcept : OdArray<OdUInt8>(other) {}
};
