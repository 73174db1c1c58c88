#!/usr/bin/python3
"""Lays a stand-in for the exercise window's text panel (319 pixels wide, 50
pixels from the top-right corner) over a screenshot, to check that the page
leaves that corner free: panelsim.py in.png out.png [panel height] [crop left]"""
import sys
from PIL import Image, ImageDraw
src, dst = sys.argv[1], sys.argv[2]
height = int(sys.argv[3]) if len(sys.argv) > 3 else 520
crop = int(sys.argv[4]) if len(sys.argv) > 4 else 0
im = Image.open(src).convert("RGB")
if crop:
    im = im.crop((crop, 0, im.width, im.height))
d = ImageDraw.Draw(im)
x = im.width - 319 - 50
d.rectangle((x, 50, x + 318, 50 + height), fill="white", outline="black")
d.rectangle((x + 1, 50 + height - 30, x + 317, 50 + height - 1), fill="black")
im.save(dst)
