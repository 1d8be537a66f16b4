#pragma once
// Conversion between UTF-16 and the platform's numbered code pages, over iconv.
// The code page numbers are the Windows ones; 0 and 3 mean the process ANSI code page (1252 unless set),
// 1 the OEM code page (437 unless set), 2 the Macintosh code page (10000).

// Process-wide ANSI and OEM code pages (stands in for GetACP / GetOEMCP).
int processAnsiCodePage();
int processOemCodePage();
void setProcessAnsiCodePage(int codePage);
void setProcessOemCodePage(int codePage);

// The iconv name of a code page (after resolving 0..3), or null when this system does not know it.
const char* iconvNameOfCodePage(int codePage);

// Stands in for IsValidCodePage: true when the code page is known here and iconv can convert it.
bool isValidCodePage(int codePage);

// Stands in for IsDBCSLeadByteEx: true when the byte starts a two-byte character of the code page.
bool isDbcsLeadByte(int codePage, unsigned char byte);

// Stands in for WideCharToMultiByte (no flags). Converts count units; a unit (or surrogate pair) the code
// page cannot hold is written as "?" and sets *usedDefault (when given). With outSize 0 returns the size
// needed; else the bytes written, or 0 when the code page is unknown or the output does not fit.
int wideToMultiByte(int codePage, const char16_t* units, int count, char* out, int outSize, bool* usedDefault);

// Stands in for MultiByteToWideChar (strict: bytes that are not valid in the code page make it fail).
// With outSize 0 returns the units needed; else the units written, or 0 on failure.
int multiByteToWide(int codePage, const char* bytes, int count, char16_t* out, int outSize);
