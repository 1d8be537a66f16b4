#pragma once
// The converter's one services object: its system services and its host services at once. It looks
// further for support files (the converter's SHX font folders and a few fixed places) and answers
// the password request.

#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/ExHostAppServices.h"
#include "runtime/services/ExSystemServices.h"

class MyServices : public ExSystemServices, public ExHostAppServices {
 public:
  MyServices();

  // Texts of one drawing, each once, at most kMaxWarnings of them; those past them are counted,
  // each once too, so that the drawing's lines say how many more there were. Safe from any thread.
  class CappedTexts {
   public:
    void add(const std::string& text);
    const std::vector<std::string>& texts() const { return m_texts; }
    std::uint64_t more() const { return m_more; }
    void clear();
    void swap(CappedTexts& other);

   private:
    std::mutex m_mutex;
    std::vector<std::string> m_texts;
    std::uint64_t m_more = 0;
    // The hashes of those past the list, up to a bound past which each is counted.
    std::unordered_set<std::size_t> m_moreSeen;
  };

  // The default search first; when it finds nothing, fonts, shapes, patterns and kind 8 are looked
  // for in the SHX font folders, then in the system's "shxfont" folder. An SHX font found nowhere is
  // added to the missing-font list. A font (kinds 1 to 3) is looked for once for a drawing and its
  // file: the drawing's texts ask for their styles' fonts at every load of a style, and the answer,
  // found or missing, stays the same until the missing fonts are cleared for the next drawing.
  OdString locateSupportFile(const OdString& fileName, OdDbDatabase* database, OdInt32 hint);
  OdString locateFile(const OdString& fileName, OdDbDatabase* database, OdInt32 hint) override {
    return locateSupportFile(fileName, database, hint);
  }

  // The password of a drawing, asked through the prompt the program installs (the wizard's dialog,
  // or on a command line the same dialog when a display is there). Without one no password is
  // given: the answer is false and the password stays as it was. A prompt asked again for the same
  // drawing says the last password was wrong.
  bool askDrawingPassword(const OdString& drawingName, bool flag, OdString& password);
  enum class PromptAnswer { kGiven, kCancelled, kCannotAsk };
  using PasswordPrompt = std::function<PromptAnswer(const OdString& drawingName, bool wrongBefore, OdString& password)>;
  // One prompt for the process; it is asked on the thread that installed it only.
  static void setPasswordPrompt(PasswordPrompt prompt);
  bool askPassword(const OdString& drawingName, bool flag, OdString& password) override {
    return askDrawingPassword(drawingName, flag, password);
  }
  // Thrown when a drawing converted on a batch worker needs the prompt: the batch converts it again
  // on the prompt's thread.
  struct PromptOnOtherThread : std::runtime_error {
    PromptOnOtherThread() : std::runtime_error("the password prompt runs on the program's main thread") {}
  };
  // Whether the last drawing's password could not be asked (no prompt, or no display for it).
  bool passwordCouldNotBeAsked() const { return m_passwordNotAsked; }
  // Whether the prompt was cancelled after a password given for the drawing was wrong.
  bool passwordCancelledAfterWrong() const { return m_cancelledAfterWrong; }
  // Before the next drawing: what the prompt knew of the last one. The run's cache stays.
  void startDrawingPasswords();
  // At the end of a job: the run's cache (its passwords wiped) and what the prompt knew.
  void forgetPasswords();

