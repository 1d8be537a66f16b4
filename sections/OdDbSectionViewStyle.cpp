/*
 * Holds the settings of a section view style as one struct behind the object, gives it values
 * suited to metric or imperial drawings, and files it in DWG and DXF. applyDefaults and the DXF
 * reader fill a separate copy and assign it whole at the end, while the DWG reader fills the live
 * struct field by field. Content that does not fit the expected layout, such as a leading word
 * other than 0, is answered with eMakeMeProxy. Both formats depend on field order, and the two
 * orders differ, so a new field needs its place in two reader and writer pairs.
 */
#include "sections/OdDbSectionViewStyle.h"

#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbEntityLookups.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/filers/OdDbFiledCounts.h"
#include "runtime/errors/OdError.h"
#include "sections/OdDbDetailViewStyle.h"
#include "sections/OdDbModelDocViewStyleImpl.h"

namespace {

const OdChar* const kSectionViewStyleMarker = OD_T("AcDbSectionViewStyle");

// Field codes stand between %< and >%; the rest is literal text. The doubled backslash before
// PSCALE yields the MText paragraph break \P, so the word SCALE starts a new line below the
// section ids.
const OdChar* const kImperialPattern = OD_T(
    "%<\\AcVar ViewType \\f \"%tc1\">% %<\\AcVar ViewSectionStartId>%-%<\\AcVar ViewSectionEndId>%\\PSCALE "
    "%<\\AcVar ViewScale \\f \"%sn\">%)");
// Puts the scale in parentheses on the same line as the ids and leaves out the view type that the
// imperial pattern starts with.
const OdChar* const kMetricPattern =
    OD_T("%<\\AcVar ViewSectionStartId>%-%<\\AcVar ViewSectionEndId>% (%<\\AcVar ViewScale \\f \"%sn\">%)");
// In radians, equal to 0, 90, 15, 75, -15 and 105 degrees. applyDefaults appends them in this
// order.
constexpr double kDefaultHatchAngles[] = {0.0, 1.570796, 0.261799, 1.308997, -0.261799, 1.832596};

// Sets the top byte to 0xC8 and the other bits to zero, which gives 0xC8000000. The shift is done
// unsigned because that value does not fit a signed 32-bit integer.
OdCmColor noneColor() {
  OdCmColor color;
  color.setRawValue(OdUInt32(0xC8) << 24);
  return color;
}

// The initial numbers are the ones applyDefaults gives a drawing that is not metric. The ids start
// null, and the label pattern and hatch angles stay empty until applyDefaults or a reader fills
// them. The struct copies by value, so a full set can be prepared aside and put in place with one
// assignment.
struct SectionViewFields {
  OdInt32 m_flags = 76;
  OdDbObjectId m_identifierTextStyleId;
  OdCmColor m_identifierColor;
  double m_identifierHeight = 0.24;
  OdString m_excludedCharacters{OD_T("I, O, Q, S, X, Z")};
  OdDbObjectId m_startSymbolId;
  OdDbObjectId m_endSymbolId;
  OdCmColor m_symbolColor;
  double m_symbolSize = 0.24;
  double m_identifierOffset = 0.48;
  OdInt32 m_primaryLineweight = 25;
  OdCmColor m_primaryColor;
  OdDbObjectId m_primaryLinetypeId;
  OdCmColor m_secondaryColor;
  OdInt32 m_secondaryLineweight = 50;
  OdDbObjectId m_secondaryLinetypeId;
  double m_lineDistanceA = 0.24;
  double m_lineDistanceC = 0.24;
  OdDbObjectId m_labelTextStyleId;
  OdCmColor m_labelColor;
  double m_labelHeight = 0.24;
  double m_labelOffset = 0.75;
  OdInt32 m_labelAttachment = 1;
  OdInt32 m_labelAlignment = 1;
  OdString m_labelPattern;
  OdString m_hatchPattern{OD_T("ANSI31")};
  OdCmColor m_hatchColor;
  // The only colour here with an initializer of its own; the DXF reader falls back to the same
  // value when the file has no group for it.
  OdCmColor m_hatchBackgroundColor = noneColor();
  double m_hatchScale = 1.0;
  OdArray<double> m_hatchAngles;
  OdInt32 m_hatchOption = 0;
  bool m_hatchFlagA = false;
  bool m_hatchFlagB = false;
  OdInt32 m_identifierPosition = 3;
  double m_extraOffset = 0.18;
  OdInt32 m_extraOption = 1;
  double m_lineDistanceB = 0.0;
};

class OdDbSectionViewStyleImpl : public OdDbModelDocViewStyleImpl {
 public:
  void applyDefaults(OdDbModelDocViewStyle* style, OdDbDatabase* database) override;
  SectionViewFields f;
};

// Unchecked cast that relies on ODDB_DEFINE_MEMBERS pairing this class with
// OdDbSectionViewStyleImpl. It makes no access check of its own, which is why the getters call
// requireReadable first.
OdDbSectionViewStyleImpl* sectionViewStyleImplOf(const OdDbSectionViewStyle* style) {
  return static_cast<OdDbSectionViewStyleImpl*>(OdDbObjectImpl::getImpl(style));
}

// The first live linetype named exactly "PHANTOM2", else null.
OdDbObjectId phantomLinetype(OdDbDatabase* database) {
  // Needs a non-null database, which applyDefaults tests before calling. A linetype table that
  // does not open as a symbol table gives the same null id as a search without a match.
  OdDbSymbolTablePtr linetypes = OdDbSymbolTablePtr::cast(database->idOfLinetypeTable().fetchObject().get());
  if (linetypes.isNull()) return OdDbObjectId();
  for (OdDbSymbolTableIteratorPtr it = linetypes->makeIterator(); !it->isDone(); it->advance()) {
    OdDbSymbolTableRecordPtr record = it->openCurrent();
    // A record that does not open is passed over and the search goes on.
    if (!record.isNull() && record->recordName().compareWith(OD_T("PHANTOM2")) == 0) return it->currentId();
  }
  return OdDbObjectId();
}

void OdDbSectionViewStyleImpl::applyDefaults(OdDbModelDocViewStyle* style, OdDbDatabase* database) {
  OdDbModelDocViewStyleImpl::applyDefaults(style, database);
  // Metric means a database whose MEASUREMENT is 1. Any other value, or no database at all,
  // selects the imperial set.
  const bool metric = database && database->getMEASUREMENT() == 1;
  const OdDbObjectId textStyle = odDbFirstTextStyleId(database);
  const OdDbObjectId continuous = odDbEntityLookups::continuousLinetype(database);
  // Built apart from f so that none of the old settings survive: colours and symbol ids restart as
  // well. Since d begins with no hatch angles, a second call still ends with six.
  SectionViewFields d;
  d.m_flags = metric ? 102 : 76;
  d.m_identifierTextStyleId = d.m_labelTextStyleId = textStyle;
  // Five sizes share one value, 5.0 or 0.24. The identifier offset below is twice that, 10.0 or
  // 0.48.
  d.m_identifierHeight = d.m_symbolSize = d.m_lineDistanceA = d.m_lineDistanceC = d.m_labelHeight = metric ? 5.0 : 0.24;
  d.m_identifierOffset = metric ? 10.0 : 0.48;
  d.m_primaryLinetypeId = continuous;
  // Only an imperial drawing looks for PHANTOM2. When the table lacks it, the continuous linetype
  // set just above stands; the secondary line is continuous in both cases.
  if (!metric && database) {
    const OdDbObjectId phantom = phantomLinetype(database);
    if (!phantom.isNull()) d.m_primaryLinetypeId = phantom;
  }
  d.m_secondaryLinetypeId = continuous;
  d.m_labelOffset = metric ? 15.0 : 0.75;
  d.m_labelAttachment = metric ? 0 : 1;
  d.m_labelPattern = metric ? kMetricPattern : kImperialPattern;
  for (double angle : kDefaultHatchAngles) d.m_hatchAngles.append(angle);
  d.m_identifierPosition = metric ? 0 : 3;
  d.m_extraOffset = metric ? 2.5 : 0.18;
  d.m_extraOption = metric ? 0 : 1;
  d.m_lineDistanceB = metric ? 2.5 : 0.0;
  f = d;
}

// Separates the file filer from the other kinds, whose streams carry one more 16-bit word after
// the hatch angles. Reader and writer must make the same test, or one of them expects a word the
// other did not handle.
bool isFileFiler(const OdDbFiler* filer) { return filer->kindOfFiler() == OdDbFiler::kFileFiler; }

}  // namespace

