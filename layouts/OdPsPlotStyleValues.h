#pragma once
// The plot-style value record belongs to the graphics interface, whose plot generator takes it.

#include "gi/stages/OdPsPlotStyleValues.h"
