#pragma once
// A block reference that places its block in a rectangular array of rows and columns. The
// spacings are distances in the reference's coordinate system before scaling.

#include "database/object/OdDbClassGlue.h"
#include "entities/blocks/OdDbBlockReference.h"

class OdDbMInsertBlock;
using OdDbMInsertBlockPtr = OdSmartPtr<OdDbMInsertBlock>;

class OdDbMInsertBlock : public OdDbBlockReference {
 public:
  ODDB_DECLARE_MEMBERS(OdDbMInsertBlock);

  static OdDbMInsertBlockPtr createObject();

  // The block at every place of the array, then the attributes at every place; true.
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  // The block reference's transformation, then both spacings scaled by the matrix's scale.
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  // Refused: 153.
  OdResult explodeIntoOwner(OdDbBlockTableRecord* owner, OdArray<OdDbObjectId>* ids = nullptr) const override;

  OdInt16 rowCount() const;
  OdInt16 columnCount() const;
  double rowSpacing() const;
  double columnSpacing() const;
  void setRowCount(OdInt16 count);
  void setColumnCount(OdInt16 count);
  void setRowSpacing(double spacing);
  void setColumnSpacing(double spacing);

  // The offsets (block coordinates, before the block transform) at which the array places its
  // copies, rows outer: (c * column spacing / x scale, r * row spacing / y scale, 0). Counts below 1
  // count as 1.
  OdGeVector3dArray arrayOffsets() const;

 protected:
  ~OdDbMInsertBlock() override = default;
};
