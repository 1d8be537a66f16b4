// The dimension text: numbers in the unit formats with precision, rounding and zero suppression,
// fractions and feet-and-inches, prefixes and suffixes, tolerances and limits as stacked MText,
// alternate units, and the user text with its "<>" and "[]" markers.

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <mutex>
#include <string>

#include "database/core/OdDbDatabase.h"
#include "dimrecompute/OdDimRecomputor.h"
#include "dimrecompute/OdDimStyleCodes.h"
#include "runtime/errors/OdError.h"

namespace dimtext {

namespace {

OdString ascii(const std::string& s) { return OdString(s.c_str()); }

// Fixed notation with the given decimals; non-finite values print as the C library does.
std::string fixedDigits(double v, int decimals) {
  // The clamp also keeps the text inside the buffer: the largest double has 309 digits before the
  // point, and a sign, a point and 17 decimals bring that to 328 characters. std::to_chars ignores
  // the locale, so callers can search for a plain '.'.
  decimals = std::clamp(decimals, 0, 17);
  if (!std::isfinite(v)) return std::isnan(v) ? "nan" : (v < 0 ? "-inf" : "inf");
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  if (res.ec != std::errc()) return "0";
  return std::string(buf, res.ptr);
}

// The whole number as text; values beyond 64 bits are bounded.
std::string wholeText(long long v) { return std::to_string(v); }
// A built text's length as a string takes it; longer than a string holds is out of memory.
int checkedCount(std::size_t n) {
  if (n > std::size_t(std::numeric_limits<int>::max() / 2)) throw OdError(eOutOfMemory);
  return int(n);
}
long long boundedWhole(double v) {
  if (!std::isfinite(v)) return 0;
  // Below 2 to the power 53, so a bounded value is still an exact whole double and the cast cannot
  // overflow. Infinity and NaN have already become 0 above.
  constexpr double kBound = 9.0e15;
  return static_cast<long long>(std::clamp(v, -kBound, kBound));
}

double roundHalfUp(double x) {
  if (!std::isfinite(x)) return x;
  // An exact half goes towards positive infinity: 2.5 gives 3 and -2.5 gives -2. Comparing the
  // remainder avoids adding 0.5 first, which would lift 0.49999999999999994 to 1.
  const double f = std::floor(x);
  return (x - f) >= 0.5 ? f + 1.0 : f;
}

// Roundoff without the bias that makes an exact half round down.
double roundToRoundoff(double value, double roundoff) {
  const double r = std::fabs(roundoff);
  if (!(r > 1e-10)) return value;
  const double q = value / r;
  if (!std::isfinite(q)) return value;
  return roundHalfUp(q) * r;
}

OdString stackFactorText(double factor) { return ascii(fixedDigits(factor, 6)); }

OdChar separatorOr(OdChar dsep, OdChar fallback) { return dsep ? dsep : fallback; }

}  // namespace

OdString replaceAll(const OdString& text, const OdString& what, const OdString& with) {
  // An empty pattern would match without moving the search position on, and the loop would not
  // end.
  if (what.isEmpty()) return text;
  // Built in one buffer: a text of many matches must not be copied once per match.
  std::basic_string<OdChar> out;
  const OdChar* source = text.c_str();
  int from = 0;
  const int n = what.getLength();
  for (;;) {
    const int at = text.indexOfTextFrom(what.c_str(), from);
    if (at < 0) break;
    out.append(source + from, std::size_t(at - from));
    out.append(with.c_str(), std::size_t(with.getLength()));
    // The search goes on in the source after the match, so a replacement that itself contains the
    // pattern is not expanded again.
    from = at + n;
  }
  out.append(source + from, std::size_t(text.getLength() - from));
  return OdString(out.data(), checkedCount(out.size()));
}

OdString convertPercentCodes(const OdString& text) {
  std::basic_string<OdChar> out;
  int underline = 0, overline = 0;
  const int n = text.getLength();
  out.reserve(std::size_t(n));
  for (int i = 0; i < n; ++i) {
    const OdChar c = text.codeUnitAt(i);
    if (c == u'%' && i + 2 < n && text.codeUnitAt(i + 1) == u'%') {
      const OdChar k = text.codeUnitAt(i + 2);
      if (k == u'U' || k == u'u') {
        // Underline and overline are counted separately, and every second code of a kind switches
        // it off: the first %%u gives \L, the next \l. Other codes, %%p among them, are copied
        // unchanged.
        out.append((underline++ % 2 == 0) ? OD_T("\\L") : OD_T("\\l"));
        i += 2;
        continue;
      }
      if (k == u'O' || k == u'o') {
        out.append((overline++ % 2 == 0) ? OD_T("\\O") : OD_T("\\o"));
        i += 2;
        continue;
      }
    }
    out.push_back(c);
  }
  return OdString(out.data(), checkedCount(out.size()));
}

double roundMeasurement(double value, double roundoff, int precision) {
  const double r = std::fabs(roundoff);
  if (r > 1e-10) {
    // The small subtraction makes an exact half round down: 2.5 with a roundoff of 1 gives 2. The
    // fraction, architectural and scientific formats use roundToRoundoff instead, where it gives
    // 3.
    const double q = (value - 1e-11) / r;
    if (std::isfinite(q)) value = roundHalfUp(q) * r;
  }
  const double step = std::pow(0.1, std::clamp(precision, -300, 300));
  // A second rounding runs when the displayed decimals are coarser than the roundoff. It lets
  // halves go up: 0.125 at precision 2 becomes 0.13, where printing it directly would give 0.12.
  if (step > r && step > 0.0 && std::isfinite(step)) {
    const double q = (value + 1e-10) / step;
    if (std::isfinite(q) && std::fabs(q) < 9.0e15) value = roundHalfUp(q) * step;
  }
  return value;
}

void formatDecimalNumber(OdString& out, bool suppressLeading, bool suppressTrailing, int precision, double value,
                         double roundoff, OdChar decimalSeparator) {
  precision = std::clamp(precision, 0, 17);
  std::string s = fixedDigits(roundMeasurement(value, roundoff, precision), precision);
  if (suppressLeading && !s.empty() && s[0] != '-') {
    std::size_t k = 0;
    const std::size_t dot = s.find('.');
    const std::size_t limit = dot == std::string::npos ? s.size() : dot;
    while (k < limit && s[k] == '0') ++k;
    s.erase(0, k);
  }
  if (suppressTrailing && precision > 0 && s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  // Zero with both suppressions loses every character, from 0.00 to .00 to nothing, and is written
  // as a single 0.
  if (s.empty()) s = std::string("0");
  out = ascii(s);
  if (decimalSeparator && decimalSeparator != u'.') out.substituteChar(u'.', decimalSeparator);
}

// Rounds the magnitude to the nearest 1/2^p and reduces the fraction: 2.375 at precision 4 is 38
// sixteenths, so whole 2 and 6/16, then 3/8. Rounding before the split carries into the whole
// part, so 1.99 at precision 2 gives 2 and no fraction. The sign goes on the whole part alone; for
// -0.375 that is 0, and the caller has to restore the sign.
void splitFraction(double value, int& whole, int& numerator, int& denominator, int precision) {
  // Denominators above 2^16 give no readable fraction and would overflow the products.
  const int p = std::clamp(((precision % 32) + 32) % 32, 0, 16);
  const long long den = 1LL << p;
  double a = std::fabs(value);
  if (!std::isfinite(a)) a = 0.0;
  const double steps = roundHalfUp(std::min(a, 9.0e15 / static_cast<double>(den)) * static_cast<double>(den));
  const long long total = static_cast<long long>(steps);
  long long w = total / den;
  long long num = total % den;
  long long d = den;
  while (num != 0 && num % 2 == 0) {
    num /= 2;
    d /= 2;
  }
  w = std::min<long long>(w, std::numeric_limits<int>::max());
  whole = static_cast<int>(value < 0.0 ? -w : w);
  numerator = static_cast<int>(num);
  denominator = static_cast<int>(d);
}

void formatFraction(OdString& out, int precision, double value, double roundoff, int fractionFormat, bool escapeSlash,
                    bool unstacked, double factor) {
  value = roundToRoundoff(value, roundoff);
  int w = 0, n = 0, d = 1;
  splitFraction(value, w, n, d, precision);
  // splitFraction returns a whole of 0 for values such as -0.375, so the minus sign is added here;
  // otherwise the whole part already carries it.
  const std::string sign = (value < 0.0 && w == 0 && n != 0) ? "-" : "";
  if (n == 0) {
    out = ascii(wholeText(w));
    return;
  }
  const std::string whole = w != 0 ? wholeText(w) : "";
  const std::string num = wholeText(n), den = wholeText(d);
  std::string s;
  // Escaping is tested first: this form is meant for text inside a \S stack, where a bare slash
  // would be taken as the stack's own separator.
  if (escapeSlash)
    s = (w ? whole + " " : "") + num + "\\/" + den;
  else if (unstacked || fractionFormat == kDimFracNotStacked)
    s = (w ? whole + " " : "") + num + "/" + den;
  else if (fractionFormat == kDimFracHorizontal || fractionFormat == kDimFracDiagonal)
    s = whole + "{\\H" + fixedDigits(factor, 6) + "x;\\S" + num + (fractionFormat == kDimFracHorizontal ? "/" : "#") +
        den + ";}";
  else
    s.clear();
  out = ascii(sign + s);
}

void formatArchitectural(OdString& out, int precision, double value, double roundoff, int fractionFormat,
                         bool escapeSlash, bool unstacked, bool suppressZeroFeet, bool suppressZeroInches,
                         double factor) {
  value = roundToRoundoff(value, roundoff);
  const bool negative = value < 0.0;
  int w = 0, n = 0, d = 1;
  splitFraction(std::fabs(value), w, n, d, precision);
  const int feet = w / 12, inches = w % 12;
  const std::string in = wholeText(inches), num = wholeText(n), den = wholeText(d);
  // True for a pure fraction of an inch with zero feet suppressed; the stacked forms and the
  // kDimFracNotStacked format then omit the 0 before the fraction. The escaped and unstacked forms
  // keep it, so half an inch reads 0 1/2".
  const bool bare = suppressZeroFeet && inches == 0 && !(feet > 0);
  std::string part;
  if (n != 0) {
    if (escapeSlash)
      part = in + " " + num + "\\/" + den;
    else if (unstacked)
      part = in + " " + num + "/" + den;
    else if (fractionFormat == kDimFracHorizontal || fractionFormat == kDimFracDiagonal)
      part = (bare ? "" : in) + "{\\H" + fixedDigits(factor, 6) + "x;\\S" + num +
             (fractionFormat == kDimFracHorizontal ? "/" : "#") + den + ";}";
    else if (fractionFormat == kDimFracNotStacked)
      part = bare ? num + "/" + den : in + " " + num + "/" + den;
    if (!part.empty()) part += "\"";
  } else if (!(inches == 0 && suppressZeroInches)) {
    part = in + "\"";
  }
  std::string s;
  if (feet != 0 || !suppressZeroFeet)
    s = wholeText(feet) + "'" + (part.empty() ? "" : "-" + part);
  else
    s = part;
  if ((escapeSlash || unstacked) && s.empty()) s = "0\"";
  // Tests the rounded parts, so a small negative value that rounds to zero gets no minus sign.
  if (negative && !s.empty() && (w != 0 || n != 0)) s = "-" + s;
  out = ascii(s);
}

void formatScientific(OdString& out, int precision, double value, double roundoff) {
  value = roundToRoundoff(value, roundoff);
  precision = std::clamp(precision, 0, 17);
  if (!std::isfinite(value)) {
    out = ascii(fixedDigits(value, 0));
    return;
  }
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision);
  std::string s = res.ec == std::errc() ? std::string(buf, res.ptr) : std::string("0");
  for (char& c : s)
    if (c == 'e') c = 'E';
  out = ascii(s);
}

}  // namespace dimtext

