/*
 * Builds the grip records of a block reference, draws them, and turns drags, clicks and menu
 * choices into runs of the dynamic block's graph. collectGripData hangs an OdDbSBAppData on the
 * records it makes; the callbacks and moveGripData later get that object back as an untyped
 * pointer and find in it the grip, parameter and context to work on. Dynamic edits go through
 * runGripEvaluation inside a transaction scope, while the insertion point and attributes are moved
 * directly. The shared pointer currentMenuAppData links buildValueMenu to valueMenuChosen, because
 * a menu command brings nothing but a number. The module at the end registers the data class
 * before it puts the extension on block references.
 */
#include "dynblocks/grippoints/OdDbDynBlockReferenceGripPoints.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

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
#include "dynblocks/representation/OdDbDynBlockCommands.h"
#include "dynblocks/representation/OdDbDynBlockReference.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "platform/PopupMenu.h"
#include "runtime/editor/OdEdCommandStack.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "text/attributes/OdDbAttribute.h"
#include "runtime/errors/OdOutOfMemory.h"

namespace {

OdRxObjectPtr constructAppData() { return OdRxObjectPtr(OdDbSBAppData::createObject().get()); }

}  // namespace

ODRX_DEFINE_MEMBERS(OdDbSBAppData, OdRxObject, OD_T("OdDbSBAppData"), constructAppData, 0, 0, 0, OD_T(""), OD_T(""), 0)

OdDbSBAppDataPtr OdDbSBAppData::createObject() { return OdRxObjectImpl<OdDbSBAppData>::createObject(); }
void OdDbSBAppData::registerClass() { rxInit(); }
void OdDbSBAppData::unregisterClass() { rxUninit(); }

namespace {

using odgrip::entityAs;
using odgrip::isFiniteOffset;

// Works for raw and smart pointers alike, since &* yields a raw pointer from both. The callers
// here check for null first.
template <class T, class P>
bool isA(const P& object) {
  return !OdSmartPtr<T>::cast(&*object).isNull();
}

// A menu grip carries both this set and the next: 0x05 | 0x42 = 0x47.
constexpr OdInt32 kDynamicGripFlags = 0x05;
constexpr OdInt32 kMenuGripFlags = 0x42;
constexpr OdInt32 kPlainGripFlags = 0x80;
constexpr OdResult kGetNewGripPoints = static_cast<OdResult>(316);

// Borrowed from a record, not counted. gripStatusChanged clears it before giving the data up, so a
// late menu choice finds null instead of a freed object. A newly built menu overwrites it.
OdDbSBAppData* currentMenuAppData = nullptr;

// The record holds the one reference the new data starts with; the status callback gives it up.
OdDbGripDataPtr makeRecord(const OdGePoint3d& point, OdInt32 flags, const OdDbSBAppDataPtr& data) {
  OdDbGripDataPtr record = std::make_shared<OdDbGripDataRecord>();
  record->gripPoint = point;
  record->flags = flags;
  record->viewportDrawCallback = oddyngrip::drawGripGlyph;
  record->statusCallback = oddyngrip::gripStatusChanged;
  // appData is a raw pointer, so this extra count is what keeps the object alive once the caller's
  // smart pointer goes out of scope.
  data->addReference();
  record->appData = data.get();
  // The class travels beside the untyped pointer so that the callbacks can compare it before they
  // cast.
  record->appDataClass = OdDbSBAppData::desc();
  return record;
}

// Both the insertion grip and the dynamic grips pass -1, so the index alone does not tell them
// apart; moveGripData has to look at the grip member first.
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
    // Skipped attributes use up no number: with a locked A followed by B and C, B is 0 and C is 1.
    // collectGripData and moveGripData both count through this function, which is what keeps an
    // index pointing at the same attribute.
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
  // These two work through their value menu, so they are offered without a look at the edges of
  // the graph.
  if (isA<OdDbBlockVisibilityGrip>(grip) || isA<OdDbBlockLookupGrip>(grip)) return true;
  OdDbEvalGraphPtr graph = parameter->owningGraph();
  if (graph.isNull()) return false;
  const OdSmartPtr<OdDbBlock2PtParameter> twoPoint = OdSmartPtr<OdDbBlock2PtParameter>::cast(parameter.get());
  // When false, one outgoing edge to an action is enough. When true, the action must also answer
  // to this very grip, so a two-point parameter whose action hangs on its other end does not offer
  // this one.
  const bool throughGrip = twoPoint && !isA<OdDbBlockFlipParameter>(parameter);
  OdArray<OdDbEvalEdgeInfo> edges;
  graph->edgesOutOf(parameter->nodeId(), edges);
  for (const OdDbEvalEdgeInfo& edge : edges) {
    OdDbEvalExprPtr node = graph->nodeExpression(edge.toNodeId);
    if (node.isNull() || !isA<OdDbBlockAction>(node)) continue;
    if (!throughGrip) return true;
    if (twoPoint->gripDrivesElement(grip->gripIndex(), OdSmartPtr<OdDbBlockElement>::cast(node.get()).get()))
      return true;
  }
  return false;
}

