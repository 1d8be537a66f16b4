// The entity's properties and their sub-entity propagation, the drawing traits, the database defaults,
// the identity and copy hooks, and the geometric entry points with their defaults.
#include "database/entity/OdDbEntity.h"

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/color/OdDbColor.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/nongraphical/OdDbDictionaryWithDefault.h"
#include "database/entity/OdDbEntityWithGrDataPE.h"
#include "database/entity/OdDbExtentsContext.h"
#include "gi/interfaces/DummyContext.h"
#include "gi/stages/OdGiFastExtCalc.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "database/entity/OdDbEntityLookups.h"
#include "database/entity/OdDbEntityOverrule.h"
#include "database/object/OdDbObjectOverrule.h"
#include "database/object/OdDbIdMapping.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/nongraphical/OdDbMaterialMapping.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/blocks/OdEntityContainer.h"
#include "database/filers/OdDbDwgFiler.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiMapper.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "runtime/errors/OdError.h"

namespace lk = odDbEntityLookups;

namespace {

using Impl = OdDbEntityImpl;

// The entity implementation of an object that must have one.
Impl* requireEntityImpl(const OdDbEntity* entity) {
  // An OdDbEntity may sit on an implementation that is not an entity one, in which case getImpl
  // answers null. Turning that into eNotThatKindOfClass here lets the setters and getters use the
  // result without a test. Code that has to tolerate such objects, like setDrawTraitsImpl and the
  // identity hooks, calls getImpl directly.
  Impl* impl = OdDbEntityImpl::getImpl(entity);
  if (!impl) throw OdError(eNotThatKindOfClass);
  return impl;
}

// The entry step of the getters: the open state is checked before the implementation is looked at,
// so an entity that is not open for reading is refused before a field is touched.
Impl* readImpl(const OdDbEntity* entity) {
  entity->requireReadable();
  return requireEntityImpl(entity);
}

// The entry step of the setters. requireWritable has to come before the first change to a field,
// so a new setter should take its Impl from here and not from getImpl. The call precedes most
// argument tests, so a setter that then returns an error has already demanded write access.
Impl* writeImpl(OdDbEntity* entity) {
  entity->requireWritable();
  return requireEntityImpl(entity);
}

// The list that a property change is handed down to; null for entities without sub-entities.
OdEntityContainer* subEntityList(const OdDbEntity* owner) {
  // The part belongs to the owner's implementation and is handed out as a plain pointer: callers
  // test it for null, use it at once and do not delete it.
  return OdDbObjectImpl::getImpl(owner)->entityContainerPart();
}

// Reads the field without an open check, so the by-name setters can find their database before the
// by-id setter they end in asks for write access. The result is null for an entity that has not
// been given a database.
OdDbDatabase* entityDatabase(const OdDbEntity* entity) { return OdDbObjectImpl::getImpl(entity)->m_pDatabase; }

// A null id counts as not hidden, and so does an id whose object is not a layer record.
// setLayerById therefore refuses on positive evidence alone and lets unresolved layers pass. The
// layer is held open for reading just until the function returns.
bool isHiddenLayer(const OdDbObjectId& id) {
  if (id.isNull()) return false;
  OdDbObjectPtr object = id.fetchObject(OdDb::kForRead);
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::tryCast(object.get());
  return !layer.isNull() && layer->isHidden();
}

// The head overrule of the entity's list of that kind while overruling is on, else null.
template <class Overrule>
Overrule* overruleOf(const OdDbEntity* entity, int list) {
  // The cast is unchecked: the list constant must name the list that holds overrules of the type
  // given as template argument. Pairing, say, kOdDbGripOverruleList with OdDbOsnapOverrule would
  // compile and then call through the wrong type.
  return static_cast<Overrule*>(odDbEntityOverruleFor(entity, list));
}

}  // namespace

// Unlike requireEntityImpl this does not throw, so a caller has to be ready for whatever getImpl
// answers, null included.
OdDbEntityImpl* OdDbEntity::entityImpl() const { return OdDbEntityImpl::getImpl(this); }

// ---------------------------------------------------------------------------------------------------
// Colour, transparency, plot style.

OdResult OdDbEntity::setColorFrom(const OdCmColor& color, bool doSubents) {
  // Propagation is left to the implementation, which receives doSubents and the entity itself. The
  // same holds for the colour index, the colour entry and the layer; the other properties are
  // handed to the sub-entity list in this class.
  Impl* impl = writeImpl(this);
  impl->setColor(color, doSubents, this);
  return eOk;
}

// A colour entry takes precedence over the colour stored in the entity. If the entry's id no
// longer leads to an OdDbColor, the stored colour is the answer, so a dangling reference does not
// make the call fail. fetchColor follows the same order.
OdCmRawColor OdDbEntity::colorObject() const {
  Impl* impl = readImpl(this);
  if (impl->hasColorEntry()) {
    OdDbObjectPtr object = impl->m_colorEntryId.fetchObject(OdDb::kForRead);
    OdSmartPtr<OdDbColor> entry = OdSmartPtr<OdDbColor>::cast(object.get());
    if (!entry.isNull()) return entry->entityColor();
  }
  return impl->m_color;
}

OdResult OdDbEntity::setColorIndexValue(OdUInt16 colorIndex, bool doSubents) {
  Impl* impl = writeImpl(this);
  impl->setColorIndex(colorIndex, doSubents, this);
  return eOk;
}

OdResult OdDbEntity::setColorEntryId(const OdDbObjectId& entryId, bool doSubents) {
  Impl* impl = writeImpl(this);
  impl->setColorEntryId(entryId, doSubents, this);
  return eOk;
}

// The value is written straight into the field as it comes, with no range test, and the same value
// goes to the sub-entities.
OdResult OdDbEntity::setTransparencyValue(const OdUInt32& transparency, bool doSubents) {
  Impl* impl = writeImpl(this);
  impl->m_transparency = transparency;
  if (doSubents)
    if (OdEntityContainer* list = subEntityList(this)) list->propagateTransparency(transparency);
  return eOk;
}

// Named plot styles cannot be assigned in a drawing whose PSTYLEMODE is 1, the colour-dependent
// mode. The refusal comes before the field is set and before propagation, so neither the entity
// nor its sub-entities change. An entity without a database has no mode to ask, and the assignment
// goes through.
OdResult OdDbEntity::setPlotStyleRef(OdUInt8 kind, const OdDbObjectId& plotStyleId, bool doSubents) {
  Impl* impl = writeImpl(this);
  if (OdDbDatabase* db = impl->m_pDatabase) {
    if (db->getPSTYLEMODE() == 1) return ePlotStyleIsInColorDependentMode;
  }
  impl->setPlotStyle(kind, plotStyleId);
  if (doSubents)
    if (OdEntityContainer* list = subEntityList(this)) list->propagatePlotStyle(kind, plotStyleId);
  return eOk;
}

