/*
 * Keeps a table that links property values of several parameters, and applies it when one of them
 * changes. Each column is bound to one property of one parameter node, and the cells are stored as
 * text. During evaluation the action asks the graph which parameter is driving, finds the first
 * row that agrees with its values and sets the other columns' properties from that row. The lookup
 * parameter is one such partner: it holds the chosen text and offers the cells of its column as
 * allowed values. Two converters translate between typed values and cell text.
 */
#include "dynblocks/elements/OdDbBlockLookup.h"

#include <charconv>
#include <cmath>
#include <string>

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdObjectWithImpl.h"
#include "dynblocks/graph/OdDbEvalGraph.h"
#include "dynblocks/representation/OdDbBlockRepresentationContext.h"
#include "runtime/errors/OdError.h"

// The grip has no impl class of its own and runs on OdDbBlockGripImpl, since it adds no data.
ODDB_DEFINE_MEMBERS(OdDbBlockLookupAction, OdDbBlockLookupActionImpl, OdDbBlockAction, OdDbBlockAction)
ODDB_DEFINE_MEMBERS(OdDbBlockLookUpParameter, OdDbBlockLookUpParameterImpl, OdDbBlock1PtParameter,
                    OdDbBlock1PtParameter)
ODDB_DEFINE_MEMBERS(OdDbBlockLookupGrip, OdDbBlockGripImpl, OdDbBlockGrip, OdDbBlockGrip)

namespace {

const OdChar* const kLookupActionMarker = OD_T("AcDbBlockLookupAction");
// The records spell these with a capital U.
const OdChar* const kLookupParameterMarker = OD_T("AcDbBlockLookUpParameter");
const OdChar* const kLookupGripMarker = OD_T("AcDbBlockLookUpGrip");
// Name of the one property the lookup parameter can get and set. A column bound to such a
// parameter needs this text as its connectionName, or the parameter refuses the value.
const OdChar* const kLookupString = OD_T("lookupString");

// Also stores the public object in the impl's m_element, through which connectionValue and
// propertyDescriptions find the owning graph. The cast is unchecked, so TImpl must fit the
// object's class.
template <class TImpl, class TPublic>
TImpl* lookupImplOf(const TPublic* object) {
  TImpl* found = static_cast<TImpl*>(OdDbObjectImpl::getImpl(object));
  found->m_element = object;
  return found;
}
OdDbBlockLookupActionImpl* lookupActionImpl(const OdDbBlockLookupAction* a) {
  return lookupImplOf<OdDbBlockLookupActionImpl>(a);
}
OdDbBlockLookUpParameterImpl* lookupParameterImpl(const OdDbBlockLookUpParameter* p) {
  return lookupImplOf<OdDbBlockLookUpParameterImpl>(p);
}

// Separates two cases: a missing node gives a null pointer, which the callers handle, while a node
// that is not a parameter throws, since the table then points at the wrong kind of object.
OdDbBlockParameterPtr lookupParameterOf(const OdDbEvalExprPtr& node) {
  if (node.isNull()) return OdDbBlockParameterPtr();
  OdDbBlockParameterPtr parameter = OdDbBlockParameterPtr::cast(node.get());
  if (parameter.isNull()) throw OdError_NotThatKindOfClass(node->classDescriptor(), OdDbBlockParameter::desc());
  return parameter;
}

// The table's size, refused when no record could hold that many cells.
void checkTable(OdInt32 rows, OdInt32 columns) {
  // The product is formed in 64 bits. In 32 bits, 65536 rows of 65536 columns would wrap round to
  // 0 and pass the limit.
  if (rows < 0 || columns < 0 || static_cast<OdInt64>(rows) * columns > kOdDbDynMaxListCount)
    throw OdError(eInvalidInput);
}

// Demands that the next group has this code and leaves its value for the caller to read. A wrong
// code or the end of the section throws, so a broken table is not read on with shifted fields.
void expectLookupGroup(OdDbDxfFiler* filer, int code) {
  if (filer->atDataSectionEnd() || filer->nextGroupCode() != code) throw OdError(eBadDxfSequence);
}

// Replaces each character outside ASCII by a question mark, which cannot belong to a number and so
// ends the parsing in odDbLookupValue at that place.
std::string asciiOf(const OdString& text) {
  std::string out;
  for (int i = 0; i < text.getLength(); ++i) {
    const OdChar c = text.codeUnitAt(i);
    out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  }
  return out;
}

}  // namespace

