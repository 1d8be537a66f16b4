#pragma once
// Text forms of the values users read and type, in the drawing's own units.

#include "database/color/OdCmColor.h"
#include "geometry/math/OdGePoint3d.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdResBuf;

// "BYLAYER", "BYBLOCK", "RGB:r,g,b" or the colour index; empty for other methods.
OdString formatColorText(const OdCmColor& color);
// Reads those forms back (and the names RED ... WHITE); OdError 5 for bad text.
OdCmColor parseColorText(const OdString& text);

// A system-variable value as text, by its type code (integers, "ON"/"OFF", reals with four
// decimals, points and angles in the drawing's units, colours); empty for other codes.
OdString formatSysvarValue(OdDbDatabase* database, const OdResBuf* value);
// Direction 1: text (5005) to colour (5011) through parseColorText; otherwise colour to text.
void convertColorResBuf(OdDbDatabase* database, OdResBuf* value, int direction);

// Formats with the header variables of one database (LUNITS, LUPREC, AUNITS, AUPREC, DIMZIN,
// UNITMODE, ANGBASE, ANGDIR), read at each call.
class OdDbDatabaseUnitsFormatter {
 public:
  explicit OdDbDatabaseUnitsFormatter(OdDbDatabase* database) : m_database(database) {}

  OdString colorToText(OdUInt32 rawColor) const;
  OdCmColor textToColor(const OdString& text) const { return parseColorText(text); }
  OdString distanceToText(double value) const;
  double textToDistance(const OdString& text) const;
  OdString angleToText(double radians) const;
  double angleToUserBase(double angle) const;
  double angleFromUserBase(double angle) const;
  OdString pointToText(const OdGePoint3d& point) const;
  OdGePoint3d textToPoint(const OdString& text) const;
  // Through the UCS of UCSORG, UCSXDIR and UCSYDIR.
  OdGePoint3d worldToUcsPoint(const OdGePoint3d& point) const;
  OdGePoint3d ucsToWorldPoint(const OdGePoint3d& point) const;

 private:
  OdDbDatabase* m_database;
};
