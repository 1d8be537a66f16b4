/*
 * Runs the byte program of an SHX shape and turns it into polylines, arcs, circles and a bounding
 * box. runShape looks up the shape and feeds its commands to execute until a 0 byte; the commands
 * move current, gather points in m_polyline and pass them on through flush, while arcs go through
 * addArc. Subshapes run through runShape again on the same read position, pen and scale, so the
 * caller's read position is kept on a stack. The depth limit and a shared command budget bound
 * shapes that call each other.
 */
#include "text/fonts/ShxShapeInterpreter.h"

#include <cmath>
#include <mutex>
#include <numbers>

#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "text/fonts/OdShxBigFont.h"
#include "geometry/math/OdGeBoundedSteps.h"

namespace {

// Vector directions 0 to 15.
constexpr double kDirections[16][2] = {{1, 0},  {1, 0.5},  {1, 1},  {0.5, 1},   {0, 1},   {-0.5, 1},
                                       {-1, 1}, {-1, 0.5}, {-1, 0}, {-1, -0.5}, {-1, -1}, {-0.5, -1},
                                       {0, -1}, {0.5, -1}, {1, -1}, {1, -0.5}};

// Whether the angle a (any turn) lies on the counter-clockwise sweep from s to e (e >= s).
bool angleOnSweep(double a, double s, double e) { return odgeAngleInTurn(a - s, OdGeTurnEdge::kBelowTurn) <= e - s; }

// The result is used as a divisor for the companion's size, so an ascent of practically zero
// becomes 1.
double aboveOrOne(const OdShxFont& font) {
  const double above = font.ascentHeight();
  return std::fabs(above) <= 1e-10 ? 1.0 : above;
}

}  // namespace

ShxShapeInterpreter::ShxShapeInterpreter(OdShxFont& font, const OdTextCharProperties& properties)
    : m_font(&font), m_data(font.m_data.getPtr()), m_size(font.m_data.length()), m_kind(font.kindFlags()),
      m_properties(properties), m_budget(&m_ownBudget) {
  m_polyline.reserve(10);
}

OdUInt8 ShxShapeInterpreter::readByte() {
  // The commands and operands are read through this check, so a program without its closing 0
  // raises an error at the end of the data.
  if (m_position >= m_size) throw OdError_InvalidIndex();
  return m_data[m_position++];
}

OdResult ShxShapeInterpreter::runShape(OdUInt16 code, OdGeFlatPoint& endPoint, bool skipVerticalOnly) {
  OdInt32 offset = 0;
  {
    // The lock covers only the lookup; the offset is copied out so that drawing, which can enter
    // runShape again for subshapes, does not hold it.
    std::lock_guard<OdMutex> guard(m_font->m_lock);
    const OdShxFont::CharEntry* entry = m_font->findEntry(code);
    if (!entry) return eKeyNotFound;
    offset = entry->offset;
  }
  // Nesting that is too deep is reported like a missing shape. A shape that calls itself therefore
  // ends here.
  if (depth >= kMaxDepth) return eKeyNotFound;
  ++depth;
  // Every shape starts with the pen down, subshapes included, and the caller continues with the
  // pen state its subshape left.
  m_penDown = true;
  m_lastCommand = 0;
  if (offset < 0 || static_cast<std::size_t>(offset) > m_size) throw OdError_InvalidIndex();
  m_position = static_cast<std::size_t>(offset);
  // The bytes up to the first 0 are text in front of the commands and are passed over.
  while (readByte() != 0) {
  }
  OdResult result = eOk;
  for (;;) {
    // Each command costs one unit of a budget that nested shapes draw on as well. Depth alone
    // would not stop shapes that call many others at each level.
    if (*m_budget == 0) throw OdError_InvalidIndex();
    --*m_budget;
    const OdUInt8 command = readByte();
    if (command == 0) break;
    result = execute(command, skipVerticalOnly);
    // Stored after execute, because a subshape overwrites it with its own commands. The dot test
    // of command 2 relies on it being the command directly before.
    m_lastCommand = command;
    if (result != eOk) break;
  }
  endPoint = current;
  // A failed shape also comes through here, so its pending points are delivered and the depth is
  // restored.
  flush();
  --depth;
  return result;
}

