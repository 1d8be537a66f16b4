#pragma once
// Small enumerations with the words that name their values in model text.

#include <cstdint>

namespace ACIS {
namespace Enum {

struct Row {
  const char* name;
  int32_t value;
};

class Base {
 public:
  explicit Base(int32_t value = 0) : m_value(value) {}
  virtual ~Base() = default;
  // The rows ordered by value.
  virtual const Row* table() const = 0;
  virtual int count() const = 0;
  // The name of the first row whose value is not below the current one; the decimal form for a
  // value above every row, which parse reads back.
  virtual const char* word() const;
  virtual void setValue(int32_t value) { m_value = value; }
  // A row's name without regard to case, or the decimal form of a value from 0 to count - 1;
  // false for anything else.
  virtual bool parse(const char* word);

  int32_t value() const { return m_value; }

 protected:
  int32_t m_value;

 private:
  mutable char m_number[16] = {};
};

// An enumeration of a kind the reader does not know: its value and the text it was read with.
class Unknown : public Base {
 public:
  Unknown() = default;
  const Row* table() const override { return nullptr; }
  int count() const override { return 0; }
  const char* word() const override { return m_text; }
  void setValue(int32_t value) override;
  // The text (at most 20 characters kept) and its leading decimal integer.
  bool parse(const char* word) override;

 private:
  char m_text[21] = {'0', 0};
};

// clang-format off
#define ACIS_ENUM_CLASS(Name)                                   \
  class Name : public Base {                                    \
   public:                                                      \
    explicit Name(int32_t value = 0) : Base(value) {}           \
    const Row* table() const override;                          \
    int count() const override;                                 \
  };
// clang-format on

ACIS_ENUM_CLASS(Continuity)
ACIS_ENUM_CLASS(Vblend_Auto)
ACIS_ENUM_CLASS(IntCurveExtendType)
ACIS_ENUM_CLASS(Bs_BigForm)
ACIS_ENUM_CLASS(CurveExtensionType)
ACIS_ENUM_CLASS(ExactSplSurExtendType)
ACIS_ENUM_CLASS(Bs_BigSing)
ACIS_ENUM_CLASS(RadiusCount)
ACIS_ENUM_CLASS(LeftRightEdge)
ACIS_ENUM_CLASS(Split_Action)
ACIS_ENUM_CLASS(Copy_Action)
ACIS_ENUM_CLASS(Merge_Action)
ACIS_ENUM_CLASS(Trans_Action)
ACIS_ENUM_CLASS(FFblend_Convexity)
ACIS_ENUM_CLASS(BlendHow)
ACIS_ENUM_CLASS(Save_Approx_Level)
ACIS_ENUM_CLASS(Bs_Form)
ACIS_ENUM_CLASS(Bs_Sing)
ACIS_ENUM_CLASS(SfType)
ACIS_ENUM_CLASS(Cross_Section_Form)

#undef ACIS_ENUM_CLASS

}  // namespace Enum
}  // namespace ACIS
