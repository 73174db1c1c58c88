#!/usr/bin/python3
"""Generates Data/Activepause: one animated page and one descriptor per exercise."""
from common import data_path, page, steps, write_descriptor, write_text
from figure import Timeline, front_figure, side_figure, cues_svg, leg_root
import scenes

PAIN = "Langsam und ohne Schwung üben. Bei Schmerzen abbrechen."

FRONT_SIT = dict(armL=8, armR=8, elbowL=-4, elbowR=-4)
SIDE_SIT = dict(hip=-90, knee=90, hipF=-90, kneeF=90, arm=-22, elbow=-62, armF=-22, elbowF=-62)
SIDE_STAND = dict(arm=4, armF=-4)
FRONT_STAND = dict(armL=8, armR=8)

# Where the figure stands in the scene (pelvis), by view and posture.
FRONT_SIT_AT = (800, scenes.FLOOR_Y - 232)
FRONT_STAND_AT = (800, scenes.FLOOR_Y - 358)
SIDE_SIT_AT = (640, scenes.FLOOR_Y - 190)
SIDE_STAND_AT = (760, scenes.FLOOR_Y - 362)


def cue_at(tl, x=800, y=200):
    return cues_svg(tl, x, y, anchor="middle")


EXERCISES = []


def exercise(name, title, category, text, timer=True):
    def deco(fn):
        EXERCISES.append((name, title, category, text, timer, fn))
        return fn
    return deco


@exercise("Nacken_Kopf_neigen", "Kopf zur Seite neigen", "Nacken",
          steps("Aufrecht hinsetzen, die Schultern locker hängen lassen.",
                "Den Kopf langsam zur Seite neigen, das Ohr sinkt Richtung Schulter.",
                "Etwa 15 Sekunden halten und ruhig weiteratmen.",
                "Langsam zur Mitte zurück, dann zur anderen Seite.",
                "Jede Seite zwei- bis dreimal.", note=PAIN))
def nacken_neigen():
    tl = Timeline(FRONT_SIT, {"rest": {}, "a": {"neck": 24, "face": (2, 0)}, "b": {"neck": -24, "face": (-2, 0)}},
                  [("rest", 0, 1.5), ("a", 2.5, 5), ("rest", 2.5, 1.5), ("b", 2.5, 5), ("rest", 2.5, 0.5)])
    tl.cue("neigen und halten", 1.5, 9).cue("zur Mitte", 9, 12.5).cue("andere Seite", 12.5, 20).cue("zur Mitte", 20, 23)
    return scenes.room() + front_figure(tl, *FRONT_SIT_AT, posture="sit") + cue_at(tl)


@exercise("Nacken_Schulterblick", "Über die Schulter schauen", "Nacken",
          steps("Aufrecht sitzen, das Kinn bleibt waagerecht.",
                "Den Kopf langsam nach rechts drehen, als ob Sie über die Schulter schauen.",
                "Kurz halten, dann langsam zur Mitte.",
                "Dasselbe nach links.",
                "Fünfmal im Wechsel, ganz ohne Ruck.", note=PAIN))
def nacken_drehen():
    tl = Timeline(FRONT_SIT, {"rest": {}, "a": {"face": (-30, 0), "neck": -3}, "b": {"face": (30, 0), "neck": 3}},
                  [("rest", 0, 1), ("a", 2, 2.5), ("rest", 2, 1), ("b", 2, 2.5), ("rest", 2, 0)])
    tl.cue("drehen", 1, 5.5).cue("Mitte", 5.5, 8.5).cue("drehen", 8.5, 13)
    return scenes.room() + front_figure(tl, *FRONT_SIT_AT, posture="sit") + cue_at(tl)


@exercise("Nacken_Kinn_zurueck", "Kinn zurückschieben", "Nacken",
          steps("Aufrecht sitzen und geradeaus schauen.",
                "Das Kinn waagerecht nach hinten schieben, als ob Sie ein Doppelkinn machen.",
                "Drei Sekunden halten, der Nacken wird lang.",
                "Wieder lösen.",
                "Acht- bis zehnmal wiederholen.", note=PAIN))
