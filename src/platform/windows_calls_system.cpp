/*
 * Each pair::windows function passes every argument straight to the Win32 function of the same
 * name and returns its result unchanged. Callers written against pair::windows therefore reach the
 * real system calls in this build.
 */
#include "platform/windows_calls.h"

// The shipped definitions: each call is the system's own, and nothing more.
namespace pair::windows {

HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile) {
  // The leading :: names the global Win32 function. Unqualified, the call would find this same
  // pair::windows function first and call itself forever.
  return ::CreateFileA(lpFileName, dwDesiredAccess, dwShareMode, lpSecurityAttributes,
                       dwCreationDisposition, dwFlagsAndAttributes, hTemplateFile);
}

DWORD GetFileType(HANDLE hFile) { return ::GetFileType(hFile); }

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
              LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped) {
  return ::ReadFile(hFile, lpBuffer, nNumberOfBytesToRead, lpNumberOfBytesRead, lpOverlapped);
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
               LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped) {
  return ::WriteFile(hFile, lpBuffer, nNumberOfBytesToWrite, lpNumberOfBytesWritten, lpOverlapped);
}

BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                      DWORD dwMoveMethod) {
  return ::SetFilePointerEx(hFile, liDistanceToMove, lpNewFilePointer, dwMoveMethod);
}

BOOL SetEndOfFile(HANDLE hFile) { return ::SetEndOfFile(hFile); }

BOOL CloseHandle(HANDLE hObject) { return ::CloseHandle(hObject); }

// The value belongs to the calling thread, and the next failing system call can replace it. Read
// it right after the call whose failure it should describe.
DWORD GetLastError() { return ::GetLastError(); }

HANDLE GetStdHandle(DWORD nStdHandle) { return ::GetStdHandle(nStdHandle); }

// Win32 ExitProcess does not return. HaltProgram relies on that and puts std::abort after its call
// only for the path that is never taken.
void ExitProcess(UINT uExitCode) { ::ExitProcess(uExitCode); }

}  // namespace pair::windows