OdResult ShxShapeInterpreter::execute(OdUInt8 command, bool skipVerticalOnly) {
  switch (command) {
    case 1: m_penDown = true; break;
    case 2:
      m_penDown = false;
      // A pen-down with no movement marks a dot.
      if (m_lastCommand == 1) addToBox(current);
      break;
    case 3: {
      // A zero divisor is ignored rather than dividing by zero.
      const OdUInt8 n = readByte();
      if (n != 0) {
        scaleX /= n;
        scaleY /= n;
      }
      break;
    }
    case 4: {
      const OdUInt8 n = readByte();
      scaleX *= n;
      scaleY *= n;
      break;
    }
    case 5: m_positionStack.push_back(current); break;
    case 6:
      // Popping an empty stack is ignored. No polyline is started here, since the next line
      // command begins its own at the restored point.
      if (!m_positionStack.empty()) {
        current = m_positionStack.back();
        m_positionStack.pop_back();
      }
      break;
    case 7: return (m_kind & OdFont::kBigFont) ? bigFontSubshape() : subshape(skipVerticalOnly);
    case 8: {
      const double dx = readSigned() * scaleX;
      const double dy = readSigned() * scaleY;
      // A zero displacement draws to where the pen stands: a dot.
      startPolyline(current);
      current = OdGeFlatPoint(current.x + dx, current.y + dy);
      drawTo(current);
      break;
    }
    case 9: {
      startPolyline(current);
      for (;;) {
        const OdInt8 dx = readSigned();
        const OdInt8 dy = readSigned();
        if (dx == 0 && dy == 0) break;
        current = OdGeFlatPoint(current.x + dx * scaleX, current.y + dy * scaleY);
        drawTo(current);
      }
      break;
    }
    case 10: octantArc(false); break;
    case 11: octantArc(true); break;
    case 12: bulgeArc(); break;
    // bulgeArc returns false for the pair 0, 0 that closes the list, and that pair has no bulge
    // byte.
    case 13:
      while (bulgeArc()) {
      }
      break;
    case 14:
      // The next command is left for the main loop only in vertical text and when the caller
      // allows it. In every other case it is consumed here together with its operands.
      if (!((m_properties.flags & OdTextCharProperties::kVertical) && !skipVerticalOnly)) skipCommand();
      break;
    // The remaining bytes are vectors with length and direction packed together.
    default: vector(command); break;
  }
  return eOk;
}

// Passes over one command without drawing. Operand counts matter here: one byte too few and the
// next operand would run as a command.
void ShxShapeInterpreter::skipCommand() {
  const OdUInt8 command = readByte();
  switch (command) {
    case 3:
    case 4: readByte(); break;
    case 7:
      readByte();
      if (m_kind & OdFont::kUnicodeFont) readByte();
      break;
    case 8:
    case 10:
      readByte();
      readByte();
      break;
    case 9:
      for (;;) {
        const OdUInt8 dx = readByte();
        const OdUInt8 dy = readByte();
        if (dx == 0 && dy == 0) break;
      }
      break;
    case 11:
      for (int i = 0; i < 5; ++i) readByte();
      break;
    case 12:
      readByte();
      readByte();
      readByte();
      break;
    case 13:
      for (;;) {
        const OdUInt8 dx = readByte();
        const OdUInt8 dy = readByte();
        // The closing pair stands alone, while each pair before it is followed by a bulge byte.
        if (dx == 0 && dy == 0) break;
        readByte();
      }
      break;
    // A nested 14 guards a command of its own, which has to go as well.
    case 14: skipCommand(); break;
    default: break;
  }
}

