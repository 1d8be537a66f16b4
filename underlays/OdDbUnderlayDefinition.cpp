/*
 * Keeps the underlay definitions of a drawing, for DWF, DGN and PDF: each names a source document
 * and one item in it, and holds that item once it is loaded. The first query for a loaded item
 * starts the load, which finds the file through the host services, gets the class's protocol
 * extension, looking for the kind's module if there is none yet, and opens the document with it.
 * Changing either name drops the item and lets the next query load again. The state sits in an
 * implementation object shared with const methods, so queries can fill it, while the flags for the
 * module searches are shared by the whole process under one lock. Attaching files the definition
 * in a dictionary of its kind, and the two names are what the DWG and DXF fields carry.
 */
#include "underlays/OdDbUnderlayDefinition.h"

#include <mutex>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/rx/RxInit.h"
#include "xref/OdDbXrefLoader.h"

// The base class is registered with null where the three kinds pass their newPairedObject, so only
// the kinds come with a function that creates them.
ODRX_DEFINE_MEMBERS(OdDbUnderlayDefinition, OdDbObject, OD_T("AcDbUnderlayDefinition"), nullptr, 26, 0, 0x481,
                    OD_T("UNDERLAYDEFINITION"), OD_T("ObjectDBX Classes"), 0x80)
ODRX_DEFINE_MEMBERS(OdDbDwfDefinition, OdDbUnderlayDefinition, OD_T("AcDbDwfDefinition"),
                    OdDbDwfDefinition::newPairedObject, 26, 0, 0x481, OD_T("DWFDEFINITION"), OD_T("ObjectDBX Classes"),
                    0x80)
ODRX_DEFINE_MEMBERS(OdDbDgnDefinition, OdDbUnderlayDefinition, OD_T("AcDbDgnDefinition"),
                    OdDbDgnDefinition::newPairedObject, 26, 0, 0x481, OD_T("DGNDEFINITION"), OD_T("ObjectDBX Classes"),
                    0x80)
ODRX_DEFINE_MEMBERS(OdDbPdfDefinition, OdDbUnderlayDefinition, OD_T("AcDbPdfDefinition"),
                    OdDbPdfDefinition::newPairedObject, 26, 0, 0x481, OD_T("PDFDEFINITION"), OD_T("ObjectDBX Classes"),
                    0x80)

namespace {

// Stands in group 100 before the definition's own DXF fields: the writer puts it there, and the
// reader takes no field unless it finds it.
const OdChar* const kMarker = OD_T("AcDbUnderlayDefinition");
const OdChar* const kNoLoad = OD_T("NOLOAD");
// The host's search kind for underlay documents.
constexpr OdInt32 kUnderlaySearch = 9;

// Each kind looks for its module once per process. Conversions side by side share the flags: a
// search runs under the lock, so a drawing that comes while another's search runs waits for it.
std::mutex g_moduleSearch;
bool g_dwfModuleTried = false;
bool g_dgnModuleTried = false;
bool g_pdfModuleTried = false;

// Tries the module once; true when this call tried it.
bool tryModuleOnce(bool& tried, const OdString& moduleName) {
  // The lock is held through the module load itself. The mutex is not recursive, so a module must
  // not come back here, or to the reset of the searches, on the same thread while it loads.
  std::lock_guard<std::mutex> lock(g_moduleSearch);
  if (tried) return false;
  // Set before the search, so one that finds nothing counts as well and is not repeated for every
  // definition. An empty module name also uses up the single try.
  tried = true;
  if (!moduleName.isEmpty() && dynamicLinker()) dynamicLinker()->findOrLoadModule(moduleName, true);
  return true;
}

// The first group-1000 entry of the "ACAD" extended data, or null.
OdResBufPtr firstString(const OdResBufPtr& chain) {
  if (chain.isNull()) return OdResBufPtr();
  OdUInt32 guard = 0;
  // The head of the chain is passed over and the search starts at the second entry. The guard ends
  // the walk after 0x100000 entries, so a chain linked into a ring cannot hold it forever.
  for (OdResBufPtr item = chain->next(); !item.isNull() && guard < 0x100000; item = item->next(), ++guard)
    if (item->typeCode() == 1000) return item;
  return OdResBufPtr();
}

}  // namespace

