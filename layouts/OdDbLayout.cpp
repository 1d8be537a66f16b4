/*
 * Implements a drawing's layout: its data, its name in the layout dictionary, its link to a block
 * record, the drawing of its sheet, and its DWG and DXF filing with version conversion and audit.
 * The block link decides most of the behaviour, since comparing it with the model and paper space
 * blocks tells whether the layout is the model one and whether limits go to the database header or
 * to the layout itself. Two viewport lists, all viewports and the current ones, are shared by
 * filing, block changes and audit. Filing reads the block link before the last active viewport,
 * because the model layout hands that viewport to the viewport table.
 */
#include "layouts/OdDbLayout.h"

#include <cmath>

#include "database/filers/OdDbCommonDxfFilerImpl.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableImpl.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/core/OdDbDatabaseHeaderState.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/object/OdDbIdMapping.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/xdata/OdResBuf.h"
#include "database/core/OdRxEvent.h"
#include "database/core/OdRxEventImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "layouts/OdDbLayoutImpl.h"
#include "layouts/OdDbLayoutManagerImpl.h"
#include "layouts/OdDbLayoutPaperPE.h"
#include "layouts/OdDbLayoutSupport.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/base/OdCmRawColor.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/RxInit.h"
#include "runtime/strings/OdString.h"

ODDB_DEFINE_MEMBERS(OdDbLayout, OdDbLayoutImpl, OdDbPlotSettings, OdDbPlotSettings)
ODRX_DEFINE_RTTI(OdDbLayoutPaperPE, OdRxObject, OD_T("OdDbLayoutPaperPE"))

