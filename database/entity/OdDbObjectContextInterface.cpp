// The object context extensions every object finds on its class, and the common operations of the
// annotative kinds over the entity's context data store.

#include "database/entity/OdDbObjectContextInterface.h"

#include <cmath>

#include "database/annotation/OdDbObjectContext.h"
#include "database/blocks/OdEntityContainer.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/object/OdDbClassRegistration.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

ODRX_DEFINE_RTTI(OdDbObjectContextInterface, OdRxObject, OD_T("OdDbObjectContextInterface"))
ODRX_DEFINE_RTTI(OdDbObjectContextPE, OdDbObjectContextInterface, OD_T("OdDbObjectContextPE"))

namespace {

// The factory registered for the class below, which lets odDbAttachObjectContextPE make the
// default extension through createInstance.
OdRxObjectPtr newDefaultPE() { return OdRxObjectPtr(OdRxObjectImpl<OdDbObjectContextDefaultPE>::createObject().get()); }

}  // namespace

ODRX_DEFINE_MEMBERS(OdDbObjectContextDefaultPE, OdDbObjectContextInterface, OD_T("OdDbObjectContextDefaultPE"),
                    newDefaultPE, 0, 0, 0, OD_T(""), OD_T(""), 0)

OdDbObjectContextInterfacePtr OdDbObjectContextInterface::queryFor(const OdRxObject* object) {
  // Without a registered interface class there is no key to look an extension up by, so the answer
  // is null, as for a null object.
  if (!object || !desc()) return OdDbObjectContextInterfacePtr();
  // The interface query walks the class and its bases for an attached extension.
  return OdDbObjectContextInterfacePtr::cast(object);
}

// ---------------------------------------------------------------------------------------------

bool OdDbObjectContextDefaultPE::supportsCollection(const OdDbObject*, const OdString&) const { return false; }
bool OdDbObjectContextDefaultPE::hasContext(const OdDbObject*, const OdDbObjectContext*) const { return false; }
// OdDbObjectContexts::addContext gets here for a non-annotative object, since hasContext above
// answers false and does not stop it early.
OdResult OdDbObjectContextDefaultPE::addContext(OdDbObject*, const OdDbObjectContext*) const { return eNotApplicable; }
OdResult OdDbObjectContextDefaultPE::removeContext(OdDbObject*, const OdDbObjectContext*) const {
  return eNotApplicable;
}

// ---------------------------------------------------------------------------------------------

OdDbContextDataStore* OdDbObjectContextPE::storeOf(const OdDbObject* object, bool make) {
  if (!object) return nullptr;
  OdDbObjectImpl* impl = OdDbObjectImpl::getImpl(object);
  if (!impl || !impl->isEntityImpl()) return nullptr;
  // The isEntityImpl test above is what makes this static_cast valid; keep the two together.
  OdDbEntityImpl* entity = static_cast<OdDbEntityImpl*>(impl);
  // An entity's store is made when it first needs one; none yet is an empty store.
  if (make && !entity->contextDataStore()) entity->resetScaleMap();
  // Read again rather than kept from the test above, because resetScaleMap may just have made the
  // store. The object is const but the store is not, so callers can change it.
  return entity->contextDataStore();
}

OdDbContextDataList* OdDbObjectContextPE::listOf(const OdDbObject* object, const OdDbObjectContext* context) {
  const OdDbContextDataStore* store = storeOf(object);
  // A null context gives a null list, so callers treat it like a collection that has no list.
  // Nothing is made here.
  return store && context ? store->findList(context->nameOfCollection()) : nullptr;
}

bool OdDbObjectContextPE::supportsCollection(const OdDbObject* object, const OdString& collectionName) const {
  const OdDbContextDataStore* store = storeOf(object);
  // Support depends on the data and not on the class: an annotative entity answers false until a
  // list of the collection exists, and addRecord makes that list with the first record.
  return store && store->findList(collectionName) != nullptr;
}

bool OdDbObjectContextPE::hasContext(const OdDbObject* object, const OdDbObjectContext* context) const {
  const OdDbContextDataList* list = listOf(object, context);
  return list && list->hasContext(context);
}

OdResult OdDbObjectContextPE::removeContext(OdDbObject* object, const OdDbObjectContext* context) const {
  OdDbContextDataList* list = listOf(object, context);
  // A null context also ends here, because listOf finds no list for it.
  if (!list) return eNotImplementedYet;
  return list->removeContext(context);
}

