/*
 * Keeps named whole numbers in a map and stores them as one text, written whole whenever something
 * has changed. Open reads the slot through DecodeSave; a text that is refused is first kept aside,
 * then SalvageSave picks out the lines that still read, and the store starts from those. Gets and
 * sets touch only the map, and a set that changes it raises unsaved_. EndFrame, which the
 * destructor also calls, encodes the map and lowers that flag only once the slot has taken the
 * text, so a failed write is tried again at the next frame's end.
 */
#include "engine/prefs/SlotPreferences.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace netful {

namespace {

constexpr std::string_view kHeader = "netful-save 1";

// Encoder and decoder share this test and must agree on it: a byte the encoder left bare but
// DecodeKey refused would make the whole save unreadable. Space is out because it parts value from
// key, '%' because it starts an escape.
bool Plain(unsigned char c) {
    return c > 0x20 && c < 0x7f && c != '%';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Undoes the escaping of EncodeSave: "a%20b" gives "a b". An empty text is a valid empty key;
// after a refusal `key` holds whatever was decoded so far.
bool DecodeKey(std::string_view text, std::string& key) {
    key.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c != '%') {
            if (!Plain(c)) return false;
            key += static_cast<char>(c);
            continue;
        }
        // Both digits must be inside the text: "%4" has size 2, and 0 + 2 >= 2 refuses it before
        // text[i + 2] is read.
        if (i + 2 >= text.size()) return false;
        int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        key += static_cast<char>(hi * 16 + lo);
        // Passes the two digits; the loop's own step passes the '%'.
        i += 2;
    }
    return true;
}

bool DecodeValue(std::string_view text, int& value) {
    // The longest int, "-2147483648", has 11 characters.
    if (text.empty() || text.size() > 11) return false;
    std::string s(text);
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // strtoll itself would take a leading space or '+', which EncodeSave never writes. A lone "-"
    // converts nothing, so `end` stays on it and it is refused; 2147483648 converts but is out of
    // range.
    if (*end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX || s[0] == '+' || s[0] == ' ')
        return false;
    value = static_cast<int>(v);
    return true;
}

// One line of the save: '<whole number> <key>'.
bool DecodeLine(std::string_view line, std::string& key, int& value) {
    // The first space is the separator; a second one falls into the key, where DecodeKey refuses
    // it.
    const size_t space = line.find(' ');
    return space != std::string_view::npos && DecodeValue(line.substr(0, space), value) &&
           DecodeKey(line.substr(space + 1), key);
}

