// DWG, DXF and R12 DXF records of the single-line text, its audit, and the round trip of
// strike-through codes through files that lack them.

#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDwgStream.h"
#include "database/filers/OdDwgStreamThickness.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "entities/planar/OdDbPlanarR12Dxf.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "runtime/strings/OdCodePage.h"
#include "database/xdata/OdResBuf.h"
#include "text/entities/OdDbText.h"
#include "text/entities/OdDbTextImpl.h"
#include "text/fonts/OdTextIterator.h"
#include "geometry/math/OdGeBoundedSteps.h"

namespace {

// Reads and writes the single-line text in its DWG, DXF and R12 DXF forms and checks its values on
// audit. The OdDbText methods work on the fields of the text's OdDbTextImpl, and both DXF readers
// send the groups they have in common through readTextGroup. DWG values carry no codes, so
// readDwgText and writeDwgText must keep the same order and the same flag bits. Strings for DWG
// and DXF pass through textStringForFiler, which narrows them for older files. The DXF readers can
// fill in a height that is not positive from the drawing's TEXTSIZE.
constexpr double kTextFilingTol = 1e-10;
const OdChar* const kTextSubclass = OD_T("AcDbText");

OdDbTextImpl* textFilingImpl(const OdDbText* text) { return OdDbTextImpl::getImpl(text); }

bool textNearZero(double v) { return std::fabs(v) <= kTextFilingTol; }

// Applies the limit of setBaselineAngle to angles from files, which are stored without going
// through that setter.
double loadedRotation(double angle) { return angle > 1e16 ? 0.0 : angle; }

// Null selects the plain form. Reader and writer both branch on this result, so they agree on the
// form for the same kind of filer.
OdDwgStream* compactStream(OdDbDwgFiler* filer) {
  return entfile::usesCompactForm(filer) ? dynamic_cast<OdDwgStream*>(filer) : nullptr;
}

// The style of the name in the text style table of the text's (or else the filer's) database.
void resolveStyleName(OdDbTextImpl* p, OdDbDxfFiler* filer, const OdString& name) {
  // A text being read may not have its database yet, so the filer's target stands in. Without
  // either, a name cannot become an id and the read ends with an exception.
  OdDbDatabase* db = p->m_pDatabase ? p->m_pDatabase : filer->targetDatabase();
  if (!db) throw OdError(eNoDatabase);
  const OdDbObjectId id = textStyleIdByName(db, name);
  if (!id.isNull()) {
    p->m_styleId = id;
    return;
  }
  // An unknown name leaves the style id as it was and does not stop the read. It is reported when
  // the filer carries audit information.
  if (OdDbAuditInfo* audit = filerAuditInfo(filer)) {
    OdString value, fallback;
    value.printFormatted(OD_T("TextStyle (%s)"), name.c_str());
    OdDbObjectPtr current = db->getTEXTSTYLE().fetchObject(OdDb::kForRead);
    if (OdDbSymbolTableRecord* record = dynamic_cast<OdDbSymbolTableRecord*>(current.get()))
      fallback = record->recordName();
    audit->reportNamedError(OdString(kTextSubclass), value, OdString(OD_T("Invalid")), fallback);
    audit->countFoundErrors(1);
    audit->countFixedErrors(1);
  }
}

// The style's name, for the DXF record.
OdString styleName(const OdDbObjectId& id) {
  OdDbObjectPtr object = id.isNull() ? OdDbObjectPtr() : id.fetchObject(OdDb::kForRead);
  OdDbSymbolTableRecord* record = dynamic_cast<OdDbSymbolTableRecord*>(object.get());
  return record ? record->recordName() : OdString();
}

double textSizeOr(OdDbDatabase* db, double fallback) { return db ? db->getTEXTSIZE() : fallback; }

// The groups that the DXF and the R12 DXF records share; others go to the object's reader.
void readTextGroup(OdDbTextImpl* p, OdDbDxfFiler* filer, int code) {
  switch (code) {
    case 1: p->m_text = filer->readString(); break;
    case 7: resolveStyleName(p, filer, filer->readString()); break;
    case 39: p->setThickness(filer->readDouble()); break;
    case 40: p->m_height = filer->readDouble(); break;
    case 41: p->m_widthFactor = filer->readDouble(); break;
    case 50: p->m_rotation = loadedRotation(filer->readAngle()); break;
    case 51: p->m_oblique = filer->readAngle(); break;
    // Only bits 2 and 4 come from the file; the other bits of the field are kept. With flags 1 and
    // a group value of 4 the result is (1 & ~6) | (4 & 6) = 5.
    case 71: p->m_generationFlags = static_cast<OdUInt8>((p->m_generationFlags & ~6) | (filer->readInt16() & 6)); break;
    case 72: p->m_horizontalMode = static_cast<OdUInt8>(filer->readInt16()); break;
    case 73: p->m_verticalMode = static_cast<OdUInt8>(filer->readInt16()); break;
    // The object's reader must get the unknown codes, since their values are still unread at this
    // point.
    default: p->readDxfGroupImpl(filer, code, nullptr); break;
  }
}

}  // namespace

