#pragma once
// The contexts of a refused or unknown system variable. Each answers code 5 "Invalid input"; the
// text says what the variable requires (the bounds decide the message) or which name is unknown.

#include "runtime/errors/OdErrorContext.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

class OdResBuf;

class OdInvalidSysvarValueErrCtx : public OdErrorContext {
 public:
  // Bounds as result buffers, either possibly null: 5010 buffers for integer ranges, 5001 for reals.
  OdInvalidSysvarValueErrCtx(const OdString& name, const OdSmartPtr<OdResBuf>& lowest,
                             const OdSmartPtr<OdResBuf>& highest);
  // Integer bounds (5010 buffers).
  OdInvalidSysvarValueErrCtx(const OdString& name, OdInt32 minimum, OdInt32 maximum);
  // Real bounds (5001 buffers).
  OdInvalidSysvarValueErrCtx(const OdString& name, double low, double high);
  ~OdInvalidSysvarValueErrCtx() override;

  // By the value type of the lowest bound's code: "Invalid input" without one or for a type other
  // than integer or real; "Requires a real between %g and %g."; "Requires %d or %d only." when the
  // highest is the lowest plus 1, else "Requires an integer between %d and %d.".
  OdString errorText() const override;
  OdResult resultCode() const override;

  const OdString& name() const { return m_name; }
  const OdSmartPtr<OdResBuf>& lowestValue() const { return m_lowest; }
  const OdSmartPtr<OdResBuf>& highestValue() const { return m_highest; }
  // Readings of the bounds for callers that report them; 0 for an absent bound.
  bool isRealRange() const;
  OdInt32 minimum() const;
  OdInt32 maximum() const;
  double low() const;
  double high() const;

 private:
  OdString m_name;
  OdSmartPtr<OdResBuf> m_lowest;
  OdSmartPtr<OdResBuf> m_highest;
};

// Without bounds: "Cannot set %s to that value." with the name.
class OdInvalidSysvarValueDefErrCtx : public OdInvalidSysvarValueErrCtx {
 public:
  explicit OdInvalidSysvarValueDefErrCtx(const OdString& name);
  OdString errorText() const override;
};

// "Unknown System Variable %ls" with the name.
class OdErrorContextUnknownSysvar : public OdErrorContext {
 public:
  explicit OdErrorContextUnknownSysvar(const OdString& name);
  OdString errorText() const override;
  OdResult resultCode() const override;
  const OdString& name() const { return m_name; }

 private:
  OdString m_name;
};
