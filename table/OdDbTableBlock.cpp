// Generation of a table's block from its content: the text and block entities of the cells, cell
// backgrounds, grid lines, row and column fitting and the parts of a broken table.

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbField.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "entities/blocks/OdDbBlockReferenceImpl.h"
#include "entities/curves/OdDbLine.h"
#include "entities/planar/OdDbTrace.h"
#include "platform/Turn.h"
#include "table/OdDbTable.h"
#include "table/OdDbTableImpl.h"
#include "table/OdTableData.h"
#include "table/OdTableLimits.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "runtime/errors/OdError.h"
#include "text/attributes/OdDbAttribute.h"
#include "text/mtext/OdDbMText.h"

namespace {

// An absolute tolerance, used alike for lengths, scale factors and measured sizes. A value within
// it counts as zero, so a scale of 1e-11 reads as no scale at all.
constexpr double kBlockTolerance = 1e-10;
const OdGeVector3d kZ(0.0, 0.0, 1.0);

OdGeMatrix3d rotationAboutZ(double angle, const OdGePoint3d& centre = OdGePoint3d()) {
  return OdGeMatrix3d::makeRotationMatrix(angle, kZ, centre);
}

OdGeVector3d rotated(const OdGeVector3d& v, double angle) {
  return OdGeMatrix3d::transformVector(rotationAboutZ(angle), v);
}

bool validBox(const OdGeExtents3d& box) { return box.isNonEmpty(); }

// Width of columns [column, column + span) and height of rows [row, row + span), stopping at the last.
double spanWidth(const OdDbTableContent* content, int column, OdUInt32 span) {
  double width = 0.0;
  for (OdUInt32 n = 0; n < span && column + int(n) < content->columnCount(); ++n)
    width += content->columnWidth(column + int(n));
  return width;
}

double spanHeight(const OdDbTableContent* content, int row, OdUInt32 span) {
  double height = 0.0;
  for (OdUInt32 n = 0; n < span && row + int(n) < content->rowCount(); ++n) height += content->rowHeight(row + int(n));
  return height;
}

// Works as far as it can: without a database, or when the database raises an OdError, the entity
// keeps the properties it was created with and the build goes on.
void applyDefaults(OdDbEntity* entity, OdDbDatabase* db) {
  if (!db) return;
  try {
    entity->applyDatabaseDefaults(db);
  } catch (const OdError&) {
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Cell builders

OdGeVector3d odtable::placeBlockInCell(const OdDbTable* table, int row, int column, double width, double height,
                                       const OdGePoint3d& minimum, const OdGePoint3d& maximum) {
  // Alignments 1 to 9 run row by row from top left to bottom right. The answer is the move that
  // brings the box minimum..maximum to its place, measured from the cell's starting corner. Any
  // other alignment gives no move.
  const int n = table->fetchCellAlignment(row, column);
  if (n < 1 || n > 9) return OdGeVector3d();
  const double top = table->cellMargin(row, column, 1);
  const double left = table->cellMargin(row, column, 2);
  const double bottom = table->cellMargin(row, column, 4);
  const double right = table->cellMargin(row, column, 8);
  const double bw = maximum.x - minimum.x;
  const double bh = maximum.y - minimum.y;
  double x = 0.0;
  // Centred, the box's own minimum is taken off. With width 10 and a box from x = 2 to 6 the move
  // is (10 - 4) / 2 - 2 = 1, and the box lands on 3 to 7.
  if (n == 2 || n == 5 || n == 8)
    x = (width - bw) / 2 - minimum.x;
  else if (n == 3 || n == 6 || n == 9)
    x = width - maximum.x - right;
  else
    x = left - minimum.x;
  double y = 0.0;
  // With flow direction 1 the cell lies above its starting corner, from y = 0 to height. Otherwise
  // it hangs below it, from -height to 0, so the same alignment needs other formulas.
  if (table->fetchFlowDirection() == 1) {
    if (n >= 4 && n <= 6)
      y = (height - bh) / 2 - minimum.y;
    else if (n >= 7)
      y = bottom - minimum.y;
    else
      y = height - (top + maximum.y);
  } else {
    // For the hanging cell, height 10 and a box from y = 0 to 4 give -(4 + 3) = -7. The box then
    // spans -7 to -3, with 3 free above and below.
    if (n >= 4 && n <= 6)
      y = -(maximum.y + (height - bh) / 2);
    else if (n >= 7)
      y = bottom - minimum.y - height;
    else
      y = -maximum.y - top;
  }
  return OdGeVector3d(x, y, 0.0);
}

void OdDbTableImpl::makeCellTextItem(const OdDbTable* table, int row, int column, double width, double height,
                                     CellContentLayout& layout, int index) const {
  // A covered cell belongs to the merged range of another cell. It gets no entity and asks for no
  // space, so it cannot make its row or column grow.
  if (table->isCoveredCell(row, column)) {
    layout.present = false;
    layout.width = layout.height = 0.0;
    return;
  }
  // A negative index means the whole cell is one text, taken from content 0 and placed by the
  // margins. An index of 0 or more means one item of several, which is only measured here and
  // placed later by the arranging functions.
  const int item = index < 0 ? 0 : index;
  const int turns = table->fetchCellTextRotation(row, column);
  const bool turned = turns == 1 || turns == 3;
  const OdDbObjectId fieldId = table->contentFieldId(row, column, item);
  OdString text = table->contentText(row, column, item);
  const double mL = table->cellMargin(row, column, 2);
  const double mT = table->cellMargin(row, column, 1);
  if (text.isEmpty() && fieldId.isNull()) {
    // An empty cell has no entity but still asks for room for one line, which keeps rows of empty
    // cells from collapsing. With text height 3 and no turn it wants 3 wide and 4 high, plus
    // margins; a quarter turn swaps the two.
    const double th = table->contentTextHeight(row, column, item);
    layout.present = false;
    layout.width = (turned ? th * 4.0 / 3.0 : th) + 2 * mL;
    layout.height = (turned ? th : th * 4.0 / 3.0) + 2 * mT;
    return;
  }
  // A field's value replaces the stored text. An id that does not open, or that opens an object of
  // another class, raises an error that ends the build.
  if (!fieldId.isNull()) {
    OdDbObjectPtr object = fieldId.fetchObjectOrThrow(OdDb::kForRead);
    OdDbFieldPtr field = OdDbFieldPtr::cast(object.get());
    if (field.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbField::desc());
    text = field->valueText();
  }
  OdDbMTextPtr mtext = OdDbMText::createObject();
  applyDefaults(mtext.get(), m_pDatabase);
  // The wrapping width follows the direction of writing: for a quarter turn the lines run along
  // the cell's height, so the height less its margins limits them.
  const double box = turned ? height - 2 * mT : width - 2 * mL;
  const OdDbObjectId style = table->contentTextStyle(row, column, item);
  if (!style.isNull()) mtext->setStyleId(style);
  const double th = table->contentTextHeight(row, column, item);
  if (th > kBlockTolerance) mtext->setCharHeight(th);
  mtext->setColorFrom(table->contentColor(row, column, item), true);
  mtext->setAngleInPlane(table->contentRotation(row, column, item));
  const int alignment = table->fetchCellAlignment(row, column);
  mtext->setAnchorPoint(alignment >= 1 && alignment <= 9 ? alignment : 1);
  mtext->setFlowMode(5);
  mtext->setBoxWidth(box);
  mtext->setRawContents(text);
  if (index >= 0) {
    // An item is wrapped at the full width passed in, without margins, then its box is narrowed to
    // the measured width plus 0.1. The alignment then acts on the text itself and not on the empty
    // rest of a wide box.
    mtext->setBoxWidth(width);
    layout.height = mtext->measuredHeight();
    layout.width = mtext->measuredWidth();
    mtext->setBoxWidth(layout.width + 0.1);
    layout.entity = mtext;
    layout.present = true;
    return;
  }
  const double measured = mtext->measuredHeight();
  const double cellText = table->fetchCellTextHeight(row, column);
  if (!turned) {
    // Only the direction across the lines asks for the measured size. Along the lines one text
    // height is enough because the text wraps there. A long text therefore makes the row higher
    // but does not widen the column to hold it on one line.
    layout.height = measured + 2 * mT;
    layout.width = cellText + 2 * mL;
  } else {
    layout.width = measured + 2 * mL;
    layout.height = cellText + 2 * mT;
  }
  const bool up = table->fetchFlowDirection() == 1;
  // Turns a distance t above the cell's lower edge into a y from the starting corner. For height
  // 10, t = 9 gives 9 in an upward table and -1 in a downward one, which is 1 below the top either
  // way.
  auto Y = [&](double t) { return up ? t : t - height; };
  const int h = mtext->horizontalModeOfAttachment();
  const int v = mtext->verticalModeOfAttachment();
  double x = 0.0, y = 0.0;
  // The insertion point goes where the text's attachment meets the margins after turning.
  // Unturned, h picks x and v picks y. For quarter turns they change places: with turns 1 the text
  // runs upward, so its start (h 0) is at the lower margin and its bottom (v 1) at the right one.
  switch (turns) {
    case 0:
      x = h == 0 ? mL : h == 1 ? width / 2 : width - mL;
      y = v == 1 ? Y(mT) : v == 2 ? Y(height / 2) : Y(height - mT);
      break;
    case 1:
      x = v == 1 ? width - mL : v == 2 ? width / 2 : mL;
      y = h == 0 ? Y(mT) : h == 1 ? Y(height / 2) : Y(height - mT);
      break;
    case 2:
      x = h == 0 ? width - mL : h == 1 ? width / 2 : mL;
      y = v == 1 ? Y(height - mT) : v == 2 ? Y(height / 2) : Y(mT);
      break;
    case 3:
      x = v == 1 ? mL : v == 2 ? width / 2 : width - mL;
      y = h == 0 ? Y(height - mT) : h == 1 ? Y(height / 2) : Y(mT);
      break;
    default: break;
  }
  layout.entity = mtext;
  layout.present = true;
  layout.offset = OdGeVector3d(x, y, 0.0);
}

void OdDbTableImpl::makeCellBlockItem(const OdDbTable* table, int row, int column, double width, double height,
                                      CellContentLayout& layout, int index) const {
  const int item = index < 0 ? 0 : index;
  const OdDbObjectId blockId = table->contentBlockRecord(row, column, item);
  // A cell that would insert the table's own block would nest it in itself: it is left empty.
  if (blockId.isNull() || blockId == table->fetchBlockRecordId()) {
    layout.width = layout.height = 0.0;
    return;
  }
  OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
  applyDefaults(reference.get(), m_pDatabase);
  reference->assignBlockRecord(blockId);
  OdGeExtents3d box;
  // Extents that cannot be had become an empty box. The sizes below are then 0 and no fit is
  // computed, but the reference is still made.
  if (reference->geometricExtents(box) != eOk) box = OdGeExtents3d();
  OdDbBlockTableRecordPtr record = OdDbBlockTableRecordPtr::cast(blockId.fetchObject(OdDb::kForRead));
  const OdGePoint3d base = record.isNull() ? OdGePoint3d() : record->fetchOrigin();
  const OdGeMatrix3d turn = rotationAboutZ(table->contentRotation(row, column, item), base);
  // The box is turned along with the reference, so the sizes below are those of the turned block.
  // A block 4 wide and 2 high, turned a quarter, is measured as 2 by 4.
  if (validBox(box)) box.reboxAfterTransform(turn);
  reference->applyTransform(turn);
  if (!record.isNull() && record->hasAttributeDefinitions()) {
    // Attribute definitions stand in block coordinates; taking off the block's origin brings them
    // to a reference inserted at zero.
    const OdGeMatrix3d place = OdGeMatrix3d::makeTranslationMatrix(OdGePoint3d() - base);
    int walked = 0;
    // The count caps the walk at kMaxListItems entities, whether or not they are attribute
    // definitions.
    for (OdDbObjectIteratorPtr it = record->makeEntityIterator(true, true);
         !it->isAtEnd() && walked < odtable::kMaxListItems; it->stepOnce(), ++walked) {
      OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinitionPtr::cast(it->openCurrent(OdDb::kForRead));
      // Constant definitions are drawn by the block itself.
      if (definition.isNull() || definition->isConstant()) continue;
      OdDbAttributePtr attribute = OdDbAttribute::createObject();
      attribute->copyTextProperties(definition.get(), place);
      attribute->setPlainString(table->contentAttributeValue(row, column, item, definition->ownId()));
      OdGeExtents3d own;
      // Attributes count in the size, so a value reaching beyond the block's outline is still
      // fitted into the cell. Their boxes are turned first because the block's box already is.
      if (attribute->geometricExtents(own) == eOk && validBox(own)) {
        own.reboxAfterTransform(turn);
        box.includeExtents(own);
      }
      attribute->applyTransform(turn);
      reference->addAttribute(attribute.get());
    }
  }
  double s = table->contentScale(row, column, item);
  const bool autoScale = table->contentAutoScale(row, column, item);
  const double mL = table->cellMargin(row, column, 2);
  const double mT = table->cellMargin(row, column, 1);
  const double bw = validBox(box) ? box.maxPoint().x - box.minPoint().x : 0.0;
  const double bh = validBox(box) ? box.maxPoint().y - box.minPoint().y : 0.0;
  if (index < 0) {
    // The fit takes the smaller of the two ratios. A 6 by 2 block in a cell with 18 by 8 left
    // inside the margins gives min(3, 4) = 3. A box without width or height keeps the content's
    // own scale, which avoids a division by zero.
    if (autoScale && bw > kBlockTolerance && bh > kBlockTolerance)
      s = std::min((width - 2 * mL) / bw, (height - 2 * mT) / bh);
    // The box is scaled about the origin, as the entity will be, so the offset computed from it
    // fits the block at its final size.
    if (validBox(box))
      box.set(OdGePoint3d() + box.minPoint().asVector() * s, OdGePoint3d() + box.maxPoint().asVector() * s);
    layout.offset = validBox(box)
                        ? odtable::placeBlockInCell(table, row, column, width, height, box.minPoint(), box.maxPoint())
                        : OdGeVector3d();
    // An auto-scaled block asks for no space, since its size comes from the cell. Otherwise the
    // fitting step could enlarge the cell for a block that was itself sized by the cell.
    if (autoScale) {
      layout.height = layout.width = 0.0;
    } else {
      layout.height = 2 * mT + bh * s;
      layout.width = 2 * mL + bw * s;
    }
    layout.entity = reference;
    layout.present = true;
    layout.blockScale = s;
    return;
  }
  layout.height = bh;
  layout.width = bw;
  // For an item the offset is not a placement but the lower left corner of its box. The arranging
  // functions subtract it to bring that corner to the place they want.
  layout.offset = validBox(box) ? box.minPoint().asVector() : OdGeVector3d();
  layout.entity = reference;
  layout.present = true;
  // A scale of 0 marks an item still to be fitted, and its sizes stay unscaled. fitBlockItem,
  // layOutMultiContentCell and pickContentInCell test for this mark. An item with its own scale
  // leaves here with its final size.
  if (autoScale) {
    layout.blockScale = 0.0;
  } else {
    layout.height *= s;
    layout.width *= s;
    layout.offset *= s;
    layout.blockScale = s;
  }
}

// ---------------------------------------------------------------------------------------------------
// Block frame and entity reuse

void OdDbTableImpl::blockFrame(int flowDirection, OdGeVector3d& columnDirection, OdGeVector3d& rowDirection,
                               double& angle) const {
  // The horizontal direction is brought into the plane of the table's normal and flattened. When
  // nothing is left of it, the x axis stands in, so the result always has a usable direction.
  OdGeVector3d x = OdGeMatrix3d::transformVector(OdGeMatrix3d::worldToNormalFrame(m_normal), m_horizontalDirection);
  x.z = 0.0;
  if (x.length() <= kBlockTolerance) x = OdGeVector3d(1.0, 0.0, 0.0);
  x.makeUnitLength();
  // The row direction is where the next row lies. For columns along (1, 0, 0) it is (0, 1, 0) with
  // flow direction 1 and (0, -1, 0) otherwise.
  OdGeVector3d y = flowDirection == 1 ? kZ.crossProduct(x) : x.crossProduct(kZ);
  y.makeUnitLength();
  columnDirection = x;
  rowDirection = y;
  angle = std::atan2(x.y, x.x);
  // atan2 answers negative angles for directions below the x axis; adding kTurn keeps the angle
  // from being negative.
  if (angle < 0.0) angle += kTurn;
}

OdGeMatrix3d OdDbTableImpl::tableFrameMatrix() const {
  OdGeVector3d d, y;
  double angle = 0.0;
  // Only the angle is used here. It does not depend on the flow direction, so passing 0 serves for
  // every table.
  blockFrame(0, d, y, angle);
  // Applied from right to left: turn within the plane, go from the plane to the world, then move
  // to the insertion point.
  return OdGeMatrix3d::makeTranslationMatrix(m_position.asVector()) * OdGeMatrix3d::normalFrameToWorld(m_normal) *
         rotationAboutZ(angle);
}

double OdDbTableImpl::manualBreakHeight(std::size_t index) const {
  const std::vector<OdTableManualBreak>& breaks = m_breakSettings.manualBreaks;
  // An index past the list answers 0, so a table without manual breaks has a limit of 0 for its
  // first part.
  return index < breaks.size() ? breaks[index].height : 0.0;
}

void OdDbTableImpl::startBlockRefresh(OdDbBlockTableRecord* record) {
  // Only a block in a database has old entities worth taking over. For another block the iterator
  // stays null and each put appends. This must run before the first putBlockEntity of a rebuild.
  m_blockIterator = record->isInDatabase() ? record->makeEntityIterator(true, true) : OdDbObjectIteratorPtr();
}

OdDbObjectId OdDbTableImpl::putBlockEntity(OdDbBlockTableRecord* record, OdDbEntity* entity) {
  // Once the old entities are used up the iterator is dropped: it would otherwise walk on onto the
  // entities added after it, and the next put or the final sweep would take them back.
  if (!m_blockIterator.isNull() && m_blockIterator->isAtEnd()) m_blockIterator = nullptr;
  // New entities take the places of old ones in the order they are put. With 5 old entities and 7
  // new ones, the first 5 keep existing ids and 2 are appended; with 5 old and 3 new,
  // finishBlockRefresh erases the last 2.
  if (m_blockIterator.isNull()) return record->addEntity(entity);
  OdDbObjectPtr old = m_blockIterator->openCurrent(OdDb::kForWrite);
  // The iterator moves on before the old entity gives up its identity, so it does not stand on an
  // object that is being replaced.
  m_blockIterator->stepOnce();
  if (old.isNull()) return record->addEntity(entity);
  const OdDbObjectId id = old->ownId();
  old->transferIdentityTo(entity, false, false);
  return id;
}

void OdDbTableImpl::finishBlockRefresh(OdDbBlockTableRecord* record, const OdGeMatrix3d& xform) {
  // Whatever the iterator has not reached was not reused and belongs to the earlier picture. It
  // must be erased before the walk below, which would otherwise scale entities about to go.
  for (; !m_blockIterator.isNull() && !m_blockIterator->isAtEnd(); m_blockIterator->stepOnce()) {
    OdDbObjectPtr old = m_blockIterator->openCurrent(OdDb::kForWrite);
    if (!old.isNull()) old->setErasedState(true);
  }
  m_blockIterator = nullptr;
  // The transform is skipped when its largest axis length is 1. For a reference scaled by 2 on all
  // axes the caller passes the inverse with length 0.5, so each entity is halved.
  const double scale = std::max({xform.axisX().length(), xform.axisY().length(), xform.axisZ().length()});
  if (std::fabs(scale - 1.0) <= kBlockTolerance) return;
  for (OdDbObjectIteratorPtr it = record->makeEntityIterator(true, true); !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr object = it->openCurrent(OdDb::kForWrite);
    if (OdDbEntity* entity = object.isNull() ? nullptr : object->asEntity()) entity->applyTransform(xform);
  }
}

// ---------------------------------------------------------------------------------------------------
// Several contents in one cell

namespace {

// Lays the contents out in a "*U" block and gives the cell one block reference to it.
// The arrangements of a cell's several contents, each item placed inside the cell's own block by
// its measured size: the alignment's column (0 left, 1 centre, 2 right) and row (0 top, 1 middle,
// 2 bottom), and the reference size s taken from the first item placed.
struct ItemAlignment {
  int across = 0;
  int down = 0;
  // Alignment 6 gives (6 - 1) % 3 = 2 across and (6 - 1) / 3 = 1 down: right, middle. Values
  // outside 1 to 9 are treated as top left.
  explicit ItemAlignment(int alignment)
      : across(alignment < 1 || alignment > 9 ? 0 : (alignment - 1) % 3),
        down(alignment < 1 || alignment > 9 ? 0 : (alignment - 1) / 3) {}
};

// A block item's scale: its own, or for an auto-scaled block the fit into W (and H when both
// count), which also scales its measured offset and size.
double fitBlockItem(CellContentLayout& it, double W, double H, bool both) {
  // A zero scale is the mark for a block to be fitted. A 4 by 2 item with W = 8 and H = 3 gets
  // min(2, 1.5) = 1.5 and becomes 6 by 3. A fixed scale is returned as it is, since its sizes
  // already include it.
  double k = it.blockScale;
  if (std::fabs(k) <= kBlockTolerance) {
    k = it.width > kBlockTolerance ? W / it.width : 1.0;
    if (both && it.height > kBlockTolerance) k = std::min(k, H / it.height);
    it.offset *= k;
    it.height *= k;
    it.width *= k;
  }
  return k;
}

void placeBlockItem(OdDbBlockReference* reference, double k, const OdGePoint3d& position) {
  reference->assignScaleFactors(blockref::acceptedScale(OdGeScale3d(k, k, k), nullptr));
  reference->assignPosition(position);
}

// A text of a column of items: across by the reference width, down from the running y.
void placeTextBelow(OdDbMText* mtext, const ItemAlignment& a, double s, double y, const CellContentLayout& it) {
  // The first item has no reference width yet and uses its own, which then becomes the reference
  // for those after it in a vertical stack.
  const double ref = s != 0.0 ? s : it.width;
  const double px = a.across == 0 ? 0.0 : a.across == 1 ? ref / 2 : ref;
  // The point given is the text's attachment point, so it drops by nothing, half or all of the
  // height for top, middle and bottom. In each case the text fills the space from y down to y less
  // its height.
  const double py = a.down == 0 ? y : a.down == 1 ? y - it.height / 2 : y - it.height;
  mtext->setInsertionPoint(OdGePoint3d(px, py, 0.0));
}

// A text of a row of items: across from the running x, down by the reference height.
void placeTextBeside(OdDbMText* mtext, const ItemAlignment& a, double s, double x, double y,
                     const CellContentLayout& it) {
  // As with the column, the attachment point moves by nothing, half or all of the item's width, so
  // the text covers x to x plus its width whatever its alignment.
  const double px = a.across == 0 ? x : a.across == 1 ? x + it.width / 2 : x + it.width;
  const double py = y + (a.down == 0 ? s : a.down == 1 ? (s != 0.0 ? s / 2 : it.height / 2) : 0.0);
  mtext->setInsertionPoint(OdGePoint3d(px, py, 0.0));
}

void stackContentsVertically(const OdDbTable* table, int row, int column, double W, double H,
                             std::vector<CellContentLayout>& items) {
  const ItemAlignment a(table->fetchCellAlignment(row, column));
  const double gap = table->cellMargin(row, column, 32);
  double y = 0.0, s = 0.0;
  for (CellContentLayout& it : items) {
    if (!it.present || it.entity.isNull()) continue;
    if (OdDbBlockReferencePtr reference = OdDbBlockReference::tryCast(it.entity.get()); !reference.isNull()) {
      const double k = fitBlockItem(it, W, H, true);
      OdGeVector3d o = it.offset;
      // The offset holds the box's lower left corner; adding the height makes the top edge hang
      // from y. With the corner at y = 1, height 3 and a running y of -5, the reference goes to -9
      // and the block spans -8 to -5.
      o.y += it.height;
      // Later items are centred on the first one's width or set flush with its right edge. With s
      // = 6 a block 2 wide starts at 2 when centred and at 4 when set to the right.
      if (s != 0.0 && a.across == 1) o.x += it.width / 2 - s / 2;
      if (s != 0.0 && a.across == 2) o.x += it.width - s;
      placeBlockItem(reference.get(), k, OdGePoint3d(-o.x, y - o.y, -o.z));
    } else if (OdDbMTextPtr mtext = OdDbMTextPtr::cast(it.entity.get()); !mtext.isNull()) {
      placeTextBelow(mtext.get(), a, s, y, it);
    }
    // The item's size is read after fitBlockItem has run, so a fitted block moves the next item by
    // its fitted height.
    y -= it.height + gap;
    if (s == 0.0) s = it.width;
  }
}

void stackContentsHorizontally(const OdDbTable* table, int row, int column, double W, double H,
                               std::vector<CellContentLayout>& items) {
  const ItemAlignment a(table->fetchCellAlignment(row, column));
  const double gap = table->cellMargin(row, column, 16);
  const double y = 0.0;
  double x = 0.0, s = 0.0;
  for (CellContentLayout& it : items) {
    if (!it.present || it.entity.isNull()) continue;
    if (OdDbBlockReferencePtr reference = OdDbBlockReference::tryCast(it.entity.get()); !reference.isNull()) {
      const double k = fitBlockItem(it, W, H, true);
      OdGeVector3d o = it.offset;
      if (s != 0.0) {
        // Blocks stand with their lower edge on y = 0. The middle alignment brings their centre to
        // half the first item's height, the top one their upper edge to that height.
        if (a.down == 1) o.y += it.height / 2 - s / 2;
        if (a.down == 0) o.y += it.height - s;
      }
      placeBlockItem(reference.get(), k, OdGePoint3d(x - o.x, y - o.y, -o.z));
    } else if (OdDbMTextPtr mtext = OdDbMTextPtr::cast(it.entity.get()); !mtext.isNull()) {
      placeTextBeside(mtext.get(), a, s, x, y, it);
    }
    x += it.width + gap;
    if (s == 0.0) s = it.height;
  }
}

// Side by side, or with the vertical flag one under the other. A text of the column hangs below
// the running y by its alignment, as in the vertical stack: added to the running y, as a row's
// texts are, a middle or bottom one would stand above the line the items hang from.
void flowContents(const OdDbTable* table, int row, int column, double W, bool vertical,
                  std::vector<CellContentLayout>& items) {
  const ItemAlignment a(table->fetchCellAlignment(row, column));
  const double gap = table->cellMargin(row, column, 32);
  double x = 0.0, y = 0.0, s = 0.0;
  for (CellContentLayout& it : items) {
    if (!it.present || it.entity.isNull()) continue;
    if (OdDbBlockReferencePtr reference = OdDbBlockReference::tryCast(it.entity.get()); !reference.isNull()) {
      // Only the width limits a block here, so its height may exceed what the cell offers; the two
      // stacks pass H and fit both.
      const double k = fitBlockItem(it, W, 0.0, false);
      OdGeVector3d o = it.offset;
      if (vertical) {
        o.y += it.height;
      } else if (s != 0.0) {
        if (a.down == 1) o.y += it.height / 2 - s / 2;
        if (a.down == 0) o.y += it.height - s;
      }
      placeBlockItem(reference.get(), k,
                     vertical ? OdGePoint3d(-o.x, y - o.y, -o.z) : OdGePoint3d(x - o.x, y - o.y, -o.z));
    } else if (OdDbMTextPtr mtext = OdDbMTextPtr::cast(it.entity.get()); !mtext.isNull()) {
      if (vertical)
        placeTextBelow(mtext.get(), a, s, y, it);
      else
        placeTextBeside(mtext.get(), a, s, x, y, it);
    }
    if (vertical) {
      y -= it.height + gap;
    } else {
      x += it.width + gap;
      if (s == 0.0) s = it.height;
    }
  }
}

void layOutMultiContentCell(const OdDbTableImpl* self, const OdDbTable* table, const OdDbTableContent* content, int row,
                            int column, double cw, double ch, CellContentLayout& layout, bool resident) {
  // The count is capped at kMaxListItems. Contents beyond it are neither measured nor placed, and
  // pickContentInCell uses the same cap so that its indices agree.
  const int n = std::min<int>(content->contentCount(row, column), int(odtable::kMaxListItems));
  const int kind = content->contentLayout(row, column);
  const double gm = table->cellMargin(row, column, kind == 4 ? 16 : 32);
  const double mL = table->cellMargin(row, column, 2);
  const double mT = table->cellMargin(row, column, 1);
  std::vector<CellContentLayout> items(std::size_t(std::max(n, 0)));
  double fixedHeight = 0.0, fixedWidth = 0.0;
  int autos = 0, texts = 0;
  // The first pass only measures. Blocks with a fixed scale use up space that is known now, while
  // blocks to be fitted are counted, because their size depends on what the others leave.
  for (int i = 0; i < n; ++i) {
    CellContentLayout& it = items[std::size_t(i)];
    if (content->contentTypeAt(row, column, i) == kCellContentBlock) {
      self->makeCellBlockItem(table, row, column, cw, ch, it, i);
      if (!it.present) continue;
      if (std::fabs(it.blockScale) > kBlockTolerance) {
        fixedHeight += it.height;
        fixedWidth += it.width;
      } else {
        ++autos;
      }
    } else {
      // Texts set side by side each get an equal part of the width to wrap in, and texts set one
      // under the other an equal part of the height. With width 12 and three contents, each wraps
      // at 4.
      const double w = kind == 2 ? cw / n : cw;
      const double h = kind == 4 ? ch / n : ch;
      self->makeCellTextItem(table, row, column, w, h, it, i);
      if (it.present) ++texts;
    }
  }
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
  block->setRecordName(OdString(OD_T("*U")));
  OdDbObjectId blockId;
  OdDbDatabase* db = self->database();
  // For a resident table the block must be a record of the database before the reference can name
  // it by id. Otherwise blockId stays null and the reference holds the block directly, further
  // down.
  if (resident && db) {
    OdSmartPtr<OdDbBlockTable> blocks =
        OdSmartPtr<OdDbBlockTable>::cast(db->idOfBlockTable().fetchObject(OdDb::kForWrite));
    if (!blocks.isNull()) blockId = blocks->addRecord(block.get());
  }
  double W = 0.0, H = 0.0;
  bool vertical = kind == 4;
  if (kind == 4) {
    // What is left after gaps, fixed blocks and margins is shared. With ch 20, three contents, gm
    // 1, fixed height 6 and mT 1 there remain 20 - 2 - 6 - 2 = 10, so one fitted block and one
    // text get H = 5 each.
    H = ch - (n - 1) * gm - fixedHeight - 2 * mT;
    if (autos > 0) H /= (autos + texts);
    W = cw - 2 * mL;
  } else {
    W = cw - (n - 1) * gm - fixedWidth - 2 * mL;
    if (autos > 0) W /= (autos + texts);
    H = ch - 2 * mT;
    // When the flow leaves less than two text heights of width, the contents go one under the
    // other and each may use the full width inside the margins. With text height 3 the change
    // comes once W is below 6.
    if (kind != 2 && 2 * table->fetchCellTextHeight(row, column) > W) {
      vertical = true;
      W = cw - cellHorizontalMarginSum(table, row, column);
    }
  }
  if (kind == 2)
    stackContentsHorizontally(table, row, column, W, H, items);
  else if (kind == 4)
    stackContentsVertically(table, row, column, W, H, items);
  else
    flowContents(table, row, column, W, vertical, items);
  // Added only after the arrangement has moved and scaled them. Items that were not made, such as
  // empty texts, are left out.
  for (CellContentLayout& it : items)
    if (it.present && !it.entity.isNull()) block->addEntity(it.entity.get());
  OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
  if (resident) applyDefaults(reference.get(), db);
  // The reference needs its block, with the items in it, before its extents are asked for below;
  // without them there would be nothing to align in the cell.
  if (!blockId.isNull())
    reference->assignBlockRecord(blockId);
  else
    OdDbBlockReferenceImpl::getImpl(reference.get())->m_cachedBlock = block;
  OdGeExtents3d box;
  if (reference->geometricExtents(box) != eOk) box = OdGeExtents3d();
  // The arrangement as a whole is aligned in the cell by its real extents, so it does not matter
  // where around the origin the items were set.
  const OdGeVector3d offset =
      validBox(box) ? odtable::placeBlockInCell(table, row, column, cw, ch, box.minPoint(), box.maxPoint())
                    : OdGeVector3d();
  layout.present = true;
  // The items already have their final size, so emitRowCells must not scale the reference again.
  layout.blockScale = 1.0;
  layout.entity = reference;
  layout.offset = OdGeVector3d(offset.x, offset.y, 0.0);
}

}  // namespace

int OdDbTableImpl::pickContentInCell(const OdDbTable* table, int row, int column, double cw, double ch, double originX,
                                     double originY) const {
  const OdDbTableContent* content = m_content.get();
  if (!content) return 0;
  const int n = std::min<int>(content->contentCount(row, column), int(odtable::kMaxListItems));
  // With one content or none there is nothing to choose, and index 0 is answered without
  // measuring.
  if (n <= 1) return 0;
  const int kind = content->contentLayout(row, column);
  const double gm = table->cellMargin(row, column, kind == 4 ? 16 : 32);
  const double mL = table->cellMargin(row, column, 2);
  const double mT = table->cellMargin(row, column, 1);
  // The same measures as the regeneration's layout of the cell.
  std::vector<CellContentLayout> items(static_cast<std::size_t>(n));
  double fixedHeight = 0.0, fixedWidth = 0.0;
  int autos = 0, texts = 0;
  for (int i = 0; i < n; ++i) {
    CellContentLayout& it = items[std::size_t(i)];
    if (content->contentTypeAt(row, column, i) == kCellContentBlock) {
      makeCellBlockItem(table, row, column, cw, ch, it, i);
      if (!it.present) continue;
      if (std::fabs(it.blockScale) > kBlockTolerance) {
        fixedHeight += it.height;
        fixedWidth += it.width;
      } else {
        ++autos;
      }
    } else {
      makeCellTextItem(table, row, column, kind == 2 ? cw / n : cw, kind == 4 ? ch / n : ch, it, i);
      if (it.present) ++texts;
    }
  }
  double W = 0.0, H = 0.0;
  bool vertical = kind == 4;
  // The same sharing and the same change to a vertical flow as in layOutMultiContentCell. Change
  // one and the other must follow, or a pick would name another item than the one seen.
  if (kind == 4) {
    H = ch - (n - 1) * gm - fixedHeight - 2 * mT;
    if (autos > 0) H /= (autos + texts);
    W = cw - 2 * mL;
  } else {
    W = cw - (n - 1) * gm - fixedWidth - 2 * mL;
    if (autos > 0) W /= (autos + texts);
    H = ch - 2 * mT;
    if (kind != 2 && 2 * table->fetchCellTextHeight(row, column) > W) {
      vertical = true;
      W = cw - cellHorizontalMarginSum(table, row, column);
    }
  }
  double cursor = vertical ? originY : originX;
  const double hit = vertical ? m_lastHitPoint.y : m_lastHitPoint.x;
  for (int i = 0; i < n; ++i) {
    CellContentLayout& it = items[std::size_t(i)];
    if (!it.present) continue;
    double width = it.width, height = it.height;
    // Repeats the fit of fitBlockItem on local sizes, since nothing is placed here. Kinds 2 and 4
    // count the height as well, other kinds only the width.
    if (!OdDbBlockReference::tryCast(it.entity.get()).isNull() && std::fabs(it.blockScale) <= kBlockTolerance) {
      double k = width > kBlockTolerance ? W / width : 1.0;
      if ((kind == 2 || kind == 4) && height > kBlockTolerance) k = std::min(k, H / height);
      width *= k;
      height *= k;
    }
    const double end = cursor + (vertical ? height : width);
    // The first item ending beyond the hit is taken, so a hit in a gap goes to the item after it.
    // With origin 0, widths 4 and 3 and a gap of 1, a hit at 4.5 passes the first end at 4 and
    // answers item 1.
    if (end > hit) return i;
    cursor = end + gm;
  }
  // A hit beyond the last end still answers a content: the last index.
  return n - 1;
}

// ---------------------------------------------------------------------------------------------------
// Breaks

void OdDbTableImpl::layOutBreakParts(const OdDbTable* table) {
  OdTableBreakSettings& breaks = m_breakSettings;
  // With breaking off the earlier ranges are left as they are; buildBlock does not read them in
  // that case.
  if (!breaks.breakingOn()) return;
  const OdDbTableContent* content = m_content.get();
  OdGeVector3d X, Y;
  double angle = 0.0;
  blockFrame(table->fetchFlowDirection(), X, Y, angle);
  double tableWidth = 0.0;
  for (int c = 0; c < content->columnCount(); ++c) tableWidth += content->columnWidth(c);
  // The ranges are rebuilt from nothing on each run. buildBlock reads them for the rows and the
  // position of each part.
  breaks.breakRowRanges.clear();
  int first = 0, end = 0;
  const double labels = table->repeatedLabelRowsHeight(first, end);
  bool labelFlag = std::fabs(labels) > kBlockTolerance;
  auto manualHeight = [&](std::size_t k) { return manualBreakHeight(k); };
  double limit = manualHeight(0);
  OdGePoint3d p;
  int f = first;
  double a = labels;
  std::size_t k = 0;
  int i = first;
  while (i < end) {
    if (breaks.breakRowRanges.size() >= std::size_t(odtable::kMaxListItems)) throw OdError(eInvalidInput);
    // Rows tied by vertical merges are taken as one band, so a break does not cut through a merged
    // cell. The max keeps the loop moving forward at least one row each time.
    const int g = std::max(i, table->mergedBandEnd(i));
    double G = 0.0;
    for (int r = i; r <= g; ++r) G += content->rowHeight(r);
    a += G;
    // Without label rows, six rows of height 3 and a limit of 10 add up to 3, 6, 9 and 12. The
    // fourth row exceeds the limit, so rows 0 to 2 close the first part and row 3 opens the next,
    // which runs to row 5.
    if (a - limit > kBlockTolerance) {
      if (labelFlag) {
        labelFlag = false;
        a = G;
        i = g + 1;
        continue;
      }
      ++k;
      // A band that alone exceeds the limit is not divided. When it is the first of its part there
      // is nothing before it to close, and it stays where it is.
      if (i > 0 && i > f) {
        breaks.breakRowRanges.push_back(OdTableBreakRowRange{p, f, i - 1});
        f = i;
        // The height of the part just closed is the running sum without the band that did not fit:
        // 12 - 3 = 9 in the example of six rows.
        const double partHeight = a - G;
        // Directions 1 and 4 put the next part a table's width and the spacing along the columns
        // or against them. Direction 2 moves it on in the row direction by the closed part's
        // height, and other values leave the position unchanged.
        switch (breaks.breakFlowDirection) {
          case 1: p += (breaks.breakSpacing + tableWidth) * X; break;
          case 4: p -= (breaks.breakSpacing + tableWidth) * X; break;
          case 2: p += (breaks.breakSpacing + partHeight) * Y; break;
          default: break;
        }
      }
      // The new part begins with the repeated label rows, so their height counts against its limit
      // from the start.
      a = G + labels;
      // With option bit 0x10 a part uses its own manual height when one is given and not zero. In
      // all other cases the first part's limit applies again.
      if ((breaks.breakOptions & 0x10) && k < breaks.manualBreaks.size() &&
          std::fabs(manualHeight(k)) > kBlockTolerance)
        limit = manualHeight(k);
      else
        limit = manualHeight(0);
    }
    i = g + 1;
  }
  // The last part is closed here because the loop closes a part only when a later band overflows.
  // The max keeps the range valid when there are no body rows.
  breaks.breakRowRanges.push_back(OdTableBreakRowRange{p, f, std::max(f, end - 1)});
}

// ---------------------------------------------------------------------------------------------------
// The rebuild

namespace {

// Working state of one run of buildBlock, whose order matters: the cells are laid out and fitted
// first, then X, Y and angle are set, then rows are emitted. The pointers are borrowed and must
// outlive the build.
struct BlockBuild {
  OdDbTable* table;
  OdDbTableImpl* self;
  const OdDbTableContent* content;
  OdDbBlockTableRecord* record;
  CellLayoutGrid grid;
  // Grid lines are gathered while rows are emitted and put in the block after all cells, so
  // backgrounds do not cover them.
  std::vector<OdDbEntityPtr> lines;
  OdDbObjectId hiddenLayer;
  OdGeVector3d X, Y;
  double angle = 0.0;
  // The label rows a broken table repeats, and their contents as measured, for the repeats to
  // copy from whatever emission came first.
  int repeatTop = 0, repeatBottom = 0;
  std::map<std::pair<int, int>, OdDbEntityPtr> measured;

  int rows() const { return content->rowCount(); }
  int columns() const { return content->columnCount(); }
  double width(int c) const { return content->columnWidth(c); }
  double height(int r) const { return content->rowHeight(r); }
  bool isDouble(int r, int c, int type) const {
    // Positions outside the grid answer false, which lets the line code ask about neighbours of
    // edge cells without checking first.
    return r >= 0 && c >= 0 && r < rows() && c < columns() && content->gridLineStyle(r, c, type) == 2;
  }
  double half(int r, int c, int type) const {
    return r >= 0 && c >= 0 && r < rows() && c < columns() ? content->gridDoubleLineSpacing(r, c, type) / 2 : 0.0;
  }

  void put(OdDbEntity* entity) { self->putBlockEntity(record, entity); }

  void buildCellLayouts() {
    const int R = rows(), C = columns();
    grid.assign(std::size_t(R), std::vector<CellContentLayout>(std::size_t(C)));
    for (int r = 0; r < R; ++r) {
      for (int c = 0; c < C; ++c) {
        if (table->isCoveredCell(r, c)) continue;
        // A merged cell is laid out once, at its top left cell, with the size of the whole range;
        // the covered cells keep an untouched layout.
        const double W = spanWidth(content, c, table->mergedColumnSpan(r, c));
        const double H = spanHeight(content, r, table->mergedRowSpan(r, c));
        CellContentLayout& layout = grid[std::size_t(r)][std::size_t(c)];
        switch (table->fetchCellType(r, c)) {
          case 0:
          case 1: self->makeCellTextItem(table, r, c, W, H, layout, -1); break;
          case 2: self->makeCellBlockItem(table, r, c, W, H, layout, -1); break;
          // Whether the table has an id decides if the cell's own block goes into the database or
          // stays with its reference.
          case 3: layOutMultiContentCell(self, table, content, r, c, W, H, layout, !table->ownId().isNull()); break;
          default: break;
        }
      }
    }
  }

  // Raises rows and columns to what their cells ask for; true when anything changed.
  bool fitRowsAndColumnsToContents() {
    const OdDbTableContentPtr writable = self->tableContent();
    bool changed = false;
    const int R = rows(), C = columns();
    for (int r = 0; r < R; ++r) {
      double m = 0.0;
      for (int c = 0; c < C; ++c) {
        const CellContentLayout& layout = grid[std::size_t(r)][std::size_t(c)];
        if (table->isCoveredCell(r, c)) {
          m = std::max(m, layout.height);
          continue;
        }
        const OdUInt32 n = table->mergedRowSpan(r, c);
        const double S = spanHeight(content, r, n);
        // What a merged cell lacks is spread evenly over its rows. Two rows of 3 and 4 with a
        // content asking for 9 lack 2 and become 4 and 5. S is read before the loop, so raising
        // one row does not change the share of the next.
        if (layout.height > S + kBlockTolerance) {
          const OdUInt32 count = std::min<OdUInt32>(n, OdUInt32(R - r));
          for (OdUInt32 k = 0; k < count; ++k)
            writable->setRowHeight(r + int(k), height(r + int(k)) + (layout.height - S) / double(n));
          changed = true;
        }
      }
      if (height(r) < m) {
        writable->setRowHeight(r, m);
        changed = true;
      }
    }
    for (int c = 0; c < C; ++c) {
      double m = 0.0;
      for (int r = 0; r < R; ++r) {
        const CellContentLayout& layout = grid[std::size_t(r)][std::size_t(c)];
        if (table->isCoveredCell(r, c)) {
          m = std::max(m, layout.width);
          continue;
        }
        const OdUInt32 n = table->mergedColumnSpan(r, c);
        const double S = spanWidth(content, c, n);
        // The same for columns. Sizes are only raised, not lowered, so a row or column set larger
        // than its contents stays as it is.
        if (layout.width > S + kBlockTolerance) {
          const OdUInt32 count = std::min<OdUInt32>(n, OdUInt32(C - c));
          for (OdUInt32 k = 0; k < count; ++k)
            writable->setColumnWidth(c + int(k), width(c + int(k)) + (layout.width - S) / double(n));
          changed = true;
        }
      }
      if (width(c) < m) {
        writable->setColumnWidth(c, m);
        changed = true;
      }
    }
    return changed;
  }

  void emitRowCells(const OdGePoint3d& P, int r, bool repeat) {
    OdGePoint3d C = P;
    for (int j = 0; j < columns(); ++j) {
      if (!table->isCoveredCell(r, j)) {
        // The background is put before the content of the same cell, so the content lies over its
        // fill. Both cover the whole merged range.
        if (!table->fetchCellBackgroundNone(r, j)) {
          const double W = spanWidth(content, j, table->mergedColumnSpan(r, j));
          const double H = spanHeight(content, r, table->mergedRowSpan(r, j));
          OdDbSolidPtr solid = OdDbSolid::createObject();
          solid->adoptPropertiesOf(table, true);
          solid->setColorFrom(table->fetchCellBackgroundColor(r, j), true);
          // A solid takes its corners crosswise: the third lies opposite the first across the
          // shape, not next to the second. Given in order around the edge, the fill would be a bow
          // tie.
          solid->assignPointAt(0, C);
          solid->assignPointAt(1, C + W * X);
          solid->assignPointAt(2, C + H * Y);
          solid->assignPointAt(3, C + W * X + H * Y);
          put(solid.get());
        }
        const CellContentLayout& layout = grid[std::size_t(r)][std::size_t(j)];
        if (layout.present && !layout.entity.isNull()) {
          OdDbEntityPtr entity = layout.entity;
          const auto kept = measured.find({r, j});
          // The normal emission moves and transforms the layout's entity itself, so a repeat needs
          // a copy from before that. Top label rows find one kept in measured. Bottom label rows
          // are repeated before their own emission, when the layout's entity is still as measured.
          if (repeat) {
            const OdDbEntity* source =
                kept != measured.end() && !kept->second.isNull() ? kept->second.get() : layout.entity.get();
            // Each repeat gets a fresh copy, so the kept entity remains as measured for the parts
            // that follow.
            entity = OdDbEntityPtr::cast(source->cloneObject().get());
          } else if ((r < repeatTop || r >= rows() - repeatBottom) && kept == measured.end())
            measured[{r, j}] = OdDbEntityPtr::cast(layout.entity->cloneObject().get());
          if (!entity.isNull()) {
            entity->adoptPropertiesOf(table, false);
            // The offset was computed for an unturned cell; turning it by the table's angle keeps
            // the content in the same place relative to the cell.
            const OdGePoint3d Q = C + rotated(layout.offset, angle);
            const int type = table->fetchCellType(r, j);
            if (type == 1) {
              if (OdDbMTextPtr mtext = OdDbMTextPtr::cast(entity.get()); !mtext.isNull()) {
                mtext->setInsertionPoint(Q);
                mtext->setColorFrom(table->fetchCellContentColor(r, j), true);
                // The text may already be turned inside its cell, so the table's angle is added to
                // its direction rather than replacing it.
                mtext->setXAxisDirection(rotated(mtext->xAxisDirection(), angle));
                put(mtext.get());
              }
            } else if (type == 2 || type == 3) {
              entity->setColorFrom(table->fetchCellContentColor(r, j), true);
              // Applied from right to left: turned by the table's angle, scaled about the origin,
              // then moved to Q. The offset in Q already allows for the scale, so the scale must
              // not act on the move.
              const OdGeMatrix3d m = OdGeMatrix3d::makeTranslationMatrix(Q.asVector()) *
                                     OdGeMatrix3d::makeUniformScaling(layout.blockScale) * rotationAboutZ(angle);
              entity->applyTransform(m);
              put(entity.get());
            }
          }
        }
      }
      // The position moves on for covered cells too, or the cells to the right of a merged range
      // would shift left.
      C = C + width(j) * X;
    }
  }

  // One edge segment from S to E asked for (row, column, type) with the traits of (tr, tc, tt).
  void segment(const OdGePoint3d& S, const OdGePoint3d& E, int row, int column, int type, int tr, int tc, int tt) {
    // Row, column and type describe where the edge lies and decide its double lines and trimming;
    // tr, tc and tt name the cell edge that gives weight, colour and visibility. The two differ
    // where neighbouring cells share a line.
    OdGePoint3d P1 = S, P2 = E, Q1 = S, Q2 = E;
    const bool twin = isDouble(row, column, type);
    if (twin)
      buildDoubleGridLine(row, column, type, P1, P2, Q1, Q2);
    else
      trimSingleGridLine(row, column, type, P1, P2);
    for (int n = 0; n < (twin ? 2 : 1); ++n) {
      OdDbLinePtr line = OdDbLine::createObject();
      line->assignStartPoint(n == 0 ? P1 : Q1);
      line->assignEndPoint(n == 0 ? P2 : Q2);
      line->adoptPropertiesOf(table, true);
      applyGridLineTraits(tr, tc, tt, line.get());
      // An upper bound of eight lines for each of kMaxCells cells; beyond it the build ends with
      // an error instead of growing without limit.
      if (lines.size() >= std::size_t(odtable::kMaxCells) * 8) throw OdError(eInvalidInput);
      lines.push_back(line);
    }
  }

  void applyGridLineTraits(int r, int c, int type, OdDbEntity* line) {
    // Outside the grid the line keeps the properties it adopted from the table.
    if (r < 0 || c < 0 || r >= rows() || c >= columns()) return;
    line->setLineweightValue(content->gridLineWeight(r, c, type), true);
    line->setColorFrom(content->gridColor(r, c, type), true);
    // Comes after the weight and colour above because it replaces both for a hidden line. Without
    // a hidden layer the line keeps the table's layer.
    if (content->gridVisibility(r, c, type) != 0) {
      if (!hiddenLayer.isNull()) line->setLayerById(hiddenLayer, true, true);
      line->setColorIndexValue(8, true);
      line->setLineweightValue(0, true);
      // A hidden grid line stays in the block but does not show in the picture.
      line->setVisibilityState(1, true);
    }
  }

  void buildDoubleGridLine(int row, int column, int type, OdGePoint3d& P1, OdGePoint3d& P2, OdGePoint3d& Q1,
                           OdGePoint3d& Q2) const {
    const OdGeVector3d& U = Y;
    const OdGeVector3d& V = X;
    const double h = half(row, column, type);
    // A double line is two lines half the spacing to either side of the edge. For horizontal edges
    // P moves towards the previous row and Q towards the next. In a downward table an edge at y =
    // -10 with spacing 1 gives P at -9.5 and Q at -10.5.
    if (type == 1 || type == 4) {
      P1 -= h * U;
      P2 -= h * U;
      Q1 += h * U;
      Q2 += h * U;
    } else if (type == 8) {
      P1 -= h * V;
      P2 -= h * V;
      Q1 += h * V;
      Q2 += h * V;
    } else if (type == 32) {
      // On the right border the roles are turned round: P is the outer line, on the far side from
      // the table, and Q the inner one.
      P1 += h * V;
      P2 += h * V;
      Q1 -= h * V;
      Q2 -= h * V;
    }
    if (type == 1) {
      const bool aboveLeft = row > 0 && isDouble(row - 1, column, 8);
      const bool aboveRight = row > 0 && isDouble(row - 1, column, 32);
      // Where a double vertical crosses, the ends stop at its near line so the crossing stays
      // open. With spacing 0.4 in both rows, P and Q both start 0.2 in from the edge. With a
      // double vertical only below, P starts 0.2 outside and closes the corner.
      if (aboveLeft) P1 += half(row - 1, column, 8) * V;
      if (aboveRight) P2 -= half(row - 1, column, 32) * V;
      if (isDouble(row, column, 8)) {
        const double g = half(row, column, 8);
        Q1 += g * V;
        if (!aboveLeft) P1 -= g * V;
      } else if (aboveLeft) {
        Q1 -= half(row - 1, column, 8) * V;
      }
      if (isDouble(row, column, 32)) {
        const double g = half(row, column, 32);
        Q2 -= g * V;
        if (!aboveRight) P2 += g * V;
      } else if (aboveRight) {
        Q2 += half(row - 1, column, 32) * V;
      }
    } else if (type == 8) {
      if (column == 0) {
        if (isDouble(row, 0, 1)) {
          P1 -= h * U;
          Q1 += h * U;
        }
        if (row == 0) {
          if (isDouble(0, 0, 4)) Q2 -= h * U;
        } else if (isDouble(row, 0, 4)) {
          P2 += h * U;
          Q2 -= h * U;
        }
      } else {
        const bool a = isDouble(row, column - 1, 1), b = isDouble(row, column, 1);
        if (a)
          P1 += h * U;
        else if (b)
          P1 -= h * U;
        if (b)
          Q1 += h * U;
        else if (a)
          Q1 -= h * U;
        const bool c = isDouble(row, column - 1, 4), d = isDouble(row, column, 4);
        if (c)
          P2 -= h * U;
        else
          P2 += h * U;
        if (d)
          Q2 -= h * U;
        else
          Q2 += h * U;
      }
    } else if (type == 32) {
      // At a corner with a double top line the outer line is lengthened and the inner one
      // shortened by the same amount, so each meets its partner; the lower end does likewise.
      if (isDouble(row, column, 1)) {
        P1 -= h * U;
        Q1 += h * U;
      }
      if (isDouble(row, column, 4)) {
        P2 += h * U;
        Q2 -= h * U;
      }
    } else if (type == 4) {
      // On the bottom edge P is the inner line and is shortened at double side borders, while Q,
      // the outer one, is lengthened to close the corner.
      if (isDouble(row, column, 8)) {
        P1 += h * V;
        Q1 -= h * V;
      }
      if (isDouble(row, column, 32)) {
        P2 -= h * V;
        Q2 += h * V;
      }
    }
  }

  // The line under a row is the next row's top edge, except under the last row, which has its own
  // bottom edge.
  bool belowIsDouble(int r, int c) const { return r == rows() - 1 ? isDouble(r, c, 4) : isDouble(r + 1, c, 1); }

  void trimSingleGridLine(int row, int column, int type, OdGePoint3d& P1, OdGePoint3d& P2) const {
    const OdGeVector3d& U = Y;
    const OdGeVector3d& V = X;
    switch (type) {
      case 1:
        if (isDouble(row, column, 8))
          P1 += (row == 0 ? -1.0 : 1.0) * half(row, column, 8) * V;
        else if (row > 0 && isDouble(row - 1, column, 8))
          P1 += half(row - 1, column, 8) * V;
        if (isDouble(row, column, 32))
          P2 -= half(row, column, 32) * V;
        else if (row > 0 && isDouble(row - 1, column, 32))
          P2 -= half(row - 1, column, 32) * V;
        break;
      case 8:
        if (isDouble(row, column, 1) || (column > 0 && isDouble(row, column - 1, 1))) P1 += half(row, column, 1) * U;
        if (belowIsDouble(row, column) || (column > 0 && belowIsDouble(row, column - 1)))
          P2 -= half(row, column, 4) * U;
        break;
      case 32:
        if (isDouble(row, column, 1)) P1 += half(row, column, 1) * U;
        if (belowIsDouble(row, column)) P2 -= half(row, column, 4) * U;
        break;
      case 4:
        // A single line stops where a double one begins, half the spacing short of the crossing.
        // With a spacing of 0.4 on the left border the bottom line starts 0.2 further in.
        if (isDouble(row, column, 8)) P1 += half(row, column, 8) * V;
        if (isDouble(row, column, 32)) P2 -= half(row, column, 32) * V;
        break;
      default: break;
    }
  }

  OdGePoint3d emitRowTopAndLeftLines(OdGePoint3d P, int r) {
    for (int j = 0; j < columns(); ++j) {
      // Covered cells draw no edges, which is what keeps lines out of the inside of a merged
      // range. The range's first cell draws the top and left edges for its whole span.
      if (!table->isCoveredCell(r, j)) {
        double x = 0.0;
        const int spanC = int(table->mergedColumnSpan(r, j));
        for (int k = j; k < j + spanC && k < columns(); ++k) {
          // The first row takes the look of its own top edge, code 1. Later rows take code 2 of
          // the row above, read at column j for all pieces, so the top of a merged cell looks the
          // same along its length.
          if (r == 0)
            segment(P + x * X, P + (x + width(k)) * X, r, k, 1, 0, j, 1);
          else
            segment(P + x * X, P + (x + width(k)) * X, r, k, 1, r - 1, j, 2);
          x += width(k);
        }
        double y = 0.0;
        const int spanR = int(table->mergedRowSpan(r, j));
        for (int i = r; i < r + spanR && i < rows(); ++i) {
          if (j == 0)
            segment(P + y * Y, P + (y + height(i)) * Y, i, j, 8, r, 0, 8);
          else
            segment(P + y * Y, P + (y + height(i)) * Y, i, j, 8, r, j, 16);
          y += height(i);
        }
      }
      P = P + width(j) * X;
    }
    // The walk ends at the right end of the row, where emitRow starts the right border. P is a
    // copy, so the caller's row position is unchanged.
    return P;
  }

  void emitRowRightBorder(const OdGePoint3d& P, int r) {
    // Only the last column needs a right line: every inner vertical line is drawn as the left edge
    // of the cell after it.
    const int c = columns() - 1;
    if (c < 0) return;
    segment(P, P + height(r) * Y, r, c, 32, r, c, 32);
  }

  void emitClosingBottomLine(OdGePoint3d P, int r) {
    // Under the table's last row the look comes from its bottom edge, code 4; where a part ends
    // earlier it comes from code 2. With six rows, a part ending at row 2 uses 2 and the end at
    // row 5 uses 4.
    const int t = r + 1 == rows() ? 4 : 2;
    for (int i = 0; i < columns(); ++i) {
      segment(P, P + width(i) * X, r, i, 4, r, i, t);
      P = P + width(i) * X;
    }
  }

  void emitRow(OdGePoint3d& P, int r, bool repeat) {
    // A row draws its top, left and right edges but not its bottom. The next row's top closes it,
    // or emitClosingBottomLine after the last row of a part. P moves on by the row's height, ready
    // for the next call.
    emitRowCells(P, r, repeat);
    const OdGePoint3d end = emitRowTopAndLeftLines(P, r);
    emitRowRightBorder(end, r);
    P = P + height(r) * Y;
  }
};

// The "Defpoints" layer; made when asked and missing.
OdDbObjectId hiddenLineLayer(OdDbDatabase* db, bool create) {
  if (!db) return OdDbObjectId();
  const OdString name(OD_T("Defpoints"));
  OdDbSymbolTablePtr layers = OdDbSymbolTablePtr::cast(db->idOfLayerTable().fetchObject(OdDb::kForRead));
  if (layers.isNull()) return OdDbObjectId();
  OdDbObjectId id = layers->lookupId(name);
  // A missing layer answers a null id unless create is set, and applyGridLineTraits then leaves
  // the layer alone.
  if (!id.isNull() || !create) return id;
  // The layer table was opened for reading, as that is enough for the usual case, and has to be
  // raised to writing before a record is added.
  layers->upgradeToWrite();
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
  layer->setRecordName(name);
  return layers->addRecord(layer.get());
}

}  // namespace

// Fills record from the content: checks sizes, lays out and fits the cells, finds the parts of a
// broken table, emits row after row, adds the grid lines and clears out unused old entities. Both
// the drawing of a table without a stored block and rebuildTableBlock come through here. Checks
// that fail return before the record is touched.
OdResult OdDbTableImpl::buildBlock(OdDbTable* table, OdDbBlockTableRecord* record) {
  if (!record || m_content.isNull()) return eInvalidInput;
  odtable::requireGrid(m_content->rowCount(), m_content->columnCount());
  // A damaged file's row heights or column widths that are not numbers or are infinite give lines
  // and fills no device can draw: the block stays as it was.
  for (int r = 0; r < m_content->rowCount(); ++r)
    if (!std::isfinite(m_content->rowHeight(r))) return eInvalidInput;
  for (int c = 0; c < m_content->columnCount(); ++c)
    if (!std::isfinite(m_content->columnWidth(c))) return eInvalidInput;
  BlockBuild build{table, this, m_content.get(), record, {}, {}, {}, {}, {}, 0.0, 0, 0, {}};
  // Must stand before the first put, which decides from the iterator whether to take over an old
  // entity or append.
  startBlockRefresh(record);
  build.buildCellLayouts();
  // Offsets, wrapping and fitted scales depend on cell sizes, so any growth makes the first
  // layouts stale and they are made again. This happens once; the second layout is not followed by
  // another fitting.
  if (build.fitRowsAndColumnsToContents()) build.buildCellLayouts();
  // The layer is created only when the block is in a database. Building a transient block for a
  // picture adds no layer.
  build.hiddenLayer = hiddenLineLayer(m_pDatabase, record->isInDatabase());
  blockFrame(table->fetchFlowDirection(), build.X, build.Y, build.angle);

  const int R = build.rows();
  int T = 0, B = 0;
  const bool breaking = m_breakSettings.breakingOn();
  if (breaking) {
    // After the fitting, because breaks are found from row heights that the fitting may have
    // raised.
    layOutBreakParts(table);
    table->countRepeatedLabelRows(T, B);
    build.repeatTop = T;
    build.repeatBottom = B;
  }
  std::size_t k = 0;
  OdGePoint3d P;
  for (int r = 0; r < R; ++r) {
    // A row past the end of the current part starts the next one. With parts 0 to 2 and 3 to 5,
    // row 3 closes the first under row 2 and goes on at the second's position. The bottom label
    // rows do not start a part: r + B < R keeps them with the last one.
    if (breaking && r + B < R && k < m_breakSettings.breakRowRanges.size() &&
        r > m_breakSettings.breakRowRanges[k].lastRow) {
      ++k;
      if (k >= m_breakSettings.breakRowRanges.size()) throw OdError_InvalidIndex();
      if (B > 0) {
        // Bottom labels are repeated at the end of the part being closed, while P still stands
        // under its last row. The closing line then belongs to the table's last row.
        for (int q = R - B; q < R; ++q) build.emitRow(P, q, true);
        build.emitClosingBottomLine(P, R - 1);
      } else {
        build.emitClosingBottomLine(P, r - 1);
      }
      P = m_breakSettings.breakRowRanges[k].position;
      // Top labels open each further part, after P has moved to its position and before its first
      // body row.
      for (int q = 0; q < T; ++q) build.emitRow(P, q, true);
    }
    build.emitRow(P, r, false);
  }
  build.emitClosingBottomLine(P, R - 1);
  for (const OdDbEntityPtr& line : build.lines) build.put(line.get());
  const OdGeScale3d scale = m_scale;
  OdGeMatrix3d unscale;
  // The reference scales its block by m_scale when drawn, while the content's sizes are meant as
  // drawn. The inverse scaling cancels this out: with scale 2 a width of 10 is stored as 5. A
  // factor near zero has no inverse, and nothing is changed.
  if (std::fabs(scale.sx) > kBlockTolerance && std::fabs(scale.sy) > kBlockTolerance &&
      std::fabs(scale.sz) > kBlockTolerance)
    unscale = OdGeMatrix3d::makeAxisScaling(OdGeVector3d(scale.sx, scale.sy, scale.sz)).inverse();
  finishBlockRefresh(record, unscale);
  return eOk;
}

OdResult OdDbTable::rebuildTableBlock(bool force) {
  OdDbTableImpl* self = OdDbTableImpl::getImpl(this);
  // Without force an unchanged table is left alone, and that counts as success.
  if (!force && !changedFlagSet()) return eOk;
  self->m_tableStyleId = self->m_content->tableStyleId();
  // A new table whose style is not set yet is no error: beforeCloseHook gives it a default style
  // before its rebuild.
  if (self->m_tableStyleId.isNull() && notifyPendingFlagSet()) return eOk;
  if (!self->m_tableStyleId.objectAvailable()) return eInvalidInput;
  if (!self->database()) return eInvalidInput;
  requireWritable();
  // Bits are added to the base value 6 as the content says. A suppressed title and flow direction
  // 0 together give 6 | 0x20 | 0x10 = 0x36.
  self->m_tableValueFlags = 6 | (fetchTitleSuppressed() ? 0x20 : 0) | (fetchFlowDirection() == 0 ? 0x10 : 0);
  OdDbBlockTableRecordPtr record;
  const OdDbObjectId blockId = fetchBlockRecordId();
  // Without a block a new one is made. A resident table's record is added to the block table and
  // assigned before it is filled, so its entities go into the database; a table without an id
  // keeps the record as its transient block.
  if (blockId.isNull()) {
    record = OdDbBlockTableRecord::newInstance();
    record->setRecordName(OdString(OD_T("*T")));
    if (!ownId().isNull()) {
      OdSmartPtr<OdDbBlockTable> blocks =
          OdSmartPtr<OdDbBlockTable>::cast(self->database()->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite));
      if (blocks.isNull()) return eInvalidInput;
      assignBlockRecord(blocks->addRecord(record.get()));
    } else {
      self->m_transientBlock = record;
    }
  } else {
    // An existing record is filled again in place, so its id, and any reference to it, stays
    // valid. An id that opens something other than a block record raises an error rather than
    // being replaced.
    OdDbObjectPtr object = blockId.fetchObjectOrThrow(OdDb::kForWrite);
    record = OdDbBlockTableRecordPtr::cast(object.get());
    if (record.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbBlockTableRecord::desc());
  }
  return self->buildBlock(this, record.get());
}
