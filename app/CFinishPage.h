#pragma once
// The batch driver: turns the settings into a list of drawings and converts them one after the
// other, each through the one-drawing conversion, logging one line per drawing. The wizard's last
// page runs it behind its "Convert Now!" button; the command line runs it without a window
// (runBatchSilently). The page's window parts come with the wizard.

#include <array>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/CIMGOpenDwg.h"
#include "app/OutputFileCommit.h"
#include "app/OutputNaming.h"

// What a batch did.
struct BatchOutcome {
  // Drawings, or with every layout a picture of its own (SpaceType 4) layouts.
  int converted = 0;
  int failed = 0;
  // With every layout a picture of its own, the drawings that gave none (not opened, no layout).
  int failedDrawings = 0;
  // Drawings of the folder whose type the settings do not take.
  int skipped = 0;
  // The input folder could not be searched, or a folder of it could not: drawings may be missing.
  bool searchFailed = false;
  // The job could not start (the output folder cannot be made): nothing was converted.
  bool notStarted = false;
  // Every listed drawing converted, and a folder that held drawings gave at least one picture.
  bool allConverted() const {
    return failed == 0 && failedDrawings == 0 && !searchFailed && !notStarted && !(converted == 0 && skipped > 0);
  }
};

class CFinishPage {
 public:
  // The log lines go to the first stream, errors (with the engine's texts) to the second.
  CFinishPage(CIMGOpenDwg& settings, std::ostream& log, std::ostream& errors);

  // The command line's batch: settings as the converter holds them, no window.
  BatchOutcome runBatchSilently();

  // The parts of a batch, in the order it runs them.
  // The output folder and naming choice from the settings, the file list, the batch's metafile
  // context and the postfix.
  void collectSettingsFromConverter();
  // The drawings of the settings: the one file, or the matches of the chosen types in the folder
  // (and its subfolders when SubFolder is set), depth first.
  void buildFileList();
  // The output base of a drawing: the output folder, the drawing's subfolder below the input
  // folder, the drawing's name without its last extension, and the postfix. A base an earlier
  // drawing of the batch holds gives way to the name with its extension (a.dxf beside a.dwg), so
  // that nothing is written twice; the drawing's log line says so. Claims the name it answers.
  std::string outputBaseOf(const std::string& drawingPath);
  // What a drawing's log line adds when only recovery opened it.
  static std::string recoveredNote(bool recovered, const std::string& normalOpenError);
  // Why a drawing failed when its password is the reason (an OdResult code, whether no prompt
  // could ask for it, and whether the prompt was cancelled after a wrong password); empty for other
  // codes.
  static std::string passwordFailureText(int code, bool couldNotAsk, bool cancelledAfterWrong = false);
  // The line that says how many drawings of a type the settings left out ("37 DXF files skipped:
  // DXF :0 in the settings"); empty for none.
  static std::string skippedText(int count, const char* type);
  // The job's last line: "Conversion done: 3 drawings converted, 1 failed, 37 skipped."; when each
  // layout is a picture, the layouts, then the drawings that gave none and those skipped:
  // "Conversion done: 5 layouts converted, 1 failed; 1 drawing failed, 37 skipped.". A job stopped
  // before it reached some drawings counts them too ("Conversion stopped: ..., 2 not converted, 37
  // skipped.").
  static std::string summaryText(const BatchOutcome& outcome, bool layouts, int notConverted = 0);
  // What the failure of a drawing that did not open adds to the engine's text: the system's reason
  // for "Can't open file", and for "Invalid file version" that the drawing's format is newer than
  // this program reads. Empty otherwise.
  static std::string openFailureNote(int code, const std::string& drawingPath);
  // What a drawing's log line adds for the files it refers to that were not found, then for those
  // found but not drawn: empty for none, else a tab and "not found: referenced drawing a.dwg,
  // image b.png", and a tab and "not drawn: image c.png (why)"; each list that was cut says how many
  // more there were (", and 3 more").
  static std::string missingReferencesNote(const std::vector<std::string>& missing,
                                           const std::vector<std::string>& undrawn = {}, std::uint64_t missingMore = 0,
                                           std::uint64_t undrawnMore = 0);
  // The line after a drawing's warnings that were cut: "3 more warnings are not listed".
  static std::string moreWarningsText(std::uint64_t more);
  // What a drawing's log line adds when primitives were lost: empty for none, else a tab and
  // "n primitives could not be drawn: first error ...".
  static std::string lostPrimitivesNote(int count, const std::string& firstError);
  // Converts one drawing and logs its line; any exception fails that drawing only.
  bool convertOne(const std::string& drawingPath, std::string outputName);
  // Wipes the passwords the batch's drawings were opened with (the run's cache); the driver's end
  // does it too.
  void endBatch();
  ~CFinishPage();
  // How many drawings a folder batch of this many converts at once: BatchWorkers, or one per core
  // the process may run on; one when the drawings share something while they convert (all layouts
  // claim their names as they go, an explicit memory limit bounds the one drawing in flight).
  int batchWorkerCount(std::size_t drawings) const;
  // The order in which workers take the drawings: the largest file first (ties in list order), so
  // that no long drawing starts last while the others sit idle. The log keeps list order.
  static std::vector<std::size_t> batchSchedule(const std::vector<std::string>& drawings);

