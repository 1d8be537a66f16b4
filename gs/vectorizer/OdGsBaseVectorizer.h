#pragma once
// The vectorizer the graphics system lends to a view for one pass: it draws the view's root
// drawables, through the node cache where they have a model, recording each node as a chain of
// metafiles.

#include "gs/cache/OdGsExtAccum.h"
#include "gs/cache/OdGsNestedMetafile.h"
#include <memory>

#include "geometry/bounds/OdGeExtents3d.h"
#include "gi/conveyor/OdGiConveyorEntryPoint.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiLightTraitsData.h"
#include "gi/conveyor/OdGiOrthoClipper.h"
#include "gs/cache/OdGsGeometryStateStack.h"
#include "gs/cache/OdGsLineweightTracker.h"
#include "gi/metafile/OdGiMetafiler.h"
#include "gi/stages/OdGiExtAccum.h"
#include "gi/stages/OdPsPlotStyleValues.h"
#include "gs/vectorizer/OdGiBaseVectorizerImpl.h"

class OdError;
class OdGsViewImpl;
struct OdGsViewDrawableEntry;
class OdGsPropertiesDirectRenderOutput;
class OdGsUpdateState;
class OdGsHighlightBranch;
struct OdGsSectionGeometry;

class OdGsLayerNode;
class OdGsBaseModel;
class OdGiSelectProc;

// One entry of a node's metafile chain: a run of what the node drew on one layer (null: no layer),
// with the layer's node in the model when it has one, so that a run on a layer turned off is kept
// but not played. An entry whose metafile is a nested metafile marks where nested contents (a
// block reference's block and attributes) play. A node keeps its chain in drawing order.
struct OdGsMetafileChain {
  OdDbIdStub* layer = nullptr;
  OdGsLayerNode* layerNode = nullptr;
  OdRxObjectPtr metafile;
  // The metafile as the vectorizer's own recording, or null for another kind.
  OdGiGeometryMetafile* geometry() const;
  OdGsNestedMetafile* nested() const;
  bool isNestedMarker() const { return nested() != nullptr; }
};

class OdGsBaseVectorizer : public OdGiBaseVectorizerImpl {
 public:
  OdGsBaseVectorizer();
  ~OdGsBaseVectorizer() override;
  // Draws the section geometry of the drawable under the current model transform; false when
  // the accessor declines (the drawable is then drawn as it is).
  bool drawSectioned(const OdGiDrawable* drawable);
  // Draws the record's lists, whose pieces lie in the drawable's own coordinates, under the model
  // transform in force; the section fill (the second list) with its two transparencies.
  bool drawSectionGeometry(const OdGsSectionGeometry& record);
  // A fill percentage as a transparency by alpha: 50 gives alpha 127, 0 gives 255, 100 gives 0.
  static OdUInt32 sectionFillTransparency(OdInt32 percentage);
  // During a section fill, markers 5, 9, 13 ... take the first fill transparency and 6, 10, 14 ...
  // the second.
  void selectionMarkerChanged() override;
  // Binds the view as the base does; no metafile is then known to be empty.
  void attachView(OdGsViewImpl* view) override {
    OdGiBaseVectorizerImpl::attachView(view);
    m_metafileEmpty = false;
  }
  // Whether the vectorizer draws each viewport's geometry apart; none here does.
  virtual bool regeneratesPerViewport() const { return false; }
  // Whether a selection stage receives what is drawn and played, so that recordings are
  // selected by their geometry.
  virtual bool selectsGeometry() const { return m_selectionEnds != nullptr; }
  // Filters of a play for kind 3: leave out recordings whose extents depend on the view
  // (kSkipViewDependent), or keep only those marked for it (kMarkedOnly).
  enum : OdUInt32 { kSkipViewDependent = 0x80000, kMarkedOnly = 0x100000 };
  OdUInt32 kindThreeFilters() const { return m_kindThreeFilters; }
  void setKindThreeFilter(OdUInt32 filter, bool on) {
    m_kindThreeFilters = on ? (m_kindThreeFilters | filter) : (m_kindThreeFilters & ~filter);
  }
  // The place of this vectorizer among those lent for updates in the current pass.
  OdInt32 workerIndex() const { return m_workerIndex; }
  void setWorkerIndex(OdInt32 index) { m_workerIndex = index; }

