#pragma once
// The converter's one services object: its system services and its host services at once. It looks
// further for support files (the converter's SHX font folders and a few fixed places) and answers
// the password request.

#include <functional>
#include <string>
#include <vector>

#include "app/ExHostAppServices.h"
#include "runtime/services/ExSystemServices.h"

class MyServices : public ExSystemServices, public ExHostAppServices {
 public:
  MyServices();

  // The default search first; when it finds nothing, fonts, shapes, patterns and kind 8 are looked
  // for in the SHX font folders, then in the system's "shxfont" folder. An SHX font found nowhere is
  // added to the missing-font list.
  OdString locateSupportFile(const OdString& fileName, OdDbDatabase* database, OdInt32 hint);
  OdString locateFile(const OdString& fileName, OdDbDatabase* database, OdInt32 hint) override {
    return locateSupportFile(fileName, database, hint);
  }

  // The password of a drawing, asked through the prompt the wizard installs while it runs. Without
  // one (every command-line job) no password is given: the answer is false and the password stays
  // as it was.
  bool askDrawingPassword(const OdString& drawingName, bool flag, OdString& password);
  using PasswordPrompt = std::function<bool(const OdString& drawingName, OdString& password)>;
  void setPasswordPrompt(PasswordPrompt prompt) { m_passwordPrompt = std::move(prompt); }
  bool askPassword(const OdString& drawingName, bool flag, OdString& password) override {
    return askDrawingPassword(drawingName, flag, password);
  }

  // The SHX font folders of the settings, in order (set by the settings object).
  void setShxFontFolders(const std::vector<OdString>& folders) { m_shxFontFolders = folders; }
  const std::vector<OdString>& shxFontFolders() const { return m_shxFontFolders; }
  // Bare names of SHX fonts not found, each followed by ",", in UTF-8.
  const std::string& missingFonts() const { return m_missingFonts; }
  void clearMissingFonts() { m_missingFonts.clear(); }
  // Warnings the engine gives with a result code (such as an underlay document that cannot be
  // opened): "prefix: message" in UTF-8, each text once, at most kMaxWarnings of them.
  void warnWithCode(const OdString& prefix, OdResult code) override;
  static constexpr std::size_t kMaxWarnings = 64;
  const std::vector<std::string>& warnings() const { return m_warnings; }
  void clearWarnings() { m_warnings.clear(); }

 protected:
  ~MyServices() override;

  // The folders of the CAD profile's support path in the registry: none, as this system has no
  // registry of CAD profiles.
  virtual std::vector<OdString> profileSupportFolders() const;
  // In place of the Windows system folder's "shxfont": the "shxfont" folder beside the program.
  virtual OdString systemShxFontFolder() const;

 private:
  std::vector<OdString> m_shxFontFolders;
  std::string m_missingFonts;
  std::vector<std::string> m_warnings;
  PasswordPrompt m_passwordPrompt;
};
