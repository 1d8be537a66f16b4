#pragma once
// The explode collector of saves to R12 files: the entity draws itself for that version, curves the
// format cannot hold (elliptical arcs, splines) become polylines sampled by the save accuracy and
// deviation, infinite lines and rays become lines, texts single-line texts, and lightweight
// polylines are never copied whole.

#include "gi/interfaces/OdGiDrawObjectForExplode.h"

class OdGiDrawObjectForExplodeAsR12 : public OdGiDrawObjectForExplode {
 public:
  // Five deviations; the first is the one curves are followed within.
  void setDeviation(const OdArray<double>& deviations) { m_deviations = deviations; }
  const OdArray<double>& deviation() const { return m_deviations; }
  // Samples per quarter turn of an arc and per span of a spline.
  void setSegmentSetting(OdUInt16 segments) { m_segments = segments; }

  bool drawSource(const OdDbEntity* entity) override;
  double curveDeviation() const override { return m_deviations.isEmpty() ? 0.0 : m_deviations[0]; }
  void lwPolyline(const OdGiPolyline& polyline, OdUInt32 fromIndex, OdUInt32 segmentCount) override;
  void styledText(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                  const OdChar* text, OdInt32 length, bool raw, const OdGiTextStyle* style) override;
  void infiniteLine(const OdGePoint3d& first, const OdGePoint3d& second, bool ray) override;
  void ellipticalArcOut(const OdGeEllipArc3d& arc, const OdGePoint3d* endPoints, OdInt32 arcKind) override;
  void nurbsCurveOut(const OdGeNurbCurve3d& curve) override;

 private:
  OdArray<double> m_deviations;
  OdUInt16 m_segments = 8;
};
