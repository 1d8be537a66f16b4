#pragma once
// The exception of the ACIS model: one code from 1 to 7.
//  1 a record or sub-record object cannot be made
//  2 the stream holds something unexpected (a wrong tag, a missing "$", "{" or "}", an unknown word,
//    a token too long, a counted length beyond the data, nesting too deep)
//  3 the operation is not available on this stream kind, or a sub-record needs a newer version
//  4 an attribute attached with an owner or neighbours, or removed from an entity not its owner
//  5 a curve or surface query the geometry kind does not implement
//  6 a reference used before resolution or without a model; an inconsistent attribute chain; an
//    invalid sub-record keyword or version
//  7 a geometric conversion gives no result

#include <cstdint>

namespace ACIS {

class ABException {
 public:
  explicit ABException(int32_t code) : m_code(code) {}
  int32_t code() const { return m_code; }

 private:
  int32_t m_code;
};

[[noreturn]] inline void raise(int32_t code) { throw ABException(code); }

}  // namespace ACIS
