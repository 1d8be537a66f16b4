/*
 * Implements a clip boundary stored as 2D points in clip space, with optional front and back
 * distances and an inverted mode that keeps what lies outside the boundary. Setters and the DWG
 * and DXF readers fill one implementation object; queries read it and fill two caches in it, the
 * extents and the inverted polygon, even through const methods. Code that changes the points,
 * distances or matrices must therefore reset the cache that depends on them. The inverted polygon
 * is a frame around the drawn block reference joined to the boundary by a thin slit. File filers
 * do not carry the inverted flag, so the save conversion stores the polygon as the boundary and
 * parks the real points, and the load conversion puts them back.
 */
#include "database/nongraphical/OdDbSpatialFilter.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/nongraphical/OdDbSpatialFilterImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/xdata/OdResBuf.h"
#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbClassRegistration.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "gi/interfaces/OdGiClipBoundary.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/RxInit.h"
#include "runtime/strings/OdString.h"

ODDB_DEFINE_MEMBERS(OdDbSpatialFilter, OdDbSpatialFilterImpl, OdDbFilter, OdDbFilter)

using SpatialFilterImpl = OdDbSpatialFilterImpl;

namespace {

// The marker separates this class's DXF data from that of its base. The two keys below are written
// by downgradeForSave and searched by upgradeAfterLoad, so changing one would leave the parked
// boundary in existing files unfound.
const OdChar* const kSpatialFilterMarker = OD_T("AcDbSpatialFilter");
const OdChar* const kRoundTripKey = OD_T("ACAD_INVERTEDCLIP_ROUNDTRIP");
const OdChar* const kRoundTripCompareKey = OD_T("ACAD_INVERTEDCLIP_ROUNDTRIP_COMPARE");

// Half the width of the slit that joins the frame to the boundary of an inverted clip.
constexpr double kSlitOffset = 0.00004;
// Simple-polygon testing is quadratic; a boundary from a file is bounded by its 16-bit count, the
// test is bounded here so that a hostile file cannot stall the drawing.
constexpr OdUInt32 kMaxTestedVertices = 10000;

SpatialFilterImpl* filterImplOf(const OdDbSpatialFilter* filter) { return SpatialFilterImpl::getImpl(filter); }

// The database's striped lock: one of a pool of locks, chosen by the object's address, taken only
// while the database runs multi-threaded.
class StripedLockGuard {
 public:
  // Without a database, or with threading mode 0, no lock is taken and m_lock stays null, which
  // the destructor checks.
  StripedLockGuard(const void* key, OdDbDatabase* database) {
    if (!database) return;
    OdDbDatabaseImpl* dbImpl = OdDbDatabaseImpl::getImpl(database);
    if (!dbImpl || dbImpl->multiThreadingMode() == 0) return;
    // The pool is shared by all databases, and two objects may fall on the same lock. The locks
    // are recursive because a thread that holds one can come back to it, for instance when
    // measuring a reference asks this filter or another one for its boundary.
    static std::recursive_mutex pool[16];
    // The low four address bits are dropped because they hardly differ between aligned objects. An
    // object at 0x1230 gives 0x123, which is 291, and 291 % 16 picks lock 3.
    m_lock = &pool[(reinterpret_cast<std::uintptr_t>(key) >> 4) % 16];
    m_lock->lock();
  }
  ~StripedLockGuard() {
    if (m_lock) m_lock->unlock();
  }
  // A copy would release the same lock a second time.
  StripedLockGuard(const StripedLockGuard&) = delete;
  StripedLockGuard& operator=(const StripedLockGuard&) = delete;

 private:
  std::recursive_mutex* m_lock = nullptr;
};

// A count that the 16-bit count fields can hold.
OdUInt16 checkedCount(OdUInt32 size) {
  // The count is checked before it is narrowed; otherwise 65537 points would be filed with a count
  // of 1 and the reader would take the remaining points for the fields that follow.
  if (size > 0xFFFF) throw OdError(eInvalidInput);
  return static_cast<OdUInt16>(size);
}

// Files the upper three rows, row by row, 12 values in all. The fourth row is not filed; readRows
// leaves it as a default matrix has it. Both must keep the same order.
void writeRows(OdDbDwgFiler* filer, const OdGeMatrix3d& m) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) filer->writeDouble(m(r, c));
}

OdGeMatrix3d readRows(OdDbDwgFiler* filer) {
  OdGeMatrix3d m;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) m(r, c) = filer->readDouble();
  return m;
}

void writeDxfRows(OdDbDxfFiler* filer, const OdGeMatrix3d& m) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) filer->writeDouble(40, m(r, c));
}

double cross(const OdGeFlatVector& a, const OdGeFlatVector& b) { return a.x * b.y - a.y * b.x; }
double length(const OdGeFlatVector& v) { return std::sqrt(v.x * v.x + v.y * v.y); }
double distance(const OdGeFlatPoint& a, const OdGeFlatPoint& b) { return length(b - a); }

// Orientation of c against the line a-b: exact signs, no tolerance, so that the two sides of the
// slit (a few hundred-thousandths apart) are told apart.
int orientation(const OdGeFlatPoint& a, const OdGeFlatPoint& b, const OdGeFlatPoint& c) {
  const double v = cross(b - a, c - a);
  return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0);
}

bool onSegment(const OdGeFlatPoint& a, const OdGeFlatPoint& b, const OdGeFlatPoint& p) {
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
         p.y <= std::max(a.y, b.y);
}

