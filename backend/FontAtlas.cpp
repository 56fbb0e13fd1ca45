/*
 * Turns a TrueType file into one glyph texture and turns UTF-8 text into textured quads. Load
 * packs fixed code point ranges with stb_truetype and stores box, texture place and advance per
 * glyph, measured at bakedSize_. Layout and LineWidth decode text through NextCodepoint, look
 * glyphs up with Find and scale those numbers by the wanted font size over bakedSize_. Load has to
 * succeed first: until then Layout returns no quads and LineWidth returns 0.
 */
#include "backend/FontAtlas.h"

#include <stb/stb_truetype.h>

#include <fstream>
#include <iterator>

namespace netful {

namespace {

constexpr int kAtlasSize = 1024;  // texels per side
constexpr int kPadding = 3;       // texels between glyphs, so the smaller mip levels do not bleed

std::vector<uint32_t> Codepoints(std::string_view text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) out.push_back(NextCodepoint(text, i));
    return out;
}

}  // namespace

// The caller must pass an `i` inside the text, since the first byte is read unchecked. Each call
// moves `i` forward by at least one byte, so a loop over any input ends.
uint32_t NextCodepoint(std::string_view text, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i);
    // Number of continuation bytes the lead byte announces: 0xE2 gives 2. A stray continuation
    // byte such as 0x82 gives -1.
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    // A sequence cut off by the end of the text costs one byte and reads as '?'; testing here
    // keeps the loop below inside the text.
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
        ++i;
        return '?';
    }
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes.
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char next = byte(i + static_cast<size_t>(k));
        if ((next & 0xC0) != 0x80) {
            // Stops on the offending byte without consuming it, as it may start a valid character
            // of its own.
            i += static_cast<size_t>(k);
            return '?';
        }
        // Six more bits per byte: E2 82 AC goes 0x2, 0x82, 0x20AC, the euro sign.
        cp = (cp << 6) | (next & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

bool FontAtlas::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the font '" + path + "'";
        return false;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // The empty test comes first because the stb calls read the data at once. Index 0 takes the
    // first face of a font collection.
    if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        error = "'" + path + "' is not a TrueType font";
        return false;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // The descent is negative below the baseline, so subtracting it gives the full height: 1900
    // and -500 give 2400, and ascent_ becomes about 0.79.
    float span = static_cast<float>(ascent - descent);
    if (span <= 0) {
        error = "'" + path + "' has no vertical metrics";
        return false;
    }
    ascent_ = static_cast<float>(ascent) / span;
    lineHeight_ = static_cast<float>(ascent - descent + gap) / span;

    struct Range {
        int first, count;
    };
    // ASCII, Latin-1, dashes, quotes, the bullet and the ellipsis, the euro sign, arrows and stars.
    const Range ranges[] = {{32, 95}, {160, 96}, {0x2010, 24}, {0x20AC, 1}, {0x2190, 4}, {0x2605, 2}};
    std::vector<std::vector<stbtt_packedchar>> packed;
    std::vector<stbtt_pack_range> packRanges;
    // All the arrays are sized before the next loop takes raw pointers into them; resizing one
    // later would leave stb writing to freed memory.
    for (const Range& r : ranges) packed.emplace_back(static_cast<size_t>(r.count));
    for (size_t i = 0; i < std::size(ranges); ++i) {
        stbtt_pack_range pr{};
        // A positive size means pixels from ascent to descent, the same span that ascent_ and
        // lineHeight_ are fractions of.
        pr.font_size = bakedSize_;
        pr.first_unicode_codepoint_in_range = ranges[i].first;
        pr.num_chars = ranges[i].count;
        pr.chardata_for_range = packed[i].data();
        packRanges.push_back(pr);
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(kAtlasSize) * kAtlasSize);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, pixels.data(), kAtlasSize, kAtlasSize, 0, kPadding, nullptr)) {
        error = "cannot start packing the font atlas";
        return false;
    }
    int ok =
        stbtt_PackFontRanges(&pack, data.data(), 0, packRanges.data(), static_cast<int>(packRanges.size()));
    // Ends the packing before the result is tested, so its working memory is released on failure
    // too.
    stbtt_PackEnd(&pack);
    if (!ok) {
        error = "the glyphs of '" + path + "' do not fit the atlas";
        return false;
    }
    // Old glyphs and pixels are replaced only once the packing has succeeded.
    glyphs_.clear();
    const float texel = 1.0f / kAtlasSize;
    for (size_t r = 0; r < std::size(ranges); ++r)
        for (int k = 0; k < ranges[r].count; ++k) {
            const stbtt_packedchar& p = packed[r][static_cast<size_t>(k)];
            Glyph g;
            g.offMin = {p.xoff, p.yoff};
            g.offMax = {p.xoff2, p.yoff2};
            g.uvMin = Vec2(p.x0, p.y0) * texel;
            g.uvMax = Vec2(p.x1, p.y1) * texel;
            g.advance = p.xadvance;
            glyphs_[static_cast<uint32_t>(ranges[r].first + k)] = g;
        }
    width_ = height_ = kAtlasSize;
    pixels_ = std::move(pixels);
    return true;
}

