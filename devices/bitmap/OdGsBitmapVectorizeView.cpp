/*
 * Turns the geometry of a view into pixel calls on the device's BitmapCanvas. BitmapVectorizer
 * translates the current traits into the view's BitmapDrawState and limits the canvas to the
 * view's part of the picture for the length of a pass. BitmapGeometry reads that state when
 * points, polylines and triangles reach it, rounds their coordinates and picks the canvas call. An
 * image is bound to the canvas before its faces arrive and released after them, so one triangle
 * path serves plain and textured faces. The canvas belongs to the device, the bytes of the clip
 * mask to the view.
 */
#include "devices/bitmap/OdGsBitmapVectorizeView.h"

#include <algorithm>
#include <cmath>

#include "devices/bitmap/OdGsBitmapVectorizeDevice.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "gi/interfaces/OdGiVertexData.h"
#include "gi/raster/OdGiRasterImageDesc.h"
#include "gi/raster/OdRasterConvertPE.h"
#include "compat/OdGpc.h"
#include "runtime/base/OdCmRawColor.h"
#include "runtime/errors/OdError.h"

namespace {

// A colour word (red in the low byte) of the traits' colour.
OdUInt32 colorWordOf(const OdCmRawColor& color, const std::vector<OdUInt32>& palette) {
  // The raw value of a true colour has blue in its low byte, so the outer bytes change places:
  // 0xFF8000 becomes 0x0080FF. Palette entries already have red there and only lose their top
  // byte.
  const OdUInt8 method = color.colorMethod();
  if (method == OdCmRawColor::kColorIndex || method == OdCmRawColor::kIndexedKeepsIndex) {
    const OdUInt32 index = OdUInt16(color.rawValue() & 0xFFFF);
    if (palette.empty()) {
      const OdUInt32 rgb = OdCmRawColor::rgbOfColorIndex(OdUInt16(index));
      return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
    }
    if (index >= palette.size()) throw OdError_InvalidIndex();
    return palette[index] & 0xFFFFFF;
  }
  const OdUInt32 v = color.rawValue();
  return (v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF);
}

// A vertex colour: its bytes 0, 1, 2 as blue, green, red; a colour index the palette holds as its entry.
OdUInt32 vertexColorWord(const OdCmRawColor& color, const std::vector<OdUInt32>& palette) {
  const OdUInt8 method = color.colorMethod();
  const OdUInt32 index = OdUInt16(color.rawValue() & 0xFFFF);
  if ((method == OdCmRawColor::kColorIndex || method == OdCmRawColor::kIndexedKeepsIndex) && index < palette.size())
    return palette[index] & 0xFFFFFF;
  const OdUInt32 v = color.rawValue();
  return (v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF);
}

// Only a top byte of 2 says that the low byte holds an opacity: 0x02000080 gives 128, and every
// other kind counts as opaque.
OdUInt32 opacityOf(OdUInt32 transparency) { return (transparency >> 24) == 2 ? (transparency & 0xFF) : 255; }

}  // namespace

void BitmapVectorizer::traitsChangedNotice() {
  if (!m_bitmapView) return;
  OdGsBitmapVectorizeDevice* device = m_bitmapView->bitmapDevice();
  const OdGiEffectiveTraitsData& traits = effectiveTraits();
  BitmapDrawState& state = m_bitmapView->drawState();
  static const std::vector<OdUInt32> kNoPalette;
  // The colour word has its top byte clear, so the opacity can be put there: 128 with pure red
  // gives 0x800000FF.
  state.drawColor =
      opacityOf(traits.transparency) << 24 | colorWordOf(traits.color, device ? device->palette() : kNoPalette);
  // A lineweight of zero or below gives 0 pixels, and emitPolylinePoints then draws thin lines.
  state.lineweightPixels = traits.lineweight > 0 ? m_bitmapView->lineweightToPixels(traits.lineweight) : 0;
}

