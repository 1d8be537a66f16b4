#include "app/CFinishPage.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <sstream>
#include <tuple>

#include "app/AppText.h"
#include "app/BatchScheduler.h"
#include "app/CIMGOpenDwg.h"
#include "app/ConversionLimits.h"
#include "app/ExHostAppServices.h"
#include "app/InputChecks.h"
#include "app/OutputFolder.h"
#include "app/OutputNaming.h"
#include "app/SignalExit.h"
#include "platform/CoreBudget.h"
#include "platform/DirectorySearch.h"
#include "platform/FileWrite.h"
#include "platform/PathLookup.h"
#include "platform/PosixFile.h"
#include "runtime/errors/OdError.h"
#include "runtime/strings/OdString.h"
#include "runtime/threads/ThreadsCounter.h"

namespace {

// Deeper folder trees than this are not walked (a file system bounds paths long before).
constexpr int kMaxFolderDepth = 256;

// More drawings in flight than this would hold more memory than they gain speed.
constexpr long kMaxBatchWorkers = 64;

void stripTrailingWhiteSpace(std::string& text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r' ||
                           text.back() == '\v' || text.back() == '\f'))
    text.pop_back();
}

std::string withFinalSlash(std::string folder) {
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
  return folder;
}

std::string postfixOf(int width, int height) { return std::to_string(width) + "X" + std::to_string(height); }

}  // namespace

// Work done in the order it is given, on a thread of its own beside the caller's, or on the
// caller's thread where no thread is wanted or none could be made. At most kWaiting pieces wait
// (each may hold a picture's file open): a caller that adds one more then waits for room, its piece
// already given, so that a stop finds every picture written whole in the thread's hands. The thread
// takes every piece waiting at once and each side wakes the other only when it sleeps, so that a
// job of many quick layouts hands over batches, not each layout, while each piece is still done as
// soon as the thread is free. The first exception ends the work: later pieces are dropped, and the
// next post or finish throws it.
class CFinishPage::LayoutCommitter {
 public:
  LayoutCommitter(bool threaded, ThreadMaker maker) : m_threaded(threaded), m_maker(std::move(maker)) {}
  ~LayoutCommitter() {
    try {
      finish();
    } catch (...) {
      // Thrown by finish on the normal road; here another error is on its way.
    }
  }
  LayoutCommitter(const LayoutCommitter&) = delete;
  LayoutCommitter& operator=(const LayoutCommitter&) = delete;

  // Gives the piece (done at once where there is no thread); waitForRoom comes after.
  void post(std::function<void()> work) {
    if (m_threaded && !m_thread.joinable()) start();
    if (!m_thread.joinable()) {
      if (m_error) std::rethrow_exception(m_error);
      work();
      return;
    }
    const std::lock_guard<std::mutex> guard(m_lock);
    if (m_error) std::rethrow_exception(m_error);
    m_queue.push_back(std::move(work));
    ++m_pending;
    noteCommitWaiting();
    if (m_threadWaits) m_threadWakes.notify_one();
  }

  // Once no more than kWaiting pieces wait.
  void waitForRoom() {
    if (!m_thread.joinable()) return;
    std::unique_lock<std::mutex> lock(m_lock);
    if (!m_error && m_pending > kWaiting) {
      ++m_callersWaiting;
      m_callerWakes.wait(lock, [&] { return m_error || m_pending <= kWaiting; });
      --m_callersWaiting;
    }
    if (m_error) std::rethrow_exception(m_error);
  }

  // Once every piece given is done; throws the first exception of one.
  void finish() {
    if (m_thread.joinable()) {
      {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_closing = true;
        if (m_threadWaits) m_threadWakes.notify_one();
      }
      m_thread.join();
    }
    if (std::exception_ptr error = std::exchange(m_error, nullptr)) std::rethrow_exception(error);
  }

 private:
  static constexpr std::size_t kWaiting = 8;

  void start() {
    m_threaded = false;
    auto body = [this] {
      // A signal's handler waits for this thread to put the waiting pictures in place.
      becomeCommitThread();
      std::deque<std::function<void()>> batch;
      std::unique_lock<std::mutex> lock(m_lock);
      for (;;) {
        if (m_queue.empty() && !m_closing) {
          m_threadWaits = true;
          m_threadWakes.wait(lock, [&] { return m_closing || !m_queue.empty(); });
          m_threadWaits = false;
        }
        if (m_queue.empty()) return;
        batch.swap(m_queue);
        const bool failed = m_error != nullptr;
        lock.unlock();
        std::exception_ptr error;
        std::size_t done = 0;
        for (std::function<void()>& work : batch) {
          ++done;
          if (!failed && !error) {
            try {
              work();
            } catch (...) {
              error = std::current_exception();
            }
          }
          work = nullptr;
          noteCommitDone();
        }
        batch.clear();
        lock.lock();
        if (error && !m_error) m_error = error;
        m_pending -= done;
        if (m_callersWaiting) m_callerWakes.notify_all();
      }
    };
    try {
      m_thread = m_maker ? m_maker(body) : std::thread(body);
    } catch (const std::system_error&) {
      // The work is done on the caller's thread.
    }
  }

