// FreeImage opened when a picture is first read or written in a format of its own, in place of
// linking it: it brings some twenty libraries (camera raw, OpenEXR, JPEG XR, ...) that a job
// writing PNG or metafiles never uses, and loading them is most of a short job's start-up. Each
// function of the library that the system calls is defined here and forwards to the library;
// without the library each answers as it does for a picture it cannot make (null, false, 0). A
// program that exports its symbols must not export these (the library's own calls to its functions,
// its start-up among them, would reach them): app/CMakeLists.txt keeps them out.

#include <FreeImage.h>

#include <cstdarg>

#include "platform/ImageLibrary.h"
#include "platform/OpenedLibrary.h"

namespace {

using TiffHandler = void (*)(const char*, const char*, va_list);

// libtiff, which reads FreeImage's TIFF pictures, writes a line on standard error for every field
// it does not know (the EXIF tags of a valid picture among them). What it says is for the caller to
// tell: a picture that does not decode is said by the program, naming it, and one read whole needs
// no word. Its handlers are set through FreeImage's own link to it, before any picture is read.
void quietTiffOf(const OpenedLibrary& freeImage) {
  using SetHandler = TiffHandler (*)(TiffHandler);
  for (const char* name : {"TIFFSetErrorHandler", "TIFFSetWarningHandler"})
    if (const auto set = freeImage.resolve<SetHandler>(name)) set(nullptr);
}

const OpenedLibrary& library() {
  static const OpenedLibrary opened({kImageLibrary, "libfreeimage.so"}, quietTiffOf);
  return opened;
}

}  // namespace

