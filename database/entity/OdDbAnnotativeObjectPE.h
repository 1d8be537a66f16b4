#pragma once
// Whether an object is annotative, and switching it: the setting lives in the object's extended
// data of "AcadAnnotative" ("AnnotativeData" { format, flag [, secondary flag] }).

#include "runtime/errors/OdResult.h"

class OdDbObject;

class OdDbAnnotativeObjectPE {
 public:
  // The object implementation's own answer.
  static bool isAnnotative(const OdDbObject* object);
  // Block references are left alone (their block record decides). Dimension styles, text styles
  // and block records only carry the flag in their extended data. Other objects need a context
  // data store (3 otherwise); the flag goes into the extended data; false drops every context
  // data and erases their records, true gives an object without any a context for the drawing's
  // current annotation scale.
  static OdResult setAnnotative(OdDbObject* object, bool flag);
  // The secondary flag of the chain (the 16-bit item after the annotative flag); false without one.
  static bool fetchSecondaryFlag(const OdDbObject* object);
  // Writes the secondary flag, repairing the chain by insertion as setAnnotativeXData does (a
  // missing annotative flag is inserted as 1); the application is not registered here.
  static OdResult assignSecondaryFlag(OdDbObject* object, bool flag);
  // Writes the flag into the "AcadAnnotative" chain, repairing it by insertion; the object must be
  // in a database (OdError 122 otherwise). The application is registered when missing.
  static void setAnnotativeXData(OdDbObject* object, bool flag);
};