OdResult OdDbObjectContextPE::setDefaultContext(OdDbObject* object, const OdDbObjectContext* context) const {
  if (!storeOf(object)) return eNotImplementedYet;
  // A missing list or an entry that is not found is passed over, so eOk does not tell that the
  // default has changed.
  if (OdDbContextDataList* list = listOf(object, context)) (void)list->makeDefault(context);
  return eOk;
}

OdDbObjectContextDataPtr OdDbObjectContextPE::defaultContextData(const OdDbObject* object,
                                                                 const OdString& collectionName) const {
  const OdDbContextDataStore* store = storeOf(object);
  const OdDbContextDataList* list = store ? store->findList(collectionName) : nullptr;
  if (!list) return OdDbObjectContextDataPtr();
  OdRxObjectPtr data = list->defaultData();
  // A list may have entries with none marked as default: for entries A and B without a default, A
  // is answered. The empty test must come before front(), which is undefined on an empty
  // container.
  if (data.isNull() && !list->entries().empty()) data = list->entries().front().data;
  return data.isNull() ? OdDbObjectContextDataPtr() : odDbContextDataOf(data);
}

OdDbObjectContextDataPtr OdDbObjectContextPE::contextDataFor(const OdDbObject* object,
                                                             const OdDbObjectContext* context) const {
  // Unlike defaultContextData, there is no fallback to another entry: a context without an entry
  // gives null.
  const OdDbContextDataList* list = listOf(object, context);
  if (!list) return OdDbObjectContextDataPtr();
  const OdRxObjectPtr data = list->dataForContext(context);
  return data.isNull() ? OdDbObjectContextDataPtr() : odDbContextDataOf(data);
}

OdDbObjectContextDataPtr OdDbObjectContextPE::createContextData(const OdDbObject*, const OdDbObjectContext*) const {
  // Only the kinds know their record.
  return OdDbObjectContextDataPtr();
}

OdDbObjectContextDataPtr OdDbObjectContextPE::newRecordOf(const OdRxClass* recordClass,
                                                          const OdDbObjectContext* context) {
  if (!recordClass) throw OdError(eNotInitializedYet);
  const OdRxObjectPtr made = recordClass->createInstance();
  OdDbObjectContextDataPtr record = OdDbObjectContextDataPtr::cast(made.get());
  // Two checks: the factory's object must be a context data record at all, and it must be of the
  // class asked for or derived from it. The null test comes first, as made may be null itself.
  if (record.isNull() || !made->classDescriptor()->isDerivedFromClass(recordClass))
    throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), recordClass);
  // A context that is not an annotation scale makes the cast null, and the record is then given a
  // null context.
  record->setContext(dynamic_cast<const OdDbAnnotationScale*>(context));
  return record;
}

OdDbObjectContextDataPtr OdDbObjectContextPE::filledRecordOf(const OdRxClass* recordClass, const OdDbObject* object,
                                                             const OdDbObjectContext* context) {
  OdDbObjectContextDataPtr record = newRecordOf(recordClass, context);
  // The context is already set when the contents are copied, so the copying code can rely on the
  // order.
  record->copyContentsFrom(object);
  return record;
}

// Common end of adding a context: finds or makes the list of the collection, prepares the record,
// appends it and writes the store. The arguments are checked before a list is made, so a refused
// call leaves no empty list behind, though the store itself may have been made.
OdResult OdDbObjectContextPE::addRecord(OdDbObject* object, const OdDbObjectContext* context,
                                        const OdDbObjectContextDataPtr& record,
                                        const std::function<void(OdDbObjectContextData*, bool)>& beforeDefault,
                                        bool writeAlways) {
  OdDbContextDataStore* store = storeOf(object, true);
  if (!store || !context) return eNotImplementedYet;
  if (record.isNull()) return eNullObjectPointer;
  const OdString collection = context->nameOfCollection();
  OdDbContextDataList* list = store->findList(collection);
  if (!list) {
    std::unique_ptr<OdDbContextDataList> made = std::make_unique<OdDbContextDataList>(collection);
    // The plain pointer is taken before the owning pointer is handed to addList, because the code
    // below goes on using the list.
    list = made.get();
    (void)store->addList(made);
  }
  // Must be read before the record is appended, otherwise the list would never look empty and no
  // first record would become the default. The first record finds held false and is flagged; a
  // second finds it true and is not.
  const bool held = !list->entries().empty();
  // The callback sees the record before it is flagged and before it is in the list, so it can
  // still adjust it from the entity's present state.
  if (beforeDefault) beforeDefault(record.get(), held);
  if (!held) record->setDefaultFlag(true);
  list->addContextData(record.get());
  // Outside a drawing the write answers 138 and changes nothing.
  OdDbEntity* entity = object->asEntity();
  // The result of the write is dropped: eOk means that the record was put in the list, not that
  // the drawing was written. With writeAlways the write is tried for a non-resident entity too.
  if (entity && (writeAlways || object->isInDatabase())) (void)store->writeToDatabase(entity);
  return eOk;
}

