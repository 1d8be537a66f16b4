#include "platform/fonts/FontMatcher.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/fonts/FontFace.h"
#include "platform/fonts/FontLibraries.h"
#include "platform/UncountedMemory.h"
#include "platform/Utf8.h"

namespace {

// Every call below runs after the public entry points found fontconfig loaded.
const FontConfigCalls& fc() { return *fontConfig(); }

std::string toUtf8(const std::u16string& text) { return utf8Of(text); }

std::string requestedFamily(const std::u16string& faceName) {
  std::u16string name = faceName;
  const std::size_t amp = name.find(u" &");
  if (amp != std::u16string::npos) name.erase(amp);
  if (name.size() > 31) name.resize(31);  // LF_FACESIZE less the terminator
  return toUtf8(name);
}

// The matcher's own set-up, not the process's current one: a dialog toolkit in the same process
// keeps using that one to its end, so releasing ours at exit takes nothing from it. Fontconfig
// cannot take a failed allocation, and what it reads is the process's: every entry point runs
// uncounted by a memory limit.
FcConfig* config() {
  static std::once_flag once;
  static FcConfig* own = nullptr;
  std::call_once(once, [] {
    own = fc().initLoadConfigAndFonts();
    if (own) std::atexit([] { fc().configDestroy(own); });
  });
  return own;
}

// The SHX fonts the drawing program ships: a style names them as files, never as a family
// installed here, so asking for them need not start fontconfig (its start costs more than a
// small drawing's whole conversion).
bool namesShippedShapeFont(std::string name) {
  for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".shx") == 0) name.resize(name.size() - 4);
  static const char* const kShipped[] = {
      "aehalf",  "amgdt",   "bigfont", "chineset", "complex", "cyrillic", "cyriltlc", "extfont", "extfont2", "gbcbig",
      "gbeitc",  "gbenor",  "gdt",     "gothice",  "gothicg", "gothici",  "greekc",   "greeks",  "hztxt",    "isocp",
      "isocp2",  "isocp3",  "isoct",   "isoct2",   "isoct3",  "italic",   "italicc",  "italict", "ltypeshp", "monotxt",
      "romanc",  "romand",  "romans",  "romant",   "scriptc", "scripts",  "simplex",  "syastro", "symap",    "symath",
      "symeteo", "symusic", "txt",     "whgdtxt",  "whgtxt",  "whtgtxt",  "whtmtxt"};
  for (const char* shipped : kShipped)
    if (name == shipped) return true;
  return false;
}

// The request and the families fontconfig's set-up binds to it (strong or same binding);
// weakly bound families are generic fall-backs, not aliases.
std::vector<std::string> substitutedFamilies(const std::string& family) {
  std::vector<std::string> accepted;
  FcPattern* pattern = fc().patternCreate();
  if (!pattern) return accepted;
  fc().patternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  fc().configSubstitute(config(), pattern, FcMatchPattern);
  for (int i = 0; i < 256; ++i) {
    FcValue value;
    FcValueBinding binding;
    if (fc().patternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) != FcResultMatch) break;
    if (value.type != FcTypeString || binding == FcValueBindingWeak) continue;
    accepted.emplace_back(reinterpret_cast<const char*>(value.u.s));
  }
  fc().patternDestroy(pattern);
  if (accepted.empty()) accepted.push_back(family);
  return accepted;
}

// The set-up does not change while the process runs, and its substitution rules cost far more than
// the faces they lead to: each family is substituted once.
std::vector<std::string> acceptedFamilies(const std::string& family) {
  static std::mutex mutex;
  static std::map<std::string, std::vector<std::string>> known;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    const auto found = known.find(family);
    if (found != known.end()) return found->second;
  }
  std::vector<std::string> accepted = substitutedFamilies(family);
  const std::lock_guard<std::mutex> lock(mutex);
  return known.emplace(family, std::move(accepted)).first->second;
}

bool covers(const FontFace& face, std::uint8_t charSet) {
  if (charSet == 1) return true;
  const std::vector<std::uint8_t>& sets = face.charSets();
  return std::find(sets.begin(), sets.end(), charSet) != sets.end();
}

struct Candidate {
  std::string path;
  int index;
  std::string family;
};

// Every installed face whose family is one of the names.
std::vector<Candidate> facesOf(const std::vector<std::string>& families) {
  std::vector<Candidate> out;
  FcObjectSet* objects = fc().objectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_OUTLINE, nullptr);
  if (!objects) return out;
  for (const std::string& family : families) {
    FcPattern* pattern = fc().patternCreate();
    if (!pattern) break;
    fc().patternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    fc().patternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcFontSet* set = fc().fontList(config(), pattern, objects);
    fc().patternDestroy(pattern);
    if (!set) continue;
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* file = nullptr;
      int index = 0;
      if (fc().patternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
      fc().patternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
      out.push_back(Candidate{reinterpret_cast<const char*>(file), index, family});
    }
    fc().fontSetDestroy(set);
    if (!out.empty()) break;  // the request itself, else the first alias that is installed
  }
  fc().objectSetDestroy(objects);
  return out;
}

}  // namespace

