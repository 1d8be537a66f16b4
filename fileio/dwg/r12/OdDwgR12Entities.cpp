// The bodies of R12 entity records: the part every record reads first (layer, extended data,
// colour, linetype, elevation, thickness, handle, space) and the fields of each built kind. Kinds
// whose classes this system lacks are kept as proxies with their common data.
#include "fileio/dwg/r12/OdDwgR12FileLoader.h"

#include "database/blocks/OdDbBlockBegin.h"
#include "database/blocks/OdDbBlockEnd.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/filers/OdDbBagFiler.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbIdStub.h"
#include "database/proxies/OdDbProxyObject.h"
#include "entities/polylines/OdDb2dPolyline.h"
#include "entities/polylines/OdDb3dPolyline.h"
#include "entities/curves/OdDbArc.h"
#include "entities/curves/OdDbCircleImpl.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/planar/OdDbFace.h"
#include "entities/curves/OdDbLine.h"
#include "entities/blocks/OdDbMInsertBlock.h"
#include "entities/mesh/OdDbPolyFaceMesh.h"
#include "entities/mesh/OdDbPolygonMesh.h"
#include "entities/planar/OdDbPoint.h"
#include "entities/shape/OdDbShape.h"
#include "entities/blocks/OdDbSequenceEnd.h"
#include "entities/planar/OdDbTrace.h"
#include "entities/planar/OdDbTraceImpl.h"
#include "entities/polylines/OdDbVertex.h"
#include "fileio/dwg/r12/OdDwgR12Frames.h"
#include "fileio/dwg/r12/OdDwgR12XDataIterator.h"
#include "layouts/OdDbViewport.h"
#include "text/attributes/OdDbAttribute.h"
#include "text/attributes/OdDbAttributeImpl.h"
#include "text/entities/OdDbText.h"
#include "text/entities/OdDbTextImpl.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "database/tables/OdDbVXTableRecord.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/RxInit.h"
#include "runtime/rx/OdRxDictionary.h"
#include "database/core/OdDbLoadRepair.h"

#include <cmath>

namespace {

using r12frame::isZAxis;
using r12frame::kZAxis;

// Entities whose points the file stores in the normal's own frame use this, and only after the
// normal has been read. Lines and points are passed on as stored.
OdGePoint3d toWorld(const OdGePoint3d& p, const OdGeVector3d& normal) { return r12frame::moved(p, normal, true); }

// The DXF record names of the kinds kept as proxies.
const OdChar* keptDxfName(int type) {
  // Used only when makeProxyEntity has to register a class of its own; a class already in the
  // drawing's dictionary keeps the names it has there.
  switch (type) {
    case 4: return OD_T("SHAPE");
    case 19: return OD_T("POLYLINE");
    case 20: return OD_T("VERTEX");
    case 23: return OD_T("DIMENSION");
    case 24: return OD_T("VIEWPORT");
    default: return OD_T("");
  }
}

}  // namespace

// Picks the reader by entityType, which must be set, together with the flags and the option word,
// before the call. Each reader takes the common part first, because those fields lead the body.
// The result stays as the caller passed it when a vertex or an attribute has no owner to take it,
// so the caller has to expect no entity.
void OdDwgR12FileLoader::readEntityBody(OdR12DwgFiler& filer, OdDbEntityPtr& result) {
  switch (entityType) {
    case 1: readLine(filer, result); return;
    case 2: readPoint(filer, result); return;
    case 3: readCircleOrArc(filer, result, false); return;
    case 4: readShape(filer, result); return;
    case 7: readText(filer, result); return;
    case 8: readCircleOrArc(filer, result, true); return;
    case 9: readTraceOrSolid(filer, result, false); return;
    case 11: readTraceOrSolid(filer, result, true); return;
    case 12: readBlockBegin(filer, result); return;
    case 13: readBlockEnd(filer, result); return;
    case 14: readInsert(filer, result); return;
    case 15: readAttributeDefinition(filer, result); return;
    case 16: readAttribute(filer, result); return;
    case 17: readSequenceEnd(filer, result); return;
    case 19: readPolyline(filer, result); return;
    case 20: readVertex(filer, result); return;
    case 21: readThreeDLine(filer, result); return;
    case 22: readThreeDFace(filer, result); return;
    case 23: readDimension(filer, result); return;
    case 24: readViewport(filer, result); return;
    default: readKept(filer, result); return;
  }
}

// -------------------------------------------------------------------------------------------------
// The common part.

void OdDwgR12FileLoader::readEntityCommon(OdR12DwgFiler& f, OdDbEntity* entity) {
  // Takes the shared fields in file order: colour, linetype, elevation, thickness, handle, space.
  // Most are optional and marked by a bit, so testing a wrong bit or reading out of order shifts
  // every later field. On return the filer stands at the first field of the entity's own kind.
  OdDbDatabaseFiling* db = OdDbDatabaseFiling::of(m_database);
  const OdDbObjectId layer = layerIndex < 0 ? db->layerZeroId() : openTableRecord(kR12Layer, layerIndex);
  // 256 is the colour number for "by layer" and cannot come from the file's single byte, so it
  // stands for a colour that was not stored.
  OdInt16 color = 256;
  if (entityFlags & 0x01) color = f.readUInt8();
  OdDbObjectId linetype = m_byLayerLinetype;
  if (entityFlags & 0x02) {
    // The width of the index changes with the version: one byte up to 13, two bytes after. In the
    // byte form 255 means by block; in the word form 0x7FFE means by block and 0x7FFF leaves the
    // by-layer linetype set above.
    if (m_fileVersion <= 13) {
      const OdUInt8 index = f.readUInt8();
      linetype = index == 255 ? m_byBlockLinetype : openTableRecord(kR12Linetype, index);
    } else {
      const OdUInt16 index = f.readUInt16();
      if (index == 0x7FFE)
        linetype = m_byBlockLinetype;
      else if (index != 0x7FFF)
        linetype = openTableRecord(kR12Linetype, index);
    }
  }
  // For LINE, POINT, 3DLINE and 3DFACE from version 12 on, bit 0x04 does not announce an
  // elevation; their readers give it another use. Reading a real here for them would swallow the
  // first coordinate of the body.
  const bool pointsWithoutZ =
      m_fileVersion >= 12 && (entityType == 1 || entityType == 2 || entityType == 21 || entityType == 22);
  // Elevation and thickness change only when their bits are set. Otherwise they keep what the
  // members held before, so the record state has to be reset between records.
  if ((entityFlags & 0x04) && !pointsWithoutZ) entityElevation = f.readDouble();
  if (entityFlags & 0x08) entityThickness = f.readDouble();
  entityHandle = 0;
  if (m_fileVersion > 11 && (entityFlags & 0x20)) {
    // A length byte, then the handle with its most significant byte first. The two bytes 01 A3
    // give 0x01, then 0x0100 | 0xA3 = 0x1A3. A count of 0 leaves the handle 0.
    const OdUInt8 count = f.readUInt8();
    const OdUInt8* bytes = f.take(count);
    for (OdUInt8 i = 0; i < count; ++i) entityHandle = (entityHandle << 8) | bytes[i];
  }
  // Only bit 0 of the word counts. Without the word inPaperSpace keeps its value, and the BLOCK
  // and ENDBLK readers choose their block by it.
  if (m_fileVersion > 13 && (extraFlags & 0x04)) inPaperSpace = (f.readUInt16() & 1) != 0;
  // The handle must be known by now, as the object is added under it. Callers use ownId() after
  // this call, and an entity dropped later has to be marked erased because it has already been
  // added.
  addLoadedObject(entity, entityHandle);
  OdDbEntityImpl* impl = OdDbEntityImpl::getImpl(entity);
  impl->setLayerId(layer, true, entity);
  // A linetype index that resolved to no record leaves the entity's linetype as it was created.
  if (!linetype.isNull()) impl->setLinetypeId(linetype);
  impl->setColorIndex(static_cast<OdUInt16>(color), false, entity);
  if (!rawXData.empty()) convertXData(entity);
}

