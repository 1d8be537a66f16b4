#pragma once
// Where the reals of a model's records lie, for the tests that change one stored number of a model
// at a time: the real tokens of a SAT text and the doubles of a SAB file.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace acistest {

// One stored real: its offset and length in the bytes.
struct RealField {
  std::size_t at = 0;
  std::size_t length = 0;
};

// The real tokens of a SAT text of version 700: the header's units and resolutions, and every
// number of a record but its history number (the one after its attribute) and the integers of the
// colour attributes. Pointers and counted strings are no numbers.
inline std::vector<RealField> satRealFields(const std::string& text) {
  std::vector<RealField> fields;
  std::size_t lineStart = 0;
  for (int line = 0; lineStart < text.size(); ++line) {
    std::size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    const bool units = line == 2, record = line >= 3;
    std::size_t at = lineStart;
    bool integers = false;
    for (int token = 0; at < lineEnd && (units || record);) {
      while (at < lineEnd && (text[at] == ' ' || text[at] == '\r')) ++at;
      if (at >= lineEnd) break;
      std::size_t end = at;
      while (end < lineEnd && text[end] != ' ' && text[end] != '\r') ++end;
      const std::string word = text.substr(at, end - at);
      if (record && token == 0) integers = word.find("-attrib") != std::string::npos || word.rfind("End-of-", 0) == 0;
      if (word[0] == '@') {
        // A counted string: its characters follow the blank after the length.
        end += 1 + static_cast<std::size_t>(std::strtol(word.c_str() + 1, nullptr, 10));
      } else if (word[0] != '$' && !integers && (units || token >= 1) && !(record && token == 2)) {
        char* stop = nullptr;
        std::strtod(word.c_str(), &stop);
        if (stop && *stop == 0 && stop != word.c_str()) fields.push_back({at, end - at});
      }
      at = end;
      ++token;
    }
    lineStart = lineEnd + 1;
  }
  return fields;
}

// The doubles of a SAB file: those of its header and records (a tag 6, or the three of a tag 19
// or 20), each 8 bytes; text sections are passed over.
inline std::vector<RealField> sabDoubleFields(const std::string& bytes) {
  std::vector<RealField> fields;
  auto u32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  std::size_t at = 15 + 16;  // the mark and the four header numbers
  while (at < bytes.size()) {
    const int tag = static_cast<unsigned char>(bytes[at++]);
    std::size_t skip = 0;
    switch (tag) {
      case 4:
      case 12:
      case 21: skip = 4; break;
      case 6:
        fields.push_back({at, 8});
        skip = 8;
        break;
      case 7:
      case 13:
      case 14: skip = at < bytes.size() ? 1 + static_cast<unsigned char>(bytes[at]) : 1; break;
      case 8:
        skip = at + 2 <= bytes.size()
                   ? 2 + (static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8))
                   : 2;
        break;
      case 9:
      case 18: skip = at + 4 <= bytes.size() ? 4 + u32(at) : 4; break;
      case 19:
      case 20:
        for (int i = 0; i < 3; ++i) fields.push_back({at + 8 * static_cast<std::size_t>(i), 8});
        skip = 24;
        break;
      default: break;  // 10, 11 and 15 to 17 carry nothing
    }
    at += skip;
  }
  while (!fields.empty() && fields.back().at + 8 > bytes.size()) fields.pop_back();
  return fields;
}

// The bytes with the field replaced: a SAT field by the text, a SAB double by the value.
inline std::string withSatField(const std::string& text, const RealField& field, const std::string& value) {
  return text.substr(0, field.at) + value + text.substr(field.at + field.length);
}
inline std::string withSabDouble(const std::string& bytes, const RealField& field, double value) {
  std::string out = bytes;
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) out[field.at + static_cast<std::size_t>(i)] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  return out;
}

}  // namespace acistest