// Touching counts as meeting. The first test finds segments whose ends lie on different sides of
// each other; the four that follow catch an end that lies exactly on the other segment, including
// collinear overlaps, where all the orientations are 0.
bool segmentsMeet(const OdGeFlatPoint& a, const OdGeFlatPoint& b, const OdGeFlatPoint& c, const OdGeFlatPoint& d) {
  const int o1 = orientation(a, b, c), o2 = orientation(a, b, d);
  const int o3 = orientation(c, d, a), o4 = orientation(c, d, b);
  if (o1 != o2 && o3 != o4) return true;
  if (o1 == 0 && onSegment(a, b, c)) return true;
  if (o2 == 0 && onSegment(a, b, d)) return true;
  if (o3 == 0 && onSegment(c, d, a)) return true;
  if (o4 == 0 && onSegment(c, d, b)) return true;
  return false;
}

// More than 2 vertices (a repeated closing point not counted) and no two edges that meet other
// than neighbours at their shared vertex.
bool isSimplePolygon(const OdGeFlatPointArray& input) {
  OdUInt32 n = input.size();
  // A repeated closing point would form an edge of length zero, so the last point is ignored when
  // it equals the first exactly.
  if (n > 1 && input[0].x == input[n - 1].x && input[0].y == input[n - 1].y) --n;
  // A polygon above the limit is reported as not simple without being tested, which makes
  // invertedBoundary fall back to the plain boundary.
  if (n <= 2 || n > kMaxTestedVertices) return false;
  for (OdUInt32 i = 0; i < n; ++i) {
    const OdGeFlatPoint& a = input[i];
    const OdGeFlatPoint& b = input[(i + 1) % n];
    for (OdUInt32 j = i + 1; j < n; ++j) {
      const OdGeFlatPoint& c = input[j];
      const OdGeFlatPoint& d = input[(j + 1) % n];
      const bool next = j == i + 1;
      // The last edge ends at vertex 0, where the first edge starts, so these two are neighbours
      // as well.
      const bool wrap = i == 0 && j == n - 1;
      if (next || wrap) {
        // Neighbours share one vertex; they must not fold back onto each other.
        const OdGeFlatPoint& shared = next ? b : a;
        const OdGeFlatPoint& p = next ? a : b;
        const OdGeFlatPoint& q = next ? d : c;
        // Collinear neighbours are a fold only when both run from the shared vertex in the same
        // direction. For (0,0), (2,0), (1,0) the product is (-2)(-1) = 2 and the polygon is
        // refused; for (0,0), (1,0), (2,0) it is (-1)(1) = -1, a straight continuation, which is
        // allowed.
        if (orientation(p, shared, q) == 0 && cross(p - shared, q - shared) == 0.0 &&
            ((p - shared).x * (q - shared).x + (p - shared).y * (q - shared).y) > 0.0)
          return false;
        continue;
      }
      if (segmentsMeet(a, b, c, d)) return false;
    }
  }
  return true;
}

// Restores the two flags when the measure ends, also on error.
class FlagsOffForMeasure {
 public:
  // Both flags are saved before they are cleared. While m_inverted is off, queryClipBoundary
  // returns the plain points, so a measure that asks for the clip boundary cannot start
  // invertedBoundary again.
  explicit FlagsOffForMeasure(SpatialFilterImpl* i) : m_impl(i), m_enabled(i->m_enabled), m_inverted(i->m_inverted) {
    i->m_enabled = false;
    i->m_inverted = false;
  }
  ~FlagsOffForMeasure() {
    m_impl->m_enabled = m_enabled;
    m_impl->m_inverted = m_inverted;
  }
  FlagsOffForMeasure(const FlagsOffForMeasure&) = delete;
  FlagsOffForMeasure& operator=(const FlagsOffForMeasure&) = delete;

 private:
  SpatialFilterImpl* m_impl;
  bool m_enabled;
  bool m_inverted;
};

// The block reference whose extension dictionary holds the filter: filter, its dictionary, the
// extension dictionary, the reference.
OdDbEntityPtr owningReference(const OdDbSpatialFilter* filter) {
  // Each step opens the object behind the id and moves on to its owner: after two steps the id has
  // gone from the filter's dictionary through the extension dictionary to the reference. A missing
  // link or an owner of another class gives null, and invertedBoundary then frames by the
  // boundary's own extents.
  OdDbObjectId id = filter->recordedOwnerId();
  for (int step = 0; step < 2 && !id.isNull(); ++step) {
    OdDbObjectPtr dictionary = id.fetchObject(OdDb::kForRead, false);
    if (dictionary.isNull()) return OdDbEntityPtr();
    id = dictionary->recordedOwnerId();
  }
  if (id.isNull()) return OdDbEntityPtr();
  OdDbObjectPtr owner = id.fetchObject(OdDb::kForRead, false);
  if (!isOfBuiltinClass(owner.get(), kTypeOfOdDbBlockReference)) return OdDbEntityPtr();
  return OdDbEntityPtr::cast(owner);
}

