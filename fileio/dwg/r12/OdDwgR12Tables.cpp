// The fixed-size table records of R12 and older files: the part common to every record, the name
// repair, each table's own fields, and the standard records and header references settled once
// all tables are in.
#include "fileio/dwg/r12/OdDwgR12FileLoader.h"
#include "database/nongraphical/OdDbMlineStyle.h"

#include "fileio/dwg/r12/OdDwgR12DimStyleFields.h"

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/header/OdDbHeaderVariables.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/nongraphical/OdDbDictionaryWithDefault.h"
#include "database/tables/OdDbArrowBlocks.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbDimStyleTableRecordImpl.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbLayerTableRecordImpl.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "database/tables/OdDbRegAppTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/tables/OdDbTextStyleTableRecordImpl.h"
#include "database/tables/OdDbUCSTableRecord.h"
#include "database/tables/OdDbVXTableRecord.h"
#include "database/tables/OdDbViewTableRecord.h"
#include "database/tables/OdDbAbstractViewTableRecordImpl.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "database/tables/OdDbViewportTableRecordImpl.h"
#include "runtime/errors/OdError.h"
#include "database/core/OdDbLoadRepair.h"

#include <cmath>

namespace {

OdCmColor tableIndexedColor(OdInt16 index) {
  OdCmColor color;
  color.setColorIndexValue(index);
  return color;
}

// Gives a null id both when the id yields no symbol table and when the table is empty, so the
// caller must accept null. The first record is the first in iteration order.
OdDbObjectId firstRecordOf(const OdDbObjectId& tableId) {
  OdDbObjectPtr object = tableId.fetchObject(OdDb::kForRead);
  OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::tryCast(object.get());
  if (table.isNull()) return OdDbObjectId();
  OdDbSymbolTableIteratorPtr it = table->makeIterator();
  return it->isDone() ? OdDbObjectId() : it->currentId();
}

// A null id stands for an absent table as well as for an absent name; callers cannot tell the two
// apart.
OdDbObjectId lookUp(const OdDbObjectId& tableId, const OdChar* name) {
  OdDbObjectPtr object = tableId.fetchObject(OdDb::kForRead);
  OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::tryCast(object.get());
  return table.isNull() ? OdDbObjectId() : table->lookupId(OdString(name));
}

// Unlike the two readers above, this throws when the table cannot be opened or is of another
// class, so callers use the result without a null test.
OdSmartPtr<OdDbSymbolTable> openForWrite(const OdDbObjectId& tableId) {
  OdDbObjectPtr object = tableId.fetchObjectOrThrow(OdDb::kForWrite);
  return OdDbSymbolTable::castOrThrow(object.get());
}

// The view mode word: its low byte, exclusive-or 0x10, holds the perspective, front clip, back
// clip, UCS follow and front-clip-at-eye bits.
void applyViewMode(OdDbAbstractViewTableRecord* view, OdUInt16 word, bool viewport) {
  // The exclusive-or turns over bit 0x10 alone, because that bit is stored inverted. A stored 0x00
  // becomes 0x10, front clip at the eye; a stored 0x11 becomes 0x01, perspective on and front clip
  // not at the eye.
  const OdUInt8 mode = static_cast<OdUInt8>((word & 0xFF) ^ 0x10);
  view->setPerspectiveOn((mode & 0x01) != 0);
  view->setFrontClipOn((mode & 0x02) != 0);
  view->setBackClipOn((mode & 0x04) != 0);
  view->setFrontClipAtEye((mode & 0x10) != 0);
  // The cast is unchecked: pass true for viewport records alone. For a plain view the UCS follow
  // bit is dropped.
  if (viewport) static_cast<OdDbViewportTableRecord*>(view)->setUcsFollowOn((mode & 0x08) != 0);
}

// The search starts at index 1, so a bar in first place does not count: "A|B" gives true, "|B"
// gives false.
bool hasBarAfterFirst(const OdString& name) { return name.getLength() > 1 && name.indexOfCharFrom(OD_T('|'), 1) > 0; }

}  // namespace

