// The common part of every entity record: the DWG file record by version, the compact record of the
// memory filers, the DXF subclass "AcDbEntity", the R12 DXF groups, and the fix-up of a layer that a
// DXF entity names before it exists.
#include "database/entity/OdDbEntity.h"

#include "database/filers/OdDbFiledCounts.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbClassRegistration.h"
#include "database/color/OdDbColorBook.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbLayoutHooks.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/object/OdDbDwgClassMap.h"
#include "database/entity/OdDbEntityFiling.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/entity/OdDbEntityLookups.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbZombie.h"
#include "database/proxies/OdProxyStuff.h"
#include "database/core/OdDbWrongKindLinks.h"
#include "database/blocks/OdDbBlockBegin.h"
#include "database/blocks/OdDbBlockEnd.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "database/object/OdObjectHandle.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDwgFileSplitStream.h"
#include "geometry/math/OdGeVector3d.h"
#include "database/filers/OdDbCommonDxfFilerImpl.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbFilerController.h"
#include "database/filers/OdDbDxfLoadController.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxClass.h"
#include "database/core/OdDbLoadRepair.h"

#include <algorithm>
#include <cmath>

namespace lk = odDbEntityLookups;

namespace {

using Impl = OdDbEntityImpl;

bool namesItsBlock(const OdRxObject* entity) {
  return !OdDbBlockBeginPtr::cast(entity).isNull() || !OdSmartPtr<OdDbBlockEnd>::cast(entity).isNull();
}

// Writing table: the code is the index of the first equal entry.
constexpr OdInt16 kLineweightsWritten[32] = {0,  5,   9,   13,  15,  18,  20,  25,  30, 35, 40, 50, 53, 60, 70, 80,
                                             90, 100, 106, 120, 140, 158, 200, 211, 0,  0,  0,  0,  0,  -1, -2, -3};
// Reading table: code 28 reads as ByLayer too.
constexpr OdInt16 kLineweightsRead[32] = {0,  5,   9,   13,  15,  18,  20,  25,  30, 35, 40, 50, 53, 60, 70, 80,
                                          90, 100, 106, 120, 140, 158, 200, 211, 0,  0,  0,  0,  -1, -1, -2, -3};

// Object state bit 0x20 is filed from version 30 on.
constexpr OdUInt32 kClassDefinedFlag = 0x20;

bool isFileKind(const OdDbFiler* filer) { return filer->kindOfFiler() == OdDbFiler::kFileFiler; }

OdDbDatabase* databaseFor(const Impl* impl, const OdDbFiler* filer) {
  return impl->m_pDatabase ? impl->m_pDatabase : filer->targetDatabase();
}

// The object part without the owner reference: persistent reactors, extension dictionary and, from
// version 30, the class-defined bit. Mirrors the object-level filing of the file filer.
void writeObjectPartWithoutOwner(const OdDbObject* object, const Impl* impl, OdDbDwgFiler* filer) {
  OdArray<OdDbObjectId> live;
  for (OdUInt32 i = 0; i < impl->m_persistentReactors.length(); ++i)
    if (!impl->m_persistentReactors[i].isErasedOrMissing()) live.append(impl->m_persistentReactors[i]);
  filer->writeInt32(static_cast<OdInt32>(live.length()));
  for (OdUInt32 i = 0; i < live.length(); ++i) filer->writeSoftPointerRef(live[i]);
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

// The file's version is given: an object without its own filing version files by it.
template <class Reader>
void readObjectPartWithoutOwner(const OdDbObject* object, Impl* impl, Reader in, OdDbDwgFiler* filer, int fileVersion) {
  const OdInt32 count = static_cast<OdInt32>(filed::checkItemCount(in.readInt32()));
  impl->m_persistentReactors.clear();
  // The count may be damaged; the reads run out at the end of the record long before memory does.
  for (OdInt32 i = 0; i < count; ++i) {
    const OdDbObjectId id = in.readSoftPointerRef();
    if (!id.isNull()) impl->m_persistentReactors.append(id);
  }
  const int version = impl->flagSet(Impl::kOwnVersionWrite) ? object->filerVersionFor(filer) : fileVersion;
  const bool none = version >= OdDb::kDwgVersion24 && in.readBool();
  const bool resident = !impl->m_id.isNull();
  if (!none) {
    const OdDbObjectId dictionary = in.readHardOwnerRef();
    if (resident) impl->setExtensionDictionaryMemberId(dictionary);
  } else if (resident) {
    impl->setExtensionDictionaryMemberId(OdDbObjectId());
  }
  if (version >= OdDb::kDwgVersion30) impl->setFlags(kClassDefinedFlag, in.readBool());
}

OdString idText(const OdDbObjectId& id) { return id.isNull() ? OdString(OD_T("0")) : handleToText(id.handleValue()); }

// A reference of the record that does not lead to a usable record: the audit hears of it while a file
// is recovered, else the host.
void reportBadReference(OdDbEntity* entity, OdDbDwgFiler* filer, OdResult valueCode, const OdDbObjectId& id,
                        OdResult fixCode, const OdString& fixValue, OdResult hostCode) {
  OdDbDatabase* db = databaseFor(OdDbEntityImpl::getImpl(entity), filer);
  // The repair report names the link whatever else is told.
  odDbNoteDroppedLink(db, OdString(valueCode == eMsgLayerIdLs ? OD_T("layer link") : OD_T("linetype link")),
                      OdDbEntityImpl::getImpl(entity)->m_id, id);
  if (OdDbAuditInfo* audit = filerAuditInfo(filer)) {
    lk::report(audit, entity, db, valueCode, idText(id), fixCode, fixValue);
    return;
  }
  OdDbHostAppServices* host = db ? db->appServices() : nullptr;
  if (!host) return;
  OdDbFilerController* controller = filer->attachedController();
  if (controller && controller->isQueueDisabled()) {
    OdString text = host->errorText(hostCode);
    text += OD_T("\n");
    text += describeObject(entity);
    host->warnObject(text);
  } else {
    host->warnCodeWithObjectPlain(hostCode, entity->ownId());
  }
}

// Raw colour words from records go through the checked setter; a word of an unknown method keeps the
// colour that the index gave.
void setRawColorChecked(Impl* impl, OdUInt32 raw) {
  try {
    OdCmRawColor color = impl->m_color;
    color.setRawValue(raw);
    impl->m_color = color;
  } catch (const OdError&) {
  }
}

bool isProxyClass(const OdRxClass* cls) {
  for (; cls; cls = cls->parentClass())
    if (cls->className() == OdString(OD_T("AcDbProxyEntity"))) return true;
  return false;
}

bool isBlockEnd(const OdRxClass* cls) { return cls && cls->className() == OdString(OD_T("AcDbBlockEnd")); }

// The linetype name DXF writes: the two fixed linetypes by their DXF spelling.
OdString linetypeDxfName(Impl* impl, int version) {
  OdDbDatabase* db = impl->m_pDatabase;
  const bool upper = version <= OdDb::kDwgVersionR14;
  if (db && impl->m_linetypeId == lk::continuousLinetype(db))
    return OdString(upper ? OD_T("CONTINUOUS") : OD_T("Continuous"));
  if (db && impl->m_linetypeId == lk::byBlockLinetype(db)) return OdString(upper ? OD_T("BYBLOCK") : OD_T("ByBlock"));
  return impl->linetypeName();
}

bool writesLinetype(Impl* impl) {
  if (impl->m_linetypeId.isNull()) return false;
  return !impl->m_pDatabase || impl->m_linetypeId != lk::byLayerLinetype(impl->m_pDatabase);
}

bool colorReadsAsByLayer(const OdCmRawColor& color) {
  return color.colorMethod() == OdCmRawColor::kByLayer ||
         (color.colorMethod() == OdCmRawColor::kColorIndex && color.colorIndex() == 256);
}

// The owner chain of recorded owners reaches paper space before model space.
bool ownedByPaperSpace(const OdDbEntity* entity, OdDbDatabase* db) {
  const OdDbObjectId paper = lk::paperSpace(db);
  const OdDbObjectId model = lk::modelSpace(db);
  OdDbObjectId owner = entity->recordedOwnerId();
  for (int depth = 0; depth < 4096 && !owner.isNull(); ++depth) {
    if (owner == paper) return true;
    if (owner == model) return false;
    OdDbObjectPtr object = owner.fetchObject(OdDb::kForRead, true);
    if (object.isNull()) return false;
    owner = object->recordedOwnerId();
  }
  return false;
}

// The name a layout is entered under in the drawing's layout dictionary.
OdString layoutNameOf(OdDbDatabase* db, const OdDbObjectId& layout) {
  OdSmartPtr<OdDbDictionary> layouts = db ? odDbOpenLayoutDictionary(db, false, OdDb::kForRead) : nullptr;
  return layouts.isNull() ? OdString() : layouts->nameOf(layout);
}

}  // namespace

OdInt32 lineweightToDwgCode(OdInt32 lineweight) {
  for (int code = 0; code < 32; ++code)
    if (kLineweightsWritten[code] == lineweight) return code;
  return -1;
}

OdInt32 dwgCodeToLineweight(OdInt32 code) { return code >= 0 && code < 32 ? kLineweightsRead[code] : 0; }

// ---------------------------------------------------------------------------------------------------
// DWG.

void OdDbEntity::writeDwgFields(OdDbDwgFiler* filer) const {
  Impl* impl = OdDbEntityImpl::getImpl(this);
  if (!impl || !isFileKind(filer)) {
    OdDbObject::writeDwgFields(filer);
    if (impl) writeEntityCompactRecord(this, impl, filer);
    return;
  }
  requireReadable();
  OdDbDatabase* db = databaseFor(impl, filer);
  const int version = filer->fileVersion();

  // Entity mode: the two space blocks are implied, any other owner is written.
  const OdDbObjectId owner = impl->ownerIdFromStub();
  const bool inModel = !owner.isNull() && owner == lk::modelSpace(db);
  const bool inPaper = !inModel && !owner.isNull() && owner == lk::paperSpace(db);
  filer->writeBool(inModel);
  filer->writeBool(inPaper);
  if (!inModel && !inPaper)
    OdDbObject::writeDwgFields(filer);
  else
    writeObjectPartWithoutOwner(this, impl, filer);

  const OdDbObjectId layer = impl->layerIdOrDefault();
  const OdDbObjectId linetype = impl->linetypeId();
  const OdDbObjectId byLayer = lk::byLayerLinetype(db);
  if (version <= OdDb::kDwgVersionR14) {
    filer->writeHardPointerRef(layer);
    const bool isByLayer = linetype.isNull() || linetype == byLayer;
    filer->writeBool(isByLayer);
    if (!isByLayer) filer->writeHardPointerRef(linetype);
  }

  if (version <= OdDb::kDwgVersionR2000) {
    if (!impl->m_id.isNull()) {
      OdDbObjectId previous, next;
      impl->takeEntityLinks(previous, next);
      const OdUInt64 own = impl->m_id.handleValue();
      const bool noLinks = !previous.isNull() && !next.isNull() && OdUInt64(previous.handleValue()) == own - 1 &&
                           OdUInt64(next.handleValue()) == own + 1;
      filer->writeBool(noLinks);
      if (!noLinks) {
        filer->writeSoftPointerRef(previous);
        filer->writeSoftPointerRef(next);
      }
    } else {
      filer->writeInt32(0);
      filer->writeInt32(0);
    }
  }

  if (version <= OdDb::kDwgVersionR2000) {
    filer->writeInt16(impl->m_color.colorIndex());
  } else {
    OdUInt16 flags = static_cast<OdUInt16>(impl->m_color.colorIndex()) & 0x1FF;
    if ((impl->m_transparency >> 24) != 0) flags |= 0x2000;
    const OdUInt8 method = impl->m_color.colorMethod();
    if (impl->hasColorEntry())
      flags |= 0xC000;
    else if (method == OdCmRawColor::kTrueColor || method == OdCmRawColor::kIndexedReadsSeven)
      flags |= 0x8000;
    filer->writeInt16(static_cast<OdInt16>(flags));
    if ((flags & 0xC000) == 0xC000)
      filer->writeHardPointerRef(impl->m_colorEntryId);
    else if (flags & 0x8000)
      filer->writeInt32(static_cast<OdInt32>(impl->m_color.rawValue()));
    if (flags & 0x2000) filer->writeInt32(static_cast<OdInt32>(impl->m_transparency));
  }
  filer->writeDouble(impl->m_linetypeScale);
  if (version <= OdDb::kDwgVersionR14) {
    filer->writeInt16(impl->isInvisible() ? 1 : 0);
    return;
  }

  filer->writeHardPointerRef(layer);
  if (linetype.isNull() || linetype == byLayer) {
    filer->writeBool(false);
    filer->writeBool(false);
  } else if (linetype == lk::byBlockLinetype(db)) {
    filer->writeBool(false);
    filer->writeBool(true);
  } else if (linetype == lk::continuousLinetype(db)) {
    filer->writeBool(true);
    filer->writeBool(false);
  } else {
    filer->writeBool(true);
    filer->writeBool(true);
    filer->writeHardPointerRef(linetype);
  }

  // The data stream holds the plot style bits ahead of the material bits and the shadow byte; the
  // handle stream holds the material ahead of the plot style.
  const OdUInt8 kind = impl->m_plotStyleKind <= Impl::kPlotStyleById ? impl->m_plotStyleKind
                                                                     : static_cast<OdUInt8>(Impl::kPlotStyleByLayer);
  filer->writeBool((kind & 1) != 0);
  filer->writeBool((kind & 2) != 0);
  if (version >= OdDb::kDwgVersionAC701a) {
    const bool byLayer = impl->materialIsByLayer();
    const bool byBlock = !byLayer && impl->materialIsByBlock();
    const bool global = !byLayer && !byBlock && impl->materialIsGlobal();
    const bool explicitId = !byLayer && !byBlock && !global;
    filer->writeBool(global || explicitId);
    filer->writeBool(byBlock || explicitId);
    if (explicitId) filer->writeHardPointerRef(impl->materialId());
    filer->writeUInt8(impl->m_displayFlags & Impl::kShadowMask);
  }
  if (kind == Impl::kPlotStyleById) filer->writeHardPointerRef(impl->plotStyleIdOrDefault());

  if (version >= OdDb::kDwgVersion28) {
    for (const OdDbObjectId& style : impl->m_visualStyleIds) {
      filer->writeBool(!style.isNull());
      if (!style.isNull()) filer->writeHardPointerRef(style);
    }
  }
  filer->writeInt16(impl->isInvisible() ? 1 : 0);
  const OdInt32 code = lineweightToDwgCode(impl->m_lineweight);
  filer->writeUInt8(code < 0 ? 255 : static_cast<OdUInt8>(code));
}

namespace {

// The references and values of an entity's file record, through the filer's own readers.
struct FilerReader {
  OdDbDwgFiler* filer;
  bool readBool() { return filer->readBool(); }
  OdInt16 readInt16() { return filer->readInt16(); }
  OdInt32 readInt32() { return filer->readInt32(); }
  double readDouble() { return filer->readDouble(); }
  OdUInt8 readUInt8() { return filer->readUInt8(); }
  OdDbObjectId readHardPointerRef() { return filer->readHardPointerRef(); }
  OdDbObjectId readSoftPointerRef() { return filer->readSoftPointerRef(); }
  OdDbObjectId readHardOwnerRef() { return filer->readHardOwnerRef(); }
  void noteReference(const OdDbObjectId& id, OdDb::ReferenceType kind) { filer->noteReference(id, kind); }
  bool peek(unsigned, OdUInt64&) { return false; }
  void skip(unsigned) {}
  bool linetypeReferenceLeftOut() const { return false; }
};

// The same from a file object stream, its values taken inline: every entity of a load comes through.
struct FileStreamReader {
  OdDwgFileSplitStream* stream;
  bool readBool() { return stream->plainBool(); }
  OdInt16 readInt16() { return stream->plainBitShort(); }
  OdInt32 readInt32() { return stream->plainBitLong(); }
  double readDouble() { return stream->plainBitDouble(); }
  OdUInt8 readUInt8() { return stream->plainByte(); }
  OdDbObjectId readHardPointerRef() { return stream->readHardPointerRef(); }
  OdDbObjectId readSoftPointerRef() { return stream->readSoftPointerRef(); }
  OdDbObjectId readHardOwnerRef() { return stream->readHardOwnerRef(); }
  void noteReference(const OdDbObjectId& id, OdDb::ReferenceType kind) { stream->noteReference(id, kind); }
  // The next count bits of the data, first bit high, where the references lie in their own stream
  // (so that no reference read moves the data between them) and the data holds that many.
  bool peek(unsigned count, OdUInt64& word) { return stream->handlesSeparate() && stream->plainPeek(count, word); }
  void skip(unsigned count) { stream->plainSkip(count); }
  bool linetypeReferenceLeftOut() const { return stream->linetypeReferenceLeftOut(); }
};

// Values taken one after another from a word that peek showed, the stream kept at the same place.
template <class Reader>
struct PeekedBits {
  Reader& in;
  OdUInt64 word;
  unsigned take(unsigned count) {
    const unsigned value = static_cast<unsigned>(word >> (64 - count));
    word <<= count;
    in.skip(count);
    return value;
  }
  // As the bit-coded short of the stream.
  OdInt16 takeBitShort() {
    switch (take(2)) {
      case 0: {
        const unsigned bytes = take(16);
        return static_cast<OdInt16>((bytes >> 8) | ((bytes & 0xFF) << 8));
      }
      case 1: return static_cast<OdInt16>(take(8));
      case 2: return 0;
      default: return 256;
    }
  }
};

// The same, value by value, where the data cannot be looked at ahead.
template <class Reader>
void readEntityTail(Impl* impl, Reader& in, OdDbDatabase* db, int version, OdDbObjectId& linetype) {
  const bool ltFirst = in.readBool();
  const bool ltSecond = in.readBool();
  if (!ltFirst)
    linetype = ltSecond ? lk::byBlockLinetype(db) : lk::byLayerLinetype(db);
  else if (!ltSecond)
    linetype = lk::continuousLinetype(db);
  else
    linetype = in.readHardPointerRef();

  const bool psFirst = in.readBool();
  const bool psSecond = in.readBool();
  const OdUInt8 kind = static_cast<OdUInt8>((psFirst ? 1 : 0) + (psSecond ? 2 : 0));
  if (version >= OdDb::kDwgVersionAC701a) {
    const bool matFirst = in.readBool();
    const bool matSecond = in.readBool();
    const OdUInt8 materialKind = static_cast<OdUInt8>((matFirst ? 2 : 0) + (matSecond ? 1 : 0));
    impl->m_materialId = materialKind == 3 ? in.readHardPointerRef() : OdDbObjectId();
    impl->setMaterialKind(materialKind);
    const OdUInt8 shadow = in.readUInt8();
    impl->m_displayFlags =
        static_cast<OdUInt8>((impl->m_displayFlags & ~Impl::kShadowMask) | (shadow & Impl::kShadowMask));
  }
  impl->m_plotStyleKind = kind;
  impl->m_plotStyleId = kind == Impl::kPlotStyleById ? in.readHardPointerRef() : OdDbObjectId();

  if (version >= OdDb::kDwgVersion28) {
    for (int i = 0; i < 3; ++i) impl->setVisualStyleId(in.readBool() ? in.readHardPointerRef() : OdDbObjectId(), i);
  }
  impl->setVisibility(in.readInt16() != 0);
  impl->m_lineweight = static_cast<OdInt16>(dwgCodeToLineweight(in.readUInt8()));
}

// commonHead: an R2000 file stream with its handles apart, where the common head is looked for.
template <class Reader>
[[gnu::always_inline]] inline OdResult readEntityFileRecord(OdDbEntity* entity, Impl* impl, Reader in,
                                                            OdDbDwgFiler* filer, const int version,
                                                            const bool commonHead) {
  OdDbDatabase* db = databaseFor(impl, filer);

  // The common R2000 record, in a space block without reactors, its references apart: the mode, the
  // reactor count, the no-links bit and the colour at one look (the data holding their longest form);
  // the colour is taken where it is read.
  int peekedNoLinks = -1;
  OdUInt64 head = 0;
  PeekedBits<Reader> bits{in, 0};
  if (commonHead && !impl->m_id.isNull() && !impl->flagSet(Impl::kOwnVersionWrite) && in.peek(2 + 2 + 1 + 18, head) &&
      (head >> 62) != 0 && ((head >> 60) & 3) == 2) {
    bits.word = head;
    const bool second = (bits.take(2) & 1) != 0;
    const OdDbObjectId owner = second ? lk::paperSpace(db) : lk::modelSpace(db);
    if (OdDbIdStub* stub = impl->m_id.stub()) stub->setOwnerId(owner);
    bits.take(2);  // no reactors
    impl->m_persistentReactors.clear();
    impl->setExtensionDictionaryMemberId(in.readHardOwnerRef());
    peekedNoLinks = static_cast<int>(bits.take(1));
  } else {
    const bool first = in.readBool();
    const bool second = in.readBool();
    if (!first && !second) {
      const OdResult result = entity->OdDbObject::readDwgFields(filer);
      if (result != eOk) return result;
    } else {
      const OdDbObjectId owner = second ? lk::paperSpace(db) : lk::modelSpace(db);
      if (OdDbIdStub* stub = impl->m_id.stub()) stub->setOwnerId(owner);
      readObjectPartWithoutOwner(entity, impl, in, filer, version);
    }
  }

  OdDbObjectId layer;
  OdDbObjectId linetype;
  if (version <= OdDb::kDwgVersionR14) {
    layer = in.readHardPointerRef();
    if (in.readBool() || in.linetypeReferenceLeftOut())
      linetype = lk::byLayerLinetype(db);
    else
      linetype = in.readHardPointerRef();
  }

  if (version <= OdDb::kDwgVersionR2000) {
    if (!impl->m_id.isNull()) {
      OdDbObjectId previous, next;
      if (peekedNoLinks >= 0 ? peekedNoLinks != 0 : in.readBool()) {
        const OdUInt64 own = impl->m_id.handleValue();
        if (db) {
          previous = db->idFromHandle(OdObjectHandle(own - 1), false);
          next = db->idFromHandle(OdObjectHandle(own + 1), false);
        }
      } else {
        previous = in.readSoftPointerRef();
        next = in.readSoftPointerRef();
      }
      impl->storeEntityLinks(previous, next);
      if (!next.isNull()) in.noteReference(next, OdDb::kSoftOwnerRef);
    } else {
      in.readInt32();
      in.readInt32();
    }
  }

  const OdInt16 colorField = peekedNoLinks >= 0 ? bits.takeBitShort() : in.readInt16();
  OdInt16 index = version <= OdDb::kDwgVersionR2000 ? colorField : static_cast<OdInt16>(colorField & 0x1FF);
  auditColorIndex(index, filer, entity);
  impl->m_color.setColorIndex(index);
  impl->m_colorEntryId = OdDbObjectId();
  if (version > OdDb::kDwgVersionR2000) {
    const OdUInt16 flags = static_cast<OdUInt16>(colorField);
    if (flags & 0x8000) {
      if (flags & 0x4000)
        impl->m_colorEntryId = in.readHardPointerRef();
      else
        setRawColorChecked(impl, static_cast<OdUInt32>(in.readInt32()));
    }
    if (flags & 0x2000) impl->m_transparency = static_cast<OdUInt32>(in.readInt32());
  }
  impl->m_linetypeScale = in.readDouble();

  if (version > OdDb::kDwgVersionR14) {
    layer = in.readHardPointerRef();
    // The linetype, plot style, material and visual style bits, the shadow byte, the visibility and
    // the lineweight: with the references apart, one look at the data when it holds the longest form.
    const unsigned longest =
        4 + (version >= OdDb::kDwgVersionAC701a ? 10 : 0) + (version >= OdDb::kDwgVersion28 ? 3 : 0) + 18 + 8;
    OdUInt64 word;
    if (in.peek(longest, word)) {
      PeekedBits<Reader> bits{in, word};
      switch (bits.take(2)) {
        case 0: linetype = lk::byLayerLinetype(db); break;
        case 1: linetype = lk::byBlockLinetype(db); break;
        case 2: linetype = lk::continuousLinetype(db); break;
        default: linetype = in.readHardPointerRef(); break;
      }
      const unsigned ps = bits.take(2);
      const OdUInt8 kind = static_cast<OdUInt8>((ps >> 1) | ((ps & 1) << 1));
      if (version >= OdDb::kDwgVersionAC701a) {
        const OdUInt8 materialKind = static_cast<OdUInt8>(bits.take(2));
        impl->m_materialId = materialKind == 3 ? in.readHardPointerRef() : OdDbObjectId();
        impl->setMaterialKind(materialKind);
        const OdUInt8 shadow = static_cast<OdUInt8>(bits.take(8));
        impl->m_displayFlags =
            static_cast<OdUInt8>((impl->m_displayFlags & ~Impl::kShadowMask) | (shadow & Impl::kShadowMask));
      }
      impl->m_plotStyleKind = kind;
      impl->m_plotStyleId = kind == Impl::kPlotStyleById ? in.readHardPointerRef() : OdDbObjectId();
      if (version >= OdDb::kDwgVersion28) {
        for (int i = 0; i < 3; ++i) impl->setVisualStyleId(bits.take(1) ? in.readHardPointerRef() : OdDbObjectId(), i);
      }
      impl->setVisibility(bits.takeBitShort() != 0);
      impl->m_lineweight = static_cast<OdInt16>(dwgCodeToLineweight(static_cast<int>(bits.take(8))));
    } else {
      readEntityTail(impl, in, db, version, linetype);
    }
  } else {
    impl->setVisibility(in.readInt16() != 0);
  }

  if (layer.objectAvailable()) {
    impl->setLayerId(layer, false, entity);
  } else {
    impl->m_layerId = OdDbObjectId();
    reportBadReference(entity, filer, eMsgLayerIdLs, layer, eMsgSetToDefaultLayerLs, OD_T("0"), eInvalidLayer);
  }
  if (linetype.objectAvailable() && !linetype.isErasedOrMissing()) {
    impl->setLinetypeId(linetype);
  } else {
    reportBadReference(entity, filer, eMsgLineTypeIdLs, linetype, eMsgSetToDefaultLineTypeLs, OD_T("ByLayer"),
                       eUndefinedLineType);
    impl->setLinetypeId(lk::byLayerLinetype(db));
  }
  return eOk;
}

}  // namespace

OdResult OdDbEntity::readDwgFields(OdDbDwgFiler* filer) {
  Impl* impl = OdDbEntityImpl::getImpl(this);
  if (!impl || !isFileKind(filer)) {
    const OdResult result = OdDbObject::readDwgFields(filer);
    if (result == eOk && impl) readEntityCompactRecord(this, impl, filer);
    return result;
  }
  requireWritable();
  const int version = filer->fileVersion();
  if (OdDwgFileSplitStream* stream = filer->fileSplitStream()) {
    const bool commonHead = version == OdDb::kDwgVersionR2000 && stream->handlesSeparate();
    return readEntityFileRecord(this, impl, FileStreamReader{stream}, filer, version, commonHead);
  }
  return readEntityFileRecord(this, impl, FilerReader{filer}, filer, version, false);
}

// The memory filers' record: every property as stored, then by filer kind the links and the graphics.
void writeEntityCompactRecord(const OdDbEntity*, Impl* impl, OdDbDwgFiler* filer) {
  filer->writeHardPointerRef(impl->m_colorEntryId);
  filer->writeInt32(static_cast<OdInt32>(impl->m_color.rawValue()));
  filer->writeInt32(static_cast<OdInt32>(impl->m_transparency));
  filer->writeDouble(impl->m_linetypeScale);
  filer->writeHardPointerRef(impl->layerIdOrDefault());
  filer->writeHardPointerRef(impl->linetypeId());
  filer->writeUInt8(impl->m_plotStyleKind);
  filer->writeHardPointerRef(impl->m_plotStyleId);
  for (const OdDbObjectId& style : impl->m_visualStyleIds) filer->writeHardPointerRef(style);
  filer->writeHardPointerRef(impl->m_materialId);
  filer->writeUInt8(impl->m_displayFlags & ~Impl::kMapperLoaded);
  filer->writeInt16(impl->m_lineweight);
  const OdDbFiler::FilerKind kind = filer->kindOfFiler();
  if (kind == OdDbFiler::kPageFiler) {
    filer->writeSoftPointerRef(impl->entityLinkPrevious());
    filer->writeSoftPointerRef(impl->entityLinkNext());
  }
  if (kind != OdDbFiler::kIdXlateFiler && kind != OdDbFiler::kIdFiler && kind != OdDbFiler::kPurgeFiler) {
    filer->writeInt32(static_cast<OdInt32>(impl->m_graphicsData.length()));
    if (!impl->m_graphicsData.isEmpty())
      filer->writeBytes(impl->m_graphicsData.getPtr(), impl->m_graphicsData.length());
  }
  OdDbContextDataStore::writeStoreFields(impl, filer);
}

void readEntityCompactRecord(OdDbEntity* entity, Impl* impl, OdDbDwgFiler* filer) {
  impl->m_colorEntryId = filer->readHardPointerRef();
  setRawColorChecked(impl, static_cast<OdUInt32>(filer->readInt32()));
  impl->m_transparency = static_cast<OdUInt32>(filer->readInt32());
  impl->m_linetypeScale = filer->readDouble();
  impl->m_layerId = filer->readHardPointerRef();
  impl->m_linetypeId = filer->readHardPointerRef();
  impl->m_plotStyleKind = filer->readUInt8();
  impl->m_plotStyleId = filer->readHardPointerRef();
  for (int i = 0; i < 3; ++i) impl->setVisualStyleId(filer->readHardPointerRef(), i);
  impl->m_materialId = filer->readHardPointerRef();
  impl->m_displayFlags = filer->readUInt8();
  impl->m_lineweight = filer->readInt16();
  const OdDbFiler::FilerKind kind = filer->kindOfFiler();
  if (kind == OdDbFiler::kPageFiler) {
    const OdDbObjectId previous = filer->readSoftPointerRef();
    const OdDbObjectId next = filer->readSoftPointerRef();
    if (!previous.isNull() || !next.isNull()) impl->storeEntityLinks(previous, next);
  }
  if (kind != OdDbFiler::kIdXlateFiler && kind != OdDbFiler::kIdFiler && kind != OdDbFiler::kPurgeFiler) {
    const OdInt32 count = static_cast<OdInt32>(filed::readDwgItemCount(filer, 8));
    if (count > 0) {
      OdUInt8* bytes = impl->sizeGraphicsBuffer(static_cast<OdUInt32>(count));
      if (bytes) {
        filer->readBytes(bytes, static_cast<OdUInt32>(count));
      } else {
        OdArray<OdUInt8> dropped;
        dropped.resize(static_cast<OdUInt32>(count));
        filer->readBytes(dropped.asArrayPtr(), static_cast<OdUInt32>(count));
      }
    } else {
      impl->sizeGraphicsBuffer(0);
    }
  }
  OdDbContextDataStore::readStoreFields(impl, entity, filer);
}

// ---------------------------------------------------------------------------------------------------
// DXF.

OdResult OdDbEntity::readDxf(OdDbDxfFiler* filer) {
  Impl* impl = OdDbEntityImpl::getImpl(this);
  const bool fromFile = impl && isFileKind(filer);
  if (fromFile) {
    OdDbDatabase* db = databaseFor(impl, filer);
    impl->storeInOwnerRecord(lk::modelSpace(db));
  }
  const OdResult result = OdDbObject::readDxf(filer);
  if (result == eOk && fromFile && !impl->m_id.isNull()) {
    // The after-load conversion runs once every object is read: the round-trip data names objects
    // (colour entries, materials) that come later in the file.
    if (OdDbDxfLoadController* loader = OdDbDxfLoadController::loaderOf(filer))
      loader->queueUpgrade(impl->m_id, filer->fileVersion());
  }
  return result;
}

void OdDbEntity::writeDxf(OdDbDxfFiler* filer) const {
  if (filer->fileVersion() <= OdDb::kDwgVersionR12) {
    const OdDbDwgClassMap* map = OdDbDwgClassMap::current();
    const OdUInt16 type = map ? map->typeOfEntry(forwardToImplPassThrough(classDescriptor())) : 0;
    if (type == 0 || type > 37) return;  // R12 has no such entity
  }
  OdDbObject::writeDxf(filer);
}

namespace {

// A record of a file that holds no subclass marker (its object's groups read it to its end): read
// again without them, each class's reader given all of its groups, as its R12 form is read. The
// owner goes back to what it was, as only the object's own groups give it.
bool readAgainWithoutMarkers(const OdDbEntity* entity, Impl* impl, OdDbDxfFiler* filer, const OdDbObjectId& owner) {
  if (filer->readsWithoutMarkers() || !(filer->atNextObjectStart() || filer->atXdataStart())) return false;
  // A proxy of a class the file names keeps the groups of its record as they come (a proxy record,
  // whose own groups name its class, is read by its group codes like any other); a sequence end has
  // no groups of its own for a second reading to give it.
  if (const OdProxyStuff* stuff = odDbProxyStuffOf(entity);
      (stuff && !stuff->m_realClass.isNull()) || isOfBuiltinClass(entity, kTypeOfOdDbSequenceEnd))
    return false;
  OdDbCommonDxfFilerImpl* file = commonDxfFilerOf(filer);
  if (!file || !file->readAgainWithoutMarkers()) return false;
  if (OdDbIdStub* stub = impl->m_id.stub()) stub->setOwnerId(owner);
  return true;
}

}  // namespace

OdResult OdDbEntity::readDxfFields(OdDbDxfFiler* filer) {
  Impl* impl = OdDbEntityImpl::getImpl(this);
  const OdDbIdStub* stub = impl ? impl->m_id.stub() : nullptr;
  const OdDbObjectId owner = stub ? stub->ownerId() : OdDbObjectId();
  OdResult result = OdDbObject::readDxfFields(filer);
  if (result != eOk) return result;
  // Made once: every entity of a file asks for it.
  static constinit OdLiteralString kMarker(OD_T("AcDbEntity"));
  if (!impl) return eOk;
  if (!filer->isAtSubclassMarker(kMarker)) {
    // A record that leaves out only this marker goes on with its class's own.
    const bool otherMarker = filer->atDataSectionEnd() && !filer->atNextObjectStart() && !filer->atXdataStart();
    if (!otherMarker && !readAgainWithoutMarkers(this, impl, filer, owner)) return eOk;
    if (filer->readsWithoutMarkers()) {
      result = OdDbObject::readDxfFields(filer);
      if (result != eOk || !filer->isAtSubclassMarker(kMarker)) return result;
    }
  }
  for (;;) {
    impl->m_graphicsSize = 0;
    impl->m_dxfGraphics.clear();
    const bool markerless = filer->readsWithoutMarkers();
    while (!filer->atDataSectionEnd()) {
      const int code = filer->nextGroupCode();
      // Without markers the entity's groups end at the first of its classes' (whose readers take
      // the entity's groups given later, as R12 readers do).
      if (markerless && !OdDbDxfFiler::isEntityGroupCode(code)) {
        filer->replayCurrentItem();
        break;
      }
      impl->readDxfGroupImpl(filer, code, nullptr);
    }
    if (!impl->m_dxfGraphics.isEmpty()) {
      const OdUInt32 size = impl->m_dxfGraphics.length();
      if (OdUInt8* bytes = impl->sizeGraphicsBuffer(size))
        std::copy(impl->m_dxfGraphics.getPtr(), impl->m_dxfGraphics.getPtr() + size, bytes);
      impl->m_dxfGraphics.clear();
    }
    // A record that gives this marker but not its class's own ends here, its class's groups taken
    // as the entity's: read again without markers, or its class would be drawn from its defaults.
    if (markerless || !readAgainWithoutMarkers(this, impl, filer, owner)) return eOk;
    result = OdDbObject::readDxfFields(filer);
    if (result != eOk || !filer->isAtSubclassMarker(kMarker)) return result;
  }
}

void OdDbEntity::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbObject::writeDxfFields(filer);
  Impl* impl = OdDbEntityImpl::getImpl(this);
  if (!impl) return;
  const int version = filer->fileVersion();
  const bool defaults = filer->writesDefaultValues();
  OdDbDatabase* db = impl->m_pDatabase;
  filer->writeString(100, OdString(OD_T("AcDbEntity")));

