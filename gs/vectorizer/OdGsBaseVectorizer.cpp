/*
 * Draws the root drawables of a view, straight to the device or through the node cache of their
 * model, and records geometry for that cache. The walks over the view's entries hand each one to
 * passEntry(), which draws it directly or regenerates and plays the model's root node. Between
 * beginRecording() and endRecording() the output goes to a metafiler instead of the device, and
 * each change of layer starts a new chunk. The current model, layer node and output route are
 * shared state, so these calls must be paired and entries passed one at a time.
 */
#include "gs/vectorizer/OdGsBaseVectorizer.h"

#include "gs/properties/OdGsProperties.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "gi/interfaces/OdGiDrawable.h"
#include "gi/conveyor/OdGiModelToViewProc.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiExpansionBudget.h"
#include "gi/metafile/OdGiMetafiler.h"
#include "gi/stages/OdGiExtAccum.h"
#include "gi/stages/OdGiSelectProc.h"
#include "gs/cache/OdGsContainerNode.h"
#include "gs/cache/OdGsLayerNode.h"
#include "gs/cache/OdGsRegenContext.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/OdGiIndirectEntityAccessor.h"
#include "gs/OdGsSectionGeometry.h"
#include "gs/model/OdGsBaseModel.h"
#include "gs/view/OdGsViewImpl.h"
#include "gs/vectorizer/OdGiExtCalc.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/errors/OdError.h"

namespace {

constexpr OdInt32 kNoModelRenderMode = 7;

}  // namespace

// A false result tells drawDrawable() to draw the drawable whole. Without a current model there is
// no entity accessor, so entries drawn directly are not sectioned here.
bool OdGsBaseVectorizer::drawSectioned(const OdGiDrawable* drawable) {
  if (!m_model || !liveSection() || !drawable || isAbortRequested()) return false;
  OdGsSectionGeometry record;
  if (!m_model->entityAccessor().makeSectionGeometry(liveSection(), drawable, stackedModelMatrix(), record, nullptr))
    return false;
  return drawSectionGeometry(record);
}

// Turns a percentage into an opacity byte: 0 gives 255, 100 gives 0, and 25 gives 0.75 * 255 =
// 191.25, cut to 191, so the result is 0x020000BF. The range is tested before the cast because
// converting a negative double to an unsigned integer is undefined.
OdUInt32 OdGsBaseVectorizer::sectionFillTransparency(OdInt32 percentage) {
  const double alpha = (100.0 - double(percentage)) * 0.01;
  const OdUInt32 value = alpha < 0.0 ? 0u : alpha > 1.0 ? 255u : OdUInt32(alpha * 255.0);
  return 0x02000000u | value;
}

// Draws the four lists in index order. The result is true even when all of them are empty, so the
// drawable then counts as handled and is not drawn whole.
bool OdGsBaseVectorizer::drawSectionGeometry(const OdGsSectionGeometry& record) {
  // The pieces are in the drawable's own coordinates, drawn under the model transform in force.
  const auto drawList = [this](const OdRxObjectPtrArray& list) {
    for (const OdRxObjectPtr& piece : list) {
      OdSmartPtr<OdGiDrawable> drawable = OdSmartPtr<OdGiDrawable>::cast(piece.get());
      if (!drawable.isNull()) drawNestedDrawable(drawable.get());
    }
  };
  // Puts back the earlier value, not plain false, and does so when a piece throws too, so a nested
  // fill does not end the outer one.
  struct FillScope {
    bool& flag;
    const bool was;
    FillScope(bool& f, bool on) : flag(f), was(f) { flag = on; }
    ~FillScope() { flag = was; }
  };
  drawList(record.lists[0]);
  if (!record.lists[1].isEmpty()) {
    // Both values must be set before the pieces are drawn, as selectionMarkerChanged() reads them
    // while the fill flag is on.
    m_sectionFillTransparencies[0] = sectionFillTransparency(record.firstPercentage);
    m_sectionFillTransparencies[1] = sectionFillTransparency(record.secondPercentage);
    FillScope fill(m_sectionFill, true);
    drawList(record.lists[1]);
  }
  drawList(record.lists[2]);
  drawList(record.lists[3]);
  return true;
}

void OdGsBaseVectorizer::recordSelectionHit() {
  if (m_selectionEnds) m_selectionEnds->endOfDrawable(0);
}

