/*
 * Translates between plot style ids and names in both directions. The drawing's plot style mode is
 * tested first: in colour-dependent mode names come from the colour index alone and no id can be
 * looked up, otherwise both directions go through the plot style name dictionary. Reading a name
 * does not ask for the dictionary to be made, while looking up an id does.
 */
#include "database/entity/OdDbPlotStyleRef.h"

#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDictionaryWithDefault.h"
#include "database/object/OdDbPlaceHolder.h"
#include "runtime/errors/OdError.h"

namespace {

constexpr int kColorDependentPlotStyles = 1;

}  // namespace

OdString odDbPlotStyleNameFor(OdDbDatabase* database, const OdDbObjectId& plotStyleId, int colorIndex) {
  if (!database) return OdString();
  if (database->getPSTYLEMODE() == kColorDependentPlotStyles) {
    // Index 7 gives "Color_7"; 300 becomes 256 and gives "ByLayer".
    if (colorIndex < 0 || colorIndex > 256) colorIndex = 256;
    if (colorIndex == 0) return OdString(OD_T("ByBlock"));
    if (colorIndex == 256) return OdString(OD_T("ByLayer"));
    OdString name;
    name.printFormatted(OD_T("Color_%d"), colorIndex);
    return name;
  }
  const OdDbObjectId dictionaryId = database->idOfPlotStyleNameDictionary(false);
  if (dictionaryId.isNull()) return OdString(OD_T("Normal"));
  OdDbObjectPtr object = dictionaryId.fetchObjectOrThrow(OdDb::kForRead);
  OdSmartPtr<OdDbDictionaryWithDefault> dictionary(object.get());  // OdError_NotThatKindOfClass
  return dictionary->nameOf(plotStyleId.isNull() ? dictionary->defaultId() : plotStyleId);
}

OdResult odDbPlotStyleIdFor(OdDbDatabase* database, const OdString& name, OdDbObjectId& plotStyleId) {
  if (!database) return eNoDatabase;
  if (database->getPSTYLEMODE() == kColorDependentPlotStyles) return ePlotStyleIsInColorDependentMode;
  const OdDbObjectId dictionaryId = database->idOfPlotStyleNameDictionary(true);
  // Opened for write because an absent name is entered below.
  OdDbObjectPtr object = dictionaryId.isNull() ? OdDbObjectPtr() : dictionaryId.fetchObject(OdDb::kForWrite);
  OdRxObject* asked = object.isNull() ? nullptr : object->queryInterface(OdDbDictionary::desc());
  if (!asked) return eInvalidDrawing;
  // The queried pointer already carries a reference, so it is adopted, not counted again.
  OdDbDictionaryPtr dictionary(static_cast<OdDbDictionary*>(asked), kOdAdopt);
  OdResult status = eOk;
  plotStyleId = dictionary->entryId(name, &status);
  if (status == eKeyNotFound) {
    OdDbPlaceHolderPtr placeHolder = OdDbPlaceHolder::newInstance();
    plotStyleId = dictionary->putEntry(name, placeHolder.get());
  }
  // Still eKeyNotFound after an entry was made, so callers can tell a new style from a found one.
  return status;
}
