// How a light lights and shows itself: photometric values for the light traits and the glyph a
// viewport draws at the light, whose size is fixed in pixels.

#include <algorithm>
#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "entities/library/OdDbEntityDrawSupport.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiViewportGeometry.h"
#include "gi/linetype/OdGiContextualColors.h"
#include "platform/Turn.h"
#include "render/OdDbLightImpl.h"

namespace {

// Draws a light's glyph in a viewport and turns its lamp and intensity settings into numbers.
// OdDbLight::produceViewportGeometryImpl is the entry for drawing: it decides whether the glyph
// shows, finds the size of a pixel at the light, picks the colours and passes on to the point or
// spot routine. Helper objects undo pushed matrices and colours when their scope ends, so the
// routines may return early. The colour and candela methods work apart from drawing, but share
// with it the web data that ensureWebData loads on first need.
constexpr double kLightGlyphTolerance = 1e-10;

// Colour temperature rows, 1000 K to 20000 K in steps of 500 K.
constexpr double kKelvinRows[39][3] = {
    {1, 0.75, 0.75},         {1, 0.76386, 0.730263},  {1, 0.787474, 0.710899}, {1, 0.812225, 0.709929},
    {1, 0.836764, 0.720981}, {1, 0.860438, 0.742646}, {1, 0.882938, 0.77311},  {1, 0.904141, 0.81058},
    {1, 0.924027, 0.853459}, {1, 0.942648, 0.900401}, {1, 0.961257, 0.95177},  {0.997889, 0.976421, 1},
    {0.956737, 0.950378, 1}, {0.926, 0.930236, 1},    {0.902652, 0.914468, 1}, {0.884705, 0.902022, 1},
    {0.870803, 0.892153, 1}, {0.859997, 0.884317, 1}, {0.851603, 0.878113, 1}, {0.845123, 0.873234, 1},
    {0.840177, 0.869444, 1}, {0.836483, 0.86656, 1},  {0.833817, 0.864435, 1}, {0.832007, 0.862953, 1},
    {0.830915, 0.862019, 1}, {0.830431, 0.861556, 1}, {0.830465, 0.861499, 1}, {0.830944, 0.861797, 1},
    {0.831807, 0.862404, 1}, {0.833005, 0.863283, 1}, {0.834496, 0.864402, 1}, {0.836243, 0.865733, 1},
    {0.838217, 0.867255, 1}, {0.840393, 0.868945, 1}, {0.842748, 0.870788, 1}, {0.845262, 0.872768, 1},
    {0.847921, 0.874872, 1}, {0.850708, 0.877088, 1}, {0.853613, 0.879406, 1},
};

// The preset number is the row index, so the order of the rows must not change.
constexpr double kLampPresets[14][3] = {
    {1, 1, 1},
    {1, 0.993047, 0.898936},
    {1, 0.993043, 0.898932},
    {1, 0.978353, 0.868331},
    {0.975703, 1, 0.975703},
    {1, 0.957703, 0.841648},
    {1, 0.989105, 1},
    {1, 0.970823, 0.860656},
    {1, 0.970819, 0.860652},
    {1, 0.982097, 0.882574},
    {0.917281, 1, 0.917281},
    {0.870988, 1, 0.870988},
    {1, 0.928827, 0.800875},
    {1, 0.903386, 0.8},
};

OdCmRawColor trueColor(OdUInt8 r, OdUInt8 g, OdUInt8 b) {
  // The colour method sits in the top byte, then red, green and blue: (250, 125, 0) gives 0xFA7D00
  // in the low 24 bits. The casts come before the shifts because a byte would otherwise be
  // promoted to a signed int.
  return OdCmRawColor((OdUInt32(OdCmRawColor::kTrueColor) << 24) | (OdUInt32(r) << 16) | (OdUInt32(g) << 8) | b);
}

void drawLine(OdGiGeometry& geometry, const OdGePoint3d& a, const OdGePoint3d& b) {
  const OdGePoint3d points[2] = {a, b};
  geometry.drawPolylinePoints(2, points, nullptr, -1);
}

// Pushes a model transform and pops it again however the drawing ends.
class StackedMatrix {
 public:
  // The geometry is held by reference and must outlive this object. Pushes nest: an inner object
  // is destroyed first, so matrices come off in reverse order.
  StackedMatrix(OdGiGeometry& geometry, const OdGeMatrix3d& xform) : m_geometry(geometry) {
    m_geometry.stackMatrix(xform);
  }
  ~StackedMatrix() { m_geometry.unstackMatrix(); }
  // A copy would pop the same matrix a second time.
  StackedMatrix(const StackedMatrix&) = delete;
  StackedMatrix& operator=(const StackedMatrix&) = delete;