// Records a hit for a drawable the view's filter accepts, without drawing it. The descriptor bit
// is raised just around the report. False means no hit was recorded here.
bool OdGsBaseVectorizer::selectByViewFilter(const OdGiDrawable* drawable) {
  const OdGsViewImpl* view = m_view;
  OdGiDrawableDesc* desc = descriptorSlot();
  if (!m_selectionEnds || !view || !desc || !(view->stateFlags() & OdGsViewImpl::kSelectsByFilter) ||
      !view->filterAcceptsDrawable(drawable, OdGsViewImpl::kSelectionHitTest))
    return false;
  desc->reserved |= kGiSelReportAtEnd;
  recordSelectionHit();
  desc->reserved &= ~OdUInt32(kGiSelReportAtEnd);
  return true;
}

// Acts only while the second section list is drawn, choosing the fill transparency by marker.
void OdGsBaseVectorizer::selectionMarkerChanged() {
  if (!m_sectionFill) return;
  const OdInt32 marker = selectionMarker();
  const OdUInt32* wanted = nullptr;
  // Markers 5, 9, 13 and so on take the first transparency, and 6, 10, 14 the second. Marker 7
  // fits neither, since (7 - 5) % 4 is 2 and (7 - 6) % 4 is 1, and leaves the traits alone.
  if (marker >= 5 && (marker - 5) % 4 == 0)
    wanted = &m_sectionFillTransparencies[0];
  else if (marker >= 6 && (marker - 6) % 4 == 0)
    wanted = &m_sectionFillTransparencies[1];
  // With the wanted value already in force no notice is sent.
  if (!wanted || effectiveTraits().transparency == *wanted) return;
  assignTransparency(*wanted);
  (void)resolvedTraitsRecord();
  traitsChangedNotice();
}

OdDbIdStub* OdGsBaseVectorizer::fetchLayerTraits(OdDbIdStub* layerId) {
  // Cleared before the lookup, so that a layer without a node does not leave the previous layer's
  // node for layerNodeOf() to find.
  m_currentLayerNode = nullptr;
  OdGsLayerNode* node = (m_model && layerId) ? m_model->layerNodeFor(layerId, *this) : nullptr;
  if (!node) return OdGiBaseVectorizer::fetchLayerTraits(layerId);
  m_currentLayerNode = node;
  // Viewport numbers are shifted by one so that 0 can stand for no view: local id 0 asks for state
  // 1. showsChunk() must use the same shift.
  m_layerTaker.data() = node->stateForViewport(m_view ? m_model->localViewportId(m_view) + 1 : 0);
  return layerId;
}

// Layer visibility is decided here, from the node's present state, because recording keeps
// geometry of layers that are off. A chunk with no layer node cannot be tested and is shown.
bool OdGsBaseVectorizer::showsChunk(const OdGsMetafileChain& chunk) const {
  if (!chunk.layerNode) return true;
  const OdInt32 id = (m_view && chunk.layerNode->model()) ? chunk.layerNode->model()->localViewportId(m_view) + 1 : 0;
  return !(chunk.layerNode->stateForViewport(id).layerFlags & kGiLayerOff);
}

OdGsBaseVectorizer::OdGsBaseVectorizer() : m_nodeExtents(odGiCreateStage<OdGsExtAccum>()) {}

OdGsBaseVectorizer::~OdGsBaseVectorizer() = default;

bool OdGsBaseVectorizer::drawDrawable(OdUInt32 attributeFlags, const OdGiDrawable* drawable) {
  // Refused by the drawing context: neither its world nor its viewport drawing.
  if (refusedByFilter(drawable)) return false;
  // The flag stops recursion: the section pieces are drawables themselves, and while it is set
  // they are drawn whole instead of being sectioned again.
  if (liveSection() && !m_sectioning && currentSectionable()) {
    m_sectioning = true;
    bool handled = false;
    try {
      handled = drawSectioned(drawable);
    } catch (...) {
      // Without this reset an exception would leave sectioning off for the drawables that follow.
      m_sectioning = false;
      throw;
    }
    m_sectioning = false;
    if (handled) return true;
  }
  const auto draw = [&] {
    // Viewport geometry is asked for only when the base drawing returns false and a view exists.
    // The result stays false in that case, while without a view the drawable counts as done.
    const bool done = OdGiBaseVectorizer::drawDrawable(attributeFlags, drawable) || !m_view;
    if (!done) drawable->produceViewportGeometry(viewportDraw());
    return done;
  };
  bool drawn = true;
  // A drawable drawn straight to the device that fails is reported and counts as drawn: the pass
  // goes on with the next one. While the node cache records, its node's regeneration fails as a
  // whole and the cache reports it.
  if (m_recording)
    drawn = draw();
  else
    guardDrawable([&] { drawn = draw(); }, [] {},
                  [&](const OdError& error) { drawableFailed(drawable->objectIdentity(), error); });
  // Also reached after a failure that was reported, as the guard swallows it and drawn keeps its
  // initial true. A failure during recording leaves the method before this line.
  if (m_selectionEnds) m_selectionEnds->endOfDrawable(0);
  return drawn;
}

