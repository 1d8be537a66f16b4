#pragma once
// What a graph run hands to every node: keys to caller-owned objects. The key
// "DD_ENHANCEDBLOCK_EVALUATE" carries the representation context of the reference being evaluated.

#include <map>

#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

class OdDbEvalContextPair {
 public:
  OdDbEvalContextPair() = default;
  OdDbEvalContextPair(const OdString& key, void* value) : m_key(key), m_value(value) {}
  virtual ~OdDbEvalContextPair() = default;

  const OdString& key() const { return m_key; }
  void setKey(const OdString& key) { m_key = key; }
  void* value() const { return m_value; }
  void setValue(void* value) { m_value = value; }

 private:
  OdString m_key;
  void* m_value = nullptr;
};

// Keys compare code unit by code unit: letter case matters.
struct OdDbEvalKeyLess {
  bool operator()(const OdString& a, const OdString& b) const;
};
using OdDbEvalContextMap = std::map<OdString, void*, OdDbEvalKeyLess>;

class OdDbEvalContextIterator : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbEvalContextIterator);
  explicit OdDbEvalContextIterator(const OdDbEvalContextMap* map = nullptr);

  virtual void start();
  // False when already past the last entry.
  virtual bool next();
  virtual bool done() const;
  virtual OdDbEvalContextPair current() const;

 private:
  const OdDbEvalContextMap* m_map;
  OdDbEvalContextMap::const_iterator m_at;
};
using OdDbEvalContextIteratorPtr = OdSmartPtr<OdDbEvalContextIterator>;

class OdDbEvalContext : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbEvalContext);
  static OdSmartPtr<OdDbEvalContext> createObject();

  // A key present already keeps its value.
  virtual void insertPair(const OdDbEvalContextPair& pair);
  virtual void removeKey(const OdString& key);
  // Writes the value of the pair's key into it; false (pair unchanged) when the key is absent.
  virtual bool findPair(OdDbEvalContextPair& pair) const;
  virtual OdDbEvalContextIteratorPtr newIterator() const;

 private:
  OdDbEvalContextMap m_map;
};
using OdDbEvalContextPtr = OdSmartPtr<OdDbEvalContext>;

// The key of the representation context.
extern const OdChar* const kOdDbEnhancedBlockEvaluateKey;
