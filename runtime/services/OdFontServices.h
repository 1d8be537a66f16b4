#pragma once
// The service through which text styles find fonts. The text library installs the one
// implementation under the name "OdDbFontServices"; styles reach it through this interface.

#include "runtime/services/OdFont.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/strings/OdString.h"

class OdGiTextStyle;
class OdDbDatabase;
struct OdFontDescription;

class OdFontServices : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdFontServices);

  // Virtual operations in their fixed order, after those of OdRxObject.
  // Resolves the style's font and big font and stores them with their paths in the style.
  virtual void loadStyleFonts(OdGiTextStyle& style, OdDbDatabase* database) = 0;
  // The full path of the style's font file as the search finds it, or empty; loads nothing.
  virtual OdString fontFilePath(const OdGiTextStyle& style, OdDbDatabase* database) = 0;
  virtual OdString bigFontFilePath(const OdGiTextStyle& style, OdDbDatabase* database) = 0;
  // The built-in default text font.
  virtual OdFontPtr defaultFont() = 0;
  // The family name, bold and italic of a TrueType, OpenType or collection file.
  virtual bool readFontFamilyName(const OdString& path, OdFontDescription& description) = 0;

 protected:
  OdFontServices() = default;
  ~OdFontServices() override = default;
};

ODRX_DEFINE_RTTI_INLINE(OdFontServices, OdRxObject, OD_T("OdFontServices"))

using OdFontServicesPtr = OdSmartPtr<OdFontServices>;
