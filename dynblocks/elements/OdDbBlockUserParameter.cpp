#include "dynblocks/elements/OdDbBlockUserParameter.h"

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/xdata/OdDxfGroupCodes.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbBlockUserParameter, OdDbBlockUserParameterImpl, OdDbBlock1PtParameter, OdDbBlock1PtParameter)
ODDB_DEFINE_MEMBERS(OdDbBlockPropertiesTable, OdDbBlockPropertiesTableImpl, OdDbBlock1PtParameter,
                    OdDbBlock1PtParameter)
ODDB_DEFINE_MEMBERS(OdDbBlockPropertiesTableGrip, OdDbBlockGripImpl, OdDbBlockGrip, OdDbBlockGrip)

namespace {

constexpr int kNoValue = -9999;
const OdChar* const kUserMarker = OD_T("AcDbBlockUserParameter");
const OdChar* const kTableMarker = OD_T("AcDbBlockPropertiesTable");
const OdChar* const kNullVariant = OD_T("AcDbEvalVariant NULL = -9999");

// Tables no block holds: more columns, rows or cells than these are refused as damage.
constexpr OdInt32 kMaxColumns = 1 << 12;
constexpr OdInt32 kMaxRows = 1 << 20;
constexpr OdInt64 kMaxCells = 1 << 22;

OdDbBlockUserParameterImpl* userImpl(const OdDbBlockUserParameter* p) {
  OdDbBlockUserParameterImpl* found = static_cast<OdDbBlockUserParameterImpl*>(OdDbObjectImpl::getImpl(p));
  found->m_element = p;
  return found;
}
OdDbBlockPropertiesTableImpl* tableImpl(const OdDbBlockPropertiesTable* p) {
  OdDbBlockPropertiesTableImpl* found = static_cast<OdDbBlockPropertiesTableImpl*>(OdDbObjectImpl::getImpl(p));
  found->m_element = p;
  return found;
}

int typeCodeOf(const OdResBuf* value) { return value ? value->typeCode() : kNoValue; }

bool sizesFit(OdInt64 columns, OdInt64 rows) {
  return columns >= 0 && rows >= 0 && columns <= kMaxColumns && rows <= kMaxRows && columns * rows <= kMaxCells;
}

void sizeRows(OdDbBlockPropertiesTableImpl* self, OdInt32 rows) {
  self->m_rowCount = rows;
  self->m_rowIntegers.assign(static_cast<std::size_t>(rows), 0);
  for (OdDbBlockPropertiesTableColumn& column : self->m_columns) column.cells.resize(static_cast<std::size_t>(rows));
}

const OdResBuf* cellAt(const OdDbBlockPropertiesTableColumn& column, OdInt32 row) {
  return static_cast<std::size_t>(row) < column.cells.size() ? column.cells[static_cast<std::size_t>(row)].get()
                                                             : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The value record.

OdResBufPtr odDbCopyValue(const OdResBuf* value) {
  if (!value) return OdResBufPtr();
  OdResBufPtr copy = OdResBuf::createWithTypeCode(value->typeCode());
  copy->copyContentsFrom(value);
  return copy;
}

void odDbWriteValueRecordDwg(OdDbDwgFiler* filer, const OdResBuf* value) {
  const int code = typeCodeOf(value);
  filer->writeInt16(static_cast<OdInt16>(code));
  if (code == kNoValue) return;
  switch (dxfGroupCodeValueType(code)) {
    case OdDxfCode::kName:
    case OdDxfCode::kString:
    case OdDxfCode::kLayerName: filer->writeString(value->stringValue()); break;
    case OdDxfCode::kBool: filer->writeBool(value->boolValue()); break;
    case OdDxfCode::kInteger8: filer->writeInt8(value->int8Value()); break;
    case OdDxfCode::kInteger16: filer->writeInt16(value->int16Value()); break;
    case OdDxfCode::kInteger32: filer->writeInt32(value->int32Value()); break;
    case OdDxfCode::kDouble:
    case OdDxfCode::kAngle: filer->writeDouble(value->doubleValue()); break;
    case OdDxfCode::kPoint: filer->writePoint3d(value->pointValue()); break;
    case OdDxfCode::kInteger64: filer->writeInt64(value->int64Value()); break;
    default: break;
  }
}

OdResBufPtr odDbReadValueRecordDwg(OdDbDwgFiler* filer) {
  const int code = filer->readInt16();
  if (code == kNoValue) return OdResBufPtr();
  OdResBufPtr value = OdResBuf::createWithTypeCode(code);
  switch (dxfGroupCodeValueType(code)) {
    case OdDxfCode::kName:
    case OdDxfCode::kString:
    case OdDxfCode::kLayerName: value->setStringValue(filer->readString()); break;
    case OdDxfCode::kBool: value->setBoolValue(filer->readBool()); break;
    case OdDxfCode::kInteger8: value->setInt8Value(filer->readInt8()); break;
    case OdDxfCode::kInteger16: value->setInt16Value(filer->readInt16()); break;
    case OdDxfCode::kInteger32: value->setInt32Value(filer->readInt32()); break;
    case OdDxfCode::kDouble:
    case OdDxfCode::kAngle: value->setDoubleValue(filer->readDouble()); break;
    case OdDxfCode::kPoint: value->setPointValue(filer->readPoint3d()); break;
    case OdDxfCode::kInteger64: value->setInt64Value(filer->readInt64()); break;
    default: break;
  }
  return value;
}

void odDbWriteValueRecordDxf(OdDbDxfFiler* filer, const OdResBuf* value) {
  const int code = typeCodeOf(value);
  filer->writeInt16(170, static_cast<OdInt16>(code));
  if (code == kNoValue) return;
  switch (dxfGroupCodeValueType(code)) {
    case OdDxfCode::kName:
    case OdDxfCode::kString:
    case OdDxfCode::kLayerName: filer->writeString(300, value->stringValue()); break;
    case OdDxfCode::kInteger16: filer->writeInt16(170, value->int16Value()); break;
    case OdDxfCode::kInteger32: filer->writeInt32(190, value->int32Value()); break;
    case OdDxfCode::kDouble:
    case OdDxfCode::kAngle: filer->writeDouble(140, value->doubleValue()); break;
    case OdDxfCode::kInteger64: filer->writeInt64(160, value->int64Value()); break;
    default: break;
  }
}

OdResBufPtr odDbReadValueRecordDxf(OdDbDxfFiler* filer) {
  if (filer->readInt16() == kNoValue || filer->atDataSectionEnd()) return OdResBufPtr();
  // The next group, whatever its code, read by its code's value type.
  const int code = filer->nextGroupCode();
  OdResBufPtr value = OdResBuf::createWithTypeCode(code);
  switch (dxfGroupCodeValueType(code)) {
    case OdDxfCode::kName:
    case OdDxfCode::kString:
    case OdDxfCode::kLayerName:
    case OdDxfCode::kHandle: value->setStringValue(filer->readString()); break;
    case OdDxfCode::kBool: value->setBoolValue(filer->readBool()); break;
    case OdDxfCode::kInteger8: value->setInt8Value(filer->readInt8()); break;
    case OdDxfCode::kInteger16: value->setInt16Value(filer->readInt16()); break;
    case OdDxfCode::kInteger32: value->setInt32Value(filer->readInt32()); break;
    case OdDxfCode::kInteger64: value->setInt64Value(filer->readInt64()); break;
    case OdDxfCode::kDouble:
    case OdDxfCode::kAngle: value->setDoubleValue(filer->readDouble()); break;
    case OdDxfCode::kPoint: value->setPointValue(filer->readPoint3d()); break;
    case OdDxfCode::kObjectId:
    case OdDxfCode::kSoftPointerId:
    case OdDxfCode::kHardPointerId:
    case OdDxfCode::kSoftOwnershipId:
    case OdDxfCode::kHardOwnershipId: value->setObjectIdValue(filer->readObjectId()); break;
    default: break;
  }
  return value;
}

// ---------------------------------------------------------------------------------------------
// User parameter.

bool OdDbBlockUserParameterImpl::loadInstanceData(const OdDbBlockElement* element, OdResBufPtr& position) {
  if (!OdDbBlock1PtParameterImpl::loadInstanceData(element, position)) return false;
  if (position.isNull() || position->typeCode() != 40) return false;
  m_userValue = odDbCopyValue(position.get());
  return true;
}

void OdDbBlockUserParameterImpl::saveInstanceData(OdResBufPtr& chain, const OdDbBlockElement* element) const {
  OdDbBlock1PtParameterImpl::saveInstanceData(chain, element);
  if (m_userValue.isNull()) return;
  OdResBuf::lastInChain(chain.get())->linkNext(odDbCopyValue(m_userValue.get()).get());
}

OdResBufPtr OdDbBlockUserParameter::userValue() const {
  requireReadable();
  return odDbCopyValue(userImpl(this)->m_userValue.get());
}
void OdDbBlockUserParameter::setUserValue(const OdResBuf* value) {
  requireWritable();
  userImpl(this)->m_userValue = odDbCopyValue(value);
}

OdResult OdDbBlockUserParameter::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbBlock1PtParameter::readDwgFields(filer);
  if (status != eOk) return status;
  OdDbBlockUserParameterImpl* self = userImpl(this);
  self->m_kindCode = static_cast<OdUInt16>(filer->readInt16());
  self->m_linkedObjectId = filer->readSoftPointerRef();
  self->m_userText = filer->readString();
  self->m_userValue = odDbReadValueRecordDwg(filer);
  self->m_extraCode = filer->readInt16();
  return eOk;
}

void OdDbBlockUserParameter::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbBlock1PtParameter::writeDwgFields(filer);
  const OdDbBlockUserParameterImpl* self = userImpl(this);
  filer->writeInt16(static_cast<OdInt16>(self->m_kindCode));
  filer->writeSoftPointerRef(self->m_linkedObjectId);
  filer->writeString(self->m_userText);
  odDbWriteValueRecordDwg(filer, self->m_userValue.get());
  filer->writeInt16(self->m_extraCode);
}

