// The drawing context over a database: settings from the drawing, plot styles, view records.

#include "bridge/context/OdGiContextForDbDatabase.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/tables/OdDbViewTableRecord.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "entities/raster/OdDbRasterVariables.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/stages/OdPsPlotStyleValues.h"
#include "gi/linetype/OdGiContextualColors.h"
#include "gs/OdGsClientViewInfo.h"
#include "gs/view/OdGsViewImpl.h"
#include "layouts/OdDbViewport.h"
#include "layouts/OdPsPlotStyleImpl.h"
#include "layouts/OdPsPlotStyleServicesImpl.h"
#include "layouts/OdPsPlotStyleTableImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/RxInit.h"

ODRX_DEFINE_MEMBERS(OdGiContextForDbDatabase, OdGiDefaultContext, OD_T("OdGiContextForDbDatabase"),
                    &OdGiContextForDbDatabase::pseudoConstructor, 0, 0, 0, OD_T(""), OD_T(""), 0)

namespace {

using ContextImpl = OdRxObjectImpl<OdGiContextForDbDatabase, OdGiContextForDbDatabase>;

// What a new drawing's host services answer.
const OdDbHostAppServices& defaultHostServices() {
  // Built on first use and shared by all contexts that have no host services to ask.
  static OdStaticRxObject<OdDbHostAppServices> services;
  return services;
}

// Null stays null, so callers can treat a missing object as "use the default", while an object of
// another class raises an error instead of passing for a missing one.
template <class T>
OdSmartPtr<T> castOrThrow(const OdDbObjectPtr& object) {
  OdSmartPtr<T> cast = OdSmartPtr<T>::cast(object);
  if (cast.isNull() && !object.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), T::desc());
  return cast;
}

// A module by name, loaded silently; null when there is none.
OdRxModulePtr loadModuleSilently(const OdChar* name) {
  OdRxDynamicLinker* linker = dynamicLinker();
  if (!linker) return OdRxModulePtr();
  return linker->findOrLoadModule(OdString(name), true);
}

}  // namespace

// From here on database() answers null and the settings fall back to their defaults. The
// registered flag stays set, which is why the destructor and bindDatabase test the pointer as well
// before they remove the reactor.
void OdGiContextForDbDatabase::DatabaseHolder::onDatabaseGoingAway(const OdDbDatabase*) { m_database = nullptr; }

OdGiContextForDbDatabase::OdGiContextForDbDatabase() = default;

OdGiContextForDbDatabase::~OdGiContextForDbDatabase() {
  // The holder is a member and dies with the context, so a living database must let go of it first
  // or it would later notify a destroyed object.
  if ((m_flags & kReactorRegistered) && m_holder.m_database) m_holder.m_database->removeDatabaseReactor(&m_holder);
  m_holder.m_database = nullptr;
  m_plotStyleTable = nullptr;
}

OdRxObjectPtr OdGiContextForDbDatabase::pseudoConstructor() {
  // The class has two bases, so the cast fixes the one through which the object is handed out.
  return OdRxObjectPtr(static_cast<OdGiDefaultContext*>(new ContextImpl()), kOdAdopt);
}

OdSmartPtr<OdGiContextForDbDatabase> OdGiContextForDbDatabase::createInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  OdRxObjectPtr object = desc()->createInstance();
  return OdSmartPtr<OdGiContextForDbDatabase>::cast(object);
}

// The holder leaves the old database before the pointer changes, so binding the same database
// again does not register it twice. Without registerReactor nothing clears the pointer when the
// database is destroyed, so the caller must unbind or drop the context first. A plot style table
// already held is kept.
void OdGiContextForDbDatabase::bindDatabase(OdDbDatabase* database, bool registerReactor) {
  if (m_holder.m_database && (m_flags & kReactorRegistered)) m_holder.m_database->removeDatabaseReactor(&m_holder);
  m_holder.m_database = database;
  if (database && registerReactor) {
    database->addDatabaseReactor(&m_holder);
    m_flags |= kReactorRegistered;
  } else {
    m_flags &= ~OdUInt32(kReactorRegistered);
  }
}

