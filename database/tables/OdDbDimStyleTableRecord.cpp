/*
 * Files dimension style records to and from DWG and DXF and holds the rules for erasing them and
 * picking their arrows. DWG data has no tags, so each reader must take the fields in exactly the
 * order and under the version tests of its writer; R14 and older use one layout, newer files
 * another. DXF goes by group codes, with one reader for the codes shared with R12 and a second for
 * the rest. DXF names that cannot be looked up during reading are collected in a state object and
 * handed to a resolver, which the load controller runs later.
 */
#include "database/tables/OdDbDimStyleTableRecord.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbTextHooks.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbDxfLoadController.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/tables/OdDbArrowBlocks.h"
#include "database/tables/OdDbDimStyleTableRecordImpl.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

ODDB_DEFINE_MEMBERS(OdDbDimStyleTableRecord, OdDbDimStyleTableRecordImpl, OdDbSymbolTableRecord, OdDbSymbolTableRecord)

namespace {

using Impl = OdDbDimStyleTableRecordImpl;

// Goes through requireReadable(), so it suits the public getters and writers. The raw variant
// below makes no such check and serves code that has already made its own or must work regardless
// of the open state.
Impl* readDimStyleImpl(const OdDbDimStyleTableRecord* record) { return static_cast<Impl*>(record->requireReadable()); }
Impl* rawDimStyleImpl(const OdDbDimStyleTableRecord* record) { return Impl::getImpl(record); }

// Takes a wide integer so that masked bits and file integers both fit: 0x80 gives 1, not 128.
OdUInt8 asBool(OdInt64 value) { return value != 0 ? 1 : 0; }

// A colour index of a file: negative ones are by block.
void setIndexColor(OdCmColor& color, OdInt16 index) { color.setColorIndexValue(index < 0 ? 0 : index); }

// The arrow block of a name read from a file; the null id while the name finds no block.
OdDbObjectId arrowFromName(OdDbDatabase* db, const OdString& name) {
  // Handled here because the lookup raises an error without a database, and an empty name is the
  // default arrow, which has no block.
  if (!db || name.isEmpty()) return OdDbObjectId();
  return findOrCreateArrowBlock(db, name);
}

// The order 0, 1, 2 matches DXF groups 5, 6, 7 and the order of the name arrays, which lets one
// index serve them all. The index is not checked, so it must stay in that range.
OdDbObjectId* arrowFields(Impl* impl, int i) {
  OdDbObjectId* fields[] = {&impl->m_DIMBLK, &impl->m_DIMBLK1, &impl->m_DIMBLK2};
  return fields[i];
}

// The fix-up of a DXF record that names its arrows, or lacks its text style, before the tables that
// hold them were read.
class DimStyleDxfLoadResolver : public DxfLoadResolver {
 public:
  // What to do about the text style: leave the one that was read, look for a named style and fall
  // back to the first of the table, or take the drawing's current one.
  enum TextStyleMode { kLeave = 0, kFirstStyle = 1, kCurrentStyle = 2 };
  // The name array decays to a pointer, so a caller must pass three entries. They are copied,
  // since the reading state they come from is gone when the fix-up runs.
  DimStyleDxfLoadResolver(const OdDbObjectId& record, int textStyleMode, const OdString names[3],
                          const OdString& textStyleName)
      : m_record(record), m_textStyleMode(textStyleMode), m_textStyleName(textStyleName) {
    for (int i = 0; i < 3; ++i) m_names[i] = names[i];
  }

  void resolve() override { applyFix(); }

  void applyFix() {
    // The record is held by id and checked again here, because it may have been erased between
    // reading and this call.
    if (m_record.isNull() || m_record.isErasedOrMissing()) return;
    OdDbObjectPtr object = m_record.fetchObject(OdDb::kForWrite);
    if (object.isNull()) return;
    OdDbDimStyleTableRecordPtr record = OdDbDimStyleTableRecord::tryCast(object.get());
    if (record.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDimStyleTableRecord::desc());
    Impl* impl = rawDimStyleImpl(record.get());
    OdDbDatabase* db = impl->m_pDatabase;
    // Both the style table and the arrow blocks belong to the database, so nothing can be fixed
    // without one.
    if (!db) return;
    if (m_textStyleMode == kFirstStyle) {
      // Cleared first so that the null test below tells whether the name lookup succeeded.
      impl->m_DIMTXSTY = OdDbObjectId();
      if (!db->idOfTextStyleTable().isNull()) {
        OdDbSymbolTablePtr styles =
            OdDbSymbolTable::castOrThrow(db->idOfTextStyleTable().fetchObjectOrThrow(OdDb::kForRead).get());
        // Some writers put the style's name where its handle belongs.
        if (!m_textStyleName.isEmpty()) impl->m_DIMTXSTY = styles->lookupId(m_textStyleName);
        // The first style serves when no name was given or the name is unknown. With an empty
        // table the iterator is done at once and the reference stays null.
        OdDbSymbolTableIteratorPtr it = styles->makeIterator(true, true);
        if (impl->m_DIMTXSTY.isNull() && !it->isDone()) impl->m_DIMTXSTY = it->currentId();
      }
    } else if (m_textStyleMode == kCurrentStyle) {
      impl->m_DIMTXSTY = db->getTEXTSTYLE();
    }
    // An empty name means that nothing is pending for that arrow, and its field is left alone. A
    // pending name that matches no block sets the field to null.
    for (int i = 0; i < 3; ++i)
      if (!m_names[i].isEmpty()) *arrowFields(impl, i) = arrowFromName(db, m_names[i]);
  }

