// The database protocol extension: one database-side job per operation.

#include "bridge/pe/OdDbBaseDatabasePEImpl.h"

#include <cmath>

#include "bridge/context/OdGiContextForDbDatabase.h"
#include "bridge/pe/LinetypeData.h"
#include "bridge/pe/OdDbTextIterator.h"
#include "bridge/view/OdAbstractViewPE.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/header/OdDbDatabaseHeaderAccess.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbScale.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/tables/OdDbViewTableRecord.h"
#include "geometry/math/OdGePoint3d.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/stages/OdGiLinetypeDash.h"
#include "gs/OdGsDevice.h"
#include "bridge/layout/OdLayoutZoom.h"
#include "bridge/layout/OdPlotSettingsApply.h"
#include "gs/OdGsLayoutHelper.h"
#include "layouts/OdDbLayout.h"
#include "bridge/layout/OdGsLayoutViews.h"
#include "runtime/errors/OdError.h"
#include "runtime/base/OdJulianDateTime.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/streams/OdStreamBuf.h"
#include "runtime/rx/RxInit.h"

namespace {

// A null pointer raises as well, reported with a null actual class. The check runs before the
// static_cast, which verifies nothing itself, so callers can use the result without testing it.
OdDbDatabase* asDatabase(OdRxObject* object) {
  if (!object || !object->classDescriptor()->isDerivedFromClass(OdDbDatabase::desc()))
    throw OdError_NotThatKindOfClass(object ? object->classDescriptor() : nullptr, OdDbDatabase::desc());
  return static_cast<OdDbDatabase*>(object);
}

// There are three outcomes: an id that opens to nothing gives a null pointer, an object of another
// class raises, and a match comes back open for reading. Callers therefore test only for null, and
// a table id that leads to the wrong kind of object is not mistaken for a missing one.
template <class T>
OdSmartPtr<T> openAs(const OdDbObjectId& id) {
  OdDbObjectPtr object = id.fetchObject(OdDb::kForRead, false);
  if (object.isNull()) return OdSmartPtr<T>();
  OdSmartPtr<T> cast = OdSmartPtr<T>::cast(object);
  if (cast.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), T::desc());
  return cast;
}

// Walks a symbol table's records in order, erased ones skipped.
struct SymbolTableIteratorWrapper : OdRxIterator {
  explicit SymbolTableIteratorWrapper(OdDbSymbolTableIteratorPtr iterator) : m_iterator(std::move(iterator)) {}
  bool isDone() const override { return m_iterator->isDone(); }
  // The result tells whether a record is current after the step. Over three records, the first two
  // calls return true and the third returns false.
  bool advance() override {
    m_iterator->advance(true, true);
    return !m_iterator->isDone();
  }
  OdRxObjectPtr currentObject() const override {
    // Past the end there is no record to open, so the answer is a null object and the table
    // iterator is not asked for one.
    if (m_iterator->isDone()) return OdRxObjectPtr();
    return OdRxObjectPtr(m_iterator->openCurrent(OdDb::kForRead, false).get());
  }
  OdDbSymbolTableIteratorPtr m_iterator;
};

// The layout a view record names: the object its view information names, when that is a layout;
// the null id otherwise.
OdDbObjectId viewRecordLayoutId(OdDbViewTableRecord* view) {
  const OdDbObjectId id = viewInfoObjectId(view);
  if (id.isNull()) return id;
  // The cast serves only as a class test. The id is returned, not the opened layout, so the caller
  // compares identities and holds no object open.
  return OdDbLayoutPtr::cast(id.fetchObject(OdDb::kForRead, false)).isNull() ? OdDbObjectId() : id;
}

// The current annotation scale while model space shows its linetypes scaled by it; else 1.
double annotationLinetypeScale(OdDbDatabase* db) {
  // Both header settings must be on. With either one off, the annotation scale is not even looked
  // up.
  if (!db->getTILEMODE() || !db->getMSLTSCALE()) return 1.0;
  OdSmartPtr<OdDbAnnotationScale> current = OdSmartPtr<OdDbAnnotationScale>::cast(db->getCANNOSCALE());
  // The scale is reached in two steps, from the current annotation scale to the scale object its
  // id names. A break at either step falls back to 1, which leaves patterns at their stored size.
  if (current.isNull()) return 1.0;
  OdSmartPtr<OdDbScale> scale = OdSmartPtr<OdDbScale>::cast(current->scaleId().fetchObject(OdDb::kForRead, false));
  if (scale.isNull()) return 1.0;
  const double factor = scale->scaleFactor();
  // A factor that is infinite, not a number or practically zero would ruin the dash lengths, so it
  // is replaced by 1. For example, 0.5 is returned as it is and 1e-12 becomes 1. The test uses the
  // absolute value, so a negative factor such as -2 passes through.
  return (std::isfinite(factor) && std::fabs(factor) > 1e-10) ? factor : 1.0;
}

}  // namespace