// Reads the leading fields in stored order: flags, 32 bytes of name, then a block index in
// versions above 13. The table's own fields follow in the same filer, so a field read too many or
// too few here would shift everything readRecordBody takes.
void OdDwgR12FileLoader::readCommonRecord(OdR12DwgFiler& filer, OdDbSymbolTableRecord* record, OdString& name,
                                          OdUInt8& flags) {
  OdDbSymbolTableRecordImpl* impl = OdDbSymbolTableRecordImpl::getImpl(record);
  flags = filer.readUInt8();
  impl->setFlagsValue(flags);
  // The bit is cleared on the record after the whole byte is set, which would otherwise bring it
  // back. The caller's copy in flags still has the bit as stored.
  impl->setFlagBit(0x20, false);
  name = filer.readFixedText(32);
  if (m_fileVersion > 13) {
    const OdInt16 xrefBlock = filer.readInt16();
    // A record depends on an external reference when it has both a block index of 0 or more and a
    // barred name. The index is read before this test, whatever the name, to keep the filer in
    // step.
    if (xrefBlock >= 0 && hasBarAfterFirst(name)) {
      const OdDbObjectId blockId = lookupRecordIndex(kR12Block, xrefBlock);
      if (!blockId.isNull()) {
        // The block id and flag 0x10 are set together, so an index that finds no block leaves the
        // record without either.
        impl->setXrefBlockIdRaw(blockId);
        impl->setFlagBit(0x10, true);
      }
    }
  }
}

// Settles the name and sets it on the record. On return, name holds the final text, which can
// differ from the stored one. Blocks, viewports and the remaining tables follow different rules on
// empty and duplicate names.
void OdDwgR12FileLoader::repairRecordName(OdDbSymbolTable* table, OdDbSymbolTableRecord* record, int kind,
                                          OdUInt32 number, OdString& name) {
  // A VX record takes its name from its link number in readRecordBody, so there is nothing to
  // repair here.
  if (kind == kR12Vx) return;
  if (kind == kR12Block) {
    OdDbSymbolTableRecordImpl* impl = OdDbSymbolTableRecordImpl::getImpl(record);
    // An unnamed block becomes an anonymous one: it gets the name "*U" and flag 0x01, which go
    // together.
    if (name.isEmpty()) {
      name = OdString(OD_T("*U"));
      impl->setFlagBit(0x01, true);
    }
    // Names starting with an asterisk may repeat among blocks, so they skip the duplicate check;
    // an empty name has just become one of them.
    if (name.getLength() == 0 || name[0] != OD_T('*')) resolveDuplicateName(table, record, number, name);
    record->setRecordName(name);
    return;
  }
  // The record number makes the made-up name traceable: an unnamed record 5 becomes "$TEMP_REC5".
  // It still passes through the duplicate check below.
  if (name.isEmpty()) name.printFormatted(OD_T("%ls%d"), OD_T("$TEMP_REC"), static_cast<int>(number));
  // Viewports may share a name, as the tiles of one "*Active" configuration do; renaming them
  // would break the configuration apart.
  if (kind != kR12Viewport) resolveDuplicateName(table, record, number, name);
  record->setRecordName(name);
}

// Decides which of two records of one name gives way. A placeholder already in the table loses the
// name to the newcomer; otherwise the newcomer is renamed through name, and the caller must then
// set that name on the record.
void OdDwgR12FileLoader::resolveDuplicateName(OdDbSymbolTable* table, OdDbSymbolTableRecord* record, OdUInt32 number,
                                              OdString& name) {
  const OdDbObjectId existingId = table->lookupId(name, true);
  if (existingId.isNull()) return;
  OdString renamed = name;
  // Each round lengthens the name, and the table holds finitely many: the loop ends.
  do {
    // The number is appended to the previous attempt: for "WALL" and number 3 the tries are
    // "WALL_3", then "WALL_3_3". A separate string takes the result because the old text is an
    // argument of the same formatting call.
    OdString next;
    next.printFormatted(OD_T("%ls_%d"), renamed.c_str(), static_cast<int>(number));
    renamed = next;
  } while (!table->lookupId(renamed, true).isNull());
  OdDbObjectPtr existingObject = existingId.fetchObject(OdDb::kForWrite, true);
  OdSmartPtr<OdDbSymbolTableRecord> existing = OdDbSymbolTableRecord::tryCast(existingObject.get());
  const bool existingIsPlaceholder =
      !existing.isNull() && OdDbSymbolTableRecordImpl::getImpl(existing.get())->flagBit(kR12PlaceholderMark);
  const bool newIsPlaceholder = OdDbSymbolTableRecordImpl::getImpl(record)->flagBit(kR12PlaceholderMark);
  // Copied before name may be overwritten below, since the message has to quote the name that
  // clashed.
  const OdString existingName = name;
  if (existingIsPlaceholder) {
    // The renamed text goes to the placeholder and name stays untouched, so the real record keeps
    // the name it has in the file.
    existing->setRecordName(renamed);
    // The lists keep the name the record had in the file order.
    for (R12TableEntry& entry : tables) {
      // The id is compared rather than the name, so that the entries of this one record change and
      // others of the same name stay.
      for (size_t i = 0; i < entry.recordIds.size(); ++i)
        if (entry.recordIds[i] == existingId) entry.recordNames[i] = renamed;
    }
  } else {
    name = renamed;
  }
  // Placeholders stand for no record the user would know, so a clash with one is settled without a
  // report. The test comes after the renaming, which is needed in either case.
  if (existingIsPlaceholder || newIsPlaceholder) return;
  OdDbHostAppServices& host = hostServicesFor(m_database);
  const OdString text = host.formatCodeMessage(eMsgDuplicateRecordNameLs, existingName.c_str());
  // The repair is noted with or without an audit. After that the message goes one way: to the
  // audit, counted as both found and fixed, or to the host as a warning.
  odDbNoteObjectRepair(m_database, record, kTableRecordRenamed,
                       odDbRepairDetail(text, OdString(OD_T("named \"")) + renamed + OD_T("\"")));
  if (OdDbAuditInfo* audit = dynamic_cast<OdDbAuditInfo*>(currentAuditInfo())) {
    audit->countFoundErrors(1);
    audit->countFixedErrors(1);
    audit->reportObjectError(record, text, host.formatCodeMessage(eMsgInvalid), host.formatCodeMessage(eMsgRepaired));
  } else {
    host.warnObject(OdString(OD_T("AcDbSymbolTableRecord: ")) + text + OD_T(" - ") +
                    host.formatCodeMessage(eMsgRepaired));
  }
}

