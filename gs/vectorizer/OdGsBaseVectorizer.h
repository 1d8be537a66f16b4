#pragma once
// The vectorizer the graphics system lends to a view for one pass: it draws the view's root
// drawables and answers per-view layer visibility from the view's frozen layers.

#include "gs/vectorizer/OdGiBaseVectorizer.h"

class OdGsViewImpl;

class OdGsBaseVectorizer : public OdGiBaseVectorizer {
public:
  void attachView(OdGsViewImpl* view) { m_view = view; }
  OdGsViewImpl* view() const { return m_view; }

  bool isLayerVisibleInView(OdDbIdStub* layerId) const override;
  // Draws every root drawable of the view in order; stops between drawables on abort.
  virtual void viewPass();

private:
  OdGsViewImpl* m_view = nullptr;
};
