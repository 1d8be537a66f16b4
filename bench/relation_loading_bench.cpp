// Loading stays linear in every one-to-many relation of a drawing: for each relation, drawings of
// 10,000, 100,000 and 1,000,000 members, built through the engine (where the relation is built with
// a few calls), read from a DXF file and from a DWG file the engine wrote of it, and converted by the
// converter from both files. The times are processor times (of the converter's process for a
// conversion), which other work on the machine moves less than the wall clock. "per_item" is the
// time per member, level from one size to the next when the cost is linear; "heap_MiB" is the heap
// a load keeps, "peak_MiB" the converter's peak resident memory.
//
// A million members take minutes for the heavier relations: those cases run only when
// --benchmark_filter names them (it contains "1000000"); otherwise they are skipped. Layouts go to
// 100,000 (a drawing has a handful; each is a block, a layout object and a viewport). Dimensions
// also run at 300,000: a million of them, each with its block, take some 5 GB in this process
// and 6.5 GB in the converter.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchEngine.h"
#include "bench/support/BenchProcess.h"
#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbGroup.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/curves/OdDbLine.h"
#include "geometry/math/OdGePoint3d.h"
#include "runtime/streams/OdMemoryStream.h"
#include "tools/gen/DrawingGenerator.h"

namespace {

namespace fs = std::filesystem;
using drawing_gen::RelationKind;
using Kind = RelationKind;

constexpr std::int64_t kMillion = 1000000;

// Whether the command line's filter names the million cases.
bool millionAsked() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t filter = line.find("--benchmark_filter");
  return filter != std::string::npos && line.find("1000000", filter) != std::string::npos;
}

bool skipUnasked(benchmark::State& state) {
  if (state.range(0) < kMillion || millionAsked()) return false;
  state.SkipWithError("a million members: run with a --benchmark_filter that names 1000000");
  return true;
}

std::size_t heapInUse() { return mallinfo2().uordblks + mallinfo2().hblkhd; }

const std::string& dxfBytes(Kind kind, std::size_t count) {
  static std::map<std::pair<int, std::size_t>, std::string> made;
  std::string& bytes = made[{int(kind), count}];
  if (bytes.empty()) bytes = drawing_gen::generateRelationDxf(kind, count);
  return bytes;
}

std::string streamBytes(OdMemoryStream* stream) {
  std::string bytes(static_cast<std::size_t>(stream->streamLength()), '\0');
  stream->rewind();
  if (!bytes.empty()) stream->readBytes(bytes.data(), static_cast<OdUInt32>(bytes.size()));
  return bytes;
}

// The DWG file the engine writes of the DXF drawing (R2010: its block records list their references).
const std::string& dwgBytes(Kind kind, std::size_t count) {
  static std::map<std::pair<int, std::size_t>, std::string> made;
  std::string& bytes = made[{int(kind), count}];
  if (bytes.empty()) {
    std::string dxf = dxfBytes(kind, count);
    OdDbDatabasePtr db = bench::loadDrawingBytes(dxf);
    OdMemoryStreamPtr out = OdMemoryStream::createWithPageSize(1 << 20);
    db->writeDrawingStream(out.get(), 0, OdDb::kDwgVersionR2010);
    bytes = streamBytes(out.get());
  }
  return bytes;
}

