/*
 * Turns changes of drawing traits into metafile records and puts the traits back when those
 * records are replayed. OdGiTraitsRecorder::record compares the incoming traits with a stored
 * copy, gets a bit mask of differences, and appends either single-trait records or one full
 * record. On replay, each record writes its values through an OdGiSubEntityTraits interface,
 * either to the context's drawable traits or to the data behind the by-block slot. The stored copy
 * is the shared state: it has to follow what is appended, because the next comparison runs against
 * it.
 */
#include "gi/metafile/OdGiTraitsRecorder.h"

#include <bit>
#include <cmath>

#include "gi/conveyor/OdGiConveyorContext.h"
#include "gi/metafile/OdGiMetafiler.h"

// ---------------------------------------------------------------------------------------------
// The traits object over one record.

void OdGiSubEntityTraitsForData::assignColorIndex(OdUInt16 colorIndex) {
  // The index is set inside the existing raw word, which is then wrapped again, so what else the
  // word holds is left to setColorIndex rather than dropped here.
  OdUInt32 word = m_target->color.rawValue();
  OdCmRawColor::setColorIndex(word, static_cast<OdInt16>(colorIndex));
  m_target->color = OdCmRawColor(word);
}

OdUInt16 OdGiSubEntityTraitsForData::currentColorIndex() const {
  return static_cast<OdUInt16>(m_target->color.colorIndex());
}

// Null only clears the presence mark; the old mapper data stays in the record, so readers have to
// test mapperPresent first. The address check skips copying the mapper onto itself when the caller
// passes this object's own currentMapper().
void OdGiSubEntityTraitsForData::assignMapper(const OdGiMapper* mapper) {
  m_target->mapperPresent = mapper ? 1 : 0;
  if (mapper && mapper != &m_target->mapper) m_target->mapper = *mapper;
}

// ---------------------------------------------------------------------------------------------
// Replay.

void RecTraitsSub::applyTo(OdGiSubEntityTraits& traits) const {
  // The switch has to mirror appendTrait: each case reads the members that the same bit filled
  // there. A new trait bit needs a case in both, or its record replays as nothing through the
  // default branch.
  switch (traitBit) {
    case kGiRecColor: traits.assignTrueColor(color); break;
    case kGiRecFillType: traits.assignFillMode(static_cast<OdInt32>(word)); break;
    // The colour goes with the layer because compareTraits drops the colour bit when the layer
    // differs; without this second call a colour changed at the same time would be lost.
    case kGiRecLayer:
      traits.assignLayer(id);
      traits.assignTrueColor(color);
      break;
    case kGiRecLinetype:
      traits.assignLinetype(id);
      traits.assignLinetypeScale(scale);
      break;
    case kGiRecLineweight: traits.assignLineWeight(static_cast<int>(word)); break;
    case kGiRecPlotStyle: traits.assignPlotStyle(word, id); break;
    case kGiRecMaterial: traits.assignMaterial(id); break;
    case kGiRecMapper: traits.assignMapper(mapper.data()); break;
    case kGiRecVisualStyle: traits.assignVisualStyle(id); break;
    case kGiRecTransparency: traits.assignTransparency(word); break;
    case kGiRecDrawFlags: traits.assignDrawFlags(word); break;
    case kGiRecSelectionGeometry: traits.assignSelectionOnly(flag); break;
    case kGiRecShadowFlags: traits.assignShadowMode(word); break;
    case kGiRecSectionable: traits.assignSectionable(flag); break;
    case kGiRecSelectionFlags: traits.assignSelectionFlags(static_cast<OdUInt8>(word)); break;
    // A cleared flag passes null, so the removal of a fill plane is replayed as well as a new
    // normal.
    case kGiRecFillPlane: traits.assignFillPlane(flag ? &vector : nullptr); break;
    case kGiRecSecondaryColor: traits.assignSecondaryColor(color); break;
    default: break;
  }
}

// A by-block record writes straight into the traits the slot points to and returns before the
// notice. Any other record goes to the drawable traits and notifies only if it was marked so when
// recorded. Without a context, nothing happens.
void RecTraitsSub::replay(OdGiConveyorGeometry&, OdGiConveyorContext* context) const {
  if (!context) return;
  if (byBlock) {
    // Applies to the traits the replaying vectorizer's by-block reference names.
    OdGiEffectiveTraitsData** slot = context->byBlockTraitsSlot();
    if (!slot || !*slot) return;
    // The temporary traits object holds only the pointer to the slot's data, so applyTo changes
    // that data in place and nothing has to be copied back.
    OdStaticRxObject<OdGiSubEntityTraitsForData> target(*slot);
    applyTo(target);
    return;
  }
  applyTo(context->drawableTraits());
  if (notifies) context->traitsChangedNotice();
}

