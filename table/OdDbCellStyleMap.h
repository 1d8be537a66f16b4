#pragma once
// Two small objects of the table data: the cell style map ("CELLSTYLEMAP"), an ordered list of cell
// styles that carries a table style's full list through older files, and the table geometry
// ("TABLEGEOMETRY"), a grid of per-cell geometry records that the table keeps for older files.

#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectImpl.h"
#include "table/OdTableFormat.h"
#include "geometry/math/OdGeVector3d.h"

class OdDbCellStyleMap;
class OdDbTableGeometry;
using OdDbCellStyleMapPtr = OdSmartPtr<OdDbCellStyleMap>;
using OdDbTableGeometryPtr = OdSmartPtr<OdDbTableGeometry>;

// Two vectors and four reals of a cell content's geometry; kept and filed, not interpreted.
struct CellGeometryData {
  OdGeVector3d first;
  OdGeVector3d second;
  double values[4] = {0.0, 0.0, 0.0, 0.0};
};
using CellGeometryDataArray = OdArray<CellGeometryData, OdObjectsAllocator<CellGeometryData>>;

struct TableGeometryCell {
  OdInt32 flags = 0;
  double first = 0.0;
  double second = 0.0;
  OdDbObjectId objectId;
  OdInt32 contentCount = 0;
  CellGeometryDataArray contents;
};
using TableGeometryRow = OdArray<TableGeometryCell, OdObjectsAllocator<TableGeometryCell>>;
using TableGeometryGrid = OdArray<TableGeometryRow, OdObjectsAllocator<TableGeometryRow>>;

class OdDbCellStyleMapImpl : public OdDbObjectImpl {
 public:
  static OdDbCellStyleMapImpl* getImpl(const OdDbObject* object) {
    return static_cast<OdDbCellStyleMapImpl*>(OdDbObjectImpl::getImpl(object));
  }
  OdTableFormatArray m_cellStyles;

 protected:
  ~OdDbCellStyleMapImpl() override = default;
};

class OdDbCellStyleMap : public OdDbObject {
 public:
  ODDB_DECLARE_MEMBERS(OdDbCellStyleMap);
  static void rxInit();
  static void rxUninit();
  static OdDbCellStyleMapPtr createObject();

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

  // The list itself, for the round trip of the table style.
  OdTableFormatArray& cellStyles() { return OdDbCellStyleMapImpl::getImpl(this)->m_cellStyles; }

 protected:
  ~OdDbCellStyleMap() override = default;
};

class OdDbTableGeometryImpl : public OdDbObjectImpl {
 public:
  static OdDbTableGeometryImpl* getImpl(const OdDbObject* object) {
    return static_cast<OdDbTableGeometryImpl*>(OdDbObjectImpl::getImpl(object));
  }
  // Sizes the grid to rows of columns default cells.
  void resizeGrid(OdInt32 rows, OdInt32 columns);

  OdInt32 m_rowCount = 0;
  OdInt32 m_columnCount = 0;
  TableGeometryGrid m_rows;

 protected:
  ~OdDbTableGeometryImpl() override = default;
};

class OdDbTableGeometry : public OdDbObject {
 public:
  ODDB_DECLARE_MEMBERS(OdDbTableGeometry);
  static void rxInit();
  static void rxUninit();

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

  // The counts and a grid of that many default cells.
  void setSize(OdInt32 rows, OdInt32 columns);

 protected:
  ~OdDbTableGeometry() override = default;
};

// Filing of one content geometry record in DWG (the trailing 32-bit 0 included).
void writeCellGeometryDwg(OdDbDwgFiler* filer, const CellGeometryData& data);
void readCellGeometryDwg(OdDbDwgFiler* filer, CellGeometryData& data);
