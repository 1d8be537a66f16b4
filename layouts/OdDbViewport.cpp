/*
 * Gives checked access to a viewport's stored state: its rectangle on paper, the view shown in it,
 * status bits, UCS, frozen layers, annotation scale and clip entity. The data sits in a separate
 * OdDbViewportImpl, and a typical getter calls requireReadable, a setter requireWritable, before
 * touching it. Scale is not stored: it is the paper height divided by the view height, so the
 * scale setters change the view height and leave the rectangle alone. UCS setters funnel into
 * setUcsValue, which drops the links to a base, named or orthographic UCS, so a caller that has
 * such a link records it afterwards. The link to a layout is found through the block that owns the
 * viewport.
 */
#include "layouts/OdDbViewport.h"
#include "layouts/OdDbLayoutSupport.h"

#include "database/tables/OdDbAbstractViewTableRecord.h"

#include "database/object/OdObjectWithImpl.h"
#include "layouts/OdDbViewportImpl.h"
#include <cmath>

#include "database/entity/OdDbAnnotationScale.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHeaderState.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/header/OdDbHeaderVariables.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "database/tables/OdDbUCSTableRecord.h"
#include "layouts/OdDbLayout.h"
#include "gi/interfaces/OdGiToneOperatorParameters.h"
#include "gs/OdGsView.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbViewport, OdDbViewportImpl, OdDbEntity, OdDbEntity)

namespace {
// Yields a writable implementation object even from a const viewport, so the compiler does not
// stop a const method from changing data; requireReadable and requireWritable in the callers are
// the gate.
OdDbViewportImpl* viewportImpl(const OdDbViewport* viewport) { return OdDbViewportImpl::getImpl(viewport); }

// Shared lower bound for widths, heights and scales. The comparison is strict, so 1e-10 itself is
// refused.
constexpr double kMinSize = 1e-10;

// Written as a negated "greater than" so that NaN, which fails every ordered comparison, is
// refused together with zero, negative and tiny values.
void requireAboveMin(double value) {
  if (!(value > kMinSize)) throw OdError(eInvalidInput);
}

// Ratios of the standard scale codes 2 to 28 and 30, in the order they are matched.
struct StandardScale {
  int code;
  double ratio;
};
// Order matters in both directions. The entries behind the first 28 repeat ratios found earlier,
// so a view set with code 29 (1/16) reads back as code 8, and 34 (1.0) reads back as 2. A new
// reportable entry must go before code 29 and raise kReportedScaleCount with it.
constexpr StandardScale kStandardScales[] = {
    {2, 1.0},        {3, 1.0 / 2},    {4, 1.0 / 4},    {5, 1.0 / 5},    {6, 1.0 / 8},   {7, 1.0 / 10},
    {8, 1.0 / 16},   {9, 1.0 / 20},   {10, 1.0 / 30},  {11, 1.0 / 40},  {12, 1.0 / 50}, {13, 1.0 / 100},
    {14, 2.0},       {15, 4.0},       {16, 8.0},       {17, 10.0},      {18, 100.0},    {19, 1.0 / 1536},
    {20, 1.0 / 768}, {21, 1.0 / 384}, {22, 1.0 / 192}, {23, 1.0 / 128}, {24, 1.0 / 96}, {25, 1.0 / 64},
    {26, 1.0 / 48},  {27, 1.0 / 32},  {28, 1.0 / 24},  {30, 1.0 / 12},  {29, 1.0 / 16}, {31, 1.0 / 8},
    {32, 1.0 / 4},   {33, 1.0 / 2},   {34, 1.0}};
// Codes 29 and 31 to 34 are only set, never reported: they follow the others in the table.
constexpr int kReportedScaleCount = 28;

// Height / view height without overflow: 0 for a zero height, +-1e300 when the quotient would be
// out of range or the view height is 0.
double guardedScale(double height, double viewHeight) {
  // A zero height is settled before the view height is looked at, so 0 / 0 gives 0 instead of NaN.
  if (height == 0.0) return 0.0;
  const bool negative = (height < 0.0) != (viewHeight < 0.0);
  if (viewHeight == 0.0) return negative ? -1e300 : 1e300;
  int heightExponent = 0;
  int viewExponent = 0;
  std::frexp(height, &heightExponent);
  std::frexp(viewHeight, &viewExponent);
  // frexp returns mantissas in [0.5, 1), so an exponent difference of 997 means a quotient above
  // 2^996, about 6.7e299. From there on the result is pinned to 1e300. With a difference of 996
  // the quotient stays below 2^997, about 1.34e300, and the plain division still fits in a double.
  if (heightExponent - viewExponent >= 997) return negative ? -1e300 : 1e300;
  return height / viewHeight;
}

OdDbHeaderVariables& headerOf(OdDbDatabase* database) { return OdDbDatabaseHeaderState::of(database)->header(); }

// The layout that owns the viewport's block, opened for read; null when there is none.
OdDbLayoutPtr openOwningLayout(const OdDbViewport* viewport) {
  // Checked for null before fetching, as a viewport whose owner is not a block table record has no
  // layout id.
  const OdDbObjectId layoutId = viewport->owningLayoutId();
  if (layoutId.isNull()) return OdDbLayoutPtr();
  return OdDbLayout::tryCast(layoutId.fetchObject(OdDb::kForRead).heldObject());
}
}  // namespace