  const std::vector<std::string>& fileList() const { return m_fileList; }
  // The drawings of each type (DWG, DXF, DWF) the settings left out of the list.
  const std::array<int, 3>& skippedByType() const { return m_skipped; }
  // A line for each type of drawing the settings left out of the folder, naming its key.
  std::vector<std::string> skippedLines() const;
  const std::string& postfix() const { return m_postfix; }
  const BatchOutcome& outcome() const { return m_outcome; }

 private:
  using CommitFailures = std::vector<std::pair<std::string, std::string>>;  // file, reason
  // What one drawing's conversion logged and counted, kept until its turn in the log comes.
  struct DrawingReport {
    // The drawing's place in the list (from 1), and the list's length; 0 outside a folder batch.
    std::size_t place = 0;
    std::size_t listed = 0;
    std::string log;
    std::string errors;
    // Drawings, or layouts and the drawings that gave no layout (SpaceType 4).
    int converted = 0;
    int failed = 0;
    int failedDrawings = 0;
    // The drawing's last lines; a layout's are said before the rest of its drawing's.
    bool finishesDrawing = true;
    bool allConverted = false;
    // Memory ran out while other drawings were in flight: converted again alone.
    bool outOfMemory = false;
    // A worker thread met a password-protected drawing: converted again on the prompt's thread.
    bool needsPromptThread = false;
  };
  // What a conversion left, before its pictures are committed.
  struct DrawingRun {
    std::string drawingPath;
    std::string outputName;
    bool converted = false;
    std::string failure;
    bool outOfMemory = false;
    bool needsPromptThread = false;
    std::string recovered;
    std::string missingFonts;
    std::string layoutNote;
    int failedPrimitives = 0;
    std::string firstPrimitiveFailure;
    std::vector<std::string> warnings;
    CommitFailures commitFailures;
    std::vector<std::unique_ptr<OutputFileCommit>> commits;
    // Every layout a picture (SpaceType 4): each layout's lines were said as it was done, and how
    // many of them failed; how much of the missing fonts' list their lines said.
    bool layoutsSaid = false;
    std::shared_ptr<int> layoutsFailed;
    std::size_t fontsSaid = 0;
  };
  // A layout of an every-layout drawing, done: its picture waiting for its commit, and what its
  // lines say besides the outcome, as the conversion knew it then; its drawing's count of the
  // layouts that failed.
  struct LayoutDone {
    std::vector<std::unique_ptr<OutputFileCommit>> pictures;
    DrawingConversion::LayoutOutcome layout;
    std::string drawingPath;
    std::string renamed;
    std::string fontsLine;
    std::string notes;
    std::shared_ptr<int> failed;
  };
  // Says each layout's lines, and with every layout a picture the rest of each drawing's after
  // them, in their order (CFinishPage.cpp); the one in use while it lives.
  class LayoutCommitter;
  class CommitterInUse {
   public:
    CommitterInUse(CFinishPage& page, LayoutCommitter& committer);
    ~CommitterInUse();
    CommitterInUse(const CommitterInUse&) = delete;
    CommitterInUse& operator=(const CommitterInUse&) = delete;