void BitmapVectorizer::viewPass() {
  OdGsBitmapVectorizeDevice* device = m_bitmapView ? m_bitmapView->bitmapDevice() : nullptr;
  if (device && device->viewCount() > 1) {
    // The view's rectangle on the device, within its viewport.
    const OdInt32 w = device->outputWidth(), h = device->outputHeight();
    OdGeFlatPoint ll, ur;
    m_bitmapView->normalizedViewport(ll, ur);
    OdInt32 x0 = OdInt32(std::lround(w * ll.x)), x1 = OdInt32(std::lround(w * ur.x));
    // Viewport fractions count y upwards and device rows downwards, hence the subtraction from h:
    // with h 100, a view from 0 to 0.5 gets 100 and 50, which the swap below puts in order.
    OdInt32 y0 = h - OdInt32(std::lround(h * ll.y)), y1 = h - OdInt32(std::lround(h * ur.y));
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    const OdGsDCRect vp = m_bitmapView->deviceViewportCorners();
    x0 = std::max(x0, std::min(vp.minX, vp.maxX)), x1 = std::min(x1, std::max(vp.minX, vp.maxX));
    y0 = std::max(y0, std::min(vp.minY, vp.maxY)), y1 = std::min(y1, std::max(vp.minY, vp.maxY));
    device->setClipRect({x0, y1, x1, y0});
    // The mask takes its size from the clip rectangle, so setClipRect has to come first.
    m_bitmapView->prepareClipMask();
  }
  // Undoes clip and mask however the base pass ends, by an exception too. The mask pointer refers
  // to this view's m_maskBytes and must not stay in the canvas for the next view.
  struct Reset {
    OdGsBitmapVectorizeDevice* device;
    ~Reset() {
      if (!device) return;
      device->canvas().setMask(nullptr, 0, 0, 0, 0);
      device->canvas().resetClip();
    }
  } reset{device};
  OdGsBaseVectorizer::viewPass();
}

void BitmapGeometry::emitPolylinePoints(OdInt32 count, const OdGePoint3d* points) {
  OdGsBitmapVectorizeDevice* device = m_view ? m_view->bitmapDevice() : nullptr;
  if (!device || count < 1 || !points) return;
  BitmapCanvas& canvas = device->canvas();
  const BitmapDrawState& state = m_view->drawState();
  // A single point has no segment, so it becomes a disc with the lineweight as its diameter (5
  // gives radius 2.5), or one pixel when the weight is 1 or less or pointLineweight is off.
  if (count == 1) {
    const OdInt32 x = roundPixelHalfUp(points[0].x), y = roundPixelHalfUp(points[0].y);
    if (state.pointLineweight && state.lineweightPixels > 1)
      canvas.drawDisc(x, y, state.lineweightPixels / 2.0, state.drawColor);
    else
      canvas.plotPixel(x, y, state.drawColor);
    return;
  }
  OdInt32 px = roundPixelHalfUp(points[0].x), py = roundPixelHalfUp(points[0].y);
  for (OdInt32 i = 1; i < count; ++i) {
    const OdInt32 x = roundPixelHalfUp(points[i].x), y = roundPixelHalfUp(points[i].y);
    // Without the caps and joins of square or flat styles, wide segments get round ends.
    if (state.lineweightPixels > 1)
      canvas.drawWideLine(px, py, x, y, state.lineweightPixels, state.drawColor);
    else
      canvas.drawThinLine(px, py, x, y, state.drawColor);
    px = x, py = y;
  }
}

