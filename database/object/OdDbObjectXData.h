#pragma once
// Extended-data operations of database objects that the object classes do not declare as members:
// the DWG writer and DXF reader of the xdata block, the size check of files, the transformation of
// xdata positions with an entity.

#include "runtime/base/OdTypes.h"

class OdDbObject;
class OdDbObjectImpl;
class OdDbDwgFiler;
class OdDbDxfFiler;
class OdDbFiler;
class OdGeMatrix3d;

// The entries (each: 16-bit length, application as a hard pointer, data) ending in a 16-bit 0,
// in the item format of the filer's version.
void writeXDataDwg(const OdDbObjectImpl* impl, OdDbDwgFiler* filer);
// Reads every 1001 group up to the next object; clearFirst empties the block first.
void readXDataDxf(OdDbObjectImpl* impl, OdDbDxfFiler* filer, bool clearFirst);
// True below 32768 bytes; otherwise reports the object's oversized data and answers false.
bool checkXDataSize(OdUInt32 size, OdDbFiler* filer, const OdDbObject* object);
// Positions, displacements, directions, distances and scale factors follow the matrix.
void transformXDataPoints(OdDbObject* entity, const OdGeMatrix3d& matrix);
