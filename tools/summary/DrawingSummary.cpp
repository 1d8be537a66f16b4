/*
 * Turns an open drawing database into a JSON summary and compares two such summaries.
 * summarizeDrawing fills one object: header values first, then the layer, linetype, text style and
 * block tables through forEachTableRecord, and last the layout entries, which summarizeLayouts
 * adds to the same object. Texts pass through summaryText or summaryUpper, so they leave as UTF-8,
 * and table names leave in upper case. compareSummaries walks an expected summary against an
 * actual one and returns a line of text for each difference found. Nothing is kept between calls
 * except a per-thread buffer used for upper-casing.
 */
#include "tools/summary/DrawingSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableImpl.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/entity/OdDbEntity.h"
#include "database/proxies/OdDbProxyEntity.h"
#include "database/proxies/OdProxyStuff.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/object/OdDbObjectIteratorImpl.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/blocks/OdEntityContainer.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbViewport.h"
#include "layouts/OdDbViewportImpl.h"
#include "platform/CaseMap.h"
#include "platform/Utf8.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/strings/OdString.h"

namespace {

// UTF-8 of the code units up to the first zero one, as the summary is read outside the program:
// each character whole, a lone surrogate as U+FFFD.
std::string utf8Of(const OdChar* units, int length) {
  // This test has to come before the cast below, where a negative length would turn into a huge
  // unsigned one.
  if (length <= 0) return std::string();
  const std::u16string_view text(units, static_cast<std::size_t>(length));
  // Without a zero unit, find gives npos and substr keeps the whole text. The units A, B, 0, C
  // give "AB".
  return ::utf8Of(text.substr(0, text.find(u'\0')), Utf8LoneSurrogates::kReplaced);
}

}  // namespace

std::string summaryText(const OdString& text) { return utf8Of(text.c_str(), text.getLength()); }

// Upper-cases a copy, so the caller's string stays as it was. The mapping works in place and keeps
// the number of units.
std::string summaryUpper(const OdString& text) {
  // One buffer per thread keeps its capacity from call to call. Its content is overwritten by the
  // next call, which is harmless because the result is returned as a string of its own.
  thread_local std::vector<char16_t> units;
  units.assign(text.c_str(), text.c_str() + text.getLength());
  caseMapUpperInPlace(units.data(), units.size());
  return utf8Of(units.data(), static_cast<int>(units.size()));
}

// Calls visit for each record that opens. A null id, a failed open or an object that is not a
// symbol table means no call at all, so callers then get an empty list or object rather than an
// error.
void forEachTableRecord(const OdDbObjectId& tableId, const std::function<void(OdDbSymbolTableRecord*)>& visit) {
  OdDbObjectPtr object;
  if (tableId.isNull() || tableId.openObject(object) != eOk) return;
  OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::tryCast(object.get());
  if (table.isNull()) return;
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance()) {
    // The smart pointer lasts for one turn of the loop, so a visitor should take what it needs
    // from the record and not keep the raw pointer.
    OdDbSymbolTableRecordPtr record = it->openCurrent();
    if (!record.isNull()) visit(record.get());
  }
}

std::string summaryHandleText(std::uint64_t value) {
  char buffer[24];
  // Upper-case hex without prefix or leading zeros: 255 gives "FF" and 0 gives "0". A 64-bit value
  // needs at most 16 digits and the terminator, which the buffer holds.
  std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(value));
  return buffer;
}