  bool m_threaded;
  ThreadMaker m_maker;
  std::mutex m_lock;
  std::condition_variable m_threadWakes;
  std::condition_variable m_callerWakes;
  std::deque<std::function<void()>> m_queue;
  std::size_t m_pending = 0;  // queued or taken by the thread, not yet done
  bool m_threadWaits = false;
  int m_callersWaiting = 0;
  bool m_closing = false;
  std::exception_ptr m_error;
  std::thread m_thread;
};

CFinishPage::CFinishPage(CIMGOpenDwg& settings, std::ostream& log, std::ostream& errors)
    : m_settings(settings), m_log(log), m_errors(errors) {}

void CFinishPage::collectSettingsFromConverter() {
  // Layers a user's list switches off are no surprise in the pictures.
  if (const std::string note = m_settings.offLayersNote(); !note.empty())
    (m_settings.offLayersError != 0 ? m_errors : m_log) << escapedText(note) << '\n';
  m_outputFolder = m_settings.OutputFolder;
  m_namingChoice = m_settings.OutputFileType;
  buildFileList();
  m_settings.prepareMetafileDc();
  int width = 0;
  int height = 0;
  m_settings.outputPixelSize(width, height);
  m_postfix = m_namingChoice == 1 ? postfixOf(width, height) : std::string();
}

void CFinishPage::reportSearchFailure(const std::string& folder, int error) {
  m_outcome.searchFailed = true;
  // Each pattern searches the folder again: one line for the folder.
  if (!m_failedFolders.insert(folder).second) return;
  m_errors << "Cannot search the folder " << escapedText(folder) << ": " << std::strerror(error) << '\n';
}

void CFinishPage::buildFileList() {
  m_fileList.clear();
  m_inputIsNoFolder = false;
  m_rootUnsearchable = false;
  m_failedFolders.clear();
  m_skipped = {};
  m_visited.clear();
  m_relativeFolderOf.clear();
  m_rootRealPath.clear();
  if (m_settings.ConvertType != 0) {
    m_fileList.push_back(m_settings.ConverFolder);
    // The files a drawing names are found beside it.
    const std::size_t slash = m_settings.ConverFolder.rfind('/');
    m_rootRealPath =
        realPathOf(slash == std::string::npos ? std::string(".") : m_settings.ConverFolder.substr(0, slash + 1));
    return;
  }
  // On Linux "/" alone separates: a folder named as written is that folder.
  std::string folder = m_settings.ConverFolder;
  stripTrailingWhiteSpace(folder);
  folder = resolvePathIgnoringCase(folder);
  folder = withFinalSlash(folder);
  FileStatus status;
  if (!queryFileStatus(folder, status) || !status.isDirectory) {
    m_outcome.searchFailed = true;
    m_rootUnsearchable = true;
    FileStatus given;
    std::string plain = m_settings.ConverFolder;
    stripTrailingWhiteSpace(plain);
    m_inputIsNoFolder = queryFileStatus(resolvePathIgnoringCase(plain), given) && !given.isDirectory;
    if (m_inputIsNoFolder) {
      m_errors << "The input folder " << escapedText(m_settings.ConverFolder)
               << " is not a folder: a folder job (/D) converts the drawings of a folder; /F converts one file\n";
    } else {
      // Said as a missing drawing is: the folder and the system's reason.
      const std::string problem = missingInputProblem(m_settings.ConverFolder, true);
      m_errors << "Get The folder failed! "
               << escapedText(problem.empty() ? "(" + m_settings.ConverFolder + ")" : problem) << '\n';
    }
    return;
  }
  m_rootRealPath = realPathOf(folder);
  // Entered as the folder's text as stored, a separator and the name.
  addFilesByPatternIn(folder, m_settings.ConverFolder + "/", std::string());
  m_rootUnsearchable = m_failedFolders.count(folder) != 0;
  if (m_rootUnsearchable || m_settings.SubFolder == 0) return;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  if (fileIdentity(folder, device, inode)) m_visited.insert({device, inode});
  scanSubfolders(folder, std::string(), 0);
}

void CFinishPage::addFilesByPatternIn(const std::string& folder, const std::string& prefix,
                                      const std::string& relative) {
  const std::pair<int, const char*> patterns[] = {{m_settings.DWG, "*.dwg"},
                                                  {m_settings.DXF, "*.dxf"},
                                                  {m_settings.DWF, "*.dwf"},
                                                  {m_settings.DWF, "*.dwfx"},
                                                  {m_settings.DWF, "*.w2d"}};
  for (const auto& [enabled, pattern] : patterns) {
    if (enabled == 0) continue;
    std::vector<DirectoryEntry> entries;
    if (const int error = searchDirectory(folder, pattern, entries)) reportSearchFailure(folder, error);
    // A folder named like a drawing is no drawing.
    for (const DirectoryEntry& entry : entries) {
      if (!entry.isRegularFile) continue;
      // A link to a file outside the input folder is refused as a link to a folder is; the drawing
      // it stands for is not converted, so it counts as failed.
      if (!m_rootRealPath.empty() &&
          !isPathInsideFolder(realPathOf(withFinalSlash(folder) + entry.name), m_rootRealPath)) {
        m_errors << "The file " << escapedText(withFinalSlash(folder) + entry.name)
                 << " leads outside the input folder; it is not converted\n";
        ++m_outcome.failed;
        continue;
      }
      m_fileList.push_back(prefix + entry.name);
      m_relativeFolderOf[m_fileList.back()] = relative;
    }
  }
  countSkippedIn(folder);
}

