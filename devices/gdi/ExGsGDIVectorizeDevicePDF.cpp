#include "devices/gdi/ExGsGDIVectorizeDevicePDF.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <new>
#include <vector>

#include "devices/gdi/ExGdiOutputTarget.h"
#include "devices/gdi/ExGdiTargetOutput.h"
#include "devices/gdi/RasterAdjustment.h"
#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "gi/conveyor/OdGiConveyorContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "gi/interfaces/OdGiPolyline.h"
#include "gi/interfaces/OdGiVertexData.h"
#include "gi/raster/OdGiRasterImage.h"
#include "runtime/base/OdCmRawColor.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

// The draw flag of a fill in the drawing's background colour (a text frame that masks what lies
// under it): its colour is the background, which the back end's contrast rule would turn black.
constexpr OdUInt32 kBackgroundColorFillFlag = 0x10000;

// A failure of the back end loses that primitive only; the drawing goes on, and the back end
// counts it.
template <class Draw>
void guarded(ExGdiOutputBackEnd& backEnd, Draw&& draw) {
  try {
    draw();
  } catch (const OdError& error) {
    backEnd.noteFailure(error.fullDescription(), error.code() == eOutOfMemory);
  } catch (const std::bad_alloc& error) {
    backEnd.noteFailure(OdString(error.what()), true);
  } catch (const std::exception& error) {
    backEnd.noteFailure(OdString(error.what()));
  } catch (...) {
    backEnd.noteFailure(OdString("an unknown error"));
  }
}

}  // namespace

ExGsGDIVectorizeDevicePDF::ExGsGDIVectorizeDevicePDF()
    : ExGsGDIVectorizeDevicePDF(ExGsDeviceProperties::kImageDevice) {}

ExGsGDIVectorizeDevicePDF::ExGsGDIVectorizeDevicePDF(ExGsDeviceProperties::Kind properties)
    : ExGsGDIVectorizeDevice(properties) {
  // Its views keep their root drawables in the order given.
  setStateFlags(kOrdersRootDrawables, false);
}

ExGsGDIVectorizeDevicePDF::~ExGsGDIVectorizeDevicePDF() { releaseOutput(); }

void ExGsGDIVectorizeDevicePDF::releaseOutput() {
  if (m_target && m_ownBackEnd) {
    m_target->failedPrimitives = m_ownBackEnd->failedPrimitives;
    m_target->firstFailure = m_ownBackEnd->firstFailure;
    m_target->lostForMemory = m_ownBackEnd->lostForMemory;
  }
  m_backEnd = nullptr;
  m_ownBackEnd.reset();
  m_target = nullptr;
}

void ExGsGDIVectorizeDevicePDF::setOutputTarget(ExGdiOutputTarget* target) {
  releaseOutput();
  if (!target) return;
  m_ownBackEnd = ExGdiTargetOutput::forTarget(target->target);
  m_target = target;
  m_backEnd = m_ownBackEnd.get();
}

ExGdiOutputTarget* ExGsGDIVectorizeDevicePDF::outputTarget() const { return m_target.get(); }

void ExGsGDIVectorizeDevicePDF::setOutputBackEnd(ExGdiOutputBackEnd* backEnd) {
  releaseOutput();
  m_backEnd = backEnd;
}

