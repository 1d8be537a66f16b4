// Background properties and the drawers of the five background kinds.

#include <algorithm>
#include <cmath>

#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/raster/OdGiRasterImage.h"
#include "gi/raster/OdGiRasterImageLoader.h"
#include "gs/properties/OdGsProperties.h"
#include "gs/properties/OdGsTraitsImpl.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "gs/properties/OdGsPropertiesSupport.h"

using gsprops::construct;
using gsprops::createThrough;

namespace {

// Draws a view's background from a stored copy of the background object's values.
// OdGsBackgroundProperties::updateFromDrawable reads the object's traits into a snapshot and makes
// the drawer for its kind; applyTo later hands the snapshot to that drawer, and draws nothing if
// no update has stored one. The drawers build their geometry from the four corners of the view
// field and send it either to the direct output, when its capability flags allow, or to the
// target. Drawers and traits objects are made through class descriptors, so
// odGsRegisterPropertyClasses has to run first.
OdGeVector3d unitOf(const OdGeVector3d& v) {
  const double l = v.length();
  return l > 0.0 ? v * (1.0 / l) : v;
}

// Overwrites the points in place, so a caller that still needs the unmapped ones must copy them
// first.
void mapAll(OdGePoint3d* p, int n, const OdGeMatrix3d& m) {
  for (int i = 0; i < n; ++i) p[i] = OdGeMatrix3d::transformPoint(m, p[i]);
}

// A null output gives false, so a caller may use the output without another null check once this
// returns true.
bool flatDirect(const OdGsPropertiesDirectRenderOutput* o) {
  return o && (o->capabilityFlags() & OdGsPropertiesDirectRenderOutput::kFlatPolygons);
}

// ---- drawers

class OdGsSolidBackgroundImpl : public OdGsBackground {
 public:
  ODRX_DECLARE_MEMBERS(OdGsSolidBackgroundImpl);
  // The index is also the drawer's place in the table of odGsMakeBackgroundDrawer and the result
  // of kindIndexOf; the three have to change together.
  int backgroundKindIndex() const override { return 0; }
  void drawBackground(OdGsPropertiesTarget& t, const OdGiDrawable*, const OdGsBackgroundSnapshot& s,
                      OdGsPropertiesDirectRenderOutput* o) override {
    // The corners run round the field: p[1] - p[0] is the edge across, p[3] - p[0] the edge
    // upward, and p[2] lies opposite p[0]. The other drawers rely on the same order.
    OdGePoint3d p[4];
    t.viewFieldCorners(p);
    t.noteViewDependency();
    if (flatDirect(o)) {
      // The direct output takes points already carried through the output transform, while the
      // target below is given the view's own points.
      mapAll(p, 4, t.outputTransform());
      o->fillFlatPolygon(4, p, s.colors[0]);
      return;
    }
    t.setColor(s.colors[0]);
    t.fillPolygon(4, p);
  }
};

class OdGsGradientBackgroundImpl : public OdGsBackground {
 public:
  ODRX_DECLARE_MEMBERS(OdGsGradientBackgroundImpl);
  int backgroundKindIndex() const override { return 1; }
  void drawBackground(OdGsPropertiesTarget& t, const OdGiDrawable*, const OdGsBackgroundSnapshot& s,
                      OdGsPropertiesDirectRenderOutput* o) override;
};

// Paints a shaded band centred on the horizon line, then fills what the band leaves uncovered
// above and below with the plain end colours. Colour a belongs to the top, b to the middle and c
// to the bottom.
void OdGsGradientBackgroundImpl::drawBackground(OdGsPropertiesTarget& t, const OdGiDrawable*,
                                                const OdGsBackgroundSnapshot& s, OdGsPropertiesDirectRenderOutput* o) {
  const OdCmRawColor a = s.colors[0], b = s.colors[1], c = s.colors[2];
  OdGePoint3d p[4];
  t.viewFieldCorners(p);
  t.noteViewDependency();
  const bool direct = o && (o->capabilityFlags() & (OdGsPropertiesDirectRenderOutput::kFlatPolygons |
                                                    OdGsPropertiesDirectRenderOutput::kShadedPolygons));
  if (direct) mapAll(p, 4, t.outputTransform());
  t.setColor(b);
  // Both directions are taken from the corners as they stand now, mapped or not, so everything
  // built from them lies in the same space as p.
  OdGeVector3d up = unitOf(p[3] - p[0]), right = unitOf(p[1] - p[0]);
  if (s.rotation != 0.0) {
    // The rotation is in degrees. The axis is perpendicular to both field edges, for instance
    // (0,0,1) for edges along x and y, so the two directions turn within the plane of the view.
    const OdGeVector3d axis = unitOf((p[1] - p[0]).crossProduct(p[3] - p[0]));
    const double angle = s.rotation * std::numbers::pi / 180.0;
    up.rotateAbout(angle, axis);
    right.rotateAbout(angle, axis);
  }
  // Half of each edge added to p[0] gives the centre of the field.
  OdGePoint3d q = p[0] + (p[3] - p[0]) * 0.5 + (p[1] - p[0]) * 0.5;
  // The horizon is a fraction of the field's reach along the turned up direction, and 0.5 keeps
  // the centre. For an unrotated field 100 high, e is 50, so 0.75 moves q up by 2 * 50 * 0.25 =
  // 25, and 0 or 1 puts it on the lowest or highest corner.
  if (s.horizon != 0.5) {
    double e = 0.0;
    for (const OdGePoint3d& corner : p) e = std::max(e, (corner - q).dot(up));
    q = q + up * (2.0 * e * (s.horizon - 0.5));
  }
  // The band is twice the field's upward edge, scaled by the height unless that is 0. With an edge
  // of 100, a height of 0.25 gives a band of 50, and a height of 0 leaves it at 200.
  double bandHeight = 2.0 * (p[3] - p[0]).length();
  if (s.height != 0.0) bandHeight *= s.height;
  const double half = bandHeight / 2.0;
  // Half the diagonal is the furthest a corner can lie from the centre, so the band is wide enough
  // at any rotation. A field of 300 by 400 gives 250. The horizon shift runs along up and does not
  // change this.
  const double halfWidth = (p[2] - p[0]).length() / 2.0;
  const OdGePoint3d top = q + up * half, bottom = q - up * half;
  // Measures how far the corners reach past each end of the band. Starting from 0 means that an
  // end beyond every corner asks for no strip. With an edge of 100, a height of 0.25 and the
  // horizon at 0.5, the band reaches 25 each way and 25 remain on both sides.
  double above = 0.0, below = 0.0;
  for (const OdGePoint3d& corner : p) {
    above = std::max(above, (corner - top).dot(up));
    below = std::max(below, (corner - bottom).dot(-up));
  }
  const OdGeVector3d side = right * halfWidth;
  auto shaded = [&](const OdGePoint3d& from, const OdCmRawColor& fromColor, const OdGePoint3d& to,
                    const OdCmRawColor& toColor) {
    const OdGePoint3d quad[4] = {from - side, from + side, to + side, to - side};
    // The first two corners of the quad lie on the starting edge and the last two on the final
    // one, so the colour changes along the up direction and stays constant sideways.
    const OdCmRawColor colors[4] = {fromColor, fromColor, toColor, toColor};
    if (o && (o->capabilityFlags() & OdGsPropertiesDirectRenderOutput::kShadedPolygons))
      o->fillShadedPolygon(4, quad, colors);
    else
      t.fillShadedQuad(quad, colors);
  };
  auto flat = [&](const OdGePoint3d& from, const OdGePoint3d& to, const OdCmRawColor& color) {
    const OdGePoint3d quad[4] = {from - side, from + side, to + side, to - side};
    if (flatDirect(o)) {
      o->fillFlatPolygon(4, quad, color);
    } else {
      // Four equal corner colours turn the shaded quad into a plain one, for when the direct
      // output takes no flat polygons.
      const OdCmRawColor colors[4] = {color, color, color, color};
      t.fillShadedQuad(quad, colors);
    }
  };
  // With a height, two quads meet at q in the middle colour. With a height of 0 a single quad runs
  // straight from the bottom colour to the top one, and the middle colour is in neither end.
  if (std::fabs(s.height) > 1e-10) {
    shaded(bottom, c, q, b);
    shaded(q, b, top, a);
  } else {
    shaded(bottom, c, top, a);
  }
  if (above > 0.0) flat(top, top + up * above, a);
  if (below > 0.0) flat(bottom - up * below, bottom, c);
}

// Keeps the loaded image between draws. The file name is read only while no image is held, so
// another file needs a new drawer, which OdGsBackgroundProperties makes together with each new
// snapshot.
class OdGsImageBackgroundImpl : public OdGsBackground {
 public:
  ODRX_DECLARE_MEMBERS(OdGsImageBackgroundImpl);
  int backgroundKindIndex() const override { return 2; }
  void drawBackground(OdGsPropertiesTarget& t, const OdGiDrawable*, const OdGsBackgroundSnapshot& s,
                      OdGsPropertiesDirectRenderOutput* o) override;