OdString odDbLookupText(const OdResBuf* value) {
  if (!value) return OdString();
  OdString text;
  switch (value->typeCode()) {
    case 1: return value->stringValue();
    case 40: text.printFormatted(OD_T("%g"), value->doubleValue()); return text;
    case 70: text.printFormatted(OD_T("%d"), static_cast<int>(value->int16Value())); return text;
    case 90: text.printFormatted(OD_T("%d"), static_cast<int>(value->int32Value())); return text;
    default: return OdString();
  }
}

// Leading blanks and a sign, as the C conversions take them; what follows the number is ignored.
OdResBufPtr odDbLookupValue(const OdString& text, OdInt32 groupCode) {
  std::string s = asciiOf(text);
  std::size_t start = s.find_first_not_of(" \t\r\n");
  s = start == std::string::npos ? std::string() : s.substr(start);
  // std::from_chars accepts a minus sign but no plus sign, so "+5" would otherwise give 0.
  if (!s.empty() && s[0] == '+') s.erase(0, 1);
  switch (groupCode) {
    // Text is passed on as it came, blanks and sign included; the trimmed copy serves the numbers.
    case 1: return OdResBuf::newWithString(1, text);
    case 40: {
      double value = 0.0;
      // If the text has no number at its start, or one out of range, from_chars leaves value alone
      // and the result is 0. "12.5 mm" gives 12.5.
      std::from_chars(s.data(), s.data() + s.size(), value);
      return OdResBuf::newWithDouble(40, value);
    }
    case 70:
    case 90: {
      long long value = 0;
      // Reading stops at the first character that is not a digit, so "12.5" gives 12.
      std::from_chars(s.data(), s.data() + s.size(), value, 10);
      if (groupCode == 70) return OdResBuf::newWithInt16(70, static_cast<OdInt16>(value));
      return OdResBuf::newWithInt32(90, static_cast<OdInt32>(value));
    }
    default: return OdResBuf::createWithTypeCode(groupCode);
  }
}

// ---------------------------------------------------------------------------------------------
// Action.

const OdString& OdDbBlockLookupActionImpl::cell(OdInt32 row, OdInt32 column) const {
  // Cells lie row by row: in a table of 3 columns, row 2 and column 1 is index 7. The bound is the
  // number of cells stored, not the row count, so a table whose cells were not read throws instead
  // of reading past the end.
  const OdInt64 index = static_cast<OdInt64>(row) * m_columnCount + column;
  if (row < 0 || column < 0 || index >= static_cast<OdInt64>(m_cells.size())) throw OdError_InvalidIndex();
  return m_cells[static_cast<unsigned>(index)];
}

// Appends to both arrays without clearing them. The column pointers lead into m_columns and become
// invalid when setTable or a read replaces the columns.
void OdDbBlockLookupActionImpl::lookupColumnsAndCells(OdArray<const OdDbBlockLookupColumn*>& columns,
                                                      OdArray<OdResBufPtr>& cells) const {
  for (const OdDbBlockLookupColumn& column : m_columns) columns.push_back(&column);
  for (const OdString& text : m_cells) cells.push_back(OdResBuf::newWithString(1, text));
}

// Finds the row that fits the parameter's present values. Several columns may belong to the same
// parameter, and then each of them must agree. Where several rows fit, the first wins; -1 means
// that none does.
OdInt32 OdDbBlockLookupActionImpl::rowFor(const OdDbBlockParameter* parameter) const {
  std::vector<std::pair<OdInt32, OdString>> wanted;
  for (std::size_t c = 0; c < m_columns.size(); ++c) {
    if (m_columns[c].parameterNodeId != parameter->nodeId()) continue;
    OdResBufPtr value = parameter->propertyValue(m_columns[c].connectionName);
    wanted.emplace_back(static_cast<OdInt32>(c), odDbLookupText(value.get()));
  }
  for (OdInt32 r = 0; r < m_rowCount; ++r) {
    bool all = true;
    // The comparison is exact, so upper and lower case or a trailing blank matter.
    for (const auto& [column, text] : wanted) all = all && cell(r, column) == text;
    if (all) return r;
  }
  return -1;
}

