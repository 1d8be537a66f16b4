// The views of a database's implementation that the other libraries use instead of it.
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/core/OdDbDatabaseHeaderState.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbDatabaseUndoState.h"
#include "database/core/OdDbDatabaseImpl.h"

#include <utility>

namespace {

// Turns calls on the narrow view classes into work on the one OdDbDatabaseImpl behind a database.
// Each of() hands out the implementation as one of its view bases, and the implOf overloads cast
// back, the overload following from the view type and constness of `this`. The casts are
// unchecked, so they hold only for a view that really is part of an OdDbDatabaseImpl. No view has
// data of its own here: views of the same database share state, and a change through one shows
// through the others.
OdDbDatabaseImpl* implOf(OdDbDatabaseCachedIds* view) { return static_cast<OdDbDatabaseImpl*>(view); }
OdDbDatabaseImpl* implOf(OdDbDatabaseHeaderState* view) { return static_cast<OdDbDatabaseImpl*>(view); }
const OdDbDatabaseImpl* implOf(const OdDbDatabaseHeaderState* view) {
  return static_cast<const OdDbDatabaseImpl*>(view);
}
OdDbDatabaseImpl* implOf(OdDbDatabaseFiling* view) { return static_cast<OdDbDatabaseImpl*>(view); }
const OdDbDatabaseImpl* implOf(const OdDbDatabaseFiling* view) { return static_cast<const OdDbDatabaseImpl*>(view); }
OdDbDatabaseImpl* implOf(OdDbDatabaseHostedState* view) { return static_cast<OdDbDatabaseImpl*>(view); }
const OdDbDatabaseImpl* implOf(const OdDbDatabaseHostedState* view) {
  return static_cast<const OdDbDatabaseImpl*>(view);
}
OdDbDatabaseImpl* implOf(OdDbDatabaseUndoState* view) { return static_cast<OdDbDatabaseImpl*>(view); }
const OdDbDatabaseImpl* implOf(const OdDbDatabaseUndoState* view) { return static_cast<const OdDbDatabaseImpl*>(view); }

}  // namespace

// ---- Cached ids ---------------------------------------------------------------------------------

OdDbDatabaseCachedIds* OdDbDatabaseCachedIds::of(const OdDbDatabase* database) {
  // The conversion from implementation to view is implicit and keeps a null pointer null. The
  // database comes in as const, yet the view allows changes, so constness at the caller does not
  // protect the state.
  return OdDbDatabaseImpl::getImpl(database);
}

