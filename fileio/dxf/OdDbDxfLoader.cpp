// The DXF loader: the section walk, object creation by record name, the deferred fix-ups and the
// preview of a DXF file.
#include "fileio/dxf/OdDbDxfLoader.h"

#include "database/core/OdDbDatabaseInitialContents.h"
#include "database/core/OdDbLoadRepair.h"
#include "database/core/OdDbWrongKindLinks.h"
#include "fileio/OdDbClassRecordCheck.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "fileio/dxf/OdDxfHeaderReader.h"

#include "database/core/OdRxEvent.h"
#include "database/core/OdRxEventImpl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableImpl.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDataStorageSchema.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/entity/OdDbEntity.h"
#include "database/core/OdDbHostAppProgressMeter.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/core/OdDbRepairReport.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdDbClassNames.h"
#include "database/object/OdDbClassTable.h"
#include "database/proxies/OdDbProxyEntity.h"
#include "database/proxies/OdDbProxyObject.h"
#include "database/proxies/OdProxyClass.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/tables/OdDbNotFiniteNumbers.h"
#include "database/tables/OdDbSymbolTableImpl.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "database/blocks/OdDbBlockBegin.h"
#include "database/blocks/OdDbBlockEnd.h"
#include "fileio/dwg/OdDwgVersionNames.h"
#include "database/filers/OdDbAsciiDxfFilerImpl.h"
#include "database/filers/OdDbBinaryDxfFilerImpl.h"
#include "database/filers/OdDbCommonDxfFilerImpl.h"
#include "fileio/dxf/OdDbDxfProvisional.h"
#include "runtime/strings/OdAnsiString.h"
#include "database/tables/OdError_DuplicateRecordName.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/streams/OdStreamBuf.h"
#include "runtime/rx/RxInit.h"

ODRX_DEFINE_MEMBERS(OdDbDxfLoader, OdDbDxfLoadController, OD_T("OdDbDxfLoader"), OdDbDxfLoader::createWithoutFiler, 0,
                    0, 0, OD_T(""), OD_T(""), 0)

OdDbDxfLoader* OdDbDxfLoader::loaderOf(OdDbDxfFiler* filer) {
  OdDbDxfLoadController* load = OdDbDxfLoadController::loaderOf(filer);
  if (!load || !desc() || !load->supportsInterface(desc())) return nullptr;
  return static_cast<OdDbDxfLoader*>(load);
}

namespace {

// Message texts of the result table.
constexpr OdResult kMsgLoadingDxf = static_cast<OdResult>(824);
constexpr OdResult kMsgHeaderError = static_cast<OdResult>(830);
constexpr OdResult kMsgSyntaxError = static_cast<OdResult>(831);
constexpr OdResult kMsgObjectInvalidData = static_cast<OdResult>(767);
constexpr OdResult kMsgUnknownTable = static_cast<OdResult>(645);
constexpr OdResult kMsgIgnored = static_cast<OdResult>(646);
constexpr OdResult kMsgInvalid = static_cast<OdResult>(497);
constexpr OdResult kMsgSkip = static_cast<OdResult>(727);
constexpr OdResult kMsgFileTooShort = static_cast<OdResult>(729);
constexpr OdResult kMsgDwgFile = static_cast<OdResult>(450);
constexpr OdResult kMsgInvalidSubentity = static_cast<OdResult>(690);
constexpr OdResult kMsgRemoved = static_cast<OdResult>(516);
constexpr OdResult kMsgOwnerId = static_cast<OdResult>(537);
constexpr OdResult kMsgSetTo = static_cast<OdResult>(504);
constexpr OdResult kMsgDatabase = static_cast<OdResult>(451);
constexpr OdResult kMsgDuplicateHandle = static_cast<OdResult>(794);

// The repairs of a file whose sections, blocks or tables lack their ends or come out of order.
const OdDbRepairKind kSectionWithoutEnd{"1 section without its end is closed where the next record begins: ",
                                        " sections without their ends are closed where the next record begins, "
                                        "the first ",
                                        OdDbRepairKind::Detail::kAfterColon, 10};
const OdDbRepairKind kFileWithoutEnd{
    "1 file without its EOF is read to its end: ", " files without their EOF are read to their ends, the first ",
    OdDbRepairKind::Detail::kInParentheses, 10};
const OdDbRepairKind kTablesAfterUse{"1 TABLES section after the records that use it is read before them: ",
                                     " TABLES sections after the records that use them are read before them, the "
                                     "first ",
                                     OdDbRepairKind::Detail::kInParentheses, 10};
// A table whose name is missing, or names no kind of table: left out with its records.
const OdDbRepairKind kNamelessTableLeftOut{"1 table without its name is left out with its records: ",
                                           " tables without their names are left out with their records, the first ",
                                           OdDbRepairKind::Detail::kInParentheses, 10};
const OdDbRepairKind kUnknownTableLeftOut{
    "1 table of a kind this engine does not know is left out with its records: ",
    " tables of kinds this engine does not know are left out with their records, the first ",
    OdDbRepairKind::Detail::kInParentheses, 10};

const OdDbRepairKind kBlockRecordMissing{"1 block record the file lacks is made from its block: ",
                                         " block records the file lacks are made from their blocks, the first ",
                                         OdDbRepairKind::Detail::kInParentheses, 10};

constexpr OdInt32 kR12 = OdDb::kDwgVersionR12;  // 16: the last version of the old DXF forms
constexpr char kBinarySentinel[] = "AutoCAD Binary DXF\r\n\x1a";  // 21 characters and the zero
constexpr OdUInt32 kBinarySentinelSize = 22;
// A file of n bytes holds fewer than n items; every loop over items is bounded by this.
constexpr OdUInt64 kMinItemBytes = 2;

// The entity groups that a damaged file may leave between two records of ENTITIES.
bool isStrayEntityGroup(int code) {
  switch (code) {
    case 5:
    case 6:
    case 8:
    case 38:
    case 39:
    case 48:
    case 60:
    case 62:
    case 67:
    case 284:
    case 347:
    case 348:
    case 370:
    case 390:
    case 410:
    case 420:
    case 430: return true;
    default: return false;
  }
}

OdString upperCopy(const OdString& text) {
  OdString out(text);
  out.toUpperInPlace();
  return out;
}

bool equalsUpper(const OdString& text, const OdChar* upper) { return text.compareIgnoringCase(upper) == 0; }

OdRxClass* classByName(const OdString& name) {
  OdSmartPtr<OdRxDictionary> dictionary = classDictionary();
  if (dictionary.isNull()) return nullptr;
  OdRxObjectPtr entry = dictionary->itemByKey(name);
  return static_cast<OdRxClass*>(entry.heldObject());
}

OdDbHostAppServices* hostOf(OdDbDatabase* db) { return db ? db->appServices() : nullptr; }

OdString messageOf(OdDbDatabase* db, OdResult code) {
  OdDbHostAppServices* host = hostOf(db);
  return host ? host->formatCodeMessage(code) : OdString();
}

void reportFound(OdDbAuditInfo* audit) {
  audit->countFoundErrors(1);
  audit->countFixedErrors(1);
}

bool isEntity(const OdDbObject* object) {
  const OdRxClass* entity = OdDbEntity::desc();
  const OdRxClass* cls = object ? object->classDescriptor() : nullptr;
  return entity && cls && cls->isDerivedFromClass(entity);
}

// The text of bytes that read as themselves, one unit each.
OdString widenedText(const char* bytes, std::size_t n) {
  OdString text;
  if (n) {
    OdChar* out = text.openBufferWithLength(static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<OdChar>(static_cast<unsigned char>(bytes[i]));
  }
  return text;
}

// A record's name as read: kept as its bytes while they read as themselves and are few (most
// names), the text made only when asked for.
class RecordName {
 public:
  RecordName(const RecordName&) = delete;
  RecordName& operator=(const RecordName&) = delete;
  explicit RecordName(OdDbCommonDxfFilerImpl& filer) {
    const char* bytes = nullptr;
    std::size_t n = 0;
    if (filer.plainValueText(bytes, n) && n <= sizeof m_bytes) {
      std::memcpy(m_bytes, bytes, n);
      m_length = n;
      m_plain = true;
    } else {
      m_text = filer.readString();
      m_made = true;
    }
  }
  bool plain() const { return m_plain; }
  const char* bytes() const { return m_bytes; }
  std::size_t length() const { return m_length; }
  const OdString& text() {
    if (!m_made) {
      m_text = widenedText(m_bytes, m_length);
      m_made = true;
    }
    return m_text;
  }

 private:
  char m_bytes[64];
  std::size_t m_length = 0;
  bool m_plain = false;
  bool m_made = false;
  OdString m_text;
};

// The record whose groups start at the filer's position, for the scope's life: a record without
// subclass markers is read again from there.
struct RecordPlaceScope {
  OdDbCommonDxfFilerImpl& filer;
  const OdDbCommonDxfFilerImpl::RecordPlace outer;
  const OdUInt32 outerMiscounts;
  explicit RecordPlaceScope(OdDbCommonDxfFilerImpl& f)
      : filer(f), outer(f.beginRecord()), outerMiscounts(f.takeMiscounts()) {}
  RecordPlaceScope(const RecordPlaceScope&) = delete;
  RecordPlaceScope& operator=(const RecordPlaceScope&) = delete;
  ~RecordPlaceScope() {
    filer.endRecord(outer);
    filer.addMiscounts(outerMiscounts);
  }
};

// The stub of a fresh id from the handle.
OdDbIdStub* stubOf(const OdDbObjectId& id) {
  if (!id.stub()) throw OdError(eNullObjectId);
  return id.stub();
}

struct KeyLess {
  bool operator()(const OdDbDxfLoader::DXFClassItem& item, const OdString& name) const {
    return item.key.compareIgnoringCase(name) < 0;
  }
};

// Binary search in a list sorted by compareIgnoringCase of the keys.
template <class List>
auto findItem(List& list, const OdString& name) {
  auto it = std::lower_bound(list.begin(), list.end(), name, KeyLess());
  if (it != list.end() && it->key.compareIgnoringCase(name) == 0) return it;
  return list.end();
}

void putItem(std::vector<OdDbDxfLoader::DXFClassItem>& list, const OdString& name, OdRxClass* cls) {
  auto it = std::lower_bound(list.begin(), list.end(), name, KeyLess());
  if (it != list.end() && it->key.compareIgnoringCase(name) == 0) {
    it->name = name;
    it->cls = cls;
    return;
  }
  OdDbDxfLoader::DXFClassItem item;
  item.name = name;
  item.key = upperCopy(name);
  item.cls = cls;
  list.insert(it, item);
}

// The after-load step of objects read from the file: as a DWG load gives it to every object read,
// but only once every record is read, since the round-trip data of a record may name records
// further on in the file. The steps queued one after another share one resolver, which runs them
// newest first as single resolvers would run.
class UpgradeBatchDxfLoadResolver : public DxfLoadResolver {
 public:
  explicit UpgradeBatchDxfLoadResolver(int version) : m_version(version) {}
  int version() const { return m_version; }
  void add(const OdDbObjectId& id) { m_ids.push_back(id); }
  void resolve() override {
    for (std::size_t i = m_ids.size(); i-- > 0;) upgradeOne(m_ids[i]);
  }

 private:
  void upgradeOne(const OdDbObjectId& id) const {
    if (id.isErasedOrMissing()) return;
    OdDbObjectPtr object = id.fetchObject(OdDb::kForWrite);
    if (object.isNull()) return;
    try {
      object->notifyStubOnce(1, m_version, nullptr);
      // As after a DWG load: a loaded object closes unmodified.
      OdDbObjectImpl::getImpl(object.get())
          ->setFlags(OdDbObjectImpl::kModified | OdDbObjectImpl::kGraphicsChanged, false);
    } catch (const OdError&) {
      // A failed conversion leaves the object as read; the load goes on.
      if (OdDbHostAppServices* host = hostOf(id.databaseOf())) host->warnCodeWithObjectPlain(eObjectImproperlyRead, id);
    }
  }

  std::vector<OdDbObjectId> m_ids;
  int m_version;
};

void queueObjectUpgrade(OdDbDxfLoader& loader, OdDbObject* object, int version) {
  if (!object || isEntity(object)) return;
  // Block records keep the names the file gives them: their step would number anonymous blocks
  // again, as for the stems a DWG file keeps.
  if (OdDbBlockTable::desc() && object->classDescriptor()->isDerivedFromClass(OdDbBlockTable::desc())) return;
  if (OdDbBlockTableRecord::desc() && object->classDescriptor()->isDerivedFromClass(OdDbBlockTableRecord::desc()))
    return;
  const OdDbObjectId id = object->ownId();
  OdDbIdStub* stub = id.stub();
  if (!stub || stub->flagSet(OdDbIdStub::kUpgraded)) return;
  loader.queueUpgrade(id, version);
}

}  // namespace

// The record whose groups are read, for its life; records read inside it (a polyline's vertices)
// stand before it.
struct OdDbDxfLoader::ReadingRecord {
  ReadingRecord(const ReadingRecord&) = delete;
  ReadingRecord& operator=(const ReadingRecord&) = delete;
  ReadingRecord(const OdDbDxfLoader::ReadingRecord*& innermost, RecordName* record, const OdChar* fixedName,
                const OdDbIdStub* recordStub)
      : name(record), fixed(fixedName), stub(recordStub), m_innermost(innermost), m_outer(innermost) {
    m_innermost = this;
  }
  ~ReadingRecord() { m_innermost = m_outer; }
  OdString text() const { return name ? name->text() : OdString(fixed); }
  RecordName* name;
  const OdChar* fixed;
  const OdDbIdStub* stub;