// Gives code outside this file access to the file-local group reader.
void OdDbTextImpl::readDxfTextGroup(OdDbDxfFiler* filer, int code) { readTextGroup(this, filer, code); }

// A null id stands for a missing database, a table that does not open and an unknown name alike;
// resolveStyleName treats them all as an unknown name.
OdDbObjectId textStyleIdByName(OdDbDatabase* database, const OdString& name) {
  if (!database) return OdDbObjectId();
  OdDbObjectPtr object = database->idOfTextStyleTable().fetchObject(OdDb::kForRead);
  OdDbSymbolTable* table = dynamic_cast<OdDbSymbolTable*>(object.get());
  return table ? table->lookupId(name) : OdDbObjectId();
}

// ---------------------------------------------------------------------------------------------
// DWG.

OdString OdDbTextImpl::textStringForFiler(const OdDbFiler* filer) const {
  // Narrowing is for files below version 27. Copies through other filers, such as cloning, keep
  // the full string, and an empty one needs no style lookup.
  if (entfile::versionOf(filer) >= 27 || filer->kindOfFiler() != OdDbFiler::kFileFiler || m_text.isEmpty())
    return m_text;
  const OdDbObjectId styleId = effectiveStyleId();
  OdDbObjectPtr object = styleId.isNull() ? OdDbObjectPtr() : styleId.fetchObject(OdDb::kForRead);
  const OdDbTextStyleTableRecord* style = asTextStyleRecord(object.get());
  // A style that does not open is tolerated and handled as one without a big font; an object of
  // another class is an error.
  if (!object.isNull() && !style)
    throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbTextStyleTableRecord::desc());
  const OdDbDatabase* db = m_pDatabase ? m_pDatabase : filer->targetDatabase();
  const int drawing = db ? static_cast<int>(db->getDWGCODEPAGE()) : 0;
  const OdString bigName = style ? style->bigFontFileName() : OdString();
  // Without a big font one code page covers the whole string, so it is converted directly. With
  // one, the iterator below walks the text using both the drawing's page and the big font's.
  if (bigName.isEmpty()) return OdString(OdAnsiString::fromStringWithCodePage(m_text, drawing));
  // A big font of no known code page: the drawing's stands in.
  int big = bigFontCodePage(bigName.c_str());
  if (big == 0) big = drawing;
  OdTextIterator it(m_text.c_str(), m_text.getLength(), true, drawing, nullptr, nullptr);
  OdAnsiString narrow;
  it.toNarrowText(narrow, big);
  return OdString(narrow);
}

OdResult OdDbText::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbEntity::readDwgFields(filer);
  // The entity's common part comes first in the record. If it fails, the filer's position is not
  // usable for the text fields, and they stay unchanged.
  if (result != eOk) return result;
  requireWritable();
  textFilingImpl(this)->readDwgText(filer);
  return eOk;
}

