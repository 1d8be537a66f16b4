#pragma once
// The class under which a decryption service for encrypted drawings is created. The database module
// registers it without a creation function, so no service can be made and encrypted drawings do not
// open.

#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxObject.h"

class OdCrypt : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdCrypt);

 protected:
  OdCrypt() = default;
  ~OdCrypt() override = default;
};
