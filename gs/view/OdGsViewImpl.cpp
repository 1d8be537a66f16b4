/*
 * Holds one view of a device: its camera, its placement in pixels, its style settings and its list
 * of root drawables, and derives from them the matrices, measures and invalid regions that drawing
 * needs. Many setters first compare with the stored value, then drop the cached matrices they
 * affect through bits in m_flags and report the change with invalidateWholeView. The matrix
 * getters rebuild on the next call, along the chain world to eye, eye to normalized viewport,
 * normalized to device. Root drawables are records pairing an id or pointer with an optional cache
 * model, and a record with a model holds one view reference there until it is detached. Whether
 * the view must be drawn again is answered from its own flags, the models' records and the
 * device's invalid rectangles together.
 */
#include "gs/view/OdGsViewImpl.h"

#include "gs/cache/OdGsCullingVolume.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <new>
#include <optional>

#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiPathNode.h"
#include "gs/cache/OdGsContainerNode.h"
#include "gs/cache/OdGsEntityNode.h"
#include "gs/cache/OdGsLazyLock.h"
#include "gs/cache/OdGsRedirectedIds.h"
#include "gs/OdGiIndirectEntityAccessor.h"
#include "gs/device/OdGsBaseModule.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/device/OdGsBaseVectorizeView.h"
#include "gs/model/OdGsBaseModel.h"
#include "gs/properties/OdGsProperties.h"
#include "gs/vectorizer/OdGiExtCalc.h"
#include "gs/vectorizer/OdGsBaseVectorizer.h"
#include "gi/interfaces/OdGiExpansionBudget.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/errors/OdError.h"

ODRX_DEFINE_MEMBERS(OdGsViewImpl, OdGsView, OD_T("OdGsViewImpl"), OdGsViewImpl::pseudoConstructor, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)

OdRxObjectPtr OdGsViewImpl::pseudoConstructor() {
  return OdRxObjectImpl<OdGsBaseViewVectorizer, OdGsViewImpl>::createObject();
}

namespace {

// Whether a root record stands for the drawable: by id when it is resident, else by pointer.
bool recordShows(const OdGsViewDrawableEntry& entry, OdGiDrawable* drawable) {
  // attachDrawable fills either the id or the pointer of a record, so a resident drawable is found
  // by id even when it has been opened again as another object.
  if (drawable->isDatabaseResident() && entry.drawableId == drawable->objectIdentity()) return true;
  return !entry.drawable.isNull() && entry.drawable.get() == drawable;
}

// Rounds half away from zero and saturates at the 32-bit limits.
OdInt32 toDeviceInt(double value) { return roundToDeviceCoordinate(value); }

// The four device rotations by quarter turns.
const OdGeMatrix3d& rotationMatrix(int degrees) {
  const OdGeMatrix3d* matrices = OdGsViewImpl::axisRotationMatrices();
  // deviceRotation answers only 0, 90, 180 or 270; 0 takes the default branch, whose matrix is
  // left as constructed.
  switch (degrees) {
    case 90: return matrices[1];
    case 180: return matrices[2];
    case 270: return matrices[3];
    default: return matrices[0];
  }
}

// Keeps a field size usable as a divisor without losing its sign: 0.0 becomes 1e-15, -0.0 becomes
// -1e-15, and 200.0 passes unchanged.
double clampFieldSize(double v) {
  if (std::fabs(v) > 1e-15) return v;
  return std::signbit(v) ? -1e-15 : 1e-15;
}

OdGePoint3d transformWithDivision(const OdGeMatrix3d& m, const OdGePoint3d& p) {
  const double x = m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z + m(0, 3);
  const double y = m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z + m(1, 3);
  const double z = m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z + m(2, 3);
  const double w = m(3, 0) * p.x + m(3, 1) * p.y + m(3, 2) * p.z + m(3, 3);
  if (w == 0.0 || w == 1.0) return OdGePoint3d(x, y, z);
  return OdGePoint3d(x / w, y / w, z / w);
}

// Unit vector of v, or v itself when its length is not above the threshold.
double normalizeInPlace(OdGeVector3d& v) {
  // The length from before the scaling is returned, so callers get a unit direction and a distance
  // from one call. A zero vector stays zero and answers 0.
  const double len = v.length();
  if (len > 1e-300) v = v / len;
  return len;
}

// Touching counts as crossing, within the tolerance. Each cross product tells on which side of one
// segment an end of the other lies. For a(0,0) b(10,0) and c(5,-1) d(5,1) they are 10, -10, -10
// and 10: opposite signs in both pairs, so the segments cross.
bool segmentsCross(const OdGeFlatPoint& a, const OdGeFlatPoint& b, const OdGeFlatPoint& c, const OdGeFlatPoint& d) {
  const double tol = 1e-10;
  auto cross = [](const OdGeFlatPoint& o, const OdGeFlatPoint& p, const OdGeFlatPoint& q) {
    return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
  };
  const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
  auto onSeg = [tol](const OdGeFlatPoint& p, const OdGeFlatPoint& q, const OdGeFlatPoint& r) {
    return std::min(p.x, q.x) - tol <= r.x && r.x <= std::max(p.x, q.x) + tol && std::min(p.y, q.y) - tol <= r.y &&
           r.y <= std::max(p.y, q.y) + tol;
  };
  if (((d1 > tol && d2 < -tol) || (d1 < -tol && d2 > tol)) && ((d3 > tol && d4 < -tol) || (d3 < -tol && d4 > tol)))
    return true;
  // A cross product near zero only says that the point is on the endless line through the segment;
  // onSeg then confines it to the segment's own box.
  if (std::fabs(d1) <= tol && onSeg(c, d, a)) return true;
  if (std::fabs(d2) <= tol && onSeg(c, d, b)) return true;
  if (std::fabs(d3) <= tol && onSeg(a, b, c)) return true;
  if (std::fabs(d4) <= tol && onSeg(a, b, d)) return true;
  return false;
}

}  // namespace

OdGsViewImpl::OdGsViewImpl() = default;

OdGsViewImpl::~OdGsViewImpl() {
  // A destructor must not throw: what fails here is left undone.
  if (auto* maker = dynamic_cast<OdGsBaseModule*>(m_module.get())) {
    // The module may run code of its own here, and an exception leaving a destructor would end the
    // program, so it is swallowed.
    try {
      maker->notifyViewToBeDestroyed(this);
    } catch (...) {
    }
  }
  // With flag 0x8 the id is the number the client supplied (see attachToDevice) and was never
  // taken from the device, so it must not be given back.
  if (m_device && !(m_info.flags & 0x8)) m_device->giveBackViewportId(m_viewportId);
  try {
    // attachDrawable adds a view reference for each record with a model, so one is removed for
    // each such record, even when several share a model.
    for (auto it = m_drawables.rbegin(); it != m_drawables.rend(); ++it)
      if (!it->model.isNull()) it->model->removeViewReference(this);
    m_drawables.clear();
  } catch (...) {
  }
  // The registries know this view by its address, so they must forget it before the memory goes.
  releaseLocalIds();
}

// A null or foreign view is never the same, and views of different devices never match. Within one
// device equal viewport ids are enough.
bool OdGsViewImpl::isSameViewAs(const OdGsView* other) const {
  if (other == this) return true;
  const auto* view = dynamic_cast<const OdGsViewImpl*>(other);
  if (!view || view->m_device != m_device) return false;
  if (view->m_viewportId == m_viewportId) return true;
  // With flag 0x4 set, the device's first primary view matches any other view of that device. Only
  // this side's flag is looked at, so the order of the operands matters.
  return (m_info.flags & 0x4) && m_device && m_device->firstPrimaryView() == this;
}

OdInt32 OdGsViewImpl::localViewportIdIn(OdGsBaseModel* model) const {
  if (!model) return -1;
  // The cache checks the registry too: the view holds it, so its address names this model only.
  if (m_modelIds.model == model && m_modelIds.ids == model->localIds()) return m_modelIds.id;
  // One model is remembered at a time; a view that alternates between models asks the model again
  // at each switch.
  const OdInt32 id = model->localViewportId(this);
  m_modelIds.model = model;
  m_modelIds.ids = model->localIds();
  m_modelIds.id = id;
  return id;
}

void OdGsViewImpl::holdLocalIds(OdGsBaseModelLocalIds* ids) const {
  // The list keeps the registry until releaseLocalIds. Duplicates are not filtered: a registry
  // held twice is told twice to release the view.
  m_modelIds.registries.append(OdGsBaseModelLocalIdsPtr(ids));
}

void OdGsViewImpl::releaseLocalIds() {
  OdArray<OdGsBaseModelLocalIdsPtr> registries;
  // The list is taken out of the member first, so a call that comes back to the view during the
  // loop finds it empty.
  std::swap(registries, m_modelIds.registries);
  for (const OdGsBaseModelLocalIdsPtr& ids : registries) ids->releaseViewId(this);
  // The ids were just released, so the cached one must go as well; localViewportIdIn will ask the
  // model afresh.
  m_modelIds = ModelIdCache();
}

// Picks the viewport id: the client's own number with flag 0x8, 0 without a device, otherwise one
// taken from the device. The destructor tests the same flag in m_info to decide whether an id goes
// back.
void OdGsViewImpl::attachToDevice(OdGsBaseVectorizeDevice* device, const OdGsClientViewInfo* info) {
  m_device = device;
  if (info && (info->flags & 0x8))
    m_viewportId = info->viewportNumber;
  else if (!device)
    m_viewportId = 0;
  else
    m_viewportId = device->takeViewportId();
  // Without client information m_info keeps what it held.
  if (info) m_info = *info;
}

// ---- placement

void OdGsViewImpl::placeOutputRect(double x0, double y0, double x1, double y1) {
  const OdGeTolerance tol{1e-10, 1e-10};
  if (OdGeFlatPoint(x0, y0).isEqualTo(OdGeFlatPoint(m_output.minX, m_output.minY), tol) &&
      OdGeFlatPoint(x1, y1).isEqualTo(OdGeFlatPoint(m_output.maxX, m_output.maxY), tol))
    return;
  // Only the combined matrix depends on the output rectangle. The eye matrices come from the
  // camera alone and stay cached.
  m_flags &= ~kWorldToDeviceCached;
  m_output = OdGsDCRectDouble{x0, y0, x1, y1};
  // The effective field follows the aspect ratio of the output rectangle, so the culling volume
  // must be set again after m_output has its new value.
  updateCullingVolume();
  invalidateWholeView();
}

void OdGsViewImpl::placeViewportFromInts(const OdGsDCRect& rect) {
  placeOutputRect(rect.minX, rect.minY, rect.maxX, rect.maxY);
}

