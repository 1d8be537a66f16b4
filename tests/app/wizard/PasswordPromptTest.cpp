// The password of an encrypted drawing: asked through MyServices::askDrawingPassword with the
// password dialog in the wizard and never in a command-line job, with an "OdCrypt" service
// registered by the test as the drawing reader would use it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppText.h"
#include "app/OdPwdCache.h"
#include "app/wizard/CWizardDialogs.h"
#include "database/core/OdCrypt.h"
#include "platform/ui/Edit.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/app/wizard/WizardTestSupport.h"

namespace app_wizard_password_test {

namespace {

using wizardtest::RecordingDriver;

// A decryption service that accepts one password.
class FakeCrypt : public OdCrypt {
 public:
  static OdRxObjectPtr construct() { return OdRxObjectImpl<FakeCrypt, OdRxObject>::createObject(); }
  static bool opens(const OdString& password) { return password.compareWith(OD_T("RIGHT")) == 0; }
};

// The reader's order: make the service, try the cached passwords, then ask until the host
// declines; an accepted typed password joins the cache.
OdResult openEncrypted(OdDbHostAppServices& host, const OdString& drawingName) {
  try {
    OdRxObjectPtr service = OdCrypt::desc()->createInstance();
    if (service.isNull()) return eDwgFileIsEncrypted;
  } catch (const OdError& error) {
    return error.code();
  }
  OdPwdCachePtr cache = OdPwdCachePtr(host.knownPasswordCache().get());
  for (OdPwdIteratorPtr it = cache->newIterator(); !it->done(); it->next()) {
    OdString password;
    it->get(password);
    if (FakeCrypt::opens(password)) return eOk;
  }
  for (int guard = 0; guard < 100; ++guard) {
    OdString password;
    if (!host.askPassword(drawingName, false, password)) return eDwgFileIsEncrypted;
    if (FakeCrypt::opens(password)) {
      cache->add(password);
      return eOk;
    }
  }
  return eDwgFileIsEncrypted;
}

// Types each answer into the dialog in turn and presses OK; an empty queue presses Cancel.
struct TypingDriver : RecordingDriver {
  std::vector<std::string> typed;
  std::vector<std::string> prompts;
  TypingDriver() {
    modal = [this](ui::Dialog& dialog) {
      ASSERT_EQ(dialog.templateId(), 105);
      prompts.push_back(dialog.itemText(1101));
      if (typed.empty()) {
        dialog.sendCommand(ui::IDCANCEL);
        return;
      }
      dialog.edit(1064)->setText(typed.front());
      typed.erase(typed.begin());
      dialog.sendCommand(ui::IDOK);
    };
  }
};

class PasswordPromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.startKit();
    OdCrypt::desc()->setConstructorFunction(&FakeCrypt::construct);
  }
  void TearDown() override {
    MyServices::setPasswordPrompt(nullptr);
    settings.stopKit();
  }
  CIMGOpenDwg settings;
};

}  // namespace

TEST_F(PasswordPromptTest, TheWizardAsksWithTheDialogAndCachesWhatOpens) {
  TypingDriver driver;
  uitest::DriverScope scope(driver);
  MyServices::setPasswordPrompt(&askPasswordWithDialog);
  driver.typed = {"WRONG", "ALSO WRONG", "RIGHT"};
  EXPECT_EQ(openEncrypted(settings.services, OD_T("/drawings/secret.dwg")), eOk);
  ASSERT_EQ(driver.prompts.size(), 3u);
  // After a wrong password the dialog comes again and says so.
  EXPECT_EQ(driver.prompts[0], "/drawings/secret.dwg");
  EXPECT_EQ(driver.prompts[1], "/drawings/secret.dwg\n" + std::string(CPasswordDlg::kWrongPasswordText));
  // While the drawing is open its password is known; once it is closed, no longer.
  EXPECT_EQ(openEncrypted(settings.services, OD_T("/drawings/secret.dwg")), eOk);
  EXPECT_EQ(driver.prompts.size(), 3u);
  settings.services.forgetPasswords();
  driver.typed = {"RIGHT"};
  EXPECT_EQ(openEncrypted(settings.services, OD_T("/drawings/other.dwg")), eOk);
  ASSERT_EQ(driver.prompts.size(), 4u);
  EXPECT_EQ(driver.prompts[3], "/drawings/other.dwg");
  MyServices::setPasswordPrompt(nullptr);
}

