/*
 * Keeps the outside files of one database as reference-counted entries, keyed by feature and file
 * name at positions that do not move. Changes from links are made at once, or kept in order while
 * a file name is still deferred; the interface operations settle the kept ones before they answer.
 * Entries are looked up on disk only when needed, and one whose file the host cannot find is
 * emptied while its key stays. An iteration can also load attached drawings and bring in copies of
 * their managers' entries. Adding, keeping and settling changes run under m_lock.
 */
#include "database/nongraphical/OdFileDependencyManagerImpl.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/rx/RxInit.h"

ODRX_DEFINE_RTTI(OdFileDependencyManager, OdRxObject, OD_T("OdFileDependencyManager"))

namespace {

// Marks copies from nested managers: one stored at position 3 gets the index 0x10003, which tells
// it apart from the manager's own entries.
constexpr OdUInt32 kNestedOffset = 0x10000;
const OdChar* const kXrefFeature = OD_T("Acad:XRef");

// The feature is part of the key, so one file registered under two features has two entries with
// separate counts.
OdString keyOf(const OdString& feature, const OdString& fullFileName) { return feature + fullFileName; }

// Position of the last folder separator (either kind), or -1.
int lastSeparator(const OdString& path) {
  const int back = path.lastIndexOfChar(OD_T('\\'));
  const int forward = path.lastIndexOfChar(OD_T('/'));
  return back > forward ? back : forward;
}

// A value outside the 32-bit range becomes -1, not the nearest bound: a size of 3,000,000,000
// bytes gives -1.
OdInt32 clampToInt32(OdInt64 value) {
  if (value > 0x7FFFFFFF || value < -0x7FFFFFFFLL - 1) return -1;
  return static_cast<OdInt32>(value);
}

}  // namespace

OdFileDependencyManagerPtr fileDependencyManagerOf(const OdDbDatabase* database) {
  if (!database || !database->impl()) return OdFileDependencyManagerPtr();
  return OdFileDependencyManagerPtr::cast(database->impl()->m_fileDependencyManager);
}

OdFileDependencyManagerPtr OdFileDependencyManagerImpl::createFor(OdDbDatabase* database) {
  OdSmartPtr<OdFileDependencyManagerImpl> made = OdRxObjectImpl<OdFileDependencyManagerImpl>::createObject();
  made->m_database = database;
  return OdFileDependencyManagerPtr(made);
}

OdFileDependencyManagerImpl::OdFileDependencyManagerImpl() {
  m_entries = OdRxDictionaryPtr::cast(newDictionaryObject());
  if (m_entries.isNull()) throw OdError(eNotInitializedYet);
  // Index 0 never names an entry.
  m_entries->storeByKey(OdString(), nullptr);
  m_searchHints[OdString(kXrefFeature)] = 5;
  m_searchHints[OdString(OD_T("Acad:Text"))] = 1;
  m_searchHints[OdString(OD_T("Acad:Image"))] = 4;
}

OdFileDependencyManagerImpl::~OdFileDependencyManagerImpl() {
  // A drawing loaded for a walk holds a manager that may hold this map's drawings again: drop those
  // managers first so that the cycle breaks.
  for (auto& loaded : m_loadedDrawings) {
    OdDbDatabase* drawing = static_cast<OdDbDatabase*>(loaded.second.heldObject());
    // The map of a nested manager also holds that manager's own drawing, because startNestedWalk
    // adds the drawing before copying the map. That one is passed over here.
    if (drawing && drawing != m_database && drawing->impl()) drawing->impl()->m_fileDependencyManager = nullptr;
  }
  m_nested = nullptr;
  m_loadedDrawings.clear();
  m_iterator = nullptr;
  m_entries = nullptr;
}

// The hint goes to the host's file search; a feature without an entry in the table searches with
// 0.
OdInt32 OdFileDependencyManagerImpl::searchHint(const OdString& feature) const {
  const auto found = m_searchHints.find(feature);
  return found == m_searchHints.end() ? 0 : found->second;
}

