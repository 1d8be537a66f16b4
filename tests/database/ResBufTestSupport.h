#pragma once
// A started run time with the result-buffer and xdata-iterator classes registered, for the tests of
// result buffers, colours and extended data. Classes registered here are retired after each test.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "database/xdata/OdResBuf.h"
#include "database/xdata/OdXDataIterator.h"
#include "runtime/services/ExSystemServices.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/strings/OdString.h"
#include "runtime/rx/RxInit.h"
#include "tests/support/TestText.h"

namespace rxtest {

inline OdStaticRxObject<ExSystemServices>& services() {
  static OdStaticRxObject<ExSystemServices> s;
  return s;
}

using dbtest::narrow;

using dbtest::codeOf;

// The buffers linked in the order given; null for none.
inline OdResBufPtr chainOf(std::initializer_list<OdResBufPtr> items) {
  OdResBufPtr head, tail;
  for (const OdResBufPtr& item : items) {
    if (tail)
      tail->linkNext(item.get());
    else
      head = item;
    tail = item;
  }
  return head;
}

}  // namespace rxtest

class ResBufRuntimeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    startObjectRuntime(&rxtest::services());
    if (!OdResBuf::desc()) {
      OdResBuf::rxInit();
      m_ownResBuf = true;
    }
    if (!OdXDataIterator::desc()) {
      OdXDataIterator::rxInit();
      m_ownIterator = true;
    }
  }
  void TearDown() override {
    if (m_ownIterator) OdXDataIterator::rxUninit();
    if (m_ownResBuf && OdResBuf::desc()) OdResBuf::rxUninit();
    stopObjectRuntime();
  }

  bool m_ownResBuf = false;
  bool m_ownIterator = false;
};