 private:
  // The image, or a grid of it, from the origin, with its pixel vectors. Snapped, a single image
  // starts on the device's pixel grid, and each tile of a grid spans from its snapped corner to
  // those of its neighbours, so that tiles of no whole number of pixels meet without seams.
  void place(OdGsPropertiesTarget& t, OdGsPropertiesDirectRenderOutput* o, const OdGePoint3d& origin,
             const OdGeVector3d& u, const OdGeVector3d& v, double columns, double rows, bool snapped);

  OdGiRasterImagePtr m_image;
  // Set before the first attempt to load, so that a missing or unreadable file is not tried again
  // at each redraw.
  bool m_tried = false;
};

// The smallest tile, in device pixels along each side, drawn tile by tile: the tiles of a view
// are then at most about a quarter of its pixels, whatever the drawing's scales ask for; finer
// tiles show no picture of their own.
constexpr double kSmallestTilePixels = 2.0;

// A point moved onto the device's pixel grid, so that tiles drawn from such points meet without
// seams.
OdGePoint3d snapToPixelGrid(const OdGsPropertiesTarget& t, const OdGePoint3d& point) {
  // Rounds in device space and maps back, so the output transform must have an inverse. The 0.1 is
  // added before rounding up: device x 10.3 becomes 11, and 10.0 becomes 11 too. Equal points give
  // equal results, which is what lets neighbouring tiles share a corner.
  const OdGeMatrix3d toDevice = t.outputTransform();
  OdGePoint3d device = OdGeMatrix3d::transformPoint(toDevice, point);
  device.x = std::ceil(device.x + 0.1);
  device.y = std::ceil(device.y + 0.1);
  return OdGeMatrix3d::transformPoint(toDevice.inverse(), device);
}

// The vectors u and v each span one image pixel, so one image covers u * w by v * h. The caller
// must have loaded the image and checked that neither of its sides is 0, since both are divisors
// here.
void OdGsImageBackgroundImpl::place(OdGsPropertiesTarget& t, OdGsPropertiesDirectRenderOutput* o,
                                    const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                    double columns, double rows, bool snapped) {
  const double w = double(m_image->widthInPixels()), h = double(m_image->heightInPixels());
  if (o && (o->capabilityFlags() & OdGsPropertiesDirectRenderOutput::kImageQuads)) {
    OdGePoint3d corners[4] = {origin, origin + u * (w * columns), origin + u * (w * columns) + v * (h * rows),
                              origin + v * (h * rows)};
    mapAll(corners, 4, t.outputTransform());
    // Texture coordinates count whole images, so one quad carries the entire grid: 3 columns and 2
    // rows give (3,2) at the far corner. Snapping plays no part on this path, as there are no
    // inner tile edges to match.
    const OdGeFlatPoint tex[4] = {{0, 0}, {columns, 0}, {columns, rows}, {0, rows}};
    o->drawImageQuad(corners, m_image.get(), tex);
    return;
  }
  if (columns * rows <= 1.0) {
    t.drawRaster(snapped ? snapToPixelGrid(t, origin) : origin, u, v, m_image.get());
    return;
  }
  // Each corner is worked out from the origin and not from the previous tile, so the right corner
  // of tile i and the left corner of tile i + 1 come from the same expression and agree exactly.
  const auto corner = [&](int i, int j) {
    const OdGePoint3d at = origin + u * (w * i) + v * (h * j);
    return snapped ? snapToPixelGrid(t, at) : at;
  };
  for (int j = 0; j < int(rows); ++j)
    for (int i = 0; i < int(columns); ++i) {
      const OdGePoint3d at = corner(i, j);
      // The pixel vectors are rebuilt from the snapped corners. If a tile 100 pixels wide runs
      // from device x 11 to 112, each image pixel becomes 1.01 device pixels wide and the tile
      // ends where the next begins.
      t.drawRaster(at, (corner(i + 1, j) - at) / w, (corner(i, j + 1) - at) / h, m_image.get());
    }
}

void OdGsImageBackgroundImpl::drawBackground(OdGsPropertiesTarget& t, const OdGiDrawable*,
                                             const OdGsBackgroundSnapshot& s, OdGsPropertiesDirectRenderOutput* o) {
  if (m_image.isNull()) {
    if (m_tried) return;
    m_tried = true;
    // Without a registered loader class nothing is drawn, and because the attempt is already
    // marked, this drawer does not look for one again.
    if (!OdGiRasterImageLoader::desc()) return;
    OdSmartPtr<OdGiRasterImageLoader> loader = createThrough<OdGiRasterImageLoader>(OdGiRasterImageLoader::desc());
    m_image = loader->loadImage(s.imageFile, t.drawingContext(), 0);
    if (m_image.isNull()) return;
  }
  const double w = double(m_image->widthInPixels()), h = double(m_image->heightInPixels());
  // Both sizes are divisors further down, so an empty image has to stop here.
  if (w <= 0.0 || h <= 0.0) return;
  OdGePoint3d p[4];
  t.viewFieldCorners(p);
  t.noteViewDependency();
  double rx = 0.0, ry = 0.0;
  m_image->resolutionPerUnit(rx, ry);
  // A resolution of 0 would be divided by below. The size of the substitute does not matter,
  // because it cancels out: for an edge of 800 and 400 pixels, 800 / 100 * (100 / 400) gives 2 per
  // pixel, the same as 800 / 400.
  if (std::fabs(rx) <= 1e-10) rx = 100.0;
  if (std::fabs(ry) <= 1e-10) ry = 100.0;
  OdGeVector3d bigU = (p[1] - p[0]) * (1.0 / rx), bigV = (p[3] - p[0]) * (1.0 / ry);
  const double across = (p[1] - p[0]).length(), upward = (p[3] - p[0]).length();
  if (s.fitToScreen) {
    if (s.keepAspect) {
      // The view units that one image pixel would cover across and upward. The smaller one is
      // raised to the larger, so the image covers the whole field and overhangs it in one
      // direction. A field of 200 by 100 with a 100 by 100 image gives 2 and 1: f is 2, the image
      // grows to 200 upward and overhangs by 50 at both ends.
      const double a = across / w, b = upward / h;
      if (a < b && a > 0.0) {
        const double f = b / a;
        const OdGeVector3d d = unitOf(p[1] - p[0]) * ((f * across - across) / 2.0);
        // Half of the excess goes to each side, which keeps the image centred. The moved p[0]
        // becomes the origin of the image below.
        p[0] -= d, p[3] -= d, p[1] += d, p[2] += d;
        bigU = bigU * f;
      } else if (a > b && b > 0.0) {
        const double f = a / b;
        const OdGeVector3d d = unitOf(p[3] - p[0]) * ((f * upward - upward) / 2.0);
        p[0] -= d, p[1] -= d, p[3] += d, p[2] += d;
        bigV = bigV * f;
      }
    }
    // Dividing the edges by the pixel counts makes the image span them exactly, so its origin is
    // not snapped.
    place(t, o, p[0], bigU * (rx / w), bigV * (ry / h), 1, 1, false);
    return;
  }
  // Offsets and scales that are not finite numbers place the image nowhere.
  if (!std::isfinite(s.xOffset) || !std::isfinite(s.yOffset) || !std::isfinite(s.xScale) || !std::isfinite(s.yScale))
    return;
  double pw = 0.0, ph = 0.0;
  t.deviceSize(pw, ph);
  if (pw <= 0.0 || ph <= 0.0) return;
  // View units per device pixel. Offsets and scales therefore count in device pixels: with 200
  // units across 1000 pixels su is 0.2, an xOffset of 50 moves the image by 10 units, and an
  // xScale of 2 makes each image pixel 0.4 units wide.
  const double su = across / pw, sv = upward / ph;
  OdGePoint3d centre = p[0] + bigU * (0.5 * rx) + bigV * (0.5 * ry);
  if (s.xOffset != 0.0) centre = centre + unitOf(bigU) * (s.xOffset * su);
  if (s.yOffset != 0.0) centre = centre + unitOf(bigV) * (s.yOffset * sv);
  const OdGeVector3d u = unitOf(bigU) * (su * s.xScale), v = unitOf(bigV) * (sv * s.yScale);
  // A scale of 0 shows nothing (and would ask for endless tiles).
  if (u.length() <= 1e-12 || v.length() <= 1e-12) return;
  if (!s.tile) {
    place(t, o, centre - u * (w / 2.0) - v * (h / 2.0), u, v, 1, 1, true);
    return;
  }
  const OdGeVector3d tileU = u * w, tileV = v * h;
  OdGePoint3d start = centre - tileU * 0.5 - tileV * 0.5;
  const OdGeVector3d back = p[0] - start;
  // Steps back by whole tiles from the centred tile to the one holding the field's first corner,
  // so the pattern stays aligned with the centre. Along a field of 100 with tiles of 30, the
  // centred tile starts at 35, floor(-35 / 30) is -2, and the grid starts at -25.
  start = start + tileU * std::floor(back.dot(tileU) / tileU.lengthSqrd()) +
          tileV * std::floor(back.dot(tileV) / tileV.lengthSqrd());
  // The first tile may begin almost a full tile before the field, hence the extra one. In the
  // example above, ceil(100 / 30) + 1 = 5 tiles run from -25 to 125.
  const double columns = std::ceil(across / tileU.length()) + 1.0, rows = std::ceil(upward / tileV.length()) + 1.0;
  const bool quad = o && (o->capabilityFlags() & OdGsPropertiesDirectRenderOutput::kImageQuads);
  // One quad costs the same for any number of tiles, so this path comes before the limit on small
  // tiles.
  if (quad) {
    place(t, o, start, u, v, columns, rows, false);
    return;
  }
  if (tileU.length() < kSmallestTilePixels * su || tileV.length() < kSmallestTilePixels * sv) return;
  // Snapping moves a corner by up to a pixel: one more tile before the first in each direction
  // keeps the view's edge covered.
  place(t, o, start - tileU - tileV, u, v, columns + 1.0, rows + 1.0, true);
}

// Draws nothing, though its six colours are still read into the snapshot and compared for changes.
class OdGsGroundPlaneBackgroundImpl : public OdGsBackground {
 public:
  ODRX_DECLARE_MEMBERS(OdGsGroundPlaneBackgroundImpl);
  int backgroundKindIndex() const override { return 3; }
  void drawBackground(OdGsPropertiesTarget&, const OdGiDrawable*, const OdGsBackgroundSnapshot&,
                      OdGsPropertiesDirectRenderOutput*) override {}
};

// Draws nothing; its sky parameters are still read and compared.
class OdGsSkyBackgroundImpl : public OdGsBackground {
 public:
  ODRX_DECLARE_MEMBERS(OdGsSkyBackgroundImpl);
  int backgroundKindIndex() const override { return 4; }
  void drawBackground(OdGsPropertiesTarget&, const OdGiDrawable*, const OdGsBackgroundSnapshot&,
                      OdGsPropertiesDirectRenderOutput*) override {}
};

// Translates the drawable's kind code into a drawer index. The accepted codes must match those in
// readSnapshot and sameValues, which throw for others as this does.
int kindIndexOf(OdInt32 kindCode) {
  switch (kindCode) {
    case 5: return 0;
    case 6: return 1;
    case 7: return 2;
    case 8: return 3;
    case 11: return 4;
    default: throw OdError(eInvalidInput);
  }
}

}  // namespace

