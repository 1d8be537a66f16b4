/*
 * Saves and restores the format record of a table level, as untagged DWG fields in a fixed order
 * and as DXF groups told apart by code. OdTableFormat drives both: it files its own values and
 * hands the content block to OdContentFormat, while grid lines go through OdGridFormat in DXF but
 * field by field in DWG. content.hasData serves as the flag of the whole record; when it is 0, the
 * writers leave out the fields after it. The DWG readers must take fields in exactly the writers'
 * order and widths, since nothing in the stream marks them.
 */
#include "table/OdTableFormat.h"

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/base/OdCmRawColor.h"
#include "runtime/errors/OdError.h"

namespace {

// Starting edge of each grid slot by array position, so slot 3 starts as edge 8 (left).
constexpr OdInt32 kEdgeValues[OdTableFormat::kGridCount] = {1, 2, 4, 8, 16, 32};
// Bits of the byte that tells which name strings follow; 3 means the colour name first, then the
// book name.
constexpr OdUInt8 kHasColorName = 1;
constexpr OdUInt8 kHasBookName = 2;

OdCmColor colorWithMethod(OdUInt32 method) { return OdCmColor::constructWithMethod(method); }

// An index of 300 or -1 becomes 256, while 257 stays.
void repairColorIndex(OdCmColor& color) {
  const OdInt16 index = color.colorIndexValue();
  if (index < 0 || index > 257) color.setColorIndexValue(256);
}

// Consumes the string whether or not it matches, so a caller that gets false is already past this
// group.
bool formatTextIs(OdDbDxfFiler* filer, const char16_t* expected) { return filer->readString() == OdString(expected); }

// An inner block: the next group must be a 1 (else it is handed back and false answered); a 1 with
// another text is consumed and the block skipped.
bool enterInnerBlock(OdDbDxfFiler* filer, const char16_t* beginMarker) {
  if (filer->atDataSectionEnd()) return false;
  if (filer->nextGroupCode() != 1) {
    // Handing the group back lets the caller's loop meet it under its own code instead of losing
    // it.
    filer->replayCurrentItem();
    return false;
  }
  return formatTextIs(filer, beginMarker);
}

}  // namespace

void writeTableColorDwg(OdDbDwgFiler* filer, const OdCmColor& color) {
  filer->writeInt16(0);
  // The cast only changes signedness; the reader casts back to OdUInt32 and gets the same 32 bits.
  filer->writeInt32(OdInt32(color.rawValue()));
  OdUInt8 flags = 0;
  // Names are filed for true colours alone. For other colours the flag byte is 0 and no string
  // follows.
  if (color.isTrueColor()) {
    if (!color.colorName().isEmpty()) flags |= kHasColorName;
    if (!color.bookName().isEmpty()) flags |= kHasBookName;
  }
  filer->writeUInt8(flags);
  if (flags & kHasColorName) filer->writeString(color.colorName());
  if (flags & kHasBookName) filer->writeString(color.bookName());
}

void readTableColorDwg(OdDbDwgFiler* filer, OdCmColor& color) {
  // Read only to move past the leading 16-bit value; the result is not used.
  filer->readInt16();
  const OdUInt32 raw = OdUInt32(filer->readInt32());
  // A method byte the colour refuses reads as by layer rather than ending the record.
  try {
    color.setRawValue(raw);
  } catch (const OdError&) {
    color.setColorIndexValue(256);
  }
  // Read even after a refused raw value, because the flag byte and names are still in the stream
  // and the next field starts after them.
  const OdUInt8 flags = filer->readUInt8();
  OdString colorName;
  OdString bookName;
  if (flags & kHasColorName) colorName = filer->readString();
  if (flags & kHasBookName) bookName = filer->readString();
  if (flags) color.setNames(colorName, bookName);
  repairColorIndex(color);
}

