#pragma once
// A part of a value that few values need, kept on the heap only once written: copied with its
// owner, and read as a default-made part while there is none.

#include <memory>

template <class Part>
class OptionalPart {
 public:
  OptionalPart() = default;
  OptionalPart(const OptionalPart& other) : m_part(other.m_part ? std::make_unique<Part>(*other.m_part) : nullptr) {}
  OptionalPart(OptionalPart&&) noexcept = default;
  OptionalPart& operator=(const OptionalPart& other) {
    if (this != &other) m_part = other.m_part ? std::make_unique<Part>(*other.m_part) : nullptr;
    return *this;
  }
  OptionalPart& operator=(OptionalPart&&) noexcept = default;

  bool present() const { return m_part != nullptr; }
  const Part& get() const { return m_part ? *m_part : empty(); }
  Part& edit() {
    if (!m_part) m_part = std::make_unique<Part>();
    return *m_part;
  }

 private:
  static const Part& empty() {
    static const Part none{};
    return none;
  }
  std::unique_ptr<Part> m_part;
};
