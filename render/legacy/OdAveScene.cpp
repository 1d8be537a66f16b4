/*
 * Reads scenes from the extended data of "AVE_RENDER" block references and supplies the block
 * operations that the material code builds on. Scene reading goes from collecting references,
 * through sifting them by name, to filling one object per reference. The material side searches
 * "RM_SDB" references by name and creates blocks and references. A block needs its attribute
 * definitions before a reference to it is inserted, because the attributes are made from them at
 * that moment.
 */
#include "render/legacy/OdAveScene.h"

#include <iterator>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/xdata/OdError_InvalidResBuf.h"
#include "database/xdata/OdXDataLookups.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "render/legacy/OdAveChain.h"
#include "render/legacy/OdAveMaterial.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "text/attributes/OdDbAttribute.h"

namespace {

// The constructor of OdAveScene is protected, so the class factory creates it through the
// OdRxObjectImpl wrapper.
OdRxObjectPtr makeScene() { return OdRxObjectImpl<OdAveScene>::createObject(); }

// Settings records of the add-on, kept on the same block; compared case included.
const OdChar* const kReservedNames[] = {OD_T("Pref"),      OD_T("Full Opt"),  OD_T("Quick Opt"), OD_T("Scanl Opt"),
                                        OD_T("Raytr Opt"), OD_T("RFile Opt"), OD_T("Fog Opt"),   OD_T("BG Opt")};

// The exact comparison matters: "Pref" is a settings record, while "PREF" passes as a scene name.
bool isReservedName(const OdString& name) {
  for (const OdChar* reserved : kReservedNames)
    if (name == OdString(reserved)) return true;
  return false;
}

const OdChar* const kRenderApps[] = {OD_T("AVE_ENTITY_MATERIAL"), OD_T("AVE_FINISH"), OD_T("AVE_GLOBAL"),
                                     OD_T("AVE_MATERIAL"), OD_T("AVE_RENDER")};

}  // namespace

ODRX_DEFINE_MEMBERS(OdAveScene, OdRxObject, OD_T("OdAveScene"), makeScene, 0, 0, 0, OD_T(""), OD_T(""), 0)

OdString readLegacySceneName(const OdDbObjectId& referenceId) {
  OdDbBlockReferencePtr reference = OdDbBlockReference::tryCast(referenceId.fetchObject().get());
  if (reference.isNull()) return OdString();
  OdResBufPtr at = reference->xDataFor(OdString(OD_T("AVE_RENDER")));
  if (at.isNull()) return OdString();
  try {
    advanceToGroupCode(1002, at);
    // The name stands behind the first 1070 integer. Settings records are told apart by the name
    // found there, and give an empty result like a broken record does.
    advanceToGroupCode(1070, at);
    const OdString name = nextString(at);
    return isReservedName(name) ? OdString() : name;
  } catch (const OdError_InvalidResBuf&) {
    return OdString();
  }
}

void collectLegacySceneReferences(OdDbDatabase* database, OdArray<OdDbObjectId>& ids) {
  appendBlockReferencesOf(database, OdString(OD_T("AVE_RENDER")), ids);
  // The whole array is sifted, ids the caller brought included.
  OdArray<OdDbObjectId> scenes;
  // Keeps the order of the ids. A scene with an empty name is dropped here, although
  // readLegacyScene would return it when called directly.
  for (const OdDbObjectId& id : ids)
    if (!readLegacySceneName(id).isEmpty()) scenes.append(id);
  ids = scenes;
}

// Walks the record in order: brace, integer, scene name, view name, next 1002, flag, light
// handles. A record that ends early gives a scene with the fields read so far; a reserved name
// gives null.
OdAveScenePtr readLegacyScene(const OdDbObjectId& referenceId) {
  OdDbBlockReferencePtr reference = OdDbBlockReference::tryCast(referenceId.fetchObject().get());
  if (reference.isNull()) return OdAveScenePtr();
  OdResBufPtr at = reference->xDataFor(OdString(OD_T("AVE_RENDER")));
  if (at.isNull()) return OdAveScenePtr();
  OdAveScenePtr scene = createRegisteredObject<OdAveScene>();
  OdAveSceneImpl& impl = scene->impl();
  impl.sceneReferenceId = referenceId;
  OdDbDatabase* database = referenceId.databaseOf();
  try {
    advanceToGroupCode(1002, at);
    advanceToGroupCode(1070, at);
    impl.sceneName = nextString(at);
    if (isReservedName(impl.sceneName)) return OdAveScenePtr();
    const OdString viewName = nextString(at);
    if (!viewName.isEmpty() && database) {
      // Only a malformed chain is caught below; a failure to open the view table reaches the
      // caller. A view name that is not in the table leaves the view id null.
      OdDbSymbolTablePtr views = OdDbSymbolTable::castOrThrow(database->idOfViewTable().fetchObjectOrThrow().get());
      impl.sceneViewId = views->lookupId(viewName);
    }
    advanceToGroupCode(1002, at);
    const OdInt16 flag = nextInt16(at);
    // Light handles are read for flag 0 alone; with another value the light list stays empty.
    if (flag == 0) {
      // Looks one entry ahead, so the end of the chain or a different group code ends the list
      // without an exception. The flag followed by 1005 "2A", 1005 "2B" and a 1002 gives two light
      // ids.
      for (OdResBufPtr next = at->next(); !next.isNull() && next->typeCode() == 1005; next = at->next()) {
        at = next;
        impl.sceneLightIds.append(at->objectIdValue(database));
      }
    }
  } catch (const OdError_InvalidResBuf&) {
    // Keeps what was read.
  }
  return scene;
}

