#include "xref/OdXrefLibrary.h"

#include "xref/OdDbGraph.h"
#include "xref/OdDbXrefLoader.h"
#include "xref/OdLyLayerFilter.h"
#include "xref/index/OdSiSpatialIndex.h"

void odDbRegisterXrefLibrary() {
  odDbRegisterGraphClasses();
  odSiRegisterSpatialIndexClass();
  odLyRegisterLayerFilterClasses();
  odDbInstallXrefLoader();
}

void odDbUnregisterXrefLibrary() {
  odDbRemoveXrefLoader();
  odLyUnregisterLayerFilterClasses();
  odSiUnregisterSpatialIndexClass();
  odDbUnregisterGraphClasses();
}
