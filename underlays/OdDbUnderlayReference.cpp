/*
 * Places one item of an outside document in the drawing, clips it and files it. Position, normal,
 * rotation and scale are stored apart and joined into a matrix on demand; layers, extents and snap
 * points come from the item that the definition loads. Setters and filers work on one
 * implementation object, where the clip boundary is the stored outline and the inverted polygon a
 * cache, empty until effectiveClipPolygon fills it. A change of definition, boundary or inverted
 * flag has to empty that cache. Saving to older drawing versions puts the polygon in place of the
 * boundary, and loading puts the boundary back.
 */
#include "underlays/OdDbUnderlayReference.h"
#include "platform/Turn.h"
#include "underlays/OdDbUnderlayReferenceImpl.h"

#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/nongraphical/OdDbSpatialFilter.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbFiledCounts.h"
#include "entities/raster/OdDbImage.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeTolerance.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "runtime/errors/OdError.h"

ODRX_DEFINE_MEMBERS(OdDbUnderlayReference, OdDbEntity, OD_T("AcDbUnderlayReference"), nullptr, 26, 0, 0x481,
                    OD_T("UNDERLAYREFERENCE"), OD_T("ObjectDBX Classes"), 0x83)
ODRX_DEFINE_MEMBERS(OdDbDwfReference, OdDbUnderlayReference, OD_T("AcDbDwfReference"),
                    OdDbDwfReference::newPairedObject, 26, 0, 0x481, OD_T("DWFREFERENCE"), OD_T("ObjectDBX Classes"),
                    0x83)
ODRX_DEFINE_MEMBERS(OdDbDgnReference, OdDbUnderlayReference, OD_T("AcDbDgnReference"),
                    OdDbDgnReference::newPairedObject, 26, 0, 0x481, OD_T("DGNREFERENCE"), OD_T("ObjectDBX Classes"),
                    0x83)
ODRX_DEFINE_MEMBERS(OdDbPdfReference, OdDbUnderlayReference, OD_T("AcDbPdfReference"),
                    OdDbPdfReference::newPairedObject, 26, 0, 0x481, OD_T("PDFREFERENCE"), OD_T("ObjectDBX Classes"),
                    0x83)

using RefImpl = OdDbUnderlayReferenceImpl;

