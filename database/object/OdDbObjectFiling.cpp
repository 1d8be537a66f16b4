// Filing of the fields every database object shares: owner, persistent reactors, extension dictionary
// and, in DXF, the handle; and the frame of a whole DXF record.
#include "database/object/OdDbObject.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppProgressMeter.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdDbObjectXData.h"
#include "database/object/OdDbZombie.h"
#include "database/proxies/OdProxyStuff.h"
#include "database/object/OdError_WithId.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbFilerController.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/strings/OdString.h"

namespace {

using Impl = OdDbObjectImpl;

// Object state bit 0x20 is defined by the classes; the common fields only carry it.
constexpr OdUInt32 kClassDefinedFlag = 0x20;
// Stub mark of an object already written in this save.
constexpr OdUInt32 kStubWritten = 0x20;
// A file's reactor count is not trusted: the array grows by at most this many entries at a time.
constexpr OdInt32 kReactorGrowStep = 65535;

bool isFileKind(const OdDbFiler* filer) { return filer->kindOfFiler() == OdDbFiler::kFileFiler; }

// Persistent reactors, then the extension dictionary, then (from version 30) the class-defined bit.
void writeReactorsAndDictionary(const OdDbObject* object, const Impl* impl, OdDbDwgFiler* filer) {
  const OdArray<OdDbObjectId>& reactors = impl->m_persistentReactors;
  if (isFileKind(filer)) {
    OdArray<OdDbObjectId> live;
    for (OdUInt32 i = 0; i < reactors.length(); ++i)
      if (!reactors[i].isErasedOrMissing()) live.append(reactors[i]);
    filer->writeInt32(static_cast<OdInt32>(live.length()));
    for (OdUInt32 i = 0; i < live.length(); ++i) filer->writeSoftPointerRef(live[i]);
  } else {
    filer->writeInt32(static_cast<OdInt32>(reactors.length()));
    for (OdUInt32 i = 0; i < reactors.length(); ++i) filer->writeSoftPointerRef(reactors[i]);
  }

  const int version = object->filerVersionFor(filer);
  const OdDbObjectId dictionary = impl->extensionDictionaryMemberId();
  if (version < OdDb::kDwgVersion24) {
    filer->writeHardOwnerRef(dictionary);
  } else {
    const bool none = dictionary.isErasedOrMissing();
    filer->writeBool(none);
    if (!none) filer->writeHardOwnerRef(dictionary);
  }
  if (version >= OdDb::kDwgVersion30) filer->writeBool(impl->flagSet(kClassDefinedFlag));
}

void readReactorsAndDictionary(OdDbObject* object, Impl* impl, OdDbDwgFiler* filer) {
  const OdInt32 count = static_cast<OdInt32>(filed::readDwgItemCount(filer, 0));
  const bool fromFile = isFileKind(filer);
  auto& reactors = impl->m_persistentReactors;
  reactors.clear();
  // The count comes first and may be damaged, so the array grows as ids actually arrive.
  for (OdInt32 i = 0; i < count; ++i) {
    if (reactors.length() == reactors.ids().physicalLength()) {
      const OdInt32 left = count - i;
      reactors.reserve(reactors.length() + static_cast<OdUInt32>(left < kReactorGrowStep ? left : kReactorGrowStep));
    }
    const OdDbObjectId id = filer->readSoftPointerRef();
    if (fromFile && id.isNull()) continue;
    reactors.append(id);
  }

  const int version = object->filerVersionFor(filer);
  const bool none = version >= OdDb::kDwgVersion24 && filer->readBool();
  const bool resident = !impl->m_id.isNull();
  if (!none) {
    const OdDbObjectId dictionary = filer->readHardOwnerRef();
    if (resident) impl->setExtensionDictionaryMemberId(dictionary);
  } else if (resident) {
    impl->setExtensionDictionaryMemberId(OdDbObjectId());
  }
  if (version >= OdDb::kDwgVersion30) impl->setFlags(kClassDefinedFlag, filer->readBool());
}

bool isDimStyleRecord(const OdDbObject* object) {
  for (const OdRxClass* c = object->classDescriptor(); c; c = c->parentClass())
    if (c->className() == OdString(OD_T("AcDbDimStyleTableRecord"))) return true;
  return false;
}

bool startsWith(const OdString& text, OdChar c) { return !text.isEmpty() && text.codeUnitAt(0) == c; }

// Reads a 102 group up to its matching close; the group code that carries ids is handed to take().
// A group the data never closes ends where the object's data ends.
template <class Take>
void readMarkedGroup(OdDbDxfFiler* filer, int idCode, Take take) {
  int depth = 1;
  while (depth > 0 && !filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    if (code == 102) {
      const OdString text = filer->readString();
      if (startsWith(text, OD_T('{')))
        ++depth;
      else if (startsWith(text, OD_T('}')))
        --depth;
    } else if (code == idCode) {
      take(filer->readObjectId());
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// DWG.

void OdDbObject::writeDwgFields(OdDbDwgFiler* filer) const {
  const Impl* impl = requireReadable();
  switch (filer->kindOfFiler()) {
    case OdDbFiler::kUndoFiler: {
      OdUInt8 flags = 0;
      if (!impl->m_id.isNull() && impl->m_id.isErasedOrMissing()) flags |= 1;
      if (impl->flagSet(Impl::kUndoAppendChange)) flags |= 2;
      filer->writeUInt8(flags);
      filer->writeSoftPointerRef(impl->ownerIdFromStub());
      break;
    }
    case OdDbFiler::kCopyFiler: break;
    case OdDbFiler::kWblockCloneFiler: filer->writeHardPointerRef(impl->ownerIdFromStub()); break;
    default: filer->writeSoftPointerRef(impl->ownerIdFromStub()); break;
  }
  writeReactorsAndDictionary(this, impl, filer);
}

OdResult OdDbObject::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  Impl* impl = m_pImpl;
  OdDbIdStub* stub = impl->m_id.stub();
  switch (filer->kindOfFiler()) {
    case OdDbFiler::kFileFiler: {
      const OdDbObjectId owner = filer->readSoftPointerRef();
      if (!stub) break;
      if (!owner.isNull()) {
        stub->setOwnerId(owner);
      } else if (OdDbFilerController* controller = filer->attachedController()) {
        // The loader settles such owners after the load, unless it is recovering.
        if (!controller->currentAuditInfo() && !controller->pendingFlag() && stub->ownerId().isNull())
          controller->recordStubWithoutOwner(stub);
      }
      break;
    }
    case OdDbFiler::kCopyFiler: break;
    case OdDbFiler::kUndoFiler: {
      const OdUInt8 flags = filer->readUInt8();
      setErasedState((flags & 1) != 0);
      if (flags & 2) impl->setFlags(Impl::kUndoAppendChange);
      const OdDbObjectId owner = filer->readSoftPointerRef();
      if (stub) stub->setOwnerId(owner);
      break;
    }
    case OdDbFiler::kWblockCloneFiler: {
      const OdDbObjectId owner = filer->readHardPointerRef();
      if (stub) stub->setOwnerId(owner);
      break;
    }
    default: {
      const OdDbObjectId owner = filer->readSoftPointerRef();
      if (stub) stub->setOwnerId(owner);
      break;
    }
  }
  readReactorsAndDictionary(this, impl, filer);
  return eOk;
}

// ---------------------------------------------------------------------------------------------------
// DXF.

void OdDbObject::writeDxf(OdDbDxfFiler* filer) const {
  Impl* impl = requireReadable();
  OdDbIdStub* stub = impl->m_id.stub();
  if (isFileKind(filer) && stub) {
    if (impl->flagSet(Impl::kModified | Impl::kGraphicsChanged)) {
      const OdRxClass* c = classDescriptor();
      throw OdError_WithId(eWasOpenForWrite, impl->m_id, c ? c->className() : OdString());
    }
    if (stub->flagSet(kStubWritten)) {
      if (impl->m_pDatabase) {
        if (OdDbHostAppServices* host = impl->m_pDatabase->appServices())
          host->warnObject(host->formatCodeMessage(eMsgDuplicateOwnershipOfReferenceLs, handleToText(stub->handle())));
      }
      return;
    }
    stub->setFlags(kStubWritten);
  }
  if (OdDbFilerController* controller = filer->attachedController())
    if (OdDbHostAppProgressMeter* meter = controller->progressMeter()) meter->meterProgress();

  impl->beforeDxfWrite(filer);
  OdRxClass* recordClass = forwardToImplPassThrough(classDescriptor());
  filer->writeString(0, recordClass ? recordClass->dxfName() : OdString());

  const int version = filer->fileVersion();
  if (version > OdDb::kDwgVersionR12)
    writeDxfFields(filer);
  else
    writeDxfFieldsR12(filer);

  if (impl->hasXDataForVersion(version, filer->kindOfFiler())) {
    filer->beginItems();
    impl->writeXDataDxf(filer);
  }
}

OdResult OdDbObject::readDxf(OdDbDxfFiler* filer) {
  requireWritable();
  const bool bagFiler = filer->kindOfFiler() == OdDbFiler::kBagFiler;
  // A bag holds the extended data ahead of the fields.
  if (bagFiler) readXDataDxf(m_pImpl, filer, true);
  const OdResult result = filer->fileVersion() <= OdDb::kDwgVersionR12 ? readDxfFieldsR12(filer) : readDxfFields(filer);
  if (result != eOk) return result;
  readXDataDxf(m_pImpl, filer, !bagFiler);
  if (!isFileKind(filer)) return eOk;
  OdProxyStuff* stuff = odDbProxyStuffOf(this);
  if (!stuff) return eOk;
  // A proxy of a class this engine has (an older file holds it only so) becomes the real object; a
  // wrapper or zombie takes back the class its round-trip data names.
  if (!stuff->m_isWrapper && !stuff->m_isDxfZombie) {
    const OdResult restored = restoreFromProxy(this, filer->attachedController());
    if (restored != eOk || !stuff->m_isWrapper) return restored;
  }
  return odProxyFinishAfterLoad(this, 0, filer->fileVersion(), filer->attachedController());
}

void OdDbObject::writeDxfFields(OdDbDxfFiler* filer) const {
  const Impl* impl = requireReadable();
  if (impl->m_id.isNull()) return;

  filer->writeHandle(isDimStyleRecord(this) ? 105 : 5, impl->m_id.stub()->handle());

  const OdArray<OdDbObjectId>& reactors = impl->m_persistentReactors;
  if (!reactors.isEmpty()) {
    const bool fromFile = isFileKind(filer);
    filer->writeString(102, OD_T("{ACAD_REACTORS"));
    for (OdUInt32 i = 0; i < reactors.length(); ++i)
      if (!fromFile || !reactors[i].isErasedOrMissing()) filer->writeObjectId(330, reactors[i]);
    filer->writeString(102, OD_T("}"));
  }

  const OdDbObjectId dictionary = impl->extensionDictionaryMemberId();
  if (!dictionary.isErasedOrMissing()) {
    filer->writeString(102, OD_T("{ACAD_XDICTIONARY"));
    filer->writeObjectId(360, dictionary);
    filer->writeString(102, OD_T("}"));
  }

  filer->writeObjectId(330, impl->ownerIdFromStub());
}

OdResult OdDbObject::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  Impl* impl = m_pImpl;
  impl->m_persistentReactors.clear();
  const bool fromFile = isFileKind(filer);
  const bool resident = !impl->m_id.isNull();

  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 0:
      case 5:
      case 105: break;  // the loader takes the handle
      case 102: {
        const OdString text = filer->readString();
        if (text == OD_T("{ACAD_REACTORS")) {
          readMarkedGroup(filer, 330, [&](const OdDbObjectId& id) {
            if (!(id.isNull() && fromFile)) impl->m_persistentReactors.append(id);
          });
        } else if (text == OD_T("{ACAD_XDICTIONARY")) {
          readMarkedGroup(filer, 360, [&](const OdDbObjectId& id) {
            if (resident) impl->setExtensionDictionaryMemberId(id);
          });
        }
        // Any other application group is dropped; its groups follow one by one.
        break;
      }
      case 330: {
        const OdDbObjectId owner = filer->readObjectId();
        // Only a resident object has a stub to record an owner in.
        if (resident) assignOwnerId(owner);
        break;
      }
      default:
        // Without markers the object's own groups come first; the rest are its classes'.
        if (filer->readsWithoutMarkers()) {
          filer->replayCurrentItem();
          return eOk;
        }
        impl->readDxfGroupImpl(filer, code, nullptr);
        break;
    }
  }
  return eOk;
}

OdResult OdDbObject::readDxfFieldsR12(OdDbDxfFiler*) { return eNotApplicable; }

void OdDbObject::writeDxfFieldsR12(OdDbDxfFiler*) const {}
