/*
 * Stores profile curves in DWG and DXF and restores them. A type code goes out first and picks the
 * form: a bit-coded curve record, a modeler record that is read back as a wire for codes 15 and
 * 16, or the entity's own modeler data for 37 to 39. Writers and readers branch on the same codes
 * and must change together. Wires become entities again in rebuildCurveFromSat, which draws the
 * model, collects the drawn pieces, chains them end to end and builds a spline or a polyline.
 * copyProfileEntity makes separate copies, converting 2D polylines on the way.
 */
#include "solid/OdSurfaceProfiles.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <vector>

#include "database/filers/OdDbFiledCounts.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDwgStream.h"
#include "database/object/OdDbClassRegistration.h"
#include "database/object/OdDbDwgClassMap.h"
#include "entities/polylines/OdDb2dPolyline.h"
#include "entities/polylines/OdDb2dPolylineImpl.h"
#include "entities/polylines/OdDb3dPolyline.h"
#include "entities/polylines/OdDb3dPolylineImpl.h"
#include "entities/curves/OdDbArc.h"
#include "entities/curves/OdDbCircleImpl.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/curves/OdDbEllipse.h"
#include "entities/curves/OdDbLine.h"
#include "entities/polylines/OdDbPolyline.h"
#include "entities/curves/OdDbSpline.h"
#include "entities/polylines/OdDbVertex.h"
#include "entities/helix/OdDbHelix.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "solid/OdDb3dSolid.h"
#include "solid/OdDbBody.h"
#include "solid/OdDbRegion.h"
#include "solid/OdModelerService.h"
#include "solid/OdSatFiling.h"
#include "solid/OdSolidModelEdges.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "gi/conveyor/OdGiModelToViewProc.h"
#include "gi/interfaces/OdGiModule.h"
#include "gi/simplifier/OdGiGeometrySimplifier.h"
#include "gs/vectorizer/OdGiBaseVectorizer.h"
#include "geometry/math/OdGeParamInterval.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/surfaces/OdGePointSetPlane.h"
#include "geometry/math/OdGeTolerance.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/strings/OdDToStr.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdMemoryStream.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace {

// The bit stream of a curve record answers the drawing's version.
class OdDwgSurfaceStream : public OdDwgStream {
 public:
  explicit OdDwgSurfaceStream(int version) : m_version(version) {}
  OdDb::DwgVersion fileVersion(OdInt32* maintenanceVersion = nullptr) const override {
    if (maintenanceVersion) *maintenanceVersion = OdDb::kDwgMaintenanceCurrent;
    return static_cast<OdDb::DwgVersion>(m_version);
  }

 private:
  int m_version;
};

template <class T>
T* asClass(OdDbEntity* entity) {
  const OdSmartPtr<T> typed = OdSmartPtr<T>::cast(entity);
  if (!typed) throw OdError(eNotThatKindOfClass);
  // The caller holds the entity.
  return typed.heldObject();
}

template <class T>
const T* asClass(const OdDbEntity* entity) {
  return asClass<T>(const_cast<OdDbEntity*>(entity));
}

// The test of desc() covers a helix class that is not registered. Classes derived from the helix
// count as one too.
bool isHelix(const OdDbEntity* entity) {
  return OdDbHelix::desc() && entity->classDescriptor()->isDerivedFromClass(OdDbHelix::desc());
}

constexpr OdUInt32 kMaxChunkBytes = 127;
// No profile's curve record comes near this; a forged size must not make the reader allocate it.
constexpr OdUInt32 kMaxCurveRecordBytes = 16u << 20;

OdModelerGeometryPtr newStoringModeler() {
  OdModelerGeometryPtr model = createDummyModeler();
  return model;
}

// A region, 3D solid or body of the code, with a model read from the slot of the reader.
OdDbEntityPtr modelEntityOf(OdInt32 code, OdModelerGeometry* model) {
  switch (code) {
    case 37: {
      OdDbRegionPtr region = OdDbRegion::createObject();
      if (model) region->assignModelerGeometry(model);
      return OdDbEntityPtr(region.get());
    }
    case 38: {
      OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
      if (model) solid->assignModelerGeometry(model);
      return OdDbEntityPtr(solid.get());
    }
    default: {
      OdDbBodyPtr body = OdDbBody::createObject();
      if (model) body->assignModelerGeometry(model);
      return OdDbEntityPtr(body.get());
    }
  }
}

OdModelerGeometry* modelOf(const OdDbEntity* entity, OdInt32 code) {
  switch (code) {
    case 37: return asClass<OdDbRegion>(entity)->modelerGeometry();
    case 38: return asClass<OdDb3dSolid>(entity)->modelerGeometry();
    default: return asClass<OdDbBody>(entity)->modelerGeometry();
  }
}

// The wire model of a 3D polyline, or null when none can be made.
OdModelerGeometryPtr polylineWireModel(const OdDbEntity* entity) {
  const OdDb3dPolyline* polyline = asClass<OdDb3dPolyline>(entity);
  OdModelerGeometryPtr model = newStoringModeler();
  // A polyline without usable points ends here as null, and the writers then store a record
  // without a model.
  if (model.isNull() || polylineToSatWire(polyline, model.get()) != eOk) return OdModelerGeometryPtr();
  return model;
}

// Prints the coordinates of the SAT text. A double has up to 309 digits before the point in fixed
// form, so 400 characters leave ample room. A failed or cut-off conversion gives "0", which keeps
// the number of fields in the record right.
std::string fixed(double value) {
  char buffer[400];
  const int n = formatDoubleByKindNarrow(buffer, sizeof buffer, value, 'f', 17, 0);
  return n > 0 && n < static_cast<int>(sizeof buffer) ? std::string(buffer, static_cast<std::size_t>(n)) : "0";
}