namespace {

const OdChar* const kRefMarker = OD_T("AcDbUnderlayReference");
// Extended data under this application name lists the layers that are off in this reference.
const OdChar* const kLayerOverrideApp = OD_T("AdeskUnderlayLayerOverrideData");
// The two strings head the two runs of points in the round-trip data: first the boundary itself,
// then the polygon that was saved in its place.
const OdChar* const kRoundTripKey = OD_T("ACAD_INVERTEDCLIP_ROUNDTRIP");
const OdChar* const kRoundTripCompareKey = OD_T("ACAD_INVERTEDCLIP_ROUNDTRIP_COMPARE");
// Bits of one raw 2d point in a DWG stream.
constexpr OdUInt64 kRawPointBits = 128;
// Longest chains of extended data walked.
constexpr OdUInt32 kChainGuard = 0x100000;

// The cast is unchecked, so an object must be paired with an implementation derived from RefImpl,
// as the factories below do.
RefImpl* refImplOf(const OdDbUnderlayReference* object) {
  return static_cast<RefImpl*>(OdDbObjectImpl::getImpl(object));
}

// The kinds differ only in the defaults of the PDF one.
class OdDbDwfReferenceImpl : public RefImpl {};
class OdDbDgnReferenceImpl : public RefImpl {};

class OdDbPdfReferenceImpl : public RefImpl {
 public:
  OdDbPdfReferenceImpl() : RefImpl(100, 0) {}
};

bool samePoint(const OdGeFlatPoint& a, const OdGeFlatPoint& b, double tolerance) {
  // Each axis is compared on its own, so this is not a distance: two points may differ by the full
  // tolerance in x and in y at once.
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

// The boundary's extents: false for no points.
bool boundaryBox(const OdArray<OdGeFlatPoint>& points, OdGeFlatPoint& lo, OdGeFlatPoint& hi) {
  if (points.isEmpty()) return false;
  // Both corners start at the first point, so a single point gives a box of no size.
  lo = hi = points[0];
  for (const OdGeFlatPoint& p : points) {
    lo.x = std::min(lo.x, p.x), lo.y = std::min(lo.y, p.y);
    hi.x = std::max(hi.x, p.x), hi.y = std::max(hi.y, p.y);
  }
  return true;
}

}  // namespace

// Answers null for a null id and for an object that cannot be fetched, so callers must test the
// result. An id that leads to an object of another class throws instead.
OdDbUnderlayDefinitionPtr openUnderlayDefinition(const OdDbObjectId& id) {
  if (id.isNull()) return OdDbUnderlayDefinitionPtr();
  OdDbObjectPtr object = id.fetchObject(OdDb::kForRead);
  if (object.isNull()) return OdDbUnderlayDefinitionPtr();
  OdDbUnderlayDefinitionPtr definition = OdDbUnderlayDefinitionPtr::cast(object.get());
  if (definition.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbUnderlayDefinition::desc());
  return definition;
}

// Two points stand for opposite corners of a rectangle and come back as its lower left and upper
// right. x and y are swapped separately: (5, 1) and (2, 7) become (2, 1) and (5, 7). Any other
// number of points is returned unchanged.
OdArray<OdGeFlatPoint> orderedUnderlayOutline(const OdArray<OdGeFlatPoint>& points) {
  if (points.length() != 2) return points;
  OdGeFlatPoint a = points[0], b = points[1];
  if (b.x < a.x) std::swap(a.x, b.x);
  if (b.y < a.y) std::swap(a.y, b.y);
  OdArray<OdGeFlatPoint> out;
  out.push_back(a);
  out.push_back(b);
  return out;
}

// ---- classes -------------------------------------------------------------------------------

OdDbUnderlayReference::OdDbUnderlayReference(OdDbEntityImpl* impl) : OdDbEntity(impl) {}

// clang-format off
#define RASTOVA_UNDERLAY_REFERENCE_KIND(Class, KindImpl)                                            \
  OdRxObjectPtr Class::newPairedObject() {                                                          \
    return OdRxObjectPtr(OdObjectWithImpl<Class, KindImpl>::allocatePairedObject(), kOdAdopt);      \
  }                                                                                                 \
  OdSmartPtr<Class> Class::createObject() {                                                         \
    if (!desc()) throw OdError(eNotInitializedYet);                                                 \
    return OdSmartPtr<Class>(OdObjectWithImpl<Class, KindImpl>::allocatePairedObject(), kOdAdopt);  \
  }
// clang-format on
RASTOVA_UNDERLAY_REFERENCE_KIND(OdDbDwfReference, OdDbDwfReferenceImpl)
RASTOVA_UNDERLAY_REFERENCE_KIND(OdDbDgnReference, OdDbDgnReferenceImpl)
RASTOVA_UNDERLAY_REFERENCE_KIND(OdDbPdfReference, OdDbPdfReferenceImpl)
#undef RASTOVA_UNDERLAY_REFERENCE_KIND

OdInt32 OdDbDwfReference::frameSetting(OdDbDatabase* database) const { return database->getDWFFRAME(); }
OdInt32 OdDbDgnReference::frameSetting(OdDbDatabase* database) const { return database->getDGNFRAME(); }
OdInt32 OdDbPdfReference::frameSetting(OdDbDatabase* database) const { return database->getPDFFRAME(); }

OdUInt32 OdDbPdfReference::setDrawTraitsImpl(OdGiDrawableTraits* traits) const {
  return OdDbUnderlayReference::setDrawTraitsImpl(traits) | 0x100;
}

// ---- fields --------------------------------------------------------------------------------

OdGePoint3d OdDbUnderlayReference::position() const {
  requireReadable();
  // Measured in the frame of the normal, not in world coordinates: placementTransform moves by it
  // first and turns into the world afterwards.
  return refImplOf(this)->m_position;
}
OdGeVector3d OdDbUnderlayReference::normal() const {
  requireReadable();
  return refImplOf(this)->m_normal;
}
double OdDbUnderlayReference::rotation() const {
  requireReadable();
  // Radians about the normal. setPlacementFromMatrix raises negative angles by a turn, while the
  // filers keep what they read.
  return refImplOf(this)->m_rotation;
}
OdGeScale3d OdDbUnderlayReference::scaleFactors() const {
  requireReadable();
  return refImplOf(this)->m_scale;
}
OdDbObjectId OdDbUnderlayReference::definitionId() const {
  requireReadable();
  return refImplOf(this)->m_definitionId;
}
void OdDbUnderlayReference::setDefinitionId(const OdDbObjectId& id) {
  requireWritable();
  refImplOf(this)->m_definitionId = id;
  // The polygon was built around the extents of the former item.
  refImplOf(this)->m_invertedClipCache.clear();
}
OdUInt8 OdDbUnderlayReference::flags() const {
  requireReadable();
  return refImplOf(this)->m_flags;
}
void OdDbUnderlayReference::setFlags(OdUInt8 flags) {
  requireWritable();
  // The exclusive or leaves the inverted bit set only when it changes. A change of the other bits
  // keeps the polygon, which does not depend on them.
  if ((flags ^ refImplOf(this)->m_flags) & kClipInverted) refImplOf(this)->m_invertedClipCache.clear();
  refImplOf(this)->m_flags = flags;
}
OdUInt8 OdDbUnderlayReference::contrast() const {
  requireReadable();
  return refImplOf(this)->m_contrast;
}
OdUInt8 OdDbUnderlayReference::fade() const {
  requireReadable();
  return refImplOf(this)->m_fade;
}
void OdDbUnderlayReference::setContrast(OdUInt8 value) {
  requireWritable();
  // Contrast and fade do not enter the polygon, so neither setter clears it.
  refImplOf(this)->m_contrast = value;
}
void OdDbUnderlayReference::setFade(OdUInt8 value) {
  requireWritable();
  refImplOf(this)->m_fade = value;
}
OdArray<OdGeFlatPoint> OdDbUnderlayReference::clipBoundary() const {
  requireReadable();
  // The points are in item coordinates, since effectiveClipPolygon compares them directly with the
  // item's extents.
  return refImplOf(this)->m_clipBoundary;
}
void OdDbUnderlayReference::setClipBoundary(const OdArray<OdGeFlatPoint>& points) {
  requireWritable();
  refImplOf(this)->m_clipBoundary = points;
  // effectiveClipPolygon looks at the cache before the boundary, so without this it would go on
  // answering the polygon of the old outline.
  refImplOf(this)->m_invertedClipCache.clear();
}

OdResult OdDbUnderlayReference::reservedSevenArgumentOperation(OdInt32, OdInt32, OdInt32, OdInt32, OdInt32, OdInt32,
                                                               OdInt32) const {
  return eNotApplicable;
}

bool OdDbUnderlayReference::frameShownOnScreen() const {
  requireReadable();
  OdDbDatabase* database = residentDatabase();
  // The setting is kept per kind in the database, so there is no answer for a reference outside
  // one.
  if (!database) throw OdError(eNoDatabase);
  return frameSetting(database) != 0;
}

bool OdDbUnderlayReference::frameShownInPlot() const {
  requireReadable();
  OdDbDatabase* database = residentDatabase();
  if (!database) throw OdError(eNoDatabase);
  // Only 1 counts here, while any value but 0 counts on screen: a setting of 2 shows the frame on
  // screen and leaves it out of the plot.
  return frameSetting(database) == 1;
}

bool OdDbUnderlayReference::isSnappableDefault() const {
  requireReadable();
  OdDbDatabase* database = residentDatabase();
  if (!database) throw OdError(eNoDatabase);
  OdDbHostAppServices* host = database->appServices();
  if (!host) return false;
  // The class must be exactly the PDF or the DGN one; every other class, even one derived from
  // these, takes the DWF setting.
  if (classDescriptor() == OdDbPdfReference::desc()) return host->getPDFOSNAP();
  if (classDescriptor() == OdDbDgnReference::desc()) return host->getDGNOSNAP();
  return host->getDWFOSNAP();
}

// ---- placement -----------------------------------------------------------------------------

OdGeMatrix3d OdDbUnderlayReference::placementTransform() const {
  requireReadable();
  const RefImpl* impl = refImplOf(this);
  const OdGeScale3d& s = impl->m_scale;
  // Applied from right to left: scale along the item's axes, turn about z, move within the frame
  // of the normal, then turn that frame into the world. setPlacementFromMatrix takes a matrix
  // apart on the same assumption, so the two must change together.
  return OdGeMatrix3d::normalFrameToWorld(impl->m_normal) *
         OdGeMatrix3d::makeTranslationMatrix(impl->m_position.asVector()) *
         OdGeMatrix3d::makeRotationMatrix(impl->m_rotation, OdGeVector3d(0.0, 0.0, 1.0)) *
         OdGeMatrix3d::makeAxisScaling(OdGeVector3d(s.sx, s.sy, s.sz));
}

// Splits a matrix into normal, position, rotation and scale. Three factors and one angle cannot
// hold a skew, so axes that are not square to each other are refused. The checks come before the
// first assignment, and a refused matrix leaves the fields as they were.
OdResult OdDbUnderlayReference::setPlacementFromMatrix(const OdGeMatrix3d& matrix) {
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  matrix.getAxes(origin, x, y, z);
  const double tolerance = geDefaultTolerance.equalVector();
  const auto perpendicular = [tolerance](const OdGeVector3d& a, const OdGeVector3d& b) {
    const double la = a.length(), lb = b.length();
    // The dot product is weighed against both lengths, so the test depends on the angle and not on
    // the scale: (100, 0, 0) and (1, 100, 0) give 100 against about 10000, a ratio near 0.01. An
    // axis of almost no length passes.
    return la <= tolerance || lb <= tolerance || std::fabs(a.dot(b)) <= tolerance * la * lb;
  };
  if (!perpendicular(x, y) || !perpendicular(y, z) || !perpendicular(x, z)) return eCannotTransformByNonOrthoMatrix;
  // A vanishing z axis passes the test above but gives no direction for the normal, and the
  // division below would fail.
  if (z.length() <= tolerance) return eCannotTransformByNonOrthoMatrix;
  requireWritable();
  RefImpl* impl = refImplOf(this);
  impl->m_normal = z / z.length();
  // Seen in the frame of the normal, the x axis lies in the plane, so its direction alone gives
  // the rotation and the origin is the position as stored.
  const OdGeMatrix3d local = OdGeMatrix3d::worldToNormalFrame(impl->m_normal) * matrix;
  local.getAxes(origin, x, y, z);
  double sx = x.length();
  const double sy = y.length(), sz = z.length();
  // Lengths lose the sign of a mirroring, so it is put on x. Axes (-1, 0, 0), (0, 1, 0), (0, 0, 1)
  // have determinant -1: sx becomes -1, x divided by it is (1, 0, 0), and the result is rotation 0
  // with scale (-1, 1, 1).
  if (local.determinantOf3x3() <= 0.0) sx = -sx;
  if (sx != 0.0) x = x / sx;
  double angle = std::atan2(x.y, x.x);
  // atan2 answers from minus half a turn to half a turn; a quarter turn clockwise is thus stored
  // as three quarters of a turn.
  if (angle < 0.0) angle += kTurn;
  impl->m_scale = OdGeScale3d(sx, sy, sz);
  impl->m_rotation = angle;
  impl->m_position = origin;
  return eOk;
}

OdResult OdDbUnderlayReference::applyTransformDefault(const OdGeMatrix3d& xform) {
  requireWritable();
  // A transform that would skew the reference is refused here too: stretching only x by 2 when the
  // reference is turned by 45 degrees leaves its axes no longer square.
  return setPlacementFromMatrix(xform * placementTransform());
}

// Builds, once, the polygon used for an inverted clip. The inverted flag is not looked at, so
// callers check it first. The result refers to an array inside the implementation object, which
// setters clear or replace; copy it before changing the boundary.
const OdArray<OdGeFlatPoint>& OdDbUnderlayReference::effectiveClipPolygon() const {
  const RefImpl* impl = refImplOf(this);
  if (!impl->m_invertedClipCache.isEmpty()) return impl->m_invertedClipCache;
  const OdArray<OdGeFlatPoint>& boundary = impl->m_clipBoundary;
  // Fewer than two points span no area, so there is nothing to invert.
  if (boundary.length() < 2) return boundary;
  OdDbUnderlayDefinitionPtr definition = openUnderlayDefinition(impl->m_definitionId);
  // Without an item there are no extents to build from. The boundary is answered but not cached,
  // so a later call can still build the polygon once an item is held. The query may itself load
  // the document.
  if (definition.isNull() || !definition->hasLoadedItem() || definition->underlayItem().isNull()) return boundary;
  OdGeFlatPoint itemMin, itemMax;
  definition->underlayItem()->contentExtents(itemMin, itemMax);
  // The negated form also catches extents that are not numbers, along with the empty box whose
  // minimum lies above its maximum. The plain boundary is cached in that case.
  if (!(itemMin.x <= itemMax.x && itemMin.y <= itemMax.y)) {
    impl->m_invertedClipCache = boundary;
    return impl->m_invertedClipCache;
  }
  OdArray<OdGeFlatPoint> working;
  if (boundary.length() == 2) working = orderedUnderlayOutline(boundary);
  OdGeFlatPoint lo, hi;
  boundaryBox(boundary, lo, hi);
  // The outer box covers the item and the boundary together, so a boundary reaching past the item
  // still lies within it: item x from 0 to 10 and boundary x from -2 to 4 give -2 to 10.
  const OdGeFlatPoint outerLo(std::min(itemMin.x, lo.x), std::min(itemMin.y, lo.y));
  const OdGeFlatPoint outerHi(std::max(itemMax.x, hi.x), std::max(itemMax.y, hi.y));
  constexpr double kTouch = 1e-10, kInset = 0.0004;
  // A boundary that reaches the outer box is moved inside it, so that the polygon stays simple.
  if (std::fabs(outerLo.x - lo.x) <= kTouch || std::fabs(outerLo.y - lo.y) <= kTouch ||
      std::fabs(outerHi.x - hi.x) <= kTouch || std::fabs(outerHi.y - hi.y) <= kTouch) {
    working = boundary;
    // With an item from (0, 0) to (10, 8) and a boundary from (0, 0) to (10, 5), the left, bottom
    // and right sides touch: the corners move to (0.0004, 0.0004) and (9.9996, 5). The side at 5
    // touches nothing and stays.
    for (OdGeFlatPoint& p : working) {
      if (std::fabs(p.x - outerLo.x) <= kTouch) p.x += kInset;
      if (std::fabs(p.y - outerLo.y) <= kTouch) p.y += kInset;
      if (std::fabs(p.x - outerHi.x) <= kTouch) p.x -= kInset;
      if (std::fabs(p.y - outerHi.y) <= kTouch) p.y -= kInset;
    }
  }
  OdGeExtents3d outer;
  outer.includePoint(OdGePoint3d(outerLo.x, outerLo.y, 0.0));
  outer.includePoint(OdGePoint3d(outerHi.x, outerHi.y, 0.0));
  OdGeFlatPointArray polygon;
  // An empty working copy means a boundary of three or more points that touches no side, which is
  // passed as it stands. If no polygon can be built, the boundary is cached instead and the
  // attempt is not repeated until the cache is cleared.
  if (OdDbSpatialFilter::buildInvertedPolygon(working.isEmpty() ? boundary : working, outer, polygon))
    impl->m_invertedClipCache = polygon;
  else
    impl->m_invertedClipCache = boundary;
  return impl->m_invertedClipCache;
}

// ---- layers and snapping -------------------------------------------------------------------

OdInt32 OdDbUnderlayReference::layerEntryCount() const {
  requireReadable();
  OdDbUnderlayDefinitionPtr definition = openUnderlayDefinition(refImplOf(this)->m_definitionId);
  // The query may load the document, so even a count can take the time of opening a file.
  if (definition.isNull() || !definition->hasLoadedItem()) return 0;
  OdDbUnderlayItemPtr item = definition->underlayItem();
  return item.isNull() ? 0 : item->layerCount();
}

// The name comes from the item, but the state comes from this reference: whatever state the item
// reports is replaced by 0 for a layer on the override list and 1 for all others.
OdResult OdDbUnderlayReference::layerEntryAt(OdInt32 index, OdDbUnderlayLayerEntry& entry) const {
  requireReadable();
  const RefImpl* impl = refImplOf(this);
  if (impl->m_definitionId.isNull()) return eNullObjectId;
  OdDbUnderlayDefinitionPtr definition = openUnderlayDefinition(impl->m_definitionId);
  if (definition.isNull() || !definition->hasLoadedItem() || definition->underlayItem().isNull()) return eFileNotFound;
  const OdResult result = definition->underlayItem()->layerAt(index, entry);
  if (result != eOk) return result;
  bool listed = false;
  const OdResBufPtr chain = xDataFor(OdString(kLayerOverrideApp));
  OdUInt32 guard = 0;
  // The walk starts at the second entry because the first holds the application name. The guard
  // ends a chain that is linked back on itself.
  for (OdResBufPtr item = chain.isNull() ? OdResBufPtr() : chain->next(); !item.isNull() && guard < kChainGuard;
       item = item->next(), ++guard) {
    if (item->stringValue() == entry.name()) {
      listed = true;
      break;
    }
  }
  entry.setState(listed ? 0 : 1);
  return eOk;
}

OdResult OdDbUnderlayReference::snapPointsWithMatrix(OdInt32 snapMode, OdInt64 gsMarker, const OdGePoint3d& pickPoint,
                                                     const OdGePoint3d& lastPoint, const OdGeMatrix3d& insertTransform,
                                                     OdGePoint3dArray& points) const {
  requireReadable();
  const RefImpl* impl = refImplOf(this);
  if (impl->m_definitionId.isNull()) return eNullObjectId;
  OdDbUnderlayDefinitionPtr definition = openUnderlayDefinition(impl->m_definitionId);
  if (definition.isNull() || !definition->hasLoadedItem() || definition->underlayItem().isNull()) return eFileNotFound;
  OdArray<OdInt32> markers;
  // The second transform is passed as identity, and the markers are dropped when the call returns;
  // the caller receives only the points.
  return definition->underlayItem()->collectSnapPoints(placementTransform(), snapMode, gsMarker, pickPoint, lastPoint,
                                                       OdGeMatrix3d(), insertTransform, points, markers);
}

// ---- filing --------------------------------------------------------------------------------

OdResult OdDbUnderlayReference::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  RefImpl* impl = refImplOf(this);
  // The stream carries no tags, so the fields must be read in exactly the order and widths of
  // writeDwgFields; a change in one needs the same change in the other.
  impl->m_normal = filer->readVector3d();
  impl->m_position = filer->readPoint3d();
  impl->m_rotation = filer->readDouble();
  impl->m_scale.sx = filer->readDouble();
  impl->m_scale.sy = filer->readDouble();
  impl->m_scale.sz = filer->readDouble();
  impl->m_definitionId = filer->readHardPointerRef();
  impl->m_flags = filer->readUInt8();
  impl->m_contrast = filer->readUInt8();
  impl->m_fade = filer->readUInt8();
  // The count comes from the stream, so the reserve is capped and the array grows only as points
  // are read.
  const OdUInt32 count = filed::readDwgItemCount(filer, kRawPointBits);
  impl->m_clipBoundary.clear();
  impl->m_clipBoundary.reserve(filed::cappedReserve(count));
  for (OdUInt32 i = 0; i < count; ++i) impl->m_clipBoundary.push_back(filer->readPoint2d());
  impl->m_invertedClipCache.clear();
  // The flags read above decide whether a polygon follows, under the same condition as in
  // writeDwgFields. In a file none follows, and the cache stays empty until the polygon is asked
  // for.
  if ((impl->m_flags & kClipInverted) != 0 && filer->kindOfFiler() != OdDbFiler::kFileFiler) {
    const OdInt16 stored = filer->readInt16();
    const OdUInt32 m = filed::checkDwgItemCount(filer, stored, kRawPointBits);
    impl->m_invertedClipCache.reserve(filed::cappedReserve(m));
    for (OdUInt32 i = 0; i < m; ++i) impl->m_invertedClipCache.push_back(filer->readPoint2d());
  }
  return eOk;
}

