"""A small cartoon figure for the exercise pages, animated with SVG SMIL.

The figure is a tree of groups, one per joint. A pose gives every joint its
angle (degrees, SVG sense: positive turns clockwise on screen) or its shift
(dx, dy). A timeline is a list of poses with times; every joint becomes one
<animateTransform> whose values follow the timeline, so the whole movement
loops seamlessly. Front view: left and right limbs take mirrored angles, so
"arm": 90 raises both arms sideways. Side view: the figure faces right.
"""

EASE = "0.42 0 0.58 1"

STYLES = {
    "default": dict(skin="#f2c6a0", shirt="#2a9d8f", pants="#34506b", hair="#5b3a29", shoe="#3b3b3b", hairstyle="short"),
    "mrfeelgood": dict(skin="#f0c39b", shirt="#e76f51", pants="#2f4858", hair="#3d2b1f", shoe="#2b2b2b", hairstyle="short", glasses=True),
    "evi": dict(skin="#f6cfae", shirt="#8e5fb8", pants="#3c4f76", hair="#c0672c", shoe="#5a3d2b", hairstyle="long"),
    "willi": dict(skin="#d9a47c", shirt="#e9b949", pants="#4a5a3c", hair="#9a9a9a", shoe="#3a2e25", hairstyle="bald", beard=True),
}


def _shade(color, f):
    c = color.lstrip("#")
    r, g, b = (int(c[i:i + 2], 16) for i in (0, 2, 4))
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(v * f))) for v in (r, g, b))


class Timeline:
    """Keyframes built from (pose, move seconds, hold seconds) steps."""

    def __init__(self, base, poses, seq):
        self.base = dict(base)
        self.frames = []  # (time, pose dict)
        t = 0.0
        first = True
        for name, move, hold in seq:
            pose = dict(self.base)
            pose.update(poses[name])
            if first:
                self.frames.append((0.0, pose))
                first = False
            else:
                t += move
                self.frames.append((t, pose))
            if hold > 0:
                t += hold
                self.frames.append((t, pose))
        self.duration = t
        self.cues = []

    def joint_values(self, joint):
        return [f[1].get(joint, self.base.get(joint, 0)) for f in self.frames]

    def key_times(self):
        return ";".join("%.4f" % (t / self.duration) for t, _ in self.frames)

    def cue(self, text, start, end, **kw):
        self.cues.append((text, start, end, kw))
        return self