 private:
  OdGiGeometry& m_geometry;
};

// Sets a colour for a part of the glyph and puts the previous one back after.
class ScopedColor {
 public:
  ScopedColor(OdGiSubEntityTraits* traits, const OdCmRawColor& color) : m_traits(traits) {
    // Without traits the object does nothing, here and in its destructor, so callers need not test
    // for null.
    if (!m_traits) return;
    // The old colour must be read before the new one is assigned, or there would be nothing to go
    // back to.
    m_previous = m_traits->currentTrueColor();
    m_traits->assignTrueColor(color);
  }
  ~ScopedColor() {
    if (m_traits) m_traits->assignTrueColor(m_previous);
  }
  ScopedColor(const ScopedColor&) = delete;
  ScopedColor& operator=(const ScopedColor&) = delete;

 private:
  OdGiSubEntityTraits* m_traits;
  OdCmRawColor m_previous;
};

// A frame at the origin whose Z axis is the direction (world axes for a negligible one).
OdGeMatrix3d frameAlong(const OdGePoint3d& origin, const OdGeVector3d& direction) {
  OdGeMatrix3d frame;
  // A light whose target lies on its position has no aim, so it keeps the world axes instead of
  // building a frame from a zero vector.
  if (direction.length() > kLightGlyphTolerance) frame.orthonormalFrameFrom(direction);
  frame.setTranslation(origin.asVector());
  return frame;
}

// The view direction carried into a frame's axes.
OdGeVector3d intoFrame(const OdGeMatrix3d& frame, const OdGeVector3d& v) {
  // The axes are orthonormal, so three dot products undo the frame's rotation. The origin plays no
  // part, since a direction has no place. With the frame's Z along world X, the direction (1, 0,
  // 0) becomes (0, 0, 1).
  return OdGeVector3d(v.dot(frame.axisX()), v.dot(frame.axisY()), v.dot(frame.axisZ()));
}

// The colours of the glyph's parts: the viewport's contextual colours 3 to 11 when it has them,
// else fixed ones (the whole glyph then keeps the entity's colour).
struct GlyphColors {
  bool contextual = false;
  // Has no fixed colour of its own: it is read only when contextual is true, and glyphColorsFor
  // sets both together.
  OdCmRawColor glyph;
  OdCmRawColor targetLine = trueColor(250, 125, 0);
  OdCmRawColor hotspot = trueColor(255, 255, 157);
  OdCmRawColor falloff = trueColor(255, 87, 0);
  OdCmRawColor startLimit = trueColor(179, 226, 242);
  OdCmRawColor endLimit = trueColor(52, 112, 171);
  OdCmRawColor shape = trueColor(255, 229, 0);
  OdCmRawColor distance = trueColor(53, 112, 117);
  OdCmRawColor webMesh = trueColor(255, 229, 0);
  OdCmRawColor missingWeb = trueColor(255, 52, 0);
};

GlyphColors glyphColorsFor(const OdGiViewport* viewport) {
  GlyphColors colors;
  const OdGiContextualColorsPtr context = contextualColorsOf(viewport);
  // Without contextual colours the fixed defaults stay and contextual stays false, which lets the
  // glyph keep the entity's colour.
  if (!context) return colors;
  colors.contextual = true;
  colors.glyph = colors.targetLine = context->color3();
  colors.hotspot = context->color4();
  colors.falloff = context->color5();
  colors.startLimit = context->color6();
  colors.endLimit = context->color7();
  colors.shape = context->color8();
  colors.distance = context->color9();
  colors.webMesh = context->color10();
  colors.missingWeb = context->color11();
  return colors;
}

// Draws the outline of the light's emitting shape in world coordinates, at its real size and not
// in pixels. Shape 0 is a line, 1 a rectangle, 2 a circle, 3 a cylinder along the aim and 4 a
// sphere of three circles.
void drawExtendedShape(const OdDbLightImpl& light, OdGiGeometry& geometry, OdGiSubEntityTraits* traits,
                       const GlyphColors& colors) {
  const OdInt32 shape = light.m_shadows.value;
  if (shape < 0 || shape > 4) return;
  const double length = light.m_shadows.lengths[0];
  const double width = light.m_shadows.lengths[1];
  const double radius = light.m_shadows.lengths[2];
  auto zero = [](double v) { return std::fabs(v) <= kLightGlyphTolerance; };
  // Leaves before any colour is touched when the sizes that the shape uses are all negligible. The
  // default here stands for shape 3, while in the drawing switch below it stands for shape 4.
  switch (shape) {
    case 0:
      if (zero(length)) return;
      break;
    case 1:
      if (zero(length) && zero(width)) return;
      break;
    case 2:
    case 4:
      if (zero(radius)) return;
      break;
    default:
      if (zero(length) && zero(radius)) return;
      break;
  }
  ScopedColor color(traits, colors.shape);
  OdGeVector3d d = light.m_target - light.m_position;
  // With no aim the shape is laid out as if the light pointed along +Z.
  if (d.length() <= kLightGlyphTolerance) d = OdGeVector3d(0.0, 0.0, 1.0);
  d = d.normal();
  OdGeVector3d u = d.perpendicular();
  if (u.length() > kLightGlyphTolerance) u = u.normal();
  // d and u are perpendicular unit vectors, so v has unit length without being normalised.
  OdGeVector3d v = d.crossProduct(u);
  // For an aim straight down the two side axes trade places, so length and width trade directions
  // too.
  if (std::fabs(d.x) <= kLightGlyphTolerance && std::fabs(d.y) <= kLightGlyphTolerance && d.z < 0.0) std::swap(u, v);
  const OdGePoint3d& p = light.m_position;
  switch (shape) {
    case 0: drawLine(geometry, p - u * (length / 2), p + u * (length / 2)); break;
    case 1:
      // A rectangle with one negligible side collapses to a line along the other side.
      if (zero(length)) {
        drawLine(geometry, p - v * (width / 2), p + v * (width / 2));
      } else if (zero(width)) {
        drawLine(geometry, p - u * (length / 2), p + u * (length / 2));
      } else {
        const OdGeVector3d a = u * (length / 2), b = v * (width / 2);
        // The first corner is repeated to close the outline. Length 4 and width 2 put the corners
        // 2 along u and 1 along v from the light.
        const OdGePoint3d corners[5] = {p - a - b, p + a - b, p + a + b, p - a + b, p - a - b};
        geometry.drawPolylinePoints(5, corners, nullptr, -1);
      }
      break;
    case 2: geometry.drawCircleByCenter(p, radius, d); break;
    // A cylinder without radius becomes a line along the aim, and one without length a single
    // circle. Otherwise it is two end circles joined by four lines, a quarter turn apart.
    case 3:
      if (zero(radius)) {
        drawLine(geometry, p - d * (length / 2), p + d * (length / 2));
      } else if (zero(length)) {
        geometry.drawCircleByCenter(p, radius, d);
      } else {
        const OdGePoint3d bottom = p - d * (length / 2), top = p + d * (length / 2);
        geometry.drawCircleByCenter(bottom, radius, d);
        geometry.drawCircleByCenter(top, radius, d);
        for (const OdGeVector3d& side : {u, -u, v, -v}) drawLine(geometry, bottom + side * radius, top + side * radius);
      }
      break;
    default:
      geometry.drawCircleByCenter(p, radius, d);
      geometry.drawCircleByCenter(p, radius, u);
      geometry.drawCircleByCenter(p, radius, v);
      break;
  }
}

// Two circles about the light: one flat, one turned 120 degrees about X.
void drawLimitSphere(const OdDbLightImpl& light, OdGiGeometry& geometry, double radius) {
  geometry.drawCircleByCenter(light.m_position, radius, OdGeVector3d(0.0, 0.0, 1.0));
  // The second normal is (0, -0.866, -0.5), which tilts this circle out of the XY plane so that
  // the pair reads as a sphere.
  geometry.drawCircleByCenter(light.m_position, radius,
                              OdGeVector3d(0.0, -std::sin(kTurn / 3.0), std::cos(kTurn / 3.0)));
}

// What a highlighted point or web light draws around it, in world coordinates.
void drawPointExtras(const OdDbLightImpl& light, OdGiGeometry& geometry, OdGiSubEntityTraits* traits, bool generic,
                     const GlyphColors& colors) {
  // A target on the light itself would give a line of no length.
  if (light.m_hasTarget && !light.m_target.isEqualTo(light.m_position)) {
    ScopedColor color(traits, colors.targetLine);
    drawLine(geometry, light.m_position, light.m_target);
  }
  if (generic) {
    // With generic lighting the attenuation limits are the only distances shown; a limit of 0 gets
    // no circles.
    if (!light.m_attenuation.useLimits) return;
    if (light.m_attenuation.startLimit != 0.0) {
      ScopedColor color(traits, colors.startLimit);
      drawLimitSphere(light, geometry, light.m_attenuation.startLimit);
    }
    if (light.m_attenuation.endLimit != 0.0) {
      ScopedColor color(traits, colors.endLimit);
      drawLimitSphere(light, geometry, light.m_attenuation.endLimit);
    }
  } else if (light.m_intensityMethod == 2 && light.m_illuminanceDistance != 0.0) {
    ScopedColor color(traits, colors.distance);
    drawLimitSphere(light, geometry, light.m_illuminanceDistance);
  }
}

// Draws the glyph in a frame at the light. The size is already in drawing units, converted from
// pixels by the caller. A point gets three crossing lines and a circle, a loaded web its mesh, and
// a web without data a wire ball.
void drawPointGlyph(OdDbLightImpl& light, OdGiGeometry& geometry, double size, const OdGeVector3d& viewDirection,
                    bool webLoaded) {
  const bool web = light.m_type == OdDbLight::kWeb;
  const OdGeVector3d aim = light.m_target - light.m_position;
  // Only a loaded web is turned to its aim. The zero vector makes frameAlong keep the world axes
  // for the others.
  const OdGeMatrix3d frame = frameAlong(light.m_position, web && webLoaded ? aim : OdGeVector3d(0.0, 0.0, 0.0));
  StackedMatrix pushed(geometry, frame);
  const OdGePoint3d o(0.0, 0.0, 0.0);
  if (!web) {
    drawLine(geometry, OdGePoint3d(-size, 0, 0), OdGePoint3d(size, 0, 0));
    drawLine(geometry, OdGePoint3d(0, -size, 0), OdGePoint3d(0, size, 0));
    drawLine(geometry, OdGePoint3d(0, 0, -size), OdGePoint3d(0, 0, size));
    OdGeVector3d facing = intoFrame(frame, viewDirection);
    // A zero view direction cannot be normalised, so the circle then lies flat.
    if (facing.length() <= kLightGlyphTolerance) facing = OdGeVector3d(0.0, 0.0, 1.0);
    geometry.drawCircleByCenter(o, size * 2.0 / 3.0, facing.normal());
    return;
  }
  if (webLoaded) {
    // The stored rotations are in degrees, about X, Y and Z. Rotations do not commute, so the
    // order of the product matters.
    const double* r = light.m_webRotation;
    const double toRadians = std::numbers::pi / 180.0;
    const OdGeMatrix3d rotation = OdGeMatrix3d::makeRotationMatrix(r[0] * toRadians, OdGeVector3d(1, 0, 0)) *
                                  OdGeMatrix3d::makeRotationMatrix(r[1] * toRadians, OdGeVector3d(0, 1, 0)) *
                                  OdGeMatrix3d::makeRotationMatrix(r[2] * toRadians, OdGeVector3d(0, 0, 1));
    if (rotation.isEqualTo(geIdentityMatrix)) {
      light.m_webData.drawWeb(geometry, size, 0);
    } else {
      // This goes on top of the aim frame, so the web's own rotation is taken in the axes of the
      // aim.
      StackedMatrix rotated(geometry, rotation);
      light.m_webData.drawWeb(geometry, size, 0);
    }
    return;
  }
  // A web whose file is missing: a wire ball.
  const double ball = size * 0.9333333333333333;
  // The Z normal gives the equator; the other four give upright circles 45 degrees apart.
  const OdGeVector3d normals[5] = {OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), OdGeVector3d(0, 0, 1),
                                   OdGeVector3d(1, 1, 0).normal(), OdGeVector3d(1, -1, 0).normal()};
  for (const OdGeVector3d& n : normals) geometry.drawCircleByCenter(o, ball, n);
  // At half the ball's radius above or below the centre, a ring on its surface has radius sin(60
  // degrees) times the ball's. For size 15 the ball is 14, and the rings lie at 7 and -7 with
  // radius about 12.12.
  const double ring = std::sin(std::numbers::pi / 3.0) * ball;
  geometry.drawCircleByCenter(OdGePoint3d(0, 0, ball / 2), ring, OdGeVector3d(0, 0, 1));
  geometry.drawCircleByCenter(OdGePoint3d(0, 0, -ball / 2), ring, OdGeVector3d(0, 0, 1));
}