void CFinishPage::countSkippedIn(const std::string& folder) {
  const std::tuple<int, const char*, std::size_t> patterns[] = {{m_settings.DWG, "*.dwg", 0},
                                                                {m_settings.DXF, "*.dxf", 1},
                                                                {m_settings.DWF, "*.dwf", 2},
                                                                {m_settings.DWF, "*.dwfx", 2},
                                                                {m_settings.DWF, "*.w2d", 2}};
  for (const auto& [enabled, pattern, type] : patterns) {
    if (enabled != 0 || m_failedFolders.count(folder)) continue;
    std::vector<DirectoryEntry> entries;
    if (searchDirectory(folder, pattern, entries) != 0) continue;
    for (const DirectoryEntry& entry : entries)
      if (entry.isRegularFile) ++m_skipped[type];
  }
}

std::string CFinishPage::skippedText(int count, const char* type) {
  if (count <= 0) return std::string();
  return std::to_string(count) + " " + type + (count == 1 ? " file" : " files") + " skipped: " + type +
         " :0 in the settings";
}

std::vector<std::string> CFinishPage::skippedLines() const {
  static const char* const kTypes[] = {"DWG", "DXF", "DWF"};
  std::vector<std::string> lines;
  for (std::size_t type = 0; type < m_skipped.size(); ++type)
    if (std::string text = skippedText(m_skipped[type], kTypes[type]); !text.empty()) lines.push_back(std::move(text));
  return lines;
}

std::string CFinishPage::summaryText(const BatchOutcome& outcome, bool layouts, int notConverted) {
  auto counted = [](int n, const char* one, const char* many) { return std::to_string(n) + (n == 1 ? one : many); };
  std::string text = notConverted > 0 ? "Conversion stopped: " : "Conversion done: ";
  if (!layouts) {
    text += counted(outcome.converted, " drawing", " drawings") + " converted, " + std::to_string(outcome.failed) +
            " failed, ";
  } else {
    // The layouts, then the drawings: each count says what it counts.
    text += counted(outcome.converted, " layout", " layouts") + " converted, " + std::to_string(outcome.failed) +
            " failed; " + counted(outcome.failedDrawings, " drawing", " drawings") + " failed, ";
  }
  if (notConverted > 0) text += std::to_string(notConverted) + " not converted, ";
  return text + std::to_string(outcome.skipped) + " skipped.";
}

void CFinishPage::scanSubfolders(const std::string& folder, const std::string& relative, int depth) {
  if (depth >= kMaxFolderDepth) {
    m_outcome.searchFailed = true;
    m_errors << "The folder " << escapedText(folder) << " lies more than " << kMaxFolderDepth
             << " levels deep; its subfolders are not searched\n";
    return;
  }
  std::vector<DirectoryEntry> entries;
  if (const int error = searchDirectory(folder, "*.*", entries)) reportSearchFailure(folder, error);
  for (const DirectoryEntry& entry : entries) {
    if (!entry.isDirectory) continue;
    // A folder reached again (a link back up the tree, or a second link to it) is walked once.
    if (!m_visited.insert({entry.device, entry.inode}).second) continue;
    // A link to a folder outside the input folder is not followed: the batch reads only what
    // lies inside it.
    if (!m_rootRealPath.empty() &&
        !isPathInsideFolder(realPathOf(withFinalSlash(folder) + entry.name), m_rootRealPath)) {
      m_errors << "The folder " << escapedText(withFinalSlash(folder) + entry.name)
               << " leads outside the input folder; it is not searched\n";
      continue;
    }
    const std::string subfolder = withFinalSlash(folder) + entry.name;
    addFilesByPatternIn(subfolder, subfolder + "/", relative + entry.name + "/");
    scanSubfolders(subfolder, relative + entry.name + "/", depth + 1);
  }
}

std::string CFinishPage::lostPrimitivesNote(int count, const std::string& firstError) {
  if (count <= 0) return std::string();
  return '\t' + std::to_string(count) + (count == 1 ? " primitive" : " primitives") +
         " could not be drawn: first error " +
         (firstError.empty() ? std::string("without a text") : escapedText(firstError));
}

std::string CFinishPage::outputBaseOf(const std::string& drawingPath) {
  const std::size_t separator = drawingPath.rfind('/');
  const std::string fullName = separator == std::string::npos ? drawingPath : drawingPath.substr(separator + 1);
  std::string name = fullName;
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  // A drawing of a subfolder is written into the same subfolder of the output folder.
  const auto relative = m_relativeFolderOf.find(drawingPath);
  const std::string folder =
      withFinalSlash(m_outputFolder) + (relative == m_relativeFolderOf.end() ? "" : relative->second);
  // A second drawing of one name (a.dwg beside a.dxf) keeps its extension in its file's name.
  const std::string wanted = folder + name + m_postfix;
  const std::string given = m_names.claim({wanted, folder + fullName + m_postfix});
  m_renamed[drawingPath] = renamedNote(wanted, given);
  return given;
}

