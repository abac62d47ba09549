#!/usr/bin/env python3
"""Writes the editor's icons and cursors as small SVG files, all in one drawing style.

    python3 scripts/make_icons.py          # rewrites assets/icons/actions, assets/icons/head,
                                           # assets/cursors and assets/editor_icons.qrc

Icons are drawn on a 24 x 24 grid with a 1.6 unit stroke (1 pixel at 16 px, 1.6 at 24 px), round
ends and joins, one dark ink for outlines and three accents: blue for what an action makes or acts
on, red for what it takes away, green for what it keeps or shows. Every action of the action table
has one icon, named after the action's identifier in lower case ("adrawline.svg").

Cursors are drawn on a 32 x 32 grid, black strokes over a white halo so they read on any
background; the hot spot of each is listed in cursors/hotspots.txt (name x y).
"""

import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")

INK = "#26374a"
BLUE = "#1f74d4"
LIGHT = "#a9cdf3"
RED = "#d2383a"
GREEN = "#2c9a48"
PALE = "#e8eef5"


def pts(points):
    return " ".join(f"{x:g},{y:g}" for x, y in points)


# ---- primitives (stroked with the group's ink unless told otherwise) ----

def style(fill=None, stroke=None, dash=False, width=None):
    """The presentation attributes a primitive sets itself (the rest come from its group)."""
    a = ""
    if fill:
        a += f' fill="{fill}"'
    if stroke:
        a += f' stroke="{stroke}"'
    if width:
        a += f' stroke-width="{width:g}"'
    if dash:
        a += ' stroke-dasharray="2,2"'
    return a


def line(x1, y1, x2, y2, stroke=None, dash=False, width=None):
    return (f'<line x1="{x1:g}" y1="{y1:g}" x2="{x2:g}" y2="{y2:g}"' +
            style(stroke=stroke, dash=dash, width=width) + "/>")


def poly(points, closed=False, fill=None, stroke=None, dash=False, width=None):
    tag = "polygon" if closed else "polyline"
    return f'<{tag} points="{pts(points)}"' + style(fill, stroke, dash, width) + "/>"


def rect(x, y, w, h, fill=None, stroke=None, dash=False, rx=0):
    a = f'<rect x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}"'
    if rx:
        a += f' rx="{rx:g}"'
    return a + style(fill, stroke, dash) + "/>"


def circle(cx, cy, r, fill=None, stroke=None, dash=False, width=None):
    return f'<circle cx="{cx:g}" cy="{cy:g}" r="{r:g}"' + style(fill, stroke, dash, width) + "/>"


def ellipse(cx, cy, rx, ry, fill=None, stroke=None, dash=False):
    return (f'<ellipse cx="{cx:g}" cy="{cy:g}" rx="{rx:g}" ry="{ry:g}"' +
            style(fill, stroke, dash) + "/>")


def path(d, fill=None, stroke=None, dash=False, width=None):
    return f'<path d="{d}"' + style(fill, stroke, dash, width) + "/>"


def node(x, y, fill=BLUE):
    """A node of a line: a small filled square."""
    return rect(x - 1.6, y - 1.6, 3.2, 3.2, fill=fill, stroke="none")


def dot(x, y, r=1.5, fill=INK):
    return circle(x, y, r, fill=fill, stroke="none")


def head(x, y, dx, dy, size=3.2, stroke=None):
    """An open arrow head at (x, y) pointing along (dx, dy)."""
    n = (dx * dx + dy * dy) ** 0.5
    ux, uy = dx / n, dy / n
    px, py = -uy, ux
    bx, by = x - ux * size, y - uy * size
    return poly([(bx + px * size * 0.8, by + py * size * 0.8), (x, y),
                 (bx - px * size * 0.8, by - py * size * 0.8)], stroke=stroke)


def arrow(x1, y1, x2, y2, stroke=None, size=3.2):
    return line(x1, y1, x2, y2, stroke=stroke) + head(x2, y2, x2 - x1, y2 - y1, size, stroke)


def slash(stroke=RED):
    """The stroke across an icon that means 'hide'."""
    return line(4, 20, 20, 4, stroke=stroke, width=2)


# A small box seen from the front left: front face, top face, right face, as corner lists.
CUBE_FRONT = [(4, 9), (15, 9), (15, 20), (4, 20)]
CUBE_TOP = [(4, 9), (9, 4), (20, 4), (15, 9)]
CUBE_RIGHT = [(15, 9), (20, 4), (20, 15), (15, 20)]


