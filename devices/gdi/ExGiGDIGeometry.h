#pragma once
// The end of the conveyor of the GDI devices: primitives arrive in device coordinates and are
// drawn with GDI calls into the attached device context. What is not drawn here directly (curves,
// text, shells, meshes) the simplifier base breaks into polylines and polygons that come back
// through the output operations below.
//
// The device and its view drive the state (context, palette, colour, pen, fill) before and while
// primitives flow; pens and brushes are made only when that state changed.

#include <memory>
#include <vector>

#include "gi/simplifier/OdGiGeometrySimplifier.h"
#include "gi/stages/OdGiPlotGenerator.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/GdiTypes.h"

class GdiBitmap;
class GdiDC;
class OdGiCommonDraw;
class OdGiSelfGdiDrawable;
class OdGiTextStyle;

class ExGiGDIGeometry : public OdGiGeometrySimplifier, public OdGiPlotGenerator::PolylineOut {
 public:
  ExGiGDIGeometry();
  ~ExGiGDIGeometry() override;

  // --- State (virtual where an output that draws elsewhere follows it too) ---
  void attachDc(GdiDC* dc);
  void detachDc();
  GdiDC* attachedDc() const { return m_hdc; }
  // Entry 0 is the background colour. The entries are copied.
  void setPalette(const OdUInt32* entries, OdUInt16 count);
  OdUInt16 paletteSize() const { return OdUInt16(m_palette.size()); }
  GdiColorRef paletteEntry(OdUInt16 index) const { return index < m_palette.size() ? m_palette[index] : 0; }
  virtual void setColor(GdiColorRef color);
  GdiColorRef currentColor() const { return m_fillBrush.color; }
  virtual void setColorIndex(OdUInt16 index);
  // A raw colour word: method in the top byte, blue, green, red in the low bytes.
  virtual void setEntityColor(OdUInt32 color);
  virtual void setLineweight(OdInt32 pixels);
  // The lineweight of the traits in hundredths of a millimetre (0 for none), for an output that
  // sizes its pens itself; the pixel width above stays the context's.
  virtual void setTraitsLineweight(OdInt32 hundredthsOfMm) { (void)hundredthsOfMm; }
  OdInt32 lineweight() const { return m_penWidth; }
  // 1 to 30 plot-style dashes, 32 dotted (highlight), anything else solid.
  void setPlotLinetype(OdInt32 code);
  OdInt32 plotLinetype() const { return m_plotLinetype; }
  void setLineCap(OdInt32 code);
  void setLineJoin(OdInt32 code);
  // 64 solid, 65 to 72 hatches and patterns, 73 hollow, 74 the highlight pattern.
  virtual void setFillStyle(OdInt32 code);
  OdInt32 fillStyle() const { return m_fillStyle; }
  const GdiLogBrush& fillBrush() const { return m_fillBrush; }
  OdUInt32 penStyle() const { return m_penStyle; }
  void setBackgroundMode(int mode);
  GdiHandle createCurrentPen();
  void realizePenAndBrush(bool plain);

  // Colours drawn move toward base by amount (low byte; 0 gives base).
  void setFading(bool on, OdUInt32 amount, GdiColorRef base);
  static GdiColorRef blendTowardFadeColor(GdiColorRef color, OdUInt32 amount, GdiColorRef base);

  // Tessellation for the output pixels: half a pixel, for circles and arcs divided by the
  // circle zoom percent of the viewport over 100 (0 or above 20000 count as 100).
  void setOutputDeviation(OdUInt32 circleZoomPercent);
  double circleDeviation() const { return m_circleDeviation; }

  // Switches the view and device set.
  void setPointLineweight(bool on) { m_pointLineweight = on; }
  // Caps and joins of wide lines (0 butt/mitre, 1 square/bevel, 2 round, 3 diamond); extended
  // drawing is on unless both are round.
  void setExtendedCapAndJoin(OdInt32 cap, OdInt32 join);
  bool extendedLineweights() const { return m_extendedLineweights; }
  void setPlainPens(bool on) { m_plainPens = on; }
  bool plainPens() const { return m_plainPens; }
  void setNoRichOutput(bool on) { m_noRichOutput = on; }
  bool noRichOutput() const { return m_noRichOutput; }
  void setTextFill(bool on) { m_textFill = on; }
  bool textFill() const { return m_textFill; }
  // The device's output rectangle (left, top, right, bottom).
  void setDeviceRect(const GdiRect& rect) { m_deviceRect = rect; }
  const GdiRect& deviceRect() const { return m_deviceRect; }

  // --- Clipping: each push saves the context; pops restore it, innermost first ---
  virtual void pushClipPolygons(const GdiPoint* points, const int* counts, int polygonCount);
  virtual void pushClipRect(const GdiPoint& cornerA, const GdiPoint& cornerB);
  // Rectangles as (x0, y0, x1, y1); their union intersects the clip.
  virtual void pushClipRects(int count, const GdiRect* rectangles);
  virtual void popClip();
  std::size_t clipDepth() const { return m_savedDcStack.size(); }

