#include "text/fonts/OdCodePageNames.h"

#include "runtime/strings/OdCodePage.h"
#include "runtime/errors/OdError.h"

namespace {

// Id 45, "cnt", counts the real code pages and is still a valid entry.
constexpr const OdChar* kNames[kCodePageNameCount] = {
    u"undefined", u"ascii",     u"iso8859-1", u"iso8859-2", u"iso8859-3", u"iso8859-4", u"iso8859-5", u"iso8859-6",
    u"iso8859-7", u"iso8859-8", u"iso8859-9", u"dos437",    u"dos850",    u"dos852",    u"dos855",    u"dos857",
    u"dos860",    u"dos861",    u"dos863",    u"dos864",    u"dos865",    u"dos869",    u"dos932",    u"mac-roman",
    u"big5",      u"ksc5601",   u"johab",     u"dos866",    u"ansi_1250", u"ansi_1251", u"ansi_1252", u"gb2312",
    u"ansi_1253", u"ansi_1254", u"ansi_1255", u"ansi_1256", u"ansi_1257", u"ansi_874",  u"ansi_932",  u"ansi_936",
    u"ansi_949",  u"ansi_950",  u"ansi_1361", u"ansi_1200", u"ansi_1258", u"cnt"};

// The digit "1" to "5" and the double-byte page each names.
constexpr int kDigitPages[] = {38, 41, 40, 42, 39};

}  // namespace

int codePageFromName(const OdString& name) {
  // The engine's code page names, in either spelling; then the two names only fonts use.
  const int id = codePageIdFromName(name.wideChars(), name.getLength());
  if (id != 0 && id != 43) return id;
  OdString lower = name;
  lower.toLowerInPlace();
  if (lower.compareWith(kNames[43]) == 0) return 43;
  if (lower.compareWith(kNames[45]) == 0) return 45;
  return 0;
}

OdString codePageName(unsigned id) {
  if (id >= static_cast<unsigned>(kCodePageNameCount)) throw OdError(eInvalidInput);
  return OdString(kNames[id]);
}

int codePageFromEscapeDigit(OdChar digit) {
  if (digit >= u'1' && digit <= u'5') return kDigitPages[digit - u'1'];
  return 0;
}
