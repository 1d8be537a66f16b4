#include "database/audit/OdDbBlockCycleAudit.h"

#include "database/audit/OdDbAuditSupport.h"
#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/core/OdDbLayoutHooks.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/RxInit.h"

namespace {

const OdChar* const kBlockReferenceClass = OD_T("AcDbBlockReference");
const OdChar* const kLayoutClass = OD_T("AcDbLayout");

const OdRxClass* registeredClass(const OdChar* name) {
  OdSmartPtr<OdRxDictionary> classes = classDictionary();
  if (classes.isNull()) return nullptr;
  // The class dictionary holds class descriptors only, and keeps them alive.
  return static_cast<const OdRxClass*>(classes->itemByKey(OdString(name)).heldObject());
}

}  // namespace

int BlockReferenceAuditGraph::findNodeById(const OdDbObjectId& id) const {
  const auto found = m_byId.find(id.stub());
  return found == m_byId.end() ? -1 : found->second;
}

int BlockReferenceAuditGraph::addNode(const OdDbObjectId& id, bool isBlock) {
  const int node = static_cast<int>(m_nodes.size());
  m_nodes.push_back(Node());
  m_nodes.back().id = id;
  m_nodes.back().isBlock = isBlock;
  m_byId[id.stub()] = node;
  return node;
}

void BlockReferenceAuditGraph::addEdge(int from, int to) {
  std::vector<int>& out = m_nodes[static_cast<std::size_t>(from)].out;
  // Only a reference listed twice by a block repeats an edge, and references have one or two.
  if (!m_nodes[static_cast<std::size_t>(from)].isBlock)
    for (int target : out)
      if (target == to) return;
  out.push_back(to);
}

void BlockReferenceAuditGraph::requestBlock(const OdDbObjectId& id, int callerReference,
                                            std::vector<Request>& pending) {
  const int existing = findNodeById(id);
  if (existing >= 0) {
    if (callerReference >= 0) addEdge(existing, callerReference);
    return;
  }
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::tryCast(id.fetchObject(OdDb::kForRead).get());
  if (block.isNull()) return;
  Request request;
  request.node = addNode(id, true);
  for (const OdDbObjectId& reference : block->blockReferenceIds())
    if (!reference.isNull() && !reference.isErasedOrMissing()) request.references.push_back(reference);
  if (callerReference >= 0) {
    request.edgeFrom = request.node;
    request.edgeTo = callerReference;
  }
  pending.push_back(std::move(request));
}

void BlockReferenceAuditGraph::requestReference(const OdDbObjectId& id, int callerBlock,
                                                std::vector<Request>& pending) {
  const int existing = findNodeById(id);
  if (existing >= 0) {
    if (callerBlock >= 0) addEdge(existing, callerBlock);
    return;
  }
  OdDbObjectPtr reference = id.fetchObject(OdDb::kForRead);
  if (reference.isNull() || !odDbIsOfNamedClass(reference.get(), kBlockReferenceClass)) return;
  const OdDbObjectId inserted = odDbBlockRecordReferencedBy(reference.get());
  if (OdDbBlockTableRecord::tryCast(inserted.fetchObject(OdDb::kForRead).get()).isNull()) return;
  Request request;
  request.node = addNode(id, false);
  request.holder = reference->recordedOwnerId();
  if (callerBlock >= 0) {
    request.edgeFrom = request.node;
    request.edgeTo = callerBlock;
  }
  pending.push_back(std::move(request));
}

int BlockReferenceAuditGraph::nodeForBlock(const OdDbObjectId& id) {
  const int existing = findNodeById(id);
  if (existing >= 0) return existing;
  std::vector<Request> pending;
  requestBlock(id, -1, pending);
  build(pending);
  return findNodeById(id);
}

int BlockReferenceAuditGraph::nodeForReference(const OdDbObjectId& id) {
  const int existing = findNodeById(id);
  if (existing >= 0) return existing;
  std::vector<Request> pending;
  requestReference(id, -1, pending);
  build(pending);
  return findNodeById(id);
}

void BlockReferenceAuditGraph::build(std::vector<Request>& pending) {
  // The requests stand for the calls of a recursive build: a node is made before its neighbours
  // are requested, and its edge to the caller is added once everything it reaches is built.
  while (!pending.empty()) {
    Request& top = pending.back();
    const int node = top.node;
    if (m_nodes[static_cast<std::size_t>(node)].isBlock) {
      if (top.next < top.references.size()) {
        const OdDbObjectId reference = top.references[top.next++];
        requestReference(reference, node, pending);
        continue;
      }
    } else if (!top.holderRequested) {
      top.holderRequested = true;
      const OdDbObjectId holder = top.holder;
      requestBlock(holder, node, pending);
      continue;
    }
    const int from = top.edgeFrom;
    const int to = top.edgeTo;
    pending.pop_back();
    if (from >= 0) addEdge(from, to);
  }
}

int BlockReferenceAuditGraph::soleTarget(int referenceNode) const {
  int target = -1;
  for (int candidate : m_nodes[static_cast<std::size_t>(referenceNode)].out) {
    if (m_nodes[static_cast<std::size_t>(candidate)].removed) continue;
    if (target >= 0) return -1;
    target = candidate;
  }
  return target;
}

int BlockReferenceAuditGraph::firstTarget(int referenceNode) const {
  for (int candidate : m_nodes[static_cast<std::size_t>(referenceNode)].out)
    if (!m_nodes[static_cast<std::size_t>(candidate)].removed) return candidate;
  return -1;
}