namespace {

const OdChar* const kLayoutMarker = OD_T("AcDbLayout");
const OdChar* const kSelfRefName = OD_T("ACAD_LAYOUTSELFREF");

OdDbLayoutImpl* layoutImpl(const OdDbLayout* layout) { return OdDbLayoutImpl::getImpl(layout); }

// Makes the read check before any data is handed out; the accessors below go through it, and
// writableLayout does the same for changes.
const OdDbLayoutImpl* readableLayout(const OdDbLayout* layout) {
  layout->requireReadable();
  return layoutImpl(layout);
}

OdDbLayoutImpl* writableLayout(OdDbLayout* layout) {
  layout->requireWritable();
  return layoutImpl(layout);
}

bool isLayoutFileFiler(const OdDbFiler* filer) { return filer->kindOfFiler() == OdDbFiler::kFileFiler; }

// Makes a model layout's last active viewport the viewport table's active record (newer files
// only); errors of the table are ignored.
void activateModelViewport(OdDbDatabase* database, const OdDbObjectId& viewportId, int version) {
  // The id is passed on only for files newer than R2004; for older ones the call does nothing.
  if (!database || version <= OdDb::kDwgVersionR2004) return;
  try {
    OdDbObjectPtr object = database->idOfViewportTable().fetchObject(OdDb::kForWrite);
    OdDbViewportTablePtr table = OdDbViewportTablePtr::cast(object);
    if (table) table->makeRecordActive(viewportId);
  } catch (const OdError&) {
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Helpers shared by the layout sources.

OdDbObjectId layoutModelSpaceId(const OdDbDatabase* database) {
  // The cached ids are tested apart from the database, as a database may not have them; the answer
  // is then a null id.
  if (!database || !OdDbDatabaseCachedIds::of(database)) return OdDbObjectId();
  return OdDbDatabaseCachedIds::of(database)->modelSpaceId();
}

// Goes through the block table's implementation for the id. A missing database or table gives a
// null id, so callers comparing ids must rule out a null block id themselves, as headerTargetOf
// does.
OdDbObjectId layoutPaperSpaceId(const OdDbDatabase* database) {
  if (!database) return OdDbObjectId();
  OdDbObjectPtr object = database->idOfBlockTable().fetchObject();
  OdDbBlockTablePtr table = OdDbBlockTablePtr::cast(object);
  if (!table) return OdDbObjectId();
  return OdDbBlockTableImpl::getImpl(table.heldObject())->paperSpaceId();
}

// ---------------------------------------------------------------------------------------------
// Creation and casts.

OdDbLayoutPtr OdDbLayout::createObject() {
  // Without the class descriptor the class has not been registered yet, so creation is refused
  // with eNotInitializedYet.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbLayoutPtr(allocatePairedObject(), kOdAdopt);
}

OdDbLayoutPtr OdDbLayout::tryCast(const OdRxObject* object) {
  return OdDbLayoutPtr::cast(const_cast<OdRxObject*>(object));
}

// The database is taken from the block id and not from the layout, so the answer is available
// during reading as soon as the block id has been read. Before that, or with a null link, it is
// false.
bool OdDbLayoutImpl::isModelLayout() const {
  OdDbDatabase* database = m_blockRecordId.databaseOf();
  if (!database) return false;
  const OdDbObjectId model = layoutModelSpaceId(database);
  // The null test keeps a database without a known model space from counting every unlinked layout
  // as the model one.
  return !model.isNull() && model == m_blockRecordId;
}

// ---------------------------------------------------------------------------------------------
// Accessors.

OdString OdDbLayout::fetchLayoutName() const { return readableLayout(this)->m_layoutName; }
OdInt32 OdDbLayout::fetchTabOrder() const { return readableLayout(this)->m_tabOrder; }
OdDbObjectId OdDbLayout::fetchBlockRecordId() const { return readableLayout(this)->m_blockRecordId; }
bool OdDbLayout::fetchPsltscale() const {
  return (readableLayout(this)->m_layoutFlags & OdDbLayoutImpl::kPsltscale) != 0;
}
bool OdDbLayout::fetchLimcheck() const {
  return (readableLayout(this)->m_layoutFlags & OdDbLayoutImpl::kLimcheck) != 0;
}
OdGeFlatPoint OdDbLayout::fetchLimitsMin() const { return readableLayout(this)->m_limitsMin; }
OdGeFlatPoint OdDbLayout::fetchLimitsMax() const { return readableLayout(this)->m_limitsMax; }
OdGePoint3d OdDbLayout::fetchInsertionBase() const { return readableLayout(this)->m_insertionBase; }
OdGePoint3d OdDbLayout::fetchExtentsMax() const { return readableLayout(this)->m_extentsMax; }
bool OdDbLayout::isModelLayout() const { return readableLayout(this)->isModelLayout(); }

void OdDbLayout::assignTabOrder(OdInt16 order) { writableLayout(this)->m_tabOrder = order; }

// Changes one bit of the pending flags, which the filing functions below do not write. The other
// bits, among them the announcements beforeCloseHook looks for, stay as they are.
void OdDbLayout::assignTabSelected(bool selected) {
  OdDbLayoutImpl* self = writableLayout(this);
  self->m_pendingFlags = selected ? OdUInt16(self->m_pendingFlags | OdDbLayoutImpl::kTabSelected)
                                  : OdUInt16(self->m_pendingFlags & ~OdDbLayoutImpl::kTabSelected);
}

void OdDbLayout::assignBlockRecordId(const OdDbObjectId& blockRecordId) {
  OdDbLayoutImpl* self = writableLayout(this);
  self->m_blockRecordId = blockRecordId;
  // The listed viewports belong to the former block, so they are dropped with the link. When there
  // are no current viewports either, a null entry takes the first place; the audit passes over
  // such an entry.
  self->m_viewportIds.clear();
  if (self->m_currentViewportIds.isEmpty()) self->m_viewportIds.push_back(OdDbObjectId());
}

namespace {
enum class HeaderTarget { kNone, kModel, kPaper };

// Tells where limits and paper space linetype scaling are to be stored. For the model space block
// and the paper space block the database header takes the value; for other layouts, or one without
// a database or block, the layout takes it. The database is handed back for the header calls.
HeaderTarget headerTargetOf(const OdDbLayout* layout, OdDbDatabase*& database) {
  const OdDbLayoutImpl* self = readableLayout(layout);
  database = layout->residentDatabase();
  if (!database) return HeaderTarget::kNone;
  const OdDbObjectId block = self->m_blockRecordId;
  if (block.isNull()) return HeaderTarget::kNone;
  if (block == layoutModelSpaceId(database)) return HeaderTarget::kModel;
  if (block == layoutPaperSpaceId(database)) return HeaderTarget::kPaper;
  return HeaderTarget::kNone;
}
}  // namespace

// In the header cases the layout's own field is not written here, and write access is asked for
// only when the layout itself changes.
void OdDbLayout::assignLimitsMin(const OdGeFlatPoint& point) {
  OdDbDatabase* database = nullptr;
  switch (headerTargetOf(this, database)) {
    case HeaderTarget::kModel: database->setLIMMIN(point); break;
    case HeaderTarget::kPaper: database->setPLIMMIN(point); break;
    case HeaderTarget::kNone: writableLayout(this)->m_limitsMin = point; break;
  }
}

void OdDbLayout::assignLimitsMax(const OdGeFlatPoint& point) {
  OdDbDatabase* database = nullptr;
  switch (headerTargetOf(this, database)) {
    case HeaderTarget::kModel: database->setLIMMAX(point); break;
    case HeaderTarget::kPaper: database->setPLIMMAX(point); break;
    case HeaderTarget::kNone: writableLayout(this)->m_limitsMax = point; break;
  }
}

void OdDbLayout::assignPsltscale(bool value) {
  OdDbDatabase* database = nullptr;
  switch (headerTargetOf(this, database)) {
    // The setting concerns paper space, so for the model layout the call is accepted without
    // effect.
    case HeaderTarget::kModel: break;
    case HeaderTarget::kPaper: database->setPSLTSCALE(value); break;
    case HeaderTarget::kNone: {
      OdDbLayoutImpl* self = writableLayout(this);
      self->m_layoutFlags = value ? OdUInt16(self->m_layoutFlags | OdDbLayoutImpl::kPsltscale)
                                  : OdUInt16(self->m_layoutFlags & ~OdDbLayoutImpl::kPsltscale);
      break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Names and the layout dictionary.

bool isValidLayoutName(const OdString& name, OdDbDatabase*) {
  // Only these characters are refused. The inner loop stops at the terminating zero, and an empty
  // name passes because there is no character to test.
  static const char16_t kRefused[] = u"<>/\\\":;?*|,=`";
  const OdChar* chars = name.wideChars();
  const int length = name.characterCount();
  for (int i = 0; i < length; ++i) {
    for (const char16_t* refused = kRefused; *refused; ++refused)
      if (chars[i] == *refused) return false;
  }
  return true;
}

// Changes the dictionary key first and the stored name last, so when the new name is taken the
// exception leaves the layout with its old name and the two still agree. The model layout refuses
// any name, and the character check applies only to a layout in a database.
void OdDbLayout::assignLayoutName(const OdString& name) {
  const OdDbLayoutImpl* self = readableLayout(this);
  if (self->isModelLayout()) throw OdError(eModelSpaceLayoutCanTBeRenamed);
  OdDbDatabase* database = residentDatabase();
  if (database && !isValidLayoutName(name, database)) throw OdError(eInvalidLayoutName);
  OdDbLayoutImpl* target = writableLayout(this);
  // An empty stored name means there is no old key to rename, so only the field is set.
  if (database && !target->m_layoutName.isEmpty()) {
    const OdDbObjectId dictionaryId = database->idOfLayoutDictionary(false);
    if (!dictionaryId.isNull() && recordedOwnerId() == dictionaryId) {
      OdDbObjectPtr object = dictionaryId.fetchObject(OdDb::kForWrite);
      OdSmartPtr<OdDbDictionary> dictionary(object.heldObject());
      // An unchanged name skips the rename, so assigning a layout its own name cannot end in
      // eLayoutAlreadyExists.
      if (dictionary && dictionary->hasId(ownId()) && target->m_layoutName != name) {
        if (!dictionary->renameEntry(target->m_layoutName, name)) throw OdError(eLayoutAlreadyExists);
      }
    }
  }
  target->m_layoutName = name;
}

// Gives the layout a free name, puts it into the dictionary and makes it the last tab. A name
// already free is kept. Otherwise numbered names are tried from the entry count upwards: with 3
// entries n starts at 3 and may go up to the limit of 7. The text comes from the host's messages,
// or is Layout3, Layout4 and so on without a host.
void OdDbLayout::enterLayoutDictionary(OdDbLayout* layout, OdDbDictionary* dictionary) {
  OdDbLayoutImpl* self = layoutImpl(layout);
  OdUInt32 n = dictionary->entryCount();
  OdDbHostAppServices* services = nullptr;
  if (OdDbDatabase* database = dictionary->residentDatabase()) services = database->appServices();
  // The dictionary holds finitely many names: at most one more than its count is tried per entry.
  const OdUInt32 limit = n + dictionary->entryCount() + 1;
  while (dictionary->hasName(self->m_layoutName) && n <= limit) {
    OdString next;
    if (services)
      next = services->formatCodeMessage(eMsgLayoutD, static_cast<int>(n));
    else
      next.printFormatted(OD_T("Layout%d"), static_cast<int>(n));
    self->m_layoutName = next;
    ++n;
  }
  dictionary->putEntry(self->m_layoutName, layout);
  // The count already includes this layout, so in a dictionary that now has 4 entries it gets tab
  // order 3.
  self->m_tabOrder = static_cast<OdInt32>(dictionary->entryCount()) - 1;
}

// Enters the layout into the dictionary before linking the block, because the block is then given
// this layout's own id. The dictionary must open or the call throws, while a block that does not
// open is passed over and leaves only the layout's side of the link set.
void OdDbLayout::bindToDatabase(OdDbDatabase* database, const OdDbObjectId& blockRecordId) {
  OdDbLayoutImpl* self = writableLayout(this);
  if (!database) throw OdError(eNoDatabase);
  OdDbObjectPtr object = database->idOfLayoutDictionary(true).fetchObjectOrThrow(OdDb::kForWrite);
  OdSmartPtr<OdDbDictionary> dictionary(object.heldObject());
  enterLayoutDictionary(this, dictionary.heldObject());
  self->m_blockRecordId = blockRecordId;
  OdDbObjectPtr blockObject = blockRecordId.fetchObject(OdDb::kForWrite);
  if (blockObject) {
    OdDbBlockTableRecordPtr block(blockObject.heldObject());
    block->setLayoutId(ownId());
  }
}

void OdDbLayout::attachToOwnerAfterCopy(OdDbIdMapPair& idPair, OdDbObject* owner, OdDbIdMapping& idMap) {
  OdSmartPtr<OdDbDictionary> dictionary = OdSmartPtr<OdDbDictionary>::cast(owner);
  if (!dictionary) {
    // An owner that is not a dictionary needs no layout name, so the general handling is enough.
    OdDbObject::attachToOwnerAfterCopy(idPair, owner, idMap);
    return;
  }
  // The copy still carries a block link. If the source's block was not copied along with it,
  // meaning no pair, no target id or flag1 not set, the link is cleared so that two layouts do not
  // share one block.
  OdDbObjectPtr sourceObject = idPair.key.fetchObject();
  if (sourceObject) {
    OdDbLayoutPtr source(sourceObject.heldObject());
    OdDbIdMapPair blockPair(source->fetchBlockRecordId());
    if (!idMap.lookUpPair(blockPair) || blockPair.value.isNull() || !blockPair.flag1)
      assignBlockRecordId(OdDbObjectId());
  }
  enterLayoutDictionary(this, dictionary.heldObject());
}

// ---------------------------------------------------------------------------------------------
// Closing.

void OdDbLayout::beforeCloseHook() {
  OdDbPlotSettings::beforeCloseHook();
  OdDbLayoutImpl* self = layoutImpl(this);
  OdDbDatabase* database = residentDatabase();
  if (self->m_pendingFlags & OdDbLayoutImpl::kAnnounceTilemode) {
    // The flag is cleared before anyone is notified, so a listener that opens and closes this
    // layout again does not set off the same announcement twice.
    self->m_pendingFlags &= ~OdDbLayoutImpl::kAnnounceTilemode;
    if (database) {
      const OdString name(OD_T("TILEMODE"));
      // The header's listeners hear of the change first, then those of the global event object, if
      // there is one.
      OdDbDatabaseHeaderState::of(database)->notifyHeaderVarChanged(database, name);
      OdDbDatabaseHeaderState::of(database)->notifyChanged_TILEMODE(database);
      OdSmartPtr<OdRxEvent> events = findRxEventObject();
      if (events) {
        OdSmartPtr<OdRxEventImpl> eventImpl(events.heldObject());  // another class throws
        eventImpl->notifySysvarChanged(database, name);
      }
    }
  }
  // Comes after the TILEMODE notice, so listeners to the activation can rely on that change having
  // been announced. The same clearing before the call applies.
  if (self->m_pendingFlags & OdDbLayoutImpl::kAnnounceSwitch) {
    self->m_pendingFlags &= ~OdDbLayoutImpl::kAnnounceSwitch;
    if (database) odDbFireLayoutActivated(database, self->m_layoutName, ownId());
  }
}

// ---------------------------------------------------------------------------------------------
// Drawing.

OdUInt32 OdDbLayout::setDrawTraitsImpl(OdGiDrawableTraits* traits) const {
  OdDbPlotSettings::setDrawTraitsImpl(traits);
  return 1;
}

namespace {

// The sheet is drawn only through the drawing context of a database, a class the drawing bridge
// registers; without that class no context is one.
bool isDatabaseContext(const OdGiContext* context) {
  if (!context) return false;
  // Any missing piece, be it the class dictionary, the registered class or the context's own
  // descriptor, makes the answer false, and the sheet is not drawn.
  OdSmartPtr<OdRxDictionary> classes = classDictionary();
  if (classes.isNull()) return false;
  // The descriptor stays in the class dictionary; no reference needs to be kept.
  const OdRxClass* wanted =
      OdSmartPtr<OdRxClass>::cast(classes->itemByKey(OdString(OD_T("OdGiContextForDbDatabase")))).heldObject();
  const OdRxClass* own = context->classDescriptor();
  return wanted && own && own->isDerivedFromClass(wanted);
}

void toCorners(const OdGeFlatPoint flat[4], OdGePoint3d corners[4]) {
  for (int i = 0; i < 4; ++i) corners[i].set(flat[i].x, flat[i].y, 0.0);
}

// Adds draw flags to the traits for the length of a call and takes them back however it ends;
// nothing happens when the traits carry them all already.
class DrawFlagsGuard {
 public:
  DrawFlagsGuard(OdGiSubEntityTraits* traits, OdUInt32 flags) {
    if (!traits) return;
    const OdUInt32 current = traits->currentDrawFlags();
    // Returning here leaves m_traits null, which is how restore knows that there is nothing to
    // take back.
    if ((current & flags) == flags) return;
    m_traits = traits;
    m_saved = current;
    traits->assignDrawFlags(current | flags);
  }
  ~DrawFlagsGuard() { restore(); }
  // A copy would put the saved flags back a second time, at the end of another scope.
  DrawFlagsGuard(const DrawFlagsGuard&) = delete;
  DrawFlagsGuard& operator=(const DrawFlagsGuard&) = delete;
  // May be called early: the pointer is cleared, so the destructor then does nothing. The whole
  // saved word is put back, which also undoes other draw flag changes made in between.
  void restore() {
    if (!m_traits) return;
    m_traits->assignDrawFlags(m_saved);
    m_traits = nullptr;
  }

 private:
  OdGiSubEntityTraits* m_traits = nullptr;
  OdUInt32 m_saved = 0;
};

}  // namespace

// Draws the sheet in three steps: the filled paper, its border and the margins around the
// printable area. Each step is offered to the registered paper extension first, and the default
// drawing is used when there is no extension or it returns false. The result is true on each path,
// also when nothing is drawn.
bool OdDbLayout::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  const OdDbLayoutImpl* self = readableLayout(this);
  if (!worldDraw || worldDraw->regenerationKind() == 7) return true;
  OdGiContext* context = worldDraw->drawContext();
  // Bit 0 of a database context's flags is its plot generation: a plot shows no sheet.
  if (!isDatabaseContext(context) || context->plotGenerationFlag() || self->m_plotType > 5) return true;
  OdGiWorldGeometry* geometry = worldDraw->worldGeometry();
  if (!geometry) return true;

  OdGeFlatPoint outline[4];
  OdGeFlatPoint printable[4];
  self->computePaperOutline(outline, printable);
  OdGePoint3d paper[4];
  OdGePoint3d margins[4];
  toCorners(outline, paper);
  toCorners(printable, margins);

  // The extension class may not be registered; it is then not looked up and all three steps use
  // the default drawing.
  OdDbLayoutPaperPEPtr paperPE = OdDbLayoutPaperPE::desc()
                                     ? OdDbLayoutPaperPEPtr::cast(desc()->extensionFor(OdDbLayoutPaperPE::desc()))
                                     : OdDbLayoutPaperPEPtr();
  OdGiSubEntityTraits* traits = worldDraw->entityTraits();
  // Stays in force until the function returns, so it covers all three steps and the extension's
  // calls as well.
  DrawFlagsGuard flags(traits, 0x80);

  if (paperPE.isNull() || !paperPE->drawPaper(this, worldDraw, paper)) {
    if (traits) {
      // The paper takes the colour the context keeps for the background.
      const OdUInt32 rgb = context->paletteBackgroundColor();
      traits->assignLineWeight(0);
      traits->assignFillMode(kGiFillAlways);
      // The context keeps red in the low byte; a true colour word keeps it in bits 16-23.
      const OdUInt32 red = rgb & 0xFF, green = (rgb >> 8) & 0xFF, blue = (rgb >> 16) & 0xFF;
      // The word is put together anew because the byte orders differ: a context colour of 0x112233
      // has red 0x33, green 0x22 and blue 0x11, and becomes 0x332211 in the low three bytes.
      traits->assignTrueColor(OdCmRawColor(OdUInt32(OdCmRawColor::kTrueColor) << 24 | red << 16 | green << 8 | blue));
      traits->assignLinetype(nullptr);
    }
    geometry->drawPolygonPoints(4, paper);
  }
  if (paperPE.isNull() || !paperPE->drawBorder(this, worldDraw, paper)) {
    if (traits) {
      // Filling must be off here, since a filled polygon of the same size would cover the paper
      // just drawn.
      traits->assignFillMode(kGiFillNever);
      traits->assignColorIndex(7);
    }
    geometry->drawPolygonPoints(4, paper);
  }
  // Sets no traits of its own: after the default border it is drawn unfilled in the border's
  // colour, after an extension's border with whatever that left behind.
  if (paperPE.isNull() || !paperPE->drawMargins(this, worldDraw, margins)) geometry->drawPolygonPoints(4, margins);
  return true;
}

// Places the sheet so that the lower left printable corner lies at the origin, moved back by the
// plot and image origins. For a sheet of 210 by 297 with margins of 5, scale 1, no rotation, no
// origins and units other than 0, the paper runs from (-5,-5) to (205,292) and the printable area
// from (0,0) to (200,287). Corners go lower left, upper left, upper right, lower right.
void OdDbLayoutImpl::computePaperOutline(OdGeFlatPoint outline[4], OdGeFlatPoint printable[4]) const {
  const double scale =
      (m_plotLayoutFlags & kUseStandardScale) ? m_scaleFactor : m_customScaleNumerator / m_customScaleDenominator;
  double width = 0.0, height = 0.0, left = 0.0, bottom = 0.0, right = 0.0, top = 0.0, originX = 0.0, originY = 0.0;
  // A scale of practically zero leaves all sizes at 0 instead of dividing by it; both rectangles
  // then shrink to the single point the image origin gives.
  if (std::fabs(scale) > 1e-10) {
    width = m_paperWidth / scale;
    height = m_paperHeight / scale;
    left = m_leftMargin / scale;
    bottom = m_bottomMargin / scale;
    right = m_rightMargin / scale;
    top = m_topMargin / scale;
    originX = m_plotOriginX / scale;
    originY = m_plotOriginY / scale;
  }
  // The image origin is not divided by the scale, but it does take part in the conversion to
  // inches below.
  double imageX = m_paperImageOriginX;
  double imageY = m_paperImageOriginY;
  if (m_paperUnits == 0) {
    // The sizes are held in millimetres, so unit 0 turns a width of 279.4 into 11 inches.
    const double inch = 25.4;
    width /= inch, height /= inch, left /= inch, bottom /= inch, right /= inch, top /= inch;
    originX /= inch, originY /= inch, imageX /= inch, imageY /= inch;
  }
  double minX, minY, maxX, maxY, extentX, extentY, ox, oy;
  // Rotation does not turn the points; it decides which margin lies on which side. Cases 1 and 3
  // also exchange width and height and the two plot origins, case 2 only exchanges opposite
  // margins. A sheet of 210 by 297 becomes 297 by 210 in case 1.
  switch (m_plotRotation) {
    case 1:
      minX = top, minY = left, maxX = bottom, maxY = right, extentX = height, extentY = width, ox = originY,
      oy = originX;
      break;
    case 2:
      minX = right, minY = top, maxX = left, maxY = bottom, extentX = width, extentY = height, ox = originX,
      oy = originY;
      break;
    case 3:
      minX = bottom, minY = right, maxX = top, maxY = left, extentX = height, extentY = width, ox = originY,
      oy = originX;
      break;
    default:
      minX = left, minY = bottom, maxX = right, maxY = top, extentX = width, extentY = height, ox = originX,
      oy = originY;
      break;
  }
  ox += imageX;
  oy += imageY;
  const double x0 = -ox - minX;
  const double y0 = -oy - minY;
  const double x1 = extentX - ox - minX;
  const double y1 = extentY - oy - minY;
  outline[0].set(x0, y0);
  outline[1].set(x0, y1);
  outline[2].set(x1, y1);
  outline[3].set(x1, y0);
  // Each side moves inwards by its own margin, after the rotation has assigned the margins to the
  // sides.
  printable[0].set(x0 + minX, y0 + minY);
  printable[1].set(x0 + minX, y1 - maxY);
  printable[2].set(x1 - maxX, y1 - maxY);
  printable[3].set(x1 - maxX, y0 + minY);
}

// Extends the caller's box by the four paper corners and does not start a new one. A box whose
// minimum exceeds its maximum counts as empty and is replaced by the first corner, so callers must
// pass in either such a box or a real one.
void layoutPaperExtents(const OdDbLayout* layout, OdGeFlatPoint& extentsMin, OdGeFlatPoint& extentsMax) {
  OdGeFlatPoint outline[4];
  OdGeFlatPoint printable[4];
  readableLayout(layout)->computePaperOutline(outline, printable);
  for (const OdGeFlatPoint& corner : outline) {
    if (extentsMin.x > extentsMax.x || extentsMin.y > extentsMax.y) {
      extentsMin = extentsMax = corner;
      continue;
    }
    extentsMin.set(std::fmin(extentsMin.x, corner.x), std::fmin(extentsMin.y, corner.y));
    extentsMax.set(std::fmax(extentsMax.x, corner.x), std::fmax(extentsMax.y, corner.y));
  }
}

bool annoAllVisibleFromXData(const OdDbObject* object) {
  if (!object) return false;
  OdResBufPtr data = object->xDataFor(OdString(OD_T("AcadAnnoAV")));
  if (!data) return false;
  // The first item of extended data names the application, so the value is in the second. Missing
  // data or a missing second item counts as not set.
  OdResBufPtr second = data->next();
  if (!second) return false;
  return second->int16Value() == 1;
}

// ---------------------------------------------------------------------------------------------
// DXF filing.

void OdDbLayout::writeDxfFields(OdDbDxfFiler* filer) const {
  const OdDbLayoutImpl* self = readableLayout(this);
  // The plot settings come first and the layout's own groups follow behind their subclass marker,
  // the order in which readDxfFields expects them.
  OdDbPlotSettings::writeDxfFields(filer);
  filer->writeString(100, OdString(kLayoutMarker));
  filer->writeString(1, self->m_layoutName);
  filer->writeInt16(70, static_cast<OdInt16>(self->m_layoutFlags));
  filer->writeInt16(71, static_cast<OdInt16>(self->m_tabOrder));
  filer->writePoint2d(10, self->m_limitsMin);
  filer->writePoint2d(11, self->m_limitsMax);
  filer->writePoint3d(12, self->m_insertionBase);
  filer->writePoint3d(14, self->m_extentsMin);
  filer->writePoint3d(15, self->m_extentsMax);
  filer->writeDouble(146, self->m_elevation);
  filer->writePoint3d(13, self->m_origin);
  filer->writeVector3d(16, self->m_xAxis);
  filer->writeVector3d(17, self->m_yAxis);
  filer->writeInt16(76, static_cast<OdInt16>(self->m_orthoType));
  // The block id goes out ahead of the viewport id, because the reader needs it to tell whether
  // the viewport belongs to the model layout.
  filer->writeObjectId(330, self->m_blockRecordId);
  const OdDbObjectId current = currentViewportId();
  // Null ids are left out of the record. The reader then meets no such group and leaves the field
  // as it is.
  if (!current.isNull()) filer->writeObjectId(331, current);
  if (!self->m_namedUcsId.isNull()) filer->writeObjectId(345, self->m_namedUcsId);
  if (!self->m_baseUcsId.isNull()) filer->writeObjectId(346, self->m_baseUcsId);
}

OdResult OdDbLayout::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult result = OdDbPlotSettings::readDxfFields(filer);
  if (result != eOk) return result;
  // Without the marker either the record is read once more from the start through this same
  // function, or the reading ends with eOk and the layout's own fields untouched.
  if (!filer->isAtSubclassMarker(OdLiteralString(kLayoutMarker)))
    return odDbReadRecordAgainWithoutMarkers(filer) ? readDxfFields(filer) : eOk;
  OdDbLayoutImpl* self = layoutImpl(this);
  OdDbLayoutImpl::resetViewportLists(this);
  const bool fromFile = isLayoutFileFiler(filer);
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 1: self->m_layoutName = filer->readString(); break;
      case 10: self->m_limitsMin = filer->readPoint2d(); break;
      case 11: self->m_limitsMax = filer->readPoint2d(); break;
      case 12: self->m_insertionBase = filer->readPoint3d(); break;
      case 13: self->m_origin = filer->readPoint3d(); break;
      case 14: self->m_extentsMin = filer->readPoint3d(); break;
      case 15: self->m_extentsMax = filer->readPoint3d(); break;
      case 16: self->m_xAxis = filer->readVector3d(); break;
      case 17: self->m_yAxis = filer->readVector3d(); break;
      // The flags are written as a signed number; the cast brings the same 16 bits back even when
      // the top one made it negative.
      case 70: self->m_layoutFlags = static_cast<OdUInt16>(filer->readInt16()); break;
      case 71: self->m_tabOrder = filer->readInt16(); break;
      case 72: self->m_paperUnits = filer->readInt16(); break;
      case 76: self->m_orthoType = filer->readInt16(); break;
      case 146: self->m_elevation = filer->readDouble(); break;
      case 330: self->m_blockRecordId = filer->readObjectId(); break;
      case 345: self->m_namedUcsId = filer->readObjectId(); break;
      case 346: self->m_baseUcsId = filer->readObjectId(); break;
      case 331: {
        OdDbObjectId id = filer->readObjectId();
        // In a file the model layout's viewport is a record of the viewport table and no entity of
        // the block, so it is made active there and a null id takes its place in the list. The
        // test depends on group 330 having been read already.
        if (fromFile && !id.isNull() && self->isModelLayout()) {
          activateModelViewport(filer->targetDatabase(), id, filer->fileVersion());
          id.setNull();
        }
        // The first entry of the list is the current viewport, so it is set or replaced and the
        // entries behind it are kept.
        if (self->m_currentViewportIds.isEmpty())
          self->m_currentViewportIds.push_back(id);
        else
          self->m_currentViewportIds[0] = id;
        break;
      }
      // Unknown groups are passed over, so a record with additional ones can still be read.
      default: break;
    }
  }
  // A block link of another kind costs the layout its link alone: the repair after the load drops
  // it and finds the layout's block.
  if (fromFile && !OdDbBlockTableRecord::tryCast(self->m_blockRecordId.fetchObject().get()).isNull())
    OdDbLayoutImpl::rebuildViewportListsFromViewports(this);
  return eOk;
}

// ---------------------------------------------------------------------------------------------
// DWG filing.

OdResult OdDbLayout::readDwgFields(OdDbDwgFiler* filer) {
  // DWG data carries no field codes, so the reads here must follow writeDwgFields in order and
  // type. A change to one needs the same change in the other, under the same conditions on filer
  // kind and version.
  const OdResult result = OdDbPlotSettings::readDwgFields(filer);
  if (result != eOk) return result;
  OdDbLayoutImpl* self = layoutImpl(this);
  const bool fromFile = isLayoutFileFiler(filer);
  const int version = filer->fileVersion();
  self->m_layoutName = filer->readString();
  self->m_blockRecordId = filer->readSoftPointerRef();
  self->m_tabOrder = filer->readInt32();
  self->m_layoutFlags = static_cast<OdUInt16>(filer->readInt16());
  self->m_currentViewportIds.clear();
  OdDbObjectId lastActive;
  // Only file filers carry this id; for the others it stays null and the current viewports come
  // from a list of their own further down.
  if (fromFile) {
    lastActive = filer->readSoftPointerRef();
    if (!lastActive.isNull() && self->isModelLayout()) {
      OdDbDatabase* database = filer->targetDatabase();
      // If the filer names no database, the one the block id belongs to is used.
      if (!database) database = self->m_blockRecordId.databaseOf();
      activateModelViewport(database, lastActive, version);
      lastActive.setNull();
    }
  }
  self->m_insertionBase = filer->readPoint3d();
  self->m_limitsMin = filer->readPoint2d();
  self->m_limitsMax = filer->readPoint2d();
  self->m_origin = filer->readPoint3d();
  self->m_xAxis = filer->readVector3d();
  self->m_yAxis = filer->readVector3d();
  self->m_elevation = filer->readDouble();
  self->m_orthoType = filer->readInt16();
  self->m_extentsMin = filer->readPoint3d();
  self->m_extentsMax = filer->readPoint3d();
  self->m_baseUcsId = filer->readHardPointerRef();
  self->m_namedUcsId = filer->readHardPointerRef();
  self->m_viewportIds.clear();
  // Records before this version end here and have no viewport list. The last active viewport, even
  // a null id, becomes the only current entry.
  if (version < OdDb::kDwgVersion24) {
    self->m_currentViewportIds.push_back(lastActive);
    return filer->currentStatus();
  }
  // An undo filer has to bring the list back entry for entry, erased viewports included; for the
  // others, ids of erased or missing objects are dropped while reading.
  const bool keepAll = filer->kindOfFiler() == OdDbFiler::kUndoFiler;
  auto readList = [&](OdArray<OdDbObjectId>& list) -> OdResult {
    // Reads past the record's end throw.
    const OdInt32 count = static_cast<OdInt32>(filed::readDwgItemCount(filer, 0));
    for (OdInt32 i = 0; i < count; ++i) {
      const OdDbObjectId id = filer->readSoftPointerRef();
      // The status is looked at after each id, so a failed read neither enters a doubtful id nor
      // runs on to the end of the count.
      if (filer->currentStatus() != eOk) return filer->currentStatus();
      if (keepAll || !id.isErasedOrMissing()) list.push_back(id);
    }
    return eOk;
  };
  OdResult listResult = readList(self->m_viewportIds);
  if (listResult != eOk) return listResult;
  // Filers other than file filers hold both lists one after the other, so the current ones are
  // taken as they were written.
  if (!fromFile) {
    listResult = readList(self->m_currentViewportIds);
    if (listResult != eOk) return listResult;
    return filer->currentStatus();
  }
  // A file holds one list, which serves as both. In the current list the last active viewport is
  // then moved to the front: a, b, c with c active becomes c, a, b, while the list of all
  // viewports keeps its order. An active id that is not in the list changes nothing.
  self->m_currentViewportIds = self->m_viewportIds;
  const bool usable = !lastActive.isNull() && !lastActive.isErasedOrMissing();
  if (!self->m_currentViewportIds.isEmpty()) {
    if (usable && self->m_currentViewportIds[0] != lastActive) {
      OdArray<OdDbObjectId>& current = self->m_currentViewportIds;
      for (OdUInt32 i = 1; i < current.size(); ++i) {
        if (current[i] != lastActive) continue;
        // The entry is removed before it is inserted at the front, so it does not occur twice and
        // the others keep their order.
        current.removeAt(i);
        current.insertAt(0, lastActive);
        break;
      }
    }
  } else if (usable) {
    self->m_currentViewportIds.push_back(lastActive);
  } else if (!self->isModelLayout()) {
    // Nothing usable was read, so a paper layout finds its viewports again from the entities. The
    // model layout is left with an empty list.
    OdDbLayoutImpl::rebuildViewportListsFromViewports(this);
  }
  return filer->currentStatus();
}

void OdDbLayout::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbPlotSettings::writeDwgFields(filer);
  const OdDbFiler::FilerKind kind = filer->kindOfFiler();
  const bool fromFile = kind == OdDbFiler::kFileFiler;
  // The viewport lists are refreshed before writing, except for an id translation filer, which
  // gets them as they stand.
  const OdDbLayoutImpl* self =
      kind == OdDbFiler::kIdXlateFiler ? layoutImpl(this) : OdDbLayoutImpl::refreshViewportLists(this);
  const int version = filer->fileVersion();
  filer->writeString(self->m_layoutName);
  // A purge filer is given a hard reference, so that the block counts as in use by its layout;
  // other filers get the soft one.
  if (kind == OdDbFiler::kPurgeFiler)
    filer->writeHardPointerRef(self->m_blockRecordId);
  else
    filer->writeSoftPointerRef(self->m_blockRecordId);
  filer->writeInt32(self->m_tabOrder);
  filer->writeInt16(static_cast<OdInt16>(self->m_layoutFlags));
  if (fromFile) {
    OdDbObjectIteratorPtr iterator = newCurrentFirstViewportIterator();
    // The iterator starts with the current viewport, so its first id is the last active one;
    // without viewports a null id keeps the field in place for the reader.
    filer->writeSoftPointerRef(iterator->isAtEnd() ? OdDbObjectId() : iterator->currentId());
  }
  filer->writePoint3d(self->m_insertionBase);
  filer->writePoint2d(self->m_limitsMin);
  filer->writePoint2d(self->m_limitsMax);
  filer->writePoint3d(self->m_origin);
  filer->writeVector3d(self->m_xAxis);
  filer->writeVector3d(self->m_yAxis);
  filer->writeDouble(self->m_elevation);
  filer->writeInt16(static_cast<OdInt16>(self->m_orthoType));
  filer->writePoint3d(self->m_extentsMin);
  filer->writePoint3d(self->m_extentsMax);
  filer->writeHardPointerRef(self->m_baseUcsId);
  filer->writeHardPointerRef(self->m_namedUcsId);
  // The reader stops at the same version, so nothing may be written behind this point for older
  // ones.
  if (version < OdDb::kDwgVersion24) return;
  if (fromFile) {
    // A file gets one list collected at this moment, and the reader derives both lists from it.
    // The other filers below get the two stored lists, each behind its count.
    const OdArray<OdDbObjectId> ids = collectViewportIds(this);
    filer->writeInt32(static_cast<OdInt32>(ids.size()));
    for (const OdDbObjectId& id : ids) filer->writeSoftPointerRef(id);
    return;
  }
  filer->writeInt32(static_cast<OdInt32>(self->m_viewportIds.size()));
  for (const OdDbObjectId& id : self->m_viewportIds) filer->writeSoftPointerRef(id);
  filer->writeInt32(static_cast<OdInt32>(self->m_currentViewportIds.size()));
  for (const OdDbObjectId& id : self->m_currentViewportIds) filer->writeSoftPointerRef(id);
}

// ---------------------------------------------------------------------------------------------
// Saving to older versions and loading them.

void OdDbLayoutImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  // For R14 and older the block's extension dictionary holds a record with the block's own id. Its
  // content is replaced here when the record is at hand, and upgradeAfterLoad removes the record
  // again after loading. The plot settings step below runs for every version.
  if (version <= OdDb::kDwgVersionR14 && !m_blockRecordId.isNull()) {
    OdDbObjectPtr blockObject = m_blockRecordId.fetchObject(OdDb::kForWrite);
    if (blockObject) {
      OdSmartPtr<OdDbXrecord> xrecord = blockObject->namedXrecordInExtensionDictionary(OdString(kSelfRefName));
      if (xrecord) {
        OdResBufPtr item = OdResBuf::newWithObjectId(340, m_blockRecordId);
        xrecord->replaceItems(item.heldObject(), m_pDatabase);
      }
    }
  }
  OdDbPlotSettingsImpl::downgradeForSave(object, format, version);
}

void OdDbLayoutImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbObjectPtr blockObject = m_blockRecordId.fetchObject(OdDb::kForWrite, true);
  OdDbBlockTableRecordPtr block;
  if (blockObject) block = OdDbBlockTableRecordPtr(blockObject.heldObject());  // another class throws
  // The object-level and plot settings steps run for a layout without its block too, so that its
  // round-trip data does not stay behind.
  OdDbPlotSettingsImpl::upgradeAfterLoad(object, format, version);
  if (!block) return;
  const OdDbObjectId dictionaryId = block->extensionDictionaryId();
  if (!dictionaryId.isNull()) {
    OdDbObjectPtr dictionaryObject = dictionaryId.fetchObject(OdDb::kForWrite);
    OdSmartPtr<OdDbDictionary> dictionary = OdSmartPtr<OdDbDictionary>::cast(dictionaryObject);
    if (dictionary) {
      const OdDbObjectId entryId = dictionary->entryId(OdString(kSelfRefName));
      if (!entryId.isNull()) {
        // The record is erased when it opens, and its name is removed from the dictionary in
        // either case, so no key is left pointing at nothing.
        if (OdDbObjectPtr entry = entryId.fetchObject(OdDb::kForWrite)) entry->setErasedState(true);
        dictionary->removeName(OdString(kSelfRefName));
        // Both pointers are let go first, so the dictionary is no longer held open for writing
        // when the block checks whether it is empty and drops it.
        dictionary = nullptr;
        dictionaryObject = nullptr;
        block->dropEmptyExtensionDictionary();
      }
    }
  }
  OdDbLayout* layout = static_cast<OdDbLayout*>(object);
  if (version <= OdDb::kDwgVersionR2000 && !(format & 1) && m_blockRecordId == layoutPaperSpaceId(m_pDatabase))
    rebuildViewportListsFromVxTable(layout, m_pDatabase);
  // For files up to R14 the block's link back to its layout is set here from the layout's side.
  if (version <= OdDb::kDwgVersionR14) block->setLayoutId(m_id);
}

