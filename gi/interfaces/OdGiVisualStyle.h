#pragma once
// A visual style: a type and 58 properties (faces 0-6, edges 7-24 and 53, display 25-27, the rest
// further settings), each a typed value with an operation. Two styles are equal when their types
// and every property's value and operation are; assignment takes the type first, then the values.

#include "runtime/OdCmRawColor.h"
#include "runtime/OdRxClass.h"
#include "runtime/OdString.h"

struct OdGiVisualStyleValue {
  enum Type : OdInt32 { kUndefined = 0, kBoolean = 1, kInt = 2, kDouble = 3, kColor = 4, kString = 5 };
  Type type = kUndefined;
  bool boolValue = false;
  OdInt32 intValue = 0;
  double doubleValue = 0.0;
  OdCmRawColor colorValue;
  OdString stringValue;

  static OdGiVisualStyleValue ofBool(bool v);
  static OdGiVisualStyleValue ofInt(OdInt32 v);
  static OdGiVisualStyleValue ofDouble(double v);
  static OdGiVisualStyleValue ofColor(const OdCmRawColor& v);
  static OdGiVisualStyleValue ofString(const OdString& v);
  // Type and the value of that type.
  bool operator==(const OdGiVisualStyleValue& other) const;
};

class OdGiVisualStyle : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdGiVisualStyle);

  static constexpr int kPropertyCount = 58;
  // Property 25: bit 0 shows backgrounds.
  static constexpr int kDisplaySettings = 25;
  enum Operation : OdInt32 { kInherit = 0, kSet = 1 };

  virtual OdInt32 type() const { return m_type; }
  virtual void setType(OdInt32 type) { m_type = type; }
  // OdError_InvalidIndex outside 0..57.
  virtual const OdGiVisualStyleValue& property(int index) const;
  virtual Operation operationOf(int index) const;
  virtual void setProperty(int index, const OdGiVisualStyleValue& value, Operation operation = kSet);

  bool isEqualTo(const OdGiVisualStyle& other) const;
  void assignFrom(const OdGiVisualStyle& other);

private:
  OdInt32 m_type = 0;
  OdGiVisualStyleValue m_values[kPropertyCount];
  Operation m_operations[kPropertyCount] = {};
};

ODRX_DEFINE_RTTI_INLINE(OdGiVisualStyle, OdRxObject, OD_T("OdGiVisualStyle"))

using OdGiVisualStylePtr = OdSmartPtr<OdGiVisualStyle>;

// A visual style as freshly made: type 10 and the default value of every property.
class OdGiVisualStyleDataContainer : public OdGiVisualStyle {
public:
  OdGiVisualStyleDataContainer();
};
