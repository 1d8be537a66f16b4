/*
 * Holds the fixed scale and media data and turns it into the form the validator uses. Media are
 * written as compact rows of a canonical name and margins; entryOf reads size and units out of the
 * name, and appendRows collects the entries. Each media table is built on its first request and
 * then shared by reference for the rest of the process. The PDF rows feed two tables, so an edit
 * to them shows in both. Scales are a constant array searched by factor, where the order of the
 * rows decides between equal factors.
 */
#include "layouts/OdDbPlotSettingsValidatorTables.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// A row's position must equal its type, since standardScaleIndexOf returns the position. Several
// factors occur more than once: 1.0 in rows 0, 15 and 16, 0.5 in 14 and 17, 0.25 in 13 and 18,
// 0.0625 in 11 and 22, 0.125 in 20 and 34. Moving rows would therefore change which type a factor
// is reported as.
constexpr OdPlotStandardScale kScales[kStandardScaleCount] = {
    {1, 1, 0, 1.0},
    {1, 1536, 1, 0.0006510416666667},
    {1, 768, 2, 0.0013020833333333},
    {1, 384, 3, 0.0026041666666667},
    {1, 192, 4, 0.0052083333333333},
    {1, 128, 5, 0.0078125},
    {1, 96, 6, 0.0104166666666667},
    {1, 64, 7, 0.015625},
    {1, 48, 8, 0.0208333333333333},
    {1, 32, 9, 0.03125},
    {1, 24, 10, 0.0416666666666667},
    {1, 16, 11, 0.0625},
    {1, 12, 12, 0.0833333333333333},
    {1, 4, 13, 0.25},
    {1, 2, 14, 0.5},
    {1, 1, 15, 1.0},
    {1, 1, 16, 1.0},
    {1, 2, 17, 0.5},
    {1, 4, 18, 0.25},
    {1, 5, 19, 0.2},
    {1, 8, 20, 0.125},
    {1, 10, 21, 0.1},
    {1, 16, 22, 0.0625},
    {1, 20, 23, 0.05},
    {1, 30, 24, 0.03333333333333},
    {1, 40, 25, 0.025},
    {1, 50, 26, 0.02},
    {1, 100, 27, 0.01},
    {2, 1, 28, 2.0},
    {4, 1, 29, 4.0},
    {8, 1, 30, 8.0},
    {10, 1, 31, 10.0},
    {100, 1, 32, 100.0},
    {1000, 1, 33, 1000.0},
    {1, 8, 34, 0.125},
};

// Margins in the order left, bottom, right, top, in the row's units.
struct Margins {
  // The constants below fill these by position, so reordering the fields would move values to
  // other edges without a compile error.
  double left, bottom, right, top;
};

// There are no size or unit columns: both are parsed from the name, so a new row must follow the
// "(W_x_H_Units)" pattern exactly.
struct Row {
  const char* name;
  Margins margins;
};

constexpr Margins kLetter{0.25, 0.25, 0.25, 0.25};
constexpr Margins kAnsiArch{0.25, 0.75, 0.25, 0.75};
// In millimetres, as the rows using it are: a 210 x 297 sheet keeps 210 - 15 = 195 by 297 - 40 =
// 257.
constexpr Margins kIsoNone{7.5, 20, 7.5, 20};
constexpr Margins kPixels{0, 0, 0, 0};
// The same margin as kInchBleed in the other unit: 0.03125 inches x 25.4 = 0.79375 mm. A change to
// one calls for a change to the other.
constexpr Margins kIsoBleed{0.79375, 0.79375, 0.79375, 0.79375};
constexpr Margins kInchBleed{0.03125, 0.03125, 0.03125, 0.03125};
// The expand and plain PDF margins agree at left and bottom and differ at right and top. The inch
// pairs are close to the millimetre ones divided by 25.4: 5.79375 / 25.4 is about 0.2281.
constexpr Margins kPdfIsoExpand{5.79375, 5.79375, 10.79375, 10.79375};
constexpr Margins kPdfIso{5.79375, 5.79375, 17.79375, 17.79375};
constexpr Margins kPdfInchExpand{0.2281004, 0.2281009, 0.4249508, 0.4249489};
constexpr Margins kPdfInch{0.2281004, 0.2281009, 0.7005414, 0.7005394};

