#pragma once
// The light traits objects: one data record each, with the accessors of their kind. The graphics
// system module registers the final classes; lights fill them through their traits.

#include "gi/interfaces/OdGiDistantLightTraits2.h"
#include "gi/interfaces/OdGiPointLightTraits2.h"
#include "gi/interfaces/OdGiSpotLightTraits2.h"
#include "gi/interfaces/OdGiWebLightTraits.h"

// The accessors every light has, over its record.
template <class TInterface, class TData>
class OdGiLightTraitsImpl : public TInterface {
 public:
  void setOn(bool on) override { m_data.on = on; }
  bool isOn() const override { return m_data.on; }
  void setIntensity(double v) override { m_data.intensity = v; }
  double intensity() const override { return m_data.intensity; }
  void setLightColor(const OdCmRawColor& c) override { m_data.color = c; }
  OdCmRawColor lightColor() const override { return m_data.color; }
  void setShadowParameters(const OdGiShadowParameters& p) override { m_data.shadow.assignBasic(p); }
  OdGiShadowParameters shadowParameters() const override {
    OdGiShadowParameters basic;
    basic.assignBasic(m_data.shadow);
    return basic;
  }

  const TData& lightData() const { return m_data; }
  void setLightData(const TData& data) { m_data = data; }

 protected:
  TData m_data;
};

// The second-edition rows, shared by the kinds that have them.
template <class TInterface, class TData>
class OdGiLightTraits2Impl : public OdGiLightTraitsImpl<TInterface, TData> {
 public:
  void setStrength(double v) override { this->m_data.strength = v; }
  double strength() const override { return this->m_data.strength; }
  void setTint(const OdGiLightTriple& t) override { this->m_data.tint = t; }
  OdGiLightTriple tint() const override { return this->m_data.tint; }
  void setExtendedShadowParameters(const OdGiShadowParameters& p) override { this->m_data.shadow = p; }
  OdGiShadowParameters extendedShadowParameters() const override { return this->m_data.shadow; }
};

template <class TInterface, class TData, class TBase>
class OdGiPointLightTraitsBaseImpl : public TBase {
 public:
  void setPosition(const OdGePoint3d& p) override { this->m_data.position = p; }
  OdGePoint3d position() const override { return this->m_data.position; }
  OdGiLightAttenuation attenuation() const override { return this->m_data.attenuation; }
  void setAttenuation(const OdGiLightAttenuation& a) override { this->m_data.attenuation = a; }
};

template <class TInterface, class TData>
class OdGiPointLightTraits2BaseImpl
    : public OdGiPointLightTraitsBaseImpl<TInterface, TData, OdGiLightTraits2Impl<TInterface, TData>> {
 public:
  void setFlag(bool on) override { this->m_data.flag = on; }
  bool flag() const override { return this->m_data.flag; }
  void setSecondPoint(const OdGePoint3d& p) override { this->m_data.secondPoint = p; }
  OdGePoint3d secondPoint() const override { return this->m_data.secondPoint; }
};

template <class TBase>
class OdGiSpotLightTraitsBaseImpl : public TBase {
 public:
  void setPosition(const OdGePoint3d& p) override { this->m_data.position = p; }
  OdGePoint3d position() const override { return this->m_data.position; }
  void setTargetLocation(const OdGePoint3d& p) override { this->m_data.target = p; }
  OdGePoint3d targetLocation() const override { return this->m_data.target; }
  bool setHotspotAndFalloff(double hotspot, double falloff) override;
  double hotspot() const override { return this->m_data.hotspot; }
  double falloff() const override { return this->m_data.falloff; }
  OdGiLightAttenuation attenuation() const override { return this->m_data.attenuation; }
  void setAttenuation(const OdGiLightAttenuation& a) override { this->m_data.attenuation = a; }
};

// Cone angles up to 160 degrees, inner not wider than outer; NaN is refused too.
bool odGiValidConeAngles(double hotspot, double falloff);

template <class TBase>
bool OdGiSpotLightTraitsBaseImpl<TBase>::setHotspotAndFalloff(double hotspot, double falloff) {
  if (!odGiValidConeAngles(hotspot, falloff)) return false;
  this->m_data.hotspot = hotspot;
  this->m_data.falloff = falloff;
  return true;
}

