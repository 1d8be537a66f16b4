#pragma once
// The fast extents calculator: a world drawing context that grows a box with every drawing call,
// without conveyor, simplifier or widths. Built for one measurement, usually on the stack.

#include <vector>

#include "geometry/bounds/OdGeExtents3d.h"
#include "gi/interfaces/OdGiWorldDrawImpl.h"

class OdGiFastExtCalc : public OdGiTransformed<OdGiWorldDrawImpl> {
 public:
  enum Options : OdUInt8 {
    kDone = 0x1,  // the drawable declared its box: further geometry is ignored
    kInvisibleAtTop = 0x2,  // measure invisible drawables at the first level
    kInvisibleNested = 0x4,  // measure invisible drawables once nested
    kNested = 0x8  // a nested drawable was drawn
  };

  OdGiFastExtCalc() = default;
  ~OdGiFastExtCalc() override = default;

  // The main box (empty when nothing was measured).
  void extents(OdGeExtents3d& extents) const { extents = m_main; }
  OdUInt8 options() const { return m_options; }
  void setOptions(OdUInt8 options) { m_options = options; }
  // Sets the traits of the drawable and lets it draw into this calculator.
  void measure(const OdGiDrawable* drawable);

  bool isAbortRequested() const override { return (m_options & kDone) != 0; }

  void declareDrawableBox(const OdGePoint3d& minPoint, const OdGePoint3d& maxPoint) override;
  void drawPolylinePoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                          OdInt32 baseSelectionMarker) override;
  void drawPolygonPoints(OdInt32 count, const OdGePoint3d* points) override;
  void drawMeshGrid(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                    const OdGiFaceData* faces, const OdGiVertexData* vertexData) override;
  void drawShellFaces(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                      const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData) override;
  void drawCircleByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) override;
  void drawCircleBy3Points(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third) override;
  void drawArcByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                       const OdGeVector3d& startVector, double sweepAngle, OdInt32 arcKind) override;
  void drawArcBy3Points(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third,
                        OdInt32 arcKind) override;
  void drawEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPointOverrides, OdInt32 arcKind) override;
  void drawNurbsCurve(const OdGeNurbCurve3d& curve) override;
  void drawLwPolyline(const OdGiPolyline& polyline, OdUInt32 fromIndex, OdUInt32 segmentCount) override;
  void drawTextStyled(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                      const OdChar* text, OdInt32 length, bool raw, const OdGiTextStyle* style) override;
  void drawTextScaled(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                      double height, double widthFactor, double obliqueAngle, const OdChar* text) override;
  void drawLineInWorldCoords(const OdGePoint3d* twoPoints) override;
  void drawNestedDrawable(const OdGiDrawable* drawable) override;
  void stackMatrix(const OdGeMatrix3d& m) override;
  void unstackMatrix() override;

 protected:
  OdGeExtents3d& current() { return m_levels.empty() ? m_main : m_levels.back(); }
  // Widens the box by itself moved along normal x thickness.
  void sweep(OdGeExtents3d& box, const OdGeVector3d& normal) const;
  void addBox(OdGeExtents3d box, const OdGeVector3d* sweepNormal);

 private:
  OdGeExtents3d m_main;
  std::vector<OdGeExtents3d> m_levels;
  OdUInt8 m_options = kInvisibleAtTop | kInvisibleNested;
};
