#pragma once
// The exception of the ACIS model, by the kind of its failure.

#include <cstdint>

namespace ACIS {

enum class ABError : int32_t {
  // A record or sub-record object cannot be made.
  kNotMade = 1,
  // The stream holds something unexpected: a wrong tag, a missing "$", "{" or "}", an unknown
  // word, a token too long, a counted length beyond the data, nesting too deep.
  kUnexpectedData = 2,
  // The operation is not available on this stream kind, or a sub-record needs a newer version.
  kUnsupported = 3,
  // An attribute attached with an owner or neighbours, or removed from an entity not its owner.
  kAttributeLinks = 4,
  // A curve or surface query the geometry kind does not implement.
  kNotImplemented = 5,
  // The model does not hold together: a reference used before resolution or without a model, an
  // inconsistent attribute chain, an invalid sub-record keyword or version, a part missing.
  kInconsistent = 6,
  // A geometric conversion gives no result.
  kNoResult = 7,
};

class ABException {
 public:
  explicit ABException(ABError kind) : m_kind(kind) {}
  ABError kind() const { return m_kind; }

 private:
  ABError m_kind;
};

[[noreturn]] inline void raise(ABError kind) { throw ABException(kind); }

}  // namespace ACIS