template <class TBase>
class OdGiDistantLightTraitsBaseImpl : public TBase {
 public:
  void setLightDirection(const OdGeVector3d& d) override { this->m_data.direction = d; }
  OdGeVector3d lightDirection() const override { return this->m_data.direction; }
  void setFlag(bool on) override { this->m_data.flag = on; }
  bool flag() const override { return this->m_data.flag; }
};

namespace odgilight {
using PointBase = OdGiPointLightTraitsBaseImpl<OdGiPointLightTraits, OdGiPointLightTraitsData,
                                               OdGiLightTraitsImpl<OdGiPointLightTraits, OdGiPointLightTraitsData>>;
using Point2Base = OdGiPointLightTraits2BaseImpl<OdGiPointLightTraits2, OdGiPointLightTraitsData>;
using WebBase = OdGiPointLightTraits2BaseImpl<OdGiWebLightTraits, OdGiWebLightTraitsData>;
using SpotBase = OdGiSpotLightTraitsBaseImpl<OdGiLightTraitsImpl<OdGiSpotLightTraits, OdGiSpotLightTraitsData>>;
using Spot2Base = OdGiSpotLightTraitsBaseImpl<OdGiLightTraits2Impl<OdGiSpotLightTraits2, OdGiSpotLightTraitsData>>;
using DistantBase =
    OdGiDistantLightTraitsBaseImpl<OdGiLightTraitsImpl<OdGiDistantLightTraits, OdGiDistantLightTraitsData>>;
using Distant2Base =
    OdGiDistantLightTraitsBaseImpl<OdGiLightTraits2Impl<OdGiDistantLightTraits2, OdGiDistantLightTraitsData>>;
}  // namespace odgilight

class OdGiPointLightTraitsImpl : public odgilight::PointBase {
 public:
  ODRX_DECLARE_MEMBERS(OdGiPointLightTraitsImpl);
};
class OdGiPointLightTraits2Impl : public odgilight::Point2Base {
 public:
  ODRX_DECLARE_MEMBERS(OdGiPointLightTraits2Impl);
};
class OdGiSpotLightTraitsImpl : public odgilight::SpotBase {
 public:
  ODRX_DECLARE_MEMBERS(OdGiSpotLightTraitsImpl);
};
class OdGiSpotLightTraits2Impl : public odgilight::Spot2Base {
 public:
  ODRX_DECLARE_MEMBERS(OdGiSpotLightTraits2Impl);
};
class OdGiDistantLightTraitsImpl : public odgilight::DistantBase {
 public:
  ODRX_DECLARE_MEMBERS(OdGiDistantLightTraitsImpl);
};
class OdGiDistantLightTraits2Impl : public odgilight::Distant2Base {
 public:
  ODRX_DECLARE_MEMBERS(OdGiDistantLightTraits2Impl);
};
class OdGiWebLightTraitsImpl : public odgilight::WebBase {
 public:
  ODRX_DECLARE_MEMBERS(OdGiWebLightTraitsImpl);
  void setWebFile(const OdString& f) override { m_data.webFile = f; }
  OdString webFile() const override { return m_data.webFile; }
  void setWebTriple(double x, double y, double z) override {
    m_data.webTriple[0] = x, m_data.webTriple[1] = y, m_data.webTriple[2] = z;
  }
  void webTriple(double& x, double& y, double& z) const override {
    x = m_data.webTriple[0], y = m_data.webTriple[1], z = m_data.webTriple[2];
  }
  void setWebValue(double v) override { m_data.webValue = v; }
  double webValue() const override { return m_data.webValue; }
  void setWebFirst(OdInt32 v) override { m_data.webFirst = v; }
  OdInt32 webFirst() const override { return m_data.webFirst; }
  void setWebSecond(OdInt32 v) override { m_data.webSecond = v; }
  OdInt32 webSecond() const override { return m_data.webSecond; }
  void setWebFlag(bool on) override { m_data.webFlag = on; }
  bool webFlag() const override { return m_data.webFlag; }
};

// Registration, in the graphics system module's order.
void odGiRegisterLightTraitsImplClasses();
void odGiUnregisterLightTraitsImplClasses();