void ExGsGDIVectorizeDevicePDF::receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d& u,
                                                   const OdGeVector3d& v, const OdGiRasterImage* image,
                                                   const OdGeFlatPoint* boundary, OdUInt32 boundaryCount,
                                                   bool transparency, double brightness, double contrast, double fade) {
  if (!m_backEnd || !image) return;
  const double det = u.x * v.y - u.y * v.x;
  if (!std::isfinite(det) || std::fabs(det) <= 1e-12) return;
  // The image's own levels and fade make a converted copy, which is drawn in its place; a copy
  // that cannot be made loses this picture only.
  OdGiRasterImagePtr adjusted;
  bool converted = true;
  guarded(*m_backEnd, [&] {
    converted = false;
    adjusted = adjustedRasterImage(*image, brightness, contrast, fade, paletteEntry(0));
    converted = true;
  });
  if (!converted) return;
  if (!adjusted.isNull()) image = adjusted.get();
  const OdUInt32 width = image->widthInPixels(), height = image->heightInPixels(), bpp = image->bitsPerPixel();
  const OdUInt64 rowSize = image->rowByteSize();
  if (width == 0 || height == 0 || bpp == 0 || bpp > 32 || rowSize < (OdUInt64(width) * bpp + 7) / 8) return;
  if (rowSize * height > (OdUInt64(1) << 30)) throw OdError(eOutOfMemory);
  std::vector<OdUInt8> copy;
  const OdUInt8* rows = image->rowsPointer();
  if (!rows) {
    copy.resize(std::size_t(rowSize * height));
    image->copyRows(copy.data(), 0, height);
    rows = copy.data();
  }
  // Only as many pixels as the device shows (twice over) are taken from a large picture.
  auto kept = [](OdUInt32 count, double devicePixels) {
    const double limit = std::max(2.0 * devicePixels + 2.0, 1.0);
    return count > limit ? std::max<OdUInt32>(1, OdUInt32(limit)) : count;
  };
  const OdUInt32 outW = kept(width, std::hypot(u.x, u.y) * width);
  const OdUInt32 outH = kept(height, std::hypot(v.x, v.y) * height);
  if (OdUInt64(outW) * outH > (OdUInt64(1) << 26)) return;

  const OdUInt32 background = paletteEntry(0);
  const OdUInt32 foreground = m_backEnd->drawColor & 0xFFFFFF;
  auto luminance = [](OdUInt32 c) {
    return 30 * int(c & 0xFF) + 59 * int((c >> 8) & 0xFF) + 11 * int((c >> 16) & 0xFF);
  };
  const int darkIndex = bpp == 1 && luminance(image->paletteColor(0)) > luminance(image->paletteColor(1)) ? 1 : 0;
  // Straight ARGB of the picture's pixel (x, y from the top); 0 (clear) where nothing is painted.
  auto argbOf = [](OdUInt32 colorRef) {
    return 0xFF000000u | ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
  };
  auto sample = [&](OdUInt32 x, OdUInt32 y) -> OdUInt32 {
    const OdUInt8* row = rows + std::size_t(height - 1 - y) * std::size_t(rowSize);
    switch (bpp) {
      case 32: {
        const OdUInt8* p = row + std::size_t(x) * 4;
        if (transparency && p[3] == 0) return 0;
        return 0xFF000000u | (OdUInt32(p[2]) << 16) | (OdUInt32(p[1]) << 8) | p[0];
      }
      case 24: {
        const OdUInt8* p = row + std::size_t(x) * 3;
        return 0xFF000000u | (OdUInt32(p[2]) << 16) | (OdUInt32(p[1]) << 8) | p[0];
      }
      case 16: {
        const OdUInt32 w = OdUInt32(row[std::size_t(x) * 2]) | (OdUInt32(row[std::size_t(x) * 2 + 1]) << 8);
        return 0xFF000000u | (((w >> 10) & 31) * 255 / 31 << 16) | (((w >> 5) & 31) * 255 / 31 << 8) |
               ((w & 31) * 255 / 31);
      }
      default: {
        if (bpp > 8) return 0;
        const OdUInt64 bit = OdUInt64(x) * bpp;
        const int shift = 8 - int(bit % 8) - int(bpp);
        const int index = shift >= 0 ? (row[bit / 8] >> shift) & ((1 << bpp) - 1) : 0;
        if (bpp == 1) {
          // Two-colour pictures draw their dark pixels in the current colour.
          if (index == darkIndex) return argbOf(foreground);
          return transparency ? 0 : argbOf(background);
        }
        if (OdUInt32(index) >= image->paletteColorCount()) return 0;
        if (index == image->optionalColorValue() && transparency) return 0;
        const OdUInt32 c = image->paletteColor(index);
        return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
      }
    }
  };
  std::vector<OdUInt32> pixels(std::size_t(outW) * outH);
  for (OdUInt32 y = 0; y < outH; ++y) {
    const OdUInt32 sy = std::min<OdUInt32>(height - 1, OdUInt32((y + 0.5) * height / outH));
    for (OdUInt32 x = 0; x < outW; ++x) {
      const OdUInt32 sx = std::min<OdUInt32>(width - 1, OdUInt32((x + 0.5) * width / outW));
      pixels[std::size_t(y) * outW + x] = sample(sx, sy);
    }
  }
  // The clip boundary is in the picture's pixels (centres at whole numbers, y down).
  const double H = height;
  auto toDevice = [&](double x, double y) { return origin + u * x + v * (H - y); };
  std::vector<OdGePoint3d> clip;
  if (boundary && boundaryCount == 2) {
    const OdGeFlatPoint& a = boundary[0];
    const OdGeFlatPoint& b = boundary[1];
    for (const OdGeFlatPoint& c : {a, OdGeFlatPoint(b.x, a.y), b, OdGeFlatPoint(a.x, b.y)})
      clip.push_back(toDevice(c.x + 0.5, c.y + 0.5));
  } else if (boundary && boundaryCount > 2) {
    for (OdUInt32 i = 0; i < boundaryCount; ++i) clip.push_back(toDevice(boundary[i].x + 0.5, boundary[i].y + 0.5));
  }
  const OdGeVector3d pixelU = u * (double(width) / outW), pixelV = v * (double(height) / outH);
  guarded(*m_backEnd, [&] {
    m_backEnd->drawPicture(origin, pixelU, pixelV, OdInt32(outW), OdInt32(outH), pixels.data(), OdInt32(clip.size()),
                           clip.empty() ? nullptr : clip.data());
  });
}