void OdGsBaseVectorizer::drawableFailed(OdDbIdStub* id, const OdError& error) {
  // A helper entity that an entity builds to draw itself has no id: the nearest drawable being
  // drawn that has one is named.
  OdDbIdStub* named = id;
  // Climbs from the innermost descriptor to its parents and stops at the first id that is not
  // null. If none has one, the name stays null.
  for (const OdGiDrawableDesc* d = currentDescriptor(); !named && d; d = d->parent) named = d->objectId;
  leaveOutDrawable(id, error.code(), named);
}

// The two ids may differ: the error report gets the drawable's own id, which can be null, and the
// notice gets the named one.
void OdGsBaseVectorizer::leaveOutDrawable(OdDbIdStub* id, OdResult result, OdDbIdStub* named) {
  reportDrawableError(id, result);
  tellDrawableLeftOut(named, result);
}

// False means there was no view or no viewport properties, so nothing was applied.
bool OdGsBaseVectorizer::applyViewProperties(OdGsPropertiesDirectRenderOutput* output, OdUInt32 kinds) {
  if (!m_view) return false;
  OdSmartPtr<OdGsProperties> properties = m_view->viewportProperties();
  if (properties.isNull()) return false;
  properties->applyToVectorizer(*this, output, kinds);
  return true;
}

void OdGsBaseVectorizer::viewPass() {
  displayModels(true);
  drawViewportFrame();
}

// True when none of the models behind the view's root entries has a record for it. Entries without
// a model are passed over, so a view holding only such entries counts as unknown.
bool OdGsBaseVectorizer::isViewUnknownToModels() const {
  if (!m_view) return true;
  std::vector<const OdGsBaseModel*> asked;
  for (const OdGsViewDrawableEntry& entry : m_view->rootDrawables()) {
    const OdGsBaseModel* model = entry.model.get();
    // Several entries may share a model; each model is asked once.
    if (!model || std::find(asked.begin(), asked.end(), model) != asked.end()) continue;
    asked.push_back(model);
    if (model->hasViewRecord(m_view->localViewportIdIn(const_cast<OdGsBaseModel*>(model)))) return false;
  }
  return true;
}

void OdGsBaseVectorizer::drawViewportFrame() {
  if (!m_view || !m_view->isBorderShown() || isAbortRequested()) return;
  if (OdGiContext* context = drawContext(); context && context->plotOutputFlag()) return;
  // The frame is drawn whatever layer the traits name, in the border colour, one pixel wide.
  const OdUInt32 switches = m_switches;
  // Declared before the restore guard, which keeps only a reference to it: locals are destroyed in
  // reverse order, so the copy is still there when the guard reads it.
  const OdGiEffectiveTraitsData traits = m_set;
  struct Restore {
    OdGsBaseVectorizer& v;
    OdUInt32 switches;
    const OdGiEffectiveTraitsData& traits;
    // Runs on the early return and on exceptions as well. The traits are marked changed again, so
    // that what is drawn next does not inherit the frame's colour and lineweight.
    ~Restore() {
      v.m_switches = switches;
      v.m_set = traits;
      v.markAllTraitsChanged();
    }
  } restore{*this, switches, traits};
  m_switches |= kDrawOffLayers | kDrawFrozenLayers;
  OdUInt32 color = 0;
  int width = 1;
  m_view->borderStyle(color, width);
  // Swaps the first and third colour bytes: 0x336699 has low byte 0x99, which moves up to bits 16
  // to 23, while 0x33 moves down, giving 0xC2996633.
  m_set.color = OdCmRawColor(0xC2000000u | (color & 0xFFu) << 16 | (color & 0xFF00u) | (color >> 16 & 0xFFu));
  m_set.lineweight = 0;
  markAllTraitsChanged();
  OdGiLocalDrawableDesc frame(m_desc);
  // The device entry takes what the output transform then maps to the device.
  OdGeMatrix3d fromDevice;
  modelToView().eyeToOutputTransform().inverted(fromDevice);
  const auto toEntry = [&fromDevice](double x, double y) {
    return OdGeMatrix3d::transformPoint(fromDevice, OdGePoint3d(x, y, 0.0));
  };
  const std::vector<OdInt32>& counts = m_view->clipContourCounts();
  const std::vector<OdGeFlatPoint>& points = m_view->clipContourPoints();
  std::vector<OdGePoint3d> outline;
  // With no clip contours the frame is the viewport rectangle, as five points with the first
  // repeated to close it.
  if (counts.empty()) {
    OdGeFlatPoint l, u;
    m_view->viewportDeviceCorners(l, u);
    outline = {toEntry(l.x, l.y), toEntry(l.x, u.y), toEntry(u.x, u.y), toEntry(u.x, l.y), toEntry(l.x, l.y)};
    drawDevicePolyline(OdInt32(outline.size()), outline.data());
    return;
  }
  // Index of the current contour's first point in the shared point list: counts of 4 and 3 start
  // at 0 and 4.
  std::size_t at = 0;
  for (OdInt32 n : counts) {
    // Ends the drawing at a count that is not positive or runs past the points. With counts 4 and
    // 3 but six points, the first contour is drawn and the second is not, as 4 + 3 exceeds 6.
    if (n <= 0 || at + std::size_t(n) > points.size()) break;
    outline.clear();
    for (OdInt32 i = 0; i < n; ++i)
      outline.push_back(toEntry(points[at + std::size_t(i)].x, points[at + std::size_t(i)].y));
    outline.push_back(outline.front());
    drawDevicePolyline(OdInt32(outline.size()), outline.data());
    at += std::size_t(n);
  }
}

