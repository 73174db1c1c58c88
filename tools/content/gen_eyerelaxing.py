#!/usr/bin/python3
"""Generates Data/Eyerelaxing: animated pages for the eyes, with descriptors.
Motion stays in the left two thirds; the text panel covers the top-right corner."""
from common import data_path, page, steps, write_descriptor, write_text
from figure import Timeline, cues_svg
import scenes

NOTE = "Den Kopf ruhig halten, nur die Augen bewegen. Bei Schwindel oder Schmerzen abbrechen."
CX, CY = 800, 540          # centre of the motion area
RX, RY = 520, 330          # half sizes of the motion area
EASE = "0.42 0 0.58 1"

DEFS = """<defs>
<radialGradient id="dot"><stop offset="0" stop-color="#fff8d6"/><stop offset="0.45" stop-color="#ffd166"/><stop offset="1" stop-color="#ffd166" stop-opacity="0"/></radialGradient>
</defs>"""


def dot(motion, r=46):
    return '<g>%s<circle r="%d" fill="url(#dot)"/><circle r="14" fill="#fffbe8"/></g>' % (motion, r)


def keyed_motion(points, dur, linear=False):
    """Moves along straight lines through points (x, y, hold seconds)."""
    times, path = [0.0], []
    t = 0.0
    kp = []
    for i, (x, y, hold) in enumerate(points):
        path.append(("M" if i == 0 else "L") + " %d,%d" % (x, y))
    # Equal travel time per segment, then the hold.
    seg = (dur - sum(p[2] for p in points)) / (len(points) - 1)
    n = len(points) - 1
    frames = [(0.0, 0.0)]
    t = 0.0
    for i, (x, y, hold) in enumerate(points):
        if i > 0:
            t += seg
            frames.append((t, i / n))
        if hold:
            t += hold
            frames.append((t, i / n))
    kt = ";".join("%.4f" % (f[0] / dur) for f in frames)
    kps = ";".join("%.4f" % f[1] for f in frames)
    mode = 'calcMode="linear"' if linear else 'calcMode="spline" keySplines="%s"' % ";".join([EASE] * (len(frames) - 1))
    # keyPoints follow path length; the points are chosen with equal segment lengths per exercise.
    return ('<animateMotion dur="%ss" repeatCount="indefinite" path="%s" keyPoints="%s" keyTimes="%s" %s/>'
            % (dur, " ".join(path), kps, kt, mode)), " ".join(path)


def guide(path_d):
    return '<path d="%s" fill="none" stroke="#ffffff" stroke-opacity="0.10" stroke-width="6" stroke-dasharray="4 18" stroke-linecap="round"/>' % path_d


EXERCISES = []


def exercise(name, title, text, timer=True):
    def deco(fn):
        EXERCISES.append((name, title, text, timer, fn))
        return fn
    return deco


def cue(tl, y=150):
    return cues_svg(tl, CX, y, size=52, color="#cfe3f3", anchor="middle")


def tl_for(dur, *cues):
    tl = Timeline({}, {"a": {}}, [("a", 0, dur)])
    for c in cues:
        tl.cue(*c)
    return tl


@exercise("Augen_Punkt_folgen", "Dem Punkt folgen",
          steps("Bequem sitzen, etwa eine Armlänge vom Bildschirm entfernt.",
                "Mit den Augen dem Lichtpunkt folgen, der Kopf bleibt ruhig.",
                "Erst von links nach rechts, dann von oben nach unten.",
                "Ruhig und gleichmäßig atmen.",
                "Etwa eine Minute lang.", note=NOTE))
def punkt():
    # four equal legs left-right, then four equal legs up-down: two separate motions.
    l, r, t, b = CX - RX, CX + RX, CY - RY, CY + RY
    m1, p1 = keyed_motion([(l, CY, 0.6), (r, CY, 0.6), (l, CY, 0.6), (r, CY, 0.6), (l, CY, 0)], 12)
    m2, p2 = keyed_motion([(CX, t, 0.6), (CX, b, 0.6), (CX, t, 0.6), (CX, b, 0.6), (CX, t, 0)], 12)
    vis = lambda a: '<animate attributeName="opacity" dur="24s" repeatCount="indefinite" calcMode="discrete" keyTimes="0;0.5" values="%s"/>' % a
    return (scenes.calm() + DEFS + guide(p1) + guide("M %d,%d L %d,%d" % (CX, t, CX, b)) +
            '<g>%s%s</g>' % (vis("1;0"), dot(m1)) + '<g opacity="0">%s%s</g>' % (vis("0;1"), dot(m2)) +
            cue(tl_for(24, ("waagerecht", 0, 11.5), ("senkrecht", 12, 23.5)), 110))