// Meant for the short record frames, whose arguments here are integers; coordinates go through
// fixed. The attribute lets the compiler check the arguments against the format and stands on a
// separate declaration because GCC does not accept it on a definition.
std::string printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string printed(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // vsnprintf returns the length the text would have had, so a cut text is limited to the 511
  // characters really in the buffer.
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(std::min(n, static_cast<int>(sizeof buffer) - 1))) : "";
}

std::string xyz(const OdGePoint3d& p) { return fixed(p.x) + " " + fixed(p.y) + " " + fixed(p.z); }

// Keeps the vertices of one type in their order. polylineSatText asks for type 0 on a plain
// polyline and for type 1, used as control points, on a splined one; vertices of other types are
// left out.
std::vector<OdGePoint3d> polylinePoints(const OdDb3dPolyline* polyline, int vertexType) {
  std::vector<OdGePoint3d> points;
  for (const OdDbObjectPtr& object : OdDb3dPolylineImpl::getImpl(polyline)->openVertices()) {
    const OdSmartPtr<OdDb3dPolylineVertex> vertex = OdSmartPtr<OdDb3dPolylineVertex>::cast(object);
    if (vertex && vertex->vertexType() == vertexType) points.push_back(vertex->fetchPosition());
  }
  return points;
}

}  // namespace

// ---- type codes

OdInt32 profileTypeCode(const OdDbEntity* entity) {
  // 0 stands for no profile, both for a null entity and when no class map is current. The helix is
  // asked first, so its own code wins over whatever the map holds.
  if (!entity) return 0;
  if (isHelix(entity)) return kProfileHelix;
  const OdDbDwgClassMap* map = OdDbDwgClassMap::current();
  return map ? map->typeOfEntry(entity->classDescriptor()) : 0;
}

OdDbEntityPtr createProfileEntity(OdInt32 typeCode) {
  if (typeCode == kProfileHelix) return OdDbEntityPtr(OdDbHelix::createObject().get());
  if (typeCode == 0) throw OdError(eInvalidInput);
  // The range is checked before the code is narrowed to 16 bits; otherwise 65555 would wrap to 19
  // and create a line. The helix code is dealt with above, since it is not looked up in this
  // table.
  OdRxClass* cls = typeCode > 0 && typeCode < OdDbDwgClassMap::kEntryCount
                       ? builtinClassOfType(static_cast<OdUInt16>(typeCode))
                       : nullptr;
  if (!cls) throw OdError(eDwgFileNeedsRecovery);
  OdDbEntityPtr entity = OdDbEntityPtr::cast(cls->createInstance());
  if (entity.isNull()) throw OdError(eNotThatKindOfClass);
  return entity;
}

// ---- curve records

void writeCurveRecord(const OdDbEntity* entity, OdInt32 typeCode, OdArray<OdUInt8>& bytes, int version) {
  // The record carries no field names or marks: readCurveRecord must read the same fields in the
  // same order and encoding, so the cases of the two functions have to be changed in pairs. A code
  // without a case writes no bits and gives an empty record.
  OdStaticRxObject<OdDwgSurfaceStream> s(version);
  s.openForWriting();
  switch (typeCode) {
    case 19: {
      const OdDbLine* line = asClass<OdDbLine>(entity);
      s.writePoint3d(line->fetchStartPoint());
      s.writePoint3d(line->fetchEndPoint());
      s.writeVector3d(line->fetchNormal());
      break;
    }
    case 18: {
      const OdDbCircle* circle = asClass<OdDbCircle>(entity);
      s.writePoint3d(circle->fetchCenter());
      s.writeDouble(circle->fetchRadius());
      s.writeVector3d(circle->fetchNormal());
      break;
    }
    case 17: {
      const OdDbArc* arc = asClass<OdDbArc>(entity);
      s.writePoint3d(arc->fetchCenter());
      s.writeDouble(arc->fetchRadius());
      s.writeVector3d(arc->fetchNormal());
      s.writeDouble(arc->fetchStartAngle());
      s.writeDouble(arc->fetchEndAngle());
      break;
    }
    case 35: {
      const OdDbEllipse* ellipse = asClass<OdDbEllipse>(entity);
      s.writePoint3d(ellipse->fetchCenter());
      s.writeVector3d(ellipse->fetchNormal());
      s.writeVector3d(ellipse->fetchMajorAxisScaled());
      s.writeDouble(ellipse->fetchRadiusRatio());
      s.writeDouble(ellipse->fetchStartAngle());
      s.writeDouble(ellipse->fetchEndAngle());
      break;
    }
    // A helix goes through the same spline fields as code 36; the type code alone tells the two
    // apart on reading.
    case 36:
    case kProfileHelix: asClass<OdDbSpline>(entity)->writeCurveDwgFields(&s); break;
    case 77: {
      const OdDbPolyline* pl = asClass<OdDbPolyline>(entity);
      const OdUInt32 n = pl->fetchVertexCount();
      // Flags 1 to 0x20 announce optional fields, while 0x100 and 0x200 are values themselves. The
      // fields do not follow the order of the bits: 4, 8, 2 and 1 are written in that sequence. A
      // closed polyline at elevation 5 with bulges gets 0x200 + 0x10 + 8 = 0x218.
      OdUInt16 flags = 0;
      if (std::fabs(pl->fetchConstantWidth()) > 1e-10) flags |= 4;
      if (std::fabs(pl->fetchElevation()) > 1e-10) flags |= 8;
      if (std::fabs(pl->fetchThickness()) > 1e-10) flags |= 2;
      if (!pl->fetchNormal().isEqualTo(OdGeVector3d(0.0, 0.0, 1.0))) flags |= 1;
      if (pl->hasBulges()) flags |= 0x10;
      if (pl->hasWidth()) flags |= 0x20;
      if (pl->fetchPlinegen()) flags |= 0x100;
      if (pl->isClosedCurve()) flags |= 0x200;
      s.writeInt16(static_cast<OdInt16>(flags));
      if (flags & 4) s.writeDouble(pl->fetchConstantWidth());
      if (flags & 8) s.writeDouble(pl->fetchElevation());
      if (flags & 2) s.writeDouble(pl->fetchThickness());
      if (flags & 1) s.writeVector3d(pl->fetchNormal());
      s.writeInt32(static_cast<OdInt32>(n));
      if (flags & 0x10) s.writeInt32(static_cast<OdInt32>(n));
      if (flags & 0x20) s.writeInt32(static_cast<OdInt32>(n));
      for (OdUInt32 i = 0; i < n; ++i) {
        OdGeFlatPoint p;
        pl->fetchPoint2dAt(i, p);
        s.writeRawDouble(p.x);
        s.writeRawDouble(p.y);
      }
      if (flags & 0x10)
        for (OdUInt32 i = 0; i < n; ++i) s.writeDouble(pl->fetchBulgeAt(i));
      if (flags & 0x20)
        for (OdUInt32 i = 0; i < n; ++i) {
          double a = 0.0, b = 0.0;
          pl->fetchWidthsAt(i, a, b);
          s.writeDouble(a);
          s.writeDouble(b);
        }
      break;
    }
    default: break;
  }
  const OdUInt64 bits = s.bitSize();
  // Rounds up to whole 16-bit units: 70 bits take 10 bytes, of which 9 hold bits and the last is
  // filled with 0xCC.
  const OdUInt64 size = (bits + 15) / 16 * 2;
  const OdBinaryData& written = s.bufferBytes();
  bytes.clear();
  for (OdUInt64 i = 0; i < size; ++i) bytes.push_back(i < (bits + 7) / 8 && i < written.size() ? written[i] : 0xCC);
}

