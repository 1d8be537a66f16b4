/*
 * Builds the errors thrown for a system variable value that is not accepted. A maker function
 * creates a context object holding the variable's name and perhaps its bounds, and wraps it in the
 * error; the message is composed from the context only when errorText is called.
 */
#include "database/OdError_InvalidSysvarValue.h"

#include "database/OdInvalidSysvarValueErrCtx.h"
#include "runtime/OdRxObjectImpl.h"

OdInvalidSysvarValueErrCtx::OdInvalidSysvarValueErrCtx(const OdString& name, OdInt32 minimum, OdInt32 maximum)
    : m_name(name), m_minimum(minimum), m_maximum(maximum) {}

// Setting m_real makes errorText use the real bounds; the integer ones stay 0.
OdInvalidSysvarValueErrCtx::OdInvalidSysvarValueErrCtx(const OdString& name, double low, double high)
    : m_name(name), m_real(true), m_low(low), m_high(high) {}

OdString OdInvalidSysvarValueErrCtx::errorText() const {
  OdString text;
  // Adjacent integer bounds get the shorter wording: 0 and 1 give "Requires 0 or 1 only.", 0 and 2
  // give "Requires an integer between 0 and 2." The sum is done in 64 bits because a minimum at
  // the top of the 32-bit range would overflow.
  if (m_real)
    text.printFormatted(OD_T("Requires a real between %g and %g."), m_low, m_high);
  else if (static_cast<OdInt64>(m_maximum) == static_cast<OdInt64>(m_minimum) + 1)
    text.printFormatted(OD_T("Requires %d or %d only."), m_minimum, m_maximum);
  else
    text.printFormatted(OD_T("Requires an integer between %d and %d."), m_minimum, m_maximum);
  return text;
}

OdResult OdInvalidSysvarValueErrCtx::resultCode() const { return eInvalidInput; }

OdInvalidSysvarValueDefErrCtx::OdInvalidSysvarValueDefErrCtx(const OdString& name) : m_name(name) {}

OdString OdInvalidSysvarValueDefErrCtx::errorText() const {
  OdString text;
  text.printFormatted(OD_T("Cannot set %s to that value."), m_name);
  return text;
}

OdResult OdInvalidSysvarValueDefErrCtx::resultCode() const { return eInvalidInput; }

OdError_InvalidSysvarValue::OdError_InvalidSysvarValue(const OdSmartPtr<OdErrorContext>& context)
    : OdError(context) {}

// The typed parameters select the integer constructor of the context; makeSysvarRangeErrorReal
// selects the real one in the same way.
OdError_InvalidSysvarValue makeSysvarRangeErrorInt(const OdString& name, OdInt32 minimum, OdInt32 maximum) {
  return OdError_InvalidSysvarValue(
      OdErrorContextPtr(OdRxObjectImpl<OdInvalidSysvarValueErrCtx>::createObject(name, minimum, maximum)));
}

OdError_InvalidSysvarValue makeSysvarRangeErrorReal(const OdString& name, double low, double high) {
  return OdError_InvalidSysvarValue(
      OdErrorContextPtr(OdRxObjectImpl<OdInvalidSysvarValueErrCtx>::createObject(name, low, high)));
}

OdError_InvalidSysvarValue makeInvalidSysvarError(const OdString& name) {
  return OdError_InvalidSysvarValue(
      OdErrorContextPtr(OdRxObjectImpl<OdInvalidSysvarValueDefErrCtx>::createObject(name)));
}