bool OdDbBlockLookupActionImpl::evaluate(const OdDbEvalContext* context) {
  OdDbBlockRepresentationContext* representation = representationContextOf(context);
  if (!representation) return false;
  OdDbEvalGraphPtr graph = representation->graph();
  const OdInt32 drivingId = drivingParameterNodeId(graph.get());
  OdDbBlockParameterPtr driving = lookupParameterOf(representation->nodeById(drivingId));
  // An empty table has nothing to apply and counts as success, even without a driving parameter; a
  // filled one needs it.
  if (m_columns.empty()) return true;
  if (driving.isNull()) return false;
  // Take rows "10", "Small" and "20", "Large", with a distance in column 0 and a lookup text in
  // column 1. A distance of 20 driving gives row 1, and the text is set to "Large"; "Small"
  // driving gives row 0, and the distance is set to 10.
  const OdInt32 row = rowFor(driving.get());
  for (std::size_t c = 0; c < m_columns.size(); ++c) {
    const OdDbBlockLookupColumn& column = m_columns[c];
    // The driving parameter has the value that selected the row and must not be written back to.
    if (column.parameterNodeId == drivingId) continue;
    OdDbBlockParameterPtr target = lookupParameterOf(representation->nodeById(column.parameterNodeId));
    if (target.isNull()) continue;
    if (row >= 0) {
      // Cells are text, so the value is converted to the type the column names before the target
      // gets it.
      OdResBufPtr value = odDbLookupValue(cell(row, static_cast<OdInt32>(c)), column.valueType);
      target->setPropertyValueUntransformed(column.connectionName, value.get());
    } else if (column.hasUnmatchedValue) {
      OdResBufPtr value = OdResBuf::newWithString(1, column.unmatchedValue);
      target->setPropertyValueUntransformed(column.connectionName, value.get());
    }
  }
  return true;
}

OdResBufPtr OdDbBlockLookupActionImpl::connectionValue(const OdString& name) const {
  for (const OdDbBlockLookupColumn& column : m_columns) {
    OdString own;
    // Connections are named after property and node, for example UpdatedDistance_3 for node 3, so
    // two parameters with the same property name stay distinct. The answer is the parameter's
    // present value, not a cell.
    own.printFormatted(OD_T("%ls_%d"), column.connectionName.c_str(), static_cast<int>(column.parameterNodeId));
    if (own != name) continue;
    if (!m_element) return OdResBufPtr();
    OdDbEvalGraphPtr graph = m_element->owningGraph();
    if (graph.isNull()) return OdResBufPtr();
    OdDbBlockParameterPtr parameter = lookupParameterOf(graph->nodeExpression(column.parameterNodeId));
    return parameter.isNull() ? OdResBufPtr() : parameter->propertyValue(column.connectionName);
  }
  return OdResBufPtr();
}

OdInt32 OdDbBlockLookupAction::lookupRowCount() const { return lookupActionImpl(this)->m_rowCount; }
OdInt32 OdDbBlockLookupAction::lookupColumnCount() const { return lookupActionImpl(this)->m_columnCount; }
const std::vector<OdDbBlockLookupColumn>& OdDbBlockLookupAction::columns() const {
  return lookupActionImpl(this)->m_columns;
}
OdString OdDbBlockLookupAction::cellAt(OdInt32 row, OdInt32 column) const {
  return lookupActionImpl(this)->cell(row, column);
}

void OdDbBlockLookupAction::lookupColumnsAndCells(OdArray<const OdDbBlockLookupColumn*>& columns,
                                                  OdArray<OdResBufPtr>& cells) const {
  lookupActionImpl(this)->lookupColumnsAndCells(columns, cells);
}

// Replaces the whole table. Both counts are derived from the arguments, so counts, columns and
// cells agree afterwards, as the writers need.
void OdDbBlockLookupAction::setTable(const std::vector<OdDbBlockLookupColumn>& columns,
                                     const std::vector<std::vector<OdString>>& rows) {
  requireWritable();
  OdDbBlockLookupActionImpl* self = lookupActionImpl(this);
  self->m_columns = columns;
  self->m_columnCount = static_cast<OdInt32>(columns.size());
  self->m_rowCount = static_cast<OdInt32>(rows.size());
  self->m_cells.clear();
  // Each row is brought to the column count, because cell finds its place by multiplication. With
  // 3 columns, a row "a", "b" is stored as "a", "b" and an empty text; entries beyond the third
  // are dropped.
  for (const std::vector<OdString>& row : rows)
    for (std::size_t c = 0; c < columns.size(); ++c) self->m_cells.push_back(c < row.size() ? row[c] : OdString());
}

