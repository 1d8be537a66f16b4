/*
 * Builds, searches, writes and reads the JSON tree of the drawing summary. A value carries its
 * kind beside the storage of every kind, and the writer looks only at the storage its kind names,
 * so containers have to start from the array or object factory before anything is added. Writing
 * walks the tree recursively into one string and borrows nlohmann's serializer for numbers and for
 * strings that need escaping. Reading runs the other way: nlohmann's event parser drives a
 * builder, which puts each value into the innermost open container and hands over the root only
 * when the parse was complete.
 */
#include "tools/summary/SummaryJson.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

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

// Does not look at or change the kind, so the value has to be an array already for the item to be
// written. The returned reference points into the vector and holds only until the next append,
// which may move the items.
SummaryJson& SummaryJson::append(SummaryJson value) {
  m_items.push_back(std::move(value));
  return m_items.back();
}

namespace {

// Objects up to this many members find a name by a plain search, which costs less than keeping an
// index for the few members most objects have; larger ones are indexed.
constexpr std::size_t kUnindexedMembers = 16;

}  // namespace

// An absent name gives the member count, which is never a valid place, so callers test the result
// against the size.
std::size_t SummaryJson::memberPlace(const std::string& name) const {
  if (m_members.size() <= kUnindexedMembers) {
    for (std::size_t n = 0; n < m_members.size(); ++n)
      if (m_members[n].first == name) return n;
    return m_members.size();
  }
  // Past 16 members the index holds every name, because set fills it when the limit is crossed and
  // extends it with each later member. A change that adds, removes or moves members elsewhere has
  // to keep the index in step.
  const auto it = m_index.find(name);
  return it == m_index.end() ? m_members.size() : it->second;
}

SummaryJson& SummaryJson::set(const std::string& name, SummaryJson value) {
  const std::size_t place = memberPlace(name);
  if (place < m_members.size()) {
    // Only the value is replaced: the member keeps its name and place, so the index stays right
    // and the written order does not change.
    SummaryJson& member = m_members[place].second;
    member = std::move(value);
    return member;
  }
  m_members.emplace_back(name, std::move(value));
  if (m_members.size() > kUnindexedMembers) {
    // The 17th member finds the index empty, so all 17 names go in with places 0 to 16, the new
    // one included. The 18th then adds only itself, with place 17. That one catch-up keeps the
    // building linear.
    if (m_index.empty())
      for (std::size_t n = 0; n < m_members.size(); ++n) m_index.emplace(m_members[n].first, n);
    else
      m_index.emplace(name, m_members.size() - 1);
  }
  return m_members.back().second;
}

// The pointer leads into the member vector and is good only until a new member is set on this
// object.
const SummaryJson* SummaryJson::find(const std::string& name) const {
  if (m_kind != Kind::kObject) return nullptr;
  const std::size_t place = memberPlace(name);
  return place < m_members.size() ? &m_members[place].second : nullptr;
}

// The conversions to and from nlohmann's values.
class SummaryJsonText {
 public:
  using Json = nlohmann::ordered_json;

  static Json toJson(const SummaryJson& value) {
    switch (value.m_kind) {
      case SummaryJson::Kind::kNull: return Json();
      case SummaryJson::Kind::kBool: return Json(value.m_bool);
      case SummaryJson::Kind::kNumber: return number(value.m_number);
      case SummaryJson::Kind::kString: return Json(value.m_string);
      case SummaryJson::Kind::kArray: {
        Json out = Json::array();
        auto& items = out.get_ref<Json::array_t&>();
        items.reserve(value.m_items.size());
        for (const SummaryJson& item : value.m_items) items.push_back(toJson(item));
        return out;
      }
      case SummaryJson::Kind::kObject: {
        Json out = Json::object();
        // The names are unique already: appended to the ordered map's vector without its search for
        // an equal name, which would make a large object quadratic.
        auto& members = static_cast<std::vector<std::pair<const std::string, Json>>&>(out.get_ref<Json::object_t&>());
        members.reserve(value.m_members.size());
        for (const auto& [name, member] : value.m_members) members.emplace_back(name, toJson(member));
        return out;
      }
    }
    return Json();
  }

