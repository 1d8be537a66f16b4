#pragma once
// Shared pieces of the MText tests: the MText entities of a drawing's model space.

#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/object/OdDbObjectIterator.h"
#include "text/mtext/OdDbMText.h"

namespace mtexttest {

inline std::vector<OdDbMTextPtr> modelSpaceMTexts(OdDbDatabase* db) {
  std::vector<OdDbMTextPtr> found;
  OdSmartPtr<OdDbBlockTableRecord> space =
      OdDbBlockTableRecord::tryCast(db->impl()->m_modelSpaceId.fetchObjectOrThrow().get());
  for (OdDbObjectIteratorPtr it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbMTextPtr mtext = OdDbMTextPtr::cast(it->openCurrent().get());
    if (!mtext.isNull()) found.push_back(mtext);
  }
  return found;
}

// A new MText with the database's defaults, of the given text height under the exactly line
// spacing (so that its height tells its line count whatever the font), reference width and
// attachment.
inline OdDbMTextPtr makeMText(OdDbDatabase* db, const char16_t* contents, double height, double width,
                              int attachment) {
  OdDbMTextPtr m = OdDbMText::createObject();
  m->applyDatabaseDefaults(db);
  m->setCharHeight(height);
  m->setLineGapRule(2);
  m->setRawContents(OdString(contents));
  m->setBoxWidth(width);
  m->setAnchorPoint(attachment);
  return m;
}

}  // namespace mtexttest