void OdDbUnderlayReference::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbEntity::writeDwgFields(filer);
  const RefImpl* impl = refImplOf(this);
  filer->writeVector3d(impl->m_normal);
  filer->writePoint3d(impl->m_position);
  filer->writeDouble(impl->m_rotation);
  filer->writeDouble(impl->m_scale.sx);
  filer->writeDouble(impl->m_scale.sy);
  filer->writeDouble(impl->m_scale.sz);
  filer->writeHardPointerRef(impl->m_definitionId);
  filer->writeUInt8(impl->m_flags);
  filer->writeUInt8(impl->m_contrast);
  filer->writeUInt8(impl->m_fade);
  filer->writeInt32(static_cast<OdInt32>(impl->m_clipBoundary.length()));
  for (const OdGeFlatPoint& p : impl->m_clipBoundary) filer->writePoint2d(p);
  if ((impl->m_flags & kClipInverted) != 0 && filer->kindOfFiler() != OdDbFiler::kFileFiler) {
    // With an empty cache this opens the definition and may load the document in the middle of
    // writing.
    const OdArray<OdGeFlatPoint>& polygon = effectiveClipPolygon();
    // The count goes out as a signed 16-bit number, so it stops at 32767. The loop uses the same
    // limit, which keeps count and points in step for the reader.
    const OdUInt32 m = std::min<OdUInt32>(polygon.length(), 0x7FFF);
    filer->writeInt16(static_cast<OdInt16>(m));
    for (OdUInt32 i = 0; i < m; ++i) filer->writePoint2d(polygon[i]);
  }
}

