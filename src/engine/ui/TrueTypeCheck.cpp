/*
 * Follows the glyph baker's path through a font's bytes with checked reads and reports the first
 * thing that would lead it astray. Check runs the table directory, the metrics and the choice of
 * character map in that order, because each step relies on table positions or counts stored by the
 * one before. Then glyph 0 and the glyph of each requested code point have their outlines walked,
 * composites by recursion, with finished outlines remembered. A failure is kept as text in
 * problem_ and handed up as false or null; an empty text means the font passed.
 */
#include "engine/ui/TrueTypeCheck.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include <fmt/format.h>

namespace engine {
namespace {

// Composite glyphs may refer to glyphs that are composite again; real fonts nest two or three
// deep. The limits keep a looping or exploding file from recursing or allocating without end.
constexpr int kMaxCompositeDepth = 8;
// Tested after each component is added, so a composite whose count multiplies at every level is
// refused before its total grows out of hand.
constexpr std::uint64_t kMaxGlyphVertices = 1 << 20;

// A table's place in the file, in bytes from its start. Header stores one only after proving that
// offset and length lie inside the file.
struct Table {
    std::uint32_t offset = 0, length = 0;
    bool present = false;
};

// What a glyph adds to the baker's outline: how many vertices, and how far from the origin its
// coordinates reach (composite transforms must keep them 16-bit).
struct Outline {
    // An upper bound, not an exact count: points plus two per contour for a simple glyph, the sum
    // over components for a composite.
    std::uint64_t vertices = 0;
    // One number covers both axes; it is a double because component scales are fractions.
    double reach = 0;
};

class Checker {
public:
    // Keeps a view of the bytes without copying them, so the file's buffer must outlive the
    // checker.
    explicit Checker(std::span<const unsigned char> file) : file_(file) {}

    std::string Check(char32_t first, int count) {
        if (!Header() || !Metrics() || !CharacterMap()) return problem_;
        // Glyph 0 stands in for characters the font lacks, so it is walked even when no requested
        // character maps to it.
        if (!Glyph(0, 0)) return problem_;
        for (int i = 0; i < count; ++i) {
            const char32_t c = first + static_cast<char32_t>(i);
            std::uint32_t glyph = 0;
            if (!GlyphIndex(c, glyph)) return problem_;
            // A mapped glyph past the count is an error here, whereas GlyphOutline treats such a
            // number inside a composite as blank.
            if (glyph >= numGlyphs_)
                return fmt::format("character U+{:04X} maps to glyph {} of {}",
                                   static_cast<std::uint32_t>(c), glyph, numGlyphs_);
            if (!Glyph(glyph, 0)) return problem_;
        }
        return {};
    }

private:
    // The first reason wins: when a nested component fails, the outer glyph's "is damaged" does
    // not replace the more exact text. Returning false lets callers fail and return in one
    // statement.
    bool Fail(std::string why) {
        if (problem_.empty()) problem_ = std::move(why);
        return false;
    }
    // Comparing with what is left after `at` avoids the sum at + n, which could wrap round; the
    // first test keeps the subtraction from going below zero.
    bool Has(std::uint64_t at, std::uint64_t n) const {
        return at <= file_.size() && n <= file_.size() - at;
    }
    // Checked reads: out of the file they fail the check and read as 0.
    std::uint32_t U8(std::uint64_t at) {
        if (!Has(at, 1)) return Fail("a structure runs past the end of the file"), 0;
        return file_[at];
    }
    std::uint32_t U16(std::uint64_t at) {
        if (!Has(at, 2)) return Fail("a structure runs past the end of the file"), 0;
        // Font numbers are big-endian: bytes 0x01 0x02 give 0x0102, which is 258.
        return (file_[at] << 8) | file_[at + 1];
    }
    // The cast restores the sign: 0xFFFE becomes -2.
    std::int32_t S16(std::uint64_t at) { return static_cast<std::int16_t>(U16(at)); }
    std::uint32_t U32(std::uint64_t at) { return (U16(at) << 16) | U16(at + 2); }

