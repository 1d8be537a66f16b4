#pragma once
// An ordered list of hyperlinks, handed out as pointers into the collection's own storage.

#include "database/nongraphical/OdDbHyperlink.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/containers/OdSmartPtr.h"

class OdDbHyperlinkCollection : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbHyperlinkCollection);

  virtual void addHead(const OdString& name, const OdString& description, const OdString& subLocation) = 0;
  virtual void addTail(const OdString& name, const OdString& description, const OdString& subLocation) = 0;
  // An index equal to the count appends, a larger one does nothing; OdError 28 for a negative one.
  virtual void addAt(OdInt32 index, const OdString& name, const OdString& description, const OdString& subLocation) = 0;
  // The removals and item raise OdError_InvalidIndex for an index not below the count.
  virtual void removeHead() = 0;
  virtual void removeTail() = 0;
  virtual void removeAt(OdInt32 index) = 0;
  virtual OdInt32 count() const = 0;
  // Valid until the collection changes.
  virtual OdDbHyperlink* item(OdInt32 index) const = 0;
};

using OdDbHyperlinkCollectionPtr = OdSmartPtr<OdDbHyperlinkCollection>;
