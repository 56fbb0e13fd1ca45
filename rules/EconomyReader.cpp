/*
 * Turns JSON text into an Economy, all or nothing. Both public functions parse their text and hand
 * one JSON value to ReadBlock, which has a Reader check the fields and word the refusal. Values
 * are gathered in a copy that replaces the caller's Economy only after the last check, so a
 * refused block leaves it untouched.
 */
#include "rules/EconomyReader.h"

#include <climits>
#include <nlohmann/json.hpp>
#include <vector>

namespace netful {

namespace {

using Json = nlohmann::json;

// Reads named fields of one block. A field that is absent counts as success and leaves its target
// alone; a bad one sets the error and returns false. It keeps references to the block and the
// error text, so it must not outlive either.
class Reader {
public:
    Reader(const Json& block, std::string& error) : block_(block), error_(error) {}

    // A whole number in [least, INT_MAX].
    bool Int(const char* name, int& out, int least) {
        auto it = block_.find(name);
        if (it == block_.end()) return true;
        // A value written 5.0 is refused too, since the JSON library holds it as a floating-point
        // number.
        if (!it->is_number_integer()) return Refuse(std::string(name) + ": give a whole number");
        // Read wide and range-checked before narrowing, so 3000000000 is refused and not cut to
        // some other int.
        return Fits(name, it->get<long long>(), least, out);
    }
    bool Bool(const char* name, bool& out) {
        auto it = block_.find(name);
        if (it == block_.end()) return true;
        if (!it->is_boolean()) return Refuse(std::string(name) + ": give true or false");
        out = it->get<bool>();
        return true;
    }
    // The list given replaces the old one whole and is not merged with it; an empty list passes
    // and clears it. One bad entry refuses the list, named by its position from 0.
    bool Ints(const char* name, std::vector<int>& out, int least) {
        auto it = block_.find(name);
        if (it == block_.end()) return true;
        if (!it->is_array()) return Refuse(std::string(name) + ": give a list of whole numbers");
        std::vector<int> values;
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& v = (*it)[i];
            std::string at = std::string(name) + ": entry " + std::to_string(i);
            int value = 0;
            if (!v.is_number_integer()) return Refuse(at + ": give a whole number");
            if (!Fits(at, v.get<long long>(), least, value)) return false;
            values.push_back(value);
        }
        out = std::move(values);
        return true;
    }
    // Returns false so that callers can set the error and fail in one statement.
    bool Refuse(const std::string& why) {
        error_ = "economy: " + why;
        return false;
    }

private:
    bool Fits(const std::string& at, long long v, int least, int& out) {
        if (v < least || v > INT_MAX)
            return Refuse(at + " is " + std::to_string(v) + "; give " + std::to_string(least) + " to " +
                          std::to_string(INT_MAX));
        out = static_cast<int>(v);
        return true;
    }

    const Json& block_;
    std::string& error_;
};

bool ReadBlock(const Json& block, Economy& out, std::string& error) {
    Reader r(block, error);
    // This has to come before the loop over names, because key() throws on an iterator that is not
    // over an object.
    if (!block.is_object()) return r.Refuse("give an object of whole numbers");
    // A new field needs its name here as well as a read below; without it, a block that uses the
    // field is refused.
    static const char* const kKnown[] = {"startCoins",       "marketPay",   "rareFactor", "tankCapacity",
                                         "tankPrices",       "tanksInTurn", "landPrice",  "deliveryBoatPrice",
                                         "designedCapacity", "boats",       "cashierPrice", "awayCapSeconds",
                                         "awaySecondsPerCustomer"};
    // A misspelt name would otherwise pass for a field left out and quietly keep the old value.
    for (auto it = block.begin(); it != block.end(); ++it) {
        bool known = false;
        for (const char* k : kKnown) known = known || it.key() == k;
        if (!known) return r.Refuse("unknown field '" + it.key() + "'");
    }
    // Starting from the caller's values is what lets a field left out keep what it had.
    Economy e = out;
    // A rare fish pays at least its species' fish; a boat and a tank hold at least one fish.
    bool ok = r.Int("startCoins", e.startCoins, 0) && r.Int("marketPay", e.marketPay, 0) &&
              r.Int("rareFactor", e.rareFactor, 1) && r.Int("tankCapacity", e.tankCapacity, 1) &&
              r.Ints("tankPrices", e.tankPrices, 0) && r.Bool("tanksInTurn", e.tanksInTurn) &&
              r.Int("landPrice", e.landPrice, 0) && r.Int("deliveryBoatPrice", e.deliveryBoatPrice, 0) &&
              r.Int("designedCapacity", e.designedCapacity, 1) && r.Ints("boats", e.boats, 1) &&
              r.Int("cashierPrice", e.cashierPrice, 0) && r.Int("awayCapSeconds", e.awayCapSeconds, 0) &&
              r.Int("awaySecondsPerCustomer", e.awaySecondsPerCustomer, 1);
    // The chain of reads stops at its first failure, so the error names a single field. The
    // product is tested only now, on the merged values: a block giving just rareFactor 20000000
    // over a held marketPay of 150 makes 3000000000 and is refused.
    if (!ok) return false;
    // What a rare fish pays at the market must fit in the coins.
    if (static_cast<long long>(e.marketPay) * e.rareFactor > INT_MAX)
        return r.Refuse("marketPay " + std::to_string(e.marketPay) + " times rareFactor " +
                        std::to_string(e.rareFactor) + " is past the coins' limit; lower one");
    out = std::move(e);
    return true;
}

}  // namespace

bool ReadEconomy(const std::string& block, Economy& out, std::string& error) {
    // The last two arguments make bad text come back as a discarded value instead of an exception,
    // and let the text hold comments.
    Json parsed = Json::parse(block, nullptr, false, true);
    if (parsed.is_discarded()) {
        error = "economy: not JSON";
        return false;
    }
    return ReadBlock(parsed, out, error);
}

bool ReadEconomyOfScene(const std::string& sceneText, Economy& out, std::string& error) {
    Json parsed = Json::parse(sceneText, nullptr, false, true);
    if (parsed.is_discarded() || !parsed.is_object()) {
        error = "economy: the scene is not a JSON object";
        return false;
    }
    auto it = parsed.find(kEconomyBlock);
    // Unlike a field left out of the block, a block left out of the scene is an error.
    if (it == parsed.end()) {
        error = "economy: the scene has no \"economy\" block";
        return false;
    }
    return ReadBlock(*it, out, error);
}

}  // namespace netful
