/*
 * Implements two entity classes, trace and solid, over one shared set of helpers; a macro stamps
 * out the same methods for both. Corners are held in world coordinates, while the file formats
 * mostly carry them in the plane frame of the normal, so readers convert once the normal is final
 * and writers convert back. Drawing is split: the world pass only declares a box for extents, and
 * the viewport pass builds the visible shell. That shell depends on whether the corners form a
 * triangle, a simple outline or one that crosses itself.
 */
#include "entities/planar/OdDbTrace.h"

#include <cmath>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDwgStreamThickness.h"
#include "database/object/OdDbObjectXData.h"
#include "database/object/OdObjectWithImpl.h"
#include "entities/polylines/OdDb2dEntityImpl.h"
#include "entities/library/OdDbEntityDrawSupport.h"
#include "entities/planar/OdDbPlanarR12Dxf.h"
#include "entities/planar/OdDbTraceImpl.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeCarriedPlane.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/surfaces/OdGePointSetPlane.h"
#include "gi/interfaces/OdGiEdgeData.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiViewportGeometry.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/errors/OdError.h"

OdResult OdDbTraceImpl::transformPlane(const OdGeMatrix3d& xform) {
  // The base carries the plane data. The corners can then take the same matrix directly, because
  // they are world points and do not depend on the normal.
  OdDb2dEntityImpl::transformPlane(xform);
  for (OdGePoint3d& p : m_corners) p.transformBy(xform);
  return eOk;
}

// Converts the corners in place from the plane frame to the world. It has to run exactly once
// after a read and only when the normal is final: a second call would rotate the corners again.
// For a +Z normal the two frames coincide and nothing is done.
void OdDbTraceImpl::cornersToWorld() {
  if (m_normal.isEqualTo(OdGeVector3d(0.0, 0.0, 1.0))) return;
  const OdGeMatrix3d toWorld = OdGeMatrix3d::normalFrameToWorld(m_normal);
  for (OdGePoint3d& p : m_corners) p.transformBy(toWorld);
}

OdGePoint3d OdDbTraceImpl::ocsPointAt(int index) const {
  if (index < 0 || index > 3) throw OdError_InvalidIndex();
  // Works on a copy, so the stored world corner is untouched. This is the inverse of
  // cornersToWorld, and the writers use it to get back the plane coordinates that the readers
  // expect.
  OdGePoint3d p = m_corners[index];
  if (m_normal.isEqualTo(OdGeVector3d(0.0, 0.0, 1.0))) return p;
  return p.transformBy(OdGeMatrix3d::worldToNormalFrame(m_normal));
}

ODDB_DEFINE_MEMBERS(OdDbTrace, OdDbTraceImpl, OdDbEntity, OdDbEntity)
ODDB_DEFINE_MEMBERS(OdDbSolid, OdDbSolidImpl, OdDbEntity, OdDbEntity)

