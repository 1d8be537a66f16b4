#include "runtime/errors/OdError.h"

#include "runtime/errors/OdErrorContext.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/strings/OdString.h"
#include "runtime/rx/RxInit.h"

namespace {

// The running system services, or null before start-up and after shutdown.
OdRxSystemServices* runningServices() {
  try {
    return systemServices();
  } catch (const OdError&) {
    return nullptr;
  }
}

// Message texts go through the host's services; without a running run time the table is read
// directly, so an error can always describe itself.
OdString messageOf(OdResult code) {
  if (OdRxSystemServices* services = runningServices()) {
    return services->formatErrorMessage(code, nullptr);
  }
  return formatResultMessage(code, nullptr);
}

OdString fallbackMessageVarargs(OdResult code, ...) {
  va_list args;
  // Its underlying type is int32_t, the promoted argument's: va_start reads it as it was passed.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif
  va_start(args, code);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
  OdString text = formatResultMessage(code, &args);
  va_end(args);
  return text;
}

class OdDefaultErrorContext : public OdErrorContext {
 public:
  explicit OdDefaultErrorContext(OdResult code) : m_code(code) {}
  OdString errorText() const override { return messageOf(m_code); }
  OdResult resultCode() const override { return m_code; }

 private:
  OdResult m_code;  // any 32-bit value, with or without a text
};

class OdUserErrorContext : public OdErrorContext {
 public:
  explicit OdUserErrorContext(const OdString& message) : m_message(message) {}
  OdString errorText() const override { return m_message; }
  OdResult resultCode() const override { return eExtendedError; }

 private:
  OdString m_message;
};

class OdFileExceptionContext : public OdDefaultErrorContext {
 public:
  OdFileExceptionContext(OdResult code, const OdString& fileName) : OdDefaultErrorContext(code), m_fileName(fileName) {}
  OdString errorText() const override {
    OdString text = OdDefaultErrorContext::errorText();
    text += OD_T(": \"");
    text += m_fileName;
    text += OD_T("\"");
    return text;
  }

 private:
  OdString m_fileName;
};

class OdError_NotThatKindOfClassContext : public OdErrorContext {
 public:
  OdError_NotThatKindOfClassContext(const OdString& objectClass, const OdString& requiredClass)
      : m_objectClass(objectClass), m_requiredClass(requiredClass) {}
  OdString errorText() const override {
    const OdResult message = static_cast<OdResult>(800);
    if (OdRxSystemServices* services = runningServices()) {
      return services->formatErrorMessageVarargs(message, m_objectClass.c_str(), m_requiredClass.c_str());
    }
    return fallbackMessageVarargs(message, m_objectClass.c_str(), m_requiredClass.c_str());
  }
  OdResult resultCode() const override { return eNotThatKindOfClass; }

 private:
  OdString m_objectClass;
  OdString m_requiredClass;
};

OdString classNameOf(const OdRxClass* descriptor) { return descriptor ? descriptor->className() : OdString(); }

template <class Context, class... Args>
OdSmartPtr<OdErrorContext> makeContext(Args&&... args) {
  return OdRxObjectImpl<Context, OdErrorContext>::createObject(std::forward<Args>(args)...);
}

}  // namespace

OdError::OdError(OdResult code) : m_context(makeContext<OdDefaultErrorContext>(code)) {}

OdError::OdError(const OdSmartPtr<OdErrorContext>& context) : m_context(context) {}

OdError::OdError(const OdError& other) = default;

OdError& OdError::operator=(const OdError& other) = default;

OdError::~OdError() = default;

OdError OdError::fromMessage(const OdString& message) { return OdError(makeContext<OdUserErrorContext>(message)); }

OdResult OdError::code() const { return m_context ? m_context->resultCode() : eOk; }

OdString OdError::fullDescription() const {
  if (!m_context) return OdString();
  OdString text = m_context->errorText();
  for (const OdErrorContext* p = m_context->previousContext().heldObject(); p; p = p->previousContext().heldObject()) {
    text += OD_T("\n Previous error: ");
    text += p->errorText();
  }
  return text;
}

OdSmartPtr<OdErrorContext> OdError::context() const { return m_context; }

void OdError::setPreviousError(const OdError& previous) {
  if (!m_context) return;
  // A link to a chain that already holds this context would make a loop: the description would
  // never end and the contexts would keep each other alive.
  for (const OdErrorContext* p = previous.m_context.heldObject(); p; p = p->previousContext().heldObject()) {
    if (p == m_context.heldObject()) return;
  }
  m_context->setPreviousContext(previous.m_context);
}

void raiseOdError(OdResult code) { throw OdError(code); }

OdError_InvalidIndex::OdError_InvalidIndex() : OdError(eInvalidIndex) {}

OdError_InvalidKey::OdError_InvalidKey() : OdError(eInvalidKey) {}

OdError_InvalidVariantType::OdError_InvalidVariantType() : OdError(eInvalidResBuf) {}

OdError_FileException::OdError_FileException(OdResult code, const OdString& fileName)
    : OdError(makeContext<OdFileExceptionContext>(code, fileName)) {}

OdError_FileNotFound::OdError_FileNotFound(const OdString& fileName) : OdError_FileException(eFileNotFound, fileName) {}

OdError_NotThatKindOfClass::OdError_NotThatKindOfClass(const OdRxClass* objectClass, const OdRxClass* requiredClass)
    : OdError(makeContext<OdError_NotThatKindOfClassContext>(classNameOf(objectClass), classNameOf(requiredClass))) {}