// Plays each entry, regenerating it first when update is set.
void OdGsBaseVectorizer::displayModels(bool update) {
  if (!m_view) return;
  // A drawable may detach others while it draws: walk a copy of the entries.
  const std::vector<OdGsViewDrawableEntry> entries = m_view->rootDrawables();
  for (const OdGsViewDrawableEntry& entry : entries) {
    if (isAbortRequested() || !passEntry(entry, update, true)) break;
  }
  // passEntry() leaves the model set when it stops on an abort, so it is cleared here too.
  m_model = nullptr;
}

void OdGsBaseVectorizer::regenerateRootNodes(bool update) {
  if (!m_view) return;
  // The view's drawable extents become what this pass collects (none when it collects nothing);
  // after an update, those of drawables drawn without a cache are measured when asked for.
  OdGeExtents3d collected;
  std::vector<OdGsViewDrawableEntry> deferred;
  const std::vector<OdGsViewDrawableEntry> entries = m_view->rootDrawables();
  for (const OdGsViewDrawableEntry& entry : entries) {
    if (isAbortRequested()) break;
    // Regenerates without playing: this pass draws nothing from the cache. With update off, only
    // extents are collected.
    if (update && !passEntry(entry, true, false)) break;
    if (isAbortRequested()) break;
    if (update && drawsDirectly(entry))
      deferred.push_back(entry);
    else
      collectEntryExtents(entry, update, collected);
  }
  // Stored after an abort as well, holding what was collected up to then.
  m_view->storeDrawablesExtents(collected, false);
  if (!deferred.empty()) {
    // The limits travel with the deferred entries as plain numbers. With no budget in force they
    // are 0, 0 and the largest 64-bit value.
    const OdGiExpansionBudget* drawing = OdGiExpansionBudget::current();
    m_view->deferDirectExtents(std::move(deferred), drawing ? drawing->limit() : 0,
                               drawing ? drawing->itemAllowance() : 0,
                               drawing ? drawing->referenceLimit() : std::numeric_limits<std::uint64_t>::max());
  }
  m_model = nullptr;
}

// Must stay the same test as in passEntry(), or extents would be taken from a root node that was
// never regenerated for the view.
bool OdGsBaseVectorizer::drawsDirectly(const OdGsViewDrawableEntry& entry) const {
  return entry.model.isNull() || m_view->usesPerspective();
}