// Resolves the name in three steps: an entry of the plot style dictionary, then the words ByLayer
// and ByBlock in whatever case, then a new entry. Because the dictionary is asked first, an entry
// that is really called "ByLayer" wins over the keyword. Unlike setPlotStyleRef, this needs a
// database and throws eNoDatabase without one, since there is nowhere to look the name up.
OdResult OdDbEntity::setPlotStyleByName(const OdString& name, bool doSubents) {
  Impl* impl = writeImpl(this);
  OdDbDatabase* db = impl->m_pDatabase;
  if (!db) throw OdError(eNoDatabase);
  if (db->getPSTYLEMODE() == 1) return ePlotStyleIsInColorDependentMode;
  const OdDbObjectId dictionaryId = db->idOfPlotStyleNameDictionary(true);
  OdDbObjectPtr object = dictionaryId.fetchObjectOrThrow(OdDb::kForRead);
  OdSmartPtr<OdDbDictionaryWithDefault> dictionary(object.get());  // OdError_NotThatKindOfClass
  // Kind and id travel as a pair. A found or newly entered name keeps kPlotStyleById with its id,
  // while "bylayer" gives kPlotStyleByLayer with an id that stays null. setDrawTraitsImpl relies
  // on the kind to decide whether the id means something.
  OdUInt8 kind = Impl::kPlotStyleById;
  OdDbObjectId plotStyleId = dictionary->entryId(name);
  if (plotStyleId.isNull()) {
    if (name.compareIgnoringCase(OD_T("ByLayer")) == 0) {
      kind = Impl::kPlotStyleByLayer;
    } else if (name.compareIgnoringCase(OD_T("ByBlock")) == 0) {
      kind = Impl::kPlotStyleByBlock;
    } else {
      // Both smart pointers hold the dictionary open for reading, so both must be let go;
      // resetting one of them would leave the object open and stand in the way of the write.
      dictionary = OdSmartPtr<OdDbDictionaryWithDefault>();  // closed before it is opened for write
      object = OdDbObjectPtr();
      Impl::plotStyleIdFor(db, name, plotStyleId);  // enters a placeholder under the new name
    }
  }
  // The sub-entities receive the resolved kind and id, not the name, so the dictionary is searched
  // once however many sub-entities there are.
  impl->setPlotStyle(kind, plotStyleId);
  if (doSubents)
    if (OdEntityContainer* list = subEntityList(this)) list->propagatePlotStyle(kind, plotStyleId);
  return eOk;
}

// ---------------------------------------------------------------------------------------------------
// Layer, linetype, material, visual style.

OdResult OdDbEntity::setLayerById(const OdDbObjectId& layerId, bool doSubents, bool allowHidden) {
  // Without allowHidden, both the layer the entity is on and the one it is to go to are tested: an
  // entity on a hidden layer cannot be moved off it, nor another moved onto it. The test runs
  // before writeImpl, so a refused call has not asked for write access.
  if (!allowHidden) {
    Impl* impl = requireEntityImpl(this);
    if (isHiddenLayer(impl->m_layerId) || isHiddenLayer(layerId)) return eHiddenLayerNotAllowed;
  }
  Impl* impl = writeImpl(this);
  impl->setLayerId(layerId, doSubents, this);
  return eOk;
}

// The name is resolved in the entity's own database, and a missing layer is an exception, whereas
// a hidden one comes back as the eHiddenLayerNotAllowed result of setLayerById. Callers have to
// deal with both ways of failing.
OdResult OdDbEntity::setLayerByName(const OdString& name, bool doSubents, bool allowHidden) {
  OdDbDatabase* db = entityDatabase(this);
  if (!db) throw OdError(eNoDatabase);
  const OdDbObjectId id = lk::layerByName(db, name);
  if (id.isNull()) throw OdError(eKeyNotFound);
  return setLayerById(id, doSubents, allowHidden);
}

// The entity takes the linetype first and its sub-entities follow with the same id. Without
// doSubents they keep what they had, and an entity that has no sub-entity list ignores the
// argument.
OdResult OdDbEntity::setLinetypeById(const OdDbObjectId& linetypeId, bool doSubents) {
  Impl* impl = writeImpl(this);
  impl->setLinetypeId(linetypeId);
  if (doSubents)
    if (OdEntityContainer* list = subEntityList(this)) list->propagateLinetype(linetypeId);
  return eOk;
}

// An unknown linetype name throws eInvalidSymbolTableName, not the eKeyNotFound that
// setLayerByName uses for a layer, so a handler for one does not cover the other. Nothing has been
// changed when it throws.
OdResult OdDbEntity::setLinetypeByName(const OdString& name, bool doSubents) {
  OdDbDatabase* db = entityDatabase(this);
  if (!db) throw OdError(eNoDatabase);
  const OdDbObjectId id = lk::linetypeByName(db, name);
  if (id.isNull()) throw OdError(eInvalidSymbolTableName);
  return setLinetypeById(id, doSubents);
}

OdResult OdDbEntity::setMaterialById(const OdDbObjectId& materialId, bool doSubents) {
  Impl* impl = writeImpl(this);
  impl->setMaterialId(materialId);
  if (doSubents)
    if (OdEntityContainer* list = subEntityList(this)) list->propagateMaterial(materialId);
  return eOk;
}

OdResult OdDbEntity::setMaterialByName(const OdString& name, bool doSubents) {
  OdDbDatabase* db = entityDatabase(this);
  if (!db) throw OdError(eNoDatabase);
  const OdDbObjectId id = lk::materialByName(db, name, true);
  if (id.isNull()) throw OdError(eInvalidSymbolTableName);
  setMaterialById(id, doSubents);
  return eOk;
}

// There are three visual style slots, 0 to 2. An index of -1 or 3 gives eInvalidIndex before a
// slot is written or the sub-entities are told; the range has to agree with fetchVisualStyleId,
// which reads the same slots.
OdResult OdDbEntity::setVisualStyleId(const OdDbObjectId& visualStyleId, int index, bool doSubents) {
  Impl* impl = writeImpl(this);
  if (index < 0 || index > 2) return eInvalidIndex;
  impl->setVisualStyleId(visualStyleId, index);
  if (doSubents)
    if (OdEntityContainer* list = subEntityList(this)) list->propagateVisualStyle(visualStyleId, index);
  return eOk;
}

// ---------------------------------------------------------------------------------------------------
// Mapping, scale, visibility, lineweight, display flags.

OdDbMaterialMappingPtr OdDbEntity::materialMapping() const {
  Impl* impl = readImpl(this);
  return OdDbMaterialMappingPtr(const_cast<OdDbMaterialMapping*>(impl->materialMapper(this)));
}

// The result is the one for this entity's own mapper; what happens to the sub-entities during
// propagation is not reported to the caller.
OdResult OdDbEntity::setMaterialMapping(const OdDbMaterialMapping* mapper, bool doSubents) {
  Impl* impl = writeImpl(this);
  const OdResult result = impl->setMaterialMapper(this, mapper);
  if (doSubents)
    if (OdEntityContainer* list = subEntityList(this)) list->propagateMaterialMapping(mapper);
  return result;
}

OdResult OdDbEntity::setLinetypeScaleValue(double scale, bool doSubents) {
  Impl* impl = writeImpl(this);
  impl->setLinetypeScale(scale);
  if (doSubents)
    if (OdEntityContainer* list = subEntityList(this)) list->propagateLinetypeScale(scale);
  return eOk;
}

// An active visibility overrule replaces the whole operation, the propagation to sub-entities
// included. It can reach the stored behaviour through setVisibilityDefault, which does not consult
// the overrule list and so cannot loop back here.
OdResult OdDbEntity::setVisibilityState(OdInt32 visibility, bool doSubents) {
  if (auto* o = overruleOf<OdDbVisibilityOverrule>(this, kOdDbVisibilityOverruleList))
    return o->setVisibilityState(this, visibility, doSubents);
  return setVisibilityDefault(visibility, doSubents);
}

// The integer is reduced to a flag for this entity: 1 sets it, and 0, 2 or -1 clear it. The
// sub-entity list receives the integer as it was given. visibilityDefault reads the flag back as 1
// for invisible and 0 for visible.
OdResult OdDbEntity::setVisibilityDefault(OdInt32 visibility, bool doSubents) {
  Impl* impl = writeImpl(this);
  impl->setVisibility(visibility == 1);
  if (doSubents)
    if (OdEntityContainer* list = subEntityList(this)) list->propagateVisibility(visibility);
  return eOk;
}

// The entity stores 16 bits, so the value is narrowed here; small negative values keep their sign
// in the conversion. The sub-entity list is passed the unnarrowed integer.
OdResult OdDbEntity::setLineweightValue(OdInt32 lineweight, bool doSubents) {
  Impl* impl = writeImpl(this);
  impl->setLineweight(static_cast<OdInt16>(lineweight));
  if (doSubents)
    if (OdEntityContainer* list = subEntityList(this)) list->propagateLineweight(lineweight);
  return eOk;
}

