#include "platform/posix_error_code.h"

#include <gtest/gtest.h>

#include <cstring>

#include "docs/error_table.h"
#include "references/report_bytes.h"

namespace pair {
namespace {

using reference::NumberOfCode;
using testing::ErrorTable;
using testing::ReadErrorTable;

TEST(PosixErrorCodeTest, EveryErrnoOfTheReadmeTableGivesItsCode) {
  const ErrorTable table = ReadErrorTable(PAIR_README);
  ASSERT_EQ(table.problem, "");
  ASSERT_FALSE(table.errnos.empty());
  for (const testing::ErrnoRow& row : table.errnos) {
    EXPECT_EQ(WindowsCodeForErrno(row.value), row.code) << row.name;
    EXPECT_EQ(row.number, NumberOfCode(row.code)) << row.name << " in the README";
  }
  for (const testing::ConditionRow& row : table.conditions) {
    EXPECT_EQ(row.number, NumberOfCode(row.code)) << '"' << row.text << "\" in the README";
  }
}

TEST(PosixErrorCodeTest, AnErrnoTheTableDoesNotNameIsAGeneralFailure) {
  const ErrorTable table = ReadErrorTable(PAIR_README);
  ASSERT_EQ(table.problem, "");
  const testing::ConditionRow* other = table.Condition("anything else");
  ASSERT_NE(other, nullptr);
  int unnamed = 0;
  for (int value = 1; value <= 4095; ++value) {
    const char* name = ::strerrorname_np(value);
    if (name == nullptr || table.Find(value) != nullptr) {
      continue;
    }
    ++unnamed;
    EXPECT_EQ(WindowsCodeForErrno(value), other->code) << name;
  }
  EXPECT_GT(unnamed, 0) << "every errno of this system is in the table";
}

}  // namespace
}  // namespace pair
