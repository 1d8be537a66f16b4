// Linetype symbols: a shape or a short text placed at its place along the curve, with the
// element's offset, scale and rotation, kept readable when the element asks to stand upright. The
// symbol goes straight to the destination: it is not dashed again.

#include <cmath>
#include <numbers>

#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/curves/OdGePolyline3dImpl.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/linetype/OdGiDgLinetyper.h"
#include "gi/linetype/OdGiLinetypeSupport.h"

// Finds the point and a frame on the current curve (d along it, s to its side, n normal to both),
// loads the style, has prepareSymbolAxes turn direction and scale into the axes u and v, then
// corrects position and axes for upright symbols. Style loading comes before the axes, which are
// built from the loaded style. If either step fails, the symbol is dropped and nothing is sent.
template <class I>
void OdGiLinetyperImplT<I>::takeSymbolHook(double parameter, const OdGiLinetypeDash& dash) {
  const OdGeCurve3d& curve = *m_currentCurve;
  OdGePoint3d p;
  OdGeVector3d d, s, n;
  const auto frameAround = [&](const OdGeVector3d& direction) {
    d = direction;
    // Without a known plane, any perpendicular of d serves to build one. With d along X and n
    // along Z, s comes out along Y, the left side of the curve.
    n = m_normalUnknown ? d.crossProduct(d.perpendicular()) : m_planeNormal;
    s = n.crossProduct(d);
  };
  if (curve.entityKind() == OdGe::kPolyline3d) {
    const OdGePolyline3dImpl* polyline = static_cast<const OdGePolyline3dImpl*>(curve.curveImpl());
    int segment = 0;
    p = polyline->evalPointAndSegment(parameter, segment);
    // Symbols that fall on the same segment reuse its frame, so the search for a differing vertex
    // runs once per segment.
    if (segment == m_segmentFrameIndex) {
      d = m_segmentFrame[0], s = m_segmentFrame[1], n = m_segmentFrame[2];
    } else {
      // A zero-length segment takes its direction from the next vertex that differs.
      const OdGePoint3d start = polyline->pointAt(segment);
      OdGePoint3d next = start;
      for (int j = segment + 1; j < polyline->pointCount(); ++j) {
        next = polyline->pointAt(j);
        if (!next.isEqualTo(start, geDefaultTolerance)) break;
      }
      frameAround((next - start).normal());
      m_segmentFrame[0] = d, m_segmentFrame[1] = s, m_segmentFrame[2] = n;
      m_segmentFrameIndex = segment;
    }
  } else {
    m_derivatives.clear();
    p = curve.evalPoint(parameter, 1, m_derivatives);
    // The first derivative gives the tangent; if none came back, the frame is built from a default
    // vector.
    frameAround(m_derivatives.isEmpty() ? OdGeVector3d() : m_derivatives[0].normal());
  }
  // The offset is measured in the curve's frame, even when the symbol itself takes the fixed X
  // direction below.
  OdGeVector3d offset = d * dash.shapeOffset.x + s * dash.shapeOffset.y;
  OdGeVector3d a = (dash.flags & 0x01) ? OdGeVector3d(1, 0, 0) : d;
  const bool upright = (dash.flags & 0x08) != 0;
  // An upright symbol is turned later, because its rotation is about the box centre and must
  // follow the flip.
  if (!upright) a.rotateAbout(dash.shapeRotation, n);
  if (!loadSymbolStyle(dash.styleId)) return;
  OdGeVector3d u, v;
  if (!prepareSymbolAxes(u, v, a, dash.shapeScale)) return;
  const bool text = (dash.flags & 0x02) != 0;
  if (upright) {
    // Only a direction pointing towards negative X reads backwards; a vertical one is left as it
    // is.
    const bool flip = a.x < -1e-10;
    const bool turned = std::fabs(dash.shapeRotation) > 1e-10;
    if (flip || turned) {
      OdGePoint3d minPoint, maxPoint, endPoint;
      OdGiConveyorContext* c = context();
      OdGiContext* drawing = c ? c->contextOfDrawing() : nullptr;
      if (drawing) {
        if (text) {
          drawing->measureText(m_symbolStyle, dash.text.c_str(), dash.text.getLength(), 0, minPoint, maxPoint,
                               &endPoint);
        } else {
          drawing->measureTextFast(m_symbolStyle, dash.shapeNumber, minPoint, maxPoint);
          endPoint = maxPoint;
        }
      }
      // Measured with the style prepareSymbolAxes set to height 1, so these are unit sizes; the
      // length of v scales them to drawing size.
      const double w = m_symbolStyle.isShapeFont() ? maxPoint.x - minPoint.x : endPoint.x;
      const double length = v.length();
      const double width = w * length;
      double angle = 0.0;
      if (flip) {
        // The start moves to the far end and the half turn runs the symbol back over the same
        // span: at x = 10 heading along -X with width 3, it starts at 7 and reads towards 10.
        p += a * width;
        angle = std::numbers::pi;
        // Reverses the sideways part of the offset. Since s is reversed too, the symbol keeps its
        // offset along its own up direction after the flip.
        offset -= s * (2.0 * dash.shapeOffset.y);
        a = -a;
        s = -s;
      }
      if (turned) {
        // The symbol turns about the centre of its box.
        const double height = (maxPoint.y - minPoint.y) * length;
        const OdGeVector3d before = a * (width / 2) + s * (height / 2);
        a.rotateAbout(dash.shapeRotation, n);
        s.rotateAbout(dash.shapeRotation, n);
        const OdGeVector3d after = a * (width / 2) + s * (height / 2);
        // Shifting by the difference keeps the centre in place. With a along X, s along Y, a 4 by
        // 2 box and a quarter turn, before is (2, 1), after is (-1, 2), and the shift is (3, -1).
        offset += before - after;
        angle += dash.shapeRotation;
      }
      // u and v were built before the flip and rotation, so they take the whole accumulated angle
      // here.
      u.rotateAbout(angle, n);
      v.rotateAbout(angle, n);
    }
  }
  const OdGePoint3d position = p + offset;
  if (text)
    destination().receiveText(position, u, v, dash.text.c_str(), dash.text.getLength(), false, &m_symbolStyle,
                              m_currentExtrusion);
  else
    destination().receiveShape(position, u, v, dash.shapeNumber, &m_symbolStyle, m_currentExtrusion);
}

