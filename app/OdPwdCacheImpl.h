#pragma once
// The password cache and its iterator.

#include <mutex>

#include "app/OdPwdCache.h"
#include "runtime/containers/OdArray.h"

// Overwrites the text's characters with zeros in place when this string alone holds them; a text
// shared with other strings is left as it is.
void wipeSecretText(OdString& text);

class OdPwdCacheImpl : public OdPwdCache {
 public:
  OdPwdCacheImpl() = default;

  void add(const OdString& password) override;
  OdPwdIteratorPtr newIterator() override;

  // The cache's own list, in the order of adding.
  const OdArray<OdString>& passwords() const { return m_passwords; }
  // How many passwords it holds, and a copy of one (false past the end); safe while other
  // threads add (a batch's workers share the run's cache).
  OdArray<OdString>::size_type count() const;
  bool copyAt(OdInt32 index, OdString& password) const;

 protected:
  // Overwrites every password before its memory is given back.
  ~OdPwdCacheImpl() override;

 private:
  mutable std::mutex m_lock;
  OdArray<OdString> m_passwords;
};

class OdPwdIteratorImpl : public OdPwdIterator {
 public:
  // The iterator keeps the cache alive while it is in use.
  explicit OdPwdIteratorImpl(OdPwdCacheImpl* cache);

  bool done() const override;
  void next() override;
  void get(OdString& password) const override;

 protected:
  ~OdPwdIteratorImpl() override = default;

 private:
  OdInt32 m_index = 0;
  OdSmartPtr<OdPwdCacheImpl> m_cache;
};