    bool Header() {
        if (file_.size() < 12) return Fail(fmt::format("only {} bytes long", file_.size()));
        const std::uint32_t version = U32(0);
        if (version != 0x00010000 && version != 0x74727565)  // 1.0 or 'true'
            return Fail("not a TrueType font");
        const std::uint32_t tables = U16(4);
        // Twelve bytes of header, then 16 per table: 10 tables need 172 bytes. Passing this keeps
        // the record reads below inside the file, including the tag, which is copied without a
        // checked read.
        if (!Has(12, 16ull * tables)) return Fail("the table directory runs past the end");
        for (std::uint32_t i = 0; i < tables; ++i) {
            const std::uint64_t record = 12 + 16ull * i;
            const std::string tag(reinterpret_cast<const char*>(file_.data() + record), 4);
            Table t{U32(record + 8), U32(record + 12), true};
            if (!Has(t.offset, t.length))
                return Fail(fmt::format("table '{}' runs past the end of the file", tag));
            // The baker takes the first table of a name.
            if (!tables_.contains(tag)) tables_[tag] = t;
        }
        struct Need {
            const char* tag;
            std::uint32_t minLength;
        };
        // The minimum lengths cover the fields read later at fixed places, such as bytes 50 and 51
        // of 'head' or 34 and 35 of 'hhea'. 'glyf' may be empty, as in a font whose glyphs are all
        // blank.
        for (const Need& need :
             {Need{"cmap", 4}, Need{"head", 54}, Need{"hhea", 36}, Need{"hmtx", 4}, Need{"loca", 2},
              Need{"glyf", 0}, Need{"maxp", 6}}) {
            const auto it = tables_.find(need.tag);
            if (it == tables_.end()) return Fail(fmt::format("no '{}' table", need.tag));
            if (it->second.length < need.minLength)
                return Fail(fmt::format("table '{}' is too short", need.tag));
        }
        return true;
    }

    bool Metrics() {
        // Indexing the map is fine only after Header has found these tables; for an absent tag it
        // would quietly add an empty entry.
        const Table& head = tables_["head"];
        const Table& hhea = tables_["hhea"];
        const Table& maxp = tables_["maxp"];
        // 0 means 'loca' holds 16-bit halved offsets, 1 means full 32-bit ones.
        longLoca_ = U16(head.offset + 50);
        if (longLoca_ > 1) return Fail("unknown glyph location format");
        // The baker divides by this difference to scale the font, so zero must not get through.
        // The descent is usually negative: 1900 and -500 give 2400.
        if (S16(hhea.offset + 4) - S16(hhea.offset + 6) <= 0)
            return Fail("the ascent is not above the descent");
        numGlyphs_ = U16(maxp.offset + 4);
        if (numGlyphs_ == 0) return Fail("no glyphs");
        const std::uint32_t longMetrics = U16(hhea.offset + 34);
        if (longMetrics == 0 || longMetrics > numGlyphs_)
            return Fail("the horizontal metrics count is out of range");
        // The first longMetrics glyphs take 4 bytes each, the rest 2: 100 glyphs with 90 long
        // entries need 360 + 20 = 380 bytes.
        if (tables_["hmtx"].length < 4ull * longMetrics + 2ull * (numGlyphs_ - longMetrics))
            return Fail("table 'hmtx' is too short for its glyphs");
        // One entry more than there are glyphs, because a glyph ends where the next one starts:
        // 100 glyphs in the short format need 202 bytes.
        if (tables_["loca"].length < (numGlyphs_ + 1ull) * (longLoca_ ? 4 : 2))
            return Fail("table 'loca' is too short for its glyphs");
        return true;
    }

    // The baker uses the last Unicode map of the list (platform 0, or platform 3 with
    // encoding 1 or 10).
    bool CharacterMap() {
        const Table& cmap = tables_["cmap"];
        const std::uint32_t maps = U16(cmap.offset + 2);
        if (4ull + 8ull * maps > cmap.length) return Fail("table 'cmap' is too short");
        for (std::uint32_t i = 0; i < maps; ++i) {
            const std::uint64_t record = cmap.offset + 4 + 8ull * i;
            const std::uint32_t platform = U16(record), encoding = U16(record + 2);
            if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))
                map_ = cmap.offset + U32(record + 4);
        }
        if (map_ == 0) return Fail("no Unicode character map");
        format_ = U16(map_);
        // This list must match the branches of GlyphIndex, whose last branch takes whatever is not
        // 0, 4 or 6 to be 12 or 13.
        if (format_ != 0 && format_ != 4 && format_ != 6 && format_ != 12 && format_ != 13)
            return Fail(fmt::format("character map format {} is not supported", format_));
        // A failed read above only yielded 0, so the stored problem has to be asked for here.
        return problem_.empty();
    }