@exercise("Augen_Liegende_Acht", "Liegende Acht",
          steps("Entspannt sitzen und geradeaus schauen.",
                "Mit den Augen dem Punkt auf seiner liegenden Acht folgen.",
                "Langsam und fließend, ohne den Kopf zu drehen.",
                "Nach etwa 30 Sekunden die Augen kurz schließen.",
                "Dann noch eine Runde.", note=NOTE))
def acht():
    w, h = RX, RY * 0.9
    d = ("M %d,%d C %d,%d %d,%d %d,%d C %d,%d %d,%d %d,%d C %d,%d %d,%d %d,%d C %d,%d %d,%d %d,%d Z" % (
        CX, CY,
        CX + w * 0.35, CY - h, CX + w, CY - h, CX + w, CY,
        CX + w, CY + h, CX + w * 0.35, CY + h, CX, CY,
        CX - w * 0.35, CY - h, CX - w, CY - h, CX - w, CY,
        CX - w, CY + h, CX - w * 0.35, CY + h, CX, CY))
    m = '<animateMotion dur="9s" repeatCount="indefinite" path="%s"/>' % d
    return scenes.calm() + DEFS + guide(d) + dot(m)


@exercise("Augen_Kreisen", "Augen kreisen",
          steps("Aufrecht sitzen, die Schultern locker.",
                "Mit den Augen dem Punkt auf seinem großen Kreis folgen.",
                "Erst im Uhrzeigersinn, dann gegen den Uhrzeigersinn.",
                "Langsam bleiben, lieber kleiner als ruckartig.",
                "Zwei bis drei Runden je Richtung.", note=NOTE))
def kreisen():
    r = RY
    d = "M %d,%d A %d,%d 0 1,1 %d,%d A %d,%d 0 1,1 %d,%d" % (CX, CY - r, r, r, CX, CY + r, r, r, CX, CY - r)
    m = ('<animateMotion dur="16s" repeatCount="indefinite" path="%s" keyPoints="0;1;1;0;0" keyTimes="0;0.47;0.5;0.97;1" '
         'calcMode="spline" keySplines="%s;%s;%s;%s"/>' % (d, EASE, EASE, EASE, EASE))
    return (scenes.calm() + DEFS + '<circle cx="%d" cy="%d" r="%d" fill="none" stroke="#fff" stroke-opacity="0.1" stroke-width="6" stroke-dasharray="4 18"/>' % (CX, CY, r)
            + dot(m) + cue(tl_for(16, ("im Uhrzeigersinn", 0, 7.6), ("andersherum", 8, 15.6)), 110))


@exercise("Augen_Diagonalen", "Diagonal schauen",
          steps("Den Kopf gerade halten.",
                "Dem Punkt mit den Augen in die Ecken folgen: oben links, unten rechts, oben rechts, unten links.",
                "In jeder Ecke kurz verweilen.",
                "Danach die Augen kurz schließen.",
                "Zwei bis drei Durchgänge.", note=NOTE))
def diagonalen():
    l, r, t, b = CX - RX, CX + RX, CY - RY, CY + RY
    # Equal segment lengths: corner to corner across and back along the same diagonal.
    m, p = keyed_motion([(l, t, 1), (r, b, 1), (l, t, 0.2)], 7)
    m2, p2 = keyed_motion([(r, t, 1), (l, b, 1), (r, t, 0.2)], 7)
    vis = lambda a: '<animate attributeName="opacity" dur="14s" repeatCount="indefinite" calcMode="discrete" keyTimes="0;0.5" values="%s"/>' % a
    return (scenes.calm() + DEFS + guide("M %d,%d L %d,%d M %d,%d L %d,%d" % (l, t, r, b, r, t, l, b)) +
            '<g>%s%s</g>' % (vis("1;0"), dot(m)) + '<g opacity="0">%s%s</g>' % (vis("0;1"), dot(m2)))


@exercise("Augen_Nah_und_fern", "Nah und fern",
          steps("Einen Daumen mit ausgestrecktem Arm vor die Augen halten.",
                "Den Daumennagel scharf sehen, fünf Sekunden.",
                "Dann an ihm vorbei auf einen möglichst weit entfernten Punkt schauen, fünf Sekunden.",
                "Den Blick im Wechsel wandern lassen.",
                "Zehnmal wiederholen.", note="Bei Schwindel oder Schmerzen abbrechen."))