void readTableColorDxf(OdDbDxfFiler* filer, OdCmColor& color, int baseCode) {
  // The caller has already taken the group code in order to switch on it. Handing the item back
  // lets readDxfGroup start at that same group.
  filer->replayCurrentItem();
  color.readDxfGroup(filer, baseCode);
}

// ---------------------------------------------------------------------------------------------------

OdContentFormat::OdContentFormat() : contentColor(colorWithMethod(OdCmRawColor::kByBlock)) {}

// hasData is not among these fields; OdTableFormat::writeDwg files it earlier. A field added or
// moved here needs the same change in readDwgFields, or the values after it are misread.
void OdContentFormat::writeDwgFields(OdDbDwgFiler* filer) const {
  filer->writeInt32(overrideFlags);
  filer->writeInt32(propertyFlags);
  filer->writeInt32(dataType);
  filer->writeInt32(unitType);
  filer->writeString(formatString);
  filer->writeDouble(rotation);
  filer->writeDouble(blockScale);
  filer->writeInt32(alignment);
  writeTableColorDwg(filer, contentColor);
  filer->writeHardPointerRef(textStyleId);
  filer->writeDouble(textHeight);
}

void OdContentFormat::readDwgFields(OdDbDwgFiler* filer) {
  overrideFlags = filer->readInt32();
  propertyFlags = filer->readInt32();
  dataType = filer->readInt32();
  unitType = filer->readInt32();
  formatString = filer->readString();
  rotation = filer->readDouble();
  blockScale = filer->readDouble();
  alignment = filer->readInt32();
  readTableColorDwg(filer, contentColor);
  textStyleId = filer->readHardPointerRef();
  textHeight = filer->readDouble();
}

// Group 300 occurs twice: first as the block's name, which OdTableFormat::readDxf consumes to
// choose this reader, then inside the block as the format string.
void OdContentFormat::writeDxf(OdDbDxfFiler* filer) const {
  filer->writeString(300, OdString(u"CONTENTFORMAT"));
  filer->writeString(1, OdString(u"CONTENTFORMAT_BEGIN"));
  filer->writeInt32(90, overrideFlags);
  filer->writeInt32(91, propertyFlags);
  filer->writeInt32(92, dataType);
  filer->writeInt32(93, unitType);
  filer->writeString(300, formatString);
  filer->writeDouble(40, rotation);
  filer->writeDouble(140, blockScale);
  filer->writeInt32(94, alignment);
  contentColor.writeDxfGroups(filer, 0);
  filer->writeObjectId(340, textStyleId);
  filer->writeDouble(144, textHeight);
  filer->writeString(309, OdString(u"CONTENTFORMAT_END"));
}

// Groups may come in any order, and a field whose group is absent keeps the value it had before
// the call.
void OdContentFormat::readDxf(OdDbDxfFiler* filer) {
  if (!enterInnerBlock(filer, u"CONTENTFORMAT_BEGIN")) return;
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 90: overrideFlags = filer->readInt32(); break;
      case 91: propertyFlags = filer->readInt32(); break;
      case 92: dataType = filer->readInt32(); break;
      case 93: unitType = filer->readInt32(); break;
      case 94: alignment = filer->readInt32(); break;
      case 140: blockScale = filer->readDouble(); break;
      case 144: textHeight = filer->readDouble(); break;
      case 40: rotation = filer->readDouble(); break;
      case 300: formatString = filer->readString(); break;
      case 340: textStyleId = filer->readObjectId(); break;
      case 62: readTableColorDxf(filer, contentColor, 0); break;
      // The end is recognised by its code, not its text. Consuming it here keeps the enclosing
      // loop from taking this 309 as its own end.
      case 309: filer->readString(); return;
      default: break;
    }
  }
}

// ---------------------------------------------------------------------------------------------------

OdGridFormat::OdGridFormat() : color(colorWithMethod(OdCmRawColor::kByBlock)) {}

