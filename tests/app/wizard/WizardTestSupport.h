#pragma once
// Shared pieces of the wizard's tests: the offscreen platform (unless screenshots are asked for),
// a wizard over its own settings made as a hidden window, and what its buttons and message boxes
// did.

#include <cstdlib>
#include <string>
#include <vector>

#include "app/CIMGOpenDwg.h"
#include "app/wizard/CWizardSheetEx.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "tests/app/wizard/UserInput.h"
#include "tests/ui/UiTestSupport.h"

namespace wizardtest {

// The windows of these tests are driven from code; the screenshot test and the user's tests (under
// Xvfb) want a real display.
inline const bool kOffscreen = std::getenv("RASTOVA_WIZARD_SHOTS") != nullptr ||
                               std::getenv("RASTOVA_WIZARD_DISPLAY") != nullptr ||
                               setenv("QT_QPA_PLATFORM", "offscreen", 1) == 0;

// A folder that is there, for tests that only walk through the pages (the input page does not move
// on from a path that leads nowhere).
inline const std::string kThereFolder = RASTOVA_FIXTURE_DIR;

// A driver that records message boxes and answers them from a queue (the default button when
// it is empty).
struct RecordingDriver : uitest::ScriptedDriver {
  std::vector<std::string> messages;
  std::vector<int> answers;
  RecordingDriver() {
    messageBox = [this](const std::string& text, const std::string&, std::uint32_t) -> std::optional<int> {
      messages.push_back(text);
      if (answers.empty()) return std::nullopt;
      const int answer = answers.front();
      answers.erase(answers.begin());
      return answer;
    };
  }
};

// An item of a page's combo box picked as a user picks it: the list opened with a click and the
// item clicked, so that the toolkit sends its notifications in its own order (Qt closes the list
// before it moves the selection). The wizard is shown for it.
inline bool pick(CWizardPage& page, int id, int index) {
  CWizardSheet* sheet = page.sheet();
  if (sheet && !sheet->isVisible()) {
    sheet->show(true);
    usertest::settle();
  }
  ui::ComboBox* combo = page.comboBox(id);
  return combo && usertest::chooseFromList(combo, combo->itemText(index));
}

// Button states as "BNFC": upper case enabled, lower case disabled, '-' hidden.
inline std::string buttons(const CWizardSheet& sheet) {
  std::string out;
  for (auto [id, letter] : {std::pair{CWizardSheet::kBackId, 'b'},
                            {CWizardSheet::kNextId, 'n'},
                            {CWizardSheet::kFinishId, 'f'},
                            {ui::IDCANCEL, 'c'}}) {
    const ui::Button* b = sheet.button(id);
    out.push_back(!b || !b->isVisible() ? '-' : b->isEnabled() ? static_cast<char>(letter - 32) : letter);
  }
  return out;
}

// The wizard over settings of its own, as a hidden top-level window.
struct Wizard {
  CIMGOpenDwg settings;
  CWizardSheetEx sheet{settings};
  explicit Wizard(bool create = true) {
    (void)kOffscreen;
    if (create) sheet.create(nullptr);
  }
  ~Wizard() {
    sheet.destroy();
    ui::processPendingEvents();
  }
  // Next, with the page's own answer; the index the wizard is on after it.
  int next() {
    sheet.onNext();
    return sheet.currentIndex();
  }
  void nextUntil(int index) {
    for (int guard = 0; guard < 8 && sheet.currentIndex() < index; ++guard)
      if (next() < 0) break;
  }
};

}  // namespace wizardtest