namespace {

using TraceImpl = OdDbTraceImpl;
// Both classes read and write under this one marker, so the marker alone does not tell a trace
// from a solid.
const OdChar* const kTraceSubclass = OD_T("AcDbTrace");
constexpr OdInt32 kRegenForExtents = 7;
constexpr OdInt32 kRegenStandardDisplay = 2;

void requireCorner(OdUInt16 index) {
  if (index > 3) throw OdError_InvalidIndex();
}

// Reads untagged values in the fixed order thickness, elevation, four 2D corners, extrusion. The
// extrusion comes last, so the corners stay in plane coordinates until the normal is known. The
// caller has already read the common entity data.
OdResult readDwg(OdDbEntity* entity, OdDbDwgFiler* filer) {
  TraceImpl* self = TraceImpl::getImpl(entity);
  self->m_thickness = readDwgThickness(filer);
  const double elevation = filer->readDouble();
  for (OdGePoint3d& p : self->m_corners) {
    const OdGeFlatPoint q = filer->readPoint2d();
    // The single elevation supplies z for all four corners: elevation 5 and a stored pair (1, 2)
    // give (1, 2, 5) in the plane frame.
    p = OdGePoint3d(q.x, q.y, elevation);
  }
  OdGeVector3d extrusion;
  readDwgExtrusion(filer, extrusion);
  self->m_normal = entfile::normalized(extrusion, filer, self);
  self->cornersToWorld();
  return eOk;
}

void writeDwg(const OdDbEntity* entity, OdDbDwgFiler* filer) {
  const TraceImpl* self = TraceImpl::getImpl(entity);
  writeDwgThickness(filer, self->m_thickness);
  // The record holds one elevation, taken from the first corner. A corner that has been moved out
  // of that plane keeps its x and y in the plane frame but comes back at the first corner's
  // height.
  filer->writeDouble(self->ocsPointAt(0).z);
  for (int i = 0; i < 4; ++i) {
    const OdGePoint3d p = self->ocsPointAt(i);
    filer->writePoint2d(OdGeFlatPoint(p.x, p.y));
  }
  writeDwgExtrusion(filer, self->m_normal);
}

void readTraceDxfGroups(OdDbEntity* entity, OdDbDxfFiler* filer) {
  TraceImpl* self = TraceImpl::getImpl(entity);
  // Starts from the present corners, taken back into the plane frame, because the conversion at
  // the end applies to all four. A corner missing from the data would otherwise be rotated a
  // second time.
  OdGePoint3d corners[4] = {self->ocsPointAt(0), self->ocsPointAt(1), self->ocsPointAt(2), self->ocsPointAt(3)};
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    if (code >= 10 && code <= 13) {
      corners[code - 10] = filer->readPoint3d();
    } else if (code == 39) {
      self->setThickness(filer->readDouble());
    } else if (code == 210) {
      // The normal may arrive after the corners, so it is only stored here; no corner is converted
      // until the loop has ended.
      self->m_normal = entfile::normalized(filer->readVector3d(), filer, self);
    } else {
      self->readDxfGroupImpl(filer, code, nullptr);
    }
  }
  for (int i = 0; i < 4; ++i) {
    self->m_corners[i] = corners[i];
    // The first corner's z sets the plane for the others. Corners read with z 5, 7, 5 and 0 all
    // end at z 5, before the conversion to world coordinates.
    if (i > 0) self->m_corners[i].z = corners[0].z;
  }
  self->cornersToWorld();
}

void writeTraceDxfGroups(const OdDbEntity* entity, OdDbDxfFiler* filer) {
  const TraceImpl* self = TraceImpl::getImpl(entity);
  const bool bag = entfile::isBagFiler(filer);
  filer->writeString(100, OdString(kTraceSubclass));
  // Written in the plane frame of the normal that follows in group 210. A reader needs both to
  // find the world position again.
  for (int i = 0; i < 4; ++i) filer->writePoint3d(10 + i, self->ocsPointAt(i));
  if (bag || self->m_thickness != 0.0) filer->writeDouble(39, self->m_thickness);
  entfile::writeNormalUnlessDefault(filer, 210, self->m_normal, true);
}

