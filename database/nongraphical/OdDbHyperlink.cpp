// Hyperlink values and their collection.
#include "database/nongraphical/OdDbHyperlink.h"

#include "database/nongraphical/OdDbHyperlinkCollectionImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

ODRX_DEFINE_RTTI(OdDbHyperlinkCollection, OdRxObject, OD_T("OdDbHyperlinkCollection"))

OdString OdDbHyperlinkImpl::displayString() const {
  // A description wins even when a sub-location is set. Without one, the name "plan.dwg" with the
  // sub-location "Sheet 2" shows as "plan.dwg - Sheet 2".
  if (!m_description.isEmpty()) return m_description;
  if (!m_subLocation.isEmpty()) return m_name + OD_T(" - ") + m_subLocation;
  return m_name;
}

// A collection is read from the object itself, never through the blocks it nests in, so every
// link it holds is its container's own.
bool OdDbHyperlinkImpl::isOutermostContainer() const { return true; }

OdInt32 OdDbHyperlinkImpl::getNestedLevel() const { return 0; }

namespace {
// The flags are not a parameter, so a new link starts with 0 and is changed through item.
OdDbHyperlinkImpl makeLink(const OdString& name, const OdString& description, const OdString& subLocation) {
  OdDbHyperlinkImpl link;
  link.setName(name);
  link.setDescription(description);
  link.setSubLocation(subLocation);
  return link;
}
}  // namespace

OdDbHyperlinkCollectionPtr OdDbHyperlinkCollectionImpl::createObject() {
  return OdRxObjectImpl<OdDbHyperlinkCollectionImpl, OdDbHyperlinkCollection>::createObject();
}

void OdDbHyperlinkCollectionImpl::addHead(const OdString& name, const OdString& description,
                                          const OdString& subLocation) {
  m_links.insertAt(0, makeLink(name, description, subLocation));
}

void OdDbHyperlinkCollectionImpl::addTail(const OdString& name, const OdString& description,
                                          const OdString& subLocation) {
  m_links.append(makeLink(name, description, subLocation));
}

void OdDbHyperlinkCollectionImpl::addAt(OdInt32 index, const OdString& name, const OdString& description,
                                        const OdString& subLocation) {
  // The sign is tested before the cast; otherwise -1 would turn into 4294967295 and be ignored by
  // the next test. With three links, 3 appends and 4 does nothing.
  if (index < 0) throw OdError_InvalidIndex();
  const OdUInt32 at = static_cast<OdUInt32>(index);
  if (at > m_links.length()) return;
  m_links.insertAt(at, makeLink(name, description, subLocation));
}

void OdDbHyperlinkCollectionImpl::checkIndex(OdInt32 index) const {
  // The unsigned cast lets one comparison catch both ends: -1 becomes 4294967295, which is never
  // below the length.
  if (static_cast<OdUInt32>(index) >= m_links.length()) throw OdError_InvalidIndex();
}

void OdDbHyperlinkCollectionImpl::removeHead() { removeAt(0); }

// On an empty collection the index is -1, which checkIndex turns into the error.
void OdDbHyperlinkCollectionImpl::removeTail() { removeAt(count() - 1); }

void OdDbHyperlinkCollectionImpl::removeAt(OdInt32 index) {
  checkIndex(index);
  m_links.removeAt(static_cast<OdUInt32>(index));
}

OdInt32 OdDbHyperlinkCollectionImpl::count() const { return static_cast<OdInt32>(m_links.length()); }

// Hands out the stored link itself, so setters called on it change the collection. Adding or
// removing links can move the storage and leave the pointer dangling.
OdDbHyperlink* OdDbHyperlinkCollectionImpl::item(OdInt32 index) const {
  checkIndex(index);
  return &m_links[static_cast<OdUInt32>(index)];
}
