// A program whose output goes to a pipe or a file (a script, this test under
// ctest) keeps it there after attaching to its parent's console.
#include <gtest/gtest.h>

#include <windows.h>

#include "platform/program/console.h"

namespace platform {
namespace {

TEST(WindowsConsole, RedirectedStreamsStayWhereTheyGo) {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    const DWORD outputType = GetFileType(output);
    if (outputType != FILE_TYPE_PIPE && outputType != FILE_TYPE_DISK)
        GTEST_SKIP() << "standard output is not redirected";
    AttachParentConsole();
    EXPECT_EQ(GetStdHandle(STD_OUTPUT_HANDLE), output);
    EXPECT_EQ(GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)), outputType);
    if (GetFileType(error) == FILE_TYPE_PIPE || GetFileType(error) == FILE_TYPE_DISK) {
        EXPECT_EQ(GetStdHandle(STD_ERROR_HANDLE), error);
    }
}

}  // namespace
}  // namespace platform