// The edge is not part of the block; OdTableFormat::writeDxf puts it in group 95 just ahead.
void OdGridFormat::writeDxf(OdDbDxfFiler* filer) const {
  filer->writeString(302, OdString(u"GRIDFORMAT"));
  filer->writeString(1, OdString(u"GRIDFORMAT_BEGIN"));
  filer->writeInt32(90, overrideFlags);
  filer->writeInt32(91, lineStyle);
  color.writeDxfGroups(filer, 0);
  filer->writeInt32(92, lineweight);
  filer->writeObjectId(340, linetypeId);
  filer->writeInt32(93, visibility ? 1 : 0);
  filer->writeDouble(40, doubleLineSpacing);
  filer->writeString(309, OdString(u"GRIDFORMAT_END"));
}

void OdGridFormat::readDxf(OdDbDxfFiler* filer) {
  if (!enterInnerBlock(filer, u"GRIDFORMAT_BEGIN")) return;
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 90: overrideFlags = filer->readInt32(); break;
      case 91: lineStyle = filer->readInt32(); break;
      case 92: lineweight = filer->readInt32(); break;
      // Reduces a nonzero value to 1, so 5 is stored as 1. The DWG reader keeps the number as
      // read, and both writers file 0 or 1.
      case 93: visibility = filer->readInt32() != 0 ? 1 : 0; break;
      case 40: doubleLineSpacing = filer->readDouble(); break;
      case 340: linetypeId = filer->readObjectId(); break;
      case 62: readTableColorDxf(filer, color, 0); break;
      case 309: filer->readString(); return;
      default: break;
    }
  }
}

// ---------------------------------------------------------------------------------------------------

OdTableFormat::OdTableFormat() : backgroundColor(colorWithMethod(OdCmRawColor::kNone)) {
  // Gives the six slots distinct edges, which is what lets gridFormatForEdge find a slot by value.
  for (int i = 0; i < kGridCount; ++i) grids[i].edge = kEdgeValues[i];
  for (double& margin : margins) margin = 0.06;
}

OdGridFormat* OdTableFormat::gridFormatForEdge(OdInt32 edge) {
  for (OdGridFormat& grid : grids)
    if (grid.edge == edge) return &grid;
  return nullptr;
}

// Shares the search of the other overload. The cast is harmless to a const object because that
// search modifies nothing, and the result is const again.
const OdGridFormat* OdTableFormat::gridFormatForEdge(OdInt32 edge) const {
  return const_cast<OdTableFormat*>(this)->gridFormatForEdge(edge);
}

// Takes a single bit, not a mask: 8 gives 3, but 3 (top and left together) gives -1.
int OdTableFormat::marginIndex(OdInt32 marginBit) {
  // Bits 1, 2, 4, 8, 16, 32 in the order top, left, bottom, right, horizontal, vertical spacing.
  for (int i = 0; i < kMarginCount; ++i)
    if (marginBit == (1 << i)) return i;
  return -1;
}

void OdTableFormat::writeDwg(OdDbDwgFiler* filer) const {
  filer->writeInt32(cellStyleType);
  filer->writeInt16(OdInt16(content.hasData));
  // readDwg returns at the same point, so a record without data is just a 32-bit type and a 16-bit
  // zero.
  if (content.hasData == 0) return;
  filer->writeInt32(overrideFlags);
  filer->writeInt32(tableFlags);
  writeTableColorDwg(filer, backgroundColor);
  filer->writeInt32(contentLayout);
  content.writeDwgFields(filer);
  filer->writeInt16(OdInt16(marginsSet));
  // Margins are in the stream only when marginsSet is exactly 1. readDwg makes the same test, and
  // the two must stay alike.
  if (marginsSet == 1)
    for (double margin : margins) filer->writeDouble(margin);
  // The count has to precede the entries, so the filled slots are counted in a first pass. With
  // only top and left filled, 2 is written, then edges 1 and 8.
  OdInt32 count = 0;
  for (const OdGridFormat& grid : grids)
    if (grid.hasData) ++count;
  filer->writeInt32(count);
  for (const OdGridFormat& grid : grids) {
    if (!grid.hasData) continue;
    filer->writeInt32(grid.edge);
    filer->writeInt32(grid.overrideFlags);
    filer->writeInt32(grid.lineStyle);
    writeTableColorDwg(filer, grid.color);
    filer->writeInt32(grid.lineweight);
    filer->writeHardPointerRef(grid.linetypeId);
    filer->writeInt32(grid.visibility ? 1 : 0);
    filer->writeDouble(grid.doubleLineSpacing);
  }
}

