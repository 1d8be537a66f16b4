#pragma once
// The module "WinGDIIMG": the converter's image device, whose output goes to the converter's own
// picture, with its view.

#include "runtime/rx/OdRxModule.h"

class OdString;

// The entry function of the static module table.
OdRxModule* createWinGdiImageModule(const OdString& moduleName);
