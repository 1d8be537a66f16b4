/*
 * Resolves a block reference to its dynamic definition and lets callers read, change, reset or
 * freeze its parameters. The constructor works out the definition and, where there is one, the
 * anonymous block standing in for it; the other methods branch on those two ids. collectProperties
 * must run before values are used, because it attaches the context that holds the reference's own
 * graph copy, and the property objects only look that context up. A change goes into that copy, is
 * evaluated there and is then committed to the representation block.
 */
#include "dynblocks/representation/OdDbDynBlockReference.h"

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/xdata/OdXDataLookups.h"
#include "dynblocks/graph/OdDbEvalContext.h"
#include "dynblocks/graph/OdDbEvalGraph.h"
#include "dynblocks/representation/OdDbBlockRepresentationContext.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

ODRX_DEFINE_RTTI(OdDbDynBlockReferenceProperty, OdRxObject, OD_T("OdDbDynBlockReferenceProperty"))

namespace {

const OdChar* const kReferenceRepresentation = OD_T("AcDbBlockRepresentation");

// Null passes through as null, which callers treat as a missing parameter, but a node of another
// class throws, since the stored id should always lead to a parameter.
OdDbBlockParameterPtr referenceParameterOf(const OdDbEvalExprPtr& node) {
  if (node.isNull()) return OdDbBlockParameterPtr();
  OdDbBlockParameterPtr parameter = OdDbBlockParameterPtr::cast(node.get());
  if (parameter.isNull()) throw OdError_NotThatKindOfClass(node->classDescriptor(), OdDbBlockParameter::desc());
  return parameter;
}

OdSmartPtr<OdDbBlockReference> referenceOf(const OdDbObjectPtr& object) {
  if (object.isNull()) return OdSmartPtr<OdDbBlockReference>();
  OdSmartPtr<OdDbBlockReference> reference = OdSmartPtr<OdDbBlockReference>::cast(object.get());
  if (reference.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbBlockReference::desc());
  return reference;
}

OdDbEvalGraphPtr graphOf(const OdDbObjectId& blockId) {
  OdDbObjectPtr block = blockId.fetchObject();
  if (block.isNull()) return OdDbEvalGraphPtr();
  return OdDbEvalGraph::openFromExtensionDictionary(block.get(), OdString(OD_T("ACAD_ENHANCEDBLOCK")));
}

// The representation entry goes; an extension dictionary left empty goes with it.
void dropRepresentationEntry(OdDbBlockReference* reference) {
  const OdDbObjectId extension = reference->extensionDictionaryId();
  if (extension.isNull()) return;
  OdSmartPtr<OdDbDictionary> dictionary =
      OdSmartPtr<OdDbDictionary>::cast(extension.fetchObject(OdDb::kForWrite).get());
  if (dictionary.isNull()) return;
  const OdDbObjectId entry = dictionary->removeName(OdString(kReferenceRepresentation));
  if (OdDbObjectPtr object = entry.fetchObject(OdDb::kForWrite); !object.isNull()) object->setErasedState(true);
  // The write-open dictionary is let go before the next call, which has to examine that same
  // dictionary and may remove it.
  dictionary = nullptr;
  reference->dropEmptyExtensionDictionary();
}

}  // namespace

struct OdDbDynBlockReference::Data {
  OdDbObjectId referenceId;
  // Set only for a reference outside the drawing, which cannot be reopened through an id. Methods
  // that support such references try this before referenceId.
  OdSmartPtr<OdDbBlockReference> heldReference;
  OdDbObjectId definitionBlockId;
  // Null while the reference inserts the definition itself. The constructor sets it only together
  // with definitionBlockId.
  OdDbObjectId anonymousBlockId;
};

// There are three outcomes. A block with true name data is itself the definition; an anonymous
// block is traced through its tag to the definition; otherwise both ids stay null and
// hasDynamicDefinition returns false.
OdDbDynBlockReference::OdDbDynBlockReference(OdDbBlockReference* reference) : m_data(std::make_unique<Data>()) {
  if (!reference) return;
  m_data->referenceId = reference->ownId();
  if (!reference->isInDatabase()) m_data->heldReference = reference;
  const OdDbObjectId blockId = reference->fetchBlockRecordId();
  if (blockId.isNull()) return;
  if (hasTrueNameData(blockId)) {
    m_data->definitionBlockId = blockId;
    return;
  }
  OdDbObjectPtr block = blockId.fetchObject();
  if (block.isNull()) return;
  OdResBufPtr tag = block->xDataFor(OdString(OD_T("AcDbBlockRepBTag")));
  if (tag.isNull()) return;
  // The tag's last item holds the definition's handle under code 1005. If it is 2A, the definition
  // is the block with handle 2A in the same database as the anonymous block.
  OdResBufPtr last = OdResBuf::lastInChain(tag.get());
  if (last->typeCode() != 1005) return;
  const OdDbObjectId definition = OdXDataLookups::idOfHandle(blockId.databasePtr(), last->handleFieldValue(), false);
  // A handle alone is not enough: the block it leads to must carry true name data as well, or the
  // reference counts as not dynamic.
  if (definition.isNull() || !hasTrueNameData(definition)) return;
  m_data->anonymousBlockId = blockId;
  m_data->definitionBlockId = definition;
}