bool OdTableFormat::readDwg(OdDbDwgFiler* filer) {
  cellStyleType = filer->readInt32();
  content.hasData = filer->readInt16();
  if (content.hasData == 0) return true;
  overrideFlags = filer->readInt32();
  tableFlags = filer->readInt32();
  readTableColorDwg(filer, backgroundColor);
  // backgroundFill is not filed; it is derived from the colour, here and in readDxf. It is only
  // raised, so a none colour leaves its earlier value alone.
  if (!backgroundColor.isNoneColor()) backgroundFill = true;
  contentLayout = filer->readInt32();
  content.readDwgFields(filer);
  marginsSet = filer->readInt16();
  if (marginsSet == 1)
    for (double& margin : margins) margin = filer->readDouble();
  const OdInt32 count = filer->readInt32();
  // Each entry is read from the record, whose end the filer guards; the count only says how many.
  for (OdInt32 i = 0; i < count; ++i) {
    // A fresh object for each entry means nothing from an earlier entry or from the slot's old
    // contents carries over.
    OdGridFormat read;
    read.edge = filer->readInt32();
    // An entry with edge 0 is taken as the edge number alone, so the next entry is expected right
    // after it.
    if (read.edge == 0) continue;
    read.overrideFlags = filer->readInt32();
    read.lineStyle = filer->readInt32();
    readTableColorDwg(filer, read.color);
    read.lineweight = filer->readInt32();
    read.linetypeId = filer->readHardPointerRef();
    read.visibility = filer->readInt32();
    read.doubleLineSpacing = filer->readDouble();
    OdGridFormat* slot = gridFormatForEdge(read.edge);
    // An edge no slot has, such as 64, goes to slot 0, which then answers to 64 in later lookups.
    if (!slot) slot = &grids[0];
    *slot = read;
    // Must follow the copy: read.hasData is still false, so the assignment has just cleared the
    // slot's flag.
    slot->hasData = true;
  }
  return true;
}

// The end marker is written even without data, because readDxf relies on a 309 to stop.
void OdTableFormat::writeDxf(OdDbDxfFiler* filer) const {
  filer->writeString(1, OdString(u"TABLEFORMAT_BEGIN"));
  filer->writeInt32(90, cellStyleType);
  filer->writeInt16(170, OdInt16(content.hasData));
  if (content.hasData != 0) {
    filer->writeInt32(91, overrideFlags);
    filer->writeInt32(92, tableFlags);
    backgroundColor.writeDxfGroups(filer, 0);
    filer->writeInt32(93, contentLayout);
    content.writeDxf(filer);
    filer->writeInt16(171, OdInt16(marginsSet));
    if (marginsSet != 0) writeMarginsDxf(filer);
    OdInt32 count = 0;
    for (const OdGridFormat& grid : grids)
      if (grid.hasData) ++count;
    filer->writeInt32(94, count);
    for (const OdGridFormat& grid : grids) {
      if (!grid.hasData) continue;
      // The edge goes ahead of the block because the reader must pick the slot before it enters
      // GRIDFORMAT.
      filer->writeInt32(95, grid.edge);
      grid.writeDxf(filer);
    }
  }
  filer->writeString(309, OdString(u"TABLEFORMAT_END"));
}

