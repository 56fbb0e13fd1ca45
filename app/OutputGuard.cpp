#include "app/OutputGuard.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/core/FileIdentity.h"
#include "engine/prefs/SalvagedSave.h"

namespace netful {

namespace {

namespace fs = std::filesystem;

// The files SQLite and the launch repair keep beside a save: its companions, the finished
// salvage a killed launch may have left, and the copies a save that could not be read is moved
// aside to ("<save>.corrupt-<N>", with companions of their own).
struct Companion {
    const char* suffix;
    const char* what;
};
const Companion kCompanions[] = {
    {"-wal", "write-ahead log"}, {"-shm", "shared-memory index"}, {"-journal", "rollback journal"}};
const char kKeptAside[] = ".corrupt-";

// What `name` is to the save named `save`, or empty when it is none of its files.
std::string SaveFileKind(const std::string& name, const std::string& save) {
    if (name == save) return "the save";
    if (name == SalvagedSavePath(save)) return "the save's salvaged copy";
    for (const Companion& c : kCompanions)
        if (name == save + c.suffix) return std::string("the save's ") + c.what;
    const std::string aside = save + kKeptAside;
    if (name.rfind(aside, 0) != 0) return {};
    size_t i = aside.size(), digits = 0;
    while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i]))) ++i, ++digits;
    if (digits == 0) return {};
    std::string rest = name.substr(i);
    if (rest.empty()) return "a kept-aside copy of the save";
    for (const Companion& c : kCompanions)
        if (rest == c.suffix) return std::string("a kept-aside copy of the save's ") + c.what;
    return {};
}

std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

// What writing `output` would overwrite of `kept`, or empty.
std::string Overwrites(const std::string& output, const KeptFile& kept) {
    const std::optional<FileIdentity> outputFile = IdentityOf(output);
    const FilePlace outputPlace = PlaceOf(output);
    if (!kept.isSave) {
        const bool same =
            (outputFile && outputFile == IdentityOf(kept.path)) || SamePlace(outputPlace, PlaceOf(kept.path));
        return same ? kept.what + " " + Quoted(kept.path) : std::string();
    }
    // A save's companions sit beside the name it is opened by, and SQLite's own beside the file a
    // symlink leads to: both places are kept.
    for (bool follow : {false, true}) {
        const FilePlace save = PlaceOf(kept.path, follow);
        const fs::path folder = save.folder;
        if (SameFolder(outputPlace, save)) {
            std::string kind = SaveFileKind(outputPlace.name, save.name);
            if (!kind.empty()) return kind + " " + Quoted((folder / outputPlace.name).string());
        }
        if (!outputFile) continue;
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            std::string kind = SaveFileKind(name, save.name);
            if (!kind.empty() && IdentityOf(it->path().string()) == outputFile)
                return kind + " " + Quoted(it->path().string());
        }
    }
    return {};
}

bool SameOutput(const std::string& a, const std::string& b) {
    const std::optional<FileIdentity> fileA = IdentityOf(a);
    return (fileA && fileA == IdentityOf(b)) || SamePlace(PlaceOf(a), PlaceOf(b));
}

}  // namespace

std::string OutputClash(const std::vector<OutputFile>& outputs, const std::vector<KeptFile>& kept) {
    for (size_t i = 0; i < outputs.size(); ++i) {
        const OutputFile& out = outputs[i];
        for (const KeptFile& k : kept) {
            if (k.path.empty()) continue;
            std::string overwritten = Overwrites(out.path, k);
            if (!overwritten.empty())
                return std::string(out.flag) + " " + Quoted(out.path) + " would write over " + overwritten +
                       "; give another file";
        }
        for (size_t j = 0; j < i; ++j)
            if (SameOutput(out.path, outputs[j].path))
                return std::string(outputs[j].flag) + " and " + out.flag + " name one file " +
                       Quoted(out.path) + "; give each its own";
    }
    return {};
}

}  // namespace netful