TEST_F(PasswordPromptTest, CancelFailsTheDrawing) {
  TypingDriver driver;
  uitest::DriverScope scope(driver);
  MyServices::setPasswordPrompt(&askPasswordWithDialog);
  OdString password(OD_T("untouched"));
  EXPECT_FALSE(settings.services.askDrawingPassword(OD_T("a.dwg"), false, password));
  EXPECT_EQ(password.compareWith(OD_T("untouched")), 0);
  EXPECT_FALSE(settings.services.passwordCouldNotBeAsked());
  EXPECT_EQ(openEncrypted(settings.services, OD_T("a.dwg")), eDwgFileIsEncrypted);
  EXPECT_EQ(driver.prompts.size(), 2u);
  MyServices::setPasswordPrompt(nullptr);
}

// A long path shows its file name whole in the dialog, with the folders that fit beside it.
TEST_F(PasswordPromptTest, ALongPathShowsItsWholeFileName) {
  const std::string deep = "/home/surveyor/projects/2024/harbour-extension/phase-two/drawings/";
  const struct {
    std::string path;
    std::string shown;
  } cases[] = {
      {"/drawings/secret.dwg", "/drawings/secret.dwg"},
      {deep + "secret.dwg", "/home/\xE2\x80\xA6/phase-two/drawings/secret.dwg"},
      {deep + "quay-wall-sections-and-elevations-sheet-12.dwg",
       "\xE2\x80\xA6/quay-wall-sections-and-elevations-sheet-12.dwg"},
      {deep + "b\xC3\xA4ume-\xE6\xB8\xAF.dwg", "/home/\xE2\x80\xA6/phase-two/drawings/b\xC3\xA4ume-\xE6\xB8\xAF.dwg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(CPasswordDlg::shownDrawingName(c.path), c.shown);
  }
  TypingDriver driver;
  driver.typed = {"RIGHT"};
  uitest::DriverScope scope(driver);
  MyServices::setPasswordPrompt(&askPasswordWithDialog);
  EXPECT_EQ(openEncrypted(settings.services, wideText(deep + "secret.dwg")), eOk);
  ASSERT_EQ(driver.prompts.size(), 1u);
  EXPECT_EQ(driver.prompts[0], cases[1].shown);
  MyServices::setPasswordPrompt(nullptr);
}

TEST_F(PasswordPromptTest, ACommandLineJobShowsNoDialog) {
  TypingDriver driver;
  driver.typed = {"RIGHT"};
  uitest::DriverScope scope(driver);
  EXPECT_EQ(openEncrypted(settings.services, OD_T("a.dwg")), eDwgFileIsEncrypted);
  EXPECT_TRUE(driver.prompts.empty());
  EXPECT_TRUE(settings.services.passwordCouldNotBeAsked());
}

TEST_F(PasswordPromptTest, TheDialogRefusesPasswordsLongerThanItsBuffer) {
  struct Case {
    std::size_t length;
    bool accepted;
  };
  for (const Case c : {Case{259, true}, Case{260, false}, Case{1000, false}}) {
    SCOPED_TRACE(c.length);
    RecordingDriver driver;
    int rounds = 0;
    driver.modal = [&](ui::Dialog& dialog) {
      ++rounds;
      // Beyond what the edit takes: the text is put in as a whole, as a paste past the limit would.
      dialog.edit(1064)->setLimitText(0);
      dialog.edit(1064)->setText(std::string(c.length, 'A'));
      dialog.sendCommand(ui::IDOK);
      if (dialog.result() != ui::IDOK) dialog.sendCommand(ui::IDCANCEL);
    };
    uitest::DriverScope scope(driver);
    CPasswordDlg dialog;
    const int result = dialog.doModal();
    EXPECT_EQ(result == ui::IDOK, c.accepted);
    EXPECT_EQ(rounds, 1);
    if (c.accepted) {
      EXPECT_EQ(dialog.drawingPassword.getLength(), 259);
      EXPECT_TRUE(driver.messages.empty());
    } else {
      EXPECT_TRUE(dialog.drawingPassword.isEmpty());
      ASSERT_EQ(driver.messages.size(), 1u);
      EXPECT_NE(driver.messages[0].find("at most 259 characters"), std::string::npos);
    }
  }
}

// What is typed is handed on as typed: mixed case and letters beyond ASCII.
TEST_F(PasswordPromptTest, TheDialogKeepsWhatWasTyped) {
  for (const char* typed : {"seCret-7", "Gr\xC3\xBC\xC3\x9F Gott \xE5\xAF\x86"}) {
    RecordingDriver driver;
    driver.modal = [typed](ui::Dialog& dialog) {
      dialog.edit(1064)->setText(typed);
      EXPECT_EQ(dialog.edit(1064)->text(), typed);
      dialog.sendCommand(ui::IDOK);
    };
    uitest::DriverScope scope(driver);
    CPasswordDlg dialog;
    ASSERT_EQ(dialog.doModal(), ui::IDOK);
    EXPECT_EQ(narrowText(dialog.drawingPassword), typed);
  }
}

}  // namespace app_wizard_password_test