// A missing module leaves the table held so far in place, but a module of that name with another
// class is an error.
void OdGiContextForDbDatabase::loadPlotStyleTable(OdStreamBuf* stream) {
  OdRxModulePtr module = loadModuleSilently(OD_T("PlotStyleServices"));
  if (module.isNull()) return;
  OdSmartPtr<OdPsPlotStyleServicesImpl> services = OdSmartPtr<OdPsPlotStyleServicesImpl>::cast(module);
  if (services.isNull()) throw OdError_NotThatKindOfClass(module->classDescriptor(), OdPsPlotStyleServicesImpl::desc());
  OdPsPlotStyleTableImplPtr table = services->loadPlotStyleTable(stream);
  // A null result replaces the held table too, which turns plot styles off.
  if (table.get() != m_plotStyleTable.get()) m_plotStyleTable = OdPsPlotStyleTablePtr(table.get());
}

OdDbHostAppServices* OdGiContextForDbDatabase::hostServices() const {
  return database() ? database()->appServices() : nullptr;
}

OdRxObject* OdGiContextForDbDatabase::drawingDatabase() const { return database(); }

OdSmartPtr<OdGiDrawable> OdGiContextForDbDatabase::fetchDrawableForId(OdDbIdStub* id) const {
  if (!id) return OdSmartPtr<OdGiDrawable>();
  OdDbObjectPtr object = OdDbObjectId(id).fetchObject(OdDb::kForRead, false);
  return OdSmartPtr<OdGiDrawable>(object.get());
}

OdUInt32 OdGiContextForDbDatabase::defaultLineweightSetting() const {
  const OdDbHostAppServices* host = hostServices();
  return static_cast<OdUInt32>((host ? *host : defaultHostServices()).getLWDEFAULT());
}

double OdGiContextForDbDatabase::drawingLinetypeScale() const { return database() ? database()->getLTSCALE() : 1.0; }

void OdGiContextForDbDatabase::fillDefaultTextStyle(OdGiTextStyle& style) const {
  if (OdDbDatabase* db = database()) {
    // The first record in iteration order is taken, whatever its name. A missing or empty table
    // falls through to the fixed style below.
    OdDbSymbolTablePtr table = OdSmartPtr<OdDbSymbolTable>::cast(db->idOfTextStyleTable().fetchObject());
    if (!table.isNull()) {
      OdDbSymbolTableIteratorPtr it = table->makeIterator();
      if (!it->isDone()) {
        loadTextStyleById(it->currentId(), style);
        return;
      }
    }
  }
  // A new drawing's first style.
  style = OdGiTextStyle();
  style.assignFontName(OD_T("txt"));
  style.assignTextHeight(0.0);
  style.assignStyleName(OD_T("Standard"));
}

// Without a viewport, or for a named view, the answer is 100. Both viewport kinds answer their own
// zoom percent, and an object of any other class is an error.
OdUInt32 OdGiContextForDbDatabase::circleSidesSetting(OdDbIdStub* viewportId) const {
  if (!viewportId) return 100;
  OdDbObjectPtr object = OdDbObjectId(viewportId).fetchObject(OdDb::kForRead, false);
  if (object.isNull()) return 100;
  if (OdDbViewportPtr viewport = OdDbViewportPtr::cast(object); !viewport.isNull())
    return static_cast<OdUInt16>(viewport->fetchCircleZoomPercent());
  if (OdDbViewportTableRecordPtr record = OdDbViewportTableRecordPtr::cast(object); !record.isNull())
    return static_cast<OdUInt16>(record->fetchCircleZoomPercent());
  if (!OdDbViewTableRecordPtr::cast(object).isNull()) return 100;
  throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbViewportTableRecord::desc());
}

bool OdGiContextForDbDatabase::trueTypeFillSetting() const {
  const OdDbHostAppServices* host = hostServices();
  return (host ? *host : defaultHostServices()).getTEXTFILL();
}

OdUInt32 OdGiContextForDbDatabase::isolineSetting() const {
  // The cast to 16 unsigned bits keeps a negative value from widening to a huge one: -1 becomes
  // 65535.
  return database() ? static_cast<OdUInt16>(database()->getISOLINES()) : 4u;
}

