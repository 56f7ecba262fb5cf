// The test build's definitions of the platform layer's Windows calls: each one is logged, in
// order, and either passed to the system or failed as the plan says. pair_seam.exe takes the
// plan from PAIR_SEAM_PLAN and writes the log to the file PAIR_SEAM_LOG names as it exits;
// platform_win32_test.exe sets the plan and reads the log in-process (windows_calls_seam.h).

#include "windows_calls_seam.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/windows_calls.h"

namespace pair::windows {

namespace {

enum class Call : std::uint8_t {
  kCreateFileA,
  kGetFileType,
  kReadFile,
  kWriteFile,
  kSetFilePointerEx,
  kSetEndOfFile,
  kCloseHandle,
  kGetLastError,
  kGetStdHandle,
  kExitProcess,
};

constexpr std::array<std::string_view, 10> kCallNames = {
    "CreateFileA",  "GetFileType", "ReadFile",     "WriteFile",    "SetFilePointerEx",
    "SetEndOfFile", "CloseHandle", "GetLastError", "GetStdHandle", "ExitProcess"};

constexpr std::size_t IndexOf(Call call) { return static_cast<std::size_t>(call); }

// A test reads the outcome of a run through these two, so they are never failed.
constexpr bool CanFail(Call call) {
  return call != Call::kGetLastError && call != Call::kExitProcess;
}

constexpr bool MovesBytes(Call call) { return call == Call::kReadFile || call == Call::kWriteFile; }

// One planned failure: the `occurrence`th call of that name, counted from 1, fails with `code`
// after `moved` bytes, which a ReadFile or WriteFile really moves up to its count first.
struct Failure {
  Call call = Call::kCreateFileA;
  DWORD occurrence = 0;
  DWORD code = 0;
  DWORD moved = 0;
};

struct Plan {
  std::array<Failure, 16> failures{};
  std::size_t count = 0;
};

struct Label {
  bool used = false;
  HANDLE handle = nullptr;
  std::array<char, 128> name{};
};

constexpr UINT kRefusedStatus = 125;

struct State {
  bool loaded = false;
  Plan plan;
  std::array<DWORD, kCallNames.size()> calls{};
  std::array<char, 4096> planText{};
  std::array<char, std::size_t{64} * 1024> log{};
  std::size_t logSize = 0;
  bool logIncomplete = false;
  std::array<Label, 8> labels{};
  std::array<char, MAX_PATH + 1> logPath{};
};

// The seam's whole state, static so that a run allocates nothing for it and needs no set-up.
constinit State state;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// A decimal number of at most 32 bits, without sign or blank.
std::optional<DWORD> ParseNumber(std::string_view text) {
  if (text.empty() || text.size() > 10) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '9') {
      return std::nullopt;
    }
    value = value * 10 + static_cast<std::uint64_t>(digit - '0');
  }
  if (value > 0xFFFFFFFFU) {
    return std::nullopt;
  }
  return static_cast<DWORD>(value);
}

std::optional<Call> ParseCall(std::string_view name) {
  for (std::size_t index = 0; index < kCallNames.size(); ++index) {
    if (kCallNames[index] == name) {
      return static_cast<Call>(index);
    }
  }
  return std::nullopt;
}

// The text from `start` up to `end` or its end; unlike substr it never throws, which would link
// in the C++ library's exceptions, which the shipped program does without.
std::string_view Slice(std::string_view text, std::size_t start, std::size_t end) {
  return {text.data() + start, std::min(end, text.size()) - start};
}

