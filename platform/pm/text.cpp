// Fonts and text drawing on surfaces.
//
// One engine behind one mutex: fontconfig finds the faces, FreeType renders
// them.  A "strike" is one face category (sans or serif) at one pixel size: it
// knows, for each of the 256 code page 437 bytes, which face draws it and its
// advance, and keeps the rendered bitmaps, so drawing a line is only copying
// cached coverage into the surface.
#include "platform/pm/text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

namespace pm::text {
namespace {

std::atomic<bool> g_antialias{true};

constexpr int kMinPoints = 1;
constexpr int kMaxPoints = 144;
// Beyond this many sizes in use something is asking for sizes at random;
// start the caches afresh rather than grow without bound.
constexpr std::size_t kMaxStrikes = 32;

bool ContainsNoCase(const std::string& s, const char* word) {
    const std::size_t n = std::strlen(word);
    if (n > s.size()) return false;
    for (std::size_t i = 0; i + n <= s.size(); ++i) {
        std::size_t k = 0;
        while (k < n && std::tolower(static_cast<unsigned char>(s[i + k])) == word[k]) ++k;
        if (k == n) return true;
    }
    return false;
}

// "Tms Rmn" and the Times family are serif; every other name (System
// Proportional, Helv, anything unknown) is the sans face.
bool IsSerifName(const std::string& face) {
    if (ContainsNoCase(face, "sans")) return false;
    return ContainsNoCase(face, "tms rmn") || ContainsNoCase(face, "times") || ContainsNoCase(face, "roman") ||
           ContainsNoCase(face, "serif");
}

// Bytes that are layout, not characters: nothing drawn, no advance.
bool IsZeroWidth(unsigned char b) { return b == 0x00 || b == '\t' || b == '\n' || b == '\r'; }

struct FontFile {
    std::string family;
    std::string file;
    int index = 0;
    bool operator<(const FontFile& o) const { return std::tie(file, index) < std::tie(o.file, o.index); }
};

std::string FcString(FcPattern* p, const char* object) {
    FcChar8* v = nullptr;
    if (FcPatternGetString(p, object, 0, &v) != FcResultMatch || !v) return {};
    return reinterpret_cast<const char*>(v);
}

int FcInt(FcPattern* p, const char* object, int fallback) {
    int v = 0;
    return FcPatternGetInteger(p, object, 0, &v) == FcResultMatch ? v : fallback;
}

bool Readable(const std::string& file) { return !file.empty() && access(file.c_str(), R_OK) == 0; }

struct Glyph {
    int left = 0;  // from the pen to the first column
    int top = 0;   // from the baseline up to the top row
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> coverage;  // rows * width, top row first, 0..255
};

struct Strike {
    bool serif = false;
    int px = 0;
    FT_Face primary = nullptr;
    std::array<FT_Face, 256> face{};  // null: nothing to draw
    std::array<FT_UInt, 256> glyph{};
    std::array<int, 256> advance{};
    Metrics metrics{};
    // [0] anti-aliased, [1] two-colour; rendered on first use.
    std::array<std::array<std::unique_ptr<Glyph>, 256>, 2> bitmaps;
};

Metrics MetricsWithoutFont(int px) {
    Metrics m;
    m.ascent = (px * 4 + 2) / 5;
    m.descent = (px + 2) / 4;
    m.height = m.ascent + m.descent;
    m.averageCharWidth = std::max(1, (px + 1) / 2);
    m.maxCharWidth = std::max(1, px);
    return m;
}

class Engine {
public:
    std::mutex mutex;

    const ResolvedFace& Resolve(bool serif) {
        auto& slot = resolved_[serif ? 1 : 0];
        if (!slot) {
            ResolvedFace r{{}, {}, serif};
            if (auto f = FindPrimary(serif)) {
                r.family = f->family;
                r.file = f->file;
                primaryIndex_[serif ? 1 : 0] = f->index;
            }
            slot = r;
        }
        return *slot;
    }

    // Never null; a strike without a primary face when the machine has no font.
    // The face names drawn with are few and come back at every run.
    bool Serif(const std::string& face) {
        if (face != lastFace_) {
            lastFace_ = face;
            lastSerif_ = IsSerifName(face);
        }
        return lastSerif_;
    }