namespace {

// Unpacks a whole traits record into single calls. selectionWord holds three values: the low byte
// is the selection flags, 0x100 is selection only and 0x200 is sectionable. For example, 0x105
// gives flags 5, selection only true and sectionable false.
void assignAll(OdGiSubEntityTraits& traits, const OdGiEffectiveTraitsData& data) {
  traits.assignTrueColor(data.color);
  traits.assignFillMode(data.fillType);
  traits.assignLayer(data.layer);
  traits.assignLinetype(data.linetype);
  traits.assignLinetypeScale(data.linetypeScale);
  traits.assignLineWeight(data.lineweight);
  traits.assignPlotStyle(data.plotStyleKind, data.plotStyleId);
  traits.assignMaterial(data.material);
  traits.assignMapper(data.mapperPresent ? &data.mapper : nullptr);
  traits.assignVisualStyle(data.visualStyle);
  traits.assignTransparency(data.transparency);
  traits.assignDrawFlags(data.drawFlags);
  traits.assignSelectionOnly((data.selectionWord & 0x100) != 0);
  traits.assignShadowMode(data.shadowFlags);
  traits.assignSectionable((data.selectionWord & 0x200) != 0);
  traits.assignSelectionFlags(static_cast<OdUInt8>(data.selectionWord & 0xFF));
}

}  // namespace

void RecTraits::replay(OdGiConveyorGeometry&, OdGiConveyorContext* context) const {
  if (!context) return;
  assignAll(context->drawableTraits(), traits);
  context->traitsChangedNotice();
}

void RecByLayerTraits::replay(OdGiConveyorGeometry&, OdGiConveyorContext* context) const {
  *target = traits;
  if (!context) return;
  // The slot is pointed at the recorder's storage, not at this record's own traits, so later
  // by-block RecTraitsSub records change that storage and leave this record as it was for another
  // replay.
  if (OdGiEffectiveTraitsData** slot = context->byBlockTraitsSlot()) *slot = target;
}

// ---------------------------------------------------------------------------------------------
// The recorder.

void OdGiTraitsRecorder::reset() {
  // With this flag down the next record() skips the comparison and appends a full record, so the
  // old stored traits need no clearing.
  m_recorded = false;
  m_secondaryStored = false;
  m_fillPlaneStored = false;
}

bool OdGiTraitsRecorder::secondaryColorChanged(const OdGiEffectiveTraitsData& traits,
                                               const OdGiSubEntityTraits& object) {
  // The secondary colour counts only while draw flag 0x8000 is set. Forgetting it when the flag
  // goes off makes the same colour count as changed once the flag returns.
  if ((traits.drawFlags & 0x8000) == 0) {
    m_secondaryStored = false;
    return false;
  }
  const OdCmRawColor color = object.currentSecondaryColor();
  if (m_secondaryStored && m_secondaryColor.rawValue() == color.rawValue()) return false;
  // The test also updates the stored colour, so a second call with the same input answers false.
  // Whoever gets true has to append the record, or the change is lost.
  m_secondaryColor = color;
  m_secondaryStored = true;
  return true;
}

bool OdGiTraitsRecorder::fillPlaneChanged(const OdGiEffectiveTraitsData&, const OdGiSubEntityTraits& object) {
  OdGeVector3d normal;
  const bool set = object.currentFillPlane(normal);
  // Unchanged means the same presence and, if a plane is set, each component within 1e-10 of the
  // stored normal. The stored normal is not moved by such small differences, so a slow drift is
  // measured from the last accepted normal and is reported once it exceeds the limit.
  if (set == m_fillPlaneStored &&
      (!set || (std::fabs(normal.x - m_fillPlane.x) <= 1e-10 && std::fabs(normal.y - m_fillPlane.y) <= 1e-10 &&
                std::fabs(normal.z - m_fillPlane.z) <= 1e-10)))
    return false;
  m_fillPlaneStored = set;
  m_fillPlane = set ? normal : OdGeVector3d();
  return true;
}