OdGsViewImplPtr ExGsGDIVectorizeDevicePDF::createView() {
  return OdGsViewImplPtr(OdRxObjectImpl<ExGDIVectorizeViewPDF>::createObject().get());
}

void ExGsGDIVectorizeDevicePDF::setColor(GdiColorRef color) {
  if (m_backEnd) m_backEnd->drawColor = color & 0xFFFFFF;
  ExGsGDIVectorizeDevice::setColor(color);
}

void ExGsGDIVectorizeDevicePDF::setColorIndex(OdUInt16 index) {
  if (!m_backEnd) {
    ExGsGDIVectorizeDevice::setColorIndex(index);
    return;
  }
  // The output takes the converter's own palette; the context keeps its colour.
  m_backEnd->drawColorIndex = index;
  if (index < paletteSize()) m_backEnd->drawColor = m_backEnd->colorOfIndex(index);
}

void ExGsGDIVectorizeDevicePDF::setEntityColor(OdUInt32 color) {
  if (m_backEnd) {
    m_backEnd->drawColor = gdiRgb(int((color >> 16) & 0xFF), int((color >> 8) & 0xFF), int(color & 0xFF));
    // A true colour has no index: the previous entity's must not make it count as indexed (an
    // indexed colour sets its own through setColorIndex below).
    m_backEnd->drawColorIndex = 0xFFFF;
  }
  ExGsGDIVectorizeDevice::setEntityColor(color);
}

void ExGsGDIVectorizeDevicePDF::setTraitsLineweight(OdInt32 hundredthsOfMm) {
  if (m_backEnd) m_backEnd->drawLineweight = hundredthsOfMm > 0 ? hundredthsOfMm : 0;
}

void ExGsGDIVectorizeDevicePDF::setFillStyle(OdInt32 code) {
  ExGsGDIVectorizeDevice::setFillStyle(code);
  if (m_backEnd) m_backEnd->fillSolid = fillStyle() == 64;
}

void ExGsGDIVectorizeDevicePDF::clipBackEndToRects(int count, const GdiRect* rectangles) {
  if (!m_backEnd || count <= 0 || !rectangles) return;
  for (int i = 0; i < count; ++i) {
    const GdiRect& r = rectangles[i];
    // A view far off the device has corners at the ends of the integers: the sizes and the grown
    // corners are worked out wider, the corners kept within the integers.
    const std::int64_t left = std::min(r.left, r.right), right = std::max(r.left, r.right);
    const std::int64_t top = std::min(r.top, r.bottom), bottom = std::max(r.top, r.bottom);
    // A rectangle of a pixel or less (a view not placed on the device) lets nothing through;
    // others grow by a pixel each way for the lines along their edges.
    const bool none = right - left <= 1 && bottom - top <= 1;
    const std::int64_t grow = none ? 0 : 1;
    const auto clamped = [](std::int64_t v) {
      return std::int32_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                   std::numeric_limits<std::int32_t>::max()));
    };
    const std::int32_t x0 = clamped(left - grow), x1 = none ? x0 : clamped(right + grow);
    const std::int32_t y0 = clamped(top - grow), y1 = none ? y0 : clamped(bottom + grow);
    const GdiPoint corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    const int four = 4;
    m_backEnd->fillSolid = false;
    guarded(*m_backEnd, [&] { m_backEnd->drawPolygons(corners, &four, 1, true); });
  }
}

