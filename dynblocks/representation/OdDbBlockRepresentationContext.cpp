/*
 * Gives a block reference its own evaluated representation of a dynamic block. attachToReference
 * binds a context to the reference and finds or makes the dictionaries for its per-node values;
 * makeWorkingGraph clones the definition's graph and loads those values into the clone.
 * prepareEvaluation then gives the reference a block of its own to change, mapEntities pairs
 * definition entities with their counterparts there, and commitEvaluation writes the results back.
 * The pairing rests on both blocks keeping their entities in the same order, apart from those
 * marked by array tags. The free functions at the end clean and tag copied block records.
 */
#include "dynblocks/representation/OdDbBlockRepresentationContext.h"
#include "dynblocks/representation/OdDbBlockRepresentationData.h"

#include <map>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdEntityContainer.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdDbIdMapping.h"
#include "database/object/OdDbObjectIteratorImpl.h"
#include "database/core/OdDbObjectDuplication.h"
#include "database/filers/OdDbUndoFiler.h"
#include "text/attributes/OdDbAttribute.h"
#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdXDataLookups.h"
#include "dynblocks/elements/OdDbBlock1PtParameter.h"
#include "dynblocks/elements/OdDbDynBlockClasses.h"
#include "dynblocks/graph/OdDbEvalContext.h"
#include "dynblocks/representation/OdDbDynBlockReference.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/blocks/OdDbBlockReferenceImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

ODRX_DEFINE_RTTI(OdDbBlockRepresentationContext, OdRxObject, OD_T("OdDbBlockRepresentationContext"))

namespace {

// The first three are xdata application names, the rest dictionary entry names. The array action
// tag marks entities of the representation that the definition does not have; the BEDIT tag marks
// entities of the definition that the representation does not have. mapEntities steps over both to
// keep the two lists in step.
const OdChar* const kRepBTag = OD_T("AcDbBlockRepBTag");
const OdChar* const kRepresentationArrayTag = OD_T("AcDbBlockArrayActionTag");
const OdChar* const kArrayEditTag = OD_T("AcDbBlockArrayActionBEDITTag");
const OdChar* const kRepresentation = OD_T("AcDbBlockRepresentation");
const OdChar* const kAppDataCache = OD_T("AppDataCache");
const OdChar* const kInstanceData = OD_T("ACAD_ENHANCEDBLOCKDATA");
const OdChar* const kRepData = OD_T("AcDbRepData");
const OdChar* const kHistory = OD_T("ACAD_ENHANCEDBLOCKHISTORY");

// Null passes through as null and an object of another class throws. So the caller decides what
// absence means: with fetchObjectOrThrow inside, a missing object is an error; with fetchObject,
// the result has to be tested for null.
template <class T>
OdSmartPtr<T> castOrThrow(const OdDbObjectPtr& object) {
  if (object.isNull()) return OdSmartPtr<T>();
  OdSmartPtr<T> typed = OdSmartPtr<T>::cast(object.get());
  if (typed.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), T::desc());
  return typed;
}

bool hasXDataOf(const OdDbObject* object, const OdChar* app) { return !object->xDataFor(OdString(app)).isNull(); }

// A node id written in decimal; -1 for any other text.
long long decimalOf(const OdString& text) {
  // The largest id, 2147483647, has ten digits, so longer text cannot be one. Ten digits also fit
  // a long long without overflow, which lets the range test wait until the end: "2147483648" is
  // read in full and then gives -1.
  const int length = text.getLength();
  if (length == 0 || length > 10) return -1;
  long long value = 0;
  for (int i = 0; i < length; ++i) {
    const OdChar c = text.codeUnitAt(i);
    if (c < u'0' || c > u'9') return -1;
    value = value * 10 + (c - u'0');
  }
  return value > 0x7fffffff ? -1 : value;
}

bool isValid(const OdDbObjectId& id) { return !id.isNull() && !id.isErasedOrMissing(); }

// The entry of that name, made as a dictionary that owns its entries hard when missing.
OdSmartPtr<OdDbDictionary> childDictionary(const OdDbObjectId& parentId, const OdChar* name) {
  OdSmartPtr<OdDbDictionary> parent = castOrThrow<OdDbDictionary>(parentId.fetchObjectOrThrow());
  OdDbObjectPtr entry = parent->openEntry(OdString(name));
  if (!entry.isNull()) return castOrThrow<OdDbDictionary>(entry);
  OdSmartPtr<OdDbDictionary> child = OdDbDictionary::createObject();
  child->setEntriesHardOwned(true);
  // The parent is opened for write only once an entry really has to be added; when the entry
  // exists, the lookup above leaves the parent open for read.
  parent = castOrThrow<OdDbDictionary>(parentId.fetchObjectOrThrow(OdDb::kForWrite));
  parent->putEntry(OdString(name), child.get());
  return child;
}

