#pragma once
// The ellipse's data: centre, unit axes with their radii, and the parameter range.

#include <cmath>

#include "database/entity/OdDbEntityImpl.h"
#include "entities/polylines/OdDb2dEntityImpl.h"
#include "entities/curves/OdDbEllipse.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "platform/Turn.h"

class OdDbEllipseImpl : public OdDbEntityImpl {
 public:
  static OdDbEllipseImpl* getImpl(const OdDbEllipse* e) {
    return static_cast<OdDbEllipseImpl*>(OdDbObjectImpl::getImpl(e));
  }
  OdGeVector3d normal() const {
    OdGeVector3d n = m_major.crossProduct(m_minor);
    const double length = n.length();
    return length > 0.0 ? n / length : m_major.perpendicular();
  }
  double ratio() const { return m_majorRadius != 0.0 ? m_minorRadius / m_majorRadius : 0.0; }
  // The end is raised by whole turns until it is not below the start.
  void setParams(double start, double end) {
    if (!std::isfinite(start) || !std::isfinite(end)) {
      start = 0.0;
      end = kTurn;
    }
    end = odgeRaiseByPeriods(end, start, kTurn);
    m_start = start;
    m_sweep = end - start;
  }
  // Parameters from a file, taken as the parameter setters take them, so that a far parameter does
  // not have the ellipse stroked round as many times: an end is moved by whole turns into the
  // start's turn, and a start more than a turn from 0 into the first turn.
  void setFileParams(double start, double end) {
    if (std::isfinite(start) && std::isfinite(end)) {
      if (std::fabs(start) > kTurn) start = paramIntoTurn(start, 0.0);
      end = paramIntoTurn(end, start);
    }
    setParams(start, end);
  }
  // The parameter moved by whole turns into [start - 1e-7, start + 2pi + 1e-7].
  static double paramIntoTurn(double t, double start) {
    constexpr double kParamTol = 1e-7;
    if (t < start - kParamTol) return odgeRaiseByPeriods(t, start - kParamTol, kTurn);
    if (t > start + kTurn + kParamTol) return odgeLowerByPeriods(t, start + kTurn + kParamTol, kTurn);
    return t;
  }
  OdGePoint3d pointAt(double t) const {
    return m_center + m_major * (std::cos(t) * m_majorRadius) + m_minor * (std::sin(t) * m_minorRadius);
  }
  // The geometry from a centre, scaled major axis, unit normal and ratio; false when the axis is zero.
  bool setFromFile(const OdGePoint3d& center, const OdGeVector3d& majorScaled, const OdGeVector3d& normal, double ratio,
                   double start, double end) {
    const double length = majorScaled.length();
    if (!(length > 0.0) || !std::isfinite(length)) return false;
    m_center = center;
    m_major = majorScaled / length;
    OdGeVector3d minor = normal.crossProduct(m_major);
    const double minorLength = minor.length();
    m_minor = minorLength > 0.0 ? minor / minorLength : m_major.perpendicular();
    m_majorRadius = length;
    m_minorRadius = length * ratio;
    setFileParams(start, end);
    return true;
  }
  // Zero radius (erased), a ratio outside [1e-6, 1] (made 1) and equal parameters (erased).
  void auditImpl(OdDbAuditInfo* auditInfo) override;
  // R12 has no ellipse record: older targets get the entities it draws in its place.
  void downgradeForSave(OdDbObject* object, int format, int version) override {
    downgradeToSaveReplacement(this, object, format, version);
  }

  OdGePoint3d m_center;
  OdGeVector3d m_major{1.0, 0.0, 0.0};
  OdGeVector3d m_minor{0.0, 1.0, 0.0};
  double m_majorRadius = 1.0;
  double m_minorRadius = 1.0;
  double m_start = 0.0;
  double m_sweep = kTurn;
};
