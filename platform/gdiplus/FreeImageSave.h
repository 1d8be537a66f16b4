#pragma once
// FreeImage_Save without its unchecked writes: the file is encoded in memory and written with every
// step checked (platform/FileWrite.h), so a full disk fails the save with its reason.

#include <FreeImage.h>

#include <string>

#include "platform/FileWrite.h"

inline bool saveFreeImageChecked(FREE_IMAGE_FORMAT format, FIBITMAP* dib, const std::string& path, int flags) {
  FIMEMORY* memory = FreeImage_OpenMemory();
  if (!memory) return false;
  BYTE* bytes = nullptr;
  DWORD size = 0;
  const bool encoded = FreeImage_SaveToMemory(format, dib, memory, flags) == TRUE &&
                       FreeImage_AcquireMemory(memory, &bytes, &size) == TRUE;
  const bool written = encoded && writeWholeFile(path, bytes, size);
  FreeImage_CloseMemory(memory);
  return written;
}
