// The font libraries linked into the program, for a self-contained program: always there.
#include "platform/fonts/FontLibraries.h"

// Hands out two constant tables of pointers to the linked font functions, one for each library.
// The linker fills in the addresses, so nothing is opened, locked or tried again here, and neither
// accessor answers null. It defines the same two functions as FontLibrariesOpened.cpp, so a
// program can link only one of them.
const FreeTypeCalls* freeType() {
  // The initializers must follow the member order of FreeTypeCalls. A member added there but not
  // here would be a null pointer.
  static constexpr FreeTypeCalls kCalls{
      .initFreeType = &::FT_Init_FreeType,
      .doneFreeType = &::FT_Done_FreeType,
      .newMemoryFace = &::FT_New_Memory_Face,
      .doneFace = &::FT_Done_Face,
      .selectCharmap = &::FT_Select_Charmap,
      .getCharIndex = &::FT_Get_Char_Index,
      .getFirstChar = &::FT_Get_First_Char,
      .getNextChar = &::FT_Get_Next_Char,
      .loadGlyph = &::FT_Load_Glyph,
      .getSfntTable = &::FT_Get_Sfnt_Table,
      .loadSfntTable = &::FT_Load_Sfnt_Table,
      .outlineDecompose = &::FT_Outline_Decompose,
      .outlineGetBBox = &::FT_Outline_Get_BBox,
  };
  return &kCalls;
}

const FontConfigCalls* fontConfig() {
  // Static storage keeps the returned address valid for the whole process.
  static constexpr FontConfigCalls kCalls{
      .initLoadConfigAndFonts = &::FcInitLoadConfigAndFonts,
      .configDestroy = &::FcConfigDestroy,
      .configSubstitute = &::FcConfigSubstitute,
      .patternCreate = &::FcPatternCreate,
      .patternDestroy = &::FcPatternDestroy,
      .patternAddString = &::FcPatternAddString,
      .patternAddBool = &::FcPatternAddBool,
      .patternGetString = &::FcPatternGetString,
      .patternGetInteger = &::FcPatternGetInteger,
      .patternGetWithBinding = &::FcPatternGetWithBinding,
      .objectSetBuild = &::FcObjectSetBuild,
      .objectSetDestroy = &::FcObjectSetDestroy,
      .fontList = &::FcFontList,
      .fontSetDestroy = &::FcFontSetDestroy,
      .charSetCreate = &::FcCharSetCreate,
      .charSetAddChar = &::FcCharSetAddChar,
      .charSetDestroy = &::FcCharSetDestroy,
      .patternAddCharSet = &::FcPatternAddCharSet,
  };
  return &kCalls;
}
