#pragma once
// An image passed between the texture parts: 0xAARRGGBB pixels (blue in the low byte), row after
// row without padding, and an opaque value of the rendering device passed on unchanged.

#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/base/OdTypes.h"

struct OdGiTextureImage {
  OdUInt32* pixels = nullptr;
  OdUInt32 width = 0;
  OdUInt32 height = 0;
};

struct OdGiTextureDeviceData {
  OdUInt32 first = 0;
  OdUInt32 second = 0;
  OdRxObjectPtr object;
};

// The largest texture the texture parts make or copy: a bigger request is refused before any
// allocation (16384 x 16384).
constexpr OdUInt64 kOdGiMaxTexturePixels = OdUInt64(1) << 28;