// Turns the raw extended data of the current record into a chain of result buffers. The conversion
// calls back for each application index it meets, so that the index becomes the id of a RegApp
// record.
void OdDwgR12FileLoader::convertXData(OdDbEntity* entity) {
  OdResBufPtr chain =
      convertR12XData(rawXData.data(), rawXData.size(), *this, m_codePage, m_database, [this](OdInt64 index) {
        // An application named by extended data is in real use, so its record loses the
        // placeholder mark. The cast gives null for an object of another kind or none, and then
        // only the mark is left alone; the id is still returned.
        const OdDbObjectId id = openTableRecord(kR12RegApp, index);
        OdDbObjectPtr object = id.fetchObject(OdDb::kForWrite);
        if (OdDbSymbolTableRecord* app = dynamic_cast<OdDbSymbolTableRecord*>(object.get()))
          OdDbSymbolTableRecordImpl::getImpl(app)->setFlagBit(kR12PlaceholderMark, false);
        return id;
      });
  // No chain means nothing could be taken from the raw bytes, and the entity's extended data is
  // not touched.
  if (!chain.isNull()) entity->replaceXData(chain.get());
}

// Consumes three reals in either mode. With normalize set the caller gets a unit vector; without
// it the vector comes back exactly as stored, even with length zero, and the caller has to cope
// with that.
OdGeVector3d OdDwgR12FileLoader::readExtrusion(OdR12DwgFiler& f, bool normalize) {
  OdGeVector3d v = f.readVector3d();
  if (!normalize) return v;
  const double length = v.length();
  // Written as a negated comparison so that a NaN length also ends up here and gives the Z axis,
  // before anything is divided by it.
  if (!(length > 1e-10)) return kZAxis;
  // Vectors already of unit length within 1e-10 are returned unchanged, which avoids rounding them
  // again. A stored (0, 0, 2) has length 2, becomes (0, 0, 1) and counts as one fixed error when
  // an audit is running.
  if (std::fabs(length - 1.0) > 1e-10) {
    v = OdGeVector3d(v.x / length, v.y / length, v.z / length);
    if (OdDbAuditInfo* audit = dynamic_cast<OdDbAuditInfo*>(currentAuditInfo())) audit->countFixedErrors(1);
  }
  return v;
}

// Finds or registers the class for an entity type, then makes a proxy of it. The dictionary is
// keyed by class name, so a second proxy of the same type finds the class stored for the first.
OdDbEntityPtr OdDwgR12FileLoader::makeProxyEntity(int type) {
  OdRxDictionary* classes = OdDbDatabaseFiling::of(m_database)->classDictionary();
  const OdString className(entityClassName(type));
  OdRxClassPtr cls;
  if (classes) {
    OdRxObjectPtr found = classes->itemByKey(className);
    // The dictionary can hold any object, so the entry is checked to be a class before the static
    // cast; anything else is treated as not found.
    if (!found.isNull() && found->supportsInterface(OdRxClass::desc())) cls = static_cast<OdRxClass*>(found.get());
  }
  if (cls.isNull()) {
    cls = odDbNewStoredClass(className, OdString(keptDxfName(type)), OdString(OD_T("ObjectDBX Classes")), 0, true);
    // The drawing's class list keeps the class as long as its proxies live.
    if (classes) classes->storeByKey(className, cls.get());
  }
  OdDbObjectPtr proxy = odDbNewProxyFor(cls.get(), m_fileVersion);
  OdDbEntityPtr entity = OdDbEntityPtr::cast(proxy.get());
  // Callers go on to set a layer and a colour, which needs an entity; a proxy of any other kind
  // ends the record with an exception.
  if (entity.isNull()) throw OdError(eNotThatKindOfClass);
  return entity;
}

void OdDwgR12FileLoader::readKept(OdR12DwgFiler& f, OdDbEntityPtr& result) {
  // The proxy still gets its layer, colour, handle and extended data from the common part. The
  // filer is left in the middle of the record, so its position does not tell where the next record
  // starts.
  OdDbEntityPtr entity = makeProxyEntity(entityType);
  readEntityCommon(f, entity.get());
  // The body of a kind without a class is not interpreted.
  if (entityType == 19) subEntitiesFollow = true;
  // Kind 0 tells readVertex that the owner takes no vertices; it reads them and marks them erased.
  if (entityType == 14 || entityType == 19) m_complexKind = 0;
  result = entity;
}

// Hands the collected groups to the entity's own R12 DXF reader. The local pointer holds the chain
// while the filer is set to it again from the head, so that reading starts at the first group
// written. A status other than eOk becomes an exception.
void OdDwgR12FileLoader::readGroupsInto(OdDbEntity* entity, OdBagFiler* groups) {
  OdResBufPtr head = groups->chainHead();
  groups->setChain(m_database, m_fileVersion, head.get());
  const OdResult status = entity->readDxfFieldsR12(groups);
  if (status != eOk) throw OdError(status);
}

// The common part has to be read into some entity before the final class is known. This moves the
// result over: properties such as layer and colour are copied, then the replacement takes the
// provisional entity's place in the database. Callers continue with the replacement only.
void OdDwgR12FileLoader::replaceProvisional(OdDbEntity* provisional, OdDbEntity* replacement) {
  OdDbEntityImpl::getImpl(replacement)->copyPropertiesFrom(OdDbEntityImpl::getImpl(provisional));
  provisional->transferIdentityTo(replacement, true, true);
}

// -------------------------------------------------------------------------------------------------
// Simple entities.

// A 3DLINE is a LINE read with the marker set for that one record.
void OdDwgR12FileLoader::readThreeDLine(OdR12DwgFiler& filer, OdDbEntityPtr& result) {
  // The marker must be cleared on both ways out. If an exception left it set, the next plain LINE
  // would be read with the field layout of a 3DLINE.
  readingThreeDLine = true;
  try {
    readLine(filer, result);
  } catch (...) {
    readingThreeDLine = false;
    throw;
  }
  readingThreeDLine = false;
}

