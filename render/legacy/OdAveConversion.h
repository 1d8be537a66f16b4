#pragma once
// The commands that turn the older render add-on's lights and plain materials into the drawing's
// own light entities and materials.

#include "database/object/OdDbObjectId.h"
#include "gi/interfaces/OdGiMaterialColor.h"
#include "gi/interfaces/OdGiMaterialTraits.h"
#include "runtime/strings/OdString.h"

class OdAveBitmap;
class OdDbDatabase;
class OdEdCommandContext;

// The handlers of "CONVERTOLDLIGHTS" and "CONVERTOLDMATERIALS"; the context must carry a drawing
// (OdError_NotThatKindOfClass otherwise).
void convertOldLightsCommand(OdEdCommandContext* context);
void convertOldMaterialsCommand(OdEdCommandContext* context);

// Replaces the characters a material name cannot hold by underscores; false for a name with a
// backquote, which is not converted.
bool makeValidMaterialName(OdString& name);
// Method 1 (the record's colour) or, when the object's colour is used, 0; the colour from the bytes.
OdGiMaterialColor makeMaterialColor(OdUInt32 packedRgb, double factor, bool useObjectColor);
OdGiMaterialMapData makeMaterialMap(const OdAveBitmap* bitmap, bool invertFlags, bool keepBoxProjection);
// Every entity and layer linked to the old legacy material uses the new material instead.
void replaceLegacyFinish(OdDbDatabase* database, const OdDbObjectId& oldMaterialId, const OdDbObjectId& newMaterialId);