// The fallback '?' lies in the baked ASCII range, so null comes back only when nothing is baked.
// The pointer holds until the next Load clears the map.
const FontAtlas::Glyph* FontAtlas::Find(uint32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) return &it->second;
    it = glyphs_.find('?');
    return it == glyphs_.end() ? nullptr : &it->second;
}

// Expects a single line: '\n' has no glyph and would be measured as a '?'.
float FontAtlas::LineWidth(std::string_view utf8, float fontSize) const {
    float scale = fontSize / bakedSize_, w = 0;
    for (uint32_t cp : Codepoints(utf8))
        if (const Glyph* g = Find(cp)) w += g->advance * scale;
    return w;
}

std::vector<FontAtlas::Quad> FontAtlas::Layout(std::string_view utf8, float fontSize, Rect rect,
                                               Text::Align align) const {
    std::vector<Quad> out;
    if (!Loaded() || fontSize <= 0) return out;
    const float scale = fontSize / bakedSize_;
    const float maxWidth = rect.Size().x;

    // Break into lines of code points first, so the block's height is known before placing.
    std::vector<std::vector<uint32_t>> lines(1);
    // Runs parallel to `lines`; both start with one entry, so back() is valid from the first word
    // on.
    std::vector<float> widths(1, 0);
    std::vector<uint32_t> text = Codepoints(utf8);
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '\n') {
            // Two breaks in a row leave an empty line, which still takes up height in the block.
            lines.emplace_back();
            widths.push_back(0);
            ++i;
            continue;
        }
        // The next word with the spaces before it.
        size_t end = i;
        while (end < text.size() && text[end] == ' ') ++end;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
        float w = 0;
        for (size_t k = i; k < end; ++k)
            if (const Glyph* g = Find(text[k])) w += g->advance * scale;
        // The first word of a line is taken even when it is too wide, so it sticks out instead of
        // wrapping forever. With a limit of 100, a line at 70 and a word of 40 including an 8 wide
        // space, the word moves down and counts as 32.
        if (!lines.back().empty() && widths.back() + w > maxWidth) {
            lines.emplace_back();
            widths.push_back(0);
            while (i < end && text[i] == ' ') ++i;  // a wrapped line does not start with a space
            w = 0;
            for (size_t k = i; k < end; ++k)
                if (const Glyph* g = Find(text[k])) w += g->advance * scale;
        }
        lines.back().insert(lines.back().end(), text.begin() + static_cast<long>(i),
                            text.begin() + static_cast<long>(end));
        widths.back() += w;
        i = end;
    }

    const float lineHeight = LineHeight(fontSize);
    const float blockTop = rect.Center().y + lineHeight * static_cast<float>(lines.size()) * 0.5f;
    for (size_t l = 0; l < lines.size(); ++l) {
        float baseline = blockTop - lineHeight * static_cast<float>(l) - fontSize * ascent_;
        float x = align == Text::Align::Left    ? rect.min.x
                  : align == Text::Align::Right ? rect.max.x - widths[l]
                                                : rect.Center().x - widths[l] * 0.5f;
        for (uint32_t cp : lines[l]) {
            const Glyph* g = Find(cp);
            if (!g) continue;
            // A glyph without width, such as a space, moves the pen but gives no quad. Baked
            // offsets run downwards and the label's y upwards, so offMax.y gives the lower edge,
            // and uvMin.y belongs to the quad's upper edge.
            if (g->offMax.x > g->offMin.x)
                out.push_back(Quad{{x + g->offMin.x * scale, baseline - g->offMax.y * scale},
                                   {x + g->offMax.x * scale, baseline - g->offMin.y * scale},
                                   g->uvMin,
                                   g->uvMax});
            x += g->advance * scale;
        }
    }
    return out;
}

}  // namespace netful