void OdDwgR12FileLoader::readLine(OdR12DwgFiler& f, OdDbEntityPtr& result) {
  OdDbLinePtr line = OdDbLine::createObject();
  readEntityCommon(f, line.get());
  const int v = m_fileVersion;
  // From version 12 on this bit means that neither end point has a z in the record.
  // readEntityCommon leaves the bit to this method for that reason.
  const bool noZ = (entityFlags & 0x04) != 0;
  OdGePoint3d start(0.0, 0.0, 0.0), end(0.0, 0.0, 0.0);
  OdGeVector3d normal = kZAxis;
  if (readingThreeDLine) {
    if (v > 9) {
      start.x = f.readDouble();
      start.y = f.readDouble();
      // From version 12 on one entity flag settles z for both ends, and option bit 1 announces an
      // extrusion. In versions 10 and 11 option bits 1 and 2 announce the z of the start and of
      // the end separately, so bit 1 changes its meaning.
      if (v > 11) {
        if (!noZ) start.z = f.readDouble();
        end.x = f.readDouble();
        end.y = f.readDouble();
        if (!noZ) end.z = f.readDouble();
        if (optionWord & 1) normal = readExtrusion(f, true);
      } else {
        if (optionWord & 1) start.z = f.readDouble();
        end.x = f.readDouble();
        end.y = f.readDouble();
        if (optionWord & 2) end.z = f.readDouble();
      }
    }
  } else {
    // Only x is read inside the constructor call; y follows in its own statement. C++ does not fix
    // the order in which arguments are evaluated, so two reads in one call could swap the
    // coordinates. The elevation serves as z unless a stored z replaces it.
    start = OdGePoint3d(f.readDouble(), 0.0, entityElevation);
    start.y = f.readDouble();
    if (v > 11 && !noZ) start.z = f.readDouble();
    end = OdGePoint3d(f.readDouble(), 0.0, entityElevation);
    end.y = f.readDouble();
    if (v > 11 && !noZ) end.z = f.readDouble();
    if (v > 11 && (optionWord & 1)) normal = readExtrusion(f, true);
  }
  line->assignStartPoint(start);
  line->assignEndPoint(end);
  // Both points are passed on as stored, without toWorld(); the normal only adds a direction. A
  // Z-axis normal is not assigned, which leaves the line's default.
  if (!isZAxis(normal)) line->assign2dNormal(normal);
  line->assignThickness(entityThickness);
  result = line;
}

void OdDwgR12FileLoader::readShape(OdR12DwgFiler& f, OdDbEntityPtr& result) {
  OdDbShapePtr shape = OdDbShape::createObject();
  readEntityCommon(f, shape.get());
  // The position, size, shape number and style byte are in every record; the style byte lies
  // between the optional rotation and the optional width factor, so the statements must stay in
  // this order.
  OdGePoint3d position(0.0, 0.0, entityElevation);
  position.x = f.readDouble();
  position.y = f.readDouble();
  shape->assignSize(f.readDouble());
  shape->assignShapeNumber(f.readUInt8());
  if (optionWord & 1) shape->assignRotation(f.readDouble());
  shape->assignStyleId(openTableRecord(kR12TextStyle, f.readUInt8()));
  if (optionWord & 4) shape->assignWidthFactor(f.readDouble());
  if (optionWord & 8) shape->assignOblique(f.readDouble());
  if (m_fileVersion > 11 && (optionWord & 0x10)) {
    const OdGeVector3d normal = readExtrusion(f, true);
    if (!isZAxis(normal)) shape->assignNormal(normal);
  }
  shape->assignPosition(position);
  result = shape;
}

void OdDwgR12FileLoader::readPoint(OdR12DwgFiler& f, OdDbEntityPtr& result) {
  OdDbPointPtr point = OdDbPoint::createObject();
  readEntityCommon(f, point.get());
  OdGePoint3d position(0.0, 0.0, entityElevation);
  position.x = f.readDouble();
  position.y = f.readDouble();
  // Up to version 11 a point is x and y at the common elevation. Later versions store its own z,
  // which replaces the elevation, unless entity flag 0x04 says it is missing.
  if (m_fileVersion > 11) {
    if (!(entityFlags & 0x04)) position.z = f.readDouble();
    if (optionWord & 1) {
      const OdGeVector3d normal = readExtrusion(f, true);
      if (!isZAxis(normal)) point->assign2dNormal(normal);
    }
    if (optionWord & 2) point->assignXAxisAngle(f.readDouble());
  }
  point->assignPosition(position);
  point->assignThickness(entityThickness);
  result = point;
}

void OdDwgR12FileLoader::readCircleOrArc(OdR12DwgFiler& f, OdDbEntityPtr& result, bool arc) {
  // Both arms are wrapped as entity pointers to give the conditional one type. The new pointer
  // takes its own reference before the temporary that createObject returned goes away.
  OdDbEntityPtr entity =
      arc ? OdDbEntityPtr(OdDbArc::createObject().get()) : OdDbEntityPtr(OdDbCircle::createObject().get());
  readEntityCommon(f, entity.get());
  OdGePoint3d center(0.0, 0.0, entityElevation);
  center.x = f.readDouble();
  center.y = f.readDouble();
  double radius = f.readDouble();
  // A negative radius is taken as 0, so the entity is kept rather than refused.
  if (radius < 0.0) radius = 0.0;
  double startAngle = 0.0, endAngle = 0.0;
  // The two angles lie between the radius and the extrusion. A circle's record has no such fields,
  // and reading them there would consume its extrusion.
  if (arc) {
    startAngle = f.readDouble();
    endAngle = f.readDouble();
  }
  OdGeVector3d normal = kZAxis;
  if (m_fileVersion > 11 && (optionWord & 1)) normal = readExtrusion(f, true);
  // The centre is stored in the frame of the normal, which is the last field of the record, so the
  // conversion has to wait until here. With an arc radius and angles nothing needs converting.
  center = toWorld(center, normal);
  if (arc) {
    OdDbArc* a = static_cast<OdDbArc*>(entity.get());
    if (!isZAxis(normal)) a->assign2dNormal(normal);
    a->assignCenter(center);
    a->assignRadius(radius);
    OdDbArcImpl::getImpl(a)->setR12FileAngles(startAngle, endAngle);
    a->assignThickness(entityThickness);
  } else {
    OdDbCircle* c = static_cast<OdDbCircle*>(entity.get());
    if (!isZAxis(normal)) c->assign2dNormal(normal);
    c->assignCenter(center);
    c->assignRadius(radius);
    c->assignThickness(entityThickness);
  }
  result = entity;
}

