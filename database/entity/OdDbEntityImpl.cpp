// The entity implementation: property storage, the lazy fallbacks of the getters, and the setters
// behind the public entity operations.
#include "database/entity/OdDbEntityImpl.h"
#include "database/entity/OdDbContextDataStore.h"

#include <cstring>

#include "database/color/OdCmColor.h"
#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableImpl.h"
#include "database/color/OdDbColor.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/color/OdDbColorBook.h"
#include "database/nongraphical/OdDbDictionaryWithDefault.h"
#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbEntityLookups.h"
#include "database/blocks/OdEntityContainer.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/nongraphical/OdDbMaterialMapping.h"
#include "database/proxies/OdDbProxyGraphicsSaver.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "runtime/errors/OdError.h"

// ---------------------------------------------------------------------------------------------------
// Database lookups.

namespace odDbEntityLookups {

namespace {

// Gives a null id when the table id is null, when the object behind it is not a symbol table, or
// when the name is not in it, so callers have one failure value to test.
OdDbObjectId lookupInTable(const OdDbObjectId& tableId, const OdString& name) {
  if (tableId.isNull()) return OdDbObjectId();
  OdDbObjectPtr object = tableId.fetchObject(OdDb::kForRead);
  OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::tryCast(object.get());
  return table.isNull() ? OdDbObjectId() : table->lookupId(name);
}

OdDbObjectId lookupInDictionary(const OdDbObjectId& dictionaryId, const OdString& name) {
  if (dictionaryId.isNull()) return OdDbObjectId();
  OdDbObjectPtr object = dictionaryId.fetchObject(OdDb::kForRead);
  OdDbDictionary* dictionary =
      object.isNull() ? nullptr : static_cast<OdDbDictionary*>(object->queryInterface(OdDbDictionary::desc()));
  if (!dictionary) return OdDbObjectId();
  // queryInterface hands back a counted reference. The smart pointer adopts it without adding
  // another and releases it on return; without this the dictionary would leak a reference.
  OdDbObjectPtr hold(dictionary, kOdAdopt);
  return dictionary->entryId(name);
}

// A cached id while it is live, else looked up again and cached.
template <class Lookup>
OdDbObjectId cached(OdDbObjectId& field, Lookup lookup) {
  // The field is a member of the database implementation, so one successful lookup serves later
  // callers too. A failed lookup is not remembered here and is tried again on the next call.
  if (field.isNull() || field.isErasedOrMissing()) {
    const OdDbObjectId found = lookup();
    if (!found.isNull()) field = found;
  }
  return field;
}

}  // namespace

OdDbObjectId layerZero(OdDbDatabase* db) {
  if (!db) return OdDbObjectId();
  OdDbDatabaseImpl* impl = db->impl();
  return cached(impl->m_layerZeroId, [&] { return lookupInTable(db->idOfLayerTable(), OD_T("0")); });
}

OdDbObjectId byLayerLinetype(OdDbDatabase* db) {
  if (!db) return OdDbObjectId();
  OdDbDatabaseImpl* impl = db->impl();
  return cached(impl->m_byLayerLinetypeId, [&] { return lookupInTable(db->idOfLinetypeTable(), OD_T("ByLayer")); });
}

OdDbObjectId byBlockLinetype(OdDbDatabase* db) {
  if (!db) return OdDbObjectId();
  OdDbDatabaseImpl* impl = db->impl();
  return cached(impl->m_byBlockLinetypeId, [&] { return lookupInTable(db->idOfLinetypeTable(), OD_T("ByBlock")); });
}

OdDbObjectId continuousLinetype(OdDbDatabase* db) {
  if (!db) return OdDbObjectId();
  OdDbDatabaseImpl* impl = db->impl();
  return cached(impl->m_continuousLinetypeId,
                [&] { return lookupInTable(db->idOfLinetypeTable(), OD_T("Continuous")); });
}

// The kind is an index: 0 for ByLayer, 1 for ByBlock, 2 for Global. Any other value gives a null
// id. The same numbers are the material kinds OdDbEntityImpl::materialId passes in.
OdDbObjectId material(OdDbDatabase* db, int kind) {
  if (!db) return OdDbObjectId();
  OdDbDatabaseImpl* impl = db->impl();
  static const OdChar* const kNames[3] = {OD_T("ByLayer"), OD_T("ByBlock"), OD_T("Global")};
  OdDbObjectId* fields[3] = {&impl->m_byLayerMaterialId, &impl->m_byBlockMaterialId, &impl->m_globalMaterialId};
  if (kind < 0 || kind > 2) return OdDbObjectId();
  OdDbObjectId& field = *fields[kind];
  // A drawing without its default materials is asked for one by each entity it draws: the answer
  // stands until something in the database changes.
  const OdUInt64 now = impl->changeCount();
  // The mark is the change count at the last miss. After a miss at count 57, calls return at once
  // while the count is still 57; at 58 the dictionary is searched again.
  if (impl->m_materialMissingAt[kind].load(std::memory_order_relaxed) == now) return field;
  if (!field.isNull() && !field.isErasedOrMissing()) return field;
  const OdDbObjectId found = lookupInDictionary(db->idOfMaterialDictionary(false), kNames[kind]);
  if (!found.isNull())
    field = found;
  else if (!impl->isBeingLoaded())
    impl->m_materialMissingAt[kind].store(now, std::memory_order_relaxed);
  return field;
}

OdDbObjectId modelSpace(OdDbDatabase* db) {
  if (!db) return OdDbObjectId();
  OdDbDatabaseImpl* impl = db->impl();
  // The id held by the database is preferred; the block table is opened only when there is none.
  // Its answer is returned but not stored here.
  if (!impl->m_modelSpaceId.isNull()) return impl->m_modelSpaceId;
  OdDbObjectPtr object = db->idOfBlockTable().fetchObject(OdDb::kForRead);
  OdSmartPtr<OdDbBlockTable> table = OdDbBlockTable::tryCast(object.get());
  return table.isNull() ? OdDbObjectId() : OdDbBlockTableImpl::getImpl(table.get())->modelSpaceId();
}

OdDbObjectId paperSpace(OdDbDatabase* db) {
  if (!db) return OdDbObjectId();
  OdDbObjectPtr object = db->idOfBlockTable().fetchObject(OdDb::kForRead);
  OdSmartPtr<OdDbBlockTable> table = OdDbBlockTable::tryCast(object.get());
  return table.isNull() ? OdDbObjectId() : OdDbBlockTableImpl::getImpl(table.get())->paperSpaceId();
}

namespace {

// While the file is read the last few records found are kept with the names they were asked by
// (entities often take turns among a few layers); the one found last is asked first.
OdDbObjectId lookupWhileReading(OdDbDatabase* db, const OdDbObjectId& tableId, const OdString& name,
                                OdDbDatabaseImpl::NameLookups& recent) {
  // A kept entry is matched by the name it was asked by and is not compared with the record's
  // present name, so the entries serve only while loading. Afterwards each call goes to the table.
  if (!db->impl()->isBeingLoaded()) return lookupInTable(tableId, name);
  constexpr unsigned kCount = OdDbDatabaseImpl::NameLookups::kCount;
  unsigned slot = recent.next;
  for (unsigned k = 0; k < kCount; ++k) {
    // The search starts at the last hit and wraps round. With four entries and the last hit at 2
    // the order is 2, 3, 0, 1, so a run of entities on one layer is answered at the first
    // comparison.
    const unsigned i = (recent.hit + k) % kCount;
    OdDbDatabaseImpl::NameLookup& last = recent.entries[i];
    if (last.id.isNull() || last.name != name) continue;
    if (!last.id.isErasedOrMissing()) {
      recent.hit = i;
      return last.id;
    }
    // The record of that name went: the name is looked up again and its entry takes the answer.
    slot = i;
    break;
  }
  const OdDbObjectId id = lookupInTable(tableId, name);
  // A name that is not found is not kept, as its record may be defined further on in the file.
  if (!id.isNull()) {
    recent.entries[slot] = OdDbDatabaseImpl::NameLookup{name, id};
    recent.hit = slot;
    // The replacement position moves on only when its own slot was filled. Refreshing an outdated
    // entry elsewhere leaves the turn order as it was, so no other entry is pushed out early.
    if (slot == recent.next) recent.next = (recent.next + 1) % kCount;
  }
  return id;
}

}  // namespace

OdDbObjectId layerByName(OdDbDatabase* db, const OdString& name) {
  return db ? lookupWhileReading(db, db->idOfLayerTable(), name, db->impl()->m_lastLayerLookup) : OdDbObjectId();
}

OdDbObjectId linetypeByName(OdDbDatabase* db, const OdString& name) {
  return db ? lookupWhileReading(db, db->idOfLinetypeTable(), name, db->impl()->m_lastLinetypeLookup) : OdDbObjectId();
}

OdDbObjectId materialByName(OdDbDatabase* db, const OdString& name, bool create) {
  return db ? lookupInDictionary(db->idOfMaterialDictionary(create), name) : OdDbObjectId();
}

// Writes one audit entry and counts it as both found and fixed, so the caller has to apply the
// correction itself. Without audit information, a database or host services nothing is reported.
// The object may be null, as setLinetypeByDxfName passes it for an entity that has no id yet.
void report(OdDbAuditInfo* audit, OdDbObject* object, OdDbDatabase* db, OdResult valueCode, const OdString& value,
            OdResult fixCode, const OdString& fixValue) {
  if (!audit || !db) return;
  OdDbHostAppServices* host = db->appServices();
  if (!host) return;
  audit->reportObjectError(object, host->formatCodeMessage(valueCode, value), host->errorText(eMsgInvalid),
                           host->formatCodeMessage(fixCode, fixValue));
  audit->countFoundErrors(1);
  audit->countFixedErrors(1);
}

}  // namespace odDbEntityLookups