// The sense is inverted: the answer is true when the bit is not set. The setter below uses the
// same sense, so passing true clears kShadowFlagB and passing back what was read leaves the byte
// as it was.
bool OdDbEntity::secondDisplayFlagClear() const { return (readImpl(this)->m_displayFlags & Impl::kShadowFlagB) == 0; }

// One bit of m_displayFlags is changed and the others are carried over, because the byte is shared
// with the first flag. The bit operators work on int, hence the cast back to OdUInt8. Sub-entities
// are not touched.
void OdDbEntity::setSecondDisplayFlag(bool clear) {
  Impl* impl = writeImpl(this);
  impl->m_displayFlags = static_cast<OdUInt8>(clear ? (impl->m_displayFlags & ~Impl::kShadowFlagB)
                                                    : (impl->m_displayFlags | Impl::kShadowFlagB));
}

bool OdDbEntity::firstDisplayFlagClear() const { return (readImpl(this)->m_displayFlags & Impl::kShadowFlagA) == 0; }

// The counterpart for kShadowFlagA, with the same inverted sense: true clears the bit, false sets
// it. The two flags are independent, yet applyDatabaseDefaults overwrites them together through
// kShadowMask.
void OdDbEntity::setFirstDisplayFlag(bool clear) {
  Impl* impl = writeImpl(this);
  impl->m_displayFlags = static_cast<OdUInt8>(clear ? (impl->m_displayFlags & ~Impl::kShadowFlagA)
                                                    : (impl->m_displayFlags | Impl::kShadowFlagA));
}

int OdDbEntity::constantOneQuery() const { return 1; }

bool OdDbEntity::liesInPlane() const { return false; }

// Goes with liesInPlane answering false: the plane and the integer are left as the caller passed
// them, so they must not be read after eNotApplicable. A planar class has to override both methods
// to stay consistent.
OdResult OdDbEntity::planeOf(OdGePlane&, OdInt32&) const { return eNotApplicable; }

// ---------------------------------------------------------------------------------------------------
// Getters.

OdDbObjectId OdDbEntity::fetchLayerId() const { return readImpl(this)->layerIdOrDefault(); }

OdString OdDbEntity::fetchLayerName() const { return readImpl(this)->layerName(); }

OdDbObjectId OdDbEntity::fetchLinetypeId() const { return readImpl(this)->linetypeId(); }

OdString OdDbEntity::fetchLinetypeName() const { return readImpl(this)->linetypeName(); }

OdDbObjectId OdDbEntity::fetchMaterialId() const { return readImpl(this)->materialId(); }

// Taken from the colour stored in the entity; a colour entry is not consulted, unlike in
// colorObject and fetchColor.
OdInt16 OdDbEntity::fetchColorIndex() const { return readImpl(this)->m_color.colorIndex(); }

// The entry's own colour is returned when there is one. Otherwise the stored raw colour is widened
// to an OdCmColor through its raw value, so the answer carries the colour alone.
OdCmColor OdDbEntity::fetchColor() const {
  Impl* impl = readImpl(this);
  if (impl->hasColorEntry()) {
    OdDbObjectPtr object = impl->m_colorEntryId.fetchObject(OdDb::kForRead);
    OdSmartPtr<OdDbColor> entry = OdSmartPtr<OdDbColor>::cast(object.get());
    if (!entry.isNull()) return entry->colorRef();
  }
  OdCmColor color;
  color.setRawValue(impl->m_color.rawValue());
  return color;
}

OdUInt32 OdDbEntity::fetchTransparency() const { return readImpl(this)->m_transparency; }

double OdDbEntity::fetchLinetypeScale() const { return readImpl(this)->m_linetypeScale; }

OdInt32 OdDbEntity::fetchLineweight() const { return readImpl(this)->m_lineweight; }

OdUInt8 OdDbEntity::fetchPlotStyleKind() const { return readImpl(this)->m_plotStyleKind; }

OdDbObjectId OdDbEntity::fetchPlotStyleId() const { return readImpl(this)->plotStyleIdOrDefault(); }

// The id as stored, not resolved: it may be set even when the object it leads to is not an
// OdDbColor, in which case fetchColor answers with the stored colour.
OdDbObjectId OdDbEntity::fetchColorEntryId() const { return readImpl(this)->m_colorEntryId; }

// An index outside 0 to 2 is answered with a null id and not with an error, so a caller cannot
// tell a bad index from an empty slot. The range test also keeps the array access within its
// bounds.
OdDbObjectId OdDbEntity::fetchVisualStyleId(int index) const {
  Impl* impl = readImpl(this);
  return index >= 0 && index <= 2 ? impl->m_visualStyleIds[index] : OdDbObjectId();
}

OdUInt8 OdDbEntity::fetchShadowFlags() const { return readImpl(this)->m_displayFlags & Impl::kShadowMask; }

// The answer drawing relies on: setDrawTraitsImpl asks here and not the stored flag, so a
// visibility overrule can hide or show an entity without changing it.
OdInt32 OdDbEntity::effectiveVisibility() const {
  if (auto* o = overruleOf<OdDbVisibilityOverrule>(this, kOdDbVisibilityOverruleList))
    return o->effectiveVisibility(this);
  return visibilityDefault();
}

OdInt32 OdDbEntity::visibilityDefault() const { return readImpl(this)->isInvisible() ? 1 : 0; }

// Climbs from the direct owner to the first object that is a block table record and returns that
// object's id. An entity owned by a block reference that lies in a block needs two steps: the
// reference is no block record, its owner is. A chain that ends, breaks at an object that cannot
// be opened, or runs past 4096 steps gives a null id.
OdDbObjectId OdDbEntity::owningBlockId() const {
  requireReadable();
  OdDbObjectId owner = recordedOwnerId();
  // Owner chains come from files: a cycle must not hang the walk.
  for (int depth = 0; depth < 4096 && !owner.isNull(); ++depth) {
    // The object is opened just for one step of the walk and released at the end of the pass, so a
    // long chain does not keep its members open.
    OdDbObjectPtr object = owner.fetchObject(OdDb::kForRead, true);
    if (object.isNull()) return OdDbObjectId();
    if (!OdDbBlockTableRecord::tryCast(object.get()).isNull()) return owner;
    owner = object->recordedOwnerId();
  }
  return OdDbObjectId();
}

// ---------------------------------------------------------------------------------------------------
// Database defaults and property adoption.

void OdDbEntity::applyDatabaseDefaults(OdDbDatabase* database, bool doSubents) {
  Impl* impl = writeImpl(this);
  // A database passed in wins over the entity's own, but the two may not differ: an entity that
  // already belongs to one database cannot take defaults from another, since the ids set below
  // would lead into the wrong drawing. With null the entity's own database is used. These tests
  // come before the first property is changed.
  OdDbDatabase* db = database ? database : impl->m_pDatabase;
  if (!db) throw OdError(eNoDatabase);
  if (database && impl->m_pDatabase && database != impl->m_pDatabase) throw OdError(eWrongDatabase);
  // From here on the entity knows its database, even if it had none before. setColorFrom and the
  // class hook at the end run after this and can rely on it.
  impl->m_pDatabase = db;

  // Passes false for the sub-entities on purpose: when doSubents is set they get their defaults in
  // one go from propagateDatabaseDefaults further down.
  impl->setLayerId(db->getCLAYER(), false, this);
  impl->setLinetypeId(db->getCELTYPE());
  impl->setMaterialId(db->getCMATERIAL());
  // The current colour reaches the sub-entities whatever the caller asked.
  setColorFrom(db->getCECOLOR(), true);
  impl->setLinetypeScale(db->getCELTSCALE());
  impl->setLineweight(static_cast<OdInt16>(db->getCELWEIGHT()));
  // Kind and id are written directly, not through setPlotStyleRef, which would refuse them when
  // PSTYLEMODE is 1. The two variables are taken over as a pair, so the id goes with the kind it
  // was stored for.
  impl->m_plotStyleKind = static_cast<OdUInt8>(db->getCEPSNTYPE());
  impl->m_plotStyleId = db->getCEPSNID();
  impl->setVisibility(false);
  // Replaces the bits under kShadowMask and keeps the rest of the byte. With a mask of two low
  // bits, flags of binary 101 and a CSHADOW of 2 would give 110: the upper bit stays, the lower
  // two come from the database.
  impl->m_displayFlags =
      static_cast<OdUInt8>((impl->m_displayFlags & ~Impl::kShadowMask) | (db->getCSHADOW() & Impl::kShadowMask));

  if (doSubents)
    if (OdEntityContainer* list = subEntityList(this)) list->propagateDatabaseDefaults(db);
  // Runs last so that a class can replace a general default set above with one of its own. It is
  // called whether or not doSubents is set and receives that choice as its argument.
  applyClassDefaults(db, doSubents);
}

