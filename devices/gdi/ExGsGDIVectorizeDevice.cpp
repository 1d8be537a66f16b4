/*
 * Draws the device's views with GDI into a context found by its handle id, either given from
 * outside or borrowed from a window. presentViews attaches the context when needed, then frames
 * the base device's drawing with beginDeviceDraw and endDeviceDraw. m_store is the context drawn
 * to: the memory context if a back buffer could be made, otherwise the target itself. A change of
 * context clears m_contextAttached and drops the buffers, so the next presentation sets them up
 * again. Snapshots made here read the target, not the back buffer.
 */
#include "devices/gdi/ExGsGDIVectorizeDevice.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "devices/gdi/ExGDIVectorizeView.h"
#include "devices/gdi/ExGsHandleTable.h"
#include "devices/gdi/OdGiSnapshotImageImpl.h"
#include "gi/interfaces/OdGiContext.h"
#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiMemoryDC.h"
#include "platform/gdi/GdiPalette.h"
#include "platform/gdi/GdiWindow.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

ExGsGDIVectorizeDevice::ExGsGDIVectorizeDevice() : ExGsGDIVectorizeDevice(ExGsDeviceProperties::kWindowDevice) {}

ExGsGDIVectorizeDevice::ExGsGDIVectorizeDevice(ExGsDeviceProperties::Kind properties) {
  m_properties.bindDevice(this, properties);
  setStateFlags(kOrdersRootDrawables | kShapingCapability | kBlocksCached, true);
}

void ExGsGDIVectorizeDevice::updateDevice(OdGsDCRect* changed) {
  // The property writes only the field; copying it into the state flag here makes a change count
  // from the next update.
  setStateFlags(kBlocksCached, blocksCache);
  ExGsCompositeClientDevice<OdGsBaseVectorizeDevice>::updateDevice(changed);
}

// Tries the override, then the context, then the window, and takes the smaller of the two axis
// resolutions. With neither context nor window it answers 1, so the result is not 0 for want of a
// target.
OdInt32 ExGsGDIVectorizeDevice::effectiveDpi() const {
  if (dpiOverride > 0) return dpiOverride;
  auto smallerOf = [](const GdiDC& dc) {
    return std::min(dc.deviceCaps(gdi::LOGPIXELSX), dc.deviceCaps(gdi::LOGPIXELSY));
  };
  if (const std::shared_ptr<GdiDC> dc = ExGsHandleTable::dcOf(m_windowHdcId)) return smallerOf(*dc);
  if (const std::shared_ptr<GdiWindow> window = ExGsHandleTable::windowOf(windowHwnd)) {
    const std::shared_ptr<GdiDC> dc = window->getDC();
    const OdInt32 dpi = smallerOf(*dc);
    // A context borrowed only for the question is given back at once, unlike the one
    // attachDeviceContext keeps.
    window->releaseDC(dc);
    return dpi;
  }
  return 1;
}

OdInt32 ExGsGDIVectorizeDevice::outputColorDepth() const {
  const std::shared_ptr<GdiDC> dc = ExGsHandleTable::dcOf(m_windowHdcId);
  return dc ? dc->deviceCaps(gdi::BITSPIXEL) : colorDepth;
}

// Makes a palette with one entry for each value a pixel can have: depth 8 gives 256 entries.
// Colours beyond that are dropped and missing ones stay black. When the size is too large for a
// palette, the previous one is replaced by none.
void ExGsGDIVectorizeDevice::buildPalette(const std::vector<OdUInt32>& colors) {
  if (!paletteMode) return;
  const OdUInt64 n = OdUInt64(1) << (OdUInt32(colorDepth) % 32);
  std::shared_ptr<GdiPalette> made;
  // A logical palette holds at most 65535 entries.
  if (n <= 0xFFFF) {
    std::vector<LogicalPaletteEntry> entries(std::size_t(n), LogicalPaletteEntry{0, 0, 0, 0});
    for (std::size_t i = 0; i < entries.size() && i < colors.size(); ++i) {
      const OdUInt32 c = colors[i];
      entries[i] = LogicalPaletteEntry{OdUInt8(c), OdUInt8(c >> 8), OdUInt8(c >> 16), OdUInt8(c >> 24)};
    }
    made = GdiPalette::create(0x300, entries);
  }
  m_ownPalette = std::move(made);
}