void ExGsGDIVectorizeDevicePDF::pushClipRect(const GdiPoint& cornerA, const GdiPoint& cornerB) {
  const GdiRect rect{cornerA.x, cornerA.y, cornerB.x, cornerB.y};
  clipBackEndToRects(1, &rect);
  ExGsGDIVectorizeDevice::pushClipRect(cornerA, cornerB);
}

void ExGsGDIVectorizeDevicePDF::pushClipRects(int count, const GdiRect* rectangles) {
  clipBackEndToRects(count, rectangles);
  ExGsGDIVectorizeDevice::pushClipRects(count, rectangles);
}

void ExGsGDIVectorizeDevicePDF::pushClipPolygons(const GdiPoint* points, const int* counts, int polygonCount) {
  if (!m_backEnd) {
    ExGsGDIVectorizeDevice::pushClipPolygons(points, counts, polygonCount);
    return;
  }
  m_backEnd->fillSolid = false;
  guarded(*m_backEnd, [&] { m_backEnd->drawPolygons(points, counts, polygonCount, true); });
}

void ExGsGDIVectorizeDevicePDF::popClip() {
  if (m_backEnd) guarded(*m_backEnd, [&] { m_backEnd->resetClipToOutput(); });
  if (clipDepth() > 0) ExGsGDIVectorizeDevice::popClip();
}

OdGiClipBox ExGsGDIVectorizeDevicePDF::outputClipBox() const {
  const OdGsDCRect& r = outputRect();
  const double x0 = std::min(r.minX, r.maxX), x1 = std::max(r.minX, r.maxX);
  const double y0 = std::min(r.minY, r.maxY), y1 = std::max(r.minY, r.maxY);
  // Wide enough that no pen reaches into the picture from the cut ends.
  const double margin = std::max({x1 - x0, y1 - y0, 256.0});
  return OdGiClipBox{x0 - margin, y0 - margin, x1 + margin, y1 + margin};
}

void ExGsGDIVectorizeDevicePDF::receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                                                const OdGeVector3d* extrusion, OdInt32 baseMarker) {
  if (!m_backEnd || count <= 0 || !points || !extrusion ||
      extrusion->x * extrusion->x + extrusion->y * extrusion->y <= 0.25 ||
      (extendedLineweights() && lineweight() > 1)) {
    ExGsGDIVectorizeDevice::receivePolyline(count, points, normal, extrusion, baseMarker);
    return;
  }
  const OdGiClipBox box = outputClipBox();
  if (box.holdsAll(count, points)) {
    guarded(*m_backEnd, [&] { m_backEnd->drawExtrudedPolyline(count, points, *extrusion); });
    return;
  }
  odgiClipPolylineToBox(box, count, points, [&](OdInt32 n, const OdGePoint3d* piece) {
    guarded(*m_backEnd, [&] { m_backEnd->drawExtrudedPolyline(n, piece, *extrusion); });
  });
}

void ExGsGDIVectorizeDevicePDF::emitPolylinePoints(OdInt32 count, const OdGePoint3d* points) {
  if (!m_backEnd) {
    ExGsGDIVectorizeDevice::emitPolylinePoints(count, points);
    return;
  }
  if (count <= 0 || !points) return;
  const OdGiClipBox box = outputClipBox();
  if (box.holdsAll(count, points)) {
    guarded(*m_backEnd, [&] { m_backEnd->drawPolyline(count, points); });
    return;
  }
  odgiClipPolylineToBox(box, count, points, [&](OdInt32 n, const OdGePoint3d* piece) {
    guarded(*m_backEnd, [&] { m_backEnd->drawPolyline(n, piece); });
  });
}

ExGsGDIVectorizeDevicePDF::PolygonFill ExGsGDIVectorizeDevicePDF::classifyPolygonFill(const PolygonFillCase& c) {
  if (!c.fillTypeAlways) return kOwnPolygon;
  if (c.backgroundColor) return kBackgroundFill;
  switch (c.fillKind) {
    case OdGiContext::kFillMText:
    case OdGiContext::kFillPaperHatch: return kOwnPolygon;
    // A layout's paper is filled in the paper colour, which the back end's contrast rule would
    // turn into a black sheet hiding the whole layout: it is filled as the background, as
    // viewports are.
    case OdGiContext::kFillSheet: return kBackgroundFill;
    case OdGiContext::kFillProxy: return c.fillAlways ? kFillPolygon : kBackgroundFill;
    case OdGiContext::kFillAttribute: return c.colorMode == 1 ? kOwnPolygon : kFillPolygon;
    case OdGiContext::kFillWipeout: return c.fillStyle == 64 || c.fillStyle == 73 ? kNoPolygon : kFillPolygon;
    default: return kFillPolygon;
  }
}

