// Self-painting objects on the software bitmap device: the object paints itself with GDI into a
// small DIB section covering the part of it that the view's field and the device's output show;
// the section is then drawn like any raster image, in the place of that part.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "devices/bitmap/GdiBmp.h"
#include "devices/bitmap/OdGsBitmapVectorizeDevice.h"
#include "devices/bitmap/OdGsBitmapVectorizeView.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/conveyor/OdGiModelToViewProc.h"
#include "gi/interfaces/OdGiSelfGdiDrawable.h"
#include "platform/gdi/GdiMemoryDC.h"

namespace {

struct Box {
  double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
  void add(double x, double y) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  void limit(const Box& b) {
    x0 = std::max(x0, b.x0), y0 = std::max(y0, b.y0), x1 = std::min(x1, b.x1), y1 = std::min(y1, b.y1);
  }
  bool empty() const { return !(x0 < x1 && y0 < y1); }
};

// The polygon cut to one side of an axis-parallel line: keep points with sign * (p[axis] - at) >= 0.
std::vector<OdGePoint3d> cutPolygon(const std::vector<OdGePoint3d>& in, int axis, double at, double sign) {
  std::vector<OdGePoint3d> out;
  const auto side = [&](const OdGePoint3d& p) { return sign * ((axis ? p.y : p.x) - at); };
  for (std::size_t i = 0; i < in.size(); ++i) {
    const OdGePoint3d& a = in[i];
    const OdGePoint3d& b = in[(i + 1) % in.size()];
    const double sa = side(a), sb = side(b);
    if (sa >= 0) out.push_back(a);
    if ((sa >= 0) != (sb >= 0)) out.push_back(a + (b - a) * (sa / (sa - sb)));
  }
  return out;
}

bool roundsToInt32(double value, std::int32_t& out) {
  const double r = std::round(value);
  if (!(r >= double(std::numeric_limits<std::int32_t>::min()) && r <= double(std::numeric_limits<std::int32_t>::max())))
    return false;
  out = static_cast<std::int32_t>(r);
  return true;
}

}  // namespace

void BitmapVectorizer::drawOwnerDrawn(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                      const OdGiSelfGdiDrawable* object, bool, bool) {
  OdGsBitmapVectorizeView* view = m_bitmapView;
  OdGsBitmapVectorizeDevice* device = view ? view->bitmapDevice() : nullptr;
  if (!object || !device || view->renderingStyle() >= 2) return;
  traitsChangedNotice();
  // 1. The parallelogram in eye coordinates and its box.
  const OdGeMatrix3d toEye = modelToView().modelToEyeTransform();
  OdGePoint3d o = OdGeMatrix3d::transformPoint(toEye, origin);
  OdGeVector3d a = OdGeMatrix3d::transformVector(toEye, u), b = OdGeMatrix3d::transformVector(toEye, v);
  Box box;
  for (const OdGePoint3d& p : {o, o + a, o + b, o + a + b}) box.add(p.x, p.y);
  // 2. Limited to the view's field and to the device's output.
  Box field;
  field.add(-view->visibleWidth() / 2, -view->visibleHeight() / 2);
  field.add(view->visibleWidth() / 2, view->visibleHeight() / 2);
  const OdGeMatrix3d toDevice = view->eyeToDeviceTransform();
  const OdGeMatrix3d fromDevice = toDevice.inverse();
  const OdGsDCRect& out = device->outputRect();
  Box output;
  for (const OdGePoint3d& d : {OdGePoint3d(out.minX, out.minY, 0), OdGePoint3d(out.maxX, out.maxY, 0),
                               OdGePoint3d(out.minX, out.maxY, 0), OdGePoint3d(out.maxX, out.minY, 0)}) {
    const OdGePoint3d e = OdGeMatrix3d::transformPoint(fromDevice, d);
    output.add(e.x, e.y);
  }
  box.limit(field);
  box.limit(output);
  if (box.empty()) return;
  // 3. A turned object keeps the part of it inside the box; an upright one is the box.
  const OdGeVector3d x(1, 0, 0), y(0, 1, 0);
  const bool upright = (a.isParallelTo(x) && b.isParallelTo(y)) || (a.isParallelTo(y) && b.isParallelTo(x));
  if (upright) {
    o = OdGePoint3d(box.x0, box.y0, o.z);
    a = OdGeVector3d(box.x1 - box.x0, 0, 0);
    b = OdGeVector3d(0, box.y1 - box.y0, 0);
  } else {
    std::vector<OdGePoint3d> part = {o, o + a, o + a + b, o + b};
    part = cutPolygon(part, 0, box.x0, 1);
    part = cutPolygon(part, 0, box.x1, -1);
    part = cutPolygon(part, 1, box.y0, 1);
    part = cutPolygon(part, 1, box.y1, -1);
    const double det = a.x * b.y - a.y * b.x;
    if (part.empty() || std::fabs(det) <= 1e-10) return;
    double s0 = 1, s1 = 0, t0 = 1, t1 = 0;
    for (const OdGePoint3d& p : part) {
      const double dx = p.x - o.x, dy = p.y - o.y;
      const double s = std::clamp((dx * b.y - dy * b.x) / det, 0.0, 1.0);
      const double t = std::clamp((a.x * dy - a.y * dx) / det, 0.0, 1.0);
      s0 = std::min(s0, s), s1 = std::max(s1, s), t0 = std::min(t0, t), t1 = std::max(t1, t);
    }
    if (s1 - s0 <= 1e-10 || t1 - t0 <= 1e-10) return;
    o = o + a * s0 + b * t0;
    a *= (s1 - s0);
    b *= (t1 - t0);
    box = Box();
    for (const OdGePoint3d& p : {o, o + a, o + b, o + a + b}) box.add(p.x, p.y);
  }
  // 4. On the device: the paint rectangle and the size of the bitmap.
  const OdGePoint3d c0 = OdGeMatrix3d::transformPoint(toDevice, OdGePoint3d(box.x0, box.y0, 0));
  const OdGePoint3d c1 = OdGeMatrix3d::transformPoint(toDevice, OdGePoint3d(box.x1, box.y1, 0));
  std::int32_t l = 0, t = 0, r = 0, bt = 0;
  if (!roundsToInt32(std::min(c0.x, c1.x), l) || !roundsToInt32(std::max(c0.x, c1.x), r) ||
      !roundsToInt32(std::min(c0.y, c1.y), t) || !roundsToInt32(std::max(c0.y, c1.y), bt))
    return;
  const OdInt64 w = OdInt64(r) - l, h = OdInt64(bt) - t;
  if (w <= 0 || h <= 0 || w > std::numeric_limits<std::int32_t>::max() || h > std::numeric_limits<std::int32_t>::max())
    return;
  // 5. The object paints itself in device coordinates into the bitmap.
  OdSmartPtr<GDI_BMP> picture = makeGdiBmp(OdInt32(w), OdInt32(h));
  if (picture.isNull()) return;
  picture->memoryDc()->setWindowOrgEx(l - out.minX, t - out.maxY, nullptr);
  object->draw(viewportDraw(), picture->memoryDc(), l, t, r, bt);
  // 6. Drawn in place as a raster image (its first row is the bottom of the painted rectangle);
  // the stage it enters applies the output transform.
  drawDeviceRaster(o, a / double(w), b / double(h), picture.get(), 0, nullptr, false, 50.0, 50.0, 0.0);
}