// Undoes the attachment. The old palette goes back while the id still finds the context, and the
// window gets its context back before the id is forgotten. A context given from outside keeps its
// id, as only a borrowed one sets m_windowDcTaken.
void ExGsGDIVectorizeDevice::detachDeviceContext() {
  if (m_replacedPalette) {
    if (const std::shared_ptr<GdiDC> dc = ExGsHandleTable::dcOf(m_windowHdcId))
      dc->selectPalette(m_replacedPalette, false);
    m_replacedPalette.reset();
  }
  m_ownPalette.reset();
  if (m_windowDcTaken) {
    if (const std::shared_ptr<GdiWindow> window = ExGsHandleTable::windowOf(windowHwnd))
      window->releaseDC(m_windowDcTaken);
    ExGsHandleTable::releaseId(m_windowHdcId);
    m_windowDcTaken.reset();
    m_windowHdcId = 0;
    // The store drew into the context given back.
    windowDcChanged();
  }
}

ExGsGDIVectorizeDevice::~ExGsGDIVectorizeDevice() {
  // The views end in this device's geometry output, which goes before the base device does.
  try {
    // A view that outlives the device must not reach back to it.
    for (int i = 0; i < viewCount(); ++i) viewByIndex(i)->forgetDevice();
    // Done while this class is still whole. An exception must not leave a destructor, so one
    // thrown here is swallowed and the release of the context goes on.
    dropAllViews();
  } catch (...) {
  }
  if (attachedDc()) detachDc();
  releaseBackBuffer();
  detachDeviceContext();
}

OdGsViewImplPtr ExGsGDIVectorizeDevice::createView() {
  return OdGsViewImplPtr(OdRxObjectImpl<ExGDIVectorizeView>::createObject().get());
}

void ExGsGDIVectorizeDevice::setWindowHdc(OdUInt32 id) {
  m_windowHdcId = id;
  windowDcChanged();
}

// Must follow each change of the target context: m_store and the back buffer belong to the old
// one, and the cleared flag makes presentViews attach again.
void ExGsGDIVectorizeDevice::windowDcChanged() {
  m_contextAttached = false;
  releaseBackBuffer();
}

void ExGsGDIVectorizeDevice::releaseBackBuffer() {
  // m_store only points at one of the contexts released below, so it is cleared first. The memory
  // context goes before the device lets go of the bitmap selected into it.
  m_store = nullptr;
  m_memoryDc.reset();
  m_backBuffer.reset();
  m_window.reset();
}

void ExGsGDIVectorizeDevice::attachDeviceContext() {
  // The window is asked for a context only when the present id finds none, so a context set from
  // outside takes precedence.
  if (windowHwnd && !ExGsHandleTable::dcOf(m_windowHdcId)) {
    if (const std::shared_ptr<GdiWindow> window = ExGsHandleTable::windowOf(windowHwnd)) {
      m_windowDcTaken = window->getDC();
      m_windowHdcId = ExGsHandleTable::registerDc(m_windowDcTaken);
    }
  }
  if (!ExGsHandleTable::dcOf(m_windowHdcId)) throw OdError(eNotInitializedYet);
  // The depth of the real target replaces the one set before; attachGdiContext derives the palette
  // mode and the back buffer from it.
  colorDepth = outputColorDepth();
  attachGdiContext();
}

