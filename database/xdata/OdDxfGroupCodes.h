#pragma once
// The value type of each DXF group code: decides how result buffers store a value and how
// extended data and filers encode it.

namespace OdDxfCode {
enum Type : int {
  kUnknown = 0,
  kName = 1,
  kString = 2,
  kBool = 3,
  kInteger8 = 4,
  kInteger16 = 5,
  kInteger32 = 6,
  kDouble = 7,
  kAngle = 8,
  kPoint = 9,
  kBinaryChunk = 10,
  kLayerName = 11,
  kHandle = 12,
  kObjectId = 13,
  kSoftPointerId = 14,
  kHardPointerId = 15,
  kSoftOwnershipId = 16,
  kHardOwnershipId = 17,
  kInteger64 = 18
};
}  // namespace OdDxfCode

using OdDxfValueType = OdDxfCode::Type;

// 0 outside -6..479, 1000..1071 and 5000..5020, and for the unused codes inside them.
int dxfGroupCodeValueType(int groupCode);
