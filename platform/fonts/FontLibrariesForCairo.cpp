// The FreeType and fontconfig functions that cairo's archive names, for the programs that open the
// two libraries when a font is first needed (FontLibrariesOpened.cpp). Cairo's font code is linked
// with its drawing code but never runs here (texts reach cairo as paths), yet its references alone
// would make every process load both libraries and theirs at start. Each function is defined here
// and forwards to the library, opened on its first call; without the library each answers as the
// library does for a font it cannot use. A program that exports its symbols must not export these
// (the libraries' own calls to their functions would reach them): app/CMakeLists.txt keeps them out.

#include <dlfcn.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_FONT_FORMATS_H
#include FT_LCD_FILTER_H
#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include <fontconfig/fontconfig.h>
#include <fontconfig/fcfreetype.h>

namespace {

// Defines C functions under the libraries' own names and passes each call on to the function of
// that name in the shared library. One table of signatures generates them all, through a macro for
// functions with a result and another for those without. On its first call a function asks
// freeTypeLibrary or fontConfigLibrary for a handle, which openLibrary obtains, has resolve look
// up its name there, and keeps the pointer in a static of its own; later calls go straight through
// that pointer. A null pointer is kept in the same way, and then the call gives its fallback or
// does nothing.
void* openLibrary(const char* soname) { return dlopen(soname, RTLD_NOW | RTLD_LOCAL); }

// The table names this function without calling it, and the macros add the parentheses inside the
// initializer of a static, so the library is opened by the first forwarded call and not at start.
// It must therefore keep taking no arguments. For example, the FT_Done_Face row expands to
// resolve<FT_Error(*)(FT_Face)>(freeTypeLibrary(), "FT_Done_Face").
void* freeTypeLibrary() {
  // A local static is initialized once even when several threads arrive together, so no lock is
  // needed. A null result is stored too: after a failed open the library is not tried again in
  // this process. The handle is never closed, because the pointers kept by the forwarding
  // functions point into the library. The loader counts repeated opens of one library, so a handle
  // that FontLibrariesOpened.cpp holds for this name refers to the same loaded copy.
  static void* const handle = openLibrary("libfreetype.so.6");
  return handle;
}

// Serves the rows whose names begin with Fc, including FcFreeTypeCharIndex and FcPatternGetFTFace,
// which deal in FreeType faces but are fontconfig's functions. It is separate from freeTypeLibrary
// so that either library can be absent while calls to the other still go through.
void* fontConfigLibrary() {
  // RTLD_NOW makes a library with unresolved symbols fail here, where the failure becomes a
  // fallback, rather than in the middle of a later call. RTLD_LOCAL keeps its names out of the
  // global lookup; dlsym finds them all the same, because it is given the handle.
  static void* const handle = openLibrary("libfontconfig.so.1");
  return handle;
}

// Function cannot be deduced from the arguments, so the caller has to name it. Nothing compares it
// with the symbol found at run time; the check comes from the headers included above, since a
// table row whose parameters differ from the header's declaration of that C function does not
// compile.
template <typename Function>
Function resolve(void* handle, const char* name) {
  // The handle is tested first because glibc defines RTLD_DEFAULT as a null pointer: dlsym with a
  // null handle would search the program's global names, where it could find the forwarding
  // function itself and have it call itself without end. With a real handle the search covers that
  // library and its dependencies. A name the library lacks gives null just as an absent library
  // does, but for that one function only, whereas Resolver in FontLibrariesOpened.cpp then rejects
  // the whole library.
  return handle ? reinterpret_cast<Function>(dlsym(handle, name)) : nullptr;
}

// FT_Err_Cannot_Open_Resource: what FreeType answers for a face it cannot open.
constexpr FT_Error kNoFreeType = 0x01;

}  // namespace

