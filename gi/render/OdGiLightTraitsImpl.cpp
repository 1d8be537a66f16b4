#include "gi/render/OdGiLightTraitsImpl.h"

#include <cmath>

#include "platform/Turn.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxRegistrationPair.h"

namespace {

template <class T>
OdRxObjectPtr construct() {
  return OdRxObjectPtr(OdRxObjectImpl<T>::createObject());
}

constexpr double kMaxConeDegrees = 160.0;

}  // namespace

ODRX_DEFINE_MEMBERS(OdGiPointLightTraitsImpl, OdGiPointLightTraits, OD_T("OdGiPointLightTraitsImpl"),
                    construct<OdGiPointLightTraitsImpl>, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiSpotLightTraitsImpl, OdGiSpotLightTraits, OD_T("OdGiSpotLightTraitsImpl"),
                    construct<OdGiSpotLightTraitsImpl>, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiDistantLightTraitsImpl, OdGiDistantLightTraits, OD_T("OdGiDistantLightTraitsImpl"),
                    construct<OdGiDistantLightTraitsImpl>, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiPointLightTraits2Impl, OdGiPointLightTraits2, OD_T("OdGiPointLightTraits2Impl"),
                    construct<OdGiPointLightTraits2Impl>, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiSpotLightTraits2Impl, OdGiSpotLightTraits2, OD_T("OdGiSpotLightTraits2Impl"),
                    construct<OdGiSpotLightTraits2Impl>, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiDistantLightTraits2Impl, OdGiDistantLightTraits2, OD_T("OdGiDistantLightTraits2Impl"),
                    construct<OdGiDistantLightTraits2Impl>, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiWebLightTraitsImpl, OdGiWebLightTraits, OD_T("OdGiWebLightTraitsImpl"),
                    construct<OdGiWebLightTraitsImpl>, 0, 0, 0, OD_T(""), OD_T(""), 0)

bool odGiValidConeAngles(double hotspot, double falloff) {
  if (!(hotspot >= 0.0) || !(falloff >= 0.0) || hotspot > falloff) return false;
  return hotspot * 180.0 / std::numbers::pi <= kMaxConeDegrees && falloff * 180.0 / std::numbers::pi <= kMaxConeDegrees;
}

namespace {
constexpr OdRxRegistrationPair kLightTraits[] = {
    ODRX_CLASS_REGISTRATION(OdGiPointLightTraitsImpl),   ODRX_CLASS_REGISTRATION(OdGiSpotLightTraitsImpl),
    ODRX_CLASS_REGISTRATION(OdGiDistantLightTraitsImpl), ODRX_CLASS_REGISTRATION(OdGiPointLightTraits2Impl),
    ODRX_CLASS_REGISTRATION(OdGiSpotLightTraits2Impl),   ODRX_CLASS_REGISTRATION(OdGiDistantLightTraits2Impl),
    ODRX_CLASS_REGISTRATION(OdGiWebLightTraitsImpl),
};
}  // namespace

void odGiRegisterLightTraitsImplClasses() { runRegistrations(kLightTraits); }
void odGiUnregisterLightTraitsImplClasses() { runUnregistrations(kLightTraits); }
