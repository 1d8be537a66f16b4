#pragma once
// Two primitive streams (lines of a primitive log) compared within a relative tolerance: drawings
// moved into place by a transform may differ from direct drawing in the last digits.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace gstest {

// The numbers of a line, and the line with each number replaced by '#'.
inline std::vector<double> splitNumbers(const std::string& s, std::string& words) {
  std::vector<double> values;
  words.clear();
  for (std::size_t i = 0; i < s.size();) {
    const bool numberStart = (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '-' || s[i] == '.') &&
                             (i == 0 || !std::isalpha(static_cast<unsigned char>(s[i - 1])));
    if (numberStart) {
      char* end = nullptr;
      const double v = std::strtod(s.c_str() + i, &end);
      if (end != s.c_str() + i) {
        values.push_back(v);
        i = std::size_t(end - s.c_str());
        words += '#';
        continue;
      }
    }
    words += s[i++];
  }
  return values;
}

inline void expectSameStream(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  if (got.size() != want.size()) {
    // The listing starts a little before the first line whose words differ.
    std::size_t first = 0;
    std::string wg, ww;
    for (; first < got.size() && first < want.size(); ++first) {
      splitNumbers(got[first], wg);
      splitNumbers(want[first], ww);
      if (wg != ww) break;
    }
    std::string listing;
    for (std::size_t i = first < 3 ? 0 : first - 3; i < got.size() || i < want.size(); ++i)
      listing += std::to_string(i) + ": " + (i < got.size() ? got[i] : std::string("-")) + "  |  " +
                 (i < want.size() ? want[i] : std::string("-")) + "\n";
    ADD_FAILURE() << "streams of " << got.size() << " and " << want.size() << " primitives, first differing at "
                  << first << ":\n"
                  << listing.substr(0, 6000);
    return;
  }
  for (std::size_t i = 0; i < got.size(); ++i) {
    std::string wg, ww;
    const std::vector<double> a = splitNumbers(got[i], wg), b = splitNumbers(want[i], ww);
    ASSERT_EQ(wg, ww) << "line " << i << ": " << got[i] << " / " << want[i];
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k)
      ASSERT_NEAR(a[k], b[k], 1e-5 * (1.0 + std::fabs(b[k]))) << "line " << i << ": " << got[i] << " / " << want[i];
  }
}

}  // namespace gstest