ExGsGDIVectorizeDevicePDF::PolygonFillCase ExGsGDIVectorizeDevicePDF::currentPolygonFillCase() const {
  PolygonFillCase c;
  const OdGiConveyorContext* context = conveyorContext();
  const OdGiEffectiveTraitsData* traits = effectiveTraits();
  c.fillTypeAlways = traits && traits->fillType == 1;
  c.backgroundColor = traits && (traits->drawFlags & kBackgroundColorFillFlag) != 0;
  c.fillAlways = m_fillAlways;
  c.fillStyle = fillStyle();
  c.colorMode = m_backEnd ? m_backEnd->colorMode() : 0;
  // The drawing's context knows what the drawable is; asked only when the answer matters.
  if (c.fillTypeAlways && !c.backgroundColor && context) {
    const OdGiDrawable* drawable = context->activeDrawable();
    OdGiConveyorContext* asking = const_cast<OdGiConveyorContext*>(context);
    const OdGiContext* drawing = drawable ? asking->contextOfDrawing() : nullptr;
    if (drawing) c.fillKind = drawing->drawableFillKind(drawable);
  }
  return c;
}

void ExGsGDIVectorizeDevicePDF::emitPolygonPoints(OdInt32 count, const OdGePoint3d* points,
                                                  const OdGeVector3d* normal) {
  if (!m_backEnd) {
    ExGsGDIVectorizeDevice::emitPolygonPoints(count, points, normal);
    return;
  }
  if (count <= 0 || !points) return;
  if (const OdGiClipBox box = outputClipBox(); !box.holdsAll(count, points)) {
    odgiClipPolygonToBox(box, count, points, m_clipped);
    if (m_clipped.isEmpty()) return;
    const OdGePoint3dArray clipped = m_clipped;  // held: the simplifier may come back here
    emitPolygonPoints(static_cast<OdInt32>(clipped.size()), clipped.getPtr(), normal);
    return;
  }
  if (const OdGiEffectiveTraitsData* current = effectiveTraits();
      current && (current->flags & (kGiTraitsLayerOff | kGiTraitsLayerFrozen)) == 0) {
    m_fillAlways = current->fillType == 1;
    m_backEnd->fillSolid = m_fillAlways;
  }
  const OdInt32 style = fillStyle();
  if (style != 64 && style != 73) {
    guarded(*m_backEnd, [&] { m_backEnd->drawClosedPolyline(count, points); });
    return;
  }
  if (drawingText()) {
    // Glyphs are filled as the text's traits say, whatever draws them: their faces with holes
    // come here as triangles, whose outlines would make such letters bolder than the rest.
    const OdGiEffectiveTraitsData* traits = effectiveTraits();
    const bool filled = traits && traits->fillType == 1;
    guarded(*m_backEnd, [&] {
      if (!filled)
        m_backEnd->drawClosedPolyline(count, points);
      else if (!m_backEnd->fillGlyph(points, &count, 1))
        m_backEnd->fillPolygon(count, points);
    });
    return;
  }
  switch (classifyPolygonFill(currentPolygonFillCase())) {
    case kOwnPolygon: OdGiGeometrySimplifier::emitPolygonPoints(count, points, normal); return;
    case kBackgroundFill: guarded(*m_backEnd, [&] { m_backEnd->fillWithBackground(count, points); }); return;
    case kNoPolygon:
      if (count == 4) return;
      [[fallthrough]];
    default: fillFigurePiece(count, points, nullptr);
  }
}

void ExGsGDIVectorizeDevicePDF::fillPieceNow(OdInt32 count, const OdGePoint3d* points, const GdiPoint* face) {
  if (!face) {
    guarded(*m_backEnd, [&] { m_backEnd->fillPolygon(count, points); });
    return;
  }
  const bool wasSolid = m_backEnd->fillSolid;
  m_backEnd->fillSolid = true;
  guarded(*m_backEnd, [&] { m_backEnd->fillPointList(count, face); });
  m_backEnd->fillSolid = wasSolid;
}