def cube(fill_face=None):
    parts = []
    faces = {"front": CUBE_FRONT, "top": CUBE_TOP, "right": CUBE_RIGHT}
    for name, corners in faces.items():
        parts.append(poly(corners, closed=True, fill=LIGHT if name == fill_face else "none"))
    return "".join(parts)


def hidden_face_cube(face):
    """A box with one of its hidden faces (bottom, back, left) filled, seen through dashes."""
    hidden = {
        "bottom": [(4, 20), (9, 15), (20, 15), (15, 20)],
        "back": [(9, 4), (20, 4), (20, 15), (9, 15)],
        "left": [(4, 9), (9, 4), (9, 15), (4, 20)],
    }[face]
    parts = [poly(hidden, closed=True, fill=LIGHT, stroke="none")]
    parts.append(line(9, 4, 9, 15, dash=True))
    parts.append(line(9, 15, 4, 20, dash=True))
    parts.append(line(9, 15, 20, 15, dash=True))
    parts.append(poly(CUBE_FRONT, closed=True))
    parts.append(poly([(4, 9), (9, 4), (20, 4), (15, 9)], closed=True))
    parts.append(poly([(20, 4), (20, 15), (15, 20)]))
    return "".join(parts)


def magnifier(cx=10, cy=10, r=6):
    return circle(cx, cy, r) + line(cx + r * 0.72, cy + r * 0.72, 20.5, 20.5, width=2.4)


def eye(cx=12, cy=12, w=9, h=5):
    return (path(f"M{cx - w:g},{cy:g} Q{cx:g},{cy - 2 * h:g} {cx + w:g},{cy:g} "
                 f"Q{cx:g},{cy + 2 * h:g} {cx - w:g},{cy:g} Z") +
            circle(cx, cy, h * 0.55, fill=BLUE, stroke="none"))


def curved_arrow(clockwise=True):
    if clockwise:
        return path("M5,15 A7,7 0 1 1 12,19") + head(12.2, 19, -1.2, 0.1)
    return path("M19,15 A7,7 0 1 0 12,19") + head(11.8, 19, 1.2, 0.1)


def four_way(cx=12, cy=12, r=9, stroke=None):
    s = 2.8
    return (line(cx - r, cy, cx + r, cy, stroke=stroke) + line(cx, cy - r, cx, cy + r, stroke=stroke) +
            head(cx + r, cy, 1, 0, s, stroke) + head(cx - r, cy, -1, 0, s, stroke) +
            head(cx, cy + r, 0, 1, s, stroke) + head(cx, cy - r, 0, -1, s, stroke))


def outline_polyline():
    return poly([(4, 18), (9, 7), (15, 14), (20, 5)])


# ---- the action icons, by identifier ----

