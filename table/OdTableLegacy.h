#pragma once
// The pre-2008 description of a table that older DWG files and every DXF file carry: property
// overrides (table-wide and per cell), the fixed cell records and the break settings. The table
// entity keeps it beside its table content and converts between the two.

#include <vector>

#include "database/color/OdCmColor.h"
#include "database/fields/OdValue.h"
#include "database/object/OdDbObjectId.h"
#include "geometry/math/OdGePoint3d.h"
#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

// One typed override value. A getter of the wrong kind raises OdError_InvalidVariantType.
class OdTableVariant {
 public:
  enum Type : OdInt16 { kEmpty = 0, kBool = 2, kInt16 = 4, kDouble = 7, kColor = 10, kObjectId = 11, kFormat = 12 };

  OdTableVariant() = default;
  static OdTableVariant ofBool(bool value);
  static OdTableVariant ofInt16(OdInt16 value);
  static OdTableVariant ofDouble(double value);
  static OdTableVariant ofColor(const OdCmColor& value);
  static OdTableVariant ofId(const OdDbObjectId& value);
  static OdTableVariant ofFormat(OdInt32 dataType, OdInt32 unitType, const OdString& format);

  Type type() const { return m_type; }
  bool asBool() const;
  OdInt16 asInt16() const;
  double asDouble() const;
  const OdCmColor& asColor() const;
  OdDbObjectId asId() const;
  OdInt32 formatDataType() const;
  OdInt32 formatUnitType() const;
  const OdString& formatString() const;

 private:
  void require(Type type) const;

  Type m_type = kEmpty;
  bool m_bool = false;
  OdInt16 m_int16 = 0;
  double m_double = 0.0;
  OdCmColor m_color;
  OdDbObjectId m_id;
  OdInt32 m_dataType = 0;
  OdInt32 m_unitType = 0;
  OdString m_format;
};

struct OdTableOverrideItem {
  OdInt32 propertyCode = 0;
  OdTableVariant value;
};
// Insertion order, at most one item per code.
using OdTableOverrideList = std::vector<OdTableOverrideItem>;

namespace odtable {
bool findOverride(const OdTableOverrideList& list, OdInt32 code, OdTableVariant* value);
void setOverride(OdTableOverrideList& list, OdInt32 code, const OdTableVariant& value);
void removeOverride(OdTableOverrideList& list, OdInt32 code);
}  // namespace odtable

struct OdTableAttributeValue {
  OdDbObjectId attributeDefinitionId;
  OdInt16 index = 0;
  OdString text;
};

// Edges of a legacy cell.
enum OdTableCellEdge : OdInt32 { kEdgeTop = 1, kEdgeRight = 2, kEdgeBottom = 4, kEdgeLeft = 8 };
// The edge of the neighbour that faces an edge: top 4, right 8, left 2, anything else 1.
OdInt32 oppositeCellEdge(OdInt32 edge);
// 0 top, 1 right, 2 bottom, 3 left; -1 for anything else.
int cellEdgeOffset(OdInt32 edge);

struct OdTableCellRecord {
  OdInt32 cellType = 1;
  OdInt32 edgeFlags = 0;
  OdUInt8 virtualEdgeFlags = 0;
  bool isMerged = false;
  bool isAutoFit = false;
  OdInt32 mergedWidth = 1;
  OdInt32 mergedHeight = 1;
  double rotation = 0.0;
  OdDbObjectId contentId;
  double blockScale = 1.0;
  std::vector<OdTableAttributeValue> attributeValues;
  OdUInt32 cellOverrideFlags = 0;
  OdInt32 extendedCellFlags = 0;
  OdValue value;
  OdTableOverrideList cellOverrides;

  bool findLegacyCellOverride(OdInt32 code, OdTableVariant* value) const {
    return odtable::findOverride(cellOverrides, code, value);
  }
  bool hasLegacyCellOverride(OdInt32 code) const { return findLegacyCellOverride(code, nullptr); }
  void setLegacyCellOverride(OdInt32 code, const OdTableVariant& value) {
    odtable::setOverride(cellOverrides, code, value);
  }
  void removeLegacyCellOverride(OdInt32 code) { odtable::removeOverride(cellOverrides, code); }
  // Sets the bit of every item's code; clears none.
  void addLegacyCellOverrideFlags();
  bool ownsEdge(OdInt32 edge) const { return (edgeFlags & edge) != 0 && (virtualEdgeFlags & edge) == 0; }
  bool sharesEdge(OdInt32 edge) const { return (edgeFlags & edge) != 0 && (virtualEdgeFlags & edge) != 0; }
  OdString formattedValueText() const;
  // Takes the typed value and extended flags when the checksum still matches the text (the text was
  // not edited elsewhere), and the full override word when its low 18 bits still match.
  void applyRoundTripCellData(double checksum, OdUInt32 overrideFlags, OdInt32 extendedFlags, const OdValue& data);
};
using OdTableCellRow = std::vector<OdTableCellRecord>;

