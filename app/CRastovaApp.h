#pragma once
// The application: it owns the settings, starts the engine with the converter's module table, and
// runs either the job its command line names or the wizard; then it stops the engine.
//
// The command line is the program's argument tokens. "/F", "/D", "/O", "/C" and "/?" are whole tokens
// in either letter case; each of the first four takes the next token as its value, as given.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/CIMGOpenDwg.h"

// What the argument tokens ask for.
struct CommandLineJob {
  enum class Kind {
    kWizard,  // no arguments
    kUsage,  // "/?", "-h" or "--help" anywhere
    kVersion,  // "-V" or "--version" anywhere (and no request for the usage)
    kIncomplete,  // input, output folder or settings file missing, or a token not known
    kRun,  // a complete job
  };
  Kind kind = Kind::kWizard;
  std::string inputPath;
  std::string outputFolder;
  std::string settingsPath;
  // 1 for "/D" (a folder), 0 for "/F" (one file); the last of them decides.
  int folderFlag = 0;
  // An option token ("/" and a key, known or not) was given.
  bool optionSeen = false;
  // The first token that is neither a known option nor its value.
  std::string unknownToken;
};

// Reads the argument tokens (the program's name not included).
CommandLineJob readCommandTokens(const std::vector<std::string>& tokens);

class CRastovaApp {
 public:
  // The usage text naming the program as it was run, lines separated by single line feeds,
  // without a final one.
  static std::string usageText(const std::string& programName);
  static const char kInvalidParameterText[];
  // What "-V" and "--version" print.
  static const char kVersionText[];

  // Becomes the current application until destroyed.
  CRastovaApp();
  ~CRastovaApp();
  CRastovaApp(const CRastovaApp&) = delete;
  CRastovaApp& operator=(const CRastovaApp&) = delete;

  // Start-up: the engine, then the command line or the wizard. Returns the exit status: 0 when
  // every drawing converted (or the usage text or version was asked for), 1 when any failed or a
  // folder's drawings gave no picture, 2 for bad parameters and when the wizard cannot be shown.
  int InitInstance(const std::vector<std::string>& arguments);
  // Shutdown: stops the engine. Returns 0.
  int ExitInstance();

  // The wizard, installed by the program: false when it cannot be shown (no display), else true
  // with the exit status it leaves.
  using WizardRunner = std::function<bool(CRastovaApp& app, int& exitStatus)>;
  static void setWizardRunner(WizardRunner runner);
  static const char kWizardNeedsDisplayText[];

  // Runs the command line; false when it names nothing, so that the wizard opens.
  bool runCommandLine(const std::vector<std::string>& arguments, int& exitStatus);
  // Messages go to the first stream, errors to the second (standard output and error by default).
  void setOutputStreams(std::ostream& messages, std::ostream& errors);

  // The program as it was run (its first argument), named in the usage text.
  std::string programName = "rastova";
  CIMGOpenDwg settings;
  // Set just before the command line runs its job; the conversion completes the output name by it.
  // It is the settings' own.
  int& commandLineMode = settings.commandLineMode;

 private:
  std::ostream* m_messages;
  std::ostream* m_errors;
};

// Installs the wizard as the application's wizard runner; defined by the wizard library, which the
// program links and the application library does not.
void installWizard();