// Portrait and landscape need separate rows because width and height are taken from the name in
// the order written. The row order is also the order in which the finished table lists the media.
const Row kNoneRows[] = {
    {"Letter_(8.50_x_11.00_Inches)", kLetter},          {"Legal_(8.50_x_14.0_Inches)", kLetter},
    {"ANSI_A_(8.50_x_11.00_Inches)", kAnsiArch},        {"ANSI_A_(11.00_x_8.50_Inches)", kAnsiArch},
    {"ANSI_B_(11.00_x_17.00_Inches)", kAnsiArch},       {"ANSI_B_(17.00_x_11.00_Inches)", kAnsiArch},
    {"ANSI_C_(17.00_x_22.00_Inches)", kAnsiArch},       {"ANSI_C_(22.00_x_17.00_Inches)", kAnsiArch},
    {"ANSI_D_(22.00_x_34.00_Inches)", kAnsiArch},       {"ANSI_D_(34.00_x_22.00_Inches)", kAnsiArch},
    {"ANSI_E_(34.00_x_44.00_Inches)", kAnsiArch},       {"ANSI_E_(44.00_x_34.00_Inches)", kAnsiArch},
    {"ARCH_C_(18.00_x_24.00_Inches)", kAnsiArch},       {"ARCH_C_(24.00_x_18.00_Inches)", kAnsiArch},
    {"ARCH_D_(24.00_x_36.00_Inches)", kAnsiArch},       {"ARCH_D_(36.00_x_24.00_Inches)", kAnsiArch},
    {"ARCH_E_(36.00_x_48.00_Inches)", kAnsiArch},       {"ARCH_E_(48.00_x_36.00_Inches)", kAnsiArch},
    {"ARCH_E1_(30.00_x_42.00_Inches)", kAnsiArch},      {"ARCH_E1_(42.00_x_30.00_Inches)", kAnsiArch},
    {"ISO_A4_(210.00_x_297.00_MM)", kIsoNone},          {"ISO_A4_(297.00_x_210.00_MM)", kIsoNone},
    {"ISO_A3_(297.00_x_420.00_MM)", kIsoNone},          {"ISO_A3_(420.00_x_297.00_MM)", kIsoNone},
    {"ISO_A2_(420.00_x_594.00_MM)", kIsoNone},          {"ISO_A2_(594.00_x_420.00_MM)", kIsoNone},
    {"ISO_A1_(594.00_x_841.00_MM)", kIsoNone},          {"ISO_A1_(841.00_x_594.00_MM)", kIsoNone},
    {"ISO_A0_(841.00_x_1189.00_MM)", kIsoNone},         {"ISO_A0_(1189.00_x_841.00_MM)", kIsoNone},
    {"ISO_B5_(182.00_x_237.00_MM)", kIsoNone},          {"ISO_B5_(237.00_x_182.00_MM)", kIsoNone},
    {"ISO_B4_(250.00_x_354.00_MM)", kIsoNone},          {"ISO_B4_(354.00_x_250.00_MM)", kIsoNone},
    {"ISO_B2_(500.00_x_707.00_MM)", kIsoNone},          {"ISO_B2_(707.00_x_500.00_MM)", kIsoNone},
    {"ISO_B1_(707.00_x_1000.00_MM)", kIsoNone},         {"ISO_B1_(1000.00_x_707.00_MM)", kIsoNone},
    {"ISO_C5_(229.00_x_162.00_MM)", kIsoNone},          {"700mm_(700.00_x_1000.00_MM)", kIsoNone},
    {"VGA_(480.00_x_640.00_Pixels)", kPixels},          {"XGA_(768.00_x_1024.00_Pixels)", kPixels},
    {"Super_VGA_(600.00_x_800.00_Pixels)", kPixels},    {"XGA_Hi-Res_(1200.00_x_1600.00_Pixels)", kPixels},
    {"Sun_Hi-Res_(1280.00_x_1600.00_Pixels)", kPixels}, {"Sun_Standard_(900.00_x_1152.00_Pixels)", kPixels},
};

