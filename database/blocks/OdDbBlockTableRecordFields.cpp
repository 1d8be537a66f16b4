// DWG and DXF fields of a block table record.

#include <algorithm>
#include <cmath>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/filers/OdDbFilerController.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "runtime/errors/OdError.h"

namespace {

using Impl = OdDbBlockTableRecordImpl;

// The length is tested first, so an empty name is answered with false and its first unit is not
// read.
bool fieldStartsWithStar(const OdString& name) { return name.getLength() > 0 && name.codeUnitAt(0) == OD_T('*'); }

bool isDigit(OdChar unit) { return unit >= OD_T('0') && unit <= OD_T('9'); }

// Preview bytes come in pieces, so a size the stream cannot hold fails before much is allocated.
void readPreview(OdDbDwgFiler* filer, std::vector<OdUInt8>& preview) {
  const OdUInt32 size = filed::readDwgItemCount(filer, 8);
  preview.clear();
  const OdUInt32 chunk = 65536;
  OdUInt32 left = size;
  while (left > 0) {
    // A size of 150000 is read as 65536, 65536 and 18928 bytes. If the stream ends early and the
    // read throws, no more than one piece beyond the data has been added.
    const OdUInt32 take = std::min(left, chunk);
    const std::size_t start = preview.size();
    preview.resize(start + take);
    filer->readBytes(preview.data() + start, take);
    left -= take;
  }
}

// A block begin marker that names another owner is given this record, and the repair told to the
// audit of the load, else to the host. Not while several threads load: the marker would be read
// out of turn.
void repairBlockBeginOwner(OdDbBlockTableRecord* record, Impl* impl, OdDbDwgFiler* filer) {
  OdDbFilerController* controller = filer->attachedController();
  // Without a controller there is neither an audit nor a threading mode to ask about, and without
  // a marker id nothing to repair.
  if (!controller || controller->isMultiThreaded() || impl->m_blockBeginId.isNull()) return;
  OdDbObjectPtr begin = impl->m_blockBeginId.fetchObject(OdDb::kForRead, true);
  if (begin.isNull() || begin->recordedOwnerId() == record->ownId()) return;
  // The marker was opened for read, so one that already names this record is never opened for
  // write. It must be upgraded before its owner changes.
  begin->upgradeToWrite();
  begin->assignOwnerId(record->ownId());
  // A record still being read may not reside in a database yet; the filer's target then supplies
  // the host services.
  OdDbDatabase* db = record->residentDatabase() ? record->residentDatabase() : filer->targetDatabase();
  OdDbHostAppServices& host = hostServicesFor(db);
  const OdString what =
      host.formatCodeMessage(eMsgBlockBeginOwnerIdIsInvalidLs, describeObjectId(impl->m_blockBeginId));
  if (OdDbAuditInfo* audit = controller->currentAuditInfo()) {
    // Found and fixed are counted together because the owner has already been replaced by the time
    // of the report.
    audit->countFoundErrors(1);
    audit->countFixedErrors(1);
    audit->reportObjectError(record, what, host.formatCodeMessage(eMsgInvalid), host.formatCodeMessage(eMsgRepaired));
  } else {
    host.warnObject(describeObject(record) + OD_T(": ") + what);
  }
}

}  // namespace