 private:
  // An id rather than a pointer, so the waiting resolver does not keep the record open.
  OdDbObjectId m_record;
  int m_textStyleMode;
  OdString m_names[3];
  OdString m_textStyleName;
};

void queueResolver(OdDbDxfFiler* filer, const OdDbObjectId& record, int mode, const OdString names[3],
                   const OdString& textStyleName = OdString()) {
  OdDbDxfLoadController* loader = OdDbDxfLoadController::loaderOf(filer);
  // A filer that is not part of a DXF load has no controller; the names are then not resolved
  // later.
  if (!loader) return;
  OdSmartPtr<DxfLoadResolver> resolver =
      OdRxObjectImpl<DimStyleDxfLoadResolver>::createObject(record, mode, names, textStyleName);
  loader->queueResolver(resolver.get());
}

// ---- DWG

// DIMPOST and DIMAPOST in a file before Unicode: each run in the code page of the DIMTXSTY font,
// as the readers of such files decode them.
OdString postTextFor(const Impl* d, const OdString& text, int version) {
  // From R2007 on the text is written as it is. Since the encoding depends on DIMTXSTY, DIMPOST of
  // one style may be encoded differently from that of another.
  if (version >= OdDb::kDwgVersionR2007 || text.isEmpty()) return text;
  return odDbTextHooks().encodeTextForStyleCodePage(text, d->m_pDatabase, d->m_DIMTXSTY);
}

// The layout of R14 and older: writeDwgR14() must be changed together with this, as one field too
// many or too few shifts everything after it.
void readDwgR14(Impl* d, OdDbDwgFiler* filer) {
  // Eight switches share the first byte, from DIMTOL in the top bit to DIMTOFL in the lowest. A
  // byte of 0x30 sets DIMTIH and DIMTOH and clears the other six.
  const OdUInt8 flags = filer->readUInt8();
  d->m_DIMTOL = asBool(flags & 0x80);
  d->m_DIMLIM = asBool(flags & 0x40);
  d->m_DIMTIH = asBool(flags & 0x20);
  d->m_DIMTOH = asBool(flags & 0x10);
  d->m_DIMSE1 = asBool(flags & 0x08);
  d->m_DIMSE2 = asBool(flags & 0x04);
  d->m_DIMALT = asBool(flags & 0x02);
  d->m_DIMTOFL = asBool(flags & 0x01);
  d->m_DIMSAH = asBool(filer->readBool());
  d->m_DIMTIX = asBool(filer->readBool());
  d->m_DIMSOXD = asBool(filer->readBool());
  d->m_DIMALTD = filer->readUInt8();
  d->m_DIMZIN = filer->readUInt8();
  d->m_DIMSD1 = asBool(filer->readBool());
  d->m_DIMSD2 = asBool(filer->readBool());
  d->m_DIMTOLJ = filer->readUInt8();
  d->m_DIMJUST = filer->readUInt8();
  // DIMFIT and, further down, DIMUNIT are single values in this layout; they are converted to the
  // newer variables here and back by legacyDimfitValue() and legacyDimunitValue() on writing.
  d->applyLegacyDimfit(filer->readUInt8());
  d->m_DIMUPT = asBool(filer->readBool());
  d->m_DIMTZIN = filer->readUInt8();
  d->m_DIMALTZ = filer->readUInt8();
  d->m_DIMALTTZ = filer->readUInt8();
  d->m_DIMTAD = filer->readUInt8();
  d->applyLegacyDimunit(filer->readInt16());
  d->m_DIMAUNIT = filer->readInt16();
  d->m_DIMDEC = filer->readInt16();
  d->m_DIMTDEC = filer->readInt16();
  d->m_DIMALTU = filer->readInt16();
  d->m_DIMALTTD = filer->readInt16();
  // The order of the pointers is the order in the file, so the list may not be regrouped.
  for (double* real : {&d->m_DIMSCALE, &d->m_DIMASZ, &d->m_DIMEXO, &d->m_DIMDLI, &d->m_DIMEXE, &d->m_DIMRND,
                       &d->m_DIMDLE, &d->m_DIMTP, &d->m_DIMTM, &d->m_DIMTXT, &d->m_DIMCEN, &d->m_DIMTSZ, &d->m_DIMALTF,
                       &d->m_DIMLFAC, &d->m_DIMTVP, &d->m_DIMTFAC, &d->m_DIMGAP})
    *real = readStoredDouble(filer);
  d->m_DIMPOST = filer->readString();
  d->m_DIMAPOST = filer->readString();
  // Names resolve once the drawing's blocks are at hand: reading one object must not page in others.
  for (int i = 0; i < 3; ++i) {
    const OdString name = filer->readString();
    // An empty name is skipped, so a name remembered earlier for this arrow is not overwritten by
    // it.
    if (!name.isEmpty()) d->m_fileArrowNames[i] = name;
  }
  // This layout has room for a colour index only, one 16-bit value for each of the three colours.
  setIndexColor(d->m_DIMCLRD, filer->readInt16());
  setIndexColor(d->m_DIMCLRE, filer->readInt16());
  setIndexColor(d->m_DIMCLRT, filer->readInt16());
}

// Counterpart of readDwgR14(), field for field and bit for bit.
void writeDwgR14(const Impl* d, OdDbDwgFiler* filer) {
  OdUInt8 flags = 0;
  if (d->m_DIMTOL) flags |= 0x80;
  if (d->m_DIMLIM) flags |= 0x40;
  if (d->m_DIMTIH) flags |= 0x20;
  if (d->m_DIMTOH) flags |= 0x10;
  if (d->m_DIMSE1) flags |= 0x08;
  if (d->m_DIMSE2) flags |= 0x04;
  if (d->m_DIMALT) flags |= 0x02;
  if (d->m_DIMTOFL) flags |= 0x01;
  filer->writeUInt8(flags);
  filer->writeBool(d->m_DIMSAH != 0);
  filer->writeBool(d->m_DIMTIX != 0);
  filer->writeBool(d->m_DIMSOXD != 0);
  filer->writeUInt8(static_cast<OdUInt8>(d->m_DIMALTD));
  filer->writeUInt8(d->m_DIMZIN);
  filer->writeBool(d->m_DIMSD1 != 0);
  filer->writeBool(d->m_DIMSD2 != 0);
  filer->writeUInt8(d->m_DIMTOLJ);
  filer->writeUInt8(static_cast<OdUInt8>(d->m_DIMJUST));
  filer->writeUInt8(static_cast<OdUInt8>(d->legacyDimfitValue()));
  filer->writeBool(d->m_DIMUPT != 0);
  filer->writeUInt8(d->m_DIMTZIN);
  filer->writeUInt8(d->m_DIMALTZ);
  filer->writeUInt8(d->m_DIMALTTZ);
  filer->writeUInt8(static_cast<OdUInt8>(d->m_DIMTAD));
  filer->writeInt16(d->legacyDimunitValue());
  for (OdInt16 value : {d->m_DIMAUNIT, d->m_DIMDEC, d->m_DIMTDEC, d->m_DIMALTU, d->m_DIMALTTD})
    filer->writeInt16(value);
  for (double real : {d->m_DIMSCALE, d->m_DIMASZ, d->m_DIMEXO, d->m_DIMDLI, d->m_DIMEXE, d->m_DIMRND, d->m_DIMDLE,
                      d->m_DIMTP, d->m_DIMTM, d->m_DIMTXT, d->m_DIMCEN, d->m_DIMTSZ, d->m_DIMALTF, d->m_DIMLFAC,
                      d->m_DIMTVP, d->m_DIMTFAC, d->m_DIMGAP})
    filer->writeDouble(real);
  // Encoded for the file's version, since these two texts may use the code page of the style's
  // font.
  filer->writeString(postTextFor(d, d->m_DIMPOST, filer->fileVersion()));
  filer->writeString(postTextFor(d, d->m_DIMAPOST, filer->fileVersion()));
  const OdDbObjectId arrows[] = {d->m_DIMBLK, d->m_DIMBLK1, d->m_DIMBLK2};
  for (int i = 0; i < 3; ++i) {
    OdString name;
    // A set arrow is written under its block's name, or as an empty name if the block does not
    // open. A null arrow falls back to the name remembered from the file, so a name that was never
    // resolved survives saving again.
    if (!arrows[i].isNull()) {
      OdDbSymbolTableRecordPtr block = OdDbSymbolTableRecord::tryCast(arrows[i].fetchObject(OdDb::kForRead).get());
      if (!block.isNull()) name = block->recordName();
    } else {
      name = d->m_fileArrowNames[i];
    }
    filer->writeString(name);
  }
  filer->writeInt16(d->m_DIMCLRD.colorIndexValue());
  filer->writeInt16(d->m_DIMCLRE.colorIndexValue());
  filer->writeInt16(d->m_DIMCLRT.colorIndexValue());
}

// The layout after R14. Variables of later versions sit in the middle of the older ones, not at
// the end, so every version test here needs the same test at the same place in writeDwgR2000().
void readDwgR2000(Impl* d, OdDbDwgFiler* filer) {
  const int version = filer->fileVersion();
  d->m_DIMPOST = filer->readString();
  d->m_DIMAPOST = filer->readString();
  for (double* real : {&d->m_DIMSCALE, &d->m_DIMASZ, &d->m_DIMEXO, &d->m_DIMDLI, &d->m_DIMEXE, &d->m_DIMRND,
                       &d->m_DIMDLE, &d->m_DIMTP, &d->m_DIMTM})
    *real = readStoredDouble(filer);
  // Up to R2004 these four are absent from the stream and travel as extended data, which
  // upgradeAfterLoad() picks up.
  if (version > OdDb::kDwgVersionR2004) {
    d->m_DIMFXL = readStoredDouble(filer);
    d->m_DIMJOGANG = readStoredDouble(filer);
    d->m_DIMTFILL = filer->readInt16();
    d->m_DIMTFILLCLR.readDwg(filer);
  }
  for (OdUInt8* flag : {&d->m_DIMTOL, &d->m_DIMLIM, &d->m_DIMTIH, &d->m_DIMTOH, &d->m_DIMSE1, &d->m_DIMSE2})
    *flag = asBool(filer->readBool());
  d->m_DIMTAD = filer->readInt16();
  // Filed as 16 bits but held in one byte, as are the four narrow values further down.
  d->m_DIMZIN = static_cast<OdUInt8>(filer->readInt16());
  d->m_DIMAZIN = filer->readInt16();
  if (version > OdDb::kDwgVersionR2004) d->m_DIMARCSYM = filer->readInt16();
  for (double* real : {&d->m_DIMTXT, &d->m_DIMCEN, &d->m_DIMTSZ, &d->m_DIMALTF, &d->m_DIMLFAC, &d->m_DIMTVP,
                       &d->m_DIMTFAC, &d->m_DIMGAP, &d->m_DIMALTRND})
    *real = readStoredDouble(filer);
  d->m_DIMALT = asBool(filer->readBool());
  d->m_DIMALTD = filer->readInt16();
  for (OdUInt8* flag : {&d->m_DIMTOFL, &d->m_DIMSAH, &d->m_DIMTIX, &d->m_DIMSOXD}) *flag = asBool(filer->readBool());
  d->m_DIMCLRD.readDwg(filer);
  d->m_DIMCLRE.readDwg(filer);
  d->m_DIMCLRT.readDwg(filer);
  // The writer puts these eight and the next three, DIMDSEP, DIMTMOVE and DIMJUST, out in one run
  // of eleven 16-bit values; the sequence in the stream is the same.
  for (OdInt16* value : {&d->m_DIMADEC, &d->m_DIMDEC, &d->m_DIMTDEC, &d->m_DIMALTU, &d->m_DIMALTTD, &d->m_DIMAUNIT,
                         &d->m_DIMFRAC, &d->m_DIMLUNIT})
    *value = filer->readInt16();
  d->m_DIMDSEP = static_cast<OdChar>(filer->readInt16());
  d->m_DIMTMOVE = filer->readInt16();
  d->m_DIMJUST = filer->readInt16();
  d->m_DIMSD1 = asBool(filer->readBool());
  d->m_DIMSD2 = asBool(filer->readBool());
  for (OdUInt8* narrow : {&d->m_DIMTOLJ, &d->m_DIMTZIN, &d->m_DIMALTZ, &d->m_DIMALTTZ})
    *narrow = static_cast<OdUInt8>(filer->readInt16());
  d->m_DIMUPT = asBool(filer->readBool());
  d->m_DIMATFIT = filer->readInt16();
  if (version > OdDb::kDwgVersionR2004) d->m_DIMFXLON = asBool(filer->readBool());
  // Absent up to R2007; such files carry these five in the R2010 round-trip group instead.
  if (version > OdDb::kDwgVersionR2007) {
    d->m_DIMTXTDIRECTION = asBool(filer->readBool());
    d->m_DIMALTMZF = readStoredDouble(filer);
    d->m_DIMALTMZS = filer->readString();
    d->m_DIMMZF = readStoredDouble(filer);
    d->m_DIMMZS = filer->readString();
  }
  // The line weights come after the version-dependent fields, so a wrong version test above would
  // show up here as wrong weights.
  d->m_DIMLWD = filer->readInt16();
  d->m_DIMLWE = filer->readInt16();
}

// Counterpart of readDwgR2000(): the same order, the same widths and the same version tests.
void writeDwgR2000(const Impl* d, OdDbDwgFiler* filer) {
  const int version = filer->fileVersion();
  filer->writeString(postTextFor(d, d->m_DIMPOST, filer->fileVersion()));
  filer->writeString(postTextFor(d, d->m_DIMAPOST, filer->fileVersion()));
  for (double real : {d->m_DIMSCALE, d->m_DIMASZ, d->m_DIMEXO, d->m_DIMDLI, d->m_DIMEXE, d->m_DIMRND, d->m_DIMDLE,
                      d->m_DIMTP, d->m_DIMTM})
    filer->writeDouble(real);
  if (version > OdDb::kDwgVersionR2004) {
    filer->writeDouble(d->m_DIMFXL);
    filer->writeDouble(d->m_DIMJOGANG);
    filer->writeInt16(d->m_DIMTFILL);
    d->m_DIMTFILLCLR.writeDwg(filer);
  }
  for (OdUInt8 flag : {d->m_DIMTOL, d->m_DIMLIM, d->m_DIMTIH, d->m_DIMTOH, d->m_DIMSE1, d->m_DIMSE2})
    filer->writeBool(flag != 0);
  filer->writeInt16(d->m_DIMTAD);
  // The byte is widened to the 16 bits that the reader expects.
  filer->writeInt16(d->m_DIMZIN);
  filer->writeInt16(d->m_DIMAZIN);
  if (version > OdDb::kDwgVersionR2004) filer->writeInt16(d->m_DIMARCSYM);
  for (double real : {d->m_DIMTXT, d->m_DIMCEN, d->m_DIMTSZ, d->m_DIMALTF, d->m_DIMLFAC, d->m_DIMTVP, d->m_DIMTFAC,
                      d->m_DIMGAP, d->m_DIMALTRND})
    filer->writeDouble(real);
  filer->writeBool(d->m_DIMALT != 0);
  filer->writeInt16(d->m_DIMALTD);
  for (OdUInt8 flag : {d->m_DIMTOFL, d->m_DIMSAH, d->m_DIMTIX, d->m_DIMSOXD}) filer->writeBool(flag != 0);
  d->m_DIMCLRD.writeDwg(filer);
  d->m_DIMCLRE.writeDwg(filer);
  d->m_DIMCLRT.writeDwg(filer);
  // Eleven values in stream order; the last three are read back one by one.
  for (OdInt16 value : {d->m_DIMADEC, d->m_DIMDEC, d->m_DIMTDEC, d->m_DIMALTU, d->m_DIMALTTD, d->m_DIMAUNIT,
                        d->m_DIMFRAC, d->m_DIMLUNIT, static_cast<OdInt16>(d->m_DIMDSEP), d->m_DIMTMOVE, d->m_DIMJUST})
    filer->writeInt16(value);
  filer->writeBool(d->m_DIMSD1 != 0);
  filer->writeBool(d->m_DIMSD2 != 0);
  for (OdUInt8 narrow : {d->m_DIMTOLJ, d->m_DIMTZIN, d->m_DIMALTZ, d->m_DIMALTTZ}) filer->writeInt16(narrow);
  filer->writeBool(d->m_DIMUPT != 0);
  filer->writeInt16(d->m_DIMATFIT);
  if (version > OdDb::kDwgVersionR2004) filer->writeBool(d->m_DIMFXLON != 0);
  if (version > OdDb::kDwgVersionR2007) {
    filer->writeBool(d->m_DIMTXTDIRECTION != 0);
    filer->writeDouble(d->m_DIMALTMZF);
    filer->writeString(d->m_DIMALTMZS);
    filer->writeDouble(d->m_DIMMZF);
    filer->writeString(d->m_DIMMZS);
  }
  filer->writeInt16(static_cast<OdInt16>(d->m_DIMLWD));
  filer->writeInt16(static_cast<OdInt16>(d->m_DIMLWE));
}

// ---- DXF

bool isHandleText(const OdString& text) {
  // Accepts hexadecimal digits and blanks, and also an empty text. "1F" passes, "Standard" fails
  // at its first letter, and a name made of hexadecimal letters alone, such as "ADD", passes as a
  // handle.
  for (int i = 0; i < text.getLength(); ++i) {
    const OdChar c = text[i];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex && c != ' ') return false;
  }
  return true;
}

