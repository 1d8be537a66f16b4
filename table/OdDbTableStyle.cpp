/*
 * Holds a table style: one table-level format plus a list of named cell styles, whose first three
 * slots are data, title and header. Accessors reach a record by a row-type mask or by cell style
 * name, and setters check their arguments before asking for write access. Files newer than R2007
 * store complete records with ids and names, while older DWG and all DXF files store separate
 * legacy fields and just the three standard styles. Some values therefore exist twice, as a legacy
 * field and inside the table-level format, and the load steps bring the two into line.
 */
#include "table/OdDbTableStyle.h"

#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/entity/OdDbEntityLookups.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "table/OdDbTableStyleImpl.h"
#include "table/OdTableLimits.h"
#include "runtime/base/OdCmRawColor.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/RxInit.h"
#include "text/entities/OdDbTextImpl.h"

ODDB_DEFINE_MEMBERS(OdDbTableStyle, OdDbTableStyleImpl, OdDbObject, OdDbObject)

namespace {

using TableStyleImpl = OdDbTableStyleImpl;

TableStyleImpl* styleImpl(const OdDbTableStyle* style) { return TableStyleImpl::getImpl(style); }

// Serves both as the runtime class name and as the DXF subclass marker, so changing it affects
// reading files as well as registration.
const OdChar* const kTableStyleMarker = OD_T("AcDbTableStyle");
// The three row names are lookup keys: indexOfRowType finds a row's record by comparing them. The
// last name stands for the table-level format, which is not in the list.
const OdString kDataName(OD_T("_DATA"));
const OdString kTitleName(OD_T("_TITLE"));
const OdString kHeaderName(OD_T("_HEADER"));
const OdString kTableName(OD_T("Table"));

// Three row types make three bits, so 0 to 7 are valid. A mask of 0 passes and changes nothing.
void requireRowMask(OdInt32 rowTypes) {
  if (rowTypes < 0 || rowTypes > 7) throw OdError(eInvalidInput);
}

// Six grid lines make six bits, so 63 addresses all of them.
void requireEdgeMask(OdInt32 edges) {
  if (edges < 0 || edges >= 64) throw OdError(eInvalidInput);
}

// Each standard cell style addressed by a mask of row types, by index.
template <class F>
void forRows(TableStyleImpl* self, OdInt32 rowTypes, F&& apply) {
  for (OdInt32 rowType : {kTableDataRow, kTableTitleRow, kTableHeaderRow}) {
    if (!(rowTypes & rowType)) continue;
    // A row type whose named record cannot be found is skipped silently, so a setter may reach
    // fewer rows than its mask names.
    const int index = self->indexOfRowType(rowType);
    if (index >= 0) apply(self->m_cellStyles[OdUInt32(index)]);
  }
}

template <class F>
void forEdges(OdTableFormat& record, OdInt32 edges, F&& apply) {
  // Selection goes by the bit stored in each grid and not by its position. With bits assigned as
  // in applyDatabaseDefaults, a mask of 5 reaches the grids at positions 0 and 2.
  for (OdGridFormat& grid : record.grids)
    if (edges & grid.edge) apply(grid);
}

// Sets what the built-in records have in common. The constructor then adds what differs, such as
// the title's text height.
OdTableFormat makeStandardRecord(OdInt32 id, OdInt32 cls, const OdString& name) {
  OdTableFormat record;
  record.cellStyleId = id;
  record.cellStyleClass = cls;
  record.cellStyleName = name;
  record.content.hasData = 1;
  record.content.dataType = 4;
  record.cellStyleType = 5;
  for (OdGridFormat& grid : record.grids) grid.hasData = true;
  return record;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Implementation

OdDbTableStyleImpl::OdDbTableStyleImpl() {
  // The list order is data, title, header, but the ids are 3, 1 and 2. A slot number must
  // therefore never be used as an id, or the other way round.
  OdTableFormat data = makeStandardRecord(3, 2, kDataName);
  data.content.alignment = 2;
  OdTableFormat title = makeStandardRecord(1, 1, kTitleName);
  title.content.textHeight = 0.25;
  m_cellStyles.append(data);
  m_cellStyles.append(title);
  m_cellStyles.append(makeStandardRecord(2, 1, kHeaderName));
  m_tableFormat = makeStandardRecord(4, 2, kTableName);
}

// Searches by name, so the result does not depend on the order of the list. A mask combining
// several row types matches no case and gives -1, as does a name that is absent.
int OdDbTableStyleImpl::indexOfRowType(OdInt32 rowType) const {
  const OdString* wanted = nullptr;
  switch (rowType) {
    case kTableDataRow: wanted = &kDataName; break;
    case kTableTitleRow: wanted = &kTitleName; break;
    case kTableHeaderRow: wanted = &kHeaderName; break;
    default: return -1;
  }
  for (OdUInt32 i = 0; i < m_cellStyles.length(); ++i)
    if (m_cellStyles[i].cellStyleName == *wanted) return int(i);
  return -1;
}

// An empty name means the table-level format, just like its own name. Other names point into the
// list, so the pointer must not be kept across a resize or append.
OdTableFormat* OdDbTableStyleImpl::cellStyleRecord(const OdString& name) {
  if (name.isEmpty() || name == kTableName) return &m_tableFormat;
  for (OdUInt32 i = 0; i < m_cellStyles.length(); ++i)
    if (m_cellStyles[i].cellStyleName == name) return &m_cellStyles[i];
  return nullptr;
}

OdTableFormat& OdDbTableStyleImpl::standard(OdUInt32 index) {
  if (index >= m_cellStyles.length()) throw OdError_InvalidIndex();
  return m_cellStyles[index];
}

// Borrows the checked lookup of the other overload; the cast is harmless because that lookup
// changes nothing.
const OdTableFormat& OdDbTableStyleImpl::standard(OdUInt32 index) const {
  return const_cast<OdDbTableStyleImpl*>(this)->standard(index);
}

// A text style with a fixed height overrides the record. With a record height of 0.18, a style
// height of 0.2 gives 0.2, while a style height of 0 means not fixed and gives 0.18.
double OdDbTableStyleImpl::effectiveTextHeight(const OdTableFormat& record) const {
  if (!record.content.textStyleId.isNull()) {
    OdDbTextStyleTableRecordPtr style =
        OdDbTextStyleTableRecord::tryCast(record.content.textStyleId.fetchObject(OdDb::kForRead).get());
    if (!style.isNull() && std::fabs(style->textHeight()) > 1e-10) return style->textHeight();
  }
  return record.content.textHeight;
}

// Cuts the list back to the three standard slots and refills it. Ids 1 to 3 go to their slots
// wherever they stand in the input, a repeated id overwrites the earlier one, and other ids are
// appended in input order.
void OdDbTableStyleImpl::placeCellStyles(const OdTableFormatArray& records, bool keepLegacyFields) {
  m_cellStyles.resize(3);
  for (const OdTableFormat& record : records) {
    OdUInt32 index = 0;
    switch (record.cellStyleId) {
      case 1: index = kTitleIndex; break;
      case 2: index = kHeaderIndex; break;
      case 3: index = kDataIndex; break;
      // This continue belongs to the outer loop, so custom styles never reach the slot assignment
      // below.
      default: m_cellStyles.append(record); continue;
    }
    OdTableFormat& slot = m_cellStyles[index];
    if (keepLegacyFields) {
      // The older file's own fields win over the parked copy.
      const OdInt32 alignment = slot.content.alignment;
      const OdCmColor color = slot.content.contentColor;
      const OdDbObjectId textStyle = slot.content.textStyleId;
      const double height = slot.content.textHeight;
      slot = record;
      slot.content.alignment = alignment;
      slot.content.contentColor = color;
      slot.content.textStyleId = textStyle;
      slot.content.textHeight = height;
    } else {
      slot = record;
    }
  }
}

// Keeps the two scalar margins and the per-record margins in step. For DXF and for versions up to
// R2007 the scalars are the source; for newer DWG files the records are.
void OdDbTableStyleImpl::upgradeLegacyMargins(int format, int version) {
  if (format == 1 || version <= OdDb::kDwgVersionR2007) {
    // Margin slots 0 and 2 hold the vertical value, 1 and 3 the horizontal one, and 4 and 5 a
    // spacing.
    m_tableFormat.margins[0] = m_tableFormat.margins[2] = m_verticalMargin;
    m_tableFormat.margins[1] = m_tableFormat.margins[3] = m_horizontalMargin;
    // Metric drawings get 0.18. Imperial ones get 0.06, and so does a style that has no database
    // yet.
    const double spacing = m_pDatabase && m_pDatabase->getMEASUREMENT() != 0 ? 0.18 : 0.06;
    m_tableFormat.margins[4] = m_tableFormat.margins[5] = spacing;
    for (OdUInt32 index : {kTitleIndex, kHeaderIndex, kDataIndex}) {
      OdTableFormat& record = standard(index);
      record.margins[0] = record.margins[2] = m_verticalMargin;
      record.margins[1] = record.margins[3] = m_horizontalMargin;
      record.marginsSet = 1;
      record.margins[4] = record.margins[5] = spacing;
      // A record without a fill must not keep a leftover background colour from the file.
      if (!record.backgroundFill) record.backgroundColor.setMethodCode(OdCmRawColor::kNone);
    }
    standard(kTitleIndex).tableFlags = 0x8000;
    return;
  }
  // If the table-level margins are marked as set they win. Otherwise the data row's margins are
  // used and copied into the table-level format as well.
  if (m_tableFormat.marginsSet != 0) {
    m_verticalMargin = m_tableFormat.margins[0];
    m_horizontalMargin = m_tableFormat.margins[1];
    return;
  }
  const OdTableFormat& data = standard(kDataIndex);
  m_tableFormat.margins[0] = m_tableFormat.margins[2] = m_verticalMargin = data.margins[0];
  m_tableFormat.margins[1] = m_tableFormat.margins[3] = m_horizontalMargin = data.margins[1];
}

// Checks that the text style of each standard row really opens as a text style; custom cell styles
// are not looked at. Errors are counted in either mode, but the link is replaced only when fixing
// was asked for.
void OdDbTableStyleImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  OdDbObjectImpl::auditImpl(auditInfo);
  if (!m_pDatabase) throw OdError(eNoDatabase);
  if (!auditInfo) return;
  OdDbObjectPtr self = m_id.fetchObject(OdDb::kForRead);
  OdDbHostAppServices& host = hostServicesFor(m_pDatabase);
  const bool fix = auditInfo->fixErrors();
  int errors = 0;
  for (OdUInt32 index : {kDataIndex, kTitleIndex, kHeaderIndex}) {
    OdTableFormat& record = standard(index);
    // A null id, an erased target and an object of another class all end up here as a null cast.
    if (!OdDbTextStyleTableRecord::tryCast(record.content.textStyleId.fetchObject(OdDb::kForRead).get()).isNull())
      continue;
    ++errors;
    auditInfo->reportObjectError(self.get(),
                                 host.formatCodeMessage(eMsgTextStyleLs, describeObjectId(record.content.textStyleId)),
                                 host.errorText(eMsgInvalid), host.errorText(eMsgSetToDefault));
    if (fix) record.content.textStyleId = firstTextStyleId(m_pDatabase);
  }
  auditInfo->countFoundErrors(errors);
  if (fix) auditInfo->countFixedErrors(errors);
}

// ---------------------------------------------------------------------------------------------------
// Registration and creation

void OdDbTableStyle::rxInit() {
  // The descriptor must be registered before createObject is used. It is reset to null on
  // unregistering, which tryCast tests for.
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(kTableStyleMarker, OdDbObject::desc(), &newPairedObject, 25, 0, 0xFFF,
                                      OD_T("TABLESTYLE"), OD_T("ObjectDBX Classes"), 0x80);
}

void OdDbTableStyle::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

OdDbTableStylePtr OdDbTableStyle::createObject() { return odtable::createThrough<OdDbTableStyle>(desc()); }

OdDbTableStylePtr OdDbTableStyle::tryCast(const OdRxObject* object) {
  if (!object || !desc()) return OdDbTableStylePtr();
  return OdDbTableStylePtr::cast(object);
}

OdDbTableStyle::~OdDbTableStyle() = default;

// Checks length and characters only. An empty name passes, so callers that need one must test for
// it themselves, as assignEntryName does.
bool isValidTableStyleName(const OdString& name) {
  if (name.getLength() > 254) return false;
  return name.indexOfAnyChar(OdString(OD_T("<>/\\\":;*+?|,"))) < 0;
}

// ---------------------------------------------------------------------------------------------------
// Style-wide operations

namespace {

// A style does not store its own name: the name is its key in the owning dictionary. Having no
// owner and having an owner of another kind are reported as different errors.
OdDbDictionaryPtr ownerDictionary(const OdDbTableStyle* style, OdDb::OpenMode mode) {
  const OdDbObjectId ownerId = styleImpl(style)->ownerIdFromStub();
  if (ownerId.isNull()) throw OdError(eOwnerNotSet);
  OdDbObjectPtr owner = ownerId.fetchObject(mode);
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(owner.get());
  if (dictionary.isNull()) throw OdError(eInvalidOwnerObject);
  return dictionary;
}

}  // namespace

OdString OdDbTableStyle::entryName() const {
  requireReadable();
  return ownerDictionary(this, OdDb::kForRead)->nameOf(ownId());
}

void OdDbTableStyle::assignEntryName(const OdString& name) {
  if (name.isEmpty() || !isValidTableStyleName(name)) throw OdError(eInvalidInput);
  requireWritable();
  OdDbDictionaryPtr owner = ownerDictionary(this, OdDb::kForWrite);
  // Any name already in the dictionary is refused, and that includes the style's own current name.
  if (owner->hasName(name)) throw OdError(eInvalidInput);
  if (!owner->renameEntry(owner->nameOf(ownId()), name)) throw OdError(eInvalidInput);
}

OdString OdDbTableStyle::descriptionText() const {
  requireReadable();
  return styleImpl(this)->m_description;
}

void OdDbTableStyle::assignDescriptionText(const OdString& text) {
  // Up to 255 characters are accepted. The test comes before write access, so a refused text
  // leaves the object unopened for writing.
  if (text.getLength() >= 256) throw OdError(eInvalidInput);
  requireWritable();
  styleImpl(this)->m_description = text;
}

OdUInt32 OdDbTableStyle::styleFlags() const {
  requireReadable();
  // The detour through 16 unsigned bits prevents sign extension: a stored -1 comes back as 65535
  // and not as 4294967295.
  return OdUInt32(OdUInt16(styleImpl(this)->m_styleFlags));
}

void OdDbTableStyle::assignStyleFlags(OdUInt32 flags) {
  // Only the lowest four bits may be set here, though readDwgFields and readDxfFields take over
  // whatever value the file holds.
  if (flags >= 16) throw OdError(eInvalidInput);
  requireWritable();
  styleImpl(this)->m_styleFlags = OdInt16(flags);
}

OdInt32 OdDbTableStyle::flowUpward() const {
  requireReadable();
  return (styleImpl(this)->m_tableFormat.tableFlags & OdTableFormat::kFlowUpward) ? 1 : 0;
}

void OdDbTableStyle::assignFlowUpward(OdInt32 value) {
  if (value != 0 && value != 1) throw OdError(eInvalidInput);
  requireWritable();
  TableStyleImpl* self = styleImpl(this);
  // The direction is kept twice, as a field for the older layouts and DXF and as a flag in the
  // table-level format for the newer DWG layout. Both must change together, or the result would
  // depend on the version saved.
  self->m_flowDirection = value;
  if (value)
    self->m_tableFormat.tableFlags |= OdTableFormat::kFlowUpward;
  else
    self->m_tableFormat.tableFlags &= ~OdTableFormat::kFlowUpward;
}

double OdDbTableStyle::horizontalMargin() const {
  requireReadable();
  // Slot 1 is horizontal and slot 0 vertical, the same layout upgradeLegacyMargins uses.
  return styleImpl(this)->m_tableFormat.margins[1];
}

void OdDbTableStyle::assignHorizontalMargin(double value) {
  requireWritable();
  styleImpl(this)->m_tableFormat.margins[1] = value;
}

double OdDbTableStyle::verticalMargin() const {
  requireReadable();
  return styleImpl(this)->m_tableFormat.margins[0];
}

void OdDbTableStyle::assignVerticalMargin(double value) {
  requireWritable();
  styleImpl(this)->m_tableFormat.margins[0] = value;
}

bool OdDbTableStyle::titleRowSuppressed() const {
  requireReadable();
  return styleImpl(this)->m_titleSuppressed;
}

void OdDbTableStyle::assignTitleRowSuppressed(bool value) {
  requireWritable();
  styleImpl(this)->m_titleSuppressed = value;
}

bool OdDbTableStyle::headerRowSuppressed() const {
  requireReadable();
  return styleImpl(this)->m_headerSuppressed;
}

void OdDbTableStyle::assignHeaderRowSuppressed(bool value) {
  requireWritable();
  styleImpl(this)->m_headerSuppressed = value;
}

// ---------------------------------------------------------------------------------------------------
// By row type

namespace {

// Gives the getters below their record, or null when the mask names no single known row type. Each
// getter then chooses its own fallback. The pointer leads into the style's list and is meant for
// immediate use.
const OdTableFormat* rowRecord(const OdDbTableStyle* style, OdInt32 rowType) {
  style->requireReadable();
  const TableStyleImpl* self = styleImpl(style);
  const int index = self->indexOfRowType(rowType);
  return index < 0 ? nullptr : &self->m_cellStyles[OdUInt32(index)];
}

}  // namespace

OdDbObjectId OdDbTableStyle::textStyleForRow(OdInt32 rowType) const {
  const OdTableFormat* record = rowRecord(this, rowType);
  return record ? record->content.textStyleId : OdDbObjectId();
}

void OdDbTableStyle::assignTextStyleForRows(const OdDbObjectId& id, OdInt32 rowTypes) {
  requireRowMask(rowTypes);
  // The id must lead to an available object, but its class is not examined at this point;
  // auditImpl does that.
  if (id.isNull() || !id.objectAvailable()) throw OdError(eInvalidInput);
  requireWritable();
  forRows(styleImpl(this), rowTypes, [&](OdTableFormat& r) { r.content.textStyleId = id; });
}

// Returns the height that takes effect, which can differ from the one last assigned when the row's
// text style has a fixed height.
double OdDbTableStyle::textHeightForRow(OdInt32 rowType) const {
  const OdTableFormat* record = rowRecord(this, rowType);
  return record ? styleImpl(this)->effectiveTextHeight(*record) : 0.0;
}

void OdDbTableStyle::assignTextHeightForRows(double height, OdInt32 rowTypes) {
  requireRowMask(rowTypes);
  // Written as a negated comparison so that NaN is refused along with zero and negative heights.
  if (!(height > 0.0)) throw OdError(eInvalidInput);
  requireWritable();
  forRows(styleImpl(this), rowTypes, [&](OdTableFormat& r) { r.content.textHeight = height; });
}

OdInt32 OdDbTableStyle::alignmentForRow(OdInt32 rowType) const {
  const OdTableFormat* record = rowRecord(this, rowType);
  // An unknown row type reports 1, which is not the value either kind of standard row gets from
  // applyDatabaseDefaults.
  return record ? record->content.alignment : 1;
}

void OdDbTableStyle::assignAlignmentForRows(OdInt32 alignment, OdInt32 rowTypes) {
  requireRowMask(rowTypes);
  if (alignment > 9) throw OdError(eInvalidInput);
  requireWritable();
  forRows(styleImpl(this), rowTypes, [&](OdTableFormat& r) { r.content.alignment = alignment; });
}

OdCmColor OdDbTableStyle::contentColorForRow(OdInt32 rowType) const {
  const OdTableFormat* record = rowRecord(this, rowType);
  return record ? record->content.contentColor : OdCmColor();
}

void OdDbTableStyle::assignContentColorForRows(const OdCmColor& color, OdInt32 rowTypes) {
  requireRowMask(rowTypes);
  requireWritable();
  forRows(styleImpl(this), rowTypes, [&](OdTableFormat& r) { r.content.contentColor = color; });
}

OdCmColor OdDbTableStyle::backgroundColorForRow(OdInt32 rowType) const {
  const OdTableFormat* record = rowRecord(this, rowType);
  return record ? record->backgroundColor : OdCmColor();
}

void OdDbTableStyle::assignBackgroundColorForRows(const OdCmColor& color, OdInt32 rowTypes) {
  requireRowMask(rowTypes);
  requireWritable();
  forRows(styleImpl(this), rowTypes, [&](OdTableFormat& r) {
    r.backgroundColor = color;
    // Colour and fill flag are kept in step: a colour of the none kind turns the fill off, and any
    // other turns it on.
    r.backgroundFill = !color.isNoneColor();
  });
}

bool OdDbTableStyle::backgroundNoneForRow(OdInt32 rowType) const {
  const OdTableFormat* record = rowRecord(this, rowType);
  // An unknown row type answers false, so the result alone does not prove that a fill exists.
  return record ? !record->backgroundFill : false;
}

void OdDbTableStyle::assignBackgroundNoneForRows(bool none, OdInt32 rowTypes) {
  requireRowMask(rowTypes);
  requireWritable();
  forRows(styleImpl(this), rowTypes, [&](OdTableFormat& r) {
    // Turning the fill back on does not restore an earlier colour; the background becomes colour
    // index 7.
    r.backgroundFill = !none;
    if (none)
      r.backgroundColor.setMethodCode(OdCmRawColor::kNone);
    else
      r.backgroundColor.setColorIndexValue(7);
  });
}

OdInt32 OdDbTableStyle::gridLineweightForRow(OdInt32 edge, OdInt32 rowType) const {
  const OdTableFormat* record = rowRecord(this, rowType);
  const OdGridFormat* grid = record ? record->gridFormatForEdge(edge) : nullptr;
  // The fallback -3 differs from the -2 that applyDatabaseDefaults stores, so a missing row or
  // edge can be told from a default line.
  return grid ? grid->lineweight : -3;
}

void OdDbTableStyle::assignGridLineweightForRows(OdInt32 lineweight, OdInt32 edges, OdInt32 rowTypes) {
  requireRowMask(rowTypes);
  requireEdgeMask(edges);
  requireWritable();
  // The outer walk picks the rows and the inner one the edges, so one call can set several lines
  // in several rows.
  forRows(styleImpl(this), rowTypes,
          [&](OdTableFormat& r) { forEdges(r, edges, [&](OdGridFormat& g) { g.lineweight = lineweight; }); });
}

OdCmColor OdDbTableStyle::gridColorForRow(OdInt32 edge, OdInt32 rowType) const {
  const OdTableFormat* record = rowRecord(this, rowType);
  const OdGridFormat* grid = record ? record->gridFormatForEdge(edge) : nullptr;
  return grid ? grid->color : OdCmColor();
}

void OdDbTableStyle::assignGridColorForRows(const OdCmColor& color, OdInt32 edges, OdInt32 rowTypes) {
  requireRowMask(rowTypes);
  requireEdgeMask(edges);
  requireWritable();
  forRows(styleImpl(this), rowTypes,
          [&](OdTableFormat& r) { forEdges(r, edges, [&](OdGridFormat& g) { g.color = color; }); });
}

OdInt32 OdDbTableStyle::gridVisibilityForRow(OdInt32 edge, OdInt32 rowType) const {
  const OdTableFormat* record = rowRecord(this, rowType);
  const OdGridFormat* grid = record ? record->gridFormatForEdge(edge) : nullptr;
  // Zero is also the default for existing lines, so a missing edge cannot be told apart here. In
  // the legacy layouts zero is written as true.
  return grid ? grid->visibility : 0;
}

void OdDbTableStyle::assignGridVisibilityForRows(OdInt32 visibility, OdInt32 edges, OdInt32 rowTypes) {
  requireRowMask(rowTypes);
  requireEdgeMask(edges);
  requireWritable();
  forRows(styleImpl(this), rowTypes,
          [&](OdTableFormat& r) { forEdges(r, edges, [&](OdGridFormat& g) { g.visibility = visibility; }); });
}

void OdDbTableStyle::dataTypeForRow(OdInt32 rowType, OdInt32& dataType, OdInt32& unitType) const {
  const OdTableFormat* record = rowRecord(this, rowType);
  // Unlike most getters this one throws for an unknown row type, and the two output arguments are
  // then left untouched. The format string getter behaves the same way.
  if (!record) throw OdError(eInvalidInput);
  dataType = record->content.dataType;
  unitType = record->content.unitType;
}

void OdDbTableStyle::assignDataTypeForRows(OdInt32 dataType, OdInt32 unitType, OdInt32 rowTypes) {
  requireRowMask(rowTypes);
  requireWritable();
  forRows(styleImpl(this), rowTypes, [&](OdTableFormat& r) {
    r.content.dataType = dataType;
    r.content.unitType = unitType;
  });
}

OdString OdDbTableStyle::formatStringForRow(OdInt32 rowType) const {
  const OdTableFormat* record = rowRecord(this, rowType);
  if (!record) throw OdError(eInvalidInput);
  return record->content.formatString;
}

void OdDbTableStyle::assignFormatStringForRows(const OdString& format, OdInt32 rowTypes) {
  requireRowMask(rowTypes);
  requireWritable();
  forRows(styleImpl(this), rowTypes, [&](OdTableFormat& r) { r.content.formatString = format; });
}

OdDbObjectId OdDbTableStyle::addToDatabase(OdDbDatabase* database, const OdString& name) {
  if (name.isEmpty()) throw OdError(eInvalidInput);
  // A style that already has an id is not added twice: the existing id is returned and the given
  // name is not used.
  if (!ownId().isNull()) return ownId();
  if (!database) throw OdError(eNoDatabase);
  OdDbDictionaryPtr styles =
      OdDbDictionaryPtr::cast(database->idOfTableStyleDictionary(true).fetchObject(OdDb::kForWrite).get());
  if (styles.isNull()) throw OdError(eInvalidOwnerObject);
  return styles->putEntry(name, this);
}

void OdDbTableStyle::applyDatabaseDefaults(OdDbDatabase* database) {
  // Without an argument the style's own database supplies the defaults, and having neither is an
  // error.
  if (!database) database = styleImpl(this)->m_pDatabase;
  if (!database) throw OdError(eNoDatabase);
  requireWritable();
  TableStyleImpl* self = styleImpl(this);
  // Measurement 0 selects the imperial set, 0.06 margin, 0.18 text and 0.25 title text. Any other
  // value selects 1.5, 4.5 and 6.0.
  const bool imperial = database->getMEASUREMENT() == 0;
  const double margin = imperial ? 0.06 : 1.5;
  const double height = imperial ? 0.18 : 4.5;
  const double titleHeight = imperial ? 0.25 : 6.0;
  self->m_styleFlags = 0;
  self->m_horizontalMargin = self->m_verticalMargin = margin;
  // The table's own format is what the margin accessors read.
  self->m_tableFormat.marginsSet = 1;
  // Fills every margin slot, so the two spacing slots get the margin value here as well.
  for (double& m : self->m_tableFormat.margins) m = margin;
  self->m_flowDirection = 0;
  self->m_titleSuppressed = self->m_headerSuppressed = false;
  const OdDbObjectId textStyle = firstTextStyleId(database);
  const OdDbObjectId byBlock = odDbEntityLookups::byBlockLinetype(database);
  // Touches just the three standard styles; custom ones keep their settings. A list shorter than
  // three makes standard() throw.
  for (OdUInt32 index = 0; index < 3; ++index) {
    OdTableFormat& record = self->standard(index);
    record.content.textStyleId = textStyle;
    record.content.textHeight = height;
    record.content.alignment = 5;
    record.content.contentColor.setMethodCode(OdCmRawColor::kByBlock);
    record.backgroundColor.setMethodCode(OdCmRawColor::kNone);
    record.backgroundFill = false;
    for (int g = 0; g < OdTableFormat::kGridCount; ++g) {
      OdGridFormat& grid = record.grids[g];
      grid.lineweight = -2;
      grid.visibility = 0;
      grid.color.setMethodCode(OdCmRawColor::kByBlock);
      grid.linetypeId = byBlock;
      // Gives each grid its own bit, the one setters and getters select by: the grid at position 3
      // gets 8.
      grid.edge = 1 << g;
    }
    record.marginsSet = 1;
    for (double& m : record.margins) m = margin;
  }
  // These two come after the loop because it has just given all three rows the same height and
  // alignment.
  self->standard(TableStyleImpl::kTitleIndex).content.textHeight = titleHeight;
  self->standard(TableStyleImpl::kDataIndex).content.alignment = 2;
}

// ---------------------------------------------------------------------------------------------------
// By cell style name

OdInt32 OdDbTableStyle::cellStyleIdByName(const OdString& name) const {
  // Searches the list only, so the name of the table-level format gives 0 unless a listed style
  // carries it too. With repeated names the first one counts.
  requireReadable();
  for (const OdTableFormat& record : styleImpl(this)->m_cellStyles)
    if (record.cellStyleName == name) return record.cellStyleId;
  return 0;
}

OdString OdDbTableStyle::cellStyleNameById(OdInt32 id) const {
  requireReadable();
  for (const OdTableFormat& record : styleImpl(this)->m_cellStyles)
    if (record.cellStyleId == id) return record.cellStyleName;
  // An unknown id gives an empty name, which the by-name getters below would take as the
  // table-level format.
  return OdString();
}

namespace {

// Feeds the by-name getters. An empty name or the table-level name leads to the table-level
// format, and null is returned only for a name that matches nothing.
const OdTableFormat* namedRecord(const OdDbTableStyle* style, const OdString& name) {
  style->requireReadable();
  return styleImpl(style)->cellStyleRecord(name);
}

const OdGridFormat* namedGrid(const OdDbTableStyle* style, OdInt32 edge, const OdString& name) {
  const OdTableFormat* record = namedRecord(style, name);
  return record ? record->gridFormatForEdge(edge) : nullptr;
}

}  // namespace

OdDbObjectId OdDbTableStyle::textStyleOfCellStyle(const OdString& name) const {
  const OdTableFormat* record = namedRecord(this, name);
  // The table-level format is recognised by its address and reports no text style, even if one is
  // stored in it.
  if (!record || record == &styleImpl(this)->m_tableFormat) return OdDbObjectId();
  return record->content.textStyleId;
}

double OdDbTableStyle::textHeightOfCellStyle(const OdString& name) const {
  const OdTableFormat* record = namedRecord(this, name);
  return record ? styleImpl(this)->effectiveTextHeight(*record) : 0.0;
}

OdInt32 OdDbTableStyle::alignmentOfCellStyle(const OdString& name) const {
  const OdTableFormat* record = namedRecord(this, name);
  return record ? record->content.alignment : 1;
}

OdCmColor OdDbTableStyle::contentColorOfCellStyle(const OdString& name) const {
  const OdTableFormat* record = namedRecord(this, name);
  // The fallback is an explicit none colour, whereas the getter by row type returns a
  // default-constructed one.
  return record ? record->content.contentColor : OdCmColor::constructWithMethod(OdCmRawColor::kNone);
}

OdCmColor OdDbTableStyle::backgroundColorOfCellStyle(const OdString& name) const {
  const OdTableFormat* record = namedRecord(this, name);
  return record ? record->backgroundColor : OdCmColor::constructWithMethod(OdCmRawColor::kNone);
}

double OdDbTableStyle::rotationOfCellStyle(const OdString& name) const {
  const OdTableFormat* record = namedRecord(this, name);
  return record ? record->content.rotation : 0.0;
}

double OdDbTableStyle::marginOfCellStyle(OdInt32 margin, const OdString& name) const {
  const OdTableFormat* record = namedRecord(this, name);
  const int index = OdTableFormat::marginIndex(margin);
  // An unknown margin code gives a negative index, which must be caught before it reaches the
  // array.
  return record && index >= 0 ? record->margins[index] : 0.0;
}

OdInt32 OdDbTableStyle::gridLineweightOfCellStyle(OdInt32 edge, const OdString& name) const {
  const OdGridFormat* grid = namedGrid(this, edge, name);
  return grid ? grid->lineweight : -3;
}

OdCmColor OdDbTableStyle::gridColorOfCellStyle(OdInt32 edge, const OdString& name) const {
  const OdGridFormat* grid = namedGrid(this, edge, name);
  return grid ? grid->color : OdCmColor();
}

OdInt32 OdDbTableStyle::gridVisibilityOfCellStyle(OdInt32 edge, const OdString& name) const {
  const OdGridFormat* grid = namedGrid(this, edge, name);
  return grid ? grid->visibility : 0;
}

double OdDbTableStyle::gridDoubleLineSpacingOfCellStyle(OdInt32 edge, const OdString& name) const {
  const OdGridFormat* grid = namedGrid(this, edge, name);
  return grid ? grid->doubleLineSpacing : 0.0;
}

OdInt32 OdDbTableStyle::gridLineStyleOfCellStyle(OdInt32 edge, const OdString& name) const {
  const OdGridFormat* grid = namedGrid(this, edge, name);
  // A missing record or edge reports line style 1, where the other numeric grid getters use 0 or
  // -3.
  return grid ? grid->lineStyle : 1;
}

OdDbObjectId OdDbTableStyle::gridLinetypeOfCellStyle(OdInt32 edge, const OdString& name) const {
  const OdGridFormat* grid = namedGrid(this, edge, name);
  return grid ? grid->linetypeId : OdDbObjectId();
}

OdUInt32 OdDbTableStyle::cellStyleCount() const {
  requireReadable();
  return styleImpl(this)->m_cellStyles.length();
}

OdTableFormat OdDbTableStyle::cellStyleAt(OdUInt32 index) const {
  requireReadable();
  const TableStyleImpl* self = styleImpl(this);
  if (index >= self->m_cellStyles.length()) throw OdError_InvalidIndex();
  // Returns a copy, so editing the result does not change the style. Indices follow the list,
  // whose slot 0 is data, and not the order used in files.
  return self->m_cellStyles[index];
}

// ---------------------------------------------------------------------------------------------------
// DWG

namespace {

// Writes the format first and then id, class and name. The reader below must keep this order, as
// nothing in the stream separates the parts.
void writeCellStyleEntry(OdDbDwgFiler* filer, const OdTableFormat& record) {
  record.writeDwg(filer);
  filer->writeInt32(record.cellStyleId);
  filer->writeInt32(record.cellStyleClass);
  filer->writeString(record.cellStyleName);
}

void readCellStyleEntry(OdDbDwgFiler* filer, OdTableFormat& record) {
  record.readDwg(filer);
  record.cellStyleId = filer->readInt32();
  record.cellStyleClass = filer->readInt32();
  record.cellStyleName = filer->readString();
}

}  // namespace

void OdDbTableStyle::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbObject::writeDwgFields(filer);
  const TableStyleImpl* self = styleImpl(this);
  const int version = filer->fileVersion();
  // The newer layout stores whole records and any number of cell styles. The older one below has
  // room for just the three standard rows and the scalar fields, so custom cell styles are not
  // written there.
  if (version > OdDb::kDwgVersionR2007) {
    filer->writeUInt8(self->m_r2010Byte);
    filer->writeString(self->m_description);
    filer->writeInt32(self->m_r2010ValueA);
    filer->writeInt32(self->m_r2010ValueB);
    filer->writeHardOwnerRef(self->m_r2010OwnedId);
    writeCellStyleEntry(filer, self->m_tableFormat);
    const OdUInt32 count = self->m_cellStyles.length();
    filer->writeInt32(OdInt32(count));
    // Each entry is preceded by its running number, starting at 1. With five styles the numbers 1
    // to 5 go to title, header, data, slot 3 and slot 4.
    OdInt32 position = 1;
    auto entry = [&](OdUInt32 index) {
      filer->writeInt32(position++);
      writeCellStyleEntry(filer, self->standard(index));
    };
    // The file order differs from the list order. That does no harm on loading, because
    // placeCellStyles sorts entries by id.
    entry(TableStyleImpl::kTitleIndex);
    entry(TableStyleImpl::kHeaderIndex);
    entry(TableStyleImpl::kDataIndex);
    for (OdUInt32 i = 3; i < count; ++i) entry(i);
    return;
  }
  filer->writeString(self->m_description);
  filer->writeInt16(OdInt16(self->m_flowDirection));
  filer->writeInt16(self->m_styleFlags);
  filer->writeDouble(self->m_horizontalMargin);
  filer->writeDouble(self->m_verticalMargin);
  filer->writeBool(self->m_titleSuppressed);
  filer->writeBool(self->m_headerSuppressed);
  // The rows go out in list order without ids or names, so position alone identifies them when
  // they are read.
  for (OdUInt32 index = 0; index < 3; ++index) {
    const OdTableFormat& record = self->standard(index);
    filer->writeHardPointerRef(record.content.textStyleId);
    filer->writeDouble(record.content.textHeight);
    filer->writeInt16(OdInt16(record.content.alignment));
    writeTableColorDwg(filer, record.content.contentColor);
    writeTableColorDwg(filer, record.backgroundColor);
    filer->writeBool(record.backgroundFill);
    for (const OdGridFormat& grid : record.grids) {
      filer->writeInt16(OdInt16(grid.lineweight));
      // The file holds a visible flag, the reverse of the member: a stored 0 is written as true
      // and 1 as false.
      filer->writeBool(grid.visibility == 0);
      writeTableColorDwg(filer, grid.color);
    }
    // Data type, unit and format string exist only after R2004. The reader makes the same test, or
    // every later field would be read from the wrong place.
    if (version > OdDb::kDwgVersionR2004) {
      filer->writeInt32(record.content.dataType);
      filer->writeInt32(record.content.unitType);
      filer->writeString(record.content.formatString);
    }
  }
}