    // The glyph of a code point, read the way the baker reads it, with every read checked.
    bool GlyphIndex(char32_t c, std::uint32_t& glyph) {
        const std::uint64_t m = map_;
        glyph = 0;
        if (format_ == 0) {
            // Six header bytes, then one glyph byte per code: a length of 262 covers codes 0 to
            // 255. The signed type keeps a length below 6 from wrapping to a huge limit.
            const std::int64_t bytes = U16(m + 2);
            if (static_cast<std::int64_t>(c) < bytes - 6) glyph = U8(m + 6 + c);
        } else if (format_ == 6) {
            // One dense run of codes: with start 32, code 65 is entry 33 and is read 66 bytes into
            // the array. Codes outside the run stay glyph 0.
            const std::uint32_t start = U16(m + 6), n = U16(m + 8);
            if (c >= start && c < start + n) glyph = U16(m + 10 + (c - start) * 2ull);
        } else if (format_ == 4) {
            // The search steps come from the file rather than from the segment count, so the same
            // steps are followed here; recomputing them could check other addresses than the baker
            // reads.
            const std::uint32_t segments = U16(m + 6) >> 1;
            std::uint32_t range = U16(m + 8) >> 1;
            std::uint32_t selector = U16(m + 10);
            const std::uint32_t shift = U16(m + 12) >> 1;
            const std::uint64_t endCount = m + 14;
            std::uint64_t search = endCount;
            // This format holds 16-bit codes, so a higher one is simply missing and keeps glyph 0.
            if (c > 0xFFFF) return problem_.empty();
            if (c >= U16(search + shift * 2ull)) search += shift * 2ull;
            search -= 2;
            // Ends after `selector` rounds, at most 65535, whatever the ranges are. It leaves
            // `search` one entry before the first segment whose end is not below c, hence the step
            // forward afterwards.
            while (selector) {
                range >>= 1;
                if (c > U16(search + range * 2ull)) search += range * 2ull;
                --selector;
            }
            search += 2;
            const std::uint64_t item = ((search - endCount) >> 1) & 0xFFFF;
            // Four parallel arrays of 2 bytes per segment follow each other: end codes, two spare
            // bytes, start codes, deltas, range offsets.
            const std::uint32_t start = U16(m + 14 + segments * 2ull + 2 + 2 * item);
            const std::uint32_t last = U16(endCount + 2 * item);
            if (c >= start && c <= last) {
                const std::uint64_t rangeOffsetAt = m + 14 + segments * 6ull + 2 + 2 * item;
                const std::uint32_t offset = U16(rangeOffsetAt);
                // Without an offset the delta is added modulo 65536: code 65 with delta -29 gives
                // glyph 36. Otherwise the offset counts bytes from its own position in the file:
                // offset 16 and the fourth code of the segment read 22 bytes further on.
                if (offset == 0)
                    glyph = (c + static_cast<std::uint32_t>(
                                     S16(m + 14 + segments * 4ull + 2 + 2 * item))) &
                            0xFFFF;
                else
                    glyph = U16(offset + (c - start) * 2ull + rangeOffsetAt);
            }
        } else {
            const std::uint32_t groups = U32(m + 12);
            std::int64_t low = 0, high = groups;
            // Halves the interval from low up to but not including high over 12-byte groups.
            // Stopping at a problem avoids steering by the zeros that failed reads return.
            while (low < high && problem_.empty()) {
                const std::int64_t mid = low + ((high - low) >> 1);
                const std::uint64_t group = m + 16 + static_cast<std::uint64_t>(mid) * 12;
                const std::uint32_t startChar = U32(group), endChar = U32(group + 4);
                if (c < startChar) {
                    high = mid;
                } else if (c > endChar) {
                    low = mid + 1;
                } else {
                    const std::uint32_t startGlyph = U32(group + 8);
                    // Format 12 counts up within a group, format 13 gives the whole group one
                    // glyph: for a group starting at code 65 with glyph 36, code 67 is glyph 38 or
                    // 36.
                    glyph = format_ == 12 ? startGlyph + (c - startChar) : startGlyph;
                    break;
                }
            }
        }
        return problem_.empty();
    }

    bool Glyph(std::uint32_t glyph, int depth) { return GlyphOutline(glyph, depth) != nullptr; }