// What one DXF record leaves open while its groups are read. Whatever is still set at the end
// decides whether a resolver is queued and in which mode.
struct DxfReadState {
  bool textStyleGiven = false;
  OdString textStyleName;  // a name given where the handle belongs
  bool holdNames = false;  // no block table yet: names wait for the fix-up
  OdString names[3];
};

// One group shared by the R12 and newer readers; false when the group is none of them.
bool readDimStyleCommonGroup(Impl* d, OdDbDxfFiler* filer, int code, DxfReadState& state, OdDbObject* record) {
  switch (code) {
    case 2: d->storeName(filer->readString()); return true;
    case 3: d->setDimpostText(filer->readString()); return true;
    case 4: d->setDimapostText(filer->readString()); return true;
    case 5:
    case 6:
    case 7: {
      // Group 5 gives index 0 for DIMBLK, 6 gives 1 for DIMBLK1 and 7 gives 2 for DIMBLK2.
      const int i = code - 5;
      state.names[i] = filer->readString();
      // When blocks can be looked up, the arrow is set now and the name cleared, so it does not
      // count as pending afterwards. A held name stays in the state for the resolver.
      if (!state.holdNames && !state.names[i].isEmpty()) {
        *arrowFields(d, i) = arrowFromName(d->m_pDatabase, state.names[i]);
        state.names[i] = OdString();
      }
      return true;
    }
    case 40: d->m_DIMSCALE = filer->readDouble(); return true;
    case 41: d->m_DIMASZ = filer->readDouble(); return true;
    case 42: d->m_DIMEXO = filer->readDouble(); return true;
    case 43: d->m_DIMDLI = filer->readDouble(); return true;
    case 44: d->m_DIMEXE = filer->readDouble(); return true;
    case 45: d->m_DIMRND = filer->readDouble(); return true;
    case 46: d->m_DIMDLE = filer->readDouble(); return true;
    case 47: d->m_DIMTP = filer->readDouble(); return true;
    case 48: d->m_DIMTM = filer->readDouble(); return true;
    // Just the low byte holds the record's flags here. The same code right after group 69 means
    // the fill colour and is consumed there, before it can arrive at this case.
    case 70: d->setFlagsValue(static_cast<OdUInt8>(filer->readInt16() & 0xFF)); return true;
    case 71: d->m_DIMTOL = asBool(filer->readInt16()); return true;
    case 72: d->m_DIMLIM = asBool(filer->readInt16()); return true;
    case 73: d->m_DIMTIH = asBool(filer->readInt16()); return true;
    case 74: d->m_DIMTOH = asBool(filer->readInt16()); return true;
    case 75: d->m_DIMSE1 = asBool(filer->readInt16()); return true;
    case 76: d->m_DIMSE2 = asBool(filer->readInt16()); return true;
    case 77: d->m_DIMTAD = filer->readInt16(); return true;
    case 78: d->m_DIMZIN = static_cast<OdUInt8>(filer->readInt16()); return true;
    case 140: d->m_DIMTXT = filer->readDouble(); return true;
    case 141: d->m_DIMCEN = filer->readDouble(); return true;
    case 142: d->m_DIMTSZ = filer->readDouble(); return true;
    case 143: d->m_DIMALTF = filer->readDouble(); return true;
    case 144: d->m_DIMLFAC = filer->readDouble(); return true;
    case 145: d->m_DIMTVP = filer->readDouble(); return true;
    case 146: d->m_DIMTFAC = filer->readDouble(); return true;
    case 147: d->m_DIMGAP = filer->readDouble(); return true;
    case 170: d->m_DIMALT = asBool(filer->readInt16()); return true;
    case 171: d->m_DIMALTD = filer->readInt16(); return true;
    case 172: d->m_DIMTOFL = asBool(filer->readInt16()); return true;
    case 173: d->m_DIMSAH = asBool(filer->readInt16()); return true;
    case 174: d->m_DIMTIX = asBool(filer->readInt16()); return true;
    case 175: d->m_DIMSOXD = asBool(filer->readInt16()); return true;
    case 176:
    case 177:
    case 178: {
      OdInt16 index = filer->readInt16();
      auditColorIndex(index, filer, record);
      OdCmColor* colors[] = {&d->m_DIMCLRD, &d->m_DIMCLRE, &d->m_DIMCLRT};
      // The code picks the colour by its distance from 176, so 177 sets DIMCLRE.
      colors[code - 176]->setColorIndexValue(index);
      return true;
    }
    default: return false;
  }
}

