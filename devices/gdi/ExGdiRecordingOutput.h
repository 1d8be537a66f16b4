#pragma once
// The image device's recording output (WMF and EMF): what the device's geometry output sends is
// recorded into the target's metafile with the pen rule's solid pens; clips are not recorded.
// Without a metafile nothing is recorded.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "devices/gdi/ExGdiTargetOutput.h"

class GdiBrush;
class GdiMetafileDC;
class GdiPen;

class ExGdiRecordingOutput : public ExGdiTargetOutput {
 public:
  explicit ExGdiRecordingOutput(const ImageRenderTarget& target) : ExGdiTargetOutput(target) {}

  void drawPolyline(OdInt32 count, const OdGePoint3d* points) override;
  void drawClosedPolyline(OdInt32 count, const OdGePoint3d* points) override;
  void drawExtrudedPolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d& extrusion) override;
  void fillPolygon(OdInt32 count, const OdGePoint3d* points) override;
  void fillPointList(OdInt32 count, const GdiPoint* points) override;
  bool fillLoops(const OdGePoint3d* points, const OdInt32* counts, OdInt32 loopCount) override;
  void fillWithBackground(OdInt32 count, const OdGePoint3d* points) override;
  void drawPicture(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v, OdInt32 width,
                   OdInt32 height, const OdUInt32* argb, OdInt32 clipCount, const OdGePoint3d* clip) override;
  void drawPolygons(const GdiPoint*, const int*, int, bool) override {}
  int resetClipToOutput() override { return 0; }

  // The colour and the whole-pixel width (at least 1) of the pens.
  void penColorAndWidth(OdUInt32& color, int& width) const;

 private:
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

  // The pen and brush selected into the metafile, and that metafile.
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
