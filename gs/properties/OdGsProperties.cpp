// The view property objects: binding, the viewport's traits snapshot and its dependents, the
// visual style, render environment and render settings mirrors.

#include "gs/properties/OdGsProperties.h"

#include <cmath>

#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gs/properties/OdGsTraitsImpl.h"
#include "gs/view/OdGsViewImpl.h"
#include "runtime/errors/OdError.h"
#include "gs/properties/OdGsPropertiesSupport.h"

using gsprops::construct;
using gsprops::createThrough;

// Keeps copies of the settings that a viewport object and the objects it refers to give a view, so
// that drawing works from the copies. OdGsViewportProperties is the root: its update reads the
// viewport's traits, opens the four objects whose ids it finds there and creates, updates or drops
// a dependent for each, while its applyTo passes the call on to them. The updates share one
// pattern: discard the copy if the source is another one or its values have changed, then bind and
// read again if no copy is left. The binding kept in OdGsProperties decides how the source is
// reopened for that comparison.
ODRX_DEFINE_MEMBERS(OdGsProperties, OdRxObject, OD_T("OdGsProperties"), nullptr, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGsViewportProperties, OdGsProperties, OD_T("OdGsViewportProperties"),
                    construct<OdGsViewportProperties>, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGsVisualStyleProperties, OdGsProperties, OD_T("OdGsVisualStyleProperties"),
                    construct<OdGsVisualStyleProperties>, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGsRenderEnvironmentProperties, OdGsProperties, OD_T("OdGsRenderEnvironmentProperties"),
                    construct<OdGsRenderEnvironmentProperties>, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGsRenderSettingsProperties, OdGsProperties, OD_T("OdGsRenderSettingsProperties"),
                    construct<OdGsRenderSettingsProperties>, 0, 0, 0, OD_T(""), OD_T(""), 0)

// ---------------------------------------------------------------------------------------------
// Base

OdSmartPtr<OdGsProperties> OdGsProperties::propertiesOfKind(OdUInt32) const { return OdSmartPtr<OdGsProperties>(); }

// Without a view there is no context, and sources can then be reopened only through an opener.
OdGiContext* OdGsProperties::contextOf(const OdGsViewImpl* view) { return view ? view->drawingContext() : nullptr; }

void OdGsProperties::bindSource(const OdGiDrawable* drawable, OdGiContext* context) {
  // Unbinding clears the opener too, so it has to be set again before ids can be opened without a
  // context.
  if (!drawable) {
    m_sourceId = nullptr;
    m_sourcePointer = nullptr;
    m_drawable = nullptr;
    m_context = nullptr;
    m_opener = nullptr;
    m_sourceIsId = false;
    return;
  }
  m_drawable = drawable;
  m_context = context;
  // A resident object with an identity is remembered by its id and reopened for each check. Any
  // other is remembered by plain pointer, so it must outlive the binding. One of m_sourceId and
  // m_sourcePointer is null at any time.
  m_sourceIsId = drawable->isDatabaseResident() && drawable->objectIdentity();
  m_sourceId = m_sourceIsId ? drawable->objectIdentity() : nullptr;
  m_sourcePointer = m_sourceIsId ? nullptr : drawable;
  m_kindCode = OdInt32(drawable->drawableKind());
}

OdSmartPtr<OdGiDrawable> OdGsProperties::openId(OdDbIdStub* id, OdGiContext* context) const {
  if (!id) return OdSmartPtr<OdGiDrawable>();
  // An opener, when set, takes precedence over the context, even if it returns null for the id.
  if (m_opener) return m_opener(id);
  return context ? context->fetchDrawableForId(id) : OdSmartPtr<OdGiDrawable>();
}

OdSmartPtr<OdGiDrawable> OdGsProperties::openSource() const {
  // A context or an opener is required even for a source held by pointer, although neither is then
  // used to reach it. m_drawable serves here just as the mark that something is bound.
  if (!m_drawable || (!m_context && !m_opener)) return OdSmartPtr<OdGiDrawable>();
  if (!m_sourceIsId) return OdSmartPtr<OdGiDrawable>(const_cast<OdGiDrawable*>(m_sourcePointer));
  return openId(m_sourceId, m_context);
}

