#pragma once
// A generic computed texture (class "OdGiGenericTexture", created through its class): its whole
// definition is one variant, usually a table of named values.

#include "gi/interfaces/OdGiProceduralTexture.h"
#include "gi/interfaces/OdGiVariant.h"

class OdGiGenericTexture : public OdGiProceduralTexture {
 public:
  ODRX_DECLARE_MEMBERS(OdGiGenericTexture);

  // A deep copy of the definition is kept.
  virtual void setDefinition(const OdGiVariant& definition) = 0;
  // The definition held (a value of type 0 until one is set).
  virtual const OdGiVariant& definition() const = 0;
};

using OdGiGenericTexturePtr = OdSmartPtr<OdGiGenericTexture>;
