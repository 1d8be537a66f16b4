#pragma once
// The geometry of one SHX character in one drawing variant, in shape units, and the handle that
// carries the scale state and a scratch record through one text string.

#include "geometry/flat/OdGeFlatPoint.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"
#include "text/fonts/OdPolyPolygon3d.h"

// Start, a point halfway along, end.
struct OdShxArcRecord {
  OdGeFlatPoint start;
  OdGeFlatPoint middle;
  OdGeFlatPoint end;
};

struct OdShxCircleRecord {
  double centerX = 0.0;
  double centerY = 0.0;
  double radius = 0.0;
};

struct OdShxGlyph {
  bool valid = false;  // reusable without interpreting the shape again
  OdGeFlatVector advance;  // the pen position after the shape
  OdGeFlatPoint boxMin;
  OdGeFlatPoint boxMax;
  OdPolyPolygon3d outlines;  // z = 0
  OdArray<OdShxArcRecord> arcs;
  OdArray<OdShxCircleRecord> circles;

  void clearGeometry() {
    outlines.clear();
    arcs.clear();
    circles.clear();
  }
};

// One per SHX font of a text string: the scale a shape may leave behind for the next character,
// and the record that uncached requests fill.
class SequenceHandle : public OdRxObject {
 public:
  static OdSmartPtr<SequenceHandle> create();

  double scaleX = 1.0;
  double scaleY = 1.0;
  OdShxGlyph glyph;

 protected:
  SequenceHandle() = default;
  ~SequenceHandle() override = default;
};

using SequenceHandlePtr = OdSmartPtr<SequenceHandle>;