// The groups that only R13 and newer records carry.
void readNewerGroup(Impl* d, OdDbDxfFiler* filer, int code, DxfReadState& state) {
  switch (code) {
    case 49: d->m_DIMFXL = filer->readDouble(); return;
    case 50: d->m_DIMJOGANG = filer->readDouble(); return;
    case 69:
      d->m_DIMTFILL = filer->readInt16();
      // Group 70 belongs to the record's flags unless it directly follows 69, so the next group is
      // looked at here. If it is something else, it is put back for the main loop; otherwise that
      // group would be lost.
      if (!filer->atDataSectionEnd() && filer->nextGroupCode() == 70) {
        OdInt16 index = filer->readInt16();
        auditColorIndex(index, filer, nullptr);
        d->m_DIMTFILLCLR.setColorIndexValue(index);
      } else {
        filer->replayCurrentItem();
      }
      return;
    case 79: d->m_DIMAZIN = filer->readInt16(); return;
    // Filed as a 32-bit group, although the variable has 16 bits.
    case 90: d->m_DIMARCSYM = static_cast<OdInt16>(filer->readInt32()); return;
    case 148: d->m_DIMALTRND = filer->readDouble(); return;
    case 179: d->m_DIMADEC = filer->readInt16(); return;
    // The older single unit value, converted by the same method as in the R14 DWG layout. A later
    // group 277 in the record sets DIMLUNIT again and so prevails.
    case 270: d->applyLegacyDimunit(filer->readInt16()); return;
    case 271: d->m_DIMDEC = filer->readInt16(); return;
    case 272: d->m_DIMTDEC = filer->readInt16(); return;
    case 273: d->m_DIMALTU = filer->readInt16(); return;
    case 274: d->m_DIMALTTD = filer->readInt16(); return;
    case 275: d->m_DIMAUNIT = filer->readInt16(); return;
    case 276: d->m_DIMFRAC = filer->readInt16(); return;
    case 277: d->m_DIMLUNIT = filer->readInt16(); return;
    case 278: d->m_DIMDSEP = static_cast<OdChar>(filer->readInt16()); return;
    case 279: d->m_DIMTMOVE = filer->readInt16(); return;
    case 280: d->m_DIMJUST = filer->readUInt8(); return;
    case 281: d->m_DIMSD1 = asBool(filer->readUInt8()); return;
    case 282: d->m_DIMSD2 = asBool(filer->readUInt8()); return;
    case 283: d->m_DIMTOLJ = filer->readUInt8(); return;
    case 284: d->m_DIMTZIN = filer->readUInt8(); return;
    case 285: d->m_DIMALTZ = filer->readUInt8(); return;
    case 286: d->m_DIMALTTZ = filer->readUInt8(); return;
    case 287: d->applyLegacyDimfit(filer->readUInt8()); return;
    case 288: d->m_DIMUPT = asBool(filer->readUInt8()); return;
    case 289: d->m_DIMATFIT = filer->readUInt8(); return;
    case 290: d->m_DIMFXLON = asBool(filer->readBool()); return;
    case 340: {
      const OdDbObjectId id = filer->readObjectId();
      // The item is read a second time, as text, only when it gave no object.
      const OdString text = id.isNull() ? filer->readString() : OdString();
      // A text that cannot be a handle is taken as a style name: "Standard" is kept for the
      // resolver and the style counts as not given. A handle that finds nothing, or an empty text,
      // stores the null id and does count as given, so no other style replaces it.
      if (id.isNull() && !text.isEmpty() && !isHandleText(text)) {
        state.textStyleName = text;
        return;
      }
      d->m_DIMTXSTY = id;
      state.textStyleGiven = true;
      return;
    }
    case 341: d->m_DIMLDRBLK = filer->readObjectId(); return;
    case 342: d->m_DIMBLK = filer->readObjectId(); return;
    case 343: d->m_DIMBLK1 = filer->readObjectId(); return;
    case 344: d->m_DIMBLK2 = filer->readObjectId(); return;
    case 345: d->m_DIMLTYPE = filer->readObjectId(); return;
    case 346: d->m_DIMLTEX1 = filer->readObjectId(); return;
    case 347: d->m_DIMLTEX2 = filer->readObjectId(); return;
    case 371: d->m_DIMLWD = filer->readInt16(); return;
    case 372: d->m_DIMLWE = filer->readInt16(); return;
    default: return;
  }
}

