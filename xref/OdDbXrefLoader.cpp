// The loading of external references: the file search kept inside the searched folders, the merge
// of the referenced drawing's records into the host, nested references and their cycles.

#include "xref/OdDbXrefLoader.h"

#include <algorithm>
#include <map>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/blocks/OdDbPlaceholderBlock.h"
#include "database/blocks/OdDbXrefContentsLoader.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbObjectDuplication.h"
#include "database/core/OdDbXrefMerge.h"
#include "database/filers/OdDbIdRefFiler.h"
#include "database/filers/OdDbUndoFiler.h"
#include "database/object/OdDbIdMapping.h"
#include "database/object/OdDbIdMappingImpl.h"
#include "database/object/OdDbIdStub.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "database/tables/OdDbRegAppTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableImpl.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/tables/OdError_DuplicateRecordName.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/streams/OdStreamBuf.h"
#include "runtime/rx/RxInit.h"
#include "copying/OdDbCopyNotices.h"
#include "xref/OdDbGraph.h"
#include "copying/OdDbObjectCopying.h"
#include "database/core/OdStripedLockGuard.h"

namespace {

using BlockImpl = OdDbBlockTableRecordImpl;
using RecordImpl = OdDbSymbolTableRecordImpl;

// Finds the file of an external reference, reads it into a database of its own and merges its
// records into the host. An id map pairs ids of the referenced drawing with host ids; the merge
// steps fill it, attachIdMapping hangs it on the referenced database and flags the paired ids as
// redirected. Map and flags belong together, so unload, rebind and a failed load all go through
// releaseXrefRedirections. The block record then holds the loaded database, and
// odDbInstallXrefLoader plugs loading, unloading and undo replay into the rest of the program.
constexpr OdUInt32 kShareDenyNone = 64;
constexpr OdUInt32 kOpenExisting = 3;
// The stub flags the undo record of a release of redirections keeps per key.
constexpr OdUInt32 kRecordedStubFlags = 0xF000100;

bool startsWithIgnoringCase(const OdString& text, const OdChar* prefix) {
  const OdString head(prefix);
  return text.getLength() >= head.getLength() && text.leading(head.getLength()).compareIgnoringCase(head) == 0;
}

// Throws for an id that does not open or is not a table, so callers use the result without a null
// check.
OdDbSymbolTablePtr openTable(const OdDbObjectId& id, OdDb::OpenMode mode) {
  return OdDbSymbolTable::castOrThrow(id.fetchObjectOrThrow(mode).get());
}

OdString blockNameOf(const OdDbBlockTableRecord* block) { return block->recordName(); }

void warn(OdDbDatabase* host, const OdString& text) {
  if (OdDbHostAppServices* services = host ? host->appServices() : nullptr) services->warnText(OdString(), text);
}

// A pair that maps a source record onto an existing destination record.
void mapOnto(OdDbIdMapping& idMap, const OdDbObjectId& from, const OdDbObjectId& to) {
  // A null id on either side stores nothing, so callers can hand in the result of a failed name
  // lookup as it is.
  if (!from.isNull() && !to.isNull()) idMap.storePair(OdDbIdMapPair(from, to, 0, 1));
}

// Marks the linetypes or text styles a kept dependent record points at as kept too.
template <const OdChar* ClassName>
class XrefPurgeFiler : public OdIdFiler {
 public:
  // Receives the hard pointers a record writes when it is filed through this filer. Pointers to
  // other classes and to records that do not depend on a reference are ignored.
  void writeHardPointerRef(const OdDbObjectId& id) override {
    if (id.isNull()) return;
    OdDbObjectPtr object = id.fetchObject(OdDb::kForRead);
    if (object.isNull() || !object->classDescriptor() || object->classDescriptor()->className() != OdString(ClassName))
      return;
    OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::tryCast(object.get());
    if (record.isNull() || !record->isDependent()) return;
    // The record was opened for read and is upgraded only now, so objects that are merely looked
    // at stay unmodified.
    record->upgradeToWrite();
    RecordImpl::getImpl(record.get())->setFlagBit(RecordImpl::kResolved, true);
  }
};
constexpr OdChar kLinetypeClass[] = u"AcDbLinetypeTableRecord";

// What a referenced drawing keeps of its load: the id map its redirected ids resolve through, and
// how deep below the host drawing it was loaded. The drawing's link to its host holds it, and lets
// it go before the drawing's ids are freed.
class XrefAttachment : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(XrefAttachment);
  OdDbIdMappingPtr map;
  // 0 for a reference of the host itself, 1 for one nested in it, and so on; nestingDepth computes
  // it from the parents' values.
  int depth = 0;
};
constexpr OdChar kTextStyleClass[] = u"AcDbTextStyleTableRecord";

XrefAttachment* attachmentOf(const OdDbDatabase* referenced) {
  if (!referenced || !XrefAttachment::desc()) return nullptr;
  // The slot can hold any runtime object, so the class is compared before the cast. Another
  // object, or none, counts as not attached.
  OdRxObject* held = OdDbDatabaseHostedState::of(referenced)->xrefHostBlock().get();
  return held && held->classDescriptor() == XrefAttachment::desc() ? static_cast<XrefAttachment*>(held) : nullptr;
}

}  // namespace

ODRX_DEFINE_RTTI(XrefAttachment, OdRxObject, OD_T("OdDbXrefAttachment"))

void odDbRegisterXrefAttachmentClass() { XrefAttachment::rxInit(); }
void odDbUnregisterXrefAttachmentClass() { XrefAttachment::rxUninit(); }

// ---------------------------------------------------------------------------------------------
// Paths.

