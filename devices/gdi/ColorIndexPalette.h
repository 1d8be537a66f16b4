#pragma once
// The converter's colour of each colour index, as COLORREF (0x00BBGGRR): the one table the
// settings, the back end and the output format page share.

#include <array>

#include "runtime/base/OdTypes.h"

inline constexpr int kColorIndexCount = 256;

extern const std::array<OdUInt32, kColorIndexCount> g_colorIndexPalette;

// The pen width every colour index starts with, in millimetres.
inline constexpr double kDefaultPenWidthMm = 0.02;