// CALL:OCCURRENCE:CODE, or CALL:OCCURRENCE:CODE:MOVED for ReadFile and WriteFile; a second
// failure planned for the same call would never be reached, so it is refused too.
bool ParseFailure(std::string_view text, Plan& plan) {
  std::array<std::string_view, 5> fields{};
  std::size_t count = 0;
  std::size_t start = 0;
  while (count < fields.size()) {
    const std::size_t end = text.find(':', start);
    fields[count++] = Slice(text, start, end);
    if (end == std::string_view::npos) {
      break;
    }
    start = end + 1;
  }
  const std::optional<Call> call = ParseCall(fields[0]);
  if (count < 3 || count > 4 || !call || !CanFail(*call) || (count == 4 && !MovesBytes(*call))) {
    return false;
  }
  const std::optional<DWORD> occurrence = ParseNumber(fields[1]);
  const std::optional<DWORD> code = ParseNumber(fields[2]);
  const std::optional<DWORD> moved = count == 4 ? ParseNumber(fields[3]) : DWORD{0};
  if (!occurrence || *occurrence == 0 || !code || !moved || plan.count == plan.failures.size()) {
    return false;
  }
  const auto planned = std::span(plan.failures).first(plan.count);
  if (std::any_of(planned.begin(), planned.end(), [&](const Failure& failure) {
        return failure.call == *call && failure.occurrence == *occurrence;
      })) {
    return false;
  }
  plan.failures[plan.count++] = Failure{*call, *occurrence, *code, *moved};
  return true;
}

// Failures separated by commas; "" plans none.
bool ParsePlan(std::string_view text, Plan& plan) {
  plan = Plan{};
  if (text.empty()) {
    return true;
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(',', start);
    if (!ParseFailure(Slice(text, start, end), plan)) {
      plan = Plan{};
      return false;
    }
    if (end == std::string_view::npos) {
      return true;
    }
    start = end + 1;
  }
}

struct Named {
  DWORD value;
  std::string_view name;
};

constexpr std::array<Named, 2> kAccessNames = {
    {{GENERIC_READ, "GENERIC_READ"}, {GENERIC_WRITE, "GENERIC_WRITE"}}};
constexpr std::array<Named, 3> kShareNames = {{{FILE_SHARE_READ, "FILE_SHARE_READ"},
                                               {FILE_SHARE_WRITE, "FILE_SHARE_WRITE"},
                                               {FILE_SHARE_DELETE, "FILE_SHARE_DELETE"}}};
constexpr std::array<Named, 5> kDispositionNames = {{{CREATE_NEW, "CREATE_NEW"},
                                                     {CREATE_ALWAYS, "CREATE_ALWAYS"},
                                                     {OPEN_EXISTING, "OPEN_EXISTING"},
                                                     {OPEN_ALWAYS, "OPEN_ALWAYS"},
                                                     {TRUNCATE_EXISTING, "TRUNCATE_EXISTING"}}};
constexpr std::array<Named, 3> kMoveMethodNames = {
    {{FILE_BEGIN, "FILE_BEGIN"}, {FILE_CURRENT, "FILE_CURRENT"}, {FILE_END, "FILE_END"}}};
constexpr std::array<Named, 3> kStdHandleNames = {{{STD_INPUT_HANDLE, "STD_INPUT_HANDLE"},
                                                   {STD_OUTPUT_HANDLE, "STD_OUTPUT_HANDLE"},
                                                   {STD_ERROR_HANDLE, "STD_ERROR_HANDLE"}}};

Label* FindLabel(HANDLE handle) {
  for (Label& label : state.labels) {
    if (label.used && label.handle == handle) {
      return &label;
    }
  }
  return nullptr;
}

// Names a handle in the log from now on; with every label in use it stays a number.
void SetLabel(HANDLE handle, std::string_view name) {
  Label* label = FindLabel(handle);
  for (Label& candidate : state.labels) {
    if (label == nullptr && !candidate.used) {
      label = &candidate;
    }
  }
  if (label == nullptr) {
    return;
  }
  label->used = true;
  label->handle = handle;
  label->name.fill('\0');
  std::copy_n(name.begin(), std::min(name.size(), label->name.size() - 1), label->name.begin());
}

void DropLabel(HANDLE handle) {
  if (Label* label = FindLabel(handle); label != nullptr) {
    label->used = false;
  }
}

// Text built in a fixed buffer; what does not fit is dropped and marks the text truncated.
class Writer {
 public:
  Writer& Text(std::string_view text) {
    for (const char next : text) {
      Put(next);
    }
    return *this;
  }

  Writer& Unsigned(std::uint64_t value) {
    std::array<char, 20> digits{};
    std::size_t count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (count != 0) {
      Put(digits[--count]);
    }
    return *this;
  }

