// The vertical layout of MText: runs measured downwards, broken into vertical lines at explicit
// breaks and at the reference width, the lines placed side by side by the attachment point.

#include <algorithm>
#include <cmath>
#include <vector>

#include "text/mtext/OdMTextLayout.h"
#include "text/mtext/TextProps.h"

namespace {

constexpr double kVerticalTol = 1e-10;

struct VerticalLine {
  std::vector<TextProps*> runs;
  double advance = 0.0;  // to the next line, across the text
  double used = 0.0;  // along the text, without the trailing blank
  double thickness = 0.0;  // across the text
  // Every run with text stays across (verticalLineStaysAcross): the runs stand one after another
  // across the text at the line's start, the line as thick as all of them together, as long along
  // the text as its tallest run. acrossStart is where its ink starts, from the first run's pen.
  bool across = false;
  double acrossStart = 0.0;
};

// The runs of a line that stays across, one after another from the pen of its first run.
struct AcrossExtent {
  double pen = 0.0;
  double low = 0.0, high = 0.0;  // the ink's extent across, from the first run's pen
  double along = 0.0;  // the tallest run
  bool any = false;
  void add(const TextProps& r) {
    if (r.hasText()) {
      const double from = pen + r.boxMin.x, to = pen + r.boxMax.x;
      low = any ? std::min(low, from) : from;
      high = any ? std::max(high, to) : to;
      along = std::max(along, r.width);
      any = true;
    }
    pen += r.acrossAdvance;
  }
};

double trailingBlankOf(const TextProps& r) {
  return r.style.isShapeFont() ? r.width - r.inkWidth : r.trailingBlankWidth;
}

// The ink of one fragment's runs in the layout frame, for its decoration lines.
struct FragmentInk {
  bool any = false;
  bool across = false;
  double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0;
  double baseline = 0.0;  // across: the runs' baseline
  void add(const TextProps& r, double x, double y, bool acrossLine) {
    if (!r.hasText() || r.stacked) return;
    const double left = x + r.boxMin.x, right = x + r.boxMax.x;
    const double bottom = y + r.boxMin.y, top = y + r.boxMax.y;
    if (!(left <= right && bottom <= top)) return;
    if (!any) {
      x0 = left, x1 = right, y0 = bottom, y1 = top;
      baseline = y;
      across = acrossLine;
      any = true;
      return;
    }
    x0 = std::min(x0, left), x1 = std::max(x1, right);
    y0 = std::min(y0, bottom), y1 = std::max(y1, top);
  }
};

// A vertical fragment's underline, overline and strike-through: down the column beside its
// characters, as horizontal text's lie along its line turned with it (the underline on the left,
// the overline on the right, the strike-through down the middle), a fifth of the text height
// off the ink. Characters that stand across the column take lines as horizontal text does.
void decorateVertical(MTextFragment& f, const FragmentInk& ink) {
  const OdGiTextStyle& s = f.style;
  f.hasUnderline = s.isUnderlined();
  f.hasOverline = s.isOverlined();
  f.hasStrikeThrough = s.isStrikeThrough();
  if (!ink.any || !(f.hasUnderline || f.hasOverline || f.hasStrikeThrough)) {
    f.hasUnderline = f.hasOverline = f.hasStrikeThrough = false;
    return;
  }
  const double h = s.textHeight(), z = f.location.z;
  MTextDecorationLines& lines = f.editLines();
  const auto down = [&](double x, OdGePoint3d& start, OdGePoint3d& end) {
    start.set(x, ink.y1, z);
    end.set(x, ink.y0, z);
  };
  const auto along = [&](double y, OdGePoint3d& start, OdGePoint3d& end) {
    start.set(ink.x0, y, z);
    end.set(ink.x1, y, z);
  };
  if (ink.across) {
    const OdFont* font = s.font();
    along(ink.baseline + (font ? font->underlineOffset(h) : -0.2 * h), lines.underlineStart, lines.underlineEnd);
    along(ink.baseline + (font ? font->overlineOffset(h) : 1.2 * h), lines.overlineStart, lines.overlineEnd);
    along(ink.baseline + h / 2.0, lines.strikeStart, lines.strikeEnd);
    return;
  }
  down(ink.x0 - 0.2 * h, lines.underlineStart, lines.underlineEnd);
  down(ink.x1 + 0.2 * h, lines.overlineStart, lines.overlineEnd);
  down((ink.x0 + ink.x1) / 2.0, lines.strikeStart, lines.strikeEnd);
}

}  // namespace