 private:
  const ReadingRecord*& m_innermost;
  const ReadingRecord* m_outer;
};

// -------------------------------------------------------------------------------------------------
// Resolvers.

void OdDbDxfLoader::queueResolver(DxfLoadResolver* resolver) {
  if (!resolver) return;
  resolver->m_next = m_resolvers;
  resolver->m_filer = m_filer.get();
  resolver->addReference();
  m_resolvers = resolver;
}

void OdDbDxfLoader::queueUpgrade(const OdDbObjectId& id, int version) {
  if (m_upgradeBatch && m_upgradeBatch == m_resolvers) {
    auto* batch = static_cast<UpgradeBatchDxfLoadResolver*>(m_upgradeBatch);
    if (batch->version() == version) {
      batch->add(id);
      return;
    }
  }
  OdSmartPtr<UpgradeBatchDxfLoadResolver> batch = OdRxObjectImpl<UpgradeBatchDxfLoadResolver>::createObject(version);
  batch->add(id);
  queueResolver(batch.get());
  m_upgradeBatch = batch.get();
}

void OdDbDxfLoader::runResolvers() {
  // Steps queued while the resolvers run each get their own resolver.
  m_upgradeBatch = nullptr;
  // Each is unlinked before it is released, so a resolver that throws leaves a list that the
  // destructor still releases.
  while (DxfLoadResolver* head = m_resolvers) {
    head->resolve();
    m_resolvers = head->m_next;
    head->m_next = nullptr;
    head->releaseReference();
  }
}

// -------------------------------------------------------------------------------------------------
// Life.

OdDbDxfLoader::OdDbDxfLoader() {
  m_counter = 1;
  fillClassDictionary();
}

OdDbDxfLoader::OdDbDxfLoader(OdDbDxfFiler* filer) {
  OdDbCommonDxfFilerImpl* common =
      filer ? static_cast<OdDbCommonDxfFilerImpl*>(filer->queryInterface(OdDbCommonDxfFilerImpl::desc())) : nullptr;
  if (!common)
    throw OdError_NotThatKindOfClass(filer ? filer->classDescriptor() : nullptr, OdDbCommonDxfFilerImpl::desc());
  m_filer = OdSmartPtr<OdDbCommonDxfFilerImpl>(common, kOdAdopt);
  m_filer->attachController(this);
  m_counter = 1;
  fillClassDictionary();
}

OdDbDxfLoader::~OdDbDxfLoader() {
  // Pending resolvers are released without running; iteratively, however long the list.
  while (DxfLoadResolver* head = m_resolvers) {
    m_resolvers = head->m_next;
    head->m_next = nullptr;
    head->releaseReference();
  }
  if (!m_filer.isNull() && m_filer->attachedController() == this) m_filer->attachController(nullptr);
}

OdRxObjectPtr OdDbDxfLoader::createWithoutFiler() {
  return OdRxObjectPtr(static_cast<OdRxObject*>(new OdRxObjectImpl<OdDbDxfLoader>()), kOdAdopt);
}

OdSmartPtr<OdDbDxfLoader> OdDbDxfLoader::createObject(OdDbDxfFiler* filer) {
  return OdRxObjectImpl<OdDbDxfLoader>::createObject(filer);
}

void OdDbDxfLoader::fillClassDictionary() {
  // Every class's DXF name in the order of the class dictionary's indexes, then the names that
  // stand for several classes, sorted once by key. The result is what putting them one by one
  // gives: a later name with an equal key takes the entry over, class and name. A key is the
  // name's upper case, so keys order by their units as names do ignoring case; an ASCII name without
  // small letters is its own key.
  struct Put {
    OdString name;
    OdString key;
    OdRxClass* cls;
  };
  std::vector<Put> puts;
  const auto put = [&puts](const OdString& name, OdRxClass* cls) {
    const OdChar* units = name.c_str();
    const int length = name.getLength();
    int i = 0;
    while (i < length && units[i] < 0x80 && !(units[i] >= u'a' && units[i] <= u'z')) ++i;
    puts.push_back(Put{name, i == length ? name : upperCopy(name), cls});
  };
  OdSmartPtr<OdRxDictionary> dictionary = classDictionary();
  if (!dictionary.isNull()) {
    // The live entries below the entry count, taken under one hold of the dictionary's lock.
    const OdUInt32 count = dictionary->entryCount();
    std::vector<OdRxObjectPtr> entries;
    entries.reserve(count);
    if (OdRxDictionaryIteratorPtr it = dictionary->createIterator(kRxIterByIndex); !it.isNull()) {
      for (; !it->isDone() && it->currentIndex() < count; it->advance()) entries.push_back(it->currentObject());
    } else {
      for (OdUInt32 i = 0; i < count; ++i)
        if (dictionary->hasIndex(i)) entries.push_back(dictionary->itemAtIndex(i));
    }
    puts.reserve(entries.size() + 5);
    for (const OdRxObjectPtr& entry : entries) {
      OdRxClass* cls = static_cast<OdRxClass*>(entry.heldObject());
      if (!cls) continue;
      const OdString dxfName = cls->dxfName();
      if (!dxfName.isEmpty()) put(dxfName, cls);
    }
  }
  // The names that stand for several classes go to the provisional entities.
  if (OdDbDxfDimension::desc()) put(OdString(OD_T("DIMENSION")), OdDbDxfDimension::desc());
  if (OdDbDxfInsert::desc()) put(OdString(OD_T("INSERT")), OdDbDxfInsert::desc());
  if (OdDbDxfVertex::desc()) put(OdString(OD_T("VERTEX")), OdDbDxfVertex::desc());
  if (OdDbDxfPolyline::desc()) put(OdString(OD_T("POLYLINE")), OdDbDxfPolyline::desc());
  if (OdRxClass* line = classByName(OdString(OD_T("AcDbLine")))) put(OdString(OD_T("3DLINE")), line);

  std::vector<std::u16string_view> keys;
  std::vector<OdUInt32> order;
  keys.reserve(puts.size());
  order.reserve(puts.size());
  for (const Put& p : puts) {
    order.push_back(static_cast<OdUInt32>(keys.size()));
    keys.emplace_back(p.key.c_str(), static_cast<std::size_t>(p.key.getLength()));
  }
  std::stable_sort(order.begin(), order.end(), [&keys](OdUInt32 a, OdUInt32 b) { return keys[a] < keys[b]; });
  std::vector<DXFClassItem> classes;
  classes.reserve(puts.size());
  for (std::size_t i = 0; i < order.size();) {
    std::size_t last = i;
    while (last + 1 < order.size() && keys[order[last + 1]] == keys[order[i]]) ++last;
    const Put& first = puts[order[i]];
    const Put& latest = puts[order[last]];
    classes.push_back(DXFClassItem{latest.name, first.key, OdRxClassPtr(latest.cls)});
    i = last + 1;
  }
  if (m_classes.empty()) {
    m_classes = std::move(classes);
  } else {
    for (const DXFClassItem& item : classes) putItem(m_classes, item.name, item.cls.get());
  }

  // The data-storage records, when their classes are there.
  if (OdRxClass* record = classByName(OdString(OD_T("OdDs::Record"))))
    putItem(m_dataStorageClasses, OdString(OD_T("ACDSRECORD")), record);
  if (OdRxClass* schema = classByName(OdString(OD_T("OdDs::Schema"))))
    putItem(m_dataStorageClasses, OdString(OD_T("ACDSSCHEMA")), schema);
}

void OdDbDxfLoader::addClassMapping(const OdString& dxfName, OdRxClass* cls) {
  m_recentDxfNameCount = 0;
  m_recentDxfNameNext = 0;
  m_recentDxfNameHit = 0;
  putItem(m_classes, dxfName, cls);
}

OdRxClass* OdDbDxfLoader::classForDxfName(const OdString& dxfName) const {
  // The last one found first: records of one kind often follow each other.
  const int length = dxfName.getLength();
  for (unsigned k = 0; k < m_recentDxfNameCount; ++k) {
    const unsigned i = (m_recentDxfNameHit + k) % m_recentDxfNameCount;
    const OdString& name = m_recentDxfNames[i].name;
    if (name.getLength() == length && name == dxfName) {
      m_recentDxfNameHit = i;
      return m_recentDxfNames[i].cls;
    }
  }
  auto it = findItem(m_classes, dxfName);
  OdRxClass* cls = it == m_classes.end() ? nullptr : it->cls.get();
  RecentDxfName& slot = m_recentDxfNames[m_recentDxfNameNext];
  slot.name = dxfName;
  slot.cls = cls;
  slot.comparable = false;  // classForPlainDxfName gives the bytes of the names it looks up
  m_recentDxfNameHit = m_recentDxfNameNext;
  m_recentDxfNameNext = (m_recentDxfNameNext + 1) % kRecentDxfNames;
  if (m_recentDxfNameCount < kRecentDxfNames) ++m_recentDxfNameCount;
  return cls;
}

OdRxClass* OdDbDxfLoader::classForPlainDxfName(const char* bytes, std::size_t n) const {
  // The same walk of the names kept as classForDxfName takes; a name met there is the same text,
  // which a plain name (ASCII) is when the bytes are the same. A name kept without its bytes is
  // found again by classForDxfName.
  for (unsigned k = 0; k < m_recentDxfNameCount; ++k) {
    const unsigned i = (m_recentDxfNameHit + k) % m_recentDxfNameCount;
    const RecentDxfName& recent = m_recentDxfNames[i];
    if (recent.comparable && recent.length == n && std::memcmp(recent.bytes, bytes, n) == 0) {
      m_recentDxfNameHit = i;
      return recent.cls;
    }
  }
  OdRxClass* cls = classForDxfName(widenedText(bytes, n));
  // The name is now the last one kept (classForDxfName found it there or put it there).
  RecentDxfName& kept = m_recentDxfNames[m_recentDxfNameHit];
  if (n <= sizeof kept.bytes) {
    if (n) std::memcpy(kept.bytes, bytes, n);
    kept.length = static_cast<unsigned char>(n);
    kept.comparable = true;
  }
  return cls;
}

namespace {

// A new object of the class, or null when there is none or the class makes none.
OdDbObjectPtr createObjectOfClass(OdRxClass* cls) {
  if (!cls) return OdDbObjectPtr();
  OdRxObjectPtr created;
  try {
    created = cls->createInstance();
  } catch (const OdError& error) {
    // A class registered without a creation function makes nothing.
    if (error.code() != eNotInitializedYet && error.code() != eNotApplicable) throw;
    return OdDbObjectPtr();
  }
  return OdDbObjectPtr::cast(created.get());
}

}  // namespace

OdDbObjectPtr OdDbDxfLoader::createObjectForDxfName(const OdString& dxfName) const {
  return createObjectOfClass(classForDxfName(dxfName));
}

OdDbCommonDxfFilerImpl& OdDbDxfLoader::requireFiler() const {
  if (m_filer.isNull()) throw OdError(eNotApplicable);
  return *m_filer;
}

// -------------------------------------------------------------------------------------------------
// The stream.

OdDbFilerControllerPtr newDxfLoaderForStream(OdStreamBuf* stream) {
  if (!stream) throw OdError(eInvalidInput);
  OdUInt8 head[kBinarySentinelSize + 2] = {};
  const OdUInt64 length = stream->streamLength();
  const OdUInt32 count = length < sizeof(head) ? static_cast<OdUInt32>(length) : static_cast<OdUInt32>(sizeof(head));
  stream->seekTo(0, OdStreamBuf::kSeekFromStart);
  if (count) stream->readBytes(head, count);
  stream->seekTo(0, OdStreamBuf::kSeekFromStart);
  // The first 18 characters choose the encoding; the rest of the sentinel must follow.
  const bool binary = count >= 18 && std::memcmp(head, kBinarySentinel, 18) == 0;
  OdDbDxfFilerPtr filer;
  OdUInt32 dataStart = 0;
  if (binary) {
    if (count < kBinarySentinelSize) throw OdError(eUnexpectedEndOfFile);
    if (std::memcmp(head, kBinarySentinel, kBinarySentinelSize) != 0) throw OdError(eBadDxfFile);
    OdDbBinaryDxfFilerImplPtr binaryFiler = newBinaryDxfFiler();
    binaryFiler->setCodeWidth(count >= kBinarySentinelSize + 2 && head[22] == 0 && head[23] == 0 ? 2 : 1);
    filer = binaryFiler.get();
    dataStart = kBinarySentinelSize;
  } else {
    filer = newAsciiDxfFiler();
  }
  OdDbFilerControllerPtr controller = newDxfLoader(filer.get());
  OdDbDxfLoader* loader = static_cast<OdDbDxfLoader*>(controller.get());
  loader->attachStream(stream);
  loader->setDataStart(dataStart);
  return controller;
}

OdDbFilerControllerPtr newDxfLoader(OdDbDxfFiler* filer) {
  if (!filer) throw OdError(eInvalidInput);
  OdSmartPtr<OdDbDxfLoader> loader = OdDbDxfLoader::createObject(filer);
  return OdDbFilerControllerPtr(loader.get());
}

// -------------------------------------------------------------------------------------------------
// The load.

void OdDbDxfLoader::readPreviewImages() {}

void OdDbDxfLoader::readPreviewAtHeaderAddress() { readThumbnail(m_thumbnail); }

void OdDbDxfLoader::runLoad() {
  if (!m_database || m_filer.isNull() || !m_stream) return;
  OdSmartPtr<OdRxEventImpl> events = OdSmartPtr<OdRxEventImpl>::cast(findRxEventObject());
  if (events) events->notifyDxfReadStarted(m_database);
  try {
    readFile();
  } catch (...) {
    if (events) events->notifyDxfReadAborted(m_database);
    throw;
  }
  if (events) events->notifyDxfReadCompleted(m_database);
}

void OdDbDxfLoader::updateProgress() {
  if (m_filer.isNull()) return;
  const OdUInt64 due = m_filer->position() / m_bytesPerStep;
  while (m_progressSteps < due && m_progressSteps < 100) {
    ++m_progressSteps;
    if (m_meter) m_meter->meterProgress();
  }
}

void OdDbDxfLoader::readFile() {
  OdDbCommonDxfFilerImpl& filer = requireFiler();
  OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(m_database);
  if (m_meter) {
    m_meter->start(messageOf(m_database, kMsgLoadingDxf));
    m_meter->setLimit(100);
  }
  m_progressSteps = 0;
  const OdUInt64 length = m_stream->streamLength();
  m_bytesPerStep = length / 100 ? length / 100 : 1;
  m_itemBound = length / kMinItemBytes + 16;

  const bool emptyDatabase = impl->blockTableId().isNull();
  m_fillsEmptyDatabase = emptyDatabase;
  // A file that stops after a whole record ends there as at its EOF.
  struct SupplyScope {
    OdDbCommonDxfFilerImpl& filer;
    ~SupplyScope() { filer.supplyEndOfFile(false); }
  } supplyScope{filer};
  filer.supplyEndOfFile(true);
  filer.seekTo(static_cast<OdInt64>(m_dataStart), OdStreamBuf::kSeekFromStart);
  filer.setLineNumber(0);

  // The version decides how everything else reads, so the HEADER section is scanned first.
  const OdUInt64 start = filer.position();
  const OdUInt64 startLine = filer.lineNumber();
  OdInt32 version = kR12;
  OdUInt64 seed = 0, headerStart = 0, headerLine = 0;
  prescanHeader(version, seed, headerStart, headerLine);
  filer.seekTo(static_cast<OdInt64>(start), OdStreamBuf::kSeekFromStart);
  filer.setLineNumber(startLine);
  if (version == OdDb::kDwgVersionUnknown) throw OdError(eInvalidFileVersion);
  setFileVersion(static_cast<OdDb::DwgVersion>(version), 0);
  if (emptyDatabase) seed = odDbFileHandleSeed(m_database, seed, OD_T("header variable $HANDSEED"));

  if (emptyDatabase) {
    const OdInt32 codePage = impl->header().DWGCODEPAGE;
    m_database->setCurrentFileVersion(version, 0);
    impl->setLoadedFileVersion(version, 0);
    if (seed) impl->setHandleSeed(seed);
    // Old files need not carry the tables and the standard records.
    if (version <= kR12) {
      m_database->fillDefaultContents(0);
      // Filling resets the header, the seed with it.
      if (seed > impl->handleSeed()) impl->setHandleSeed(seed);
    }
    if (headerStart) {
      m_sectionName = OD_T("HEADER");
      filer.seekTo(static_cast<OdInt64>(headerStart), OdStreamBuf::kSeekFromStart);
      filer.setLineNumber(headerLine);
      try {
        readHeaderSection();
      } catch (const OdError&) {
        if (OdDbHostAppServices* host = hostOf(m_database))
          host->warnObject(host->formatCodeMessage(kMsgHeaderError, static_cast<int>(filer.lineNumber())));
        throw;
      }
      noteSectionEnd(OdString(OD_T("HEADER")));
    }
    const OdInt32 now = impl->header().DWGCODEPAGE;
    if (now == 0 || now == 1) impl->header().DWGCODEPAGE = codePage;
  }

  // What the loader makes while records are still to come keeps clear of the file's handles.
  struct ReserverScope {
    OdDbDatabaseFiling* impl;
    ~ReserverScope() { impl->setFileHandleReserver(nullptr); }
  } reserverScope{impl};
  if (emptyDatabase && version > kR12) impl->setFileHandleReserver(this);
  struct ReferenceLogScope {
    OdDbCommonDxfFilerImpl& filer;
    ~ReferenceLogScope() {
      filer.logReferences(nullptr);
      filer.setReferenceReader(nullptr);
    }
  } referenceLogScope{filer};
  m_readReferences.clear();
  if (emptyDatabase) filer.logReferences(&m_readReferences);
  try {
    readSections(version <= kR12 && emptyDatabase, emptyDatabase);
  } catch (const OdError& error) {
    OdDbAuditInfo* audit = currentAuditInfo();
    if (error.code() == eUnexpectedEndOfFile && audit) {
      reportFound(audit);
      audit->reportNamedError(messageOf(m_database, kMsgDwgFile), messageOf(m_database, kMsgFileTooShort), OdString(),
                              OdString());
    } else {
      if (OdDbHostAppServices* host = hostOf(m_database))
        host->warnObject(host->formatCodeMessage(kMsgSyntaxError, static_cast<int>(filer.lineNumber())));
      throw;
    }
  }
  impl->setFileHandleReserver(nullptr);
  filer.logReferences(nullptr);
  takeSharedHandlesByKind();
  std::vector<OdDbDxfReadReference>().swap(m_readReferences);

  // A later file may leave out its OBJECTS section: the root dictionary that the layouts and the
  // other dictionaries hang from is made.
  if (emptyDatabase && version > kR12 && impl->namedObjectsDictionaryId().isNull()) {
    OdSmartPtr<OdDbDictionary> named = OdDbDictionary::createObject();
    impl->namedObjectsDictionaryId() = m_database->addObjectToDatabase(named.heldObject());
  }

  OdDbObjectPtr blockTable = impl->blockTableId().fetchObjectOrThrow(OdDb::kForRead);
  blockTable = nullptr;
  if (emptyDatabase) {
    impl->setLoadedRecordsMarker(1);
    // The held names and view before the steps after the load: the completion would otherwise make a
    // default "*Active" record, and report current records the file names in its header as missing.
    applyKeptHeaderValues();
  }
  if (m_meter) m_meter->stop();
}

OdDbLoadHandover OdDbDxfLoader::handOver() {
  OdDbLoadHandover handover;
  handover.version = fileVersion(&handover.maintenance);
  handover.fileFormat = 1;
  handover.loadedRecordsMarker = m_fillsEmptyDatabase ? 1 : 0;
  handover.namesStandardIds = false;
  // A file read into a drawing of its own keeps no layout's list of viewports, and names its
  // blocks by name.
  handover.keepsLayoutViewportLists = !m_fillsEmptyDatabase;
  handover.bindsBlockLinksAsRead = !m_fillsEmptyDatabase;
  handover.listsTableRecordsByHandle = false;
  handover.parksHeaderRoundTrip = handover.version <= OdDb::kDwgVersionR14;
  handover.parksOldVariableDictionary = handover.version <= OdDb::kDwgVersionR2000;
  handover.parksVariableDictionary = handover.version > OdDb::kDwgVersionR2000;
  handover.upgradesObjectsAsRead = false;
  handover.ownerless.swap(m_ownerless);
  handover.ownerCandidates.swap(m_sectionObjects);
  return handover;
}

void OdDbDxfLoader::resolveDeferredReferences() {
  runResolvers();
  linkXrefDependentRecords();
}

void OdDbDxfLoader::linkXrefDependentRecords() {
  OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(m_database);
  OdDbObjectPtr blockTable = impl->blockTableId().fetchObject(OdDb::kForRead);
  if (blockTable.isNull()) return;
  const OdDbObjectId tables[] = {impl->blockTableId(),     impl->linetypeTableId(), impl->layerTableId(),
                                 impl->textStyleTableId(), impl->viewTableId(),     impl->ucsTableId(),
                                 impl->regAppTableId(),    impl->dimStyleTableId()};
  for (const OdDbObjectId& tableId : tables) {
    OdDbObjectPtr object = tableId.fetchObject(OdDb::kForRead);
    OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::tryCast(object.get());
    if (table.isNull()) continue;
    for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance()) {
      OdDbSymbolTableRecordPtr record = it->openCurrent();
      if (record.isNull() || !record->isDependent()) continue;
      OdDbSymbolTableRecordImpl::getImpl(record.get())->resolveXrefBlockFromName(blockTable.get());
    }
  }
}

