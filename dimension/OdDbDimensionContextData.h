#pragma once
// What an annotative dimension keeps per annotation scale: the block drawn at that scale, the text
// placement, the per-scale values of five fit variables (with a bit each saying whether the
// dimension's own override was taken in), and the points of its kind.

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/entity/OdDbContextDataObject.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"

class OdDbDimension;

// Bits of the override flags: the fit variable whose per-scale value is held.
enum OdDbDimContextOverride : OdUInt8 {
  kDimContextDimtofl = 0x01,
  kDimContextDimsoxd = 0x02,
  kDimContextDimatfit = 0x04,
  kDimContextDimtix = 0x08,
  kDimContextDimtmove = 0x10
};

class OdDbDimensionObjectContextData : public OdDbAnnotScaleObjectContextData {
 public:
  ODRX_DECLARE_MEMBERS(OdDbDimensionObjectContextData);

  static OdSmartPtr<OdDbDimensionObjectContextData> createObject();

  // Own virtual operations, in their fixed order.
  virtual void blockIdOf(OdDbObjectId& id) const;
  // A non-null id releases the held block.
  virtual void assignBlockId(const OdDbObjectId& id);
  // True when any of the bits is set.
  virtual bool testOverrideFlag(OdUInt8 bits) const;
  virtual void assignOverrideFlag(OdUInt8 bits, bool on);
  virtual OdInt16 dimatfitOf() const;
  virtual bool dimsoxdOf() const;
  virtual bool dimtixOf() const;
  virtual OdInt16 dimtmoveOf() const;
  virtual bool dimtoflOf() const;
  virtual void assignDimatfit(OdInt16 value);
  virtual void assignDimsoxd(bool value);
  virtual void assignDimtix(bool value);
  virtual void assignDimtmove(OdInt16 value);
  // Also sets the DIMTOFL bit for true and clears it for false.
  virtual void assignDimtofl(bool value);
  virtual bool userTextPositionOf() const;
  virtual OdGeFlatPoint textPositionOf() const;
  virtual double textRotationOf() const;
  virtual bool dimensionFlag74Of() const;
  virtual bool dimensionFlag75Of() const;
  virtual void assignUserTextPosition(bool value);
  virtual void assignTextPosition(const OdGeFlatPoint& point);
  virtual void assignTextRotation(double rotation);
  virtual void assignDimensionFlag74(bool value);
  virtual void assignDimensionFlag75(bool value);

  OdDbObjectId blockId() const { return m_blockId; }
  // The block a recompute built for this scale while the dimension is outside a database.
  OdDbBlockTableRecordPtr fetchHeldBlock() const { return m_heldBlock; }
  // The same block as an object, for callers that hold records by their base.
  OdDbObjectPtr fetchHeldObject() const { return OdDbObjectPtr(m_heldBlock.get()); }
  void assignHeldBlock(OdDbBlockTableRecord* block) { m_heldBlock = block; }

  // The kind's points; the base has room for three and kinds use as many as they file.
  OdGePoint3d firstKindPointOf() const { return m_points[0]; }
  void assignFirstKindPoint(const OdGePoint3d& point) { m_points[0] = point; }
  OdGePoint3d secondKindPointOf() const { return m_points[1]; }
  void assignSecondKindPoint(const OdGePoint3d& point) { m_points[1] = point; }
  OdGePoint3d thirdKindPointOf() const { return m_points[2]; }
  void assignThirdKindPoint(const OdGePoint3d& point) { m_points[2] = point; }
  // The same by index 0 to 2.
  OdGePoint3d kindPointAt(int index) const { return m_points[index]; }
  void assignKindPointAt(int index, const OdGePoint3d& point) { m_points[index] = point; }

  // The factor of the data's annotation scale (paper units over drawing units); 1 when the scale
  // cannot be read or is degenerate.
  double fetchScaleFactor() const;
  using OdDbObjectContextData::fetchScaleFactor;

  // Moves the text position (as a point at z 0) and the kind's points by the matrix.
  void transformPoints(const OdGeMatrix3d& xform);

  // A record of the same class is copied; a dimension fills the shared fields (and, for a kind
  // record, the points of the dimension kinds it serves); anything else is ignored.
  void copyContentsFrom(const OdRxObject* source) override;

