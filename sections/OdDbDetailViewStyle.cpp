/*
 * Stores the settings of a detail view style and moves them to and from DWG and DXF. The values
 * sit together in one DetailFields struct inside the implementation object, so the DXF reader can
 * fill a copy and assign it in one step. Each filing method lets the base class handle its part
 * first and then goes through the fields in a fixed order, which the matching reader and writer
 * must share. Defaults arrive through the base class's setDatabaseDefaults, which calls the
 * applyDefaults override here. The class has to be registered with rxInit before newInstance can
 * create a style.
 */
#include "sections/OdDbDetailViewStyle.h"

#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbEntityLookups.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "runtime/errors/OdError.h"
#include "sections/OdDbModelDocViewStyleImpl.h"

namespace {

// Serves both as the class name at registration and as the DXF subclass marker, so changing it
// affects both.
const OdChar* const kDetailViewStyleMarker = OD_T("AcDbDetailViewStyle");

// Label templates made of field codes that stand for the view's type, identifier and scale. The
// imperial one breaks the line with \P and puts SCALE on the second line; the metric one stays on
// one line, with the scale in parentheses.
const OdChar* const kDetailImperialPattern =
    OD_T("%<\\AcVar ViewType \\f \"%tc1\">% %<\\AcVar ViewDetailId>%\\PSCALE %<\\AcVar ViewScale \\f \"%sn\">%)");
const OdChar* const kDetailMetricPattern = OD_T("%<\\AcVar ViewDetailId>% (%<\\AcVar ViewScale \\f \"%sn\">%)");

// The initial numbers equal the imperial defaults in applyDefaults. The ids are still null and the
// label pattern is still empty, so a new object is complete only after applyDefaults or a read.
struct DetailFields {
  OdInt32 m_flags = 3;
  OdDbObjectId m_identifierTextStyleId;
  OdCmColor m_identifierColor;
  double m_identifierHeight = 0.24;
  OdDbObjectId m_symbolId;
  OdCmColor m_symbolColor;
  double m_symbolSize = 0.24;
  OdString m_excludedCharacters;
  double m_identifierOffset = 0.36;
  // Held as 32 bits but filed as 8: signed in DWG, unsigned in DXF. Values from 0 to 127 come back
  // the same from both formats; the defaults 1 and 3 are well inside.
  OdInt32 m_identifierPosition = 3;
  OdDbObjectId m_lineLinetypeId;
  OdInt32 m_lineLineweight = 25;
  OdCmColor m_lineColor;
  OdDbObjectId m_labelTextStyleId;
  OdCmColor m_labelColor;
  double m_labelHeight = 0.24;
  OdInt32 m_labelAttachment = 1;
  double m_labelOffset = 0.75;
  OdInt32 m_labelAlignment = 1;
  OdString m_labelPattern;
  OdDbObjectId m_secondLinetypeId;
  OdInt32 m_secondLineweight = 25;
  OdCmColor m_secondColor;
  OdDbObjectId m_thirdLinetypeId;
  OdInt32 m_thirdLineweight = 25;
  OdCmColor m_thirdColor;
  // Filed in 8 bits like m_identifierPosition, with the same range to keep to.
  OdInt32 m_extraFlag = 0;
};

class OdDbDetailViewStyleImpl : public OdDbModelDocViewStyleImpl {
 public:
  void applyDefaults(OdDbModelDocViewStyle* style, OdDbDatabase* database) override;
  DetailFields f;
};

// The cast is unchecked. It relies on the style being paired with an OdDbDetailViewStyleImpl, the
// class named in ODDB_DEFINE_MEMBERS below.
OdDbDetailViewStyleImpl* detailViewStyleImplOf(const OdDbDetailViewStyle* style) {
  return static_cast<OdDbDetailViewStyleImpl*>(OdDbObjectImpl::getImpl(style));
}

// The base call comes first and renames the style, which needs an owner dictionary. A style that
// has not been filed yet therefore raises there, before a field of f is changed.
void OdDbDetailViewStyleImpl::applyDefaults(OdDbModelDocViewStyle* style, OdDbDatabase* database) {
  OdDbModelDocViewStyleImpl::applyDefaults(style, database);
  // Only a MEASUREMENT of 1 selects the metric set; another value, or no database, gives the
  // imperial one.
  const bool metric = database && database->getMEASUREMENT() == 1;
  const OdDbObjectId textStyle = odDbFirstTextStyleId(database);
  const OdDbObjectId continuous = odDbEntityLookups::continuousLinetype(database);
  f.m_flags = 3;
  f.m_identifierTextStyleId = f.m_labelTextStyleId = textStyle;
  f.m_identifierColor = f.m_symbolColor = f.m_lineColor = f.m_labelColor = f.m_secondColor = f.m_thirdColor =
      OdCmColor();
  // Identifier, symbol and label share one size: 5.0 for a metric drawing, 0.24 otherwise.
  f.m_identifierHeight = f.m_symbolSize = f.m_labelHeight = metric ? 5.0 : 0.24;
  f.m_symbolId = OdDbObjectId();
  f.m_excludedCharacters.clearText();
  f.m_identifierOffset = 0.36;
  f.m_identifierPosition = metric ? 1 : 3;
  f.m_lineLinetypeId = f.m_secondLinetypeId = f.m_thirdLinetypeId = continuous;
  f.m_lineLineweight = f.m_secondLineweight = f.m_thirdLineweight = 25;
  f.m_labelAttachment = metric ? 0 : 1;
  f.m_labelOffset = metric ? 15.0 : 0.75;
  f.m_labelAlignment = 1;
  f.m_labelPattern = metric ? kDetailMetricPattern : kDetailImperialPattern;
  f.m_extraFlag = 0;
}

// DWG filers also serve purposes other than files. The answer decides whether the 16-bit value at
// the end of the DWG data is present, so reader and writer must both ask here.
bool isDetailFileFiler(const OdDbFiler* filer) { return filer->kindOfFiler() == OdDbFiler::kFileFiler; }

}  // namespace

