// The base point and alignment point of single-line texts and attributes for an annotation scale's
// data, the embedded MText of a multi-line attribute following its base point, and the
// single-line modes of MText attachment points.

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/errors/OdError.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "text/attributes/OdDbAttribute.h"
#include "text/attributes/OdDbAttributeImpl.h"
#include "text/entities/OdDbText.h"
#include "text/entities/OdDbTextContextData.h"
#include "text/entities/OdDbTextImpl.h"
#include "text/mtext/OdDbMTextContextData.h"
#include "text/mtext/OdDbMTextImpl.h"

namespace text_base_point_test {

namespace {

constexpr double kTol = 1e-9;

// Compares by distance in space, so a wrong elevation fails just as a wrong x or y does.
bool near(const OdGePoint3d& a, const OdGePoint3d& b) { return a.distanceTo(b) <= kTol; }

// Builds the texts, attributes and scale data used below. The tests set a point through the
// implementation object, with scale data or with nullptr for the text's own values, and then check
// which of the stored copies changed.
class TextBasePoint : public NewDatabaseFixture {
 protected:
  // The alignment point lies one unit beyond the position on both axes, so a result shows which of
  // the two was read: data at (20, 30) answer (21, 31).
  static OdDbTextObjectContextDataPtr textData(bool isDefault, double x, double y) {
    OdDbTextObjectContextDataPtr data = OdDbTextObjectContextData::createObject();
    data->setDefaultFlag(isDefault);
    data->assignPosition(OdGeFlatPoint(x, y));
    data->assignAlignmentPoint(OdGeFlatPoint(x + 1, y + 1));
    return data;
  }
  // A multi-line attribute of height 2 at (10, 20, 0), its MText laid out once.
  static OdDbAttributePtr multilineAttribute() {
    // Height, base point and contents are set before the conversion, so the MText is made from
    // them. The text holds the paragraph code \P and so has two lines.
    OdDbAttributePtr a = OdDbAttribute::createObject();
    a->setTag(OdString(u"T"));
    a->setCharHeight(2.0);
    a->setBasePoint(OdGePoint3d(10, 20, 0));
    a->setPlainString(OdString(u"one\\Ptwo"));
    a->convertMultiline(true);
    return a;
  }
};

}  // namespace

TEST_F(TextBasePoint, OwnValuesInThePlaneOfTheText) {
  struct Case {
    OdGeVector3d normal;
  };
  // The default plane, its opposite and an oblique one. The elevation is the distance along the
  // normal: for the point (1, 2, 3) it is 3, -3 and 6 / √3, about 3.46.
  const Case cases[] = {{OdGeVector3d(0, 0, 1)}, {OdGeVector3d(0, 0, -1)}, {OdGeVector3d(1, 1, 1).normal()}};
  for (const Case& c : cases) {
    OdDbTextPtr text = OdDbText::createObject();
    // The normal comes before the point, because setBasePoint uses it to turn world coordinates
    // into those of the plane.
    text->setPlaneNormal(c.normal);
    OdDbTextImpl* p = OdDbTextImpl::getImpl(text.get());
    const OdGePoint3d world(1, 2, 3);
    p->setBasePoint(world, nullptr);
    const OdGePoint3d plane = OdGePoint3d(world).transformBy(OdGeMatrix3d::worldToNormalFrame(c.normal));
    EXPECT_NEAR(p->m_position.x, plane.x, kTol);
    EXPECT_NEAR(p->m_position.y, plane.y, kTol);
    EXPECT_NEAR(p->m_elevation, plane.z, kTol);
    EXPECT_TRUE(near(text->basePoint(), world));
    // The alignment point comes back out of the plane at the elevation.
    p->m_alignment.set(plane.x + 4, plane.y);
    // The stored alignment has no z of its own: the elevation left by setBasePoint supplies it
    // before the point is turned back to world coordinates.
    const OdGePoint3d expected =
        OdGePoint3d(plane.x + 4, plane.y, plane.z).transformBy(OdGeMatrix3d::normalFrameToWorld(c.normal));
    EXPECT_TRUE(near(p->alignmentPointInWorld(nullptr), expected));
  }
  // The default normal keeps world coordinates as they are.
  OdDbTextPtr text = OdDbText::createObject();
  // With this plane nothing needs converting, so the stored values are compared exactly.
  OdDbTextImpl::getImpl(text.get())->setBasePoint(OdGePoint3d(1, 2, 3), nullptr);
  EXPECT_EQ(OdDbTextImpl::getImpl(text.get())->m_position.x, 1.0);
  EXPECT_EQ(OdDbTextImpl::getImpl(text.get())->m_position.y, 2.0);
  EXPECT_EQ(OdDbTextImpl::getImpl(text.get())->m_elevation, 3.0);
}

TEST_F(TextBasePoint, ScaleDataTakeThePointAndOnlyTheDefaultMovesTheText) {
  struct Case {
    bool isDefault;
    bool ownMoves;
  };
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    OdDbTextPtr text = OdDbText::createObject();
    OdDbTextImpl* p = OdDbTextImpl::getImpl(text.get());
    // The text starts at (5, 6) and the data at (0, 0), so a point that stayed put can be told
    // from one that moved to (1, 2).
    p->setBasePoint(OdGePoint3d(5, 6, 0), nullptr);
    OdDbTextObjectContextDataPtr data = textData(c.isDefault, 0, 0);
    p->setBasePoint(OdGePoint3d(1, 2, 3), data.get());
    EXPECT_EQ(data->positionOf().x, 1.0);
    EXPECT_EQ(data->positionOf().y, 2.0);
    EXPECT_EQ(p->m_elevation, 3.0) << "the elevation changes with any data";
    // Data that are not the default keep the new point to themselves, and the text stays at 5.
    // Default data stand for the text's own values, so both move.
    EXPECT_EQ(p->m_position.x, c.ownMoves ? 1.0 : 5.0);
    EXPECT_EQ(p->m_position.y, c.ownMoves ? 2.0 : 6.0);
  }
  // The alignment point of data that are not the default, at the text's elevation.
  OdDbTextPtr text = OdDbText::createObject();
  OdDbTextImpl* p = OdDbTextImpl::getImpl(text.get());
  p->m_alignment.set(7, 8);
  p->m_elevation = 4;
  OdDbTextObjectContextDataPtr other = textData(false, 20, 30);
  EXPECT_TRUE(near(p->alignmentPointInWorld(other.get()), OdGePoint3d(21, 31, 4)));
  OdDbTextObjectContextDataPtr own = textData(true, 20, 30);
  // For default data the text's own alignment (7, 8) is used and the (21, 31) held in the data is
  // passed over.
  EXPECT_TRUE(near(p->alignmentPointInWorld(own.get()), OdGePoint3d(7, 8, 4)));
}

