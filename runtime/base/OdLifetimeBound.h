#pragma once
// Marks an accessor whose result points into the object it is called on, so that clang warns
// (-Wdangling) where that object is a temporary released before the result is used. GCC has no
// such check and would warn about the attribute it does not know.

#if defined(__clang__) && defined(__has_cpp_attribute)
#if __has_cpp_attribute(clang::lifetimebound)
#define OD_LIFETIMEBOUND [[clang::lifetimebound]]
#endif
#endif
#ifndef OD_LIFETIMEBOUND
#define OD_LIFETIMEBOUND
#endif
