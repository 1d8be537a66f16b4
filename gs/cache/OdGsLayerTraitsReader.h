#pragma once
// Reads a layer's traits as the layer gives them: for the world, and for one view when they
// depend on the viewport.

#include "gi/interfaces/OdGiEffectiveTraitsData.h"

class OdGiDrawable;
class OdGsViewImpl;

struct OdGsLayerTraitsReader {
  // Reads the world traits and learns whether they depend on the viewport.
  explicit OdGsLayerTraitsReader(OdGiDrawable* layer);
  // The layer's traits in the view replace the viewport-dependent ones read so far.
  void readForView(OdGsViewImpl& view);

  OdGiDrawable* layer;
  OdGiLayerTraitsData traits;  // with the flags the layer answered
  bool viewportDependent = false;
};

// The traits a viewport-dependent layer gives for the view replace those of the record.
void odGsReadLayerTraitsForView(const OdGiDrawable& layer, OdGsViewImpl& view, OdGiLayerTraitsData& traits);
