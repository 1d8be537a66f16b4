/*
 * Starts up and shuts down the multileader classes: style first, then context data, then the
 * multileader itself, and in reverse when leaving.
 */
#include "entities/mleader/OdMLeaderLibrary.h"

#include "entities/mleader/OdDbMLeader.h"
#include "entities/mleader/OdDbMLeaderContextData.h"
#include "entities/mleader/OdDbMLeaderStyle.h"

void odDbRegisterMLeaderLibrary() {
  OdDbMLeaderStyle::rxInit();
  OdDbMLeaderObjectContextData::rxInit();
  OdDbMLeader::rxInit();
}

void odDbUnregisterMLeaderLibrary() {
  OdDbMLeader::rxUninit();
  OdDbMLeaderObjectContextData::rxUninit();
  OdDbMLeaderStyle::rxUninit();
}