void OdGsViewImpl::setAxisReversal(bool xReversed, bool yReversed) {
  // Reversal enters the device mapping and also deviceRotation, which swaps the field's width and
  // height at quarter turns. The combined matrix is therefore stale, while the eye matrices are
  // not.
  if (m_xReversed != xReversed || m_yReversed != yReversed) m_flags &= ~kWorldToDeviceCached;
  m_xReversed = xReversed;
  m_yReversed = yReversed;
}

void OdGsViewImpl::placeNormalizedViewport(const OdGeFlatPoint& lowerLeft, const OdGeFlatPoint& upperRight) {
  // So small a tolerance amounts to exact comparison: normalized coordinates span little, and a
  // tiny move of a corner is still a real change.
  const OdGeTolerance tol{1e-100, 1e-100};
  if (lowerLeft.isEqualTo(m_viewportLL, tol) && upperRight.isEqualTo(m_viewportUR, tol)) return;
  m_flags &= ~kWorldToDeviceCached;
  m_viewportLL = lowerLeft;
  m_viewportUR = upperRight;
  invalidateWholeView();
}

// These are the corners of the output rectangle, not of the normalized viewport inside it. They
// keep the order in which they were given: an output set from (0, 600) to (800, 0) answers minY
// 600 and maxY 0.
OdGsDCRect OdGsViewImpl::deviceViewportCorners() const {
  return OdGsDCRect{toDeviceInt(m_output.minX), toDeviceInt(m_output.minY), toDeviceInt(m_output.maxX),
                    toDeviceInt(m_output.maxY)};
}

void OdGsViewImpl::normalizedViewport(OdGeFlatPoint& lowerLeft, OdGeFlatPoint& upperRight) const {
  lowerLeft = m_viewportLL;
  upperRight = m_viewportUR;
}

// The points of all contours lie one after another and counts tells how many belong to each:
// counts of 4 and 3 use points 0 to 3 and 4 to 6. Everything is checked before the view changes,
// so a throw leaves the old contours in place.
void OdGsViewImpl::assignClipContours(OdInt32 contourCount, const OdInt32* counts, OdInt32 pointCount,
                                      const OdGeFlatPoint* points) {
  if (contourCount < 0 || pointCount < 0 || (contourCount > 0 && !counts)) throw OdError(eInvalidInput);
  // Summed in 64 bits, since a few large counts would overflow a 32-bit total and slip past the
  // comparison with pointCount.
  OdInt64 total = 0;
  for (OdInt32 i = 0; i < contourCount; ++i) {
    if (counts[i] < 0) throw OdError(eInvalidInput);
    total += counts[i];
  }
  // Spare points beyond the total are accepted and not stored; a total beyond the points given
  // would read past the array.
  if (total > pointCount || (total > 0 && !points)) throw OdError(eInvalidInput);
  // Sizes are compared first, so the byte comparisons read equal lengths, and they are skipped at
  // zero because the pointers may then be null. Unchanged contours cause no redraw.
  const bool same =
      m_contourCounts.size() == std::size_t(contourCount) && m_contourPoints.size() == std::size_t(total) &&
      (contourCount == 0 || std::memcmp(m_contourCounts.data(), counts, sizeof(OdInt32) * contourCount) == 0) &&
      (total == 0 || std::memcmp(m_contourPoints.data(), points, sizeof(OdGeFlatPoint) * total) == 0);
  if (same) return;
  m_contourCounts.assign(counts, counts + contourCount);
  m_contourPoints.assign(points, points + total);
  invalidateWholeView();
}

void OdGsViewImpl::assignClipContoursAlt(OdInt32 contourCount, const OdInt32* counts, OdInt32 pointCount,
                                         const OdGsDCPoint* points) {
  // Only what the conversion loop needs is checked here; the counts are checked by
  // assignClipContours.
  if (pointCount < 0 || (pointCount > 0 && !points)) throw OdError(eInvalidInput);
  std::vector<OdGeFlatPoint> converted;
  try {
    // Reserving up front lets a count too large for memory be reported as the library's own error,
    // and keeps the loop from reallocating.
    converted.reserve(std::size_t(pointCount));
  } catch (const std::bad_alloc&) {
    throw OdError(eOutOfMemory);
  }
  for (OdInt32 i = 0; i < pointCount; ++i) converted.emplace_back(double(points[i].x), double(points[i].y));
  assignClipContours(contourCount, counts, pointCount, converted.data());
}

bool OdGsViewImpl::containsDevicePoint(const OdGeFlatPoint& point) const {
  if (!m_contourCounts.empty()) {
    // Even-odd over the contours: a ray in +x from the point, the far end beyond every contour.
    double farX = point.x;
    for (const OdGeFlatPoint& p : m_contourPoints) farX = std::max(farX, p.x);
    // One unit past the largest x, so the ray ends outside every contour and the crossing parity
    // is meaningful.
    const OdGeFlatPoint rayEnd(farX + 1.0, point.y);
    std::size_t base = 0;
    int inside = 0;
    for (OdInt32 count : m_contourCounts) {
      int crossings = 0;
      for (OdInt32 i = 0; i < count; ++i) {
        const OdGeFlatPoint& a = m_contourPoints[base + i];
        // The index wraps at the end of the contour, so the last point joins the first and callers
        // need not repeat it.
        const OdGeFlatPoint& b = m_contourPoints[base + (i + 1) % count];
        if (segmentsCross(point, rayEnd, a, b)) ++crossings;
      }
      if (crossings & 1) ++inside;
      base += count;
    }
    // Parity is taken over contours too, which makes nested ones holes. Inside a square that lies
    // within a larger square both contours count, inside is 2, and the point is outside the
    // region.
    return (inside & 1) != 0;
  }
  // Without contours the viewport rectangle decides. The corners are sorted because a reversed
  // axis hands them over in descending order, and the rounded edges belong to the view.
  OdGeFlatPoint a, b;
  viewportDeviceCorners(a, b);
  const double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
  const double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  return point.x >= std::round(x0) && point.x <= std::round(x1) && point.y >= std::round(y0) &&
         point.y <= std::round(y1);
}

// ---- camera

void OdGsViewImpl::cameraChanged(OdUInt32 clearedBits) {
  // clearedBits names the cached matrices that the change makes stale. They are dropped before the
  // culling volume and the invalid region are worked out from the new camera.
  m_flags &= ~clearedBits;
  updateCullingVolume();
  invalidateWholeView();
}

// A projection of 1 means perspective and any other value parallel. A camera equal to the present
// one returns at once, so repeated calls neither drop the matrices nor cause a redraw.
bool OdGsViewImpl::placeCamera(const OdGePoint3d& position, const OdGePoint3d& target, const OdGeVector3d& up,
                               double fieldWidth, double fieldHeight, int projection) {
  const bool perspective = projection == 1;
  auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-100; };
  if (position.distanceTo(m_position) <= 1e-100 && target.distanceTo(m_target) <= 1e-100 && near(up.x, m_up.x) &&
      near(up.y, m_up.y) && near(up.z, m_up.z) && near(fieldWidth, m_fieldWidth) && near(fieldHeight, m_fieldHeight) &&
      perspective == usesPerspective())
    return true;
  m_flags &= ~kWorldToDeviceCached;
  m_position = position;
  m_target = target;
  m_up = up;
  // The direction points from the target back to the camera and serves as the eye's z axis. A
  // camera at (0,0,10) aimed at the origin gives direction (0,0,1) and distance 10.
  m_direction = position - target;
  m_cameraDistance = normalizeInPlace(m_direction);
  // With up (0,1,0) and direction (0,0,1) this is (1,0,0), pointing right. The up vector is stored
  // as given; eyeFrameAxes makes the exact perpendicular frame.
  m_xAxis = m_up.crossProduct(m_direction);
  m_fieldWidth = fieldWidth;
  m_fieldHeight = fieldHeight;
  // Set before cameraChanged, because updateCullingVolume chooses between a frustum and a box by
  // this flag.
  setFlag(kPerspective, perspective);
  cameraChanged(kEyeToWorldCached | kWorldToEyeCached);
  return true;
}

void OdGsViewImpl::assignFocalLength(double lensLength) {
  if (lensLength == m_lensLength) return;
  m_lensLength = lensLength;
  // The lens length enters only the perspective distance, so the eye matrices remain valid.
  cameraChanged(kWorldToDeviceCached);
}

double OdGsViewImpl::visibleWidth() const {
  // The effective sizes are measured along the device's axes. At a quarter turn the device's width
  // shows the view's height, so the two are exchanged here.
  const int r = deviceRotation();
  return (r == 90 || r == 270) ? effectiveFieldHeight() : effectiveFieldWidth();
}

double OdGsViewImpl::visibleHeight() const {
  const int r = deviceRotation();
  return (r == 90 || r == 270) ? effectiveFieldWidth() : effectiveFieldHeight();
}

void OdGsViewImpl::moveCamera(double dx, double dy, double dz) {
  // The offset is given in the view's own axes: right, up, and back along the direction from
  // target to camera. A positive dz therefore draws the camera away from what it looks at.
  const OdGeVector3d d = m_xAxis * dx + m_up * dy + m_direction * dz;
  // Both ends move by the same vector, so the direction and the camera distance need no update.
  m_position += d;
  m_target += d;
  cameraChanged(kEyeToWorldCached | kWorldToEyeCached | kWorldToDeviceCached);
}

void OdGsViewImpl::turnAboutViewAxis(double angle) {
  // Up and the x axis turn together to stay perpendicular. Position, target and direction are
  // unaffected.
  m_up.rotateAbout(angle, m_direction);
  m_xAxis.rotateAbout(angle, m_direction);
  cameraChanged(kEyeToWorldCached | kWorldToEyeCached | kWorldToDeviceCached);
}

// Shared by orbiting, which moves the camera around a fixed target, and pivoting, which moves the
// target around a fixed camera. Both turn the vector from target to camera and then place the free
// end.
void OdGsViewImpl::rotateCamera(double aboutX, double aboutUp, bool moveTarget) {
  if (aboutX == 0.0 && aboutUp == 0.0) return;
  auto offset = [this]() {
    OdGeVector3d r = m_position - m_target;
    // When camera and target coincide there is no vector to turn, so one is made from the stored
    // direction and distance.
    if (r.isNegligible()) r = m_direction * m_cameraDistance;
    return r;
  };
  auto place = [this, moveTarget](const OdGeVector3d& r) {
    m_direction = r;
    m_cameraDistance = normalizeInPlace(m_direction);
    if (moveTarget)
      m_target = m_position - r;
    else
      m_position = m_target + r;
  };
  if (aboutX != 0.0) {
    OdGeVector3d r = offset();
    r.rotateAbout(aboutX, m_xAxis);
    // Up turns with the view so that it stays perpendicular to the direction; the second rotation
    // then goes about this new up.
    m_up.rotateAbout(aboutX, m_xAxis);
    place(r);
  }
  if (aboutUp != 0.0) {
    OdGeVector3d r = offset();
    r.rotateAbout(aboutUp, m_up);
    place(r);
    // Turning about up leaves up alone but moves the direction, so the x axis is derived again.
    // From direction (0,0,1) and up (0,1,0), a quarter turn gives direction (1,0,0) and x axis
    // (0,0,-1).
    m_xAxis = m_up.crossProduct(m_direction);
  }
  cameraChanged(kEyeToWorldCached | kWorldToEyeCached | kWorldToDeviceCached);
}