// The base class is given no construct function, unlike the drawers, so objects are made through
// the descriptors of the concrete classes.
ODRX_DEFINE_MEMBERS(OdGsBackground, OdRxObject, OD_T("OdGsBackground"), nullptr, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGsBackgroundProperties, OdGsProperties, OD_T("OdGsBackgroundProperties"),
                    construct<OdGsBackgroundProperties>, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGsSolidBackgroundImpl, OdGsBackground, OD_T("OdGsSolidBackgroundImpl"),
                    construct<OdGsSolidBackgroundImpl>, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGsGradientBackgroundImpl, OdGsBackground, OD_T("OdGsGradientBackgroundImpl"),
                    construct<OdGsGradientBackgroundImpl>, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGsImageBackgroundImpl, OdGsBackground, OD_T("OdGsImageBackgroundImpl"),
                    construct<OdGsImageBackgroundImpl>, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGsGroundPlaneBackgroundImpl, OdGsBackground, OD_T("OdGsGroundPlaneBackgroundImpl"),
                    construct<OdGsGroundPlaneBackgroundImpl>, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGsSkyBackgroundImpl, OdGsBackground, OD_T("OdGsSkyBackgroundImpl"),
                    construct<OdGsSkyBackgroundImpl>, 0, 0, 0, OD_T(""), OD_T(""), 0)