OdResult ShxShapeInterpreter::subshape(bool) {
  OdUInt16 code = readByte();
  // Unicode fonts name the subshape with two bytes, high byte first: 0x00 and 0x41 give 0x0041.
  if (m_kind & OdFont::kUnicodeFont) code = static_cast<OdUInt16>((code << 8) | readByte());
  // runShape moves the read position to the subshape, so the caller's place is saved and taken
  // back afterwards. The pen is not taken back: drawing goes on where the subshape ended.
  m_returnStack.push_back(m_position);
  OdGeFlatPoint end;
  const OdResult result = runShape(code, end, true);
  m_position = m_returnStack.back();
  m_returnStack.pop_back();
  return result;
}

OdResult ShxShapeInterpreter::bigFontSubshape() {
  OdUInt16 code = readByte();
  // A first byte of 0 announces the long form: a two-byte code, an origin, a width and a height.
  const bool extended = code == 0;
  const double savedScaleX = scaleX, savedScaleY = scaleY;
  const OdGeFlatPoint savedPoint = current;
  if (extended) {
    const OdUInt8 high = readByte();
    code = static_cast<OdUInt16>((high << 8) | readByte());
    const OdInt8 xOrigin = readSigned();
    const OdInt8 yOrigin = readSigned();
    const OdInt8 width = readSigned();
    const OdInt8 height = readSigned();
    current = OdGeFlatPoint(current.x + xOrigin, current.y + yOrigin);
    // The subshape is fitted into the given cell, replacing the current scale: width 8 in a font
    // 16 wide gives 0.5. A font size of 0 leaves the scale as it is.
    if (m_font->bigFontWidth() != 0) scaleX = static_cast<double>(width) / m_font->bigFontWidth();
    if (m_font->bigFontHeight() != 0) scaleY = static_cast<double>(height) / m_font->bigFontHeight();
  }
  m_returnStack.push_back(m_position);
  OdGeFlatPoint end;
  OdResult result = runShape(code, end, extended);
  OdShxFont* companion = m_font->companionFont();
  if (result == eKeyNotFound && companion && companion != m_font) {
    // The companion draws at the big font's size; its box stays its own.
    ShxShapeInterpreter second(*companion, m_properties);
    second.countPenUp = countPenUp;
    second.storeGeometry = storeGeometry;
    second.target = target;
    // Depth and budget carry over, so two fonts whose shapes call each other stay under the same
    // limits as one font.
    second.depth = depth;
    second.shareBudgetOf(*this);
    // Ascents of 21 and 7 give 3, so the companion's shapes grow to the height of this font's.
    const double ratio = aboveOrOne(*m_font) / aboveOrOne(*companion);
    second.scaleX = scaleX * ratio;
    second.scaleY = scaleY * ratio;
    second.current = current;
    result = second.runShape(code, end, extended);
    current = end;
  }
  m_position = m_returnStack.back();
  m_returnStack.pop_back();
  // The long form leaves scale and pen as it found them; the short form lets the caller go on from
  // the subshape's end.
  if (extended) {
    scaleX = savedScaleX;
    scaleY = savedScaleY;
    current = savedPoint;
  }
  return result;
}

void ShxShapeInterpreter::vector(OdUInt8 command) {
  // The high half is the length, the low half the direction: 0x24 goes 2 units straight up. The
  // slanted directions are not normalized, so 0x22 moves 2 in x and 2 in y.
  const int length = command >> 4;
  const double* d = kDirections[command & 0x0F];
  startPolyline(current);
  current = OdGeFlatPoint(current.x + d[0] * length * scaleX, current.y + d[1] * length * scaleY);
  drawTo(current);
}

