#include "engine/render/SoftwareRaster.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {

// x * s / 255 on the two bytes at bits 0-7 and 16-23 of `x` at once (s in 0..255).
inline std::uint32_t Scale2(std::uint32_t x, std::uint32_t s) {
    std::uint32_t t = (x & 0x00FF00FFu) * s + 0x00800080u;
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// All four bytes of a premultiplied pixel times s / 255.
inline std::uint32_t Scale4(std::uint32_t p, std::uint32_t s) {
    return Scale2(p, s) | (Scale2(p >> 8, s) << 8);
}

// Premultiplied source over destination.
inline std::uint32_t Over(std::uint32_t src, std::uint32_t dst) {
    const std::uint32_t inv = 255 - (src >> 24);
    if (inv == 255) return dst;
    if (inv == 0) return src;
    return src + Scale4(dst, inv);
}

inline std::uint32_t Mul(std::uint32_t a, std::uint32_t b) {
    std::uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Each byte of a premultiplied pixel times its own factor / 255 (factors 0..255, ARGB order).
inline std::uint32_t Modulate(std::uint32_t p, std::uint32_t ma, std::uint32_t mr, std::uint32_t mg,
                              std::uint32_t mb) {
    return Mul(p >> 24, ma) << 24 | Mul((p >> 16) & 255, mr) << 16 | Mul((p >> 8) & 255, mg) << 8 |
           Mul(p & 255, mb);
}

inline std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    // Per byte a + (b - a) * f / 256, f in 0..256, two bytes at a time.
    std::uint32_t rbA = a & 0x00FF00FFu, rbB = b & 0x00FF00FFu;
    std::uint32_t agA = (a >> 8) & 0x00FF00FFu, agB = (b >> 8) & 0x00FF00FFu;
    std::uint32_t rb = ((rbA * (256 - f) + rbB * f) >> 8) & 0x00FF00FFu;
    std::uint32_t ag = ((agA * (256 - f) + agB * f) >> 8) & 0x00FF00FFu;
    return rb | (ag << 8);
}

#if defined(__SSE2__)
// Four pixels at a time: 16-bit lanes hold one pixel's bytes (b, g, r, a) each.
inline __m128i Div255(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Premultiplied pixels times per-byte factors / 255 (factors as 16-bit lanes, the same for each pixel).
inline __m128i Modulate4(__m128i p, __m128i factors) {
    const __m128i zero = _mm_setzero_si128();
    __m128i lo = Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), factors));
    __m128i hi = Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), factors));
    return _mm_packus_epi16(lo, hi);
}

inline __m128i Over4(__m128i src, __m128i dst) {
    const __m128i zero = _mm_setzero_si128();
    __m128i inv = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(src, 24));
    inv = _mm_or_si128(inv, _mm_slli_epi32(inv, 16));  // two 16-bit copies per pixel
    const __m128i invLo = _mm_unpacklo_epi32(inv, inv), invHi = _mm_unpackhi_epi32(inv, inv);
    __m128i lo = Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), invLo));
    __m128i hi = Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), invHi));
    return _mm_add_epi8(src, _mm_packus_epi16(lo, hi));
}

// Bilinear sample of the 2 x 2 texels at p (row pitch in texels), weights 0..255, as 16-bit lanes.
inline __m128i Bilinear1(const std::uint32_t* p, std::size_t pitch, int fx, int fy) {
    const __m128i zero = _mm_setzero_si128();
    __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + pitch)), zero);
    __m128i v =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(static_cast<short>(256 - fy))),
                                     _mm_mullo_epi16(bottom, _mm_set1_epi16(static_cast<short>(fy)))),
                       8);
    const short l = static_cast<short>(256 - fx), r = static_cast<short>(fx);
    v = _mm_mullo_epi16(v, _mm_set_epi16(r, r, r, r, l, l, l, l));
    return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_si128(v, 8)), 8);
}
#endif

// One row of a textured triangle: texture coordinates in 16.16 texels, stepping per pixel.
struct Span {
    std::uint32_t* row;
    int xs, xe;
    std::int32_t u, du, w, dw;
    const SoftwareRaster::Texture& t;
    // Texels the triangle's own texture coordinates span (inclusive): samples stay inside, so a
    // sprite never picks up its atlas neighbours, nor a slice of a sliced image the next slice.
    int x0, y0, x1, y1;