// The entity must already be of the class that belongs to the code, as createProfileEntity makes
// it; for the codes handled here asClass throws otherwise.
void readCurveRecord(OdDbEntity* entity, OdInt32 typeCode, const OdArray<OdUInt8>& bytes, int version) {
  OdStaticRxObject<OdDwgSurfaceStream> s(version);
  OdBinaryData data;
  for (OdUInt8 b : bytes) data.push_back(b);
  s.openForReading(data);
  switch (typeCode) {
    case 19: {
      OdDbLine* line = asClass<OdDbLine>(entity);
      line->assignStartPoint(s.readPoint3d());
      line->assignEndPoint(s.readPoint3d());
      line->assign2dNormal(s.readVector3d());
      break;
    }
    case 18: {
      OdDbCircle* circle = asClass<OdDbCircle>(entity);
      circle->assignCenter(s.readPoint3d());
      circle->assignRadius(s.readDouble());
      circle->assign2dNormal(s.readVector3d());
      break;
    }
    case 17: {
      OdDbArc* arc = asClass<OdDbArc>(entity);
      arc->assignCenter(s.readPoint3d());
      arc->assignRadius(s.readDouble());
      arc->assign2dNormal(s.readVector3d());
      // As a file's arc: the setters would make a whole turn equal angles.
      const double start = s.readDouble();
      // The start is read into a variable first because C++ does not fix the order in which the
      // arguments of one call are evaluated, and two reads in one call could swap the angles.
      OdDbArcImpl::getImpl(arc)->setFileAngles(start, s.readDouble());
      break;
    }
    case 35: {
      OdDbEllipse* ellipse = asClass<OdDbEllipse>(entity);
      const OdGePoint3d center = s.readPoint3d();
      const OdGeVector3d normal = s.readVector3d();
      const OdGeVector3d major = s.readVector3d();
      const double ratio = s.readDouble();
      double start = s.readDouble();
      double end = s.readDouble();
      // Stored angles are angles: far ones would have the ellipse stroked round as many times.
      odgeArcAnglesWithinTurn(start, end);
      ellipse->setFromCenterAxesRatio(center, normal, major, ratio, start, end);
      break;
    }
    case 36:
    case kProfileHelix: asClass<OdDbSpline>(entity)->readCurveDwgFields(&s); break;
    case 77: {
      OdDbPolyline* pl = asClass<OdDbPolyline>(entity);
      const OdUInt16 flags = static_cast<OdUInt16>(s.readInt16());
      if (flags & 4) pl->assignConstantWidth(std::fabs(s.readDouble()));
      if (flags & 8) pl->assignElevation(s.readDouble());
      if (flags & 2) pl->assignThickness(s.readDouble());
      if (flags & 1) pl->assignNormal(s.readVector3d());
      // The second argument is the least number of bits an item takes, for checking the count
      // against the data: a point is two raw doubles of 64 bits, a bulge at least 2 bits as a
      // bit-coded double, and a width pair at least 4.
      const OdInt32 n = static_cast<OdInt32>(filed::readDwgItemCount(&s, 128));
      const OdInt32 bulges = (flags & 0x10) ? static_cast<OdInt32>(filed::readDwgItemCount(&s, 2)) : 0;
      const OdInt32 widths = (flags & 0x20) ? static_cast<OdInt32>(filed::readDwgItemCount(&s, 4)) : 0;
      pl->assignClosed((flags & 0x200) != 0);
      pl->assignPlinegen((flags & 0x100) != 0);
      for (OdInt32 i = 0; i < n; ++i) {
        OdGeFlatPoint p;
        p.x = s.readRawDouble();
        p.y = s.readRawDouble();
        pl->insertVertexAt(static_cast<OdUInt32>(i), p, 0.0, -1.0, -1.0);
      }
      // Entries beyond the vertex count are still read, though not applied, because the widths
      // after them start at the next bit.
      for (OdInt32 i = 0; i < bulges; ++i) {
        const double bulge = s.readDouble();
        if (i < n) pl->assignBulgeAt(static_cast<OdUInt32>(i), bulge);
      }
      for (OdInt32 i = 0; i < widths; ++i) {
        const double a = s.readDouble();
        const double b = s.readDouble();
        if (i < n) pl->assignWidthsAt(static_cast<OdUInt32>(i), a, b);
      }
      break;
    }
    default: break;
  }
}