  Writer& Signed(std::int64_t value) {
    if (value < 0) {
      Put('-');
      return Unsigned(0 - static_cast<std::uint64_t>(value));
    }
    return Unsigned(static_cast<std::uint64_t>(value));
  }

  Writer& Hex(std::uint64_t value) {
    std::array<char, 16> digits{};
    std::size_t count = 0;
    do {
      digits[count++] = kHexDigits[value % 16];
      value /= 16;
    } while (value != 0);
    Text("0x");
    while (count != 0) {
      Put(digits[--count]);
    }
    return *this;
  }

  // In double quotes, with a quote, a backslash and any byte outside printable ASCII escaped.
  Writer& Quoted(const char* text) {
    if (text == nullptr) {
      return Text("NULL");
    }
    Put('"');
    for (; *text != '\0'; ++text) {
      const auto byte = static_cast<unsigned char>(*text);
      if (byte == '"' || byte == '\\') {
        Put('\\').Put(*text);
      } else if (byte < 32 || byte > 126) {
        Text("\\x").Put(kHexDigits[byte / 16]).Put(kHexDigits[byte % 16]);
      } else {
        Put(*text);
      }
    }
    return Put('"');
  }

  Writer& Handle(HANDLE handle) {
    if (handle == nullptr) {
      return Text("NULL");
    }
    if (handle == INVALID_HANDLE_VALUE) {
      return Text("INVALID_HANDLE_VALUE");
    }
    if (const Label* label = FindLabel(handle); label != nullptr) {
      return Text(label->name.data());
    }
    return Text("handle ").Hex(reinterpret_cast<std::uintptr_t>(handle));
  }

  // Each named bit by its name, joined by |, and any other bits as one number.
  template <std::size_t kCount>
  Writer& Flags(DWORD value, const std::array<Named, kCount>& names) {
    bool first = true;
    for (const Named& named : names) {
      if ((value & named.value) == named.value) {
        Text(first ? "" : "|").Text(named.name);
        value &= ~named.value;
        first = false;
      }
    }
    if (value != 0 || first) {
      Text(first ? "" : "|").Hex(value);
    }
    return *this;
  }

  // The value's name, or the value as a number.
  template <std::size_t kCount>
  Writer& Choice(DWORD value, const std::array<Named, kCount>& names) {
    for (const Named& named : names) {
      if (value == named.value) {
        return Text(named.name);
      }
    }
    return Unsigned(value);
  }

  Writer& Error(DWORD code, const Failure* injected) {
    Text(" (error ").Unsigned(code).Text(")");
    return injected != nullptr ? Text(" (INJECTED)") : *this;
  }

  [[nodiscard]] std::string_view View() const { return {text_.data(), size_}; }
  [[nodiscard]] bool Truncated() const { return truncated_; }

 private:
  static constexpr std::string_view kHexDigits = "0123456789abcdef";

  Writer& Put(char next) {
    if (size_ < text_.size()) {
      text_[size_++] = next;
    } else {
      truncated_ = true;
    }
    return *this;
  }

  std::array<char, 1024> text_{};
  std::size_t size_ = 0;
  bool truncated_ = false;
};

// Stops the run at once with status 125 and one line on standard error, so that a test never
// takes a run that lacks its planned failure, or its log, for a real one.
[[noreturn]] void Refuse(const Writer& why) {
  Writer line;
  line.Text("windows_calls_seam: ").Text(why.View()).Text("\n");
  // Nothing more can be said if this write fails; the status says it.
  DWORD written = 0;
  static_cast<void>(::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), line.View().data(),
                                static_cast<DWORD>(line.View().size()), &written, nullptr));
  ::ExitProcess(kRefusedStatus);
}

[[noreturn]] void Refuse(std::string_view why, std::string_view what) {
  Writer text;
  Refuse(text.Text(why).Text(what));
}