  if (filer->kindOfFiler() == OdDbFiler::kBagFiler) {
    // The space the entity lies in, by its owning block's layout.
    const OdDbObjectId block = owningBlockId();
    OdDbObjectPtr record = block.isNull() ? OdDbObjectPtr() : block.fetchObject(OdDb::kForRead);
    OdDbBlockTableRecordPtr owner = OdDbBlockTableRecord::tryCast(record.get());
    const OdDbObjectId layout = owner.isNull() ? OdDbObjectId() : owner->layoutId();
    filer->writeInt16(67, layout.isNull() || (db && block == lk::modelSpace(db)) ? 0 : 1);
    if (!layout.isNull()) filer->writeString(410, layoutNameOf(db, layout));
  } else if (db && owningBlockId() == lk::paperSpace(db) && !lk::paperSpace(db).isNull()) {
    filer->writeInt16(67, 1);
  }

  if (!impl->layerIdOrDefault().isErasedOrMissing()) filer->writeName(8, impl->layerName());
  if (writesLinetype(impl)) filer->writeName(6, linetypeDxfName(impl, version));
  if (version > OdDb::kDwgVersionR2004 && (defaults || !impl->materialIsByLayer()))
    filer->writeObjectId(347, impl->materialId());

  OdCmColor color = fetchColor();
  if (defaults || !colorReadsAsByLayer(OdCmRawColor(color.rawValue()))) {
    if (color.methodCode() > OdCmRawColor::kTrueColor && color.colorIndexValue() == 257) color.setColorIndexValue(256);
    color.writeDxfGroups(filer);
  }
  if (version > OdDb::kDwgVersionR2000 && (impl->m_transparency >> 24) != 0)
    filer->writeInt32(440, static_cast<OdInt32>(impl->m_transparency));
  if (impl->isInvisible()) filer->writeInt16(60, 1);
  if (defaults || impl->m_linetypeScale != 1.0) filer->writeDouble(48, impl->m_linetypeScale);
  if (version > OdDb::kDwgVersionR14) {
    if (impl->m_lineweight != -1) filer->writeInt16(370, impl->m_lineweight);
    if (impl->m_plotStyleKind == Impl::kPlotStyleByBlock || impl->m_plotStyleKind == Impl::kPlotStyleDefault)
      filer->writeInt16(380, impl->m_plotStyleKind);
    if (impl->m_plotStyleKind == Impl::kPlotStyleById) filer->writeObjectId(390, impl->plotStyleIdOrDefault());
  }
  const OdUInt8 shadow = impl->m_displayFlags & Impl::kShadowMask;
  if (version > OdDb::kDwgVersionR2004 && (shadow != 0 || defaults)) filer->writeUInt8(284, shadow);

