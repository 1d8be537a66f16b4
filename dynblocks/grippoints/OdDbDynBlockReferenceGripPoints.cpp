#include "dynblocks/grippoints/OdDbDynBlockReferenceGripPoints.h"

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbObjectIterator.h"
#include "dynblocks/elements/OdDbBlock2PtParameter.h"
#include "dynblocks/elements/OdDbBlockAction.h"
#include "dynblocks/elements/OdDbBlockFlip.h"
#include "dynblocks/elements/OdDbBlockLookup.h"
#include "dynblocks/elements/OdDbBlockVisibilityParameter.h"
#include "dynblocks/graph/OdDbEvalContext.h"
#include "dynblocks/grippoints/OdGripPointsCommon.h"
#include "dynblocks/representation/OdDbBlockRepresentationContext.h"
#include "dynblocks/representation/OdDbDynBlockReference.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "text/attributes/OdDbAttribute.h"

namespace {

OdRxObjectPtr constructAppData() { return OdRxObjectPtr(OdDbSBAppData::createObject().get()); }

}  // namespace

ODRX_DEFINE_MEMBERS(OdDbSBAppData, OdRxObject, OD_T("OdDbSBAppData"), constructAppData, 0, 0, 0, OD_T(""), OD_T(""),
                    0)

OdDbSBAppDataPtr OdDbSBAppData::createObject() { return OdRxObjectImpl<OdDbSBAppData>::createObject(); }
void OdDbSBAppData::registerClass() { rxInit(); }
void OdDbSBAppData::unregisterClass() { rxUninit(); }