void OdDbText::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEntity::writeDwgFields(filer);
  textFilingImpl(this)->writeDwgText(filer);
}

void OdDbTextImpl::readDwgText(OdDbDwgFiler* filer) {
  OdDbTextImpl* p = this;
  if (OdDwgStream* stream = compactStream(filer)) {
    p->m_widthFactor = 1.0;
    // Each set bit means that a field is absent and has its default: 0x01 elevation, 0x02
    // alignment point, 0x04 oblique, 0x08 rotation, 0x10 width factor, 0x20 mirror flags, 0x40
    // horizontal and 0x80 vertical mode. For example, 0xFF leaves position, extrusion, thickness,
    // height and string, then the style reference.
    const OdUInt8 flags = filer->readUInt8();
    p->m_elevation = (flags & 0x01) ? 0.0 : stream->readRawDouble();
    p->m_position.x = stream->readRawDouble();
    p->m_position.y = stream->readRawDouble();
    if (!(flags & 0x02)) {
      // The alignment point is coded relative to the position, which must therefore be read before
      // it.
      p->m_alignment.x = stream->readDefaultedDouble(p->m_position.x);
      p->m_alignment.y = stream->readDefaultedDouble(p->m_position.y);
    }
    OdGeVector3d extrusion;
    readDwgExtrusion(filer, extrusion);
    // The extrusion from the file may have any length, so it is brought to the unit length that
    // the normal is kept at.
    p->m_normal = entfile::normalized(extrusion, filer, p);
    p->setThickness(readDwgThickness(filer));
    p->m_oblique = (flags & 0x04) ? 0.0 : stream->readRawDouble();
    p->m_rotation = (flags & 0x08) ? 0.0 : loadedRotation(stream->readRawDouble());
    p->m_height = stream->readRawDouble();
    p->m_widthFactor = (flags & 0x10) ? 1.0 : stream->readRawDouble();
    p->m_text = filer->readString();
    p->m_generationFlags = (flags & 0x20) ? 0 : static_cast<OdUInt8>(filer->readInt16() & 6);
    p->m_horizontalMode = (flags & 0x40) ? 0 : static_cast<OdUInt8>(filer->readInt16());
    p->m_verticalMode = (flags & 0x80) ? 0 : static_cast<OdUInt8>(filer->readInt16());
  } else {
    // The plain form has no flag byte: every field is present, in the same order as in the compact
    // form.
    p->m_elevation = filer->readDouble();
    p->m_position = filer->readPoint2d();
    p->m_alignment = filer->readPoint2d();
    OdGeVector3d extrusion;
    readDwgExtrusion(filer, extrusion);
    p->m_normal = entfile::normalized(extrusion, filer, p);
    p->setThickness(readDwgThickness(filer));
    p->m_oblique = filer->readDouble();
    p->m_rotation = loadedRotation(filer->readDouble());
    p->m_height = filer->readDouble();
    p->m_widthFactor = filer->readDouble();
    p->m_text = filer->readString();
    p->m_generationFlags = static_cast<OdUInt8>(filer->readInt16() & 6);
    p->m_horizontalMode = static_cast<OdUInt8>(filer->readInt16());
    p->m_verticalMode = static_cast<OdUInt8>(filer->readInt16());
  }
  p->m_styleId = filer->readHardPointerRef();
  // A text read outside a database takes the one its style belongs to, so that later lookups of
  // the style have a drawing to work in.
  if (!p->m_pDatabase && !p->m_styleId.isNull()) p->m_pDatabase = p->m_styleId.databasePtr();
  if (filer->kindOfFiler() == OdDbFiler::kWblockCloneFiler) p->m_styleStamp = 0xFFFF;
}

