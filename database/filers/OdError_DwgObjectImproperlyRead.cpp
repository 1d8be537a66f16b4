/*
 * Ties the exception to its one error code, eObjectImproperlyRead.
 */
#include "database/filers/OdError_DwgObjectImproperlyRead.h"

OdError_DwgObjectImproperlyRead::OdError_DwgObjectImproperlyRead() : OdError(eObjectImproperlyRead) {}
