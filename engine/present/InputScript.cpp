/*
 * Turns a text of timed pointer events, one to a line, into a script. Each line loses its comment,
 * is split at white space and has its five words checked in turn. The first bad line ends the
 * parse with its number in the message and the events cleared, so a caller gets the whole script
 * or none of it.
 */
#include <cctype>
#include <cstdint>
#include <string>

#include "engine/core/Numbers.h"
#include "platform/Input.h"

namespace netful {

namespace {

std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        size_t j = i;
        while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
        // Trailing white space leaves j equal to i at the end of the line, and no empty word is
        // added.
        if (j > i) out.emplace_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

}  // namespace

InputScriptParse ParseInputScript(std::string_view text) {
    InputScriptParse result;
    int lineNo = 0;
    double lastTime = 0;
    size_t pos = 0;
    // With <= an empty text still counts as one blank line and succeeds with no events. For two
    // one-letter lines, size 3 with the newline, pos goes 0, 2, 4 and the loop ends.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        auto fail = [&](const std::string& why) {
            result.ok = false;
            result.script.events.clear();
            result.error = "input script line " + std::to_string(lineNo) + ": " + why;
            return result;
        };
        // Anything read past a NUL as a C string would be cut there: a script is text, so say so.
        if (size_t nul = line.find('\0'); nul != std::string_view::npos)
            return fail("a NUL byte at column " + std::to_string(nul + 1) + "; an input script is text");
        // Cut after the NUL test, so a NUL inside a comment is refused too. The line "0.5 down 0
        // 10 20 # tap" leaves five words.
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        std::vector<std::string> w = SplitWords(line);
        if (w.empty()) continue;
        if (w.size() != 5)
            return fail("expected 5 values (time phase id x y), found " + std::to_string(w.size()));
        InputScriptEvent e;
        if (!ParseDecimal(w[0], e.time) || e.time < 0)
            return fail("time \"" + w[0] + "\" is not a number of seconds >= 0");
        // Equal times pass, so several pointers can act at one moment.
        if (e.time < lastTime)
            return fail("time " + w[0] + " is before the previous event's; keep the events in time order");
        if (w[1] == "down") {
            e.event.phase = PointerPhase::Down;
        } else if (w[1] == "move") {
            e.event.phase = PointerPhase::Move;
        } else if (w[1] == "up") {
            e.event.phase = PointerPhase::Up;
        } else {
            return fail("unknown phase \"" + w[1] + "\"; use down, move or up");
        }
        uint64_t id = 0;
        float x = 0, y = 0;
        if (!ParseWholeNumber(w[2], id, 1000))
            return fail("pointer id \"" + w[2] + "\" is not a whole number from 0 to 1000");
        if (!ParseFloat(w[3], x)) return fail("x \"" + w[3] + "\" is not a number");
        if (!ParseFloat(w[4], y)) return fail("y \"" + w[4] + "\" is not a number");
        // The limit of 1000 given to the parser keeps this cast in range.
        e.event.id = static_cast<int>(id);
        e.event.position = Vec2(x, y);
        lastTime = e.time;
        result.script.events.push_back(e);
    }
    result.ok = true;
    return result;
}

}  // namespace netful
