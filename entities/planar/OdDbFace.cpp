/*
 * Keeps a four-cornered face as world points plus one byte of hidden-edge bits, and moves that
 * state through DWG, DXF, R12 DXF and transforms. The public methods check access and index, then
 * work directly on the paired implementation object, which the file readers and writers share. A
 * reader and its writer form a pair: the order of values and the conditions under which one is
 * left out have to change in both together.
 */
#include "entities/planar/OdDbFace.h"

#include "database/entity/OdDbEntityImpl.h"
#include "database/object/OdDbObjectXData.h"
#include "database/object/OdObjectWithImpl.h"
#include "entities/polylines/OdDb2dEntityImpl.h"
#include "entities/planar/OdDbPlanarR12Dxf.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDwgStream.h"
#include "runtime/errors/OdError.h"

// The corners are world coordinates with no plane or normal behind them, so they need not be
// coplanar. In the flag byte a set bit hides an edge, which makes the initial 0 mean that all four
// edges show.
class OdDbFaceImpl : public OdDbEntityImpl {
 public:
  static OdDbFaceImpl* getImpl(const OdDbFace* face) {
    return static_cast<OdDbFaceImpl*>(OdDbObjectImpl::getImpl(face));
  }
  OdGePoint3d m_corners[4];
  OdUInt8 m_invisibleEdges = 0;
};

ODDB_DEFINE_MEMBERS(OdDbFace, OdDbFaceImpl, OdDbEntity, OdDbEntity)

namespace {
OdDbFaceImpl* faceImpl(const OdDbFace* face) { return OdDbFaceImpl::getImpl(face); }
// The index is unsigned, so the upper bound is the whole test. It also keeps the shifts by index
// within the four low bits of the flag byte.
void checkIndex(OdUInt16 index) {
  if (index > 3) throw OdError_InvalidIndex();
}
}  // namespace

OdDbFacePtr OdDbFace::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbFacePtr(allocatePairedObject(), kOdAdopt);
}

void OdDbFace::fetchVertexAt(OdUInt16 index, OdGePoint3d& point) const {
  requireReadable();
  checkIndex(index);
  point = faceImpl(this)->m_corners[index];
}

// The index is checked before write access is requested, so a bad index throws without touching
// the object's state.
void OdDbFace::assignVertexAt(OdUInt16 index, const OdGePoint3d& point) {
  checkIndex(index);
  requireWritable();
  faceImpl(this)->m_corners[index] = point;
}

void OdDbFace::makeEdgeVisibleAt(OdUInt16 index) {
  checkIndex(index);
  requireWritable();
  // Clears one bit and leaves the others. With flags 5 (edges 0 and 2 hidden) and index 2, the
  // mask is ~4 and the result is 1, so only edge 0 stays hidden. The cast narrows the promoted
  // integer back to the stored byte.
  faceImpl(this)->m_invisibleEdges = static_cast<OdUInt8>(faceImpl(this)->m_invisibleEdges & ~(1u << index));
}

void OdDbFace::makeEdgeInvisibleAt(OdUInt16 index) {
  checkIndex(index);
  requireWritable();
  faceImpl(this)->m_invisibleEdges = static_cast<OdUInt8>(faceImpl(this)->m_invisibleEdges | (1u << index));
}

bool OdDbFace::isEdgeVisibleAt(OdUInt16 index) const {
  requireReadable();
  checkIndex(index);
  return (faceImpl(this)->m_invisibleEdges & (1u << index)) == 0;
}

OdResult OdDbFace::readDwgFields(OdDbDwgFiler* filer) {
  // The common entity data comes first in the record, so the base has to consume it before the
  // corners are read; its failure ends the read with the face's own members unchanged.
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  OdDbFaceImpl* f = faceImpl(this);
  if (entfile::usesCompactForm(filer)) {
    OdDwgStream* stream = static_cast<OdDwgStream*>(filer);
    // Both flags precede the coordinates because they decide whether the first z and the edge word
    // are present at all. Reading them later would shift every value that follows.
    const bool noFlags = stream->readBool();
    const bool zIsZero = stream->readBool();
    OdGePoint3d corner;
    corner.x = stream->readRawDouble();
    corner.y = stream->readRawDouble();
    corner.z = zIsZero ? 0.0 : stream->readRawDouble();
    f->m_corners[0] = corner;
    for (int i = 1; i < 4; ++i) {
      // Each corner takes the previous one as its default, coordinate by coordinate, so the
      // corners must be decoded in order. After (2, 3, 0), a corner (7, 3, 0) differs from its
      // defaults in x alone.
      const OdGePoint3d& prev = f->m_corners[i - 1];
      OdGePoint3d next;
      next.x = stream->readDefaultedDouble(prev.x);
      next.y = stream->readDefaultedDouble(prev.y);
      next.z = stream->readDefaultedDouble(prev.z);
      f->m_corners[i] = next;
    }
    if (!noFlags) f->m_invisibleEdges = static_cast<OdUInt8>(stream->readInt16() & 0xFF);
  } else {
    for (OdGePoint3d& corner : f->m_corners) corner = filer->readPoint3d();
    f->m_invisibleEdges = static_cast<OdUInt8>(filer->readInt16() & 0xFF);
  }
  return eOk;
}

