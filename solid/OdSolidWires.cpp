/*
 * Saves, loads and draws the wires of a solid, and manages a cache of silhouettes held per
 * viewport. The write and read functions mirror each other field by field, so both sides have to
 * change together. drawWires sends each wire to the geometry by its kind and falls back from an
 * exact curve to the wire's points. A record names a silhouette's viewport by a key, the position
 * in the list from activeViewportsOf; wrSilhouetteCache turns keys into object ids once after a
 * reset, and ids back into keys when it is rekeyed.
 */
#include "solid/OdSolidWires.h"

#include <cstdint>
#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/math/OdGeTolerance.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/base/OdCmRawColor.h"
#include "runtime/errors/OdError.h"

namespace {

// Points of a wire, bounded: a wire of the record can hold no more than its bits allow, and no
// drawing needs more than this.
constexpr OdInt32 kMaxWirePoints = 1 << 20;

}  // namespace

OdGeMatrix3d wrTransform::matrix() const {
  OdGeMatrix3d m;
  // The scale goes into the axes alone. With unit axes, scale 2 and origin (5, 0, 0), the point
  // (1, 0, 0) lands on (7, 0, 0).
  m.setFromAxes(origin, xAxis * scale, yAxis * scale, zAxis * scale);
  return m;
}

void writeWireDwg(const wrWire& wire, OdDbDwgFiler* filer, const OdGeMatrix3d* matrix) {
  filer->writeUInt8(wire.kind);
  filer->writeInt32(wire.id);
  // A file filer gets the colour as a 16-bit index; other filers get the whole 32-bit word.
  // readWireDwg branches on the same test.
  if (filer->kindOfFiler() == OdDbFiler::kFileFiler)
    filer->writeInt16(OdCmRawColor::colorIndex(wire.color));
  else
    filer->writeInt32(static_cast<OdInt32>(wire.color));
  filer->writeInt32(wire.curveIndex);
  const OdInt32 n = static_cast<OdInt32>(wire.points.size());
  auto put = [&](const OdGePoint3d& p) {
    OdGePoint3d q = p;
    if (matrix) q.transformBy(*matrix);
    filer->writePoint3d(q);
  };
  if (n <= 255) {
    filer->writeInt32(n);
    for (const OdGePoint3d& p : wire.points) put(p);
  } else {
    // Long wires are thinned to at most 255 points, and the last point is written apart so that
    // the end stays exact. For n = 1000, step is 1255 / 255 = 4 and count is 1 + 1002 / 4 = 251:
    // 250 points from the loop, at 0 to 996, and point 999. The count goes out first, so it has to
    // agree with the loop.
    const OdInt32 step = (n + 1 + 254) / 255;
    const OdInt32 count = 1 + (n - 1 + step - 1) / step;
    filer->writeInt32(count);
    for (OdInt32 i = 0; i < n - 1; i += step) put(wire.points[static_cast<OdUInt32>(i)]);
    put(wire.points[static_cast<OdUInt32>(n - 1)]);
  }
  // The matrix is applied to the points as they are written, but an exact curve is only named by
  // its index, so the matrix has to travel along as a transform.
  const bool withTransform = (matrix && wire.kind == wrWire::kExactCurve) || wire.transform;
  filer->writeBool(withTransform);
  if (!withTransform) return;
  wrTransform t;
  if (wire.transform) {
    t = *wire.transform;
    if (matrix) {
      OdGeMatrix3d m;
      m.setFromAxes(t.origin, t.xAxis, t.yAxis, t.zAxis);
      // The wire's own placement acts first and the matrix after it.
      m.multiplyFromLeft(*matrix);
      m.getAxes(t.origin, t.xAxis, t.yAxis, t.zAxis);
      t.scale = 1.0;
      t.hasRotation = t.hasReflection = t.hasShear = false;
    }
  } else {
    matrix->getAxes(t.origin, t.xAxis, t.yAxis, t.zAxis);
  }
  filer->writeVector3d(t.xAxis);
  filer->writeVector3d(t.yAxis);
  filer->writeVector3d(t.zAxis);
  filer->writePoint3d(t.origin);
  filer->writeDouble(t.scale);
  filer->writeBool(t.hasRotation);
  filer->writeBool(t.hasReflection);
  filer->writeBool(t.hasShear);
}