// Takes the fields in exactly the order writeDwgFields puts them, with the same tests on filer
// kind and version. The stream carries no field names, so a change to one method needs the
// matching change in the other, or every later field is misread.
OdResult OdDbBlockTableRecord::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbSymbolTableRecord::readDwgFields(filer);
  // When the base part fails, none of the block's own fields has been touched.
  if (status != eOk) return status;
  Impl* impl = Impl::getImpl(this);
  const OdDbFiler::FilerKind kind = filer->kindOfFiler();
  const int version = filer->fileVersion();
  const bool fileFiler = kind == OdDbFiler::kFileFiler;
  const bool recordWasResolved = impl->flagBit(Impl::kXrefResolved);

  // Which kinds carry the full name in the stream is decided here and must agree with the test in
  // writeDwgFields: file, id translation, deep clone and wblock clone do not, all the others do.
  switch (kind) {
    case OdDbFiler::kFileFiler:
      impl->setFlagBit(Impl::kXrefResolved, false);
      impl->setStateBit(Impl::kStateLoadFailed | Impl::kStateNameNotStem, false);
      impl->m_numberedName = OdString();
      break;
    case OdDbFiler::kIdXlateFiler: break;
    case OdDbFiler::kDeepCloneFiler:
    case OdDbFiler::kWblockCloneFiler: impl->m_numberedName = OdString(); break;
    default: {
      const OdString full = filer->readString();
      // An empty m_numberedName means that the base name is already the full one, so a name equal
      // to it is not stored a second time.
      impl->m_numberedName = full == impl->baseName() ? OdString() : full;
      break;
    }
  }

  impl->setFlagBit(Impl::kAnonymous, filer->readBool());
  impl->setFlagBit(Impl::kHasAttributeDefinitions, filer->readBool());
  impl->setFlagBit(Impl::kExternalReference, filer->readBool());
  impl->setFlagBit(Impl::kOverlaid, filer->readBool());
  // Older versions have no such field, and the state bit then keeps the value it had.
  if (version >= OdDb::kDwgVersionAC1500) impl->setStateBit(Impl::kStateUnloaded, filer->readBool());
  impl->m_blockBeginId = filer->readHardOwnerRef();

  // Either flag makes the record external. Both were read just above, so this describes the
  // incoming record and not the one held before.
  const bool external = impl->flagBit(Impl::kExternalReference) || impl->flagBit(Impl::kOverlaid);
  if (!external) {
    // Only a record that is not external has its own entity list in the stream; the branches below
    // must not try to read one.
    impl->m_entities.readDwgIds(filer);
  } else if (kind == OdDbFiler::kUndoFiler) {
    // Resolved only while the record still holds the referenced drawing.
    if (!impl->xrefDatabase()) impl->setFlagBit(Impl::kXrefResolved, false);
    // The undo stream has no list for an external record, so entities left from the state being
    // undone are dropped.
    impl->m_entities.clearSubEntities();
  } else if (kind == OdDbFiler::kCopyFiler || kind == OdDbFiler::kPageFiler) {
    // The whole state word of the writer is taken, momentary bits included; those are cleared
    // after this chain.
    impl->m_state = static_cast<OdUInt16>(filer->readInt16());
    // The address of the writer's drawing is read past, never taken: a pointer from a stream is
    // no object this record may hold.
    if (recordWasResolved) filer->readAddress();
    impl->setFlagBit(Impl::kXrefResolved, false);
  } else {
    impl->setStateBit(Impl::kStateLoadFailed, false);
    impl->setFlagBit(Impl::kXrefResolved, false);
    if (fileFiler) impl->setFlagBit(Impl::kXrefReferenced, false);
    if (fileFiler || kind == OdDbFiler::kIdXlateFiler || kind == OdDbFiler::kDeepCloneFiler ||
        kind == OdDbFiler::kWblockCloneFiler)
      impl->m_entities.clearSubEntities();
  }
  // These bits describe an operation in progress on the writer's record. If kStateBeingDrawn
  // stayed set here, produceWorldGeometryImpl would take the block for one met inside itself and
  // draw nothing.
  impl->setStateBit(Impl::kStateBeingDrawn | Impl::kStateTransient, false);

  impl->m_blockEndId = filer->readHardOwnerRef();
  impl->m_origin = readStoredPoint3d(filer);
  impl->m_xrefPath.replaceFileName(filer->readString(), impl->m_pDatabase, fileFiler);

  if (version >= OdDb::kDwgVersionAC1500) {
    // Ids are appended below, so a record that is read again must begin with empty lists.
    impl->m_blockReferenceIds.clear();
    impl->m_nestedXrefIds.clear();
    // The list has no count: each id follows a code byte and a zero ends it. The bytes 1, id A, 2,
    // id B, 0 give one block reference and one nested external reference.
    for (;;) {
      const OdUInt8 code = filer->readUInt8();
      if (code == 0) break;
      if (code == 1) {
        const OdDbObjectId id = filer->readSoftPointerRef();
        // References to erased inserts are normally dropped, but undo keeps them, since a later
        // step may bring the insert back.
        if (kind == OdDbFiler::kUndoFiler || !id.isErasedOrMissing()) impl->m_blockReferenceIds.push_back(id);
      } else if (code == 2) {
        impl->m_nestedXrefIds.push_back(filer->readSoftPointerRef());
      }
    }
    impl->m_layoutId = filer->readHardPointerRef();
    impl->m_description = filer->readString();
    // The preview size is always present in these versions, even when it is zero, so this call is
    // needed for a block without a preview too.
    readPreview(filer, impl->m_preview);
  }
  // Older streams end before these three fields, and the members then keep their present values.
  if (version >= OdDb::kDwgVersionAC701a) {
    impl->m_insertUnits = filer->readInt16();
    impl->m_explodable = filer->readBool();
    impl->m_blockScaling = static_cast<OdUInt8>(filer->readInt8());
  }

  if (fileFiler) {
    const OdString base = impl->baseName();
    // Only a name of more than two units can hold a star, a letter and a number. With *U12 the
    // last unit is a digit and the stored name is adopted; *U alone is left as it is.
    if (base.getLength() > 2 && fieldStartsWithStar(base)) {
      if (isDigit(base.codeUnitAt(base.getLength() - 1)))
        impl->adoptStoredName(base, version);
      else if (impl->flagBit(Impl::kAnonymous) && (isModelSpaceName(base) || isPaperSpaceName(base)))
        impl->setFlagBit(Impl::kAnonymous, false);
    }
    repairBlockBeginOwner(this, impl, filer);
  } else if (impl->m_numberedName.isEmpty()) {
    // Other filers wrote the full name in the record part too: take the stem back from it.
    OdString stem = impl->baseName();
    OdString full;
    // Reached when no separate full name was kept. The name is split only if it ends in a digit,
    // and it is replaced only if the stem really differs from the full name.
    if (fieldStartsWithStar(stem) && stem.getLength() > 2 && isDigit(stem.codeUnitAt(stem.getLength() - 1)) &&
        splitAnonymousName(stem, full, OdDb::kDwgVersionCurrent) && stem != full) {
      impl->assignBothNames(stem);
      // The full name is stored last, so that it stands whatever assignBothNames has done to this
      // member.
      impl->m_numberedName = full;
    }
  }
  // Undo has replaced the entity list, so the draw order built from the old one no longer fits.
  // The bit makes beforeCloseHook have it dropped.
  if (kind == OdDbFiler::kUndoFiler) impl->setStateBit(Impl::kStateEntitiesChanged, true);
  return eOk;
}

