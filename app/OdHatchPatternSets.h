#pragma once
// The built-in hatch pattern sets that stand in for "acad.pat" (imperial) and "acadiso.pat" (metric)
// when those files are not found: blocks of little-endian binary data generated from
// tools/hatch_patterns.txt by tools/gen_hatch_patterns.py.

#include <cstddef>

#include "runtime/base/OdTypes.h"

struct OdHatchPatternBlock {
  const OdUInt8* data;
  std::size_t size;
};

OdHatchPatternBlock imperialHatchPatternBlock();
OdHatchPatternBlock metricHatchPatternBlock();
