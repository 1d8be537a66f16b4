#pragma once
// Surface bodies of the older surface-modelling application ("ASSURFACE" records): a body that also
// carries the analytic surface it stands for, a few stored values and, optionally, a NURBS base
// surface with wire curves in its parameter space that are drawn in place of the body. The
// module "AutoSurfServices" registers the class.

#include <memory>

#include "solid/OdDbBody.h"
#include "geometry/nurbs/OdGeNurbCurve2d.h"
#include "geometry/surfaces/OdGeNurbSurface.h"
#include "modeler/surfbody/OdAsSurface.h"
#include "runtime/rx/OdRxModule.h"

struct OdAsWireCurve {
  OdInt16 tag = 0;
  OdGeNurbCurve2d curve;
};
using OdAsWireGroup = OdArray<OdAsWireCurve, OdObjectsAllocator<OdAsWireCurve>>;
using OdAsWireGroups = OdArray<OdAsWireGroup, OdObjectsAllocator<OdAsWireGroup>>;

class OdAsSurfBody;
using OdAsSurfBodyPtr = OdSmartPtr<OdAsSurfBody>;

// Saved to R13 or R14, which know no such record, a proxy of it takes its place.
class OdAsSurfBody : public OdDbBody {
 public:
  ODRX_DECLARE_MEMBERS(OdAsSurfBody);
  explicit OdAsSurfBody(OdDbObjectImpl* impl);
  static OdRxObjectPtr newPairedObject();

  // Files of R2000 and newer only; older ones, another record format, a description kind
  // outside 0 to 5 or a damaged base surface keep the record as a proxy.
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  // DXF carries neither the base surface nor the wires.
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  // A body without a model goes out as a proxy entity of itself.
  void writeDxf(OdDbDxfFiler* filer) const override;
  // With wire data, the wire curves mapped through the base surface, 40 points each.
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;

  virtual OdInt32 bodyKindCode() const { return 13; }
  // May be null.
  const OdAsSurface* surfaceDescription() const;
  double real40() const;
  OdInt16 count71() const;
  OdInt16 count72() const;
  // False without wire data.
  bool getBaseSurface(OdGeNurbSurface& surface) const;
  bool getWireGroups(OdAsWireGroups& groups) const;

  // For building records in code.
  void setSurfaceDescription(std::unique_ptr<OdAsSurface> description);
  void setWireData(const OdGeNurbSurface& surface, const OdAsWireGroups& groups);

 protected:
  ~OdAsSurfBody() override = default;

 private:
  void resetSurfaceData();
  OdResult readBaseSurface(OdDbDwgFiler* filer);
  OdResult readWires(OdDbDwgFiler* filer);
  bool writesAsProxy() const;

  std::unique_ptr<OdAsSurface> m_description;
  OdInt16 m_formatVersion = 1;
  double m_real40 = 0.0;
  OdInt16 m_count71 = 0;
  OdInt16 m_count72 = 0;
  bool m_hasWireData = false;
  OdInt16 m_surfaceWord1 = 0;
  OdInt16 m_surfaceWord2 = 0;
  OdGeNurbSurface m_baseSurface;
  OdInt16 m_wireWord = 0;
  double m_wireReal = 0.0;
  OdAsWireGroups m_wireGroups;
};

class AutoSurfServicesModule : public OdRxModule {
 public:
  // OdError 312 when the class is registered already, 254 on a stop without it.
  void initializeModule() override;
  void uninitializeModule() override;
};

// The static module table's entry for "AutoSurfServices".
OdRxModule* createAutoSurfServicesModule(const OdString& moduleName);