// -------------------------------------------------------------------------------------------------
// Sections.

OdString OdDbDxfLoader::findNextSection() {
  OdDbCommonDxfFilerImpl& filer = requireFiler();
  const RecordScope between(m_passingOver);
  for (OdUInt64 guard = 0; guard < m_itemBound; ++guard) {
    if (filer.nextGroupCode() != 0) continue;
    const OdString value = filer.readString();
    if (equalsUpper(value, OD_T("EOF"))) return OdString();
    if (!equalsUpper(value, OD_T("SECTION"))) continue;
    const int code = filer.nextGroupCode();
    // A file that ends after a SECTION ends there.
    if (code == 0 && filer.atSuppliedEnd()) return OdString();
    if (code != 2) throw OdError(eBadDxfSequence);
    return filer.readString();
  }
  throw OdError(eBadDxfFile);
}

void OdDbDxfLoader::readSections(bool r12, bool emptyDatabase) {
  OdDbCommonDxfFilerImpl& filer = requireFiler();
  bool defaultsMade = false;
  auto makeDefaults = [&]() {
    if (!emptyDatabase || defaultsMade) return;
    defaultsMade = true;
    // Old files get the standard records; later ones the tables they leave out, and layer "0".
    if (r12) {
      createR12DefaultRecords();
    } else {
      odDbAddMissingSymbolTables(m_database);
      dxfEnsureLayerZero(m_database);
      // The records the entities to come may name: a file from another writer may lack them.
      OdDbLoadRepair(m_database, currentAuditInfo()).completeTableRecords();
    }
  };
  // A later file's blocks, entities and objects name the records of its tables by handle: a TABLES
  // section found after them is read first, where it stands (once, before the first of them).
  bool tablesRead = false;
  OdUInt64 tablesReadAhead = 0;
  const bool findsTables = emptyDatabase && m_version > kR12;
  // The header is read before.
  bool sectionRead = !m_sectionName.isEmpty();
  for (OdUInt64 guard = 0; guard < m_itemBound; ++guard) {
    OdString name;
    try {
      name = findNextSection();
    } catch (const OdError& error) {
      // The data end after a whole section, or what follows it does not read as groups: the EOF
      // is missing, and what was read stands.
      const bool stopped = error.code() == eInvalidGroupCode;
      if ((error.code() != eUnexpectedEndOfFile && !stopped) || !sectionRead) throw;
      OdString detail = OdString(OD_T("after the section ")) + m_sectionName;
      if (stopped) detail += OD_T(", where what follows does not read as groups");
      odDbNoteRepair(m_database, kFileWithoutEnd, OdDbRepair{OD_T("DXF file"), OdString(), detail});
      break;
    }
    if (name.isEmpty() && filer.atSuppliedEnd()) {
      // The data end after whole records: what was read stands, and the file's missing EOF is
      // named as the ends of what it left open are.
      if (!sectionRead) throw OdError(eUnexpectedEndOfFile);
      odDbNoteRepair(m_database, kFileWithoutEnd,
                     OdDbRepair{OD_T("DXF file"), OdString(), OdString(OD_T("after the section ")) + m_sectionName});
      break;
    }
    if (name.isEmpty()) break;
    sectionRead = true;
    m_sectionName = name;
    if (findsTables && !tablesRead &&
        (name == OdString(OD_T("BLOCKS")) || name == OdString(OD_T("ENTITIES")) || name == OdString(OD_T("OBJECTS")))) {
      tablesRead = true;
      tablesReadAhead = readTablesAhead(name);
      m_sectionName = name;
    }
    if (name == OdString(OD_T("CLASSES"))) {
      readClassesSection();
    } else if (name == OdString(OD_T("TABLES"))) {
      if (tablesReadAhead && filer.position() == tablesReadAhead) continue;  // read already
      tablesRead = true;
      readTablesSection();
      makeDefaults();
    } else if (name == OdString(OD_T("BLOCKS"))) {
      makeDefaults();
      readBlocksSection();
    } else if (name == OdString(OD_T("ENTITIES"))) {
      makeDefaults();
      readEntitiesSection();
    } else if (name == OdString(OD_T("OBJECTS"))) {
      makeDefaults();
      readObjectsSection();
    } else if (name == OdString(OD_T("THUMBNAILIMAGE"))) {
      readThumbnailSection(m_thumbnail);
      noteSectionEnd(name);
      continue;
    } else if (name == OdString(OD_T("ACDSDATA")) && !r12) {
      readDataStorageSection();
      continue;
    } else {
      continue;  // the search for the next section passes over its items
    }
    updateProgress();
  }
  makeDefaults();
  // A file that ends before its blocks and entities (after its header, classes or tables) gets the
  // block table and the spaces a whole one holds, as its entities would.
  if (emptyDatabase) {
    OdDbObjectId modelId, paperId;
    spaceIds(modelId, paperId);
  }
}