void OdGsViewImpl::orbitCamera(double aboutX, double aboutUp) { rotateCamera(aboutX, aboutUp, false); }

void OdGsViewImpl::pivotCamera(double aboutX, double aboutUp) { rotateCamera(aboutX, aboutUp, true); }

void OdGsViewImpl::zoomBy(double factor) {
  // Written as a negated comparison so that NaN is refused along with zero and negative factors.
  if (!(factor > 0.0)) return;
  m_flags &= ~kWorldToDeviceCached;
  if (!usesPerspective()) {
    // In a parallel view the field alone sets the scale: a factor of 2 halves both sizes and
    // things look twice as large.
    m_fieldWidth /= factor;
    m_fieldHeight /= factor;
  } else {
    OdGeVector3d d = m_target - m_position;
    const double length = normalizeInPlace(d);
    // The perspective distance is taken before the field changes, since it is derived from the
    // field. It serves below as the distance from which the zoom starts.
    const double v = perspectiveDistance() + m_lensLength;
    double working = length;
    // A camera closer to its target than v is first pulled back to v along the line of sight, so
    // the zoom starts from a distance that matches the field.
    if (length < v) {
      m_position = m_target - d * v;
      d = m_target - m_position;
      d.makeUnitLength();
      working = v;
    }
    // While the target stays far enough away, the field shrinks and the camera closes in: with v =
    // 150 and a factor of 2 it ends 75 from the target. Otherwise camera and target travel forward
    // together, so the camera does not pass its target.
    if (factor * m_lensLength <= working) {
      m_fieldWidth *= 1.0 / factor;
      m_fieldHeight *= 1.0 / factor;
      m_position = m_target - d * (v / factor);
    } else {
      const OdGeVector3d step = d * ((factor - 1.0) * working);
      m_position += step;
      m_target += step;
    }
  }
  // The combined matrix was already dropped at the top, so only the eye matrices are named.
  cameraChanged(kEyeToWorldCached | kWorldToEyeCached);
}

// ---- clipping planes

void OdGsViewImpl::enableNearPlane(bool on) {
  // The clipping planes are not part of any cached matrix, so switching one needs a redraw and
  // nothing more.
  if (hasNearPlane() == on) return;
  setFlag(kFrontClip, on);
  invalidateWholeView();
}

void OdGsViewImpl::assignNearPlane(double distance) {
  // The distance is kept whether or not the plane is on, and a new one invalidates the view in
  // both cases.
  if (distance == m_frontClip) return;
  m_frontClip = distance;
  invalidateWholeView();
}

void OdGsViewImpl::enableFarPlane(bool on) {
  if (hasFarPlane() == on) return;
  setFlag(kBackClip, on);
  invalidateWholeView();
}

void OdGsViewImpl::assignFarPlane(double distance) {
  if (distance == m_backClip) return;
  m_backClip = distance;
  invalidateWholeView();
}

// ---- transforms

void OdGsViewImpl::eyeFrameAxes(OdGeVector3d& xAxis, OdGeVector3d& yAxis) const {
  // Removes from up its part along the view direction. For direction (0,0,1) and up (0,1,1) this
  // leaves (0,1,0), and the cross product below gives the x axis (1,0,0).
  yAxis = m_up - m_direction * m_up.dot(m_direction);
  if (yAxis.length() <= 1e-300) {
    // Up along the view direction: keep the stored axes; the frame is singular.
    xAxis = m_xAxis;
    yAxis = m_up;
    return;
  }
  yAxis = yAxis / yAxis.length();
  xAxis = yAxis.crossProduct(m_direction);
}

const OdGeMatrix3d& OdGsViewImpl::eyeToWorldMatrix() const {
  if (!(m_flags & kEyeToWorldCached)) {
    OdGeVector3d x, y;
    eyeFrameAxes(x, y);
    // The eye frame has its origin at the target, not at the camera. Eye z is thus 0 in the
    // target's plane and grows towards the viewer, which the perspective formulas rely on.
    m_eyeToWorld.setFromAxes(m_target, x, y, m_direction);
    const_cast<OdGsViewImpl*>(this)->m_flags |= kEyeToWorldCached;
  }
  return m_eyeToWorld;
}

const OdGeMatrix3d& OdGsViewImpl::worldToEyeMatrix() const {
  if (!(m_flags & kWorldToEyeCached)) {
    // A singular frame, as when up lies along the view direction, cannot be inverted; the identity
    // stands in so that callers always get a usable matrix.
    if (!eyeToWorldMatrix().invertInto(m_worldToEye, 1e-300)) m_worldToEye.setToIdentity();
    const_cast<OdGsViewImpl*>(this)->m_flags |= kWorldToEyeCached;
  }
  return m_worldToEye;
}

// Fits the effective field to the normalized viewport, with the target at its centre. For a field
// 200 wide and a viewport from 0 to 1 the scale is 0.005 and the offset 0.5, so eye x = 100 lands
// on 1.0.
OdGeMatrix3d OdGsViewImpl::eyeToNormalizedTransform() const {
  const double w = clampFieldSize(effectiveFieldWidth());
  const double h = clampFieldSize(effectiveFieldHeight());
  OdGeMatrix3d s;
  const double sx = (m_viewportUR.x - m_viewportLL.x) / w;
  const double sy = (m_viewportUR.y - m_viewportLL.y) / h;
  s(0, 0) = sx;
  s(0, 3) = (m_viewportLL.x + m_viewportUR.x) / 2.0;
  s(1, 1) = sy;
  s(1, 3) = (m_viewportLL.y + m_viewportUR.y) / 2.0;
  // Depth takes the size of the y scale, with its sign turned when only x is mirrored. A near zero
  // value becomes 1 so that depth is not flattened.
  double sz = (sx < 0.0 && sy > 0.0) ? -sy : sy;
  if (std::fabs(sz) <= 1e-10) sz = 1.0;
  s(2, 2) = sz;
  // Read from right to left: the device rotation comes first, then perspective, which needs z
  // still in eye units, and the scaling to the viewport last.
  return s * perspectiveMatrix() * rotationMatrix(deviceRotation());
}

OdGeMatrix3d OdGsViewImpl::normalizedToDeviceTransform() const {
  OdGeMatrix3d m;
  // The size is taken without sign; direction comes only from the reversal flags. With y from 0 to
  // 600 and reversed, the factor is -600 and the offset 600, so normalized 0 maps to 600 and 1 to
  // 0.
  const double width = std::fabs(m_output.maxX - m_output.minX);
  const double height = std::fabs(m_output.maxY - m_output.minY);
  m(0, 0) = m_xReversed ? -width : width;
  m(0, 3) = m_xReversed ? std::max(m_output.minX, m_output.maxX) : std::min(m_output.minX, m_output.maxX);
  m(1, 1) = m_yReversed ? -height : height;
  m(1, 3) = m_yReversed ? std::max(m_output.minY, m_output.maxY) : std::min(m_output.minY, m_output.maxY);
  m(2, 2) = -height;
  return m;
}

OdGeMatrix3d OdGsViewImpl::combinedTransform() const {
  if (!(m_flags & kWorldToDeviceCached)) {
    // The cached product is right only as long as every setter that changes the camera, the field,
    // the viewport or the output clears its bit.
    m_worldToDevice = eyeToDeviceTransform() * worldToEyeMatrix();
    const_cast<OdGsViewImpl*>(this)->m_flags |= kWorldToDeviceCached;
  }
  return m_worldToDevice;
}

namespace {

// Filled once, on the first view's first use.
struct AxisRotations {
  OdGeMatrix3d m[4];
  AxisRotations() {
    // Index 1 turns x onto y, a counterclockwise quarter turn, and index 3 is its inverse. Entries
    // not set here keep the matrix's default values, which index 0 uses whole.
    m[1](0, 0) = 0.0, m[1](0, 1) = -1.0, m[1](1, 0) = 1.0, m[1](1, 1) = 0.0;
    m[2](0, 0) = -1.0, m[2](1, 1) = -1.0;
    m[3](0, 0) = 0.0, m[3](0, 1) = 1.0, m[3](1, 0) = -1.0, m[3](1, 1) = 0.0;
  }
};

}  // namespace

const OdGeMatrix3d* OdGsViewImpl::axisRotationMatrices() {
  // The language initializes a local static once, on the first call, even when several threads
  // arrive together.
  static const AxisRotations rotations;
  return rotations.m;
}

OdGeMatrix3d OdGsViewImpl::eyeToDeviceTransform() const {
  return normalizedToDeviceTransform() * eyeToNormalizedTransform();
}

// ---- measures

double OdGsViewImpl::aspectRatio() const {
  // Width over height of the viewport in pixels: a full viewport on 800 by 600 gives 1.333. Sizes
  // up to half a pixel count as half a pixel, so a collapsed view divides by no zero.
  double h = (m_viewportUR.y - m_viewportLL.y) * (m_output.maxY - m_output.minY);
  if (std::fabs(h) <= 0.5) h = 0.5;
  const double w = (m_viewportUR.x - m_viewportLL.x) * (m_output.maxX - m_output.minX);
  if (std::fabs(w) <= 0.5) return std::fabs(0.5 / h);
  return std::fabs(w / h);
}

int OdGsViewImpl::deviceRotation() const {
  // Both the order of the output's corners and the reversal flags count, and two reversals on one
  // axis cancel. A lone reversed x is read as 90, a lone reversed y as 270, both as 180. Equal
  // corners count as reversed.
  double sx = m_output.maxX > m_output.minX ? 1.0 : -1.0;
  double sy = m_output.maxY > m_output.minY ? 1.0 : -1.0;
  if (m_xReversed) sx = -sx;
  if (m_yReversed) sy = -sy;
  if (sx > 0 && sy > 0) return 0;
  if (sx > 0) return 270;
  if (sy > 0) return 90;
  return 180;
}