void OdDbTextImpl::writeDwgText(OdDbDwgFiler* filer) const {
  const OdDbTextImpl* p = this;
  const OdInt16 generation = static_cast<OdInt16>(p->m_generationFlags & 6);
  if (OdDwgStream* stream = compactStream(filer)) {
    // A text rotated by 0.5 with width factor 0.8, horizontal mode 1 and a nonzero alignment
    // point, all else default, gives 0x01 + 0x04 + 0x20 + 0x80 = 0xA5.
    OdUInt8 flags = 0;
    if (textNearZero(p->m_elevation)) flags |= 0x01;
    // The bit stands for an alignment point at the origin, not for one equal to the position, so
    // both coordinates must be near zero.
    if (textNearZero(p->m_alignment.x) && textNearZero(p->m_alignment.y)) flags |= 0x02;
    if (textNearZero(p->m_oblique)) flags |= 0x04;
    if (textNearZero(p->m_rotation)) flags |= 0x08;
    if (textNearZero(p->m_widthFactor - 1.0)) flags |= 0x10;
    if (generation == 0) flags |= 0x20;
    if (p->m_horizontalMode == 0) flags |= 0x40;
    if (p->m_verticalMode == 0) flags |= 0x80;
    filer->writeUInt8(flags);
    if (!(flags & 0x01)) stream->writeRawDouble(p->m_elevation);
    stream->writeRawDouble(p->m_position.x);
    stream->writeRawDouble(p->m_position.y);
    if (!(flags & 0x02)) {
      // The defaults must be the position values written just above, because the reader has those
      // to decode against.
      stream->writeDefaultedDouble(p->m_alignment.x, p->m_position.x);
      stream->writeDefaultedDouble(p->m_alignment.y, p->m_position.y);
    }
    writeDwgExtrusion(filer, p->m_normal);
    writeDwgThickness(filer, p->m_thickness);
    if (!(flags & 0x04)) stream->writeRawDouble(p->m_oblique);
    if (!(flags & 0x08)) stream->writeRawDouble(p->m_rotation);
    stream->writeRawDouble(p->m_height);
    if (!(flags & 0x10)) stream->writeRawDouble(p->m_widthFactor);
    filer->writeString(p->textStringForFiler(filer));
    if (!(flags & 0x20)) filer->writeInt16(generation);
    if (!(flags & 0x40)) filer->writeInt16(p->m_horizontalMode);
    if (!(flags & 0x80)) filer->writeInt16(p->m_verticalMode);
  } else {
    filer->writeDouble(p->m_elevation);
    filer->writePoint2d(p->m_position);
    filer->writePoint2d(p->m_alignment);
    writeDwgExtrusion(filer, p->m_normal);
    writeDwgThickness(filer, p->m_thickness);
    filer->writeDouble(p->m_oblique);
    filer->writeDouble(p->m_rotation);
    filer->writeDouble(p->m_height);
    filer->writeDouble(p->m_widthFactor);
    filer->writeString(p->textStringForFiler(filer));
    filer->writeInt16(generation);
    filer->writeInt16(p->m_horizontalMode);
    filer->writeInt16(p->m_verticalMode);
  }
  // The style reference follows both forms, outside the branches, as readDwgText expects.
  filer->writeHardPointerRef(p->m_styleId);
}

// ---------------------------------------------------------------------------------------------
// DXF.

