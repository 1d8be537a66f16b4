#pragma once
// One dash of a linetype pattern, and the pattern itself: the layout the graphics interface and
// the linetype records share.

#include "geometry/flat/OdGeFlatVector.h"
#include "runtime/containers/OdArray.h"
#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

class OdDbIdStub;

struct OdGiLinetypeDash {
  enum Flags : OdUInt16 {
    kRotationAbsolute = 1,
    kCarriesText = 2,
    kCarriesShape = 4,
    kNewerFlag = 8  // exists from the newest file version on
  };

  double length = 0.0;
  double shapeScale = 0.0;
  double shapeRotation = 0.0;  // radians
  OdUInt16 flags = 0;
  // The shape's number; for a text dash only the text's offset while a DWG record is filed.
  OdInt16 shapeNumber = 0;
  OdGeFlatVector shapeOffset;
  OdString text;
  // The shape file of a shape dash, the style of a text dash: an id of the drawing it belongs to.
  OdDbIdStub* styleId = nullptr;

  bool carriesText() const noexcept { return (flags & kCarriesText) != 0; }
  bool carriesShape() const noexcept { return (flags & kCarriesShape) != 0; }
};

using OdGiLinetypeDashArray = OdArray<OdGiLinetypeDash>;

struct OdGiLinetypeDashes {
  // Set when the length field is valid; otherwise the length is computed from the dashes.
  static constexpr OdUInt32 kLengthValid = 4;

  OdUInt32 flags = kLengthValid;
  double length = 0.0;
  OdGiLinetypeDashArray dashes;

  // The stored length when valid; else the sum of the absolute dash lengths, which is then kept.
  double patternLength();
};