void ExGsGDIVectorizeDevicePDF::fillFigurePiece(OdInt32 count, const OdGePoint3d* points, const GdiPoint* face) {
  if (drawingText()) {
    // A face of a glyph, whatever fills it.
    bool done = false;
    guarded(*m_backEnd, [&] { done = m_backEnd->fillGlyph(points, &count, 1); });
    if (!done) fillPieceNow(count, points, face);
    return;
  }
  if (count < 3 || m_widePolyline || !m_backEnd->takesNarrowFillsAsLines()) {
    fillPieceNow(count, points, face);
    return;
  }
  const std::size_t piece = m_figure.pieceCount();
  if (!m_figure.addPiece(count, points, {m_backEnd->drawColor, m_backEnd->drawColorIndex})) {
    // A wide piece's part is wide: it is filled as it comes.
    fillPieceNow(count, points, face);
  } else {
    m_waiting.push_back({piece, m_waitingFaces.size(), face != nullptr});
    if (face) m_waitingFaces.insert(m_waitingFaces.end(), face, face + count);
  }
  if (m_figureDepth == 0) finishFigure();
}

// A figure narrower than a pixel would keep only the pixels whose centres it covers, and vanish as
// the picture gets smaller: its centre line is drawn in place of its fills. Wider figures are
// filled as they came.
void ExGsGDIVectorizeDevicePDF::finishFigure() {
  if (m_figure.empty()) return;
  std::vector<char> narrow;
  const std::vector<NarrowFillFigure::CentreLine> lines = m_figure.narrowParts(narrow);
  // Each piece is drawn in its own colour; the colour given last stays the current one.
  const OdUInt32 color = m_backEnd->drawColor;
  const OdUInt16 index = m_backEnd->drawColorIndex;
  // Narrow pieces of wide parts, as they came.
  for (const WaitingFill& waiting : m_waiting) {
    if (narrow[waiting.piece]) continue;
    m_backEnd->drawColor = m_figure.pieceColour(waiting.piece).color;
    m_backEnd->drawColorIndex = m_figure.pieceColour(waiting.piece).index;
    fillPieceNow(m_figure.piecePointCount(waiting.piece), m_figure.piecePoints(waiting.piece),
                 waiting.isFace ? m_waitingFaces.data() + waiting.face : nullptr);
  }
  const OdGiClipBox box = outputClipBox();
  for (const NarrowFillFigure::CentreLine& line : lines) {
    m_backEnd->drawColor = line.colour.color;
    m_backEnd->drawColorIndex = line.colour.index;
    const OdGePoint3d ends[2] = {line.from, line.to};
    if (box.holdsAll(2, ends)) {
      guarded(*m_backEnd, [&] { m_backEnd->markNarrowFill(ends[0], ends[1]); });
      continue;
    }
    odgiClipPolylineToBox(box, 2, ends, [&](OdInt32 n, const OdGePoint3d* piece) {
      if (n >= 2) guarded(*m_backEnd, [&] { m_backEnd->markNarrowFill(piece[0], piece[n - 1]); });
    });
  }
  m_backEnd->drawColor = color;
  m_backEnd->drawColorIndex = index;
  m_figure.clear();
  m_waiting.clear();
  m_waitingFaces.clear();
}

void ExGsGDIVectorizeDevicePDF::receiveLwPolyline(const OdGiPolyline& polyline, const OdGeMatrix3d* transform,
                                                  OdUInt32 firstSegment, OdUInt32 segmentCount) {
  if (!m_backEnd || m_widePolyline) {
    ExGsGDIVectorizeDevice::receiveLwPolyline(polyline, transform, firstSegment, segmentCount);
    return;
  }
  // The widest of its segments, in device units (the plane's larger scale).
  double widest = std::fabs(polyline.constantWidthValue());
  if (polyline.hasVertexWidths()) {
    const OdUInt32 n = polyline.vertexCount();
    const OdUInt32 segments = polyline.isClosedLoop() ? n : (n > 0 ? n - 1 : 0);
    for (OdUInt32 i = 0; i < segments; ++i) {
      double from = 0.0, to = 0.0;
      polyline.widthsAt(i, from, to);
      widest = std::max({widest, std::fabs(from), std::fabs(to)});
    }
  }
  OdGeMatrix3d frame = OdGeMatrix3d::normalFrameToWorld(polyline.planeNormal());
  if (transform) frame.multiplyFromLeft(*transform);
  const double scale = std::max(frame.axisX().length(), frame.axisY().length());
  m_widePolyline = widest * scale >= 1.0;
  try {
    ExGsGDIVectorizeDevice::receiveLwPolyline(polyline, transform, firstSegment, segmentCount);
  } catch (...) {
    m_widePolyline = false;
    throw;
  }
  m_widePolyline = false;
}