OdDbBaseDatabasePEImpl& OdDbBaseDatabasePEImpl::instance() {
  // The local static is built on the first call, and the language makes that construction happen
  // once even when several threads arrive together.
  static OdStaticRxObject<OdDbBaseDatabasePEImpl> extension;
  return extension;
}

// Be ready for a null result; loadPlotStyleTableFor tests the same value before using it.
OdDbHostAppServices* OdDbBaseDatabasePEImpl::appServicesOf(OdRxObject* database) const {
  return asDatabase(database)->appServices();
}

OdString OdDbBaseDatabasePEImpl::fileNameOf(OdRxObject* database) const {
  return asDatabase(database)->storedNameString();
}

// Opens a scope on the database that abortTransaction rolls back. This class defines no commit
// counterpart.
void OdDbBaseDatabasePEImpl::beginTransaction(OdRxObject* database) const {
  asDatabase(database)->beginTransactionScope();
}

void OdDbBaseDatabasePEImpl::abortTransaction(OdRxObject* database) const {
  asDatabase(database)->rollBackTransactionScope();
}

OdSmartPtr<OdGiDefaultContext> OdDbBaseDatabasePEImpl::createGiContext(OdRxObject* database) const {
  OdGiContextForDbDatabasePtr context = OdGiContextForDbDatabase::createInstance();
  // The database is obtained by a smart pointer cast instead of asDatabase, so an object of
  // another class arrives here as null and does not raise.
  context->bindDatabase(OdSmartPtr<OdDbDatabase>::cast(database).get(), true);
  return OdSmartPtr<OdGiDefaultContext>(context.get());
}

// Walks the view table and keeps the views that belong to the given layout. Each kept view adds
// one name and two corners, so the i-th view added by a call has its corners at 2i and 2i+1 of
// what that call appended. A view table that does not open leaves both arrays as they were.
void OdDbBaseDatabasePEImpl::collectNamedViews(OdRxObject* database, OdDbIdStub* layoutId, OdArray<OdString>& names,
                                               OdArray<OdGePoint3d>& corners) const {
  OdDbDatabase* db = asDatabase(database);
  OdDbSymbolTablePtr views = openAs<OdDbSymbolTable>(db->idOfViewTable());
  if (views.isNull()) return;
  OdDbBlockTableRecordPtr modelSpace = openAs<OdDbBlockTableRecord>(db->idOfModelSpace());
  // The model layout is found through the model space block. If that block does not open, the
  // value stays null and the second half of the membership test has no real layout to match.
  const OdDbIdStub* modelLayout = modelSpace.isNull() ? nullptr : modelSpace->layoutId().stub();
  for (OdDbSymbolTableIteratorPtr it = views->makeIterator(true, true); !it->isDone(); it->advance(true, true)) {
    OdDbViewTableRecordPtr view = OdDbViewTableRecordPtr::cast(it->openCurrent(OdDb::kForRead, false));
    if (view.isNull()) continue;
    // A view that names no layout of its own belongs to the model layout unless it is a paper one.
    const bool belongs =
        viewRecordLayoutId(view.get()).stub() == layoutId || (!view->isPaperspaceView() && modelLayout == layoutId);
    if (!belongs) continue;
    names.append(view->recordName());
    // The target point and field size are read through the view's own protocol extension, not from
    // the record directly.
    OdAbstractViewPEPtr pe = viewExtensionOf(view.get());
    const OdGePoint3d t = pe->fetchViewTarget(view.get());
    const double w = pe->fetchFieldWidth(view.get());
    const double h = pe->fetchFieldHeight(view.get());
    // The rectangle is centred on the target, upper right corner first and lower left second, with
    // z set to 0. A target of (10, 5) with width 4 and height 2 gives (12, 6, 0) and then (8, 4,
    // 0). Swapping the two appends would reverse the pair for every reader.
    corners.append(OdGePoint3d(t.x + w / 2, t.y + h / 2, 0.0));
    corners.append(OdGePoint3d(t.x - w / 2, t.y - h / 2, 0.0));
  }
}

