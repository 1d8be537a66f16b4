/*
 * Learns the grid of a multi-insert by watching the matrices and block draws of the reference,
 * then repeats one recorded cell by shifting the output transform. Regeneration clears the
 * counters, the first cell fixes the mode for the whole grid, later matrices give the column count
 * and offsets, and finishGrid() turns these into counts and spacings. Playback and extents rely on
 * the learned values. When a clip boundary is set, each cell has its own recording instead and is
 * played without a shift.
 */
#include "gs/cache/OdGsMInsertBlockNode.h"

#include "gi/interfaces/OdGiExpansionBudget.h"

#include <cmath>

#include "gi/conveyor/OdGiModelToViewProc.h"
#include "gs/cache/OdGsReferenceImpl.h"
#include "gs/cache/OdGsRegenContext.h"
#include "gs/model/OdGsBaseModel.h"
#include "gs/view/OdGsViewImpl.h"
#include "runtime/errors/OdError.h"

ODRX_DEFINE_RTTI(OdGsMInsertBlockNode, OdGsBlockReferenceNode, OD_T("OdGsMInsertBlockNode"))

namespace {
// Offsets up to this size count as zero when rows and columns are told apart.
constexpr double kTol = 1e-10;
}

OdGsMInsertBlockNode::OdGsMInsertBlockNode(OdGsBaseModel* model, const OdGiDrawable* drawable)
    : OdGsBlockReferenceNode(model, drawable) {}

OdGsMInsertBlockNode::~OdGsMInsertBlockNode() { dropCells(); }

// The list is emptied by the swap before anything is released, so m_cells never shows a cell whose
// content is already gone.
void OdGsMInsertBlockNode::dropCells() {
  std::vector<Cell> cells;
  cells.swap(m_cells);
  for (Cell& cell : cells) {
    deleteChain(cell.attributes);
    if (cell.contents) cell.contents->release();
  }
}

void OdGsMInsertBlockNode::dropCachedData(OdGsContainerNode* parent, const OdGsViewImpl* view, OdUInt32 mask) {
  // A call for one view with a partial mask is dropped when the node does not depend on the
  // changed properties there. A null view or the full mask skips this test.
  if (view && mask != OdGsBaseModel::kEverything) {
    const OdInt32 i = m_model ? m_model->localViewportId(view) : -1;
    if (hasNoAwarenessForView(i) || !(viewAwareness(i) & mask)) return;
  }
  // The cells are invalidated but stay in the list, so the next regeneration can fill them again
  // by index.
  for (Cell& cell : m_cells) {
    if (cell.contents) cell.contents->invalidate(nullptr, view, mask);
    for (OdGsEntityNode* attribute : cell.attributes) attribute->dropCachedData(nullptr, view, mask);
  }
  OdGsBlockReferenceNode::dropCachedData(parent, view, mask);
}

void OdGsMInsertBlockNode::releaseSubnodes() {
  dropCells();
  OdGsBlockReferenceNode::releaseSubnodes();
}

void OdGsMInsertBlockNode::releaseBlockContents() {
  dropCells();
  OdGsBlockReferenceNode::releaseBlockContents();
}

// Only the learning state is cleared. The grid learned before stays until finishGrid() replaces
// it, which needs a first cell to have been drawn.
void OdGsMInsertBlockNode::regenerate(OdGsRegenContext& context) {
  m_draws = 0;
  m_columnCounter = 0;
  m_firstRow = true;
  m_lastColumnOffset = m_lastRowOffset = 0.0;
  OdGsBlockReferenceNode::regenerate(context);
}

// For 3 columns 10 apart and 2 rows 5 apart, the first cell sets the column counter to 1, then x =
// 10 and x = 20 raise it to 3. The matrix (0, 5) ends the first row and sets the row offset to 5;
// the rest of that row changes nothing. Matrices before the first block draw are ignored.
void OdGsMInsertBlockNode::noteStackedMatrix(const OdGeMatrix3d& xform) {
  if (m_draws == 0) return;
  const double x = xform(0, 3);
  const double y = xform(1, 3);
  if (m_firstRow) {
    // A row starts again at x = 0 after the columns moved away from it, or goes up in y: grids
    // whose row spacing is 0 are told apart from one long row.
    const bool newRow = std::fabs(x) <= kTol && (std::fabs(y) > kTol || std::fabs(m_lastColumnOffset) > kTol);
    if (newRow) {
      m_firstRow = false;
      m_lastRowOffset = y;
    } else {
      ++m_columnCounter;
      m_lastColumnOffset = x;
    }
  } else if (std::fabs(x) <= kTol) {
    m_lastRowOffset = y;
  }
}

// Continuing that example, 6 draws over 3 columns give 2 rows, and the spacings are 20 / 2 = 10
// and 5 / 1 = 5. A single column or row gets spacing 0, which also avoids dividing by zero.
// Clearing the counter at the end makes a second call do nothing.
void OdGsMInsertBlockNode::finishGrid() {
  if (m_columnCounter == 0) return;
  m_columns = m_columnCounter;
  m_rows = m_draws / m_columns;
  if (m_rows < 1) m_rows = 1;
  m_columnSpacing = m_columns >= 2 ? m_lastColumnOffset / (m_columns - 1) : 0.0;
  m_rowSpacing = m_rows >= 2 ? m_lastRowOffset / (m_rows - 1) : 0.0;
  m_columnCounter = 0;
}

