#pragma once
#include <string>
#include <vector>

namespace netful {

// A file the game reads or keeps while it runs, which no output of the run may write over.
struct KeptFile {
    std::string path;
    bool isSave = false;  // a save: its companions and kept-aside copies are kept too
    std::string what;     // "the scene being played", ...
};

// A file the run will write, named by its flag.
struct OutputFile {
    const char* flag;
    std::string path;
};

// Empty when no output lands on a kept file or on another output; else the message that says
// which flag would write over what. Compared by device and inode for the files that exist and
// by folder and name for those that do not yet, so neither a link nor another spelling slips by.
std::string OutputClash(const std::vector<OutputFile>& outputs, const std::vector<KeptFile>& kept);

}  // namespace netful
