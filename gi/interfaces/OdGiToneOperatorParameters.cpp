/*
 * Registers the class with a factory that makes its objects, sets the starting colour and holds
 * the setters that test a range before they store.
 */
#include "gi/interfaces/OdGiToneOperatorParameters.h"

#include "runtime/rx/OdRxObjectImpl.h"

namespace {
OdRxObjectPtr createToneOperatorParameters() {
  return OdRxObjectPtr(OdRxObjectImpl<OdGiToneOperatorParameters>::createObject());
}
}  // namespace

ODRX_DEFINE_MEMBERS(OdGiToneOperatorParameters, OdRxObject, OD_T("OdGiToneOperatorParameters"),
                    createToneOperatorParameters, 0, 0, 0, OD_T(""), OD_T(""), 0)

OdGiToneOperatorParameters::OdGiToneOperatorParameters()
    : m_color((OdUInt32(OdCmRawColor::kTrueColor) << 24) | 0xFFFFFFu) {}

// Both ends are accepted. The negated test also refuses NaN, for which every comparison is false;
// written as value < 0.0 || value > 200.0 it would let NaN through.
bool OdGiToneOperatorParameters::setFirstReal(double value) {
  if (!(value >= 0.0 && value <= 200.0)) return false;
  m_firstReal = value;
  return true;
}

bool OdGiToneOperatorParameters::setSecondReal(double value) {
  if (!(value >= 0.0 && value <= 100.0)) return false;
  m_secondReal = value;
  return true;
}

bool OdGiToneOperatorParameters::setThirdReal(double value) {
  if (!(value >= 0.01 && value <= 20.0)) return false;
  m_thirdReal = value;
  return true;
}

bool OdGiToneOperatorParameters::setSecondInteger(OdInt32 value) {
  if (value < 0 || value > 2) return false;
  m_secondInteger = value;
  return true;
}

// Flags, colour and first integer go through the virtual setters; the ranged fields are written
// directly, so their limits are not tested again here.
void OdGiToneOperatorParameters::copyFrom(const OdGiToneOperatorParameters& other) {
  setFirstFlag(other.firstFlag());
  setSecondFlag(other.secondFlag());
  setThirdFlag(other.thirdFlag());
  setColor(other.color());
  setFirstInteger(other.firstInteger());
  m_firstReal = other.firstReal();
  m_secondReal = other.secondReal();
  m_thirdReal = other.thirdReal();
  m_secondInteger = other.secondInteger();
}