// The load state behind a definition. The names come from the drawing or the setters; the rest is
// derived from them and is not written with the drawing's fields.
class OdDbUnderlayDefinitionImpl : public OdDbObjectImpl {
 public:
  ~OdDbUnderlayDefinitionImpl() override = default;
  // The "NOLOAD" marker of the loaded drawing.
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override {
    OdDbObjectImpl::upgradeAfterLoad(object, format, version);
    OdResBufPtr first = firstString(object->xDataFor(OdString(OD_T("ACAD"))));
    // Only the first string decides: a chain whose first string is another text leaves the
    // definition unmarked, even if the marker follows later. Without any string the flag keeps its
    // value.
    if (!first.isNull()) m_noLoadMarked = first->stringValue() == OdString(kNoLoad);
  }
  // True when this call looked for the module of the kind (once per process).
  virtual bool loadKindModuleOnce() = 0;

  OdString m_sourceFileName;
  // A definition whose fields were never read or set asks its document for the item named 1.
  OdString m_itemName{OD_T("1")};
  // True until the first query of hasLoadedItem, and again after either name changes.
  bool m_needsLoad = true;
  bool m_loaded = false;
  // Set when no document could be opened. A document that opens but lacks the item does not set
  // it.
  bool m_loadFailed = false;
  bool m_noLoadMarked = false;
  // How many items the document opened last held; -1 before one opened.
  OdInt32 m_documentItems = -1;
  // Filled by the first search that finds the file and used again after that; emptied when the
  // source name changes.
  OdString m_resolvedPath;
  OdDbUnderlayItemPtr m_item;
};

namespace {

class OdDbDwfDefinitionImpl : public OdDbUnderlayDefinitionImpl {
 public:
  bool loadKindModuleOnce() override { return tryModuleOnce(g_dwfModuleTried, OdString(OD_T("DA_RazErezudir"))); }
};

class OdDbDgnDefinitionImpl : public OdDbUnderlayDefinitionImpl {
 public:
  bool loadKindModuleOnce() override { return tryModuleOnce(g_dgnModuleTried, OdString(OD_T("DO_ZavAvodevez"))); }
};

class OdDbPdfDefinitionImpl : public OdDbUnderlayDefinitionImpl {
 public:
  bool loadKindModuleOnce() override {
    {
      // Looks at the flag first, so that the system services are not asked for the module name
      // again after the one try. The inner block releases the lock before tryModuleOnce takes the
      // same mutex. Two threads may both pass this point, but tryModuleOnce tests the flag again
      // and only one of them searches.
      std::lock_guard<std::mutex> lock(g_moduleSearch);
      if (g_pdfModuleTried) return false;
    }
    OdRxSystemServices* services = systemServices();
    const OdString name = services ? services->moduleFileNameFor(OdString(OD_T("PdfModuleVI"))) : OdString();
    return tryModuleOnce(g_pdfModuleTried, name);
  }
};

using Impl = OdDbUnderlayDefinitionImpl;

// The cast is unchecked: it holds because the kinds are created with an implementation derived
// from this one, and a new kind has to be paired in the same way.
Impl* implOf(const OdDbUnderlayDefinition* object) { return static_cast<Impl*>(OdDbObjectImpl::getImpl(object)); }

// Removes the first "NOLOAD" entry of the "ACAD" extended data of a definition open for write.
void removeNoLoadMarker(OdDbUnderlayDefinition* definition) {
  OdResBufPtr chain = definition->xDataFor(OdString(OD_T("ACAD")));
  // A definition open only for reading keeps its marker, so a load through a query leaves the
  // drawing as it was.
  if (chain.isNull() || !definition->isOpenForWrite()) return;
  // Starts at the head so that a marker in second place can be unlinked: head, NOLOAD, x becomes
  // head, x. The head itself is never removed.
  OdResBufPtr previous = chain;
  OdUInt32 guard = 0;
  for (OdResBufPtr item = chain->next(); !item.isNull() && guard < 0x100000; item = item->next(), ++guard) {
    if (item->typeCode() == 1000 && item->stringValue() == OdString(kNoLoad)) {
      previous->linkNext(item->next().get());
      break;
    }
    previous = item;
  }
  // The chain goes back to the object after the edit.
  definition->replaceXData(chain.get());
}

}  // namespace

void odDbResetUnderlayModuleSearches() {
  // Waits for a search that is still running, so the flags are not cleared under it.
  std::lock_guard<std::mutex> lock(g_moduleSearch);
  g_dwfModuleTried = g_dgnModuleTried = g_pdfModuleTried = false;
}

