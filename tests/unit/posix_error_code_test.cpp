/*
 * Checks WindowsCodeForErrno against the error table read from the manual page. Each listed errno
 * must map to its listed code, and each listed number, for errnos and conditions alike, must equal
 * NumberOfCode of that code. Every errno the table leaves out must map to the code of its
 * catch-all condition.
 */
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

TEST(PosixErrorCodeTest, EveryErrnoOfTheManualGivesItsCode) {
  const ErrorTable table = ReadErrorTable(PAIR_MANUAL);
  // An empty problem means the table was read whole; the rows are not checked otherwise.
  ASSERT_EQ(table.problem, "");
  ASSERT_FALSE(table.errnos.empty());
  for (const testing::ErrnoRow& row : table.errnos) {
    EXPECT_EQ(WindowsCodeForErrno(row.value), row.code) << row.name;
    EXPECT_EQ(row.number, NumberOfCode(row.code)) << row.name << " in the manual page";
  }
  for (const testing::ConditionRow& row : table.conditions) {
    EXPECT_EQ(row.number, NumberOfCode(row.code)) << '"' << row.text << "\" in the manual page";
  }
}

TEST(PosixErrorCodeTest, AnErrnoTheManualDoesNotNameIsAGeneralFailure) {
  const ErrorTable table = ReadErrorTable(PAIR_MANUAL);
  ASSERT_EQ(table.problem, "");
  const testing::ConditionRow* other = table.Condition(testing::kAnyOtherErrno);
  ASSERT_NE(other, nullptr);
  int unnamed = 0;
  for (int value = 1; value <= 4095; ++value) {
    const char* name = ::strerrorname_np(value);
    // strerrorname_np, from glibc, gives null for values with no errno name, so only real errnos
    // absent from the table are counted.
    if (name == nullptr || table.Find(value) != nullptr) {
      continue;
    }
    ++unnamed;
    EXPECT_EQ(WindowsCodeForErrno(value), other->code) << name;
  }
  EXPECT_GT(unnamed, 0) << "every errno of this system is in the manual page";
}

}  // namespace
}  // namespace pair