void OdDwgR12FileLoader::readTraceOrSolid(OdR12DwgFiler& f, OdDbEntityPtr& result, bool solid) {
  // The object is made by class name, and both names must give a class built on the trace data
  // used below.
  OdRxObjectPtr created = createObjectByClassName(OdString(solid ? OD_T("AcDbSolid") : OD_T("AcDbTrace")));
  OdDbEntityPtr entity = OdDbEntityPtr::cast(created.get());
  // Unlike a dimension, a trace or solid has no proxy to fall back on: if the class cannot be
  // made, the record fails.
  if (entity.isNull()) throw OdError(eNotInitializedYet);
  readEntityCommon(f, entity.get());
  OdGePoint3d corners[4];
  // The file gives x and y for each corner; the z of all four is the common elevation, so the
  // figure is flat in its own frame.
  for (OdGePoint3d& corner : corners) {
    corner.x = f.readDouble();
    corner.y = f.readDouble();
    corner.z = entityElevation;
  }
  OdGeVector3d normal = kZAxis;
  if (m_fileVersion > 11 && (optionWord & 1)) normal = readExtrusion(f, true);
  // The flag that chose the class name above also chooses the cast, so the two must stay in step.
  // The normal has to be in the entity before cornersToWorld() runs, as that call is given no
  // normal.
  if (solid) {
    static_cast<OdDbSolid*>(entity.get())->assignNormal(normal);
    static_cast<OdDbSolid*>(entity.get())->assignThickness(entityThickness);
  } else {
    static_cast<OdDbTrace*>(entity.get())->assignNormal(normal);
    static_cast<OdDbTrace*>(entity.get())->assignThickness(entityThickness);
  }
  // The file holds the corners in the normal's frame; the entity keeps them in world coordinates.
  OdDbTraceImpl* corners3d = OdDbTraceImpl::getImpl(entity.get());
  for (int i = 0; i < 4; ++i) corners3d->m_corners[i] = corners[i];
  // To be done once per entity, after all four corners are copied: a second call would move
  // corners that are already in world coordinates.
  corners3d->cornersToWorld();
  result = entity;
}

void OdDwgR12FileLoader::readThreeDFace(OdR12DwgFiler& f, OdDbEntityPtr& result) {
  OdDbFacePtr face = OdDbFace::createObject();
  readEntityCommon(f, face.get());
  const int v = m_fileVersion;
  OdGePoint3d corners[4];
  if (v > 9) {
    // From version 13 on the corners have a z either all or not at all, by entity flag 0x04. In
    // versions 10 to 12 each corner has its own option bit, so an option word of 5 gives a z to
    // corners 0 and 2 and leaves the others at 0.
    if (v >= 13) {
      const bool noZ = (entityFlags & 0x04) != 0;
      for (OdGePoint3d& corner : corners) {
        corner.x = f.readDouble();
        corner.y = f.readDouble();
        if (!noZ) corner.z = f.readDouble();
      }
      if (optionWord & 1) {
        // The file stores a word but only its low four bits matter, one per edge. A value of 6
        // hides edges 1 and 2.
        const OdUInt8 invisible = static_cast<OdUInt8>(f.readUInt16());
        for (OdUInt16 i = 0; i < 4; ++i)
          if (invisible & (1 << i)) face->makeEdgeInvisibleAt(i);
      }
    } else {
      for (int i = 0; i < 4; ++i) {
        corners[i].x = f.readDouble();
        corners[i].y = f.readDouble();
        if (optionWord & (1 << i)) corners[i].z = f.readDouble();
      }
    }
  }
  for (OdUInt16 i = 0; i < 4; ++i) face->assignVertexAt(i, corners[i]);
  result = face;
}

void OdDwgR12FileLoader::readSequenceEnd(OdR12DwgFiler& f, OdDbEntityPtr& result) {
  OdDbSequenceEndPtr end = OdDbSequenceEnd::createObject();
  readEntityCommon(f, end.get());
  // Set by an insert with attributes or by a polyline. The SEQEND that closes such a run carries a
  // 32-bit value, which is read past, and the flag is cleared so that a later SEQEND does not
  // expect one.
  if (subEntitiesFollow) {
    f.readInt32();
    subEntitiesFollow = false;
  }
  result = end;
}

namespace {

// Both lookups throw instead of giving null, so the callers use the block without a check.
OdSmartPtr<OdDbBlockTableRecord> openBlock(const OdDbObjectId& id) {
  OdDbObjectPtr object = id.fetchObjectOrThrow(OdDb::kForWrite);
  return OdDbBlockTableRecord::castOrThrow(object.get());
}

}  // namespace

void OdDwgR12FileLoader::readBlockBegin(OdR12DwgFiler& f, OdDbEntityPtr& result) {
  OdDbBlockBeginPtr begin = OdDbBlockBegin::createObject();
  readEntityCommon(f, begin.get());
  // Must follow readEntityCommon, which settles inPaperSpace. BLOCK and ENDBLK choose their block
  // by the same test, so a pair with the same space ends up on one block record.
  OdSmartPtr<OdDbBlockTableRecord> block = openBlock(inPaperSpace ? paperSpaceBlock : ownerBlock);
  OdDbBlockTableRecordImpl* impl = OdDbBlockTableRecordImpl::getImpl(block.get());
  // The base point becomes the origin of the block record; the BLOCK entity itself does not keep
  // it.
  OdGePoint3d base(0.0, 0.0, entityElevation);
  base.x = f.readStoredDouble();
  base.y = f.readStoredDouble();
  impl->m_origin = base;
  // The id exists because the common part has already added the entity. The link is set in both
  // directions: the block knows its begin, and the begin knows its owner.
  impl->m_blockBeginId = begin->ownId();
  begin->assignOwnerId(block->ownId());
  // This real is not used, but it has to be consumed so that the strings after it are read from
  // the right place.
  if (m_fileVersion > 11 && (optionWord & 1)) f.readDouble();
  if (m_fileVersion > 13) {
    if (optionWord & 2) block->setPathName(f.readString());
    if (optionWord & 4) f.readString();
  }
  result = begin;
}

void OdDwgR12FileLoader::readBlockEnd(OdR12DwgFiler& f, OdDbEntityPtr& result) {
  OdDbBlockEndPtr end = OdDbBlockEnd::createObject();
  readEntityCommon(f, end.get());
  // The counterpart of readBlockBegin: it stores the end's id in the block record and makes the
  // block its owner.
  OdSmartPtr<OdDbBlockTableRecord> block = openBlock(inPaperSpace ? paperSpaceBlock : ownerBlock);
  OdDbBlockTableRecordImpl::getImpl(block.get())->m_blockEndId = end->ownId();
  end->assignOwnerId(block->ownId());
  result = end;
}

// -------------------------------------------------------------------------------------------------
// Complex entities.