OdResult OdDbBlockUserParameter::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbBlock1PtParameter::readDxfFields(filer);
  if (status != eOk) return status;
  if (!filer->isAtSubclassMarker(OdString(kUserMarker))) return eBadDxfSequence;
  OdDbBlockUserParameterImpl* self = userImpl(this);
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 90: self->m_kindCode = static_cast<OdUInt16>(filer->readInt32()); break;
      case 170: self->m_extraCode = filer->readInt16(); break;
      case 301: self->m_userText = filer->readString(); break;
      case 309:
        // Only the empty value has a DXF form; a record with any other is kept whole.
        if (filer->readString() != OdString(kNullVariant)) return eMakeMeProxy;
        break;
      case 330: self->m_linkedObjectId = filer->readObjectId(); break;
      default: break;
    }
  }
  return eOk;
}

void OdDbBlockUserParameter::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbBlock1PtParameter::writeDxfFields(filer);
  const OdDbBlockUserParameterImpl* self = userImpl(this);
  filer->writeString(100, OdString(kUserMarker));
  filer->writeUInt32(90, self->m_kindCode);
  filer->writeObjectId(330, self->m_linkedObjectId);
  filer->writeString(301, self->m_userText);
  if (self->m_userValue.isNull()) filer->writeString(309, OdString(kNullVariant));
  filer->writeInt16(170, self->m_extraCode);
}

