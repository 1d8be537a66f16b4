#pragma once
// The font services: turn a text style's font names into font objects through the host's file
// search, font map and replacement rules, fall back to the built-in fonts, report each
// substitution once, and keep every resolved font in the font table's cache.

#include "runtime/services/OdFontDescription.h"
#include "runtime/services/OdFontServices.h"

class OdDbHostAppServices;

class OdDbFontServices : public OdFontServices {
 public:
  ODRX_DECLARE_MEMBERS(OdDbFontServices);

  void loadStyleFonts(OdGiTextStyle& style, OdDbDatabase* database) override;
  OdString fontFilePath(const OdGiTextStyle& style, OdDbDatabase* database) override;
  OdString bigFontFilePath(const OdGiTextStyle& style, OdDbDatabase* database) override;
  OdFontPtr defaultFont() override;
  bool readFontFamilyName(const OdString& path, OdFontDescription& description) override;

 protected:
  OdDbFontServices() = default;
  ~OdDbFontServices() override = default;
};

// "%ls%ls%ls%03d%03d": typeface + "_Font" (or file name + "_File"), bold, italic, character set,
// pitch and family.
OdString fontCacheKey(const OdFontDescription& description);
// The two FNTSUBST messages, once per replaced name for the whole run.
void reportFontSubstitution(const OdString& replacedName, OdDbHostAppServices* host, const OdString& replacementName,
                            const OdString& replacementPath);
// Forgets the names reported so far (the root module's end).
void clearReportedFontNames();
// The host services of a database (the base services for none).
OdDbHostAppServices* hostServicesOf(OdDbDatabase* database);

// A TrueType font of the installed fonts that draws the character, for a text whose own font lacks
// it (Cyrillic, Chinese or accented letters in a stroke font of ASCII letters only); null when no
// installed font has it. Each substitute font is made once and kept in the font table.
OdFontPtr substituteFontForCharacter(OdUInt16 code);
