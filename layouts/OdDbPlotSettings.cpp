/*
 * Stores the plot settings of a page setup and moves them between memory, DWG, DXF and copies. The
 * public object checks that it is open for read or write and leaves the data to its implementation
 * object, where the read and write methods form pairs that must change together. Values that an
 * older format has no place for travel in a round-trip record: downgradeForSave() puts them there
 * before a save and upgradeAfterLoad() takes them back after a load. The last part decides whether
 * a shade plot object plots as wires.
 */
#include "layouts/OdDbPlotSettings.h"

#include "database/filers/OdDbCommonDxfFilerImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/tables/OdDbViewTable.h"
#include "database/tables/OdDbViewTableRecord.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbDwgCopyFilerForClone.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "layouts/OdDbLayoutSupport.h"
#include "layouts/OdDbPlotSettingsImpl.h"
#include "layouts/OdDbPlotSettingsValidator.h"
#include "gi/interfaces/OdGiEdgeStyle.h"
#include "gi/interfaces/OdGiFaceStyle.h"
#include "gi/interfaces/OdGiVisualStyle.h"
#include "gi/interfaces/OdGiVisualStyleTraits.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/strings/OdString.h"

ODRX_DEFINE_MEMBERS(OdDbPlotSettings, OdDbObject, OD_T("AcDbPlotSettings"), &OdDbPlotSettings::newPairedObject, 22, 42,
                    0x8000, OD_T("PLOTSETTINGS"), OD_T("ObjectDBX Classes"), 128)

OdDbPlotSettings::OdDbPlotSettings(OdDbObjectImpl* impl) : OdDbObject(impl) {}

// Object and implementation are allocated as one pair, so impl() can rely on finding an
// OdDbPlotSettingsImpl.
OdDbPlotSettings* OdDbPlotSettings::allocatePairedObject() {
  return OdObjectWithImpl<OdDbPlotSettings, OdDbPlotSettingsImpl>::allocatePairedObject();
}

// kOdAdopt makes the pointer take over the reference the new object is born with; without it the
// count would be one too high and the object would not be freed.
OdRxObjectPtr OdDbPlotSettings::newPairedObject() { return OdRxObjectPtr(allocatePairedObject(), kOdAdopt); }

OdDbPlotSettingsPtr OdDbPlotSettings::createObject() {
  // Without a class descriptor the class is not registered, and creating objects of it is refused.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbPlotSettingsPtr(allocatePairedObject(), kOdAdopt);
}