// A null parent gives a null result, as does a missing entry, so a caller can walk down several
// levels and test after each one.
OdSmartPtr<OdDbDictionary> openChild(const OdDbObjectPtr& parent, const OdChar* name, OdDb::OpenMode mode) {
  OdSmartPtr<OdDbDictionary> dictionary = castOrThrow<OdDbDictionary>(parent);
  if (dictionary.isNull()) return dictionary;
  return castOrThrow<OdDbDictionary>(dictionary->openEntry(OdString(name), mode));
}

OdSmartPtr<OdDbDictionary> extensionDictionaryOf(const OdDbObject* object, OdDb::OpenMode mode) {
  const OdDbObjectId id = object->extensionDictionaryId();
  if (id.isNull()) return OdSmartPtr<OdDbDictionary>();
  return castOrThrow<OdDbDictionary>(id.fetchObject(mode));
}

OdDbBlockRepresentationContext* storedContext(const OdDbBlockReference* reference) {
  // Only this module fills the slot, and only with contexts.
  return static_cast<OdDbBlockRepresentationContext*>(
      OdDbBlockReferenceImpl::getImpl(reference)->m_derivedObject.get());
}

// A deep copy of the block under its owner, as an anonymous block: a named block is called "*U"
// while it is copied, so that the copy is anonymous, and gets its name back after, also when the
// copy fails.
OdDbObjectId copyBlock(const OdDbObjectId& sourceId) {
  OdSmartPtr<OdDbBlockTableRecord> source = castOrThrow<OdDbBlockTableRecord>(sourceId.fetchObjectOrThrow());
  OdDbDatabase* database = source->residentDatabase();
  if (!database) throw OdError(eNotApplicable);
  const OdString oldName = source->recordName();
  const OdDbObjectId ownerId = source->recordedOwnerId();
  // The read pointer is let go before rename opens the same record for write. The name and owner
  // were taken above because they are needed after this.
  source = nullptr;
  // A name that already starts with an asterisk, such as "*U12", belongs to an anonymous block and
  // is left alone; "Door" or an empty name is replaced for the time of the copy.
  const bool renamed = oldName.isEmpty() || oldName.codeUnitAt(0) != u'*';
  const auto rename = [&](const OdString& name) {
    castOrThrow<OdDbBlockTableRecord>(sourceId.fetchObjectOrThrow(OdDb::kForWrite))->setRecordName(name);
  };
  if (renamed) rename(OdString(OD_T("*U")));
  OdDbIdMapPair pair(sourceId);
  try {
    OdDbIdMappingPtr map = OdDbIdMapping::newInstance();
    OdArray<OdDbObjectId> ids;
    ids.push_back(sourceId);
    odDbDuplicateObjects(database, ids, ownerId, *map, false);
    map->lookUpPair(pair);
  } catch (const OdError&) {
    if (renamed) rename(oldName);
    throw;
  }
  if (renamed) rename(oldName);
  // The pair went in with just the source id as its key. A value still null after the lookup means
  // that no copy of the block was recorded, which counts as a failure.
  if (pair.value.isNull()) throw OdError(eNotApplicable);
  return pair.value;
}

