/*
 * Turns drawing entities and symbol table records into the body bytes of R12-style DWG records. A
 * caller finds an entity's callback by class name or a record's callback by table kind and hands
 * it the shared state and a body writer. Mandatory fields go straight into the body, while
 * optional ones are appended only when they differ from a default and are announced by a bit in
 * the state's option word. Elevation, thickness and entity flags are left in the state instead of
 * the body. Addresses not yet known are written as placeholders, and their positions are noted in
 * the state for later filling.
 */
#include "fileio/dwg/r12/OdDwgR12Writers.h"

#include "fileio/dwg/r12/OdDwgR12DimStyleFields.h"
#include "fileio/dwg/r12/OdDwgR12Frames.h"

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/filers/OdDbBagFiler.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/object/OdAuditInfo.h"
#include "database/tables/OdDbArrowBlocks.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbDimStyleTableRecordImpl.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/tables/OdDbUCSTableRecord.h"
#include "database/tables/OdDbVXTableRecord.h"
#include "database/tables/OdDbViewTableRecord.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "database/blocks/OdDbBlockBegin.h"
#include "entities/polylines/OdDb2dPolyline.h"
#include "entities/polylines/OdDb3dPolyline.h"
#include "entities/curves/OdDbArc.h"
#include "entities/polylines/OdDbVertex.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/planar/OdDbFace.h"
#include "entities/curves/OdDbLine.h"
#include "entities/blocks/OdDbMInsertBlock.h"
#include "entities/mesh/OdDbPolyFaceMesh.h"
#include "entities/mesh/OdDbPolygonMesh.h"
#include "entities/planar/OdDbPoint.h"
#include "entities/shape/OdDbShape.h"
#include "entities/planar/OdDbTrace.h"
#include "entities/planar/OdDbTraceImpl.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "layouts/OdDbViewport.h"
#include "text/attributes/OdDbAttribute.h"
#include "text/attributes/OdDbAttributeImpl.h"
#include "text/entities/OdDbTextImpl.h"
#include "runtime/strings/OdAnsiString.h"
#include "runtime/errors/OdError.h"

#include <algorithm>
#include <cstring>

// A table index out of range and an id without a number both give 0, so a caller cannot tell a
// missing record from the one numbered 0. Where the difference matters, callers test the id for
// null first and write -1 themselves.
OdUInt32 R12WriterState::recordNumber(int table, const OdDbObjectId& id) const {
  if (table < 0 || table >= kR12TableCount) return 0;
  const auto it = recordNumbers[table].find(id);
  if (it == recordNumbers[table].end()) return 0;
  // The number must fit 16 bits. Callers cast it to a signed 16-bit value, which keeps the bit
  // pattern: 40000 becomes -25536, and both are the bytes 40 9C. Anything above 65535 would wrap
  // to another record's number, so it throws.
  if (it->second > 65535) throw OdError(eInvalidIndex);
  return it->second;
}

// Goes through the unsigned type before shifting, so a negative value gives its plain high byte:
// -2 is written as FE FF, low byte first.
void R12BodyWriter::writeInt16(OdInt16 v) {
  m_bytes.push_back(static_cast<OdUInt8>(v));
  m_bytes.push_back(static_cast<OdUInt8>(static_cast<OdUInt16>(v) >> 8));
}

// Shifts out the low byte first whatever the host's byte order, so 0x40000000 is written as 00 00
// 00 40.
void R12BodyWriter::writeInt32(OdInt32 v) {
  for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<OdUInt8>(static_cast<OdUInt32>(v) >> (8 * i)));
}

// Copies the eight bytes through memcpy, which avoids reading the double through a pointer of
// another type and leaves every bit as it was.
void R12BodyWriter::writeDouble(double v) {
  OdUInt8 raw[8];
  std::memcpy(raw, &v, sizeof(raw));
  m_bytes.insert(m_bytes.end(), raw, raw + 8);
}

// The length prefix counts bytes after conversion to the code page, not characters of the source
// text. It is capped at 0x7FFF so that it stays positive in a signed 16-bit field, and longer text
// is cut there. No terminator is written.
void R12BodyWriter::writeString(const OdString& text) {
  const OdAnsiString narrow(text, m_codePage);
  const size_t length = std::min<size_t>(std::strlen(narrow.c_str()), 0x7FFF);
  writeInt16(static_cast<OdInt16>(length));
  m_bytes.insert(m_bytes.end(), narrow.c_str(), narrow.c_str() + length);
}

// Always appends exactly n bytes, which keeps the fields behind it at their offsets. A 5-byte name
// in a 32-byte field is followed by 27 zeros; a 40-byte name keeps its first 32 bytes, has no
// terminating zero, and makes the result true so that the caller can warn.
bool R12BodyWriter::writeFixedText(const OdString& text, OdUInt32 n) {
  const OdAnsiString narrow(text, m_codePage);
  const size_t length = std::strlen(narrow.c_str());
  const size_t kept = std::min<size_t>(length, n);
  m_bytes.insert(m_bytes.end(), narrow.c_str(), narrow.c_str() + kept);
  m_bytes.insert(m_bytes.end(), n - kept, 0);
  return length > n;
}