OdGsBackgroundPtr odGsMakeBackgroundDrawer(int kindIndex) {
  const OdRxClass* classes[5] = {OdGsSolidBackgroundImpl::desc(), OdGsGradientBackgroundImpl::desc(),
                                 OdGsImageBackgroundImpl::desc(), OdGsGroundPlaneBackgroundImpl::desc(),
                                 OdGsSkyBackgroundImpl::desc()};
  // An index out of range gives a null pointer and no exception; applyTo takes a null drawer as
  // nothing to draw.
  if (kindIndex < 0 || kindIndex > 4) return OdGsBackgroundPtr();
  return createThrough<OdGsBackground>(classes[kindIndex]);
}

// Compares just the fields that readSnapshot fills for the kind. A field added there has to be
// added here as well, or a change to it would go unnoticed and the old background would stay.
bool OdGsBackgroundSnapshot::sameValues(const OdGsBackgroundSnapshot& o) const {
  if (kind != o.kind) return false;
  switch (kind) {
    case 5: return colors[0] == o.colors[0];
    case 6:
      return colors[0] == o.colors[0] && colors[1] == o.colors[1] && colors[2] == o.colors[2] && horizon == o.horizon &&
             height == o.height && rotation == o.rotation;
    case 7:
      // The file is compared by name, so new contents under the same name do not count as a
      // change. An offset or scale that is NaN differs even from itself, which makes such a
      // snapshot stale at every update.
      return imageFile == o.imageFile && fitToScreen == o.fitToScreen && keepAspect == o.keepAspect && tile == o.tile &&
             xOffset == o.xOffset && yOffset == o.yOffset && xScale == o.xScale && yScale == o.yScale;
    case 8:
      for (int i = 0; i < 6; ++i)
        if (!(colors[i] == o.colors[i])) return false;
      return true;
    case 11: return sky == o.sky;
    default: throw OdError(eInvalidInput);
  }
}