std::string CFinishPage::passwordFailureText(int code, bool couldNotAsk, bool cancelledAfterWrong) {
  if (code == eDwgFileIsEncrypted && couldNotAsk)
    return "the drawing is password-protected, and this job cannot ask for its password (no display can be "
           "opened): convert it in the wizard, which asks for the password";
  if (code == eDwgFileIsEncrypted && cancelledAfterWrong)
    return "the drawing is password-protected, and the password was cancelled after a wrong one";
  if (code == eDwgFileIsEncrypted) return "the drawing is password-protected, and no password was given";
  if (code == eThePasswordIsIncorrect) return "the drawing is password-protected, and the password given is wrong";
  return std::string();
}

std::string CFinishPage::openFailureNote(int code, const std::string& drawingPath) {
  if (code == eCanTOpenFile) {
    // The system's reason as it said it when the open failed; else as it gives it for this path now.
    if (const int error = lastOpenFailure(drawingPath)) return std::string(": ") + std::strerror(error);
    const int fd = ::open(drawingPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
      ::close(fd);
      return std::string();
    }
    return std::string(": ") + std::strerror(errno);
  }
  if (code != eInvalidFileVersion) return std::string();
  return newerFormatNote(drawingPath);
}

std::string CFinishPage::missingReferencesNote(const std::vector<std::string>& missing,
                                               const std::vector<std::string>& undrawn, std::uint64_t missingMore,
                                               std::uint64_t undrawnMore) {
  std::string note;
  const auto list = [&note](const char* head, const std::vector<std::string>& names, std::uint64_t more) {
    for (std::size_t i = 0; i < names.size(); ++i) note += (i ? ", " : head) + escapedText(names[i]);
    if (more && !names.empty()) note += ", and " + std::to_string(more) + " more";
  };
  list("\tnot found: ", missing, missingMore);
  list("\tnot drawn: ", undrawn, undrawnMore);
  return note;
}

std::string CFinishPage::moreWarningsText(std::uint64_t more) {
  return more == 1 ? std::string("1 more warning is not listed")
                   : std::to_string(more) + " more warnings are not listed";
}

std::string CFinishPage::recoveredNote(bool recovered, const std::string& normalOpenError) {
  if (!recovered) return std::string();
  return "\trecovered: the drawing opened only through recovery (" +
         (normalOpenError.empty() ? std::string("the normal open failed") : escapedText(normalOpenError)) + ")";
}

CFinishPage::DrawingRun CFinishPage::runDrawing(DrawingConversion& conversion, const std::string& drawingPath,
                                                std::string outputName) {
  DrawingRun run;
  run.drawingPath = drawingPath;
  conversion.startDrawing();
  MyServices& services = conversion.services();
  const DrawingConversion::Report& result = conversion.report();
  conversion.setOutputNames(&m_names);
  services.setReferenceRoot(m_rootRealPath);
  // The pictures are committed by describe, which a folder batch runs while this worker goes on;
  // each layout's of an every-layout job as soon as it is done.
  conversion.setDeferredCommits(&run.commits);
  // Each layout's picture is flushed, put in place and said by the batch's committer (on a thread
  // of its own while the next layout is drawn), in their order.
  if (m_settings.SpaceType == 4) {
    run.layoutsFailed = std::make_shared<int>(0);
    conversion.setLayoutDone([&](DrawingConversion::LayoutOutcome& layout) {
      {
        // A stop finds the layout's picture in the committer's hands, or still in this thread's.
        const PictureHandOver handOver;
        auto done = std::make_shared<LayoutDone>(layoutDone(run, conversion, layout));
        if (m_layoutLines)
          m_layoutLines->post([this, done] { sayLayout(*done); });
        else
          sayLayout(*done);
      }
      if (m_layoutLines) m_layoutLines->waitForRoom();
    });
  }
  deferFileFlushes(true);
  std::string failure;
  bool converted = false;
  try {
    // A FIFO or a device would make the batch wait or read for ever.
    failure = notRegularFileProblem(drawingPath);
    // A drawing of a subfolder goes into the same subfolder of the output folder.
    const auto relative = m_relativeFolderOf.find(drawingPath);
    if (failure.empty() && relative != m_relativeFolderOf.end() && !relative->second.empty()) {
      const std::lock_guard<std::mutex> lock(m_folderMutex);
      failure = prepareOutputSubfolders(m_outputFolder, relative->second);
    }
    if (failure.empty()) converted = conversion.convertOneDrawing(drawingPath, outputName, failure) != 0;
  } catch (const std::bad_alloc&) {
    failure = outOfMemoryText(conversion.settings().MemoryLimitMB);
    run.outOfMemory = true;
  } catch (const MyServices::PromptOnOtherThread& error) {
    failure = error.what();
    run.needsPromptThread = true;
  } catch (const OdError& error) {
    run.outOfMemory = error.code() == eOutOfMemory;
    failure = run.outOfMemory ? outOfMemoryText(conversion.settings().MemoryLimitMB)
                              : passwordFailureText(error.code(), services.passwordCouldNotBeAsked(),
                                                    services.passwordCancelledAfterWrong());
    if (failure.empty()) failure = narrowText(error.fullDescription()) + openFailureNote(error.code(), drawingPath);
  } catch (const std::exception& error) {
    failure = error.what();
  } catch (...) {
    failure = "an unknown error";
  }
  conversion.setOutputNames(nullptr);
  conversion.setDeferredCommits(nullptr);
  conversion.setLayoutDone(nullptr);
  deferFileFlushes(false);
  run.outputName = outputName;
  run.converted = converted;
  run.failure = failure;
  run.recovered = drawingNotes(conversion);
  run.missingFonts = services.missingFonts();
  run.layoutNote = result.layoutNote;
  run.failedPrimitives = result.failedPrimitives;
  run.firstPrimitiveFailure = result.firstPrimitiveFailure;
  run.warnings = services.warnings();
  if (const std::uint64_t more = services.warningsNotListed()) run.warnings.push_back(moreWarningsText(more));
  for (std::string& repaired : services.repairReport().warnings()) run.warnings.push_back(std::move(repaired));
  return run;
}