OdDbDynBlockReference::~OdDbDynBlockReference() = default;

bool OdDbDynBlockReference::hasDynamicDefinition() const { return !m_data->definitionBlockId.isNull(); }
OdDbObjectId OdDbDynBlockReference::definitionBlockId() const { return m_data->definitionBlockId; }
OdDbObjectId OdDbDynBlockReference::anonymousBlockId() const { return m_data->anonymousBlockId; }
OdDbObjectId OdDbDynBlockReference::referenceId() const { return m_data->referenceId; }

void OdDbDynBlockReference::collectProperties(OdArray<OdDbDynBlockReferencePropertyPtr>& properties) const {
  if (m_data->definitionBlockId.isNull()) return;
  OdDbEvalGraphPtr graph = graphOf(m_data->definitionBlockId);
  if (graph.isNull()) return;
  OdSmartPtr<OdDbBlockReference> reference = m_data->heldReference;
  if (reference.isNull()) reference = referenceOf(m_data->referenceId.fetchObjectOrThrow());
  // Without an attached context, value returns null and setValue returns false for the properties
  // built below. An existing context is kept, along with the values already set in it.
  if (OdDbBlockRepresentationContext::contextOfReference(reference.get()).isNull()) {
    OdDbBlockRepresentationContextPtr context = OdDbBlockRepresentationContext::createContext();
    context->attachToReference(*this, reference.get(), graph.get());
  }
  OdArray<OdInt32> ids;
  graph->collectNodeIds(ids);
  for (OdInt32 id : ids) {
    // Descriptions come from the definition's graph, and nodes that are not parameters are
    // skipped. One parameter can yield several properties.
    OdDbBlockParameterPtr parameter = OdDbBlockParameterPtr::cast(graph->nodeExpression(id).get());
    if (parameter.isNull()) continue;
    OdDbBlkParamPropertyDescriptorArray descriptions;
    parameter->propertyDescriptions(descriptions);
    for (const OdDbBlkParamPropertyDescriptor& description : descriptions) {
      OdDbDynBlockReferencePropertyPtr property = OdDbDynBlockReferenceProperty::createProperty();
      // The property copies what it needs and keeps no link to this view, so it can outlive it.
      // The node id finds the matching parameter in the context's graph copy later.
      property->m_referenceId = m_data->referenceId;
      property->m_heldReference = m_data->heldReference;
      property->m_parameterNodeId = parameter->nodeId();
      property->m_description = description;
      properties.push_back(property);
    }
  }
}

void OdDbDynBlockReference::resetBlock() {
  // A reference that inserts the definition directly has no anonymous block to give up.
  if (m_data->definitionBlockId.isNull() || m_data->anonymousBlockId.isNull()) return;
  OdSmartPtr<OdDbBlockReference> reference = referenceOf(m_data->referenceId.fetchObjectOrThrow(OdDb::kForWrite));
  reference->assignBlockRecord(m_data->definitionBlockId);
  dropRepresentationEntry(reference.get());
  // The attached context still holds the old values and the erased instance data; the next change
  // would start from them and reshape the fresh copy by the wrong amount.
  OdDbBlockRepresentationContext::detachFromReference(reference.get());
}