void readWireDwg(wrWire& wire, OdDbDwgFiler* filer) {
  wire.kind = filer->readUInt8();
  wire.id = filer->readInt32();
  // Ids are held at zero or below, which makes the marker 1 - 4 * id in drawWires positive: a
  // stored 3 becomes -3 and gives marker 13.
  if (wire.id > 0) wire.id = -wire.id;
  if (filer->kindOfFiler() == OdDbFiler::kFileFiler) {
    OdInt16 index = filer->readInt16();
    if (index > 256) index = 256;
    OdCmRawColor::setColorIndex(wire.color, index);
  } else {
    wire.color = static_cast<OdUInt32>(filer->readInt32());
  }
  wire.curveIndex = filer->readInt32();
  const OdInt32 n = static_cast<OdInt32>(filed::readDwgItemCount(filer, 0, kMaxWirePoints));
  wire.points.clear();
  // Grown as read, so a forged count runs out of record before it runs out of memory.
  for (OdInt32 i = 0; i < n; ++i) wire.points.push_back(filer->readPoint3d());
  // A wire object that is read into again must not keep its earlier transform.
  wire.transform.reset();
  if (filer->readBool()) {
    auto t = std::make_shared<wrTransform>();
    t->xAxis = filer->readVector3d();
    t->yAxis = filer->readVector3d();
    t->zAxis = filer->readVector3d();
    t->origin = filer->readPoint3d();
    t->scale = filer->readDouble();
    t->hasRotation = filer->readBool();
    t->hasReflection = filer->readBool();
    t->hasShear = filer->readBool();
    wire.transform = t;
  }
}

void writeSilhouetteDwg(const wrSilhouette& s, OdDbDwgFiler* filer, const OdGeMatrix3d* matrix) {
  // The wider form is filled up without the sign, so key -1 goes out as 4294967295; the reader
  // keeps the low 32 bits and gets -1 back.
  if (filer->fileVersion() < 28)
    filer->writeInt32(s.viewportKey);
  else
    filer->writeInt64(static_cast<OdInt64>(static_cast<OdUInt32>(s.viewportKey)));
  filer->writePoint3d(s.eyePoint);
  filer->writePoint3d(s.target);
  filer->writeVector3d(s.upVector);
  filer->writeBool(s.perspective);
  // An empty list is a single false with no count after it, and the reader stops at the same
  // place.
  filer->writeBool(!s.wires.isEmpty());
  if (s.wires.isEmpty()) return;
  filer->writeInt32(static_cast<OdInt32>(s.wires.size()));
  for (const wrWire& w : s.wires) writeWireDwg(w, filer, matrix);
}

void readSilhouetteDwg(wrSilhouette& s, OdDbDwgFiler* filer) {
  if (filer->fileVersion() < 28)
    s.viewportKey = filer->readInt32();
  else
    s.viewportKey =
        static_cast<OdInt32>(static_cast<OdUInt32>(static_cast<OdUInt64>(filer->readInt64()) & 0xFFFFFFFFu));
  s.eyePoint = filer->readPoint3d();
  s.target = filer->readPoint3d();
  s.upVector = filer->readVector3d();
  s.perspective = filer->readBool();
  s.wires.clear();
  if (!filer->readBool()) return;
  const OdInt32 n = static_cast<OdInt32>(filed::readDwgItemCount(filer, 0, kMaxWirePoints));
  for (OdInt32 i = 0; i < n; ++i) {
    wrWire w;
    readWireDwg(w, filer);
    s.wires.push_back(w);
  }
}

namespace {

// The exact curve of a wire, under the wire's transform taken as the translation by its origin
// after the inverse of its axes; false when the curve is of a kind that is not drawn so or the
// axes cannot be inverted.
bool drawExactCurve(const wrWire& wire, const OdGeCurve3d& curve, OdGiGeometry& geometry) {
  const OdUInt32 kind = curve.type();
  if (kind == OdGe::kNurbCurve3d) {
    // This and the other refusals come before the matrix is pushed, so the caller can draw the
    // points on an unchanged stack.
    if (static_cast<const OdGeNurbCurve3d&>(curve).numControlPoints() < 1) return false;
  } else if (kind != OdGe::kEllipArc3d) {
    return false;
  }
  bool pushed = false;
  if (wire.transform) {
    OdGeMatrix3d axes, inverse;
    axes.setFromAxes(OdGePoint3d(), wire.transform->xAxis, wire.transform->yAxis, wire.transform->zAxis);
    // Axes read from a file may be degenerate: such a wire shows by its points.
    if (!axes.invertInto(inverse, 1e-12)) return false;
    // With axes of length 2 along x, y and z and origin (10, 0, 0), the curve point (4, 0, 0) is
    // first halved to (2, 0, 0) and then moved to (12, 0, 0).
    geometry.stackMatrix(OdGeMatrix3d::makeTranslationMatrix(wire.transform->origin.asVector()) * inverse);
    pushed = true;
  }
  if (kind == OdGe::kNurbCurve3d)
    geometry.drawNurbsCurve(static_cast<const OdGeNurbCurve3d&>(curve));
  else
    geometry.drawEllipticalArc(static_cast<const OdGeEllipArc3d&>(curve), nullptr, 0);
  if (pushed) geometry.unstackMatrix();
  return true;
}

}  // namespace

