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
    if (text && length == -1)
      m_text = OdString(text);
    else if (text && length > 0)
      m_text = OdString(text, length);
    if (style) {
      m_font = style->font();
      m_bigFont = style->bigFont();
    }
    // The copy ends at its own terminating zero.
    m_iterator.emplace(m_text.c_str(), -1, raw, codePage, m_font.get(), m_bigFont.get());
  }
  OdUInt16 nextChar() override { return m_iterator->readNextCode(); }
  const OdTextIterator& currentCharState() const override { return *m_iterator; }
  const OdChar* currentPosition() const override { return m_iterator->position(); }

 private:
  OdString m_text;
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
