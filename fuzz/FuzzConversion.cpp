#include "fuzz/FuzzConversion.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/CRastovaApp.h"

// fontconfig sets itself up on the first text of the process and gives it back only at exit; the
// fuzzer's leak check after each input would count that set-up as a leak of the input.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace fuzz {

namespace {

namespace fs = std::filesystem;

// The engine for the whole process: starting it costs more than most inputs do.
CRastovaApp& app() {
  static CRastovaApp* instance = [] {
    auto* made = new CRastovaApp;
    made->settings.startKit();
    return made;
  }();
  return *instance;
}

const fs::path& folder() {
  static const fs::path made = [] {
    std::string pattern = (fs::temp_directory_path() / "rastova-fuzz-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) std::abort();
    return fs::path(name.data());
  }();
  return made;
}

void writeFile(const fs::path& path, const void* bytes, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

}  // namespace

std::string settingsText(int outputType) {
  return "Begin InPutAreaPage\nSpaceType :0\nAreaType :0\nEnd InPutAreaPage\nBegin OutputFormatSetPage\nOutputType :" +
         std::to_string(outputType) +
         "\nDPI :100\nBackColor :7\nBackMode :0\nOutPutPx :1\nOutPixWidth :96\nOutPixHeight :64\nEnd "
         "OutputFormatSetPage\n";
}

std::string smallDrawing() {
  return "0\nSECTION\n2\nENTITIES\n"
         "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n10\n21\n5\n31\n0\n"
         "0\nSOLID\n8\n0\n62\n1\n10\n0\n20\n0\n11\n4\n21\n0\n12\n0\n22\n4\n13\n0\n23\n4\n"
         "0\nTEXT\n8\n0\n10\n1\n20\n1\n40\n1\n1\nAbc\n"
         "0\nENDSEC\n0\nEOF\n";
}

void convert(const std::uint8_t* drawing, std::size_t drawingSize, const std::string& drawingName,
             const std::string& settings) {
  const fs::path& base = folder();
  const fs::path in = base / drawingName, qcf = base / "job.qcf", out = base / "out";
  writeFile(in, drawing, drawingSize);
  writeFile(qcf, settings.data(), settings.size());
  // A scratch folder that cannot be made (a full disk) is the machine's fault, not the input's.
  std::error_code made;
  fs::create_directories(out, made);
  if (made) return;
  std::ostringstream messages, errors;
  CRastovaApp& converter = app();
  converter.setOutputStreams(messages, errors);
  int status = 0;
  converter.runCommandLine({"/F", in.string(), "/O", out.string(), "/C", qcf.string()}, status);
  std::error_code ignored;
  fs::remove_all(out, ignored);
}

}  // namespace fuzz