void OdDbEntity::applyClassDefaults(OdDbDatabase*, bool) {}

void OdDbEntity::noArgOverrulableOpDefault() {}

// The same dispatch as in the geometric entry points, but with the properties overrule, which has
// its own lookup function. The default does nothing, so without an overrule the call has no
// effect.
void OdDbEntity::noArgOverrulableOp() {
  if (OdDbPropertiesOverrule* o = odDbPropertiesOverruleFor(this)) return o->noArgOp(this);
  noArgOverrulableOpDefault();
}

// Takes the properties over from the other entity, which has to be readable, while this one has to
// be writable. A null source throws before a property has changed. The sub-entities are given the
// other entity itself to take properties from.
void OdDbEntity::adoptPropertiesOf(const OdDbEntity* other, bool doSubents) {
  Impl* impl = writeImpl(this);
  if (!other) throw OdError(eNullObjectPointer);
  Impl* source = readImpl(other);
  impl->copyPropertiesFrom(source);
  if (doSubents)
    if (OdEntityContainer* list = subEntityList(this)) list->propagatePropertiesFrom(other);
}

// ---------------------------------------------------------------------------------------------------
// Drawing.

OdUInt32 OdDbEntity::setDrawTraitsImpl(OdGiDrawableTraits* traits) const {
  // The base class fills its part first and its flags are kept. This method adds 0x01 for an
  // entity with properties and 0x10 for one that is not to be seen, and passes the sum back to the
  // drawing code.
  OdUInt32 flags = OdDbObject::setDrawTraitsImpl(traits);
  Impl* impl = OdDbEntityImpl::getImpl(this);
  if (!impl) return flags;  // built over a plain object implementation: no properties to hand on
  flags |= 0x01;
  // The traits may be of a kind that takes no sub-entity properties. Then the assignments are
  // skipped and the returned flags are the whole result, visibility included, since that is worked
  // out after this block.
  OdGiSubEntityTraitsPtr sub = OdGiSubEntityTraitsPtr::cast(traits);
  if (!sub.isNull()) {
    requireReadable();
    // The context decides how much is handed over: bit 0x02 brings material, mapper and shadow
    // mode, bit 0x01 the plot style. With a mode of 3 both groups are assigned, with 0 neither,
    // while layer, colour, linetype and the other general traits are assigned regardless.
    const OdUInt32 mode = sub->contextMode();
    // The layer first: by-layer colours and linetypes resolve against it, and a drawing before this
    // one may have left another layer in the traits.
    sub->assignLayer(impl->layerIdOrDefault().stub());
    sub->assignTrueColor(impl->m_color);
    sub->assignLinetype(impl->linetypeId());
    if (mode & 0x02) {
      // The stored id is used when it is set; a null one is replaced by what materialId answers,
      // so that method is asked just for entities without a material of their own.
      sub->assignMaterial((impl->m_materialId.isNull() ? impl->materialId() : impl->m_materialId).stub());
      if (const OdDbMaterialMapping* mapping = impl->materialMapper(this)) {
        // A temporary that lives until the end of this branch, filled field by field from the
        // entity's mapping. The traits get its address.
        OdGiMapper mapper;
        mapper.projection = mapping->projection;
        mapper.uTiling = mapping->uTiling;
        mapper.vTiling = mapping->vTiling;
        mapper.autoTransform = mapping->autoTransform;
        mapper.transform = mapping->transform;
        sub->assignMapper(&mapper);
      } else {
        // The null has to be assigned explicitly: the traits may still hold the mapper of an
        // entity drawn before, and its mapping would carry over to this one.
        sub->assignMapper(nullptr);
      }
      // The entity keeps its two shadow bits the other way round from the traits.
      const OdUInt32 shadow = impl->m_displayFlags & Impl::kShadowMask;
      // Swaps the two low bits: 1 becomes 2, 2 becomes 1, while 0 and 3 stay as they are.
      // fetchShadowFlags returns the entity's order, so its result cannot be compared with the
      // traits' value without the same swap.
      sub->assignShadowMode(((shadow & 0x01) << 1) | ((shadow & 0x02) >> 1));
    }
    sub->assignLineWeight(impl->m_lineweight);
    sub->assignLinetypeScale(impl->m_linetypeScale);
    // Classes without a thickness answer 0: what a drawing before this one left is cleared.
    sub->assignThickness(impl->thickness());
    sub->assignTransparency(impl->m_transparency);
    if (mode & 0x01) {
      // An id is passed along for the by-id kind alone. For the other kinds a null stub goes with
      // the kind, so a leftover id in the entity does not reach the traits.
      const bool byId = impl->m_plotStyleKind == Impl::kPlotStyleById;
      sub->assignPlotStyle(impl->m_plotStyleKind, byId ? impl->plotStyleIdOrDefault().stub() : nullptr);
    }
  }
  // Asked through effectiveVisibility, so a visibility overrule has its say. An invisible entity
  // still hands over its traits; the flag tells the caller about it.
  if (effectiveVisibility() != 0) flags |= 0x10;
  return flags;
}

namespace {

// The recorded-graphics extension of the entity's class; null for classes without one.
OdSmartPtr<OdDbEntityWithGrDataPE> grDataExtensionOf(const OdDbEntity* entity) {
  // The class descriptor is null as long as the extension class is not registered, and then there
  // is nothing to ask for. kOdAdopt lets the smart pointer take over the reference that
  // queryInterface returned instead of adding one, so the extension is released exactly once.
  OdRxClass* extensionClass = OdDbEntityWithGrDataPE::desc();
  OdRxObject* asked = extensionClass ? entity->queryInterface(extensionClass) : nullptr;
  return OdSmartPtr<OdDbEntityWithGrDataPE>(static_cast<OdDbEntityWithGrDataPE*>(asked), kOdAdopt);
}

}  // namespace

bool OdDbEntity::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  // Classes with recorded graphics draw through their extension; the others draw nothing here.
  OdSmartPtr<OdDbEntityWithGrDataPE> extension = grDataExtensionOf(this);
  // True without an extension means there is nothing left to draw, not that something was drawn.
  // With an extension its own answer is passed on.
  return extension.isNull() ? true : extension->drawGraphicsData(this, worldDraw);
}

// The overrulable way to the extents. geometricExtents does not look at the overrule list, so an
// overrule may call it to get the plain extents and enlarge them without coming back here.
OdResult OdDbEntity::drawableExtents(OdGeExtents3d& extents) const {
  if (auto* o = overruleOf<OdDbGeometryOverrule>(this, kOdDbGeometryOverruleList))
    return o->geometricExtents(this, extents);
  return geometricExtents(extents);
}

OdResult OdDbEntity::geometricExtents(OdGeExtents3d& extents) const {
  // Classes with recorded graphics measure what those graphics draw.
  OdSmartPtr<OdDbEntityWithGrDataPE> extension = grDataExtensionOf(this);
  if (!extension.isNull()) return extension->graphicsExtents(this, extents);
  // The others are measured as they draw.
  return extentsAsDrawn(extents);
}

