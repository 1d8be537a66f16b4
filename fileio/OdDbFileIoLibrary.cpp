/*
 * Runs one table of register and unregister pairs, forwards on entry and backwards on exit, so
 * that the order is kept in a single place.
 */
#include "fileio/OdDbFileIoLibrary.h"

#include "database/filers/OdDbLoaderFactory.h"
#include "fileio/OdDbFileWriting.h"
#include "runtime/rx/OdRxRegistrationPair.h"
#include "fileio/dwg/OdDbLoadDispatch.h"
#include "fileio/dwg/OdDwgClassRegistration.h"
#include "fileio/dwg/OdDwgDataStorage.h"
#include "fileio/dwg/r12/OdDwgR12FileLoader.h"
#include "fileio/dwg/r18/OdDwgR18Registration.h"
#include "fileio/dwg/r21/OdDwgR21Registration.h"
#include "fileio/dxf/OdDbDxfLoader.h"

namespace {

// The factories stand last in the table: the loader classes are registered before the database can
// reach a factory, and on exit the factories are withdrawn before those classes go. The database
// is handed a bare address, so removal installs null.
void installLoaderFactory() { odDbInstallLoaderFactory(&fileLoaderFactory()); }
void removeLoaderFactory() { odDbInstallLoaderFactory(nullptr); }
void installWriterFactory() { odDbInstallWriterFactory(&fileWriterFactory()); }
void removeWriterFactory() { odDbInstallWriterFactory(nullptr); }

// Run forwards by the entry function and backwards by the exit; the R21 container's classes are
// registered as the R18 container's are.
constexpr OdRxRegistrationPair kFileIoLibrary[] = {
    {odDwgRegisterFileClasses, odDwgUnregisterFileClasses},
    {odDwgRegisterR12Classes, odDwgUnregisterR12Classes},
    {odDbRegisterDxfLoaderClasses, odDbUnregisterDxfLoaderClasses},
    {odDbRegisterR18ContainerClasses, odDbUnregisterR18ContainerClasses},
    {odDbRegisterR21ContainerClasses, odDbUnregisterR21ContainerClasses},
    {odDsRegisterFileControllerClass, odDsUnregisterFileControllerClass},
    {installLoaderFactory, removeLoaderFactory},
    {installWriterFactory, removeWriterFactory},
};

}  // namespace

// A new pair belongs after those it depends on, since its position also fixes when it is undone.
void odDbRegisterFileIoLibrary() { runRegistrations(kFileIoLibrary); }

void odDbUnregisterFileIoLibrary() { runUnregistrations(kFileIoLibrary); }