OdResult OdDbBlockLookupAction::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbBlockAction::readDwgFields(filer);
  if (status != eOk) return status;
  OdDbBlockLookupActionImpl* self = lookupActionImpl(this);
  const OdInt32 rows = filer->readInt32();
  const OdInt32 columns = filer->readInt32();
  // Checked while the counts are still local, so a refused size throws before the object's table
  // is changed.
  checkTable(rows, columns);
  self->m_rowCount = rows;
  self->m_columnCount = columns;
  self->m_cells.clear();
  for (OdInt64 i = 0; i < static_cast<OdInt64>(rows) * columns; ++i) self->m_cells.push_back(filer->readString());
  self->m_columns.assign(static_cast<std::size_t>(columns), OdDbBlockLookupColumn());
  for (OdDbBlockLookupColumn& column : self->m_columns) {
    column.parameterNodeId = filer->readInt32();
    column.valueType = filer->readInt32();
    column.persistedNumber = filer->readInt32();
    column.hasUnmatchedValue = filer->readBool();
    column.unmatchedValue = filer->readString();
    column.editableFlag = filer->readBool();
    column.connectionName = filer->readString();
  }
  self->m_persistedFlag = filer->readBool();
  return eOk;
}

void OdDbBlockLookupAction::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbBlockAction::writeDwgFields(filer);
  const OdDbBlockLookupActionImpl* self = lookupActionImpl(this);
  filer->writeInt32(self->m_rowCount);
  filer->writeInt32(self->m_columnCount);
  // No count precedes the cells; the reader takes rows times columns from the two numbers above,
  // so the number of cells has to equal that product.
  for (const OdString& text : self->m_cells) filer->writeString(text);
  for (const OdDbBlockLookupColumn& column : self->m_columns) {
    filer->writeInt32(column.parameterNodeId);
    filer->writeInt32(column.valueType);
    filer->writeInt32(column.persistedNumber);
    filer->writeBool(column.hasUnmatchedValue);
    filer->writeString(column.unmatchedValue);
    filer->writeBool(column.editableFlag);
    filer->writeString(column.connectionName);
  }
  filer->writeBool(self->m_persistedFlag);
}

OdResult OdDbBlockLookupAction::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbBlockAction::readDxfFields(filer);
  if (status != eOk) return status;
  if (!odDbAtOwnMarker(filer, kLookupActionMarker)) return eBadDxfSequence;
  OdDbBlockLookupActionImpl* self = lookupActionImpl(this);
  // The old table goes first: cells are appended below, and those of an earlier read would
  // otherwise shift the new ones.
  self->m_cells.clear();
  self->m_columns.clear();
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 92: self->m_rowCount = filer->readInt32(); break;
      case 93: self->m_columnCount = filer->readInt32(); break;
      case 280: self->m_persistedFlag = filer->readInt8() != 0; break;
      // Code 301 opens the table. The counts from 92 and 93 must have come before it, since they
      // say how many groups follow. Inside the table the sequence is fixed, unlike the groups
      // around it.
      case 301: {
        checkTable(self->m_rowCount, self->m_columnCount);
        for (OdInt64 i = 0; i < static_cast<OdInt64>(self->m_rowCount) * self->m_columnCount; ++i) {
          expectLookupGroup(filer, 302);
          self->m_cells.push_back(filer->readString());
        }
        self->m_columns.assign(static_cast<std::size_t>(self->m_columnCount), OdDbBlockLookupColumn());
        for (OdDbBlockLookupColumn& column : self->m_columns) {
          // 303 merely opens a column, so its text is not read.
          expectLookupGroup(filer, 303);
          expectLookupGroup(filer, 94);
          column.parameterNodeId = filer->readInt32();
          expectLookupGroup(filer, 95);
          column.valueType = filer->readInt32();
          expectLookupGroup(filer, 96);
          column.persistedNumber = filer->readInt32();
          expectLookupGroup(filer, 282);
          column.hasUnmatchedValue = filer->readInt8() != 0;
          expectLookupGroup(filer, 305);
          column.unmatchedValue = filer->readString();
          expectLookupGroup(filer, 281);
          column.editableFlag = filer->readInt8() != 0;
          expectLookupGroup(filer, 304);
          column.connectionName = filer->readString();
        }
        break;
      }
      default: break;
    }
  }
  return eOk;
}

