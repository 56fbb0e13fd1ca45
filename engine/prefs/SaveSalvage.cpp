#include "engine/prefs/SaveSalvage.h"

#include <climits>
#include <cstdint>
#include <map>
#include <optional>

namespace netful {
namespace {

constexpr std::string_view kFileMagic("SQLite format 3\0", 16);
constexpr std::size_t kFileHeader = 100, kLogHeader = 32, kFrameHeader = 24;
constexpr unsigned char kTableLeaf = 0x0D;
constexpr std::size_t kLongestKey = 256;

uint32_t Big(std::string_view bytes, std::size_t at, int width) {
    uint32_t value = 0;
    for (int i = 0; i < width; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// A variable-length integer at `at`, moving `at` past it; nothing when it runs off the end.
std::optional<uint64_t> Varint(std::string_view bytes, std::size_t& at) {
    uint64_t value = 0;
    for (int i = 0; i < 9; ++i) {
        if (at >= bytes.size()) return std::nullopt;
        const auto byte = static_cast<unsigned char>(bytes[at++]);
        if (i == 8) return value << 8 | byte;
        value = value << 7 | (byte & 0x7F);
        if ((byte & 0x80) == 0) return value;
    }
    return value;
}

// The whole number a record column of serial type `type` holds, or nothing for another kind.
std::optional<int64_t> Integer(std::string_view body, uint64_t type) {
    static constexpr int kWidths[] = {0, 1, 2, 3, 4, 6, 8};
    if (type == 8) return 0;
    if (type == 9) return 1;
    if (type < 1 || type > 6) return std::nullopt;
    const auto width = static_cast<std::size_t>(kWidths[type]);
    if (body.size() != width) return std::nullopt;
    uint64_t value = static_cast<unsigned char>(body[0]) & 0x80 ? ~uint64_t{0} : 0;  // sign-extended
    for (char byte : body) value = value << 8 | static_cast<unsigned char>(byte);
    return static_cast<int64_t>(value);
}

// One table-leaf cell's record, when it is a store row held whole on its page.
void ReadCell(std::string_view page, std::size_t at, std::size_t usable, KeyMap<int>& out) {
    const auto payload = Varint(page, at);
    if (!payload || !Varint(page, at)) return;  // the row id is not needed
    // A payload past this size spills to overflow pages; store rows never come near it.
    if (*payload > usable - 35 || at + *payload > page.size()) return;
    const std::string_view record = page.substr(at, static_cast<std::size_t>(*payload));
    std::size_t pos = 0;
    const auto headerSize = Varint(record, pos);
    if (!headerSize || *headerSize > record.size()) return;
    const auto keyType = Varint(record, pos);
    const auto valueType = Varint(record, pos);
    if (!keyType || !valueType || pos != *headerSize) return;  // exactly two columns
    if (*keyType < 13 || *keyType % 2 == 0) return;            // the key is text
    const auto keySize = static_cast<std::size_t>((*keyType - 13) / 2);
    if (keySize == 0 || keySize > kLongestKey || pos + keySize > record.size()) return;
    const std::string_view key = record.substr(pos, keySize);
    for (char c : key) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) return;
    }
    const auto value = Integer(record.substr(pos + keySize), *valueType);
    if (!value || *value < INT_MIN || *value > INT_MAX) return;
    out.emplace(std::string(key), static_cast<int>(*value));
}

void ReadPage(std::string_view page, bool first, std::size_t usable, KeyMap<int>& out) {
    const std::size_t header = first ? kFileHeader : 0;
    if (page.size() < header + 8 || static_cast<unsigned char>(page[header]) != kTableLeaf) return;
    const uint32_t cells = Big(page, header + 3, 2);
    for (uint32_t i = 0; i < cells; ++i) {
        const std::size_t pointer = header + 8 + 2 * static_cast<std::size_t>(i);
        if (pointer + 2 > page.size()) return;
        const std::size_t cell = Big(page, pointer, 2);
        if (cell >= header + 8 && cell < page.size()) ReadCell(page, cell, usable, out);
    }
}

// Every page of `file` as pages of `pageSize`, with the log's committed frames in place of theirs.
void ReadPages(std::string_view file, std::string_view log, std::size_t pageSize, std::size_t reserved,
               KeyMap<int>& out) {
    const std::size_t usable = reserved + 480 <= pageSize ? pageSize - reserved : pageSize;

    std::map<uint32_t, std::string_view> pages;  // page number (from 1) to its newest bytes
    for (std::size_t at = 0; at + pageSize <= file.size(); at += pageSize)
        pages[static_cast<uint32_t>(at / pageSize + 1)] = file.substr(at, pageSize);
    // The log's frames up to its last commit, with the log's own salts (older frames are left
    // over from before a checkpoint), replace the pages they name.
    const uint32_t magic = log.size() >= kLogHeader ? Big(log, 0, 4) : 0;
    if ((magic == 0x377f0682 || magic == 0x377f0683) && Big(log, 8, 4) == pageSize) {
        const uint32_t salt1 = Big(log, 16, 4), salt2 = Big(log, 20, 4);
        std::map<uint32_t, std::string_view> pending;
        for (std::size_t at = kLogHeader; at + kFrameHeader + pageSize <= log.size();
             at += kFrameHeader + pageSize) {
            if (Big(log, at + 8, 4) != salt1 || Big(log, at + 12, 4) != salt2) break;
            const uint32_t number = Big(log, at, 4);
            if (number != 0) pending[number] = log.substr(at + kFrameHeader, pageSize);
            if (Big(log, at + 4, 4) != 0) {  // a commit: what came before it holds
                for (const auto& [page, bytes] : pending) pages[page] = bytes;
                pending.clear();
            }
        }
    }
    for (const auto& [number, bytes] : pages) ReadPage(bytes, number == 1, usable, out);
}

}  // namespace

KeyMap<int> SalvageSavePages(std::string_view file, std::string_view log) {
    KeyMap<int> out;
    if (file.size() < kFileHeader) return out;
    // A header that does not begin as SQLite's is damaged, and its page size and reserved bytes
    // are not to be trusted: the store's pages are SQLite's default, 4096, with none reserved.
    // A damaged size may also look sound, so a size that finds nothing is tried as 4096 too.
    constexpr std::size_t kStorePage = 4096;
    const bool trusted = file.substr(0, kFileMagic.size()) == kFileMagic;
    std::size_t pageSize = trusted ? Big(file, 16, 2) : kStorePage;
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) pageSize = kStorePage;
    ReadPages(file, log, pageSize, trusted ? static_cast<unsigned char>(file[20]) : 0, out);
    if (out.empty() && pageSize != kStorePage) ReadPages(file, log, kStorePage, 0, out);
    return out;
}

}  // namespace netful