template <class I>
bool OdGiLinetyperImplT<I>::prepareSymbolAxes(OdGeVector3d& u, OdGeVector3d& v, const OdGeVector3d& direction,
                                              double scale) {
  // The size of the symbol lives in the axes alone.
  m_symbolStyle = m_loadedSymbolStyle;
  // Height is neutral here because u and v already carry it; leaving it in the style would apply
  // it twice.
  m_symbolStyle.assignTextHeight(1.0);
  m_symbolStyle.assignWidthFactor(1.0);
  m_symbolStyle.assignSlantAngle(0.0);
  double size = scale;
  if (!m_loadedSymbolStyle.isShapeFile()) {
    const double height = m_loadedSymbolStyle.textHeight();
    // A zero text height counts as 1: scale 2 gives size 1 with height 0.5, and size 2 with height
    // 0.
    size = scale * (height == 0.0 ? 1.0 : height);
  }
  if (size == 0.0) size = 1.0;
  // A symbol of no size to draw at, or along no direction, is left out: the dashes go on.
  const double along = direction.length();
  if (!std::isfinite(size) || !std::isfinite(along) || along <= geZeroTolerance.equalVector()) return false;
  // The axes are found at unit length, so that a symbol however small keeps them.
  const OdGeVector3d unit = direction / along;
  OdGeVector3d side;
  if (m_normalUnknown) {
    side = unit.perpendicular().normal();
  } else {
    side = m_planeNormal.crossProduct(unit);
    // A direction along the plane normal gives no cross product, so any perpendicular stands in.
    if (side.isNegligible(geZeroTolerance))
      side = unit.perpendicular().normal();
    else
      side.makeUnitLength(geZeroTolerance);
  }
  u = unit * size;
  v = side * size;
  // Mirroring lives in the axes, not in the style passed on.
  if (m_symbolStyle.isBackwards()) {
    // The flag is cleared only in the working copy; the loaded style keeps it for the next symbol.
    m_symbolStyle.switchFlag80(false);
    u = -u;
  }
  if (m_symbolStyle.isUpsideDown()) {
    m_symbolStyle.switchFlag02(false);
    v = -v;
  }
  return true;
}

// Remembers the last id together with its outcome, so a style that failed to open is not tried
// again for each symbol. A null id at the start matches the initial state and returns false at
// once.
template <class I>
bool OdGiLinetyperImplT<I>::loadSymbolStyle(OdDbIdStub* styleId) {
  if (styleId == m_lastSymbolStyleId) return m_symbolStyleLoaded;
  OdSmartPtr<OdGiDrawable> drawable = openDrawable(styleId);
  if (drawable) {
    // The record writes its style into m_loadedSymbolStyle through this face.
    drawable->setDrawTraits(&m_textStyleFace);
    m_symbolStyleLoaded = true;
  } else {
    // Resets the style so that the previous id's settings do not linger under this one.
    m_loadedSymbolStyle = OdGiTextStyle();
    m_symbolStyleLoaded = false;
  }
  m_lastSymbolStyleId = styleId;
  return m_symbolStyleLoaded;
}

// The template bodies live in this source file, so each interface the stage is built for needs its
// instantiations here.
template void OdGiLinetyperImplT<OdGiLinetyper>::takeSymbolHook(double, const OdGiLinetypeDash&);
template void OdGiLinetyperImplT<OdGiDgLinetyper>::takeSymbolHook(double, const OdGiLinetypeDash&);
template bool OdGiLinetyperImplT<OdGiLinetyper>::prepareSymbolAxes(OdGeVector3d&, OdGeVector3d&, const OdGeVector3d&,
                                                                   double);
template bool OdGiLinetyperImplT<OdGiDgLinetyper>::prepareSymbolAxes(OdGeVector3d&, OdGeVector3d&, const OdGeVector3d&,
                                                                     double);
template bool OdGiLinetyperImplT<OdGiLinetyper>::loadSymbolStyle(OdDbIdStub*);
template bool OdGiLinetyperImplT<OdGiDgLinetyper>::loadSymbolStyle(OdDbIdStub*);
