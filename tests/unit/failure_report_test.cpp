/*
 * Checks that BuildFailureReport fills a copy of kFailureReportTemplate with a right-aligned error
 * number ending at index 16 and the location as eight uppercase hex digits at index 21. Also
 * checks that the template is 29 characters followed by a zero byte.
 */
#include "program/failure_report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace pair {
namespace {

struct ReportCase {
  std::uint32_t number;
  std::uint32_t location;
  const char* text;
};

TEST(FailureReportTest, NumberEndsAtIndex16AndLocationShowsEightHexDigits) {
  const ReportCase cases[] = {
      {2, 0x1F40, "Runtime error   2 at 00001F40"},
      {32, 0x1F40, "Runtime error  32 at 00001F40"},
      {106, 0x1F40, "Runtime error 106 at 00001F40"},
      {0, 0x1F40, "Runtime error   0 at 00001F40"},
      {255, 0xFFFFFFFF, "Runtime error 255 at FFFFFFFF"},
      {5, 0xABCDEF01, "Runtime error   5 at ABCDEF01"},
  };
  for (const ReportCase& c : cases) {
    FailureReport report = kFailureReportTemplate;
    BuildFailureReport(report, c.number, c.location);
    // A length of 30 takes in the literal's terminating zero, so the report's last byte must stay
    // zero after the build.
    EXPECT_EQ(std::string(report.data(), report.size()), std::string(c.text, 30));
  }
}

TEST(FailureReportTest, TemplateIs29CharactersAndAZeroByte) {
  EXPECT_EQ(std::string(kFailureReportTemplate.data(), kFailureReportTemplate.size()),
            std::string("Runtime error     at 00000000\0", 30));
}

}  // namespace
}  // namespace pair
