// The GDI view's transform stack: the products it keeps and what it answers as current.

#include <gtest/gtest.h>

#include "devices/gdi/GdiTransformStack.h"
#include "geometry/math/OdGeVector3d.h"

namespace devices_gdi_transform_stack_test {

namespace {

// Made when a test runs, after the geometry library's own constants.
OdGeMatrix3d moved() { return OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(3, 4, 0)); }
OdGeMatrix3d scaled() { return OdGeMatrix3d::makeUniformScaling(2.0); }

TEST(GdiTransformStack, PushesCompoundAndPopsRestore) {
  const OdGeMatrix3d kMove = moved(), kScale = scaled();
  TransformStack stack;
  EXPECT_TRUE(stack.currentTransform().isEqualTo(OdGeMatrix3d()));
  // An identity top passes the next transform through as it is.
  stack.pushTransform(OdGeMatrix3d());
  stack.pushTransform(kMove);
  EXPECT_TRUE(stack.currentTransform().isEqualTo(kMove));
  stack.pushTransform(kScale);
  EXPECT_TRUE(stack.currentTransform().isEqualTo(kMove * kScale));
  stack.popTransform();
  EXPECT_TRUE(stack.currentTransform().isEqualTo(kMove));
  stack.popTransform();
  stack.popTransform();
  stack.popTransform();
  EXPECT_TRUE(stack.isEmpty());
}

TEST(GdiTransformStack, TheBaseGoesUnderTheTop) {
  const OdGeMatrix3d kMove = moved(), kScale = scaled();
  TransformStack stack;
  stack.setBase(kScale);
  EXPECT_TRUE(stack.currentTransform().isEqualTo(kScale));
  stack.pushTransform(kMove);
  EXPECT_TRUE(stack.currentTransform().isEqualTo(kScale * kMove));
  // A top that comes back to the identity leaves the base alone.
  stack.pushTransform(OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(-3, -4, 0)));
  EXPECT_TRUE(stack.currentTransform().isEqualTo(kScale));
  for (int k = 0; k < 10000; ++k) stack.pushTransform(kMove);
  stack.clearTransforms();
  EXPECT_TRUE(stack.isEmpty());
  EXPECT_TRUE(stack.currentTransform().isEqualTo(kScale));
}

}  // namespace

}  // namespace devices_gdi_transform_stack_test