void ShxShapeInterpreter::octantArc(bool fractional) {
  double a = 0.0, b = 0.0, radius = 0.0;
  if (fractional) {
    a = readByte();
    b = readByte();
    const OdUInt8 high = readByte();
    // Here the radius has two bytes, high byte first: 1 and 44 give 300.
    radius = high * 256.0 + readByte();
  } else {
    radius = readByte();
  }
  const OdInt8 octant = readSigned();
  const bool clockwise = octant < 0;
  // The sign bit gives the direction, the next three bits the starting octant and the low four the
  // octant count. 0x12 starts at 45 degrees and covers two octants, ending at 135; 0x92 does the
  // same start and count clockwise.
  const int bits = octant & 0x7F;
  const int start = (bits >> 4) & 7;
  int count = bits & 0x0F;
  if (count == 0) count = 8;
  // A nonzero b means the last octant is covered only in part, so it is taken off the count and
  // added back as b/256. Start 1, count 2, a = 64 and b = 128 run from 56.25 to 112.5 degrees.
  if (b != 0.0) --count;
  double startAngle = 0.0, endAngle = 0.0;
  if (!clockwise) {
    int e = start + count;
    if (e >= 8) e -= 8;
    startAngle = (a / 256.0 + start) * std::numbers::pi / 4.0;
    endAngle = (b / 256.0 + e) * std::numbers::pi / 4.0;
  } else {
    int e = start - count;
    if (e < 0) e += 8;
    startAngle = (start - a / 256.0) * std::numbers::pi / 4.0;
    endAngle = (e - b / 256.0) * std::numbers::pi / 4.0;
  }
  // The pen stands on the arc at its start angle, so the centre is found by stepping back along
  // that radius.
  const OdGeFlatPoint centre(current.x - std::cos(startAngle) * scaleX * radius,
                             current.y - std::sin(startAngle) * scaleY * radius);
  // Arcs are handed over counter-clockwise, so a clockwise one swaps its ends. The pen still moves
  // to endAngle below, the end in drawing direction.
  double storedStart = clockwise ? endAngle : startAngle;
  double storedEnd = clockwise ? startAngle : endAngle;
  // A count of 8 wraps to the starting octant and gives equal angles; the added turn makes this a
  // full circle rather than nothing.
  if (storedStart >= storedEnd) storedEnd += kTurn;
  addArc(centre, storedStart, storedEnd, radius * scaleX);
  current =
      OdGeFlatPoint(centre.x + std::cos(endAngle) * scaleX * radius, centre.y + std::sin(endAngle) * scaleY * radius);
  startPolyline(current);
}