// ---- DWG profile records

void writeProfileDwg(OdDbDwgFiler* filer, const OdDbEntity* entity) {
  if (!entity) {
    filer->writeInt32(0);
    return;
  }
  const OdInt32 code = profileTypeCode(entity);
  filer->writeInt32(code);
  switch (code) {
    case 0: return;
    // A record without a model still follows the code, since the reader expects a modeler record
    // for 15.
    case 15: writeModelerDataDwg(filer, nullptr, true); return;
    case 16: {
      OdModelerGeometryPtr model = polylineWireModel(entity);
      writeModelerDataDwg(filer, model.get(), true);
      return;
    }
    case 37:
    case 38:
    case 39: writeModelerDataDwg(filer, modelOf(entity, code), true); return;
    default: {
      OdArray<OdUInt8> bytes;
      writeCurveRecord(entity, code, bytes, static_cast<int>(filer->fileVersion()));
      filer->writeInt32(static_cast<OdInt32>(bytes.size() * 8));
      if (!bytes.isEmpty()) filer->writeBytes(bytes.getPtr(), bytes.size());
      return;
    }
  }
}

void readProfileDwg(OdDbDwgFiler* filer, OdDbEntityPtr& slot) {
  // Cleared first, so that a code of 0 or a wire that cannot be rebuilt leaves no old entity
  // behind.
  slot = nullptr;
  const OdInt32 code = filer->readInt32();
  switch (code) {
    case 0: return;
    case 15:
    case 16: {
      OdModelerGeometryPtr model;
      readModelerDataDwg(filer, model, true);
      if (!model.isNull()) slot = rebuildCurveFromSat(model.get(), code);
      return;
    }
    case 37:
    case 38:
    case 39: {
      OdModelerGeometryPtr model;
      readModelerDataDwg(filer, model, true);
      slot = modelEntityOf(code, model.get());
      return;
    }
    default: {
      // An unknown code throws here, before its size is read. The slot is set before the record is
      // read, so an error while reading leaves a partly filled entity in it.
      OdDbEntityPtr entity = createProfileEntity(code);
      slot = entity;
      // The size is in bits. The extra 7 allows one that is not a whole number of bytes; the
      // division below rounds it down, so the buffer stays within kMaxCurveRecordBytes.
      const OdInt32 bits =
          static_cast<OdInt32>(filed::readDwgItemCount(filer, 0, OdInt64(kMaxCurveRecordBytes) * 8 + 7));
      OdArray<OdUInt8> bytes;
      bytes.resize(static_cast<OdUInt32>(bits) / 8);
      if (!bytes.isEmpty()) filer->readBytes(bytes.asArrayPtr(), bytes.size());
      readCurveRecord(entity.get(), code, bytes, static_cast<int>(filer->fileVersion()));
      return;
    }
  }
}

// ---- DXF profile records

void writeProfileDxf(OdDbDxfFiler* filer, int typeGroup, const OdDbEntity* entity, int sizeGroup) {
  if (!entity) {
    filer->writeInt32(typeGroup, 0);
    return;
  }
  const OdInt32 code = profileTypeCode(entity);
  filer->writeInt32(typeGroup, code);
  switch (code) {
    case 0: return;
    case 15: writeModelerDataDxf(filer, nullptr); return;
    case 16: {
      OdModelerGeometryPtr model = polylineWireModel(entity);
      writeModelerDataDxf(filer, model.get());
      return;
    }
    case 37:
    case 38:
    case 39: writeModelerDataDxf(filer, modelOf(entity, code)); return;
    default: {
      OdArray<OdUInt8> bytes;
      writeCurveRecord(entity, code, bytes, static_cast<int>(filer->fileVersion()));
      filer->writeInt32(sizeGroup, static_cast<OdInt32>(bytes.size() * 8));
      // A record of 300 bytes goes out as chunks of 127, 127 and 46; the reader joins them again.
      for (OdUInt32 at = 0; at < bytes.size(); at += kMaxChunkBytes) {
        const OdUInt32 n = std::min(kMaxChunkBytes, bytes.size() - at);
        filer->writeBinaryChunk(310, bytes.getPtr() + at, n);
      }
      return;
    }
  }
}

namespace {

// Returns null when no SAT text was read. The stream must be rewound, because writing the text
// left it at its end.
OdModelerGeometryPtr readModelerDataDxf(OdDbDxfFiler* filer) {
  OdMemoryStreamPtr text = OdMemoryStream::createWithPageSize(1024);
  readSatFromDxf(filer, text.get());
  if (text->streamLength() == 0) return OdModelerGeometryPtr();
  text->rewind();
  return createModelerFromStream(text.get(), true);
}

}  // namespace