// The order of the writes is the format that readDwgFields expects, and the tests on kind and
// version must stay the same in both.
void OdDbBlockTableRecord::writeDwgFields(OdDbDwgFiler* filer) const {
  Impl* impl = static_cast<Impl*>(requireReadable());
  OdDbSymbolTableRecord::writeDwgFields(filer);
  const OdDbFiler::FilerKind kind = filer->kindOfFiler();
  const int version = filer->fileVersion();
  // These four kinds go without the full name; the reader clears or keeps its own copy for them
  // and reads no string.
  if (kind != OdDbFiler::kFileFiler && kind != OdDbFiler::kIdXlateFiler && kind != OdDbFiler::kDeepCloneFiler &&
      kind != OdDbFiler::kWblockCloneFiler)
    filer->writeString(impl->fullName());
  filer->writeBool(impl->flagBit(Impl::kAnonymous));
  filer->writeBool(impl->flagBit(Impl::kHasAttributeDefinitions));
  filer->writeBool(impl->flagBit(Impl::kExternalReference));
  filer->writeBool(impl->flagBit(Impl::kOverlaid));
  if (version >= OdDb::kDwgVersionAC1500) filer->writeBool(impl->stateBit(Impl::kStateUnloaded));
  filer->writeHardOwnerRef(impl->m_blockBeginId);

  const bool external = impl->flagBit(Impl::kExternalReference) || impl->flagBit(Impl::kOverlaid);
  if (!external) {
    // A layout's block copied into another drawing goes without its entities: the copy of a layout
    // copies them itself.
    if (kind == OdDbFiler::kWblockCloneFiler && !impl->m_layoutId.isNull())
      filer->writeInt32(0);
    else
      impl->m_entities.writeDwgIds(filer);
  } else if (kind == OdDbFiler::kCopyFiler || kind == OdDbFiler::kPageFiler) {
    // The cast to a signed value keeps all 16 bits: a state of 0x8000 goes out as -32768 and the
    // reader's cast turns it back into 0x8000.
    filer->writeInt16(static_cast<OdInt16>(impl->m_state));
    if (impl->flagBit(Impl::kXrefResolved)) filer->writeAddress(nullptr);
  } else if (kind == OdDbFiler::kIdFiler || kind == OdDbFiler::kPurgeFiler) {
    // What a reference shows are the entities of its drawing's model space.
    if (OdDbDatabase* referenced = impl->xrefDatabase()) {
      // The filer gets the ids from the other drawing, while this record's own list stays
      // untouched. When the reference is not resolved, nothing is written.
      OdDbObjectPtr space = referenced->idOfModelSpace().fetchObject(OdDb::kForRead);
      OdDbBlockTableRecordPtr modelSpace = OdDbBlockTableRecord::tryCast(space.get());
      if (!modelSpace.isNull()) Impl::getImpl(modelSpace.get())->m_entities.writeDwgIds(filer);
    }
  }

  filer->writeHardOwnerRef(impl->m_blockEndId);
  filer->writePoint3d(impl->m_origin);
  filer->writeString(impl->m_xrefPath.fileName());
  if (version >= OdDb::kDwgVersionAC1500) {
    // Because the list is closed by a zero and not preceded by a count, an id can be left out here
    // without any other field having to change.
    for (const OdDbObjectId& id : impl->m_blockReferenceIds) {
      // For undo even null and erased ids are written, so that the list comes back with the same
      // entries in the same order.
      if (kind != OdDbFiler::kUndoFiler && (id.isNull() || id.isErasedOrMissing())) continue;
      filer->writeUInt8(1);
      filer->writeSoftPointerRef(id);
    }
    for (const OdDbObjectId& id : impl->m_nestedXrefIds) {
      // Unlike the block references above, nested references that are null or erased are left out
      // for undo as well.
      if (id.isNull() || id.isErasedOrMissing()) continue;
      filer->writeUInt8(2);
      filer->writeSoftPointerRef(id);
      filer->noteReference(id, OdDb::kHardPointerRef);
    }
    // The end mark is written even when both lists are empty; without it the reader would take the
    // layout id for more list codes.
    filer->writeUInt8(0);
    filer->writeHardPointerRef(impl->m_layoutId);
    filer->writeString(impl->m_description);
    filer->writeInt32(static_cast<OdInt32>(impl->m_preview.size()));
    if (!impl->m_preview.empty())
      filer->writeBytes(impl->m_preview.data(), static_cast<OdUInt32>(impl->m_preview.size()));
  }
  if (version >= OdDb::kDwgVersionAC701a) {
    filer->writeInt16(impl->m_insertUnits);
    filer->writeBool(impl->m_explodable);
    // Stored as a signed byte and cast back on reading, so a value above 127 survives: 200 is
    // written as -56 and read as 200.
    filer->writeInt8(static_cast<OdInt8>(impl->m_blockScaling));
  }
}