    Strike* GetStrike(const FontSpec& f, int scale = 1) {
        const bool serif = Serif(f.face);
        const int px = PointsToPixels(f.points) * scale;
        const auto key = std::make_pair(serif, px);
        if (auto it = strikes_.find(key); it != strikes_.end()) return it->second.get();
        if (strikes_.size() >= kMaxStrikes) {
            strikes_.clear();
            CloseFaces();
        }
        auto strike = BuildStrike(serif, px);
        Strike* result = strike.get();
        strikes_.emplace(key, std::move(strike));
        return result;
    }

    // At exit: fontconfig keeps pointers in a form leak checkers cannot follow,
    // so hand its memory back.  Faces and glyphs stay; any face not resolved
    // by now is simply not found.
    void ReleaseFontconfig() {
        if (anyFonts_)
            for (auto& [file, chars] : *anyFonts_)
                if (chars) FcCharSetDestroy(chars);
        anyFonts_.emplace();
        if (config_) FcConfigDestroy(config_);
        config_ = nullptr;
        fcTried_ = true;
    }

    const Glyph& Bitmap(Strike& s, unsigned char b, bool mono) {
        auto& slot = s.bitmaps[mono ? 1 : 0][b];
        if (!slot) slot = Render(s.face[b], s.glyph[b], mono);
        return *slot;
    }

private:
    std::optional<ResolvedFace> resolved_[2];
    int primaryIndex_[2] = {0, 0};
    std::optional<std::vector<FontFile>> fallbacks_[2];
    std::optional<std::vector<std::pair<FontFile, FcCharSet*>>> anyFonts_;
    FcConfig* config_ = nullptr;
    bool fcTried_ = false;
    FT_Library library_ = nullptr;
    bool ftTried_ = false;
    std::map<std::pair<FontFile, int>, FT_Face> faces_;  // (file, px); null: unusable
    std::map<std::pair<bool, int>, std::unique_ptr<Strike>> strikes_;
    std::string lastFace_ = "System Proportional";
    bool lastSerif_ = false;

    // The process-wide configuration, the one a toolkit's font library uses
    // too: loading it is most of fontconfig's start-up cost, so it is loaded
    // once for both.
    bool FontconfigReady() {
        if (!fcTried_) {
            fcTried_ = true;
            config_ = FcConfigReference(nullptr);
        }
        return config_ != nullptr;
    }

    FT_Library Library() {
        if (!ftTried_) {
            ftTried_ = true;
            if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
        }
        return library_;
    }

    // The regular, upright, normal-width member of one family; outline formats
    // before Type 1 (the same design ships as both).
    std::optional<FontFile> FindFamily(const char* family) {
        if (!FontconfigReady()) return std::nullopt;
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcObjectSet* objects =
            FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_FONTFORMAT, nullptr);
        FcFontSet* set = FcFontList(config_, pattern, objects);
        std::optional<FontFile> best;
        long bestScore = 0;
        for (int i = 0; set && i < set->nfont; ++i) {
            FcPattern* p = set->fonts[i];
            FontFile f{family, FcString(p, FC_FILE), FcInt(p, FC_INDEX, 0)};
            if (!Readable(f.file)) continue;
            long score = std::labs(long(FcInt(p, FC_WEIGHT, FC_WEIGHT_REGULAR)) - FC_WEIGHT_REGULAR) * 10;
            score += FcInt(p, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN ? 100000 : 0;
            score += std::labs(long(FcInt(p, FC_WIDTH, FC_WIDTH_NORMAL)) - FC_WIDTH_NORMAL) * 100;
            score += FcString(p, FC_FONTFORMAT) == "Type 1" ? 5 : 0;
            if (!best || score < bestScore || (score == bestScore && f < *best)) {
                best = f;
                bestScore = score;
            }
        }
        if (set) FcFontSetDestroy(set);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        return best;
    }

