/*
 * Reads a flag from its own pair of words first and then from the digits "1" and "0", leaving the
 * value untouched when nothing matches.
 */
#include "acis/file/AUXLogical.h"

#include <cstring>

#include "acis/file/AcisText.h"

namespace ACIS {

bool AUXLogical::parseWords(const char* word, const char* yes, const char* no) {
  if (!word) return false;
  if (equalNoCase(word, yes)) {
    m_value = 1;
    return true;
  }
  if (equalNoCase(word, no)) {
    m_value = 0;
    return true;
  }
  if (std::strcmp(word, "1") == 0) {
    m_value = 1;
    return true;
  }
  if (std::strcmp(word, "0") == 0) {
    m_value = 0;
    return true;
  }
  return false;
}

bool AUXLogical::parse(const char* word) { return parseWords(word, trueWord(), falseWord()); }

// For "reverse" the own pair fails, the alternative matches, and word() afterwards gives
// "reverse_v".
bool AUXLogicalVDir::parse(const char* word) {
  if (parseWords(word, trueWord(), falseWord())) return true;
  AUXLogicalVDirAlternative alternative;
  if (!alternative.parse(word)) return false;
  setValue(alternative.value());
  return true;
}

}  // namespace ACIS