// The list macro applies this to each of its names, and an entry Foo would become Foo() returning
// m_Foo. A new entry therefore needs a field in the implementation with exactly that name after
// the m_ prefix, or this file stops compiling.
#define ODDB_CACHED_ID_DEFINE(name) \
  OdDbObjectId& OdDbDatabaseCachedIds::name() { return implOf(this)->m_##name; }
ODDB_DATABASE_CACHED_IDS(ODDB_CACHED_ID_DEFINE)
#undef ODDB_CACHED_ID_DEFINE

OdDbObjectId& OdDbDatabaseCachedIds::standardTextStyleId() { return implOf(this)->m_standardStyleIds[0]; }
// The two standard styles share one array, text style at index 0 and dimension style at index 1.
// Code that fills the array has to keep this order.
OdDbObjectId& OdDbDatabaseCachedIds::standardDimStyleId() { return implOf(this)->m_standardStyleIds[1]; }

// ---- Header state -------------------------------------------------------------------------------

OdDbDatabaseHeaderState* OdDbDatabaseHeaderState::of(const OdDbDatabase* database) {
  return OdDbDatabaseImpl::getImpl(database);
}

// Writing through this reference stores the value and nothing else. The announcements, the write
// check and the undo record that assignUcs goes through are left to the caller.
OdDbHeaderVariables& OdDbDatabaseHeaderState::header() { return implOf(this)->m_header; }
const OdDbHeaderVariables& OdDbDatabaseHeaderState::header() const { return implOf(this)->m_header; }
// The implementation object itself serves as the OdDimensionInfo, so the reference is to live
// values and is valid only as long as the implementation.
OdDimensionInfo& OdDbDatabaseHeaderState::dimensionVariables() { return *implOf(this); }

// Call this before the value is stored and notifyHeaderVarChanged afterwards with the same name,
// as assignUcs does with "UCS" and "PUCS".
void OdDbDatabaseHeaderState::notifyHeaderVarWillChange(OdDbDatabase* database, const OdString& name) {
  implOf(this)->notifyHeaderVarWillChange(database, name);
}
void OdDbDatabaseHeaderState::notifyHeaderVarChanged(OdDbDatabase* database, const OdString& name) {
  implOf(this)->notifyHeaderVarChanged(database, name);
}
void OdDbDatabaseHeaderState::notifyWillChange_TILEMODE(OdDbDatabase* database) {
  implOf(this)->notifyWillChange_TILEMODE(database);
}
void OdDbDatabaseHeaderState::notifyChanged_TILEMODE(OdDbDatabase* database) {
  implOf(this)->notifyChanged_TILEMODE(database);
}

// ---- Filing -------------------------------------------------------------------------------------

OdDbDatabaseFiling* OdDbDatabaseFiling::of(const OdDbDatabase* database) { return OdDbDatabaseImpl::getImpl(database); }

OdStubBTree& OdDbDatabaseFiling::handleTree() { return implOf(this)->handleTree(); }
OdUInt64 OdDbDatabaseFiling::handleSeed() const { return implOf(this)->handleSeed(); }
void OdDbDatabaseFiling::setHandleSeed(OdUInt64 seed) { implOf(this)->setHandleSeed(seed); }
OdUInt64 OdDbDatabaseFiling::nextFreeHandle() const { return implOf(this)->nextFreeHandle(); }
OdUInt64 OdDbDatabaseFiling::takeFreeHandle() { return implOf(this)->takeFreeHandle(); }
void OdDbDatabaseFiling::setFileHandleReserver(OdDbFileHandleReserver* reserver) {
  implOf(this)->setFileHandleReserver(reserver);
}
OdDbObjectId OdDbDatabaseFiling::databaseObjectId() const { return implOf(this)->m_id; }
OdRxDictionary* OdDbDatabaseFiling::classDictionary() const { return implOf(this)->classDictionary(); }
// The reference is to the held smart pointer, so assigning to it replaces the controller the
// database holds.
OdRxObjectPtr& OdDbDatabaseFiling::filerController() { return implOf(this)->filerController(); }
const OdSecurityParams& OdDbDatabaseFiling::securityParams() const { return implOf(this)->securityParams(); }
void OdDbDatabaseFiling::setSecurityParams(const OdSecurityParams& params) { implOf(this)->setSecurityParams(params); }
OdInt32 OdDbDatabaseFiling::loadedFileVersion(OdInt32* maintenance) const {
  return implOf(this)->loadedFileVersion(maintenance);
}
void OdDbDatabaseFiling::setLoadedFileVersion(OdInt32 version, OdInt32 maintenance) {
  implOf(this)->setLoadedFileVersion(version, maintenance);
}
// Both numbers are stored together so that a version is not left paired with the maintenance
// number of another.
void OdDbDatabaseFiling::setStoredCurrentFileVersion(OdInt32 version, OdInt32 maintenance) {
  implOf(this)->m_currentVersion = version;
  implOf(this)->m_currentMaintenance = maintenance;
}
void OdDbDatabaseFiling::setLoadedRecordsMarker(OdInt32 marker) { implOf(this)->setLoadedRecordsMarker(marker); }
bool OdDbDatabaseFiling::loadKeepsLayoutViewportLists() const { return implOf(this)->m_loadKeepsLayoutViewportLists; }
bool OdDbDatabaseFiling::loadBindsBlockLinksAsRead() const { return implOf(this)->m_loadBindsBlockLinksAsRead; }
// Two neighbouring bools are easily swapped without a compile error: (true, false) keeps the
// layout viewport lists and does not bind block links as read.
void OdDbDatabaseFiling::setLoadFacts(bool keepsLayoutViewportLists, bool bindsBlockLinksAsRead) {
  implOf(this)->m_loadKeepsLayoutViewportLists = keepsLayoutViewportLists;
  implOf(this)->m_loadBindsBlockLinksAsRead = bindsBlockLinksAsRead;
}
OdDbObjectId OdDbDatabaseFiling::activeViewportEntityHeaderId() const {
  return implOf(this)->m_activeViewportEntityHeaderId;
}
void OdDbDatabaseFiling::setActiveViewportEntityHeaderId(const OdDbObjectId& id) {
  implOf(this)->m_activeViewportEntityHeaderId = id;
}
// Answers true once. While the flag is false the exchange stores true and returns the old false,
// which is negated to true; the next call gets the old true back and returns false.
bool OdDbDatabaseFiling::takeLinkSettling() { return !std::exchange(implOf(this)->m_linkSettlingTaken, true); }
void OdDbDatabaseFiling::setBeingLoaded(bool loading) { implOf(this)->setBeingLoaded(loading); }
void OdDbDatabaseFiling::setFileName(const OdString& name) { implOf(this)->m_fileName = name; }
// This is the live array, not a copy, so a loop over it must not run code that adds or removes
// ids.
const OdArray<OdDbObjectId>& OdDbDatabaseFiling::recomposeSet() const { return implOf(this)->m_recomposeSet; }
// The implementation's function is static and works on the database passed in, not on the one this
// view belongs to. The same goes for registerClassEntry and completeStandardObjects.
void OdDbDatabaseFiling::registerClassAtNumber(OdDbDatabase* database, OdUInt32 number, OdRxClass* cls) {
  OdDbDatabaseImpl::registerClassAtNumber(database, number, cls);
}
void OdDbDatabaseFiling::registerClassEntry(OdDbDatabase* database, OdRxClass* cls, bool move) {
  OdDbDatabaseImpl::registerClassEntry(database, cls, move);
}
void OdDbDatabaseFiling::completeStandardObjects(OdDbDatabase* database, OdDbAuditInfo* auditInfo, int flag) {
  OdDbDatabaseImpl::completeStandardObjects(database, auditInfo, flag);
}
OdDbDatabaseFiling::PreviewImages& OdDbDatabaseFiling::previewImages() { return implOf(this)->m_previewImages; }
const OdDbDatabaseFiling::LoadEnd& OdDbDatabaseFiling::loadEnd() const { return implOf(this)->m_loadEnd; }
OdResult OdDbDatabaseFiling::readDwgHeaderVariables(OdDbDwgFiler* filer, OdString* blockNames) {
  return implOf(this)->readDwgHeaderVariables(filer, blockNames);
}
void OdDbDatabaseFiling::writeDwgHeaderVariables(OdDbDwgFiler* filer) const {
  implOf(this)->writeDwgHeaderVariables(filer);
}
void OdDbDatabaseFiling::resetForMeasurement(OdInt32 measurement) { implOf(this)->resetForMeasurement(measurement); }

// ---- Hosted state -------------------------------------------------------------------------------

OdDbDatabaseHostedState* OdDbDatabaseHostedState::of(const OdDbDatabase* database) {
  return OdDbDatabaseImpl::getImpl(database);
}

// The block pointer and the block id below are separate fields; assigning one through its
// reference leaves the other as it was.
OdRxObjectPtr& OdDbDatabaseHostedState::xrefHostBlock() { return implOf(this)->m_xrefHostBlock; }
OdDbObjectId& OdDbDatabaseHostedState::xrefHostBlockId() { return implOf(this)->m_xrefHostBlockId; }
OdDbDatabaseHostedState::BlockSnapshot& OdDbDatabaseHostedState::blockSnapshot() {
  return implOf(this)->m_blockSnapshot;
}
OdInt32 OdDbDatabaseHostedState::multiThreadingMode() const { return implOf(this)->multiThreadingMode(); }
void OdDbDatabaseHostedState::setMultiThreadingMode(OdInt32 mode) { implOf(this)->setMultiThreadingMode(mode); }
bool OdDbDatabaseHostedState::deferredRelease() const { return implOf(this)->deferredRelease(); }
void OdDbDatabaseHostedState::setDeferredRelease(bool deferred) { implOf(this)->setDeferredRelease(deferred); }
// The array holds plain pointers, so having the list does not keep a reactor alive.
const OdArray<OdDbDatabaseReactor*>& OdDbDatabaseHostedState::databaseReactors() const {
  return implOf(this)->m_databaseReactors;
}
OdDbHostAppServices* OdDbDatabaseHostedState::hostAppServices() const { return implOf(this)->hostAppServices(); }
void OdDbDatabaseHostedState::setHostAppServices(OdDbHostAppServices* services) {
  implOf(this)->setHostAppServices(services);
}

// ---- Undo state ---------------------------------------------------------------------------------

OdDbDatabaseUndoState* OdDbDatabaseUndoState::of(const OdDbDatabase* database) {
  return OdDbDatabaseImpl::getImpl(database);
}

// Suspension is not looked at here. Code that is about to write a record should ask undoRecorder
// instead and test the result for null, as assignUcs does with its recorder.
OdDbUndoFiler* OdDbDatabaseUndoState::recorder() const { return implOf(this)->m_undo.recorder; }
OdDbUndoFiler* OdDbDatabaseUndoState::undoRecorder(OdDbDatabase* database, bool create) {
  return OdDbDatabaseImpl::undoRecorder(database, create);
}
// After two calls with true and one with false, undo is still suspended; a skipped false on an
// early return would leave recording off.
void OdDbDatabaseUndoState::suspendUndo(bool suspend) { implOf(this)->suspendUndo(suspend); }
bool OdDbDatabaseUndoState::undoSuspended() const { return implOf(this)->undoSuspended(); }
// This view can set the bit but has no call that clears it.
void OdDbDatabaseUndoState::forceNextRecord() {
  implOf(this)->setUndoStateBit(OdDbDatabaseImpl::kUndoForceRecord, true);
}
void OdDbDatabaseUndoState::setUndoRecordOpen(bool open) {
  implOf(this)->setUndoStateBit(OdDbDatabaseImpl::kUndoRecordOpen, open);
}
// The group has its own bit, apart from the record bit above, so closing one does not stand for
// closing the other.
void OdDbDatabaseUndoState::setUndoGroupOpen(bool open) {
  implOf(this)->setUndoStateBit(OdDbDatabaseImpl::kUndoGroupOpen, open);
}

// ---- Public state ---------------------------------------------------------------------

OdDbUnitsFormatter& OdDbDatabase::unitsFormatter() { return m_pDbImpl->unitsFormatter(); }
// Without an implementation the answer is false, so this can be asked before one is attached.
// dxfLoadState below has no such test and needs the implementation in place.
bool OdDbDatabase::isBeingLoaded() const { return m_pDbImpl && m_pDbImpl->isBeingLoaded(); }
OdInt32 OdDbDatabase::dxfLoadState() const { return m_pDbImpl->loadedRecordsMarker(); }
