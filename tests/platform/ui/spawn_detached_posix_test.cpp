// Starting a viewer without waiting for it and without leaving a zombie.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/ui/spawn_detached.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

// Children of this process that have ended but were not reaped.
int ZombieChildren() {
    int zombies = 0;
    DIR* proc = opendir("/proc");
    while (dirent* entry = readdir(proc)) {
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string pid, name, state, parent;
        if (!(stat >> pid >> name >> state >> parent)) continue;
        if (state == "Z" && parent == std::to_string(getpid())) ++zombies;
    }
    closedir(proc);
    return zombies;
}

TEST(SpawnDetached, StartsWithoutWaitingAndLeavesNoZombie) {
    test_support::TempDir dir;
    const std::string script = dir.Write("viewer.sh", "#!/bin/sh\nsleep 1\necho \"$1\" > \"$1.opened\"\n");
    chmod(script.c_str(), 0755);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(SpawnDetached(script, dir.File("doc.pdf")));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));  // did not wait for it
    EXPECT_EQ(ZombieChildren(), 0);
    for (int i = 0; i < 100 && !dir.Exists("doc.pdf.opened"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(dir.Read("doc.pdf.opened"), dir.File("doc.pdf") + "\n");
    EXPECT_EQ(ZombieChildren(), 0);
}

TEST(SpawnDetached, MissingProgramIsReported) {
    EXPECT_FALSE(SpawnDetached("/nonexistent/xdg-open", "/tmp"));
    EXPECT_EQ(ZombieChildren(), 0);
}

}  // namespace
}  // namespace platform