// ---------------------------------------------------------------------------------------------
// Viewport properties

OdGsViewportProperties::~OdGsViewportProperties() { dropViewportSnapshot(); }

// The slots of m_dependents are fixed: 0 background, 1 visual style, 2 render environment, 3
// render settings. The table in updateFromDrawable and the indices in applyTo follow the same
// order. The result is null for a dependent that does not exist.
OdSmartPtr<OdGsProperties> OdGsViewportProperties::propertiesOfKind(OdUInt32 kind) const {
  switch (kind) {
    case kGsViewportProperties:
      return OdSmartPtr<OdGsProperties>(const_cast<OdGsProperties*>(static_cast<const OdGsProperties*>(this)));
    case kGsBackgroundProperties: return m_dependents[0];
    case kGsVisualStyleProperties: return m_dependents[1];
    case kGsRenderEnvironmentProperties: return m_dependents[2];
    case kGsRenderSettingsProperties: return m_dependents[3];
    default: return OdSmartPtr<OdGsProperties>();
  }
}

// The drawable fills a temporary traits object, and its values are copied out before that object
// goes. The four references are taken as ids and are not opened here.
void OdGsViewportProperties::copyViewportTraits(const OdGiDrawable& drawable, ViewportTraitsSnapshot& into) {
  ++m_traitsReads;
  OdSmartPtr<OdGiViewportTraitsImpl> traits = createThrough<OdGiViewportTraitsImpl>(OdGiViewportTraitsImpl::desc());
  drawable.setDrawTraits(traits.get());
  into.background = traits->background();
  into.defaultLightingOn = traits->defaultLightingOn();
  into.defaultLightingType = traits->defaultLightingType();
  into.color = traits->ambientLightColor();
  into.brightness = traits->brightness();
  into.contrast = traits->contrast();
  into.renderEnvironment = traits->renderEnvironment();
  into.renderSettings = traits->renderSettings();
  into.visualStyle = traits->visualStyle();
  into.tone.copyFrom(traits->toneOperatorParameters());
}

// Makes a complete second reading of the traits, which m_traitsReads counts as well. References
// are compared by id, so a change inside a referenced object does not show here; each dependent
// checks its own source for that.
bool OdGsViewportProperties::isViewportSnapshotStale() {
  if (!m_snapshot || !hasSource()) return false;
  OdSmartPtr<OdGiDrawable> d = openSource();
  // An object that no longer opens keeps what was read last.
  if (d.isNull()) return false;
  ViewportTraitsSnapshot fresh;
  copyViewportTraits(*d, fresh);
  const ViewportTraitsSnapshot& s = *m_snapshot;
  // The tone parameters are not compared.
  return fresh.background != s.background || fresh.defaultLightingOn != s.defaultLightingOn ||
         fresh.defaultLightingType != s.defaultLightingType || !(fresh.color == s.color) ||
         fresh.brightness != s.brightness || fresh.contrast != s.contrast ||
         fresh.renderEnvironment != s.renderEnvironment || fresh.renderSettings != s.renderSettings ||
         fresh.visualStyle != s.visualStyle;
}

// The dependents were made for ids in this snapshot, so they are released with it.
void OdGsViewportProperties::dropViewportSnapshot() {
  m_snapshot.reset();
  for (OdGsPropertiesPtr& d : m_dependents) d.releaseHeld();
}

