/*
 * Draws the built-in arrowheads into new block records from a table of coordinates.
 * odDbMakeBuiltinArrowBlock sets up a builder with the BYBLOCK linetype; buildByName finds the
 * table row, createNamedBlock sets m_block, and each piece passes through its add method to
 * addEntity, which appends it to m_block. The add methods therefore need createNamedBlock to have
 * run first. One name comparison serves both the table search and the test for arrows that do not
 * trim their line.
 */
#include "dimension/OdDbArrowBlockBuilder.h"

#include <cstddef>
#include <initializer_list>

#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbEntityLookups.h"
#include "database/filers/OdDbDwgVersion.h"
#include "entities/curves/OdDbArc.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/curves/OdDbLine.h"
#include "entities/polylines/OdDbPolyline.h"
#include "entities/planar/OdDbTrace.h"
#include "runtime/errors/OdError.h"

namespace {

// One entity of an arrow: its kind and up to eight numbers, as the builder's add operations take
// them (a polyline: two vertices, bulge, width, closed as 0 or 1).
enum class Piece { kLine, kCircle, kArc, kPolyline, kSolid };
// Numbers that a row leaves out become zero by aggregate initialization, so a circle lists only
// three of the eight.
struct ArrowPiece {
  Piece kind;
  double v[8];
};

// An initializer_list only refers to its elements; the braced initialization of kArrows gives
// those elements the lifetime of the table itself.
struct BuiltinArrow {
  const OdChar* blockName;  // with the underscore
  std::initializer_list<ArrowPiece> pieces;
};

constexpr double kTail = 0.166667;
constexpr double kOpen30 = 0.267949;
constexpr double kDatum = 0.57735;
// The radius equals the distance of either arc centre from the origin: 0.444888 squared plus
// 0.091335 squared is about 0.206267, whose root is 0.454167. Both circles thus pass through the
// tip. The second arc is the first turned by half a circle, its angles larger by pi.
constexpr double kIntegralRadius = 0.4541666700000001;

const BuiltinArrow kArrows[] = {
    {OD_T("_None"), {}},
    {OD_T("_Closed"),
     {{Piece::kLine, {-1, kTail, 0, 0}},
      {Piece::kLine, {0, 0, -1, -kTail}},
      {Piece::kLine, {-1, kTail, -1, -kTail}},
      {Piece::kLine, {0, 0, -1, 0}}}},
    {OD_T("_Dot"), {{Piece::kPolyline, {-0.25, 0, 0.25, 0, 1, 0.5, 1}}, {Piece::kLine, {-0.5, 0, -1, 0}}}},
    {OD_T("_ClosedBlank"),
     {{Piece::kLine, {-1, kTail, 0, 0}}, {Piece::kLine, {0, 0, -1, -kTail}}, {Piece::kLine, {-1, kTail, -1, -kTail}}}},
    {OD_T("_Oblique"), {{Piece::kLine, {-0.5, -0.5, 0.5, 0.5}}}},
    {OD_T("_ArchTick"), {{Piece::kPolyline, {-0.5, -0.5, 0.5, 0.5, 0, 0.15, 0}}}},
    {OD_T("_Open"),
     {{Piece::kLine, {-1, kTail, 0, 0}}, {Piece::kLine, {-1, -kTail, 0, 0}}, {Piece::kLine, {0, 0, -1, 0}}}},
    {OD_T("_Origin"), {{Piece::kCircle, {0, 0, 0.5}}, {Piece::kLine, {0, 0, -1, 0}}}},
    {OD_T("_Origin2"),
     {{Piece::kCircle, {0, 0, 0.5}}, {Piece::kCircle, {0, 0, 0.25}}, {Piece::kLine, {-0.5, 0, -1, 0}}}},
    {OD_T("_Open90"),
     {{Piece::kLine, {-0.5, 0.5, 0, 0}}, {Piece::kLine, {0, 0, -0.5, -0.5}}, {Piece::kLine, {0, 0, -1, 0}}}},
    {OD_T("_Open30"),
     {{Piece::kLine, {-1, kOpen30, 0, 0}}, {Piece::kLine, {0, 0, -1, -kOpen30}}, {Piece::kLine, {0, 0, -1, 0}}}},
    {OD_T("_DotBlank"), {{Piece::kCircle, {0, 0, 0.5}}, {Piece::kLine, {-0.5, 0, -1, 0}}}},
    {OD_T("_DotSmall"), {{Piece::kPolyline, {-0.0625, 0, 0.0625, 0, 1, 0.5, 1}}}},
    {OD_T("_BoxFilled"),
     {{Piece::kSolid, {-0.5, 0.5, 0.5, 0.5, -0.5, -0.5, 0.5, -0.5}}, {Piece::kLine, {-0.5, 0, -1, 0}}}},
    {OD_T("_BoxBlank"),
     {{Piece::kLine, {-0.5, -0.5, 0.5, -0.5}},
      {Piece::kLine, {0.5, -0.5, 0.5, 0.5}},
      {Piece::kLine, {0.5, 0.5, -0.5, 0.5}},
      {Piece::kLine, {-0.5, 0.5, -0.5, -0.5}},
      {Piece::kLine, {-0.5, 0, -1, 0}}}},
    {OD_T("_DatumFilled"), {{Piece::kSolid, {0, kDatum, -1, 0, 0, -kDatum, 0, -kDatum}}}},
    {OD_T("_DatumBlank"),
     {{Piece::kLine, {0, kDatum, -1, 0}},
      {Piece::kLine, {-1, 0, 0, -kDatum}},
      {Piece::kLine, {0, -kDatum, 0, kDatum}}}},
    {OD_T("_Integral"),
     {{Piece::kArc, {0.444888, -0.091335, kIntegralRadius, 1.780235837034216, 2.9321531433504737}},
      {Piece::kArc, {-0.444888, 0.091335, kIntegralRadius, 4.921828490624009, 6.073745796940266}}}},
    {OD_T("_Small"), {{Piece::kCircle, {0, 0, 0.25}}}},
};

// This list is separate from kArrows, so a new arrow that leaves its line undivided has to be
// added in both places.
const OdChar* const kNonTrimming[] = {OD_T("_None"),     OD_T("_Oblique"),  OD_T("_ArchTick"),
                                      OD_T("_DotSmall"), OD_T("_Integral"), OD_T("_Small")};

// The name equals the underscore name or the same without its underscore, in any case.
bool namesArrow(const OdString& name, const OdChar* blockName) {
  // substringFrom(1) drops the first character without looking at it, so a table name must begin
  // with its underscore. Both "dot" and "_DOT" match "_Dot".
  const OdString full(blockName);
  return name.compareIgnoringCase(full) == 0 || name.compareIgnoringCase(full.substringFrom(1)) == 0;
}

}  // namespace

