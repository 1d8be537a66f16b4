/*
 * Converts legacy lights and materials, which live on block references, into database lights and
 * materials. Each command takes the drawing from its context, iterates over the legacy objects and
 * converts them one at a time. A converted light is added to model space and its old block
 * reference is erased. A converted material goes into the material dictionary, the entities and
 * layers linked to the old one are switched over, and the old reference stays, now carrying the
 * handle of its successor. The two map and colour helpers translate the old settings into the new
 * records.
 */
#include "render/legacy/OdAveConversion.h"

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/color/OdCmColor.h"
#include "database/core/OdDbCommandContext.h"
#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "render/OdDbLight.h"
#include "render/OdDbMaterial.h"
#include "render/legacy/OdAveLight.h"
#include "render/legacy/OdAveMaterial.h"
#include "render/legacy/OdAveModule.h"
#include "runtime/editor/OdEdCommandContext.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxIterator.h"

namespace {

// The drawing of a drawing command's context; the context must be one.
OdDbDatabase* commandDatabase(OdEdCommandContext* context) {
  // A null context also ends in the throw below, with no class to report. The commands can use the
  // returned database without a check, since a context without one throws as well.
  OdDbCommandContextPtr drawing = OdDbCommandContextPtr::cast(context);
  if (drawing.isNull())
    throw OdError_NotThatKindOfClass(context ? context->classDescriptor() : nullptr, OdDbCommandContext::desc());
  OdDbDatabase* database = drawing->contextDatabase();
  if (!database) throw OdError(eNoDatabase);
  return database;
}

// Accepts the powers of two from 64 to 4096 and replaces any other size by 128: 512 stays 512,
// while 500, 0 and 8192 become 128. The largest value the loop variable reaches is 8192, which
// still fits in 16 bits.
OdUInt16 shadowMapSizeFor(OdUInt16 size) {
  for (OdUInt16 allowed = 64; allowed <= 4096; allowed = static_cast<OdUInt16>(allowed * 2))
    if (size == allowed) return size;
  return 128;
}

OdUInt8 softnessFor(double softness) {
  // Truncated toward zero and kept in a byte.
  if (!(softness > 0.0)) return 0;
  // The range checks come before the cast because converting a double that does not fit the
  // integer type is undefined in C++. The negated test above also sends a NaN to 0. A softness of
  // 3.7 gives 3.
  if (softness >= 255.0) return 255;
  return static_cast<OdUInt8>(softness);
}

// Builds the new light completely, adds it to model space, and only then erases the old block
// reference, so a failure while building leaves the old light in place.
void convertLight(OdDbDatabase* database, const OdAveLight& old) {
  OdDbBlockTableRecordPtr space =
      OdDbBlockTableRecord::castOrThrow(database->idOfModelSpace().fetchObjectOrThrow(OdDb::kForWrite).get());
  OdDbLightPtr light = OdDbLight::newInstance();
  light->setName(old.name());
  light->setIntensity(old.intensity());
  const OdUInt32 rgb = old.lightColor();
  OdCmColor color;
  // The packed colour holds red in its lowest byte, as OdAveLight::lightColor writes it:
  // 0x00007FFF gives red 255, green 127 and blue 0.
  color.setTrueColorRgb(OdUInt8(rgb & 0xFF), OdUInt8(rgb >> 8 & 0xFF), OdUInt8(rgb >> 16 & 0xFF));
  light->setLightColor(color);
  OdGiShadowParameters shadow;
  shadow.shadowsOn = old.castsShadows();
  shadow.mode = old.shadowMapsOn() ? 1 : 0;
  shadow.mapSize = shadowMapSizeFor(old.shadowMapSize());
  shadow.softness = softnessFor(old.shadowSoftness());
  light->setShadowParameters(shadow);
  OdGiLightAttenuation attenuation;
  attenuation.type = old.attenuationType();
  // The limits are stored but not switched on. These start and end values serve point and spot
  // lights; the distant case replaces them.
  attenuation.useLimits = false;
  attenuation.startLimit = 0.2;
  attenuation.endLimit = 1.2;
  // The cases follow the lightKind values set by readLegacyLight: 0 point, 1 distant, 2 spot, the
  // last handled by the default branch.
  switch (old.lightType()) {
    case 0:
      light->setLightType(OdDbLight::kPoint);
      light->setPosition(old.position());
      // A point light has no direction of its own, so the target is put on the position and the
      // old target is dropped.
      light->setTargetLocation(old.position());
      break;
    case 1:
      light->setLightType(OdDbLight::kDistant);
      light->setLightDirection(old.lightDirection());
      attenuation.startLimit = 1.0;
      attenuation.endLimit = 10.0;
      break;
    default:
      light->setLightType(OdDbLight::kSpot);
      light->setPosition(old.position());
      light->setTargetLocation(old.targetLocation());
      // The old angles are doubled for the new light: a hotspot of 20 and a falloff of 25 become
      // 40 and 50.
      light->setHotspotAndFalloff(2.0 * old.hotspotAngle(), 2.0 * old.falloffAngle());
      break;
  }
  light->setLightAttenuation(attenuation);
  light->applyDatabaseDefaults(database);
  space->addEntity(light.get());
  // Both pointers are let go before the old reference is opened for writing, so the space and the
  // new light are not held during the erase.
  space = nullptr;
  light = nullptr;
  OdDbObjectPtr reference = old.blockReferenceId().fetchObjectOrThrow(OdDb::kForWrite);
  reference->setErasedState(true);
}

// Returns the material dictionary opened for writing and creates it when it is absent or erased.
// The named objects dictionary is opened for writing from the start because a new entry may have
// to be put into it.
OdDbDictionaryPtr openMaterialDictionary(OdDbDatabase* database) {
  OdDbObjectPtr namedObject = database->idOfNamedObjectsDictionary().fetchObjectOrThrow(OdDb::kForWrite);
  OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(namedObject.get());
  if (named.isNull()) throw OdError_NotThatKindOfClass(namedObject->classDescriptor(), OdDbDictionary::desc());
  const OdString key(OD_T("ACAD_MATERIAL"));
  OdDbObjectId id = named->entryId(key);
  if (id.isNull() || id.isErasedOrMissing()) {
    // This pointer ends with the block, so the new dictionary is no longer held here when it is
    // opened again by id below.
    OdDbDictionaryPtr made = OdDbDictionary::createObject();
    id = named->putEntry(key, made.get());
  }
  OdDbObjectPtr object = id.fetchObjectOrThrow(OdDb::kForWrite);
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(object.get());
  if (dictionary.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDictionary::desc());
  return dictionary;
}

// Writes the digits from the end of the buffer toward its start, without leading zeros: 47 gives
// "2F". A 64-bit value needs at most 16 digits, which with the terminator fills the 17 places.
// Zero is answered separately because the loop would produce an empty string for it.
OdString hexHandle(const OdDbObjectId& id) {
  OdUInt64 value = OdUInt64(id.handleValue());
  if (value == 0) return OdString(OD_T("0"));
  OdChar digits[17];
  int at = 16;
  digits[at] = 0;
  while (value && at > 0) {
    digits[--at] = OdChar("0123456789ABCDEF"[value & 0xF]);
    value >>= 4;
  }
  return OdString(digits + at);
}

void convertMaterial(OdDbDatabase* database, OdAveMaterial& old) {
  OdString name = old.name();
  // A name with a backquote leaves the old material and everything linked to it untouched.
  if (!makeValidMaterialName(name)) return;
  OdDbDictionaryPtr materials = openMaterialDictionary(database);
  OdDbMaterialPtr material = OdDbMaterial::newInstance();
  material->setName(name);
  material->setDescription(old.description());
  material->setAmbient(makeMaterialColor(old.ambientColorRgb(), old.ambientFactor(), old.isAmbientColorUnset()));
  material->setDiffuse(makeMaterialColor(old.diffuseColorRgb(), old.diffuseFactor(), old.isDiffuseColorUnset()));
  material->setMap(OdDbMaterial::kDiffuse, makeMaterialMap(old.diffuseMap(), false, false));
  material->setSpecular(makeMaterialColor(old.specularColorRgb(), old.specularFactor(), old.isSpecularColorUnset()));
  material->setMap(OdDbMaterial::kSpecular, makeMaterialMap(old.specularMap(), false, true));
  // Gloss is the complement of roughness: a roughness of 0.3 gives a gloss of 0.7.
  material->setGlossFactor(1.0 - old.roughness());
  material->setMap(OdDbMaterial::kBump, makeMaterialMap(old.bumpMap(), false, false));
  OdString transparencyFile;
  old.transparencyMap()->fileName(transparencyFile);
  // The transparency value counts only when its map names a file. A transparency of 0.25 then
  // gives an opacity of 0.75; without a file the opacity is 1.0.
  material->setOpacityPercentage(transparencyFile.isEmpty() ? 1.0 : 1.0 - old.transparency());
  material->setMap(OdDbMaterial::kOpacity, makeMaterialMap(old.transparencyMap(), false, false));
  material->setRefractionIndex(old.refraction());
  material->setMap(OdDbMaterial::kRefraction, makeMaterialMap(nullptr, false, false));
  material->setMap(OdDbMaterial::kReflection, makeMaterialMap(nullptr, false, false));
  material->setChannelFlags(127);
  material->setIlluminationModel(1);
  // Everything after this line needs the id that the dictionary entry gives the material: the
  // links are redirected to it and its handle is recorded on the old reference.
  const OdDbObjectId materialId = materials->putEntry(name, material.get());
  materials = nullptr;
  material = nullptr;
  replaceLegacyFinish(database, old.blockReferenceId(), materialId);
  old.setConvertedMaterialHandle(hexHandle(materialId));
  // The handle set above is only in the legacy object until this call writes it back.
  old.saveToReference();
}

}  // namespace