// The attributes whose position is locked stand where the block's definitions of their tags put
// them, pairing the i-th definition of a tag with the i-th attribute of that tag.
void updateLockedAttributes(OdDbBlockReference* reference) {
  std::map<OdString, std::vector<OdSmartPtr<OdDbAttribute>>> attributes;
  for (OdDbObjectIteratorPtr it = reference->makeAttributeIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdSmartPtr<OdDbAttribute> attribute = OdSmartPtr<OdDbAttribute>::cast(it->openCurrent().get());
    if (!attribute.isNull()) attributes[attribute->tag()].push_back(attribute);
  }
  if (attributes.empty()) return;
  OdSmartPtr<OdDbBlockTableRecord> block =
      castOrThrow<OdDbBlockTableRecord>(reference->fetchBlockRecordId().fetchObject());
  if (block.isNull()) return;
  std::map<OdString, std::vector<OdSmartPtr<OdDbAttributeDefinition>>> definitions;
  for (OdDbObjectIteratorPtr it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdSmartPtr<OdDbAttributeDefinition> definition = OdSmartPtr<OdDbAttributeDefinition>::cast(it->openCurrent().get());
    if (!definition.isNull()) definitions[definition->tag()].push_back(definition);
  }
  const OdGeMatrix3d transform = reference->blockTransform();
  for (auto& [tag, tagged] : attributes) {
    const auto found = definitions.find(tag);
    if (found == definitions.end()) continue;
    // Pairing stops at the shorter list: with two attributes but one definition of a tag, the
    // second attribute stays as it is. An unlocked attribute is passed over inside the loop, so it
    // still uses up its index and the later pairs do not shift.
    for (size_t i = 0; i < tagged.size() && i < found->second.size(); ++i) {
      if (!tagged[i]->lockPositionInBlock()) continue;
      const OdDbAttributeDefinition* definition = found->second[i].get();
      OdSmartPtr<OdDbAttribute> attribute = tagged[i];
      if (attribute->isInDatabase()) attribute->upgradeToWrite();
      // The definition's points are in block coordinates; the block transform carries them to
      // where this reference shows them.
      OdGePoint3d position = definition->basePoint();
      OdGePoint3d alignment = definition->justifyPoint();
      position.transformBy(transform);
      alignment.transformBy(transform);
      attribute->setBasePoint(position);
      attribute->setJustifyPoint(alignment);
      attribute->setVisibilityState(definition->effectiveVisibility());
    }
  }
}

// A base point parameter off the origin moves the block's contents and the graph back by it and
// the reference forward by the same amount, so that nothing moves on the drawing.
void applyRebasePoint(OdDbBlockTableRecord* block, OdDbBlockReference* reference, OdDbEvalGraph* graph) {
  OdArray<OdInt32> ids;
  graph->collectNodeIds(ids);
  for (OdInt32 id : ids) {
    OdSmartPtr<OdDbBlockBasepointParameter> base =
        OdSmartPtr<OdDbBlockBasepointParameter>::cast(graph->nodeExpression(id).get());
    if (base.isNull()) continue;
    const OdGePoint3d p = base->rebasePoint();
    // A parameter already at the origin needs no move, and skipping it avoids opening all entities
    // and nodes for write.
    if (p.isEqualTo(OdGePoint3d())) continue;
    const OdGeMatrix3d back = OdGeMatrix3d::makeTranslationMatrix(OdGePoint3d() - p);
    if (block)
      for (OdSmartPtr<OdDbObjectIterator> it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce())
        if (OdSmartPtr<OdDbEntity> entity = OdSmartPtr<OdDbEntity>::cast(it->openCurrent(OdDb::kForWrite).get());
            !entity.isNull())
          entity->applyTransform(back);
    // The nodes hold coordinates of the same block space, so they take the same move as the
    // entities; otherwise parameters and actions would no longer lie on the geometry they steer.
    for (OdInt32 other : ids) {
      OdDbBlockElementPtr element = OdDbBlockElementPtr::cast(graph->nodeExpression(other, OdDb::kForWrite).get());
      if (element.isNull()) continue;
      element->transformElementBy(back);
      element->onEvaluationEnd(false);
    }
    if (!reference) continue;
    // The offset is in block space and has to be turned and scaled as the reference does it,
    // without its translation. With p = (2,1,0), a scale of 2 and a turn of 90 degrees, the
    // contents move by (-2,-1,0) and the reference position by (-2,4,0), so the two cancel out on
    // the drawing.
    OdGeMatrix3d rotationScale = reference->blockTransform();
    rotationScale.setTranslation(OdGeVector3d());
    OdGePoint3d moved = p;
    moved.transformBy(rotationScale);
    reference->assignPosition(reference->fetchPosition() + (moved - OdGePoint3d()));
  }
}

}  // namespace

void odDbAppendEntityCopy(OdDbBlockTableRecord* block, OdDbEntity* copy) {
  // Adding comes first, because the test below asks whether the copy is in a database. For a copy
  // that is not in one after this, the sub-entities stay held as objects.
  block->addEntity(copy);
  // A clone holds its sub-entities as objects; left so, they stay outside the drawing and the
  // copy cannot even be closed.
  if (OdEntityContainer* container = OdDbObjectImpl::getImpl(copy)->entityContainerPart())
    if (copy->isInDatabase()) container->makeSubEntitiesResident();
}

OdDbBlockRepresentationContextPtr OdDbBlockRepresentationContext::createContext() {
  return OdRxObjectImpl<OdDbBlockRepresentationContext>::createObject();
}