void OdDwgR12FileLoader::readInsert(OdR12DwgFiler& f, OdDbEntityPtr& result) {
  // The common part is read into an array insert first. A record without array fields then moves
  // on to a plain block reference through replaceProvisional.
  OdDbMInsertBlockPtr multiple = OdDbMInsertBlock::createObject();
  readEntityCommon(f, multiple.get());
  // For an array insert this is a second pointer to the same object, so the shared steps below
  // work on either kind.
  OdDbBlockReferencePtr reference(multiple.get());
  // The four bits announce columns, rows, column spacing and row spacing, and any of them makes an
  // array. With 0x50 the column count and column spacing are read, while the row count stays 1.
  const bool isMultiple = (optionWord & 0xF0) != 0;
  if (!isMultiple) {
    OdDbBlockReferencePtr plain = OdDbBlockReference::newInstance();
    replaceProvisional(multiple.get(), plain.get());
    reference = plain;
  }
  // The file order is reference data, array fields, extrusion. The position is therefore carried
  // as a value and assigned only in readInsertExtrusion, where the normal is known.
  OdGePoint3d position = readBlockReferenceData(f, reference.get());
  if (isMultiple) {
    OdInt16 columns = 1, rows = 1;
    if (optionWord & 0x10) columns = f.readInt16();
    if (optionWord & 0x20) rows = f.readInt16();
    // A stored count of 0 is taken as 1, so the insert shows at least its one block.
    multiple->setColumnCount(columns == 0 ? 1 : columns);
    multiple->setRowCount(rows == 0 ? 1 : rows);
    if (optionWord & 0x40) multiple->setColumnSpacing(f.readDouble());
    if (optionWord & 0x80) multiple->setRowSpacing(f.readDouble());
  }
  readInsertExtrusion(f, reference.get(), position);
  result = reference;
}

OdGePoint3d OdDwgR12FileLoader::readBlockReferenceData(OdR12DwgFiler& f, OdDbBlockReference* reference) {
  // Reads block, position, scale and rotation and assigns all but the position, which it returns
  // still in the frame of the normal.
  reference->assignBlockRecord(openTableRecord(kR12Block, f.readInt16()));
  OdGePoint3d position(0.0, 0.0, entityElevation);
  position.x = f.readDouble();
  position.y = f.readDouble();
  // Attributes follow this insert; the flag stays set until the SEQEND reader takes it down.
  if (entityFlags & 0x80) subEntitiesFollow = true;
  double scale[3] = {1.0, 1.0, 1.0};
  double rotation = 0.0;
  // The fields come as x scale, y scale, rotation, z scale: the z scale follows the rotation in
  // the file. A factor that is not stored is 1.
  if (optionWord & 1) scale[0] = f.readDouble();
  if (optionWord & 2) scale[1] = f.readDouble();
  if (optionWord & 4) rotation = f.readDouble();
  if (optionWord & 8) scale[2] = f.readDouble();
  bool badScale = false;
  for (double& s : scale) {
    const double magnitude = std::fabs(s);
    // The test is negated so that NaN counts as bad too, as do zero, values up to 1e-15 and values
    // from 1e99 up.
    if (!(magnitude > 1e-15 && magnitude < 1e99)) badScale = true;
  }
  if (badScale) {
    OdDbHostAppServices& host = hostServicesFor(m_database);
    // The message is built before the repair, so it shows the factors found in the file.
    const OdString value = host.formatCodeMessage(eMsgScaleHasZeroComponentGGG, scale[0], scale[1], scale[2]);
    m_recordRepair = odDbRepairDetail(value, OD_T("taken as 1"));
    // With an audit running the repair is counted and reported there; otherwise the host gets a
    // warning. The repair itself is made in both cases.
    if (OdDbAuditInfo* audit = dynamic_cast<OdDbAuditInfo*>(currentAuditInfo())) {
      audit->countFoundErrors(1);
      audit->countFixedErrors(1);
      audit->reportObjectError(reference, value, host.formatCodeMessage(eMsgScaleMustHaveNoZeroComponents), OdString());
    } else {
      host.warnObject(value);
    }
    // Only the bad factors are replaced. A stored scale of (2, 0, 3) becomes (2, 1, 3).
    for (double& s : scale) {
      const double magnitude = std::fabs(s);
      if (!(magnitude > 1e-15 && magnitude < 1e99)) s = 1.0;
    }
  }
  reference->assignScaleFactors(OdGeScale3d(scale[0], scale[1], scale[2]));
  reference->assignRotation(rotation);
  return position;
}

void OdDwgR12FileLoader::readInsertExtrusion(OdR12DwgFiler& f, OdDbBlockReference* reference, OdGePoint3d position) {
  OdGeVector3d normal = kZAxis;
  // The vector is taken as stored, so it may have length zero here; a normalizing read would have
  // given the Z axis instead. That is why the length is tested before a frame is built from it.
  if (m_fileVersion > 11 && (optionWord & 0x100)) normal = readExtrusion(f, false);
  // A normal of no length has no frame: the reference stays in the plan.
  if (!isZAxis(normal) && normal.length() > 1e-10) {
    reference->assignNormal(normal);
    position = toWorld(position, normal);
  }
  reference->assignPosition(position);
}

