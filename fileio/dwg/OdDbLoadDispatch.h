#pragma once
// Choosing the filer controller for a drawing stream by its first bytes: the loader factory that the
// library installs in the database.

#include "database/filers/OdDbFilerController.h"
#include "database/filers/OdDbLoaderFactory.h"

class OdStreamBuf;

// The controller for the stream, with the stream attached. OdError 42 for a DWG version text that
// names no release, 58 for a stream no loader of this system reads.
OdDbFilerControllerPtr createFilerControllerForStream(OdStreamBuf* stream, bool recover);

// The controller factories of the DWG generations.
OdDbFilerControllerPtr newDwgFileLoader();

// The factory over createFilerControllerForStream; it lives as long as the program.
OdDbLoaderFactory& fileLoaderFactory();