// Starts from the forced bits, so a caller can have a trait recorded even though it is equal. With
// an object given, the call also updates the stored secondary colour and fill plane; it is not a
// pure query.
OdUInt32 OdGiTraitsRecorder::compareTraits(const OdGiEffectiveTraitsData& t, const OdGiSubEntityTraits* object) {
  const OdGiEffectiveTraitsData& s = m_stored.data();
  OdUInt32 mask = m_forcedMask;
  if (t.color.rawValue() != s.color.rawValue()) mask |= kGiRecColor;
  if (t.fillType != s.fillType) mask |= kGiRecFillType;
  // The layer record carries the colour.
  if (t.layer != s.layer) mask = (mask | kGiRecLayer) & ~OdUInt32(kGiRecColor);
  if (t.linetype != s.linetype || t.linetypeScale != s.linetypeScale) mask |= kGiRecLinetype;
  if (t.lineweight != s.lineweight) mask |= kGiRecLineweight;
  if (t.plotStyleKind != s.plotStyleKind || t.plotStyleId != s.plotStyleId) mask |= kGiRecPlotStyle;
  if (t.material != s.material) mask |= kGiRecMaterial;
  // The mappers' contents are not compared: a mapper on either side counts as a change. This also
  // catches the removal of a mapper, when only the stored side has one.
  if ((t.mapperPresent & 0xFF) || (s.mapperPresent & 0xFF)) mask |= kGiRecMapper;
  if (t.visualStyle != s.visualStyle) mask |= kGiRecVisualStyle;
  if (t.transparency != s.transparency) mask |= kGiRecTransparency;
  if (t.drawFlags != s.drawFlags) mask |= kGiRecDrawFlags;
  // The exclusive or leaves the differing bits, and each mask picks one packed value. Stored 0x201
  // against new 0x301 differs in 0x100 alone, so only the selection geometry bit is raised.
  if ((t.selectionWord ^ s.selectionWord) & 0x100) mask |= kGiRecSelectionGeometry;
  if (t.shadowFlags != s.shadowFlags) mask |= kGiRecShadowFlags;
  if ((t.selectionWord ^ s.selectionWord) & 0x200) mask |= kGiRecSectionable;
  if ((t.selectionWord ^ s.selectionWord) & 0xFF) mask |= kGiRecSelectionFlags;
  if (object) {
    if (secondaryColorChanged(t, *object)) mask |= kGiRecSecondaryColor;
    if (fillPlaneChanged(t, *object)) mask |= kGiRecFillPlane;
  }
  return mask;
}

RecTraitsSub* OdGiTraitsRecorder::appendTrait(OdGiMetafiler& metafiler, OdUInt32 bit, bool notifies,
                                              const OdGiEffectiveTraitsData& t) {
  RecTraitsSub* record = new RecTraitsSub;
  try {
    record->traitBit = bit;
    // A by-block record is never marked to notify, whatever the caller asks for.
    record->notifies = notifies && !m_byBlock;
    record->byBlock = m_byBlock;
    switch (bit) {
      case kGiRecColor: record->color = t.color; break;
      case kGiRecFillType: record->word = static_cast<OdUInt32>(t.fillType); break;
      case kGiRecLayer:
        record->id = t.layer;
        record->color = t.color;
        break;
      case kGiRecLinetype:
        record->id = t.linetype;
        record->scale = t.linetypeScale;
        break;
      case kGiRecLineweight: record->word = static_cast<OdUInt32>(t.lineweight); break;
      case kGiRecPlotStyle:
        record->word = t.plotStyleKind;
        record->id = t.plotStyleId;
        break;
      case kGiRecMaterial: record->id = t.material; break;
      case kGiRecMapper:
        if (t.mapperPresent & 0xFF) record->mapper.assign(&t.mapper, 1);
        break;
      case kGiRecVisualStyle: record->id = t.visualStyle; break;
      case kGiRecTransparency: record->word = t.transparency; break;
      case kGiRecDrawFlags: record->word = t.drawFlags; break;
      case kGiRecSelectionGeometry: record->flag = (t.selectionWord & 0x100) != 0; break;
      case kGiRecShadowFlags: record->word = t.shadowFlags; break;
      case kGiRecSectionable: record->flag = (t.selectionWord & 0x200) != 0; break;
      case kGiRecSelectionFlags: record->word = t.selectionWord & 0xFF; break;
      default: break;
    }
  } catch (...) {
    // Filling the mapper array may throw while the record still belongs to this function; after
    // the try block it is handed to the metafiler.
    delete record;
    throw;
  }
  metafiler.appendRecord(record);
  return record;
}

void OdGiTraitsRecorder::appendSecondaryColor(OdGiMetafiler& metafiler) {
  RecTraitsSub* record = new RecTraitsSub;
  record->traitBit = kGiRecSecondaryColor;
  record->byBlock = m_byBlock;
  record->color = m_secondaryColor;
  metafiler.appendRecord(record);
}

void OdGiTraitsRecorder::appendFillPlane(OdGiMetafiler& metafiler) {
  RecTraitsSub* record = new RecTraitsSub;
  record->traitBit = kGiRecFillPlane;
  record->byBlock = m_byBlock;
  record->flag = m_fillPlaneStored;
  record->vector = m_fillPlane;
  metafiler.appendRecord(record);
}