ICONS = {
    # views and projection
    "Aorthogonal": (poly([(3, 8), (13, 8), (13, 19), (3, 19)], closed=True) +
                    poly([(3, 8), (9, 3), (19, 3), (13, 8)], closed=True) +
                    poly([(13, 19), (19, 14), (19, 3)])),
    "Aperspective": (poly([(3, 7), (13, 9), (13, 18), (3, 21)], closed=True) +
                     poly([(3, 7), (11, 3), (20, 5), (13, 9)], closed=True) +
                     poly([(13, 18), (20, 14), (20, 5)])),
    "Aextendshow": (poly([(3, 8), (3, 3), (8, 3)]) + poly([(16, 3), (21, 3), (21, 8)]) +
                    poly([(21, 16), (21, 21), (16, 21)]) + poly([(8, 21), (3, 21), (3, 16)]) +
                    rect(8, 8, 8, 8, fill=LIGHT, stroke=BLUE)),
    "Aareazoom": (rect(3, 3, 14, 11, dash=True, stroke=BLUE) + circle(13, 13, 4.5) +
                  line(16.2, 16.2, 21, 21, width=2.4)),
    "Azoom": (magnifier() + line(7, 10, 13, 10, stroke=BLUE) + line(10, 7, 10, 13, stroke=BLUE)),
    "Apan": four_way(),
    "Aupdown": (eye(12, 9, 7, 3.6) + arrow(12, 15, 12, 21.5, stroke=BLUE) +
                line(7, 18, 17, 18, dash=True)),
    "Arotaview": (eye(12, 12, 6, 3) + path("M4,9 A9,9 0 0 1 20,9") + head(20, 9, 0.6, 1) +
                  path("M20,15 A9,9 0 0 1 4,15", stroke=BLUE) + head(4, 15, -0.6, -1, stroke=BLUE)),
    "Aorbit": (circle(12, 12, 4, fill=LIGHT) +
               path("M5.04,16.88 A8.5,8.5 0 1 1 9.09,19.99", stroke=BLUE) +
               head(9.09, 19.99, -0.94, -0.34, 3, BLUE)),
    "Aalignview": (poly([(10, 4), (20, 7), (20, 20), (10, 17)], closed=True, fill=LIGHT) +
                   arrow(2, 12, 13, 12.3, stroke=BLUE) + dot(15, 12.5, 1.3, BLUE)),
    "AResetview": (poly([(3, 12), (12, 4), (21, 12)]) + poly([(6, 10), (6, 20), (18, 20), (18, 10)]) +
                   rect(10, 14, 4, 6, fill=LIGHT, stroke=BLUE)),
    "AWander": (circle(13, 4, 2, fill=INK, stroke="none") + poly([(13, 7), (11, 13), (14, 16), (15, 21)]) +
                poly([(11, 13), (8, 17), (5, 21)]) + poly([(7, 11), (12, 8), (17, 12)])),
    "Atopview": cube("top"),
    "Abottomview": hidden_face_cube("bottom"),
    "Afrontview": cube("front"),
    "Abackview": hidden_face_cube("back"),
    "Aleftview": hidden_face_cube("left"),
    "Arightview": cube("right"),
    # snapping and orthogonal tracking
    "ASnap": (path("M6,4 L6,12 A6,6 0 0 0 18,12 L18,4", width=3.2) +
              line(6, 4, 6, 7, stroke=RED, width=3.2) + line(18, 4, 18, 7, stroke=RED, width=3.2) +
              rect(10, 18, 4, 4, fill="none", stroke=BLUE)),
    "Aorth": (poly([(5, 3), (5, 19), (21, 19)]) + poly([(5, 14), (10, 14), (10, 19)], stroke=BLUE) +
              head(5, 3, 0, -1) + head(21, 19, 1, 0)),
    # files
    "AOpen": (path("M3,6 L9,6 L11,8 L19,8 L19,11") +
              poly([(3, 6), (3, 19), (19, 19), (22, 11), (7, 11), (3, 19)], fill=LIGHT)),
    "ASave": (path("M4,4 L17,4 L20,7 L20,20 L4,20 Z") + rect(7, 4, 9, 5, fill=LIGHT, stroke=BLUE) +
              rect(7, 13, 10, 7, fill="none")),
    # clipboard and history
    "ACut": (circle(7, 18, 2.8) + circle(17, 18, 2.8) + line(9, 16, 17, 3) + line(15, 16, 7, 3) +
             dot(12, 11.3, 1, BLUE)),
    "ACopy": (rect(4, 4, 11, 13, fill=PALE) + rect(9, 8, 11, 13, fill=LIGHT, stroke=BLUE)),
    "APaste": (rect(5, 5, 14, 16) + rect(9, 3, 6, 4, fill=LIGHT) +
               line(8, 12, 16, 12, stroke=BLUE) + line(8, 16, 14, 16, stroke=BLUE)),
    "AUndo": (path("M8,9 L15,9 A5,5 0 0 1 15,19 L9,19") + head(4, 9, -1, 0, 3.5, BLUE) +
              line(4, 9, 9, 9, stroke=BLUE)),
    "ARedo": (path("M16,9 L9,9 A5,5 0 0 0 9,19 L15,19") + head(20, 9, 1, 0, 3.5, BLUE) +
              line(15, 9, 20, 9, stroke=BLUE)),
    # selection
    "ASelection": poly([(6, 3), (6, 19), (10, 15), (13, 21), (15.5, 20), (12.5, 14), (18, 14)],
                       closed=True, fill=LIGHT),
    "ADelete": (line(6, 6, 18, 18, stroke=RED, width=2.6) + line(18, 6, 6, 18, stroke=RED, width=2.6)),
    # drawing
    "ADrawLine": (outline_polyline() + node(4, 18) + node(9, 7) + node(15, 14) + node(20, 5)),
    "ADrawRect": (rect(4, 6, 16, 12, fill="none") + node(4, 6) + node(20, 6) + node(20, 18) +
                  node(4, 18)),
    "ADrawCircle": (circle(12, 12, 8) + dot(12, 12, 1.2, BLUE) + line(12, 12, 20, 12, dash=True,
                                                                       stroke=BLUE)),
    "ASketch": (path("M3,18 C6,12 8,20 11,15 C13,11 14,16 16,14") +
                poly([(14, 10), (19, 3), (22, 5.5), (16.5, 12.5)], closed=True, fill=LIGHT,
                     stroke=BLUE) + line(14, 10, 13.5, 13.5, stroke=BLUE) +
                line(13.5, 13.5, 16.5, 12.5, stroke=BLUE)),
    # modifying
    "AMove": (rect(3, 12, 8, 8, dash=True) + rect(13, 4, 8, 8, fill=LIGHT, stroke=BLUE) +
              arrow(8, 14, 14.5, 8.5)),
    "ARotate": (rect(8, 8, 8, 8, dash=True) +
                poly([(12, 5.5), (18.5, 12), (12, 18.5), (5.5, 12)], closed=True, fill=LIGHT,
                     stroke=BLUE) + path("M4,7 A10,10 0 0 1 17,3") + head(17, 3, 1, 0.25)),
    "Ascale": (rect(3, 11, 10, 10, fill=LIGHT, stroke=BLUE) + rect(3, 3, 18, 18, dash=True) +
               arrow(9, 15, 18.5, 5.5)),
    "AMirror": (line(12, 2, 12, 22, dash=True, stroke=BLUE) +
                poly([(9, 6), (9, 18), (3, 18)], closed=True, fill=LIGHT) +
                poly([(15, 6), (15, 18), (21, 18)], closed=True)),
    "ABevel": (poly([(4, 20), (4, 11), (11, 4), (20, 4)]) + line(4, 11, 11, 4, stroke=BLUE, width=2.4) +
               poly([(4, 11), (4, 4), (11, 4)], dash=True)),
    "ATrim": (line(13, 3, 13, 21, stroke=BLUE) + line(3, 12, 13, 12) +
              line(13, 12, 21, 12, stroke=RED, dash=True)),
    "AExtend": (line(20, 3, 20, 21, stroke=BLUE) + line(3, 12, 10, 12) +
                arrow(10, 12, 19, 12, stroke=GREEN)),
    "ADefine": (line(3, 15, 21, 15) + node(3, 15, INK) + node(21, 15, INK) + node(12, 15) +
                line(12, 4, 12, 10, stroke=BLUE) + line(9, 7, 15, 7, stroke=BLUE)),
    "ABreakL": (line(3, 17, 10, 10) + line(14, 10, 21, 3) + node(10, 10) + node(14, 10) +
                line(9, 18, 15, 18, stroke=RED, dash=True)),
    "ABreakP": (line(3, 20, 10, 13) + line(21, 20, 14, 13) + node(10, 13) + node(14, 13) +
                line(12, 3, 12, 8, stroke=RED) + head(9.5, 10, -0.7, 1, 2.6, RED) +
                head(14.5, 10, 0.7, 1, 2.6, RED)),
    "AWeld": (line(3, 19, 12, 12) + line(21, 19, 12, 12) + node(12, 12) +
              arrow(6, 5, 10.5, 9, stroke=BLUE, size=2.6) + arrow(18, 5, 13.5, 9, stroke=BLUE,
                                                                  size=2.6)),
    "AWeldAuto": (line(3, 20, 12, 13) + line(21, 20, 12, 13) + node(12, 13) +
                  path("M7,8 A5,5 0 0 1 17,8", stroke=BLUE) + head(17, 8, 0.2, 1, 2.6, BLUE) +
                  path("M12,3 L12.9,4.8 L14.8,5 L13.3,6.2 L13.8,8 L12,7 L10.2,8 L10.7,6.2 L9.2,5 "
                       "L11.1,4.8 Z", fill=GREEN, stroke="none")),
    "ACoplanar": (poly([(2, 17), (8, 12), (22, 12), (16, 17)], closed=True, fill=LIGHT) +
                  dot(7, 4, 1.5, BLUE) + dot(16, 6, 1.5, BLUE) + arrow(7, 6, 7, 13.5, stroke=BLUE,
                                                                        size=2.5) +
                  arrow(16, 8, 16, 13.5, stroke=BLUE, size=2.5)),
    "AOutLine": (rect(8, 8, 8, 8, fill=LIGHT) + rect(3, 3, 18, 18, dash=True, stroke=BLUE, rx=3) +
                 arrow(16, 12, 20, 12, stroke=BLUE, size=2.2)),
    "ABool": (circle(9, 12, 6) + circle(15, 12, 6) +
              path("M12,6.8 A6,6 0 0 1 12,17.2 A6,6 0 0 1 12,6.8 Z", fill=BLUE, stroke="none")),
    "AExplord": (rect(9, 9, 6, 6, fill=LIGHT, stroke=BLUE) + arrow(8, 8, 3.5, 3.5, size=2.6) +
                 arrow(16, 8, 20.5, 3.5, size=2.6) + arrow(8, 16, 3.5, 20.5, size=2.6) +
                 arrow(16, 16, 20.5, 20.5, size=2.6)),
    "AGroup": (rect(2.5, 2.5, 19, 19, dash=True, stroke=BLUE) + rect(5.5, 9, 7, 7, fill=LIGHT) +
               circle(15.5, 9.5, 3.5, fill=LIGHT) + poly([(12, 19), (15.5, 13.5), (19, 19)], closed=True)),
    "AMeasure": (poly([(2, 16), (16, 2), (22, 8), (8, 22)], closed=True, fill=PALE) +
                 line(6, 12, 8, 14, stroke=BLUE) + line(9, 9, 12, 12, stroke=BLUE) +
                 line(12, 6, 14, 8, stroke=BLUE) + line(15, 3.3, 18, 6.3, stroke=BLUE)),
    "AMakeFirst": (outline_polyline() + circle(4, 18, 2.6, fill=GREEN, stroke="none") +
                   node(9, 7, INK) + node(15, 14, INK) + node(20, 5, INK)),
    "AReverse": (line(3, 8, 19, 8) + head(20, 8, 1, 0) + line(5, 16, 21, 16, stroke=BLUE) +
                 head(4, 16, -1, 0, stroke=BLUE)),
    "Acolor": (poly([(4, 11), (11, 4), (18, 11), (11, 18)], closed=True, fill=PALE) +
               path("M19,14 C17,17 17,19 19,19 C21,19 21,17 19,14 Z", fill=BLUE, stroke=BLUE) +
               line(4, 11, 18, 11)),
    # meshes
    "ARegion": (poly([(3, 7), (13, 3), (21, 9), (18, 20), (6, 19)], closed=True, fill=LIGHT,
                     stroke=BLUE)),
    "ARegionMulti": (path("M3,7 L13,3 L21,9 L18,20 L6,19 Z M9,9 L9,15 L15,15 L15,9 Z",
                          fill=LIGHT, stroke=BLUE) + ""),
    "ALoft": (path("M4,18 C9,18 11,8 20,7") + rect(2, 13, 5, 5, fill=LIGHT, stroke=BLUE) +
              rect(17, 4, 5, 5, dash=True, stroke=BLUE)),
    "AExtrude": (poly([(3, 17), (9, 13), (21, 13), (15, 17)], closed=True, fill=LIGHT, stroke=BLUE) +
                 poly([(3, 17), (3, 9), (9, 5), (21, 5), (21, 13)], dash=True) + line(3, 9, 15, 9,
                                                                                      dash=True) +
                 arrow(12, 15, 12, 4.5, stroke=GREEN)),
    "ASmooth": (path("M3,17 C7,5 12,5 14,11 C16,17 19,17 21,9", fill="none") +
                path("M3,21 L21,21", dash=True, stroke=BLUE)),
    "AEditMesh": (poly([(3, 19), (12, 4), (21, 19)], closed=True) + line(7.5, 11.5, 16.5, 11.5) +
                  line(12, 19, 7.5, 11.5) + line(12, 19, 16.5, 11.5) +
                  poly([(12, 19), (7.5, 11.5), (16.5, 11.5)], closed=True, fill=LIGHT, stroke=BLUE)),
    "AColorV": (poly([(4, 19), (12, 5), (20, 19)], closed=True, fill=PALE) +
                circle(4, 19, 2.6, fill=RED, stroke="none") +
                circle(12, 5, 2.6, fill=GREEN, stroke="none") +
                circle(20, 19, 2.6, fill=BLUE, stroke="none")),
    "ATexture": (rect(4, 4, 16, 16) + rect(4, 4, 4, 4, fill=BLUE, stroke="none") +
                 rect(12, 4, 4, 4, fill=BLUE, stroke="none") + rect(8, 8, 4, 4, fill=BLUE,
                                                                    stroke="none") +
                 rect(16, 8, 4, 4, fill=BLUE, stroke="none") + rect(4, 12, 4, 4, fill=BLUE,
                                                                    stroke="none") +
                 rect(12, 12, 4, 4, fill=BLUE, stroke="none") + rect(8, 16, 4, 4, fill=BLUE,
                                                                     stroke="none") +
                 rect(16, 16, 4, 4, fill=BLUE, stroke="none")),
    # interior engineering
    "APerfab": (line(2, 20, 8, 20, width=2.6) + line(20, 20, 22, 20, width=2.6) +
                line(8, 20, 8, 8, stroke=BLUE) + path("M8,8 A12,12 0 0 1 20,20", dash=True,
                                                      stroke=BLUE)),
    "AModel": (poly([(6, 3), (6, 13), (17, 13)]) + line(6, 13, 5, 21) + line(17, 13, 18, 21) +
               line(8, 16, 8, 21) + line(15, 16, 15, 21) +
               poly([(5, 13), (18, 13), (17, 16), (6, 16)], closed=True, fill=LIGHT, stroke=BLUE)),
    "ATrans": (poly([(2, 21), (2, 13), (7, 13), (7, 16), (11, 16), (11, 21)], closed=True,
                    stroke=BLUE) + arrow(9, 10, 13, 7, size=2.4) +
               poly([(14, 9), (18, 9), (18, 14), (14, 14)], closed=True, fill=LIGHT) +
               poly([(14, 9), (17, 6), (21, 6), (18, 9)], closed=True) +
               poly([(18, 14), (21, 11), (21, 6)])),
    # hiding
    "AHidePoints": (dot(6, 7, 2) + dot(16, 5, 2) + dot(9, 17, 2) + dot(18, 16, 2) + slash()),
    "AHideLines": (line(3, 8, 14, 4) + line(5, 19, 21, 13) + line(3, 13, 9, 21) + slash()),
    "AHideMeshs": (poly([(3, 8), (14, 3), (21, 12), (9, 20)], closed=True, fill=LIGHT) + slash()),
    "AHideSolids": (cube() + slash()),
    "AHideSel": (rect(4, 4, 16, 16, dash=True, stroke=BLUE) + rect(8, 8, 8, 8, fill=LIGHT) +
                 slash()),
    "AHideUnSel": (rect(8, 8, 8, 8, fill=LIGHT, stroke=BLUE) + dot(4, 4, 1.6) + dot(20, 4, 1.6) +
                   dot(4, 20, 1.6) + dot(20, 20, 1.6) + line(2, 12, 6, 12, stroke=RED, width=2) +
                   line(18, 12, 22, 12, stroke=RED, width=2)),
    "AHideShow": eye(12, 12, 10, 5.5),
}

