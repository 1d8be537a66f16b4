// Where a table's cells lie: its transformation, cell corners and attachment points, cell picks.

#include <algorithm>
#include <cmath>

#include "entities/blocks/OdDbBlockReferenceImpl.h"
#include "table/OdDbTable.h"
#include "table/OdDbTableImpl.h"
#include "geometry/curves/OdGeLine3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "runtime/errors/OdError.h"

namespace {

// Maps between world space and a table's own plane, in both directions. A pick runs the view line
// into the plane, turns the hit into table coordinates and walks row heights and column widths to
// a cell. Corner and attachment queries sum the same sizes and carry the result out through the
// table's frame matrix. Two y conventions meet here: picks measure y as growing with the row
// index, while corner points sign it by flow direction. A pick leaves its hit point on the table
// for the border test, so the pick has to come first.
constexpr double kTolerance = 1e-10;

OdDbTableImpl* geometryImpl(const OdDbTable* table) { return OdDbTableImpl::getImpl(table); }

// Table coordinates: origin at the position, x along the direction, y down the rows (up for flow
// direction 1), z along the normal.
OdGeMatrix3d tableCoordinates(const OdDbTableImpl* self, int flow) {
  OdGeVector3d x = self->m_horizontalDirection;
  OdGeVector3d z = self->m_normal;
  // A direction or normal of no length can't be normalized, so the identity stands in and points
  // pass through unchanged.
  if (x.length() <= kTolerance || z.length() <= kTolerance) return OdGeMatrix3d();
  x.makeUnitLength();
  z.makeUnitLength();
  // The operand order makes y run down the rows: x (1,0,0) crossed with z (0,0,1) gives (0,-1,0).
  // All three axes have unit length, so distances in this frame can be compared directly with row
  // heights and column widths.
  OdGeVector3d y = x.crossProduct(z);
  if (flow == 1) y = -y;
  OdGeMatrix3d frame;
  frame.setFromAxes(self->m_position, x, y, z);
  return frame;
}

// Where the line through the point along the direction meets the table's plane; false when it runs
// parallel to it.
bool meetPlane(const OdDbTableImpl* self, const OdGePoint3d& point, const OdGeVector3d& direction, OdGePoint3d& hit) {
  OdGeVector3d normal = self->m_normal;
  if (normal.length() <= kTolerance) return false;
  normal.makeUnitLength();
  const double along = direction.dot(normal);
  // The division below needs a direction that isn't parallel to the plane.
  if (std::fabs(along) <= kTolerance) return false;
  // Solves for the step along the direction. With the plane at z = 0, a point at z = 5 and
  // direction (0,0,-1), t is -5 / -1 = 5. A negative t is accepted too, so the plane may lie on
  // either side of the point.
  const double t = (self->m_position - point).dot(normal) / along;
  hit = point + direction * t;
  return true;
}

// The index whose span holds the value, -1 when none does.
template <class Size>
int spanIndex(double value, int count, Size size) {
  double start = 0.0;
  for (int i = 0; i < count; ++i) {
    const double end = start + size(i);
    // Each span includes its start and excludes its end, so a shared edge belongs to the later
    // cell. For sizes 2 and 3, the value 2 gives index 1 and 5 gives -1. A span of zero size
    // matches nothing.
    if (value >= start && value < end) return i;
    start = end;
  }
  return -1;
}

}  // namespace