std::string CFinishPage::drawingNotes(DrawingConversion& conversion) {
  const DrawingConversion::Report& result = conversion.report();
  const MyServices& services = conversion.services();
  return recoveredNote(result.lastOpenRecovered, result.lastOpenError) +
         missingReferencesNote(services.missingReferencesShown(), services.undrawnReferencesShown(),
                               services.missingReferencesNotListed(), services.undrawnReferencesNotListed());
}

CFinishPage::CommitterInUse::CommitterInUse(CFinishPage& page, LayoutCommitter& committer)
    : m_page(page), m_previous(std::exchange(page.m_layoutLines, &committer)) {}

CFinishPage::CommitterInUse::~CommitterInUse() { m_page.m_layoutLines = m_previous; }

void CFinishPage::countFailedDrawing(DrawingReport& drawing) const {
  (m_settings.SpaceType == 4 ? drawing.failedDrawings : drawing.failed) += 1;
}

void CFinishPage::flushWaitingPictures(DrawingRun& run) {
  // Those of a drawing that failed are dropped.
  if (!run.converted) run.commits.clear();
  flushPictures(run.commits, run.commitFailures);
}

void CFinishPage::flushPictures(std::vector<std::unique_ptr<OutputFileCommit>>& pictures, CommitFailures& failures) {
  for (auto file = pictures.begin(); file != pictures.end();) {
    std::string reason;
    if ((*file)->flush(reason)) {
      ++file;
      continue;
    }
    failures.emplace_back((*file)->finalPath(), reason);
    file = pictures.erase(file);
  }
}

void CFinishPage::commitPictures(std::vector<std::unique_ptr<OutputFileCommit>>& pictures, CommitFailures& failures) {
  for (std::unique_ptr<OutputFileCommit>& file : pictures) {
    std::string reason;
    if (!file->commit(reason)) failures.emplace_back(file->finalPath(), reason);
  }
  pictures.clear();
}

namespace {

// Why the picture the conversion reported as written does not stand under its name: its commit
// failed, or nothing is there. Empty when it stands.
std::string pictureProblem(const std::vector<std::pair<std::string, std::string>>& commitFailures,
                           const std::string& name) {
  for (const auto& [file, reason] : commitFailures)
    if (file == name) return "the picture could not be written to " + name + ": " + reason;
  FileStatus status;
  // Success is only reported for a file that is there.
  if (!(queryFileStatus(name, status) && status.isRegularFile))
    return "the conversion reported the file " + name + ", which was not written";
  return std::string();
}

}  // namespace

CFinishPage::LayoutDone CFinishPage::layoutDone(DrawingRun& run, DrawingConversion& conversion,
                                                DrawingConversion::LayoutOutcome& layout) {
  run.layoutsSaid = true;
  LayoutDone done;
  // Its picture is the one the run holds waiting; that of a layout that failed is dropped.
  done.pictures = std::move(run.commits);
  run.commits.clear();
  if (!layout.written) done.pictures.clear();
  done.layout = std::move(layout);
  done.drawingPath = run.drawingPath;
  const auto renamed = m_renamed.find(run.drawingPath);
  if (renamed != m_renamed.end()) done.renamed = renamed->second;
  // The fonts found missing since the last line, before the line they belong to.
  const std::string& fonts = conversion.services().missingFonts();
  if (fonts.size() > run.fontsSaid) {
    done.fontsLine = "Can not find font " + escapedText(fonts.substr(run.fontsSaid)) + " in font path.\n";
    run.fontsSaid = fonts.size();
  }
  done.notes = drawingNotes(conversion);
  done.failed = run.layoutsFailed;
  return done;
}

