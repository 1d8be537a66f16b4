/*
 * Implements the two kinds of contextual colours and the lookup that gets them from a viewport.
 * The value object holds its own colours, switches, flags and mode; setting a mode only stores it,
 * and setDefaultsForMode must follow to load that mode's palette. The redirection object holds a
 * reference to another contextual colours object and passes each query on to it. Copying reads its
 * source through the common interface, so either kind can be the source.
 */
#include "gi/linetype/OdGiContextualColors.h"

#include "gi/interfaces/OdGiViewport.h"

#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

class OdGiContextualColorsImplImpl : public OdGiContextualColorsImpl {
 public:
  // The index goes straight into the array, so callers must stay within 0 to 14 here and 0 to 2
  // for the switches.
  OdCmRawColor colorAt(int index) const override { return m_colors[index]; }
  bool switchAt(int index) const override { return m_switches[index]; }
  // Touches only the bits of the mask: with flags 6, setting mask 3 gives 7, and then clearing
  // mask 2 gives 5.
  void setFlags(OdUInt32 mask, bool on) override { m_flags = on ? (m_flags | mask) : (m_flags & ~mask); }
  bool testFlags(OdUInt32 mask) const override { return (m_flags & mask) != 0; }
  void setMode(OdInt32 mode) override { m_mode = mode; }
  OdInt32 mode() const override { return m_mode; }
  void setColorAt(int index, const OdCmRawColor& color) override { m_colors[index] = color; }
  void setSwitchAt(int index, bool on) override { m_switches[index] = on; }
  void setDefaultsForMode() override;
  void copyContentsFrom(const OdRxObject* source) override;

  static OdRxObjectPtr pseudoConstructor() {
    return OdRxObjectPtr(OdRxObjectImpl<OdGiContextualColorsImplImpl, OdGiContextualColorsImpl>::createObject());
  }

 private:
  // Raw 0, not the ByLayer of a default colour.
  OdCmRawColor m_colors[15] = {OdCmRawColor(0u), OdCmRawColor(0u), OdCmRawColor(0u), OdCmRawColor(0u),
                               OdCmRawColor(0u), OdCmRawColor(0u), OdCmRawColor(0u), OdCmRawColor(0u),
                               OdCmRawColor(0u), OdCmRawColor(0u), OdCmRawColor(0u), OdCmRawColor(0u),
                               OdCmRawColor(0u), OdCmRawColor(0u), OdCmRawColor(0u)};
  bool m_switches[3] = {};
  OdUInt32 m_flags = 0;
  // Names no palette, so setDefaultsForMode does nothing until a mode from 0 to 4 is set.
  OdInt32 m_mode = -1;
};

// Every query goes to the target; without one, OdError 20.
class OdGiContextualColorsRedirImpl : public OdGiContextualColorsRedir {
 public:
  ~OdGiContextualColorsRedirImpl() override = default;

  // Each getter calls its namesake on the target and not colorAt, so a target that overrides a
  // single getter is still respected.
  OdCmRawColor color0() const override { return held().color0(); }
  OdCmRawColor color1() const override { return held().color1(); }
  OdCmRawColor color2() const override { return held().color2(); }
  bool switch0() const override { return held().switch0(); }
  bool switch1() const override { return held().switch1(); }
  bool switch2() const override { return held().switch2(); }
  OdCmRawColor color3() const override { return held().color3(); }
  OdCmRawColor color4() const override { return held().color4(); }
  OdCmRawColor color5() const override { return held().color5(); }
  OdCmRawColor color6() const override { return held().color6(); }
  OdCmRawColor color7() const override { return held().color7(); }
  OdCmRawColor color8() const override { return held().color8(); }
  OdCmRawColor color9() const override { return held().color9(); }
  OdCmRawColor color10() const override { return held().color10(); }
  OdCmRawColor color11() const override { return held().color11(); }
  OdCmRawColor color12() const override { return held().color12(); }
  OdCmRawColor color13() const override { return held().color13(); }
  OdCmRawColor color14() const override { return held().color14(); }
  // Writes through to the target, so the change shows to everyone else who uses that object.
  void setFlags(OdUInt32 mask, bool on) override { held().setFlags(mask, on); }
  bool testFlags(OdUInt32 mask) const override { return held().testFlags(mask); }
  OdCmRawColor colorAt(int index) const override { return held().colorAt(index); }
  bool switchAt(int index) const override { return held().switchAt(index); }

  void setTarget(OdGiContextualColors* target) override {
    if (target != m_target.get()) m_target = target;
  }
  // Does not go through held(), so without a target this answers null where the queries raise an
  // error.
  OdGiContextualColors* target() const override { return m_target.get(); }
  OdGiContextualColors* targetObject() const override { return m_target.get(); }

  static OdRxObjectPtr pseudoConstructor() {
    return OdRxObjectPtr(OdRxObjectImpl<OdGiContextualColorsRedirImpl, OdGiContextualColorsRedir>::createObject());
  }

 private:
  OdGiContextualColors& held() const {
    if (!m_target) throw OdError(eNullObjectPointer);
    return *m_target;
  }

  OdGiContextualColorsPtr m_target;
};

