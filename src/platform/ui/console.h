#pragma once
// Windows builds the programs as window programs, which get no console of
// their own: started from cmd or PowerShell (batch mode, --help, --version),
// what they print must reach the console they were started from.
namespace platform {

// Windows: attaches to the console of the parent process, if it has one, and
// sends standard output and standard error there, unless they already go to
// a file or a pipe (a script's redirection, a test), which stay as they are;
// text written to that console is UTF-8. Linux: nothing to do.
// Call first thing in main.
void AttachParentConsole();

}  // namespace platform
