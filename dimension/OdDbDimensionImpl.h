#pragma once
// The data behind the dimension entities: the base's fields, then each kind's points. Points are
// world coordinates; the text and block positions are kept in the dimension plane (the arbitrary
// axis frame of the normal, at the elevation).

#include <memory>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/color/OdCmColor.h"
#include "database/entity/OdDbEntityImpl.h"
#include "dimension/OdDbDimStyleRef.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/strings/OdString.h"

class OdDbDimension;
class OdDbDimensionObjectContextData;
class OdDbDwgFiler;
class OdDbDxfFiler;

class OdDbDimensionImpl : public DimStyleRef<OdDbEntityImpl> {
 public:
  OdDbDimensionImpl();

  static OdDbDimensionImpl* getImpl(const OdDbObject* object) {
    return static_cast<OdDbDimensionImpl*>(OdDbObjectImpl::getImpl(object));
  }

  // Overrides of the entity implementation.
  void auditImpl(OdDbAuditInfo* auditInfo) override;
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;
  // (dimension, context data, unused): the dimension takes over the context's values.
  void threeArgImplHook(void* first, void* second, void* third) override;
  // Decodes the user text of an old file for the code page of the dimension's text style.
  void emptyImplHook() override;

  // Own virtual operations, in their fixed order.
  // The dimension type in the low bits of DXF 70.
  virtual int dimTypeCode() const { return 0; }
  // Normal, definition point, text position (and, outside a database, the block placement) and
  // the scale data; the kinds transform their points first. copy is set for a transformed copy.
  virtual OdResult transformGeometry(const OdGeMatrix3d& xform, bool copy);
  // Moves the definition point into the plane at the elevation; the kinds their points too.
  virtual void placeAtElevation(double elevation, const OdGeMatrix3d& toPlane, const OdGeMatrix3d& toWorld);
  // Block, flags, text rotation and position of the context data; the kinds take their points.
  virtual void applyContextData(const OdDbDimensionObjectContextData* data);

  // The takeover of a context's values (block, text placement, flips and the held fit values).
  void takeContextData(OdDbDimension* dimension, const OdDbDimensionObjectContextData* data);
  // A point of a kind moved to the elevation.
  static OdGePoint3d movePointToElevation(const OdGePoint3d& point, double elevation, const OdGeMatrix3d& toPlane,
                                          const OdGeMatrix3d& toWorld);
  // The plane matrices of the normal.
  OdGeMatrix3d planeToWorld() const;
  OdGeMatrix3d worldToPlane() const;

  // The user text for files before AC1021 (encoded for the text style's code page).
  OdString encodedTextForOldVersion(const OdDbDimension* dimension) const;
  // Reports each override of codes first..last that names an object to a filer that tracks
  // references.
  void noteOverrideReferences(OdDbDwgFiler* filer, const OdDbDimension* dimension, int first, int last) const;

  // The block for reading: of the context data when given, else the dimension's; a block held in
  // memory when none opens. OdError_NotThatKindOfClass for another class.
  OdDbBlockTableRecordPtr openDimBlock(const OdDbDimension* dimension,
                                       const OdDbDimensionObjectContextData* data) const;
  // The same, recomputing once when there is none and that is allowed.
  OdDbBlockTableRecordPtr dimBlockOrRecompute(const OdDbDimension* dimension, bool allowRecompute,
                                              const OdDbDimensionObjectContextData* data) const;
  // The recompute request.
  void recomputeDimBlock(OdDbDimension* dimension, bool force);

  OdDbObjectId m_dimBlockId;
  OdGePoint3d m_definitionPoint;
  OdGeFlatPoint m_blockPosition;
  OdString m_userText;
  double m_horizontalDirection = 0.0;
  double m_textRotation = 0.0;
  OdGeVector3d m_normal{0.0, 0.0, 1.0};
  double m_blockScale[3] = {1.0, 1.0, 1.0};
  double m_blockRotation = 0.0;
  double m_measurement = -1.0;
  OdInt32 m_lineSpacingStyle = 1;
  double m_lineSpacingFactor = 1.0;
  OdInt32 m_attachment = 5;
  double m_obliqueAngle = 0.0;
  bool m_userDefinedTextPosition = false;
  bool m_blockIsOwn = true;
  // An R12 DXF record names its block, which is bound once the whole file is read; until then the
  // load does not take the dimension for one without a block.
  bool m_blockNamePending = false;
  bool m_dwgFlagBit6 = false;
  bool m_ordinateUsesXAxis = false;
  bool m_arrowFlip1 = false;
  bool m_arrowFlip2 = false;
  OdGeFlatPoint m_textPosition;
  double m_elevation = 0.0;
  OdDbBlockTableRecordPtr m_memoryBlock;
  OdUInt8 m_classVersion = 0;
  // The dimension line, extension line and text colours of a display copy, which its block is
  // built with: its override list keeps a colour by its index only. Null for every stored dimension.
  struct WholeColors {
    OdCmColor dimclrd, dimclre, dimclrt;
  };
  std::shared_ptr<const WholeColors> m_wholeColors;
};

// Aligned: the two extension line origins; the definition point is on the dimension line.
class OdDbAlignedDimensionImpl : public OdDbDimensionImpl {
 public:
  int dimTypeCode() const override { return 1; }
  OdResult transformGeometry(const OdGeMatrix3d& xform, bool copy) override;
  void placeAtElevation(double elevation, const OdGeMatrix3d& toPlane, const OdGeMatrix3d& toWorld) override;
  void applyContextData(const OdDbDimensionObjectContextData* data) override;