void CFinishPage::sayLayout(LayoutDone& done) {
  // Flushed first (the slow part of the commit), then put in place and said as one.
  CommitFailures failures;
  flushPictures(done.pictures, failures);
  const BatchReportSection section;
  commitPictures(done.pictures, failures);
  const DrawingConversion::LayoutOutcome& layout = done.layout;
  DrawingReport drawing;
  drawing.finishesDrawing = false;
  std::ostringstream log;
  std::ostringstream errors;
  log << done.fontsLine;
  const std::string drawingPath = escapedText(done.drawingPath);
  const std::string layoutName = escapedText(layout.layout);
  const std::string lost = lostPrimitivesNote(layout.failedPrimitives, layout.firstPrimitiveFailure);
  std::string failure = layout.failure;
  bool written = layout.written;
  if (written) {
    failure = pictureProblem(failures, layout.outputName);
    written = failure.empty();
  }
  if (written) {
    drawing.converted = 1;
    log << "Convert file " << drawingPath << " layout " << layoutName << " => ... \tfile "
        << escapedText(layout.outputName) << done.renamed << layout.note << done.notes << lost << '\n';
  } else {
    drawing.failed = 1;
    if (done.failed) ++*done.failed;
    log << "Convert file " << drawingPath << " layout " << layoutName << " failed!" << done.notes << lost << '\n';
    errors << drawingPath << " layout " << layoutName << ": "
           << (failure.empty() ? std::string("not converted") : escapedText(failure)) << '\n';
  }
  drawing.log = log.str();
  drawing.errors = errors.str();
  report(drawing);
}

CFinishPage::DrawingReport CFinishPage::describe(DrawingRun& run) {
  // The pictures left waiting are put under their names first: the line says what stands on the
  // disk. Those of a drawing that failed are dropped.
  if (!run.converted) run.commits.clear();
  commitPictures(run.commits, run.commitFailures);
  DrawingReport result;
  std::ostringstream log;
  std::ostringstream errors;
  // Names come from folders and drawings: written escaped, none of them ends a line.
  const std::string drawingPath = escapedText(run.drawingPath);
  const std::string outputName = escapedText(run.outputName);
  bool converted = run.converted;
  std::string failure = run.failure;
  // Each layout's lines were said as it was done: the rest of the drawing's follow.
  const bool layoutsSaid = converted && run.layoutsSaid;
  if (converted && !layoutsSaid) {
    failure = pictureProblem(run.commitFailures, run.outputName);
    converted = failure.empty();
  }
  const std::string& recovered = run.recovered;
  // The fonts a drawing lacks come before its line, so that a reader knows whose they are.
  if (run.missingFonts.size() > run.fontsSaid)
    log << "Can not find font " << escapedText(run.missingFonts.substr(run.fontsSaid)) << " in font path.\n";
  const auto renamed = m_renamed.find(run.drawingPath);
  const std::string renamedText = renamed == m_renamed.end() ? std::string() : renamed->second;
  const std::string lost = lostPrimitivesNote(run.failedPrimitives, run.firstPrimitiveFailure);
  if (layoutsSaid) {
    converted = !run.layoutsFailed || *run.layoutsFailed == 0;
  } else if (converted) {
    ++result.converted;
    log << "Convert file " << drawingPath << " => ... \tfile " << outputName << renamedText << recovered
        << run.layoutNote << lost << '\n';
  } else {
    countFailedDrawing(result);
    log << "Convert file " << drawingPath << " failed!" << recovered << lost << '\n';
    errors << drawingPath << ": " << (failure.empty() ? std::string("not converted") : escapedText(failure)) << '\n';
  }
  for (const std::string& warning : run.warnings) log << "Warning: " << escapedText(warning) << '\n';
  result.log = log.str();
  result.errors = errors.str();
  result.allConverted = converted;
  result.outOfMemory = run.outOfMemory;
  result.needsPromptThread = run.needsPromptThread;
  return result;
}

bool CFinishPage::report(const DrawingReport& drawing) {
  const std::lock_guard<std::mutex> guard(m_reportMutex);
  const BatchReportSection section;
  m_outcome.converted += drawing.converted;
  m_outcome.failed += drawing.failed;
  m_outcome.failedDrawings += drawing.failedDrawings;
  noteBatchCounted(drawing.converted, drawing.failed, drawing.failedDrawings, drawing.finishesDrawing);
  if (drawing.place == 0) {
    m_log << drawing.log;
  } else {
    // Each line led by the drawing's place, so that the list's order can be rebuilt from lines
    // that come as drawings finish.
    const std::string place = "[" + std::to_string(drawing.place) + "/" + std::to_string(drawing.listed) + "] ";
    std::size_t from = 0;
    while (from < drawing.log.size()) {
      const std::size_t end = drawing.log.find('\n', from);
      const std::size_t stop = end == std::string::npos ? drawing.log.size() : end + 1;
      m_log << place;
      m_log.write(drawing.log.data() + from, static_cast<std::streamsize>(stop - from));
      from = stop;
    }
  }
  m_log.flush();
  m_errors << drawing.errors;
  m_errors.flush();
  return drawing.allConverted;
}

bool CFinishPage::convertOne(const std::string& drawingPath, std::string outputName) {
  LayoutCommitter committer(true, m_settings.batchThreadMaker());
  DrawingRun run;
  {
    const CommitterInUse inUse(*this, committer);
    run = runDrawing(m_settings.conversion(), drawingPath, std::move(outputName));
    // Its layouts' lines come before the rest of its lines.
    committer.finish();
  }
  flushWaitingPictures(run);
  // From the pictures put under their names to the drawing's counted lines, as one.
  const BatchReportSection section;
  return report(describe(run));
}