namespace {

using r12frame::isZAxis;

OdGePoint3d toEntityFrame(const OdGePoint3d& p, const OdGeVector3d& normal) {
  return r12frame::moved(p, normal, false);
}

// An absent normal stands for the Z axis, so that case writes neither bit nor data; version 11 and
// below get neither for any normal. Bit and bytes have to appear together, or every later optional
// field would be read from the wrong place. Like the other writers it only adds bits, so the
// option word must be 0 before an entity starts.
void writeNormal(R12WriterState& s, R12BodyWriter& out, const OdGeVector3d& normal, OdUInt16 bit) {
  if (isZAxis(normal) || s.version <= 11) return;
  s.optionWord |= bit;
  out.writePoint3d(OdGePoint3d(normal.x, normal.y, normal.z));
}

void writeLine(R12WriterState& s, R12BodyWriter& out, const OdDbEntity* entity) {
  const OdDbLine* line = static_cast<const OdDbLine*>(entity);
  const OdGePoint3d a = line->fetchStartPoint(), b = line->fetchEndPoint();
  // The z values are dropped only when both are exactly 0, and flag 0x04 tells of it. A line from
  // (1,2,0) to (3,4,0) takes four doubles; if either end has a non-zero z, both z values are
  // written and it takes six.
  const bool flat = a.z == 0.0 && b.z == 0.0;
  if (flat) s.entityFlags |= 0x04;
  out.writePoint2d(a.x, a.y);
  if (!flat) out.writeDouble(a.z);
  out.writePoint2d(b.x, b.y);
  if (!flat) out.writeDouble(b.z);
  writeNormal(s, out, line->fetchNormal(), 1);
  // Thickness goes into the state, not the body, as it does in the other writers that have one.
  s.entityThickness = line->fetchThickness();
}

void writePoint(R12WriterState& s, R12BodyWriter& out, const OdDbEntity* entity) {
  const OdDbPoint* point = static_cast<const OdDbPoint*>(entity);
  out.writePoint3d(point->fetchPosition());
  writeNormal(s, out, point->fetchNormal(), 1);
  // The angle follows the normal because its bit, 2, is the higher one: optional fields stand in
  // the body in the order of their bits.
  if (point->fetchXAxisAngle() != 0.0) {
    s.optionWord |= 2;
    out.writeDouble(point->fetchXAxisAngle());
  }
  s.entityThickness = point->fetchThickness();
}

// Shared by circles and arcs, which differ only in the two angles after the radius. The arc flag
// must be true only when Curve is OdDbArc, since the cast below relies on it.
template <class Curve>
void writeCircular(R12WriterState& s, R12BodyWriter& out, const Curve* curve, bool arc) {
  const OdGeVector3d normal = curve->fetchNormal();
  // The centre is moved into the frame belonging to the normal. There its z is the height of the
  // whole curve's plane, so the body needs only x and y and the z travels as the elevation.
  const OdGePoint3d center = toEntityFrame(curve->fetchCenter(), normal);
  s.entityElevation = center.z;
  out.writePoint2d(center.x, center.y);
  out.writeDouble(curve->fetchRadius());
  if (arc) {
    const OdDbArc* a = reinterpret_cast<const OdDbArc*>(curve);
    out.writeDouble(a->fetchStartAngle());
    out.writeDouble(a->fetchEndAngle());
  }
  writeNormal(s, out, normal, 1);
  s.entityThickness = curve->fetchThickness();
}

void writeCircle(R12WriterState& s, R12BodyWriter& out, const OdDbEntity* entity) {
  writeCircular(s, out, static_cast<const OdDbCircle*>(entity), false);
}

void writeArc(R12WriterState& s, R12BodyWriter& out, const OdDbEntity* entity) {
  writeCircular(s, out, static_cast<const OdDbArc*>(entity), true);
}

// Serves both solids and traces. The corners come from the implementation object already in the
// entity's own frame, so unlike a circle's centre they are not converted.
template <class Corners>
void writeCorners(R12WriterState& s, R12BodyWriter& out, const Corners* entity) {
  const OdGeVector3d normal = entity->fetchNormal();
  const OdDbTraceImpl* corners = OdDbTraceImpl::getImpl(entity);
  for (int i = 0; i < 4; ++i) {
    const OdGePoint3d p = corners->ocsPointAt(i);
    // One elevation serves all four corners and is taken from the first; the body holds x and y
    // alone.
    if (i == 0) s.entityElevation = p.z;
    out.writePoint2d(p.x, p.y);
  }
  writeNormal(s, out, normal, 1);
  s.entityThickness = entity->fetchThickness();
}

void writeSolid(R12WriterState& s, R12BodyWriter& out, const OdDbEntity* entity) {
  writeCorners(s, out, static_cast<const OdDbSolid*>(entity));
}

void writeTrace(R12WriterState& s, R12BodyWriter& out, const OdDbEntity* entity) {
  writeCorners(s, out, static_cast<const OdDbTrace*>(entity));
}

void writeFace(R12WriterState& s, R12BodyWriter& out, const OdDbEntity* entity) {
  const OdDbFace* face = static_cast<const OdDbFace*>(entity);
  OdGePoint3d corners[4];
  bool flat = true;
  for (OdUInt16 i = 0; i < 4; ++i) {
    face->fetchVertexAt(i, corners[i]);
    // A face is flat only if all four z values are exactly 0. The corners are therefore read in a
    // first pass, before the first is written, because the choice applies to every corner.
    flat = flat && corners[i].z == 0.0;
  }
  if (flat) s.entityFlags |= 0x04;
  OdUInt16 invisible = 0;
  for (OdUInt16 i = 0; i < 4; ++i) {
    out.writePoint2d(corners[i].x, corners[i].y);
    if (!flat) out.writeDouble(corners[i].z);
    // Bit i marks edge i as hidden. With edges 0 and 2 hidden the mask is 1 | 4 = 5; with all
    // edges visible it stays 0 and the field is left out altogether.
    if (!face->isEdgeVisibleAt(i)) invisible = static_cast<OdUInt16>(invisible | (1 << i));
  }
  if (invisible) {
    s.optionWord |= 1;
    out.writeInt16(static_cast<OdInt16>(invisible));
  }
}

// The owner's number is written only while a sequence is open. Polylines, meshes and block
// references with attributes open one by setting subEntitiesFollow, so the owner has to be written
// earlier with the same state. Clearing the flag here makes a second end write nothing until
// another owner opens a sequence.
void writeSequenceEnd(R12WriterState& s, R12BodyWriter& out, const OdDbEntity*) {
  if (!s.subEntitiesFollow) return;
  out.writeInt32(s.sequenceOwnerNumber);
  s.subEntitiesFollow = false;
}

// The record of a name in one of the database's tables; null without one.
OdDbObjectId recordOfName(const OdDbDatabase* database, const OdDbObjectId& tableId, const OdString& name) {
  if (!database || name.isEmpty()) return OdDbObjectId();
  OdDbObjectPtr object = tableId.fetchObject(OdDb::kForRead);
  OdDbSymbolTable* table = dynamic_cast<OdDbSymbolTable*>(object.get());
  return table ? table->lookupId(name) : OdDbObjectId();
}

// A dimension: the groups its class writes to an R12 DXF record, in the fields of the R12 record,
// so that the reader, which hands those fields back to the same class as groups, gets them again.
void writeDimension(R12WriterState& s, R12BodyWriter& out, const OdDbEntity* entity) {
  // The state's database comes first and the entity's own is the fallback. With neither, the names
  // below cannot be looked up and the block is written as -1.
  OdDbDatabase* database = s.database ? s.database : entity->residentDatabase();
  OdBagFilerPtr bag = createBagFiler();
  bag->setChain(database, s.version, nullptr);
  entity->writeDxfFieldsR12(bag.get());
  // The dimension's own groups begin with its block name, after the entity's.
  std::map<int, OdResBufPtr> groups;
  bool own = false;
  for (OdResBufPtr item = bag->chainHead(); !item.isNull(); item = item->next()) {
    own = own || item->typeCode() == 2;
    // Groups ahead of the first code 2 are skipped, because the common entity part can use the
    // same codes. After it, the first group of each code wins and repeats are ignored.
    if (own && groups.find(item->typeCode()) == groups.end()) groups[item->typeCode()] = item;
  }
  const auto has = [&](int code) { return groups.find(code) != groups.end(); };
  // These accessors give a zero point, 0.0 or an empty string for a group the class did not write.
  // The conditions below therefore treat a missing group just like one holding the default.
  const auto point = [&](int code) { return has(code) ? groups[code]->pointValue() : OdGePoint3d(); };
  const auto real = [&](int code) { return has(code) ? groups[code]->doubleValue() : 0.0; };
  const auto text = [&](int code) { return has(code) ? groups[code]->stringValue() : OdString(); };
  // Definition points carry a z only from version 12 on; earlier versions get x and y alone.
  const auto put3d = [&](const OdGePoint3d& p) {
    out.writePoint2d(p.x, p.y);
    if (s.version > 11) out.writeDouble(p.z);
  };
  const OdDbObjectId block = database ? recordOfName(database, database->idOfBlockTable(), text(2)) : OdDbObjectId();
  // A name that matches no block gives -1. A block that is found but has no number gives 0, as
  // recordNumber returns.
  out.writeInt16(static_cast<OdInt16>(block.isNull() ? -1 : OdInt32(s.recordNumber(kR12Block, block))));
  put3d(point(10));
  const OdGePoint3d textPosition = point(11);
  s.entityElevation = textPosition.z;
  out.writePoint2d(textPosition.x, textPosition.y);
  const OdGePoint3d clone = point(12);
  if (clone.x != 0.0 || clone.y != 0.0) {
    s.optionWord |= 1;
    out.writePoint2d(clone.x, clone.y);
  }
  const OdUInt8 type = static_cast<OdUInt8>(has(70) ? groups[70]->int16Value() : 0);
  // The low five bits select the kind of dimension and the higher bits are flags. The whole byte
  // is written, but only the kind steers the choices below: 164 is 0xA4, and 0xA4 & 0x1F gives
  // kind 4.
  const int kind = type & 0x1F;
  // The type byte is always written, even when 0, so its bit is set without a test.
  s.optionWord |= 2;
  out.writeUInt8(type);
  if (!text(1).isEmpty()) {
    s.optionWord |= 4;
    out.writeString(text(1));
  }
  // Covers groups 13, 14 and 15 with bits 0x08, 0x10 and 0x20. A point at the origin is left out,
  // and its bit stays clear; for i = 1, group 14 goes under 8 << 1 = 0x10.
  for (int i = 0; i < 3; ++i) {
    const OdGePoint3d p = point(13 + i);
    if (p.x == 0.0 && p.y == 0.0 && p.z == 0.0) continue;
    s.optionWord |= 8 << i;
    put3d(p);
  }
  // In DXF terms kind 2 is the angular dimension, 3 the diameter, 4 the radius and 0 the rotated
  // one. Each has a field that the others lack: the arc point, the leader length or the rotation
  // angle.
  if (kind == 2) {
    s.optionWord |= 0x40;
    out.writePoint2d(point(16).x, point(16).y);
  }
  if (kind == 3 || kind == 4) {
    s.optionWord |= 0x80;
    out.writeDouble(real(40));
  }
  if (kind == 0 && real(50) != 0.0) {
    s.optionWord |= 0x100;
    out.writeDouble(real(50));
  }
  const auto putAngle = [&](int code, OdUInt16 bit) {
    if (real(code) == 0.0) return;
    s.optionWord |= bit;
    out.writeDouble(real(code));
  };
  const OdGeVector3d normal = has(210) ? point(210).asVector() : OdGeVector3d(0.0, 0.0, 1.0);
  // The tail depends on the version. Versions 12 and 13 get only angle 51 and the normal; later
  // ones put 52, 53 and 54 in front and the style number behind. Version 11 and below get none of
  // it.
  if (s.version == 12 || s.version == 13) {
    putAngle(51, 0x2000);
    writeNormal(s, out, normal, 0x4000);
  } else if (s.version > 13) {
    if (kind == 0 || kind == 1) putAngle(52, 0x200);
    putAngle(53, 0x400);
    putAngle(54, 0x1000);
    putAngle(51, 0x2000);
    writeNormal(s, out, normal, 0x4000);
    const OdDbObjectId style =
        database ? recordOfName(database, database->idOfDimStyleTable(), text(3)) : OdDbObjectId();
    // A style name that is empty or unknown clears the whole field, bit included, instead of
    // writing a number for it.
    if (!style.isNull()) {
      s.optionWord |= 0x8000;
      out.writeInt16(static_cast<OdInt16>(s.recordNumber(kR12DimStyle, style)));
    }
  }
}

void writeBlockReference(R12WriterState& s, R12BodyWriter& out, const OdDbEntity* entity) {
  const OdDbBlockReference* reference = static_cast<const OdDbBlockReference*>(entity);
  const OdDbObjectId block = reference->fetchBlockRecordId();
  // A null block is written as 0 here, whereas a dimension writes -1 for the same case.
  out.writeInt16(static_cast<OdInt16>(block.isNull() ? 0 : s.recordNumber(kR12Block, block)));
  const OdGeVector3d normal = reference->fetchNormal();
  const OdGePoint3d position = toEntityFrame(reference->fetchPosition(), normal);
  s.entityElevation = position.z;
  out.writePoint2d(position.x, position.y);
  OdDbObjectIteratorPtr attributes = reference->makeAttributeIterator();
  // Attributes follow the reference as separate entities. The flag announces them, and
  // subEntitiesFollow makes the closing sequence end write its owner number; a reference without
  // attributes leaves both alone.
  if (!attributes.isNull() && !attributes->isAtEnd()) {
    s.entityFlags |= 0x80;
    s.subEntitiesFollow = true;
  }
  const OdGeScale3d scale = reference->fetchScaleFactors();
  // Factors of 1 and a rotation of 0 are defaults and are left out. The z factor comes after the
  // rotation because its bit is 8 and the rotation's is 4. A scale of (2, 2, 1) without rotation
  // sets bits 1 | 2 = 3 and adds two doubles.
  if (scale.sx != 1.0) {
    s.optionWord |= 1;
    out.writeDouble(scale.sx);
  }
  if (scale.sy != 1.0) {
    s.optionWord |= 2;
    out.writeDouble(scale.sy);
  }
  if (reference->fetchRotation() != 0.0) {
    s.optionWord |= 4;
    out.writeDouble(reference->fetchRotation());
  }
  if (scale.sz != 1.0) {
    s.optionWord |= 8;
    out.writeDouble(scale.sz);
  }
  // Both counts are always written for an array insert, so their two bits are set together as
  // 0x30, columns first. The spacings have a bit each and are dropped when 0.
  if (const OdDbMInsertBlock* multiple = dynamic_cast<const OdDbMInsertBlock*>(entity)) {
    s.optionWord |= 0x30;
    out.writeInt16(multiple->columnCount());
    out.writeInt16(multiple->rowCount());
    if (multiple->columnSpacing() != 0.0) {
      s.optionWord |= 0x40;
      out.writeDouble(multiple->columnSpacing());
    }
    if (multiple->rowSpacing() != 0.0) {
      s.optionWord |= 0x80;
      out.writeDouble(multiple->rowSpacing());
    }
  }
  writeNormal(s, out, normal, 0x100);
}

// Suited only to fields whose default is 0, since a 0 leaves out both bit and data. The width
// factor defaults to 1 and is therefore tested by hand in the callers.
void writeOptionalDouble(R12WriterState& s, R12BodyWriter& out, double value, OdUInt16 bit) {
  if (value == 0.0) return;
  s.optionWord |= bit;
  out.writeDouble(value);
}

void writeShape(R12WriterState& s, R12BodyWriter& out, const OdDbEntity* entity) {
  const OdDbShape* shape = static_cast<const OdDbShape*>(entity);
  const OdGePoint3d position = shape->fetchPosition();
  out.writePoint2d(position.x, position.y);
  s.entityElevation = position.z;
  out.writeDouble(shape->fetchSize());
  out.writeUInt8(static_cast<OdUInt8>(shape->shapeNumber()));
  // Rotation, width factor and oblique angle are announced by bits 1, 4 and 8. The style byte
  // between them is always present and so has no bit.
  writeOptionalDouble(s, out, shape->fetchRotation(), 1);
  // The field holds a byte; a style beyond it is written as the first.
  const OdUInt32 style = s.recordNumber(kR12TextStyle, shape->styleId());
  out.writeUInt8(static_cast<OdUInt8>(style <= 255 ? style : 0));
  if (shape->fetchWidthFactor() != 1.0) {
    s.optionWord |= 4;
    out.writeDouble(shape->fetchWidthFactor());
  }
  writeOptionalDouble(s, out, shape->fetchOblique(), 8);
  writeNormal(s, out, shape->fetchNormal(), 0x10);
}

void write2dPolyline(R12WriterState& s, R12BodyWriter& out, const OdDbEntity* entity) {
  const OdDb2dPolyline* polyline = static_cast<const OdDb2dPolyline*>(entity);
  // Bits 0x08, 0x10 and 0x40 mark 3D polylines, polygon meshes and polyface meshes, which share
  // entity kind 19 with this class. They are removed here so that a 2D polyline cannot be taken
  // for one of those: flags 0x09 are written as 0x01, and flags of 0x08 alone leave the field out.
  const OdUInt8 flags = static_cast<OdUInt8>(polyline->fetchFlags() & ~(0x08 | 0x10 | 0x40));
  if (flags) {
    s.optionWord |= 1;
    out.writeUInt8(flags);
  }
  writeOptionalDouble(s, out, polyline->defaultStartWidth(), 2);
  writeOptionalDouble(s, out, polyline->defaultEndWidth(), 4);
  writeNormal(s, out, polyline->fetchNormal(), 8);
  if (s.version > 11 && polyline->fetchCurveType() != 0) {
    s.optionWord |= 0x100;
    out.writeInt16(static_cast<OdInt16>(polyline->fetchCurveType()));
  }
  // The polyline carries the elevation for all its vertices; write2dVertex writes x and y only and
  // leaves the elevation alone.
  s.entityElevation = polyline->fetchElevation();
  s.entityThickness = polyline->fetchThickness();
  s.subEntitiesFollow = true;
}

void write3dPolyline(R12WriterState& s, R12BodyWriter& out, const OdDbEntity* entity) {
  const OdDb3dPolyline* polyline = static_cast<const OdDb3dPolyline*>(entity);
  s.optionWord |= 1;
  // The flag byte is written unconditionally because bit 0x08 is what sets this record apart from
  // the other polylines of kind 19.
  out.writeUInt8(static_cast<OdUInt8>(polyline->fetchFlags() | 0x08));
  const int splineKind = polyline->fetchSplineKind();
  if (s.version > 11 && splineKind != 0) {
    s.optionWord |= 0x100;
    // The curve type uses the DXF numbering, in which 5 is a quadratic and 6 a cubic B-spline.
    // Spline kind 1 maps to 5 and any other non-zero kind to 6.
    out.writeInt16(splineKind == 1 ? 5 : 6);
  }
  s.subEntitiesFollow = true;
}

void write2dVertex(R12WriterState& s, R12BodyWriter& out, const OdDbEntity* entity) {
  const OdDb2dVertex* vertex = static_cast<const OdDb2dVertex*>(entity);
  const OdGePoint3d position = vertex->fetchPosition();
  out.writePoint2d(position.x, position.y);
  writeOptionalDouble(s, out, vertex->fetchStartWidth(), 1);
  writeOptionalDouble(s, out, vertex->fetchEndWidth(), 2);
  writeOptionalDouble(s, out, vertex->fetchBulge(), 4);
  if (vertex->fetchFlags()) {
    s.optionWord |= 8;
    out.writeUInt8(vertex->fetchFlags());
  }
  writeOptionalDouble(s, out, vertex->fetchTangent(), 0x10);
}

void write3dVertex(R12WriterState& s, R12BodyWriter& out, const OdDbEntity* entity) {
  const OdDb3dPolylineVertex* vertex = static_cast<const OdDb3dPolylineVertex*>(entity);
  const OdGePoint3d position = vertex->fetchPosition();
  out.writePoint2d(position.x, position.y);
  // Each vertex of a 3D polyline has its own height, so z goes out as the vertex's elevation
  // instead of coming from the owner.
  s.entityElevation = position.z;
  s.optionWord |= 8;
  out.writeUInt8(vertex->fetchFlags());
}

// A 16-bit field announced by its bit, written only when not 0 and only from version 12 on.
void writeOptionalShort(R12WriterState& s, R12BodyWriter& out, OdInt16 value, OdUInt16 bit) {
  if (value == 0 || s.version <= 11) return;
  s.optionWord |= bit;
  out.writeInt16(value);
}

void writePolyFaceMesh(R12WriterState& s, R12BodyWriter& out, const OdDbEntity* entity) {
  const OdDbPolyFaceMesh* mesh = static_cast<const OdDbPolyFaceMesh*>(entity);
  s.optionWord |= 1;
  // Bit 0x40 is forced on, so the flag byte is always written. The vertex and face counts use bits
  // 0x10 and 0x20, the same bits that a polygon mesh uses for its M and N counts; only the flag
  // byte tells which meaning applies.
  out.writeUInt8(static_cast<OdUInt8>(mesh->fetchFlags() | 0x40));
  writeOptionalShort(s, out, mesh->numVertices(), 0x10);
  writeOptionalShort(s, out, mesh->numFaces(), 0x20);
  writeOptionalShort(s, out, static_cast<OdInt16>(mesh->surfaceType()), 0x100);
  s.subEntitiesFollow = true;
}

void writePolygonMesh(R12WriterState& s, R12BodyWriter& out, const OdDbEntity* entity) {
  const OdDbPolygonMesh* mesh = static_cast<const OdDbPolygonMesh*>(entity);
  s.optionWord |= 1;
  out.writeUInt8(static_cast<OdUInt8>(mesh->fetchFlags() | 0x10));
  writeOptionalShort(s, out, mesh->mVertexCount(), 0x10);
  writeOptionalShort(s, out, mesh->nVertexCount(), 0x20);
  writeOptionalShort(s, out, mesh->mSurfaceDensity(), 0x40);
  writeOptionalShort(s, out, mesh->nSurfaceDensity(), 0x80);
  writeOptionalShort(s, out, static_cast<OdInt16>(mesh->surfaceType()), 0x100);
  s.subEntitiesFollow = true;
}

// Lays out a vertex just as write3dVertex does: x and y in the body, z as the elevation. The flag
// byte is written even when 0, unlike in write2dVertex.
void writeMeshVertex(R12WriterState& s, R12BodyWriter& out, const OdGePoint3d& position, OdUInt8 flags) {
  out.writePoint2d(position.x, position.y);
  s.entityElevation = position.z;
  s.optionWord |= 8;
  out.writeUInt8(flags);
}

void writePolyFaceMeshVertex(R12WriterState& s, R12BodyWriter& out, const OdDbEntity* entity) {
  const OdDbPolyFaceMeshVertex* vertex = static_cast<const OdDbPolyFaceMeshVertex*>(entity);
  writeMeshVertex(s, out, vertex->fetchPosition(), vertex->fetchFlags());
}

void writePolygonMeshVertex(R12WriterState& s, R12BodyWriter& out, const OdDbEntity* entity) {
  const OdDbPolygonMeshVertex* vertex = static_cast<const OdDbPolygonMeshVertex*>(entity);
  writeMeshVertex(s, out, vertex->fetchPosition(), vertex->fetchFlags());
}

void writeFaceRecord(R12WriterState& s, R12BodyWriter& out, const OdDbEntity* entity) {
  const OdDbFaceRecord* face = static_cast<const OdDbFaceRecord*>(entity);
  // A face record is written as a vertex, kind 20, but has no position: the body begins directly
  // with the flag byte. Of the vertex writers only this one sets bit 0x4000.
  s.optionWord |= 0x4000 | 8;
  out.writeUInt8(0x80);
  for (OdUInt16 i = 0; i < 4; ++i) {
    const OdInt16 index = face->vertexIndexAt(i);
    // An index of 0 means an unused corner and is skipped, while negative indices pass through
    // unchanged; in DXF the minus sign marks a hidden edge. A triangle with indices 1, 2, 3, 0
    // sets bits 0x20, 0x40 and 0x80, which makes the option word 0x40E8.
    if (index == 0) continue;
    s.optionWord |= static_cast<OdUInt16>(0x20 << i);
    out.writeInt16(index);
  }
}

void writeBlockBegin(R12WriterState& s, R12BodyWriter& out, const OdDbEntity* entity) {
  // Base point and path belong to the block table record that owns this entity, so they are
  // fetched from there. If the owner is not such a record, the base is the origin and no path is
  // written.
  OdDbObjectPtr owner = entity->recordedOwnerId().fetchObject(OdDb::kForRead);
  const OdDbBlockTableRecord* block = dynamic_cast<const OdDbBlockTableRecord*>(owner.get());
  const OdGePoint3d base = block ? block->fetchOrigin() : OdGePoint3d(0.0, 0.0, 0.0);
  out.writePoint2d(base.x, base.y);
  s.entityElevation = base.z;
  if (block && s.version > 13 && !block->pathName().isEmpty()) {
    s.optionWord |= 2;
    out.writeString(block->pathName());
  }
}

// Lets the block end have a callback although its body is empty. A null callback in the table
// means instead that the class cannot be written.
void writeNothing(R12WriterState&, R12BodyWriter&, const OdDbEntity*) {}

// The optional text fields from the first bit on, one bit per field whether written or not.
void writeTextOptions(R12WriterState& s, R12BodyWriter& out, const OdDbTextImpl* p, OdUInt16 firstBit) {
  OdUInt32 bit = firstBit;
  // Moves on to the next bit at every call, so it must be called once per field, in order, even
  // for a field that is left out. From first bit 1 the rotation has 1, the width factor 2, the
  // oblique angle 4 and the style 8; from first bit 2 each is doubled.
  const auto announce = [&](bool written) {
    if (written) s.optionWord = static_cast<OdUInt16>(s.optionWord | bit);
    bit <<= 1;
    return written;
  };
  if (announce(p->m_rotation != 0.0)) out.writeDouble(p->m_rotation);
  if (announce(p->m_widthFactor != 1.0)) out.writeDouble(p->m_widthFactor);
  if (announce(p->m_oblique != 0.0)) out.writeDouble(p->m_oblique);
  // Style 0 is the default and is not written, so a text without a known style and one using style
  // 0 look the same in the record.
  const OdUInt32 style = s.recordNumber(kR12TextStyle, p->m_styleId);
  // The field holds a byte; a style beyond it is written as the first.
  if (announce(style != 0 && style <= 255)) out.writeUInt8(static_cast<OdUInt8>(style));
  const OdUInt8 mirror =
      static_cast<OdUInt8>(p->m_generationFlags & (OdDbTextImpl::kMirroredX | OdDbTextImpl::kMirroredY));
  if (announce(mirror != 0)) out.writeUInt8(mirror);
  if (announce(p->m_horizontalMode != 0)) out.writeUInt8(p->m_horizontalMode);
  if (announce(p->m_alignment.x != 0.0 || p->m_alignment.y != 0.0))
    out.writePoint2d(p->m_alignment.x, p->m_alignment.y);
  // writeNormal decides for itself whether the normal is written and sets the bit it is given. The
  // current bit is therefore saved first, and announce(false) only steps past it, so that the
  // vertical mode gets the next bit in either case.
  const OdUInt16 extrusionBit = static_cast<OdUInt16>(bit);
  announce(false);
  writeNormal(s, out, p->m_normal, extrusionBit);
  if (announce(s.version > 13 && p->m_verticalMode != 0)) out.writeUInt8(p->m_verticalMode);
}

void writeTextStart(R12WriterState& s, R12BodyWriter& out, const OdDbTextImpl* p) {
  out.writePoint2d(p->m_position.x, p->m_position.y);
  // The elevation is read from its own member, not from the z of the position.
  s.entityElevation = p->m_elevation;
  s.entityThickness = p->m_thickness;
  out.writeDouble(p->m_height);
  out.writeString(p->m_text);
}

void writeText(R12WriterState& s, R12BodyWriter& out, const OdDbEntity* entity) {
  const OdDbTextImpl* p = OdDbTextImpl::getImpl(static_cast<const OdDbText*>(entity));
  writeTextStart(s, out, p);
  writeTextOptions(s, out, p, 1);
}

void writeAttributeFields(R12WriterState& s, R12BodyWriter& out, const OdDbEntity* entity, bool definition) {
  const OdDbAttributeImpl* p = OdDbAttributeImpl::getImpl(entity);
  writeTextStart(s, out, p);
  // The prompt exists only in attribute definitions and stands between the text and the tag. The
  // flag must match the real class of the entity, because the cast depends on it.
  if (definition) out.writeString(static_cast<const OdDbAttributeDefinitionImpl*>(p)->m_prompt);
  out.writeString(p->m_tag);
  out.writeUInt8(p->attributeFlags());
  // The field length takes bit 1, which is why the text options start at bit 2 here and at bit 1
  // for plain text. It is clamped to a byte, so 300 is written as 255.
  if (p->m_fieldLength != 0) {
    s.optionWord |= 1;
    out.writeUInt8(static_cast<OdUInt8>(std::clamp<OdInt16>(p->m_fieldLength, 0, 255)));
  }
  writeTextOptions(s, out, p, 2);
}

void writeAttribute(R12WriterState& s, R12BodyWriter& out, const OdDbEntity* entity) {
  writeAttributeFields(s, out, entity, false);
}

void writeAttributeDefinition(R12WriterState& s, R12BodyWriter& out, const OdDbEntity* entity) {
  writeAttributeFields(s, out, entity, true);
}

void writeViewport(R12WriterState& s, R12BodyWriter& out, const OdDbEntity* entity) {
  const OdDbViewport* viewport = static_cast<const OdDbViewport*>(entity);
  out.writePoint3d(viewport->fetchCenterPoint());
  out.writeDouble(viewport->fetchWidth());
  out.writeDouble(viewport->fetchHeight());
  // Viewports are numbered from 1 in the order they are written. The counter stops at 0x7FFF so
  // that the number never turns negative in its 16-bit field.
  if (s.viewportsWritten < 0x7FFF) ++s.viewportsWritten;
  const OdInt16 number = static_cast<OdInt16>(s.viewportsWritten);
  out.writeInt16(number);
  // 0 means that no active viewport has been found yet. The first match is kept, and later
  // viewports skip the lookup.
  if (s.activeViewportNumber != 0) return;
  // The viewport whose header record the database names active; without one, the first written.
  OdDbDatabase* database = s.database ? s.database : entity->residentDatabase();
  const OdDbObjectId active =
      database ? OdDbDatabaseFiling::of(database)->activeViewportEntityHeaderId() : OdDbObjectId();
  bool isActive = active.isNull();
  if (!isActive) {
    OdDbObjectPtr object = active.fetchObject(OdDb::kForRead);
    const OdDbVXTableRecord* record = dynamic_cast<const OdDbVXTableRecord*>(object.get());
    // If the named header record cannot be read as a VX record, the viewport at hand counts as
    // active, just as when no header is named.
    isActive = !record || record->viewportId() == viewport->ownId();
  }
  if (isActive) s.activeViewportNumber = number;
}

// Sorted by class name; the kinds whose classes this system lacks have no callback here.
const R12EntityWriterRow kEntityWriters[] = {
    {OD_T("AcDb2LineAngularDimension"), 23, writeDimension},
    {OD_T("AcDb2dPolyline"), 19, write2dPolyline},
    {OD_T("AcDb2dVertex"), 20, write2dVertex},
    {OD_T("AcDb3PointAngularDimension"), 23, writeDimension},
    {OD_T("AcDb3dPolyline"), 19, write3dPolyline},
    {OD_T("AcDb3dPolylineVertex"), 20, write3dVertex},
    {OD_T("AcDbAlignedDimension"), 23, writeDimension},
    {OD_T("AcDbArc"), 8, writeArc},
    {OD_T("AcDbAttribute"), 16, writeAttribute},
    {OD_T("AcDbAttributeDefinition"), 15, writeAttributeDefinition},
    {OD_T("AcDbBlockBegin"), 12, writeBlockBegin},
    {OD_T("AcDbBlockEnd"), 13, writeNothing},
    {OD_T("AcDbBlockReference"), 14, writeBlockReference},
    {OD_T("AcDbCircle"), 3, writeCircle},
    {OD_T("AcDbDiametricDimension"), 23, writeDimension},
    {OD_T("AcDbEllipse"), 5, nullptr},
    {OD_T("AcDbFace"), 22, writeFace},
    {OD_T("AcDbFaceRecord"), 20, writeFaceRecord},
    {OD_T("AcDbLine"), 1, writeLine},
    {OD_T("AcDbMInsertBlock"), 14, writeBlockReference},
    {OD_T("AcDbOrdinateDimension"), 23, writeDimension},
    {OD_T("AcDbPoint"), 2, writePoint},
    {OD_T("AcDbPolyFaceMesh"), 19, writePolyFaceMesh},
    {OD_T("AcDbPolyFaceMeshVertex"), 20, writePolyFaceMeshVertex},
    {OD_T("AcDbPolygonMesh"), 19, writePolygonMesh},
    {OD_T("AcDbPolygonMeshVertex"), 20, writePolygonMeshVertex},
    {OD_T("AcDbRadialDimension"), 23, writeDimension},
    {OD_T("AcDbRegion"), 10, nullptr},
    {OD_T("AcDbRotatedDimension"), 23, writeDimension},
    {OD_T("AcDbSequenceEnd"), 17, writeSequenceEnd},
    {OD_T("AcDbShape"), 4, writeShape},
    {OD_T("AcDbSolid"), 11, writeSolid},
    {OD_T("AcDbSpline"), 6, nullptr},
    {OD_T("AcDbText"), 7, writeText},
    {OD_T("AcDbTrace"), 9, writeTrace},
    {OD_T("AcDbViewport"), 24, writeViewport},
};

// --- Records. --------------------------------------------------------------------------------------

void warnIfCut(R12WriterState& s, bool cut, const OdDbSymbolTableRecord* record) {
  // The shortened text is already in the body when this runs, so the warning does not stop the
  // write. Without a database there are no host services to report to, and the cut passes
  // silently.
  if (!cut || !s.database) return;
  OdDbHostAppServices& host = hostServicesFor(s.database);
  host.warnObject(describeObject(record) + OD_T(": ") + host.formatCodeMessage(eStringTooLong));
}

// The part that every kind of record shares, written as flags and then the name in 32 bytes.
// Versions above 13 add the number of the xref block, or -1 when the record comes from none.
void writeCommonRecord(R12WriterState& s, R12BodyWriter& out, const OdDbSymbolTableRecord* record) {
  const OdDbSymbolTableRecordImpl* impl = OdDbSymbolTableRecordImpl::getImpl(record);
  out.writeUInt8(impl->flagsValue());
  warnIfCut(s, out.writeFixedText(record->recordName(), 32), record);
  if (s.version > 13) {
    const OdDbObjectId xref = impl->xrefBlockId();
    out.writeInt16(xref.isNull() ? static_cast<OdInt16>(-1) : static_cast<OdInt16>(s.recordNumber(kR12Block, xref)));
  }
}

void writeLayerRecord(R12WriterState& s, R12BodyWriter& out, const OdDbSymbolTableRecord* record) {
  const OdDbLayerTableRecord* layer = static_cast<const OdDbLayerTableRecord*>(record);
  const OdInt16 color = layer->color().colorIndexValue();
  // The sign carries the off state: colour 7 is written as 7 when the layer is on and as -7 when
  // it is off.
  out.writeInt16(layer->isOff() ? static_cast<OdInt16>(-color) : color);
  const OdDbObjectId linetype = layer->linetypeObjectId();
  const OdString name = linetype.isNull() ? OdString() : symbolRecordNameOfId(linetype);
  // The two special linetypes get reserved numbers in place of the one looked up here. They are
  // recognised by name, ignoring case.
  OdInt16 number = static_cast<OdInt16>(s.recordNumber(kR12Linetype, linetype));
  if (name.compareIgnoringCase(OD_T("ByLayer")) == 0)
    number = 0x7FFF;
  else if (name.compareIgnoringCase(OD_T("ByBlock")) == 0)
    number = 0x7FFE;
  out.writeInt16(number);
  out.writeInt16(0);
}

void writeLinetypeRecord(R12WriterState& s, R12BodyWriter& out, const OdDbSymbolTableRecord* record) {
  const OdDbLinetypeTableRecord* linetype = static_cast<const OdDbLinetypeTableRecord*>(record);
  warnIfCut(s, out.writeFixedText(linetype->description(), 48), record);
  out.writeUInt8(linetype->alignment());
  // At most 12 dashes are written. The count byte uses the limited value, so it matches the
  // doubles that follow; the pattern length is still that of the whole pattern.
  const int dashes = std::min(linetype->numDashes(), 12);
  out.writeUInt8(static_cast<OdUInt8>(dashes));
  out.writeDouble(linetype->patternLength());
  for (int i = 0; i < dashes; ++i) out.writeDouble(linetype->dashLengthAt(i));
}

void writeTextStyleRecord(R12WriterState& s, R12BodyWriter& out, const OdDbSymbolTableRecord* record) {
  const OdDbTextStyleTableRecord* style = static_cast<const OdDbTextStyleTableRecord*>(record);
  out.writeDouble(style->textHeight());
  out.writeDouble(style->widthFactor());
  out.writeDouble(style->obliqueAngle());
  // Backwards is bit 2 and upside down bit 4, so a style with both is written as 6.
  out.writeUInt8(static_cast<OdUInt8>((style->isBackwards() ? 2 : 0) | (style->isUpsideDown() ? 4 : 0)));
  out.writeDouble(style->priorSize());
  warnIfCut(s, out.writeFixedText(style->fontFileName(), 64), record);
  // A shape file has no big font, so its record ends with the font name and is 64 bytes shorter.
  if (!style->isShapeFile()) warnIfCut(s, out.writeFixedText(style->bigFontFileName(), 64), record);
}

// An application record consists of the common part alone. The empty callback still fills its
// place in the table, so a lookup for this kind does not come back null.
void writeApplicationRecord(R12WriterState&, R12BodyWriter&, const OdDbSymbolTableRecord*) {}

void writeUcsRecord(R12WriterState&, R12BodyWriter& out, const OdDbSymbolTableRecord* record) {
  const OdDbUCSTableRecord* ucs = static_cast<const OdDbUCSTableRecord*>(record);
  const OdGeVector3d x = ucs->fetchXAxis(), y = ucs->fetchYAxis();
  out.writePoint3d(ucs->fetchOrigin());
  out.writePoint3d(OdGePoint3d(x.x, x.y, x.z));
  out.writePoint3d(OdGePoint3d(y.x, y.y, y.z));
}

OdInt16 viewModeWord(const OdDbAbstractViewTableRecord* view, bool ucsFollow) {
  OdUInt8 mode = static_cast<OdUInt8>((view->isPerspectiveOn() ? 0x01 : 0) | (view->isFrontClipOn() ? 0x02 : 0) |
                                      (view->isBackClipOn() ? 0x04 : 0) | (ucsFollow ? 0x08 : 0) |
                                      (view->isFrontClipAtEye() ? 0x10 : 0));
  // Bit 0x10 is stored inverted: it is set when the front clip is not at the eye. A perspective
  // view gives 0x01 ^ 0x10 = 0x11, and with the clip at the eye 0x11 ^ 0x10 = 0x01.
  return static_cast<OdInt16>(mode ^ 0x10);
}

void writeVector(R12BodyWriter& out, const OdGeVector3d& v) { out.writePoint3d(OdGePoint3d(v.x, v.y, v.z)); }

void writeViewRecord(R12WriterState& s, R12BodyWriter& out, const OdDbSymbolTableRecord* record) {
  const OdDbViewTableRecord* view = static_cast<const OdDbViewTableRecord*>(record);
  out.writeDouble(view->fetchHeight());
  out.writePoint2d(view->fetchCenterPoint().x, view->fetchCenterPoint().y);
  out.writeDouble(view->fetchWidth());
  writeVector(out, view->fetchViewDirection());
  // Before version 12 a view record ends with the direction. The fields below must stay behind
  // this return to keep the older layout intact.
  if (s.version < 12) return;
  // A view record has no UCS-follow setting to pass on, so that bit stays clear; viewport records
  // hand in their own.
  out.writeInt16(viewModeWord(view, false));
  out.writePoint3d(view->fetchTarget());
  out.writeDouble(view->fetchLensLength());
  out.writeDouble(view->fetchViewTwist());
  out.writeDouble(view->fetchFrontClipDistance());
  out.writeDouble(view->fetchBackClipDistance());
  out.writeInt16(view->fetchRenderMode());
}

void writeViewportRecord(R12WriterState&, R12BodyWriter& out, const OdDbSymbolTableRecord* record) {
  const OdDbViewportTableRecord* vport = static_cast<const OdDbViewportTableRecord*>(record);
  const auto point2d = [&](const OdGeFlatPoint& p) { out.writePoint2d(p.x, p.y); };
  point2d(vport->fetchLowerLeftCorner());
  point2d(vport->fetchUpperRightCorner());
  out.writePoint3d(vport->fetchTarget());
  writeVector(out, vport->fetchViewDirection());
  out.writeDouble(vport->fetchViewTwist());
  out.writeDouble(vport->fetchHeight());
  point2d(vport->fetchCenterPoint());
  // The width is stored as a ratio to the height: 40 by 20 gives 2.0. A height of 1e-10 or less
  // would make the division useless, so the ratio is then 1.0.
  out.writeDouble(vport->fetchHeight() > 1e-10 ? vport->fetchWidth() / vport->fetchHeight() : 1.0);
  out.writeDouble(vport->fetchLensLength());
  out.writeDouble(vport->fetchFrontClipDistance());
  out.writeDouble(vport->fetchBackClipDistance());
  out.writeInt16(viewModeWord(vport, vport->isUcsFollowOn()));
  out.writeInt16(vport->fetchCircleZoomPercent());
  out.writeInt16(vport->isFastZoomOn() ? 1 : 0);
  // Two switches share this field, 1 for the icon being on and 2 for showing it at the origin; the
  // snap and grid switches below take a whole field each.
  out.writeInt16(static_cast<OdInt16>((vport->isUcsIconOn() ? 1 : 0) | (vport->isUcsIconAtOrigin() ? 2 : 0)));
  out.writeInt16(vport->isSnapOn() ? 1 : 0);
  out.writeInt16(vport->isGridOn() ? 1 : 0);
  out.writeInt16(vport->fetchSnapStyle() ? 1 : 0);
  out.writeInt16(vport->fetchSnapIsoPair());
  out.writeDouble(vport->fetchSnapAngle());
  point2d(vport->fetchSnapBase());
  point2d(vport->fetchSnapSpacing());
  point2d(vport->fetchGridSpacing());
}

void writeDimStyleRecord(R12WriterState& s, R12BodyWriter& out, const OdDbSymbolTableRecord* record) {
  OdDbDimStyleTableRecordImpl* d =
      OdDbDimStyleTableRecordImpl::getImpl(static_cast<const OdDbDimStyleTableRecord*>(record));
  // The sequence of these fields is set by the r12dimstyle lists, so reordering a list changes the
  // layout of the record. The single fields between the two groups of switches have to stay where
  // they are for the same reason.
  for (const double* real : r12dimstyle::reals(*d)) out.writeDouble(*real);
  // Switches are reduced to 0 or 1, whatever non-zero value the member holds.
  for (const OdUInt8* flag : r12dimstyle::leadingSwitches(*d)) out.writeUInt8(*flag ? 1 : 0);
  out.writeUInt8(static_cast<OdUInt8>(d->m_DIMTAD));
  out.writeUInt8(static_cast<OdUInt8>(d->m_DIMZIN));
  out.writeUInt8(d->m_DIMALT ? 1 : 0);
  out.writeUInt8(static_cast<OdUInt8>(d->m_DIMALTD));
  for (const OdUInt8* flag : r12dimstyle::trailingSwitches(*d)) out.writeUInt8(*flag ? 1 : 0);
  warnIfCut(s, out.writeFixedText(d->m_DIMPOST, 16), record);
  warnIfCut(s, out.writeFixedText(d->m_DIMAPOST, 16), record);
  const auto arrows = r12dimstyle::arrows(*d);
  for (int i = 0; i < 3; ++i) {
    // An arrow whose block was never made is still the name the file gave it.
    const OdString name = arrows[i]->isNull() ? d->m_fileArrowNames[i] : arrowNameOfBlock(*arrows[i]);
    warnIfCut(s, out.writeFixedText(name, 33), record);
  }
  for (const OdCmColor* color : {&d->m_DIMCLRD, &d->m_DIMCLRE, &d->m_DIMCLRT}) out.writeInt16(color->colorIndexValue());
  out.writeDouble(d->m_DIMTFAC);
  out.writeDouble(d->m_DIMGAP);
}

void writeVxRecord(R12WriterState& s, R12BodyWriter& out, const OdDbSymbolTableRecord* record) {
  const OdDbVXTableRecord* vx = static_cast<const OdDbVXTableRecord*>(record);
  // The viewport's address is known once the entities are written.
  const OdDbObjectId viewport = vx->viewportId();
  // The place is the size of the body before the next write, which is the offset of the four bytes
  // that follow. Nothing may be written between noting it and the placeholder. A record without a
  // viewport is not noted, so its -1 stays.
  if (!viewport.isNull()) s.viewportAddressPlaces.emplace_back(viewport, out.bytes().size());
  out.writeInt32(-1);
  out.writeInt16(static_cast<OdInt16>(s.recordNumber(kR12Vx, vx->nextVXRecordId())));
}

void writeBlockRecord(R12WriterState& s, R12BodyWriter& out, const OdDbSymbolTableRecord* record) {
  const OdString name = record->recordName();
  // Model space and paper space get no address field, so their records hold nothing beyond the
  // common part. The version is passed because it takes part in recognising the names.
  if (OdDbBlockTableRecord::isModelSpaceName(name, s.version) ||
      OdDbBlockTableRecord::isPaperSpaceName(name, s.version))
    return;
  // The address is filled in once the block's definition has been written.
  s.blockAddressPlaces.emplace_back(record->ownId(), out.bytes().size());
  // A placeholder of the same four-byte size as the address, so that filling it in later moves
  // nothing.
  out.writeInt32(0x40000000);
}

}  // namespace

