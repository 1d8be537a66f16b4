#pragma once
// The legacy variables DIMFIT and DIMUNIT of old drawings and their successors DIMATFIT/DIMTMOVE and
// DIMLUNIT/DIMFRAC. Indexes outside a table (negative ones included) give its fallback value.

#include "runtime/base/OdTypes.h"

OdInt32 dimatfitFromDimfit(OdInt32 dimfit);
OdInt32 dimtmoveFromDimfit(OdInt32 dimfit);
OdInt32 dimfitFromAtfitAndTmove(OdInt32 dimatfit, OdInt32 dimtmove);
OdInt32 dimlunitFromDimunit(OdInt32 dimunit);
OdInt32 dimfracFromDimunit(OdInt32 dimunit);
OdInt32 dimunitFromLunitAndFrac(OdInt32 dimlunit, OdInt32 dimfrac);