// ---------------------------------------------------------------------------------------------
// Block properties table.

std::vector<OdDbBlockPropertiesTableColumn>& OdDbBlockPropertiesTable::columns() { return tableImpl(this)->m_columns; }
void OdDbBlockPropertiesTable::setRowCount(OdInt32 rows) {
  requireWritable();
  OdDbBlockPropertiesTableImpl* self = tableImpl(this);
  if (!sizesFit(static_cast<OdInt64>(self->m_columns.size()), rows)) throw OdError(eInvalidInput);
  sizeRows(self, rows);
}

OdResult OdDbBlockPropertiesTable::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbBlock1PtParameter::readDwgFields(filer);
  if (status != eOk) return status;
  OdDbBlockPropertiesTableImpl* self = tableImpl(this);
  self->m_tableInteger = filer->readInt32();
  self->m_tableFirstText = filer->readString();
  self->m_tableSecondText = filer->readString();
  const OdInt32 columns = filer->readInt32();
  if (!sizesFit(columns, 0)) return eInvalidInput;
  self->m_columns.assign(static_cast<std::size_t>(columns), OdDbBlockPropertiesTableColumn());
  for (OdDbBlockPropertiesTableColumn& column : self->m_columns) {
    column.referencedId = filer->readHardPointerRef();
    column.firstShort = filer->readInt16();
    column.secondShort = filer->readInt16();
    column.firstText = filer->readString();
    column.secondText = filer->readString();
    column.columnInteger = filer->readInt32();
    column.firstValue = odDbReadValueRecordDwg(filer);
    column.secondValue = odDbReadValueRecordDwg(filer);
    for (bool& flag : column.flags) flag = filer->readBool();
    column.thirdText = filer->readString();
    column.ownedId = filer->readHardOwnerRef();
  }
  const OdInt32 rows = filer->readInt32();
  if (!sizesFit(columns, rows)) return eInvalidInput;
  sizeRows(self, rows);
  for (std::size_t r = 0; r < self->m_rowIntegers.size(); ++r) {
    self->m_rowIntegers[r] = filer->readInt32();
    for (OdDbBlockPropertiesTableColumn& column : self->m_columns) column.cells[r] = odDbReadValueRecordDwg(filer);
  }
  self->m_tableEndInteger = filer->readInt32();
  for (bool& flag : self->m_tableFlags) flag = filer->readBool();
  return eOk;
}