void OdDbBlockLookupAction::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbBlockAction::writeDxfFields(filer);
  const OdDbBlockLookupActionImpl* self = lookupActionImpl(this);
  filer->writeString(100, OdString(kLookupActionMarker));
  filer->writeInt32(92, self->m_rowCount);
  filer->writeInt32(93, self->m_columnCount);
  // Empty texts under 301 here and 303 below serve as openers for the reader. The counts have to
  // be written ahead of this one.
  filer->writeString(301, OdString());
  for (const OdString& text : self->m_cells) filer->writeString(302, text);
  for (const OdDbBlockLookupColumn& column : self->m_columns) {
    filer->writeString(303, OdString());
    filer->writeInt32(94, column.parameterNodeId);
    filer->writeInt32(95, column.valueType);
    filer->writeInt32(96, column.persistedNumber);
    filer->writeInt8(282, column.hasUnmatchedValue ? 1 : 0);
    filer->writeString(305, column.unmatchedValue);
    filer->writeInt8(281, column.editableFlag ? 1 : 0);
    filer->writeString(304, column.connectionName);
  }
  filer->writeInt8(280, self->m_persistedFlag ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// Parameter.

void OdDbBlockLookUpParameterImpl::connectionNames(OdArray<OdString>& names) const {
  OdDbBlock1PtParameterImpl::connectionNames(names);
  names.push_back(OdString(kLookupString));
}

// Answers its own name and leaves the others to the base class, matching the list built by
// connectionNames.
OdResBufPtr OdDbBlockLookUpParameterImpl::connectionValue(const OdString& name) const {
  if (name == OdString(kLookupString)) return OdResBuf::newWithString(1, m_lookupValue);
  return OdDbBlock1PtParameterImpl::connectionValue(name);
}

bool OdDbBlockLookUpParameterImpl::loadInstanceData(const OdDbBlockElement* element, OdResBufPtr& position) {
  if (!OdDbBlock1PtParameterImpl::loadInstanceData(element, position)) return false;
  // The base class has moved position past its own items, so the chosen text must be next. Null or
  // another type reports failure and keeps the old text.
  if (position.isNull() || position->typeCode() != 1) return false;
  m_lookupValue = position->stringValue();
  // Moves on, so that the next reader of the chain starts behind this item.
  position = position->next();
  return true;
}

// The text goes behind the base class's items, where loadInstanceData looks for it.
void OdDbBlockLookUpParameterImpl::saveInstanceData(OdResBufPtr& chain, const OdDbBlockElement* element) const {
  OdDbBlock1PtParameterImpl::saveInstanceData(chain, element);
  OdResBuf::lastInChain(chain.get())->linkNext(OdResBuf::newWithString(1, m_lookupValue).get());
}

void OdDbBlockLookUpParameterImpl::propertyDescriptions(OdDbBlkParamPropertyDescriptorArray& descriptions) const {
  // Without the public object, a graph or the action node there is no table to offer, and the list
  // is left as it was. A node of another class throws further down.
  if (!m_element) return;
  OdDbEvalGraphPtr graph = m_element->owningGraph();
  if (graph.isNull()) return;
  OdDbEvalExprPtr node = graph->nodeExpression(m_actionNodeId);
  if (node.isNull()) return;
  OdSmartPtr<OdDbBlockLookupAction> action = OdSmartPtr<OdDbBlockLookupAction>::cast(node.get());
  if (action.isNull()) throw OdError_NotThatKindOfClass(node->classDescriptor(), OdDbBlockLookupAction::desc());
  OdArray<const OdDbBlockLookupColumn*> columns;
  OdArray<OdResBufPtr> cells;
  action->lookupColumnsAndCells(columns, cells);
  const OdInt32 columnCount = action->lookupColumnCount();
  for (unsigned c = 0; c < columns.size(); ++c) {
    // Takes the first column bound to this parameter and returns after it, so at most one property
    // is described.
    if (columns[c]->parameterNodeId != m_nodeId) continue;
    OdDbBlkParamPropertyDescriptor property;
    property.displayName = m_lookupName;
    property.connectionName = columns[c]->connectionName;
    property.valueType = 1;
    property.firstFlag = !columns[c]->editableFlag;
    property.secondFlag = m_primary;
    property.description = m_lookupDescription;
    property.hasAllowedValues = true;
    for (OdInt32 r = 0; r < action->lookupRowCount(); ++r) {
      // Picks one column out of the row-by-row cells: with 2 columns and c = 1 the indices are 1,
      // 3, 5 and so on. Equal cells are not merged, so a text can be offered twice.
      const OdInt64 index = static_cast<OdInt64>(r) * columnCount + c;
      if (index >= static_cast<OdInt64>(cells.size())) throw OdError_InvalidIndex();
      property.allowedValues.push_back(cells[static_cast<unsigned>(index)]);
    }
    descriptions.push_back(property);
    return;
  }
}

OdResBufPtr OdDbBlockLookUpParameterImpl::propertyValue(const OdString& name, const OdGeMatrix3d&) const {
  if (name == OdString(kLookupString)) return OdResBuf::newWithString(1, m_lookupValue);
  return OdResBufPtr();
}

bool OdDbBlockLookUpParameterImpl::setPropertyValue(const OdString& name, const OdResBuf* value, const OdGeMatrix3d&) {
  if (name != OdString(kLookupString) || !value) return false;
  // Other types than text are accepted too and brought to cell form: 20.0 is stored as "20", ready
  // for the comparison in rowFor.
  m_lookupValue = odDbLookupText(value);
  return true;
}

// Ties the parameter to its action by node id; propertyDescriptions looks up the table under this
// id in the owning graph.
void OdDbBlockLookUpParameter::setLookup(const OdString& name, OdInt32 actionNodeId) {
  requireWritable();
  lookupParameterImpl(this)->m_lookupName = name;
  lookupParameterImpl(this)->m_actionNodeId = actionNodeId;
}

bool OdDbBlockLookUpParameter::requiresFollowUpUpdate() const { return true; }

OdResult OdDbBlockLookUpParameter::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbBlock1PtParameter::readDwgFields(filer);
  if (status != eOk) return status;
  OdDbBlockLookUpParameterImpl* self = lookupParameterImpl(this);
  self->m_actionNodeId = filer->readInt32();
  self->m_lookupName = filer->readString();
  self->m_lookupDescription = filer->readString();
  // The chosen text is not part of a file record, so after reading a file the member keeps its
  // value until instance data or a property sets it. The condition must be the same in
  // writeDwgFields, or the fields behind it shift.
  if (filer->kindOfFiler() > OdDbFiler::kFileFiler) self->m_lookupValue = filer->readString();
  return eOk;
}