void layoutMTextVertical(OdDbDatabase* database, OdMTextRendererData& params, const OdGiTextStyle& base,
                         OdUInt32 baseColor, OdArray<MTextFragment>& fragments) {
  params.columnIndex = 1;
  params.measuredWidth = params.measuredHeight = 0.0;
  const double h = params.textHeight, W = params.referenceWidth, f = params.lineSpacingFactor;
  const bool wrapping = !(W * 10.0 <= h);
  const OdString prepared = resolveNonBreakingSpaceCodes(params.contents);
  OdList<TextProps> runs;
  OdArray<MTextParagraphProps> paragraphs;
  parseMTextContents(database, prepared, base, runs, paragraphs, false, wrapping, baseColor, params.hasField);

  std::vector<VerticalLine> lines;
  VerticalLine line;
  double t = 0.0, c = 0.0, m = 0.0, b = 0.0;
  int withText = 0;
  // Whether every run with text of the line so far stays across, and their extent.
  bool across = true;
  AcrossExtent acrossExtent;
  const auto spacing = [&](double used, double thickness, double charWidth) {
    if (params.lineSpacingStyle == 2) return 2.0 * f * h;
    if (used > kVerticalTol && used < thickness) return f * ((charWidth - h) / 3.0 + (thickness + h));
    return f * (thickness / 2.0 + charWidth / 3.0 + 2.0 * h / 3.0);
  };
  const auto close = [&](double used, double thickness) {
    line.used = used;
    line.thickness = thickness;
    line.advance = spacing(used, thickness, m);
    lines.push_back(line);
    line = VerticalLine();
    t = c = m = b = 0.0;
    withText = 0;
    across = true;
    acrossExtent = AcrossExtent();
  };
  // A line of runs with text closes by what they are: side by side across, or down the column.
  const auto closeLine = [&]() {
    if (across) {
      line.across = true;
      line.acrossStart = acrossExtent.low;
      close(acrossExtent.along, acrossExtent.high - acrossExtent.low);
    } else {
      close(t - b, c);
    }
  };
  // A run alone on a line that holds no text yet: it never moves on.
  const auto ownLine = [&](TextProps& r) {
    double thickness = r.lineHeight;
    if (!(thickness > 0.0)) {
      thickness = h;
      m += h / 2.0;
    }
    r.breakAfter = true;
    line.runs.push_back(&r);
    close(r.inkWidth, thickness);
  };
  for (auto at = runs.begin(); at != runs.end();) {
    TextProps& r = *at;
    r.measure(prepared, database);
    const bool breakRun = (r.breakAfter || r.paragraphEnd) && !r.hasText();
    // The length the line would have along the text with the run: runs that stay across stand
    // beside each other, not one under the other.
    const bool staysAcross = across && (r.across || !r.hasText());
    const double length = staysAcross ? std::max(acrossExtent.along, r.inkWidth) : r.inkWidth + t;
    const bool overflow = wrapping && W > h / 10.0 && W <= length;
    if (breakRun) {
      // A break ends the line it is on, however long: an overflow there would leave an empty line.
      if (withText > 0) {
        line.runs.push_back(&r);
        closeLine();
      } else {
        ownLine(r);
      }
      ++at;
      continue;
    }
    if (overflow && withText > 0) {
      line.runs.back()->breakAfter = true;
      closeLine();
      continue;  // the run starts the next line
    }
    if (overflow) {
      ownLine(r);
      ++at;
      continue;
    }
    c = std::max(c, r.lineHeight);
    m = std::max(m, r.style.textHeight() * r.style.widthFactor());
    if (r.hasText()) ++withText;
    t += r.width;
    b = trailingBlankOf(r);
    across = staysAcross;
    acrossExtent.add(r);
    line.runs.push_back(&r);
    ++at;
  }
  if (withText > 0) closeLine();

  double total = 0.0, longest = 0.0;
  for (const VerticalLine& L : lines) {
    total += L.advance;
    longest = std::max(longest, L.used);
  }
  if (!lines.empty()) total += lines.back().thickness - lines.back().advance;
  params.measuredWidth = total;
  params.measuredHeight = longest;

  const int a = params.attachment;
  const OdGePoint3d& origin = params.location;
  double lineX = origin.x;
  if (a == 2 || a == 5 || a == 8)
    lineX -= total / 2.0;
  else if (a == 3 || a == 6 || a == 9)
    lineX -= total;
  const unsigned firstFragment = fragments.size();
  for (const VerticalLine& L : lines) {
    double y = origin.y;
    if (a >= 4 && a <= 6)
      y += L.used / 2.0;
    else if (a >= 7 && a <= 9)
      y += L.used;
    double x = lineX;
    // The pen of a line that stays across, from its ink's start.
    double pen = lineX - L.acrossStart;
    MTextFragment current;
    FragmentInk ink;
    bool open = false;
    const TextProps* previous = nullptr;
    const auto flush = [&]() {
      if (open) {
        decorateVertical(current, ink);
        fragments.append(current);
      }
      open = false;
      ink = FragmentInk();
    };
    for (const TextProps* r : L.runs) {
      if (r->paragraphEnd && !r->hasText()) {
        if (!open) {
          current = MTextFragment();
          current.style = r->style;
          current.color = r->color;
          current.location = OdGePoint3d(lineX, y, origin.z);
          open = true;
        }
        current.lineEnd = true;
        break;
      }
      // A field's value is a fragment of its own, drawn over its box.
      const bool starts = !previous || r->propertiesChanged || r->stacked || r->inField != previous->inField;
      if (L.across) {
        x = pen;
      } else if (starts) {
        x = lineX - r->secondMinX;
        if (previous) y -= previous->boxMax.y;
      } else {
        x = std::max(x, lineX - r->secondMinX);
      }
      if (r->stacked) y -= r->width;
      if (starts) {
        flush();
        current = MTextFragment();
        current.style = r->style;
        current.color = r->color;
        current.location = OdGePoint3d(x, y, origin.z);
        current.inField = r->inField;
        open = true;
      }
      ink.add(*r, x, y, L.across);
      if (r->hasText()) current.text += r->stacked ? r->stackTop() + r->stackBottom() : r->runText(prepared);
      current.width += L.across ? r->acrossAdvance : r->width;
      y += r->advance;
      pen += r->acrossAdvance;
      previous = r;
      if (r->breakAfter) {
        current.lineEnd = true;
        break;
      }
    }
    flush();
    lineX += L.advance;
  }
  carryMTextFragmentsIntoPlane(params, fragments, firstFragment);
}
