// The values a read leaves in a saved view that no view can use: each is replaced and named, so that
// one record's stored numbers never cost the picture, nor the drawing.

#include <cmath>

#include "database/core/OdDbLoadRepair.h"
#include "database/core/OdDbRepairReport.h"
#include "database/object/OdObjectHandle.h"
#include "database/tables/OdViInfo.h"
#include "platform/Turn.h"

namespace {

// A size a view can take: what the height and width setters take, of a magnitude the drawing's own
// checks take.
bool usableSize(double value) { return value > 1e-10 && value <= 1e100; }

bool usablePoint(const OdGePoint3d& p) {
  return odViewCoordinateUsable(p.x) && odViewCoordinateUsable(p.y) && odViewCoordinateUsable(p.z);
}

bool usableVector(const OdGeVector3d& v) {
  return odViewCoordinateUsable(v.x) && odViewCoordinateUsable(v.y) && odViewCoordinateUsable(v.z);
}

// A direction the view's frame can be made of: one that normalises, or none at all (which reads
// as the plan view's).
bool usableDirection(const OdGeVector3d& d) {
  if (!usableVector(d)) return false;
  return (d.x == 0.0 && d.y == 0.0 && d.z == 0.0) || d.length() > 1e-10;
}

// What a rotation takes: a larger angle is refused as invalid input.
bool usableTwist(double twist) { return std::fabs(twist) <= 1e10; }

OdString text(const char* ascii) { return OdString(ascii); }

// The text of a value a warning names.
struct Degrees {
  double radians;
};
OdString textOf(double value) { return odViewValueText(value); }
OdString textOf(const OdGeFlatPoint& value) { return odViewValueText(value); }
OdString textOf(const OdGeVector3d& v) { return odViewValueText(v.x, v.y, v.z); }
OdString textOf(const OdGePoint3d& p) { return odViewValueText(p.x, p.y, p.z); }
// As the file gives it.
OdString textOf(Degrees angle) { return odViewValueText(angle.radians * 180.0 / std::numbers::pi) + OD_T(" degrees"); }

}  // namespace

bool odViewCoordinateUsable(double value) { return std::fabs(value) <= 1e100; }

OdString odViewValueText(double value) {
  if (std::isnan(value)) return OdString(OD_T("nan"));
  OdString out;
  out.printFormatted(OD_T("%g"), value);
  return out;
}

OdString odViewValueText(const OdGeFlatPoint& value) {
  return OdString(OD_T("(")) + odViewValueText(value.x) + OD_T(", ") + odViewValueText(value.y) + OD_T(")");
}

OdString odViewValueText(double x, double y, double z) {
  return OdString(OD_T("(")) + odViewValueText(x) + OD_T(", ") + odViewValueText(y) + OD_T(", ") + odViewValueText(z) +
         OD_T(")");
}

void odNoteViewValueFaults(const OdDbDatabase* database, const OdString& record, const OdDbObjectId& id,
                           const OdViewValueFaults& faults) {
  if (faults.empty()) return;
  // The record is one repair, whatever it takes for each of its values: "takes the plan view for
  // its twist 1e+300 degrees and its view centre (nan, 5), and 50 for its lens length 0".
  OdString detail(OD_T("takes "));
  for (std::size_t i = 0; i < faults.size();) {
    std::size_t end = i + 1;
    while (end < faults.size() && faults[end].taken == faults[i].taken) ++end;
    if (i) detail += end == faults.size() ? OD_T(", and ") : OD_T(", ");
    detail += faults[i].taken + OD_T(" for its ") + faults[i].value;
    for (std::size_t k = i + 1; k < end; ++k)
      detail += (k + 1 == end ? OD_T(" and its ") : OD_T(", its ")) + faults[k].value;
    i = end;
  }
  odDbNoteRepair(database, kValueRepaired,
                 OdDbRepair{record, id.isNull() ? OdString() : handleToText(id.handleValue()), detail});
}

bool OdViInfo::takeUsableView(double* width, OdViewValueFaults& faults) {
  const std::size_t first = faults.size();
  // A value's text is made only for a warning that names it: every view record of a drawing comes
  // here, and few hold a value no view can use.
  auto camera = [&](bool usable, const char* name, const auto& value) {
    if (!usable) faults.push_back({text(name) + OD_T(" ") + textOf(value), text("the plan view")});
  };
  camera(usablePoint(m_target), "target", m_target);
  camera(usableDirection(m_viewDirection), "view direction", m_viewDirection);
  camera(usableTwist(m_twist), "twist", Degrees{m_twist});
  camera(odViewCoordinateUsable(m_viewCenter.x) && odViewCoordinateUsable(m_viewCenter.y), "view centre", m_viewCenter);
  camera(usableSize(m_height), "view height", m_height);
  if (width) camera(usableSize(*width), "view width", *width);
  const bool plan = faults.size() > first;
  if (plan) {
    m_target = OdGePoint3d();
    m_viewDirection.set(0.0, 0.0, 1.0);
    m_twist = 0.0;
    m_viewCenter.set(0.0, 0.0);
    const bool widthUsable = width && usableSize(*width);
    if (!usableSize(m_height)) m_height = widthUsable ? *width : 1.0;
    if (width && !widthUsable) *width = m_height;
    m_viewMode = OdUInt8(m_viewMode & ~kPerspective);
    m_takenAsPlan = true;
  }

  auto other = [&](bool usable, const char* name, const auto& value, const char* taken) {
    if (!usable) faults.push_back({text(name) + OD_T(" ") + textOf(value), text(taken)});
    return !usable;
  };
  if (other(usableSize(m_lensLength), "lens length", m_lensLength, "50")) m_lensLength = 50.0;
  if (other(odViewCoordinateUsable(m_frontClip), "front clip distance", m_frontClip, "0 without front clipping")) {
    m_frontClip = 0.0;
    m_viewMode = OdUInt8(m_viewMode & ~kFrontClip);
  }
  if (other(odViewCoordinateUsable(m_backClip), "back clip distance", m_backClip, "0 without back clipping")) {
    m_backClip = 0.0;
    m_viewMode = OdUInt8(m_viewMode & ~kBackClip);
  }
  if (other(odViewCoordinateUsable(m_elevation), "elevation", m_elevation, "0")) m_elevation = 0.0;
  if (other(usablePoint(m_origin), "UCS origin", m_origin, "(0, 0, 0)")) m_origin = OdGePoint3d();
  if (other(usableVector(m_xAxis), "UCS x axis", m_xAxis, "(1, 0, 0)")) m_xAxis.set(1.0, 0.0, 0.0);
  if (other(usableVector(m_yAxis), "UCS y axis", m_yAxis, "(0, 1, 0)")) m_yAxis.set(0.0, 1.0, 0.0);
  if (other(std::isfinite(m_brightness), "brightness", m_brightness, "0")) m_brightness = 0.0;
  if (other(std::isfinite(m_contrast), "contrast", m_contrast, "0")) m_contrast = 0.0;
  return plan;
}