  // A drawable whose world drawing answers false draws again for this view, through the viewport
  // drawing interface.
  bool drawDrawable(OdUInt32 attributeFlags, const OdGiDrawable* drawable) override;
  // While set, the selection stage is told the end of every drawable drawn, its descriptor still
  // the current one: inside modes judge nested drawables (a block's entities) as well.
  void setSelectionEnds(OdGiSelectProc* select) { m_selectionEnds = select; }
  OdGiSelectProc* selectionEnds() const { return m_selectionEnds; }
  // The selection stage judges the current drawable by what it met of it; a descriptor marked to
  // be reported at its end is reported whatever it drew.
  void recordSelectionHit();
  // While the view selects by its drawable filter, a drawable the filter accepts is a hit as it
  // stands, the current descriptor reported for it: true when it was taken so.
  bool selectByViewFilter(const OdGiDrawable* drawable);
  // Layer traits come from the layer nodes of the model being drawn, when there is one.
  OdDbIdStub* fetchLayerTraits(OdDbIdStub* layerId) override;
  void setCurrentModel(OdGsBaseModel* model) { m_model = model; }
  OdGsBaseModel* currentModel() const { return m_model; }
  // Whether a recorded chunk is shown in the view now.
  bool showsChunk(const OdGsMetafileChain& chunk) const;
  // While recording, also notes the layers the drawing consulted.
  void resolveEffectiveTraits(const OdGiEffectiveTraitsData* parent, OdGiEffectiveTraitsData& record) override;
  // Draws every root drawable of the view in order; stops between drawables on abort. A root
  // drawable with a graphics model is regenerated through the model's node cache (only what is
  // out of date for the view is drawn) and then displayed from its recordings.
  virtual void viewPass();
  // The halves of a pass over a view's root drawables for devices that regenerate every view
  // before showing any: with update, displayModels regenerates each node before playing it;
  // regenerateRootNodes regenerates the nodes and plays nothing (drawables without a model are
  // drawn by the display half). Both update and bounds passes (update false: nothing is
  // regenerated) recompute the view's drawable extents in world coordinates.
  void displayModels(bool update);
  void regenerateRootNodes(bool update);
  // True while no model of the view's root drawables keeps a record of the view.
  bool isViewUnknownToModels() const;
  // The view's border when it is shown and the output is not for plotting: each clip contour,
  // or the viewport's rectangle, as a closed polyline in device coordinates in the border colour.
  void drawViewportFrame();
  // Applies the view's properties of the kinds asked (its background is drawn); false when the
  // view has none.
  bool applyViewProperties(OdGsPropertiesDirectRenderOutput* output, OdUInt32 kinds);

  // Recording for the node cache: while a metafile records, model and eye geometry end in it in
  // eye coordinates and the device receives nothing; the recording is played afterwards, so the
  // device gets each primitive once.
  // The recording is split into chunks by layer, so that a view can leave out the layers it
  // freezes later without drawing again.
  void beginRecording();
  // The chunks that received geometry, in drawing order, and the layers the drawing consulted
  // (also those whose geometry was not drawn), sorted.
  void endRecording(std::vector<OdGsMetafileChain>& chunks);
  void endRecording(std::vector<OdGsMetafileChain>& chunks, std::vector<OdDbIdStub*>& layers);
  bool isRecording() const { return m_recording; }

  // The metafiles of the node cache. This class records a geometry metafile in eye coordinates
  // through its metafiler and plays it through the eye-to-device transform; a device that keeps
  // metafiles of its own kind overrides the four together. endMetafile tells whether anything was
  // recorded through the metafile-empty flag, which beginMetafile clears. While a node records, a
  // device's beginMetafile calls this one first: what is recorded then reaches the device's own
  // receiver, in eye coordinates, instead of the metafiler.
  virtual OdRxObjectPtr makeMetafile();
  virtual void beginMetafile(OdRxObject* metafile);
  virtual void endMetafile(OdRxObject* metafile);
  virtual void playMetafile(const OdRxObject* metafile);
  bool isMetafileEmpty() const { return m_metafileEmpty; }
  void setMetafileEmpty(bool empty) { m_metafileEmpty = empty; }
  // The chain being recorded. startNodeMetafile opens a new entry marked by a nested metafile
  // (closing the current one); startLayerMetafile starts a run for the layer unless the current
  // entry records that layer already, dropping a run that recorded nothing; endNodeMetafile ends
  // the current entry, which leaves the chain when it recorded nothing.
  void startNodeMetafile(OdDbIdStub* layer);
  void startLayerMetafile(OdDbIdStub* layer);
  void endNodeMetafile();
  // The entry being recorded; null outside a chain.
  const OdGsMetafileChain* currentChainEntry() const { return m_inChain ? &m_chunk : nullptr; }
  // The entries closed so far in the chain being recorded.
  const std::vector<OdGsMetafileChain>& closedChainEntries() const { return m_chunks; }
  // Collects the extents of what one node draws.
  OdGsExtAccum& nodeExtentsAccumulator() { return *m_nodeExtents; }
  // A device's own record after everything buffered so far; the recording takes it over. False,
  // and the record deleted, when nothing records.
  bool appendOwnRecord(OdGiGeometryMetafile::Record* record);
  // While recording, whether the metafiler still has to record these traits.
  bool recordingNeedsTraits(const OdGiEffectiveTraitsData& traits);
  // Index 1..23 of the widest standard lineweight the last recording drew with; 0 for none.
  OdUInt32 recordedLineweightIndex() const { return m_lineweights.maxLineweightIndex(); }
  // Plays a recording in eye coordinates through the eye-to-device transform into the output.
  void playRecording(const OdGiGeometryMetafile& metafile);
  // The eye-coordinate extents of a recording's chunks (those of the vectorizer's own kind);
  // false when they have none.
  bool recordingExtents(const std::vector<OdGsMetafileChain>& chunks, OdGeExtents3d& extents);