OdDbBlockRepresentationContextPtr OdDbBlockRepresentationContext::contextOfReference(
    const OdDbBlockReference* reference) {
  if (!reference) return OdDbBlockRepresentationContextPtr();
  return OdDbBlockRepresentationContextPtr(storedContext(reference));
}

void OdDbBlockRepresentationContext::detachFromReference(OdDbBlockReference* reference) {
  if (reference) OdDbBlockReferenceImpl::getImpl(reference)->m_derivedObject = nullptr;
}

// The graph is made once per context: with one present the call returns at once, whatever source
// is passed. Evaluation works on a clone so that the values of one reference do not end up in the
// definition shared by others. Without a source and without a definition graph id the member stays
// null, which the callers test for.
void OdDbBlockRepresentationContext::makeWorkingGraph(const OdDbEvalGraph* source) {
  if (!m_workingGraph.isNull()) return;
  OdDbEvalGraphPtr definition;
  if (source) {
    definition = OdDbEvalGraphPtr(source);
  } else {
    if (definitionGraphId.isNull()) return;
    definition = castOrThrow<OdDbEvalGraph>(definitionGraphId.fetchObjectOrThrow());
  }
  OdRxObjectPtr clone = definition->cloneObject();
  OdDbEvalGraphPtr graph = OdDbEvalGraphPtr::cast(clone.get());
  if (graph.isNull())
    throw OdError_NotThatKindOfClass(clone.isNull() ? nullptr : clone->classDescriptor(), OdDbEvalGraph::desc());
  // The member has to be set first, since restoreInstanceData works on it.
  m_workingGraph = graph;
  restoreInstanceData();
}

void OdDbBlockRepresentationContext::attachToReference(const OdDbDynBlockReference& view, OdDbBlockReference* reference,
                                                       const OdDbEvalGraph* definitionGraph) {
  if (!reference) throw OdError(eInvalidInput);
  // Non-null marks a reference outside the database. The other methods branch on this pointer to
  // choose between the block cached in the reference and a block record of the drawing.
  nonResidentReference = reference->isInDatabase() ? nullptr : reference;
  referenceId = view.referenceId();
  definitionBlockId = view.definitionBlockId();
  representationBlockId = view.anonymousBlockId();
  if (definitionGraph) definitionGraphId = definitionGraph->ownId();

  // The dictionaries need a resident owner. For a reference outside the database, the first listed
  // reference to the representation block, or to the definition block when there is no valid
  // representation, stands in. If that block has no references, the attachment fails with
  // OdError_InvalidIndex.
  OdSmartPtr<OdDbBlockReference> working(reference);
  if (nonResidentReference) {
    const OdDbObjectId blockId = isValid(representationBlockId) ? representationBlockId : definitionBlockId;
    OdSmartPtr<OdDbBlockTableRecord> block = castOrThrow<OdDbBlockTableRecord>(blockId.fetchObjectOrThrow());
    std::vector<OdDbObjectId> ids;
    block->collectBlockReferenceIds(ids, true);
    if (ids.empty()) throw OdError_InvalidIndex();
    working = castOrThrow<OdDbBlockReference>(ids.front().fetchObjectOrThrow());
  }
  if (working->extensionDictionaryId().isNull()) {
    OdSmartPtr<OdDbBlockReference> writable =
        castOrThrow<OdDbBlockReference>(working->ownId().fetchObjectOrThrow(OdDb::kForWrite));
    writable->ensureExtensionDictionary();
  }
  const OdDbObjectId extension = working->extensionDictionaryId();
  // Three nested dictionaries below the extension dictionary, each made if missing:
  // AcDbBlockRepresentation, AppDataCache, ACAD_ENHANCEDBLOCKDATA. The innermost holds one xrecord
  // per node, named by the node id; restoreInstanceData reads them and commitEvaluation replaces
  // them.
  OdSmartPtr<OdDbDictionary> representation = childDictionary(extension, kRepresentation);
  OdSmartPtr<OdDbDictionary> cache = childDictionary(representation->ownId(), kAppDataCache);
  OdSmartPtr<OdDbDictionary> data = childDictionary(cache->ownId(), kInstanceData);
  instanceDataDictionaryId = data->ownId();
  // The record that names the definition this representation stands for.
  if (representation->entryId(OdString(kRepData)).isNull()) {
    if (!OdDbBlockRepresentationData::desc()) throw OdError(eNotInitializedYet);
    OdDbBlockRepresentationDataPtr repData =
        OdDbBlockRepresentationDataPtr::cast(OdDbBlockRepresentationData::desc()->createInstance().get());
    if (repData.isNull()) throw OdError(eNotInitializedYet);
    repData->setBlockId(definitionBlockId);
    castOrThrow<OdDbDictionary>(representation->ownId().fetchObjectOrThrow(OdDb::kForWrite))
        ->putEntry(OdString(kRepData), repData.get());
  }

  OdDbBlockReferenceImpl::getImpl(reference)->m_derivedObject = OdRxObjectPtr(this);
  if (definitionGraph) {
    makeWorkingGraph(definitionGraph);
    // A new graph was restored while it was made. This call serves a graph kept from an earlier
    // attachment, for which makeWorkingGraph returns early: its nodes take the values from the
    // dictionary found just now.
    restoreInstanceData();
  }
}