// A save that went through an editor or a transfer that ends lines with CR LF reads as it was.
std::string_view WithoutCr(std::string_view line) {
    return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

// Our first line with at most a few bytes damaged, lost or added: the lines after it are still
// ours. Someone else's text is further from it than that.
bool LooksLikeHeader(std::string_view line) {
    constexpr size_t kDamage = 3;
    // The distance is never less than the difference in length, so this only saves work: lines of
    // 10 to 16 bytes go on, against the header's 13.
    if (line.size() > kHeader.size() + kDamage || line.size() + kDamage < kHeader.size()) return false;
    // Edit distance, one row at a time.
    std::vector<size_t> row(kHeader.size() + 1);
    // Against an empty line, the first j header characters cost j insertions.
    for (size_t j = 0; j < row.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= line.size(); ++i) {
        // Holds the previous row's entry for j - 1, which the single row has already overwritten
        // by the time it is needed.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= kHeader.size(); ++j) {
            const size_t above = row[j];
            // The cheapest of dropping a line character, adding a header one, or matching the two.
            // "netful-sav 1" ends at distance 1, and so does "netful-save 2".
            row[j] =
                std::min({above + 1, row[j - 1] + 1, diagonal + (line[i - 1] == kHeader[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back() <= kDamage;
}

}  // namespace

std::string EncodeSave(const KeyMap<int>& values) {
    // Sorted, so the same values always give the same text.
    std::vector<const std::pair<const std::string, int>*> sorted;
    sorted.reserve(values.size());
    for (const auto& entry : values) sorted.push_back(&entry);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
    std::string out(kHeader);
    out += '\n';
    // Room for '%', two digits and the closing null.
    char hex[4];
    for (const auto* entry : sorted) {
        out += std::to_string(entry->second);
        out += ' ';
        // Read as unsigned, so a byte such as 0xC3 prints as %C3 and not as a sign-extended
        // negative number.
        for (unsigned char c : entry->first) {
            if (Plain(c)) {
                out += static_cast<char>(c);
            } else {
                std::snprintf(hex, sizeof hex, "%%%02X", c);
                out += hex;
            }
        }
        out += '\n';
    }
    return out;
}

// All or nothing: one bad line refuses the text. On false, `values` may still hold the lines
// before the fault, so the caller must not use it as the save.
bool DecodeSave(std::string_view text, KeyMap<int>& values, std::string& error) {
    values.clear();
    size_t lineStart = 0;
    int lineNumber = 0;
    std::string key;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        // EncodeSave ends every line, so a missing end means lost bytes: "7 level10" cut to "7
        // level1" would otherwise pass as another key.
        if (lineEnd == std::string_view::npos) {
            error = "line " + std::to_string(lineNumber + 1) + " is cut short (no line end)";
            return false;
        }
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        ++lineNumber;
        if (lineNumber == 1) {
            // The match is exact, so a save with CR LF line ends fails here and reaches the store
            // through SalvageSave.
            if (line != kHeader) {
                error = "it does not start with '" + std::string(kHeader) + "'";
                return false;
            }
            continue;
        }
        int value = 0;
        if (!DecodeLine(line, key, value)) {
            error = "line " + std::to_string(lineNumber) + " is not '<whole number> <key>'";
            return false;
        }
        if (!values.emplace(key, value).second) {
            error = "line " + std::to_string(lineNumber) + " repeats the key '" + key + "'";
            return false;
        }
    }
    if (lineNumber == 0) {
        error = "it is empty";
        return false;
    }
    return true;
}

KeyMap<int> SalvageSave(std::string_view text) {
    KeyMap<int> values;
    const size_t firstEnd = text.find('\n');
    if (firstEnd == std::string_view::npos || !LooksLikeHeader(WithoutCr(text.substr(0, firstEnd))))
        return values;
    std::string key;
    // A last line cut short (no line end) may have lost digits: it is left out.
    for (size_t lineStart = firstEnd + 1, lineEnd;
         (lineEnd = text.find('\n', lineStart)) != std::string_view::npos; lineStart = lineEnd + 1) {
        const std::string_view line = WithoutCr(text.substr(lineStart, lineEnd - lineStart));
        int value = 0;
        if (DecodeLine(line, key, value)) values.emplace(key, value);
    }
    return values;
}

// `status` starts as Failed, so the early returns only fill in the messages; the slot is then
// destroyed with the parameter.
SlotPreferences::OpenResult SlotPreferences::Open(std::unique_ptr<SaveSlot> slot) {
    OpenResult result;
    std::string text, error;
    KeyMap<int> values;
    if (!slot->Read(text, error)) {
        // False with no error means nothing is saved yet, which is a normal first start.
        if (!error.empty()) {
            result.message =
                "The game cannot open its save here, so your progress will not be kept this time.";
            result.detail = "cannot read the save (" + slot->Describe() + "): " + error;
            return result;
        }
        result.status = OpenStatus::Opened;  // nothing saved yet
    } else if (DecodeSave(text, values, error)) {
        result.status = OpenStatus::Opened;
    } else {
        // Kept apart from `error`, which still holds DecodeSave's reason for the messages below.
        std::string why;
        std::string keptAs = slot->KeepAside(text, why);
        if (keptAs.empty()) {
            // Playing on would write over the only copy of it.
            result.message =
                "Your saved game could not be read, and it cannot be kept aside, so your progress will not "
                "be "
                "kept this time. The old save is left as it was.";
            result.detail = "the save (" + slot->Describe() + ") cannot be read (" + error +
                            ") and cannot be kept aside: " + why;
            return result;
        }
        // Replaces whatever DecodeSave had gathered before it met the fault.
        values = SalvageSave(text);
        result.status = OpenStatus::StartedClean;
        if (values.empty()) {
            result.message =
                "Your saved game could not be read, so a new game has started. The old save is kept as " +
                keptAs + ".";
            result.detail = "the save (" + slot->Describe() + ") could not be read (" + error +
                            "); it was kept as " + keptAs + " and a new game starts";
        } else {
            result.message =
                "Part of your saved game could not be read; the game goes on from what could. The old "
                "save is kept as " +
                keptAs + ".";
            result.detail = "the save (" + slot->Describe() + ") could not be read (" + error +
                            "); it was kept as " + keptAs + " and the game goes on from the " +
                            std::to_string(values.size()) + " values that could still be read from it";
        }
    }
    // Worked out before `values` is moved into the store on the next line.
    const bool carried = result.status == OpenStatus::StartedClean && !values.empty();
    result.store.reset(new SlotPreferences(std::move(slot), std::move(values)));
    // Written at once, so what was read back is kept even if the page closes before a frame.
    if (carried) {
        // EndFrame does nothing without this flag. If the write fails the flag stays up, and later
        // frames try again.
        result.store->unsaved_ = true;
        result.store->EndFrame();
    }
    return result;
}

SlotPreferences::SlotPreferences(std::unique_ptr<SaveSlot> slot, KeyMap<int> values)
    : slot_(std::move(slot)), values_(std::move(values)) {}

SlotPreferences::~SlotPreferences() {
    EndFrame();
}

int SlotPreferences::GetInt(std::string_view key, int defaultValue) {
    auto found = values_.find(key);
    return found == values_.end() ? defaultValue : found->second;
}

bool SlotPreferences::HasKey(std::string_view key) {
    return values_.find(key) != values_.end();
}

void SlotPreferences::SetInt(std::string_view key, int value) {
    auto found = values_.find(key);
    // An unchanged value costs no write. A new key is stored even when it equals the caller's
    // default, since HasKey must then find it.
    if (found != values_.end() && found->second == value) return;
    if (found == values_.end())
        values_.emplace(std::string(key), value);
    else
        found->second = value;
    unsaved_ = true;
}

void SlotPreferences::EndFrame() {
    if (!unsaved_) return;
    std::string error;
    // Encoded afresh on each try, so a retry also carries sets made since the failure.
    if (!slot_->Write(EncodeSave(values_), error)) {
        // Still empty only at the first failure in a row, so the log gets one line however many
        // frames fail.
        if (lastError_.empty())
            std::fprintf(stderr, "netful: cannot save (%s): %s; will retry every frame\n",
                         slot_->Describe().c_str(), error.c_str());
        lastError_ = "cannot save (" + slot_->Describe() + "): " + error;
        return;
    }
    unsaved_ = false;
    if (!lastError_.empty())
        std::fprintf(stderr, "netful: saving (%s) works again\n", slot_->Describe().c_str());
    lastError_.clear();
}

}  // namespace netful