namespace {

SummaryJson point(const OdGePoint3d& p) {
  SummaryJson a = SummaryJson::array();
  a.append(SummaryJson::number(p.x));
  a.append(SummaryJson::number(p.y));
  a.append(SummaryJson::number(p.z));
  return a;
}

// The DXF record name the file holds for an entity: a proxy that keeps a real object's record of a
// class missing here counts under that class's name; a proxy record of the file stays a proxy.
std::string recordNameOf(const OdDbObject* entity) {
  if (const auto* proxy = dynamic_cast<const OdDbProxyEntity*>(entity)) {
    const OdProxyStuff* kept = proxy->proxyStuff();
    if (kept && !kept->m_readFromProxyRecord && !kept->m_realClass.isNull()) {
      const std::string name = summaryText(kept->m_realClass->dxfName());
      // An empty name would become a blank key in the counts, so the proxy's own class name is
      // used instead.
      if (!name.empty()) return name;
    }
  }
  return summaryText(entity->classDescriptor()->dxfName());
}

// Maps DXF names to entity counts for one block. A record that is not a block table record, or a
// block without an entity container, gives an empty object.
SummaryJson blockCounts(OdDbSymbolTableRecord* record) {
  // Counted by class first: a block holds few classes and many entities. Proxies are named one by
  // one, since each may stand for a class of its own.
  struct ClassCount {
    const OdRxClass* cls;
    // Stays 0 for a proxy class, whose entities go straight into counts by name.
    int count;
    // Worked out once, when the class is first met, so the class test is not repeated for later
    // entities.
    bool proxy;
  };
  std::vector<ClassCount> byClass;
  std::map<std::string, int> counts;
  // Entities of one class tend to follow each other: a run of one class (never a proxy class) is
  // counted on its own and added to the class's entry when another class comes.
  const OdRxClass* runClass = nullptr;
  int runCount = 0;
  const auto endRun = [&] {
    if (!runClass) return;
    auto found = std::find_if(byClass.begin(), byClass.end(), [&](const ClassCount& e) { return e.cls == runClass; });
    found->count += runCount;
    runClass = nullptr;
    runCount = 0;
  };
  const auto countOtherClass = [&](const OdDbObject* entity, const OdRxClass* cls) {
    // The open run must be booked before runClass and runCount are reused below. It also leaves
    // runClass null, so after a proxy the next entity comes here again and a second proxy is named
    // by itself.
    endRun();
    auto found = std::find_if(byClass.begin(), byClass.end(), [cls](const ClassCount& e) { return e.cls == cls; });
    if (found == byClass.end()) {
      byClass.push_back({cls, 0, cls->isDerivedFromClass(OdDbProxyEntity::desc())});
      // push_back may move the entries, so the iterator is taken anew.
      found = byClass.end() - 1;
    }
    if (found->proxy) {
      ++counts[recordNameOf(entity)];
    } else {
      runClass = cls;
      runCount = 1;
    }
  };
  // An entity that is not erased; a loaded one is looked at where it lies, since an open and close
  // of each would cost more than the count.
  const auto countObject = [&](const OdDbObject* entity) {
    const OdRxClass* cls = entity->classDescriptor();
    if (cls && cls == runClass)
      ++runCount;
    else
      countOtherClass(entity, cls);
  };
  // Counts one id. The open callable runs only when no object is in memory for the id.
  const auto count = [&](const OdDbObjectId& id, const auto& open) {
    // Declared outside the branch so that an object opened here stays held until it has been
    // counted.
    OdDbObjectPtr opened;
    const OdDbObject* entity = id.stub() ? id.stub()->residentObjectForLook() : nullptr;
    if (!entity) {
      opened = open();
      entity = opened.get();
    }
    if (entity) countObject(entity);
  };
  OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::tryCast(record);
  OdEntityContainer* entities =
      block.isNull() ? nullptr : OdDbBlockTableRecordImpl::getImpl(block.get())->entityContainerPart();
  // The direct walk needs a container that holds ids and has no chain pending. Any other container
  // goes through its own iterator below.
  if (entities && entities->holdsIds() && !entities->chainPending()) {
    // The list of ids is walked in place, erased ones skipped as its iterator skips them.
    const OdDbEntityIdList& ids = entities->idList();
    for (OdDbEntityIdList::Position at = ids.begin(); at.holdsEntry(); OdDbEntityIdList::stepForward(at)) {
      const OdDbObjectId id = at.page->items()[at.index];
      // An object in memory is erased when its stub says so, as the id's own test finds.
      const OdDbIdStub* stub = id.stub();
      if (const OdDbObject* resident = stub ? stub->residentObjectForLook() : nullptr) {
        // Skipping here leaves the current run open, so an erased entity between two lines does
        // not split their run.
        if (stub->flagSet(OdDbIdStub::kErasedMask)) continue;
        const OdRxClass* cls = resident->classDescriptor();
        if (cls && cls == runClass)
          ++runCount;
        else
          countOtherClass(resident, cls);
      } else if (!id.isErasedOrMissing()) {
        // The erased test has already passed, so an erased entity is not opened just to be
        // dropped.
        count(id, [&id] { return id.fetchObject(OdDb::kForRead, false); });
      }
    }
  } else if (entities) {
    for (OdDbObjectIteratorPtr it = entities->createEntityIterator(); !it->isAtEnd(); it->stepOnce())
      count(it->currentId(), [&it] { return it->openCurrent(); });
  }
  // The last run has no following class to end it. Without this call a block of two lines would
  // keep a class count of 0 and come out empty.
  endRun();
  // Added rather than assigned, because a proxy may already have been counted under the same name:
  // 2 such proxies and 3 real entities give 5. The test for zero keeps proxy class entries from
  // adding a name of their own.
  for (const ClassCount& entry : byClass)
    if (entry.count > 0) counts[summaryText(entry.cls->dxfName())] += entry.count;
  // Done after the merge, so these names go whether a class or a proxy brought them in. Erasing a
  // name that is absent does nothing.
  for (const char* part : {"VERTEX", "SEQEND", "ATTRIB"}) counts.erase(part);
  SummaryJson out = SummaryJson::object();
  for (const auto& [name, count] : counts) out.set(name, SummaryJson::number(count));
  return out;
}

SummaryJson flatPoint(const OdGeFlatPoint& p) {
  SummaryJson a = SummaryJson::array();
  a.append(SummaryJson::number(p.x));
  a.append(SummaryJson::number(p.y));
  return a;
}

// An id that does not open as a viewport gives an empty object, so the caller's list still has one
// item per id and the later positions do not shift.
SummaryJson viewportSummary(const OdDbObjectId& id) {
  SummaryJson entry = SummaryJson::object();
  OdDbObjectPtr object = id.fetchObject();
  OdDbViewportPtr viewport = OdDbViewportPtr::cast(object);
  if (viewport.isNull()) return entry;
  entry.set("center", point(viewport->fetchCenterPoint()));
  entry.set("width", SummaryJson::number(viewport->fetchWidth()));
  entry.set("height", SummaryJson::number(viewport->fetchHeight()));
  entry.set("viewCenter", flatPoint(viewport->fetchViewCenter()));
  // This comes from the implementation's m_height and is a separate value from the height entry
  // above.
  entry.set("viewHeight", SummaryJson::number(OdDbViewportImpl::getImpl(viewport.get())->m_height));
  entry.set("status", SummaryJson::number(viewport->fetchStatusFlags()));
  return entry;
}

// The layout of the current space: the model layout while TILEMODE is on, else the paper space
// block's layout.
OdDbObjectId currentLayoutId(OdDbDatabase* db) {
  OdDbObjectId blockId;
  if (db->getTILEMODE()) {
    blockId = OdDbDatabaseCachedIds::of(db)->modelSpaceId();
  } else {
    OdDbObjectPtr object = db->idOfBlockTable().fetchObject();
    OdSmartPtr<OdDbBlockTable> table = OdSmartPtr<OdDbBlockTable>::cast(object);
    if (!table.isNull()) blockId = OdDbBlockTableImpl::getImpl(table.get())->paperSpaceId();
  }
  OdDbObjectPtr block = blockId.fetchObject();
  OdSmartPtr<OdDbBlockTableRecord> record = OdDbBlockTableRecord::tryCast(block.get());
  // When the block does not open as a block table record, the answer is a null id.
  return record.isNull() ? OdDbObjectId() : record->layoutId();
}

}  // namespace

