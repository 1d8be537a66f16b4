// Run measurement: extents, advance, trailing spaces, decoration lines, and the stacked fractions
// with their two parts.

#include <algorithm>
#include <cmath>

#include "geometry/math/OdGeVector3d.h"
#include "runtime/errors/OdError.h"
#include "runtime/services/OdFont.h"
#include "text/entities/OdTextExtents.h"
#include "text/mtext/TextProps.h"

namespace {

constexpr double kPropsTol = 1e-10;

// Slots of TextPropsDetail::stackMetrics, which has room for exactly these eleven. measureStack
// fills them, and measure, splitStack and the height getters read them.
enum StackMetric {
  kUpperInk,
  kLowerInk,
  kUpperWidth,
  kLowerWidth,
  kStackInk,
  kStackHeight,
  kLowerHeight,
  kUpperHeight,
  kUpperMinX,
  kLowerMinX,
  kUpperMaxX
};
// Slots of TextProps::decoration. The left overhang is zero or negative and the right one zero or
// positive; the starts and ends are x offsets from the run's location, and a strike-through shares
// the underline's pair.
enum Decoration { kLeftOverhang, kRightOverhang, kUnderStart, kUnderEnd, kOverStart, kOverEnd };

// A loaded font decides; the style's own flag counts only while there is no font.
bool isShape(const OdGiTextStyle& style) {
  const OdFont* font = style.font();
  return font ? font->isShapeFont() : style.isShapeFont();
}

void ensureFonts(OdGiTextStyle& style, OdDbDatabase* database) {
  if (style.fontsLoaded()) return;
  try {
    style.loadFonts(database);
  } catch (const OdError&) {
    // A run whose fonts cannot be had measures as nothing.
  }
}

double underlinePosition(const OdGiTextStyle& style) {
  const OdFont* font = style.font();
  return font ? font->underlineOffset(style.textHeight()) : -0.2 * style.textHeight();
}

double overlinePosition(const OdGiTextStyle& style) {
  const OdFont* font = style.font();
  return font ? font->overlineOffset(style.textHeight()) : 1.2 * style.textHeight();
}

// Strips U+0020 alone: no-break and ideographic spaces stay and count as part of the text.
OdString withoutTrailingSpaces(const OdString& s) {
  int n = s.getLength();
  while (n > 0 && s.c_str()[n - 1] == u' ') --n;
  return TextProps::slice(s, 0, n);
}

}  // namespace