ODDB_DEFINE_MEMBERS(OdDbSectionViewStyle, OdDbSectionViewStyleImpl, OdDbModelDocViewStyle, OdDbModelDocViewStyle)

void OdDbSectionViewStyle::rxInit() {
  // OdDbModelDocViewStyle has to be registered first, since its descriptor is handed over here as
  // the parent.
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(kSectionViewStyleMarker, OdDbModelDocViewStyle::desc(), newPairedObject, 25, 0,
                                      0x401, OD_T("ACDBSECTIONVIEWSTYLE"), OD_T("ObjectDBX Classes"), 0x80);
}

void OdDbSectionViewStyle::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

// Makes no call to applyDefaults, and has no database from which to choose the units. Text styles,
// linetypes, label pattern and hatch angles have to come from a later applyDefaults or a read.
OdDbSectionViewStylePtr OdDbSectionViewStyle::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = desc()->createInstance();
  OdDbSectionViewStylePtr style = OdDbSectionViewStylePtr::cast(made.get());
  // Covers two cases: nothing was made, reported with a null class, or the object made is of
  // another class.
  if (style.isNull()) throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), desc());
  return style;
}

const OdChar* OdDbSectionViewStyle::dictionaryName() const { return OD_T("ACAD_SECTIONVIEWSTYLE"); }