// The menu of a visibility or lookup grip: the allowed values of its parameter's first property,
// then the current value when it is not among them.
void fillValueMenu(OdDbBlockRepresentationContext* context, const OdDbBlockGrip* grip, OdDbSBAppData* data) {
  OdDbEvalGraphPtr graph = context->graph();
  if (graph.isNull()) return;
  OdArray<OdDbEvalEdgeInfo> edges;
  // The search starts at the grip's node and ends at the first parameter it leads to; the return
  // at the foot of the loop ignores later ones.
  graph->edgesOutOf(grip->nodeId(), edges);
  for (const OdDbEvalEdgeInfo& edge : edges) {
    OdDbBlockParameterPtr parameter = OdSmartPtr<OdDbBlockParameter>::cast(graph->nodeExpression(edge.toNodeId).get());
    if (parameter.isNull()) continue;
    OdDbBlkParamPropertyDescriptorArray descriptions;
    parameter->propertyDescriptions(descriptions);
    if (!descriptions.isEmpty())
      for (const OdResBufPtr& value : descriptions[0].allowedValues)
        if (!value.isNull()) data->values.push_back(value->stringValue());
    // The descriptions come from the graph's node, but the data keeps the object the context
    // returns for the same id, because that is the one valueMenuChosen writes to.
    data->parameter = OdSmartPtr<OdDbBlockParameter>::cast(context->nodeById(parameter->nodeId()).get());
    data->propertyName =
        isA<OdDbBlockLookupGrip>(grip) ? OdString(OD_T("lookupString")) : OdString(OD_T("VisibilityState"));
    if (!data->parameter.isNull()) {
      OdResBufPtr current = data->parameter->propertyValue(data->propertyName);
      if (!current.isNull()) {
        const OdString text = current->stringValue();
        bool listed = false;
        // With allowed values A and B, a current value C gives the entries A, B, C, while a
        // current value A adds nothing. A parameter without allowed values still gets a menu of
        // one entry.
        for (const OdString& v : data->values) listed = listed || v == text;
        if (!listed) data->values.push_back(text);
      }
    }
    return;
  }
}

void collectDynamicGrips(const OdDbDynBlockReference& view, OdDbBlockReference* reference, const OdGePoint3d& position,
                         OdDbGripDataPtrArray& records, bool& covered) {
  OdDbObjectPtr definition = view.definitionBlockId().fetchObject();
  // The early returns leave covered as it was, so the caller still adds the plain insertion grip
  // for a block that has no usable graph.
  if (definition.isNull() || !isA<OdDbBlockTableRecord>(definition)) return;
  OdDbEvalGraphPtr graph =
      OdDbEvalGraph::openFromExtensionDictionary(definition.get(), OdString(OD_T("ACAD_ENHANCEDBLOCK")));
  if (graph.isNull()) return;
  // A context the reference already has is reused, so edits made through earlier grips are seen
  // here; a new one is built and attached when there is none.
  OdDbBlockRepresentationContextPtr context = OdDbBlockRepresentationContext::contextOfReference(reference);
  if (context.isNull()) {
    try {
      context = OdDbBlockRepresentationContext::createContext();
      context->attachToReference(view, reference, graph.get());
    } catch (const OdError&) {
      // A reference its graph cannot be attached to has no grips of its own.
      odRethrowIfOutOfMemory();
      // Errors that the call above lets through end here, and the reference falls back to its
      // insertion and attribute grips.
      return;
    }
  }
  const OdGeMatrix3d transform = reference->blockTransform();
  OdArray<OdInt32> ids;
  // The ids are listed from the definition's graph, but the nodes are fetched from the context. An
  // id that is not a grip casts to null, which gripIsOffered turns down.
  graph->collectNodeIds(ids);
  for (OdInt32 id : ids) {
    OdDbBlockGripPtr grip = OdSmartPtr<OdDbBlockGrip>::cast(context->nodeById(id).get());
    if (!gripIsOffered(grip.get())) continue;
    // The grip's position is in block coordinates; the records need it in the coordinates the
    // reference is placed in, the same as the insertion point compared below.
    const OdGePoint3d point = grip->currentPosition().transformBy(transform);
    if (point.isEqualTo(position)) covered = true;
    OdDbSBAppDataPtr data = newAppData(-1);
    data->grip = grip;
    data->context = context;
    OdInt32 flags = kDynamicGripFlags;
    const bool menu = isA<OdDbBlockVisibilityGrip>(grip) || isA<OdDbBlockLookupGrip>(grip);
    if (menu) {
      flags |= kMenuGripFlags;
      fillValueMenu(context.get(), grip.get(), data.get());
    }
    OdDbGripDataPtr record = makeRecord(point, flags, data);
    // At most one of the two callbacks is set. Grips of other kinds get neither and act through
    // moveGripData.
    if (menu)
      record->menuCallback = oddyngrip::buildValueMenu;
    else if (isA<OdDbBlockFlipGrip>(grip))
      record->hotGripCallback = oddyngrip::flipGripPicked;
    records.push_back(record);
  }
}