# The property bar's head when what it shows was started by no action (a selection's options).
HEAD_ICONS = {
    "properties": (rect(3, 4, 18, 16, rx=2) + line(7, 9, 17, 9, stroke=BLUE) +
                   line(7, 13, 17, 13, stroke=BLUE) + line(7, 17, 13, 17, stroke=BLUE)),
}


def svg(body, size=24):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
            f'viewBox="0 0 {size} {size}"><g fill="none" stroke="{INK}" stroke-width="1.6" '
            f'stroke-linecap="round" stroke-linejoin="round">{body}</g></svg>\n')


# ---- cursors (32 x 32, hot spot given) ----

def halo(body):
    """Draws the body twice: a wide white halo, then black lines."""
    white = (body.replace("STROKE", "#ffffff").replace("WIDTH", "4"))
    black = (body.replace("STROKE", "#000000").replace("WIDTH", "1.5"))
    return white + black


def cross(cx=16, cy=16, r=9, gap=3):
    return (f'<path d="M{cx - r},{cy} H{cx - gap} M{cx + gap},{cy} H{cx + r} '
            f'M{cx},{cy - r} V{cy - gap} M{cx},{cy + gap} V{cy + r}" stroke="STROKE" '
            f'stroke-width="WIDTH"/>')


def cursor_svg(body, extra=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">'
            f'<g fill="none" stroke-linecap="round" stroke-linejoin="round">{halo(body)}{extra}'
            f'</g></svg>\n')