  const OdRxClass* cls = classDescriptor();
  const OdDbDwgClassMap* map = OdDbDwgClassMap::current();
  if (!isProxyClass(cls) && (!map || map->typeOfEntry(cls) == 0)) {
    OdArray<OdUInt8> graphics;
    impl->proxyGraphicsFor(this, graphics, version);
    if (!graphics.isEmpty()) {
      if (version <= OdDb::kDwgVersionR2007)
        filer->writeInt32(92, static_cast<OdInt32>(graphics.length()));
      else
        filer->writeInt64(160, static_cast<OdInt64>(graphics.length()));
      const OdUInt32 chunk = 127;
      for (OdUInt32 at = 0; at < graphics.length(); at += chunk) {
        const OdUInt32 length = graphics.length() - at < chunk ? graphics.length() - at : chunk;
        filer->writeBinaryChunk(310, graphics.getPtr() + at, length);
      }
    }
  }
}

OdResult OdDbEntity::readDxfFieldsR12(OdDbDxfFiler* filer) {
  requireWritable();
  Impl* impl = OdDbEntityImpl::getImpl(this);
  if (!impl) return OdDbObject::readDxfFieldsR12(filer);
  impl->m_dxfGraphics.clear();
  while (!filer->atNextObjectStart() && !filer->atXdataStart()) {
    // A subclass marker, which no R12 record has: a writer that leaves out the HEADER (and so
    // the version) wrote this entity in the later form, which reads the rest of it.
    if (filer->kindOfFiler() == OdDbFiler::kFileFiler && filer->atDataSectionEnd()) return readDxfFields(filer);
    const int code = filer->nextGroupCode();
    impl->readDxfGroupImpl(filer, code, nullptr);
  }
  impl->m_dxfGraphics.clear();
  // A kind later than R12 in its R12 form (no markers, as R12 has none): read again by its own
  // later readers, each given all of the record's groups, so that it draws what the file holds.
  if (odDbProxyStuffOf(this) || isOfBuiltinClass(this, kTypeOfOdDbSequenceEnd)) return eOk;
  if (OdDbCommonDxfFilerImpl* file = commonDxfFilerOf(filer); file && file->readAgainWithoutMarkers())
    return readDxfFields(filer);
  return eOk;
}

