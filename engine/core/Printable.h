#pragma once
// Text from outside (a flag, a path, a line of a script, a key read from a save) made safe to
// print: a control character in it could move the cursor, recolour the terminal or start a line
// that looks like the game's own, so every byte that is not printable text is shown as \xNN.
#include <string>
#include <string_view>

namespace netful {

// Control characters (C0, DEL, and C1 written in UTF-8) and bytes that are not UTF-8 become
// \xNN; everything else, backslashes and letters beyond ASCII included, stays as it is. Text
// already made printable comes back unchanged.
std::string Printable(std::string_view text);

// As Printable, and a backslash becomes \\, so the text can be read back exactly: two different
// keys never print the same.
std::string PrintableExactly(std::string_view text);

// The text PrintableExactly made `printed` from; false when `printed` holds a backslash that is
// neither \\ nor \x and two hex digits.
bool FromPrintableExactly(std::string_view printed, std::string& out);

}  // namespace netful