// Reads the fields that follow the common part, straight from the filer, so the order of the reads
// is the file layout and even an unused field must be consumed. Flags set by readCommonRecord
// steer some cases. Several values are filed as other records' indexes and resolve to null if
// those records are not yet loaded.
void OdDwgR12FileLoader::readRecordBody(int kind, OdR12DwgFiler& f, OdDbSymbolTableRecord* record,
                                        const OdString& name) {
  OdDbDatabaseFiling* db = OdDbDatabaseFiling::of(m_database);
  OdDbSymbolTableRecordImpl* common = OdDbSymbolTableRecordImpl::getImpl(record);
  switch (kind) {
    // The upper two bits are not part of the address: 0x40000123 is kept as 0x123. One entry is
    // added per block record, and just its position in the list ties it to the record.
    case kR12Block: blockDefinitionAddresses.push_back(f.readUInt32() & 0x3FFFFFFFu); return;
    case kR12Linetype: {
      OdSmartPtr<OdDbLinetypeTableRecord> linetype = OdDbLinetypeTableRecord::castOrThrow(record);
      linetype->setDescription(f.readFixedText(48));
      linetype->setAlignment(f.readUInt8());
      int dashes = f.readUInt8();
      // The cap bounds the read loop as well as the record: with a stored count of 200, 12 dashes
      // are read and set.
      if (dashes > 12) dashes = 12;
      if (dashes > 0) linetype->setNumDashes(dashes);
      // The length is filed ahead of the dashes, so it is read here and set after them. It is kept
      // as stored, not summed from the dashes.
      const double length = f.readStoredDouble();
      for (int i = 0; i < dashes; ++i) linetype->setDashLengthAt(i, f.readStoredDouble());
      linetype->setPatternLength(length);
      return;
    }
    case kR12Layer: {
      OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::castOrThrow(record);
      // A negative colour marks a layer that is off: -3 gives an off layer of colour 3. The wider
      // type lets -32768 be negated without overflow; the resulting 32768 then fails the range
      // check.
      OdInt32 color = f.readInt16();
      if (color < 0) {
        layer->setIsOff(true);
        color = -color;
      }
      // A placeholder gets colour 7 without a report. For other layers 0 and 256 are already out
      // of range and are reported, then replaced by 7. The message shows the value without its
      // sign, and the layer stays off if the sign said so.
      if (common->flagBit(kR12PlaceholderMark)) {
        color = 7;
      } else if (color < 1 || color > 255) {
        OdDbHostAppServices& host = hostServicesFor(m_database);
        const OdString value = host.formatCodeMessage(eMsgColorIndexD, static_cast<int>(color));
        odDbNoteObjectRepair(m_database, record, kValueRepaired,
                             odDbRepairDetail(value, host.formatCodeMessage(eMsgSetToD_506, 7)));
        if (OdDbAuditInfo* audit = dynamic_cast<OdDbAuditInfo*>(currentAuditInfo())) {
          audit->countFoundErrors(1);
          audit->countFixedErrors(1);
          audit->reportObjectError(record, value, host.formatCodeMessage(eMsgNot1255),
                                   host.formatCodeMessage(eMsgSetToD_506, 7));
        } else {
          host.warnObject(name + OD_T(": ") + value);
        }
        color = 7;
      }
      OdDbLayerTableRecordImpl::getImpl(layer.get())->m_color.setColorIndexValue(static_cast<OdInt16>(color));
      const OdInt16 linetype = f.readInt16();
      // A layer from an external reference takes its stored linetype just when VISRETAIN is on.
      // The two reserved indexes use the ids that findStandardLinetypes looked up, so it must run
      // before layers are read; a null id leaves the layer's linetype as it was.
      if ((db->header().VISRETAIN || !hasBarAfterFirst(name)) && linetype >= 0) {
        OdDbObjectId linetypeId;
        if (linetype == 0x7FFE)
          linetypeId = m_byBlockLinetype;
        else if (linetype == 0x7FFF)
          linetypeId = m_byLayerLinetype;
        else
          linetypeId = lookupRecordIndex(kR12Linetype, linetype);
        if (!linetypeId.isNull()) layer->setLinetypeObjectId(linetypeId);
      }
      // The value is not used, but reading it leaves the filer at the end of the record's fields.
      if (m_fileVersion > 13) f.readInt16();
      return;
    }
    case kR12TextStyle: {
      OdSmartPtr<OdDbTextStyleTableRecord> style = OdDbTextStyleTableRecord::castOrThrow(record);
      OdDbTextStyleTableRecordImpl* numbers = OdDbTextStyleTableRecordImpl::getImpl(style.get());
      numbers->storeFiledNumber(40, f.readStoredDouble());
      numbers->storeFiledNumber(41, f.readStoredDouble());
      numbers->storeFiledNumber(50, f.readStoredDouble());
      // The generation byte lies between the numbers stored under 50 and 42, so the last number
      // cannot be read along with the first three.
      const OdUInt8 generation = f.readUInt8();
      style->setIsBackwards((generation & 2) != 0);
      style->setIsUpsideDown((generation & 4) != 0);
      numbers->storeFiledNumber(42, f.readStoredDouble());
      style->setFontFileName(f.readFixedText(64));
      // With flag 0x01 set, the big font field is neither read nor set. As it is the last field
      // taken here, leaving it out shifts no later read of this record.
      if (!common->flagBit(0x01)) style->setBigFontFileName(f.readFixedText(64));
      return;
    }
    case kR12View: {
      OdSmartPtr<OdDbViewTableRecord> view = OdDbViewTableRecord::castOrThrow(record);
      // The sizes as stored: what no view can use is taken in its place once the record is read.
      OdDbAbstractViewTableRecordImpl* values = OdDbAbstractViewTableRecordImpl::getImpl(view.get());
      values->m_height = f.readDouble();
      view->setCenterPointValue(f.readPoint2d());
      values->m_width = f.readDouble();
      view->setViewDirectionValue(f.readVector3d());
      // Records of versions below 12 end with the direction as far as this reader goes; the
      // remaining view values keep what the new record started with.
      if (m_fileVersion >= 12) {
        applyViewMode(view.get(), f.readUInt16(), false);
        view->setTargetValue(f.readPoint3d());
        view->setLensLengthValue(f.readDouble());
        view->setViewTwistValue(f.readDouble());
        view->setFrontClipDistanceValue(f.readDouble());
        view->setBackClipDistanceValue(f.readDouble());
        const OdUInt16 render = f.readUInt16();
        // Modes 0 to 6 are accepted; 7 or more falls back to 0 and is not reported here.
        view->setRenderModeValue(render <= 6 ? static_cast<OdUInt8>(render) : 0);
      }
      // A deleted record, which the drawing does not keep, is not named.
      values->takeUsableValues(m_database, !common->flagBit(kR12PlaceholderMark));
      return;
    }
    case kR12Ucs: {
      OdSmartPtr<OdDbUCSTableRecord> ucs = OdDbUCSTableRecord::castOrThrow(record);
      ucs->setOrigin(f.readPoint3d());
      ucs->setXAxis(f.readVector3d());
      ucs->setYAxis(f.readVector3d());
      return;
    }
    case kR12Viewport: {
      OdSmartPtr<OdDbViewportTableRecord> vport = OdDbViewportTableRecord::castOrThrow(record);
      // The corners come first in the record but are held back until the end, where they are
      // checked as a pair.
      OdGeFlatPoint lower = f.readPoint2d();
      OdGeFlatPoint upper = f.readPoint2d();
      vport->setTargetValue(f.readPoint3d());
      vport->setViewDirectionValue(f.readVector3d());
      vport->setViewTwistValue(f.readDouble());
      // The sizes as stored: what no view can use is taken in its place once the record is read.
      OdDbAbstractViewTableRecordImpl* values = OdDbAbstractViewTableRecordImpl::getImpl(vport.get());
      const double height = f.readDouble();
      values->m_height = height;
      vport->setCenterPointValue(f.readPoint2d());
      // The view's width to its height, as the DXF group 41 of the same record holds it.
      const double ratio = f.readDouble();
      // A height of 10 and a ratio of 1.5 give a width of 15. A ratio within 1e-10 of zero gives a
      // width equal to the height. A negative ratio passes through, leaving the negative width to
      // takeUsableValues below.
      values->m_width = ratio > 1e-10 || ratio < -1e-10 ? height * ratio : height;
      vport->setLensLengthValue(f.readDouble());
      vport->setFrontClipDistanceValue(f.readDouble());
      vport->setBackClipDistanceValue(f.readDouble());
      applyViewMode(vport.get(), f.readUInt16(), true);
      vport->setCircleZoomPercent(f.readInt16());
      vport->setFastZoomOn(f.readInt16() != 0);
      // Two switches share this word: bit 1 shows the icon and bit 2 puts it at the origin, so 3
      // means both.
      const OdInt16 icon = f.readInt16();
      vport->setUcsIconOn((icon & 1) != 0);
      vport->setUcsIconAtOrigin((icon & 2) != 0);
      vport->setSnapOn(f.readInt16() != 0);
      vport->setGridOn(f.readInt16() != 0);
      vport->setSnapStyle(f.readInt16() != 0);
      vport->setSnapIsoPair(f.readInt16());
      vport->setSnapAngle(f.readDouble());
      vport->setSnapBase(f.readPoint2d());
      vport->setSnapSpacing(f.readPoint2d());
      vport->setGridSpacing(f.readPoint2d());
      values->takeUsableValues(m_database, !common->flagBit(kR12PlaceholderMark));
      // Both corners must lie in the unit square, edges included, and the lower must be strictly
      // less in x and in y. Corners (0.5, 0) and (0.5, 1) fail for having no width. A coordinate
      // that is not a number fails as well, since its comparisons are false.
      const bool inside = lower.x >= 0 && lower.x <= 1 && lower.y >= 0 && lower.y <= 1 && upper.x >= 0 &&
                          upper.x <= 1 && upper.y >= 0 && upper.y <= 1 && lower.x < upper.x && lower.y < upper.y;
      if (!inside) {
        if (OdDbAuditInfo* audit = dynamic_cast<OdDbAuditInfo*>(currentAuditInfo())) {
          OdDbHostAppServices& host = hostServicesFor(m_database);
          audit->countFoundErrors(1);
          audit->countFixedErrors(1);
          audit->reportObjectError(
              record, host.formatCodeMessage(eMsgTilemodeViewportCornersGGGG, lower.x, lower.y, upper.x, upper.y),
              host.formatCodeMessage(eMsgNotWithin0011), host.formatCodeMessage(eMsgSetTo0011));
        }
        // Both corners are replaced even if one alone was bad, and whether or not an audit is
        // running; the audit decides about the report alone.
        lower = OdGeFlatPoint(0.0, 0.0);
        upper = OdGeFlatPoint(1.0, 1.0);
      }
      vport->setLowerLeftCorner(lower);
      vport->setUpperRightCorner(upper);
      return;
    }
    case kR12RegApp:
      // An application record has no fields of its own. Clearing 0x10 also undoes what
      // readCommonRecord sets for a barred name with a block.
      common->setFlagBit(0x10, false);
      common->setFlagBit(0x20, false);
      return;
    case kR12DimStyle: {
      OdSmartPtr<OdDbDimStyleTableRecord> style = OdDbDimStyleTableRecord::castOrThrow(record);
      OdDbDimStyleTableRecordImpl* d = OdDbDimStyleTableRecordImpl::getImpl(style.get());
      // None of the fields read below supplies a text style, so the first one in the table is
      // taken; it is null while that table is empty.
      d->m_DIMTXSTY = firstRecordOf(m_database->idOfTextStyleTable());
      // The order of the pointers in the r12dimstyle lists is the order of the fields in the file.
      // Reordering a list would put values into the wrong variables without any error.
      for (double* real : r12dimstyle::reals(*d)) *real = f.readStoredDouble();
      for (OdUInt8* flag : r12dimstyle::leadingSwitches(*d)) *flag = f.readUInt8() != 0 ? 1 : 0;
      // DIMTAD, DIMZIN and DIMALTD hold numbers, so they are kept as stored, while the switches
      // around them are reduced to 0 or 1.
      d->m_DIMTAD = f.readUInt8();
      d->m_DIMZIN = f.readUInt8();
      d->m_DIMALT = f.readUInt8() != 0 ? 1 : 0;
      d->m_DIMALTD = f.readUInt8();
      for (OdUInt8* flag : r12dimstyle::trailingSwitches(*d)) *flag = f.readUInt8() != 0 ? 1 : 0;
      d->m_DIMPOST = f.readFixedText(16);
      d->m_DIMAPOST = f.readFixedText(16);
      const auto arrows = r12dimstyle::arrows(*d);
      for (int i = 0; i < 3; ++i) {
        // Each name takes 33 bytes, and the three are read in the order of the arrows list; the
        // same index serves m_fileArrowNames. An empty name means a null block id and leaves no
        // name to settle later.
        const OdString arrow = f.readFixedText(33);
        const OdDbObjectId block = arrow.isEmpty() ? OdDbObjectId() : findOrCreateArrowBlock(m_database, arrow);
        // An arrow whose block is not in the drawing stays a name until the block is made.
        if (block.isNull()) d->m_fileArrowNames[i] = arrow;
        *arrows[i] = block;
      }
      // The three colour indexes are taken as stored, without the range check that layers get.
      d->m_DIMCLRD = tableIndexedColor(f.readInt16());
      d->m_DIMCLRE = tableIndexedColor(f.readInt16());
      d->m_DIMCLRT = tableIndexedColor(f.readInt16());
      d->m_DIMTFAC = f.readStoredDouble();
      d->m_DIMGAP = f.readStoredDouble();
      return;
    }
    case kR12Vx: {
      OdInt64 address = f.readInt32();
      // The value -1 means no address and is kept. Other negative values have the top bit set,
      // which marks an offset from extrasStart: a stored 0x80000010 becomes extrasStart + 0x10.
      if (address < -1) address = static_cast<OdInt64>(extrasStart) + (address & 0x7FFFFFFF);
      const OdInt16 linked = f.readInt16();
      OdString vxName;
      // The name is the link number in decimal, or empty when there is no link or no address.
      if (linked != 0 && address != -1) vxName.printFormatted(OD_T("%d"), static_cast<int>(linked));
      record->setRecordName(vxName);
      // The address is kept beside the record's id so that the viewport entity can be matched
      // later; the record must therefore have its id by now.
      viewportEntityLinks.push_back({record->ownId(), address});
      return;
    }
    default: return;
  }
}

