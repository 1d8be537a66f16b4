#pragma once
// The factory of the filer controllers that load drawing streams. The database owns the interface;
// the fileio library, which holds the DWG and DXF loaders, installs its factory from its entry
// function and removes it at its exit.

#include "database/filers/OdDbFilerController.h"

class OdStreamBuf;

class OdDbLoaderFactory {
 public:
  virtual ~OdDbLoaderFactory() = default;
  // The controller for the stream, with the stream attached. OdError 42 for a DWG version text that
  // names no release, 58 for a stream no loader reads.
  virtual OdDbFilerControllerPtr controllerForStream(OdStreamBuf* stream, bool recover) = 0;
};

// Installs the factory (it must outlive its installation); null removes it.
void odDbInstallLoaderFactory(OdDbLoaderFactory* factory);
// The installed factory; OdError 254 when none is.
OdDbLoaderFactory& odDbLoaderFactory();