void OdDbEntity::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  Impl* impl = OdDbEntityImpl::getImpl(this);
  if (!impl) {
    OdDbObject::writeDxfFieldsR12(filer);
    return;
  }
  requireReadable();
  const int version = filer->fileVersion();
  if (version <= 11) return;
  if (!impl->m_id.isNull() && !((version == 12 || version == 13) && isBlockEnd(classDescriptor())))
    filer->writeHandle(5, impl->m_id.handleValue());
  if (impl->m_pDatabase && ownedByPaperSpace(this, impl->m_pDatabase)) filer->writeInt16(67, 1);
  filer->writeName(8, impl->layerName());
  if (writesLinetype(impl)) filer->writeName(6, linetypeDxfName(impl, version));
  if (impl->m_color.colorMethod() != OdCmRawColor::kByLayer) filer->writeInt16(62, impl->m_color.colorIndex());
}

// ---------------------------------------------------------------------------------------------------
// DXF groups of the entity.

namespace {

// Strips leading and trailing spaces.
OdString stripped(const OdString& name) {
  int first = 0;
  int last = name.getLength();
  while (first < last && name.codeUnitAt(first) == OD_T(' ')) ++first;
  while (last > first && name.codeUnitAt(last - 1) == OD_T(' ')) --last;
  return name.substring(first, last - first);
}

void setLayerFromDxfName(Impl* impl, OdDbDxfFiler* filer, const OdString& name) {
  OdDbDatabase* db = impl->m_pDatabase;
  if (name.isEmpty()) {
    impl->setLayerId(lk::layerZero(db), true, nullptr);
    return;
  }
  OdDbObjectId id = lk::layerByName(db, name);
  if (!id.isNull()) {
    impl->setLayerId(id, true, nullptr);
    return;
  }
  const OdString plain = stripped(name);
  id = lk::layerByName(db, plain);
  if (!id.isNull()) {
    impl->setLayerId(id, true, nullptr);
    return;
  }
  scheduleDxfResolver(OdRxObjectImpl<MissingLayerReferenceResolver>::createObject(impl->m_id, plain).get(), filer);
}

}  // namespace

