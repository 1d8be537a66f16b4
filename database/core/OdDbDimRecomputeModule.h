#pragma once
// The module that rebuilds dimension blocks is loaded before a drawing is read and when a new
// drawing gets its contents, when the host services allow it; without it dimensions draw the
// blocks their drawings hold.

class OdDbHostAppServices;

// Loads "RecomputeDimBlock" through the dynamic linker when the host setting is on (no host counts
// as on) and drops the reference it gets back; a module that is missing or fails to load is no
// error. Returns the setting.
bool loadDimRecomputeModule(OdDbHostAppServices* host);
