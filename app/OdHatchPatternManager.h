#pragma once
// The pattern manager's interface belongs to the hatches that ask it; the converter implements it.

#include "hatch/OdHatchPatternManager.h"