def nacken_kinn():
    tl = Timeline(SIDE_SIT, {"rest": {}, "tuck": {"head": (-22, 2), "neck": -2}},
                  [("rest", 0, 1.2), ("tuck", 1.3, 3), ("rest", 1.3, 0.2)])
    tl.cue("Kinn zurück", 1.2, 5.5).cue("lösen", 5.5, 7)
    return scenes.room() + side_figure(tl, *SIDE_SIT_AT, desk=True) + cue_at(tl, 700)


@exercise("Schultern_kreisen", "Schultern kreisen", "Schultern",
          steps("Aufrecht sitzen oder stehen, die Arme hängen locker.",
                "Beide Schultern langsam zu den Ohren hochziehen.",
                "Dann nach hinten und ganz nach unten sinken lassen.",
                "Zehn große, ruhige Kreise nach hinten.",
                "Zum Schluss die Schultern locker ausschütteln.", note=PAIN))
def schultern_kreisen():
    up = {"shL": (0, -30), "shR": (0, -30), "neck": 0}
    back = {"shL": (-8, -14), "shR": (8, -14)}
    down = {"shL": (-4, 6), "shR": (4, 6)}
    tl = Timeline(FRONT_SIT, {"rest": {}, "up": up, "back": back, "down": down},
                  [("rest", 0, 0.6), ("up", 1.2, 0.4), ("back", 0.9, 0), ("down", 0.9, 0.3), ("rest", 0.8, 0.3)])
    tl.cue("hoch – nach hinten – runter", 0, tl.duration)
    return scenes.room() + front_figure(tl, *FRONT_SIT_AT, posture="sit") + cue_at(tl)


@exercise("Schultern_Schulterblaetter", "Schulterblätter zusammenführen", "Schultern",
          steps("Aufrecht sitzen, die Ellbogen anwinkeln.",
                "Die Ellbogen langsam nach hinten führen, die Schulterblätter wandern zueinander.",
                "Die Brust wird weit, die Schultern bleiben unten.",
                "Drei Sekunden halten, dann lösen.",
                "Zehnmal wiederholen.", note=PAIN))
def schulterblaetter():
    rest = {"arm": -30, "elbow": -85, "armF": -30, "elbowF": -85}
    pull = {"arm": 28, "elbow": -100, "armF": 28, "elbowF": -100, "torso": -3, "neck": -3}
    tl = Timeline(SIDE_SIT, {"rest": rest, "pull": pull}, [("rest", 0, 1), ("pull", 1.6, 3), ("rest", 1.6, 0.2)])
    tl.cue("zusammen und halten", 1, 5.6).cue("lösen", 5.6, 7.2)
    return scenes.room() + side_figure(tl, *SIDE_SIT_AT) + cue_at(tl, 700)


@exercise("Ruecken_Seitdehnung", "Seitlich dehnen", "Rücken",
          steps("Aufrecht sitzen, beide Füße fest auf dem Boden.",
                "Einen Arm über den Kopf heben.",
                "Den Oberkörper langsam zur anderen Seite neigen, bis die Flanke sich dehnt.",
                "Zehn Sekunden halten, ruhig atmen.",
                "Aufrichten, Arm wechseln, zweimal je Seite.", note=PAIN))
def seitdehnung():
    a = {"torso": 15, "armL": 168, "elbowL": 22, "neck": 4}
    b = {"torso": -15, "armR": 168, "elbowR": 22, "neck": -4}
    armup_a = {"armL": 168, "elbowL": 10}
    armup_b = {"armR": 168, "elbowR": 10}
    tl = Timeline(FRONT_SIT, {"rest": {}, "ua": armup_a, "a": a, "ub": armup_b, "b": b},
                  [("rest", 0, 1), ("ua", 1.6, 0.3), ("a", 2, 4), ("ua", 1.6, 0), ("rest", 1.4, 1),
                   ("ub", 1.6, 0.3), ("b", 2, 4), ("ub", 1.6, 0), ("rest", 1.4, 0)])
    tl.cue("Arm hoch", 1, 2.9).cue("neigen und halten", 2.9, 8.9).cue("Seite wechseln", 12, 15)
    return scenes.room() + front_figure(tl, *FRONT_SIT_AT, posture="sit") + cue_at(tl, y=150)