void CFinishPage::endBatch() { m_settings.services.forgetPasswords(); }

CFinishPage::~CFinishPage() { endBatch(); }

int CFinishPage::batchWorkerCount(std::size_t drawings) const {
  if (drawings < 2 || m_settings.SpaceType == 4) return 1;
  long count = m_settings.BatchWorkers;
  if (count <= 0) {
    count = processCores();
  }
  // Each worker holds a drawing and its picture: a bound whatever the setting says.
  count = std::clamp<long>(count, 1, kMaxBatchWorkers);
  return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(count), drawings));
}

std::vector<std::size_t> CFinishPage::batchSchedule(const std::vector<std::string>& drawings) {
  // A file that cannot be queried counts as empty: it fails quickly.
  std::vector<std::int64_t> sizes(drawings.size(), 0);
  for (std::size_t i = 0; i < drawings.size(); ++i) {
    FileStatus status;
    if (queryFileStatus(drawings[i], status) && status.isRegularFile) sizes[i] = status.size;
  }
  std::vector<std::size_t> order(drawings.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; });
  return order;
}

namespace {

// Pictures written whole that wait for their flush and rename, for each worker at most; a worker
// that would add one more waits (the disk is then slower than every worker together). Each holds
// its file open until committed.
constexpr std::size_t kWaitingCommitsPerWorker = 2;
// Threads that flush and rename at most: each spends its time waiting on the disk.
constexpr int kMostCommitThreads = 8;

}  // namespace

void CFinishPage::convertOnWorkers(const std::vector<std::pair<std::string, std::string>>& jobs, int workers) {
  // Each worker converts with services and a conversion of its own, all of one copy of the
  // settings, which nothing changes while the batch runs.
  const ConverterSettings settings = m_settings.settings();
  struct Worker {
    OdStaticRxObject<MyServices> services;
    std::unique_ptr<DrawingConversion> conversion;
  };
  std::vector<std::unique_ptr<Worker>> pool;
  for (int i = 0; workers > 1 && i < workers; ++i) {
    auto worker = std::make_unique<Worker>();
    // One password cache for the run: a password typed once opens every drawing that shares it.
    worker->services.sharePasswordCache(m_settings.services);
    worker->conversion = m_settings.makeConversion(settings, worker->services);
    worker->conversion->prepareMetafileDc();
    pool.push_back(std::move(worker));
  }
  const bool several = !pool.empty();
  // What the drawings in flight left until their commit; whether each drawing's lines were said.
  std::mutex runsMutex;
  std::map<std::size_t, DrawingRun> runs;
  std::vector<char> reported(jobs.size(), 0);
  auto convert = [&](std::size_t index, int worker) {
    DrawingConversion& conversion =
        several ? *pool[static_cast<std::size_t>(worker)]->conversion : m_settings.conversion();
    DrawingRun run;
    {
      // Counted busy, so that a picture's encoder takes only the cores no drawing holds.
      const BusyCore core;
      run = runDrawing(conversion, jobs[index].first, jobs[index].second);
    }
    // Alone, or where the password prompt runs: memory the drawings in flight share ran out while
    // others were in flight (a drawing's own limit gives it the same alone), or a worker met a
    // protected drawing.
    const bool again = (run.outOfMemory && m_settings.MemoryLimitMB <= 0) || run.needsPromptThread;
    const std::lock_guard<std::mutex> guard(runsMutex);
    runs[index] = std::move(run);
    return again ? BatchScheduler::Next::kAgainAlone : BatchScheduler::Next::kCommit;
  };
  auto place = [&](DrawingReport& drawing, std::size_t index) {
    // Drawings on several workers finish out of list order: their place leads their lines.
    if (several) {
      drawing.place = index + 1;
      drawing.listed = jobs.size();
    }
  };
  // Every layout a picture: each drawing's lines after its layouts', through the batch's committer,
  // while the worker goes on to the next drawing.
  const bool layouts = m_settings.SpaceType == 4;
  LayoutCommitter committer(layouts, m_settings.batchThreadMaker());
  const CommitterInUse inUse(*this, committer);
  auto commit = [&](std::size_t index) {
    auto run = std::make_shared<DrawingRun>();
    {
      const std::lock_guard<std::mutex> guard(runsMutex);
      const auto found = runs.find(index);
      if (found != runs.end()) {
        *run = std::move(found->second);
        runs.erase(found);
      }
    }
    auto say = [this, &place, &reported, index, run] {
      flushWaitingPictures(*run);
      // From the pictures put under their names to the drawing's counted lines, as one: a stop
      // leaves no picture that neither the log nor the count line names.
      const BatchReportSection section;
      DrawingReport drawing;
      try {
        drawing = describe(*run);
      } catch (const std::exception& error) {
        // Out of memory while saying what it did: the drawing fails, the batch goes on.
        drawing = DrawingReport();
        countFailedDrawing(drawing);
        drawing.log = "Convert file " + escapedText(run->drawingPath) + " failed!\n";
        drawing.errors = escapedText(run->drawingPath) + ": " + escapedText(error.what()) + "\n";
      }
      place(drawing, index);
      // Counted as the report begins: a report cut short still counts its drawing once.
      reported[index] = 1;
      report(drawing);
    };
    if (layouts) {
      committer.post(say);
      committer.waitForRoom();
    } else {
      say();
    }
  };
  // The engine locks its shared structures while more than one thread uses it.
  struct RunningThreads {
    RunningThreads() { runningThreadsCounter().increment(); }
    ~RunningThreads() { runningThreadsCounter().decrement(); }
  };
  std::optional<RunningThreads> running;
  if (several) running.emplace();
  // Every layout a picture: each layout is committed as it is done, and its drawing's last lines
  // come before the next drawing's.
  const int commitThreads =
      m_settings.SpaceType == 4 ? 0 : std::clamp(static_cast<int>(pool.size()), 1, kMostCommitThreads);
  std::string stopped;
  {
    BatchScheduler scheduler(jobs.size(), several ? workers : 1, commitThreads, kWaitingCommitsPerWorker);
    if (ThreadMaker maker = m_settings.batchThreadMaker()) scheduler.setThreadMaker(std::move(maker));
    if (several) {
      std::vector<std::string> drawings;
      drawings.reserve(jobs.size());
      for (const auto& job : jobs) drawings.push_back(job.first);
      scheduler.setOrder(batchSchedule(drawings));
      // Said once, before any drawing's lines: the system refused a thread the batch asked for.
      scheduler.setStarted([&] {
        const std::string note = scheduler.fewerWorkersNote();
        if (note.empty()) return;
        m_errors << escapedText(note) << '\n';
        m_errors.flush();
      });
    }
    try {
      scheduler.run(convert, commit);
    } catch (const std::exception& error) {
      stopped = error.what();
    } catch (...) {
      stopped = "an unknown error";
    }
  }
  // What the committer has yet to say comes before the batch's end.
  try {
    committer.finish();
  } catch (const std::exception& error) {
    if (stopped.empty()) stopped = error.what();
  } catch (...) {
    if (stopped.empty()) stopped = "an unknown error";
  }
  if (stopped.empty()) return;
  // The drawings the batch did not reach fail, so that the counts hold every listed drawing.
  m_errors << "The batch stopped: " << escapedText(stopped) << '\n';
  for (std::size_t index = 0; index < jobs.size(); ++index) {
    if (reported[index]) continue;
    DrawingReport drawing;
    countFailedDrawing(drawing);
    drawing.log = "Convert file " + escapedText(jobs[index].first) + " failed!\n";
    drawing.errors = escapedText(jobs[index].first) + ": not converted: the batch stopped\n";
    place(drawing, index);
    try {
      report(drawing);
    } catch (...) {
      // Counted already; a log that cannot be written says nothing more.
    }
  }
}

