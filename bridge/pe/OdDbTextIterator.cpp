/*
 * Wraps an OdTextIterator in a reference-counted object. createTextIterator() makes the object and
 * calls start() before handing it out, and the reading methods depend on that order because they
 * use the wrapped iterator without testing for it.
 */
#include "bridge/pe/OdDbTextIterator.h"

#include <optional>

#include "gi/interfaces/OdGiTextStyle.h"
#include "runtime/services/OdFont.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "text/fonts/OdTextIterator.h"

namespace {

class OdDbTextIteratorImpl : public OdDbTextIterator {
 public:
  void start(const OdChar* text, OdInt32 length, bool raw, OdInt32 codePage, const OdGiTextStyle* style) {
    // Without a style both font pointers stay null and are passed on as such.
    if (style) {
      m_font = style->font();
      m_bigFont = style->bigFont();
    }
    // The walk is over the caller's own units, so that a position it answers is an offset into them.
    m_iterator.emplace(text, length < -1 ? 0 : length, raw, codePage, m_font.get(), m_bigFont.get());
  }
  OdUInt16 nextChar() override { return m_iterator->readNextCode(); }
  const OdTextIterator& currentCharState() const override { return *m_iterator; }
  const OdChar* currentPosition() const override { return m_iterator->position(); }

 private:
  // The fonts are declared before the iterator, so they are destroyed after it and the raw
  // pointers it was given stay valid for its whole life.
  OdSmartPtr<OdFont> m_font;
  OdSmartPtr<OdFont> m_bigFont;
  std::optional<OdTextIterator> m_iterator;
};

}  // namespace

OdDbTextIteratorPtr createTextIterator(const OdChar* text, OdInt32 length, bool raw, OdInt32 codePage,
                                       const OdGiTextStyle* style) {
  OdSmartPtr<OdDbTextIteratorImpl> iterator = OdRxObjectImpl<OdDbTextIteratorImpl>::createObject();
  iterator->start(text, length, raw, codePage, style);
  return OdDbTextIteratorPtr(iterator.get());
}