// ---------------------------------------------------------------------------------------------
// Audit.

void OdDbLayoutImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  OdDbPlotSettingsImpl::auditImpl(auditInfo);
  if (!auditInfo) return;
  OdDbObjectPtr self = m_id.fetchObject();
  OdDbLayout* layout = static_cast<OdDbLayout*>(self.heldObject());
  if (!layout) return;
  OdDbHostAppServices* services = m_pDatabase ? m_pDatabase->appServices() : nullptr;
  // Without a host the texts are empty, but errors are still reported and counted.
  auto message = [&](OdResult code) { return services ? services->formatCodeMessage(code) : OdString(); };
  const bool fix = auditInfo->fixErrors();
  int errors = 0;
  // An empty list, or one beginning with the null entry that assignBlockRecordId leaves, is not an
  // error.
  if (!m_viewportIds.isEmpty() && !m_viewportIds[0].isNull()) {
    const OdDbObjectId overall = m_viewportIds[0];
    bool found = false;
    if (OdDbObjectPtr blockObject = m_blockRecordId.fetchObject()) {
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::tryCast(blockObject.heldObject());
      // The block's entities are walked only if the id is a viewport's; an id of another kind, or
      // a block that does not open, leaves found false and counts as an error.
      if (block && isViewportId(overall)) {
        for (OdDbObjectIteratorPtr it = block->makeEntityIterator(true, false); !it->isAtEnd();
             it->stepOnce(true, false))
          if (it->currentId() == overall) {
            found = true;
            break;
          }
      }
    }
    if (!found) {
      ++errors;
      const OdString value =
          services ? services->formatCodeMessage(eMsgOverallViewportIdLs, describeObjectId(overall)) : OdString();
      auditInfo->reportObjectError(layout, value, message(static_cast<OdResult>(497)),
                                   message(static_cast<OdResult>(517)));
      if (fix) resetViewportLists(layout);
    }
  }
  const bool model = isModelLayout();
  // The block link is taken as the truth and the flag is brought into line with it, set for the
  // model layout and cleared for the others.
  if (((m_plotLayoutFlags & kModelType) != 0) != model) {
    ++errors;
    auditInfo->reportObjectError(layout, message(static_cast<OdResult>(832)), message(static_cast<OdResult>(497)),
                                 message(static_cast<OdResult>(model ? 512 : 511)));
    if (fix) {
      m_plotLayoutFlags = model ? OdUInt16(m_plotLayoutFlags | kModelType) : OdUInt16(m_plotLayoutFlags & ~kModelType);
    }
  }
  if (errors) {
    // Found errors are counted whether or not they are fixed, and when fixing, the same number is
    // counted as fixed.
    auditInfo->countFoundErrors(errors);
    if (fix) auditInfo->countFixedErrors(errors);
  }
}
