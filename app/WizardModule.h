#pragma once

// The wizard is a module of its own (the user-interface toolkit and the libraries it brings), loaded
// only when a run asks for the wizard: a command-line job never loads it.
constexpr const char kWizardModuleName[] = "librastova_wizard.so";
// The module's entry: runs the wizard as the application's wizard runner does.
constexpr const char kWizardModuleEntry[] = "rastovaRunWizard";

// Makes the application's wizard runner load the module beside the program and run its wizard.
void installWizardModule();
