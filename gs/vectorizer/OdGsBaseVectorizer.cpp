#include "gs/vectorizer/OdGsBaseVectorizer.h"

#include "gi/interfaces/OdGiDrawable.h"
#include "gs/view/OdGsViewImpl.h"

bool OdGsBaseVectorizer::isLayerVisibleInView(OdDbIdStub* layerId) const {
  return !m_view || m_view->isLayerNotFrozen(layerId);
}

void OdGsBaseVectorizer::viewPass() {
  if (!m_view) return;
  // A drawable may detach others while it draws: walk a copy of the entries.
  const std::vector<OdGsViewDrawableEntry> entries = m_view->rootDrawables();
  for (const OdGsViewDrawableEntry& entry : entries) {
    if (isAbortRequested()) break;
    OdSmartPtr<OdGiDrawable> drawable = m_view->openEntryDrawable(entry);
    if (!drawable.isNull()) drawNestedDrawable(drawable.get());
  }
}