void readR12(OdDbEntity* entity, OdDbDxfFiler* filer) {
  TraceImpl* self = TraceImpl::getImpl(entity);
  // Unlike the newer DXF reader, this one starts from its own fresh corners, so the entity's
  // earlier corners are replaced even where the record gives no groups for them.
  OdGePoint3d corners[4];
  bool zRead[4] = {false, false, false, false};
  OdGeVector3d normal(0.0, 0.0, 0.0);
  double elevation = 0.0;
  while (!filer->atNextObjectStart() && !filer->atXdataStart()) {
    const int code = filer->nextGroupCode();
    bool taken = false;
    // Offers the code to the corners in turn and stops at the first that takes it, since the value
    // can be read only once. Corner i owns codes 10 + i, 20 + i and 30 + i, so code 32 is the z of
    // corner 2.
    for (int i = 0; i < 4 && !taken; ++i) taken = entfile::readR12Coordinate(filer, code, 10 + i, corners[i], zRead[i]);
    if (taken || entfile::readR12Coordinate(filer, code, 210, normal)) continue;
    if (code == 38)
      elevation = filer->readDouble();
    else if (code == 39)
      self->setThickness(filer->readDouble());
    else
      self->readDxfGroupImpl(filer, code, nullptr);
  }
  // A nonzero elevation overrides the z of all corners, even one that was read. Corners at z 1
  // with group 38 = 4 end at z 4; an elevation of 0 leaves them at 1.
  if (entfile::isR12Elevation(elevation))
    for (OdGePoint3d& p : corners) p.z = elevation;
  for (int i = 0; i < 4; ++i) self->m_corners[i] = corners[i];
  // Has to precede the conversion, which rotates by whatever normal is stored at that moment.
  entfile::applyR12Extrusion(self, normal, filer);
  self->cornersToWorld();
}

void writeR12(const OdDbEntity* entity, OdDbDxfFiler* filer) {
  const TraceImpl* self = TraceImpl::getImpl(entity);
  if (self->m_thickness != 0.0) filer->writeDouble(39, self->m_thickness);
  if (entfile::writesR12FlatPoints(filer)) {
    // The flat form writes no normal, so it takes the world coordinates as they are, with the
    // first corner's z as the common elevation. A first corner (1, 2, 4) becomes 38 = 4 and the 2D
    // point (1, 2).
    if (self->m_corners[0].z != 0.0) filer->writeDouble(38, self->m_corners[0].z);
    for (int i = 0; i < 4; ++i) filer->writePoint2d(10 + i, OdGeFlatPoint(self->m_corners[i].x, self->m_corners[i].y));
    return;
  }
  for (int i = 0; i < 4; ++i) filer->writePoint3d(10 + i, self->ocsPointAt(i));
  entfile::writeNormalUnlessDefault(filer, 210, self->m_normal, false);
}

OdGeExtents3d boxOf(const TraceImpl* self) {
  OdGeExtents3d box;
  for (const OdGePoint3d& p : self->m_corners) box.includePoint(p);
  // A thick entity also reaches the corners shifted along the normal. Corners at z 0 with a +Z
  // normal and thickness -3 give a box from z -3 to 0.
  if (std::fabs(self->m_thickness) > 1e-10)
    for (const OdGePoint3d& p : self->m_corners) box.includePoint(p + self->m_normal * self->m_thickness);
  return box;
}

bool drawWorld(const OdDbEntity* entity, OdGiWorldDraw* worldDraw) {
  // False for other kinds of regeneration leaves the drawing to the viewport pass, which needs the
  // view direction to choose the fill.
  if (!worldDraw || worldDraw->regenerationKind() != kRegenForExtents) return false;
  const OdGeExtents3d box = boxOf(TraceImpl::getImpl(entity));
  if (OdGiWorldGeometry* geometry = worldDraw->worldGeometry())
    geometry->declareDrawableBox(box.minPoint(), box.maxPoint());
  return true;
}

// Parameter t on a-b where segments a-b and c-d cross (end points included); false otherwise.
bool crossing(const OdGeFlatPoint& a, const OdGeFlatPoint& b, const OdGeFlatPoint& c, const OdGeFlatPoint& d,
              double& t) {
  const double rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
  // The 2D cross product of the two directions. For (0,0)-(2,2) against (0,2)-(2,0) it is 2 * -2 -
  // 2 * 2 = -8, and both parameters come out as -4 / -8 = 0.5, the middle of each segment.
  const double denominator = rx * sy - ry * sx;
  // Near zero means parallel segments or one without length. Leaving here avoids the division and
  // keeps t as it was; past this point t is written even when the result is false.
  if (std::fabs(denominator) <= 1e-20) return false;
  const double qx = c.x - a.x, qy = c.y - a.y;
  t = (qx * sy - qy * sx) / denominator;
  const double u = (qx * ry - qy * rx) / denominator;
  const double e = 1e-10;
  return t >= -e && t <= 1.0 + e && u >= -e && u <= 1.0 + e;
}

