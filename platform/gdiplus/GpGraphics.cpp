#include "platform/gdiplus/GpGraphics.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/gdiplus/GpBitmap.h"
#include "platform/gdiplus/GpImage.h"
#include "platform/UncountedMemory.h"

namespace {

// A run of pixels of one row that a stroke covers, and where its coverage starts in the list.
struct CoverageRun {
  int y, x, length;
  std::size_t offset;
};

// The coverage Cairo gives a stroke, as runs of pixels: absolute pixels, or relative to an origin.
struct StrokeCoverage {
  std::vector<CoverageRun> runs;
  std::vector<std::uint8_t> alpha;
  // The box of the runs (inclusive); empty when right < left.
  int left = 0, top = 0, right = -1, bottom = -1;
  std::size_t bytes() const { return runs.size() * sizeof(CoverageRun) + alpha.size(); }
};

// A stroke of whole-pixel points by its shape: the points relative to the first, and its pen.
struct ShapeKey {
  float width = 0.0f;
  // A polyline's joins are bevelled; a line (drawLine) keeps Cairo's default join, which decides
  // how Cairo covers an upright line, so it is a shape of its own.
  bool closed = false, smooth = false, line = false;
  std::vector<std::int32_t> offsets;
  bool operator==(const ShapeKey&) const = default;
};

struct ShapeKeyHash {
  std::size_t operator()(const ShapeKey& key) const {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    std::uint32_t width = 0;
    std::memcpy(&width, &key.width, sizeof width);
    mix(width);
    mix(std::uint64_t(key.closed) | (std::uint64_t(key.smooth) << 1) | (std::uint64_t(key.line) << 2));
    for (std::int32_t v : key.offsets) mix(std::uint32_t(v));
    return std::size_t(h);
  }
};

}  // namespace

struct GpGraphics::Impl {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  // Pixels of the shading source of one triangle, kept between triangles.
  std::vector<std::uint32_t> scratch;

  ~Impl() {
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
  }
  bool ok() const { return cr && cairo_status(cr) == CAIRO_STATUS_SUCCESS; }
  int canvasWidth() const { return cairo_image_surface_get_width(surface); }
  int canvasHeight() const { return cairo_image_surface_get_height(surface); }