namespace {

// The user's decimal point and thousands separator, read without touching the process locale.
void desktopSeparators(OdChar& point, OdChar& thousands) {
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  point = u'.';
  thousands = u',';
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (!loc) return;
  const char* p = nl_langinfo_l(RADIXCHAR, loc);
  const char* t = nl_langinfo_l(THOUSEP, loc);
  if (p && p[0] && static_cast<unsigned char>(p[0]) < 0x80) point = static_cast<OdChar>(p[0]);
  // An empty string is accepted here, unlike for the point: it stores 0, which tells the caller
  // not to group digits. A separator outside ASCII leaves the default comma, since its first byte
  // alone would not be the character.
  if (t && static_cast<unsigned char>(t[0]) < 0x80) thousands = static_cast<OdChar>(t[0]);
  freelocale(loc);
}

}  // namespace

void OdDimRecomputor::formatMeasurementText(OdString& out, double value, int units, int precision, double roundoff,
                                            int zin, OdChar dsep, int frac, bool escape, bool unstacked,
                                            double factor) {
  // The low two bits choose the zeros of feet and inches: 0 drops both, 1 keeps both, 2 drops zero
  // inches, 3 drops zero feet. Adding 4 drops leading decimal zeros and adding 8 trailing ones, so
  // 12 drops both of those.
  const int z = zin & 3;
  const bool noFeet = z == 0 || z == 3;
  const bool noInches = z == 0 || z == 2;
  switch (units) {
    case kDimLunitScientific: dimtext::formatScientific(out, precision, value, roundoff); break;
    case kDimLunitDecimal:
      dimtext::formatDecimalNumber(out, (zin & 4) != 0, (zin & 8) != 0, precision, value, roundoff, dsep);
      break;
    case kDimLunitEngineering: {
      // Rounding comes before the split so that inches can carry into feet: 11.996 at precision 2
      // becomes 12.00 and gives 1 foot with 0 inches, not 12.00 inches.
      const double x = dimtext::roundMeasurement(value, roundoff, precision);
      const double feetValue = std::floor(x / 12.0);
      const long long feet = dimtext::boundedWhole(feetValue);
      double inches = std::isfinite(x) ? std::fmod(x, 12.0) : 0.0;
      if (inches < 0.0) inches += 12.0;
      OdString inchText;
      dimtext::formatDecimalNumber(inchText, (zin & 4) != 0, (zin & 8) != 0, precision, inches, roundoff, u'.');
      inchText += u'"';
      if (feet == 0 && noFeet)
        out = inchText;
      else if (std::fabs(inches) > 1e-10 || !noInches)
        out = OdString(std::to_string(feet).c_str()) + OD_T("'-") + inchText;
      else
        out = OdString((std::to_string(feet) + "'").c_str());
      break;
    }
    case kDimLunitArchitectural:
      dimtext::formatArchitectural(out, precision, value, roundoff, frac, escape, unstacked, noFeet, noInches, factor);
      break;
    case kDimLunitFractional:
      dimtext::formatFraction(out, precision, value, roundoff, frac, escape, unstacked, factor);
      break;
    case kDimLunitDesktop: {
      OdChar point, thousands;
      desktopSeparators(point, thousands);
      OdString text;
      dimtext::formatDecimalNumber(text, (zin & 4) != 0, (zin & 8) != 0, precision, value, roundoff, point);
      int dot = text.indexOfChar(point);
      if (dot < 0) dot = text.getLength();
      const int signLength = (!text.isEmpty() && text.codeUnitAt(0) == u'-') ? 1 : 0;
      if (thousands && dot - signLength > 3) {
        // Works from the right, so an insertion does not shift the positions still to come:
        // 1234567.5 has its point at 7, and separators go in at 4 and then at 1. The bound keeps
        // one from landing before the first digit.
        for (int at = dot - 3; at > signLength; at -= 3) text.insertChar(at, thousands);
      }
      out = text;
      break;
    }
    case kDimLunitFractionalFlat:
      dimtext::formatFraction(out, precision, value, roundoff, 2, escape, unstacked, factor);
      break;
    default: break;
  }
}

