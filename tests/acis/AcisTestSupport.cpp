/*
 * Moves solid models between byte strings and model objects for the tests, and digs model texts
 * and binaries out of DXF text. The DXF side splits the text into lines, walks them as pairs of
 * group code and value, and turns to the data-storage records when the entities' own groups yield
 * nothing. The rest builds small SAT texts and reduces written output to a stable form that can be
 * compared. The functions share no state.
 */
#include "AcisTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "acis/file/Entity.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/streams/OdMemoryStream.h"
#include "tests/support/DrawingCorpus.h"

namespace acistest {

bool readModel(ACIS::File& model, const std::string& bytes, bool shortForm) {
  if (bytes.empty()) return false;
  // The stream is laid over a writable buffer, so it gets a private copy, which lives until the
  // read has returned.
  std::string copy = bytes;
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(copy.data(), copy.size());
  return model.readModel(stream.get(), nullptr, shortForm);
}

std::string writeModel(ACIS::File& model, int32_t versionWord, bool shortForm) {
  OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(4096);
  if (!model.writeModel(stream.get(), versionWord, shortForm)) return std::string();
  std::string bytes(static_cast<size_t>(stream->streamLength()), '\0');
  stream->seekTo(0, OdStreamBuf::kSeekFromStart);
  if (!bytes.empty()) stream->readBytes(bytes.data(), static_cast<OdUInt32>(bytes.size()));
  return bytes;
}

namespace {

// Undoes the coding of one text value in two passes. First a caret pair becomes one character:
// caret and blank give a caret, caret and J (74) give code 10; a caret that ends the line stays.
// Then each character but the blank becomes 159 minus its code, so n (110) turns into 1 (49). The
// pairs must go first, as the second pass changes carets too: a literal caret (94) ends up as A
// (65).
std::string decodeLine(const std::string& value) {
  std::string unescaped;
  for (size_t k = 0; k < value.size(); ++k) {
    if (value[k] == '^' && k + 1 < value.size()) {
      unescaped += value[k + 1] == ' ' ? '^' : static_cast<char>(value[k + 1] - 64);
      ++k;
    } else {
      unescaped += value[k];
    }
  }
  std::string decoded;
  for (char c : unescaped) decoded += c == ' ' ? ' ' : static_cast<char>(159 - static_cast<unsigned char>(c));
  return decoded;
}

std::string trimmed(const std::string& text) {
  size_t a = 0, b = text.size();
  while (a < b && (text[a] == ' ' || text[a] == '\r')) ++a;
  while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\r')) --b;
  return text.substr(a, b - a);
}

}  // namespace

std::vector<std::string> modelsOfDxf(const std::string& dxfText) {
  std::vector<std::string> lines;
  std::istringstream in(dxfText);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  std::vector<std::string> models;
  bool inSolid = false;
  std::string current;
  // Lines go in pairs, code and then value; an unpaired last line is ignored.
  for (size_t i = 0; i + 1 < lines.size(); i += 2) {
    const std::string code = trimmed(lines[i]);
    const std::string& value = lines[i + 1];
    if (code == "0") {
      if (inSolid && !current.empty()) models.push_back(current);
      current.clear();
      const std::string kind = trimmed(value);
      inSolid = kind == "3DSOLID" || kind == "REGION" || kind == "BODY";
    } else if (inSolid && code == "1") {
      current += decodeLine(value) + "\n";
    } else if (inSolid && code == "3") {
      // Code 3 continues the line before it, so the newline added there is taken back and both
      // pieces form one line.
      if (!current.empty() && current.back() == '\n') current.pop_back();
      current += decodeLine(value) + "\n";
    }
  }
  // A solid that runs to the end of the text has no following 0 group to store it.
  if (inSolid && !current.empty()) models.push_back(current);
  return models;
}

std::vector<std::string> modelsOfDataStorage(const std::string& dxfText) {
  std::vector<std::string> lines;
  std::istringstream in(dxfText);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::vector<std::string> models;
  for (size_t i = 0; i + 1 < lines.size(); i += 2) {
    if (trimmed(lines[i]) != "2" || trimmed(lines[i + 1]) != "ASM_Data") continue;
    // The record's size (94) comes before its hex chunks (310); a schema line has neither.
    size_t j = i + 2;
    long long size = -1;
    for (; j + 1 < lines.size() && trimmed(lines[j]) != "310" && trimmed(lines[j]) != "0" && trimmed(lines[j]) != "101";
         j += 2)
      if (trimmed(lines[j]) == "94") size = std::atoll(lines[j + 1].c_str());
    std::string bytes;
    for (; j + 1 < lines.size() && trimmed(lines[j]) == "310"; j += 2) {
      const std::string hex = trimmed(lines[j + 1]);
      for (size_t k = 0; k + 1 < hex.size(); k += 2) {
        const int high = nibble(hex[k]), low = nibble(hex[k + 1]);
        // A character that is not a hex digit ends this chunk; the chunks after it are still read.
        if (high < 0 || low < 0) break;
        bytes += static_cast<char>(high * 16 + low);
      }
    }
    // Kept only when a size was given and the chunks fill it. With a size of 3, four bytes are cut
    // to three, while two bytes give no model.
    if (size > 0 && static_cast<size_t>(size) <= bytes.size()) {
      bytes.resize(static_cast<size_t>(size));
      models.push_back(bytes);
    }
    // The loop adds 2, so the walk goes on at pair j, the first one not consumed here.
    i = j - 2;
  }
  return models;
}

std::vector<std::string> modelsOfDrawing(const std::string& dxfText) {
  std::vector<std::string> models = modelsOfDxf(dxfText);
  return models.empty() ? modelsOfDataStorage(dxfText) : models;
}

std::string drawingBytes(const std::string& file) {
  std::string bytes;
  corpus::readBytes(corpus::root() + "/drawings/" + file, bytes);
  return bytes;
}

std::string satText(int32_t version, const std::vector<std::string>& records) {
  std::ostringstream text;
  text << version << " " << records.size() << " 1 0\n";
  if (version >= 200) {
    // The numbers 7, 12 and 24 are the lengths of the strings that follow them.
    text << "7 Testing 12 ACIS 7.00 NT 24 Thu Jan 01 00:00:00 1970\n";
    text << "1 9.9999999999999995e-07 1e-10\n";
  }
  for (const std::string& record : records) text << record << "\n";
  text << "End-of-ACIS-data\n";
  return text.str();
}

std::string recordLine(const std::string& text, const std::string& typeName) {
  const std::string key = typeName + " ";
  size_t at = 0;
  for (;;) {
    at = text.find(key, at);
    if (at == std::string::npos) return std::string();
    // Only a match at the start of a line counts, so a search for refinement passes over
    // eye_refinement.
    if (at == 0 || text[at - 1] == '\n') break;
    ++at;
  }
  std::string line;
  for (size_t i = at; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n' || c == '\t') {
      if (!line.empty() && line.back() != ' ') line += ' ';
      continue;
    }
    if (c == ' ' && !line.empty() && line.back() == ' ') continue;
    line += c;
    // A # inside the record does not end it; it must be the last character of a line or of the
    // text.
    if (c == '#' && (i + 1 == text.size() || text[i + 1] == '\r' || text[i + 1] == '\n')) break;
  }
  return line;
}

