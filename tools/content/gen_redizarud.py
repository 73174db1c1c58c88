#!/usr/bin/python3
"""Generates Data/Redizarud: calm full-screen landscapes painted from noise,
each with its 58 x 58 list icon and descriptor."""
import numpy as np
from PIL import Image, ImageFilter
from common import data_path, write_descriptor

W, H = 1920, 1080
rng = np.random.default_rng(7)


def hexrgb(h):
    h = h.lstrip("#")
    return np.array([int(h[i:i + 2], 16) for i in (0, 2, 4)], dtype=np.float64)


def gradient(stops):
    """Vertical gradient: stops are (y fraction, colour)."""
    ys = np.linspace(0, 1, H)
    img = np.zeros((H, W, 3))
    pos = [s[0] for s in stops]
    for c in range(3):
        col = np.interp(ys, pos, [hexrgb(s[1])[c] for s in stops])
        img[:, :, c] = col[:, None]
    return img


def noise1d(n, seed, octaves=6, base=4, persistence=0.5):
    r = np.random.default_rng(seed)
    out = np.zeros(n)
    amp, freq, total = 1.0, base, 0.0
    x = np.linspace(0, 1, n)
    for _ in range(octaves):
        pts = r.uniform(-1, 1, freq + 2)
        xp = np.linspace(0, 1, freq + 2)
        # smooth interpolation between random points
        out += amp * np.interp(x, xp, pts) if freq > 64 else amp * smooth_interp(x, xp, pts)
        total += amp
        amp *= persistence
        freq *= 2
    return out / total


def smooth_interp(x, xp, fp):
    idx = np.clip(np.searchsorted(xp, x) - 1, 0, len(xp) - 2)
    t = (x - xp[idx]) / (xp[idx + 1] - xp[idx])
    t = t * t * (3 - 2 * t)
    return fp[idx] * (1 - t) + fp[idx + 1] * t


def noise2d(seed, scales=((8, 1.0), (16, 0.5), (32, 0.25), (64, 0.12)), w=W, h=H, stretch=1.0):
    """Value noise; stretch > 1 draws features that are wider than high."""
    r = np.random.default_rng(seed)
    acc = np.zeros((h, w))
    total = 0
    for s, amp in scales:
        small = r.uniform(0, 255, (max(2, int(s * h / w * stretch)), max(2, s))).astype(np.uint8)
        big = np.asarray(Image.fromarray(small).resize((w, h), Image.BICUBIC), dtype=np.float64) / 255.0
        acc += amp * big
        total += amp
    return acc / total


def layer(img, ridge_y, color, alpha=1.0):
    """Fills everything below the ridge line with colour (soft 1.5 px edge)."""
    yy = np.arange(H)[:, None]
    mask = np.clip(yy - ridge_y[None, :] + 0.75, 0, 1.5) / 1.5 * alpha
    img[:] = img * (1 - mask[..., None]) + hexrgb(color) * mask[..., None]


def glow(img, cx, cy, radius, color, strength):
    yy, xx = np.mgrid[0:H, 0:W]
    d = np.sqrt((xx - cx) ** 2 + (yy - cy) ** 2) / radius
    g = np.exp(-d * d) * strength
    img[:] = img + (hexrgb(color) - img) * np.clip(g, 0, 1)[..., None]


def mix(a, b, t):
    return a * (1 - t) + b * t


def finish(img):
    img = img + rng.normal(0, 1.2, img.shape)  # fine grain against banding
    return Image.fromarray(np.clip(img, 0, 255).astype(np.uint8))


def bergsee():
    img = gradient([(0, "#2c3e6b"), (0.28, "#7f7fa8"), (0.45, "#f2b49b"), (0.55, "#fbd9a8"), (1, "#fbd9a8")])
    glow(img, 1250, 560, 260, "#fff1cf", 0.9)
    horizon = 620
    layers = [(430, 130, 11, "#9a94b4"), (480, 110, 12, "#7c7aa0"), (530, 80, 13, "#5d5f86"), (585, 50, 14, "#3f4a6b")]
    x = np.arange(W)
    for base, amp, seed, col in layers:
        ridge = base - amp * (0.6 + noise1d(W, seed, base=3))
        ridge = np.minimum(ridge, horizon)
        sky_part = img.copy()
        layer(img, ridge, col)
    # mirror everything above the horizon into the lake, rippled and darkened
    top = img[:horizon].copy()
    refl = top[::-1]
    rows = H - horizon
    out = np.zeros((rows, W, 3))
    for i in range(rows):
        src = min(i, refl.shape[0] - 1)
        shift = int(3 * np.sin(i * 0.35) * (i / rows + 0.2))
        out[i] = np.roll(refl[src], shift, axis=0)
    out = mix(out, hexrgb("#2e3d5c"), np.linspace(0.15, 0.55, rows)[:, None, None])
    img[horizon:] = out
    # a band of morning mist over the water line
    mist = noise2d(21)[..., None]
    yy = np.arange(H)[:, None, None]
    band = np.exp(-((yy - horizon + 10) / 70.0) ** 2) * (0.1 + 0.35 * mist)
    img[:] = mix(img, hexrgb("#f4dccd"), np.clip(band, 0, 0.45))
    # reeds in the foreground
    for k in range(90):
        x0 = rng.uniform(0, 520) if k % 2 else rng.uniform(1500, W)
        hgt = rng.uniform(60, 190)
        bend = rng.uniform(-25, 25)
        for t in np.linspace(0, 1, 120):
            px = int(x0 + bend * t * t)
            py = int(H - hgt * t)
            if 0 <= px < W - 2:
                img[py:py + 2, px:px + 3] = hexrgb("#1f2a3c")
    return img