@exercise("Ruecken_Katzenbuckel", "Katzenbuckel im Sitzen", "Rücken",
          steps("Auf die vordere Stuhlhälfte setzen, die Hände auf den Oberschenkeln.",
                "Ausatmen: den Rücken rund machen, das Kinn sinkt zur Brust.",
                "Einatmen: das Brustbein heben, den Rücken lang und gerade machen.",
                "Langsam im Atemrhythmus wechseln.",
                "Acht- bis zehnmal.", note=PAIN))
def katzenbuckel():
    hands = {"arm": -30, "elbow": -45, "armF": -30, "elbowF": -45}
    rund = dict(hands, torso=20, neck=28, arm=-50, elbow=-30, armF=-50, elbowF=-30)
    lang = dict(hands, torso=-6, neck=-12, arm=-22, elbow=-55, armF=-22, elbowF=-55)
    tl = Timeline(SIDE_SIT, {"rest": hands, "rund": rund, "lang": lang},
                  [("rest", 0, 0.5), ("rund", 3, 1), ("lang", 3.5, 1), ("rest", 1.5, 0)])
    tl.cue("ausatmen – rund", 0.5, 4.5).cue("einatmen – lang", 4.5, 9)
    return scenes.room() + side_figure(tl, *SIDE_SIT_AT) + cue_at(tl, 700)


@exercise("Ruecken_Strecken", "Ganz lang machen", "Rücken",
          steps("Aufstehen, die Füße stehen hüftbreit.",
                "Einatmen und beide Arme nach vorn und oben führen.",
                "Oben ganz lang machen, als wollten Sie die Decke berühren.",
                "Ausatmen und die Arme langsam sinken lassen.",
                "Fünfmal wiederholen.", note=PAIN))
def strecken():
    up = {"arm": -172, "armF": -168, "elbow": -6, "elbowF": -6, "root": (0, -10), "neck": -8}
    tl = Timeline(SIDE_STAND, {"rest": {}, "up": up}, [("rest", 0, 1), ("up", 3, 2), ("rest", 3, 0.5)])
    tl.cue("einatmen – strecken", 1, 6).cue("ausatmen", 6, 9.5)
    return scenes.room() + side_figure(tl, *SIDE_STAND_AT, posture="stand") + cue_at(tl, 420, 140)


@exercise("Haende_Handgelenke", "Handgelenke dehnen", "Arme & Hände",
          steps("Einen Arm gestreckt nach vorn heben, die Handfläche zeigt nach vorn.",
                "Die Finger mit der anderen Hand sanft zum Körper ziehen.",
                "Zehn Sekunden halten.",
                "Dann die Hand nach unten beugen und wieder sanft halten.",
                "Arm wechseln, je Seite zweimal.", note=PAIN))
def handgelenke():
    fwd = {"arm": -88, "elbow": -2}
    tl = Timeline(SIDE_SIT, {"rest": {}, "fwd": fwd, "up": dict(fwd, wrist=-70), "down": dict(fwd, wrist=70)},
                  [("rest", 0, 1), ("fwd", 1.5, 0.3), ("up", 1.2, 4), ("fwd", 1, 0.3), ("down", 1.2, 4), ("fwd", 1, 0.2), ("rest", 1.5, 0)])
    tl.cue("Finger nach oben", 2.8, 8).cue("Finger nach unten", 9.3, 14.5)
    return scenes.room() + side_figure(tl, *SIDE_SIT_AT) + cue_at(tl, 700)


def _hand(open_):
    """A right hand, palm facing the viewer, open or as a loose fist."""
    skin, line = "#f2c6a0", "#c9926b"
    if open_:
        fingers = "".join('<g transform="rotate(%d 0 0)"><rect x="-17" y="-%d" width="34" height="%d" rx="17" fill="%s"/></g>' % (a, l, l, skin)
                          for a, l in ((-28, 185), (-9, 210), (8, 205), (24, 180)))
        thumb = '<g transform="rotate(-38 -70 70)"><rect x="-92" y="-50" width="40" height="130" rx="20" fill="%s"/></g>' % skin
        return '<g>%s<rect x="-80" y="-30" width="160" height="170" rx="60" fill="%s"/>%s<path d="M -40,70 Q 0,95 40,70" stroke="%s" stroke-width="5" fill="none"/></g>' % (fingers, skin, thumb, line)
    knuckles = "".join('<rect x="%d" y="-70" width="40" height="75" rx="20" fill="%s" stroke="%s" stroke-width="3"/>' % (x, skin, line) for x in (-80, -40, 0, 40))
    return ('<g><rect x="-85" y="-40" width="170" height="180" rx="60" fill="%s"/>%s'
            '<rect x="-95" y="0" width="120" height="38" rx="19" fill="%s" stroke="%s" stroke-width="3"/></g>' % (skin, knuckles, skin, line))


