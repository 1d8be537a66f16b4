/*
 * Hands out a run's characters by offset and count, compares the formatting of two runs and finds
 * a paragraph's next tab position. runText only picks the string; slice does the bounds check, so
 * a run whose start is still -1 reads as empty.
 */
#include "text/mtext/TextProps.h"

#include <algorithm>
#include <cmath>

OdString TextProps::slice(const OdString& s, int start, int count) {
  const long long length = s.getLength();
  if (start < 0 || count <= 0 || start >= length) return OdString();
  // Subtracting from the length, rather than adding start and count, keeps a huge count from
  // overflowing.
  const long long n = std::min<long long>(count, length - start);
  return OdString(s.c_str() + start, static_cast<int>(n));
}

OdString TextProps::runText(const OdString& source) const {
  return slice(ownText ? text : source, textStart, textLength);
}

bool TextProps::sameFormatting(const TextProps& other) const {
  const auto close = [](double a, double b) { return std::fabs(a - b) <= 1e-10; };
  const OdUInt32 decorations = OdGiTextStyle::kUnderlined | OdGiTextStyle::kOverlined | OdGiTextStyle::kStrikeThrough;
  return !firstStackPart && !secondStackPart && !other.firstStackPart && !other.secondStackPart &&
         color == other.color && verticalAlignment == other.verticalAlignment &&
         (style.flags() & decorations) == (other.style.flags() & decorations) &&
         close(style.textHeight(), other.style.textHeight()) && close(style.widthFactor(), other.style.widthFactor()) &&
         close(style.slantAngle(), other.style.slantAngle()) &&
         close(style.trackingPercent(), other.style.trackingPercent()) && style.font() == other.style.font();
}

double MTextParagraphProps::nextTabStop(double x) const {
  double fallback;
  const double d = tabInterval;
  if (d > 1e-5) {
    fallback = (std::floor(x / d) + 1.0) * d;
    // An x a hair below a multiple counts as standing on it: with d = 4 and x = 7.99999999999 the
    // 8 found first becomes 12, so a tab never moves by next to nothing.
    if (std::fabs(fallback - x) <= 1e-10) fallback += d;
  } else {
    fallback = x + 1e-5;
  }
  for (unsigned i = 0; i < tabStops.length(); ++i) {
    const double stop = tabStops[i];
    if (stop > x) return stop > x + 1e-5 ? stop : fallback;
  }
  return fallback;
}
