#pragma once
// A view that is its own vectorizer and lends one more for each further regeneration thread: the
// extra vectorizers are those of views of the same kind that the device makes for it, kept and
// lent again on the next update.

#include <vector>

#include "gs/device/OdGsBaseVectorizeView.h"

class OdGsBaseVectorizeViewJoinMT : public OdGsBaseViewVectorizer {
 public:
  // 1 while the device does not regenerate on several threads; else the device's
  // "MaxRegenThreads", or 4 without that property.
  OdUInt32 vectorizerLimit() const;
  int maxVectorizerCount() const override { return int(vectorizerLimit()); }
  OdUInt32 requestedThreadCount() const override { return vectorizerLimit(); }
  // The view's own vectorizer first, then those of the extra views, made as they are first
  // needed; null when the device makes no view of this kind.
  OdGsBaseVectorizer* obtainVectorizer(bool forUpdate) override;
  void releaseVectorizer(OdGsBaseVectorizer* vectorizer) override;

  OdUInt32 vectorizerUseCount() const { return m_useCount; }
  std::size_t extraVectorizerCount() const { return m_extraVectorizers.size(); }

 private:
  std::vector<OdSmartPtr<OdGsBaseViewVectorizer>> m_extraVectorizers;
  OdUInt32 m_useCount = 0;
};
