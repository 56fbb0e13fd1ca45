/*
 * Paints small pictures from geometric shapes and packs them into one sheet that is looked up by
 * name. A name picks a branch of drawing code, whose shapes are blended one over another into a
 * float canvas, and the result is turned into premultiplied bytes. The sheet is first laid out,
 * which fixes its size and the names' order, and then filled by drawing or from a saved file. The
 * same drawing code also serves single pictures at other sizes, since shapes are described in
 * units and not pixels. The shared sheet is built on first request.
 */
#include "art/Sprites.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "art/MeshBuilder.h"

namespace netful {

namespace {

constexpr float kPi = 3.14159265358979f;
// Drawing and lookup both turn a name's index into a column and row with this number, so a saved
// sheet has to be made again when it changes.
constexpr int kColumns = 8;

// An empty list gives a box with lo above hi, which encloses nothing.
std::pair<Vec2, Vec2> BoxOf(const std::vector<Vec2>& pts) {
    Vec2 lo(1e9f), hi(-1e9f);
    for (Vec2 p : pts) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo, hi};
}

// One picture being drawn: shapes given by signed distance (picture units, negative inside),
// laid over what is there with a one-pixel soft edge. Pictures are drawn in units of the sheet's
// cells; `scale` pixels a unit draws them larger.
class Cell {
public:
    // The canvas starts fully transparent, and its colours are kept unpremultiplied until PutPixel
    // converts them.
    explicit Cell(int size, float scale = 1)
        : size_(size), scale_(scale), rgba_(static_cast<size_t>(size * size), Color(0)) {}

