#pragma once
// The implementations of the surfaces: the isoline pair over the solid-model implementation, the
// NURBS record and its round-trip fields, and the recipes of the four made surfaces.

#include "solid/OdDbSolidModelImpl.h"
#include "solid/OdDbSurface.h"
#include "database/xdata/OdBinaryData.h"
#include "runtime/containers/OdArray.h"

class OdDbSurfaceImpl : public OdDbSolidModelImpl {
 public:
  // Edges with isolines, by the pair (u, v).
  OdUInt32 drawFlags() const override { return kModelDrawIsolines; }
  const OdUInt32* isolineCounts() const override { return m_isolines; }
  // Turns a plain surface that carries a NURBS round-trip record back into a NURBS surface.
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;

  // The surface's operations of the modeler: two queries, then three changes that drop the
  // caches first (only the last counts a success). The object is held for the call.
  OdResult modelerQueryA(OdModelerArg a) {
    return forwardQuery([&](OdModelerGeometry& model) { return model.surfaceOperationA(a); });
  }
  OdResult modelerQueryB(double real, OdModelerArg a, OdModelerArg b) {
    return forwardQuery([&](OdModelerGeometry& model) { return model.surfaceOperationB(real, a, b); });
  }
  OdResult modelerQueryC(OdModelerArg a, OdModelerArg b, OdModelerArg c, OdModelerArg classFlag);
  OdResult modelerQueryD(OdRxObject* object, OdModelerArg a, OdModelerArg b, OdModelerArg classFlag);
  OdResult modelerQueryE(OdModelerArg a) {
    return forwardChange([&](OdModelerGeometry& model) { return model.surfaceOperationE(a); });
  }

  // u then v; 6 and 6 when made.
  OdUInt32 m_isolines[2] = {6, 6};
};

class OdDbNurbSurfaceImpl : public OdDbSurfaceImpl {
 public:
  OdResult readNurbsDwg(OdDbDwgFiler* filer);
  void writeNurbsDwg(OdDbDwgFiler* filer) const;
  OdResult readNurbsDxf(OdDbDxfFiler* filer);
  void writeNurbsDxf(OdDbDxfFiler* filer) const;
  // Older versions receive a plain surface carrying the round-trip record.
  void downgradeForSave(OdDbObject* object, int format, int version) override;

  void clearNurbsFields();

  // The forty operations of the NURBS surface, each reaching the modeler operation at the same
  // place of its run: queries ask the held body, changes drop the caches first and count a success.
// clang-format off
#define ODDB_NURBS_ENTITY(entityOperation, modelerOperation, kind, params, args) \
  OdResult entityOperation params {                                                \
    return forward##kind([&](OdModelerGeometry& model) { return model.modelerOperation args; }); \
  }
  // clang-format on
  ODDB_NURBS_SURFACE_RUN(ODDB_NURBS_ENTITY)
#undef ODDB_NURBS_ENTITY

  bool m_decomposedTypeSeen = false;
  bool m_decomposedChecksumSeen = false;
  OdBinaryData m_roundTripData;
  OdString m_roundTripText;
  bool m_nurbsFlag = false;
  OdInt16 m_nurbsShortValue = 0;
  OdGeVector3d m_nurbsVectors[4];
};

class OdDbPlaneSurfaceImpl : public OdDbSurfaceImpl {};

class OdDbLoftedSurfaceImpl : public OdDbSurfaceImpl {
 public:
  OdGeMatrix3d m_loftMatrix;
  bool m_loftSolidFlag = false;
  OdDbEntityPtrArray m_crossSections;
  OdDbEntityPtrArray m_guideCurves;
  OdDbEntityPtr m_pathCurve;
  OdDbLoftParams m_loftParams;
};

// The extruded and swept surfaces leave a saved-by marker in their extended data for older
// versions and take it away again when loading them.
class OdDbSweepBasedSurfaceImpl : public OdDbSurfaceImpl {
 public:
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;
  OdDbSweepParams m_sweepParams;
  // Whether the last save step left its marker in the extended data, where the saved object keeps
  // it in memory.
  bool m_savedByParked = false;
};

class OdDbExtrudedSurfaceImpl : public OdDbSweepBasedSurfaceImpl {
 public:
  OdDbEntityPtr m_profile;
  OdGeVector3d m_direction;
  OdGeMatrix3d m_extrudeMatrix;
};

class OdDbRevolvedSurfaceImpl : public OdDbSurfaceImpl {
 public:
  OdDbRevolveParams m_revolveParams;
  OdGePoint3d m_axisPoint;
  OdGeVector3d m_axisDirection;
  OdDbEntityPtr m_profile;
  double m_real40 = 0.0;
  double m_real41 = 0.0;
  OdGeMatrix3d m_revolveMatrix;
  double m_real44 = 0.0;
  double m_real45 = 0.0;
  bool m_solidFlag = false;
};

class OdDbSweptSurfaceImpl : public OdDbSweepBasedSurfaceImpl {
 public:
  OdDbEntityPtr m_profile;
  OdDbEntityPtr m_path;
  OdGeMatrix3d m_profileMatrix;
  OdGeMatrix3d m_pathMatrix;
};

// A plain surface's record copied into a new NURBS surface through a DWG copy filer of the
// version; with hand over the NURBS surface takes the source's identity. 31 when handing over to
// a target that already has an id; 0, doing nothing, for a source outside a database.
OdResult copySurfaceIntoNurbs(OdDbNurbSurface* target, OdDbObject* source, int version, bool handOver);

// A 16-double matrix in row order through DWG.
OdGeMatrix3d readMatrixDwg(OdDbDwgFiler* filer);
void writeMatrixDwg(OdDbDwgFiler* filer, const OdGeMatrix3d& matrix);
// 16 groups of the code in row order.
void writeMatrixDxf(OdDbDxfFiler* filer, int groupCode, const OdGeMatrix3d& matrix);
// Up to 16 groups of the code in row order, the current group first (pushed back by the caller);
// a group of another code ends the matrix there and is dropped, the entries left keep their values.
void readLenientMatrixDxf(OdDbDxfFiler* filer, int groupCode, OdGeMatrix3d& matrix);