// The order matters: buildPalette does nothing unless the palette mode is set, releaseBackBuffer
// also clears m_window, and createDcStore needs the new one. The flag comes last, so a step that
// throws does not mark the context as attached.
void ExGsGDIVectorizeDevice::attachGdiContext() {
  paletteMode = colorDepth < 16;
  buildPalette(palette());
  releaseBackBuffer();
  m_window = ExGsHandleTable::dcOf(m_windowHdcId);
  createDcStore();
  m_contextAttached = true;
}

// Null until a context is attached, and again after it changed.
GdiDC* ExGsGDIVectorizeDevice::drawingDc() const { return m_store; }

OdGiPlotGenerator& ExGsGDIVectorizeDevice::plotGeneratorNode() {
  if (m_plotGenerator.isNull()) {
    OdGiPlotGeneratorPtr made = odGiCreateStage<OdGiPlotGenerator>();
    made->outputSide().routeTo(*this);
    OdArray<double> deviations;
    for (int kind = 0; kind < 5; ++kind) deviations.push_back(0.5);
    made->assignDeviationValues(deviations);
    made->assignPolylineOut(this);
    // Kept only when fully set up, so if a step above throws, the next call starts afresh.
    m_plotGenerator = made;
  }
  return *m_plotGenerator;
}

// Needs m_window and m_memoryDc. Answers false when no bitmap could be made, for instance for an
// empty output, and leaves the choice of another target to the caller.
bool ExGsGDIVectorizeDevice::makeBackBuffer() {
  std::shared_ptr<GdiBitmap> bitmap;
  if (colorDepth <= 8) {
    // A palette target: a bitmap of the target's depth and of the size of the bitmap it holds.
    const std::shared_ptr<GdiBitmap> selected =
        std::static_pointer_cast<GdiBitmap>(m_window->currentObject(gdi::OBJ_BITMAP));
    if (selected)
      bitmap =
          GdiBitmap::create(selected->width(), selected->height(), std::uint32_t(m_window->deviceCaps(gdi::PLANES)),
                            std::uint32_t(m_window->deviceCaps(gdi::BITSPIXEL)), nullptr);
  } else {
    const OdInt32 w = outputWidth(), h = outputHeight();
    if (w > 0 && h > 0) bitmap = GdiBitmap::createCompatible(*m_window, w, h);
  }
  if (!bitmap) return false;
  m_memoryDc->selectObject(bitmap);
  m_backBuffer = std::move(bitmap);
  const OdGsDCRect& r = outputRect();
  // Drawing uses device coordinates, so the output's lower corner is mapped to the bitmap's first
  // pixel: with an output starting at (10, 20), a point at (10, 20) lands on pixel (0, 0).
  m_memoryDc->setWindowOrgEx(std::min(r.minX, r.maxX), std::min(r.minY, r.maxY), nullptr);
  return true;
}

GdiDC* ExGsGDIVectorizeDevice::createDcStore() {
  m_store = nullptr;
  if (!m_window) return nullptr;
  const OdGiContext* context = OdGsBaseVectorizeDevice::drawingContext();
  // Plot output goes straight to the target even when double buffering is on.
  if (doubleBufferEnabled && !(context && context->plotOutputFlag())) {
    m_memoryDc = std::make_unique<GdiMemoryDC>();
    if (makeBackBuffer())
      m_store = m_memoryDc.get();
    else
      m_memoryDc.reset();
  }
  if (!m_store) m_store = m_window.get();
  return m_store;
}

void ExGsGDIVectorizeDevice::setOutputRect(const OdGsDCRect& rect) {
  setDeviceRect(GdiRect{rect.minX, rect.minY, rect.maxX, rect.maxY});
  OdGsBaseVectorizeDevice::setOutputRect(rect);
  // Without a back buffer there is nothing to resize, as m_store is already the target or still
  // unset.
  if (!m_backBuffer) return;
  m_backBuffer.reset();
  if (!makeBackBuffer()) {
    // No bitmap of the new size: go on drawing straight into the target.
    m_memoryDc.reset();
    m_store = m_window.get();
  }
}