// Draws a lamp body along the aim, which is local Z, and the light's cones when extras is set. The
// body's length is fixed in pixels, but the cones use real distances in the drawing, so the two
// scale differently when zooming.
void drawSpotGlyph(const OdDbLightImpl& light, OdGiGeometry& geometry, double length, const OdGeVector3d& viewDirection,
                   OdGiSubEntityTraits* traits, bool extras, bool generic, const GlyphColors& colors) {
  const OdGeMatrix3d frame = frameAlong(light.m_position, light.m_target - light.m_position);
  StackedMatrix pushed(geometry, frame);
  // The body has radius q up to three quarters of its length, then flares to 2q at the front. A
  // length of 40 pixels gives radii of 4.8 and 9.6 pixels.
  const double q = 0.12 * length;
  const OdGeVector3d z(0.0, 0.0, 1.0);
  for (double height : {0.0, 0.125 * length, 0.25 * length, 0.75 * length})
    geometry.drawCircleByCenter(OdGePoint3d(0, 0, height), q, z);
  geometry.drawCircleByCenter(OdGePoint3d(0, 0, length), 2 * q, z);
  // The side lines are turned about the axis so that they face the viewer.
  const OdGeVector3d seen = intoFrame(frame, viewDirection);
  // The lines are offset along local X, so X is turned a right angle away from the view direction,
  // which puts them on the silhouette. Seen from local (1, 0, 0) the angle is -90 degrees and the
  // lines lie at Y = q and -q. Looking straight down the axis no side is better, so the angle is
  // 0.
  const double angle = (std::fabs(seen.x) > kLightGlyphTolerance || std::fabs(seen.y) > kLightGlyphTolerance)
                           ? std::atan2(seen.y, seen.x) - std::numbers::pi / 2.0
                           : 0.0;
  const OdGeMatrix3d turn = OdGeMatrix3d::makeRotationMatrix(angle, z);
  auto at = [&](double x, double h) { return OdGeMatrix3d::transformPoint(turn, OdGePoint3d(x, 0.0, h)); };
  for (double side : {-1.0, 1.0}) {
    drawLine(geometry, at(side * q, 0.0), at(side * q, 0.75 * length));
    drawLine(geometry, at(side * q, 0.75 * length), at(side * 2 * q, length));
  }
  const double reach = (light.m_target - light.m_position).length();
  // The cones end at the target, so without an aim there is nothing to measure them by.
  if (!extras || reach <= kLightGlyphTolerance) return;
  // A cone of the angle cut at a distance along the axis: its circle and the two lines facing the viewer.
  auto cone = [&](double angle, double distance, const OdCmRawColor& c) {
    ScopedColor color(traits, c);
    // The angle is that of the full cone, hence the half. 60 degrees at distance 10 gives a radius
    // of about 5.77.
    const double radius = std::tan(angle * 0.5) * distance;
    geometry.drawCircleByCenter(OdGePoint3d(0, 0, distance), radius, z);
    for (double side : {-1.0, 1.0}) drawLine(geometry, OdGePoint3d(0, 0, 0), at(side * radius, distance));
  };
  // The falloff cone is cut at the limits or at the illuminance distance, depending on the
  // lighting units, and in either case at the target as well.
  if (light.m_falloff != 0.0) {
    if (generic) {
      if (light.m_attenuation.useLimits) {
        if (light.m_attenuation.startLimit != 0.0)
          cone(light.m_falloff, light.m_attenuation.startLimit, colors.startLimit);
        if (light.m_attenuation.endLimit != 0.0) cone(light.m_falloff, light.m_attenuation.endLimit, colors.endLimit);
      }
    } else if (light.m_intensityMethod == 2 && light.m_illuminanceDistance != 0.0) {
      cone(light.m_falloff, light.m_illuminanceDistance, colors.distance);
    }
    cone(light.m_falloff, reach, colors.falloff);
  }
  if (light.m_hotspot != 0.0) cone(light.m_hotspot, reach, colors.hotspot);
  // The axis line is drawn in the hotspot colour even when the hotspot angle is 0.
  ScopedColor color(traits, colors.hotspot);
  drawLine(geometry, OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, reach));
}

}  // namespace