// Lists the layouts in tab order. Without a layout dictionary the list is empty, and dictionary
// entries that are not layouts are skipped.
std::vector<SummaryLayout> collectSummaryLayouts(OdDbDatabase* db) {
  std::vector<SummaryLayout> layouts;
  OdDbObjectPtr object = db->idOfLayoutDictionary(false).fetchObject();
  OdSmartPtr<OdDbDictionary> dictionary = OdSmartPtr<OdDbDictionary>::cast(object);
  if (dictionary.isNull()) return layouts;
  for (OdDbDictionaryIteratorPtr it = dictionary->makeIterator(OdDbDictionary::kByItem); !it->isDone(); it->advance()) {
    OdDbObjectPtr entry = it->openEntryObject();
    OdDbLayoutPtr layout = OdDbLayout::tryCast(entry.get());
    if (layout.isNull()) continue;
    layouts.push_back({layout->ownId(), summaryText(layout->fetchLayoutName()), layout->fetchTabOrder()});
  }
  // The stable sort keeps layouts with equal tab order in the order the dictionary gave them, so
  // repeated runs agree.
  std::stable_sort(layouts.begin(), layouts.end(),
                   [](const SummaryLayout& a, const SummaryLayout& b) { return a.tabOrder < b.tabOrder; });
  return layouts;
}