    // Whatever fontconfig ranks first for a generic family, scalable and
    // readable; with each font's character set for glyph fallback.
    std::vector<std::pair<FontFile, FcCharSet*>> SortGeneric(const char* generic, std::size_t limit) {
        std::vector<std::pair<FontFile, FcCharSet*>> out;
        if (!FontconfigReady()) return out;
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(generic));
        if (!pattern) return out;
        FcConfigSubstitute(config_, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcFontSet* set = FcFontSort(config_, pattern, FcFalse, nullptr, &result);
        for (int i = 0; set && i < set->nfont && out.size() < limit; ++i) {
            FcPattern* p = set->fonts[i];
            FcBool scalable = FcFalse;
            if (FcPatternGetBool(p, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable) continue;
            FontFile f{FcString(p, FC_FAMILY), FcString(p, FC_FILE), FcInt(p, FC_INDEX, 0)};
            if (!Readable(f.file)) continue;
            FcCharSet* chars = nullptr;
            if (FcPatternGetCharSet(p, FC_CHARSET, 0, &chars) == FcResultMatch && chars) chars = FcCharSetCopy(chars);
            else chars = nullptr;
            out.emplace_back(f, chars);
        }
        if (set) FcFontSetDestroy(set);
        FcPatternDestroy(pattern);
        return out;
    }

    std::optional<FontFile> FindPrimary(bool serif) {
        const char* const sans[] = {"Nimbus Sans", "DejaVu Sans"};
        const char* const roman[] = {"Nimbus Roman", "DejaVu Serif"};
        for (const char* family : serif ? roman : sans)
            if (auto f = FindFamily(family)) return f;
        auto any = SortGeneric(serif ? "serif" : "sans-serif", 1);
        std::optional<FontFile> f;
        if (!any.empty()) f = any.front().first;
        for (auto& [file, chars] : any)
            if (chars) FcCharSetDestroy(chars);
        return f;
    }

    // Faces that draw what the primary face lacks (box drawing, blocks),
    // DejaVu first since it covers all of code page 437.
    const std::vector<FontFile>& Fallbacks(bool serif) {
        auto& slot = fallbacks_[serif ? 1 : 0];
        if (!slot) {
            slot.emplace();
            const std::vector<const char*> families =
                serif ? std::vector<const char*>{"DejaVu Serif", "DejaVu Sans", "DejaVu Sans Mono"}
                      : std::vector<const char*>{"DejaVu Sans", "DejaVu Sans Mono"};
            for (const char* family : families)
                if (auto f = FindFamily(family)) slot->push_back(*f);
        }
        return *slot;
    }

    // The last resort for a character no preferred face has.
    std::optional<FontFile> AnyFontWith(char32_t cp) {
        if (!anyFonts_) anyFonts_ = SortGeneric("sans-serif", 64);
        for (auto& [file, chars] : *anyFonts_)
            if (chars && FcCharSetHasChar(chars, cp)) return file;
        return std::nullopt;
    }

    FT_Face OpenFace(const FontFile& f, int px) {
        const auto key = std::make_pair(f, px);
        if (auto it = faces_.find(key); it != faces_.end()) return it->second;
        FT_Face face = nullptr;
        if (FT_Library lib = Library()) {
            if (FT_New_Face(lib, f.file.c_str(), f.index, &face) != 0) {
                face = nullptr;
            } else if (!FT_IS_SCALABLE(face) || FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 ||
                       FT_Set_Pixel_Sizes(face, 0, FT_UInt(px)) != 0) {
                FT_Done_Face(face);
                face = nullptr;
            }
        }
        faces_.emplace(key, face);
        return face;
    }

    void CloseFaces() {
        for (auto& [key, face] : faces_)
            if (face) FT_Done_Face(face);
        faces_.clear();
    }

    int Advance(FT_Face face, FT_UInt glyph) {
        // Unhinted advances, rounded per character: the layout is then the
        // same with and without anti-aliasing, and MeasureText can sum them.
        FT_Fixed advance = 0;
        if (FT_Get_Advance(face, glyph, FT_LOAD_NO_HINTING, &advance) != 0) return 0;
        return int((advance + 0x8000) >> 16);
    }

    std::unique_ptr<Strike> BuildStrike(bool serif, int px) {
        auto s = std::make_unique<Strike>();
        s->serif = serif;
        s->px = px;
        const ResolvedFace& r = Resolve(serif);
        if (!r.file.empty()) s->primary = OpenFace(FontFile{r.family, r.file, primaryIndex_[serif ? 1 : 0]}, px);
        if (!s->primary) {
            s->metrics = MetricsWithoutFont(px);
            for (int b = 0; b < 256; ++b)
                s->advance[b] = IsZeroWidth(static_cast<unsigned char>(b)) ? 0 : s->metrics.averageCharWidth;
            return s;
        }
        const FT_UInt question = FT_Get_Char_Index(s->primary, '?');
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            if (IsZeroWidth(byte)) continue;
            FT_Face face = nullptr;
            FT_UInt glyph = 0;
            auto tryChar = [&](char32_t cp) {
                if (FT_UInt g = FT_Get_Char_Index(s->primary, cp)) return face = s->primary, glyph = g, true;
                for (const FontFile& f : Fallbacks(serif))
                    if (FT_Face other = OpenFace(f, px))
                        if (FT_UInt g = FT_Get_Char_Index(other, cp)) return face = other, glyph = g, true;
                if (auto f = AnyFontWith(cp))
                    if (FT_Face other = OpenFace(*f, px))
                        if (FT_UInt g = FT_Get_Char_Index(other, cp)) return face = other, glyph = g, true;
                return false;
            };
            // A no-break space that no face has is a space; anything else
            // missing everywhere is '?', never the empty box.
            if (!tryChar(Cp437ToUnicode(byte)) && !(byte == 0xFF && tryChar(' '))) {
                face = s->primary;
                glyph = question;
            }
            s->face[b] = face;
            s->glyph[b] = glyph;
            s->advance[b] = Advance(face, glyph);
        }
        const FT_Size_Metrics& sm = s->primary->size->metrics;
        Metrics& m = s->metrics;
        m.ascent = int((sm.ascender + 63) >> 6);
        m.descent = int((-sm.descender + 63) >> 6);
        // The face's own ascender can sit below the hinted tops of digits and
        // round letters; widen the line so that ASCII text always fits in it
        // (accented capitals and box drawing may still reach beyond).
        // Hinted metrics are the grid-fitted box the rendered bitmap fills.
        for (int b = 0x21; b < 0x7F; ++b)
            for (FT_Int32 target : {FT_LOAD_TARGET_LIGHT, FT_LOAD_TARGET_MONO}) {
                FT_Face face = s->face[b];
                if (!face || FT_Load_Glyph(face, s->glyph[b], target) != 0) continue;
                const FT_Glyph_Metrics& gm = face->glyph->metrics;
                if (gm.height <= 0) continue;
                m.ascent = std::max(m.ascent, int((gm.horiBearingY + 63) >> 6));
                m.descent = std::max(m.descent, int((gm.height - gm.horiBearingY + 63) >> 6));
            }
        if (m.ascent <= 0) m.ascent = MetricsWithoutFont(px).ascent;
        if (m.descent < 0) m.descent = 0;
        m.height = m.ascent + m.descent;
        int letters = 0;
        for (int c = 'A'; c <= 'Z'; ++c) letters += s->advance[c] + s->advance[c + ('a' - 'A')];
        m.averageCharWidth = std::max(1, (letters + 26) / 52);
        m.maxCharWidth = std::max(1, *std::max_element(s->advance.begin(), s->advance.end()));
        return s;
    }

