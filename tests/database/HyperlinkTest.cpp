// Hyperlinks: the collection, the display text, and the round trip through "PE_URL" extended data.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "SymbolTableFixture.h"
#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbEntityHyperlinkPE.h"
#include "database/nongraphical/OdDbHyperlinkCollectionImpl.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"

namespace database_hyperlink_test {

using symtest::codeOf;
using symtest::narrow;
using symtest::wide;

namespace {
struct Link {
  // The defaults let {"b"} stand for a link with empty description and sub-location and flags 0.
  Link(const char* n = "", const char* d = "", const char* s = "", OdInt32 f = 0)
      : name(n), description(d), subLocation(s), flags(f) {}
  Link(std::string n, std::string d, std::string s, OdInt32 f)
      : name(std::move(n)), description(std::move(d)), subLocation(std::move(s)), flags(f) {}
  std::string name, description, subLocation;
  OdInt32 flags;
  bool operator==(const Link& o) const {
    return name == o.name && description == o.description && subLocation == o.subLocation && flags == o.flags;
  }
};
using Links = std::vector<Link>;

Links linksOf(const OdDbHyperlinkCollection* links) {
  Links out;
  for (OdInt32 i = 0; i < links->count(); ++i) {
    const OdDbHyperlink* h = links->item(i);
    out.push_back({narrow(h->name()), narrow(h->description()), narrow(h->subLocation()), h->flags()});
  }
  return out;
}

// The flags of a Link are not passed on, since addTail is given the three texts alone; a test that
// wants flags sets them on the item.
OdDbHyperlinkCollectionPtr collection(const Links& links) {
  OdDbHyperlinkCollectionPtr c = OdDbHyperlinkCollectionImpl::createObject();
  for (const Link& l : links)
    c->addTail(wide(l.name.c_str()), wide(l.description.c_str()), wide(l.subLocation.c_str()));
  return c;
}

// The items after the application item, as "code:text" (integers as their value).
std::vector<std::string> itemsOf(const OdResBufPtr& chain) {
  std::vector<std::string> out;
  // A null chain runs the loop zero times and gives an empty list, which is what the case without
  // links expects.
  for (OdResBufPtr b = chain; !b.isNull(); b = b->next()) {
    const int code = b->typeCode();
    out.push_back(std::to_string(code) + ":" +
                  (code == 1070 || code == 1071 ? std::to_string(b->int32Value()) : narrow(b->stringValue())));
  }
  return out;
}

// Builds a chain in the order given. Code 1070 has its text parsed as an integer, so {1070, "5"}
// becomes the number 5; other codes keep the text. Empty input returns a null head.
OdResBufPtr chainOf(const std::vector<std::pair<int, const char*>>& items) {
  OdResBufPtr head, tail;
  for (const auto& [code, text] : items) {
    OdResBufPtr b = code == 1070 ? OdResBuf::newWithInt16(code, OdInt16(std::stoi(text)))
                                 : OdResBuf::newWithString(code, wide(text));
    if (head.isNull())
      head = tail = b;
    else
      tail = tail->linkNext(b);
  }
  return head;
}
}  // namespace

class HyperlinkTest : public SymbolTableFixture {
 protected:
  void SetUp() override {
    SymbolTableFixture::SetUp();
    // A fatal failure here skips the test body, but TearDown still runs, with m_object null.
    ASSERT_NE(OdDbEntityHyperlinkPE::desc(), nullptr);
    m_object = OdDbXrecord::newInstance();
  }
  void TearDown() override {
    // Members are destroyed after TearDown, so without this the object would still be alive while
    // the base class tears down.
    m_object = nullptr;
    SymbolTableFixture::TearDown();
  }
  OdDbEntityHyperlinkPE& pe() { return entityHyperlinkPE(); }
  OdDbObjectPtr m_object;
};

TEST_F(HyperlinkTest, CollectionInsertsAndRemovesAtBothEnds) {
  OdDbHyperlinkCollectionPtr c = OdDbHyperlinkCollectionImpl::createObject();
  c->addTail(wide("b"), OdString(), OdString());
  c->addHead(wide("a"), OdString(), OdString());
  c->addAt(2, wide("d"), OdString(), OdString());  // equal to the count: appends
  c->addAt(2, wide("c"), OdString(), OdString());
  c->addAt(9, wide("x"), OdString(), OdString());  // past the end: nothing
  // The list grows b, then a b, then a b d, then a b c d: the second insertion at 2 pushes d back.
  EXPECT_EQ(linksOf(c.get()), (Links{{"a"}, {"b"}, {"c"}, {"d"}}));
  // A negative index raises an error, while one past the end is ignored.
  EXPECT_EQ(codeOf([&] { c->addAt(-1, wide("y"), OdString(), OdString()); }), eInvalidIndex);

  c->removeHead();
  c->removeTail();
  c->removeAt(1);
  EXPECT_EQ(linksOf(c.get()), (Links{{"b"}}));

  // Empties the collection, so that all the calls in the table below have to fail.
  c->removeAt(0);
  const struct {
    const char* what;
    std::function<void()> action;
  } refused[] = {
      {"removeHead", [&] { c->removeHead(); }},
      {"removeTail", [&] { c->removeTail(); }},
      {"removeAt", [&] { c->removeAt(0); }},
      {"removeAt negative", [&] { c->removeAt(-1); }},
      {"item", [&] { c->item(0); }},
  };
  for (const auto& r : refused) {
    EXPECT_EQ(codeOf(r.action), eInvalidIndex) << r.what;
  }
}

TEST_F(HyperlinkTest, DisplayStringPrefersDescriptionThenSubLocation) {
  OdDbHyperlinkImpl link;
  link.setName(wide("file.dwg"));
  EXPECT_EQ(narrow(link.displayString()), "file.dwg");
  link.setSubLocation(wide("View1"));
  // The description is still empty here, so name and sub-location are joined. Once it is set it
  // replaces both, though the sub-location is still there.
  EXPECT_EQ(narrow(link.displayString()), "file.dwg - View1");
  link.setDescription(wide("Plan"));
  EXPECT_EQ(narrow(link.displayString()), "Plan");
}

TEST_F(HyperlinkTest, LinksReadFromAnObjectAreItsOwn) {
  pe().setHyperlinks(m_object.get(), collection({{"a", "d", "s"}, {"b"}}).get());
  OdDbHyperlinkCollectionPtr links = pe().hyperlinksOf(m_object.get(), false, false);
  ASSERT_EQ(links->count(), 2);
  for (OdInt32 i = 0; i < links->count(); ++i) {
    EXPECT_TRUE(links->item(i)->isOutermostContainer()) << i;
    EXPECT_EQ(links->item(i)->getNestedLevel(), 0) << i;
  }
}

TEST_F(HyperlinkTest, WrittenLayoutAndRoundTrip) {
  // Inside the braces position alone tells the texts apart: the first 1000 is the description, the
  // second the sub-location. A lone text there reads as the description, as the third case shows.
  const struct {
    const char* what;
    Links written;
    std::vector<std::string> items;
    Links readBack;
  } cases[] = {
      {"full", {{"n", "d", "s"}}, {"1001:PE_URL", "1000:n", "1002:{", "1000:d", "1000:s", "1002:}"}, {{"n", "d", "s"}}},
      {"no description drops the sub-location", {{"n", "", "s"}}, {"1001:PE_URL", "1000:n"}, {{"n"}}},
      {"description only", {{"n", "d", ""}}, {"1001:PE_URL", "1000:n", "1002:{", "1000:d", "1002:}"}, {{"n", "d"}}},
      {"two in order",
       {{"a"}, {"b", "d", ""}},
       {"1001:PE_URL", "1000:a", "1000:b", "1002:{", "1000:d", "1002:}"},
       {{"a"}, {"b", "d"}}},
      {"empty: the store keeps no entry without data", {}, {}, {}},
  };
  for (const auto& c : cases) {
    OdDbHyperlinkCollectionPtr links = collection(c.written);
    if (links->count() > 0) links->item(0)->setFlags(7);  // flags are never written
    // The same object serves all cases, so each call replaces the list before it. The last case
    // follows one with two links and thus shows that an empty collection removes them.
    pe().setHyperlinks(m_object.get(), links.get());
    EXPECT_EQ(itemsOf(m_object->xDataFor(wide("PE_URL"))), c.items) << c.what;
    EXPECT_EQ(linksOf(pe().hyperlinksOf(m_object.get(), false, false).get()), c.readBack) << c.what;
    EXPECT_EQ(pe().hyperlinkCount(m_object.get(), false), OdInt32(c.readBack.size())) << c.what;
    EXPECT_EQ(pe().hasHyperlink(m_object.get(), false), !c.readBack.empty()) << c.what;
  }
}

TEST_F(HyperlinkTest, OneOnlyGivesTheFirst) {
  pe().setHyperlinks(m_object.get(), collection({{"a", "d", ""}, {"b"}}).get());
  EXPECT_EQ(linksOf(pe().hyperlinksOf(m_object.get(), true, false).get()), (Links{{"a", "d"}}));
  // The limit applies to reading: both links are still stored.
  EXPECT_EQ(pe().hyperlinkCount(m_object.get(), false), 2);
}

TEST_F(HyperlinkTest, ReadingStopsAtDataThatDoesNotFit) {
  // In the first case the single closing brace ends the link although two were opened, so "m"
  // starts a new one. In the second, 1070 stands where a name is due, and "b" is not reached. In
  // the third the chain ends before the closing brace, which costs "b" but keeps "a".
  const struct {
    const char* what;
    std::vector<std::pair<int, const char*>> items;
    Links readBack;
  } cases[] = {
      {"flags inside braces",
       {{1001, "PE_URL"}, {1000, "n"}, {1002, "{"}, {1000, "d"}, {1002, "{"}, {1070, "5"}, {1002, "}"}, {1000, "m"}},
       {{"n", "d", "", 5}, {"m"}}},
      {"a foreign item ends the list", {{1001, "PE_URL"}, {1000, "a"}, {1070, "3"}, {1000, "b"}}, {{"a"}}},
      {"an unfinished link is dropped",
       {{1001, "PE_URL"}, {1000, "a"}, {1000, "b"}, {1002, "{"}, {1000, "d"}},
       {{"a"}}},
      {"nothing after the application", {{1001, "PE_URL"}}, {}},
  };
  for (const auto& c : cases) {
    // The temporary chain lives until the end of this statement, so the raw pointer is valid
    // during the call.
    m_object->replaceXData(chainOf(c.items).get());
    EXPECT_EQ(linksOf(pe().hyperlinksOf(m_object.get(), false, false).get()), c.readBack) << c.what;
    EXPECT_EQ(pe().hasHyperlink(m_object.get(), false), !c.readBack.empty()) << c.what;
  }
}

TEST_F(HyperlinkTest, ExtensionIsAttachedToEntities) {
  OdRxObjectPtr found = OdDbEntity::desc()->extensionFor(OdDbEntityHyperlinkPE::desc());
  EXPECT_EQ(found.get(), static_cast<OdRxObject*>(&entityHyperlinkPE()));
}

}  // namespace database_hyperlink_test
