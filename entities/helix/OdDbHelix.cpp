#include "entities/helix/OdDbHelix.h"

#include <cmath>

#include "database/entity/OdDbEntityImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdDbObjectXData.h"
#include "database/object/OdObjectWithImpl.h"
#include "entities/polylines/OdDb2dEntityImpl.h"
#include "entities/curves/OdDbSplineImpl.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"

class OdDbHelixImpl : public OdDbSplineImpl {
 public:
  // Saved for R13 and R14 the helix hands its place to a spline of its curve; R12 and older take
  // the spline's own replacement.
  void downgradeForSave(OdDbObject* object, int format, int version) override;

  OdInt32 m_major = 27;
  OdInt32 m_maintenance = 1;
  OdGePoint3d m_axisPoint;
  OdGePoint3d m_startPoint;
  OdGeVector3d m_axis{0.0, 0.0, 1.0};
  double m_radius = 1.0;
  double m_turns = 1.0;
  double m_turnHeight = 1.0;
  OdUInt8 m_constraint = 0;
  OdUInt32 m_flags = OdDbHelix::kCounterClockwise;
};

ODRX_DEFINE_MEMBERS(OdDbHelix, OdDbSpline, OD_T("AcDbHelix"), OdDbHelix::newPairedObject, 27, 1, 4095, OD_T("HELIX"),
                    OD_T("ObjectDBX Classes"), 131)

namespace {

const OdChar* const kHelixMarker = OD_T("AcDbHelix");

OdDbHelixImpl* helixImpl(const OdDbHelix* helix) { return static_cast<OdDbHelixImpl*>(OdDbObjectImpl::getImpl(helix)); }

OdGeVector3d helixUnit(const OdGeVector3d& v, double tolerance) {
  const double length = v.length();
  return length > tolerance ? v / length : v;
}

OdInt32 roundHalfAway(double value) {
  if (!(std::fabs(value) < 2147483647.0)) return 0;
  return static_cast<OdInt32>(value < 0.0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5));
}

}  // namespace

void OdDbHelixImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  if (version < OdDb::kDwgVersionAC1010 || version > OdDb::kDwgVersionR14) {
    OdDbSplineImpl::downgradeForSave(object, format, version);
    return;
  }
  OdDbSplinePtr spline = odDbSplineOfHelix(static_cast<OdDbHelix*>(object));
  object->transferIdentityTo(spline.get(), true, true);
  OdDbObjectImpl::getImpl(spline.get())->downgradeForSave(spline.get(), format, version);
}

OdDbHelix::OdDbHelix(OdDbObjectImpl* impl) : OdDbSpline(impl) {}

OdRxObjectPtr OdDbHelix::newPairedObject() {
  return OdRxObjectPtr(OdObjectWithImpl<OdDbHelix, OdDbHelixImpl>::allocatePairedObject(), kOdAdopt);
}

OdDbHelixPtr OdDbHelix::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbHelixPtr(OdObjectWithImpl<OdDbHelix, OdDbHelixImpl>::allocatePairedObject(), kOdAdopt);
}

// -------------------------------------------------------------------------------------------------
// Parameters.

// clang-format off
#define ODDB_HELIX_VALUE(Type, getter, setter, field) \
  Type OdDbHelix::getter() const {                    \
    requireReadable();                                \
    return helixImpl(this)->field;                       \
  }                                                   \
  void OdDbHelix::setter(Type value) {                \
    requireWritable();                                \
    helixImpl(this)->field = value;                      \
  }
// clang-format on

ODDB_HELIX_VALUE(double, radius, assignRadius, m_radius)
ODDB_HELIX_VALUE(double, turns, assignTurns, m_turns)
ODDB_HELIX_VALUE(double, turnHeight, assignTurnHeight, m_turnHeight)
ODDB_HELIX_VALUE(OdUInt8, constraint, assignConstraint, m_constraint)
ODDB_HELIX_VALUE(OdUInt32, helixFlags, assignHelixFlags, m_flags)
#undef ODDB_HELIX_VALUE

OdGePoint3d OdDbHelix::startPoint() const {
  requireReadable();
  return helixImpl(this)->m_startPoint;
}
void OdDbHelix::assignStartPoint(const OdGePoint3d& point) {
  requireWritable();
  helixImpl(this)->m_startPoint = point;
}
OdGeVector3d OdDbHelix::axisVector() const {
  requireReadable();
  return helixImpl(this)->m_axis;
}
bool OdDbHelix::isCounterClockwise() const {
  requireReadable();
  return (helixImpl(this)->m_flags & kCounterClockwise) != 0;
}
void OdDbHelix::assignCounterClockwise(bool on) {
  requireWritable();
  OdUInt32& flags = helixImpl(this)->m_flags;
  flags = on ? (flags | kCounterClockwise) : (flags & ~OdUInt32(kCounterClockwise));
}