OdResult OdDbUnderlayReference::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  // Without the marker the call still succeeds and the fields, the boundary included, keep their
  // values.
  if (!filer->isAtSubclassMarker(OdString(kRefMarker))) return eOk;
  RefImpl* impl = refImplOf(this);
  // Groups 11 and 12 append one point each, so points from before must go first. The other groups
  // each set a field of their own and may come in any order.
  impl->m_clipBoundary.clear();
  impl->m_invertedClipCache.clear();
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 10: impl->m_position = filer->readPoint3d(); break;
      case 41: impl->m_scale.sx = filer->readDouble(); break;
      case 42: impl->m_scale.sy = filer->readDouble(); break;
      case 43: impl->m_scale.sz = filer->readDouble(); break;
      case 50: impl->m_rotation = filer->readAngle(); break;
      case 210: impl->m_normal = filer->readVector3d(); break;
      case 280: impl->m_flags = filer->readUInt8(); break;
      case 281: impl->m_contrast = filer->readUInt8(); break;
      case 282: impl->m_fade = filer->readUInt8(); break;
      case 340: impl->m_definitionId = filer->readObjectId(); break;
      case 11: impl->m_clipBoundary.push_back(filer->readPoint2d()); break;
      case 12: impl->m_invertedClipCache.push_back(filer->readPoint2d()); break;
      case 170: {
        // Only a capacity hint, and never a large one.
        const OdInt16 hint = filer->readInt16();
        // The number of points follows from the groups 12 that arrive; a hint of 0 or below is
        // ignored.
        if (hint > 0) impl->m_invertedClipCache.reserve(filed::cappedReserve(OdUInt64(hint)));
        break;
      }
      default: break;
    }
  }
  return eOk;
}