bool ExGsGDIVectorizeDevice::assignBackdropColor(OdUInt32 color) {
  return OdGsBaseVectorizeDevice::assignBackdropColor(color & 0xFFFFFF);
}

void ExGsGDIVectorizeDevice::assignPalette(const OdUInt32* colors, int count) {
  // A null array or a negative count becomes an empty palette, which keeps the range built below
  // valid.
  if (!colors || count < 0) count = 0;
  // setPalette takes a 16-bit count, and a larger one would be cut: 65536 would become 0.
  count = std::min(count, 0xFFFF);
  std::vector<OdUInt32> cleared(colors, colors + count);
  for (OdUInt32& c : cleared) c &= 0xFFFFFF;
  OdGsBaseVectorizeDevice::assignPalette(cleared.data(), count);
  setPalette(cleared.data(), OdUInt16(count));
}

void ExGsGDIVectorizeDevice::beginDeviceDraw() {
  setColor(backdropColor());
  attachDc(drawingDc());
  setPlainPens(drawSelection);
  setNoRichOutput(drawDragging);
  GdiDC* dc = drawingDc();
  if (!dc) return;
  const std::vector<OdGsDCRect>& invalid = invalidRects();
  // Clipping comes before the clearing below, so only the invalid parts are cleared and the valid
  // picture around them stays.
  if (!invalid.empty()) {
    std::vector<GdiRect> rects;
    for (const OdGsDCRect& r : invalid) rects.push_back(GdiRect{r.minX, r.minY, r.maxX, r.maxY});
    pushClipRects(int(rects.size()), rects.data());
  }
  if (clearScreen && !isEverythingValid()) {
    const OdGsDCRect& r = outputRect();
    dc->rectangle(std::min(r.minX, r.maxX), std::min(r.minY, r.maxY), std::max(r.minX, r.maxX),
                  std::max(r.minY, r.maxY));
  }
}

void ExGsGDIVectorizeDevice::endDeviceDraw() {
  // The views' clips are strictly nested inside the device's; whatever is left is the device's.
  while (clipDepth() > 0) popClip();
  detachDc();
  presentBackBuffer();
}

void ExGsGDIVectorizeDevice::presentBackBuffer() {
  if (!m_backBuffer || !m_memoryDc || !m_window) return;
  // An aborted drawing is not copied, so the target keeps what it showed.
  if (abortRequested()) return;
  const OdGsDCRect& r = outputRect();
  const std::int32_t x = std::min(r.minX, r.maxX), y = std::min(r.minY, r.maxY);
  GdiPoint origin;
  // The copy reads from (0, 0), which must mean the bitmap's first pixel; with the drawing origin
  // still set, it would read from a shifted place.
  m_memoryDc->setWindowOrgEx(0, 0, &origin);
  m_window->bitBlt(x, y, outputWidth(), outputHeight(), m_memoryDc.get(), 0, 0, gdi::SRCCOPY);
  // Later updates draw in device coordinates again.
  m_memoryDc->setWindowOrgEx(origin.x, origin.y, nullptr);
}

void ExGsGDIVectorizeDevice::presentViews() {
  if (!m_contextAttached) attachDeviceContext();
  // Without a back buffer every update redraws the whole output, unless a composite device draws it.
  if (!doubleBufferEnabled && !(stateFlags() & kAttachedToComposite)) invalidateEverything();
  beginDeviceDraw();
  try {
    ExGsCompositeClientDevice<OdGsBaseVectorizeDevice>::presentViews();
  } catch (...) {
    // Ends the drawing on failure too, or the clips and the attached context would carry over into
    // the next update.
    endDeviceDraw();
    throw;
  }
  endDeviceDraw();
}