    // Walks a glyph as the baker's outline reader does; null (with the reason kept) when any
    // part of it is outside the glyph's own data.
    const Outline* GlyphOutline(std::uint32_t glyph, int depth) {
        static const Outline kEmpty;
        if (glyph >= numGlyphs_) return &kEmpty;  // the baker draws nothing for it
        // Entries of a std::map stay put when others are added, so the returned pointers survive
        // further recursion. A glyph is entered only once its walk is finished, so a loop of
        // components is stopped by the depth limit and not by this lookup.
        if (const auto it = outlines_.find(glyph); it != outlines_.end()) return &it->second;
        if (depth > kMaxCompositeDepth) return Fail("composite glyphs nest too deep"), nullptr;

        const Table& loca = tables_["loca"];
        const Table& glyf = tables_["glyf"];
        const std::uint64_t g1 =
            longLoca_ ? U32(loca.offset + 4ull * glyph) : 2ull * U16(loca.offset + 2ull * glyph);
        const std::uint64_t g2 = longLoca_ ? U32(loca.offset + 4ull * glyph + 4)
                                           : 2ull * U16(loca.offset + 2ull * glyph + 2);
        // Must come before the comparison below: two failed reads are both 0 and would pass as a
        // blank glyph.
        if (!problem_.empty()) return nullptr;
        // Equal offsets mean a glyph without an outline, such as a space.
        if (g1 == g2) return &(outlines_[glyph] = Outline{});
        // Ten bytes is the fixed glyph header: the contour count and four box values of 2 bytes
        // each.
        if (g1 > g2 || g2 > glyf.length || g2 - g1 < 10)
            return Fail(fmt::format("glyph {} lies outside table 'glyf'", glyph)), nullptr;
        const std::uint64_t at = glyf.offset + g1, end = glyf.offset + g2;
        const std::int32_t contours = S16(at);
        Outline outline;
        // A positive count is a simple glyph, a negative one a composite, and zero passes with an
        // empty outline.
        if (contours > 0 ? !SimpleGlyph(at, end, contours, outline)
                         : contours < 0 && !CompositeGlyph(at, end, depth, outline)) {
            return Fail(fmt::format("glyph {} is damaged", glyph)), nullptr;
        }
        return &(outlines_[glyph] = outline);
    }

    // Reads the parts in file order, since each starts where the last one ended: contour end
    // points, instructions, flags, x steps, y steps.
    bool SimpleGlyph(std::uint64_t at, std::uint64_t end, std::int32_t contours, Outline& out) {
        auto inside = [&](std::uint64_t p, std::uint64_t n) { return p + n <= end; };
        const std::uint64_t endPoints = at + 10;
        if (!inside(endPoints, 2ull * contours + 2)) return false;
        // Starting at -1 lets the first contour begin at point 0: end points 3 and 7 give starts 0
        // and 4 and 8 points in all.
        std::int64_t previous = -1;
        std::vector<std::uint32_t> starts;
        for (std::int32_t k = 0; k < contours; ++k) {
            const std::int64_t last = U16(endPoints + 2ull * k);
            if (last <= previous) return false;  // contours must follow each other
            starts.push_back(static_cast<std::uint32_t>(previous + 1));
            previous = last;
        }
        const std::uint32_t points = static_cast<std::uint32_t>(previous + 1);
        const std::uint32_t instructions = U16(endPoints + 2ull * contours);
        std::uint64_t p = endPoints + 2ull * contours + 2 + instructions;
        if (p > end) return false;

        // End points are 16-bit, so this is at most 65536 entries.
        std::vector<std::uint8_t> flags(points);
        for (std::uint32_t i = 0; i < points;) {
            if (!inside(p, 1)) return false;
            const std::uint8_t f = file_[p++];
            std::uint32_t repeat = 1;
            // Bit 8 says the next byte counts extra copies: a 3 there makes four equal flags. A
            // run is cut off at the last point.
            if (f & 8) {
                if (!inside(p, 1)) return false;
                repeat += file_[p++];
            }
            for (; repeat > 0 && i < points; --repeat) flags[i++] = f;
        }
        std::int32_t reach = 0;
        // The x steps of all points come before the y steps, so the axes take two passes that
        // share p.
        for (const std::uint8_t shortBit : {2, 4}) {
            const std::uint8_t sameBit = shortBit == 2 ? 16 : 32;
            std::int64_t value = 0;  // the baker sums in full, then keeps 16 bits per point
            for (std::uint32_t i = 0; i < points; ++i) {
                // A short step is one byte with its sign in sameBit: byte 50 means +50 with the
                // bit set, -50 without. A long step with the bit set takes no bytes and repeats
                // the coordinate; without it, it is a signed 16-bit step.
                if (flags[i] & shortBit) {
                    if (!inside(p, 1)) return false;
                    const std::int32_t d = file_[p++];
                    value += (flags[i] & sameBit) ? d : -d;
                } else if (!(flags[i] & sameBit)) {
                    if (!inside(p, 2)) return false;
                    value += S16(p);
                    p += 2;
                }
                if (value > INT32_MAX || value < INT32_MIN) return false;
                // Keeps the low 16 bits as the baker does: a sum of 40000 is stored as -25536, so
                // the reach is 25536.
                const std::int32_t stored = static_cast<std::int16_t>(value);
                reach = std::max(reach, std::abs(stored));
            }
        }
        // A contour that starts off the curve looks at the point after its first one; on the
        // very last point there is none.
        if (starts.back() == points - 1 && !(flags.back() & 1)) return false;
        out.vertices = points + 2ull * contours;
        out.reach = reach;
        return true;
    }