OdResult OdDbBlockTableRecord::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbSymbolTableRecord::readDxfFields(filer);
  if (status != eOk) return status;
  // Data without this subclass marker is accepted as it is: the result is eOk and the lists and
  // the preview are not cleared.
  if (!filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbBlockTableRecord")))) return eOk;
  Impl* impl = Impl::getImpl(this);
  // Groups 310 and 332 append to these members, so what they held before must go first. The other
  // members are overwritten only if their group occurs.
  impl->m_preview.clear();
  impl->m_blockReferenceIds.clear();
  impl->m_nestedXrefIds.clear();
  // The groups may come in any order; if a group with a single value is repeated, the last one
  // stands.
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 2: impl->assignBothNames(filer->readString()); break;
      case 70: impl->m_insertUnits = filer->readInt16(); break;
      case 280: impl->m_explodable = filer->readInt8() != 0; break;
      case 281: impl->m_blockScaling = static_cast<OdUInt8>(filer->readInt8()); break;
      case 310: {
        OdArray<OdUInt8> chunk;
        filer->readBinaryChunk(chunk);
        // A preview may be spread over several 310 groups, which are joined in the order they
        // come.
        impl->m_preview.insert(impl->m_preview.end(), chunk.begin(), chunk.end());
        break;
      }
      case 340: impl->m_layoutId = filer->readObjectId(); break;
      case 102: {
        if (filer->readString() != OdString(OD_T("{BLKREFS"))) break;
        // The opening string has been read already, so the count starts at one. A nested opening
        // brace raises it to 2, its closing brace brings it back to 1, and the group's own closing
        // brace ends the loop. The end of the data ends it too, so an unclosed group cannot keep
        // it running.
        int depth = 1;
        while (depth > 0 && !filer->atDataSectionEnd()) {
          const int code = filer->nextGroupCode();
          if (code == 102) {
            const OdString text = filer->readString();
            if (text.getLength() > 0 && text.codeUnitAt(0) == OD_T('{')) ++depth;
            if (text.getLength() > 0 && text.codeUnitAt(0) == OD_T('}')) --depth;
          } else if (code == 331) {
            // The value is read to move past it but is not kept: after a DXF read
            // m_blockReferenceIds is empty, while the nested references of group 332 are stored.
            filer->readObjectId();
          } else if (code == 332) {
            impl->m_nestedXrefIds.push_back(filer->readObjectId());
          }
        }
        break;
      }
      default: break;
    }
  }
  return eOk;
}

