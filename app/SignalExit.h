#pragma once
// SIGINT, SIGTERM and SIGHUP end a batch cleanly: the temporary file of the picture being written
// is removed (OutputFileCommit), a line saying so goes to standard output, and the process ends
// with status 1. Nothing is left under a picture's name that was not written whole.

void installBatchSignalHandlers();