void OdDimRecomputor::formatToleranceText(OdString& out, bool limits, bool tolerance, double value, int units,
                                          double tm, double tp, int tzin, double tfac, int tdec, double roundoff,
                                          OdChar dsep, int frac, double h, int zin, int dec, const OdString& suffix) {
  const OdString sepText(dimtext::separatorOr(dsep, u'.'), 1);
  // A factor of 1 needs no height change. Otherwise wrap sets an absolute height, so a factor of
  // 0.5 with a text height of 2.5 gives 1.250000.
  const bool scaledStack = std::fabs(tfac - 1.0) > 1e-10;
  auto wrap = [&](const OdString& inner) {
    return OdString(OD_T("{\\H")) + dimtext::stackFactorText(tfac * h) + OD_T(";") + inner + OD_T("}");
  };
  if (limits) {
    OdString lower, upper;
    // Limits replace the nominal value: 10 with tm 0.1 and tp 0.2 gives 9.90 below and 10.20 above
    // at two decimals. Escaping is on because both texts go inside \S.
    formatMeasurementText(lower, value - tm, units, tdec, roundoff, tzin, dsep, frac, true, false, 1.0);
    formatMeasurementText(upper, value + tp, units, tdec, roundoff, tzin, dsep, frac, true, false, 1.0);
    OdString stack = OdString(OD_T("\\S")) + upper + (textAlign ? OdString(OD_T("~")) + sepText : OdString(OD_T("^"))) +
                     lower + OD_T(";");
    out = scaledStack ? wrap(stack) : stack;
  } else {
    formatMeasurementText(out, value, units, dec, roundoff, zin, dsep, frac, false, false, tfac);
    if (tolerance) {
      OdString tol;
      if (std::fabs(tm - tp) < 1e-14) {
        OdString t;
        // Deviations are formatted with a roundoff of 0.0, since the roundoff meant for the
        // measurement could turn a small tolerance into zero.
        formatMeasurementText(t, tm, units, tdec, 0.0, tzin, dsep, frac, false, true, 1.0);
        tol = OdString(OD_T("%%p")) + t;
      } else {
        OdString up, low;
        formatMeasurementText(up, std::fabs(tp), units, tdec, 0.0, tzin, dsep, frac, true, false, 1.0);
        formatMeasurementText(low, std::fabs(tm), units, tdec, 0.0, tzin, dsep, frac, true, false, 1.0);
        const bool metric = database && database->getMEASUREMENT() != 0;
        // tm counts downwards, so a positive tm gets a minus in the lower line. The numbers were
        // formatted from magnitudes, which keeps a sign from appearing twice.
        OdString upSign(tp >= 0.0 ? OD_T("+") : OD_T("-"));
        OdString lowSign(tm >= 0.0 ? OD_T("-") : OD_T("+"));
        if (metric && std::fabs(tp) <= 1e-11) upSign = OD_T(" ");
        if (metric && std::fabs(tm) <= 1e-11) lowSign = OD_T(" ");
        tol = OdString(OD_T("\\S")) + upSign + up + (textAlign ? OdString(OD_T("~")) + sepText : OdString(OD_T("^"))) +
              lowSign + low + OD_T(";");
      }
      out += scaledStack ? wrap(tol) : tol;
    }
  }
  OdString prefix, postfix;
  // The marker splits the suffix into text before and after the number: "R<> mm" puts R in front
  // and mm behind. Without a marker the whole suffix follows the number.
  int at = suffix.indexOfText(OD_T("[]"));
  if (at < 0) at = suffix.indexOfText(OD_T("<>"));
  if (at >= 0) {
    prefix = suffix.leading(at);
    postfix = suffix.substringFrom(at + 2);
  } else {
    postfix = suffix;
  }
  out = prefix + out + postfix;
}

