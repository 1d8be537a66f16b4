#include "tools/summary/SummaryJson.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

SummaryJson SummaryJson::boolean(bool value) {
  SummaryJson v;
  v.m_kind = Kind::kBool;
  v.m_bool = value;
  return v;
}

SummaryJson SummaryJson::number(double value) {
  SummaryJson v;
  v.m_kind = Kind::kNumber;
  v.m_number = value;
  return v;
}

SummaryJson SummaryJson::string(std::string value) {
  SummaryJson v;
  v.m_kind = Kind::kString;
  v.m_string = std::move(value);
  return v;
}

SummaryJson SummaryJson::array() {
  SummaryJson v;
  v.m_kind = Kind::kArray;
  return v;
}

SummaryJson SummaryJson::object() {
  SummaryJson v;
  v.m_kind = Kind::kObject;
  return v;
}

SummaryJson& SummaryJson::append(SummaryJson value) {
  m_items.push_back(std::move(value));
  return m_items.back();
}

SummaryJson& SummaryJson::set(const std::string& name, SummaryJson value) {
  for (auto& member : m_members) {
    if (member.first == name) {
      member.second = std::move(value);
      return member.second;
    }
  }
  m_members.emplace_back(name, std::move(value));
  return m_members.back().second;
}

const SummaryJson* SummaryJson::find(const std::string& name) const {
  if (m_kind != Kind::kObject) return nullptr;
  for (const auto& member : m_members)
    if (member.first == name) return &member.second;
  return nullptr;
}

namespace {

void writeString(std::string& out, const std::string& text) {
  out.push_back('"');
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
}

void indent(std::string& out, int depth) { out.append(static_cast<std::size_t>(depth) * 2, ' '); }

class Reader {
 public:
  explicit Reader(const std::string& text) : m_text(text) {}

  SummaryJson document() {
    SummaryJson value = parseValue(0);
    skipSpace();
    if (m_pos != m_text.size()) fail("text after the value");
    return value;
  }

 private:
  [[noreturn]] void fail(const char* what) const {
    throw std::runtime_error(std::string("JSON: ") + what + " at offset " + std::to_string(m_pos));
  }

  void skipSpace() {
    while (m_pos < m_text.size() &&
           (m_text[m_pos] == ' ' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r' || m_text[m_pos] == '\t'))
      ++m_pos;
  }

  bool take(char c) {
    skipSpace();
    if (m_pos < m_text.size() && m_text[m_pos] == c) {
      ++m_pos;
      return true;
    }
    return false;
  }

  void expectWord(const char* word) {
    for (const char* p = word; *p; ++p, ++m_pos)
      if (m_pos >= m_text.size() || m_text[m_pos] != *p) fail("bad literal");
  }

  static void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (code >> 6)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (code >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (code >> 18)));
      out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }

  unsigned hex4() {
    if (m_text.size() - m_pos < 4) fail("short escape");
    unsigned value = 0;
    auto [end, ec] = std::from_chars(m_text.data() + m_pos, m_text.data() + m_pos + 4, value, 16);
    if (ec != std::errc() || end != m_text.data() + m_pos + 4) fail("bad escape");
    m_pos += 4;
    return value;
  }

  std::string parseString() {
    std::string out;
    ++m_pos;  // the opening quote
    while (true) {
      if (m_pos >= m_text.size()) fail("unterminated string");
      const char c = m_text[m_pos++];
      if (c == '"') return out;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (m_pos >= m_text.size()) fail("unterminated escape");
      const char e = m_text[m_pos++];
      switch (e) {
        case '"': case '\\': case '/': out.push_back(e); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
          unsigned code = hex4();
          if (code >= 0xD800 && code < 0xDC00 && m_text.compare(m_pos, 2, "\\u") == 0) {
            m_pos += 2;
            const unsigned low = hex4();
            if (low >= 0xDC00 && low < 0xE000) code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          appendUtf8(out, code);
          break;
        }
        default: fail("bad escape");
      }
    }
  }

  SummaryJson parseValue(int depth) {
    if (depth > 64) fail("nesting too deep");
    skipSpace();
    if (m_pos >= m_text.size()) fail("missing value");
    const char c = m_text[m_pos];
    if (c == '{') {
      ++m_pos;
      SummaryJson object = SummaryJson::object();
      if (take('}')) return object;
      do {
        skipSpace();
        if (m_pos >= m_text.size() || m_text[m_pos] != '"') fail("member name expected");
        std::string name = parseString();
        if (!take(':')) fail("':' expected");
        object.set(name, parseValue(depth + 1));
      } while (take(','));
      if (!take('}')) fail("'}' expected");
      return object;
    }
    if (c == '[') {
      ++m_pos;
      SummaryJson array = SummaryJson::array();
      if (take(']')) return array;
      do array.append(parseValue(depth + 1));
      while (take(','));
      if (!take(']')) fail("']' expected");
      return array;
    }
    if (c == '"') return SummaryJson::string(parseString());
    if (c == 't') { expectWord("true"); return SummaryJson::boolean(true); }
    if (c == 'f') { expectWord("false"); return SummaryJson::boolean(false); }
    if (c == 'n') { expectWord("null"); return SummaryJson(); }
    double value = 0;
    auto [end, ec] = std::from_chars(m_text.data() + m_pos, m_text.data() + m_text.size(), value);
    if (ec != std::errc()) fail("bad number");
    m_pos = static_cast<std::size_t>(end - m_text.data());
    return SummaryJson::number(value);
  }

  const std::string& m_text;
  std::size_t m_pos = 0;
};

}  // namespace

void SummaryJson::writeTo(std::string& out, int depth) const {
  switch (m_kind) {
    case Kind::kNull: out += "null"; break;
    case Kind::kBool: out += m_bool ? "true" : "false"; break;
    case Kind::kNumber: {
      if (!std::isfinite(m_number)) {
        out += "null";
        break;
      }
      char buffer[32];
      auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, m_number);
      out.append(buffer, ec == std::errc() ? end : buffer);
      break;
    }
    case Kind::kString: writeString(out, m_string); break;
    case Kind::kArray:
      if (m_items.empty()) {
        out += "[]";
        break;
      }
      out += "[\n";
      for (std::size_t i = 0; i < m_items.size(); ++i) {
        indent(out, depth + 1);
        m_items[i].writeTo(out, depth + 1);
        out += i + 1 < m_items.size() ? ",\n" : "\n";
      }
      indent(out, depth);
      out += "]";
      break;
    case Kind::kObject:
      if (m_members.empty()) {
        out += "{}";
        break;
      }
      out += "{\n";
      for (std::size_t i = 0; i < m_members.size(); ++i) {
        indent(out, depth + 1);
        writeString(out, m_members[i].first);
        out += ": ";
        m_members[i].second.writeTo(out, depth + 1);
        out += i + 1 < m_members.size() ? ",\n" : "\n";
      }
      indent(out, depth);
      out += "}";
      break;
  }
}

std::string SummaryJson::write() const {
  std::string out;
  writeTo(out, 0);
  out.push_back('\n');
  return out;
}

SummaryJson SummaryJson::parse(const std::string& text) { return Reader(text).document(); }