// Takes whichever record the table's iterator gives first, without looking for a name. No
// database, no table and an empty table each give a null id, so callers must be ready for one.
OdDbObjectId odDbFirstTextStyleId(OdDbDatabase* database) {
  if (!database) return OdDbObjectId();
  OdDbSymbolTablePtr styles = OdDbSymbolTablePtr::cast(database->idOfTextStyleTable().fetchObject().get());
  if (styles.isNull()) return OdDbObjectId();
  OdDbSymbolTableIteratorPtr it = styles->makeIterator();
  return it->isDone() ? OdDbObjectId() : it->currentId();
}

ODDB_DEFINE_MEMBERS(OdDbDetailViewStyle, OdDbDetailViewStyleImpl, OdDbModelDocViewStyle, OdDbModelDocViewStyle)

void OdDbDetailViewStyle::rxInit() {
  rxInitCheck(g_classDesc);
  // The parent's descriptor is read at this point, so OdDbModelDocViewStyle has to be registered
  // earlier.
  g_classDesc = createClassDescriptor(kDetailViewStyleMarker, OdDbModelDocViewStyle::desc(), newPairedObject, 25, 0,
                                      0x401, OD_T("ACDBDETAILVIEWSTYLE"), OD_T("ObjectDBX Classes"), 0x80);
}

void OdDbDetailViewStyle::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  // Cleared so that the retired descriptor can't be reached through this pointer any more.
  g_classDesc = nullptr;
}

OdDbDetailViewStylePtr OdDbDetailViewStyle::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  // The object comes from the class descriptor as a general type, so it is checked by a cast. When
  // that fails, the error carries the class that was made, or null if nothing was, and the class
  // that was wanted.
  OdRxObjectPtr made = desc()->createInstance();
  OdDbDetailViewStylePtr style = OdDbDetailViewStylePtr::cast(made.get());
  if (style.isNull()) throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), desc());
  return style;
}