// Draws the entity into a calculator that collects a bounding box instead of a picture. The
// caller's extents are written in the success case alone: a failed drawing or an empty box returns
// eNullExtents and leaves them as they were.
OdResult OdDbEntity::extentsAsDrawn(OdGeExtents3d& extents) const {
  requireReadable();
  // Kept in a smart pointer for the whole measurement, because the calculator works with the raw
  // pointer taken from it. Without a database or an installed factory the shared dummy context
  // stands in, so a context is set in either case.
  OdSmartPtr<OdGiContext> context = odDbExtentsContextFor(entityDatabase(this));
  OdStaticRxObject<OdGiFastExtCalc> measure;
  measure.setContext(context.isNull() ? static_cast<OdGiContext*>(&DummyContext::shared()) : context.get());
  try {
    // Runs the entity's own drawing code, which is why drawing code must not ask for these extents
    // itself: for a class without recorded graphics that would lead back here without end.
    measure.measure(this);
  } catch (const OdError&) {
    // What cannot be drawn here (no graphics module to measure its text) has no extents to give.
    return eNullExtents;
  }
  // Collected in a separate box so that the emptiness test comes before the caller's variable is
  // written. An entity that draws nothing ends in eNullExtents, not in a box with meaningless
  // corners.
  OdGeExtents3d box;
  measure.extents(box);
  if (!box.isNonEmpty()) return eNullExtents;
  extents = box;
  return eOk;
}

namespace {

// Shared by the whole process and null until a factory is installed. It is a plain pointer without
// a lock, so installation belongs before extents are measured, not alongside.
OdDbExtentsContextFactory g_extentsContextFactory = nullptr;

}  // namespace

// Replaces the factory set before; passing null takes it out again, after which extentsAsDrawn
// falls back to the dummy context.
void odDbInstallExtentsContextFactory(OdDbExtentsContextFactory factory) { g_extentsContextFactory = factory; }

OdSmartPtr<OdGiContext> odDbExtentsContextFor(OdDbDatabase* database) {
  // Both the factory and the database must be there, so a factory is not called with a null
  // database. The null pointer returned otherwise is the signal for the caller to use its own
  // fallback.
  return g_extentsContextFactory && database ? g_extentsContextFactory(database) : OdSmartPtr<OdGiContext>();
}

bool OdDbEntity::drawForExplode(OdGiWorldDraw* worldDraw, OdInt32) const { return produceWorldGeometry(worldDraw); }

// ---------------------------------------------------------------------------------------------------
// Identity, copy and undo hooks.

void OdDbEntity::copyContentsFrom(const OdRxObject* source) {
  // The base class copies the object's own contents first; what follows adds the sub-entities,
  // which matters just to an entity that owns a list of them.
  OdDbObject::copyContentsFrom(source);
  OdEntityContainer* container = OdDbObjectImpl::getImpl(this)->entityContainerPart();
  if (!container) return;
  OdRxObject* asked = OdDbEntity::desc() ? source->queryInterface(OdDbEntity::desc()) : nullptr;
  // Reached only when this entity owns a sub-entity list: then a source that is not an entity is
  // an error. Without a list the method has returned before, and the source's kind is left to the
  // base class.
  if (!asked) throw OdError_NotThatKindOfClass(source->classDescriptor(), OdDbEntity::desc());
  OdDbEntityPtr from(static_cast<OdDbEntity*>(asked), kOdAdopt);
  // A source without a sub-entity list is accepted and adds nothing here.
  if (OdEntityContainer* other = OdDbObjectImpl::getImpl(from.get())->entityContainerPart())
    container->copySubEntitiesFrom(*other);
}

void OdDbEntity::identityHandOverHook(OdDbObject* newObject) {
  OdDbObject::identityHandOverHook(newObject);
  Impl* impl = OdDbEntityImpl::getImpl(this);
  // The base hook has been given the new object even when it is null; the links need an
  // implementation on both sides, so without a new object, or with a plain object behind this one,
  // there is nothing more to do.
  if (!impl || !newObject) return;
  Impl* target = OdDbEntityImpl::getImpl(newObject);
  if (!target) throw OdError_NotThatKindOfClass(newObject->classDescriptor(), OdDbEntity::desc());
  OdDbObjectId previous, next;
  // The previous and next links describe a place in the owner's chain, not the entity itself, so
  // they go over to the object that takes this identity. Left behind, they would drop the new
  // object from the chain.
  impl->takeEntityLinks(previous, next);
  target->storeEntityLinks(previous, next);
  // The chain is resolved for a container that has recorded a last entity; one with a null last id
  // has no chain to follow and is passed over.
  if (OdEntityContainer* container = impl->entityContainerPart())
    if (!container->lastEntityId().isNull()) container->resolveChain();
}

void OdDbEntity::identitySwapHook(const OdDbObjectId& otherId, bool swapXData, bool swapExtDict) {
  OdDbObject::identitySwapHook(otherId, swapXData, swapExtDict);
  Impl* impl = OdDbEntityImpl::getImpl(this);
  if (!impl) return;
  requireWritable();
  // The other object must be open for writing as well, since its links are about to change.
  // Failure to open it throws here, before links have been taken from either side.
  OdDbObjectPtr other = otherId.fetchObjectOrThrow(OdDb::kForWrite);
  Impl* otherImpl = OdDbEntityImpl::getImpl(other.get());
  if (!otherImpl) throw OdError_NotThatKindOfClass(other->classDescriptor(), OdDbEntity::desc());
  OdDbObjectId p1, n1, p2, n2;
  // Both pairs are taken out before either is stored. With entity A linked to (P, N) and B to (Q,
  // M), A ends with (Q, M) and B with (P, N); storing into one before reading it would lose its
  // pair.
  impl->takeEntityLinks(p1, n1);
  otherImpl->takeEntityLinks(p2, n2);
  impl->storeEntityLinks(p2, n2);
  otherImpl->storeEntityLinks(p1, n1);
  // Either side may own sub-entities, so both are looked at, each under the same condition as in
  // the identity hand-over.
  for (Impl* each : {impl, otherImpl})
    if (OdEntityContainer* container = each->entityContainerPart())
      if (!container->lastEntityId().isNull()) container->resolveChain();
}

void OdDbEntity::applyUndoRecord(OdDbDwgFiler* undoFiler, OdRxClass* recordClass) {
  if (recordClass == OdDbEntity::desc()) {
    // The number is read and dropped: the record of this class must be consumed so that the filer
    // stands at the start of what follows. Records of other classes go to the base class unread.
    undoFiler->readInt16();
    return;
  }
  OdDbObject::applyUndoRecord(undoFiler, recordClass);
}

// An owner with a sub-entity list takes the copy into that list; other owners, and a null one, are
// left to the base class.
void OdDbEntity::attachToOwnerAfterCopy(OdDbIdMapPair& idPair, OdDbObject* owner, OdDbIdMapping& idMap) {
  OdEntityContainer* container = owner ? OdDbObjectImpl::getImpl(owner)->entityContainerPart() : nullptr;
  if (!container) {
    OdDbObject::attachToOwnerAfterCopy(idPair, owner, idMap);
    return;
  }
  // Adding to the list changes the owner, so it has to be raised to write access first.
  owner->upgradeToWrite();
  container->addEntity(this);
}

namespace {

// The common ending of the deep and wblock copies. A null copy is passed through, as it means
// nothing was copied. A copy that lost the entity implementation its source has is an error,
// because later code would treat it as an entity. The graphics-changed flag is carried over when
// the copy is open for writing, so that a source with changed graphics yields a copy marked alike.
OdDbObjectPtr checkedEntityCopy(const OdDbEntity* source, OdDbObjectPtr copy) {
  if (copy.isNull()) return copy;
  Impl* target = OdDbEntityImpl::getImpl(copy.get());
  if (!target && OdDbEntityImpl::getImpl(source))
    throw OdError_NotThatKindOfClass(copy->classDescriptor(), OdDbEntity::desc());
  if (copy->isOpenForWrite())
    OdDbObjectImpl::getImpl(copy.get())
        ->setFlags(OdDbObjectImpl::kGraphicsChanged,
                   OdDbObjectImpl::getImpl(source)->flagSet(OdDbObjectImpl::kGraphicsChanged));
  return copy;
}

}  // namespace

