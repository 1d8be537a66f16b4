#include "database/xdata/OdDxfGroupCodes.h"

namespace {

struct CodeRange {
  int first;
  int last;
  OdDxfCode::Type type;
};

using namespace OdDxfCode;

// Ordered by first code; codes between the ranges have no type.
constexpr CodeRange kRanges[] = {
    {-4, -4, kString},
    {-2, -2, kHardPointerId},
    {-1, -1, kSoftPointerId},
    {0, 4, kString},
    {5, 5, kHandle},
    {6, 8, kName},
    {9, 9, kString},
    {10, 19, kPoint},
    {20, 49, kDouble},
    {50, 59, kAngle},
    {60, 79, kInteger16},
    {90, 99, kInteger32},
    {100, 102, kString},
    {105, 105, kHandle},
    {110, 119, kPoint},
    {120, 149, kDouble},
    {160, 169, kInteger64},
    {170, 179, kInteger16},
    {210, 219, kPoint},
    {220, 220, kDouble},
    {221, 223, kPoint},
    {230, 230, kDouble},
    {231, 233, kPoint},
    {270, 279, kInteger16},
    {280, 289, kInteger8},
    {290, 299, kBool},
    {300, 309, kString},
    {310, 319, kBinaryChunk},
    {320, 329, kObjectId},
    {330, 339, kSoftPointerId},
    {340, 349, kHardPointerId},
    {350, 359, kSoftOwnershipId},
    {360, 369, kHardOwnershipId},
    {370, 389, kInteger16},
    {390, 399, kObjectId},
    {400, 409, kInteger16},
    {410, 419, kString},
    {420, 429, kInteger32},
    {430, 439, kString},
    {440, 459, kInteger32},
    {460, 469, kDouble},
    {470, 479, kString},
    {1000, 1002, kString},
    {1003, 1003, kLayerName},
    {1004, 1004, kBinaryChunk},
    {1005, 1005, kHandle},
    {1010, 1013, kPoint},
    {1020, 1059, kDouble},
    {1060, 1070, kInteger16},
    {1071, 1071, kInteger32},
    {5001, 5001, kDouble},
    {5002, 5002, kPoint},
    {5003, 5003, kInteger16},
    {5004, 5004, kAngle},
    {5005, 5005, kString},
    {5006, 5006, kHardPointerId},
    {5008, 5008, kAngle},
    {5009, 5009, kPoint},
    {5010, 5010, kInteger32},
    {5020, 5020, kString},
};

// Every code of the ranges, looked up directly: the loaders ask for the type of every group they
// read, and result buffers for their own type codes (5000 on) as they are made.
constexpr int kTableFirst = -4;
constexpr int kTableLast = 5020;
static_assert(kRanges[0].first == kTableFirst);
static_assert(kRanges[sizeof kRanges / sizeof kRanges[0] - 1].last == kTableLast);

struct TypeTable {
  unsigned char types[kTableLast - kTableFirst + 1] = {};
  constexpr TypeTable() {
    for (int code = kTableFirst; code <= kTableLast; ++code) types[code - kTableFirst] = kUnknown;
    for (const CodeRange& r : kRanges)
      for (int code = r.first; code <= r.last && code <= kTableLast; ++code)
        if (code >= kTableFirst) types[code - kTableFirst] = static_cast<unsigned char>(r.type);
  }
};

constexpr TypeTable kTypeTable;

}  // namespace

int dxfGroupCodeValueType(int groupCode) {
  if (groupCode >= kTableFirst && groupCode <= kTableLast) return kTypeTable.types[groupCode - kTableFirst];
  return kUnknown;
}