namespace {

// Written in front of the DXF data and looked for when reading, so both sides must use the same
// text.
const OdChar* const kMarker = OD_T("AcDbPlotSettings");
// The stored form of having no plot device. fetchDeviceName() shows it to callers as "None".
const OdChar* const kNoneDevice = OD_T("none_device");

OdDbPlotSettingsImpl* impl(const OdDbPlotSettings* object) { return OdDbPlotSettingsImpl::getImpl(object); }

// Reading accessors go through here, so the open check comes before the first use of a field.
const OdDbPlotSettingsImpl* readable(const OdDbPlotSettings* object) {
  object->requireReadable();
  return impl(object);
}

// The counterpart for changes: the write check has to come before a field is touched.
OdDbPlotSettingsImpl* writable(OdDbPlotSettings* object) {
  object->requireWritable();
  return impl(object);
}

// Tells a real drawing file from filers that work in memory, for which fields outside the file
// format are passed along and file dependencies are left alone.
bool isFileFiler(const OdDbFiler* filer) { return filer->kindOfFiler() == OdDbFiler::kFileFiler; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Implementation object.

OdDbPlotSettingsImpl::OdDbPlotSettingsImpl() : m_deviceName(kNoneDevice) {}

void OdDbPlotSettingsImpl::assignPlotViewByName(OdDbDatabase* database, const OdString& name) {
  // The old view is dropped first, so a missing database, a missing table or an empty name all end
  // with no view.
  m_plotViewId.setNull();
  if (!database) return;
  const OdDbObjectId tableId = database->idOfViewTable();
  OdDbObjectPtr object = tableId.fetchObject();
  if (!object) return;
  OdDbViewTablePtr table(object.heldObject());  // OdError_NotThatKindOfClass for another class
  if (name.isEmpty()) return;
  m_plotViewId = table->lookupId(name);
}

// The object keeps the id and not the name, so a view renamed in the meantime is reported under
// its new name. The result is empty when the id is null or does not lead to a view record.
OdString OdDbPlotSettingsImpl::plotViewName() const {
  if (m_plotViewId.isNull()) return OdString();
  OdDbObjectPtr object = m_plotViewId.fetchObject();
  OdDbViewTableRecordPtr record = OdDbViewTableRecord::tryCast(object.heldObject());
  if (!record) return OdString();
  return record->recordName();
}

// DWG data carries no tags, so each value is known only by its position. The order and the version
// tests must mirror writeDwgData() exactly, or all that follows is read into the wrong fields.
OdResult OdDbPlotSettingsImpl::readDwgData(OdDbObject* object, OdDbDwgFiler* filer) {
  const bool fromFile = isFileFiler(filer);
  const int version = filer->fileVersion();
  OdDbDatabase* database = filer->targetDatabase();
  // A filer without a target database falls back to the object's own, which is needed for looking
  // up views by name.
  if (!database) database = m_pDatabase;
  // The requested media name has no place in a drawing file and is exchanged only with filers that
  // are not file filers.
  if (!fromFile) m_requestedMediaName = filer->readString();
  m_pageSetupName = filer->readString();
  m_deviceName = filer->readString();
  // Loading from a file also brings the dependency on the plot configuration into line with the
  // device name; in-memory reads skip this.
  if (fromFile) updatePlotConfigDependency(m_plotConfigLink, m_deviceName, database, true);
  // The filer knows signed 16-bit values only, so the flags are turned back to unsigned and the
  // top bit is kept as a bit.
  m_plotLayoutFlags = static_cast<OdUInt16>(filer->readInt16());
  m_leftMargin = filer->readDouble();
  m_bottomMargin = filer->readDouble();
  m_rightMargin = filer->readDouble();
  m_topMargin = filer->readDouble();
  m_paperWidth = filer->readDouble();
  m_paperHeight = filer->readDouble();
  m_canonicalMediaName = filer->readString();
  m_plotOriginX = filer->readDouble();
  m_plotOriginY = filer->readDouble();
  m_paperUnits = filer->readInt16();
  m_plotRotation = filer->readInt16();
  m_plotType = filer->readInt16();
  m_plotWindowLlX = filer->readDouble();
  m_plotWindowLlY = filer->readDouble();
  m_plotWindowUrX = filer->readDouble();
  m_plotWindowUrY = filer->readDouble();
  // Older versions hold the view as a name, which has to be looked up in the view table. Newer
  // ones hold a hard pointer to the record.
  if (version < OdDb::kDwgVersion24) {
    const OdString viewName = filer->readString();
    assignPlotViewByName(database, viewName);
  } else {
    m_plotViewId = filer->readHardPointerRef();
  }
  m_customScaleNumerator = filer->readDouble();
  m_customScaleDenominator = filer->readDouble();
  m_currentStyleSheet = filer->readString();
  if (fromFile) m_plotStyleLink.replaceFileName(m_currentStyleSheet, database, true);
  m_standardScaleType = filer->readInt16();
  m_scaleFactor = filer->readDouble();
  m_paperImageOriginX = filer->readDouble();
  m_paperImageOriginY = filer->readDouble();
  if (version >= OdDb::kDwgVersion24) {
    m_shadePlotMode = filer->readInt16();
    m_shadePlotResLevel = filer->readInt16();
    m_shadePlotCustomDpi = filer->readInt16();
  } else {
    // Older data has no shade plot values, so they are reset and an object read a second time does
    // not keep earlier ones.
    resetShadePlot();
  }
  // The shade plot object has a later version limit than the three numbers above, so there are
  // versions that carry the numbers but not the id.
  if (version > OdDb::kDwgVersionR2004) m_shadePlotId = filer->readSoftPointerRef();
  (void)object;
  // Single reads are not checked; a failure shows in the status the filer reports at the end.
  return filer->currentStatus();
}

// Must stay in step with readDwgData(), value by value.
void OdDbPlotSettingsImpl::writeDwgData(const OdDbObject*, OdDbDwgFiler* filer) const {
  const int version = filer->fileVersion();
  // Same condition as on the reading side; if the two differed, the page setup name would be read
  // from the wrong string.
  if (!isFileFiler(filer)) filer->writeString(m_requestedMediaName);
  filer->writeString(m_pageSetupName);
  filer->writeString(m_deviceName);
  filer->writeInt16(static_cast<OdInt16>(m_plotLayoutFlags));
  filer->writeDouble(m_leftMargin);
  filer->writeDouble(m_bottomMargin);
  filer->writeDouble(m_rightMargin);
  filer->writeDouble(m_topMargin);
  filer->writeDouble(m_paperWidth);
  filer->writeDouble(m_paperHeight);
  filer->writeString(m_canonicalMediaName);
  filer->writeDouble(m_plotOriginX);
  filer->writeDouble(m_plotOriginY);
  filer->writeInt16(m_paperUnits);
  filer->writeInt16(m_plotRotation);
  filer->writeInt16(m_plotType);
  filer->writeDouble(m_plotWindowLlX);
  filer->writeDouble(m_plotWindowLlY);
  filer->writeDouble(m_plotWindowUrX);
  filer->writeDouble(m_plotWindowUrY);
  // A view whose record cannot be found is written as an empty name, which reads back as no view.
  if (version < OdDb::kDwgVersion24)
    filer->writeString(plotViewName());
  else
    filer->writeHardPointerRef(m_plotViewId);
  filer->writeDouble(m_customScaleNumerator);
  filer->writeDouble(m_customScaleDenominator);
  filer->writeString(m_currentStyleSheet);
  filer->writeInt16(m_standardScaleType);
  filer->writeDouble(m_scaleFactor);
  filer->writeDouble(m_paperImageOriginX);
  filer->writeDouble(m_paperImageOriginY);
  if (version >= OdDb::kDwgVersion24) {
    filer->writeInt16(m_shadePlotMode);
    filer->writeInt16(m_shadePlotResLevel);
    filer->writeInt16(m_shadePlotCustomDpi);
  }
  if (version > OdDb::kDwgVersionR2004) filer->writeSoftPointerRef(m_shadePlotId);
}

// DXF values come with group codes, so their order does not matter and groups may be absent.
// Fields without a group keep the value they had, apart from the shade plot settings, which are
// reset first.
OdResult OdDbPlotSettingsImpl::readDxfData(OdDbObject*, OdDbDxfFiler* filer) {
  const bool fromFile = isFileFiler(filer);
  OdDbDatabase* database = filer->targetDatabase();
  if (!database) database = m_pDatabase;
  // Has to come before the loop, since afterwards it would wipe out the values of groups 76, 77,
  // 78 and 333.
  resetShadePlot();
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 1: m_pageSetupName = filer->readString(); break;
      case 2:
        m_deviceName = filer->readString();
        if (fromFile) updatePlotConfigDependency(m_plotConfigLink, m_deviceName, database, true);
        break;
      case 4: m_canonicalMediaName = filer->readString(); break;
      // DXF names the view in all versions, so the id is always found through the view table.
      case 6: assignPlotViewByName(database, filer->readString()); break;
      case 7:
        m_currentStyleSheet = filer->readString();
        if (fromFile) m_plotStyleLink.replaceFileName(m_currentStyleSheet, database, true);
        break;
      case 40: m_leftMargin = filer->readDouble(); break;
      case 41: m_bottomMargin = filer->readDouble(); break;
      case 42: m_rightMargin = filer->readDouble(); break;
      case 43: m_topMargin = filer->readDouble(); break;
      case 44: m_paperWidth = filer->readDouble(); break;
      case 45: m_paperHeight = filer->readDouble(); break;
      case 46: m_plotOriginX = filer->readDouble(); break;
      case 47: m_plotOriginY = filer->readDouble(); break;
      case 48: m_plotWindowLlX = filer->readDouble(); break;
      case 49: m_plotWindowLlY = filer->readDouble(); break;
      case 140: m_plotWindowUrX = filer->readDouble(); break;
      case 141: m_plotWindowUrY = filer->readDouble(); break;
      case 142: m_customScaleNumerator = filer->readDouble(); break;
      case 143: m_customScaleDenominator = filer->readDouble(); break;
      case 70: m_plotLayoutFlags = static_cast<OdUInt16>(filer->readInt16()); break;
      case 72: m_paperUnits = filer->readInt16(); break;
      case 73: m_plotRotation = filer->readInt16(); break;
      case 74: m_plotType = filer->readInt16(); break;
      case 75: m_standardScaleType = filer->readInt16(); break;
      case 76: m_shadePlotMode = filer->readInt16(); break;
      case 77: m_shadePlotResLevel = filer->readInt16(); break;
      case 78: m_shadePlotCustomDpi = filer->readInt16(); break;
      case 147: m_scaleFactor = filer->readDouble(); break;
      case 148: m_paperImageOriginX = filer->readDouble(); break;
      case 149: m_paperImageOriginY = filer->readDouble(); break;
      case 333: m_shadePlotId = filer->readObjectId(); break;
      // Groups not known here are passed over without an error.
      default: break;
    }
  }
  return eOk;
}

