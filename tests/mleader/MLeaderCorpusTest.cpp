// The multileaders and multileader styles of the shared drawings: each loads as its own class with
// leaders, lines, vertices and content; the DWG and DXF twins agree.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/proxies/OdDbProxyEntity.h"
#include "database/proxies/OdDbProxyObject.h"
#include "mleader/OdDbMLeader.h"
#include "mleader/OdDbMLeaderImpl.h"
#include "mleader/OdDbMLeaderStyle.h"
#include "tests/mleader/MLeaderTestSupport.h"
#include "tests/support/DrawingCorpus.h"

namespace entities_mleader_corpus_test {

namespace {

// Walks the objects of a loaded drawing and gathers what its multileaders and their styles hold in
// a form that can be compared. The walk sorts objects by class, checks each multileader's own
// links on the way, and counts objects that came in as proxies for the two classes. The
// parameterized test runs it on drawings whose expected data names multileaders, then on the twin
// of a DWG, and compares the two results. Loaded drawings come from the corpus helper, and the
// walk opens their objects for reading.
struct MLeaderObjects {
  std::multiset<std::string> leaders;
  std::map<std::string, std::string> styles;  // by name
  int proxies = 0;
  int lines = 0;  // leader lines of all the multileaders
};

MLeaderObjects objectsOf(OdDbDatabase* db) {
  MLeaderObjects out;
  // The bound is exclusive: the handle seed is the next handle to give out, so handles in use lie
  // below it. Gaps in the range give a null id and are passed over.
  const OdUInt64 last = db->handseedRange();
  for (OdUInt64 h = 1; h < last; ++h) {
    OdDbObjectId id = db->idFromHandle(OdObjectHandle(h));
    if (id.isNull()) continue;
    OdDbObjectPtr object = id.fetchObject(OdDb::kForRead);
    if (object.isNull()) continue;
    if (OdDbMLeaderPtr leader = OdDbMLeader::tryCast(object.get()); !leader.isNull()) {
      out.leaders.insert(mleadertest::describe(leader.get()));
      const OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
      // The checks here are EXPECTs because an ASSERT needs a function that returns nothing.
      EXPECT_FALSE(OdDbMLeaderStyle::tryCast(self->m_styleId.fetchObject().get()).isNull());
      // A multileader may have lost every leader line and keep only its content (one of the shared
      // drawings says so in its own text); the lines there are have vertices.
      out.lines += leader->fetchLeaderLineCount();
      for (const MLeaderRoot& root : self->m_context.m_roots)
        for (const MLeaderLine& line : root.lines) EXPECT_GE(line.vertices.length(), 1u);
      EXPECT_EQ(self->m_context.m_contentKind, self->m_contentType);
      EXPECT_NE(self->m_context.m_content, nullptr);
    } else if (OdDbMLeaderStylePtr style = OdDbMLeaderStyle::tryCast(object.get()); !style.isNull()) {
      // The stream prints floating-point values with its default six significant digits, so
      // differences between twins below that do not count.
      std::ostringstream text;
      text << style->fetchContentType() << " " << style->fetchArrowSize() << " " << style->fetchTextHeight() << " "
           << style->fetchLandingGap() << " " << style->fetchDoglegLength() << " " << style->fetchEnableDogleg() << " "
           << style->fetchLeaderLineColor().rawValue();
      // Styles are keyed by name alone, so of two with the same name the one with the higher
      // handle stays.
      out.styles[mleadertest::narrow(style->fetchName())] = text.str();
    } else if (OdSmartPtr<OdDbProxyEntity> proxy = OdSmartPtr<OdDbProxyEntity>::cast(object.get()); !proxy.isNull()) {
      OdString name;
      proxy->storedClassName(name);
      if (name == OdString(OD_T("AcDbMLeader"))) ++out.proxies;
    } else if (OdSmartPtr<OdDbProxyObject> other = OdSmartPtr<OdDbProxyObject>::cast(object.get()); !other.isNull()) {
      if (other->storedClassName() == OdString(OD_T("AcDbMLeaderStyle"))) ++out.proxies;
    }
  }
  return out;
}

bool holdsMultileaders(const corpus::Drawing& drawing) {
  std::string expected;
  // A drawing without an expected file, or with one that cannot be read, counts as holding none.
  return !drawing.expected.empty() && corpus::readBytes(drawing.root + "/" + drawing.expected, expected) &&
         expected.find("\"MULTILEADER\"") != std::string::npos;
}

using MLeaderDrawings = corpus::DrawingTest;

}  // namespace

TEST_P(MLeaderDrawings, MultileadersLoadAsThemselvesAndTwinsAgree) {
  const corpus::Drawing& drawing = GetParam();
  if (!holdsMultileaders(drawing)) return;
  if (const char* why = corpus::faultLeftToItsPart("MLeaderDrawings", drawing.file)) GTEST_SKIP() << why;
  const corpus::LoadedDrawing& load = corpus::loaded(drawing.file);
  // Drawings newer than this system reads are refused as a whole.
  if (load.db.isNull() && load.error == 42) return;
  ASSERT_FALSE(load.db.isNull()) << "error " << load.error;
  const MLeaderObjects mine = objectsOf(const_cast<OdDbDatabase*>(load.db.get()));
  EXPECT_FALSE(mine.leaders.empty());
  // The sum is over the whole drawing, so one multileader without lines does not fail it.
  EXPECT_GT(mine.lines, 0);
  EXPECT_FALSE(mine.styles.empty());
  EXPECT_EQ(mine.proxies, 0);
  // Only the DWG side goes on, so a pair is not compared again from its DXF side.
  if (drawing.twin.empty() || !drawing.isDwg()) return;
  const corpus::LoadedDrawing& twin = corpus::loaded(drawing.twin);
  ASSERT_FALSE(twin.db.isNull());
  const MLeaderObjects other = objectsOf(const_cast<OdDbDatabase*>(twin.db.get()));
  EXPECT_EQ(mine.leaders, other.leaders);
  EXPECT_EQ(mine.styles, other.styles);
}

INSTANTIATE_TEST_SUITE_P(Drawings, MLeaderDrawings, ::testing::ValuesIn(corpus::parameters()), corpus::testName);

}  // namespace entities_mleader_corpus_test
