#pragma once
// The engine's exception: a result code with a chain of contexts that make its message.

#include "runtime/errors/OdResult.h"
#include "runtime/containers/OdSmartPtr.h"

class OdString;
class OdRxClass;
class OdErrorContext;

class OdError {
 public:
  // A default context with the code: the text of the code from the system services.
  explicit OdError(OdResult code);
  explicit OdError(const OdSmartPtr<OdErrorContext>& context);
  OdError(const OdError& other);
  OdError& operator=(const OdError& other);
  ~OdError();

  // An error with a user context holding the text; its code is 312 "Extended error".
  static OdError fromMessage(const OdString& message);

  OdResult code() const;
  // This context's text, then "\n Previous error: " and the text of each older context.
  OdString fullDescription() const;
  OdSmartPtr<OdErrorContext> context() const;
  // Makes the other error's context the previous context of this error's context.
  void setPreviousError(const OdError& previous);

 private:
  OdSmartPtr<OdErrorContext> m_context;
};

// Builds an OdError from the code and throws it.
[[noreturn]] void raiseOdError(OdResult code);

class OdError_InvalidIndex : public OdError {
 public:
  OdError_InvalidIndex();
};

class OdError_InvalidKey : public OdError {
 public:
  OdError_InvalidKey();
};

class OdError_InvalidVariantType : public OdError {
 public:
  OdError_InvalidVariantType();
};

// Text: the code's text, then ": \"" and the file name and "\"".
class OdError_FileException : public OdError {
 public:
  OdError_FileException(OdResult code, const OdString& fileName);
};

class OdError_FileNotFound : public OdError_FileException {
 public:
  explicit OdError_FileNotFound(const OdString& fileName);
};

// Code 63; text "Object of class %ls can't be cast to %ls." with the object's class first.
class OdError_NotThatKindOfClass : public OdError {
 public:
  OdError_NotThatKindOfClass(const OdRxClass* objectClass, const OdRxClass* requiredClass);
};