bool OdGiContextForDbDatabase::quickTextSetting() const { return database() ? database()->getQTEXTMODE() : false; }

OdUInt32 OdGiContextForDbDatabase::solidFillPolygonMode() const {
  // The mask hides the unrelated options: flags of 0x120 leave 0x100 and answer 1, while 0x300
  // keeps both bits and answers 0.
  switch (m_flags & (kSolidFillPolygons | kSolidFillPolygonsAndShell)) {
    case kSolidFillPolygons: return 1;
    case kSolidFillPolygonsAndShell: return 2;
    default: return 0;  // neither, or both bits together
  }
}

OdUInt32 OdGiContextForDbDatabase::textQualitySetting() const {
  return database() ? static_cast<OdUInt16>(database()->getTEXTQLTY()) : 50u;
}

// Each missing link on the way from the named objects dictionary to the raster variables answers
// 1, the same as a stored non-zero quality. Only a stored 0 gives 0.
OdUInt32 OdGiContextForDbDatabase::rasterImageQualitySetting() const {
  OdDbDatabase* db = database();
  if (!db) return 1;
  OdDbDictionaryPtr dictionary = castOrThrow<OdDbDictionary>(db->idOfNamedObjectsDictionary().fetchObject());
  if (dictionary.isNull()) return 1;
  OdResult status = eOk;
  const OdDbObjectId id = dictionary->entryId(OD_T("ACAD_IMAGE_VARS"), &status);
  if (status == eKeyNotFound || id.isNull()) return 1;
  OdDbRasterVariablesPtr variables = castOrThrow<OdDbRasterVariables>(id.fetchObject());
  if (variables.isNull()) return 1;
  return variables->fetchImageQuality() != 0 ? 1u : 0u;
}

OdInt32 OdGiContextForDbDatabase::imageFadeSetting() const {
  const OdDbHostAppServices* host = hostServices();
  // Read as a signed 16-bit value, so a negative fade such as -50 keeps its sign.
  return static_cast<OdInt16>((host ? *host : defaultHostServices()).getXFADECTL());
}

// 0 means that no table is loaded, 1 colour-dependent styles and 2 named styles.
OdUInt32 OdGiContextForDbDatabase::plotStyleModeSetting() const {
  if (m_plotStyleTable.isNull()) return 0;
  // Without a database a new drawing's colour-dependent styles.
  return (!database() || database()->getPSTYLEMODE()) ? 1u : 2u;
}

// Both callers make sure that a table is held before they call, since it is used here without a
// test. A null style returns false before that, and the caller then resets the record.
bool OdGiContextForDbDatabase::fillFromPlotStyle(OdRxObject* style, OdPsPlotStyleValues& values) const {
  OdPsPlotStyleImpl* plotStyle = static_cast<OdPsPlotStyleImpl*>(style);
  if (!plotStyle) return false;
  plotStyle->fetchValues(values);
  const OdPsPlotStyleTableImpl* table = static_cast<const OdPsPlotStyleTableImpl*>(m_plotStyleTable.get());
  // At this point the field holds a one-based index into the table's custom lineweights, not a
  // width. Index 1 gives n = 0 and reads the first entry. Index 0 gives -1 and index -1 gives -2,
  // which are stored as they are. An index past the last entry becomes -1. NaN fails both
  // comparisons and also ends as -1.
  const double index = values.m_lineweight;
  // An index outside what an int holds cannot name a lineweight.
  const int n = (index > -2.0 && index < 2147483647.0) ? static_cast<int>(index) - 1 : -1;
  if (n < 0)
    values.m_lineweight = n;
  else if (static_cast<unsigned int>(n) < table->customLineweightCount())
    values.m_lineweight = table->customLineweightAt(static_cast<unsigned int>(n));
  else
    values.m_lineweight = -1.0;
  return true;
}