@exercise("Haende_Faust_spreizen", "Faust und Finger spreizen", "Arme & Hände",
          steps("Beide Hände locker vor den Körper halten.",
                "Die Hände zu einer lockeren Faust schließen.",
                "Dann die Finger so weit wie angenehm spreizen.",
                "Zehn- bis fünfzehnmal im Wechsel.",
                "Zum Schluss die Hände locker ausschütteln.", note="Bei Schmerzen abbrechen."))
def faust():
    d = 4.0
    fade = lambda vals: '<animate attributeName="opacity" dur="%ss" repeatCount="indefinite" keyTimes="0;0.4;0.5;0.9;1" values="%s"/>' % (d, vals)
    hands = ""
    for x, flip in ((560, -1), (1040, 1)):
        hands += ('<g transform="translate(%d,560) scale(%d,1)"><g opacity="1">%s%s</g><g opacity="0">%s%s</g></g>'
                  % (x, flip, fade("1;1;0;0;1"), _hand(True), fade("0;0;1;1;0"), _hand(False)))
    tl = Timeline({}, {"a": {}}, [("a", 0, d)])
    tl.cue("spreizen", 0, 1.8).cue("Faust", 2, 3.8)
    return scenes.room() + hands + cue_at(tl, 800, 220)


@exercise("Arme_kreisen", "Arme kreisen", "Arme & Hände",
          steps("Aufstehen, die Füße stehen hüftbreit, die Knie locker.",
                "Einen Arm gestreckt nach vorn, oben und hinten kreisen lassen.",
                "Der andere Arm folgt versetzt, wie beim Rückenschwimmen.",
                "Ruhig und groß kreisen, etwa 30 Sekunden.",
                "Dann die Richtung wechseln.", note=PAIN))
def arme_kreisen():
    poses = {}
    seq = []
    for i in range(9):
        poses[str(i)] = {"arm": -45 * i, "armF": -45 * i - 180, "elbow": -5, "elbowF": -5}
        seq.append((str(i), 0 if i == 0 else 0.75, 0))
    tl = Timeline(SIDE_STAND, poses, seq)
    return scenes.room() + side_figure(tl, *SIDE_STAND_AT, posture="stand")


@exercise("Beine_Fersen_heben", "Auf die Zehenspitzen", "Beine",
          steps("Aufrecht hinstellen, bei Bedarf an Tisch oder Stuhllehne festhalten.",
                "Langsam auf die Zehenspitzen kommen.",
                "Kurz oben halten.",
                "Die Fersen langsam wieder absenken.",
                "Zehn- bis fünfzehnmal.", note=PAIN))
def fersen():
    up = {"root": (0, -27), "ankle": 24, "ankleF": 24}
    tl = Timeline(SIDE_STAND, {"rest": {}, "up": up}, [("rest", 0, 0.8), ("up", 1.2, 1), ("rest", 1.4, 0.2)])
    tl.cue("hoch", 0.8, 3).cue("langsam runter", 3, 4.6)
    return scenes.room() + side_figure(tl, *SIDE_STAND_AT, posture="stand") + cue_at(tl, 420, 140)


@exercise("Beine_strecken", "Beine strecken im Sitzen", "Beine",
          steps("Aufrecht sitzen, die Hände seitlich an der Sitzfläche.",
                "Ein Bein langsam nach vorn strecken, bis es waagerecht ist.",
                "Die Fußspitze zu sich ziehen und drei Sekunden halten.",
                "Das Bein langsam absetzen, dann das andere Bein.",
                "Je Bein acht- bis zehnmal.", note=PAIN))