// -------------------------------------------------------------------------------------------------
// The curve.

void OdDbHelix::regenerateCurve() {
  requireWritable();
  OdDbHelixImpl* self = helixImpl(this);
  if (self->m_axis.isNegligible()) return;
  OdGeMatrix3d frame;
  frame.orthonormalFrameFrom(self->m_axis);
  const OdGeMatrix3d toFrame = frame.inverse();
  const OdInt32 n = roundHalfAway(self->m_turns * 8.0 + 1.0);
  if (n < 2) return;
  const OdGePoint3d s = OdGePoint3d(self->m_startPoint).transformBy(toFrame);
  const OdGePoint3d b = OdGePoint3d(self->m_axisPoint).transformBy(toFrame);
  const double a0 = std::atan2(s.y - b.y, s.x - b.x);
  const double r0 = b.distanceTo(OdGePoint3d(s.x, s.y, b.z));
  const double total = self->m_turns * kTurn;
  const double step = total / (n - 1);
  const double sign = (self->m_flags & kCounterClockwise) ? 1.0 : -1.0;
  OdGePoint3dArray points;
  points.reserve(static_cast<OdUInt32>(n));
  double a = a0;
  for (OdInt32 k = 0; k < n; ++k, a += step) {
    const double t = a - a0;
    const double r = r0 + t * (self->m_radius - r0) / total;
    OdGePoint3d p(b.x + r * std::cos(a), b.y + sign * r * std::sin(a), b.z + t * self->m_turnHeight / kTurn);
    points.push_back(p.transformBy(frame));
  }
  const double dr = self->m_radius - r0;
  const double rise = self->m_turnHeight * self->m_turns;
  const double ae = a0 + total;
  OdGeVector3d start(std::cos(a0) * dr - std::sin(a0) * r0 * total, std::sin(a0) * dr + std::cos(a0) * r0 * total,
                     rise);
  OdGeVector3d end(std::cos(ae) * dr - std::sin(ae) * self->m_radius * total,
                   std::sin(ae) * dr + std::cos(ae) * self->m_radius * total, rise);
  if (!(self->m_flags & kCounterClockwise)) {
    start.y = -start.y;
    end.y = -end.y;
  }
  start = helixUnit(OdGeVector3d(start).transformBy(frame), 1e-10);
  end = helixUnit(OdGeVector3d(end).transformBy(frame), 1e-10);
  try {
    OdGeNurbCurve3d curve;
    curve.setFitData(points, start, end, 0, OdGeTolerance{1e-10, 1e-10});
    self->m_curve = curve;
  } catch (const OdError&) {
    return;  // points no curve can pass through: the curve stays as it was
  }
  self->markPlanarityStale();
}

// -------------------------------------------------------------------------------------------------
// Filing.

OdResult OdDbHelix::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbSpline::readDwgFields(filer);
  if (result != eOk) return result;
  return readHelixDwgFields(filer);
}

OdResult OdDbHelix::readCurveDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbSpline::readCurveDwgFields(filer);
  if (result != eOk) return result;
  return readHelixDwgFields(filer);
}

OdResult OdDbHelix::readHelixDwgFields(OdDbDwgFiler* filer) {
  OdDbHelixImpl* self = helixImpl(this);
  self->m_major = filer->readInt32();
  self->m_maintenance = filer->readInt32();
  self->m_axisPoint = filer->readPoint3d();
  self->m_startPoint = filer->readPoint3d();
  self->m_axis = filer->readVector3d();
  self->m_radius = filer->readDouble();
  self->m_turns = filer->readDouble();
  self->m_turnHeight = filer->readDouble();
  const bool counterClockwise = filer->readBool();
  self->m_constraint = filer->readUInt8();
  self->m_flags = (counterClockwise ? OdUInt32(kCounterClockwise) : 0u) | kRegenerates;
  return eOk;
}

void OdDbHelix::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbSpline::writeDwgFields(filer);
  writeHelixDwgFields(filer);
}

void OdDbHelix::writeCurveDwgFields(OdDbDwgFiler* filer) const {
  OdDbSpline::writeCurveDwgFields(filer);
  writeHelixDwgFields(filer);
}

void OdDbHelix::writeHelixDwgFields(OdDbDwgFiler* filer) const {
  const OdDbHelixImpl* self = helixImpl(this);
  filer->writeInt32(self->m_major);
  filer->writeInt32(self->m_maintenance);
  filer->writePoint3d(self->m_axisPoint);
  filer->writePoint3d(self->m_startPoint);
  filer->writeVector3d(self->m_axis);
  filer->writeDouble(self->m_radius);
  filer->writeDouble(self->m_turns);
  filer->writeDouble(self->m_turnHeight);
  filer->writeBool((self->m_flags & kCounterClockwise) != 0);
  filer->writeUInt8(self->m_constraint);
}