OdDbUnderlayDefinition::OdDbUnderlayDefinition(OdDbObjectImpl* impl) : OdDbObject(impl) {}

// clang-format off
#define RASTOVA_UNDERLAY_DEFINITION_KIND(Class, KindImpl)                                               \
  OdRxObjectPtr Class::newPairedObject() {                                                              \
    return OdRxObjectPtr(OdObjectWithImpl<Class, KindImpl>::allocatePairedObject(), kOdAdopt);          \
  }                                                                                                     \
  OdSmartPtr<Class> Class::createObject() {                                                             \
    if (!desc()) throw OdError(eNotInitializedYet);                                                     \
    return OdSmartPtr<Class>(OdObjectWithImpl<Class, KindImpl>::allocatePairedObject(), kOdAdopt);      \
  }
// clang-format on
RASTOVA_UNDERLAY_DEFINITION_KIND(OdDbDwfDefinition, OdDbDwfDefinitionImpl)
RASTOVA_UNDERLAY_DEFINITION_KIND(OdDbDgnDefinition, OdDbDgnDefinitionImpl)
RASTOVA_UNDERLAY_DEFINITION_KIND(OdDbPdfDefinition, OdDbPdfDefinitionImpl)
#undef RASTOVA_UNDERLAY_DEFINITION_KIND

OdString OdDbUnderlayDefinition::definitionDictionaryName(const OdRxClass* definitionClass) {
  // The name is built from the class's DXF name: DWFDEFINITION gives ACAD_DWFDEFINITIONS. Each
  // kind therefore gets a dictionary of its own, and the same entry name can be used once in each.
  if (!definitionClass) throw OdError(eInvalidInput);
  return OdString(OD_T("ACAD_")) + definitionClass->dxfName() + OD_T("S");
}

OdDbObjectId OdDbUnderlayDefinition::attachToDatabase(OdDbDatabase* database, const OdString& name) {
  if (name.isEmpty()) throw OdError(eInvalidInput);
  // A definition that already has an id is not added a second time. This comes before the database
  // check, so a null database is accepted in that case.
  if (!ownId().isNull()) return ownId();
  if (!database) throw OdError(eNoDatabase);
  const OdString dictionaryName = definitionDictionaryName(classDescriptor());
  OdDbObjectPtr namedObject = database->idOfNamedObjectsDictionary().fetchObject(OdDb::kForRead);
  OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(namedObject.get());
  if (named.isNull())
    throw OdError_NotThatKindOfClass(namedObject.isNull() ? nullptr : namedObject->classDescriptor(),
                                     OdDbDictionary::desc());
  // The named objects dictionary is raised to write only when the kind's dictionary has to be
  // made; otherwise it stays open for reading.
  if (!named->hasName(dictionaryName)) {
    named->upgradeToWrite();
    OdDbDictionaryPtr made = OdDbDictionary::createObject();
    named->putEntry(dictionaryName, made.get());
  }
  OdDbObjectPtr kindObject = named->openEntry(dictionaryName, OdDb::kForWrite);
  OdDbDictionaryPtr kind = OdDbDictionaryPtr::cast(kindObject.get());
  if (kind.isNull())
    throw OdError_NotThatKindOfClass(kindObject.isNull() ? nullptr : kindObject->classDescriptor(),
                                     OdDbDictionary::desc());
  // An entry of that name is never replaced, because references may lead to the definition it
  // holds.
  if (kind->hasName(name)) throw OdError(eDuplicateKey);
  return kind->putEntry(name, this);
}

OdString OdDbUnderlayDefinition::sourceFileName() const {
  requireReadable();
  return implOf(this)->m_sourceFileName;
}

OdString OdDbUnderlayDefinition::itemName() const {
  requireReadable();
  return implOf(this)->m_itemName;
}

// A new name is a new document: found again and loaded again.
void OdDbUnderlayDefinition::setSourceFileName(const OdString& name) {
  requireWritable();
  Impl* impl = implOf(this);
  impl->m_sourceFileName = name;
  impl->m_resolvedPath = OdString();
  impl->m_item = OdDbUnderlayItemPtr();
  impl->m_needsLoad = true;
  impl->m_loaded = impl->m_loadFailed = false;
}

