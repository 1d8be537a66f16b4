/*
 * Turns colours, distances, angles, points and system-variable values into text, and parses such
 * text back. OdDbUnitsFormatterImpl passes most calls to a temporary OdDbDatabaseUnitsFormatter
 * made from its database pointer, which reads the header variables on each call, so a changed unit
 * setting counts at once. That pointer must be set before a call that needs those variables;
 * parsing needs none of them. System-variable values are formatted by the type code of their
 * result buffer, and colour values share one pair of text functions in both directions.
 */
#include "database/header/OdDbUnitsText.h"

#include "database/core/OdDbDatabase.h"
#include "database/header/OdDbUnitsFormatterImpl.h"
#include "database/xdata/OdResBuf.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "database/header/OdDbUnitsFormatter.h"
#include "runtime/errors/OdError.h"
#include "runtime/errors/OdResult.h"
#include "runtime/strings/OdUnitsFormatterText.h"

// A colour method not listed here gives empty text. The texts that are produced for the two named
// methods and for RGB are ones that parseColorText accepts.
OdString formatColorText(const OdCmColor& color) {
  OdString out;
  switch (color.methodCode()) {
    case 0xC0: out = OD_T("BYLAYER"); break;
    case 0xC1: out = OD_T("BYBLOCK"); break;
    case 0xC2:
      out.printFormatted(OD_T("RGB:%d,%d,%d"), int(color.redByte()), int(color.greenByte()), int(color.blueByte()));
      break;
    case 0xC3:
    // Prints the low 16 bits of the raw value as a signed number. An index is not turned into a
    // colour name: 7 gives "7", not "WHITE".
    case 0xC5: out.printFormatted(OD_T("%d"), int(OdInt16(color.rawValue() & 0xFFFF))); break;
    default: break;
  }
  return out;
}

namespace {

// Commas that separate signed numbers, counted until the first character that breaks the pattern.
int separatorCount(const OdString& s) {
  // Digits and signs are counted per number and start again after each comma. "10,20,30" gives 2,
  // "RED" gives 0, and "1,,2" gives 1 because the second comma has no digit before it.
  int count = 0, digits = 0, signs = 0;
  for (int i = 0; i < s.getLength(); ++i) {
    const OdChar c = s.codeUnitAt(i);
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '+' || c == '-') {
      // A sign is accepted only ahead of the digits, so "1-2,3" stops at the minus and gives 0.
      if (digits > 0) break;
      ++signs;
    } else if (c == ',' && digits >= 1 && signs <= 1) {
      ++count;
      digits = signs = 0;
    } else {
      break;
    }
  }
  return count;
}

}  // namespace

OdCmColor parseColorText(const OdString& text) {
  // The forms are tried in a fixed order: the two method names, three RGB numbers, the seven
  // colour names, then an index. Upper-casing the copy makes names and the RGB prefix match in any
  // case.
  OdString s = text;
  s.stripLeadingChar(OD_T('"'));
  s.stripTrailingChar(OD_T('"'));
  s.toUpperInPlace();
  if (s == OdString(OD_T("BYLAYER"))) return OdCmColor::constructWithMethod(0xC0);
  if (s == OdString(OD_T("BYBLOCK"))) return OdCmColor::constructWithMethod(0xC1);

  const bool rgbPrefix = s.getLength() >= 4 && s.leading(4) == OdString(OD_T("RGB:"));
  // One separator is enough to enter this branch, so "10,20" is refused below instead of being
  // read as index 10.
  if (rgbPrefix || separatorCount(s) >= 1) {
    if (rgbPrefix) s = s.trailing(s.getLength() - 4);
    // Counted again because the prefix, when present, stopped the first count at its first letter.
    // Exactly two separators are required: "1,2,3,4" has three and is refused.
    if (separatorCount(s) != 2) throw OdError(eInvalidInput);
    // For "10,20,30" the commas are at 2 and 5, so the middle number starts at 3 and is 5 - 2 - 1
    // = 2 characters long.
    const int first = s.indexOfChar(OD_T(','));
    const int second = s.indexOfCharFrom(OD_T(','), first + 1);
    const OdInt32 r = parseIntegerInRange(s.leading(first), 0, 255);
    const OdInt32 g = parseIntegerInRange(OdString(s.c_str() + first + 1, second - first - 1), 0, 255);
    OdString rest = s.trailing(s.getLength() - second - 1);
    // A further comma gets this far only when another character ended the count before it, as in
    // "1,2,3 ,4". The text from that comma on is dropped.
    const int comma = rest.indexOfChar(OD_T(','));
    if (comma >= 0) rest = rest.leading(comma);
    const OdInt32 b = parseIntegerInRange(rest, 0, 255);
    OdCmColor color = OdCmColor::constructWithMethod(0xC2);
    color.setTrueColorRgb(OdUInt8(r), OdUInt8(g), OdUInt8(b));
    return color;
  }

  static const OdChar* const kNames[] = {OD_T("RED"),  OD_T("YELLOW"),  OD_T("GREEN"), OD_T("CYAN"),
                                         OD_T("BLUE"), OD_T("MAGENTA"), OD_T("WHITE")};
  OdInt32 index = -1;
  // The order of the names is the colour index less one: RED is 1, GREEN is 3 and WHITE is 7.
  // Reordering the array would change the colours.
  for (int i = 0; i < 7; ++i)
    if (s == OdString(kNames[i])) index = i + 1;
  if (index < 0) {
    // No name matched, so the text has to be a number from 0 to 256, both included. Anything from
    // a comma on is ignored.
    const int comma = s.indexOfChar(OD_T(','));
    index = parseIntegerInRange(comma >= 0 ? s.leading(comma) : s, 0, 256);
  }
  OdCmColor color = OdCmColor::constructWithMethod(0xC3);
  color.setColorIndexValue(OdInt16(index));
  return color;
}

