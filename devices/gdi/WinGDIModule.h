#pragma once
// The module "WinGDI.txv": the GDI device over a window's context and the GDI bitmap device, with
// the GDI view.

#include "runtime/rx/OdRxModule.h"

class OdString;

// The entry function of the static module table.
OdRxModule* createWinGdiModule(const OdString& moduleName);