    // Only pixels within `lo`..`hi` (the shape's box) are visited.
    void Shape(const std::function<float(Vec2)>& unitDistance, Color c, Vec2 lo, Vec2 hi) {
        // The pixel position is divided by the scale to get units, and the distance is multiplied
        // by it to get back to pixels. That keeps the soft edge one pixel wide at every scale: at
        // scale 2, a point 0.25 units outside the shape is 0.5 pixels outside and gets no colour.
        const float s = scale_;
        auto distance = [&](Vec2 pixel) { return unitDistance(pixel / s) * s; };
        lo *= s;
        hi *= s;
        // The box is widened to leave room for the soft edge and cut to the canvas, so shapes may
        // stick out of the picture. With lo 8 and hi 120 at scale 1, columns 6 to 122 are visited,
        // as x1 is exclusive.
        int x0 = std::max(0, static_cast<int>(lo.x) - 2), x1 = std::min(size_, static_cast<int>(hi.x) + 3);
        int y0 = std::max(0, static_cast<int>(lo.y) - 2), y1 = std::min(size_, static_cast<int>(hi.y) + 3);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // The distance is taken at the pixel's centre. On the outline it is 0 and gives
                // half cover, at -0.5 or deeper full cover, at 0.5 or further none.
                float cover = std::clamp(0.5f - distance({x + 0.5f, y + 0.5f}), 0.0f, 1.0f) * c.a;
                if (cover <= 0) continue;
                Color& d = rgba_[static_cast<size_t>(y * size_ + x)];
                // Blends over what is there and divides by the new alpha, because the stored
                // colour is not premultiplied. White at half cover on an empty pixel gives alpha
                // 0.5 and rgb 0.5 / 0.5 = 1, so the edge stays white and does not darken towards
                // the empty black.
                float a = cover + d.a * (1 - cover);
                Vec3 rgb = (Vec3(c) * cover + Vec3(d) * d.a * (1 - cover)) / std::max(a, 1e-6f);
                d = Color(rgb, a);
            }
    }
    void Circle(Vec2 c, float r, Color col) {
        Shape([=](Vec2 p) { return glm::length(p - c) - r; }, col, c - r, c + r);
    }
    // The band is centred on r: radius 42 with width 4 covers 40 to 44 from the centre.
    void Ring(Vec2 c, float r, float width, Color col) {
        Shape([=](Vec2 p) { return std::abs(glm::length(p - c) - r) - width * 0.5f; }, col, c - r - width,
              c + r + width);
    }
    // min and max are the outer bounds with the corners included, and radius 0 gives square
    // corners.
    void RoundRect(Vec2 min, Vec2 max, float radius, Color col) {
        Vec2 c = (min + max) * 0.5f, h = (max - min) * 0.5f;
        Shape(
            [=](Vec2 p) {
                // Folds the four corners into one and measures from the centre of its rounding
                // circle. For the box {8, 6} to {120, 112} with radius 26, the middle of the right
                // side gives q = (26, -27), and 26 + 0 - 26 = 0, just on the outline.
                Vec2 q = glm::abs(p - c) - h + radius;
                return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
            },
            col, min, max);
    }
    // A stroke of round ends through the points.
    void Line(std::vector<Vec2> pts, float width, Color col) {
        // The distance to the nearest segment, less half the width. With fewer than two points no
        // segment is measured, best stays huge and nothing is drawn.
        Shape(
            [=](Vec2 p) {
                float best = 1e9f;
                for (size_t i = 0; i + 1 < pts.size(); ++i) {
                    Vec2 a = pts[i], ab = pts[i + 1] - a;
                    // The clamp holds the nearest point between the segment's ends, which is what
                    // rounds the stroke. The lower bound on the divisor lets two equal points make
                    // a dot instead of dividing by zero.
                    float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
                    best = std::min(best, glm::length(p - a - ab * t));
                }
                return best - width * 0.5f;
            },
            col, BoxOf(pts).first - width, BoxOf(pts).second + width);
    }
    // Takes a closed outline, the last point joining the first, in either winding and with hollows
    // allowed. There must be at least one point, and neighbouring points must differ because an
    // edge's squared length is a divisor.
    void Polygon(std::vector<Vec2> v, Color col) {
        Shape(
            [=](Vec2 p) {
                // Distances stay squared through the loop, so one square root at the end is
                // enough.
                float d = glm::dot(p - v[0], p - v[0]);
                float s = 1;
                for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
                    Vec2 e = v[j] - v[i], w = p - v[i];
                    Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
                    d = std::min(d, glm::dot(b, b));
                    // Flips the sign for each edge crossed by a level ray from p, so an odd number
                    // of crossings leaves it negative, meaning inside. One end is compared with >=
                    // and the other with <, so a corner shared by two edges on the ray's height is
                    // not counted twice.
                    bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
                }
                return s * std::sqrt(d);
            },
            col, BoxOf(v).first, BoxOf(v).second);
    }
    // The box uses the larger radius both ways, so the ellipse fits in it whatever the turn, which
    // is in radians.
    void Ellipse(Vec2 c, Vec2 r, float turn, Color col) {
        float cs = std::cos(turn), sn = std::sin(turn);
        Shape(
            [=](Vec2 p) {
                Vec2 d = p - c;
                Vec2 q(cs * d.x + sn * d.y, -sn * d.x + cs * d.y);
                float k = glm::length(q / r);
                // An approximate distance: zero on the outline and exact for a circle, but too
                // small along the longer axis. With radii 44 and 12, one unit past the long end
                // reads as 12 / 44, about 0.27, so the soft edge is wider there.
                return (k - 1) * std::min(r.x, r.y);
            },
            col, c - Vec2(std::max(r.x, r.y)), c + Vec2(std::max(r.x, r.y)));
    }
    const std::vector<Color>& Pixels() const { return rgba_; }

private:
    int size_;
    float scale_;
    std::vector<Color> rgba_;
};

// Premultiplied bytes of a drawn colour.
void PutPixel(Color c, uint8_t* p) {
    // The colour is multiplied by alpha before rounding: white at alpha 0.5 becomes 128 in all
    // four bytes.
    for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(std::lround(Clamp01(c[k] * c.a) * 255));
    p[3] = static_cast<uint8_t>(std::lround(Clamp01(c.a) * 255));
}

// Laid first under buttons, discs and cards, a little lower than the shape that follows, so it
// shows as a faint shadow below.
const Color kShade(0, 0, 0, 0.22f);

// A rounded square button with a darker bottom edge, as the HUD's icons stand on.
void Button(Cell& c, unsigned face, unsigned edge) {
    // Back to front, since later shapes cover earlier ones. The bottoms at 124, 120 and 112 leave
    // 8 units of the edge colour showing under the face and 4 of shade under that.
    c.RoundRect({8, 14}, {120, 124}, 26, kShade);
    c.RoundRect({8, 8}, {120, 120}, 26, Hex(edge));
    c.RoundRect({8, 6}, {120, 112}, 26, Hex(face));
}