OdResult OdDbObjectContextPE::addContext(OdDbObject* object, const OdDbObjectContext* context) const {
  // The store is made before createContextData runs, so a kind that reads the store finds one, and
  // an object that cannot have a store is refused before any record is made.
  if (!storeOf(object, true)) return eNotImplementedYet;
  // createContextData is virtual and runs before addRecord tests the context, so a kind's override
  // can be called with a null context. A kind that makes no record ends in eNullObjectPointer.
  return addRecord(object, context, createContextData(object, context), nullptr, false);
}

// ---------------------------------------------------------------------------------------------

OdDbObjectContextPEPtr OdDbObjectContexts::annotativeFor(const OdDbObject* object) {
  const OdDbObjectContextInterfacePtr found = OdDbObjectContextInterface::queryFor(object);
  // The default extension derives from the interface and not from OdDbObjectContextPE, so the cast
  // turns it into null. That is how non-annotative objects are told apart here.
  return found.isNull() || !OdDbObjectContextPE::desc() ? OdDbObjectContextPEPtr()
                                                        : OdDbObjectContextPEPtr::cast(found.get());
}

OdDbObjectContextDataPtr OdDbObjectContexts::defaultContextData(const OdDbObject* object, const OdString& collection) {
  const OdDbObjectContextPEPtr extension = annotativeFor(object);
  return extension.isNull() ? OdDbObjectContextDataPtr() : extension->defaultContextData(object, collection);
}

OdDbObjectContextDataPtr OdDbObjectContexts::contextDataFor(const OdDbObject* object,
                                                            const OdDbObjectContext* context) {
  const OdDbObjectContextPEPtr extension = annotativeFor(object);
  return extension.isNull() || !context ? OdDbObjectContextDataPtr() : extension->contextDataFor(object, context);
}

OdDbObjectContextDataPtr OdDbObjectContexts::createContextData(const OdDbObject* object,
                                                               const OdDbObjectContext* context) {
  const OdDbObjectContextPEPtr extension = annotativeFor(object);
  OdDbObjectContextDataPtr data =
      extension.isNull() ? OdDbObjectContextDataPtr() : extension->createContextData(object, context);
  // Null covers both an object without an annotative extension and a kind that made no record;
  // both go on to the plain record, which carries the context but nothing copied from the object.
  if (!data.isNull()) return data;
  data = OdDbObjectContextData::createObject();
  data->setContext(dynamic_cast<const OdDbAnnotationScale*>(context));
  return data;
}

OdResult OdDbObjectContexts::addContext(OdDbObject* object, const OdDbObjectContext* context) {
  const OdDbObjectContextInterfacePtr extension = OdDbObjectContextInterface::queryFor(object);
  // Tested before the context, so a null context on an object without any extension gives
  // eNotApplicable and not eOk.
  if (extension.isNull()) return eNotApplicable;
  // The extension's addContext appends without looking for an existing entry, so leaving out this
  // test would give a context two records.
  if (!context || extension->hasContext(object, context)) return eOk;
  return extension->addContext(object, context);
}

bool OdDbObjectContexts::supportsCollection(const OdDbObject* object, const OdString& collection) {
  const OdDbObjectContextInterfacePtr extension = OdDbObjectContextInterface::queryFor(object);
  return !extension.isNull() && extension->supportsCollection(object, collection);
}

bool OdDbObjectContexts::hasContext(const OdDbObject* object, const OdDbObjectContext* context) {
  const OdDbObjectContextInterfacePtr extension = OdDbObjectContextInterface::queryFor(object);
  // The context is tested first, so an extension is not asked about a null one from here.
  return !extension.isNull() && context && extension->hasContext(object, context);
}