void OdDbFace::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEntity::writeDwgFields(filer);
  const OdDbFaceImpl* f = faceImpl(this);
  if (entfile::usesCompactForm(filer)) {
    OdDwgStream* stream = static_cast<OdDwgStream*>(filer);
    const bool noFlags = f->m_invisibleEdges == 0;
    // Only the first corner's z decides this flag. Later corners still carry their own z against
    // the previous corner, so a face rising from z 0 to z 5 loses nothing.
    const bool zIsZero = f->m_corners[0].z == 0.0;
    stream->writeBool(noFlags);
    stream->writeBool(zIsZero);
    stream->writeRawDouble(f->m_corners[0].x);
    stream->writeRawDouble(f->m_corners[0].y);
    if (!zIsZero) stream->writeRawDouble(f->m_corners[0].z);
    for (int i = 1; i < 4; ++i) {
      const OdGePoint3d& prev = f->m_corners[i - 1];
      stream->writeDefaultedDouble(f->m_corners[i].x, prev.x);
      stream->writeDefaultedDouble(f->m_corners[i].y, prev.y);
      stream->writeDefaultedDouble(f->m_corners[i].z, prev.z);
    }
    if (!noFlags) stream->writeInt16(f->m_invisibleEdges);
  } else {
    for (const OdGePoint3d& corner : f->m_corners) filer->writePoint3d(corner);
    filer->writeInt16(f->m_invisibleEdges);
  }
}

OdResult OdDbFace::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  // A record without this marker is not an error: the face keeps its present corners and flags.
  if (!filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbFace")))) return eOk;
  OdDbFaceImpl* f = faceImpl(this);
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    // Codes 10 to 13 map straight to corners 0 to 3, so code 12 fills corner 2, and one read takes
    // the whole point.
    if (code >= 10 && code <= 13)
      f->m_corners[code - 10] = filer->readPoint3d();
    else if (code == 70)
      f->m_invisibleEdges = static_cast<OdUInt8>(filer->readInt16() & 0xFF);
    else
      f->readDxfGroupImpl(filer, code, nullptr);
  }
  return eOk;
}

void OdDbFace::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFields(filer);
  const OdDbFaceImpl* f = faceImpl(this);
  filer->writeString(100, OdString(OD_T("AcDbFace")));
  for (int i = 0; i < 4; ++i) filer->writePoint3d(10 + i, f->m_corners[i]);
  if (f->m_invisibleEdges != 0 || entfile::isBagFiler(filer) || filer->writesDefaultValues())
    filer->writeInt16(70, f->m_invisibleEdges);
}

OdResult OdDbFace::readDxfFieldsR12(OdDbDxfFiler* filer) {
  requireWritable();
  OdDbFaceImpl* f = faceImpl(this);
  f->m_dxfGraphics.clear();
  // The helper requires this variable, but a face has no separate elevation to fall back on, so
  // its value decides nothing here.
  bool zRead = false;
  while (!filer->atNextObjectStart() && !filer->atXdataStart()) {
    const int code = filer->nextGroupCode();
    bool corner = false;
    // Corner i answers to codes 10 + i, 20 + i and 30 + i: code 21 is the y of corner 1. The loop
    // stops at the first match because the group's value has then been consumed.
    for (int i = 0; i < 4 && !corner; ++i)
      corner = entfile::readR12Coordinate(filer, code, 10 + i, f->m_corners[i], zRead);
    if (corner) continue;
    if (code == 70)
      f->m_invisibleEdges = static_cast<OdUInt8>(filer->readInt16() & 0xFF);
    else
      f->readDxfGroupImpl(filer, code, nullptr);
  }
  f->m_dxfGraphics.clear();
  return eOk;
}

void OdDbFace::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFieldsR12(filer);
  const OdDbFaceImpl* f = faceImpl(this);
  for (int i = 0; i < 4; ++i) entfile::writeR12Point(filer, 10 + i, f->m_corners[i]);
  // The flat form carries x and y of the corners only, and the edge flags are left out with it.
  if (!entfile::writesR12FlatPoints(filer) && (f->m_invisibleEdges != 0 || filer->writesDefaultValues()))
    filer->writeInt16(70, f->m_invisibleEdges);
}

OdResult OdDbFace::applyTransformDefault(const OdGeMatrix3d& xform) {
  requireWritable();
  // The corners are world points, so the matrix applies to them directly. The edge flags go by
  // corner index and stay valid.
  for (OdGePoint3d& corner : faceImpl(this)->m_corners) corner.transformBy(xform);
  transformXDataPoints(this, xform);
  return eOk;
}
