#pragma once
// Points of the device turned one by one into points of an output (picture or metafile).

#include <vector>

#include "runtime/base/OdTypes.h"

template <class Out, class Point, class Convert>
std::vector<Out> convertedPoints(OdInt32 count, const Point* points, Convert convert) {
  std::vector<Out> out;
  out.reserve(count > 0 ? std::size_t(count) : 0);
  for (OdInt32 i = 0; i < count; ++i) out.push_back(convert(points[i]));
  return out;
}