// The dimension's fields go through the R12 DXF reader of its class, in the groups the R12 DXF
// record gives them, so both kinds of R12 file make the same dimension.
void OdDwgR12FileLoader::readDimension(OdR12DwgFiler& f, OdDbEntityPtr& result) {
  // Indexed by the low five bits of the type byte, which follow the dimension types of DXF group
  // 70, so the order is fixed: 0 is rotated and 6 is ordinate.
  static const OdChar* const kKinds[] = {OD_T("AcDbRotatedDimension"),      OD_T("AcDbAlignedDimension"),
                                         OD_T("AcDb2LineAngularDimension"), OD_T("AcDbDiametricDimension"),
                                         OD_T("AcDbRadialDimension"),       OD_T("AcDb3PointAngularDimension"),
                                         OD_T("AcDbOrdinateDimension")};
  const auto create = [](const OdChar* className) {
    OdRxObjectPtr made = createObjectByClassName(OdString(className));
    return OdDbEntityPtr(dynamic_cast<OdDbEntity*>(made.get()));
  };
  // The type byte comes well after the common part, so a rotated dimension serves as the
  // provisional entity. If that class cannot be made, nothing of the body has been read yet and
  // readKept can start at its beginning.
  OdDbEntityPtr dimension = create(kKinds[0]);
  if (dimension.isNull()) {
    readKept(f, result);
    return;
  }
  readEntityCommon(f, dimension.get());
  const int v = m_fileVersion;
  const auto point2d = [&](double z) {
    OdGePoint3d p(0.0, 0.0, z);
    p.x = f.readDouble();
    p.y = f.readDouble();
    return p;
  };
  // Definition points gain a stored z from version 12 on; before that their z is 0.
  const auto point3d = [&]() {
    OdGePoint3d p = point2d(0.0);
    if (v > 11) p.z = f.readDouble();
    return p;
  };

  OdBagFilerPtr groups = createBagFiler();
  groups->setChain(m_database, v, nullptr);
  const OdInt16 blockIndex = f.readInt16();
  // A negative index means there is no picture block. The DXF reader expects names, so the index
  // is turned into the record's name for group 2.
  if (blockIndex >= 0) {
    OdDbObjectPtr block = openTableRecord(kR12Block, blockIndex).fetchObject(OdDb::kForRead);
    if (OdDbSymbolTableRecord* record = dynamic_cast<OdDbSymbolTableRecord*>(block.get()))
      groups->writeString(2, record->recordName());
  }
  groups->writePoint3d(10, point3d());
  groups->writePoint3d(11, point2d(entityElevation));
  if (optionWord & 1) groups->writePoint3d(12, point2d(0.0));
  OdUInt8 type = 0;
  // Without a type byte the type is 0, a rotated dimension.
  if (optionWord & 2) type = f.readUInt8();
  groups->writeInt16(70, type);
  if (optionWord & 4) groups->writeString(1, f.readString());
  // Option bits 0x08, 0x10 and 0x20 announce the points of groups 13, 14 and 15.
  for (int i = 0; i < 3; ++i)
    if (optionWord & (8 << i)) groups->writePoint3d(13 + i, point3d());
  if (optionWord & 0x40) groups->writePoint3d(16, point2d(v > 11 ? entityElevation : 0.0));
  if (optionWord & 0x80) groups->writeDouble(40, f.readDouble());
  if (optionWord & 0x100) groups->writeAngle(50, f.readDouble());
  // The tail of the record depends on the version. Versions 12 and 13 have only the angle of group
  // 51 and the extrusion; later ones put more angles before these and a dimension style after
  // them, while older ones end here.
  if (v == 12 || v == 13) {
    if (optionWord & 0x2000) groups->writeAngle(51, f.readDouble());
    if (optionWord & 0x4000) groups->writeVector3d(210, readExtrusion(f, false));
  } else if (v > 13) {
    if (optionWord & 0x200) groups->writeAngle(52, f.readDouble());
    if (optionWord & 0x400) groups->writeAngle(53, f.readDouble());
    // This real has no group here, but it must be consumed because other fields can follow it.
    if (optionWord & 0x800) f.readDouble();
    if (optionWord & 0x1000) groups->writeAngle(54, f.readDouble());
    if (optionWord & 0x2000) groups->writeAngle(51, f.readDouble());
    if (optionWord & 0x4000) groups->writeVector3d(210, readExtrusion(f, false));
    if (optionWord & 0x8000) {
      OdDbObjectPtr style = openTableRecord(kR12DimStyle, f.readInt16()).fetchObject(OdDb::kForRead);
      if (OdDbSymbolTableRecord* record = dynamic_cast<OdDbSymbolTableRecord*>(style.get()))
        groups->writeString(3, record->recordName());
    }
  }

  // The higher bits are flags, not part of the kind. A type of 0x81 selects kind 1, an aligned
  // dimension, while group 70 has been given the whole 129.
  const unsigned kind = type & 0x1F;
  // Kind 0 is already what the provisional entity is. A kind beyond the table, or one whose class
  // cannot be made, stays a rotated dimension.
  if (kind != 0 && kind < sizeof(kKinds) / sizeof(kKinds[0])) {
    OdDbEntityPtr final = create(kKinds[kind]);
    if (!final.isNull()) {
      replaceProvisional(dimension.get(), final.get());
      dimension = final;
    }
  }
  // The groups are applied only now, so that the final class reads them and picks out the fields
  // it knows.
  readGroupsInto(dimension.get(), groups.get());
  result = dimension;
}

void OdDwgR12FileLoader::readPolyline(OdR12DwgFiler& f, OdDbEntityPtr& result) {
  // The kind shows in the flags, which follow the common part; a record whose kind has no class
  // here is kept as a proxy.
  const OdUInt64 bodyStart = f.position();
  // A 2D polyline serves as the provisional entity until the flags show the real kind.
  // m_complexKind then tells readVertex what to build: 1 for 2D, 2 for 3D, 3 for a polyface mesh,
  // 4 for a polygon mesh.
  OdDb2dPolylinePtr polyline = OdDb2dPolyline::createObject();
  readEntityCommon(f, polyline.get());
  // Vertices follow every polyline, so no flag of the record is asked, unlike for an insert.
  subEntitiesFollow = true;
  OdUInt8 flags = 0;
  if (optionWord & 1) flags = f.readUInt8();
  double startWidth = 0.0, endWidth = 0.0;
  if (optionWord & 2) startWidth = f.readDouble();
  if (optionWord & 4) endWidth = f.readDouble();
  OdGeVector3d normal = kZAxis;
  OdInt16 curveType = 0;
  // M and N (the vertex and face counts of a polyface mesh), then the two densities.
  OdInt16 counts[4] = {0, 0, 0, 0};
  if (m_fileVersion > 11) {
    if (optionWord & 8) normal = readExtrusion(f, true);
    // Option bits 0x10 to 0x80 announce the four counts in turn. A missing count stays 0 but still
    // keeps its slot, so that counts[i] always goes with group 71 + i.
    for (int i = 0; i < 4; ++i)
      if (optionWord & (0x10 << i)) counts[i] = f.readInt16();
    if (optionWord & 0x100) curveType = f.readInt16();
  }
  (void)bodyStart;
  // Bit 0x10 marks a polygon mesh and bit 0x40 a polyface mesh. This is tested before the 3D bit,
  // so a mesh with both stays a mesh.
  if (flags & 0x50) {
    // A mesh takes its fields through its R12 DXF reader, as from the groups of an R12 DXF file.
    const bool polyface = (flags & 0x40) != 0;
    OdDbEntityPtr mesh;
    if (polyface)
      mesh = OdDbPolyFaceMesh::createObject();
    else
      mesh = OdDbPolygonMesh::createObject();
    replaceProvisional(polyline.get(), mesh.get());
    OdBagFilerPtr groups = createBagFiler();
    groups->setChain(m_database, m_fileVersion, nullptr);
    groups->writeInt16(70, flags);
    // A polyface mesh gets only its vertex and face counts in groups 71 and 72; the two densities
    // of groups 73 and 74 belong to a polygon mesh.
    for (int i = 0; i < (polyface ? 2 : 4); ++i) groups->writeInt16(71 + i, counts[i]);
    if (curveType) groups->writeInt16(75, curveType);
    readGroupsInto(mesh.get(), groups.get());
    m_complexKind = polyface ? 3 : 4;
    result = mesh;
    return;
  }
  if (flags & 0x08) {
    // The flags and the curve type go through its R12 DXF reader: a spline fit keeps its kind.
    OdDb3dPolylinePtr poly3d = OdDb3dPolyline::createObject();
    replaceProvisional(polyline.get(), poly3d.get());
    OdBagFilerPtr groups = createBagFiler();
    groups->setChain(m_database, m_fileVersion, nullptr);
    groups->writeInt16(70, flags);
    if (curveType) groups->writeInt16(75, curveType);
    readGroupsInto(poly3d.get(), groups.get());
    m_complexKind = 2;
    result = poly3d;
    return;
  }
  polyline->assignElevation(entityElevation);
  polyline->assignThickness(entityThickness);
  // These widths are also the fallback for vertices that store none; readVertex asks the owner for
  // them.
  polyline->assignDefaultStartWidth(startWidth);
  polyline->assignDefaultEndWidth(endWidth);
  if (!isZAxis(normal)) polyline->assignNormal(normal);
  if (flags & 1) polyline->setPolylineClosed();
  if (flags & 0x80) polyline->setLinetypeGeneration();
  // The spline bit wins over the curve-fit bit. Flags of 6 with curve type 5 give a quadratic
  // spline, and with another curve type a cubic one.
  if (flags & 4)
    polyline->assignPolyKind(curveType == 5 ? OdDb2dPolyline::kQuadSplinePoly : OdDb2dPolyline::kCubicSplinePoly);
  else if (flags & 2)
    polyline->assignPolyKind(OdDb2dPolyline::kFitCurvePoly);
  m_complexKind = 1;
  result = polyline;
}