OdString xrefSearchPath(const OdString& storedPath) {
  // A path with a zero character inside is refused as a whole, before any trimming or splitting.
  if (storedPath.isEmpty() || storedPath.indexOfChar(OdChar(0)) >= 0) return OdString();
  OdString path = storedPath;
  path.stripTrailingSpaces();
  path.stripLeadingSpaces();
  if (path.isEmpty()) return OdString();
  // Nothing is fetched from the network.
  if (path.indexOfText(OD_T("://")) >= 0 || startsWithIgnoringCase(path, OD_T("http:")) ||
      startsWithIgnoringCase(path, OD_T("https:")) || startsWithIgnoringCase(path, OD_T("ftp:")) ||
      startsWithIgnoringCase(path, OD_T("file:")))
    return OdString();
  for (int i = 0; i < path.getLength(); ++i)
    if (path.codeUnitAt(i) == u'/') path.setCharAt(i, u'\\');

  // A rooted path, a path with a drive and one with ".." keep only their last part.
  // "C:\proj\a.dwg" becomes "a.dwg" and "..\base\grid.dwg" becomes "grid.dwg", while
  // ".\refs\grid.dwg" stays relative as "refs\grid.dwg".
  bool bounded = path.codeUnitAt(0) == u'\\' || path.indexOfChar(u':') >= 0;
  std::vector<OdString> parts;
  int start = 0;
  // The loop runs one step past the end so that the last part, which has no separator behind it,
  // is taken too.
  for (int i = 0; i <= path.getLength(); ++i) {
    if (i < path.getLength() && path.codeUnitAt(i) != u'\\') continue;
    const OdString part = path.substring(start, i - start);
    start = i + 1;
    // Empty parts come from doubled, leading or trailing separators; dropping them and "." leaves
    // the joined form with single separators.
    if (part.isEmpty() || part == OdString(OD_T("."))) continue;
    if (part == OdString(OD_T(".."))) bounded = true;
    parts.push_back(part);
  }
  if (parts.empty()) return OdString();
  OdString name = parts.back();
  // A drive-relative name ("C:name") keeps what follows the drive.
  const int colon = name.lastIndexOfChar(u':');
  if (colon >= 0) name = name.substringFrom(colon + 1);
  // Nothing usable is left of "C:" or of a path ending in "..", and the empty result tells the
  // caller not to search.
  if (name.isEmpty() || name == OdString(OD_T(".."))) return OdString();
  if (bounded) return name;
  OdString joined;
  for (std::size_t n = 0; n < parts.size(); ++n) {
    if (n) joined += OD_T("\\");
    joined += parts[n];
  }
  return joined;
}