void OdGsViewportProperties::updateFromDrawable(const OdGiDrawable* drawable, const OdGsViewImpl* view,
                                                OdUInt32 kinds) {
  // The check runs only if the viewport kind is requested. Without that bit an existing snapshot
  // stays in use, even when another drawable is passed.
  if ((kinds & kGsViewportProperties) && hasSource() && (isOtherSource(drawable) || isViewportSnapshotStale()))
    dropViewportSnapshot();
  // A missing snapshot is read whatever kinds are requested, because the ids of the dependents
  // come from it.
  if (!m_snapshot) {
    bindSource(drawable, contextOf(view));
    if (!drawable) return;
    OdSmartPtr<OdGiDrawable> held(const_cast<OdGiDrawable*>(drawable));
    auto snapshot = std::make_unique<ViewportTraitsSnapshot>();
    copyViewportTraits(*drawable, *snapshot);
    m_snapshot = std::move(snapshot);
  }
  // Without a view or an opener no id can be opened. Returning here leaves the existing dependents
  // as they are, whereas going on would release them.
  if (!drawable || (!view && !opener())) return;
  struct Dependent {
    OdUInt32 bit;
    OdDbIdStub* id;
    const OdRxClass* cls;
  };
  // The order must match the slots of m_dependents, since i indexes both.
  const Dependent dependents[4] = {
      {kGsBackgroundProperties, m_snapshot->background, OdGsBackgroundProperties::desc()},
      {kGsVisualStyleProperties, m_snapshot->visualStyle, OdGsVisualStyleProperties::desc()},
      {kGsRenderEnvironmentProperties, m_snapshot->renderEnvironment, OdGsRenderEnvironmentProperties::desc()},
      {kGsRenderSettingsProperties, m_snapshot->renderSettings, OdGsRenderSettingsProperties::desc()},
  };
  for (int i = 0; i < 4; ++i) {
    const Dependent& dep = dependents[i];
    // A kind that is not requested keeps its dependent untouched.
    if (!(kinds & dep.bit)) continue;
    // The viewport refers to no such object now, so a dependent left from before must not be
    // applied again.
    if (!dep.id) {
      m_dependents[i].releaseHeld();
      continue;
    }
    // An existing dependent is reused, so its own check can spare the reading when nothing has
    // changed. The opener is handed on only at creation.
    if (m_dependents[i].isNull()) {
      m_dependents[i] = createThrough<OdGsProperties>(dep.cls);
      m_dependents[i]->setOpener(opener());
    }
    OdSmartPtr<OdGiDrawable> opened = openId(dep.id, contextOf(view));
    // An object that does not open loses its dependent. The staleness checks treat this
    // differently and keep the old values.
    if (opened.isNull()) {
      m_dependents[i].releaseHeld();
      continue;
    }
    // The full mask is passed on, and each dependent tests its own bit. The smart pointer holds
    // the object until the update is done.
    m_dependents[i]->updateFromDrawable(opened.get(), view, kinds);
  }
}

void OdGsViewportProperties::applyTo(OdGsPropertiesTarget& target, OdGsPropertiesDirectRenderOutput* output,
                                     OdUInt32 kinds) {
  // The visual style goes first because the background's applyTo asks the target for the view's
  // style to decide whether to draw.
  if ((kinds & kGsVisualStyleProperties) && m_dependents[1].get()) m_dependents[1]->applyTo(target, output, kinds);
  if ((kinds & kGsBackgroundProperties) && m_dependents[0].get()) {
    bool skip = false;
    OdGsProperties& background = *m_dependents[0];
    // 7 is the code under which readSnapshot reads an image background. A source bound by pointer
    // has no id, so nothing is opened for it and this test does not skip it.
    if (background.boundKind() == 7) {
      // An image background whose object says it is not to be shown.
      OdSmartPtr<OdGiDrawable> d = openId(background.sourceObjectId(), target.drawingContext());
      // With null traits the call is made only for its returned flags, of which the lowest bit
      // means skip.
      if (d.get() && (d->setDrawTraits(nullptr) & 0x1)) skip = true;
    }
    // Plot output leaves out a background of any kind, while the other dependents are still
    // applied.
    if (OdGiContext* c = target.drawingContext())
      if (c->plotOutputFlag()) skip = true;
    if (!skip) background.applyTo(target, output, kinds);
  }
  if ((kinds & kGsRenderEnvironmentProperties) && m_dependents[2].get())
    m_dependents[2]->applyTo(target, output, kinds);
  // Comes after the background, so the checker pattern, if enabled, is painted over it.
  if ((kinds & kGsRenderSettingsProperties) && m_dependents[3].get()) m_dependents[3]->applyTo(target, output, kinds);
}

