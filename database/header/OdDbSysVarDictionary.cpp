// The system-variable dictionary: its creation in the system registry, the rows in registration
// order, lookups by name and its removal.

#include "database/header/OdDbSysVarDictionary.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/header/OdDbSysVarTable.h"
#include "database/header/OdError_InvalidSysvarValue.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionaryImpl.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/RxInit.h"

namespace {

const OdChar* const kSysVarKey = OD_T("ODDB_SYSVARDICT");
const OdChar* const kSetVarKey = OD_T("ODDB_SETVARDICT");

// The variable dictionary stores its rows when it is first used, not at every start: most runs
// (a conversion, a summary) never ask for a variable by name, and the rows are hundreds of
// objects. The fillers run once, in the order they were added, so the rows keep their order and
// later rows still replace earlier ones of the same name.
class SysVarDictionary : public OdRxDictionaryImpl {
 public:
  SysVarDictionary() : OdRxDictionaryImpl(kCaseInsensitive, kAlwaysLocked) {}

  void addFiller(SysVarRowFiller filler) {
    std::lock_guard<std::mutex> guard(m_fillMutex);
    if (m_filled.load(std::memory_order_relaxed)) {
      filler();
      return;
    }
    m_fillers.push_back(filler);
  }
  // For the fillers: straight to the storage, which is being filled.
  void storeRow(const OdString& key, OdSysVarInfo* info) { OdRxDictionaryImpl::storeByKey(key, info); }
  void reserveRows(OdUInt32 more) { OdRxDictionaryImpl::reserveEntries(OdRxDictionaryImpl::entryCount() + more); }

  void reserveEntries(OdUInt32 count) override {
    fill();
    OdRxDictionaryImpl::reserveEntries(count);
  }
  OdRxObjectPtr itemAtIndex(OdUInt32 index) const override {
    fill();
    return OdRxDictionaryImpl::itemAtIndex(index);
  }
  OdRxObjectPtr itemByKey(const OdString& key) const override {
    fill();
    return OdRxDictionaryImpl::itemByKey(key);
  }
  OdRxObjectPtr storeAtIndex(OdUInt32 index, OdRxObject* object) override {
    fill();
    return OdRxDictionaryImpl::storeAtIndex(index, object);
  }
  OdRxObjectPtr storeByKey(const OdString& key, OdRxObject* object, OdUInt32* index = nullptr) override {
    fill();
    return OdRxDictionaryImpl::storeByKey(key, object, index);
  }
  bool renameAtIndex(OdUInt32 index, const OdString& newKey) override {
    fill();
    return OdRxDictionaryImpl::renameAtIndex(index, newKey);
  }
  OdRxObjectPtr removeAtIndex(OdUInt32 index) override {
    fill();
    return OdRxDictionaryImpl::removeAtIndex(index);
  }
  OdRxObjectPtr removeByKey(const OdString& key) override {
    fill();
    return OdRxDictionaryImpl::removeByKey(key);
  }
  bool hasIndex(OdUInt32 index) const override {
    fill();
    return OdRxDictionaryImpl::hasIndex(index);
  }
  bool hasKey(const OdString& key) const override {
    fill();
    return OdRxDictionaryImpl::hasKey(key);
  }
  OdInt32 indexOfKey(const OdString& key) const override {
    fill();
    return OdRxDictionaryImpl::indexOfKey(key);
  }
  OdString keyAtIndex(OdUInt32 index) const override {
    fill();
    return OdRxDictionaryImpl::keyAtIndex(index);
  }
  OdUInt32 entryCount() const override {
    fill();
    return OdRxDictionaryImpl::entryCount();
  }
  OdRxDictionaryIteratorPtr createIterator(int kind = kRxIterByKey) const override {
    fill();
    return OdRxDictionaryImpl::createIterator(kind);
  }