// The caller has already met the type group, so reading starts with its value. Unlike
// readProfileDwg, this leaves the slot as it was for code 0 and when the size group is missing.
OdResult readProfileDxf(OdDbDxfFiler* filer, OdDbEntityPtr& slot, int sizeGroup) {
  const OdInt32 code = filer->readInt32();
  switch (code) {
    case 0: return eOk;
    case 15:
    case 16: {
      OdModelerGeometryPtr model = readModelerDataDxf(filer);
      slot = model.isNull() ? OdDbEntityPtr() : rebuildCurveFromSat(model.get(), code);
      return eOk;
    }
    case 37:
    case 38:
    case 39: {
      // The entity goes into the slot even when no model text follows; it is then a region, solid
      // or body without geometry.
      slot = modelEntityOf(code, nullptr);
      OdModelerGeometryPtr model = readModelerDataDxf(filer);
      if (!model.isNull()) {
        if (code == 37)
          OdDbRegionPtr::cast(slot)->assignModelerGeometry(model.get());
        else if (code == 38)
          OdDb3dSolidPtr::cast(slot)->assignModelerGeometry(model.get());
        else
          OdDbBodyPtr::cast(slot)->assignModelerGeometry(model.get());
      }
      return eOk;
    }
    default: {
      if (filer->atDataSectionEnd() || filer->nextGroupCode() != sizeGroup) return eBadDxfSequence;
      // The announced size is read only to move past it; the chunks themselves decide the length.
      filer->readInt32();
      OdArray<OdUInt8> bytes;
      while (!filer->atDataSectionEnd()) {
        if (filer->nextGroupCode() != 310) {
          // A group other than 310 belongs to whoever reads next, so it is put back.
          filer->replayCurrentItem();
          break;
        }
        OdArray<OdUInt8> chunk;
        filer->readBinaryChunk(chunk);
        if (bytes.size() + chunk.size() > kMaxCurveRecordBytes) throw OdError(eBadDxfSequence);
        for (OdUInt8 b : chunk) bytes.push_back(b);
      }
      OdDbEntityPtr entity = createProfileEntity(code);
      slot = entity;
      readCurveRecord(entity.get(), code, bytes, static_cast<int>(filer->fileVersion()));
      return eOk;
    }
  }
}

// ---- keeping a curve

OdDbEntityPtr copyProfileEntity(const OdDbEntity* entity) {
  if (!entity) return OdDbEntityPtr();
  // Only the exact class is converted, not classes derived from it, which also makes the
  // static_cast below valid. A 2D polyline that does not convert to a lightweight one is turned
  // into the spline of its control vertices.
  if (OdDb2dPolyline::desc() && entity->classDescriptor() == OdDb2dPolyline::desc()) {
    OdDbPolylinePtr light = OdDbPolyline::createObject();
    auto* source = const_cast<OdDbEntity*>(entity);
    if (light->convertFrom2dPolyline(source, false) == eOk) return OdDbEntityPtr(light.get());
    const OdDb2dPolyline* heavy = static_cast<const OdDb2dPolyline*>(entity);
    OdGePoint3dArray points;
    for (const OdDbObjectPtr& object : OdDb2dPolylineImpl::getImpl(heavy)->openVertices()) {
      const OdSmartPtr<OdDb2dVertex> vertex = OdSmartPtr<OdDb2dVertex>::cast(object);
      if (vertex && vertex->vertexType() == OdDb2dVertex::kControlVertex)
        points.push_back(heavy->vertexPositionInWorld(vertex));
    }
    const int degree = heavy->polyKind() == OdDb2dPolyline::kQuadSplinePoly ? 2 : 3;
    const int n = static_cast<int>(points.size());
    // A curve of degree d needs at least d + 1 control points; with fewer there is no copy and the
    // caller gets null.
    if (n <= degree) return OdDbEntityPtr();
    // The knots are uniform and clamped, so the curve starts and ends on its outer control points.
    // Five points of degree 3 give 0 0 0 0 1 2 2 2 2, which is the n + degree + 1 = 9 knots the
    // curve needs.
    OdGeDoubleArray knots;
    for (int i = 0; i < degree; ++i) knots.push_back(0.0);
    for (int v = 0; v <= n - degree; ++v) knots.push_back(static_cast<double>(v));
    for (int i = 0; i < degree; ++i) knots.push_back(static_cast<double>(n - degree));
    OdDbSplinePtr spline = OdDbSpline::createObject();
    spline->assignNurbsDataFromValues(degree, false, heavy->isClosedCurve(), false, points, knots, OdGeDoubleArray(),
                                      1e-10, 1e-9);
    return OdDbEntityPtr(spline.get());
  }
  OdDbEntityPtr clone = OdDbEntityPtr::cast(entity->cloneObject());
  if (clone.isNull()) throw OdError(eNotThatKindOfClass);
  return clone;
}

// Null entries of the source are left out, so positions in the two arrays may differ. The target
// is cleared first and so must not be the source itself.
void copyProfileArray(const OdArray<OdDbEntityPtr, OdObjectsAllocator<OdDbEntityPtr>>& source,
                      OdArray<OdDbEntityPtr, OdObjectsAllocator<OdDbEntityPtr>>& target) {
  target.clear();
  target.reserve(source.size());
  for (const OdDbEntityPtr& e : source)
    if (!e.isNull()) target.push_back(copyProfileEntity(e.get()));
}

// ---- 3D polylines as SAT wires

