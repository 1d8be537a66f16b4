#pragma once
// The security of a password-protected drawing: its security record, the search for the password
// that opens it (the one given to the read, the host's known passwords, then the host's prompt),
// and the crypt object that then deciphers its pages, or enciphers them for a writer.

#include <vector>

#include "database/core/OdCrypt.h"
#include "runtime/containers/OdSmartPtr.h"

class OdDbHostAppServices;
class OdStreamBuf;

class OdDwgFileSecurity {
 public:
  // Reads the security record from the stream and finds the password (OdError 46 with the damaged
  // part named for a length the record cannot hold, 305 when none
  // opens the drawing, 306 for a wrong password given to the read, 307 without a cryptography
  // service, a context of message 448 when the service cannot use the provider).
  void readSecurityRecord(OdStreamBuf* stream, OdDbHostAppServices* host, const OdString& drawingName,
                          const OdString& givenPassword);
  // The flags of the file header, kept with the parameters; set before the record is read.
  void setSecurityFlags(OdUInt32 flags);
  // For a writer: a session with the password and the provider of this system, keeping the flags
  // (1 when none) and the trailing texts of the parameters given; the record that a file then
  // carries.
  void beginWriting(const OdString& password, const OdSecurityParams* kept = nullptr);
  std::vector<OdUInt8> securityRecord() const;

  // The crypt object from the "OdCrypt" service.
  OdCryptPtr obtainCryptObject() const;
  // Whether the password opens the test data of the record read.
  bool tryPassword(const OdString& password);
  // In place; OdError 307 when the crypt object fails. Without a crypt object nothing is done and
  // false answered.
  bool decryptBuffer(OdUInt8* buffer, OdUInt32 size);
  bool encryptBuffer(OdUInt8* buffer, OdUInt32 size);

  bool hasCrypt() const { return !m_crypt.isNull(); }
  const OdSecurityParams& params() const { return m_params; }

  // Waits this long after a wrong password given to the read (milliseconds).
  static void setWrongPasswordDelay(int milliseconds);

 private:
  OdCryptPtr m_crypt;
  OdSecurityParams m_params;
  std::vector<OdUInt8> m_testData;
};