// The drawn extents of the reference with the filter switched off, its boundary points (mapped by
// the boundary's placement) among them, grown by 5% of their size on each axis; an empty measure
// becomes a point box at the origin. Rays and infinite lines are framed so too: a frame grown by
// 1e10 would make the clip's tolerance (relative to its largest coordinate) swallow the slit and
// the boundary.
OdGeExtents3d measuredReference(const OdDbEntity* reference, const SpatialFilterImpl* filter,
                                const OdGeMatrix3d& placement) {
  OdGeExtents3d box;
  // A failed measure may leave anything in the box, so it starts over from an empty one; the
  // boundary points below can still fill it.
  if (reference->geometricExtents(box) != eOk || !box.isNonEmpty()) box = OdGeExtents3d();
  OdGeMatrix3d fromClip;
  // When the clip matrix cannot be inverted, the boundary points are left out and the box holds
  // the drawn extents alone.
  if (filter->m_toClipSpace.invertInto(fromClip, 1e-300)) {
    const OdGeMatrix3d toWorld = placement * fromClip;
    const OdGeFlatPointArray& points = filter->m_points;
    for (const OdGeFlatPoint& p : points)
      box.includePoint(OdGeMatrix3d::transformPoint(toWorld, OdGePoint3d(p.x, p.y, 0.0)));
    // Two points are opposite corners of a rectangle. Once mapped, the rectangle may be rotated,
    // and then the two given corners no longer bound it, so the other two are included as well.
    if (points.size() == 2) {
      box.includePoint(OdGeMatrix3d::transformPoint(toWorld, OdGePoint3d(points[0].x, points[1].y, 0.0)));
      box.includePoint(OdGeMatrix3d::transformPoint(toWorld, OdGePoint3d(points[1].x, points[0].y, 0.0)));
    }
  }
  if (!box.isNonEmpty()) box.set(geOriginPoint, geOriginPoint);
  // The margin is added on both sides: a box 10 wide gets 0.5 at each end and becomes 11 wide. An
  // axis of size zero does not grow.
  const OdGeVector3d size = box.maxPoint() - box.minPoint();
  const OdGeVector3d grow(size.x * 0.05, size.y * 0.05, size.z * 0.05);
  box.set(box.minPoint() - grow, box.maxPoint() + grow);
  return box;
}

// Comparisons with NaN are false, so a box with such a coordinate fails too. invertedBoundary
// relies on a box that was never set failing this test, since that is how it notices that no
// reference was measured.
bool isValidBox(const OdGeExtents3d& box) {
  const OdGePoint3d& a = box.minPoint();
  const OdGePoint3d& b = box.maxPoint();
  return a.x <= b.x && a.y <= b.y && a.z <= b.z;
}

}  // namespace

// Registration.

void OdDbSpatialFilter::rxInit() {
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(OD_T("AcDbSpatialFilter"), OdDbFilter::desc(), newPairedObject, 20, 0, 0,
                                      OD_T("SPATIAL_FILTER"), OD_T("ObjectDBX Classes"), 128);
}

void OdDbSpatialFilter::rxUninit() {
  // The descriptor is cleared only after it was retired; newInstance throws from then on.
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

OdDbSpatialFilterPtr OdDbSpatialFilter::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbSpatialFilterPtr::cast(desc()->createInstance());
}

SpatialFilterImpl* SpatialFilterImpl::getImpl(const OdDbSpatialFilter* filter) {
  return static_cast<SpatialFilterImpl*>(OdDbObjectImpl::getImpl(filter));
}

OdRxClass* OdDbSpatialFilter::matchingIndexKind() const {
  // The index class is looked up by name at run time, so this code needs no link to the class
  // itself. Without a class dictionary the result is null.
  OdSmartPtr<OdRxDictionary> classes = classDictionary();
  if (classes.isNull()) return nullptr;
  // The descriptor stays in the class dictionary; no reference needs to be kept.
  return OdSmartPtr<OdRxClass>::cast(classes->itemByKey(OdString(OD_T("AcDbSpatialIndex")))).heldObject();
}

// DWG filing.

void OdDbSpatialFilter::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbFilter::writeDwgFields(filer);
  const SpatialFilterImpl* self = filterImplOf(this);
  // A count above 32767 is filed as a negative number and restored by the unsigned cast in
  // readDwgFields: 40000 is written as -25536 and read as 40000.
  filer->writeInt16(static_cast<OdInt16>(checkedCount(self->m_points.size())));
  for (const OdGeFlatPoint& p : self->m_points) filer->writePoint2d(p);
  filer->writeVector3d(self->m_normal);
  filer->writePoint3d(self->m_origin);
  filer->writeInt16(self->m_enabled ? 1 : 0);
  filer->writeInt16(self->m_clipFront ? 1 : 0);
  // A distance is filed only when its flag is set. The reader decides by the same flag whether to
  // read one, so the two must agree or all later fields shift.
  if (self->m_clipFront) filer->writeDouble(self->m_frontClip);
  filer->writeInt16(self->m_clipBack ? 1 : 0);
  if (self->m_clipBack) filer->writeDouble(self->m_backClip);
  writeRows(filer, self->m_inverseBlockTransform);
  writeRows(filer, self->m_toClipSpace);
  // The data for a file ends here. Other filers, such as those used for copying, also get the
  // inverted flag and the finished polygon, so the receiving object need not measure a reference.
  if (filer->kindOfFiler() == OdDbFiler::kFileFiler) return;
  filer->writeBool(self->m_inverted);
  if (!self->m_inverted) return;
  const OdGeFlatPointArray polygon = invertedBoundary();
  filer->writeInt16(static_cast<OdInt16>(checkedCount(polygon.size())));
  for (const OdGeFlatPoint& p : polygon) filer->writePoint2d(p);
}

