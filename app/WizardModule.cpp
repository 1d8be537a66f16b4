#include "app/WizardModule.h"

#include <dlfcn.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "app/AppText.h"
#include "app/CRastovaApp.h"
#include "app/MyServices.h"

namespace {

using WizardEntry = bool (*)(CRastovaApp&, int&);
using PasswordEntry = int (*)(const OdString&, bool, OdString&);

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Whether the environment names a display, judged without loading the toolkit.
bool displayNamed() {
  const std::string platform = environmentValue("QT_QPA_PLATFORM");
  if (platform == "offscreen" || platform == "minimal") return false;
  return !environmentValue("DISPLAY").empty() || !environmentValue("WAYLAND_DISPLAY").empty();
}

// The module, loaded once and kept to the end of the process (the toolkit does not unload
// cleanly); null with the reason said once on standard error when it cannot be loaded.
void* wizardModule() {
  static void* module = nullptr;
  static bool tried = false;
  if (tried) return module;
  tried = true;
  const std::string path = programFile(kWizardModuleName, "lib/rastova");
  if (path.empty()) {
    std::cerr << "rastova: " << kWizardModuleName << " was not found: the program's folder is unknown\n";
    return nullptr;
  }
  module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* reason = dlerror();
    std::cerr << "rastova: " << kWizardModuleName << " was not found beside the program (" << path
              << "): the wizard and the password dialog cannot be shown"
              << (reason && !std::string(reason).empty() ? std::string(" (") + reason + ")" : std::string()) << '\n';
  }
  return module;
}

template <class Entry>
Entry moduleEntry(const char* name) {
  void* module = wizardModule();
  if (!module) return nullptr;
  const auto entry = reinterpret_cast<Entry>(dlsym(module, name));
  if (!entry) std::cerr << "rastova: " << kWizardModuleName << " has no entry " << name << '\n';
  return entry;
}

bool runWizardFromModule(CRastovaApp& app, int& exitStatus) {
  if (!displayNamed()) return false;
  const auto entry = moduleEntry<WizardEntry>(kWizardModuleEntry);
  if (!entry) {
    // Said once above; not also that a display is wanted, which there is.
    exitStatus = 2;
    return true;
  }
  return entry(app, exitStatus);
}

MyServices::PromptAnswer askPasswordThroughModule(const OdString& drawingName, bool wrongBefore, OdString& password) {
  if (!displayNamed()) return MyServices::PromptAnswer::kCannotAsk;
  const auto entry = moduleEntry<PasswordEntry>(kPasswordEntry);
  if (!entry) return MyServices::PromptAnswer::kCannotAsk;
  return static_cast<MyServices::PromptAnswer>(entry(drawingName, wrongBefore, password));
}

}  // namespace

void installWizardModule() {
  CRastovaApp::setWizardRunner(&runWizardFromModule);
  MyServices::setPasswordPrompt(&askPasswordThroughModule);
}