// clang-format off
#define OD_SECTION_VIEW_GETTER(TYPE, NAME, MEMBER) \
  TYPE OdDbSectionViewStyle::NAME() const {         \
    requireReadable();                              \
    return sectionViewStyleImplOf(this)->f.MEMBER;                  \
  }
// clang-format on
OD_SECTION_VIEW_GETTER(OdInt32, flags, m_flags)
OD_SECTION_VIEW_GETTER(double, identifierHeight, m_identifierHeight)
OD_SECTION_VIEW_GETTER(OdString, excludedCharacters, m_excludedCharacters)
OD_SECTION_VIEW_GETTER(OdDbObjectId, primaryLinetypeId, m_primaryLinetypeId)
OD_SECTION_VIEW_GETTER(OdDbObjectId, secondaryLinetypeId, m_secondaryLinetypeId)
OD_SECTION_VIEW_GETTER(OdString, labelPattern, m_labelPattern)
OD_SECTION_VIEW_GETTER(OdString, hatchPattern, m_hatchPattern)
OD_SECTION_VIEW_GETTER(OdCmColor, hatchColor, m_hatchColor)
OD_SECTION_VIEW_GETTER(OdCmColor, hatchBackgroundColor, m_hatchBackgroundColor)
OD_SECTION_VIEW_GETTER(OdArray<double>, hatchAngles, m_hatchAngles)
OD_SECTION_VIEW_GETTER(double, lineDistanceB, m_lineDistanceB)
#undef OD_SECTION_VIEW_GETTER