OdResult OdDbSpatialFilter::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult status = OdDbFilter::readDwgFields(filer);
  if (status != eOk) return status;
  SpatialFilterImpl* self = filterImplOf(this);
  // Counts are 16 bits wide, so at most 65535 points; each point read fails at the end of the data.
  const OdUInt16 count = static_cast<OdUInt16>(filer->readInt16());
  // The points are collected apart and assigned once all are read, so a read that fails among them
  // leaves the old boundary in place.
  OdGeFlatPointArray points;
  points.reserve(count);
  for (OdUInt32 i = 0; i < count; ++i) points.append(filer->readPoint2d());
  self->m_points = points;
  self->m_normal = filer->readVector3d();
  self->m_origin = filer->readPoint3d();
  self->m_enabled = filer->readInt16() != 0;
  self->m_clipFront = filer->readInt16() != 0;
  // A switched off distance is held as kNoClip, the value by which setDefinition recognises an
  // unclipped side.
  self->m_frontClip = self->m_clipFront ? filer->readDouble() : kNoClip;
  self->m_clipBack = filer->readInt16() != 0;
  self->m_backClip = self->m_clipBack ? filer->readDouble() : kNoClip;
  self->m_inverseBlockTransform = readRows(filer);
  self->m_toClipSpace = readRows(filer);
  // Both caches belong to the previous definition. The inverted polygon may be filled again below,
  // from the filer.
  self->m_extentsValid = false;
  self->m_invertedCache.clear();
  // A file has no inverted flag, so the filter loads as a normal one; upgradeAfterLoad turns it
  // back into an inverted one when it finds matching parked data.
  if (filer->kindOfFiler() == OdDbFiler::kFileFiler) {
    self->m_inverted = false;
    return eOk;
  }
  self->m_inverted = filer->readBool();
  if (self->m_inverted) {
    const OdUInt16 cached = static_cast<OdUInt16>(filer->readInt16());
    OdGeFlatPointArray polygon;
    polygon.reserve(cached);
    for (OdUInt32 i = 0; i < cached; ++i) polygon.append(filer->readPoint2d());
    self->m_invertedCache = polygon;
  }
  return eOk;
}

// DXF filing.

void OdDbSpatialFilter::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbFilter::writeDxfFields(filer);
  const SpatialFilterImpl* self = filterImplOf(this);
  filer->writeString(100, OdString(kSpatialFilterMarker));
  filer->writeInt16(70, static_cast<OdInt16>(checkedCount(self->m_points.size())));
  for (const OdGeFlatPoint& p : self->m_points) filer->writePoint2d(10, p);
  filer->writeVector3d(210, self->m_normal);
  filer->writePoint3d(11, self->m_origin);
  filer->writeInt16(71, self->m_enabled ? 1 : 0);
  filer->writeInt16(72, self->m_clipFront ? 1 : 0);
  if (self->m_clipFront) filer->writeDouble(40, self->m_frontClip);
  filer->writeInt16(73, self->m_clipBack ? 1 : 0);
  if (self->m_clipBack) filer->writeDouble(41, self->m_backClip);
  writeDxfRows(filer, self->m_inverseBlockTransform);
  writeDxfRows(filer, self->m_toClipSpace);
  if (filer->kindOfFiler() == OdDbFiler::kFileFiler) return;
  filer->writeUInt8(280, self->m_inverted ? 1 : 0);
  if (!self->m_inverted) return;
  const OdGeFlatPointArray polygon = invertedBoundary();
  filer->writeInt16(170, static_cast<OdInt16>(checkedCount(polygon.size())));
  for (const OdGeFlatPoint& p : polygon) filer->writePoint2d(12, p);
}

OdResult OdDbSpatialFilter::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult status = OdDbFilter::readDxfFields(filer);
  if (status != eOk) return status;
  // Without the marker there is no data of this class to read, and the filter stays as it was.
  if (!filer->isAtSubclassMarker(OdLiteralString(kSpatialFilterMarker))) return eOk;
  SpatialFilterImpl* self = filterImplOf(this);
  OdGeFlatPointArray points;
  OdGeFlatPointArray inverted;
  OdUInt32 nextPoint = 0;
  OdUInt32 nextInverted = 0;
  bool backSeen = false;
  bool frontRead = false;
  // The distances are gathered here and applied after the loop together with their flags, so a
  // value without a set flag is dropped.
  double frontClip = kNoClip;
  double backClip = kNoClip;
  bool invertedFlag = false;
  OdGeMatrix3d inverseBlock;
  OdGeMatrix3d toClip;
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 70:
        // Sizes the boundary; a 16-bit count, so at most 65535 points.
        points.resize(static_cast<OdUInt16>(filer->readInt16()));
        nextPoint = 0;
        break;
      case 10:
        // The index is checked against the count from group 70, so a point that comes before the
        // count, or one beyond it, is an error.
        if (nextPoint >= points.size()) throw OdError_InvalidIndex();
        points[nextPoint++] = filer->readPoint2d();
        break;
      case 210: self->m_normal = filer->readVector3d(); break;
      case 11: self->m_origin = filer->readPoint3d(); break;
      case 71: self->m_enabled = filer->readInt16() != 0; break;
      case 72: self->m_clipFront = filer->readInt16() != 0; break;
      case 73:
        backSeen = true;
        self->m_clipBack = filer->readInt16() != 0;
        break;
      case 41: backClip = filer->readDouble(); break;
      case 40: {
        // Group 40 serves two purposes: before group 73 it is the front distance, after it the
        // matrix values. The writer puts 73 between them for every filter, so backSeen tells them
        // apart. Of several front values the first counts.
        if (!backSeen) {
          const double value = filer->readDouble();
          if (!frontRead) frontClip = value;
          frontRead = true;
          break;
        }
        // The 24 matrix values follow one another; anything else ends them and is given back.
        double values[24];
        int read = 0;
        values[read++] = filer->readDouble();
        while (read < 24 && !filer->atDataSectionEnd()) {
          if (filer->nextGroupCode() != 40) {
            // The item just fetched belongs to the outer loop, which would otherwise miss it.
            filer->replayCurrentItem();
            break;
          }
          values[read++] = filer->readDouble();
        }
        for (int k = 0; k < read; ++k) {
          // The first 12 values fill the inverse block transform and the next 12 the clip matrix,
          // row by row. Value 17 is the sixth of the second matrix: 17 % 12 = 5, which is row 1,
          // column 1. Values that did not arrive keep those of a default matrix.
          OdGeMatrix3d& m = k < 12 ? inverseBlock : toClip;
          const int at = k % 12;
          m(at / 4, at % 4) = values[k];
        }
        break;
      }
      case 280: invertedFlag = filer->readUInt8() != 0; break;
      case 170:
        inverted.resize(static_cast<OdUInt16>(filer->readInt16()));
        nextInverted = 0;
        break;
      case 12:
        if (nextInverted >= inverted.size()) throw OdError_InvalidIndex();
        inverted[nextInverted++] = filer->readPoint2d();
        break;
      default: break;
    }
  }
  self->m_points = points;
  self->m_frontClip = self->m_clipFront ? frontClip : kNoClip;
  self->m_backClip = self->m_clipBack ? backClip : kNoClip;
  self->m_inverseBlockTransform = inverseBlock;
  self->m_toClipSpace = toClip;
  self->m_extentsValid = false;
  if (filer->kindOfFiler() == OdDbFiler::kFileFiler) {
    self->m_inverted = false;
    self->m_invertedCache.clear();
  } else {
    self->m_inverted = invertedFlag;
    self->m_invertedCache = invertedFlag ? inverted : OdGeFlatPointArray();
  }
  return eOk;
}