OdSmartPtr<OdDbBlockTableRecord> OdDbBlockRepresentationContext::representationBlock() const {
  // This is null until prepareEvaluation has cloned the block into the reference.
  if (nonResidentReference) return OdDbBlockReferenceImpl::getImpl(nonResidentReference)->m_cachedBlock;
  if (!isValid(representationBlockId)) return OdSmartPtr<OdDbBlockTableRecord>();
  return castOrThrow<OdDbBlockTableRecord>(representationBlockId.fetchObject());
}

OdDbEvalExprPtr OdDbBlockRepresentationContext::nodeById(OdInt32 nodeId) {
  makeWorkingGraph(nullptr);
  if (m_workingGraph.isNull()) return OdDbEvalExprPtr();
  return m_workingGraph->nodeExpression(nodeId, OdDb::kForRead);
}

void OdDbBlockRepresentationContext::restoreInstanceData() {
  if (m_workingGraph.isNull()) return;
  if (!instanceDataDictionaryId.isNull()) {
    OdSmartPtr<OdDbDictionary> data = castOrThrow<OdDbDictionary>(instanceDataDictionaryId.fetchObject());
    if (!data.isNull()) {
      for (OdDbDictionaryIteratorPtr it = data->makeIterator(); !it->isDone(); it->advance()) {
        const long long id = decimalOf(it->entryName());
        // Entries whose names are not node ids are skipped: "12" addresses node 12, while "0" or a
        // name with letters does not address a node.
        if (id < 1) continue;
        OdDbBlockElementPtr element =
            OdDbBlockElementPtr::cast(m_workingGraph->nodeExpression(static_cast<OdInt32>(id), OdDb::kForWrite).get());
        if (element.isNull()) continue;
        OdSmartPtr<OdDbXrecord> record = castOrThrow<OdDbXrecord>(it->openEntryObject());
        if (record.isNull()) continue;
        OdResBufPtr chain;
        record->itemChain(chain);
        element->loadInstanceData(chain.get());
      }
    }
  }
  // Derived values are updated in a second pass, after the stored values of all nodes are in
  // place, and also when there was no dictionary to read from.
  OdArray<OdInt32> ids;
  m_workingGraph->collectNodeIds(ids);
  for (OdInt32 id : ids) {
    OdDbBlockElementPtr element = OdDbBlockElementPtr::cast(m_workingGraph->nodeExpression(id).get());
    if (!element.isNull()) element->updateDerivedValues();
  }
}