// The view height starts at -1, a value that setViewHeightValue would refuse. Until a view height
// or scale is set, a paper height of 5 therefore gives a custom scale of -5 and the standard scale
// code 1, for "no match".
OdDbViewportImpl::OdDbViewportImpl() { m_height = -1.0; }
OdDbViewportImpl::~OdDbViewportImpl() = default;

// The downcast is unchecked: it relies on the viewport having been built with an OdDbViewportImpl
// as its implementation object.
OdDbViewportImpl* OdDbViewportImpl::getImpl(const OdDbViewport* viewport) {
  return static_cast<OdDbViewportImpl*>(OdDbObjectImpl::getImpl(viewport));
}

OdDbViewportPtr OdDbViewport::createObject() {
  // Without a class descriptor no object can be made, so creation before the class is registered
  // ends in eNotInitializedYet.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbViewportPtr(allocatePairedObject(), kOdAdopt);
}

// Rectangle.

OdGePoint3d OdDbViewport::fetchCenterPoint() const {
  requireReadable();
  return viewportImpl(this)->m_paperCenter;
}

void OdDbViewport::setCenterPointValue(const OdGePoint3d& center) {
  requireWritable();
  viewportImpl(this)->m_paperCenter = center;
}

double OdDbViewport::fetchWidth() const {
  requireReadable();
  return viewportImpl(this)->m_paperWidth;
}

// The value is checked before write access is asked for, so a refused width leaves the viewport as
// it was. The width plays no part in the scale.
void OdDbViewport::setWidthValue(double width) {
  requireAboveMin(width);
  requireWritable();
  viewportImpl(this)->m_paperWidth = width;
}

double OdDbViewport::fetchHeight() const {
  requireReadable();
  return viewportImpl(this)->m_paperHeight;
}

// The view height stays as it is, so the scale moves with the paper height: with a view height of
// 20, going from 10 to 5 turns a scale of 0.5 into 0.25. To keep the scale, read it first and set
// it again afterwards.
void OdDbViewport::setHeightValue(double height) {
  requireAboveMin(height);
  requireWritable();
  viewportImpl(this)->m_paperHeight = height;
}

// View.

OdGePoint3d OdDbViewport::fetchViewTarget() const {
  requireReadable();
  return viewportImpl(this)->m_target;
}

void OdDbViewport::setViewTargetValue(const OdGePoint3d& target) {
  requireWritable();
  viewportImpl(this)->m_target = target;
}

OdGeVector3d OdDbViewport::fetchViewDirection() const {
  requireReadable();
  return viewportImpl(this)->m_viewDirection;
}

// Changes the scale as well, since this height is the divisor in fetchCustomScale: a paper height
// of 10 with a view height of 40 gives 0.25.
void OdDbViewport::setViewHeightValue(double viewHeight) {
  requireAboveMin(viewHeight);
  requireWritable();
  viewportImpl(this)->m_height = viewHeight;
}

// Stored as given, without normalizing, so fetchViewDirection returns a vector of the same length.
void OdDbViewport::setViewDirectionValue(const OdGeVector3d& direction) {
  requireWritable();
  viewportImpl(this)->m_viewDirection = direction;
}

double OdDbViewport::fetchViewHeight() const {
  requireReadable();
  return viewportImpl(this)->m_height;
}

double OdDbViewport::fetchTwistAngle() const {
  requireReadable();
  return viewportImpl(this)->m_twist;
}

double OdDbViewport::fetchUcsElevation() const {
  requireReadable();
  return viewportImpl(this)->m_elevation;
}

OdGeFlatPoint OdDbViewport::fetchViewCenter() const {
  requireReadable();
  return viewportImpl(this)->m_viewCenter;
}

void OdDbViewport::setViewCenterValue(const OdGeFlatPoint& center) {
  requireWritable();
  viewportImpl(this)->m_viewCenter = center;
}

void OdDbViewport::setTwistAngleValue(double angle) {
  requireWritable();
  viewportImpl(this)->m_twist = angle;
}

double OdDbViewport::fetchLensLength() const {
  requireReadable();
  return viewportImpl(this)->m_lensLength;
}

void OdDbViewport::setLensLengthValue(double length) {
  requireWritable();
  viewportImpl(this)->m_lensLength = length;
}

double OdDbViewport::fetchFrontClipDistance() const {
  requireReadable();
  return viewportImpl(this)->m_frontClip;
}

// Stores the distance alone. Whether front clipping is on is a separate status bit, kFrontClip,
// and a change here does not touch it; the back clip distance and kBackClip are split in the same
// way.
void OdDbViewport::setFrontClipDistanceValue(double distance) {
  requireWritable();
  viewportImpl(this)->m_frontClip = distance;
}

double OdDbViewport::fetchBackClipDistance() const {
  requireReadable();
  return viewportImpl(this)->m_backClip;
}

void OdDbViewport::setBackClipDistanceValue(double distance) {
  requireWritable();
  viewportImpl(this)->m_backClip = distance;
}

// Status flags: one query, setter and clearer per bit.