OdFileDependencyInfoPtr OdFileDependencyManagerImpl::infoOf(const OdRxObjectPtr& object) const {
  // A null object is the normal state of a position whose entry was released or not found, so it
  // gives null; only an object of a foreign class is an error.
  if (object.isNull()) return OdFileDependencyInfoPtr();
  OdFileDependencyInfoPtr info = OdFileDependencyInfoPtr::cast(object);
  if (info.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdFileDependencyInfo::desc());
  return info;
}

OdFileDependencyInfoPtr OdFileDependencyManagerImpl::infoAt(OdUInt32 pos) const {
  if (!m_entries->hasIndex(pos)) return OdFileDependencyInfoPtr();
  return infoOf(m_entries->itemAtIndex(pos));
}

OdUInt32 OdFileDependencyManagerImpl::addEntry(const OdString& feature, const OdString& fullFileName,
                                               bool affectsGraphics, bool noIncrement) {
  // Settling first gives earlier link changes their positions before this entry gets its own.
  settleDeferred();
  return addEntryNow(feature, fullFileName, affectsGraphics, noIncrement);
}

void OdFileDependencyManagerImpl::addFromLink(const OdString& feature, const OdString& fullFileName) {
  keepOrMake(KeptChange{true, feature, fullFileName, nullptr});
}

void OdFileDependencyManagerImpl::addDeferredFromLink(const OdString& feature,
                                                      const OdDbDeferredFileNamePtr& fullFileName) {
  keepOrMake(KeptChange{true, feature, OdString(), fullFileName});
}

void OdFileDependencyManagerImpl::releaseFromLink(const OdString& feature, const OdString& fullFileName) {
  keepOrMake(KeptChange{false, feature, fullFileName, nullptr});
}

void OdFileDependencyManagerImpl::keepOrMake(KeptChange&& change) {
  // make() can reach addEntryNow, which takes m_lock again, so the lock has to allow re-entry by
  // the thread that holds it.
  m_lock.lock();
  try {
    // Once anything waits, later changes must wait too, even with a known name. Otherwise the
    // release of a file could overtake its own deferred registration, find no entry and be lost.
    if (m_kept.empty() && !change.deferred) {
      make(change);
    } else {
      m_kept.push_back(std::move(change));
      m_hasKept.store(true, std::memory_order_release);
    }
  } catch (...) {
    m_lock.unlock();
    throw;
  }
  m_lock.unlock();
}

void OdFileDependencyManagerImpl::make(const KeptChange& change) {
  // Only here is a deferred name asked for, which can call into the host.
  const OdString& name = change.deferred ? change.deferred->name() : change.fullFileName;
  if (change.add) {
    // Link registrations always raise the count and never mark a new entry as affecting graphics.
    // An empty name registers nothing.
    if (!name.isEmpty()) addEntryNow(change.feature, name, false, false);
    return;
  }
  OdFileDependencyInfoPtr entry;
  // Uses the inner lookup because releaseEntryForFile would try to settle the kept changes again.
  // A file that is not found is ignored, since no result is returned.
  const OdResult found = lookUpForFile(change.feature, name, entry);
  release(found, entry.heldObject(), false);
}

void OdFileDependencyManagerImpl::settleDeferred() {
  // Lets the usual case, with nothing kept, pass without the lock. The acquire load pairs with the
  // release store in keepOrMake.
  if (!m_hasKept.load(std::memory_order_acquire)) return;
  m_lock.lock();
  // A host asked for a name may ask the manager again: that question finds the changes under way.
  if (m_settling) {
    m_lock.unlock();
    return;
  }
  m_settling = true;
  // Counts the finished changes, also for the error path: if the third of five fails, next is 2,
  // so two are erased and three stay, with m_hasKept still true.
  std::size_t next = 0;
  try {
    // By position, and each copied: a link changed meanwhile appends to the list.
    for (; next < m_kept.size(); ++next) {
      const KeptChange change = m_kept[next];
      make(change);
    }
    m_kept.clear();
    m_hasKept.store(false, std::memory_order_release);
  } catch (...) {
    // The change that failed, and those after it, wait for the next question.
    m_kept.erase(m_kept.begin(), m_kept.begin() + static_cast<std::ptrdiff_t>(next));
    m_settling = false;
    m_lock.unlock();
    throw;
  }
  m_settling = false;
  m_lock.unlock();
}

