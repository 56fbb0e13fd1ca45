/*
 * Keeps one save text in localStorage, with JavaScript doing the storage calls and C++ turning
 * their results into strings. Storage calls can throw, so each runs inside a try and comes back as
 * a code, with any text in a malloc'd buffer. The C++ methods pass that buffer to Take, which
 * copies and frees it.
 */
#include "web/LocalStorageSlot.h"

#include <emscripten.h>

#include <cstdlib>

namespace netful {

namespace {

// Each returns a malloc'd text in *out (the item, the new name, or why it failed): 1 done,
// 0 nothing there (read only), -1 failed.
// clang-format off
EM_JS(int, netful_storage_read, (const char* item, char** out), {
    var result, code;
    try {
        result = window.localStorage.getItem(UTF8ToString(item));
        // getItem gives null only for an absent item, so a stored empty text still counts as read.
        code = result === null ? 0 : 1;
    } catch (e) {
        result = String(e && e.message || e);
        code = -1;
    }
    if (code !== 0) {
        // lengthBytesUTF8 leaves out the terminating zero, hence the extra byte.
        var size = lengthBytesUTF8(result) + 1;
        var p = _malloc(size);
        stringToUTF8(result, p, size);
        // HEAPU32 is indexed in 4-byte words, so the byte address is shifted: address 64 is index
        // 16.
        HEAPU32[out >> 2] = p;
    }
    return code;
});
// clang-format on

// clang-format off
EM_JS(int, netful_storage_write, (const char* item, const char* text, char** out), {
    try {
        window.localStorage.setItem(UTF8ToString(item), UTF8ToString(text));
        // Leaves *out untouched, so on success the caller has nothing to free.
        return 1;
    } catch (e) {
        var why = String(e && e.message || e);
        var size = lengthBytesUTF8(why) + 1;
        var p = _malloc(size);
        stringToUTF8(why, p, size);
        HEAPU32[out >> 2] = p;
        return -1;
    }
});
// clang-format on

// clang-format off
EM_JS(int, netful_storage_keep_aside, (const char* item, const char* text, char** out), {
    var message, code;
    try {
        var base = UTF8ToString(item) + ".corrupt-";
        // With 1 and 2 taken, the loop stops at 3; an earlier copy is never overwritten.
        var n = 1;
        while (window.localStorage.getItem(base + n) !== null) n++;
        window.localStorage.setItem(base + n, UTF8ToString(text));
        message = "'" + base + n + "' in this browser's storage";
        code = 1;
    } catch (e) {
        message = String(e && e.message || e);
        code = -1;
    }
    var size = lengthBytesUTF8(message) + 1;
    var p = _malloc(size);
    stringToUTF8(message, p, size);
    HEAPU32[out >> 2] = p;
    return code;
});
// clang-format on

std::string Take(char* text) {
    // Null becomes an empty string, and free accepts null too.
    std::string s = text ? text : "";
    std::free(text);
    return s;
}

}  // namespace

bool LocalStorageSlot::Read(std::string& text, std::string& error) {
    char* out = nullptr;
    int code = netful_storage_read(item_.c_str(), &out);
    if (code == 1) text = Take(out);
    // With code 0 neither string is changed: false without a new error means nothing is stored
    // yet.
    if (code < 0) error = Take(out);
    return code == 1;
}

bool LocalStorageSlot::Write(const std::string& text, std::string& error) {
    char* out = nullptr;
    if (netful_storage_write(item_.c_str(), text.c_str(), &out) == 1) return true;
    error = Take(out);
    return false;
}

std::string LocalStorageSlot::KeepAside(const std::string& text, std::string& error) {
    char* out = nullptr;
    int code = netful_storage_keep_aside(item_.c_str(), text.c_str(), &out);
    // Filled on success and failure alike, so it is taken before the code is looked at.
    std::string message = Take(out);
    if (code == 1) return message;
    error = message;
    return "";
}

}  // namespace netful
