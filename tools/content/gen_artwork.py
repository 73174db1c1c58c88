#!/usr/bin/python3
"""Generates Data/Images: logo, mascots, tab and action symbols, the default
Redizarud icon, the sound symbols and the tray dumbbell ("Hantel") in the
sizes a desktop asks for. SVG sources are written here and rasterised with
rsvg-convert."""
import os
import subprocess
import tempfile
from common import data_path, write_text, FONT
from figure import Timeline, front_figure

TEAL, TEAL_DARK, ORANGE, INK = "#2a9d8f", "#1d6f66", "#e76f51", "#264653"


def svg(w, h, body, vb=None):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%s">%s</svg>'
            % (w, h, vb or "0 0 %d %d" % (w, h), body))


def raster(svg_text, out, w, h):
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(svg_text)
        name = f.name
    try:
        subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", out, name], check=True)
    finally:
        os.unlink(name)


def dumbbell(color=TEAL, dark=TEAL_DARK):
    """The dumbbell on a 64 x 64 grid, bold enough for 16 pixels."""
    return ('<g transform="rotate(-30 32 32)">'
            '<rect x="14" y="28" width="36" height="8" rx="3" fill="%s"/>'
            '<rect x="5" y="14" width="11" height="36" rx="4" fill="%s"/><rect x="48" y="14" width="11" height="36" rx="4" fill="%s"/>'
            '<rect x="0" y="21" width="7" height="22" rx="3" fill="%s"/><rect x="57" y="21" width="7" height="22" rx="3" fill="%s"/>'
            '<rect x="7" y="17" width="3" height="30" rx="1.5" fill="#ffffff" opacity="0.35"/><rect x="50" y="17" width="3" height="30" rx="1.5" fill="#ffffff" opacity="0.35"/>'
            '</g>' % (dark, color, color, dark, dark))


def logo():
    return svg(400, 88, '<g transform="translate(4,12) scale(1)">%s</g>'
               '<text x="82" y="62" font-family="%s" font-size="54" font-weight="bold" fill="%s">Mov<tspan fill="%s">anto</tspan></text>'
               % (dumbbell(), FONT.replace("'", ""), INK, TEAL))


def tray_icon():
    return svg(64, 64, dumbbell())


def app_icon():
    return svg(64, 64, '<rect x="2" y="2" width="60" height="60" rx="14" fill="#f4efe6"/><g transform="translate(8,8) scale(0.75)">%s</g>' % dumbbell())


def mascot(style, pose):
    tl = Timeline(dict(armL=8, armR=8, elbowL=-4, elbowR=-4), {"p": pose}, [("p", 0, 1)])
    # the figure spans about x -180..180 and y -400..375 around its pelvis
    body = front_figure(tl, 0, 0, style=style, posture="stand")
    return svg(306, 610, body, vb="-215 -470 430 860")


def eye_symbol(c):
    return ('<path d="M 4,32 Q 32,6 60,32 Q 32,58 4,32 Z" fill="#ffffff" stroke="%s" stroke-width="5"/>'
            '<circle cx="32" cy="32" r="11" fill="%s"/><circle cx="32" cy="32" r="5" fill="%s"/><circle cx="36" cy="28" r="3" fill="#fff"/>' % (c, c, INK))


def sun_symbol(c):
    rays = "".join('<rect x="30" y="2" width="4" height="10" rx="2" fill="%s" transform="rotate(%d 32 26)"/>' % (ORANGE, a) for a in range(-80, 81, 40))
    return ('%s<circle cx="32" cy="28" r="12" fill="%s"/>'
            '<path d="M 2,50 Q 18,40 32,48 T 62,46 L 62,62 L 2,62 Z" fill="%s"/>' % (rays, ORANGE, c))


def clock_symbol(c):
    return ('<circle cx="32" cy="32" r="27" fill="#ffffff" stroke="%s" stroke-width="6"/>'
            '<path d="M 32,16 L 32,32 L 44,40" stroke="%s" stroke-width="5" fill="none" stroke-linecap="round" stroke-linejoin="round"/>'
            '<circle cx="32" cy="32" r="3.5" fill="%s"/>' % (c, INK, INK))


