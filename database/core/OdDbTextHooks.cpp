/*
 * Keeps one process-wide pointer to the text hooks, falling back to a pair that returns its input,
 * so callers can call both unchecked.
 */
#include "database/core/OdDbTextHooks.h"

#include "runtime/strings/OdString.h"

namespace {

OdString keptAsRead(const OdString& text, OdDbDatabase*, const OdDbObjectId&) { return text; }

constexpr OdDbTextHooks kWithoutText = {keptAsRead, keptAsRead};
const OdDbTextHooks* g_textHooks = &kWithoutText;

}  // namespace

void odDbInstallTextHooks(const OdDbTextHooks* hooks) { g_textHooks = hooks ? hooks : &kWithoutText; }

const OdDbTextHooks& odDbTextHooks() { return *g_textHooks; }