  // --- Output ---
  void receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                       const OdGeVector3d* extrusion, OdInt32 baseMarker) override;
  void receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                      const OdGeVector3d* extrusion) override;
  // Construction lines and rays are cut to the current view's rectangle (with a small margin)
  // and drawn as polylines; with no view rectangle set they draw nothing.
  void receiveInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second) override;
  void receiveRay(const OdGePoint3d& first, const OdGePoint3d& second) override;
  void setInfiniteLineBounds(const GdiRect& rect) {
    m_infiniteBounds = rect;
    m_hasInfiniteBounds = true;
  }
  void clearInfiniteLineBounds() { m_hasInfiniteBounds = false; }
  // The part of the line through a and b inside the bounds, for t from tMin on (tMin -infinity
  // for a whole line, 0 for a ray from a); false when it misses them.
  static bool clipLineToRect(const OdGePoint3d& a, const OdGePoint3d& b, double tMin, const GdiRect& rect,
                             OdGePoint3d& from, OdGePoint3d& to);
  // Raster images placed by origin (lower-left corner) and one-pixel vectors u and v, in device
  // coordinates; the boundary is in image pixels (x right, y down), 2 points a rectangle.
  void receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                          const OdGiRasterImage* image, const OdGeFlatPoint* boundary, OdUInt32 boundaryCount,
                          bool transparency, double brightness, double contrast, double fade) override;
  // The polyline output of the simplifier.
  void emitPolylinePoints(OdInt32 count, const OdGePoint3d* points) override;
  // The polygon output of the simplifier.
  void emitPolygonPoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal) override;
  void emitShellFaces(OdInt32 faceListSize, const OdInt32* faceList, const OdGiEdgeData* edges,
                      const OdGiFaceData* faces) override;
  void emitFaceWithHoles(OdInt32 entryCount, const OdInt32* entries, const OdGeVector3d* normal) override;
  // Wide polylines of the plot generator, drawn with a geometric pen; always drawn.
  bool drawWidePolyline(const OdGePoint3d* points, OdInt32 count, OdInt32 capCode, OdInt32 joinCode,
                        double width) override;

  // A TrueType text written with a font of the context: position on the base line, along and across
  // the edges of the character cell and endPoint the run's measured advance, all in device space;
  // the run is placed to that advance. Text smaller than a pixel becomes a filled box; a font that
  // cannot be made or placed leaves the text to the simplifier's vectors.
  void drawTrueTypeText(const OdGePoint3d& position, const OdGeVector3d& along, const OdGeVector3d& across,
                        const OdChar* characters, OdInt32 length, bool raw, const OdGiTextStyle& style,
                        const OdGeVector3d& endPoint);
  // The font of a TrueType text cell; false (only the height filled) below one pixel.
  static bool buildTrueTypeLogFont(const OdGeVector3d& along, const OdGeVector3d& across, const OdGiTextStyle& style,
                                   bool transformed, GdiLogFont& logFont);
  // Spreads a width difference over the advances: an equal share each, the remainder one pixel
  // apiece from the first.
  static void distributeWidthDifference(std::int32_t* advances, std::size_t count, std::int32_t difference);

  // An object that paints itself, placed by origin and the edge vectors u and v in device
  // coordinates, painted into the attached context under a clip to its rectangle. A frame that
  // must stay aligned to the device (dcAligned) and is turned paints nothing, nor does one whose
  // corners lie beyond the 32-bit range.
  void drawOwnerDrawn(const OdGiCommonDraw* drawObject, const OdGePoint3d& origin, const OdGeVector3d& u,
                      const OdGeVector3d& v, const OdGiSelfGdiDrawable* object, bool dcAligned);
  // The object painted into a bitmap of its rectangle (cut to the output rectangle) and copied
  // into dc: large pictures for a metafile are painted at 2000 pixels and stretched, very large
  // ones painted in tiles. False when no bitmap could be made (the object then paints straight
  // into dc).
  static bool renderSelfDrawableTiled(const GdiRect& rect, GdiDC& dc, const OdGiSelfGdiDrawable& object,
                                      const OdGiCommonDraw* drawObject, const GdiRect& outputRect);

  // Device coordinates to GDI integers: half away from zero, clamped to the 32-bit range.
  static std::int32_t roundCoordinate(double value);
  static GdiPoint roundPoint(const OdGePoint3d& point);

 protected:
  // The pen for Polygon and faces; null keeps the current pen.
  GdiHandle polygonPen(bool wideOutline, OdInt32 count, const OdGePoint3d* points);
  void drawDottedOverlay(OdInt32 count, const OdGePoint3d* points);
  void roundPoints(OdInt32 count, const OdGePoint3d* points);
  bool plotOutputRequested() const;
  GdiHandle makeBrush() const;

 private:
  class ThinPenGuard;

  std::vector<int> m_savedDcStack;
  GdiHandle m_previousPen, m_previousBrush;
  GdiHandle m_currentPen, m_currentBrush;
  GdiHandle m_nullPen, m_thinPen, m_cachedWidePen, m_nullBrush;
  std::shared_ptr<GdiBitmap> m_pattern;
  std::vector<GdiPoint> m_points;
  GdiLogBrush m_fillBrush;
  OdUInt32 m_penStyle;
  OdInt32 m_penWidth = 1;
  const std::uint32_t* m_dashPattern = nullptr;
  std::uint32_t m_dashCount = 0;
  GdiLogBrush m_penBrush;
  std::vector<GdiColorRef> m_palette;
  GdiRect m_deviceRect;
  GdiRect m_infiniteBounds;
  bool m_hasInfiniteBounds = false;
  GdiDC* m_hdc = nullptr;
  OdInt32 m_lineCap = 4, m_lineJoin = 5;
  OdInt32 m_plotLinetype = 0;
  OdInt32 m_fillStyle = 64;
  int m_backgroundMode = 1;
  bool m_fadeOn = false;
  OdUInt32 m_fadeAmount = 0;
  GdiColorRef m_fadeBase = 0;
  bool m_pointLineweight = true;
  OdInt32 m_extendedCap = 2, m_extendedJoin = 2;
  bool m_extendedLineweights = false;
  bool m_penValid = false, m_brushValid = false;
  bool m_plainPens = false;
  bool m_noRichOutput = false;
  bool m_textFill = false;
  double m_circleDeviation = 0.5;
};