OdUInt32 OdFileDependencyManagerImpl::addEntryNow(const OdString& feature, const OdString& fullFileName,
                                                  bool affectsGraphics, bool noIncrement) {
  const OdString key = keyOf(feature, fullFileName);
  // The lookup is repeated under the lock, so a second thread adding the same file finds it.
  m_lock.lock();
  try {
    OdFileDependencyInfoPtr existing = infoOf(m_entries->itemByKey(key));
    if (!existing.isNull()) {
      // Registering a known file again changes nothing but this count; affectsGraphics is not
      // applied to the existing entry.
      if (!noIncrement) __atomic_add_fetch(&existing->m_referenceCount, 1, __ATOMIC_SEQ_CST);
      const OdUInt32 index = existing->m_index;
      m_lock.unlock();
      return index;
    }
    OdFileDependencyInfoPtr entry = OdFileDependencyInfoPtr::cast(OdFileDependencyInfo::desc()->createInstance());
    if (entry.isNull()) throw OdError(eNotInitializedYet);
    entry->m_fullFileName = fullFileName;
    entry->m_feature = feature;
    entry->m_affectsGraphics = affectsGraphics ? 1 : 0;
    // A new entry starts at 1 even with noIncrement, which matters only for files already listed.
    entry->m_referenceCount = 1;
    // Counts as modified until a refresh clears the flag.
    entry->m_isModified = 1;
    OdUInt32 index = 0;
    m_entries->storeByKey(key, entry.heldObject(), &index);
    entry->m_index = index;
    // Tells entryCount that some entry has not been looked for on disk yet.
    __atomic_add_fetch(&m_unresolved, 1, __ATOMIC_SEQ_CST);
    m_lock.unlock();
    return index;
  } catch (...) {
    m_lock.unlock();
    throw;
  }
}

bool OdFileDependencyManagerImpl::resolve(OdFileDependencyInfo* entry) {
  // A file name is set only by a successful search, so it marks the entry as resolved and the host
  // is not asked again.
  if (!entry->m_fileName.isEmpty()) return true;
  __atomic_sub_fetch(&m_unresolved, 1, __ATOMIC_SEQ_CST);
  OdDbHostAppServices* host = m_database ? m_database->appServices() : nullptr;
  // Without a host the path stays empty, and the entry is dropped just as when the file is not
  // found.
  const OdString path =
      host ? host->locateFile(entry->m_fullFileName, m_database, searchHint(entry->m_feature)) : OdString();
  if (path.isEmpty()) {
    // The key and index stay, so registering the file again reuses the index.
    m_entries->storeAtIndex(position(entry->m_index), nullptr);
    return false;
  }
  const int separator = lastSeparator(path);
  // For "C:\refs\a.dwg" the last separator is at 7: the name is "a.dwg" and the folder the first 8
  // characters, "C:\refs\". With no separator, -1 + 1 = 0 takes the whole path as the name.
  entry->m_fileName = path.substringFrom(separator + 1);
  // Without a separator there is no folder: the resolved path stays the full file name.
  if (separator >= 0 && path.compareWith(entry->m_fullFileName) != 0) entry->m_foundPath = path.leading(separator + 1);
  return true;
}

