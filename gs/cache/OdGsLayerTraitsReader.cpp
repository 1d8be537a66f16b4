/*
 * Reads a layer's traits by letting the layer draw itself into objects that take down what it
 * sets. The constructor does the world pass and learns from it whether the layer depends on the
 * viewport. For such a layer readForView makes a second pass, in which a local object answers
 * viewport questions from one view and writes the traits straight over those of the first pass.
 * The constructor's pass has to come first, because the second changes only what the layer sets
 * again.
 */
#include "gs/cache/OdGsLayerTraitsReader.h"

#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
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
  // Both references are kept and not copied, so the view and the traits must outlive this object.
  OdGiLayerTraitsTakerView(OdGsViewImpl& view, OdGiLayerTraitsData& target) : m_view(view), m_target(target) {}

  // The object lives on the stack of odGsReadLayerTraitsForView, so counting references must not
  // end its life.
  void addReference() override {}
  void releaseReference() override {}
  OdRxObject* queryInterface(const OdRxClass* asked) const override {
    // The query is const but hands out non-const interfaces. Each cast picks one base explicitly,
    // because with several bases their addresses within the object can differ.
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
  // No model transform applies to a layer, so model and world coordinates are the same here.
  OdGeMatrix3d eyeToModelMatrix() const override { return m_view.eyeToWorldMatrix(); }
  OdGeMatrix3d worldToEyeMatrix() const override { return m_view.worldToEyeMatrix(); }
  OdGeMatrix3d eyeToWorldMatrix() const override { return m_view.eyeToWorldMatrix(); }
  // The field rectangle around the target, in eye coordinates.
  void deviceCorners(OdGeFlatPoint& lowerLeft, OdGeFlatPoint& upperRight) const override {
    OdGePoint3d c = m_view.lookAtPoint();
    c.transformBy(m_view.worldToEyeMatrix());
    // With the target at (10, 5) in eye coordinates and a field 8 wide and 6 high, the corners are
    // (6, 2) and (14, 8).
    const double w = m_view.visibleWidth() / 2, h = m_view.visibleHeight() / 2;
    lowerLeft = OdGeFlatPoint(c.x - w, c.y - h);
    upperRight = OdGeFlatPoint(c.x + w, c.y + h);
  }
  // Runs from the eye to the target and is not normalized, so its length is the distance between
  // them.
  OdGeVector3d viewDirectionVector() const override { return m_view.lookAtPoint() - m_view.eyePoint(); }
  OdGeVector3d upDirection() const override { return m_view.upDirection(); }
  OdGePoint3d eyePoint() const override { return m_view.eyePoint(); }
  OdGePoint3d lookAtPoint() const override { return m_view.lookAtPoint(); }
  bool projectsInPerspective() const override { return m_view.usesPerspective(); }
  bool applyPerspectiveTo(OdGePoint3d& point) const override { return m_view.applyPerspective(point); }
  bool removePerspectiveFrom(OdGePoint3d& point) const override { return m_view.removePerspective(point); }
  OdInt32 viewportTag() const override { return m_view.viewportId(); }
  void pixelDensityAt(const OdGePoint3d& worldPoint, OdGeFlatPoint& density, bool perspective) const override {
    density = m_view.pixelsPerUnitAt(worldPoint, perspective);
  }
  bool frontBackClipping(bool& frontOn, bool& backOn, double& frontDistance, double& backDistance) const override {
    frontOn = m_view.hasNearPlane();
    backOn = m_view.hasFarPlane();
    // Both distances are filled in even when their plane is off; the two flags tell which of them
    // counts.
    frontDistance = m_view.nearPlane();
    backDistance = m_view.farPlane();
    return frontOn || backOn;
  }
  bool isLayerVisibleHere(OdDbIdStub* layerId) const override { return m_view.isLayerNotFrozen(layerId); }

  // Drawing context.
  OdInt32 regenerationKind() const override { return m_view.regenerationKind(); }
  OdGiSubEntityTraits* entityTraits() const override {
    // The traits are this same object, so what the layer sets while drawing ends up in m_target.
    return static_cast<OdGiSubEntityTraits*>(const_cast<OdGiLayerTraitsTakerView*>(this));
  }
  OdGiContext* drawContext() const override { return m_view.drawingContext(); }
  bool isAbortRequested() const override {
    const OdGsBaseVectorizeDevice* device = m_view.owningDevice();
    // A view without a device never asks for an abort.
    return device && device->abortRequested();
  }
  double tessellationDeviation(OdUInt32 kind, const OdGePoint3d& point) const override {
    return m_view.deviationFor(int(kind), point, true);
  }
  OdUInt32 isolineCount() const override {
    const OdGiContext* context = m_view.drawingContext();
    // Without a context the base class supplies the count.
    return context ? context->isolineSetting() : OdGiViewportDraw::isolineCount();
  }
  bool isViewportIdInUse(OdUInt32 viewportId) const override {
    const OdGsBaseVectorizeDevice* device = m_view.owningDevice();
    // An id above 0x7fffffff does not fit the signed type the device takes, so it is answered as
    // not in use before the cast.
    return device && viewportId <= 0x7fffffffu && device->isViewportIdInUse(OdInt32(viewportId));
  }
  OdGiViewport* currentViewport() const override {
    return static_cast<OdGiViewport*>(const_cast<OdGiLayerTraitsTakerView*>(this));
  }
  OdDbIdStub* drawnViewportRef() const override { return m_view.viewInformation().viewportId; }

  // The layer's traits in this viewport.
  void assignTrueColor(const OdCmRawColor& color) override { m_target.color = color; }
  void assignLineWeight(int lineweight) override { m_target.lineweight = lineweight; }
  void assignLinetype(OdDbIdStub* id) override { m_target.linetype = id; }
  void assignPlotStyle(OdUInt32 kind, OdDbIdStub* id) override {
    // Kind and id are stored as one pair, so that an id from the world pass is not left beside a
    // new kind.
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
  // Without a layer nothing is read, and readForView does nothing either.
  if (!layer) return;
  OdGiLayerTraitsTaker taker;
  const OdUInt32 flags = layer->setDrawTraits(static_cast<OdGiLayerTraits*>(&taker));
  // A false result from the world pass means that the layer wants to be drawn per viewport.
  viewportDependent = !layer->produceWorldGeometry(&taker);
  // Taken after both calls, so that traits set in either of them are included.
  traits = taker.data();
  // The flags come from the return value of setDrawTraits and are put in last, over whatever the
  // taker held. The viewport pass has no setter that touches them.
  traits.layerFlags = flags;
}

void OdGsLayerTraitsReader::readForView(OdGsViewImpl& view) {
  if (layer) odGsReadLayerTraitsForView(*layer, view, traits);
}

void odGsReadLayerTraitsForView(const OdGiDrawable& layer, OdGsViewImpl& view, OdGiLayerTraitsData& traits) {
  // The taker is gone when this function returns; the results remain in the caller's traits.
  OdGiLayerTraitsTakerView taker(view, traits);
  layer.produceViewportGeometry(&taker);
}