def corner_glyph(d):
    """A small sign at the lower right of a crosshair cursor."""
    return f'<path d="{d}" stroke="STROKE" stroke-width="WIDTH"/>'


CURSORS = {
    # name: (body, extra, hot x, hot y)
    "draw": (cross(10, 10, 8, 2) + corner_glyph("M17,27 L26,18 L29,21 L20,30 Z M17,27 L16,31 L20,30"),
             "", 10, 10),
    "select": (cross(10, 10, 8, 2) + '<rect x="7" y="7" width="6" height="6" stroke="STROKE" '
               'stroke-width="WIDTH"/>' + corner_glyph("M18,18 L18,30 L21,27 L24,31 L26,30 "
                                                       "L23,26 L27,26 Z"), "", 10, 10),
    "move": (cross(10, 10, 8, 2) + corner_glyph("M17,24 H31 M24,17 V31 M29,22 L31,24 L29,26 "
                                                "M19,22 L17,24 L19,26 M22,19 L24,17 L26,19 "
                                                "M22,29 L24,31 L26,29"), "", 10, 10),
    "rotate": (cross(10, 10, 8, 2) + corner_glyph("M19,26 A5.5,5.5 0 1 1 24,30.5 M19,26 L18,22 "
                                                  "M19,26 L22.5,24.5"), "", 10, 10),
    "scale": (cross(10, 10, 8, 2) + corner_glyph("M18,18 H25 V25 H18 Z M21,21 L30,30 M26,30 H30 "
                                                 "V26"), "", 10, 10),
    "mirror": (cross(10, 10, 8, 2) + corner_glyph("M24,17 V31 M22,19 L17,29 H22 Z M26,19 L31,29 "
                                                  "H26 Z"), "", 10, 10),
    "measure": (cross(10, 10, 8, 2) + corner_glyph("M16,28 L28,16 L31,19 L19,31 Z M21,23 L23,25 "
                                                   "M24,20 L26,22"), "", 10, 10),
    "areazoom": (cross(10, 10, 8, 2) + corner_glyph("M23,23 m-5,0 a5,5 0 1 0 10,0 a5,5 0 1 0 "
                                                    "-10,0 M26.5,26.5 L31,31 M21,23 H25 "
                                                    "M23,21 V25"), "", 10, 10),
}