namespace lk = odDbEntityLookups;

// ---------------------------------------------------------------------------------------------------
// Life.

OdDbEntityImpl::OdDbEntityImpl() { setFlags(kGraphicsChanged); }

// The scale store is owned and deleted outright. The mapper is reference counted, so only this
// entity's reference is given back and other holders can keep it alive.
OdDbEntityImpl::~OdDbEntityImpl() {
  m_contextData = nullptr;
  delete m_scaleStore;
  m_scaleStore = nullptr;
  if (m_mapper) {
    m_mapper->releaseReference();
    m_mapper = nullptr;
  }
  m_hasLinks = false;
}

// The two directions are not mirror images. Setting also clears the mapper-loaded bit, and
// clearing also drops the mark for replaced extended data, which setting does not raise.
void OdDbEntityImpl::setModifiedFlags(bool modified) {
  if (modified) {
    setFlags(kModified | kGraphicsChanged);
    m_displayFlags = static_cast<OdUInt8>(m_displayFlags & ~kMapperLoaded);
  } else {
    setFlags(kModified | kXDataReplaced | kGraphicsChanged, false);
  }
}

bool OdDbEntityImpl::implFlagQuery() const { return hasNoEntityLinks(); }

OdDbContextDataHolder* OdDbEntityImpl::attachedDataHolder() const { return m_contextData; }

