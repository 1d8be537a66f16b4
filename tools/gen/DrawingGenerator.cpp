/*
 * Builds ASCII DXF drawings in memory, sized by a count, and can also add dictionaries to an
 * existing DXF text. The generators write group pairs through DxfText and return the finished
 * string; the same arguments give the same text, as no clock or random source is used. The R12
 * generators write straight through from header to EOF and give no handles. The relation generator
 * fills one writer per section side by side and joins them at the end, because the block record
 * table and the handle seed are known only when everything else is written. A shared Handles
 * object numbers its objects in the order of the calls.
 */
#include "tools/gen/DrawingGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace drawing_gen {

namespace {

// Group pairs written as the lines of an ASCII DXF file.
class DxfText {
 public:
  // The line end is a parameter so that pairs added to an existing file can match the line ends of
  // that file.
  explicit DxfText(std::string lineEnd = "\n") : m_lineEnd(std::move(lineEnd)) {}
  // Writes the code right-aligned in three columns, so 0 becomes two blanks and a 0, then the
  // value on a line of its own. The value goes in as it is, so it must not hold a line break.
  DxfText& pair(int code, std::string_view value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%3d", code);
    m_text += buf;
    m_text += m_lineEnd;
    m_text += value;
    m_text += m_lineEnd;
    return *this;
  }
  // Six decimals at a fixed point, never an exponent: 2.5 becomes 2.500000, and a value such as
  // 1e-10 becomes 0.000000.
  DxfText& pair(int code, double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6f", value);
    return pair(code, std::string_view(buf));
  }
  // A std::size_t converts equally well to int and to double, so passing one is ambiguous and does
  // not compile; this is why callers cast counts to int first.
  DxfText& pair(int code, int value) { return pair(code, std::string_view(std::to_string(value))); }
  // Moves the text out, so the writer should not be used for more pairs afterwards.
  std::string take() { return std::move(m_text); }
  // Adds finished pairs, which must already carry their line ends. It returns nothing, so it can
  // only stand last in a chain of calls.
  void append(const std::string& text) { m_text += text; }

 private:
  std::string m_lineEnd;
  std::string m_text;
};

// Handles are written as upper-case hexadecimal without a prefix or leading zeros: 256 becomes
// 100.
std::string hex(unsigned long long value) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%llX", value);
  return buf;
}

// Opens a table only; the caller writes the records and the ENDTAB, and the count must include the
// default record it adds.
void table(DxfText& out, const char* name, std::size_t count) {
  out.pair(0, "TABLE").pair(2, name).pair(70, static_cast<int>(count));
}

void r12Header(DxfText& out) {
  out.pair(0, "SECTION").pair(2, "HEADER").pair(9, "$ACADVER").pair(1, "AC1009");
  out.pair(9, "$CLAYER").pair(8, "0").pair(0, "ENDSEC");
}

}  // namespace

// Index 0 gives rec0000000 and 1 gives REC0000001. The mixed case makes a lookup or sort that
// heeds case differ from one that does not, while the number keeps names distinct either way. The
// padding to seven digits lets names of one case sort by number.
std::string generatedName(std::size_t i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, (i % 2) ? "REC%07zu" : "rec%07zu", i);
  return buf;
}

// The kind chooses which of layers, text styles or blocks gets the generated records. The other
// tables keep only their default record, so the size of the text comes from the chosen kind.
std::string generateR12Dxf(RecordKind kind, std::size_t count) {
  DxfText out;
  r12Header(out);
  out.pair(0, "SECTION").pair(2, "TABLES");
  table(out, "LTYPE", 1);
  // The layers below refer to this linetype by name in group 6, so it is defined ahead of them.
  out.pair(0, "LTYPE").pair(2, "CONTINUOUS").pair(70, 0).pair(3, "Solid line").pair(72, 65).pair(73, 0).pair(40, 0.0);
  out.pair(0, "ENDTAB");

  const std::size_t layers = kind == RecordKind::kLayers ? count : 0;
  table(out, "LAYER", layers + 1);
  out.pair(0, "LAYER").pair(2, "0").pair(70, 0).pair(62, 7).pair(6, "CONTINUOUS");
  // Records go out from the highest index down, so a reader meets the names in falling order. The
  // test before the decrement ends the unsigned loop properly and skips it for a count of 0.
  for (std::size_t i = layers; i-- > 0;)
    out.pair(0, "LAYER")
        .pair(2, generatedName(i))
        .pair(70, 0)
        .pair(62, static_cast<int>(1 + i % 255))
        .pair(6, "CONTINUOUS");
  out.pair(0, "ENDTAB");

  const std::size_t styles = kind == RecordKind::kTextStyles ? count : 0;
  table(out, "STYLE", styles + 1);
  out.pair(0, "STYLE")
      .pair(2, "STANDARD")
      .pair(70, 0)
      .pair(40, 0.0)
      .pair(41, 1.0)
      .pair(50, 0.0)
      .pair(71, 0)
      .pair(42, 2.5)
      .pair(3, "txt")
      .pair(4, "");
  // These repeat the values of STANDARD, so the generated styles differ only in name.
  for (std::size_t i = styles; i-- > 0;)
    out.pair(0, "STYLE")
        .pair(2, generatedName(i))
        .pair(70, 0)
        .pair(40, 0.0)
        .pair(41, 1.0)
        .pair(50, 0.0)
        .pair(71, 0)
        .pair(42, 2.5)
        .pair(3, "txt")
        .pair(4, "");
  out.pair(0, "ENDTAB").pair(0, "ENDSEC");

  out.pair(0, "SECTION").pair(2, "BLOCKS");
  const std::size_t blocks = kind == RecordKind::kBlocks ? count : 0;
  for (std::size_t i = blocks; i-- > 0;) {
    const std::string name = generatedName(i);
    out.pair(0, "BLOCK").pair(8, "0").pair(2, name).pair(70, 0).pair(10, 0.0).pair(20, 0.0).pair(30, 0.0).pair(3, name);
    // The line ends at (i, 1), so each block has contents of its own and mixed-up blocks can be
    // told apart.
    out.pair(0, "LINE")
        .pair(8, "0")
        .pair(10, 0.0)
        .pair(20, 0.0)
        .pair(30, 0.0)
        .pair(11, static_cast<double>(i))
        .pair(21, 1.0)
        .pair(31, 0.0);
    out.pair(0, "ENDBLK").pair(8, "0");
  }
  out.pair(0, "ENDSEC");

  out.pair(0, "SECTION").pair(2, "ENTITIES");
  // One entity is written for each kind, so the drawing is not empty even with a count of 0.
  out.pair(0, "LINE").pair(8, "0").pair(10, 0.0).pair(20, 0.0).pair(30, 0.0).pair(11, 1.0).pair(21, 1.0).pair(31, 0.0);
  out.pair(0, "ENDSEC").pair(0, "EOF");
  return out.take();
}

