/*
 * Supplies the allocation failure exception and the function that throws it.
 */
#include "database/OdObjectWithImpl.h"

const char* OdBadAllocation::what() const noexcept { return "bad allocation"; }

void odThrowBadAllocation() { throw OdBadAllocation(); }