OdRxObjectPtr OdDbBaseDatabasePEImpl::createTextIterator(OdRxObject* database, const OdChar* text, OdInt32 length,
                                                         bool raw, const OdGiTextStyle* style) const {
  OdDbDatabase* db = asDatabase(database);
  // The style's own code page, else the drawing's.
  OdInt32 codePage = style ? style->codePage() : 0;
  // Zero counts as no code page, so a null style and a style that reports 0 take the same
  // fallback.
  if (codePage == 0) codePage = static_cast<OdInt32>(db->getDWGCODEPAGE());
  // The leading :: is needed: inside the class the plain name finds this member, which hides the
  // free function that takes the code page.
  return OdRxObjectPtr(::createTextIterator(text, length, raw, codePage, style).get());
}

OdSmartPtr<OdGsDevice> OdDbBaseDatabasePEImpl::setupActiveLayoutViews(OdGsDevice* device,
                                                                      OdGiContextForDbDatabase* context) const {
  // What the caller gets back is the layout helper from the builder, typed as a plain device. The
  // device passed in goes only to the builder.
  OdGsLayoutHelperPtr helper = buildViewsForActiveLayout(device, context);
  return OdSmartPtr<OdGsDevice>(helper.get());
}

OdSmartPtr<OdGsDevice> OdDbBaseDatabasePEImpl::setupLayoutViews(OdGsDevice* device, OdGiContextForDbDatabase* context,
                                                                OdDbIdStub* layoutId) const {
  // The raw stub is wrapped into an object id for the builder. Here the caller picks the layout,
  // where setupActiveLayoutViews leaves the choice to the builder.
  OdGsLayoutHelperPtr helper = buildViewsForLayout(OdDbObjectId(layoutId), device, context);
  return OdSmartPtr<OdGsDevice>(helper.get());
}

// Every call raises eNotImplementedYet.
void OdDbBaseDatabasePEImpl::unsupportedOperation() const { throw OdError(eNotImplementedYet); }

// The body names the free function with a leading :: on purpose. Without it the call would resolve
// to this member, since a database pointer converts to OdRxObject*, and it would recurse without
// end.
void OdDbBaseDatabasePEImpl::applyPlotSettings(OdGsDCRect& plotArea, OdGsDevice* device, OdRxObject* database) const {
  ::applyPlotSettings(plotArea, device, asDatabase(database));
}

void OdDbBaseDatabasePEImpl::zoomToExtents(const OdGsDCRect& outputRect, OdGsDevice* device, OdRxObject* database,
                                           bool exactFit) const {
  zoomLayoutToExtents(outputRect, device, asDatabase(database), exactFit);
}

// Follows a chain from the current space to its layout, the layout's style sheet name, the located
// file and finally the context, which loads the table from the stream. A missing link ends the
// call quietly with the context unchanged, while an object of the wrong class on the way to the
// layout raises.
void OdDbBaseDatabasePEImpl::loadPlotStyleTableFor(OdRxObject* contextObject, OdRxObject* database) const {
  OdGiContextForDbDatabase* context = nullptr;
  if (contextObject) {
    if (!contextObject->classDescriptor()->isDerivedFromClass(OdGiContextForDbDatabase::desc()))
      throw OdError_NotThatKindOfClass(contextObject->classDescriptor(), OdGiContextForDbDatabase::desc());
    // The cast goes down in two steps, through the default context class, and relies on the class
    // check just above.
    context = static_cast<OdGiContextForDbDatabase*>(static_cast<OdGiDefaultContext*>(contextObject));
  }
  // asDatabase raises on null, so null is sorted out first; here a missing database means there is
  // nothing to do.
  OdDbDatabase* db = database ? asDatabase(database) : nullptr;
  if (!context || !db) return;
  OdDbBlockTableRecordPtr space = openAs<OdDbBlockTableRecord>(db->currentSpaceId());
  if (space.isNull()) return;
  OdDbLayoutPtr layout = openAs<OdDbLayout>(space->layoutId());
  // The layout's flag and the context's flag must both be set. If either is clear, no file is
  // looked for.
  if (layout.isNull() || !layout->layoutFlag20() || !context->plotGenerationFlag()) return;
  const OdString sheet = layout->fetchStyleSheetName();
  if (sheet.isEmpty() || !db->appServices()) return;
  // The try block starts only here, so class errors from the checks and opens above still reach
  // the caller. Within it, an OdError from locating, opening or loading the file is swallowed;
  // exceptions of other types pass through.
  try {
    const OdString path = db->appServices()->locateFile(sheet, nullptr, 0);
    if (path.isEmpty() || !systemServices()) return;
    OdSmartPtr<OdStreamBuf> stream = systemServices()->createFileStream(path, 0x80000000u, 64, 3);
    if (!stream.isNull()) context->loadPlotStyleTable(stream.get());
  } catch (const OdError&) {
    // A table that does not read leaves the one the context had.
  }
}

