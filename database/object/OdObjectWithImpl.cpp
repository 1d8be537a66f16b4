#include "database/object/OdObjectWithImpl.h"

const char* OdBadAllocation::what() const noexcept { return "bad allocation"; }

void odThrowBadAllocation() { throw OdBadAllocation(); }