// Keeps the two ids for readRecordBody and completeTablesAndHeader, so it has to run before both.
// Either is null when the table lacks the name. Ids the database already has are not replaced.
void OdDwgR12FileLoader::findStandardLinetypes() {
  OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(m_database);
  m_byBlockLinetype = lookUp(m_database->idOfLinetypeTable(), OD_T("ByBlock"));
  m_byLayerLinetype = lookUp(m_database->idOfLinetypeTable(), OD_T("ByLayer"));
  if (impl->byBlockLinetypeId().isNull()) impl->byBlockLinetypeId() = m_byBlockLinetype;
  if (impl->byLayerLinetypeId().isNull()) impl->byLayerLinetypeId() = m_byLayerLinetype;
}

namespace {

// The record of the name; when the table lacks it, a new one made ready before and after it is
// added.
template <class Record, class Before = void (*)(Record*), class After = void (*)(Record*)>
OdDbObjectId findOrAdd(
    const OdDbObjectId& tableId, const OdChar* name, Before before = [](Record*) {}, After after = [](Record*) {}) {
  OdSmartPtr<OdDbSymbolTable> table = openForWrite(tableId);
  OdDbObjectId id = table->lookupId(OdString(name));
  // An existing record is returned as it is: neither function runs on it, so the drawing's own
  // settings win over the defaults.
  if (!id.isNull()) return id;
  OdSmartPtr<Record> record = Record::newInstance();
  record->setRecordName(OdString(name));
  // The name and the first function come before the record enters the table; the second function
  // serves settings that are made once it belongs to the database.
  before(record.get());
  id = table->addRecord(record.get());
  after(record.get());
  return id;
}

template <class Setter>
void keepSetting(Setter&& set) {
  // Refused values alone are swallowed. Any other error still leaves the load, so a real failure
  // is not mistaken for an odd header value.
  try {
    set();
  } catch (const OdError& error) {
    if (error.code() != eInvalidInput) throw;
  }
}

}  // namespace

