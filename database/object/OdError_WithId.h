#pragma once
// The exception for a failure on a named object: the message names the class and the handle.

#include "database/object/OdDbObjectId.h"
#include "runtime/errors/OdError.h"
#include "runtime/errors/OdErrorContext.h"
#include "runtime/strings/OdString.h"

class OdErrorContextWithId : public OdErrorContext {
 public:
  OdErrorContextWithId(OdResult code, const OdDbObjectId& id, const OdString& className);

  // The code's text, a blank, the class name (or "object"), ": (", the handle and ")".
  OdString errorText() const override;
  OdResult resultCode() const override { return m_code; }

  const OdDbObjectId& objectId() const { return m_id; }
  OdObjectHandle handle() const { return m_handle; }
  const OdString& className() const { return m_className; }

 private:
  OdDbObjectId m_id;
  OdObjectHandle m_handle;  // zero for the null id
  OdResult m_code;
  OdString m_className;
};

class OdError_WithId : public OdError {
 public:
  OdError_WithId(OdResult code, const OdDbObjectId& id, const OdString& className = OdString());
};
