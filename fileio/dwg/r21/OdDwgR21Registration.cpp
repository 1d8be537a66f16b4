/*
 * Registers the paged stream class before the file section class, and unregisters them in reverse
 * order.
 */
#include "fileio/dwg/r21/OdDwgR21Registration.h"

#include "fileio/dwg/r21/OdDwgR21FileSection.h"

void odDbRegisterR21ContainerClasses() {
  OdDwgR21PagedStream::rxInit();
  OdDwgR21FileSection::rxInit();
}

void odDbUnregisterR21ContainerClasses() {
  OdDwgR21FileSection::rxUninit();
  OdDwgR21PagedStream::rxUninit();
}