// Packs a true colour word with 0xC2 in the top byte: rgb(255, 229, 0) gives 0xC2FFE500.
OdCmRawColor rgb(OdUInt8 r, OdUInt8 g, OdUInt8 b) {
  return OdCmRawColor(0xC2000000u | (OdUInt32(r) << 16) | (OdUInt32(g) << 8) | b);
}
// Packs an indexed colour word with 0xC3 in the top byte: index(7) gives 0xC3000007.
OdCmRawColor index(OdUInt16 i) { return OdCmRawColor(0xC3000000u | i); }

void OdGiContextualColorsImplImpl::setDefaultsForMode() {
  // The mode is used as a column number below, so anything outside 0 to 4 must leave here.
  if (m_mode < 0 || m_mode > 4) return;
  // Rows: colours 0-2, switches 0-2, colours 3-14; one column per mode.
  const OdCmRawColor blueGrey = rgb(157, 176, 234), purple = rgb(102, 102, 153), yellow = rgb(255, 229, 0),
                     steel = rgb(32, 105, 160), blue = rgb(51, 102, 255), salmon = rgb(255, 102, 102),
                     sky = rgb(166, 202, 240);
  // Row i is colour i and the column is the mode: mode 2 takes colour 3 from the third column of
  // the fourth row, index(7). The switches are not in the table but are set after it.
  const OdCmRawColor colors[15][5] = {
      {rgb(73, 79, 105), blueGrey, rgb(220, 220, 220), rgb(230, 230, 230), blueGrey},
      {rgb(50, 55, 72), blueGrey, rgb(202, 202, 202), rgb(215, 215, 215), blueGrey},
      {rgb(71, 77, 93), blueGrey, index(7), index(7), rgb(140, 140, 140)},
      {steel, index(153), index(7), index(153), index(153)},
      {yellow, index(153), index(7), index(153), index(153)},
      {index(153), purple, index(153), purple, purple},
      {index(153), purple, index(153), purple, purple},
      {index(153), purple, index(153), purple, purple},
      {yellow, yellow, yellow, yellow, yellow},
      {index(43), index(43), index(43), index(43), index(43)},
      {steel, yellow, yellow, yellow, yellow},
      {index(1), index(1), index(1), index(1), index(1)},
      {steel, blue, blue, blue, blue},
      {salmon, salmon, salmon, salmon, salmon},
      {index(153), sky, sky, sky, sky},
  };
  for (int i = 0; i < 15; ++i) m_colors[i] = colors[i][m_mode];
  m_switches[0] = false;
  m_switches[1] = false;
  // On in each palette but that of mode 1. The flags word is left alone.
  m_switches[2] = m_mode != 1;
}

// Takes over the colours and switches only. Flags and mode stay, so a later setDefaultsForMode
// brings back the palette of this object's own mode.
void OdGiContextualColorsImplImpl::copyContentsFrom(const OdRxObject* source) {
  OdGiContextualColorsPtr other;
  // The query result already carries a reference, so the smart pointer adopts it and does not add
  // a second. A null source, or one without this interface, ends in eNotApplicable with nothing
  // changed.
  if (source)
    other = OdGiContextualColorsPtr(
        static_cast<OdGiContextualColors*>(source->queryInterface(OdGiContextualColors::desc())), kOdAdopt);
  if (other.isNull()) throw OdError(eNotApplicable);
  // Everything is read before anything is written: a redirection source without a target raises
  // its error here, while this object is still whole.
  const OdCmRawColor first[3] = {other->color0(), other->color1(), other->color2()};
  const bool switches[3] = {other->switch0(), other->switch1(), other->switch2()};
  const OdCmRawColor rest[12] = {other->color3(),  other->color4(),  other->color5(),  other->color6(),
                                 other->color7(),  other->color8(),  other->color9(),  other->color10(),
                                 other->color11(), other->color12(), other->color13(), other->color14()};
  for (int i = 0; i < 3; ++i) setColorAt(i, first[i]);
  for (int i = 0; i < 3; ++i) setSwitchAt(i, switches[i]);
  // The first three colours are already in place, so rest[0] is colour 3 and rest[11] is colour
  // 14.
  for (int i = 0; i < 12; ++i) setColorAt(3 + i, rest[i]);
}

}  // namespace

// The common base is abstract and registers no constructor; the two classes below pass a
// pseudoConstructor, through which their runtime classes create the concrete objects.
ODRX_DEFINE_RTTI(OdGiContextualColors, OdRxObject, OD_T("OdGiContextualColors"))
ODRX_DEFINE_MEMBERS(OdGiContextualColorsImpl, OdGiContextualColors, OD_T("OdGiContextualColorsImpl"),
                    OdGiContextualColorsImplImpl::pseudoConstructor, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiContextualColorsRedir, OdGiContextualColors, OD_T("OdGiContextualColorsRedir"),
                    OdGiContextualColorsRedirImpl::pseudoConstructor, 0, 0, 0, OD_T(""), OD_T(""), 0)

OdGiContextualColorsPtr contextualColorsOf(const OdGiViewport* viewport) {
  // A null viewport and a viewport without an object both end in a null result, as does an object
  // that does not offer contextual colours.
  OdRxObject* object = viewport ? viewport->viewportObjectRef() : nullptr;
  if (!object) return OdGiContextualColorsPtr();
  return OdGiContextualColorsPtr(
      static_cast<OdGiContextualColors*>(object->queryInterface(OdGiContextualColors::desc())), kOdAdopt);
}