TEST_F(TextBasePoint, MultilineAttributeMovesItsMText) {
  OdDbAttributePtr a = multilineAttribute();
  // The lines below reach into the embedded MText, which a plain attribute need not have.
  ASSERT_TRUE(a->isMTextAttribute());
  OdDbAttributeImpl* p = OdDbAttributeImpl::getImpl(a.get());
  OdDbMTextImpl* m = OdDbMTextImpl::getImpl(p->m_mtext.get());
  // Lays the MText out first; without fragments here, finding none after the move would prove
  // nothing.
  m->ensureFragments(p->m_mtext.get());
  ASSERT_FALSE(m->m_fragments.empty());
  const OdGePoint3d before = m->location;
  // From (10, 20, 0) to (13, 24, 1) is a shift of (3, 4, 1), and the MText must move by that same
  // shift rather than jump to the new point.
  a->setBasePoint(OdGePoint3d(13, 24, 1));
  EXPECT_TRUE(near(m->location, before + OdGeVector3d(3, 4, 1)));
  EXPECT_TRUE(m->m_fragments.empty()) << "a moved MText is laid out anew";
  // Data that are not the default leave the MText where it is.
  OdDbMTextAttributeObjectContextDataPtr data = OdDbMTextAttributeObjectContextData::createObject();
  data->setDefaultFlag(false);
  p->setBasePoint(OdGePoint3d(0, 0, 0), data.get());
  EXPECT_TRUE(near(m->location, before + OdGeVector3d(3, 4, 1)));
}

TEST_F(TextBasePoint, AttributeScaleDataPlaceTheirMTextAboveThePoint) {
  OdDbAttributePtr a = multilineAttribute();
  // With the text turned by 90 degrees, "above" the baseline points along negative x, which tells
  // it apart from a plain shift in y.
  a->setBaselineAngle(M_PI / 2.0);
  OdDbAttributeImpl* p = OdDbAttributeImpl::getImpl(a.get());
  OdDbMTextAttributeObjectContextDataPtr data = OdDbMTextAttributeObjectContextData::createObject();
  data->setDefaultFlag(false);
  OdDbMTextObjectContextDataPtr embedded = OdDbMTextObjectContextData::createObject();
  // Starts from middle centre, so that the change to top left (1) below can be seen.
  embedded->assignAttachment(5);
  data->assignEmbeddedMTextData(embedded.get());
  const OdGePoint3d mtextBefore = OdDbMTextImpl::getImpl(p->m_mtext.get())->location;
  p->setBasePoint(OdGePoint3d(4, 5, 0), data.get());
  // The text height of 2 is measured from the base point along the turned upward direction: (4, 5)
  // becomes (4 - 2, 5). A top-left MText placed there has its first line at the point.
  EXPECT_TRUE(near(embedded->locationOf(), OdGePoint3d(2, 5, 0)));
  EXPECT_EQ(embedded->attachmentOf(), 1);
  EXPECT_EQ(data->positionOf().x, 4.0);
  // These data are not the default, so the attribute's own MText stays put while the embedded data
  // move.
  EXPECT_TRUE(near(OdDbMTextImpl::getImpl(p->m_mtext.get())->location, mtextBefore));
  // Data of the plain text kind are refused after the text part took the point.
  OdDbTextObjectContextDataPtr plain = textData(false, 0, 0);
  EXPECT_THROW(p->setBasePoint(OdGePoint3d(8, 9, 0), plain.get()), OdError);
  // The new position remains in the data after the exception: a caller that catches it must not
  // expect the old value.
  EXPECT_EQ(plain->positionOf().x, 8.0);
}

TEST(MTextAttachmentModes, EveryAttachmentPoint) {
  struct Case {
    int attachment, horizontal, vertical;
  };
  // Attachments 1 to 9 run by rows of three from the top left: horizontal is (n - 1) % 3 and
  // vertical 3 - (n - 1) / 3 in whole numbers. For 6 this gives 2 and 2, for 8 it gives 1 and 1.
  // The values 0, 10 and -1 are outside the range and count as top left, the same as 1.
  const Case cases[] = {{1, 0, 3}, {2, 1, 3}, {3, 2, 3}, {4, 0, 2}, {5, 1, 2},  {6, 2, 2},
                        {7, 0, 1}, {8, 1, 1}, {9, 2, 1}, {0, 0, 3}, {10, 0, 3}, {-1, 0, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(horizontalModeOfAttachment(c.attachment), c.horizontal) << c.attachment;
    EXPECT_EQ(verticalModeOfAttachment(c.attachment), c.vertical) << c.attachment;
  }
}

}  // namespace text_base_point_test
