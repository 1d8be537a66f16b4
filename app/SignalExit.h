#pragma once
// SIGINT, SIGTERM and SIGHUP end a batch cleanly: the temporary file of the picture being written
// is removed (OutputFileCommit), a line saying so goes to standard output, a running batch's counts
// go to standard error, and the process ends with the status shells give a process the signal
// ended: 128 and the signal's number (130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP). Nothing is
// left under a picture's name that was not written whole. A signal the process was started with
// ignored (nohup) stays ignored.

#include <signal.h>

void installBatchSignalHandlers();

// What the running batch has done so far, for the line a signal prints: drawings converted and
// failed and how many of the listed drawings were not done ("Conversion stopped: 3 drawings
// converted, 1 failed, 2 not converted."), or with `layouts` the layouts converted and failed, then
// the drawings that failed whole and those not finished ("Conversion stopped: 5 layouts converted,
// 0 failed; 1 drawing failed, 2 not finished.").
void noteBatchStarted(int listed, bool layouts);
// Lines said: what they counted (drawings, or layouts and the drawings that failed whole), and
// whether they were the last of their drawing.
void noteBatchCounted(int converted, int failed, int failedDrawings, bool drawingDone);
void noteBatchEnded();

// Pictures written whole wait to be put in place by a thread of their own (each layout's of an
// every-layout job): a signal lets that thread put every one in place and say its line first (for
// ten seconds at the most), so that a stop keeps the picture of every layout that was finished.
// Each is counted as it is handed to the thread and as the thread is done with it; the thread takes
// none of the three signals.
void noteCommitWaiting();
void noteCommitDone();
void becomeCommitThread();

// Held while the pictures of a layout just finished are handed to the thread that puts them in
// place: the three signals wait in this thread, and a handler running on another thread waits for
// the hand-over too, so that no finished picture is caught between the two.
class PictureHandOver {
 public:
  PictureHandOver();
  ~PictureHandOver();
  PictureHandOver(const PictureHandOver&) = delete;
  PictureHandOver& operator=(const PictureHandOver&) = delete;

 private:
  sigset_t m_previous;
};

// Held from the moment a drawing's pictures are put under their names until its lines are printed
// and counted: the three signals wait in this thread, and a handler running on another thread waits
// for the section to end, so that the counts a signal prints are those of the lines printed whole
// and every picture that stands on the disk has its line. A section begun after a signal, once the
// pictures waiting were put in place, waits for the end of the process instead.
class BatchReportSection {
 public:
  BatchReportSection();
  ~BatchReportSection();
  BatchReportSection(const BatchReportSection&) = delete;
  BatchReportSection& operator=(const BatchReportSection&) = delete;

 private:
  sigset_t m_previous;
};