void summarizeLayouts(OdDbDatabase* db, SummaryJson& out) {
  const std::vector<SummaryLayout> layouts = collectSummaryLayouts(db);
  SummaryJson names = SummaryJson::array();
  for (const SummaryLayout& layout : layouts) names.append(SummaryJson::string(layout.name));
  out.set("layouts", std::move(names));

  const OdDbObjectId current = currentLayoutId(db);
  std::string currentName;
  SummaryJson viewports = SummaryJson::object();
  for (const SummaryLayout& entry : layouts) {
    // Must come before the test that skips the model layout, which can itself be the current one.
    // With no match the name stays empty.
    if (entry.id == current) currentName = entry.name;
    OdDbObjectPtr object = entry.id.fetchObject();
    OdDbLayoutPtr layout = OdDbLayout::tryCast(object.get());
    // The model layout is named in the layouts list but gets no viewport entry.
    if (layout.isNull() || layout->isModelLayout()) continue;
    SummaryJson list = SummaryJson::array();
    for (const OdDbObjectId& id : collectViewportIds(layout.get())) list.append(viewportSummary(id));
    viewports.set(entry.name, std::move(list));
  }
  out.set("currentLayout", SummaryJson::string(currentName));
  out.set("layoutViewports", std::move(viewports));
}

// The keys set here and in summarizeLayouts are the ones compareSummaries looks up, so a renamed
// key shows up as missing against an older summary.
SummaryJson summarizeDrawing(OdDbDatabase* db, const std::string& versionText) {
  SummaryJson out = SummaryJson::object();
  out.set("version", SummaryJson::string(versionText));
  out.set("codepage", SummaryJson::string(summaryUpper(OdString(codePageDescriptor(db->getDWGCODEPAGE()).name))));
  out.set("handseed", SummaryJson::string(summaryHandleText(db->handseedRange())));
  out.set("insunits", SummaryJson::number(db->getINSUNITS()));
  out.set("extmin", point(db->getEXTMIN()));
  out.set("extmax", point(db->getEXTMAX()));

  SummaryJson layers = SummaryJson::object();
  forEachTableRecord(db->idOfLayerTable(), [&](OdDbSymbolTableRecord* record) {
    OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::tryCast(record);
    if (layer.isNull()) return;
    SummaryJson entry = SummaryJson::object();
    // The sign is dropped, so -7 and 7 both give 7. Whether the layer is off is told by its own
    // entry below.
    entry.set("color", SummaryJson::number(std::abs(layer->color().colorIndexValue())));
    entry.set("linetype", SummaryJson::string(summaryUpper(symbolRecordNameOfId(layer->linetypeObjectId()))));
    entry.set("off", SummaryJson::boolean(layer->isOff()));
    entry.set("frozen", SummaryJson::boolean(layer->isFrozen()));
    entry.set("locked", SummaryJson::boolean(layer->isLocked()));
    layers.set(summaryUpper(layer->recordName()), std::move(entry));
  });
  out.set("layers", std::move(layers));

  std::vector<std::string> linetypeNames;
  forEachTableRecord(db->idOfLinetypeTable(), [&](OdDbSymbolTableRecord* record) {
    linetypeNames.push_back(summaryUpper(record->recordName()));
  });
  // Arrays are compared position by position, so sorting keeps the table's record order from
  // showing as a difference. It follows the upper-casing, as the order depends on case. Layers,
  // styles and blocks are keyed by name and need no sort.
  std::sort(linetypeNames.begin(), linetypeNames.end());
  SummaryJson linetypes = SummaryJson::array();
  for (auto& name : linetypeNames) linetypes.append(SummaryJson::string(name));
  out.set("linetypes", std::move(linetypes));

  SummaryJson styles = SummaryJson::object();
  forEachTableRecord(db->idOfTextStyleTable(), [&](OdDbSymbolTableRecord* record) {
    OdSmartPtr<OdDbTextStyleTableRecord> style = OdDbTextStyleTableRecord::tryCast(record);
    if (style.isNull()) return;
    // Shape-file records (no name, the shape flag) are not text styles.
    if (style->recordName().isEmpty()) return;
    SummaryJson entry = SummaryJson::object();
    // The font name keeps its case, unlike the names used as keys.
    entry.set("font", SummaryJson::string(summaryText(style->fontFileName())));
    styles.set(summaryUpper(style->recordName()), std::move(entry));
  });
  out.set("textstyles", std::move(styles));

  SummaryJson blocks = SummaryJson::object();
  forEachTableRecord(db->idOfBlockTable(), [&](OdDbSymbolTableRecord* record) {
    blocks.set(summaryUpper(record->recordName()), blockCounts(record));
  });
  out.set("blocks", std::move(blocks));
  summarizeLayouts(db, out);
  return out;
}