  OdGePoint3d m_firstExtensionPoint;
  OdGePoint3d m_secondExtensionPoint;
};

// Rotated: the aligned data with the dimension line's direction.
class OdDbRotatedDimensionImpl : public OdDbAlignedDimensionImpl {
 public:
  int dimTypeCode() const override { return 0; }
  OdResult transformGeometry(const OdGeMatrix3d& xform, bool copy) override;

  double m_rotationAngle = 0.0;
};

// 3-point angular: the legs' points and the vertex; the definition point is on the arc.
class OdDb3PointAngularDimensionImpl : public OdDbDimensionImpl {
 public:
  int dimTypeCode() const override { return 5; }
  OdResult transformGeometry(const OdGeMatrix3d& xform, bool copy) override;
  void placeAtElevation(double elevation, const OdGeMatrix3d& toPlane, const OdGeMatrix3d& toWorld) override;
  void applyContextData(const OdDbDimensionObjectContextData* data) override;

  OdGePoint3d m_firstExtensionPoint;
  OdGePoint3d m_secondExtensionPoint;
  OdGePoint3d m_centerPoint;
};

// 2-line angular: first line start, first line end and second line start in the inherited points,
// the second line's end in the definition point, and the arc point.
class OdDb2LineAngularDimensionImpl : public OdDb3PointAngularDimensionImpl {
 public:
  int dimTypeCode() const override { return 2; }
  OdResult transformGeometry(const OdGeMatrix3d& xform, bool copy) override;
  void applyContextData(const OdDbDimensionObjectContextData* data) override;

  OdGePoint3d m_dimensionArcPoint;
};

// Arc length.
class OdDbArcDimensionImpl : public OdDbDimensionImpl {
 public:
  int dimTypeCode() const override { return 8; }
  OdResult transformGeometry(const OdGeMatrix3d& xform, bool copy) override;
  void applyContextData(const OdDbDimensionObjectContextData* data) override;
  // Older files hold the exploded entities instead.
  void downgradeForSave(OdDbObject* object, int format, int version) override;

  OdGePoint3d m_dimensionArcPoint;
  OdGePoint3d m_firstExtensionPoint;
  OdGePoint3d m_secondExtensionPoint;
  OdGePoint3d m_arcCenterPoint;
  bool m_partialArcFlag = false;
  double m_arcStartParameter = 0.0;
  double m_arcEndParameter = 0.0;
  bool m_leaderFlag = false;
  OdGePoint3d m_firstLeaderPoint;
  OdGePoint3d m_secondLeaderPoint;
};

// Radial: the point on the curve; the definition point is the centre.
class OdDbRadialDimensionImpl : public OdDbDimensionImpl {
 public:
  int dimTypeCode() const override { return 4; }
  OdResult transformGeometry(const OdGeMatrix3d& xform, bool copy) override;
  void placeAtElevation(double elevation, const OdGeMatrix3d& toPlane, const OdGeMatrix3d& toWorld) override;
  void applyContextData(const OdDbDimensionObjectContextData* data) override;

  OdGePoint3d m_chordPoint;
  double m_leaderLength = 0.0;
};

// Diametric: the chord point and, in the definition point, the far chord point.
class OdDbDiametricDimensionImpl : public OdDbRadialDimensionImpl {
 public:
  int dimTypeCode() const override { return 3; }
  void applyContextData(const OdDbDimensionObjectContextData* data) override;
};

// Large radial (jogged).
class OdDbRadialDimensionLargeImpl : public OdDbDimensionImpl {
 public:
  int dimTypeCode() const override { return 9; }
  OdResult transformGeometry(const OdGeMatrix3d& xform, bool copy) override;
  void applyContextData(const OdDbDimensionObjectContextData* data) override;
  void downgradeForSave(OdDbObject* object, int format, int version) override;

  OdGePoint3d m_centerPoint;
  OdGePoint3d m_chordPoint;
  OdGePoint3d m_overrideCenter;
  OdGePoint3d m_jogPoint;
};

// Ordinate: the feature and the leader end; the definition point is the origin.
class OdDbOrdinateDimensionImpl : public OdDbDimensionImpl {
 public:
  int dimTypeCode() const override { return 6; }
  OdResult transformGeometry(const OdGeMatrix3d& xform, bool copy) override;
  void placeAtElevation(double elevation, const OdGeMatrix3d& toPlane, const OdGeMatrix3d& toWorld) override;

  OdGePoint3d m_featurePoint;
  OdGePoint3d m_leaderEndPoint;
};

namespace dimfile {

// The planes of a normal (arbitrary axis rule).
OdGeMatrix3d planeToWorld(const OdGeVector3d& normal);
OdGeMatrix3d worldToPlane(const OdGeVector3d& normal);
// The direction (cos -h, sin -h) of the horizontal direction h carried from the old plane into the
// new one by the matrix.
double transformedHorizontalDirection(double horizontal, const OdGeMatrix3d& xform, const OdGeVector3d& oldNormal,
                                      const OdGeVector3d& newNormal);
// Reads one R12 DIMENSION record: the common groups, then each other group offered to the kind
// (true when it took the group), else to the implementation's group reader. 0.
OdResult readR12Record(OdDbDimension* dimension, OdDbDxfFiler* filer,
                       bool (*kindGroup)(OdDbDimension*, OdDbDxfFiler*, int));
// The filer's angle written unless it is 0 and the filer skips defaults.
void writeAngleUnlessZero(OdDbDxfFiler* filer, int groupCode, double angle);

}  // namespace dimfile