void TextProps::measure(const OdString& source, OdDbDatabase* database) {
  if (!hasText()) return;
  ensureFonts(style, database);
  if (stacked) {
    const bool vertical = style.isVertical();
    // The parts copy this style, so the vertical flag goes off first to have them measured as
    // horizontal text. It is put back afterwards, and the figures are then turned for the column.
    style.switchVertical(false);
    measureStack(database);
    style.switchVertical(vertical);
    if (vertical) {
      const double h = style.textHeight();
      const double* m = detail().stackMetrics;
      const double upper = std::max(m[kUpperWidth], m[kLowerWidth]);
      // Must come before inkWidth is overwritten below: the horizontal ink width becomes the
      // extent across the column.
      lineHeight = inkWidth;
      // How far splitStack sets the lower part above the stack's location. With h = 6 and part
      // heights 6 (upper) and 4 (lower), the '/' stack is 12 high, so d = 6 - (1 + 4) = 1, the
      // width 13 and the advance -2.
      const double d = m[kStackHeight] / 2.0 - (h / 6.0 + m[kLowerHeight]);
      boxHeight = upper;
      width = inkWidth = m[kStackHeight] + d;
      boxMax.x = upper;
      advance = d - h / 2.0;
      trailingBlankWidth = 0.0;
    }
    return;
  }
  const OdString chars = runText(source);
  const bool shape = isShape(style);
  const double h = style.textHeight();
  const double savedOblique = style.slantAngle();
  // Horizontal text in a font that is not a shape font is measured upright; computeDecorations
  // works out the lean afterwards. Shape fonts and vertical text are measured with their slant.
  const bool zeroOblique = !shape && !style.isVertical();
  if (zeroOblique) style.assignSlantAngle(0.0);
  const bool under = style.isUnderlined(), over = style.isOverlined();
  // The lines are switched off so that the extents hold the characters alone; their room is added
  // by hand below.
  style.switchUnderline(false);
  style.switchOverline(false);

  const OdTextExtents e = measureTextExtents(style, chars);
  boxMin = e.minPoint;
  boxMax = e.maxPoint;
  if (!style.isVertical()) {
    advance = e.endPosition.x;
    // The width reaches the pen's end or the ink's right edge, whichever is further, so
    // overhanging ink is not cut off.
    width = std::max(e.endPosition.x, boxMax.x);
    if (over) boxMax.y = std::max(boxMax.y, 1.2 * h);
    if (under) boxMin.y = std::min(boxMin.y, underlinePosition(style));
    boxHeight = lineHeight = boxMax.y - boxMin.y;
    const OdChar firstChar = chars.isEmpty() ? 0 : chars.c_str()[0];
    if (!shape) {
      // For ink that floats high, the line height is counted from the baseline and capped at the
      // text height: with h = 9 and ink from 4 to 10, top and line height become 9, while
      // boxHeight keeps 6.
      if (boxMax.y > h && boxMin.y > h / 3.0) boxMax.y = lineHeight = h;
      // An ideographic space has no ink, so the box ends at the pen; the width taken above still
      // keeps its room.
      if (firstChar == 0x3000) boxMax.x = 0.0;
    } else {
      advance = width = std::max(advance, boxMax.x);
    }
    if (firstChar == 0xA0) boxMin.x = 0.0;
    inkWidth = boxMax.x - boxMin.x;
  } else {
    // In a column the axes swap: width is the extent in y, while boxHeight and lineHeight are the
    // extent in x. The advance keeps its sign, because the vertical layout adds it to y.
    across = verticalLineStaysAcross(style);
    acrossAdvance = across ? e.endPosition.x : 0.0;
    advance = e.endPosition.y;
    width = boxMax.y - boxMin.y;
    boxHeight = boxMax.x - boxMin.x;
    secondMinX = boxMin.x;
    lineHeight = boxMax.x - boxMin.x;
    inkWidth = shape ? -boxMin.y : boxMax.y - boxMin.y;
  }
  // Trailing spaces.
  if (!chars.isEmpty() && chars.c_str()[chars.getLength() - 1] == u' ') {
    // Measured again while the style is still stripped of its lines and slant, so that both
    // extents are comparable.
    const OdString core = withoutTrailingSpaces(chars);
    if (core.isEmpty()) {
      trailingBlankWidth = width;
    } else {
      const OdTextExtents c = measureTextExtents(style, core);
      if (style.isVertical()) {
        trailingBlankWidth = width - (c.maxPoint.y - c.minPoint.y);
      } else {
        // The box gives up the blanks and the width keeps them. With width 10 and a core whose pen
        // ends at 7 and ink at 7.4, the box ends at 7.4 and the trailing blank is 2.6.
        boxMax.x = c.maxPoint.x;
        trailingBlankWidth = width - std::max(c.endPosition.x, c.maxPoint.x);
      }
    }
  } else {
    trailingBlankWidth = 0.0;
  }
  // The flags and the slant have to be back before computeDecorations, which reads them from the
  // style.
  style.switchUnderline(under);
  style.switchOverline(over);
  if (zeroOblique) {
    style.assignSlantAngle(savedOblique);
    // An upright run's box starts at the pen. inkWidth was taken earlier and still reflects the
    // measured left edge.
    if (std::fabs(savedOblique) <= kPropsTol) boxMin.x = 0.0;
  }
  computeDecorations();
}