void OdGiTraitsRecorder::appendFull(OdGiMetafiler& metafiler, const OdGiEffectiveTraitsData& traits) {
  if (m_byBlock) {
    RecByLayerTraits* record = new RecByLayerTraits;
    // The record keeps a pointer into this recorder's stored traits, to be overwritten at replay,
    // and a separate copy of the values to write there.
    record->target = &m_stored.data();
    record->traits = traits;
    metafiler.appendRecord(record);
  } else {
    RecTraits* record = new RecTraits;
    record->traits = traits;
    metafiler.appendRecord(record);
  }
}

bool OdGiTraitsRecorder::record(OdGiMetafiler& metafiler, const OdGiEffectiveTraitsData& t,
                                const OdGiSubEntityTraits* object) {
  // While disabled, the stored traits stay as they were, so a change made in that time is found by
  // the first comparison after enabling.
  if (!m_enabled) return false;
  OdUInt32 mask = 0;
  if (m_recorded) {
    mask = compareTraits(t, object);
    if (mask == 0) return false;
    int n = std::popcount(mask);
    // Up to seven changes become single records, and eight or more fall through to the full record
    // below. A new layer together with a new colour counts as one, since the layer bit replaces
    // the colour bit.
    if (n < 8) {
      // The loop ends at the selection flags because the two higher bits, fill plane and secondary
      // colour, have no field in the compared traits and are appended separately below.
      for (OdUInt32 bit = kGiRecColor; bit <= kGiRecSelectionFlags; bit <<= 1) {
        if ((mask & bit) == 0) continue;
        // The argument asks for the notice when one change is left. With colour and material
        // changed, n is 2 at the colour record and 1 at the material record, so only the material
        // record notifies.
        appendTrait(metafiler, bit, n == 1, t);
        // The stored traits follow what was recorded.
        OdGiEffectiveTraitsData& s = m_stored.data();
        switch (bit) {
          case kGiRecColor: s.color = t.color; break;
          case kGiRecFillType: s.fillType = t.fillType; break;
          case kGiRecLayer:
            s.layer = t.layer;
            s.color = t.color;
            break;
          case kGiRecLinetype:
            s.linetype = t.linetype;
            s.linetypeScale = t.linetypeScale;
            break;
          case kGiRecLineweight: s.lineweight = t.lineweight; break;
          case kGiRecPlotStyle:
            s.plotStyleKind = t.plotStyleKind;
            s.plotStyleId = t.plotStyleId;
            break;
          case kGiRecMaterial: s.material = t.material; break;
          case kGiRecMapper:
            s.mapperPresent = t.mapperPresent;
            s.mapper = t.mapper;
            break;
          case kGiRecVisualStyle: s.visualStyle = t.visualStyle; break;
          case kGiRecTransparency: s.transparency = t.transparency; break;
          case kGiRecDrawFlags: s.drawFlags = t.drawFlags; break;
          case kGiRecSelectionGeometry:
            // Only the bit that was recorded is merged; the other parts of the word wait for their
            // own cases, keeping the stored word equal to what has been appended so far.
            s.selectionWord = (s.selectionWord & ~0x100u) | (t.selectionWord & 0x100u);
            break;
          case kGiRecShadowFlags: s.shadowFlags = t.shadowFlags; break;
          case kGiRecSectionable: s.selectionWord = (s.selectionWord & ~0x200u) | (t.selectionWord & 0x200u); break;
          case kGiRecSelectionFlags: s.selectionWord = (s.selectionWord & ~0xFFu) | (t.selectionWord & 0xFFu); break;
          default: break;
        }
        --n;
      }
      if (object) {
        if (mask & kGiRecSecondaryColor) {
          appendSecondaryColor(metafiler);
          --n;
        }
        if (mask & kGiRecFillPlane) appendFillPlane(metafiler);
      }
      // Forced bits serve one recording and are then used up.
      m_forcedMask = 0;
      return true;
    }
  } else if (object) {
    // On the first recording these calls also store the colour and plane, giving later comparisons
    // a starting point.
    if (secondaryColorChanged(t, *object)) mask |= kGiRecSecondaryColor;
    if (fillPlaneChanged(t, *object)) mask |= kGiRecFillPlane;
  }
  m_stored.data() = t;
  if (object) {
    // The full record has no place for the secondary colour or the fill plane, so they get records
    // of their own, placed ahead of it.
    if (mask & kGiRecSecondaryColor) appendSecondaryColor(metafiler);
    if (mask & kGiRecFillPlane) appendFillPlane(metafiler);
  }
  appendFull(metafiler, t);
  m_recorded = true;
  m_forcedMask = 0;
  return true;
}
