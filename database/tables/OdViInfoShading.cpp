// How a view's shading reaches the graphics system: the values a view or viewport keeps, the
// drawing's render objects, and the tone operator stored with the view.

#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/tables/OdViInfo.h"
#include "database/xdata/OdResBuf.h"
#include "gi/interfaces/OdGiToneOperatorParameters.h"
#include "gi/interfaces/OdGiViewportTraits.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"

// Looks the class up by name at run time, so this code needs no link to the library that defines
// it. The id is tested before anything is opened, and an unknown class name ends in false rather
// than an error.
bool odDbIsLiveObjectOf(const OdDbObjectId& id, const OdChar* className) {
  if (id.isNull() || id.isErasedOrMissing()) return false;
  OdSmartPtr<OdRxDictionary> classes = classDictionary();
  if (classes.isNull()) return false;
  OdRxObjectPtr entry = classes->itemByKey(OdString(className));
  const OdRxClass* cls = static_cast<const OdRxClass*>(entry.heldObject());
  if (!cls) return false;
  OdDbObjectPtr object = id.fetchObject(OdDb::kForRead);
  // Derived classes pass too, so asking for a base such as "AcDbBackground" accepts every kind of
  // background built on it.
  return !object.isNull() && object->classDescriptor()->isDerivedFromClass(cls);
}

OdDbObjectId odDbRootEntryOfClass(OdDbDatabase* database, const OdChar* key, const OdChar* className) {
  if (!database) return OdDbObjectId();
  OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(database->idOfNamedObjectsDictionary().fetchObject(OdDb::kForRead));
  if (named.isNull()) return OdDbObjectId();
  const OdDbObjectId id = named->entryId(OdString(key));
  // An entry that is erased or of another class comes back as a null id, so callers need only one
  // isNull test.
  return odDbIsLiveObjectOf(id, className) ? id : OdDbObjectId();
}

// Overwrites just the settings the xrecord holds; the others keep what the caller passed in. Each
// false return comes before the first setter, so parameters is then unchanged.
bool readToneOperatorXrecord(const OdDbObject* object, OdGiToneOperatorParameters& parameters, double* real) {
  if (!object) return false;
  const OdDbObjectId dictionaryId = object->extensionDictionaryId();
  if (dictionaryId.isNull()) return false;
  OdDbObjectPtr opened = dictionaryId.fetchObject(OdDb::kForRead);
  if (opened.isNull()) return false;
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(opened.get());
  if (dictionary.isNull()) throw OdError_NotThatKindOfClass(opened->classDescriptor(), OdDbDictionary::desc());
  OdDbObjectPtr entry = dictionary->entryId(OdString(OD_T("ADSK_XREC_TONE_OPERATOR_INFO"))).fetchObject(OdDb::kForRead);
  OdDbXrecordPtr xrecord = OdDbXrecordPtr::cast(entry.get());
  if (xrecord.isNull()) return false;
  OdResBufPtr items;
  xrecord->itemChain(items, object->residentDatabase());
  // Holds the latest colour across items: group 291 assigns it again, and before any colour item
  // that is the caller's own colour.
  OdCmRawColor color = parameters.color();
  // Keeps the low 24 bits and puts 0xC2 in the top byte: 255 becomes 0xC20000FF.
  const auto rgb = [](const OdResBuf* item) {
    return OdCmRawColor(0xC2000000u | (OdUInt32(item->int32Value()) & 0xFFFFFF));
  };
  // Cases 62 and 420 also advance item. They test next() first, so item is never null when the
  // loop steps on.
  for (OdResBufPtr item = items; !item.isNull(); item = item->next()) {
    switch (item->typeCode()) {
      case 40:
        if (real) *real = item->doubleValue();
        break;
      case 41: parameters.setFirstReal(item->doubleValue()); break;
      case 42: parameters.setSecondReal(item->doubleValue()); break;
      case 43: parameters.setThirdReal(item->doubleValue()); break;
      case 70: parameters.setFirstFlag(item->int16Value() != 0); break;
      case 71: parameters.setSecondFlag(item->int16Value() != 0); break;
      case 72: parameters.setThirdFlag(item->int16Value() != 0); break;
      case 73: parameters.setFirstInteger(item->int16Value()); break;
      case 74: parameters.setSecondInteger(item->int16Value()); break;
      case 62:
        // An index, then the true colour it stands for, then an item that is not read.
        color = OdCmRawColor(0xC3000000u | OdUInt16(item->int16Value()));
        // The follower is taken by its position and replaces the index colour. With 62 = 1, then
        // 420 = 0xFF0000, then 291, the result is 0xC2FF0000 and the 291 item is skipped. A 62 = 1
        // that ends the chain gives 0xC3000001.
        if (!item->next().isNull()) {
          item = item->next();
          color = rgb(item.get());
        }
        parameters.setColor(color);
        if (!item->next().isNull()) item = item->next();
        break;
      // Reached when no group 62 item has already consumed this one as its follower.
      case 420:
        color = rgb(item.get());
        parameters.setColor(color);
        if (!item->next().isNull()) item = item->next();
        break;
      case 291: parameters.setColor(color); break;
      default: break;
    }
  }
  return true;
}

