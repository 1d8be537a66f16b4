#pragma once
// The passwords of encrypted drawings accepted during this run, tried before the user is asked again.
// The converter makes the cache (OdPwdCache::createObject is its own); the DWG loader walks it.
// Passwords are kept in memory only, for the life of the cache, and wiped when it goes.

#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

// A walk over the cache's passwords in the order they were added; it sees passwords added while in
// use.
class OdPwdIterator : public OdRxObject {
 public:
  // Virtual operations in their fixed order, after those of OdRxObject.
  // True when every password has been passed.
  virtual bool done() const = 0;
  virtual void next() = 0;
  // Copies the current password into the argument; leaves it as it was when done.
  virtual void get(OdString& password) const = 0;

 protected:
  ~OdPwdIterator() override = default;
};

using OdPwdIteratorPtr = OdSmartPtr<OdPwdIterator>;

class OdPwdCache;
using OdPwdCachePtr = OdSmartPtr<OdPwdCache>;

class OdPwdCache : public OdRxObject {
 public:
  // Virtual operations in their fixed order, after those of OdRxObject.
  // Appends the password; duplicates are kept.
  virtual void add(const OdString& password) = 0;
  // A new walk from the first password, holding one reference for the caller.
  virtual OdPwdIteratorPtr newIterator() = 0;

  // A new, empty cache holding one reference for the caller.
  static OdPwdCachePtr createObject();

 protected:
  ~OdPwdCache() override = default;
};
