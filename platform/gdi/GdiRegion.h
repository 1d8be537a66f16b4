#pragma once
// Regions (stands in for CreatePolygonRgn, CreateRectRgn and the region data a metafile holds).
//
// A region keeps the polygons it was made from; its pixels are those whose centres lie inside
// by its fill mode, the rule GDI fills polygons by (right and bottom edges excluded).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/GdiTypes.h"

class GdiRegion : public GdiObject {
 public:
  struct Point {
    double x, y;
  };
  // Null for fewer than 3 points or a fill mode other than ALTERNATE or WINDING.
  static std::shared_ptr<GdiRegion> createPolygon(const GdiPoint* points, int count, int fillMode);
  static std::shared_ptr<GdiRegion> createRect(std::int32_t left, std::int32_t top, std::int32_t right,
                                               std::int32_t bottom);
  // A region of polygons in any coordinates (paths and transformed regions are made this way).
  static std::shared_ptr<GdiRegion> createPolygons(std::vector<std::vector<Point>> polygons, int fillMode);

  Kind kind() const override { return Kind::kRegion; }
  int objectType() const override { return gdi::OBJ_REGION; }
  const std::vector<std::vector<Point>>& polygons() const { return m_polygons; }
  int fillMode() const { return m_fillMode; }
  // The region as rectangles in bands, top to bottom and left to right within a band (the
  // RGNDATA form); at most maxRects, false when it needs more.
  bool rectangles(std::vector<GdiRect>& out, std::size_t maxRects = 1u << 20) const;
  // The bounding rectangle of the region's pixels; empty (all 0) for an empty region.
  GdiRect bounds() const;

 private:
  std::vector<std::vector<Point>> m_polygons;
  int m_fillMode = gdi::ALTERNATE;
};