OdResult OdDbHelix::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbSpline::readDxfFields(filer);
  if (result != eOk) return result;
  if (!filer->isAtSubclassMarker(OdLiteralString(kHelixMarker))) return eOk;
  OdDbHelixImpl* self = helixImpl(this);
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 10: self->m_axisPoint = filer->readPoint3d(); break;
      case 11: self->m_startPoint = filer->readPoint3d(); break;
      case 12: self->m_axis = filer->readVector3d(); break;
      case 40: self->m_radius = filer->readDouble(); break;
      case 41: self->m_turns = filer->readDouble(); break;
      case 42: self->m_turnHeight = filer->readDouble(); break;
      case 90: self->m_major = filer->readInt32(); break;
      case 91: self->m_maintenance = filer->readInt32(); break;
      case 280: self->m_constraint = filer->readUInt8(); break;
      case 290:
        if (filer->readBool())
          self->m_flags |= kCounterClockwise;
        else
          self->m_flags &= ~OdUInt32(kCounterClockwise);
        break;
      default: break;  // other groups of the subclass are passed over
    }
  }
  self->m_flags |= kRegenerates;
  return eOk;
}

void OdDbHelix::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbSpline::writeDxfFields(filer);
  if (entfile::versionOf(filer) <= OdDb::kDwgVersionR12) return;
  const OdDbHelixImpl* self = helixImpl(this);
  filer->writeString(100, OdString(kHelixMarker));
  filer->writeInt32(90, self->m_major);
  filer->writeInt32(91, self->m_maintenance);
  filer->writePoint3d(10, self->m_axisPoint);
  filer->writePoint3d(11, self->m_startPoint);
  filer->writeVector3d(12, self->m_axis);
  filer->writeDouble(40, self->m_radius);
  filer->writeDouble(41, self->m_turns);
  filer->writeDouble(42, self->m_turnHeight);
  filer->writeBool(290, (self->m_flags & kCounterClockwise) != 0);
  filer->writeUInt8(280, self->m_constraint);
}

// -------------------------------------------------------------------------------------------------
// Transformation and explode.

OdResult OdDbHelix::applyTransformDefault(const OdGeMatrix3d& xform) {
  if (!xform.isOrthogonalUniformScale()) return eCannotTransformByNonUniformScalingMatrix;
  requireWritable();
  OdDbHelixImpl* self = helixImpl(this);
  self->m_axisPoint.transformBy(xform);
  self->m_startPoint.transformBy(xform);
  const OdGeVector3d oldAxis = helixUnit(self->m_axis, 1e-300);
  const bool rises = std::fabs(self->m_turnHeight) > 1e-10;
  OdGeVector3d axis = rises ? oldAxis * self->m_turnHeight : oldAxis;
  axis.transformBy(xform);
  if (rises) self->m_turnHeight = axis.length();
  axis = helixUnit(axis, 1e-300);
  self->m_axis = axis;
  if (axis.isNegligible()) {
    self->m_radius *= xform.largestAxisScale();
  } else {
    self->m_radius = (oldAxis.perpendicular().normal() * self->m_radius).transformBy(xform).length();
  }
  if (xform.determinantOf3x3() < 0.0) self->m_flags ^= kCounterClockwise;
  if (self->m_flags & kRegenerates) {
    regenerateCurve();
    transformXDataPoints(this, xform);
    return eOk;
  }
  // A helix made in memory keeps its curve in step with its parameters as a spline would.
  return OdDbSpline::applyTransformDefault(xform);
}

OdDbSplinePtr odDbSplineOfHelix(const OdDbHelix* helix) {
  int degree = 0;
  bool rational = false, closed = false, periodic = false;
  OdGePoint3dArray points;
  OdGeDoubleArray knots, weights;
  double pointTolerance = 0.0, knotTolerance = 0.0;
  helix->getNurbsDataInto(degree, rational, closed, periodic, points, knots, weights, pointTolerance, knotTolerance);
  OdDbSplinePtr spline = OdDbSpline::createObject();
  spline->assignNurbsDataFromValues(degree, rational, closed, periodic, points, knots, weights, pointTolerance,
                                    knotTolerance);
  OdDbEntityImpl::getImpl(spline.get())->copyPropertiesFrom(OdDbEntityImpl::getImpl(helix));
  return spline;
}

OdResult OdDbHelix::explodeDefault(OdRxObjectPtrArray& entities) const {
  requireReadable();
  OdDbSplinePtr spline = odDbSplineOfHelix(this);
  entities.push_back(OdRxObjectPtr(spline.get()));
  return eOk;
}