  void setColor(GpArgb color) {
    cairo_set_source_rgba(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0,
                          (color >> 24) / 255.0);
  }
  void addPath(const GpPath& path) { addPathTo(cr, path); }
  static void addPathTo(cairo_t* cr, const GpPath& path) {
    cairo_new_path(cr);
    for (const auto& figure : path.figures()) {
      if (figure.size() < 3) continue;
      cairo_move_to(cr, figure[0].x, figure[0].y);
      for (std::size_t i = 1; i < figure.size(); ++i) cairo_line_to(cr, figure[i].x, figure[i].y);
      cairo_close_path(cr);
    }
    cairo_set_fill_rule(
        cr, path.fillMode() == GpPath::FillMode::kWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  }

  // The clip as the paths that made it since it was last reset, and a count that changes with it.
  std::vector<GpPath> clipPaths;
  std::uint64_t clipGeneration = 0;
  // Whether every edge of the clip's paths runs along x or y: Cairo then clips to whole pixels, and
  // coverage drawn under the clip is the coverage of the stroke there. Other clips go through a mask.
  bool clipRectilinear = true;
  // While every clip path is one rectangle: their intersection (points), else no box.
  bool clipIsBox = true;
  double clipBox[4] = {-INFINITY, -INFINITY, INFINITY, INFINITY};

  // The last opaque polyline stroked, and once it came again, the coverage Cairo gave it: drawings
  // often draw one polyline many times over at one place, and the coverage is the costly part.
  struct RepeatedStroke {
    std::vector<GpPointF> points;
    GpArgb color = 0;
    float width = 0.0f;
    bool closed = false, smooth = false, valid = false, recorded = false;
    std::uint64_t clipGeneration = 0;
    StrokeCoverage coverage;
    // The pixels under the runs after a replay that changed none of them: the blend has reached its
    // fixed point there, and while the pixels stay so, replaying changes nothing.
    bool settled = false;
    std::vector<std::uint32_t> settledPixels;
  } lastStroke;

  // Strokes of whole-pixel points by their shape: Cairo gives a stroke moved by whole pixels the
  // same coverage, moved, so a shape drawn again elsewhere (the small circles of a drawing, the
  // letters of its texts) is blended from the coverage of an earlier time. A shape is recorded on
  // its second stroke; the cache is emptied when it grows past its bounds.
  std::unordered_set<std::uint64_t> shapesSeen;
  std::unordered_map<ShapeKey, StrokeCoverage, ShapeKeyHash> shapes;
  std::size_t shapeBytes = 0;
  // The key of the stroke at hand, kept between strokes so that making it allocates nothing.
  ShapeKey shapeProbe;

  void strokePolyline(cairo_t* into, bool smooth, float width, const GpPointF* points, std::size_t count, bool closed,
                      bool line = false) const {
    cairo_set_antialias(into, smooth ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_set_line_cap(into, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(into, line ? CAIRO_LINE_JOIN_MITER : CAIRO_LINE_JOIN_BEVEL);
    cairo_set_line_width(into, width < 1.0f ? 1.0 : static_cast<double>(width));
    cairo_new_path(into);
    cairo_move_to(into, points[0].x, points[0].y);
    for (std::size_t i = 1; i < count; ++i) cairo_line_to(into, points[i].x, points[i].y);
    if (closed) cairo_close_path(into);
  }
  bool recordCoverage(const GpPointF* points, std::size_t count, float width, bool closed, bool smooth, bool underClip,
                      bool withinCanvas, StrokeCoverage& out, bool line = false) const;
  bool blendCoverage(const StrokeCoverage& coverage, GpArgb color, int dx, int dy);
  void replayCoverage(RepeatedStroke& stroke);
  bool drawShape(GpArgb color, float width, const GpPointF* points, std::size_t count, bool closed, bool smooth,
                 bool line = false);
};

namespace {

// Cairo's blend of an opaque pixel into another by a coverage, two 8-bit channels at a time, rounded
// as its span renderer rounds, so that a replayed stroke leaves the pixels a stroke leaves.
inline std::uint32_t mulChannels(std::uint32_t a, std::uint8_t b) {
  std::uint32_t t = (a & 0x00FF00FFu) * b + 0x007F007Fu;
  return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}
inline std::uint32_t addChannels(std::uint32_t a, std::uint32_t b) {
  std::uint32_t t = a + b;
  t |= 0x01000100u - ((t >> 8) & 0x00FF00FFu);
  return t & 0x00FF00FFu;
}
inline std::uint32_t lerpPixel(std::uint32_t src, std::uint8_t a, std::uint32_t dst) {
  const std::uint8_t rest = static_cast<std::uint8_t>(~a);
  return addChannels(mulChannels(src, a), mulChannels(dst, rest)) |
         addChannels(mulChannels(src >> 8, a), mulChannels(dst >> 8, rest)) << 8;
}

// Shapes of more points than this are not worth a key; the cache's bounds.
constexpr std::size_t kShapePointLimit = 4096;
constexpr std::size_t kShapeCountLimit = std::size_t(1) << 14;
constexpr std::size_t kShapeByteLimit = std::size_t(16) << 20;

}  // namespace

// The stroke drawn alone into a mask of its own box of device pixels, placed by whole pixels so that
// Cairo works the same numbers as on the canvas: under the canvas's clip and within the canvas, or
// (for a shape) as if neither were there. Runs are in the pixels of the stroke's own points.
bool GpGraphics::Impl::recordCoverage(const GpPointF* points, std::size_t count, float width, bool closed, bool smooth,
                                      bool underClip, bool withinCanvas, StrokeCoverage& out, bool line) const {
  out = StrokeCoverage{};
  // The stroke stays within half its width of its points (flat caps, bevelled joins); device pixels
  // are user points moved half a pixel, and a margin covers the rounding.
  double x1 = points[0].x, x2 = x1, y1 = points[0].y, y2 = y1;
  for (std::size_t i = 1; i < count; ++i) {
    x1 = std::min(x1, double(points[i].x));
    x2 = std::max(x2, double(points[i].x));
    y1 = std::min(y1, double(points[i].y));
    y2 = std::max(y2, double(points[i].y));
  }
  const double reach = std::max(1.0, double(width)) / 2.0 + 2.0;
  double left = std::floor(x1 + 0.5 - reach), right = std::ceil(x2 + 0.5 + reach);
  double top = std::floor(y1 + 0.5 - reach), bottom = std::ceil(y2 + 0.5 + reach);
  if (withinCanvas) {
    left = std::max(left, 0.0), top = std::max(top, 0.0);
    right = std::min(right, canvasWidth() - 1.0), bottom = std::min(bottom, canvasHeight() - 1.0);
  }
  if (!(left <= right && top <= bottom) || right - left > 65535 || bottom - top > 65535) return false;
  const int boxLeft = int(left), boxTop = int(top);
  const int boxWidth = int(right - left) + 1, boxHeight = int(bottom - top) + 1;
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, boxWidth);
  if (stride <= 0) return false;
  // A large mask comes as untouched pages: only those the stroke reaches take memory.
  struct Free {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<std::uint8_t, Free> mask(
      static_cast<std::uint8_t*>(std::calloc(std::size_t(stride) * std::size_t(boxHeight), 1)));
  if (!mask) return false;
  std::optional<UncountedMemory> uncounted(std::in_place);
  cairo_surface_t* target =
      cairo_image_surface_create_for_data(mask.get(), CAIRO_FORMAT_A8, boxWidth, boxHeight, stride);
  cairo_t* into = cairo_create(target);
  cairo_translate(into, 0.5 - boxLeft, 0.5 - boxTop);
  cairo_set_antialias(into, CAIRO_ANTIALIAS_NONE);
  if (underClip)
    for (const GpPath& path : clipPaths) {
      addPathTo(into, path);
      cairo_clip(into);
    }
  cairo_set_source_rgb(into, 0.0, 0.0, 0.0);
  strokePolyline(into, smooth, width, points, count, closed, line);
  cairo_stroke(into);
  const bool ok = cairo_status(into) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(into);
  cairo_surface_flush(target);
  cairo_surface_destroy(target);
  uncounted.reset();
  if (!ok) return false;
  for (int y = 0; y < boxHeight; ++y) {
    const std::uint8_t* row = mask.get() + std::size_t(y) * std::size_t(stride);
    for (int x = 0; x < boxWidth;) {
      if (!row[x]) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < boxWidth && row[x]) ++x;
      if (out.runs.empty()) out.left = start + boxLeft, out.top = y + boxTop;
      out.left = std::min(out.left, start + boxLeft);
      out.right = std::max(out.right, x - 1 + boxLeft);
      out.bottom = y + boxTop;
      out.runs.push_back({y + boxTop, start + boxLeft, x - start, out.alpha.size()});
      out.alpha.insert(out.alpha.end(), row + start, row + x);
    }
  }
  return true;
}

// Blends the colour into the canvas by the coverage moved by (dx, dy) pixels; true when a pixel
// changed.
bool GpGraphics::Impl::blendCoverage(const StrokeCoverage& coverage, GpArgb color, int dx, int dy) {
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const std::size_t stride = std::size_t(cairo_image_surface_get_stride(surface));
  const std::uint32_t pixel = color | 0xFF000000u;
  bool changed = false;
  for (const CoverageRun& run : coverage.runs) {
    std::uint32_t* d = reinterpret_cast<std::uint32_t*>(data + std::size_t(run.y + dy) * stride) + (run.x + dx);
    const std::uint8_t* a = coverage.alpha.data() + run.offset;
    for (int i = 0; i < run.length; ++i) {
      const std::uint32_t blended = a[i] == 0xFF ? pixel : lerpPixel(pixel, a[i], d[i]);
      changed |= blended != d[i];
      d[i] = blended;
    }
  }
  if (changed) cairo_surface_mark_dirty(surface);
  return changed;
}

void GpGraphics::Impl::replayCoverage(RepeatedStroke& stroke) {
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const std::size_t stride = std::size_t(cairo_image_surface_get_stride(surface));
  auto runPixels = [&](const CoverageRun& run) {
    return reinterpret_cast<std::uint32_t*>(data + std::size_t(run.y) * stride) + run.x;
  };
  const StrokeCoverage& coverage = stroke.coverage;
  if (stroke.settled) {
    bool same = true;
    for (const CoverageRun& run : coverage.runs)
      if (!std::equal(runPixels(run), runPixels(run) + run.length, stroke.settledPixels.begin() + run.offset)) {
        same = false;
        break;
      }
    if (same) return;
  }
  stroke.settled = !blendCoverage(coverage, stroke.color, 0, 0);
  if (stroke.settled) {
    stroke.settledPixels.resize(coverage.alpha.size());
    for (const CoverageRun& run : coverage.runs)
      std::copy(runPixels(run), runPixels(run) + run.length, stroke.settledPixels.begin() + run.offset);
  }
}

// The stroke blended from the coverage of its shape, when its points are whole pixels and every
// pixel it covers lies inside the canvas and the clip; false when Cairo must draw it.
bool GpGraphics::Impl::drawShape(GpArgb color, float width, const GpPointF* points, std::size_t count, bool closed,
                                 bool smooth, bool line) {
  if (!clipIsBox || count > kShapePointLimit) return false;
  // The first point on a whole pixel, the others exactly that point and an offset.
  const float x0 = points[0].x, y0 = points[0].y;
  if (std::fabs(x0) > 1e6f || std::fabs(y0) > 1e6f || x0 != std::trunc(x0) || y0 != std::trunc(y0)) return false;
  ShapeKey& key = shapeProbe;
  key.width = width;
  key.closed = closed;
  key.smooth = smooth;
  key.line = line;
  // Written in place: the key's room is kept between strokes, and a stroke of a small shape costs
  // little more than its points.
  key.offsets.resize(2 * count);
  std::int32_t* bits = key.offsets.data();
  for (std::size_t i = 0; i < count; ++i) {
    const float dx = points[i].x - x0, dy = points[i].y - y0;
    if (x0 + dx != points[i].x || y0 + dy != points[i].y || std::fabs(dx) > 1e6f || std::fabs(dy) > 1e6f) return false;
    std::memcpy(bits + 2 * i, &dx, 4);
    std::memcpy(bits + 2 * i + 1, &dy, 4);
  }
  auto found = shapes.find(key);
  if (found == shapes.end()) {
    // The first stroke of a shape is Cairo's own; the second records it.
    if (shapesSeen.insert(std::uint64_t(ShapeKeyHash{}(key))).second) {
      if (shapesSeen.size() > 4 * kShapeCountLimit) shapesSeen.clear();
      return false;
    }
    std::vector<GpPointF> relative(count);
    for (std::size_t i = 0; i < count; ++i) relative[i] = {points[i].x - x0, points[i].y - y0};
    StrokeCoverage coverage;
    if (!recordCoverage(relative.data(), count, width, closed, smooth, false, false, coverage, line)) return false;
    if (shapes.size() >= kShapeCountLimit || shapeBytes + coverage.bytes() > kShapeByteLimit) {
      shapes.clear();
      shapeBytes = 0;
    }
    shapeBytes += coverage.bytes();
    found = shapes.emplace(key, std::move(coverage)).first;
  }
  const StrokeCoverage& coverage = found->second;
  if (coverage.right < coverage.left) return true;
  const int dx = int(x0), dy = int(y0);
  const double left = double(coverage.left) + dx, right = double(coverage.right) + dx;
  const double top = double(coverage.top) + dy, bottom = double(coverage.bottom) + dy;
  // Pixel centres lie at whole points; a pixel's margin keeps it clear of the clip's rounding.
  if (left < 0 || top < 0 || right > canvasWidth() - 1.0 || bottom > canvasHeight() - 1.0) return false;
  if (left - 1.0 < clipBox[0] || top - 1.0 < clipBox[1] || right + 1.0 > clipBox[2] || bottom + 1.0 > clipBox[3])
    return false;
  blendCoverage(coverage, color, dx, dy);
  return true;
}

namespace {

// A Cairo copy of the picture's pixels; null when Cairo cannot make it.
cairo_surface_t* imageSurface(const GpImage& image) {
  cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width(), image.height());
  if (cairo_surface_status(source) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(source);
    return nullptr;
  }
  cairo_surface_flush(source);
  unsigned char* data = cairo_image_surface_get_data(source);
  const int stride = cairo_image_surface_get_stride(source);
  for (int y = 0; y < image.height(); ++y) {
    const std::uint32_t* in = image.premultipliedData() + static_cast<std::size_t>(y) * image.width();
    auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    for (int x = 0; x < image.width(); ++x) out[x] = in[x];
  }
  cairo_surface_mark_dirty(source);
  return source;
}

}  // namespace

GpGraphics::GpGraphics(GpBitmap& bitmap) : m_impl(std::make_unique<Impl>()) {
  if (!bitmap.ok()) return;
  // Cairo's memory belongs to the picture, which a drawing's memory limit does not count: Cairo
  // cannot take a failed allocation.
  const UncountedMemory uncounted;
  m_impl->surface =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(bitmap.premultipliedData()),
                                          CAIRO_FORMAT_ARGB32, bitmap.width(), bitmap.height(), bitmap.strideBytes());
  m_impl->cr = cairo_create(m_impl->surface);
  // Cairo puts pixel centres at half-integers, GDI+ at integers.
  cairo_translate(m_impl->cr, 0.5, 0.5);
  cairo_set_antialias(m_impl->cr, CAIRO_ANTIALIAS_NONE);
}

