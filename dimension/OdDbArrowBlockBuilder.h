#pragma once
// The built-in arrowhead blocks ("_Closed", "_Dot", ... 19 of them): each drawn in unit size with
// its tip at the origin and its tail, where it has one, running to (-1, 0). The builder is the
// arrow block maker the database calls for a built-in arrow the drawing lacks.

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/object/OdDbObjectId.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdDbEntity;

// True for the arrows that leave the line they end undivided: None, Oblique, ArchTick, DotSmall,
// Integral and Small, with or without the leading underscore, in any case.
bool isNonTrimmingArrowName(const OdString& name);

// One creation of a built-in arrow block in a database.
class ArrowBlockBuilder {
 public:
  ArrowBlockBuilder(OdDbDatabase* database, const OdDbObjectId& byBlockLinetypeId);

  // The new block of the built-in arrow of that name (with or without the underscore, any case),
  // always named with the underscore; the null id, creating nothing, for another name.
  OdDbObjectId buildByName(const OdString& name);
  // A new empty block record of that name in the database, with its begin and end markers.
  void createNamedBlock(const OdString& blockName);

  // The entity with BYBLOCK linetype and colour (lineweight BYBLOCK when asked), appended to the
  // block being built.
  void addEntity(OdDbEntity* entity, bool byBlockLineweight);
  void addLine(double x1, double y1, double x2, double y2);
  void addCircle(double x, double y, double radius);
  void addArc(double x, double y, double radius, double startAngle, double endAngle);
  // A lightweight polyline of two vertices with the same bulge and a constant width.
  void addPolyline(double x1, double y1, double x2, double y2, double bulge, double width, bool closed);
  void addSolid(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);

 private:
  OdDbDatabase* m_database;
  OdDbObjectId m_byBlockLinetypeId;
  OdDbBlockTableRecordPtr m_block;
};

// The maker installed with the database (odDbInstallArrowBlockMaker): builds the block and, for a
// drawing of version AC1012 or older, runs the new block's save preparation for that version.
OdDbObjectId odDbMakeBuiltinArrowBlock(OdDbDatabase* database, const OdString& arrowName);