// Widens the requested field to the viewport's shape so that all of it stays visible. A 100 by 100
// field at aspect 2 becomes 200 wide; a 400 by 100 field keeps its 400 and gains height in
// effectiveFieldHeight.
double OdGsViewImpl::effectiveFieldWidth() const {
  const int r = deviceRotation();
  const double u = (r == 90 || r == 270) ? m_fieldHeight : m_fieldWidth;
  const double v = (r == 90 || r == 270) ? m_fieldWidth : m_fieldHeight;
  return std::max(u, aspectRatio() * v);
}

double OdGsViewImpl::effectiveFieldHeight() const {
  const int r = deviceRotation();
  const double u = (r == 90 || r == 270) ? m_fieldHeight : m_fieldWidth;
  const double v = (r == 90 || r == 270) ? m_fieldWidth : m_fieldHeight;
  const double a = aspectRatio();
  // The counterpart of the width: where the requested width rules, the height follows from it, as
  // 400 at aspect 2 gives 200. Otherwise the requested height stands. The two must use the same
  // test to keep the aspect.
  return u > a * v ? u / a : v;
}

double OdGsViewImpl::perspectiveDistance() const {
  const double w = effectiveFieldWidth(), h = effectiveFieldHeight();
  // Distance of the eye point from the target's plane, proportional to the field's diagonal. A 30
  // by 40 field has diagonal 50, so a lens length of 84 gives 100. It follows the field, not the
  // stored camera position.
  return std::hypot(w, h) * m_lensLength / 42.0;
}

OdGeMatrix3d OdGsViewImpl::perspectiveMatrix() const {
  OdGeMatrix3d m;
  if (usesPerspective()) {
    const double f = perspectiveDistance();
    // Makes w equal to 1 - z/f: 1 in the target's plane and 0 at the eye point. A distance near
    // zero counts as 1 to keep the entry finite.
    m(3, 2) = std::fabs(f) <= 1e-10 ? -1.0 : -1.0 / f;
  }
  return m;
}

bool OdGsViewImpl::applyPerspective(OdGePoint3d& point) const {
  if (!usesPerspective()) return false;
  const double f = perspectiveDistance();
  // A point level with or behind the eye point has no image; it is left unchanged and false is
  // returned. With f = 100, a point at z = 50 gets w = 0.5, so x and y double and z becomes 100.
  if (!(f > point.z)) return false;
  point = transformWithDivision(perspectiveMatrix(), point);
  return true;
}

bool OdGsViewImpl::removePerspective(OdGePoint3d& point) const {
  if (!usesPerspective()) return false;
  const double f = perspectiveDistance();
  if (!(std::fabs(f + point.z) > 1e-10)) return false;
  // Inverts z / (1 - z/f). Continuing with f = 100, a projected z of 100 gives 100 * 100 / 200 =
  // 50, and x and y are halved again.
  const double z = f * point.z / (f + point.z);
  point.x *= 1.0 - z / f;
  point.y *= 1.0 - z / f;
  point.z = z;
  return true;
}

OdGeFlatPoint OdGsViewImpl::pixelsPerUnitAt(const OdGePoint3d& point, bool perspectiveAware) const {
  const double w = clampFieldSize(effectiveFieldWidth());
  const double h = clampFieldSize(effectiveFieldHeight());
  // Pixels per unit in the target's plane: 800 pixels across a field of 200 make 4. Clamping the
  // field above keeps the division finite.
  OdGeFlatPoint out(std::fabs((m_output.maxX - m_output.minX) / w * (m_viewportUR.x - m_viewportLL.x)),
                    std::fabs((m_output.maxY - m_output.minY) / h * (m_viewportUR.y - m_viewportLL.y)));
  if (perspectiveAware && usesPerspective()) {
    const double z = OdGeMatrix3d::transformPoint(worldToEyeMatrix(), point).z;
    // Things nearer the eye point look larger by 1 / (1 - z/f): at half the distance k is 0.5 and
    // the density doubles.
    const double k = std::fabs(1.0 - z / perspectiveDistance());
    out.x /= k;
    out.y /= k;
  }
  return out;
}

double OdGsViewImpl::pixelScaleAtOrigin() const {
  const OdGeFlatPoint p = pixelsPerUnitAt(OdGePoint3d(0, 0, 0), false);
  // The denser axis decides, so the answer suits the finer of the two scales: at 4 pixels per unit
  // it is 0.075. A zero density answers 0 and not infinity.
  const double m = std::max(std::fabs(p.x), std::fabs(p.y));
  return m > 0.0 ? 0.3 / m : 0.0;
}

double OdGsViewImpl::deviationAt(int kind, const OdGePoint3d& point) const {
  // With no area to draw on, no accuracy is needed: the huge deviation allows the coarsest
  // approximation and avoids dividing by a zero density.
  if (std::fabs(m_output.maxX - m_output.minX) <= 1e-10 || std::fabs(m_output.maxY - m_output.minY) <= 1e-10)
    return 1e100;
  // Asked for without perspective, because the perspective factor is applied once at the end of
  // this method.
  OdGeFlatPoint p = pixelsPerUnitAt(point, false);
  if (kind == 0) {
    // Circles follow the viewport's circle zoom percent; out of range it counts as 100.
    double percent = 100.0;
    if (const OdGiContext* context = drawingContext()) {
      try {
        const OdUInt32 setting = context->circleSidesSetting(m_info.viewportId);
        // A higher percentage raises the density and so tightens the deviation: at 200 percent the
        // allowed half pixel becomes a quarter.
        if (setting > 0 && setting <= 20000) percent = static_cast<double>(setting);
      } catch (const OdError&) {
        // A view of something that is no viewport keeps the plain half pixel.
      }
    }
    p.x *= percent / 100.0;
    p.y *= percent / 100.0;
  }
  // Half a pixel in world units along the denser axis; 4 pixels per unit allow a deviation of
  // 0.125.
  double d = 0.5 / std::max(std::fabs(p.x), std::fabs(p.y));
  if (usesPerspective()) {
    const double z = OdGeMatrix3d::transformPoint(worldToEyeMatrix(), point).z;
    d *= std::fabs(1.0 - z / perspectiveDistance());
  }
  return std::fabs(d);
}

void OdGsViewImpl::computeDeviations() {
  // In perspective the deviation depends on depth, so the table is made for the target, where the
  // factor is 1. In a parallel view any point gives the same answer.
  const OdGePoint3d ref = usesPerspective() ? m_target : OdGePoint3d(0, 0, 0);
  auto powerOfTwoBelow = [](double v) {
    if (!(v > 0.0) || !std::isfinite(v)) return v;
    // Rounding down to a power of two keeps the table steady under small zooms: 0.15 and 0.2 both
    // give 0.125. The result is never coarser than what was asked. Zero and non-finite values pass
    // unchanged.
    return std::exp2(std::floor(std::log2(v)));
  };
  m_deviations[0] = powerOfTwoBelow(deviationAt(0, ref));
  const double rest = powerOfTwoBelow(deviationAt(1, ref));
  // Only kind 0 looks at the circle setting, so the other four share one computation.
  for (int k = 1; k < 5; ++k) m_deviations[k] = rest;
}

double OdGsViewImpl::deviationFor(int kind, const OdGePoint3d& point, bool recompute) const {
  // The limits are those of the m_deviations table. Without recompute the point is ignored and the
  // answer is what computeDeviations last stored.
  if (kind < 0 || kind > 4) throw OdError_InvalidIndex();
  return recompute ? deviationAt(kind, point) : m_deviations[kind];
}

void OdGsViewImpl::eyeFieldRect(OdGeFlatPoint& lowerLeft, OdGeFlatPoint& upperRight) const {
  // The target is the origin of the eye frame, so the rectangle is centred on it and covers the
  // field as the viewer sees it, with quarter turns undone.
  const OdGePoint3d c = OdGeMatrix3d::transformPoint(worldToEyeMatrix(), m_target);
  const double w = visibleWidth() / 2.0, h = visibleHeight() / 2.0;
  lowerLeft = OdGeFlatPoint(c.x - w, c.y - h);
  upperRight = OdGeFlatPoint(c.x + w, c.y + h);
}

// ---- device rectangles

void OdGsViewImpl::viewportDeviceCorners(OdGeFlatPoint& first, OdGeFlatPoint& second) const {
  const OdGeMatrix3d m = normalizedToDeviceTransform();
  OdGeFlatPoint a(m(0, 0) * m_viewportLL.x + m(0, 3), m(1, 1) * m_viewportLL.y + m(1, 3));
  OdGeFlatPoint b(m(0, 0) * m_viewportUR.x + m(0, 3), m(1, 1) * m_viewportUR.y + m(1, 3));
  // first is kept as the corner where the normalized axes start, so on a reversed axis it holds
  // the larger value: y from 0 to 600, reversed, gives first.y 600 and second.y 0. Callers that
  // need sorted corners must sort them.
  const bool swapX = m_xReversed ? a.x < b.x : a.x > b.x;
  if (swapX) std::swap(a.x, b.x);
  const bool swapY = m_yReversed ? a.y < b.y : a.y > b.y;
  if (swapY) std::swap(a.y, b.y);
  first = a;
  second = b;
}

OdGsDCRect OdGsViewImpl::deviceBoundingRect() const {
  OdGeFlatPoint a, b;
  viewportDeviceCorners(a, b);
  // Rounded outwards, so a pixel the viewport only partly covers is included, and sorted whatever
  // the reversal.
  return OdGsDCRect{toDeviceInt(std::floor(std::min(a.x, b.x))), toDeviceInt(std::floor(std::min(a.y, b.y))),
                    toDeviceInt(std::ceil(std::max(a.x, b.x))), toDeviceInt(std::ceil(std::max(a.y, b.y)))};
}

bool OdGsViewImpl::isVisibleOnDevice() const {
  // A view without area or without a device is never visible. Otherwise its pixel rectangle must
  // meet the device's, and a shared edge is enough.
  if (m_output.minX == m_output.maxX || m_output.minY == m_output.maxY) return false;
  if (!m_device) return false;
  const OdGsDCRect& o = m_device->outputRect();
  const OdGsDCRect v = deviceBoundingRect();
  const OdInt32 x0 = std::max(std::min(o.minX, o.maxX), v.minX);
  const OdInt32 x1 = std::min(std::max(o.minX, o.maxX), v.maxX);
  const OdInt32 y0 = std::max(std::min(o.minY, o.maxY), v.minY);
  const OdInt32 y1 = std::min(std::max(o.minY, o.maxY), v.maxY);
  return x0 <= x1 && y0 <= y1;
}

// ---- lineweights