void OdDbUnderlayReference::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFields(filer);
  const RefImpl* impl = refImplOf(this);
  const bool all = filer->writesDefaultValues();
  filer->writeString(100, OdString(kRefMarker));
  filer->writeObjectId(340, impl->m_definitionId);
  filer->writePoint3d(10, impl->m_position);
  // Scale factors of 1, a rotation of 0 and a normal along z are left out unless the filer asks
  // for defaults, so the reader must begin with these values.
  if (all || impl->m_scale.sx != 1.0) filer->writeDouble(41, impl->m_scale.sx);
  if (all || impl->m_scale.sy != 1.0) filer->writeDouble(42, impl->m_scale.sy);
  if (all || impl->m_scale.sz != 1.0) filer->writeDouble(43, impl->m_scale.sz);
  if (all || impl->m_rotation != 0.0) filer->writeAngle(50, impl->m_rotation);
  if (all || filer->kindOfFiler() == OdDbFiler::kBagFiler || impl->m_normal != OdGeVector3d(0.0, 0.0, 1.0))
    filer->writeVector3d(210, impl->m_normal);
  // Written always: a value equal to the writer's default would otherwise come back as the
  // reader's (flags 0x0B, contrast and fade of the kind).
  filer->writeUInt8(280, impl->m_flags);
  filer->writeUInt8(281, impl->m_contrast);
  filer->writeUInt8(282, impl->m_fade);
  for (const OdGeFlatPoint& p : impl->m_clipBoundary) filer->writePoint2d(11, p);
  // The condition is that of the DWG stream: a file carries only the boundary and the flag.
  if ((impl->m_flags & kClipInverted) != 0 && filer->kindOfFiler() != OdDbFiler::kFileFiler) {
    const OdArray<OdGeFlatPoint>& polygon = effectiveClipPolygon();
    const OdUInt32 m = std::min<OdUInt32>(polygon.length(), 0x7FFF);
    filer->writeInt16(170, static_cast<OdInt16>(m));
    for (OdUInt32 i = 0; i < m; ++i) filer->writePoint2d(12, polygon[i]);
  }
}