// The subclass marker goes first, because readDxfFields() expects to stand on it before it hands
// over to readDxfData().
void OdDbPlotSettingsImpl::writeDxfData(const OdDbObject*, OdDbDxfFiler* filer) const {
  const int version = filer->fileVersion();
  filer->writeString(100, OdString(kMarker));
  filer->writeString(1, m_pageSetupName);
  filer->writeName(2, m_deviceName);
  filer->writeString(4, m_canonicalMediaName);
  filer->writeName(6, plotViewName());
  filer->writeDouble(40, m_leftMargin);
  filer->writeDouble(41, m_bottomMargin);
  filer->writeDouble(42, m_rightMargin);
  filer->writeDouble(43, m_topMargin);
  filer->writeDouble(44, m_paperWidth);
  filer->writeDouble(45, m_paperHeight);
  filer->writeDouble(46, m_plotOriginX);
  filer->writeDouble(47, m_plotOriginY);
  filer->writeDouble(48, m_plotWindowLlX);
  filer->writeDouble(49, m_plotWindowLlY);
  filer->writeDouble(140, m_plotWindowUrX);
  filer->writeDouble(141, m_plotWindowUrY);
  filer->writeDouble(142, m_customScaleNumerator);
  filer->writeDouble(143, m_customScaleDenominator);
  filer->writeInt16(70, static_cast<OdInt16>(m_plotLayoutFlags));
  filer->writeInt16(72, m_paperUnits);
  filer->writeInt16(73, m_plotRotation);
  filer->writeInt16(74, m_plotType);
  filer->writeName(7, m_currentStyleSheet);
  filer->writeInt16(75, m_standardScaleType);
  // Same version limits as in the DWG form, so both formats lose the same values in older versions
  // and downgradeForSave() serves both.
  if (version >= OdDb::kDwgVersion24) {
    filer->writeInt16(76, m_shadePlotMode);
    filer->writeInt16(77, m_shadePlotResLevel);
    filer->writeInt16(78, m_shadePlotCustomDpi);
  }
  filer->writeDouble(147, m_scaleFactor);
  filer->writeDouble(148, m_paperImageOriginX);
  filer->writeDouble(149, m_paperImageOriginY);
  // A null id is simply left out, which the tags allow. The untagged DWG form has to write it to
  // keep its positions.
  if (version > OdDb::kDwgVersionR2004 && !m_shadePlotId.isNull()) filer->writeObjectId(333, m_shadePlotId);
}

void OdDbPlotSettingsImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbObjectImpl::downgradeForSave(object, format, version);
  // Nothing is recorded when round-trip data is switched off for the save.
  if (!odDbSaveRoundTripOn(object)) return;
  OdResBufPtr head;
  OdResBufPtr tail;
  // Builds a singly linked chain: the first item becomes the head, later ones are hung on the
  // tail, so the items keep the order of the calls.
  auto append = [&](OdResBufPtr item) {
    if (!head)
      head = item;
    else
      tail->linkNext(item.heldObject());
    tail = item;
  };
  // The upper limit is where writeDwgData() and writeDxfData() begin to write the id themselves,
  // so in the versions covered here it would otherwise be lost.
  if (version > OdDb::kDwgVersionR12 && version <= OdDb::kDwgVersionR2004 && !m_shadePlotId.isNull()) {
    append(OdResBuf::newWithString(102, OdString(OD_T("SHADEPLOTID"))));
    append(OdResBuf::newWithObjectId(330, m_shadePlotId));
  }
  // All three numbers are recorded as soon as one differs from 0, 2 and 300. Mode 0, level 2 and
  // 600 dpi gives three marker and value pairs, while 0, 2 and 300 gives none.
  if (version <= OdDb::kDwgVersionR2000 &&
      (m_shadePlotMode != 0 || m_shadePlotResLevel != 2 || m_shadePlotCustomDpi != 300)) {
    append(OdResBuf::newWithString(102, OdString(OD_T("SHADEPLOT"))));
    append(OdResBuf::newWithInt16(70, m_shadePlotMode));
    append(OdResBuf::newWithString(102, OdString(OD_T("SHADEPLOTRESLEVEL"))));
    append(OdResBuf::newWithInt16(70, m_shadePlotResLevel));
    append(OdResBuf::newWithString(102, OdString(OD_T("SHADEPLOTCUSTOMDPI"))));
    append(OdResBuf::newWithInt16(70, m_shadePlotCustomDpi));
  }
  // Without values to keep, the extension dictionary is not asked for a record.
  if (!head) return;
  OdSmartPtr<OdDbXrecord> xrecord = object->namedXrecordInExtensionDictionary(OdString(kOdDbRoundTripXrecordName));
  if (xrecord) xrecord->replaceItems(head.heldObject(), m_pDatabase);
}