void OdDbBlockPropertiesTable::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbBlock1PtParameter::writeDwgFields(filer);
  const OdDbBlockPropertiesTableImpl* self = tableImpl(this);
  filer->writeInt32(self->m_tableInteger);
  filer->writeString(self->m_tableFirstText);
  filer->writeString(self->m_tableSecondText);
  filer->writeInt32(static_cast<OdInt32>(self->m_columns.size()));
  for (const OdDbBlockPropertiesTableColumn& column : self->m_columns) {
    filer->writeHardPointerRef(column.referencedId);
    filer->writeInt16(column.firstShort);
    filer->writeInt16(column.secondShort);
    filer->writeString(column.firstText);
    filer->writeString(column.secondText);
    filer->writeInt32(column.columnInteger);
    odDbWriteValueRecordDwg(filer, column.firstValue.get());
    odDbWriteValueRecordDwg(filer, column.secondValue.get());
    for (bool flag : column.flags) filer->writeBool(flag);
    filer->writeString(column.thirdText);
    filer->writeHardOwnerRef(column.ownedId);
  }
  filer->writeInt32(self->m_rowCount);
  for (OdInt32 r = 0; r < self->m_rowCount; ++r) {
    filer->writeInt32(static_cast<std::size_t>(r) < self->m_rowIntegers.size()
                          ? self->m_rowIntegers[static_cast<std::size_t>(r)]
                          : 0);
    for (const OdDbBlockPropertiesTableColumn& column : self->m_columns)
      odDbWriteValueRecordDwg(filer, cellAt(column, r));
  }
  filer->writeInt32(self->m_tableEndInteger);
  for (bool flag : self->m_tableFlags) filer->writeBool(flag);
}