bool isNonTrimmingArrowName(const OdString& name) {
  for (const OdChar* candidate : kNonTrimming)
    if (namesArrow(name, candidate)) return true;
  return false;
}

ArrowBlockBuilder::ArrowBlockBuilder(OdDbDatabase* database, const OdDbObjectId& byBlockLinetypeId)
    : m_database(database), m_byBlockLinetypeId(byBlockLinetypeId) {}

// The record gets its name before it enters the table, and enters the table before its markers are
// made. No search is made for a record of the same name, so the name must be one the drawing
// lacks.
void ArrowBlockBuilder::createNamedBlock(const OdString& blockName) {
  OdDbObjectPtr object = m_database->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite);
  OdSmartPtr<OdDbBlockTable> table = OdDbBlockTable::tryCast(object.get());
  if (table.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbBlockTable::desc());
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
  block->setRecordName(blockName);
  table->addRecord(block.get());
  OdDbBlockTableRecordImpl::getImpl(block.get())->createMissingMarkers();
  m_block = block;
}

void ArrowBlockBuilder::addEntity(OdDbEntity* entity, bool byBlockLineweight) {
  // Lineweight -2 and colour index 0 both mean BYBLOCK, so the drawn arrow follows the properties
  // of the entity that inserts the block.
  if (byBlockLineweight) entity->setLineweightValue(-2);
  entity->setLinetypeById(m_byBlockLinetypeId);
  entity->setColorIndexValue(0);
  m_block->addEntity(entity);
}