// Runs the reference's graph from one node and writes the result into its representation.
OdResult runGripEvaluation(OdDbBlockRepresentationContext* context, OdInt32 nodeId) {
  // The caller has already stored the new position, flip state or property value in the node; this
  // run carries that change on to the nodes that depend on it.
  context->prepareEvaluation();
  OdDbEvalGraphPtr graph = context->graph();
  if (graph.isNull()) return eInvalidInput;
  OdArray<OdInt32> start;
  start.push_back(nodeId);
  OdArray<OdInt32> activated;
  // Marks what is to run, beginning at the one changed node, and collects the ids, which
  // runPendingArrayActions needs after the main run.
  graph->markActiveCollect(start, &activated);
  OdDbEvalContextPtr evaluation = OdDbEvalContext::createObject();
  // The context is handed over under a fixed key, so that whatever evaluates with this object can
  // find the representation it belongs to.
  evaluation->insertPair(OdDbEvalContextPair(OdString(kOdDbEnhancedBlockEvaluateKey), context));
  // Either failure returns before commitEvaluation, so the results of an incomplete run are not
  // committed to the representation.
  if (!graph->runGraph(evaluation.get())) return eInvalidInput;
  if (!runPendingArrayActions(graph.get(), activated, evaluation.get())) return eInvalidInput;
  context->commitEvaluation();
  return eOk;
}

// Runs the work inside a transaction scope of the database: committed when it returns, rolled
// back when it throws.
template <class Work>
OdResult inTransactionScope(OdDbDatabase* database, Work work) {
  // Without a database there is nothing to open a scope on, so the work runs bare and an exception
  // passes straight through.
  if (!database) return work();
  database->beginTransactionScope();
  OdResult result = eOk;
  try {
    // An error code counts as a normal return: the scope is committed and the code passed on. The
    // rollback path is for exceptions, which are then thrown on unchanged.
    result = work();
  } catch (...) {
    database->rollBackTransactionScope();
    throw;
  }
  database->commitTransactionScope();
  return result;
}

// The pick and menu callbacks use no entity, so the database is found through the context's graph.
// A null link on the way gives null, and inTransactionScope then works without a scope.
OdDbDatabase* databaseOf(const OdDbSBAppData* data) {
  if (!data->context) return nullptr;
  OdDbEvalGraphPtr graph = data->context->graph();
  return graph.isNull() ? nullptr : graph->residentDatabase();
}

}  // namespace

// Appends to records without clearing them: dynamic grips first, then the insertion point unless
// one of them lies on it, then the movable attributes.
OdResult OdDbDynBlockReferenceGripPointsPE::collectGripData(const OdDbEntity* entity, OdDbGripDataPtrArray& records,
                                                            double, int, const OdGeVector3d&, int) {
  if (!entity) return eInvalidInput;
  OdDbBlockReference* reference = entityAs<OdDbBlockReference>(entity);
  const OdGePoint3d position = reference->fetchPosition();
  bool covered = false;
  OdDbDynBlockReference view(reference);
  // For a reference without a dynamic definition covered stays false, so the insertion grip is
  // added.
  if (view.hasDynamicDefinition()) collectDynamicGrips(view, reference, position, records, covered);
  if (!covered) records.push_back(makeRecord(position, kPlainGripFlags, newAppData(-1)));
  forEachMovableAttribute(reference, [&](OdDbAttribute* attribute, OdInt32 n) {
    records.push_back(makeRecord(attribute->basePoint(), kPlainGripFlags, newAppData(n)));
    // False keeps the walk going, so that no movable attribute is left out.
    return false;
  });
  return eOk;
}

