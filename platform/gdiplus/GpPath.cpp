/*
 * Copies each polygon's points into its own figure, ignoring empty input.
 */
#include "platform/gdiplus/GpPath.h"

void GpPath::addPolygon(const GpPointF* points, int count) {
  if (!points || count <= 0) return;
  m_figures.emplace_back(points, points + count);
}
