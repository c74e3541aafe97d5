#pragma once
// Files built into the program (cmake/embed_files.cmake), such as the schemas a
// document is validated against: read from memory, never looked for on disk.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct EmbeddedFile {
    std::string name;        // the file's own name, as the other files refer to it
    std::string_view bytes;  // static storage
};

struct EmbeddedFiles {
    std::string main;  // the file the others hang from (the schema that includes them)
    std::vector<EmbeddedFile> files;
};

}  // namespace platform
