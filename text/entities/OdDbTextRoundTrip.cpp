// Strike-through codes ("%%K", "%%k") that files up to AC1024 cannot hold: on save the stripped
// string is stored and the full one parked in the round-trip xrecord; on load it comes back when
// the stored string was not edited in between.

#include <cmath>
#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbWrongKindLinks.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/nongraphical/OdDbField.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "runtime/strings/OdAnsiString.h"
#include "runtime/strings/OdCodePage.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "text/entities/OdDbText.h"
#include "text/entities/OdDbTextImpl.h"
#include "text/entities/OdDbTextStrike.h"

namespace {

const OdChar* const kStrikeKey = OD_T("ACAD_STRIKETHROUGH_RT");

std::u16string toStd(const OdString& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.getLength())); }

void replaceAll(std::u16string& s, const std::u16string& from, const std::u16string& to) {
  for (std::size_t at = s.find(from); at != std::u16string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

int textDrawingCodePage(const OdDbDatabase* db) { return db ? static_cast<int>(db->getDWGCODEPAGE()) : 0; }

}  // namespace

double wideTextChecksum(const OdString& text) { return OdDbField::textChecksum(text); }

double narrowTextChecksum(const OdAnsiString& text) {
  double sum = 0.0;
  const char* p = text.c_str();
  for (int i = 0; i < text.length(); ++i)
    sum += static_cast<double>(i + 1) * static_cast<double>(static_cast<signed char>(p[i]));
  return sum;
}

OdString stripStrikeThroughCodes(const OdString& text) {
  std::u16string s = toStd(text);
  const std::u16string sentinel = {char16_t(0xFFFE), char16_t(0xEFFE), char16_t(0xEFFE)};
  replaceAll(s, u"%%%", sentinel);
  replaceAll(s, u"%%K", u"");
  replaceAll(s, u"%%k", u"");
  replaceAll(s, sentinel, u"%%%");
  return OdString(s.c_str(), static_cast<int>(s.size()));
}

void OdDbTextImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDb2dEntityImpl::downgradeForSave(object, format, version);
  if (!object || !object->isDatabaseResident() || version > 29) return;
  if (toStd(m_text).find(u"%%K") == std::u16string::npos) return;
  const OdString stripped = stripStrikeThroughCodes(m_text);
  if (stripped == m_text) return;
  object->upgradeToWrite();
  OdResBufPtr chain = OdResBuf::newWithString(102, OdString(kStrikeKey));
  OdResBufPtr last = chain;
  last = last->linkNext(OdResBuf::newWithDouble(40, wideTextChecksum(stripped)).get());
  last->linkNext(OdResBuf::newWithString(1, m_text).get());
  odDbParkRoundTripItems(object, chain.get());
  m_text = stripped;
}

void OdDbTextImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDb2dEntityImpl::upgradeAfterLoad(object, format, version);
  if (!object) return;
  if (m_pDatabase)
    odDbDropLinkOfWrongKind(m_pDatabase, OdString(OD_T("text style link")), m_id, m_styleId,
                            OD_T("AcDbTextStyleTableRecord"), m_pDatabase->getTEXTSTYLE());
  restoreStrikeThrough(object, version);
  if (version <= 25) decodeForBigFontCodePage(object);
  // A text read from DXF is realigned when the host asks for it.
  if (format == 0 || (m_horizontalMode == 0 && m_verticalMode == 0) || !m_pDatabase) return;
  OdDbText* text = dynamic_cast<OdDbText*>(object);
  OdDbHostAppServices* services = m_pDatabase->appServices();
  if (text && services && services->getDxfTextAdjustAlignment() && !effectiveStyleId().isNull()) {
    object->upgradeToWrite();
    const OdGePoint3d stored = text->basePoint();
    const OdGeFlatPoint storedOcs = m_position;
    text->recomputeAlignment(m_pDatabase);
    // A first point that agrees with its alignment point holds the writer's own measure of the
    // text, which ours, often in another face, only comes near: it stays. A stale one is moved.
    if (storedFirstPointAgrees(storedOcs)) text->setBasePoint(stored);
  }
}

void OdDbTextImpl::decodeForBigFontCodePage(OdDbObject* object) {
  if (!m_pDatabase || m_text.isEmpty()) return;
  const OdDbObjectId styleId = effectiveStyleId();
  OdDbObjectPtr styleObject = styleId.isNull() ? OdDbObjectPtr() : styleId.fetchObject(OdDb::kForRead);
  const OdDbTextStyleTableRecord* style = asTextStyleRecord(styleObject.get());
  if (!style) return;
  const OdString bigName = style->bigFontFileName();
  const int big = bigName.isEmpty() ? 0 : bigFontCodePage(bigName.c_str());
  const int drawing = textDrawingCodePage(m_pDatabase);
  if (big == 0 || big == drawing) return;
  // The bytes were read in the drawing's code page; they are the big font's.
  const OdAnsiString narrow(m_text, drawing);
  const OdString decoded(OdAnsiString(narrow.c_str(), narrow.length(), big));
  if (decoded == m_text) return;
  object->upgradeToWrite();
  m_text = decoded;
}

void OdDbTextImpl::restoreStrikeThrough(OdDbObject* object, int version) {
  OdDbRoundTripReader reader(object);
  if (!reader.hasContainer()) return;
  OdResBufPtr previous;
  OdResBufPtr marker = reader.findEntry(OdString(kStrikeKey), previous);
  if (marker.isNull()) return;
  bool haveCheck = false, haveFull = false;
  double check = 0.0;
  OdString full;
  int count = 1;
  // The entry's items run to the next marker; the chain is finite, the bound keeps it so.
  OdResBufPtr item = marker->next();
  for (int guard = 0; !item.isNull() && item->typeCode() != 102 && guard < 4096; ++guard, item = item->next()) {
    ++count;
    switch (item->typeCode()) {
      case 40:
        check = item->doubleValue();
        haveCheck = true;
        break;
      case 1:
        full = item->stringValue();
        haveFull = true;
        break;
      case 340: {
        // Only an object made for the round trip and owned by this text is erased: an id in a
        // file could name any object, the text itself included.
        const OdDbObjectId id = item->objectIdValue(m_pDatabase);
        if (id.isNull() || id == m_id) break;
        OdDbObjectPtr named = id.fetchObject(OdDb::kForRead);
        if (named.isNull() || named->recordedOwnerId() != m_id) break;
        named->upgradeToWrite();
        named->setErasedState(true);
        break;
      }
      default: break;
    }
  }
  if (haveFull && haveCheck) {
    if (version > 26) {
      if (std::fabs(wideTextChecksum(m_text) - check) <= 1e-10) m_text = full;
    } else {
      const int codePage = textDrawingCodePage(m_pDatabase);
      const OdAnsiString narrow(m_text, codePage);
      if (std::fabs(narrowTextChecksum(narrow) - check) <= 1e-10) m_text = full;
    }
  }
  reader.removeItems(previous, count);
  reader.finish(true);
}
