/*
 * Holds a grid of typed values by column: the table has an array of reference-counted columns, and
 * a column has an array of reference-counted cells plus its name and type. A row has no object of
 * its own, so row calls pass an array of cells and work across the columns at one index. The cell
 * carries a cell type, used when it is filed, and a kind, which says which getter may read it.
 * Column and cell are plain run-time objects; the table alone is a database object, with its state
 * in a separate implementation object.
 */
#pragma once
// The older form of table data ("DATATABLE"): a grid of typed values kept as columns of cells.
// Columns and cells are reference-counted run-time objects owned by the table.

#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectImpl.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/containers/OdArray.h"
#include "runtime/memory/OdObjectsAllocator.h"
#include "runtime/strings/OdString.h"

class OdDbDataCell;
class OdDbDataColumn;
class OdDbDataTable;
using OdDbDataCellPtr = OdSmartPtr<OdDbDataCell>;
using OdDbDataColumnPtr = OdSmartPtr<OdDbDataColumn>;
using OdDbDataTablePtr = OdSmartPtr<OdDbDataTable>;
using OdDbDataCellArray = OdArray<OdDbDataCellPtr, OdObjectsAllocator<OdDbDataCellPtr>>;

// Cell types: which kind of value a cell holds and how it is filed.
enum OdDataCellType : OdInt32 {
  kDataCellNone = 0,
  kDataCellInt32 = 1,
  kDataCellDouble = 2,
  kDataCellString = 3,
  kDataCellPoint = 4,
  // Types 5 to 9 all carry an object id; they differ in the sort of reference, not in the value,
  // and the cell has a single id member for them.
  kDataCellObjectId = 5,
  kDataCellHardOwnerId = 6,
  kDataCellSoftOwnerId = 7,
  kDataCellHardPointerId = 8,
  kDataCellSoftPointerId = 9,
  kDataCellBool = 10,
  kDataCellVector = 11
};

// One value with its type. The setters and getters are virtual, while the filing methods are not
// and take the cell type as an argument.
class OdDbDataCell : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbDataCell);
  static OdDbDataCellPtr createObject();

  void copyContentsFrom(const OdRxObject* source) override;

  virtual void clearCellType();
  virtual void setSoftPointerId(const OdDbObjectId& id);
  virtual void setHardPointerId(const OdDbObjectId& id);
  virtual void setSoftOwnerId(const OdDbObjectId& id);
  virtual void setHardOwnerId(const OdDbObjectId& id);
  virtual void setObjectId(const OdDbObjectId& id);
  virtual void setVector(const OdGeVector3d& vector);
  virtual void setPoint(const OdGePoint3d& point);
  virtual void setString(const OdString& text);
  virtual void setDouble(double value);
  virtual void setInt32(OdInt32 value);
  virtual void setBool(bool value);
  // OdError_InvalidVariantType (68) when the cell holds another kind.
  virtual OdDbObjectId objectIdValue() const;
  virtual OdGeVector3d vector() const;
  virtual OdGePoint3d point() const;
  virtual OdString stringValue() const;
  virtual double doubleValue() const;
  virtual OdInt32 int32Value() const;
  virtual bool boolValue() const;
  virtual OdInt32 cellType() const;

  // The value filed by a cell type (nothing for types outside 1..11).
  void writeDwgValue(OdDbDwgFiler* filer, OdInt32 type) const;
  // The type comes from the caller and is not taken from the cell, so it has to be known before
  // the value is read from the filer.
  void readDwgValue(OdDbDwgFiler* filer, OdInt32 type);
  void writeDxfValue(OdDbDxfFiler* filer, OdInt32 type) const;

 protected:
  // Protected, so that outside code obtains cells through createObject() and holds them by smart
  // pointer.
  OdDbDataCell() = default;

 private:
  // Coarser than OdDataCellType: the five id types share kObjectId, so a getter check by kind
  // treats a hard owner id and a soft pointer id alike.
  enum class Kind { kNone, kInt32, kDouble, kString, kPoint, kVector, kObjectId, kBool };
  void requireKind(Kind kind) const;

  // A new cell has neither type nor kind until a setter gives it a value.
  OdInt32 m_cellType = kDataCellNone;
  Kind m_kind = Kind::kNone;
  OdInt32 m_int = 0;
  double m_double = 0.0;
  OdString m_string;
  // There is no separate member for a vector, nor one for a bool; m_kind is what tells such values
  // from a point or an integer.
  OdGePoint3d m_point;
  OdDbObjectId m_id;
};