std::string polylineSatText(const OdDb3dPolyline* polyline) {
  // The SAT text is composed record by record. $n refers to record n and $-1 to none, so adding or
  // removing a record means renumbering the references to those after it. The number before each
  // string in the header is the string's length and has to change with it. An empty result means
  // that there is nothing to write.
  if (!polyline) return std::string();
  const int kind = polyline->fetchSplineKind();
  std::string text;
  if (kind == 0) {
    std::vector<OdGePoint3d> p = polylinePoints(polyline, 0);
    // A closed polyline gets its first point again as the last. The comparison keeps out a second
    // copy when the vertices already end on it, as those made by build3dPolyline for a closed
    // chain do.
    if (polyline->isClosedCurve() && p.size() > 1 && !p.back().isEqualTo(p.front())) p.push_back(p.front());
    const int n = static_cast<int>(p.size());
    if (n == 0) return std::string();
    // Four fixed records, five per segment and two for the last point add up to 4 + 5(n - 1) + 2 =
    // 5n + 1; three points give 16.
    text = printed("400 %d 1 0 \n", 5 * n + 1);
    text +=
        "20 Halvern ACIS Builder 12 ACIS 4.00 NT 24 Thu Sep 27 10:12:43 2007 \n1 9.9999999999999995e-007 1e-010 \n"
        "-0 body $-1 $1 $-1 $-1 #\n-1 lump $-1 $-1 $2 $0 #\n-2 shell $-1 $-1 $-1 $-1 $3 $1 #\n"
        "-3 wire $-1 $-1 $7 $2 $-1 out #\n";
    for (int i = 0; i + 1 < n; ++i) {
      // Segment i owns records j to j + 4: point, vertex, edge, coedge and line. Its coedge j + 3
      // links to the ones five records away on either side; at the ends of the chain a coedge
      // links to itself instead. For three points the coedges are 7 and 12, and the wire record
      // names 7 as its first.
      const int j = 4 + 5 * i;
      const int previous = i == 0 ? j + 3 : j - 2;
      const int next = i == n - 2 ? j + 3 : j + 8;
      const OdGeVector3d d = p[static_cast<std::size_t>(i) + 1] - p[static_cast<std::size_t>(i)];
      text += printed("-%d point $-1 ", j) + xyz(p[static_cast<std::size_t>(i)]) + " #\n";
      text += printed("-%d vertex $-1 $%d $%d #\n", j + 1, j + 2, j);
      text += printed("-%d edge $-1 $%d $%d $%d $%d forward #\n", j + 2, j + 1, j + 6, j + 3, j + 4);
      text += printed("-%d coedge $-1 $%d $%d $-1 $%d forward $3 $-1 #\n", j + 3, next, previous, j + 2);
      text += printed("-%d straight-curve $-1 ", j + 4) + xyz(p[static_cast<std::size_t>(i)]) + " " + fixed(d.x) + " " +
              fixed(d.y) + " " + fixed(d.z) + " I I #\n";
    }
    // The last point has no segment of its own, so its vertex names the edge before it, record j -
    // 3.
    const int j = 4 + 5 * (n - 1);
    text += printed("-%d point $-1 ", j) + xyz(p.back()) + " #\n";
    text += printed("-%d vertex $-1 $%d $%d #\nEnd-of-ACIS-data #\n", j + 1, j - 3, j);
    return text;
  }
  const std::vector<OdGePoint3d> p = polylinePoints(polyline, 1);
  if (p.empty()) return std::string();
  const int degree = kind == 1 ? 2 : 3;
  const int n = static_cast<int>(p.size());
  // k is the number of distinct knots, n - degree + 1. The end knots are written with multiplicity
  // degree, one less than in a full clamped knot vector: five points of degree 3 give k = 3 and
  // the text 0 3 1 1 2 3, in pairs of value and multiplicity.
  const int k = degree == 2 ? n - 1 : n - 2;
  text =
      "400 11 1 0 \n20 Halvern ACIS Builder 12 ACIS 4.00 NT 24 Thu Sep 27 15:01:47 2007 \n"
      "1 9.9999999999999995e-007 1e-010 \n-0 body $-1 $1 $-1 $-1 #\n-1 lump $-1 $-1 $2 $0 #\n"
      "-2 shell $-1 $-1 $-1 $-1 $3 $1 #\n-3 wire $-1 $-1 $4 $2 $-1 out #\n"
      "-4 coedge $-1 $4 $4 $-1 $5 forward $3 $-1 #\n-5 edge $-1 $6 $7 $4 $8 forward #\n"
      "-6 vertex $-1 $5 $9 #\n-7 vertex $-1 $5 $10 #\n";
  text += printed("-8 intcurve-curve $-1 forward { exactcur nubs %d open %d \n", degree, k);
  text += printed("0 %d", degree);
  for (int i = 1; i <= k - 2; ++i) text += printed(" %d 1", i);
  text += printed(" %d %d\n", k - 1, degree);
  for (const OdGePoint3d& q : p) text += xyz(q) + "\n";
  text += "0 \nnull_surface \nnull_surface \nnullbs \nnullbs \nI I \n0 \n";
  // With single inner knots a curve of degree d jumps in its d-th derivative there. In keeping
  // with that, the inner knots stand second among three counted lists for degree 2 and third for
  // degree 3, with a 0 for each empty list.
  if (degree == 3) text += "0\n";
  text += printed("%d ", k - 2);
  for (int i = 1; i <= k - 2; ++i) text += printed("%d ", i);
  text += "\n";
  if (degree == 2) text += "0\n";
  text += "\nF 1 F 0 } I I #\n-9 point $-1 " + xyz(p.front()) + " #\n-10 point $-1 " + xyz(p.back()) +
          " #\nEnd-of-ACIS-data #\n";
  return text;
}

OdResult polylineToSatWire(const OdDb3dPolyline* polyline, OdModelerGeometry* model) {
  if (!model) return eInvalidInput;
  const std::string text = polylineSatText(polyline);
  if (text.empty()) return eInvalidInput;
  OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(2048);
  stream->writeBytes(text.data(), static_cast<OdUInt32>(text.size()));
  stream->rewind();
  return model->readModel(stream.get(), nullptr, true);
}

// ---- curves rebuilt from wires

