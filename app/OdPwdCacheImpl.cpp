#include "app/OdPwdCacheImpl.h"

#include <string.h>

#include "runtime/rx/OdRxObjectImpl.h"

namespace {

// A copy in a block of its own, so that no other string shares the cache's text and wiping it
// touches no one else's string.
OdString privateCopy(const OdString& text) { return OdString(text.wideChars(), text.characterCount()); }

}  // namespace

void wipeSecretText(OdString& text) {
  const OdStringBlock* block = text.stringBlock();
  if (block->refCount.value() != 1 || !block->wide) return;
  text.detachForWrite();
  block = text.stringBlock();
  explicit_bzero(block->wide, static_cast<std::size_t>(block->capacity) * sizeof(OdChar));
}

OdPwdCachePtr OdPwdCache::createObject() { return OdRxObjectImpl<OdPwdCacheImpl, OdPwdCache>::createObject(); }

OdPwdCacheImpl::~OdPwdCacheImpl() {
  for (OdArray<OdString>::size_type i = 0; i < m_passwords.length(); ++i) wipeSecretText(m_passwords[i]);
}

void OdPwdCacheImpl::add(const OdString& password) {
  OdString copy = privateCopy(password);
  const std::lock_guard<std::mutex> guard(m_lock);
  m_passwords.append(copy);
}

OdArray<OdString>::size_type OdPwdCacheImpl::count() const {
  const std::lock_guard<std::mutex> guard(m_lock);
  return m_passwords.length();
}

bool OdPwdCacheImpl::copyAt(OdInt32 index, OdString& password) const {
  const std::lock_guard<std::mutex> guard(m_lock);
  if (index < 0 || static_cast<OdArray<OdString>::size_type>(index) >= m_passwords.length()) return false;
  password = privateCopy(m_passwords[static_cast<OdArray<OdString>::size_type>(index)]);
  return true;
}

OdPwdIteratorPtr OdPwdCacheImpl::newIterator() {
  return OdRxObjectImpl<OdPwdIteratorImpl, OdPwdIterator>::createObject(this);
}

OdPwdIteratorImpl::OdPwdIteratorImpl(OdPwdCacheImpl* cache) : m_cache(cache) {}

bool OdPwdIteratorImpl::done() const {
  return m_index < 0 || static_cast<OdArray<OdString>::size_type>(m_index) >= m_cache->count();
}

void OdPwdIteratorImpl::next() {
  // The index stops one past the end rather than wrapping round.
  if (!done()) ++m_index;
}

void OdPwdIteratorImpl::get(OdString& password) const {
  OdString copy;
  if (m_cache->copyAt(m_index, copy)) password = copy;
}