// Needs the final advance, box and width, so measure calls it last. Besides filling the offsets it
// widens a slanted run that carries a line, unless its font is a shape font.
void TextProps::computeDecorations() {
  if (style.isVertical()) return;
  if (!style.isUnderlined() && !style.isOverlined() && !style.isStrikeThrough()) return;
  const bool shape = isShape(style);
  const double oblique = style.slantAngle();
  const double t = std::fabs(oblique) > kPropsTol ? std::tan(oblique) : 0.0;
  if (t != 0.0) {
    // The sideways shift of the text's top. With a tangent of 0.25 and a height of 8 it is 2: the
    // right overhang is 2 and the width grows by 2. Leaning the other way, the left overhang is -2
    // and the width still grows by 2.
    const double o = t * style.textHeight();
    if (o < 0.0) {
      decoration[kLeftOverhang] = o;
    } else {
      // A shape font's box was measured with the slant, so only the ink beyond the advance is left
      // to count.
      decoration[kRightOverhang] = shape ? std::max(0.0, boxMax.x - advance) : o;
    }
    if (!shape) width += std::fabs(o);
  }
  if (style.isUnderlined() || style.isStrikeThrough()) {
    const double u = underlinePosition(style);
    if (shape) {
      decoration[kUnderStart] = std::min(0.0, boxMin.x);
      decoration[kUnderEnd] = advance;
    } else {
      // The line shifts with the lean at its own height: a tangent of 0.25 at 2 below the baseline
      // moves both ends by -0.5.
      decoration[kUnderStart] = t * u;
      decoration[kUnderEnd] = std::max(advance, boxMax.x) + decoration[kUnderStart];
    }
  }
  if (style.isOverlined()) {
    const double v = overlinePosition(style);
    if (shape) {
      decoration[kOverStart] = std::min(0.0, boxMin.x);
      decoration[kOverEnd] = advance;
    } else {
      decoration[kOverStart] = t * v;
      decoration[kOverEnd] = std::max(boxMax.x, advance) + decoration[kOverStart];
    }
  }
}

namespace {

// One decoration line of the source run at height y above its location, from its start offset to
// its end offset.
void placeSegment(const TextProps& source, int startOffset, int endOffset, double y, bool& present, OdGePoint3d& start,
                  OdGePoint3d& end) {
  const OdGePoint3d& at = source.location;
  present = true;
  start.set(at.x + source.decoration[startOffset], at.y + y, at.z);
  end.set(at.x + source.decoration[endOffset], at.y + y, at.z);
}

}  // namespace

// Turns the source's underline into a placed segment of this run and clears the style's flag, so
// the line is held in one form only. The source must already be measured and have its location,
// since the segment is built from both. The overline and strike-through versions work alike.
void TextProps::addUnderlineSegment(const TextProps& source) {
  if (!source.style.isUnderlined()) return;
  TextPropsDetail& lines = editDetail();
  placeSegment(source, kUnderStart, kUnderEnd, underlinePosition(source.style), hasUnderline, lines.underlineStart,
               lines.underlineEnd);
  style.switchUnderline(false);
}

void TextProps::addOverlineSegment(const TextProps& source) {
  if (!source.style.isOverlined()) return;
  TextPropsDetail& lines = editDetail();
  placeSegment(source, kOverStart, kOverEnd, overlinePosition(source.style), hasOverline, lines.overlineStart,
               lines.overlineEnd);
  style.switchOverline(false);
}

void TextProps::addStrikeSegment(const TextProps& source) {
  if (!source.style.isStrikeThrough()) return;
  TextPropsDetail& lines = editDetail();
  placeSegment(source, kUnderStart, kUnderEnd, source.style.textHeight() / 2.0, hasStrikeThrough, lines.strikeStart,
               lines.strikeEnd);
  style.switchStrikeThrough(false);
}

void TextProps::moveBy(const OdGeVector3d& offset) {
  location += offset;
  // Leaving here keeps a run without segments from getting a detail part on the heap, which
  // editDetail would create.
  if (!hasUnderline && !hasOverline && !hasStrikeThrough) return;
  TextPropsDetail& d = editDetail();
  if (hasUnderline) d.underlineStart += offset, d.underlineEnd += offset;
  if (hasOverline) d.overlineStart += offset, d.overlineEnd += offset;
  if (hasStrikeThrough) d.strikeStart += offset, d.strikeEnd += offset;
}

