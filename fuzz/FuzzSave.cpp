// Save bytes in, read every way the game reads saves. As a SQLite file: opening must either read
// it as ours, or keep it aside and start clean, or refuse with a message; never crash, never lose
// the bytes. As the one-text save of the browser: it is refused with a message, or read into values
// that write back to a text reading as the same values. As pages to read rows from, damaged or not.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/prefs/SaveSalvage.h"
#include "engine/prefs/SlotPreferences.h"
#include "engine/prefs/SqlitePreferences.h"

namespace {

namespace fs = std::filesystem;

// In memory where the machine offers it: a run is mostly file creation and removal.
const fs::path& Folder() {
    static const fs::path folder =
        (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
        ("netful-fuzz-save-" + std::to_string(getpid()));
    return folder;
}

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

void ReadAsText(const std::string& bytes) {
    netful::KeyMap<int> values, again;
    std::string error;
    if (!netful::DecodeSave(bytes, values, error)) {
        if (error.empty()) std::abort();
        return;
    }
    if (!netful::DecodeSave(netful::EncodeSave(values), again, error) || again != values) std::abort();
}

// Reading rows straight from pages trusts no length or offset: any bytes, as a file or its log.
void ReadAsPages(const std::string& bytes) {
    const std::string_view all(bytes);
    for (const auto& [key, value] : netful::SalvageSavePages(all, all.substr(all.size() / 2))) {
        (void)value;
        if (key.empty()) std::abort();
        for (unsigned char c : key) {
            if (c < 0x20 || c >= 0x7f) std::abort();
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadAsText(std::string(reinterpret_cast<const char*>(data), size));
    ReadAsPages(std::string(reinterpret_cast<const char*>(data), size));
    std::error_code ec;
    fs::remove_all(Folder(), ec);
    fs::create_directories(Folder());
    const fs::path save = Folder() / "save.db";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(save, std::ios::binary) << bytes;

    using Status = netful::SqlitePreferences::OpenStatus;
    auto opened = netful::SqlitePreferences::Open(save.string());
    if (opened.status == Status::StartedClean && Read(save.string() + ".corrupt-1") != bytes) std::abort();
    if ((opened.status == Status::Failed || opened.status == Status::Locked) && opened.message.empty())
        std::abort();
    if (opened.store) {
        // A save taken as ours, or a new one, must take writes: else the game plays on unsaved.
        opened.store->SetInt("coinAmountKey", opened.store->GetInt("coinAmountKey", 100) + 1);
        opened.store->SetInt("fuzzNewKey", 1);
        opened.store->EndFrame();
        if (!opened.store->LastError().empty()) std::abort();
    }
    opened.store.reset();
    fs::remove_all(Folder(), ec);
    return 0;
}
