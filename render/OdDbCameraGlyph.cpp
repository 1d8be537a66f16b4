// The camera glyph: a small wire camera, its size fixed in pixels, at the camera looking at the
// target; a highlighted camera, or one outside a database, adds its view frustum.

#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "entities/library/OdDbEntityDrawSupport.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiViewportGeometry.h"
#include "gi/linetype/OdGiContextualColors.h"
#include "render/OdDbCameraImpl.h"

namespace {

constexpr double kCameraGlyphTolerance = 1e-10;

// Frame coordinates (right, up, along the view) of the body's segments, in drawing order.
struct BodySegment {
  double from[3], to[3];
};
// Coordinates are multiples of the glyph scale s computed in drawGlyph. Positive depth points to
// the target, so the lens reaches from 0 to 1 and the body lies behind the camera position, down
// to -1.4.
constexpr BodySegment kBody[] = {
    // lens
    {{0, 1, 0}, {0, 1, 1}},
    {{-1, 0, 0}, {-1, 0, 1}},
    {{0, -1, 0}, {0, -1, 1}},
    {{1, 0, 0}, {1, 0, 1}},
    // body, front face
    {{-1.5, 1.3, 0}, {2.7, 1.3, 0}},
    {{2.7, 1.3, 0}, {2.7, -1.3, 0}},
    {{2.7, -1.3, 0}, {-1.5, -1.3, 0}},
    {{-1.5, -1.3, 0}, {-1.5, 1.3, 0}},
    // body, back face
    {{-1.5, 1.3, -1.4}, {2.7, 1.3, -1.4}},
    {{2.7, 1.3, -1.4}, {2.7, -1.3, -1.4}},
    {{2.7, -1.3, -1.4}, {-1.5, -1.3, -1.4}},
    {{-1.5, -1.3, -1.4}, {-1.5, 1.3, -1.4}},
    // body edges
    {{-1.5, 1.3, -1.4}, {-1.5, 1.3, 0}},
    {{2.7, 1.3, -1.4}, {2.7, 1.3, 0}},
    {{2.7, -1.3, -1.4}, {2.7, -1.3, 0}},
    {{-1.5, -1.3, -1.4}, {-1.5, -1.3, 0}},
    // top block
    {{-0.7, 1.8, 0}, {0.7, 1.8, 0}},
    {{0.7, 1.8, 0}, {0.7, 1.8, -1.4}},
    {{0.7, 1.8, -1.4}, {-0.7, 1.8, -1.4}},
    {{-0.7, 1.8, -1.4}, {-0.7, 1.8, 0}},
    {{-0.7, 1.8, 0}, {-0.7, 1.3, 0}},
    {{0.7, 1.8, 0}, {0.7, 1.3, 0}},
    {{0.7, 1.8, -1.4}, {0.7, 1.3, -1.4}},
    {{-0.7, 1.8, -1.4}, {-0.7, 1.3, -1.4}},
    {{-0.7, 1.3, -1.4}, {-0.7, 1.3, 0}},
    {{0.7, 1.3, -1.4}, {0.7, 1.3, 0}},
    // small block
    {{1.7, 1.4, -0.4}, {2.2, 1.4, -0.4}},
    {{2.2, 1.4, -0.4}, {2.2, 1.3, -0.4}},
    {{2.2, 1.3, -0.4}, {1.7, 1.3, -0.4}},
    {{1.7, 1.3, -0.4}, {1.7, 1.4, -0.4}},
    {{1.7, 1.4, -1}, {2.2, 1.4, -1}},
    {{2.2, 1.4, -1}, {2.2, 1.3, -1}},
    {{2.2, 1.3, -1}, {1.7, 1.3, -1}},
    {{1.7, 1.3, -1}, {1.7, 1.4, -1}},
    {{1.7, 1.4, -1}, {1.7, 1.4, -0.4}},
    {{2.2, 1.4, -1}, {2.2, 1.4, -0.4}},
    {{2.2, 1.3, -1}, {2.2, 1.3, -0.4}},
    {{1.7, 1.3, -1}, {1.7, 1.3, -0.4}},
};
// Adding or removing a segment means changing this count as well.
static_assert(sizeof(kBody) / sizeof(kBody[0]) == 38);

OdCmRawColor cameraGlyphColor(OdUInt8 r, OdUInt8 g, OdUInt8 b) {
  // The top byte holds the colour method and the lower three the channels: (51, 102, 255) fills
  // them with 0x3366FF.
  return OdCmRawColor((OdUInt32(OdCmRawColor::kTrueColor) << 24) | (OdUInt32(r) << 16) | (OdUInt32(g) << 8) | b);
}

// Full size of the visible field at a distance: for distance 10 and an angle of 90 degrees it is 2
// * 10 * tan(45), which is 20.
double glyphPlaneExtent(double distance, double angle) { return 2.0 * distance * std::tan(angle / 2.0); }

// Draws segments given in world coordinates. The geometry applies its model transform to what it
// receives, so each point first goes through the inverse. That inverse is taken once in the
// constructor, so a pen is valid only while the transform stack stays unchanged and the geometry
// exists.
class GlyphPen {
 public:
  GlyphPen(OdGiViewportGeometry& geometry) : m_geometry(geometry), m_toModel(geometry.stackedInverseModelMatrix()) {}
  void segment(const OdGePoint3d& a, const OdGePoint3d& b) {
    const OdGePoint3d points[2] = {OdGeMatrix3d::transformPoint(m_toModel, a),
                                   OdGeMatrix3d::transformPoint(m_toModel, b)};
    m_geometry.drawPolylinePoints(2, points, nullptr, -1);
  }