void OdDbBlockLookUpParameter::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbBlock1PtParameter::writeDwgFields(filer);
  const OdDbBlockLookUpParameterImpl* self = lookupParameterImpl(this);
  filer->writeInt32(self->m_actionNodeId);
  filer->writeString(self->m_lookupName);
  filer->writeString(self->m_lookupDescription);
  if (filer->kindOfFiler() > OdDbFiler::kFileFiler) filer->writeString(self->m_lookupValue);
}

OdResult OdDbBlockLookUpParameter::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbBlock1PtParameter::readDxfFields(filer);
  if (status != eOk) return status;
  if (!odDbAtOwnMarker(filer, kLookupParameterMarker)) return eBadDxfSequence;
  OdDbBlockLookUpParameterImpl* self = lookupParameterImpl(this);
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 303: self->m_lookupName = filer->readString(); break;
      case 304: self->m_lookupDescription = filer->readString(); break;
      case 94: self->m_actionNodeId = filer->readInt32(); break;
      default: break;
    }
  }
  return eOk;
}

// The chosen text is left out here as well; saveInstanceData is what carries it.
void OdDbBlockLookUpParameter::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbBlock1PtParameter::writeDxfFields(filer);
  const OdDbBlockLookUpParameterImpl* self = lookupParameterImpl(this);
  filer->writeString(100, OdString(kLookupParameterMarker));
  filer->writeString(303, self->m_lookupName);
  filer->writeString(304, self->m_lookupDescription);
  filer->writeInt32(94, self->m_actionNodeId);
}

// The grip has no fields of its own, but its marker must still be present behind the base class's
// data.
OdResult OdDbBlockLookupGrip::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbBlockGrip::readDxfFields(filer);
  if (status != eOk) return status;
  return odDbAtOwnMarker(filer, kLookupGripMarker) ? eOk : eBadDxfSequence;
}

void OdDbBlockLookupGrip::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbBlockGrip::writeDxfFields(filer);
  filer->writeString(100, OdString(kLookupGripMarker));
}