OdResult OdDbDynBlockReferenceGripPointsPE::moveGripData(OdDbEntity* entity, const OdDbVoidPtrArray& appData,
                                                         const OdGeVector3d& offset, int) {
  // An empty selection succeeds before the entity is even looked at; a NaN or infinite offset is
  // refused before anything is changed.
  if (appData.isEmpty()) return eOk;
  if (!isFiniteOffset(offset)) return eInvalidInput;
  OdDbBlockReference* reference = entityAs<OdDbBlockReference>(entity);
  const OdGeMatrix3d translation = OdGeMatrix3d::makeTranslationMatrix(offset);
  // Several grips dragged together move the whole reference and leave its parameters alone: two
  // grips dragged by (5, 0, 0) shift the block by (5, 0, 0). Their data is not read.
  if (appData.size() > 1) return reference->applyTransform(translation);
  const OdDbSBAppData* data = static_cast<const OdDbSBAppData*>(appData[0]);
  if (!data) return eInvalidInput;
  // Tested before attributeIndex, because a dynamic grip carries -1 there too and would otherwise
  // be taken for the insertion grip.
  if (!data->grip.isNull()) {
    if (!data->context) return eInvalidInput;
    OdDbBlockGrip* grip = data->grip.get();
    OdDbBlockRepresentationContext* context = data->context.get();
    // A reference squashed flat (a file may give it scale 0) has no way back into its block.
    OdGeMatrix3d toBlock;
    if (!reference->blockTransform().invertInto(toBlock, 1e-300)) return eInvalidInput;
    // The drag arrives in the drawing's coordinates and the grip lives in the block's. In a
    // reference scaled by 2 and not rotated, a drag of (10, 0, 0) becomes (5, 0, 0).
    const OdGeVector3d drag = OdGeVector3d(offset).transformBy(toBlock);
    // A matrix that is barely invertible passes the test above but can still blow the vector up to
    // infinity, so the result is checked again.
    if (!isFiniteOffset(drag)) return eInvalidInput;
    return inTransactionScope(reference->residentDatabase(), [&] {
      // The new position has to be in place before the graph runs from this node, as the run
      // starts from the grip's updated position.
      grip->setUpdatedPosition(grip->updatedPosition() + drag);
      return runGripEvaluation(context, grip->nodeId());
    });
  }
  if (data->attributeIndex < 0) {
    reference->assignPosition(reference->fetchPosition() + offset);
    // Attributes hold positions of their own, so they are carried along one by one. Locked and
    // hidden ones must follow too, hence the plain iterator instead of forEachMovableAttribute.
    for (OdDbObjectIteratorPtr it = reference->makeAttributeIterator(); !it->isAtEnd(); it->stepOnce()) {
      OdDbEntityPtr attribute = OdSmartPtr<OdDbEntity>::cast(it->openCurrent(OdDb::kForWrite).get());
      if (!attribute.isNull()) attribute->applyTransform(translation);
    }
    return eOk;
  }
  // Counts up to the wanted attribute and stops there. An index with no match changes nothing and
  // still gives eOk.
  forEachMovableAttribute(reference, [&](OdDbAttribute* attribute, OdInt32 n) {
    if (n != data->attributeIndex) return false;
    // The walk opens attributes without asking for write access, so the one to be changed is
    // upgraded first.
    attribute->upgradeToWrite();
    attribute->setBasePoint(attribute->basePoint() + offset);
    return true;
  });
  return eOk;
}

// Dragging is served by collectGripData and moveGripData; this index-based pair only reports that
// it is not available.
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
  // The class is compared before the cast below. A second notification for the same record stops
  // here as well, since the first one sets appData to null.
  if (record->appDataClass != OdDbSBAppData::desc() || !record->appData) return;
  OdDbSBAppData* data = static_cast<OdDbSBAppData*>(record->appData);
  // Must come before the release, which may destroy the object the menu pointer refers to.
  if (currentMenuAppData == data) currentMenuAppData = nullptr;
  data->releaseReference();
  record->appData = nullptr;
}