namespace {

using odgrip::entityAs;
using odgrip::isFiniteOffset;

template <class T, class P>
bool isA(const P& object) {
  return !OdSmartPtr<T>::cast(&*object).isNull();
}

constexpr OdInt32 kDynamicGripFlags = 0x05;
constexpr OdInt32 kMenuGripFlags = 0x42;
constexpr OdInt32 kPlainGripFlags = 0x80;
constexpr OdResult kGetNewGripPoints = static_cast<OdResult>(316);

OdDbSBAppData* currentMenuAppData = nullptr;

// The record holds the one reference the new data starts with; the status callback gives it up.
OdDbGripDataPtr makeRecord(const OdGePoint3d& point, OdInt32 flags, const OdDbSBAppDataPtr& data) {
  OdDbGripDataPtr record = std::make_shared<OdDbGripDataRecord>();
  record->gripPoint = point;
  record->flags = flags;
  record->viewportDrawCallback = nullptr;
  record->statusCallback = oddyngrip::gripStatusChanged;
  data->addReference();
  record->appData = data.get();
  record->appDataClass = OdDbSBAppData::desc();
  return record;
}

OdDbSBAppDataPtr newAppData(OdInt32 attributeIndex) {
  OdDbSBAppDataPtr data = OdDbSBAppData::createObject();
  data->attributeIndex = attributeIndex;
  return data;
}

// Calls the function for each attribute of the reference that may be moved, counting from 0,
// until it answers true.
template <class Visit>
void forEachMovableAttribute(const OdDbBlockReference* reference, Visit visit) {
  OdInt32 n = 0;
  for (OdDbObjectIteratorPtr it = reference->makeAttributeIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr object = it->openCurrent();
    OdDbAttribute* attribute = entityAs<OdDbAttribute>(OdSmartPtr<OdDbEntity>::cast(object.get()).get());
    if (attribute->lockPositionInBlock() || attribute->isHidden()) continue;
    if (visit(attribute, n++)) return;
  }
}

// Whether dragging the grip changes anything: it is shown and its parameter drives an action,
// through this grip for a two-point parameter other than a flip.
bool gripIsOffered(const OdDbBlockGrip* grip) {
  if (!grip || !grip->isDisplayed()) return false;
  OdDbBlockParameterPtr parameter = grip->owningParameter();
  if (parameter.isNull()) return false;
  if (isA<OdDbBlockVisibilityGrip>(grip) || isA<OdDbBlockLookupGrip>(grip)) return true;
  OdDbEvalGraphPtr graph = parameter->owningGraph();
  if (graph.isNull()) return false;
  const OdDbBlock2PtParameter* twoPoint = OdSmartPtr<OdDbBlock2PtParameter>::cast(parameter.get()).get();
  const bool throughGrip = twoPoint && !isA<OdDbBlockFlipParameter>(parameter);
  OdArray<OdDbEvalEdgeInfo> edges;
  graph->edgesOutOf(parameter->nodeId(), edges);
  for (const OdDbEvalEdgeInfo& edge : edges) {
    OdDbEvalExprPtr node = graph->nodeExpression(edge.toNodeId);
    if (node.isNull() || !isA<OdDbBlockAction>(node)) continue;
    if (!throughGrip) return true;
    if (twoPoint->gripDrivesElement(grip->gripIndex(), OdSmartPtr<OdDbBlockElement>::cast(node.get()).get())) return true;
  }
  return false;
}

// The menu of a visibility or lookup grip: the allowed values of its parameter's first property,
// then the current value when it is not among them.
void fillValueMenu(OdDbBlockRepresentationContext* context, const OdDbBlockGrip* grip, OdDbSBAppData* data) {
  OdDbEvalGraphPtr graph = context->graph();
  if (graph.isNull()) return;
  OdArray<OdDbEvalEdgeInfo> edges;
  graph->edgesOutOf(grip->nodeId(), edges);
  for (const OdDbEvalEdgeInfo& edge : edges) {
    OdDbBlockParameterPtr parameter = OdSmartPtr<OdDbBlockParameter>::cast(graph->nodeExpression(edge.toNodeId).get());
    if (parameter.isNull()) continue;
    OdDbBlkParamPropertyDescriptorArray descriptions;
    parameter->propertyDescriptions(descriptions);
    if (!descriptions.isEmpty())
      for (const OdResBufPtr& value : descriptions[0].allowedValues)
        if (!value.isNull()) data->values.push_back(value->stringValue());
    data->parameter = OdSmartPtr<OdDbBlockParameter>::cast(context->nodeById(parameter->nodeId()).get());
    data->propertyName = isA<OdDbBlockLookupGrip>(grip) ? OdString(OD_T("lookupString"))
                                                                      : OdString(OD_T("VisibilityState"));
    if (!data->parameter.isNull()) {
      OdResBufPtr current = data->parameter->propertyValue(data->propertyName);
      if (!current.isNull()) {
        const OdString text = current->stringValue();
        bool listed = false;
        for (const OdString& v : data->values) listed = listed || v == text;
        if (!listed) data->values.push_back(text);
      }
    }
    return;
  }
}

void collectDynamicGrips(const OdDbDynBlockReference& view, OdDbBlockReference* reference,
                         const OdGePoint3d& position, OdDbGripDataPtrArray& records, bool& covered) {
  OdDbObjectPtr definition = view.definitionBlockId().fetchObject();
  if (definition.isNull() || !isA<OdDbBlockTableRecord>(definition)) return;
  OdDbEvalGraphPtr graph =
      OdDbEvalGraph::openFromExtensionDictionary(definition.get(), OdString(OD_T("ACAD_ENHANCEDBLOCK")));
  if (graph.isNull()) return;
  OdDbBlockRepresentationContextPtr context = OdDbBlockRepresentationContext::contextOfReference(reference);
  if (context.isNull()) {
    try {
      context = OdDbBlockRepresentationContext::createContext();
      context->attachToReference(view, reference, graph.get());
    } catch (const OdError&) {
      return;
    }
  }
  const OdGeMatrix3d transform = reference->blockTransform();
  OdArray<OdInt32> ids;
  graph->collectNodeIds(ids);
  for (OdInt32 id : ids) {
    OdDbBlockGripPtr grip = OdSmartPtr<OdDbBlockGrip>::cast(context->nodeById(id).get());
    if (!gripIsOffered(grip.get())) continue;
    const OdGePoint3d point = grip->currentPosition().transformBy(transform);
    if (point.isEqualTo(position)) covered = true;
    OdDbSBAppDataPtr data = newAppData(-1);
    data->grip = grip;
    data->context = context.get();
    OdInt32 flags = kDynamicGripFlags;
    const bool menu =
        isA<OdDbBlockVisibilityGrip>(grip) || isA<OdDbBlockLookupGrip>(grip);
    if (menu) {
      flags |= kMenuGripFlags;
      fillValueMenu(context.get(), grip.get(), data.get());
    }
    OdDbGripDataPtr record = makeRecord(point, flags, data);
    if (menu)
      record->menuCallback = oddyngrip::buildValueMenu;
    else if (isA<OdDbBlockFlipGrip>(grip))
      record->hotGripCallback = oddyngrip::flipGripPicked;
    records.push_back(record);
  }
}

// Runs the reference's graph from one node and writes the result into its representation.
OdResult runGripEvaluation(OdDbBlockRepresentationContext* context, OdInt32 nodeId) {
  context->prepareEvaluation();
  OdDbEvalGraphPtr graph = context->graph();
  if (graph.isNull()) return eInvalidInput;
  OdArray<OdInt32> start;
  start.push_back(nodeId);
  OdArray<OdInt32> activated;
  graph->markActiveCollect(start, &activated);
  OdDbEvalContextPtr evaluation = OdDbEvalContext::createObject();
  evaluation->insertPair(OdDbEvalContextPair(OdString(kOdDbEnhancedBlockEvaluateKey), context));
  if (!graph->runGraph(evaluation.get())) return eInvalidInput;
  if (!odDbRunPendingArrayActions(graph.get(), activated, evaluation.get())) return eInvalidInput;
  context->commitEvaluation();
  return eOk;
}

// Runs the work inside a transaction scope of the database: committed when it returns, rolled
// back when it throws.
template <class Work>
OdResult inTransactionScope(OdDbDatabase* database, Work work) {
  if (!database) return work();
  database->beginTransactionScope();
  OdResult result = eOk;
  try {
    result = work();
  } catch (...) {
    database->rollBackTransactionScope();
    throw;
  }
  database->commitTransactionScope();
  return result;
}

OdDbDatabase* databaseOf(const OdDbSBAppData* data) {
  if (!data->context) return nullptr;
  OdDbEvalGraphPtr graph = data->context->graph();
  return graph.isNull() ? nullptr : graph->residentDatabase();
}

}  // namespace

