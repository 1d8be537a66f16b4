/*
 * Turns a call to an unsupported geometry operation into an error that names the method and the
 * entity kind. geReportNotImplemented builds the text and throws; the context object stores it and
 * fills in the general message only when errorText is called.
 */
#include "geometry/entity/OdError_GeNotImplemted.h"

#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/entity/OdGeGlobalHooks.h"
#include "runtime/errors/OdErrorContext.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/strings/OdString.h"
#include "runtime/rx/RxInit.h"

namespace {

// Uses the system services when they can be had. If fetching them throws an OdError or yields
// null, the plain result message is used, so describing an error does not fail for lack of
// services.
OdString notImplementedMessage() {
  OdRxSystemServices* services = nullptr;
  try {
    services = systemServices();
  } catch (const OdError&) {
    services = nullptr;
  }
  if (services) return services->formatErrorMessage(eNotImplementedYet, nullptr);
  return formatResultMessage(eNotImplementedYet, nullptr);
}

class OdGeNotImplementedAtErrorContext : public OdErrorContext {
 public:
  explicit OdGeNotImplementedAtErrorContext(const OdString& text) : m_text(text) {}

  // The stored text with its leading "%s" replaced by the message of code 3.
  OdString errorText() const override {
    const int n = m_text.characterCount();
    if (n >= 2 && m_text.codeUnitAt(0) == u'%' && m_text.codeUnitAt(1) == u's') {
      OdString result = notImplementedMessage();
      // Skips the two characters of "%s" and appends the rest.
      result.appendChars(m_text.wideChars() + 2, n - 2);
      return result;
    }
    return m_text;
  }
  OdResult resultCode() const override { return eNotImplementedYet; }

 private:
  OdString m_text;
};

}  // namespace

OdError_GeNotImplemted::OdError_GeNotImplemted(const OdString& text)
    : OdError(OdRxObjectImpl<OdGeNotImplementedAtErrorContext, OdErrorContext>::createObject(text)) {}

void geReportNotImplemented(const char* qualifiedMethod, OdUInt32 kind) {
  try {
    OdGeGlobalHooks::reportError(eNotImplementedYet);
  } catch (const OdError& e) {
    // Another code may come out of the hook; it is rethrown unchanged.
    if (e.code() != eNotImplementedYet) throw;
    // "%s method %s for Ge type %s" with "%s", the method and the kind name.
    OdString text(OD_T("%s method "));
    text += OdString(qualifiedMethod, 45);
    text += OD_T(" for Ge type ");
    text += OdGeEntityKindNames(kind);
    throw OdError_GeNotImplemted(text);
  }
}
