"""Backgrounds of the exercise pages. The right third stays plain: the
exercise window lays its text panel over the top-right corner."""

FLOOR_Y = 930


def room(wall_top="#e7f1ef", wall_bottom="#f8f2e8", floor="#e3d5c1", accent="#2a9d8f"):
    return """<defs>
<linearGradient id="wall" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>
<linearGradient id="floor" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/><stop offset="1" stop-color="#d6c6ae"/></linearGradient>
</defs>
<rect width="1920" height="1080" fill="url(#wall)"/>
<rect y="%d" width="1920" height="%d" fill="url(#floor)"/>
<rect y="%d" width="1920" height="8" fill="#cdbba2"/>
<g opacity="0.55">
<rect x="120" y="300" width="14" height="630" fill="#d9cbb4"/>
<path d="M 127,330 q -60,-40 -70,-120 q 60,10 70,120 z M 127,420 q 70,-50 80,-140 q -70,20 -80,140 z M 127,520 q -80,-30 -96,-120 q 70,0 96,120 z" fill="%s" opacity="0.45"/>
<rect x="86" y="860" width="82" height="70" rx="10" fill="#c98b5a"/>
</g>
""" % (wall_top, wall_bottom, floor, FLOOR_Y, 1080 - FLOOR_Y, FLOOR_Y, accent)


def calm(top="#10233a", bottom="#1d3b57"):
    return """<defs><linearGradient id="bg" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient></defs>
<rect width="1920" height="1080" fill="url(#bg)"/>""" % (top, bottom)