OdResult OdDbText::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  // Without the subclass marker there are no text groups to read; the text stays unchanged and
  // this is not an error.
  if (!filer->isAtSubclassMarker(OdLiteralString(kTextSubclass))) return eOk;
  requireWritable();
  OdDbTextImpl* p = textFilingImpl(this);
  const bool bag = entfile::isBagFiler(filer);
  // The elevation is gathered in locals because points 10 and 11 each bring a z and the choice
  // waits until both have been seen.
  double elevation = p->m_elevation;
  bool positionZ = false;
  double position10Z = p->m_elevation;
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 10: {
        const OdGePoint3d point = filer->readPoint3d();
        p->m_position.set(point.x, point.y);
        elevation = position10Z = point.z;
        positionZ = true;
        break;
      }
      case 11: {
        const OdGePoint3d point = filer->readPoint3d();
        p->m_alignment.set(point.x, point.y);
        elevation = point.z;
        break;
      }
      case 210: p->m_normal = entfile::normalized(filer->readVector3d(), filer, p); break;
      default: readTextGroup(p, filer, code); break;
    }
  }
  // From a file the z read last wins; from a bag the position's z does. With z 2 in group 10
  // followed by z 5 in group 11, a file gives 5 and a bag 2.
  p->m_elevation = (bag && positionZ) ? position10Z : elevation;
  // The negated comparison also catches a height that is no number. Bags keep the height as given.
  if (!(p->m_height > 0.0) && entfile::isFileFiler(filer))
    p->m_height = textSizeOr(p->m_pDatabase ? p->m_pDatabase : filer->targetDatabase(), p->m_height);
  // The record has a second section under the same marker, which holds the vertical mode. Other
  // groups in it go to the object's reader and not to readTextGroup.
  if (filer->isAtSubclassMarker(OdLiteralString(kTextSubclass))) {
    while (!filer->atDataSectionEnd()) {
      const int code = filer->nextGroupCode();
      if (code == 73)
        p->m_verticalMode = static_cast<OdUInt8>(filer->readInt16());
      else
        p->readDxfGroupImpl(filer, code, nullptr);
    }
  }
  return eOk;
}

void OdDbText::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFields(filer);
  const OdDbTextImpl* p = textFilingImpl(this);
  p->writeDxfTextGroups(filer);
  const bool all = entfile::isBagFiler(filer) || filer->writesDefaultValues();
  // The marker is written a second time on purpose: the vertical mode has a section of its own,
  // after the one from writeDxfTextGroups.
  filer->writeString(100, OdString(kTextSubclass));
  if (all || p->m_verticalMode != 0) filer->writeInt16(73, p->m_verticalMode);
}

void OdDbTextImpl::writeDxfTextGroups(OdDbDxfFiler* filer) const {
  const OdDbTextImpl* p = this;
  // Bags and filers that ask for defaults get every group; otherwise a group with its default
  // value is left out, apart from position, height and string.
  const bool all = entfile::isBagFiler(filer) || filer->writesDefaultValues();
  filer->writeString(100, OdString(kTextSubclass));
  if (all || p->m_thickness != 0.0) filer->writeDouble(39, p->m_thickness);
  filer->writePoint3d(10, OdGePoint3d(p->m_position.x, p->m_position.y, p->m_elevation));
  filer->writeDouble(40, p->m_height);
  filer->writeString(1, p->textStringForFiler(filer));
  if (all || p->m_rotation != 0.0) filer->writeAngle(50, p->m_rotation);
  if (all || p->m_widthFactor != 1.0) filer->writeDouble(41, p->m_widthFactor);
  if (all || p->m_oblique != 0.0) filer->writeAngle(51, p->m_oblique);
  // The first style of the table needs no name, since a text with a null style id answers that
  // one.
  if (all || p->m_styleId != firstTextStyleId(p->m_pDatabase)) filer->writeString(7, styleName(p->m_styleId));
  const OdInt16 generation = static_cast<OdInt16>(p->m_generationFlags & 6);
  if (all || generation != 0) filer->writeInt16(71, generation);
  if (all || p->m_horizontalMode != 0) filer->writeInt16(72, p->m_horizontalMode);
  // With both modes 0 the position alone places the text. If either is set, the alignment point is
  // needed too, and it shares the one elevation.
  if (all || p->m_horizontalMode != 0 || p->m_verticalMode != 0)
    filer->writePoint3d(11, OdGePoint3d(p->m_alignment.x, p->m_alignment.y, p->m_elevation));
  entfile::writeNormalUnlessDefault(filer, 210, p->m_normal, true);
}

