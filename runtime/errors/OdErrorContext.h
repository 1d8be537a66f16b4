#pragma once
// One link of an error's chain of contexts; each link can produce its own text.

#include "runtime/errors/OdResult.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"

class OdString;

class OdErrorContext : public OdRxObject {
 public:
  // Virtual operations after those of OdRxObject, in this order.
  // The text of this context alone.
  virtual OdString errorText() const = 0;
  virtual OdResult resultCode() const = 0;

  // The older context in the chain, or null at its end.
  const OdSmartPtr<OdErrorContext>& previousContext() const { return m_previous; }
  void setPreviousContext(const OdSmartPtr<OdErrorContext>& previous);

 protected:
  OdErrorContext();
  ~OdErrorContext() override;

 private:
  OdSmartPtr<OdErrorContext> m_previous;
};

using OdErrorContextPtr = OdSmartPtr<OdErrorContext>;