// Measures both parts as separate runs, then combines them by separator: one above the other for
// '/' and '^', side by side for '#'. The results go to stackMetrics for splitStack, which measures
// nothing itself.
void TextProps::measureStack(OdDbDatabase* database) {
  ensureFonts(style, database);
  const double h = style.textHeight();
  const bool shape = isShape(style);
  const OdString upperText = stackTop(), lowerText = stackBottom();
  TextPropsDetail& stack = editDetail();
  double* m = stack.stackMetrics;
  double& reserved = stack.reserved;
  // The parts are measured as plain runs over the run's own text.
  const auto part = [&](const OdString& s, bool upright = false) {
    // A fresh run is not stacked, so measure takes its plain path and does not come back here.
    TextProps plain;
    plain.style = style;
    if (upright) plain.style.assignSlantAngle(0.0);
    plain.text = s;
    plain.ownText = true;
    plain.textStart = 0;
    plain.textLength = s.getLength();
    plain.measure(OdString(), database);
    return plain;
  };
  const TextProps up = part(upperText), low = part(lowerText);
  m[kUpperInk] = up.inkWidth, m[kUpperWidth] = up.width, m[kUpperHeight] = up.boxHeight;
  m[kUpperMinX] = up.boxMin.x, m[kUpperMaxX] = up.boxMax.x;
  m[kLowerInk] = low.inkWidth, m[kLowerWidth] = low.width, m[kLowerHeight] = low.boxHeight;
  m[kLowerMinX] = low.boxMin.x;
  const double lowerMaxX = low.boxMax.x;
  m[kStackHeight] = m[kUpperHeight] + m[kLowerHeight];
  boxMin.x = std::min(m[kUpperMinX], m[kLowerMinX]);
  boxMax.x = std::max(m[kUpperMaxX], lowerMaxX);
  boxMin.y = std::min(up.boxMin.y, low.boxMin.y);
  boxMax.y = std::max(up.boxMax.y, low.boxMax.y);
  const double oblique = style.slantAngle();
  const bool slanted = std::fabs(oblique) > kPropsTol;
  const double o = slanted ? std::tan(oblique) * h : 0.0;
  reserved = 0.0;
  if (stackSeparator == u'/' || stackSeparator == u'^') {
    double alignedWidth = 0.0, extra = 0.0;
    if (stackAlignChar != 0) {
      const OdChar c = static_cast<OdChar>(stackAlignChar);
      const int ua = upperText.getLength(), la = lowerText.getLength();
      int ui = -1, li = -1;
      for (int i = 0; i < ua && ui < 0; ++i)
        if (upperText.c_str()[i] == c) ui = i;
      for (int i = 0; i < la && li < 0; ++i)
        if (lowerText.c_str()[i] == c) li = i;
      // Alignment needs the character in both parts; the first occurrence in each counts.
      if (ui >= 0 && li >= 0) {
        const double a = part(TextProps::slice(upperText, 0, ui + 1)).width;
        const double b = part(TextProps::slice(lowerText, 0, li + 1)).width;
        // The difference between the widths up to and including the character. With a = 4 of 10
        // above and b = 6 of 8 below, reserved is -2, the aligned width 6 + max(6, 2) = 12 and
        // extra 2, the room splitStack needs to shift the upper part.
        reserved = a - b;
        if (std::fabs(reserved) > kPropsTol) {
          alignedWidth = std::max(a, b) + std::max(m[kUpperWidth] - a, m[kLowerWidth] - b);
          extra = std::max(0.0, alignedWidth - std::max(m[kUpperWidth], m[kLowerWidth]));
        }
      }
    }
    m[kStackInk] = inkWidth = std::max(m[kUpperInk], m[kLowerInk]);
    const bool upperWider = m[kUpperWidth] > m[kLowerWidth];
    width = std::max(m[kUpperWidth], m[kLowerWidth]) - (upperWider ? m[kUpperMinX] : m[kLowerMinX]);
    if (slanted && !shape) {
      // These parts were measured upright, so their overhangs are added to the ink and the left
      // edges moved to match.
      const double upperInk = m[kUpperInk] + up.decoration[kRightOverhang] - up.decoration[kLeftOverhang];
      const double lowerInk = m[kLowerInk] + low.decoration[kRightOverhang] - low.decoration[kLeftOverhang];
      m[kUpperMinX] += up.decoration[kLeftOverhang];
      m[kLowerMinX] += low.decoration[kLeftOverhang];
      const double larger = std::max(upperInk, lowerInk);
      width = std::fabs(o) + larger;
      m[kStackInk] = inkWidth = larger;
    } else if (slanted) {
      // The wider part as it stands upright.
      const double widerMaxX = part(upperWider ? upperText : lowerText, true).boxMax.x;
      width = o >= 0.0 ? widerMaxX - boxMin.x
                       : std::max(m[kUpperWidth], m[kLowerWidth]) + std::fabs(o) -
                             std::min(m[kUpperMinX], m[kLowerMinX]) - (boxMax.x - widerMaxX);
    }
    // alignedWidth and extra are both zero when nothing has to be shifted, which makes these steps
    // harmless then.
    width = std::max(width, alignedWidth);
    inkWidth += extra;
    m[kStackInk] += extra;
    boxMax.x += extra;
    // The gap between the parts, half of it on each side of the middle: parts 4 and 4 high with h
    // = 6 give 10.
    m[kStackHeight] += h / 3.0;
  } else if (stackSeparator == u'#') {
    m[kStackInk] = inkWidth = m[kUpperWidth] + m[kLowerInk];
    width = m[kUpperWidth] + m[kLowerWidth];
    if (slanted) {
      if (!shape) {
        // Measured upright, the parts lean by their overhangs, the numerator by the whole slant.
        m[kUpperMinX] += up.decoration[kLeftOverhang];
        m[kLowerMinX] += low.decoration[kLeftOverhang];
        // The upper span below therefore already holds the forward lean. With h = 12, o = 3, an
        // upper span of 6 and a lower one of 5, the width is 1.4 + 8 + 4 + 6 = 19.4.
        if (o >= 0.0) m[kUpperMaxX] += o;
      }
      const double upperSpan = m[kUpperMaxX] - m[kUpperMinX], lowerSpan = lowerMaxX - m[kLowerMinX];
      if (!shape) {
        width = o >= 0.0 ? 1.4 * h / 12.0 + (o + lowerSpan) + h / 3.0 + upperSpan
                         : upperSpan + h / 3.0 + lowerSpan + 1.4 * h / 3.0;
      } else {
        width = h / 3.0 + upperSpan + (o >= 0.0 ? lowerSpan : low.advance - m[kLowerMinX] - o);
      }
    }
  }
  // Taken again because the overhangs may have moved the left edges since the first time.
  boxMin.x = std::min(m[kUpperMinX], m[kLowerMinX]);
  // The stacked path never reaches computeDecorations, so offsets from an earlier measurement
  // would otherwise linger and be copied into the parts.
  for (double& d : decoration) d = 0.0;
  // A part that begins with a space is placed by its pen, not its ink. This follows the box
  // calculation, which still uses the measured edge.
  if (!upperText.isEmpty() && upperText.c_str()[0] == u' ') m[kUpperMinX] = 0.0;
  if (!lowerText.isEmpty() && lowerText.c_str()[0] == u' ') m[kLowerMinX] = 0.0;
  lineHeight = m[kStackHeight];
  boxHeight = m[kStackHeight];
  advance = width;
}