// Hands the drawable a traits object of the matching kind to fill through setDrawTraits, then
// copies the values out, because the traits object lasts only to the end of its case.
OdGsBackgroundSnapshot OdGsBackgroundProperties::readSnapshot(const OdGiDrawable& d) {
  OdGsBackgroundSnapshot s;
  s.kind = OdInt32(d.drawableKind());
  switch (s.kind) {
    case 5: {
      auto t = createThrough<OdGiSolidBackgroundTraitsImpl>(OdGiSolidBackgroundTraitsImpl::desc());
      d.setDrawTraits(t.get());
      s.colors[0] = t->colorSolid();
      break;
    }
    case 6: {
      auto t = createThrough<OdGiGradientBackgroundTraitsImpl>(OdGiGradientBackgroundTraitsImpl::desc());
      d.setDrawTraits(t.get());
      s.colors[0] = t->colorTop();
      s.colors[1] = t->colorMiddle();
      s.colors[2] = t->colorBottom();
      s.horizon = t->horizon();
      s.height = t->height();
      s.rotation = t->rotation();
      break;
    }
    case 7: {
      auto t = createThrough<OdGiImageBackgroundTraitsImpl>(OdGiImageBackgroundTraitsImpl::desc());
      d.setDrawTraits(t.get());
      s.imageFile = t->imageFilename();
      s.fitToScreen = t->fitToScreen();
      s.keepAspect = t->maintainAspectRatio();
      s.tile = t->useTiling();
      s.xOffset = t->xOffset();
      s.yOffset = t->yOffset();
      s.xScale = t->xScale();
      s.yScale = t->yScale();
      break;
    }
    case 8: {
      auto t = createThrough<OdGiGroundPlaneBackgroundTraitsImpl>(OdGiGroundPlaneBackgroundTraitsImpl::desc());
      d.setDrawTraits(t.get());
      for (int i = 0; i < 6; ++i) s.colors[i] = t->color(i);
      break;
    }
    case 11: {
      auto t = createThrough<OdGiSkyBackgroundTraitsImpl>(OdGiSkyBackgroundTraitsImpl::desc());
      d.setDrawTraits(t.get());
      s.sky = t->skyParameters();
      break;
    }
    default: throw OdError(eInvalidInput);
  }
  return s;
}