// ---------------------------------------------------------------------------------------------
// Visual style properties

OdSmartPtr<OdGsProperties> OdGsVisualStyleProperties::propertiesOfKind(OdUInt32 kind) const {
  return kind == kGsVisualStyleProperties
             ? OdSmartPtr<OdGsProperties>(const_cast<OdGsProperties*>(static_cast<const OdGsProperties*>(this)))
             : OdSmartPtr<OdGsProperties>();
}

namespace {

// What the object's traits carry: has a style, and the style.
bool readVisualStyle(const OdGiDrawable& drawable, OdGiVisualStyle& into) {
  // The style belongs to the temporary traits object, so it is copied before that object goes.
  // When there is none, the result is false and the destination keeps its old contents.
  OdSmartPtr<OdGiVisualStyleTraitsImpl> traits =
      createThrough<OdGiVisualStyleTraitsImpl>(OdGiVisualStyleTraitsImpl::desc());
  drawable.setDrawTraits(traits.get());
  const OdGiVisualStyle* style = traits->odgiVisualStyle();
  if (style) into.assignFrom(*style);
  return style != nullptr;
}

}  // namespace

bool OdGsVisualStyleProperties::isVisualStyleStale() const {
  if (!m_hasRecord || !hasSource()) return false;
  OdSmartPtr<OdGiDrawable> d = openSource();
  if (d.isNull()) return false;
  OdStaticRxObject<OdGiVisualStyleDataContainer> fresh;
  const bool has = readVisualStyle(*d, fresh);
  // A style that has appeared or vanished is a change in itself. The contents are compared only
  // when both readings have one, because m_style may hold leftovers when m_hasStyle is false.
  if (has != m_hasStyle) return true;
  return has && !fresh.isEqualTo(m_style);
}

void OdGsVisualStyleProperties::updateFromDrawable(const OdGiDrawable* drawable, const OdGsViewImpl* view,
                                                   OdUInt32 kinds) {
  if (!(kinds & kGsVisualStyleProperties)) return;
  // Clearing m_hasRecord is enough to force a new reading; m_style is left as it is. The flag says
  // that a source was read, and m_hasStyle says whether that reading found a style.
  if (hasSource() && (isOtherSource(drawable) || isVisualStyleStale())) m_hasRecord = false;
  if (m_hasRecord) return;
  bindSource(drawable, contextOf(view));
  if (!drawable) return;
  OdSmartPtr<OdGiDrawable> held(const_cast<OdGiDrawable*>(drawable));
  m_hasStyle = readVisualStyle(*drawable, m_style);
  m_hasRecord = true;
}

// Records a style without binding a source. If none is bound, later updates find a record with
// nothing to compare and leave it in place; if one is bound, the next requested update compares
// the two and reads the source again when they differ. Null records that there is no style.
void OdGsVisualStyleProperties::storeVisualStyle(const OdGiVisualStyle* style) {
  m_hasRecord = true;
  m_hasStyle = style != nullptr;
  if (style) m_style.assignFrom(*style);
}

void OdGsVisualStyleProperties::applyTo(OdGsPropertiesTarget& target, OdGsPropertiesDirectRenderOutput*,
                                        OdUInt32 kinds) {
  // A record without a style is passed on as well; the call is left out only if nothing has been
  // recorded.
  if (!(kinds & kGsVisualStyleProperties) || !m_hasRecord) return;
  target.storeVisualStyle(visualStyle());
}

// ---------------------------------------------------------------------------------------------
// Render environment and render settings

OdSmartPtr<OdGsProperties> OdGsRenderEnvironmentProperties::propertiesOfKind(OdUInt32 kind) const {
  return kind == kGsRenderEnvironmentProperties
             ? OdSmartPtr<OdGsProperties>(const_cast<OdGsProperties*>(static_cast<const OdGsProperties*>(this)))
             : OdSmartPtr<OdGsProperties>();
}

