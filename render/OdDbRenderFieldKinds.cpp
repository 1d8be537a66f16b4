/*
 * Converts dates and raw colours between their held and filed forms. A date is split into seven
 * 16-bit parts for writing and joined from them, with range checks, for reading. Split, join and
 * the filers share the order year, month, day, hour, minute, second, millisecond, so it must
 * change in all of them or none.
 */
#include "render/OdDbRenderFieldKinds.h"

#include "runtime/errors/OdError.h"

namespace odRenderFields {

void DateTime::split(const Value& v, OdInt16 parts[7]) {
  v.calendarDate(parts[1], parts[2], parts[0]);
  v.timeOfDay(parts[3], parts[4], parts[5], parts[6]);
}

OdJulianDateTime DateTime::join(const OdInt16 parts[7]) {
  const OdInt16 year = parts[0], month = parts[1], day = parts[2];
  const OdInt16 hour = parts[3], minute = parts[4], second = parts[5], milli = parts[6];
  OdJulianDateTime value;
  // An empty date is filed as what the zero day gives; it reads back as empty.
  OdInt16 zero[7];
  split(value, zero);
  bool empty = true;
  // Tested before the ranges, since the zero day's parts need not pass them. All seven have to
  // match; a matching time alone does not make a date empty.
  for (int i = 0; i < 7; ++i) empty = empty && parts[i] == zero[i];
  if (empty) return value;
  if (month < 1 || month > 12 || day < 1 || day > 31 || year <= 0) throw OdError(eOutOfRange);
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || milli < 0 || milli > 999)
    throw OdError(eOutOfRange);
  value.setCalendarDate(month, day, year);
  value.setTimeOfDay(hour, minute, second, milli);
  return value;
}

OdJulianDateTime DateTime::readDwg(OdDbDwgFiler* f) {
  OdInt16 parts[7];
  for (OdInt16& part : parts) part = f->readInt16();
  return join(parts);
}

void DateTime::writeDwg(OdDbDwgFiler* f, const Value& v) {
  OdInt16 parts[7];
  split(v, parts);
  for (OdInt16 part : parts) f->writeInt16(part);
}

void DateTime::writeDxf(OdDbDxfFiler* f, int code, const Value& v) {
  OdInt16 parts[7];
  split(v, parts);
  for (OdInt16 part : parts) f->writeInt16(code, part);
}

}  // namespace odRenderFields

namespace odRenderFields {

OdCmRawColor RawColor::checked(OdInt32 word) {
  OdCmRawColor color;
  // The cast keeps the bits: -1023410176 becomes 0xC3000000.
  color.setRawValue(OdUInt32(word));
  return color;
}

}  // namespace odRenderFields