bool OdFileDependencyManagerImpl::refreshFileInformation(OdFileDependencyInfo* entry) {
  const OdString path = entry->resolvedPath();
  OdRxSystemServices* services = systemServices();
  // Without system services the stored time and size stay and count as unchanged.
  if (!services) return false;
  const OdInt32 time = clampToInt32(services->fileModificationTime(path));
  const OdInt32 size = clampToInt32(services->sizeOfFile(path));
  const bool changed = time != entry->m_timestamp || size != entry->m_fileSize;
  entry->m_timestamp = time;
  entry->m_fileSize = size;
  return changed;
}

OdResult OdFileDependencyManagerImpl::lookUpAtIndex(OdUInt32 index, OdFileDependencyInfoPtr& entry) {
  entry = infoAt(position(index));
  return entry.isNull() ? eInvalidIndex : eOk;
}

OdResult OdFileDependencyManagerImpl::lookUpForFile(const OdString& feature, const OdString& fullFileName,
                                                    OdFileDependencyInfoPtr& entry) {
  entry = infoOf(m_entries->itemByKey(keyOf(feature, fullFileName)));
  return entry.isNull() ? eKeyNotFound : eOk;
}

OdResult OdFileDependencyManagerImpl::finishLookUp(OdResult found, OdFileDependencyInfoPtr& entry, bool useCached) {
  // A cached answer touches neither host nor disk, so the entry may still be unresolved.
  if (found != eOk || useCached) return found;
  if (!resolve(entry.heldObject())) {
    // resolve() has just emptied the position, so the caller must not receive the detached entry.
    entry = nullptr;
    return eKeyNotFound;
  }
  // A lookup can only set the flag; it stays set until one of the refresh operations clears it.
  if (refreshFileInformation(entry.heldObject())) entry->m_isModified = 1;
  return eOk;
}

OdResult OdFileDependencyManagerImpl::entryAtIndex(OdUInt32 index, OdFileDependencyInfoPtr& entry, bool useCached) {
  settleDeferred();
  // The entry is passed on by reference, so finishLookUp sees what the lookup has put into it.
  return finishLookUp(lookUpAtIndex(index, entry), entry, useCached);
}

OdResult OdFileDependencyManagerImpl::entryForFile(const OdString& feature, const OdString& fullFileName,
                                                   OdFileDependencyInfoPtr& entry, bool useCached) {
  settleDeferred();
  return finishLookUp(lookUpForFile(feature, fullFileName, entry), entry, useCached);
}

OdResult OdFileDependencyManagerImpl::refresh(OdResult found, OdFileDependencyInfoPtr& entry) {
  if (found != eOk) return found;
  if (!resolve(entry.heldObject())) return eKeyNotFound;
  // The result is not needed: the present time and size become the new baseline, and the flag is
  // cleared whether or not they differ.
  refreshFileInformation(entry.heldObject());
  entry->m_isModified = 0;
  return eOk;
}

OdResult OdFileDependencyManagerImpl::refreshEntryAtIndex(OdUInt32 index) {
  settleDeferred();
  OdFileDependencyInfoPtr entry;
  return refresh(lookUpAtIndex(index, entry), entry);
}

OdResult OdFileDependencyManagerImpl::refreshEntryForFile(const OdString& feature, const OdString& fullFileName) {
  settleDeferred();
  OdFileDependencyInfoPtr entry;
  return refresh(lookUpForFile(feature, fullFileName, entry), entry);
}

OdResult OdFileDependencyManagerImpl::release(OdResult found, OdFileDependencyInfo* entry, bool force) {
  if (found != eOk) return found;
  const OdInt32 left = __atomic_sub_fetch(&entry->m_referenceCount, 1, __ATOMIC_SEQ_CST);
  // A count going from 2 to 1 keeps the entry, from 1 to 0 empties it, and force empties it at any
  // count. Only the object goes; the position stays, so the other indices remain valid.
  if (left < 1 || force) m_entries->storeAtIndex(position(entry->m_index), nullptr);
  return found;
}