OdSmartPtr<OdGsProperties> OdGsBackgroundProperties::propertiesOfKind(OdUInt32 kind) const {
  return kind == kGsBackgroundProperties
             ? OdSmartPtr<OdGsProperties>(const_cast<OdGsProperties*>(static_cast<const OdGsProperties*>(this)))
             : OdSmartPtr<OdGsProperties>();
}

// Reads the source again and compares. A source that cannot be opened counts as unchanged, so the
// last values read stay in use.
bool OdGsBackgroundProperties::isBackgroundStale() const {
  if (!m_snapshot || !hasSource()) return false;
  OdSmartPtr<OdGiDrawable> d = openSource();
  if (d.isNull()) return false;
  return !readSnapshot(*d).sameValues(*m_snapshot);
}

void OdGsBackgroundProperties::updateFromDrawable(const OdGiDrawable* drawable, const OdGsViewImpl* view,
                                                  OdUInt32 kinds) {
  if (!(kinds & kGsBackgroundProperties)) return;
  // The test for another source comes first and spares the second reading when it is true. The
  // drawer goes together with the snapshot, since an image drawer holds the picture of the old
  // file.
  if (hasSource() && (isOtherSource(drawable) || isBackgroundStale())) {
    m_snapshot.reset();
    m_drawer.releaseHeld();
  }
  if (m_snapshot) return;
  bindSource(drawable, contextOf(view));
  if (!drawable) return;
  OdSmartPtr<OdGiDrawable> held(const_cast<OdGiDrawable*>(drawable));
  // The members are set last. If reading or choosing a drawer throws, m_snapshot is still empty
  // and the next update tries again.
  auto snapshot = std::make_unique<OdGsBackgroundSnapshot>(readSnapshot(*drawable));
  m_drawer = odGsMakeBackgroundDrawer(kindIndexOf(snapshot->kind));
  m_snapshot = std::move(snapshot);
}

