#pragma once
// Where a drawing lies on the earth: a design point tied to a geographic reference point, units and
// scale, up and north directions, the coordinate system text, a GeoRSS tag, observation tags and a
// mesh of corresponding points. Kept and written back in the layout of the file version.

#include <array>
#include <vector>

#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectId.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/flat/OdGeFlatVector.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/strings/OdString.h"

class OdDbGeoData : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbGeoData);

 public:
  static void rxInit();
  static void rxUninit();
  static OdSmartPtr<OdDbGeoData> newInstance();

  OdInt16 coordinateType() const;
  OdGePoint3d referencePoint() const;
  OdInt32 verticalUnits() const;
  OdGeFlatVector northDirection() const;
  void setNorthDirection(const OdGeFlatVector& north);
  OdInt32 scaleEstimationMethod() const;
  OdString coordinateSystem() const;
  void setCoordinateSystem(const OdString& text);
  OdString geoRssTag() const;
  OdUInt32 meshPointCount() const;
  // OdError_InvalidIndex past the end.
  void meshPointAt(OdUInt32 index, OdGeFlatPoint& source, OdGeFlatPoint& destination) const;
  void addMeshPoint(const OdGeFlatPoint& source, const OdGeFlatPoint& destination);
  OdUInt32 meshFaceCount() const;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbGeoData() override = default;
};
using OdDbGeoDataPtr = OdSmartPtr<OdDbGeoData>;