// The circles' bottoms are at 126, 122 and 116, so 6 units of edge and 4 of shade show below the
// face.
void RoundButton(Cell& c, unsigned face, unsigned edge) {
    c.Circle({64, 70}, 56, kShade);
    c.Circle({64, 66}, 56, Hex(edge));
    c.Circle({64, 61}, 55, Hex(face));
}

// Ten corners 36 degrees apart take the outer and inner radius in turn. The first is at -90
// degrees, which is up because y grows downwards.
void Star(Cell& c, Vec2 at, float outer, float inner, Color col) {
    std::vector<Vec2> v;
    for (int i = 0; i < 10; ++i) {
        float a = kPi * static_cast<float>(i) / 5 - kPi / 2;
        float r = i % 2 ? inner : outer;
        v.push_back(at + r * Vec2(std::cos(a), std::sin(a)));
    }
    c.Polygon(v, col);
}

// The fish faces right. length and height are half the body's size, and the tail, fins and eye are
// placed by them, so one routine serves the different species.
void DrawFish(Cell& c, unsigned body, unsigned belly, float length, float height, bool spikes, bool rare,
              unsigned fin) {
    c.Circle({64, 66}, 60, kShade);
    c.Circle({64, 63}, 60, Hex(0xFFFFFF));
    // A rare form's card is night blue, so its gold shines and it tells from its species at a glance.
    c.Circle({64, 63}, 54, Hex(rare ? 0x33457A : 0xE3F4FD));
    // Set right of the card's middle to make room for the tail. At length 44 the tail reaches back
    // to 70 - 59.4 = 10.6 and the nose to 114, still on the card.
    Vec2 centre(70, 63);
    // A fin of 0 means a darker shade of the body, so pure black cannot be asked for. The factor
    // scales alpha too, which is why alpha is put back to 1 on the next line.
    Color b = Hex(body), dark = fin ? Hex(fin) : Hex(body) * 0.78f;
    dark.a = 1;
    c.Polygon({centre + Vec2(-length * 0.8f, 0), centre + Vec2(-length * 1.35f, -height * 0.85f),
               centre + Vec2(-length * 1.15f, 0), centre + Vec2(-length * 1.35f, height * 0.85f)},
              dark);
    // Spikes or back fin go in before the body, which then overlaps their bases.
    if (spikes) {
        for (int i = 0; i < 4; ++i) {
            float x = centre.x + length * (0.3f - 0.25f * static_cast<float>(i));
            c.Polygon({{x - 6, centre.y - height * 0.8f},
                       {x + 6, centre.y - height * 0.8f},
                       {x - 2, centre.y - height * 1.35f}},
                      dark);
        }
    } else {
        c.Polygon(
            {centre + Vec2(length * 0.25f, -height * 0.8f), centre + Vec2(-length * 0.25f, -height * 1.3f),
             centre + Vec2(-length * 0.45f, -height * 0.6f)},
            dark);
    }
    c.Ellipse(centre, {length, height}, 0, b);
    // The belly runs from the fish's middle down to 0.9 of its height, leaving a rim of the body
    // colour below.
    c.Ellipse(centre + Vec2(0, height * 0.45f), {length * 0.8f, height * 0.45f}, 0, Hex(belly));
    c.Polygon({centre + Vec2(-2, height * 0.1f), centre + Vec2(-16, height * 0.55f),
               centre + Vec2(6, height * 0.35f)},
              dark);
    c.Circle(centre + Vec2(length * 0.5f, -height * 0.2f), 7, Hex(0xFFFFFF));
    c.Circle(centre + Vec2(length * 0.55f, -height * 0.2f), 3.6f, Hex(0x1B1B1B));
    if (rare) {
        Star(c, {30, 30}, 14, 5, Hex(0xFFFFFF));
        Star(c, {100, 98}, 9, 3.5f, Hex(0xFFFFFF));
    }
}

