// How a layer hands its properties to the graphics system, its per-viewport overrides, its
// transparency and its description.
#include "database/tables/OdDbLayerTableRecord.h"

#include <cstring>

#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/tables/OdDbLayerTableRecordImpl.h"
#include "database/tables/OdDbRegAppTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/nongraphical/OdDbXrecordIterator.h"
#include "database/nongraphical/OdDbXrecordIteratorImpl.h"
#include "database/xdata/OdDxfGroupCodes.h"
#include "database/xdata/OdResBuf.h"
#include "database/xdata/OdXDataLookups.h"
#include "gi/interfaces/OdGiLayerTraits.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "runtime/errors/OdError.h"

using LayerImpl = OdDbLayerTableRecordImpl;

namespace {

// Flags that setDrawTraits answers for a layer.
constexpr OdUInt32 kLayerZeroFlag = 0x8000;
constexpr OdUInt32 kFrozenFlag = 0x10000;
constexpr OdUInt32 kOffFlag = 0x20000;
constexpr OdUInt32 kPlottableFlag = 0x40000;
// Plot style kind of a reference by id.
constexpr OdUInt32 kPlotStyleById = 3;

struct OverrideKind {
  const OdChar* xrecordName;
  const OdChar* marker;
};
constexpr OverrideKind kColorOverride{OD_T("ADSK_XREC_LAYER_COLOR_OVR"), OD_T("{ADSK_LYR_COLOR_OVERRIDE")};
constexpr OverrideKind kLinetypeOverride{OD_T("ADSK_XREC_LAYER_LINETYPE_OVR"), OD_T("{ADSK_LYR_LINETYPE_OVERRIDE")};
constexpr OverrideKind kLineweightOverride{OD_T("ADSK_XREC_LAYER_LINEWT_OVR"), OD_T("{ADSK_LYR_LINEWT_OVERRIDE")};
constexpr OverrideKind kPlotStyleOverride{OD_T("ADSK_XREC_LAYER_PLOTSTYLE_OVR"), OD_T("{ADSK_LYR_PLOTSTYLE_OVERRIDE")};
constexpr OverrideKind kAlphaOverride{OD_T("ADSK_XREC_LAYER_ALPHA_OVR"), OD_T("{ADSK_LYR_ALPHA_OVERRIDE")};
constexpr OverrideKind kOverrideKinds[] = {kColorOverride, kLinetypeOverride, kLineweightOverride, kPlotStyleOverride,
                                           kAlphaOverride};

OdDbDictionaryPtr openExtensionDictionary(const OdDbLayerTableRecord* layer) {
  const OdDbObjectId id = OdDbObjectImpl::getImpl(layer)->extensionDictionaryMemberId();
  return OdDbDictionaryPtr::cast(id.fetchObject(OdDb::kForRead));
}

// An iterator that stands on a viewport's override value; it keeps the xrecord it walks open.
struct OverrideValue {
  OdDbXrecordPtr xrecord;
  OdDbXrecordIteratorPtr items;
  explicit operator bool() const { return !items.isNull(); }
};

OverrideValue extensionXrecordIterator(const OdDbLayerTableRecord* layer, const OdChar* xrecordName) {
  OverrideValue result;
  OdDbDictionaryPtr dictionary = openExtensionDictionary(layer);
  if (dictionary.isNull()) return result;
  result.xrecord = OdDbXrecordPtr::cast(dictionary->openEntry(OdString(xrecordName), OdDb::kForRead));
  if (!result.xrecord.isNull()) result.items = result.xrecord->makeIterator();
  return result;
}

// Walks to the value that follows the marker and the 335 handle of the viewport.
void seekViewportOverride(OdDbXrecordIterator* items, const OdDbObjectId& viewportId, const OdChar* marker) {
  OdDbXrecordIteratorImpl* codec = items->implementation();
  const OdString markerText(marker);
  while (!items->atEnd()) {
    if (items->currentGroupCode() == 102 && codec->readStringValue().compareWith(markerText) == 0) {
      items->advance();
      if (items->atEnd()) return;
      if (items->currentGroupCode() == 335 && codec->readHandleValue() == viewportId.handleValue()) {
        items->advance();
        return;
      }
    }
    items->advance();
  }
}

OverrideValue findViewportOverride(const OdDbLayerTableRecord* layer, const OdDbObjectId& viewportId,
                                   const OverrideKind& kind) {
  if (viewportId.isErasedOrMissing()) return OverrideValue();
  OverrideValue found = extensionXrecordIterator(layer, kind.xrecordName);
  if (!found) return found;
  // Data from a file: a damaged item ends the search, and the layer's own value stands.
  try {
    seekViewportOverride(found.items.heldObject(), viewportId, kind.marker);
  } catch (const OdError&) {
    return OverrideValue();
  }
  if (found.items->atEnd()) return OverrideValue();
  return found;
}

// The first four bytes of the value, whatever its code; false when the data ends before them.
bool readRawInt32(const OverrideValue& value, OdUInt32& out) {
  try {
    const OdUInt8* bytes = value.items->implementation()->valueBytes(4);
    out = OdUInt32(bytes[0]) | OdUInt32(bytes[1]) << 8 | OdUInt32(bytes[2]) << 16 | OdUInt32(bytes[3]) << 24;
    return true;
  } catch (const OdError&) {
    return false;
  }
}

bool readObjectId(const OverrideValue& value, OdDbDatabase* database, OdDbObjectId& out) {
  try {
    OdResBufPtr item = value.items->currentItem();
    out = item->objectIdValue(database);
    return true;
  } catch (const OdError&) {
    return false;
  }
}

// Lineweights come in 8-, 16- or 32-bit items.
bool readLineweight(const OverrideValue& value, int& out) {
  try {
    OdResBufPtr item = value.items->currentItem();
    switch (dxfGroupCodeValueType(item->typeCode())) {
      case OdDxfCode::kInteger8: out = item->int8Value(); return true;
      case OdDxfCode::kInteger16: out = item->int16Value(); return true;
      case OdDxfCode::kInteger32: out = item->int32Value(); return true;
      default: return false;
    }
  } catch (const OdError&) {
    return false;
  }
}

void setFound(bool* found, bool value) {
  if (found) *found = value;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Drawing.

OdUInt32 OdDbLayerTableRecord::setDrawTraitsImpl(OdGiDrawableTraits* traits) const {
  LayerImpl* impl = LayerImpl::getImpl(this);
  requireReadable();
  OdUInt32 flags = OdDbSymbolTableRecord::setDrawTraitsImpl(traits);
  OdGiLayerTraitsPtr layerTraits = OdGiLayerTraitsPtr::cast(traits);
  if (layerTraits.isNull()) return flags;
  auto setBit = [&flags](OdUInt32 bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); };
  setBit(kLayerZeroFlag, impl->isLayerZeroName());
  setBit(kFrozenFlag, impl->flagBit(LayerImpl::kFrozen));
  setBit(kOffFlag, impl->m_off);
  setBit(kPlottableFlag, impl->effectivePlottable());
  layerTraits->assignLayerColor(impl->m_color.entityColorValue());
  layerTraits->assignLayerPlotStyle(kPlotStyleById, impl->plotStyleIdOrDefault());
  layerTraits->assignLayerLinetype(impl->linetypeIdOrContinuous());
  layerTraits->assignLayerLineweight(impl->m_lineweight);
  layerTraits->assignLayerMaterial(impl->materialIdOrGlobal());
  layerTraits->assignLayerTransparency(transparency());
  return flags;
}

bool OdDbLayerTableRecord::produceWorldGeometryImpl(OdGiWorldDraw*) const {
  LayerImpl* impl = LayerImpl::getImpl(this);
  if (!(impl->m_overrideCache & LayerImpl::kOverridesAsked)) {
    impl->m_overrideCache |= LayerImpl::kOverridesAsked;
    if (hasViewportOverrides()) impl->m_overrideCache |= LayerImpl::kHasOverrides;
  }
  return (impl->m_overrideCache & LayerImpl::kHasOverrides) == 0;
}

void OdDbLayerTableRecord::produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const {
  if (!viewportDraw) return;
  OdGiSubEntityTraits* traits = viewportDraw->entityTraits();
  if (!traits) return;
  const OdDbObjectId viewportId(viewportDraw->drawnViewportRef());
  traits->assignTrueColor(colorForViewport(viewportId).entityColorValue());
  traits->assignPlotStyle(kPlotStyleById, plotStyleForViewport(viewportId));
  traits->assignLinetype(linetypeForViewport(viewportId));
  traits->assignLineWeight(lineWeightForViewport(viewportId));
  traits->assignTransparency(transparencyForViewport(viewportId));
}

// ---------------------------------------------------------------------------------------------------
// Per-viewport overrides.

bool OdDbLayerTableRecord::hasViewportOverrides() const {
  OdDbDictionaryPtr dictionary = openExtensionDictionary(this);
  if (dictionary.isNull()) return false;
  for (const OverrideKind& kind : kOverrideKinds) {
    const OdDbObjectId id = dictionary->entryId(OdString(kind.xrecordName));
    if (!id.isNull() && !id.isErasedOrMissing()) return true;
  }
  return false;
}

OdCmColor OdDbLayerTableRecord::colorForViewport(const OdDbObjectId& viewportId, bool* found) const {
  OdUInt32 raw = 0;
  if (OverrideValue value = findViewportOverride(this, viewportId, kColorOverride)) {
    if (readRawInt32(value, raw)) {
      OdCmColor overridden;
      // A value whose method no colour has is no override.
      try {
        overridden.setRawValue(raw);
        setFound(found, true);
        return overridden;
      } catch (const OdError&) {
      }
    }
  }
  setFound(found, false);
  return color();
}

OdDbObjectId OdDbLayerTableRecord::linetypeForViewport(const OdDbObjectId& viewportId, bool* found) const {
  OdDbObjectId id;
  if (OverrideValue value = findViewportOverride(this, viewportId, kLinetypeOverride)) {
    if (readObjectId(value, LayerImpl::getImpl(this)->m_pDatabase, id)) {
      setFound(found, true);
      return id;
    }
  }
  setFound(found, false);
  requireReadable();
  return LayerImpl::getImpl(this)->linetypeIdOrContinuous();
}

int OdDbLayerTableRecord::lineWeightForViewport(const OdDbObjectId& viewportId, bool* found) const {
  int lineweight = 0;
  if (OverrideValue value = findViewportOverride(this, viewportId, kLineweightOverride)) {
    if (readLineweight(value, lineweight)) {
      setFound(found, true);
      return lineweight;
    }
  }
  setFound(found, false);
  return lineWeight();
}

OdDbObjectId OdDbLayerTableRecord::plotStyleForViewport(const OdDbObjectId& viewportId, bool* found) const {
  OdDbObjectId id;
  if (OverrideValue value = findViewportOverride(this, viewportId, kPlotStyleOverride)) {
    if (readObjectId(value, LayerImpl::getImpl(this)->m_pDatabase, id)) {
      setFound(found, true);
      return id;
    }
  }
  setFound(found, false);
  requireReadable();
  return LayerImpl::getImpl(this)->plotStyleIdOrDefault();
}

OdUInt32 OdDbLayerTableRecord::transparencyForViewport(const OdDbObjectId& viewportId, bool* found) const {
  OdUInt32 raw = 0;
  if (OverrideValue value = findViewportOverride(this, viewportId, kAlphaOverride)) {
    if (readRawInt32(value, raw)) {
      setFound(found, true);
      return raw;
    }
  }
  setFound(found, false);
  return transparency();
}

// ---------------------------------------------------------------------------------------------------
// Transparency and description.

OdUInt32 OdDbLayerTableRecord::transparency() const {
  requireReadable();
  return LayerImpl::getImpl(this)->cachedTransparency(this);
}

void OdDbLayerTableRecord::setDescription(const OdString& description) {
  requireWritable();
  const OdString app(OD_T("AcAecLayerStandard"));
  OdResBufPtr chain = xDataFor(app);
  if (chain) {
    OdResBufPtr lastLooked = chain;
    int strings = 0;
    bool stored = false;
    for (OdResBufPtr item = chain->next(); item; item = item->next()) {
      lastLooked = item;
      if (item->typeCode() != 1000) continue;
      if (++strings == 2) {
        item->setStringValue(description);
        stored = true;
        break;
      }
    }
    if (!stored) {
      OdResBufPtr text = OdResBuf::newWithString(1000, description);
      if (strings == 0) {
        OdResBufPtr empty = OdResBuf::newWithString(1000, OdString());
        empty->linkNext(text.heldObject());
        lastLooked->insertChainAfter(empty.heldObject());
      } else {
        lastLooked->insertChainAfter(text.heldObject());
      }
    }
  } else {
    OdDbDatabase* database = residentDatabase();
    if (!database) throw OdError(eNoDatabase);
    OdXDataLookups::registerApp(database, app);
    chain = OdResBuf::newWithString(1001, app);
    OdResBufPtr empty = OdResBuf::newWithString(1000, OdString());
    chain->linkNext(empty.heldObject());
    empty->linkNext(OdResBuf::newWithString(1000, description).heldObject());
  }
  replaceXData(chain.heldObject());
}
