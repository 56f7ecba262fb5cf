#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace pair::testing {

// One system call of a trace: "read(3, \"12\", 128) = 2", cut into its parts.
struct TracedCall {
  std::string line;  // as strace wrote it, without the process id
  std::string name;
  std::string arguments;
  std::string result;  // "2", "-1 EIO (Input/output error) (INJECTED)", "?"

  [[nodiscard]] bool Injected() const;
  // The first argument as a number, such as the descriptor of read or close; -1 if none.
  [[nodiscard]] int FirstNumber() const;
  // The result as a number, such as the descriptor an open gives; -1 if none.
  [[nodiscard]] long ResultNumber() const;
};

struct TracedRun {
  bool finished = false;  // ended before the time-out
  bool exited = false;
  int status = -1;
  std::string standardOutput;
  std::string standardError;  // strace's own complaints, and the program's
  std::vector<TracedCall> calls;
};

struct TraceOptions {
  // The run starts with descriptor 0 closed instead of on /dev/null.
  bool inputClosed = false;
  // An -e inject= expression for strace, such as "read:error=EIO:when=2"; none when empty.
  std::string injection;
  std::chrono::seconds timeOut{10};
  // Given to the program after its name.
  std::vector<std::string> programArguments;
};

// The program named by PAIR_EXECUTABLE run under strace -f in `directory`, with umask 022
// and standard output captured; killed with strace when it has not ended in time.
TracedRun RunTraced(const std::filesystem::path& directory, const TraceOptions& options);

std::vector<TracedCall> ParseTrace(const std::string& text);

// A fresh directory, removed afterwards.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  ScratchDirectory(ScratchDirectory&&) = delete;
  ScratchDirectory& operator=(ScratchDirectory&&) = delete;
  ~ScratchDirectory();

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& path, const std::string& content);
std::string ReadFile(const std::filesystem::path& path);

}  // namespace pair::testing
