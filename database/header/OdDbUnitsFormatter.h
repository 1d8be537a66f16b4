#pragma once
// The units formatter of a drawing database: distances, angles, points and colours in the units
// that the drawing's header variables choose.

#include "runtime/rx/OdRxClass.h"
#include "runtime/strings/OdUnitsFormatter.h"

class OdDbUnitsFormatter : public OdUnitsFormatter {
 public:
  ODRX_DECLARE_MEMBERS(OdDbUnitsFormatter);
};

// Registers "OdDbUnitsFormatter" (and its parent "OdUnitsFormatter" when that is not registered
// yet); OdError 312 when it is registered. Unregistering retires what registering made.
void registerDbUnitsFormatterClass();
void unregisterDbUnitsFormatterClass();