// Handles C and D lie below the seed of 100, so handles counted up from the seed do not clash with
// them. The text has what addDictionaryEntries looks for: a $HANDSEED in the header and a
// dictionary at the start of OBJECTS.
std::string minimalR2000Dxf() {
  DxfText out;
  out.pair(0, "SECTION").pair(2, "HEADER").pair(9, "$ACADVER").pair(1, "AC1015").pair(9, "$HANDSEED").pair(5, "100");
  out.pair(0, "ENDSEC");
  out.pair(0, "SECTION").pair(2, "ENTITIES").pair(0, "ENDSEC");
  out.pair(0, "SECTION").pair(2, "OBJECTS");
  // The root dictionary has owner 0 and names D as its group dictionary, so D must follow as an
  // object owned by C.
  out.pair(0, "DICTIONARY")
      .pair(5, "C")
      .pair(330, "0")
      .pair(100, "AcDbDictionary")
      .pair(281, 1)
      .pair(3, "ACAD_GROUP")
      .pair(350, "D");
  out.pair(0, "DICTIONARY").pair(5, "D").pair(330, "C").pair(100, "AcDbDictionary").pair(281, 1);
  out.pair(0, "ENDSEC").pair(0, "EOF");
  return out.take();
}

namespace {

// The MTEXT text in group 3 pieces of 250 bytes and the last piece in group 1.
void mtextContents(DxfText& out, const std::string& text) {
  // A text of 600 bytes gives pieces of 250, 250 and 100; one of exactly 250 goes whole into group
  // 1, and an empty one still gives an empty group 1. The cut goes by bytes and can fall inside a
  // format code, so a reader has to join the pieces before it interprets them.
  std::size_t at = 0;
  for (; text.size() - at > 250; at += 250) out.pair(3, std::string_view(text).substr(at, 250));
  out.pair(1, std::string_view(text).substr(at));
}

void lineEntity(DxfText& out, double x) {
  out.pair(0, "LINE")
      .pair(8, "0")
      .pair(10, x)
      .pair(20, 0.0)
      .pair(30, 0.0)
      .pair(11, x + 1.0)
      .pair(21, 1.0)
      .pair(31, 0.0);
}

void insertEntity(DxfText& out, const std::string& block, double x, int columns, int rows) {
  out.pair(0, "INSERT").pair(8, "0").pair(2, block).pair(10, x).pair(20, 0.0).pair(30, 0.0);
  // The grid groups are written only for a real grid; a plain reference leaves them out. The cells
  // are 2 units apart both ways, which leaves room between the unit lines of CELL.
  if (columns > 1 || rows > 1) out.pair(70, columns).pair(71, rows).pair(44, 2.0).pair(45, 2.0);
}

}  // namespace

