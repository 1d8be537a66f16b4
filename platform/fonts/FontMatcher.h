#pragma once
// Finding installed fonts by LOGFONT fields through fontconfig (stands in for the font mapper of
// CreateFontIndirectW and for EnumFontFamiliesExW).
//
// fontconfig always answers with some font; its answer counts only when the family it found is
// the one asked for or one that the fontconfig set-up binds to it as an alias (Arial -> Liberation
// Sans). Anything else is "not found", so that the engine's own substitution steps still run.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FontFace;

// One face of a family as EnumFontFamiliesExW reports it.
struct FontFamilyMember {
  std::string path;  // the font file
  int faceIndex = 0;  // the face within the file
  std::u16string family;  // the family name that matched (the LOGFONT face name)
  std::u16string style;
  int weight = 400;  // FW_* value
  bool italic = false;
  std::uint8_t charSet = 0;  // the character set enumerated
};

class FontMatcher {
 public:
  // The face of the family (or of a configured alias of it) closest to the weight and italic
  // asked for; charSet 1 (DEFAULT_CHARSET) takes any, another value only faces that cover it.
  // The face name ends at its first " &" when it lists several families. Null when not found, and
  // at once, without starting fontconfig, for the name of an SHX font the drawing program ships.
  static std::shared_ptr<FontFace> match(const std::u16string& faceName, std::uint8_t charSet, int weight, bool italic);

  // Every face of the family (or its alias) that covers charSet, regular faces first, then by
  // weight and italic; for DEFAULT_CHARSET each face once, with its first character set. Empty
  // when the family is not installed.
  static std::vector<FontFamilyMember> enumerateFamily(const std::u16string& faceName, std::uint8_t charSet);

  // An installed face that has a glyph for the character, to stand in for a font that lacks it:
  // upright regular faces first, then by family name, so the answer is the same on every run.
  // Null when no installed face has it.
  static std::shared_ptr<FontFace> faceCovering(char32_t code);
};