OdString OdDbDatabaseUnitsFormatter::colorToText(OdUInt32 rawColor) const {
  OdCmColor color;
  color.setRawValue(rawColor);
  return formatColorText(color);
}

// Zero handling comes from DIMZIN here, whereas formatSysvarValue passes 0, so the same number can
// read differently in the two.
OdString OdDbDatabaseUnitsFormatter::distanceToText(double value) const {
  OdString out;
  formatDistanceText(out, value, m_database->getLUNITS(), m_database->getLUPREC(), m_database->getDIMZIN(),
                     OdUInt32(m_database->getUNITMODE()), 0);
  return out;
}

double OdDbDatabaseUnitsFormatter::textToDistance(const OdString& text) const { return parseDistanceText(text); }

// Formats the angle as given. ANGBASE and ANGDIR are not applied; a caller that wants the user's
// angle runs angleToUserBase first.
OdString OdDbDatabaseUnitsFormatter::angleToText(double radians) const {
  OdString out;
  formatAngleText(out, radians, m_database->getAUNITS(), m_database->getAUPREC(), m_database->getDIMZIN(),
                  OdUInt32(m_database->getUNITMODE()), 0);
  return out;
}

double OdDbDatabaseUnitsFormatter::angleToUserBase(double angle) const {
  // With ANGBASE 0.5 and ANGDIR set, 2.0 becomes -(2.0 - 0.5) = -1.5. The result is not brought
  // into one full turn, so it may be negative.
  const double v = angle - m_database->getANGBASE();
  return m_database->getANGDIR() ? -v : v;
}

double OdDbDatabaseUnitsFormatter::angleFromUserBase(double angle) const {
  // The exact reverse of angleToUserBase: with the same settings, -1.5 gives 0.5 + 1.5 = 2.0.
  const double base = m_database->getANGBASE();
  return m_database->getANGDIR() ? base - angle : base + angle;
}

// Writes all three coordinates, also when z is 0, with commas and no spaces, the separator at
// which textToPoint splits.
OdString OdDbDatabaseUnitsFormatter::pointToText(const OdGePoint3d& point) const {
  OdString out = distanceToText(point.x);
  out += OD_T(",");
  out += distanceToText(point.y);
  out += OD_T(",");
  out += distanceToText(point.z);
  return out;
}

OdGePoint3d OdDbDatabaseUnitsFormatter::textToPoint(const OdString& text) const {
  OdGePoint3d p(0.0, 0.0, 0.0);
  double* coords[3] = {&p.x, &p.y, &p.z};
  OdString s = text;
  // Coordinates without text stay 0 and text after the third is ignored: "1,2" gives (1, 2, 0). An
  // empty part between two commas is still handed to textToDistance.
  for (int i = 0; i < 3 && !s.isEmpty(); ++i) {
    const int comma = s.indexOfChar(OD_T(','));
    const OdString part = comma >= 0 ? s.leading(comma) : s;
    s = comma >= 0 ? s.trailing(s.getLength() - comma - 1) : OdString();
    *coords[i] = textToDistance(part);
  }
  return p;
}