bool ShxShapeInterpreter::bulgeArc() {
  const double dx = readSigned() * scaleX;
  const double dy = readSigned() * scaleY;
  if (dx == 0.0 && dy == 0.0) return false;
  const OdInt8 bulge = readSigned();
  const OdGeFlatPoint p0 = current;
  const OdGeFlatPoint p1(p0.x + dx, p0.y + dy);
  if (bulge == 0) {
    startPolyline(p0);
    current = p1;
    drawTo(current);
    return true;
  }
  const double chord = std::sqrt(dx * dx + dy * dy);
  // Bulge 127 gives half the chord, a semicircle. For dx 10 and dy 0 the height is 5 and the apex
  // lies at (5, -5) from the start.
  const double h = chord * bulge / 254.0;
  // Positive: the apex lies on the right of the chord, so the arc turns counter-clockwise.
  const OdGeFlatPoint apex(p0.x + dx / 2.0 + dy / chord * h, p0.y + dy / 2.0 - dx / chord * h);
  // The centre lies on the chord's bisector, where it meets that of apex-P1.
  const double ax = p0.x, ay = p0.y, bx = apex.x, by = apex.y, cx = p1.x, cy = p1.y;
  const double d = 2.0 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
  // Start, apex and end on one line have no common circle, and d divides the centre's coordinates,
  // so a straight line is drawn.
  if (d == 0.0) {
    startPolyline(p0);
    current = p1;
    drawTo(current);
    return true;
  }
  const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  const OdGeFlatPoint centre((a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / d,
                             (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d);
  const double radius = centre.distanceTo(p0);
  double startAngle = std::atan2(p0.y - centre.y, p0.x - centre.x);
  double endAngle = std::atan2(p1.y - centre.y, p1.x - centre.x);
  // A negative bulge runs clockwise; swapping the angles gives the counter-clockwise arc that
  // addArc expects. The semicircle above runs from 180 to 0 degrees, which the next line raises to
  // 360.
  if (bulge < 0) std::swap(startAngle, endAngle);
  if (endAngle < startAngle) endAngle += kTurn;
  addArc(centre, startAngle, endAngle, radius);
  current = p1;
  startPolyline(current);
  return true;
}

void ShxShapeInterpreter::addToBox(const OdGeFlatPoint& p) {
  // The four sides are tested independently, because a first point may have to set both the
  // minimum and the maximum.
  if (p.x < boxMin.x) boxMin.x = p.x;
  if (p.y < boxMin.y) boxMin.y = p.y;
  if (p.x > boxMax.x) boxMax.x = p.x;
  if (p.y > boxMax.y) boxMax.y = p.y;
}

void ShxShapeInterpreter::startPolyline(const OdGeFlatPoint& p) {
  if (m_penDown || countPenUp) addToBox(p);
  // The previous points must go out before the new start is stored, or two separate strokes would
  // be linked.
  flush();
  m_polyline.push_back(p);
}

void ShxShapeInterpreter::drawTo(const OdGeFlatPoint& p) {
  // With the pen up the polyline keeps only its starting point, which flush then drops, unless
  // countPenUp asks for such moves.
  if (!(m_penDown || countPenUp)) return;
  addToBox(p);
  m_polyline.push_back(p);
}

void ShxShapeInterpreter::flush() {
  if (m_polyline.size() < 2) {
    m_polyline.clear();
    return;
  }
  // Set even when no geometry is stored, so a run that only measures still tells whether the shape
  // draws.
  somethingDrawn = true;
  if (storeGeometry && target) {
    OdPolyPolygon3d& outlines = target->outlines;
    std::size_t first = 0;
    const OdGePoint3dArray& points = outlines.points();
    // Each vector command starts a polyline of its own, and this test chains them again: after an
    // outline ending at (3, 4), the piece (3, 4), (5, 4) adds only (5, 4).
    const bool joins = !outlines.isEmpty() && !points.isEmpty() &&
                       OdGeFlatPoint(points.last().x, points.last().y).isEqualTo(m_polyline.front());
    if (joins)
      first = 1;
    else
      outlines.startPolyline();
    for (std::size_t i = first; i < m_polyline.size(); ++i)
      outlines.appendPoint(OdGePoint3d(m_polyline[i].x, m_polyline[i].y, 0.0));
  }
  m_polyline.clear();
}

void ShxShapeInterpreter::addArc(const OdGeFlatPoint& centre, double startAngle, double endAngle, double radius) {
  // The exact box of the arc: its ends and the axis points it passes.
  const double r = std::fabs(radius);
  addToBox(OdGeFlatPoint(centre.x + r * std::cos(startAngle), centre.y + r * std::sin(startAngle)));
  addToBox(OdGeFlatPoint(centre.x + r * std::cos(endAngle), centre.y + r * std::sin(endAngle)));
  for (int k = 0; k < 4; ++k) {
    const double axis = k * std::numbers::pi / 2.0;
    // The ends alone can miss the extremes: an arc from 45 to 135 degrees reaches its top at 90,
    // above both of them.
    if (angleOnSweep(axis, startAngle, endAngle))
      addToBox(OdGeFlatPoint(centre.x + r * std::cos(axis), centre.y + r * std::sin(axis)));
  }
  somethingDrawn = true;
  flush();
  if (!(storeGeometry && target)) return;
  const double sweep = endAngle - startAngle;
  // On a full turn start and end coincide and three points could not fix the circle, so it gets a
  // record of its own.
  if (std::fabs(sweep - kTurn) > 1e-10) {
    // Halving the sweep works across angle 0 because the callers raise the end above the start:
    // 315 to 405 degrees has its middle at 360.
    const double middle = startAngle + sweep / 2.0;
    target->arcs.append(OdShxArcRecord{
        OdGeFlatPoint(centre.x + radius * std::cos(startAngle), centre.y + radius * std::sin(startAngle)),
        OdGeFlatPoint(centre.x + radius * std::cos(middle), centre.y + radius * std::sin(middle)),
        OdGeFlatPoint(centre.x + radius * std::cos(endAngle), centre.y + radius * std::sin(endAngle))});
  } else {
    target->circles.append(OdShxCircleRecord{centre.x, centre.y, radius});
  }
}