// R(library, result, name, parameters, arguments, answer without the library); V for those
// without a result.
// clang-format off
#define RASTOVA_CAIRO_FONT_FUNCTIONS(R, V) \
  R(freeTypeLibrary, FT_Error, FT_Bitmap_Convert, (FT_Library library, const FT_Bitmap* source, FT_Bitmap* target, FT_Int alignment), (library, source, target, alignment), kNoFreeType) \
  R(freeTypeLibrary, FT_Error, FT_Bitmap_Done, (FT_Library library, FT_Bitmap* bitmap), (library, bitmap), kNoFreeType) \
  V(freeTypeLibrary, FT_Bitmap_New, (FT_Bitmap* abitmap), (abitmap)) \
  R(freeTypeLibrary, FT_Error, FT_Done_Face, (FT_Face face), (face), kNoFreeType) \
  R(freeTypeLibrary, FT_Error, FT_Done_FreeType, (FT_Library library), (library), kNoFreeType) \
  R(freeTypeLibrary, FT_Error, FT_Done_MM_Var, (FT_Library library, FT_MM_Var* amaster), (library, amaster), kNoFreeType) \
  R(freeTypeLibrary, FT_ULong, FT_Get_First_Char, (FT_Face face, FT_UInt* agindex), (face, agindex), 0) \
  R(freeTypeLibrary, FT_Error, FT_Get_Glyph_Name, (FT_Face face, FT_UInt glyph_index, FT_Pointer buffer, FT_UInt buffer_max), (face, glyph_index, buffer, buffer_max), kNoFreeType) \
  R(freeTypeLibrary, FT_Error, FT_Get_MM_Var, (FT_Face face, FT_MM_Var** amaster), (face, amaster), kNoFreeType) \
  R(freeTypeLibrary, FT_ULong, FT_Get_Next_Char, (FT_Face face, FT_ULong char_code, FT_UInt* agindex), (face, char_code, agindex), 0) \
  R(freeTypeLibrary, FT_Error, FT_Get_Var_Blend_Coordinates, (FT_Face face, FT_UInt num_coords, FT_Fixed* coords), (face, num_coords, coords), kNoFreeType) \
  R(freeTypeLibrary, FT_Error, FT_Get_Var_Design_Coordinates, (FT_Face face, FT_UInt num_coords, FT_Fixed* coords), (face, num_coords, coords), kNoFreeType) \
  R(freeTypeLibrary, const char*, FT_Get_X11_Font_Format, (FT_Face face), (face), nullptr) \
  V(freeTypeLibrary, FT_GlyphSlot_Embolden, (FT_GlyphSlot slot), (slot)) \
  V(freeTypeLibrary, FT_GlyphSlot_Oblique, (FT_GlyphSlot slot), (slot)) \
  R(freeTypeLibrary, FT_Error, FT_Init_FreeType, (FT_Library* alibrary), (alibrary), kNoFreeType) \
  R(freeTypeLibrary, FT_Error, FT_Library_SetLcdFilter, (FT_Library library, FT_LcdFilter filter), (library, filter), kNoFreeType) \
  R(freeTypeLibrary, FT_Error, FT_Load_Glyph, (FT_Face face, FT_UInt glyph_index, FT_Int32 load_flags), (face, glyph_index, load_flags), kNoFreeType) \
  R(freeTypeLibrary, FT_Error, FT_Load_Sfnt_Table, (FT_Face face, FT_ULong tag, FT_Long offset, FT_Byte* buffer, FT_ULong* length), (face, tag, offset, buffer, length), kNoFreeType) \
  R(freeTypeLibrary, FT_Error, FT_New_Face, (FT_Library library, const char* filepathname, FT_Long face_index, FT_Face* aface), (library, filepathname, face_index, aface), kNoFreeType) \
  R(freeTypeLibrary, FT_Error, FT_Outline_Decompose, (FT_Outline* outline, const FT_Outline_Funcs* func_interface, void* user), (outline, func_interface, user), kNoFreeType) \
  V(freeTypeLibrary, FT_Outline_Get_CBox, (const FT_Outline* outline, FT_BBox* acbox), (outline, acbox)) \
  V(freeTypeLibrary, FT_Outline_Transform, (const FT_Outline* outline, const FT_Matrix* matrix), (outline, matrix)) \
  V(freeTypeLibrary, FT_Outline_Translate, (const FT_Outline* outline, FT_Pos xOffset, FT_Pos yOffset), (outline, xOffset, yOffset)) \
  R(freeTypeLibrary, FT_Error, FT_Render_Glyph, (FT_GlyphSlot slot, FT_Render_Mode render_mode), (slot, render_mode), kNoFreeType) \
  R(freeTypeLibrary, FT_Error, FT_Set_Char_Size, (FT_Face face, FT_F26Dot6 char_width, FT_F26Dot6 char_height, FT_UInt horz_resolution, FT_UInt vert_resolution), (face, char_width, char_height, horz_resolution, vert_resolution), kNoFreeType) \
  V(freeTypeLibrary, FT_Set_Transform, (FT_Face face, FT_Matrix* matrix, FT_Vector* delta), (face, matrix, delta)) \
  R(freeTypeLibrary, FT_Error, FT_Set_Var_Design_Coordinates, (FT_Face face, FT_UInt num_coords, FT_Fixed* coords), (face, num_coords, coords), kNoFreeType) \
  V(freeTypeLibrary, FT_Vector_Transform, (FT_Vector* vector, const FT_Matrix* matrix), (vector, matrix)) \
  R(fontConfigLibrary, FcConfig*, FcConfigGetCurrent, (void), (), nullptr) \
  R(fontConfigLibrary, FcBool, FcConfigSubstitute, (FcConfig* config, FcPattern* p, FcMatchKind kind), (config, p, kind), FcFalse) \
  V(fontConfigLibrary, FcDefaultSubstitute, (FcPattern* pattern), (pattern)) \
  R(fontConfigLibrary, FcPattern*, FcFontMatch, (FcConfig* config, FcPattern* p, FcResult* result), (config, p, result), nullptr) \
  R(fontConfigLibrary, FT_UInt, FcFreeTypeCharIndex, (FT_Face face, FcChar32 ucs4), (face, ucs4), 0) \
  R(fontConfigLibrary, FcBool, FcInitBringUptoDate, (void), (), FcFalse) \
  R(fontConfigLibrary, FcBool, FcPatternAddBool, (FcPattern* p, const char* object, FcBool b), (p, object, b), FcFalse) \
  R(fontConfigLibrary, FcBool, FcPatternAddDouble, (FcPattern* p, const char* object, double d), (p, object, d), FcFalse) \
  R(fontConfigLibrary, FcBool, FcPatternAddInteger, (FcPattern* p, const char* object, int i), (p, object, i), FcFalse) \
  R(fontConfigLibrary, FcBool, FcPatternAddString, (FcPattern* p, const char* object, const FcChar8* s), (p, object, s), FcFalse) \
  R(fontConfigLibrary, FcPattern*, FcPatternCreate, (void), (), nullptr) \
  R(fontConfigLibrary, FcBool, FcPatternDel, (FcPattern* p, const char* object), (p, object), FcFalse) \
  V(fontConfigLibrary, FcPatternDestroy, (FcPattern* p), (p)) \
  R(fontConfigLibrary, FcPattern*, FcPatternDuplicate, (const FcPattern* p), (p), nullptr) \
  R(fontConfigLibrary, FcResult, FcPatternGet, (const FcPattern* p, const char* object, int id, FcValue* v), (p, object, id, v), FcResultNoMatch) \
  R(fontConfigLibrary, FcResult, FcPatternGetBool, (const FcPattern* p, const char* object, int n, FcBool* b), (p, object, n, b), FcResultNoMatch) \
  R(fontConfigLibrary, FcResult, FcPatternGetFTFace, (const FcPattern* p, const char* object, int n, FT_Face* f), (p, object, n, f), FcResultNoMatch) \
  R(fontConfigLibrary, FcResult, FcPatternGetInteger, (const FcPattern* p, const char* object, int n, int* i), (p, object, n, i), FcResultNoMatch) \
  R(fontConfigLibrary, FcResult, FcPatternGetString, (const FcPattern* p, const char* object, int n, FcChar8** s), (p, object, n, s), FcResultNoMatch)
// clang-format on

// clang-format off
#define RASTOVA_FORWARD_RESULT(library, result, name, parameters, arguments, fallback)                   \
  extern "C" result name parameters {                                                                    \
    static const auto forward = resolve<result(*) parameters>(library(), #name);                          \
    return forward ? forward arguments : fallback;                                                       \
  }
// clang-format on
// clang-format off
#define RASTOVA_FORWARD_VOID(library, name, parameters, arguments)                                         \
  extern "C" void name parameters {                                                                      \
    static const auto forward = resolve<void(*) parameters>(library(), #name);                            \
    if (forward) forward arguments;                                                                      \
  }
// clang-format on

RASTOVA_CAIRO_FONT_FUNCTIONS(RASTOVA_FORWARD_RESULT, RASTOVA_FORWARD_VOID)