// Codes 90 to 94 and 300 mean something else inside the nested blocks. Each nested reader
// therefore has to consume its block up to its own 309, or inner values would land in this
// record's fields.
void OdTableFormat::readDxf(OdDbDxfFiler* filer) {
  // Holds the latest group 95 until the 302 block after it chooses a slot.
  OdInt32 currentEdge = 0;
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 1: filer->readString(); break;
      case 90: cellStyleType = filer->readInt32(); break;
      case 170: content.hasData = filer->readInt16(); break;
      case 91: overrideFlags = filer->readInt32(); break;
      case 92: tableFlags = filer->readInt32(); break;
      case 93: contentLayout = filer->readInt32(); break;
      case 171: marginsSet = filer->readInt16(); break;
      case 62:
        readTableColorDxf(filer, backgroundColor, 0);
        if (!backgroundColor.isNoneColor()) backgroundFill = true;
        break;
      // The grid count is read and dropped; each GRIDFORMAT block marks its own slot as filled.
      case 94: filer->readInt32(); break;
      case 95: currentEdge = filer->readInt32(); break;
      case 300:
        if (formatTextIs(filer, u"CONTENTFORMAT")) content.readDxf(filer);
        break;
      case 301:
        if (formatTextIs(filer, u"MARGIN")) readMarginsDxf(filer);
        break;
      case 302:
        if (formatTextIs(filer, u"GRIDFORMAT")) {
          OdGridFormat* slot = gridFormatForEdge(currentEdge);
          if (!slot) slot = &grids[0];
          slot->edge = currentEdge;
          slot->hasData = true;
          // Unlike readDwg, this fills the slot in place, so groups missing from the block leave
          // the slot's earlier values standing.
          slot->readDxf(filer);
        }
        break;
      case 309: filer->readString(); return;
      default: break;
    }
  }
}

// All six values share code 40, so only their position tells them apart: top, left, bottom, right,
// horizontal spacing, vertical spacing.
void OdTableFormat::writeMarginsDxf(OdDbDxfFiler* filer) const {
  filer->writeString(301, OdString(u"MARGIN"));
  filer->writeString(1, OdString(u"CELLMARGIN_BEGIN"));
  for (double margin : margins) filer->writeDouble(40, margin);
  filer->writeString(309, OdString(u"CELLMARGIN_END"));
}

void OdTableFormat::readMarginsDxf(OdDbDxfFiler* filer) {
  if (!enterInnerBlock(filer, u"CELLMARGIN_BEGIN")) return;
  int next = 0;
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    if (code == 40) {
      const double value = filer->readDouble();
      // Values past the sixth are read but dropped, which keeps the index inside the array. With
      // only four values, margins 4 and 5 keep what they had.
      if (next < kMarginCount) margins[next++] = value;
    } else if (code == 309) {
      filer->readString();
      return;
    }
  }
}

// Files the identity of a cell style in a block separate from the format. Codes 90, 91 and 300 are
// reused here for id, class and name, so this block needs its own reader.
void OdTableFormat::writeCellStyleDxf(OdDbDxfFiler* filer) const {
  filer->writeString(1, OdString(u"CELLSTYLE_BEGIN"));
  filer->writeInt32(90, cellStyleId);
  filer->writeInt32(91, cellStyleClass);
  filer->writeString(300, cellStyleName);
  filer->writeString(309, OdString(u"CELLSTYLE_END"));
}

// Starts inside the block or at its group 1, which no case here handles, and runs to the closing
// 309 or the end of the section.
void OdTableFormat::readCellStyleDxf(OdDbDxfFiler* filer) {
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 90: cellStyleId = filer->readInt32(); break;
      case 91: cellStyleClass = filer->readInt32(); break;
      case 300: cellStyleName = filer->readString(); break;
      case 309: filer->readString(); return;
      default: break;
    }
  }
}
