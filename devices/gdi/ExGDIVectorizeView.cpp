#include "devices/gdi/ExGDIVectorizeView.h"

#include "devices/gdi/ExGsGDIVectorizeDevice.h"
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
  vectorizerOutput().routeTo(*d);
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
  d->pushClipRect(GdiPoint{std::min(r.minX, r.maxX), std::max(r.minY, r.maxY)},
                  GdiPoint{std::max(r.minX, r.maxX), std::min(r.minY, r.maxY)});
  // Taken back at the end of the pass even without a device context: an output back end
  // clips its picture too, and the next view's clip must not be cut by this one's.
  m_clipPushed = true;
  d->setInfiniteLineBounds(GdiRect{r.minX, r.minY, r.maxX, r.maxY});
}

void ExGDIVectorizer::finishViewPass() {
  ExGsGDIVectorizeDevice* d = device();
  if (d && m_clipPushed) d->popClip();
  if (d) d->clearInfiniteLineBounds();
  m_clipPushed = false;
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
  d->setFading(false, 0, 0);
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
