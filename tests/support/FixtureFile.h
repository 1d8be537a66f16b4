// The bytes of a fixture file of tests/data, named from there ("text/plain.dxf"); empty when it is
// missing, so that the test fails on what it reads rather than here.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace dbtest {

inline std::string fixtureBytes(const std::string& relative) {
  std::ifstream in(std::string(RASTOVA_FIXTURE_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace dbtest
