/*
 * Enters the DWG stream classes into the run-time class system, OdDwgStream first, and takes them
 * out in exactly the reverse order. A class added to one function needs its mirrored place in the
 * other.
 */
#include "database/filers/OdDwgStreamClasses.h"

#include "database/filers/OdDwgFileSplitStream.h"
#include "database/filers/OdDwgFileStream.h"
#include "database/filers/OdDwgR21FileSplitStream.h"
#include "database/filers/OdDwgR24FileSplitStream.h"
#include "database/filers/OdDwgStream.h"

void odDwgRegisterStreamClasses() {
  OdDwgStream::rxInit();
  OdDwgFileStream::rxInit();
  OdDwgFileSplitStream::rxInit();
  OdDwgR21FileSplitStream::rxInit();
  OdDwgR24FileSplitStream::rxInit();
}

void odDwgUnregisterStreamClasses() {
  OdDwgR24FileSplitStream::rxUninit();
  OdDwgR21FileSplitStream::rxUninit();
  OdDwgFileSplitStream::rxUninit();
  OdDwgFileStream::rxUninit();
  OdDwgStream::rxUninit();
}