BatchOutcome CFinishPage::runBatchSilently() {
  m_outcome = BatchOutcome();
  m_names.clear();
  m_renamed.clear();
  collectSettingsFromConverter();
  for (std::size_t type = 0; type < m_skipped.size(); ++type) m_outcome.skipped += m_skipped[type];
  // An input that is no folder, or that cannot be searched, said so already: one message.
  if (m_fileList.empty() && !m_inputIsNoFolder && !m_rootUnsearchable) m_errors << "No files to convert!\n";
  for (const std::string& line : skippedLines()) m_errors << line << '\n';
  // A job that writes nothing makes no output folder: one without drawings, or one whose drawing
  // is not there or is no file (a folder given with /F); it fails as such below.
  std::string folderProblem;
  const bool nothingToWrite =
      m_fileList.empty() || (m_settings.ConvertType != 0 && !inputFileProblem(m_fileList.front()).empty());
  if (!nothingToWrite) folderProblem = prepareOutputFolder(m_outputFolder);
  const bool layouts = m_settings.SpaceType == 4;
  if (!folderProblem.empty()) {
    m_errors << escapedText(folderProblem) << ".\n";
    m_outcome.notStarted = true;
  } else if (!m_fileList.empty()) {
    noteBatchStarted(static_cast<int>(m_fileList.size()), layouts);
    if (m_settings.ConvertType != 0) {
      convertOne(m_fileList.front(), m_outputFolder);
    } else {
      stripTrailingWhiteSpace(m_outputFolder);
      m_outputFolder = withFinalSlash(m_outputFolder);
      // Every base is claimed in list order before any drawing converts, so names do not depend on
      // which worker finishes first.
      std::vector<std::pair<std::string, std::string>> jobs;
      jobs.reserve(m_fileList.size());
      for (const std::string& drawing : m_fileList) jobs.emplace_back(drawing, outputBaseOf(drawing));
      convertOnWorkers(jobs, batchWorkerCount(jobs.size()));
    }
    noteBatchEnded();
  }
  // Every job ends with its counts, one that ended early too.
  m_errors << summaryText(m_outcome, layouts) << '\n';
  m_settings.closeMetafileDc();
  m_fileList.clear();
  endBatch();
  return m_outcome;
}