void OdGsBackgroundProperties::applyTo(OdGsPropertiesTarget& target, OdGsPropertiesDirectRenderOutput* output,
                                       OdUInt32 kinds) {
  if (!(kinds & kGsBackgroundProperties) || !m_snapshot || m_drawer.isNull()) return;
  OdStaticRxObject<OdGiVisualStyleDataContainer> style;
  if (target.copyViewVisualStyleInto(style)) {
    const OdGiVariant& display = style.value(OdGiVisualStyle::kDisplaySettings);
    // A style whose display settings are an integer with the lowest bit clear turns the background
    // off. With no style, or a value of another type, it is drawn.
    if (display.type() == OdGiVariant::kInt && !(display.integerValue() & 1)) return;
  }
  // This may be null when the source cannot be opened. The drawers here work from the snapshot and
  // ignore it.
  OdSmartPtr<OdGiDrawable> d = openSource();
  m_drawer->drawBackground(target, d.get(), *m_snapshot, output);
}

// Base classes come before the classes derived from them, because a derived class is registered
// under its parent's descriptor.
void odGsRegisterPropertyClasses() {
  odGsRegisterTraitsImplClasses();
  OdGsProperties::rxInit();
  OdGsVisualStyleProperties::rxInit();
  OdGsViewportProperties::rxInit();
  OdGsBackgroundProperties::rxInit();
  OdGsRenderEnvironmentProperties::rxInit();
  OdGsRenderSettingsProperties::rxInit();
  OdGsBackground::rxInit();
  OdGsSolidBackgroundImpl::rxInit();
  OdGsGradientBackgroundImpl::rxInit();
  OdGsImageBackgroundImpl::rxInit();
  OdGsGroundPlaneBackgroundImpl::rxInit();
  OdGsSkyBackgroundImpl::rxInit();
}

// Runs in exactly the reverse order of registration, so that no class loses its parent while still
// registered.
void odGsUnregisterPropertyClasses() {
  OdGsSkyBackgroundImpl::rxUninit();
  OdGsGroundPlaneBackgroundImpl::rxUninit();
  OdGsImageBackgroundImpl::rxUninit();
  OdGsGradientBackgroundImpl::rxUninit();
  OdGsSolidBackgroundImpl::rxUninit();
  OdGsBackground::rxUninit();
  OdGsRenderSettingsProperties::rxUninit();
  OdGsRenderEnvironmentProperties::rxUninit();
  OdGsBackgroundProperties::rxUninit();
  OdGsViewportProperties::rxUninit();
  OdGsVisualStyleProperties::rxUninit();
  OdGsProperties::rxUninit();
  odGsUnregisterTraitsImplClasses();
}