// ---- system-variable values ------------------------------------------------------------------

OdString formatSysvarValue(OdDbDatabase* database, const OdResBuf* value) {
  // Stays empty for a null value and for a type code without a case. The point and angle codes
  // read the unit settings, so those need a database that is not null.
  OdString out;
  if (!value) return out;
  switch (value->typeCode()) {
    case 160: out.printFormatted(OD_T("%I64d"), value->int64Value()); break;
    case 280: out.printFormatted(OD_T("%d"), int(value->int8Value())); break;
    case 290: out = value->boolValue() ? OD_T("ON") : OD_T("OFF"); break;
    // The units 2 and precision 4 are fixed, so a real prints the same whatever LUNITS and LUPREC
    // the drawing has.
    case 5001: formatDistanceText(out, value->doubleValue(), 2, 4, 0, 0, 0); break;
    case 5002:
    case 5009: {
      const OdGePoint3d& p = value->pointValue();
      const double coords[3] = {p.x, p.y, p.z};
      // 5002 is a plane point and prints x and y only; 5009 prints all three coordinates.
      const int n = value->typeCode() == 5002 ? 2 : 3;
      for (int i = 0; i < n; ++i) {
        OdString part;
        formatDistanceText(part, coords[i], database->getLUNITS(), database->getLUPREC(), 0,
                           OdUInt32(database->getUNITMODE()), 0);
        if (i) out += OD_T(",");
        out += part;
      }
      break;
    }
    case 5003: out.printFormatted(OD_T("%d"), int(value->int16Value())); break;
    case 5004: {
      // A 5004 angle is shown relative to ANGBASE and ANGDIR, while 5008 below is shown unshifted.
      // ANGBASE itself is listed with the angle form of 5008; taken through this case it would be
      // subtracted from itself and print as zero.
      const double angle = OdDbDatabaseUnitsFormatter(database).angleToUserBase(value->doubleValue());
      formatAngleText(out, angle, database->getAUNITS(), database->getAUPREC(), 1, OdUInt32(database->getUNITMODE()),
                      0);
      break;
    }
    case 5005: out = value->stringValue(); break;
    case 5008:
      formatAngleText(out, value->doubleValue(), database->getAUNITS(), database->getAUPREC(), 1,
                      OdUInt32(database->getUNITMODE()), 0);
      break;
    case 5010: out.printFormatted(OD_T("%d"), int(value->int32Value())); break;
    case 5011: out = formatColorText(value->colorValue()); break;
    default: break;
  }
  return out;
}

void convertColorResBuf(OdDbDatabase*, OdResBuf* value, int direction) {
  if (!value) throw OdError(eInvalidInput);
  if (direction == 1) {
    // Parsed before the buffer is touched, so text that is refused leaves the buffer with its old
    // type and value.
    const OdCmColor color = parseColorText(value->stringValue());
    value->setTypeCode(5011);
    value->setColorValue(color);
  } else {
    // The buffer is both source and target, so the text is made before the type code changes.
    // Every direction other than 1 comes here.
    const OdString text = formatColorText(value->colorValue());
    value->setTypeCode(5005);
    value->setStringValue(text);
  }
}

// ---- the database's formatter ----------------------------------------------------------------

ODRX_DEFINE_RTTI(OdDbUnitsFormatter, OdUnitsFormatter, OD_T("OdDbUnitsFormatter"))

namespace {
// Remembers that the parent class was registered from here, so that unregistering leaves alone a
// parent that somebody else registered.
bool g_registeredParent = false;
}

void registerDbUnitsFormatterClass() {
  // Comes first so that a repeated registration fails before the parent or the flag is changed.
  rxInitCheck(OdDbUnitsFormatter::desc());
  // The parent has to exist before rxInit below, because the new class is registered as derived
  // from it.
  if (!OdUnitsFormatter::desc()) {
    registerUnitsFormatterClass();
    g_registeredParent = true;
  }
  OdDbUnitsFormatter::rxInit();
}