void OdGsBaseVectorizer::collectEntryExtents(const OdGsViewDrawableEntry& entry, bool updated,
                                             OdGeExtents3d& collected) {
  OdSmartPtr<OdGiDrawable> drawable = m_view->openEntryDrawable(entry);
  if (drawable.isNull()) return;
  OdGeExtents3d box;
  // A root node regenerated for the view knows its world extents; the bounds pass trusts them
  // only while the view is up to date.
  if (!entry.model.isNull() && !m_view->usesPerspective() &&
      (updated || !(m_view->stateFlags() & OdGsViewImpl::kInvalid))) {
    if (OdGsContainerNode* root = entry.model->rootContainerFor(drawable.get())) {
      // An empty or missing cached box falls through to measuring unless the pass has just updated
      // the node.
      if (root->cachedExtents(box) && box.isNonEmpty()) {
        collected.includeExtents(box);
        return;
      }
      if (updated) return;  // regenerated and drew nothing
    }
  }
  // Drawn directly: measured as it draws. Geometry on frozen layers is not shown and adds nothing.
  // Measuring spends a budget of its own, as large as the drawing's, so that it neither cuts the
  // drawing short nor runs unbounded.
  OdGiExpansionBudget* drawing = OdGiExpansionBudget::current();
  OdGiExpansionBudget measuring(drawing ? drawing->limit() : 0, drawing ? drawing->itemAllowance() : 0,
                                drawing ? drawing->referenceLimit() : std::numeric_limits<std::uint64_t>::max());
  std::optional<OdGiExpansionBudget::Scope> scope;
  // The measuring budget is put in force only if the drawing has one; otherwise measuring runs
  // without a budget as well.
  if (drawing) scope.emplace(measuring);
  OdStaticRxObject<OdGiExtCalc> calc;
  calc.useGiContext(drawContext());
  calc.setSkipFrozenLayers(true);
  const OdGiExpansionBudget::ItemsInside items;
  calc.drawNestedDrawable(drawable.get());
  if (calc.accumulatedExtents(box) && box.isNonEmpty()) collected.includeExtents(box);
}

// False means the pass was aborted and the caller's walk should end. An entry that cannot be
// opened or has no root node is skipped with true, so the next ones still get their turn.
bool OdGsBaseVectorizer::passEntry(const OdGsViewDrawableEntry& entry, bool regenerate, bool play) {
  OdSmartPtr<OdGiDrawable> drawable = m_view->openEntryDrawable(entry);
  if (drawable.isNull()) return true;
  // Perspective projection is not an affine map of eye coordinates: such views draw directly.
  if (entry.model.isNull() || m_view->usesPerspective()) {
    // The entry is a space: its entities are the drawing's own.
    const OdGiExpansionBudget::ItemsInside items;
    if (play) drawNestedDrawable(drawable.get());
    return true;
  }
  OdGsBaseModel& model = *entry.model;
  model.takeEntityAccessorFrom(drawContext());
  OdGsContainerNode* root = model.rootContainerFor(drawable.get());
  if (!root) return true;
  // A model with a render mode of its own (7: none) draws its entries in it.
  std::optional<OdGsViewImpl::RenderingStyleScope> style;
  // The scope object lives to the end of the method, so regeneration and playing both run in the
  // model's mode and the view gets its own back on return.
  if (model.settingA() != kNoModelRenderMode && model.settingA() != m_view->renderingStyle())
    style.emplace(*m_view, model.settingA());
  model.refreshLayerNode(m_view->owningDevice(), drawContext());
  m_model = &model;
  m_lastLayer = nullptr;  // layer traits now come from this model's nodes
  const OdInt32 index = model.localViewportId(m_view);
  if (regenerate) {
    OdGsRegenSharedData shared(root, *m_view, model);
    OdGsRegenContext regen(*this, shared, index, drawable.get());
    root->regenerate(regen);
  }
  // Tested before playing, so that a node whose regeneration was cut short is not shown.
  if (isAbortRequested()) return false;
  if (play) {
    OdGsDisplayContext display(*this, *m_view, model, index);
    root->playCached(display);
  }
  m_model = nullptr;
  // The cached layer came from this model's nodes; forgetting it makes the next entry fetch its
  // layer traits afresh.
  m_lastLayer = nullptr;
  return true;
}

// Transforms and clips go to the base class first and then, while the recording mark is on, to the
// saved state as well.
void OdGsBaseVectorizer::stackMatrix(const OdGeMatrix3d& xform) {
  OdGiBaseVectorizer::stackMatrix(xform);
  if (OdGsGeometryStateStack* record = stateRecordTarget()) record->pushTransform(xform);
}

void OdGsBaseVectorizer::stackMatrixFromNormal(const OdGeVector3d& normal) {
  // Goes through the override above, so the transform reaches the saved state exactly once.
  stackMatrix(OdGeMatrix3d::normalFrameToWorld(normal));
}

void OdGsBaseVectorizer::unstackMatrix() {
  OdGiBaseVectorizer::unstackMatrix();
  if (OdGsGeometryStateStack* record = stateRecordTarget()) record->popTransform();
}

