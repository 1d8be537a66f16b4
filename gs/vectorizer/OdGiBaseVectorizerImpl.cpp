#include "gs/vectorizer/OdGiBaseVectorizerImpl.h"

#include <cmath>

#include "gi/conveyor/OdGiModelToViewProc.h"
#include "geometry/math/OdGeCarriedPlane.h"
#include "gi/interfaces/OdGiContext.h"
#include "gs/cache/OdGsLayerTraitsReader.h"
#include "gs/cache/OdGsModelViewRecord.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/view/OdGsViewImpl.h"
#include "runtime/errors/OdError.h"

namespace {

// Device palette entries keep red in the low byte; output colours are true-colour words.
struct Rgb {
  int r, g, b;
};

Rgb fromPaletteEntry(OdUInt32 entry) {
  return Rgb{int(entry & 0xFF), int((entry >> 8) & 0xFF), int((entry >> 16) & 0xFF)};
}
Rgb fromTrueColor(OdUInt32 word) { return Rgb{int((word >> 16) & 0xFF), int((word >> 8) & 0xFF), int(word & 0xFF)}; }
OdUInt32 toTrueColor(const Rgb& c) {
  return 0xC2000000u | (OdUInt32(c.r) << 16) | (OdUInt32(c.g) << 8) | OdUInt32(c.b);
}

}  // namespace

OdGiBaseVectorizerImpl::~OdGiBaseVectorizerImpl() {
  if (!m_lineClipper.isNull()) m_lineClipper->inputSide().detachSource(m_lineEntry);
}

void OdGiBaseVectorizerImpl::attachView(OdGsViewImpl* view) {
  m_view = view;
  m_halfPixelView = nullptr;
  m_awareness = 0;
  m_plotStyleId = nullptr;
  m_plotStyleIndex = -1;
}

const OdGiViewport* OdGiBaseVectorizerImpl::activeViewportInterface() const {
  return m_view ? &m_viewportDraw : nullptr;
}

OdGsView* OdGiBaseVectorizerImpl::activeGsView() const { return m_view; }

OdInt32 OdGiBaseVectorizerImpl::activeViewRenderingStyle() const { return m_view ? m_view->renderingStyle() : 0; }

bool OdGiBaseVectorizerImpl::isLayerVisibleInView(OdDbIdStub* layerId) const {
  if (!m_view) return true;
  // What is drawn now depends on the layers frozen in this view.
  addAwareness(kVpFrozenLayers);
  return m_view->isLayerNotFrozen(layerId);
}

void OdGiBaseVectorizerImpl::readViewportLayerTraits(const OdGiDrawable& layer, OdGiLayerTraitsData& traits) {
  if (!m_view) return;
  addAwareness(kVpViewportId);
  odGsReadLayerTraitsForView(layer, *m_view, traits);
}

void OdGiBaseVectorizerImpl::startViewPass() {
  OdGiBaseVectorizer::startViewPass();
  m_halfPixelView = nullptr;
  if (m_view) {
    modelToView().setWorldToEyeTransform(m_view->worldToEyeMatrix());
    // Eye geometry and played recordings end in the same device space.
    setOutputTransform(m_view->eyeToDeviceTransform());
    // Curves tessellated before they reach the device (under a linetype pattern) follow the view's
    // resolution as those the device tessellates do.
    m_view->computeDeviations();
    modelToView().setDeviationSource(this);
  }
  m_plotStyle = OdPsPlotStyleValues();
  m_plotStyleId = nullptr;
  m_plotStyleIndex = -1;
  const OdGsBaseVectorizeDevice* device = m_view ? m_view->owningDevice() : nullptr;
  const OdUInt32 deviceFlags = device ? device->stateFlags() : 0;
  setModeFlag(kPassOptions, true);
  setModeFlag(kSegmentMarkerOption, (deviceFlags & 0x10) != 0);
  OdUInt32 switches = drawingSwitches() & ~(kViewScalesLinetypes | kPlotStylesInUse);
  if (deviceFlags & OdGsBaseVectorizeDevice::kScaledLinetypes) switches |= kViewScalesLinetypes;
  if (m_context && m_context->plotStyleModeSetting() != 0) switches |= kPlotStylesInUse;
  setDrawingSwitches(switches);
  const OdInt32 style = m_view ? m_view->renderingStyle() : 0;
  m_contextMode = style == 0 ? 1u : style == 1 ? 0u : 2u;
}

