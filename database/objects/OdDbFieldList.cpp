/*
 * Holds a list of field ids in an implementation object paired with the list and reached through
 * listImpl. Adding and removing ask for write access first, reading asks for read access and
 * returns the array by value. createObject works only between rxInit and rxUninit.
 */
#include "database/objects/OdDbFieldList.h"

#include "database/object/OdObjectWithImpl.h"
#include "runtime/OdError.h"

namespace {

class OdDbFieldListImpl : public OdDbObjectImpl {
 public:
  OdArray<OdDbObjectId> m_fieldIds;
};

OdDbFieldListImpl* listImpl(const OdDbFieldList* list) {
  return static_cast<OdDbFieldListImpl*>(OdDbObjectImpl::getImpl(list));
}

}  // namespace

ODDB_DEFINE_MEMBERS(OdDbFieldList, OdDbFieldListImpl, OdDbObject, OdDbObject)

void OdDbFieldList::rxInit() {
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(OD_T("AcDbFieldList"), OdDbObject::desc(), &newPairedObject, 0, 0, 0,
                                      OD_T("FIELDLIST"), OD_T("ObjectDBX Classes"), 0);
}

void OdDbFieldList::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

OdDbFieldListPtr OdDbFieldList::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbFieldListPtr(allocatePairedObject(), kOdAdopt);
}

OdDbFieldList::~OdDbFieldList() = default;

void OdDbFieldList::addFieldId(const OdDbObjectId& fieldId) {
  requireWritable(true, true);
  OdArray<OdDbObjectId>& ids = listImpl(this)->m_fieldIds;
  // An id already listed leaves the array as it is, so an id appears at most once and
  // removeFieldById can stop at its first match.
  for (const OdDbObjectId& id : static_cast<const OdArray<OdDbObjectId>&>(ids))
    if (id == fieldId) return;
  ids.append(fieldId);
}

OdResult OdDbFieldList::removeFieldById(const OdDbObjectId& fieldId) {
  // Null is refused before write access is requested; an id that is merely not listed still ends
  // in eOk.
  if (fieldId.isNull()) return eInvalidInput;
  requireWritable(true, true);
  OdArray<OdDbObjectId>& ids = listImpl(this)->m_fieldIds;
  const OdArray<OdDbObjectId>& view = ids;
  for (unsigned i = 0; i < view.length(); ++i) {
    if (view[i] == fieldId) {
      ids.removeAt(i);
      break;
    }
  }
  return eOk;
}

OdArray<OdDbObjectId> OdDbFieldList::fieldIds() const {
  requireReadable();
  return listImpl(this)->m_fieldIds;
}