void fetchToneOperatorParameters(const OdDbObject* object, OdGiToneOperatorParameters& parameters) {
  if (!object) return;
  object->requireReadable();
  if (readToneOperatorXrecord(object, parameters, nullptr)) return;
  // Without an xrecord the caller's values are replaced by those of a freshly constructed object,
  // unlike the null object case above, which leaves them alone.
  OdStaticRxObject<OdGiToneOperatorParameters> defaults;
  parameters.copyFrom(defaults);
}

// The rendering objects live in a library above this one: they are known by their class names.
void OdViInfo::assignShadingTo(OdGiDrawableTraits* drawableTraits, const OdDbObject* object, OdDbDatabase* database,
                               const OdDbObjectId& ownRenderSettings) const {
  // Traits of another kind yield null here, and the whole call then does nothing.
  OdGiViewportTraits* asked =
      drawableTraits ? static_cast<OdGiViewportTraits*>(drawableTraits->queryInterface(OdGiViewportTraits::desc()))
                     : nullptr;
  if (!asked) return;
  // queryInterface added a reference; the caller's traits object stays alive meanwhile.
  OdSmartPtr<OdGiViewportTraits> held(asked, kOdAdopt);
  OdGiViewportTraits& traits = *asked;
  // A link to a record of another kind (or of a class this system does not know) hands nothing:
  // the view is drawn as without it.
  if (odDbIsLiveObjectOf(m_visualStyleId, OD_T("AcDbVisualStyle"))) traits.assignVisualStyle(m_visualStyleId.stub());
  if (odDbIsLiveObjectOf(m_sunId, OD_T("AcDbSun"))) traits.assignSun(m_sunId.stub());
  if (odDbIsLiveObjectOf(m_backgroundId, OD_T("AcDbBackground"))) traits.assignBackground(m_backgroundId.stub());
  traits.assignDefaultLightingOn(m_defaultLightingOn);
  // The lighting type is handed over only while default lighting is on.
  if (m_defaultLightingOn) traits.assignDefaultLightingType(m_defaultLightingType);
  traits.assignAmbientLightColor(m_ambientColor.entityColorValue());
  traits.assignBrightness(m_brightness);
  traits.assignContrast(m_contrast);
  // A null database gives a null id here, so the environment is left unassigned.
  const OdDbObjectId environment =
      odDbRootEntryOfClass(database, OD_T("ACAD_RENDER_ENVIRONMENT"), OD_T("AcDbRenderEnvironment"));
  if (!environment.isNull()) traits.assignRenderEnvironment(environment.stub());
  OdDbObjectId settings = ownRenderSettings;
  // The view's own settings may be of any class derived from "AcDbRenderSettings", while the
  // drawing's active entry must be an "AcDbMentalRayRenderSettings". If neither is live, settings
  // ends up null and nothing is assigned.
  if (!odDbIsLiveObjectOf(settings, OD_T("AcDbRenderSettings")))
    settings = odDbRootEntryOfClass(database, OD_T("ACAD_RENDER_ACTIVE_SETTINGS"), OD_T("AcDbMentalRayRenderSettings"));
  if (!settings.isNull()) traits.assignRenderSettings(settings.stub());
  // Tone settings are assigned in every case: a null object leaves this one as constructed.
  OdStaticRxObject<OdGiToneOperatorParameters> tone;
  fetchToneOperatorParameters(object, tone);
  traits.assignToneOperatorParameters(tone);
}