OdResult flipGripPicked(OdDbGripDataRecord* record, OdDbIdStub*, int flags) {
  // Bit 0 of flags suppresses the flip. That case and a record with foreign or no data count as
  // success with nothing done.
  if ((flags & 1) != 0 || !record || !record->appData || record->appDataClass != OdDbSBAppData::desc()) return eOk;
  const OdDbSBAppData* data = static_cast<const OdDbSBAppData*>(record->appData);
  const OdSmartPtr<OdDbBlockFlipGrip> grip = OdSmartPtr<OdDbBlockFlipGrip>::cast(data->grip.get());
  if (!grip || !data->context) return eOk;
  OdDbBlockRepresentationContext* context = data->context.get();
  const OdResult result = inTransactionScope(databaseOf(data), [&] {
    // State 0 becomes 1, and a state other than 0 becomes 0, so two picks bring the block back.
    grip->setUpdatedFlipState(grip->updatedFlipState() == 0 ? 1 : 0);
    return runGripEvaluation(context, grip->nodeId());
  });
  // The points in the existing records were worked out before the run, so success is reported as
  // the request to collect them anew; an error goes back unchanged.
  return result != eOk ? result : kGetNewGripPoints;
}

namespace {

// Counterclockwise for a positive angle, with z kept: (1, 0, 0) turned by pi / 2 gives (0, 1, 0).
OdGeVector3d turnedAboutZ(const OdGeVector3d& v, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return OdGeVector3d(v.x * c - v.y * s, v.x * s + v.y * c, v.z);
}

// The vector at the glyph's size, or false for one with no direction.
bool scaledDirection(OdGeVector3d v, double size, OdGeVector3d& out) {
  const double length = v.length();
  // Written as a negated comparison so that a NaN length is turned down along with a zero one.
  if (!(length > 1e-300) || !std::isfinite(length)) return false;
  out = v * (size / length);
  return true;
}

// Falls back to the identity when the reference cannot be reached, so a glyph is still drawn, with
// its direction taken as if the block were not turned.
OdGeMatrix3d blockTransformOf(const OdDbSBAppData* data) {
  if (!data || !data->context) return OdGeMatrix3d();
  OdSmartPtr<OdDbBlockReference> reference =
      OdSmartPtr<OdDbBlockReference>::cast(data->context->referenceId.fetchObject().get());
  return reference.isNull() ? OdGeMatrix3d() : reference->blockTransform();
}

// The glyph's outlines around q in eye coordinates, each drawn as one filled polygon.
std::vector<std::vector<OdGePoint3d>> glyphOf(const OdDbSBAppData* data, const OdGePoint3d& q, double s,
                                              const OdGeMatrix3d& toEye) {
  const double x = q.x, y = q.y, z = q.z;
  // Side 2 * s, centred on q. It serves plain grips and is the fallback for dynamic grips that
  // have no shape or no usable direction.
  const std::vector<OdGePoint3d> square = {{x - s, y - s, z}, {x - s, y + s, z}, {x + s, y + s, z}, {x + s, y - s, z}};
  const OdDbBlockGrip* grip = data ? data->grip.get() : nullptr;
  if (!grip) return {square};
  if (isA<OdDbBlockRotationGrip>(grip)) {
    OdGePoint3dArray samples;
    OdGeCircArc3d(q, OdGeVector3d(0, 0, 1), s).sampleByCount(8, samples);
    std::vector<OdGePoint3d> circle(samples.begin(), samples.end());
    // Puts the samples at exactly the depth of q, like the corners of the other glyphs.
    for (OdGePoint3d& p : circle) p.z = z;
    return {circle};
  }
  if (const OdSmartPtr<OdDbBlockLinearGrip> linear = OdSmartPtr<OdDbBlockLinearGrip>::cast(grip)) {
    OdGeVector3d d;
    if (!scaledDirection(linear->orientation().transformBy(blockTransformOf(data)).transformBy(toEye), s, d))
      return {square};
    // Flattening into the view plane shortens the arrow, so it is scaled to s a second time. A
    // direction pointing straight at the viewer has nothing left and gets the square.
    d.z = 0;
    if (!scaledDirection(d, s, d)) return {square};
    // A triangle with its tip at d and its other corners turned by 135 and 225 degrees. For d =
    // (1, 0) they lie near (-0.71, 0.71) and (-0.71, -0.71).
    return {{q + d, q + turnedAboutZ(d, 3 * std::numbers::pi / 4), q + turnedAboutZ(d, 5 * std::numbers::pi / 4)}};
  }
  // A thin bar above a triangle pointing down. With q at the origin and s = 6 the bar covers y
  // from -1 to 1, and the triangle runs from y = -3 to its tip at y = -12.
  if (isA<OdDbBlockVisibilityGrip>(grip) || isA<OdDbBlockLookupGrip>(grip))
    return {{{x - s, y - s / 6, z}, {x - s, y + s / 6, z}, {x + s, y + s / 6, z}, {x + s, y - s / 6, z}},
            {{x - s, y - s / 2, z}, {x + s, y - s / 2, z}, {x, y - 2 * s, z}}};
  if (const OdSmartPtr<OdDbBlockFlipGrip> flip = OdSmartPtr<OdDbBlockFlipGrip>::cast(grip)) {
    OdGeVector3d u;
    OdGeVector3d orientation = flip->orientation();
    orientation.z = 0;
    if (!scaledDirection(orientation, s, u)) return {square};
    const OdGeVector3d n = turnedAboutZ(u, std::numbers::pi / 2) * 0.75;
    const OdGeVector3d h = n * 0.5;
    // Seven corners of an arrow along u. With u = (8, 0), n is (0, 6) and h is (0, 3): the head
    // spans y from -6 to 6 at x = 0 with its tip at x = 8, and the shaft is 6 wide and reaches
    // back to x = -8.
    return {{q + h, q + n, q + u, q - n, q - h, q - u - h, q - u + h}};
  }
  return {square};
}

}  // namespace

