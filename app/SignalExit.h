#pragma once
// SIGINT, SIGTERM and SIGHUP end a batch cleanly: the temporary file of the picture being written
// is removed (OutputFileCommit), a line saying so goes to standard output, a running batch's counts
// go to standard error, and the process ends with the status shells give a process the signal
// ended: 128 and the signal's number (130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP). Nothing is
// left under a picture's name that was not written whole. A signal the process was started with
// ignored (nohup) stays ignored.

void installBatchSignalHandlers();

// What the running batch has done so far, for the line a signal prints: drawings (or layouts when
// `layouts`) converted and failed, and how many of the listed drawings were not done yet.
void noteBatchStarted(int listed, bool layouts);
void noteBatchDrawingDone(int converted, int failed);
void noteBatchEnded();