OdDbEntity* OdDbEntity::asEntity() { return this; }

OdDbObjectPtr OdDbEntity::makeDeepCopyDefault(OdDbIdMapping& idMap) const {
  return checkedEntityCopy(this, OdDbObject::makeDeepCopyDefault(idMap));
}

OdDbObjectPtr OdDbEntity::makeWblockCopyDefault(OdDbIdMapping& idMap) const {
  return checkedEntityCopy(this, OdDbObject::makeWblockCopyDefault(idMap));
}

// ---------------------------------------------------------------------------------------------------
// Geometric entry points: the head overrule of the kind while overruling is on, else the default.

OdResult OdDbEntity::applyTransform(const OdGeMatrix3d& xform) {
  // The pattern of the entry points from here on: the overrule gets the entity and the caller's
  // arguments and its answer is final. The class behaviour sits in the matching Default method,
  // which does not look at its own overrule list, so an overrule may call it without recursion. A
  // derived class changes behaviour in the Default method to keep overrules effective.
  if (auto* o = overruleOf<OdDbTransformOverrule>(this, kOdDbTransformOverruleList))
    return o->applyTransform(this, xform);
  return applyTransformDefault(xform);
}

OdResult OdDbEntity::transformedCopy(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const {
  if (auto* o = overruleOf<OdDbTransformOverrule>(this, kOdDbTransformOverruleList))
    return o->transformedCopy(this, xform, copy);
  return transformedCopyDefault(xform, copy);
}

OdResult OdDbEntity::explodeToList(OdRxObjectPtrArray& entities) const {
  if (auto* o = overruleOf<OdDbTransformOverrule>(this, kOdDbTransformOverruleList))
    return o->explodeToList(this, entities);
  return explodeDefault(entities);
}

void OdDbEntity::highlightThroughOverrule(const OdDbFullSubentPath& path, bool markersOnly, bool highlight) const {
  // The overrule and the default exclude each other: without the return the entity would be
  // highlighted twice, once by each.
  if (auto* o = overruleOf<OdDbHighlightOverrule>(this, kOdDbHighlightOverruleList)) {
    o->highlightThroughOverrule(this, path, markersOnly, highlight);
    return;
  }
  highlightDefault(path, markersOnly, highlight);
}

bool OdDbEntity::isSnappable() const {
  if (auto* o = overruleOf<OdDbOsnapOverrule>(this, kOdDbOsnapOverruleList)) return o->isSnappable(this);
  return isSnappableDefault();
}

OdResult OdDbEntity::gripData(OdDbGripDataPtrArray& records, double viewUnitSize, int gripSize,
                              const OdGeVector3d& viewDirection, int flags) const {
  if (auto* o = overruleOf<OdDbGripOverrule>(this, kOdDbGripOverruleList))
    return o->gripData(this, records, viewUnitSize, gripSize, viewDirection, flags);
  return gripDataDefault(records, viewUnitSize, gripSize, viewDirection, flags);
}

OdResult OdDbEntity::moveGripData(const OdDbVoidPtrArray& appData, const OdGeVector3d& offset, int flags) {
  if (auto* o = overruleOf<OdDbGripOverrule>(this, kOdDbGripOverruleList))
    return o->moveGripData(this, appData, offset, flags);
  return moveGripDataDefault(appData, offset, flags);
}

OdResult OdDbEntity::snapPointList(int snapMode, OdInt64 gsMarker, const OdGePoint3d& pickPoint,
                                   const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye,
                                   OdGePoint3dArray& points) const {
  if (auto* o = overruleOf<OdDbOsnapOverrule>(this, kOdDbOsnapOverruleList))
    return o->snapPointList(this, snapMode, gsMarker, pickPoint, lastPoint, worldToEye, points);
  return snapPointListDefault(snapMode, gsMarker, pickPoint, lastPoint, worldToEye, points);
}

OdResult OdDbEntity::snapPointListWithMatrix(int snapMode, OdInt64 gsMarker, const OdGePoint3d& pickPoint,
                                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye,
                                             OdGePoint3dArray& points, const OdGeMatrix3d& insertion) const {
  if (auto* o = overruleOf<OdDbOsnapOverrule>(this, kOdDbOsnapOverruleList))
    return o->snapPointListWithMatrix(this, snapMode, gsMarker, pickPoint, lastPoint, worldToEye, points, insertion);
  return snapPointListWithMatrixDefault(snapMode, gsMarker, pickPoint, lastPoint, worldToEye, points, insertion);
}

// The overrule looked up is the one for this entity; the other entity is just an argument.
// Swapping the two may therefore reach different code, and the markers have to be swapped along
// with them.
OdResult OdDbEntity::intersectEntitiesOnPlane(const OdDbEntity* other, int kind, const OdGePlane& plane,
                                              OdGePoint3dArray& points, OdInt64 thisMarker, OdInt64 otherMarker) const {
  if (auto* o = overruleOf<OdDbGeometryOverrule>(this, kOdDbGeometryOverruleList))
    return o->intersectEntitiesOnPlane(this, other, kind, plane, points, thisMarker, otherMarker);
  return intersectEntitiesOnPlaneDefault(other, kind, plane, points, thisMarker, otherMarker);
}

OdResult OdDbEntity::intersectEntities(const OdDbEntity* other, int kind, OdGePoint3dArray& points, OdInt64 thisMarker,
                                       OdInt64 otherMarker) const {
  if (auto* o = overruleOf<OdDbGeometryOverrule>(this, kOdDbGeometryOverruleList))
    return o->intersectEntities(this, other, kind, points, thisMarker, otherMarker);
  return intersectEntitiesDefault(other, kind, points, thisMarker, otherMarker);
}

OdResult OdDbEntity::subentPathsAtMarker(int subentType, OdInt64 gsMarker, const OdGePoint3d& pickPoint,
                                         const OdGeMatrix3d& worldToEye, OdDbFullSubentPathArray& paths,
                                         const OdArray<OdDbObjectId>* insertStack) const {
  if (auto* o = overruleOf<OdDbSubentityOverrule>(this, kOdDbSubentityOverruleList))
    return o->subentPathsAtMarker(this, subentType, gsMarker, pickPoint, worldToEye, paths, insertStack);
  return subentPathsAtMarkerDefault(subentType, gsMarker, pickPoint, worldToEye, paths, insertStack);
}

OdResult OdDbEntity::markersAtSubentPath(const OdDbFullSubentPath& path, OdArray<OdInt64>& markers) const {
  if (auto* o = overruleOf<OdDbSubentityOverrule>(this, kOdDbSubentityOverruleList))
    return o->markersAtSubentPath(this, path, markers);
  return markersAtSubentPathDefault(path, markers);
}

OdResult OdDbEntity::subentGripData(const OdDbFullSubentPath& path, OdDbGripDataPtrArray& records, double viewUnitSize,
                                    int gripSize, const OdGeVector3d& viewDirection, int flags) const {
  if (auto* o = overruleOf<OdDbSubentityOverrule>(this, kOdDbSubentityOverruleList))
    return o->subentGripData(this, path, records, viewUnitSize, gripSize, viewDirection, flags);
  return subentGripDataDefault(path, records, viewUnitSize, gripSize, viewDirection, flags);
}

OdResult OdDbEntity::moveSubentGripData(const OdDbFullSubentPathArray& paths, const OdDbVoidPtrArray& appData,
                                        const OdGeVector3d& offset, int flags) {
  if (auto* o = overruleOf<OdDbSubentityOverrule>(this, kOdDbSubentityOverruleList))
    return o->moveSubentGripData(this, paths, appData, offset, flags);
  return moveSubentGripDataDefault(paths, appData, offset, flags);
}

OdResult OdDbEntity::appendSubentPaths(const OdDbFullSubentPathArray& paths) {
  if (auto* o = overruleOf<OdDbSubentityOverrule>(this, kOdDbSubentityOverruleList))
    return o->appendSubentPaths(this, paths);
  return appendSubentPathsDefault(paths);
}

OdResult OdDbEntity::dropSubentPaths(const OdDbFullSubentPathArray& paths) {
  if (auto* o = overruleOf<OdDbSubentityOverrule>(this, kOdDbSubentityOverruleList))
    return o->dropSubentPaths(this, paths);
  return dropSubentPathsDefault(paths);
}

OdDbEntityPtr OdDbEntity::subentEntity(const OdDbFullSubentPath& path) const {
  if (auto* o = overruleOf<OdDbSubentityOverrule>(this, kOdDbSubentityOverruleList)) {
    // The overrule hands its entity back through the reference, not as a return value. If it
    // leaves the pointer alone, the caller receives null, the same answer the default gives.
    OdDbEntityPtr result;
    o->subentEntity(result, this, path);
    return result;
  }
  return subentEntityDefault(path);
}

OdResult OdDbEntity::transformSubentPathList(const OdDbFullSubentPathArray& paths, const OdGeMatrix3d& xform) {
  if (auto* o = overruleOf<OdDbSubentityOverrule>(this, kOdDbSubentityOverruleList))
    return o->transformSubentPathList(this, paths, xform);
  return transformSubentPathListDefault(paths, xform);
}

OdResult OdDbEntity::subentOverruleOpA(void* first, void* second) {
  if (auto* o = overruleOf<OdDbSubentityOverrule>(this, kOdDbSubentityOverruleList))
    return o->subentOverruleOpA(this, first, second);
  return subentOverruleOpADefault(first, second);
}

OdResult OdDbEntity::subentOverruleOpB(void* first, void* second) {
  if (auto* o = overruleOf<OdDbSubentityOverrule>(this, kOdDbSubentityOverruleList))
    return o->subentOverruleOpB(this, first, second);
  return subentOverruleOpBDefault(first, second);
}

void OdDbEntity::subentOverruleOpC(void* first, void* second) {
  if (auto* o = overruleOf<OdDbSubentityOverrule>(this, kOdDbSubentityOverruleList))
    return o->subentOverruleOpC(this, first, second);
  subentOverruleOpCDefault(first, second);
}

OdResult OdDbEntity::gripPointList(OdGePoint3dArray& points) const {
  if (auto* o = overruleOf<OdDbGripOverrule>(this, kOdDbGripOverruleList)) return o->gripPointList(this, points);
  return gripPointListDefault(points);
}

OdResult OdDbEntity::moveGripPoints(const OdGeIntArray& indices, const OdGeVector3d& offset) {
  if (auto* o = overruleOf<OdDbGripOverrule>(this, kOdDbGripOverruleList))
    return o->moveGripPoints(this, indices, offset);
  return moveGripPointsDefault(indices, offset);
}

OdResult OdDbEntity::stretchPointList(OdGePoint3dArray& points) const {
  if (auto* o = overruleOf<OdDbGripOverrule>(this, kOdDbGripOverruleList)) return o->stretchPointList(this, points);
  return stretchPointListDefault(points);
}

OdResult OdDbEntity::moveStretchPoints(const OdGeIntArray& indices, const OdGeVector3d& offset) {
  if (auto* o = overruleOf<OdDbGripOverrule>(this, kOdDbGripOverruleList))
    return o->moveStretchPoints(this, indices, offset);
  return moveStretchPointsDefault(indices, offset);
}

void OdDbEntity::emptyEntityHook() {}

void OdDbEntity::gripStatusNotice(int status) {
  if (auto* o = overruleOf<OdDbGripOverrule>(this, kOdDbGripOverruleList)) return o->gripStatusNotice(this, status);
  gripStatusNoticeDefault(status);
}

bool OdDbEntity::copyForDragging() const {
  if (auto* o = overruleOf<OdDbTransformOverrule>(this, kOdDbTransformOverruleList)) return o->copyForDragging(this);
  return copyForDraggingDefault();
}

bool OdDbEntity::hideForDragging() const {
  if (auto* o = overruleOf<OdDbTransformOverrule>(this, kOdDbTransformOverruleList)) return o->hideForDragging(this);
  return hideForDraggingDefault();
}

OdResult OdDbEntity::compoundObjectTransform(OdGeMatrix3d& xform) const {
  if (auto* o = overruleOf<OdDbSubentityOverrule>(this, kOdDbSubentityOverruleList))
    return o->compoundObjectTransform(this, xform);
  return compoundObjectTransformDefault(xform);
}

// Without a coordinate system of its own, an entity is taken to lie in world coordinates, so the
// identity is written over whatever the caller passed.
void OdDbEntity::entityCoordinateSystem(OdGeMatrix3d& xform) const { xform.setToIdentity(); }

OdResult OdDbEntity::applyTransformDefault(const OdGeMatrix3d& xform) {
  // Nothing is transformed in either case; the matrix just decides which error says so. A rotation
  // or a uniform scale by 2 gives eNotApplicable, a scale by 2 along x alone gives the non-uniform
  // scaling error. A class with geometry has to replace this method.
  return xform.isOrthogonalUniformScale() ? eNotApplicable : eCannotTransformByNonUniformScalingMatrix;
}

// Clones the entity and transforms the clone, so this one stays unchanged. A clone that is missing
// or is not an entity throws, while a transformation that fails comes back as a result.
OdResult OdDbEntity::transformedCopyDefault(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const {
  OdRxObjectPtr clone = cloneObject();
  OdRxObject* asked = clone.isNull() || !OdDbEntity::desc() ? nullptr : clone->queryInterface(OdDbEntity::desc());
  if (!asked) throw OdError_NotThatKindOfClass(clone.isNull() ? nullptr : clone->classDescriptor(), OdDbEntity::desc());
  copy = OdDbEntityPtr(static_cast<OdDbEntity*>(asked), kOdAdopt);
  // Goes through the overrulable entry point, so a transform overrule that applies to the clone
  // takes part here too.
  const OdResult result = copy->applyTransform(xform);
  // A clone that could not be transformed is dropped, so the caller gets either a transformed copy
  // with eOk or a null pointer with the error, not an untransformed copy.
  if (result != eOk) copy = OdDbEntityPtr();
  return result;
}

OdResult OdDbEntity::explodeDefault(OdRxObjectPtrArray&) const { return eNotApplicable; }

// The matrix is set to the identity although the result is eNotApplicable, so a caller that
// ignores the result still works with a defined matrix.
OdResult OdDbEntity::compoundObjectTransformDefault(OdGeMatrix3d& xform) const {
  requireReadable();
  xform.setToIdentity();
  return eNotApplicable;
}

bool OdDbEntity::copyForDraggingDefault() const { return true; }

bool OdDbEntity::hideForDraggingDefault() const { return false; }

void OdDbEntity::gripStatusNoticeDefault(int) {}

bool OdDbEntity::isSnappableDefault() const { return true; }

namespace {

// The class's grip points extension, or null.
OdSmartPtr<OdDbGripPointsPE> gripPointsOf(const OdDbEntity* entity) {
  // Before the extension class is registered its descriptor is null, and the entity is not asked
  // at all. The returned pointer owns the reference that queryInterface handed out.
  if (!OdDbGripPointsPE::desc()) return OdSmartPtr<OdDbGripPointsPE>();
  OdRxObject* asked = entity->queryInterface(OdDbGripPointsPE::desc());
  return OdSmartPtr<OdDbGripPointsPE>(static_cast<OdDbGripPointsPE*>(asked), kOdAdopt);
}

}  // namespace

OdResult OdDbEntity::gripDataDefault(OdDbGripDataPtrArray& records, double viewUnitSize, int gripSize,
                                     const OdGeVector3d& viewDirection, int flags) const {
  // The extension is looked up anew on each call and not kept in the entity, so one that is
  // registered later takes effect at once. Without it the records stay as they are and
  // eNotImplementedYet is returned.
  if (auto extension = gripPointsOf(this); !extension.isNull())
    return extension->collectGripData(this, records, viewUnitSize, gripSize, viewDirection, flags);
  return eNotImplementedYet;
}

OdResult OdDbEntity::moveGripDataDefault(const OdDbVoidPtrArray& appData, const OdGeVector3d& offset, int flags) {
  if (auto extension = gripPointsOf(this); !extension.isNull())
    return extension->moveGripData(this, appData, offset, flags);
  return eNotImplementedYet;
}

OdResult OdDbEntity::snapPointListDefault(int snapMode, OdInt64 gsMarker, const OdGePoint3d& pickPoint,
                                          const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye,
                                          OdGePoint3dArray& points) const {
  if (auto extension = gripPointsOf(this); !extension.isNull())
    return extension->getOsnapPoints(this, snapMode, static_cast<int>(gsMarker), pickPoint, lastPoint, worldToEye,
                                     points);
  return eNotImplementedYet;
}

OdResult OdDbEntity::snapPointListWithMatrixDefault(int snapMode, OdInt64 gsMarker, const OdGePoint3d& pickPoint,
                                                    const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye,
                                                    OdGePoint3dArray& points, const OdGeMatrix3d& insertion) const {
  // Takes its own route in the extension rather than falling back on snapPointListDefault, because
  // the insertion matrix has to reach the code that works out the points.
  if (auto extension = gripPointsOf(this); !extension.isNull())
    return extension->collectSnapPointsWithInsert(this, snapMode, static_cast<int>(gsMarker), pickPoint, lastPoint,
                                                  worldToEye, points, insertion);
  return eNotImplementedYet;
}

OdResult OdDbEntity::subentGripDataDefault(const OdDbFullSubentPath& path, OdDbGripDataPtrArray& records,
                                           double viewUnitSize, int gripSize, const OdGeVector3d& viewDirection,
                                           int flags) const {
  if (auto extension = gripPointsOf(this); !extension.isNull())
    return extension->collectSubentGripData(this, path, records, viewUnitSize, gripSize, viewDirection, flags);
  return eNotImplementedYet;
}

OdResult OdDbEntity::moveSubentGripDataDefault(const OdDbFullSubentPathArray& paths, const OdDbVoidPtrArray& appData,
                                               const OdGeVector3d& offset, int flags) {
  if (auto extension = gripPointsOf(this); !extension.isNull())
    return extension->moveSubentGripData(this, paths, appData, offset, flags);
  return eNotImplementedYet;
}

namespace {

// The class's intersection extension, or null.
OdSmartPtr<OdDbEntityIntersectionPE> intersectionOf(const OdDbEntity* entity) {
  // The same lookup as gripPointsOf with another extension class: null when that class is not
  // registered or this entity's class does not have the extension.
  if (!OdDbEntityIntersectionPE::desc()) return OdSmartPtr<OdDbEntityIntersectionPE>();
  OdRxObject* asked = entity->queryInterface(OdDbEntityIntersectionPE::desc());
  return OdSmartPtr<OdDbEntityIntersectionPE>(static_cast<OdDbEntityIntersectionPE*>(asked), kOdAdopt);
}

}  // namespace

OdResult OdDbEntity::intersectEntitiesOnPlaneDefault(const OdDbEntity* other, int kind, const OdGePlane& plane,
                                                     OdGePoint3dArray& points, OdInt64 thisMarker,
                                                     OdInt64 otherMarker) const {
  // The extension asked is that of this entity alone. If it has none, the call ends with
  // eNotImplementedYet, even when the other entity's class could work out the intersection.
  if (auto extension = intersectionOf(this); !extension.isNull())
    return extension->intersectEntitiesOnPlane(this, other, kind, plane, points, thisMarker, otherMarker);
  return eNotImplementedYet;
}

OdResult OdDbEntity::intersectEntitiesDefault(const OdDbEntity* other, int kind, OdGePoint3dArray& points,
                                              OdInt64 thisMarker, OdInt64 otherMarker) const {
  if (auto extension = intersectionOf(this); !extension.isNull())
    return extension->intersectEntities(this, other, kind, points, thisMarker, otherMarker);
  return eNotImplementedYet;
}

// The sub-entity defaults share one rule: a class without addressable sub-entities answers
// eNotApplicable, or a null entity, and leaves the caller's output arrays untouched instead of
// emptying them.
OdResult OdDbEntity::subentPathsAtMarkerDefault(int, OdInt64, const OdGePoint3d&, const OdGeMatrix3d&,
                                                OdDbFullSubentPathArray&, const OdArray<OdDbObjectId>*) const {
  return eNotApplicable;
}
OdResult OdDbEntity::markersAtSubentPathDefault(const OdDbFullSubentPath&, OdArray<OdInt64>&) const {
  return eNotApplicable;
}
OdResult OdDbEntity::appendSubentPathsDefault(const OdDbFullSubentPathArray&) { return eNotApplicable; }
OdResult OdDbEntity::dropSubentPathsDefault(const OdDbFullSubentPathArray&) { return eNotApplicable; }
OdDbEntityPtr OdDbEntity::subentEntityDefault(const OdDbFullSubentPath&) const { return OdDbEntityPtr(); }
OdResult OdDbEntity::transformSubentPathListDefault(const OdDbFullSubentPathArray&, const OdGeMatrix3d&) {
  return eNotApplicable;
}
OdResult OdDbEntity::subentOverruleOpADefault(void*, void*) { return eNotApplicable; }
OdResult OdDbEntity::subentOverruleOpBDefault(void*, void*) { return eNotApplicable; }
void OdDbEntity::subentOverruleOpCDefault(void*, void*) {}

OdResult OdDbEntity::gripPointListDefault(OdGePoint3dArray& points) const {
  if (auto extension = gripPointsOf(this); !extension.isNull()) return extension->collectGripPoints(this, points);
  return eNotImplementedYet;
}

OdResult OdDbEntity::moveGripPointsDefault(const OdGeIntArray& indices, const OdGeVector3d& offset) {
  // With the extension, the indices say which grip points move. Without it, a non-empty list moves
  // the entire entity: indices {2} and an offset of (5, 0, 0) shift the whole entity by 5 along x,
  // whichever index was named.
  if (auto extension = gripPointsOf(this); !extension.isNull())
    return extension->moveGripPointsByIndex(this, indices, offset);
  // No index means that nothing was picked to move, which is reported as eInvalidInput. This test
  // applies to the fallback alone; the extension receives an empty list as it is.
  if (indices.isEmpty()) return eInvalidInput;
  // Uses the overrulable applyTransform, so a transform overrule takes part in the move. A class
  // that overrides neither gets eNotApplicable from the default, as a translation is no
  // non-uniform scaling.
  return applyTransform(OdGeMatrix3d::makeTranslationMatrix(offset));
}

OdResult OdDbEntity::stretchPointListDefault(OdGePoint3dArray& points) const {
  if (auto extension = gripPointsOf(this); !extension.isNull()) return extension->collectStretchPoints(this, points);
  return eNotImplementedYet;
}

OdResult OdDbEntity::moveStretchPointsDefault(const OdGeIntArray& indices, const OdGeVector3d& offset) {
  if (auto extension = gripPointsOf(this); !extension.isNull())
    return extension->moveStretchPointsByIndex(this, indices, offset);
  // The same fallback as for grip points: an empty list is refused, and otherwise the whole entity
  // is translated by the offset, even if the list names a single stretch point.
  if (indices.isEmpty()) return eInvalidInput;
  return applyTransform(OdGeMatrix3d::makeTranslationMatrix(offset));
}