def person_symbol(c):
    return ('<circle cx="32" cy="10" r="7" fill="%s"/>'
            '<path d="M 12,8 L 26,24 L 38,24 L 52,8 M 32,24 L 32,40 M 32,40 L 20,60 M 32,40 L 44,60" stroke="%s" stroke-width="7" '
            'fill="none" stroke-linecap="round" stroke-linejoin="round"/>' % (c, c))


def pause_symbol():
    return '<rect x="14" y="10" width="13" height="44" rx="3" fill="%s"/><rect x="37" y="10" width="13" height="44" rx="3" fill="%s"/>' % (INK, INK)


def play_symbol():
    return '<path d="M 18,8 L 56,32 L 18,56 Z" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (TEAL, TEAL)


def exit_symbol():
    return ('<path d="M 22,14 A 22,22 0 1,0 42,14" fill="none" stroke="#c0392b" stroke-width="7" stroke-linecap="round"/>'
            '<line x1="32" y1="6" x2="32" y2="32" stroke="#c0392b" stroke-width="7" stroke-linecap="round"/>')


def speaker(extra):
    return ('<path d="M 8,24 L 20,24 L 34,12 L 34,52 L 20,40 L 8,40 Z" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>%s'
            % (INK, INK, extra))


SOUND_WAVES = ('<path d="M 42,22 Q 48,32 42,42 M 48,14 Q 60,32 48,50" stroke="%s" stroke-width="5" fill="none" stroke-linecap="round"/>' % TEAL)
MUTE = '<path d="M 42,22 L 58,42 M 58,22 L 42,42" stroke="#c0392b" stroke-width="5" stroke-linecap="round"/>'
INSTRUCTION = ('<path d="M 44,20 L 56,20 M 44,32 L 58,32 M 44,44 L 56,44" stroke="%s" stroke-width="5" stroke-linecap="round"/>' % ORANGE)


def main():
    out = lambda name: data_path("Images", name)
    write_text(out("logo.svg"), logo())
    raster(logo(), out("logo.png"), 200, 44)
    raster(logo(), out("logo@2x.png"), 400, 88)
    write_text(out("hantel.svg"), tray_icon())
    for s in (16, 22, 24, 32, 48, 64, 128, 256):
        raster(tray_icon(), out("hantel_%d.png" % s), s, s)
    write_text(out("movanto.svg"), app_icon())
    for s in (16, 22, 24, 32, 48, 64, 128, 256):
        raster(app_icon(), out("movanto_%d.png" % s), s, s)
    for name, style, pose in (("iMrFeelGood", "mrfeelgood", {"armR": 140, "elbowR": 15}),
                              ("iEvi", "evi", {"armL": 30, "elbowL": 120, "armR": 30, "elbowR": 120}),
                              ("iWilli", "willi", {"armR": 32, "elbowR": 128})):
        m = mascot(style, pose)
        raster(m, out(name + ".png"), 153, 305)
        raster(m, out(name + "@2x.png"), 306, 610)
    symbols = {"tab_eyerelaxing": eye_symbol(TEAL), "tab_redizarud": sun_symbol(TEAL), "tab_timer": clock_symbol(TEAL),
               "tab_activepause": person_symbol(TEAL), "action_pause": pause_symbol(), "action_play": play_symbol(),
               "action_exit": exit_symbol()}
    for name, body in symbols.items():
        for s in (16, 24, 32, 48):
            raster(svg(64, 64, body), out("%s_%d.png" % (name, s)), s, s)
    raster(svg(64, 64, '<rect x="2" y="2" width="60" height="60" rx="10" fill="#dfeef3"/>' + sun_symbol("#5b8fa8")),
           out("redizarud_default.png"), 32, 32)
    for name, extra in (("sound_play", SOUND_WAVES), ("sound_mute", MUTE), ("sound_instruction", INSTRUCTION)):
        raster(svg(64, 64, speaker(extra)), out("%s_24.png" % name), 24, 24)
        raster(svg(64, 64, speaker(extra)), out("%s_48.png" % name), 48, 48)
    print("Images written")


if __name__ == "__main__":
    main()