bool writesDefaults(OdDbDxfFiler* filer) { return filer->writesDefaultValues(); }

// Leaves a group out when the value equals the default exactly, unless the filer asks for
// defaults. A reader that finds no such group keeps what the record already has, so the default
// passed here has to agree with that of a new record.
void writeRealUnlessDefault(OdDbDxfFiler* filer, int code, double value, double standard) {
  if (writesDefaults(filer) || value != standard) filer->writeDouble(code, value);
}

void writeInt16UnlessDefault(OdDbDxfFiler* filer, int code, OdInt16 value, OdInt16 standard) {
  if (writesDefaults(filer) || value != standard) filer->writeInt16(code, value);
}

void writeUInt8UnlessDefault(OdDbDxfFiler* filer, int code, OdUInt8 value, OdUInt8 standard) {
  if (writesDefaults(filer) || value != standard) filer->writeUInt8(code, value);
}

void writeIdUnlessNull(OdDbDxfFiler* filer, int code, const OdDbObjectId& id) {
  // A null reference is left out even when the filer wants default values written.
  if (!id.isNull()) filer->writeObjectId(code, id);
}

// All three groups are written even when empty; an empty name stands for the default arrow. The
// underscore of built-in arrows is dropped, which the lookup by name allows for on reading.
void writeArrowNames(OdDbDxfFiler* filer, const Impl* d) {
  filer->writeString(5, arrowNameOfBlock(d->m_DIMBLK));
  filer->writeString(6, arrowNameOfBlock(d->m_DIMBLK1));
  filer->writeString(7, arrowNameOfBlock(d->m_DIMBLK2));
}

// The groups every version writes in full: 40-48, 140-147, 71-78, 170-175 and the colours.
void writeOldGroups(OdDbDxfFiler* filer, const Impl* d) {
  // The position in each array fixes the group code: DIMDLI is fourth, at index 3, and goes out as
  // 43. Inserting or moving an entry would renumber everything behind it.
  const double reals[] = {d->m_DIMSCALE, d->m_DIMASZ, d->m_DIMEXO, d->m_DIMDLI, d->m_DIMEXE,
                          d->m_DIMRND,   d->m_DIMDLE, d->m_DIMTP,  d->m_DIMTM};
  for (int i = 0; i < 9; ++i) filer->writeDouble(40 + i, reals[i]);
  const double reals2[] = {d->m_DIMTXT,  d->m_DIMCEN, d->m_DIMTSZ,  d->m_DIMALTF,
                           d->m_DIMLFAC, d->m_DIMTVP, d->m_DIMTFAC, d->m_DIMGAP};
  for (int i = 0; i < 8; ++i) filer->writeDouble(140 + i, reals2[i]);
  // The same scheme from 71 on, so DIMZIN at index 7 is written as 78.
  const OdInt16 flags[] = {d->m_DIMTOL, d->m_DIMLIM, d->m_DIMTIH, d->m_DIMTOH,
                           d->m_DIMSE1, d->m_DIMSE2, d->m_DIMTAD, d->m_DIMZIN};
  for (int i = 0; i < 8; ++i) filer->writeInt16(71 + i, flags[i]);
  // DIMALTD is a number among switches; at index 1 it becomes group 171, as the common reader
  // expects.
  const OdInt16 flags2[] = {d->m_DIMALT, d->m_DIMALTD, d->m_DIMTOFL, d->m_DIMSAH, d->m_DIMTIX, d->m_DIMSOXD};
  for (int i = 0; i < 6; ++i) filer->writeInt16(170 + i, flags2[i]);
  filer->writeInt16(176, d->m_DIMCLRD.colorIndexValue());
  filer->writeInt16(177, d->m_DIMCLRE.colorIndexValue());
  filer->writeInt16(178, d->m_DIMCLRT.colorIndexValue());
}

}  // namespace

