#pragma once
// Shared pieces of the MText tests: the MText entities of a drawing's model space, an MText read
// from the groups of a DXF record, and the stream pieces of DWG field round trips.

#include <string>
#include <utility>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/filers/OdDbFilerController.h"
#include "database/filers/OdDwgFileStream.h"
#include "database/object/OdDbObjectIterator.h"
#include "tests/support/DxfTestSupport.h"
#include "text/mtext/OdDbMText.h"

namespace mtexttest {

inline std::vector<OdDbMTextPtr> modelSpaceMTexts(OdDbDatabase* db) {
  std::vector<OdDbMTextPtr> found;
  OdSmartPtr<OdDbBlockTableRecord> space =
      OdDbBlockTableRecord::tryCast(OdDbDatabaseCachedIds::of(db)->modelSpaceId().fetchObjectOrThrow().get());
  for (OdDbObjectIteratorPtr it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbMTextPtr mtext = OdDbMTextPtr::cast(it->openCurrent().get());
    if (!mtext.isNull()) found.push_back(mtext);
  }
  return found;
}

// The MText read from the groups of its DXF record (entity groups first, then the MText's own).
inline OdDbMTextPtr readMTextRecord(OdDbDatabase* db, const std::vector<std::pair<int, const char*>>& groups,
                                    int version = OdDb::kDwgVersionR2000) {
  std::string bytes = dxftest::items({{100, "AcDbEntity"}, {8, "0"}, {100, "AcDbMText"}});
  for (const auto& [code, value] : groups) bytes += std::to_string(code) + "\n" + value + "\n";
  bytes += dxftest::items({{0, "EOF"}});
  dxftest::Ascii harness(version, db);
  harness.readFrom(bytes);
  OdDbMTextPtr m = OdDbMText::createObject();
  m->readDxfFields(harness.filer.get());
  return m;
}

class PlainController : public OdDbFilerController {
 public:
  OdDbObjectPtr readOneObject(OdUInt64) override { return OdDbObjectPtr(); }
};

// Writes references as a file does, as handles (0 for the null id of a new MText's style).
class HandleWritingStream : public OdDwgFileStream {
 public:
  void writeHardPointerRef(const OdDbObjectId& id) override { writeHandleWithCode(5, id.isNull() ? 0 : 1); }
};

// A new MText with the database's defaults, of the given text height under the exactly line
// spacing (so that its height tells its line count whatever the font), reference width and
// attachment.
inline OdDbMTextPtr makeMText(OdDbDatabase* db, const char16_t* contents, double height, double width, int attachment) {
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