OdResult OdDbSectionViewStyle::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbModelDocViewStyle::readDwgFields(filer);
  if (status != eOk) return status;
  // Tested before any field of this class is touched, so an unknown layout leaves the settings as
  // they were.
  if (filer->readInt16() != 0) return eMakeMeProxy;
  SectionViewFields& s = sectionViewStyleImplOf(this)->f;
  s.m_flags = filer->readInt32();
  s.m_identifierTextStyleId = filer->readHardPointerRef();
  s.m_identifierColor.readDwg(filer);
  s.m_identifierHeight = filer->readDouble();
  s.m_startSymbolId = filer->readHardPointerRef();
  s.m_endSymbolId = filer->readHardPointerRef();
  s.m_symbolColor.readDwg(filer);
  s.m_symbolSize = filer->readDouble();
  s.m_excludedCharacters = filer->readString();
  s.m_identifierOffset = filer->readDouble();
  s.m_primaryLinetypeId = filer->readHardPointerRef();
  s.m_primaryLineweight = filer->readInt32();
  s.m_primaryColor.readDwg(filer);
  s.m_secondaryLinetypeId = filer->readHardPointerRef();
  s.m_secondaryLineweight = filer->readInt32();
  s.m_secondaryColor.readDwg(filer);
  s.m_lineDistanceA = filer->readDouble();
  s.m_lineDistanceC = filer->readDouble();
  s.m_labelTextStyleId = filer->readHardPointerRef();
  s.m_labelColor.readDwg(filer);
  s.m_labelHeight = filer->readDouble();
  s.m_labelAttachment = filer->readInt32();
  s.m_labelOffset = filer->readDouble();
  s.m_labelAlignment = filer->readInt32();
  s.m_labelPattern = filer->readString();
  s.m_hatchColor.readDwg(filer);
  s.m_hatchBackgroundColor.readDwg(filer);
  s.m_hatchPattern = filer->readString();
  s.m_hatchScale = filer->readDouble();
  s.m_hatchOption = filer->readInt32();
  s.m_hatchFlagA = filer->readBool();
  s.m_hatchFlagB = filer->readBool();
  // This field and the next three follow the hatch flags in DWG. In DXF the first three belong to
  // the identifier part, and line distance B stands between A and C.
  s.m_identifierPosition = filer->readInt32();
  s.m_extraOffset = filer->readDouble();
  s.m_extraOption = filer->readInt32();
  s.m_lineDistanceB = filer->readDouble();
  // A bit-coded double takes at least two bits.
  const OdUInt32 angles = filed::readDwgItemCount(filer, 2);
  // The object may already hold angles, from applyDefaults or an earlier read. Without the clear,
  // six old and six new ones would add up to twelve.
  s.m_hatchAngles.clear();
  s.m_hatchAngles.reserve(filed::cappedReserve(angles));
  for (OdUInt32 i = 0; i < angles; ++i) s.m_hatchAngles.append(filer->readDouble());
  // Takes up the extra word that writeDwgFields adds for filers other than the file filer. Left
  // unread, it would be the first value that the next read from the stream receives.
  if (!isFileFiler(filer)) filer->readInt16();
  return eOk;
}

void OdDbSectionViewStyle::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbModelDocViewStyle::writeDwgFields(filer);
  const SectionViewFields& s = sectionViewStyleImplOf(this)->f;
  // The leading word, which readDwgFields requires to be 0.
  filer->writeInt16(0);
  filer->writeInt32(s.m_flags);
  filer->writeHardPointerRef(s.m_identifierTextStyleId);
  s.m_identifierColor.writeDwg(filer);
  filer->writeDouble(s.m_identifierHeight);
  filer->writeHardPointerRef(s.m_startSymbolId);
  filer->writeHardPointerRef(s.m_endSymbolId);
  s.m_symbolColor.writeDwg(filer);
  filer->writeDouble(s.m_symbolSize);
  filer->writeString(s.m_excludedCharacters);
  filer->writeDouble(s.m_identifierOffset);
  filer->writeHardPointerRef(s.m_primaryLinetypeId);
  filer->writeInt32(s.m_primaryLineweight);
  s.m_primaryColor.writeDwg(filer);
  filer->writeHardPointerRef(s.m_secondaryLinetypeId);
  filer->writeInt32(s.m_secondaryLineweight);
  s.m_secondaryColor.writeDwg(filer);
  filer->writeDouble(s.m_lineDistanceA);
  filer->writeDouble(s.m_lineDistanceC);
  filer->writeHardPointerRef(s.m_labelTextStyleId);
  s.m_labelColor.writeDwg(filer);
  filer->writeDouble(s.m_labelHeight);
  filer->writeInt32(s.m_labelAttachment);
  filer->writeDouble(s.m_labelOffset);
  filer->writeInt32(s.m_labelAlignment);
  filer->writeString(s.m_labelPattern);
  s.m_hatchColor.writeDwg(filer);
  s.m_hatchBackgroundColor.writeDwg(filer);
  filer->writeString(s.m_hatchPattern);
  filer->writeDouble(s.m_hatchScale);
  filer->writeInt32(s.m_hatchOption);
  filer->writeBool(s.m_hatchFlagA);
  filer->writeBool(s.m_hatchFlagB);
  filer->writeInt32(s.m_identifierPosition);
  filer->writeDouble(s.m_extraOffset);
  filer->writeInt32(s.m_extraOption);
  filer->writeDouble(s.m_lineDistanceB);
  // Count and loop use the same array, so they agree; an empty list files a 0 with no angles after
  // it.
  filer->writeInt32(static_cast<OdInt32>(s.m_hatchAngles.size()));
  for (double angle : s.m_hatchAngles) filer->writeDouble(angle);
  if (!isFileFiler(filer)) filer->writeInt16(0);
}