// The functions the system calls: R(result, name, parameters, arguments, answer without the
// library); V for those without a result.
// clang-format off
#define RASTOVA_FREEIMAGE_FUNCTIONS(R, V) \
  R(BOOL, FreeImage_AcquireMemory, (FIMEMORY *stream, BYTE **data, DWORD *size_in_bytes), (stream, data, size_in_bytes), FALSE) \
  R(FIBITMAP*, FreeImage_Allocate, (int width, int height, int bpp, unsigned red_mask, unsigned green_mask, unsigned blue_mask), (width, height, bpp, red_mask, green_mask, blue_mask), nullptr) \
  V(FreeImage_CloseMemory, (FIMEMORY *stream), (stream)) \
  R(FIBITMAP*, FreeImage_ColorQuantize, (FIBITMAP *dib, FREE_IMAGE_QUANTIZE quantize), (dib, quantize), nullptr) \
  R(FIBITMAP*, FreeImage_ConvertTo24Bits, (FIBITMAP *dib), (dib), nullptr) \
  R(FIBITMAP*, FreeImage_ConvertTo32Bits, (FIBITMAP *dib), (dib), nullptr) \
  R(FIBITMAP*, FreeImage_ConvertTo8Bits, (FIBITMAP *dib), (dib), nullptr) \
  R(FIBITMAP*, FreeImage_ConvertToStandardType, (FIBITMAP *src, BOOL scale_linear), (src, scale_linear), nullptr) \
  R(BOOL, FreeImage_FIFSupportsNoPixels, (FREE_IMAGE_FORMAT fif), (fif), FALSE) \
  R(BOOL, FreeImage_FIFSupportsReading, (FREE_IMAGE_FORMAT fif), (fif), FALSE) \
  R(BOOL, FreeImage_FlipHorizontal, (FIBITMAP *dib), (dib), FALSE) \
  R(BOOL, FreeImage_FlipVertical, (FIBITMAP *dib), (dib), FALSE) \
  R(unsigned, FreeImage_GetBPP, (FIBITMAP *dib), (dib), 0) \
  R(unsigned, FreeImage_GetColorsUsed, (FIBITMAP *dib), (dib), 0) \
  R(unsigned, FreeImage_GetDotsPerMeterX, (FIBITMAP *dib), (dib), 0) \
  R(unsigned, FreeImage_GetDotsPerMeterY, (FIBITMAP *dib), (dib), 0) \
  R(const char*, FreeImage_GetFIFDescription, (FREE_IMAGE_FORMAT fif), (fif), nullptr) \
  R(const char*, FreeImage_GetFIFExtensionList, (FREE_IMAGE_FORMAT fif), (fif), nullptr) \
  R(FREE_IMAGE_FORMAT, FreeImage_GetFIFFromFilename, (const char *filename), (filename), FIF_UNKNOWN) \
  R(FREE_IMAGE_FORMAT, FreeImage_GetFileType, (const char *filename, int size), (filename, size), FIF_UNKNOWN) \
  R(FREE_IMAGE_FORMAT, FreeImage_GetFileTypeFromHandle, (FreeImageIO *io, fi_handle handle, int size), (io, handle, size), FIF_UNKNOWN) \
  R(unsigned, FreeImage_GetHeight, (FIBITMAP *dib), (dib), 0) \
  R(FREE_IMAGE_TYPE, FreeImage_GetImageType, (FIBITMAP *dib), (dib), FIT_UNKNOWN) \
  R(BOOL, FreeImage_GetMetadata, (FREE_IMAGE_MDMODEL model, FIBITMAP *dib, const char *key, FITAG **tag), (model, dib, key, tag), FALSE) \
  R(RGBQUAD*, FreeImage_GetPalette, (FIBITMAP *dib), (dib), nullptr) \
  R(unsigned, FreeImage_GetPitch, (FIBITMAP *dib), (dib), 0) \
  R(BOOL, FreeImage_GetPixelColor, (FIBITMAP *dib, unsigned x, unsigned y, RGBQUAD *value), (dib, x, y, value), FALSE) \
  R(BOOL, FreeImage_GetPixelIndex, (FIBITMAP *dib, unsigned x, unsigned y, BYTE *value), (dib, x, y, value), FALSE) \
  R(BYTE*, FreeImage_GetScanLine, (FIBITMAP *dib, int scanline), (dib, scanline), nullptr) \
  R(DWORD, FreeImage_GetTagCount, (FITAG *tag), (tag), 0) \
  R(FREE_IMAGE_MDTYPE, FreeImage_GetTagType, (FITAG *tag), (tag), FIDT_NOTYPE) \
  R(const void*, FreeImage_GetTagValue, (FITAG *tag), (tag), nullptr) \
  R(unsigned, FreeImage_GetWidth, (FIBITMAP *dib), (dib), 0) \
  R(BOOL, FreeImage_HasPixels, (FIBITMAP *dib), (dib), FALSE) \
  R(int, FreeImage_IsPluginEnabled, (FREE_IMAGE_FORMAT fif), (fif), 0) \
  R(FIBITMAP*, FreeImage_Load, (FREE_IMAGE_FORMAT fif, const char *filename, int flags), (fif, filename, flags), nullptr) \
  R(FIBITMAP*, FreeImage_LoadFromHandle, (FREE_IMAGE_FORMAT fif, FreeImageIO *io, fi_handle handle, int flags), (fif, io, handle, flags), nullptr) \
  R(FIMEMORY*, FreeImage_OpenMemory, (BYTE *data, DWORD size_in_bytes), (data, size_in_bytes), nullptr) \
  R(FIBITMAP*, FreeImage_Rotate, (FIBITMAP *dib, double angle, const void *bkcolor), (dib, angle, bkcolor), nullptr) \
  R(BOOL, FreeImage_Save, (FREE_IMAGE_FORMAT fif, FIBITMAP *dib, const char *filename, int flags), (fif, dib, filename, flags), FALSE) \
  R(BOOL, FreeImage_SaveToHandle, (FREE_IMAGE_FORMAT fif, FIBITMAP *dib, FreeImageIO *io, fi_handle handle, int flags), (fif, dib, io, handle, flags), FALSE) \
  R(BOOL, FreeImage_SaveToMemory, (FREE_IMAGE_FORMAT fif, FIBITMAP *dib, FIMEMORY *stream, int flags), (fif, dib, stream, flags), FALSE) \
  V(FreeImage_SetDotsPerMeterX, (FIBITMAP *dib, unsigned res), (dib, res)) \
  V(FreeImage_SetDotsPerMeterY, (FIBITMAP *dib, unsigned res), (dib, res)) \
  V(FreeImage_Unload, (FIBITMAP *dib), (dib))
// clang-format on

// clang-format off
#define RASTOVA_FORWARD(result, name, parameters, arguments, fallback)  \
  extern "C" result DLL_CALLCONV name parameters {         \
    static std::atomic<decltype(&name)> resolved{nullptr};               \
    const auto target = openedFunction(library(), resolved, #name);     \
    return target ? target arguments : fallback;                        \
  }
// clang-format on
// clang-format off
#define RASTOVA_FORWARD_VOID(name, parameters, arguments)   \
  extern "C" void DLL_CALLCONV name parameters { \
    static std::atomic<decltype(&name)> resolved{nullptr};   \
    const auto target = openedFunction(library(), resolved, #name); \
    if (target) target arguments;                           \
  }
// clang-format on
RASTOVA_FREEIMAGE_FUNCTIONS(RASTOVA_FORWARD, RASTOVA_FORWARD_VOID)

// The shared library starts and ends itself when it is loaded and unloaded; a start asked of it
// here would only count up and down beside its own.
extern "C" void DLL_CALLCONV FreeImage_Initialise(BOOL) {}
extern "C" void DLL_CALLCONV FreeImage_DeInitialise() {}
