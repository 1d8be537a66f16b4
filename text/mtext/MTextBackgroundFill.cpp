// The traits of the MText background: its own fill colour or the drawing's background colour.

#include "text/mtext/MTextBackgroundFill.h"

#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "runtime/base/OdCmRawColor.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/RxInit.h"
#include "text/mtext/OdDbMTextImpl.h"

namespace {

// The draw flag that marks a fill in the drawing's background colour.
constexpr OdUInt32 kBackgroundFillFlag = 0x10000;

}  // namespace

// The class is found by its name in the runtime dictionary, and the context must be of that class
// or derive from it. A null context, a missing dictionary or a name that is not registered gives
// false, so the caller then leaves the colour as it is.
bool isDrawingDatabaseContext(const OdGiContext* context) {
  if (!context) return false;
  OdSmartPtr<OdRxDictionary> classes = classDictionary();
  if (classes.isNull()) return false;
  const OdRxObjectPtr entry = classes->itemByKey(OdString(OD_T("OdGiContextForDbDatabase")));
  const OdRxClass* drawingContext = static_cast<const OdRxClass*>(entry.get());
  const OdRxClass* own = context->classDescriptor();
  return drawingContext && own && own->isDerivedFromClass(drawingContext);
}

// Red and blue change places: 0x00332211 has red 0x11, green 0x22 and blue 0x33, and its low three
// bytes become 0x112233. The top byte of the input is dropped and replaced by the true-colour
// kind.
OdUInt32 trueColorOfColorRef(OdUInt32 colorRef) {
  const OdUInt32 red = colorRef & 0xFF, green = (colorRef >> 8) & 0xFF, blue = (colorRef >> 16) & 0xFF;
  return (OdUInt32(OdCmRawColor::kTrueColor) << 24) | (red << 16) | (green << 8) | blue;
}

void applyBackgroundFillTraits(OdGiCommonDraw* draw, const MTextBackground& background) {
  if (!draw || draw->regenerationKind() == 7) return;
  OdGiSubEntityTraits* traits = draw->entityTraits();
  if (!traits) return;
  if (!(background.flags & MTextBackground::kDrawingBackground)) {
    traits->assignTrueColor(background.fillColor.entityColorValue());
  } else if (const OdGiContext* context = draw->drawContext(); isDrawingDatabaseContext(context)) {
    // The flag is added to those already set, so the other draw flags stay in force.
    traits->assignDrawFlags(traits->currentDrawFlags() | kBackgroundFillFlag);
    traits->assignTrueColor(OdCmRawColor(trueColorOfColorRef(context->paletteBackgroundColor())));
  }
  traits->assignFillMode(kGiFillAlways);
}

BackgroundFillTraits::BackgroundFillTraits(OdGiCommonDraw* draw, const MTextBackground& background) {
  // m_traits stays null for a null draw or kind 7, and the destructor then has nothing to put
  // back.
  if (draw && draw->regenerationKind() != 7) m_traits = draw->entityTraits();
  if (m_traits) {
    m_color = m_traits->currentTrueColor().rawValue();
    m_drawFlags = m_traits->currentDrawFlags();
  }
  // This comes after the reads above because it overwrites the values they save.
  applyBackgroundFillTraits(draw, background);
}

BackgroundFillTraits::~BackgroundFillTraits() {
  if (!m_traits) return;
  m_traits->assignTrueColor(OdCmRawColor(m_color));
  m_traits->assignDrawFlags(m_drawFlags);
}
