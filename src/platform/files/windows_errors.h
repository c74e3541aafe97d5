#pragma once
// Windows system error codes as the errno values the rest of the platform
// layer speaks (Windows builds only).
namespace platform {

int ErrnoFromWindowsError(unsigned long code);
// The calling thread's GetLastError(), translated.
int LastWindowsErrno();

}  // namespace platform