def nah_fern():
    dur = 12
    blur = lambda a, b: ('<animate attributeName="stdDeviation" dur="%ds" repeatCount="indefinite" keyTimes="0;0.4;0.5;0.9;1" values="%s;%s;%s;%s;%s" '
                         'calcMode="spline" keySplines="%s;%s;%s;%s"/>' % (dur, a, a, b, b, a, EASE, EASE, EASE, EASE))
    defs = ('<defs><filter id="bn" x="-50%%" y="-50%%" width="200%%" height="200%%"><feGaussianBlur stdDeviation="0">%s</feGaussianBlur></filter>'
            '<filter id="bf" x="-10%%" y="-10%%" width="120%%" height="120%%"><feGaussianBlur stdDeviation="10">%s</feGaussianBlur></filter>'
            '<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#9cc9e8"/><stop offset="1" stop-color="#e9f1e4"/></linearGradient></defs>'
            % (blur(0, 9), blur(10, 0)))
    far = ('<g filter="url(#bf)"><rect x="260" y="190" width="1080" height="620" rx="16" fill="url(#sky)"/>'
           '<path d="M 260,640 L 420,520 L 560,600 L 760,430 L 960,590 L 1120,500 L 1340,620 L 1340,810 L 260,810 Z" fill="#7c9cae"/>'
           '<path d="M 260,700 Q 600,640 900,690 T 1340,680 L 1340,810 L 260,810 Z" fill="#7fa06c"/>'
           '<circle cx="1180" cy="300" r="40" fill="#fff3c4"/></g>'
           '<rect x="250" y="180" width="1100" height="640" rx="20" fill="none" stroke="#e8e1d4" stroke-width="22"/>'
           '<line x1="800" y1="180" x2="800" y2="820" stroke="#e8e1d4" stroke-width="16"/>')
    thumb = ('<g filter="url(#bn)"><rect x="690" y="700" width="150" height="420" rx="70" fill="#e8b48e"/>'
             '<rect x="712" y="716" width="106" height="120" rx="48" fill="#f6d8c4"/></g>')
    tl = tl_for(dur, ("nah", 0.3, 5.4), ("fern", 6.3, 11.4))
    return scenes.calm("#2b3e50", "#3c5568") + defs + far + thumb + cue(tl, 110)


@exercise("Augen_Blinzeln", "Bewusst blinzeln",
          steps("Locker sitzen, die Schultern sinken lassen.",
                "Im Takt der Animation langsam und vollständig blinzeln.",
                "Die Lider schließen sich ganz und öffnen sich weich.",
                "Zwanzigmal blinzeln.",
                "Dann die Augen einige Atemzüge geschlossen lassen.", note="Bei Brennen oder Schmerzen abbrechen."))
def blinzeln():
    dur = 3
    lid = ('<animate attributeName="d" dur="%ds" repeatCount="indefinite" keyTimes="0;0.55;0.7;0.85;1" calcMode="spline" keySplines="%s;%s;%s;%s" '
           'values="M 520,540 Q 800,300 1080,540 Q 800,300 520,540 Z;M 520,540 Q 800,300 1080,540 Q 800,300 520,540 Z;'
           'M 520,540 Q 800,300 1080,540 Q 800,700 520,540 Z;M 520,540 Q 800,300 1080,540 Q 800,300 520,540 Z;M 520,540 Q 800,300 1080,540 Q 800,300 520,540 Z"/>'
           % (dur, EASE, EASE, EASE, EASE))
    eye = ('<defs><clipPath id="eye"><path d="M 520,540 Q 800,300 1080,540 Q 800,780 520,540 Z"/></clipPath></defs>'
           '<path d="M 520,540 Q 800,300 1080,540 Q 800,780 520,540 Z" fill="#f7f4ee"/>'
           '<g clip-path="url(#eye)"><circle cx="800" cy="540" r="120" fill="#3f7f8c"/><circle cx="800" cy="540" r="55" fill="#1b2630"/>'
           '<circle cx="835" cy="505" r="20" fill="#fff" opacity="0.8"/>'
           '<path fill="#d9a98a">%s</path></g>'
           '<path d="M 520,540 Q 800,300 1080,540" fill="none" stroke="#1b2630" stroke-width="10" stroke-linecap="round"/>'
           '<path d="M 560,470 l -30,-40 M 660,410 l -14,-48 M 800,392 l 0,-50 M 940,410 l 14,-48 M 1040,470 l 30,-40" stroke="#1b2630" stroke-width="8" stroke-linecap="round"/>'
           % lid)
    tl = tl_for(dur, ("blinzeln", 1.4, 2.9))
    return scenes.calm("#23394d", "#34526b") + eye + cue(tl, 200)