// The run must have been measured and given its location; without metrics the offsets read as
// zero. Both results start as full copies, details included, so writing their segments leaves this
// run untouched.
void TextProps::splitStack(TextProps& upperRun, TextProps& lowerRun) const {
  upperRun = *this;
  lowerRun = *this;
  for (TextProps* r : {&upperRun, &lowerRun}) {
    r->style.switchVertical(false);
    r->stacked = false;
    r->ownText = true;
    r->textStart = 0;
  }
  upperRun.firstStackPart = true;
  lowerRun.secondStackPart = true;
  upperRun.text = stackTop();
  lowerRun.text = stackBottom();
  upperRun.textLength = upperRun.text.getLength();
  lowerRun.textLength = lowerRun.text.getLength();
  const double* m = detail().stackMetrics;
  const double reserved = detail().reserved;
  const double x = location.x, y = location.y, z = location.z;
  const double h = style.textHeight(), H = m[kStackHeight], mid = y + H / 2.0;
  if (stackSeparator == u'#') {
    upperRun.location.set(x - m[kUpperMinX], mid, z);
    // Ink starts a third of the text height after the upper part's ink, with the stroke centred in
    // that gap. For x = 0, an upper part from 1 to 7 and h = 6, the lower ink starts at 8 and the
    // stroke's centre is at 7.
    lowerRun.location.set(x + (m[kUpperMaxX] - m[kUpperMinX] + h / 3.0) - m[kLowerMinX], y, z);
    const double cx = x + m[kUpperMaxX] - m[kUpperMinX] + h / 6.0;
    // Each is applied on both sides of the centre, so the stroke is twice the text height long.
    const double c = std::cos(0.959931) * h, s = std::sin(0.959931) * h;
    upperRun.hasUnderline = true;
    upperRun.editDetail().underlineStart.set(cx - c, mid - s, z);
    upperRun.editDetail().underlineEnd.set(cx + c, mid + s, z);
  } else {
    const bool fraction = stackSeparator == u'/';
    // Only '/' centres its parts and gets a bar; '^' starts both at x. A lower ink of 4 in a stack
    // ink of 10 starts 3 in.
    const double lowerX = fraction ? x + m[kStackInk] / 2.0 - m[kLowerInk] / 2.0 : x;
    const double upperX = fraction ? x + m[kStackInk] / 2.0 - m[kUpperInk] / 2.0 : x;
    // With h = 6, stack height 10 and a lower part 4 high, the middle is 5 above the location, the
    // lower part stands at 0 and the upper one at 6.
    lowerRun.location.set(lowerX - m[kLowerMinX], mid - h / 6.0 - m[kLowerHeight], z);
    upperRun.location.set(upperX - m[kUpperMinX], y + h / 6.0 + H / 2.0, z);
    if (fraction) {
      upperRun.hasUnderline = true;
      upperRun.editDetail().underlineStart.set(x, mid, z);
      upperRun.editDetail().underlineEnd.set(x + m[kStackInk], mid, z);
    }
    // The part whose text up to the character is narrower moves right by the difference. Neither
    // moves left.
    if (stackAlignChar != 0 && std::fabs(reserved) > kPropsTol) {
      if (reserved < 0.0)
        upperRun.location.x += std::fabs(reserved);
      else
        lowerRun.location.x += reserved;
    }
  }
  upperRun.width = lowerRun.width = m[kStackInk];
  upperRun.boxHeight = lowerRun.boxHeight = std::min(m[kUpperHeight], m[kLowerHeight]);
}