// Branches use the 128-unit cell with y down and paint back to front. A name without a branch
// leaves the canvas transparent and reports nothing. A new picture needs a branch here and an
// entry in kNames to appear in the sheet.
void DrawPicture(std::string_view name, Cell& c) {
    const Color white = Hex(0xFFFFFF);
    if (name == "Coin") {
        c.Circle({64, 68}, 58, kShade);
        c.Circle({64, 64}, 58, Hex(0xE09200));
        c.Circle({64, 60}, 54, Hex(0xFFC107));
        c.Ring({64, 60}, 42, 4, Hex(0xFFE082));
        Star(c, {64, 61}, 26, 11, Hex(0xE09200));
    } else if (name == "LevelBadge") {
        c.Circle({64, 68}, 60, kShade);
        c.Circle({64, 64}, 60, white);
        c.Circle({64, 64}, 51, Hex(0x1E63C8));
        c.Ellipse({64, 44}, {38, 22}, 0, Hex(0x3F86E8));
    } else if (name == "Gear") {
        Button(c, 0xFFFFFF, 0xB8C4CE);
        Vec2 g(64, 58);
        // Eight teeth 45 degrees apart. They start at 18 from the centre, under the disc of radius
        // 28 drawn next, so no gap shows at their roots.
        for (int i = 0; i < 8; ++i) {
            float a = kPi * static_cast<float>(i) / 4;
            Vec2 d(std::cos(a), std::sin(a));
            c.Line({g + d * 18.0f, g + d * 34.0f}, 14, Hex(0x607D8B));
        }
        c.Circle(g, 28, Hex(0x607D8B));
        c.Circle(g, 11, white);
    } else if (name == "Book") {
        Button(c, 0xFFFFFF, 0xB8C4CE);
        c.RoundRect({30, 26}, {98, 92}, 8, Hex(0x8E5CD9));
        c.RoundRect({38, 30}, {98, 86}, 4, Hex(0xF7F3E8));
        c.RoundRect({30, 26}, {44, 92}, 6, Hex(0x6A3FB5));
        for (int i = 0; i < 3; ++i) c.Line({{52, 44.0f + 14 * i}, {88, 44.0f + 14 * i}}, 5, Hex(0xB0A9C6));
    } else if (name == "Speaker") {
        Button(c, 0xE3F2FD, 0x9FB8CC);
        c.Ring({62, 59}, 20, 6, Hex(0x607D8B));
        c.Ring({62, 59}, 32, 6, Hex(0x607D8B));
        // Wipes out the left half of both rings, leaving arcs on the right as sound waves. It has
        // to match the button's face colour and come before the speaker's own shape.
        c.RoundRect({20, 16}, {64, 100}, 0, Hex(0xE3F2FD));
        c.Polygon({{30, 46}, {46, 46}, {64, 28}, {64, 90}, {46, 72}, {30, 72}}, Hex(0x607D8B));
    } else if (name == "Phone") {
        Button(c, 0xE3F2FD, 0x9FB8CC);
        c.RoundRect({46, 24}, {82, 94}, 8, Hex(0x607D8B));
        c.RoundRect({51, 32}, {77, 82}, 3, Hex(0xBFEFFF));
        // The sign mirrors the zigzag: the left one swings between x 34 and 28, the right one
        // between 94 and 100.
        for (int s : {-1, 1}) {
            float x = 64 + s * 30.0f;
            c.Line({{x, 42}, {x + s * 6.0f, 50}, {x, 58}, {x + s * 6.0f, 66}, {x, 74}}, 5, Hex(0x607D8B));
        }
    } else if (name == "ArrowLeft" || name == "ArrowRight") {
        RoundButton(c, 0xFFB300, 0xC77C00);
        // With s = 1 the stroke runs through x 76, 48, 76 and points left; with -1 it runs through
        // 52, 80, 52 and points right.
        float s = name == "ArrowLeft" ? 1.0f : -1.0f;
        c.Line({{64 + 12 * s, 32}, {64 - 16 * s, 60}, {64 + 12 * s, 88}}, 20, Hex(0x8A5A00, 0.5f));
        c.Line({{64 + 12 * s, 30}, {64 - 16 * s, 58}, {64 + 12 * s, 86}}, 18, white);
    } else if (name == "Cross") {
        RoundButton(c, 0xE53935, 0xA32420);
        c.Line({{42, 39}, {86, 83}}, 18, white);
        c.Line({{86, 39}, {42, 83}}, 18, white);
    } else if (name == "Hand") {
        const Color ink = Hex(0x263238), skin = white;
        // Outline first, then the hand inside it: a pointing finger, three curled ones and a thumb.
        for (int pass = 0; pass < 2; ++pass) {
            // Strokes grow by 2 * o because width counts both sides, boxes by o on each side. The
            // whole outline must be laid before the white, or one finger's dark edge would cut
            // across its neighbour.
            float o = pass == 0 ? 5.0f : 0.0f;
            Color col = pass == 0 ? ink : skin;
            c.Line({{58, 22}, {58, 66}}, 20 + 2 * o, col);
            c.RoundRect({40 - o, 56 - o}, {96 + o, 112 + o}, 18 + o, col);
            c.Line({{78, 62}, {78, 70}}, 18 + 2 * o, col);
            c.Line({{93, 66}, {93, 74}}, 16 + 2 * o, col);
            c.Line({{32, 80}, {44, 92}}, 18 + 2 * o, col);
        }
        c.Line({{54, 112}, {88, 112}}, 4, Hex(0xB0BEC5));
    } else if (name == "MaxLoad") {
        c.RoundRect({4, 30}, {124, 100}, 30, kShade);
        c.RoundRect({4, 26}, {124, 96}, 30, Hex(0xE53935));
        c.RoundRect({10, 30}, {118, 90}, 26, Hex(0xF0504D));
        const Color w = white;
        // The strokes spell MAX, so no font is needed: M in one line, then A with its bar, then X.
        c.Line({{24, 76}, {24, 46}, {36, 62}, {48, 46}, {48, 76}}, 8, w);
        c.Line({{58, 76}, {70, 46}, {82, 76}}, 8, w);
        c.Line({{63, 66}, {77, 66}}, 7, w);
        c.Line({{90, 46}, {106, 76}}, 8, w);
        c.Line({{106, 46}, {90, 76}}, 8, w);
    } else if (name == "Banknote") {
        c.RoundRect({6, 34}, {122, 100}, 8, kShade);
        c.RoundRect({6, 30}, {122, 96}, 8, Hex(0x2E7D32));
        c.RoundRect({10, 34}, {118, 92}, 6, Hex(0x43A047));
        c.RoundRect({44, 34}, {84, 92}, 0, Hex(0x9CCC65));
        c.Circle({64, 63}, 14, Hex(0x2E7D32));
        c.Circle({64, 63}, 9, Hex(0x9CCC65));
    } else if (name == "JoystickBase") {
        c.Circle({64, 64}, 60, Hex(0xFFFFFF, 0.16f));
        c.Ring({64, 64}, 57, 7, Hex(0xFFFFFF, 0.75f));
    } else if (name == "JoystickHandle") {
        c.Circle({64, 70}, 54, Hex(0x000000, 0.25f));
        c.Circle({64, 64}, 54, white);
        c.Circle({64, 64}, 40, Hex(0xEAF2F8));
    } else if (name == "Stock") {
        // Stock a tank: a fish above an arrow going down into it, white with a dark edge.
        for (int pass = 0; pass < 2; ++pass) {
            float o = pass == 0 ? 5 : 0;
            // The dark pass is see-through, so its alpha builds up where shapes overlap: 0.6 over
            // 0.6 gives 0.84.
            Color col = pass == 0 ? Hex(0x1B5E20, 0.6f) : white;
            c.Ellipse({58, 34}, {28 + o, 15 + o}, 0, col);
            c.Polygon({{28 - o, 34}, {12 - o, 20 - o}, {12 - o, 48 + o}}, col);
            c.Line({{64, 58}, {64, 88}}, 16 + 2 * o, col);
            c.Polygon({{40 - o, 82 - o * 0.5f}, {88 + o, 82 - o * 0.5f}, {64, 112 + o}}, col);
            c.Line({{24, 118}, {104, 118}}, 8 + 2 * o, col);
        }
        c.Circle({74, 30}, 4, Hex(0x1B5E20));
    } else if (name == "Trolley") {
        // Unload the trolley for coins: a trolley and a coin, white with a dark edge.
        for (int pass = 0; pass < 2; ++pass) {
            float o = pass == 0 ? 5 : 0;
            Color col = pass == 0 ? Hex(0x0D47A1, 0.6f) : white;
            c.Line({{10, 30}, {24, 30}, {34, 86}, {100, 86}}, 9 + 2 * o, col);
            c.Polygon({{28 - o, 40 - o}, {112 + o, 40 - o}, {102 + o, 76 + o}, {34 - o, 76 + o}}, col);
            c.Circle({44, 104}, 10 + o, col);
            c.Circle({92, 104}, 10 + o, col);
        }
        // The coin comes after both passes, so it lies over the basket.
        c.Circle({84, 38}, 26, Hex(0xE09200));
        c.Circle({84, 36}, 23, Hex(0xFFC107));
        Star(c, {84, 36}, 12, 5, Hex(0xE09200));
    } else if (name == "Land") {
        // Buy the land: a fence and a flag on it.
        for (int pass = 0; pass < 2; ++pass) {
            float o = pass == 0 ? 5 : 0;
            Color col = pass == 0 ? Hex(0x8A5A00, 0.6f) : white;
            for (float x : {22.0f, 52.0f, 82.0f, 108.0f}) c.Line({{x, 72}, {x, 118}}, 12 + 2 * o, col);
            c.Line({{14, 84}, {116, 84}}, 8 + 2 * o, col);
            c.Line({{14, 104}, {116, 104}}, 8 + 2 * o, col);
            c.Line({{64, 14}, {64, 78}}, 7 + 2 * o, col);
        }
        c.Polygon({{67, 14}, {108, 26}, {67, 40}}, Hex(0xE53935));
    } else if (name == "EdgeArrow") {
        // At the screen's edge, pointing the way to a target out of view (to the right as drawn).
        c.Circle({64, 68}, 56, kShade);
        c.Circle({64, 64}, 56, white);
        // An arrow with a shaft, not a bare chevron: turned to point down, a chevron reads as a tick.
        for (int pass = 0; pass < 2; ++pass) {
            float o = pass == 0 ? 3 : 0;
            // The dark pass is 2 units lower as well as 3 larger, so the shaft's edge shows 1 unit
            // above and 5 below.
            float y = pass == 0 ? 66 : 64;
            Color col = pass == 0 ? Hex(0xC77C00) : Hex(0xFFB300);
            c.Line({{28, y}, {70, y}}, 18 + 2 * o, col);
            c.Polygon({{60 - o, y - 30 - o}, {100 + o, y}, {60 - o, y + 30 + o}}, col);
        }
    } else if (name == "PadRing") {
        // Behind the ring that fills while the player stands on a pad: a dark disc, so the price
        // in it reads over any ground, and the track the ring fills.
        c.Circle({64, 64}, 62, Hex(0x10243A, 0.55f));
        // Same radius and width as the "Ring" picture, from 46 to 60 out, so that ring covers this
        // track exactly when laid over it. Change both together.
        c.Ring({64, 64}, 53, 14, Hex(0xFFFFFF, 0.35f));
    } else if (name == "Ring") {
        c.Ring({64, 64}, 53, 14, white);
    } else if (name == "DeliveryBoat") {
        // Buy the delivery boat: a little boat with a crate of fish, white with a dark edge.
        for (int pass = 0; pass < 2; ++pass) {
            float o = pass == 0 ? 5 : 0;
            Color col = pass == 0 ? Hex(0x00574B, 0.6f) : white;
            c.Polygon({{8 - o, 70 - o}, {120 + o, 70 - o}, {100 + o, 108 + o}, {26 - o, 108 + o}}, col);
            c.RoundRect({30 - o, 36 - o}, {72 + o, 70}, 4, col);
            c.Line({{92, 20}, {92, 70}}, 6 + 2 * o, col);
        }
        c.Ellipse({51, 50}, {14, 8}, 0, Hex(0xFF9800));
        c.Polygon({{36, 50}, {28, 42}, {28, 58}}, Hex(0xFF9800));
        c.Polygon({{95, 22}, {118, 34}, {95, 46}}, Hex(0x26A69A));
    } else if (name == "Cashier") {
        // Hire a cashier: a head and shoulders in the shop's amber apron, white with a dark edge.
        for (int pass = 0; pass < 2; ++pass) {
            float o = pass == 0 ? 5 : 0;
            Color col = pass == 0 ? Hex(0x00574B, 0.6f) : white;
            c.Circle({64, 38}, 24 + o, col);
            c.RoundRect({26 - o, 66 - o}, {102 + o, 118 + o}, 20, col);
        }
        c.RoundRect({46, 74}, {82, 118}, 6, Hex(0xFFB300));
        c.Ellipse({64, 20}, {26, 9}, 0, Hex(0xFFB300));
    } else if (name == "Button") {
        // A filled button: amber over its darker bottom edge.
        c.RoundRect({4, 14}, {124, 124}, 34, Hex(0xC77C00));
        c.RoundRect({4, 4}, {124, 112}, 34, Hex(0xFFB300));
    } else if (name == "Lock") {
        // Over a fish the net cannot take yet: a padlock.
        c.Circle({64, 66}, 60, kShade);
        c.Circle({64, 63}, 60, white);
        c.Circle({64, 63}, 54, Hex(0xE53935));
        // A full ring whose lower part the body drawn next covers, leaving the arch of the
        // shackle.
        c.Ring({64, 48}, 18, 9, white);
        c.RoundRect({38, 50}, {90, 92}, 8, white);
        c.Circle({64, 68}, 6, Hex(0xE53935));
    } else if (name.size() >= 5 && name.size() <= 6 && name.substr(0, 4) == "Fish") {
        // A row's place is its number less one. The rare form stands four rows after its species,
        // with the same size and spikes and the species' body colour as its fin: Fish5 takes
        // 0xFF9800 from Fish1.
        struct FishLook {
            unsigned body, belly;
            float length, height;
            bool spikes, rare;
            unsigned fin;
        };
        // Fish5 to Fish8 are the rare forms of the four species, as the models are.
        const FishLook looks[] = {{0xFF9800, 0xFFE0B2, 32, 24, false, false, 0},
                                  {0x26A69A, 0xB2DFDB, 40, 15, false, false, 0},
                                  {0x8E5CD9, 0xD1C4E9, 28, 30, false, false, 0},
                                  {0xEC407A, 0xF8BBD0, 32, 20, true, false, 0},
                                  {0xFFD54F, 0xFFF8E1, 32, 24, false, true, 0xFF9800},
                                  {0xFFE082, 0xFFFDE7, 40, 15, false, true, 0x26A69A},
                                  {0xFFCA28, 0xFFF3C4, 28, 30, false, true, 0x8E5CD9},
                                  {0xFFD740, 0xFFF8E1, 32, 20, true, true, 0xEC407A},
                                  // Fish9 to Fish16: the lagoon's four and their rare forms.
                                  {0x29B6F6, 0xE1F5FE, 44, 12, false, false, 0x0288D1},
                                  {0xFF7043, 0xFFCCBC, 36, 14, false, false, 0xE64A19},
                                  {0xFFEE58, 0xFFFDE7, 24, 34, false, false, 0x3949AB},
                                  {0xD81B60, 0xFCE4EC, 30, 22, true, false, 0xFFFFFF},
                                  {0xFFD54F, 0xFFF8E1, 44, 12, false, true, 0x29B6F6},
                                  {0xFFE082, 0xFFFDE7, 36, 14, false, true, 0xFF7043},
                                  {0xFFCA28, 0xFFF3C4, 24, 34, false, true, 0x3949AB},
                                  {0xFFD740, 0xFFF8E1, 30, 22, true, true, 0xD81B60}};
        // "Fish7" gives row 6. Numbers out of range are clamped, so "Fish0" draws the first fish
        // and "Fish99" the last, and an ending that is not a number counts as 0. The copy is made
        // because atoi needs a terminated string, which a string_view does not promise.
        int i = std::clamp(std::atoi(std::string(name.substr(4)).c_str()) - 1, 0, 15);
        const FishLook& s = looks[i];
        DrawFish(c, s.body, s.belly, s.length, s.height, s.spikes, s.rare, s.fin);
    }
}

