// The summary information object, its fetch and store through the database, and its undo entry.
#include "database/nongraphical/OdDbDatabaseSummaryInfo.h"

#include <map>
#include <mutex>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "database/nongraphical/OdDbSummaryInfoImpl.h"
#include "database/filers/OdDbUndoFiler.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

// Keeps one summary object per database in a process-wide map and hands callers detached copies of
// it. An edit runs from fetchSummaryInfo through the setters to storeSummaryInfo, which writes the
// old contents to the undo recorder before it copies the new ones in. Undo replay takes the same
// road, reading its strings in the order writeState wrote them. For filing, the kept object is
// flattened into an xrecord under the named objects dictionary, and loading turns that xrecord
// back into the kept object and removes it.
ODRX_DEFINE_RTTI(OdDbDatabaseSummaryInfo, OdRxObject, OD_T("OdDbDatabaseSummaryInfo"))
ODRX_DEFINE_RTTI(OdDbSummaryInfoImpl, OdDbDatabaseSummaryInfo, OD_T("OdDbSummaryInfoImpl"))

namespace {
// Follows the database's class descriptor in an undo record and tells this entry from other
// records filed under that class.
constexpr OdInt16 kSummaryUndoCode = 13;

// The object each database keeps. The database has no slot of its own for it; it drops its entry
// as it goes, so a later database at the same address never sees it.
std::map<const OdDbDatabase*, OdDbDatabaseSummaryInfoPtr>& keptObjects() {
  // A local static is built on first use, so the map is ready even when it is reached during
  // static initialization elsewhere.
  static std::map<const OdDbDatabase*, OdDbDatabaseSummaryInfoPtr> objects;
  return objects;
}

// Databases of different threads open and close side by side: the map is shared.
std::mutex& keptObjectsMutex() {
  static std::mutex mutex;
  return mutex;
}

// Returns the kept object and creates it on first use. The map owns it, so the raw pointer holds
// only until releaseSummaryInfo drops the entry.
OdDbDatabaseSummaryInfo* keptOrCreated(OdDbDatabase* database) {
  const std::lock_guard<std::mutex> lock(keptObjectsMutex());
  // The subscript inserts a null pointer for a new database. It is filled under the same lock, so
  // another thread does not find the half-made entry.
  OdDbDatabaseSummaryInfoPtr& kept = keptObjects()[database];
  if (kept.isNull()) {
    kept = OdDbSummaryInfoImpl::createObject();
    kept->setOwnerDatabase(database);
  }
  return kept.get();
}

// The order here is the undo format, and applySummaryInfoUndo must read it back item for item.
// With two custom pairs the entry is eight strings, the number 2 and four more strings.
void writeState(OdDbDwgFiler* filer, const OdDbDatabaseSummaryInfo* info) {
  filer->writeString(info->title());
  filer->writeString(info->subject());
  filer->writeString(info->author());
  filer->writeString(info->keywords());
  filer->writeString(info->comments());
  filer->writeString(info->lastSavedBy());
  filer->writeString(info->revisionNumber());
  filer->writeString(info->hyperlinkBase());
  const OdInt32 count = info->customCount();
  filer->writeInt32(count);
  for (OdInt32 i = 0; i < count; ++i) {
    OdString key, value;
    info->customAt(i, key, value);
    filer->writeString(key);
    filer->writeString(value);
  }
}
}  // namespace

OdDbDatabaseSummaryInfoPtr OdDbSummaryInfoImpl::createObject() {
  return OdRxObjectImpl<OdDbSummaryInfoImpl, OdDbDatabaseSummaryInfo>::createObject();
}

// Copies the texts and custom pairs but not the owner database, which callers set themselves. A
// null source or one of another class is ignored. Copying from itself must stop here, because
// clearing the list below would empty the source too.
void OdDbSummaryInfoImpl::copyContentsFrom(const OdRxObject* source) {
  const OdDbSummaryInfoImpl* other = dynamic_cast<const OdDbSummaryInfoImpl*>(source);
  if (!other || other == this) return;
  setTitle(other->title());
  setSubject(other->subject());
  setAuthor(other->author());
  setKeywords(other->keywords());
  setComments(other->comments());
  setLastSavedBy(other->lastSavedBy());
  setRevisionNumber(other->revisionNumber());
  setHyperlinkBase(other->hyperlinkBase());
  // addCustom only appends, so without this the old pairs would stay in front of the copied ones.
  m_custom.clear();
  for (const CustomPair& pair : other->m_custom) addCustom(pair.key, pair.value);
}

OdInt32 OdDbSummaryInfoImpl::customCount() const { return static_cast<OdInt32>(m_custom.length()); }

// Does not look for the key first, so the list can hold the same key twice. Lookups by key then
// see the earlier pair.
void OdDbSummaryInfoImpl::addCustom(const OdString& key, const OdString& value) {
  m_custom.append(CustomPair{key, value});
}