void OdGsBaseVectorizer::stackClipOutlineWithInverse(const OdGiClipBoundary& boundary,
                                                     const OdGiAbstractClipBoundary* extraBoundary) {
  OdGiBaseVectorizer::stackClipOutlineWithInverse(boundary, extraBoundary);
  if (OdGsGeometryStateStack* record = stateRecordTarget()) record->pushClipWithObject(boundary, extraBoundary);
}

void OdGsBaseVectorizer::stackClipOutline(const OdGiClipBoundary& boundary) {
  OdGiBaseVectorizer::stackClipOutline(boundary);
  if (OdGsGeometryStateStack* record = stateRecordTarget()) record->pushClip(boundary);
}

void OdGsBaseVectorizer::unstackClipOutline() {
  OdGiBaseVectorizer::unstackClipOutline();
  if (OdGsGeometryStateStack* record = stateRecordTarget()) record->popClip();
}

// Turning the mark off discards the saved state. Do not turn it on between a push and its pop: the
// new state would get a pop for something it never saw pushed.
void OdGsBaseVectorizer::setRecordingMark(bool on) {
  m_recordingMark = on;
  if (!on) m_savedState.reset();
}

// Null while the mark is off, which the callers test. The stack is created on first use.
OdGsGeometryStateStack* OdGsBaseVectorizer::stateRecordTarget() {
  if (!m_recordingMark) return nullptr;
  if (!m_savedState) m_savedState = std::make_unique<OdGsGeometryStateStack>();
  return m_savedState.get();
}

// Only the pointer is kept, so the parent's record must outlive its use here. Traits resolved
// against the former parent no longer hold, hence the marking.
void OdGsBaseVectorizer::loadStateTraits(const OdGiEffectiveTraitsData* parentTraits) {
  m_parentTraits = parentTraits;
  markAllTraitsChanged();
}

void OdGsBaseVectorizer::setHighlightingFlag(bool on) {
  if (on == m_highlighting) return;
  m_highlighting = on;
  highlightingChanged();
}

void OdGsBaseVectorizer::beginRecording() {
  // Recordings do not nest: a second start would overwrite the saved device route and transform.
  if (m_recording) throw OdError(eInvalidInput);
  // The metafiler is created at the first recording and reused by later ones.
  if (m_metafiler.isNull()) {
    m_metafiler = odGiCreateStage<OdGiMetafiler>();
    m_metafiler->bindConveyorContext(this);
    m_metafiler->setGeometrySpaceKind(kGiSpaceEye);
  }
  // Must be read before the output is rerouted below; endRecording() uses it to lead the output
  // back to the device.
  m_deviceGeometry = &m_output.geometry();
  // Recorded in eye coordinates, what was drawn in device coordinates too: the playing brings it
  // to the device once.
  m_savedEyeToOutput = modelToView().eyeToOutputTransform();
  setOutputTransform(OdGeMatrix3d());
  m_chunks.clear();
  m_layersSeen.clear();
  m_recording = true;
  // Geometry on layers that are off is recorded: turning the layer on shows it without drawing
  // again. Curves are recorded at the view's deviation for the pass, which the recording keeps.
  m_switchesBeforeRecording = m_switches;
  m_switches |= kDrawOffLayers | kNodeInProcess;
  // The order matters. Attaching makes the metafiler the output's destination, the next line notes
  // that destination, and only then is the lineweight stage put in between, so geometry runs from
  // output to lineweights to metafiler.
  m_metafiler->inputSide().attachSource(m_output);
  m_metafilerFeed = &m_output.geometry();
  m_lineweights.reset();
  m_lineweights.bind(this, m_metafilerFeed);
  m_output.routeTo(m_lineweights);
  m_inChain = true;
  m_chunk = OdGsMetafileChain();
  // Opens a chunk with no layer, so geometry that arrives before the first traits notice has a
  // metafile to go to.
  startLayerMetafile(nullptr);
}

// Only the node of the layer fetched last is known. For another layer the result is null, and
// showsChunk() then shows the chunk whatever the layer's state.
OdGsLayerNode* OdGsBaseVectorizer::layerNodeOf(OdDbIdStub* layer) const {
  return (layer && m_currentLayerNode && m_currentLayerNode->layerId() == layer) ? m_currentLayerNode : nullptr;
}

