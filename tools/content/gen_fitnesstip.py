#!/usr/bin/python3
"""Generates Data/FitnessTip: the tips (descriptors only) and the three pages
301.htm to 303.htm on which one of three presenters shows a tip. The tip's
title and text appear in the text panel at the top right, so that corner of
the pages stays empty."""
from common import data_path, page, write_descriptor, write_text
from figure import Timeline, front_figure
import scenes

TIPS = [
    ("Trinken", "Genug trinken",
     "Stellen Sie sich ein Glas oder eine Karaffe Wasser an den Arbeitsplatz.<br>Ein voller Becher in Sichtweite erinnert von selbst daran, über den Tag verteilt zu trinken. Ungesüßter Tee ist eine gute Abwechslung."),
    ("Bildschirmabstand", "Abstand zum Bildschirm",
     "Der Bildschirm steht etwa eine Armlänge entfernt.<br>So sehen Sie das ganze Bild, ohne den Kopf zu drehen, und die Augen müssen nicht ständig auf sehr kurze Entfernung scharf stellen."),
    ("Bildschirmhoehe", "Die richtige Bildschirmhöhe",
     "Die oberste Textzeile liegt etwa auf Augenhöhe oder etwas darunter.<br>Dann blicken Sie leicht nach unten, und der Nacken bleibt entspannt. Ein Stapel Bücher kann einen zu niedrigen Bildschirm anheben."),
    ("Licht", "Licht von der Seite",
     "Stellen Sie den Bildschirm so, dass das Fensterlicht von der Seite kommt.<br>Licht von hinten spiegelt sich im Bild, Licht von vorn blendet. Am Abend hilft eine zusätzliche Lampe, damit der Bildschirm nicht die einzige helle Fläche ist."),
    ("Stuhl", "Den Stuhl einstellen",
     "Die Füße stehen flach auf dem Boden, die Knie sind etwa rechtwinklig gebeugt.<br>Die Unterarme liegen locker auf dem Tisch, ohne dass die Schultern hochgezogen werden. Die Rückenlehne darf Sie ruhig stützen."),
    ("Sitzwechsel", "Öfter mal anders sitzen",
     "Die beste Haltung ist die nächste.<br>Wechseln Sie immer wieder zwischen aufrechtem Sitzen, Anlehnen und Vorbeugen. Wer die Haltung ändert, gibt Muskeln und Gelenken Abwechslung."),
    ("Telefon", "Im Stehen telefonieren",
     "Nutzen Sie Telefonate, um aufzustehen.<br>Gehen Sie beim Sprechen ein paar Schritte oder stellen Sie sich ans Fenster. So kommt ganz nebenbei Bewegung in den Tag."),
    ("Treppe", "Treppe statt Aufzug",
     "Nehmen Sie, wo es geht, die Treppe.<br>Schon ein oder zwei Stockwerke bringen den Kreislauf in Schwung. Gehen Sie in Ihrem eigenen Tempo und halten Sie sich am Geländer fest."),
    ("Mittagspause", "Raus in der Mittagspause",
     "Gehen Sie in der Mittagspause ein Stück an die frische Luft.<br>Zehn Minuten Spaziergang reichen schon, um den Kopf frei zu bekommen, und das Tageslicht tut gut."),
    ("Lueften", "Regelmäßig lüften",
     "Öffnen Sie mehrmals am Tag für einige Minuten weit das Fenster.<br>Frische Luft macht wacher als ein gekipptes Fenster, das über Stunden offen steht."),
    ("Atmen", "Tief durchatmen",
     "Legen Sie eine Hand auf den Bauch und atmen Sie langsam durch die Nase ein, bis sich die Hand hebt.<br>Etwas länger ausatmen als einatmen. Drei ruhige Atemzüge sind eine kleine Pause zwischendurch."),
    ("Tastatur", "Tastatur und Maus",
     "Tastatur und Maus liegen dicht beieinander und direkt vor Ihnen.<br>Die Handgelenke bleiben beim Tippen möglichst gerade. Eine Handballenauflage kann helfen, die Hände in den Pausen abzulegen."),
    ("Blinzeln", "Öfter blinzeln",
     "Beim konzentrierten Blick auf den Bildschirm blinzeln wir seltener.<br>Denken Sie ab und zu bewusst daran und schließen Sie die Augen für ein paar Atemzüge."),
    ("Obst", "Obst statt Süßigkeiten",
     "Legen Sie sich für den kleinen Hunger Obst, Gemüsesticks oder ein paar Nüsse bereit.<br>Was griffbereit liegt, wird gegessen. Das gilt leider auch für die Keksdose."),
    ("Stehen", "Im Stehen arbeiten",
     "Wenn Sie einen höhenverstellbaren Tisch haben, nutzen Sie ihn.<br>Wechseln Sie mehrmals am Tag zwischen Sitzen und Stehen. Im Stehen ist der Tisch so hoch, dass die Unterarme locker aufliegen."),
    ("Wege", "Kurze Wege verlängern",
     "Stellen Sie Drucker, Papierkorb oder Wasserflasche ein paar Schritte entfernt auf.<br>Jeder Gang dorthin ist eine kleine Bewegungspause, die sich fast von selbst ergibt."),
    ("Pausen", "Kleine Pausen, große Wirkung",
     "Mehrere kurze Pausen erholen oft mehr als eine lange.<br>Stehen Sie wenigstens einmal in der Stunde auf, strecken Sie sich und schauen Sie aus dem Fenster."),
    ("Fenster", "Der Blick in die Ferne",
     "Wenn möglich, stellen Sie den Schreibtisch so, dass Sie beim Aufschauen in die Ferne sehen können.<br>Ein Blick aus dem Fenster ist eine willkommene Abwechslung für die Augen."),
    ("Feierabend", "Bewegter Feierabend",
     "Planen Sie nach der Arbeit etwas Bewegung ein, die Ihnen Freude macht: Radfahren, Spazierengehen, Tanzen oder Gartenarbeit.<br>Am besten gemeinsam mit anderen, dann bleibt man eher dabei."),
    ("Ordnung", "Ein aufgeräumter Platz",
     "Was Sie oft brauchen, liegt in Griffweite, alles andere darf weiter weg.<br>So vermeiden Sie ständiges Verdrehen und Strecken aus dem Sitzen heraus, und der Kopf hat es auch leichter."),
    ("Schultern", "Schultern sinken lassen",
     "Achten Sie zwischendurch darauf, ob Ihre Schultern hochgezogen sind.<br>Atmen Sie aus und lassen Sie sie bewusst sinken. Oft merkt man die Anspannung erst, wenn man sie loslässt."),
    ("Schlaf", "Der Bildschirm am Abend",
     "Legen Sie das Handy und den Laptop eine Weile vor dem Schlafengehen beiseite.<br>Ein Buch, ruhige Musik oder ein kurzer Abendspaziergang helfen beim Abschalten."),
]