// Reads back the chain made by downgradeForSave(), going by position and type code and not by the
// text of the markers. The order of the two methods must therefore stay the same.
void OdDbPlotSettingsImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbObjectImpl::upgradeAfterLoad(object, format, version);
  if (object->extensionDictionaryId().isNull()) return;
  OdDbRoundTripReader reader(object);
  if (!reader.hasContainer()) return;
  // Marker, [330 id, marker,] 70 mode, marker, 70 level, marker, 70 dpi.
  OdResBufPtr item = reader.chain();
  // Steps over the first marker, so the item is now either the id (330) or the mode (70).
  if (item) item = item->next();
  if (item && item->typeCode() == 330) {
    m_shadePlotId = item->objectIdValue(m_pDatabase);
    // Moves past the id and then past the marker behind it. In a chain that holds only the id, the
    // item is null here and the numbers are left alone.
    item = item->next();
    if (item) item = item->next();
  }
  // Each number is looked for only after the one before it was found, so a chain that breaks off
  // early keeps what was read and leaves the remaining fields as loaded.
  if (item && item->typeCode() == 70) {
    m_shadePlotMode = item->int16Value();
    item = item->next();
    if (item) item = item->next();
    if (item && item->typeCode() == 70) {
      m_shadePlotResLevel = item->int16Value();
      item = item->next();
      if (item) item = item->next();
      if (item && item->typeCode() == 70) m_shadePlotCustomDpi = item->int16Value();
    }
  }
  reader.cutAfter(OdResBufPtr());
  reader.finish(true);
}

// ---------------------------------------------------------------------------------------------
// Object operations.

void OdDbPlotSettings::copyContentsFrom(const OdRxObject* source) {
  // The copy is made by writing the source to a filer in memory and reading it back. Source errors
  // are thrown before this object is touched.
  if (!source) throw OdError(eNullObjectPointer);
  OdDbPlotSettingsPtr from = OdDbPlotSettingsPtr::cast(const_cast<OdRxObject*>(source));
  if (!from) throw OdError(eWrongObjectType);
  const OdDbPlotSettingsImpl* fromImpl = readable(from.heldObject());
  OdDbDatabase* database = fromImpl->m_pDatabase;
  OdStaticRxObject<OdDbDwgCopyFilerForClone> filer(database);
  // The qualified calls write the base object and the plot settings part only. A source of a
  // derived class therefore adds no data of its own that the reading below would not expect.
  from->OdDbObject::writeDwgFields(&filer);
  fromImpl->writeDwgData(from.heldObject(), &filer);
  // Checked after the source has been written out and before the first change to this object.
  requireWritable();
  OdDbPlotSettingsImpl* self = impl(this);
  // An object not yet in a database takes that of the source, while one that has a database keeps
  // it.
  if (!self->m_pDatabase) self->m_pDatabase = database;
  // Back to the start, because reading has to begin where the writing began.
  filer.rewind();
  OdDbObject::readDwgFields(&filer);
  self->readDwgData(this, &filer);
  // Set directly as well, so the copy has it whether or not the filer carried it.
  self->m_requestedMediaName = fromImpl->m_requestedMediaName;
  OdDbObjectImpl::getImpl(from.heldObject())->fireCopied(from.heldObject(), this);
}

