// Reading legacy materials from their references, listing them, writing them back, and the entity
// links that name them.
#include <cstdio>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/xdata/OdError_InvalidResBuf.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "render/legacy/OdAveChain.h"
#include "render/legacy/OdAveMaterial.h"
#include "render/legacy/OdAveScene.h"
#include "text/attributes/OdDbAttribute.h"
#include "runtime/errors/OdOutOfMemory.h"

namespace {

// Extended-data application names: the first keys the material record on a block reference, the
// second keys an entity's link to its material.
const OdChar* const kMaterialApp = OD_T("AVE_MATERIAL");
const OdChar* const kFinishApp = OD_T("AVE_FINISH");

// The attribute definitions of a new "RM_SDB" block.
constexpr OdAveAttributeRow kMaterialAttributes[] = {
    {OD_T("NAME"), OD_T("Name"), OD_T(""), 1, 256},
    {OD_T("ACADCOLOR"), OD_T("ACAD Color Index"), OD_T(""), 1, 256},
    {OD_T("COLOR"), OD_T("RGB Color"), OD_T("-1.0000,-1.0000,-1.0000"), 1, 256},
    {OD_T("OPACITY"), OD_T("Opacity"), OD_T("1.0,1.0,1.0"), 1, 256},
    {OD_T("SURFACE"), OD_T("Surface Shader"), OD_T("(\"nullsurf\" \"\")"), 1, 256},
    {OD_T("SURF1"), OD_T("Surface Parameters 1"), OD_T(""), 1, 256},
    {OD_T("SURF2"), OD_T("Surface Parameters 2"), OD_T(""), 1, 256},
    {OD_T("SURF3"), OD_T("Surface Parameters 3"), OD_T(""), 1, 256},
    {OD_T("SURF4"), OD_T("Surface Parameters 4"), OD_T(""), 1, 256},
    {OD_T("SHADINGRATE"), OD_T("Shading Rate"), OD_T("-1.0"), 1, 256},
    {OD_T("DISPLACEMENT"), OD_T("Displacement Shader"), OD_T("(\"nulldisp\" \"\")"), 1, 256},
    {OD_T("DISP1"), OD_T("Displacement Parameters 1"), OD_T(""), 1, 256},
    {OD_T("DISP2"), OD_T("Displacement Parameters 2"), OD_T(""), 1, 256},
    {OD_T("DISP3"), OD_T("Displacement Parameters 3"), OD_T(""), 1, 256},
    {OD_T("DISP4"), OD_T("Displacement Parameters 4"), OD_T(""), 1, 256},
    {OD_T("DBOUND"), OD_T("Displacement Bounds"), OD_T("0.0"), 1, 256},
    {OD_T("SMOOTH"), OD_T("Smooth Surface"), OD_T("0"), 1, 256},
    {OD_T("ATMOSPHERE"), OD_T("Atmosphere Shader"), OD_T("(\"\" \"\")"), 1, 256},
    {OD_T("ATMO1"), OD_T("Atmosphere Parameters 1"), OD_T(""), 1, 256},
    {OD_T("ATMO2"), OD_T("Atmosphere Parameters 2"), OD_T(""), 1, 256},
    {OD_T("ATMO3"), OD_T("Atmosphere Parameters 3"), OD_T(""), 1, 256},
    {OD_T("ATMO4"), OD_T("Atmosphere Parameters 4"), OD_T(""), 1, 256},
    {OD_T("TCCOORD"), OD_T("Texture Map Coordinates"), OD_T("0.0 0.0 1.0 0.0 0.0 1.0 1.0 1.0"), 1, 256},
};

// Widens one byte at a time up to the terminator. The step through unsigned char keeps a byte
// above 127 from being sign-extended into a different character where char is signed.
OdString asciiText(const char* text) {
  OdString result;
  for (const char* c = text; *c; ++c) result += OdChar(static_cast<unsigned char>(*c));
  return result;
}

// Fixed four decimals with comma separators, the form of the COLOR default in the table above: 1,
// 0.5 and 0 give "1.0000,0.5000,0.0000".
OdString colorText(const OdAveColor& color) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "%.4f,%.4f,%.4f", color.rgb[0], color.rgb[1], color.rgb[2]);
  return asciiText(buffer);
}

// Packs the four shading factors into one parameter string, rounded to two decimals: an ambient
// factor of 0.7 becomes (11 "Ka" "0.70").
OdString surfaceText(const OdAveMaterialImpl& m) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer,
                "(11 \"Ka\" \"%.2f\")(11 \"Kd\" \"%.2f\")(11 \"Ks\" \"%.2f\")(11 \"roughness\" \"%.2f\")",
                m.ambientFactor, m.diffuseFactor, m.specularFactor, m.roughness);
  return asciiText(buffer);
}

// Copies the plain material first and reads the parameter block second, so the block's values land
// on top of the common ones. The result is a separate object: if reading the block throws, the
// half-filled object is dropped and the caller can still return the plain one.
template <class Procedural>
OdAveMaterialPtr proceduralFrom(const OdAveMaterialPtr& plain, const OdAveParameterBlock& block) {
  OdAveMaterialPtr material = createRegisteredObject<Procedural>();
  material->impl()->copyFrom(*plain->impl());
  material->impl()->readProceduralBlock(block);
  return material;
}

}  // namespace

