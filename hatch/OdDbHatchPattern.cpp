// Patterns and gradients of a hatch: choosing a pattern, placing its lines, and the gradient shades.
#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostMessages.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/xdata/OdResBuf.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "hatch/OdDbHatchImpl.h"
#include "hatch/OdDbHatchUcs.h"
#include "hatch/OdHatchPatternManager.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/RxInit.h"
#include "runtime/services/OdRxSystemServices.h"

namespace {

OdDbHatchImpl* patternImpl(const OdDbHatch* hatch) { return OdDbHatchImpl::getImpl(hatch); }

// Shared by all hatches of the process. While it is null, rebuildPatternLines places the lines at
// the raw pattern origin with the plain pattern angle.
OdDbHatchUcsQuery g_ucsQuery = nullptr;

bool isSolidName(const OdString& name) {
  return name.compareIgnoringCase(OD_T("SOLID")) == 0 || name.compareIgnoringCase(OD_T("_SOLID")) == 0;
}

// The name without an island-style suffix, and the style the suffix selects (-1 for none).
OdString splitPatternName(const OdString& name, OdInt32& style) {
  // The suffix is the last three characters: "ANSI31,_I" has length 9, its tail from 6 on is
  // ",_I", so the style is 2 and the name "ANSI31". Names shorter than three characters skip the
  // test, which keeps the start index from going negative.
  style = -1;
  const int length = name.getLength();
  if (length >= 3) {
    const OdString tail = name.substringFrom(length - 3);
    if (tail.compareWith(OD_T(",_I")) == 0) style = 2;
    if (tail.compareWith(OD_T(",_O")) == 0) style = 1;
  }
  return style < 0 ? name : name.substring(0, length - 3);
}

// The converter's pattern manager behind the host services, found by its registered class.
OdHatchPatternManager* patternManagerOf(OdDbHostAppServices& host, OdRxObjectPtr& holder) {
  // The result is a raw pointer, so the caller's holder has to stay in scope as long as the
  // manager is in use.
  holder = host.lazyObjectA();
  if (holder.isNull()) return nullptr;
  OdSmartPtr<OdRxDictionary> classes = classDictionary();
  OdSmartPtr<OdRxClass> descriptor = OdSmartPtr<OdRxClass>::cast(
      classes.isNull() ? OdRxObjectPtr() : classes->itemByKey(OdString(OD_T("OdHatchPatternManager"))));
  if (descriptor.isNull()) return nullptr;
  OdRxObject* found = holder->queryInterface(descriptor.get());
  if (!found) return nullptr;
  // The reference that came with queryInterface is given back here; from then on the one in holder
  // is what the returned pointer relies on.
  found->releaseReference();
  return static_cast<OdHatchPatternManager*>(found);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Pattern lines

OdGeFlatPoint OdDbHatchImpl::patternOrigin() const {
  // The first 1010 item in the ACAD extended data is the origin, its z ignored; without one the
  // origin is (0, 0). The guard ends the walk after 100000 items even if the chain does not.
  OdResBufPtr item = xDataForApp(OdString(OD_T("ACAD")), 0);
  for (int guard = 0; !item.isNull() && guard < 100000; ++guard, item = item->next()) {
    if (item->typeCode() == 1010) return OdGeFlatPoint(item->pointValue().x, item->pointValue().y);
  }
  return OdGeFlatPoint();
}

void OdDbHatchImpl::rebuildPatternLines() {
  // Lines that exist are kept, so a caller that changes the pattern, angle, scale or double flag
  // must clear m_patternLines first. An empty list afterwards is how this method reports that it
  // could make no lines.
  if (!m_patternLines.isEmpty()) return;
  // A scale of practically zero would put all parallel lines on top of one another, so no lines
  // are made.
  if (std::fabs(m_patternScale) <= 1e-10) return;
  // The lines lie in the UCS of the drawing's current view: its origin is the hatch origin's UCS
  // point carried into the hatch plane, and the pattern turns with the UCS x axis.
  OdGeFlatPoint origin = patternOrigin();
  double rotation = m_patternAngle;
  OdDbHatchUcsFrame ucs;
  // Axes that span no plane (a damaged view record) give no UCS.
  if (m_pDatabase && g_ucsQuery && g_ucsQuery(*m_pDatabase, ucs) &&
      !ucs.xAxis.crossProduct(ucs.yAxis).isNegligible(geDefaultTolerance)) {
    const OdGeVector3d normal = ucs.xAxis.crossProduct(ucs.yAxis).normal(geDefaultTolerance);
    // The origin is read as UCS coordinates: with the UCS origin at (10, 0, 0), world axes and
    // elevation 0, a pattern origin of (2, 3) becomes the world point (12, 3, 0).
    const OdGePoint3d inWorld = ucs.origin + ucs.xAxis * origin.x + ucs.yAxis * origin.y + normal * ucs.elevation;
    const OdGePoint3d inPlane = OdGeMatrix3d::transformPoint(OdGeMatrix3d::worldToNormalFrame(m_normal), inWorld);
    origin = OdGeFlatPoint(inPlane.x, inPlane.y);
    // The x axis of the frame belonging to this normal is the zero direction against which the
    // turn of the UCS is measured.
    const OdGeVector3d arbitraryX = OdGeMatrix3d::normalFrameToWorld(normal).axisX();
    rotation -= ucs.xAxis.angleAround(arbitraryX, normal);
  }
  const double s = m_patternScale;
  OdHatchPattern lines;
  // A user-defined pattern needs no pattern file: it is one family of lines a unit apart, with a
  // second at 90 degrees when doubled. The scaling below therefore makes m_patternScale the line
  // distance: at scale 0.5 and rotation 0 the offset (0, 1) becomes (0, 0.5).
  if (m_patternType == OdDbHatch::kUserDefined) {
    OdHatchPatternLine line;
    line.offset = {0.0, 1.0};
    lines.append(line);
    if (m_patternDouble) {
      line.angle = std::numbers::pi / 2;
      lines.append(line);
    }
  } else {
    // Named patterns need the database for its host services and its MEASUREMENT value;
    // user-defined ones get by without it.
    if (!m_pDatabase) throw OdError(eNoDatabase);
    OdInt32 style = -1;
    const OdString name = splitPatternName(m_patternName, style);
    OdRxObjectPtr holder;
    OdHatchPatternManager* manager = patternManagerOf(hostServicesFor(m_pDatabase), holder);
    if (!manager) return;
    OdHatchPattern found;
    if (manager->findPattern(m_patternType, name, m_pDatabase->getMEASUREMENT(), found) != eOk) return;
    lines = found;
  }
  const double c = std::cos(rotation), sn = std::sin(rotation);
  for (OdHatchPatternLine& line : lines) {
    // The angle has to be updated before the offset is turned. A definition's offset is relative
    // to its own line, so it turns by the full line angle: at 45 degrees, rotation 0 and scale 2,
    // an offset of (0, 0.125) becomes about (-0.177, 0.177).
    line.angle += rotation;
    OdGeFlatVector offset(line.offset.x, line.offset.y);
    offset.turnBy(line.angle);
    offset.scaleBy(s);
    line.offset = {offset.x, offset.y};
    // The base point, unlike the offset, turns by the rotation alone, after scaling and before the
    // move to the origin. Base (1, 0) at scale 2, rotation 90 degrees and origin (5, 5) lands on
    // (5, 7).
    const double bx = line.basePoint.x * s, by = line.basePoint.y * s;
    line.basePoint = {origin.x + c * bx - sn * by, origin.y + sn * bx + c * by};
    for (OdArray<double>::size_type i = 0; i < line.dashes.length(); ++i) line.dashes[i] *= s;
  }
  // Stored only when complete, so an early return or an exception above leaves the list empty and
  // a later call tries again.
  m_patternLines = lines;
}

// Gives back the previous query so that a caller can restore it. Lines already built do not move,
// because rebuildPatternLines returns at once while a hatch has some.
OdDbHatchUcsQuery odDbSetHatchUcsQuery(OdDbHatchUcsQuery query) {
  const OdDbHatchUcsQuery previous = g_ucsQuery;
  g_ucsQuery = query;
  return previous;
}

void OdDbHatchImpl::chainLoopsForSolid() {
  for (Loop& loop : m_loops)
    if (!(loop.flags & OdDbHatch::kNotClosed)) chainLoopEdges(loop);
}

void OdDbHatch::assignPattern(OdInt32 patternType, const OdString& name) {
  OdInt32 style = -1;
  const OdString plain = splitPatternName(name, style);
  const bool solid = isSolidName(plain);
  // Tested before write access is requested, so a refused solid name leaves the hatch untouched.
  if (solid && patternType != kPreDefined) throw OdError(eInvalidInput);
  requireWritable();
  OdDbHatchImpl* self = patternImpl(this);
  // Comes before the early return below, because the style or the loops may change even when
  // pattern type, name and fill stay the same.
  self->dropEvaluationCaches();
  // A name without a suffix keeps the island style the hatch already has.
  if (style >= 0) self->m_hatchStyle = style;
  // Needed only on the change from pattern to solid, so it must run while m_solidFill still holds
  // the old value.
  if (!self->m_solidFill && solid) self->chainLoopsForSolid();
  if (patternType == self->m_patternType && plain.compareWith(self->m_patternName) == 0 && solid == self->m_solidFill)
    return;
  self->m_patternType = patternType;
  self->m_patternName = plain;
  self->m_solidFill = solid;
  self->m_patternLines.clear();
  if (solid) return;
  self->rebuildPatternLines();
  // An unknown name, an absent pattern manager and a scale near zero all end here, since each
  // leaves the list empty.
  if (self->m_patternLines.isEmpty()) throw OdError(eBadNameForHatchPattern);
}

namespace {

// The common path of the setters that rebuild the lines.
template <class Apply>
void changePatternField(OdDbHatch* hatch, bool changed, Apply apply) {
  // An unchanged value returns before write access is requested, so setting the same value again
  // does not touch the hatch.
  if (!changed) return;
  hatch->requireWritable();
  OdDbHatchImpl* self = patternImpl(hatch);
  self->dropEvaluationCaches();
  apply(self);
  // Without this the rebuild would find the old lines and keep them.
  self->m_patternLines.clear();
  self->rebuildPatternLines();
}

}  // namespace

void OdDbHatch::assignPatternAngle(double angle) {
  if (patternImpl(this)->m_solidFill) throw OdError(eNotApplicable);
  changePatternField(this, angle != patternImpl(this)->m_patternAngle,
                     [angle](OdDbHatchImpl* s) { s->m_patternAngle = angle; });
}

void OdDbHatch::assignPatternScale(double scale) {
  if (patternImpl(this)->m_solidFill) throw OdError(eNotApplicable);
  changePatternField(this, scale != patternImpl(this)->m_patternScale,
                     [scale](OdDbHatchImpl* s) { s->m_patternScale = scale; });
}

void OdDbHatch::assignPatternSpacing(double spacing) {
  if (patternImpl(this)->m_solidFill) throw OdError(eInvalidInput);
  // Spacing and scale share one field: user-defined lines are a unit apart before scaling, so a
  // spacing of 0.25 stored as the scale puts them 0.25 apart.
  changePatternField(this, spacing != patternImpl(this)->m_patternScale,
                     [spacing](OdDbHatchImpl* s) { s->m_patternScale = spacing; });
}

void OdDbHatch::assignPatternDouble(bool isDouble) {
  // The double flag is read only when user-defined lines are built, hence the refusal for other
  // pattern types.
  if (patternImpl(this)->m_patternType != kUserDefined) throw OdError(eInvalidInput);
  if (patternImpl(this)->m_solidFill) throw OdError(eNotApplicable);
  changePatternField(this, isDouble != patternImpl(this)->m_patternDouble,
                     [isDouble](OdDbHatchImpl* s) { s->m_patternDouble = isDouble; });
}

int OdDbHatch::patternLineCount() const {
  requireReadable();
  OdDbHatchImpl* self = patternImpl(this);
  if (self->m_solidFill) return 0;
  // Lines are built on demand, even from this const method, and the count is 0 if the pattern
  // cannot be found.
  self->rebuildPatternLines();
  return static_cast<int>(self->m_patternLines.length());
}

void OdDbHatch::fetchPatternLine(int index, double& angle, double& baseX, double& baseY, double& offsetX,
                                 double& offsetY, OdGeDoubleArray& dashes) const {
  requireReadable();
  OdDbHatchImpl* self = patternImpl(this);
  if (self->m_solidFill) throw OdError(eNotApplicable);
  // Must precede the index test, as the lines may not have been built yet.
  self->rebuildPatternLines();
  if (index < 0 || static_cast<OdUInt32>(index) >= self->m_patternLines.length()) throw OdError_InvalidIndex();
  const OdHatchPatternLine& line = self->m_patternLines[static_cast<OdUInt32>(index)];
  // The values are the placed ones, with rotation, scale and origin already applied; callers must
  // not apply them again.
  angle = line.angle;
  baseX = line.basePoint.x;
  baseY = line.basePoint.y;
  offsetX = line.offset.x;
  offsetY = line.offset.y;
  dashes = line.dashes;
}

OdGeFlatPoint OdDbHatch::fetchPatternOrigin() const {
  requireReadable();
  return patternImpl(this)->patternOrigin();
}

// ---------------------------------------------------------------------------------------------------
// Background colour

OdCmColor OdDbHatchImpl::backgroundColor() const {
  // Method 200 stands for no colour, and it is what remains when the data is absent or its second
  // item is not a 1071.
  OdCmColor color = OdCmColor::constructWithMethod(200);
  OdResBufPtr item = xDataForApp(OdString(OD_T("HATCHBACKGROUNDCOLOR")), 0);
  if (item.isNull()) return color;
  item = item->next();
  if (item.isNull() || item->typeCode() != 1071) return color;
  color.setRawValue(static_cast<OdUInt32>(item->int32Value()));
  OdResBufPtr first = item->next();
  if (!first.isNull() && first->typeCode() == 1000) {
    // Names are set only when both strings are there; a single one is ignored.
    OdResBufPtr second = first->next();
    if (!second.isNull() && second->typeCode() == 1000) color.setNames(first->stringValue(), second->stringValue());
  }
  return color;
}

bool OdDbHatchImpl::hasBackgroundFill() const {
  const OdCmColor color = backgroundColor();
  const OdUInt8 method = color.methodCode();
  if (method == 200) return false;
  // An indexed colour of 257 counts as no fill too. The mask must keep 16 bits: 257 is 0x101, and
  // its low byte alone would read as index 1.
  if (method == 195 && (color.rawValue() & 0xFFFF) == 257) return false;
  return true;
}

OdCmColor OdDbHatch::fetchBackgroundColor() const {
  requireReadable();
  return patternImpl(this)->backgroundColor();
}

// ---------------------------------------------------------------------------------------------------
// Gradients

void OdDbHatchImpl::gradientKindOfName(OdInt32& kind, bool& inverted) const {
  OdString name = m_gradientName;
  // "INVCYLINDER" gives inverted = true and, with the prefix cut off, "CYLINDER", kind 5. The rest
  // must match an entry as a whole; otherwise kind stays 0.
  inverted = name.getLength() >= 3 && name.substring(0, 3).compareWith(OD_T("INV")) == 0;
  if (inverted) name = name.substringFrom(3);
  static const struct {
    const OdChar* name;
    OdInt32 kind;
  } kKinds[] = {{OD_T("SPHERICAL"), 1},
                {OD_T("HEMISPHERICAL"), 2},
                {OD_T("CURVED"), 3},
                {OD_T("LINEAR"), 4},
                {OD_T("CYLINDER"), 5}};
  kind = 0;
  for (const auto& entry : kKinds)
    if (name.compareWith(entry.name) == 0) {
      kind = entry.kind;
      break;
    }
}

namespace {

void rgbOf(const OdCmColor& color, OdUInt8& r, OdUInt8& g, OdUInt8& b) {
  // Handles direct RGB (194) and indexed colours (195). Other methods leave r, g and b as they
  // were, so a caller wanting a fallback sets them beforehand.
  const OdUInt8 method = color.methodCode();
  if (method == 194) {
    r = color.redByte();
    g = color.greenByte();
    b = color.blueByte();
  } else if (method == 195) {
    const OdUInt32 rgb = OdCmRawColor::rgbOfColorIndex(static_cast<OdUInt16>(color.rawValue() & 0xFF));
    r = static_cast<OdUInt8>(rgb >> 16);
    g = static_cast<OdUInt8>(rgb >> 8);
    b = static_cast<OdUInt8>(rgb);
  }
}

}  // namespace

void OdDbHatchImpl::gradientEndColors(OdUInt8& r1, OdUInt8& g1, OdUInt8& b1, OdUInt8& r2, OdUInt8& g2,
                                      OdUInt8& b2) const {
  if (m_gradientColors.length() < 2) throw OdError_InvalidIndex();
  rgbOf(m_gradientColors[0], r1, g1, b1);
  rgbOf(m_gradientColors[1], r2, g2, b2);
}

OdCmRawColor blendGradientColor(double t, OdUInt8 r1, OdUInt8 g1, OdUInt8 b1, OdUInt8 r2, OdUInt8 g2, OdUInt8 b2) {
  auto mix = [t](OdUInt8 a, OdUInt8 b) {
    // Rounds halves up and clamps to a byte: t = 0.5 between 0 and 255 gives 127.5 and so 128,
    // while t = 1.5 gives 382.5 and is cut to 255.
    const double x = (1.0 - t) * a + t * b;
    double r = std::floor(x);
    if (x - r >= 0.5) r += 1.0;
    return static_cast<OdUInt32>(r < 0.0 ? 0.0 : (r > 255.0 ? 255.0 : r));
  };
  return OdCmRawColor((OdUInt32(194) << 24) | (mix(r1, r2) << 16) | (mix(g1, g2) << 8) | mix(b1, b2));
}

double OdDbHatchImpl::gradientValueAt(const OdGeFlatPoint& min, const OdGeFlatPoint& max, const OdGeFlatPoint& p,
                                      OdInt32 kind, bool inverted) const {
  // The gradient has no angle of its own; it uses the field that holds the pattern angle.
  const double a = m_patternAngle, h = m_gradientShift;
  const double w = max.x - min.x, t = max.y - min.y;
  const OdGeFlatPoint c(min.x + w / 2.0, min.y + t / 2.0);
  OdGeFlatPoint rotated = p;
  // Turning the point back by the angle spares turning the gradient: the curved, linear and
  // cylinder cases can then work along the box axes. The two spherical cases turn their shift
  // instead.
  rotated.rotateAbout(-a, c);
  double value = 0.0;
  switch (kind) {
    case OdDbHatch::kSpherical: {
      // The radius is half the longer side, stretched or shrunk by up to a quarter: factor 1 at 0
      // degrees, 1.25 at 45, 0.75 at 135. The value is 1 at the shifted centre, 0 at the radius,
      // and negative beyond it until the clamp below.
      const double r = (1.0 + std::sin(2.0 * a) / 4.0) * std::max(w, t) / 2.0;
      OdGeFlatVector shift(h / 2.0, -h / 2.0);
      shift.turnBy(a);
      shift.scaleBy(r);
      const double d = c.distanceTo(p + shift);
      value = r > 0.0 ? std::sin(std::numbers::pi / 2.0 * (r - d) / r) : 0.0;
      break;
    }
    case OdDbHatch::kHemispherical: {
      const double d0 = (w + t) / 2.0;
      OdGeFlatVector u;
      // Without a shift the bright point is the middle of the lower edge, turned by the angle.
      // With one it lies d0 / 2 from the centre in the direction angle minus 135 degrees, whatever
      // the size of the shift.
      if (std::fabs(h) <= 1e-10) {
        u = OdGeFlatVector(0.0, (min.y - max.y) / 2.0);
        u.turnBy(a);
      } else {
        u = OdGeFlatVector(1.0, 0.0);
        u.turnBy(a - 2.356194490192345);
        u.scaleBy(d0 / 2.0);
      }
      const double d = (c + u).distanceTo(p);
      value = d0 > 0.0 ? std::sin(std::numbers::pi / 2.0 * (d0 - d) / d0) : 0.0;
      break;
    }
    // Falls from 1 at the lower edge to 0 at the upper: 2 units up in a box 10 high gives 0.8. The
    // shift plays no part.
    case OdDbHatch::kCurved: value = t > 0.0 ? (t - (rotated.y - min.y)) / t : 0.0; break;
    case OdDbHatch::kLinear: value = w > 0.0 ? ((h / 4.0) * w + rotated.x - min.x) / w : 0.0; break;
    case OdDbHatch::kCylinder: {
      const double half = w / 2.0;
      const double x = rotated.x + (h / 2.0) * half;
      // The two halves are stretched differently so that both edges stay at 0 while the peak
      // moves. With min.x = 0, w = 8 and h = 1, rotated.x = 2 gives x = 4 and value 1; rotated.x =
      // 0 gives 1 - 2 / 2 = 0, and rotated.x = 8 gives 1 - 6 / 6 = 0.
      const double k = x < (min.x + max.x) / 2.0 ? 1.0 - h / 2.0 : 1.0 + h / 2.0;
      value =
          half * k != 0.0 ? std::sin(std::numbers::pi / 2.0 * (1.0 - std::fabs(x - min.x - half) / (half * k))) : 0.0;
      break;
    }
    default: throw OdError(eInvalidInput);
  }
  // Written as a negated comparison so that NaN becomes 0 as well; value < 0.0 would let it
  // through.
  if (!(value >= 0.0)) value = 0.0;
  if (value > 1.0) value = 1.0;
  return inverted ? 1.0 - value : value;
}

OdString OdDbHatch::gradientNameText() const {
  requireReadable();
  return patternImpl(this)->m_gradientName;
}

void OdDbHatch::assignGradientName(const OdString& name) {
  requireWritable();
  OdDbHatchImpl* self = patternImpl(this);
  if (!self->m_gradient) throw OdError(eNotApplicable);
  // The name is stored as given; whether it is a known one shows only when gradientKindOfName
  // looks it up.
  self->m_gradientName = name;
  self->dropEvaluationCaches();
}

void OdDbHatch::assignGradientAngle(double angle) {
  requireWritable();
  OdDbHatchImpl* self = patternImpl(this);
  if (!self->m_gradient) throw OdError(eNotApplicable);
  self->m_patternAngle = angle;
  self->dropEvaluationCaches();
}

double OdDbHatch::gradientShiftValue() const {
  requireReadable();
  return patternImpl(this)->m_gradientShift;
}

void OdDbHatch::assignGradientShift(double shift) {
  requireWritable();
  OdDbHatchImpl* self = patternImpl(this);
  if (!self->m_gradient) throw OdError(eNotApplicable);
  self->m_gradientShift = shift;
  self->dropEvaluationCaches();
}

void OdDbHatch::assignGradientOneColorMode(bool oneColor, double tint) {
  requireWritable();
  OdDbHatchImpl* self = patternImpl(this);
  if (!self->m_gradient) throw OdError(eNotApplicable);
  self->m_singleColorGradient = oneColor;
  self->m_gradientTint = tint;
  self->dropEvaluationCaches();
}

void OdDbHatch::assignGradientColors(OdUInt32 count, const OdCmColor* colors, const double* values) {
  // The count is tested first, which keeps count - 1 from wrapping. The first value must be
  // exactly 0 and the last exactly 1.
  if (count < 2 || !colors || !values || values[0] != 0.0 || values[count - 1] != 1.0) throw OdError(eInvalidInput);
  // With the test above this leaves two colours as the one accepted count, the number
  // gradientEndColors requires.
  if (count >= 3) throw OdError(eNotImplementedYet);
  OdDbHatchImpl* self = patternImpl(this);
  if (!self->m_gradient) throw OdError(eNotApplicable);
  requireWritable();
  self->m_gradientColors.clear();
  self->m_gradientValues.clear();
  for (OdUInt32 i = 0; i < count; ++i) {
    self->m_gradientColors.append(colors[i]);
    self->m_gradientValues.append(values[i]);
  }
  self->dropEvaluationCaches();
}

void OdDbHatch::fetchGradientColors(OdArray<OdCmColor>& colors, OdGeDoubleArray& values) const {
  requireReadable();
  colors = patternImpl(this)->m_gradientColors;
  values = patternImpl(this)->m_gradientValues;
}
