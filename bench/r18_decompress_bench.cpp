// Speed of the paged DWG container: LZ decompression of the data pages of real drawings, whole
// section reads through the section streams, and compression of the decompressed pages.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fileio/dwg/r18/OdDwgR18FileController.h"
#include "fileio/dwg/r18/OdDwgR18LzCodec.h"
#include "runtime/services/ExSystemServices.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<OdUInt8>;

// Times the codec and the container reader on pages and files taken from real drawings. corpus()
// scans the drawings folder once, on first use and outside the timed loops, and keeps the whole
// files, their compressed pages and the same pages decompressed. Decompression runs on the
// compressed pages, compression on the decompressed ones, and the section benchmark reads the
// whole files again from the start. Without a suitable drawing the lists stay empty and the
// benchmarks skip themselves.
struct StoredPage {
  Bytes compressed;
  // The section's page size, which is the room the decompressor is given for the output.
  OdUInt32 capacity;
};

// pages and decompressed are filled together, so one index means the same page in both. files also
// keeps drawings that gave no compressed page.
struct Corpus {
  std::vector<Bytes> files;
  std::vector<StoredPage> pages;  // compressed data pages of every compressed section
  std::vector<Bytes> decompressed;  // the same pages decompressed
  OdUInt64 decompressedBytes = 0;
};

fs::path drawingsFolder() {
  // The environment variable wins. The fallback starts from the source path fixed at compile time
  // and climbs two levels from the bench folder.
  if (const char* env = std::getenv("RASTOVA_TESTDATA")) return fs::path(env) / "drawings";
  return fs::path(__FILE__).parent_path() / ".." / ".." / "shared" / "testdata" / "drawings";
}

const Corpus& corpus() {
  static Corpus c = [] {
    // Static, because the runtime is started with its address and is still in use after this
    // lambda returns.
    static OdStaticRxObject<ExSystemServices> services;
    startObjectRuntime(&services);
    Corpus k;
    std::error_code ec;
    // With an error code, a folder that cannot be opened gives an empty range instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(drawingsFolder(), ec)) {
      if (entry.path().extension() != ".dwg") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // Also makes sure that the six version characters read next exist.
      if (file.size() < 0x100) continue;
      const std::string v(file.begin(), file.begin() + 6);
      if (v != "AC1018" && v != "AC1024" && v != "AC1027") continue;
      OdDwgR18FileController controller;
      controller.readContainer(OdFlatMemStream::createOver(file.data(), file.size()).get());
      OdRxDictionary* sections = controller.sectionDictionary();
      for (OdUInt32 i = 0; i < sections->entryCount(); ++i) {
        OdDwgR18FileSectionPtr sec = controller.findSection(sections->keyAtIndex(i));
        if (sec->compression() != 2 || sec->streamLength() == 0) continue;
        Bytes all(static_cast<size_t>(sec->streamLength()));
        // The copy in all is not used again; the loop below takes the bytes from the pages' own
        // buffers after this read.
        sec->readBytes(all.data(), static_cast<OdUInt32>(all.size()));  // checks every page
        for (const OdDwgR18SectionPage& page : sec->pages()) {
          if (page.isZeroPage()) continue;
          // The page map gives the position of the page header; the compressed bytes start right
          // after it.
          const OdUInt64 at = controller.pageMap()[page.pageNumber].filePosition;
          const OdUInt8* data = file.data() + at + kR18DataPageHeaderSize;
          k.pages.push_back({Bytes(data, data + page.dataSize), sec->pageSize()});
          // Only the valid part of the buffer is kept, which may be less than a full page.
          k.decompressed.emplace_back(page.buffer, page.buffer + page.validBytes);
          k.decompressedBytes += page.validBytes;
        }
      }
      // Moved only now, because the loop above still reads page bytes through file.data().
      k.files.push_back(std::move(file));
    }
    return k;
  }();
  return c;
}

void BM_DecompressRealPages(benchmark::State& state) {
  const Corpus& c = corpus();
  if (c.pages.empty()) {
    state.SkipWithError("no R2004-R2013 drawings found");
    return;
  }
  Bytes out(0x10000);
  OdUInt64 produced = 0;
  for (auto _ : state) {
    for (const StoredPage& p : c.pages) {
      // Grows only for a page larger than 65,536 bytes, so after the first pass no allocation is
      // timed.
      if (out.size() < p.capacity) out.resize(p.capacity);
      produced += OdDwgR18LzCodec::decompressR18Data(p.compressed.data(), static_cast<OdUInt32>(p.compressed.size()),
                                                     out.data(), p.capacity);
      benchmark::DoNotOptimize(out.data());
    }
  }
  // Counted in decompressed bytes, summed over all iterations.
  state.SetBytesProcessed(static_cast<int64_t>(produced));
  state.SetLabel(std::to_string(c.pages.size()) + " pages, " + std::to_string(c.decompressedBytes) + " bytes");
}
BENCHMARK(BM_DecompressRealPages);

// Maps, checksums, page allocation and decompression: the whole container read of each drawing.
void BM_ReadAllSections(benchmark::State& state) {
  const Corpus& c = corpus();
  if (c.files.empty()) {
    state.SkipWithError("no R2004-R2013 drawings found");
    return;
  }
  OdUInt64 produced = 0;
  Bytes out;
  for (auto _ : state) {
    for (const Bytes& file : c.files) {
      // A new controller for each file and pass, so nothing an earlier pass has read is reused.
      OdDwgR18FileController controller;
      // The cast is there because the corpus is const; the bytes must stay unchanged, since every
      // later pass reads them again.
      controller.readContainer(OdFlatMemStream::createOver(const_cast<OdUInt8*>(file.data()), file.size()).get());
      OdRxDictionary* sections = controller.sectionDictionary();
      for (OdUInt32 i = 0; i < sections->entryCount(); ++i) {
        OdDwgR18FileSectionPtr sec = controller.findSection(sections->keyAtIndex(i));
        // Takes sections of any compression, unlike the corpus pages; an empty one is sized to 0
        // and not read.
        out.resize(static_cast<size_t>(sec->streamLength()));
        if (!out.empty()) sec->readBytes(out.data(), static_cast<OdUInt32>(out.size()));
        produced += out.size();
      }
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(produced));
}
BENCHMARK(BM_ReadAllSections);

void BM_CompressRealPages(benchmark::State& state) {
  const Corpus& c = corpus();
  if (c.decompressed.empty()) {
    state.SkipWithError("no R2004-R2013 drawings found");
    return;
  }
  // One codec and one output array serve all pages, so their construction is not timed.
  OdDwgR18LzCodec codec;
  OdArray<OdUInt8> packed;
  for (auto _ : state) {
    for (const Bytes& page : c.decompressed) {
      if (page.size() < 4) continue;
      codec.compressR18Data(page.data(), static_cast<OdUInt32>(page.size()), packed);
      benchmark::DoNotOptimize(packed.asArrayPtr());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.decompressedBytes));
}
BENCHMARK(BM_CompressRealPages);

}  // namespace
