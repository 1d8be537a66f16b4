#pragma once
// The cryptography service of this system for password-protected drawings: AES-256 over each buffer
// as one wide block, under keys derived from the password by PBKDF2-HMAC-SHA256. Installing it gives
// the "OdCrypt" class its creation function; the database module registers the class without one.

#include "database/core/OdCrypt.h"

// Makes OdCrypt::desc() create this service (the class must be registered). Answers false when it
// is not.
bool odDwgInstallPasswordCrypt();
// Takes the creation function away again.
void odDwgRemovePasswordCrypt();

// The provider, algorithm and key length this service writes into a security record.
void odDwgPasswordCryptParams(OdSecurityParams& params);