OdResult OdDbDynBlockReferenceGripPointsPE::collectGripData(const OdDbEntity* entity, OdDbGripDataPtrArray& records,
                                                            double, int, const OdGeVector3d&, int) {
  if (!entity) return eInvalidInput;
  OdDbBlockReference* reference = entityAs<OdDbBlockReference>(entity);
  const OdGePoint3d position = reference->fetchPosition();
  bool covered = false;
  OdDbDynBlockReference view(reference);
  if (view.hasDynamicDefinition()) collectDynamicGrips(view, reference, position, records, covered);
  if (!covered) records.push_back(makeRecord(position, kPlainGripFlags, newAppData(-1)));
  forEachMovableAttribute(reference, [&](OdDbAttribute* attribute, OdInt32 n) {
    records.push_back(makeRecord(attribute->basePoint(), kPlainGripFlags, newAppData(n)));
    return false;
  });
  return eOk;
}

OdResult OdDbDynBlockReferenceGripPointsPE::moveGripData(OdDbEntity* entity, const OdDbVoidPtrArray& appData,
                                                         const OdGeVector3d& offset, int) {
  if (appData.isEmpty()) return eOk;
  if (!isFiniteOffset(offset)) return eInvalidInput;
  OdDbBlockReference* reference = entityAs<OdDbBlockReference>(entity);
  const OdGeMatrix3d translation = OdGeMatrix3d::makeTranslationMatrix(offset);
  if (appData.size() > 1) return reference->applyTransform(translation);
  const OdDbSBAppData* data = static_cast<const OdDbSBAppData*>(appData[0]);
  if (!data) return eInvalidInput;
  if (!data->grip.isNull()) {
    if (!data->context) return eInvalidInput;
    OdDbBlockGrip* grip = data->grip.get();
    OdDbBlockRepresentationContext* context = data->context;
    // A reference squashed flat (a file may give it scale 0) has no way back into its block.
    OdGeMatrix3d toBlock;
    if (!reference->blockTransform().invertInto(toBlock, 1e-300)) return eInvalidInput;
    const OdGeVector3d drag = OdGeVector3d(offset).transformBy(toBlock);
    if (!isFiniteOffset(drag)) return eInvalidInput;
    return inTransactionScope(reference->residentDatabase(), [&] {
      grip->setUpdatedPosition(grip->updatedPosition() + drag);
      return runGripEvaluation(context, grip->nodeId());
    });
  }
  if (data->attributeIndex < 0) {
    reference->assignPosition(reference->fetchPosition() + offset);
    for (OdDbObjectIteratorPtr it = reference->makeAttributeIterator(); !it->isAtEnd(); it->stepOnce()) {
      OdDbEntityPtr attribute = OdSmartPtr<OdDbEntity>::cast(it->openCurrent(OdDb::kForWrite).get());
      if (!attribute.isNull()) attribute->applyTransform(translation);
    }
    return eOk;
  }
  forEachMovableAttribute(reference, [&](OdDbAttribute* attribute, OdInt32 n) {
    if (n != data->attributeIndex) return false;
    attribute->upgradeToWrite();
    attribute->setBasePoint(attribute->basePoint() + offset);
    return true;
  });
  return eOk;
}

