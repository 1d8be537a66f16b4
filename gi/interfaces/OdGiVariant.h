#pragma once
// The typed value of a visual style property: a boolean, an integer, a double, a colour word, a
// string or a named table of further values. Colours and tables live in containers that only
// the variant refers to; every copy makes its own.

#include "runtime/containers/OdArray.h"
#include "runtime/base/OdCmRawColor.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

class OdGiVariant;
using OdGiVariantPtr = OdSmartPtr<OdGiVariant>;

// One named element of a table value.
struct OdGiVariantTableElem {
  OdString name;
  OdGiVariantPtr value;
};

class OdGiVariantColorContainer : public OdRxObject {
 public:
  OdCmRawColor color{0xC2000000u};
};

class OdGiVariantTableContainer : public OdRxObject {
 public:
  OdArray<OdGiVariantTableElem> elements;
};

class OdGiVariant : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiVariant);

  enum VariantType : OdInt32 {
    kUndefined = 0,
    kBoolean = 1,
    kInt = 2,
    kDouble = 3,
    kColor = 4,
    kString = 5,
    kTable = 6
  };

  OdGiVariant() = default;
  ~OdGiVariant() override = default;
  OdGiVariant(const OdGiVariant&) = delete;
  OdGiVariant& operator=(const OdGiVariant&) = delete;

  // A new type-0 value through the registered class (OdError 254 when it is not registered).
  static OdGiVariantPtr createObject();

  VariantType type() const { return m_type; }
  VariantType variantType() const { return m_type; }

  void setBooleanValue(bool value);
  void setIntegerValue(OdInt32 value);
  void setDoubleValue(double value);
  void setStringValue(const OdString& value);
  void setColorValue(const OdCmRawColor& value);

  // OdError_InvalidVariantType for another kind; no conversion takes place.
  bool booleanValue() const;
  OdInt32 integerValue() const;
  double doubleValue() const;
  const OdString& stringValue() const;
  // The word inside the container, which callers may change in place.
  OdCmRawColor& colorValue();
  const OdCmRawColor& colorValue() const;

  OdInt32 tableSize() const;
  // Null at or past the end (the name is left as it was).
  OdGiVariant* tableElementAt(OdInt32 index, OdString& name) const;
  // Exact, case-sensitive name match; null when absent.
  OdGiVariant* tableElementNamed(const OdString& name) const;
  // Turns a value of another kind into an empty table first.
  void setTableElement(const OdString& name, const OdGiVariant& value);

  // A deep copy by the source's type.
  void assignFrom(const OdGiVariant& source);
  bool isEqualTo(const OdGiVariant& other) const;

  void copyContentsFrom(const OdRxObject* source) override;

 private:
  void drop();

  VariantType m_type = kUndefined;
  bool m_bool = false;
  OdInt32 m_int = 0;
  double m_double = 0.0;
  OdString m_string;
  OdSmartPtr<OdGiVariantColorContainer> m_color;
  OdSmartPtr<OdGiVariantTableContainer> m_table;
};

// A true colour word from red, green and blue bytes.
constexpr OdCmRawColor odGiTrueColor(OdUInt8 red, OdUInt8 green, OdUInt8 blue) {
  return OdCmRawColor((OdUInt32(OdCmRawColor::kTrueColor) << 24) | (OdUInt32(red) << 16) | (OdUInt32(green) << 8) |
                      OdUInt32(blue));
}