// ---- older versions ------------------------------------------------------------------------

void OdDbUnderlayReferenceImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  eraseWhenSavedToR12(this, object, format, version);
  // Only versions after R12 up to R2007 get the replacement; later ones keep the boundary and its
  // inverted flag as they are.
  if (version <= OdDb::kDwgVersionR12 || version > OdDb::kDwgVersionR2007) return;
  if ((m_flags & OdDbUnderlayReference::kClipInverted) == 0 || !odDbSaveRoundTripOn(object)) return;
  // Taken as a copy, because the reference may point to the very boundary that is assigned below.
  const OdArray<OdGeFlatPoint> polygon = static_cast<OdDbUnderlayReference*>(object)->effectiveClipPolygon();
  // A polygon of fewer than three points means that none was built, as for a two-corner boundary
  // without a loaded item; the boundary is then saved as it is.
  if (m_clipBoundary.length() < 2 || polygon.length() < 3) return;
  // The chain holds the first key, the boundary, the second key and the polygon: a boundary of 2
  // points and a polygon of 10 make 14 entries.
  OdResBufPtr chain = OdResBuf::newWithString(102, OdString(kRoundTripKey));
  OdResBufPtr last = chain;
  // The head stays in chain while last moves to the newest entry, so each entry is linked without
  // walking the chain again.
  const auto append = [&last](const OdResBufPtr& item) {
    last->linkNext(item.get());
    last = item;
  };
  for (const OdGeFlatPoint& p : m_clipBoundary) append(OdResBuf::newWithPoint2d(10, p));
  append(OdResBuf::newWithString(102, OdString(kRoundTripCompareKey)));
  for (const OdGeFlatPoint& p : polygon) append(OdResBuf::newWithPoint2d(10, p));
  odDbParkRoundTripItems(object, chain.get());
  // This comes after the boundary was put into the chain, which from here on is the only place
  // that still holds it.
  m_clipBoundary = polygon;
}