// clang-format off
#define ODDB_VIEWPORT_FLAG(QUERY, SET, CLEAR, BIT)   \
  bool OdDbViewport::QUERY() const {                 \
    requireReadable();                               \
    return viewportImpl(this)->statusSet(BIT);               \
  }                                                  \
  void OdDbViewport::SET() {                         \
    requireWritable();                               \
    viewportImpl(this)->setStatus(BIT, true);                \
  }                                                  \
  void OdDbViewport::CLEAR() {                       \
    requireWritable();                               \
    viewportImpl(this)->setStatus(BIT, false);               \
  }
// clang-format on

ODDB_VIEWPORT_FLAG(perspectiveFlag, setPerspectiveFlag, clearPerspectiveFlag, kPerspective)
ODDB_VIEWPORT_FLAG(frontClipFlag, setFrontClipFlag, clearFrontClipFlag, kFrontClip)
ODDB_VIEWPORT_FLAG(backClipFlag, setBackClipFlag, clearBackClipFlag, kBackClip)
ODDB_VIEWPORT_FLAG(ucsFollowFlag, setUcsFollowFlag, clearUcsFollowFlag, kUcsFollow)
ODDB_VIEWPORT_FLAG(ucsIconVisibleFlag, setUcsIconVisibleFlag, clearUcsIconVisibleFlag, kUcsIconVisible)
ODDB_VIEWPORT_FLAG(ucsIconAtOriginFlag, setUcsIconAtOriginFlag, clearUcsIconAtOriginFlag, kUcsIconAtOrigin)
ODDB_VIEWPORT_FLAG(snapFlag, setSnapFlag, clearSnapFlag, kSnap)
ODDB_VIEWPORT_FLAG(gridFlag, setGridFlag, clearGridFlag, kGrid)
ODDB_VIEWPORT_FLAG(isoSnapFlag, setIsoSnapFlag, clearIsoSnapFlag, kIsoSnap)
ODDB_VIEWPORT_FLAG(hiddenPlotFlag, setHiddenPlotFlag, clearHiddenPlotFlag, kHiddenPlot)
#undef ODDB_VIEWPORT_FLAG

bool OdDbViewport::frontClipAtEyeFlag() const {
  requireReadable();
  // The stored bit has the opposite sense: clear means the clip plane is at the eye. The setter
  // below therefore clears the bit and the clearer sets it.
  return !viewportImpl(this)->statusSet(kFrontClipNotAtEye);
}

void OdDbViewport::setFrontClipAtEye() {
  requireWritable();
  viewportImpl(this)->setStatus(kFrontClipNotAtEye, false);
}

void OdDbViewport::clearFrontClipAtEye() {
  requireWritable();
  viewportImpl(this)->setStatus(kFrontClipNotAtEye, true);
}

void OdDbViewport::setFastZoomFlag() {
  requireWritable();
  viewportImpl(this)->setStatus(kFastZoom, true);
}

void OdDbViewport::clearFastZoomFlag() {
  requireWritable();
  viewportImpl(this)->setStatus(kFastZoom, false);
}

bool OdDbViewport::gridBoundToLimitsFlag() const {
  requireReadable();
  // Inverted bit: kGridBeyondLimits set means the grid is not bound, hence the negation here and
  // in the setter.
  return !viewportImpl(this)->statusSet(kGridBeyondLimits);
}

void OdDbViewport::setGridBoundToLimits(bool bound) {
  requireWritable();
  viewportImpl(this)->setStatus(kGridBeyondLimits, !bound);
}

bool OdDbViewport::adaptiveGridFlag() const {
  requireReadable();
  // Stored in its direct sense, unlike the limits and subdivision bits on either side of it.
  return viewportImpl(this)->statusSet(kAdaptiveGrid);
}

void OdDbViewport::setAdaptiveGrid(bool adaptive) {
  requireWritable();
  viewportImpl(this)->setStatus(kAdaptiveGrid, adaptive);
}

bool OdDbViewport::gridSubdivisionRestrictedFlag() const {
  requireReadable();
  // Inverted again: kGridSubdivision set means that subdivision is not restricted.
  return !viewportImpl(this)->statusSet(kGridSubdivision);
}

void OdDbViewport::setGridSubdivisionRestricted(bool restricted) {
  requireWritable();
  viewportImpl(this)->setStatus(kGridSubdivision, !restricted);
}

bool OdDbViewport::gridFollowsWorkplaneFlag() const {
  requireReadable();
  return viewportImpl(this)->statusSet(kGridFollowsWorkplane);
}

void OdDbViewport::setGridFollowsWorkplane(bool follows) {
  requireWritable();
  viewportImpl(this)->setStatus(kGridFollowsWorkplane, follows);
}

bool OdDbViewport::nonRectClipFlag() const {
  requireReadable();
  // Has no setter of its own; setNonRectClipEntityId keeps this bit in step with the clip entity
  // id.
  return viewportImpl(this)->statusSet(kNonRectClip);
}

// Returns the raw bits, with the inverted ones not translated. A caller that tests
// kFrontClipNotAtEye, kGridBeyondLimits or kGridSubdivision here must negate the result to agree
// with the query methods.
OdUInt32 OdDbViewport::fetchStatusFlags() const {
  requireReadable();
  return viewportImpl(this)->m_status;
}

