// Filer interfaces: out-of-line parts.
#include "fileio/OdDbFiler.h"