std::shared_ptr<FontFace> FontMatcher::match(const std::u16string& faceName, std::uint8_t charSet, int weight,
                                             bool italic) {
  const UncountedMemory uncounted;
  const std::string family = requestedFamily(faceName);
  if (family.empty() || namesShippedShapeFont(family) || !fontConfig() || !config()) return nullptr;
  // Weights run to 1000; a larger one (from a damaged record) is the heaviest.
  const int wanted = weight <= 0 ? 400 : std::min(weight, 1000);
  // The faces are looked at one at a time, in the order they are listed, and only the best so far
  // stays open: a text needs one face of the family, not all. Of faces that score alike the one
  // the enumeration order puts first wins (regular, then by weight; else as listed); an exact match
  // ends the search, as no later face can beat it.
  const auto sortKey = [](const FontFace& face) { return std::pair(face.isItalic(), std::abs(face.weight() - 400)); };
  std::shared_ptr<FontFace> best;
  int bestScore = 0;
  for (const Candidate& c : facesOf(acceptedFamilies(family))) {
    std::shared_ptr<FontFace> face = FontFace::open(c.path, c.index, false);
    if (!face || !covers(*face, charSet)) continue;
    const int score = std::abs(face->weight() - wanted) + (face->isItalic() != italic ? 10000 : 0);
    if (!best || score < bestScore || (score == bestScore && sortKey(*face) < sortKey(*best))) {
      best = std::move(face);
      bestScore = score;
      if (bestScore == 0) break;
    }
  }
  // The chosen face stays open among the recently used.
  return best ? FontFace::open(best->filePath(), best->faceIndex()) : nullptr;
}

std::vector<FontFamilyMember> FontMatcher::enumerateFamily(const std::u16string& faceName, std::uint8_t charSet) {
  const UncountedMemory uncounted;
  std::vector<FontFamilyMember> members;
  const std::string family = requestedFamily(faceName);
  if (family.empty() || namesShippedShapeFont(family) || !fontConfig() || !config()) return members;
  // Each face is open only while it is read: the caller opens the one it chooses.
  for (const Candidate& c : facesOf(acceptedFamilies(family))) {
    const std::shared_ptr<FontFace> face = FontFace::open(c.path, c.index, false);
    if (!face || !covers(*face, charSet)) continue;
    FontFamilyMember m;
    m.path = face->filePath();
    m.faceIndex = face->faceIndex();
    m.family = face->familyName();
    m.style = face->styleName();
    m.weight = face->weight();
    m.italic = face->isItalic();
    m.charSet = charSet == 1 ? face->charSets().front() : charSet;
    members.push_back(std::move(m));
  }
  // Regular faces first, then by weight, italic last: the order GDI enumerates a family in.
  std::stable_sort(members.begin(), members.end(), [](const FontFamilyMember& a, const FontFamilyMember& b) {
    if (a.italic != b.italic) return !a.italic;
    return std::abs(a.weight - 400) < std::abs(b.weight - 400);
  });
  return members;
}

namespace {

// The installed outline faces that fontconfig's cache says have the character, opened, in the order
// substitutes are tried. Only these are opened: reading every installed face to find one for a
// character would keep them all in memory for the rest of the batch.
std::vector<std::shared_ptr<FontFace>> facesWithCharacter(char32_t code) {
  std::vector<std::shared_ptr<FontFace>> faces;
  FcObjectSet* objects = fc().objectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_OUTLINE, nullptr);
  FcPattern* pattern = objects ? fc().patternCreate() : nullptr;
  FcCharSet* characters = pattern ? fc().charSetCreate() : nullptr;
  if (characters && fc().charSetAddChar(characters, code)) {
    fc().patternAddBool(pattern, FC_OUTLINE, FcTrue);
    fc().patternAddCharSet(pattern, FC_CHARSET, characters);
    if (FcFontSet* set = fc().fontList(config(), pattern, objects)) {
      for (int i = 0; i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        int index = 0;
        if (fc().patternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
        fc().patternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
        if (auto face = FontFace::open(reinterpret_cast<const char*>(file), index, false))
          faces.push_back(std::move(face));
      }
      fc().fontSetDestroy(set);
    }
  }
  if (characters) fc().charSetDestroy(characters);
  if (pattern) fc().patternDestroy(pattern);
  if (objects) fc().objectSetDestroy(objects);
  std::stable_sort(faces.begin(), faces.end(), [](const auto& a, const auto& b) {
    const bool ra = !a->isItalic() && a->weight() == 400, rb = !b->isItalic() && b->weight() == 400;
    if (ra != rb) return ra;
    if (a->familyName() != b->familyName()) return a->familyName() < b->familyName();
    if (a->filePath() != b->filePath()) return a->filePath() < b->filePath();
    return a->faceIndex() < b->faceIndex();
  });
  return faces;
}

}  // namespace

std::shared_ptr<FontFace> FontMatcher::faceCovering(char32_t code) {
  const UncountedMemory uncounted;
  if (!fontConfig() || !config()) return nullptr;
  static std::mutex lock;
  static std::map<char32_t, std::shared_ptr<FontFace>> answers;
  std::lock_guard<std::mutex> guard(lock);
  if (auto found = answers.find(code); found != answers.end()) return found->second;
  std::shared_ptr<FontFace> chosen;
  for (const auto& face : facesWithCharacter(code))
    if (face->glyphIndex(code) != 0) {
      chosen = FontFace::open(face->filePath(), face->faceIndex());
      break;
    }
  // The answers stay few: one per distinct character a drawing's fonts lack.
  if (answers.size() < 65536) answers.emplace(code, chosen);
  return chosen;
}