    std::uint32_t At(int x, int y) const {
        x = std::clamp(x, x0, x1);
        y = std::clamp(y, y0, y1);
        return t.texels[static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) +
                        static_cast<std::size_t>(x)];
    }
    std::uint32_t Nearest(std::int32_t fu, std::int32_t fw) const { return At(fu >> 16, fw >> 16); }
    std::uint32_t Bilinear(std::int32_t fu, std::int32_t fw) const {
        const int x = fu >> 16, y = fw >> 16;
        const auto fx = static_cast<std::uint32_t>((fu >> 8) & 255),
                   fy = static_cast<std::uint32_t>((fw >> 8) & 255);
        return Lerp(Lerp(At(x, y), At(x + 1, y), fx), Lerp(At(x, y + 1), At(x + 1, y + 1), fx), fy);
    }
    // Whether every sample of the span (and its right and lower neighbour when filtering) lies
    // inside the texels above: coordinates are affine along the span, so both ends tell.
    bool Inside(bool filtered) const {
        const std::int64_t n = xe - xs;
        const std::int64_t u1 = u + n * du, w1 = w + n * dw;
        const std::int64_t minU = static_cast<std::int64_t>(x0) << 16, minW = static_cast<std::int64_t>(y0)
                                                                              << 16;
        const std::int64_t maxU = static_cast<std::int64_t>(x1 + (filtered ? 0 : 1)) << 16;
        const std::int64_t maxW = static_cast<std::int64_t>(y1 + (filtered ? 0 : 1)) << 16;
        return std::min<std::int64_t>(u, u1) >= minU && std::max<std::int64_t>(u, u1) < maxU &&
               std::min<std::int64_t>(w, w1) >= minW && std::max<std::int64_t>(w, w1) < maxW;
    }
    // The span with a uniform tint given as premultiplied factors (a, r, g, b; 255 = unchanged).
    template <bool FILTERED>
    void Draw(std::uint32_t ma, std::uint32_t mr, std::uint32_t mg, std::uint32_t mb) const {
        const bool plain = (ma & mr & mg & mb) == 255;
        auto tint = [&](std::uint32_t p) { return plain ? p : Modulate(p, ma, mr, mg, mb); };
        std::int32_t fu = u, fw = w;
        int x = xs;
        if (Inside(FILTERED)) {
            const std::uint32_t* texels = t.texels.data();
            const std::size_t pitch = static_cast<std::size_t>(t.width);
            auto at = [&](std::int32_t su, std::int32_t sw) {
                return texels + static_cast<std::size_t>(sw >> 16) * pitch +
                       static_cast<std::size_t>(su >> 16);
            };
#if defined(__SSE2__)
            const __m128i factors =
                _mm_set_epi16(static_cast<short>(ma), static_cast<short>(mr), static_cast<short>(mg),
                              static_cast<short>(mb), static_cast<short>(ma), static_cast<short>(mr),
                              static_cast<short>(mg), static_cast<short>(mb));
            for (; x + 3 <= xe; x += 4) {
                __m128i p;
                if constexpr (FILTERED) {
                    __m128i s[4];
                    for (int k = 0; k < 4; ++k, fu += du, fw += dw)
                        s[k] = Bilinear1(at(fu, fw), pitch, (fu >> 8) & 255, (fw >> 8) & 255);
                    p = _mm_packus_epi16(_mm_unpacklo_epi64(s[0], s[1]), _mm_unpacklo_epi64(s[2], s[3]));
                } else {
                    std::uint32_t s[4];
                    for (int k = 0; k < 4; ++k, fu += du, fw += dw)
                        s[k] = *at(fu, fw);
                    p = _mm_set_epi32(static_cast<int>(s[3]), static_cast<int>(s[2]), static_cast<int>(s[1]),
                                      static_cast<int>(s[0]));
                }
                if (!plain) p = Modulate4(p, factors);
                // Clear texels (the corners of most sprites) leave the row as it is, opaque ones replace it.
                const int alphas =
                    _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_srli_epi32(p, 24), _mm_setzero_si128()));
                if (alphas == 0xFFFF) continue;
                auto* d = reinterpret_cast<__m128i*>(row + x);
                const int opaque =
                    _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(p, 24), _mm_set1_epi32(255)));
                _mm_storeu_si128(d, opaque == 0xFFFF ? p : Over4(p, _mm_loadu_si128(d)));
            }
#endif
            for (; x <= xe; ++x, fu += du, fw += dw) {
                const std::uint32_t* p = at(fu, fw);
                std::uint32_t texel;
                if constexpr (FILTERED) {
                    const auto fx = static_cast<std::uint32_t>((fu >> 8) & 255),
                               fy = static_cast<std::uint32_t>((fw >> 8) & 255);
                    texel = Lerp(Lerp(p[0], p[1], fx), Lerp(p[pitch], p[pitch + 1], fx), fy);
                } else {
                    texel = *p;
                }
                row[x] = Over(tint(texel), row[x]);
            }
            return;
        }
        for (; x <= xe; ++x, fu += du, fw += dw)
            row[x] = Over(tint(FILTERED ? Bilinear(fu, fw) : Nearest(fu, fw)), row[x]);
    }
};