def sternennacht():
    img = gradient([(0, "#03050d"), (0.55, "#0d1833"), (0.8, "#1d2f52"), (1, "#1d2f52")])
    # milky way: a soft noisy band across the sky
    yy, xx = np.mgrid[0:H, 0:W]
    d = (yy - (0.75 * H - 0.38 * xx)) / 170.0
    band = np.exp(-d * d) * (0.4 + 0.6 * noise2d(5, scales=((12, 1), (40, 0.6), (120, 0.4))))
    img[:] = mix(img, hexrgb("#8f9ccc"), np.clip(band * 0.45, 0, 1)[..., None])
    stars = np.zeros((H, W))
    n = 2600
    sx, sy = rng.integers(0, W, n), rng.integers(0, int(H * 0.8), n)
    stars[sy, sx] = rng.uniform(0.25, 1, n) ** 3
    bright = rng.integers(0, n, 60)
    stars_img = Image.fromarray((np.clip(stars, 0, 1) * 255).astype(np.uint8)).filter(ImageFilter.GaussianBlur(0.7))
    s = np.asarray(stars_img, dtype=np.float64) / 255.0 * 2.2
    big = np.zeros((H, W))
    big[sy[bright], sx[bright]] = 1
    b = np.asarray(Image.fromarray((big * 255).astype(np.uint8)).filter(ImageFilter.GaussianBlur(2.2)), dtype=np.float64) / 255.0 * 9
    img[:] = img + (np.clip(s + b, 0, 1)[..., None]) * (hexrgb("#fffbea") - img)
    glow(img, 960, 1150, 700, "#3b5b8a", 0.35)
    layer(img, 860 - 90 * (0.5 + noise1d(W, 31, base=2)), "#0a1224")
    layer(img, 960 - 60 * (0.5 + noise1d(W, 32, base=3)), "#050a16")
    # a few lit windows of a distant hut
    for wx in (1402, 1424):
        img[873:885, wx:wx + 10] = hexrgb("#ffcf7a")
    return img


def meer():
    img = gradient([(0, "#3b3f7a"), (0.25, "#a55c8f"), (0.45, "#f08a5d"), (0.58, "#ffc46b"), (1, "#ffc46b")])
    horizon = 640
    cl = noise2d(41, scales=((4, 1), (10, 0.6), (24, 0.3), (60, 0.15)), stretch=4)
    yy = np.arange(H)[:, None]
    cloud = np.clip((cl - 0.5) * 3.2, 0, 1) * np.clip((horizon - 60 - yy) / 300.0, 0, 1)
    img[:] = mix(img, hexrgb("#f7b7a3"), (cloud * 0.55)[..., None])
    glow(img, 760, horizon, 300, "#fff0c8", 0.85)
    # sun disc
    yy2, xx2 = np.mgrid[0:H, 0:W]
    disc = np.clip(70 - np.sqrt((xx2 - 760) ** 2 + (yy2 - horizon + 10) ** 2), 0, 1.5) / 1.5
    img[:] = mix(img, hexrgb("#fff6dc"), disc[..., None])
    rows = H - horizon
    sea = gradient([(0, "#f3a065"), (0.6, "#7a4d79"), (1, "#2e2f5e")])[:rows] if False else None
    ys = np.linspace(0, 1, rows)[:, None]
    base = mix(hexrgb("#e8906a"), hexrgb("#27305a"), ys ** 0.6)
    sea = np.repeat(base[:, None, :], W, axis=1) if base.ndim == 2 else base
    sea = np.broadcast_to(base[:, None, :], (rows, W, 3)).copy()
    # glitter path under the sun
    waves = noise2d(43, scales=((30, 1), (80, 0.7), (200, 0.5)), w=W, h=rows, stretch=12)
    xs = np.arange(W)[None, :]
    width = 60 + ys * 420
    path = np.exp(-((xs - 760) / width) ** 2)
    glit = np.clip((waves - 0.52) * 5, 0, 1) * path * 0.9
    sea = mix(sea, hexrgb("#ffe9b8"), np.clip(glit, 0, 1)[..., None])
    lines = np.clip((waves - 0.55) * 3, 0, 1) * 0.18
    sea = mix(sea, hexrgb("#f7c3a3"), lines[..., None])
    img[horizon:] = sea
    # sand in the foreground
    shore = 960 + 40 * noise1d(W, 44, base=2) - np.linspace(0, 70, W)
    layer(img, shore, "#c98f6d")
    layer(img, shore + 14, "#b47c5e")
    return img


