#pragma once
// The class under which a cryptography service for password-protected drawings is created. The
// database module registers it without a creation function: a service that can be made is
// installed by whoever provides one (the file library offers its own), and until then encrypted
// drawings do not open.

#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/strings/OdString.h"

// What a drawing's security record names, with the password to try. The flags are those of the
// file header (non-zero for a protected drawing); the five trailing texts are kept and copied
// with the record, and a writer carries them into the record of the file it makes.
struct OdSecurityParams {
  static constexpr int kTrailingTexts = 5;

  OdUInt32 flags = 0;
  OdString password;
  OdUInt32 providerId = 0;
  OdString providerName;
  OdUInt32 algorithmId = 0;
  OdUInt32 keyLength = 0;
  OdString trailing[kTrailingTexts];
};

class OdCrypt : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdCrypt);

  // Operations after those of OdRxObject, in this order. A session keys the operations with the
  // parameters; false when the provider cannot be used. The buffers are changed in place; false is
  // a failure. Without a session nothing can be done.
  virtual bool beginSession(const OdSecurityParams& params);
  virtual bool encipherInPlace(OdUInt8* buffer, OdUInt32 size);
  virtual bool decipherInPlace(OdUInt8* buffer, OdUInt32 size);

 protected:
  OdCrypt() = default;
  ~OdCrypt() override = default;
};

using OdCryptPtr = OdSmartPtr<OdCrypt>;
