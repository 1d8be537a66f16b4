#pragma once
// The entry points of FreeType and fontconfig. A program links one of two bindings for them,
// chosen by its link (rastova_platform in platform/CMakeLists.txt): FontLibrariesOpened.cpp opens
// the shared libraries when a font is first needed rather than at every start (most runs of the
// tools read no font file, and loading the two libraries with theirs costs a short run more than
// its own work); FontLibrariesLinked.cpp answers the libraries linked into a self-contained program,
// where they cost next to nothing at start and spare a run that needs a font the loading of seven shared
// libraries. Only the font sources include this header.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include <fontconfig/fontconfig.h>

struct FreeTypeCalls {
  decltype(&::FT_Init_FreeType) initFreeType;
  decltype(&::FT_Done_FreeType) doneFreeType;
  decltype(&::FT_New_Memory_Face) newMemoryFace;
  decltype(&::FT_Done_Face) doneFace;
  decltype(&::FT_Select_Charmap) selectCharmap;
  decltype(&::FT_Get_Char_Index) getCharIndex;
  decltype(&::FT_Get_First_Char) getFirstChar;
  decltype(&::FT_Get_Next_Char) getNextChar;
  decltype(&::FT_Load_Glyph) loadGlyph;
  decltype(&::FT_Get_Sfnt_Table) getSfntTable;
  decltype(&::FT_Load_Sfnt_Table) loadSfntTable;
  decltype(&::FT_Outline_Decompose) outlineDecompose;
  decltype(&::FT_Outline_Get_BBox) outlineGetBBox;
};

struct FontConfigCalls {
  decltype(&::FcInitLoadConfigAndFonts) initLoadConfigAndFonts;
  decltype(&::FcConfigDestroy) configDestroy;
  decltype(&::FcConfigSubstitute) configSubstitute;
  decltype(&::FcPatternCreate) patternCreate;
  decltype(&::FcPatternDestroy) patternDestroy;
  decltype(&::FcPatternAddString) patternAddString;
  decltype(&::FcPatternAddBool) patternAddBool;
  decltype(&::FcPatternGetString) patternGetString;
  decltype(&::FcPatternGetInteger) patternGetInteger;
  decltype(&::FcPatternGetWithBinding) patternGetWithBinding;
  decltype(&::FcObjectSetBuild) objectSetBuild;
  decltype(&::FcObjectSetDestroy) objectSetDestroy;
  decltype(&::FcFontList) fontList;
  decltype(&::FcFontSetDestroy) fontSetDestroy;
  decltype(&::FcCharSetCreate) charSetCreate;
  decltype(&::FcCharSetAddChar) charSetAddChar;
  decltype(&::FcCharSetDestroy) charSetDestroy;
  decltype(&::FcPatternAddCharSet) patternAddCharSet;
};

// The library's entry points, opened once for the process; null when it is not installed or
// lacks one of them (then no TrueType font opens, or no family matches).
const FreeTypeCalls* freeType();
const FontConfigCalls* fontConfig();