OdUInt64 OdDbDxfLoader::readTablesAhead(const OdString& sectionName) {
  OdDbCommonDxfFilerImpl& filer = requireFiler();
  const OdUInt64 at = filer.position();
  const OdUInt64 line = filer.lineNumber();
  OdUInt64 found = 0;
  try {
    // A file without one mostly holds not even its name after here: its items are not read twice.
    const bool named = bytesFollow(at, "TABLES");
    for (OdUInt64 guard = 0; named && guard < m_itemBound && !found; ++guard) {
      if (filer.nextGroupCode() != 0) continue;
      const OdString value = filer.readString();
      if (equalsUpper(value, OD_T("EOF"))) break;
      if (!equalsUpper(value, OD_T("SECTION")) || filer.nextGroupCode() != 2) continue;
      if (filer.readString() == OdString(OD_T("TABLES"))) found = filer.position();
    }
  } catch (const OdError& error) {
    if (error.code() != eUnexpectedEndOfFile) throw;
  }
  // A file without one gets the tables made afresh, as an old file does; the block records its
  // blocks need are named as they are made.
  if (found) {
    m_sectionName = OD_T("TABLES");
    readTablesSection();
    odDbNoteRepair(m_database, kTablesAfterUse,
                   OdDbRepair{OD_T("section TABLES"), OdString(), OdString(OD_T("after the section ")) + sectionName});
  }
  filer.seekTo(static_cast<OdInt64>(at), OdStreamBuf::kSeekFromStart);
  filer.setLineNumber(line);
  return found;
}

void OdDbDxfLoader::noteSectionEnd(const OdString& sectionName) {
  OdDbCommonDxfFilerImpl& filer = requireFiler();
  if (filer.nextGroupCode() == 0) {
    const OdString end = filer.readString();
    if (!equalsUpper(end, OD_T("ENDSEC"))) endsSectionWithoutEnd(sectionName, end);
  }
  filer.replayCurrentItem();
}

bool OdDbDxfLoader::bytesFollow(OdUInt64 from, const char* text) {
  const std::size_t n = std::strlen(text);
  constexpr std::size_t kChunk = 1 << 16;
  std::vector<char> window(kChunk + n);
  std::size_t kept = 0;
  const OdUInt64 length = m_stream->streamLength();
  // The filer reads on from where the stream stands, past what it holds in its buffer.
  const OdUInt64 resume = m_stream->currentPosition();
  m_stream->seekTo(static_cast<OdInt64>(from), OdStreamBuf::kSeekFromStart);
  bool found = false;
  for (OdUInt64 at = from; at < length && !found;) {
    const std::size_t chunk = static_cast<std::size_t>(std::min<OdUInt64>(kChunk, length - at));
    m_stream->readBytes(window.data() + kept, static_cast<OdUInt32>(chunk));
    at += chunk;
    const std::size_t filled = kept + chunk;
    found = std::search(window.data(), window.data() + filled, text, text + n) != window.data() + filled;
    // The last bytes stay, for a text that lies across two chunks.
    kept = std::min(n - 1, filled);
    std::memmove(window.data(), window.data() + filled - kept, kept);
  }
  m_stream->seekTo(static_cast<OdInt64>(resume), OdStreamBuf::kSeekFromStart);
  return found;
}

bool OdDbDxfLoader::endsSectionWithoutEnd(const OdString& sectionName, const OdString& recordName) {
  if (!equalsUpper(recordName, OD_T("SECTION")) && !equalsUpper(recordName, OD_T("EOF"))) return false;
  odDbNoteRepair(m_database, kSectionWithoutEnd,
                 OdDbRepair{OdString(OD_T("section ")) + sectionName, OdString(),
                            OdString(OD_T("no ENDSEC before ")) + odDbDxfRecordEndingAt(m_filer.get(), recordName)});
  return true;
}

void OdDbDxfLoader::readClassesSection() {
  OdDbCommonDxfFilerImpl& filer = requireFiler();
  OdRxDictionary* fileClasses = OdDbDatabaseFiling::of(m_database)->classDictionary();
  for (OdUInt64 guard = 0; guard < m_itemBound; ++guard) {
    if (filer.nextGroupCode() != 0) throw OdError(eInvalidGroupCode);
    const OdString value = filer.readString();
    if (equalsUpper(value, OD_T("ENDSEC"))) return;
    if (endsSectionWithoutEnd(m_sectionName, value)) {
      filer.replayCurrentItem();
      return;
    }
    if (!equalsUpper(value, OD_T("CLASS"))) throw OdError(eBadDxfSequence);
    OdString dxfName, className, appName;
    OdUInt32 proxyFlags = 0;
    bool isEntityClass = false;
    bool wasAZombie = true;
    while (!filer.atNextObjectStart()) {
      switch (filer.nextGroupCode()) {
        case 1: dxfName = filer.readString(); break;
        case 2: className = filer.readString(); break;
        case 3: appName = filer.readString(); break;
        case 90: proxyFlags = filer.readUInt32(); break;
        case 280: wasAZombie = filer.readInt8() != 0; break;
        case 281: isEntityClass = filer.readInt8() != 0; break;
        default: break;
      }
    }
    OdRxClass* registered = classByName(className);
    if (!registered && loadsClassModule(appName)) registered = classByName(className);
    OdRxClassPtr cls = registered;
    if (!registered) {
      cls = odDbNewStoredClass(className, dxfName, appName, proxyFlags, isEntityClass);
      static_cast<OdProxyClass*>(cls.get())->setWasAZombie(wasAZombie);
    }
    if (fileClasses && !className.isEmpty()) fileClasses->storeByKey(className, cls.get());
    if (dxfName.isEmpty()) continue;
    // A record this engine reads itself is read as itself whatever a class record says of it (the
    // class record still holds its place among the file's class numbers).
    if (OdRxClass* builtIn = m_fileClassNames.count(dxfName) ? nullptr : classForDxfName(dxfName)) {
      if (odDbClassRecordDisagrees(builtIn, className)) odDbNoteIgnoredClassRecord(m_database, dxfName, className);
      continue;
    }
    addClassMapping(dxfName, cls.get());
    m_fileClassNames.insert(dxfName);
  }
  throw OdError(eBadDxfFile);
}

// A class record names an application; only a module of the static module table is loaded for it,
// so that a name in a file never makes the host look for a module file.
bool OdDbDxfLoader::loadsClassModule(const OdString& applicationName) const {
  OdString name(applicationName);
  name.stripLeadingSpaces();
  name.stripTrailingSpaces();
  if (name.isEmpty()) return false;
  const OdRxStaticModuleEntry* entry = staticModuleTable();
  for (; entry && entry->moduleName; ++entry) {
    if (name.compareWith(entry->moduleName) != 0) continue;
    OdRxDynamicLinker* linker = dynamicLinker();
    if (!linker) return false;
    try {
      return !linker->findOrLoadModule(OdString(entry->moduleName), true).isNull();
    } catch (const OdError&) {
      return false;
    }
  }
  return false;
}

OdDbObjectId OdDbDxfLoader::idOfHandle(const OdObjectHandle& handle) { return m_database->idFromHandle(handle, true); }

OdDbObjectId OdDbDxfLoader::idOfRecordHandle(const OdObjectHandle& handle, const OdString& recordName) {
  OdDbObjectId id = idOfHandle(handle);
  OdDbIdStub* stub = stubOf(id);
  if (!handle.isNull() && handle == m_madeHandle) {
    stub->setFlags(OdDbIdStub::kHandleMade);
    m_madeHandle = OdObjectHandle();
  }
  if (!m_fillsEmptyDatabase) return id;
  const bool readBefore = stub->flagSet(OdDbIdStub::kRecordRead);
  stub->setFlags(OdDbIdStub::kRecordRead);
  if (readBefore && stub->object()) {
    // A second record of the handle would overwrite the first: it gets a handle of its own.
    const OdString taken = describeObjectId(id);
    const OdRxClass* keeper = stub->object()->classDescriptor();
    OdDbIdStub* keeperStub = stub;
    id = idOfHandle(OdDbDatabaseFiling::of(m_database)->takeFreeHandle());
    stub = stubOf(id);
    stub->setFlags(OdDbIdStub::kHandleGiven);
    stub->setFlags(OdDbIdStub::kRecordRead);
    keeperStub->setFlags(OdDbIdStub::kHandleShared);
    m_sharedHandles[keeperStub].push_back(stub);
    OdDbHostAppServices* host = hostOf(m_database);
    const OdString text = host ? host->formatCodeMessage(kMsgDuplicateHandle, taken) : taken;
    odDbNoteSharedHandle(m_database, recordName, handle, keeper ? keeper->dxfName() : OdString(OD_T("record")),
                         OdObjectHandle(id.handleValue()));
    if (OdDbAuditInfo* audit = currentAuditInfo()) {
      reportFound(audit);
      audit->reportNamedError(recordName, text, messageOf(m_database, kMsgInvalid), describeObjectId(id));
    } else if (host) {
      host->warnObject(text);
    }
  }
  if (m_filer) m_filer->setReferenceReader(stub);
  return id;
}

OdObjectHandle OdDbDxfLoader::searchR12Handle() {
  OdDbCommonDxfFilerImpl& filer = requireFiler();
  // Most records lie whole in the read buffer: the filer looks there without reading the items
  // twice (records of old files mostly hold no handle, so the search goes to their end).
  OdObjectHandle handle;
  if (filer.peekRecordHandle(handle, m_itemBound) >= 0) return handle;
  const RecordScope ahead(m_passingOver);
  const OdUInt64 at = filer.position();
  const OdUInt64 line = filer.lineNumber();
  for (OdUInt64 guard = 0; guard < m_itemBound && !filer.atDataSectionEnd(); ++guard) {
    const int code = filer.nextGroupCode();
    if (code == 5 || code == 105) {
      handle = filer.readHandle();
      break;
    }
  }
  filer.seekTo(static_cast<OdInt64>(at), OdStreamBuf::kSeekFromStart);
  filer.setLineNumber(line);
  return handle;
}

