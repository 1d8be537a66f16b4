#pragma once
// The protocol extension through which an entity with recorded graphics draws them: the entity
// base's world drawing asks the entity's class for it and, when present, lets it draw the entity.

#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/errors/OdResult.h"

class OdDbEntity;
class OdGiWorldDraw;
class OdGeExtents3d;

class OdDbEntityWithGrDataPE : public OdRxObject {
 public:
  // Registered as "OdDbEntityWithGrDataPE".
  ODRX_DECLARE_MEMBERS(OdDbEntityWithGrDataPE);

  // Draws the entity's recorded graphics into any world draw: with PROXYSHOW 1 (the host's), or for
  // regeneration kinds 5 to 7, the graphics are played back; with 2 the box around them, labelled
  // with the class name; with 0 nothing. Answers what the player answers, or true.
  // OdError_NotThatKindOfClass when the context's drawing is not a drawing database.
  virtual bool drawGraphicsData(const OdDbEntity* entity, OdGiWorldDraw* worldDraw) const;

  // The box around what the entity's recorded graphics draw, whatever PROXYSHOW says; infinite
  // lines count for nothing. eNullExtents when the graphics draw nothing finite.
  OdResult graphicsExtents(const OdDbEntity* entity, OdGeExtents3d& extents) const;
};

using OdDbEntityWithGrDataPEImpl = OdDbEntityWithGrDataPE;

// Registers the extension class (once) and attaches the one extension object to the class;
// detaching from the last class retires the extension class.
void odDbRegisterGrDataExtension(OdRxClass* onClass);
void odDbUnregisterGrDataExtension(OdRxClass* onClass);