OdResult OdDbTableStyle::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult result = OdDbObject::readDwgFields(filer);
  if (result != eOk) return result;
  TableStyleImpl* self = styleImpl(this);
  const int version = filer->fileVersion();
  if (version > OdDb::kDwgVersionR2007) {
    self->m_r2010Byte = filer->readUInt8();
    self->m_description = filer->readString();
    self->m_r2010ValueA = filer->readInt32();
    self->m_r2010ValueB = filer->readInt32();
    self->m_r2010OwnedId = filer->readHardOwnerRef();
    readCellStyleEntry(filer, self->m_tableFormat);
    // The newer layout has no separate direction field, so it is derived from the flag for later
    // use by the older layouts.
    self->m_flowDirection = (self->m_tableFormat.tableFlags & OdTableFormat::kFlowUpward) ? 1 : 0;
    const OdInt32 count = filer->readInt32();
    OdTableFormatArray records;
    // Each entry reads from the record, whose end the filer guards; nothing is reserved by count.
    for (OdInt32 i = 0; i < count; ++i) {
      // The running number is read to stay aligned and then dropped; the id inside the entry
      // decides where the record goes.
      filer->readInt32();
      OdTableFormat record;
      readCellStyleEntry(filer, record);
      records.append(record);
    }
    // Replaces the standard slots completely, because these files carry every field. A zero or
    // negative count still removes earlier custom styles.
    self->placeCellStyles(records, false);
    return eOk;
  }
  // Makes sure the three slots exist before they are filled, and never shortens a longer list.
  self->m_cellStyles.resize(3 > self->m_cellStyles.length() ? 3 : self->m_cellStyles.length());
  self->m_description = filer->readString();
  const OdInt16 flow = filer->readInt16();
  // Only 1 means upward; any other number in the file counts as downward.
  const OdInt32 flowValue = flow == 1 ? 1 : 0;
  self->m_flowDirection = flowValue;
  if (flowValue)
    self->m_tableFormat.tableFlags |= OdTableFormat::kFlowUpward;
  else
    self->m_tableFormat.tableFlags &= ~OdTableFormat::kFlowUpward;
  self->m_styleFlags = filer->readInt16();
  self->m_horizontalMargin = filer->readDouble();
  self->m_verticalMargin = filer->readDouble();
  self->m_titleSuppressed = filer->readBool();
  self->m_headerSuppressed = filer->readBool();
  for (OdUInt32 index = 0; index < 3; ++index) {
    OdTableFormat& record = self->standard(index);
    record.content.textStyleId = filer->readHardPointerRef();
    record.content.textHeight = filer->readDouble();
    record.content.alignment = filer->readInt16();
    readTableColorDwg(filer, record.content.contentColor);
    readTableColorDwg(filer, record.backgroundColor);
    record.backgroundFill = filer->readBool();
    for (OdGridFormat& grid : record.grids) {
      grid.lineweight = filer->readInt16();
      // Turns the visible flag back into the member's sense, so true becomes 0. Any other nonzero
      // value held before saving returns as 1.
      grid.visibility = filer->readBool() ? 0 : 1;
      readTableColorDwg(filer, grid.color);
    }
    // For older files these three fields keep the values the record already had.
    if (version > OdDb::kDwgVersionR2004) {
      record.content.dataType = filer->readInt32();
      record.content.unitType = filer->readInt32();
      record.content.formatString = filer->readString();
    }
  }
  return eOk;
}

