#pragma once
// Choosing the filer controller for a drawing stream by its first bytes.

#include "database/filers/OdDbFilerController.h"

class OdStreamBuf;

// The controller for the stream, with the stream attached. OdError 42 for a DWG version text that
// names no release, 58 for a stream no loader of this system reads.
OdDbFilerControllerPtr createFilerControllerForStream(OdStreamBuf* stream, bool recover);

// The controller factories of the DWG generations.
OdDbFilerControllerPtr newDwgFileLoader();