namespace {

// Fills every field that isRenderEnvironmentStale compares, so a new field belongs in both. The
// map is taken over as a smart pointer, which keeps it alive after the traits object is gone.
void readEnvironment(const OdGiDrawable& drawable, OdGsRenderEnvironmentSnapshot& into) {
  OdSmartPtr<OdGiRenderEnvironmentTraitsImpl> t =
      createThrough<OdGiRenderEnvironmentTraitsImpl>(OdGiRenderEnvironmentTraitsImpl::desc());
  drawable.setDrawTraits(t.get());
  into.enable = t->enable();
  into.isBackground = t->isBackground();
  into.color = t->fogColor();
  into.nearDistance = t->nearDistance();
  into.farDistance = t->farDistance();
  into.nearPercentage = t->nearPercentage();
  into.farPercentage = t->farPercentage();
  into.environmentMap = t->environmentMap();
}

}  // namespace

// Plain values are compared first and the map last, as it needs a comparison of contents. A source
// that does not open counts as unchanged.
bool OdGsRenderEnvironmentProperties::isRenderEnvironmentStale() const {
  if (!m_snapshot || !hasSource()) return false;
  OdSmartPtr<OdGiDrawable> d = openSource();
  if (d.isNull()) return false;
  OdGsRenderEnvironmentSnapshot f;
  readEnvironment(*d, f);
  const OdGsRenderEnvironmentSnapshot& s = *m_snapshot;
  if (f.enable != s.enable || f.isBackground != s.isBackground || !(f.color == s.color) ||
      f.nearDistance != s.nearDistance || f.farDistance != s.farDistance || f.nearPercentage != s.nearPercentage ||
      f.farPercentage != s.farPercentage)
    return true;
  // Deals with a missing map on either side, so isEqualTo below works on two real objects. Two
  // missing maps are equal, and one missing map is a change.
  if (f.environmentMap.isNull()) return !s.environmentMap.isNull();
  if (s.environmentMap.isNull()) return true;
  // The traits hold copies: equal maps are different objects.
  auto* was = static_cast<const OdGiMaterialTexture*>(s.environmentMap.get());
  return !was->isEqualTo(static_cast<const OdGiMaterialTexture*>(f.environmentMap.get()));
}

void OdGsRenderEnvironmentProperties::updateFromDrawable(const OdGiDrawable* drawable, const OdGsViewImpl* view,
                                                         OdUInt32 kinds) {
  if (!(kinds & kGsRenderEnvironmentProperties)) return;
  if (hasSource() && (isOtherSource(drawable) || isRenderEnvironmentStale())) m_snapshot.reset();
  if (m_snapshot) return;
  bindSource(drawable, contextOf(view));
  if (!drawable) return;
  OdSmartPtr<OdGiDrawable> held(const_cast<OdGiDrawable*>(drawable));
  // Filled as a local and moved in afterwards, so m_snapshot stays empty if the reading throws and
  // the next update reads again.
  auto s = std::make_unique<OdGsRenderEnvironmentSnapshot>();
  readEnvironment(*drawable, *s);
  m_snapshot = std::move(s);
}

OdSmartPtr<OdGsProperties> OdGsRenderSettingsProperties::propertiesOfKind(OdUInt32 kind) const {
  return kind == kGsRenderSettingsProperties
             ? OdSmartPtr<OdGsProperties>(const_cast<OdGsProperties*>(static_cast<const OdGsProperties*>(this)))
             : OdSmartPtr<OdGsProperties>();
}

namespace {

// Returns the data by value, since the traits object ends with this function.
OdGiMentalRayRenderSettingsTraitsData readRenderSettings(const OdGiDrawable& drawable) {
  OdSmartPtr<OdGiMentalRayRenderSettingsTraitsImpl> t =
      createThrough<OdGiMentalRayRenderSettingsTraitsImpl>(OdGiMentalRayRenderSettingsTraitsImpl::desc());
  drawable.setDrawTraits(t.get());
  return t->mentalRayRenderSettingsData();
}

}  // namespace

bool OdGsRenderSettingsProperties::isRenderSettingsStale() const {
  if (!m_snapshot || !hasSource()) return false;
  OdSmartPtr<OdGiDrawable> d = openSource();
  if (d.isNull()) return false;
  // Relies on the data type's own equality, so a setting counts as changed only if that operator
  // compares it.
  return !(readRenderSettings(*d) == *m_snapshot);
}