// Each kind makes one thing large: the text of one entity, the depth of block nesting, the number
// of references or the number of entities. The blocks are written first, then the entities that
// use them, so the two switches on the kind must agree on the block names.
std::string generateHeavyDxf(HeavyKind kind, std::size_t count) {
  DxfText out;
  r12Header(out);
  // Text in a TrueType font that every machine has under its own or an alias name.
  out.pair(0, "SECTION").pair(2, "TABLES");
  table(out, "STYLE", 1);
  // The texts written below name no style of their own, so the font is set on STANDARD.
  out.pair(0, "STYLE")
      .pair(2, "STANDARD")
      .pair(70, 0)
      .pair(40, 0.0)
      .pair(41, 1.0)
      .pair(50, 0.0)
      .pair(71, 0)
      .pair(42, 2.5)
      .pair(3, "arial.ttf")
      .pair(4, "");
  out.pair(0, "ENDTAB").pair(0, "ENDSEC");
  out.pair(0, "SECTION").pair(2, "BLOCKS");
  if (kind == HeavyKind::kMInsertGrid) {
    out.pair(0, "BLOCK").pair(8, "0").pair(2, "CELL").pair(70, 0).pair(10, 0.0).pair(20, 0.0).pair(30, 0.0);
    lineEntity(out, 0.0);
    out.pair(0, "ENDBLK").pair(8, "0");
  } else if (kind == HeavyKind::kBlockFanOut || kind == HeavyKind::kBlockTenfold) {
    // Level i inserts level i + 1 twice (ten times); the last level holds one line.
    const int copies = kind == HeavyKind::kBlockFanOut ? 2 : 10;
    // Writes the deepest level first, so a block refers only to blocks already written: a count of
    // 3 gives LEVEL3, LEVEL2, LEVEL1. The lines drawn multiply with depth while the text grows
    // only in step with the count: at 3 levels, 4 lines with two copies and 100 with ten. The
    // count must be at least 1, since the drawing inserts LEVEL1.
    for (std::size_t i = count + 1; i-- > 1;) {
      const std::string name = "LEVEL" + std::to_string(i);
      out.pair(0, "BLOCK").pair(8, "0").pair(2, name).pair(70, 0).pair(10, 0.0).pair(20, 0.0).pair(30, 0.0);
      if (i == count) {
        lineEntity(out, 0.0);
      } else {
        const std::string next = "LEVEL" + std::to_string(i + 1);
        for (int c = 0; c < copies; ++c) insertEntity(out, next, double(c), 1, 1);
      }
      out.pair(0, "ENDBLK").pair(8, "0");
    }
  } else if (kind == HeavyKind::kLargeBlockReferences) {
    // A hundred lines side by side, over and over.
    out.pair(0, "BLOCK").pair(8, "0").pair(2, "PART").pair(70, 0).pair(10, 0.0).pair(20, 0.0).pair(30, 0.0);
    for (std::size_t i = 0; i < count; ++i) lineEntity(out, 0.01 * double(i % 100));
    out.pair(0, "ENDBLK").pair(8, "0");
  } else if (kind == HeavyKind::kBlockReferences || kind == HeavyKind::kNestedReferences) {
    out.pair(0, "BLOCK").pair(8, "0").pair(2, "PART").pair(70, 0).pair(10, 0.0).pair(20, 0.0).pair(30, 0.0);
    // The line and the circle together stay within one unit, which fits the spacing of the parts
    // in a row and in the grid.
    lineEntity(out, 0.0);
    out.pair(0, "CIRCLE").pair(8, "0").pair(10, 0.5).pair(20, 0.5).pair(30, 0.0).pair(40, 0.3);
    out.pair(0, "ENDBLK").pair(8, "0");
    if (kind == HeavyKind::kNestedReferences) {
      // A row of ten parts.
      out.pair(0, "BLOCK").pair(8, "0").pair(2, "ROW").pair(70, 0).pair(10, 0.0).pair(20, 0.0).pair(30, 0.0);
      for (int c = 0; c < 10; ++c) insertEntity(out, "PART", double(c), 1, 1);
      out.pair(0, "ENDBLK").pair(8, "0");
    }
  }
  out.pair(0, "ENDSEC");
  out.pair(0, "SECTION").pair(2, "ENTITIES");
  switch (kind) {
    case HeavyKind::kMTextParagraphs:
    case HeavyKind::kMTextNesting: {
      std::string text;
      if (kind == HeavyKind::kMTextParagraphs) {
        text.reserve(count * 8);
        // The two pieces have 6 and 10 characters, 8 on average, which is what the reserve counts
        // on. Every second paragraph holds a character written as a \U+ code, so that path is used
        // as well.
        for (std::size_t i = 0; i < count; ++i) text += (i % 2) ? "Line\\P" : "\\U+00C4x\\P";
      } else {
        text.reserve(count * 8);
        // Each level opens a brace and sets a colour from 1 to 7, and the braces are all closed at
        // the end: a count of 2 gives {\C1;{\C2;deep}}.
        for (std::size_t i = 0; i < count; ++i) text += "{\\C" + std::to_string(1 + i % 7) + ";";
        text += "deep";
        text.append(count, '}');
      }
      out.pair(0, "MTEXT")
          .pair(100, "AcDbEntity")
          .pair(8, "0")
          .pair(100, "AcDbMText")
          .pair(10, 0.0)
          .pair(20, 0.0)
          .pair(30, 0.0)
          .pair(40, 1.0)
          .pair(41, 100.0)
          .pair(71, 1);
      mtextContents(out, text);
      break;
    }
    case HeavyKind::kSplineFitPoints: {
      // The curve is given by fit points alone, with no knots or control points. The number in
      // group 74 has to match the points the loop below writes.
      out.pair(0, "SPLINE")
          .pair(100, "AcDbEntity")
          .pair(8, "0")
          .pair(100, "AcDbSpline")
          .pair(210, 0.0)
          .pair(220, 0.0)
          .pair(230, 1.0)
          .pair(70, 8)
          .pair(71, 3)
          .pair(72, 0)
          .pair(73, 0)
          .pair(74, static_cast<int>(count))
          .pair(44, 1e-10);
      for (std::size_t i = 0; i < count; ++i) {
        // A wave as high as a tenth of its length.
        const double x = static_cast<double>(i);
        // With 1000 points the height swings between 50 and -50 over a length of 999, and one wave
        // takes about 126 points.
        out.pair(11, x).pair(21, static_cast<double>(count) * 0.05 * std::sin(x * 0.05)).pair(31, 0.0);
      }
      break;
    }
    case HeavyKind::kMInsertGrid:
      // A single entity stands for count times count cells, so a count of 1000 shows a million
      // lines from a few lines of text.
      insertEntity(out, "CELL", 0.0, static_cast<int>(count), static_cast<int>(count));
      break;
    case HeavyKind::kBlockFanOut:
    case HeavyKind::kBlockTenfold: insertEntity(out, "LEVEL1", 0.0, 1, 1); break;
    case HeavyKind::kBlockReferences:
    case HeavyKind::kNestedReferences:
    case HeavyKind::kLargeBlockReferences: {
      // As many columns as rows, a part (a row) apart.
      const std::size_t columns = std::max<std::size_t>(1, std::size_t(std::ceil(std::sqrt(double(count)))));
      // The step matches the width of what is inserted: a row of ten parts, one part, or the large
      // block of nearly 2 units.
      const double width = kind == HeavyKind::kNestedReferences  ? 10.0
                           : kind == HeavyKind::kBlockReferences ? 1.0
                                                                 : 2.0;
      for (std::size_t i = 0; i < count; ++i)
        out.pair(0, "INSERT")
            .pair(8, "0")
            .pair(2, kind == HeavyKind::kNestedReferences ? "ROW" : "PART")
            .pair(10, width * double(i % columns))
            .pair(20, double(i / columns))
            .pair(30, 0.0);
      break;
    }
    case HeavyKind::kEqualCircles:
      // All circles have the same centre and radius, so they cover each other completely.
      for (std::size_t i = 0; i < count; ++i)
        out.pair(0, "CIRCLE").pair(8, "0").pair(10, 5.0).pair(20, 5.0).pair(30, 0.0).pair(40, 2.0);
      break;
    case HeavyKind::kTextGrid: {
      // Texts of a few letters, ten units apart, as many columns as rows.
      const std::size_t columns = std::max<std::size_t>(1, std::size_t(std::ceil(std::sqrt(double(count)))));
      for (std::size_t i = 0; i < count; ++i)
        out.pair(0, "TEXT")
            .pair(8, "0")
            .pair(10, 10.0 * double(i % columns))
            .pair(20, 10.0 * double(i / columns))
            .pair(30, 0.0)
            .pair(40, 2.5)
            .pair(1, 'T' + std::to_string(i % 1000));
      break;
    }
    case HeavyKind::kLines:
      for (std::size_t i = 0; i < count; ++i) lineEntity(out, static_cast<double>(i));
      break;
  }
  out.pair(0, "ENDSEC").pair(0, "EOF");
  return out.take();
}