void OdDbPlotSettings::beforeCloseHook() {
  // Registers the plot configuration link with the database while the object is still open, before
  // the base class does its part of the closing.
  impl(this)->m_plotConfigLink.registerWith(residentDatabase());
  OdDbObject::beforeCloseHook();
}

OdResult OdDbPlotSettings::eraseRequestHook(bool erasing) {
  impl(this)->m_plotConfigLink.setRegistered(erasing, residentDatabase());
  return eOk;
}

void OdDbPlotSettings::identityHandOverHook(OdDbObject*) {
  impl(this)->m_plotConfigLink.setRegistered(true, residentDatabase());
}

// The base class data comes first in the stream. If reading it fails, the plot settings are left
// as they were, since the position in the stream can no longer be relied on.
OdResult OdDbPlotSettings::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbObject::readDwgFields(filer);
  if (result != eOk) return result;
  return impl(this)->readDwgData(this, filer);
}

// The base class part must come first, as readDwgFields() reads it first.
void OdDbPlotSettings::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbObject::writeDwgFields(filer);
  impl(this)->writeDwgData(this, filer);
}

OdResult OdDbPlotSettings::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult result = OdDbObject::readDxfFields(filer);
  if (result != eOk) return result;
  // Without the marker the record may be read a second time in a form that has none, by calling
  // this method again. When that is refused the result is still eOk and the plot settings keep
  // their values.
  if (!filer->isAtSubclassMarker(OdLiteralString(kMarker)))
    return odDbReadRecordAgainWithoutMarkers(filer) ? readDxfFields(filer) : eOk;
  return impl(this)->readDxfData(this, filer);
}

void OdDbPlotSettings::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbObject::writeDxfFields(filer);
  impl(this)->writeDxfData(this, filer);
}

// ---------------------------------------------------------------------------------------------
// Accessors.

OdString OdDbPlotSettings::fetchPageSetupName() const { return readable(this)->m_pageSetupName; }

OdString OdDbPlotSettings::fetchDeviceName() const {
  const OdString& name = readable(this)->m_deviceName;
  // The comparison ignores case, so "None_Device" is shown as "None" too. The stored name is not
  // changed, and files still get the original text.
  if (name.compareIgnoringCase(kNoneDevice) == 0) return OdString(OD_T("None"));
  return name;
}

OdString OdDbPlotSettings::fetchCanonicalMediaName() const { return readable(this)->m_canonicalMediaName; }
OdString OdDbPlotSettings::fetchStyleSheetName() const { return readable(this)->m_currentStyleSheet; }
// Opens the view record on each call, so it costs more than the plain field reads around it.
OdString OdDbPlotSettings::fetchPlotViewName() const { return readable(this)->plotViewName(); }

void OdDbPlotSettings::fetchPaperMargins(double& left, double& bottom, double& right, double& top) const {
  const OdDbPlotSettingsImpl* self = readable(this);
  left = self->m_leftMargin;
  bottom = self->m_bottomMargin;
  right = self->m_rightMargin;
  top = self->m_topMargin;
}

double OdDbPlotSettings::fetchRightMargin() const { return readable(this)->m_rightMargin; }
double OdDbPlotSettings::fetchBottomMargin() const { return readable(this)->m_bottomMargin; }

void OdDbPlotSettings::fetchPaperSize(double& width, double& height) const {
  const OdDbPlotSettingsImpl* self = readable(this);
  width = self->m_paperWidth;
  height = self->m_paperHeight;
}