void OdDbBlockRepresentationContext::prepareEvaluation() {
  if (OdDbDatabase* database = definitionBlockId.databasePtr())
    OdXDataLookups::registerApp(database, OdString(kRepresentationArrayTag));
  if (nonResidentReference) {
    OdDbBlockReferenceImpl* impl = OdDbBlockReferenceImpl::getImpl(nonResidentReference);
    // The clone is made once and kept in the reference, so a later evaluation goes on from its
    // present state with just the array copies taken out.
    if (impl->m_cachedBlock.isNull()) {
      OdSmartPtr<OdDbBlockTableRecord> block =
          castOrThrow<OdDbBlockTableRecord>(nonResidentReference->fetchBlockRecordId().fetchObjectOrThrow());
      OdRxObjectPtr clone = block->cloneObject();
      OdSmartPtr<OdDbBlockTableRecord> copy = OdSmartPtr<OdDbBlockTableRecord>::cast(clone.get());
      if (copy.isNull()) throw OdError_NotThatKindOfClass(clone->classDescriptor(), OdDbBlockTableRecord::desc());
      impl->m_cachedBlock = copy;
    }
    eraseArrayCopies();
    return;
  }
  bool isPrivate = false;
  if (isValid(representationBlockId)) {
    OdSmartPtr<OdDbBlockTableRecord> block = castOrThrow<OdDbBlockTableRecord>(representationBlockId.fetchObject());
    std::vector<OdDbObjectId> ids;
    block->collectBlockReferenceIds(ids, true);
    // The block may be changed in place only while this is its sole reference. If two references
    // share it, as can happen after a copy, changing it would alter both, so this one gets a new
    // block.
    isPrivate = ids.size() == 1;
  }
  if (!isPrivate) {
    OdSmartPtr<OdDbBlockReference> reference = castOrThrow<OdDbBlockReference>(referenceId.fetchObjectOrThrow());
    // The copy is taken from the block the reference uses now, which may itself be a
    // representation, and not necessarily from the definition.
    const OdDbObjectId currentId = reference->fetchBlockRecordId();
    reference = nullptr;
    representationBlockId = copyBlock(currentId);
    OdSmartPtr<OdDbBlockTableRecord> copy =
        castOrThrow<OdDbBlockTableRecord>(representationBlockId.fetchObjectOrThrow(OdDb::kForWrite));
    // Stripping clears the block reference ids listed on the copy, so it has to come before the
    // reference is pointed at the new block. The tag written next records the handle of the
    // definition.
    stripDynamicData(copy.get());
    writeRepresentationTag(copy.get(), definitionBlockId.handleValue());
    copy = nullptr;
    reference = castOrThrow<OdDbBlockReference>(referenceId.fetchObjectOrThrow(OdDb::kForWrite));
    reference->assignBlockRecord(representationBlockId);
  }
  // This is needed after a fresh copy too, since the array copies of the source block came along
  // with it.
  eraseArrayCopies();
}

void OdDbBlockRepresentationContext::eraseArrayCopies() {
  OdSmartPtr<OdDbBlockTableRecord> block = representationBlock();
  if (block.isNull()) return;
  const bool resident = block->isInDatabase();
  if (resident) block->upgradeToWrite();
  std::vector<OdDbObjectPtr> copies;
  for (OdSmartPtr<OdDbObjectIterator> it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr entity = it->openCurrent();
    if (entity.isNull() ||
        !(hasXDataOf(entity.get(), kRepresentationArrayTag) || hasXDataOf(entity.get(), kArrayEditTag)))
      continue;
    // In a drawing the entities are erased in place. Otherwise they are gathered and taken out
    // after the loop, so that the list does not change under the iterator.
    if (resident)
      it->openCurrent(OdDb::kForWrite)->setErasedState(true);
    else
      copies.push_back(entity);
  }
  // A block outside the drawing holds its entities itself: they leave its list.
  OdEntityContainer* list = copies.empty() ? nullptr : OdDbObjectImpl::getImpl(block.get())->entityContainerPart();
  for (const OdDbObjectPtr& copy : copies) {
    if (!list) break;
    if (list->holdsIds()) {
      list->removeSubEntityId(copy->ownId());
    } else {
      list->removeSubEntityId(entityListSlotOf(copy.get()));
      // Gives up the reference the list held on the entity. The pointer in the copies vector keeps
      // the object alive until the function returns.
      copy->releaseReference();
    }
  }
}

// Walks both blocks together and pairs entities by position; out[i] is the counterpart of ids[i],
// open for write, or null if none was found. The result is true when all slots are filled. An id
// listed twice fills its first slot alone, so the result is then false.
bool OdDbBlockRepresentationContext::mapEntities(const OdArray<OdDbObjectId>& ids,
                                                 OdArray<OdSmartPtr<OdDbEntity>>& out) {
  out.clear();
  out.resize(ids.size());
  if (ids.isEmpty()) return true;
  OdSmartPtr<OdDbBlockTableRecord> definition =
      castOrThrow<OdDbBlockTableRecord>(definitionBlockId.fetchObjectOrThrow());
  OdSmartPtr<OdDbBlockTableRecord> representation = representationBlock();
  if (representation.isNull()) return false;
  OdSmartPtr<OdDbObjectIterator> d = definition->makeEntityIterator();
  OdSmartPtr<OdDbObjectIterator> p = representation->makeEntityIterator();
  unsigned found = 0;
  while (!d->isAtEnd() && !p->isAtEnd()) {
    const OdDbObjectId current = d->currentId();
    for (unsigned i = 0; i < ids.size(); ++i) {
      if (ids[i] != current) continue;
      if (out[i].isNull()) {
        out[i] = castOrThrow<OdDbEntity>(p->openCurrent(OdDb::kForWrite));
        ++found;
      }
      break;
    }
    // Each side steps past the entities the other does not have. With definition A, X, B and
    // representation a, c, b, where X carries the BEDIT tag and c the array action tag, A pairs
    // with a, then both sides skip one and B pairs with b.
    do {
      p->stepOnce();
    } while (!p->isAtEnd() && hasXDataOf(p->openCurrent().get(), kRepresentationArrayTag));
    do {
      d->stepOnce();
    } while (!d->isAtEnd() && hasXDataOf(d->openCurrent().get(), kArrayEditTag));
  }
  return found == ids.size();
}