struct Plane {
    float dx = 0, dy = 0, at0 = 0;  // value = at0 + dx * x + dy * y
    float At(float x, float y) const { return at0 + dx * x + dy * y; }
};

}  // namespace

bool SoftwareRaster::ReadRGBA(const SDL_Surface* surface, std::vector<std::uint8_t>& rgba) {
    rgba.resize(static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h) * 4);
    return SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                             SDL_PIXELFORMAT_RGBA32, rgba.data(), surface->w * 4) == 0;
}

std::unique_ptr<SoftwareRaster::Texture> SoftwareRaster::MakeTexture(const SDL_Surface* surface) {
    if (!surface || surface->format->format != SDL_PIXELFORMAT_ARGB8888 || surface->w <= 0 || surface->h <= 0)
        return nullptr;
    auto texture = std::make_unique<Texture>();
    texture->width = surface->w;
    texture->height = surface->h;
    texture->texels.resize(static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h));
    for (int y = 0; y < surface->h; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                   static_cast<std::ptrdiff_t>(y) * surface->pitch);
        std::uint32_t* out =
            texture->texels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->w);
        for (int x = 0; x < surface->w; ++x) {
            std::uint32_t p = row[x], a = p >> 24;
            out[x] = (a << 24) | (Scale4(p, a) & 0x00FFFFFFu);
        }
    }
    return texture;
}

SoftwareRaster::SoftwareRaster(SDL_Surface* target, int threads) : _target(target) {
    // Three quarters of the machine's threads, at most six: the game, its audio and the outside
    // services keep theirs.
    if (threads <= 0)
        threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency() * 3 / 4, 1u, 6u));
    // Bands under about 64 rows cost more to hand out than they save.
    threads = std::clamp(std::min(threads, target->h / 64), 1, 8);
    _bands = threads;  // set before any worker reads it
    for (int band = 1; band < threads; ++band)
        _workers.emplace_back([this, band] { Work(band); });
}

SoftwareRaster::~SoftwareRaster() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _start.notify_all();
    for (auto& t : _workers)
        t.join();
}

void SoftwareRaster::Clear(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    _queue.clear();  // covered anyway
    _vertices.clear();
    SDL_FillRect(_target, nullptr, SDL_MapRGBA(_target->format, r, g, b, a));
}

void SoftwareRaster::DrawTriangles(std::span<const SDL_Vertex> vertices, std::span<const int> indices,
                                   const Texture* texture) {
    const int n = static_cast<int>(vertices.size());
    const int base = static_cast<int>(_vertices.size());
    _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        _queue.push_back({base + a, base + b, base + c, texture});
    }
}

void SoftwareRaster::Flush() {
    if (_queue.empty()) return;
    if (!_workers.empty()) {
        {
            std::lock_guard lock(_mutex);
            _pending = static_cast<int>(_workers.size());
            ++_generation;
        }
        _start.notify_all();
    }
    Work(0);
    if (!_workers.empty()) {
        std::unique_lock lock(_mutex);
        _done.wait(lock, [this] { return _pending == 0; });
    }
    _queue.clear();
    _vertices.clear();
}

void SoftwareRaster::Work(int band) {
    auto draw = [&] { Band(band); };
    if (band == 0) {
        draw();
        return;
    }
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(_mutex);
            _start.wait(lock, [&] { return _stop || _generation != seen; });
            if (_stop) return;
            seen = _generation;
        }
        draw();
        {
            std::lock_guard lock(_mutex);
            if (--_pending == 0) _done.notify_one();
        }
    }
}

void SoftwareRaster::Band(int band) {
    for (const Queued& q : _queue)
        Triangle(_vertices[static_cast<std::size_t>(q.a)], _vertices[static_cast<std::size_t>(q.b)],
                 _vertices[static_cast<std::size_t>(q.c)], q.texture, band);
}