// Vertex colours take precedence over a bound texture, and that over the flat draw colour. The
// corners are rounded the same way in all three, so triangles sharing a vertex agree on its pixel.
void BitmapGeometry::emitTriangle(const OdInt32* indices, const OdGeVector3d* normal) {
  (void)normal;
  OdGsBitmapVectorizeDevice* device = m_view ? m_view->bitmapDevice() : nullptr;
  const OdGePoint3d* v = currentVertices();
  const OdInt32 n = currentVertexCount();
  if (!device || !v || !indices) return;
  // Checked before anything is read, because the same indices address the vertices and the vertex
  // colours.
  for (int i = 0; i < 3; ++i)
    if (indices[i] < 0 || indices[i] >= n) throw OdError_InvalidIndex();
  const OdGePoint3d &a = v[indices[0]], &b = v[indices[1]], &c = v[indices[2]];
  BitmapCanvas& canvas = device->canvas();
  const OdUInt8 opacity = OdUInt8(m_view->drawState().drawColor >> 24);
  if (const OdGiVertexData* data = currentVertexData(); data && data->trueColors) {
    // Corner colours blended across the triangle, under the traits' opacity.
    OdUInt32 colors[3];
    for (int i = 0; i < 3; ++i) colors[i] = vertexColorWord(data->trueColors[indices[i]], device->palette());
    canvas.fillShadedTriangle(roundPixelHalfUp(a.x), roundPixelHalfUp(a.y), colors[0], roundPixelHalfUp(b.x),
                              roundPixelHalfUp(b.y), colors[1], roundPixelHalfUp(c.x), roundPixelHalfUp(c.y), colors[2],
                              opacity);
    return;
  }
  if (canvas.textureBound()) {
    canvas.fillTexturedTriangle(roundPixelHalfUp(a.x), roundPixelHalfUp(a.y), a, roundPixelHalfUp(b.x),
                                roundPixelHalfUp(b.y), b, roundPixelHalfUp(c.x), roundPixelHalfUp(c.y), c, opacity);
    return;
  }
  canvas.fillTriangle(roundPixelHalfUp(a.x), roundPixelHalfUp(a.y), roundPixelHalfUp(b.x), roundPixelHalfUp(b.y),
                      roundPixelHalfUp(c.x), roundPixelHalfUp(c.y), m_view->drawState().drawColor);
}

void BitmapGeometry::rasterOutputHook(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                      const OdGiRasterImage* image, bool transparency, double brightness,
                                      double contrast, double fade) {
  OdGsBitmapVectorizeDevice* device = m_view ? m_view->bitmapDevice() : nullptr;
  if (!device || !image) return;
  const OdUInt32 bits = image->bitsPerPixel();
  const bool sampled = bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32;
  // Brightness 50, contrast 50 and fade 0 change nothing; the tolerance keeps rounding noise from
  // forcing a conversion.
  const bool levels = std::fabs(brightness - 50) > 1e-10 || std::fabs(contrast - 50) > 1e-10 || std::fabs(fade) > 1e-10;
  OdGiRasterImagePtr bound(const_cast<OdGiRasterImage*>(image));
  if (levels || !sampled) {
    // Colour values of 24 bits, 32 with alpha when transparency is wanted, blue in the low byte.
    OdGiRasterImageDescPtr target = OdGiRasterImageDesc::createObject();
    target->m_width = image->widthInPixels();
    target->m_height = image->heightInPixels();
    target->m_bitsPerPixel = transparency ? 32 : 24;
    target->m_layout =
        transparency ? OdGiPixelLayout{16, 8, 8, 8, 0, 8, 24, 8, 32} : OdGiPixelLayout{16, 8, 8, 8, 0, 8, 0, 0, 24};
    // Rows are padded to 4 bytes: at 24 bits, 5 pixels take 15 bytes and are stored in 16.
    target->m_rowAlignment = 4;
    const std::vector<OdUInt32>& palette = device->palette();
    bound = convertThroughRasterProcessor(image, true, brightness, contrast, fade, palette.empty() ? 0 : palette[0],
                                          false, false, false, target.get(), false);
  }
  device->canvas().bindTextureMapping(bound.get(), transparency, origin, u, v);
}

void BitmapGeometry::finishOutputHook() {
  // Without the release emitTriangle would go on filling later plain faces with this image.
  if (OdGsBitmapVectorizeDevice* device = m_view ? m_view->bitmapDevice() : nullptr) device->canvas().releaseTexture();
}

OdGsBitmapVectorizeView::OdGsBitmapVectorizeView() {
  m_vectorizer.attachView(this);
  m_vectorizer.bindBitmapView(this);
  m_geometry.bindBitmapView(this);
  m_geometry.bindContext(&m_vectorizer);
  OdGiDeviationValues deviations;
  // The points are later rounded to whole pixels, so a deviation of 0.5 is half a pixel.
  deviations.resizeFilled(5, 0.5);
  m_geometry.assignDeviationValues(deviations);
  m_vectorizer.vectorizerOutput().routeTo(m_geometry);
}

OdGsBaseVectorizer* OdGsBitmapVectorizeView::obtainVectorizer(bool forUpdate) {
  (void)forUpdate;
  // The one vectorizer is a member of the view and serves every request, so the caller must not
  // delete it.
  return &m_vectorizer;
}

