#pragma once
// What the image device's geometry output hands on to be drawn into the picture (or metafile):
// polylines, polygon fills, pictures and clips, with the traits in force. The device makes its own
// over the target a conversion gives it (ExGdiTargetOutput); a test may give it another.

#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "platform/gdi/GdiTypes.h"
#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

class ExGdiOutputBackEnd {
 public:
  virtual ~ExGdiOutputBackEnd() = default;

  // The traits of the primitives that follow, as the geometry output receives them. Drawing
  // leaves them as given: after a fill drawn in the colour mode's colour or in the background's,
  // a stroke in the same traits keeps its colour and the pen of its colour index.
  OdUInt32 drawColor = 0;  // COLORREF 0x00BBGGRR
  OdUInt16 drawColorIndex = 0;
  OdInt32 drawLineweight = 0;  // hundredths of a millimetre
  bool fillSolid = false;

  // The primitives lost because an operation below threw (the device goes on with the next one),
  // and the error of the first; the device hands them to its target when it lets go of it.
  int failedPrimitives = 0;
  OdString firstFailure;
  // One was lost because memory ran out.
  bool lostForMemory = false;
  void noteFailure(const OdString& error, bool forMemory = false) {
    lostForMemory = lostForMemory || forMemory;
    if (failedPrimitives++ == 0) firstFailure = error;
  }

  // The colour mode of the output: 0 true colours, 1 256 greys, 2 white and black.
  virtual int colorMode() const { return 0; }
  // The output's colour of a colour index (COLORREF).
  virtual OdUInt32 colorOfIndex(OdUInt16 index) const = 0;
  // Points are device points (y up); the back end flips them into its picture.
  virtual void drawPolyline(OdInt32 count, const OdGePoint3d* points) = 0;
  virtual void drawClosedPolyline(OdInt32 count, const OdGePoint3d* points) = 0;
  virtual void drawExtrudedPolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d& extrusion) = 0;
  virtual void fillPolygon(OdInt32 count, const OdGePoint3d* points) = 0;
  virtual void fillPointList(OdInt32 count, const GdiPoint* points) = 0;
  // A triangle whose colour runs between its corners' colours (COLORREF); an output that cannot
  // shade fills it in the colour of its corners' blend.
  virtual void fillShadedTriangle(const OdGePoint3d (&points)[3], const OdUInt32 (&colors)[3]) {
    OdUInt32 r = 0, g = 0, b = 0;
    for (OdUInt32 c : colors) r += c & 0xFF, g += (c >> 8) & 0xFF, b += (c >> 16) & 0xFF;
    // The blend is this fill's colour only.
    struct KeptColor {
      OdUInt32& slot;
      const OdUInt32 given;
      ~KeptColor() { slot = given; }
    } kept{drawColor, drawColor};
    drawColor = (r / 3) | ((g / 3) << 8) | ((b / 3) << 16);
    fillPolygon(3, points);
  }
  // A picture of width x height straight 0xAARRGGBB pixels, rows top down: its pixel (x, y) (y
  // down from the top-left corner) covers the device point origin + x * u + (height - y) * v,
  // so origin is its lower-left corner. Only the inside of the clip polygon (device points; the
  // whole picture when it has fewer than 3) is painted. An output without pictures ignores it.
  virtual void drawPicture(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v, OdInt32 width,
                           OdInt32 height, const OdUInt32* argb, OdInt32 clipCount, const OdGePoint3d* clip) {
    (void)origin, (void)u, (void)v, (void)width, (void)height, (void)argb, (void)clipCount, (void)clip;
  }
  virtual void fillWithBackground(OdInt32 count, const OdGePoint3d* points) = 0;
  // The loops of one face (device points, loop after loop) filled at once by the alternate rule,
  // so that the holes stay open: true when done; an output that cannot leaves it to triangles.
  virtual bool fillLoops(const OdGePoint3d* points, const OdInt32* counts, OdInt32 loopCount) {
    (void)points, (void)counts, (void)loopCount;
    return false;
  }
  // The loops of one face of a glyph (device points, loop after loop) filled by the alternate rule
  // as a TrueType rasteriser fills them, so that the stems and bars of small text narrower than a
  // pixel keep their pixels: true when done; an output whose fills carry their outline, which
  // shows them at any width, leaves them to its fills (fillLoops, fillPointList, fillPolygon).
  virtual bool fillGlyph(const OdGePoint3d* points, const OdInt32* counts, OdInt32 loopCount) {
    (void)points, (void)counts, (void)loopCount;
    return false;
  }
  // True when a fill (fillLoops, or fillGlyph) of any device points within the box [low, high]
  // would change no pixel of the output: such a fill need not come. An output that cannot tell
  // answers false.
  virtual bool dropsFillWithin(const OdGePoint3d& low, const OdGePoint3d& high) {
    (void)low, (void)high;
    return false;
  }
  // Whether a filled figure narrower than a pixel is to come as its centre line (markNarrowFill)
  // in place of its fills: a fill alone keeps only the pixels whose centres it covers. An output
  // whose fills carry their outline, which shows them at any width, takes them as fills.
  virtual bool takesNarrowFillsAsLines() const { return false; }
  // Such a figure's centre line (device points): the pixels it crosses are set, as a one-pixel
  // line in the fill's colour.
  virtual void markNarrowFill(const OdGePoint3d& from, const OdGePoint3d& to) { (void)from, (void)to; }
  // Polygons given by their point counts; with clip set they intersect the clip.
  virtual void drawPolygons(const GdiPoint* points, const int* counts, int polygonCount, bool clip) = 0;
  // The clip becomes the whole output.
  virtual int resetClipToOutput() = 0;
};