// The table's iterator is put into the wrapper because callers expect an OdRxIterator. When the
// layer table does not open the result is a null pointer, not an empty iterator, so test it before
// looping.
OdRxIteratorPtr OdDbBaseDatabasePEImpl::layerIterator(OdRxObject* database) const {
  OdDbSymbolTablePtr layers = openAs<OdDbSymbolTable>(asDatabase(database)->idOfLayerTable());
  if (layers.isNull()) return OdRxIteratorPtr();
  return OdRxObjectImpl<SymbolTableIteratorWrapper, OdRxIterator>::createObject(layers->makeIterator(true, true));
}

OdRxObjectPtr OdDbBaseDatabasePEImpl::currentLayout(OdRxObject* database) const {
  // The object is returned without a class check, and it is null when the id opens to nothing.
  return OdRxObjectPtr(asDatabase(database)->layoutIdOfCurrentSpace().fetchObject(OdDb::kForRead, false).get());
}

void OdDbBaseDatabasePEImpl::makeLayoutCurrent(OdRxObject* database, const OdString& name) const {
  asDatabase(database)->activateLayoutByName(name);
}

// Unlike the layer table, the dictionary's iterator is handed on without a wrapper. A dictionary
// that does not open gives a null pointer here too.
OdRxIteratorPtr OdDbBaseDatabasePEImpl::layoutIterator(OdRxObject* database) const {
  OdDbDictionaryPtr layouts = openAs<OdDbDictionary>(asDatabase(database)->idOfLayoutDictionary());
  if (layouts.isNull()) return OdRxIteratorPtr();
  return OdRxIteratorPtr(layouts->makeIterator().get());
}

OdRxObjectPtr OdDbBaseDatabasePEImpl::findLayoutObject(OdRxObject* database, const OdString& name) const {
  // The lookup is the one findLayoutId uses; this method goes on to open what it finds, while
  // findLayoutId returns the bare id and opens nothing.
  const OdDbObjectId id = asDatabase(database)->findLayoutByName(name);
  return OdRxObjectPtr(id.fetchObject(OdDb::kForRead, false).get());
}

OdDbIdStub* OdDbBaseDatabasePEImpl::findLayoutId(OdRxObject* database, const OdString& name) const {
  return asDatabase(database)->findLayoutByName(name).stub();
}

// The layout is reached through the model space block, not through a layout name, so the answer
// does not depend on what the layout is called.
OdRxObjectPtr OdDbBaseDatabasePEImpl::modelLayout(OdRxObject* database) const {
  OdDbBlockTableRecordPtr modelSpace = openAs<OdDbBlockTableRecord>(asDatabase(database)->idOfModelSpace());
  if (modelSpace.isNull()) return OdRxObjectPtr();
  return OdRxObjectPtr(modelSpace->layoutId().fetchObject(OdDb::kForRead, false).get());
}

OdJulianDateTime OdDbBaseDatabasePEImpl::creationTime(OdRxObject* database) const {
  return localCreationTime(asDatabase(database));
}

OdJulianDateTime OdDbBaseDatabasePEImpl::updateTime(OdRxObject* database) const {
  return localUpdateTime(asDatabase(database));
}

OdString OdDbBaseDatabasePEImpl::fingerprintGuid(OdRxObject* database) const {
  return asDatabase(database)->getFINGERPRINTGUID();
}

