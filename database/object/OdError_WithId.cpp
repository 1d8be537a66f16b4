/*
 * Builds the exception for a failure on one object, with a context that joins the code's text, the
 * class name and the handle into the message.
 */
#include "database/object/OdError_WithId.h"

#include "database/object/OdDbIdStub.h"
#include "runtime/rx/OdRxObjectImpl.h"

// The handle is read here, so the message needs no stub later; a null id gets a default handle.
OdErrorContextWithId::OdErrorContextWithId(OdResult code, const OdDbObjectId& id, const OdString& className)
    : m_id(id), m_handle(id.isNull() ? OdObjectHandle() : id.stub()->handle()), m_code(code), m_className(className) {}

OdString OdErrorContextWithId::errorText() const {
  // A plain error of the code gives the code's text through the running services.
  OdString text = OdError(m_code).fullDescription();
  text += OD_T(" ");
  text += m_className.isEmpty() ? OdString(OD_T("object")) : m_className;
  text += OD_T(": (");
  text += handleToText(m_handle);
  text += OD_T(")");
  return text;
}

OdError_WithId::OdError_WithId(OdResult code, const OdDbObjectId& id, const OdString& className)
    : OdError(OdRxObjectImpl<OdErrorContextWithId, OdErrorContext>::createObject(code, id, className)) {}