// The key in the named objects dictionary under which postViewStyleToDb looks for the dictionary
// of these styles, or creates it.
const OdChar* OdDbDetailViewStyle::dictionaryName() const { return OD_T("ACAD_DETAILVIEWSTYLE"); }

// clang-format off
#define OD_DETAIL_GETTER(TYPE, NAME, MEMBER)  \
  TYPE OdDbDetailViewStyle::NAME() const {    \
    requireReadable();                        \
    return detailViewStyleImplOf(this)->f.MEMBER;              \
  }
// clang-format on
OD_DETAIL_GETTER(OdDbObjectId, identifierTextStyleId, m_identifierTextStyleId)
OD_DETAIL_GETTER(double, identifierHeight, m_identifierHeight)
OD_DETAIL_GETTER(OdDbObjectId, lineLinetypeId, m_lineLinetypeId)
OD_DETAIL_GETTER(double, labelOffset, m_labelOffset)
OD_DETAIL_GETTER(OdString, labelPattern, m_labelPattern)
OD_DETAIL_GETTER(OdDbObjectId, thirdLinetypeId, m_thirdLinetypeId)
OD_DETAIL_GETTER(OdCmColor, thirdColor, m_thirdColor)
#undef OD_DETAIL_GETTER

OdResult OdDbDetailViewStyle::readDwgFields(OdDbDwgFiler* filer) {
  // The base data comes first in the stream; if that read fails, the position is not usable for
  // the fields below.
  const OdResult status = OdDbModelDocViewStyle::readDwgFields(filer);
  if (status != eOk) return status;
  // A leading version number. Only 0 is understood; another value means an unknown layout, and the
  // result asks for the object to be kept as a proxy.
  if (filer->readInt16() != 0) return eMakeMeProxy;
  OdDbDetailViewStyleImpl* self = detailViewStyleImplOf(this);
  // DWG fields carry no tags, so a value is known by its position and width alone. One read that
  // is added, dropped or moved without the same change in writeDwgFields shifts what follows it.
  // The values go straight into the live fields, unlike in readDxfFields.
  self->f.m_flags = filer->readInt32();
  self->f.m_identifierTextStyleId = filer->readHardPointerRef();
  self->f.m_identifierColor.readDwg(filer);
  self->f.m_identifierHeight = filer->readDouble();
  // The DWG order differs from the DXF one: here the excluded characters, offset and position come
  // before the symbol, there they come after it.
  self->f.m_excludedCharacters = filer->readString();
  self->f.m_identifierOffset = filer->readDouble();
  self->f.m_identifierPosition = filer->readInt8();
  self->f.m_symbolId = filer->readHardPointerRef();
  self->f.m_symbolColor.readDwg(filer);
  self->f.m_symbolSize = filer->readDouble();
  self->f.m_lineLinetypeId = filer->readHardPointerRef();
  self->f.m_lineLineweight = filer->readInt32();
  self->f.m_lineColor.readDwg(filer);
  self->f.m_labelTextStyleId = filer->readHardPointerRef();
  self->f.m_labelColor.readDwg(filer);
  self->f.m_labelHeight = filer->readDouble();
  self->f.m_labelAttachment = filer->readInt32();
  self->f.m_labelOffset = filer->readDouble();
  self->f.m_labelAlignment = filer->readInt32();
  self->f.m_labelPattern = filer->readString();
  self->f.m_secondLinetypeId = filer->readHardPointerRef();
  self->f.m_secondLineweight = filer->readInt32();
  self->f.m_secondColor.readDwg(filer);
  self->f.m_thirdLinetypeId = filer->readHardPointerRef();
  self->f.m_thirdLineweight = filer->readInt32();
  self->f.m_thirdColor.readDwg(filer);
  self->f.m_extraFlag = filer->readInt8();
  // Takes up the extra value that writeDwgFields adds for filers that are not files. It is
  // dropped, but skipping the read would leave the filer two bytes short of the end of this
  // object's data.
  if (!isDetailFileFiler(filer)) filer->readInt16();
  return eOk;
}