OdString OdDbBaseDatabasePEImpl::versionGuid(OdRxObject* database) const {
  return asDatabase(database)->getVERSIONGUID();
}

OdInt32 OdDbBaseDatabasePEImpl::insertionUnits(OdRxObject* database) const {
  return asDatabase(database)->getINSUNITS();
}

// The pointer is untyped, so the caller has to know the type behind it.
void* OdDbBaseDatabasePEImpl::implementationData(OdRxObject* database) const {
  return asDatabase(database)->implDataBlock();
}

OdRxObject* OdDbBaseDatabasePEImpl::viewportTableInterface(OdRxObject* database) const {
  // Called for its check alone: a null or foreign object raises, and a real database gets the null
  // answer.
  asDatabase(database);
  return nullptr;
}

OdInt32 OdDbBaseDatabasePEImpl::measurementSystem(OdRxObject* database) const {
  return asDatabase(database)->getMEASUREMENT();
}

// The database argument is ignored; the id itself leads to its database. The result is false when
// no linetype record is found, and true once the pattern and its kind bits are written.
bool OdDbBaseDatabasePEImpl::fillLinetypeData(OdRxObject*, OdDbIdStub* linetypeId, OdGiLinetypeDashes& linetype) const {
  const OdDbObjectId id(linetypeId);
  OdDbObjectPtr object = id.fetchObject(OdDb::kForRead, false);
  const OdDbLinetypeTableRecord* record = asLinetypeRecord(object.get());
  if (!record) {
    // The pattern is emptied before returning, so a caller that reuses the structure does not go
    // on drawing with the dashes of an earlier fill.
    linetype.flags &= ~OdUInt32(kByLayer | OdGiLinetypeDashes::kLengthValid);
    linetype.length = 0.0;
    linetype.dashes.clear();
    return false;
  }
  OdDbDatabase* db = id.databaseOf();
  OdDbDatabaseCachedIds* impl = OdDbDatabaseCachedIds::of(db);
  // Without the cached ids both tests are false, and the record is treated as an ordinary
  // linetype.
  const bool byLayer = impl && id == impl->byLayerLinetypeId();
  const bool byBlock = impl && id == impl->byBlockLinetypeId();
  // ByLayer and ByBlock only refer to a linetype taken from elsewhere, so they are filled at scale
  // 1. An ordinary linetype gets the annotation factor: with both settings on and a factor of 0.5,
  // the value passed on is 0.5.
  const double scale = (db && !byLayer && !byBlock) ? annotationLinetypeScale(db) : 1.0;
  fillLinetypeDashes(*record, scale, linetype);
  // Both kind bits are cleared before one is set, and this happens after the fill. A structure
  // last used for ByLayer and now filled with an ordinary linetype ends with neither bit.
  linetype.flags &= ~OdUInt32(kByBlock | kByLayer);
  if (byLayer) linetype.flags |= kByLayer;
  if (byBlock) linetype.flags |= kByBlock;
  return true;
}

// A null id or one that opens to nothing returns false and leaves the style untouched. An object
// that is no text style raises, so false always means that nothing was there to read.
bool OdDbBaseDatabasePEImpl::fillTextStyleData(OdRxObject*, OdDbIdStub* textStyleId, OdGiTextStyle& style) const {
  if (!textStyleId) return false;
  OdDbObjectPtr object = OdDbObjectId(textStyleId).fetchObject(OdDb::kForRead, false);
  if (object.isNull()) return false;
  OdDbTextStyleTableRecord* record = asTextStyleRecord(object.get());
  if (!record) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbTextStyleTableRecord::desc());
  copyTextStyleToGi(record, style);
  return true;
}

// Opens an object of any class for reading, with no type check. A null id gives a null object.
OdRxObjectPtr OdDbBaseDatabasePEImpl::openObjectById(OdDbIdStub* id) const {
  if (!id) return OdRxObjectPtr();
  return OdRxObjectPtr(OdDbObjectId(id).fetchObject(OdDb::kForRead, false).get());
}

// This is the value createTextIterator falls back on when the style has no code page of its own.
OdInt32 OdDbBaseDatabasePEImpl::drawingCodePage(OdRxObject* database) const {
  return asDatabase(database)->getDWGCODEPAGE();
}
