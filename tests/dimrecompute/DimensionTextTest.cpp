// The text a dimension shows for a measured value: units, precision, rounding, zero suppression,
// stacks, tolerances, limits, alternate units, sub-units, prefixes and suffixes, user text.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dimrecompute/OdDimRecomputor.h"
#include "dimension/OdDb3PointAngularDimension.h"
#include "dimension/OdDbOrdinateDimension.h"
#include "dimension/OdDbRadialDimension.h"
#include "dimension/OdDbDiametricDimension.h"
#include "dimension/OdDbRadialDimensionLarge.h"
#include "dimension/OdDbDimensionRecomputePE.h"
#include "tests/dimrecompute/RecomputeFixture.h"
#include "tests/support/TestText.h"

namespace recompute_text_test {

using recompute_test::RecomputeFixture;
using DimSetup = std::function<void(OdDbDimension*)>;

// One row of a table: the setup is applied to a new dimension, then the value and the user text
// are formatted and compared with the expected text. Rows are filled by position, so a reordered
// field shifts each table below.
struct TextCase {
  const char* name;
  DimSetup setup;
  // Drawing units for the linear tables, radians for the angular one.
  double value;
  // Empty means the measured text alone; "<>" in it stands for the measurement.
  const char* userText;
  // Null in the rows that only ask for some text; such a row must not reach the string comparison.
  const char* expected;
};

// Keeps the low byte of each code unit, which is exact for the ASCII texts expected here.
std::string narrow(const OdString& s) {
  std::string out;
  for (int i = 0; i < s.getLength(); ++i) out += static_cast<char>(s.codeUnitAt(i));
  return out;
}

// Two decimals, no zero suppression, no alignment code: what most cases start from.
void base(OdDbDimension* d) {
  d->assignDimlunit(2);
  d->assignDimdec(2);
  d->assignDimzin(0);
  // Without this, texts could open with an alignment code such as "\A1;", which has a case of its
  // own.
  d->assignDimtolj(0);
}
// The base settings come first, so a case can override any of them. The inner function is captured
// by copy because the returned one runs later, when the table is walked.
DimSetup with(std::function<void(OdDbDimension*)> more) {
  return [more](OdDbDimension* d) {
    base(d);
    more(d);
  };
}

class DimensionText : public RecomputeFixture {
 protected:
  // T selects the dimension kind, since prefixes and angle formatting depend on it. The value is
  // passed in directly, so a case needs no definition points.
  template <class T>
  std::string format(const DimSetup& setup, double value, const char* userText) {
    OdSmartPtr<T> dim = add<T>();
    // A setter may throw on a value it refuses. Catching it here names the error code and lets the
    // remaining rows of the table run.
    try {
      setup(dim.get());
    } catch (const OdError& e) {
      ADD_FAILURE() << "the setup was refused: " << e.code();
      return "";
    }
    OdDbDimensionRecomputePEPtr pe = OdDbDimensionRecomputePE::forObject(dim.get());
    // An ASSERT macro returns void and cannot be used in a function that returns a string, hence
    // the expectation followed by an explicit return.
    EXPECT_FALSE(pe.isNull());
    if (pe.isNull()) return "";
    OdString text;
    pe->formatMeasurement(dim.get(), text, value, OdString(userText));
    return narrow(text);
  }
};

// The user text's under- and overline codes, and replacing every occurrence of a part, also in
// texts far longer than a dimension needs.
TEST(DimensionTextCodes, PercentCodesAndReplacementsCoverTheWholeText) {
  struct Case {
    const char* what;
    std::u16string in, out;
  } codes[] = {
      {"underline on and off", u"%%uA%%uB", u"\\LA\\lB"},
      {"overline, either case", u"%%OA%%o", u"\\OA\\o"},
      {"other codes stay", u"%%c5 %%d", u"%%c5 %%d"},
      {"a lone percent at the end", u"50%%", u"50%%"},
      {"empty", u"", u""},
  };
  // Under- and overline codes toggle: the first "%%u" becomes "\L" (on), the next "\l" (off). The
  // row ending in "%%" has no letter after the signs, so the look ahead must stop at the end of
  // the text.
  for (const Case& c : codes) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(dimtext::convertPercentCodes(OdString(c.in.c_str())), OdString(c.out.c_str()));
  }
  EXPECT_EQ(dimtext::replaceAll(OdString(u"<>+<>"), OdString(u"<>"), OdString(u"12.5")), OdString(u"12.5+12.5"));
  EXPECT_EQ(dimtext::replaceAll(OdString(u"none"), OdString(u"<>"), OdString(u"1")), OdString(u"none"));
  std::u16string many;
  // Five code units per round. Each becomes a two-character line code and the "7", so 500000 units
  // shrink to 300000.
  for (int i = 0; i < 100000; ++i) many += u"%%u<>";
  const OdString converted =
      dimtext::replaceAll(dimtext::convertPercentCodes(OdString(many.c_str())), OdString(u"<>"), OdString(u"7"));
  // Stops the test on a wrong length, before the start of the text is taken.
  ASSERT_EQ(converted.getLength(), 100000 * 3);
  // Two rounds are compared because the on and off codes alternate.
  EXPECT_EQ(converted.substring(0, 6), OdString(u"\\L7\\l7"));
}