void listLegacyScenes(OdDbDatabase* database, OdArray<OdRxObjectPtr>& scenes) {
  scenes.clear();
  OdArray<OdDbObjectId> ids;
  collectLegacySceneReferences(database, ids);
  for (const OdDbObjectId& id : ids) {
    OdAveScenePtr scene = readLegacyScene(id);
    if (!scene.isNull()) scenes.append(OdRxObjectPtr(scene.get()));
  }
}

void addLegacyRenderRegApps(OdDbDatabase* database) {
  for (const OdChar* app : kRenderApps) OdXDataLookups::registerApp(database, OdString(app));
}

// Appends without emptying the array and, unlike the scene variant, does not sift: references
// lacking material data are included.
void collectLegacyMaterialReferences(OdDbDatabase* database, OdArray<OdDbObjectId>& ids) {
  appendBlockReferencesOf(database, OdString(OD_T("RM_SDB")), ids);
}

// Reads the name of one reference after another until one matches. A reference without material
// data reads as an empty name, so an empty search name would match it; saveToReference refuses
// empty names beforehand.
OdDbObjectId findLegacyMaterialByName(OdDbDatabase* database, const OdString& name) {
  OdArray<OdDbObjectId> ids;
  collectLegacyMaterialReferences(database, ids);
  for (const OdDbObjectId& id : ids)
    if (legacyMaterialNameOfReference(id).compareIgnoringCase(name) == 0) return id;
  return OdDbObjectId();
}

OdDbObjectId insertLegacyBlockReference(const OdDbObjectId& blockId, const OdDbObjectId& layerId, OdUInt16 colorIndex,
                                        OdUInt64 handle, const OdDbObjectId& spaceId) {
  if (blockId.isNull()) return OdDbObjectId();
  OdDbDatabase* database = blockId.databaseOf();
  if (!database) throw OdError(eNoDatabase);
  const OdDbObjectId space = spaceId.isNull() ? database->idOfModelSpace() : spaceId;
  OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
  // A requested handle has to be given before addEntity, since otherwise the reference takes the
  // next free one.
  if (handle != 0) database->addObjectToDatabase(reference.get(), space, handle);
  OdDbBlockTableRecordPtr owner = OdDbBlockTableRecord::castOrThrow(space.fetchObjectOrThrow(OdDb::kForWrite).get());
  const OdDbObjectId id = owner->addEntity(reference.get());
  // Releases the space, open for writing, before the block record is opened below.
  owner = nullptr;
  reference->assignBlockRecord(blockId);
  if (!layerId.isNull()) reference->setLayerById(layerId, true);
  // 256 is the "by layer" colour index.
  if (colorIndex != 256) reference->setColorIndexValue(colorIndex, true);

  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::castOrThrow(blockId.fetchObjectOrThrow().get());
  const OdGeMatrix3d identity;
  for (OdDbObjectIteratorPtr it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinitionPtr::cast(it->openCurrent().get());
    // Other entities of the block are passed over; they need no counterpart on the reference.
    if (definition.isNull()) continue;
    OdDbAttributePtr attribute = OdDbAttribute::createObject();
    reference->addAttribute(attribute.get());
    // With the identity matrix the text keeps the placement of its definition; the reference has
    // been given no position of its own here.
    attribute->copyTextProperties(definition.get(), identity);
  }
  return id;
}

void addLegacyAttributeDefinitions(OdDbBlockTableRecord* block, const OdAveAttributeRow* rows, int count,
                                   const OdDbObjectId& layerId, const OdDbObjectId& textStyleId) {
  if (!block || !rows) return;
  // Fallback for a style that cannot be opened or has no fixed height. A style height of 2.5 is
  // used as it is, while a height of 0 gives 0.2.
  double height = 0.2;
  OdSmartPtr<OdDbTextStyleTableRecord> style =
      OdSmartPtr<OdDbTextStyleTableRecord>::cast(textStyleId.fetchObject().get());
  if (!style.isNull() && style->textHeight() > 0.0) height = style->textHeight();
  for (int k = 0; k < count; ++k) {
    const OdAveAttributeRow& row = rows[k];
    OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinition::createObject();
    block->addEntity(definition.get());
    definition->setTag(OdString(row.tag));
    definition->setPrompt(OdString(row.prompt));
    definition->setPlainString(OdString(row.defaultValue));
    // The lowest flag bit hides the attribute, so the material rows, with flags 1, give invisible
    // ones.
    definition->setInvisible((row.flags & 1) != 0);
    definition->setColorIndexValue(row.colorIndex, true);
    if (!layerId.isNull()) definition->setLayerById(layerId, true);
    if (!textStyleId.isNull()) definition->setStyleId(textStyleId);
    definition->setCharHeight(height);
    definition->setHorizontalJustify(1);
  }
}
