// Rastova: batch converter of CAD drawings into image files.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  // The drawing engine is not complete yet: the converter answers its usage text only.
  std::fputs("Rastova: converts DWG, DXF and DWF drawings into images.\n"
             "Usage: rastova /F file | /D folder  /O output-folder  /C settings.qcf\n"
             "This build cannot convert drawings yet.\n",
             stdout);
  return (argc > 1 && std::strcmp(argv[1], "/?") == 0) ? 0 : 1;
}