// Reads just the name, without building a material, which is what the search by name needs. An id
// that is no block reference, a reference without material data and a record that ends too early
// all give the empty string.
OdString legacyMaterialNameOfReference(const OdDbObjectId& referenceId) {
  OdDbBlockReferencePtr reference = OdDbBlockReference::tryCast(referenceId.fetchObject().get());
  if (reference.isNull()) return OdString();
  OdResBufPtr at = reference->xDataFor(OdString(kMaterialApp));
  if (at.isNull()) return OdString();
  try {
    // Group 1002 is the control string (a brace) of extended data; the name is read from behind
    // the first one.
    advanceToGroupCode(1002, at);
    return nextString(at);
  } catch (const OdError_InvalidResBuf&) {
    return OdString();
  }
}

// Null means that the id gives no block reference or that the reference carries no material data.
// A damaged record still yields a material, filled as far as the reading got.
OdAveMaterialPtr readLegacyMaterial(const OdDbObjectId& referenceId) {
  OdDbBlockReferencePtr reference = OdDbBlockReference::tryCast(referenceId.fetchObject().get());
  if (reference.isNull()) return OdAveMaterialPtr();
  OdResBufPtr head = reference->xDataFor(OdString(kMaterialApp));
  if (head.isNull()) return OdAveMaterialPtr();
  OdAveMaterialPtr material = OdAveMaterial::createObject();
  // Set ahead of the reading, so even a partly read material knows its reference and
  // saveToReference can write back to it.
  material->impl()->blockReferenceId = referenceId;
  OdAveParameterBlock block;
  try {
    // Fills the common fields and the parameter block in one pass; the name in the block then
    // decides which class is returned.
    readLegacyMaterialData(head, *material->impl(), block);
  } catch (const OdError_InvalidResBuf&) {
    // Keeps what was read.
  }
  try {
    // Names are matched ignoring case, so "Marble" and "MARBLE" both give an OdAveMarbleMaterial.
    // Any name outside these three falls through to the plain material.
    if (block.name.compareIgnoringCase(OD_T("GRANITE")) == 0)
      return proceduralFrom<OdAveGraniteMaterial>(material, block);
    if (block.name.compareIgnoringCase(OD_T("MARBLE")) == 0)
      return proceduralFrom<OdAveMarbleMaterial>(material, block);
    if (block.name.compareIgnoringCase(OD_T("WOOD")) == 0) return proceduralFrom<OdAveWoodMaterial>(material, block);
  } catch (const OdError&) {
    // A block the parameters do not fit: the plain material.
    odRethrowIfOutOfMemory();
  }
  return material;
}

// The result follows the order of the references, and those without material data are left out:
// three references of which one has no record give two materials.
void collectLegacyMaterials(OdDbDatabase* database, OdArray<OdRxObjectPtr>& materials) {
  materials.clear();
  OdArray<OdDbObjectId> ids;
  collectLegacyMaterialReferences(database, ids);
  for (const OdDbObjectId& id : ids) {
    OdAveMaterialPtr material = readLegacyMaterial(id);
    if (!material.isNull()) materials.append(OdRxObjectPtr(material.get()));
  }
}

// Reuses the "RM_SDB" block when the drawing has one and builds it otherwise. The block must have
// its attribute definitions before the insertion at the end, which makes one attribute for each
// definition it finds.
OdDbObjectId createLegacyMaterialReference(OdDbDatabase* database, OdUInt64 handle) {
  if (!database) throw OdError(eNoDatabase);
  addLegacyRenderRegApps(database);
  OdDbSymbolTablePtr blocks =
      OdDbSymbolTable::castOrThrow(database->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite).get());
  OdDbObjectId blockId = blocks->lookupId(OdString(OD_T("RM_SDB")));
  if (blockId.isNull()) {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
    block->setRecordName(OdString(OD_T("RM_SDB")));
    blockId = blocks->addRecord(block.get());
    OdDbSymbolTablePtr layers = OdDbSymbolTable::castOrThrow(database->idOfLayerTable().fetchObjectOrThrow().get());
    OdDbSymbolTablePtr styles = OdDbSymbolTable::castOrThrow(database->idOfTextStyleTable().fetchObjectOrThrow().get());
    // A layer or text style that is not found comes back as a null id, and the callee then leaves
    // that property alone.
    addLegacyAttributeDefinitions(block.get(), kMaterialAttributes,
                                  static_cast<int>(sizeof kMaterialAttributes / sizeof kMaterialAttributes[0]),
                                  layers->lookupId(OdString(OD_T("0"))), styles->lookupId(OdString(OD_T("Standard"))));
  }
  // Lets go of the table before the insertion opens further records. The new block record is local
  // to the branch above and is released by now, so the insertion can open it for reading.
  blocks = nullptr;
  return insertLegacyBlockReference(blockId, OdDbObjectId(), 256, handle, OdDbObjectId());
}