void OdDbPlotSettings::fetchPlotOrigin(double& x, double& y) const {
  const OdDbPlotSettingsImpl* self = readable(this);
  x = self->m_plotOriginX;
  y = self->m_plotOriginY;
}

void OdDbPlotSettings::fetchPaperImageOrigin(double& x, double& y) const {
  const OdDbPlotSettingsImpl* self = readable(this);
  x = self->m_paperImageOriginX;
  y = self->m_paperImageOriginY;
}

void OdDbPlotSettings::fetchPlotWindow(double& lowerLeftX, double& lowerLeftY, double& upperRightX,
                                       double& upperRightY) const {
  const OdDbPlotSettingsImpl* self = readable(this);
  lowerLeftX = self->m_plotWindowLlX;
  lowerLeftY = self->m_plotWindowLlY;
  upperRightX = self->m_plotWindowUrX;
  upperRightY = self->m_plotWindowUrY;
}

void OdDbPlotSettings::fetchCustomScale(double& numerator, double& denominator) const {
  const OdDbPlotSettingsImpl* self = readable(this);
  numerator = self->m_customScaleNumerator;
  denominator = self->m_customScaleDenominator;
}

double OdDbPlotSettings::fetchScaleFactor() const { return readable(this)->m_scaleFactor; }
OdInt16 OdDbPlotSettings::fetchStandardScaleType() const { return readable(this)->m_standardScaleType; }
OdInt16 OdDbPlotSettings::fetchPaperUnits() const { return readable(this)->m_paperUnits; }
OdInt16 OdDbPlotSettings::fetchPlotType() const { return readable(this)->m_plotType; }
OdInt16 OdDbPlotSettings::fetchPlotRotation() const { return readable(this)->m_plotRotation; }

namespace {
// True when at least one bit of the mask is set; the masks come from the implementation class.
bool flagOf(const OdDbPlotSettings* object, OdUInt16 bit) { return (readable(object)->m_plotLayoutFlags & bit) != 0; }
void assignFlag(OdDbPlotSettings* object, OdUInt16 bit, bool value) {
  OdDbPlotSettingsImpl* self = writable(object);
  // Changes the given bit and leaves the others: 0x0A with bit 0x08 switched off gives 0x02. The
  // arithmetic is done in int, where ~bit also sets the upper bits, hence the conversion back to
  // 16 bits.
  self->m_plotLayoutFlags = value ? OdUInt16(self->m_plotLayoutFlags | bit) : OdUInt16(self->m_plotLayoutFlags & ~bit);
}
}  // namespace

bool OdDbPlotSettings::isPlotCentered() const { return flagOf(this, OdDbPlotSettingsImpl::kPlotCentered); }
bool OdDbPlotSettings::usesStandardScale() const { return flagOf(this, OdDbPlotSettingsImpl::kUseStandardScale); }
bool OdDbPlotSettings::scalesLineweights() const { return flagOf(this, OdDbPlotSettingsImpl::kScaleLineweights); }
bool OdDbPlotSettings::isModelType() const { return flagOf(this, OdDbPlotSettingsImpl::kModelType); }
bool OdDbPlotSettings::layoutFlag02() const { return flagOf(this, OdDbPlotSettingsImpl::kFlag02); }
bool OdDbPlotSettings::layoutFlag08() const { return flagOf(this, OdDbPlotSettingsImpl::kFlag08); }
bool OdDbPlotSettings::layoutFlag20() const { return flagOf(this, OdDbPlotSettingsImpl::kFlag20); }
bool OdDbPlotSettings::layoutFlag80() const { return flagOf(this, OdDbPlotSettingsImpl::kFlag80); }
bool OdDbPlotSettings::layoutFlag200() const { return flagOf(this, OdDbPlotSettingsImpl::kFlag200); }
void OdDbPlotSettings::assignLayoutFlag08(bool value) { assignFlag(this, OdDbPlotSettingsImpl::kFlag08, value); }
void OdDbPlotSettings::assignModelType(bool value) { assignFlag(this, OdDbPlotSettingsImpl::kModelType, value); }
OdUInt16 OdDbPlotSettings::fetchPlotLayoutFlags() const { return readable(this)->m_plotLayoutFlags; }