// Definition.

void OdDbSpatialFilter::setDefinition(const OdGeFlatPointArray& points, const OdGeMatrix3d& toClipSpace,
                                      double frontClip, double backClip, bool enabled) {
  requireWritable();
  SpatialFilterImpl* self = filterImplOf(this);
  // The inverse leads from clip space back to the space the boundary is defined in. Its
  // translation is where the clip origin lies and its z axis is the plane's normal, so both fields
  // follow from the matrix and must be set together with it.
  const OdGeMatrix3d inverse = toClipSpace.inverse();
  self->m_toClipSpace = toClipSpace;
  self->m_origin = geOriginPoint + inverse.translation();
  self->m_normal = inverse.axisZ();
  self->m_points = points;
  // Passing kNoClip switches a side off; every other value switches it on. The inverted flag is
  // not touched, so a filter that was inverted stays so with the new boundary.
  self->m_clipFront = frontClip != kNoClip;
  self->m_frontClip = frontClip;
  self->m_clipBack = backClip != kNoClip;
  self->m_backClip = backClip;
  self->m_enabled = enabled;
  self->m_extentsValid = false;
  self->m_invertedCache.clear();
}

void OdDbSpatialFilter::setDefinitionInPlane(const OdGeFlatPointArray& points, const OdGeVector3d& normal,
                                             double elevation, double frontClip, double backClip, bool enabled) {
  // The world is first turned into the plane's frame, then lowered by the elevation. With
  // elevation 5 the matrix has a z translation of -5, and getDefinition negates that to return 5.
  const OdGeMatrix3d toClip = OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(0.0, 0.0, -elevation)) *
                              OdGeMatrix3d::worldToNormalFrame(normal);
  setDefinition(points, toClip, frontClip, backClip, enabled);
}

void OdDbSpatialFilter::getDefinition(OdGeFlatPointArray& points, OdGeVector3d& normal, double& elevation,
                                      double& frontClip, double& backClip, bool& enabled) const {
  requireReadable();
  StripedLockGuard lock(this, residentDatabase());
  const SpatialFilterImpl* self = filterImplOf(this);
  points = self->m_points;
  normal = self->m_normal;
  elevation = -self->m_toClipSpace.translation().z;
  frontClip = self->m_frontClip;
  backClip = self->m_backClip;
  enabled = self->m_enabled;
}

void OdDbSpatialFilter::fetchBoundaryPolygon(OdGeFlatPointArray& points, OdGeVector3d& normal, double& elevation,
                                             double& frontClip, double& backClip, bool& enabled) const {
  getDefinition(points, normal, elevation, frontClip, backClip, enabled);
}

void OdDbSpatialFilter::queryClipBoundary(OdGiClipBoundary& boundary, bool& enabled, bool plotOutput) const {
  requireReadable();
  OdDbDatabase* database = residentDatabase();
  StripedLockGuard lock(this, database);
  const SpatialFilterImpl* self = filterImplOf(this);
  boundary.normal = self->m_normal;
  boundary.origin = self->m_origin;
  // An inverted boundary may have to be computed here, which can open the owning reference and
  // measure it; later calls use the cached polygon.
  boundary.points = self->m_inverted ? invertedBoundary() : self->m_points;
  const OdGeTolerance degenerate{1e-300, 1e-300};
  // A matrix with a collapsed axis is replaced by a default one, so the caller does not receive
  // one that cannot be inverted.
  boundary.toClipSpace = self->m_toClipSpace.hasDegenerateAxes(degenerate) ? OdGeMatrix3d() : self->m_toClipSpace;
  boundary.inverseBlockTransform =
      self->m_inverseBlockTransform.hasDegenerateAxes(degenerate) ? OdGeMatrix3d() : self->m_inverseBlockTransform;
  boundary.frontClipDistance = self->m_frontClip;
  boundary.backClipDistance = self->m_backClip;
  boundary.frontClipOn = self->m_clipFront;
  boundary.backClipOn = self->m_clipBack;
  bool drawBoundary = false;
  if (database) {
    const OdInt16 frame = database->getXCLIPFRAME();
    // Frame setting 1 draws the boundary on screen and in plots, 0 in neither. With 2 it appears
    // on screen but not in a plot. A filter outside a database never draws it.
    drawBoundary = plotOutput ? frame == 1 : frame != 0;
  }
  boundary.drawBoundary = drawBoundary;
  enabled = self->m_enabled;
}

