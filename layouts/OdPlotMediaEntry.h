#pragma once
// One paper of a plot device, in the entry's own units.

#include <limits>

#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

struct OdPlotMediaEntry {
  OdString canonicalName;  // stored in plot settings, e.g. "ANSI_A_(8.50_x_11.00_Inches)"
  OdString localName;  // shown to users
  double width = 0.0;
  double height = 0.0;
  // Unprintable margins; a top margin of minus infinity means they are not known yet.
  double leftMargin = -std::numeric_limits<double>::infinity();
  double topMargin = -std::numeric_limits<double>::infinity();
  double rightMargin = -std::numeric_limits<double>::infinity();
  double bottomMargin = -std::numeric_limits<double>::infinity();
  OdInt32 units = 1;  // 0 inches, 1 millimetres, 2 pixels
};