// Hands out the table itself, not a copy; it lasts as long as the program does.
const R12EntityWriterRow* r12EntityWriters(size_t& count) {
  count = sizeof(kEntityWriters) / sizeof(kEntityWriters[0]);
  return kEntityWriters;
}

// Uses a binary search, so the rows must stay sorted by compareWith, in which capitals are
// expected before small letters: the row with 2Line stands before 2dPolyline. A new row in the
// wrong place may not be found. An unknown class gives null, while a known one may still have a
// null callback, as AcDbEllipse does, so callers have to check both.
const R12EntityWriterRow* findR12EntityWriter(const OdString& className) {
  const auto end = std::end(kEntityWriters);
  const auto it = std::lower_bound(
      std::begin(kEntityWriters), end, className,
      [](const R12EntityWriterRow& row, const OdString& name) { return name.compareWith(row.className) > 0; });
  return it != end && className.compareWith(it->className) == 0 ? it : nullptr;
}

const R12RecordWriter* r12RecordWriters(size_t& count) {
  // Indexed by table kind, kind 0 being the common part.
  static const R12RecordWriter* const kWriters = [] {
    // The static table starts out all null, so a kind without an assignment below has no writer.
    // It is filled once, on the first call, by the initialiser of kWriters.
    static R12RecordWriter table[kR12TableCount] = {};
    table[kR12Common] = writeCommonRecord;
    table[kR12Block] = writeBlockRecord;
    table[kR12Linetype] = writeLinetypeRecord;
    table[kR12Layer] = writeLayerRecord;
    table[kR12TextStyle] = writeTextStyleRecord;
    table[kR12View] = writeViewRecord;
    table[kR12Ucs] = writeUcsRecord;
    table[kR12Viewport] = writeViewportRecord;
    table[kR12RegApp] = writeApplicationRecord;
    table[kR12DimStyle] = writeDimStyleRecord;
    table[kR12Vx] = writeVxRecord;
    return table;
  }();
  count = kR12TableCount;
  return kWriters;
}

// A kind outside the table gives null instead of reading past its end. The sign is tested before
// the conversion to size_t, which would turn a negative kind into a huge number.
R12RecordWriter r12RecordWriter(int kind) {
  size_t count = 0;
  const R12RecordWriter* writers = r12RecordWriters(count);
  return kind >= 0 && size_t(kind) < count ? writers[kind] : nullptr;
}
