/*
 * Whole-file helpers for tests: writes that fail the test on a bad stream, byte-for-byte reads,
 * and a directory turned into one map that a single comparison checks.
 */
#include "harness/files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace pair::testing {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out.good()) {
    ADD_FAILURE() << "cannot write " << path;
  }
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string, and no failure is added.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::map<std::string, std::string> DirectoryEntries(const fs::path& directory) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    // Checked first because is_regular_file follows links, so a link to a file would otherwise
    // read as that file's content.
    if (entry.is_symlink()) {
      entries[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      entries[name] = ReadFile(entry.path());
    } else {
      entries[name] = "(neither a file nor a link)";
    }
  }
  return entries;
}

}  // namespace pair::testing
