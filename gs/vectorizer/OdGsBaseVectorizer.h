#pragma once
// The vectorizer the graphics system lends to a view for one pass: it draws the view's root
// drawables and answers per-view layer visibility from the view's frozen layers.

#include "gi/stages/OdPsPlotStyleValues.h"
#include "gs/vectorizer/OdGiBaseVectorizer.h"

class OdGsViewImpl;

class OdGsBaseVectorizer : public OdGiBaseVectorizer {
public:
  void attachView(OdGsViewImpl* view) { m_view = view; }
  OdGsViewImpl* view() const { return m_view; }

  bool isLayerVisibleInView(OdDbIdStub* layerId) const override;
  // Also forgets the plot style asked last: a pass may draw with another context.
  void startViewPass() override;
  // Draws every root drawable of the view in order; stops between drawables on abort.
  virtual void viewPass();

  // The plot style values of the effective traits, asked of the context only when the style
  // (named id or colour index) changes.
  const OdPsPlotStyleValues& plotStyleForTraits();
  // The values the device draws with: colours resolved through the device palette, screening,
  // grayscale, lineweight and fill style applied. Until the device has a palette there is no
  // background to resolve against: the default colour is answered with the style's other values.
  OdPsPlotStyleValues outputPlotStyleValues();

private:
  OdGsViewImpl* m_view = nullptr;
  OdPsPlotStyleValues m_plotStyle;
  OdDbIdStub* m_plotStyleId = nullptr;
  OdInt32 m_plotStyleIndex = -1;
};