GpGraphics::~GpGraphics() {
  const UncountedMemory uncounted;
  if (m_impl->surface) cairo_surface_flush(m_impl->surface);
}

GpStatus GpGraphics::clear(GpArgb color) {
  const UncountedMemory uncounted;
  if (!m_impl->ok()) return GpStatus::kInvalidParameter;
  cairo_t* cr = m_impl->cr;
  cairo_save(cr);
  cairo_reset_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  m_impl->setColor(color);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_flush(m_impl->surface);
  return GpStatus::kOk;
}

GpStatus GpGraphics::setSmoothingMode(Smoothing mode) {
  if (mode != Smoothing::kNone && mode != Smoothing::kAntiAlias) return GpStatus::kInvalidParameter;
  m_smoothing = mode;
  return GpStatus::kOk;
}

GpStatus GpGraphics::drawLine(GpArgb color, float width, float x1, float y1, float x2, float y2) {
  if (!m_impl->ok()) return GpStatus::kInvalidParameter;
  if (!std::isfinite(width) || width < 0.0f || !std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) ||
      !std::isfinite(y2))
    return GpStatus::kInvalidParameter;
  // A line is the stroke of a polyline of its two points (flat caps, no join).
  const GpPointF ends[2] = {{x1, y1}, {x2, y2}};
  if ((color >> 24) == 0xFF &&
      m_impl->drawShape(color, width, ends, 2, false, m_smoothing == Smoothing::kAntiAlias, true))
    return GpStatus::kOk;
  const UncountedMemory uncounted;
  cairo_t* cr = m_impl->cr;
  cairo_save(cr);
  cairo_set_antialias(cr, m_smoothing == Smoothing::kAntiAlias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_width(cr, width < 1.0f ? 1.0 : static_cast<double>(width));
  m_impl->setColor(color);
  cairo_new_path(cr);
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  cairo_stroke(cr);
  cairo_restore(cr);
  cairo_surface_flush(m_impl->surface);
  return GpStatus::kOk;
}