// The value of the variable `name`, read into `buffer`, or nothing when it is not set.
std::optional<std::string_view> ReadVariable(const char* name, std::span<char> buffer) {
  ::SetLastError(ERROR_SUCCESS);
  const DWORD length =
      ::GetEnvironmentVariableA(name, buffer.data(), static_cast<DWORD>(buffer.size()));
  if (length == 0) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_ENVVAR_NOT_FOUND) {
      return std::nullopt;
    }
    if (code != ERROR_SUCCESS) {
      Writer why;
      Refuse(why.Text("cannot read ").Text(name).Text(": error ").Unsigned(code));
    }
  }
  if (length >= buffer.size()) {
    Refuse("too long for the seam's buffer: ", name);
  }
  return std::string_view(buffer.data(), length);
}

// Reads the plan and the log's file name from the environment at the first call, unless a
// test has set a plan in-process; the thread's error code stays as it was.
void Load() {
  if (state.loaded) {
    return;
  }
  state.loaded = true;
  const DWORD saved = ::GetLastError();
  if (const auto plan = ReadVariable("PAIR_SEAM_PLAN", state.planText)) {
    // An empty plan is refused too: it is more likely a test's mistake than its intent.
    if (plan->empty() || !ParsePlan(*plan, state.plan)) {
      Refuse("PAIR_SEAM_PLAN is ill-formed: ", *plan);
    }
  }
  if (const auto path = ReadVariable("PAIR_SEAM_LOG", state.logPath); path && path->empty()) {
    Refuse("PAIR_SEAM_LOG names no file", "");
  }
  ::SetLastError(saved);
}

// Counts the call and gives its planned failure, if this occurrence has one.
const Failure* Take(Call call) {
  Load();
  const DWORD occurrence = ++state.calls[IndexOf(call)];
  const auto planned = std::span(state.plan.failures).first(state.plan.count);
  const auto found = std::find_if(planned.begin(), planned.end(), [&](const Failure& failure) {
    return failure.call == call && failure.occurrence == occurrence;
  });
  return found == planned.end() ? nullptr : &*found;
}

// Starts a line of the log with the call's name.
Writer Begin(Call call) {
  Writer line;
  line.Text(kCallNames[IndexOf(call)]).Text("(");
  return line;
}

// Puts the line in the log whole, or marks the log incomplete, and leaves `code` for
// GetLastError as the call itself left it.
void End(Writer& line, DWORD code) {
  line.Text("\n");
  const std::string_view text = line.View();
  if (line.Truncated() || state.log.size() - state.logSize < text.size()) {
    state.logIncomplete = true;
  } else {
    std::copy(text.begin(), text.end(),
              state.log.begin() + static_cast<std::ptrdiff_t>(state.logSize));
    state.logSize += text.size();
  }
  ::SetLastError(code);
}

// A BOOL call's answer, and the bytes ReadFile or WriteFile reported moved.
void EndBool(Writer& line, BOOL result, const DWORD* moved, DWORD code, const Failure* injected) {
  line.Text(") = ").Text(result != FALSE ? "TRUE" : "FALSE");
  if (moved != nullptr) {
    line.Text(" ").Unsigned(*moved);
  }
  if (result == FALSE) {
    line.Error(code, injected);
  }
  End(line, code);
}

void WriteLogFile() {
  if (state.logPath[0] == '\0') {
    return;
  }
  if (state.logIncomplete) {
    Refuse("the log outgrew its buffer: ", state.logPath.data());
  }
  HANDLE file = ::CreateFileA(state.logPath.data(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    Refuse("cannot create ", state.logPath.data());
  }
  std::size_t done = 0;
  while (done < state.logSize) {
    DWORD written = 0;
    if (::WriteFile(file, state.log.data() + done, static_cast<DWORD>(state.logSize - done),
                    &written, nullptr) == FALSE ||
        written == 0) {
      Refuse("cannot write ", state.logPath.data());
    }
    done += written;
  }
  if (::CloseHandle(file) == FALSE) {
    Refuse("cannot close ", state.logPath.data());
  }
}

}  // namespace

namespace seam {

bool SetPlan(std::string_view plan) {
  state.loaded = true;
  state.calls.fill(0);
  state.logSize = 0;
  state.logIncomplete = false;
  return ParsePlan(plan, state.plan);
}

std::string_view Log() { return {state.log.data(), state.logSize}; }

}  // namespace seam

HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile) {
  const Failure* injected = Take(Call::kCreateFileA);
  Writer line = Begin(Call::kCreateFileA);
  line.Quoted(lpFileName).Text(", ").Flags(dwDesiredAccess, kAccessNames).Text(", ");
  line.Flags(dwShareMode, kShareNames).Text(", ").Choice(dwCreationDisposition, kDispositionNames);
  HANDLE result = INVALID_HANDLE_VALUE;
  DWORD code = 0;
  if (injected != nullptr) {
    code = injected->code;
  } else {
    result = ::CreateFileA(lpFileName, dwDesiredAccess, dwShareMode, lpSecurityAttributes,
                           dwCreationDisposition, dwFlagsAndAttributes, hTemplateFile);
    code = ::GetLastError();
  }
  if (result != INVALID_HANDLE_VALUE && lpFileName != nullptr) {
    SetLabel(result, lpFileName);
  }
  line.Text(") = ").Handle(result);
  if (result == INVALID_HANDLE_VALUE) {
    line.Error(code, injected);
  }
  End(line, code);
  return result;
}

DWORD GetFileType(HANDLE hFile) {
  const Failure* injected = Take(Call::kGetFileType);
  Writer line = Begin(Call::kGetFileType);
  line.Handle(hFile).Text(") = ");
  DWORD result = FILE_TYPE_UNKNOWN;
  DWORD code = 0;
  if (injected != nullptr) {
    code = injected->code;
  } else {
    result = ::GetFileType(hFile);
    code = ::GetLastError();
  }
  line.Unsigned(result);
  // A handle of no known type is a success, with code 0.
  if (result == FILE_TYPE_UNKNOWN && (injected != nullptr || code != ERROR_SUCCESS)) {
    line.Error(code, injected);
  }
  End(line, code);
  return result;
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
              LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped) {
  const Failure* injected = Take(Call::kReadFile);
  Writer line = Begin(Call::kReadFile);
  line.Handle(hFile).Text(", ").Unsigned(nNumberOfBytesToRead);
  BOOL result = FALSE;
  DWORD code = 0;
  DWORD reported = 0;
  if (injected != nullptr) {
    // A short read is a read all the same; only a failure of it spoils the plan.
    DWORD arrived = 0;
    if (injected->moved != 0 &&
        ::ReadFile(hFile, lpBuffer, std::min(injected->moved, nNumberOfBytesToRead), &arrived,
                   lpOverlapped) == FALSE) {
      Writer why;
      Refuse(why.Text("ReadFile failed before its planned failure: error ")
                 .Unsigned(::GetLastError()));
    }
    reported = injected->moved;
    code = injected->code;
    if (lpNumberOfBytesRead != nullptr) {
      *lpNumberOfBytesRead = reported;
    }
  } else {
    result = ::ReadFile(hFile, lpBuffer, nNumberOfBytesToRead, lpNumberOfBytesRead, lpOverlapped);
    code = ::GetLastError();
    reported = lpNumberOfBytesRead != nullptr ? *lpNumberOfBytesRead : 0;
  }
  EndBool(line, result, &reported, code, injected);
  return result;
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
               LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped) {
  const Failure* injected = Take(Call::kWriteFile);
  Writer line = Begin(Call::kWriteFile);
  line.Handle(hFile).Text(", ").Unsigned(nNumberOfBytesToWrite);
  BOOL result = FALSE;
  DWORD code = 0;
  DWORD reported = 0;
  if (injected != nullptr) {
    // The bytes said to have gone out before the failure really go out, so that the file shows
    // them; a write that cannot move them spoils the plan.
    const DWORD count = std::min(injected->moved, nNumberOfBytesToWrite);
    DWORD sent = 0;
    if (count != 0 &&
        (::WriteFile(hFile, lpBuffer, count, &sent, lpOverlapped) == FALSE || sent != count)) {
      Writer why;
      Refuse(why.Text("WriteFile could not move the bytes before its planned failure: error ")
                 .Unsigned(::GetLastError()));
    }
    reported = injected->moved;
    code = injected->code;
    if (lpNumberOfBytesWritten != nullptr) {
      *lpNumberOfBytesWritten = reported;
    }
  } else {
    result =
        ::WriteFile(hFile, lpBuffer, nNumberOfBytesToWrite, lpNumberOfBytesWritten, lpOverlapped);
    code = ::GetLastError();
    reported = lpNumberOfBytesWritten != nullptr ? *lpNumberOfBytesWritten : 0;
  }
  EndBool(line, result, &reported, code, injected);
  return result;
}