void drawGripGlyph(OdDbGripDataRecord* record, OdGiViewportDraw* draw, OdDbIdStub*, int drawStatus,
                   const OdGePoint3d* point, int gripSize) {
  if (!record || !draw) return;
  const OdGiViewport* viewport = draw->currentViewport();
  OdGiViewportGeometry* geometry = draw->viewportGeometry();
  if (!viewport || !geometry) return;
  // Data of another class is treated as none, which makes the glyph a plain square.
  const OdDbSBAppData* data = record->appDataClass == OdDbSBAppData::desc() && record->appData
                                  ? static_cast<const OdDbSBAppData*>(record->appData)
                                  : nullptr;
  const OdGeMatrix3d toEye = viewport->worldToEyeMatrix();
  // A point passed by the host, as when the glyph follows a drag, takes the place of the recorded
  // one.
  const OdGePoint3d world = point ? *point : record->gripPoint;
  const OdGePoint3d q = OdGePoint3d(world).transformBy(toEye);
  if (OdGiSubEntityTraits* traits = draw->entityTraits()) {
    switch (drawStatus) {
      // At rest the colour sets dynamic grips (4) apart from insertion and attribute grips (5). A
      // status not listed here leaves the colour as it was.
      case 0: traits->assignColorIndex(data && !data->grip.isNull() ? 4 : 5); break;
      case 1: traits->assignColorIndex(1); break;
      case 2: traits->assignColorIndex(6); break;
      case 3: traits->assignColorIndex(5); break;
      default: break;
    }
    traits->assignFillMode(1);
  }
  OdGeFlatPoint density;
  viewport->pixelDensityAt(world, density, false);
  // The negated test also catches a NaN density, which would otherwise spoil the division below.
  if (!(density.x > 0.0) || gripSize <= 0) return;
  // Turns pixels into eye units: 10 pixels at a density of 2 pixels per unit are 5 units, then
  // measured again after the eye transform. The square reaches this far to either side of the
  // point.
  const double s = OdGeVector3d(gripSize / density.x, 0, 0).transformBy(toEye).length();
  if (!(s > 0.0) || !std::isfinite(s) || !std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z)) return;
  for (const std::vector<OdGePoint3d>& outline : glyphOf(data, q, s, toEye))
    geometry->drawPolygonInEyeCoords(static_cast<OdInt32>(outline.size()), outline.data());
}