OdString TextProps::spacesForWidth(OdDbDatabase* database, double target, std::size_t& budget) const {
  if (budget == 0) return OdString();
  // Works on a copy, since loading fonts changes the style and this method is const.
  OdGiTextStyle s = style;
  ensureFonts(s, database);
  const double w = measureTextExtents(s, OdString(u" ")).endPosition.x;
  // Taking off half a space before rounding up gives the nearest count: for a space of 2, a target
  // of 7 gives 3 spaces and 7.2 gives 4.
  const double r = target - w / 2.0;
  // Written as negations so that NaN is turned away too, along with a space of no width that would
  // be divided by. The budget is untouched here.
  if (!(w > 1e-5) || !(r > 1e-5)) return OdString();
  // The count is bounded: a width of more than a million spaces is not a layout request.
  const double n = std::min({std::ceil(r / w), 1e6, static_cast<double>(budget)});
  const int count = std::max(1, static_cast<int>(n));
  // Cannot wrap below zero: the budget was at least 1 on entry and also caps the count.
  budget -= static_cast<std::size_t>(count);
  return OdString(std::u16string(static_cast<std::size_t>(count), u' ').c_str(), count);
}

// A left edge before the pen counts as zero except in shape fonts, where it is returned as
// measured.
double TextProps::leftInkOffset() const { return (!isShape(style) && boxMin.x < 0.0) ? 0.0 : boxMin.x; }

