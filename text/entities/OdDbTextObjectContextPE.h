#pragma once
// The object context extensions of texts, MTexts and attributes: the record each makes for a new
// annotation scale.

#include "database/entity/OdDbObjectContextInterface.h"

// The MText record of a scale keeps the box on paper: its width and height at 1 / the scale's ratio.
class OdDbObjectContextMTextPE : public OdDbObjectContextPE {
 public:
  ODRX_DECLARE_MEMBERS(OdDbObjectContextMTextPE);
  OdDbObjectContextDataPtr createContextData(const OdDbObject* object, const OdDbObjectContext* context) const override;
};

// Texts and attribute definitions (one object for both); an attribute or definition gets the record
// that also holds its MText's.
class OdDbObjectContextTextPE : public OdDbObjectContextPE {
 public:
  ODRX_DECLARE_MEMBERS(OdDbObjectContextTextPE);
  OdDbObjectContextDataPtr createContextData(const OdDbObject* object, const OdDbObjectContext* context) const override;
};

// An attribute first takes the values of the scale in force; its MText gets the context too.
class OdDbObjectContextAttributePE : public OdDbObjectContextTextPE {
 public:
  ODRX_DECLARE_MEMBERS(OdDbObjectContextAttributePE);
  OdResult addContext(OdDbObject* object, const OdDbObjectContext* context) const override;
};

void odDbRegisterTextObjectContextPEs();
void odDbUnregisterTextObjectContextPEs();
