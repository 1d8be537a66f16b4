#include "app/WizardModule.h"

#include <dlfcn.h>

#include <iostream>
#include <string>

#include "app/AppText.h"
#include "app/CRastovaApp.h"

namespace {

using WizardEntry = bool (*)(CRastovaApp&, int&);

bool runWizardFromModule(CRastovaApp& app, int& exitStatus) {
  const std::string folder = programFolder();
  if (folder.empty()) return false;
  const std::string path = folder + kWizardModuleName;
  // Kept loaded to the end of the process: the toolkit does not unload cleanly.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* reason = dlerror();
    std::cerr << "rastova: the wizard could not be loaded: " << (reason ? reason : path.c_str()) << '\n';
    return false;
  }
  const auto entry = reinterpret_cast<WizardEntry>(dlsym(module, kWizardModuleEntry));
  if (!entry) {
    std::cerr << "rastova: " << path << " is not the wizard module\n";
    return false;
  }
  return entry(app, exitStatus);
}

}  // namespace

void installWizardModule() { CRastovaApp::setWizardRunner(&runWizardFromModule); }