// Drawing aids.

OdInt16 OdDbViewport::fetchCircleZoomPercent() const {
  requireReadable();
  return viewportImpl(this)->m_circleZoom;
}

void OdDbViewport::setCircleZoomPercentValue(OdInt16 percent) {
  requireWritable();
  viewportImpl(this)->m_circleZoom = percent;
}

double OdDbViewport::fetchSnapAngle() const {
  requireReadable();
  return viewportImpl(this)->m_snapAngle;
}

void OdDbViewport::setSnapAngleValue(double angle) {
  requireWritable();
  viewportImpl(this)->m_snapAngle = angle;
}

OdGeFlatPoint OdDbViewport::fetchSnapBase() const {
  requireReadable();
  return viewportImpl(this)->m_snapBase;
}

void OdDbViewport::setSnapBaseValue(const OdGeFlatPoint& base) {
  requireWritable();
  viewportImpl(this)->m_snapBase = base;
}

OdGeFlatVector OdDbViewport::fetchSnapIncrements() const {
  requireReadable();
  return viewportImpl(this)->m_snapIncrements;
}

void OdDbViewport::setSnapIncrementsValue(const OdGeFlatVector& increments) {
  requireWritable();
  // If either component is below 1e-13, the whole pair is ignored and the previous increments
  // stay, with no error: (0.5, 0) changes nothing, not even x. Write access has been demanded by
  // then, so a viewport that is not writable still fails first.
  if (increments.x < 1e-13 || increments.y < 1e-13) return;
  viewportImpl(this)->m_snapIncrements = increments;
}

OdInt16 OdDbViewport::fetchSnapIsoPair() const {
  requireReadable();
  return viewportImpl(this)->m_snapIsoPair;
}

void OdDbViewport::setSnapIsoPairValue(OdInt16 pair) {
  requireWritable();
  viewportImpl(this)->m_snapIsoPair = pair;
}

OdGeFlatVector OdDbViewport::fetchGridIncrements() const {
  requireReadable();
  return viewportImpl(this)->m_gridIncrements;
}

// Unlike the snap increments, the grid increments have no lower bound and are stored as given.
void OdDbViewport::setGridIncrementsValue(const OdGeFlatVector& increments) {
  requireWritable();
  viewportImpl(this)->m_gridIncrements = increments;
}

OdInt16 OdDbViewport::fetchGridMajor() const {
  requireReadable();
  return viewportImpl(this)->m_gridMajor;
}

void OdDbViewport::setGridMajorValue(OdInt16 gridMajor) {
  requireWritable();
  viewportImpl(this)->m_gridMajor = gridMajor;
}

// Plot and shading.

OdString OdDbViewport::fetchPlotStyleSheet() const {
  requireReadable();
  return viewportImpl(this)->m_plotStyleSheet;
}

void OdDbViewport::setPlotStyleSheetValue(const OdString& name) {
  requireWritable();
  viewportImpl(this)->m_plotStyleSheet = name;
}

OdUInt8 OdDbViewport::fetchRenderMode() const {
  requireReadable();
  return viewportImpl(this)->m_renderMode;
}

void OdDbViewport::setRenderModeChecked(int renderMode) {
  requireWritable();
  // The range check runs on the int, before narrowing to eight bits; otherwise 257 would wrap to 1
  // and pass as a valid mode. Values outside 0 to 6, such as 7 or -1, become 0.
  viewportImpl(this)->m_renderMode = (renderMode < 0 || renderMode > 6) ? 0 : static_cast<OdUInt8>(renderMode);
}

OdInt16 OdDbViewport::fetchShadePlotMode() const {
  requireReadable();
  return viewportImpl(this)->m_shadePlotMode;
}

// Leaves the shade plot id alone. While that id leads to an available object, shadePlotIsWireframe
// goes on deciding by the object; use setShadePlotModeAndId to change both together.
void OdDbViewport::setShadePlotModeValue(OdInt16 mode) {
  requireWritable();
  viewportImpl(this)->m_shadePlotMode = mode;
}

OdDbObjectId OdDbViewport::fetchShadePlotId() const {
  requireReadable();
  return viewportImpl(this)->m_shadePlotId;
}

void OdDbViewport::setShadePlotModeAndId(OdInt16 mode, const OdDbObjectId& shadePlotId) {
  requireWritable();
  viewportImpl(this)->m_shadePlotMode = mode;
  viewportImpl(this)->m_shadePlotId = shadePlotId;
}

OdDbObjectId OdDbViewport::fetchVisualStyleId() const {
  requireReadable();
  return viewportImpl(this)->m_visualStyleId;
}

bool OdDbViewport::shadePlotIsWireframe() const {
  requireReadable();
  const OdDbViewportImpl* self = viewportImpl(this);
  // The shade plot object has priority when it can be opened. Without it, the render mode decides:
  // 0 and 1 count as wireframe, 2 to 6 as shaded. The shade plot mode number is not consulted.
  OdDbObjectPtr object = self->m_shadePlotId.objectAvailable() ? self->m_shadePlotId.fetchObject() : OdDbObjectPtr();
  if (object.isNull()) return self->m_renderMode <= 1;
  return shadePlotObjectPlotsWires(object.get());
}