  OdDbObjectContextDataPtr duplicate() const override;
  void copyRecordFrom(const OdDbObjectContextData& source) override;
  // A dimension takes the block, the text placement and its kind's points.
  void applyToEntity(OdDbEntity* entity) const override;

  void readDwgRecordFields(OdDbDwgFiler* filer) override;
  void writeDwgRecordFields(OdDbDwgFiler* filer) const override;
  void readDxfRecordFields(OdDbDxfFiler* filer) override;
  void writeDxfRecordFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbDimensionObjectContextData() override = default;
  // How many of the three points the kind files, and its DXF marker(s).
  virtual int kindPointCount() const { return 0; }
  // Takes the points of a dimension the record serves; false (nothing taken) for a dimension of
  // another kind.
  virtual bool takeKindPoints(const OdDbDimension* dimension);
  // Fills the shared fields from the dimension (block, text placement, flags and the overrides
  // of the five fit variables the dimension carries).
  void fillFromDimension(const OdDbDimension* dimension);
  void copyDimensionFields(const OdDbDimensionObjectContextData& other);
  // DXF groups 11, 12, 13 of the kind points from first to last.
  void readKindPointsDxf(OdDbDxfFiler* filer, int first, int last);
  void writeKindPointsDxf(OdDbDxfFiler* filer, int first, int last) const;

  OdDbBlockTableRecordPtr m_heldBlock;
  OdDbObjectId m_blockId;
  bool m_carriedFlag293 = false;
  bool m_userTextPosition = false;
  bool m_dimsoxd = false;
  bool m_dimtofl = false;
  bool m_dimtix = false;
  bool m_carriedFlag295 = false;
  bool m_dimensionFlag75 = false;
  bool m_dimensionFlag74 = false;
  OdGeFlatPoint m_textPosition;
  double m_textRotation = 0.0;
  OdInt16 m_dimatfit = 0;
  OdInt16 m_dimtmove = 0;
  OdUInt8 m_overrideFlags = 0;
  OdGePoint3d m_points[3];
};

using OdDbDimensionObjectContextDataPtr = OdSmartPtr<OdDbDimensionObjectContextData>;

// The kinds. Each files its points after its own DXF marker (its class name).
// clang-format off
#define ODDB_DIM_CONTEXT_KIND(ClassName, Base)                                \
  class ClassName : public Base {                                              \
   public:                                                                     \
    ODRX_DECLARE_MEMBERS(ClassName);                                           \
    static OdSmartPtr<ClassName> createObject();                               \
    OdDbObjectContextDataPtr duplicate() const override;                       \
    void readDxfRecordFields(OdDbDxfFiler* filer) override;                    \
    void writeDxfRecordFields(OdDbDxfFiler* filer) const override;             \
                                                                               \
   protected:                                                                  \
    ~ClassName() override = default;                                           \
    int kindPointCount() const override;                                       \
    bool takeKindPoints(const OdDbDimension* dimension) override;              \
  };                                                                           \
  using ClassName##Ptr = OdSmartPtr<ClassName>;
// clang-format on

ODDB_DIM_CONTEXT_KIND(OdDbAlignedDimensionObjectContextData, OdDbDimensionObjectContextData)
ODDB_DIM_CONTEXT_KIND(OdDbAngularDimensionObjectContextData, OdDbDimensionObjectContextData)
ODDB_DIM_CONTEXT_KIND(OdDbDiametricDimensionObjectContextData, OdDbDimensionObjectContextData)
ODDB_DIM_CONTEXT_KIND(OdDbOrdinateDimensionObjectContextData, OdDbDimensionObjectContextData)
ODDB_DIM_CONTEXT_KIND(OdDbRadialDimensionObjectContextData, OdDbDimensionObjectContextData)
ODDB_DIM_CONTEXT_KIND(OdDbRadialDimensionLargeObjectContextData, OdDbRadialDimensionObjectContextData)
#undef ODDB_DIM_CONTEXT_KIND

void odDbRegisterDimensionContextDataClasses();
void odDbUnregisterDimensionContextDataClasses();