// These come first in the ePlot table, ahead of the PDF rows. A name is not a unique key here: the
// 707 x 1000 B1 row occurs twice, and both count towards the table's size and positions.
const Row kEPlotRows[] = {
    {"ISO_full_bleed_B5_(250.00_x_176.00_MM)", kIsoBleed},     {"ISO_full_bleed_B5_(176.00_x_250.00_MM)", kIsoBleed},
    {"ISO_full_bleed_B4_(353.00_x_250.00_MM)", kIsoBleed},     {"ISO_full_bleed_B4_(250.00_x_353.00_MM)", kIsoBleed},
    {"ISO_full_bleed_B3_(500.00_x_353.00_MM)", kIsoBleed},     {"ISO_full_bleed_B3_(353.00_x_500.00_MM)", kIsoBleed},
    {"ISO_full_bleed_B2_(707.00_x_500.00_MM)", kIsoBleed},     {"ISO_full_bleed_B2_(500.00_x_707.00_MM)", kIsoBleed},
    {"ISO_full_bleed_B1_(1000.00_x_707.00_MM)", kIsoBleed},    {"ISO_full_bleed_B1_(707.00_x_1000.00_MM)", kIsoBleed},
    {"ISO_full_bleed_B0_(1414.00_x_1000.00_MM)", kIsoBleed},   {"ISO_full_bleed_B0_(1000.00_x_1414.00_MM)", kIsoBleed},
    {"ISO_full_bleed_A5_(210.00_x_148.00_MM)", kIsoBleed},     {"ISO_full_bleed_A5_(148.00_x_210.00_MM)", kIsoBleed},
    {"ISO_full_bleed_2A0_(1189.00_x_1682.00_MM)", kIsoBleed},  {"ISO_full_bleed_4A0_(1682.00_x_2378.00_MM)", kIsoBleed},
    {"ISO_full_bleed_A4_(297.00_x_210.00_MM)", kIsoBleed},     {"ISO_full_bleed_A4_(210.00_x_297.00_MM)", kIsoBleed},
    {"ISO_full_bleed_A3_(420.00_x_297.00_MM)", kIsoBleed},     {"ISO_full_bleed_A3_(297.00_x_420.00_MM)", kIsoBleed},
    {"ISO_full_bleed_A2_(594.00_x_420.00_MM)", kIsoBleed},     {"ISO_full_bleed_A2_(420.00_x_594.00_MM)", kIsoBleed},
    {"ISO_full_bleed_A1_(841.00_x_594.00_MM)", kIsoBleed},     {"ISO_full_bleed_A1_(594.00_x_841.00_MM)", kIsoBleed},
    {"ISO_full_bleed_A0_(841.00_x_1189.00_MM)", kIsoBleed},    {"ISO_full_bleed_B1_(707.00_x_1000.00_MM)", kIsoBleed},
    {"ARCH_full_bleed_E1_(30.00_x_42.00_Inches)", kInchBleed}, {"ARCH_full_bleed_E_(36.00_x_48.00_Inches)", kInchBleed},
    {"ARCH_full_bleed_D_(36.00_x_24.00_Inches)", kInchBleed},  {"ARCH_full_bleed_D_(24.00_x_36.00_Inches)", kInchBleed},
    {"ARCH_full_bleed_C_(24.00_x_18.00_Inches)", kInchBleed},  {"ARCH_full_bleed_C_(18.00_x_24.00_Inches)", kInchBleed},
    {"ARCH_full_bleed_B_(18.00_x_12.00_Inches)", kInchBleed},  {"ARCH_full_bleed_B_(12.00_x_18.00_Inches)", kInchBleed},
    {"ARCH_full_bleed_A_(12.00_x_9.00_Inches)", kInchBleed},   {"ARCH_full_bleed_A_(9.00_x_12.00_Inches)", kInchBleed},
    {"ANSI_full_bleed_F_(28.00_x_40.00_Inches)", kInchBleed},  {"ANSI_full_bleed_E_(34.00_x_44.00_Inches)", kInchBleed},
    {"ANSI_full_bleed_D_(34.00_x_22.00_Inches)", kInchBleed},  {"ANSI_full_bleed_D_(22.00_x_34.00_Inches)", kInchBleed},
    {"ANSI_full_bleed_C_(22.00_x_17.00_Inches)", kInchBleed},  {"ANSI_full_bleed_C_(17.00_x_22.00_Inches)", kInchBleed},
    {"ANSI_full_bleed_B_(17.00_x_11.00_Inches)", kInchBleed},  {"ANSI_full_bleed_B_(11.00_x_17.00_Inches)", kInchBleed},
    {"ANSI_full_bleed_A_(11.00_x_8.50_Inches)", kInchBleed},   {"ANSI_full_bleed_A_(8.50_x_11.00_Inches)", kInchBleed},
};