    std::unique_ptr<Glyph> Render(FT_Face face, FT_UInt index, bool mono) {
        auto g = std::make_unique<Glyph>();
        if (!face) return g;
        const FT_Int32 flags = FT_LOAD_RENDER | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
        if (FT_Load_Glyph(face, index, flags) != 0) return g;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_MONO && bm.pixel_mode != FT_PIXEL_MODE_GRAY) return g;
        g->left = slot->bitmap_left;
        g->top = slot->bitmap_top;
        g->width = int(bm.width);
        g->rows = int(bm.rows);
        g->coverage.assign(std::size_t(g->width) * std::size_t(g->rows), 0);
        const int pitch = bm.pitch < 0 ? -bm.pitch : bm.pitch;
        const int grays = bm.num_grays > 1 ? bm.num_grays - 1 : 255;
        for (int r = 0; r < g->rows; ++r) {
            // A negative pitch stores the bottom row first.
            const unsigned char* row = bm.buffer + std::size_t(bm.pitch < 0 ? g->rows - 1 - r : r) * pitch;
            std::uint8_t* out = &g->coverage[std::size_t(r) * g->width];
            for (int c = 0; c < g->width; ++c) {
                if (bm.pixel_mode == FT_PIXEL_MODE_MONO) out[c] = (row[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0;
                else out[c] = std::uint8_t(row[c] * 255 / grays);
            }
        }
        return g;
    }
};

Engine* g_engine = nullptr;

// Never destroyed: a worker may still be drawing while the program exits.
Engine& TheEngine() {
    static Engine* engine = [] {
        g_engine = new Engine;
        std::atexit([] {
            std::lock_guard lock(g_engine->mutex);
            g_engine->ReleaseFontconfig();
        });
        return g_engine;
    }();
    return *engine;
}

}  // namespace

int PointsToPixels(int points) {
    if (points < kMinPoints) points = FontSpec{}.points;
    if (points > kMaxPoints) points = kMaxPoints;
    return (points * 96 + 36) / 72;
}

FontSpec ParseFontNameSize(const char* s) {
    FontSpec def;
    if (!s) return def;
    int points = 0;
    const char* p = s;
    while (*p >= '0' && *p <= '9') {
        points = points * 10 + (*p - '0');
        if (points > kMaxPoints) return def;
        ++p;
    }
    if (p == s || *p != '.' || points < kMinPoints || p[1] == '\0') return def;
    return FontSpec{points, std::string(p + 1)};
}

Metrics GetMetrics(const FontSpec& f) {
    Engine& e = TheEngine();
    std::lock_guard lock(e.mutex);
    if (Strike* s = e.GetStrike(f)) return s->metrics;
    return MetricsWithoutFont(PointsToPixels(f.points));
}

int MeasureText(const FontSpec& f, const char* cp437, std::size_t len) {
    if (!cp437 || len == 0) return 0;
    Engine& e = TheEngine();
    std::lock_guard lock(e.mutex);
    Strike* s = e.GetStrike(f);
    long long width = 0;
    for (std::size_t i = 0; i < len; ++i) width += s->advance[static_cast<unsigned char>(cp437[i])];
    return int(std::min<long long>(width, 0x7FFFFFFF));
}

PixelRect DrawTextLocked(Surface& surface, const PixelRect& clip, int x, int y, const FontSpec& f, const char* cp437,
                         std::size_t len, Rgb c, int scale) {
    PixelRect touched;
    if (!cp437 || len == 0) return touched;
    const PixelRect box = clip.Intersect(PixelRect{0, 0, surface.WidthLocked(), surface.HeightLocked()});
    if (box.Empty()) return touched;
    c &= 0xFFFFFF;
    if (scale < 1) scale = 1;
    const bool mono = !g_antialias.load(std::memory_order_relaxed);
    Engine& e = TheEngine();
    std::lock_guard lock(e.mutex);
    // The layout's advances, and the glyphs drawn along it.
    Strike* layout = e.GetStrike(f);
    Strike* s = scale == 1 ? layout : e.GetStrike(f, scale);
    if (!s->primary) return touched;
    // Glyphs may reach a little left of their pen position (negative bearing)
    // or right of their advance; this margin bounds that.
    const long long slack = 2LL * s->px + 2;
    long long pen = x;
    for (std::size_t i = 0; i < len; ++i) {
        const auto byte = static_cast<unsigned char>(cp437[i]);
        const long long here = pen;
        pen += (long long)layout->advance[byte] * scale;
        if (here - slack >= box.x1) break;
        if (!s->face[byte] || pen + slack < box.x0) continue;
        const Glyph& g = e.Bitmap(*s, byte, mono);
        const long long gx = here + g.left;
        const int c0 = int(std::max<long long>(0, box.x0 - gx));
        const int c1 = int(std::min<long long>(g.width, box.x1 - gx));
        if (c0 >= c1) continue;
        for (int r = 0; r < g.rows; ++r) {
            // Row 0 is the top; the row just above the baseline is surface row y.
            const long long sy = (long long)y + g.top - 1 - r;
            if (sy < box.y0 || sy >= box.y1) continue;
            const std::uint8_t* row = &g.coverage[std::size_t(r) * g.width];
            bool any = false;
            for (int col = c0; col < c1; ++col)
                if (row[col]) {
                    surface.BlendLocked(int(gx + col), int(sy), c, row[col]);
                    any = true;
                }
            if (any) touched = touched.Union(PixelRect{int(gx + c0), int(sy), int(gx + c1), int(sy) + 1});
        }
    }
    return touched;
}

void SetAntialiasing(bool on) { g_antialias.store(on, std::memory_order_relaxed); }

ResolvedFace ResolveFace(const FontSpec& f) {
    Engine& e = TheEngine();
    std::lock_guard lock(e.mutex);
    return e.Resolve(e.Serif(f.face));
}

}  // namespace pm::text