// Works in two passes and changes name even when it returns false. "a`b/c" becomes "a_b/c" and
// gives false, since the second pass is not reached; "Oak/Dark:2" becomes "Oak_Dark_2" and gives
// true. An empty name passes unchanged.
bool makeValidMaterialName(OdString& name) {
  OdString cleaned;
  bool backquote = false;
  for (int k = 0; k < name.getLength(); ++k) {
    OdChar c = name.codeUnitAt(k);
    if (c == OdChar('`')) c = OdChar('_'), backquote = true;
    cleaned += c;
  }
  name = cleaned;
  if (backquote) return false;
  static const char kReplaced[] = "/|\\?*\";:,='";
  cleaned = OdString();
  for (int k = 0; k < name.getLength(); ++k) {
    OdChar c = name.codeUnitAt(k);
    for (const char* r = kReplaced; *r; ++r)
      if (c == OdChar(*r)) c = OdChar('_');
    cleaned += c;
  }
  name = cleaned;
  return true;
}

// Reverses the byte order, because the packed value has red lowest and the raw colour has blue
// lowest: 0x000080FF becomes 0xC2FF8000. The colour is filled in even when method 0 selects the
// object's own.
OdGiMaterialColor makeMaterialColor(OdUInt32 packedRgb, double factor, bool useObjectColor) {
  OdGiMaterialColor color;
  color.method = useObjectColor ? 0 : 1;
  color.factor = factor;
  color.color =
      OdCmRawColor(0xC2000000u | (packedRgb & 0xFF) << 16 | (packedRgb >> 8 & 0xFF) << 8 | (packedRgb >> 16 & 0xFF));
  return color;
}

