#pragma once
// Rendering objects filed through the recording filers: written at a version and file kind, read
// back into a new object, and the DXF group codes a record wrote after its subclass marker.

#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "runtime/strings/OdString.h"

namespace rendertest {

template <class Object>
OdResult dwgRoundTrip(const Object* source, Object* target, OdDb::DwgVersion version,
                      OdDbFiler::FilerKind kind = OdDbFiler::kFileFiler) {
  auto filer = OdDbRecordingDwgFiler::createObject(kind, version);
  source->writeDwgFields(filer.get());
  filer->rewind();
  return target->readDwgFields(filer.get());
}

template <class Object>
OdResult dxfRoundTrip(const Object* source, Object* target, OdDb::DwgVersion version,
                      OdDbFiler::FilerKind kind = OdDbFiler::kFileFiler) {
  auto filer = OdDbRecordingDxfFiler::createObject(kind, version);
  source->writeDxfFields(filer.get());
  filer->rewind();
  return target->readDxfFields(filer.get());
}

// The group codes written after the subclass marker of that name.
inline std::vector<int> codesAfterMarker(const OdDbRecordingDxfFiler* filer, const OdChar* marker) {
  std::vector<int> codes;
  bool after = false;
  for (const OdDbFilerLog::Entry& entry : filer->log().entries()) {
    if (after) codes.push_back(entry.groupCode);
    if (entry.groupCode == 100 && entry.text == OdString(marker)) after = true;
  }
  return codes;
}

template <class Object>
OdSmartPtr<Object> resident(OdDbDatabase* db) {
  OdSmartPtr<Object> object = Object::newInstance();
  db->addObjectToDatabase(object.get(), db->ownId());
  return object;
}

}  // namespace rendertest