bool OdDbViewport::shadePlotIsShaded() const { return !shadePlotIsWireframe(); }

// UCS.

void OdDbViewport::fetchUcs(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis) const {
  requireReadable();
  origin = viewportImpl(this)->m_origin;
  xAxis = viewportImpl(this)->m_xAxis;
  yAxis = viewportImpl(this)->m_yAxis;
}

// Takes axes of any usable length and stores unit vectors: (2,0,0) and (0,3,0) become (1,0,0) and
// (0,1,0), while (1,0,0) with (1,1,0) throws eInvalidAxis for not being perpendicular. The checks
// finish before the first write, so a refused frame leaves the old UCS whole.
void OdDbViewport::setUcsValue(const OdGePoint3d& origin, const OdGeVector3d& xAxis, const OdGeVector3d& yAxis) {
  const double xLength = xAxis.length();
  const double yLength = yAxis.length();
  const double tolerance = geDefaultTolerance.vectorTolerance;
  // Must come before the divisions below, which would otherwise divide by zero. The negated form
  // also refuses a NaN length.
  if (!(xLength > tolerance) || !(yLength > tolerance)) throw OdError(eInvalidAxis);
  const OdGeVector3d x = xAxis / xLength;
  const OdGeVector3d y = yAxis / yLength;
  if (!x.isPerpendicularTo(y)) throw OdError(eInvalidAxis);
  requireWritable();
  OdDbViewportImpl* data = viewportImpl(this);
  data->m_origin = origin;
  data->m_xAxis = x;
  data->m_yAxis = y;
  // A frame given by plain vectors belongs to no record and no orthographic type, so links left by
  // an earlier call are dropped.
  data->m_baseUcsId = OdDbObjectId();
  data->m_namedUcsId = OdDbObjectId();
  data->m_orthoType = 0;
}

// Copies origin and axes out of the record at the time of the call. The id must be open to reading
// and name a UCS table record, otherwise this throws before the viewport changes.
void OdDbViewport::setUcsFromRecord(const OdDbObjectId& ucsRecordId) {
  OdDbObjectPtr object = ucsRecordId.fetchObjectOrThrow(OdDb::kForRead);
  OdDbUCSTableRecordPtr ucs = OdDbUCSTableRecord::tryCast(object.heldObject());
  if (ucs.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbUCSTableRecord::desc());
  setUcsValue(ucs->fetchOrigin(), ucs->fetchXAxis(), ucs->fetchYAxis());
  // Has to follow setUcsValue, which has just cleared this id.
  viewportImpl(this)->m_namedUcsId = ucsRecordId;
  viewportImpl(this)->m_baseUcsId = OdDbObjectId();
}

// Points the UCS at one of the orthographic frames, types 1 to 6, and returns the base UCS id it
// was built on. The overall viewport takes its base from PUCSBASE, others from UCSBASE. The
// database argument counts only while the viewport is not resident in one.
OdDbObjectId OdDbViewport::setUcsFromOrthoType(int orthoType, OdDbDatabase* database) {
  OdDbDatabase* db = residentDatabase() ? residentDatabase() : database;
  if (!db) throw OdError(eNoDatabase);
  if (orthoType < 1 || orthoType > 6) throw OdError(eInvalidInput);
  const bool paper = isOverallViewport();
  const OdDbHeaderVariables& h = headerOf(db);
  const OdDbObjectId baseId = paper ? h.PUCSBASE : h.UCSBASE;
  OdGePoint3d origin;
  OdGeVector3d xAxis, yAxis;
  odDbOrthographicUcsFrame(db, paper, orthoType, origin, xAxis, yAxis);
  setUcsValue(origin, xAxis, yAxis);
  // Type and base are written after setUcsValue, which resets both. ucsOrthoType needs the pair:
  // the type to report and the base to compare with the header.
  viewportImpl(this)->m_orthoType = orthoType;
  viewportImpl(this)->m_baseUcsId = baseId;
  return baseId;
}

// True when the stored type is 1 to 6 and the stored base still equals the base in the header, so
// changing the header variable later makes the answer false. outType is filled in either case, and
// on false it may still hold the stored type.
bool OdDbViewport::ucsOrthoType(int& outType, OdDbDatabase* database) const {
  requireReadable();
  const OdDbViewportImpl* self = viewportImpl(this);
  outType = self->m_orthoType;
  if (outType < 1 || outType > 6) return false;
  OdDbDatabase* db = residentDatabase() ? residentDatabase() : database;
  if (!db) return false;
  const int number = fetchViewportNumber(true);
  const bool offWithNumber = self->statusSet(kOff) && number != -1;
  const OdDbHeaderVariables& h = headerOf(db);
  // UCSBASE is the reference for a viewport that is on and numbered 2 or higher; the rest compare
  // with PUCSBASE. Number 3 is checked against UCSBASE while on and against PUCSBASE once switched
  // off. The -1 for "no number" falls under the test for less than 2.
  return self->m_baseUcsId == ((offWithNumber || number < 2) ? h.PUCSBASE : h.UCSBASE);
}

void OdDbViewport::setUcsElevationValue(double elevation) {
  requireWritable();
  viewportImpl(this)->m_elevation = elevation;
}

