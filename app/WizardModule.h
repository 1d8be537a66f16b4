#pragma once

// The wizard is a module of its own (the user-interface toolkit and the libraries it brings), loaded
// only when a run asks for the wizard: a command-line job never loads it.
constexpr const char kWizardModuleName[] = "librastova_wizard.so";
// The module's entry: runs the wizard as the application's wizard runner does.
constexpr const char kWizardModuleEntry[] = "rastovaRunWizard";
// The module's password dialog for a command-line job on a display: a MyServices::PromptAnswer.
constexpr const char kPasswordEntry[] = "rastovaAskPassword";

#include <string>

// Whether the display the environment names can be opened now (probed without the toolkit, which
// ends the process when it cannot open one); false with the reason when not. Asked once per run.
// The probe of an X display keeps its connection open, so that a server that resets when its last
// client leaves (Xvfb) is not reset by the probe before the toolkit connects.
bool displayCanBeOpened(std::string& reason);
// Closes the probe's connection once the toolkit is done with the display.
void releaseDisplayProbe();

// Makes the application's wizard runner load the module (beside the program, or installed in
// lib/rastova beside its folder) and run its wizard, and makes the module's password dialog the
// prompt of a command-line job where there is a display.
void installWizardModule();