OdResult OdDbSectionViewStyle::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbModelDocViewStyle::readDxfFields(filer);
  if (status != eOk) return status;
  if (!filer->isAtSubclassMarker(OdString(kSectionViewStyleMarker))) return eMakeMeProxy;
  // Everything goes into a copy, so a refusal leaves the fields of this class unchanged. The base
  // class has already read its part by then.
  SectionViewFields r = sectionViewStyleImplOf(this)->f;
  const OdCmColor byLayer;
  // The reads below run straight through with no test after each one, and good() is asked at the
  // end. The order of the calls is therefore the file layout itself and has to match
  // writeDxfFields.
  OdDbStrictDxfGroups g(filer);
  g.expectInt16(70, 0);
  g.expectInt16(71, 0);
  r.m_flags = g.readInt32(90);
  // The 71 groups with 1, 2, 3 and 4 open the identifier, line, label and hatch parts. They act as
  // checkpoints, because codes such as 40 and 90 recur in every part and only their position tells
  // the fields apart.
  g.expectInt16(71, 1);
  r.m_identifierTextStyleId = g.readObjectId(340);
  // Optional because the writer leaves colours out of older files; the second argument is the
  // value used in that case.
  g.readOptionalColor(r.m_identifierColor, byLayer);
  r.m_identifierHeight = g.readDouble(40);
  r.m_startSymbolId = g.readObjectId(340);
  r.m_endSymbolId = g.readObjectId(340);
  g.readOptionalColor(r.m_symbolColor, byLayer);
  r.m_symbolSize = g.readDouble(40);
  r.m_excludedCharacters = g.readString(300);
  r.m_identifierOffset = g.readDouble(40);
  r.m_identifierPosition = g.readInt32(90);
  r.m_extraOffset = g.readDouble(40);
  r.m_extraOption = g.readInt32(90);
  g.expectInt16(71, 2);
  r.m_primaryLinetypeId = g.readObjectId(340);
  r.m_primaryLineweight = g.readInt32(90);
  g.readOptionalColor(r.m_primaryColor, byLayer);
  r.m_secondaryLinetypeId = g.readObjectId(340);
  r.m_secondaryLineweight = g.readInt32(90);
  g.readOptionalColor(r.m_secondaryColor, byLayer);
  r.m_lineDistanceA = g.readDouble(40);
  r.m_lineDistanceB = g.readDouble(40);
  r.m_lineDistanceC = g.readDouble(40);
  g.expectInt16(71, 3);
  r.m_labelTextStyleId = g.readObjectId(340);
  g.readOptionalColor(r.m_labelColor, byLayer);
  r.m_labelHeight = g.readDouble(40);
  r.m_labelAttachment = g.readInt32(90);
  r.m_labelOffset = g.readDouble(40);
  r.m_labelAlignment = g.readInt32(90);
  r.m_labelPattern = g.readString(300);
  g.expectInt16(71, 4);
  g.readOptionalColor(r.m_hatchColor, byLayer);
  // Falls back to noneColor instead of byLayer, so a missing group gives the background its
  // initial value.
  g.readOptionalColor(r.m_hatchBackgroundColor, noneColor());
  r.m_hatchPattern = g.readString(300);
  r.m_hatchScale = g.readDouble(40);
  r.m_hatchOption = g.readInt32(90);
  r.m_hatchFlagA = g.readBool(290);
  r.m_hatchFlagB = g.readBool(290);
  // The angles come from the groups present; the count cannot reserve more than it delivers.
  const OdInt32 angles = g.readInt32(90);
  r.m_hatchAngles.clear();
  // If the count says 6 and only four groups 40 follow, g stops being good at the fifth read, the
  // loop ends and the test below refuses the object.
  for (OdInt32 i = 0; i < angles && g.good(); ++i) r.m_hatchAngles.append(g.readDouble(40));
  // A negative count needs its own test: the loop does not run for it, so g can still be good.
  if (!g.good() || angles < 0) return eMakeMeProxy;
  // The only point where the object changes, reached after all groups have been accepted.
  sectionViewStyleImplOf(this)->f = r;
  return eOk;
}

