#pragma once
// Base of the overrules that other subsystems attach to classes.

#include "runtime/rx/OdRxClass.h"

class OdRxOverrule : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdRxOverrule);

  // The process-wide overruling switch; off at start and nothing here turns it on.
  static bool isOverruling() { return s_overruling; }
  static void setOverruling(bool on) { s_overruling = on; }

  // The next overrule of the same list, set before this one is called so it can pass the call on.
  OdRxOverrule* nextOverrule() const { return m_next; }
  void setNextOverrule(OdRxOverrule* next) { m_next = next; }

 private:
  static inline bool s_overruling = false;
  OdRxOverrule* m_next = nullptr;
};

ODRX_DEFINE_RTTI_INLINE(OdRxOverrule, OdRxObject, OD_T("OdRxOverrule"))

using OdRxOverrulePtr = OdSmartPtr<OdRxOverrule>;
