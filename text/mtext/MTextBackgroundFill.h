#pragma once
// The colour and fill traits of an MText's background frame.

#include "runtime/base/OdTypes.h"

class OdGiCommonDraw;
class OdGiContext;
struct MTextBackground;

// Sets the traits unless the draw only measures (regeneration kind 7): the fill colour, or with
// "use drawing background" the background colour of a drawing's context together with draw flag
// 0x10000 (another context leaves the colour as it is); always the fill mode.
void applyBackgroundFillTraits(OdGiCommonDraw* draw, const MTextBackground& background);

// The traits of the background frame for as long as it is drawn: the colour and the draw flags the
// traits had come back afterwards, so that the text over the frame keeps its own colour.
class BackgroundFillTraits {
 public:
  BackgroundFillTraits(OdGiCommonDraw* draw, const MTextBackground& background);
  ~BackgroundFillTraits();
  BackgroundFillTraits(const BackgroundFillTraits&) = delete;
  BackgroundFillTraits& operator=(const BackgroundFillTraits&) = delete;

 private:
  class OdGiSubEntityTraits* m_traits = nullptr;
  OdUInt32 m_color = 0;
  OdUInt32 m_drawFlags = 0;
};

// True for a context over a drawing database, found by its registered class.
bool isDrawingDatabaseContext(const OdGiContext* context);

// A Windows colour value (red in the low byte) as a true colour word.
OdUInt32 trueColorOfColorRef(OdUInt32 colorRef);