int OdGsViewImpl::lineweightIndex(int lineweight) {
  // The answer is the position in this list plus one, since 0 is kept for weights not in it: 25
  // stands seventh and answers 7. The loop limit below must match the length of the list.
  static constexpr int kStandard[] = {5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50, 53,
                                      60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
  for (int i = 0; i < 23; ++i)
    if (kStandard[i] == lineweight) return i + 1;
  return 0;
}

int OdGsViewImpl::lineweightToPixels(int lineweight) const {
  if (!m_lineweightTable.empty()) {
    // A table wins over the scale. Its entry 0 serves the weights lineweightIndex does not know,
    // so a table covering all of them needs 24 entries; a shorter one throws for those beyond its
    // end.
    const std::size_t index = std::size_t(lineweightIndex(lineweight));
    if (index >= m_lineweightTable.size()) throw OdError_InvalidIndex();
    return m_lineweightTable[index];
  }
  // In the default rounding mode halves go to the even neighbour: weight 25 at scale 0.5 is 12.5
  // and gives 12.
  return static_cast<int>(std::nearbyint(lineweight * m_lineweightScale));
}

void OdGsViewImpl::setLineweightPixelScale(double scale) {
  if (m_lineweightTable.empty() && scale == m_lineweightScale) return;
  // The table must go, as lineweightToPixels would otherwise keep ignoring the new scale.
  m_lineweightTable.clear();
  m_lineweightScale = scale;
  invalidateWholeView();
}

void OdGsViewImpl::setLineweightPixelTable(int count, const OdUInt8* widths) {
  if (count < 0 || (count > 0 && !widths)) throw OdError(eInvalidInput);
  // An empty table switches back to the stored scale. The old and new tables are not compared, so
  // each call invalidates the view.
  m_lineweightTable.assign(widths, widths + count);
  invalidateWholeView();
}

void OdGsViewImpl::assignLinetypeScaleFactor(double factor) {
  if (factor == m_linetypeScale) return;
  m_linetypeScale = factor;
  invalidateWholeView();
}

void OdGsViewImpl::assignAlternateLinetypeScaleFactor(double factor) {
  if (factor == m_alternateLinetypeScale) return;
  m_alternateLinetypeScale = factor;
  invalidateWholeView();
}

namespace {

// Kept in one place because setRenderingStyle and RenderingStyleScope must both keep m_regenKind
// in step with the style.
OdInt32 regenKindOfStyle(OdInt32 code) { return code == 2 ? 3 : (code >= 3 && code <= 6) ? 4 : code == -1 ? 7 : 2; }

}  // namespace

void OdGsViewImpl::setRenderingStyle(OdInt32 code) {
  if (code == m_renderingStyle) return;
  // While the context reports plot output, style 1 is replaced by 0. The stored code is then 0, so
  // a later request for 1 passes the equality test above again.
  if (code == 1) {
    OdGiContext* context = drawingContext();
    if (context && context->plotOutputFlag()) code = 0;
  }
  m_renderingStyle = code;
  m_regenKind = regenKindOfStyle(code);
  invalidateWholeView();
}

// Sets a style for the length of a scope and puts both values back at its end, exceptions
// included. Unlike setRenderingStyle it does not invalidate the view, so what is already drawn
// stays valid.
OdGsViewImpl::RenderingStyleScope::RenderingStyleScope(OdGsViewImpl& view, OdInt32 style)
    : m_view(view), m_style(view.m_renderingStyle), m_regenKind(view.m_regenKind) {
  view.m_renderingStyle = style;
  view.m_regenKind = regenKindOfStyle(style);
}

OdGsViewImpl::RenderingStyleScope::~RenderingStyleScope() {
  m_view.m_renderingStyle = m_style;
  m_view.m_regenKind = m_regenKind;
}

// ---- root drawables

void OdGsViewImpl::attachDrawable(OdGiDrawable* drawable, OdGsModel* model) {
  if (!drawable) throw OdError(eNullObjectPointer);
  OdGsBaseModel* baseModel = nullptr;
  if (model) {
    // The view works with the base model's caches and references, so a model of another kind is
    // refused before anything is changed.
    baseModel = OdGsBaseModelPtr::cast(model).get();
    if (!baseModel) throw OdError_NotThatKindOfClass(model->classDescriptor(), OdGsBaseModel::desc());
  }
  OdGsViewDrawableEntry entry;
  // A resident drawable is kept by id and opened when needed; one without a database can only be
  // reached through the pointer held here.
  if (drawable->isDatabaseResident())
    entry.drawableId = drawable->objectIdentity();
  else
    entry.drawable = drawable;
  entry.model = baseModel;
  std::size_t at = m_drawables.size();
  if (m_device && (m_device->stateFlags() & OdGsBaseVectorizeDevice::kOrdersRootDrawables)) {
    // The device turns each model's drawing-order class into the key; a drawable without a model
    // takes the device's default class.
    const OdGsBaseVectorizeDevice& device = *m_device;
    auto key = [&device](const OdGsBaseModel* m) {
      return OdUInt32(device.drawingOrderKey(m ? m->drawingOrderClass() : device.defaultDrawingOrderClass()));
    };
    // The list is kept sorted by this key. Going past equal keys preserves the order of
    // attachment: among keys 1, 2, 2, 5 a new 2 goes in at index 3.
    const OdUInt32 k = key(baseModel);
    at = 0;
    while (at < m_drawables.size() && key(m_drawables[at].model.get()) <= k) ++at;
  }
  m_drawables.insert(m_drawables.begin() + std::ptrdiff_t(at), entry);
  if (baseModel) {
    // m_modelDrawableCount must match the number of records with a model, since syncFrozenLayers
    // and isUpToDate skip their model checks at 0.
    ++m_modelDrawableCount;
    baseModel->addViewReference(this);
  }
}

// The result is null when the id opens nothing or there is no context, so callers must test it.
OdSmartPtr<OdGiDrawable> OdGsViewImpl::openEntryDrawable(const OdGsViewDrawableEntry& entry) const {
  if (!entry.drawable.isNull()) return entry.drawable;
  OdGiContext* context = drawingContext();
  if (entry.drawableId && context) return context->fetchDrawableForId(entry.drawableId);
  return OdSmartPtr<OdGiDrawable>();
}

bool OdGsViewImpl::isAccessorKind(const OdGiDrawable* drawable, OdInt32 kind) const {
  return m_entityAccessor && drawable && m_entityAccessor->isOfKind(drawable, kind);
}

// Takes the layout records out of the view for the lifetime of this object. Their models keep the
// view reference, since the records come back.
OdGsViewLayoutExclusion::OdGsViewLayoutExclusion(OdGsViewImpl& view) : m_view(view) {
  if (!view.m_entityAccessor) return;
  std::vector<OdGsViewDrawableEntry>& entries = view.m_drawables;
  try {
    // Going backwards, an erase moves only records already visited, so each saved index is the
    // record's place in the full list.
    for (std::size_t i = entries.size(); i-- > 0;) {
      OdSmartPtr<OdGiDrawable> drawable = view.openEntryDrawable(entries[i]);
      if (!view.isAccessorKind(drawable.get(), OdGiIndirectEntityAccessor::kLayout)) continue;
      if (!entries[i].model.isNull()) --view.m_modelDrawableCount;
      m_saved.emplace_back(i, std::move(entries[i]));
      entries.erase(entries.begin() + std::ptrdiff_t(i));
    }
  } catch (...) {
    // A drawable that fails to open leaves the view as it was.
    restore();
    // The destructor does not run for an object whose constructor throws, which is why the records
    // are put back here.
    throw;
  }
}

OdGsViewLayoutExclusion::~OdGsViewLayoutExclusion() { restore(); }

void OdGsViewLayoutExclusion::restore() {
  std::vector<OdGsViewDrawableEntry>& entries = m_view.m_drawables;
  // Records were saved from the last to the first, so the reverse walk inserts at rising indices.
  // With layouts at 1 and 3, index 1 is filled first and 3 is then right again.
  for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
    if (!it->second.model.isNull()) ++m_view.m_modelDrawableCount;
    // Limited to the list's present end, in case it became shorter while the records were out.
    const std::size_t at = std::min(it->first, entries.size());
    entries.insert(entries.begin() + std::ptrdiff_t(at), std::move(it->second));
  }
  m_saved.clear();
}

namespace {

// A container made again since the view counted its use holds no use of the view until the view
// regenerates it: there is nothing to give back (and a view being destroyed must not fail).
void giveBackRootUse(OdGsContainerNode& root, OdInt32 viewIndex) {
  if (viewIndex >= 0 && std::size_t(viewIndex) < root.viewMarks().size()) root.removeViewUse(viewIndex);
}

}  // namespace

OdGsContainerNode* OdGsViewImpl::rootNodeOf(const OdGsViewDrawableEntry& entry) const {
  if (entry.model.isNull()) return nullptr;
  OdSmartPtr<OdGiDrawable> drawable = openEntryDrawable(entry);
  if (drawable.isNull()) return nullptr;
  OdGsBaseModel* model = entry.model.get();
  const bool resident = drawable->isDatabaseResident();
  // An existing container is preferred; one is made only when the model has none for this
  // drawable.
  OdGsContainerNode* node = model->existingRootContainer(drawable.get());
  if (!node) {
    node = model->rootContainerFor(drawable.get());
    // The block a long transaction edits, met as a root, marks the model.
    if (node && resident && OdGsContainerNode::isWorkSetOwner(model, odGsResolvedId(drawable->objectIdentity())))
      model->markLongTransaction();
  }
  // The use is counted once per record. The mark lets the detaching methods know that there is a
  // use to give back, so a container this view never counted is left alone.
  if (node && resident && !entry.countsRootUse) {
    node->addViewUse(localViewportIdIn(model));
    entry.countsRootUse = true;
  }
  return node;
}

bool OdGsViewImpl::detachDrawable(OdGiDrawable* drawable) {
  if (!drawable) throw OdError(eNullObjectPointer);
  // Searched from the end, and only one record is removed: a drawable attached twice stays shown
  // by its earlier record.
  for (std::size_t i = m_drawables.size(); i-- > 0;) {
    OdGsViewDrawableEntry& entry = m_drawables[i];
    if (!recordShows(entry, drawable)) continue;
    int lineweight = 0;
    if (OdGsBaseModel* model = entry.model.get()) {
      --m_modelDrawableCount;
      model->removeViewReference(this);
      if (drawable->isDatabaseResident()) {
        OdGsContainerNode* root = entry.countsRootUse ? model->containerFor(entry.drawableId, nullptr) : nullptr;
        if (root) {
          // Read while the container still exists; the width is needed below to widen the region
          // to be redrawn.
          lineweight = int(root->packedStateValue());
          giveBackRootUse(*root, localViewportIdIn(model));
        }
      } else if (OdGsContainerNode* root = model->existingRootContainer(drawable)) {
        // A drawable of no database takes its cache with it.
        lineweight = int(root->packedStateValue());
        // Both directions of the link between drawable and container are cut before the model lets
        // the container go, so neither is left pointing at the other.
        if (drawable->attachedGsNode() == root) drawable->attachGsNode(nullptr);
        root->detachDrawable();
        model->detachNode(root);
      }
    }
    // Only the drawable's own region is redrawn. A record with empty extents has nothing to clear
    // from the screen.
    if (entry.extents.isNonEmpty()) invalidateExtentsRegion(entry.extents, lineweight);
    // entry refers into the list and must not be used after this.
    m_drawables.erase(m_drawables.begin() + std::ptrdiff_t(i));
    return true;
  }
  return false;
}

