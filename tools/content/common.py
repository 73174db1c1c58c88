"""Shared helpers of the content generators: paths, descriptor files, page frame."""
import os
import html

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
DATA = os.path.join(ROOT, "Data")

FONT = "'DejaVu Sans', 'Liberation Sans', 'Noto Sans', Arial, sans-serif"


def data_path(*parts):
    path = os.path.join(DATA, *parts)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


def write_descriptor(path, title, text, category=None, timer=False, fullscreen=False):
    """Writes an exercise descriptor the way the program itself writes INI files:
    UTF-16 LE with byte-order mark and CR LF line ends, section "MvtExercise"."""
    if "\n" in text or "\r" in text:
        raise ValueError("descriptor text must be one line (use <br>): " + path)
    lines = ["[MvtExercise]", "Title=" + title]
    if category:
        lines.append("Category=" + category)
    lines.append("Text=" + text)
    if timer:
        lines.append("Timer=1")
    if fullscreen:
        lines.append("FullScreen=1")
    body = "\r\n".join(lines) + "\r\n"
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + body.encode("utf-16-le"))


def steps(*items, note=None):
    """An instruction text: numbered steps separated by <br>, then an optional note."""
    parts = ["%d. %s" % (i + 1, s) for i, s in enumerate(items)]
    text = "<br>".join(parts)
    if note:
        text += "<br><br><i>" + note + "</i>"
    return text


def page(title, svg_body, background="#f3efe6", extra_css=""):
    """A self-contained page: one SVG scene of 1920 x 1080 that scales to any
    window size, no scripts, no external resources."""
    return """<!DOCTYPE html>
<html lang="de">
<head>
<meta charset="utf-8">
<title>%s</title>
<style>
html, body { margin: 0; padding: 0; width: 100%%; height: 100%%; overflow: hidden; background: %s; }
svg { display: block; width: 100vw; height: 100vh; }
text { font-family: %s; }
%s
</style>
</head>
<body>
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1920 1080" preserveAspectRatio="xMidYMid meet" role="img" aria-label="%s">
%s
</svg>
</body>
</html>
""" % (html.escape(title), background, FONT, extra_css, html.escape(title), svg_body)


def write_text(path, content):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(content)