void OdDbUnderlayDefinition::setItemName(const OdString& name) {
  requireWritable();
  Impl* impl = implOf(this);
  impl->m_itemName = name;
  // The resolved path is kept, since the document is the same and only another item of it is
  // wanted.
  impl->m_item = OdDbUnderlayItemPtr();
  impl->m_needsLoad = true;
  impl->m_loaded = impl->m_loadFailed = false;
}

OdString OdDbUnderlayDefinition::resolvedFilePath() const {
  requireReadable();
  Impl* impl = implOf(this);
  // Only a path that was found is remembered. An empty result is searched for again on the next
  // call, so a file that appears meanwhile can still be found.
  if (impl->m_resolvedPath.isEmpty()) {
    OdDbDatabase* database = residentDatabase();
    if (!database) throw OdError(eNoDatabase);
    OdDbHostAppServices* host = database->appServices();
    // The stored name is the drawing's: only its safe form is searched, so that the search never
    // leaves the drawing's folder and the folders the host searches.
    const OdString name = xrefSearchPath(impl->m_sourceFileName);
    if (host && !name.isEmpty()) impl->m_resolvedPath = host->locateFile(name, database, kUnderlaySearch);
    // Not looked for, but named with the files not found all the same.
    if (host && name.isEmpty() && !impl->m_sourceFileName.isEmpty())
      host->noteUnsearchedFile(impl->m_sourceFileName, kUnderlaySearch);
  }
  return impl->m_resolvedPath;
}

// Opens the document and takes the named item from it. Most failures come back as a result code,
// but resolving the path throws eNoDatabase when the definition belongs to no database and no path
// is remembered.
OdResult OdDbUnderlayDefinition::loadUnderlay(const OdString& password) {
  requireReadable();
  Impl* impl = implOf(this);
  OdRxClass* cls = classDescriptor();
  OdDbUnderlayHostPEPtr host =
      OdDbUnderlayHostPEPtr::cast(cls ? cls->extensionFor(OdDbUnderlayHostPE::desc()).get() : nullptr);
  // Searched first, so that a missing document is told to the host whether or not a module reads
  // its kind.
  const bool resident = residentDatabase() != nullptr;
  OdString path = resident ? resolvedFilePath() : OdString();
  if (host.isNull()) {
    // The class is asked again even when another drawing's search came first: that search may have
    // attached the module meanwhile.
    impl->loadKindModuleOnce();
    host = OdDbUnderlayHostPEPtr::cast(cls ? cls->extensionFor(OdDbUnderlayHostPE::desc()).get() : nullptr);
    if (host.isNull()) return eProtocolExtensionObjectIsBad;
  }
  // Outside a database the path is resolved only now, so a kind without a module answers with its
  // result code before the missing database can throw.
  if (!resident) path = resolvedFilePath();
  OdDbUnderlayFilePtr file;
  // Nothing found is a missing document, not a reason to open something else.
  OdResult result = path.isEmpty() ? eFileNotFound : host->openUnderlayFile(path, password, file);
  // An opening refused for its password gets one more try, with the password the host asks for. If
  // that is wrong too, its result goes down the common failure path.
  if (result == eThePasswordIsIncorrect) {
    OdDbDatabase* database = residentDatabase();
    // A path remembered from earlier lets a definition outside a database come this far, so the
    // database is tested here again.
    if (!database) return eNoDatabase;
    OdDbHostAppServices* services = database->appServices();
    OdString entered;
    if (!services || !services->askPassword(path, false, entered)) return eThePasswordIsIncorrect;
    file = OdDbUnderlayFilePtr();
    result = host->openUnderlayFile(path, entered, file);
  }
  // An opener that reports success but gives no file is treated as a missing document, so callers
  // never see eOk without an item.
  if (result != eOk || file.isNull()) {
    impl->m_loadFailed = true;
    return result != eOk ? result : eFileNotFound;
  }
  // Counted before the item is looked up, because the count is needed exactly when the lookup
  // fails: undrawnReason tells an empty document from one that lacks this item by it.
  impl->m_documentItems = file->itemCount();
  impl->m_item = file->itemByName(impl->m_itemName);
  impl->m_loaded = !impl->m_item.isNull();
  if (!impl->m_loaded) return eKeyNotFound;
  impl->m_loadFailed = false;
  removeNoLoadMarker(this);
  return eOk;
}