void OdGiBaseVectorizerImpl::declareDrawableBox(const OdGePoint3d& minPoint, const OdGePoint3d& maxPoint) {
  if (!beforePrimitive()) return;
  const OdGePoint3d box[2] = {minPoint, maxPoint};
  modelGeometry().receiveExtents(box, true);
}

double OdGiBaseVectorizerImpl::toleranceFor(OdUInt32 kind, const OdGePoint3d& point) const {
  if (!m_view || kind > 4) return OdGiBaseVectorizer::toleranceFor(kind, point);
  // A parallel view has one deviation everywhere; a perspective one depends on the depth.
  return m_view->deviationFor(static_cast<int>(kind), point, m_view->usesPerspective());
}

void OdGiBaseVectorizerImpl::drawInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second) {
  if (!m_view) {
    OdGiBaseVectorizer::drawInfiniteLine(first, second);
    return;
  }
  sendUnbounded(first, second - first, false);
}

void OdGiBaseVectorizerImpl::drawRayLine(const OdGePoint3d& origin, const OdGePoint3d& through) {
  if (!m_view) {
    OdGiBaseVectorizer::drawRayLine(origin, through);
    return;
  }
  sendUnbounded(origin, through - origin, true);
}

OdInt32 OdGiBaseVectorizerImpl::regenerationKind() const {
  if (!m_view) return OdGiBaseVectorizer::regenerationKind();
  addAwareness(kVpRegenKind);
  return m_view->regenerationKind();
}

OdUInt32 OdGiBaseVectorizerImpl::beginDrawable(const OdGiDrawable* drawable) {
  // A plane left by a drawable that failed before clearing its own would take the next one's fill.
  assignFillPlane(nullptr);
  const OdUInt32 flags = OdGiBaseVectorizer::beginDrawable(drawable);
  // After the base's step, which resets the traits after a compound drawable. The regeneration
  // kind, which every recording depends on, already tells the wireframe styles from the others.
  if (m_view) OdGiBaseVectorizer::assignFillMode(m_view->renderingStyle() >= 2 ? kGiFillAlways : kGiFillNever);
  return flags;
}

void OdGiBaseVectorizerImpl::assignFillMode(OdInt32 mode) {
  if (m_view) addAwareness(kVpRenderStyle);
  OdGiBaseVectorizer::assignFillMode(mode);
}

void OdGiBaseVectorizerImpl::noteModelMatrixAsked() const {
  if (m_view && !(currentDrawFlags() & 0x2)) addAwareness(kVpModelMatrix);
}

OdGeMatrix3d OdGiBaseVectorizerImpl::stackedModelMatrix() const {
  noteModelMatrixAsked();
  return OdGiBaseVectorizer::stackedModelMatrix();
}

OdGeMatrix3d OdGiBaseVectorizerImpl::stackedInverseModelMatrix() const {
  noteModelMatrixAsked();
  return OdGiBaseVectorizer::stackedInverseModelMatrix();
}

double OdGiBaseVectorizerImpl::tessellationDeviation(OdUInt32 kind, const OdGePoint3d& point) const {
  if (!m_view || kind > 4) return OdGiBaseVectorizer::tessellationDeviation(kind, point);
  addAwareness(OdUInt32(kVpDeviation) << kind);
  // A recording is kept while the view's deviation stays what the pass began with; what is drawn
  // directly takes the deviation at its own point.
  return m_view->deviationFor(static_cast<int>(kind), point, !(m_switches & kNodeInProcess));
}

void OdGiBaseVectorizerImpl::assignFillPlane(const OdGeVector3d* normal) {
  const bool present = normal != nullptr;
  if (present == m_hasFillPlane &&
      (!present || (normal->x == m_fillPlane.x && normal->y == m_fillPlane.y && normal->z == m_fillPlane.z)))
    return;
  m_hasFillPlane = present;
  m_fillPlane = present ? *normal : OdGeVector3d();
  markTraitsChanged(kGiChangedFillType, true);
}

bool OdGiBaseVectorizerImpl::currentFillPlane(OdGeVector3d& normal) const {
  if (m_hasFillPlane) normal = m_fillPlane;
  return m_hasFillPlane;
}

void OdGiBaseVectorizerImpl::resolveEffectiveTraits(const OdGiEffectiveTraitsData* parent,
                                                    OdGiEffectiveTraitsData& record) {
  OdGiBaseVectorizer::resolveEffectiveTraits(parent, record);
  resolveLinetypeAndFill(parent, record);
  foregroundToTrueColor(record);
}