// ---------------------------------------------------------------------------------------------------
// DXF

void OdDbTableStyle::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbObject::writeDxfFields(filer);
  const TableStyleImpl* self = styleImpl(this);
  filer->writeString(100, OdString(kTableStyleMarker));
  filer->writeString(3, self->m_description);
  filer->writeInt16(70, OdInt16(self->m_flowDirection));
  filer->writeInt16(71, self->m_styleFlags);
  filer->writeDouble(40, self->m_horizontalMargin);
  filer->writeDouble(41, self->m_verticalMargin);
  filer->writeInt8(280, self->m_titleSuppressed ? 1 : 0);
  filer->writeInt8(281, self->m_headerSuppressed ? 1 : 0);
  for (OdUInt32 index = 0; index < 3; ++index) {
    const OdTableFormat& record = self->standard(index);
    // The text style is stored by name under group 7. It must come first in each row's block,
    // since the reader starts a new row at this group; a null id is written as an empty name for
    // that reason.
    filer->writeString(
        7, record.content.textStyleId.isNull() ? OdString() : symbolRecordNameOfId(record.content.textStyleId));
    filer->writeDouble(140, record.content.textHeight);
    filer->writeInt16(170, OdInt16(record.content.alignment));
    // The second argument numbers the colour within the row: 0 for content, 1 for background, and
    // 2 onward for the grids. The reader finds them at groups 62, 63 and 64 to 69.
    record.content.contentColor.writeDxfGroups(filer, 0);
    record.backgroundColor.writeDxfGroups(filer, 1);
    filer->writeInt8(283, record.backgroundFill ? 1 : 0);
    if (filer->fileVersion() > OdDb::kDwgVersionR2004) {
      filer->writeInt32(90, record.content.dataType);
      filer->writeInt32(91, record.content.unitType);
      filer->writeString(1, record.content.formatString);
    }
    for (int i = 0; i < OdTableFormat::kGridCount; ++i) {
      const OdGridFormat& grid = record.grids[i];
      // The group code carries the grid position: the grid at 3 uses 277 for lineweight and 287
      // for visibility, and its colour is read back from 67.
      filer->writeInt16(274 + i, OdInt16(grid.lineweight));
      filer->writeInt8(284 + i, grid.visibility == 0 ? 1 : 0);
      grid.color.writeDxfGroups(filer, 2 + i);
    }
  }
}