// The order fixes each picture's cell: "Stock" has index 22, so column 6 of row 2, at pixel (768,
// 256). The 40 names make a sheet of 1024 by 640. Loading a saved sheet checks its length alone,
// so save it again after reordering names or changing a drawing.
const char* const kNames[] = {
    "Coin",  "LevelBadge", "Gear",    "Book",     "Speaker",      "Phone",          "ArrowLeft", "ArrowRight",
    "Cross", "Hand",       "MaxLoad", "Banknote", "JoystickBase", "JoystickHandle", "Fish1",     "Fish2",
    "Fish3", "Fish4",      "Fish5",   "Fish6",    "Fish7",        "Fish8",          "Stock",     "Trolley",
    "Land",  "EdgeArrow",  "PadRing", "Ring",     "DeliveryBoat", "Lock",           "Cashier",   "Button",
    "Fish9", "Fish10",     "Fish11",  "Fish12",   "Fish13",       "Fish14",         "Fish15",    "Fish16"};

}  // namespace

SpriteSheet::SpriteSheet() {
    Lay();
    Draw();
}

// Both failures fall through to Draw, so the sheet is usable whatever happens. error is written on
// failure alone, so pass it in empty to tell the outcome by it.
SpriteSheet::SpriteSheet(const std::string& bakedPath, std::string& error, bool& missing) {
    missing = false;
    Lay();
    // 1024 * 640 * 4 = 2621440 bytes, with no header.
    size_t want = static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(bakedPath.c_str(), "rb"), std::fclose);
    if (!f) {
        error = bakedPath + ": cannot be opened";
        missing = true;
    } else {
        pixels_.resize(want);
        size_t got = std::fread(pixels_.data(), 1, want, f.get());
        // Reading one byte more tells a file of the right length from a longer one. After a short
        // read the partial pixels do no harm, as Draw clears the buffer.
        if (got == want && std::fgetc(f.get()) == EOF) return;
        error = bakedPath + ": not a " + std::to_string(width_) + "x" + std::to_string(height_) +
                " sprite sheet (" + (got < want ? "too short" : "too long") + ")";
    }
    Draw();
}