GpStatus GpGraphics::drawLines(GpArgb color, float width, const GpPointF* ends, std::size_t count) {
  const UncountedMemory uncounted;
  if (!m_impl->ok()) return GpStatus::kInvalidParameter;
  if (count % 2 != 0 || (count && !ends) || !std::isfinite(width) || width < 0.0f) return GpStatus::kInvalidParameter;
  for (std::size_t i = 0; i < count; ++i)
    if (!std::isfinite(ends[i].x) || !std::isfinite(ends[i].y)) return GpStatus::kInvalidParameter;
  if (count == 0) return GpStatus::kOk;
  cairo_t* cr = m_impl->cr;
  cairo_save(cr);
  cairo_set_antialias(cr, m_smoothing == Smoothing::kAntiAlias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_width(cr, width < 1.0f ? 1.0 : static_cast<double>(width));
  m_impl->setColor(color);
  // Each line stroked on its own, as drawLine strokes it: one path of them all would rasterise the
  // union, which takes pixel centres on shared edges that the lines alone leave, and blends overlaps once.
  for (std::size_t i = 0; i < count; i += 2) {
    cairo_new_path(cr);
    cairo_move_to(cr, ends[i].x, ends[i].y);
    cairo_line_to(cr, ends[i + 1].x, ends[i + 1].y);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  cairo_surface_flush(m_impl->surface);
  return GpStatus::kOk;
}

GpStatus GpGraphics::drawPolyline(GpArgb color, float width, const GpPointF* points, std::size_t count, bool closed) {
  if (!m_impl->ok()) return GpStatus::kInvalidParameter;
  if (!std::isfinite(width) || width < 0.0f || (count > 0 && !points)) return GpStatus::kInvalidParameter;
  for (std::size_t i = 0; i < count; ++i)
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return GpStatus::kInvalidParameter;
  if (count < 2) return GpStatus::kOk;
  const bool smooth = m_smoothing == Smoothing::kAntiAlias;
  // An opaque polyline drawn again just as before is blended from the coverage Cairo gave it the
  // second time (a translucent one is left to Cairo, whose blend of it differs).
  Impl::RepeatedStroke& last = m_impl->lastStroke;
  if ((color >> 24) == 0xFF) {
    const bool same = last.valid && last.color == color && last.width == width && last.closed == closed &&
                      last.smooth == smooth && last.clipGeneration == m_impl->clipGeneration &&
                      last.points.size() == count &&
                      std::equal(points, points + count, last.points.begin(),
                                 [](const GpPointF& a, const GpPointF& b) { return a.x == b.x && a.y == b.y; });
    if (same && m_impl->clipRectilinear &&
        (last.recorded ||
         (last.recorded = m_impl->recordCoverage(last.points.data(), last.points.size(), last.width, last.closed,
                                                 last.smooth, true, true, last.coverage)))) {
      m_impl->replayCoverage(last);
      return GpStatus::kOk;
    }
    if (!same) {
      last.points.assign(points, points + count);
      last.color = color;
      last.width = width;
      last.closed = closed;
      last.smooth = smooth;
      last.clipGeneration = m_impl->clipGeneration;
      last.valid = true;
      last.recorded = false;
      last.settled = false;
    }
    if (m_impl->drawShape(color, width, points, count, closed, smooth)) return GpStatus::kOk;
  }
  const UncountedMemory uncounted;
  cairo_t* cr = m_impl->cr;
  cairo_save(cr);
  m_impl->setColor(color);
  m_impl->strokePolyline(cr, smooth, width, points, count, closed);
  cairo_stroke(cr);
  cairo_restore(cr);
  cairo_surface_flush(m_impl->surface);
  return GpStatus::kOk;
}

namespace {

// A figure whose points all share one x or one y encloses nothing: its edges meet every row at one
// place, or run along it, so a hard-edged fill covers no pixel centre under either fill rule.
bool flatFigure(const std::vector<GpPointF>& figure) {
  bool sameX = true, sameY = true;
  for (const GpPointF& p : figure) {
    sameX = sameX && p.x == figure[0].x;
    sameY = sameY && p.y == figure[0].y;
    if (!sameX && !sameY) return false;
  }
  return true;
}

}  // namespace

GpStatus GpGraphics::fillRegion(GpArgb color, const GpPath& path) {
  const UncountedMemory uncounted;
  if (!m_impl->ok()) return GpStatus::kInvalidParameter;
  // Text far too small for a pixel comes as such figures by the million: they change no pixel, so
  // Cairo is not asked.
  if (std::all_of(path.figures().begin(), path.figures().end(),
                  [](const std::vector<GpPointF>& f) { return f.size() < 3 || flatFigure(f); }))
    return GpStatus::kOk;
  cairo_t* cr = m_impl->cr;
  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  m_impl->setColor(color);
  m_impl->addPath(path);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_surface_flush(m_impl->surface);
  return GpStatus::kOk;
}

GpStatus GpGraphics::fillPixelRuns(GpArgb color, const GpPixelRun* runs, std::size_t count) {
  if (!m_impl->ok()) return GpStatus::kInvalidParameter;
  if (!runs || count == 0) return GpStatus::kOk;
  Impl& impl = *m_impl;
  // Pixel centres lie at whole points; a pixel's margin keeps the runs clear of the clip's
  // rounding. Cairo fills an opaque colour over a pixel as the colour itself.
  bool direct = (color >> 24) == 0xFF && impl.clipIsBox;
  const int lastColumn = impl.canvasWidth() - 1, lastRow = impl.canvasHeight() - 1;
  for (std::size_t i = 0; direct && i < count; ++i) {
    const GpPixelRun& run = runs[i];
    direct = run.x0 <= run.x1 && run.x0 >= 0 && run.x1 <= lastColumn && run.y >= 0 && run.y <= lastRow &&
             run.x0 - 1.0 >= impl.clipBox[0] && run.x1 + 1.0 <= impl.clipBox[2] && run.y - 1.0 >= impl.clipBox[1] &&
             run.y + 1.0 <= impl.clipBox[3];
  }
  if (!direct) {
    GpPath path(GpPath::FillMode::kAlternate);
    for (std::size_t i = 0; i < count; ++i) {
      const GpPixelRun& run = runs[i];
      const float x0 = float(run.x0) - 0.5f, x1 = float(run.x1) + 0.5f, y0 = float(run.y) - 0.5f, y1 = y0 + 1.0f;
      const GpPointF corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
      path.addPolygon(corners, 4);
    }
    return fillRegion(color, path);
  }
  cairo_surface_flush(impl.surface);
  unsigned char* data = cairo_image_surface_get_data(impl.surface);
  const std::size_t stride = std::size_t(cairo_image_surface_get_stride(impl.surface));
  int top = runs[0].y, bottom = runs[0].y, left = runs[0].x0, right = runs[0].x1;
  for (std::size_t i = 0; i < count; ++i) {
    const GpPixelRun& run = runs[i];
    std::uint32_t* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(run.y) * stride);
    std::fill(row + run.x0, row + run.x1 + 1, color);
    top = std::min(top, run.y), bottom = std::max(bottom, run.y);
    left = std::min(left, run.x0), right = std::max(right, run.x1);
  }
  cairo_surface_mark_dirty_rectangle(impl.surface, left, top, right - left + 1, bottom - top + 1);
  return GpStatus::kOk;
}

namespace {

// Pixels of shading scratch kept between triangles (4 MiB).
constexpr std::size_t kKeptScratchPixels = std::size_t(1) << 20;

// One colour channel as an affine function of the pixel centre.
struct ShadePlane {
  double at0, perX, perY;
  double at(double x, double y) const { return at0 + perX * x + perY * y; }
};

// Fills row[from..to] (inclusive), whose first pixel is at x = x0, with the Gouraud colours the planes
// give at the pixel centres, premultiplied and rounded as Cairo's mesh rasteriser stores its samples.
void shadeSpan(std::uint32_t* row, int x0, int from, int to, double y, const ShadePlane (&planes)[4]) {
  for (int i = from; i <= to; ++i) {
    const double x = x0 + i;
    std::uint32_t c16[4];
    for (int k = 0; k < 4; ++k) {
      const double v = planes[k].at(x, y);
      // NOLINTNEXTLINE(bugprone-incorrect-roundings): v is positive here, where adding a half rounds.
      c16[k] = v <= 0.0 ? 0u : v >= 65535.0 ? 65535u : static_cast<std::uint32_t>(v + 0.5);
    }
    const std::uint32_t a = c16[0];
    std::uint32_t r = c16[1] * a + 0x8000, g = c16[2] * a + 0x8000, b = c16[3] * a + 0x8000;
    r += r >> 16;
    g += g >> 16;
    b += b >> 16;
    row[i] = ((a << 16) & 0xFF000000u) | ((r >> 8) & 0xFF0000u) | ((g >> 16) & 0xFF00u) | (b >> 24);
  }
}

}  // namespace

GpStatus GpGraphics::fillShadedTriangle(const GpPointF (&corners)[3], const GpArgb (&colors)[3]) {
  const UncountedMemory uncounted;
  if (!m_impl->ok()) return GpStatus::kInvalidParameter;
  for (const GpPointF& p : corners)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return GpStatus::kInvalidParameter;
  // The shading runs over the triangle grown a pixel and a half from its centre, so that every pixel
  // centre the aliased fill takes has a colour; the fill itself keeps to the triangle.
  const double cx = (corners[0].x + corners[1].x + corners[2].x) / 3.0;
  const double cy = (corners[0].y + corners[1].y + corners[2].y) / 3.0;
  double gx[3], gy[3];
  for (int k = 0; k < 3; ++k) {
    const double dx = corners[k].x - cx, dy = corners[k].y - cy;
    const double length = std::sqrt(dx * dx + dy * dy);
    const double grow = length > 0.0 ? (length + 1.5) / length : 1.0;
    gx[k] = cx + dx * grow;
    gy[k] = cy + dy * grow;
  }
  // Only pixels near the triangle need a colour: the source is a scratch picture of its box, coloured
  // along each row's stretch of the triangle and a pixel either side (a mesh pattern would shade the
  // whole patch by subdivision, which costs far more than the pixels it colours).
  cairo_surface_t* target = m_impl->surface;
  const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
  double minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
  for (const GpPointF& p : corners) {
    minX = std::min(minX, double(p.x));
    maxX = std::max(maxX, double(p.x));
    minY = std::min(minY, double(p.y));
    maxY = std::max(maxY, double(p.y));
  }
  // Pixel (x, y) has its centre at the point (x, y) here.
  const double left = std::max(std::floor(minX) - 1.0, 0.0), right = std::min(std::ceil(maxX) + 1.0, width - 1.0);
  const double top = std::max(std::floor(minY) - 1.0, 0.0), bottom = std::min(std::ceil(maxY) + 1.0, height - 1.0);
  if (left > right || top > bottom) return GpStatus::kOk;
  const int x0 = int(left), y0 = int(top), boxWidth = int(right) - x0 + 1, boxHeight = int(bottom) - y0 + 1;

  // Colour planes through the grown corners, in Cairo's 16-bit channels (alpha, red, green, blue).
  ShadePlane planes[4];
  const double ux = gx[1] - gx[0], uy = gy[1] - gy[0], vx = gx[2] - gx[0], vy = gy[2] - gy[0];
  const double det = ux * vy - uy * vx;
  for (int k = 0; k < 4; ++k) {
    const int shift = 24 - 8 * k;
    double c[3];
    for (int i = 0; i < 3; ++i) c[i] = ((colors[i] >> shift) & 0xFF) * 257.0;
    if (std::fabs(det) < 1e-12) {
      planes[k] = {(c[0] + c[1] + c[2]) / 3.0, 0.0, 0.0};
      continue;
    }
    const double du = c[1] - c[0], dv = c[2] - c[0];
    const double perX = (du * vy - dv * uy) / det, perY = (dv * ux - du * vx) / det;
    planes[k] = {c[0] - perX * gx[0] - perY * gy[0], perX, perY};
  }

  const std::size_t pixels = std::size_t(boxWidth) * std::size_t(boxHeight);
  if (m_impl->scratch.size() < pixels) m_impl->scratch.resize(pixels);
  std::uint32_t* data = m_impl->scratch.data();
  for (int j = 0; j < boxHeight; ++j) {
    // The triangle's x range over the rows' strip [y - 1, y + 1], from its edges clipped to it.
    const double y = y0 + j, low = y - 1.0, high = y + 1.0;
    double from = INFINITY, to = -INFINITY;
    for (int k = 0; k < 3; ++k) {
      const GpPointF& a = corners[k];
      const GpPointF& b = corners[(k + 1) % 3];
      double t0 = 0.0, t1 = 1.0;
      const double dy = double(b.y) - a.y;
      if (dy == 0.0) {
        if (a.y < low || a.y > high) continue;
      } else {
        double ta = (low - a.y) / dy, tb = (high - a.y) / dy;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) continue;
      }
      const double xa = a.x + (double(b.x) - a.x) * t0, xb = a.x + (double(b.x) - a.x) * t1;
      from = std::min({from, xa, xb});
      to = std::max({to, xa, xb});
    }
    if (from > to) continue;
    const int first = std::max(int(std::floor(from)) - 1 - x0, 0);
    const int last = std::min(int(std::ceil(to)) + 1 - x0, boxWidth - 1);
    if (first > last) continue;
    shadeSpan(data + std::size_t(j) * boxWidth, x0, first, last, y, planes);
  }
  cairo_surface_t* shades = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(data),
                                                                CAIRO_FORMAT_ARGB32, boxWidth, boxHeight, boxWidth * 4);
  if (cairo_surface_status(shades) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(shades);
    return GpStatus::kOutOfMemory;
  }
  cairo_t* cr = m_impl->cr;
  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // The scratch pixel (i, j) is the canvas pixel (x0 + i, y0 + j), whose centre is user point (x0 + i, y0 + j).
  cairo_set_source_surface(cr, shades, x0 - 0.5, y0 - 0.5);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_new_path(cr);
  cairo_move_to(cr, corners[0].x, corners[0].y);
  cairo_line_to(cr, corners[1].x, corners[1].y);
  cairo_line_to(cr, corners[2].x, corners[2].y);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_surface_destroy(shades);
  // The scratch of a triangle as large as a big picture is not held for the next ones.
  if (m_impl->scratch.size() > kKeptScratchPixels) std::vector<std::uint32_t>().swap(m_impl->scratch);
  cairo_surface_flush(m_impl->surface);
  return GpStatus::kOk;
}