MissingLayerReferenceResolver::MissingLayerReferenceResolver(const OdDbObjectId& entityId, const OdString& layerName)
    : m_entityId(entityId), m_layerName(layerName) {}

void MissingLayerReferenceResolver::resolve() {
  if (m_entityId.isErasedOrMissing()) return;
  OdDbObjectPtr object = m_entityId.fetchObjectOrThrow(OdDb::kForWrite);
  OdDbEntityPtr entity(object.get());  // OdError_NotThatKindOfClass for another class
  OdDbDatabase* db = m_entityId.databaseOf();
  OdDbObjectId layer = lk::layerByName(db, m_layerName);
  if (layer.isNull()) {
    OdDbLayerTableRecordPtr record = OdDbLayerTableRecord::newInstance();
    // A file recovered keeps the name as it is; the public setter refuses a name it would not make.
    OdDbFilerController* controller = filer() ? filer()->attachedController() : nullptr;
    if (controller && controller->currentAuditInfo())
      OdDbSymbolTableRecordImpl::getImpl(record.get())->storeName(m_layerName);
    else
      record->setRecordName(m_layerName);
    OdDbObjectPtr tableObject = db->idOfLayerTable().fetchObjectOrThrow(OdDb::kForWrite);
    OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::castOrThrow(tableObject.get());
    layer = table->addRecord(record.get());
  }
  entity->setLayerById(layer, true, false);
}

