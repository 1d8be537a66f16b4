#pragma once
// The converter's render-target state: process-wide, since the drawing back end reads it while the
// image device draws, and the settings (wizard, settings file, command line) set it.

#include <array>

#include "runtime/OdTypes.h"

class GpGraphics;
class GdiMetafileDC;

inline constexpr int kColorIndexCount = 256;

// The graphics over the output bitmap of the conversion under way; null while there is none.
extern GpGraphics* g_outputGraphics;
// Output size in pixels; y is flipped against the height.
extern int g_outPixWidth;
extern int g_outPixHeight;
// Background as an index into g_colorIndexPalette.
extern int g_backColor;
// Colour mode: 0 true colours (and 256 colours), 1 256 greys, 2 white/black.
extern int g_backMode;
// The scratch memory metafile a batch keeps open; its context is the devices' "WindowHDC".
extern GdiMetafileDC* g_metafileDC;
// The colour of each colour index as COLORREF (0x00BBGGRR).
extern const std::array<OdUInt32, kColorIndexCount> g_colorIndexPalette;
// Pen width in millimetres for each colour index.
extern std::array<double, kColorIndexCount> g_penWidthTable;
// Pixels per millimetre with which pen widths are scaled.
extern double g_pixelsPerMm;

// The pen width every colour index starts with, in millimetres.
inline constexpr double kDefaultPenWidthMm = 0.02;