void drawShell(OdGiViewportGeometry* geometry, const std::vector<OdGePoint3d>& vertices,
               const std::vector<OdInt32>& faces, const std::vector<OdInt32>& markers,
               const std::vector<OdUInt8>& visibility) {
  // The arrays are passed without lengths. Markers, and visibilities when given, therefore need
  // one entry for each face edge, in the order in which the face list names them. A face is its
  // corner count followed by that many vertex indices, so {3, 0, 1, 2} takes three entries.
  OdGiEdgeData edges;
  edges.selectionMarkers = markers.data();
  edges.visibilities = visibility.empty() ? nullptr : visibility.data();
  geometry->drawShellFaces(static_cast<OdInt32>(vertices.size()), vertices.data(), static_cast<OdInt32>(faces.size()),
                           faces.data(), &edges, nullptr, nullptr);
}

void drawViewport(const OdDbEntity* entity, OdGiViewportDraw* draw) {
  OdGiViewportGeometry* geometry = draw ? draw->viewportGeometry() : nullptr;
  if (!geometry) return;
  const TraceImpl* self = TraceImpl::getImpl(entity);
  const OdGePoint3d* c = self->m_corners;
  const bool triangle = c[3].isEqualTo(c[0]);
  // The stored corners run in a zigzag, so the last two are swapped to go round the outline: p[2]
  // is corner 4 and p[3] is corner 3. A fourth corner equal to the first leaves a triangle of
  // three points. The face lists below index this order, not the stored one.
  std::vector<OdGePoint3d> p =
      triangle ? std::vector<OdGePoint3d>{c[0], c[1], c[2]} : std::vector<OdGePoint3d>{c[0], c[1], c[3], c[2]};
  OdGiSubEntityTraits* traits = draw->entityTraits();
  OdDbDatabase* db = entdraw::drawingDatabaseFor(entity, draw);
  bool flagsChanged = false;
  OdUInt32 savedFlags = 0;
  if (traits && db) {
    traits->assignLinetype(OdDbDatabaseCachedIds::of(db)->continuousLinetypeId().stub());
    OdInt32 fill = kGiFillAlways;
    // With FILLMODE off nothing is filled. With it on, standard display fills only when the view
    // runs along the normal, and other kinds of regeneration always fill.
    if (!db->getFILLMODE()) {
      fill = kGiFillNever;
    } else if (draw->regenerationKind() == kRegenStandardDisplay) {
      fill = kGiFillNever;
      // The normal carried into the world, as a fill plane is, beside the world's view direction:
      // that needs no inverse of the model transform, which a flat or zero-scaled block reference
      // does not have.
      if (OdGiViewport* viewport = draw->currentViewport()) {
        const OdGeVector3d normal = odgeNormalOfCarriedPlane(geometry->stackedModelMatrix(), self->m_normal);
        if (normal.isParallelTo(viewport->viewDirectionVector(), OdGeTolerance{1e-8, 1e-8})) {
          fill = kGiFillAlways;
          // The flags are saved before the change so that the end of the function can put them
          // back; otherwise the added bit would stay on for whatever is drawn next with these
          // traits.
          savedFlags = traits->currentDrawFlags();
          traits->assignDrawFlags(savedFlags | 0x10);
          flagsChanged = true;
        }
      }
    }
    traits->assignFillMode(fill);
  }
  const bool thick = std::fabs(self->m_thickness) > 1e-10;
  // Which way a four-corner outline runs: simple, or crossing on p0-p3 or on p0-p1.
  int shape = 0;
  double t = 0.0;
  bool degenerate = false;
  if (!triangle) {
    // Tests the four outline edges for zero length. A thin outline with such an edge is drawn as a
    // simple quadrilateral without looking for crossings; a thick one is still classified.
    degenerate = p[0].isEqualTo(p[3]) || p[1].isEqualTo(p[2]) || p[0].isEqualTo(p[1]) || p[3].isEqualTo(p[2]);
    if (thick || !degenerate) {
      OdGeVector3d normal;
      if (computePointsNormal(p.data(), 4, &normal) != 0) normal = OdGeVector3d(0.0, 0.0, 1.0);
      // The two axes span the plane of the points, and dot products with them give 2D coordinates
      // for the crossing test. Measuring from the world origin is enough, as a common shift moves
      // no crossing.
      const OdGeVector3d u = normal.perpendicular();
      const OdGeVector3d v = normal.crossProduct(u).normal();
      OdGeFlatPoint q[4];
      for (int i = 0; i < 4; ++i) {
        const OdGeVector3d w = p[i].asVector();
        q[i] = OdGeFlatPoint(u.dot(w), v.dot(w));
      }
      double s = 0.0;
      // Crossing diagonals prove a simple convex outline, so they are tested first. Only then are
      // the two pairs of opposite edges tried. When nothing crosses, as with a concave outline,
      // shape stays 0. The parameter s is not needed later, whereas t gives the crossing point for
      // shapes 1 and 2.
      if (crossing(q[0], q[2], q[1], q[3], s))
        shape = 0;
      else if (crossing(q[0], q[3], q[1], q[2], t))
        shape = 1;
      else if (crossing(q[0], q[1], q[3], q[2], t))
        shape = 2;
    }
  }
  if (!thick) {
    if (triangle) {
      drawShell(geometry, p, {3, 0, 1, 2}, {1, 2, 3}, {1, 1, 0});
    } else if (shape == 1) {
      // The crossing point becomes vertex 4 and splits the bow-tie into two triangles. With p0 =
      // (0, 0), p3 = (2, 2) and t = 0.5 it lies at (1, 1). The two halves of a cut edge share a
      // marker, so both select the same edge: 1-4 and 4-2 both carry 2.
      p.push_back(p[0] + (p[3] - p[0]) * t);
      drawShell(geometry, p, {3, 0, 1, 4, 3, 4, 2, 3}, {1, 2, 3, 2, 4, 3}, {});
    } else if (shape == 2) {
      // The same split for the other pair of edges: p0-p1 and p3-p2 are cut, so the triangles are
      // 0-4-3 and 4-1-2, and the halves of p0-p1 both carry marker 1.
      p.push_back(p[0] + (p[1] - p[0]) * t);
      drawShell(geometry, p, {3, 0, 4, 3, 3, 4, 1, 2}, {1, 2, 3, 1, 4, 2}, {});
    } else {
      drawShell(geometry, p, {4, 0, 1, 2, 3}, {1, 2, 3, 4}, {});
    }
  } else {
    // The sign of the thickness picks the side: a negative value extrudes against the normal.
    const OdGeVector3d offset = self->m_normal * self->m_thickness;
    // Eight slots are used even for a triangle, so the shifted copy of vertex i is always i + 4.
    // For a triangle slots 3 and 7 stay at their default, and its face list does not name them.
    std::vector<OdGePoint3d> v(8, OdGePoint3d());
    for (std::size_t i = 0; i < p.size(); ++i) {
      v[i] = p[i];
      v[i + 4] = p[i] + offset;
    }
    std::vector<OdInt32> markers;
    if (triangle) {
      markers = {1, 2, 3, 4};
      markers.resize(14, -1);
      drawShell(geometry, v, {3, 0, 1, 2, 4, 0, 1, 5, 4, 4, 0, 2, 6, 4, 3, 4, 5, 6}, markers,
                {1, 0, 1, 0, 1, 1, 1, 0, 1, 1, 0, 0, 0, 0});
    } else if (shape == 0) {
      markers = {1, 2, 3, 4};
      // Six faces of four edges make 24 entries. The first four are the base outline with its
      // markers; the rest are padded with -1.
      markers.resize(24, -1);
      // Neighbouring faces share edges, so the visibility list shows each of the twelve box edges
      // once: the base face shows 0-1, and the side face 0-1-5-4 hides it. A change to the face
      // order has to be repeated in this list.
      drawShell(geometry, v, {4, 0, 1, 2, 3, 4, 0, 1, 5, 4, 4, 4, 5, 6, 7, 4, 2, 3, 7, 6, 4, 0, 3, 7, 4, 4, 1, 2, 6, 5},
                markers, {1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    } else {
      // The crossing point and its shifted copy become vertices 8 and 9, which join the two halves
      // of the solid. They must be added in this order, as the face lists below rely on it.
      const OdGePoint3d x = shape == 1 ? p[0] + (p[3] - p[0]) * t : p[0] + (p[1] - p[0]) * t;
      v.push_back(x);
      v.push_back(x + offset);
      // Each half has two triangles and three side faces, 3 + 3 + 4 + 4 + 4 = 18 edges, which
      // makes 36 for both. The second half therefore starts at entry 18.
      markers.assign(36, -1);
      if (shape == 1) {
        markers[0] = 1, markers[1] = 2, markers[2] = 3, markers[18] = 2, markers[22] = 4, markers[26] = 3;
        drawShell(geometry, v, {3, 0, 1, 8, 3, 4, 5, 9, 4, 0, 8, 9, 4, 4, 0, 1, 5, 4, 4, 1, 8, 9, 5,
                                4, 8, 2, 6, 9, 4, 2, 3, 7, 6, 4, 3, 8, 9, 7, 3, 8, 2, 3, 3, 6, 7, 9},
                  markers, {1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0,
                            1, 1, 1, 0, 1, 1, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0});
      } else {
        markers[0] = 2, markers[1] = 3, markers[2] = 1, markers[18] = 2, markers[19] = 4, markers[20] = 3,
        markers[26] = 3;
        drawShell(geometry, v, {3, 0, 8, 3, 3, 4, 9, 7, 4, 0, 8, 9, 4, 4, 8, 3, 7, 9, 4, 3, 0, 4, 7,
                                3, 8, 1, 2, 3, 9, 5, 6, 4, 8, 1, 5, 9, 4, 1, 2, 6, 5, 4, 2, 8, 9, 6},
                  markers, {1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0,
                            1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
      }
    }
  }
  // Restored only if changed, since savedFlags otherwise holds 0 and not the real flags.
  if (flagsChanged) traits->assignDrawFlags(savedFlags);
}

}  // namespace

// clang-format off
#define ODDB_TRACE_DEFINE(Class)                                                                              \
  Class##Ptr Class::createObject() {                                                                          \
    if (!desc()) throw OdError(eNotInitializedYet);                                                           \
    return Class##Ptr(allocatePairedObject(), kOdAdopt);                                                      \
  }                                                                                                           \
  OdGePoint3d Class::pointAt(OdUInt16 index) const {                                                          \
    requireReadable();                                                                                        \
    requireCorner(index);                                                                                     \
    return TraceImpl::getImpl(this)->m_corners[index];                                                             \
  }                                                                                                           \
  void Class::assignPointAt(OdUInt16 index, const OdGePoint3d& point) {                                       \
    requireWritable();                                                                                        \
    requireCorner(index);                                                                                     \
    TraceImpl::getImpl(this)->m_corners[index] = point;                                                            \
  }                                                                                                           \
  double Class::fetchThickness() const {                                                                      \
    requireReadable();                                                                                        \
    return TraceImpl::getImpl(this)->m_thickness;                                                                  \
  }                                                                                                           \
  void Class::assignThickness(double thickness) {                                                             \
    requireWritable();                                                                                        \
    TraceImpl::getImpl(this)->m_thickness = thickness;                                                             \
  }                                                                                                           \
  OdGeVector3d Class::fetchNormal() const {                                                                   \
    requireReadable();                                                                                        \
    return TraceImpl::getImpl(this)->m_normal;                                                                     \
  }                                                                                                           \
  void Class::assignNormal(const OdGeVector3d& normal) {                                                      \
    requireWritable();                                                                                        \
    const double length = normal.length();                                                                    \
    if (!(length > 1e-10)) throw OdError(eInvalidInput);                                                      \
    TraceImpl::getImpl(this)->m_normal = normal / length;                                                          \
  }                                                                                                           \
  bool Class::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {                                      \
    requireReadable();                                                                                        \
    return drawWorld(this, worldDraw);                                                                        \
  }                                                                                                           \
  void Class::produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const {                             \
    requireReadable();                                                                                        \
    drawViewport(this, viewportDraw);                                                                         \
  }                                                                                                           \
  OdResult Class::readDwgFields(OdDbDwgFiler* filer) {                                                        \
    const OdResult result = OdDbEntity::readDwgFields(filer);                                                 \
    return result != eOk ? result : readDwg(this, filer);                                                    \
  }                                                                                                           \
  void Class::writeDwgFields(OdDbDwgFiler* filer) const {                                                     \
    OdDbEntity::writeDwgFields(filer);                                                                        \
    writeDwg(this, filer);                                                                                    \
  }                                                                                                           \
  OdResult Class::readDxfFields(OdDbDxfFiler* filer) {                                                        \
    const OdResult result = OdDbEntity::readDxfFields(filer);                                                 \
    if (result != eOk) return result;                                                                         \
    if (filer->isAtSubclassMarker(OdLiteralString(kTraceSubclass))) readTraceDxfGroups(this, filer);                           \
    return eOk;                                                                                               \
  }                                                                                                           \
  void Class::writeDxfFields(OdDbDxfFiler* filer) const {                                                     \
    OdDbEntity::writeDxfFields(filer);                                                                        \
    writeTraceDxfGroups(this, filer);                                                                              \
  }                                                                                                           \
  OdResult Class::readDxfFieldsR12(OdDbDxfFiler* filer) {                                                     \
    requireWritable();                                                                                        \
    readR12(this, filer);                                                                                     \
    return eOk;                                                                                               \
  }                                                                                                           \
  void Class::writeDxfFieldsR12(OdDbDxfFiler* filer) const {                                                  \
    OdDbEntity::writeDxfFieldsR12(filer);                                                                     \
    writeR12(this, filer);                                                                                    \
  }                                                                                                           \
  OdResult Class::planeOf(OdGePlane& plane, OdInt32& planarity) const {                                       \
    requireReadable();                                                                                        \
    plane = OdGePlane(TraceImpl::getImpl(this)->m_corners[0], TraceImpl::getImpl(this)->m_normal);                      \
    planarity = 1;                                                                                            \
    return eOk;                                                                                               \
  }                                                                                                           \
  void Class::entityCoordinateSystem(OdGeMatrix3d& xform) const {                                             \
    requireReadable();                                                                                        \
    xform = OdGeMatrix3d::normalFrameToWorld(TraceImpl::getImpl(this)->m_normal);                                  \
  }                                                                                                           \
  OdResult Class::applyTransformDefault(const OdGeMatrix3d& xform) {                                          \
    requireWritable();                                                                                        \
    TraceImpl::getImpl(this)->transformPlane(xform);                                                               \
    transformXDataPoints(this, xform);                                                                        \
    return eOk;                                                                                               \
  }                                                                                                           \
  OdResult Class::geometricExtents(OdGeExtents3d& extents) const {                                            \
    requireReadable();                                                                                        \
    extents = boxOf(TraceImpl::getImpl(this));                                                                     \
    return eOk;                                                                                               \
  }
// clang-format on

ODDB_TRACE_DEFINE(OdDbTrace)
ODDB_TRACE_DEFINE(OdDbSolid)

#undef ODDB_TRACE_DEFINE
