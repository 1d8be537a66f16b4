#pragma once
// The example drawing in every version, and the check that all of them agree (the suite itself,
// CorpusSuite, is in TextTestSupport.h).

#include <gtest/gtest.h>

#include "tests/support/DrawingCorpus.h"
#include "tests/text/TextTestSupport.h"

namespace texttest {

// One drawing saved in every version, each as DWG and as DXF.
inline constexpr const char* kExampleVersions[] = {
    "example_r13.dwg",  "example_r13.dxf",  "example_r14.dwg",  "example_r14.dxf",  "example_2000.dwg",
    "example_2000.dxf", "example_2004.dwg", "example_2004.dxf", "example_2007.dwg", "example_2007.dxf",
    "example_2010.dwg", "example_2010.dxf", "example_2013.dwg", "example_2013.dxf"};

// Each example drawing's summaries (collect: database to a vector of summaries) match those of
// the first, one by one (compare: a summary against the first's).
template <class Collect, class Compare>
void expectExampleVersionsAgree(Collect collect, Compare compare) {
  using Summaries = decltype(collect(static_cast<OdDbDatabase*>(nullptr)));
  Summaries first;
  bool haveFirst = false;
  for (const char* file : kExampleVersions) {
    SCOPED_TRACE(file);
    const corpus::LoadedDrawing& drawing = corpus::loaded(file);
    ASSERT_FALSE(drawing.db.isNull()) << drawing.error;
    const Summaries summaries = collect(drawing.db.get());
    if (!haveFirst) {
      ASSERT_FALSE(summaries.empty());
      first = summaries;
      haveFirst = true;
      continue;
    }
    ASSERT_EQ(summaries.size(), first.size());
    for (std::size_t i = 0; i < summaries.size(); ++i) {
      SCOPED_TRACE(i);
      compare(summaries[i], first[i]);
    }
  }
}

}  // namespace texttest