bool SpriteSheet::Save(const std::string& path, std::string& error) const {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
    // Closing flushes buffered bytes and can fail, so its result counts too. release() takes the
    // file from the pointer first, or it would be closed twice. After a failed write a partial
    // file may remain at the path.
    if (!f || std::fwrite(pixels_.data(), 1, pixels_.size(), f.get()) != pixels_.size() ||
        std::fclose(f.release()) != 0) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

// Must run before Draw and before a saved sheet is read, as both depend on the size set here.
void SpriteSheet::Lay() {
    names_.clear();
    for (const char* n : kNames) names_.emplace_back(n);
    // Rounds up, so a part-filled row still gets its space: 40 names make 5 rows, 41 would make 6.
    int rows = (static_cast<int>(names_.size()) + kColumns - 1) / kColumns;
    width_ = kColumns * kCell;
    height_ = rows * kCell;
}

void SpriteSheet::Draw() {
    // Cells past the last name stay transparent.
    pixels_.assign(static_cast<size_t>(width_ * height_ * 4), 0);
    for (size_t i = 0; i < names_.size(); ++i) {
        Cell cell(kCell);
        DrawPicture(names_[i], cell);
        int ox = static_cast<int>(i % kColumns) * kCell, oy = static_cast<int>(i / kColumns) * kCell;
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                PutPixel(cell.Pixels()[static_cast<size_t>(y * kCell + x)],
                         &pixels_[static_cast<size_t>(((oy + y) * width_ + ox + x) * 4)]);
            }
    }
}

