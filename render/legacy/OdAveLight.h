#pragma once
// The lights of the older render add-on: block references of the blocks "overhead" (point),
// "direct" (distant) and "sh_spot" (spot) that carry an "AVE_RENDER" record of extended data.

#include "database/object/OdDbObjectId.h"
#include "gs/OdGsLight.h"
#include "runtime/base/OdJulianDateTime.h"
#include "runtime/containers/OdArray.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;

struct OdAveLightImpl {
  OdAveLightImpl();
  OdInt32 lightKind = 0;
  OdString name;
  OdGePoint3d position;
  OdGePoint3d target;
  double intensity = 22.01;
  double red = 1.0, green = 1.0, blue = 1.0;
  OdUInt16 lightFlags = 0x2A0;
  double hotspot = 0.0;
  double falloff = 0.0;
  OdUInt16 mapSize = 0;
  bool mapsOn = true;
  double softness = 3.0;
  OdArray<OdDbObjectId> objectIds;
  OdJulianDateTime sunTime;
  double latitude = 37.62;
  double longitude = 122.37;
  OdDbObjectId referenceId;
};

class OdAveLight : public OdGsLight {
 public:
  ODRX_DECLARE_MEMBERS(OdAveLight);

  OdInt32 lightType() const override { return m_impl.lightKind; }
  OdGePoint3d position() const override { return m_impl.position; }
  OdGePoint3d targetLocation() const override { return m_impl.target; }
  OdGeVector3d lightDirection() const override { return m_impl.target - m_impl.position; }
  OdUInt32 lightColor() const override;
  double intensity() const override { return m_impl.intensity; }
  OdInt32 attenuationType() const override;

  OdString name() const { return m_impl.name; }
  double hotspotAngle() const { return m_impl.hotspot; }
  double falloffAngle() const { return m_impl.falloff; }
  bool castsShadows() const { return (m_impl.lightFlags & 1) != 0; }
  bool shadowMapsOn() const { return m_impl.mapsOn; }
  OdUInt16 shadowMapSize() const { return m_impl.mapSize; }
  double shadowSoftness() const { return m_impl.softness; }
  OdDbObjectId blockReferenceId() const { return m_impl.referenceId; }
  const OdArray<OdDbObjectId>& objectIds() const { return m_impl.objectIds; }
  const OdJulianDateTime& sunTime() const { return m_impl.sunTime; }
  double latitude() const { return m_impl.latitude; }
  double longitude() const { return m_impl.longitude; }
  OdUInt16 lightFlags() const { return m_impl.lightFlags; }

  OdAveLightImpl& impl() { return m_impl; }

 protected:
  OdAveLight() = default;

 private:
  OdAveLightImpl m_impl;
};
using OdAveLightPtr = OdSmartPtr<OdAveLight>;

// Appends the unerased references of the three light blocks to the matching arrays.
void collectLegacyLightReferences(OdDbDatabase* database, OdArray<OdDbObjectId>& pointIds,
                                  OdArray<OdDbObjectId>& distantIds, OdArray<OdDbObjectId>& spotIds);
// The light of a reference; null when the id is no legacy light. A short or malformed record gives
// the fields read up to there and the defaults for the rest.
OdAveLightPtr readLegacyLight(const OdDbObjectId& referenceId);
// Point lights, then distant lights, then spot lights, each in reference order.
void listLegacyLights(OdDbDatabase* database, OdArray<OdRxObjectPtr>& lights);