// Linear search from the front; -1 means that no pair has the key.
OdInt32 OdDbSummaryInfoImpl::findKey(const OdString& key) const {
  for (OdUInt32 i = 0; i < m_custom.length(); ++i)
    if (m_custom[i].key == key) return static_cast<OdInt32>(i);
  return -1;
}

// The sign is tested before the cast to unsigned. With three pairs, 0 to 2 pass and 3 throws.
void OdDbSummaryInfoImpl::checkIndex(OdInt32 index) const {
  if (index < 0 || static_cast<OdUInt32>(index) >= m_custom.length()) throw OdError_InvalidIndex();
}

// Takes out one pair per call. If the key occurs twice, the second pair becomes the one that
// lookups find.
bool OdDbSummaryInfoImpl::removeCustom(const OdString& key) {
  const OdInt32 at = findKey(key);
  if (at < 0) return false;
  m_custom.removeAt(static_cast<OdUInt32>(at));
  return true;
}

void OdDbSummaryInfoImpl::removeCustomAt(OdInt32 index) {
  checkIndex(index);
  m_custom.removeAt(static_cast<OdUInt32>(index));
}

// A miss empties the output as well, so no earlier text is left in it. The return value tells a
// missing key from a stored empty value.
bool OdDbSummaryInfoImpl::customValue(const OdString& key, OdString& value) const {
  const OdInt32 at = findKey(key);
  if (at < 0) {
    value = OdString();
    return false;
  }
  value = m_custom[static_cast<OdUInt32>(at)].value;
  return true;
}

void OdDbSummaryInfoImpl::customAt(OdInt32 index, OdString& key, OdString& value) const {
  checkIndex(index);
  const CustomPair& pair = m_custom[static_cast<OdUInt32>(index)];
  key = pair.key;
  value = pair.value;
}

// An existing pair keeps its place in the list and only its value changes; an unknown key goes to
// the end.
void OdDbSummaryInfoImpl::setCustomValue(const OdString& key, const OdString& value) {
  const OdInt32 at = findKey(key);
  if (at < 0)
    addCustom(key, value);
  else
    m_custom[static_cast<OdUInt32>(at)].value = value;
}

void OdDbSummaryInfoImpl::setCustomAt(OdInt32 index, const OdString& key, const OdString& value) {
  if (index < 0) throw OdError_InvalidIndex();
  const OdUInt32 at = static_cast<OdUInt32>(index);
  // With two pairs and index 4 the list grows to five, and items 2 and 3 stay empty.
  if (at >= m_custom.length()) m_custom.resize(at + 1);
  // The reference is taken after the resize, which may move the items.
  CustomPair& pair = m_custom[at];
  pair.key = key;
  pair.value = value;
}

OdDbDatabaseSummaryInfoPtr fetchSummaryInfo(OdDbDatabase* database) {
  if (!database) throw OdError(eNullObjectPointer);
  OdDbDatabaseSummaryInfoPtr info = OdDbSummaryInfoImpl::createObject();
  // Looks without creating, so merely reading the properties of a database adds nothing to the
  // map.
  if (OdDbDatabaseSummaryInfo* kept = keptSummaryInfo(database)) info->copyContentsFrom(kept);
  // storeSummaryInfo finds its target through this pointer, which the copy does not bring along.
  info->setOwnerDatabase(database);
  return info;
}

void storeSummaryInfo(OdDbDatabaseSummaryInfo* info) {
  if (!info) throw OdError(eNullObjectPointer);
  OdDbDatabase* database = info->ownerDatabase();
  if (!database) throw OdError(eNoDatabase);
  // Taken before the write check so that a refused check leaves nothing behind but an empty object.
  OdDbDatabaseSummaryInfo* kept = keptOrCreated(database);
  database->requireWritable(false, true);
  OdDbDatabaseImpl* impl = OdDbDatabaseImpl::getImpl(database);
  // Without an open undo record, or while undo is suspended, the change below still happens but
  // leaves no entry.
  if (impl && impl->m_undo.suspendCounter == 0 && impl->undoStateBit(OdDbDatabaseImpl::kUndoRecordOpen)) {
    if (OdDbUndoFiler* recorder = OdDbDatabaseImpl::undoRecorder(database, false)) {
      recorder->writeAddress(OdDbDatabase::desc());
      recorder->writeInt16(kSummaryUndoCode);
      // Must run before the copy below, while the kept object still holds the old contents. For a
      // database that had none yet, this records an empty state.
      writeState(recorder, kept);
    }
  }
  // A caller may pass the kept object itself, which then already holds its new contents.
  if (kept != info) kept->copyContentsFrom(info);
}

