/*
 * Reads and builds linked chains of typed extended-data items. The reading functions go through
 * advanceToGroupCode, which steps before it reads, so the cursor stands on the item last consumed
 * and the item it starts on is passed over. The writer sends each value through append, with group
 * codes that match the readers' defaults for strings, 16-bit integers, reals and points. The last
 * function gathers the references of a named block.
 */
#include "render/legacy/OdAveChain.h"

#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/xdata/OdError_InvalidResBuf.h"

void advanceToGroupCode(int code, OdResBufPtr& current) {
  if (current.isNull()) throw OdError_InvalidResBuf();
  OdResBufPtr next = current->next();
  if (next.isNull() || next->typeCode() != code) throw OdError_InvalidResBuf();
  // Moves only after both checks pass, so after a throw the cursor still stands on the last
  // accepted item.
  current = next;
}

OdInt16 nextInt16(OdResBufPtr& current, int code) {
  advanceToGroupCode(code, current);
  return current->int16Value();
}

double nextReal(OdResBufPtr& current, int code) {
  advanceToGroupCode(code, current);
  return current->doubleValue();
}

OdString nextString(OdResBufPtr& current, int code) {
  advanceToGroupCode(code, current);
  return current->stringValue();
}

OdGePoint3d nextPoint(OdResBufPtr& current, int code) {
  advanceToGroupCode(code, current);
  return current->pointValue();
}

bool nextControlOpens(OdResBufPtr& current) { return nextString(current, 1002) == OdString(OD_T("{")); }

void OdAveChainWriter::append(OdResBuf* item) {
  // A null cursor starts a chain. Because m_cursor refers to the caller's own pointer and moves on
  // with the next item, a caller that starts from null must keep another pointer to the first
  // item.
  if (m_cursor.isNull()) {
    m_cursor = item;
    return;
  }
  m_cursor->linkNext(item);
  m_cursor = item;
}

void OdAveChainWriter::text(const OdString& value, int code) {
  OdResBufPtr item = OdResBuf::createWithTypeCode(code);
  item->setStringValue(value);
  append(item.get());
}

void OdAveChainWriter::int16(OdInt16 value) {
  OdResBufPtr item = OdResBuf::createWithTypeCode(1070);
  item->setInt16Value(value);
  append(item.get());
}

void OdAveChainWriter::int32(OdInt32 value) {
  OdResBufPtr item = OdResBuf::createWithTypeCode(1071);
  item->setInt32Value(value);
  append(item.get());
}

void OdAveChainWriter::real(double value) {
  OdResBufPtr item = OdResBuf::createWithTypeCode(1040);
  item->setDoubleValue(value);
  append(item.get());
}

void OdAveChainWriter::point(const OdGePoint3d& value) {
  OdResBufPtr item = OdResBuf::createWithTypeCode(1010);
  item->setPointValue(value);
  append(item.get());
}

void OdAveChainWriter::binary(const OdBinaryData& value) {
  OdResBufPtr item = OdResBuf::createWithTypeCode(1004);
  item->setBinaryChunkValue(value);
  append(item.get());
}

// Adds to ids without clearing it, so earlier entries stay in front. A null database or an unknown
// block name adds nothing, but a block table that cannot be opened throws.
void appendBlockReferencesOf(OdDbDatabase* database, const OdString& blockName, OdArray<OdDbObjectId>& ids) {
  if (!database) return;
  OdDbSymbolTablePtr table = OdDbSymbolTable::castOrThrow(database->idOfBlockTable().fetchObjectOrThrow().get());
  const OdDbObjectId blockId = table->lookupId(blockName);
  if (blockId.isNull()) return;
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::tryCast(blockId.fetchObject().get());
  if (block.isNull()) return;
  std::vector<OdDbObjectId> found;
  block->collectBlockReferenceIds(found, true, false);
  for (const OdDbObjectId& id : found) ids.append(id);
}
