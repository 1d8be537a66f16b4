#pragma once
// The engine's static module table: the database module "TD_Db.dll", whose initialisation runs the
// entry function of every library in layer order (graphics interface, graphics system, database,
// entities, layouts, fileio) and whose uninitialisation runs their exits in reverse. The converter,
// the tests and the tools load the engine through it.

#include "runtime/rx/OdRxStaticModule.h"

// The entry function of "TD_Db.dll" for a static module table.
OdRxModule* createEngineModule(const OdString& moduleName);

// The program's one static module table (the engine, the graphics system, the plot settings and
// plot style services, the devices), null-terminated.
const OdRxStaticModuleEntry* engineStaticModules();
