#pragma once
// The MPolygon's data: a version value, the internal hatch holding every fill and loop value, and
// the count of degenerate loops.

#include "database/entity/OdDbEntityImpl.h"
#include "hatch/OdDbHatch.h"

class OdDbHatchImpl;

class OdDbMPolygonImpl : public OdDbEntityImpl {
 public:
  OdDbMPolygonImpl();
  ~OdDbMPolygonImpl() override;

  // Erased when saved for R12 and older.
  void downgradeForSave(OdDbObject* object, int format, int version) override;

  OdDbHatchImpl* hatchImpl() const;
  // The internal hatch works in the MPolygon's database (patterns, stroke limit).
  void adoptDatabase();

  OdResult readMPolygonDwg(OdDbDwgFiler* filer);
  void writeMPolygonDwg(OdDbDwgFiler* filer) const;
  OdResult readMPolygonDxf(OdDbDxfFiler* filer);
  void writeMPolygonDxf(OdDbDxfFiler* filer) const;

  OdInt16 m_version = 1;
  OdDbHatchPtr m_hatch;
  OdInt32 m_degenerateLoops = 0;
};
