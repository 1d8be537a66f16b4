#pragma once
// A named multiline style: the parallel elements a multiline draws, with its fill, joints and caps.
// Styles are entries of the "ACAD_MLINESTYLE" dictionary.

#include "database/color/OdCmColor.h"
#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObject.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdDbMlineStyle;
using OdDbMlineStylePtr = OdSmartPtr<OdDbMlineStyle>;

class OdDbMlineStyle : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbMlineStyle);

 public:
  // Flag bits, as in memory and DXF group 70.
  enum : OdUInt16 {
    kFillOn = 0x0001,
    kShowJoints = 0x0002,
    kStartSquareCap = 0x0010,
    kStartInnerArcs = 0x0020,
    kStartRoundCap = 0x0040,
    kEndSquareCap = 0x0100,
    kEndInnerArcs = 0x0200,
    kEndRoundCap = 0x0400
  };

  // Through the registered class (OdError 254 when it is not registered).
  static OdDbMlineStylePtr createObject();
  static OdDbMlineStylePtr tryCast(const OdRxObject* object);

  // OdError 5 for a name of 32 or more units or with a space; the name is then unchanged.
  void setName(const OdString& name);
  OdString name() const;
  int numElements() const;
  // Kept sorted by offset, largest first, before elements of equal offset; the flag has no effect.
  int addElement(double offset, const OdCmColor& color, const OdDbObjectId& linetypeId, bool flag = true);

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  // A copy that its new dictionary holds under another key takes that key (repaired) as its name,
  // in the clone context that asks for it (3, with an id to go by).
  void attachToOwnerAfterCopy(OdDbIdMapPair& idPair, OdDbObject* owner, OdDbIdMapping& idMap) override;

 protected:
  ~OdDbMlineStyle() override = default;
};

// The flag bits as DWG files store them (three pairs swapped, unknown bits dropped), and back.
OdUInt16 mlineStyleFlagsToDwg(OdUInt16 flags);
OdUInt16 mlineStyleFlagsFromDwg(OdUInt16 flags);

// A new style "Standard": elements at +0.5 and -0.5, colour ByLayer, the given linetype.
OdDbMlineStylePtr makeDefaultMlineStyle(const OdDbObjectId& linetypeId);
// A new drawing's "Standard" style in its "ACAD_MLINESTYLE" dictionary, made the current style.
void addStandardMlineStyle(OdDbDatabase* database);