namespace {

// A DXF colour that names a colour-book colour: the entry is linked once every object is read, when
// the drawing's colour entries exist.
class ColorNameDxfLoadResolver : public DxfLoadResolver {
 public:
  ColorNameDxfLoadResolver(const OdDbObjectId& entityId, const OdString& name) : m_entityId(entityId), m_name(name) {}
  void resolve() override {
    if (m_entityId.isErasedOrMissing()) return;
    OdDbObjectPtr object = m_entityId.fetchObject(OdDb::kForWrite);
    if (Impl* impl = object.isNull() ? nullptr : OdDbEntityImpl::getImpl(object.get())) linkColorEntry(impl, m_name);
  }

 private:
  OdDbObjectId m_entityId;
  OdString m_name;
};

void queueColorNameLink(OdDbDxfFiler* filer, const OdDbObjectId& entityId, const OdString& name) {
  OdDbDxfLoadController* loader = OdDbDxfLoadController::loaderOf(filer);
  if (!loader || entityId.isNull()) return;
  OdSmartPtr<DxfLoadResolver> resolver = OdRxObjectImpl<ColorNameDxfLoadResolver>::createObject(entityId, name);
  loader->queueResolver(resolver.get());
}

}  // namespace

OdResult OdDbEntityImpl::readDxfGroupImpl(OdDbDxfFiler* filer, int groupCode, void*) {
  switch (groupCode) {
    case 6: setLinetypeByDxfName(filer->readString(), filerAuditInfo(filer)); break;
    case 8: setLayerFromDxfName(this, filer, filer->readString()); break;
    case 39: setThickness(filer->readDouble()); break;
    case 48: m_linetypeScale = filer->readDouble(); break;
    case 60: setVisibility(filer->readInt16() != 0); break;
    case 62:
    case 420:
    case 430: {
      filer->replayCurrentItem();
      OdCmColor color;
      color.readDxfGroup(filer);
      if (color.methodCode() > OdCmRawColor::kTrueColor && color.colorIndexValue() == 257)
        color.setColorIndexValue(256);
      m_color = color.entityColorValue();
      m_colorEntryId = OdDbObjectId();
      const OdString combined = color.bookAndColorName();
      if (!combined.isEmpty()) queueColorNameLink(filer, m_id, combined);
      break;
    }
    case 67: {
      const bool paper = filer->readInt16() != 0;
      OdDbIdStub* stub = m_id.stub();
      OdDbDatabase* db = databaseFor(this, filer);
      if (stub && db) {
        const OdDbObjectId model = lk::modelSpace(db);
        const OdDbObjectId paperId = lk::paperSpace(db);
        // Paper space's entities go there by their flag also when their owner link names no block
        // (nothing, a record of another kind, one the file does not hold); a block's begin and end
        // name their block by it.
        const OdDbObjectId owner = stub->ownerId();
        const bool ownerIsBlock = owner != model && !owner.isNull() && owner.stub() &&
                                  !OdDbBlockTableRecord::tryCast(owner.stub()->object()).isNull();
        if (paper && owner != paperId && !ownerIsBlock && !paperId.isNull() && !namesItsBlock(stub->object()))
          stub->setOwnerId(paperId);
        else if (!paper && stub->ownerId() == paperId && !model.isNull())
          stub->setOwnerId(model);
      }
      break;
    }
    case 92: m_graphicsSize = static_cast<OdUInt32>(filer->readInt32()); break;
    case 160: m_graphicsSize = static_cast<OdUInt32>(filer->readInt64()); break;
    case 284:
      m_displayFlags = static_cast<OdUInt8>((m_displayFlags & ~kShadowMask) | (filer->readUInt8() & kShadowMask));
      break;
    case 310: {
      OdArray<OdUInt8> chunk;
      filer->readBinaryChunk(chunk);
      m_dxfGraphics.append(chunk);
      break;
    }
    case 347: setMaterialId(filer->readObjectId()); break;
    case 348: m_visualStyleIds[0] = filer->readObjectId(); break;
    case 370: m_lineweight = filer->readInt16(); break;
    case 380: m_plotStyleKind = static_cast<OdUInt8>(filer->readInt16()); break;
    case 390:
      m_plotStyleId = filer->readObjectId();
      m_plotStyleKind = kPlotStyleById;
      break;
    case 440: m_transparency = static_cast<OdUInt32>(filer->readInt32()); break;
    case 480:
    case 481: filer->readString(); break;
    default: break;
  }
  return eOk;
}