OdObjectHandle OdDbDxfLoader::searchLaterHandle() {
  OdDbCommonDxfFilerImpl& filer = requireFiler();
  OdObjectHandle handle;
  if (filer.peekRecordHandle(handle, m_itemBound) >= 0) return handle;
  // The record read again from its start, which the search comes back to.
  const OdDbCommonDxfFilerImpl::RecordPlace& place = filer.recordPlace();
  if (!place.known) return handle;
  filer.seekTo(static_cast<OdInt64>(place.start), OdStreamBuf::kSeekFromStart);
  filer.setLineNumber(place.line);
  return searchR12Handle();
}

OdString OdDbDxfLoader::searchR12BlockName(OdObjectHandle* owner) {
  OdDbCommonDxfFilerImpl& filer = requireFiler();
  const RecordScope ahead(m_passingOver);
  const OdUInt64 at = filer.position();
  const OdUInt64 line = filer.lineNumber();
  OdString name;
  for (OdUInt64 guard = 0; guard < m_itemBound && !filer.atNextObjectStart(); ++guard) {
    const int code = filer.nextGroupCode();
    // The owner comes before the name.
    if (code == 330 && owner) *owner = filer.readHandle();
    if (code != 2) continue;
    name = filer.readString();
    if (!name.isEmpty()) break;
  }
  filer.seekTo(static_cast<OdInt64>(at), OdStreamBuf::kSeekFromStart);
  filer.setLineNumber(line);
  return name;
}

OdObjectHandle OdDbDxfLoader::readOrMakeHandle() {
  OdDbCommonDxfFilerImpl& filer = requireFiler();
  OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(m_database);
  OdObjectHandle handle;
  if (m_version > kR12) {
    const int code = filer.nextGroupCode();
    if (code == 5 || code == 105) {
      handle = filer.readHandle();
    } else {
      filer.replayCurrentItem();
      // Writers may put the handle after other groups of the record's own (its layer first).
      if (code != 0 && code != 100 && code != 1001) handle = searchLaterHandle();
    }
  } else if (impl->handleSeed() != 0) {
    handle = searchR12Handle();
    if (!handle.isNull() && !m_database->idFromHandle(handle, false).isNull()) handle = OdObjectHandle();
  }
  m_madeHandle = OdObjectHandle();
  if (handle.isNull()) handle = m_madeHandle = impl->takeFreeHandle();
  return handle;
}

void OdDbDxfLoader::skipToNextRecord() {
  OdDbCommonDxfFilerImpl& filer = requireFiler();
  for (OdUInt64 guard = 0; guard < m_itemBound; ++guard) {
    if (filer.nextGroupCode() == 0) {
      filer.replayCurrentItem();
      return;
    }
  }
  throw OdError(eBadDxfFile);
}

void OdDbDxfLoader::leaveOutTable(const OdDbRepairKind& kind, const OdString& table, const OdObjectHandle& handle) {
  OdDbCommonDxfFilerImpl& filer = requireFiler();
  OdUInt64 records = 0;
  for (OdUInt64 guard = 0; guard < m_itemBound; ++guard) {
    if (filer.nextGroupCode() != 0) continue;
    const OdString value = filer.readString();
    const bool end = equalsUpper(value, OD_T("ENDTAB"));
    if (!end && !odDbEndsTableRecords(value)) {
      ++records;
      continue;
    }
    OdString detail = records == 0 ? OdString(OD_T("no record"))
                      : records == 1
                          ? OdString(OD_T("1 record"))
                          : OdString().printFormatted(OD_T("%llu records"), static_cast<unsigned long long>(records));
    detail += end ? OdString(OD_T(", up to its ENDTAB")) : OD_T(", up to the next ") + value;
    if (!end) filer.replayCurrentItem();
    // The handle is the file's: no record of the drawing holds it.
    OdDbRepair repair{table, handle.isNull() ? OdString() : handleToText(handle), detail};
    repair.handleOrigin = OdDbRepair::HandleOrigin::kFile;
    odDbNoteRepair(m_database, kind, std::move(repair));
    return;
  }
  throw OdError(eBadDxfFile);
}

void OdDbDxfLoader::readOneTable(const OdString& tableName) {
  OdDbCommonDxfFilerImpl& filer = requireFiler();
  OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(m_database);
  struct TableRow {
    const OdChar* name;
    OdDbObjectId& (OdDbDatabaseCachedIds::*field)();
    const OdChar* className;
  };
  static const TableRow kTables[] = {
      {OD_T("VPORT"), &OdDbDatabaseCachedIds::viewportTableId, OD_T("AcDbViewportTable")},
      {OD_T("LTYPE"), &OdDbDatabaseCachedIds::linetypeTableId, OD_T("AcDbLinetypeTable")},
      {OD_T("LAYER"), &OdDbDatabaseCachedIds::layerTableId, OD_T("AcDbLayerTable")},
      {OD_T("STYLE"), &OdDbDatabaseCachedIds::textStyleTableId, OD_T("AcDbTextStyleTable")},
      {OD_T("VIEW"), &OdDbDatabaseCachedIds::viewTableId, OD_T("AcDbViewTable")},
      {OD_T("UCS"), &OdDbDatabaseCachedIds::ucsTableId, OD_T("AcDbUCSTable")},
      {OD_T("APPID"), &OdDbDatabaseCachedIds::regAppTableId, OD_T("AcDbRegAppTable")},
      {OD_T("DIMSTYLE"), &OdDbDatabaseCachedIds::dimStyleTableId, OD_T("AcDbDimStyleTable")},
      {OD_T("BLOCK_RECORD"), &OdDbDatabaseCachedIds::blockTableId, OD_T("AcDbBlockTable")},
  };
  const TableRow* row = nullptr;
  for (const TableRow& candidate : kTables)
    if (tableName == OdString(candidate.name)) row = &candidate;
  if (!row) {
    OdObjectHandle fileHandle;
    if (m_version > kR12) {
      if (filer.nextGroupCode() == 5)
        fileHandle = filer.readHandle();
      else
        filer.replayCurrentItem();
    }
    if (OdDbAuditInfo* audit = currentAuditInfo()) {
      reportFound(audit);
      OdDbHostAppServices* host = hostOf(m_database);
      audit->reportNamedError(messageOf(m_database, kMsgDatabase),
                              host ? host->formatCodeMessage(kMsgUnknownTable, tableName) : tableName,
                              messageOf(m_database, kMsgInvalid), messageOf(m_database, kMsgIgnored));
    }
    leaveOutTable(kUnknownTableLeftOut, OdString(OD_T("TABLE \"")) + tableName + OD_T("\""), fileHandle);
    return;
  }
  const OdObjectHandle handle = readOrMakeHandle();
  OdDbObjectId& field = (impl->*(row->field))();
  OdDbObjectPtr table;
  if (!field.isNull()) {
    table = field.fetchObjectOrThrow(OdDb::kForWrite);
  } else {
    const OdDbObjectId id = idOfRecordHandle(handle, OD_T("TABLE"));
    OdRxObjectPtr created;
    try {
      created = createObjectByClassName(OdString(row->className));
    } catch (const OdError&) {
    }
    if (created.isNull()) {
      skipToNextRecord();
      return;
    }
    OdSmartPtr<OdDbSymbolTable> symbolTable = OdDbSymbolTable::castOrThrow(created.get());
    table = symbolTable.get();
    stubOf(id)->bindObject(table.get());
    field = id;
  }
  const OdResult result = table->readDxf(&filer);
  if (result != eOk) throw OdError(result);
  queueObjectUpgrade(*this, table.get(), m_version);
}

void OdDbDxfLoader::readTablesSection() {
  OdDbCommonDxfFilerImpl& filer = requireFiler();
  for (OdUInt64 guard = 0; guard < m_itemBound; ++guard) {
    if (filer.nextGroupCode() != 0) throw OdError(eInvalidGroupCode);
    const OdString value = filer.readString();
    if (equalsUpper(value, OD_T("ENDSEC"))) return;
    if (endsSectionWithoutEnd(OdString(OD_T("TABLES")), value)) {
      filer.replayCurrentItem();
      return;
    }
    if (!equalsUpper(value, OD_T("TABLE"))) throw OdError(eBadDxfSequence);
    OdString tableName;
    bool named = false;
    OdObjectHandle handle;
    for (OdUInt64 inner = 0; inner < m_itemBound && !named; ++inner) {
      const int code = filer.nextGroupCode();
      if (code == 2) {
        tableName = upperCopy(filer.readString());
        named = true;
      } else if (code == 5 && handle.isNull()) {
        handle = filer.readHandle();
      } else if (code == 0) {
        filer.replayCurrentItem();
        break;
      }
    }
    if (!named) {
      // A table without its name holds records of no known kind: it is left out with them, and the
      // tables after it are read.
      leaveOutTable(kNamelessTableLeftOut, OdString(OD_T("TABLE")), handle);
      continue;
    }
    readOneTable(tableName);
    // The table hands back the item after its ENDTAB; it must start the next record.
    if (filer.atNextObjectStart()) continue;
    throw OdError(eInvalidGroupCode);
  }
  throw OdError(eBadDxfFile);
}

// Makes or finds the block record of a block-begin object whose reader left it without one: the
// record is found by the name of the BLOCK record, or made with that name.
OdDbObjectId OdDbDxfLoader::blockRecordForName(const OdString& name) {
  if (name.isEmpty()) return OdDbObjectId();
  OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(m_database);
  OdDbObjectPtr object = impl->blockTableId().fetchObjectOrThrow(OdDb::kForWrite);
  OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::castOrThrow(object.get());
  // A space's block under either generation's name ("$MODEL_SPACE" or "*Model_Space"; other writers
  // give old files the later names) is the space itself.
  if (OdDbBlockTable* blocks = dynamic_cast<OdDbBlockTable*>(table.get())) {
    const bool model =
        OdDbBlockTableRecord::isModelSpaceName(name) || OdDbBlockTableRecord::isModelSpaceName(name, kR12);
    const bool paper =
        OdDbBlockTableRecord::isPaperSpaceName(name) || OdDbBlockTableRecord::isPaperSpaceName(name, kR12);
    const OdDbObjectId space = model   ? OdDbBlockTableImpl::getImpl(blocks)->modelSpaceId()
                               : paper ? OdDbBlockTableImpl::getImpl(blocks)->paperSpaceId()
                                       : OdDbObjectId();
    if (!space.isNull()) return space;
  }
  const bool anonymous = name.getLength() > 2 && name.codeUnitAt(0) == OD_T('*') &&
                         !OdDbBlockTableRecord::isModelSpaceName(name) && !OdDbBlockTableRecord::isPaperSpaceName(name);
  if (anonymous) {
    const OdDbObjectId known = blockIdForFileName(name);
    if (!known.isNull()) return known;
  } else {
    const OdDbObjectId id = table->lookupId(name);
    if (!id.isNull()) return id;
  }
  OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::newInstance();
  // An anonymous block is named by its stem; the table numbers it. A further paper space
  // ("*Paper_Space0") keeps the space's name as its stem.
  OdString stem = name.leading(2);
  if (anonymous) {
    int digits = name.getLength();
    while (digits > 0 && name.codeUnitAt(digits - 1) >= OD_T('0') && name.codeUnitAt(digits - 1) <= OD_T('9')) --digits;
    if (OdDbBlockTableRecord::isPaperSpaceName(name.leading(digits))) stem = name.leading(digits);
  }
  record->setRecordName(anonymous ? stem : name);
  OdDbObjectId id;
  try {
    id = table->addRecord(record.get());
  } catch (const OdError_DuplicateRecordName& duplicate) {
    // A name the lookup does not find but the table holds (an anonymous block's numbered name).
    id = duplicate.existingRecordId();
  }
  if (anonymous) {
    const OdString key = upperCopy(name);
    m_fileBlockNames[std::u16string(key.c_str(), static_cast<std::size_t>(key.getLength()))] = id;
  }
  return id;
}

OdDbObjectId OdDbDxfLoader::blockIdForFileName(const OdString& name) const {
  const OdString key = upperCopy(name);
  const auto found = m_fileBlockNames.find(std::u16string(key.c_str(), static_cast<std::size_t>(key.getLength())));
  return found == m_fileBlockNames.end() ? OdDbObjectId() : found->second;
}