void OdDbSpatialFilter::fillClipBoundary(OdGiClipBoundary& boundary, bool& enabled, bool plotOutput) const {
  queryClipBoundary(boundary, enabled, plotOutput);
}

bool OdDbSpatialFilter::isInverted() const {
  requireReadable();
  return filterImplOf(this)->m_inverted;
}

void OdDbSpatialFilter::setInverted(bool inverted) {
  requireWritable();
  SpatialFilterImpl* self = filterImplOf(this);
  self->m_inverted = inverted;
  // An empty cache means not computed, so clearing it is enough to have the polygon built at the
  // next request.
  self->m_invertedCache.clear();
}

bool OdDbSpatialFilter::isFilterInverted() const { return isInverted(); }

bool OdDbSpatialFilter::isFilterEnabled() const {
  requireReadable();
  return filterImplOf(this)->m_enabled;
}

OdGeMatrix3d OdDbSpatialFilter::transformToClipSpace() const {
  requireReadable();
  return filterImplOf(this)->m_toClipSpace;
}

OdGeMatrix3d OdDbSpatialFilter::inverseBlockTransform() const {
  requireReadable();
  return filterImplOf(this)->m_inverseBlockTransform;
}

void OdDbSpatialFilter::setInverseBlockTransform(const OdGeMatrix3d& transform) {
  requireWritable();
  SpatialFilterImpl* self = filterImplOf(this);
  self->m_inverseBlockTransform = transform;
  // invertedBoundary places the boundary and the frame by this transform, so a polygon built with
  // the old one would no longer fit. The extents lie in clip space and do not depend on it.
  self->m_invertedCache.clear();
}

// Extents and the inverted boundary.

OdGeExtents3d OdDbSpatialFilter::boundaryExtents() const {
  requireReadable();
  const SpatialFilterImpl* self = filterImplOf(this);
  if (self->m_extentsValid) return self->m_extents;
  if (self->m_points.size() < 2) throw OdError(eNotInitializedYet);
  OdGeExtents3d box;
  for (const OdGeFlatPoint& p : self->m_points) box.includePoint(OdGePoint3d(p.x, p.y, 0.0));
  // The back distance is the lower z limit and the front distance the upper one; a side that is
  // not clipped reaches to kNoClip in its direction.
  const double low = self->m_clipBack ? self->m_backClip : -kNoClip;
  const double high = self->m_clipFront ? self->m_frontClip : kNoClip;
  box.set(OdGePoint3d(box.minPoint().x, box.minPoint().y, low), OdGePoint3d(box.maxPoint().x, box.maxPoint().y, high));
  self->m_extents = box;
  self->m_extentsValid = true;
  return box;
}

OdGeFlatPointArray OdDbSpatialFilter::invertedBoundary() const {
  requireReadable();
  SpatialFilterImpl* self = filterImplOf(this);
  if (!self->m_invertedCache.isEmpty()) return self->m_invertedCache;
  // Fewer than two points enclose nothing, so they are returned as they are. This also keeps
  // boundaryExtents below from throwing.
  if (self->m_points.size() < 2) return self->m_points;

  OdGeExtents3d frame;
  OdDbEntityPtr reference = owningReference(this);
  if (!reference.isNull()) {
    // A block reference's own transform is its block transform at the current annotation scale.
    OdGeMatrix3d blockTransform;
    reference->compoundObjectTransformDefault(blockTransform);
    // The stored inverse undoes the block transform and the current one is applied after it, so
    // the placement holds what the reference has moved since the inverse was set.
    const OdGeMatrix3d placement = blockTransform * self->m_inverseBlockTransform;
    OdGeExtents3d measured;
    {
      // The inner scope ends right after the measure, so the flags are back before the frame is
      // used.
      FlagsOffForMeasure off(self);
      measured = measuredReference(reference, self, placement);
    }
    OdGeMatrix3d toBlock;
    if (isValidBox(measured) && placement.invertInto(toBlock, 1e-300)) {
      // The measured box is taken back by the inverse placement and then into clip space, where
      // the points lie. Each step takes a box around the transformed box, so the frame can grow
      // under rotation but does not lose any of it.
      measured.reboxAfterTransform(toBlock);
      measured.reboxAfterTransform(self->m_toClipSpace);
      frame = measured;
    }
  }
  if (!isValidBox(frame)) frame = boundaryExtents();

  OdGeFlatPointArray polygon;
  if (isValidBox(frame) && buildInvertedPolygon(self->m_points, frame, polygon)) {
    self->m_invertedCache = polygon;
    return polygon;
  }
  // The fallback is cached too, so a boundary that yields no simple polygon is not measured again
  // at each call.
  self->m_invertedCache = self->m_points;
  return self->m_points;
}