OdResult OdDbDynBlockReferenceGripPointsPE::collectStretchPoints(const OdDbEntity*, OdGePoint3dArray&) {
  return eNotImplementedYet;
}

OdResult OdDbDynBlockReferenceGripPointsPE::moveStretchPointsByIndex(OdDbEntity*, const OdGeIntArray&,
                                                                     const OdGeVector3d&) {
  return eNotImplementedYet;
}

namespace oddyngrip {

void gripStatusChanged(OdDbGripDataRecord* record, OdDbIdStub*, int status) {
  if (!record || (status != 1 && status != 2)) return;
  if (record->appDataClass != OdDbSBAppData::desc() || !record->appData) return;
  OdDbSBAppData* data = static_cast<OdDbSBAppData*>(record->appData);
  if (currentMenuAppData == data) currentMenuAppData = nullptr;
  data->releaseReference();
  record->appData = nullptr;
}

OdResult flipGripPicked(OdDbGripDataRecord* record, OdDbIdStub*, int flags) {
  if ((flags & 1) != 0 || !record || !record->appData || record->appDataClass != OdDbSBAppData::desc()) return eOk;
  const OdDbSBAppData* data = static_cast<const OdDbSBAppData*>(record->appData);
  OdDbBlockFlipGrip* grip = OdSmartPtr<OdDbBlockFlipGrip>::cast(data->grip.get()).get();
  if (!grip || !data->context) return eOk;
  OdDbBlockRepresentationContext* context = data->context;
  const OdResult result = inTransactionScope(databaseOf(data), [&] {
    grip->setUpdatedFlipState(grip->updatedFlipState() == 0 ? 1 : 0);
    return runGripEvaluation(context, grip->nodeId());
  });
  return result != eOk ? result : kGetNewGripPoints;
}

OdResult buildValueMenu(OdDbGripDataPtrArray& records, void*, void*, void*& menu, void (*&command)(unsigned int)) {
  menu = nullptr;
  for (unsigned int i = records.size(); i-- > 0;) {
    const OdDbGripDataRecord* record = records[i].get();
    if (!record || !record->appData || record->appDataClass != OdDbSBAppData::desc()) continue;
    OdDbSBAppData* data = static_cast<OdDbSBAppData*>(record->appData);
    if (data->values.isEmpty()) continue;
    currentMenuAppData = data;
    command = valueMenuChosen;
    return eOk;
  }
  return eOk;
}

void valueMenuChosen(unsigned int commandId) {
  OdDbSBAppData* data = currentMenuAppData;
  currentMenuAppData = nullptr;
  if (!data || commandId == 0 || commandId > data->values.size() || data->parameter.isNull()) return;
  OdDbBlockParameter* parameter = data->parameter.get();
  OdDbBlockRepresentationContext* context = data->context;
  if (!context) return;
  inTransactionScope(databaseOf(data), [&] {
    OdResBufPtr value = OdResBuf::newWithString(0, data->values[commandId - 1]);
    parameter->setPropertyValueUntransformed(data->propertyName, value.get());
    runGripEvaluation(context, parameter->nodeId());
    return eOk;
  });
}

}  // namespace oddyngrip

struct ExDynamicBlocksModule::Extensions {
  OdStaticRxObject<OdDbDynBlockReferenceGripPointsPE> dynamicReference;
};

ExDynamicBlocksModule::ExDynamicBlocksModule() : m_extensions(new Extensions) {}
ExDynamicBlocksModule::~ExDynamicBlocksModule() { delete m_extensions; }

void ExDynamicBlocksModule::initializeModule() {
  if (!OdDbBlockReference::desc() || !OdDbGripPointsPE::desc()) throw OdError(eNotInitializedYet);
  OdDbSBAppData::registerClass();
  OdDbBlockReference::desc()->removeExtension(OdDbGripPointsPE::desc());
  OdDbBlockReference::desc()->addExtension(OdDbGripPointsPE::desc(), &m_extensions->dynamicReference);
}

void ExDynamicBlocksModule::uninitializeModule() {
  OdDbSBAppData::unregisterClass();
  if (OdDbBlockReference::desc() && OdDbGripPointsPE::desc())
    OdDbBlockReference::desc()->removeExtension(OdDbGripPointsPE::desc());
}

OdRxModule* createDynamicBlocksEditingModule(const OdString& moduleName) {
  return new OdRxStaticModule<ExDynamicBlocksModule>(moduleName);
}