namespace {

// Passes the requests of composeSnapshot to the device's virtual methods, so a derived device can
// supply its own picture.
class DeviceSnapshotCallback : public OdGiSnapshotImageCallback {
 public:
  explicit DeviceSnapshotCallback(ExGsGDIVectorizeDevice& device) : m_device(device) {}
  OdSmartPtr<OdGiRasterImage> wholeImage(OdGsBaseVectorizeDevice&) override { return m_device.snapshotSourceImage(); }
  OdSmartPtr<OdGiRasterImage> regionImage(OdGsBaseVectorizeDevice&, const OdGsDCRect& rect, bool partial) override {
    return m_device.snapshotRegionImage(rect, partial);
  }

 private:
  ExGsGDIVectorizeDevice& m_device;
};

}  // namespace

void ExGsGDIVectorizeDevice::getSnapShot(OdSmartPtr<OdGiRasterImage>& image, const OdGsDCRect& rect,
                                         const OdGsViewImpl* view) {
  DeviceSnapshotCallback callback(*this);
  composeSnapshot(*this, callback, image, rect, view);
}

OdSmartPtr<OdGiRasterImage> ExGsGDIVectorizeDevice::snapshotSourceImage() {
  return snapshotRegionImage(outputRect(), false);
}

OdSmartPtr<OdGiRasterImage> ExGsGDIVectorizeDevice::snapshotRegionImage(const OdGsDCRect& rect, bool) {
  const std::shared_ptr<GdiDC> target = m_window ? m_window : ExGsHandleTable::dcOf(m_windowHdcId);
  if (!target || !target->sourceBitmap()) return OdSmartPtr<OdGiRasterImage>();
  // The rectangle's y is measured upward from the bottom of the output.
  const std::int32_t x0 = std::min(rect.minX, rect.maxX);
  // With an output 100 high, a rectangle from y 10 to 30 starts at row 100 - 30 = 70 and covers
  // rows 70 to 89. The 64-bit subtraction and the clamp keep extreme coordinates from overflowing.
  const std::int32_t y0 = std::int32_t(std::clamp<OdInt64>(OdInt64(outputHeight()) - std::max(rect.minY, rect.maxY),
                                                           std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
  const OdUInt32 w = OdUInt32(std::abs(OdInt64(rect.maxX) - rect.minX));
  const OdUInt32 h = OdUInt32(std::abs(OdInt64(rect.maxY) - rect.minY));
  OdSmartPtr<OdGiSnapshotImageImpl> image = OdRxObjectImpl<OdGiSnapshotImageImpl>::createObject();
  image->imageWidth = w;
  image->imageHeight = h;
  image->imagePixelFormat.redShift = 16, image->imagePixelFormat.redBits = 8;
  image->imagePixelFormat.greenShift = 8, image->imagePixelFormat.greenBits = 8;
  image->imagePixelFormat.blueBits = 8, image->imagePixelFormat.bitsPerEntry = 24;
  const OdUInt64 bytes = OdUInt64(image->rowByteSize()) * h;
  // Checked before the buffer is allocated: an image of more than 1 GiB is refused.
  if (bytes > (OdUInt64(1) << 30)) throw OdError(eOutOfMemory);
  image->pixelData.assign(std::size_t(bytes), 0);
  for (OdUInt32 y = 0; y < h; ++y) {
    // Rows are stored bottom up: of 20 rows, the top one read goes to row 19.
    OdUInt8* row = image->pixelData.data() + std::size_t(h - 1 - y) * image->rowByteSize();
    for (OdUInt32 x = 0; x < w; ++x) {
      GdiColorRef c = 0;
      // A pixel that cannot be read stays black from the zero fill.
      if (!target->sourcePixel(x0 + std::int32_t(x), y0 + std::int32_t(y), c)) continue;
      row[3 * x] = OdUInt8(gdiBlue(c)), row[3 * x + 1] = OdUInt8(gdiGreen(c)), row[3 * x + 2] = OdUInt8(gdiRed(c));
    }
  }
  return OdSmartPtr<OdGiRasterImage>(image.get());
}
