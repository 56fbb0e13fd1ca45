/*
 * Records a game's pointer input, screen sizes and frame times as lines of text, parses such text
 * back and plays it into a scene. For writing, InputRecorder needs Open first, then AfterFrame
 * once per frame, then Finish. For replay, ParseInputRecording fills an InputRecording, and
 * InputReplayer walks it with one BeforeFrame per frame until Done. Events and screens are tied to
 * frames by a frame index counted from 0, while frame times are stored as runs of equal values
 * that the parser expands to one entry per frame. The hash helpers supply the values that identify
 * the build and the scene.
 */
#include "tools/InputRecord.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Printable.h"
#include "platform/Scene.h"
#include "platform/Screen.h"

namespace netful {

namespace {

// Nine significant digits give a float back exactly.
std::string Exact(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// These words must stay the same as the ones the parser matches for event lines.
const char* PhaseName(PointerPhase p) {
    switch (p) {
        case PointerPhase::Down:
            return "down";
        case PointerPhase::Move:
            return "move";
        case PointerPhase::Up:
            return "up";
    }
    return "up";
}

// A stored key as one word of a line: escaped as a save dump prints it, and a space or a '#' as
// well, which would split the line or start a comment. A damaged save's key can then neither
// break the recording nor add lines (touches) of its own to it.
std::string KeyWord(const std::string& key) {
    std::string out;
    // Both added escapes use the \xNN form, which the parser undoes with FromPrintableExactly
    // along with the rest. The key "a b" becomes the single word a\x20b.
    for (char c : PrintableExactly(key)) {
        if (c == ' ')
            out += "\\x20";
        else if (c == '#')
            out += "\\x23";
        else
            out += c;
    }
    return out;
}

bool ReadFloat(const std::string& w, float& out) {
    if (w.empty()) return false;
    // strtof sets errno only on an error and never clears it, so an old value would look like a
    // failure here.
    errno = 0;
    char* end = nullptr;
    out = std::strtof(w.c_str(), &end);
    // The whole word has to be used up, so "1.5x" fails. The finite check is needed because strtof
    // accepts "nan" and "inf". `out` may already be overwritten when this returns false.
    return errno == 0 && *end == '\0' && std::isfinite(out);
}

bool ReadWhole(const std::string& w, long long& out) {
    // Signs are refused here; callers that allow a negative value strip one '-' themselves, so
    // "--5" still fails.
    if (w.empty() || w[0] == '-' || w[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(w.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

bool ReadU64(const std::string& w, uint64_t& out, int base) {
    // strtoull accepts a minus sign and wraps the value, so "-1" would otherwise read as
    // 18446744073709551615.
    if (w.empty() || w[0] == '-' || w[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtoull(w.c_str(), &end, base);
    return errno == 0 && *end == '\0';
}

}  // namespace

std::string Hex(uint64_t v) {
    char buf[20];
    // Padded with zeros to 16 digits, so the result has a fixed width and fits the buffer with its
    // NUL.
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

uint64_t FileHash(const std::string& path) {
    // Only a regular file: a device or a pipe named as the scene would never end.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    uint64_t h = 1469598103934665603ULL;
    char buf[1 << 16];
    while (in) {
        in.read(buf, sizeof buf);
        // The last read usually comes up short and ends the outer loop, but its gcount() bytes
        // still have to be hashed.
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            // Plain char may be signed; without the cast a byte such as 0xFF would be
            // sign-extended and flip the upper bits of the hash too.
            h ^= static_cast<unsigned char>(buf[i]);
            h *= 1099511628211ULL;
        }
    }
    return h;
}

std::string BuildIdentity() {
    // On Linux this path links to the running binary. Where it does not exist, FileHash gives 0
    // and the result is "unknown".
    uint64_t h = FileHash("/proc/self/exe");
    return h ? Hex(h) : "unknown";
}

InputRecordingParse ParseInputRecording(const std::string& text) {
    InputRecordingParse result;
    InputRecording& rec = result.recording;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    long long lastFrame = 0;
    // Returns a copy of the result, whose recording holds whatever was read before the bad line.
    auto fail = [&](const std::string& why) {
        result.ok = false;
        result.error = "line " + std::to_string(lineNo) + ": " + why;
        return result;
    };
    bool sawHeader = false;
    while (std::getline(in, line)) {
        ++lineNo;
        // Numbers are read as C strings, which a NUL would cut short unseen.
        if (size_t nul = line.find('\0'); nul != std::string::npos)
            return fail("a NUL byte at column " + std::to_string(nul + 1) + "; a recording is text");
        if (size_t hash = line.find('#'); hash != std::string::npos) line = line.substr(0, hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        // Splitting on whitespace also drops a '\r', so files with Windows line ends parse.
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        // Blank and comment lines are skipped before this point, so they may stand ahead of the
        // header, and also after the end line.
        if (!sawHeader) {
            if (w.size() != 3 || w[0] != "netful" || w[1] != "recording")
                return fail("not a netful recording (it starts with \"netful recording 1\")");
            if (w[2] != "1") return fail("recording version " + w[2] + " is not one this game reads (1)");
            sawHeader = true;
            continue;
        }
        if (rec.ended) return fail("'" + w[0] + "' after the end line");
        const std::string& kind = w[0];
        // Each branch checks its word count as well, so a known word with the wrong number of
        // values falls through to the last else. A repeated build, scene, seed or away line
        // replaces the earlier one, while store, frames, screen and event lines add up.
        if (kind == "build" && w.size() == 2) {
            rec.build = w[1];
        } else if (kind == "scene" && w.size() >= 3) {
            if (!ReadU64(w[1], rec.sceneHash, 16))
                return fail("scene hash '" + w[1] + "' is not hexadecimal");
            // The path is the rest of the line, spaces and all.
            size_t at = line.find(w[1]) + w[1].size();
            size_t start = line.find_first_not_of(" \t", at);
            size_t stop = line.find_last_not_of(" \t\r");
            rec.scenePath = line.substr(start, stop + 1 - start);
        } else if (kind == "seed" && w.size() == 2) {
            if (!ReadU64(w[1], rec.seed, 10)) return fail("seed '" + w[1] + "' is not a whole number");
        } else if (kind == "store" && w.size() == 3) {
            long long v = 0;
            bool negative = !w[2].empty() && w[2][0] == '-';
            // The sign is taken off first, so the magnitude may reach 2147483648 only for a
            // negative value: "-2147483648" passes and "2147483648" does not.
            if (!ReadWhole(negative ? w[2].substr(1) : w[2], v) || v > 2147483648LL ||
                (!negative && v > 2147483647LL))
                return fail("stored value '" + w[2] + "' is not a 32-bit whole number");
            std::string key;
            if (!FromPrintableExactly(w[1], key))
                return fail("stored key '" + w[1] + "' has a backslash that is neither \\\\ nor \\xNN");
            rec.store.emplace_back(std::move(key), static_cast<int>(negative ? -v : v));
        } else if (kind == "away" && w.size() == 2) {
            long long v = 0;
            bool negative = !w[1].empty() && w[1][0] == '-';
            if (!ReadWhole(negative ? w[1].substr(1) : w[1], v))
                return fail("time away '" + w[1] + "' is not a whole number of seconds");
            rec.awayGiven = true;
            rec.away = negative ? -v : v;
        } else if (kind == "frames" && w.size() == 3) {
            long long n = 0;
            float dt = 0;
            // The bound keeps a single line from asking for an absurd amount of memory in the
            // insert below.
            if (!ReadWhole(w[1], n) || n > 100000000LL)
                return fail("frame count '" + w[1] + "' is not sensible");
            if (!ReadFloat(w[2], dt) || dt < 0 || dt > 1)
                return fail("frame time '" + w[2] + "' is not 0 to 1 s");
            // Runs are simply appended, so 600 frames in one line or split over ten lines of 60
            // give the same recording.
            rec.frameTimes.insert(rec.frameTimes.end(), static_cast<size_t>(n), dt);
        } else if (kind == "screen" && w.size() == 4) {
            InputRecording::ScreenSize s;
            // Screens and events share lastFrame, so their lines must be in frame order together;
            // several in the same frame are fine.
            if (!ReadWhole(w[1], s.frame) || s.frame < lastFrame)
                return fail("frame '" + w[1] + "' out of order");
            if (!ReadFloat(w[2], s.width) || !ReadFloat(w[3], s.height) || s.width <= 0 || s.height <= 0)
                return fail("screen size '" + w[2] + " " + w[3] + "' is not two sizes above 0");
            lastFrame = s.frame;
            rec.screens.push_back(s);
        } else if ((kind == "down" || kind == "move" || kind == "up") && w.size() == 5) {
            InputRecording::Event e;
            long long id = 0;
            if (!ReadWhole(w[1], e.frame) || e.frame < lastFrame)
                return fail("frame '" + w[1] + "' out of order");
            if (!ReadWhole(w[2], id) || id > 1000) return fail("pointer id '" + w[2] + "' is not 0 to 1000");
            if (!ReadFloat(w[3], e.event.position.x) || !ReadFloat(w[4], e.event.position.y))
                return fail("position '" + w[3] + " " + w[4] + "' is not two numbers");
            e.event.phase = kind == "down"   ? PointerPhase::Down
                            : kind == "move" ? PointerPhase::Move
                                             : PointerPhase::Up;
            e.event.id = static_cast<int>(id);
            lastFrame = e.frame;
            rec.events.push_back(e);
        } else if (kind == "end" && w.size() == 3) {
            long long n = 0;
            // Comparing with the frames actually read catches a recording that has lost or gained
            // frames lines.
            if (!ReadWhole(w[1], n) || n != static_cast<long long>(rec.frameTimes.size()))
                return fail("the end names " + w[1] + " frames but the recording holds " +
                            std::to_string(rec.frameTimes.size()));
            if (!ReadU64(w[2], rec.endHash, 16)) return fail("state hash '" + w[2] + "' is not hexadecimal");
            rec.ended = true;
        } else {
            return fail("'" + kind + "' with " + std::to_string(w.size() - 1) +
                        " values is not a recording line");
        }
    }
    if (!sawHeader) return fail("not a netful recording: it is empty");
    // This can only be checked once everything is read: the recorder writes an event before the
    // frames line that covers its own frame.
    for (const auto& e : rec.events)
        if (e.frame >= static_cast<long long>(rec.frameTimes.size()))
            return fail("an event in frame " + std::to_string(e.frame) + " is past the last frame");
    // A recording without an end line is still ok, with `ended` false; endHash means something
    // only when `ended` is true.
    result.ok = true;
    return result;
}

bool InputRecorder::Open(const std::string& path, const InputRecording& header, std::string& error) {
    // An existing file at this path is emptied.
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = "cannot write it";
        return false;
    }
    out_ << "netful recording 1\n";
    // The parser expects exactly one word after "build", so header.build must be neither empty nor
    // contain spaces.
    out_ << "build " << header.build << "\n";
    out_ << "scene " << Hex(header.sceneHash) << " " << header.scenePath << "\n";
    out_ << "seed " << header.seed << "\n";
    for (const auto& [key, value] : header.store) out_ << "store " << KeyWord(key) << " " << value << "\n";
    // The parser sets awayGiven from the presence of this line, so a time away of 0 stays distinct
    // from none given.
    if (header.awayGiven) out_ << "away " << header.away << "\n";
    out_.flush();
    if (!out_) {
        error = "cannot write it";
        return false;
    }
    return true;
}

void InputRecorder::FlushRun() {
    // An empty run writes nothing, so calling this twice in a row is harmless. runTime_ is kept,
    // and the next frame of equal length starts a new run.
    if (runLength_ > 0) out_ << "frames " << runLength_ << " " << Exact(runTime_) << "\n";
    runLength_ = 0;
}

void InputRecorder::AfterFrame(Scene& scene, float dt) {
    const std::vector<PointerEvent>& events = scene.Service<Input>().FrameEvents();
    const Screen* screen = scene.TryService<Screen>();
    // The remembered size starts at -1 by -1, so the first frame that has a screen writes its
    // size.
    bool screenChanged = screen && (screen->width != screenW_ || screen->height != screenH_);
    // A run of equal frame times is broken where something happens in a frame, so every event
    // line follows the frames before it.
    if (dt != runTime_ || screenChanged || !events.empty()) FlushRun();
    if (screenChanged) {
        screenW_ = screen->width;
        screenH_ = screen->height;
        out_ << "screen " << frame_ << " " << Exact(screenW_) << " " << Exact(screenH_) << "\n";
    }
    for (const PointerEvent& e : events)
        out_ << PhaseName(e.phase) << " " << frame_ << " " << e.id << " " << Exact(e.position.x) << " "
             << Exact(e.position.y) << "\n";
    // The current frame joins the run only after its events are written. With a touch in frame 12
    // after twelve equal frames, the file gets "frames 12 ...", then "down 12 ...", and frame 12
    // counts as the first of the next run.
    runTime_ = dt;
    ++runLength_;
    ++frame_;
    // Once a second of frames, so a killed game keeps nearly all of its recording.
    if (frame_ % 60 == 0) {
        // Closing the run first puts the current frame's time in the file too; an event there
        // without its frame time would be refused by the parser.
        FlushRun();
        out_.flush();
    }
}

// `frames` must equal the number of AfterFrame calls, or the parser will reject the end line.
bool InputRecorder::Finish(long long frames, uint64_t stateHash) {
    FlushRun();
    out_ << "end " << frames << " " << Hex(stateHash) << "\n";
    out_.flush();
    // Taken after the flush, when buffered text has really been written. A stream keeps its failed
    // state, so an earlier write error shows here as well.
    bool ok = static_cast<bool>(out_);
    out_.close();
    return ok;
}

// Call this only while Done() is false, since the frame time is looked up without a bounds check,
// and before the scene is stepped with the returned time. The recording is held by reference and
// must outlive the replayer.
float InputReplayer::BeforeFrame(Scene& scene) {
    while (nextScreen_ < rec_.screens.size() && rec_.screens[nextScreen_].frame <= frame_) {
        if (Screen* screen = scene.TryService<Screen>()) {
            screen->width = rec_.screens[nextScreen_].width;
            screen->height = rec_.screens[nextScreen_].height;
        }
        // Advances even when the scene has no Screen, so the loop still ends.
        ++nextScreen_;
    }
    Input& input = scene.Service<Input>();
    // Events go in as recorded, so a down and an up within one frame keep their order.
    while (nextEvent_ < rec_.events.size() && rec_.events[nextEvent_].frame <= frame_)
        input.Push(rec_.events[nextEvent_++].event);
    return rec_.frameTimes[static_cast<size_t>(frame_++)];
}

}  // namespace netful