// Goes by the kind alone: a wire with an unusable curveIndex counts too, and drawWires then shows
// its points.
bool wiresNameExactCurves(const wrWireArray& wires) {
  for (const wrWire& w : wires)
    if (w.kind == wrWire::kExactCurve) return true;
  return false;
}

void drawWires(const wrWireArray& wires, const OdGeMatrix3d& matrix, OdGiGeometry& geometry,
               OdGiSubEntityTraits* traits, const OdGeCurve3dSharedArray* curves) {
  const bool transformed = !matrix.isEqualTo(geIdentityMatrix);
  if (transformed) geometry.stackMatrix(matrix);
  // Read once before the first wire and set again after each wire with a colour of its own, so
  // that no colour runs on into the next wire.
  const OdCmRawColor entityColor = traits ? traits->currentTrueColor() : OdCmRawColor();
  for (const wrWire& w : wires) {
    // By-layer and by-block words go to the traits as they are, which resolve them against the
    // entity's layer and block reference, as the first (grabbing) draw did; "none" keeps the
    // entity's colour.
    const OdUInt32 method = w.color >> 24;
    const bool ownColor = traits && method != OdCmRawColor::kNone && w.color != 0xC3000101u;
    if (ownColor) traits->assignTrueColor(OdCmRawColor(w.color));
    if (traits) {
      // Ids come from files too: one whose marker would not fit draws with none.
      const OdInt64 marker = 1 - 4 * static_cast<OdInt64>(w.id);
      traits->assignSelectionMarker(marker >= INT32_MIN && marker <= INT32_MAX ? static_cast<OdInt32>(marker) : 0);
    }
    // An exact curve's transform places the curve; its points were saved transformed.
    const bool ownTransform = w.transform && w.kind != wrWire::kExactCurve;
    if (ownTransform) geometry.stackMatrix(w.transform->matrix());
    // Null for an empty wire; each case checks the number of points before it uses p.
    const OdGePoint3d* p = w.points.isEmpty() ? nullptr : &w.points[0];
    switch (w.kind) {
      case wrWire::kPolyline:
        if (w.points.size() >= 2) geometry.drawPolylinePoints(static_cast<OdInt32>(w.points.size()), p, nullptr, -1);
        break;
      // A circle or arc is its three points; a wire of another count is no circle and is skipped.
      case wrWire::kCircle:
        if (w.points.size() == 3) geometry.drawCircleBy3Points(p[0], p[1], p[2]);
        break;
      case wrWire::kArc:
        if (w.points.size() == 3) geometry.drawArcBy3Points(p[0], p[1], p[2], 0);
        break;
      case wrWire::kExactCurve: {
        const OdGeCurve3d* curve = nullptr;
        // Without a curve array, with an index out of range or with a null entry, curve stays null
        // and the points are drawn instead.
        if (curves && w.curveIndex >= 0 && static_cast<OdUInt32>(w.curveIndex) < curves->size())
          curve = (*curves)[static_cast<OdUInt32>(w.curveIndex)].get();
        if (curve && drawExactCurve(w, *curve, geometry)) break;
        if (w.points.size() >= 2) geometry.drawPolylinePoints(static_cast<OdInt32>(w.points.size()), p, nullptr, -1);
        break;
      }
      // A kind read from a file that names none of these draws nothing.
      default: break;
    }
    if (ownTransform) geometry.unstackMatrix();
    if (ownColor) traits->assignTrueColor(entityColor);
  }
  if (transformed) geometry.unstackMatrix();
}

// ---- the silhouette cache

bool wrSilhouette::matchesView(const OdGeVector3d& viewDirection, const OdGeVector3d& upDirection,
                               bool perspectiveView) const {
  OdGeVector3d eye = eyePoint - target;
  // An eye on its target gives no direction, so such a silhouette matches no view. The stored
  // vectors are normalised here but the arguments are not, so callers have to pass unit vectors:
  // an eye 5 above its target matches (0, 0, 1), not (0, 0, 5).
  if (eye.length() <= geDefaultTolerance.equalVector()) return false;
  eye = eye / eye.length();
  const double upLength = upVector.length();
  const OdGeVector3d up = upLength > 0.0 ? upVector / upLength : upVector;
  auto near = [](const OdGeVector3d& a, const OdGeVector3d& b) {
    return std::fabs(a.x - b.x) <= 1e-7 && std::fabs(a.y - b.y) <= 1e-7 && std::fabs(a.z - b.z) <= 1e-7;
  };
  return near(eye, viewDirection) && near(up, upDirection) && perspective == perspectiveView;
}

namespace {
// Supplies the viewports when the current space is not model space; while it is null, the list for
// such a space stays empty.
ActiveViewportsHook g_activeViewportsHook = nullptr;
}  // namespace