bool OdDbEntityImpl::isEntityImpl() const { return true; }

// ---------------------------------------------------------------------------------------------------
// Properties.

OdDbObjectId OdDbEntityImpl::linetypeId() {
  // An id that is set, even to an erased record, is returned as it stands. Without a database
  // there is nowhere to look, so the null id goes back.
  if (!m_linetypeId.isNull() || !m_pDatabase) return m_linetypeId;
  const OdDbObjectId id = lk::byLayerLinetype(m_pDatabase);
  // The default is stored only when it belongs to this entity's own database, so the entity does
  // not keep a reference into another one. It is returned either way.
  if (!id.isNull() && id.databaseOf() == m_pDatabase) m_linetypeId = id;
  return id;
}

void OdDbEntityImpl::setLinetypeId(const OdDbObjectId& id) {
  // An entity without a database takes that of the first id it is given, which lets the fallbacks
  // of the getters work from then on. A database already set is left alone, even if the id comes
  // from another.
  if (!m_pDatabase && !id.isNull()) m_pDatabase = id.databaseOf();
  m_linetypeId = id;
}

OdDbObjectId OdDbEntityImpl::materialId() {
  if (!m_materialId.isNull() || !m_pDatabase) return m_materialId;
  const OdUInt8 kind = materialKind();
  // Kind 3 means a material named by its id. With that id null there is no default to look up,
  // while kinds 0 to 2 index the default materials.
  if (kind == 3) return OdDbObjectId();
  const OdDbObjectId id = lk::material(m_pDatabase, kind);
  // Storing the id does not change the kind. A ByLayer entity can therefore hold a non-null id
  // with kind 0, which is why materialIsByLayer and its siblings compare ids as well.
  if (!id.isNull() && id.databaseOf() == m_pDatabase) m_materialId = id;
  return id;
}

