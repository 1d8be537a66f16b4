#pragma once
// The error raised by a geometry operation that an implementation class does not provide.

#include "runtime/errors/OdError.h"
#include "runtime/base/OdTypes.h"

class OdString;

class OdError_GeNotImplemted : public OdError {
 public:
  // The text keeps a leading "%s", filled with the message of code 3 when the error describes itself.
  explicit OdError_GeNotImplemted(const OdString& text);
};

// The body of every operation a class does not provide: reports code 3 through the error hook and
// turns the resulting OdError into OdError_GeNotImplemted naming the method and the object's kind.
// Other errors pass unchanged; returns only when the hook returns.
void geReportNotImplemented(const char* qualifiedMethod, OdUInt32 kind);