// Shares no key with a drawing summary, so comparing an expected drawing with it reports each
// expected entry as missing.
SummaryJson summarizeLoadError(int code, const std::string& message) {
  SummaryJson out = SummaryJson::object();
  out.set("error", SummaryJson::number(code));
  out.set("message", SummaryJson::string(message));
  return out;
}

namespace {

// Without relative the numbers must be exactly equal. With it the tolerance is a millionth of the
// larger magnitude, but at least 1e-6: near 1000 it is 0.001, so 1000 and 1000.0005 agree, and so
// do 0 and 0.0000005.
bool sameNumber(double expected, double actual, bool relative) {
  if (!relative) return expected == actual;
  // Lets equal infinities pass, since their difference is NaN and would fail the test below.
  if (expected == actual) return true;
  const double scale = std::max(std::abs(expected), std::abs(actual));
  return std::abs(expected - actual) <= 1e-6 * std::max(scale, 1.0);
}

// Recurses through both values and appends a message per difference instead of stopping at the
// first. The path grows on the way down, as in ".layoutViewports.Layout1[0].center[2]". A null
// actual means the entry was not found.
void compareValue(const std::string& path, const SummaryJson& expected, const SummaryJson* actual, bool relative,
                  std::vector<std::string>& out) {
  if (!actual) {
    out.push_back(path + ": missing");
    return;
  }
  // After this test both sides have the same kind, so the switch can read them with the same
  // accessor.
  if (expected.kind() != actual->kind()) {
    out.push_back(path + ": expected " + expected.write().substr(0, 80) + " got " + actual->write().substr(0, 80));
    return;
  }
  switch (expected.kind()) {
    case SummaryJson::Kind::kNull: return;
    case SummaryJson::Kind::kBool:
      if (expected.asBool() != actual->asBool())
        out.push_back(path + ": expected " + (expected.asBool() ? "true" : "false"));
      return;
    case SummaryJson::Kind::kNumber:
      if (!sameNumber(expected.asNumber(), actual->asNumber(), relative))
        out.push_back(path + ": expected " + expected.write().substr(0, 40) + " got " + actual->write().substr(0, 40));
      return;
    case SummaryJson::Kind::kString:
      if (expected.asString() != actual->asString())
        out.push_back(path + ": expected \"" + expected.asString() + "\" got \"" + actual->asString() + "\"");
      return;
    case SummaryJson::Kind::kArray:
      // Differing sizes give a single message and end here, since the loop below uses one index
      // for both arrays and would run past a shorter actual one.
      if (expected.items().size() != actual->items().size()) {
        out.push_back(path + ": expected " + std::to_string(expected.items().size()) + " items, got " +
                      std::to_string(actual->items().size()));
        return;
      }
      for (std::size_t i = 0; i < expected.items().size(); ++i)
        compareValue(path + "[" + std::to_string(i) + "]", expected.items()[i], &actual->items()[i], relative, out);
      return;
    // Members are matched by name, so their order does not matter.
    case SummaryJson::Kind::kObject:
      for (const auto& [name, value] : expected.members())
        compareValue(path + "." + name, value, actual->find(name), relative, out);
      // Block entity counts and the keyed lists must not hold extra entries either.
      for (const auto& [name, value] : actual->members())
        if (!expected.find(name)) out.push_back(path + "." + name + ": not expected");
      return;
  }
}

}  // namespace

// An empty result means every expected entry matched. Only the expected top-level members are
// walked, so a top-level entry found in actual alone gives no message, while nested objects are
// checked both ways.
std::vector<std::string> compareSummaries(const SummaryJson& expected, const SummaryJson& actual) {
  std::vector<std::string> out;
  for (const auto& [name, value] : expected.members()) {
    // Coordinates and viewport sizes differ in their last digits between binary and text files.
    const bool relative = name == "extmin" || name == "extmax" || name == "layoutViewports";
    // The flag is passed down unchanged, so under layoutViewports it applies to every number, the
    // status included.
    compareValue("." + name, value, actual.find(name), relative, out);
  }
  return out;
}