void OdDbEntityImpl::setColorIndex(OdUInt16 colorIndex, bool doSubents, OdDbEntity*) {
  m_color.setColorIndex(static_cast<OdInt16>(colorIndex));
  // A plain index has no colour book entry, so the old link goes; otherwise the entity would hold
  // an entry that disagrees with its colour.
  m_colorEntryId = OdDbObjectId();
  if (doSubents)
    if (OdEntityContainer* list = entityContainerPart()) list->propagateColorIndex(colorIndex);
}

void OdDbEntityImpl::setColor(const OdCmColor& color, bool doSubents, OdDbEntity*) {
  m_color = color.entityColorValue();
  // Cleared before the link is attempted: a colour without a book name, or an entity without a
  // database, ends with no entry, and clearing later would undo a link just made.
  m_colorEntryId = OdDbObjectId();
  const OdString combined = color.bookAndColorName();
  if (!combined.isEmpty() && m_pDatabase) linkColorEntry(this, combined);
  if (doSubents)
    if (OdEntityContainer* list = entityContainerPart()) list->propagateColor(color);
}

// Both the fetch and the class check can throw, and both come before the first assignment, so a
// bad id leaves colour and entry unchanged. A null id only removes the link and keeps the current
// colour.
void OdDbEntityImpl::setColorEntryId(const OdDbObjectId& entryId, bool doSubents, OdDbEntity*) {
  if (!entryId.isNull()) {
    OdDbObjectPtr object = entryId.fetchObjectOrThrow(OdDb::kForRead);
    OdSmartPtr<OdDbColor> entry(object.get());  // OdError_NotThatKindOfClass for another class
    m_color = entry->entityColor();
  }
  m_colorEntryId = entryId;
  if (doSubents)
    if (OdEntityContainer* list = entityContainerPart()) list->propagateColorEntry(entryId);
}

// The caller fills the returned memory. The pointer holds only until the array is next resized,
// and size 0 empties the array and gives null.
OdUInt8* OdDbEntityImpl::sizeGraphicsBuffer(OdUInt32 size) {
  m_graphicsData.resize(size);
  return size ? m_graphicsData.asArrayPtr() : nullptr;
}

const OdUInt8* OdDbEntityImpl::graphicsBuffer(OdUInt32& size) const {
  size = m_graphicsData.length();
  return size ? m_graphicsData.getPtr() : nullptr;
}

void OdDbEntityImpl::proxyGraphicsFor(const OdDbEntity* entity, OdArray<OdUInt8>& bytes, int version) const {
  bytes.clear();
  if (!entity) return;
  odDbBuildProxyGraphics(entity, bytes, version);
  // A stream without records (an entity that draws nothing) is no graphics to keep.
  OdInt32 records = 0;
  // The record count is the four bytes at offset 4, so at least 8 bytes are needed to read it. A
  // shorter stream leaves the count at 0 and is emptied like one that states 0 records. Copying
  // with memcpy avoids an unaligned read.
  if (bytes.length() >= 8) std::memcpy(&records, bytes.getPtr() + 4, sizeof(records));
  if (records <= 0) bytes.clear();
}

void OdDbEntityImpl::setLayerId(const OdDbObjectId& id, bool doSubents, OdDbEntity*) {
  if (!m_pDatabase && !id.isNull()) m_pDatabase = id.databaseOf();
  m_layerId = id;
  if (doSubents)
    if (OdEntityContainer* list = entityContainerPart()) list->propagateLayer(id);
}