def nebelwald():
    img = gradient([(0, "#c9d6cf"), (0.6, "#e7ece3"), (1, "#dfe6da")])
    glow(img, 1350, 120, 500, "#fff9e6", 0.5)
    xs = np.arange(W)
    for depth, (base, col, spacing, hmin, hmax) in enumerate([
            (700, "#aebfb6", 46, 120, 220), (760, "#8fa69a", 58, 170, 300), (850, "#6d8a7d", 90, 220, 400),
            (960, "#4b675b", 120, 300, 520), (1090, "#2f463c", 210, 420, 680)]):
        r = np.random.default_rng(60 + depth)
        ridge = np.full(W, float(H))
        x = -spacing
        while x < W + spacing:
            h = r.uniform(hmin, hmax)
            half = h * 0.22
            top = base - h
            ridge = np.minimum(ridge, np.where(np.abs(xs - x) < half, top + (np.abs(xs - x) / half) * h * 0.9
                                               + 6 * np.sin(np.abs(xs - x) * 0.5) * (np.abs(xs - x) / half), H))
            x += spacing * r.uniform(0.6, 1.3)
        ground = base - 20 * noise1d(W, 70 + depth, base=3)
        ridge = np.minimum(ridge, ground)
        layer(img, ridge, col)
        fog = noise2d(80 + depth, scales=((5, 1), (12, 0.5)))
        yy = np.arange(H)[:, None]
        f = np.clip((yy - (base - 260)) / 320.0, 0, 1) * (0.25 + 0.3 * fog)
        img[:] = mix(img, hexrgb("#e9efe6"), np.clip(f, 0, 0.6)[..., None])
    # soft rays of light
    yy, xx = np.mgrid[0:H, 0:W]
    ang = np.arctan2(yy + 200, xx - 1500)
    rays = (0.5 + 0.5 * np.sin(ang * 38)) ** 6 * np.clip(1 - yy / 900.0, 0, 1) * 0.18
    img[:] = mix(img, hexrgb("#fffbe8"), rays[..., None])
    return img


def duenen():
    img = gradient([(0, "#6a8fc7"), (0.35, "#b9c9dd"), (0.5, "#f3d3a8"), (1, "#f3d3a8")])
    glow(img, 420, 500, 320, "#fff0cf", 0.6)
    xs = np.arange(W)
    specs = [(560, 60, "#d9a27a", "#c58762"), (660, 90, "#d18f62", "#b5734f"), (790, 120, "#c67c4f", "#a4603e"),
             (950, 150, "#b86c42", "#8f4f33")]
    for i, (base, amp, light, dark) in enumerate(specs):
        ridge = base - amp * (0.5 + noise1d(W, 90 + i, base=2, octaves=3, persistence=0.35))
        layer(img, ridge, light)
        # the lee side: shade to the right of every crest
        slope = np.gradient(ridge)
        shade = np.clip(slope * 0.6, 0, 1)
        yy = np.arange(H)[:, None]
        m = (yy >= ridge[None, :]) * shade[None, :] * np.clip((yy - ridge[None, :]) / 40.0, 0, 1)
        img[:] = mix(img, hexrgb(dark), m[..., None] * 0.8)
    ripples = (0.5 + 0.5 * np.sin((np.arange(H)[:, None] * 0.9 + 40 * noise2d(95)) * 0.5)) * np.clip((np.arange(H)[:, None] - 900) / 180.0, 0, 1)
    img[:] = mix(img, hexrgb("#9a5a3a"), (ripples * 0.12)[..., None])
    return img


SCENES = [
    ("Bergsee", bergsee, "Bergsee im Morgenlicht", "Berge"),
    ("Sternennacht", sternennacht, "Sternennacht", "Nacht"),
    ("Abendmeer", meer, "Abend am Meer", "Meer"),
    ("Nebelwald", nebelwald, "Nebelwald", "Wald"),
    ("Duenen", duenen, "Dünen im Abendlicht", "Wüste"),
]

TEXT = ("Lehnen Sie sich bequem zurück und lassen Sie den Blick auf dem Bild ruhen.<br>"
        "Atmen Sie ruhig ein und etwas länger aus.<br>Nach drei Minuten sind Sie zurück.")


def icon(im):
    side = min(im.size)
    left = (im.width - side) // 2
    return im.crop((left, 0, left + side, side)).resize((58, 58), Image.LANCZOS)


def main():
    global rng
    for name, fn, title, category in SCENES:
        rng = np.random.default_rng(sum(name.encode()))  # each scene its own stream: reproducible one by one
        im = finish(fn())
        im.save(data_path("Redizarud", name + ".jpg"), quality=86, optimize=True, progressive=True)
        icon(im).save(data_path("Redizarud", name + "_icon.bmp"))
        write_descriptor(data_path("Redizarud", name + ".ini"), title, TEXT, category=category)
    print("Redizarud: %d pictures" % len(SCENES))


if __name__ == "__main__":
    import sys
    if len(sys.argv) > 1:
        SCENES[:] = [s for s in SCENES if s[0] in sys.argv[1:]]
    main()
