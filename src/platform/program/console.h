#pragma once
// Windows builds the programs as window programs, which get no console of
// their own: started from cmd or PowerShell (batch mode, --help, --version),
// what they print must reach the console they were started from.
namespace platform {

// Windows: attaches to the console of the parent process, if it has one, and
// sends standard output and standard error there, unless they already go to
// a file or a pipe (a script's redirection, a test), which stay as they are;
// text written to that console is UTF-8. Wherever they go, both streams carry
// the bytes as written, as on Linux: no CR is added before a LF (the C
// runtime's text mode would), so a message's own CR LF stays CR LF and a dump
// or a report is the same file on both systems. Linux: nothing to do.
// Call first thing in main.
void AttachParentConsole();

}  // namespace platform