FRONT = dict(armL=8, armR=8, elbowL=-4, elbowR=-4)


def bulb(x, y):
    return ('<g transform="translate(%d,%d)">'
            '<circle r="120" fill="#ffd166" opacity="0.18"><animate attributeName="r" dur="3s" repeatCount="indefinite" values="100;130;100"/></circle>'
            '<path d="M -44,-10 A 60,60 0 1,1 44,-10 Q 30,20 28,46 L -28,46 Q -30,20 -44,-10 Z" fill="#ffd166"/>'
            '<rect x="-28" y="50" width="56" height="14" rx="6" fill="#8d99ae"/><rect x="-24" y="68" width="48" height="14" rx="6" fill="#8d99ae"/>'
            '<path d="M -14,40 L -14,10 Q 0,-10 14,10 L 14,40" stroke="#e09f3e" stroke-width="5" fill="none"/>'
            '<text y="140" font-size="48" font-weight="bold" fill="#e07a5f" text-anchor="middle">Tipp!</text></g>' % (x, y))


def presenter(style, poses, seq, colors):
    tl = Timeline(FRONT, poses, seq)
    top, bottom, floor = colors
    bg = ('<defs><linearGradient id="bg" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient></defs>'
          '<rect width="1920" height="1080" fill="url(#bg)"/><rect y="%d" width="1920" height="%d" fill="%s"/>'
          % (top, bottom, scenes.FLOOR_Y, 1080 - scenes.FLOOR_Y, floor))
    return bg + bulb(360, 330) + front_figure(tl, 760, scenes.FLOOR_Y - 358, style=style, posture="stand")


def page_301():
    wave = lambda e: {"armR": 150, "elbowR": e, "face": (6, 0)}
    poses = {"rest": {}, "w1": wave(-10), "w2": wave(30), "point": {"armR": 95, "elbowR": 0, "neck": 6, "face": (14, 0)}}
    seq = [("rest", 0, 1), ("w1", 0.8, 0), ("w2", 0.4, 0), ("w1", 0.4, 0), ("w2", 0.4, 0), ("w1", 0.4, 0),
           ("rest", 1, 1), ("point", 1.2, 4), ("rest", 1.2, 1)]
    return presenter("mrfeelgood", poses, seq, ("#fdf3e3", "#f6e2c6", "#e9cfa9"))


def page_302():
    talk1 = {"armL": 20, "elbowL": 110, "armR": 20, "elbowR": 60, "neck": -4}
    talk2 = {"armL": 20, "elbowL": 60, "armR": 20, "elbowR": 110, "neck": 4}
    point = {"armR": 110, "elbowR": 10, "face": (14, 0), "neck": 5}
    poses = {"rest": {}, "t1": talk1, "t2": talk2, "point": point}
    seq = [("rest", 0, 1), ("t1", 1, 0.6), ("t2", 1, 0.6), ("t1", 1, 0.6), ("rest", 1, 0.5), ("point", 1.2, 4), ("rest", 1.2, 0.5)]
    return presenter("evi", poses, seq, ("#eef3fb", "#dbe6f5", "#c9d6e8"))


def page_303():
    up = {"armR": 40, "elbowR": 120, "neck": 0}
    nod1 = dict(up, face=(0, 6))
    nod2 = dict(up, face=(0, -2))
    point = {"armR": 100, "elbowR": -8, "face": (14, 0), "neck": 5}
    poses = {"rest": {}, "up": up, "n1": nod1, "n2": nod2, "point": point}
    seq = [("rest", 0, 1), ("up", 1, 0.3), ("n1", 0.5, 0), ("n2", 0.5, 0), ("n1", 0.5, 0), ("n2", 0.5, 0.5),
           ("rest", 1, 0.5), ("point", 1.2, 4), ("rest", 1.2, 0.5)]
    return presenter("willi", poses, seq, ("#eef7ee", "#d9ecd6", "#c3dcbc"))


def main():
    for no, fn in ((1, page_301), (2, page_302), (3, page_303)):
        write_text(data_path("FitnessTip", "30%d.htm" % no), page("Fitness-Tipp", fn(), background="#f6efe2"))
    for i, (name, title, text) in enumerate(TIPS, 1):
        write_descriptor(data_path("FitnessTip", "Tipp%02d_%s.ini" % (i, name)), title, text)
    print("FitnessTip: %d tips" % len(TIPS))


if __name__ == "__main__":
    main()