OdResult OdFileDependencyManagerImpl::releaseEntryAtIndex(OdUInt32 index, bool force) {
  settleDeferred();
  OdFileDependencyInfoPtr entry;
  // The lookup needs its own statement: inside the call below, heldObject() could be evaluated
  // before the lookup had filled the entry.
  const OdResult found = lookUpAtIndex(index, entry);
  return release(found, entry.heldObject(), force);
}

OdResult OdFileDependencyManagerImpl::releaseEntryForFile(const OdString& feature, const OdString& fullFileName,
                                                          bool force) {
  settleDeferred();
  OdFileDependencyInfoPtr entry;
  const OdResult found = lookUpForFile(feature, fullFileName, entry);
  return release(found, entry.heldObject(), force);
}

OdUInt32 OdFileDependencyManagerImpl::entryCount() {
  settleDeferred();
  OdUInt32 count = 0;
  const OdUInt32 positions = m_entries->entryCount();
  // Starts at 1 because position 0 holds the placeholder stored by the constructor.
  for (OdUInt32 pos = 1; pos < positions; ++pos) {
    OdFileDependencyInfoPtr entry = infoAt(pos);
    if (entry.isNull()) continue;
    // Entries are looked up only while some are unresolved; one that cannot be found is emptied by
    // resolve() and not counted.
    if (__atomic_load_n(&m_unresolved, __ATOMIC_SEQ_CST) != 0 && !resolve(entry.heldObject())) continue;
    ++count;
  }
  // Entries released before they were resolved never lowered this counter, so it is set to 0 now
  // that the whole list has been gone through.
  __atomic_store_n(&m_unresolved, 0, __ATOMIC_SEQ_CST);
  return count;
}

void OdFileDependencyManagerImpl::beginIteration(const OdString& featureFilter, bool modifiedOnly,
                                                 bool affectsGraphicsOnly, bool walkXrefTree) {
  settleDeferred();
  m_iterator = m_entries->createIterator(kRxIterByIndex);
  m_featureFilter = featureFilter;
  m_modifiedOnly = modifiedOnly ? 1 : 0;
  m_affectsGraphicsOnly = affectsGraphicsOnly ? 1 : 0;
  m_walkXrefTree = walkXrefTree ? 1 : 0;
  m_nested = nullptr;
  // Forgets only which copies the last iteration made; the copies themselves stay in the
  // dictionary until dropNestedCopies.
  m_nestedCopies.clear();
}

bool OdFileDependencyManagerImpl::passesFilter(OdFileDependencyInfo* entry) const {
  if (m_modifiedOnly && !entry->m_isModified) return false;
  if (m_affectsGraphicsOnly && !entry->m_affectsGraphics) return false;
  if (!m_featureFilter.isEmpty() && m_featureFilter.compareWith(entry->m_feature) != 0) return false;
  return true;
}

void OdFileDependencyManagerImpl::startNestedWalk(OdFileDependencyInfo* xrefEntry) {
  const OdString path = xrefEntry->resolvedPath();
  if (m_loadedDrawings.find(path) != m_loadedDrawings.end()) return;
  OdDbHostAppServices* host = m_database ? m_database->appServices() : nullptr;
  OdRxObjectPtr drawing;
  if (host) drawing = host->readDrawingFile(path, false, true, 0x40, OdString());
  // Stored even when the read failed, so the same path is not tried again and starts no second
  // walk.
  m_loadedDrawings[path] = drawing;
  OdSmartPtr<OdDbDatabase> database = OdSmartPtr<OdDbDatabase>::cast(drawing);
  if (database.isNull()) return;
  OdSmartPtr<OdFileDependencyManagerImpl> nested =
      OdSmartPtr<OdFileDependencyManagerImpl>::cast(fileDependencyManagerOf(database.heldObject()));
  if (nested.isNull() || nested.heldObject() == this) return;
  m_nested = nested;
  m_nested->beginIteration(m_featureFilter, m_modifiedOnly != 0, m_affectsGraphicsOnly != 0, true);
  // Passing on the map, which already includes the nested drawing itself, keeps drawings that
  // refer to each other from being loaded endlessly: a path is loaded once along the chain.
  m_nested->m_loadedDrawings = m_loadedDrawings;
}