void ExGsGDIVectorizeDevicePDF::emitShellFaces(OdInt32 faceListSize, const OdInt32* faceList, const OdGiEdgeData* edges,
                                               const OdGiFaceData* faces) {
  if (!m_backEnd) {
    ExGsGDIVectorizeDevice::emitShellFaces(faceListSize, faceList, edges, faces);
    return;
  }
  ++m_figureDepth;
  try {
    ExGsGDIVectorizeDevice::emitShellFaces(faceListSize, faceList, edges, faces);
  } catch (...) {
    --m_figureDepth;
    m_figure.clear();
    m_waiting.clear();
    m_waitingFaces.clear();
    throw;
  }
  if (--m_figureDepth == 0) finishFigure();
}

// A filled glyph with holes goes out as one face of its loops: triangles of it would cost a fill
// each (and a metafile record each) for the same pixels.
bool ExGsGDIVectorizeDevicePDF::fillGlyphLoops(OdInt32 entryCount, const OdInt32* entries) {
  if (!drawingText()) return false;
  const OdGiEffectiveTraitsData* traits = effectiveTraits();
  if (!traits || traits->fillType != 1) return false;
  const OdInt32 style = fillStyle();
  if (style != 64 && style != 73) return false;
  const OdGePoint3d* vertices = currentVertices();
  const OdInt32 vertexCount = currentVertexCount();
  if (!vertices) return false;
  std::vector<OdGePoint3d>& points = m_glyphPoints;
  std::vector<OdInt32>& counts = m_glyphCounts;
  points.clear();
  counts.clear();
  for (OdInt32 i = 0; i < entryCount;) {
    // Holes carry their counts negative; the loop's indices must follow within the list.
    const OdInt64 loop = entries[i] < 0 ? -OdInt64(entries[i]) : OdInt64(entries[i]);
    if (loop <= 0 || loop >= OdInt64(entryCount) - i) throw OdError(eInvalidIndex);
    for (OdInt32 k = 1; k <= loop; ++k) {
      const OdInt32 index = entries[i + k];
      if (index < 0 || index >= vertexCount) throw OdError(eInvalidIndex);
      points.push_back(vertices[index]);
    }
    counts.push_back(OdInt32(loop));
    i += OdInt32(loop) + 1;
  }
  if ((traits->flags & (kGiTraitsLayerOff | kGiTraitsLayerFrozen)) == 0) {
    m_fillAlways = true;
    m_backEnd->fillSolid = true;
  }
  bool filled = false;
  guarded(*m_backEnd, [&] {
    filled = m_backEnd->fillGlyph(points.data(), counts.data(), OdInt32(counts.size())) ||
             m_backEnd->fillLoops(points.data(), counts.data(), OdInt32(counts.size()));
  });
  return filled;
}

// Whether the glyph about to come would reach the output only as fills of its faces (one face
// after another, each by fillGlyphLoops or the single-loop fill below), with no outline. A glyph
// with holes sets m_fillAlways; until it is set every glyph takes the whole road, so it is set
// as before.
bool ExGsGDIVectorizeDevicePDF::glyphsGoToFills() const {
  if (!m_backEnd || !m_fillAlways || !drawingText()) return false;
  const OdGiEffectiveTraitsData* traits = effectiveTraits();
  if (!traits || traits->fillType != 1) return false;
  const OdInt32 style = fillStyle();
  if (style != 64 && style != 73) return false;
  bool edges = false, secondary = false;
  if (!decideFillAndEdges(edges, secondary) || edges || secondary) return false;
  const OdGiConveyorContext* context = conveyorContext();
  return !context || context->drawsUnderCurrentTraits();
}

OdInt32 ExGsGDIVectorizeDevicePDF::queryDownstream() { return glyphsGoToFills() ? 2 : 0; }