  // Traits changes go into the recording while one records, else to deviceTraitsChanged. A
  // derived device that overrides this calls it first and does nothing more while recording.
  void traitsChangedNotice() override;
  virtual void deviceTraitsChanged() {}

  // Model transforms and clips also go into the saved state record while the recording mark is
  // set, so that a branch handed elsewhere can be brought back into the same state.
  void stackMatrix(const OdGeMatrix3d& xform) override;
  void stackMatrixFromNormal(const OdGeVector3d& normal) override;
  void unstackMatrix() override;
  void stackClipOutlineWithInverse(const OdGiClipBoundary& boundary,
                                   const OdGiAbstractClipBoundary* extraBoundary) override;
  void stackClipOutline(const OdGiClipBoundary& boundary) override;
  void unstackClipOutline() override;
  // Clearing the mark drops the saved record.
  void setRecordingMark(bool on);
  bool recordingMark() const { return m_recordingMark; }
  OdGsGeometryStateStack* savedStateRecord() const { return m_savedState.get(); }
  std::unique_ptr<OdGsGeometryStateStack> takeSavedStateRecord() { return std::move(m_savedState); }
  void assignSavedStateRecord(std::unique_ptr<OdGsGeometryStateStack> record) { m_savedState = std::move(record); }

  // The update state the regeneration is in, as its context announces it.
  void setCurrentUpdateState(OdGsUpdateState* state) { m_updateState = state; }
  OdGsUpdateState* currentUpdateState() const { return m_updateState; }
  // The traits a branch's drawables resolve ByBlock values against (null: the top level).
  void loadStateTraits(const OdGiEffectiveTraitsData* parentTraits);
  // Whether the state left last owned its traits copies.
  void setStateFlags(bool traits, bool byBlockTraits) {
    m_stateFlagTraits = traits;
    m_stateFlagByBlock = byBlockTraits;
  }
  bool stateFlagTraits() const { return m_stateFlagTraits; }
  bool stateFlagByBlockTraits() const { return m_stateFlagByBlock; }

  // Drawables that failed while the cache regenerated them; the walk went on without them.
  struct DrawableError {
    OdDbIdStub* id;
    OdResult result;
  };
  void reportDrawableError(OdDbIdStub* id, OdResult result) { m_drawableErrors.push_back(DrawableError{id, result}); }
  // A drawable threw while it drew itself; the base leaves it out (leaveOutDrawable).
  virtual void drawableFailed(OdDbIdStub* id, const OdError& error);
  // Notes a drawable that threw among the drawable errors, and tells the drawing context the
  // object it names for it (null: none), so that the drawing names what it left out.
  void leaveOutDrawable(OdDbIdStub* id, OdResult result, OdDbIdStub* named);
  const std::vector<DrawableError>& drawableErrors() const { return m_drawableErrors; }
  void clearDrawableErrors() { m_drawableErrors.clear(); }
  // Messages of the regeneration that fail nothing (a threaded run that left children undone); a
  // device that shows them overrides this.
  virtual void reportRegenMessage(OdInt32 /*code*/, const OdError& /*message*/) {}

