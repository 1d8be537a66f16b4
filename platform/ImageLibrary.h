#pragma once
// The image library that reads pictures, opened on first use (freeimage/FreeImageOpened.cpp).

#include <string>

// The name the library is opened by first.
inline constexpr const char* kImageLibrary = "libfreeimage.so.3";

// Why the image library could not be opened, while the system lacked something for it (the
// loader's answer, "... Too many open files"); empty when it is open, or not installed. It is
// opened again at the next picture.
std::string imageLibraryShortage();

// What to say of a picture that gave no image: that it does not decode, or that the library that
// decodes it could not be opened and why.
std::string undecodedPictureText();