OdDbDimStyleTableRecordImpl* OdDbDimStyleTableRecordImpl::getImpl(const OdDbDimStyleTableRecord* record) {
  return static_cast<OdDbDimStyleTableRecordImpl*>(OdDbObjectImpl::getImpl(record));
}

namespace {

// Without a database there is nowhere to look, and the result is the null id.
OdDbObjectId idOfHandleIn(OdDbDatabase* db, OdUInt64 handle) {
  return db ? db->idFromHandle(OdObjectHandle(handle), false) : OdDbObjectId();
}

}  // namespace

// Reports the first variable found as its name, a blank and the value taken for it; an empty text
// means that none was found. Further ones may exist that the text does not mention.
OdString OdDbDimStyleTableRecordImpl::takeNotFiniteAsAbsent(bool apply) {
  OdArray<OdString> names, taken;
  // MEASUREMENT is passed on to the helper; a record outside a database uses 0.
  const OdInt32 measurement = m_pDatabase ? m_pDatabase->getMEASUREMENT() : 0;
  odDbTakeNotFiniteDimensionVariables(*this, measurement, apply, names, taken);
  if (names.isEmpty()) return OdString();
  return names[0] + OD_T(" ") + taken[0];
}

void OdDbDimStyleTableRecordImpl::setModifiedFlags(bool modified) {
  OdDbSymbolTableRecordImpl::setModifiedFlags(modified);
  // Clearing the general flags clears the style's own mark as well, but setting them does not
  // raise it.
  if (!modified) m_styleModified = false;
}

// The handle setters write the field directly: unlike the generated setters they neither validate
// nor note the style as modified.
void OdDbDimStyleTableRecordImpl::setDimblkFromHandle(OdUInt64 handle) { m_DIMBLK = idOfHandleIn(m_pDatabase, handle); }
void OdDbDimStyleTableRecordImpl::setDimldrblkFromHandle(OdUInt64 handle) {
  m_DIMLDRBLK = idOfHandleIn(m_pDatabase, handle);
}
void OdDbDimStyleTableRecordImpl::setDimblk1FromHandle(OdUInt64 handle) {
  m_DIMBLK1 = idOfHandleIn(m_pDatabase, handle);
}
void OdDbDimStyleTableRecordImpl::setDimblk2FromHandle(OdUInt64 handle) {
  m_DIMBLK2 = idOfHandleIn(m_pDatabase, handle);
}

OdDbDimStyleTableRecordPtr OdDbDimStyleTableRecord::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbDimStyleTableRecordPtr::cast(desc()->createInstance());
}

OdDbDimStyleTableRecordPtr OdDbDimStyleTableRecord::tryCast(const OdRxObject* object) {
  // A null object gives a null pointer, and so does a call made while the class is not registered.
  if (!object || !desc()) return OdDbDimStyleTableRecordPtr();
  return OdDbDimStyleTableRecordPtr::cast(object);
}

// Answers false for null and for objects of other classes. It reads through the raw
// implementation, so the object need not be open for reading.
bool dimStyleModifiedFlagOf(const OdDbObject* object) {
  OdDbDimStyleTableRecordPtr record = OdDbDimStyleTableRecord::tryCast(object);
  return !record.isNull() && rawDimStyleImpl(record.get())->m_styleModified;
}

OdResult OdDbDimStyleTableRecord::eraseRequestHook(bool erasing) {
  const Impl* impl = rawDimStyleImpl(this);
  // The drawing's current dimension style may not be erased. The test of the own id keeps a record
  // that is not in the drawing from matching a null DIMSTYLE, and undoing an erase is left to the
  // base class.
  if (erasing && impl->m_pDatabase && !impl->m_id.isNull() && impl->m_pDatabase->getDIMSTYLE() == impl->m_id)
    return eObjectCanTBeErased;
  return OdDbSymbolTableRecord::eraseRequestHook(erasing);
}

// With DIMSAH on, end 0 takes DIMBLK1 and end 1 takes DIMBLK2; any other end, or a null block
// there, falls back to DIMBLK. So DIMSAH on with a null DIMBLK1 gives DIMBLK for end 0. With
// DIMSAH off, the end does not matter.
OdDbObjectId OdDbDimStyleTableRecord::arrowBlockForEnd(int end) const {
  const Impl* impl = readDimStyleImpl(this);
  if (impl->m_DIMSAH) {
    const OdDbObjectId separate = end == 0 ? impl->m_DIMBLK1 : end == 1 ? impl->m_DIMBLK2 : OdDbObjectId();
    if (!separate.isNull()) return separate;
  }
  return impl->m_DIMBLK;
}

// Reads the base fields, then the layout for the version, then the references. The references come
// last in a fixed order that writeDwgFields() repeats.
OdResult OdDbDimStyleTableRecord::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbSymbolTableRecord::readDwgFields(filer);
  if (status != eOk) return status;
  Impl* impl = rawDimStyleImpl(this);
  if (filer->kindOfFiler() < 4) impl->noteStyleModified();
  if (filer->fileVersion() > OdDb::kDwgVersionR14)
    readDwgR2000(impl, filer);
  else
    readDwgR14(impl, filer);
  // The value is not used, but the item must be read so that the references after it are found in
  // their places; the writer puts false here.
  filer->readBool();
  impl->m_DIMTXSTY = filer->readHardPointerRef();
  // R14 and older name their arrows in the data part, so their stream has no arrow references.
  if (filer->fileVersion() > OdDb::kDwgVersionR14) {
    impl->m_DIMLDRBLK = filer->readHardPointerRef();
    impl->m_DIMBLK = filer->readHardPointerRef();
    impl->m_DIMBLK1 = filer->readHardPointerRef();
    impl->m_DIMBLK2 = filer->readHardPointerRef();
  }
  // Up to R2004 the linetypes come as handles in extended data and are set by upgradeAfterLoad().
  if (filer->fileVersion() > OdDb::kDwgVersionR2004) {
    impl->m_DIMLTYPE = filer->readHardPointerRef();
    impl->m_DIMLTEX1 = filer->readHardPointerRef();
    impl->m_DIMLTEX2 = filer->readHardPointerRef();
  }
  return eOk;
}

// Chooses the layout by the same version test as the reader and ends with the same references.
void OdDbDimStyleTableRecord::writeDwgFields(OdDbDwgFiler* filer) const {
  const Impl* impl = readDimStyleImpl(this);
  OdDbSymbolTableRecord::writeDwgFields(filer);
  if (filer->fileVersion() > OdDb::kDwgVersionR14)
    writeDwgR2000(impl, filer);
  else
    writeDwgR14(impl, filer);
  filer->writeBool(false);
  filer->writeHardPointerRef(impl->m_DIMTXSTY);
  if (filer->fileVersion() > OdDb::kDwgVersionR14) {
    filer->writeHardPointerRef(impl->m_DIMLDRBLK);
    filer->writeHardPointerRef(impl->m_DIMBLK);
    filer->writeHardPointerRef(impl->m_DIMBLK1);
    filer->writeHardPointerRef(impl->m_DIMBLK2);
  }
  if (filer->fileVersion() > OdDb::kDwgVersionR2004) {
    filer->writeHardPointerRef(impl->m_DIMLTYPE);
    filer->writeHardPointerRef(impl->m_DIMLTEX1);
    filer->writeHardPointerRef(impl->m_DIMLTEX2);
  }
}

