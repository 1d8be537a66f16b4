/*
 * Maps a group code to its value type through a byte table that the compiler fills from a short
 * list of ranges. The ranges are the part to edit; the table, its bounds checks and the lookup
 * follow from them. A code that no range covers, inside or outside the table, yields kUnknown.
 */
#include "database/xdata/OdDxfGroupCodes.h"

namespace {

// Both ends are inclusive, so a single code has first equal to last.
struct CodeRange {
  int first;
  int last;
  OdDxfCode::Type type;
};

// Ordered by first code; codes between the ranges have no type.
constexpr CodeRange kRanges[] = {
    {-4, -4, OdDxfCode::kString},
    {-2, -2, OdDxfCode::kHardPointerId},
    {-1, -1, OdDxfCode::kSoftPointerId},
    {0, 4, OdDxfCode::kString},
    {5, 5, OdDxfCode::kHandle},
    {6, 8, OdDxfCode::kName},
    {9, 9, OdDxfCode::kString},
    {10, 19, OdDxfCode::kPoint},
    {20, 49, OdDxfCode::kDouble},
    {50, 59, OdDxfCode::kAngle},
    {60, 79, OdDxfCode::kInteger16},
    {90, 99, OdDxfCode::kInteger32},
    {100, 102, OdDxfCode::kString},
    {105, 105, OdDxfCode::kHandle},
    {110, 119, OdDxfCode::kPoint},
    {120, 149, OdDxfCode::kDouble},
    {160, 169, OdDxfCode::kInteger64},
    {170, 179, OdDxfCode::kInteger16},
    {210, 219, OdDxfCode::kPoint},
    {220, 220, OdDxfCode::kDouble},
    {221, 223, OdDxfCode::kPoint},
    {230, 230, OdDxfCode::kDouble},
    {231, 233, OdDxfCode::kPoint},
    {270, 279, OdDxfCode::kInteger16},
    {280, 289, OdDxfCode::kInteger8},
    {290, 299, OdDxfCode::kBool},
    {300, 309, OdDxfCode::kString},
    {310, 319, OdDxfCode::kBinaryChunk},
    {320, 329, OdDxfCode::kObjectId},
    {330, 339, OdDxfCode::kSoftPointerId},
    {340, 349, OdDxfCode::kHardPointerId},
    {350, 359, OdDxfCode::kSoftOwnershipId},
    {360, 369, OdDxfCode::kHardOwnershipId},
    {370, 389, OdDxfCode::kInteger16},
    {390, 399, OdDxfCode::kObjectId},
    {400, 409, OdDxfCode::kInteger16},
    {410, 419, OdDxfCode::kString},
    {420, 429, OdDxfCode::kInteger32},
    {430, 439, OdDxfCode::kString},
    {440, 459, OdDxfCode::kInteger32},
    {460, 469, OdDxfCode::kDouble},
    {470, 479, OdDxfCode::kString},
    {1000, 1002, OdDxfCode::kString},
    {1003, 1003, OdDxfCode::kLayerName},
    {1004, 1004, OdDxfCode::kBinaryChunk},
    {1005, 1005, OdDxfCode::kHandle},
    {1010, 1013, OdDxfCode::kPoint},
    {1020, 1059, OdDxfCode::kDouble},
    {1060, 1070, OdDxfCode::kInteger16},
    {1071, 1071, OdDxfCode::kInteger32},
    {5001, 5001, OdDxfCode::kDouble},
    {5002, 5002, OdDxfCode::kPoint},
    {5003, 5003, OdDxfCode::kInteger16},
    {5004, 5004, OdDxfCode::kAngle},
    {5005, 5005, OdDxfCode::kString},
    {5006, 5006, OdDxfCode::kHardPointerId},
    {5008, 5008, OdDxfCode::kAngle},
    {5009, 5009, OdDxfCode::kPoint},
    {5010, 5010, OdDxfCode::kInteger32},
    {5020, 5020, OdDxfCode::kString},
};

// Every code of the ranges, looked up directly: the loaders ask for the type of every group they
// read, and result buffers for their own type codes (5000 on) as they are made.
constexpr int kTableFirst = -4;
// With the first code at -4 the table has 5020 + 4 + 1 = 5025 entries of one byte.
constexpr int kTableLast = 5020;
// These two stop the build when a range is added at either end without moving the table's bounds,
// as its codes would otherwise be left out unnoticed.
static_assert(kRanges[0].first == kTableFirst);
static_assert(kRanges[sizeof kRanges / sizeof kRanges[0] - 1].last == kTableLast);

// The index is the code plus 4, so code 1071 sits at 1075. Type values must fit in an unsigned
// char; the largest now is 18.
struct TypeTable {
  unsigned char types[kTableLast - kTableFirst + 1] = {};
  constexpr TypeTable() {
    // Fills the gaps first, such as 80 to 89, so that they stay unknown after the ranges are laid
    // over them.
    for (int code = kTableFirst; code <= kTableLast; ++code) types[code - kTableFirst] = OdDxfCode::kUnknown;
    for (const CodeRange& r : kRanges)
      for (int code = r.first; code <= r.last && code <= kTableLast; ++code)
        if (code >= kTableFirst) types[code - kTableFirst] = static_cast<unsigned char>(r.type);
  }
};

// Being constexpr, it is ready before any start-up code runs, so static initialisers may ask for
// types too.
constexpr TypeTable kTypeTable;

}  // namespace

int dxfGroupCodeValueType(int groupCode) {
  // The bounds test guards the index: -5 would give -1.
  if (groupCode >= kTableFirst && groupCode <= kTableLast) return kTypeTable.types[groupCode - kTableFirst];
  return OdDxfCode::kUnknown;
}
