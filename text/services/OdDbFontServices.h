#pragma once
// The font services: turn a text style's font names into font objects through the host's file
// search, font map and replacement rules, fall back to the built-in fonts, report each
// substitution once, and keep the fonts made in the font table's cache: those of files by the file,
// the installed ones by the style's key. The search itself runs for every style of every drawing.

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

// What draws a character that a text's own font lacks, and the factor that takes its units to the
// font's: for a shape font the built-in strokes of the character when they have it, else (and for
// a TrueType font) a TrueType font of the installed ones, a plain sans face first (for a shape
// font a thin one, filled among the strokes as TrueType text is); its East-Asian characters fill a
// shape font's cell as a big font's do, others match the capital height, and beside the standard
// text font's stand-in they take the cell of its letters. The font is null when nothing draws the
// character. unicode is the character's code point (the code a non-Unicode font is asked for may
// be one of the text's code page).
struct OdCharacterStandIn {
  OdFontPtr font;
  double scale = 1.0;
  bool trueType = false;
  // Along the line, in the font's units: the glyph's x stretched by widthScale after the scale and
  // moved by shiftX, and the pen advanced by advance when it is not negative (else by the glyph's
  // own advance times the scale).
  double widthScale = 1.0;
  double shiftX = 0.0;
  double advance = -1.0;
};
OdCharacterStandIn standInForCharacter(const OdFont* font, OdUInt16 unicode);
