// Writes the manual page of every program into the folder given as argument:
// FOLDER/<program>.1, from the program's own usage text.
#include <fstream>
#include <iostream>

#include "bankexport/usage.h"
#include "miurexport/usage.h"
#include "platform/program/program_usage.h"
#include "sendflows/test_server/stub_usage.h"
#include "sendflows/usage.h"
#include "tools/cdstool_usage.h"
#include "tools/opitool_usage.h"

// Exit code 0 means that all pages were written, 2 a wrong argument count or a page that could not
// be written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Sintassi: kv-manpages CARTELLA\n";
        return 2;
    }
    for (const platform::ProgramUsage* usage :
         {&sendflows::ProgramUsage(), &miurexport::ProgramUsage(), &bankexport::ProgramUsage(),
          &cdstool::ProgramUsage(), &opitool::ProgramUsage(), &flowstub::ProgramUsage()}) {
        const std::string path = std::string(argv[1]) + "/" + usage->program + ".1";
        // Binary mode keeps the page's line ends as they are on Windows too.
        std::ofstream page(path, std::ios::binary | std::ios::trunc);
        page << platform::ManualPage(*usage);
        // A failed open also surfaces here, since the stream stays failed. The run stops at that
        // page, and the pages already written remain.
        if (!page.flush()) {
            std::cerr << "Impossibile scrivere " << path << "\n";
            return 2;
        }
    }
    return 0;
}
