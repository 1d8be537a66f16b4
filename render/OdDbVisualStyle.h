#pragma once
// A visual style kept in a drawing: how a viewport draws faces, edges and the scene. The 58
// property values live in an embedded graphics visual style that the graphics system takes
// directly; the object adds its description (also its key in "ACAD_VISUALSTYLE"), the internal-use
// flag and the values the older file layouts carry.

#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObject.h"
#include "gi/interfaces/OdGiVisualStyle.h"

class OdDbDatabase;
class OdDbDictionary;

class OdDbVisualStyle : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbVisualStyle);

 public:
  static void rxInit();
  static void rxUninit();
  // OdError 254 when the class is not registered.
  static OdSmartPtr<OdDbVisualStyle> newInstance();

  OdString descriptionText() const;
  void setDescription(const OdString& description);
  // Loads the kind's preset first; false, kind kept, when that fails.
  bool setStyleKind(OdInt32 kind);
  OdInt32 styleKind() const;
  bool isInternalOnly() const;
  void setInternalOnlyFlag(bool internalOnly);
  OdInt16 formatRevision() const;

  const OdGiVisualStyle& graphicsStyle() const;
  OdGiVisualStyle& graphicsStyleForWrite();
  void assignFaceStyle(const OdGiFaceStyle& style);
  void assignEdgeStyle(const OdGiEdgeStyle& style);
  void assignDisplayStyle(const OdGiDisplayStyle& style);

  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbVisualStyle() override = default;
};
using OdDbVisualStylePtr = OdSmartPtr<OdDbVisualStyle>;

// The standard styles every drawing carries, by kind: the kind's name, or null for a kind that has
// no standard style.
const OdChar* standardVisualStyleName(OdInt32 kind);
// The kind of the standard style a dictionary key names (ASCII letters in any case), or -1.
OdInt32 standardVisualStyleIndex(const OdString& key);
// Adds a standard style of the kind to the dictionary under its name.
void addStandardVisualStyle(OdDbDictionary* styles, OdInt32 kind, const OdString& name, bool internalOnly);
// Makes "ACAD_VISUALSTYLE" when missing and adds every standard style it lacks.
void ensureStandardVisualStyles(OdDbDatabase* database);