void OdDwgR12FileLoader::reportVertexWithoutOwner(OdDbEntity* vertex) {
  // The report goes only to a running audit; an ordinary load drops the vertex without a message.
  if (OdDbAuditInfo* audit = dynamic_cast<OdDbAuditInfo*>(currentAuditInfo())) {
    OdDbHostAppServices& host = hostServicesFor(m_database);
    audit->countFoundErrors(1);
    audit->countFixedErrors(1);
    audit->reportObjectError(vertex, OdString(), host.formatCodeMessage(eMsgShouldMatchToOwner),
                             host.formatCodeMessage(eMsgIgnored));
  }
}

void OdDwgR12FileLoader::readVertex(OdR12DwgFiler& f, OdDbEntityPtr& result) {
  OdDb2dVertexPtr vertex = OdDb2dVertex::createObject();
  readEntityCommon(f, vertex.get());
  const int v = m_fileVersion;
  // A face record of a polyface mesh has vertex numbers instead of a position, so its x and y must
  // not be read.
  const bool faceRecord = v >= 16 && (optionWord & 0x4000);
  OdGePoint3d position(0.0, 0.0, entityElevation);
  if (!faceRecord) {
    position.x = f.readDouble();
    position.y = f.readDouble();
  }
  // The presence of each width is kept apart from its value: a stored width of 0 is a real width,
  // while a missing one takes the owner's default.
  const bool hasStart = (optionWord & 1) != 0, hasEnd = (optionWord & 2) != 0;
  const double startWidth = hasStart ? f.readDouble() : 0.0;
  const double endWidth = hasEnd ? f.readDouble() : 0.0;
  const double bulge = (optionWord & 4) ? f.readDouble() : 0.0;
  // The bits above 0x1F are dropped, since they tell the kind of vertex. That kind is taken from
  // the polyline being read, and the mesh branches below set the bits again.
  const OdUInt8 flags = (optionWord & 8) ? static_cast<OdUInt8>(f.readUInt8() & 0x1F) : 0;
  const double tangent = (optionWord & 0x10) ? f.readDouble() : 0.0;
  OdInt16 indices[4] = {0, 0, 0, 0};
  if ((v == 12 || v == 13) && (optionWord & 0x20)) f.readVector3d();
  if (v > 13) {
    if (optionWord & 0x4000) {
      // Option bits 0x20 to 0x100 announce the four vertex numbers of the face. A missing one
      // stays 0, so a triangle leaves the fourth at 0.
      for (int i = 0; i < 4; ++i)
        if (optionWord & (0x20 << i)) indices[i] = f.readInt16();
    } else if (optionWord & 0x20) {
      f.readVector3d();
    }
  }
  // Tested only after all fields are read. The vertex is already in the database, so it is marked
  // erased, and the result is not set.
  if (complexOwner.isNull()) {
    reportVertexWithoutOwner(vertex.get());
    vertex->setErasedState(true);
    return;
  }
  if (m_complexKind == 3 || m_complexKind == 4) {
    OdDbEntityPtr meshVertex;
    OdBagFilerPtr groups = createBagFiler();
    groups->setChain(m_database, v, nullptr);
    if (m_complexKind == 3 && faceRecord) {
      meshVertex = OdDbFaceRecord::createObject();
      // Bit 0x80 without 0x40 marks a face record. The vertex numbers go to groups 71 to 74.
      groups->writeInt16(70, static_cast<OdInt16>(flags | 0x80));
      for (int i = 0; i < 4; ++i) groups->writeInt16(71 + i, indices[i]);
    } else {
      if (m_complexKind == 3)
        meshVertex = OdDbPolyFaceMeshVertex::createObject();
      else
        meshVertex = OdDbPolygonMeshVertex::createObject();
      groups->writePoint3d(10, position);
      // A polyface vertex carries both 0x80 and 0x40, a polygon mesh vertex only 0x40. Flags of
      // 0x10 on a polygon mesh vertex are thus passed on as 0x50.
      groups->writeInt16(70, static_cast<OdInt16>(flags | (m_complexKind == 3 ? 0xC0 : 0x40)));
    }
    replaceProvisional(vertex.get(), meshVertex.get());
    readGroupsInto(meshVertex.get(), groups.get());
    result = meshVertex;
    return;
  }
  if (m_complexKind == 2) {
    OdDb3dPolylineVertexPtr vertex3d = OdDb3dPolylineVertex::createObject();
    replaceProvisional(vertex.get(), vertex3d.get());
    vertex3d->assignPosition(position);
    // Bit 0x10 is asked first, so it decides when bit 0x08 is set as well; with neither the vertex
    // is a plain one of type 0.
    vertex3d->assignVertexType((flags & 0x10) ? 1 : (flags & 0x08) ? 2 : 0);
    result = vertex3d;
    return;
  }
  if (m_complexKind != 1) {
    // The vertices of a kept polyline stay with nothing: their owner holds no vertices.
    vertex->setErasedState(true);
    return;
  }
  // The owner is opened only for its default widths. If it is not a 2D polyline, the widths stay
  // as the vertex was created.
  OdDbObjectPtr ownerObject = complexOwner.fetchObject(OdDb::kForRead);
  if (OdDb2dPolyline* owner = dynamic_cast<OdDb2dPolyline*>(ownerObject.get())) {
    vertex->assignStartWidth(hasStart ? startWidth : owner->defaultStartWidth());
    vertex->assignEndWidth(hasEnd ? endWidth : owner->defaultEndWidth());
  }
  vertex->assignPosition(position);
  vertex->assignBulge(bulge);
  vertex->assignFlags(flags);
  // Set only when stored, so that a missing tangent is not mistaken for one of angle 0.
  if (optionWord & 0x10) vertex->assignTangent(tangent);
  result = vertex;
}

const R12ViewportEntityLink* OdDwgR12FileLoader::findViewportEntityLink(OdInt64 address) const {
  // A linear search by file position that gives the first match. The pointer leads into the vector
  // and holds only until the vector changes.
  for (const R12ViewportEntityLink& candidate : viewportEntityLinks)
    if (candidate.address == address) return &candidate;
  return nullptr;
}

