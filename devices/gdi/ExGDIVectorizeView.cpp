#include "devices/gdi/ExGDIVectorizeView.h"

#include "devices/gdi/ExGsGDIVectorizeDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "gi/conveyor/OdGiModelToViewProc.h"
#include "gi/interfaces/OdGiClipBoundary.h"
#include "gi/interfaces/OdGiContext.h"
#include "gs/view/OdGsViewImpl.h"
#include "runtime/base/OdCmRawColor.h"
#include "runtime/errors/OdError.h"

ExGDIVectorizeView::ExGDIVectorizeView() { m_vectorizer.attachView(this); }

OdGsBaseVectorizer* ExGDIVectorizeView::obtainVectorizer(bool) { return &m_vectorizer; }

void ExGDIVectorizeView::attachToDevice(OdGsBaseVectorizeDevice* device, const OdGsClientViewInfo* info) {
  OdGsBaseVectorizeView::attachToDevice(device, info);
  // The device classes carry no class descriptor of their own to query; views of any module come
  // here, as the base device's view making does.
  m_gdiDevice = dynamic_cast<ExGsGDIVectorizeDevice*>(device);
}

void ExGDIVectorizeView::setRenderingStyle(OdInt32 style) {
  const ExGsGDIVectorizeDevice* device = gdiDevice();
  OdGsBaseVectorizeView::setRenderingStyle(styleWithoutShading(style, device && device->enableSoftwareHLR));
}

ExGsGDIVectorizeDevice* ExGDIVectorizeView::gdiDevice() const {
  // A view adopted by another device draws nowhere.
  if (!m_gdiDevice || owningDevice() != static_cast<OdGsBaseVectorizeDevice*>(m_gdiDevice)) return nullptr;
  return m_gdiDevice;
}

ExGsGDIVectorizeDevice* ExGDIVectorizer::device() const {
  const auto* v = static_cast<const ExGDIVectorizeView*>(view());
  return v ? v->gdiDevice() : nullptr;
}

bool ExGDIVectorizer::fillsArea(const OdGiEffectiveTraitsData& traits, OdInt32 renderingStyle) {
  return traits.fillType == 1 && (renderingStyle != 1 || (traits.drawFlags & 0x108010) != 0);
}

bool ExGDIVectorizer::isInteractiveDrag() const {
  const ExGsGDIVectorizeDevice* d = device();
  return d && d->drawDragging;
}

void ExGDIVectorizer::startViewPass() {
  OdGsBaseVectorizer::startViewPass();
  ExGsGDIVectorizeDevice* d = device();
  if (!d) return;
  d->bindContext(this);
  // With plot output the view ends in the device's plot generator, at the device's resolution.
  m_plotGenerator = nullptr;
  const OdGiContext* plotContext = drawContext();
  if (plotContext && plotContext->plotOutputFlag()) {
    OdGiPlotGenerator& generator = d->plotGeneratorNode();
    generator.bindConveyorContext(this);
    generator.assignDotsPerInch(double(d->effectiveDpi()));
    generator.inputSide().attachSource(vectorizerOutput());
    m_plotGenerator = &generator;
  } else {
    vectorizerOutput().routeTo(*d);
  }
  OdUInt32 circleZoom = 100;
  if (const OdGiContext* context = drawContext()) {
    try {
      circleZoom = context->circleSidesSetting(view()->viewInformation().viewportId);
    } catch (const OdError&) {
      // A view of something that is no viewport keeps the plain half pixel.
    }
  }
  d->setOutputDeviation(circleZoom);
  const OdGsDCRect r = view()->deviceViewportCorners();
  std::vector<int> counts;
  std::vector<GdiPoint> points;
  if (clipContoursOnDevice(*view(), counts, points))
    d->pushClipPolygons(points.data(), counts.data(), static_cast<int>(counts.size()));
  else
    d->pushClipRect(GdiPoint{std::min(r.minX, r.maxX), std::max(r.minY, r.maxY)},
                    GdiPoint{std::max(r.minX, r.maxX), std::min(r.minY, r.maxY)});
  // Taken back at the end of the pass even without a device context: an output back end
  // clips its picture too, and the next view's clip must not be cut by this one's.
  m_clipPushed = true;
  d->setInfiniteLineBounds(GdiRect{r.minX, r.minY, r.maxX, r.maxY});
  pushDepthClip();
}

bool ExGDIVectorizer::clipContoursOnDevice(const OdGsViewImpl& view, std::vector<int>& counts,
                                           std::vector<GdiPoint>& points) {
  counts.clear();
  points.clear();
  const std::vector<OdInt32>& given = view.clipContourCounts();
  const std::vector<OdGeFlatPoint>& corners = view.clipContourPoints();
  // Rounded half away from zero, held within the 32-bit range a device point has.
  const auto toPixel = [](double value) {
    const double rounded = std::round(value);
    if (!(rounded > -2147483648.0)) return std::numeric_limits<std::int32_t>::min();
    if (!(rounded < 2147483647.0)) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(rounded);
  };
  std::size_t next = 0;
  for (OdInt32 n : given) {
    if (n < 0 || next + std::size_t(n) > corners.size()) break;
    counts.push_back(n);
    for (std::size_t i = next; i < next + std::size_t(n); ++i)
      points.push_back(GdiPoint{toPixel(corners[i].x), toPixel(corners[i].y)});
    next += std::size_t(n);
  }
  return !counts.empty();
}