void OdDbBlockRepresentationContext::commitEvaluation() {
  if (referenceId.isNull()) return;
  makeWorkingGraph(nullptr);
  if (m_workingGraph.isNull()) return;
  {
    OdSmartPtr<OdDbBlockReference> reference =
        castOrThrow<OdDbBlockReference>(referenceId.fetchObjectOrThrow(OdDb::kForWrite));
    reference->requireWritable(true);
    // The resident reference is opened either way, but attributes and position are changed on the
    // reference that was attached.
    OdDbBlockReference* target = nonResidentReference ? nonResidentReference : reference.get();
    updateLockedAttributes(target);
    if (OdSmartPtr<OdDbBlockTableRecord> own =
            castOrThrow<OdDbBlockTableRecord>(reference->fetchBlockRecordId().fetchObject(OdDb::kForWrite));
        !own.isNull())
      own->requireWritable(true);
    OdSmartPtr<OdDbBlockTableRecord> block = representationBlock();
    if (!block.isNull() && block->isInDatabase()) block->upgradeToWrite();
    applyRebasePoint(block.get(), target, m_workingGraph.get());
  }
  // The definition's graph changes with every evaluation; its undo record only marks the step.
  if (OdSmartPtr<OdDbEvalGraph> definition = castOrThrow<OdDbEvalGraph>(definitionGraphId.fetchObject(OdDb::kForWrite));
      !definition.isNull()) {
    definition->requireWritable(false, true);
    if (OdDbDwgFiler* recorder = definition->undoRecorderFor()) {
      recorder->writeAddress(OdDbEvalGraph::desc());
      recorder->writeInt16(1);
      recorder->writeAddress(this);
    }
  }
  if (instanceDataDictionaryId.isNull()) return;
  OdSmartPtr<OdDbDictionary> data =
      castOrThrow<OdDbDictionary>(instanceDataDictionaryId.fetchObjectOrThrow(OdDb::kForWrite));
  OdArray<OdInt32> ids;
  m_workingGraph->collectNodeIds(ids);
  for (OdInt32 id : ids) {
    OdDbBlockElementPtr element = OdDbBlockElementPtr::cast(m_workingGraph->nodeExpression(id).get());
    // A node without instance data is passed over, and an entry stored for it earlier is not
    // touched.
    if (element.isNull() || !element->hasInstanceData()) continue;
    OdResBufPtr chain = element->saveInstanceData();
    OdSmartPtr<OdDbXrecord> record = OdDbXrecord::createObject();
    record->replaceItems(chain.get());
    const OdString name(std::to_string(id).c_str());
    // The record is replaced rather than edited. Taking the name out of the dictionary does not
    // erase the old xrecord, so that is done separately before the new one goes in under the same
    // name. The name is the plain decimal id that decimalOf reads back.
    const OdDbObjectId old = data->entryId(name);
    if (!old.isNull()) {
      data->removeName(name);
      if (OdDbObjectPtr previous = old.fetchObject(OdDb::kForWrite); !previous.isNull()) previous->setErasedState(true);
    }
    data->putEntry(name, record.get());
  }
}

