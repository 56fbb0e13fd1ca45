#include "web/LocalStorageSlot.h"

#include <emscripten.h>

#include <cstdlib>

namespace netful {

namespace {

// Texts cross to JavaScript and back with their length, never as C strings: a save damaged with a
// NUL in it must come through whole. Each returns a malloc'd text in *out (the item, the new
// name, or why it failed): 1 done, 0 nothing there (read only), -1 failed.

// The newer of the localStorage item and its durable copy, by the sequence number each was
// written with; the durable copy on a tie (written in one transaction, never half).
// clang-format off
EM_JS(int, netful_storage_read, (const char* item, char** out, int* size), {
    var name = UTF8ToString(item), text, code;
    var count = function (s) { var n = Number(s); return Number.isSafeInteger(n) && n >= 0 ? n : 0; };
    try {
        var slots = Module["netfulSlots"] = Module["netfulSlots"] || {};
        text = window.localStorage.getItem(name);
        var seq = text === null ? -1 : count(window.localStorage.getItem(name + ".seq"));
        var durable = Module["netfulDurable"] ? Module["netfulDurable"].read(name) : null;
        if (durable && durable.seq >= seq) {
            text = durable.text;
            seq = durable.seq;
        }
        slots[name] = { seq: Math.max(seq, 0), raw: text };
        code = text === null ? 0 : 1;
    } catch (e) {
        text = String(e && e.message || e);
        code = -1;
    }
    if (code !== 0) {
        var n = lengthBytesUTF8(text);
        var p = _malloc(n + 1);
        stringToUTF8(text, p, n + 1);
        HEAPU32[out >> 2] = p;
        HEAP32[size >> 2] = n;
    }
    return code;
});
// clang-format on

// The number first: a write cut between the two items leaves the old text under the new number,
// which ties with the durable copy of the new text, and the durable copy wins a tie.
// clang-format off
EM_JS(int, netful_storage_write, (const char* item, const char* text, int size, char** out), {
    var name = UTF8ToString(item);
    var slots = Module["netfulSlots"] = Module["netfulSlots"] || {};
    var slot = slots[name] = slots[name] || { seq: 0, raw: null };
    var value = new TextDecoder().decode(HEAPU8.subarray(text, text + size));
    try {
        slot.seq += 1;
        if (Module["netfulDurable"]) Module["netfulDurable"].put(name, { seq: slot.seq, text: value });
        window.localStorage.setItem(name + ".seq", String(slot.seq));
        window.localStorage.setItem(name, value);
        return 1;
    } catch (e) {
        var why = String(e && e.message || e);
        var n = lengthBytesUTF8(why) + 1;
        var p = _malloc(n);
        stringToUTF8(why, p, n);
        HEAPU32[out >> 2] = p;
        return -1;
    }
});
// clang-format on

// clang-format off
EM_JS(int, netful_storage_keep_aside, (const char* item, const char* text, int size, int asRead, char** out), {
    var message, code;
    try {
        var name = UTF8ToString(item);
        var slot = Module["netfulSlots"] && Module["netfulSlots"][name];
        var value = asRead && slot && slot.raw !== null ? slot.raw
                                                        : new TextDecoder().decode(HEAPU8.subarray(text, text + size));
        var durable = Module["netfulDurable"];
        var base = name + ".corrupt-";
        var k = 1;
        while (window.localStorage.getItem(base + k) !== null || (durable && durable.has(base + k))) k++;
        if (durable) durable.put(base + k, { seq: 0, text: value });
        window.localStorage.setItem(base + k, value);
        message = "'" + base + k + "' in this browser's storage";
        code = 1;
    } catch (e) {
        message = String(e && e.message || e);
        code = -1;
    }
    var n = lengthBytesUTF8(message) + 1;
    var p = _malloc(n);
    stringToUTF8(message, p, n);
    HEAPU32[out >> 2] = p;
    return code;
});
// clang-format on

std::string Take(char* text, int size) {
    std::string s = text ? std::string(text, static_cast<size_t>(size)) : "";
    std::free(text);
    return s;
}

std::string Take(char* text) {
    // Null becomes an empty string, and free accepts null too.
    std::string s = text ? text : "";
    std::free(text);
    return s;
}

}  // namespace

bool LocalStorageSlot::Read(std::string& text, std::string& error) {
    char* out = nullptr;
    int size = 0;
    int code = netful_storage_read(item_.c_str(), &out, &size);
    if (code == 1) read_ = text = Take(out, size);
    if (code < 0) error = Take(out, size);
    return code == 1;
}

bool LocalStorageSlot::Write(const std::string& text, std::string& error) {
    char* out = nullptr;
    if (netful_storage_write(item_.c_str(), text.data(), static_cast<int>(text.size()), &out) == 1)
        return true;
    error = Take(out);
    return false;
}

std::string LocalStorageSlot::KeepAside(const std::string& text, std::string& error) {
    char* out = nullptr;
    int code = netful_storage_keep_aside(item_.c_str(), text.data(), static_cast<int>(text.size()),
                                         text == read_ ? 1 : 0, &out);
    std::string message = Take(out);
    if (code == 1) return message;
    error = message;
    return "";
}

}  // namespace netful