// Sum over the narrow bytes of the text of each byte (signed) times its position from 1.
double cellTextChecksum(const OdString& text);

struct OdTableManualBreak {
  OdGePoint3d position;
  double height = 0.0;
  OdInt32 flags = 0;
};

struct OdTableBreakRowRange {
  OdGePoint3d position;
  OdInt32 firstRow = 0;
  OdInt32 lastRow = 0;
};

struct OdTableBreakSettings {
  // 0x01 breaking on, 0x02 repeat top label rows, 0x04 repeat bottom label rows, 0x10 every part
  // takes its height from its own manual break.
  OdInt32 breakOptions = 0;
  // 1 parts to the right, 4 to the left, 2 downwards.
  OdInt32 breakFlowDirection = 1;
  std::vector<OdTableManualBreak> manualBreaks;
  double breakSpacing = 0.99;
  std::vector<OdTableBreakRowRange> breakRowRanges;
  std::vector<OdDbObjectId> subTableIds;
  OdInt32 breakReservedA = 0;
  OdInt32 breakReservedB = 0;

  bool breakingOn() const { return (breakOptions & 1) != 0; }
};

// Legacy property codes.
namespace odtable {
constexpr OdInt32 kTitleSuppressed = 1;
constexpr OdInt32 kHeaderSuppressed = 2;
constexpr OdInt32 kFlowDirection = 3;
constexpr OdInt32 kHorizontalMargin = 4;
constexpr OdInt32 kVerticalMargin = 5;
constexpr OdInt32 kContentColor = 6;
constexpr OdInt32 kNoBackgroundFill = 9;
constexpr OdInt32 kBackgroundColor = 12;
constexpr OdInt32 kAlignment = 15;
constexpr OdInt32 kTextStyle = 18;
constexpr OdInt32 kTextHeight = 21;
constexpr OdInt32 kValueFormat = 24;
constexpr OdInt32 kGridColor = 40;
constexpr OdInt32 kGridLineweight = 70;
constexpr OdInt32 kGridVisibility = 100;

constexpr OdInt32 kCellAlignment = 130;
constexpr OdInt32 kCellNoFill = 131;
constexpr OdInt32 kCellBackgroundColor = 132;
constexpr OdInt32 kCellContentColor = 133;
constexpr OdInt32 kCellTextStyle = 134;
constexpr OdInt32 kCellTextHeight = 135;
constexpr OdInt32 kCellEdgeColor = 136;
constexpr OdInt32 kCellEdgeLineweight = 140;
constexpr OdInt32 kCellEdgeVisibility = 144;

// Row kinds: 1 data, 2 title, 4 header. The per-row codes follow title, header, data.
inline int rowKindOffset(OdInt32 rowKind) { return rowKind == 2 ? 0 : rowKind == 4 ? 1 : 2; }
inline bool isRowKind(OdInt32 rowKind) { return rowKind == 1 || rowKind == 2 || rowKind == 4; }
// Grid line types 1, 2, 4, 8, 16, 32 to the edge index 0 to 5 (anything else 0).
int gridTypeIndex(OdInt32 gridType);
// Table-wide grid code of a kind base (40, 70, 100), grid line type and row kind.
inline OdInt32 gridCode(OdInt32 base, OdInt32 gridType, OdInt32 rowKind) {
  return base + 6 * rowKindOffset(rowKind) + gridTypeIndex(gridType);
}
// The cell's edge code of a kind: 0 colour, 1 lineweight, 2 visibility.
inline OdInt32 edgeCode(int kind, OdInt32 edge) { return kCellEdgeColor + 4 * kind + cellEdgeOffset(edge); }
// The bit of a table-wide code in its flag word, and which word (0 general, 1 colour, 2 lineweight,
// 3 visibility).
int overrideWord(OdInt32 code);
OdUInt32 overrideBit(OdInt32 code);
}  // namespace odtable
