#include "xref/OdXrefLibrary.h"

#include "xref/OdDbGraph.h"
#include "xref/OdDbXrefLoader.h"
#include "xref/index/OdSiSpatialIndex.h"

void odDbRegisterXrefLibrary() {
  odDbRegisterGraphClasses();
  odSiRegisterSpatialIndexClass();
  odDbInstallXrefLoader();
}

void odDbUnregisterXrefLibrary() {
  odDbRemoveXrefLoader();
  odSiUnregisterSpatialIndexClass();
  odDbUnregisterGraphClasses();
}