OdResult OdDbTable::applyTransformDefault(const OdGeMatrix3d& xform) {
  // The table keeps one scale for all its sizes, so a transform that stretches the axes
  // differently is refused before anything is opened for writing or changed.
  if (!blockref::isUniformOrthogonal(xform)) return eCannotTransformByNonUniformScalingMatrix;
  requireWritable();
  OdDbTableImpl* self = geometryImpl(this);
  const OdGeMatrix3d frame = xform * self->tableFrameMatrix();
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  frame.getAxes(origin, x, y, z);
  // The length of the transformed x axis serves as the scale for the z axis as well, which holds
  // because the transform was found uniform above.
  const double scale = x.length();
  if (scale <= kTolerance) return eCannotTransformByNonUniformScalingMatrix;
  self->m_position = origin;
  self->m_horizontalDirection = x / scale;
  self->m_normal = z / scale;
  // A pure move or rotation ends here; the sizes in the content need no change.
  if (std::fabs(scale - 1.0) <= kTolerance) return eOk;

  const OdDbTableContentPtr content = self->tableContent();
  static constexpr OdInt32 kMargins[] = {2, 1, 8, 4, 16, 32};
  auto scaleHeight = [&](int row, int column) {
    const double height = content->textHeight(row, column) * scale;
    // A height that comes out as zero is not written back to the content.
    if (std::fabs(height) > kTolerance) content->setTextHeight(row, column, height);
  };
  for (int row = 0; row < content->rowCount(); ++row) {
    for (int column = 0; column < content->columnCount(); ++column) {
      for (OdInt32 margin : kMargins)
        content->setMargins(row, column, margin, content->margin(row, column, margin) * scale);
      // Type 2 cells grow through their content scale, the others through their text height; one
      // cell gets just one of the two.
      if (fetchCellType(row, column) == 2)
        content->setScale(row, column, content->scale(row, column) * scale);
      else
        scaleHeight(row, column);
    }
  }
  // An index of -1 addresses a level above the single cell: both -1 for the whole table here, and
  // one -1 for a whole row or column in the text height calls below.
  for (OdInt32 margin : kMargins) content->setMargins(-1, -1, margin, content->margin(-1, -1, margin) * scale);
  for (int row = 0; row < content->rowCount(); ++row) {
    content->setRowHeight(row, content->rowHeight(row) * scale);
    scaleHeight(row, -1);
  }
  for (int column = 0; column < content->columnCount(); ++column) {
    content->setColumnWidth(column, content->columnWidth(column) * scale);
    scaleHeight(-1, column);
  }
  OdTableBreakSettings& breaks = self->m_breakSettings;
  if (breaks.breakingOn()) {
    breaks.breakSpacing *= scale;
    for (OdTableManualBreak& item : breaks.manualBreaks) {
      item.height *= scale;
      // The break position is an offset, so it goes through the transform as a vector and ignores
      // any translation. Scaling by 2 and moving by (10,0,0) turns (3,0,0) into (6,0,0), not
      // (16,0,0).
      item.position = OdGePoint3d() + OdGeMatrix3d::transformVector(xform, item.position.asVector());
    }
  }
  return eOk;
}

bool OdDbTableImpl::pickCell(const OdDbTable* table, const OdGePoint3d& point, const OdGeVector3d& viewDirection,
                             int& row, int& column) const {
  OdGePoint3d hit;
  // On this exit row, column and the stored hit point keep their former values; a hit outside the
  // cells sets both indexes to -1 instead.
  if (!meetPlane(this, point, viewDirection, hit)) return false;
  const OdGeMatrix3d frame = tableCoordinates(this, table->fetchFlowDirection());
  const OdGePoint3d local = OdGeMatrix3d::transformPoint(frame.inverse(), hit);
  // Kept for isPickNearCellBorder, which takes no point of its own. It is stored before the cell
  // search, so a hit on the plane outside the cells replaces it as well.
  const_cast<OdDbTableImpl*>(this)->m_lastHitPoint = local;
  const OdDbTableContent* content = m_content.get();
  const int r = spanIndex(local.y, content->rowCount(), [&](int i) { return content->rowHeight(i); });
  const int c = spanIndex(local.x, content->columnCount(), [&](int i) { return content->columnWidth(i); });
  if (r < 0 || c < 0) {
    row = column = -1;
    return false;
  }
  row = r;
  column = c;
  return true;
}

bool OdDbTable::hitTestCell(const OdGePoint3d& point, const OdGeVector3d& viewDirection, double, double, int& row,
                            int& column) const {
  requireReadable();
  const bool hit = geometryImpl(this)->pickCell(this, point, viewDirection, row, column);
  if (hit && row >= 0 && column >= 0) {
    const OdDbTableContentPtr content = tableContent();
    // A pick on a covered cell is reported as the range's top left cell: with rows 2-3 and columns
    // 1-2 merged, a hit on (3,2) comes back as (2,1).
    if (content->isMergedCell(row, column)) {
      const OdCellRange range = content->mergeRangeOf(row, column);
      if (!range.isEmpty()) {
        row = range.topRow;
        column = range.leftColumn;
      }
    }
  }
  return hit;
}

