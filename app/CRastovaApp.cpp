#include "app/CRastovaApp.h"

#include <iostream>

#include "app/CFinishPage.h"
#include "app/OutputFolder.h"

namespace {

CRastovaApp* g_currentApp = nullptr;

CRastovaApp::WizardRunner& wizardRunner() {
  static CRastovaApp::WizardRunner runner;
  return runner;
}

std::string upperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace

const char CRastovaApp::kUsageText[] =
    "Rastova.exe  [/F filename] [/O output filename(do not include file extension), or folder] \n"
    "[/D Folder]  [/C configuration file]  [ /?]\n"
    "\n"
    "/F Input file name, eg. C:\\test.dwg\n"
    "/O Output folder, d \n"
    "/D Input folder,\n"
    "/C Input configuration file.\n"
    "/? Help.";

const char CRastovaApp::kInvalidParameterText[] = "Invalid command's parameter";

const char CRastovaApp::kWizardNeedsDisplayText[] =
    "The wizard needs a display; without one give a job on the command line as shown above.";

void CRastovaApp::setWizardRunner(WizardRunner runner) { wizardRunner() = std::move(runner); }

CommandLineJob readCommandTokens(const std::vector<std::string>& tokens) {
  CommandLineJob job;
  bool anyText = false;
  for (const std::string& token : tokens) anyText = anyText || !token.empty();
  if (!anyText) return job;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    if (token.empty() || token[0] != '/') continue;
    const std::string key = upperAscii(token.substr(1));
    if (key == "?") {
      job.kind = CommandLineJob::Kind::kUsage;
      return job;
    }
    // Any other key, known or not, counts as an option given.
    job.optionSeen = true;
    if (key != "F" && key != "D" && key != "O" && key != "C") continue;
    const std::string value = i + 1 < tokens.size() ? tokens[++i] : std::string();
    if (key == "F" || key == "D") {
      job.inputPath = value;
      job.folderFlag = key == "D" ? 1 : 0;
    } else if (key == "O") {
      job.outputFolder = value;
    } else {
      job.settingsPath = value;
    }
  }
  const bool complete = !job.inputPath.empty() && !job.outputFolder.empty() && !job.settingsPath.empty();
  job.kind = complete ? CommandLineJob::Kind::kRun : CommandLineJob::Kind::kIncomplete;
  return job;
}

CRastovaApp::CRastovaApp() : m_messages(&std::cout), m_errors(&std::cerr) { g_currentApp = this; }

CRastovaApp::~CRastovaApp() {
  if (g_currentApp == this) g_currentApp = nullptr;
}

CRastovaApp* currentApp() { return g_currentApp; }

void CRastovaApp::setOutputStreams(std::ostream& messages, std::ostream& errors) {
  m_messages = &messages;
  m_errors = &errors;
}

int CRastovaApp::InitInstance(const std::vector<std::string>& arguments) {
  settings.startKit();
  int exitStatus = 0;
  if (!runCommandLine(arguments, exitStatus)) {
    const WizardRunner& runner = wizardRunner();
    if (!runner || !runner(*this, exitStatus)) {
      *m_errors << kUsageText << '\n' << kWizardNeedsDisplayText << '\n';
      exitStatus = 2;
    }
  }
  return exitStatus;
}

int CRastovaApp::ExitInstance() {
  settings.stopKit();
  return 0;
}

bool CRastovaApp::runCommandLine(const std::vector<std::string>& arguments, int& exitStatus) {
  const CommandLineJob job = readCommandTokens(arguments);
  switch (job.kind) {
    case CommandLineJob::Kind::kWizard:
      return false;
    case CommandLineJob::Kind::kUsage:
      *m_messages << kUsageText << '\n';
      exitStatus = 0;
      return true;
    case CommandLineJob::Kind::kIncomplete:
      // Text without any option says nothing; the program still ends without the wizard.
      if (job.optionSeen) *m_errors << kInvalidParameterText << '\n';
      exitStatus = 2;
      return true;
    case CommandLineJob::Kind::kRun:
      break;
  }
  // A settings file that cannot be read or is refused fails the job: no picture of default or
  // nonsensical size is made.
  std::string message;
  if (!settings.readSettingsFile(job.settingsPath, message)) {
    *m_errors << message << '\n';
    exitStatus = 1;
    return true;
  }
  std::string outputFolder = job.outputFolder;
  if (outputFolder.back() != '/' && outputFolder.back() != '\\') outputFolder += '/';
  settings.ConverFolder = job.inputPath;
  settings.OutputFolder = outputFolder;
  settings.ConvertType = job.folderFlag == 0 ? 1 : 0;
  const std::string problem = settings.outputSizeProblem();
  if (!problem.empty()) {
    *m_errors << "The settings file " << job.settingsPath << " gives no picture: " << problem << ".\n";
    exitStatus = 1;
    return true;
  }
  // A job that would write nothing makes no folder.
  const std::string folderProblem = prepareOutputFolder(outputFolder);
  if (!folderProblem.empty()) {
    *m_errors << folderProblem << ".\n";
    exitStatus = 1;
    return true;
  }
  commandLineMode = 1;
  CFinishPage page(settings, *m_messages, *m_errors);
  exitStatus = page.runBatchSilently().allConverted() ? 0 : 1;
  return true;
}
