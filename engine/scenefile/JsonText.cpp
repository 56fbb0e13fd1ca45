#include "engine/scenefile/JsonText.h"

namespace netful {

namespace {

// The library's tree builder, keeping the first syntax error instead of throwing it.
class QuietDomParser : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
public:
    explicit QuietDomParser(nlohmann::json& root) : json_sax_dom_parser(root, false) {}

    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& ex) {
        if (message.empty()) message = ex.what();
        return false;
    }

    std::string message;
};

// "[json.exception.parse_error.101] parse error at line 2, column 5: syntax error ..." becomes
// "line 2, column 5: syntax error ...".
std::string Tidy(const std::string& what) {
    size_t at = what.find(" at line ");
    if (at != std::string::npos) return what.substr(at + 4);
    size_t bracket = what.find("] ");
    return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

}  // namespace

bool ParseJson(std::string_view text, nlohmann::json& out, std::string& error) {
    out = nlohmann::json();
    QuietDomParser sax(out);
    bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &sax, nlohmann::json::input_format_t::json,
                                        true, true);
    if (ok && sax.message.empty()) return true;
    error = sax.message.empty() ? std::string("the text is not valid JSON") : Tidy(sax.message);
    out = nlohmann::json();
    return false;
}

std::string Describe(const nlohmann::json& value) {
    std::string s = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    constexpr size_t kMax = 48;
    if (s.size() > kMax) s = s.substr(0, kMax - 3) + "...";
    return s;
}

}  // namespace netful
