#include "fileio/OdDbFileIoLibrary.h"

#include "database/filers/OdDbLoaderFactory.h"
#include "fileio/OdDbFileWriting.h"
#include "fileio/dwg/OdDbLoadDispatch.h"
#include "fileio/dwg/OdDwgClassRegistration.h"
#include "fileio/dwg/OdDwgDataStorage.h"
#include "fileio/dwg/r12/OdDwgR12FileLoader.h"
#include "fileio/dwg/r18/OdDwgR18Registration.h"
#include "fileio/dxf/OdDbDxfLoader.h"

void odDbRegisterFileIoLibrary() {
  odDwgRegisterFileClasses();
  odDwgRegisterR12Classes();
  odDbRegisterDxfLoaderClasses();
  odDbRegisterR18ContainerClasses();
  odDsRegisterFileControllerClass();
  odDbInstallLoaderFactory(&fileLoaderFactory());
  odDbInstallWriterFactory(&fileWriterFactory());
}

void odDbUnregisterFileIoLibrary() {
  odDbInstallWriterFactory(nullptr);
  odDbInstallLoaderFactory(nullptr);
  odDsUnregisterFileControllerClass();
  odDbUnregisterR18ContainerClasses();
  odDbUnregisterDxfLoaderClasses();
  odDwgUnregisterR12Classes();
  odDwgUnregisterFileClasses();
}
