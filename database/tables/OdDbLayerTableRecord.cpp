// The layer record's accessors, erase rule and DWG and DXF fields.
#include "database/tables/OdDbLayerTableRecord.h"

#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/tables/OdDbLayerTableRecordImpl.h"
#include "database/tables/OdDbLayerTableRecordLinetypeResolver.h"
#include "database/tables/OdDbLayerTableRecordLineweights.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/errors/OdError.h"
#include "database/core/OdDbLoadRepair.h"
#include "database/core/OdDbWrongKindLinks.h"

ODDB_DEFINE_MEMBERS(OdDbLayerTableRecord, OdDbLayerTableRecordImpl, OdDbSymbolTableRecord, OdDbSymbolTableRecord)

using LayerImpl = OdDbLayerTableRecordImpl;

namespace {

LayerImpl* implOf(const OdDbLayerTableRecord* record) { return LayerImpl::getImpl(record); }

// A record that is not yet in a database uses the one the filer works for. The result can still be
// null, so callers test it before using it.
OdDbDatabase* databaseFor(const LayerImpl* impl, const OdDbFiler* filer) {
  return impl->m_pDatabase ? impl->m_pDatabase : filer->targetDatabase();
}

// A colour index from DXF must name a palette colour; anything else becomes 7, reported.
OdInt16 checkDxfColorIndex(int index, OdDbDxfFiler* filer, const OdDbObject* object) {
  // The caller has already removed the sign, so 0 and anything from 256 up fail here. An index of
  // 300, for example, is reported and comes back as 7.
  if (index >= 1 && index <= 255) return static_cast<OdInt16>(index);
  OdDbHostAppServices& host = hostServicesFor(filer->targetDatabase());
  const OdString valueText = host.formatCodeMessage(eMsgColorIndexD, index);
  // The repair is noted in either case; after that the message goes to the audit when the filer
  // has one, and to the host as a warning otherwise.
  odDbNoteObjectRepair(filer->targetDatabase(), object, kValueRepaired,
                       odDbRepairDetail(valueText, host.formatCodeMessage(eMsgSetToD_506, 7)));
  if (OdDbAuditInfo* audit = filerAuditInfo(filer)) {
    audit->reportObjectError(object, valueText, host.formatCodeMessage(eMsgNot1255),
                             host.formatCodeMessage(eMsgSetToD_506, 7));
    audit->countFoundErrors(1);
    audit->countFixedErrors(1);
  } else {
    OdString warning = describeObject(object);
    warning += OD_T(": ");
    warning += valueText;
    host.warnObject(warning);
  }
  return 7;
}

// Group 62: a negative index is a layer that is off.
void readDxfColorIndex(LayerImpl* impl, OdDbDxfFiler* filer, const OdDbObject* object) {
  // A value of -3 gives a layer that is off with colour 3, and 0 gives a layer that is on with
  // colour 7. The index is held as an int so that -32768 can be negated; the resulting 32768 is
  // out of range and also becomes 7.
  int index = filer->readInt16();
  impl->m_off = index < 0;
  if (index < 0) index = -index;
  impl->m_color.setColorIndexValue(checkDxfColorIndex(index, filer, object));
}

}  // namespace

OdDbLayerTableRecordPtr OdDbLayerTableRecord::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbLayerTableRecordPtr::cast(desc()->createInstance());
}

OdDbLayerTableRecordPtr OdDbLayerTableRecord::tryCast(const OdRxObject* object) {
  // The const is dropped because the smart pointer gives access to a mutable object. The setters
  // still make their own write check, so a record open for read cannot be changed through them.
  return OdDbLayerTableRecordPtr::cast(const_cast<OdRxObject*>(object));
}

// ---------------------------------------------------------------------------------------------------
// Accessors.

bool OdDbLayerTableRecord::isFrozen() const {
  requireReadable();
  return implOf(this)->flagBit(LayerImpl::kFrozen);
}

void OdDbLayerTableRecord::setIsFrozen(bool frozen) {
  // As in the other setters, the write check comes before the change, so a record that is not open
  // for write is left untouched.
  requireWritable();
  implOf(this)->setFlagBit(LayerImpl::kFrozen, frozen);
}