bool OdGsViewImpl::moveRootDrawableBefore(OdGiDrawable* drawable, OdGiDrawable* anchor, OdGsBaseModel* model) {
  if (!drawable || !anchor) return false;
  // Both drawables must be recorded under the same model; if either is missing the order stays as
  // it is and the answer is false.
  auto lastRecordOf = [&](OdGiDrawable* d) -> std::ptrdiff_t {
    for (std::size_t i = m_drawables.size(); i-- > 0;)
      if (recordShows(m_drawables[i], d) && m_drawables[i].model.get() == model) return std::ptrdiff_t(i);
    return -1;
  };
  const std::ptrdiff_t from = lastRecordOf(drawable);
  const std::ptrdiff_t to = lastRecordOf(anchor);
  if (from < 0 || to < 0) return false;
  if (from + 1 == to || from == to) return true;
  OdGsViewDrawableEntry moved = std::move(m_drawables[std::size_t(from)]);
  m_drawables.erase(m_drawables.begin() + from);
  // Removing an earlier record shifts the anchor down by one. Moving the first of A, B, C, D
  // before D gives from 0, to 3 and at 2, hence B, C, A, D.
  const std::ptrdiff_t at = from < to ? to - 1 : to;
  m_drawables.insert(m_drawables.begin() + at, std::move(moved));
  return true;
}

void OdGsViewImpl::detachAllDrawables() {
  m_modelDrawableCount = 0;
  while (!m_drawables.empty()) {
    // Refers to the last record, so it stays valid until the pop at the end of the loop.
    const OdGsViewDrawableEntry& entry = m_drawables.back();
    if (OdGsBaseModel* model = entry.model.get()) {
      model->removeViewReference(this);
      if (entry.drawableId) {
        // A container the model no longer holds (its object went) is not looked at.
        if (OdGsContainerNode* root = entry.countsRootUse ? model->containerFor(entry.drawableId, nullptr) : nullptr)
          giveBackRootUse(*root, localViewportIdIn(model));
      } else if (!entry.drawable.isNull()) {
        if (OdGsContainerNode* root = model->existingRootContainer(entry.drawable.get()))
          root->dropCachedData(nullptr, this, 0x1ffffffu);
      }
    }
    m_drawables.pop_back();
  }
  // One invalidation covers all the removals, where detachDrawable marks a region for each.
  invalidateWholeView();
}

// ---- frozen layers

void OdGsViewImpl::hideLayerInView(OdDbIdStub* layerId) {
  if (!layerId) return;
  // The list stays sorted and free of duplicates. isLayerNotFrozen searches it by halves with the
  // same order, and syncFrozenLayers can compare two lists directly.
  auto it = std::lower_bound(m_frozenLayers.begin(), m_frozenLayers.end(), layerId, std::less<OdDbIdStub*>());
  if (it != m_frozenLayers.end() && *it == layerId) return;
  m_frozenLayers.insert(it, layerId);
  // Only a regeneration is noted here. Whether anything really changed is settled in
  // syncFrozenLayers, so several layer changes cost one update.
  m_flags |= kRegenPending;
}

void OdGsViewImpl::unhideLayerInView(OdDbIdStub* layerId) {
  auto it = std::find(m_frozenLayers.begin(), m_frozenLayers.end(), layerId);
  if (it != m_frozenLayers.end()) m_frozenLayers.erase(it);
  m_flags |= kRegenPending;
}

void OdGsViewImpl::unhideAllLayersInView() {
  m_frozenLayers.clear();
  m_flags |= kRegenPending;
}

bool OdGsViewImpl::isLayerNotFrozen(OdDbIdStub* layerId) const {
  return !std::binary_search(m_frozenLayers.begin(), m_frozenLayers.end(), layerId, std::less<OdDbIdStub*>());
}

void OdGsViewImpl::syncFrozenLayers() {
  if (m_modelDrawableCount > 0) {
    if (m_frozenLayers == m_frozenAtRegen) {
      // The layers ended up as they were at the last regeneration, for instance after freezing and
      // thawing the same one, so the pending mark is dropped. An invalid view keeps it, since it
      // must be regenerated anyway.
      if (!(m_flags & kInvalid)) m_flags &= ~kRegenPending;
      return;
    }
    // The cached geometry was built for other frozen layers, so both the shown picture and the
    // models' caches for this view are stale.
    invalidateWholeView();
    invalidateModelsForView(0x20000);
  }
  m_frozenAtRegen = m_frozenLayers;
}

void OdGsViewImpl::invalidateModelsForView(OdUInt32 mask) {
  for (const OdGsViewDrawableEntry& entry : m_drawables)
    if (!entry.model.isNull()) entry.model->invalidateViewCaches(this, mask);
}

// ---- validity

void OdGsViewImpl::invalidateWholeView() {
  // The device was told of the whole region when the flag was set, so further changes need no
  // second report.
  if (m_flags & kInvalid) return;
  if (m_device) m_device->invalidateRegion(deviceBoundingRect());
  m_flags |= kInvalid;
}

void OdGsViewImpl::invalidateViewRect(const OdGsDCRect& rect) {
  if (m_flags & kInvalid) return;
  // With no device to collect rectangles, the whole view is marked in place of the part.
  if (!m_device) {
    m_flags |= kInvalid;
    return;
  }
  const OdGsDCRect v = deviceBoundingRect();
  // The given corners may come in either order; they are sorted and then cut to the view's pixels,
  // so the report does not reach into other views.
  const OdGsDCRect r{std::max(std::min(rect.minX, rect.maxX), v.minX), std::max(std::min(rect.minY, rect.maxY), v.minY),
                     std::min(std::max(rect.minX, rect.maxX), v.maxX),
                     std::min(std::max(rect.minY, rect.maxY), v.maxY)};
  m_device->invalidateRegion(r);
}

std::vector<OdGsDCRect> OdGsViewImpl::invalidRectsInView() const {
  std::vector<OdGsDCRect> rects;
  if (!m_device) return rects;
  const OdGsDCRect v = deviceBoundingRect();
  for (const OdGsDCRect& d : m_device->invalidRects()) {
    const OdGsDCRect r{std::max(d.minX, v.minX), std::max(d.minY, v.minY), std::min(d.maxX, v.maxX),
                       std::min(d.maxY, v.maxY)};
    // Rectangles that merely touch the view are kept, with zero width or height.
    if (r.maxX >= r.minX && r.maxY >= r.minY) rects.push_back(r);
  }
  return rects;
}