// An expand row is the same sheet with smaller right and top margins: for A4 at 210 wide, 210 -
// 5.79375 - 10.79375 leaves 193.4125, against 186.4125 for the plain row. Some plain names, such
// as "ISO_A4_(210.00_x_297.00_MM)", also stand in kNoneRows with other margins, so a canonical
// name fixes the margins only together with its device.
const Row kPdfRows[] = {
    {"ISO_expand_A0_(841.00_x_1189.00_MM)", kPdfIsoExpand},
    {"ISO_A0_(841.00_x_1189.00_MM)", kPdfIso},
    {"ISO_expand_A1_(841.00_x_594.00_MM)", kPdfIsoExpand},
    {"ISO_expand_A1_(594.00_x_841.00_MM)", kPdfIsoExpand},
    {"ISO_A1_(841.00_x_594.00_MM)", kPdfIso},
    {"ISO_A1_(594.00_x_841.00_MM)", kPdfIso},
    {"ISO_expand_A2_(594.00_x_420.00_MM)", kPdfIsoExpand},
    {"ISO_expand_A2_(420.00_x_594.00_MM)", kPdfIsoExpand},
    {"ISO_A2_(594.00_x_420.00_MM)", kPdfIso},
    {"ISO_A2_(420.00_x_594.00_MM)", kPdfIso},
    {"ISO_expand_A3_(420.00_x_297.00_MM)", kPdfIsoExpand},
    {"ISO_expand_A3_(297.00_x_420.00_MM)", kPdfIsoExpand},
    {"ISO_A3_(420.00_x_297.00_MM)", kPdfIso},
    {"ISO_A3_(297.00_x_420.00_MM)", kPdfIso},
    {"ISO_expand_A4_(297.00_x_210.00_MM)", kPdfIsoExpand},
    {"ISO_expand_A4_(210.00_x_297.00_MM)", kPdfIsoExpand},
    {"ISO_A4_(297.00_x_210.00_MM)", kPdfIso},
    {"ISO_A4_(210.00_x_297.00_MM)", kPdfIso},
    {"ARCH_expand_E1_(30.00_x_42.00_Inches)", kPdfInchExpand},
    {"ARCH_E1_(30.00_x_42.00_Inches)", kPdfInch},
    {"ARCH_expand_E_(36.00_x_48.00_Inches)", kPdfInchExpand},
    {"ARCH_E_(36.00_x_48.00_Inches)", kPdfInch},
    {"ARCH_expand_D_(36.00_x_24.00_Inches)", kPdfInchExpand},
    {"ARCH_expand_D_(24.00_x_36.00_Inches)", kPdfInchExpand},
    {"ARCH_D_(36.00_x_24.00_Inches)", kPdfInch},
    {"ARCH_D_(24.00_x_36.00_Inches)", kPdfInch},
    {"ARCH_expand_C_(24.00_x_18.00_Inches)", kPdfInchExpand},
    {"ARCH_expand_C_(18.00_x_24.00_Inches)", kPdfInchExpand},
    {"ARCH_C_(24.00_x_18.00_Inches)", kPdfInch},
    {"ARCH_C_(18.00_x_24.00_Inches)", kPdfInch},
    {"ANSI_expand_E_(34.00_x_44.00_Inches)", kPdfInchExpand},
    {"ANSI_E_(34.00_x_44.00_Inches)", kPdfInch},
    {"ANSI_expand_D_(34.00_x_22.00_Inches)", kPdfInchExpand},
    {"ANSI_expand_D_(22.00_x_34.00_Inches)", kPdfInchExpand},
    {"ANSI_D_(34.00_x_22.00_Inches)", kPdfInch},
    {"ANSI_D_(22.00_x_34.00_Inches)", kPdfInch},
    {"ANSI_expand_C_(22.00_x_17.00_Inches)", kPdfInchExpand},
    {"ANSI_expand_C_(17.00_x_22.00_Inches)", kPdfInchExpand},
    {"ANSI_C_(22.00_x_17.00_Inches)", kPdfInch},
    {"ANSI_C_(17.00_x_22.00_Inches)", kPdfInch},
    {"ANSI_expand_B_(17.00_x_11.00_Inches)", kPdfInchExpand},
    {"ANSI_expand_B_(11.00_x_17.00_Inches)", kPdfInchExpand},
    {"ANSI_B_(17.00_x_11.00_Inches)", kPdfInch},
    {"ANSI_B_(11.00_x_17.00_Inches)", kPdfInch},
    {"ANSI_expand_A_(11.00_x_8.50_Inches)", kPdfInchExpand},
    {"ANSI_expand_A_(8.50_x_11.00_Inches)", kPdfInchExpand},
    {"ANSI_A_(11.00_x_8.50_Inches)", kPdfInch},
    {"ANSI_A_(8.50_x_11.00_Inches)", kPdfInch},
};

