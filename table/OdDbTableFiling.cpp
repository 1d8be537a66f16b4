// DWG and DXF records of the table entity. DWG files up to R2007 and every DXF file carry the
// legacy model; DWG files from R2010 on carry the table content inline with the break settings.

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbDxfCountedGroups.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbFilerController.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "table/OdDbTable.h"
#include "table/OdDbTableImpl.h"
#include "table/OdTableLimits.h"
#include "text/fonts/MbcsTextReader.h"
#include "text/mtext/MTextCodePages.h"
#include "runtime/errors/OdError.h"

namespace {

// Streams the table entity through DWG and DXF filers. The DWG side has a reader and a writer for
// the legacy records and another pair for the content form; the DXF side has one pair for the
// legacy records. In the legacy forms, mask words say which overrides follow, and the values come
// in a fixed bit order with no code beside them in DWG, so each reader must test the same bits and
// versions in the same order as its writer. DXF repeats one group code for several row kinds and
// uses the masks to tell them apart. Helpers at the top map codes to value kinds and fill in
// defaults.
constexpr OdInt32 kEdges[] = {kEdgeTop, kEdgeRight, kEdgeBottom, kEdgeLeft};
// The longest piece of encoded cell text, in bytes, that one DXF string group carries.
constexpr int kDxfTextPiece = 250;

OdInt32 versionOf(const OdDbFiler* filer) { return OdInt32(filer->fileVersion()); }

// Every edge has three override bits, for colour, lineweight and visibility, starting at bits 6,
// 10 and 14. An edge with offset 1 gives 0x80 | 0x800 | 0x8000 = 0x8880.
OdUInt32 edgeBits(OdInt32 edge) {
  const int offset = cellEdgeOffset(edge);
  return (OdUInt32(0x40) | 0x400 | 0x4000) << offset;
}

OdCmColor readColorDwg(OdDbDwgFiler* filer) {
  OdCmColor color;
  color.readDwg(filer);
  return color;
}

// The item of a code, or a default of the code's kind when the list lacks it (flag words that do
// not match the list still give a well-formed record).
OdTableVariant overrideOrDefault(const OdTableOverrideList& list, OdInt32 code, OdTableVariant::Type type) {
  OdTableVariant value;
  // A stored item of another kind counts as absent. The writers pick the field layout from the
  // kind, so passing such an item on would shift everything after it.
  if (odtable::findOverride(list, code, &value) && value.type() == type) return value;
  switch (type) {
    // Codes from kGridVisibility on default to true, since an edge without a stored value is
    // visible; the lower codes default to false.
    case OdTableVariant::kBool: return OdTableVariant::ofBool(code >= odtable::kGridVisibility);
    case OdTableVariant::kInt16: return OdTableVariant::ofInt16(0);
    case OdTableVariant::kDouble: return OdTableVariant::ofDouble(0.0);
    case OdTableVariant::kColor: return OdTableVariant::ofColor(OdCmColor());
    case OdTableVariant::kObjectId: return OdTableVariant::ofId(OdDbObjectId());
    default: return OdTableVariant::ofFormat(0, 0, OdString());
  }
}

// Kinds of the general codes 1 to 26.
OdTableVariant::Type generalKind(OdInt32 code) {
  // From code 6 on the codes come in threes, for the title, header and data rows: 6 to 8 are
  // content colours, 9 to 11 the no-fill flags, 12 to 14 background colours, 15 to 17 alignments,
  // 18 to 20 text styles, 21 to 23 text heights and 24 to 26 value formats. Codes 1 to 5 apply to
  // the whole table.
  if (code == 1 || code == 2 || (code >= 9 && code <= 11)) return OdTableVariant::kBool;
  if (code == 3 || (code >= 15 && code <= 17)) return OdTableVariant::kInt16;
  if (code == 4 || code == 5 || (code >= 21 && code <= 23)) return OdTableVariant::kDouble;
  if ((code >= 6 && code <= 8) || (code >= 12 && code <= 14)) return OdTableVariant::kColor;
  if (code >= 18 && code <= 20) return OdTableVariant::kObjectId;
  return OdTableVariant::kFormat;
}

// Kinds of the cell codes 130 to 147.
OdTableVariant::Type cellKind(OdInt32 code) {
  // The order of the tests matters. Lineweights are picked out by their range before the
  // open-ended visibility test, and whatever is left, that is background, content and edge
  // colours, is a colour.
  if (code == odtable::kCellAlignment || (code >= odtable::kCellEdgeLineweight && code < odtable::kCellEdgeVisibility))
    return OdTableVariant::kInt16;
  if (code == odtable::kCellNoFill || code >= odtable::kCellEdgeVisibility) return OdTableVariant::kBool;
  if (code == odtable::kCellTextStyle) return OdTableVariant::kObjectId;
  if (code == odtable::kCellTextHeight) return OdTableVariant::kDouble;
  return OdTableVariant::kColor;
}

// The exact counterpart of readValueDwg. No type tag is written, so the reader has to know the
// kind from the code alone; a kind added here needs the same layout there.
void writeValueDwg(OdDbDwgFiler* filer, const OdTableVariant& value) {
  switch (value.type()) {
    case OdTableVariant::kBool: filer->writeBool(value.asBool()); break;
    case OdTableVariant::kInt16: filer->writeInt16(value.asInt16()); break;
    case OdTableVariant::kDouble: filer->writeDouble(value.asDouble()); break;
    case OdTableVariant::kColor: value.asColor().writeDwg(filer); break;
    case OdTableVariant::kObjectId: filer->writeHardPointerRef(value.asId()); break;
    default:
      filer->writeInt32(value.formatDataType());
      filer->writeInt32(value.formatUnitType());
      filer->writeString(value.formatString());
      break;
  }
}

OdTableVariant readValueDwg(OdDbDwgFiler* filer, OdTableVariant::Type type) {
  switch (type) {
    case OdTableVariant::kBool: return OdTableVariant::ofBool(filer->readBool());
    case OdTableVariant::kInt16: return OdTableVariant::ofInt16(filer->readInt16());
    case OdTableVariant::kDouble: return OdTableVariant::ofDouble(filer->readDouble());
    case OdTableVariant::kColor: return OdTableVariant::ofColor(readColorDwg(filer));
    case OdTableVariant::kObjectId: return OdTableVariant::ofId(filer->readHardPointerRef());
    default: {
      // Both numbers are read into locals first because C++ does not fix the order in which
      // arguments are evaluated; two reads inside the call could come out swapped.
      const OdInt32 dataType = filer->readInt32();
      const OdInt32 unitType = filer->readInt32();
      return OdTableVariant::ofFormat(dataType, unitType, filer->readString());
    }
  }
}

// Visibility goes to files as 1 for hidden.
void writeVisibilityDwg(OdDbDwgFiler* filer, const OdTableVariant& value) { filer->writeInt16(value.asBool() ? 0 : 1); }

// ---------------------------------------------------------------------------------------------------
// Legacy cell records in DWG

void readLegacyCellDwg(OdDbDwgFiler* filer, OdTableCellRecord& cell) {
  // Fields are read in the order writeLegacyCellDwg puts them. The stream has no markers, so one
  // field too many or too few misplaces all the cells after it.
  const OdInt32 v = versionOf(filer);
  cell.cellType = filer->readInt16();
  cell.edgeFlags = filer->readUInt8();
  cell.isMerged = filer->readBool();
  cell.isAutoFit = filer->readBool();
  cell.mergedWidth = filer->readInt32();
  cell.mergedHeight = filer->readInt32();
  cell.rotation = filer->readDouble();
  if (cell.cellType == 1) {
    cell.contentId = filer->readHardPointerRef();
    // Inline text exists only for a cell without a field in files up to R2004. Later files carry
    // the text in the value fields at the end of the record.
    if (cell.contentId.isNull() && v <= OdDb::kDwgVersionR2004) cell.value.setText(filer->readString());
  } else if (cell.cellType == 2) {
    cell.contentId = filer->readHardPointerRef();
    cell.blockScale = filer->readDouble();
    // The attribute list is announced by a flag, and its count is passed through fileCount before
    // it drives the loop.
    if (filer->readBool()) {
      const OdInt32 count = odtable::fileCount(filer->readInt16(), odtable::kMaxListItems);
      for (OdInt32 n = 0; n < count; ++n) {
        OdTableAttributeValue value;
        value.attributeDefinitionId = filer->readSoftPointerRef();
        value.index = filer->readInt16();
        value.text = filer->readString();
        cell.attributeValues.push_back(value);
      }
    }
  }
  if (filer->readBool()) {
    cell.cellOverrideFlags = OdUInt32(filer->readInt32());
    cell.virtualEdgeFlags = filer->readUInt8();
    // The bits are narrowed on a copy, so the cell keeps the override word exactly as the file
    // gave it.
    OdUInt32 flags = cell.cellOverrideFlags;
    for (OdInt32 code = odtable::kCellAlignment; code <= odtable::kCellTextHeight; ++code)
      if (flags & (OdUInt32(1) << (code - odtable::kCellAlignment)))
        cell.setLegacyCellOverride(code, readValueDwg(filer, cellKind(code)));
    // An edge that is virtual, or not among the cell's own edge flags, has no values in the
    // stream, so its three bits are dropped before reading. When both flag bytes are zero, every
    // edge is taken as owned. The writer leaves out the same edges through ownsEdge.
    if (cell.virtualEdgeFlags != 0 || cell.edgeFlags != 0) {
      for (OdInt32 edge : kEdges)
        if ((cell.virtualEdgeFlags & edge) || !(cell.edgeFlags & edge)) flags &= ~edgeBits(edge);
    }
    for (OdInt32 edge : kEdges) {
      // Each edge gives its colour, then its lineweight, then its visibility, before the next edge
      // starts. Visibility is a 16-bit number in which 0 means visible.
      for (int kind = 0; kind < 3; ++kind) {
        const OdInt32 code = odtable::edgeCode(kind, edge);
        if (!(flags & (OdUInt32(1) << (code - odtable::kCellAlignment)))) continue;
        if (kind == 0)
          cell.setLegacyCellOverride(code, OdTableVariant::ofColor(readColorDwg(filer)));
        else if (kind == 1)
          cell.setLegacyCellOverride(code, OdTableVariant::ofInt16(filer->readInt16()));
        else
          cell.setLegacyCellOverride(code, OdTableVariant::ofBool(filer->readInt16() == 0));
      }
    }
  }
  // From this version on the cell value is a record of its own and follows every cell, whatever
  // its type.
  if (v >= OdDb::kDwgVersionAC701a) {
    cell.extendedCellFlags = filer->readInt32();
    cell.value.readDwgFields(filer);
  }
}

// The overrides this cell holds for one of its edges: colour, lineweight, visibility (1 hidden).
void writeLegacyCellEdgeOverridesDwg(OdDbDwgFiler* filer, const OdTableCellRecord& cell, OdInt32 edge, OdUInt32 flags) {
  for (int kind = 0; kind < 3; ++kind) {
    const OdInt32 code = odtable::edgeCode(kind, edge);
    // The flags come from the caller and not from the cell, so that bits masked off for older
    // versions are not written here either.
    if (!(flags & (OdUInt32(1) << (code - odtable::kCellAlignment)))) continue;
    const OdTableVariant value = overrideOrDefault(cell.cellOverrides, code, cellKind(code));
    if (kind == 2)
      writeVisibilityDwg(filer, value);
    else
      writeValueDwg(filer, value);
  }
}

// The text style the content gives a cell's text; null when the content has no such cell.
OdDbObjectId contentTextStyleOf(const OdDbTableContent* content, OdUInt32 row, OdUInt32 column) {
  if (!content) return OdDbObjectId();
  // A failed lookup only means that no style is known for the encoding, so it must not stop the
  // save.
  try {
    return content->textStyleOfContent(OdInt32(row), OdInt32(column), 0);
  } catch (const OdError&) {
    return OdDbObjectId();
  }
}

// Older files hold a cell's text in the code pages of its fonts. Only file filers: nothing reads
// a copy or an undo record back through the file's decoding.
void writeLegacyCellDwg(OdDbDwgFiler* filer, OdDbDatabase* database, const OdTableCellRecord& cell,
                        const OdDbObjectId& textStyle) {
  // Any change to the order or the conditions here has to be repeated in readLegacyCellDwg.
  const OdInt32 v = versionOf(filer);
  filer->writeInt16(OdInt16(cell.cellType));
  filer->writeUInt8(OdUInt8(cell.edgeFlags & 0xFF));
  filer->writeBool(cell.isMerged);
  filer->writeBool(cell.isAutoFit);
  filer->writeInt32(cell.mergedWidth);
  filer->writeInt32(cell.mergedHeight);
  filer->writeDouble(cell.rotation);
  if (cell.cellType == 1) {
    filer->writeHardPointerRef(cell.contentId);
    if (cell.contentId.isNull() && v <= OdDb::kDwgVersionR2004) {
      const OdString text = cell.formattedValueText();
      filer->writeString(filer->kindOfFiler() == OdDbFiler::kFileFiler
                             ? OdString(encodeMTextForCodePages(text, database, textStyle))
                             : text);
    }
  } else if (cell.cellType == 2) {
    filer->writeHardPointerRef(cell.contentId);
    filer->writeDouble(cell.blockScale);
    // An empty list is written as a single false; the count follows only when there is something
    // to count.
    filer->writeBool(!cell.attributeValues.empty());
    if (!cell.attributeValues.empty()) {
      filer->writeInt16(OdInt16(cell.attributeValues.size()));
      for (const OdTableAttributeValue& value : cell.attributeValues) {
        filer->writeSoftPointerRef(value.attributeDefinitionId);
        filer->writeInt16(value.index);
        filer->writeString(value.text);
      }
    }
  }
  filer->writeBool(cell.cellOverrideFlags != 0);
  if (cell.cellOverrideFlags != 0) {
    // Files up to R2004 get only the low 18 bits, which cover codes 130 to 147. The masked word is
    // used for the rest of the block, so the word written and the values behind it agree.
    const OdUInt32 flags = v <= OdDb::kDwgVersionR2004 ? cell.cellOverrideFlags & 0x3FFFF : cell.cellOverrideFlags;
    filer->writeInt32(OdInt32(flags));
    filer->writeUInt8(cell.virtualEdgeFlags);
    for (OdInt32 code = odtable::kCellAlignment; code <= odtable::kCellTextHeight; ++code)
      if (flags & (OdUInt32(1) << (code - odtable::kCellAlignment)))
        writeValueDwg(filer, overrideOrDefault(cell.cellOverrides, code, cellKind(code)));
    // An edge the cell does not own keeps its bits in the word but writes no values; the reader
    // works this out from the two edge flag bytes, which must therefore be written before.
    for (OdInt32 edge : kEdges)
      if (cell.ownsEdge(edge)) writeLegacyCellEdgeOverridesDwg(filer, cell, edge, flags);
  }
  if (v >= OdDb::kDwgVersionAC701a) {
    filer->writeInt32(cell.extendedCellFlags);
    cell.value.writeDwgFields(filer);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Legacy form in DWG

void OdDbTableImpl::readLegacyDwg(OdDbDwgFiler* filer) {
  // A table that has been read no longer counts as freshly made.
  m_implFlags &= ~kFreshlyMade;
  m_tableValueFlags = filer->readInt16();
  m_tableStyleId = filer->readHardPointerRef();
  m_horizontalDirection = filer->readVector3d();
  // Columns come before rows, here and in the writer. Both counts come from the file, so each is
  // limited by fileCount and the pair is checked by requireGrid before any list is sized from
  // them.
  const OdUInt32 columns = OdUInt32(odtable::fileCount(OdUInt32(filer->readInt32()), odtable::kMaxLines));
  const OdUInt32 rows = OdUInt32(odtable::fileCount(OdUInt32(filer->readInt32()), odtable::kMaxLines));
  odtable::requireGrid(rows, columns);
  m_numColumns = columns;
  m_numRows = rows;
  m_columnWidths.assign(columns, 0.0);
  for (double& width : m_columnWidths) width = filer->readDouble();
  m_rowHeights.assign(rows, 0.0);
  for (double& height : m_rowHeights) height = filer->readDouble();
  m_cells.assign(rows, OdTableCellRow(columns));
  for (OdTableCellRow& row : m_cells)
    for (OdTableCellRecord& cell : row) readLegacyCellDwg(filer, cell);

  // The four override sections follow the cells in this order. Each one starts with its own flag,
  // so an empty section still takes up its place in the stream.
  readLegacyOverridesDwg(filer);
  readLegacyGridColorsDwg(filer);
  readLegacyGridLineweightsDwg(filer);
  readLegacyGridVisibilityDwg(filer);
}

// An empty general section empties the list and clears every mask. Header suppression carries no
// value: its presence is stored as true.
void OdDbTableImpl::readLegacyOverridesDwg(OdDbDwgFiler* filer) {
  if (!filer->readBool()) {
    m_tableOverrides.clear();
    m_overrideFlags = m_borderColorOverrideFlags = m_borderLineweightOverrideFlags = m_borderVisibilityOverrideFlags =
        0;
    return;
  }
  const OdInt32 v = versionOf(filer);
  m_overrideFlags = OdUInt32(filer->readInt32());
  // Bit n stands for code n + 1. A mask of 0x05 has bits 0 and 2 set, so a bool for code 1 and
  // then a 16-bit number for code 3 are read.
  for (OdInt32 bit = 0; bit < 26; ++bit) {
    if (!(m_overrideFlags & (OdUInt32(1) << bit))) continue;
    const OdInt32 code = bit + 1;
    if (code == odtable::kHeaderSuppressed) {
      setLegacyOverride(code, OdTableVariant::ofBool(true));
    } else if (code >= odtable::kValueFormat) {
      // Files older than this version may have the bit set but have no value behind it. Reading
      // one would eat into the next section.
      if (v >= OdDb::kDwgVersionAC701a) setLegacyOverride(code, readValueDwg(filer, OdTableVariant::kFormat));
    } else {
      setLegacyOverride(code, readValueDwg(filer, generalKind(code)));
    }
  }
}

// An empty grid section leaves its mask as it was.
void OdDbTableImpl::readLegacyGridColorsDwg(OdDbDwgFiler* filer) {
  if (!filer->readBool()) return;
  m_borderColorOverrideFlags = OdUInt32(filer->readInt32());
  for (OdInt32 bit = 0; bit < 18; ++bit)
    if (m_borderColorOverrideFlags & (OdUInt32(1) << bit))
      setLegacyOverride(odtable::kGridColor + bit, OdTableVariant::ofColor(readColorDwg(filer)));
}

// Same layout as the colour section, with a 16-bit lineweight for each set bit.
void OdDbTableImpl::readLegacyGridLineweightsDwg(OdDbDwgFiler* filer) {
  if (!filer->readBool()) return;
  m_borderLineweightOverrideFlags = OdUInt32(filer->readInt32());
  for (OdInt32 bit = 0; bit < 18; ++bit)
    if (m_borderLineweightOverrideFlags & (OdUInt32(1) << bit))
      setLegacyOverride(odtable::kGridLineweight + bit, OdTableVariant::ofInt16(filer->readInt16()));
}

// Same layout again. The file counts 0 as visible, so the comparison with 0 turns the number into
// the stored bool.
void OdDbTableImpl::readLegacyGridVisibilityDwg(OdDbDwgFiler* filer) {
  if (!filer->readBool()) return;
  m_borderVisibilityOverrideFlags = OdUInt32(filer->readInt32());
  for (OdInt32 bit = 0; bit < 18; ++bit)
    if (m_borderVisibilityOverrideFlags & (OdUInt32(1) << bit))
      setLegacyOverride(odtable::kGridVisibility + bit, OdTableVariant::ofBool(filer->readInt16() == 0));
}

// Writes what readLegacyDwg expects, field by field. Nothing in the object is changed; version
// limits are applied while writing.
void OdDbTableImpl::writeLegacyDwg(OdDbDwgFiler* filer) const {
  const OdInt32 v = versionOf(filer);
  filer->writeInt16(OdInt16(m_tableValueFlags & 0xFFFF));
  filer->writeHardPointerRef(m_tableStyleId);
  filer->writeVector3d(m_horizontalDirection);
  filer->writeInt32(OdInt32(m_numColumns));
  filer->writeInt32(OdInt32(m_numRows));
  // The reader takes exactly one width per column and one height per row, so a list that is too
  // short is filled up with 0.0.
  for (OdUInt32 j = 0; j < m_numColumns; ++j) filer->writeDouble(j < m_columnWidths.size() ? m_columnWidths[j] : 0.0);
  for (OdUInt32 i = 0; i < m_numRows; ++i) filer->writeDouble(i < m_rowHeights.size() ? m_rowHeights[i] : 0.0);
  // Stands in for a position that has no cell record, so that the stream still holds rows times
  // columns cells.
  const OdTableCellRecord defaults;
  // The text style is looked up in the content only when the cell text will really be encoded,
  // that is for a file of R2004 or older.
  const bool encodes = v <= OdDb::kDwgVersionR2004 && filer->kindOfFiler() == OdDbFiler::kFileFiler;
  if (m_numRows && m_numColumns) {
    for (OdUInt32 i = 0; i < m_numRows; ++i) {
      for (OdUInt32 j = 0; j < m_numColumns; ++j) {
        const OdTableCellRecord* cell = cellAt(i, j);
        writeLegacyCellDwg(filer, m_pDatabase, cell ? *cell : defaults,
                           encodes ? contentTextStyleOf(m_content.get(), i, j) : OdDbObjectId());
      }
    }
  }
  writeLegacyOverridesDwg(filer);
  writeLegacyGridColorsDwg(filer);
  writeLegacyGridLineweightsDwg(filer);
  writeLegacyGridVisibilityDwg(filer);
  // The content and geometry copies are reported only to a file filer that has a controller
  // attached. The legacy reader has no field for them.
  if (filer->kindOfFiler() == OdDbFiler::kFileFiler && filer->attachedController()) {
    if (!m_contentCopyId.isNull()) filer->noteReference(m_contentCopyId, OdDb::ReferenceType(1));
    if (!m_geometryCopyId.isNull()) filer->noteReference(m_geometryCopyId, OdDb::ReferenceType(1));
  }
}

// The value formats (codes 24 to 26) go to R2007 and newer files only.
void OdDbTableImpl::writeLegacyOverridesDwg(OdDbDwgFiler* filer) const {
  filer->writeBool(m_overrideFlags != 0);
  if (m_overrideFlags == 0) return;
  const OdInt32 v = versionOf(filer);
  filer->writeInt32(OdInt32(m_overrideFlags));
  for (OdInt32 bit = 0; bit < 26; ++bit) {
    if (!(m_overrideFlags & (OdUInt32(1) << bit))) continue;
    const OdInt32 code = bit + 1;
    // The set bit says it all: the reader stores true for this code without reading a value.
    if (code == odtable::kHeaderSuppressed) continue;
    // The mask written above still shows these bits. The reader skips them by the same version
    // test, so the two tests must stay alike.
    if (code >= odtable::kValueFormat && v < OdDb::kDwgVersionAC701a) continue;
    writeValueDwg(filer, overrideOrDefault(m_tableOverrides, code, generalKind(code)));
  }
}

// A zero mask writes one false and ends the section; otherwise the mask goes first and the colours
// follow in rising bit order. A bit with no matching item in the list still writes a default
// colour, which keeps the count right.
void OdDbTableImpl::writeLegacyGridColorsDwg(OdDbDwgFiler* filer) const {
  filer->writeBool(m_borderColorOverrideFlags != 0);
  if (m_borderColorOverrideFlags == 0) return;
  filer->writeInt32(OdInt32(m_borderColorOverrideFlags));
  for (OdInt32 bit = 0; bit < 18; ++bit)
    if (m_borderColorOverrideFlags & (OdUInt32(1) << bit))
      writeValueDwg(filer, overrideOrDefault(m_tableOverrides, odtable::kGridColor + bit, OdTableVariant::kColor));
}

void OdDbTableImpl::writeLegacyGridLineweightsDwg(OdDbDwgFiler* filer) const {
  filer->writeBool(m_borderLineweightOverrideFlags != 0);
  if (m_borderLineweightOverrideFlags == 0) return;
  filer->writeInt32(OdInt32(m_borderLineweightOverrideFlags));
  for (OdInt32 bit = 0; bit < 18; ++bit)
    if (m_borderLineweightOverrideFlags & (OdUInt32(1) << bit))
      writeValueDwg(filer, overrideOrDefault(m_tableOverrides, odtable::kGridLineweight + bit, OdTableVariant::kInt16));
}

// Values pass through writeVisibilityDwg, which inverts them: a visible line goes out as 0 and
// comes back as true.
void OdDbTableImpl::writeLegacyGridVisibilityDwg(OdDbDwgFiler* filer) const {
  filer->writeBool(m_borderVisibilityOverrideFlags != 0);
  if (m_borderVisibilityOverrideFlags == 0) return;
  filer->writeInt32(OdInt32(m_borderVisibilityOverrideFlags));
  for (OdInt32 bit = 0; bit < 18; ++bit)
    if (m_borderVisibilityOverrideFlags & (OdUInt32(1) << bit))
      writeVisibilityDwg(filer,
                         overrideOrDefault(m_tableOverrides, odtable::kGridVisibility + bit, OdTableVariant::kBool));
}

// ---------------------------------------------------------------------------------------------------
// Content form in DWG

void OdDbTableImpl::readContentDwg(OdDbDwgFiler* filer) {
  // Needs m_content to exist already, because its fields are read straight into it. Members are
  // filled as the stream goes on, so those read before a failure keep their new values.
  try {
    const OdInt32 v = versionOf(filer);
    m_implFlags &= ~kFreshlyMade;
    m_r2010FormatByte = filer->readUInt8();
    m_r2010SoftId = filer->readSoftPointerRef();
    m_r2010Long = filer->readInt32();
    // One field has two forms: a bool up to R2010 and a 32-bit number after that. Taking the wrong
    // one would shift the content that follows.
    if (v <= OdDb::kDwgVersionR2010)
      m_r2010Flag = filer->readBool();
    else
      m_r2013Long = filer->readInt32();
    m_content->readContentFields(filer, true);
    m_r2010Short = filer->readInt16();
    m_horizontalDirection = filer->readVector3d();
    m_hasBreakData = filer->readInt32();
    OdTableBreakSettings& breaks = m_breakSettings;
    if (m_hasBreakData != 0) {
      breaks.breakOptions = filer->readInt32();
      breaks.breakFlowDirection = filer->readInt32();
      breaks.breakSpacing = filer->readDouble();
      breaks.breakReservedA = filer->readInt32();
      breaks.breakReservedB = filer->readInt32();
      const OdInt32 count = odtable::fileCount(OdUInt32(filer->readInt32()), odtable::kMaxListItems);
      breaks.manualBreaks.assign(std::size_t(count), OdTableManualBreak());
      for (OdTableManualBreak& item : breaks.manualBreaks) {
        item.position = filer->readPoint3d();
        item.height = filer->readDouble();
        item.flags = filer->readInt32();
      }
    }
    // The row ranges are read whether or not there is break data, because the writer gives at
    // least a count in both cases.
    const OdInt32 ranges = odtable::fileCount(OdUInt32(filer->readInt32()), odtable::kMaxListItems);
    breaks.breakRowRanges.assign(std::size_t(ranges), OdTableBreakRowRange());
    for (OdTableBreakRowRange& range : breaks.breakRowRanges) {
      range.position = filer->readPoint3d();
      range.firstRow = filer->readInt32();
      range.lastRow = filer->readInt32();
    }
  } catch (const OdError&) {
    // Every OdError raised on the way leaves as eNotImplementedYet, so a caller cannot tell from
    // the code what went wrong.
    throw OdError(eNotImplementedYet);
  }
}

void OdDbTableImpl::writeContentDwg(OdDbDwgFiler* filer) const {
  try {
    const OdInt32 v = versionOf(filer);
    filer->writeUInt8(m_r2010FormatByte);
    filer->writeSoftPointerRef(m_r2010SoftId);
    filer->writeInt32(m_r2010Long);
    if (v <= OdDb::kDwgVersionR2010)
      filer->writeBool(m_r2010Flag);
    else
      filer->writeInt32(m_r2013Long);
    m_content->writeContentFields(filer, true);
    filer->writeInt16(m_r2010Short);
    filer->writeVector3d(m_horizontalDirection);
    // Any non-zero value is written as 1. Reading takes the number as it is, so other code should
    // only test it against zero.
    filer->writeInt32(m_hasBreakData != 0 ? 1 : 0);
    const OdTableBreakSettings& breaks = m_breakSettings;
    if (m_hasBreakData != 0) {
      filer->writeInt32(breaks.breakOptions);
      filer->writeInt32(breaks.breakFlowDirection);
      filer->writeDouble(breaks.breakSpacing);
      filer->writeInt32(breaks.breakReservedA);
      filer->writeInt32(breaks.breakReservedB);
      filer->writeInt32(OdInt32(breaks.manualBreaks.size()));
      for (const OdTableManualBreak& item : breaks.manualBreaks) {
        filer->writePoint3d(item.position);
        filer->writeDouble(item.height);
        filer->writeInt32(item.flags);
      }
      filer->writeInt32(OdInt32(breaks.breakRowRanges.size()));
      for (const OdTableBreakRowRange& range : breaks.breakRowRanges) {
        filer->writePoint3d(range.position);
        filer->writeInt32(range.firstRow);
        filer->writeInt32(range.lastRow);
      }
    } else {
      // Without break data the table is written as one range from the origin over all rows: a
      // content of 5 rows gives a count of 1, first row 0 and last row 4. The reader then finds
      // the list it expects.
      filer->writeInt32(1);
      filer->writePoint3d(OdGePoint3d());
      filer->writeInt32(0);
      filer->writeInt32(m_content->rowCount() - 1);
    }
  } catch (const OdError&) {
    throw OdError(eNotImplementedYet);
  }
}

// ---------------------------------------------------------------------------------------------------
// DXF

namespace {

// Text style records by name; a name that is not there gives the first record of the table.
OdDbObjectId textStyleByName(OdDbDatabase* db, const OdString& name) {
  if (!db) return OdDbObjectId();
  OdDbSymbolTablePtr table = OdDbSymbolTablePtr::cast(db->idOfTextStyleTable().fetchObject(OdDb::kForRead));
  if (table.isNull()) return OdDbObjectId();
  // The name is tried first. The first record is the fallback, and the id is null only when the
  // database or its style table is absent or the table has no records.
  const OdDbObjectId id = table->lookupId(name);
  if (!id.isNull()) return id;
  OdDbSymbolTableIteratorPtr records = table->makeIterator();
  return records->isDone() ? OdDbObjectId() : records->currentId();
}

// An id that does not open as a symbol table record gives an empty name.
OdString textStyleName(const OdDbObjectId& id) {
  OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecordPtr::cast(id.fetchObject(OdDb::kForRead));
  return record.isNull() ? OdString() : record->recordName();
}

OdCmColor readColorDxf(OdDbDxfFiler* filer, int n) {
  OdCmColor color;
  // The calling loop has already taken the group code, so the item is put back for the colour to
  // read from its first group on.
  filer->replayCurrentItem();
  color.readDxfGroup(filer, n);
  return color;
}

// The first pending bit of the candidates; the bit is cleared. -1 when none is pending.
int takePending(OdUInt32& pending, std::initializer_list<int> bits) {
  // The order of the candidates decides, not the bit number. With 0x60 pending and candidates 7,
  // 5, 6, the first call returns 5 and leaves 0x40, the second returns 6 and the third returns -1.
  for (int bit : bits) {
    if (pending & (OdUInt32(1) << bit)) {
      pending &= ~(OdUInt32(1) << bit);
      return bit;
    }
  }
  return -1;
}

// The grid row (0 title, 1 header, 2 data) whose bits are still pending; -1 when none is.
int pendingGridRow(OdUInt32 pending) {
  // Six bits to a row: 0xC0 has bits 6 and 7 set, nothing in the lowest six, and so gives row 1.
  for (int row = 0; row < 3; ++row)
    if (pending & (OdUInt32(0x3F) << (6 * row))) return row;
  return -1;
}

struct CellOverrideGroup {
  int group;
  OdInt32 code;
};

// DXF groups of the edge overrides, by edge top, right, bottom, left.
constexpr int kEdgeColorGroups[] = {69, 65, 66, 68};
// Each index is its colour group less 62 (69 gives 7, 65 gives 3); the colour routines take this
// index. The four arrays share one subscript, which is also added to the cell override codes of
// the edges, so their order must not change by itself.
constexpr int kEdgeColorIndexes[] = {7, 3, 4, 6};
constexpr int kEdgeLineweightGroups[] = {279, 275, 276, 278};
constexpr int kEdgeVisibilityGroups[] = {289, 285, 286, 288};

void readCellDxf(OdDbDxfFiler* filer, OdDbDatabase* db, OdTableCellRecord& cell) {
  OdString text;
  // The caller has already read the 171 that opens the cell, so the loop starts with that code in
  // hand and only then asks for the next group.
  int code = 171;
  for (;;) {
    switch (code) {
      case 171: cell.cellType = filer->readInt16(); break;
      case 172: cell.edgeFlags = filer->readInt16(); break;
      case 173: cell.isMerged = filer->readInt16() != 0; break;
      case 174: cell.isAutoFit = filer->readInt16() != 0; break;
      case 175: cell.mergedWidth = filer->readInt16(); break;
      case 176: cell.mergedHeight = filer->readInt16(); break;
      case 178: cell.virtualEdgeFlags = OdUInt8(filer->readInt16()); break;
      case 91: cell.cellOverrideFlags = OdUInt32(filer->readInt32()); break;
      // Older files give the override word in 16 bits. The cast through an unsigned type stops a
      // set top bit from spreading: 0x8000 stays 0x8000 instead of becoming 0xFFFF8000.
      case 177: cell.cellOverrideFlags = OdUInt16(filer->readInt16()); break;
      case 92: cell.extendedCellFlags = filer->readInt32(); break;
      case 145: cell.rotation = filer->readDouble(); break;
      case 144: cell.blockScale = filer->readDouble(); break;
      case 340:
      case 344: cell.contentId = filer->readObjectId(); break;
      case 1:
      // Pieces are joined as they arrive, so the text is whole whether it came as a single group 1
      // or as several 3s followed by a 1.
      case 3: text += filer->readString(); break;
      case 179: {
        // Each value an attribute definition (331) and its text (300), taken by their codes.
        const OdInt32 count = odtable::fileCount(filer->readInt16(), odtable::kMaxListItems);
        OdDbDxfCountedGroups groups(filer);
        for (OdInt32 n = 0; n < count; ++n) {
          OdTableAttributeValue value;
          // The definition must be there for an entry to count. A missing text leaves an empty
          // string, and the index, which DXF does not carry, keeps its initial value.
          if (!groups.id(331, value.attributeDefinitionId)) break;
          if (groups.group(300)) value.text = filer->readString();
          cell.attributeValues.push_back(value);
          if (groups.stopped()) break;
        }
        // When the count is used up normally, further 331 and 300 groups of the list are passed
        // over, so that they are not mistaken for other data of the cell.
        if (!groups.stopped()) filer->skipUncountedGroups({331, 300});
        break;
      }
      case 170: cell.setLegacyCellOverride(odtable::kCellAlignment, OdTableVariant::ofInt16(filer->readInt16())); break;
      case 283: cell.setLegacyCellOverride(odtable::kCellNoFill, OdTableVariant::ofBool(filer->readInt8() != 0)); break;
      case 63:
        cell.setLegacyCellOverride(odtable::kCellBackgroundColor, OdTableVariant::ofColor(readColorDxf(filer, 1)));
        break;
      case 64:
        cell.setLegacyCellOverride(odtable::kCellContentColor, OdTableVariant::ofColor(readColorDxf(filer, 2)));
        break;
      case 7:
        cell.setLegacyCellOverride(odtable::kCellTextStyle,
                                   OdTableVariant::ofId(textStyleByName(db, filer->readString())));
        break;
      case 140:
        cell.setLegacyCellOverride(odtable::kCellTextHeight, OdTableVariant::ofDouble(filer->readDouble()));
        break;
      case 301: cell.value.readDxfFields(filer); break;
      default: {
        // A code that matches none of the edge groups falls through here without effect, and the
        // loop goes on to the next group.
        for (int e = 0; e < 4; ++e) {
          if (code == kEdgeColorGroups[e])
            cell.setLegacyCellOverride(odtable::kCellEdgeColor + e,
                                       OdTableVariant::ofColor(readColorDxf(filer, kEdgeColorIndexes[e])));
          else if (code == kEdgeLineweightGroups[e])
            cell.setLegacyCellOverride(odtable::kCellEdgeLineweight + e, OdTableVariant::ofInt16(filer->readInt16()));
          else if (code == kEdgeVisibilityGroups[e])
            cell.setLegacyCellOverride(odtable::kCellEdgeVisibility + e,
                                       OdTableVariant::ofBool(filer->readInt8() == 0));
        }
        break;
      }
    }
    if (filer->atDataSectionEnd()) break;
    code = filer->nextGroupCode();
    // The next 171 belongs to the following cell. It is put back so that the table's loop meets it
    // again and starts that cell.
    if (code == 171) {
      filer->replayCurrentItem();
      break;
    }
  }
  // Only older files take their text from groups 1 and 3. In newer ones the value comes from the
  // fields after group 301, and setting the text here would overwrite it.
  if (versionOf(filer) <= OdDb::kDwgVersionR2004) cell.value.setText(text);
}

// Older files hold a cell's text in the code pages of its fonts, cut into pieces of at most 250
// bytes that never split a character or an escape: 3 for each piece with a successor, 1 for the last.
// Only file filers: nothing reads other filers back through the file's decoding.
void writeLegacyCellTextDxf(OdDbDxfFiler* filer, OdDbDatabase* database, const OdString& text,
                            const OdDbObjectId& textStyle) {
  const OdAnsiString encoded = encodeMTextForCodePages(text, database, textStyle);
  std::vector<OdAnsiString> pieces;
  MbcsTextReader reader;
  // The reader needs the code page to see where a character of several bytes ends. Without a
  // database it starts with 0.
  reader.start(encoded, database ? int(database->getDWGCODEPAGE()) : 0);
  OdAnsiString piece;
  while (reader.takeLeadingBytes(kDxfTextPiece + 1, piece) != 0) pieces.push_back(piece);
  // An empty text still writes one group 1 with an empty string.
  if (pieces.empty()) pieces.emplace_back();
  for (std::size_t i = 0; i < pieces.size(); ++i)
    filer->writeString(i + 1 < pieces.size() ? 3 : 1, OdString(pieces[i]));
}

void writeLegacyCellDxf(OdDbDxfFiler* filer, OdDbDatabase* database, const OdTableCellRecord& cell,
                        const OdDbObjectId& textStyle) {
  const bool newer = versionOf(filer) > OdDb::kDwgVersionR2004;
  // Group 171 has to be the first of the cell, because the reader uses it to tell where one cell
  // ends and the next begins.
  filer->writeInt16(171, OdInt16(cell.cellType));
  filer->writeInt16(172, OdInt16(cell.edgeFlags));
  filer->writeInt16(173, cell.isMerged ? 1 : 0);
  filer->writeInt16(174, cell.isAutoFit ? 1 : 0);
  filer->writeInt16(175, OdInt16(cell.mergedWidth));
  filer->writeInt16(176, OdInt16(cell.mergedHeight));
  // The override word has 32 bits under group 91 in newer files and 16 bits under 177 in older
  // ones; the reader accepts either code.
  if (newer)
    filer->writeInt32(91, OdInt32(cell.cellOverrideFlags));
  else
    filer->writeInt16(177, OdInt16(cell.cellOverrideFlags));
  filer->writeInt16(178, cell.virtualEdgeFlags);
  filer->writeDouble(145, cell.rotation);
  if (cell.cellType == 1) {
    // A field is written by its id alone. Without one, older versions get the text: encoded for a
    // file, plain for the other filers. Newer versions write nothing here, since the text is in
    // the value at the end.
    if (!cell.contentId.isNull())
      filer->writeObjectId(344, cell.contentId);
    else if (!newer && filer->kindOfFiler() == OdDbFiler::kFileFiler)
      writeLegacyCellTextDxf(filer, database, cell.formattedValueText(), textStyle);
    else if (!newer)
      odWriteDxfTextInPieces(filer, 3, 1, cell.formattedValueText());
  } else if (cell.cellType == 2) {
    if (!cell.contentId.isNull()) filer->writeObjectId(340, cell.contentId);
    filer->writeDouble(144, cell.blockScale);
  }
  const OdUInt32 flags = cell.cellOverrideFlags;
  if (flags != 0) {
    // A flag bit without a stored item still gives a value of the right kind, so every set bit
    // yields its group, apart from edges the cell does not own.
    auto value = [&](OdInt32 code) { return overrideOrDefault(cell.cellOverrides, code, cellKind(code)); };
    auto has = [&](OdInt32 code) { return (flags & (OdUInt32(1) << (code - odtable::kCellAlignment))) != 0; };
    if (has(odtable::kCellAlignment)) filer->writeInt16(170, value(odtable::kCellAlignment).asInt16());
    if (has(odtable::kCellNoFill)) filer->writeInt8(283, value(odtable::kCellNoFill).asBool() ? 1 : 0);
    if (has(odtable::kCellBackgroundColor)) value(odtable::kCellBackgroundColor).asColor().writeDxfGroups(filer, 1);
    if (has(odtable::kCellContentColor)) value(odtable::kCellContentColor).asColor().writeDxfGroups(filer, 2);
    if (has(odtable::kCellTextStyle)) filer->writeName(7, textStyleName(value(odtable::kCellTextStyle).asId()));
    if (has(odtable::kCellTextHeight)) filer->writeDouble(140, value(odtable::kCellTextHeight).asDouble());
    for (int e = 0; e < 4; ++e) {
      if (!cell.ownsEdge(kEdges[e])) continue;
      if (has(odtable::kCellEdgeColor + e))
        value(odtable::kCellEdgeColor + e).asColor().writeDxfGroups(filer, kEdgeColorIndexes[e]);
      if (has(odtable::kCellEdgeLineweight + e))
        filer->writeInt16(kEdgeLineweightGroups[e], value(odtable::kCellEdgeLineweight + e).asInt16());
      if (has(odtable::kCellEdgeVisibility + e))
        filer->writeInt8(kEdgeVisibilityGroups[e], value(odtable::kCellEdgeVisibility + e).asBool() ? 0 : 1);
    }
  }
  // The count goes first, followed by a definition and a text for each value in that order, which
  // is how the reader takes them.
  if (cell.cellType == 2 && !cell.attributeValues.empty()) {
    filer->writeInt16(179, OdInt16(cell.attributeValues.size()));
    for (const OdTableAttributeValue& item : cell.attributeValues) {
      filer->writeObjectId(331, item.attributeDefinitionId);
      filer->writeString(300, item.text);
    }
  }
  // Group 301 announces the value; on meeting it the reader hands the following groups to
  // readDxfFields.
  if (newer) {
    filer->writeInt32(92, cell.extendedCellFlags);
    filer->writeString(301, OdString(OD_T("CELL_VALUE")));
    cell.value.writeDxfFields(filer);
  }
}

}  // namespace

void OdDbTableImpl::readTableDxf(OdDbTable* table, OdDbDxfFiler* filer) {
  // The table's own database comes first. While the table has none, style names are looked up in
  // the database the filer is filling.
  OdDbDatabase* db = m_pDatabase ? m_pDatabase : filer->targetDatabase();
  m_implFlags &= ~kFreshlyMade;
  // Groups 141 and 142 append one size each, so anything left from an earlier state would push the
  // new sizes out of place.
  m_rowHeights.clear();
  m_columnWidths.clear();
  // Copies of the four masks, for general, colour, lineweight and visibility overrides. DXF
  // repeats one group code for title, header and data rows, so the bits not yet used up tell which
  // row kind the next value belongs to.
  OdUInt32 pending[4] = {0, 0, 0, 0};
  OdInt32 pendingDataType = 0;
  OdInt32 pendingUnitType = 0;
  // Turns the bit taken into its general code, bit + 1. Zero means that none of the candidates was
  // waiting, and storeIf then drops the value.
  auto tableCode = [&](std::initializer_list<int> bits) {
    const int bit = takePending(pending[0], bits);
    return bit < 0 ? 0 : bit + 1;
  };
  auto borderColor = [&](std::initializer_list<int> bits) {
    const int bit = takePending(pending[1], bits);
    return bit < 0 ? 0 : odtable::kGridColor + bit;
  };
  // Takes the lowest row that still has bits waiting and stores the value if that row expects line
  // j. With bits 1 and 6 pending, j = 1 uses up bit 1 in row 0; after that j = 0 finds row 1 and
  // uses up bit 6. A value that is not expected is dropped.
  auto storeGrid = [&](int word, OdInt32 base, int j, const OdTableVariant& value) {
    const int row = pendingGridRow(pending[word]);
    if (row < 0) return;
    const int bit = 6 * row + j;
    if (!(pending[word] & (OdUInt32(1) << bit))) return;
    pending[word] &= ~(OdUInt32(1) << bit);
    setLegacyOverride(base + bit, value);
  };
  auto storeIf = [&](OdInt32 code, const OdTableVariant& value) {
    if (code > 0) setLegacyOverride(code, value);
  };

  bool gridMade = false;
  std::size_t nextCell = 0;
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 342: m_tableStyleId = filer->readObjectId(); break;
      case 343: table->assignBlockRecord(filer->readObjectId()); break;
      case 11: m_horizontalDirection = filer->readVector3d(); break;
      case 90: m_tableValueFlags = filer->readInt32(); break;
      case 91: m_numRows = OdUInt32(odtable::fileCount(filer->readInt32(), odtable::kMaxLines)); break;
      case 92: m_numColumns = OdUInt32(odtable::fileCount(filer->readInt32(), odtable::kMaxLines)); break;
      // The mask is stored and also copied to the pending word. It must come before its values,
      // because a value that arrives while nothing is pending is not stored.
      case 93: pending[0] = m_overrideFlags = OdUInt32(filer->readInt32()); break;
      case 94: pending[1] = m_borderColorOverrideFlags = OdUInt32(filer->readInt32()); break;
      case 95: pending[2] = m_borderLineweightOverrideFlags = OdUInt32(filer->readInt32()); break;
      case 96: pending[3] = m_borderVisibilityOverrideFlags = OdUInt32(filer->readInt32()); break;
      // Codes that occur once for the whole table need no pending bit and are stored directly.
      case 280: setLegacyOverride(odtable::kTitleSuppressed, OdTableVariant::ofBool(filer->readInt8() != 0)); break;
      case 281: setLegacyOverride(odtable::kHeaderSuppressed, OdTableVariant::ofBool(filer->readInt8() != 0)); break;
      case 70: setLegacyOverride(odtable::kFlowDirection, OdTableVariant::ofInt16(filer->readInt16())); break;
      case 40: setLegacyOverride(odtable::kHorizontalMargin, OdTableVariant::ofDouble(filer->readDouble())); break;
      case 41: setLegacyOverride(odtable::kVerticalMargin, OdTableVariant::ofDouble(filer->readDouble())); break;
      case 64: {
        const OdTableVariant color = OdTableVariant::ofColor(readColorDxf(filer, 2));
        OdInt32 target = tableCode({7, 5, 6});
        if (!target) target = borderColor({0, 6, 12});
        storeIf(target, color);
        break;
      }
      case 63: {
        const OdTableVariant color = OdTableVariant::ofColor(readColorDxf(filer, 1));
        OdInt32 target = tableCode({13, 11, 12});
        if (!target) target = borderColor({3, 9, 15});
        storeIf(target, color);
        break;
      }
      case 65: storeIf(borderColor({1, 7, 13}), OdTableVariant::ofColor(readColorDxf(filer, 3))); break;
      case 66: storeIf(borderColor({2, 8, 14}), OdTableVariant::ofColor(readColorDxf(filer, 4))); break;
      case 68: storeIf(borderColor({4, 10, 16}), OdTableVariant::ofColor(readColorDxf(filer, 6))); break;
      case 69: storeIf(borderColor({5, 11, 17}), OdTableVariant::ofColor(readColorDxf(filer, 7))); break;
      case 283: {
        // The value is read before its target is looked up, so the group is consumed even when no
        // bit is waiting for it.
        const OdTableVariant value = OdTableVariant::ofBool(filer->readInt8() != 0);
        storeIf(tableCode({10, 8, 9}), value);
        break;
      }
      case 170: {
        const OdTableVariant value = OdTableVariant::ofInt16(filer->readInt16());
        storeIf(tableCode({16, 14, 15}), value);
        break;
      }
      case 7: {
        const OdTableVariant value = OdTableVariant::ofId(textStyleByName(db, filer->readString()));
        storeIf(tableCode({19, 17, 18}), value);
        break;
      }
      case 140: {
        const OdTableVariant value = OdTableVariant::ofDouble(filer->readDouble());
        storeIf(tableCode({22, 20, 21}), value);
        break;
      }
      // The two type numbers are held until group 4 brings the format string and completes the
      // item. They are not reset afterwards, so a string without new numbers uses the last ones.
      case 97: pendingDataType = filer->readInt32(); break;
      case 98: pendingUnitType = filer->readInt32(); break;
      case 4: {
        const OdTableVariant value = OdTableVariant::ofFormat(pendingDataType, pendingUnitType, filer->readString());
        storeIf(tableCode({23, 24, 25}), value);
        break;
      }
      case 141:
        // These lists grow by one for each group found, whatever the counts say, so the limit is
        // checked at every step.
        if (OdInt64(m_rowHeights.size()) >= odtable::kMaxLines) throw OdError(eInvalidInput);
        m_rowHeights.push_back(filer->readDouble());
        break;
      case 142:
        if (OdInt64(m_columnWidths.size()) >= odtable::kMaxLines) throw OdError(eInvalidInput);
        m_columnWidths.push_back(filer->readDouble());
        break;
      case 171: {
        // The cells follow in row order: the grid is made at the first, with the counts read so far.
        if (!gridMade) {
          odtable::requireGrid(m_numRows, m_numColumns);
          m_cells.assign(m_numRows, OdTableCellRow(m_numColumns));
          gridMade = true;
        }
        // Each cell group is read here, so the loop always moves on: one beyond the grid (a table of
        // no rows or columns, or more cells than it counts) is read and dropped.
        const std::size_t total = std::size_t(m_numRows) * m_numColumns;
        OdTableCellRecord beyond;
        // Cells are placed by position: with 3 columns, cell 7 goes to row 7 / 3 = 2 and column 7
        // % 3 = 1. With no columns the total is 0, so the division is never reached.
        readCellDxf(filer, db, nextCell < total ? m_cells[nextCell / m_numColumns][nextCell % m_numColumns] : beyond);
        ++nextCell;
        break;
      }
      default:
        if (code >= 274 && code <= 279)
          storeGrid(2, odtable::kGridLineweight, code - 274, OdTableVariant::ofInt16(filer->readInt16()));
        else if (code >= 284 && code <= 289)
          storeGrid(3, odtable::kGridVisibility, code - 284, OdTableVariant::ofBool(filer->readInt8() == 0));
        break;
    }
  }
  // The grid and the size lists keep the lengths the counts give.
  if (m_cells.size() != m_numRows || (!m_cells.empty() && m_cells.front().size() != m_numColumns)) {
    // Reached when no cell came or when the counts no longer match the grid. The grid is then made
    // anew with default cells.
    odtable::requireGrid(m_numRows, m_numColumns);
    m_cells.assign(m_numRows, OdTableCellRow(m_numColumns));
  }
  // Missing sizes are filled with 0.0 and surplus ones cut off, so later code can index both lists
  // by row and column.
  m_rowHeights.resize(m_numRows, 0.0);
  m_columnWidths.resize(m_numColumns, 0.0);
}

void OdDbTableImpl::writeTableDxf(const OdDbTable* table, OdDbDxfFiler* filer) const {
  const bool newer = versionOf(filer) > OdDb::kDwgVersionR2004;
  filer->writeString(100, OdString(OD_T("AcDbTable")));
  filer->writeObjectId(342, m_tableStyleId);
  filer->writeObjectId(343, table->fetchBlockRecordId());
  filer->writeVector3d(11, m_horizontalDirection);
  filer->writeInt32(90, m_tableValueFlags);
  filer->writeInt32(91, OdInt32(m_numRows));
  filer->writeInt32(92, OdInt32(m_numColumns));
  // The four masks go out before any value, because the reader uses them to place the repeated
  // groups.
  filer->writeInt32(93, OdInt32(m_overrideFlags));
  filer->writeInt32(94, OdInt32(m_borderColorOverrideFlags));
  filer->writeInt32(95, OdInt32(m_borderLineweightOverrideFlags));
  filer->writeInt32(96, OdInt32(m_borderVisibilityOverrideFlags));
  auto value = [&](OdInt32 code, OdTableVariant::Type type) { return overrideOrDefault(m_tableOverrides, code, type); };
  const OdUInt32 general = m_overrideFlags;
  auto has = [&](OdUInt32 word, int bit) { return (word & (OdUInt32(1) << bit)) != 0; };
  if (general != 0) {
    if (has(general, 0)) filer->writeInt8(280, value(1, OdTableVariant::kBool).asBool() ? 1 : 0);
    if (has(general, 1)) filer->writeInt8(281, value(2, OdTableVariant::kBool).asBool() ? 1 : 0);
    if (has(general, 2)) filer->writeInt16(70, value(3, OdTableVariant::kInt16).asInt16());
    if (has(general, 3)) filer->writeDouble(40, value(4, OdTableVariant::kDouble).asDouble());
    if (has(general, 4)) filer->writeDouble(41, value(5, OdTableVariant::kDouble).asDouble());
    // Data row first, then title and header.
    for (int bit : {7, 5, 6})
      if (has(general, bit)) value(bit + 1, OdTableVariant::kColor).asColor().writeDxfGroups(filer, 2);
    for (int bit : {10, 8, 9})
      if (has(general, bit)) filer->writeInt8(283, value(bit + 1, OdTableVariant::kBool).asBool() ? 1 : 0);
    for (int bit : {13, 11, 12})
      if (has(general, bit)) value(bit + 1, OdTableVariant::kColor).asColor().writeDxfGroups(filer, 1);
    for (int bit : {16, 14, 15})
      if (has(general, bit)) filer->writeInt16(170, value(bit + 1, OdTableVariant::kInt16).asInt16());
    for (int bit : {19, 17, 18})
      if (has(general, bit)) filer->writeName(7, textStyleName(value(bit + 1, OdTableVariant::kObjectId).asId()));
    for (int bit : {22, 20, 21})
      if (has(general, bit)) filer->writeDouble(140, value(bit + 1, OdTableVariant::kDouble).asDouble());
    // Older files get no formats, although their bits stay in the mask. The two type numbers go
    // before the string, as the reader completes the item at group 4.
    if (newer) {
      for (int bit : {23, 24, 25}) {
        if (!has(general, bit)) continue;
        const OdTableVariant format = value(bit + 1, OdTableVariant::kFormat);
        filer->writeInt32(97, format.formatDataType());
        filer->writeInt32(98, format.formatUnitType());
        filer->writeString(4, format.formatString());
      }
    }
  }
  if (m_borderColorOverrideFlags != 0) {
    // Grid line index of each colour group, in the order written.
    static constexpr int kOrder[][2] = {{3, 1}, {0, 2}, {1, 3}, {2, 4}, {4, 6}, {5, 7}};
    // Lines are the outer loop and rows the inner one, so each colour group appears for title,
    // header and data in turn. Entry {3, 1} writes bits 3, 9 and 15 as group 63, which is the
    // order the reader takes them in.
    for (const auto& entry : kOrder) {
      for (int row = 0; row < 3; ++row) {
        const int bit = entry[0] + 6 * row;
        if (has(m_borderColorOverrideFlags, bit))
          value(odtable::kGridColor + bit, OdTableVariant::kColor).asColor().writeDxfGroups(filer, entry[1]);
      }
    }
  }
  if (m_borderLineweightOverrideFlags != 0) {
    // Rising bits finish one row before the next begins. The reader depends on this, since it
    // gives each value to the lowest row still pending. Bit 8 is written as group 274 + 8 % 6 =
    // 276.
    for (int bit = 0; bit < 18; ++bit)
      if (has(m_borderLineweightOverrideFlags, bit))
        filer->writeInt16(274 + bit % 6, value(odtable::kGridLineweight + bit, OdTableVariant::kInt16).asInt16());
  }
  if (m_borderVisibilityOverrideFlags != 0) {
    // Same row by row order as the lineweights, with 0 for a visible line and 1 for a hidden one.
    for (int bit = 0; bit < 18; ++bit)
      if (has(m_borderVisibilityOverrideFlags, bit))
        filer->writeInt8(284 + bit % 6, value(odtable::kGridVisibility + bit, OdTableVariant::kBool).asBool() ? 0 : 1);
  }
  // Sizes are written for every row and column, with 0.0 for those the lists lack, and come before
  // the cells.
  for (OdUInt32 i = 0; i < m_numRows; ++i) filer->writeDouble(141, i < m_rowHeights.size() ? m_rowHeights[i] : 0.0);
  for (OdUInt32 j = 0; j < m_numColumns; ++j)
    filer->writeDouble(142, j < m_columnWidths.size() ? m_columnWidths[j] : 0.0);
  const OdTableCellRecord defaults;
  if (m_numRows && m_numColumns) {
    for (OdUInt32 i = 0; i < m_numRows; ++i) {
      for (OdUInt32 j = 0; j < m_numColumns; ++j) {
        const OdTableCellRecord* cell = cellAt(i, j);
        // Newer versions do not write the encoded text, so no style is looked up for them.
        writeLegacyCellDxf(filer, m_pDatabase, cell ? *cell : defaults,
                           newer ? OdDbObjectId() : contentTextStyleOf(m_content.get(), i, j));
      }
    }
  }
}