OdResult OdDbBlockPropertiesTable::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbBlock1PtParameter::readDxfFields(filer);
  if (status != eOk) return status;
  if (!filer->isAtSubclassMarker(OdString(kTableMarker))) return eBadDxfSequence;
  OdDbBlockPropertiesTableImpl* self = tableImpl(this);
  self->m_columns.clear();
  std::size_t nextColumn = 0;
  // The next group must have the code; false (the record is out of order) otherwise.
  auto expect = [filer](int code) { return !filer->atDataSectionEnd() && filer->nextGroupCode() == code; };
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 90: self->m_tableInteger = filer->readInt32(); break;
      case 91: {
        const OdInt32 columns = filer->readInt32();
        if (!sizesFit(columns, self->m_rowCount)) return eInvalidInput;
        self->m_columns.resize(static_cast<std::size_t>(columns));
        break;
      }
      case 92: {
        const OdInt32 rows = filer->readInt32();
        if (!sizesFit(static_cast<OdInt64>(self->m_columns.size()), rows)) return eInvalidInput;
        // Rows with no columns to hold them cannot be stored.
        if (rows > 0 && self->m_columns.empty()) return eInvalidIndex;
        sizeRows(self, rows);
        for (std::size_t r = 0; r < self->m_rowIntegers.size(); ++r) {
          if (!expect(90)) return eBadDxfSequence;
          self->m_rowIntegers[r] = filer->readInt32();
          for (OdDbBlockPropertiesTableColumn& column : self->m_columns) {
            if (!expect(170)) return eBadDxfSequence;
            column.cells[r] = odDbReadValueRecordDxf(filer);
          }
        }
        break;
      }
      case 93: self->m_tableEndInteger = filer->readInt32(); break;
      case 290:
      case 291:
      case 292: {
        self->m_tableFlags[code - 290] = filer->readBool();
        break;
      }
      case 300: self->m_tableFirstText = filer->readString(); break;
      case 301: self->m_tableSecondText = filer->readString(); break;
      case 340: {
        if (nextColumn >= self->m_columns.size()) return eInvalidIndex;
        OdDbBlockPropertiesTableColumn& column = self->m_columns[nextColumn++];
        column.referencedId = filer->readObjectId();
        if (!expect(170)) return eBadDxfSequence;
        column.firstShort = filer->readInt16();
        if (!expect(171)) return eBadDxfSequence;
        column.secondShort = filer->readInt16();
        if (!expect(300)) return eBadDxfSequence;
        column.firstText = filer->readString();
        if (!expect(301)) return eBadDxfSequence;
        column.secondText = filer->readString();
        if (!expect(90)) return eBadDxfSequence;
        column.columnInteger = filer->readInt32();
        if (!expect(170)) return eBadDxfSequence;
        column.firstValue = odDbReadValueRecordDxf(filer);
        if (!expect(170)) return eBadDxfSequence;
        column.secondValue = odDbReadValueRecordDxf(filer);
        for (int k = 0; k < 5; ++k) {
          if (!expect(290 + k)) return eBadDxfSequence;
          column.flags[k] = filer->readBool();
        }
        if (!expect(302)) return eBadDxfSequence;
        column.thirdText = filer->readString();
        if (!expect(340)) return eBadDxfSequence;
        column.ownedId = filer->readObjectId();
        break;
      }
      default: break;
    }
  }
  return eOk;
}

void OdDbBlockPropertiesTable::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbBlock1PtParameter::writeDxfFields(filer);
  const OdDbBlockPropertiesTableImpl* self = tableImpl(this);
  filer->writeString(100, OdString(kTableMarker));
  filer->writeUInt32(90, static_cast<OdUInt32>(self->m_tableInteger));
  filer->writeString(300, self->m_tableFirstText);
  filer->writeString(301, self->m_tableSecondText);
  filer->writeInt32(91, static_cast<OdInt32>(self->m_columns.size()));
  for (const OdDbBlockPropertiesTableColumn& column : self->m_columns) {
    filer->writeObjectId(340, column.referencedId);
    filer->writeInt16(170, column.firstShort);
    filer->writeInt16(171, column.secondShort);
    filer->writeString(300, column.firstText);
    filer->writeString(301, column.secondText);
    filer->writeInt32(90, column.columnInteger);
    odDbWriteValueRecordDxf(filer, column.firstValue.get());
    odDbWriteValueRecordDxf(filer, column.secondValue.get());
    for (int k = 0; k < 5; ++k) filer->writeBool(290 + k, column.flags[k]);
    filer->writeString(302, column.thirdText);
    filer->writeObjectId(340, column.ownedId);
  }
  filer->writeInt32(92, self->m_rowCount);
  for (OdInt32 r = 0; r < self->m_rowCount; ++r) {
    filer->writeInt32(90, static_cast<std::size_t>(r) < self->m_rowIntegers.size()
                              ? self->m_rowIntegers[static_cast<std::size_t>(r)]
                              : 0);
    for (const OdDbBlockPropertiesTableColumn& column : self->m_columns)
      odDbWriteValueRecordDxf(filer, cellAt(column, r));
  }
  filer->writeInt32(93, self->m_tableEndInteger);
  for (int k = 0; k < 3; ++k) filer->writeBool(290 + k, self->m_tableFlags[k]);
}
