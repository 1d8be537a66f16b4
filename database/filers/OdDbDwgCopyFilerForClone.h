#pragma once
// The memory copy filer of a contents copy: owner references (soft and hard) read back as the null
// id, so a copy never takes over what its source owns. Pointer references come back as stored.
// Made on the stack for one copy: OdStaticRxObject<OdDbDwgCopyFilerForClone>.

#include "runtime/streams/OdMemoryStreamImpl.h"
#include "database/filers/OdCopyFilerBase.h"
#include "database/filers/OdCopyFilerImpl.h"
#include "database/filers/OdDbDwgCopyFiler.h"

class OdDbDwgCopyFilerForClone
    : public OdDbDwgCopyFiler<
          OdCopyFilerImpl<OdCopyFilerBase<OdDbDwgFiler, OdMemoryStreamImpl<OdMemoryStreamDummyBase>>>> {
 public:
  explicit OdDbDwgCopyFilerForClone(OdDbDatabase* database = nullptr);
  ~OdDbDwgCopyFilerForClone() override;

  OdDbObjectId readSoftOwnerRef() override;
  OdDbObjectId readHardOwnerRef() override;
};
