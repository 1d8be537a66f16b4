/*
 * Keeps one process-wide pointer to the installed hooks, which starts at a table of null entries
 * and is never null itself.
 */
#include "database/core/OdDbRenderContentsHooks.h"

namespace {

constexpr OdDbRenderContentsHooks kWithoutRenderObjects = {};
const OdDbRenderContentsHooks* g_renderContentsHooks = &kWithoutRenderObjects;

}  // namespace

void odDbInstallRenderContentsHooks(const OdDbRenderContentsHooks* hooks) {
  g_renderContentsHooks = hooks ? hooks : &kWithoutRenderObjects;
}

const OdDbRenderContentsHooks& odDbRenderContentsHooks() { return *g_renderContentsHooks; }
