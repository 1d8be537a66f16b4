/*
 * Implements the older override description of a table: tagged values, lists keyed by property
 * code, the arithmetic that turns codes into flag bits, and the matching of a cell's round-trip
 * data. The factories set a tag together with its member, and the getters check that tag before
 * returning. A cell's flag word is separate from its override list, so changing the list does not
 * update the word until addLegacyCellOverrideFlags runs.
 */
#include "table/OdTableLegacy.h"

#include "runtime/errors/OdError.h"

OdTableVariant OdTableVariant::ofBool(bool value) {
  OdTableVariant v;
  v.m_type = kBool;
  v.m_bool = value;
  return v;
}

OdTableVariant OdTableVariant::ofInt16(OdInt16 value) {
  OdTableVariant v;
  v.m_type = kInt16;
  v.m_int16 = value;
  return v;
}

OdTableVariant OdTableVariant::ofDouble(double value) {
  OdTableVariant v;
  v.m_type = kDouble;
  v.m_double = value;
  return v;
}

OdTableVariant OdTableVariant::ofColor(const OdCmColor& value) {
  OdTableVariant v;
  v.m_type = kColor;
  v.m_color = value;
  return v;
}

OdTableVariant OdTableVariant::ofId(const OdDbObjectId& value) {
  OdTableVariant v;
  v.m_type = kObjectId;
  v.m_id = value;
  return v;
}

OdTableVariant OdTableVariant::ofFormat(OdInt32 dataType, OdInt32 unitType, const OdString& format) {
  OdTableVariant v;
  v.m_type = kFormat;
  v.m_dataType = dataType;
  v.m_unitType = unitType;
  v.m_format = format;
  return v;
}

void OdTableVariant::require(Type type) const {
  if (m_type != type) throw OdError_InvalidVariantType();
}

bool OdTableVariant::asBool() const {
  require(kBool);
  return m_bool;
}
OdInt16 OdTableVariant::asInt16() const {
  require(kInt16);
  return m_int16;
}
double OdTableVariant::asDouble() const {
  require(kDouble);
  return m_double;
}
const OdCmColor& OdTableVariant::asColor() const {
  require(kColor);
  return m_color;
}
OdDbObjectId OdTableVariant::asId() const {
  require(kObjectId);
  return m_id;
}
OdInt32 OdTableVariant::formatDataType() const {
  require(kFormat);
  return m_dataType;
}
OdInt32 OdTableVariant::formatUnitType() const {
  require(kFormat);
  return m_unitType;
}
const OdString& OdTableVariant::formatString() const {
  require(kFormat);
  return m_format;
}

namespace odtable {

// A null value pointer asks only whether the code is present; on a miss, *value is left untouched.
bool findOverride(const OdTableOverrideList& list, OdInt32 code, OdTableVariant* value) {
  for (const OdTableOverrideItem& item : list) {
    if (item.propertyCode != code) continue;
    if (value) *value = item.value;
    return true;
  }
  return false;
}

// Replacing in place keeps one item per code and the item's position, which lets removeOverride
// stop at its first match.
void setOverride(OdTableOverrideList& list, OdInt32 code, const OdTableVariant& value) {
  for (OdTableOverrideItem& item : list) {
    if (item.propertyCode == code) {
      item.value = value;
      return;
    }
  }
  list.push_back(OdTableOverrideItem{code, value});
}

void removeOverride(OdTableOverrideList& list, OdInt32 code) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->propertyCode == code) {
      list.erase(it);
      return;
    }
  }
}

int gridTypeIndex(OdInt32 gridType) {
  switch (gridType) {
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    case 16: return 4;
    case 32: return 5;
    default: return 0;
  }
}

int overrideWord(OdInt32 code) {
  if (code >= 100) return 3;
  if (code >= 70) return 2;
  if (code < 40) return 0;
  return 1;
}

// Each word counts from its own base: code 46 is in word 1, and 46 - 40 = 6 gives 0x40. A code
// outside the word's 32 bits, such as 0 or 132, gives 0, which also avoids an invalid shift.
OdUInt32 overrideBit(OdInt32 code) {
  static constexpr OdInt32 kBase[] = {1, 40, 70, 100};
  const OdInt32 bit = code - kBase[overrideWord(code)];
  return bit >= 0 && bit < 32 ? OdUInt32(1) << bit : 0;
}

}  // namespace odtable

OdInt32 oppositeCellEdge(OdInt32 edge) {
  switch (edge) {
    case kEdgeTop: return kEdgeBottom;
    case kEdgeRight: return kEdgeLeft;
    case kEdgeLeft: return kEdgeRight;
    default: return kEdgeTop;
  }
}

int cellEdgeOffset(OdInt32 edge) {
  switch (edge) {
    case kEdgeTop: return 0;
    case kEdgeRight: return 1;
    case kEdgeBottom: return 2;
    case kEdgeLeft: return 3;
    default: return -1;
  }
}

// Bits count from code 130, so 136 sets bit 6 (0x40); codes outside 130 to 161 are skipped.
void OdTableCellRecord::addLegacyCellOverrideFlags() {
  for (const OdTableOverrideItem& item : cellOverrides) {
    const OdInt32 bit = item.propertyCode - odtable::kCellAlignment;
    if (bit >= 0 && bit < 32) cellOverrideFlags |= OdUInt32(1) << bit;
  }
}

OdString OdTableCellRecord::formattedValueText() const {
  OdValue copy(value);
  return copy.formattedText();
}

// Weighting by position makes order count: "AB" gives 65 + 2 * 66 = 197, "BA" gives 196. The
// explicit signed cast gives the same sum whether plain char is signed or not; byte 0xE9 counts as
// -23.
double cellTextChecksum(const OdString& text) {
  if (text.isEmpty()) return 0.0;
  const char* bytes = text.ansiChars();
  const int length = text.ansiLength();
  double sum = 0.0;
  for (int i = 0; bytes && i < length; ++i) sum += double(static_cast<signed char>(bytes[i])) * double(i + 1);
  return sum;
}

void OdTableCellRecord::applyRoundTripCellData(double checksum, OdUInt32 overrideFlags, OdInt32 extendedFlags,
                                               const OdValue& data) {
  // Must be computed before value is replaced, since it is the present text that is compared.
  const double own = cellTextChecksum(formattedValueText());
  if (own - checksum <= 1e-10 && checksum - own <= 1e-10) {
    extendedCellFlags = extendedFlags;
    value = data;
  }
  // Independent of the checksum test. The present word is compared whole: 0x5 against 0x40005
  // matches and becomes 0x40005, but a word that already has higher bits never matches.
  if (cellOverrideFlags == (overrideFlags & 0x3FFFF)) cellOverrideFlags = overrideFlags;
}