// Fills four corners in the order top left, top right, bottom left, bottom right, in the table's
// plane before the frame matrix is applied. The indexes are not checked here; the callers in this
// file run requireCellIndex first.
void OdDbTableImpl::cellCornerPoints(const OdDbTable* table, int row, int column, OdGePoint3dArray& corners) const {
  const int flow = table->fetchFlowDirection();
  const OdDbTableContent* content = m_content.get();
  double x = 0.0, y = 0.0;
  int firstRow = 0;
  if (m_breakSettings.breakingOn()) {
    // The row ranges read next come from this layout, so it has to run before them.
    const_cast<OdDbTableImpl*>(this)->layOutBreakParts(table);
    if (m_breakSettings.breakRowRanges.size() > 1) {
      // Each part of a broken table has its own start position, and rows are summed from the
      // part's first row. With parts 0-4 and 5-9, row 7 starts at the second part's position and
      // adds the heights of rows 5 and 6.
      for (const OdTableBreakRowRange& range : m_breakSettings.breakRowRanges) {
        if (range.firstRow <= row && row <= range.lastRow) {
          firstRow = range.firstRow;
          x = range.position.x;
          y = range.position.y;
          break;
        }
      }
    }
  }
  // Flow direction 1 stacks rows towards positive y, otherwise they go towards negative y.
  for (int j = firstRow; j < row; ++j) y += flow == 1 ? content->rowHeight(j) : -content->rowHeight(j);
  for (int i = 0; i < column; ++i) x += content->columnWidth(i);
  double w = 0.0, h = 0.0;
  const OdUInt32 spanColumns = table->mergedColumnSpan(row, column);
  const OdUInt32 spanRows = table->mergedRowSpan(row, column);
  // The size covers the merged span, cut off at the table's last column and, below, at its last
  // row.
  for (OdUInt32 n = 0; n < spanColumns && column + int(n) < content->columnCount(); ++n)
    w += content->columnWidth(column + int(n));
  for (OdUInt32 n = 0; n < spanRows && row + int(n) < content->rowCount(); ++n) h += content->rowHeight(row + int(n));
  corners.clear();
  // Both branches keep the corner order. For row heights 2 and 3, cell (1,0) and width 10, flow 0
  // has y = -2 and gives (0,-2), (10,-2), (0,-5), (10,-5); flow 1 has y = 2 and gives (0,5),
  // (10,5), (0,2), (10,2).
  if (flow == 0) {
    corners.append(OdGePoint3d(x, y, 0.0));
    corners.append(OdGePoint3d(x + w, y, 0.0));
    corners.append(OdGePoint3d(x, y - h, 0.0));
    corners.append(OdGePoint3d(x + w, y - h, 0.0));
  } else {
    corners.append(OdGePoint3d(x, y + h, 0.0));
    corners.append(OdGePoint3d(x + w, y + h, 0.0));
    corners.append(OdGePoint3d(x, y, 0.0));
    corners.append(OdGePoint3d(x + w, y, 0.0));
  }
}

namespace {

// Throws instead of returning a code, so the callers can index cells and corners without further
// tests. The -1 that addresses whole rows or columns in the content is refused as well.
void requireCellIndex(const OdDbTable* table, int row, int column) {
  if (row < 0 || column < 0 || OdUInt32(row) >= table->fetchRowCount() || OdUInt32(column) >= table->fetchColumnCount())
    throw OdError(eInvalidInput);
}

}  // namespace

void OdDbTable::fetchCellExtents(int row, int column, bool outer, OdGePoint3dArray& corners) const {
  requireReadable();
  requireCellIndex(this, row, column);
  geometryImpl(this)->cellCornerPoints(this, row, column, corners);
  // Each sign moves its corner inwards. With mx = 1 and my = 0.5, (0,-2) becomes (1,-2.5) and
  // (10,-5) becomes (9,-4.5). The inset must precede the frame matrix, because it runs along the
  // table's axes, not the world's.
  if (!outer) {
    const double mx = fetchVerticalCellMargin();
    const double my = fetchHorizontalCellMargin();
    corners[0] += OdGeVector3d(mx, -my, 0.0);
    corners[1] += OdGeVector3d(-mx, -my, 0.0);
    corners[2] += OdGeVector3d(mx, my, 0.0);
    corners[3] += OdGeVector3d(-mx, my, 0.0);
  }
  const OdGeMatrix3d frame = geometryImpl(this)->tableFrameMatrix();
  for (OdGePoint3d& corner : corners) corner = OdGeMatrix3d::transformPoint(frame, corner);
}