OdInt16 OdDbPlotSettings::fetchShadePlotMode() const { return readable(this)->m_shadePlotMode; }
OdDbObjectId OdDbPlotSettings::fetchShadePlotId() const { return readable(this)->m_shadePlotId; }

OdResult OdDbPlotSettings::assignShadePlotMode(OdInt16 mode) {
  // Modes 4 and 5 cannot be set without an object and are refused before the write check, so the
  // object stays unchanged. assignShadePlot() takes them together with an id.
  if (mode == 4 || mode == 5) return eInvalidInput;
  OdDbPlotSettingsImpl* self = writable(this);
  self->m_shadePlotMode = mode;
  // The id belongs to the earlier mode and is dropped, so that mode and object do not contradict
  // each other.
  self->m_shadePlotId.setNull();
  return eOk;
}

// Stores mode and id as given, without comparing them, so the caller has to pass a pair that
// belongs together.
OdResult OdDbPlotSettings::assignShadePlot(OdInt16 mode, const OdDbObjectId& shadePlotId) {
  OdDbPlotSettingsImpl* self = writable(this);
  self->m_shadePlotMode = mode;
  self->m_shadePlotId = shadePlotId;
  return eOk;
}

namespace {

// The graphics style a visual style object hands over when it sets its traits.
class VisualStyleOfObject : public OdStaticRxObject<OdGiVisualStyleTraits> {
 public:
  // Catches the style when setDrawTraits() sets it and keeps the pointer for the caller to ask for
  // afterwards.
  void setOdGiVisualStyle(const OdGiVisualStyle* visualStyle) override { m_style = visualStyle; }
  const OdGiVisualStyle* odgiVisualStyle() const override { return m_style; }

 private:
  // Not owned: it is to be used only while the object that set it is still open. It stays null
  // when the object sets no style.
  const OdGiVisualStyle* m_style = nullptr;
};

}  // namespace

// Gives -1 both for a null object and for one that sets no visual style, so the caller cannot tell
// the two apart.
int visualStyleKindOf(const OdDbObject* object) {
  if (!object) return -1;
  VisualStyleOfObject traits;
  object->setDrawTraits(&traits);
  return traits.odgiVisualStyle() ? traits.odgiVisualStyle()->styleType() : -1;
}

// Needs an object that is not null, as its class is asked for at once. Render settings give false,
// visual styles are examined, and objects of other classes throw.
bool shadePlotObjectPlotsWires(const OdDbObject* object) {
  OdRxClass* cls = object->classDescriptor();
  const OdString className = cls ? cls->className() : OdString();
  // The class name is compared exactly, so an object of a class derived from either of the two
  // goes on to the throw.
  if (className == OdString(OD_T("AcDbRenderSettings"))) return false;
  if (className != OdString(OD_T("AcDbVisualStyle")))
    throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbPlotSettings::desc());
  // The style hands its settings to the traits it sets, as it does to a view.
  VisualStyleOfObject traits;
  object->setDrawTraits(&traits);
  const OdGiVisualStyle* style = traits.odgiVisualStyle();
  // A visual style object that sets no style counts as plotting wires.
  if (!style) return true;
  const OdInt32 kind = style->styleType();
  // These two kinds are decided by their number alone. For the others the faces must have shading
  // mode 0 and the edges edge model 1, both at once.
  if (kind == 4 || kind == 5) return true;
  return style->faceStyle().shadingMode() == 0 && style->edgeStyle().edgeModel() == 1;
}

bool OdDbPlotSettings::shadePlotQueryA() const {
  const OdDbPlotSettingsImpl* self = readable(this);
  // With no shade plot object available the answer is true, and so it is when the object does not
  // open. Only an object that opens can make it false or cause the throw for a wrong class.
  if (!self->m_shadePlotId.objectAvailable()) return true;
  OdDbObjectPtr object = self->m_shadePlotId.fetchObject();
  return object.isNull() || shadePlotObjectPlotsWires(object.get());
}

// The exact opposite of the first query, so it is false when there is no shade plot object, and it
// throws in the same cases.
bool OdDbPlotSettings::shadePlotQueryB() const { return !shadePlotQueryA(); }
