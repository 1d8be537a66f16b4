/*
 * Reads and writes the radius descriptions of variable-radius blends. readVarRadiusByKind takes
 * the kind word, finds its creator in a table and has the new object read its fields. The
 * two-ends, fixed-width and functional kinds pass through the base readFrom and writeTo before
 * their own fields. The writeTo methods put out fields without the kind word.
 */
#include "acis/law/VarRadius.h"

#include <new>

#include "acis/file/AcisText.h"

namespace ACIS {

AUXStreamIn& Var_Radius::readFrom(AUXStreamIn& in) {
  in.readLogical(calibrated);
  in.readDouble(radiusValue1);
  in.readDouble(radiusValue2);
  return in;
}

AUXStreamOut& Var_Radius::writeTo(AUXStreamOut& out) {
  out.writeLogical(calibrated);
  out.writeDouble(radiusValue1);
  out.writeDouble(radiusValue2);
  return out;
}

AUXStreamIn& Var_rad_two_ends::readFrom(AUXStreamIn& in) {
  Var_Radius::readFrom(in);
  in.readDouble(startRadius);
  return in.readDouble(endRadius);
}

AUXStreamOut& Var_rad_two_ends::writeTo(AUXStreamOut& out) {
  Var_Radius::writeTo(out);
  out.writeDouble(startRadius);
  return out.writeDouble(endRadius);
}

AUXStreamIn& Var_rad_rot_ellipse::readFrom(AUXStreamIn& in) {
  // The list order is the stored order and has to match writeTo. The base flag and values keep
  // their defaults after this read.
  for (double* value : {&ellipseValue1, &ellipseValue2, &ellipseValue3, &ellipseValue4, &ellipseValue5, &ellipseValue6})
    in.readDouble(*value);
  return in.readLogical(side);
}

AUXStreamOut& Var_rad_rot_ellipse::writeTo(AUXStreamOut& out) {
  for (double value : {ellipseValue1, ellipseValue2, ellipseValue3, ellipseValue4, ellipseValue5, ellipseValue6})
    out.writeDouble(value);
  return out.writeLogical(side);
}

AUXStreamIn& Var_rad_fixed_width::readFrom(AUXStreamIn& in) {
  Var_Radius::readFrom(in);
  return in.readDouble(width);
}

AUXStreamOut& Var_rad_fixed_width::writeTo(AUXStreamOut& out) {
  Var_Radius::writeTo(out);
  return out.writeDouble(width);
}

AUXStreamIn& Var_rad_functional::readFrom(AUXStreamIn& in) {
  Var_Radius::readFrom(in);
  return radiusCurve.readFrom(in);
}

AUXStreamOut& Var_rad_functional::writeTo(AUXStreamOut& out) {
  Var_Radius::writeTo(out);
  return radiusCurve.writeTo(out);
}

namespace {

template <class T>
Var_Radius* makeRadius(File* file) {
  Var_Radius* made = new (std::nothrow) T(file);
  if (!made) raise(ABError::kNotMade);
  return made;
}

struct RadiusRow {
  const char* name;
  Var_Radius* (*creator)(File*);
};

// The search stops at the null name, so a new kind has to stand before that row.
const RadiusRow varRadiusKindTable[] = {
    {"var_radius", &makeRadius<Var_Radius>},          {"two_ends", &makeRadius<Var_rad_two_ends>},
    {"elliptical", &makeRadius<Var_rad_rot_ellipse>}, {"fixed_width", &makeRadius<Var_rad_fixed_width>},
    {"functional", &makeRadius<Var_rad_functional>},  {nullptr, nullptr}};

}  // namespace

Var_Radius* readVarRadiusByKind(File* file, AUXStreamIn& in) {
  // The guard lives until the function returns, so it also spans whatever made->readFrom reads.
  AUXStreamIn::NestingGuard guard(in);
  std::string word;
  in.readTypeName(word);
  for (const RadiusRow* row = varRadiusKindTable; row->name; ++row) {
    if (!equalNoCase(word, row->name)) continue;
    Var_Radius* made = row->creator(file);
    // Nobody else holds the new object yet, so a failed read has to delete it here before the
    // exception goes on.
    try {
      made->readFrom(in);
    } catch (...) {
      delete made;
      throw;
    }
    return made;
  }
  raise(ABError::kInconsistent);
}

}  // namespace ACIS
