// generate-drawing KIND COUNT [BASE.dxf]: writes a generated DXF to standard output. KIND is layers,
// styles or blocks (an R12 drawing), or dictionary (COUNT entries added to the named object
// dictionary of BASE, an R2000 DXF, or of a small drawing of its own without one), or one of the heavy
// drawings: paragraphs, nesting, fitpoints, minsert, fanout, tenfold, blockrefs, nestedrefs, largeblock,
// circles, texts or lines, or a drawing of COUNT members of one relation: references, blockreferences, group,
// dimensions, records, layer, dimstyle, entries, xrecords, layouts, attributed, attributes or vertices.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <utility>
#include <sstream>
#include <string>

#include "tools/gen/DrawingGenerator.h"

namespace {

// Matches the word exactly and with case, so "Lines" finds nothing. An empty result is no error in
// itself: main takes it as the sign that no table knows the word.
std::optional<drawing_gen::HeavyKind> heavyKind(const std::string& name) {
  using drawing_gen::HeavyKind;
  // A kind without a row here can't be asked for on the command line. The table is built once, on
  // the first call, and its order is free because no word occurs twice.
  static const std::pair<const char*, HeavyKind> kKinds[] = {{"paragraphs", HeavyKind::kMTextParagraphs},
                                                             {"nesting", HeavyKind::kMTextNesting},
                                                             {"fitpoints", HeavyKind::kSplineFitPoints},
                                                             {"minsert", HeavyKind::kMInsertGrid},
                                                             {"fanout", HeavyKind::kBlockFanOut},
                                                             {"tenfold", HeavyKind::kBlockTenfold},
                                                             {"blockrefs", HeavyKind::kBlockReferences},
                                                             {"nestedrefs", HeavyKind::kNestedReferences},
                                                             {"largeblock", HeavyKind::kLargeBlockReferences},
                                                             {"circles", HeavyKind::kEqualCircles},
                                                             {"texts", HeavyKind::kTextGrid},
                                                             {"lines", HeavyKind::kLines}};
  // The name is a std::string, so this compares characters and not the addresses of the literals.
  for (const auto& [n, k] : kKinds)
    if (name == n) return k;
  return std::nullopt;
}

// Works as heavyKind does, on words that share none with that table, so main may ask the two in
// either order. Near names differ in meaning: "layer" gives lines on one layer, while "layers" is
// taken by main before this is called and gives an R12 drawing of many layers.
std::optional<drawing_gen::RelationKind> relationKind(const std::string& name) {
  using drawing_gen::RelationKind;
  static const std::pair<const char*, RelationKind> kKinds[] = {{"references", RelationKind::kOneBlockReferences},
                                                                {"blockreferences", RelationKind::kManyBlockReferences},
                                                                {"group", RelationKind::kGroupMembers},
                                                                {"dimensions", RelationKind::kDimensions},
                                                                {"records", RelationKind::kTableRecords},
                                                                {"layer", RelationKind::kLayerEntities},
                                                                {"dimstyle", RelationKind::kStyleDimensions},
                                                                {"entries", RelationKind::kDictionaryEntries},
                                                                {"xrecords", RelationKind::kXrecords},
                                                                {"layouts", RelationKind::kLayouts},
                                                                {"attributed", RelationKind::kAttributedInserts},
                                                                {"attributes", RelationKind::kReferenceAttributes},
                                                                {"vertices", RelationKind::kPolylineVertices}};
  for (const auto& [n, k] : kKinds)
    if (name == n) return k;
  return std::nullopt;
}

}  // namespace

// Exit status 2 means the command line was wrong, 1 that the base could not be read or the
// generator threw. Messages go to standard error, so a redirected standard output holds nothing
// but the drawing.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: generate-drawing layers|styles|blocks|dictionary|paragraphs|nesting|fitpoints|minsert|fanout|"
                 "tenfold|blockrefs|nestedrefs|circles|texts|lines|references|blockreferences|group|dimensions|records|"
                 "layer|dimstyle|entries|xrecords|"
                 "layouts|attributed|attributes|vertices COUNT [BASE.dxf]\n";
    return 2;
  }
  const std::string kind = argv[1];
  char* end = nullptr;
  // For "12x" the parse stops with end at the x, and for "abc" with end at the a, so the test of
  // *end refuses both. A number too large for the type comes back as its maximum, which the limit
  // below refuses without a look at errno.
  const unsigned long long count = std::strtoull(argv[2], &end, 10);
  // One limit serves all kinds, though COUNT weighs differently in each: 1000 for minsert is a
  // grid of 1000 by 1000, and for fanout or tenfold it counts levels.
  if (!end || *end || count > 10000000ULL) {
    std::cerr << "COUNT must be a number up to 10000000\n";
    return 2;
  }
  // The text is complete in memory before any of it is written, so a generator that throws leaves
  // standard output empty.
  try {
    std::string text;
    if (kind == "layers") {
      text = drawing_gen::generateR12Dxf(drawing_gen::RecordKind::kLayers, count);
    } else if (kind == "styles") {
      text = drawing_gen::generateR12Dxf(drawing_gen::RecordKind::kTextStyles, count);
    } else if (kind == "blocks") {
      text = drawing_gen::generateR12Dxf(drawing_gen::RecordKind::kBlocks, count);
    } else if (kind == "dictionary") {
      // The small drawing stands unless a fourth argument replaces it; the other kinds ignore that
      // argument.
      std::string base = drawing_gen::minimalR2000Dxf();
      if (argc > 3) {
        // Binary mode keeps the line endings of the base as they are in the file.
        std::ifstream in(argv[3], std::ios::binary);
        if (!in) {
          std::cerr << "cannot read " << argv[3] << "\n";
          return 1;
        }
        std::ostringstream s;
        s << in.rdbuf();
        base = s.str();
      }
      text = drawing_gen::addDictionaryEntries(base, count);
    } else if (const auto relation = relationKind(kind)) {
      text = drawing_gen::generateRelationDxf(*relation, count);
    } else if (const auto heavy = heavyKind(kind)) {
      text = drawing_gen::generateHeavyDxf(*heavy, count);
    } else {
      std::cerr << "unknown kind " << kind << "\n";
      return 2;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
