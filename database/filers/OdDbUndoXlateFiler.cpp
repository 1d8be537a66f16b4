// Translation filer of undo replays.
#include "database/filers/OdDbUndoXlateFiler.h"

OdDbUndoXlateFiler::OdDbUndoXlateFiler(OdDbDatabase* database) { setTargetDatabase(database); }

OdDbUndoXlateFiler::~OdDbUndoXlateFiler() = default;

OdDbFiler::FilerKind OdDbUndoXlateFiler::kindOfFiler() const { return kIdXlateFiler; }

void OdDbUndoXlateFiler::addTranslation(const OdDbObjectId& from, const OdDbObjectId& to) { m_map[from] = to; }

// One lookup only, with no chaining: given A to B and B to C, A is answered by B.
OdDbObjectId OdDbUndoXlateFiler::translated(const OdDbObjectId& id) const {
  const auto found = m_map.find(id);
  return found == m_map.end() ? id : found->second;
}

// All four reference kinds share one map, so an id gets the same counterpart whether it is read as
// an owner or as a pointer.
OdDbObjectId OdDbUndoXlateFiler::readSoftOwnerRef() { return translated(readRawId()); }
OdDbObjectId OdDbUndoXlateFiler::readHardOwnerRef() { return translated(readRawId()); }
OdDbObjectId OdDbUndoXlateFiler::readHardPointerRef() { return translated(readRawId()); }
OdDbObjectId OdDbUndoXlateFiler::readSoftPointerRef() { return translated(readRawId()); }