// Names must match exactly, case included. When the result is false, uvMin and uvMax keep what
// they held.
bool SpriteSheet::Find(std::string_view name, Vec2& uvMin, Vec2& uvMax) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) {
            // Half a texel in, so neighbours never bleed in.
            float x = static_cast<float>(i % kColumns) * kCell, y = static_cast<float>(i / kColumns) * kCell;
            uvMin = {(x + 0.5f) / static_cast<float>(width_), (y + 0.5f) / static_cast<float>(height_)};
            uvMax = {(x + kCell - 0.5f) / static_cast<float>(width_),
                     (y + kCell - 0.5f) / static_cast<float>(height_)};
            return true;
        }
    return false;
}

std::vector<uint8_t> PictureAt(std::string_view name, int size) {
    // At size 512 the scale is 4, so shapes are computed afresh at that size and not stretched
    // from the sheet. The name is not checked: an unknown one gives a transparent picture.
    Cell cell(size, static_cast<float>(size) / SpriteSheet::kCell);
    DrawPicture(name, cell);
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (size_t i = 0; i < cell.Pixels().size(); ++i) PutPixel(cell.Pixels()[i], &rgba[i * 4]);
    return rgba;
}

const SpriteSheet& Sprites() {
#ifdef NETFUL_BAKED_SPRITES
    // A function-local static is initialised once, even if several threads arrive together. The
    // lambda keeps error and missing out of the lasting state.
    static const SpriteSheet sheet = [] {
        std::string error;
        bool missing = false;
        SpriteSheet baked(NETFUL_BAKED_SPRITES, error, missing);
        // Only the browser's data file has it; the node builds sharing this library draw quietly.
        if (!error.empty() && !missing)
            std::fprintf(stderr, "sprites: %s; drawing them instead\n", error.c_str());
        // Right in either case, as a failed load has already drawn the sheet.
        return baked;
    }();
#else
    static const SpriteSheet sheet;
#endif
    return sheet;
}

}  // namespace netful