OdResult OdDbObjectContexts::removeContext(OdDbObject* object, const OdDbObjectContext* context) {
  const OdDbObjectContextInterfacePtr extension = OdDbObjectContextInterface::queryFor(object);
  // A null context is passed on to the extension: the default one answers eNotApplicable, the
  // annotative one eNotImplementedYet.
  return extension.isNull() ? eNotApplicable : extension->removeContext(object, context);
}

OdResult OdDbObjectContexts::setDefaultContext(OdDbObject* object, const OdDbObjectContext* context) {
  const OdDbObjectContextPEPtr extension = annotativeFor(object);
  // Asks for the annotative extension because setDefaultContext is not part of the base interface.
  return extension.isNull() ? eNotImplementedYet : extension->setDefaultContext(object, context);
}

OdSmartPtr<OdDbAnnotationScale> OdDbObjectContexts::currentAnnotationScale(const OdDbObject* object) {
  OdDbDatabase* db = object ? object->residentDatabase() : nullptr;
  if (!db) return OdSmartPtr<OdDbAnnotationScale>();
  const OdRxObjectPtr current = db->impl()->m_header.CANNOSCALE;
  // The header variable is held as a general object; the cast gives null when it is empty or not
  // an annotation scale.
  return OdSmartPtr<OdDbAnnotationScale>::cast(current.get());
}

void OdDbObjectContexts::forEachAttribute(OdDbObject* reference, const std::function<void(OdDbObject*)>& step) {
  if (!isOfBuiltinClass(reference, kTypeOfOdDbBlockReference) || !reference->isInDatabase()) return;
  OdEntityContainer* attributes = OdDbObjectImpl::getImpl(reference)->entityContainerPart();
  if (!attributes) return;
  // The walk stops after as many steps as the list could hold, so that a damaged list cannot hold it.
  constexpr int kMaxAttributes = 1 << 20;
  // A null id asks for the first entry; after that each id leads to the next.
  OdDbObjectId id = attributes->nextSubEntityId(OdDbObjectId());
  for (int n = 0; !id.isNull() && n < kMaxAttributes; ++n, id = attributes->nextSubEntityId(id)) {
    OdDbObjectPtr attribute = id.fetchObject(OdDb::kForWrite);
    // Entries that cannot be opened and the sequence end are skipped, not taken as the end of the
    // list; they still count towards the limit.
    if (attribute.isNull() || isOfBuiltinClass(attribute.get(), kTypeOfOdDbSequenceEnd)) continue;
    // The throw comes in the middle of the walk, so attributes before the wrong entry have already
    // had the step run on them.
    if (!isOfBuiltinClass(attribute.get(), kTypeOfOdDbAttribute))
      throw OdError_NotThatKindOfClass(attribute->classDescriptor(), nullptr);
    step(attribute.get());
  }
}

// ---------------------------------------------------------------------------------------------

void odDbAttachObjectContextPE(OdRxClass* kind, const OdRxClass* extensionClass) {
  if (!kind || !extensionClass || !OdDbObjectContextInterface::desc()) return;
  const OdRxObjectPtr extension = extensionClass->createInstance();
  // The extension is filed under the interface class whatever extensionClass is, because queryFor
  // looks it up by that class.
  kind->addExtension(OdDbObjectContextInterface::desc(), extension.get());
}

void odDbDetachObjectContextPE(OdRxClass* kind) {
  if (kind && OdDbObjectContextInterface::desc()) kind->removeExtension(OdDbObjectContextInterface::desc());
}

void odDbRegisterObjectContextInterfaces() {
  // The interface is registered first as the base of the other two. Attaching comes last, since it
  // does nothing while the interface or extension class is missing; OdDbObject must be registered
  // by then as well.
  OdDbObjectContextInterface::rxInit();
  OdDbObjectContextDefaultPE::rxInit();
  OdDbObjectContextPE::rxInit();
  odDbAttachObjectContextPE(OdDbObject::desc(), OdDbObjectContextDefaultPE::desc());
}

void odDbUnregisterObjectContextInterfaces() {
  // The reverse of registration: the extension is taken off while the interface class, its key,
  // still exists, and the derived classes go before their base.
  odDbDetachObjectContextPE(OdDbObject::desc());
  OdDbObjectContextPE::rxUninit();
  OdDbObjectContextDefaultPE::rxUninit();
  OdDbObjectContextInterface::rxUninit();
}