void OdDimRecomputor::buildDimensionText(OdString& out, OdDimStyle* style) {
  bool tol = style->fetchDimtol();
  bool lim = style->fetchDimlim();
  // Tolerances win when both are on, so limits and deviations are not written together.
  if (tol && lim) lim = false;
  const double tm = style->fetchDimtm(), tp = style->fetchDimtp();
  const double h = scaledDimtxt(style);
  const OdChar dsep = style->fetchDimdsep();
  const int frac = style->fetchDimfrac();
  const double tfac = style->fetchDimtfac();
  const int dec = std::max<int>(0, style->fetchDimdec());
  const OdString marker(OD_T("<>"));
  const bool hasMarker = dimensionText.indexOfText(marker.c_str()) >= 0;
  const bool hasAltMarker = dimensionText.indexOfText(OD_T("[]")) >= 0;
  OdString altPart;
  bool altHeld = false;

  if (!dimensionText.isEmpty() && !hasMarker) {
    out = dimensionText;
  } else {
    OdString suffix = style->fetchDimpost();
    double value = measurement;
    const OdString mzs = style->fetchDimmzs();
    const double mzf = style->fetchDimmzf();
    // For a positive factor this holds when the value is below 1. With 0.5, a factor of 100 and
    // the suffix cm, the text becomes 50cm; the style's prefix before <> is kept and what follows
    // it is replaced.
    if (!mzs.isEmpty() && mzf > mzf * value) {
      value = mzf * value;
      const int at = suffix.indexOfText(marker.c_str());
      suffix = (at >= 0 ? suffix.leading(at) : OdString()) + marker + mzs;
    }
    OdString primary;
    formatToleranceText(primary, lim, tol, value, style->fetchDimlunit(), tm, tp, style->fetchDimtzin(), tfac,
                        style->fetchDimtdec(), style->fetchDimrnd(), dsep, frac, h, style->fetchDimzin(), dec, suffix);
    if (style->fetchDimalt() || hasAltMarker) {
      const int altu = style->fetchDimaltu();
      int units = altu, altFrac = 2;
      switch (altu) {
        case kDimAltuDecimal:
          units = style->fetchDimlunit() == kDimLunitDesktop ? kDimLunitDesktop : kDimLunitDecimal;
          break;
        case kDimAltuArchitecturalStacked:
          units = kDimLunitArchitectural;
          altFrac = frac;
          break;
        case kDimAltuFractionalStacked:
          units = kDimLunitFractional;
          altFrac = frac;
          break;
        case kDimAltuArchitectural: units = kDimLunitArchitectural; break;
        case kDimAltuFractional: units = kDimLunitFractional; break;
        case kDimAltuDesktop: units = kDimLunitDesktop; break;
        default: break;
      }
      const double f = style->fetchDimaltf();
      OdString alt;
      formatToleranceText(alt, lim, tol, f * measurement, units, f * tm, f * tp, style->fetchDimalttz(), tfac,
                          style->fetchDimalttd(), style->fetchDimaltrnd(), dsep, altFrac, h, style->fetchDimaltz(),
                          style->fetchDimaltd(), style->fetchDimapost());
      OdString open(OD_T("[")), close(OD_T("]"));
      // Stacked limits or deviations take two lines and get taller brackets: a text height of 2.5
      // and a factor of 1 give 2.4 * 2.5 = 6.0. The brace opened in height closes after each
      // bracket, so the alternate text between them keeps its own height.
      if (lim || (tol && std::fabs(tm - tp) > 1e-10)) {
        const OdString height = OdString(OD_T("{\\o\\l\\H")) + dimtext::stackFactorText(2.4 * h * tfac) + OD_T(";");
        open = height + OD_T("[}");
        close = height + OD_T("]}");
      }
      altPart = OdString(OD_T(" ")) + open + alt + close;
      // With [] in the user text the alternate part waits until the surrounding text is joined,
      // then goes in at that place instead of behind the primary number.
      if (hasAltMarker)
        altHeld = true;
      else
        primary += altPart;
    }
    if (hasMarker) {
      const int at = dimensionText.indexOfText(marker.c_str());
      out = dimensionText.leading(at) + primary + dimensionText.substringFrom(at + 2);
    } else {
      out = primary;
    }
  }
  const int tolj = style->fetchDimtolj();
  if (tolj != 0) out = OdString((std::string("\\A") + std::to_string(tolj) + ";").c_str()) + out;
  if (altHeld) out = dimtext::replaceAll(out, OdString(OD_T("[]")), altPart);
}

void OdDimRecomputor::prepareText(OdString& text, OdDimStyle* style) {
  buildDimensionText(text, style);
  const int at = text.indexOfText(OD_T("\\X"));
  // Turns \X into \P, the paragraph break, by changing one character in place; the length of the
  // text stays the same.
  if (at >= 0) text.setCharAt(at + 1, u'P');
}
