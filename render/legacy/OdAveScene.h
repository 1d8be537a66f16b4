#pragma once
// Scenes of the older render add-on (references of the block "AVE_RENDER" whose record names a
// scene), and the block operations its material code uses: the references of "RM_SDB", new
// references with their attributes, and the attribute definitions of a new block.

#include "database/object/OdDbObjectId.h"
#include "runtime/containers/OdArray.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/strings/OdString.h"

class OdDbBlockTableRecord;
class OdDbDatabase;

struct OdAveSceneImpl {
  OdString sceneName;
  OdDbObjectId sceneReferenceId;
  OdDbObjectId sceneViewId;
  OdArray<OdDbObjectId> sceneLightIds;
};

class OdAveScene : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdAveScene);
  OdString name() const { return m_impl.sceneName; }
  OdDbObjectId blockReferenceId() const { return m_impl.sceneReferenceId; }
  OdDbObjectId viewId() const { return m_impl.sceneViewId; }
  const OdArray<OdDbObjectId>& lightIds() const { return m_impl.sceneLightIds; }
  OdAveSceneImpl& impl() { return m_impl; }

 protected:
  OdAveScene() = default;

 private:
  OdAveSceneImpl m_impl;
};
using OdAveScenePtr = OdSmartPtr<OdAveScene>;

// The scene name of a reference; empty for no scene, a settings record or a short record.
OdString readLegacySceneName(const OdDbObjectId& referenceId);
void collectLegacySceneReferences(OdDbDatabase* database, OdArray<OdDbObjectId>& ids);
OdAveScenePtr readLegacyScene(const OdDbObjectId& referenceId);
void listLegacyScenes(OdDbDatabase* database, OdArray<OdRxObjectPtr>& scenes);

// The five applications of the legacy render data, added when missing.
void addLegacyRenderRegApps(OdDbDatabase* database);
void collectLegacyMaterialReferences(OdDbDatabase* database, OdArray<OdDbObjectId>& ids);
// The first "RM_SDB" reference whose material name equals the name ignoring case; null for none.
OdDbObjectId findLegacyMaterialByName(OdDbDatabase* database, const OdString& name);
// A new reference of the block with one attribute per attribute definition; null for a null
// block. A null space is the model space; a zero handle takes the next free one; colour index
// 256 and a null layer leave those properties as they are.
OdDbObjectId insertLegacyBlockReference(const OdDbObjectId& blockId, const OdDbObjectId& layerId, OdUInt16 colorIndex,
                                        OdUInt64 handle, const OdDbObjectId& spaceId);

struct OdAveAttributeRow {
  const OdChar* tag;
  const OdChar* prompt;
  const OdChar* defaultValue;
  OdUInt8 flags;
  OdUInt16 colorIndex;
};
// Appends one attribute definition per row to the open block record.
void addLegacyAttributeDefinitions(OdDbBlockTableRecord* block, const OdAveAttributeRow* rows, int count,
                                   const OdDbObjectId& layerId, const OdDbObjectId& textStyleId);