 private:
  OdGiViewportGeometry& m_geometry;
  OdGeMatrix3d m_toModel;
};

}  // namespace

// Works in three stages: find the world length that covers the wanted pixels, draw the camera body
// in a frame looking at the target, then add the frustum and clip planes if they are to be shown.
void OdDbCameraImpl::drawGlyph(const OdDbCamera* camera, OdGiViewportDraw* draw) const {
  const OdGiViewport* viewport = draw->currentViewport();
  OdGiViewportGeometry* geometry = draw->viewportGeometry();
  if (!viewport || !geometry) return;
  const OdGePoint3d& p = m_position;
  OdGeFlatPoint density(0.0, 0.0);
  viewport->pixelDensityAt(p, density, true);
  // The density is used as a divisor below, so a zero or non-finite value ends the drawing.
  if (std::fabs(density.x) <= kCameraGlyphTolerance || std::fabs(density.y) <= kCameraGlyphTolerance) return;
  if (!std::isfinite(density.x) || !std::isfinite(density.y)) return;
  const OdGiContext* context = draw->drawContext();
  const OdUInt32 glyphSize = context ? context->kindSettingA(1) : 50;
  // Integer arithmetic: the fallback size of 50 gives 750 / 100 = 7, plus 3 makes 10 pixels. The
  // added 3 keeps very small settings visible.
  const OdUInt32 pixels = glyphSize * 15 / 100 + 3;
  // Pixels divided by the mean pixels per unit: 10 pixels at a density of 2 make s 5 units, and
  // zooming in shrinks s to match.
  const double s = pixels / ((density.x + density.y) * 0.5);

  const OdGeVector3d toTarget = m_target - p;
  // With the camera on its target there is no viewing direction to build a frame from.
  if (toTarget.isNegligible()) return;
  const OdGeVector3d d = toTarget.normal();
  OdGeVector3d up = OdGeMatrix3d::normalFrameToWorld(d).axisY();
  up.rotateAbout(m_twist, -d);
  const OdGeVector3d right = d.crossProduct(up);
  auto at = [&](const double* f) { return p + right * (f[0] * s) + up * (f[1] * s) + d * (f[2] * s); };

  OdCmRawColor body = cameraGlyphColor(51, 102, 255), frustum = cameraGlyphColor(255, 102, 102),
               planes = cameraGlyphColor(51, 102, 255);
  if (const OdGiContextualColorsPtr colors = contextualColorsOf(viewport)) {
    body = colors->color12(), frustum = colors->color13(), planes = colors->color14();
  }
  OdGiSubEntityTraits* traits = draw->entityTraits();
  if (traits) {
    traits->assignTrueColor(body);
    traits->assignFillMode(kGiFillNever);
  }
  // These circles are the two ends of the lens; the first four segments of kBody join them at
  // radius s.
  geometry->drawCircleByCenter(p, s, d);
  geometry->drawCircleByCenter(p + d * s, s, d);
  GlyphPen pen(*geometry);
  for (const BodySegment& segment : kBody) pen.segment(at(segment.from), at(segment.to));

  if (!(m_flags & kHighlighted) && camera->isDatabaseResident()) return;

  const double length = toTarget.length();
  // nearest and farthest bound the slanted frustum edges, while f and b are the distances of the
  // clip planes from the camera. Clip settings count from the target towards the camera: at length
  // 10, a front clip of 4 gives f = 6 and a back clip of -5 gives b = 15, so the edges run from 6
  // to 15.
  double nearest = 0.0, farthest = length, f = 0.0, b = 0.0;
  if (m_frontClipOn) {
    f = length - m_frontClip;
    if (f < -kCameraGlyphTolerance) {
      // A front plane behind the camera is clamped to the camera, and the zero then keeps it from
      // being drawn.
      f = 0.0;
    } else if (f > length + kCameraGlyphTolerance) {
      // A front plane beyond the target: at length 10 and a front clip of -3, f is 13 and the
      // edges run from 10 to 13.
      nearest = length;
      farthest = f;
    } else {
      nearest = f;
    }
  }
  if (m_backClipOn) {
    b = length - m_backClip;
    if (b < nearest - kCameraGlyphTolerance) {
      b = nearest;
    } else {
      // With both planes beyond the target, the edges start at the front plane instead of at the
      // target.
      if (farthest > length + kCameraGlyphTolerance) nearest = farthest;
      farthest = b;
    }
  }
  if (traits) traits->assignTrueColor(frustum);
  pen.segment(p, p + d * std::max(farthest, length));
  const double halfWidth = std::tan(m_horizontalFov / 2.0), halfHeight = std::tan(m_verticalFov / 2.0);
  auto corner = [&](double t, double sr, double su) {
    return p + d * t + right * (sr * t * halfWidth) + up * (su * t * halfHeight);
  };
  // The signs go round the rectangle, so that joining each corner to the next draws its sides and
  // not its diagonals.
  const double signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  auto rectangle = [&](double t, double w, double h) {
    const OdGePoint3d centre = p + d * t;
    OdGePoint3d c[4];
    for (int i = 0; i < 4; ++i) c[i] = centre + right * (signs[i][0] * w) + up * (signs[i][1] * h);
    for (int i = 0; i < 4; ++i) pen.segment(c[i], c[(i + 1) % 4]);
  };
  rectangle(length, length * halfWidth, length * halfHeight);
  if (std::fabs(nearest - farthest) > kCameraGlyphTolerance)
    for (const auto& sign : signs) pen.segment(corner(nearest, sign[0], sign[1]), corner(farthest, sign[0], sign[1]));
  auto plane = [&](double t) {
    if (traits) traits->assignTrueColor(planes);
    // rectangle takes half sizes, hence the factor 0.5 on the full extents.
    rectangle(t, glyphPlaneExtent(t, m_horizontalFov) * 0.5, glyphPlaneExtent(t, m_verticalFov) * 0.5);
  };
  if (m_frontClipOn && std::fabs(f) > kCameraGlyphTolerance) plane(f);
  // A back plane that coincides with the front one is not drawn a second time.
  if (m_backClipOn && std::fabs(b) > kCameraGlyphTolerance &&
      !(m_frontClipOn && std::fabs(b - f) <= kCameraGlyphTolerance))
    plane(b);
}

void OdDbCamera::produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const {
  requireReadable();
  if (!viewportDraw) return;
  OdDbCameraImpl* self = cameraImplOf(this);
  // The position is compared with the viewport's eye below, so the cache has to be ready before
  // that test.
  self->ensureCache();
  OdDbDatabase* database = entdraw::contextDatabase(viewportDraw);
  const OdGiContext* context = viewportDraw->drawContext();
  // A camera that is not plottable is left out only while plotting; without a context it is drawn
  // as on screen.
  if (!self->m_plottable && context && context->plotGenerationFlag()) return;
  // The setting belongs to the database, so a camera drawn without one ignores it.
  if (database && !database->getCAMERADISPLAY()) return;
  const OdGiViewport* viewport = viewportDraw->currentViewport();
  // A viewport looking through this camera does not show it.
  if (viewport && viewport->eyePoint().distanceTo(self->m_position) <= kCameraGlyphTolerance) return;
  self->drawGlyph(this, viewportDraw);
}
