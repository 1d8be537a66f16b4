#pragma once
// A small JSON value: what the drawing summary prints and what its tests read back from the expected
// summaries. Object members keep their order; members of a large object are found by name through
// an index, so that an object of many members (a drawing with 100,000 layers) builds in linear time.
// The text is read by nlohmann's JSON library and written in its form; the library stays out of
// this header.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class SummaryJson {
 public:
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };

  SummaryJson() = default;
  static SummaryJson boolean(bool value);
  static SummaryJson number(double value);
  static SummaryJson string(std::string value);
  static SummaryJson array();
  static SummaryJson object();

  Kind kind() const { return m_kind; }
  bool isNull() const { return m_kind == Kind::kNull; }
  bool asBool() const { return m_bool; }
  double asNumber() const { return m_number; }
  const std::string& asString() const { return m_string; }
  const std::vector<SummaryJson>& items() const { return m_items; }
  const std::vector<std::pair<std::string, SummaryJson>>& members() const { return m_members; }

  // Array and object building.
  SummaryJson& append(SummaryJson value);
  // Replaces an existing member of that name.
  SummaryJson& set(const std::string& name, SummaryJson value);
  // Null when absent (or not an object).
  const SummaryJson* find(const std::string& name) const;

  // Two-space indented text ending in a line end; integral numbers as integers, others in their
  // shortest round-trip form, non-finite ones as null.
  std::string write() const;
  // Throws std::runtime_error with the offset on malformed text; nesting is bounded.
  static SummaryJson parse(const std::string& text);

 private:
  friend class SummaryJsonText;

  // The place of the named member, or the member count when there is none.
  std::size_t memberPlace(const std::string& name) const;

  Kind m_kind = Kind::kNull;
  bool m_bool = false;
  double m_number = 0;
  std::string m_string;
  std::vector<SummaryJson> m_items;
  std::vector<std::pair<std::string, SummaryJson>> m_members;
  std::unordered_map<std::string, std::size_t> m_index;  // member name -> place, once there are many members
};
