/*
 * Turns enumeration values into the words of model text and back, over constant tables of name and
 * value rows. Each table class supplies its rows through table() and count(), and the shared
 * word() and parse() in Base work on whatever rows they get. word() searches by halves, so the
 * rows must stand in ascending order of value, while parse() scans them in turn and may meet them
 * in any order. Unknown has no rows and keeps the text itself next to the number.
 */
#include "acis/file/AUXEnum.h"

#include <cstdio>
#include <cstring>

#include "acis/file/AcisText.h"

namespace ACIS {
namespace Enum {

// Finds the first row whose value is not below m_value. Where two rows share a value the upper one
// is written: RadiusCount 0 narrows 0..4 to 0..2, 0..1 and then 1..1, giving "single_radius",
// though parse also takes "one_radius".
const char* Base::word() const {
  const Row* rows = table();
  const int n = count();
  if (!rows || n == 0) return "";
  int lo = 0, hi = n;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (rows[mid].value < m_value)
      lo = mid + 1;
    else
      hi = mid;
  }
  // A value that falls between rows or below the first one gets the name of the next higher row,
  // not a number.
  if (lo < n) return rows[lo].name;
  // The number goes into a buffer of this object, so the returned pointer lasts no longer than the
  // object and its text changes with a later call for another number.
  std::snprintf(m_number, sizeof m_number, "%d", m_value);
  return m_number;
}

// On failure the value stays as it was, so a caller may keep its default.
bool Base::parse(const char* word) {
  if (!word) return false;
  const Row* rows = table();
  for (int i = 0; i < count(); ++i)
    if (equalNoCase(rows[i].name, word)) {
      m_value = rows[i].value;
      return true;
    }
  const long long n = leadingInteger(word);
  // Comparing with the decimal text of n turns away words that merely start with a number, such as
  // "1x" or "01". The limit is the number of rows, not the highest value.
  if (n >= 0 && n < count() && equalNoCase(decimalText(n).c_str(), word)) {
    m_value = static_cast<int32_t>(n);
    return true;
  }
  return false;
}

void Unknown::setValue(int32_t value) {
  m_value = value;
  std::snprintf(m_text, sizeof m_text, "%d", value);
}

bool Unknown::parse(const char* word) {
  if (!word) return false;
  // strncpy adds no terminator when the word fills all 20 places, hence the explicit zero after
  // it. The number below is taken from the whole word, not from the shortened copy.
  std::strncpy(m_text, word, sizeof m_text - 1);
  m_text[sizeof m_text - 1] = 0;
  m_value = static_cast<int32_t>(leadingInteger(word));
  return true;
}

// clang-format off
#define ACIS_ENUM_TABLE(Name, ...)                                                  \
  namespace {                                                                       \
  const Row k##Name##Rows[] = {__VA_ARGS__};                                        \
  }                                                                                 \
  const Row* Name::table() const { return k##Name##Rows; }                          \
  int Name::count() const { return static_cast<int>(sizeof k##Name##Rows / sizeof(Row)); }
// clang-format on

ACIS_ENUM_TABLE(Continuity, {"unset_continuity", 0}, {"position_continuous", 1}, {"slope_continuous", 2},
                {"curvature_continuous", 3})
ACIS_ENUM_TABLE(Vblend_Auto, {"bl_v_auto_unset", 0})
ACIS_ENUM_TABLE(IntCurveExtendType, {"EXTEND_213", 0}, {"EXTEND_213_G2", 1}, {"EXTEND_214_G2", 2}, {"EXTEND_G1", 3},
                {"UNEXTENDED", 4})
ACIS_ENUM_TABLE(Bs_BigForm, {"OPEN", 0}, {"CLOSED", 1}, {"PERIODIC", 2}, {"CLOSURE_UNSET", 3})
ACIS_ENUM_TABLE(CurveExtensionType, {"curvature", 0}, {"tangent", 1})
ACIS_ENUM_TABLE(ExactSplSurExtendType, {"UNEXTENDED", 0}, {"EXTENDED_G1", 1}, {"VERSION_212_G2", 2})
ACIS_ENUM_TABLE(Bs_BigSing, {"NON_SINGULAR", 0}, {"SINGULAR_LOW", 1}, {"SINGULAR_HIGH", 2}, {"SINGULAR_BOTH", 3},
                {"SINGULARITY_UNKNOWN", 4})
ACIS_ENUM_TABLE(RadiusCount, {"no_radius", -1}, {"single_radius", 0}, {"one_radius", 0}, {"two_radii", 1})
ACIS_ENUM_TABLE(LeftRightEdge, {"left", 0}, {"middle", 1}, {"right", 2})
ACIS_ENUM_TABLE(Split_Action, {"lose", 0}, {"keep", 1}, {"copy", 2}, {"custom", 3})
const Row* Copy_Action::table() const { return kSplit_ActionRows; }
// Must measure the same array that table() returns, since Copy_Action shares the rows of
// Split_Action.
int Copy_Action::count() const { return static_cast<int>(sizeof kSplit_ActionRows / sizeof(Row)); }
// Add new rows in order of value; a row out of place would mislead the search in word().
ACIS_ENUM_TABLE(Merge_Action, {"lose", 0}, {"keep_kept", 1}, {"keep_lost", 2}, {"keep_one", 3}, {"keep_all", 4},
                {"custom", 5})
ACIS_ENUM_TABLE(Trans_Action, {"lose", 0}, {"ignore", 1}, {"apply", 2}, {"custom", 3})
ACIS_ENUM_TABLE(FFblend_Convexity, {"undefined", 0}, {"convex", 1}, {"concave", 2}, {"convex_smooth", 3},
                {"concave_smooth", 4}, {"smooth", 5}, {"convex_cusp", 6}, {"concave_cusp", 7}, {"cusp", 8})
ACIS_ENUM_TABLE(BlendHow, {"default", 0}, {"cap", 1}, {"roll_on", 2}, {"error", 3})
ACIS_ENUM_TABLE(Save_Approx_Level, {"full", 0}, {"summary", 1}, {"none", 2}, {"historical", 3}, {"optimal", 4})
ACIS_ENUM_TABLE(Bs_Form, {"open", 0}, {"closed", 1}, {"periodic", 2}, {"unknown", 3})
ACIS_ENUM_TABLE(Bs_Sing, {"none", 0}, {"low", 1}, {"high", 2}, {"both", 3})
ACIS_ENUM_TABLE(SfType, {"cylinder", 0}, {"torus", 1}, {"pipe", 2}, {"given_twist", 3})
ACIS_ENUM_TABLE(Cross_Section_Form, {"circular", 0}, {"thumbweights", 1}, {"rot_ellipse", 2}, {"rounded_chamfer", 3},
                {"rnd_chamfer", 3}, {"g2_continuous", 4})

#undef ACIS_ENUM_TABLE

}  // namespace Enum
}  // namespace ACIS
