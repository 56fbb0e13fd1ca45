// Stands in for libFuzzer where clang's is missing: runs every file given (or every file in a
// folder given) through the target once, then, with -max_total_time=S, keeps mutating those
// inputs at random for S seconds. A crash stops the run; the input that caused it is written to
// ./crash-input first.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Run(const std::string& input) {
    std::ofstream("crash-input", std::ios::binary | std::ios::trunc) << input;
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

std::string Mutate(std::string s, const std::vector<std::string>& corpus, std::mt19937_64& rng) {
    auto pick = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
    const char interesting[] = "[]{}\",:0-1e9.\n /";
    for (int edits = 1 + static_cast<int>(pick(4)); edits > 0; --edits) {
        switch (pick(5)) {
            case 0:
                if (!s.empty()) s[pick(s.size())] = static_cast<char>(rng());
                break;
            case 1:
                s.insert(s.begin() + static_cast<long>(pick(s.size() + 1)),
                         interesting[pick(sizeof interesting - 1)]);
                break;
            case 2:
                if (!s.empty()) s.erase(pick(s.size()), 1 + pick(8));
                break;
            case 3: {
                const std::string& other = corpus[pick(corpus.size())];
                if (!other.empty()) {
                    size_t from = pick(other.size());
                    s.insert(pick(s.size() + 1), other.substr(from, 1 + pick(64)));
                }
                break;
            }
            default:
                if (!s.empty()) {
                    size_t from = pick(s.size());
                    s.insert(pick(s.size() + 1), s.substr(from, 1 + pick(32)));
                }
        }
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 0;
    std::vector<std::string> corpus;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("-max_total_time=", 0) == 0) {
            seconds = std::atof(arg.c_str() + 16);
            continue;
        }
        if (arg[0] == '-') continue;     // other libFuzzer flags mean nothing here
        if (!fs::exists(arg)) continue;  // a folder of kept inputs that has none yet
        if (fs::is_directory(arg)) {
            for (auto& e : fs::directory_iterator(arg))
                if (e.is_regular_file()) corpus.push_back(Read(e.path()));
        } else {
            corpus.push_back(Read(arg));
        }
    }
    for (const std::string& input : corpus) Run(input);
    std::printf("ran %zu inputs\n", corpus.size());
    if (seconds > 0 && !corpus.empty()) {
        std::mt19937_64 rng(1);
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        long runs = 0;
        while (std::chrono::steady_clock::now() < end) {
            Run(Mutate(corpus[rng() % corpus.size()], corpus, rng));
            ++runs;
        }
        std::printf("ran %ld mutated inputs\n", runs);
    }
    std::remove("crash-input");
    return 0;
}