namespace {

// One drawn piece; the geometry classes are not polymorphic, so each kind has its own slot.
struct Piece {
  std::unique_ptr<OdGeLineSeg3d> line;
  std::unique_ptr<OdGeEllipArc3d> arc;
  std::unique_ptr<OdGeNurbCurve3d> nurbs;
  OdGeCurve3d* curve() const {
    if (line) return line.get();
    if (arc) return arc.get();
    return nurbs.get();
  }
  OdGeCurve3d* operator->() const { return curve(); }
};

// Draws a wire model's edges through a vectorizer without a device, whose output keeps every line
// piece, elliptical arc and NURBS curve it receives. The rest takes the simplifier's road: circles,
// circular arcs and lightweight polylines arrive as line pieces, and whatever the model stacks as
// its transform has been applied.
class PolylineFromSATBuilder : public OdStaticRxObject<OdGiBaseVectorizer> {
 public:
  class Segments : public OdGiGeometrySimplifier {
   public:
    void receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*, const OdGeVector3d*,
                         OdInt32) override {
      if (count <= 1 || !points) return;
      // A run of count points gives count - 1 pieces. The stored wires that rebuildCurveFromSat
      // falls back on come in here too.
      for (OdInt32 i = 1; i < count; ++i) {
        Piece piece;
        piece.line.reset(new OdGeLineSeg3d(points[i - 1], points[i]));
        pieces.push_back(std::move(piece));
        ++lineCount;
      }
    }
    void receiveEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d*, OdInt32, const OdGeVector3d*) override {
      ++arcCount;
      Piece piece;
      piece.arc.reset(new OdGeEllipArc3d(arc));
      pieces.push_back(std::move(piece));
    }
    void receiveNurbsCurve(const OdGeNurbCurve3d& curve) override {
      ++nurbsCount;
      Piece piece;
      piece.nurbs.reset(new OdGeNurbCurve3d(curve));
      pieces.push_back(std::move(piece));
    }

    std::vector<Piece> pieces;
    OdUInt32 nurbsCount = 0, lineCount = 0, arcCount = 0;
  };

  PolylineFromSATBuilder() {
    segments.bindContext(this);
    modelToView().bindConveyorContext(this);
    vectorizerOutput().routeTo(segments);
    // Curves are sampled by the vectorizer's own deviation: none, the default steps.
    segments.attachDeviationSource(this);
    setModeFlag(0x4, true);
  }
  // The bindings are undone while segments and the base are both still alive; after this body the
  // member is destroyed first, then the base.
  ~PolylineFromSATBuilder() override {
    modelToView().bindConveyorContext(nullptr);
    segments.bindContext(nullptr);
  }

  Segments segments;
};

// The vectorizer's stages come from the graphics interface module, held for one rebuild.
struct GiModuleHold {
  GiModuleHold() { loadGiModule(); }
  ~GiModuleHold() { releaseGiModule(); }
  // A copy would release the module a second time.
  GiModuleHold(const GiModuleHold&) = delete;
  GiModuleHold& operator=(const GiModuleHold&) = delete;
};

constexpr OdGeTolerance kChainTolerance{1e-8, 1e-8};

OdGePoint3d startOf(const Piece& p) {
  OdGePoint3d q;
  p->hasStartPoint(q);
  return q;
}

OdGePoint3d endOf(const Piece& p) {
  OdGePoint3d q;
  p->hasEndPoint(q);
  return q;
}

bool same(const OdGePoint3d& a, const OdGePoint3d& b) { return a.isEqualTo(b, kChainTolerance); }

}  // namespace

// Puts the pieces in chain order; after a prepend the search goes on from the chain's end, so
// every piece gets its chance to join.
void chainPieces(std::vector<Piece>& pieces) {
  const std::size_t n = pieces.size();
  if (n < 2) return;
  // Pieces 0 to i count as the chain, and k = i + 1 is the first one still free. Given 0-1, 3-2
  // and 1-2, the first round moves 1-2 behind 0-1, and the second reverses 3-2 and appends it:
  // 0-1, 1-2, 2-3.
  std::size_t i = 0, k = 1;
  while (i < n - 1) {
    const OdGePoint3d e = endOf(pieces[i]);
    const OdGePoint3d s0 = startOf(pieces[0]);
    bool joined = false;
    for (std::size_t j = k; j < n && !joined; ++j) {
      const OdGePoint3d sj = startOf(pieces[j]);
      const OdGePoint3d ej = endOf(pieces[j]);
      // 1 appends the piece, 2 appends it reversed, 3 prepends it and 4 prepends it reversed; the
      // chain's end is tried before its start.
      int how = 0;
      if (same(e, sj))
        how = 1;
      else if (same(e, ej))
        how = 2;
      else if (same(s0, ej))
        how = 3;
      else if (same(s0, sj))
        how = 4;
      if (how == 0) continue;
      if (how == 2 || how == 4) pieces[j]->reverseParam();
      Piece moved = std::move(pieces[j]);
      // j is never below k, so removing the piece does not shift the place where it is inserted.
      pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
      pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(how <= 2 ? k : 0), std::move(moved));
      joined = true;
    }
    // Advances even when nothing joined; the gap this leaves is found later by piecesAreConnected.
    ++i;
    ++k;
  }
}

bool piecesAreConnected(const std::vector<Piece>& pieces) {
  for (std::size_t i = 1; i < pieces.size(); ++i)
    if (!same(startOf(pieces[i]), endOf(pieces[i - 1]))) return false;
  return true;
}

// Meaningful only for pieces already in chain order. One piece that ends where it starts counts as
// closed.
bool piecesAreClosed(const std::vector<Piece>& pieces) {
  return !pieces.empty() && same(startOf(pieces.front()), endOf(pieces.back()));
}