// Fills in the uniform cubic B-spline basis without its factor of 1/6, so whoever uses the weights
// must divide by 6.
void bsplineBasisMatrix(OdGeMatrix3d& matrix) {
  constexpr double rows[4][4] = {{-1, 3, -3, 1}, {3, -6, 3, 0}, {-3, 0, 3, 0}, {1, 4, 1, 0}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) matrix(i, j) = rows[i][j];
}

// Smooths the table with a cubic B-spline over four neighbouring rows. The curve passes near the
// rows and not through them: 6500 K falls exactly on row 11, yet its red is (1 + 4 * 0.997889 +
// 0.956737) / 6, about 0.99138. Temperatures outside 1000 to 20000 are held to the nearer end.
void kelvinToRgb(double kelvin, double rgb[3]) {
  // NaN counts as the coldest row.
  const double t = std::isnan(kelvin) ? 1000.0 : std::clamp(kelvin, 1000.0, 20000.0);
  const int last = 38;
  const int i = std::min(last, static_cast<int>(std::floor((t - 1000.0) / 500.0)));
  // 20000 K has no following interval to blend over, so the last row is returned as it stands.
  if (i == last) {
    for (int c = 0; c < 3; ++c) rgb[c] = kKelvinRows[last][c];
    return;
  }
  const double ti = 1000.0 + 500.0 * i;
  const double fraction = (t - ti) / 500.0;
  OdGeMatrix3d basis;
  bsplineBasisMatrix(basis);
  // Row vector of the cubic's powers, highest first, to match the row order of the basis matrix. A
  // fraction of 0 gives the weights 1, 4, 1, 0 and a fraction of 0.5 gives 0.125, 2.875, 2.875,
  // 0.125; both add up to 6.
  const double powers[4] = {fraction * fraction * fraction, fraction * fraction, fraction, 1.0};
  double weights[4] = {0, 0, 0, 0};
  for (int j = 0; j < 4; ++j)
    for (int k = 0; k < 4; ++k) weights[j] += powers[k] * basis(k, j);
  for (int c = 0; c < 3; ++c) {
    double value = 0.0;
    // At the ends of the table the missing neighbour is replaced by the end row. For i = 0 the
    // rows used are 0, 0, 1 and 2.
    for (int j = 0; j < 4; ++j) value += weights[j] * kKelvinRows[std::clamp(i - 1 + j, 0, last)][c];
    rgb[c] = value / 6.0;
  }
}

