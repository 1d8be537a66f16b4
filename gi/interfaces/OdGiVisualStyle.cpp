/*
 * Implements a tagged property value and a visual style that keeps one value and one operation for
 * each property index. The factories pair a type tag with its field, and comparison reads just the
 * field that the tag selects. Copying and comparing styles walk all indices through the same
 * checked accessors, and the data container fills every index with a default when it is built.
 */
#include "gi/interfaces/OdGiVisualStyle.h"

#include "runtime/OdError.h"

OdGiVisualStyleValue OdGiVisualStyleValue::ofBool(bool v) {
  OdGiVisualStyleValue r;
  r.type = kBoolean;
  r.boolValue = v;
  return r;
}
OdGiVisualStyleValue OdGiVisualStyleValue::ofInt(OdInt32 v) {
  OdGiVisualStyleValue r;
  r.type = kInt;
  r.intValue = v;
  return r;
}
OdGiVisualStyleValue OdGiVisualStyleValue::ofDouble(double v) {
  OdGiVisualStyleValue r;
  r.type = kDouble;
  r.doubleValue = v;
  return r;
}
OdGiVisualStyleValue OdGiVisualStyleValue::ofColor(const OdCmRawColor& v) {
  OdGiVisualStyleValue r;
  r.type = kColor;
  r.colorValue = v;
  return r;
}
OdGiVisualStyleValue OdGiVisualStyleValue::ofString(const OdString& v) {
  OdGiVisualStyleValue r;
  r.type = kString;
  r.stringValue = v;
  return r;
}

// Fields that the tag does not select are ignored. Doubles are compared exactly, without a
// tolerance, so a NaN value is unequal even to itself. A type without a case here is equal on the
// tag alone.
bool OdGiVisualStyleValue::operator==(const OdGiVisualStyleValue& other) const {
  if (type != other.type) return false;
  switch (type) {
    case kBoolean: return boolValue == other.boolValue;
    case kInt: return intValue == other.intValue;
    case kDouble: return doubleValue == other.doubleValue;
    case kColor: return colorValue == other.colorValue;
    case kString: return stringValue == other.stringValue;
    default: return true;
  }
}

const OdGiVisualStyleValue& OdGiVisualStyle::property(int index) const {
  if (index < 0 || index >= kPropertyCount) throw OdError_InvalidIndex();
  return m_values[index];
}

OdGiVisualStyle::Operation OdGiVisualStyle::operationOf(int index) const {
  if (index < 0 || index >= kPropertyCount) throw OdError_InvalidIndex();
  return m_operations[index];
}

// The index is tested before either array is touched, so a throw leaves the style unchanged. The
// value's type is not compared with the one held before: the new value brings its own.
void OdGiVisualStyle::setProperty(int index, const OdGiVisualStyleValue& value, Operation operation) {
  if (index < 0 || index >= kPropertyCount) throw OdError_InvalidIndex();
  m_values[index] = value;
  m_operations[index] = operation;
}

// Operations count as well: two styles with the same values differ if one index has another
// operation.
bool OdGiVisualStyle::isEqualTo(const OdGiVisualStyle& other) const {
  if (type() != other.type()) return false;
  for (int i = 0; i < kPropertyCount; ++i)
    if (!(property(i) == other.property(i)) || operationOf(i) != other.operationOf(i)) return false;
  return true;
}

void OdGiVisualStyle::assignFrom(const OdGiVisualStyle& other) {
  if (&other == this) return;
  setType(other.type());
  for (int i = 0; i < kPropertyCount; ++i) setProperty(i, other.property(i), other.operationOf(i));
}

namespace {

// Packs the method into the top byte, then red, green and blue; (0, 0, 255) gives the low 24 bits
// 0x0000FF. Components must stay within 0 to 255, as a larger one would spill into the byte above.
OdCmRawColor trueColor(OdUInt32 r, OdUInt32 g, OdUInt32 b) {
  return OdCmRawColor((OdUInt32(OdCmRawColor::kTrueColor) << 24) | (r << 16) | (g << 8) | b);
}
OdCmRawColor colorIndex7() { return OdCmRawColor((OdUInt32(OdCmRawColor::kColorIndex) << 24) | 7u); }
// For methods that need no colour data; the low 24 bits stay zero.
OdCmRawColor methodOnly(OdCmRawColor::Method m) { return OdCmRawColor(OdUInt32(m) << 24); }

}  // namespace

OdGiVisualStyleDataContainer::OdGiVisualStyleDataContainer() {
  using V = OdGiVisualStyleValue;
  setType(10);
  // Position is the property index, so an entry added or dropped in the middle shifts all later
  // ones. For example, index 4 is the double 0.6 and index 54 the string. Too many entries fail to
  // compile, but too few would leave default-made values at the end.
  const V values[kPropertyCount] = {
      V::ofInt(2),  V::ofInt(2),  V::ofInt(0),  V::ofInt(0),  V::ofDouble(0.6), V::ofDouble(30.0),
      V::ofColor(trueColor(255, 255, 255)),                                      // 6
      V::ofInt(1),  V::ofInt(4),  V::ofColor(colorIndex7()), V::ofColor(methodOnly(OdCmRawColor::kNone)),  // 7-10
      V::ofInt(1),  V::ofInt(1),  V::ofDouble(1.0), V::ofInt(8), V::ofColor(colorIndex7()),             // 11-15
      V::ofDouble(1.0), V::ofInt(1), V::ofInt(6), V::ofInt(2), V::ofColor(colorIndex7()),               // 16-20
      V::ofInt(5),  V::ofInt(0),  V::ofInt(0),  V::ofBool(false), V::ofInt(1),                          // 21-25
      V::ofDouble(0.0), V::ofInt(0), V::ofBool(false), V::ofBool(true), V::ofBool(true),                 // 26-30
      V::ofBool(false), V::ofBool(false), V::ofBool(false), V::ofBool(false), V::ofBool(false),         // 31-35
      V::ofBool(false), V::ofInt(50), V::ofDouble(0.0), V::ofDouble(1.0), V::ofInt(0),                  // 36-40
      V::ofColor(trueColor(0, 0, 0)), V::ofInt(50), V::ofInt(3), V::ofColor(trueColor(0, 0, 255)),      // 41-44
      V::ofBool(false), V::ofInt(50), V::ofInt(50), V::ofInt(50), V::ofBool(false), V::ofInt(50),       // 45-50
      V::ofColor(methodOnly(OdCmRawColor::kByLayer)), V::ofDouble(1.0), V::ofInt(2),                    // 51-53
      V::ofString(OdString(OD_T("strokes_ogs.tif"))), V::ofBool(false), V::ofDouble(1.0), V::ofDouble(1.0),  // 54-57
  };
  // Each default is stored with kSet, so the operations are filled along with the values.
  for (int i = 0; i < kPropertyCount; ++i) setProperty(i, values[i], kSet);
}