// Takes ownership in every case: a record that cannot be appended is deleted, so the caller must
// not touch it after a false result.
bool OdGsBaseVectorizer::appendOwnRecord(OdGiGeometryMetafile::Record* record) {
  if (!record) return false;
  if (!m_recording || m_metafiler.isNull() || !m_metafiler->metafile()) {
    delete record;
    return false;
  }
  // Buffered geometry is written out first, so the record lands after what was drawn before it.
  m_metafiler->flushBuffers(true);
  m_metafiler->appendRecord(record);
  return true;
}

bool OdGsBaseVectorizer::recordingNeedsTraits(const OdGiEffectiveTraitsData& traits) {
  return m_recording && !m_metafiler.isNull() && m_metafiler->mustRecordTraits(traits);
}

OdGiGeometryMetafile* OdGsMetafileChain::geometry() const {
  // The chain keeps its metafile.
  return OdGiGeometryMetafilePtr::cast(metafile.get()).heldObject();
}

// Null when the chunk holds an ordinary recording; the pointer is borrowed from the chunk.
OdGsNestedMetafile* OdGsMetafileChain::nested() const {
  return OdGsNestedMetafilePtr::cast(metafile.get()).heldObject();
}

OdRxObjectPtr OdGsBaseVectorizer::makeMetafile() { return OdRxObjectPtr(odGiCreateStage<OdGiGeometryMetafile>()); }

void OdGsBaseVectorizer::beginMetafile(OdRxObject* metafile) {
  // endMetafile() can judge only geometry metafiles. For another kind this false stands, so its
  // chunk is kept rather than dropped as empty.
  m_metafileEmpty = false;
  const OdGiGeometryMetafilePtr recording = OdGiGeometryMetafilePtr::cast(metafile);
  if (recording && !m_metafiler.isNull()) m_metafiler->setMetafile(recording);
  // A metafile of the device's own kind takes what is recorded from the device's receiver.
  if (m_recording) m_lineweights.bind(this, recording ? m_metafilerFeed : m_deviceGeometry);
}

void OdGsBaseVectorizer::endMetafile(OdRxObject* metafile) {
  const OdGiGeometryMetafilePtr recording = OdGiGeometryMetafilePtr::cast(metafile);
  if (!recording) return;
  if (!m_metafiler.isNull() && m_metafiler->metafile() == recording) {
    // Flushing comes before detaching and before the emptiness test, or geometry still in the
    // buffers would miss this metafile and it could be dropped as empty.
    m_metafiler->flushBuffers(false);
    m_metafiler->setMetafile(nullptr);
  }
  m_metafileEmpty = recording->isEmpty();
}

void OdGsBaseVectorizer::playMetafile(const OdRxObject* metafile) {
  if (const OdGiGeometryMetafilePtr recording = OdGiGeometryMetafilePtr::cast(const_cast<OdRxObject*>(metafile)))
    playRecording(*recording);
}

void OdGsBaseVectorizer::startNodeMetafile(OdDbIdStub* layer) {
  const bool closing = m_inChain && !m_chunk.metafile.isNull();
  // Read before the open chunk is closed, because closing resets it.
  OdGsLayerNode* previousNode = m_chunk.layerNode;
  if (closing) endNodeMetafile();
  OdGsMetafileChain entry;
  // Adds a marker for a nested node's place in the chain, so playing can keep the order of the
  // geometry around it.
  entry.metafile = odGiCreateThroughClass(OdGsNestedMetafile::desc());
  if (!entry.isNestedMarker())
    throw OdError_NotThatKindOfClass(entry.metafile->classDescriptor(), OdGsNestedMetafile::desc());
  entry.layer = layer;
  // When a chunk was open, the marker takes over that chunk's layer node instead of looking one up
  // for its own layer.
  entry.layerNode = closing ? previousNode : layerNodeOf(layer);
  m_chunk = std::move(entry);
  m_inChain = true;
}

// Keeps one chunk for each unbroken run on a layer. Geometry on A, A, B, A gives three chunks, A,
// B and A: a layer that returns is not merged with its earlier chunk, which preserves drawing
// order.
void OdGsBaseVectorizer::startLayerMetafile(OdDbIdStub* layer) {
  if (!m_inChain) return;
  if (!m_chunk.metafile.isNull()) {
    if (m_chunk.layer == layer) return;
    endMetafile(m_chunk.metafile.get());
    // A nested marker has no geometry of its own to test, so it is kept whatever the empty flag
    // says.
    if (m_metafileEmpty && !m_chunk.isNestedMarker()) {
      // Nothing was recorded on the previous layer: the entry serves the new one.
      m_chunk.metafile.releaseHeld();
    } else {
      m_chunks.push_back(std::move(m_chunk));
      m_chunk = OdGsMetafileChain();
    }
  }
  m_chunk.metafile = makeMetafile();
  m_chunk.layer = layer;
  m_chunk.layerNode = layerNodeOf(layer);
  if (!m_chunk.metafile.isNull()) beginMetafile(m_chunk.metafile.get());
}