void OdDbDxfLoader::reportBlockEntityRefused(OdDbBlockTableRecord* block, OdDbEntity* entity) {
  OdDbHostAppServices* host = hostOf(m_database);
  const OdString text = host ? host->formatCodeMessage(kMsgInvalidSubentity, describeObject(entity)) : OdString();
  odDbNoteObjectRepair(m_database, entity, kEntityLeftOutOfItsOwner, OD_T("in ") + odDbRecordDescription(block));
  if (OdDbAuditInfo* audit = currentAuditInfo()) {
    reportFound(audit);
    audit->reportObjectError(block, text, messageOf(m_database, kMsgInvalid), messageOf(m_database, kMsgRemoved));
  } else if (host) {
    host->warnObject(text);
  }
}

void OdDbDxfLoader::readBlocksSection() {
  OdDbCommonDxfFilerImpl& filer = requireFiler();
  if (OdDbDatabaseCachedIds::of(m_database)->blockTableId().isNull()) blockTableForWrite();
  for (OdUInt64 guard = 0; guard < m_itemBound; ++guard) {
    if (filer.nextGroupCode() != 0) throw OdError(eInvalidGroupCode);
    const OdString value = filer.readString();
    if (equalsUpper(value, OD_T("ENDSEC"))) return;
    if (endsSectionWithoutEnd(m_sectionName, value)) {
      filer.replayCurrentItem();
      return;
    }
    if (!equalsUpper(value, OD_T("BLOCK"))) throw OdError(eBadDxfSequence);

    // The block-begin object; read as a record of its own, so that one without its subclass
    // markers is read by its group codes.
    std::optional<RecordPlaceScope> beginPlace(std::in_place, filer);
    OdObjectHandle ownerHandle;
    const OdString blockName = searchR12BlockName(&ownerHandle);
    if (m_version > kR12) makeMissingBlockRecord(blockName, ownerHandle);
    OdDbObjectId existingRecord;
    OdObjectHandle handle;
    if (m_version > kR12) {
      handle = readOrMakeHandle();
    } else {
      OdDbObjectPtr object = OdDbDatabaseCachedIds::of(m_database)->blockTableId().fetchObjectOrThrow(OdDb::kForRead);
      OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::castOrThrow(object.get());
      existingRecord = blockName.isEmpty() ? OdDbObjectId() : table->lookupId(blockName);
      handle = m_madeHandle = OdDbDatabaseFiling::of(m_database)->nextFreeHandle();
    }
    OdDbBlockBeginPtr begin = OdDbBlockBegin::createObject();
    const OdDbObjectId beginId = idOfRecordHandle(handle, OD_T("BLOCK"));
    stubOf(beginId)->bindObject(begin.get());
    std::optional<ReadingRecord> reading(std::in_place, m_readingRecord, nullptr, OD_T("BLOCK"), stubOf(beginId));
    if (!existingRecord.isNull()) begin->assignOwnerId(existingRecord);
    const OdResult beginResult = begin->readDxf(&filer);
    if (beginResult != eOk) throw OdError(beginResult);
    skipToNextRecord();
    reading.reset();
    beginPlace.reset();
    // Old files name the block only by its name; the reader of the record may leave it owned by
    // a space.
    OdDbObjectPtr ownerObject = blockRecordOfBegin(begin.get(), blockName);
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::tryCast(ownerObject.get());
    if (block.isNull()) {
      // A block begin that names no record (old files have no block records): the record of its
      // name is found or made.
      const OdDbObjectId recordId = blockRecordForName(blockName);
      ownerObject = recordId.fetchObject(OdDb::kForWrite);
      block = OdDbBlockTableRecord::tryCast(ownerObject.get());
      if (block.isNull()) throw OdError(eBadDxfSequence);
      begin->assignOwnerId(recordId);
    }
    begin->applyKeptFieldsToOwner();
    OdDbBlockTableRecordImpl* blockImpl = OdDbBlockTableRecordImpl::getImpl(block.get());
    blockImpl->m_blockBeginId = beginId;
    begin = nullptr;

    const RecordScope entityRecords(m_readingEntities);
    OdDbObjectId lastProxy;
    for (OdUInt64 inner = 0; inner < m_itemBound; ++inner) {
      if (filer.nextGroupCode() != 0) throw OdError(eInvalidGroupCode);
      const OdString record = filer.readString();
      if (equalsUpper(record, OD_T("ENDBLK"))) {
        const RecordPlaceScope endPlace(filer);
        const OdObjectHandle endHandle = m_version > kR12
                                             ? readOrMakeHandle()
                                             : (m_madeHandle = OdDbDatabaseFiling::of(m_database)->nextFreeHandle());
        OdDbBlockEndPtr end = OdDbBlockEnd::createObject();
        const OdDbObjectId endId = idOfRecordHandle(endHandle, OD_T("ENDBLK"));
        stubOf(endId)->bindObject(end.get());
        const ReadingRecord reading(m_readingRecord, nullptr, OD_T("ENDBLK"), stubOf(endId));
        const OdResult endResult = end->readDxf(&filer);
        if (endResult != eOk) throw OdError(endResult);
        skipToNextRecord();
        end->assignOwnerId(block->ownId());
        blockImpl->m_blockEndId = endId;
        break;
      }
      filer.replayCurrentItem();
      // A block ends at the next block or section as at its ENDBLK.
      if (equalsUpper(record, OD_T("BLOCK")) || equalsUpper(record, OD_T("ENDSEC")) ||
          equalsUpper(record, OD_T("SECTION")) || equalsUpper(record, OD_T("EOF"))) {
        blockImpl->createMissingMarkers();
        odDbNoteRepair(m_database, kBlockWithoutEnd,
                       OdDbRepair{OdString(OD_T("BLOCK \"")) + block->recordName() + OD_T("\""),
                                  handleToText(block->ownId().handleValue()),
                                  OdString(OD_T("no ENDBLK before ")) + odDbDxfRecordEndingAt(&filer, record)});
        break;
      }
      OdDbObjectPtr object = readOneObject(0);
      if (!isEntity(object.get())) continue;
      OdDbEntity* entity = static_cast<OdDbEntity*>(object.get());
      entity->assignOwnerId(OdDbObjectId());
      addLoadedEntity(block.get(), entity, lastProxy);
    }
  }
  throw OdError(eBadDxfFile);
}

void OdDbDxfLoader::makeMissingBlockRecord(const OdString& name, const OdObjectHandle& ownerHandle) {
  if (name.isEmpty() || OdDbBlockTableRecord::isModelSpaceName(name) || OdDbBlockTableRecord::isPaperSpaceName(name))
    return;
  const OdDbObjectId owner = ownerHandle.isNull() ? OdDbObjectId() : m_database->idFromHandle(ownerHandle, false);
  if (!owner.isNull() && owner.stub()->object()) return;
  OdDbObjectPtr object = blockTableForWrite();
  OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::castOrThrow(object.get());
  if (!table->lookupId(name).isNull()) return;
  // As its BLOCK_RECORD would have made it: under the block's name and its owner's handle, so that
  // what names the record by either finds it.
  OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::newInstance();
  OdDbBlockTableRecordImpl::getImpl(record.get())->storeName(name);
  if (!ownerHandle.isNull()) stubOf(idOfRecordHandle(ownerHandle, OD_T("BLOCK_RECORD")))->bindObject(record.get());
  const OdDbObjectId id = table->OdDbSymbolTable::addRecord(record.get());
  // A block that names no record is the form of a file that gives none; one that names a record
  // the file lacks is named.
  if (!ownerHandle.isNull())
    odDbNoteRepair(
        m_database, kBlockRecordMissing,
        OdDbRepair{OdString(OD_T("BLOCK_RECORD \"")) + name + OD_T("\""), handleToText(id.handleValue()), OdString()});
}

// The block record a block-begin object names by its owner link, open for write: null when it names
// none, or a record of another name while one of the begin's own name is there (the link is dropped,
// the block read into the record its name gives).
OdDbObjectPtr OdDbDxfLoader::blockRecordOfBegin(OdDbBlockBegin* begin, const OdString& blockName) {
  if (m_version <= kR12 && !blockName.isEmpty()) return OdDbObjectPtr();
  const OdDbObjectId owner = sharedRecordOfClass(begin->recordedOwnerId(), OdDbBlockTableRecord::desc());
  OdDbObjectPtr object = owner.fetchObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::tryCast(object.get());
  bool dropped = !owner.isNull() && block.isNull();
  if (!block.isNull() && !blockName.isEmpty() && block->recordName().compareIgnoringCase(blockName) != 0) {
    OdDbObjectPtr table = OdDbDatabaseCachedIds::of(m_database)->blockTableId().fetchObject(OdDb::kForRead);
    OdSmartPtr<OdDbSymbolTable> blocks = OdDbSymbolTable::tryCast(table.get());
    if (!blocks.isNull() && !blocks->lookupId(blockName).isNull()) {
      dropped = true;
      object = nullptr;
    }
  }
  if (dropped) odDbNoteDroppedLink(m_database, OdString(OD_T("owner link")), begin->ownId(), owner);
  return object;
}

// The block table, made when the file gave none (a later file may leave out its BLOCK_RECORD
// table; its blocks and entities make their records in it).
OdDbObjectPtr OdDbDxfLoader::blockTableForWrite() {
  OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(m_database);
  OdDbObjectPtr object = impl->blockTableId().fetchObject(OdDb::kForWrite);
  if (object.isNull()) {
    OdRxObjectPtr created = createObjectByClassName(OdString(OD_T("AcDbBlockTable")));
    object = OdDbObjectPtr::cast(created.get());
    if (object.isNull()) throw OdError(eNotInitializedYet);
    impl->blockTableId() = m_database->addObjectToDatabase(object.get(), m_database->ownId());
  }
  return object;
}

void OdDbDxfLoader::spaceIds(OdDbObjectId& modelId, OdDbObjectId& paperId) {
  OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(m_database);
  modelId = impl->modelSpaceId();
  paperId = OdDbObjectId();
  {
    OdDbObjectPtr object = impl->blockTableId().fetchObject(OdDb::kForRead);
    if (OdDbBlockTable* table = dynamic_cast<OdDbBlockTable*>(object.get())) {
      if (modelId.isNull()) modelId = OdDbBlockTableImpl::getImpl(table)->modelSpaceId();
      paperId = OdDbBlockTableImpl::getImpl(table)->paperSpaceId();
    }
  }
  if (modelId.isNull() || paperId.isNull()) {
    const OdDbObjectPtr object = blockTableForWrite();
    OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::castOrThrow(object.get());
    const bool old = m_database->currentFileVersion() <= kR12;
    auto make = [&](const OdChar* oldName, const OdChar* newName) {
      OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::newInstance();
      record->setRecordName(OdString(old ? oldName : newName));
      return table->addRecord(record.get());
    };
    if (modelId.isNull()) modelId = make(OD_T("$MODEL_SPACE"), OD_T("*Model_Space"));
    if (paperId.isNull()) paperId = make(OD_T("$PAPER_SPACE"), OD_T("*Paper_Space"));
  }
}

