#!/usr/bin/env python3
"""Draws the five bosses: the parts and rigs of the four rigged ones and the flower's sprites.

Writes data/art/rigs/boss_<kind>/*.svg (the rig parts, in rig units: 100 to a world unit),
data/art/sprite/boss/*.svg (the flower, the marks and the shadows) and data/rigs/boss_<kind>.json
(bones, slots, the view skins keyed per animation, the animations and the events the game waits
for; docs/rigs.md gives the format). Bosses are three to four times a monster's size: a body about
3.5 units across once the template scales the rig. Flat shapes, a soft dark outline, one shade and
one highlight per shape, as ART.md asks.
Run from anywhere: python3 scripts/art/make_bosses.py
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'data', 'art')
INK = '#2b3a55'
SW = 8  # outline: about 3 px at the drawn size


def f(v):
    return ('%.1f' % v).rstrip('0').rstrip('.')


def svg(w, h, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
            'stroke-linejoin="round" stroke-linecap="round">\n%s</svg>\n' % (w, h, w, h, body))


def write(folder, name, w, h, body):
    d = os.path.join(ROOT, folder)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name + '.svg'), 'w') as out:
        out.write(svg(w, h, body))


def hl(cx, cy, rx, ry, rot=0):
    return ('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#fff" opacity=".7" transform="rotate(%s %s %s)"/>\n'
            % (f(cx), f(cy), f(rx), f(ry), f(rot), f(cx), f(cy)))


def ell(cx, cy, rx, ry, fill, shade=None, width=SW, hi=True):
    """An ellipse: a shade crescent low right, a highlight high left, the outline on top."""
    out = ''
    if shade:
        out += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/>\n' % (f(cx), f(cy), f(rx), f(ry), shade)
        out += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/>\n' % (
            f(cx - rx * .1), f(cy - ry * .1), f(rx * .86), f(ry * .86), fill)
    else:
        out += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/>\n' % (f(cx), f(cy), f(rx), f(ry), fill)
    if hi:
        out += hl(cx - rx * .4, cy - ry * .45, rx * .2, ry * .11, -25)
    if width:
        out += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="none" stroke="%s" stroke-width="%d"/>\n' % (
            f(cx), f(cy), f(rx), f(ry), INK, width)
    return out


def path(d, fill, shade_d=None, shade=None, width=SW):
    out = '<path d="%s" fill="%s"/>\n' % (d, fill)
    if shade_d:
        out += '<path d="%s" fill="%s"/>\n' % (shade_d, shade)
    if width:
        out += '<path d="%s" fill="none" stroke="%s" stroke-width="%d"/>\n' % (d, INK, width)
    return out


def dashed_ring(cx, cy, r, color, width, dash, gap, fill_opacity=None):
    # A dashed ring drawn as separate arcs: the game's SVG rasteriser joins the last dash of a
    # dashed closed circle to the first with a bar straight across.
    n = max(1, round(2 * math.pi * r / (dash + gap)))
    share = dash / (dash + gap)
    arcs = []
    for i in range(n):
        a0 = 2 * math.pi * i / n - math.pi / 2
        a1 = a0 + 2 * math.pi / n * share
        arcs.append(f'M{f(cx + r * math.cos(a0))} {f(cy + r * math.sin(a0))}'
                    f'A{f(r)} {f(r)} 0 0 1 {f(cx + r * math.cos(a1))} {f(cy + r * math.sin(a1))}')
    body = ''
    if fill_opacity is not None:
        body += f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fill="{color}" fill-opacity="{fill_opacity}"/>\n'
    return body + f'<path d="{" ".join(arcs)}" fill="none" stroke="{color}" stroke-width="{width}"/>\n'


def line(d, color=INK, width=SW):
    return '<path d="%s" fill="none" stroke="%s" stroke-width="%d"/>\n' % (d, color, width)


def eye(cx, cy, r, iris=INK, look=(0, 0)):
    return (ell(cx, cy, r, r, '#ffffff', None, SW * .7, False) +
            '<circle cx="%s" cy="%s" r="%s" fill="%s"/>\n' % (f(cx + look[0] * r * .3), f(cy + look[1] * r * .3), f(r * .55), iris) +
            '<circle cx="%s" cy="%s" r="%s" fill="#fff"/>\n' % (f(cx + look[0] * r * .3 - r * .2), f(cy + look[1] * r * .3 - r * .22), f(r * .2)))


def shadow(w, h):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" fill-opacity="0.3"/>\n' % (
        f(w / 2), f(h / 2), f(w / 2 - 4), f(h / 2 - 4), INK)


# ---- Butterfly (spring): violet wings with toxic green eye-spots ---------------------------------

def butterfly():
    d = 'rigs/boss_butterfly'
    # One right wing, pivot at its root (left edge, middle); the left wing is its mirror.
    wing = (path('M10 150 C 40 20 170 -10 205 40 C 230 80 190 130 120 150 C 190 165 215 215 180 255 '
                 'C 140 290 50 260 10 170 Z', '#b36ad9',
                 'M10 160 C 60 250 140 285 180 255 C 150 270 70 240 20 160 Z', '#8a45b3') +
            ell(135, 75, 40, 32, '#9fe04f', '#6fb52c', SW * .8) +
            ell(135, 75, 16, 13, INK, None, 0, False) +
            ell(120, 215, 28, 22, '#9fe04f', '#6fb52c', SW * .8) +
            '<circle cx="60" cy="60" r="9" fill="#f3e6ff"/><circle cx="180" cy="130" r="7" fill="#f3e6ff"/>\n' +
            hl(80, 55, 30, 12, -30))
    write(d, 'wing', 230, 290, wing)
    wing_back = (path('M10 150 C 40 20 170 -10 205 40 C 230 80 190 130 120 150 C 190 165 215 215 180 255 '
                      'C 140 290 50 260 10 170 Z', '#9454bb',
                      'M10 160 C 60 250 140 285 180 255 C 150 270 70 240 20 160 Z', '#723c99') +
                 line('M20 150 C 80 110 150 80 190 50', '#c99be6', 6) +
                 line('M20 160 C 80 190 130 220 170 245', '#c99be6', 6) +
                 ell(135, 78, 26, 20, '#7cbf3a', None, SW * .6, False))
    write(d, 'wing_back', 230, 290, wing_back)
    front = (line('M62 40 C 50 5 30 0 20 8', INK, 7) + line('M98 40 C 110 5 130 0 140 8', INK, 7) +
             ell(20, 10, 11, 11, '#9fe04f', None, 6, False) + ell(140, 10, 11, 11, '#9fe04f', None, 6, False) +
             ell(80, 185, 40, 95, '#6b3f94', '#4e2c70') +
             line('M48 150 Q 80 160 112 150', '#9a6cc4', 6) + line('M46 190 Q 80 200 114 190', '#9a6cc4', 6) +
             line('M50 230 Q 80 240 110 230', '#9a6cc4', 6) +
             ell(80, 75, 52, 46, '#8a55bd', '#6b3f94') +
             eye(60, 72, 17, INK, (0, .4)) + eye(100, 72, 17, INK, (0, .4)) +
             line('M64 102 Q 80 114 96 102', INK, 6) +
             '<circle cx="50" cy="96" r="7" fill="#ff9ecf" opacity=".8"/><circle cx="110" cy="96" r="7" fill="#ff9ecf" opacity=".8"/>\n')
    write(d, 'body_front', 160, 290, front)
    back = (line('M62 40 C 50 5 30 0 20 8', INK, 7) + line('M98 40 C 110 5 130 0 140 8', INK, 7) +
            ell(20, 10, 11, 11, '#9fe04f', None, 6, False) + ell(140, 10, 11, 11, '#9fe04f', None, 6, False) +
            ell(80, 185, 40, 95, '#5b3580', '#442663') +
            line('M48 150 Q 80 160 112 150', '#8a5cb4', 6) + line('M46 190 Q 80 200 114 190', '#8a5cb4', 6) +
            ell(80, 75, 52, 46, '#7a48aa', '#5b3580'))
    write(d, 'body_back', 160, 290, back)
    write(d, 'shadow', 300, 80, shadow(300, 80))


# ---- Owl (winter): a round snowy owl with ear tufts and big orange eyes ---------------------------

def owl():
    d = 'rigs/boss_owl'
    tufts = path('M95 80 L 70 10 L 140 60 Z', '#e9f1fb') + path('M285 80 L 310 10 L 240 60 Z', '#e9f1fb')
    front = (tufts + ell(190, 200, 160, 150, '#f6faff', '#c6d7ec') +
             ell(190, 250, 95, 85, '#ffffff', None, 0, False) +
             ''.join(line('M%d %d l 12 10 l 12 -10' % (x, y), '#9fb4cf', 5)
                     for x, y in [(140, 230), (178, 245), (216, 230), (158, 280), (196, 282), (176, 310)]) +
             ell(135, 150, 52, 52, '#dde8f6', None, SW * .6, False) + ell(245, 150, 52, 52, '#dde8f6', None, SW * .6, False) +
             eye(135, 150, 38, '#ff9f1c', (0, .2)) + eye(245, 150, 38, '#ff9f1c', (0, .2)) +
             '<circle cx="135" cy="152" r="12" fill="%s"/><circle cx="245" cy="152" r="12" fill="%s"/>\n' % (INK, INK) +
             path('M172 190 L 208 190 L 190 222 Z', '#f4a93b') +
             line('M95 105 L 165 130', INK, 9) + line('M285 105 L 215 130', INK, 9))
    write(d, 'body_front', 380, 360, front)
    back = (tufts + ell(190, 200, 160, 150, '#eef4fc', '#c0d1e6') +
            ''.join(line('M%d %d q 14 14 28 0' % (x, y), '#a9bdd6', 6)
                    for x, y in [(120, 150), (175, 140), (230, 150), (140, 210), (200, 205), (160, 265), (215, 262)]))
    write(d, 'body_back', 380, 360, back)
    side = (path('M170 80 L 150 10 L 215 62 Z', '#e9f1fb') +
            ell(190, 200, 140, 150, '#f6faff', '#c6d7ec') +
            ell(150, 250, 70, 80, '#ffffff', None, 0, False) +
            ell(120, 150, 46, 46, '#dde8f6', None, SW * .6, False) +
            eye(118, 150, 34, '#ff9f1c', (-.6, .1)) +
            '<circle cx="110" cy="152" r="11" fill="%s"/>\n' % INK +
            path('M70 180 L 48 196 L 74 206 Z', '#f4a93b') + line('M80 108 L 150 126', INK, 9))
    write(d, 'body_side', 380, 360, side)
    wing = (path('M10 20 C 120 0 170 70 160 150 C 140 130 120 150 100 135 C 80 150 60 130 40 140 C 20 110 5 70 10 20 Z',
                 '#e3ecf8', 'M40 140 C 60 130 80 150 100 135 C 120 150 140 130 160 150 C 150 165 60 165 40 140 Z', '#b3c6de') +
            line('M40 60 Q 90 70 130 110', '#a9bdd6', 5))
    write(d, 'wing', 170, 170, wing)
    feet = (''.join(line('M%d 10 l -12 26 M%d 10 l 0 30 M%d 10 l 12 26' % (x, x, x), '#f4a93b', 10)
                    for x in (40, 120)))
    write(d, 'feet', 160, 50, feet)


# ---- Bear (every season): a brown bear, front, back and side --------------------------------------

def bear():
    d = 'rigs/boss_bear'
    ears = ell(100, 70, 42, 42, '#8b5a36', '#6b4227') + ell(280, 70, 42, 42, '#8b5a36', '#6b4227') + \
        ell(100, 72, 20, 20, '#d9a77a', None, 0, False) + ell(280, 72, 20, 20, '#d9a77a', None, 0, False)
    front = (ears + ell(190, 250, 165, 130, '#9a663f', '#744a2c') +
             ell(190, 280, 95, 80, '#d9b489', None, SW * .7, False) +
             ell(190, 150, 125, 105, '#a26d44', '#7a502f') +
             ell(190, 190, 58, 42, '#e8cba2', '#cfae82', SW * .7) +
             ell(190, 172, 22, 15, INK, None, 0, False) + line('M190 186 L 190 204 M170 206 Q 190 222 210 206', INK, 7) +
             eye(140, 128, 18, INK, (0, .3)) + eye(240, 128, 18, INK, (0, .3)) +
             line('M118 100 L 160 110', INK, 9) + line('M262 100 L 220 110', INK, 9))
    write(d, 'body_front', 380, 390, front)
    back = (ears + ell(190, 250, 165, 130, '#8f5d39', '#6e4629') +
            ell(190, 150, 125, 105, '#98653f', '#744a2c') +
            ell(190, 355, 26, 20, '#a26d44', None, SW * .7, False))
    write(d, 'body_back', 380, 390, back)
    side = (ell(215, 70, 40, 40, '#8b5a36', '#6b4227') + ell(215, 72, 19, 19, '#d9a77a', None, 0, False) +
            ell(215, 255, 150, 125, '#9a663f', '#744a2c') +
            ell(150, 160, 115, 100, '#a26d44', '#7a502f') +
            ell(62, 190, 50, 38, '#e8cba2', '#cfae82', SW * .7) +
            ell(30, 176, 17, 13, INK, None, 0, False) + line('M40 208 Q 60 218 80 206', INK, 7) +
            eye(130, 135, 17, INK, (-.6, .2)) + line('M108 108 L 150 116', INK, 9))
    write(d, 'body_side', 380, 390, side)
    paw = (ell(60, 70, 52, 62, '#8b5a36', '#6b4227') + ell(60, 92, 26, 20, '#e0c096', None, SW * .6, False) +
           ''.join(ell(x, 40, 9, 9, '#e0c096', None, 0, False) for x in (36, 60, 84)) +
           ''.join(line('M%d 12 l 0 -10' % x, '#f4f0e6', 6) for x in (36, 60, 84)))
    write(d, 'paw', 120, 140, paw)


# ---- Scarecrow (fall): a sack head with a stitched grin, straw hat, patched shirt on a pole --------

def scarecrow():
    d = 'rigs/boss_scarecrow'
    write(d, 'pole', 40, 240, path('M8 0 L 32 0 L 32 240 L 8 240 Z', '#8a5a33',
                                   'M24 0 L 32 0 L 32 240 L 24 240 Z', '#6a4226'))
    shirt = (path('M60 40 L 280 40 L 300 200 L 250 230 L 170 210 L 90 230 L 40 200 Z', '#d9534f',
                  'M250 230 L 170 210 L 90 230 L 80 205 L 170 190 L 260 205 Z', '#b03d3a') +
             line('M120 40 L 110 220 M220 40 L 230 220 M50 110 L 290 110 M45 165 L 295 165', '#f2a65a', 6) +
             path('M150 120 L 200 120 L 200 160 L 150 160 Z', '#6fa8dc', None, None, 5) +
             line('M155 125 l 8 8 M195 125 l -8 8 M155 155 l 8 -8', INK, 4) +
             ''.join(line('M%d 228 l -8 26 M%d 228 l 4 28 M%d 228 l 12 24' % (x, x, x), '#f2d16b', 7)
                     for x in (90, 170, 250)))
    write(d, 'shirt', 340, 260, shirt)
    write(d, 'shirt_back', 340, 260,
          path('M60 40 L 280 40 L 300 200 L 250 230 L 170 210 L 90 230 L 40 200 Z', '#c24a46',
               'M250 230 L 170 210 L 90 230 L 80 205 L 170 190 L 260 205 Z', '#9c3633') +
          line('M120 40 L 110 220 M220 40 L 230 220 M50 110 L 290 110 M45 165 L 295 165', '#e0954d', 6) +
          ''.join(line('M%d 228 l -8 26 M%d 228 l 4 28 M%d 228 l 12 24' % (x, x, x), '#f2d16b', 7)
                  for x in (90, 170, 250)))
    hat = (ell(150, 120, 150, 34, '#c98a45', '#a56d32') +
           path('M80 120 C 80 40 100 10 150 10 C 200 10 220 40 220 120 Z', '#d99a52',
                'M180 14 C 205 30 220 60 220 120 L 195 120 C 198 70 192 40 180 14 Z', '#b7773c') +
           path('M82 95 L 218 95 L 219 118 L 81 118 Z', '#7a3f2a', None, None, 5))
    head = (ell(150, 210, 105, 95, '#e8c98a', '#c9a566') +
            line('M95 185 l 30 20 M125 185 l -30 20 M175 185 l 30 20 M205 185 l -30 20', INK, 10) +
            path('M90 240 Q 150 290 210 240 Q 150 265 90 240 Z', INK) +
            line('M105 246 l 0 16 M130 256 l 0 16 M155 259 l 0 16 M180 255 l 0 16 M200 247 l 0 14', '#e8c98a', 5) +
            line('M60 300 Q 150 330 240 300', '#a56d32', 10))
    write(d, 'head_front', 300, 330, head + hat)
    head_back = (ell(150, 210, 105, 95, '#dcbb7c', '#bd9a5c') +
                 line('M150 120 L 150 300', '#bd9a5c', 6) + line('M60 300 Q 150 330 240 300', '#a56d32', 10))
    write(d, 'head_back', 300, 330, head_back + hat)
    arm = (path('M0 20 L 150 12 L 150 48 L 0 40 Z', '#d9534f', 'M0 34 L 150 38 L 150 48 L 0 40 Z', '#b03d3a') +
           ''.join(line('M150 %d l 34 %d' % (y, dy), '#f2d16b', 7) for y, dy in [(16, -14), (24, -4), (32, 6), (42, 16)]))
    write(d, 'arm', 190, 60, arm)
    write(d, 'shadow', 300, 80, shadow(300, 80))


# ---- Flower (summer): a giant sunflower on a bowing stem ------------------------------------------

def petals(cx, cy, r, n, color, shade):
    out = ''
    for i in range(n):
        a = 2 * math.pi * i / n
        px, py = cx + math.cos(a) * r, cy + math.sin(a) * r
        deg = math.degrees(a) + 90
        out += ('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" stroke="%s" stroke-width="%d" '
                'transform="rotate(%s %s %s)"/>\n' % (f(px), f(py), f(r * .36), f(r * .62), color if i % 2 else shade,
                                                     INK, SW * .7, f(deg), f(px), f(py)))
    return out


def flower():
    d = 'sprite/boss'
    base = petals(150, 150, 92, 14, '#ffd23f', '#f5b82e')
    calm = (base + ell(150, 150, 78, 78, '#8a5a2b', '#6b4220') +
            ''.join('<circle cx="%s" cy="%s" r="4" fill="#5a361a"/>\n' % (f(150 + math.cos(a) * 55), f(150 + math.sin(a) * 55))
                    for a in [i * math.pi / 6 for i in range(12)]) +
            eye(122, 138, 17, INK, (0, .3)) + eye(178, 138, 17, INK, (0, .3)) +
            line('M125 180 Q 150 198 175 180', INK, 7) +
            '<circle cx="104" cy="172" r="9" fill="#ff8f6b" opacity=".7"/><circle cx="196" cy="172" r="9" fill="#ff8f6b" opacity=".7"/>\n')
    write(d, 'flower_head0', 300, 300, calm)
    angry = (base + ell(150, 150, 78, 78, '#8a5a2b', '#6b4220') +
             eye(122, 132, 16, '#d62828', (0, 0)) + eye(178, 132, 16, '#d62828', (0, 0)) +
             line('M100 105 L 138 122 M200 105 L 162 122', INK, 9) +
             path('M108 165 Q 150 235 192 165 Z', '#5a1a1a') +
             ''.join(path('M%d 166 l 10 18 l 10 -18 Z' % x, '#ffffff', None, None, 4) for x in (112, 134, 156, 176)))
    write(d, 'flower_head1', 300, 300, angry)
    behind = (petals(150, 150, 92, 14, '#f5c02e', '#e0a520') + ell(150, 150, 80, 80, '#6dbb4a', '#4f9a34') +
              ''.join(path('M150 150 L %s %s L %s %s Z' % (f(150 + math.cos(a) * 82), f(150 + math.sin(a) * 82),
                                                           f(150 + math.cos(a + .4) * 70), f(150 + math.sin(a + .4) * 70)),
                           '#82cc5c', None, None, 5) for a in [i * math.pi / 3 for i in range(6)]) +
              ell(150, 150, 18, 18, '#4f9a34', None, 6, False))
    write(d, 'flower_head2', 300, 300, behind)
    write(d, 'flower_stem', 70, 70, ell(35, 35, 27, 27, '#6dbb4a', '#4f9a34', 7))
    leaves = (path('M150 90 C 100 20 30 30 10 60 C 50 100 110 105 150 90 Z', '#7cc95a',
                   'M150 90 C 110 100 50 95 20 65 C 60 85 110 90 150 90 Z', '#559c3a') +
              path('M150 90 C 200 20 270 30 290 60 C 250 100 190 105 150 90 Z', '#7cc95a',
                   'M150 90 C 190 100 250 95 280 65 C 240 85 190 90 150 90 Z', '#559c3a') +
              path('M90 150 L 210 150 L 195 100 L 105 100 Z', '#c96f3b', 'M180 100 L 195 100 L 210 150 L 190 150 Z', '#a35428') +
              path('M95 92 L 205 92 L 205 112 L 95 112 Z', '#d98a4f', None, None, 6))
    write(d, 'flower_base', 300, 160, leaves)
    write(d, 'flower_mark', 200, 200,
          dashed_ring(100, 100, 92, '#ff3b30', 8, 26, 14, 0.25) +
          '<circle cx="100" cy="100" r="40" fill="none" stroke="#ff3b30" stroke-width="6"/>\n'
          + line('M100 40 L 100 160 M40 100 L 160 100', '#ff3b30', 5))
    write(d, 'flower_crack', 200, 200,
          '<ellipse cx="100" cy="100" rx="90" ry="60" fill="#7a5230" fill-opacity="0.35"/>\n' +
          line('M100 100 L 40 70 M100 100 L 160 60 M100 100 L 150 150 M100 100 L 50 140 M100 100 L 100 30 '
               'M70 85 L 60 100 M130 80 L 145 95', '#4a301c', 7))
    write(d, 'bear_warn', 200, 200,
          dashed_ring(100, 100, 94, '#ff6b35', 5, 18, 10, 0.22))
    write(d, 'shadow_round', 300, 90, shadow(300, 90))
    write(d, 'shadow_side', 360, 80, shadow(360, 80))


# ---- Rigs ----------------------------------------------------------------------------------------

RIGS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'data', 'rigs')


def keys(kind, *pairs):
    """Bone keys: rotate takes (time, angle), translate and scale (time, x, y)."""
    out = []
    for p in pairs:
        if kind == 'rotate':
            out.append({'time': p[0], 'angle': p[1]})
        else:
            out.append({'time': p[0], 'x': p[1], 'y': p[2]})
    return out


def view(slots_views):
    """Slot keys at time 0 that show one view: {slot: attachment or None}."""
    return {slot: {'attachment': [{'time': 0, 'name': name}]} for slot, name in slots_views.items()}


def anim(duration, bones, slots=None, events=None):
    a = {'duration': duration, 'bones': bones}
    if slots:
        a['slots'] = slots
    if events:
        a['events'] = [{'time': t, 'name': n} for t, n in events]
    return a


def save_rig(name, rig):
    os.makedirs(RIGS, exist_ok=True)
    with open(os.path.join(RIGS, name + '.json'), 'w') as out:
        json.dump(rig, out, indent=1)
        out.write('\n')


def att(sprite, **kw):
    a = {'sprite': sprite}
    a.update(kw)
    return a


def butterfly_rig():
    r = 'rigs/boss_butterfly/'
    views = {'front': {'body': 'front', 'wingL': 'front', 'wingR': 'front'},
             'back': {'body': 'back', 'wingL': 'back', 'wingR': 'back'}}
    wing = {'front': att(r + 'wing', pivotX=0.04, width=185, height=232),
            'back': att(r + 'wing_back', pivotX=0.04, width=185, height=232)}
    rig = {
        'name': 'boss_butterfly', 'scale': 0.01,
        'bones': [{'name': 'root'}, {'name': 'body', 'parent': 'root', 'y': 190},
                  {'name': 'wingL', 'parent': 'body', 'x': -14, 'y': 10, 'scaleX': -1},
                  {'name': 'wingR', 'parent': 'body', 'x': 14, 'y': 10}],
        'slots': [{'name': 'shadow', 'bone': 'root', 'attachment': 'shadow'},
                  {'name': 'wingL', 'bone': 'wingL', 'attachment': 'front'},
                  {'name': 'wingR', 'bone': 'wingR', 'attachment': 'front'},
                  {'name': 'body', 'bone': 'body', 'attachment': 'front'}],
        'skins': {'default': {'shadow': {'shadow': att(r + 'shadow')}, 'wingL': wing, 'wingR': wing,
                              'body': {'front': att(r + 'body_front'), 'back': att(r + 'body_back')}}},
        'animations': {},
    }
    for v in ('front', 'back'):
        flap = keys('scale', (0, 1, 1), (0.3, 0.45, 1), (0.6, 1, 1))
        rig['animations'][v + '-trace'] = anim(0.6, {
            'wingL': {'scale': flap}, 'wingR': {'scale': flap},
            'body': {'translate': keys('translate', (0, 0, 0), (0.3, 0, 18), (0.6, 0, 0))}}, view(views[v]))
    save_rig('boss_butterfly', rig)


def four_way(name, r, body_size, limb, limb_att, limb_xy, walk_bob, idle_len):
    """The bones, slots and views the owl and the bear share: a body with three views and two limbs."""
    views = {'front': {'body': 'front', 'limbL': limb, 'limbR': limb},
             'back': {'body': 'back', 'limbL': limb, 'limbR': limb},
             'side': {'body': 'side', 'limbL': limb, 'limbR': None}}
    w, h = body_size
    lx, ly, lrot = limb_xy
    rig = {
        'name': name, 'scale': 0.01,
        'bones': [{'name': 'root'}, {'name': 'body', 'parent': 'root', 'y': 0},
                  {'name': 'limbL', 'parent': 'body', 'x': -lx, 'y': ly, 'rotation': -lrot, 'scaleX': -1},
                  {'name': 'limbR', 'parent': 'body', 'x': lx, 'y': ly, 'rotation': lrot}],
        'slots': [], 'skins': {'default': {}}, 'events': [], 'animations': {},
    }
    skin = rig['skins']['default']
    skin['body'] = {v: att(r + 'body_' + v, pivotY=0, width=w, height=h) for v in ('front', 'back', 'side')}
    skin['limbL'] = {limb: limb_att}
    skin['limbR'] = {limb: limb_att}
    rig['animations']['idle'] = anim(idle_len, {
        'body': {'scale': keys('scale', (0, 1, 1), (idle_len / 2, 1.03, 0.96), (idle_len, 1, 1))},
        'limbL': {'rotate': keys('rotate', (0, 0), (idle_len / 2, 6), (idle_len, 0))},
        'limbR': {'rotate': keys('rotate', (0, 0), (idle_len / 2, 6), (idle_len, 0))}}, view(views['front']))
    for v in ('front', 'back', 'side'):
        rig['animations'][v + '-walk'] = anim(1.0, {
            'body': {'rotate': keys('rotate', (0, -5), (0.5, 5), (1.0, -5)),
                     'translate': keys('translate', (0, 0, 0), (0.25, 0, walk_bob), (0.5, 0, 0), (0.75, 0, walk_bob),
                                       (1.0, 0, 0))},
            'limbL': {'rotate': keys('rotate', (0, -12), (0.5, 12), (1.0, -12))},
            'limbR': {'rotate': keys('rotate', (0, 12), (0.5, -12), (1.0, 12))}}, view(views[v]))
    return rig, views


def owl_rig():
    r = 'rigs/boss_owl/'
    rig, views = four_way('boss_owl', r, (360, 342), 'wing', att(r + 'wing', pivotX=0.06, pivotY=0.88),
                          (150, 210, -70), 14, 1.2)
    rig['slots'] = [{'name': 'feet', 'bone': 'root', 'attachment': 'feet'},
                    {'name': 'limbL', 'bone': 'limbL', 'attachment': 'wing'},
                    {'name': 'limbR', 'bone': 'limbR', 'attachment': 'wing'},
                    {'name': 'body', 'bone': 'body', 'attachment': 'front'}]
    rig['skins']['default']['feet'] = {'feet': att(r + 'feet', y=10)}
    rig['events'] = ['attack', 'stompEnd', 'endMotion']
    for v in ('front', 'back', 'side'):
        rig['animations'][v + '-wingAttack'] = anim(0.9, {
            'limbL': {'rotate': keys('rotate', (0, 0), (0.35, -110), (0.45, 10), (0.9, 0))},
            'limbR': {'rotate': keys('rotate', (0, 0), (0.35, -110), (0.45, 10), (0.9, 0))},
            'body': {'scale': keys('scale', (0, 1, 1), (0.35, 0.95, 1.08), (0.45, 1.08, 0.94), (0.9, 1, 1))}},
            view(views[v]), [(0.45, 'attack'), (0.9, 'endMotion')])
        lean = -14 if v == 'side' else 0
        rig['animations'][v + '-stomp'] = anim(1.2, {
            'body': {'rotate': keys('rotate', (0, 0), (0.15, lean), (1.0, lean), (1.2, 0)),
                     'translate': keys('translate', *[(t / 10, 0, 22 if i % 2 else 0) for i, t in enumerate(range(0, 11))],
                                       (1.2, 0, 0))},
            'limbL': {'rotate': keys('rotate', (0, 0), (0.15, -60), (1.0, -60), (1.2, 0))},
            'limbR': {'rotate': keys('rotate', (0, 0), (0.15, -60), (1.0, -60), (1.2, 0))}},
            view(views[v]), [(1.0, 'stompEnd'), (1.2, 'endMotion')])
    save_rig('boss_owl', rig)


def bear_rig():
    r = 'rigs/boss_bear/'
    rig, views = four_way('boss_bear', r, (370, 380), 'paw', att(r + 'paw'), (135, 110, 0), 16, 1.4)
    rig['slots'] = [{'name': 'body', 'bone': 'body', 'attachment': 'front'},
                    {'name': 'limbL', 'bone': 'limbL', 'attachment': 'paw'},
                    {'name': 'limbR', 'bone': 'limbR', 'attachment': 'paw'}]
    rig['events'] = ['attack', 'jumpAttack', 'endMotion']
    for v in ('front', 'back', 'side'):
        rig['animations'][v + '-jumpAttack'] = anim(1.2, {
            'body': {'translate': keys('translate', (0, 0, 0), (0.3, 0, -20), (0.6, 0, 170), (0.8, 0, 0), (1.2, 0, 0)),
                     'scale': keys('scale', (0, 1, 1), (0.3, 1.1, 0.86), (0.6, 0.94, 1.08), (0.8, 1.16, 0.84),
                                   (1.0, 1, 1))},
            'limbL': {'rotate': keys('rotate', (0, 0), (0.6, 150), (0.8, -20), (1.2, 0))},
            'limbR': {'rotate': keys('rotate', (0, 0), (0.6, 150), (0.8, -20), (1.2, 0))}},
            view(views[v]), [(0.8, 'jumpAttack'), (1.2, 'endMotion')])
        rig['animations'][v + '-attack'] = anim(1.0, {
            'limbR': {'rotate': keys('rotate', (0, 0), (0.2, 120), (0.3, -30), (0.5, 0)),
                      'translate': keys('translate', (0, 0, 0), (0.3, 30, -20), (0.5, 0, 0))},
            'limbL': {'rotate': keys('rotate', (0, 0), (0.5, 0), (0.6, 120), (0.7, -30), (0.9, 0)),
                      'translate': keys('translate', (0, 0, 0), (0.5, 0, 0), (0.7, 30, -20), (0.9, 0, 0))},
            'body': {'rotate': keys('rotate', (0, 0), (0.3, -6), (0.7, 6), (1.0, 0))}},
            view(views[v]), [(0.3, 'attack'), (0.7, 'attack'), (1.0, 'endMotion')])
    save_rig('boss_bear', rig)


def scarecrow_rig():
    r = 'rigs/boss_scarecrow/'
    views = {'front': {'shirt': 'front', 'head': 'front'}, 'back': {'shirt': 'back', 'head': 'back'}}
    arm = {'arm': att(r + 'arm', pivotX=0)}
    rig = {
        'name': 'boss_scarecrow', 'scale': 0.01,
        'bones': [{'name': 'root'}, {'name': 'hop', 'parent': 'root'},
                  {'name': 'body', 'parent': 'hop', 'y': 200},
                  {'name': 'armL', 'parent': 'body', 'x': -120, 'y': 200, 'rotation': -10, 'scaleX': -1},
                  {'name': 'armR', 'parent': 'body', 'x': 120, 'y': 200, 'rotation': 10},
                  {'name': 'head', 'parent': 'body', 'y': 235}],
        'slots': [{'name': 'shadow', 'bone': 'root', 'attachment': 'shadow'},
                  {'name': 'pole', 'bone': 'hop', 'attachment': 'pole'},
                  {'name': 'armL', 'bone': 'armL', 'attachment': 'arm'},
                  {'name': 'armR', 'bone': 'armR', 'attachment': 'arm'},
                  {'name': 'shirt', 'bone': 'body', 'attachment': 'front'},
                  {'name': 'head', 'bone': 'head', 'attachment': 'front'}],
        'skins': {'default': {
            'shadow': {'shadow': att(r + 'shadow', width=420, height=110)},
            'pole': {'pole': att(r + 'pole', pivotY=0)},
            'armL': arm, 'armR': arm,
            'shirt': {'front': att(r + 'shirt', pivotY=0), 'back': att(r + 'shirt_back', pivotY=0)},
            'head': {'front': att(r + 'head_front', pivotY=0), 'back': att(r + 'head_back', pivotY=0)}}},
        'events': ['attack', 'endMotion'],
        'animations': {},
    }
    rig['animations']['idle'] = anim(1.6, {
        'body': {'rotate': keys('rotate', (0, -3), (0.8, 3), (1.6, -3))},
        'head': {'rotate': keys('rotate', (0, 4), (0.8, -4), (1.6, 4))},
        'armL': {'rotate': keys('rotate', (0, 0), (0.8, 10), (1.6, 0))},
        'armR': {'rotate': keys('rotate', (0, 0), (0.8, 10), (1.6, 0))}}, view(views['front']))
    for v in ('front', 'back'):
        rig['animations'][v + '-walk'] = anim(0.8, {
            'hop': {'translate': keys('translate', (0, 0, 0), (0.4, 0, 50), (0.8, 0, 0))},
            'body': {'rotate': keys('rotate', (0, -4), (0.4, 4), (0.8, -4))},
            'armL': {'rotate': keys('rotate', (0, -10), (0.4, 14), (0.8, -10))},
            'armR': {'rotate': keys('rotate', (0, -10), (0.4, 14), (0.8, -10))}}, view(views[v]))
        rig['animations'][v + '-fireAttack'] = anim(1.2, {
            'armL': {'rotate': keys('rotate', (0, 0), (0.4, 75), (0.5, -25), (1.2, 0))},
            'armR': {'rotate': keys('rotate', (0, 0), (0.4, 75), (0.5, -25), (1.2, 0))},
            'head': {'rotate': keys('rotate', (0, 0), (0.4, -8), (0.5, 8), (1.2, 0)),
                     'scale': keys('scale', (0, 1, 1), (0.45, 1.1, 1.1), (0.8, 1, 1))}},
            view(views[v]), [(0.5, 'attack'), (1.2, 'endMotion')])
        rig['animations'][v + '-jumpAttack'] = anim(1.0, {
            'hop': {'translate': keys('translate', (0, 0, 0), (0.15, 0, -20), (0.4, 0, 240), (0.7, 0, 0), (1.0, 0, 0)),
                    'scale': keys('scale', (0, 1, 1), (0.15, 1.1, 0.9), (0.4, 0.95, 1.08), (0.7, 1.15, 0.85),
                                  (0.85, 1, 1))},
            'armL': {'rotate': keys('rotate', (0, 0), (0.4, 60), (0.7, -30), (1.0, 0))},
            'armR': {'rotate': keys('rotate', (0, 0), (0.4, 60), (0.7, -30), (1.0, 0))}},
            view(views[v]), [(0.7, 'attack'), (1.0, 'endMotion')])
    save_rig('boss_scarecrow', rig)


if __name__ == '__main__':
    butterfly_rig()
    owl_rig()
    bear_rig()
    scarecrow_rig()
    butterfly()
    owl()
    bear()
    scarecrow()
    flower()