// Settles the database, then checks the name, then creates a reference if needed, and only then
// writes. A refused name therefore leaves the drawing unchanged. Besides the returned codes,
// errors thrown by the calls below pass through to the caller.
OdResult OdAveMaterial::saveToReference(OdDbDatabase* database, OdUInt64 handle) {
  OdAveMaterialImpl& m = *m_pImpl;
  // Without a database the material goes back to the one its reference lives in; a material that
  // has no reference yet cannot be saved that way.
  if (!database) {
    if (m.blockReferenceId.isNull()) return eNoDatabase;
    database = m.blockReferenceId.databaseOf();
    if (!database) return eNoDatabase;
  }
  // A reference in another database cannot be updated for this one. Forgetting it makes the save
  // create a new reference here and leaves the old one as it was.
  if (!m.blockReferenceId.isNull() && m.blockReferenceId.databaseOf() != database) m.blockReferenceId.setNull();
  if (m.materialName.isEmpty()) return eInvalidKey;
  // Material names are unique ignoring case, but a material may keep its own: saving "Brick" while
  // a different reference holds "BRICK" gives eInvalidKey, while finding the material's own
  // reference is no conflict.
  const OdDbObjectId holder = findLegacyMaterialByName(database, m.materialName);
  if (!holder.isNull() && holder != m.blockReferenceId) return eInvalidKey;
  // The handle counts only here, for a new reference. The id is stored in the material, so a
  // second save updates this reference instead of adding another.
  if (m.blockReferenceId.isNull()) m.blockReferenceId = createLegacyMaterialReference(database, handle);

  OdDbObjectPtr object;
  if (m.blockReferenceId.openObject(object, OdDb::kForWrite) != eOk || object.isNull()) return eInvalidInput;
  OdDbBlockReferencePtr reference = OdDbBlockReference::tryCast(object.get());
  if (reference.isNull()) return eInvalidInput;
  for (OdDbObjectIteratorPtr it = reference->makeAttributeIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr item = it->openCurrent(OdDb::kForWrite);
    // An item that cannot be opened is skipped, but one that opens as something other than an
    // attribute ends the save with an exception, before the extended data is replaced.
    if (item.isNull()) continue;
    OdDbAttributePtr attribute = OdDbAttributePtr::cast(item.get());
    if (attribute.isNull()) throw OdError_NotThatKindOfClass(item->classDescriptor(), OdDbAttribute::desc());
    const OdString tag = attribute->tag();
    // Three tags are refreshed, matched ignoring case; the other attributes keep their text. COLOR
    // takes the diffuse colour.
    if (tag.compareIgnoringCase(OD_T("NAME")) == 0)
      attribute->setPlainString(m.materialName);
    else if (tag.compareIgnoringCase(OD_T("COLOR")) == 0)
      attribute->setPlainString(colorText(m.diffuseColor));
    else if (tag.compareIgnoringCase(OD_T("SURF1")) == 0)
      attribute->setPlainString(surfaceText(m));
  }
  // Extended data needs its application name registered in the drawing. An existing reference
  // skips createLegacyMaterialReference, so the names are registered here as well.
  addLegacyRenderRegApps(database);
  OdResBufPtr chain = buildLegacyMaterialData(m, materialType());
  reference->replaceXData(chain.get());
  return eOk;
}

// Expects a 1002 brace, a 1070 integer and a 1005 handle in that order; with 1005 "2F" the result
// is the id for handle 2F in the given database. A record lacking one of them gives a null id. The
// cursor is taken by value, so the caller's pointer stays at the head.
OdDbObjectId parseFinishLink(OdResBufPtr cursor, OdDbDatabase* database) {
  try {
    advanceToGroupCode(1002, cursor);
    advanceToGroupCode(1070, cursor);
    advanceToGroupCode(1005, cursor);
    return cursor->objectIdValue(database);
  } catch (const OdError_InvalidResBuf&) {
    return OdDbObjectId();
  }
}

// The output is cleared first, so it is null whenever the result is false. True means that the
// link gave an id, not that the material behind it was opened or checked.
bool entityFinishMaterialId(const OdDbObjectId& entityId, OdDbObjectId& materialId) {
  materialId.setNull();
  OdDbObjectPtr entity = entityId.fetchObject();
  if (entity.isNull()) return false;
  OdResBufPtr chain = entity->xDataFor(OdString(kFinishApp));
  if (chain.isNull()) return false;
  materialId = parseFinishLink(chain, entityId.databaseOf());
  return !materialId.isNull();
}

void clearEntityFinish(const OdDbObjectId& entityId) {
  OdDbObjectPtr entity = entityId.fetchObject();
  // Checked while the entity is open for reading, so an entity without a link is never opened for
  // writing.
  if (entity.isNull() || entity->xDataFor(OdString(kFinishApp)).isNull()) return;
  entity->upgradeToWrite();
  // A chain holding just the 1001 application name removes that application's data; the data of
  // other applications on the entity stays.
  OdResBufPtr head = OdResBuf::createWithTypeCode(1001);
  head->setStringValue(OdString(kFinishApp));
  entity->replaceXData(head.get());
}
