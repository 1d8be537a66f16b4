#pragma once
// SIGINT, SIGTERM and SIGHUP end a batch cleanly: the temporary file of the picture being written
// is removed (OutputFileCommit), a line saying so goes to standard output, and the process ends
// with the status shells give a process the signal ended: 128 and the signal's number (130 for
// SIGINT, 143 for SIGTERM, 129 for SIGHUP). Nothing is left under a picture's name that was not written whole.

void installBatchSignalHandlers();
