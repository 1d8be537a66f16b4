// The process that showed the wizard ends cleanly whatever was typed into it: text beyond Latin
// makes the dialog toolkit look up fonts of its own, and the font lookups of the drawings share
// their library with it to the very end of the process.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/fonts/FontMatcher.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "tests/app/wizard/UserInput.h"
#include "tests/app/wizard/WizardTestSupport.h"

namespace app_wizard_exit_test {

// The whole process is what is tested, so each case runs in a child of its own.
TEST(WizardExitTest, ClosingAfterTextBeyondLatinEndsTheProcessWithStatusZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* what;
    const char* typed;
    bool drawingFonts;  // the drawings' font lookups started before the wizard closes
  } cases[] = {
      {"Cyrillic", "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82", true},
      {"CJK", "\xe4\xb8\xad\xe6\x96\x87\xe5\x9b\xbe\xe7\xba\xb8", true},
      {"Cyrillic and CJK, no drawing font looked up", "\xd0\x96 \xe4\xb8\xad", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(
        {
          {
            wizardtest::Wizard wizard;
            wizard.sheet.show(true);
            ui::processPendingEvents();
            // A face and a stand-in for a character, as a drawing's texts would ask for them.
            if (c.drawingFonts) {
              (void)FontMatcher::match(u"DejaVu Sans", 1, 400, false);
              (void)FontMatcher::faceCovering(U'\u4E2D');
            }
            wizard.next();
            usertest::typeInto(wizard.sheet.inputFilePage().edit(1017), c.typed);
            usertest::settle();
            wizard.sheet.show(false);
          }
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace app_wizard_exit_test
