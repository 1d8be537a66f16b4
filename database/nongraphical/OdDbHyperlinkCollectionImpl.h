/*
 * Stores the links by value in one array; the adding methods build a link from three strings,
 * while removal and access by position share one range check.
 */
#pragma once
// The one implementation of the hyperlink collection.

#include "database/nongraphical/OdDbHyperlinkCollection.h"
#include "runtime/containers/OdArray.h"

class OdDbHyperlinkCollectionImpl : public OdDbHyperlinkCollection {
 public:
  // A new, empty, reference-counted collection.
  static OdDbHyperlinkCollectionPtr createObject();

  void addHead(const OdString& name, const OdString& description, const OdString& subLocation) override;
  void addTail(const OdString& name, const OdString& description, const OdString& subLocation) override;
  void addAt(OdInt32 index, const OdString& name, const OdString& description, const OdString& subLocation) override;
  void removeHead() override;
  void removeTail() override;
  void removeAt(OdInt32 index) override;
  OdInt32 count() const override;
  OdDbHyperlink* item(OdInt32 index) const override;

 protected:
  OdDbHyperlinkCollectionImpl() = default;

 private:
  void checkIndex(OdInt32 index) const;
  // Mutable because item is const yet returns a pointer through which the link can be changed.
  mutable OdArray<OdDbHyperlinkImpl> m_links;
};