bool OdDbViewport::ucsPerViewportFlag() const {
  requireReadable();
  return viewportImpl(this)->m_ucsPerViewport;
}

void OdDbViewport::setUcsPerViewportValue(bool perViewport) {
  requireWritable();
  viewportImpl(this)->m_ucsPerViewport = perViewport;
}

// Scales.

double OdDbViewport::fetchCustomScale() const {
  requireReadable();
  return guardedScale(viewportImpl(this)->m_paperHeight, viewportImpl(this)->m_height);
}

void OdDbViewport::setCustomScaleValue(double scale) {
  requireAboveMin(scale);
  requireWritable();
  viewportImpl(this)->m_height = viewportImpl(this)->m_paperHeight / scale;
}

// Compares with an absolute tolerance of 1e-10 and returns the first match: 8 / 40 is 0.2, which
// is code 5. The 1 returned when nothing matches is a report value; setStandardScaleValue has no
// entry for it and throws.
int OdDbViewport::fetchStandardScale() const {
  requireReadable();
  const double ratio = guardedScale(viewportImpl(this)->m_paperHeight, viewportImpl(this)->m_height);
  for (int i = 0; i < kReportedScaleCount; ++i)
    if (std::fabs(kStandardScales[i].ratio - ratio) <= 1e-10) return kStandardScales[i].code;
  return 1;
}

void OdDbViewport::setStandardScaleValue(int code) {
  // Code 0 has no ratio: it hands over to the zoom hook, which must be installed or zoomToExtents
  // throws.
  if (code == 0) {
    zoomToExtents();
    return;
  }
  for (const StandardScale& scale : kStandardScales) {
    if (scale.code != code) continue;
    requireWritable();
    // The ratio works like a custom scale: code 5 (1/5) with a paper height of 8 gives a view
    // height of 40.
    viewportImpl(this)->m_height = viewportImpl(this)->m_paperHeight / scale.ratio;
    return;
  }
  throw OdError(eInvalidInput);
}

// On and off.

void OdDbViewport::switchOn() {
  // Already on: return before asking for write access, so the call is harmless on a viewport open
  // for reading.
  if (!viewportImpl(this)->statusSet(kOff)) return;
  requireWritable();
  viewportImpl(this)->setStatus(kOff, false);
  // A viewport that comes on without a number is marked, so that its number can be refreshed
  // later.
  if (fetchViewportNumber(true) == -1) viewportImpl(this)->m_numberRefreshPending = true;
  // The view that shows the viewport shows it again.
  if (OdGsView* view = viewportImpl(this)->m_gsView; view && !view->isDisplayAllowed()) view->allowDisplay();
}

void OdDbViewport::switchOff() {
  if (viewportImpl(this)->statusSet(kOff)) return;
  requireWritable();
  viewportImpl(this)->setStatus(kOff, true);
  // An attached view is told at once, but only if it is still displaying; with no view attached
  // the status bit alone records the change.
  if (OdGsView* view = viewportImpl(this)->m_gsView; view && view->isDisplayAllowed()) view->suppressDisplay();
}

bool OdDbViewport::isOnAndVisible() const {
  requireReadable();
  // A number of 0 or -1 counts as not visible, even when the viewport is on.
  return !viewportImpl(this)->statusSet(kOff) && fetchViewportNumber(true) > 0;
}

int OdDbViewport::fetchNumberUnlessOff() const {
  requireReadable();
  const int number = fetchViewportNumber(false);
  // Reports -1 for a viewport that is off as well as for one without a number, so the caller
  // cannot tell the two apart. Erased viewports are not asked to be skipped here, unlike in
  // isOnAndVisible.
  return (number != -1 && viewportImpl(this)->statusSet(kOff)) ? -1 : number;
}

int OdDbViewport::fetchViewportNumber(bool skipErased) const {
  requireReadable();
  return layoutViewportNumber(this, skipErased);
}

int OdDbViewport::fetchActiveOrder() const {
  requireReadable();
  return layoutViewportActiveOrder(this);
}

bool OdDbViewport::isOverallViewport() const {
  requireReadable();
  OdDbLayoutPtr layout = openOwningLayout(this);
  // The last test matters when both ids are null: they would compare equal, and a viewport without
  // an id would pass as the overall one.
  return !layout.isNull() && layout->fetchOverallViewportId() == ownId() && !ownId().isNull();
}

// Goes from the recorded owner to its block table record and from there to the layout id. Null
// when the owner is not such a record.
OdDbObjectId OdDbViewport::owningLayoutId() const {
  requireReadable();
  OdDbBlockTableRecordPtr block =
      OdDbBlockTableRecord::tryCast(recordedOwnerId().fetchObject(OdDb::kForRead).heldObject());
  return block.isNull() ? OdDbObjectId() : block->layoutId();
}

// Frozen layers.

bool OdDbViewport::isLayerFrozenHere(const OdDbObjectId& layerId) const {
  requireReadable();
  // Looks at the raw list, so the id of an erased layer still counts as frozen here although
  // fetchFrozenLayers leaves it out.
  for (const OdDbObjectId& id : viewportImpl(this)->m_frozenLayers)
    if (id == layerId) return true;
  return false;
}