bool OdDbDynBlockReference::convertToStaticBlock(const OdString& newName) {
  if (m_data->definitionBlockId.isNull()) return false;
  OdSmartPtr<OdDbBlockReference> reference = m_data->heldReference;
  if (reference.isNull()) reference = referenceOf(m_data->referenceId.fetchObjectOrThrow(OdDb::kForWrite));
  OdDbBlockRepresentationContextPtr context = OdDbBlockRepresentationContext::contextOfReference(reference.get());
  // The block is renamed and stripped below, so it must never be the definition itself. A
  // reference without an anonymous block therefore gets one made first.
  if (m_data->anonymousBlockId.isNull()) {
    if (context.isNull()) {
      context = OdDbBlockRepresentationContext::createContext();
      context->attachToReference(*this, reference.get(), nullptr);
    }
    context->prepareEvaluation();
    const OdDbObjectId made = context->representationBlockId;
    // An erased or missing result becomes a null id, which makes the open below yield null and the
    // method return false before the reference is touched.
    m_data->anonymousBlockId = made.isErasedOrMissing() ? OdDbObjectId() : made;
  }
  if (!context.isNull()) context->dropGraph();
  OdSmartPtr<OdDbBlockTableRecord> block =
      OdSmartPtr<OdDbBlockTableRecord>::cast(m_data->anonymousBlockId.fetchObject(OdDb::kForWrite).get());
  if (block.isNull()) return false;
  // A chain holding only the application name removes that application's data. If the tag stayed,
  // a new view would follow it back to the definition and see the block as dynamic again.
  block->replaceXData(OdResBuf::newWithString(1001, OdString(OD_T("AcDbBlockRepBTag"))).get());
  block->setRecordName(newName);
  stripDynamicData(block.get());
  const OdDbObjectId blockId = block->ownId();
  block = nullptr;
  // With both ids cleared this view reports no dynamic definition, and a second conversion returns
  // false at once.
  m_data->definitionBlockId = OdDbObjectId();
  m_data->anonymousBlockId = OdDbObjectId();
  reference->assignBlockRecord(blockId);
  dropRepresentationEntry(reference.get());
  return true;
}

// ---------------------------------------------------------------------------------------------
// Properties.

OdDbDynBlockReferencePropertyPtr OdDbDynBlockReferenceProperty::createProperty() {
  return OdRxObjectImpl<OdDbDynBlockReferenceProperty>::createObject();
}

OdSmartPtr<OdDbBlockReference> OdDbDynBlockReferenceProperty::reference() const {
  if (!m_heldReference.isNull()) return m_heldReference;
  return referenceOf(m_referenceId.fetchObjectOrThrow());
}

// The value is read from the context's graph and passed through the reference's transform as it
// stands at the time of the call. Null means that no context is attached or that the parameter is
// gone.
OdResBufPtr OdDbDynBlockReferenceProperty::value() const {
  OdSmartPtr<OdDbBlockReference> r = reference();
  OdDbBlockRepresentationContextPtr context = OdDbBlockRepresentationContext::contextOfReference(r.get());
  if (context.isNull()) return OdResBufPtr();
  OdDbBlockParameterPtr parameter = referenceParameterOf(context->nodeById(m_parameterNodeId));
  if (parameter.isNull()) return OdResBufPtr();
  return parameter->propertyValueTransformed(m_description.connectionName, r->blockTransform());
}

bool OdDbDynBlockReferenceProperty::setValue(const OdResBuf* value) {
  if (isReadOnly() || !value) return false;
  OdSmartPtr<OdDbBlockReference> r = reference();
  OdDbBlockRepresentationContextPtr context = OdDbBlockRepresentationContext::contextOfReference(r.get());
  if (context.isNull()) return false;
  OdDbBlockParameterPtr parameter = referenceParameterOf(context->nodeById(m_parameterNodeId));
  if (parameter.isNull()) return false;
  const OdGeMatrix3d transform = r->blockTransform();
  // The transform was copied above, so the reference can be let go here and is not held open by
  // this method while the block is evaluated and committed.
  r = nullptr;
  // The new value enters the working graph before anything is prepared, so a refused value returns
  // false without the representation block being evaluated.
  if (!parameter->setPropertyValue(m_description.connectionName, transform, value)) return false;
  context->prepareEvaluation();
  // The graph is taken after prepareEvaluation and before the run. Activation starts from the
  // changed parameter alone, and the ids gathered in activated are needed again for the array
  // actions.
  OdDbEvalGraphPtr graph = context->graph();
  OdArray<OdInt32> start;
  start.push_back(m_parameterNodeId);
  OdArray<OdInt32> activated;
  graph->markActiveCollect(start, &activated);
  OdDbEvalContextPtr evaluation = OdDbEvalContext::createObject();
  // Nodes reach the representation context through this key during the run.
  evaluation->insertPair(OdDbEvalContextPair(OdString(kOdDbEnhancedBlockEvaluateKey), context.get()));
  bool ok = graph->runGraph(evaluation.get());
  // The call stands left of && so that array actions run even when the graph run failed; ok still
  // ends up false if either step fails.
  ok = runPendingArrayActions(graph.get(), activated, evaluation.get()) && ok;
  // The commit happens whatever ok says, so a false result from here on does not mean that nothing
  // was changed.
  context->commitEvaluation();
  if (parameter->requiresFollowUpUpdate()) context->recordHistory(m_description.displayName, value, parameter.get());
  return ok;
}
