/*
 * Defines the run-time class data of OdUnitsFormatter and the calls that register and retire it.
 */
#include "runtime/strings/OdUnitsFormatter.h"

#include "runtime/strings/OdString.h"

ODRX_DEFINE_RTTI(OdUnitsFormatter, OdRxObject, OD_T("OdUnitsFormatter"))

void registerUnitsFormatterClass() { OdUnitsFormatter::rxInit(); }

void unregisterUnitsFormatterClass() { OdUnitsFormatter::rxUninit(); }