void SoftwareRaster::Triangle(const SDL_Vertex& va, const SDL_Vertex& vb, const SDL_Vertex& vc,
                              const Texture* texture, int band) {
    const SDL_Vertex* v[3] = {&va, &vb, &vc};
    const int width = _target->w, height = _target->h;
    const float minY = std::min({va.position.y, vb.position.y, vc.position.y});
    const float maxY = std::max({va.position.y, vb.position.y, vc.position.y});
    const int rowFirst = std::max(0, static_cast<int>(std::ceil(std::max(minY, -1.0f) - 0.5f)));
    const int rowLast = std::min(height - 1, static_cast<int>(std::floor(std::min(maxY, 1e7f) - 0.5f)));
    if (rowFirst > rowLast) return;
    // A short triangle may lie in other bands' stripes only: skip its set-up.
    if (rowLast - rowFirst < BAND_ROWS * _bands) {
        bool mine = false;
        for (int s0 = rowFirst / BAND_ROWS; s0 <= rowLast / BAND_ROWS && !mine; ++s0)
            mine = s0 % _bands == band;
        if (!mine) return;
    }
    float area = (v[1]->position.x - v[0]->position.x) * (v[2]->position.y - v[0]->position.y) -
                 (v[1]->position.y - v[0]->position.y) * (v[2]->position.x - v[0]->position.x);
    if (!(std::fabs(area) > 1e-9f)) return;  // degenerate, or not a number
    if (area < 0) {
        std::swap(v[1], v[2]);
        area = -area;
    }
    const float x0 = v[0]->position.x, y0 = v[0]->position.y;
    const float ex1 = v[1]->position.x - x0, ey1 = v[1]->position.y - y0;
    const float ex2 = v[2]->position.x - x0, ey2 = v[2]->position.y - y0;
    auto plane = [&](float f0, float f1, float f2) {
        Plane p;
        p.dx = ((f1 - f0) * ey2 - (f2 - f0) * ey1) / area;
        p.dy = ((f2 - f0) * ex1 - (f1 - f0) * ex2) / area;
        p.at0 = f0 - p.dx * x0 - p.dy * y0;
        return p;
    };

    // Edge i runs from v[i] to v[i + 1]; inside is A x + B y + C > 0. Written so that the shared edge
    // of two triangles gives exactly negated coefficients, so a pixel on it goes to one of them.
    float A[3], B[3], C[3];
    for (int i = 0; i < 3; ++i) {
        const SDL_FPoint p = v[i]->position, q = v[(i + 1) % 3]->position;
        A[i] = p.y - q.y;
        B[i] = q.x - p.x;
        C[i] = p.x * q.y - p.y * q.x;
    }

    const SDL_Color c0 = v[0]->color, c1 = v[1]->color, c2 = v[2]->color;
    const bool uniform = c0.r == c1.r && c0.r == c2.r && c0.g == c1.g && c0.g == c2.g && c0.b == c1.b &&
                         c0.b == c2.b && c0.a == c1.a && c0.a == c2.a;
    Plane pr, pg, pb, pa;
    if (!uniform) {
        pr = plane(c0.r, c1.r, c2.r);
        pg = plane(c0.g, c1.g, c2.g);
        pb = plane(c0.b, c1.b, c2.b);
        pa = plane(c0.a, c1.a, c2.a);
    }
    // Uniform colour as premultiplied factors (untextured: the source pixel itself).
    const std::uint32_t ua = c0.a, ur = Mul(c0.r, ua), ug = Mul(c0.g, ua), ub = Mul(c0.b, ua);
    const std::uint32_t flat = ua << 24 | ur << 16 | ug << 8 | ub;

    Plane pu, pv;
    bool bilinear = false;
    int clip[4] = {0, 0, 0, 0};  // texel rectangle: x0, y0, x1, y1
    if (texture) {
        float u0 = 1e9f, u1 = -1e9f, w0 = 1e9f, w1 = -1e9f;
        for (const SDL_Vertex* p : v) {
            u0 = std::min(u0, p->tex_coord.x), u1 = std::max(u1, p->tex_coord.x);
            w0 = std::min(w0, p->tex_coord.y), w1 = std::max(w1, p->tex_coord.y);
        }
        const float fw = static_cast<float>(texture->width), fh = static_cast<float>(texture->height);
        auto texel = [](float f) { return static_cast<int>(std::floor(std::clamp(f, -1e6f, 1e6f))); };
        clip[0] = std::clamp(texel(u0 * fw + 0.01f), 0, texture->width - 1);
        clip[1] = std::clamp(texel(w0 * fh + 0.01f), 0, texture->height - 1);
        clip[2] = std::clamp(texel(u1 * fw - 0.01f), clip[0], texture->width - 1);
        clip[3] = std::clamp(texel(w1 * fh - 0.01f), clip[1], texture->height - 1);
        pu = plane(v[0]->tex_coord.x * fw, v[1]->tex_coord.x * fw, v[2]->tex_coord.x * fw);
        pv = plane(v[0]->tex_coord.y * fh, v[1]->tex_coord.y * fh, v[2]->tex_coord.y * fh);
        // Under half a texel per pixel in area (over 1.4 times magnified): the texture is magnified, so
        // filter it.
        bilinear = std::fabs(pu.dx * pv.dy - pu.dy * pv.dx) < 0.5f;
    }

    for (int y = rowFirst; y <= rowLast; ++y) {
        if ((y / BAND_ROWS) % _bands != band) {
            y = ((y / BAND_ROWS) + 1) * BAND_ROWS - 1;  // on to the next stripe
            continue;
        }
        const float yc = static_cast<float>(y) + 0.5f;
        int xs = 0, xe = width - 1;
        bool skip = false;
        for (int i = 0; i < 3 && !skip; ++i) {
            const float k = B[i] * yc + C[i];
            if (A[i] > 0) {
                const float t = std::clamp(-k / A[i], -1e7f, 1e7f);  // inside from x + 0.5 >= t (left edge)
                xs = std::max(xs, static_cast<int>(std::ceil(t - 0.5f)));
            } else if (A[i] < 0) {
                const float t = std::clamp(-k / A[i], -1e7f, 1e7f);  // inside while x + 0.5 < t (right edge)
                xe = std::min(xe, static_cast<int>(std::ceil(t - 0.5f)) - 1);
            } else if (!(k > 0 || (k == 0 && B[i] > 0))) {
                skip = true;
            }
        }
        if (skip || xs > xe) continue;
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(_target->pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * _target->pitch);
        const float xc = static_cast<float>(xs) + 0.5f;
        if (!texture && uniform) {
            int x = xs;
#if defined(__SSE2__)
            const __m128i src = _mm_set1_epi32(static_cast<int>(flat));
            for (; x + 3 <= xe; x += 4) {
                auto* d = reinterpret_cast<__m128i*>(row + x);
                _mm_storeu_si128(d, Over4(src, _mm_loadu_si128(d)));
            }
#endif
            for (; x <= xe; ++x)
                row[x] = Over(flat, row[x]);
            continue;
        }
        // Fixed point 16.16 steps along the span.
        auto fixed = [](float f) {
            return static_cast<std::int32_t>(std::clamp(f, -30000.0f, 30000.0f) * 65536.0f);
        };
        std::int32_t r = 0, g = 0, b = 0, a = 0, dr = 0, dg = 0, db = 0, da = 0;
        if (!uniform) {
            r = fixed(pr.At(xc, yc)), dr = fixed(pr.dx);
            g = fixed(pg.At(xc, yc)), dg = fixed(pg.dx);
            b = fixed(pb.At(xc, yc)), db = fixed(pb.dx);
            a = fixed(pa.At(xc, yc)), da = fixed(pa.dx);
        }
        auto colour = [&](std::uint32_t& ca, std::uint32_t& cr, std::uint32_t& cg, std::uint32_t& cb) {
            ca = static_cast<std::uint32_t>(std::clamp(a >> 16, 0, 255));
            cr = Mul(static_cast<std::uint32_t>(std::clamp(r >> 16, 0, 255)), ca);
            cg = Mul(static_cast<std::uint32_t>(std::clamp(g >> 16, 0, 255)), ca);
            cb = Mul(static_cast<std::uint32_t>(std::clamp(b >> 16, 0, 255)), ca);
            r += dr, g += dg, b += db, a += da;
        };
        if (!texture) {
            for (int x = xs; x <= xe; ++x) {
                std::uint32_t ca, cr, cg, cb;
                colour(ca, cr, cg, cb);
                row[x] = Over(ca << 24 | cr << 16 | cg << 8 | cb, row[x]);
            }
            continue;
        }
        const float half = bilinear ? 0.5f : 0.0f;
        const std::int32_t u = fixed(pu.At(xc, yc) - half), du = fixed(pu.dx);
        const std::int32_t w = fixed(pv.At(xc, yc) - half), dw = fixed(pv.dx);
        Span span{row, xs, xe, u, du, w, dw, *texture, clip[0], clip[1], clip[2], clip[3]};
        if (!uniform) {
            for (int x = xs; x <= xe; ++x) {
                std::uint32_t ca, cr, cg, cb;
                colour(ca, cr, cg, cb);
                const std::int32_t k = x - xs;
                const std::uint32_t p =
                    bilinear ? span.Bilinear(u + k * du, w + k * dw) : span.Nearest(u + k * du, w + k * dw);
                row[x] = Over(Modulate(p, ca, cr, cg, cb), row[x]);
            }
        } else if (bilinear) {
            span.Draw<true>(ua, ur, ug, ub);
        } else {
            span.Draw<false>(ua, ur, ug, ub);
        }
    }
}

}  // namespace engine
