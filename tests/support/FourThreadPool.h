#pragma once
// The threads a load may use come from the "ThreadPool" service; the converter registers none, so
// the tests of threaded loads register this one of four threads while they run.

#include "runtime/threads/OdRxThreadPoolService.h"

namespace dbtest {

class FourThreadPool : public OdRxThreadPoolService {
 public:
  void* moduleHandle() const override { return nullptr; }
  void deleteModule() override {}
  void initializeModule() override {}
  void uninitializeModule() override {}
  OdString moduleName() const override { return OdString(OD_T("ThreadPool")); }
  OdUInt32 regularThreadCount() const override { return 4; }
  OdUInt32 flaggedThreadCount() const override { return 4; }
};

}  // namespace dbtest