 private:
  void fill() const {
    if (m_filled.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> guard(m_fillMutex);
    if (m_filled.load(std::memory_order_relaxed)) return;
    for (SysVarRowFiller filler : m_fillers) filler();
    m_fillers.clear();
    m_filled.store(true, std::memory_order_release);
  }

  mutable std::mutex m_fillMutex;
  mutable std::atomic<bool> m_filled{false};
  mutable std::vector<SysVarRowFiller> m_fillers;
};

// Uncounted: the registry holds the dictionary's one reference.
SysVarDictionary* g_sysVarDictionary = nullptr;

OdRxObjectPtr newVariableDictionary() {
  return OdRxObjectImpl<OdRxDictionaryImpl, OdRxDictionary>::createObject(OdRxDictionaryImpl::kCaseInsensitive,
                                                                          OdRxDictionaryImpl::kAlwaysLocked);
}

// A row's key. The names are ASCII: widened (and raised) here, they need no code-page conversion
// when the dictionary first compares them. Any other text takes the general way.
OdString keyOfRow(const OdDbSysVarRow& row) {
  OdChar units[64];
  int length = 0;
  for (const char* p = row.literal; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c >= 0x80 || length == 64) {
      OdString key(row.literal);
      if (row.upperCase) key.toUpperInPlace();
      return key;
    }
    units[length++] = static_cast<OdChar>(row.upperCase && c >= 'a' && c <= 'z' ? c - 0x20 : c);
  }
  return OdString(units, length);
}

void storeRows(const OdDbSysVarRow* rows, int count) {
  for (int n = 0; n < count; ++n) {
    OdSysVarInfoPtr info = newSysVarInfo();
    info->getter = rows[n].getter;
    info->setter = rows[n].setter;
    info->converter = rows[n].converter;
    g_sysVarDictionary->storeRow(keyOfRow(rows[n]), info.get());
  }
}

// The database's rows: the dimension rows, then the header rows.
void storeDatabaseRows() {
  int count = 0;
  const OdDbSysVarRow* rows = dimensionSysVarRows(count);
  // Room for the dimension and header rows at once.
  int headerCount = 0;
  headerSysVarRows(headerCount);
  g_sysVarDictionary->reserveRows(static_cast<OdUInt32>(count + headerCount));
  storeRows(rows, count);

  // DIMADEC by name also takes -1 (the current DIMDEC), which its database setter refuses.
  OdRxObjectPtr row = g_sysVarDictionary->OdRxDictionaryImpl::itemByKey(OdString(OD_T("DIMADEC")));
  OdSysVarInfo* dimadec = sysVarInfoOf(row.get());
  if (!dimadec) throw OdError_NotThatKindOfClass(row.isNull() ? nullptr : row->classDescriptor(), OdRxObject::desc());
  dimadec->setter = dimadecSetterCallback;

  registerHeaderSysvars();
}

}  // namespace

OdSysVarInfoPtr newSysVarInfo() { return OdRxObjectImpl<OdSysVarInfo>::createObject(); }

OdSysVarInfo* sysVarInfoOf(OdRxObject* object) { return dynamic_cast<OdSysVarInfo*>(object); }

OdRxDictionary* sysVarDictionary() { return g_sysVarDictionary; }

void registerDimensionSysvars() {
  OdRxDictionary* registry = systemRegistry();
  {
    OdSmartPtr<SysVarDictionary> dictionary = OdRxObjectImpl<SysVarDictionary>::createObject();
    g_sysVarDictionary = dictionary.get();
    registry->storeByKey(OdString(kSysVarKey), dictionary.get());
  }
  {
    OdRxObjectPtr formatters = newVariableDictionary();
    registry->storeByKey(OdString(kSetVarKey), formatters.get());
  }
  g_sysVarDictionary->addFiller(storeDatabaseRows);
}

void registerHeaderSysvars() {
  int count = 0;
  const OdDbSysVarRow* rows = headerSysVarRows(count);
  storeRows(rows, count);
}

bool addSysVarRows(SysVarRowFiller filler) {
  if (!g_sysVarDictionary) return false;
  g_sysVarDictionary->addFiller(filler);
  return true;
}

void reserveSysVarRows(OdUInt32 more) { g_sysVarDictionary->reserveRows(more); }

void storeSysVarRow(const OdString& key, OdSysVarInfo* info) { g_sysVarDictionary->storeRow(key, info); }

void unregisterSysVarDictionaries() {
  OdRxDictionary* registry = systemRegistry();
  OdRxObjectPtr removed = registry->removeByKey(OdString(kSysVarKey));
  removed = registry->removeByKey(OdString(kSetVarKey));
  g_sysVarDictionary = nullptr;
}

OdSysVarInfoPtr findSysVar(const OdString& name) {
  if (!g_sysVarDictionary) return OdSysVarInfoPtr();
  OdRxObjectPtr item = g_sysVarDictionary->itemByKey(name);
  return OdSysVarInfoPtr(sysVarInfoOf(item.get()));
}

OdResBufPtr OdDbDatabase::sysVarByName(const OdString& name) {
  OdSysVarInfoPtr row = findSysVar(name);
  // The unknown-variable error belongs to the readers of drawing headers; a name read here that
  // names no row is plain invalid input.
  if (row.isNull() || !row->getter) throw OdError(eInvalidInput);
  return row->getter(this);
}

void setSysVarByName(OdDbDatabase* database, const OdString& name, const OdResBuf* value) {
  OdSysVarInfoPtr row = findSysVar(name);
  if (row.isNull()) throw makeUnknownSysvarError(name);
  if (!row->setter) throw OdError(eNotApplicable);
  // Nothing to write into, as the setters themselves do for a null database.
  if (!database) return;
  if (!row->converter) {
    row->setter(database, value);
    return;
  }
  if (!value) throw OdError(static_cast<OdResult>(68));
  // The caller's buffer stays as given: the converter works on a copy.
  OdResBufPtr stored = OdResBuf::createWithTypeCode(OdResBuf::kRtNone);
  stored->copyContentsFrom(value);
  row->converter(database, stored.get(), 1);
  row->setter(database, stored.get());
}

OdResBufPtr sysVarOutsideValue(OdDbDatabase* database, const OdString& name) {
  OdSysVarInfoPtr row = findSysVar(name);
  if (row.isNull()) throw makeUnknownSysvarError(name);
  OdResBufPtr value = row->getter(database);
  if (!value.isNull() && row->converter) row->converter(database, value.get(), 0);
  return value;
}
