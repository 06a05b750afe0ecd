#include "SdlRenderer.h"

#include "OffscreenRenderer.h"
#include "SdlFonts.h"

#include "Log.h"
#include "platform/FileWrite.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <iterator>

namespace pellora {

namespace {

// Rounds a pixel size up to the next step of 2^(1/4), so nearby sizes share one raster.
int bucket(float size) {
    if (size <= 8) return 8;
    float step = std::ceil(std::log2(size) * 4.f) / 4.f;
    return static_cast<int>(std::ceil(std::exp2(step)));
}

Uint8 byte(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface)
    : renderer_(renderer), surface_(surface) {
    if (!TTF_WasInit() && TTF_Init() != 0) Log::error("SDL_ttf cannot start: {}", TTF_GetError());
    fontsReady_ = true;
    for (int i = 0; i < 2; ++i) {
        const FontFace face = i == 0 ? FontFace::RoundBold : FontFace::Gothic;
        fontFiles_[i] = sdlFontFile(face);
        if (fontFiles_[i].empty()) {
            Log::error("font {} not found (install fonts-nanum)", sdlFontFileName(face));
            fontsReady_ = false;
        }
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    updateViewport();
    // The text cache's entries are made here, with room for their keys, and then only reused.
    texts_.reserve(kTextLines);
    spareTexts_.reserve(kTextLines);
    for (std::size_t i = 0; i < kTextLines; ++i) {
        auto node = texts_.extract(texts_.try_emplace(std::to_string(i)).first);
        node.key().reserve(kTextKeyReserve);
        spareTexts_.push_back(std::move(node));
    }
    scratch_.reserve(kTextKeyReserve);
}

SdlRenderer::~SdlRenderer() {
    for (auto& [key, c] : sprites_)
        SDL_DestroyTexture(c.texture);
    for (auto& [key, p] : pieces_)
        if (p.texture) SDL_DestroyTexture(p.texture);
    for (auto& [key, c] : texts_)
        SDL_DestroyTexture(c.texture);
    for (auto& [key, f] : fonts_)
        TTF_CloseFont(f);
    SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SdlRenderer::updateViewport() {
    SDL_GetRendererOutputSize(renderer_, &outW_, &outH_);
    scale_ = std::min(outW_ / kReferenceWidth, outH_ / kReferenceHeight);
    offsetX_ = (outW_ - kReferenceWidth * scale_) / 2;
    offsetY_ = (outH_ - kReferenceHeight * scale_) / 2;
}

Vector2 SdlRenderer::outputSize() const {
    return {static_cast<float>(outW_), static_cast<float>(outH_)};
}

SDL_FRect SdlRenderer::toOutput(const Rect& r) const {
    return {offsetX_ + r.x * scale_, offsetY_ + r.y * scale_, r.w * scale_, r.h * scale_};
}

void SdlRenderer::beginFrame(Color clear) {
    ++frame_;
    SDL_RenderSetClipRect(renderer_, nullptr);
    updateViewport();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (clear.a < 1) {
        SDL_RenderClear(renderer_);
        fillRect({0, 0, kReferenceWidth, kReferenceHeight}, clear);
        return;
    }
    // An opaque background replaces what is under it: filled without blending, which the software
    // renderer does as a plain copy instead of a per-pixel blend of the whole screen, and over a
    // frame cleared only where the fill may not reach.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    clearAroundCanvas();
    fillRect({0, 0, kReferenceWidth, kReferenceHeight}, clear);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::clearAroundCanvas() {
    // The fill surely covers the canvas less a pixel on each side (a renderer rounds a fractional
    // edge by less than that); everything outside that is cleared, as a whole clear would have.
    const SDL_FRect canvas = toOutput({0, 0, kReferenceWidth, kReferenceHeight});
    const int x0 = std::clamp(static_cast<int>(std::ceil(canvas.x)) + 1, 0, outW_);
    const int y0 = std::clamp(static_cast<int>(std::ceil(canvas.y)) + 1, 0, outH_);
    const int x1 = std::clamp(static_cast<int>(std::floor(canvas.x + canvas.w)) - 1, x0, outW_);
    const int y1 = std::clamp(static_cast<int>(std::floor(canvas.y + canvas.h)) - 1, y0, outH_);
    const SDL_Rect strips[4] = {
        {0, 0, outW_, y0}, {0, y1, outW_, outH_ - y1}, {0, y0, x0, y1 - y0}, {x1, y0, outW_ - x1, y1 - y0}};
    for (const SDL_Rect& strip : strips)
        if (strip.w > 0 && strip.h > 0) SDL_RenderFillRect(renderer_, &strip);
}

void SdlRenderer::fillRect(const Rect& rect, Color color) {
    SDL_FRect r = toOutput(rect);
    SDL_SetRenderDrawColor(renderer_, byte(color.r), byte(color.g), byte(color.b), byte(color.a));
    SDL_RenderFillRectF(renderer_, &r);
}

void SdlRenderer::setClipRect(const Rect* rect) {
    if (!rect) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_FRect r = toOutput(*rect);
    int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    int x1 = static_cast<int>(std::ceil(r.x + r.w)), y1 = static_cast<int>(std::ceil(r.y + r.h));
    // SDL treats an empty clip rectangle as "no clip", so an empty area clips to one outside pixel.
    SDL_Rect clip = x1 > x0 && y1 > y0 ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{-2, -2, 1, 1};
    SDL_RenderSetClipRect(renderer_, &clip);
}

std::size_t SdlRenderer::SpriteKeyHash::operator()(const SpriteKey& k) const noexcept {
    const std::size_t h = std::hash<const SpriteData*>{}(k.sprite);
    return h ^ (static_cast<std::size_t>(k.w) * 0x9E3779B1u + static_cast<std::size_t>(k.h) * 0x85EBCA77u);
}

SdlRenderer::Opacity::Opacity(SDL_Surface& surface) {
    const SDL_PixelFormat& format = *surface.format;
    if (format.Amask == 0) {
        whole_ = true;
        return;
    }
    if (format.BytesPerPixel != 4) return; // other layouts are never taken for opaque
    if (SDL_MUSTLOCK(&surface) && SDL_LockSurface(&surface) != 0) return;
    rowStarts_.reserve(static_cast<std::size_t>(surface.h) + 1);
    bool whole = true;
    for (int y = 0; y < surface.h; ++y) {
        rowStarts_.push_back(static_cast<std::uint32_t>(runs_.size()));
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) + y * surface.pitch);
        for (int x = 0; x < surface.w;) {
            if ((row[x] & format.Amask) != format.Amask) {
                whole = false;
                ++x;
                continue;
            }
            const int begin = x;
            while (x < surface.w && (row[x] & format.Amask) == format.Amask)
                ++x;
            runs_.push_back({begin, x});
        }
    }
    rowStarts_.push_back(static_cast<std::uint32_t>(runs_.size()));
    if (SDL_MUSTLOCK(&surface)) SDL_UnlockSurface(&surface);
    if (whole) {
        whole_ = true;
        rowStarts_ = {};
        runs_ = {};
    }
}

bool SdlRenderer::Opacity::opaque(const SDL_Rect& area) const {
    if (whole_) return true;
    if (area.x < 0 || area.y < 0 || area.w <= 0 || area.h <= 0 ||
        static_cast<std::size_t>(area.y) + static_cast<std::size_t>(area.h) >= rowStarts_.size())
        return false;
    for (int y = area.y; y < area.y + area.h; ++y) {
        bool covered = false;
        for (std::uint32_t i = rowStarts_[y]; i < rowStarts_[y + 1] && runs_[i].begin <= area.x; ++i)
            if (runs_[i].end >= area.x + area.w) {
                covered = true;
                break;
            }
        if (!covered) return false;
    }
    return true;
}

std::size_t SdlRenderer::PieceKeyHash::operator()(const PieceKey& k) const noexcept {
    std::size_t h = SpriteKeyHash{}(k.raster);
    for (const int v : {k.x, k.y, k.srcW, k.srcH, k.w, k.h})
        h = h * 0x100000001B3u ^ static_cast<std::size_t>(v);
    return h;
}

void SdlRenderer::chooseBlend(SDL_Texture* texture, bool opaque, Uint8 alpha) {
    SDL_SetTextureBlendMode(texture, opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

const SdlRenderer::Cached& SdlRenderer::spriteRaster(const Sprite& sprite, int w, int h) {
    const SpriteKey key{sprite.get(), w, h};
    auto it = sprites_.find(key);
    if (it != sprites_.end()) {
        it->second.lastUsed = frame_;
        return it->second;
    }
    Cached made{nullptr, w, h, frame_, sprite, {}};
    if (SDL_RWops* rw = SDL_RWFromFile(sprite->file.c_str(), "rb")) {
        SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, w, h);
        SDL_RWclose(rw);
        if (surface) {
            made.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            if (made.texture) made.opacity = Opacity(*surface);
            SDL_FreeSurface(surface);
        }
    }
    if (!made.texture) Log::warn("cannot draw sprite {}: {}", sprite->path, IMG_GetError());
    return sprites_.insert_or_assign(key, std::move(made)).first->second;
}

void SdlRenderer::drawSprite(const Sprite& sprite, const SpriteDraw& d) {
    if (!sprite) return;
    SDL_FRect dst = toOutput(d.dst);
    if (dst.w < 0.5f || dst.h < 0.5f) return;
    if (dst.x > outW_ + dst.w + dst.h || dst.y > outH_ + dst.w + dst.h || dst.x + dst.w < -dst.h ||
        dst.y + dst.h < -dst.w)
        return; // off screen, even when rotated
    // A sprite drawn unturned at one whole-pixel size for half a second (a still button, a logo, a
    // kind of monster) gets a raster of that size at whole pixels, so its copy is a plain blend
    // with no stretching. Sizes that change (tweens, one sprite drawn at several sizes) share the
    // rasters of the size steps, so they are not rasterised again and again.
    const int w = static_cast<int>(std::lround(dst.w)), h = static_cast<int>(std::lround(dst.h));
    LastSize& last = lastSizes_[sprite.get()];
    if (last.frame != frame_) {
        const bool kept = last.frame + 1 == frame_ && last.single && last.w == w && last.h == h;
        last = {w, h, frame_, true, kept ? last.steadyFrames + 1 : 0};
    } else if (last.w != w || last.h != h) {
        last.single = false;
    }
    const bool still = d.rotation == 0 && last.single && last.steadyFrames >= kSteadyFrames;
    if (still) dst = {std::round(dst.x), std::round(dst.y), static_cast<float>(w), static_cast<float>(h)};
    const Cached& raster =
        still ? spriteRaster(sprite, w, h) : spriteRaster(sprite, bucket(dst.w), bucket(dst.h));
    SDL_Texture* texture = raster.texture;
    if (!texture) return;
    // SDL turns or flips a copy through a stretched copy of the raster at the drawn size that it
    // makes and frees each time (a flake of the snowfall, every frame); that copy is kept instead.
    const bool turned = d.rotation != 0 || d.flipX || d.flipY;
    if (software_ && turned) {
        int texW = 0, texH = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH);
        const int fw = static_cast<int>(dst.w), fh = static_cast<int>(dst.h);
        if (fw >= 1 && fh >= 1 && (fw != texW || fh != texH))
            if (const Piece* piece = stretchedPiece(sprite, raster, {0, 0, texW, texH}, fw, fh))
                texture = piece->texture;
    }
    SDL_SetTextureColorMod(texture, byte(d.tint.r), byte(d.tint.g), byte(d.tint.b));
    SDL_SetTextureAlphaMod(texture, byte(d.tint.a));
    // A turned or flipped copy goes another way in SDL, one that treats a copy unlike a blend.
    chooseBlend(texture, raster.opacity.whole() && d.rotation == 0 && !d.flipX && !d.flipY, byte(d.tint.a));
    SDL_FPoint centre{d.pivot.x * dst.w, d.pivot.y * dst.h};
    int flip = (d.flipX ? SDL_FLIP_HORIZONTAL : 0) | (d.flipY ? SDL_FLIP_VERTICAL : 0);
    // The screen's y axis points down, so a counter-clockwise turn is a negative SDL angle.
    SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, -d.rotation, &centre,
                      static_cast<SDL_RendererFlip>(flip));
}

void SdlRenderer::drawSpriteRegion(const Sprite& sprite, const SpriteRegionDraw& d) {
    if (!sprite || d.src.w <= 0 || d.src.h <= 0) return;
    // Snapped to whole output pixels so that neighbouring pieces share their edges exactly.
    SDL_FRect out = toOutput(d.dst);
    const float x0 = std::round(out.x), y0 = std::round(out.y);
    SDL_FRect dst{x0, y0, std::round(out.x + out.w) - x0, std::round(out.y + out.h) - y0};
    if (dst.w < 1 || dst.h < 1 || dst.x >= outW_ || dst.y >= outH_ || dst.x + dst.w <= 0 ||
        dst.y + dst.h <= 0)
        return;
    const int w = bucket(sprite->width * d.rasterScale * scale_),
              h = bucket(sprite->height * d.rasterScale * scale_);
    const Cached& raster = spriteRaster(sprite, w, h);
    SDL_Texture* texture = raster.texture;
    if (!texture) return;
    // SDL_image keeps the picture's aspect, so the raster may be narrower than asked: cut by its size.
    int texW = 0, texH = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH);
    const float kx = texW / sprite->width, ky = texH / sprite->height;
    const int sx0 = static_cast<int>(std::lround(d.src.x * kx)),
              sy0 = static_cast<int>(std::lround(d.src.y * ky));
    const int sx1 = static_cast<int>(std::lround((d.src.x + d.src.w) * kx));
    const int sy1 = static_cast<int>(std::lround((d.src.y + d.src.h) * ky));
    if (sx1 <= sx0 || sy1 <= sy0) return;
    SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
    const int dstW = static_cast<int>(dst.w), dstH = static_cast<int>(dst.h);
    const Piece* piece = software_ && (src.w != dstW || src.h != dstH)
                             ? stretchedPiece(sprite, raster, src, dstW, dstH)
                             : nullptr;
    if (piece) {
        texture = piece->texture;
        src = {0, 0, dstW, dstH};
    }
    SDL_SetTextureColorMod(texture, byte(d.tint.r), byte(d.tint.g), byte(d.tint.b));
    SDL_SetTextureAlphaMod(texture, byte(d.tint.a));
    // The middle of a sliced panel or button is most of its pixels, and usually opaque.
    chooseBlend(texture, piece ? piece->opaque : raster.opacity.opaque(src), byte(d.tint.a));
    SDL_RenderCopyF(renderer_, texture, &src, &dst);
}

const SdlRenderer::Piece* SdlRenderer::stretchedPiece(const Sprite& sprite, const Cached& raster,
                                                      const SDL_Rect& src, int w, int h) {
    const PieceKey key{{sprite.get(), raster.w, raster.h}, src.x, src.y, src.w, src.h, w, h};
    auto [it, fresh] = pieces_.try_emplace(key);
    Piece& piece = it->second;
    if (fresh) {
        piece.opaque = raster.opacity.opaque(src);
        piece.sprite = sprite;
    }
    if (fresh || piece.lastUsed + 1 < frame_) piece.firstUsed = frame_;
    piece.lastUsed = frame_;
    if (piece.texture) return &piece;
    if (piece.failed || frame_ - piece.firstUsed < kSteadyFrames) return nullptr;
    // Stretched by the renderer itself into a target of the piece's size, copying (no blending, no
    // tint), so the piece holds the raster's pixels as the stretched draw would sample them.
    piece.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    bool copied = false;
    if (piece.texture && SDL_SetRenderTarget(renderer_, piece.texture) == 0) {
        SDL_SetTextureColorMod(raster.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(raster.texture, 255);
        SDL_SetTextureBlendMode(raster.texture, SDL_BLENDMODE_NONE);
        const SDL_Rect whole{0, 0, w, h};
        copied = SDL_RenderCopy(renderer_, raster.texture, &src, &whole) == 0;
        SDL_SetRenderTarget(renderer_, nullptr);
    }
    if (copied) return &piece;
    // A piece that cannot be made is remembered as such, and its part is drawn stretched.
    Log::warn("cannot stretch a piece of sprite {}: {}", sprite->path, SDL_GetError());
    if (piece.texture) SDL_DestroyTexture(piece.texture);
    piece.texture = nullptr;
    piece.failed = true;
    return nullptr;
}

TTF_Font* SdlRenderer::font(FontFace face, int pixelSize) {
    int index = face == FontFace::RoundBold ? 0 : 1;
    auto key = std::make_pair(index, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = fontFiles_[index].empty() ? nullptr : TTF_OpenFont(fontFiles_[index].c_str(), pixelSize);
    if (!f && !fontFiles_[index].empty()) Log::warn("cannot open {}: {}", fontFiles_[index], TTF_GetError());
    fonts_[key] = f;
    return f;
}

Vector2 SdlRenderer::measureText(std::string_view utf8, const TextStyle& style) {
    int px = std::max(1, static_cast<int>(std::lround(style.size * scale_)));
    TTF_Font* f = font(style.face, px);
    if (!f) return {0, style.size};
    int w = 0, h = 0;
    scratch_.assign(utf8);
    if (!scratch_.empty()) TTF_SizeUTF8(f, scratch_.c_str(), &w, &h);
    return {w / scale_, TTF_FontLineSkip(f) / scale_};
}

void SdlRenderer::drawText(std::string_view utf8, Vector2 topLeft, const TextStyle& style) {
    if (utf8.empty()) return;
    int px = std::max(1, static_cast<int>(std::lround(style.size * scale_)));
    TTF_Font* f = font(style.face, px);
    if (!f) return;
    // The software renderer blends a tinted copy in its slow general loop, so there a line is
    // rasterised in its colour and drawn untinted; other renderers tint one white raster.
    const Uint8 r = byte(style.color.r), g = byte(style.color.g), b = byte(style.color.b);
    const SDL_Color ink = software_ ? SDL_Color{r, g, b, 255} : SDL_Color{255, 255, 255, 255};
    // The key is built in a kept string and ends with the text itself, NUL-terminated for SDL_ttf.
    scratch_.clear();
    fmt::format_to(std::back_inserter(scratch_), "{}:{}:{:02x}{:02x}{:02x}:", static_cast<int>(style.face),
                   px, ink.r, ink.g, ink.b);
    const std::size_t textStart = scratch_.size();
    scratch_.append(utf8);
    Cached* cached = nullptr;
    if (auto it = texts_.find(scratch_); it != texts_.end()) {
        cached = &it->second;
    } else {
        SDL_Surface* surface = TTF_RenderUTF8_Blended(f, scratch_.c_str() + textStart, ink);
        Cached c;
        if (surface) {
            c.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            c.w = surface->w;
            c.h = surface->h;
            SDL_FreeSurface(surface);
        }
        cached = &cacheText(c);
    }
    cached->lastUsed = frame_;
    if (!cached->texture) return;
    if (software_)
        SDL_SetTextureColorMod(cached->texture, 255, 255, 255);
    else
        SDL_SetTextureColorMod(cached->texture, r, g, b);
    SDL_SetTextureAlphaMod(cached->texture, byte(style.color.a));
    SDL_FRect dst{offsetX_ + topLeft.x * scale_, offsetY_ + topLeft.y * scale_, static_cast<float>(cached->w),
                  static_cast<float>(cached->h)};
    SDL_RenderCopyF(renderer_, cached->texture, nullptr, &dst);
}

SdlRenderer::Cached& SdlRenderer::cacheText(const Cached& line) {
    // A new line takes a spare entry; when there is none, the entry of the line drawn longest ago
    // (if not this frame). Either way its node and its key's memory are reused, so counters that
    // change all the time do not allocate here (SDL_ttf and SDL still make the new raster).
    if (spareTexts_.empty()) {
        auto oldest = texts_.end();
        for (auto it = texts_.begin(); it != texts_.end(); ++it)
            if (it->second.lastUsed < frame_ &&
                (oldest == texts_.end() || it->second.lastUsed < oldest->second.lastUsed))
                oldest = it;
        if (oldest == texts_.end()) return texts_.insert_or_assign(scratch_, line).first->second;
        SDL_DestroyTexture(oldest->second.texture);
        spareTexts_.push_back(texts_.extract(oldest));
    }
    auto node = std::move(spareTexts_.back());
    spareTexts_.pop_back();
    node.key().assign(scratch_);
    node.mapped() = line;
    return texts_.insert(std::move(node)).position->second;
}

void SdlRenderer::evict() {
    // Keep what was drawn in the last ~5 seconds; rasters are cheap to remake. Dropped text
    // entries go back to the spares.
    const std::uint64_t keep = 300;
    auto old = [&](const Cached& c) { return frame_ - c.lastUsed > keep; };
    if (sprites_.size() >= kSpriteRasters)
        for (auto it = sprites_.begin(); it != sprites_.end();) {
            if (!old(it->second)) {
                ++it;
                continue;
            }
            SDL_DestroyTexture(it->second.texture);
            it = sprites_.erase(it);
        }
    // Pieces (made or still counting their steady frames) go as the rasters do; the entries of sizes
    // that came and went are kept meanwhile, so a size seen again allocates nothing.
    if (pieces_.size() >= kPieces)
        std::erase_if(pieces_, [&](auto& entry) {
            if (frame_ - entry.second.lastUsed <= keep) return false;
            if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
            return true;
        });
    if (sprites_.size() >= kSpriteRasters || lastSizes_.size() >= kSpriteRasters)
        std::erase_if(lastSizes_, [&](const auto& entry) { return frame_ - entry.second.frame > keep; });
    if (texts_.size() >= kTextLines)
        for (auto it = texts_.begin(); it != texts_.end();) {
            if (!old(it->second)) {
                ++it;
                continue;
            }
            SDL_DestroyTexture(it->second.texture);
            auto node = texts_.extract(it++);
            node.mapped() = {};
            spareTexts_.push_back(std::move(node));
        }
}

void SdlRenderer::endFrame() {
    // Letterbox bars over anything drawn past the reference canvas.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (offsetX_ > 0) {
        SDL_FRect l{0, 0, offsetX_, static_cast<float>(outH_)},
            r{outW_ - offsetX_, 0, offsetX_, static_cast<float>(outH_)};
        SDL_RenderFillRectF(renderer_, &l);
        SDL_RenderFillRectF(renderer_, &r);
    }
    if (offsetY_ > 0) {
        SDL_FRect t{0, 0, static_cast<float>(outW_), offsetY_},
            b{0, outH_ - offsetY_, static_cast<float>(outW_), offsetY_};
        SDL_RenderFillRectF(renderer_, &t);
        SDL_RenderFillRectF(renderer_, &b);
    }
    if (frame_ % 60 == 0) evict();
}

bool SdlRenderer::saveScreenshot(const std::string& path) {
    SDL_Surface* shot = surface_;
    bool owned = false;
    if (!shot) {
        shot = SDL_CreateRGBSurfaceWithFormat(0, outW_, outH_, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!shot || SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                          shot->pitch) != 0) {
            Log::error("cannot read the frame: {}", SDL_GetError());
            if (shot) SDL_FreeSurface(shot);
            return false;
        }
        owned = true;
    }
    // The PNG is made in memory and written by writeWholeFile, which sees a full disk.
    std::string png;
    SDL_RWops* sink = SDL_AllocRW();
    bool ok = sink != nullptr;
    if (sink) {
        sink->hidden.unknown.data1 = &png;
        sink->size = [](SDL_RWops*) -> Sint64 { return -1; };
        sink->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
        sink->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
        sink->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
            static_cast<std::string*>(rw->hidden.unknown.data1)
                ->append(static_cast<const char*>(data), size * count);
            return count;
        };
        sink->close = [](SDL_RWops* rw) {
            SDL_FreeRW(rw);
            return 0;
        };
        ok = IMG_SavePNG_RW(shot, sink, 1) == 0;
        if (!ok) Log::error("cannot encode {}: {}", path, IMG_GetError());
    }
    if (owned) SDL_FreeSurface(shot);
    std::string error;
    if (ok && !writeWholeFile(path, png, error)) {
        Log::error("cannot write {}: {}", path, error);
        ok = false;
    }
    return ok;
}

std::optional<std::uint32_t> SdlRenderer::pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return std::nullopt;
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], surface_->format, &r, &g, &b, &a);
    return std::uint32_t{a} << 24 | std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
}

std::optional<std::uint32_t> offscreenPixel(const Renderer& renderer, int x, int y) {
    const auto* sdl = dynamic_cast<const SdlRenderer*>(&renderer);
    return sdl ? sdl->pixel(x, y) : std::nullopt;
}

std::unique_ptr<Renderer> makeOffscreenRenderer(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        Log::error("cannot make an offscreen picture: {}", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        Log::error("cannot make the software renderer: {}", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::make_unique<SdlRenderer>(renderer, surface);
}

} // namespace pellora
