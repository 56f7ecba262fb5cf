/*
 * Makes a unique temporary directory with mkdtemp, opens it for others to enter and read, and
 * removes it with its contents on destruction.
 */
#include "harness/scratch_directory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace pair::testing {

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (fs::temp_directory_path() / "pair-test-XXXXXX").string();
  // mkdtemp fills in XXXXXX in place, so the pattern must be a writable buffer.
  if (::mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
  }
  path_ = pattern;
  // An unprivileged run of the program must be able to work in it.
  fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // Owner rights come back first, so modes a test left on the directory cannot block remove_all.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

}  // namespace pair::testing
