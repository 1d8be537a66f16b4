#pragma once
// Installs (or removes) the makers of the texts that explode gives.

void odTextInstallExplodeMakers(bool install);