// Starts from a record with source 0 and returns it as it is for a null bitmap or an empty file
// name, so callers can pass a missing map without a test.
OdGiMaterialMapData makeMaterialMap(const OdAveBitmap* bitmap, bool invertFlags, bool keepBoxProjection) {
  OdGiMaterialMapData map;
  map.source = 0;
  map.blendFactor = 1.0;
  map.mapper.projection = 2;
  map.mapper.uTiling = 1;
  map.mapper.vTiling = 1;
  map.mapper.autoTransform = 1;
  if (!bitmap) return map;
  OdString file;
  bitmap->fileName(file);
  if (file.isEmpty()) return map;
  map.source = 1;
  map.fileName = file;
  map.blendFactor = bitmap->blendFactor();
  // The tile modes are numbered differently on the two sides: 0, 1, 2 and 3 become 0, 2, 1 and 3.
  // Any other mode keeps the tiling of 1 set above.
  switch (bitmap->tileMode()) {
    case 0: map.mapper.uTiling = map.mapper.vTiling = 0; break;
    case 1: map.mapper.uTiling = map.mapper.vTiling = 2; break;
    case 2: map.mapper.uTiling = map.mapper.vTiling = 1; break;
    case 3: map.mapper.uTiling = map.mapper.vTiling = 3; break;
    default: break;
  }
  bool projection = bitmap->projectionFlag() != 0;
  bool sizeScale = bitmap->sizeScaleFlag() != 0;
  if (invertFlags) projection = !projection, sizeScale = !sizeScale;
  // With keepBoxProjection the initial projection of 2 stays, whatever the bitmap's flag says;
  // convertMaterial asks for this only for the specular map.
  if (!keepBoxProjection) map.mapper.projection = projection ? 2 : 1;
  map.mapper.autoTransform = sizeScale ? 2 : 1;
  double uScale = bitmap->uScale(), vScale = bitmap->vScale();
  // With the size flag in effect, after any inversion, the scales are turned into their
  // reciprocals: 4 becomes 0.25. A zero scale has no reciprocal, so the record is returned with
  // its file, tiling and projection but without a transform from the bitmap.
  if (sizeScale) {
    if (uScale == 0.0 || vScale == 0.0) return map;
    uScale = 1.0 / uScale;
    vScale = 1.0 / vScale;
  }
  OdGeMatrix3d transform;
  transform.setFromAxes(OdGePoint3d(bitmap->uOffset(), bitmap->vOffset(), 0.0), OdGeVector3d(uScale, 0.0, 0.0),
                        OdGeVector3d(0.0, vScale, 0.0), OdGeVector3d(0.0, 0.0, 1.0));
  map.mapper.transform = transform;
  return map;
}