namespace {

// Offsets into the text, not copies, so the unchanged parts can later be copied over byte for
// byte. A carriage return, where there is one, still counts as part of the line.
struct Line {
  std::size_t begin;
  std::size_t end;  // before the line end
};

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

// Adds the entries to the first dictionary of OBJECTS, an empty dictionary object for each, and a
// raised handle seed; all other bytes stay as they were. It first finds the places by group pairs
// and then copies the text in stretches around them. Throws std::runtime_error when the seed, the
// dictionary, its handle or the end of the section is not found.
std::string addDictionaryEntries(const std::string& dxf, std::size_t count) {
  std::vector<Line> lines;
  // A last line without a line feed still counts, and a line feed at the very end does not open
  // another, empty line.
  for (std::size_t pos = 0; pos < dxf.size();) {
    std::size_t next = dxf.find('\n', pos);
    if (next == std::string::npos) next = dxf.size();
    lines.push_back({pos, next});
    pos = next + 1;
  }
  // Only the first line is looked at; the added pairs then use the same line end.
  const std::string lineEnd =
      !lines.empty() && lines[0].end > lines[0].begin && dxf[lines[0].end - 1] == '\r' ? "\r\n" : "\n";
  auto text = [&](std::size_t i) {
    return trimmed(std::string_view(dxf).substr(lines[i].begin, lines[i].end - lines[i].begin));
  };
  const std::size_t pairs = lines.size() / 2;
  auto code = [&](std::size_t p) { return text(2 * p); };
  auto value = [&](std::size_t p) { return text(2 * p + 1); };

  // The number of pairs stands for not found. Without an OBJECTS section the search for the
  // dictionary starts at the end and fails there.
  std::size_t seedPair = pairs, objects = pairs;
  // Both tests look at the pair that follows, so the loop stops one short. It ends at OBJECTS, so
  // the seed has to come before that section.
  for (std::size_t p = 0; p + 1 < pairs; ++p) {
    if (code(p) == "9" && value(p) == "$HANDSEED") seedPair = p + 1;
    if (code(p) == "0" && value(p) == "SECTION" && code(p + 1) == "2" && value(p + 1) == "OBJECTS") {
      objects = p + 2;
      break;
    }
  }
  if (seedPair == pairs) throw std::runtime_error("no $HANDSEED");
  // Stopping at ENDSEC keeps the search inside OBJECTS, so a dictionary further on is not taken by
  // mistake.
  std::size_t nod = objects;
  while (nod < pairs && !(code(nod) == "0" && (value(nod) == "DICTIONARY" || value(nod) == "ENDSEC"))) ++nod;
  if (nod == pairs || value(nod) != "DICTIONARY") throw std::runtime_error("no named object dictionary");
  std::string nodHandle;
  // Ends at the next group 0, the start of the following object. New entries go in there, as the
  // last pairs of the dictionary. Only the first group 5 is taken as its handle.
  std::size_t nodEnd = nod + 1;
  for (; nodEnd < pairs && code(nodEnd) != "0"; ++nodEnd)
    if (code(nodEnd) == "5" && nodHandle.empty()) nodHandle = std::string(value(nodEnd));
  std::size_t sectionEnd = nodEnd;
  while (sectionEnd < pairs && !(code(sectionEnd) == "0" && value(sectionEnd) == "ENDSEC")) ++sectionEnd;
  if (nodHandle.empty() || sectionEnd == pairs) throw std::runtime_error("named object dictionary cut short");

  // The seed is the first free handle, so the new objects take the handles from it upwards. A
  // value that is not hexadecimal makes std::stoull throw.
  const unsigned long long seed = std::stoull(std::string(value(seedPair)), nullptr, 16);
  DxfText entries(lineEnd), dictionaries(lineEnd);
  // With seed 100 and a count of 3 the handles are 102, 101 and 100, in that order. Name and
  // object are made in the same pass, so each entry points to a dictionary that exists and has the
  // root as its owner.
  for (std::size_t i = count; i-- > 0;) {
    const std::string handle = hex(seed + i);
    entries.pair(3, generatedName(i)).pair(350, handle);
    dictionaries.pair(0, "DICTIONARY").pair(5, handle).pair(330, nodHandle).pair(100, "AcDbDictionary").pair(281, 1);
  }

  auto offsetOfPair = [&](std::size_t p) { return p < pairs ? lines[2 * p].begin : dxf.size(); };
  const std::size_t seedBegin = lines[2 * seedPair + 1].begin, seedEnd = lines[2 * seedPair + 1].end;
  std::string out;
  // The 120 bytes per entry are only an estimate; the string grows by itself if more are needed.
  out.reserve(dxf.size() + count * 120);
  out.append(dxf, 0, seedBegin);
  // The seed moves past the new handles: 100 with three entries becomes 103.
  out += hex(seed + count);
  // The old line, cut out here, included its carriage return but not its line feed, so the return
  // is put back and the feed comes with the next stretch.
  if (dxf[seedEnd - 1] == '\r') out += '\r';
  out.append(dxf, seedEnd, offsetOfPair(nodEnd) - seedEnd);
  out += entries.take();
  // If the dictionary is the last object, nodEnd and sectionEnd are the same pair and this copies
  // nothing; the entries still come before the new objects.
  out.append(dxf, offsetOfPair(nodEnd), offsetOfPair(sectionEnd) - offsetOfPair(nodEnd));
  out += dictionaries.take();
  out.append(dxf, offsetOfPair(sectionEnd), std::string::npos);
  return out;
}

}  // namespace drawing_gen

