#pragma once
// The program's wizard: the eight pages in their order, the Help button with its menu, the about
// box, and the prompt to save the settings when the wizard closes.

#include <string>

#include "app/MyServices.h"
#include "app/wizard/WizardControls.h"
#include "app/wizard/WizardPages.h"
#include "platform/ui/CWizardSheet.h"
#include "runtime/strings/OdString.h"

class CIMGOpenDwg;

class CWizardSheetEx : public CWizardSheet {
 public:
  explicit CWizardSheetEx(CIMGOpenDwg& settings);
  ~CWizardSheetEx() override;

  // 1 when the wizard may close, 0 when it must stay open.
  int askSaveSettings();
  // Asked when the settings file cannot be written: Yes saves under another name, No closes
  // without saving, Cancel goes back to the wizard.
  static constexpr const char* kUnwritableQuestion =
      "Save the settings under another name?\n\nYes: choose another file.\nNo: close without saving them.\n"
      "Cancel: go back to the wizard.";
  void onFinishCommand();
  // The help page, made from the README's usage and settings sections: beside the program, or
  // installed in share/doc/rastova. A page that is missing or cannot be opened is said so.
  static constexpr const char* kHelpPageName = "rastova.html";
  static std::string helpPagePath();
  void openHelp();
  void openHelpPage(const std::string& page);
  void onAbout();
  // The pages store their controls into the settings, in the wizard's order.
  void storeAllPages();
  // The save dialog for a settings file, with the name it proposes; false when dismissed.
  bool chooseSettingsFile(std::string& path, const std::string& proposedName);

  CWelcomePage& welcomePage() { return m_welcome; }
  CInputFilePage& inputFilePage() { return m_inputFile; }
  CInputAreaPage& inputAreaPage() { return m_inputArea; }
  COutFormatPage& outFormatPage() { return m_outFormat; }
  CPenSettingPage& penSettingPage() { return m_penSetting; }
  CFontSettingPage& fontSettingPage() { return m_fontSetting; }
  COutputFileNamePage& outputFileNamePage() { return m_outputFileName; }
  CFinishWizardPage& finishPage() { return m_finish; }
  CCoolBtn& helpButton() { return m_helpButton; }
  CIMGOpenDwg& settings() { return m_settings; }

 protected:
  bool onInitDialog() override;
  void onCancel() override;
  void onClose() override;
  bool onHelp() override;

 private:
  CIMGOpenDwg& m_settings;
  CWelcomePage m_welcome;
  CInputFilePage m_inputFile;
  CInputAreaPage m_inputArea;
  COutFormatPage m_outFormat;
  CPenSettingPage m_penSetting;
  CFontSettingPage m_fontSetting;
  COutputFileNamePage m_outputFileName;
  CFinishWizardPage m_finish;
  CCoolBtn m_helpButton;
};

// Runs the wizard over the application's settings, with the password dialog answering the
// engine's password requests while it runs. False when no display can show it.
class CRastovaApp;
bool runWizard(CRastovaApp& app, int& exitStatus);
// The password dialog as the engine's password prompt: the password on OK; after a wrong one the
// dialog says so.
MyServices::PromptAnswer askPasswordWithDialog(const OdString& drawingName, bool wrongBefore, OdString& password);