bool OdDbLayerTableRecord::isOff() const {
  requireReadable();
  // Off is a field of its own, not one of the flag bits that hold frozen and locked. In DXF it
  // travels as the sign of the colour index, and the flags of group 70 do not touch it.
  return implOf(this)->m_off;
}

void OdDbLayerTableRecord::setIsOff(bool off) {
  requireWritable();
  implOf(this)->m_off = off;
}

bool OdDbLayerTableRecord::isFrozenInNewViewports() const {
  requireReadable();
  return implOf(this)->flagBit(LayerImpl::kFrozenInNewViewports);
}

void OdDbLayerTableRecord::setIsFrozenInNewViewports(bool frozen) {
  requireWritable();
  implOf(this)->setFlagBit(LayerImpl::kFrozenInNewViewports, frozen);
}

bool OdDbLayerTableRecord::isLocked() const {
  requireReadable();
  return implOf(this)->flagBit(LayerImpl::kLocked);
}

void OdDbLayerTableRecord::setIsLocked(bool locked) {
  requireWritable();
  implOf(this)->setFlagBit(LayerImpl::kLocked, locked);
}

bool OdDbLayerTableRecord::isPlottable() const {
  requireReadable();
  return implOf(this)->effectivePlottable();
}

bool OdDbLayerTableRecord::isInUse() const {
  requireReadable();
  return implOf(this)->m_inUse;
}

bool OdDbLayerTableRecord::isHidden() const {
  const OdString name = implOf(this)->nameValue();
  // The empty test must come first, since an empty name has no code unit 0 to look at.
  return !name.isEmpty() && name.codeUnitAt(0) == OD_T('*');
}

OdDbObjectId OdDbLayerTableRecord::linetypeObjectId() const {
  requireReadable();
  return implOf(this)->linetypeIdOrContinuous();
}

void OdDbLayerTableRecord::setLinetypeObjectId(const OdDbObjectId& id) {
  requireWritable();
  implOf(this)->assignLinetypeId(id);
}

int OdDbLayerTableRecord::lineWeight() const {
  requireReadable();
  return implOf(this)->m_lineweight;
}

void OdDbLayerTableRecord::setLineWeight(int lineweight) {
  requireWritable();
  implOf(this)->m_lineweight = static_cast<OdInt16>(lineweight);
}

OdCmColor OdDbLayerTableRecord::color() const {
  requireReadable();
  return implOf(this)->m_color;
}

OdDbObjectId OdDbLayerTableRecord::materialId() const {
  requireReadable();
  return implOf(this)->materialIdOrGlobal();
}

void OdDbLayerTableRecord::setMaterialId(const OdDbObjectId& id) {
  requireWritable();
  implOf(this)->m_materialId = id;
}

OdString OdDbLayerTableRecord::plotStyleName() const {
  requireReadable();
  LayerImpl* impl = implOf(this);
  requireReadable();
  return impl->plotStyleNameOfColor(impl->m_color.colorIndexValue());
}

OdResult OdDbLayerTableRecord::setPlotStyleName(const OdString& name) {
  requireWritable();
  return implOf(this)->setPlotStyleByName(name);
}

void OdDbLayerTableRecord::setPlotStyleNameId(const OdDbObjectId& id) {
  requireWritable();
  implOf(this)->m_plotStyleId = id;
}

// ---------------------------------------------------------------------------------------------------
// Erase rule.

OdResult OdDbLayerTableRecord::eraseRequestHook(bool erasing) {
  // Only erasing is restricted; bringing an erased layer back goes straight to the base rule.
  if (erasing) {
    LayerImpl* impl = implOf(this);
    if (impl->nameValue().compareWith(OD_T("0")) == 0) return eObjectCanTBeErased;
    // The id test keeps a record without an id from matching a CLAYER that is null as well, which
    // would make it look like the current layer.
    if (impl->m_pDatabase && !impl->m_id.isNull() &&
        OdDbDatabaseImpl::getImpl(impl->m_pDatabase)->header().CLAYER == impl->m_id)
      return eObjectCanTBeErased;
  }
  return OdDbSymbolTableRecord::eraseRequestHook(erasing);
}

