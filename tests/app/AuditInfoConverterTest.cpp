// The converter's audit information: it starts like any audit information and its own two reports
// show nothing.

#include <gtest/gtest.h>

#include "app/AuditInfo.h"

namespace app_audit_info_converter_test {

TEST(AuditInfoConverterTest, StartsEmptyAndReportsQuietly) {
  AuditInfo audit;
  EXPECT_EQ(audit.foundErrorTotal(), 0);
  EXPECT_EQ(audit.fixedErrorTotal(), 0);
  EXPECT_EQ(audit.auditedObjectTotal(), 0);
  EXPECT_FALSE(audit.isFixing());
  EXPECT_FALSE(audit.errorsReported());

  // The auditors' reports pass through the inherited operations and leave the flag alone.
  OdAuditInfo& asAuditor = audit;
  asAuditor.reportObjectError(nullptr, OdString("value"), OdString("Invalid"), OdString("Removed"));
  asAuditor.reportNamedError(OdString("Database header"), OdString("v"), OdString("c"), OdString("d"));
  asAuditor.reportInfo(OdString("5 objects audited"));
  EXPECT_FALSE(audit.errorsReported());

  audit.printInfo(OdString("text"));
  EXPECT_FALSE(audit.errorsReported());
  audit.printError(OdString("AcDbLine(2F)"), OdString("v"), OdString("c"), OdString("d"));
  EXPECT_TRUE(audit.errorsReported());
  EXPECT_EQ(audit.foundErrorTotal(), 0);  // counting is the auditor's
}

}  // namespace app_audit_info_converter_test