// Works on a fetched copy, so the kept object stays as it was until the whole entry has been read.
void applySummaryInfoUndo(OdDbDatabase* database, OdDbDwgFiler* undoFiler) {
  OdDbDatabaseSummaryInfoPtr info = fetchSummaryInfo(database);
  info->setTitle(undoFiler->readString());
  info->setSubject(undoFiler->readString());
  info->setAuthor(undoFiler->readString());
  info->setKeywords(undoFiler->readString());
  info->setComments(undoFiler->readString());
  info->setLastSavedBy(undoFiler->readString());
  info->setRevisionNumber(undoFiler->readString());
  info->setHyperlinkBase(undoFiler->readString());
  // The count comes from the record; a damaged one must not be trusted as a reservation size.
  const OdInt32 count = static_cast<OdInt32>(filed::readDwgItemCount(undoFiler, 0));
  // Clear what the copy brought: the entry holds the whole list.
  while (info->customCount() > 0) info->removeCustomAt(0);
  for (OdInt32 i = 0; i < count; ++i) {
    const OdString key = undoFiler->readString();
    const OdString value = undoFiler->readString();
    info->addCustom(key, value);
  }
  // Going through the normal store records the state being replaced whenever undo is recording,
  // which lets the step be reversed again.
  storeSummaryInfo(info.get());
}

OdDbDatabaseSummaryInfo* keptSummaryInfo(const OdDbDatabase* database) {
  const std::lock_guard<std::mutex> lock(keptObjectsMutex());
  auto& objects = keptObjects();
  // Uses find and not the subscript, which would insert a null entry for each database asked
  // about.
  auto found = objects.find(database);
  return found == objects.end() ? nullptr : found->second.get();
}

void releaseSummaryInfo(const OdDbDatabase* database) {
  // Declared outside the locked block so that it outlives the lock. If this is the last reference,
  // the object is destroyed after the mutex has been released.
  OdDbDatabaseSummaryInfoPtr released;
  {
    const std::lock_guard<std::mutex> lock(keptObjectsMutex());
    auto& objects = keptObjects();
    auto found = objects.find(database);
    if (found == objects.end()) return;
    released = found->second;
    objects.erase(found);
  }
}

void odDbRegisterSummaryInfoClasses() {
  OdDbDatabaseSummaryInfo::rxInit();
  OdDbSummaryInfoImpl::rxInit();
}

void odDbUnregisterSummaryInfoClasses() {
  // Reverse order of registration: the derived class goes before its base.
  OdDbSummaryInfoImpl::rxUninit();
  OdDbDatabaseSummaryInfo::rxUninit();
}

namespace {
const OdChar kPropsEntry[] = OD_T("DWGPROPS");
constexpr OdUInt32 kMaxXrecordPairs = 10;

// Opened for write because saving may add an entry and loading removes one. The result is null if
// the dictionary cannot be opened or the object is of another class.
OdSmartPtr<OdDbDictionary> openNamedObjects(OdDbDatabase* database) {
  OdDbObjectPtr object;
  if (database->idOfNamedObjectsDictionary().openObject(object, OdDb::kForWrite) != eOk) return {};
  OdDbDictionary* dictionary = dynamic_cast<OdDbDictionary*>(object.get());
  return OdSmartPtr<OdDbDictionary>(dictionary);
}

// The "DWGPROPS" xrecord opened for write; null when the entry is missing.
OdSmartPtr<OdDbXrecord> openPropsXrecord(OdDbDictionary* dictionary) {
  const OdDbObjectId id = dictionary->entryId(OdString(kPropsEntry));
  if (id.isNull()) return {};
  OdDbObjectPtr object;
  const OdResult status = id.openObject(object, OdDb::kForWrite);
  // Only a missing entry gives null. An entry that exists but cannot be opened, or is no xrecord,
  // throws, so saving does not put a new xrecord in its place.
  if (status != eOk) throw OdError(status);
  OdDbXrecord* xrecord = dynamic_cast<OdDbXrecord*>(object.get());
  if (!xrecord) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbXrecord::desc());
  return OdSmartPtr<OdDbXrecord>(xrecord);
}

// Day number plus the fraction of the day, with 86400000 milliseconds to a day. Day 2460000 with
// 43200000 milliseconds gives 2460000.5.
double julianValue(const OdJulianDateTime& time) {
  return double(time.julianDay()) + double(time.milliseconds()) / 86400000.0;
}
}  // namespace