// ---------------------------------------------------------------------------------------------------
// Vectors read from files.

void normalizeLoadedVector(OdGeVector3d& result, const OdGeVector3d& read, OdDbAuditInfo* auditInfo,
                           const OdDbObjectId& objectId) {
  if (isLoadedUnitZ(read)) {
    result = read;
    return;
  }
  // Large components are divided out first, so that the length cannot overflow.
  double v[3] = {read.x, read.y, read.z};
  double scale = 1.0;
  for (int i = 0; i < 3; ++i) {
    const double magnitude = std::fabs(v[i]);
    if (magnitude > 1.0) {
      for (double& c : v) c /= magnitude;
      scale *= magnitude;
    }
  }
  const double squared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  if (std::fabs(scale - 1.0) <= 1e-8 && std::fabs(squared - 1.0) <= 2e-8) {
    result = OdGeVector3d(v[0], v[1], v[2]);
    return;
  }
  const double length = std::sqrt(squared) * scale;
  const bool zero = !(length >= 2e-8);  // NaN counts as zero length
  OdDbDatabase* db = objectId.databaseOf();
  if (db) {
    OdDbObjectPtr held = objectId.stub() ? OdDbObject::castFromRx(objectId.stub()->object()) : OdDbObjectPtr();
    const OdDbObject* object = held.get();
    if (OdDbHostAppServices* host = db->appServices()) {
      const OdString value = host->formatCodeMessage(eMsgNormalDirectionGGG, read.x, read.y, read.z);
      // Normalized, a direction keeps what it says; one of no length is replaced.
      if (zero)
        odDbNoteObjectRepair(db, object, kValueRepaired, odDbRepairDetail(value, host->errorText(eMsgSetTo001)));
      if (auditInfo) {
        auditInfo->countFoundErrors(1);
        if (auditInfo->fixErrors()) auditInfo->countFixedErrors(1);
        auditInfo->reportObjectError(object, value, host->errorText(eMsgInvalid),
                                     host->errorText(zero ? eMsgSetTo001 : eMsgNormalized));
      } else {
        // The description without an open check: the object may be closed already.
        OdString text = object && object->classDescriptor() ? object->classDescriptor()->className() : OdString();
        text += describeObjectId(objectId);
        text += OD_T(":\n");
        text += value;
        host->warnObject(text);
      }
    }
  }
  result = zero ? OdGeVector3d(0.0, 0.0, 1.0) : OdGeVector3d(read.x / length, read.y / length, read.z / length);
}