OdResult buildValueMenu(OdDbGripDataPtrArray& records, void*, void*, void*& menu, void (*&command)(unsigned int)) {
  // A null menu with eOk tells the host that no record had values to offer.
  menu = nullptr;
  // Tests before it decrements, so the unsigned counter visits size - 1 down to 0 and an empty
  // array ends at once.
  for (unsigned int i = records.size(); i-- > 0;) {
    const OdDbGripDataRecord* record = records[i].get();
    if (!record || !record->appData || record->appDataClass != OdDbSBAppData::desc()) continue;
    OdDbSBAppData* data = static_cast<OdDbSBAppData*>(record->appData);
    if (data->values.isEmpty()) continue;
    currentMenuAppData = data;
    command = valueMenuChosen;
    menu = ui::createPopupMenu();
    ui::PopupMenu* popup = ui::popupMenuOf(menu);
    for (unsigned int k = 0; k < data->values.size(); ++k) {
      const OdString& value = data->values[k];
      // Entry k gets command k + 1, since valueMenuChosen takes 0 as no choice. The third value
      // has k = 2 and command 3, and is read back as values[2].
      popup->insertItem(k, k + 1, std::u16string(value.c_str(), static_cast<std::size_t>(value.getLength())));
    }
    return eOk;
  }
  return eOk;
}

void valueMenuChosen(unsigned int commandId) {
  OdDbSBAppData* data = currentMenuAppData;
  // Cleared before the checks, so a menu serves one choice and a repeated command does nothing.
  currentMenuAppData = nullptr;
  if (!data || commandId == 0 || commandId > data->values.size() || data->parameter.isNull()) return;
  OdDbBlockParameter* parameter = data->parameter.get();
  OdDbBlockRepresentationContext* context = data->context.get();
  if (!context) return;
  inTransactionScope(databaseOf(data), [&] {
    OdResBufPtr value = OdResBuf::newWithString(0, data->values[commandId - 1]);
    // The value goes into the parameter first, and the graph is then run from the parameter's node
    // rather than the grip's.
    parameter->setPropertyValueUntransformed(data->propertyName, value.get());
    runGripEvaluation(context, parameter->nodeId());
    return eOk;
  });
}

}  // namespace oddyngrip

// Holds the objects whose addresses initializeModule hands out, so it has to outlive their
// registration: uninitializeModule must run before the module is destroyed.
struct ExDynamicBlocksModule::Extensions {
// The same command list is expanded here and in initializeModule, so a command added to the list
// gets both its member and its registration.
#define ODDYN_COMMAND_MEMBER(Class, Name) OdStaticRxObject<Class> command##Class;
  ODDYN_COMMANDS(ODDYN_COMMAND_MEMBER)
#undef ODDYN_COMMAND_MEMBER
  OdStaticRxObject<OdDbDynBlockReferenceGripPointsPE> dynamicReference;
};

ExDynamicBlocksModule::ExDynamicBlocksModule() : m_extensions(new Extensions) {}
ExDynamicBlocksModule::~ExDynamicBlocksModule() { delete m_extensions; }

void ExDynamicBlocksModule::initializeModule() {
  // The classes of block references and of the grip extension must be registered already;
  // otherwise loading fails here, before anything has been changed.
  if (!OdDbBlockReference::desc() || !OdDbGripPointsPE::desc()) throw OdError(eNotInitializedYet);
  if (OdEdCommandStackPtr commands = registeredCommands(); !commands.isNull()) {
#define ODDYN_REGISTER(Class, Name) commands->addCommandObject(&m_extensions->command##Class);
    ODDYN_COMMANDS(ODDYN_REGISTER)
#undef ODDYN_REGISTER
  }
  OdDbSBAppData::registerClass();
  // Removed first so that the new extension takes the place of one already held under the same
  // class.
  OdDbBlockReference::desc()->removeExtension(OdDbGripPointsPE::desc());
  OdDbBlockReference::desc()->addExtension(OdDbGripPointsPE::desc(), &m_extensions->dynamicReference);
}

void ExDynamicBlocksModule::uninitializeModule() {
  OdDbSBAppData::unregisterClass();
  // At shutdown these classes may already be gone, so missing descriptions are passed over here
  // instead of throwing.
  if (OdDbBlockReference::desc() && OdDbGripPointsPE::desc())
    OdDbBlockReference::desc()->removeExtension(OdDbGripPointsPE::desc());
  if (OdEdCommandStackPtr commands = registeredCommands(); !commands.isNull())
    commands->removeGroup(OdString(kDynamicBlocksCommandGroup));
}

OdRxModule* createDynamicBlocksEditingModule(const OdString& moduleName) {
  return new OdRxStaticModule<ExDynamicBlocksModule>(moduleName);
}