// Sizes and units come from the name's last bracket, "(W_x_H_Units)"; the local name is the
// canonical name with blanks for underscores.
OdPlotMediaEntry entryOf(const Row& row) {
  OdPlotMediaEntry e;
  e.canonicalName = OdString(row.name);
  e.localName = e.canonicalName;
  // Done on the copy, so the canonical name keeps its underscores.
  e.localName.substituteChar(OD_T('_'), OD_T(' '));
  // The row must contain a bracket, as the result is used without a null test.
  const char* open = std::strrchr(row.name, '(');
  char* end = nullptr;
  // strtod stops at the first character that is no part of the number and leaves end there. For
  // "(297.00_x_210.00_MM)" it gives 297 with end at "_x_210.00_MM)"; three characters on, the
  // second call gives 210 with end at "_MM)".
  e.width = std::strtod(open + 1, &end);
  e.height = std::strtod(end + 3, &end);  // skips "_x_"
  const char* unit = end + 1;
  // Gives 0 for inches, 2 for pixels and 1 for everything else, which in these rows is "MM"; a
  // misspelt unit would thus count as millimetres. Six characters are compared so that the closing
  // bracket does not matter.
  e.units = std::strncmp(unit, "Inches", 6) == 0 ? 0 : (std::strncmp(unit, "Pixels", 6) == 0 ? 2 : 1);
  e.leftMargin = row.margins.left;
  e.bottomMargin = row.margins.bottom;
  e.rightMargin = row.margins.right;
  e.topMargin = row.margins.top;
  return e;
}

// The row count is deduced from the array, so adding a row needs no constant here. Rows go behind
// whatever the output already holds, which lets one table be joined from two arrays.
template <std::size_t N>
void appendRows(OdArray<OdPlotMediaEntry>& out, const Row (&rows)[N]) {
  for (const Row& r : rows) out.append(entryOf(r));
}

}  // namespace

const OdPlotStandardScale* standardScaleTable() { return kScales; }

// Searching downwards makes the highest row win among equal factors: 1.0 gives 16, so row 0 is
// never the answer, and 0.125 gives 20 because row 34 lies outside the search, as does row 33 with
// 1000. The tolerance is absolute: 0.08333 finds row 12, but 0.0833 is about 3.3e-5 off and gives
// -1. The closest different factors searched, 0.01 and 0.0104166666666667, are some 4e-4 apart, so
// two of them cannot both fit. A NaN fails each comparison and gives -1.
OdInt32 standardScaleIndexOf(double factor) {
  for (OdInt32 i = 32; i >= 0; --i)
    if (std::fabs(kScales[i].factor - factor) <= 1e-5) return i;
  return -1;
}

// The static initialiser runs once, on the first call, even if several threads arrive together.
// Callers share the one array, so a caller that wants to alter entries has to work on its own
// copy.
const OdArray<OdPlotMediaEntry>& noneDeviceMediaTable() {
  // Kept for the whole process (never freed), so that no release runs after the memory hooks go.
  static const OdArray<OdPlotMediaEntry>* const table = [] {
    auto* t = new OdArray<OdPlotMediaEntry>();
    appendRows(*t, kNoneRows);
    return t;
  }();
  return *table;
}

const OdArray<OdPlotMediaEntry>& pdfMediaTable() {
  // Kept for the whole process (never freed), so that no release runs after the memory hooks go.
  static const OdArray<OdPlotMediaEntry>* const table = [] {
    auto* t = new OdArray<OdPlotMediaEntry>();
    appendRows(*t, kPdfRows);
    return t;
  }();
  return *table;
}

const OdArray<OdPlotMediaEntry>& ePlotMediaTable() {
  // Kept for the whole process (never freed), so that no release runs after the memory hooks go.
  static const OdArray<OdPlotMediaEntry>* const table = [] {
    auto* t = new OdArray<OdPlotMediaEntry>();
    // The order fixes the positions: the 46 full bleed rows take 0 to 45 and the first PDF row is
    // at 46.
    appendRows(*t, kEPlotRows);
    appendRows(*t, kPdfRows);
    return t;
  }();
  return *table;
}