OdResult OdDbText::readDxfFieldsR12(OdDbDxfFiler* filer) {
  requireWritable();
  OdDbTextImpl* p = textFilingImpl(this);
  // The points start from the present values, so that a coordinate missing from the record keeps
  // what the text had.
  OdGePoint3d position(p->m_position.x, p->m_position.y, p->m_elevation);
  OdGePoint3d alignment(p->m_alignment.x, p->m_alignment.y, p->m_elevation);
  OdGeVector3d extrusion(0.0, 0.0, 0.0);
  bool positionZ = false, alignmentZ = false;
  double elevation38 = 0.0;
  bool seen38 = false;
  // R12 records have no subclass sections, so the groups run until the next object or the extended
  // data.
  while (!filer->atNextObjectStart() && !filer->atXdataStart()) {
    const int code = filer->nextGroupCode();
    // Each call takes one coordinate of a point, and the flag notes whether a z was among them.
    // The helpers must come before the switch, whose default branch consumes whatever is left.
    if (entfile::readR12Coordinate(filer, code, 10, position, positionZ)) continue;
    if (entfile::readR12Coordinate(filer, code, 11, alignment, alignmentZ)) continue;
    if (entfile::readR12Coordinate(filer, code, 210, extrusion)) continue;
    if (p->readR12OwnGroup(filer, code)) continue;
    switch (code) {
      case 38:
        elevation38 = filer->readDouble();
        seen38 = true;
        break;
      default: readTextGroup(p, filer, code); break;
    }
  }
  // A z of the position is the elevation of both points unless the alignment point gives its own.
  if (positionZ && !alignmentZ) alignment.z = position.z;
  // Group 38 gives the elevation when the position has no z of its own: a flat position with 38 at
  // 3 makes alignment.z, and so the text's elevation, 3. With a z of 4 in the position, 38 is
  // ignored.
  if (seen38 && !positionZ && entfile::isR12Elevation(elevation38)) alignment.z = elevation38;
  entfile::applyR12Extrusion(p, extrusion, filer);
  p->m_position.set(position.x, position.y);
  p->m_alignment.set(alignment.x, alignment.y);
  // alignment.z has collected the outcome of the rules above, so the elevation is taken from there
  // and not from the position.
  p->m_elevation = alignment.z;
  // The impl decides whether a missing height is filled in, so that other kinds of text can keep
  // theirs.
  if (p->defaultsR12Height() && !(p->m_height > 0.0))
    p->m_height = textSizeOr(p->m_pDatabase ? p->m_pDatabase : filer->targetDatabase(), p->m_height);
  return eOk;
}

void OdDbText::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFieldsR12(filer);
  textFilingImpl(this)->writeDxfTextGroupsR12(filer, true);
}

void OdDbTextImpl::writeDxfTextGroupsR12(OdDbDxfFiler* filer, bool withVerticalMode) const {
  const OdDbTextImpl* p = this;
  const int version = entfile::versionOf(filer);
  if (p->m_thickness != 0.0) filer->writeDouble(39, p->m_thickness);
  // Up to version 11 points are written flat, with the elevation in group 38; from 12 on it is the
  // z of the points. The reader accepts both.
  if (version <= 11) {
    if (p->m_elevation != 0.0) filer->writeDouble(38, p->m_elevation);
    filer->writePoint2d(10, p->m_position);
  } else {
    filer->writePoint3d(10, OdGePoint3d(p->m_position.x, p->m_position.y, p->m_elevation));
  }
  filer->writeDouble(40, p->m_height);
  filer->writeString(1, p->m_text);
  if (p->m_rotation != 0.0) filer->writeAngle(50, p->m_rotation);
  if (p->m_widthFactor != 1.0) filer->writeDouble(41, p->m_widthFactor);
  if (p->m_oblique != 0.0) filer->writeAngle(51, p->m_oblique);
  if (p->m_styleId != firstTextStyleId(p->m_pDatabase)) filer->writeString(7, styleName(p->m_styleId));
  const OdInt16 generation = static_cast<OdInt16>(p->m_generationFlags & 6);
  if (generation != 0) filer->writeInt16(71, generation);
  if (p->m_horizontalMode != 0) filer->writeInt16(72, p->m_horizontalMode);
  // The vertical mode exists for versions above 13. Below that it cannot call for an alignment
  // point, because the mode itself is not written either.
  if (p->m_horizontalMode != 0 || (p->m_verticalMode != 0 && version > 13)) {
    if (version >= 12)
      filer->writePoint3d(11, OdGePoint3d(p->m_alignment.x, p->m_alignment.y, p->m_elevation));
    else
      filer->writePoint2d(11, p->m_alignment);
  }
  if (version >= 12) entfile::writeNormalUnlessDefault(filer, 210, p->m_normal, false);
  // Callers pass false to keep group 73 out of their record.
  if (withVerticalMode && p->m_verticalMode != 0 && version > 13) filer->writeInt16(73, p->m_verticalMode);
}