void setActiveViewportsHook(ActiveViewportsHook hook) { g_activeViewportsHook = hook; }

void activeViewportsOf(OdDbDatabase* database, OdArray<OdDbObjectId>& viewports) {
  // Cleared first, so a null database or a missing table leaves an empty list and no old ids. The
  // order of the list matters, because silhouette keys are positions in it.
  viewports.clear();
  if (!database) return;
  if (database->currentSpaceId() != database->idOfModelSpace()) {
    if (g_activeViewportsHook) g_activeViewportsHook(database, viewports);
    return;
  }
  OdDbSymbolTablePtr table = OdDbSymbolTablePtr::cast(database->idOfViewportTable().fetchObject());
  if (table.isNull()) return;
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(true, false); !it->isDone(); it->advance(true, false))
    viewports.push_back(it->currentId());
}

void wrSilhouetteCache::reset() {
  // Until keysAsLoaded is cleared, rekeyToViewports leaves the keys alone; idsPending lets the
  // next resolveViewportIds do its work.
  keysAsLoaded = true;
  idsPending = true;
  clear();
}

wrSilhouette* wrSilhouetteCache::findByViewportId(const OdDbObjectId& id) {
  // A null id finds nothing, even when an entry's own id is null.
  if (id.isNull()) return nullptr;
  for (wrSilhouette& s : *this)
    if (s.viewportId == id) return &s;
  return nullptr;
}

wrSilhouette* wrSilhouetteCache::findByKey(OdInt32 key) {
  for (wrSilhouette& s : *this)
    if (s.viewportKey == key) return &s;
  return nullptr;
}

void wrSilhouetteCache::resolveViewportIds(const OdArray<OdDbObjectId>& viewports) {
  if (!idsPending) return;
  // Cleared even when the list turns out empty, so ids are resolved once per reset. With viewports
  // A, B and C, a silhouette with key 1 gets B, and one with key 7 keeps the id it has.
  idsPending = false;
  for (OdUInt32 k = 0; k < viewports.size(); ++k)
    if (wrSilhouette* s = findByKey(static_cast<OdInt32>(k))) s->viewportId = viewports[k];
}

void wrSilhouetteCache::resolveViewportIds(OdDbDatabase* database) {
  // Tested here as well, to spare the collecting of viewports when nothing is pending.
  if (!idsPending) return;
  OdArray<OdDbObjectId> viewports;
  activeViewportsOf(database, viewports);
  resolveViewportIds(viewports);
}

void wrSilhouetteCache::clearKeys() {
  for (wrSilhouette& s : *this) s.viewportKey = -1;
}

void wrSilhouetteCache::dropUnkeyed() {
  wrSilhouetteArray kept;
  for (const wrSilhouette& s : *this)
    if (!s.hasNoKey()) kept.push_back(s);
  // Assigning through the base array replaces the entries and leaves the cache's own flags as they
  // are. Pointers handed out earlier by the find methods must not be used after this.
  static_cast<wrSilhouetteArray&>(*this) = kept;
}

void wrSilhouetteCache::rekeyToViewports(const OdArray<OdDbObjectId>& viewports) {
  if (keysAsLoaded) return;
  // Ids have to be resolved while the old keys still stand, since clearKeys wipes them. With
  // silhouettes of A and B already resolved and the list now B, C, B gets key 0 and A is left at
  // -1 to be dropped.
  resolveViewportIds(viewports);
  clearKeys();
  for (OdUInt32 k = 0; k < viewports.size(); ++k)
    if (wrSilhouette* s = findByViewportId(viewports[k])) s->viewportKey = static_cast<OdInt32>(k);
  dropUnkeyed();
}

void wrSilhouetteCache::rekeyToViewports(OdDbDatabase* database) {
  // Checked before the viewports are collected, as the overload would return without using them.
  if (keysAsLoaded) return;
  OdArray<OdDbObjectId> viewports;
  activeViewportsOf(database, viewports);
  rekeyToViewports(viewports);
}

OdUInt32 wrSilhouetteCache::savedCount() const {
  OdUInt32 n = 0;
  for (const wrSilhouette& s : *this)
    if (s.saved) ++n;
  return n;
}

void wrSilhouetteCache::transformAll(const OdGeMatrix3d& matrix) {
  // The matrix acts after what each silhouette's transform already holds; the points of the wires
  // are not touched.
  for (wrSilhouette& s : *this) s.transform.multiplyFromLeft(matrix);
}

void wrSilhouetteCache::setWireColor(OdUInt32 rawColor) {
  for (wrSilhouette& s : *this) {
    for (wrWire& w : s.wires) w.color = rawColor;
    // Set on each silhouette, including one that has no wires to colour.
    s.validated = true;
  }
}
