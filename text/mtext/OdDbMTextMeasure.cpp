// The text box of the multi-line text, its extents and the attachment change that keeps it in
// place.

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "geometry/bounds/OdGeExtents3d.h"
#include "runtime/errors/OdError.h"
#include "text/mtext/OdDbMText.h"
#include "text/mtext/OdDbMTextContextData.h"
#include "text/mtext/OdDbMTextImpl.h"

namespace {

constexpr double kMeasureTol = 1e-10;

bool several(const MTextColumns& c) { return c.type != 0 && c.laidOutCount() > 1; }

// A text laid out larger than the largest number keeps a box of the largest number, not of an
// infinite one, so that what is measured from it (the extents a zoom frames) stays finite.
double finiteSpan(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, -DBL_MAX, DBL_MAX); }

OdGePoint3d finitePoint(const OdGePoint3d& p, const OdGePoint3d& fallback) {
  auto one = [](double v, double other) { return std::isnan(v) ? finiteSpan(other) : finiteSpan(v); };
  return OdGePoint3d(one(p.x, fallback.x), one(p.y, fallback.y), one(p.z, fallback.z));
}

}  // namespace

double OdDbMTextImpl::boxWidthForFrame() const {
  ensureFragments();
  // Vertical text: the reference width limits the length of its lines, which run down.
  if (vertical) {
    if (referenceWidth > kMeasureTol) return finiteSpan(definedHeight > kMeasureTol ? definedHeight : measuredWidth);
    return finiteSpan(std::max(definedHeight, measuredWidth));
  }
  if (several(m_columns) && m_columns.width > kMeasureTol) {
    const double n = static_cast<double>(m_columns.laidOutCount());
    const double span = n * m_columns.width + (n - 1.0) * m_columns.gutter;
    if (std::isfinite(span)) return span;
  }
  ensureFragments();
  return finiteSpan(referenceWidth > kMeasureTol ? referenceWidth : measuredWidth);
}

double OdDbMTextImpl::boxHeightForFrame() const {
  ensureFragments();
  if (vertical) return finiteSpan(referenceWidth > kMeasureTol ? referenceWidth : measuredHeight);
  double c = 0.0;
  if (referenceWidth > kMeasureTol)
    c = definedHeight > kMeasureTol ? definedHeight : measuredHeight;
  else
    c = std::max(definedHeight, measuredHeight);
  return finiteSpan(c > kMeasureTol ? c : textHeight);
}

void OdDbMTextImpl::topLeftOffset(int a, double& x, double& y) const {
  const double v = boxWidthForFrame(), c = boxHeightForFrame();
  x = (a == 2 || a == 5 || a == 8) ? -v / 2.0 : (a == 3 || a == 6 || a == 9) ? -v : 0.0;
  y = (a >= 4 && a <= 6) ? c / 2.0 : (a >= 7 && a <= 9) ? c : 0.0;
}

OdGeVector3d OdDbMTextImpl::yAxis() const {
  OdGeVector3d y = normal.crossProduct(xDirection);
  const double length = y.length();
  return length > kMeasureTol ? y / length : OdGeVector3d(0.0, 1.0, 0.0);
}

void OdDbMText::boxCorners(OdArray<OdGePoint3d>& corners) const {
  requireReadable();
  // An annotative MText measures as it looks at the current annotation scale.
  if (const OdDbMTextPtr scaled = mtextAtCurrentScale(this); !scaled.isNull()) return scaled->boxCorners(corners);
  const OdDbMTextImpl* p = OdDbMTextImpl::getImpl(this);
  double x = 0.0, y = 0.0;
  p->topLeftOffset(p->attachment, x, y);
  const double v = p->boxWidthForFrame(), c = p->boxHeightForFrame();
  const OdGeVector3d X = p->xDirection, Y = p->yAxis();
  const OdGePoint3d topLeft = p->location + X * x + Y * y;
  corners.resize(4);
  corners[0] = finitePoint(topLeft, p->location);
  corners[1] = finitePoint(topLeft + X * v, p->location);
  corners[2] = finitePoint(topLeft - Y * c, p->location);
  corners[3] = finitePoint(topLeft + X * v - Y * c, p->location);
}

OdResult OdDbMText::geometricExtents(OdGeExtents3d& extents) const {
  OdArray<OdGePoint3d> corners;
  boxCorners(corners);
  extents.set(OdGePoint3d(1e20, 1e20, 1e20), OdGePoint3d(-1e20, -1e20, -1e20));
  for (unsigned i = 0; i < corners.size(); ++i) extents.includePoint(corners[i]);
  return eOk;
}
