/*
 * Takes a light's traits by handing the drawable a temporary traits object on the stack and moving
 * the result into the node as a fresh record. The constructor makes the first read, an
 * invalidation repeats it at once, and regeneration reads only when there is no record. Which
 * traits class is handed over depends on the light's kind and on a state flag of the device of the
 * model's first view.
 */
#include "gs/cache/OdGsLightNode.h"

#include "gi/render/OdGiLightTraitsImpl.h"
#include "gs/cache/OdGsRegenContext.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/model/OdGsBaseModel.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"

ODRX_DEFINE_RTTI(OdGsLightNode, OdGsEntityNode, OD_T("OdGsLightNode"))

namespace {

// The traits object a light of one kind sets its traits into.
template <class Traits>
class LightTraitsTaker : public Traits {
 public:
  // Answers for the traits class and its ancestors with this same object, so a light that asks for
  // a base traits interface still writes into this taker.
  OdRxObject* queryInterface(const OdRxClass* asked) const override {
    for (const OdRxClass* c = Traits::desc(); c; c = c->parentClass())
      if (c == asked) return const_cast<LightTraitsTaker*>(this);
    return Traits::queryInterface(asked);
  }
};

template <class Traits, class Data>
OdUInt32 takeTraits(const OdGiDrawable* drawable, Data& data) {
  OdStaticRxObject<LightTraitsTaker<Traits>> taker;
  const OdUInt32 attributes = drawable->setDrawTraits(&taker);
  // The taker lives only in this call, so its data must be copied out before returning.
  data = taker.lightData();
  return attributes;
}

}  // namespace

// Only the member matching the kind was filled by the light, so the others must not be consulted;
// a record still at kind 0 counts as off.
bool OdGsLightNode::TraitsRecord::isOn() const {
  switch (kind) {
    case kDistant: return distant.on;
    case kPoint: return point.on;
    case kSpot: return spot.on;
    case kWeb: return web.on;
    default: return false;
  }
}

OdGsEntityNode* OdGsLightNode::createLightNode(OdGsBaseModel* model, const OdGiDrawable* drawable) {
  if (!drawable || !isLightKind(drawable->drawableKind())) return nullptr;
  auto* node = new OdGsLightNode(model, drawable);
  node->attachToDrawable(const_cast<OdGiDrawable*>(drawable));
  return node;
}

OdGsLightNode::OdGsLightNode(OdGsBaseModel* model, const OdGiDrawable* drawable) : OdGsEntityNode(model, drawable) {
  collectLightTraits(drawable);
}

void OdGsLightNode::collectLightTraits(const OdGiDrawable* drawable) {
  if (!drawable) return;
  const OdUInt32 kind = drawable->drawableKind();
  // Built aside and moved in at the end: if the drawable or the switch throws, m_traits stays as
  // it was on entry and m_reads does not count the attempt.
  auto record = std::make_unique<TraitsRecord>();
  record->kind = kind;
  // The device of the model's first view decides whether lights give their extended traits.
  const OdGsBaseVectorizeDevice* device = m_model ? m_model->firstViewDevice() : nullptr;
  // Without a model or a first view there is no device, and the plain traits are used.
  const bool extended = device && (device->stateFlags() & kExtendedLightTraits);
  switch (kind) {
    case kDistant:
      record->attributes = extended ? takeTraits<OdGiDistantLightTraits2Impl>(drawable, record->distant)
                                    : takeTraits<OdGiDistantLightTraitsImpl>(drawable, record->distant);
      break;
    case kPoint:
      record->attributes = extended ? takeTraits<OdGiPointLightTraits2Impl>(drawable, record->point)
                                    : takeTraits<OdGiPointLightTraitsImpl>(drawable, record->point);
      break;
    case kSpot:
      record->attributes = extended ? takeTraits<OdGiSpotLightTraits2Impl>(drawable, record->spot)
                                    : takeTraits<OdGiSpotLightTraitsImpl>(drawable, record->spot);
      break;
    case kWeb:
      if (extended) {
        record->attributes = takeTraits<OdGiWebLightTraitsImpl>(drawable, record->web);
      } else {
        // Without extended traits a web light gives its point-light part only.
        record->attributes =
            takeTraits<OdGiPointLightTraitsImpl>(drawable, static_cast<OdGiPointLightTraitsData&>(record->web));
        // Set after the copy, which can overwrite the kind along with the point-light part.
        record->web.kind = OdGiLightTraitsData::kWeb;
      }
      break;
    default: throw OdError(eInvalidInput);
  }
  m_traits = std::move(record);
  ++m_reads;
}

void OdGsLightNode::dropCachedData(OdGsContainerNode* parent, const OdGsViewImpl* view, OdUInt32 mask) {
  // Changed light properties reach the next shaded display before the node is drawn again.
  if (m_traits) {
    // The held drawable is preferred to the attached pointer; with neither, the old record stays.
    // The reread happens whatever the view and mask are.
    const OdSmartPtr<OdGiDrawable>& held = heldDrawable();
    if (!held.isNull()) {
      m_traits.reset();
      collectLightTraits(held.get());
    } else if (m_attachedTo) {
      m_traits.reset();
      collectLightTraits(m_attachedTo);
    }
  }
  OdGsEntityNode::dropCachedData(parent, view, mask);
}

void OdGsLightNode::regenerate(OdGsRegenContext& context) {
  // An invalidation rereads an existing record by itself, so only a node left without one reads
  // here, before the base class regenerates the drawing.
  if (!m_traits) {
    OdSmartPtr<OdGiDrawable> drawable = openDrawable(context);
    if (!drawable.isNull()) collectLightTraits(drawable.get());
  }
  OdGsEntityNode::regenerate(context);
}
