#pragma once
// A generic computed texture (class "OdGiGenericTexture", created through its class): its whole
// definition is one variant, usually a table of named values.

#include "gi/interfaces/OdGiProceduralTexture.h"
#include "gi/interfaces/OdGiVariant.h"

class OdGiGenericTexture : public OdGiProceduralTexture {
 public:
  ODRX_DECLARE_MEMBERS(OdGiGenericTexture);

  // Copies the value of the given variant into the definition held (made on the first one); the
  // given variant is never held. Null drops the definition.
  virtual void assignDefinition(const OdGiVariant* definition) = 0;
  // A new variant holding a copy of the definition (empty without one): changing it leaves the
  // texture as it is. OdError 254 while the variant class is not registered.
  virtual OdGiVariantPtr definition() const = 0;
  // The definition held itself, or null.
  virtual OdGiVariantPtr heldDefinition() const = 0;
};

using OdGiGenericTexturePtr = OdSmartPtr<OdGiGenericTexture>;
