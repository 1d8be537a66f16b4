#pragma once
// The fields of the view style base, and the strict DXF group reader the view styles share.

#include "database/color/OdCmColor.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdDbObjectImpl.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdDbModelDocViewStyle;

class OdDbModelDocViewStyleImpl : public OdDbObjectImpl {
 public:
  // The base step: the name "Metric50" or "Imperial24" and the flag cleared.
  virtual void applyDefaults(OdDbModelDocViewStyle* style, OdDbDatabase* database);
  // Versions up to R14 know no view styles: R13 and R14 get a proxy holding the style's data when
  // the host keeps round-trip data, otherwise the style is erased for the save.
  void downgradeForSave(OdDbObject* object, int format, int version) override;

  OdString m_description{OD_T("Imperial24")};
  bool m_styleFlag = false;
};

// Reads groups that must come in a fixed order: the first group out of place marks the record
// bad, and every later read answers a zero value.
class OdDbStrictDxfGroups {
 public:
  explicit OdDbStrictDxfGroups(OdDbDxfFiler* filer) : m_filer(filer) {}
  bool good() const { return m_good; }
  // A group that must carry exactly this value.
  void expectInt16(int code, OdInt16 value);
  OdInt32 readInt32(int code);
  OdUInt8 readUInt8(int code);
  bool readBool(int code);
  double readDouble(int code);
  OdString readString(int code);
  OdDbObjectId readObjectId(int code);
  // An optional 62 (with 420/430); without one the colour becomes the fallback.
  void readOptionalColor(OdCmColor& color, const OdCmColor& fallback);

 private:
  bool at(int code);
  OdDbDxfFiler* m_filer;
  bool m_good = true;
};