void perItem(benchmark::State& state) {
  state.counters["per_item"] = benchmark::Counter(
      static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RelationLoad(benchmark::State& state, Kind kind, bool dwg) {
  if (skipUnasked(state)) return;
  bench::Engine engine;
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  std::string bytes = dwg ? dwgBytes(kind, count) : dxfBytes(kind, count);
  std::size_t kept = 0;
  for (auto _ : state) {
    const std::size_t before = heapInUse();
    OdDbDatabasePtr db = bench::loadDrawingBytes(bytes);
    benchmark::DoNotOptimize(db.get());
    state.PauseTiming();
    kept = heapInUse() - before;
    db = nullptr;
    state.ResumeTiming();
  }
  perItem(state);
  state.counters["heap_MiB"] = double(kept) / (1024.0 * 1024.0);
  state.counters["file_MiB"] = double(bytes.size()) / (1024.0 * 1024.0);
}

// The converter's folder, its settings and the drawings written for it, made once per process and
// removed at its end (a million members make files of hundreds of megabytes).
struct WorkFolder {
  fs::path path;
  WorkFolder() : path(fs::temp_directory_path() / ("rastova_relation_bench_" + std::to_string(getpid()))) {
    fs::create_directories(path / "out");
    std::ofstream(path / "job.qcf") << "Begin InPutAreaPage\nSpaceType :0\nAreaType :0\nEnd InPutAreaPage\n"
                                       "Begin OutputFormatSetPage\nOutputType :3\nDPI :100\nBackColor :7\n"
                                       "BackMode :0\nOutPutPx :1\nOutPixWidth :800\nOutPixHeight :600\n"
                                       "ExpansionLimit :100000000\nEnd OutputFormatSetPage\n";
  }
  ~WorkFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

const fs::path& workFolder() {
  static const WorkFolder folder;
  return folder.path;
}

// Runs the converter under time(1), which reports the converter's own processor seconds and peak
// resident memory: a child spawned from this process would count this process's pages in its peak.
bool convert(const std::vector<std::string>& arguments, double& cpuSeconds, long& peakKb) {
  const std::string report = (workFolder() / "time.txt").string();
  std::vector<std::string> command = {"/usr/bin/time", "-f", "%U %S %M", "-o", report};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const bool ran = bench::runProcess(command);
  double user = 0.0, system = 0.0;
  std::ifstream in(report);
  // time(1) puts a line about a non-zero exit before the figures.
  for (std::string line; std::getline(in, line);)
    if (std::sscanf(line.c_str(), "%lf %lf %ld", &user, &system, &peakKb) == 3) cpuSeconds = user + system;
  return ran;
}

void BM_RelationConvert(benchmark::State& state, Kind kind, bool dwg) {
  if (skipUnasked(state)) return;
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  const fs::path file =
      workFolder() / ("relation_" + std::to_string(int(kind)) + "_" + std::to_string(count) + (dwg ? ".dwg" : ".dxf"));
  if (!fs::exists(file)) {
    if (dwg) {
      bench::Engine engine;
      std::ofstream(file, std::ios::binary) << dwgBytes(kind, count);
    } else {
      std::ofstream(file, std::ios::binary) << dxfBytes(kind, count);
    }
  }
  long peakKb = 0;
  double cpu = 0.0;
  bool converted = false;
  for (auto _ : state) {
    converted = convert({RASTOVA_CONVERTER, "/F", file.string(), "/O", (workFolder() / "out").string(), "/C",
                         (workFolder() / "job.qcf").string()},
                        cpu, peakKb);
    state.SetIterationTime(cpu);
  }
  if (!converted) state.SkipWithError("the converter did not convert the drawing");
  perItem(state);
  state.counters["peak_MiB"] = double(peakKb) / 1024.0;
}

// Through the engine: the relation made by the calls a program makes, each member added in turn.
void BM_RelationBuild(benchmark::State& state, Kind kind) {
  if (skipUnasked(state)) return;
  bench::Engine engine;
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    OdDbDatabasePtr db = OdDbDatabasePtr(createObjectByClassName(OdString(OD_T("OdDbDatabase"))));
    db->createInitialContents(0);
    OdDbBlockTableRecordPtr space =
        OdDbBlockTableRecord::castOrThrow(db->idOfModelSpace().fetchObjectOrThrow(OdDb::kForWrite).get());
    OdDbObjectId blockId;
    if (kind == Kind::kOneBlockReferences) {
      OdDbBlockTablePtr table =
          OdDbBlockTable::castOrThrow(db->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite).get());
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
      block->setRecordName(OdString(OD_T("B")));
      blockId = table->addRecord(block.get());
      OdDbLinePtr line = OdDbLine::createObject();
      line->assignEndPoint(OdGePoint3d(1, 1, 0));
      block->addEntity(line.get());
    }
    OdDbGroupPtr group;
    if (kind == Kind::kGroupMembers) {
      OdDbDictionaryPtr groups =
          OdDbDictionaryPtr(db->idOfGroupDictionary(true).fetchObjectOrThrow(OdDb::kForWrite).get());
      group = OdDbGroup::createObject();
      groups->putEntry(OdString(OD_T("G1")), group.get());
    }
    if (kind == Kind::kDictionaryEntries) {
      // Entries put in by name from the last down, each sorting before those already in.
      OdDbDictionaryPtr root = OdDbDictionaryPtr(db->idOfNamedObjectsDictionary().fetchObjectOrThrow(OdDb::kForWrite));
      OdDbDictionaryPtr dictionary = OdDbDictionary::createObject();
      root->putEntry(OdString(OD_T("RELATION")), dictionary.get());
      for (std::size_t i = count; i-- > 0;) {
        const std::string name = drawing_gen::generatedName(i);
        OdDbDictionaryPtr entry = OdDbDictionary::createObject();
        dictionary->putEntry(OdString(std::u16string(name.begin(), name.end()).c_str()), entry.get());
      }
    }
    for (std::size_t i = 0; i < count && kind != Kind::kDictionaryEntries; ++i) {
      const OdGePoint3d at(double(i % 1000) * 3.0, double(i / 1000) * 2.0, 0.0);
      if (kind == Kind::kOneBlockReferences) {
        OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
        reference->assignBlockRecord(blockId);
        reference->assignPosition(at);
        space->addEntity(reference.get());
      } else {
        OdDbLinePtr line = OdDbLine::createObject();
        line->assignStartPoint(at);
        line->assignEndPoint(OdGePoint3d(at.x + 0.8, at.y + 0.4, 0.0));
        const OdDbObjectId id = space->addEntity(line.get());
        line = nullptr;
        if (!group.isNull()) group->appendEntity(id);
      }
    }
    group = nullptr;
    space = nullptr;
    benchmark::DoNotOptimize(db.get());
    state.PauseTiming();
    db = nullptr;
    state.ResumeTiming();
  }
  perItem(state);
}

struct Relation {
  const char* name;
  Kind kind;
};

// Lines of one layer stand for the plain entities the others are measured against.
const Relation kRelations[] = {{"references_of_one_block", Kind::kOneBlockReferences},
                               {"references_of_many_blocks", Kind::kManyBlockReferences},
                               {"members_of_one_group", Kind::kGroupMembers},
                               {"dimensions_with_blocks", Kind::kDimensions},
                               {"records_of_one_table", Kind::kTableRecords},
                               {"lines_of_one_layer", Kind::kLayerEntities},
                               {"dimensions_of_one_style", Kind::kStyleDimensions},
                               {"entries_of_one_dictionary", Kind::kDictionaryEntries},
                               {"xrecords", Kind::kXrecords},
                               {"inserts_with_one_attribute", Kind::kAttributedInserts},
                               {"attributes_of_one_reference", Kind::kReferenceAttributes},
                               {"vertices_of_one_polyline", Kind::kPolylineVertices},
                               {"layouts_with_viewports", Kind::kLayouts}};

void sizes(benchmark::internal::Benchmark* b, Kind kind) {
  if (kind == Kind::kLayouts)
    b->Arg(1000)->Arg(10000)->Arg(100000);
  else if (kind == Kind::kDimensions || kind == Kind::kStyleDimensions)
    b->Arg(10000)->Arg(100000)->Arg(300000)->Arg(kMillion);
  else
    b->Arg(10000)->Arg(100000)->Arg(kMillion);
  b->Unit(benchmark::kMillisecond)->Iterations(1);
}

const bool kRegistered = [] {
  for (const Relation& r : kRelations) {
    for (const bool dwg : {false, true}) {
      const std::string suffix = std::string(r.name) + (dwg ? "/dwg" : "/dxf");
      sizes(benchmark::RegisterBenchmark(("BM_RelationLoad/" + suffix).c_str(), BM_RelationLoad, r.kind, dwg), r.kind);
      sizes(benchmark::RegisterBenchmark(("BM_RelationConvert/" + suffix).c_str(), BM_RelationConvert, r.kind, dwg)
                ->UseManualTime(),
            r.kind);
    }
  }
  for (const Relation& r : kRelations)
    if (r.kind == Kind::kOneBlockReferences || r.kind == Kind::kGroupMembers || r.kind == Kind::kLayerEntities ||
        r.kind == Kind::kDictionaryEntries)
      sizes(benchmark::RegisterBenchmark((std::string("BM_RelationBuild/") + r.name).c_str(), BM_RelationBuild, r.kind),
            r.kind);
  return true;
}();

}  // namespace