void OdGsRenderSettingsProperties::updateFromDrawable(const OdGiDrawable* drawable, const OdGsViewImpl* view,
                                                      OdUInt32 kinds) {
  if (!(kinds & kGsRenderSettingsProperties)) return;
  // The source is read once for the check and, if it has changed, once more below for the new
  // copy.
  if (hasSource() && (isOtherSource(drawable) || isRenderSettingsStale())) m_snapshot.reset();
  if (m_snapshot) return;
  bindSource(drawable, contextOf(view));
  if (!drawable) return;
  OdSmartPtr<OdGiDrawable> held(const_cast<OdGiDrawable*>(drawable));
  m_snapshot = std::make_unique<OdGiMentalRayRenderSettingsTraitsData>(readRenderSettings(*drawable));
}

void OdGsRenderSettingsProperties::applyTo(OdGsPropertiesTarget& target, OdGsPropertiesDirectRenderOutput* output,
                                           OdUInt32 kinds) {
  // The diagnostic background is the one setting applied here, and it is off unless a snapshot has
  // been read.
  if ((kinds & kGsRenderSettingsProperties) && m_snapshot && m_snapshot->diagnosticBackgroundEnabled)
    drawCheckerBackground(target, output);
}

// The colour depends only on row + column, so tiles on a falling diagonal share it and direct
// neighbours differ. Tile (0,0) gives 3 and so 0x808080, and (1,1) gives 5 % 5 = 0 and so
// 0x008000. Adding 5 before the second remainder keeps the index within 0 to 4 for negative sums:
// -4 + 3 leaves -1, which becomes 4.
OdCmRawColor OdGsRenderSettingsProperties::checkerTileColor(int row, int column) {
  static const OdUInt32 kColors[5] = {0x008000, 0x000080, 0x000000, 0x808080, 0x800000};
  const int k = ((row + column + 3) % 5 + 5) % 5;
  // The top byte holds the colour method and the lower three the value from the table.
  return OdCmRawColor((OdUInt32(OdCmRawColor::kTrueColor) << 24) | kColors[k]);
}

// Covers the viewport with 8 by 8 tiles, given in device coordinates at depth 0.
void OdGsRenderSettingsProperties::drawCheckerBackground(OdGsPropertiesTarget& target,
                                                         OdGsPropertiesDirectRenderOutput* output) {
  OdGePoint3d ll, ur;
  target.viewportDeviceCorners(ll, ur);
  OdGePoint3d p[4] = {{ll.x, ll.y, 0}, {ur.x, ll.y, 0}, {ur.x, ur.y, 0}, {ll.x, ur.y, 0}};
  const bool direct = output && (output->capabilityFlags() & OdGsPropertiesDirectRenderOutput::kFlatPolygons);
  // Only the direct output needs the output transform; fillDevicePolygon takes the device points
  // as they are.
  if (direct) {
    const OdGeMatrix3d m = target.outputTransform();
    for (OdGePoint3d& q : p) q = OdGeMatrix3d::transformPoint(m, q);
  }
  // The edges are taken after the mapping, so the tiles follow them even if the transform turns or
  // mirrors the viewport.
  const OdGeVector3d across = p[1] - p[0], up = p[3] - p[0];
  const OdGeVector3d w = across * (1.0 / 8.0), h = up * (1.0 / 8.0);
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) {
      // Rows count upward and columns across, each tile placed from p[0] so that rounding does not
      // build up. In a viewport of 800 by 600 at the origin a tile is 100 by 75; row 1, column 2
      // starts at (200,75) and takes colour (1 + 2 + 3) % 5 = 1.
      const OdGePoint3d a = p[0] + w * double(j) + h * double(i);
      const OdGePoint3d tile[4] = {a, a + w, a + w + h, a + h};
      const OdCmRawColor color = checkerTileColor(i, j);
      if (direct) {
        output->fillFlatPolygon(4, tile, color);
      } else {
        target.setColor(color);
        target.fillDevicePolygon(4, tile);
      }
    }
}