// An unknown preset yields black and false. lampColorRgbValue does not look at the result, so such
// a lamp comes out black there.
bool lampColorFromPreset(OdInt32 preset, double rgb[3]) {
  if (preset < 0 || preset > 13) {
    rgb[0] = rgb[1] = rgb[2] = 0.0;
    return false;
  }
  for (int c = 0; c < 3; ++c) rgb[c] = kLampPresets[preset][c];
  return true;
}

double OdDbLightImpl::webConeAngle() const {
  const std::vector<double>& vertical = m_webData.verticalAngles();
  // Without vertical angles the web counts as shining all round, like a point light.
  if (vertical.empty()) return kTurn;
  const auto [low, high] = std::minmax_element(vertical.begin(), vertical.end());
  // The angles are in degrees and the result in radians. The spread is doubled because it covers
  // one side of the axis: 0 to 90 gives a cone of 180 degrees.
  return 2.0 * (*high - *low) * std::numbers::pi / 180.0;
}

// Converts the physical intensity according to the intensity method. It may load the web file, and
// so change this object, when method 1 meets a web light.
double OdDbLightImpl::candelaIntensity(const OdDbLight* light) {
  switch (m_intensityMethod) {
    case 1: {
      double cone = kTurn;
      if (m_type == OdDbLight::kDistant) {
        cone = std::numbers::pi;
      } else if (m_type == OdDbLight::kSpot) {
        // A spot is taken as a cone halfway between its two angles: 40 and 60 degrees count as 50.
        cone = m_hotspot + (m_falloff - m_hotspot) * 0.5;
      } else if (m_type == OdDbLight::kWeb && ensureWebData(light)) {
        cone = webConeAngle();
      }
      // Divides the flux by the solid angle of the cone, 2 pi (1 - cos(cone / 2)). A point light
      // has a full turn, which gives 4 pi, so 1000 becomes about 79.6. A web that cannot be loaded
      // is treated the same way.
      return m_physicalIntensity / (kTurn * (1.0 - std::cos(cone * 0.5)));
    }
    // Inverse square law, with the distance divided by 1000 before squaring: distance 2000 and
    // intensity 500 give 2 * 2 * 500 = 2000.
    case 2: return m_illuminanceDistance * m_illuminanceDistance * m_physicalIntensity / 1000000.0;
    default: return m_physicalIntensity;
  }
}

