#pragma once
// Memory the program keeps for good: a library opened on its first call stays mapped for the rest
// of the process, as a linked one is from its start, and a module loaded, a class registered or a
// font read for one drawing serves every drawing after. No drawing's account counts it, so that no
// drawing pays for what another used first, and a drawing's limit never makes it fail: what did not
// load would stay missing for every drawing after, each then drawn without what it does.

#include "platform/UncountedMemory.h"

class ProgramMemory : public UncountedMemory {};