// Appends to outIds without clearing it, so a reused array keeps its earlier entries. Ids of
// erased or missing layers stay in the stored list and are just not reported.
void OdDbViewport::fetchFrozenLayers(OdArray<OdDbObjectId>& outIds) const {
  requireReadable();
  for (const OdDbObjectId& id : viewportImpl(this)->m_frozenLayers)
    if (!id.isErasedOrMissing()) outIds.push_back(id);
}

void OdDbViewport::freezeLayers(const OdArray<OdDbObjectId>& layerIds) {
  requireWritable();
  viewportImpl(this)->addFrozenLayers(layerIds);
}

void OdDbViewport::thawAllLayers() {
  requireWritable();
  viewportImpl(this)->m_frozenLayers.clear();
}

// Keeps the list free of duplicates and in order of first arrival. Since the search covers ids
// added a moment ago, repeats within one call are dropped too: adding A, B, A to an empty list
// stores A, B.
void OdDbViewportImpl::addFrozenLayers(const OdArray<OdDbObjectId>& ids) {
  for (const OdDbObjectId& id : ids) {
    bool present = false;
    for (const OdDbObjectId& held : m_frozenLayers)
      if (held == id) {
        present = true;
        break;
      }
    if (!present) m_frozenLayers.push_back(id);
  }
}

// Annotation scale, tone, sun.

namespace {
const OdChar* const kScaleInfoRecord = OD_T("ASDK_XREC_ANNOTATION_SCALE_INFO");

// The current viewport of the current space's layout, open in the mode; null when the layout names
// none or it does not open. OdError_NotThatKindOfClass for a layout or viewport of another class.
OdSmartPtr<OdDbViewport> openCurrentViewport(OdDbDatabase* database, OdDb::OpenMode mode) {
  OdDbObjectPtr object = database->layoutIdOfCurrentSpace().fetchObjectOrThrow(OdDb::kForRead);
  OdSmartPtr<OdDbLayout> layout = OdSmartPtr<OdDbLayout>::cast(object);
  if (layout.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbLayout::desc());
  const OdDbObjectId viewportId = layout->currentViewportId();
  layout = nullptr;
  object = viewportId.fetchObject(mode);
  if (object.isNull()) return OdSmartPtr<OdDbViewport>();
  OdSmartPtr<OdDbViewport> viewport = OdSmartPtr<OdDbViewport>::cast(object);
  if (viewport.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbViewport::desc());
  return viewport;
}
}  // namespace

// Follows extension dictionary, named record and then the first item of type 340 to the scale. A
// missing step on the way gives null, not an exception.
OdSmartPtr<OdDbAnnotationScale> OdDbViewport::fetchAnnotationScale() const {
  requireReadable();
  OdDbDatabase* database = residentDatabase();
  if (!database) return OdSmartPtr<OdDbAnnotationScale>();
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(extensionDictionaryId().fetchObject(OdDb::kForRead));
  if (dictionary.isNull()) return OdSmartPtr<OdDbAnnotationScale>();
  OdDbXrecordPtr record = OdDbXrecordPtr::cast(dictionary->openEntry(OdString(kScaleInfoRecord), OdDb::kForRead));
  if (record.isNull()) return OdSmartPtr<OdDbAnnotationScale>();
  // Items that do not read name no scale.
  OdResBufPtr item;
  OdResult status = eOk;
  record->itemChain(item, database, &status);
  // The counter bounds the walk at 4096 items, so a chain linked back on itself still ends.
  for (int guard = 0; !item.isNull() && guard < 4096; ++guard, item = item->next())
    if (item->typeCode() == 340) return odDbAnnotationScaleOf(item->objectIdValue(database));
  return OdSmartPtr<OdDbAnnotationScale>();
}

// Looks the scale up by name in the database's own list and stores the id of that entry, not of
// the object passed in. A null scale, a viewport outside a database or an unknown name gives
// eInvalidInput before the record is touched.
OdResult OdDbViewport::setAnnotationScale(const OdDbAnnotationScale* scale) {
  requireWritable();
  OdDbDatabase* database = residentDatabase();
  if (!scale || !database) return eInvalidInput;
  const OdDbObjectId scaleId = odDbScaleListEntryNamed(database, scale->getName());
  if (scaleId.isNull()) return eInvalidInput;
  OdDbXrecordPtr record = namedXrecordInExtensionDictionary(OdString(kScaleInfoRecord));
  // The record is replaced as a whole by two items: a type 90 item holding 1, then the type 340
  // reference that fetchAnnotationScale searches for.
  OdResBufPtr items = OdResBuf::createWithTypeCode(90);
  items->setInt32Value(1);
  OdResBufPtr reference = OdResBuf::createWithTypeCode(340);
  reference->setObjectIdValue(scaleId);
  items->linkNext(reference.get());
  record->replaceItems(items.get(), database);
  return eOk;
}

// False means that no current viewport opened, and scale is then untouched. True with a null scale
// means that the viewport names none.
bool odDbCurrentViewportAnnotationScale(OdDbDatabase* database, OdRxObjectPtr& scale) {
  OdSmartPtr<OdDbViewport> viewport = openCurrentViewport(database, OdDb::kForRead);
  if (viewport.isNull()) return false;
  scale = OdRxObjectPtr(viewport->fetchAnnotationScale().get());
  return true;
}