  // The text as nlohmann's two-space dump gives it, written in one pass: a summary is written once,
  // and a copy of it as nlohmann values first cost more than the writing. Numbers and strings
  // still take nlohmann's forms.
  static void write(const SummaryJson& value, std::string& out) {
    Writer writer(out);
    writer.value(value, 0);
  }

  // Builds the value from the parser's events; stops at a nesting deeper than the bound.
  class Builder {
   public:
    using Number = Json::number_float_t;

    bool null() { return add(SummaryJson()); }
    bool boolean(bool v) { return add(SummaryJson::boolean(v)); }
    // Every number is held as a double, so integers are exact up to 2^53 and larger ones are
    // rounded to the nearest double.
    bool number_integer(Json::number_integer_t v) { return add(SummaryJson::number(static_cast<double>(v))); }
    bool number_unsigned(Json::number_unsigned_t v) { return add(SummaryJson::number(static_cast<double>(v))); }
    bool number_float(Json::number_float_t v, const std::string&) { return add(SummaryJson::number(v)); }
    bool string(std::string& v) { return add(SummaryJson::string(std::move(v))); }
    bool binary(Json::binary_t&) { return fail("binary value"); }
    bool start_object(std::size_t) { return open(SummaryJson::object()); }
    // The name waits here for the value event that follows. A nested container is placed under it
    // at its start, before its own keys overwrite it, so one pending name is enough for all
    // depths.
    bool key(std::string& name) {
      m_key = std::move(name);
      return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(SummaryJson::array()); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) {
      m_error = error.what();
      m_position = position;
      return false;
    }

    // Throws unless the parser succeeded, no event recorded an error and every container was
    // closed. The root is moved out, so a builder gives its value once.
    SummaryJson take(bool parsed) {
      if (!parsed || !m_error.empty() || !m_open.empty())
        throw std::runtime_error("JSON: " + (m_error.empty() ? std::string("incomplete text") : m_error) +
                                 " at offset " + std::to_string(m_position));
      return std::move(m_root);
    }

   private:
    static constexpr std::size_t kMaxDepth = 64;

    // Returning false from an event makes nlohmann stop parsing; the text kept here becomes the
    // message that take throws.
    bool fail(const char* what) {
      m_error = what;
      return false;
    }
    // Places the value in the innermost open container (or makes it the document); its address.
    SummaryJson* place(SummaryJson value) {
      if (m_open.empty()) {
        m_root = std::move(value);
        return &m_root;
      }
      SummaryJson& container = *m_open.back();
      if (container.m_kind == SummaryJson::Kind::kArray) return &container.append(std::move(value));
      // A name that comes twice in the text goes through set, so the last value wins at the place
      // of the first: a=1, b=2, a=3 reads as a=3, b=2.
      return &container.set(m_key, std::move(value));
    }
    bool add(SummaryJson value) {
      place(std::move(value));
      return true;
    }
    // Containers stay where they are placed while open: their parent grows only after they close.
    bool open(SummaryJson container) {
      // With 64 containers open the next one is refused, so 64 nested arrays are read and 65 are
      // not. The bound also limits the recursion when a parsed value is written again.
      if (m_open.size() >= kMaxDepth) return fail("nesting too deep");
      m_open.push_back(place(std::move(container)));
      return true;
    }
    bool close() {
      m_open.pop_back();
      return true;
    }

    SummaryJson m_root;
    std::vector<SummaryJson*> m_open;
    std::string m_key;
    std::string m_error;
    std::size_t m_position = 0;
  };

