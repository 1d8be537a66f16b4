/*
 * Error contexts that keep the details of a refused system variable value until a message is
 * wanted. One carries a range, the other only the variable's name, and both report through the
 * OdErrorContext overrides.
 */
#pragma once
// The contexts of an invalid variable value: with a range (integer or real bounds) or without.

#include "runtime/OdErrorContext.h"
#include "runtime/OdString.h"

class OdInvalidSysvarValueErrCtx : public OdErrorContext {
 public:
  // Integer bounds.
  OdInvalidSysvarValueErrCtx(const OdString& name, OdInt32 minimum, OdInt32 maximum);
  // Real bounds.
  OdInvalidSysvarValueErrCtx(const OdString& name, double low, double high);

  OdString errorText() const override;
  OdResult resultCode() const override;

  const OdString& name() const { return m_name; }
  // Tells which pair of bounds counts: low and high when true, minimum and maximum when false. The
  // other pair keeps its zeros.
  bool isRealRange() const { return m_real; }
  OdInt32 minimum() const { return m_minimum; }
  OdInt32 maximum() const { return m_maximum; }
  double low() const { return m_low; }
  double high() const { return m_high; }

 private:
  // Held for callers of name(); the range messages do not include it.
  OdString m_name;
  bool m_real = false;
  OdInt32 m_minimum = 0;
  OdInt32 m_maximum = 0;
  double m_low = 0.0;
  double m_high = 0.0;
};

class OdInvalidSysvarValueDefErrCtx : public OdErrorContext {
 public:
  explicit OdInvalidSysvarValueDefErrCtx(const OdString& name);
  OdString errorText() const override;
  OdResult resultCode() const override;
  const OdString& name() const { return m_name; }

 private:
  OdString m_name;
};