// ---------------------------------------------------------------------------------------------------
// DWG.

OdResult OdDbLayerTableRecord::readDwgFields(OdDbDwgFiler* filer) {
  // Fields have no tags in DWG, so this must read exactly what writeDwgFields writes, in the same
  // order and under the same version tests. One field too many or too few would shift all that
  // follow. A failure in the base part ends the reading at once.
  requireWritable();
  const OdResult status = OdDbSymbolTableRecord::readDwgFields(filer);
  if (status != eOk) return status;
  LayerImpl* impl = implOf(this);
  const int version = filer->fileVersion();
  // R14 and older store four separate booleans and nothing about plotting, lineweight or plot
  // style, so those fields keep the values they had.
  if (version <= OdDb::kDwgVersionR14) {
    impl->setFlagBit(LayerImpl::kFrozen, filer->readBool());
    impl->m_off = filer->readBool();
    impl->setFlagBit(LayerImpl::kFrozenInNewViewports, filer->readBool());
    impl->setFlagBit(LayerImpl::kLocked, filer->readBool());
  } else {
    // One word holds five state bits and a lineweight index above them. For 0x3F5 the low bits
    // give frozen, frozen in new viewports and plottable, but neither off nor locked; shifted
    // right by 5 and masked, it gives index 31.
    const OdUInt16 bits = static_cast<OdUInt16>(filer->readInt16());
    impl->setFlagBit(LayerImpl::kFrozen, (bits & 0x1) != 0);
    impl->m_off = (bits & 0x2) != 0;
    impl->setFlagBit(LayerImpl::kFrozenInNewViewports, (bits & 0x4) != 0);
    impl->setFlagBit(LayerImpl::kLocked, (bits & 0x8) != 0);
    impl->m_plottable = (bits & 0x10) != 0;
    impl->m_lineweight = static_cast<OdInt16>(OdDbLayerLineweights::dwgLineweightFromIndex((bits >> 5) & 0x1F));
    impl->m_plotStyleId = filer->readHardPointerRef();
  }
  impl->m_color.readDwg(filer);
  // A layer has no block to take a colour from, so "by block" is replaced by 7, the same fallback
  // as for a bad DXF index.
  if (impl->m_color.isByBlockColor()) impl->m_color.setColorIndexValue(7);
  if (version >= OdDb::kDwgVersionAC701a) impl->m_materialId = filer->readHardPointerRef();

  OdDbObjectId linetype = filer->readHardPointerRef();
  // A null linetype is repaired, not treated as a failure: the loss is reported, the drawing's
  // ByLayer linetype takes its place and reading goes on.
  if (linetype.isNull()) {
    OdDbDatabase* database = databaseFor(impl, filer);
    OdDbHostAppServices& host = hostServicesFor(database);
    // The repair report names the link whatever else is told, as an entity's.
    if (filer->kindOfFiler() == OdDbFiler::kFileFiler)
      odDbNoteDroppedLink(database, OdString(OD_T("linetype link")), impl->m_id, linetype);
    if (OdDbAuditInfo* audit = filerAuditInfo(filer)) {
      audit->reportObjectError(this, host.formatCodeMessage(eMsgLineTypeIdLs, describeObjectId(linetype)),
                               host.formatCodeMessage(eMsgInvalid),
                               host.formatCodeMessage(eMsgSetToDefaultLineTypeLs, OdString(OD_T("ByLayer"))));
      audit->countFoundErrors(1);
      audit->countFixedErrors(1);
    } else {
      host.warnCodeWithObjectPlain(eUndefinedLineType, impl->m_id);
    }
    // Replaced only after the messages, which describe the id as it was read. Without a database
    // there is nothing to replace it with and it stays null.
    if (database) linetype = OdDbDatabaseImpl::getImpl(database)->m_byLayerLinetypeId;
  }
  impl->assignLinetypeId(linetype);

  // This handle comes last in the record and exists only from this version on, matching the
  // writer.
  if (version >= OdDb::kDwgVersion30) impl->m_extraHandle = filer->readHardPointerRef();
  return eOk;
}

