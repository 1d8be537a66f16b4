// Whole converter processes on generated DWF packages of many W2D lines: the peak memory of the
// process (counter "peak_mb") must grow with the lines drawn (one entity each), not with copies of
// the page's stream.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/BenchProcess.h"

namespace {

namespace fs = std::filesystem;

// Generates DWF packages, runs the converter on them as separate processes and reports the peak
// memory of those processes. A package is built in layers: W2D text and XML become entries, zipOf
// compresses and joins them, and packageFile puts the DWF header in front and stores the result.
// The work folder is made on first use together with two settings files, which the runs choose by
// name.
const fs::path& workFolder() {
  static const fs::path folder = [] {
    // The process id keeps two benchmark processes running at the same time out of each other's
    // folder.
    const fs::path made = fs::temp_directory_path() / ("rastova_dwf_bench_" + std::to_string(getpid()));
    fs::create_directories(made / "out");
    std::ofstream(made / "job.qcf") << "Begin InPutAreaPage\nSpaceType :0\nAreaType :0\nEnd InPutAreaPage\n"
                                       "Begin OutputFormatSetPage\nOutputType :3\nDPI :100\nBackColor :7\n"
                                       "BackMode :0\nOutPutPx :1\nOutPixWidth :800\nOutPixHeight :600\n"
                                       // Every line is drawn: more than the default budget.
                                       "ExpansionLimit :20000000\nEnd OutputFormatSetPage\n";
    // Differs from job.qcf in its SpaceType, in the small 80 x 60 picture and in setting no
    // ExpansionLimit.
    std::ofstream(made / "every_page.qcf") << "Begin InPutAreaPage\nSpaceType :4\nAreaType :0\nEnd InPutAreaPage\n"
                                              "Begin OutputFormatSetPage\nOutputType :3\nDPI :100\nBackColor :7\n"
                                              "BackMode :0\nOutPutPx :1\nOutPixWidth :80\nOutPixHeight :60\n"
                                              "End OutputFormatSetPage\n";
    return made;
  }();
  return folder;
}

// Low byte first, as ZIP wants it: 0x0403 is appended as 03 04. Bits above the sixteenth are
// dropped.
void put16(std::string& out, unsigned v) {
  out += char(v & 0xFF);
  out += char((v >> 8) & 0xFF);
}
void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// Works in a single call: deflateBound gives room for the worst case, so Z_FINISH can complete in
// one step, and the string is then cut to the bytes really written.
std::string deflated(const std::string& bytes) {
  z_stream z{};
  // Negative window bits ask zlib for a raw stream without its own header and checksum, which is
  // the form a ZIP entry holds.
  deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, uLong(bytes.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = uInt(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A ZIP archive of deflated entries.
std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string out, directory;
  for (const auto& [name, bytes] : entries) {
    const std::string packed = deflated(bytes);
    // The checksum covers the bytes before compression, as ZIP requires, not the packed ones.
    const std::uint32_t crc = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
    // The local header and the central directory share this run of fields in the same order, so it
    // is built once. The central record adds a version field in front and further fields behind.
    std::string common;
    put16(common, 20);
    put16(common, 0);
    put16(common, 8);
    put32(common, 0);
    put32(common, crc);
    put32(common, std::uint32_t(packed.size()));
    put32(common, std::uint32_t(bytes.size()));
    put16(common, unsigned(name.size()));
    put16(common, 0);
    // Taken before the entry is appended, so it points at the entry's own signature; the first
    // entry gets 0. Offsets count from the start of the archive string.
    const std::uint32_t offset = std::uint32_t(out.size());
    out += "PK\x03\x04" + common + name + packed;
    directory += "PK\x01\x02";
    put16(directory, 20);
    directory += common;
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put32(directory, 0);
    put32(directory, offset);
    directory += name;
  }
  // Noted before the directory is appended, because the end record must tell where the directory
  // starts.
  const std::uint32_t at = std::uint32_t(out.size());
  out += directory + "PK\x05\x06";
  put16(out, 0);
  put16(out, 0);
  put16(out, unsigned(entries.size()));
  put16(out, unsigned(entries.size()));
  put32(out, std::uint32_t(directory.size()));
  put32(out, at);
  put16(out, 0);
  return out;
}

// A package of that many ASCII W2D lines at scattered places of a 10^6 square, its manifest listing
// the one page `pages` times.
std::string packageFile(std::size_t lines, std::size_t pages = 1) {
  // The name holds the counts that shape the content: 20000 lines give lines_20000.dwf, and 10
  // pages of them lines_20000_pages_10.dwf.
  const fs::path file =
      workFolder() / ("lines_" + std::to_string(lines) + (pages > 1 ? "_pages_" + std::to_string(pages) : "") + ".dwf");
  // Runs with the same counts share one file, for example the two settings tried on each page
  // count.
  if (fs::exists(file)) return file.string();
  std::string w2d = "(W2D V06.00)";
  // The longest possible line, "L 999999,999999 1001998,1001998" with its line end, has 32
  // characters, so the text never outgrows this reserve.
  w2d.reserve(lines * 32 + 64);
  // A fixed seed, so the pseudo-random sequence is the same in every process.
  std::uint64_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    // Uses the high bits, as the low bits of such a generator repeat after short periods.
    return int((seed >> 33) % 1000000);
  };
  for (std::size_t i = 0; i < lines; ++i) {
    const int x = next(), y = next();
    w2d += "L " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(x + next() % 2000) + "," +
           std::to_string(y + next() % 2000) + "\n";
  }
  w2d += "(EndOfDWF)";
  std::string sections;
  // Sections differ in name and title but point at the same two entries, so more pages lengthen
  // the manifest and leave the graphics as they are.
  for (std::size_t page = 0; page < pages; ++page)
    sections += "<dwf:Section type=\"com.autodesk.dwf.ePlot\" name=\"page" + std::to_string(page) +
                "\" title=\"Lines " + std::to_string(page + 1) +
                "\"><dwf:Toc><dwf:Resource role=\"descriptor\" mime=\"text/xml\" href=\"page/descriptor.xml\"/>"
                "<dwf:Resource role=\"2d streaming graphics\" mime=\"application/x-w2d\" href=\"page/graphics.w2d\"/>"
                "</dwf:Toc></dwf:Section>";
  const std::string manifest =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dwf:Manifest xmlns:dwf=\"DWF-Manifest:6.0\" version=\"6.0\">"
      "<dwf:Sections>" +
      sections + "</dwf:Sections></dwf:Manifest>";
  const std::string descriptor =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ePlot:Page xmlns:ePlot=\"DWF-ePlot:1.2\" version=\"1.2\" "
      "name=\"page\"><ePlot:Paper units=\"mm\" width=\"420\" height=\"297\" color=\"255 255 255\"/></ePlot:Page>";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before a converter opens it.
  std::ofstream(file, std::ios::binary) << "(DWF V06.00)"
                                        << zipOf({{"manifest.xml", manifest},
                                                  {"page/descriptor.xml", descriptor},
                                                  {"page/graphics.w2d", w2d}});
  return file.string();
}

// The converter's exit status (-1 when it did not end by itself) and its peak memory in bytes.
int runConverter(const std::string& drawing, long& peakBytes, const std::string& settings = "job.qcf") {
  const std::string qcf = (workFolder() / settings).string(), out = (workFolder() / "out").string();
  const std::vector<std::string> arguments = {RASTOVA_CONVERTER, "/F", drawing, "/O", out, "/C", qcf};
  long peakKb = 0;
  const int status = bench::processStatus(arguments, &peakKb);
  // After a process that did not end by itself the caller's value stays untouched, which is 0 in
  // the runs below.
  if (status >= 0) peakBytes = peakKb * 1024L;
  return status;
}

void BM_DwfLinesProcess(benchmark::State& state) {
  const std::size_t lines = static_cast<std::size_t>(state.range(0));
  const std::string package = packageFile(lines);
  const double packageMb = double(fs::file_size(package)) / (1 << 20);
  int status = -1;
  long peak = 0;
  for (auto _ : state) status = runConverter(package, peak);
  state.SetLabel(status == 0 ? "converted" : status == 1 ? "failed with a message" : "did not end");
  // Status 1 is accepted as an orderly end, so a conversion that fails with a message still
  // reports its memory.
  if (status < 0 || status > 1) state.SkipWithError("the converter did not end by itself");
  state.counters["package_mb"] = packageMb;
  state.counters["peak_mb"] = double(peak) / (1 << 20);
  // Both sizes are in units of 2^20 bytes: a package of 50 with a peak of 400 gives 8.
  state.counters["peak_per_package"] = packageMb > 0 ? double(peak) / (1 << 20) / packageMb : 0.0;
}

// Real time is used because the work happens in a child process, which the benchmark's own CPU
// clock does not cover.
BENCHMARK(BM_DwfLinesProcess)->Arg(500000)->Arg(5000000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// One page of 20,000 lines listed 1 to 1,000 times, drawn for model space (the first page) or for
// every page: a package is read page by page, so its peak is that of one page however many it lists.
void BM_DwfListedPagesProcess(benchmark::State& state) {
  const std::size_t pages = static_cast<std::size_t>(state.range(0));
  const bool everyPage = state.range(1) != 0;
  const std::string package = packageFile(20000, pages);
  int status = -1;
  long peak = 0;
  for (auto _ : state) status = runConverter(package, peak, everyPage ? "every_page.qcf" : "job.qcf");
  state.SetLabel(status == 0 ? "converted" : status == 1 ? "failed with a message" : "did not end");
  if (status < 0 || status > 1) state.SkipWithError("the converter did not end by itself");
  state.counters["peak_mb"] = double(peak) / (1 << 20);
}

// The product pairs four page counts with both settings, which makes eight runs of one process
// each.
BENCHMARK(BM_DwfListedPagesProcess)
    ->ArgsProduct({{1, 10, 100, 1000}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