class OdDbDataColumn : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbDataColumn);
  static OdDbDataColumnPtr createObject();

  virtual OdUInt32 cellCapacity() const;
  virtual OdUInt32 cellGrowLength() const;
  virtual void growCellCount(OdUInt32 count);
  virtual void setCellGrowLength(OdUInt32 length);
  virtual void setColumnType(OdInt32 type);
  virtual OdInt32 columnType() const;
  virtual void setName(const OdString& name);
  virtual OdString name() const;
  virtual OdDbDataCellPtr cellAt(OdUInt32 row) const;
  virtual void setCellAt(OdUInt32 row, OdDbDataCell* cell);
  virtual void appendCell(OdDbDataCell* cell);
  virtual void insertCellAt(OdUInt32 row, OdDbDataCell* cell);
  virtual void removeCellAt(OdUInt32 row);
  virtual OdUInt32 cellCount() const;

 protected:
  OdDbDataColumn() = default;

 private:
  // The position in this array is the row index, so the columns of a table have to keep equal
  // lengths for a row to be complete.
  OdDbDataCellArray m_cells;
  OdUInt32 m_growLength = 8;
  OdInt32 m_type = kDataCellNone;
  OdString m_name;
};
using OdDbDataColumnArray = OdArray<OdDbDataColumnPtr, OdObjectsAllocator<OdDbDataColumnPtr>>;

class OdDbDataTableImpl : public OdDbObjectImpl {
 public:
  // The cast is unchecked: the object passed in has to be an OdDbDataTable, because another class
  // would have a different implementation object behind it.
  static OdDbDataTableImpl* getImpl(const OdDbObject* object) {
    return static_cast<OdDbDataTableImpl*>(OdDbObjectImpl::getImpl(object));
  }
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void refreshCounts();

  OdDbDataColumnArray m_columns;
  OdInt16 m_flags = 2;
  // Both counts are stored apart from m_columns, so a change to the array does not alter them by
  // itself.
  OdInt32 m_rowCount = 0;
  OdInt32 m_columnCount = 0;
  OdString m_name;
  OdUInt32 m_columnGrowLength = 8;

 protected:
  // The protected destructor keeps outside code from deleting the object directly.
  ~OdDbDataTableImpl() override = default;
};

class OdDbDataTable : public OdDbObject {
 public:
  ODDB_DECLARE_MEMBERS(OdDbDataTable);
  static void rxInit();
  static void rxUninit();
  static OdDbDataTablePtr createObject();
  // Null for null; OdError_NotThatKindOfClass for an object of another class.
  static OdDbDataTablePtr castOrThrow(const OdRxObject* object);

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

  virtual OdUInt32 columnCount() const;
  virtual OdUInt32 rowCount() const;
  virtual void growRowCount(OdUInt32 count);
  virtual void setRowGrowLength(OdUInt32 length);
  virtual OdUInt32 rowCapacity() const;
  virtual OdUInt32 rowGrowLength() const;
  virtual void resizeColumns(OdUInt32 count);
  virtual void setColumnGrowLength(OdUInt32 length);
  virtual OdUInt32 columnCapacity() const;
  virtual OdUInt32 columnGrowLength() const;
  virtual OdString name() const;
  virtual void setName(const OdString& name);
  virtual OdDbDataColumnPtr columnAt(OdUInt32 index) const;
  virtual OdString columnNameAt(OdUInt32 index) const;
  virtual OdInt32 columnTypeAt(OdUInt32 index) const;
  // Kept in its place of the interface; answers 0.
  virtual OdInt32 reservedQuery(OdInt32 argument) const;
  virtual void appendColumn(OdInt32 type, const OdString& name);
  virtual void insertColumnAt(OdUInt32 index, OdInt32 type, const OdString& name);
  virtual void removeColumnAt(OdUInt32 index);
  // The row is handed out through the array argument, one smart pointer per cell.
  virtual void rowAt(OdUInt32 row, OdDbDataCellArray& cells) const;
  virtual void setRowAt(OdUInt32 row, const OdDbDataCellArray& cells);
  virtual void appendRow(const OdDbDataCellArray& cells);
  virtual void insertRowAt(OdUInt32 row, const OdDbDataCellArray& cells);
  virtual void removeRowAt(OdUInt32 row);
  virtual OdDbDataCellPtr cellAt(OdUInt32 row, OdUInt32 column) const;
  virtual void setCellAt(OdUInt32 row, OdUInt32 column, OdDbDataCell* cell);

  // Registers and retires the column and cell classes with the table's.
  static void rxInitParts();
  static void rxUninitParts();

 protected:
  ~OdDbDataTable() override = default;
};
