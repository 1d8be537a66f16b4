#pragma once
// Whether an object is annotative, and switching it, through the extension its class carries: the
// setting lives in the object's extended data of "AcadAnnotative" ("AnnotativeData" { format,
// flag [, secondary flag] }). Entities answer from their context data; style and block records
// only carry the setting; multileaders keep it themselves.

#include "runtime/containers/OdSmartPtr.h"
#include "runtime/errors/OdResult.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdStaticRxObject.h"

class OdDbObject;

class OdDbAnnotativeObjectPE : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbAnnotativeObjectPE);

  // Own operations, in their fixed order.
  virtual bool isAnnotative(const OdDbObject* object) const = 0;
  virtual OdResult setAnnotative(OdDbObject* object, bool flag) = 0;
  // Not offered here: the flag false and 3 (not implemented yet).
  virtual OdResult unsupportedFlagQuery(const OdDbObject* object, bool& flag) const = 0;
  // The secondary flag of the chain (the 16-bit item after the annotative flag); false without one.
  virtual bool fetchSecondaryFlag(const OdDbObject* object) const = 0;
  virtual OdResult assignSecondaryFlag(OdDbObject* object, bool flag) = 0;
  // Not offered here: 3.
  virtual OdResult unsupportedOperation(OdDbObject* object) = 0;

  // The extension of the object's class or of its nearest base that carries one; null when none does.
  static OdSmartPtr<OdDbAnnotativeObjectPE> queryFor(const OdRxObject* object);
  // The operations through the object's extension, as other code asks them: an object whose class
  // carries none is not annotative, has no secondary flag, and its switches answer 3.
  static bool annotativeOf(const OdDbObject* object);
  static OdResult switchAnnotative(OdDbObject* object, bool flag);
  static bool secondaryFlagOf(const OdDbObject* object);
  static OdResult switchSecondaryFlag(OdDbObject* object, bool flag);

  // Writes the flag into the "AcadAnnotative" chain, repairing it by insertion; the object must be
  // in a database (OdError 122 otherwise). The application is registered when missing.
  static void setAnnotativeXData(OdDbObject* object, bool flag);
};

using OdDbAnnotativeObjectPEPtr = OdSmartPtr<OdDbAnnotativeObjectPE>;

// The extension of annotative entities: the answer comes from the entity's context data; block
// references are left alone (their block record decides); switching on gives an entity without
// data a record for the drawing's current annotation scale, switching off drops every record.
class OdDbAnnotativeObjectPEImpl : public OdDbAnnotativeObjectPE {
 public:
  bool isAnnotative(const OdDbObject* object) const override;
  OdResult setAnnotative(OdDbObject* object, bool flag) override;
  OdResult unsupportedFlagQuery(const OdDbObject* object, bool& flag) const override;
  bool fetchSecondaryFlag(const OdDbObject* object) const override;
  OdResult assignSecondaryFlag(OdDbObject* object, bool flag) override;
  OdResult unsupportedOperation(OdDbObject* object) override;
};

// The extension of dimension styles, text styles and block records: only the extended data.
class OdDbAnnotativeStylePE : public OdDbAnnotativeObjectPEImpl {
 public:
  OdResult setAnnotative(OdDbObject* object, bool flag) override;
};

// Registered for callers that ask for it; no class carries one.
class OdDbPaperOrientationPE : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbPaperOrientationPE);
};

// The one extension object of each kind, attached by the library that registers the classes.
OdStaticRxObject<OdDbAnnotativeObjectPEImpl>& odDbAnnotativeEntityPE();
OdStaticRxObject<OdDbAnnotativeStylePE>& odDbAnnotativeStylePE();
// Attaches the extension to the class (nothing when the class is not registered), and takes it off.
void odDbAttachAnnotativePE(OdRxClass* kind, OdDbAnnotativeObjectPE* extension);
void odDbDetachAnnotativePE(OdRxClass* kind);
