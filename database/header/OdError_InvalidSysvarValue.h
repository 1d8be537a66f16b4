#pragma once
// The errors of a header or system variable given a value outside its rule, and of a variable name
// that nothing registers: code 5 "Invalid input" with a context that names the variable and says
// what it requires.

#include "runtime/errors/OdError.h"
#include "runtime/strings/OdString.h"

class OdError_InvalidSysvarValue : public OdError {
 public:
  explicit OdError_InvalidSysvarValue(const OdSmartPtr<OdErrorContext>& context);
};

class OdError_UnknownSysvar : public OdError {
 public:
  explicit OdError_UnknownSysvar(const OdSmartPtr<OdErrorContext>& context);
};

// "Requires %d or %d only." when the maximum is the minimum plus 1, else
// "Requires an integer between %d and %d.".
OdError_InvalidSysvarValue makeSysvarRangeErrorInt(const OdString& name, OdInt32 minimum, OdInt32 maximum);
// "Requires a real between %g and %g.".
OdError_InvalidSysvarValue makeSysvarRangeErrorReal(const OdString& name, double low, double high);
// "Cannot set %s to that value." with the name.
OdError_InvalidSysvarValue makeInvalidSysvarError(const OdString& name);
// "Unknown System Variable %ls" with the name.
OdError_UnknownSysvar makeUnknownSysvarError(const OdString& name);
