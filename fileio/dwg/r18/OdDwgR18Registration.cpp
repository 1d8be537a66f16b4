// Registration of the run-time classes of the paged DWG container.
#include "fileio/dwg/r18/OdDwgR18Registration.h"

#include "fileio/dwg/r18/OdDwgR18PagedStream.h"
#include "fileio/dwg/r18/OdStreamWithCrc32.h"

void odDbRegisterR18ContainerClasses() {
  OdStreamWithCrc32::rxInit();
  OdDwgR18PagedStream::rxInit();
}

void odDbUnregisterR18ContainerClasses() {
  OdDwgR18PagedStream::rxUninit();
  OdStreamWithCrc32::rxUninit();
}