// Appends one step to the history xrecord. It does not make the dictionaries, so nothing is
// recorded for a reference that attachToReference has not prepared.
void OdDbBlockRepresentationContext::recordHistory(const OdString& name, const OdResBuf* value,
                                                   const OdDbEvalExpr* parameter) {
  if (referenceId.isNull() || !parameter) return;
  OdDbObjectPtr reference = referenceId.fetchObjectOrThrow();
  OdSmartPtr<OdDbDictionary> extension = extensionDictionaryOf(reference.get(), OdDb::kForRead);
  if (extension.isNull()) return;
  OdSmartPtr<OdDbDictionary> representation = openChild(extension, kRepresentation, OdDb::kForRead);
  if (representation.isNull()) return;
  OdSmartPtr<OdDbDictionary> cache = openChild(representation, kAppDataCache, OdDb::kForWrite);
  if (cache.isNull()) return;
  OdSmartPtr<OdDbXrecord> history = castOrThrow<OdDbXrecord>(cache->openEntry(OdString(kHistory), OdDb::kForWrite));
  if (history.isNull()) {
    history = OdDbXrecord::createObject();
    history->replaceItems(OdResBuf::newWithInt16(1070, 2).get());
    cache->putEntry(OdString(kHistory), history.get());
  }
  // A new record starts with a 1070 item of 2. Each step then adds the node id, the name and, if
  // given, the value: node 7 with "Width" gives 1071 = 7, 300 = "Width" and the items of the
  // value. Earlier steps stay, in order.
  OdResBufPtr items = OdResBuf::newWithInt32(1071, parameter->nodeId());
  items->linkNext(OdResBuf::newWithString(300, name).get());
  history->appendItems(items.get());
  if (value) history->appendItems(value);
}

// ---------------------------------------------------------------------------------------------
// Block record helpers.

void writeRepresentationTag(OdDbBlockTableRecord* block, const OdObjectHandle& definitionHandle) {
  // The application name has to be registered in the drawing before xdata can be stored under it.
  if (OdDbDatabase* database = block->residentDatabase()) OdXDataLookups::registerApp(database, OdString(kRepBTag));
  OdResBufPtr chain = OdResBuf::newWithString(1001, OdString(kRepBTag));
  chain->linkNext(OdResBuf::newWithInt16(1070, 1).get())
      ->linkNext(OdResBuf::newWithObjectId(
                     1005, OdXDataLookups::idOfHandle(block->residentDatabase(), definitionHandle, false))
                     .get());
  block->replaceXData(chain.get());
}

void stripDynamicData(OdDbBlockTableRecord* block) {
  // The ids are gathered first, because the removal changes the list they come from.
  std::vector<OdDbObjectId> references;
  block->collectBlockReferenceIds(references, true);
  for (const OdDbObjectId& id : references) OdDbBlockTableRecord::removeBlockReferenceId(block, id);
  if (OdSmartPtr<OdDbDictionary> extension = extensionDictionaryOf(block, OdDb::kForWrite); !extension.isNull()) {
    extension->removeName(OdString(OD_T("ACAD_ENHANCEDBLOCK")));
    extension->removeName(OdString(OD_T("AcDbDynamicBlockRoundTripPurgePreventer")));
    block->dropEmptyExtensionDictionary();
  }
  // Xdata made of nothing but the application name removes what is stored under that name. The
  // AcDbBlockRepBTag data is not in this list; writeRepresentationTag replaces it.
  for (const OdChar* app : {OD_T("AcDbBlockRepETag"), OD_T("ACAD"), OD_T("AcDbDynamicBlockGUID"),
                            OD_T("AcDbDynamicBlockTrueName"), OD_T("AcDbDynamicBlockTrueName2")})
    block->replaceXData(OdResBuf::newWithString(1001, OdString(app)).get());
}

bool hasTrueNameData(const OdDbObjectId& blockId) {
  OdDbObjectPtr block = blockId.fetchObject();
  if (block.isNull()) return false;
  return hasXDataOf(block.get(), OD_T("AcDbDynamicBlockTrueName")) ||
         hasXDataOf(block.get(), OD_T("AcDbDynamicBlockTrueName2"));
}

// Runs the array actions that the evaluation did not reach. With array actions 5 and 9 and
// activated nodes 3 and 5, just 9 is run. A null graph or an empty remainder counts as success;
// otherwise the result is that of the run.
bool runPendingArrayActions(OdDbEvalGraph* graph, const OdArray<OdInt32>& activated, const OdDbEvalContext* context) {
  if (!graph) return true;
  OdArray<OdInt32> ids;
  graph->collectNodeIds(ids);
  OdArray<OdInt32> pending;
  for (OdInt32 id : ids) {
    OdDbEvalExprPtr node = graph->nodeExpression(id);
    if (node.isNull() || OdSmartPtr<OdDbBlockArrayAction>::cast(node.get()).isNull()) continue;
    bool active = false;
    for (OdInt32 a : activated) active = active || a == id;
    if (!active) pending.push_back(id);
  }
  if (pending.isEmpty()) return true;
  return graph->runWithContext(context, &pending);
}