namespace {

// Why a document found is not drawn, after its load answered the result.
OdString undrawnReason(const OdDbUnderlayDefinition* definition, OdResult result, OdDbHostAppServices* host) {
  const OdDbUnderlayDefinitionImpl* impl = implOf(definition);
  if (result == eProtocolExtensionObjectIsBad) {
    // "PDFDEFINITION": a PDF underlay.
    const OdRxClass* cls = definition->classDescriptor();
    OdString kind = cls ? cls->dxfName() : OdString();
    // Cuts the ten letters of DEFINITION from the end: PDFDEFINITION has 13, so the first 3 remain
    // and the text speaks of PDF underlays. A name of ten letters or fewer is used whole.
    if (kind.getLength() > 10) kind = kind.leading(kind.getLength() - 10);
    return OdString(OD_T("this program does not draw ")) + kind + OD_T(" underlays");
  }
  if (result == eKeyNotFound && impl->m_documentItems <= 0)
    return OdString(OD_T("it holds no sheet that this program reads"));
  // The document has items, but none of the wanted name: with three sheets and the item name 7,
  // the text says that it holds no sheet "7".
  if (result == eKeyNotFound) return OdString(OD_T("it holds no sheet \"")) + impl->m_itemName + OD_T("\"");
  // Uses the host without a test; the caller has made sure that it is not null.
  return host->errorText(result);
}

}  // namespace

bool OdDbUnderlayDefinition::hasLoadedItem() const {
  requireReadable();
  Impl* impl = implOf(this);
  if (impl->m_needsLoad) {
    // Cleared before the load, so a failed one is not repeated, nor its notice to the host, at
    // every later query. A new source or item name sets it again.
    impl->m_needsLoad = false;
    // A definition marked NOLOAD is not loaded by a query; a direct call of loadUnderlay still
    // loads it, and this method then answers true.
    if (!impl->m_noLoadMarked) {
      // The load is not const because it may remove the marker, hence the cast. No password is
      // given at first; the load asks the host for one if the document wants it.
      const OdResult result = const_cast<OdDbUnderlayDefinition*>(this)->loadUnderlay(OdString());
      // A document found but not drawn is named with the drawing, with why, once, at this first
      // query; one not found the search named.
      OdDbDatabase* database = residentDatabase();
      OdDbHostAppServices* host = database ? database->appServices() : nullptr;
      if (!impl->m_loaded && !impl->m_resolvedPath.isEmpty() && host)
        host->noteUndrawnFile(impl->m_sourceFileName, kUnderlaySearch, undrawnReason(this, result, host));
    }
  }
  return impl->m_loaded;
}

bool OdDbUnderlayDefinition::loadFailed() const {
  requireReadable();
  return implOf(this)->m_loadFailed;
}

// Gives what the last load left and starts none itself, so it is null until hasLoadedItem or
// loadUnderlay has succeeded.
OdDbUnderlayItemPtr OdDbUnderlayDefinition::underlayItem() const {
  requireReadable();
  return implOf(this)->m_item;
}

OdResult OdDbUnderlayDefinition::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult result = OdDbObject::readDwgFields(filer);
  if (result != eOk) return result;
  Impl* impl = implOf(this);
  // The two strings carry no tags in DWG, so their order is the format: source name first, then
  // item name, just as writeDwgFields puts them. A failure of the base fields returns before
  // either is read.
  impl->m_sourceFileName = filer->readString();
  impl->m_itemName = filer->readString();
  return eOk;
}

void OdDbUnderlayDefinition::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbObject::writeDwgFields(filer);
  filer->writeString(implOf(this)->m_sourceFileName);
  filer->writeString(implOf(this)->m_itemName);
}

OdResult OdDbUnderlayDefinition::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbObject::readDxfFields(filer);
  if (result != eOk) return result;
  // Without the marker the read still succeeds, and both names keep the values they had.
  if (!filer->isAtSubclassMarker(OdString(kMarker))) return eOk;
  Impl* impl = implOf(this);
  // The names are told apart by group code, so they may come in either order, and of a repeated
  // code the last one counts.
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 1: impl->m_sourceFileName = filer->readString(); break;
      case 2: impl->m_itemName = filer->readString(); break;
      default: break;
    }
  }
  return eOk;
}

void OdDbUnderlayDefinition::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbObject::writeDxfFields(filer);
  // The marker has to come before the two names, since readDxfFields stops without reading them
  // when it is not there.
  filer->writeString(100, OdString(kMarker));
  filer->writeString(1, implOf(this)->m_sourceFileName);
  filer->writeString(2, implOf(this)->m_itemName);
}
