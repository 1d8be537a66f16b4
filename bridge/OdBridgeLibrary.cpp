#include "bridge/OdBridgeLibrary.h"

#include "bridge/context/OdGiContextForDbDatabase.h"
#include "bridge/context/OdGiDefaultContext.h"
#include "runtime/OdRxRegistrationPair.h"

namespace {

constexpr OdRxRegistrationPair kSteps[] = {
    ODRX_CLASS_REGISTRATION(OdGiDefaultContext),
    ODRX_CLASS_REGISTRATION(OdGiContextForDbDatabase),
};

}  // namespace

void odBridgeRegisterLibrary() { runRegistrations(kSteps); }

void odBridgeUnregisterLibrary() { runUnregistrations(kSteps); }