TEST_F(DimensionText, LinearFormsFollowTheirVariables) {
  const TextCase cases[] = {
      {"decimal", base, 12.5, "", "12.50"},
      {"trailing zeros suppressed", with([](OdDbDimension* d) { d->assignDimzin(8); }), 12.5, "", "12.5"},
      {"leading zero suppressed", with([](OdDbDimension* d) { d->assignDimzin(4); }), 0.5, "", ".50"},
      {"both suppressed to nothing", with([](OdDbDimension* d) { d->assignDimzin(12); }), 0.0, "", "0"},
      {"suffix after the marker", with([](OdDbDimension* d) { d->assignDimpost(OdString("<> mm")); }), 12.5, "",
       "12.50 mm"},
      {"suffix without a marker", with([](OdDbDimension* d) { d->assignDimpost(OdString(" mm")); }), 12.5, "",
       "12.50 mm"},
      {"prefix before the marker", with([](OdDbDimension* d) { d->assignDimpost(OdString("~<>")); }), 12.5, "",
       "~12.50"},
      {"decimal separator", with([](OdDbDimension* d) { d->assignDimdsep(u','); }), 12.5, "", "12,50"},
      {"exact half of the roundoff rounds down", with([](OdDbDimension* d) { d->assignDimrnd(0.5); }), 1.25, "",
       "1.00"},
      {"above the half rounds up", with([](OdDbDimension* d) { d->assignDimrnd(0.5); }), 1.26, "", "1.50"},
      {"scientific", with([](OdDbDimension* d) {
         // 150 is 1.5 times ten to the second; DIMDEC counts the decimals of the mantissa.
         d->assignDimlunit(1);
         d->assignDimdec(4);
       }),
       150.0, "", "1.5000E+02"},
      {"architectural stacked", with([](OdDbDimension* d) {
         // 30.5 inches are 2 feet and 6.5 inches. DIMDEC 4 allows sixteenths, and 8/16 is reduced
         // to 1/2. DIMFRAC 0 stacks it with "/".
         d->assignDimlunit(4);
         d->assignDimdec(4);
         d->assignDimfrac(0);
       }),
       30.5, "", "2'-6{\\H1.000000x;\\S1/2;}\""},
      {"architectural diagonal", with([](OdDbDimension* d) {
         // DIMFRAC 1 changes only the stack separator, to "#" for a diagonal bar.
         d->assignDimlunit(4);
         d->assignDimdec(4);
         d->assignDimfrac(1);
       }),
       30.5, "", "2'-6{\\H1.000000x;\\S1#2;}\""},
      {"architectural unstacked", with([](OdDbDimension* d) {
         // Unstacked, the fraction needs a space before it, or 6 1/2 would read as 61/2.
         d->assignDimlunit(4);
         d->assignDimdec(4);
         d->assignDimfrac(2);
       }),
       30.5, "", "2'-6 1/2\""},
      {"whole feet, zero inches suppressed", with([](OdDbDimension* d) { d->assignDimlunit(4); }), 60.0, "", "5'"},
      {"whole feet, zero inches shown", with([](OdDbDimension* d) {
         // DIMZIN 1 keeps zero inches, where the 0 set by the base drops them.
         d->assignDimlunit(4);
         d->assignDimzin(1);
       }),
       60.0, "", "5'-0\""},
      {"whole feet with DIMZIN 2", with([](OdDbDimension* d) {
         d->assignDimlunit(4);
         d->assignDimzin(2);
       }),
       60.0, "", "5'"},
      {"engineering", with([](OdDbDimension* d) { d->assignDimlunit(3); }), 30.5, "", "2'-6.50\""},
      {"engineering below a foot", with([](OdDbDimension* d) { d->assignDimlunit(3); }), 6.0, "", "6.00\""},
      {"fractional stacked", with([](OdDbDimension* d) {
         // DIMDEC 3 gives eighths: 0.625 is 5/8.
         d->assignDimlunit(5);
         d->assignDimdec(3);
         d->assignDimfrac(0);
       }),
       2.625, "", "2{\\H1.000000x;\\S5/8;}"},
      {"fractional unstacked", with([](OdDbDimension* d) {
         d->assignDimlunit(5);
         d->assignDimdec(3);
         d->assignDimfrac(2);
       }),
       2.625, "", "2 5/8"},
      {"user text around the marker", base, 12.5, "Length <>", "Length 12.50"},
      {"user text without the marker", with([](OdDbDimension* d) { d->assignDimtol(true); }), 12.5, "Fixed", "Fixed"},
      {"user text with a break", base, 12.5, "A\\XB", "A\\PB"},
      {"alignment code", with([](OdDbDimension* d) { d->assignDimtolj(1); }), 12.5, "", "\\A1;12.50"},
      {"deviation tolerance", with([](OdDbDimension* d) {
         // The stack's height is the text height times DIMTFAC, 2.5 * 0.7 = 1.75. DIMTM is given
         // as a positive number and written with a minus sign.
         d->assignDimtol(true);
         d->assignDimtp(0.05);
         d->assignDimtm(0.02);
         d->assignDimtdec(2);
         d->assignDimtfac(0.7);
         d->assignDimtxt(2.5);
       }),
       12.5, "", "12.50{\\H1.750000;\\S+0.05^-0.02;}"},
      {"symmetric tolerance", with([](OdDbDimension* d) {
         // Equal upper and lower values collapse into one value after the plus/minus code "%%p",
         // with no stack.
         d->assignDimtol(true);
         d->assignDimtp(0.05);
         d->assignDimtm(0.05);
         d->assignDimtdec(2);
         d->assignDimtfac(0.7);
         d->assignDimtxt(2.5);
       }),
       12.5, "", "12.50{\\H1.750000;%%p0.05}"},
      {"limits", with([](OdDbDimension* d) {
         // The limits replace the measurement: 10 + 0.1 over 10 - 0.2. They take their decimals
         // from DIMTDEC, one here, not from the base's DIMDEC of two. With a DIMTFAC of 1 no
         // height code is written.
         d->assignDimlim(true);
         d->assignDimtp(0.1);
         d->assignDimtm(0.2);
         d->assignDimtdec(1);
         d->assignDimtfac(1.0);
       }),
       10.0, "", "\\S10.1^9.8;"},
      {"alternate units", with([](OdDbDimension* d) {
         // 1.0 * 25.4, with the one decimal of DIMALTD, in brackets after the main value.
         d->assignDimalt(true);
         d->assignDimaltf(25.4);
         d->assignDimaltu(2);
         d->assignDimaltd(1);
       }),
       1.0, "", "1.00 [25.4]"},
      {"alternate units where the user wants them", with([](OdDbDimension* d) {
         // DIMALT is not set here; the "[]" in the user text asks for the alternate value. That
         // value brings its own leading space, which gives the two spaces after "or". 25.4 without
         // decimals is 25.
         d->assignDimaltf(25.4);
         d->assignDimaltu(2);
         d->assignDimaltd(0);
       }),
       1.0, "<> or []", "1.00 or  [25]"},
      {"sub-units below one", with([](OdDbDimension* d) {
         // Below one the value is multiplied by DIMMZF, 0.25 * 100 = 25, and the "cm" takes the
         // place of the " m" from DIMPOST.
         d->assignDimmzs(OdString("cm"));
         d->assignDimmzf(100.0);
         d->assignDimpost(OdString("<> m"));
       }),
       0.25, "", "25.00cm"},
      {"no sub-units from one up", with([](OdDbDimension* d) {
         // The same settings at 2.0, where neither the factor nor the "cm" applies.
         d->assignDimmzs(OdString("cm"));
         d->assignDimmzf(100.0);
         d->assignDimpost(OdString("<> m"));
       }),
       2.0, "", "2.00 m"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(format<OdDbOrdinateDimension>(c.setup, c.value, c.userText), c.expected);
  }
}

// Angles in radians; DIMAZIN bit 1 drops leading and bit 2 trailing zeros.
void degrees(OdDbDimension* d) {
  // The angular counterpart of the base settings: decimal degrees, two decimals, no suppression,
  // no alignment code.
  d->assignDimaunit(0);
  d->assignDimadec(2);
  d->assignDimazin(0);
  d->assignDimtolj(0);
}
// Like the linear helper, it applies the defaults first so that the case's own values win.
DimSetup angular(std::function<void(OdDbDimension*)> more) {
  return [more](OdDbDimension* d) {
    degrees(d);
    more(d);
  };
}

TEST_F(DimensionText, AngularFormsFollowTheirVariables) {
  constexpr double kDegree = 3.14159265358979323846 / 180.0;
  // Varies only DIMAZIN; half a degree, "0.50", has both a leading and a trailing zero to drop.
  auto halfDegree = [](int azin) { return angular([azin](OdDbDimension* d) { d->assignDimazin(azin); }); };
  const TextCase cases[] = {
      {"decimal degrees", degrees, 45.0 * kDegree, "", "45.00%%d"},
      {"no zeros suppressed", halfDegree(0), 0.5 * kDegree, "", "0.50%%d"},
      {"leading zero suppressed", halfDegree(1), 0.5 * kDegree, "", ".50%%d"},
      {"trailing zeros suppressed", halfDegree(2), 0.5 * kDegree, "", "0.5%%d"},
      {"both suppressed", halfDegree(3), 0.5 * kDegree, "", ".5%%d"},
      {"whole degrees", angular([](OdDbDimension* d) {
         // In this format DIMADEC selects how far the angle is divided, not decimals: 0 stops at
         // degrees, so 45.5 rounds to 46.
         d->assignDimaunit(1);
         d->assignDimadec(0);
       }),
       45.5 * kDegree, "", "46%%d"},
      {"degrees and minutes", angular([](OdDbDimension* d) {
         // At 2 the remaining half degree is shown as 30 minutes.
         d->assignDimaunit(1);
         d->assignDimadec(2);
       }),
       45.5 * kDegree, "", "45%%d30'"},
      {"degrees, minutes and seconds", angular([](OdDbDimension* d) {
         // At 4 seconds follow too; 15/3600 of a degree gives the 15.
         d->assignDimaunit(1);
         d->assignDimadec(4);
       }),
       (45.0 + 30.0 / 60.0 + 15.0 / 3600.0) * kDegree, "", "45%%d30'15\""},
      {"grads", angular([](OdDbDimension* d) {
         d->assignDimaunit(2);
         d->assignDimadec(0);
       }),
       90.0 * kDegree, "", "100g"},
      {"radians", angular([](OdDbDimension* d) { d->assignDimaunit(3); }), 1.5, "", "1.50r"},
      {"surveyor's units read as degrees", angular([](OdDbDimension* d) { d->assignDimaunit(4); }), 45.0 * kDegree, "",
       "45.00%%d"},
      {"decimal separator", angular([](OdDbDimension* d) { d->assignDimdsep(u','); }), 45.0 * kDegree, "", "45,00%%d"},
      {"user text around the marker", degrees, 45.0 * kDegree, "Angle <> here", "Angle 45.00%%d here"},
      {"every marker replaced", degrees, 45.0 * kDegree, "<>/<>", "45.00%%d/45.00%%d"},
      {"a break alone", degrees, 45.0 * kDegree, "\\X", "\\P"},
      {"alignment code", angular([](OdDbDimension* d) { d->assignDimtolj(1); }), 45.0 * kDegree, "", "\\A1;45.00%%d"},
      {"suffix", angular([](OdDbDimension* d) { d->assignDimpost(OdString("<> ang")); }), 45.0 * kDegree, "",
       "45.00%%d ang"},
      {"symmetric tolerance in degrees", angular([](OdDbDimension* d) {
         // Tolerances are in the displayed unit, not radians: 0.5 is shown as 0.50 degrees.
         d->assignDimtol(true);
         d->assignDimtp(0.5);
         d->assignDimtm(0.5);
         d->assignDimtfac(1.0);
       }),
       45.0 * kDegree, "", "45.00%%d%%p0.50%%d"},
      {"deviation tolerance in grads", angular([](OdDbDimension* d) {
         // Here the same holds for grads: 90 degrees are 100 grads, and 1.0 and 2.0 are taken as
         // grads unconverted.
         d->assignDimaunit(2);
         d->assignDimadec(1);
         d->assignDimtol(true);
         d->assignDimtp(1.0);
         d->assignDimtm(2.0);
         d->assignDimtfac(1.0);
       }),
       90.0 * kDegree, "", "100.0g\\S+1.0g^-2.0g;"},
      {"no rounding of angles", angular([](OdDbDimension* d) { d->assignDimrnd(5.0); }), 44.0 * kDegree, "",
       "44.00%%d"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(format<OdDb3PointAngularDimension>(c.setup, c.value, c.userText), c.expected);
  }
}

TEST_F(DimensionText, RadialPrefixes) {
  const auto post = [](const char* text) {
    return with([text](OdDbDimension* d) { d->assignDimpost(OdString(text)); });
  };
  EXPECT_EQ(format<OdDbRadialDimension>(base, 12.5, ""), "R12.50");
  EXPECT_EQ(format<OdDbDiametricDimension>(base, 12.5, ""), "%%c12.50");
  EXPECT_EQ(format<OdDbRadialDimension>(post(" mm"), 12.5, ""), "R12.50 mm");
  // A DIMPOST holding the marker places the prefix itself.
  EXPECT_EQ(format<OdDbRadialDimension>(post("r=<>"), 12.5, ""), "r=12.50");
  // For this kind "[]" counts as a marker too, so the diameter sign is dropped; with alternate
  // units off nothing is put in its place.
  EXPECT_EQ(format<OdDbDiametricDimension>(post("[]mm"), 12.5, ""), "12.50mm");
  EXPECT_EQ(format<OdDbRadialDimension>(base, 12.5, "Fixed"), "Fixed");
  // The jogged kind keeps its prefix unless DIMPOST holds the marker.
  EXPECT_EQ(format<OdDbRadialDimensionLarge>(base, 12.5, ""), "R12.50");
  // The same DIMPOST on the jogged kind keeps the "R", since only "<>" removes it there.
  EXPECT_EQ(format<OdDbRadialDimensionLarge>(post("[]mm"), 12.5, ""), "R12.50mm");
  EXPECT_EQ(format<OdDbRadialDimensionLarge>(post("r=<>"), 12.5, ""), "r=12.50");
}

// 1e300 fits no integer type, so whole feet or a fraction's numerator cannot be had by a plain
// cast. A value that is not a number fails every ordered comparison, so a range check can miss it.
TEST_F(DimensionText, BadValuesGiveText) {
  const TextCase cases[] = {
      {"huge decimal", base, 1e300, "", nullptr},
      {"huge architectural", with([](OdDbDimension* d) { d->assignDimlunit(4); }), 1e300, "", nullptr},
      {"huge fractional", with([](OdDbDimension* d) { d->assignDimlunit(5); }), -1e300, "", nullptr},
      {"not a number", with([](OdDbDimension* d) { d->assignDimlunit(3); }), std::nan(""), "", nullptr},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Only a non-empty text is required, not its wording. A refused setup also returns an empty
    // text and so fails here as well.
    EXPECT_FALSE(format<OdDbOrdinateDimension>(c.setup, c.value, c.userText).empty());
  }
}

}  // namespace recompute_text_test
