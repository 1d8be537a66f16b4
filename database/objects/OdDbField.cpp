/*
 * Keeps a field's child ids in an implementation object paired with the field and reached through
 * fieldImpl. rxInit must fill the class descriptor before createObject can allocate a pair, and
 * rxUninit clears it again. A field without an id enters a database with no owner named.
 */
#include "database/objects/OdDbField.h"

#include "database/core/OdDbDatabase.h"
#include "database/object/OdObjectWithImpl.h"
#include "runtime/OdError.h"

namespace {

class OdDbFieldImpl : public OdDbObjectImpl {
 public:
  OdArray<OdDbObjectId> m_childFields;
};

OdDbFieldImpl* fieldImpl(const OdDbField* field) {
  return static_cast<OdDbFieldImpl*>(OdDbObjectImpl::getImpl(field));
}

}  // namespace

ODDB_DEFINE_MEMBERS(OdDbField, OdDbFieldImpl, OdDbObject, OdDbObject)

void OdDbField::rxInit() {
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(OD_T("AcDbField"), OdDbObject::desc(), &newPairedObject, 0, 0, 0,
                                      OD_T("FIELD"), OD_T("ObjectDBX Classes"), 0);
}

void OdDbField::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

OdDbFieldPtr OdDbField::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbFieldPtr(allocatePairedObject(), kOdAdopt);
}

OdDbField::~OdDbField() = default;

OdResult OdDbField::makeResidentWithoutOwner(OdDbDatabase* database) {
  // The id decides first: a field that already has one gets eAlreadyInDatabase even with a null
  // database, while a new field with a null database throws eNoDatabase.
  if (!OdDbObjectImpl::getImpl(this)->m_id.isNull()) return eAlreadyInDatabase;
  if (!database) throw OdError(eNoDatabase);
  database->addObjectToDatabase(this);
  return eOk;
}

OdArray<OdDbObjectId> OdDbField::childFieldIds() const {
  requireReadable();
  return fieldImpl(this)->m_childFields;
}

OdArray<OdDbObjectId>& OdDbField::childFieldList() { return fieldImpl(this)->m_childFields; }
