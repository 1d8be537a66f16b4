/*
 * Routes layout calls through one process-wide table of function pointers, which starts out at the
 * fallbacks defined here. Fallbacks that would have to change or create a named layout throw; the
 * others do nothing or answer null or false, so their callers carry on without layouts.
 */
#include "database/core/OdDbLayoutHooks.h"

#include "runtime/errors/OdError.h"

namespace {

// Being noreturn, it lets the fallbacks that return an OdDbObjectId do without a return statement.
[[noreturn]] void withoutLayouts() { throw OdError(eNotInitializedYet); }

void activateWithoutLayouts(OdDbDatabase*, const OdDbObjectId&) { withoutLayouts(); }
OdDbObjectId addWithoutLayouts(OdDbDatabase*, const OdString&, OdDbObjectId*) { withoutLayouts(); }
void renameWithoutLayouts(OdDbDatabase*, const OdString&, const OdString&) { withoutLayouts(); }
void deleteWithoutLayouts(OdDbDatabase*, const OdString&) { withoutLayouts(); }
void nothingToRelink(OdDbDatabase*) {}
void noDefaultLayouts(OdDbDatabase*, const OdDbObjectId&, int) {}
OdRxObjectPtr noValidator() { return OdRxObjectPtr(); }
bool noViewportScale(OdDbDatabase*, OdRxObjectPtr&) { return false; }
bool noViewportToScale(OdDbDatabase*, const OdDbAnnotationScale*) { return false; }
void noViewportToRestore(OdDbDatabase*, const OdDbObjectId&) {}
OdDbObjectId noCurrentViewport(OdDbDatabase*) { return OdDbObjectId(); }
void noSun(OdDbObject*) {}
void noViewportsForVx(OdDbDatabase*) {}
void noViewportToSwitch(const OdDbObjectId&, bool) {}
void noLayoutsToTakeOut(OdDbDatabase*) {}
OdDbObjectId createWithoutLayouts(OdDbDatabase*, const OdString&, const OdDbObjectId&) { withoutLayouts(); }

// Filled by position, so the order must match the members of OdDbLayoutHooks; several share a
// signature, and swapping those would still compile.
constexpr OdDbLayoutHooks kWithoutLayouts = {
    activateWithoutLayouts, addWithoutLayouts,   renameWithoutLayouts, deleteWithoutLayouts,
    nothingToRelink,        noDefaultLayouts,    noValidator,          noViewportScale,
    noViewportToScale,      noViewportToRestore, noCurrentViewport,    noSun,
    noViewportsForVx,       noViewportToSwitch,  noLayoutsToTakeOut,   createWithoutLayouts};
// Never null, so odDbLayoutHooks can dereference it unchecked.
const OdDbLayoutHooks* g_hooks = &kWithoutLayouts;

}  // namespace

void odDbInstallLayoutHooks(const OdDbLayoutHooks* hooks) { g_hooks = hooks ? hooks : &kWithoutLayouts; }

const OdDbLayoutHooks& odDbLayoutHooks() { return *g_hooks; }
