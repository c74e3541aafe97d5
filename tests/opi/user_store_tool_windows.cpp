// user-store add FILE.p12 PASSWORD | remove FILE.der: the throwaway
// certificate of scripts/windows/check-opi.sh into the Wine prefix's user
// store and out again.
#include <exception>
#include <iostream>

#include "platform/files/textfile.h"
#include "user_store_windows.h"

int main(int argc, char** argv) {
    try {
        const std::string command = argc > 1 ? argv[1] : "";
        if (command == "add" && argc == 4) {
            opi_test::AddToUserStore(platform::ReadFileBytes(argv[2]), argv[3]);
        } else if (command == "remove" && argc == 3) {
            opi_test::RemoveFromUserStore(platform::ReadFileBytes(argv[2]));
        } else {
            std::cerr << "usage: user-store add FILE.p12 PASSWORD | remove FILE.der\n";
            return 2;
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
