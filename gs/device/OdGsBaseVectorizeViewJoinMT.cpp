#include "gs/device/OdGsBaseVectorizeViewJoinMT.h"

#include "gs/OdGsClientViewInfo.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "runtime/rx/OdRxVariant.h"
#include "runtime/rx/OdRxDictionary.h"

OdUInt32 OdGsBaseVectorizeViewJoinMT::vectorizerLimit() const {
  OdGsBaseVectorizeDevice* device = owningDevice();
  if (!device || !(device->modeFlags() & OdGsBaseVectorizeDevice::kModeThreadedRegen)) return 1;
  OdRxDictionary* properties = device->deviceProperties();
  const OdString key(OD_T("MaxRegenThreads"));
  if (!properties || !properties->hasKey(key)) return 4;
  // OdRxVariant carries no class descriptor of its own to query.
  const OdRxObjectPtr value = properties->itemByKey(key);
  const auto* variant = dynamic_cast<const OdRxVariant*>(value.get());
  if (!variant) return 4;
  const OdInt16 count = variant->int16Value();
  return count > 0 ? OdUInt32(count) : 1;
}

OdGsBaseVectorizer* OdGsBaseVectorizeViewJoinMT::obtainVectorizer(bool) {
  ++m_useCount;
  if (m_useCount == 1) return &vectorizer();
  const std::size_t slot = m_useCount - 2;
  if (m_extraVectorizers.size() <= slot) {
    OdGsBaseVectorizeDevice* device = owningDevice();
    // The extra view shares this view's viewport number rather than taking one of its own.
    OdGsClientViewInfo info = viewInformation();
    info.viewportNumber = viewportId();
    info.flags |= 0x8;
    OdGsViewPtr made = device ? device->makeView(&info, nullptr) : OdGsViewPtr();
    // The views a device makes are of the classes it draws with: no class query reaches them.
    auto* extra = dynamic_cast<OdGsBaseViewVectorizer*>(made.get());
    if (!extra) {
      --m_useCount;
      return nullptr;
    }
    extra->vectorizer().attachView(this);
    m_extraVectorizers.push_back(OdSmartPtr<OdGsBaseViewVectorizer>(extra));
  }
  return &m_extraVectorizers[slot]->vectorizer();
}

void OdGsBaseVectorizeViewJoinMT::releaseVectorizer(OdGsBaseVectorizer*) {
  if (m_useCount > 0) --m_useCount;
}