void OdGiBaseVectorizerImpl::foregroundToTrueColor(OdGiEffectiveTraitsData& record) const {
  if (!m_view || record.color.colorMethod() != OdCmRawColor::kIndexedReadsSeven) return;
  const OdUInt32 index = record.color.rawValue() & 0xFFFF;
  if (m_view->renderingStyle() == 0 && index >= 1 && index <= 255)
    record.color =
        OdCmRawColor(OdUInt32(OdCmRawColor::kTrueColor) << 24 | OdCmRawColor::rgbOfColorIndex(OdUInt16(index)));
  else
    record.color = OdCmRawColor(OdUInt32(OdCmRawColor::kColorIndex) << 24 | 7u);
}

void OdGiBaseVectorizerImpl::resolveLinetypeAndFill(const OdGiEffectiveTraitsData*, OdGiEffectiveTraitsData& record) {
  // Inside a dimension the fills are the dimension's own (arrowheads), drawn as they are.
  if (!m_hasFillPlane || !m_view || (m_switches & kInDimension) || record.fillType != kGiFillAlways ||
      m_view->renderingStyle() != 0)
    return;
  addAwareness(kVpViewDirection);
  const OdGeVector3d normal = odgeNormalOfCarriedPlane(modelToView().modelToWorldTransform(), m_fillPlane);
  const OdGeVector3d direction = m_view->eyePoint() - m_view->lookAtPoint();
  record.fillType = normal.isParallelTo(direction, OdGeTolerance(1e-8, 1e-8)) ? kGiFillAlways : kGiFillNever;
}

void OdGiBaseVectorizerImpl::sendUnbounded(const OdGePoint3d& base, const OdGeVector3d& direction, bool ray) {
  if (!beforePrimitive()) return;
  ++m_unboundedLines;
  // What is kept of the line depends on the field and on the eye frame it was cut in.
  addAwareness(kVpVisibleWindow | kVpWorldToEye);
  if (m_lineClipper.isNull()) {
    m_lineClipper = odGiCreateStage<OdGiOrthoClipper>();
    m_lineClipper->inputSide().attachSource(m_lineEntry);
  }
  // The visible field, centred on the eye origin.
  const double w = m_view->effectiveFieldWidth() / 2.0, h = m_view->effectiveFieldHeight() / 2.0;
  const OdGeFlatPoint corners[2] = {OdGeFlatPoint(-w, -h), OdGeFlatPoint(w, h)};
  // The lower plane is the back clip, the upper the front one, at their distances from the target
  // (the eye frame's origin), as the view's depth clip has them.
  m_lineClipper->setBoundary(2, corners, m_view->hasFarPlane(), m_view->farPlane(), m_view->hasNearPlane(),
                             m_view->nearPlane());
  m_lineClipper->outputSide().routeTo(eyeGeometry());
  const OdGeMatrix3d& toEye = modelToView().modelToEyeTransform();
  const OdGePoint3d eyeBase = OdGeMatrix3d::transformPoint(toEye, base);
  const OdGeVector3d eyeDirection = OdGeMatrix3d::transformVector(toEye, direction);
  if (ray)
    m_lineEntry.geometry().receiveRayByDirection(eyeBase, eyeDirection);
  else
    m_lineEntry.geometry().receiveInfiniteLineByDirection(eyeBase, eyeDirection);
}

double OdGiBaseVectorizerImpl::linetypeDensityThreshold() const {
  if (!m_view) return -1.0;
  // The view's pixel at the origin, worked out once a pass: the view stays as it is while a pass
  // draws, and every primitive asks.
  if (m_halfPixelView != m_view) {
    m_halfPixel = m_view->deviationFor(1, OdGePoint3d(0, 0, 0), true);
    m_halfPixelView = m_view;
  }
  const double halfPixel = m_halfPixel;
  if (!(std::isfinite(halfPixel) && halfPixel > 0.0 && halfPixel < 1e99)) return -1.0;
  // Patterns are laid in the units of the geometry, which a block reference scales on its way to
  // the world: a pixel there is that many times smaller or larger.
  const double scale = modelToView().modelToWorldTransform().largestAxisScale();
  if (!std::isfinite(scale) || scale <= 1e-300) return 2.0 * halfPixel;
  return 2.0 * halfPixel / scale;
}

void OdGiBaseVectorizerImpl::linetypeDecidedByView() { addAwareness(kVpLinetype); }

double OdGiBaseVectorizerImpl::viewLinetypeScale() const {
  const double factor = m_view ? m_view->linetypeScaleFactor() : 1.0;
  return std::isfinite(factor) && factor > 0.0 ? factor : 1.0;
}

