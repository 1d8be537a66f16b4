#pragma once
// A colour of a material: how it applies (method), a factor, and the colour word.

#include "runtime/base/OdCmRawColor.h"

struct OdGiMaterialColor {
  OdUInt8 method = 0;
  double factor = 1.0;
  OdCmRawColor color{0xC2000000u};

  bool operator==(const OdGiMaterialColor& other) const {
    return method == other.method && factor == other.factor && color.rawValue() == other.color.rawValue();
  }
};
