#include "database/core/OdDbRenderContentsHooks.h"

namespace {

constexpr OdDbRenderContentsHooks kWithoutRenderObjects = {};
const OdDbRenderContentsHooks* g_hooks = &kWithoutRenderObjects;

}  // namespace

void odDbInstallRenderContentsHooks(const OdDbRenderContentsHooks* hooks) {
  g_hooks = hooks ? hooks : &kWithoutRenderObjects;
}

const OdDbRenderContentsHooks& odDbRenderContentsHooks() { return *g_hooks; }