void OdDbDxfLoader::readEntitiesSection() {
  OdDbCommonDxfFilerImpl& filer = requireFiler();
  // The two spaces, made when the file gave none.
  OdDbObjectId modelId, paperId;
  spaceIds(modelId, paperId);
  OdDbObjectPtr modelObject = modelId.fetchObjectOrThrow(OdDb::kForWrite);
  OdDbObjectPtr paperObject = paperId.fetchObjectOrThrow(OdDb::kForWrite);
  OdDbBlockTableRecordPtr model = OdDbBlockTableRecord::castOrThrow(modelObject.get());
  OdDbBlockTableRecordPtr paper = OdDbBlockTableRecord::castOrThrow(paperObject.get());
  OdDbBlockTableRecordImpl* modelImpl = OdDbBlockTableRecordImpl::getImpl(model.get());
  OdDbBlockTableRecordImpl* paperImpl = OdDbBlockTableRecordImpl::getImpl(paper.get());

  const RecordScope entityRecords(m_readingEntities);
  OdDbObjectId lastProxy;
  for (OdUInt64 guard = 0; guard < m_itemBound; ++guard) {
    const int code = filer.nextGroupCode();
    if (code != 0) {
      if (isStrayEntityGroup(code)) continue;
      throw OdError(eInvalidGroupCode);
    }
    const OdString value = filer.readString();
    if (equalsUpper(value, OD_T("ENDSEC"))) return;
    filer.replayCurrentItem();
    if (endsSectionWithoutEnd(m_sectionName, value)) return;
    OdDbObjectPtr object = readOneObject(0);
    if (object.isNull()) continue;
    if (!isEntity(object.get())) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbEntity::desc());
    OdDbEntity* entity = static_cast<OdDbEntity*>(object.get());
    OdDbObjectId owner = entity->recordedOwnerId();
    bool inPaper = owner == paperId;
    bool elsewhere = !inPaper && owner != modelId;
    if (elsewhere && !m_sharedHandles.empty()) {
      // An owner whose handle a space shares with another record is that space.
      owner = sharedRecordOfClass(owner, OdDbBlockTableRecord::desc());
      inPaper = owner == paperId;
      elsewhere = !inPaper && owner != modelId;
    }
    OdDbBlockTableRecordImpl* target = inPaper ? paperImpl : modelImpl;
    if (elsewhere && !owner.isNull()) {
      // Each is said once: one that names a record of the file of another kind than a block has
      // its link dropped; one whose owner names another block is moved, the space named as it is
      // (its handle may be one the load made); one whose owner the file leaves out (a minimal
      // file's owners name the records it leaves out) is only drawn where the section holds it.
      const OdDbObjectPtr named =
          owner.stub() && owner.stub()->object() ? owner.fetchObject(OdDb::kForRead, true) : OdDbObjectPtr();
      const bool ofABlock = !OdDbBlockTableRecord::tryCast(named.get()).isNull();
      if (!named.isNull() && !ofABlock)
        odDbNoteDroppedLink(m_database, OdString(OD_T("owner link")), entity->ownId(), owner);
      OdDbHostAppServices* host = hostOf(m_database);
      if (host && ofABlock && !owner.isErasedOrMissing())
        odDbNoteObjectRepair(m_database, entity, kReferenceRepaired,
                             host->formatCodeMessage(kMsgOwnerId, describeObjectId(owner)) + OD_T(": ") +
                                 host->formatCodeMessage(kMsgSetTo, odDbRecordDescription(model.get())));
      if (OdDbAuditInfo* audit = currentAuditInfo()) {
        reportFound(audit);
        audit->reportObjectError(entity,
                                 host ? host->formatCodeMessage(kMsgOwnerId, describeObjectId(owner)) : OdString(),
                                 messageOf(m_database, kMsgInvalid),
                                 host ? host->formatCodeMessage(kMsgSetTo, describeObjectId(modelId)) : OdString());
      } else if (host) {
        host->warnCodeWithObjectPlain(eInvalidOwnerObject, entity->ownId());
      }
    }
    entity->assignOwnerId(OdDbObjectId());
    addLoadedEntity(target == paperImpl ? paper.get() : model.get(), entity, lastProxy);
  }
  throw OdError(eBadDxfFile);
}

namespace {

OdString proxyRecordName(const OdDbEntity* entity) {
  OdString name;
  if (const OdDbProxyEntity* proxy = dynamic_cast<const OdDbProxyEntity*>(entity)) proxy->storedDxfName(name);
  return name;
}

bool isProxyOfRecord(const OdDbObjectId& id, const OdChar* recordName) {
  OdDbObjectPtr object = id.fetchObject(OdDb::kForRead, true);
  const OdDbEntity* entity = dynamic_cast<const OdDbEntity*>(object.get());
  return entity && proxyRecordName(entity) == recordName;
}

bool isVertexRecord(const OdDbEntity* entity) {
  static const OdChar* const kVertexClasses[] = {OD_T("AcDbVertex"), OD_T("AcDbFaceRecord")};
  if (classDerivesFromAnyNamed(entity->classDescriptor(), kVertexClasses, OdDbEntity::desc())) return true;
  return proxyRecordName(entity) == OD_T("VERTEX");
}

}  // namespace

void OdDbDxfLoader::addLoadedEntity(OdDbBlockTableRecord* block, OdDbEntity* entity, OdDbObjectId& lastProxy) {
  // The end of a sequence whose owner is kept as a proxy stays with that proxy.
  if (!lastProxy.isNull() && entity->classDescriptor() &&
      entity->classDescriptor()->className() == OD_T("AcDbSequenceEnd")) {
    entity->assignOwnerId(lastProxy);
    lastProxy = OdDbObjectId();
    return;
  }
  // The vertices of a polyline kept as a proxy are its own, as its sequence end is.
  if (!lastProxy.isNull() && isVertexRecord(entity) && isProxyOfRecord(lastProxy, OD_T("POLYLINE"))) {
    entity->assignOwnerId(lastProxy);
    return;
  }
  // No class derives from the proxy entity: the class itself tells a proxy.
  const OdRxClass* proxyClass = OdDbProxyEntity::desc();
  lastProxy = proxyClass && entity->classDescriptor() == proxyClass ? entity->ownId() : OdDbObjectId();
  // A record that no block may hold (a SEQEND or VERTEX left alone) is left out and reported
  // rather than failing the whole file.
  try {
    OdDbBlockTableRecordImpl::getImpl(block)->m_entities.addEntity(entity);
  } catch (const OdError& error) {
    if (error.code() != eIllegalEntityType) throw;
    reportBlockEntityRefused(block, entity);
  }
}

namespace {

// The registered and record names of the built-in kinds.
struct StandInRow {
  const OdChar* className;
  const OdChar* dxfName;
};
constexpr StandInRow kStandInRows[] = {
#define ODDB_DXF_STAND_IN_ROW(TYPE, CLASS, NAME, DXF, PARENT, ...) {OD_T(NAME), OD_T(DXF)},
    ODDB_BUILTIN_CLASSES(ODDB_DXF_STAND_IN_ROW)
#undef ODDB_DXF_STAND_IN_ROW
};

}  // namespace

OdRxClass* OdDbDxfLoader::standInClassOfKind(const OdString& className) {
  const std::u16string key(className.c_str());
  auto kept = m_kindStandIns.find(key);
  if (kept != m_kindStandIns.end()) return kept->second.get();
  for (const StandInRow& row : kStandInRows) {
    if (className != row.className) continue;
    OdRxClassPtr cls =
        odDbNewStoredClass(className, OdString(row.dxfName), OdString(OD_T("ObjectDBX Classes")), 0, true);
    m_kindStandIns[key] = cls;
    return cls.heldObject();
  }
  return nullptr;
}

OdRxClass* OdDbDxfLoader::standInClassFor(const OdString& recordName, bool isEntity) {
  // The registered name of a built-in kind, else the record's own name.
  const auto& kRows = kStandInRows;
  if (recordName.isEmpty()) return nullptr;
  OdString upper = recordName;
  upper.toUpperInPlace();
  OdString className = upper;
  for (const StandInRow& row : kRows) {
    if (upper == row.dxfName) {
      className = OdString(row.className);
      break;
    }
  }
  OdRxClassPtr cls = odDbNewStoredClass(className, upper, OdString(OD_T("ObjectDBX Classes")), 0, isEntity);
  addClassMapping(recordName, cls.get());
  return classForDxfName(recordName);
}

void OdDbDxfLoader::readObjectsSection() {
  OdDbCommonDxfFilerImpl& filer = requireFiler();
  OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(m_database);
  const RecordScope objectRecords(m_readingObjects);
  bool first = true;
  for (OdUInt64 guard = 0; guard < m_itemBound; ++guard) {
    if (filer.nextGroupCode() != 0) throw OdError(eInvalidGroupCode);
    const OdString value = filer.readString();
    if (equalsUpper(value, OD_T("ENDSEC"))) return;
    filer.replayCurrentItem();
    if (endsSectionWithoutEnd(m_sectionName, value)) return;
    OdDbObjectPtr object = readOneObject(0);
    if (object.isNull()) continue;
    if (first) {
      impl->namedObjectsDictionaryId() = object->ownId();
      first = false;
    } else if (object->recordedOwnerId().isNull()) {
      m_ownerless.push_back(object->ownId());
    }
    m_sectionObjects.push_back(object->ownId());
  }
  throw OdError(eBadDxfFile);
}

void OdDbDxfLoader::readThumbnailSection(OdArray<OdUInt8>& holder) {
  OdDbCommonDxfFilerImpl& filer = requireFiler();
  holder.clear();
  OdArray<OdUInt8> chunk;
  for (OdUInt64 guard = 0; guard < m_itemBound && !filer.atDataSectionEnd(); ++guard) {
    const int code = filer.nextGroupCode();
    if (code == 90) {
      filer.readInt32();
    } else if (code == 310) {
      chunk.clear();
      filer.readBinaryChunk(chunk);
      if (!chunk.isEmpty()) holder.insert(holder.end(), chunk.begin(), chunk.end());
    }
  }
}

void OdDbDxfLoader::readDataStorageSection() {
  OdDbCommonDxfFilerImpl& filer = requireFiler();
  if (filer.nextGroupCode() != 70) throw OdError(eInvalidGroupCode);
  filer.readInt16();
  if (filer.nextGroupCode() != 71) throw OdError(eInvalidGroupCode);
  filer.readInt16();
  for (OdUInt64 guard = 0; guard < m_itemBound; ++guard) {
    if (filer.nextGroupCode() != 0) throw OdError(eInvalidGroupCode);
    const OdString kind = filer.readString();
    if (equalsUpper(kind, OD_T("ENDSEC"))) return;
    if (endsSectionWithoutEnd(m_sectionName, kind)) {
      filer.replayCurrentItem();
      return;
    }
    auto found = findItem(m_dataStorageClasses, kind);
    if (found == m_dataStorageClasses.end()) throw OdError(eInvalidGroupCode);
    OdSmartPtr<OdDs::Object> record = OdSmartPtr<OdDs::Object>::cast(found->cls->createInstance());
    if (record.isNull()) throw OdError(eInvalidGroupCode);
    record->setDatabase(m_database);
    try {
      record->readDxf(&filer);
    } catch (const OdError&) {
      if (!currentAuditInfo()) throw;
      skipToNextRecord();
      continue;
    }
    skipToNextRecord();
    record->afterDxfRead();
  }
  throw OdError(eBadDxfFile);
}

// -------------------------------------------------------------------------------------------------
// One object.

bool OdDbDxfLoader::sharesCodesBetweenClasses(const OdRxClass* cls) {
  // Kinds whose classes' parts use the same group codes for different fields (an arc dimension's
  // 70 and 71 are its dimension's too, a helix's points and reals its spline's, a surface's flags
  // its model's, a table's margins its reference's scale): without the markers between them, no
  // reader can tell whose a group is.
  static const OdChar* const kClasses[] = {
      OD_T("AcDbArcDimension"), OD_T("AcDbHelix"),         OD_T("AcDbExtrudedSurface"), OD_T("AcDbRevolvedSurface"),
      OD_T("AcDbSweptSurface"), OD_T("AcDbLoftedSurface"), OD_T("AcDbNurbSurface"),     OD_T("AcDbTable")};
  // A layout's name, flags and plot style are its plot settings' codes too.
  static const OdChar* const kObjectClasses[] = {OD_T("AcDbLayout")};
  return classDerivesFromAnyNamed(cls, kClasses, OdDbEntity::desc()) || classDerivesFromAnyNamed(cls, kObjectClasses);
}

void OdDbDxfLoader::noteNotFiniteEntity(const OdString& recordName, const OdObjectHandle& handle) {
  odDbNoteRepair(m_database, kNotFiniteEntityLeftOut, OdDbRepair{recordName, handleToText(handle), OdString()});
}

const OdDbRepairKind kDxfMiscountedRecord{
    "1 record holds a count that its groups do not match and is read as far as they go: ",
    " records hold counts that their groups do not match and are read as far as they go, the first ",
    OdDbRepairKind::Detail::kInParentheses, 40};
const OdDbRepairKind kDxfUnmarkedEntityLeftOut{
    "1 entity without its subclass markers, which it does not read without, is left out: ",
    " entities without their subclass markers, which they do not read without, are left out, the first ",
    OdDbRepairKind::Detail::kInParentheses, 50};

const OdDbRepairKind kDxfNumberInOtherForm{
    "1 value that is not a number alone is read as the number it begins with: ",
    " values that are not numbers alone are read as the numbers they begin with, the first ",
    OdDbRepairKind::Detail::kInParentheses, 45};
const OdDbRepairKind kDxfGroupCutShort{"1 group the end of the file cuts short is read as far as it goes: ",
                                       " groups the end of the file cuts short are read as far as they go, the first ",
                                       OdDbRepairKind::Detail::kInParentheses, 10};

