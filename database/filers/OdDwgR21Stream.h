#pragma once
// The DWG bit stream whose texts are UTF-16 (TU): the string stream of R2007 and later objects.

#include "database/filers/OdDwgStream.h"

class OdDwgR21Stream : public OdDwgStream {
 public:
  ODRX_DECLARE_MEMBERS(OdDwgR21Stream);

  OdDwgR21Stream();
  ~OdDwgR21Stream() override;

  // TU: a BS count of code units, then the units, low byte first.
  OdString readString() override;
  void writeString(const OdString& value) override;
};

using OdDwgR21StreamPtr = OdSmartPtr<OdDwgR21Stream>;

// A new reference-counted R2007 text stream.
OdDwgR21StreamPtr createR21Stream();