void ArrowBlockBuilder::addLine(double x1, double y1, double x2, double y2) {
  OdDbLinePtr line = OdDbLine::createObject();
  line->assignStartPoint(OdGePoint3d(x1, y1, 0.0));
  line->assignEndPoint(OdGePoint3d(x2, y2, 0.0));
  addEntity(line.get(), true);
}

void ArrowBlockBuilder::addCircle(double x, double y, double radius) {
  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->assignCenter(OdGePoint3d(x, y, 0.0));
  circle->assignRadius(radius);
  addEntity(circle.get(), true);
}

void ArrowBlockBuilder::addArc(double x, double y, double radius, double startAngle, double endAngle) {
  OdDbArcPtr arc = OdDbArc::createObject();
  arc->assignCenter(OdGePoint3d(x, y, 0.0));
  arc->assignRadius(radius);
  arc->assignStartAngle(startAngle);
  arc->assignEndAngle(endAngle);
  addEntity(arc.get(), true);
}

void ArrowBlockBuilder::addPolyline(double x1, double y1, double x2, double y2, double bulge, double width,
                                    bool closed) {
  OdDbPolylinePtr polyline = OdDbPolyline::createObject();
  polyline->insertVertexAt(0, OdGeFlatPoint(x1, y1), bulge);
  // The second vertex's bulge shapes the segment back to the first vertex, so it matters only for
  // a closed polyline. "_ArchTick" is open with bulge 0: one straight, wide stroke.
  polyline->insertVertexAt(1, OdGeFlatPoint(x2, y2), bulge);
  polyline->assignConstantWidth(width);
  polyline->assignClosed(closed);
  addEntity(polyline.get(), false);
}

void ArrowBlockBuilder::addSolid(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                 double y4) {
  OdDbSolidPtr solid = OdDbSolid::createObject();
  // A solid takes its corners in zigzag order, not around the outline: "_BoxFilled" gives the
  // upper two from left to right, then the lower two from left to right.
  solid->assignPointAt(0, OdGePoint3d(x1, y1, 0.0));
  solid->assignPointAt(1, OdGePoint3d(x2, y2, 0.0));
  solid->assignPointAt(2, OdGePoint3d(x3, y3, 0.0));
  solid->assignPointAt(3, OdGePoint3d(x4, y4, 0.0));
  addEntity(solid.get(), false);
}

OdDbObjectId ArrowBlockBuilder::buildByName(const OdString& name) {
  for (const BuiltinArrow& arrow : kArrows) {
    if (!namesArrow(name, arrow.blockName)) continue;
    // The block takes the table's spelling, not the caller's: "dotblank" creates "_DotBlank".
    createNamedBlock(OdString(arrow.blockName));
    for (const ArrowPiece& piece : arrow.pieces) {
      const double* v = piece.v;
      switch (piece.kind) {
        case Piece::kLine: addLine(v[0], v[1], v[2], v[3]); break;
        case Piece::kCircle: addCircle(v[0], v[1], v[2]); break;
        case Piece::kArc: addArc(v[0], v[1], v[2], v[3], v[4]); break;
        case Piece::kPolyline: addPolyline(v[0], v[1], v[2], v[3], v[4], v[5], v[6] != 0.0); break;
        case Piece::kSolid: addSolid(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); break;
      }
    }
    const OdDbObjectId id = m_block->ownId();
    // The id is taken before the reference is dropped. This lets go of the record before
    // odDbMakeBuiltinArrowBlock opens it again by id, and leaves the builder ready for another
    // name.
    m_block = nullptr;
    return id;
  }
  return OdDbObjectId();
}

OdDbObjectId odDbMakeBuiltinArrowBlock(OdDbDatabase* database, const OdString& arrowName) {
  if (!database) throw OdError(eNoDatabase);
  ArrowBlockBuilder builder(database, odDbEntityLookups::byBlockLinetype(database));
  const OdDbObjectId id = builder.buildByName(arrowName);
  const OdInt32 version = database->loadedFileVersion();
  // An unknown name has left the null id, which is returned as it is, with no block to open.
  if (!id.isNull() && version <= OdDb::kDwgVersionAC1012) {
    OdDbObjectPtr block = id.fetchObjectOrThrow(OdDb::kForWrite);
    OdDbObjectImpl::getImpl(block.get())->downgradeForSave(block.get(), 1, version);
  }
  return id;
}