// The counterpart of readDwgFields; a change to the order, a type or a version test here needs the
// same change there.
void OdDbLayerTableRecord::writeDwgFields(OdDbDwgFiler* filer) const {
  LayerImpl* impl = implOf(this);
  requireReadable();
  OdDbSymbolTableRecord::writeDwgFields(filer);
  const int version = filer->fileVersion();
  if (version <= OdDb::kDwgVersionR14) {
    filer->writeBool(impl->flagBit(LayerImpl::kFrozen));
    filer->writeBool(impl->m_off);
    filer->writeBool(impl->flagBit(LayerImpl::kFrozenInNewViewports));
    filer->writeBool(impl->flagBit(LayerImpl::kLocked));
  } else {
    int index = OdDbLayerLineweights::dwgLineweightIndex(impl->m_lineweight);
    // A lineweight outside the table is written as the default, which is what it reads back as.
    if (index < 0) index = 31;
    OdUInt16 bits = 0;
    if (impl->flagBit(LayerImpl::kFrozen)) bits |= 0x1;
    if (impl->m_off) bits |= 0x2;
    if (impl->flagBit(LayerImpl::kFrozenInNewViewports)) bits |= 0x4;
    if (impl->flagBit(LayerImpl::kLocked)) bits |= 0x8;
    // The effective state is written, not the stored flag. A layer named "Defpoints" is therefore
    // written as not plottable even when its flag is set, and the flag is clear after reading
    // back.
    if (impl->effectivePlottable()) bits |= 0x10;
    // The index takes bits 5 to 9. Index 5 on a frozen, plottable layer gives 0xA0 | 0x11 = 0xB1;
    // the largest index, 31, gives 0x3E0 and stays clear of the state bits.
    bits = static_cast<OdUInt16>(bits | (OdUInt16(index) << 5));
    filer->writeInt16(static_cast<OdInt16>(bits));
    filer->writeHardPointerRef(impl->plotStyleIdOrDefault());
  }
  impl->m_color.writeDwg(filer);
  if (version >= OdDb::kDwgVersionAC701a) filer->writeHardPointerRef(impl->materialIdOrGlobal());
  filer->writeHardPointerRef(impl->linetypeIdOrContinuous());
  if (version >= OdDb::kDwgVersion30) filer->writeHardPointerRef(impl->m_extraHandle);
}

// ---------------------------------------------------------------------------------------------------
// DXF.

void OdDbLayerTableRecord::writeDxfFields(OdDbDxfFiler* filer) const {
  LayerImpl* impl = implOf(this);
  requireReadable();
  OdDbSymbolTableRecord::writeDxfFields(filer);
  const int version = filer->fileVersion();
  // The sign tells the reader whether the layer is off, so the index must be written even when a
  // true colour follows.
  filer->writeInt16(62, impl->colorIndexSigned(true));
  if (version >= OdDb::kDwgVersion24 && impl->m_color.isTrueColor()) {
    // Follows group 62 on purpose: the reader sets the colour at each group it meets, so an index
    // coming later would replace the true colour. Only the low 24 bits are written; a raw value of
    // 0xC2FF8000 gives 0xFF8000, or 16744448.
    filer->writeInt32(420, static_cast<OdInt32>(impl->m_color.rawValue() & 0xFFFFFF));
    const OdString bookText = impl->m_color.bookAndColorName();
    if (!bookText.isEmpty()) filer->writeString(430, bookText);
  }
  // The linetype goes out by name, not by handle, and the reader has to look it up in the linetype
  // table.
  filer->writeName(6, impl->linetypeName());
  if (version <= OdDb::kDwgVersionR14) return;
  const bool plottable = impl->effectivePlottable();
  // For a plottable layer the group is left out unless the filer is a bag filer or asks for
  // default values. A reader that meets no group 290 leaves its flag alone.
  if (filer->kindOfFiler() == OdDbFiler::kBagFiler || !plottable || filer->writesDefaultValues())
    filer->writeBool(290, plottable);
  // DXF takes the lineweight itself, so 25 is written as 25, where DWG stores an index into the
  // lineweight table.
  filer->writeInt16(370, impl->m_lineweight);
  filer->writeObjectId(390, impl->plotStyleIdOrDefault());
  if (version <= OdDb::kDwgVersionR2004) return;
  filer->writeObjectId(347, impl->materialIdOrGlobal());
  if (version >= OdDb::kDwgVersion30) filer->writeObjectId(348, impl->m_extraHandle);
}