void OdDbSectionViewStyle::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbModelDocViewStyle::writeDxfFields(filer);
  const SectionViewFields& s = sectionViewStyleImplOf(this)->f;
  // Strictly above R2000, so a file of R2000 itself gets no colours. Reading it back gives the
  // fallback colours passed to readOptionalColor in place of the stored ones.
  const bool colors = filer->fileVersion() > OdDb::kDwgVersionR2000;
  auto color = [&](const OdCmColor& value) {
    if (colors) value.writeDxfGroups(filer);
  };
  filer->writeString(100, OdString(kSectionViewStyleMarker));
  // The reader demands both zeros, here and in the next group, before it takes the flags.
  filer->writeInt16(70, 0);
  filer->writeInt16(71, 0);
  filer->writeInt32(90, s.m_flags);
  filer->writeInt16(71, 1);
  filer->writeObjectId(340, s.m_identifierTextStyleId);
  color(s.m_identifierColor);
  filer->writeDouble(40, s.m_identifierHeight);
  filer->writeObjectId(340, s.m_startSymbolId);
  filer->writeObjectId(340, s.m_endSymbolId);
  color(s.m_symbolColor);
  filer->writeDouble(40, s.m_symbolSize);
  filer->writeString(300, s.m_excludedCharacters);
  filer->writeDouble(40, s.m_identifierOffset);
  filer->writeInt32(90, s.m_identifierPosition);
  filer->writeDouble(40, s.m_extraOffset);
  filer->writeInt32(90, s.m_extraOption);
  filer->writeInt16(71, 2);
  filer->writeObjectId(340, s.m_primaryLinetypeId);
  filer->writeInt32(90, s.m_primaryLineweight);
  color(s.m_primaryColor);
  filer->writeObjectId(340, s.m_secondaryLinetypeId);
  filer->writeInt32(90, s.m_secondaryLineweight);
  color(s.m_secondaryColor);
  // All three distances share code 40, so the sequence A, B, C is all that tells them apart.
  filer->writeDouble(40, s.m_lineDistanceA);
  filer->writeDouble(40, s.m_lineDistanceB);
  filer->writeDouble(40, s.m_lineDistanceC);
  filer->writeInt16(71, 3);
  filer->writeObjectId(340, s.m_labelTextStyleId);
  color(s.m_labelColor);
  filer->writeDouble(40, s.m_labelHeight);
  filer->writeInt32(90, s.m_labelAttachment);
  filer->writeDouble(40, s.m_labelOffset);
  filer->writeInt32(90, s.m_labelAlignment);
  filer->writeString(300, s.m_labelPattern);
  filer->writeInt16(71, 4);
  // The hatch colour must come before the background colour, as the reader assigns them by
  // position.
  color(s.m_hatchColor);
  color(s.m_hatchBackgroundColor);
  filer->writeString(300, s.m_hatchPattern);
  filer->writeDouble(40, s.m_hatchScale);
  filer->writeInt32(90, s.m_hatchOption);
  filer->writeBool(290, s.m_hatchFlagA);
  filer->writeBool(290, s.m_hatchFlagB);
  // Written even when there are no angles, because the reader asks for the count in every case.
  filer->writeInt32(90, static_cast<OdInt32>(s.m_hatchAngles.size()));
  for (double angle : s.m_hatchAngles) filer->writeDouble(40, angle);
}