double TextProps::advanceBeyondInk() const {
  if (style.isVertical()) return 0.0;
  const double d = advance - boxMax.x;
  return d > 0.0 ? d : 0.0;
}

double TextProps::lineHeightFor(bool contribution) const {
  if (contribution) return lineHeight;
  // Read from the metrics because measure sets lineHeight to the ink width for a vertical stack.
  if (stacked) return detail().stackMetrics[kStackHeight];
  return std::max(lineHeight, style.textHeight());
}

// Unlike lineHeightFor, this ignores tall ink: with a line height of 7 and a text height of 5 it
// gives 5 where that gives 7, unless contribution is set.
double TextProps::textHeightFor(bool contribution) const {
  if (contribution) return lineHeight;
  if (stacked) return detail().stackMetrics[kStackHeight];
  return style.textHeight();
}

double mtextLineHeightForStyle(const MTextLineHeights& line, int lineSpacingStyle) {
  // With A = 6, C = 9 and D = 5, style 1 gives 9 and the others 5.
  if (lineSpacingStyle == 1) return std::max({line.C, line.D, line.A});
  return line.D;
}

double mtextAtLeastLineAdvance(const MTextLineHeights& l, double f) {
  const double M = std::max(l.A, l.D);
  // No stack rises above the rest of the line. With A = D = 6 and f = 1.5 the result is 3 + 3 = 6.
  if (l.C <= M) {
    if (l.A <= l.D) return (f - 1.0) * l.D + l.D / 3.0 * f;
    if (l.D <= l.C) return (f - 1.0) * l.A + l.B / 3.0 * f;
    // The second candidate is the advance by text height, less the amount by which A already
    // exceeds it.
    return std::max((f - 1.0) * M + l.B / 3.0 * f, (f - 1.0) * l.D + l.D / 3.0 * f - (l.A - l.D));
  }
  // A stack is the tallest, so its excess is taken from the gap below. For f = 1, C = 9, A = D = 8
  // and B = 6, p is 1, q about 1.67, and the larger is added. With C = 12 both are negative and
  // nothing is.
  const double p = (l.B / 3.0 - (l.C - l.A)) * f;
  const double q = (4.0 * l.D / 3.0 - l.C) * f;
  double result = (f - 1.0) * l.C;
  if (p > 0.0 && q > 0.0) result += std::max(p, q);
  return result;
}

void fieldBoxBand(const OdGiTextStyle& style, double& bottom, double& top) {
  const OdFont* font = style.font();
  const double size = style.textHeight();
  // The ascent is the divisor, so a font reporting none falls through to the sample text.
  if (font && !font->isShapeFont() && font->ascentHeight() > 1e-10) {
    // The absolute value makes the sign of the descent irrelevant. Ascent 8, descent 2, full
    // height 10 and size 4 give a bottom of -1 and a top of 5 - 1 = 4.
    bottom = -std::fabs(font->descentDepth() * size / font->ascentHeight());
    top = font->fullHeight() * size / font->ascentHeight() + bottom;
    return;
  }
  const OdTextExtents sample = measureTextExtents(style, OdString(u"Ay/"));
  bottom = sample.minPoint.y;
  top = sample.maxPoint.y;
}