void BlockReferenceAuditGraph::removeNode(int node) {
  Node& n = m_nodes[static_cast<std::size_t>(node)];
  n.removed = true;
  n.onWalk = false;
}

int BlockReferenceAuditGraph::firstNode() {
  while (m_firstLive < m_nodes.size() && m_nodes[m_firstLive].removed) ++m_firstLive;
  return m_firstLive < m_nodes.size() ? static_cast<int>(m_firstLive) : -1;
}

void BlockReferenceAuditGraph::walkBlock(int blockNode) {
  if (blockNode < 0 || m_nodes[static_cast<std::size_t>(blockNode)].removed) return;
  struct Step {
    int block;
    std::size_t edgesLeft;
    int referenceAfter;  // the reference through which the walk went down, removed on return
  };
  std::vector<Step> steps;
  auto enter = [&](int block) {
    m_nodes[static_cast<std::size_t>(block)].onWalk = true;
    steps.push_back({block, m_nodes[static_cast<std::size_t>(block)].out.size(), -1});
  };
  enter(blockNode);
  while (!steps.empty()) {
    Step& step = steps.back();
    if (step.referenceAfter >= 0) {
      removeNode(step.referenceAfter);
      step.referenceAfter = -1;
    }
    if (step.edgesLeft == 0) {
      removeNode(step.block);
      steps.pop_back();
      continue;
    }
    // From the last edge to the first; a reference node is removed only by the walk of its block.
    const int reference = m_nodes[static_cast<std::size_t>(step.block)].out[--step.edgesLeft];
    if (m_nodes[static_cast<std::size_t>(reference)].removed) continue;
    const int target = soleTarget(reference);
    if (target < 0) {
      removeNode(reference);
    } else if (m_nodes[static_cast<std::size_t>(target)].onWalk) {
      reportCyclicReference(reference);
      removeNode(reference);
    } else {
      step.referenceAfter = reference;
      enter(target);
    }
  }
}

void BlockReferenceAuditGraph::walkFromRemaining(int node) {
  if (m_nodes[static_cast<std::size_t>(node)].isBlock) {
    walkBlock(node);
    return;
  }
  const int target = firstTarget(node);
  if (target >= 0)
    walkBlock(target);
  else
    removeNode(node);
}

void BlockReferenceAuditGraph::reportCyclicReference(int referenceNode) {
  if (!m_audit) return;
  const OdDbObjectId id = m_nodes[static_cast<std::size_t>(referenceNode)].id;
  const bool fixing = m_audit->isFixing();
  OdDbObjectPtr reference = id.fetchObjectOrThrow(fixing ? OdDb::kForWrite : OdDb::kForRead);
  if (!odDbIsOfNamedClass(reference.get(), kBlockReferenceClass))
    throw OdError_NotThatKindOfClass(reference->classDescriptor(), registeredClass(kBlockReferenceClass));
  OdDbBlockTableRecordPtr block =
      OdDbBlockTableRecord::tryCast(odDbBlockRecordReferencedBy(reference.get()).fetchObject(OdDb::kForRead).get());
  OdDbHostAppServices& host = hostServicesFor(reference->residentDatabase());
  m_audit->countFoundErrors(1);
  m_audit->reportObjectError(
      reference.get(),
      host.formatCodeMessage(eMsgReferenceToBlockLsIsCyclic, block.isNull() ? OdString() : block->recordName()),
      host.formatCodeMessage(eMsgInvalid), host.formatCodeMessage(eMsgRemoved));
  if (!fixing) return;
  reference->setErasedState(true);
  m_audit->countFixedErrors(1);
}

void auditBlockReferenceCycles(OdDbDatabase* database, OdDbAuditInfo* auditInfo) {
  if (!database) return;
  BlockReferenceAuditGraph graph(auditInfo);
  OdDbObjectPtr tableObject = database->idOfBlockTable().fetchObjectOrThrow(OdDb::kForRead);
  OdDbBlockTablePtr table = OdDbBlockTable::tryCast(tableObject.get());
  if (table.isNull()) throw OdError_NotThatKindOfClass(tableObject->classDescriptor(), OdDbBlockTable::desc());
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance())
    graph.nodeForBlock(it->currentId());
  table = nullptr;
  tableObject = nullptr;

  // The layouts' blocks are the first roots: model space and paper space come first this way.
  OdDbDictionaryPtr layouts = odDbOpenLayoutDictionary(database, false, OdDb::kForRead);
  if (!layouts.isNull()) {
    for (OdDbDictionaryIteratorPtr it = layouts->makeIterator(); !it->isDone(); it->advance()) {
      OdDbObjectPtr layout = it->openEntryObject(OdDb::kForRead);
      if (layout.isNull()) continue;
      if (!odDbIsOfNamedClass(layout.get(), kLayoutClass))
        throw OdError_NotThatKindOfClass(layout->classDescriptor(), registeredClass(kLayoutClass));
      const int node = graph.findNodeById(odDbBlockRecordReferencedBy(layout.get()));
      if (node >= 0) graph.walkBlock(node);
    }
  }
  // Then whatever no layout reaches, such as a cycle among unused blocks.
  for (int node = graph.firstNode(); node >= 0; node = graph.firstNode()) graph.walkFromRemaining(node);
}
