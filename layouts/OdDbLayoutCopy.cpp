// Copying a layout with its block.

#include "database/core/OdDbDatabase.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbLayoutManager.h"
#include "layouts/OdDbLayoutManagerImpl.h"

OdDbObjectId OdDbLayoutManager::copyLayout(OdDbDatabase* database, const OdDbLayout* source, const OdString&, int) {
  if (!source) return OdDbObjectId();
  const OdString sourceName = source->fetchLayoutName();
  const OdDbObjectId sourceId = source->ownId();
  m_pImpl->fireLayoutCopying(sourceName, sourceId);
  // Copying a block with its entities needs the deep-clone machinery, which this system does not
  // have yet: every copy fails, as a failed copy does, without an exception.
  (void)database;
  m_pImpl->fireLayoutCopyAborted(sourceName, sourceId);
  return OdDbObjectId();
}
