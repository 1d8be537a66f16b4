#pragma once
// The filer that points the references of fresh clones at the other clones of the same copy: each
// clone writes its state into the filer and reads it back through translating readers.

#include "runtime/streams/OdMemoryStreamImpl.h"
#include "database/object/OdDbIdMapping.h"
#include "database/filers/OdCopyFilerBase.h"
#include "database/filers/OdCopyFilerImpl.h"
#include "database/filers/OdDbDwgCopyFiler.h"

class OdDbObject;

class OdDbXlateFilerImpl
    : public OdDbDwgCopyFiler<
          OdCopyFilerImpl<OdCopyFilerBase<OdDbDwgFiler, OdMemoryStreamImpl<OdMemoryStreamDummyBase>>>> {
 public:
  ODRX_DECLARE_MEMBERS(OdDbXlateFilerImpl);

  explicit OdDbXlateFilerImpl(OdDbIdMapping* idMap = nullptr);
  ~OdDbXlateFilerImpl() override;

  FilerKind kindOfFiler() const override;

  // Translates every clone of the map (pairs with the first flag) and sends each source's copied
  // notice with its clone. A clone that does not open raises the open error with its id.
  void translateAll(OdDbIdMapping* idMap);
  // Rewrites one clone's references through the id map.
  void translateObject(OdDbObject* clone);
  // Only objects with state flag 2 (made by the copy) are translated.
  void setTranslateChangedOnly(bool on) { m_changedOnly = on; }

  // Null stays null; a mapped id becomes its clone; an unmapped id stays when it belongs to the target
  // database, else it becomes null.
  OdDbObjectId readSoftOwnerRef() override;
  OdDbObjectId readHardOwnerRef() override;
  OdDbObjectId readHardPointerRef() override;
  OdDbObjectId readSoftPointerRef() override;

 private:
  OdDbObjectId translate(const OdDbObjectId& id) const;

  OdDbIdMappingPtr m_idMap;
  bool m_changedOnly = false;
};

// Registration of "OdDbXlateFilerImpl": OdError 312 when registered twice, 254 when retired unregistered.
void registerXlateFilerClass();
void unregisterXlateFilerClass();
