/*
 * Files the link from a representation block to the block it stands for, as a format number plus a
 * block id. DWG methods rely on a fixed order, while DXF methods tag the fields with codes 70 and
 * 340 under a subclass marker. The purge preventer shares both fields but withholds the block
 * pointer from purge filers and from DXF, where reading rebuilds it from ownership.
 */
#include "dynblocks/representation/OdDbBlockRepresentationData.h"

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdObjectWithImpl.h"

ODDB_DEFINE_MEMBERS(OdDbBlockRepresentationData, OdDbBlockRepresentationDataImpl, OdDbObject, OdDbObject)
ODDB_DEFINE_MEMBERS(OdDbDynamicBlockPurgePreventer, OdDbDynamicBlockPurgePreventerImpl, OdDbBlockRepresentationData,
                    OdDbBlockRepresentationData)

namespace {

const OdChar* const kDataMarker = OD_T("AcDbBlockRepresentationData");
const OdChar* const kPreventerMarker = OD_T("AcDbDynamicBlockPurgePreventer");

OdDbBlockRepresentationDataImpl* dataImpl(const OdDbBlockRepresentationData* data) {
  return static_cast<OdDbBlockRepresentationDataImpl*>(OdDbObjectImpl::getImpl(data));
}

}  // namespace

OdDbObjectId OdDbBlockRepresentationData::blockId() const {
  requireReadable();
  return dataImpl(this)->m_blockId;
}
void OdDbBlockRepresentationData::setBlockId(const OdDbObjectId& id) {
  requireWritable();
  dataImpl(this)->m_blockId = id;
}
OdInt16 OdDbBlockRepresentationData::repVersion() const {
  requireReadable();
  return dataImpl(this)->m_repVersion;
}

OdResult OdDbBlockRepresentationData::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbObject::readDwgFields(filer);
  if (status != eOk) return status;
  OdDbBlockRepresentationDataImpl* self = dataImpl(this);
  // DWG fields carry no codes, so this order has to match writeDwgFields: number first, then
  // pointer. Changing one side alone would misread the record.
  self->m_repVersion = filer->readInt16();
  self->m_blockId = filer->readHardPointerRef();
  return eOk;
}

void OdDbBlockRepresentationData::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbObject::writeDwgFields(filer);
  const OdDbBlockRepresentationDataImpl* self = dataImpl(this);
  filer->writeInt16(self->m_repVersion);
  filer->writeHardPointerRef(self->m_blockId);
}

OdResult OdDbBlockRepresentationData::readDxfFields(OdDbDxfFiler* filer) {
  OdDbObject::readDxfFields(filer);
  if (!filer->isAtSubclassMarker(OdString(kDataMarker))) return eBadDxfSequence;
  OdDbBlockRepresentationDataImpl* self = dataImpl(this);
  // The codes may come in either order and unknown ones are passed over. A field whose code is
  // absent keeps its value, which in a new object is format number 1 and a null block.
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 70: self->m_repVersion = filer->readInt16(); break;
      case 340: self->m_blockId = filer->readObjectId(); break;
      default: break;
    }
  }
  return eOk;
}

void OdDbBlockRepresentationData::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbObject::writeDxfFields(filer);
  const OdDbBlockRepresentationDataImpl* self = dataImpl(this);
  filer->writeString(100, OdString(kDataMarker));
  filer->writeInt16(70, self->m_repVersion);
  filer->writeObjectId(340, self->m_blockId);
}

// A purge or count filer must not see the block as referenced from here.
void OdDbDynamicBlockPurgePreventer::writeDwgFields(OdDbDwgFiler* filer) const {
  // This goes past the base record straight to OdDbObject, so a purge filer gets neither field.
  // Other filers get both, as the inherited readDwgFields expects.
  if (filer->kindOfFiler() == OdDbFiler::kPurgeFiler) {
    OdDbObject::writeDwgFields(filer);
    return;
  }
  OdDbBlockRepresentationData::writeDwgFields(filer);
}

OdResult OdDbDynamicBlockPurgePreventer::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  // The base record's reader is bypassed because it would insist on the other subclass marker.
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  if (!filer->isAtSubclassMarker(OdString(kPreventerMarker))) return eBadDxfSequence;
  OdDbBlockRepresentationDataImpl* self = dataImpl(this);
  // An owner not yet read (or missing) leaves the block unset rather than failing the drawing.
  OdDbObjectPtr owner = recordedOwnerId().fetchObject();
  // The block lies two ownership steps up: if block B owns dictionary D and D owns this object,
  // D's recorded owner gives B. A 340 in the record is ignored.
  self->m_blockId = owner.isNull() ? OdDbObjectId() : owner->recordedOwnerId();
  while (!filer->atDataSectionEnd()) {
    if (filer->nextGroupCode() == 70) self->m_repVersion = filer->readInt16();
  }
  return eOk;
}

void OdDbDynamicBlockPurgePreventer::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbObject::writeDxfFields(filer);
  filer->writeString(100, OdString(kPreventerMarker));
  filer->writeInt16(70, dataImpl(this)->m_repVersion);
}