// There is no thickness at this level: it reads as 0 and setting it has no effect.
double OdDbEntityImpl::thickness() const { return 0.0; }

void OdDbEntityImpl::setThickness(double) {}

// Copies the general properties. Chain links, visual styles and stored graphics stay the target's
// own. Copying from null or from itself does nothing.
void OdDbEntityImpl::copyPropertiesFrom(OdDbEntityImpl* source) {
  if (!source || source == this) return;
  // Set before the linetype, because setLinetypeId would otherwise take the database from the id.
  // A source without a database leaves the target's in place.
  if (source->m_pDatabase) m_pDatabase = source->m_pDatabase;
  m_layerId = source->m_layerId;
  m_color = source->m_color;
  m_colorEntryId = source->m_colorEntryId;
  m_transparency = source->m_transparency;
  m_linetypeScale = source->m_linetypeScale;
  m_lineweight = source->m_lineweight;
  // Goes through the getter, so a source with no linetype set passes on its ByLayer id where one
  // is found, rather than null.
  setLinetypeId(source->linetypeId());
  m_plotStyleId = source->m_plotStyleId;
  m_plotStyleKind = source->m_plotStyleKind;
  // The mapper itself is not copied, so the bit saying it is loaded must not come along with the
  // other display flags.
  m_displayFlags = static_cast<OdUInt8>(source->m_displayFlags & ~kMapperLoaded);
  m_materialId = source->m_materialId;
  setThickness(source->thickness());
}

void OdDbEntityImpl::setPlotStyle(OdUInt8 kind, const OdDbObjectId& id) {
  m_plotStyleKind = kind;
  // An id is kept only for the kind that refers to one. For the other kinds it is dropped, and
  // plotStyleIdOrDefault may later fill the field with the dictionary's default.
  m_plotStyleId = kind == kPlotStyleById ? id : OdDbObjectId();
}

void OdDbEntityImpl::setLinetypeScale(double scale) { m_linetypeScale = scale; }

void OdDbEntityImpl::setVisibility(bool invisible) {
  m_displayFlags = static_cast<OdUInt8>(invisible ? (m_displayFlags | kInvisible) : (m_displayFlags & ~kInvisible));
}

void OdDbEntityImpl::setLineweight(OdInt16 lineweight) { m_lineweight = lineweight; }

void OdDbEntityImpl::emptyPropertyHook() {}

void OdDbEntityImpl::setMaterialId(const OdDbObjectId& id) {
  if (!m_pDatabase && !id.isNull()) m_pDatabase = id.databaseOf();
  m_materialId = id;
  // A null id puts the material back to kind 0, ByLayer, so the next materialId call looks up that
  // default; any other id is kind 3.
  setMaterialKind(id.isNull() ? 0 : 3);
}

void OdDbEntityImpl::setVisualStyleId(const OdDbObjectId& id, int index) {
  // There are three slots, 0 to 2. An index outside them is ignored without an error, which keeps
  // the write inside the array.
  if (index < 0 || index > 2) return;
  m_visualStyleIds[index] = id;
}

// ---------------------------------------------------------------------------------------------------
// Chain links.

bool OdDbEntityImpl::chainNeighbourIds(OdDbObjectId& previous, OdDbObjectId& next) const {
  previous = entityLinkPrevious();
  next = entityLinkNext();
  // Both ids are filled in either case; the result tells whether the entity has links at all.
  return m_hasLinks;
}

void OdDbEntityImpl::setChainNeighbourIds(const OdDbObjectId& previous, const OdDbObjectId& next) {
  storeEntityLinks(previous, next);
}

bool OdDbEntityImpl::takeEntityLinks(OdDbObjectId& previous, OdDbObjectId& next) {
  // The flag and both ids are copied out before the fields are cleared, so the caller receives the
  // links and the entity is left unlinked.
  const bool had = m_hasLinks;
  previous = entityLinkPrevious();
  next = entityLinkNext();
  m_previousEntity = OdDbObjectId();
  m_nextEntity = OdDbObjectId();
  m_hasLinks = false;
  return had;
}