OdDbRepair OdDbDxfLoader::readingRepair(bool ofTheRecord) const {
  OdDbRepair repair;
  if (m_readingRecord && ofTheRecord) {
    repair.record = m_readingRecord->text();
    repair.handle = handleToText(m_readingRecord->stub->handle());
  } else if (m_headerVariable && !m_headerVariable->isEmpty() && ofTheRecord) {
    repair.record = OdString(OD_T("header variable ")) + *m_headerVariable;
  } else {
    repair.record = m_sectionName.isEmpty() ? OdString(OD_T("DXF file")) : OD_T("section ") + m_sectionName;
  }
  return repair;
}

void OdDbDxfLoader::noteNumberInOtherForm(int groupCode, OdUInt64 line, const OdString& text, const OdString& readAs) {
  if (m_passingOver) return;
  OdDbRepair repair = readingRepair(true);
  char where[96];
  std::snprintf(where, sizeof where, "group %d \"", groupCode);
  OdString detail(where);
  detail += text;
  std::snprintf(where, sizeof where, "\" on line %llu, read as ", static_cast<unsigned long long>(line));
  detail += OdString(where);
  detail += readAs;
  repair.detail = detail;
  // Each value once, however often its record is read.
  std::snprintf(where, sizeof where, "%llu", static_cast<unsigned long long>(line));
  repair.distinct = OdString(where);
  odDbNoteRepair(m_database, kDxfNumberInOtherForm, std::move(repair));
}

void OdDbDxfLoader::noteGroupCutShort(bool ofTheRecord, const OdString& detail, const OdString& place) {
  if (m_passingOver) return;
  OdDbRepair repair = readingRepair(ofTheRecord);
  repair.detail = detail;
  repair.distinct = place;
  odDbNoteRepair(m_database, kDxfGroupCutShort, std::move(repair));
}

void OdDbDxfLoader::reportDroppedRecord(const OdString& recordName, const OdDbObjectId& id, OdDbObject* object,
                                        OdResult result) {
  if (OdDbHostAppServices* host = hostOf(m_database))
    odDbNoteRepair(m_database, kRecordLeftOutUnread,
                   OdDbRepair{recordName, handleToText(id.handleValue()), host->errorText(result)});
  if (OdDbAuditInfo* audit = currentAuditInfo()) {
    reportFound(audit);
    audit->reportNamedError(recordName, describeObjectId(id), messageOf(m_database, kMsgInvalid),
                            messageOf(m_database, kMsgSkip));
  } else if (OdDbHostAppServices* host = hostOf(m_database)) {
    host->warnObject(host->formatCodeMessage(kMsgObjectInvalidData, describeObject(object)));
  }
}

OdDbObjectPtr OdDbDxfLoader::readOneObject(OdUInt64 position) {
  OdDbCommonDxfFilerImpl& filer = requireFiler();
  // A reader that hands back the group 0 and passes the position it stands at keeps its item.
  if (position && position != filer.position())
    filer.seekTo(static_cast<OdInt64>(position), OdStreamBuf::kSeekFromStart);
  if (filer.nextGroupCode() != 0) throw OdError(eInvalidGroupCode);
  RecordName recordName(filer);
  const RecordPlaceScope recordPlace(filer);
  const auto classOfRecord = [&]() -> OdRxClass* {
    return recordName.plain() ? classForPlainDxfName(recordName.bytes(), recordName.length())
                              : classForDxfName(recordName.text());
  };
  m_currentObject = OdDbObjectId();
  // The references read after this record are its container's again.
  struct ReaderScope {
    OdDbCommonDxfFilerImpl& filer;
    const OdDbIdStub* outer;
    ~ReaderScope() { filer.setReferenceReader(outer); }
  } readerScope{filer, filer.referenceReader()};
  const OdObjectHandle handle = readOrMakeHandle();
  const OdDbObjectId id = idOfRecordHandle(handle, recordName.text());
  OdDbIdStub* stub = stubOf(id);
  m_currentObject = id;
  const ReadingRecord reading(m_readingRecord, &recordName, nullptr, stub);

  OdDbObjectPtr object;
  if (stub->object()) {
    id.openObject(object, OdDb::kForWrite, true);
  } else {
    object = createObjectOfClass(classOfRecord());
    // An entity or object of a kind the engine lacks is kept as a proxy under its record name.
    if (object.isNull() && (m_readingEntities || m_readingObjects) &&
        standInClassFor(recordName.text(), m_readingEntities))
      object = createObjectOfClass(classOfRecord());
    if (!object.isNull()) stub->bindObject(object.get());
  }
  if (object.isNull()) {
    // A record of a name no class gives outside the entities and objects: passed over.
    m_currentObject = OdDbObjectId();
    skipToNextRecord();
    updateProgress();
    return OdDbObjectPtr();
  }

  const OdUInt64 at = filer.position();
  const OdUInt64 line = filer.lineNumber();
  // An entity that holds a number that is not finite (its records that follow it, such as the
  // vertices of a polyline, count as its own) is left out whole, whatever its reader made of it.
  const OdUInt32 enclosingNotFinite = filer.takeNonFiniteReals();
  const bool outermostEntity = m_entityRecordDepth == 0 && isEntity(object.get());
  OdUInt32 notFinite = 0;
  OdResult result = eOk;
  {
    const EntityRecordDepth depth(m_entityRecordDepth, isEntity(object.get()));
    try {
      result = object->readDxf(&filer);
      if (result == eMakeMeProxy) {
        OdDbObjectPtr proxy = odDbNewProxyFor(object->classDescriptor(), 0);
        stub->bindObject(proxy.get());
        object = proxy;
        filer.seekTo(static_cast<OdInt64>(at), OdStreamBuf::kSeekFromStart);
        filer.setLineNumber(line);
        filer.takeNonFiniteReals();
        result = object->readDxf(&filer);
      }
    } catch (const OdError& error) {
      notFinite = filer.takeNonFiniteReals();
      // A file that its readers cannot read on (an item read again and again) is refused, recovered
      // or not.
      const bool leftOut = (outermostEntity && notFinite && error.code() != eBadDxfFile) ||
                           (filer.readsWithoutMarkers() && error.code() != eBadDxfFile);
      if (!leftOut && (!currentAuditInfo() || error.code() == eBadDxfFile)) {
        m_currentObject = OdDbObjectId();
        throw;
      }
      result = eInvalidInput;
    }
  }
  notFinite += filer.takeNonFiniteReals();
  // A record read without its markers whose groups its classes cannot tell apart, or that does
  // not read so, is left out and named rather than drawn from what its readers made of it.
  const bool unmarked = !notFinite && filer.readsWithoutMarkers() &&
                        (result != eOk || sharesCodesBetweenClasses(object->classDescriptor()));
  const bool leftOut = (outermostEntity && notFinite) || unmarked;
  // Named by the handle the record is read under: that of the file unless the file repeats it.
  const auto note = [&](const OdDbRepairKind& kind) {
    odDbNoteRepair(m_database, kind, OdDbRepair{recordName.text(), handleToText(stub->handle()), OdString()});
  };
  if (filer.takeMiscounts() && result == eOk && !leftOut) note(kDxfMiscountedRecord);
  filer.addNonFiniteReals(enclosingNotFinite + (outermostEntity ? 0 : notFinite));
  // A provisional entity leaves its real entity at the id.
  if (result == eOk && !leftOut && stub->object() != static_cast<OdRxObject*>(object.get())) {
    object = nullptr;
    id.openObject(object, OdDb::kForWrite, true);
    if (object.isNull()) result = eBadDxfSequence;
  }
  if (result == eOk && !leftOut) {
    try {
      m_database->noteObjectClass(object.get());
    } catch (const OdError& error) {
      // A proxy that names no class keeps its data; it has no class to note.
      if (error.code() != eNoClassId) throw;
    }
  }
  // A record of no groups, which nothing can name and which draws nothing (the empty DICTIONARY an
  // old file's writer ends its objects with), is no repair: it is left out unnamed.
  const auto emptyAndUnnamed = [&] {
    if (isEntity(object.get()) || !stub->flagSet(OdDbIdStub::kHandleMade)) return false;
    filer.seekTo(static_cast<OdInt64>(at), OdStreamBuf::kSeekFromStart);
    filer.setLineNumber(line);
    return filer.atNextObjectStart();
  };
  if (leftOut || result != eOk) {
    if (unmarked)
      note(kDxfUnmarkedEntityLeftOut);
    else if (leftOut)
      note(kNotFiniteEntityLeftOut);
    else if (!emptyAndUnnamed())
      reportDroppedRecord(recordName.text(), id, object.get(), result);
    object = nullptr;
    stub->replaceObjectReference(nullptr);
    OdDbObjectId(id).markPermanentlyErased();
  }
  queueObjectUpgrade(*this, object.get(), m_version);
  // The record ends at the next group 0, whatever its reader left.
  skipToNextRecord();
  m_currentObject = OdDbObjectId();
  updateProgress();
  return object;
}

// -------------------------------------------------------------------------------------------------
// Preview.

void OdDbDxfLoader::readThumbnail(OdArray<OdUInt8>& holder) {
  holder.clear();
  const RecordScope ahead(m_passingOver);
  if (m_filer.isNull() || !m_stream) return;
  OdDbCommonDxfFilerImpl& filer = *m_filer;
  const OdUInt64 length = m_stream->streamLength();
  if (length < 1024) return;
  if (!m_itemBound) m_itemBound = length / kMinItemBytes + 16;
  // The version: only files after R14 keep a preview.
  const OdString first = findNextSection();
  if (first == OdString(OD_T("HEADER"))) {
    bool found = false;
    for (OdUInt64 guard = 0; guard < m_itemBound; ++guard) {
      const int code = filer.nextGroupCode();
      if (code == 0) return;
      if (code == 9 && equalsUpper(filer.readString(), OD_T("$ACADVER"))) {
        found = true;
        break;
      }
    }
    if (!found) return;
    filer.nextGroupCode();
    const OdAnsiString text(filer.readString());
    if (dwgVersionFromName(text.c_str()) <= OdDb::kDwgVersionR14) return;
  } else if (!first.isEmpty()) {
    return;
  }
  // The last part of the file, searched backwards in windows of 1024 bytes for the line "SECTION".
  constexpr OdUInt64 kWindow = 1024;
  char window[kWindow + 10];
  for (OdUInt64 back = kWindow; back <= length; back = back == kWindow ? 2028 : back + kWindow) {
    OdUInt64 start = length - back;
    m_stream->seekTo(static_cast<OdInt64>(start), OdStreamBuf::kSeekFromStart);
    m_stream->readBytes(window, static_cast<OdUInt32>(kWindow));
    const char* hit = nullptr;
    for (OdUInt64 i = 0; i + 7 <= kWindow; ++i)
      if (std::memcmp(window + i, "SECTION", 7) == 0) {
        hit = window + i;
        break;
      }
    if (!hit) continue;
    OdUInt64 offset = static_cast<OdUInt64>(hit - window);
    if (offset < 10) {
      if (start < 10) return;
      start -= 10;
      m_stream->seekTo(static_cast<OdInt64>(start), OdStreamBuf::kSeekFromStart);
      m_stream->readBytes(window, static_cast<OdUInt32>(kWindow));
      offset += 10;
    }
    OdUInt64 p = offset;
    if (window[p - 1] != '\r' && window[p - 1] != '\n') return;
    --p;
    if (p > 0 && window[p] == '\n' && window[p - 1] == '\r') --p;
    bool lineStart = false;
    for (int k = 0; k < 10 && p > 0; ++k) {
      if (window[p - 1] == '\r' || window[p - 1] == '\n') {
        lineStart = true;
        break;
      }
      --p;
    }
    if (!lineStart) return;
    filer.seekTo(static_cast<OdInt64>(start + p), OdStreamBuf::kSeekFromStart);
    if (filer.nextGroupCode() == 0 && equalsUpper(filer.readString(), OD_T("SECTION"))) {
      if (filer.nextGroupCode() == 2 && filer.readString() == OdString(OD_T("THUMBNAILIMAGE")))
        readThumbnailSection(holder);
      return;
    }
  }
}

// -------------------------------------------------------------------------------------------------
// Registration.

void odDbRegisterDxfLoaderClasses() {
  OdDbDxfLoader::rxInit();
  odDbRegisterDxfProvisionalClasses();
}

void odDbUnregisterDxfLoaderClasses() {
  odDbUnregisterDxfProvisionalClasses();
  OdDbDxfLoader::rxUninit();
}
