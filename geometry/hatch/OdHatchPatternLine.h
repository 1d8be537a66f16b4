#pragma once
// One family of parallel pattern lines, as pattern files define it and hatches keep it placed.

#include "runtime/containers/OdArray.h"

class OdGeFlatMatrix;

struct OdHatchPatternPoint {
  double x = 0.0;
  double y = 0.0;
};

struct OdHatchPatternLine {
  double angle = 0.0;  // radians
  OdHatchPatternPoint basePoint;
  // The step from one line of the family to the next.
  OdHatchPatternPoint offset;
  // Dash and gap lengths (positive dash, negative gap, zero dot); empty for a continuous line.
  OdArray<double> dashes;

  // Base point mapped, offset by the linear part, angle from the mapped direction, every dash
  // scaled by that direction's length.
  void transformBy(const OdGeFlatMatrix& m);
};

// A pattern shares its lines with its copies until one of them changes.
using OdHatchPattern = OdArray<OdHatchPatternLine>;
