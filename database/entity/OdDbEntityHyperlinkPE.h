#pragma once
// The protocol extension that reads an object's hyperlinks out of its "PE_URL" extended data and
// writes a collection back. One shared instance serves entities, block records and fields.

#include "database/nongraphical/OdDbHyperlinkCollection.h"
#include "database/object/OdDbObjectId.h"
#include "runtime/containers/OdArray.h"
#include "runtime/rx/OdRxClass.h"

class OdDbObject;

class OdDbEntityHyperlinkPE : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbEntityHyperlinkPE);

  // Id lists are visited in order, each object opened for read.
  virtual OdDbHyperlinkCollectionPtr hyperlinksOfIds(const OdArray<OdDbObjectId>& ids, bool oneOnly) const;
  virtual OdDbHyperlinkCollectionPtr hyperlinksOf(const OdDbObject* object, bool oneOnly, bool unused) const;
  virtual void setHyperlinks(OdDbObject* object, const OdDbHyperlinkCollection* links) const;
  virtual OdInt32 hyperlinkCountOfIds(const OdArray<OdDbObjectId>& ids) const;
  virtual OdInt32 hyperlinkCount(const OdDbObject* object, bool unused) const;
  virtual bool idsHaveHyperlink(const OdArray<OdDbObjectId>& ids) const;
  virtual bool hasHyperlink(const OdDbObject* object, bool unused) const;
};

// The shared instance the database module attaches.
OdDbEntityHyperlinkPE& entityHyperlinkPE();
void odDbAttachHyperlinkPE();
void odDbDetachHyperlinkPE();