// A call that answers TRUE or FALSE and moves no bytes: made unless the plan fails it, its code
// GetLastError's right after it.
template <typename MakeCall>
BOOL MakeUnlessPlanned(const Failure* injected, MakeCall makeCall, DWORD& code) {
  if (injected != nullptr) {
    code = injected->code;
    return FALSE;
  }
  const BOOL result = makeCall();
  code = ::GetLastError();
  return result;
}

BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                      DWORD dwMoveMethod) {
  const Failure* injected = Take(Call::kSetFilePointerEx);
  Writer line = Begin(Call::kSetFilePointerEx);
  line.Handle(hFile).Text(", ").Signed(liDistanceToMove.QuadPart).Text(", ");
  line.Choice(dwMoveMethod, kMoveMethodNames);
  DWORD code = 0;
  const BOOL result = MakeUnlessPlanned(
      injected,
      [&] { return ::SetFilePointerEx(hFile, liDistanceToMove, lpNewFilePointer, dwMoveMethod); },
      code);
  EndBool(line, result, nullptr, code, injected);
  return result;
}

BOOL SetEndOfFile(HANDLE hFile) {
  const Failure* injected = Take(Call::kSetEndOfFile);
  Writer line = Begin(Call::kSetEndOfFile);
  line.Handle(hFile);
  DWORD code = 0;
  const BOOL result = MakeUnlessPlanned(
      injected, [&] { return ::SetEndOfFile(hFile); }, code);
  EndBool(line, result, nullptr, code, injected);
  return result;
}

BOOL CloseHandle(HANDLE hObject) {
  const Failure* injected = Take(Call::kCloseHandle);
  Writer line = Begin(Call::kCloseHandle);
  line.Handle(hObject);
  DWORD code = 0;
  const BOOL result = MakeUnlessPlanned(
      injected, [&] { return ::CloseHandle(hObject); }, code);
  // A closed handle's value may come back from the next open, under another name.
  if (result != FALSE) {
    DropLabel(hObject);
  }
  EndBool(line, result, nullptr, code, injected);
  return result;
}

DWORD GetLastError() {
  static_cast<void>(Take(Call::kGetLastError));
  const DWORD code = ::GetLastError();
  Writer line = Begin(Call::kGetLastError);
  line.Text(") = ").Unsigned(code);
  End(line, code);
  return code;
}

HANDLE GetStdHandle(DWORD nStdHandle) {
  const Failure* injected = Take(Call::kGetStdHandle);
  Writer line = Begin(Call::kGetStdHandle);
  line.Choice(nStdHandle, kStdHandleNames);
  HANDLE result = INVALID_HANDLE_VALUE;
  DWORD code = 0;
  if (injected != nullptr) {
    code = injected->code;
  } else {
    result = ::GetStdHandle(nStdHandle);
    code = ::GetLastError();
  }
  if (nStdHandle == STD_OUTPUT_HANDLE && result != nullptr && result != INVALID_HANDLE_VALUE) {
    SetLabel(result, "stdout");
  }
  line.Text(") = ").Handle(result);
  if (result == INVALID_HANDLE_VALUE) {
    line.Error(code, injected);
  }
  End(line, code);
  return result;
}

void ExitProcess(UINT uExitCode) {
  static_cast<void>(Take(Call::kExitProcess));
  Writer line = Begin(Call::kExitProcess);
  line.Unsigned(uExitCode).Text(") = ?");
  End(line, ::GetLastError());
  WriteLogFile();
  ::ExitProcess(uExitCode);
}

}  // namespace pair::windows
