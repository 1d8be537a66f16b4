#pragma once
// A path of closed polygons (stands in for Gdiplus::GraphicsPath built with AddPolygon and
// CloseFigure, and for a Gdiplus::Region made from such a path).

#include <vector>

#include "platform/gdiplus/GpTypes.h"

class GpPath {
 public:
  enum class FillMode { kAlternate = 0, kWinding = 1 };

  explicit GpPath(FillMode mode = FillMode::kAlternate) : m_mode(mode) {}
  // Adds one closed figure; figures of fewer than 3 points are kept but enclose nothing.
  void addPolygon(const GpPointF* points, int count);
  void addPolygon(const std::vector<GpPointF>& points) { addPolygon(points.data(), static_cast<int>(points.size())); }
  FillMode fillMode() const { return m_mode; }
  const std::vector<std::vector<GpPointF>>& figures() const { return m_figures; }

 private:
  FillMode m_mode;
  std::vector<std::vector<GpPointF>> m_figures;
};