void OdDbDetailViewStyle::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbModelDocViewStyle::writeDwgFields(filer);
  const OdDbDetailViewStyleImpl* self = detailViewStyleImplOf(this);
  // The version number that readDwgFields insists on.
  filer->writeInt16(0);
  filer->writeInt32(self->f.m_flags);
  filer->writeHardPointerRef(self->f.m_identifierTextStyleId);
  self->f.m_identifierColor.writeDwg(filer);
  filer->writeDouble(self->f.m_identifierHeight);
  filer->writeString(self->f.m_excludedCharacters);
  filer->writeDouble(self->f.m_identifierOffset);
  // The cast keeps the low 8 bits, to fit the readInt8 on the other side.
  filer->writeInt8(static_cast<OdInt8>(self->f.m_identifierPosition));
  filer->writeHardPointerRef(self->f.m_symbolId);
  self->f.m_symbolColor.writeDwg(filer);
  filer->writeDouble(self->f.m_symbolSize);
  filer->writeHardPointerRef(self->f.m_lineLinetypeId);
  filer->writeInt32(self->f.m_lineLineweight);
  self->f.m_lineColor.writeDwg(filer);
  filer->writeHardPointerRef(self->f.m_labelTextStyleId);
  self->f.m_labelColor.writeDwg(filer);
  filer->writeDouble(self->f.m_labelHeight);
  filer->writeInt32(self->f.m_labelAttachment);
  filer->writeDouble(self->f.m_labelOffset);
  filer->writeInt32(self->f.m_labelAlignment);
  filer->writeString(self->f.m_labelPattern);
  filer->writeHardPointerRef(self->f.m_secondLinetypeId);
  filer->writeInt32(self->f.m_secondLineweight);
  self->f.m_secondColor.writeDwg(filer);
  filer->writeHardPointerRef(self->f.m_thirdLinetypeId);
  filer->writeInt32(self->f.m_thirdLineweight);
  self->f.m_thirdColor.writeDwg(filer);
  filer->writeInt8(static_cast<OdInt8>(self->f.m_extraFlag));
  if (!isDetailFileFiler(filer)) filer->writeInt16(0);
}

OdResult OdDbDetailViewStyle::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbModelDocViewStyle::readDxfFields(filer);
  if (status != eOk) return status;
  if (!filer->isAtSubclassMarker(OdString(kDetailViewStyleMarker))) return eMakeMeProxy;
  // Works on a copy, so a bad group further down leaves this class's fields as they were. The base
  // class has stored its own part by then.
  DetailFields read = detailViewStyleImplOf(this)->f;
  // A default-constructed color, used wherever the file holds no color group.
  const OdCmColor byLayer;
  OdDbStrictDxfGroups g(filer);
  // Group 70 is the version. The 71 groups number the blocks from 0 to 4, so a missing or
  // misplaced block is noticed at its start.
  g.expectInt16(70, 0);
  g.expectInt16(71, 0);
  read.m_flags = g.readInt32(90);
  g.expectInt16(71, 1);
  read.m_identifierTextStyleId = g.readObjectId(340);
  // Colors are optional because writeDxfFields leaves them out for R2000 and older. A missing one
  // becomes byLayer and does not keep the earlier value.
  g.readOptionalColor(read.m_identifierColor, byLayer);
  read.m_identifierHeight = g.readDouble(40);
  read.m_symbolId = g.readObjectId(340);
  g.readOptionalColor(read.m_symbolColor, byLayer);
  read.m_symbolSize = g.readDouble(40);
  read.m_excludedCharacters = g.readString(300);
  read.m_identifierOffset = g.readDouble(40);
  read.m_identifierPosition = g.readUInt8(280);
  g.expectInt16(71, 2);
  read.m_lineLinetypeId = g.readObjectId(340);
  read.m_lineLineweight = g.readInt32(90);
  g.readOptionalColor(read.m_lineColor, byLayer);
  g.expectInt16(71, 3);
  read.m_labelTextStyleId = g.readObjectId(340);
  g.readOptionalColor(read.m_labelColor, byLayer);
  read.m_labelHeight = g.readDouble(40);
  read.m_labelAttachment = g.readInt32(90);
  read.m_labelOffset = g.readDouble(40);
  read.m_labelAlignment = g.readInt32(90);
  read.m_labelPattern = g.readString(300);
  // Block 4 holds two sets of linetype, lineweight and color. No 71 group parts them, so only
  // their order tells the second from the third.
  g.expectInt16(71, 4);
  read.m_secondLinetypeId = g.readObjectId(340);
  read.m_secondLineweight = g.readInt32(90);
  g.readOptionalColor(read.m_secondColor, byLayer);
  read.m_thirdLinetypeId = g.readObjectId(340);
  read.m_thirdLineweight = g.readInt32(90);
  g.readOptionalColor(read.m_thirdColor, byLayer);
  read.m_extraFlag = g.readUInt8(280);
  // One test at the end is enough, since a mismatch sticks. If 71 holds 3 where 2 is expected, the
  // reads after it return blanks without consuming groups, and the copy is thrown away here.
  if (!g.good()) return eMakeMeProxy;
  detailViewStyleImplOf(this)->f = read;
  return eOk;
}