// Reads the groups of the newer format and queues a fix-up for whatever could not be settled on
// the way.
OdResult OdDbDimStyleTableRecord::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult status = OdDbSymbolTableRecord::readDxfFields(filer);
  if (status != eOk) return status;
  // Without this class's marker there are no groups to read, and the style is neither changed nor
  // noted as modified.
  if (!filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbDimStyleTableRecord")))) return eOk;
  Impl* impl = rawDimStyleImpl(this);
  impl->noteStyleModified();
  DxfReadState state;
  // The block table may come after this record in the file; until it exists, arrow names can only
  // be remembered.
  state.holdNames = !impl->m_pDatabase || impl->m_pDatabase->idOfBlockTable().isNull();
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    // The common reader is tried first and tells by its answer whether the group is still to be
    // handled.
    if (!readDimStyleCommonGroup(impl, filer, code, state, this)) readNewerGroup(impl, filer, code, state);
  }
  const bool namesPending = !state.names[0].isEmpty() || !state.names[1].isEmpty() || !state.names[2].isEmpty();
  // With the text style read and no arrow name waiting, a fix-up would have nothing to do.
  if (state.textStyleGiven && !namesPending) return eOk;
  // If just arrow names are pending, the text style is left alone. If the style is missing, the
  // fix-up tries the remembered name and then the first style.
  queueResolver(filer, impl->m_id,
                state.textStyleGiven ? DimStyleDxfLoadResolver::kLeave : DimStyleDxfLoadResolver::kFirstStyle,
                state.names, state.textStyleName);
  return eOk;
}

// An R12 record has no subclass markers: it ends at the next object or at its extended data. Only
// the common groups are read, and codes outside them are ignored.
OdResult OdDbDimStyleTableRecord::readDxfFieldsR12(OdDbDxfFiler* filer) {
  requireWritable();
  Impl* impl = rawDimStyleImpl(this);
  DxfReadState state;
  // Names always wait here, whether or not the block table exists already.
  state.holdNames = true;
  while (!filer->atNextObjectStart() && !filer->atXdataStart())
    readDimStyleCommonGroup(impl, filer, filer->nextGroupCode(), state, this);
  // None of the common groups gives a text style, so the fix-up assigns the drawing's current one.
  // It is queued for each R12 record, even one without arrow names.
  queueResolver(filer, impl->m_id, DimStyleDxfLoadResolver::kCurrentStyle, state.names);
  return eOk;
}