OdUInt32 OdFileDependencyManagerImpl::nextIteratedIndex() {
  settleDeferred();
  // A nested walk runs to its end before the manager's own iteration goes on.
  while (!m_nested.isNull()) {
    const OdUInt32 nestedIndex = m_nested->nextIteratedIndex();
    if (nestedIndex == 0) {
      m_nested = nullptr;
      break;
    }
    OdFileDependencyInfoPtr nestedEntry;
    if (m_nested->entryAtIndex(nestedIndex, nestedEntry, true) != eOk) continue;
    const OdString key = keyOf(nestedEntry->m_feature, nestedEntry->m_fullFileName);
    // A file this manager already lists, or has copied before, is not reported a second time.
    if (m_entries->hasKey(key)) continue;
    // A clone is needed because the index is changed below, and the nested manager still uses its
    // own entry.
    OdFileDependencyInfoPtr copy = OdFileDependencyInfoPtr::cast(nestedEntry->cloneObject());
    if (copy.isNull()) continue;
    OdUInt32 pos = 0;
    m_entries->storeByKey(key, copy.heldObject(), &pos);
    copy->m_index = pos + kNestedOffset;
    // The copy now lies in the very dictionary that m_iterator is walking; this set keeps it from
    // being returned again when the iterator reaches it.
    m_nestedCopies.insert(copy->m_index);
    return copy->m_index;
  }
  if (m_iterator.isNull()) return 0;
  while (!m_iterator->isDone()) {
    OdRxObjectPtr object = m_iterator->currentObject();
    // Moves on before the entry is examined, so each continue below goes to the next position, and
    // resolve() may empty this one.
    m_iterator->advance();
    OdFileDependencyInfoPtr entry = infoOf(object);
    if (entry.isNull()) continue;
    if (m_nestedCopies.count(entry->m_index)) continue;
    if (!resolve(entry.heldObject())) continue;
    if (!passesFilter(entry.heldObject())) continue;
    if (!m_walkXrefTree) {
      // Without a tree walk, copies left by an earlier one are passed over; the smallest index a
      // copy can have is 0x10001.
      if (entry->m_index >= kNestedOffset + 1) continue;
    } else if (entry->m_feature.compareWith(kXrefFeature) == 0) {
      // Only prepares the walk: the attached drawing's own entry is returned now, and the entries
      // nested in it follow from the next call on.
      startNestedWalk(entry.heldObject());
    }
    return entry->m_index;
  }
  return 0;
}

void OdFileDependencyManagerImpl::collectFeatures(OdRxDictionaryPtr& features) {
  settleDeferred();
  features = OdRxDictionaryPtr::cast(newDictionaryObject());
  const OdUInt32 positions = m_entries->entryCount();
  for (OdUInt32 pos = 1; pos < positions; ++pos) {
    OdFileDependencyInfoPtr entry = infoAt(pos);
    // Features are taken from unresolved entries too; no file is looked for here.
    if (!entry.isNull() && !features->hasKey(entry->m_feature)) features->storeByKey(entry->m_feature, nullptr);
  }
}

void OdFileDependencyManagerImpl::dropNestedCopies() {
  settleDeferred();
  const OdUInt32 positions = m_entries->entryCount();
  // Positions are emptied and not removed, so the bound taken before the loop stays right.
  for (OdUInt32 pos = 1; pos < positions; ++pos) {
    OdFileDependencyInfoPtr entry = infoAt(pos);
    if (!entry.isNull() && entry->m_index > kNestedOffset)
      m_entries->storeAtIndex(entry->m_index - kNestedOffset, nullptr);
  }
}
