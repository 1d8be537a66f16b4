#pragma once
// The vectorizer the graphics system lends to a view for one pass: it draws the view's root
// drawables and answers per-view layer visibility from the view's frozen layers.

#include "geometry/OdGeExtents3d.h"
#include "gi/conveyor/OdGiConveyorEntryPoint.h"
#include "gi/conveyor/OdGiOrthoClipper.h"
#include "gi/metafile/OdGiMetafiler.h"
#include "gi/stages/OdGiExtAccum.h"
#include "gi/stages/OdPsPlotStyleValues.h"
#include "gs/vectorizer/OdGiBaseVectorizer.h"

class OdGsViewImpl;
class OdGsPropertiesDirectRenderOutput;

// One run of a recording drawn on one layer (null: no layer).
struct OdGsRecordedChunk {
  OdDbIdStub* layer = nullptr;
  OdGiGeometryMetafilePtr geometry;
};

class OdGsBaseVectorizer : public OdGiBaseVectorizer {
public:
  ~OdGsBaseVectorizer() override;
  void attachView(OdGsViewImpl* view) { m_view = view; }
  OdGsViewImpl* view() const { return m_view; }

  bool isLayerVisibleInView(OdDbIdStub* layerId) const override;
  // Infinite lines and rays are cut to the view's visible field in eye coordinates, so that
  // devices receive segments.
  void drawInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second) override;
  void drawRayLine(const OdGePoint3d& origin, const OdGePoint3d& through) override;
  // While recording, also notes the layers the drawing consulted.
  void resolveEffectiveTraits(const OdGiEffectiveTraitsData* parent, OdGiEffectiveTraitsData& record) override;
  // Also forgets the plot style asked last: a pass may draw with another context.
  void startViewPass() override;
  // Draws every root drawable of the view in order; stops between drawables on abort. A root
  // drawable with a graphics model is regenerated through the model's node cache (only what is
  // out of date for the view is drawn) and then displayed from its recordings.
  virtual void viewPass();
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
  void endRecording(std::vector<OdGsRecordedChunk>& chunks);
  void endRecording(std::vector<OdGsRecordedChunk>& chunks, std::vector<OdDbIdStub*>& layers);
  bool isRecording() const { return m_recording; }
  // A device's own record after everything buffered so far; the recording takes it over. False,
  // and the record deleted, when nothing records.
  bool appendOwnRecord(OdGiGeometryMetafile::Record* record);
  // Plays a recording in eye coordinates through the eye-to-device transform into the output.
  void playRecording(const OdGiGeometryMetafile& metafile);
  // The eye-coordinate extents of a recording's chunks; false when they have none.
  bool recordingExtents(const std::vector<OdGsRecordedChunk>& chunks, OdGeExtents3d& extents);
  // The view properties the drawing depended on since the last reset.
  OdUInt32 awareness() const { return m_awareness; }
  void resetAwareness() { m_awareness = 0; }
  void addAwareness(OdUInt32 bits) { m_awareness |= bits; }

  // Traits changes go into the recording while one records, else to deviceTraitsChanged. A
  // derived device that overrides this calls it first and does nothing more while recording.
  void traitsChangedNotice() override;
  virtual void deviceTraitsChanged() {}

  // The plot style values of the effective traits, asked of the context only when the style
  // (named id or colour index) changes.
  const OdPsPlotStyleValues& plotStyleForTraits();
  // The values the device draws with: colours resolved through the device palette, screening,
  // grayscale, lineweight and fill style applied. Until the device has a palette there is no
  // background to resolve against: the default colour is answered with the style's other values.
  OdPsPlotStyleValues outputPlotStyleValues();

private:
  void sendUnbounded(const OdGePoint3d& base, const OdGeVector3d& direction, bool ray);

  OdGsViewImpl* m_view = nullptr;
  OdGiOrthoClipperPtr m_lineClipper;
  OdGiConveyorEntryPoint m_lineEntry;
  OdSmartPtr<OdGiMetafiler> m_metafiler;
  OdSmartPtr<OdGiExtAccum> m_extAccum;
  void startChunk(OdDbIdStub* layer);
  void closeChunk();

  bool m_recording = false;
  std::vector<OdGsRecordedChunk> m_chunks;
  std::vector<OdDbIdStub*> m_layersSeen;
  OdGsRecordedChunk m_chunk;
  OdGiConveyorGeometry* m_deviceGeometry = nullptr;
  OdGeMatrix3d m_savedEyeToOutput;
  OdUInt32 m_awareness = 0;
  OdPsPlotStyleValues m_plotStyle;
  OdDbIdStub* m_plotStyleId = nullptr;
  OdInt32 m_plotStyleIndex = -1;
};