void OdGsBitmapVectorizeView::setRenderingStyle(OdInt32 style) {
  OdGsBaseVectorizeView::setRenderingStyle(
      styleWithoutShading(style, bitmapDevice() && bitmapDevice()->enableSoftwareHlr()));
}

bool OdGsBitmapVectorizeView::prepareClipMask() {
  OdGsBitmapVectorizeDevice* device = bitmapDevice();
  const std::vector<OdInt32>& counts = clipContourCounts();
  const std::vector<OdGeFlatPoint>& points = clipContourPoints();
  if (!device || counts.empty()) return false;
  BitmapCanvas& canvas = device->canvas();
  const BitmapClipRect clip = canvas.clipRect();
  if (clip.x1 - clip.x0 < 1 || clip.y1 - clip.y0 < 1) return false;
  // Both ends of the clip belong to it: x from 10 to 19 makes 10 columns.
  const OdInt32 width = clip.x1 + 1 - clip.x0, height = clip.y1 + 1 - clip.y0;
  // With all bytes zero nothing is drawable until a triangle marks it. The canvas works on this
  // buffer, so it must not be resized while the mask is set.
  m_maskBytes.assign(std::size_t(width) * std::size_t(height), 0);
  canvas.setMask(m_maskBytes.data(), clip.x0, clip.y0, width, height);

  // The contours as one polygon; its even-odd area as triangles marks the drawable pixels.
  std::vector<gpc_vertex> vertices;
  std::vector<gpc_vertex_list> contours;
  std::vector<int> holes;
  std::size_t next = 0;
  // All counts are checked before a contour gets its pointer, so none can run past the points.
  for (OdInt32 n : counts) {
    if (n < 0 || next + std::size_t(n) > points.size()) throw OdError_InvalidIndex();
    next += std::size_t(n);
  }
  // The contours point into this vector, so it is filled completely before the first pointer is
  // taken; growing it later would leave them dangling.
  vertices.reserve(next);
  for (std::size_t i = 0; i < next; ++i) vertices.push_back({points[i].x, points[i].y});
  next = 0;
  for (OdInt32 n : counts) {
    contours.push_back({n, vertices.data() + next});
    // No contour is marked as a hole. The even-odd rule decides by nesting, so a square inside
    // another becomes an area where nothing is drawn.
    holes.push_back(0);
    next += std::size_t(n);
  }
  gpc_polygon polygon{int(contours.size()), holes.data(), contours.data()};
  gpc_tristrip strips{0, nullptr};
  gpcTristripsOf(&polygon, GpcFillRule::kEvenOdd, &strips);
  struct Free {
    gpc_tristrip* t;
    ~Free() { gpc_free_tristrip(t); }
  } release{&strips};
  auto devicePoint = [](const gpc_vertex& v, OdInt32& x, OdInt32& y) {
    // Clamped while still a double, because converting a value that OdInt32 cannot hold is
    // undefined.
    x = OdInt32(std::clamp(std::round(v.x), -1073741824.0, 1073741824.0));
    y = OdInt32(std::clamp(std::round(v.y), -1073741824.0, 1073741824.0));
  };
  for (int s = 0; s < strips.num_strips; ++s) {
    const gpc_vertex_list& strip = strips.strip[s];
    // Each vertex from the third on closes a triangle with the two before it: 5 vertices make 3
    // triangles.
    for (int i = 2; i < strip.num_vertices; ++i) {
      OdInt32 ax, ay, bx, by, cx, cy;
      devicePoint(strip.vertex[i - 2], ax, ay);
      devicePoint(strip.vertex[i - 1], bx, by);
      devicePoint(strip.vertex[i], cx, cy);
      canvas.markMaskTriangle(ax, ay, bx, by, cx, cy);
    }
  }
  return true;
}

OdGsBitmapVectorizeDevice* OdGsBitmapVectorizeView::bitmapDevice() const {
  // The cast is unchecked, so the view relies on being owned by a bitmap device. Null stays null,
  // and the callers here test for it.
  return static_cast<OdGsBitmapVectorizeDevice*>(owningDevice());
}