void OdDbBlockTableRecord::writeDxfFields(OdDbDxfFiler* filer) const {
  Impl* impl = static_cast<Impl*>(requireReadable());
  OdDbSymbolTableRecord::writeDxfFields(filer);
  const int version = filer->fileVersion();
  // The layout, preview and reference groups belong to the same versions that carry these fields
  // in DWG.
  if (version >= OdDb::kDwgVersionAC1500) {
    filer->writeObjectId(340, impl->m_layoutId);
    if (!impl->m_preview.empty())
      filer->writeBinaryChunk(310, impl->m_preview.data(), static_cast<OdUInt32>(impl->m_preview.size()));
    if (!impl->m_blockReferenceIds.empty()) {
      filer->writeString(102, OdString(OD_T("{BLKREFS")));
      for (const OdDbObjectId& id : impl->m_blockReferenceIds)
        if (!id.isNull() && !id.isErasedOrMissing()) filer->writeObjectId(331, id);
      for (const OdDbObjectId& id : impl->m_nestedXrefIds)
        if (!id.isNull() && !id.isErasedOrMissing()) filer->writeObjectId(332, id);
      filer->writeString(102, OdString(OD_T("}")));
    }
  }
  if (version >= OdDb::kDwgVersionAC701a) {
    filer->writeInt16(70, impl->m_insertUnits);
    // Written as exactly 1 or 0, while the reader takes any value other than zero as true.
    filer->writeInt8(280, static_cast<OdInt8>(impl->m_explodable ? 1 : 0));
    filer->writeInt8(281, static_cast<OdInt8>(impl->m_blockScaling));
  }
}

// Returns an empty string when the base point is sound, otherwise a description of the value that
// takes its place. With apply false it only reports and leaves the record alone.
OdString OdDbBlockTableRecordImpl::takeNotFiniteAsAbsent(bool apply) {
  if (std::isfinite(m_origin.x) && std::isfinite(m_origin.y) && std::isfinite(m_origin.z)) return OdString();
  // One bad coordinate resets the whole point: (5, NaN, 2) becomes (0, 0, 0) and not (5, 0, 2).
  // Kept as it was, it would spread through the subtraction in computeBlockExtents into the
  // extents of the block.
  if (apply) m_origin = OdGePoint3d(0.0, 0.0, 0.0);
  return OdString(OD_T("a base point at the origin"));
}
