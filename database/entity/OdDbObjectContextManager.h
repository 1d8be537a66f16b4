#pragma once
// The object context manager of a database: it keeps the database's context collections by name
// (the two annotation scale collections among them). Every database makes one at construction.

#include <map>

#include "database/annotation/OdDbObjectContext.h"
#include "runtime/rx/OdRxClass.h"

class OdDbObjectContextManager : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbObjectContextManager);

  // A new manager with one reference.
  static OdRxObjectPtr createObject();

  // eInvalidInput for an empty name or a null collection; a name already held keeps its first
  // collection. 0 otherwise.
  OdResult registerContextCollection(const OdString& name, OdDbObjectContextCollection* collection);
  // The collection of that name, no reference added; null when there is none.
  OdDbObjectContextCollection* findCollection(const OdString& name) const;

 private:
  struct Ordinal {
    bool operator()(const OdString& a, const OdString& b) const { return a.compareWith(b) < 0; }
  };
  std::map<OdString, OdDbObjectContextCollectionPtr, Ordinal> m_collections;
};

using OdDbObjectContextManagerPtr = OdSmartPtr<OdDbObjectContextManager>;