void OdDwgR12FileLoader::readViewport(OdR12DwgFiler& f, OdDbEntityPtr& result) {
  OdDbViewportPtr viewport = OdDbViewport::createObject();
  readEntityCommon(f, viewport.get());
  viewport->setCenterPointValue(f.readPoint3d());
  viewport->setWidthValue(f.readDouble());
  viewport->setHeightValue(f.readDouble());
  const OdInt16 number = f.readInt16();
  // Set before the link is followed, because the early returns below mean only that there is no
  // table record to connect; the viewport itself is complete.
  result = viewport;
  const R12ViewportEntityLink* link = findViewportEntityLink(static_cast<OdInt64>(recordStart));
  if (!link || link->recordId.isNull()) return;
  OdDbObjectPtr object = link->recordId.fetchObject(OdDb::kForWrite);
  OdSmartPtr<OdDbVXTableRecord> record = OdDbVXTableRecord::tryCast(object.get());
  if (record.isNull()) return;
  // The record's name holds the number of the record it links to.
  const OdString name = record->recordName();
  OdInt64 linked = 0;
  // Takes the leading digits, six at most, which keeps the number small. The name "12" gives 12,
  // and a name that does not start with a digit gives 0, which means no link.
  for (int i = 0; i < name.getLength() && i < 6; ++i) {
    const OdChar c = name[i];
    if (c < OD_T('0') || c > OD_T('9')) break;
    linked = linked * 10 + (c - OD_T('0'));
  }
  if (linked != 0) {
    // The lookup also marks the target record as referenced, and gives the null id for an index
    // beyond the records read.
    const OdDbObjectId next = lookupRecordIndex(kR12Vx, linked);
    if (!next.isNull()) record->setNextVXRecordId(next);
  }
  // The stored name was only a carrier for the link, so it may be replaced only after its digits
  // have been taken out above.
  record->setRecordName(number == 1 ? OdString(OD_T("1")) : OdString());
  record->setViewportId(viewport->ownId());
  if (number == activeViewportNumber && m_database)
    OdDbDatabaseFiling::of(m_database)->setActiveViewportEntityHeaderId(record->ownId());
  // Whether the viewport is on is stored in bit 0x01 of the table record's flags, not in the
  // entity's own record.
  if (OdDbSymbolTableRecordImpl::getImpl(record.get())->flagBit(0x01))
    viewport->switchOn();
  else
    viewport->switchOff();
}

// -------------------------------------------------------------------------------------------------
// Texts and attributes.

void OdDwgR12FileLoader::readTextOptions(OdR12DwgFiler& f, OdDbText* text, OdUInt16 firstBit) {
  // Shared by texts and attributes. The caller passes the bit of the rotation: 1 for a text, 2 for
  // an attribute, whose bit 1 announces the field length instead.
  OdDbTextImpl* p = OdDbTextImpl::getImpl(text);
  // One bit per field, in order; a field a version lacks still takes its bit.
  OdUInt32 bit = firstBit;
  // Each call uses up one bit, so it has to be called exactly once per field and in file order.
  // Starting from 1, the rotation has bit 1, the style 8 and the vertical mode 0x100; starting
  // from 2, each is doubled.
  const auto present = [&] {
    const bool on = (optionWord & bit) != 0;
    bit <<= 1;
    return on;
  };
  if (present()) p->m_rotation = f.readDouble();
  if (present()) p->m_widthFactor = f.readDouble();
  if (present()) p->m_oblique = f.readDouble();
  if (present()) p->m_styleId = openTableRecord(kR12TextStyle, f.readUInt8());
  if (present()) {
    const OdUInt8 mirror = OdDbTextImpl::kMirroredX | OdDbTextImpl::kMirroredY;
    // Only the two mirror bits are taken from the file's byte; the other generation flags keep
    // their values.
    p->m_generationFlags = static_cast<OdUInt8>((p->m_generationFlags & ~mirror) | (f.readUInt8() & mirror));
  }
  if (present()) p->m_horizontalMode = f.readUInt8();
  p->m_alignment = OdGeFlatPoint(0.0, 0.0);
  if (present()) p->m_alignment = f.readPoint2d();
  // present() must stand before the version test. The other way round, an old version would skip
  // the call and the vertical mode would be tested against the wrong bit.
  if (present() && m_fileVersion > 11) p->m_normal = readExtrusion(f, true);
  if (present() && m_fileVersion > 13) p->m_verticalMode = f.readUInt8();
}

void OdDwgR12FileLoader::readText(OdR12DwgFiler& f, OdDbEntityPtr& result) {
  OdDbTextPtr text = OdDbText::createObject();
  readEntityCommon(f, text.get());
  OdDbTextImpl* p = OdDbTextImpl::getImpl(text.get());
  // Position, height and text are in every record and come before the optional fields, so
  // readTextOptions has to run after them.
  const OdGeFlatPoint position = f.readPoint2d();
  p->m_height = f.readDouble();
  p->m_text = f.readString();
  readTextOptions(f, text.get(), 1);
  // The elevation is the z of both points.
  p->m_position = position;
  p->m_elevation = entityElevation;
  result = text;
}

void OdDwgR12FileLoader::readAttributeFields(OdR12DwgFiler& f, OdDbText* attribute, bool definition) {
  // The fixed fields are position, height, value, prompt, tag and flags. The prompt exists only in
  // a definition and lies before the tag, so a wrong definition argument would take one string for
  // another.
  OdDbAttributeImpl* p = OdDbAttributeImpl::getImpl(attribute);
  const OdGeFlatPoint position = f.readPoint2d();
  p->m_height = f.readDouble();
  p->m_text = f.readString();
  // The cast holds only because the caller passes true together with a real attribute definition.
  if (definition) static_cast<OdDbAttributeDefinitionImpl*>(p)->m_prompt = f.readString();
  p->m_tag = f.readString();
  p->setAttributeFlags(f.readUInt8());
  if (optionWord & 1) p->m_fieldLength = f.readUInt8();
  // Starts at bit 2, as bit 1 has just been used for the field length.
  readTextOptions(f, attribute, 2);
  p->m_position = position;
  p->m_elevation = entityElevation;
}

void OdDwgR12FileLoader::readAttributeDefinition(OdR12DwgFiler& f, OdDbEntityPtr& result) {
  OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinition::createObject();
  readEntityCommon(f, definition.get());
  readAttributeFields(f, definition.get(), true);
  result = definition;
}

void OdDwgR12FileLoader::readAttribute(OdR12DwgFiler& f, OdDbEntityPtr& result) {
  OdDbAttributePtr attribute = OdDbAttribute::createObject();
  readEntityCommon(f, attribute.get());
  readAttributeFields(f, attribute.get(), false);
  // An attribute belongs to the insert it follows; outside one it has no owner.
  if (complexOwner.isNull()) {
    // The common part has already added the attribute to the database, so it is marked erased
    // instead of simply being let go, and the caller gets no entity.
    attribute->setErasedState(true);
    return;
  }
  result = attribute;
}
