#pragma once
// The two process-wide hooks through which the geometry library reports failures and picks
// perpendiculars. Callers always go through the pointers.

#include "runtime/base/OdTypes.h"

struct OdGeVector3d;

struct OdGeGlobalHooks {
  // Takes a result code; the installed handler throws OdError with it and never returns.
  static void (*reportError)(OdInt32 code);
  // Writes into the output a unit vector perpendicular to the input.
  static void (*pickPerpendicular)(const OdGeVector3d& input, OdGeVector3d& output);
};