// ---------------------------------------------------------------------------------------------
// Audit.

void OdDbText::auditObject(OdDbAuditInfo* auditInfo) {
  OdDbEntity::auditObject(auditInfo);
  if (!auditInfo) return;
  OdDbTextImpl* p = textFilingImpl(this);
  OdDbDatabase* db = p->m_pDatabase;
  // Reporting needs no write access, but values are changed only when the audit is fixing and the
  // text is open for write.
  const bool fix = auditInfo->isFixing() && isOpenForWrite();
  int errors = 0;
  // Reports and counts in one step, so the totals handed over at the end match the messages.
  const auto report = [&](const OdString& value, const OdString& validation, const OdString& fixText) {
    auditInfo->reportObjectError(this, value, validation, fixText);
    ++errors;
  };
  OdString value, validation, fixText;
  // Written as a negated comparison so that a height that is no number is caught along with zero
  // and negative ones.
  if (!(p->m_height > kTextFilingTol)) {
    // The repaired height is the drawing's TEXTSIZE, or 0.2 for a text without a database.
    const double size = textSizeOr(db, 0.2);
    value.printFormatted(OD_T("Height (%g)"), p->m_height);
    fixText.printFormatted(OD_T("Set to %g"), size);
    report(value, OdString(OD_T("Not >0")), fixText);
    if (fix) p->m_height = size;
  }
  if (!(p->m_widthFactor > kTextFilingTol)) {
    value.printFormatted(OD_T("WidthFactor (%g)"), p->m_widthFactor);
    fixText.printFormatted(OD_T("Set to %g"), 1.0);
    report(value, OdString(OD_T("Not >0")), fixText);
    if (fix) p->m_widthFactor = 1.0;
  }
  // The angle is reduced about zero before the test, so an equivalent angle passes: 350 degrees
  // becomes -10 and is within the limit. The limit is 85 degrees in radians, the same as in
  // setSlantAngle.
  const double reduced = std::fabs(odgeAngleInTurn(p->m_oblique, OdGeTurnEdge::kAboutZero));
  if (!(reduced <= 1.4835298641951802)) {
    value.printFormatted(OD_T("ObliqueAngle (%g)"), p->m_oblique * 180.0 / std::numbers::pi);
    validation.printFormatted(OD_T("Not %f..%f degrees"), -85.0, 85.0);
    fixText.printFormatted(OD_T("Set to %f degrees"), 0.0);
    report(value, validation, fixText);
    if (fix) p->m_oblique = 0.0;
  }
  // The effective style is checked, not the stored id, so a null id alone is no error.
  const OdDbObjectId styleId = p->effectiveStyleId();
  OdDbObjectPtr styleObject = styleId.isNull() ? OdDbObjectPtr() : styleId.fetchObject(OdDb::kForRead);
  OdDbTextStyleTableRecord* style = dynamic_cast<OdDbTextStyleTableRecord*>(styleObject.get());
  // A shape file record lives in the same table but cannot serve as a text's style, so it counts
  // as invalid like a missing one.
  if (!style || style->isShapeFile()) {
    // The id, not the name: a style that does not open has none.
    value.printFormatted(OD_T("TextStyle (%ls)"), describeObjectId(styleId).c_str());
    report(value, OdString(OD_T("Invalid")), OdString(OD_T("Set to Default")));
    if (fix && db) p->m_styleId = db->getTEXTSTYLE();
  }
  auditInfo->countFoundErrors(errors);
  if (auditInfo->isFixing()) auditInfo->countFixedErrors(errors);
}