namespace {

// Takes the definition from the first piece alone, and leaves the spline as created when that
// piece is not a NURBS curve.
void buildSpline(const std::vector<Piece>& pieces, OdDbSpline* spline) {
  const OdGeNurbCurve3d* curve = pieces.front().nurbs.get();
  if (!curve) return;
  int degree = 0;
  bool rational = false, periodic = false;
  OdGeKnotSequence knots;
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  curve->getDefinitionData(degree, rational, periodic, knots, points, weights);
  spline->assignNurbsData(degree, rational, curve->isClosed(), periodic, points, knots, weights, 1e-10, 1e-9);
}

// A chain of m line pieces gives m + 1 vertices, the starts and the last end. In a closed chain
// the last vertex repeats the first, and the closed flag is set as well.
void build3dPolyline(const std::vector<Piece>& pieces, OdDb3dPolyline* polyline) {
  if (pieces.empty()) return;
  auto add = [polyline](const OdGePoint3d& at) {
    OdDb3dPolylineVertexPtr vertex = OdDb3dPolylineVertex::createObject();
    vertex->assignPosition(at);
    polyline->appendVertexEntity(vertex.get());
  };
  for (const Piece& p : pieces)
    if (p.line) add(p.line->startPoint());
  if (pieces.back().line) add(pieces.back().line->endPoint());
  if (piecesAreClosed(pieces)) polyline->setPolylineClosed();
}

void buildLightweightPolyline(const std::vector<Piece>& pieces, OdDbPolyline* polyline) {
  if (pieces.empty()) return;
  OdGePoint3dArray samples;
  for (const Piece& p : pieces) {
    if (p.line) {
      samples.push_back(p.line->startPoint());
    } else if (p.arc) {
      OdGePoint3dArray five;
      // Points along the arc fix its plane, which its two ends alone would not.
      p->sampleByCount(5, five);
      for (const OdGePoint3d& q : five) samples.push_back(q);
    }
  }
  OdGePlane plane;
  // Points on one line have no single plane. The last sample that differs from the first gives
  // their direction, and a normal perpendicular to it will do. If the samples all coincide, no
  // plane is built here.
  if (computePlaneThroughPoints(samples, plane) != 0 && !samples.isEmpty()) {
    for (OdUInt32 i = samples.size(); i-- > 1;) {
      if (samples[i].isEqualTo(samples[0])) continue;
      plane = OdGePlane(samples[0], (samples[i] - samples[0]).perpendicular());
      break;
    }
  }
  const OdGeVector3d normal = plane.normal();
  if (normal.length() > 1e-10) polyline->assignNormal(normal);
  OdGeMatrix3d toPlane;
  // The normal is read back from the polyline, so that the frame matches the one really stored,
  // including when a zero normal was not assigned.
  toPlane.setToWorldToNormalFrame(polyline->fetchNormal());
  double elevation = 0.0;
  for (std::size_t j = 0; j < pieces.size(); ++j) {
    OdGePoint3d start = startOf(pieces[j]);
    start.transformBy(toPlane);
    if (j == 0) elevation = start.z;
    double bulge = 0.0;
    if (const OdGeEllipArc3d* arc = pieces[j].arc.get()) {
      OdGeParamInterval range;
      arc->getInterval(range);
      // The bulge is the tangent of a quarter of the swept angle: a half circle gives 1, a quarter
      // circle about 0.414. It is negative for a clockwise arc, which shows here as a normal
      // opposed to the polyline's.
      bulge = std::tan((range.upperLimit() - range.lowerLimit()) / 4.0);
      if (!arc->normal().isSameDirectionAs(polyline->fetchNormal())) bulge = -bulge;
    } else if (!pieces[j].line) {
      continue;
    }
    polyline->insertVertexAt(polyline->fetchVertexCount(), OdGeFlatPoint(start.x, start.y), bulge, -1.0, -1.0);
  }
  OdGePoint3d end = endOf(pieces.back());
  end.transformBy(toPlane);
  // The chain's end gets a vertex of its own, also in a closed chain, where it repeats the first
  // point. Its bulge is 0, as no piece starts there.
  polyline->insertVertexAt(polyline->fetchVertexCount(), OdGeFlatPoint(end.x, end.y), 0.0, -1.0, -1.0);
  polyline->assignElevation(elevation);
  polyline->assignClosed(piecesAreClosed(pieces));
}

}  // namespace

// Gives null for no model, for nothing drawn, or for pieces that do not form one connected chain;
// the profile readers then leave the slot empty.
OdDbEntityPtr rebuildCurveFromSat(OdModelerGeometry* model, OdInt32 typeCode) {
  if (!model) return OdDbEntityPtr();
  // Declared before the builder so that it is destroyed after it; the builder's stages need the
  // module until then.
  const GiModuleHold hold;
  PolylineFromSATBuilder builder;
  PolylineFromSATBuilder::Segments& segments = builder.segments;
  model->drawWithFlags(static_cast<OdGiWorldDraw*>(&builder), kModelDrawEdges, nullptr);
  if (segments.pieces.empty()) {
    // No modeler to draw it: the wire's edges as the model holds them.
    const OdSmartPtr<OdDummyModelerGeometry> stored = OdSmartPtr<OdDummyModelerGeometry>::cast(model);
    wrWireArray wires;
    // The wires are handed on as runs of points, so on this path curves arrive as chords and the
    // result is a polyline, not a spline.
    if (stored && stored->storedLength() != 0 && modelEdgeWires(stored->storedData(), true, wires)) {
      for (const wrWire& wire : wires)
        if (wire.points.size() > 1)
          segments.receivePolyline(static_cast<OdInt32>(wire.points.size()), wire.points.getPtr(), nullptr, nullptr,
                                   -1);
    }
  }
  std::vector<Piece>& pieces = segments.pieces;
  if (pieces.empty()) return OdDbEntityPtr();
  // Has to come before the tests and the builders, which take the pieces in chain order.
  chainPieces(pieces);
  if (!piecesAreConnected(pieces)) return OdDbEntityPtr();
  // Decided before the type code is looked at: a splined 3D polyline stored as 16 comes back as a
  // spline when its wire is drawn as a NURBS curve.
  if (segments.nurbsCount != 0) {
    OdDbSplinePtr spline = OdDbSpline::createObject();
    buildSpline(pieces, spline.get());
    return OdDbEntityPtr(spline.get());
  }
  if (typeCode == 16) {
    OdDb3dPolylinePtr polyline = OdDb3dPolyline::createObject();
    build3dPolyline(pieces, polyline.get());
    return OdDbEntityPtr(polyline.get());
  }
  OdDbPolylinePtr polyline = OdDbPolyline::createObject();
  buildLightweightPolyline(pieces, polyline.get());
  return OdDbEntityPtr(polyline.get());
}