double OdGiBaseVectorizerImpl::viewAlternateLinetypeScale() const {
  const double factor = m_view ? m_view->alternateLinetypeScaleFactor() : 1.0;
  return std::isfinite(factor) && factor > 0.0 ? factor : 1.0;
}

bool OdGiBaseVectorizerImpl::plotStyleReplacesLinetype() {
  if (!(drawingSwitches() & kPlotStylesInUse)) return false;
  return plotStyleForTraits().m_linetype != 31;
}

const OdPsPlotStyleValues& OdGiBaseVectorizerImpl::plotStyleForTraits() {
  if (m_view && m_view->renderingStyle() != 0) return m_plotStyle;
  const OdGiEffectiveTraitsData& traits = effectiveTraits();
  const OdUInt32 kind = m_context->plotStyleModeSetting();
  const OdUInt32 method = traits.color.colorMethod();
  if (kind == 2 && !(traits.drawFlags & 0x80)) {
    if (traits.plotStyleId != m_plotStyleId || m_plotStyleIndex != -2) {
      m_plotStyle = OdPsPlotStyleValues();
      m_context->plotStyleDataByName(traits.plotStyleId, m_plotStyle);
      m_plotStyleId = traits.plotStyleId;
      m_plotStyleIndex = -2;
    }
  } else if (kind == 1 && !(traits.drawFlags & 0x80) && method == OdCmRawColor::kColorIndex) {
    const OdInt32 index = traits.color.colorIndex();
    if (index != m_plotStyleIndex) {
      m_plotStyle = OdPsPlotStyleValues();
      m_context->plotStyleDataByColor(index, m_plotStyle);
      m_plotStyleIndex = index;
    }
  } else {
    m_plotStyle = OdPsPlotStyleValues();
    m_plotStyleIndex = -1;
  }
  return m_plotStyle;
}

OdPsPlotStyleValues OdGiBaseVectorizerImpl::outputPlotStyleValues() {
  OdPsPlotStyleValues out = plotStyleForTraits();
  const std::vector<OdUInt32>* palette =
      (m_view && m_view->owningDevice()) ? &m_view->owningDevice()->palette() : nullptr;
  if (!palette || palette->empty()) {
    out.m_color = OdPsPlotStyleValues().m_color;
    return out;
  }
  const OdGiEffectiveTraitsData& traits = effectiveTraits();
  auto resolve = [palette](OdUInt32 word) {
    const OdUInt32 method = word >> 24;
    if (method == OdCmRawColor::kColorIndex || method == OdCmRawColor::kIndexedKeepsIndex) {
      const std::size_t index = word & 0xFFFF;
      if (index >= palette->size()) throw OdError_InvalidIndex();
      return fromPaletteEntry((*palette)[index]);
    }
    return fromTrueColor(word);
  };
  const Rgb background = fromPaletteEntry(palette->front());
  Rgb c;
  if (out.m_color == 0xC2FFFFFFu) {
    c = resolve(traits.color.rawValue());
  } else {
    c = resolve(out.m_color);
    if (c.r == background.r && c.g == background.g && c.b == background.b) {
      if (background.r == 255 && background.g == 255 && background.b == 255)
        c = Rgb{0, 0, 0};
      else if (background.r == 0 && background.g == 0 && background.b == 0)
        c = Rgb{255, 255, 255};
    }
  }
  const int s = out.m_screen;
  if (s >= 1 && s <= 99) {
    auto screen = [s](int comp, int bg) {
      const int scaled = (comp - bg) * s;
      // Rounded half up, also for negative differences.
      return bg + int(std::floor(scaled / 100.0 + 0.5));
    };
    c = Rgb{screen(c.r, background.r), screen(c.g, background.g), screen(c.b, background.b)};
  } else if (s == 0) {
    c = background;
  }
  if (out.m_colorPolicy & 0x2) {
    const int gray = (30 * c.r + 59 * c.g + 11 * c.b) / 100;
    c = Rgb{gray, gray, gray};
  }
  if (!(c.r == 255 && c.g == 255 && c.b == 255)) out.m_colorPolicy |= 0x4;
  out.m_color = toTrueColor(c);
  if (out.m_lineweight < 0.0) out.m_lineweight = traits.lineweight / 100.0;
  if (traits.fillType != kGiFillAlways)
    out.m_fillStyle = 73;
  else if (out.m_fillStyle == 73)
    out.m_fillStyle = 64;
  return out;
}
