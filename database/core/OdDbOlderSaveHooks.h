#pragma once
// What a save to an older version needs from the table library, which sits above the database.
// A save without round-trip data writes a copy of the drawing read back from a current-version
// image, and the current-version form of a table style has no room for its style flags and row
// suppression flags; a save with round-trip data runs in place and parks the newer style data in
// the drawing. The library installs the hooks while its classes are registered; without them
// neither step does anything.

class OdDbDatabase;

struct OdDbOlderSaveHooks {
  // Gives the copy (same handles as the drawing) what its current-version image left out.
  void (*fillCopy)(OdDbDatabase* drawing, OdDbDatabase* copy) = nullptr;
  // After a save in place: takes out of the drawing what that save parked in it for the file.
  void (*tidyAfterSave)(OdDbDatabase* drawing) = nullptr;
};

// The hooks must outlive their installation; null puts back the ones that do nothing.
void odDbInstallOlderSaveHooks(const OdDbOlderSaveHooks* hooks);
const OdDbOlderSaveHooks& odDbOlderSaveHooks();