void ExGDIVectorizer::pushDepthClip() {
  const OdGsViewImpl& v = *view();
  bool front = v.hasNearPlane();
  double frontAt = v.nearPlane();
  // Nothing at or behind the eye reaches the projection of a perspective view.
  if (v.usesPerspective()) {
    const double limit = 0.9 * v.perspectiveDistance();
    if (!front || !(frontAt < limit)) frontAt = limit;
    front = true;
  }
  if (!front && !v.hasFarPlane()) return;
  // A prism without an outline, in eye coordinates: its lower bound the back plane, its upper
  // bound the front one.
  OdGiClipBoundary planes;
  planes.toClipSpace = v.worldToEyeMatrix();
  planes.frontClipOn = front;
  planes.frontClipDistance = frontAt;
  planes.backClipOn = v.hasFarPlane();
  planes.backClipDistance = v.farPlane();
  modelToView().pushClipBoundary(planes);
  m_depthClipPushed = true;
}

void ExGDIVectorizer::finishViewPass() {
  if (m_depthClipPushed) modelToView().popClipBoundary();
  m_depthClipPushed = false;
  ExGsGDIVectorizeDevice* d = device();
  if (d && m_clipPushed) d->popClip();
  if (d) d->clearInfiniteLineBounds();
  m_clipPushed = false;
  if (m_plotGenerator) {
    m_plotGenerator->inputSide().detachSource(vectorizerOutput());
    m_plotGenerator->bindConveyorContext(nullptr);
    m_plotGenerator = nullptr;
  }
  OdGsBaseVectorizer::finishViewPass();
}

void ExGDIVectorizer::traitsChangedNotice() {
  OdGsBaseVectorizer::traitsChangedNotice();
  if (isRecording()) recordHighlightChange();
  ExGsGDIVectorizeDevice* d = device();
  if (!d) return;
  const OdGiEffectiveTraitsData& traits = effectiveTraits();
  const OdInt32 style = view()->renderingStyle();
  const bool fills = fillsArea(traits, style);
  if (isFaded()) {
    // The context's fading intensity as a percentage: 50 keeps 128 of 255 of the colour, the rest
    // moves toward the background.
    const OdGiContext* context = drawContext();
    const double intensity = std::clamp(context ? double(context->imageFadeSetting()) : 50.0, 0.0, 100.0);
    d->setFading(true, 255u - static_cast<OdUInt32>(std::trunc(intensity * 2.55)), d->backdropColor());
  } else {
    d->setFading(false, 0, 0);
  }
  if (d->drawSelection) {
    d->setBackgroundMode(gdi::OPAQUE);
    d->setLineweight(0);
    d->setTraitsLineweight(0);
    d->setEntityColor(traits.color.rawValue());
    d->setPlotLinetype(32);
    d->setFillStyle(fills ? 74 : 73);
    d->realizePenAndBrush(true);
    return;
  }
  // With plot styles in use in the wireframe style, the plot style's colour; with plot output the
  // plot generator makes its widths and dashes, the pen staying a solid pixel.
  if (m_plotGenerator && (drawingSwitches() & kPlotStylesInUse) && style == 0 && !d->drawDragging) {
    const OdPsPlotStyleValues ps = outputPlotStyleValues();
    d->setEntityColor(ps.m_color);
    d->setLineweight(1);
    d->setTraitsLineweight(traits.lineweight);
    d->setPlotLinetype(0);
    d->setFillStyle(64);
    m_plotGenerator->assignPlotStyle(ps);
    d->setBackgroundMode(gdi::TRANSPARENT);
    d->realizePenAndBrush(false);
    return;
  }
  const OdUInt32 color = traits.color.rawValue();
  if (d->drawDragging) {
    // Dragged geometry is XORed with the background, so drawing it twice restores the picture.
    const OdUInt32 method = color >> 24;
    GdiColorRef rgb = (method == OdCmRawColor::kColorIndex || method == OdCmRawColor::kIndexedKeepsIndex)
                          ? d->paletteEntry(OdUInt16(traits.color.colorIndex()))
                          : gdiRgb(int((color >> 16) & 0xFF), int((color >> 8) & 0xFF), int(color & 0xFF));
    d->setColor(rgb ^ d->paletteEntry(0));
  } else {
    d->setEntityColor(color);
  }
  d->setLineweight(traits.lineweight > 0 ? view()->lineweightToPixels(traits.lineweight) : 0);
  d->setTraitsLineweight(traits.lineweight);
  // Highlighted geometry is drawn dotted, its areas hatched.
  const bool highlighted = isHighlighting();
  d->setPlotLinetype(highlighted ? 32 : 0);
  d->setFillStyle(fills ? (highlighted ? 74 : 64) : 73);
  d->setBackgroundMode(gdi::TRANSPARENT);
  d->realizePenAndBrush(highlighted);
}