void OdGiContextForDbDatabase::plotStyleDataByColor(int colorIndex, OdPsPlotStyleValues& values) const {
  if (const OdPsPlotStyleTableImpl* table = static_cast<const OdPsPlotStyleTableImpl*>(m_plotStyleTable.get())) {
    // Colour 1 is the style at position 0, so colour 7 reads position 6. Colour 0, negative
    // colours and those beyond the table get the default record.
    if (colorIndex >= 1 && static_cast<unsigned int>(colorIndex - 1) < table->plotStyleCount()) {
      OdPsPlotStyleImplPtr style = table->plotStyleAt(colorIndex - 1);
      if (fillFromPlotStyle(style.get(), values)) return;
    }
  }
  values = OdPsPlotStyleValues();
}

// The id is turned into a name through the drawing's plot style name dictionary, and the name then
// finds the style in the loaded table. If any step finds nothing, the record is reset to defaults,
// so no earlier values remain in it.
void OdGiContextForDbDatabase::plotStyleDataByName(OdDbIdStub* plotStyleNameId, OdPsPlotStyleValues& values) const {
  const OdPsPlotStyleTableImpl* table = static_cast<const OdPsPlotStyleTableImpl*>(m_plotStyleTable.get());
  if (table && database() && plotStyleNameId) {
    OdDbDictionaryPtr names = castOrThrow<OdDbDictionary>(database()->idOfPlotStyleNameDictionary().fetchObject());
    if (!names.isNull()) {
      OdDbDictionaryIteratorPtr it = names->makeIterator();
      if (it->seekToId(OdDbObjectId(plotStyleNameId))) {
        OdPsPlotStyleImplPtr style = table->findPlotStyle(it->entryName());
        if (fillFromPlotStyle(style.get(), values)) return;
      }
    }
  }
  values = OdPsPlotStyleValues();
}

OdDbIdStub* OdGiContextForDbDatabase::objectIdForHandle(OdUInt64 handle) const {
  if (!database()) return nullptr;
  return database()->idFromHandle(OdObjectHandle(handle), false).stub();
}

void OdGiContextForDbDatabase::fillRecordFromDatabase(OdDbIdStub* viewportId, OdGsClientViewInfo& info) const {
  info.viewportId = viewportId;
  // Without the option, the record's contextual attributes stay as the caller passed them.
  if (!(m_flags & kContextualColors)) return;
  OdRxClass* cls = OdGiContextualColorsImpl::desc();
  if (!cls) throw OdError(eNotInitializedYet);
  // Each call makes a new colours object, so a mode set on one record's colours does not reach
  // another's.
  OdRxObjectPtr made = cls->createInstance();
  OdGiContextualColorsPtr colors = OdGiContextualColorsPtr::cast(made);
  if (colors.isNull() && !made.isNull())
    throw OdError_NotThatKindOfClass(made->classDescriptor(), OdGiContextualColors::desc());
  info.contextualAttributes = colors;
}

// Matches the mode of the view's contextual colours to how the view is shown. A view of another
// implementation, or one without such colours, is left alone.
void OdGiContextForDbDatabase::takeObjectIntoState(OdGsView* view) {
  OdGsViewImplPtr impl = OdGsViewImplPtr::cast(view);
  if (impl.isNull()) return;
  OdGiContextualColorsImplPtr colors = OdGiContextualColorsImplPtr::cast(impl->viewInformation().contextualAttributes);
  if (colors.isNull()) return;
  OdInt32 kind = 0;
  // The overall view flag wins over the rendering style. Otherwise a non-zero style gives 3 with
  // perspective and 2 without, and style 0 keeps mode 0.
  if (impl->viewInformation().flags & OdGsClientViewInfo::kOverallView)
    kind = 1;
  else if (impl->renderingStyle() != 0)
    kind = impl->usesPerspective() ? 3 : 2;
  // An unchanged mode returns early, so colours altered since the last change are not reset to
  // defaults.
  if (kind == colors->mode()) return;
  // The mode must be set first, because the refresh loads the defaults for the mode the object
  // then has.
  colors->setMode(kind);
  refreshContextualColors(colors.get());
}

void OdGiContextForDbDatabase::refreshContextualColors(OdGiContextualColors* colors) {
  // Colours of another implementation, or null, fail the cast and are left untouched.
  if (const OdGiContextualColorsImplPtr impl = OdGiContextualColorsImplPtr::cast(colors)) impl->setDefaultsForMode();
}
