#pragma once
// Plain values of the GDI+ stand-in: status codes (Gdiplus::Status), points and colours.

#include <cstdint>

// Gdiplus::Status, numbered as the values it stands in for.
enum class GpStatus : int {
  kOk = 0,
  kGenericError = 1,
  kInvalidParameter = 2,
  kOutOfMemory = 3,
  kWin32Error = 7,
  kFileNotFound = 10,
  kUnknownImageFormat = 13,
};

// A 32-bit colour 0xAARRGGBB (Gdiplus::Color's ARGB value).
using GpArgb = std::uint32_t;

// Gdiplus::Color (255, r, g, b) from a COLORREF 0x00BBGGRR.
constexpr GpArgb gpArgbFromColorRef(std::uint32_t colorRef) {
  return 0xFF000000u | ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
}

struct GpPointF {
  float x = 0.0f;
  float y = 0.0f;
};

// Pixels x0 to x1 (both included) of row y.
struct GpPixelRun {
  int y, x0, x1;
  bool operator==(const GpPixelRun&) const = default;
};
