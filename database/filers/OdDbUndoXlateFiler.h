#pragma once
// The memory copy filer that replays id translations: every reference read is looked up in the
// filer's own id-to-id map and answered by its counterpart, or as it stands when the map has none.

#include <map>

#include "runtime/streams/OdMemoryStreamImpl.h"
#include "database/filers/OdCopyFilerBase.h"
#include "database/filers/OdCopyFilerImpl.h"
#include "database/filers/OdDbDwgCopyFiler.h"
#include "runtime/containers/OdSmartPtr.h"

class OdDbUndoXlateFiler
    : public OdDbDwgCopyFiler<
          OdCopyFilerImpl<OdCopyFilerBase<OdDbDwgFiler, OdMemoryStreamImpl<OdMemoryStreamDummyBase>>>> {
 public:
  explicit OdDbUndoXlateFiler(OdDbDatabase* database = nullptr);
  ~OdDbUndoXlateFiler() override;

  FilerKind kindOfFiler() const override;

  // A later entry for the same id replaces the earlier one.
  void addTranslation(const OdDbObjectId& from, const OdDbObjectId& to);
  // The counterpart of the id, or the id itself when the map has none.
  OdDbObjectId translated(const OdDbObjectId& id) const;
  const std::map<OdDbObjectId, OdDbObjectId>& translations() const { return m_map; }

  OdDbObjectId readSoftOwnerRef() override;
  OdDbObjectId readHardOwnerRef() override;
  OdDbObjectId readHardPointerRef() override;
  OdDbObjectId readSoftPointerRef() override;

 private:
  std::map<OdDbObjectId, OdDbObjectId> m_map;
};