// Picks the boundary vertex closest to a frame edge, projects it onto that edge, and cuts a second
// slit line beside it. The usual result has n + 7 points: the boundary, four frame corners, the
// crossing, and two points on the frame edge. On false the polygon may hold a partial or unusable
// result, so the caller must ignore it.
bool OdDbSpatialFilter::buildInvertedPolygon(const OdGeFlatPointArray& input, const OdGeExtents3d& frame,
                                             OdGeFlatPointArray& polygon) {
  if (input.isEmpty()) throw OdError_InvalidIndex();
  OdGeFlatPointArray boundary;
  // Opposite corners (0,0) and (2,2) become (0,2), (2,2), (2,0), (0,0).
  if (input.size() == 2) {
    const OdGeFlatPoint& a = input[0];
    const OdGeFlatPoint& b = input[1];
    boundary.append(OdGeFlatPoint(a.x, b.y));
    boundary.append(OdGeFlatPoint(b.x, b.y));
    boundary.append(OdGeFlatPoint(b.x, a.y));
    boundary.append(OdGeFlatPoint(a.x, a.y));
  } else {
    boundary = input;
  }
  const OdUInt32 n = boundary.size();
  const OdGePoint3d& lo = frame.minPoint();
  const OdGePoint3d& hi = frame.maxPoint();
  const OdGeFlatPoint corners[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};

  // The vertex nearest to a frame edge line.
  double best = std::numeric_limits<double>::infinity();
  OdUInt32 v = 0;
  int e = -1;
  for (OdUInt32 i = 0; i < n; ++i) {
    for (int k = 0; k < 4; ++k) {
      const OdGeFlatVector edge = corners[(k + 1) % 4] - corners[k];
      const double len = length(edge);
      // A frame without extent on one axis has edges of length zero; they have no direction and
      // would divide by zero. If all four are skipped, e stays -1 and no polygon is built.
      if (!(len > 0.0)) continue;
      const double d = std::fabs(cross(edge, boundary[i] - corners[k])) / len;
      if (d < best) {
        best = d;
        v = i;
        e = k;
      }
    }
  }
  if (e < 0) return false;

  const OdGeFlatPoint& P = corners[e];
  const OdGeFlatPoint& Q = corners[(e + 1) % 4];
  const OdGeFlatVector edge = Q - P;
  const double edgeLength = length(edge);
  const OdGeFlatVector u(edge.x / edgeLength, edge.y / edgeLength);
  const OdGeFlatVector normal(-u.y, u.x);
  const OdGeFlatPoint& vertex = boundary[v];
  // F is the foot of the perpendicular from the vertex onto the frame edge; the first side of the
  // slit runs between the two.
  const double along = (vertex - P).x * u.x + (vertex - P).y * u.y;
  const OdGeFlatPoint F = P + OdGeFlatVector(u.x * along, u.y * along);

  // The crossing of the boundary with a slit line nearest to the chosen vertex.
  const double offsets[2] = {kSlitOffset, -kSlitOffset};
  OdUInt32 s = 0;
  OdGeFlatPoint X = vertex;
  double o = offsets[0];
  double nearest = std::numeric_limits<double>::infinity();
  for (OdUInt32 i = 0; i < n; ++i) {
    const OdGeFlatPoint& a = boundary[i];
    const OdGeFlatPoint& b = boundary[(i + 1) % n];
    const OdGeFlatVector ab = b - a;
    const double denominator = cross(ab, normal);
    // An edge parallel to the slit has no single crossing with it, and the division below would
    // fail.
    if (denominator == 0.0) continue;
    for (double offset : offsets) {
      const OdGeFlatPoint through = F + OdGeFlatVector(u.x * offset, u.y * offset);
      const double t = cross(through - a, normal) / denominator;
      // Only crossings within the edge count; the negated form also drops a NaN.
      if (!(t >= 0.0 && t <= 1.0)) continue;
      const OdGeFlatPoint crossing = a + OdGeFlatVector(ab.x * t, ab.y * t);
      const double d = distance(crossing, vertex);
      if (d < nearest) {
        nearest = d;
        s = i;
        X = crossing;
        o = offset;
      }
    }
  }
  const OdGeFlatPoint Fo = F + OdGeFlatVector(u.x * o, u.y * o);

  polygon.clear();
  // The crossing lies on the closing segment, which ends at the chosen first vertex: the numbering
  // of the general case would cut the whole boundary away, so the boundary is run in full and the
  // polygon closes from F back to that vertex.
  if (v == 0 && s == n - 1 && n > 1) {
    // Take the square (0,2), (2,2), (2,0), (0,0) in a frame from (-1,-1) to (4,4). Vertex 0 is 1
    // away from the left edge, F is (-1,2), and the closing edge is crossed at (0,1.99996). The
    // polygon has the four vertices, that crossing, (-1,1.99996), the four corners from (-1,-1)
    // round to (-1,4), and F: 11 points.
    for (OdUInt32 i = 0; i < n; ++i) polygon.append(boundary[i]);
    polygon.append(X);
    polygon.append(Fo);
    const OdUInt32 firstCorner = polygon.size();
    const int order[4] = {e, (e + 3) % 4, (e + 2) % 4, (e + 1) % 4};
    for (int k : order) polygon.append(corners[k]);
    polygon.append(F);
    if (edgeLength < distance(Fo, P) + distance(Q, F)) {
      std::swap(polygon[firstCorner], polygon[firstCorner + 3]);
      std::swap(polygon[firstCorner + 1], polygon[firstCorner + 2]);
    }
    return isSimplePolygon(polygon);
  }
  // The boundary is opened at the slit. With the crossing on the edge before the vertex (s < v),
  // the path leaves at X and returns through F to the vertex; otherwise it leaves from the vertex
  // to F and returns through Fo to X.
  const OdUInt32 head = std::min(s, v);
  for (OdUInt32 i = 0; i <= head; ++i) polygon.append(boundary[i]);
  if (s < v) {
    polygon.append(X);
    polygon.append(Fo);
  } else {
    polygon.append(F);
  }
  const OdUInt32 firstCorner = polygon.size();
  const int order[4] = {e, (e + 3) % 4, (e + 2) % 4, (e + 1) % 4};
  for (int k : order) polygon.append(corners[k]);
  if (s < v) {
    polygon.append(F);
    polygon.append(vertex);
  } else {
    polygon.append(Fo);
    polygon.append(X);
  }
  for (OdUInt32 i = std::max(s, v) + 1; i < n; ++i) polygon.append(boundary[i]);

  // When the slit points lie on the edge the other way round, run the frame forwards from Q.
  const OdGeFlatPoint S1 = polygon[firstCorner - 1];
  const OdGeFlatPoint S2 = polygon[firstCorner + 4];
  // In the right order the two distances leave out the slit, in the wrong order they count it
  // twice over. On an edge of length 5 the sum is 4.99996 and the corners stay, or 5.00004 and
  // they are swapped.
  if (edgeLength < distance(S1, P) + distance(Q, S2)) {
    std::swap(polygon[firstCorner], polygon[firstCorner + 3]);
    std::swap(polygon[firstCorner + 1], polygon[firstCorner + 2]);
  }
  return isSimplePolygon(polygon);
}