 private:
  class Writer {
   public:
    // The serializer appends to the same string as the direct writes below, so both kinds of
    // output land in the order of the calls. With the replace handler, invalid UTF-8 becomes the
    // replacement character instead of an exception.
    explicit Writer(std::string& out)
        : m_out(out), m_serializer(nlohmann::detail::output_adapter<char>(out), ' ', Json::error_handler_t::replace) {}

    void value(const SummaryJson& v, unsigned indent) {
      switch (v.m_kind) {
        case SummaryJson::Kind::kNull: m_out += "null"; return;
        case SummaryJson::Kind::kBool: m_out += v.m_bool ? "true" : "false"; return;
        case SummaryJson::Kind::kNumber: leaf(number(v.m_number)); return;
        case SummaryJson::Kind::kString: text(v.m_string); return;
        case SummaryJson::Kind::kArray: {
          if (v.m_items.empty()) {
            m_out += "[]";
            return;
          }
          m_out += "[\n";
          const unsigned inner = indent + 2;
          for (std::size_t n = 0; n < v.m_items.size(); ++n) {
            if (n) m_out += ",\n";
            m_out.append(inner, ' ');
            value(v.m_items[n], inner);
          }
          m_out.push_back('\n');
          m_out.append(indent, ' ');
          m_out.push_back(']');
          return;
        }
        case SummaryJson::Kind::kObject: {
          if (v.m_members.empty()) {
            m_out += "{}";
            return;
          }
          m_out += "{\n";
          // Members stand two spaces deeper than the brace that holds them, and the closing brace
          // returns to the outer indent. An array in the outermost object has its items at 4 and
          // its closing bracket at 2.
          const unsigned inner = indent + 2;
          for (std::size_t n = 0; n < v.m_members.size(); ++n) {
            if (n) m_out += ",\n";
            m_out.append(inner, ' ');
            text(v.m_members[n].first);
            m_out += ": ";
            value(v.m_members[n].second, inner);
          }
          m_out.push_back('\n');
          m_out.append(indent, ' ');
          m_out.push_back('}');
          return;
        }
      }
    }

   private:
    void leaf(const Json& scalar) { m_serializer.dump(scalar, false, false, 0, 0); }
    // Plain printable ASCII needs no escape; anything else takes nlohmann's escaping.
    void text(const std::string& s) {
      bool plain = true;
      for (const char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up, as in any non-ASCII UTF-8 text, go the slower way too, because the
        // serializer has to check their encoding.
        if (u < 0x20 || u >= 0x7F || c == '"' || c == '\\') {
          plain = false;
          break;
        }
      }
      if (plain) {
        m_out.push_back('"');
        m_out += s;
        m_out.push_back('"');
        return;
      }
      leaf(Json(s));
    }

    std::string& m_out;
    nlohmann::detail::serializer<Json> m_serializer;
  };

  // Integral values as integers ("2", not "2.0"); others as nlohmann's shortest round-trip form.
  static Json number(double v) {
    // JSON has no form for infinities and NaN; they are written as null and so read back as a null
    // value, not as a number.
    if (!std::isfinite(v)) return Json();
    // Below 9.0e15, just under 2^53, a whole double converts to an integer without loss. So 2.0 is
    // written as 2, while 2.5 and 1e16 stay floating point. Negative zero stays so too, since an
    // integer would lose its sign.
    if (v == std::trunc(v) && std::abs(v) < 9.0e15 && !(v == 0 && std::signbit(v)))
      return Json(static_cast<Json::number_integer_t>(v));
    return Json(v);
  }
};

std::string SummaryJson::write() const {
  std::string out;
  SummaryJsonText::write(*this, out);
  out.push_back('\n');
  return out;
}

SummaryJson SummaryJson::parse(const std::string& text) {
  // The builder has to outlive the parser, which holds only its address. Text left over after the
  // first complete value is a parse error as well, and take turns it into the exception.
  SummaryJsonText::Builder builder;
  const bool parsed = nlohmann::ordered_json::sax_parse(text, &builder);
  return builder.take(parsed);
}
