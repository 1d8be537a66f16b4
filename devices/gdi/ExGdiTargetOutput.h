#pragma once
// The image device's own output: what its geometry output sends (polylines, polygon fills,
// pictures, clips) is drawn into the target it is given, the picture (with GDI+ over Cairo, which
// it clears to the background first) or the metafile recording, in the colour mode and with the
// pen widths of the target.

#include <memory>
#include <unordered_map>
#include <vector>

#include "devices/gdi/ExGdiOutputBackEnd.h"
#include "devices/gdi/ImageRenderTarget.h"
#include "platform/gdiplus/GpTypes.h"

class GdiBrush;
class GdiMetafileDC;
class GdiPen;
class GpGraphics;

class ExGdiImageBackEnd : public ExGdiOutputBackEnd {
 public:
  explicit ExGdiImageBackEnd(const ImageRenderTarget& target);
  ~ExGdiImageBackEnd() override;
  ExGdiImageBackEnd(const ExGdiImageBackEnd&) = delete;
  ExGdiImageBackEnd& operator=(const ExGdiImageBackEnd&) = delete;

  int colorMode() const override { return m_target.backMode; }
  OdUInt32 colorOfIndex(OdUInt16 index) const override;
  void drawPolyline(OdInt32 count, const OdGePoint3d* points) override;
  void drawClosedPolyline(OdInt32 count, const OdGePoint3d* points) override;
  void drawExtrudedPolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d& extrusion) override;
  void fillPolygon(OdInt32 count, const OdGePoint3d* points) override;
  void fillPointList(OdInt32 count, const GdiPoint* points) override;
  bool fillLoops(const OdGePoint3d* points, const OdInt32* counts, OdInt32 loopCount) override;
  bool dropsFillWithin(const OdGePoint3d& low, const OdGePoint3d& high) override;
  void fillWithBackground(OdInt32 count, const OdGePoint3d* points) override;
  void drawPicture(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v, OdInt32 width,
                   OdInt32 height, const OdUInt32* argb, OdInt32 clipCount, const OdGePoint3d* clip) override;
  void fillShadedTriangle(const OdGePoint3d (&points)[3], const OdUInt32 (&colors)[3]) override;
  void drawPolygons(const GdiPoint* points, const int* counts, int polygonCount, bool clip) override;
  int resetClipToOutput() override;

  // The colour mode applied to a colour: contrast against the background, then grey or black.
  OdUInt32 mappedDrawColor(OdUInt32 color) const;
  // The colour mode alone (no contrast rule): the colours of shaded fills.
  OdUInt32 modeColor(OdUInt32 color) const;
  // The pen width in pixels of the raster polyline operations.
  float outputPenWidth() const;
  // The colour and the whole-pixel width (at least 1) of the metafile pens.
  void penColorAndWidth(OdUInt32& color, int& width) const;

  // The target is the back end's own copy; changes apply to what is drawn next.
  const ImageRenderTarget& target() const { return m_target; }
  ImageRenderTarget& target() { return m_target; }
  // The graphics over the target's picture; null for metafile output or without a picture.
  GpGraphics* graphics() const { return m_graphics.get(); }

 private:
  // Millimetres: the pen table's for an indexed colour, else the lineweight's.
  double penWidthMm() const;
  OdUInt32 mappedFillColor();
  void fillOutputPolygon(const std::vector<GpPointF>& polygon, OdUInt32 colorRef) const;

  // The same operations into the output metafile (WMF and EMF output).
  void drawPolylineOnMetafile(OdInt32 count, const OdGePoint3d* points);
  void drawClosedPolylineOnMetafile(OdInt32 count, const OdGePoint3d* points);
  void drawExtrudedPolylineOnMetafile(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d& extrusion);
  void fillPolygonOnMetafile(OdInt32 count, const OdGePoint3d* points);
  void fillPointListOnMetafile(OdInt32 count, const GdiPoint* points);
  bool fillLoopsOnMetafile(const OdGePoint3d* points, const OdInt32* counts, OdInt32 loopCount);
  void fillWithBackgroundOnMetafile(OdInt32 count, const OdGePoint3d* points);
  void drawPictureOnMetafile(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v, OdInt32 width,
                             OdInt32 height, const OdUInt32* argb, OdInt32 clipCount, const OdGePoint3d* clip);
  void strokeOnMetafile(const std::vector<GdiPoint>& points, bool closed);
  void fillOnMetafile(const std::vector<GdiPoint>& points, OdUInt32 penColor, int penWidth);
  void fillWithPenOnMetafile(const std::vector<GdiPoint>& points);
  void selectMetafilePen(OdUInt32 color, int width);
  void selectMetafileBrush(OdUInt32 color);
  // Whether a record of the figure would change nothing: it repeats the record before it, or all
  // its points fall on one pixel where a figure of its kind and pen fell since the last larger
  // figure (the glyphs of a long text drawn smaller than a pixel land on the same few pixels). A
  // figure that is recorded becomes the one to compare with.
  enum class FigureKind { kNone, kOpenStroke, kClosedStroke, kFill, kLoops };
  bool leftOut(FigureKind kind, OdUInt32 color, int width, const std::vector<GdiPoint>& points,
               const std::vector<int>& counts = {});

  ImageRenderTarget m_target;
  std::unique_ptr<GpGraphics> m_graphics;
  // The points of the polyline being drawn, kept between calls so that drawing allocates once.
  std::vector<GpPointF> m_linePoints;
  // The pen and brush selected into the output metafile, and that metafile.
  struct MetafileObjects {
    GdiMetafileDC* dc = nullptr;
    std::shared_ptr<GdiPen> pen;
    OdUInt32 penColor = 0;
    int penWidth = 0;
    std::shared_ptr<GdiBrush> brush;
    OdUInt32 brushColor = 0;
  };
  MetafileObjects m_metafileObjects;
  struct RecordedFigure {
    GdiMetafileDC* dc = nullptr;
    FigureKind kind = FigureKind::kNone;
    OdUInt32 color = 0;
    int width = 0;
    std::vector<int> counts;
    std::vector<GdiPoint> points;
  };
  RecordedFigure m_lastFigure;
  // Figures of one pixel recorded since the last larger one: the kind and pen of the last on each
  // pixel.
  struct DotPen {
    FigureKind kind;
    OdUInt32 color;
    int width;
    bool operator==(const DotPen&) const = default;
  };
  std::unordered_map<std::uint64_t, DotPen> m_dots;
};