namespace {

// The file of a reference, found only through the host services' search of the safe form.
OdString locateReference(OdDbDatabase* services, const OdString& storedPath, OdDbDatabase* searchDatabase) {
  // The first argument only supplies the host services, while the third is what the search is
  // given to start from. An empty result stands for missing services, a refused path or a file not
  // found.
  OdDbHostAppServices* host = services ? services->appServices() : nullptr;
  if (!host) return OdString();
  const OdString name = xrefSearchPath(storedPath);
  // Not looked for, but named with the files not found all the same.
  if (name.isEmpty()) {
    if (!storedPath.isEmpty()) host->noteUnsearchedFile(storedPath, 5);
    return OdString();
  }
  return host->locateFile(name, searchDatabase, 5);
}

bool samePathIgnoringCase(const OdString& a, const OdString& b) {
  // Two empty paths do not match. A nested reference whose file was not found has an empty path
  // and must not be taken for a circular one.
  if (a.isEmpty() || b.isEmpty() || a.getLength() != b.getLength()) return false;
  for (int i = 0; i < a.getLength(); ++i) {
    OdChar x = a.codeUnitAt(i);
    OdChar y = b.codeUnitAt(i);
    if (x == u'/') x = u'\\';
    if (y == u'/') y = u'\\';
    // Only the letters a to z are folded to upper case; other letters must agree exactly.
    if (x >= u'a' && x <= u'z') x = static_cast<OdChar>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<OdChar>(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Merge steps.

OdDbObjectId newPlaceholderBlock(OdDbDatabase* host) { return odDbPlaceholderBlockId(host); }

// Pairs each registered application of the referenced drawing with the host's record of the same
// name, adding the name to the host where it is missing. Afterwards copied data can refer to its
// application through the map.
void mapXrefRegApps(OdDbIdMapping& idMap) {
  OdDbDatabase* source = idMap.originDatabase();
  OdDbDatabase* host = idMap.destinationDatabase();
  if (!source || !host) throw OdError(eNoDatabase);
  OdDbSymbolTablePtr from = openTable(source->idOfRegAppTable(), OdDb::kForRead);
  OdDbSymbolTablePtr to = openTable(host->idOfRegAppTable(), OdDb::kForRead);
  for (OdDbSymbolTableIteratorPtr it = from->makeIterator(); !it->isDone(); it->advance()) {
    OdDbSymbolTableRecordPtr app = it->openCurrent(OdDb::kForRead);
    if (app.isNull()) continue;
    const OdString name = app->recordName();
    OdDbObjectId target = to->lookupId(name);
    if (target.isNull()) {
      // The host table is opened for read and upgraded only when a name has to be added, so a
      // drawing that brings no new names leaves it untouched.
      to->upgradeToWrite();
      OdDbRegAppTableRecordPtr made = OdDbRegAppTableRecord::newInstance();
      made->setRecordName(name);
      target = to->addRecord(made.get());
    }
    mapOnto(idMap, it->currentId(), target);
  }
}

void mapXrefMaterials(OdDbIdMapping& idMap) {
  OdDbDatabase* source = idMap.originDatabase();
  OdDbDatabase* host = idMap.destinationDatabase();
  if (!source || !host) throw OdError(eNoDatabase);
  OdDbDatabaseCachedIds* from = OdDbDatabaseCachedIds::of(source);
  OdDbDatabaseCachedIds* to = OdDbDatabaseCachedIds::of(host);
  // The three standard materials are paired through the cached ids first; the loop below then
  // leaves these pairs alone.
  mapOnto(idMap, from->byLayerMaterialId(), to->byLayerMaterialId());
  mapOnto(idMap, from->byBlockMaterialId(), to->byBlockMaterialId());
  mapOnto(idMap, from->globalMaterialId(), to->globalMaterialId());
  // The other materials map onto the host's of the same name; the rest stay the referenced
  // drawing's own.
  const OdDbObjectId fromId = source->idOfMaterialDictionary(false);
  const OdDbObjectId toId = host->idOfMaterialDictionary(false);
  if (fromId.isNull() || toId.isNull()) return;
  OdDbDictionaryPtr fromDict = OdDbDictionaryPtr::cast(fromId.fetchObject(OdDb::kForRead));
  OdDbDictionaryPtr toDict = OdDbDictionaryPtr::cast(toId.fetchObject(OdDb::kForRead));
  if (fromDict.isNull() || toDict.isNull()) return;
  for (OdDbDictionaryIteratorPtr it = fromDict->makeIterator(); !it->isDone(); it->advance()) {
    OdDbIdMapPair known(it->entryObjectId());
    if (idMap.lookUpPair(known) && !known.value.isNull()) continue;
    // A name the host lacks gives a null id, for which mapOnto stores no pair.
    mapOnto(idMap, it->entryObjectId(), toDict->entryId(it->entryName()));
  }
}

void mapXrefScales(OdDbIdMapping& idMap) {
  OdDbDatabase* source = idMap.originDatabase();
  OdDbDatabase* host = idMap.destinationDatabase();
  if (!source || !host) throw OdError(eNoDatabase);
  const OdDbObjectId fromId = source->idOfScaleListDictionary(false);
  const OdDbObjectId toId = host->idOfScaleListDictionary(false);
  if (fromId.isNull() || toId.isNull()) return;
  OdDbIdMapPair listPair(fromId);
  // The list dictionary itself is paired with the host's, unless an earlier step has already given
  // it a value.
  if (!idMap.lookUpPair(listPair) || listPair.value.isNull()) idMap.storePair(OdDbIdMapPair(fromId, toId, 0, 1));
  OdDbDictionaryPtr scales = OdDbDictionaryPtr::cast(fromId.fetchObject(OdDb::kForRead));
  if (scales.isNull()) return;
  // The ids are gathered before the first copy is made, so no iterator is open while copying runs.
  std::vector<OdDbObjectId> ids;
  for (OdDbDictionaryIteratorPtr it = scales->makeIterator(); !it->isDone(); it->advance())
    ids.push_back(it->entryObjectId());
  // The copies keep the referenced list as their owner; the translation hands them to the merge
  // with the host's list.
  for (const OdDbObjectId& id : ids) {
    OdDbIdMapPair known(id);
    if (idMap.lookUpPair(known) && !known.value.isNull()) continue;
    OdDbObjectPtr scale = id.fetchObject(OdDb::kForRead);
    if (!scale.isNull()) scale->makeWblockCopy(idMap, true);
  }
}

void mapShapeTextStyles(OdDbIdMapping& idMap, const OdDbObjectId& xrefBlockId) {
  OdDbDatabase* source = idMap.originDatabase();
  OdDbDatabase* host = idMap.destinationDatabase();
  if (!source || !host) throw OdError(eNoDatabase);
  // Shape files are matched by font file name, not by record name. When several host styles use
  // the same file, emplace keeps the first one met.
  std::map<OdString, OdDbObjectId> hostShapes;
  OdDbSymbolTablePtr to = openTable(host->idOfTextStyleTable(), OdDb::kForRead);
  for (OdDbSymbolTableIteratorPtr it = to->makeIterator(); !it->isDone(); it->advance()) {
    OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::tryCast(it->openCurrent(OdDb::kForRead).get());
    if (!style.isNull() && style->isShapeFile()) hostShapes.emplace(style->fontFileName(), it->currentId());
  }
  OdDbSymbolTablePtr from = openTable(source->idOfTextStyleTable(), OdDb::kForRead);
  for (OdDbSymbolTableIteratorPtr it = from->makeIterator(); !it->isDone(); it->advance()) {
    OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::tryCast(it->openCurrent(OdDb::kForRead).get());
    if (style.isNull() || !style->isShapeFile()) continue;
    auto found = hostShapes.find(style->fontFileName());
    if (found == hostShapes.end()) continue;
    mapOnto(idMap, it->currentId(), found->second);
    // Opened for write because the record may be marked below. Only a style that depends on this
    // same reference is marked as kept; the host's own styles and those of other references are
    // left as they are.
    OdDbObjectPtr hostStyle = found->second.fetchObject(OdDb::kForWrite);
    OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::tryCast(hostStyle.get());
    if (!record.isNull() && record->isDependent() && RecordImpl::getImpl(record.get())->xrefBlockId() == xrefBlockId)
      RecordImpl::getImpl(record.get())->setFlagBit(RecordImpl::kResolved, true);
  }
}

void cloneXrefLayers(OdDbIdMapping& idMap) {
  OdDbDatabase* source = idMap.originDatabase();
  OdDbDatabase* host = idMap.destinationDatabase();
  if (!source || !host) throw OdError(eNoDatabase);
  const OdDbObjectId hostLayers = host->idOfLayerTable();
  OdDbSymbolTablePtr from = openTable(source->idOfLayerTable(), OdDb::kForRead);
  // As with the scales, the ids are collected first and the copies are made in a second loop.
  std::vector<OdDbObjectId> ids;
  for (OdDbSymbolTableIteratorPtr it = from->makeIterator(); !it->isDone(); it->advance())
    ids.push_back(it->currentId());
  for (const OdDbObjectId& id : ids) {
    OdDbIdMapPair pair(id);
    // "0" and "Defpoints" are mapped onto the host's own.
    if (idMap.lookUpPair(pair) && !pair.value.isNull()) continue;
    OdDbObjectPtr layer = id.fetchObject(OdDb::kForRead);
    if (layer.isNull()) continue;
    OdDbObjectPtr copy = layer->makeWblockCopy(idMap, true);
    // The copy is handed to the host's layer table here, before finishMerge translates the
    // references of the copied objects.
    if (!copy.isNull()) copy->assignOwnerId(hostLayers);
  }
}

namespace {

// The loaded reference of the host that nests the block; null for a reference of the host itself.
OdDbObjectId parentReference(OdDbDatabase* host, const OdDbObjectId& blockId) {
  // Scans the whole block table and returns the first match in table order, so a block nested by
  // several references gets only one of them as its parent.
  OdDbSymbolTablePtr blocks = openTable(host->idOfBlockTable(), OdDb::kForRead);
  for (OdDbSymbolTableIteratorPtr it = blocks->makeIterator(); !it->isDone(); it->advance()) {
    if (it->currentId() == blockId) continue;
    OdDbBlockTableRecordPtr parent = OdDbBlockTableRecord::tryCast(it->openCurrent(OdDb::kForRead).get());
    if (parent.isNull() || !parent->isExternalReference() || !parent->fetchXrefDatabase()) continue;
    const std::vector<OdDbObjectId>& children = BlockImpl::getImpl(parent.get())->m_nestedXrefIds;
    if (std::find(children.begin(), children.end(), blockId) != children.end()) return it->currentId();
  }
  return OdDbObjectId();
}

// The files of the drawings the block's reference lies in, from its own up to the host's: a
// nested reference to one of them leads back round.
std::vector<OdString> enclosingFiles(OdDbDatabase* host, OdDbDatabase* referenced, const OdDbObjectId& blockId) {
  // The host's file is always first and the referenced drawing's second; resolveNestedXrefs relies
  // on this when it skips the first entry. For a host H with A nesting B, the list for B is H, B,
  // A.
  std::vector<OdString> files{host->storedNameString(), referenced->storedNameString()};
  OdDbObjectId at = parentReference(host, blockId);
  // The level limit ends the walk when references nest each other in a ring and a null parent
  // would never come.
  for (int level = 0; level < kMaxXrefNesting && !at.isNull(); ++level) {
    OdDbBlockTableRecordPtr parent = OdDbBlockTableRecord::tryCast(at.fetchObject(OdDb::kForRead).get());
    if (parent.isNull() || !parent->fetchXrefDatabase()) break;
    files.push_back(parent->fetchXrefDatabase()->storedNameString());
    at = parentReference(host, at);
  }
  return files;
}

}  // namespace

// Gives each external reference inside the referenced drawing a partner in the host: a block of
// its own, created or reused, or the placeholder when it is overlaid or circular. A second pass
// over the host's reference graph cuts rings that the file names did not show. Host blocks nested
// here before but no longer needed are erased at the end.
void resolveNestedXrefs(OdDbIdMapping& idMap, OdDbBlockTableRecord* block) {
  OdDbDatabase* referenced = idMap.originDatabase();
  OdDbDatabase* host = block ? block->residentDatabase() : nullptr;
  if (!referenced || !host) throw OdError(eNoDatabase);
  BlockImpl* blockImpl = BlockImpl::getImpl(block);
  OdDbSymbolTablePtr referencedBlocks = openTable(referenced->idOfBlockTable(), OdDb::kForRead);
  OdDbSymbolTablePtr hostBlocks = openTable(host->idOfBlockTable(), OdDb::kForWrite);

  OdDbObjectId placeholder;
  // The placeholder is asked for on first need and then reused, so a drawing without cut or
  // overlaid references does not touch it.
  auto placeholderBlockId = [&placeholder](OdDbDatabase* db) {
    if (placeholder.isNull()) placeholder = newPlaceholderBlock(db);
    return placeholder;
  };
  // The former children are copied before the list is cleared. Each one met again is taken out,
  // and what is left over is looked at for erasure at the end.
  std::vector<OdDbObjectId> oldList = blockImpl->m_nestedXrefIds;
  const std::vector<OdString> enclosing = enclosingFiles(host, referenced, block->ownId());
  blockImpl->m_nestedXrefIds.clear();
  // Holds the source ids that were paired with real host blocks. Overlaid and already cut
  // references are not in it, so the graph pass below changes only real pairs.
  std::vector<OdDbObjectId> remembered;
  // A reference cut at the placeholder is said with the warning and named with the drawing.
  auto breakCycle = [&](OdDbIdMapPair& pair, const OdString& from, const OdDbBlockTableRecord* nested) {
    pair.value = placeholderBlockId(host);
    reportCircularReference(host->appServices(), from, nested->recordName());
    if (OdDbHostAppServices* services = host->appServices())
      services->noteUndrawnFile(nested->pathName(), 5, OdString(OD_T("it refers back to a drawing that holds it")));
    idMap.storePair(pair);
  };

  for (OdDbSymbolTableIteratorPtr it = referencedBlocks->makeIterator(); !it->isDone(); it->advance()) {
    OdDbBlockTableRecordPtr nested = OdDbBlockTableRecord::tryCast(it->openCurrent(OdDb::kForRead).get());
    if (nested.isNull() || !nested->isExternalReference()) continue;
    OdDbIdMapPair pair(it->currentId(), OdDbObjectId(), 1, 1);
    // An overlaid reference goes no further than the drawing it was placed in, so the host sees
    // the placeholder; this is normal and not reported.
    if (nested->isOverlaidReference()) {
      pair.value = placeholderBlockId(host);
      idMap.storePair(pair);
      continue;
    }
    const OdString nestedPath = nested->pathName();
    const OdString found = locateReference(host, nestedPath, referenced);
    // The host's own file is tested apart from the others because the report names it as the
    // current drawing.
    if (samePathIgnoringCase(found, host->storedNameString())) {
      breakCycle(pair, OdString(OD_T("current drawing")), nested.get());
      continue;
    }
    // Skips the host entry, which was tested above. The list includes the referenced drawing
    // itself, so a drawing that refers to itself is cut here.
    if (std::any_of(enclosing.begin() + 1, enclosing.end(),
                    [&](const OdString& f) { return samePathIgnoringCase(found, f); })) {
      breakCycle(pair, blockNameOf(block), nested.get());
      continue;
    }
    // Named as a dependent of the reference that nests it, as its layers are: a title block
    // nested under the name of the reference that holds it is a block of its own.
    OdString name = blockNameOf(block);
    // A reference "GRID" inside "SITE" gets the host block "SITE|GRID".
    name += OD_T("|");
    name += nested->recordName();
    OdDbObjectId hostId = hostBlocks->lookupId(name);
    OdDbBlockTableRecordPtr target;
    if (hostId.isNull()) {
      target = OdDbBlockTableRecord::newInstance();
      target->setRecordName(name);
      hostId = hostBlocks->addRecord(target.get());
      BlockImpl* targetImpl = BlockImpl::getImpl(target.get());
      targetImpl->setFlagBit(BlockImpl::kExternalReference, true);
      targetImpl->m_nestingCount = 1;
      // A nested reference that was unloaded in the referenced drawing starts as unloaded in the
      // host too.
      targetImpl->setStateBit(BlockImpl::kStateUnloaded, nested->isUnloaded());
    } else {
      target = OdDbBlockTableRecord::tryCast(hostId.fetchObject(OdDb::kForWrite).get());
      // A block of that name which is not an external reference must not be overwritten; throwing
      // here makes the whole load or rebind fail and roll back.
      if (target.isNull() || !target->isExternalReference()) throw OdError_DuplicateRecordName(hostId);
      ++BlockImpl::getImpl(target.get())->m_nestingCount;
      // The block is still nested here, so it leaves the list of blocks to be erased.
      oldList.erase(std::remove(oldList.begin(), oldList.end(), hostId), oldList.end());
    }
    pair.value = hostId;
    // The path is considered only when it differs, its file was found and the target is not loaded
    // yet; a loaded reference keeps the path it came from.
    if (target->pathName() != nestedPath && !found.isEmpty() && !target->fetchXrefDatabase()) {
      // The path as seen from the referenced drawing's folder, for the host's search.
      OdString stored = xrefSearchPath(nestedPath);
      OdString located;
      resolveXrefPath(stored, located, referenced, host);
      // A target that is already in use keeps its own path as long as the host can still find a
      // file by it.
      if (!target->hasBlockReferences() || locateReference(host, target->pathName(), host).isEmpty())
        target->setPathName(xrefSearchPath(stored));
    }
    // Only references that are really inserted count as children. This list gives the graph its
    // edges, and parentReference and nestingDepth search it for parents.
    if (nested->hasBlockReferences()) blockImpl->m_nestedXrefIds.push_back(hostId);
    remembered.push_back(it->currentId());
    idMap.storePair(pair);
  }

  // References that lead back round to this one are broken at the placeholder, reported once each.
  OdDbXrefGraph graph;
  // Built only now because it reads the nested lists, which the loop above has just renewed.
  OdDbXrefGraph::buildFromDatabase(host, graph);
  if (graph.computeCycleNodes()) {
    OdDbXrefGraphNode* node = graph.nodeForBlock(block->ownId());
    if (node && !node->cycleOutgoing().isEmpty()) {
      std::vector<OdDbObjectId> onCycle;
      for (OdUInt32 i = 0; i < node->cycleOutgoing().length(); ++i) {
        const OdDbXrefGraphNode* other = static_cast<const OdDbXrefGraphNode*>(node->cycleOutgoing()[i]);
        onCycle.push_back(other->blockRecordId());
        reportCircularReference(host->appServices(), node->blockName(), other->blockName());
        OdDbBlockTableRecordPtr cut =
            OdDbBlockTableRecord::tryCast(other->blockRecordId().fetchObject(OdDb::kForRead).get());
        if (OdDbHostAppServices* services = host->appServices(); services && !cut.isNull())
          services->noteUndrawnFile(cut->pathName(), 5, OdString(OD_T("it refers back to a drawing that holds it")));
      }
      for (const OdDbObjectId& key : remembered) {
        // Each block on the cycle is taken out once its pair is changed, so the search can stop
        // when none is left.
        if (onCycle.empty()) break;
        OdDbIdMapPair pair(key);
        if (!idMap.lookUpPair(pair)) continue;
        auto at = std::find(onCycle.begin(), onCycle.end(), pair.value);
        if (at == onCycle.end()) continue;
        auto& nestedIds = blockImpl->m_nestedXrefIds;
        // The child also leaves the nested list, so the next graph built from the host no longer
        // has this edge.
        nestedIds.erase(std::remove(nestedIds.begin(), nestedIds.end(), pair.value), nestedIds.end());
        pair.value = placeholderBlockId(host);
        // Stored again under the same source id, so inserts of the cut reference now lead to the
        // placeholder.
        idMap.storePair(pair);
        onCycle.erase(at);
      }
    }
  }

  for (auto it = oldList.rbegin(); it != oldList.rend(); ++it) {
    OdDbBlockTableRecordPtr old = OdDbBlockTableRecord::tryCast(it->fetchObject(OdDb::kForWrite).get());
    // A former child that something still inserts is kept, even though this reference no longer
    // nests it.
    if (!old.isNull() && !old->hasBlockReferences()) old->setErasedState(true);
  }
}

// ---------------------------------------------------------------------------------------------
// Attaching and releasing.

OdDbIdMapping* attachedXrefIdMapping(const OdDbDatabase* referenced) {
  // The map belongs to the attachment; the returned pointer is good only until the redirections
  // are released.
  XrefAttachment* attachment = attachmentOf(referenced);
  return attachment ? attachment->map.get() : nullptr;
}

namespace {

// Name lookups in the referenced drawing's layer, linetype and text style tables are rebuilt: ids
// of its records now resolve to the host's, or no longer do.
void markNameIndexesStale(OdDbDatabase* referenced) {
  for (const OdDbObjectId& id :
       {referenced->idOfLayerTable(), referenced->idOfLinetypeTable(), referenced->idOfTextStyleTable()}) {
    OdDbSymbolTablePtr table = openTable(id, OdDb::kForRead);
    OdDbSymbolTableImpl::getImpl(table.get())->clearSortedFlag();
  }
}

}  // namespace

// The steps depend on their order: the undo record reads the flags before they are cleared, and
// the attachment goes last because it owns the map both loops walk. A null database, or one
// without an attachment, is left unchanged.
void releaseXrefRedirections(OdDbDatabase* referenced) {
  if (!referenced) return;
  OdDbIdMapping* map = attachedXrefIdMapping(referenced);
  if (map) {
    // The record keeps the whole map, so undoing the release attaches it again.
    if (OdDbUndoFiler* recorder = referenced->beginRedirectionReleaseRecord()) {
      // The order of these writes must match the reads in replayRedirectionRelease: destination,
      // clone context, duplicate record mode, origin, block id, then key, value and flags for each
      // pair.
      recorder->writeAddress(map->destinationDatabase());
      recorder->writeInt32(map->cloneContext());
      recorder->writeInt32(static_cast<OdInt32>(map->duplicateRecordMode()));
      recorder->writeAddress(map->originDatabase());
      recorder->writeSoftPointerRef(OdDbDatabaseHostedState::of(referenced)->xrefHostBlockId());
      for (OdDbIdMappingIterPtr it = map->makeIterator(); !it->isExhausted(); it->advance()) {
        OdDbIdMapPair pair;
        it->currentPair(pair);
        // A null key would be read back as the end of the list, so such a pair must not be
        // written.
        if (pair.key.isNull()) continue;
        recorder->writeSoftPointerRef(pair.key);
        recorder->writeSoftPointerRef(pair.value);
        recorder->writeInt32(static_cast<OdInt32>(pair.key.stub()->flags() & kRecordedStubFlags));
      }
      // The null id that ends the list of pairs.
      recorder->writeSoftPointerRef(OdDbObjectId());
    }
    for (OdDbIdMappingIterPtr it = map->makeIterator(); !it->isExhausted(); it->advance()) {
      OdDbIdMapPair pair;
      it->currentPair(pair);
      // Without the flag the id no longer resolves through the map. This has to happen before the
      // map goes, or flagged ids would be left with nothing to resolve through.
      if (OdDbIdStub* stub = pair.key.stub()) stub->setFlags(OdDbIdStub::kRedirected, false);
    }
    markNameIndexesStale(referenced);
  }
  // The test leaves an object of another class in the slot alone.
  if (attachmentOf(referenced)) OdDbDatabaseHostedState::of(referenced)->xrefHostBlock() = nullptr;
}

namespace {

void attachIdMapping(OdDbDatabase* referenced, OdDbIdMapping* map, const OdDbObjectId& blockId, int depth) {
  // Clears the flags set for an earlier map first. Otherwise ids that only the old map knew would
  // stay flagged after it is replaced.
  releaseXrefRedirections(referenced);
  OdSmartPtr<XrefAttachment> attachment = OdRxObjectImpl<XrefAttachment>::createObject();
  attachment->map = map;
  attachment->depth = depth;
  OdDbDatabaseHostedState::of(referenced)->xrefHostBlock() = OdRxObjectPtr(attachment.get());
  OdDbDatabaseHostedState::of(referenced)->xrefHostBlockId() = blockId;
  for (OdDbIdMappingIterPtr it = map->makeIterator(); !it->isExhausted(); it->advance()) {
    OdDbIdMapPair pair;
    it->currentPair(pair);
    // A pair without a host partner is not redirected, so its id keeps opening the referenced
    // drawing's own object.
    if (pair.value.isNull()) continue;
    if (OdDbIdStub* stub = pair.key.stub()) stub->setFlags(OdDbIdStub::kRedirected, true);
  }
}

// The merge steps a load and a rebind share, up to the translation pass.
void mapIntoHost(OdDbIdMapping& map, const OdDbObjectId& blockId) {
  // The root objects go first because later steps, such as the materials and layers, skip a source
  // id that already has a partner.
  mapRootObjects(map);
  mapXrefRegApps(map);
  // Plot style names are merged only when the referenced drawing has a dictionary for them.
  if (!map.originDatabase()->idOfPlotStyleNameDictionary(false).isNull()) mergePlotStyleNames(map);
  mapXrefMaterials(map);
  mapShapeTextStyles(map, blockId);
  cloneXrefLayers(map);
}

void finishMerge(OdDbIdMapping& map, OdDbBlockTableRecord* block) {
  // References are translated once all copies exist. Unmapping the source's root objects comes
  // last, yet before attachIdMapping flags what the map still holds.
  translateCopiedReferences(map);
  resolveNestedXrefs(map, block);
  unmapSourceRootObjects(map);
}

// The tables are purged in the order of their pointers: kept layers mark their linetypes as kept,
// and kept linetypes mark their text styles. In another order a record could be purged before the
// one that uses it had marked it.
void purgeUnkeptRecords(OdDbDatabase* host, const OdDbObjectId& blockId) {
  OdStaticRxObject<XrefPurgeFiler<kLinetypeClass>> layerFiler;
  OdStaticRxObject<XrefPurgeFiler<kTextStyleClass>> linetypeFiler;
  purgeDependentRecords(host->idOfLayerTable(), blockId, &layerFiler);
  purgeDependentRecords(host->idOfLinetypeTable(), blockId, &linetypeFiler);
  // Text styles are last in the chain, so there is no filer to mark anything further.
  purgeDependentRecords(host->idOfTextStyleTable(), blockId, nullptr);
}

}  // namespace

namespace {

// How deep the reference lies below the host: one below the shallowest loaded reference that
// nests it, 0 for a reference of the host itself.
int nestingDepth(OdDbDatabase* host, const OdDbObjectId& blockId) {
  int depth = 0;
  bool nested = false;
  OdDbSymbolTablePtr blocks = openTable(host->idOfBlockTable(), OdDb::kForRead);
  for (OdDbSymbolTableIteratorPtr it = blocks->makeIterator(); !it->isDone(); it->advance()) {
    if (it->currentId() == blockId) continue;
    OdDbBlockTableRecordPtr parent = OdDbBlockTableRecord::tryCast(it->openCurrent(OdDb::kForRead).get());
    if (parent.isNull() || !parent->isExternalReference()) continue;
    // A parent without an attachment is not loaded and has no depth to build on, so it is passed
    // over.
    XrefAttachment* attachment = attachmentOf(parent->fetchXrefDatabase());
    if (!attachment) continue;
    const std::vector<OdDbObjectId>& children = BlockImpl::getImpl(parent.get())->m_nestedXrefIds;
    if (std::find(children.begin(), children.end(), blockId) == children.end()) continue;
    // Takes the shortest way from the host: nested by parents at depths 0 and 2, the block could
    // be at 1 or 3 and gets 1.
    if (!nested || attachment->depth + 1 < depth) depth = attachment->depth + 1;
    nested = true;
  }
  return depth;
}

}  // namespace

// Loads the drawing behind the block and reports by result code. An OdError thrown during the load
// is caught, the host's transaction is rolled back and the block is marked as failed, so one bad
// reference does not stop the caller.
OdResult loadXrefContents(OdDbBlockTableRecord* block) {
  if (!block) return eNullObjectPointer;
  BlockImpl* impl = BlockImpl::getImpl(block);
  block->requireReadable();
  // A quick way out without the lock for the common case of a reference that is already loaded.
  if (!impl->stateBit(BlockImpl::kStateUnloaded) && impl->xrefDatabase()) return eOk;
  OdDbDatabase* host = block->residentDatabase();
  if (!host) return eNoDatabase;
  // Drawing threads that meet the same reference load it once: the second one waits here and
  // finds the database attached below.
  OdStripedLockGuard lock(host->idOfBlockTable().stub(), host);
  // Records the state as it was, so it must come before the unloaded bit is cleared and before
  // undo is suppressed below.
  host->recordXrefStateForUndo(block->ownId(), impl->xrefDatabase() != nullptr,
                               impl->stateBit(BlockImpl::kStateUnloaded));
  impl->setStateBit(BlockImpl::kStateUnloaded, false);
  // The database is tested again under the lock, since another thread may have loaded it in the
  // meantime. If it is there, clearing the unloaded bit was all that was needed.
  if (impl->xrefDatabase()) return eOk;
  // The load itself is not undone piece by piece.
  struct UndoSuppression {
    OdDbDatabase* db;
    explicit UndoSuppression(OdDbDatabase* d) : db(d) { db->suppressUndo(true); }
    // The destructor lifts the suppression on every way out, including the early returns for depth
    // and for a missing file.
    ~UndoSuppression() { db->suppressUndo(false); }
  } suppression(host);

  const OdString stored = block->pathName();
  const int depth = nestingDepth(host, block->ownId());
  // Stops chains of references that go on without end; depths from 0 to kMaxXrefNesting - 1 are
  // loaded.
  if (depth >= kMaxXrefNesting) {
    impl->setStateBit(BlockImpl::kStateLoadFailed, true);
    OdString text;
    text.printFormatted(OD_T("External reference \"%ls\" nests too deeply and is not loaded"),
                        blockNameOf(block).wideChars());
    warn(host, text);
    return eInvalidInput;
  }
  const OdString found = locateReference(host, stored, host);
  // Handled before the transaction opens, so there is nothing to roll back. The block keeps the
  // not-found mark until a later load finds the file.
  if (found.isEmpty()) {
    impl->setStateBit(BlockImpl::kStateFileNotFound, true);
    OdString text;
    text.printFormatted(OD_T("External reference \"%ls\" not found: %ls"), blockNameOf(block).wideChars(),
                        stored.wideChars());
    warn(host, text);
    return eFileNotFound;
  }

  OdResult result = eOk;
  OdSmartPtr<OdRxEventImpl> events;
  OdDbIdMappingPtr map;
  OdDbDatabasePtr referenced;
  // Tells the handler whether a transaction is left to roll back. It is cleared just before the
  // commit, so a commit that throws is not followed by a rollback.
  bool scopeOpen = false;
  try {
    events = copyEventObject();
    host->beginTransactionScope();
    scopeOpen = true;
    impl->setStateBit(BlockImpl::kStateFileNotFound, false);
    OdRxSystemServices* system = systemServices();
    OdDbHostAppServices* services = host->appServices();
    if (!system || !services) throw OdError(eNotInitializedYet);
    OdSmartPtr<OdStreamBuf> stream = system->createFileStream(found, kOdGenericRead, kShareDenyNone, kOpenExisting);
    referenced = services->readDrawingStream(stream.get(), false, false, OdString());
    if (referenced.isNull()) {
      // A host that reads no drawings itself: read it into a new database of the host's.
      OdDbDatabasePtr fresh = services->newDatabase(false, 0);
      if (fresh.isNull()) throw OdError(eNoDatabase);
      fresh->readDrawingStream(stream.get(), false, nullptr, OdString());
      referenced = fresh;
    }
    if (!events.isNull()) events->notifyXrefLoadStarting(host, stored, referenced.get());
    // VISRETAIN picks the duplicate record mode: 1 when it is on, 2 when it is off.
    // rebindXrefAfterLongTransaction must choose in the same way.
    map = OdDbIdMappingImpl::createObject(referenced.get(), host, 4, host->getVISRETAIN() ? 1 : 2, 0);
    // Ties the map to the reference's block; a rebind and an undo of a release set the same id on
    // their maps.
    static_cast<OdDbIdMappingImpl*>(map.get())->setExtraId(block->ownId());
    if (!events.isNull()) events->notifyDeepCloneStarting(host, *map);
    mapIntoHost(*map, block->ownId());
    mapXrefScales(*map);
    if (!events.isNull()) {
      // Sent when the copies exist but still before finishMerge translates their references.
      events->notifyDeepCloneTranslating(*map);
      events->notifyXrefLoadCloned(host, referenced.get());
    }
    finishMerge(*map, block);
    // Follows finishMerge because it flags the pairs the map holds at this moment. It precedes
    // setXrefDatabase so that a thread which sees the database through the unlocked test at the
    // top finds the redirections in place.
    attachIdMapping(referenced.get(), map.get(), block->ownId(), depth);
    markNameIndexesStale(referenced.get());
    // The referenced model space stays in memory until the load is over.
    const OdDbBlockTableRecordPtr modelSpace =
        OdDbBlockTableRecord::castOrThrow(referenced->idOfModelSpace().fetchObjectOrThrow(OdDb::kForRead).get());
    block->setXrefDatabase(referenced.get());
    // With VISRETAIN on, dependent records from earlier loads may remain in the host; those not
    // marked as kept are purged once the new merge is complete.
    if (host->getVISRETAIN()) purgeUnkeptRecords(host, block->ownId());
    scopeOpen = false;
    host->commitTransactionScope();
    if (!events.isNull()) {
      events->notifyDeepCloneFinished(*map);
      events->notifyXrefLoadFinished(host);
    }
  } catch (const OdError& error) {
    // The notices and the rollback each have a try of their own, so an error in a listener cannot
    // prevent the clean-up after it.
    try {
      if (!events.isNull()) {
        // The clone was announced only if the map exists, so its abort is sent only then.
        if (!map.isNull()) events->notifyDeepCloneAborted(*map);
        events->notifyXrefLoadAborted(referenced.get());
      }
    } catch (const OdError&) {
    }
    try {
      if (scopeOpen) host->rollBackTransactionScope();
    } catch (const OdError&) {
    }
    // Takes back redirections if the failure came after attachIdMapping; without an attachment it
    // changes nothing.
    if (!referenced.isNull()) releaseXrefRedirections(referenced.get());
    impl->setStateBit(BlockImpl::kStateLoadFailed, true);
    if (error.code() == eFileNotFound) impl->setStateBit(BlockImpl::kStateFileNotFound, true);
    result = error.code();
    OdString text;
    text.printFormatted(OD_T("External reference \"%ls\" could not be loaded: %ls"), blockNameOf(block).wideChars(),
                        error.fullDescription().wideChars());
    warn(host, text);
    // Named with the drawing, as one not found is by the search.
    if (OdDbHostAppServices* services = host->appServices()) services->noteUnreadFile(stored, 5, found, error);
  }
  return result;
}

// Repeats the merge for a drawing that is already loaded, without reading its file again. Unlike
// loadXrefContents it reports errors by throwing.
void rebindXrefAfterLongTransaction(OdDbDatabase* referenced) {
  if (!referenced) throw OdError(eNoDatabase);
  const OdDbObjectId blockId = referenced->hostXrefBlockId();
  OdDbDatabase* host = blockId.databasePtr();
  if (!host) throw OdError(eNoDatabase);
  XrefAttachment* previous = attachmentOf(referenced);
  // Read before the release below, which drops the attachment that holds the depth. Without an
  // attachment the reference counts as one of the host itself.
  const int depth = previous ? previous->depth : 0;
  // The ids keep one pair each: the old map's redirections go before the new map is filled, or
  // the merge would open the host's copies in place of the referenced drawing's records.
  releaseXrefRedirections(referenced);
  host->beginTransactionScope();
  try {
    OdDbIdMappingPtr map = OdDbIdMappingImpl::createObject(referenced, host, 4, host->getVISRETAIN() ? 1 : 2, 0);
    static_cast<OdDbIdMappingImpl*>(map.get())->setExtraId(blockId);
    OdDbBlockTableRecordPtr block =
        OdDbBlockTableRecord::castOrThrow(blockId.fetchObjectOrThrow(OdDb::kForWrite).get());
    // Unlike a load, the scales are not merged again.
    mapIntoHost(*map, blockId);
    finishMerge(*map, block.get());
    // The model space of the referenced drawing must never resolve to the host's.
    map->removePair(referenced->idOfModelSpace());
    // The new map is flagged after the model space pair is gone, so the referenced model space id
    // is not redirected.
    attachIdMapping(referenced, map.get(), blockId, depth);
    host->commitTransactionScope();
  } catch (...) {
    // Takes the host's changes back for an exception of whatever type and passes it on to the
    // caller.
    host->rollBackTransactionScope();
    throw;
  }
}

OdResult unloadXrefContents(OdDbBlockTableRecord* block) {
  if (!block) return eNullObjectPointer;
  BlockImpl* impl = BlockImpl::getImpl(block);
  block->requireReadable();
  // A block that is no external reference has nothing to unload, which counts as success.
  if (!impl->flagBit(BlockImpl::kExternalReference)) return eOk;
  OdDbDatabase* host = block->residentDatabase();
  if (!host) throw OdError(eNoDatabase);
  // This pointer keeps the referenced drawing in memory to the end of the function, although the
  // block lets go of it below.
  OdDbDatabasePtr referenced(impl->xrefDatabase());
  // Undo loads the reference again when it was loaded.
  host->recordXrefStateForUndo(block->ownId(), !referenced.isNull(), impl->stateBit(BlockImpl::kStateUnloaded), 4);
  if (!referenced.isNull()) {
    struct UndoSuppression {
      OdDbDatabase* db;
      explicit UndoSuppression(OdDbDatabase* d) : db(d) { db->suppressUndo(true); }
      // Suppression starts after the state was recorded above and ends with this scope.
      ~UndoSuppression() { db->suppressUndo(false); }
    } suppression(host);
    // With VISRETAIN the host keeps the reference's layers, linetypes and styles as they are.
    if (!host->getVISRETAIN()) {
      const OdDbObjectId blockId = block->ownId();
      // Without VISRETAIN the records that came from this reference leave the three tables; those
      // of other references stay.
      for (const OdDbObjectId& table : {host->idOfLayerTable(), host->idOfLinetypeTable(), host->idOfTextStyleTable()})
        eraseDependentRecords(table, blockId);
    }
    // The flags are cleared while the drawing and its ids still exist, before the block gives it
    // up.
    releaseXrefRedirections(referenced.get());
    if (!block->isOpenForWrite()) block->upgradeToWrite();
    block->clearEntityList();
    block->setXrefDatabase(nullptr);
  }
  // Set even when nothing was loaded, so the block is known as unloaded on purpose rather than as
  // not yet loaded.
  impl->setStateBit(BlockImpl::kStateUnloaded, true);
  return eOk;
}

namespace {

// Undoes a release: the recorded map is rebuilt and attached; keys recorded without a redirection
// stay without one.
void replayRedirectionRelease(OdDbDatabase* referenced, OdDbDwgFiler* filer) {
  if (!referenced || !filer) throw OdError(eNullObjectPointer);
  // The reads follow the order in which releaseXrefRedirections wrote them; a change to one side
  // needs the same change on the other.
  auto* destination = static_cast<OdDbDatabase*>(filer->readAddress());
  const OdInt32 context = filer->readInt32();
  const OdInt32 mode = filer->readInt32();
  auto* origin = static_cast<OdDbDatabase*>(filer->readAddress());
  const OdDbObjectId blockId = filer->readSoftPointerRef();
  OdDbIdMappingPtr map = OdDbIdMappingImpl::createObject(origin, destination, context, static_cast<OdUInt32>(mode), 0);
  static_cast<OdDbIdMappingImpl*>(map.get())->setExtraId(blockId);
  std::vector<OdDbObjectId> unredirected;
  for (;;) {
    const OdDbObjectId key = filer->readSoftPointerRef();
    // The null key written after the last pair ends the list.
    if (key.isNull()) break;
    const OdDbObjectId value = filer->readSoftPointerRef();
    const OdUInt32 flags = static_cast<OdUInt32>(filer->readInt32());
    map->storePair(OdDbIdMapPair(key, value, 1, 1));
    // attachIdMapping flags each pair that has a value, so keys recorded without the flag are
    // noted here and cleared again afterwards.
    if (!(flags & OdDbIdStub::kRedirected)) unredirected.push_back(key);
  }
  OdDbDatabase* host = blockId.isNull() ? nullptr : blockId.databasePtr();
  // The depth is not part of the record; it is worked out again from the host's blocks, or is 0
  // when no host is known.
  attachIdMapping(referenced, map.get(), blockId, host ? nestingDepth(host, blockId) : 0);
  for (const OdDbObjectId& key : unredirected)
    if (OdDbIdStub* stub = key.stub()) stub->setFlags(OdDbIdStub::kRedirected, false);
}

}  // namespace

void odDbInstallXrefLoader() {
  odDbSetXrefRedirectionReplay(replayRedirectionRelease);
  // The class is registered before the loader is installed, because attachmentOf finds no
  // attachment while it is unregistered.
  odDbRegisterXrefAttachmentClass();
  odDbSetXrefContentsLoader(loadXrefContents, unloadXrefContents);
  odDbSetObjectDuplicators(duplicateObjects, duplicateObjectsInto);
}
void odDbRemoveXrefLoader() {
  // The hooks are taken out first and the class goes last, so no load or replay can start through
  // them once the attachment class is gone.
  odDbSetXrefRedirectionReplay(nullptr);
  odDbSetObjectDuplicators(nullptr, nullptr);
  odDbSetXrefContentsLoader(nullptr, nullptr);
  odDbUnregisterXrefAttachmentClass();
}
