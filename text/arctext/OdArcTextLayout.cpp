// The characters of an arc-aligned text set one by one on the circle of their baseline, each
// turned so that its baseline is tangent to that circle, with an underline per character.
#include "text/arctext/OdArcTextLayout.h"

#include <algorithm>
#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "entities/curves/OdDbArc.h"
#include "entities/library/OdDbEntityDrawSupport.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "text/entities/OdDbTextImpl.h"

namespace {

// More characters than any arc can show legibly; the rest of a longer text is left out.
constexpr OdUInt32 kMaxUnits = 4096;

// Rounding can push a ratio slightly past 1, where asin would return NaN and spoil the angles
// summed from it.
double safeAsin(double x) { return std::asin(std::clamp(x, -1.0, 1.0)); }

// Positive angles turn counter-clockwise, so (1, 0) turned by a quarter becomes (0, 1). The z part
// is dropped because the layout works in the plane of the circle.
OdGeVector3d turned(const OdGeVector3d& v, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return OdGeVector3d(v.x * c - v.y * s, v.x * s + v.y * c, 0.0);
}

bool isHexDigit(OdChar c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The length of an escape unit at the index: \U+XXXX is 7, \M+NXXXX is 8; 0 for none.
int escapeLength(const OdString& text, int i) {
  const int n = text.getLength();
  if (text.codeUnitAt(i) != '\\' || i + 2 >= n || text.codeUnitAt(i + 2) != '+') return 0;
  const OdChar kind = text.codeUnitAt(i + 1);
  int digits = 0, first = i + 3;
  if (kind == 'U' || kind == 'u') {
    digits = 4;
  } else if (kind == 'M' || kind == 'm') {
    if (first >= n) return 0;
    // The N of \M+NXXXX is stepped over unchecked; only the four places after it must be hex
    // digits.
    ++first;
    digits = 4;
  } else {
    return 0;
  }
  // A truncated escape counts as none, so its characters are set singly: \U+00 at the end of a
  // text gives five units.
  if (first + digits > n) return 0;
  for (int k = 0; k < digits; ++k)
    if (!isHexDigit(text.codeUnitAt(first + k))) return 0;
  return first + digits - i;
}

struct Style {
  OdGiTextStyle gi;
  double height = 0.0;
};

// The text's own settings take precedence and the style record fills the gaps. The record may be
// null, in which case a height of zero stays zero.
void buildStyle(const OdArcAlignedTextImpl& t, const OdDbTextStyleTableRecord* record, OdDbDatabase* db, Style& s) {
  s.height = t.m_height;
  if (std::fabs(s.height) <= 1e-10 && record) s.height = record->textHeight();
  s.gi.assignAll(t.m_fontName, t.m_bigFontName, s.height, t.m_widthFactor, 0.0, 0.0, false, false, false, false, false);
  if (record) s.gi.assignStyleName(record->recordName());
  // The font name was already assigned above, so a shape font needs the record only when the text
  // names none.
  if (t.m_shx) {
    if (t.m_fontName.isEmpty() && record) s.gi.assignFontName(record->fontFileName());
  } else if (!t.m_fontName.isEmpty()) {
    s.gi.assignTrueTypeDescriptor(t.m_fontName, t.m_bold, t.m_italic, t.m_charset, t.m_pitchAndFamily);
  } else if (record) {
    OdString typeface;
    bool bold = false, italic = false;
    int charset = 0, pitch = 0;
    record->fontDescription(typeface, bold, italic, charset, pitch);
    // A record without a typeface identifies its font by file name.
    if (!typeface.isEmpty())
      s.gi.assignTrueTypeDescriptor(typeface, bold, italic, charset, pitch);
    else
      s.gi.assignFontName(record->fontFileName());
  }
  if (!t.m_bigFontName.isEmpty()) s.gi.assignBigFontName(t.m_bigFontName);
  // Comes after the names are settled, since layOut asks this style for its font to place
  // underlines.
  s.gi.loadFonts(db);
}

// Yields the left and right edges of the drawn unit and the point where the pen ends, all along
// the baseline. Height 2.5 and width factor 0.8 without a context give edges 0 and 2 and an end of
// 2.
void measure(OdGiWorldDraw* draw, const Style& s, const OdString& unit, double& minX, double& maxX, double& endX) {
  minX = maxX = endX = 0.0;
  OdGiContext* context = draw->drawContext();
  if (!context) {
    // Without a context to measure in: a cell of the height times the width factor.
    maxX = endX = s.height * s.gi.widthFactor();
    return;
  }
  OdGePoint3d low, high, end;
  context->measureText(s.gi, unit.c_str(), unit.getLength(), 4, low, high, &end);
  minX = low.x;
  maxX = high.x;
  endX = end.x;
}

// Works in two passes: the first measures the units and sums their angles, the second walks a
// direction around the circle and places them. The early returns leave the cache empty, so nothing
// is drawn and the next call tries again.
void layOut(OdArcAlignedTextImpl& t, OdGiWorldDraw* draw, const Style& s) {
  OdArray<OdString> units = arcTextUnits(t.m_text);
  if (units.isEmpty()) return;
  if (units.length() > kMaxUnits) units.resize(kMaxUnits);
  // Whole units are reversed, not code units, so an escape stays readable.
  if (t.m_reversed) std::reverse(units.begin(), units.end());
  const double h = s.height;
  // Alignment 1 spreads the characters over the available arc, so the gaps come from step further
  // down and not from the stored spacing.
  const double spacing = t.m_alignment == 1 ? 0.0 : t.m_spacing;
  const double a0 = t.m_startAngle;
  double a1 = t.m_endAngle;
  if (!std::isfinite(a0) || !std::isfinite(a1)) return;
  // Makes the sweep non-negative when the arc crosses the zero direction: 5.5 to 1.0 becomes 5.5
  // to about 7.28.
  if (a1 < a0) a1 = odgeRaiseByPeriods(a1, a0, kTurn);
  OdInt16 alignment = t.m_alignment;
  const bool inward = t.m_direction == 2;
  // Inward text is walked from the start angle upwards, outward text from the end angle downwards,
  // so the two one-sided alignments swap ends.
  if (inward && alignment == 2)
    alignment = 3;
  else if (inward && alignment == 3)
    alignment = 2;
  // Radius of the baseline. With radius 10, offset 1 and height 2 it is 11 outside the arc and 7
  // inside, where the tops reach 9. Inward characters point to the centre, so their baseline moves
  // out by the height, to 13 or 9.
  double v = t.m_side == 1 ? t.m_radius + t.m_offset : t.m_radius - t.m_offset - h;
  if (inward) v += h;
  // A baseline on or inside the centre has no circle to follow.
  if (!(v > 1e-10) || !std::isfinite(v)) return;

  double total = 0.0;
  t.m_cache.reserve(units.length());
  for (const OdString& unit : units) {
    ArcTextCharRecord record;
    record.text = unit;
    double minX = 0, maxX = 0, endX = 0;
    measure(draw, s, unit, minX, maxX, endX);
    record.width = (unit.getLength() == 1 && unit.codeUnitAt(0) == ' ') ? 0.0 : maxX - minX;
    record.advance = endX;
    record.leftBearing = minX;
    // The character's baseline touches the circle at its middle, so its ends lie further out than
    // v. Width 6 on radius 4 gives 5, and the angle between the ends is 2 * asin(6 / 10), about
    // 1.29.
    record.cornerRadius = std::sqrt(record.width * record.width / 4.0 + v * v);
    record.angle = 2.0 * safeAsin(record.width / (2.0 * record.cornerRadius));
    total += 2.0 * safeAsin((record.width + spacing) / (2.0 * record.cornerRadius));
    t.m_cache.append(record);
  }
  // The total includes a spacing after the last character; this is its angle, taken off again
  // where the text's extent is needed.
  const double n2 = 2.0 * safeAsin(spacing / (2.0 * v));
  double startLimit = 0.0, endLimit = 0.0;
  switch (alignment) {
    case 1:
      // Dividing by the radius turns a length along the baseline into an angle: an offset of 2 on
      // radius 10 is 0.2.
      startLimit = a0 + (t.m_rightOffset + (t.m_endAngle < t.m_startAngle ? t.m_leftOffset : 0.0)) / v;
      endLimit = a1 - t.m_leftOffset / v;
      break;
    case 2: {
      endLimit = a1 - t.m_leftOffset / v;
      double w2 = total - n2;
      if (inward) w2 -= t.m_cache.last().angle;
      startLimit = endLimit - w2;
      break;
    }
    case 3:
      startLimit = a0 + t.m_rightOffset / v;
      endLimit = startLimit + (total - n2);
      break;
    case 4:
      // Half the text's angle goes to each side of the arc's middle: an arc from 0 to 2 with a
      // text of 1 gives 0.5 to 1.5.
      startLimit = a0 + (a1 - a0) / 2.0 - (total - n2) / 2.0;
      endLimit = startLimit + (total - n2);
      break;
    default: break;
  }
  OdGeVector3d d = turned(OdGeVector3d(1.0, 0.0, 0.0), inward ? startLimit : endLimit);
  const OdUInt32 n = t.m_cache.length();
  // Angle between the middles of neighbouring characters in alignment 1. Limits 0 and 1 with five
  // characters of angle 0.2 give 0.2, so the last starts at 0.8 and ends at 1. A single character
  // has no neighbour and must not divide by zero.
  const double step = n >= 2 ? (endLimit - startLimit - t.m_cache[0].angle) / double(n - 1) : 0.0;
  const double sigma = inward ? 1.0 : -1.0;
  OdFont* font = s.gi.font();
  for (OdUInt32 i = 0; i < n; ++i) {
    ArcTextCharRecord& r = t.m_cache[i];
    const double beta = std::atan((r.width / 2.0) / v);
    // The perpendicular to d is tangent at the character's first corner; turning it by half the
    // character's angle makes it tangent at the middle.
    OdGeVector3d u = turned(OdGeVector3d(d.y, -d.x, 0.0), sigma * beta) * -sigma;
    r.position = OdGePoint3d(0, 0, 0) + d * r.cornerRadius;
    r.direction = u;
    if (t.m_underlined) {
      r.underlined = true;
      // Without a font the line lies a tenth of the height below the baseline.
      const double offset = font ? font->underlineOffset(h) : -0.1 * h;
      OdGeVector3d up(-u.y, u.x, 0.0);
      const double upLength = up.length();
      if (upLength > 1e-10) up = up / upLength;
      const OdGePoint3d base = r.position + up * offset;
      const double uLength = u.length();
      const OdGeVector3d e = uLength > 1e-10 ? u / uLength : u;
      // Shape fonts underline the drawn width; other fonts underline the pen advance, starting
      // further left if the character reaches behind its origin.
      if (font && font->isShapeFont()) {
        r.underlineStart = base + e * r.leftBearing;
        r.underlineEnd = r.underlineStart + e * r.width;
      } else {
        r.underlineStart = base + e * std::min(r.leftBearing, 0.0);
        r.underlineEnd = r.underlineStart + e * r.advance;
      }
    }
    double gamma = 0.0;
    // Half of this angle minus half of the next converts the step between middles into one between
    // first corners, which is what d points at.
    if (alignment == 1)
      gamma = i + 1 < n ? r.angle / 2.0 - t.m_cache[i + 1].angle / 2.0 + step : 0.0;
    else
      gamma = 2.0 * safeAsin((r.width + spacing) / (2.0 * r.cornerRadius));
    d = turned(d, sigma * gamma);
  }
}

}  // namespace

OdArray<OdString> arcTextUnits(const OdString& text) {
  OdArray<OdString> units;
  const int n = text.getLength();
  // Stops one unit past the limit, which is enough for layOut to notice and trim a longer text.
  // The minimum length of 1 keeps the loop moving where no escape begins.
  for (int i = 0; i < n && units.length() <= kMaxUnits;) {
    const int length = std::max(1, escapeLength(text, i));
    OdString unit;
    unit.assignChars(text.c_str() + i, length);
    units.append(unit);
    i += length;
  }
  return units;
}

// Draws from the cached records and lays out only when there are none, so a change to the text,
// its font or its arc shows only once the cache is emptied. The style is rebuilt on each call
// because drawing needs it too.
void layOutArcText(OdArcAlignedTextImpl& t, OdGiWorldDraw* worldDraw, OdDbDatabase* database) {
  OdGiWorldGeometry* geometry = worldDraw->worldGeometry();
  if (!geometry) return;
  // The chosen default is stored in the text object, so later calls find it there. If there is
  // still no style, drawing goes on with the text's own font settings.
  if (t.m_styleId.isNull() && t.m_pDatabase) t.m_styleId = firstTextStyleId(t.m_pDatabase);
  OdDbObjectPtr styleObject = t.m_styleId.isNull() ? OdDbObjectPtr() : t.m_styleId.fetchObject(OdDb::kForRead);
  const OdDbTextStyleTableRecord* record = styleObject.isNull() ? nullptr : asTextStyleRecord(styleObject.get());
  if (!styleObject.isNull() && !record)
    throw OdError_NotThatKindOfClass(styleObject->classDescriptor(), OdDbTextStyleTableRecord::desc());
  Style style;
  buildStyle(t, record, database, style);
  // The records are relative to a centre at the origin, so they are first turned into the plane of
  // the normal and then moved to the real centre.
  const OdGeMatrix3d frame =
      OdGeMatrix3d::makeTranslationMatrix(t.m_center - OdGePoint3d()) * OdGeMatrix3d::normalFrameToWorld(t.m_normal);
  entdraw::MatrixScope scope(geometry, frame);
  if (t.m_cache.isEmpty()) layOut(t, worldDraw, style);
  const OdGeVector3d z(0.0, 0.0, 1.0);
  for (const ArcTextCharRecord& r : t.m_cache) {
    geometry->drawTextStyled(r.position, z, r.direction, r.text.c_str(), r.text.getLength(), true, &style.gi);
    if (r.underlined) {
      const OdGePoint3d line[2] = {r.underlineStart, r.underlineEnd};
      geometry->drawPolylinePoints(2, line, nullptr, -1);
    }
  }
}