bool ExGsGDIVectorizeDevicePDF::offerPointWithBox(OdUInt32, const OdGePoint3d&, const OdGeBoundBlock3d* block) {
  if (!block || !glyphsGoToFills()) return false;
  OdGePoint3d low, high;
  block->getMinMaxPoints(low, high);
  // The margin holds the vertices that the box, transformed on its own, misses by a last bit.
  constexpr double kMargin = 1e-6;
  low.x -= kMargin, low.y -= kMargin, high.x += kMargin, high.y += kMargin;
  // A single-loop face is filled through whole device points: flat there on one axis, it covers
  // no pixel; faces with holes go as they are, and glyph fills of their own, which the back end
  // judges.
  const GdiPoint a = roundPoint(low), b = roundPoint(high);
  if (a.x != b.x && a.y != b.y) return false;
  return m_backEnd->dropsFillWithin(low, high);
}

void ExGsGDIVectorizeDevicePDF::emitFaceWithHoles(OdInt32 entryCount, const OdInt32* entries,
                                                  const OdGeVector3d* normal) {
  if (!m_backEnd) {
    ExGsGDIVectorizeDevice::emitFaceWithHoles(entryCount, entries, normal);
    return;
  }
  if (entryCount <= 0 || !entries) return;
  const OdGePoint3d* vertices = currentVertices();
  const OdInt32 vertexCount = currentVertexCount();
  // The first loop's count and indices; anything after it is a hole.
  const OdInt64 loop = entries[0] < 0 ? -OdInt64(entries[0]) : OdInt64(entries[0]);
  if (loop <= 0 || loop >= OdInt64(entryCount)) throw OdError(eInvalidIndex);
  if (loop + 1 < OdInt64(entryCount)) {
    if (!fillGlyphLoops(entryCount, entries)) OdGiGeometrySimplifier::emitFaceWithHoles(entryCount, entries, normal);
    return;
  }
  if (const OdGiVertexData* data = currentVertexData(); data && data->trueColors && loop >= 3) {
    // Shaded faces (gradient fills) go out as triangles of a fan with their corners' colours.
    auto colorOf = [this](const OdCmRawColor& c) -> OdUInt32 {
      const OdUInt32 word = c.rawValue();
      const OdUInt32 method = word >> 24;
      if (method == OdCmRawColor::kColorIndex || method == OdCmRawColor::kIndexedKeepsIndex)
        return m_backEnd->colorOfIndex(OdUInt16(OdCmRawColor::colorIndex(word) & 0xFF));
      return gdiRgb(int((word >> 16) & 0xFF), int((word >> 8) & 0xFF), int(word & 0xFF));
    };
    for (OdInt64 k = 1; k <= loop; ++k)
      if (entries[k] < 0 || entries[k] >= vertexCount || !vertices) throw OdError(eInvalidIndex);
    const OdInt32 first = entries[1];
    for (OdInt64 k = 2; k < loop; ++k) {
      const OdInt32 b = entries[k], c = entries[k + 1];
      const OdGePoint3d corners[3] = {vertices[first], vertices[b], vertices[c]};
      const OdUInt32 colors[3] = {colorOf(data->trueColors[first]), colorOf(data->trueColors[b]),
                                  colorOf(data->trueColors[c])};
      guarded(*m_backEnd, [&] { m_backEnd->fillShadedTriangle(corners, colors); });
    }
    return;
  }
  std::vector<OdGePoint3d> corners;
  corners.reserve(std::size_t(loop));
  for (OdInt64 k = 1; k <= loop; ++k) {
    const OdInt32 index = entries[k];
    if (index < 0 || index >= vertexCount || !vertices) throw OdError(eInvalidIndex);
    corners.push_back(vertices[index]);
  }
  // Cut to the output before the corners are rounded to device points.
  const OdGiClipBox box = outputClipBox();
  if (!box.holdsAll(OdInt32(corners.size()), corners.data())) {
    odgiClipPolygonToBox(box, OdInt32(corners.size()), corners.data(), m_clipped);
    if (m_clipped.isEmpty()) return;
    corners.assign(m_clipped.begin(), m_clipped.end());
  }
  std::vector<GdiPoint> face;
  face.reserve(corners.size());
  for (const OdGePoint3d& corner : corners) face.push_back(roundPoint(corner));
  fillFigurePiece(OdInt32(corners.size()), corners.data(), face.data());
}