OdGePoint3d OdDbTable::fetchCellAttachmentPoint(int row, int column) const {
  requireReadable();
  requireCellIndex(this, row, column);
  OdGePoint3dArray corners;
  geometryImpl(this)->cellCornerPoints(this, row, column, corners);
  const double mx = fetchVerticalCellMargin();
  const double my = fetchHorizontalCellMargin();
  const int a = fetchCellAlignment(row, column);
  OdGePoint3d point;
  // Alignments 1 to 9 form a grid read row by row from the top left. Alignment 6 gives across = 2
  // and down = 1: the right edge less the margin, at half the height. For a value outside that
  // range the default point is what gets transformed.
  if (a >= 1 && a <= 9) {
    const int across = (a - 1) % 3;
    const int down = (a - 1) / 3;
    point.x = across == 1   ? corners[0].x + (corners[1].x - corners[0].x) / 2
              : across == 2 ? corners[1].x - mx
                            : corners[0].x + mx;
    point.y = down == 1   ? corners[2].y + (corners[0].y - corners[2].y) / 2
              : down == 2 ? corners[2].y + my
                          : corners[0].y - my;
  }
  return OdGeMatrix3d::transformPoint(geometryImpl(this)->tableFrameMatrix(), point);
}

// Tests the point left by the last pickCell, so that call must have hit the plane for this same
// pick. For a merged range, pass its top left cell: the near edges are measured from the given row
// and column, the far ones from the range's end.
bool OdDbTableImpl::isPickNearCellBorder(int row, int column, double xTolerance, double yTolerance) const {
  const OdDbTableContent* content = m_content.get();
  int lastRow = row, lastColumn = column;
  if (content->isMergedCell(row, column)) {
    const OdCellRange range = content->mergeRangeOf(row, column);
    if (!range.isEmpty()) {
      lastRow = range.bottomRow;
      lastColumn = range.rightColumn;
    }
  }
  double x0 = 0.0, y0 = 0.0;
  for (int i = 0; i < column && i < content->columnCount(); ++i) x0 += content->columnWidth(i);
  // Heights add up as positive values for either flow direction, matching the coordinates of the
  // stored hit point rather than those of cellCornerPoints.
  for (int j = 0; j < row && j < content->rowCount(); ++j) y0 += content->rowHeight(j);
  double x1 = x0, y1 = y0;
  for (int i = std::max(column, 0); i <= lastColumn && i < content->columnCount(); ++i) x1 += content->columnWidth(i);
  for (int j = std::max(row, 0); j <= lastRow && j < content->rowCount(); ++j) y1 += content->rowHeight(j);
  const OdGePoint3d& p = m_lastHitPoint;
  // One close edge is enough. With the cell's x from 0 to 10, a hit at x = 9.8 and a tolerance of
  // 0.5 counts as near. The comparison is strict, so a zero tolerance on one axis rules that axis
  // out.
  return std::fabs(p.x - x0) < xTolerance || std::fabs(p.x - x1) < xTolerance || std::fabs(p.y - y0) < yTolerance ||
         std::fabs(p.y - y1) < yTolerance;
}

