/*
 * Creates and casts block records, recognises the space block names and gives anonymous blocks
 * their numbered names. The numbered name is stored beside the base name, which stays as it was;
 * numberedName falls back to the base name until a number has been given. The accessors reach the
 * implementation through the record's read or write check first.
 */
#include "database/OdDbBlockTableRecord.h"

#include "database/OdDbBlockTableRecordImpl.h"
#include "database/OdObjectWithImpl.h"
#include "fileio/OdDbDwgFiler.h"
#include "runtime/OdError.h"
#include "runtime/OdString.h"

ODDB_DEFINE_MEMBERS(OdDbBlockTableRecord, OdDbBlockTableRecordImpl, OdDbSymbolTableRecord, OdDbSymbolTableRecord)

namespace {
using Impl = OdDbBlockTableRecordImpl;
Impl* readImpl(const OdDbBlockTableRecord* record) { return static_cast<Impl*>(record->requireReadable()); }
}  // namespace

OdDbBlockTableRecordImpl::OdDbBlockTableRecordImpl() = default;
OdDbBlockTableRecordImpl::~OdDbBlockTableRecordImpl() = default;
// The container is a member of the implementation, so the pointer is valid only as long as that
// lives and must not be deleted.
OdEntityContainer* OdDbBlockTableRecordImpl::entityContainerPart() { return &m_entities; }
OdDbBlockTableRecordImpl* OdDbBlockTableRecordImpl::getImpl(const OdDbBlockTableRecord* record) {
  return static_cast<OdDbBlockTableRecordImpl*>(OdDbObjectImpl::getImpl(record));
}

void OdDbBlockEntityContainer::completeEntityChain(OdDbDwgFiler* filer) {
  // The loader brings the first entity in; the chain becomes the list when the load completes.
  if (!m_firstEntityId.isNull()) filer->noteReference(m_firstEntityId, OdDb::kSoftOwnerRef);
}

OdSmartPtr<OdDbBlockTableRecord> OdDbBlockTableRecord::newInstance() {
  // The class descriptor is null until the class is registered, so it is tested before an instance
  // is made through it.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdSmartPtr<OdDbBlockTableRecord>(desc()->createInstance());
}

bool OdDbBlockTableRecord::isModelSpaceName(const OdString& name, int version) {
  // Version 16 itself still compares with the "$" form; 17 is the first to use "*".
  return name.compareIgnoringCase(version > 16 ? OD_T("*Model_Space") : OD_T("$MODEL_SPACE")) == 0;
}

bool OdDbBlockTableRecord::isPaperSpaceName(const OdString& name, int version) {
  return name.compareIgnoringCase(version > 16 ? OD_T("*Paper_Space") : OD_T("$PAPER_SPACE")) == 0;
}

bool OdDbBlockTableRecord::isAnonymous() const { return readImpl(this)->flagBit(Impl::kAnonymous); }
bool OdDbBlockTableRecord::isExternalReference() const { return readImpl(this)->flagBit(Impl::kExternalReference); }
bool OdDbBlockTableRecord::isOverlaidReference() const { return readImpl(this)->flagBit(Impl::kOverlaid); }

bool OdDbBlockTableRecord::asksNumberedName() const { return readImpl(this)->m_asksNumberedName; }
void OdDbBlockTableRecord::setAsksNumberedName(bool value) {
  requireWritable(true, true);
  Impl::getImpl(this)->m_asksNumberedName = value;
}

OdString OdDbBlockTableRecord::numberedName() const {
  Impl* impl = readImpl(this);
  return impl->m_numberedName.isEmpty() ? impl->nameValue() : impl->m_numberedName;
}

void OdDbBlockTableRecord::numberAnonymousName(OdUInt32 itemIndex) {
  Impl* impl = readImpl(this);
  const OdString name = impl->nameValue();
  // Exactly two characters are required: "*U" is numbered, while "*U12" and "*Model_Space" are
  // left alone. The length test comes first, so an empty name is never indexed.
  if (name.getLength() != 2 || name.codeUnitAt(0) != OD_T('*') || !impl->m_asksNumberedName) return;
  // "*U" with index 12 gives "*U12". As the base name is unchanged, a later call replaces the
  // number instead of adding digits to it.
  impl->m_numberedName.printFormatted(OD_T("%ls%d"), name, static_cast<int>(itemIndex));
}

OdSmartPtr<OdDbBlockTableRecord> OdDbBlockTableRecord::tryCast(const OdRxObject* object) {
  if (!object || !desc()) return OdSmartPtr<OdDbBlockTableRecord>();
  return OdSmartPtr<OdDbBlockTableRecord>::cast(object);
}

OdSmartPtr<OdDbBlockTableRecord> OdDbBlockTableRecord::castOrThrow(const OdRxObject* object) {
  // A null object is no error and comes back as a null pointer, so callers still test for it; an
  // object of another class throws.
  if (!object) return OdSmartPtr<OdDbBlockTableRecord>();
  OdSmartPtr<OdDbBlockTableRecord> record = tryCast(object);
  if (record.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), desc());
  return record;
}