// Reverses downgradeForSave. The parked boundary returns only if the loaded one still equals the
// polygon saved in its place; if the outline was edited in between, the edited one stays.
void OdDbUnderlayReferenceImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbEntityImpl::upgradeAfterLoad(object, format, version);
  if (object->extensionDictionaryId().isNull()) return;
  OdDbRoundTripReader reader(object);
  if (!reader.hasContainer()) {
    // Each way out after the reader was made calls finish on it.
    reader.finish();
    return;
  }
  OdResBufPtr previous;
  OdResBufPtr item = reader.findEntry(OdString(kRoundTripKey), previous);
  if (item.isNull()) {
    reader.finish();
    return;
  }
  OdArray<OdGeFlatPoint> boundary;
  // One count serves both walks, so together they cover no more than the guard allows.
  OdUInt32 guard = 0;
  for (item = item->next(); !item.isNull() && item->typeCode() == 10 && guard < kChainGuard;
       item = item->next(), ++guard)
    boundary.push_back(OdGeFlatPoint(item->pointValue().x, item->pointValue().y));
  // The first walk stops at the first entry that is not a point, which must be the second key;
  // otherwise there is nothing to compare with.
  bool matches = !item.isNull() && item->typeCode() == 102 && item->stringValue() == OdString(kRoundTripCompareKey);
  OdUInt32 compared = 0;
  if (matches) {
    for (item = item->next(); !item.isNull() && item->typeCode() == 10 && guard < kChainGuard;
         item = item->next(), ++compared, ++guard) {
      const OdGeFlatPoint p(item->pointValue().x, item->pointValue().y);
      // The index is tested before the array is read, so a parked polygon longer than the boundary
      // counts as a mismatch and is not read past the end.
      if (compared >= m_clipBoundary.length() || !samePoint(p, m_clipBoundary[compared], 1e-10)) matches = false;
    }
  }
  // The equal count catches a parked polygon that is shorter than the boundary, which the loop
  // alone would accept: 8 matching points against a boundary of 10 must fail.
  if (matches && compared == m_clipBoundary.length() && boundary.length() >= 2) {
    // The loaded outline is the inverted polygon already, so it becomes the cache and need not be
    // built from the item's extents again. It must be moved there before the boundary is
    // overwritten.
    m_invertedClipCache = m_clipBoundary;
    m_clipBoundary = boundary;
  }
  // Done whether or not the boundary was restored, as the parked data has served its purpose after
  // one comparison.
  reader.cutAfter(previous);
  reader.finish(true);
}
