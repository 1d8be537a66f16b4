#pragma once
// Anything that can be drawn; its public drawing entries consult the class's drawing overrules.

#include "gi/interfaces/OdGiDrawableOverrule.h"
#include "runtime/errors/OdResult.h"
#include "runtime/rx/OdRxClassImpl.h"

class OdGiDrawableTraits;
class OdGiWorldDraw;
class OdGiViewportDraw;
class OdGsCache;
class OdGeExtents3d;
class OdDbIdStub;

class OdGiDrawable : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiDrawable);

  // Virtual operations in their fixed order.
  // 0 for ordinary drawables; backgrounds answer 5 to 8 and 11, lights 1, 2, 3 and 10.
  virtual OdUInt32 drawableKind() const { return 0; }
  virtual OdUInt32 setDrawTraits(OdGiDrawableTraits* traits) const {
    if (OdGiDrawableOverrule* o = headOverrule()) return o->setTraits(this, traits);
    return setDrawTraitsImpl(traits);
  }
  virtual bool produceWorldGeometry(OdGiWorldDraw* worldDraw) const {
    if (OdGiDrawableOverrule* o = headOverrule()) return o->worldDraw(this, worldDraw);
    return produceWorldGeometryImpl(worldDraw);
  }
  virtual void produceViewportGeometry(OdGiViewportDraw* viewportDraw) const {
    if (OdGiDrawableOverrule* o = headOverrule()) return o->viewportDraw(this, viewportDraw);
    produceViewportGeometryImpl(viewportDraw);
  }
  virtual bool isDatabaseResident() const = 0;
  virtual OdDbIdStub* objectIdentity() const = 0;
  virtual void attachGsNode(OdGsCache* node) = 0;
  virtual OdGsCache* attachedGsNode() const = 0;
  virtual OdUInt32 viewportDependencyFlags(OdGiViewportDraw* viewportDraw) const {
    if (OdGiDrawableOverrule* o = headOverrule()) return o->viewportDrawLogicalFlags(this, viewportDraw);
    return viewportDependencyFlagsImpl(viewportDraw);
  }
  // Entities override it; the default leaves the extents alone.
  virtual OdResult drawableExtents(OdGeExtents3d& extents) const {
    (void)extents;
    return eInvalidExtents;
  }
  virtual OdUInt32 drawableCategory() const {
    if (OdGiDrawableOverrule* o = headOverrule()) return o->category(this);
    return drawableCategoryImpl();
  }
  virtual OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const = 0;
  virtual bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const = 0;
  virtual void produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const = 0;
  virtual OdUInt32 viewportDependencyFlagsImpl(OdGiViewportDraw*) const { return 0; }
  // The low 4 bits of the class's custom flags.
  virtual OdUInt32 drawableCategoryImpl() const {
    const OdRxClass* c = classDescriptor();
    return c ? (c->customFlags() & 0xF) : 0;
  }

 private:
  // The head of the class's first overrule list while overruling is on, with the chain link
  // set to the next node; else null.
  OdGiDrawableOverrule* headOverrule() const {
    if (!OdRxOverrule::isOverruling()) return nullptr;
    OdRxBaseClassImpl* c = rxClassWithOverrules(classDescriptor());
    if (!c) return nullptr;
    OdRxOverruleNode* head = c->overruleList(0);
    if (!head) return nullptr;
    auto* overrule = static_cast<OdGiDrawableOverrule*>(head->overrule);
    overrule->setNextOverrule(head->next ? static_cast<OdRxOverrule*>(head->next->overrule) : nullptr);
    return overrule;
  }
};

// Registered as "AcGiDrawable".
ODRX_DEFINE_RTTI_INLINE(OdGiDrawable, OdRxObject, OD_T("AcGiDrawable"))

using OdGiDrawablePtr = OdSmartPtr<OdGiDrawable>;
