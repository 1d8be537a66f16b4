#pragma once
// The converter's image device: the GDI device that makes the converter's pixels. Its geometry
// output sends polylines, polygon fills, pictures and clips to its own output, which draws them
// into the picture or recording of the target it is given ("OutputTarget").
// Besides, while the views play (presentViews) its GDI half keeps its pens, brushes and clips in
// the context of "WindowHDC", the batch's scratch metafile, through a memory context over a back
// buffer of the output's size: the copy of the back buffer into the metafile records nothing, and
// nothing drawn there reaches the output.

#include <memory>

#include "gi/clip/OdGiBoxClip.h"
#include "devices/gdi/ExGDIVectorizeView.h"
#include "devices/gdi/ExGdiOutputTarget.h"
#include "devices/gdi/ExGsGDIVectorizeDevice.h"
#include "devices/gdi/NarrowFill.h"
#include "gi/interfaces/OdGiContext.h"
#include "runtime/containers/OdSmartPtr.h"

class ExGdiOutputBackEnd;
class ExGdiTargetOutput;

class ExGsGDIVectorizeDevicePDF : public ExGsGDIVectorizeDevice {
 public:
  ExGsGDIVectorizeDevicePDF();
  ~ExGsGDIVectorizeDevicePDF() override;

  // The picture or recording drawn into (the property "OutputTarget"), through the output of its
  // kind the device makes over it, once; null lets go of the last one, which then learns what was
  // lost. Without a target the device draws into its device context only.
  void setOutputTarget(ExGdiOutputTarget* target) override;
  ExGdiOutputTarget* outputTarget() const override;
  // Another output in place of the device's own (tests record what reaches it); null for none.
  void setOutputBackEnd(ExGdiOutputBackEnd* backEnd);
  ExGdiOutputBackEnd* outputBackEnd() const { return m_backEnd; }

  bool hasTextOutput() const override { return false; }

  void setColor(GdiColorRef color) override;
  void setColorIndex(OdUInt16 index) override;
  void setEntityColor(OdUInt32 color) override;
  // The output takes the drawing's lineweight in hundredths of a millimetre and sizes its pens
  // for its own resolution; the pixel width serves the device context only.
  void setTraitsLineweight(OdInt32 hundredthsOfMm) override;
  void setFillStyle(OdInt32 code) override;

  // The output's clip is grown by one pixel around each rectangle; polygons clip the output only.
  void pushClipPolygons(const GdiPoint* points, const int* counts, int polygonCount) override;
  void pushClipRect(const GdiPoint& cornerA, const GdiPoint& cornerB) override;
  void pushClipRects(int count, const GdiRect* rectangles) override;
  void popClip() override;

  void receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                       const OdGeVector3d* extrusion, OdInt32 baseMarker) override;
  // Pictures go to the back end as pixels, no finer than about twice the device pixels they cover.
  void receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                          const OdGiRasterImage* image, const OdGeFlatPoint* boundary, OdUInt32 boundaryCount,
                          bool transparency, double brightness, double contrast, double fade) override;
  void emitPolylinePoints(OdInt32 count, const OdGePoint3d* points) override;
  void emitPolygonPoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal) override;
  void emitFaceWithHoles(OdInt32 entryCount, const OdInt32* entries, const OdGeVector3d* normal) override;
  // A wide polyline's segments are filled as they come when the polyline is a pixel wide or more,
  // however short a segment (its piece narrow only along the polyline); a narrower polyline's
  // pieces are drawn as their centre lines.
  void receiveLwPolyline(const OdGiPolyline& polyline, const OdGeMatrix3d* transform, OdUInt32 firstSegment,
                         OdUInt32 segmentCount) override;
  // A shell's filled faces are one figure: its parts narrower than a pixel get their centre lines.
  void emitShellFaces(OdInt32 faceListSize, const OdInt32* faceList, const OdGiEdgeData* edges,
                      const OdGiFaceData* faces) override;
  // Filled glyphs are offered with their boxes first: one that reaches no pixel is not drawn.
  OdInt32 queryDownstream() override;
  bool offerPointWithBox(OdUInt32 value, const OdGePoint3d& point, const OdGeBoundBlock3d* block) override;

  // How a polygon of a drawable of that class reaches the output.
  enum PolygonFill {
    kFillPolygon = 0,  // filled in the current colour
    kOwnPolygon = 1,  // the simplifier's own polygon output
    kBackgroundFill = 2,  // filled in the background colour
    kNoPolygon = 3  // the 4-point frame of a filled wipeout: nothing
  };
  struct PolygonFillCase {
    // What the drawing context says of the drawable being drawn (OdGiContext::DrawableFillKind).
    OdUInt32 fillKind = OdGiContext::kFillOrdinary;
    bool fillTypeAlways = false;  // the fill type of the current traits
    bool fillAlways = false;  // that of the last traits not hidden
    OdInt32 fillStyle = 64;
    int colorMode = 0;
    bool backgroundColor = false;  // the traits mark the fill as the drawing's background
  };
  static PolygonFill classifyPolygonFill(const PolygonFillCase& polygon);

 protected:
  explicit ExGsGDIVectorizeDevicePDF(ExGsDeviceProperties::Kind properties);
  OdGsViewImplPtr createView() override;

 private:
  void clipBackEndToRects(int count, const GdiRect* rectangles);
  PolygonFillCase currentPolygonFillCase() const;
  // The output rectangle grown by its size on each side: what reaches the back end is cut to it in
  // double precision before the back end rounds it to its pixels.
  OdGiClipBox outputClipBox() const;
  bool fillGlyphLoops(OdInt32 entryCount, const OdInt32* entries);
  bool glyphsGoToFills() const;

  void releaseOutput();
  // A fill in the current colour, a piece of the figure being drawn (device points, and for a
  // face the whole device points it is filled through). A piece narrower than a pixel waits
  // until the figure is whole: unless its part of the figure is wide, the part is drawn as its
  // centre line instead of its fills. A polygon outside a shell is a figure of its own; glyphs
  // are filled at once, and so is everything for an output that takes narrow fills as fills.
  void fillFigurePiece(OdInt32 count, const OdGePoint3d* points, const GdiPoint* face);
  void finishFigure();
  void fillPieceNow(OdInt32 count, const OdGePoint3d* points, const GdiPoint* face);

  bool m_fillAlways = false;
  NarrowFillFigure m_figure;
  // The narrow pieces waiting: the piece, and where its face's device points start (an empty
  // face for a polygon).
  struct WaitingFill {
    std::size_t piece, face;
    bool isFace;
  };
  std::vector<WaitingFill> m_waiting;
  std::vector<GdiPoint> m_waitingFaces;
  // The loops of the glyph being filled, kept between glyphs so that each costs no allocation.
  std::vector<OdGePoint3d> m_glyphPoints;
  std::vector<OdInt32> m_glyphCounts;
  int m_figureDepth = 0;
  // Drawing the pieces of a polyline a pixel wide or more.
  bool m_widePolyline = false;
  OdGePoint3dArray m_clipped;

  ExGdiOutputBackEnd* m_backEnd = nullptr;
  OdSmartPtr<ExGdiOutputTarget> m_target;
  std::unique_ptr<ExGdiTargetOutput> m_ownBackEnd;
};

// The view of the image device.
class ExGDIVectorizeViewPDF : public ExGDIVectorizeView {};
