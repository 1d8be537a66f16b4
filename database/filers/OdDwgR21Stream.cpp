// DWG bit stream with UTF-16 texts.
#include "database/filers/OdDwgR21Stream.h"

#include "runtime/rx/OdRxObjectImpl.h"

// Sends texts through the base stream's 16-bit form instead of its code-page form, inherits the
// other bit codes unchanged, and creates reference-counted instances.
ODRX_DEFINE_RTTI(OdDwgR21Stream, OdDwgStream, OD_T("OdDwgR21Stream"))

OdDwgR21Stream::OdDwgR21Stream() = default;

OdDwgR21Stream::~OdDwgR21Stream() = default;

OdString OdDwgR21Stream::readString() { return readWideText(); }

void OdDwgR21Stream::writeString(const OdString& value) { writeWideText(value); }

OdDwgR21StreamPtr createR21Stream() { return OdRxObjectImpl<OdDwgR21Stream>::createObject(); }