// The result tells whether a viewport was opened for writing, not whether the scale was accepted;
// call setAnnotationScale directly where that matters.
bool odDbSetCurrentViewportAnnotationScale(OdDbDatabase* database, const OdDbAnnotationScale* scale) {
  OdSmartPtr<OdDbViewport> viewport = openCurrentViewport(database, OdDb::kForWrite);
  if (viewport.isNull()) return false;
  (void)viewport->setAnnotationScale(scale);
  return true;
}

void OdDbViewport::fetchToneOperatorParameters(OdGiToneOperatorParameters& out) const {
  ::fetchToneOperatorParameters(this, out);
}

OdDbObjectId OdDbViewport::fetchSunId() const {
  requireReadable();
  return viewportImpl(this)->m_sunId;
}

// Adds the sun to the viewport's database with the viewport as owner, and returns its new id. Both
// checks come first, so a failure there leaves nothing added to the database.
OdDbObjectId OdDbViewport::setSunObject(OdDbObject* sun) {
  OdDbDatabase* database = residentDatabase();
  if (!database) throw OdError(eNoDatabase);
  requireWritable();
  const OdDbObjectId sunId = database->addObjectToDatabase(sun, ownId());
  viewportImpl(this)->m_sunId = sunId;
  return sunId;
}

// Clip entity, graphics view.

OdDbObjectId OdDbViewport::fetchNonRectClipEntityId() const {
  requireReadable();
  return viewportImpl(this)->m_clipEntityId;
}

// Keeps three things in step: the stored id, the kNonRectClip bit, which is set exactly when the
// id is not null, and the viewport's persistent reactor on the clip entity. A null id removes the
// clipping. The same id again returns before write access is needed.
void OdDbViewport::setNonRectClipEntityId(const OdDbObjectId& clipEntityId) {
  if (clipEntityId == viewportImpl(this)->m_clipEntityId) return;
  requireWritable();
  const OdDbObjectId self = ownId();
  if (!viewportImpl(this)->m_clipEntityId.isNull()) {
    // The old entity has to be let go while its id is still stored, otherwise it would go on
    // notifying this viewport. An entity that cannot be opened is skipped.
    OdDbObjectPtr old = viewportImpl(this)->m_clipEntityId.fetchObject(OdDb::kForWrite);
    if (!old.isNull()) old->detachPersistentReactor(self);
  }
  if (!clipEntityId.isNull()) {
    OdDbObjectPtr entity = clipEntityId.fetchObject(OdDb::kForWrite);
    // The test keeps the viewport from being entered twice, as the detach above is called once for
    // an entity.
    if (!entity.isNull() && !entity->holdsPersistentReactor(self)) entity->attachPersistentReactor(self);
  }
  viewportImpl(this)->m_clipEntityId = clipEntityId;
  viewportImpl(this)->setStatus(kNonRectClip, !clipEntityId.isNull());
}

OdGsView* OdDbViewport::fetchGsView() const {
  requireReadable();
  return viewportImpl(this)->m_gsView;
}

// Needs read access alone, so a view can be attached to a viewport not open for writing. Null
// detaches it; switchOn and switchOff test for that.
void OdDbViewport::attachGsView(OdGsView* view) const {
  requireReadable();
  viewportImpl(this)->m_gsView = view;
}

namespace {
// One hook shared by all viewports; installing another replaces it, and null removes it.
OdDbViewportZoomHook g_zoomHook = nullptr;
}  // namespace

void setViewportZoomHook(OdDbViewportZoomHook hook) { g_zoomHook = hook; }

void OdDbViewport::zoomToExtents() {
  // Without a hook the zoom cannot be done and throws, which also reaches callers of
  // setStandardScaleValue(0).
  if (!g_zoomHook) throw OdError(eNotThatKindOfClass);
  g_zoomHook(this);
}

// Null in gives null out; an object that does not provide a database throws. The returned pointer
// carries no reference, so it is valid only while something else keeps the database alive.
OdDbDatabase* OdDbViewport::databaseFromObject(OdRxObject* object) {
  if (!object) return nullptr;
  OdRxObject* found = object->queryInterface(OdDbDatabase::desc());
  if (!found) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDatabase::desc());
  // The query added a reference that the caller does not take over.
  OdDbDatabase* database = static_cast<OdDbDatabase*>(found);
  database->releaseReference();
  return database;
}

// Overrides.

OdResult OdDbViewport::eraseRequestHook(bool) { return eOk; }

// Sets snap and grid spacing to 10 when MEASUREMENT is nonzero and to 0.5 otherwise. Here the
// database passed in comes before the resident one, the reverse of the order in
// setUcsFromOrthoType.
void OdDbViewport::applyClassDefaults(OdDbDatabase* database, bool) {
  OdDbDatabase* db = database ? database : residentDatabase();
  if (!db) throw OdError(eNoDatabase);
  const double spacing = headerOf(db).MEASUREMENT != 0 ? 10.0 : 0.5;
  requireWritable();
  viewportImpl(this)->m_snapIncrements = OdGeFlatVector(spacing, spacing);
  viewportImpl(this)->m_gridIncrements = OdGeFlatVector(spacing, spacing);
}
