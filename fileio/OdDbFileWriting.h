#pragma once
// The writer factory of the fileio library: each kind and version goes to the writer that lays it
// out.

#include "database/filers/OdDbWriterFactory.h"

// The factory the library installs.
OdDbWriterFactory& fileWriterFactory();