// Reports through hitType: 0 for a miss, 8 for a border and 1 for a cell. A border hit returns
// true although row and column are -1, so callers must look at hitType before using the indexes.
bool OdDbTable::hitTestCellContent(const OdGePoint3d& point, const OdGeVector3d& viewDirection, double xTolerance,
                                   double yTolerance, int& row, int& column, int& contentIndex, int& hitType) const {
  requireReadable();
  contentIndex = 0;
  const OdDbTableImpl* self = geometryImpl(this);
  if (!self->pickCell(this, point, viewDirection, row, column)) {
    row = column = -1;
    hitType = 0;
    return false;
  }
  const OdDbTableContentPtr content = tableContent();
  int lastRow = row, lastColumn = column;
  if (content->isMergedCell(row, column)) {
    const OdCellRange range = content->mergeRangeOf(row, column);
    if (!range.isEmpty()) {
      row = range.topRow;
      column = range.leftColumn;
      lastRow = range.bottomRow;
      lastColumn = range.rightColumn;
    }
  }
  // With both tolerances at zero the border test is skipped.
  if ((std::fabs(xTolerance) > kTolerance || std::fabs(yTolerance) > kTolerance) &&
      self->isPickNearCellBorder(row, column, xTolerance, yTolerance)) {
    row = column = -1;
    hitType = 8;
    return true;
  }
  // With one content or none, the index stays 0. Otherwise the search gets the start and size of
  // the whole merged range, in the same coordinates as the pick.
  if (content->contentCount(row, column) > 1) {
    double x0 = 0.0, y0 = 0.0, width = 0.0, height = 0.0;
    for (int i = 0; i < column; ++i) x0 += content->columnWidth(i);
    for (int j = 0; j < row; ++j) y0 += content->rowHeight(j);
    for (int i = column; i <= lastColumn && i < content->columnCount(); ++i) width += content->columnWidth(i);
    for (int j = row; j <= lastRow && j < content->rowCount(); ++j) height += content->rowHeight(j);
    contentIndex = self->pickContentInCell(this, row, column, width, height, x0, y0);
  }
  hitType = 1;
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Cell selection

namespace {

// The table's own id as the one path a cell selection hands back.
void appendOwnPath(const OdDbTable* table, OdDbFullSubentPathArray* paths) {
  // The array is optional for callers; entries are appended and those already there stay.
  if (!paths) return;
  OdDbFullSubentPath path;
  path.ids.append(table->ownId());
  paths->append(path);
}

// The stored sub-selection's corner cell, when it lies in a merged range, snaps to that range's
// corner; otherwise the row and column stay.
void snapTopLeft(const OdDbTable* table, int& row, int& column) {
  // Used as top row, bottom row, left column, right column. The row and column arguments are not
  // read, only overwritten when the stored corner lies in a merged range.
  const OdInt32* s = geometryImpl(table)->m_subSelection;
  if (s[0] < 0 || s[2] < 0 || OdUInt32(s[0]) >= table->fetchRowCount() || OdUInt32(s[2]) >= table->fetchColumnCount())
    return;
  const OdDbTableContentPtr content = table->tableContent();
  if (!content->isMergedCell(s[0], s[2])) return;
  const OdCellRange range = content->mergeRangeOf(s[0], s[2]);
  if (range.isEmpty()) return;
  row = range.topRow;
  column = range.leftColumn;
}

// Counterpart of snapTopLeft for the opposite corner: reads entries 1 and 3 and answers with the
// range's bottom right cell.
void snapBottomRight(const OdDbTable* table, int& row, int& column) {
  const OdInt32* s = geometryImpl(table)->m_subSelection;
  if (s[1] < 0 || s[3] < 0 || OdUInt32(s[1]) >= table->fetchRowCount() || OdUInt32(s[3]) >= table->fetchColumnCount())
    return;
  const OdDbTableContentPtr content = table->tableContent();
  if (!content->isMergedCell(s[1], s[3])) return;
  const OdCellRange range = content->mergeRangeOf(s[1], s[3]);
  if (range.isEmpty()) return;
  row = range.bottomRow;
  column = range.rightColumn;
}

}  // namespace

OdResult OdDbTable::selectCellAt(const OdGePoint3d& point, const OdGeVector3d& viewDirection, double xTolerance,
                                 double yTolerance, bool allowMiss, int& row, int& column,
                                 OdDbFullSubentPathArray* paths) const {
  requireReadable();
  if (!hitTestCell(point, viewDirection, xTolerance, yTolerance, row, column)) {
    // An allowed miss selects cell (0,0) and still returns eOk with a path; a refused one appends
    // nothing.
    if (!allowMiss) return eSubSelectionSetEmpty;
    row = column = 0;
  }
  appendOwnPath(this, paths);
  return eOk;
}

OdResult OdDbTable::selectCellWindow(const OdGePoint3d& first, const OdGeVector3d& viewDirection,
                                     const OdGePoint3d& second, double, double, int& topRow, int& bottomRow,
                                     int& leftColumn, int& rightColumn, OdDbFullSubentPathArray* paths) const {
  requireReadable();
  const OdDbTableImpl* self = geometryImpl(this);
  int r1 = -1, c1 = -1;
  // The first point anchors the window and must lie on a cell; the second may fall outside the
  // table.
  if (!self->pickCell(this, first, viewDirection, r1, c1)) return eOutOfRange;
  int r2 = -1, c2 = -1;
  if (self->pickCell(this, second, viewDirection, r2, c2)) {
    topRow = std::min(r1, r2);
    bottomRow = std::max(r1, r2);
    leftColumn = std::min(c1, c2);
    rightColumn = std::max(c1, c2);
  } else {
    OdGePoint3d hit;
    if (!meetPlane(self, second, viewDirection, hit)) return eOutOfRange;
    const OdGePoint3d local = OdGeMatrix3d::transformPoint(tableCoordinates(self, fetchFlowDirection()).inverse(), hit);
    const OdDbTableContent* content = self->m_content.get();
    const int rows = content->rowCount(), columns = content->columnCount();
    const double width = fetchTableWidth(), height = fetchTableHeight();
    const double x = local.x, y = local.y;
    // Outside the cells, the window runs from the first cell to the table edge on the second
    // point's side. With the first cell at (1,1) and the second point left of the table at the
    // height of row 0, the rows are 0-1 and the columns 0-1.
    if (x < 0.0 && y < 0.0) {
      topRow = 0, bottomRow = r1, leftColumn = 0, rightColumn = c1;
    } else if (x >= width && y >= height) {
      topRow = r1, bottomRow = rows - 1, leftColumn = c1, rightColumn = columns - 1;
    } else if (y > 0.0 && y < height) {
      int i = spanIndex(y, rows, [&](int j) { return content->rowHeight(j); });
      if (i < 0) i = rows;
      topRow = std::min(r1, i), bottomRow = std::max(r1, i);
      if (x < 0.0)
        leftColumn = 0, rightColumn = c1;
      else
        leftColumn = c1, rightColumn = columns - 1;
    } else if (x > 0.0 && x < width) {
      int i = spanIndex(x, columns, [&](int j) { return content->columnWidth(j); });
      if (i < 0) i = columns;
      leftColumn = std::min(c1, i), rightColumn = std::max(c1, i);
      if (y < 0.0)
        topRow = 0, bottomRow = r1;
      else
        topRow = r1, bottomRow = rows - 1;
    }
  }
  snapTopLeft(this, topRow, leftColumn);
  snapBottomRight(this, bottomRow, rightColumn);
  appendOwnPath(this, paths);
  return eOk;
}

// Returns true with or without a sub-selection; without one, the array is left as it came.
bool OdDbTable::fetchSubSelectionPaths(OdDbFullSubentPathArray& paths) const {
  requireReadable();
  if (hasSubSelection()) appendOwnPath(this, &paths);
  return true;
}

OdResult OdDbTable::selectAdjacentCell(int direction, int& row, int& column, OdDbFullSubentPathArray* paths) const {
  requireReadable();
  OdResult result = eOk;
  if (row < 0 || column < 0) {
    result = eInvalidInput;
  } else {
    const int rows = int(fetchRowCount()), columns = int(fetchColumnCount());
    // Vertical moves snap only the row and rightward moves only the column; the other coordinate
    // goes into ignored, so the move stays in the caller's column or row.
    int r = row, c = column, ignored = 0;
    switch (direction) {
      case 3:  // left, on into the row above
        snapTopLeft(this, r, c);
        if (c > 0)
          --c;
        else if (r > 0)
          --r, c = 0;
        else
          result = eInvalidInput;
        break;
      case 4:  // down
        ignored = c;
        // Leaving from the bottom of the selected range avoids landing inside it: from row 2 of a
        // selected range over rows 2-3, r becomes 3 and then 4.
        snapBottomRight(this, r, ignored);
        if (r >= rows - 1)
          result = eInvalidInput;
        else
          ++r;
        break;
      case 5:  // up
        ignored = c;
        snapTopLeft(this, r, ignored);
        if (r == 0)
          result = eInvalidInput;
        else
          --r;
        break;
      default:  // right, on into the next row
        ignored = r;
        snapBottomRight(this, ignored, c);
        // In a table of three columns, (0,2) moves on to (1,0); from the last row's last column
        // the move is refused.
        if (c < columns - 1)
          ++c;
        else if (row < rows - 1)
          r = row + 1, c = 0;
        else
          result = eInvalidInput;
        break;
    }
    if (result == eOk) {
      // The new cell snaps to its own merged range: snapping it to the stored selection would
      // take every move back to where it started.
      const OdDbTableContentPtr content = tableContent();
      if (content->isMergedCell(r, c)) {
        const OdCellRange range = content->mergeRangeOf(r, c);
        if (!range.isEmpty()) r = range.topRow, c = range.leftColumn;
      }
      // Written only after a successful move, so a refused one leaves the caller's cell as it was.
      row = r;
      column = c;
    }
  }
  // The path is appended even when the move is refused, so the result code alone tells success.
  appendOwnPath(this, paths);
  return result;
}