void OdDbLightImpl::lampColorRgbValue(double rgb[3]) const {
  if (m_lampColorType == 0) {
    kelvinToRgb(m_lampTemperature, rgb);
  } else if (m_lampColorType == 1 && m_lampPreset != 14) {
    lampColorFromPreset(m_lampPreset, rgb);
  } else {
    for (int c = 0; c < 3; ++c) rgb[c] = m_lampRgb[c];
  }
}

bool OdDbLightImpl::ensureWebData(const OdDbLight* light) {
  // The state is -1 before a load has been tried, 1 after success and 0 after failure. A failure
  // is remembered, so a missing file is not looked for again at each redraw.
  if (m_webDataState != -1) return m_webDataState == 1;
  OdDbDatabase* database = light->residentDatabase();
  // The state stays at -1 here, so a later call can still load once the light has a database and a
  // file name.
  if (!database || m_webFile.isEmpty()) return false;
  m_webDataState = m_webData.load(m_webFile, database->appServices(), database) ? 1 : 0;
  return m_webDataState == 1;
}

void OdDbLight::produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const {
  requireReadable();
  if (!viewportDraw) return;
  // The implementation object is writable although this method is const, because drawing may load
  // and keep the web data.
  OdDbLightImpl* self = implOf(this);
  OdDbDatabase* database = entdraw::contextDatabase(viewportDraw);
  const OdGiContext* context = viewportDraw->drawContext();
  const bool plotting = context && context->plotGenerationFlag();
  // Setting 2 hides the glyph except when plotting, and 0 leaves the choice to the database's
  // LIGHTGLYPHDISPLAY. Plotting also needs the light's own plot flag.
  if (self->m_glyphDisplay == 2 && !plotting) return;
  if (self->m_glyphDisplay == 0 && database && database->getLIGHTGLYPHDISPLAY() == 0) return;
  if (plotting && !self->m_plotGlyph) return;

  const OdGiViewport* viewport = viewportDraw->currentViewport();
  OdGiViewportGeometry* geometry = viewportDraw->viewportGeometry();
  if (!viewport || !geometry) return;
  OdGeFlatPoint density(0.0, 0.0);
  viewport->pixelDensityAt(self->m_position, density, true);
  // The density is about to be used as a divisor. NaN passes this comparison, so the finite test
  // below is needed as well.
  if (std::fabs(density.x) <= kLightGlyphTolerance || std::fabs(density.y) <= kLightGlyphTolerance) return;
  if (!std::isfinite(density.x) || !std::isfinite(density.y)) return;
  // Drawing units per pixel, from the mean of both directions. A density of 10 pixels per unit
  // gives 0.1, so a 20 pixel glyph arm is 2 units long.
  const double pixel = 1.0 / ((density.x + density.y) * 0.5);
  const OdGeVector3d viewDirection = viewport->viewDirectionVector();

  OdGiSubEntityTraits* traits = viewportDraw->entityTraits();
  if (traits) {
    traits->assignLinetype(nullptr);
    traits->assignFillMode(kGiFillNever);
  }
  const bool webLoaded = self->m_type == kWeb && self->ensureWebData(this);

  const GlyphColors colors = glyphColorsFor(viewport);
  // Comes before the glyph's colour is set, and its own colour is undone when it returns. It does
  // not depend on the light type, so a distant light can show its shape too.
  if (self->m_shadows.mode == 2) drawExtendedShape(*self, *geometry, traits, colors);
  // Contextual colours win over the on or off state; without them a light that is off gets a fixed
  // colour, and one that is on keeps the entity's.
  if (traits && colors.contextual)
    traits->assignTrueColor(colors.glyph);
  else if (traits && !self->m_on)
    traits->assignTrueColor(trueColor(190, 255, 127));
  // Glyph sizes are whole pixels; the context's size for lights defaults to 0.
  const OdUInt32 glyphSize = context ? context->kindSettingA(0) : 0;
  const bool extras = self->m_highlighted;
  // Without a database the light is treated as photometric, not generic.
  const bool generic = database && database->getLIGHTINGUNITS() == 0;
  switch (self->m_type) {
    case kWeb:
      // Replaces the colour chosen above, so a web light shows whether its file was loaded and not
      // whether it is on.
      if (traits) traits->assignTrueColor(webLoaded ? colors.webMesh : colors.missingWeb);
      [[fallthrough]];
    case kPoint:
      // These extras are in world coordinates, so they are drawn outside the frame that
      // drawPointGlyph pushes. The glyph size after them is truncated to whole pixels: a setting
      // of 25 gives 32 + 20 = 52.
      if (extras) drawPointExtras(*self, *geometry, traits, generic, colors);
      // NOLINTNEXTLINE(bugprone-integer-division): whole pixels, as the glyph size is.
      drawPointGlyph(*self, *geometry, static_cast<double>(glyphSize * 130 / 100 + 20) * pixel, viewDirection,
                     webLoaded);
      break;
    // The body is twice as long as a point glyph's arm at setting 0: 40 pixels against 20. A
    // setting of 25 gives 65 + 40 = 105.
    case kSpot:
      // NOLINTNEXTLINE(bugprone-integer-division): whole pixels, as the glyph size is.
      drawSpotGlyph(*self, *geometry, static_cast<double>(glyphSize * 260 / 100 + 40) * pixel, viewDirection, traits,
                    extras, generic, colors);
      break;
    // A distant light has no glyph.
    default: break;
  }
}
