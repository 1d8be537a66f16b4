#pragma once
// Which pen-making call a pen style needs.

#include "runtime/base/OdTypes.h"

inline constexpr OdUInt32 kPenStyleMask = 0x0000000F;
inline constexpr OdUInt32 kPenStyleUserDash = 7;
inline constexpr OdUInt32 kPenEndCapSquare = 0x00000100;
inline constexpr OdUInt32 kPenEndCapFlat = 0x00000200;
inline constexpr OdUInt32 kPenJoinBevel = 0x00001000;
inline constexpr OdUInt32 kPenJoinMiter = 0x00002000;

// True for a user-defined dash style or any end-cap or join bit: such a pen needs the extended
// pen call; every other pen is made as a plain solid pen of its width and colour.
inline constexpr bool needsExtendedPen(OdUInt32 style) {
  return (style & kPenStyleMask) == kPenStyleUserDash ||
         (style & (kPenEndCapSquare | kPenEndCapFlat | kPenJoinBevel | kPenJoinMiter)) != 0;
}