void saveSummaryInfoToXrecord(OdDbDatabase* database) {
  if (!database) throw OdError(eNullObjectPointer);
  const OdDbDatabaseSummaryInfo* info = keptSummaryInfo(database);
  // With nothing kept, an xrecord already in the drawing is left as it is.
  if (!info) return;
  // The marker has the same group code as the hyperlink base further down, so the loader tells
  // them apart by position.
  OdResBufPtr head = OdResBuf::newWithString(1, OdString(OD_T("DWGPROPS COOKIE")));
  OdResBufPtr tail = head;
  // Links an item behind the last one and moves the tail on, while head keeps the start of the
  // chain for replaceItems.
  auto text = [&tail](int code, const OdString& value) { tail = tail->linkNext(OdResBuf::newWithString(code, value)); };
  text(2, info->title());
  text(3, info->subject());
  text(4, info->author());
  text(6, info->comments());
  text(7, info->keywords());
  text(8, info->lastSavedBy());
  text(9, info->revisionNumber());
  const OdUInt32 count = static_cast<OdUInt32>(info->customCount());
  const OdUInt32 written = count < kMaxXrecordPairs ? count : kMaxXrecordPairs;
  // All ten groups 300 to 309 are written whatever the count. With three pairs, 303 to 309 hold
  // just "=" and group 90 gets 3; with twelve, the first ten are written and group 90 gets 10.
  for (OdUInt32 i = 0; i < kMaxXrecordPairs; ++i) {
    OdString key, value;
    if (i < written) info->customAt(static_cast<OdInt32>(i), key, value);
    text(300 + static_cast<int>(i), key + OD_T("=") + value);
  }
  const OdDbHeaderVariables& header = OdDbDatabaseImpl::getImpl(database)->header();
  tail = tail->linkNext(OdResBuf::newWithDouble(40, 0.0));
  tail = tail->linkNext(OdResBuf::newWithDouble(41, julianValue(header.TDUCREATE)));
  tail = tail->linkNext(OdResBuf::newWithDouble(42, julianValue(header.TDUUPDATE)));
  text(1, info->hyperlinkBase());
  tail = tail->linkNext(OdResBuf::newWithInt32(90, static_cast<OdInt32>(written)));

  OdSmartPtr<OdDbDictionary> dictionary = openNamedObjects(database);
  if (dictionary.isNull()) throw OdError(eNullObjectPointer);
  // An existing xrecord is refilled in place and so keeps its object id and its dictionary entry.
  if (OdSmartPtr<OdDbXrecord> xrecord = openPropsXrecord(dictionary.get()); !xrecord.isNull()) {
    xrecord->replaceItems(head.get(), database);
    return;
  }
  OdSmartPtr<OdDbXrecord> xrecord = OdDbXrecord::createObject();
  xrecord->replaceItems(head.get(), database);
  // The new xrecord has no id yet, so putEntry also adds it to the database with the dictionary as
  // owner.
  dictionary->putEntry(OdString(kPropsEntry), xrecord.get());
}

void loadSummaryInfoFromXrecord(OdDbDatabase* database) {
  if (!database) throw OdError(eNullObjectPointer);
  OdSmartPtr<OdDbDictionary> dictionary = openNamedObjects(database);
  if (dictionary.isNull()) return;
  OdSmartPtr<OdDbXrecord> xrecord = openPropsXrecord(dictionary.get());
  if (xrecord.isNull()) return;
  // Reached only once an xrecord has been found, so a drawing without one gets no kept object
  // here.
  OdDbDatabaseSummaryInfo* info = keptOrCreated(database);
  info->setOwnerDatabase(database);

  OdResBufPtr item;
  xrecord->itemChain(item, database);
  // Only a leading group 1 is skipped. A later one is taken as the hyperlink base.
  if (!item.isNull() && item->typeCode() == 1) item = item->next();  // the marker
  for (; !item.isNull(); item = item->next()) {
    const int code = item->typeCode();
    switch (code) {
      case 1: info->setHyperlinkBase(item->stringValue()); break;
      case 2: info->setTitle(item->stringValue()); break;
      case 3: info->setSubject(item->stringValue()); break;
      case 4: info->setAuthor(item->stringValue()); break;
      case 6: info->setComments(item->stringValue()); break;
      case 7: info->setKeywords(item->stringValue()); break;
      case 8: info->setLastSavedBy(item->stringValue()); break;
      case 9: info->setRevisionNumber(item->stringValue()); break;
      default:
        if (code >= 300 && code <= 309) {
          const OdString pair = item->stringValue();
          const OdChar* chars = pair.c_str();
          const int length = pair.getLength();
          int at = 0;
          while (at < length && chars[at] != u'=') ++at;
          // The text is split at its first "=", so "A=b=c" gives key "A" and value "b=c". The
          // length test drops the bare "=" of an unused slot, while "A=" is kept with an empty
          // value.
          if (at < length && length > 1)
            info->addCustom(OdString(chars, at), OdString(chars + at + 1, length - at - 1));
        }
        break;
    }
  }
  // From here on the kept object is the only holder of the properties until the next save writes
  // the xrecord anew. removeName accepts a name that is already gone, so it does not matter if the
  // erase notice has taken the entry out first.
  xrecord->setErasedState(true);
  dictionary->removeName(OdString(kPropsEntry));
}
