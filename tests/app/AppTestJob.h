#pragma once
// One converter job on one file, run as the command line runs it, for the tests that look at the
// pictures a job writes.

#include <sstream>
#include <string>

#include "app/CRastovaApp.h"

namespace apptest {

struct JobResult {
  int status = -1;
  std::string out;
  std::string err;
};

inline JobResult convertFile(const std::string& file, const std::string& outputFolder, const std::string& settings) {
  CRastovaApp app;
  std::ostringstream out, err;
  app.setOutputStreams(out, err);
  JobResult result;
  app.settings.startKit();
  app.runCommandLine({"/F", file, "/O", outputFolder, "/C", settings}, result.status);
  app.settings.stopKit();
  result.out = out.str();
  result.err = err.str();
  return result;
}

}  // namespace apptest