void unregisterDbUnitsFormatterClass() {
  // Undone in the reverse order: the derived class goes before its parent.
  OdDbUnitsFormatter::rxUninit();
  if (g_registeredParent) {
    g_registeredParent = false;
    unregisterUnitsFormatterClass();
  }
}

OdRxObject* OdDbUnitsFormatterImpl::queryInterface(const OdRxClass* asked) const {
  if (asked && (asked == OdDbUnitsFormatter::desc())) {
    OdRxObject* self = const_cast<OdDbUnitsFormatterImpl*>(this);
    // Does nothing in this class, but keeps the rule that a query answers with a counted
    // reference, which the caller may release as usual.
    self->addReference();
    return self;
  }
  return OdDbUnitsFormatter::queryInterface(asked);
}

OdString OdDbUnitsFormatterImpl::colorToText(OdUInt32 rawColor) const {
  return OdDbDatabaseUnitsFormatter(m_database).colorToText(rawColor);
}

OdSharedPtr<OdCmColor> OdDbUnitsFormatterImpl::textToColor(const OdString& text) const {
  return OdSharedPtr<OdCmColor>(new OdCmColor(parseColorText(text)));
}

OdString OdDbUnitsFormatterImpl::distanceToText(double value) const {
  return OdDbDatabaseUnitsFormatter(m_database).distanceToText(value);
}

double OdDbUnitsFormatterImpl::textToDistance(const OdString& text) const { return parseDistanceText(text); }

OdString OdDbUnitsFormatterImpl::angleToText(double radians) const {
  return OdDbDatabaseUnitsFormatter(m_database).angleToText(radians);
}

// Like textToDistance, this uses only the text, so it works without a database. ANGBASE and ANGDIR
// are not applied; angleFromUserBase does that.
double OdDbUnitsFormatterImpl::textToAngle(const OdString& text) const { return parseAngleText(text); }

double OdDbUnitsFormatterImpl::angleToUserBase(double angle) const {
  return OdDbDatabaseUnitsFormatter(m_database).angleToUserBase(angle);
}

double OdDbUnitsFormatterImpl::angleFromUserBase(double angle) const {
  return OdDbDatabaseUnitsFormatter(m_database).angleFromUserBase(angle);
}

OdString OdDbUnitsFormatterImpl::pointToText(const OdGePoint3d& point) const {
  return OdDbDatabaseUnitsFormatter(m_database).pointToText(point);
}

OdGePoint3d OdDbUnitsFormatterImpl::textToPoint(const OdString& text) const {
  return OdDbDatabaseUnitsFormatter(m_database).textToPoint(text);
}

OdGePoint3d OdDbUnitsFormatterImpl::worldToUcsPoint(const OdGePoint3d& point) const {
  return OdDbDatabaseUnitsFormatter(m_database).worldToUcsPoint(point);
}

OdGePoint3d OdDbUnitsFormatterImpl::ucsToWorldPoint(const OdGePoint3d& point) const {
  return OdDbDatabaseUnitsFormatter(m_database).ucsToWorldPoint(point);
}

namespace {

// The z axis is the cross product of x and y, so the system is right-handed. With origin (10, 0,
// 0), x axis (0, 1, 0) and y axis (-1, 0, 0), the UCS point (1, 0, 0) lies at (10, 1, 0) in the
// world.
OdGeMatrix3d ucsToWorldMatrix(OdDbDatabase* database) {
  const OdGeVector3d x = database->getUCSXDIR();
  const OdGeVector3d y = database->getUCSYDIR();
  OdGeMatrix3d m;
  m.setFromAxes(database->getUCSORG(), x, y, x.crossProduct(y));
  return m;
}

}  // namespace

// Uses the inverse of the UCS-to-world matrix. One exists only while UCSXDIR and UCSYDIR are not
// parallel, since otherwise their cross product is zero.
OdGePoint3d OdDbDatabaseUnitsFormatter::worldToUcsPoint(const OdGePoint3d& point) const {
  OdGePoint3d p = point;
  return p.transformBy(ucsToWorldMatrix(m_database).inverse());
}

OdGePoint3d OdDbDatabaseUnitsFormatter::ucsToWorldPoint(const OdGePoint3d& point) const {
  OdGePoint3d p = point;
  return p.transformBy(ucsToWorldMatrix(m_database));
}