  // The SHX font folders of the settings, in order (set by the settings object).
  void setShxFontFolders(const std::vector<OdString>& folders) {
    m_shxFontFolders = folders;
    forgetFontSearches();
  }
  const std::vector<OdString>& shxFontFolders() const { return m_shxFontFolders; }
  // Bare names of SHX fonts not found, each followed by ",", in UTF-8.
  const std::string& missingFonts() const { return m_missingFonts; }
  void clearMissingFonts() {
    forgetFontSearches();
    m_missingFonts.clear();
    m_missingReferences.clear();
    m_undrawnReferences.clear();
    startLayoutReferences();
  }
  // The referenced files the search did not find, each once ("referenced drawing NAME", "image
  // NAME", "underlay NAME"), at most kMaxWarnings, and how many more; cleared with the missing
  // fonts.
  const std::vector<std::string>& missingReferences() const { return m_missingReferences.texts(); }
  std::uint64_t missingReferencesNotListed() const { return m_missingReferences.more(); }
  // The referenced files found but not drawn, each once ("image NAME (reason)"), at most
  // kMaxWarnings, and how many more; cleared with the missing fonts.
  void noteUndrawnFile(const OdString& fileName, OdInt32 hint, const OdString& reason) override;
  // A referenced drawing found but not read, named as not drawn with what the file is when it is no
  // drawing or a newer one, as it fails when converted alone, else with the reader's error.
  void noteUnreadFile(const OdString& fileName, OdInt32 hint, const OdString& foundPath, const OdError& error) override;
  // A referenced file whose stored name is not searched for counts among those not found.
  void noteUnsearchedFile(const OdString& fileName, OdInt32 hint) override;
  const std::vector<std::string>& undrawnReferences() const { return m_undrawnReferences.texts(); }
  std::uint64_t undrawnReferencesNotListed() const { return m_undrawnReferences.more(); }
  // A picture or an underlay drawn without what it holds: the layout being drawn shows it.
  void noteReferenceDrawn(const OdString& fileName, OdInt32 hint) override;
  // With references by layout (a drawing's, not a DWF package's), the references not found or not
  // drawn that the layout being drawn shows: a picture or an underlay when one of its views drew
  // it since startLayoutReferences, any other (a referenced drawing, read with the drawing) always.
  // Without, every one.
  void setReferencesByLayout(bool byLayout) { m_referencesByLayout = byLayout; }
  void startLayoutReferences() {
    const std::lock_guard<std::mutex> lock(m_drawnLock);
    m_drawnReferences.clear();
  }
  std::vector<std::string> missingReferencesShown() const { return shownOf(m_missingReferences.texts()); }
  std::vector<std::string> undrawnReferencesShown() const { return shownOf(m_undrawnReferences.texts()); }
  // Warnings the engine gives with a result code (such as an underlay document that cannot be
  // opened): "prefix: message" in UTF-8 (the prefix alone with eOk, for a warning whose words say
  // all of it), each text once, at most kMaxWarnings of them, and how many more.
  void warnWithCode(const OdString& prefix, OdResult code) override;
  static constexpr std::size_t kMaxWarnings = 64;
  const std::vector<std::string>& warnings() const { return m_warnings.texts(); }
  std::uint64_t warningsNotListed() const { return m_warnings.more(); }
  // With the warnings, the drawing's repair report.
  void clearWarnings() {
    m_warnings.clear();
    repairReport().clear();
  }
  // The warnings and the repair report of a load that failed, set aside while recovery loads the
  // drawing again: the warnings then describe the drawing as recovery made it, and those of the
  // failed load come back when recovery fails too.
  struct SetAsideWarnings {
    CappedTexts warnings;
    OdDbRepairReport report;
  };
  void setWarningsAside(SetAsideWarnings& into);
  void restoreWarnings(SetAsideWarnings& from);

 protected:
  ~MyServices() override;

  // The folders of the CAD profile's support path in the registry (platform/Registry.h): the
  // current profile of the current version, its "ACAD" list; none when a step finds nothing.
  virtual std::vector<OdString> profileSupportFolders() const;
  // In place of the Windows system folder's "shxfont": the "shxfont" folder beside the program.
  virtual OdString systemShxFontFolder() const;

 private:
  OdString searchSupportFile(const OdString& fileName, OdDbDatabase* database, OdInt32 hint);
  void forgetFontSearches() {
    const std::lock_guard<std::mutex> lock(m_fontSearchesLock);
    m_fontSearches.clear();
  }

  std::vector<OdString> m_shxFontFolders;
  std::string m_missingFonts;
  // The answers of the font searches of the drawing, by kind, the file of the database asking (the
  // search looks beside it) and the name asked for.
  std::mutex m_fontSearchesLock;
  std::unordered_map<std::u16string, std::u16string> m_fontSearches;
  CappedTexts m_missingReferences;
  void noteMissingReference(const char* kind, const OdString& fileName);
  CappedTexts m_undrawnReferences;
  // The pictures and underlays drawn since the layout began, as their notes begin ("image NAME").
  mutable std::mutex m_drawnLock;
  std::unordered_set<std::string> m_drawnReferences;
  bool m_referencesByLayout = false;
  std::vector<std::string> shownOf(const std::vector<std::string>& noted) const;
  CappedTexts m_warnings;
  OdString m_lastAskedDrawing;
  bool m_passwordNotAsked = false;
  bool m_cancelledAfterWrong = false;
};