void OdGsMInsertBlockNode::regenerateBlockContents(OdGsRegenContext& context, const OdGiDrawable* block,
                                                   int cellIndex) {
  OdGsBaseVectorizer& v = context.vectorizer;
  ++m_draws;
  // Cell 0 must come first: it decides between shared and separate content, and its matrix is the
  // base for the cell offsets.
  if (cellIndex == 0) {
    m_columnCounter = 1;
    m_contentTransform = v.stackedModelMatrix();
    m_perCell = v.modelToView().hasClipBoundary();
    if (!m_perCell) {
      dropCells();
      OdGsBlockReferenceNode::regenerateBlockContents(context, block, 0);
      return;
    }
    // Every cell is clipped on its own: no content is shared.
    releaseContents();
  }
  if (!m_perCell) return;
  // Cells may be revisited or appended by one, never skipped: with 2 cells, index 2 adds a cell
  // and index 3 throws.
  if (cellIndex < 0 || std::size_t(cellIndex) > m_cells.size()) throw OdError_InvalidIndex();
  if (std::size_t(cellIndex) == m_cells.size()) m_cells.push_back(Cell{new OdGsReferenceImpl, {}});
  regenerateImpl(context, block, m_cells[std::size_t(cellIndex)].contents, true);
}

std::vector<OdGsEntityNode*>& OdGsMInsertBlockNode::attributeChain(int cellIndex) {
  if (!m_perCell) return OdGsBlockReferenceNode::attributeChain(cellIndex);
  if (cellIndex < 0 || std::size_t(cellIndex) > m_cells.size()) throw OdError_InvalidIndex();
  // Either the content or the attributes of a cell may be asked for first, so the cell is created
  // here too.
  if (std::size_t(cellIndex) == m_cells.size()) m_cells.push_back(Cell{new OdGsReferenceImpl, {}});
  return m_cells[std::size_t(cellIndex)].attributes;
}

// A vector is transformed, so the block's rotation and scale apply but its position does not. Cell
// (0, 0) gives a zero shift, which leaves the recorded cell in place.
OdGeVector3d OdGsMInsertBlockNode::cellOffset(int column, int row) const {
  return OdGeMatrix3d::transformVector(m_contentTransform,
                                       OdGeVector3d(column * m_columnSpacing, row * m_rowSpacing, 0.0));
}

template <class Play>
void OdGsMInsertBlockNode::forEachCell(OdGsDisplayContext& context, Play play) {
  OdGsBaseVectorizer& v = context.vectorizer;
  const OdGiCommonDraw& draw = v;
  // A copy is needed, because the loop changes the transform it comes from and each shift must
  // start from the original.
  const OdGeMatrix3d saved = v.modelToView().eyeToOutputTransform();
  const OdGeMatrix3d& worldToEye = context.view.worldToEyeMatrix();
  const int columns = m_columns < 1 ? 1 : m_columns;
  const int rows = m_rows < 1 ? 1 : m_rows;
  try {
    for (int r = 0; r < rows && !draw.isAbortRequested(); ++r)
      for (int c = 0; c < columns && !draw.isAbortRequested(); ++c) {
        // The break leaves only the row's loop; the abort request is what ends the loop over rows.
        if (!OdGiExpansionBudget::spendCurrent()) {
          v.setAbortRequest(true);
          break;
        }
        const OdGeVector3d eye = OdGeMatrix3d::transformVector(worldToEye, cellOffset(c, r));
        // The shift is the right-hand factor, so it acts in eye space before the saved output
        // transform.
        v.setOutputTransform(saved * OdGeMatrix3d::makeTranslationMatrix(eye));
        play();
      }
  } catch (...) {
    // Put back on an exception as well, or whatever is played next would appear at the last cell's
    // place.
    v.setOutputTransform(saved);
    throw;
  }
  v.setOutputTransform(saved);
}

void OdGsMInsertBlockNode::playNestedContents(OdGsDisplayContext& context) {
  // Every cell's content first, then every cell's attributes: the order the reference draws in.
  const bool whole = (m_flags & kHighlightedWhole) != 0;
  // These recordings were made under each cell's own matrix, so they already lie in the right
  // place.
  if (m_perCell) {
    for (Cell& cell : m_cells)
      if (cell.contents) cell.contents->play(context, whole);
    for (Cell& cell : m_cells) playAttributeChain(context, cell.attributes);
    return;
  }
  if (OdGsBlockReferenceNodeImpl* contents = contentsForView(context.viewIndex))
    forEachCell(context, [&] { contents->play(context, whole); });
  // This is a second pass over the grid and spends the budget again: a 3 by 2 grid with content
  // and attributes uses 12 units.
  if (!m_attributes.empty()) forEachCell(context, [&] { playAttributeChain(context, m_attributes); });
}

// The recorded extents cover the first cell only. Offsets grow linearly with column and row, so
// the corner cells bound the whole grid: for 3 by 2 these are (2, 1), (2, 0) and (0, 1), with (0,
// 0) already included.
void OdGsMInsertBlockNode::finishExtents(Metafile& made) {
  if (m_perCell || !made.extents.isNonEmpty() || (m_columns <= 1 && m_rows <= 1)) return;
  const OdGeExtents3d first = made.extents;
  const int lastColumn = m_columns < 1 ? 0 : m_columns - 1;
  const int lastRow = m_rows < 1 ? 0 : m_rows - 1;
  const int corners[3][2] = {{lastColumn, lastRow}, {lastColumn, 0}, {0, lastRow}};
  for (const auto& corner : corners) {
    // Each shift starts from the first cell's box; starting from the growing total would add the
    // offsets up.
    OdGeExtents3d moved = first;
    moved.reboxAfterTransform(OdGeMatrix3d::makeTranslationMatrix(cellOffset(corner[0], corner[1])));
    made.extents.includeExtents(moved);
  }
}