    // Adds up the components one record at a time. A record takes at least 6 bytes, so the loop
    // ends within the glyph's data even if the continue bit is always set.
    bool CompositeGlyph(std::uint64_t at, std::uint64_t end, int depth, Outline& out) {
        std::uint64_t p = at + 10;
        for (bool more = true; more;) {
            // Claims the next n bytes and returns where they start, or 0 past the end; p begins
            // beyond the glyph header, so 0 is never a real position.
            auto take = [&](std::uint64_t n) {
                const std::uint64_t from = p;
                p += n;
                return p <= end ? from : 0;
            };
            const std::uint64_t head = take(4);
            if (!head) return false;
            const std::uint32_t flags = U16(head), component = U16(head + 2);
            if (!(flags & 2)) return false;  // point matching is not supported by the baker
            const std::uint64_t args = take(flags & 1 ? 4 : 2);
            if (!args) return false;
            const double dx = flags & 1 ? S16(args) : static_cast<std::int8_t>(U8(args));
            const double dy = flags & 1 ? S16(args + 2) : static_cast<std::int8_t>(U8(args + 1));
            double a = 1, b = 0, c = 0, d = 1;
            // Fixed point with 14 fraction bits: 16384 is 1.0 and 8192 is 0.5.
            auto scale = [&](std::uint64_t q) { return S16(q) / 16384.0; };
            // One scale for both axes, one per axis, or a full 2x2 matrix; with none of the bits
            // the identity stays.
            if (flags & 8) {
                const std::uint64_t q = take(2);
                if (!q) return false;
                a = d = scale(q);
            } else if (flags & 64) {
                const std::uint64_t q = take(4);
                if (!q) return false;
                a = scale(q);
                d = scale(q + 2);
            } else if (flags & 128) {
                const std::uint64_t q = take(8);
                if (!q) return false;
                a = scale(q);
                b = scale(q + 2);
                c = scale(q + 4);
                d = scale(q + 6);
            }
            const Outline* part = GlyphOutline(component, depth + 1);
            if (!part) return false;
            if (part->vertices > 0) {
                // The baker also multiplies the moved point by these row lengths, so the offset is
                // scaled too. With scale 0.5, reach 1000 and dx 100 the bound is 0.5 * (500 + 100)
                // = 300.
                const double m = std::sqrt(a * a + b * b), n = std::sqrt(c * c + d * d);
                const double reachX =
                    m * ((std::abs(a) + std::abs(c)) * part->reach + std::abs(dx));
                const double reachY =
                    n * ((std::abs(b) + std::abs(d)) * part->reach + std::abs(dy));
                const double reach = std::max(reachX, reachY);
                if (reach > 32767) return false;  // would not fit the outline's 16 bits
                out.reach = std::max(out.reach, reach);
                out.vertices += part->vertices;
                if (out.vertices > kMaxGlyphVertices) return false;
            }
            more = flags & 32;
        }
        return true;
    }

    std::span<const unsigned char> file_;
    std::string problem_;
    std::map<std::string, Table> tables_;
    // Finished glyphs by number; accented letters that share a base letter walk it once.
    std::map<std::uint32_t, Outline> outlines_;
    std::uint32_t numGlyphs_ = 0, longLoca_ = 0, format_ = 0;
    // Position of the chosen character map from the start of the file; 0 until one is found.
    std::uint64_t map_ = 0;
};

}  // namespace

// A new checker per call, so no problem or remembered outline carries over from another font.
std::string TrueTypeProblem(std::span<const unsigned char> file, char32_t first, int count) {
    return Checker(file).Check(first, count);
}

}  // namespace engine