// Finds the pixels a box in world coordinates may cover and reports them to the device. The
// lineweight widens the region, because thick lines reach beyond the geometry.
void OdGsViewImpl::invalidateExtentsRegion(const OdGeExtents3d& extents, int lineweight) {
  if (m_flags & kInvalid) return;
  OdGeExtents3d box;
  if (usesPerspective()) {
    OdGeExtents3d eye = extents;
    eye.reboxAfterTransform(worldToEyeMatrix());
    // Just short of the eye point. At that depth w is 0 and beyond it coordinates change sign, so
    // nothing past it may be projected.
    const double fm = perspectiveDistance() - 1e-10;
    // Even the nearest-to-target side of the box is behind the viewer, so no pixel can show it.
    if (fm < eye.minPoint().z) return;
    const bool clipped = fm < eye.maxPoint().z;
    // A box that reaches past the viewer is cut in eye space, where depth is a plain coordinate.
    // One wholly in front is projected from its world corners, which avoids the growth from boxing
    // it twice.
    const OdGeExtents3d& src = clipped ? eye : extents;
    OdGePoint3d lo = src.minPoint(), hi = src.maxPoint();
    if (clipped) hi.z = fm;
    const OdGeMatrix3d m = clipped ? eyeToDeviceTransform() : combinedTransform();
    // The three bits of c pick the corner: 5 means high x, low y, high z. Each corner is divided
    // by its own w, so all eight are needed.
    for (int c = 0; c < 8; ++c)
      box.includePoint(
          transformWithDivision(m, OdGePoint3d((c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z)));
  } else {
    box = extents;
    box.reboxAfterTransform(combinedTransform());
  }
  // Points close to the eye point project to enormous values; the limit keeps the conversion to
  // integers within range.
  auto clamp = [](double v) { return std::clamp(v, -65533.0, 65533.0); };
  const double h = lineweightToPixels(lineweight) / 2.0;
  // Half the line width, outward rounding and one spare pixel are added on each side. A box from
  // 10.2 to 20.7 with a 4 pixel line gives 7 to 24.
  const OdGsDCRect r{
      OdInt32(std::floor(clamp(box.minPoint().x) - h)) - 1, OdInt32(std::floor(clamp(box.minPoint().y) - h)) - 1,
      OdInt32(std::ceil(clamp(box.maxPoint().x) + h)) + 1, OdInt32(std::ceil(clamp(box.maxPoint().y) + h)) + 1};
  if (m_device) m_device->invalidateRegion(r);
}

void OdGsViewImpl::invalidatePathRegion(const OdGiPathNode& path) {
  if (m_flags & kInvalid) return;
  // The root records are matched against the path's parent, or against the path itself when it has
  // none; the extents are those of the leaf.
  const OdGiPathNode* reference = path.parentNode() ? path.parentNode() : &path;
  OdDbIdStub* leafId = path.drawableObjectId();
  for (std::size_t i = m_drawables.size(); i-- > 0;) {
    const OdGsViewDrawableEntry& entry = m_drawables[i];
    // The element names its drawable by id when it has one, else by pointer.
    OdDbIdStub* referenceId = reference->drawableObjectId();
    const bool match = referenceId ? referenceId == entry.drawableId
                                   : (entry.drawable.get() && entry.drawable.get() == reference->drawableObject());
    if (!match) continue;
    OdSmartPtr<OdGiDrawable> leaf = const_cast<OdGiDrawable*>(path.drawableObject());
    // The path may carry just an id, in which case the record's model opens the object.
    if (leaf.isNull() && !entry.model.isNull()) leaf = entry.model->openById(leafId);
    if (leaf.isNull()) continue;
    OdGsCache* cache = leaf->attachedGsNode();
    OdGeExtents3d extents;
    if (auto* node = dynamic_cast<OdGsNode*>(cache))
      if (node->extentsForView(nullptr, extents)) invalidateExtentsRegion(extents, int(node->packedStateValue()));
    // The first match from the end of the list settles it; earlier records are not looked at.
    return;
  }
}

bool OdGsViewImpl::isUpToDate() const {
  // The view's state, the models' records and root containers are read between the passes of the
  // models' views.
  const OdGsViewModelsHeld models(*this);
  // The cheap answers come first: a view already marked needs no look at its models.
  if (m_flags & (kInvalid | kRegenPending)) return false;
  if (m_device && (m_device->stateFlags() & OdGsBaseVectorizeDevice::kWhollyInvalid)) return false;
  if (m_modelDrawableCount > 0) {
    for (const OdGsViewDrawableEntry& entry : m_drawables) {
      // A drawable without a model has no cached record that could prove it unchanged, so the view
      // counts as outdated.
      if (entry.model.isNull()) return false;
      if (entry.model->isViewRecordInvalid(this)) {
        // What the model holds for the view was marked invalid, or a root container changed
        // where no region was known: the whole view is shown again.
        const OdGsModelViewRecord* record = entry.model->viewRecord(entry.model->localViewportId(this));
        const OdGsContainerNode* root = entry.model->containerFor(entry.drawableId, entry.drawable.get());
        const bool marked = (record && (record->validity & OdGsBaseModel::kRecordInvalid)) ||
                            (root && (root->nodeFlags() & 0x80000000u));
        // The finding is written to the flags although the method is const, so the next call
        // answers without asking the models. Marked content means showing the whole view again;
        // otherwise a regeneration is enough.
        const_cast<OdGsViewImpl*>(this)->m_flags |= marked ? kInvalid : kRegenPending;
        return false;
      }
      const OdGsContainerNode* root = entry.model->containerFor(entry.drawableId, entry.drawable.get());
      if (root && (root->nodeFlags() & 0x80000000u)) {
        const_cast<OdGsViewImpl*>(this)->m_flags |= kInvalid;
        return false;
      }
    }
  }
  if (m_device) {
    const OdGsDCRect v = deviceBoundingRect();
    // Edges that touch count as overlap, since both rectangles include their border pixels.
    for (const OdGsDCRect& r : m_device->invalidRects())
      if (r.minX <= v.maxX && v.minX <= r.maxX && r.minY <= v.maxY && v.minY <= r.maxY) return false;
  }
  return true;
}

void OdGsViewImpl::clearInvalidMarks() {
  if (m_modelDrawableCount <= 0) return;
  for (const OdGsViewDrawableEntry& entry : m_drawables)
    if (!entry.model.isNull()) {
      // Undoes the marks isUpToDate reads, on the record and on the root container. Left in place,
      // they would make the view report itself invalid after every update.
      entry.model->clearViewRecordMark(this);
      if (OdGsContainerNode* root = entry.model->containerFor(entry.drawableId, entry.drawable.get())) {
        // The container's children saw their changes too.
        for (OdGsEntityNode* child : root->children()) child->setNodeFlags(0x80000000u, false);
        root->setNodeFlags(0x80000000u, false);
      }
    }
}

void OdGsViewImpl::refreshModelViewRecords() {
  std::vector<OdGsBaseModel*> seen;
  for (const OdGsViewDrawableEntry& entry : m_drawables) {
    OdGsBaseModel* m = entry.model.get();
    // Several drawables may share a model, and its record for this view needs refreshing only
    // once.
    if (!m || std::find(seen.begin(), seen.end(), m) != seen.end()) continue;
    seen.push_back(m);
    m->refreshViewRecord(this);
  }
}

void OdGsViewImpl::assignWorkerIndex(OdGsBaseVectorizer* vectorizer, bool forUpdate, OdInt32 index) const {
  if (!vectorizer) return;
  if (forUpdate) {
    // A negative index asks for one to be chosen: the device hands out the next, and without a
    // device 0 serves.
    if (index < 0) index = m_device ? m_device->takeWorkerIndex() : 0;
    vectorizer->setWorkerIndex(index);
    return;
  }
  // Outside an update the vectorizer works as index 0. The device's worker status is reset too,
  // unless a parallel update is running whose workers still use it.
  vectorizer->setWorkerIndex(0);
  if (m_device && !(m_device->stateFlags() & OdGsBaseVectorizeDevice::kParallelUpdate)) m_device->resetWorkerStatus();
}

OdGsViewModelsHeld::OdGsViewModelsHeld(const OdGsViewImpl& view) {
  // With no other threads running there is nothing to wait for, so no lock is taken and the
  // destructor has none to release.
  if (!OdGsLazyLock::threadsRun()) return;
  std::vector<OdGsBaseModel*> models;
  for (const OdGsViewDrawableEntry& entry : view.rootDrawables())
    if (!entry.model.isNull()) models.push_back(entry.model.get());
  // All holders lock in address order, so two threads that need the same models cannot each hold
  // one while waiting for the other. Duplicates are removed next, so each model is locked once.
  std::sort(models.begin(), models.end(), std::less<OdGsBaseModel*>());
  models.erase(std::unique(models.begin(), models.end()), models.end());
  // Space is reserved before the first lock, so noting a lock cannot fail and leave a mutex held
  // that no destructor would release.
  m_held.reserve(models.size());
  for (OdGsBaseModel* model : models) {
    std::recursive_mutex& lock = model->viewPassLock().mutex();
    lock.lock();
    m_held.push_back(&lock);
  }
}

OdGsViewModelsHeld::~OdGsViewModelsHeld() {
  for (auto it = m_held.rbegin(); it != m_held.rend(); ++it) (*it)->unlock();
}

bool OdGsViewImpl::drawablesExtents(double& farthest, double& nearest) const {
  // The extents are the last pass's: read between the passes of the views of the models.
  const OdGsViewModelsHeld models(*this);
  OdGeExtents3d box = drawablesExtentsCopy();
  // Nothing measured: the outputs are left as they were, and callers must look at the result
  // first.
  if (!box.isNonEmpty()) return false;
  box.reboxAfterTransform(worldToEyeMatrix());
  farthest = box.maxPoint().z;
  nearest = box.minPoint().z;
  return true;
}

void OdGsViewImpl::storeDrawablesExtents(const OdGeExtents3d& extents, bool widen) {
  if (widen) {
    // Widening adds to the stored box and keeps deferred entries waiting. Replacing it drops them,
    // since they belonged to the extents being replaced.
    m_drawablesExtents.includeExtents(extents);
    return;
  }
  m_drawablesExtents = extents;
  m_deferredEntries.clear();
}

OdGeExtents3d OdGsViewImpl::drawablesExtentsCopy() const {
  // Deferred entries are measured on the first read, so a view whose extents nobody asks for never
  // pays for them.
  measureDeferredEntries();
  return m_drawablesExtents;
}

void OdGsViewImpl::deferDirectExtents(std::vector<OdGsViewDrawableEntry> entries, std::uint64_t budget,
                                      std::uint64_t itemAllowance, std::uint64_t referenceLimit) {
  // Replaces a list still waiting. The limits are stored with it and take effect when the entries
  // are measured.
  m_deferredEntries = std::move(entries);
  m_deferredBudget = budget;
  m_deferredItemAllowance = itemAllowance;
  m_deferredReferenceLimit = referenceLimit;
}

void OdGsViewImpl::measureDeferredEntries() const {
  if (m_deferredEntries.empty()) return;
  // The list is emptied before measuring starts. Should drawing an entry ask for the extents
  // again, the nested call finds nothing to do and does not recurse without end.
  const std::vector<OdGsViewDrawableEntry> entries = std::move(m_deferredEntries);
  m_deferredEntries.clear();
  OdGiExpansionBudget measuring(m_deferredBudget, m_deferredItemAllowance, m_deferredReferenceLimit);
  std::optional<OdGiExpansionBudget::Scope> scope;
  // A budget of 0 means none: the scope is not opened and the measuring runs without these limits.
  if (m_deferredBudget) scope.emplace(measuring);
  for (const OdGsViewDrawableEntry& entry : entries) {
    OdSmartPtr<OdGiDrawable> drawable = openEntryDrawable(entry);
    if (drawable.isNull()) continue;
    // Geometry on frozen layers is not shown and adds nothing.
    OdStaticRxObject<OdGiExtCalc> calc;
    calc.useGiContext(drawingContext());
    calc.setSkipFrozenLayers(true);
    // The entry is a space: its entities are the drawing's own.
    const OdGiExpansionBudget::ItemsInside items;
    calc.drawNestedDrawable(drawable.get());
    OdGeExtents3d box;
    // An entry that draws nothing leaves the stored box alone.
    if (calc.accumulatedExtents(box) && box.isNonEmpty()) m_drawablesExtents.includeExtents(box);
  }
}

// ---- view properties

bool OdGsViewImpl::updateViewportProperties(OdUInt32 kinds) {
  // The property set is made on the first call and reused afterwards.
  if (m_viewportProperties.isNull()) {
    const OdRxClass* c = OdGsViewportProperties::desc();
    // The class description is missing until the class has been registered, and without it no
    // instance can be created.
    if (!c) throw OdError(eNotInitializedYet);
    OdRxObjectPtr made = c->createInstance();
    m_viewportProperties = OdSmartPtr<OdGsProperties>(made);
  }
  OdGsProperties* properties = static_cast<OdGsProperties*>(m_viewportProperties.get());
  OdGiContext* context = drawingContext();
  // Without a context, a viewport id or an object behind it, the properties keep their present
  // values; the answer is still true.
  if (context && m_info.viewportId) {
    OdSmartPtr<OdGiDrawable> viewport = context->fetchDrawableForId(m_info.viewportId);
    if (viewport.get()) properties->updateFromDrawable(viewport.get(), this, kinds);
  }
  return true;
}

OdSmartPtr<OdGsProperties> OdGsViewImpl::viewportProperties() const {
  return OdSmartPtr<OdGsProperties>(static_cast<OdGsProperties*>(m_viewportProperties.get()));
}

OdSmartPtr<OdGsProperties> OdGsViewImpl::viewportPropertiesOfKind(OdUInt32 kind) const {
  OdSmartPtr<OdGsProperties> p = viewportProperties();
  return p.isNull() ? p : p->propertiesOfKind(kind);
}

void OdGsViewImpl::storeVisualStyle(const OdGiVisualStyle* style) {
  OdSmartPtr<OdGsProperties> p = viewportPropertiesOfKind(kGsVisualStyleProperties);
  // Without visual style properties the style is dropped silently. They come from the set
  // updateViewportProperties creates.
  if (p.isNull()) return;
  OdSmartPtr<OdGsVisualStyleProperties> vs(p);  // OdError_NotThatKindOfClass for another kind
  vs->storeVisualStyle(style);
}

bool OdGsViewImpl::copyVisualStyleInto(OdGiVisualStyle& container) const {
  OdSmartPtr<OdGsProperties> p = viewportPropertiesOfKind(kGsVisualStyleProperties);
  if (p.isNull()) return false;
  OdSmartPtr<OdGsVisualStyleProperties> vs(p);
  // False also when the properties exist but hold no style; the container is then untouched.
  if (!vs->visualStyle()) return false;
  container.assignFrom(*vs->visualStyle());
  return true;
}

namespace {

// The sub-properties of the kind read the object the id opens; nothing without them or the object.
void updatePropertiesFromId(const OdGsViewImpl& view, OdUInt32 kind, OdDbIdStub* id) {
  OdSmartPtr<OdGsProperties> properties = view.viewportPropertiesOfKind(kind);
  OdGiContext* context = view.drawingContext();
  if (properties.isNull() || !context || !id) return;
  OdSmartPtr<OdGiDrawable> object = context->fetchDrawableForId(id);
  if (object.get()) properties->updateFromDrawable(object.get(), &view, kind);
}

OdDbIdStub* propertiesSourceId(const OdGsViewImpl& view, OdUInt32 kind) {
  OdSmartPtr<OdGsProperties> properties = view.viewportPropertiesOfKind(kind);
  return properties.isNull() ? nullptr : properties->sourceObjectId();
}

}  // namespace

// Needs the property set to exist already. A null id does nothing, so it cannot be used to remove
// a background.
void OdGsViewImpl::assignBackgroundById(OdDbIdStub* id) { updatePropertiesFromId(*this, kGsBackgroundProperties, id); }

void OdGsViewImpl::assignVisualStyleById(OdDbIdStub* id) {
  updatePropertiesFromId(*this, kGsVisualStyleProperties, id);
}

OdDbIdStub* OdGsViewImpl::backgroundId() const { return propertiesSourceId(*this, kGsBackgroundProperties); }

OdDbIdStub* OdGsViewImpl::visualStyleId() const { return propertiesSourceId(*this, kGsVisualStyleProperties); }

void OdGsViewImpl::snapshotImage(OdSmartPtr<OdGiRasterImage>& image, const OdGsDCRect& area) {
  (void)image, (void)area;
  throw OdError(eNotImplementedYet);
}

// ---- contours in pixels, the three-state option, selection by device points

void OdGsViewImpl::clipContoursInPixels(std::vector<OdInt32>& counts, std::vector<OdGsDCPoint>& points) const {
  const auto toPixel = [](double value) {
    const double r = std::round(value);
    // The range is tested on the rounded value, before the cast, which would be undefined outside
    // it. The negated form catches NaN as well.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw OdError(eAnArithmeticOverflow);
    return static_cast<OdInt32>(r);
  };
  // Points are converted into a local list first, so a value out of range leaves both of the
  // caller's lists untouched.
  std::vector<OdGsDCPoint> rounded;
  rounded.reserve(m_contourPoints.size());
  for (const OdGeFlatPoint& p : m_contourPoints) rounded.push_back(OdGsDCPoint{toPixel(p.x), toPixel(p.y)});
  counts = m_contourCounts;
  points.swap(rounded);
}

void OdGsViewImpl::deviceRectangle(OdGsDCPoint& first, OdGsDCPoint& second) const {
  const OdGsDCRect r = deviceViewportCorners();
  first = OdGsDCPoint{r.minX, r.minY};
  second = OdGsDCPoint{r.maxX, r.maxY};
}

void OdGsViewImpl::assignClearMode(OdInt32 mode) {
  // Three states live in two bits: one for 0, one for 1, and neither for 2. Both are cleared first
  // so that they are never set together; any other mode reads back as 2.
  m_flags &= ~OdUInt32(kClearModeZero | kClearModeOne);
  if (mode == 0) m_flags |= kClearModeZero;
  if (mode == 1) m_flags |= kClearModeOne;
}

OdInt32 OdGsViewImpl::clearMode() const {
  if (m_flags & kClearModeZero) return 0;
  if (m_flags & kClearModeOne) return 1;
  return 2;
}

OdGsViewPtr OdGsViewImpl::cloneView(bool copySettings, bool copyDrawables) const {
  if (!m_device) return OdGsViewPtr();
  OdGsViewPtr made = m_device->makeView(&m_info, nullptr);
  OdGsViewImpl* copy = made.isNull() ? nullptr : dynamic_cast<OdGsViewImpl*>(made.get());
  // A view of another implementation is still returned, but without the settings and drawables,
  // which only this class can copy.
  if (!copy) return made;
  if (copySettings) copyViewSettingsTo(*copy);
  if (copyDrawables) {
    // A snapshot: the new view's drawables are this view's as they are now.
    const std::vector<OdGsViewDrawableEntry> entries = m_drawables;
    for (const OdGsViewDrawableEntry& entry : entries) {
      OdSmartPtr<OdGiDrawable> drawable = openEntryDrawable(entry);
      // Going through attachDrawable gives the copy its own view references and record count.
      // Drawables that cannot be opened are left out.
      if (!drawable.isNull()) copy->attachDrawable(drawable.get(), entry.model.get());
    }
  }
  return made;
}

void OdGsViewImpl::dropViewportGeometryCache() {
  // The mask limits what the models drop for this view; the picture is then marked because it was
  // drawn from that content.
  invalidateModelsForView(0x8000);
  invalidateWholeView();
}

void OdGsViewImpl::copyViewSettingsTo(OdGsViewImpl& other) const {
  // Copying onto itself would clear the frozen layers below before reading them.
  if (&other == this) return;
  // The setters are used, not the fields, so the other view drops its cached matrices, sets its
  // culling volume and marks itself invalid where a value differs.
  other.setRenderingStyle(m_renderingStyle);
  other.placeCamera(m_position, m_target, m_up, m_fieldWidth, m_fieldHeight, usesPerspective() ? 1 : 0);
  other.placeNormalizedViewport(m_viewportLL, m_viewportUR);
  other.placeOutputRect(m_output.minX, m_output.minY, m_output.maxX, m_output.maxY);
  other.setAxisReversal(m_xReversed, m_yReversed);
  other.enableNearPlane(hasNearPlane());
  other.assignNearPlane(m_frontClip);
  other.enableFarPlane(hasFarPlane());
  other.assignFarPlane(m_backClip);
  other.assignClipContours(static_cast<OdInt32>(m_contourCounts.size()), m_contourCounts.data(),
                           static_cast<OdInt32>(m_contourPoints.size()), m_contourPoints.data());
  other.assignFocalLength(m_lensLength);
  other.assignBorderStyle(m_borderColor, m_borderWidth);
  other.showBorder(isBorderShown());
  other.assignClearMode(clearMode());
  // The other view's own frozen layers are cleared first, so that it ends with exactly this view's
  // list.
  other.unhideAllLayersInView();
  for (OdDbIdStub* layer : m_frozenLayers) other.hideLayerInView(layer);
  // Only one of the two can be in force. Setting a scale also clears a table the other view may
  // have had.
  if (!m_lineweightTable.empty())
    other.setLineweightPixelTable(static_cast<int>(m_lineweightTable.size()), m_lineweightTable.data());
  else
    other.setLineweightPixelScale(m_lineweightScale);
  other.assignLinetypeScaleFactor(m_linetypeScale);
  other.assignAlternateLinetypeScaleFactor(m_alternateLinetypeScale);
  if (isDisplayAllowed())
    other.allowDisplay();
  else
    other.suppressDisplay();
}

void OdGsViewImpl::selectWithDevicePoints(const OdGsDCPoint* points, int count, OdInt32 mode,
                                          SelectionReactor* reactor) {
  if (count < 0 || (count > 0 && !points)) throw OdError(eInvalidInput);
  std::vector<OdGeFlatPoint> converted;
  converted.reserve(std::size_t(count));
  for (int i = 0; i < count; ++i) converted.emplace_back(double(points[i].x), double(points[i].y));
  // The flag is cleared by a destructor, so it does not stay set when selectInView throws.
  struct Selecting {
    OdUInt32& flags;
    explicit Selecting(OdUInt32& f) : flags(f) { flags |= kSelecting; }
    ~Selecting() { flags &= ~OdUInt32(kSelecting); }
  } selecting(m_flags);
  selectInView(converted.data(), count, mode, reactor);
}

// ---- culling

void OdGsViewImpl::updateCullingVolume() {
  if (!m_device || !(m_device->stateFlags() & OdGsBaseVectorizeDevice::kCullingSupported)) {
    // Without a volume the culling queries below let everything through, so a device that does not
    // support culling loses no geometry.
    m_culling.releaseHeld();
    return;
  }
  const double width = effectiveFieldWidth(), height = effectiveFieldHeight();
  if (usesPerspective()) {
    const double f = perspectiveDistance();
    // An existing volume is reused while its kind fits; a switch between parallel and perspective
    // replaces it.
    if (m_culling.isNull() || m_culling->volumeKind() != 1) m_culling = OdGsFrustumCullingVolume::createObject();
    // The apex is the eye point the perspective matrix implies, f from the target, not the stored
    // camera position. The vertical angle follows from half the height: 40 high at f = 100 gives
    // twice atan(0.2), about 22.6 degrees.
    static_cast<OdGsFrustumCullingVolume&>(*m_culling)
        .setFromFieldOfView(m_target + m_direction * f, -m_direction, m_up, 2.0 * std::atan(height / f * 0.5),
                            aspectRatio(), 4, f, 1e20);
  } else {
    if (m_culling.isNull() || m_culling->volumeKind() != 0) m_culling = OdGsOrthoCullingVolume::createObject();
    // A parallel view is bounded by the effective field, so the box covers the same area the
    // matrices put on the device.
    static_cast<OdGsOrthoCullingVolume&>(*m_culling).setFromView(m_position, -m_direction, m_up, width, height);
  }
}

bool OdGsViewImpl::cullingIntersects(const OdGsCullingPrimitive& primitive) const {
  // No volume means no culling, so each primitive counts as visible; cullingClassify answers
  // inside for the same reason.
  return m_culling.isNull() || m_culling->intersectsPrimitive(primitive);
}

int OdGsViewImpl::cullingClassify(const OdGsCullingPrimitive& primitive) const {
  return !m_culling.isNull() ? m_culling->classifyPrimitive(primitive) : OdGsCullingVolume::kInside;
}

void OdGsViewImpl::transformCullingVolume(const OdGeMatrix3d& matrix) {
  // Changes the volume in place. The next updateCullingVolume sets it from the camera again, so a
  // caller must not expect the change to outlast a camera move.
  if (!m_culling.isNull()) m_culling->transformVolume(matrix);
}
