#include "engine/scenefile/JsonText.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <typeinfo>
#include <vector>

namespace netful {

namespace {

using nlohmann::json;
using Base = nlohmann::detail::json_sax_dom_parser<json>;

// No field holds more than a float; the same words as the field readers use.
constexpr const char* kOutOfRange = " is out of range for a number (-3.4e38 to 3.4e38)";

// "line L, column C" of a byte offset.
std::string LineAndColumn(std::string_view text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Reads the text for the parser and remembers how far it has got, so that a value the parser
// hands over can be placed in the text.
struct ReadingIterator {
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char* at = nullptr;
    const char** furthest = nullptr;

    reference operator*() const { return *at; }
    ReadingIterator& operator++() {
        if (++at > *furthest) *furthest = at;
        return *this;
    }
    ReadingIterator operator++(int) {
        ReadingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const ReadingIterator& o) const { return at == o.at; }
    bool operator!=(const ReadingIterator& o) const { return at != o.at; }
};

// The library's tree builder, keeping the first syntax error instead of throwing it, refusing
// nesting past kMaxJsonDepth, and knowing where in the scene it is, so that a value the parser
// cannot hold is reported at its object and field.
class QuietDomParser : public Base {
public:
    QuietDomParser(json& root, std::string_view text, const char* const& read)
        : Base(root, false), text_(text), read_(read) {}

    bool null() { return Value() && Base::null(); }
    bool boolean(bool v) { return Value() && Base::boolean(v); }
    bool number_integer(json::number_integer_t v) { return Value() && Base::number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return Value() && Base::number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) {
        // No field holds more than a float: say so here, where the line is known.
        if (std::fabs(v) > std::numeric_limits<float>::max()) {
            message = Where() + ": the number " + s + kOutOfRange;
            located = true;
            // The reading has got past the number and, unless the text ends there, one more character.
            size_t end = static_cast<size_t>(read_ - text_.data());
            if (end < s.size() + 1 || text_.substr(end - s.size() - 1, s.size()) != s) end += 1;
            errorOffset = end - std::min(end, s.size() + 1);
            return false;
        }
        return Value() && Base::number_float(v, s);
    }
    bool string(json::string_t& v) {
        if (!frames_.empty() && !frames_.back().isArray &&
            (frames_.back().key == "name" || frames_.back().key == "type"))
            frames_.back().named = v;
        return Value() && Base::string(v);
    }
    bool binary(json::binary_t& v) { return Value() && Base::binary(v); }
    bool key(json::string_t& v) {
        frames_.back().key = v;
        return Base::key(v);
    }
    bool start_object(std::size_t n) { return Open(false) && Base::start_object(n); }
    bool start_array(std::size_t n) { return Open(true) && Base::start_array(n); }
    bool end_object() {
        frames_.pop_back();
        return Base::end_object();
    }
    bool end_array() {
        frames_.pop_back();
        return Base::end_array();
    }

    template <class Exception>
    bool parse_error(std::size_t offset, const std::string&, const Exception& ex) {
        if (!message.empty()) return false;
        message = ex.what();
        errorOffset = offset;
        // 406: a number past what a double holds; the lexer read it, the tree cannot keep it.
        if (typeid(ex) == typeid(nlohmann::detail::out_of_range) && ex.id == 406) {
            size_t quote = message.find('\'');
            std::string token = quote == std::string::npos ? std::string() : " " + message.substr(quote + 1);
            if (!token.empty() && token.back() == '\'') token.pop_back();
            message = Where() + ": the number" + token + kOutOfRange;
            errorOffset -= std::min(errorOffset, token.size() > 0 ? token.size() - 1 : 0);
            located = true;
        }
        return false;
    }

    std::string message;
    size_t errorOffset = 0;
    bool located = false;  // `message` is ours, not the library's
    bool tooDeep = false;

private:
    struct Frame {
        bool isArray = false;
        size_t count = 0;   // elements of an array begun so far
        std::string key;    // the key being read in an object
        std::string named;  // this object's "name" or "type"
    };

    bool Open(bool isArray) {
        if (!Value()) return false;
        if (frames_.size() >= kMaxJsonDepth) {
            tooDeep = true;
            return false;
        }
        frames_.push_back(Frame{isArray, 0, {}, {}});
        return true;
    }

    // Counts an array's elements, for the place in messages.
    bool Value() {
        if (!frames_.empty() && frames_.back().isArray) ++frames_.back().count;
        return true;
    }

    // "/A/B: component Camera: field fieldOfView", as far as the reading has got.
    std::string Where() const {
        std::string path, component;
        for (size_t i = 1; i + 1 < frames_.size(); ++i) {
            const Frame& list = frames_[i];
            const Frame& element = frames_[i + 1];
            if (!list.isArray || frames_[i - 1].isArray || element.isArray) continue;
            const std::string& listName = frames_[i - 1].key;
            std::string name =
                element.named.empty() ? "element " + std::to_string(list.count - 1) : element.named;
            if (listName == "objects" || listName == "children" || listName == "templates") {
                path += "/" + name;
                component.clear();
            } else if (listName == "components") {
                component = ": component " + name;
            }
        }
        std::string field;
        for (size_t k = frames_.size(); k-- > 0;) {
            if (frames_[k].isArray) continue;
            bool inFields = k > 0 && !frames_[k - 1].isArray && frames_[k - 1].key == "fields";
            field = (inFields ? ": field " : ": ") + frames_[k].key;
            break;
        }
        return (path.empty() ? std::string("top") : path) + component + field;
    }

    std::vector<Frame> frames_;
    std::string_view text_;
    const char* const& read_;  // the furthest character the parser has read
};

// "[json.exception.parse_error.101] parse error at line 2, column 5: syntax error ..." becomes
// "line 2, column 5: syntax error ...".
std::string Tidy(const std::string& what) {
    size_t at = what.find(" at line ");
    if (at != std::string::npos) return what.substr(at + 4);
    size_t bracket = what.find("] ");
    return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

// Where the first bracket past kMaxJsonDepth opens, skipping strings and comments.
size_t DeepestOpening(std::string_view text) {
    size_t depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            size_t end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? text.size() : end + 1;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return text.size();
}

}  // namespace

bool ParseJson(std::string_view text, json& out, std::string& error) {
    out = json();
    const char* read = text.data();
    QuietDomParser sax(out, text, read);
    ReadingIterator first{text.data(), &read}, last{text.data() + text.size(), &read};
    bool ok = json::sax_parse(first, last, &sax, json::input_format_t::json, true, true);
    if (ok && sax.message.empty() && !sax.tooDeep) return true;
    if (sax.tooDeep)
        error = LineAndColumn(text, DeepestOpening(text)) + ": lists and objects nest more than " +
                std::to_string(kMaxJsonDepth) + " levels deep";
    else if (sax.located)
        error = LineAndColumn(text, sax.errorOffset) + ": " + sax.message;
    else
        error = sax.message.empty() ? std::string("the text is not valid JSON") : Tidy(sax.message);
    out = json();
    return false;
}

std::string Describe(const json& value) {
    constexpr size_t kMax = 48;
    // Written with a stack of open lists and objects, never by recursion: a value can nest as
    // deep as its file, and only the first few dozen characters are wanted.
    struct Open {
        const json* value;
        json::const_iterator at;
    };
    std::string s;
    std::vector<Open> stack;
    auto write = [&](const json& v) {
        if (v.is_array() || v.is_object()) {
            s += v.is_array() ? '[' : '{';
            stack.push_back(Open{&v, v.cbegin()});
        } else {
            s += v.dump(-1, ' ', false, json::error_handler_t::replace);
        }
    };
    write(value);
    while (!stack.empty() && s.size() <= kMax) {
        Open& top = stack.back();
        if (top.at == top.value->cend()) {
            s += top.value->is_array() ? ']' : '}';
            stack.pop_back();
            continue;
        }
        if (top.at != top.value->cbegin()) s += ',';
        const json& element = *top.at;
        if (top.value->is_object())
            s += json(top.at.key()).dump(-1, ' ', false, json::error_handler_t::replace) + ':';
        ++top.at;
        write(element);
    }
    if (s.size() > kMax) s = s.substr(0, kMax - 3) + "...";
    return s;
}

}  // namespace netful