GpStatus GpGraphics::setClip(const GpPath& path, CombineMode mode) {
  const UncountedMemory uncounted;
  if (!m_impl->ok()) return GpStatus::kInvalidParameter;
  cairo_t* cr = m_impl->cr;
  if (mode == CombineMode::kReplace) {
    cairo_reset_clip(cr);
    m_impl->clipPaths.clear();
  }
  m_impl->clipPaths.push_back(path);
  ++m_impl->clipGeneration;
  if (mode == CombineMode::kReplace) {
    m_impl->clipRectilinear = m_impl->clipIsBox = true;
    m_impl->clipBox[0] = m_impl->clipBox[1] = -INFINITY;
    m_impl->clipBox[2] = m_impl->clipBox[3] = INFINITY;
  }
  // A path of one rectangle narrows the clip's box; anything else leaves no box.
  const auto& figures = path.figures();
  bool rectangle = figures.size() == 1 && figures[0].size() == 4;
  double box[4] = {INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (std::size_t i = 0; rectangle && i < 4; ++i) {
    const GpPointF& a = figures[0][i];
    const GpPointF& b = figures[0][(i + 1) % 4];
    rectangle = (a.x == b.x) != (a.y == b.y);
    box[0] = std::min(box[0], double(a.x)), box[1] = std::min(box[1], double(a.y));
    box[2] = std::max(box[2], double(a.x)), box[3] = std::max(box[3], double(a.y));
  }
  if (!rectangle) m_impl->clipIsBox = false;
  m_impl->clipBox[0] = std::max(m_impl->clipBox[0], box[0]), m_impl->clipBox[1] = std::max(m_impl->clipBox[1], box[1]);
  m_impl->clipBox[2] = std::min(m_impl->clipBox[2], box[2]), m_impl->clipBox[3] = std::min(m_impl->clipBox[3], box[3]);
  for (const auto& figure : path.figures())
    for (std::size_t i = 0; i < figure.size(); ++i) {
      const GpPointF& a = figure[i];
      const GpPointF& b = figure[(i + 1) % figure.size()];
      if (a.x != b.x && a.y != b.y) m_impl->clipRectilinear = false;
    }
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  m_impl->addPath(path);
  cairo_clip(cr);
  return GpStatus::kOk;
}

GpStatus GpGraphics::resetClip() {
  const UncountedMemory uncounted;
  if (!m_impl->ok()) return GpStatus::kInvalidParameter;
  cairo_reset_clip(m_impl->cr);
  m_impl->clipPaths.clear();
  ++m_impl->clipGeneration;
  m_impl->clipRectilinear = m_impl->clipIsBox = true;
  m_impl->clipBox[0] = m_impl->clipBox[1] = -INFINITY;
  m_impl->clipBox[2] = m_impl->clipBox[3] = INFINITY;
  return GpStatus::kOk;
}

GpStatus GpGraphics::drawImage(const GpImage& image, int dstX, int dstY, int dstWidth, int dstHeight, int srcX,
                               int srcY, int srcWidth, int srcHeight) {
  const UncountedMemory uncounted;
  if (!m_impl->ok()) return GpStatus::kInvalidParameter;
  if (dstWidth == 0 || dstHeight == 0 || srcWidth <= 0 || srcHeight <= 0 || srcX < 0 || srcY < 0 ||
      static_cast<long long>(srcX) + srcWidth > image.width() ||
      static_cast<long long>(srcY) + srcHeight > image.height())
    return GpStatus::kInvalidParameter;
  cairo_surface_t* source = imageSurface(image);
  if (!source) return GpStatus::kOutOfMemory;

  cairo_t* cr = m_impl->cr;
  cairo_save(cr);
  // Pictures are placed on pixel edges: an unscaled picture maps pixel to pixel.
  cairo_translate(cr, -0.5, -0.5);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
  cairo_matrix_t m;
  const double sx = static_cast<double>(srcWidth) / dstWidth;
  const double sy = static_cast<double>(srcHeight) / dstHeight;
  cairo_matrix_init(&m, sx, 0.0, 0.0, sy, srcX - dstX * sx, srcY - dstY * sy);
  cairo_pattern_set_matrix(pattern, &m);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_set_source(cr, pattern);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_new_path(cr);
  cairo_rectangle(cr, dstX, dstY, dstWidth, dstHeight);
  cairo_fill(cr);
  cairo_pattern_destroy(pattern);
  cairo_restore(cr);
  cairo_surface_destroy(source);
  cairo_surface_flush(m_impl->surface);
  return GpStatus::kOk;
}

GpStatus GpGraphics::drawImageMapped(const GpImage& image, GpPointF origin, GpPointF u, GpPointF v,
                                     const GpPath& region) {
  const UncountedMemory uncounted;
  if (!m_impl->ok() || image.width() <= 0 || image.height() <= 0) return GpStatus::kInvalidParameter;
  const double det = double(u.x) * v.y - double(u.y) * v.x;
  if (!std::isfinite(det) || std::fabs(det) < 1e-12 || !std::isfinite(origin.x) || !std::isfinite(origin.y))
    return GpStatus::kInvalidParameter;
  cairo_surface_t* source = imageSurface(image);
  if (!source) return GpStatus::kOutOfMemory;
  cairo_t* cr = m_impl->cr;
  cairo_save(cr);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
  // The pattern matrix maps output to picture: the inverse of the placement.
  cairo_matrix_t place;
  cairo_matrix_init(&place, u.x, u.y, v.x, v.y, origin.x, origin.y);
  cairo_matrix_t inverse = place;
  if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) {
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
    cairo_surface_destroy(source);
    return GpStatus::kInvalidParameter;
  }
  cairo_pattern_set_matrix(pattern, &inverse);
  // A picture drawn smaller than its pixels is averaged; a larger one shows each of its pixels as
  // the device pixels it covers (a stretch copies pixels, it does not blend them with their
  // neighbours or with what lies beyond the picture's edge).
  const double alongRow = std::hypot(double(u.x), double(u.y)), downColumn = std::hypot(double(v.x), double(v.y));
  cairo_pattern_set_filter(pattern, alongRow < 1.0 || downColumn < 1.0 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
  cairo_set_source(cr, pattern);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  if (region.figures().empty()) {
    cairo_new_path(cr);
    const double w = image.width(), h = image.height();
    const double corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (int k = 0; k < 4; ++k) {
      double x = corners[k][0], y = corners[k][1];
      cairo_matrix_transform_point(&place, &x, &y);
      if (k == 0)
        cairo_move_to(cr, x, y);
      else
        cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
  } else {
    m_impl->addPath(region);
  }
  cairo_fill(cr);
  cairo_pattern_destroy(pattern);
  cairo_restore(cr);
  cairo_surface_destroy(source);
  cairo_surface_flush(m_impl->surface);
  return GpStatus::kOk;
}
