#pragma once
// The cache node of a multi-insert: the block's content is drawn once, for the first cell, and
// played at every cell of the grid the reference draws. Under a clip boundary every cell is
// clipped differently: then each cell keeps its own content and attributes.

#include "gs/cache/OdGsBlockReferenceNode.h"

class OdGsReferenceImpl;

class OdGsMInsertBlockNode : public OdGsBlockReferenceNode {
 public:
  ODRX_DECLARE_MEMBERS(OdGsMInsertBlockNode);

  OdGsMInsertBlockNode(OdGsBaseModel* model, const OdGiDrawable* drawable);
  ~OdGsMInsertBlockNode() override;

  void dropCachedData(OdGsContainerNode* parent, const OdGsViewImpl* view, OdUInt32 mask) override;
  void regenerate(OdGsRegenContext& context) override;
  void releaseSubnodes() override;
  void releaseBlockContents() override;
  bool isMultiInsert() const override { return true; }

  void regenerateBlockContents(OdGsRegenContext& context, const OdGiDrawable* block, int cellIndex) override;
  void playNestedContents(OdGsDisplayContext& context) override;
  std::vector<OdGsEntityNode*>& attributeChain(int cellIndex) override;
  void noteStackedMatrix(const OdGeMatrix3d& xform) override;
  bool stopsAtAttributesOf(const OdGiDrawable*) override { return !m_perCell; }
  void finishGrid() override;

  // The learned grid.
  int columns() const { return m_columns; }
  int rows() const { return m_rows; }
  double columnSpacing() const { return m_columnSpacing; }
  double rowSpacing() const { return m_rowSpacing; }
  bool perCell() const { return m_perCell; }
  std::size_t cellCount() const { return m_cells.size(); }

 protected:
  void finishExtents(Metafile& made) override;

 private:
  struct Cell {
    OdGsReferenceImpl* contents = nullptr;
    std::vector<OdGsEntityNode*> attributes;
  };
  void dropCells();
  // The world offset of a cell from the first one.
  OdGeVector3d cellOffset(int column, int row) const;
  template <class Play>
  void forEachCell(OdGsDisplayContext& context, Play play);

  std::vector<Cell> m_cells;
  bool m_perCell = false;
  OdGeMatrix3d m_contentTransform;  // model to world at the first cell's block draw
  int m_columns = 0;
  int m_rows = 0;
  double m_columnSpacing = 0.0;
  double m_rowSpacing = 0.0;
  // Learning the grid while the reference draws.
  int m_draws = 0;
  int m_columnCounter = 0;
  bool m_firstRow = true;
  double m_lastColumnOffset = 0.0;
  double m_lastRowOffset = 0.0;
};
