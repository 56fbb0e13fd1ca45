#pragma once
// Runs the game's binary as a player or a script would, and reads back what it said.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace netful::testing {

struct Outcome {
    int code = -1;
    std::string out, err;
};

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs `binary` with `args`; its output goes through files in `dir`. `env` goes before the
// binary ("env -u DISPLAY").
inline Outcome RunBinary(const std::string& binary, const std::vector<std::string>& args,
                         const std::filesystem::path& dir, const std::string& env = "") {
    std::string cmd = env + " '" + binary + "'";
    for (auto& a : args) cmd += " '" + a + "'";
    cmd += " >'" + (dir / "out.txt").string() + "' 2>'" + (dir / "err.txt").string() + "'";
    int status = std::system(cmd.c_str());
    Outcome o;
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.out = ReadFile(dir / "out.txt");
    o.err = ReadFile(dir / "err.txt");
    return o;
}

}  // namespace netful::testing