// R14 and older get nearly all groups in full. Newer versions leave out the groups that equal
// their defaults, unless the filer asks for them.
void OdDbDimStyleTableRecord::writeDxfFields(OdDbDxfFiler* filer) const {
  const Impl* d = readDimStyleImpl(this);
  OdDbSymbolTableRecord::writeDxfFields(filer);
  const int version = filer->fileVersion();
  // A bag filer also receives some groups that a file of this version does not, such as the arrow
  // names and the colours that are by block.
  const bool bag = filer->kindOfFiler() == OdDbFiler::kBagFiler;
  if (version <= OdDb::kDwgVersionR14) {
    filer->writeString(3, postTextFor(d, d->m_DIMPOST, version));
    filer->writeString(4, postTextFor(d, d->m_DIMAPOST, version));
    writeArrowNames(filer, d);
    writeOldGroups(filer, d);
    filer->writeInt16(179, d->m_DIMADEC);
    filer->writeInt16(270, d->m_DIMLUNIT);
    for (int i = 0; i < 4; ++i) {
      const OdInt16 values[] = {d->m_DIMDEC, d->m_DIMTDEC, d->m_DIMALTU, d->m_DIMALTTD};
      // Four decimals settings go to groups 271 to 274 in array order, so DIMALTU at index 2
      // becomes 273.
      filer->writeInt16(271 + i, values[i]);
    }
    filer->writeObjectId(340, d->m_DIMTXSTY);
    filer->writeInt16(275, d->m_DIMAUNIT);
    const OdUInt8 bytes[] = {static_cast<OdUInt8>(d->m_DIMJUST),
                             d->m_DIMSD1,
                             d->m_DIMSD2,
                             d->m_DIMTOLJ,
                             d->m_DIMTZIN,
                             d->m_DIMALTZ,
                             d->m_DIMALTTZ};
    // Array order again fixes the code, from DIMJUST as 280 to DIMALTTZ as 286.
    for (int i = 0; i < 7; ++i) filer->writeUInt8(280 + i, bytes[i]);
    const OdInt16 dimfit = d->legacyDimfitValue();
    // A legacy value of 0 is left out; the reader then does not call applyLegacyDimfit().
    if (dimfit != 0) filer->writeUInt8(287, static_cast<OdUInt8>(dimfit));
    filer->writeUInt8(288, d->m_DIMUPT);
    // The newer variables are not written here; for these versions they depend on the round-trip
    // groups.
    return;
  }
  if (!d->m_DIMPOST.isEmpty()) filer->writeString(3, postTextFor(d, d->m_DIMPOST, version));
  if (!d->m_DIMAPOST.isEmpty()) filer->writeString(4, postTextFor(d, d->m_DIMAPOST, version));
  // Written before the references 342 to 344, so on reading a reference that is present prevails
  // over the name.
  if (bag) writeArrowNames(filer, d);
  // From here on the last argument is the default whose group is omitted: DIMASZ 0.18 writes
  // nothing, 0.2 writes group 41.
  writeRealUnlessDefault(filer, 40, d->m_DIMSCALE, 1.0);
  writeRealUnlessDefault(filer, 41, d->m_DIMASZ, 0.18);
  writeRealUnlessDefault(filer, 42, d->m_DIMEXO, 0.0625);
  writeRealUnlessDefault(filer, 43, d->m_DIMDLI, 0.38);
  writeRealUnlessDefault(filer, 44, d->m_DIMEXE, 0.18);
  writeRealUnlessDefault(filer, 45, d->m_DIMRND, 0.0);
  writeRealUnlessDefault(filer, 46, d->m_DIMDLE, 0.0);
  writeRealUnlessDefault(filer, 47, d->m_DIMTP, 0.0);
  writeRealUnlessDefault(filer, 48, d->m_DIMTM, 0.0);
  // Versions up to R2004 have no such groups; downgradeForSave() attaches these variables as
  // extended data instead.
  if (version > OdDb::kDwgVersionR2004) {
    writeRealUnlessDefault(filer, 49, d->m_DIMFXL, 1.0);
    writeRealUnlessDefault(filer, 50, d->m_DIMJOGANG, OdDbHv::kQuarterPi);
    writeInt16UnlessDefault(filer, 69, d->m_DIMTFILL, 0);
    // Must stay directly behind group 69: anywhere else the reader takes 70 for the record's
    // flags. With a fill of 0 no colour is written, even if one is set.
    if (d->m_DIMTFILL != 0) filer->writeInt16(70, d->m_DIMTFILLCLR.colorIndexValue());
    if (writesDefaults(filer) || d->m_DIMARCSYM != 0) filer->writeInt32(90, d->m_DIMARCSYM);
    if (writesDefaults(filer) || d->m_DIMFXLON != 0) filer->writeBool(290, d->m_DIMFXLON != 0);
  }
  writeInt16UnlessDefault(filer, 71, d->m_DIMTOL, 0);
  writeInt16UnlessDefault(filer, 72, d->m_DIMLIM, 0);
  writeInt16UnlessDefault(filer, 73, d->m_DIMTIH, 1);
  writeInt16UnlessDefault(filer, 74, d->m_DIMTOH, 1);
  writeInt16UnlessDefault(filer, 75, d->m_DIMSE1, 0);
  writeInt16UnlessDefault(filer, 76, d->m_DIMSE2, 0);
  writeInt16UnlessDefault(filer, 77, d->m_DIMTAD, 0);
  writeInt16UnlessDefault(filer, 78, d->m_DIMZIN, 0);
  writeInt16UnlessDefault(filer, 79, d->m_DIMAZIN, 0);
  writeRealUnlessDefault(filer, 140, d->m_DIMTXT, 0.18);
  writeRealUnlessDefault(filer, 141, d->m_DIMCEN, 0.09);
  writeRealUnlessDefault(filer, 142, d->m_DIMTSZ, 0.0);
  writeRealUnlessDefault(filer, 143, d->m_DIMALTF, 25.4);
  writeRealUnlessDefault(filer, 144, d->m_DIMLFAC, 1.0);
  writeRealUnlessDefault(filer, 145, d->m_DIMTVP, 0.0);
  writeRealUnlessDefault(filer, 146, d->m_DIMTFAC, 1.0);
  writeRealUnlessDefault(filer, 147, d->m_DIMGAP, 0.09);
  writeRealUnlessDefault(filer, 148, d->m_DIMALTRND, 0.0);
  writeInt16UnlessDefault(filer, 170, d->m_DIMALT, 0);
  writeInt16UnlessDefault(filer, 171, d->m_DIMALTD, 2);
  writeInt16UnlessDefault(filer, 172, d->m_DIMTOFL, 0);
  writeInt16UnlessDefault(filer, 173, d->m_DIMSAH, 0);
  writeInt16UnlessDefault(filer, 174, d->m_DIMTIX, 0);
  writeInt16UnlessDefault(filer, 175, d->m_DIMSOXD, 0);
  const OdCmColor* colors[] = {&d->m_DIMCLRD, &d->m_DIMCLRE, &d->m_DIMCLRT};
  // By block is the default colour and is omitted for files, even when the filer asks for default
  // values.
  for (int i = 0; i < 3; ++i)
    if (bag || !colors[i]->isByBlockColor()) filer->writeInt16(176 + i, colors[i]->colorIndexValue());
  writeInt16UnlessDefault(filer, 179, d->m_DIMADEC, 0);
  if (bag) filer->writeInt16(270, d->m_DIMLUNIT);
  writeInt16UnlessDefault(filer, 271, d->m_DIMDEC, 4);
  writeInt16UnlessDefault(filer, 272, d->m_DIMTDEC, 4);
  writeInt16UnlessDefault(filer, 273, d->m_DIMALTU, 2);
  writeInt16UnlessDefault(filer, 274, d->m_DIMALTTD, 2);
  writeInt16UnlessDefault(filer, 275, d->m_DIMAUNIT, 0);
  writeInt16UnlessDefault(filer, 276, d->m_DIMFRAC, 0);
  writeInt16UnlessDefault(filer, 277, d->m_DIMLUNIT, 2);
  // The separator is filed as its character number; the default 46 is the full stop.
  writeInt16UnlessDefault(filer, 278, static_cast<OdInt16>(d->m_DIMDSEP), 46);
  writeInt16UnlessDefault(filer, 279, d->m_DIMTMOVE, 0);
  writeUInt8UnlessDefault(filer, 280, static_cast<OdUInt8>(d->m_DIMJUST), 0);
  writeUInt8UnlessDefault(filer, 281, d->m_DIMSD1, 0);
  writeUInt8UnlessDefault(filer, 282, d->m_DIMSD2, 0);
  writeUInt8UnlessDefault(filer, 283, d->m_DIMTOLJ, 1);
  writeUInt8UnlessDefault(filer, 284, d->m_DIMTZIN, 0);
  writeUInt8UnlessDefault(filer, 285, d->m_DIMALTZ, 0);
  writeUInt8UnlessDefault(filer, 286, d->m_DIMALTTZ, 0);
  writeUInt8UnlessDefault(filer, 288, d->m_DIMUPT, 0);
  writeUInt8UnlessDefault(filer, 289, static_cast<OdUInt8>(d->m_DIMATFIT), 3);
  // Written even when null, unlike the references after it. A record without group 340 would make
  // readDxfFields() queue the fix-up that assigns another style.
  filer->writeObjectId(340, d->m_DIMTXSTY);
  writeIdUnlessNull(filer, 341, d->m_DIMLDRBLK);
  writeIdUnlessNull(filer, 342, d->m_DIMBLK);
  writeIdUnlessNull(filer, 343, d->m_DIMBLK1);
  writeIdUnlessNull(filer, 344, d->m_DIMBLK2);
  if (writesDefaults(filer) || d->m_DIMLWD != -2) filer->writeInt16(371, static_cast<OdInt16>(d->m_DIMLWD));
  if (writesDefaults(filer) || d->m_DIMLWE != -2) filer->writeInt16(372, static_cast<OdInt16>(d->m_DIMLWE));
  // The same limit as for groups 49, 50, 69, 90 and 290; older files keep the linetypes as handles
  // in extended data.
  if (version > OdDb::kDwgVersionR2004) {
    writeIdUnlessNull(filer, 345, d->m_DIMLTYPE);
    writeIdUnlessNull(filer, 346, d->m_DIMLTEX1);
    writeIdUnlessNull(filer, 347, d->m_DIMLTEX2);
  }
}

// An R12 record holds the two texts, the arrow names and the old groups, all of them in full and
// without references. The groups match those that readDxfFieldsR12() understands.
void OdDbDimStyleTableRecord::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  const Impl* d = readDimStyleImpl(this);
  OdDbSymbolTableRecord::writeDxfFieldsR12(filer);
  // The R12 version is passed explicitly, so the text is encoded for that format whatever version
  // the filer reports.
  filer->writeString(3, postTextFor(d, d->m_DIMPOST, OdDb::kDwgVersionR12));
  filer->writeString(4, postTextFor(d, d->m_DIMAPOST, OdDb::kDwgVersionR12));
  writeArrowNames(filer, d);
  writeOldGroups(filer, d);
}