namespace drawing_gen {

namespace {

// Handles given out in order from the first free one after the fixed objects.
class Handles {
 public:
  // Each call uses up a handle, so adding or moving a call changes the handles of everything
  // written after it.
  std::string next() { return hex(m_next++); }
  // The handle the next call of next will give, without using it up.
  unsigned long long seed() const { return m_next; }
  // The blocks written, for their records: name, the record's handle, the layout's (or empty).
  struct Record {
    std::string name, handle, layout;
  };
  // blockBegin adds to this list, and the block record table is written from it once all blocks
  // are known.
  std::vector<Record> records;

 private:
  // The handles written as literals (1, 2, A, C, D and 10) lie below this start, so a counted
  // handle cannot repeat one of them.
  unsigned long long m_next = 0x100;
};

// Uses exactly one handle, that of the line, which the group members rely on. The line fits inside
// a grid cell of 3 by 2.
void lineOn(DxfText& out, Handles& handles, const char* layer, double x, double y) {
  out.pair(0, "LINE").pair(5, handles.next()).pair(100, "AcDbEntity").pair(8, layer).pair(100, "AcDbLine");
  out.pair(10, x).pair(20, y).pair(30, 0.0).pair(11, x + 0.8).pair(21, y + 0.4).pair(31, 0.0);
}

void insertOf(DxfText& out, Handles& handles, const std::string& block, double x, double y, bool attributes) {
  out.pair(0, "INSERT").pair(5, handles.next()).pair(100, "AcDbEntity").pair(8, "0").pair(100, "AcDbBlockReference");
  // Group 66 announces that attributes follow, so a caller that passes true must write them and
  // then call seqend.
  if (attributes) out.pair(66, 1);
  out.pair(2, block).pair(10, x).pair(20, y).pair(30, 0.0);
}

void attribute(DxfText& out, Handles& handles, double x, double y, const std::string& tag, const std::string& value) {
  out.pair(0, "ATTRIB").pair(5, handles.next()).pair(100, "AcDbEntity").pair(8, "0").pair(100, "AcDbText");
  out.pair(10, x).pair(20, y).pair(30, 0.0).pair(40, 0.2).pair(1, value).pair(100, "AcDbAttribute");
  out.pair(2, tag).pair(70, 0);
}

void seqend(DxfText& out, Handles& handles) {
  out.pair(0, "SEQEND").pair(5, handles.next()).pair(100, "AcDbEntity").pair(8, "0");
}

void blockBegin(DxfText& out, Handles& handles, const std::string& name, int flags) {
  // The first handle is for the block's record in the table and the next for the BLOCK entity
  // itself. Each call must be followed by one blockEnd.
  handles.records.push_back({name, handles.next(), std::string()});
  out.pair(0, "BLOCK").pair(5, handles.next()).pair(100, "AcDbEntity").pair(8, "0").pair(100, "AcDbBlockBegin");
  out.pair(2, name).pair(70, flags).pair(10, 0.0).pair(20, 0.0).pair(30, 0.0).pair(3, name).pair(1, "");
}

void blockEnd(DxfText& out, Handles& handles) {
  out.pair(0, "ENDBLK").pair(5, handles.next()).pair(100, "AcDbEntity").pair(8, "0").pair(100, "AcDbBlockEnd");
}

// A rotated linear dimension of the style whose block `block` was written with the dimension's
// lines, texts and two references of the arrow block.
void linearDimension(DxfText& out, Handles& handles, const std::string& block, const char* style, double x, double y) {
  out.pair(0, "DIMENSION").pair(5, handles.next()).pair(100, "AcDbEntity").pair(8, "0");
  // The measured points lie at x and x + 2, so the length agrees with the text 2.0 that
  // dimensionBlock draws. Both functions must get the same block name and position.
  out.pair(100, "AcDbDimension").pair(2, block).pair(10, x + 2.0).pair(20, y + 1.0).pair(30, 0.0);
  out.pair(11, x + 1.0).pair(21, y + 1.2).pair(31, 0.0).pair(70, 32).pair(3, style);
  out.pair(100, "AcDbAlignedDimension").pair(13, x).pair(23, y).pair(33, 0.0).pair(14, x + 2.0).pair(24, y);
  out.pair(34, 0.0).pair(100, "AcDbRotatedDimension");
}

void dimensionBlock(DxfText& out, Handles& handles, const std::string& block, double x, double y) {
  // Flag 1 marks the block as anonymous, which goes with its *D name.
  blockBegin(out, handles, block, 1);
  out.pair(0, "LINE").pair(5, handles.next()).pair(100, "AcDbEntity").pair(8, "0").pair(100, "AcDbLine");
  out.pair(10, x).pair(20, y + 1.0).pair(30, 0.0).pair(11, x + 2.0).pair(21, y + 1.0).pair(31, 0.0);
  // The ARROW block must be written by the caller; both ends of the dimension line refer to it.
  insertOf(out, handles, "ARROW", x, y + 1.0, false);
  insertOf(out, handles, "ARROW", x + 2.0, y + 1.0, false);
  out.pair(0, "TEXT").pair(5, handles.next()).pair(100, "AcDbEntity").pair(8, "0").pair(100, "AcDbText");
  out.pair(10, x + 0.8).pair(20, y + 1.1).pair(30, 0.0).pair(40, 0.2).pair(1, "2.0").pair(100, "AcDbText");
  blockEnd(out, handles);
}

// The prefix and the number (built by appending: GCC 12 warns wrongly of operator+ on a literal).
std::string numbered(const char* prefix, std::size_t n) {
  std::string text(prefix);
  text += std::to_string(n);
  return text;
}

// A row holds 1000 items: number 1234 is at x = 702, y = 2.
double gridX(std::size_t i) { return static_cast<double>(i % 1000) * 3.0; }
double gridY(std::size_t i) { return static_cast<double>(i / 1000) * 2.0; }

}  // namespace

// Each kind stresses one relation between objects, such as a block and its references, a group and
// its members or a dictionary and its entries. The handles that link two objects are taken once
// and written on both sides, whichever writers the sides go to.
std::string generateRelationDxf(RelationKind kind, std::size_t count) {
  Handles handles;
  DxfText tables, blocks, entities, objects;

  // Tables: one layer besides "0", or `count` of them; a named dimension style.
  tables.pair(0, "SECTION").pair(2, "TABLES");
  const std::size_t layers = kind == RelationKind::kTableRecords ? count : 1;
  tables.pair(0, "TABLE").pair(2, "LAYER").pair(5, "2").pair(100, "AcDbSymbolTable").pair(70, int(layers + 1));
  tables.pair(0, "LAYER").pair(5, "10").pair(100, "AcDbSymbolTableRecord").pair(100, "AcDbLayerTableRecord");
  tables.pair(2, "0").pair(70, 0).pair(62, 7).pair(6, "CONTINUOUS");
  // The single layer of the other kinds also comes from this loop, as L1 with colour 1.
  for (std::size_t i = layers; i-- > 0;) {
    tables.pair(0, "LAYER").pair(5, handles.next()).pair(100, "AcDbSymbolTableRecord");
    tables.pair(100, "AcDbLayerTableRecord").pair(2, kind == RelationKind::kTableRecords ? generatedName(i) : "L1");
    tables.pair(70, 0).pair(62, int(1 + i % 255)).pair(6, "CONTINUOUS");
  }
  tables.pair(0, "ENDTAB");
  if (kind == RelationKind::kStyleDimensions) {
    tables.pair(0, "TABLE").pair(2, "DIMSTYLE").pair(5, "A").pair(100, "AcDbSymbolTable").pair(70, 1);
    tables.pair(100, "AcDbDimStyleTable").pair(71, 0);
    // A dimension style has its handle in group 105 where other records use group 5.
    tables.pair(0, "DIMSTYLE").pair(105, handles.next()).pair(100, "AcDbSymbolTableRecord");
    tables.pair(100, "AcDbDimStyleTableRecord").pair(2, "DS1").pair(70, 0).pair(40, 1.0).pair(41, 0.25);
    tables.pair(0, "ENDTAB");
  }
  blocks.pair(0, "SECTION").pair(2, "BLOCKS");
  entities.pair(0, "SECTION").pair(2, "ENTITIES");
  objects.pair(0, "SECTION").pair(2, "OBJECTS");
  // This root dictionary stays open: the entries added below belong to it until the next group 0
  // is written. So all of them must be added before the switch writes another object.
  objects.pair(0, "DICTIONARY").pair(5, "C").pair(330, "0").pair(100, "AcDbDictionary").pair(281, 1);
  objects.pair(3, "ACAD_GROUP").pair(350, "D");
  // Taken for every kind, although only the dictionary and xrecord kinds write it, so the other
  // kinds have one unused number in their sequence.
  const std::string ownDictionary = handles.next();
  if (kind == RelationKind::kDictionaryEntries || kind == RelationKind::kXrecords)
    objects.pair(3, "RELATION").pair(350, ownDictionary);
  std::string layoutDictionary;
  if (kind == RelationKind::kLayouts) {
    layoutDictionary = handles.next();
    objects.pair(3, "ACAD_LAYOUT").pair(350, layoutDictionary);
  }

  switch (kind) {
    case RelationKind::kOneBlockReferences:
    case RelationKind::kAttributedInserts:
    case RelationKind::kReferenceAttributes: {
      const bool attributed = kind != RelationKind::kOneBlockReferences;
      // Flag 2 says that the block holds attribute definitions, here the one ATTDEF written below.
      blockBegin(blocks, handles, "B", attributed ? 2 : 0);
      lineOn(blocks, handles, "0", 0.0, 0.0);
      if (attributed) {
        blocks.pair(0, "ATTDEF").pair(5, handles.next()).pair(100, "AcDbEntity").pair(8, "0").pair(100, "AcDbText");
        blocks.pair(10, 0.0).pair(20, 0.5).pair(30, 0.0).pair(40, 0.2).pair(1, "v").pair(100,
                                                                                         "AcDbAttributeDefinition");
        blocks.pair(3, "Tag").pair(2, "TAG").pair(70, 0);
      }
      blockEnd(blocks, handles);
      if (kind == RelationKind::kReferenceAttributes) {
        // One reference carries all the attributes, with tags TAG0, TAG1 and so on, and a single
        // SEQEND closes them. In the other attributed kind each reference has one attribute and a
        // SEQEND of its own.
        insertOf(entities, handles, "B", 0.0, 0.0, true);
        for (std::size_t i = 0; i < count; ++i)
          attribute(entities, handles, gridX(i), gridY(i), numbered("TAG", i), numbered("v", i % 97));
        seqend(entities, handles);
        break;
      }
      for (std::size_t i = 0; i < count; ++i) {
        insertOf(entities, handles, "B", gridX(i), gridY(i), attributed);
        if (!attributed) continue;
        attribute(entities, handles, gridX(i), gridY(i) + 0.5, "TAG", numbered("v", i % 97));
        seqend(entities, handles);
      }
      break;
    }
    case RelationKind::kManyBlockReferences:
      for (std::size_t i = 0; i < count; ++i) {
        const std::string name = generatedName(i);
        // Each block is used by exactly one reference, so blocks and references grow together.
        blockBegin(blocks, handles, name, 0);
        lineOn(blocks, handles, "0", 0.0, static_cast<double>(i % 7) * 0.1);
        blockEnd(blocks, handles);
        insertOf(entities, handles, name, gridX(i), gridY(i), false);
      }
      break;
    case RelationKind::kGroupMembers: {
      std::vector<std::string> members;
      members.reserve(count);
      for (std::size_t i = 0; i < count; ++i) {
        // Reads the handle that lineOn is about to give the line. Nothing may take a handle
        // between these two calls, or the group would point to the wrong object.
        members.push_back(hex(handles.seed()));
        lineOn(entities, handles, "0", gridX(i), gridY(i));
      }
      const std::string group = handles.next();
      // The group dictionary D is written here with its entry, so the empty one at the end is left
      // out for this kind.
      objects.pair(0, "DICTIONARY").pair(5, "D").pair(330, "C").pair(100, "AcDbDictionary").pair(281, 1);
      objects.pair(3, "G1").pair(350, group);
      objects.pair(0, "GROUP").pair(5, group).pair(330, "D").pair(100, "AcDbGroup").pair(300, "members");
      objects.pair(70, 0).pair(71, 1);
      for (const std::string& member : members) objects.pair(340, member);
      break;
    }
    case RelationKind::kDimensions:
    case RelationKind::kStyleDimensions: {
      blockBegin(blocks, handles, "ARROW", 0);
      blocks.pair(0, "SOLID").pair(5, handles.next()).pair(100, "AcDbEntity").pair(8, "0").pair(100, "AcDbTrace");
      blocks.pair(10, 0.0).pair(20, 0.0).pair(30, 0.0).pair(11, -0.2).pair(21, 0.05).pair(31, 0.0);
      // The last two corners are the same point, which makes the solid a triangle.
      blocks.pair(12, -0.2).pair(22, -0.05).pair(32, 0.0).pair(13, -0.2).pair(23, -0.05).pair(33, 0.0);
      blockEnd(blocks, handles);
      const char* style = kind == RelationKind::kStyleDimensions ? "DS1" : "STANDARD";
      for (std::size_t i = 0; i < count; ++i) {
        const std::string name = numbered("*D", i + 1);
        // Each dimension has a drawn block of its own, *D1 for the first. The two go to different
        // writers under the same name, and that name is what ties them together.
        dimensionBlock(blocks, handles, name, gridX(i), gridY(i));
        linearDimension(entities, handles, name, style, gridX(i), gridY(i));
      }
      break;
    }
    case RelationKind::kTableRecords:
      // The layers are the load here, so a handful of lines is enough.
      for (std::size_t i = 0; i < 10; ++i) lineOn(entities, handles, "0", gridX(i), gridY(i));
      break;
    case RelationKind::kLayerEntities:
      for (std::size_t i = 0; i < count; ++i) lineOn(entities, handles, "L1", gridX(i), gridY(i));
      break;
    case RelationKind::kDictionaryEntries:
    case RelationKind::kXrecords: {
      const bool xrecords = kind == RelationKind::kXrecords;
      // The entries must stand together inside their dictionary while the objects come after it,
      // so one pass fills two buffers that are appended in turn.
      DxfText entries, held;
      for (std::size_t i = 0; i < count; ++i) {
        const std::string handle = handles.next();
        entries.pair(3, generatedName(i)).pair(350, handle);
        if (xrecords) {
          held.pair(0, "XRECORD").pair(5, handle).pair(330, ownDictionary).pair(100, "AcDbXrecord").pair(280, 1);
          held.pair(1, numbered("record ", i)).pair(40, static_cast<double>(i)).pair(90, int(i % 100000));
        } else {
          held.pair(0, "DICTIONARY").pair(5, handle).pair(330, ownDictionary).pair(100, "AcDbDictionary");
          held.pair(281, 1);
        }
      }
      objects.pair(0, "DICTIONARY").pair(5, "D").pair(330, "C").pair(100, "AcDbDictionary").pair(281, 1);
      // Opened last, because the entries appended next belong to whichever object was started
      // before them.
      objects.pair(0, "DICTIONARY").pair(5, ownDictionary).pair(330, "C").pair(100, "AcDbDictionary").pair(281, 1);
      objects.append(entries.take());
      objects.append(held.take());
      break;
    }
    case RelationKind::kPolylineVertices:
      entities.pair(0, "POLYLINE").pair(5, handles.next()).pair(100, "AcDbEntity").pair(8, "0");
      entities.pair(100, "AcDb2dPolyline").pair(66, 1).pair(10, 0.0).pair(20, 0.0).pair(30, 0.0).pair(70, 0);
      for (std::size_t i = 0; i < count; ++i) {
        entities.pair(0, "VERTEX").pair(5, handles.next()).pair(100, "AcDbEntity").pair(8, "0");
        entities.pair(100, "AcDbVertex").pair(100, "AcDb2dVertex");
        // A zigzag between 0 and 1 with steps of 0.01, so no vertex falls on its neighbour.
        entities.pair(10, static_cast<double>(i) * 0.01).pair(20, (i % 2) ? 1.0 : 0.0).pair(30, 0.0);
      }
      seqend(entities, handles);
      break;
    case RelationKind::kLayouts: {
      // Each layout: its paper space block with one viewport, and its LAYOUT object.
      DxfText entries, layouts;
      for (std::size_t i = 0; i < count; ++i) {
        blockBegin(blocks, handles, numbered("*Paper_Space", i), 0);
        // The reference holds only until the next blockBegin, which may move the records, so it is
        // taken anew for each layout.
        Handles::Record& record = handles.records.back();
        // Block record and layout point to each other: the table at the end writes this handle in
        // group 340, and the layout object names the record in its last group 330.
        record.layout = handles.next();
        blocks.pair(0, "VIEWPORT").pair(5, handles.next()).pair(100, "AcDbEntity").pair(67, 1).pair(8, "0");
        blocks.pair(100, "AcDbViewport").pair(10, 5.0).pair(20, 4.0).pair(30, 0.0).pair(40, 8.0).pair(41, 6.0);
        blocks.pair(68, 1).pair(69, 2).pair(12, gridX(i)).pair(22, gridY(i)).pair(45, 4.0);
        blockEnd(blocks, handles);
        const std::string name = numbered("Layout", i + 1);
        entries.pair(3, name).pair(350, record.layout);
        layouts.pair(0, "LAYOUT").pair(5, record.layout).pair(330, layoutDictionary).pair(100, "AcDbPlotSettings");
        layouts.pair(1, "").pair(2, "none_device").pair(4, "").pair(6, "").pair(40, 0.0).pair(41, 0.0);
        layouts.pair(42, 0.0).pair(43, 0.0).pair(44, 0.0).pair(45, 0.0).pair(46, 0.0).pair(47, 0.0);
        layouts.pair(48, 0.0).pair(49, 0.0).pair(140, 0.0).pair(141, 0.0).pair(142, 1.0).pair(143, 1.0);
        layouts.pair(70, 688).pair(72, 0).pair(73, 0).pair(74, 5).pair(7, "").pair(75, 16).pair(147, 1.0);
        layouts.pair(100, "AcDbLayout").pair(1, name).pair(70, 1).pair(71, int(i + 1));
        layouts.pair(10, 0.0).pair(20, 0.0).pair(11, 12.0).pair(21, 9.0).pair(12, 0.0).pair(22, 0.0).pair(32, 0.0);
        layouts.pair(14, 0.0).pair(24, 0.0).pair(34, 0.0).pair(15, 12.0).pair(25, 9.0).pair(35, 0.0);
        layouts.pair(146, 0.0).pair(76, 0).pair(330, record.handle);
      }
      objects.pair(0, "DICTIONARY").pair(5, "D").pair(330, "C").pair(100, "AcDbDictionary").pair(281, 1);
      objects.pair(0, "DICTIONARY").pair(5, layoutDictionary).pair(330, "C").pair(100, "AcDbDictionary");
      // append returns nothing, so the chain has to end with it.
      objects.pair(281, 1).append(entries.take());
      objects.append(layouts.take());
      break;
    }
  }
  entities.pair(0, "ENDSEC");
  blocks.pair(0, "ENDSEC");
  // The root dictionary refers to D for every kind, so D must be written exactly once: by the
  // cases named here, or empty below.
  const bool groupDictionaryWritten = kind == RelationKind::kGroupMembers || kind == RelationKind::kDictionaryEntries ||
                                      kind == RelationKind::kXrecords || kind == RelationKind::kLayouts;
  if (!groupDictionaryWritten)
    objects.pair(0, "DICTIONARY").pair(5, "D").pair(330, "C").pair(100, "AcDbDictionary").pair(281, 1);
  objects.pair(0, "ENDSEC");

  // Written last of the tables, when the blocks have all been recorded, but it still comes before
  // the blocks in the joined text.
  tables.pair(0, "TABLE").pair(2, "BLOCK_RECORD").pair(5, "1").pair(100, "AcDbSymbolTable");
  tables.pair(70, int(handles.records.size()));
  for (const Handles::Record& record : handles.records) {
    tables.pair(0, "BLOCK_RECORD").pair(5, record.handle).pair(100, "AcDbSymbolTableRecord");
    tables.pair(100, "AcDbBlockTableRecord").pair(2, record.name);
    // Only paper space blocks have a layout; the others leave the group out.
    if (!record.layout.empty()) tables.pair(340, record.layout);
  }
  tables.pair(0, "ENDTAB").pair(0, "ENDSEC");

  DxfText header;
  header.pair(0, "SECTION").pair(2, "HEADER").pair(9, "$ACADVER").pair(1, "AC1015");
  // The seed lies 16 above the next free handle, so 150 is written as 160, and it is read only
  // after the last handle was given.
  header.pair(9, "$HANDSEED").pair(5, hex(handles.seed() + 16)).pair(0, "ENDSEC");
  std::string out = header.take();
  out += tables.take();
  out += blocks.take();
  out += entities.take();
  out += objects.take();
  // The same form pair gives for a code of 0, added directly since the writers are already
  // emptied.
  out += "  0\nEOF\n";
  return out;
}

}  // namespace drawing_gen