@exercise("Augen_Palmieren", "Palmieren",
          steps("Die Hände aneinander reiben, bis sie warm sind.",
                "Die Ellbogen auf den Tisch stützen.",
                "Die hohlen Hände sanft über die geschlossenen Augen legen, ohne auf die Augen zu drücken.",
                "Ins Dunkel schauen und ruhig atmen, ein bis zwei Minuten.",
                "Die Hände langsam lösen und die Augen behutsam öffnen."))
def palmieren():
    dur = 10
    breath = ('<circle cx="800" cy="540" r="160" fill="#6f8fb0" opacity="0.35">'
              '<animate attributeName="r" dur="%ds" repeatCount="indefinite" keyTimes="0;0.4;0.5;0.9;1" values="150;300;300;150;150" calcMode="spline" keySplines="%s;%s;%s;%s"/>'
              '<animate attributeName="opacity" dur="%ds" repeatCount="indefinite" keyTimes="0;0.4;0.5;0.9;1" values="0.25;0.45;0.45;0.25;0.25"/></circle>'
              % (dur, EASE, EASE, EASE, EASE, dur))
    tl = tl_for(dur, ("einatmen", 0, 4.2), ("ausatmen", 5, 9.4))
    return scenes.calm("#05080d", "#0b1622") + breath + cues_svg(tl, 800, 555, size=46, color="#9fb6cc", anchor="middle")


@exercise("Augen_20_20_20", "Die 20-20-20-Regel",
          steps("Alle 20 Minuten eine kleine Sehpause einlegen.",
                "Dafür etwa 20 Sekunden lang in die Ferne schauen, am besten aus dem Fenster.",
                "Ein Ziel in rund sechs Metern Entfernung oder weiter wählen.",
                "Dabei locker blinzeln.",
                "Jetzt gleich ausprobieren: dem Zähler folgen."))
def zwanzig():
    dur = 20
    ring_len = 2 * 3.14159 * 150
    ring = ('<circle cx="1060" cy="540" r="150" fill="none" stroke="#ffffff" stroke-opacity="0.15" stroke-width="22"/>'
            '<circle cx="1060" cy="540" r="150" fill="none" stroke="#ffd166" stroke-width="22" stroke-linecap="round" transform="rotate(-90 1060 540)" '
            'stroke-dasharray="%.1f" stroke-dashoffset="0"><animate attributeName="stroke-dashoffset" dur="%ds" repeatCount="indefinite" values="0;%.1f"/></circle>'
            % (ring_len, dur, ring_len))
    nums = []
    for i in range(dur):
        kt = "0;%.4f;%.4f" % (i / dur, (i + 1) / dur) if i > 0 else "0;%.4f" % (1 / dur)
        vals = "0;1;0" if i > 0 else "1;0"
        nums.append('<text x="1060" y="580" font-size="120" font-weight="bold" fill="#fff" text-anchor="middle" opacity="%d">%d'
                    '<animate attributeName="opacity" dur="%ds" repeatCount="indefinite" calcMode="discrete" keyTimes="%s" values="%s"/></text>'
                    % (1 if i == 0 else 0, dur - i, dur, kt, vals))
    window = ('<defs><linearGradient id="sk" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#8fc1e3"/><stop offset="1" stop-color="#f1e9d2"/></linearGradient></defs>'
              '<rect x="300" y="300" width="460" height="480" rx="12" fill="url(#sk)"/>'
              '<path d="M 300,640 L 380,590 L 470,620 L 560,560 L 660,610 L 760,580 L 760,780 L 300,780 Z" fill="#8aa7a0"/>'
              '<path d="M 300,700 Q 500,660 760,700 L 760,780 L 300,780 Z" fill="#86a86a"/>'
              '<path d="M 420,420 q 30,-20 60,0 q 30,-20 60,0" stroke="#fff" stroke-width="8" fill="none" opacity="0.8">'
              '<animateTransform attributeName="transform" type="translate" dur="20s" repeatCount="indefinite" values="0,0;120,0;0,0"/></path>'
              '<rect x="290" y="290" width="480" height="500" rx="16" fill="none" stroke="#e8e1d4" stroke-width="20"/>'
              '<line x1="530" y1="290" x2="530" y2="790" stroke="#e8e1d4" stroke-width="14"/>'
              '<text x="530" y="870" font-size="40" fill="#cfe3f3" text-anchor="middle">in die Ferne schauen</text>')
    return scenes.calm() + window + ring + "\n".join(nums)


def main():
    for name, title, text, timer, fn in EXERCISES:
        write_text(data_path("Eyerelaxing", name + ".htm"), page(title, fn(), background="#10233a"))
        write_descriptor(data_path("Eyerelaxing", name + ".ini"), title, text, category="Augen", timer=timer)
    print("Eyerelaxing: %d exercises" % len(EXERCISES))


if __name__ == "__main__":
    main()
