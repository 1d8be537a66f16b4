/*
 * Defines the units formatter's runtime class record and wraps its registration and removal.
 */
#include "runtime/OdUnitsFormatter.h"

#include "runtime/OdString.h"

ODRX_DEFINE_RTTI(OdUnitsFormatter, OdRxObject, OD_T("OdUnitsFormatter"))

void registerUnitsFormatterClass() { OdUnitsFormatter::rxInit(); }

void unregisterUnitsFormatterClass() { OdUnitsFormatter::rxUninit(); }
