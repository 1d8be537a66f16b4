/*
 * Turns argument tokens into one job and runs it, or hands over to the wizard when the tokens name
 * nothing. The tokens are first sorted into a kind of request. Usage, version and incomplete jobs
 * are answered at once with text and a status, while a complete job loads its settings file, takes
 * its paths from the command line and goes through a finish page as a silent batch. Messages and
 * errors go to two replaceable streams, and the wizard is reached through one runner shared by the
 * whole process.
 */
#include "app/CRastovaApp.h"

#include <iostream>

#include "app/AppText.h"
#include "app/CFinishPage.h"

namespace {

// The runner is built on first use, so it can be installed during static initialization of another
// source file. It starts empty, which means no wizard.
CRastovaApp::WizardRunner& wizardRunner() {
  static CRastovaApp::WizardRunner runner;
  return runner;
}

// Changes only the bytes a to z, whatever the locale, so the bytes of multi-byte UTF-8 characters
// pass through untouched.
std::string upperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace

std::string CRastovaApp::usageText(const std::string& programName) {
  const std::string name = programName.empty() ? std::string("rastova") : programName;
  return name +
         "  [/F filename] [/D folder] [/O output folder] [/C configuration file] [/?] [-V]\n"
         "Without arguments, where there is a display, the wizard opens.\n"
         "\n"
         "/F Input file name, eg. /home/me/drawings/test.dwg\n"
         "/D Input folder, eg. /home/me/drawings (its subfolders too when the settings say so)\n"
         "/O Output folder: each picture is written into it under its drawing's name (made when\n"
         "   missing), eg. /home/me/pictures\n"
         "/C Input configuration file, eg. /home/me/settings.qcf\n"
         "/? Help (also -h and --help).\n"
         "-V The version (also --version).\n"
         "\n"
         "Exit status: 0 every drawing converted; 1 a drawing failed, a folder's drawings gave no\n"
         "picture, or the settings file or output folder refused the job; 2 bad parameters;\n"
         "128 and the signal's number when a signal ended the job (130 SIGINT, 143 SIGTERM, 129 SIGHUP).";
}

const char CRastovaApp::kVersionText[] = "Rastova Converter Version 3.87";

const char CRastovaApp::kInvalidParameterText[] = "Invalid command's parameter";

const char CRastovaApp::kWizardNeedsDisplayText[] =
    "The wizard needs a display; without one give a job on the command line as shown above.";

void CRastovaApp::setWizardRunner(WizardRunner runner) { wizardRunner() = std::move(runner); }

// Help wins over version, and version over a job, because each has its own pass over all tokens
// before the keys are read. Those passes look at values too: "/F -h" asks for the usage.
CommandLineJob readCommandTokens(const std::vector<std::string>& tokens) {
  CommandLineJob job;
  // Tokens that are all empty count as no arguments, and the job keeps its default kind, the
  // wizard.
  bool anyText = false;
  for (const std::string& token : tokens) anyText = anyText || !token.empty();
  if (!anyText) return job;
  for (const std::string& token : tokens)
    if (token == "/?" || token == "-h" || token == "--help") {
      job.kind = CommandLineJob::Kind::kUsage;
      return job;
    }
  for (const std::string& token : tokens)
    if (token == "-V" || token == "--version") {
      job.kind = CommandLineJob::Kind::kVersion;
      return job;
    }
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    if (token.empty()) continue;
    // "/f" gives the key "F" and "/Fx" gives "FX", which is unknown; a token without a slash gets
    // an empty key, which matches nothing.
    const std::string key = token[0] == '/' ? upperAscii(token.substr(1)) : std::string();
    // A dash option, a bare name, an unknown key or a value glued to its key: the job is not
    // what was meant, so nothing runs.
    if (key != "F" && key != "D" && key != "O" && key != "C") {
      if (job.unknownToken.empty()) job.unknownToken = token;
      job.optionSeen = job.optionSeen || token[0] == '/' || token[0] == '-';
      continue;
    }
    job.optionSeen = true;
    // The increment consumes the value, so a path beginning with "/" is not read as a key. The
    // value is not checked: in "/F /O out" the input path becomes "/O" and "out" is the unknown
    // token. A key at the end gets an empty value, which leaves the job incomplete.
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
  const bool complete =
      job.unknownToken.empty() && !job.inputPath.empty() && !job.outputFolder.empty() && !job.settingsPath.empty();
  job.kind = complete ? CommandLineJob::Kind::kRun : CommandLineJob::Kind::kIncomplete;
  return job;
}

CRastovaApp::CRastovaApp() : m_messages(&std::cout), m_errors(&std::cerr) {}

CRastovaApp::~CRastovaApp() = default;

// Only the addresses are kept, so both streams must outlive their use by this object.
void CRastovaApp::setOutputStreams(std::ostream& messages, std::ostream& errors) {
  m_messages = &messages;
  m_errors = &errors;
}

// The engine starts when a job first needs it: the usage text and a job refused for its arguments
// or its settings never start it.
int CRastovaApp::InitInstance(const std::vector<std::string>& arguments) {
  int exitStatus = 0;
  if (!runCommandLine(arguments, exitStatus)) {
    settings.startKit();
    // An empty runner is tested before the call, since calling an empty std::function throws.
    const WizardRunner& runner = wizardRunner();
    if (!runner || !runner(*this, exitStatus)) {
      *m_errors << usageText(programName) << '\n' << kWizardNeedsDisplayText << '\n';
      exitStatus = 2;
    }
  }
  return exitStatus;
}

int CRastovaApp::ExitInstance() {
  settings.stopKit();
  return 0;
}

// True means the command line was dealt with, even when the job was refused or failed; the exit
// status is written only then.
bool CRastovaApp::runCommandLine(const std::vector<std::string>& arguments, int& exitStatus) {
  const CommandLineJob job = readCommandTokens(arguments);
  switch (job.kind) {
    case CommandLineJob::Kind::kWizard: return false;
    case CommandLineJob::Kind::kUsage:
      *m_messages << usageText(programName) << '\n';
      exitStatus = 0;
      return true;
    case CommandLineJob::Kind::kVersion:
      *m_messages << kVersionText << '\n';
      exitStatus = 0;
      return true;
    case CommandLineJob::Kind::kIncomplete:
      // The token the parser did not know is named; a job missing a part says so too.
      if (!job.unknownToken.empty())
        *m_errors << kInvalidParameterText << ": " << escapedText(job.unknownToken) << '\n';
      else
        *m_errors << kInvalidParameterText << ": the job needs /F or /D, /O and /C" << '\n';
      *m_errors << "Run " << (programName.empty() ? std::string("rastova") : programName) << " -h for the usage.\n";
      exitStatus = 2;
      return true;
    case CommandLineJob::Kind::kRun: break;
  }
  // A settings file that cannot be read or is refused fails the job: no picture of default or
  // nonsensical size is made.
  std::string message;
  const bool accepted = settings.readSettingsFile(job.settingsPath, message);
  // Warnings are printed before acceptance is tested, so a refused file shows its warnings too.
  for (const std::string& warning : settings.settingsWarnings) *m_errors << "warning: " << warning << '\n';
  // A job refused before its batch still ends with its counts, as every job does.
  const auto refused = [this, &exitStatus](const std::string& why) {
    *m_errors << escapedText(why) << '\n' << CFinishPage::summaryText(BatchOutcome(), false) << '\n';
    exitStatus = 1;
    return true;
  };
  if (!accepted) return refused(message);
  std::string outputFolder = job.outputFolder;
  // A complete job has a non-empty output folder, which back() requires. "/home/me/pictures"
  // becomes "/home/me/pictures/".
  if (outputFolder.back() != '/' && outputFolder.back() != '\\') outputFolder += '/';
  // Assigned after the settings file is read, so the command line's paths replace any values
  // already there.
  settings.ConverFolder = job.inputPath;
  settings.OutputFolder = outputFolder;
  // The two flags run opposite ways: "/F" has folder flag 0 and sets 1 here, "/D" has 1 and sets
  // 0.
  settings.ConvertType = job.folderFlag == 0 ? 1 : 0;
  const std::string problem = settings.outputSizeProblem();
  if (!problem.empty()) return refused("The settings file " + job.settingsPath + " gives no picture: " + problem + ".");
  // The batch makes the output folder once it has drawings to write.
  commandLineMode = 1;
  settings.startKit();
  CFinishPage page(settings, *m_messages, *m_errors);
  exitStatus = page.runBatchSilently().allConverted() ? 0 : 1;
  return true;
}
