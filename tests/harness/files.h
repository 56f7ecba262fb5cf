#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace pair::testing {

// What a "pair.out" holds before a run that must leave it alone: longer than any count, so
// that a count written over it without truncating would show.
inline const std::string kOldOutput = "old content, longer than any count\r\n";

void WriteFile(const std::filesystem::path& path, const std::string& content);
std::string ReadFile(const std::filesystem::path& path);

// What a directory holds, by name: a file's content, "-> TARGET" for a symbolic link, and
// "(neither a file nor a link)" for anything else.
std::map<std::string, std::string> DirectoryEntries(const std::filesystem::path& directory);

}  // namespace pair::testing
