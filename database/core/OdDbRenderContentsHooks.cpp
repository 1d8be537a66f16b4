#include "database/core/OdDbRenderContentsHooks.h"

namespace {

void addNothing(OdDbDatabase*) {}

constexpr OdDbRenderContentsHooks kWithoutRenderObjects = {addNothing};
const OdDbRenderContentsHooks* g_hooks = &kWithoutRenderObjects;

}  // namespace

void odDbInstallRenderContentsHooks(const OdDbRenderContentsHooks* hooks) {
  g_hooks = hooks ? hooks : &kWithoutRenderObjects;
}

const OdDbRenderContentsHooks& odDbRenderContentsHooks() { return *g_hooks; }