// Closes the open chunk, dropping an empty recording but keeping a marker. Afterwards the chain is
// closed and startLayerMetafile() does nothing until a new node or recording starts.
void OdGsBaseVectorizer::endNodeMetafile() {
  if (!m_inChain) return;
  if (!m_chunk.metafile.isNull() && !m_chunk.isNestedMarker()) {
    endMetafile(m_chunk.metafile.get());
    if (m_metafileEmpty) m_chunk.metafile.releaseHeld();
  }
  if (!m_chunk.metafile.isNull()) m_chunks.push_back(std::move(m_chunk));
  m_chunk = OdGsMetafileChain();
  m_inChain = false;
}

void OdGsBaseVectorizer::resolveEffectiveTraits(const OdGiEffectiveTraitsData* parent,
                                                OdGiEffectiveTraitsData& record) {
  // Resolving may replace the layer, so the given one is noted first. If L1 resolves to L2, both
  // are listed as layers the recording depends on.
  OdDbIdStub* given = record.layer;
  OdGiBaseVectorizerImpl::resolveEffectiveTraits(parent, record);
  if (!m_recording) return;
  if (given) m_layersSeen.push_back(given);
  if (record.layer && record.layer != given) m_layersSeen.push_back(record.layer);
}

void OdGsBaseVectorizer::endRecording(std::vector<OdGsMetafileChain>& chunks, std::vector<OdDbIdStub*>& layers) {
  endRecording(chunks);
  // Equal ids must be adjacent for unique() to remove them. std::less gives a total order even for
  // unrelated pointers, which the built-in comparison does not promise.
  std::sort(m_layersSeen.begin(), m_layersSeen.end(), std::less<OdDbIdStub*>());
  m_layersSeen.erase(std::unique(m_layersSeen.begin(), m_layersSeen.end()), m_layersSeen.end());
  layers.swap(m_layersSeen);
  // After the swap this holds the caller's former contents, which must not leak into the next
  // recording.
  m_layersSeen.clear();
}

void OdGsBaseVectorizer::endRecording(std::vector<OdGsMetafileChain>& chunks) {
  if (!m_recording) return;
  // The last chunk is closed while the metafiler is still connected, since closing flushes what is
  // buffered.
  endNodeMetafile();
  m_metafiler->inputSide().detachSource(m_output);
  // Undoes the setup of beginRecording(): route, transform and switches. The saved device pointer
  // is used here before it is cleared below.
  m_output.routeTo(*m_deviceGeometry);
  setOutputTransform(m_savedEyeToOutput);
  m_switches = m_switchesBeforeRecording;
  m_recording = false;
  m_deviceGeometry = nullptr;
  m_metafilerFeed = nullptr;
  chunks.swap(m_chunks);
  m_chunks.clear();
}

// Plays into the device entry, where the eye coordinates of the recording meet the output
// transform.
void OdGsBaseVectorizer::playRecording(const OdGiGeometryMetafile& metafile) {
  metafile.play(m_deviceEntry.geometry(), this);
}

bool OdGsBaseVectorizer::recordingExtents(const std::vector<OdGsMetafileChain>& chunks, OdGeExtents3d& extents) {
  OdGsExtAccum& accumulator = *m_nodeExtents;
  accumulator.bindConveyorContext(this);
  // The accumulator is shared by all calls, so the box left by the previous one is reset first.
  accumulator.assignAccumulatedExtents(OdGeExtents3d());
  // Chunks without a geometry metafile, such as nested markers, are skipped and add nothing to the
  // box.
  for (const OdGsMetafileChain& chunk : chunks)
    if (const OdGiGeometryMetafile* recording = chunk.geometry())
      recording->play(accumulator.accumulatorGeometry(), nullptr);
  return accumulator.accumulatedExtents(extents);
}

void OdGsBaseVectorizer::traitsChangedNotice() {
  if (m_recording) {
    // A layer change starts a new run of the chain.
    startLayerMetafile(resolvedTraitsRecord().layer);
    // Comes after the layer call, so the traits are taken with the new layer's metafile already in
    // place. The device is not told while recording.
    m_metafiler->takeContextTraits();
    return;
  }
  deviceTraitsChanged();
}
