/*
 * Stores a viewport's on state in the record flags of the impl, and the viewport id and the link
 * to the next record in the record object itself. The DWG and DXF methods add these three values
 * after the base class data. After a DWG load the on state is passed on to the viewport through
 * the layout hooks.
 */
#include "database/tables/OdDbVXTableRecord.h"

#include "database/tables/OdDbVXTableRecordImpl.h"
#include "database/core/OdDbLayoutHooks.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbVXTableRecord, OdDbVXTableRecordImpl, OdDbSymbolTableRecord, OdDbSymbolTableRecord)

using VXImpl = OdDbVXTableRecordImpl;

namespace {
VXImpl* vxImpl(const OdDbVXTableRecord* record) { return static_cast<VXImpl*>(OdDbObjectImpl::getImpl(record)); }
}  // namespace

OdDbVXTableRecordPtr OdDbVXTableRecord::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbVXTableRecordPtr::cast(desc()->createInstance());
}

VXImpl::OdDbVXTableRecordImpl() = default;
VXImpl::~OdDbVXTableRecordImpl() = default;

void VXImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbSymbolTableRecordImpl::upgradeAfterLoad(object, format, version);
  // A DWG file's VX record says whether its viewport is on.
  if (format != 0) return;
  OdDbVXTableRecordPtr record = OdDbVXTableRecordPtr::cast(object);
  if (record.isNull()) return;
  // Pushes the stored state outward: this record's flag decides the viewport's state, not the
  // reverse.
  odDbLayoutHooks().switchViewportByVxRecord(record->viewportId(), flagBit(kOn));
}

// Accepts every name, since addRecord in the VX table gives out "1" and leaves other records
// unnamed.
void VXImpl::validateName(const OdString&) const {}
void VXImpl::auditName(OdDbAuditInfo*) {}

bool OdDbVXTableRecord::isOn() const {
  requireReadable();
  return vxImpl(this)->flagBit(VXImpl::kOn);
}

void OdDbVXTableRecord::setOn(bool on) {
  requireWritable();
  vxImpl(this)->setFlagBit(VXImpl::kOn, on);
}

OdDbObjectId OdDbVXTableRecord::viewportId() const {
  requireReadable();
  return m_viewportId;
}

void OdDbVXTableRecord::setViewportId(const OdDbObjectId& id) {
  requireWritable();
  m_viewportId = id;
}

OdDbObjectId OdDbVXTableRecord::nextVXRecordId() const {
  requireReadable();
  return m_nextVXRecordId;
}

void OdDbVXTableRecord::setNextVXRecordId(const OdDbObjectId& id) {
  requireWritable();
  m_nextVXRecordId = id;
}

void OdDbVXTableRecord::setRecordName(const OdString& name) {
  requireWritable();
  // Goes straight to the impl, past the base class's setRecordName.
  vxImpl(this)->storeName(name);
}

void OdDbVXTableRecord::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbSymbolTableRecord::writeDwgFields(filer);
  filer->writeBool(vxImpl(this)->flagBit(VXImpl::kOn));
  // The viewport is a soft reference and the next record a hard one; readDwgFields must read the
  // same kinds in the same order.
  filer->writeSoftPointerRef(m_viewportId);
  filer->writeHardPointerRef(m_nextVXRecordId);
}

OdResult OdDbVXTableRecord::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult status = OdDbSymbolTableRecord::readDwgFields(filer);
  if (status != eOk) return status;
  // Set after the base read, so this bool has the last word on the flag bit.
  vxImpl(this)->setFlagBit(VXImpl::kOn, filer->readBool());
  m_viewportId = filer->readSoftPointerRef();
  m_nextVXRecordId = filer->readHardPointerRef();
  return eOk;
}

void OdDbVXTableRecord::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbSymbolTableRecord::writeDxfFields(filer);
  filer->writeBool(290, vxImpl(this)->flagBit(VXImpl::kOn));
  filer->writeObjectId(338, m_viewportId);
  filer->writeObjectId(348, m_nextVXRecordId);
}