// Groups are told apart by their codes, so they may come in any order and a missing one leaves its
// field unchanged.
OdResult OdDbLayerTableRecord::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult status = OdDbSymbolTableRecord::readDxfFields(filer);
  if (status != eOk) return status;
  // Without this subclass marker there are no layer fields to read. That is not an error, and the
  // record keeps its present values.
  if (!filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbLayerTableRecord")))) return eOk;
  LayerImpl* impl = implOf(this);
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 2: impl->storeName(filer->readString()); break;
      case 6: {
        const OdString name = filer->readString();
        OdDbDatabase* database = databaseFor(impl, filer);
        OdDbSymbolTablePtr table;
        if (database)
          table = OdDbSymbolTable::tryCast(database->idOfLinetypeTable().fetchObject(OdDb::kForRead).heldObject());
        // A table at hand settles the name now. With neither a table nor a loader, the name is
        // dropped and the linetype stays as it was.
        if (!table.isNull()) {
          setLinetypeObjectId(table->lookupId(name));
        } else if (OdDbDxfLoadController* loader = OdDbDxfLoadController::loaderOf(filer)) {
          // The table is read later: the loader looks the name up once the whole file is read.
          loader->queueResolver(makeLinetypeDxfLoadResolver(impl->m_id, name).get());
        }
        break;
      }
      case 62: readDxfColorIndex(impl, filer, this); break;
      // Replaces the whole flag byte at once, so frozen, locked and frozen in new viewports all
      // come from this group. Only the low 8 bits are kept.
      case 70: impl->setFlagsValue(static_cast<OdUInt8>(filer->readInt16() & 0xFF)); break;
      case 290: impl->m_plottable = filer->readBool(); break;
      case 347: impl->m_materialId = filer->readObjectId(); break;
      case 348: impl->m_extraHandle = filer->readObjectId(); break;
      case 390: impl->m_plotStyleId = filer->readObjectId(); break;
      case 370: impl->m_lineweight = filer->readInt16(); break;
      case 420:
        // The group code has already been taken by the switch. Stepping back lets the colour read
        // its group from the start, code included.
        filer->replayCurrentItem();
        impl->m_color.readDxfGroup(filer);
        break;
      default: break;  // the group is skipped
    }
  }
  return eOk;
}

OdResult OdDbLayerTableRecord::readDxfFieldsR12(OdDbDxfFiler* filer) {
  requireWritable();
  if (filer->atNextObjectStart()) return eOk;
  LayerImpl* impl = implOf(this);
  // Stops in front of extended data or the next object without consuming it, so that whoever reads
  // next finds it there.
  while (!filer->atXdataStart() && !filer->atNextObjectStart()) {
    switch (filer->nextGroupCode()) {
      case 2: impl->storeName(filer->readString()); break;
      case 6: {
        // The name is looked up at once, with no resolver queued for later, so the linetype must
        // already be in the drawing when the layer is read.
        const OdDbObjectId id = findLinetypeIdByName(filer->readString(), databaseFor(impl, filer));
        requireWritable();
        impl->assignLinetypeId(id);
        break;
      }
      case 62: readDxfColorIndex(impl, filer, this); break;
      case 70: impl->setFlagsValue(static_cast<OdUInt8>(filer->readInt16() & 0xFF)); break;
      default: break;
    }
  }
  return eOk;
}

// Beyond what the base writes, only the signed colour index and the linetype name are kept.
// Lineweight, plot style, material, true colour and the plottable flag are not written here.
void OdDbLayerTableRecord::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  LayerImpl* impl = implOf(this);
  requireReadable();
  OdDbSymbolTableRecord::writeDxfFieldsR12(filer);
  filer->writeInt16(62, impl->colorIndexSigned(true));
  filer->writeName(6, impl->linetypeName());
}