// Walks the entities of every block in the block table, not just model space, and then the layers.
// Each match loses its old link before it gets the new material, and objects linked to another
// legacy material are left alone.
void replaceLegacyFinish(OdDbDatabase* database, const OdDbObjectId& oldMaterialId, const OdDbObjectId& newMaterialId) {
  if (!database) return;
  OdDbObjectId linked;
  OdDbSymbolTablePtr blocks = OdDbSymbolTable::castOrThrow(database->idOfBlockTable().fetchObjectOrThrow().get());
  for (OdDbSymbolTableIteratorPtr it = blocks->makeIterator(); !it->isDone(); it->advance()) {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::tryCast(it->openCurrent().get());
    if (block.isNull()) continue;
    for (OdDbObjectIteratorPtr entities = block->makeEntityIterator(); !entities->isAtEnd(); entities->stepOnce()) {
      const OdDbObjectId id = entities->currentId();
      // linked is shared by the whole walk, so it is compared only when the call reports a link;
      // otherwise it could still hold the id from an earlier object.
      if (!entityFinishMaterialId(id, linked) || linked != oldMaterialId) continue;
      clearEntityFinish(id);
      OdDbEntityPtr entity = OdDbEntityPtr::cast(id.fetchObjectOrThrow(OdDb::kForWrite).get());
      if (!entity.isNull()) entity->setMaterialById(newMaterialId, false);
    }
  }
  OdDbSymbolTablePtr layers = OdDbSymbolTable::castOrThrow(database->idOfLayerTable().fetchObjectOrThrow().get());
  for (OdDbSymbolTableIteratorPtr it = layers->makeIterator(); !it->isDone(); it->advance()) {
    const OdDbObjectId id = it->currentId();
    if (!entityFinishMaterialId(id, linked) || linked != oldMaterialId) continue;
    clearEntityFinish(id);
    OdSmartPtr<OdDbLayerTableRecord> layer =
        OdSmartPtr<OdDbLayerTableRecord>::cast(id.fetchObjectOrThrow(OdDb::kForWrite).get());
    if (!layer.isNull()) layer->setMaterialId(newMaterialId);
  }
}

void convertOldLightsCommand(OdEdCommandContext* context) {
  OdDbDatabase* database = commandDatabase(context);
  for (OdRxIteratorPtr it = legacyLightsIterator(database); !it->isDone(); it->advance()) {
    OdAveLightPtr light = OdAveLightPtr::cast(it->currentObject());
    if (!light.isNull()) convertLight(database, *light);
  }
}

void convertOldMaterialsCommand(OdEdCommandContext* context) {
  OdDbDatabase* database = commandDatabase(context);
  for (OdRxIteratorPtr it = newLegacyMaterialIterator(database); !it->isDone(); it->advance()) {
    OdAveMaterialPtr material = OdAveMaterialPtr::cast(it->currentObject());
    // Only materials of type 0 are converted; the other types stay as they are.
    if (material.isNull() || material->materialType() != 0) continue;
    convertMaterial(database, *material);
  }
}
