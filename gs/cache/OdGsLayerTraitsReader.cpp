#include "gs/cache/OdGsLayerTraitsReader.h"

#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gs/vectorizer/OdGiBaseVectorizer.h"
#include "gs/view/OdGsViewImpl.h"

namespace {

// What a viewport-dependent layer is drawn in: a viewport answered from one view, and traits that
// land in the layer's record.
class OdGiLayerTraitsTakerView : public OdGiViewportDraw, public OdGiViewport, public OdGiSubEntityTraits {
 public:
  OdGiLayerTraitsTakerView(OdGsViewImpl& view, OdGiLayerTraitsData& target) : m_view(view), m_target(target) {}

  void addReference() override {}
  void releaseReference() override {}
  OdRxObject* queryInterface(const OdRxClass* asked) const override {
    auto* self = const_cast<OdGiLayerTraitsTakerView*>(this);
    if (!asked) return nullptr;
    if (asked == OdGiViewportDraw::desc() || asked == OdGiCommonDraw::desc())
      return static_cast<OdGiViewportDraw*>(self);
    if (asked == OdGiViewport::desc()) return static_cast<OdGiViewport*>(self);
    if (asked == OdGiSubEntityTraits::desc() || asked == OdGiDrawableTraits::desc())
      return static_cast<OdGiSubEntityTraits*>(self);
    return OdGiViewportDraw::queryInterface(asked);
  }

  // Viewport.
  OdGeMatrix3d modelToEyeMatrix() const override { return m_view.worldToEyeMatrix(); }
  OdGeMatrix3d eyeToModelMatrix() const override { return m_view.eyeToWorldMatrix(); }
  OdGeMatrix3d worldToEyeMatrix() const override { return m_view.worldToEyeMatrix(); }
  OdGeMatrix3d eyeToWorldMatrix() const override { return m_view.eyeToWorldMatrix(); }
  void deviceCorners(OdGeFlatPoint& lowerLeft, OdGeFlatPoint& upperRight) const override {
    lowerLeft = OdGeFlatPoint(-1, -1);
    upperRight = OdGeFlatPoint(1, 1);
  }
  bool frontBackClipping(bool& frontOn, bool& backOn, double& frontDistance, double& backDistance) const override {
    frontOn = m_view.hasNearPlane();
    backOn = m_view.hasFarPlane();
    frontDistance = m_view.nearPlane();
    backDistance = m_view.farPlane();
    return frontOn || backOn;
  }
  bool isLayerVisibleHere(OdDbIdStub* layerId) const override { return m_view.isLayerNotFrozen(layerId); }

  // Drawing context.
  OdInt32 regenerationKind() const override { return m_view.regenerationKind(); }
  OdGiSubEntityTraits* entityTraits() const override {
    return static_cast<OdGiSubEntityTraits*>(const_cast<OdGiLayerTraitsTakerView*>(this));
  }
  OdGiContext* drawContext() const override { return m_view.drawingContext(); }
  OdGiViewport* currentViewport() const override {
    return static_cast<OdGiViewport*>(const_cast<OdGiLayerTraitsTakerView*>(this));
  }
  OdDbIdStub* drawnViewportRef() const override { return m_view.viewInformation().viewportId; }

  // The layer's traits in this viewport.
  void assignTrueColor(const OdCmRawColor& color) override { m_target.color = color; }
  void assignLineWeight(int lineweight) override { m_target.lineweight = lineweight; }
  void assignLinetype(OdDbIdStub* id) override { m_target.linetype = id; }
  void assignPlotStyle(OdUInt32 kind, OdDbIdStub* id) override {
    m_target.plotStyleKind = kind;
    m_target.plotStyleId = id;
  }
  void assignMaterial(OdDbIdStub* id) override { m_target.material = id; }
  void assignTransparency(OdUInt32 transparency) override { m_target.transparency = transparency; }

 private:
  OdGsViewImpl& m_view;
  OdGiLayerTraitsData& m_target;
};

}  // namespace

OdGsLayerTraitsReader::OdGsLayerTraitsReader(OdGiDrawable* drawable) : layer(drawable) {
  if (!layer) return;
  OdGiLayerTraitsTaker taker;
  const OdUInt32 flags = layer->setDrawTraits(static_cast<OdGiLayerTraits*>(&taker));
  viewportDependent = !layer->produceWorldGeometry(&taker);
  traits = taker.data();
  traits.layerFlags = flags;
}

void OdGsLayerTraitsReader::readForView(OdGsViewImpl& view) {
  if (layer) odGsReadLayerTraitsForView(*layer, view, traits);
}

void odGsReadLayerTraitsForView(const OdGiDrawable& layer, OdGsViewImpl& view, OdGiLayerTraitsData& traits) {
  OdGiLayerTraitsTakerView taker(view, traits);
  layer.produceViewportGeometry(&taker);
}