namespace {

std::string printable(const std::string& text) {
  std::string out;
  char buffer[8];
  for (unsigned char c : text) {
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
      out += buffer;
    }
  }
  return out;
}

}  // namespace

// A day name is taken for a date only with a blank at offset 7 and colons at 13 and 16. The filler
// has the date's own length of 24, so offsets stay the same.
std::string withoutDates(const std::string& bytes) {
  static const char* const days[] = {"Mon ", "Tue ", "Wed ", "Thu ", "Fri ", "Sat ", "Sun "};
  std::string out = bytes;
  for (const char* day : days)
    for (size_t at = out.find(day); at != std::string::npos; at = out.find(day, at + 1))
      if (at + 24 <= out.size() && out[at + 7] == ' ' && out[at + 13] == ':' && out[at + 16] == ':')
        out.replace(at, 24, 24, '#');
  return out;
}

std::string firstDifference(const std::string& a, const std::string& b) {
  if (a == b) return std::string();
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  // Both excerpts start up to 40 characters early: a difference at 250 shows characters 210 to
  // 309.
  const size_t from = at > 40 ? at - 40 : 0;
  return "at " + std::to_string(at) + " (sizes " + std::to_string(a.size()) + ", " + std::to_string(b.size()) +
         ")\n  first:  " + printable(a.substr(from, 100)) + "\n  second: " + printable(b.substr(from, 100));
}

bool buildTriangleRegion(ACIS::File& model, double z) {
  OdGeLineSeg3d a(OdGePoint3d(0, 0, z), OdGePoint3d(4, 0, z));
  OdGeLineSeg3d b(OdGePoint3d(4, 0, z), OdGePoint3d(0, 3, z));
  OdGeLineSeg3d c(OdGePoint3d(0, 3, z), OdGePoint3d(0, 0, z));
  OdArray<OdGeCurve3d*> sides;
  sides.append(&a);
  sides.append(&b);
  sides.append(&c);
  return model.buildPlanarRegion(sides);
}

int countRecords(const ACIS::File& model, const std::string& typeName) {
  int n = 0;
  for (ACIS::ENTITY* record : const_cast<ACIS::File&>(model).records())
    if (record && record->recordTypeName(model.version()) == typeName) ++n;
  return n;
}

}  // namespace acistest