OdResult OdDbTableStyle::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult result = OdDbObject::readDxfFields(filer);
  if (result != eOk) return result;
  // Data without the marker is not an error: the style keeps its present values and reading
  // reports success.
  if (!filer->isAtSubclassMarker(OdString(kTableStyleMarker))) return eOk;
  TableStyleImpl* self = styleImpl(this);
  OdDbDatabase* db = filer->targetDatabase();
  int current = 0;
  int textStyles = 0;
  // Finds the row being filled on each use and checks it. A file with more group 7 entries than
  // the style has rows throws here instead of writing past the list.
  auto record = [&]() -> OdTableFormat& {
    if (OdUInt32(current) >= self->m_cellStyles.length()) throw OdError_InvalidIndex();
    return self->m_cellStyles[OdUInt32(current)];
  };
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 7: {
        // Each group 7 opens the next row: the first selects slot 0, the second slot 1. Row groups
        // arriving before any group 7 also go to slot 0.
        current = textStyles++;
        OdDbObjectId id = textStyleIdByName(db, filer->readString());
        OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::tryCast(id.fetchObject(OdDb::kForRead).get());
        // Shape files share the text style table but cannot draw text, so such a link is dropped.
        if (!style.isNull() && style->isShapeFile()) id = OdDbObjectId();
        record().content.textStyleId = id;
        break;
      }
      case 3: self->m_description = filer->readString(); break;
      case 40: self->m_horizontalMargin = filer->readDouble(); break;
      case 41: self->m_verticalMargin = filer->readDouble(); break;
      case 70: {
        // The table-level record has no DXF form: the flow comes back from this group, as in DWG.
        const OdInt32 flow = filer->readInt16() == 1 ? 1 : 0;
        self->m_flowDirection = flow;
        if (flow)
          self->m_tableFormat.tableFlags |= OdTableFormat::kFlowUpward;
        else
          self->m_tableFormat.tableFlags &= ~OdTableFormat::kFlowUpward;
        break;
      }
      case 71: self->m_styleFlags = filer->readInt16(); break;
      case 280: self->m_titleSuppressed = filer->readInt8() != 0; break;
      case 281: self->m_headerSuppressed = filer->readInt8() != 0; break;
      case 1: record().content.formatString = filer->readString(); break;
      case 90: record().content.dataType = filer->readInt32(); break;
      case 91: record().content.unitType = filer->readInt32(); break;
      case 140: record().content.textHeight = filer->readDouble(); break;
      case 170: record().content.alignment = filer->readInt16(); break;
      case 62: readTableColorDxf(filer, record().content.contentColor, 0); break;
      case 63: readTableColorDxf(filer, record().backgroundColor, 1); break;
      case 283: record().backgroundFill = filer->readInt8() != 0; break;
      default:
        // Ranges are turned back into grid positions: group 66 is the colour of the grid at 2,
        // with colour number 4, and group 276 is the lineweight of the same grid.
        if (code >= 64 && code <= 69) {
          readTableColorDxf(filer, record().grids[code - 64].color, code - 62);
        } else if (code >= 274 && code <= 279) {
          record().grids[code - 274].lineweight = filer->readInt16();
        } else if (code >= 284 && code <= 289) {
          // The group holds a visible flag, so 0 becomes 1 and any nonzero value becomes 0, the
          // reverse of what writeDxfFields stores.
          record().grids[code - 284].visibility = filer->readInt8() == 0 ? 1 : 0;
        }
        // Groups outside the known ranges are passed over, so additional data in a file does not
        // stop the load.
        break;
    }
  }
  return eOk;
}