   private:
    CFinishPage& m_page;
    LayoutCommitter* m_previous;
  };
  DrawingRun runDrawing(DrawingConversion& conversion, const std::string& drawingPath, std::string outputName);
  // What a drawing's lines add of its open and of the files it names, as the conversion knows them.
  static std::string drawingNotes(DrawingConversion& conversion);
  // Flushes the pictures the run left waiting to the disk (the slow part of their commit), before
  // the section that puts them in place and reports; one that cannot be flushed fails.
  void flushWaitingPictures(DrawingRun& run);
  static void flushPictures(std::vector<std::unique_ptr<OutputFileCommit>>& pictures, CommitFailures& failures);
  // Puts flushed pictures under their names; one that fails is named.
  static void commitPictures(std::vector<std::unique_ptr<OutputFileCommit>>& pictures, CommitFailures& failures);
  // What the conversion knows of a layout of an every-layout drawing, as it is done; its picture
  // taken from those the run holds waiting.
  LayoutDone layoutDone(DrawingRun& run, DrawingConversion& conversion, DrawingConversion::LayoutOutcome& layout);
  // The layout's picture put in place and its lines said and counted.
  void sayLayout(LayoutDone& done);
  // A drawing that failed whole, counted as the batch counts (a drawing, or one of those that gave
  // no layout).
  void countFailedDrawing(DrawingReport& drawing) const;
  // Puts the pictures the run left waiting under their names, then says what the drawing did. In a
  // BatchReportSection with report, so that a stop between them cannot come.
  DrawingReport describe(DrawingRun& run);
  bool report(const DrawingReport& drawing);
  // The drawings with their output bases on the given number of workers; each drawing's lines come
  // out once its pictures are committed, on several workers led by its place in the list.
  void convertOnWorkers(const std::vector<std::pair<std::string, std::string>>& jobs, int workers);

  // The matches of the enabled types in one folder, entered as the prefix and the file name.
  void addFilesByPatternIn(const std::string& folder, const std::string& prefix, const std::string& relative);
  // Depth first through the subfolders; folders already walked (by device and inode) are skipped.
  void scanSubfolders(const std::string& folder, const std::string& relative, int depth);
  void reportSearchFailure(const std::string& folder, int error);
  // Counts the files of the types the settings leave out in one folder.
  void countSkippedIn(const std::string& folder);

  CIMGOpenDwg& m_settings;
  std::ostream& m_log;
  std::ostream& m_errors;
  std::string m_outputFolder;
  int m_namingChoice = 0;
  std::vector<std::string> m_fileList;
  std::string m_postfix;
  std::set<std::pair<unsigned long long, unsigned long long>> m_visited;
  // Folders whose search failed, each said once.
  std::set<std::string> m_failedFolders;
  // The input folder itself could not be searched.
  bool m_rootUnsearchable = false;
  std::array<int, 3> m_skipped{};
  // The input folder with every link resolved: subfolders and files whose own resolve outside it
  // are not taken, and the files drawings name are found only inside it.
  std::string m_rootRealPath;
  BatchOutcome m_outcome;
  // A folder job named a file (or something else that is no folder).
  bool m_inputIsNoFolder = false;
  // Each listed drawing's folder below the input folder ("" or "sub/deeper/").
  std::map<std::string, std::string> m_relativeFolderOf;
  BatchOutputNames m_names;
  std::map<std::string, std::string> m_renamed;
  // Output subfolders are made by one worker at a time.
  std::mutex m_folderMutex;
  // The lines of one drawing come out whole, and the counts grow, one drawing at a time.
  std::mutex m_reportMutex;
  // Where each layout's lines go while a conversion or batch runs; null: said at once.
  LayoutCommitter* m_layoutLines = nullptr;
};
