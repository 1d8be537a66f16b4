#pragma once
// The polygon clipper's engine over Clipper (libpolyclipping), for the programs that draw: each
// installs it at its start, the converter when it starts the engine, the test programs in their
// main.

#include "compat/OdGpcEngine.h"

// The engine over Clipper; one object for the process.
const OdGpcEngine& clipperGpcEngine();

// Installs it as the polygon clipper's engine (odGpcSetEngine).
void odGpcInstallClipper();