  // The lights a shaded view's containers hand over before their children are shown, placed in
  // world coordinates. The base has no use for them; a web light is a point light to a device
  // that knows no web lights.
  virtual void addPointLight(const OdGiPointLightTraitsData& light) { (void)light; }
  virtual void addSpotLight(const OdGiSpotLightTraitsData& light) { (void)light; }
  virtual void addDistantLight(const OdGiDistantLightTraitsData& light) { (void)light; }
  virtual void addWebLight(const OdGiWebLightTraitsData& light) { addPointLight(light); }

  // Highlighting while playing: whether geometry is drawn highlighted now, and the branch of
  // sub-entity highlighting of the drawable being played. A derived device that draws
  // highlighting overrides highlightingChanged.
  bool isHighlighting() const { return m_highlighting; }
  void setHighlightingFlag(bool on);
  virtual void highlightingChanged() {}
  OdGsHighlightBranch* currentHighlightBranch() const { return m_highlightBranch; }
  // Whether what is drawn now is shown faded (a drawable outside the work set of a long
  // transaction being edited); a change applies the traits again.
  bool isFaded() const { return m_faded; }
  void setFaded(bool on) {
    if (on == m_faded) return;
    m_faded = on;
    markAllTraitsChanged();
  }
  void setCurrentHighlightBranch(OdGsHighlightBranch* branch) { m_highlightBranch = branch; }
  // Whether references of a block at one scale may share one cached drawing of its contents; a
  // vectorizer that needs every reference drawn on its own answers false.
  virtual bool allowsSharedBlockDrawings() const { return true; }

 private:
  OdGiSelectProc* m_selectionEnds = nullptr;
  OdUInt32 m_kindThreeFilters = 0;
  OdGsGeometryStateStack* stateRecordTarget();
  // The node of the layer whose traits are in force, when it is that layer's.
  OdGsLayerNode* layerNodeOf(OdDbIdStub* layer) const;
  bool m_sectioning = false;  // a sectioned drawing is in progress
  bool m_sectionFill = false;  // the section fill is being drawn
  OdUInt32 m_sectionFillTransparencies[2] = {0x020000FFu, 0x020000FFu};
  OdInt32 m_workerIndex = 0;
  OdGsBaseModel* m_model = nullptr;
  OdGsLayerNode* m_currentLayerNode = nullptr;
  OdUInt32 m_switchesBeforeRecording = 0;
  bool m_recordingMark = false;
  std::unique_ptr<OdGsGeometryStateStack> m_savedState;
  OdGsUpdateState* m_updateState = nullptr;
  bool m_stateFlagTraits = false;
  bool m_stateFlagByBlock = false;
  std::vector<DrawableError> m_drawableErrors;
  bool m_highlighting = false;
  bool m_faded = false;
  OdGsHighlightBranch* m_highlightBranch = nullptr;
  OdSmartPtr<OdGiMetafiler> m_metafiler;
  OdGsExtAccumPtr m_nodeExtents;
  bool m_metafileEmpty = false;
  bool m_inChain = false;

  bool m_recording = false;
  OdGsLineweightTracker m_lineweights;
  std::vector<OdGsMetafileChain> m_chunks;
  std::vector<OdDbIdStub*> m_layersSeen;
  OdGsMetafileChain m_chunk;
  OdGiConveyorGeometry* m_deviceGeometry = nullptr;
  OdGiConveyorGeometry* m_metafilerFeed = nullptr;
  OdGeMatrix3d m_savedEyeToOutput;
  // One root drawable entry of the view: regenerated and (or) played; false on abort.
  bool passEntry(const OdGsViewDrawableEntry& entry, bool regenerate, bool play);
  // Adds the world extents of a root drawable entry: those of its root node, or measured.
  void collectEntryExtents(const OdGsViewDrawableEntry& entry, bool updated, OdGeExtents3d& collected);
  // Whether the entry is drawn without the graphics cache (measured by drawing it again).
  bool drawsDirectly(const OdGsViewDrawableEntry& entry) const;
};

// Sets the vectorizer's highlighting flag for a scope and puts the previous value back at its end,
// also when the scope is left by an exception.
class OdGsHighlightingFlagScope {
 public:
  OdGsHighlightingFlagScope(OdGsBaseVectorizer& v, bool on) : m_v(v), m_was(v.isHighlighting()) {
    v.setHighlightingFlag(on);
  }
  ~OdGsHighlightingFlagScope() { m_v.setHighlightingFlag(m_was); }
  OdGsHighlightingFlagScope(const OdGsHighlightingFlagScope&) = delete;
  OdGsHighlightingFlagScope& operator=(const OdGsHighlightingFlagScope&) = delete;

 private:
  OdGsBaseVectorizer& m_v;
  bool m_was;
};