void OdDbDetailViewStyle::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbModelDocViewStyle::writeDxfFields(filer);
  const OdDbDetailViewStyleImpl* self = detailViewStyleImplOf(this);
  // Color groups are written only for versions after R2000. A style saved to an older version thus
  // reads back with default colors.
  const bool colors = filer->fileVersion() > OdDb::kDwgVersionR2000;
  auto color = [&](const OdCmColor& value) {
    if (colors) value.writeDxfGroups(filer);
  };
  // From here on the groups must follow the sequence in readDxfFields exactly, as that reader
  // accepts no reordering and no extra groups.
  filer->writeString(100, OdString(kDetailViewStyleMarker));
  filer->writeInt16(70, 0);
  filer->writeInt16(71, 0);
  filer->writeInt32(90, self->f.m_flags);
  filer->writeInt16(71, 1);
  filer->writeObjectId(340, self->f.m_identifierTextStyleId);
  color(self->f.m_identifierColor);
  filer->writeDouble(40, self->f.m_identifierHeight);
  filer->writeObjectId(340, self->f.m_symbolId);
  color(self->f.m_symbolColor);
  filer->writeDouble(40, self->f.m_symbolSize);
  filer->writeString(300, self->f.m_excludedCharacters);
  filer->writeDouble(40, self->f.m_identifierOffset);
  // Cast to unsigned to match readUInt8; DWG uses a signed byte for the same field.
  filer->writeUInt8(280, static_cast<OdUInt8>(self->f.m_identifierPosition));
  filer->writeInt16(71, 2);
  filer->writeObjectId(340, self->f.m_lineLinetypeId);
  filer->writeInt32(90, self->f.m_lineLineweight);
  color(self->f.m_lineColor);
  filer->writeInt16(71, 3);
  filer->writeObjectId(340, self->f.m_labelTextStyleId);
  color(self->f.m_labelColor);
  filer->writeDouble(40, self->f.m_labelHeight);
  filer->writeInt32(90, self->f.m_labelAttachment);
  filer->writeDouble(40, self->f.m_labelOffset);
  filer->writeInt32(90, self->f.m_labelAlignment);
  filer->writeString(300, self->f.m_labelPattern);
  filer->writeInt16(71, 4);
  filer->writeObjectId(340, self->f.m_secondLinetypeId);
  filer->writeInt32(90, self->f.m_secondLineweight);
  color(self->f.m_secondColor);
  filer->writeObjectId(340, self->f.m_thirdLinetypeId);
  filer->writeInt32(90, self->f.m_thirdLineweight);
  color(self->f.m_thirdColor);
  filer->writeUInt8(280, static_cast<OdUInt8>(self->f.m_extraFlag));
}
