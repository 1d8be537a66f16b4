#pragma once
// Run-time classes of the DWG file layer, registered by the library's entry function and removed at
// its exit. Registering twice raises OdError 312, removing unregistered classes 254.

class OdRxClass;

// The DWG writers' classes, each derived from the one before: the R13 to R15 writer, then the
// R2004, R2010 and R2013 writers.
void odDwgRegisterFileClasses();
void odDwgUnregisterFileClasses();
// The registered class of writer 0 to 3 in that order; null while unregistered.
OdRxClass* odDwgWriterClass(int index);