void OdDbEntityImpl::storeEntityLinks(const OdDbObjectId& previous, const OdDbObjectId& next) {
  // One neighbour is enough, since the first and last entities of a chain have a null id on one
  // side. Two null ids mean no links.
  m_hasLinks = !previous.isNull() || !next.isNull();
  m_previousEntity = m_hasLinks ? previous : OdDbObjectId();
  m_nextEntity = m_hasLinks ? next : OdDbObjectId();
}

// ---------------------------------------------------------------------------------------------------
// Lookups with fallbacks.

OdDbObjectId OdDbEntityImpl::layerIdOrDefault() {
  // Follows linetypeId: layer 0 stands in for a missing layer and is stored only when it comes
  // from the same database. Reading the layer, or its name through layerName, can therefore change
  // this object.
  if (!m_layerId.isNull() || !m_pDatabase) return m_layerId;
  const OdDbObjectId id = lk::layerZero(m_pDatabase);
  if (!id.isNull() && id.databaseOf() == m_pDatabase) m_layerId = id;
  return id;
}

OdString OdDbEntityImpl::layerName() { return symbolRecordNameOfId(layerIdOrDefault()); }

OdString OdDbEntityImpl::linetypeName() { return symbolRecordNameOfId(linetypeId()); }

OdDbObjectId OdDbEntityImpl::plotStyleIdOrDefault() {
  if (!m_plotStyleId.isNull() || !m_pDatabase) return m_plotStyleId;
  // The argument false asks for the dictionary without creating one, so reading a plot style does
  // not add to the drawing; with no dictionary the answer is null.
  const OdDbObjectId dictionaryId = m_pDatabase->idOfPlotStyleNameDictionary(false);
  if (dictionaryId.isNull()) return OdDbObjectId();
  OdDbObjectPtr object = dictionaryId.fetchObject(OdDb::kForRead);
  if (object.isNull()) return OdDbObjectId();
  OdRxObject* asked = object->queryInterface(OdDbDictionaryWithDefault::desc());
  if (!asked) return OdDbObjectId();
  // Adopts the reference that queryInterface returned, so it is released on each way out.
  OdSmartPtr<OdDbDictionaryWithDefault> dictionary(static_cast<OdDbDictionaryWithDefault*>(asked), kOdAdopt);
  const OdDbObjectId id = dictionary->defaultId();
  if (!id.isNull() && id.databaseOf() == m_pDatabase) m_plotStyleId = id;
  return id;
}

bool OdDbEntityImpl::materialIsByLayer() const {
  if (m_materialId.isNull()) return materialKind() == 0;
  // Compares with the id the database has cached and makes no lookup of its own. A null id is
  // judged by the kind alone, so ByLayer is recognised before materialId has ever resolved it.
  return m_pDatabase && m_materialId == m_pDatabase->impl()->m_byLayerMaterialId;
}

bool OdDbEntityImpl::materialIsByBlock() const {
  if (m_materialId.isNull()) return materialKind() == 1;
  return m_pDatabase && m_materialId == m_pDatabase->impl()->m_byBlockMaterialId;
}

bool OdDbEntityImpl::materialIsGlobal() const {
  if (m_materialId.isNull()) return materialKind() == 2;
  return m_pDatabase && m_materialId == m_pDatabase->impl()->m_globalMaterialId;
}

void OdDbEntityImpl::setLinetypeByDxfName(const OdString& name, OdDbAuditInfo* auditInfo) {
  // The name has to be looked up in a database, so unlike setLinetypeId this cannot run on an
  // entity that has none.
  if (!m_pDatabase) throw OdError(eNoDatabase);
  OdDbObjectId id = lk::linetypeByName(m_pDatabase, name);
  if (id.isNull()) {
    // An unknown name becomes ByLayer instead of failing the load. A file naming a linetype DASHX
    // that has no record gives an entity with ByLayer, plus an audit entry quoting DASHX when
    // audit information is passed; without it the change is silent.
    id = lk::byLayerLinetype(m_pDatabase);
    lk::report(auditInfo, m_id.isNull() ? nullptr : m_id.fetchObject(OdDb::kForRead, true).get(), m_pDatabase,
               eMsgLineTypeNameLs, name, eMsgSetToDefaultLineTypeLs, OD_T("ByLayer"));
  }
  setLinetypeId(id);
}