def write(path_name, text):
    with open(path_name, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    actions_dir = os.path.join(ASSETS, "icons", "actions")
    head_dir = os.path.join(ASSETS, "icons", "head")
    cursor_dir = os.path.join(ASSETS, "cursors")
    for d in (actions_dir, head_dir, cursor_dir):
        os.makedirs(d, exist_ok=True)
    files = []
    for name, body in ICONS.items():
        write(os.path.join(actions_dir, name.lower() + ".svg"), svg(body))
        files.append(f"icons/actions/{name.lower()}.svg")
    for name, body in HEAD_ICONS.items():
        write(os.path.join(head_dir, name + ".svg"), svg(body))
        files.append(f"icons/head/{name}.svg")
    hotspots = []
    for name, (body, extra, hx, hy) in CURSORS.items():
        write(os.path.join(cursor_dir, name + ".svg"), cursor_svg(body, extra))
        files.append(f"cursors/{name}.svg")
        hotspots.append(f"{name} {hx} {hy}")
    write(os.path.join(cursor_dir, "hotspots.txt"), "\n".join(hotspots) + "\n")
    files.append("cursors/hotspots.txt")
    qrc = ['<!DOCTYPE RCC>', '<RCC version="1.0">', '<qresource prefix="/">']
    qrc += [f"  <file>{f}</file>" for f in sorted(files)]
    qrc += ['</qresource>', '</RCC>']
    write(os.path.join(ASSETS, "editor_icons.qrc"), "\n".join(qrc) + "\n")
    print(f"{len(ICONS)} action icons, {len(HEAD_ICONS)} head icons, {len(CURSORS)} cursors")
    return 0


if __name__ == "__main__":
    sys.exit(main())