// Save and load conversions.

void SpatialFilterImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbFilterImpl::downgradeForSave(object, format, version);
  // Nothing is parked for R12 and older, for a filter that is not inverted, or when round trip
  // data is switched off; the plain boundary is then saved.
  if (version <= OdDb::kDwgVersionR12 || !m_inverted || !odDbSaveRoundTripOn(object)) return;
  OdDbSpatialFilter* filter = static_cast<OdDbSpatialFilter*>(object);
  // The real points are taken before m_points is replaced below, since the parked chain is the
  // only place in the file that holds them.
  const OdGeFlatPointArray real = m_points;
  const OdGeFlatPointArray computed = filter->invertedBoundary();
  if (real.size() < 2 || computed.size() < 3) return;
  OdResBufPtr head = OdResBuf::newWithChars(102, kRoundTripKey);
  OdResBufPtr last = head;
  auto add = [&last](const OdResBufPtr& item) { last = last->linkNext(item); };
  for (const OdGeFlatPoint& p : real) add(OdResBuf::newWithPoint2d(10, p));
  // The polygon is parked beside the real points so that loading can tell whether the boundary in
  // the file is still the one written here.
  add(OdResBuf::newWithChars(102, kRoundTripCompareKey));
  for (const OdGeFlatPoint& p : computed) add(OdResBuf::newWithPoint2d(10, p));
  odDbParkRoundTripItems(object, head);
  // Older readers clip by the polygon.
  m_points = computed;
  m_extentsValid = false;
}

void SpatialFilterImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbFilterImpl::upgradeAfterLoad(object, format, version);
  OdDbRoundTripReader reader(object);
  if (!reader.hasContainer()) return;
  OdResBufPtr previous;
  OdResBufPtr marker = reader.findEntry(OdString(kRoundTripKey), previous);
  if (marker.isNull()) {
    reader.finish();
    return;
  }
  // Counts the chain items that belong to this entry, so that exactly these are removed: the key,
  // the real points, the compare key and the compare points. With 2 real and 11 compare points
  // that is 1 + 2 + 1 + 11 = 15.
  int consumed = 1;
  OdGeFlatPointArray real;
  OdResBufPtr item = marker->next();
  for (; !item.isNull() && item->typeCode() == 10; item = item->next(), ++consumed) {
    const OdGePoint3d& p = item->pointValue();
    real.append(OdGeFlatPoint(p.x, p.y));
  }
  bool matches = false;
  if (!item.isNull() && item->typeCode() == 102 && item->stringValue() == OdString(kRoundTripCompareKey)) {
    ++consumed;
    OdGeFlatPointArray compare;
    for (item = item->next(); !item.isNull() && item->typeCode() == 10; item = item->next(), ++consumed) {
      const OdGePoint3d& p = item->pointValue();
      compare.append(OdGeFlatPoint(p.x, p.y));
    }
    // If the file's boundary was changed since it was saved, the sizes or points differ. The
    // parked points are then out of date: they are removed, and the boundary from the file stands
    // as a normal clip.
    matches = compare.size() == m_points.size() && real.size() >= 2;
    for (OdUInt32 i = 0; matches && i < compare.size(); ++i) matches = compare[i].isEqualTo(m_points[i]);
    reader.removeItems(previous, consumed);
  } else {
    reader.cutAfter(previous);
  }
  if (matches) {
    m_inverted = true;
    // The polygon from the file becomes the cache before m_points is overwritten, so the inverted
    // boundary is available without measuring the reference.
    m_invertedCache = m_points;
    m_points = real;
    m_extentsValid = false;
    // Equal lists mean that saving had found no polygon and parked the plain boundary twice. The
    // cache is cleared so that the next request tries to build one.
    bool same = m_invertedCache.size() == m_points.size();
    for (OdUInt32 i = 0; same && i < m_points.size(); ++i) same = m_invertedCache[i].isEqualTo(m_points[i]);
    if (same) m_invertedCache.clear();
  }
  reader.finish();
}