// Runs after all tables are read and findStandardLinetypes has been called. It first makes sure
// the standard records exist and points the header at them, then lets the header's stored indexes
// override those defaults. Reversing the two halves would lose the drawing's current layer, styles
// and linetype.
void OdDwgR12FileLoader::completeTablesAndHeader() {
  OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(m_database);
  OdDbHeaderVariables& h = impl->header();

  // Layer "0".
  {
    const OdDbObjectId zero = findOrAdd<OdDbLayerTableRecord>(m_database->idOfLayerTable(), OD_T("0"));
    impl->layerZeroId() = zero;
    OdDbObjectPtr object = zero.fetchObjectOrThrow(OdDb::kForWrite);
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::castOrThrow(object.get());
    // This applies to a layer "0" read from the file as well as to a new one. A dictionary without
    // a default entry leaves the layer's plot style alone.
    OdDbObjectPtr styles = m_database->idOfPlotStyleNameDictionary().fetchObject(OdDb::kForRead);
    if (OdDbDictionaryWithDefault* dictionary = dynamic_cast<OdDbDictionaryWithDefault*>(styles.get()))
      layer->setPlotStyleNameId(dictionary->defaultId());
    h.CLAYER = zero;
  }
  // Text style "Standard".
  {
    const OdDbObjectId standard = findOrAdd<OdDbTextStyleTableRecord>(
        m_database->idOfTextStyleTable(), OD_T("Standard"),
        [](OdDbTextStyleTableRecord* style) { style->applyDefaults(false); },
        [](OdDbTextStyleTableRecord* style) { style->setFontFileName(OdString(OD_T("txt"))); });
    // Set before the dimension style below, which takes its text style from here if it has to be
    // created.
    h.TEXTSTYLE = standard;
    impl->dimensionVariables().m_DIMTXSTY = standard;
  }
  // Application "ACAD".
  impl->acadRegAppId() = findOrAdd<OdDbRegAppTableRecord>(m_database->idOfRegAppTable(), OD_T("ACAD"));
  // Viewport "*Active" from the kept header values.
  {
    OdSmartPtr<OdDbSymbolTable> vports = openForWrite(m_database->idOfViewportTable());
    // When the file supplied a viewport of this name, its own record stands and the header's view
    // values go unused.
    if (vports->lookupId(OdString(OD_T("*Active"))).isNull()) {
      OdDbViewportTableRecordPtr active = OdDbViewportTableRecord::newInstance();
      active->setRecordName(OdString(OD_T("*Active")));
      // Added before the settings, each of which is guarded by itself, so a refused value costs
      // that one setting and not the viewport.
      vports->addRecord(active.get());
      // Header values that a record refuses (a zero view size, the zero lens length of files
      // without one) leave the record's own value.
      keepSetting([&] { active->setCenterPointValue(viewCenter); });
      // The header gives no width: the view keeps the shape of a new drawing's.
      keepSetting([&] {
        // The two calls share one guard: if the height is refused, the width is not touched
        // either, and the record keeps a matching pair.
        active->setHeightValue(viewSize);
        active->setWidthValue(OdDbViewportTableRecord::defaultWidthFor(viewSize));
      });
      // Without a view size the header stores no view the record could take.
      OdDbViewportTableRecordImpl::getImpl(active.get())->m_viewNotStored = !(viewSize > 1e-10);
      keepSetting([&] { active->setSnapOn(snapMode != 0); });
      // Both spacings must be positive; a zero in either direction keeps the record's own spacing
      // for both.
      if (snapUnit.x > 1e-13 && snapUnit.y > 1e-13) keepSetting([&] { active->setSnapSpacing(snapUnit); });
      keepSetting([&] { active->setSnapBase(snapBase); });
      keepSetting([&] { active->setSnapAngle(snapAngle); });
      keepSetting([&] { active->setSnapStyle(snapStyle != 0); });
      keepSetting([&] { active->setSnapIsoPair(snapIsoPair); });
      keepSetting([&] { active->setGridOn(gridMode != 0); });
      keepSetting([&] { active->setGridSpacing(gridUnit); });
      // A zero vector gives no direction to look along, so the record's own direction stays.
      if (viewDirection.length() > 0.0) keepSetting([&] { active->setViewDirectionValue(viewDirection); });
      keepSetting([&] { active->setFastZoomOn(fastZoom != 0); });
      keepSetting([&] { active->setTargetValue(target); });
      keepSetting([&] { active->setLensLengthValue(lensLength); });
      keepSetting([&] { active->setViewTwistValue(viewTwist); });
      keepSetting([&] { active->setFrontClipDistanceValue(frontZ); });
      keepSetting([&] { active->setBackClipDistanceValue(backZ); });
      keepSetting([&] { active->setUcsIconOn((ucsIcon & 1) != 0); });
      keepSetting([&] { active->setUcsIconAtOrigin((ucsIcon & 2) != 0); });
    }
  }
  // Linetype "Continuous".
  impl->continuousLinetypeId() = findOrAdd<OdDbLinetypeTableRecord>(
      m_database->idOfLinetypeTable(), OD_T("Continuous"),
      [](OdDbLinetypeTableRecord* linetype) { linetype->setDescription(OdString(OD_T("Solid line"))); });
  // The current dimension style.
  {
    OdSmartPtr<OdDbSymbolTable> dimStyles = openForWrite(m_database->idOfDimStyleTable());
    // Three choices in order: the style named "Standard", the first style that is not a
    // placeholder, and at last a new "Standard".
    OdDbObjectId style = dimStyles->lookupId(OdString(OD_T("Standard")));
    if (style.isNull()) {
      for (OdDbSymbolTableIteratorPtr it = dimStyles->makeIterator(); !it->isDone(); it->advance()) {
        OdDbSymbolTableRecordPtr record = it->openCurrent();
        if (!record.isNull() && !OdDbSymbolTableRecordImpl::getImpl(record.get())->flagBit(kR12PlaceholderMark)) {
          style = it->currentId();
          break;
        }
      }
    }
    if (style.isNull()) {
      OdDbDimStyleTableRecordPtr standard = OdDbDimStyleTableRecord::newInstance();
      standard->setRecordName(OdString(OD_T("Standard")));
      style = dimStyles->addRecord(standard.get());
      OdDbDimStyleTableRecordImpl::getImpl(standard.get())->m_DIMTXSTY = h.TEXTSTYLE;
    }
    h.DIMSTYLE = style;
  }
  // Files up to R12 know no multiline styles: the drawing gets the standard one, as a new one does.
  addStandardMlineStyle(m_database);
  // The arrow block of the header, when the drawing has it.
  if (!arrowBlockName.isEmpty()) {
    // A null result leaves the dimension variables' arrow block as it was.
    const OdDbObjectId arrow = findOrCreateArrowBlock(m_database, arrowBlockName);
    if (!arrow.isNull()) impl->dimensionVariables().m_DIMBLK = arrow;
  }
  // The header's record indexes.
  auto resolve = [&](int table, OdInt32 index, OdDbObjectId& field) {
    // A negative index means none is stored. Such an index, or one that finds no record, leaves
    // the field with the default set earlier.
    if (index < 0) return;
    const OdDbObjectId id = lookupRecordIndex(table, index);
    if (!id.isNull()) field = id;
  };
  resolve(kR12Layer, currentLayerIndex, h.CLAYER);
  resolve(kR12TextStyle, currentTextStyleIndex, h.TEXTSTYLE);
  resolve(kR12DimStyle, currentDimStyleIndex, h.DIMSTYLE);
  resolve(kR12Ucs, ucsNameIndex, h.UCSNAME);
  resolve(kR12Ucs, paperUcsNameIndex, h.PUCSNAME);
  const OdInt32 k = currentLinetypeIndex;
  // Versions up to 13 also write 255 for ByBlock and 256 for ByLayer; in later versions these two
  // are plain record indexes. So 256 gives ByLayer in version 13 and looks up linetype record 256
  // in version 14.
  const bool old = m_fileVersion <= 13;
  // ByLayer is the answer for 0x7FFF, for 256 in the older versions, for a negative index and for
  // one that finds no record, so none of these needs a branch.
  h.CELTYPE = m_byLayerLinetype;
  if (k == 0x7FFE || (old && k == 255)) {
    h.CELTYPE = m_byBlockLinetype;
  } else if (k >= 0 && k != 0x7FFF && !(old && k == 256)) {
    resolve(kR12Linetype, k, h.CELTYPE);
  }
}