def beine_strecken():
    arms = {"arm": -8, "elbow": -10, "armF": -8, "elbowF": -10}
    near = dict(arms, knee=6, ankle=-18)
    far = dict(arms, kneeF=6, ankleF=-18)
    tl = Timeline(SIDE_SIT, {"rest": arms, "near": near, "far": far},
                  [("rest", 0, 0.6), ("near", 1.6, 3), ("rest", 1.6, 0.6), ("far", 1.6, 3), ("rest", 1.6, 0)])
    tl.cue("strecken und halten", 0.6, 5.2).cue("anderes Bein", 7.4, 12)
    return scenes.room() + side_figure(tl, *SIDE_SIT_AT) + cue_at(tl, 700)


@exercise("Bewegung_Aufstehen", "Aufstehen und hinsetzen", "Bewegung",
          steps("Auf die vordere Stuhlhälfte setzen, die Füße hüftbreit auf dem Boden.",
                "Den Oberkörper gerade nach vorn neigen.",
                "Ohne Hilfe der Hände langsam aufstehen.",
                "Ebenso langsam wieder hinsetzen.",
                "Acht- bis zehnmal.", note=PAIN))
def aufstehen():
    ankle = (175, 165)
    def pose(hip, knee, torso, **kw):
        p = {"hip": hip, "knee": knee, "hipF": hip, "kneeF": knee, "torso": torso, "root": leg_root(hip, knee, ankle),
             "ankle": -(hip + knee) - 0, "ankleF": -(hip + knee)}
        p.update(kw)
        return p
    arms = dict(arm=-10, elbow=-20, armF=-10, elbowF=-20)
    sit = pose(-90, 90, 0, **arms)
    lean = pose(-90, 90, 32, arm=-40, elbow=-20, armF=-40, elbowF=-20)
    half = pose(-50, 65, 30, arm=-35, elbow=-10, armF=-35, elbowF=-10)
    stand = pose(0, 0, 0, arm=2, elbow=-4, armF=-2, elbowF=-4)
    tl = Timeline(SIDE_SIT, {"sit": sit, "lean": lean, "half": half, "stand": stand},
                  [("sit", 0, 1), ("lean", 1.2, 0.1), ("half", 1.2, 0), ("stand", 1.2, 1.2), ("half", 1.4, 0), ("lean", 1.2, 0), ("sit", 1, 0.5)])
    tl.cue("aufstehen", 1, 4.8).cue("hinsetzen", 6, 9)
    return scenes.room() + side_figure(tl, 620, SIDE_SIT_AT[1]) + cue_at(tl, 720, 170)


@exercise("Bewegung_Marschieren", "Auf der Stelle gehen", "Bewegung",
          steps("Aufstehen und etwas Platz um sich schaffen.",
                "Auf der Stelle gehen und die Knie dabei locker anheben.",
                "Die Arme schwingen gegengleich mit.",
                "Eine Minute lang in angenehmem Tempo.",
                "Noch besser: ein paar Schritte durch den Raum oder zum Fenster.", note="Bei Schmerzen abbrechen."))
def marschieren():
    a = {"hip": -45, "knee": 60, "hipF": 4, "arm": 28, "armF": -28, "elbow": -20, "elbowF": -20, "root": (0, -5)}
    b = {"hipF": -45, "kneeF": 60, "hip": 4, "arm": -28, "armF": 28, "elbow": -20, "elbowF": -20, "root": (0, -5)}
    mid = {"arm": 0, "armF": 0, "elbow": -12, "elbowF": -12}
    tl = Timeline(SIDE_STAND, {"a": a, "m": mid, "b": b}, [("m", 0, 0), ("a", 0.45, 0.1), ("m", 0.45, 0), ("b", 0.45, 0.1), ("m", 0.45, 0)])
    return scenes.room() + side_figure(tl, *SIDE_STAND_AT, posture="stand")


def main():
    for name, title, category, text, timer, fn in EXERCISES:
        write_text(data_path("Activepause", name + ".htm"), page(title, fn()))
        write_descriptor(data_path("Activepause", name + ".ini"), title, text, category=category, timer=timer)
    print("Activepause: %d exercises" % len(EXERCISES))


if __name__ == "__main__":
    main()