def _fmt(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


class Animator:
    def __init__(self, timeline):
        self.tl = timeline

    def rotate(self, joint, cx, cy, sign=1):
        vals = [sign * v for v in self.tl.joint_values(joint)]
        return self._emit("rotate", ["%s %s %s" % (_fmt(v), _fmt(cx), _fmt(cy)) for v in vals])

    def translate(self, joint):
        vals = self.tl.joint_values(joint)
        vals = [v if isinstance(v, tuple) else (0, 0) for v in vals]
        return self._emit("translate", ["%s %s" % (_fmt(x), _fmt(y)) for x, y in vals])

    def _emit(self, kind, values):
        if all(v == values[0] for v in values):
            return ' transform="%s(%s)">' % (kind, values[0].replace(" ", ","))
        n = len(values)
        splines = ";".join([EASE] * (n - 1))
        return ('><animateTransform attributeName="transform" type="%s" dur="%ss" repeatCount="indefinite" '
                'calcMode="spline" keyTimes="%s" keySplines="%s" values="%s"/>') % (
                    kind, _fmt(self.tl.duration), self.tl.key_times(), splines, ";".join(values))


def cues_svg(tl, x, y, size=58, color="#1f6f66", anchor="start"):
    """Short words ("links", "halten") that fade in while their phase runs."""
    out = []
    d = tl.duration
    for text, start, end, kw in tl.cues:
        fade = min(0.4, (end - start) / 4)
        pts = [(0, 0), (max(0, start - 0.001), 0), (start + fade, 1), (end - fade, 1), (min(d, end + 0.001), 0), (d, 0)]
        if start <= 0:
            pts = [(0, 1), (end - fade, 1), (min(d, end + 0.001), 0), (d, 0)]
        if end >= d:
            pts = [p for p in pts if p[0] <= start + fade] + [(d, 1)]
        pts.sort()
        kt = ";".join("%.4f" % (p[0] / d) for p in pts)
        vs = ";".join(str(p[1]) for p in pts)
        out.append('<text x="%s" y="%s" font-size="%d" font-weight="bold" fill="%s" text-anchor="%s" opacity="0">%s'
                   '<animate attributeName="opacity" dur="%ss" repeatCount="indefinite" keyTimes="%s" values="%s"/></text>'
                   % (kw.get("x", x), kw.get("y", y), kw.get("size", size), color, anchor, text, _fmt(d), kt, vs))
    return "\n".join(out)


def _limb(x1, y1, x2, y2, color, width):
    return '<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s" stroke-linecap="round"/>' % (
        _fmt(x1), _fmt(y1), _fmt(x2), _fmt(y2), color, width)


def _hair_front(s):
    h = s["hair"]
    if s["hairstyle"] == "long":
        return ('<path d="M -62,-318 Q -66,-392 0,-388 Q 66,-392 62,-318 L 66,-250 Q 50,-240 44,-262 L 40,-330 Q 0,-352 -40,-330 '
                'L -44,-262 Q -50,-240 -66,-250 Z" fill="%s"/>' % h)
    if s["hairstyle"] == "bald":
        return ('<path d="M -58,-318 Q -60,-345 -48,-352 L -40,-330 Q -52,-322 -56,-300 Z M 58,-318 Q 60,-345 48,-352 L 40,-330 '
                'Q 52,-322 56,-300 Z" fill="%s"/>' % h)
    return '<path d="M -58,-320 Q -62,-388 0,-384 Q 62,-388 58,-320 Q 40,-352 0,-350 Q -30,-352 -58,-320 Z" fill="%s"/>' % h


def _face_front(s):
    out = ['<circle cx="-21" cy="-326" r="6.5" fill="#2b2b2b"/>', '<circle cx="21" cy="-326" r="6.5" fill="#2b2b2b"/>',
           '<path d="M -31,-342 Q -21,-349 -11,-342 M 11,-342 Q 21,-349 31,-342" stroke="#4a3426" stroke-width="4" fill="none" stroke-linecap="round"/>',
           '<path d="M -17,-298 Q 0,-286 17,-298" stroke="#8a3b2e" stroke-width="5" fill="none" stroke-linecap="round"/>',
           '<circle cx="-34" cy="-306" r="9" fill="#e98f7f" opacity="0.35"/>', '<circle cx="34" cy="-306" r="9" fill="#e98f7f" opacity="0.35"/>']
    if s.get("glasses"):
        out.append('<g fill="none" stroke="#333" stroke-width="4"><circle cx="-21" cy="-326" r="15"/><circle cx="21" cy="-326" r="15"/>'
                   '<line x1="-6" y1="-327" x2="6" y2="-327"/></g>')
    if s.get("beard"):
        out.append('<path d="M -44,-310 Q -40,-262 0,-262 Q 40,-262 44,-310 Q 30,-290 18,-300 Q 0,-292 -18,-300 Q -30,-290 -44,-310 Z" fill="%s"/>' % s["hair"])
        out.append('<path d="M -15,-292 Q 0,-284 15,-292" stroke="#8a3b2e" stroke-width="4" fill="none" stroke-linecap="round"/>')
    return "".join(out)


def front_figure(tl, x, y, style="default", posture="stand", scale=1.0, chair=True):
    """Front view; (x, y) is the pelvis. Joints: root (shift), torso, neck, face
    (shift), shL/shR (shift), armL/armR, elbowL/elbowR, hipL/hipR, kneeL/kneeR."""
    s = STYLES[style]
    a = Animator(tl)
    o = ['<g transform="translate(%s,%s) scale(%s)">' % (_fmt(x), _fmt(y), _fmt(scale))]
    o.append('<ellipse cx="0" cy="%d" rx="130" ry="16" fill="#000" opacity="0.08"/>' % (358 if posture == "stand" else 232))
    if posture == "sit" and chair:
        o.append('<rect x="-100" y="-215" width="200" height="235" rx="22" fill="#9c6b43"/>'
                 '<rect x="-118" y="8" width="236" height="30" rx="10" fill="#b07a4d"/>'
                 '<rect x="-8" y="38" width="16" height="120" fill="#555"/><rect x="-80" y="150" width="160" height="12" rx="6" fill="#555"/>')
    o.append("<g" + a.translate("root"))
    # legs
    for side, sg in (("L", -1), ("R", 1)):
        hx = 36 * sg
        if posture == "stand":
            thigh, knee_y, foot_y, kx = 175, 175, 352, hx
        else:
            thigh, knee_y, foot_y, kx = 45, 45, 222, 46 * sg
        o.append("<g" + a.rotate("hip" + side, hx, 0, -sg))
        o.append(_limb(hx, 0, kx, knee_y, s["pants"], 50 if posture == "sit" else 46))
        o.append("<g" + a.rotate("knee" + side, kx, knee_y, -sg))
        o.append(_limb(kx, knee_y, kx, foot_y - 12, s["pants"], 42))
        o.append('<ellipse cx="%s" cy="%s" rx="34" ry="15" fill="%s"/>' % (_fmt(kx + 8 * sg), foot_y, s["shoe"]))
        o.append("</g></g>")
    o.append("<g" + a.rotate("torso", 0, 0))
    o.append('<path d="M -64,18 L 64,18 L 78,-205 Q 86,-246 52,-250 L -52,-250 Q -86,-246 -78,-205 Z" fill="%s"/>' % s["shirt"])
    o.append('<rect x="-64" y="-12" width="128" height="32" rx="10" fill="%s"/>' % s["pants"])
    o.append("<g" + a.rotate("neck", 0, -262))
    o.append('<rect x="-16" y="-282" width="32" height="36" fill="%s"/>' % _shade(s["skin"], 0.92))
    o.append('<path d="M -24,-252 Q 0,-236 24,-252" stroke="%s" stroke-width="6" fill="none"/>' % _shade(s["shirt"], 0.8))
    if s["hairstyle"] == "long":
        o.append('<path d="M -62,-330 L -68,-248 Q -40,-238 -30,-270 L 30,-270 Q 40,-238 68,-248 L 62,-330 Z" fill="%s"/>' % _shade(s["hair"], 0.85))
    o.append('<circle cx="-56" cy="-320" r="11" fill="%s"/><circle cx="56" cy="-320" r="11" fill="%s"/>' % (s["skin"], s["skin"]))
    o.append('<circle cx="0" cy="-322" r="57" fill="%s"/>' % s["skin"])
    o.append("<g" + a.translate("face"))
    o.append(_face_front(s))
    o.append("</g>")
    o.append(_hair_front(s))
    o.append("</g>")
    for side, sg in (("L", -1), ("R", 1)):
        sx = 78 * sg
        o.append("<g" + a.translate("sh" + side))
        o.append("<g" + a.rotate("arm" + side, sx, -226, -sg))
        o.append(_limb(sx, -214, sx, -112, s["shirt"], 40))
        o.append("<g" + a.rotate("elbow" + side, sx, -108, -sg))
        o.append(_limb(sx, -108, sx, 0, s["skin"], 32))
        o.append('<circle cx="%s" cy="16" r="21" fill="%s"/>' % (_fmt(sx), s["skin"]))
        o.append("</g></g></g>")
    o.append("</g></g></g>")
    return "\n".join(o)


def side_figure(tl, x, y, style="default", posture="sit", scale=1.0, chair=True, desk=False):
    """Side view facing right; (x, y) is the pelvis. Joints: root (shift), torso,
    neck, head (shift), arm/elbow/wrist (near), armF/elbowF (far),
    hip/knee/ankle (near), hipF/kneeF/ankleF (far)."""
    s = STYLES[style]
    a = Animator(tl)
    o = ['<g transform="translate(%s,%s) scale(%s)">' % (_fmt(x), _fmt(y), _fmt(scale))]
    floor = 362 if posture == "stand" else 190
    o.append('<ellipse cx="%d" cy="%d" rx="170" ry="16" fill="#000" opacity="0.08"/>' % (30 if posture == "stand" else 90, floor))
    if posture == "sit" and chair:
        o.append('<rect x="-112" y="-210" width="22" height="250" rx="10" fill="#9c6b43"/>'
                 '<rect x="-105" y="26" width="190" height="26" rx="10" fill="#b07a4d"/>'
                 '<rect x="-20" y="52" width="16" height="%d" fill="#555"/><rect x="-90" y="%d" width="150" height="12" rx="6" fill="#555"/>'
                 % (floor - 66, floor - 16))
    if desk:
        o.append('<rect x="250" y="-60" width="420" height="26" rx="6" fill="#c9a27c"/><rect x="620" y="-34" width="22" height="%d" fill="#8d6e52"/>' % (floor + 34))
    o.append("<g" + a.translate("root"))
    far_pants, far_shirt, far_skin = _shade(s["pants"], 0.78), _shade(s["shirt"], 0.78), _shade(s["skin"], 0.85)
    shoe_far = _shade(s["shoe"], 0.8)

    def leg(suffix, pants, shoe):
        o.append("<g" + a.rotate("hip" + suffix, 0, 0))
        o.append(_limb(0, 0, 0, 175, pants, 48))
        o.append("<g" + a.rotate("knee" + suffix, 0, 175))
        o.append(_limb(0, 175, 0, 330, pants, 42))
        o.append("<g" + a.rotate("ankle" + suffix, 0, 340))
        o.append('<rect x="-22" y="330" width="88" height="28" rx="14" fill="%s"/>' % shoe)
        o.append("</g></g></g>")

    def arm(suffix, shirt, skin):
        o.append("<g" + a.rotate("arm" + suffix, 0, -226))
        o.append(_limb(0, -226, 0, -112, _shade(shirt, 0.9), 40))
        o.append("<g" + a.rotate("elbow" + suffix, 0, -108))
        o.append(_limb(0, -108, 0, 0, skin, 32))
        o.append("<g" + a.rotate("wrist" + suffix, 0, 4))
        o.append('<ellipse cx="0" cy="20" rx="17" ry="24" fill="%s"/>' % skin)
        o.append("</g></g></g>")

    leg("F", far_pants, shoe_far)
    o.append("<g" + a.rotate("torso", 0, 0))
    arm("F", far_shirt, far_skin)
    o.append('<path d="M -54,16 L 50,16 L 54,-196 Q 52,-252 0,-254 Q -54,-252 -60,-196 Z" fill="%s"/>' % s["shirt"])
    o.append("<g" + a.rotate("neck", 0, -250))
    o.append("<g" + a.translate("head"))
    o.append('<rect x="-14" y="-284" width="30" height="44" fill="%s"/>' % _shade(s["skin"], 0.92))
    if s["hairstyle"] == "long":
        o.append('<path d="M -50,-340 L -66,-246 Q -40,-236 -22,-262 L 0,-330 Z" fill="%s"/>' % _shade(s["hair"], 0.85))
    o.append('<circle cx="8" cy="-322" r="57" fill="%s"/>' % s["skin"])
    o.append('<path d="M 60,-330 Q 78,-312 62,-304" fill="%s"/>' % s["skin"])
    o.append('<circle cx="36" cy="-328" r="6.5" fill="#2b2b2b"/>')
    o.append('<path d="M 28,-346 Q 38,-352 48,-345" stroke="#4a3426" stroke-width="4" fill="none" stroke-linecap="round"/>')
    o.append('<path d="M 38,-297 Q 48,-291 56,-299" stroke="#8a3b2e" stroke-width="5" fill="none" stroke-linecap="round"/>')
    o.append('<circle cx="-6" cy="-318" r="12" fill="%s"/>' % _shade(s["skin"], 0.93))
    if s.get("glasses"):
        o.append('<circle cx="38" cy="-328" r="15" fill="none" stroke="#333" stroke-width="4"/><line x1="23" y1="-330" x2="-4" y2="-328" stroke="#333" stroke-width="4"/>')
    if s.get("beard"):
        o.append('<path d="M -6,-300 Q 0,-262 30,-264 Q 60,-268 62,-296 Q 48,-290 34,-300 Z" fill="%s"/>' % s["hair"])
    if s["hairstyle"] == "bald":
        o.append('<path d="M -46,-350 Q -58,-320 -44,-292 L -30,-300 Q -40,-322 -34,-346 Z" fill="%s"/>' % s["hair"])
    else:
        o.append('<path d="M -50,-300 Q -66,-386 10,-384 Q 70,-384 64,-336 Q 30,-356 10,-340 Q -14,-326 -22,-300 Z" fill="%s"/>' % s["hair"])
    o.append("</g></g>")
    o.append("</g>")  # torso (the near arm is drawn after the near leg, see below)
    leg("", s["pants"], s["shoe"])
    o.append("<g" + a.rotate("torso", 0, 0))
    arm("", s["shirt"], s["skin"])
    o.append("</g>")
    o.append("</g></g>")
    return "\n".join(o)


def leg_root(hip, knee, ankle_xy, thigh=175, shin=165):
    """Pelvis shift that keeps the ankle at ankle_xy (relative to the rest pelvis)
    for the given thigh and knee angles: used to keep feet on the floor."""
    import math
    a1 = math.radians(hip)
    a2 = math.radians(hip + knee)
    ax = -thigh * math.sin(a1) - shin * math.sin(a2)
    ay = thigh * math.cos(a1) + shin * math.cos(a2)
    return (round(ankle_xy[0] - ax, 1), round(ankle_xy[1] - ay, 1))
