#!/usr/bin/env python3
"""Draws the field: the four season grounds, the seasonal dressing of the ordinary land, the
swamp, the ruin traps and the two breakable rigs (the tree of each season and the crate).

Writes data/art/sprite/map (ground_<season>), data/art/sprite/land (dressing, swamp, traps),
data/art/rigs/breaktree and data/art/rigs/crate with their rigs data/rigs/breaktree.json and
data/rigs/crate.json. Ground decoration that crosses a tile border is drawn again on the opposite
side, so tiles laid side by side never show a seam.
Run from anywhere: python3 scripts/art/make_land.py
"""
import json
import math
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'data')
ART = os.path.join(ROOT, 'art')
INK = '#2b3a55'
SW = 3
SEASONS = ['spring', 'summer', 'fall', 'winter']
GROUND = {'winter': ('#e8f4ff', '#bcd9f0'), 'spring': ('#dff3c8', '#9fd17a'),
          'summer': ('#bfe6a0', '#f6e27a'), 'fall': ('#f2c38b', '#d98b4f')}
LEAF = {'spring': ('#8fd77a', '#5fae5b', '#ffb3d1'), 'summer': ('#4fb45a', '#2f8a45', '#f6e27a'),
        'fall': ('#f0913a', '#c8612a', '#ffd05a'), 'winter': ('#f4fbff', '#bcd9f0', '#ffffff')}


def f(v):
    return ('%.1f' % v).rstrip('0').rstrip('.')


def svg(w, h, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
            'stroke-linejoin="round" stroke-linecap="round">\n%s</svg>\n' % (w, h, w, h, body))


def write(rel, text):
    path = os.path.join(ART, rel + '.svg')
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as out:
        out.write(text)


def circle(cx, cy, r, fill, stroke=True, opacity=None):
    s = ' stroke="%s" stroke-width="%d"' % (INK, SW) if stroke else ''
    o = ' opacity="%s"' % opacity if opacity else ''
    return '<circle cx="%s" cy="%s" r="%s" fill="%s"%s%s/>\n' % (f(cx), f(cy), f(r), fill, s, o)


def ellipse(cx, cy, rx, ry, fill, stroke=True, opacity=None):
    s = ' stroke="%s" stroke-width="%d"' % (INK, SW) if stroke else ''
    o = ' opacity="%s"' % opacity if opacity else ''
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"%s%s/>\n' % (f(cx), f(cy), f(rx), f(ry), fill, s, o)


def path(d, fill, stroke=True, width=SW):
    s = ' stroke="%s" stroke-width="%d"' % (INK, width) if stroke else ''
    return '<path d="%s" fill="%s"%s/>\n' % (d, fill, s)


def hl(cx, cy, rx, ry):
    return ellipse(cx, cy, rx, ry, '#ffffff', False, '.6')


# ---- Ground ---------------------------------------------------------------------------------

def ground(season, rnd):
    """A 400 x 400 tile (20 x 20 units); every mark that crosses a border is repeated across it."""
    base, mark = GROUND[season]
    body = '<rect width="400" height="400" fill="%s"/>\n' % base
    marks = []
    for _ in range(34):
        marks.append(tuple(round(v, 1) for v in (rnd.uniform(0, 400), rnd.uniform(0, 400), rnd.uniform(9, 24),
                                                  rnd.uniform(4, 10))))
    for cx, cy, rx, ry in marks:
        for dx in (-400, 0, 400):
            for dy in (-400, 0, 400):
                x, y = cx + dx, cy + dy
                if x + rx < 0 or x - rx > 400 or y + ry < 0 or y - ry > 400:
                    continue
                body += ellipse(x, y, rx, ry, mark, False, '.55')
    return svg(400, 400, body)


# ---- Seasonal sprites -------------------------------------------------------------------------

def tree(season):
    leaf, shade, dot = LEAF[season]
    b = path('M52 95 L54 124 L66 124 L68 95 Z', '#8a5a3c')
    if season == 'winter':
        # Bare branches with snow on them, as tall as the leafy tree of the other seasons.
        limbs = 'M60 100 L60 14 M60 66 L26 38 M60 54 L94 26 M60 86 L30 72 M60 80 L92 64 M60 34 L44 18'
        b = path('M52 124 L55 60 L65 60 L68 124 Z', '#8a5a3c')
        b += '<path d="%s" fill="none" stroke="%s" stroke-width="10"/>\n' % (limbs, INK)
        b += '<path d="%s" fill="none" stroke="#8a5a3c" stroke-width="5"/>\n' % limbs
        for x, y, rx in ((26, 35, 10), (94, 23, 11), (60, 12, 8), (30, 69, 9), (92, 61, 9), (44, 16, 7)):
            b += ellipse(x, y, rx, 5, '#ffffff')
        b += ellipse(60, 126, 30, 4, '#ffffff', False)
        return svg(120, 130, b)
    b += circle(60, 55, 45, shade) + circle(56, 50, 38, leaf, False) + hl(44, 36, 12, 7)
    for x, y in ((40, 62), (72, 40), (78, 68), (55, 28)):
        b += circle(x, y, 5, dot, False)
    return svg(120, 130, b)


def pine(season):
    leaf, shade, dot = LEAF[season]
    needle = '#3f8f5a' if season != 'fall' else '#5d8f3f'
    b = path('M54 112 L54 128 L66 128 L66 112 Z', '#8a5a3c')
    b += path('M60 8 L98 112 L22 112 Z', needle) + path('M60 8 L74 52 L46 52 Z', '#6fbf7f', False)
    if season == 'winter':
        b += path('M60 8 L72 40 Q60 48 48 40 Z', '#ffffff') + path('M30 100 Q60 88 90 100 L98 112 L22 112 Z', '#ffffff')
    elif season == 'spring':
        b += circle(48, 80, 5, dot, False) + circle(70, 64, 5, dot, False) + circle(76, 96, 5, dot, False)
    elif season == 'fall':
        b += circle(44, 96, 5, '#c8612a', False) + circle(72, 84, 5, '#ffd05a', False)
    return svg(120, 132, b)


def bush(season):
    leaf, shade, dot = LEAF[season]
    if season == 'winter':
        leaf, shade = '#ffffff', '#cfe3f5'
    b = path('M10 70 Q8 30 40 30 Q52 8 76 22 Q108 20 110 70 Z', shade)
    b += path('M18 66 Q16 36 42 38 Q54 18 74 30 Q100 30 102 66 Z', leaf, False) + hl(42, 40, 10, 5)
    for x, y in ((34, 54), (62, 40), (86, 56)):
        b += circle(x, y, 5, dot if season != 'winter' else '#bcd9f0', False)
    return svg(120, 80, b)


def flowers(season):
    leaf, shade, dot = LEAF[season]
    b = ''
    petals = {'spring': '#ff8fb8', 'summer': '#ffd34a', 'fall': '#d9622b', 'winter': '#bcd9f0'}[season]
    for x, y in ((25, 60), (55, 45), (85, 62), (45, 75), (75, 30)):
        b += path('M%s %s L%s %s' % (f(x), f(y + 4), f(x), f(y + 22)), 'none', True, 3)
        if season == 'winter':
            b += path('M%s %s l6 10 l-12 0 Z' % (f(x), f(y - 4)), '#ffffff')
            continue
        for k in range(5):
            a = k * 2 * math.pi / 5
            b += circle(x + 7 * math.cos(a), y + 7 * math.sin(a), 5, petals, False)
        b += circle(x, y, 4, '#fff3a0', False)
    return svg(110, 100, b)


def snowpile(season):
    if season == 'winter':
        b = path('M8 60 Q20 18 50 22 Q70 6 92 26 Q112 30 112 60 Z', '#ffffff') + hl(46, 30, 12, 5)
    elif season == 'spring':
        b = ellipse(60, 48, 50, 16, '#9fd7f0') + ellipse(52, 44, 14, 4, '#ffffff', False, '.7')
        b += path('M20 44 q4 -14 8 0 M96 46 q4 -12 8 0', '#6fbf5a', True, 2)
    elif season == 'summer':
        b = path('M10 60 Q30 28 60 30 Q90 28 110 60 Z', '#f0d98a') + circle(40, 44, 4, '#ffffff', False)
        b += circle(78, 48, 5, '#ff9a8a', False)
    else:
        b = path('M10 60 Q26 26 60 26 Q94 26 110 60 Z', '#d98b4f')
        for x, y, c in ((36, 44, '#f0913a'), (60, 36, '#ffd05a'), (82, 46, '#c8612a'), (52, 52, '#f0913a')):
            b += ellipse(x, y, 9, 5, c)
    return svg(120, 70, b)


def deco(name):
    """Small group pieces of seasonlyGo."""
    if name == 'tulips':
        b = ''
        for x, c in ((20, '#ff6f9a'), (44, '#ffd34a'), (68, '#b28cff')):
            b += path('M%d 70 L%d 40' % (x, x), 'none', True, 3)
            b += path('M%d 26 q-10 4 -8 14 q8 6 16 0 q2 -10 -8 -14 Z' % x, c)
        return svg(90, 74, b)
    if name == 'sunflower':
        b = path('M40 110 L40 50', 'none', True, 5) + path('M40 84 q-16 -2 -20 -14 q14 -2 20 14 Z', '#4fb45a')
        for k in range(10):
            a = k * 2 * math.pi / 10
            b += ellipse(40 + 20 * math.cos(a), 36 + 20 * math.sin(a), 9, 9, '#ffd34a')
        b += circle(40, 36, 14, '#8a5a3c')
        return svg(80, 114, b)
    if name == 'mushrooms':
        b = ''
        for x, r in ((28, 20), (64, 14)):
            b += path('M%d 70 L%d 44 L%d 44 L%d 70 Z' % (x - 6, x - 5, x + 5, x + 6), '#fff3e0')
            b += path('M%d 46 Q%d %d %d 46 Z' % (x - r, x, 46 - r * 1.6, x + r), '#e0503a')
            b += circle(x - r * .3, 46 - r * .6, r * .18, '#ffffff', False)
        return svg(90, 74, b)
    if name == 'leaves':
        b = ''
        for x, y, a, c in ((20, 30, 20, '#f0913a'), (50, 20, -30, '#ffd05a'), (70, 40, 60, '#c8612a'),
                           (36, 50, -70, '#d9622b')):
            b += '<g transform="rotate(%d %d %d)">' % (a, x, y) + ellipse(x, y, 12, 6, c) + '</g>\n'
        return svg(90, 64, b)
    if name == 'grass':
        b = path('M10 50 L18 14 L24 50 L32 6 L38 50 L48 18 L54 50 Z', '#4fb45a')
        return svg(64, 54, b)
    if name == 'snowman':
        b = circle(40, 70, 24, '#ffffff') + circle(40, 34, 16, '#ffffff')
        b += circle(34, 30, 2.5, INK, False) + circle(46, 30, 2.5, INK, False)
        b += path('M40 36 L54 39 L40 40 Z', '#ff8a2a', False)
        return svg(80, 98, b)
    if name == 'iceshard':
        b = path('M20 60 L30 12 L40 60 Z', '#dff4ff') + path('M38 60 L50 26 L60 60 Z', '#bfe6ff')
        return svg(72, 64, b)
    if name == 'butterfly':
        b = ellipse(22, 22, 14, 10, '#ffb3d1') + ellipse(50, 22, 14, 10, '#ffb3d1')
        b += ellipse(36, 24, 3, 12, INK, False)
        return svg(72, 44, b)
    raise ValueError(name)


# ---- Swamp and traps ----------------------------------------------------------------------------

def swamp():
    b = path('M30 100 Q10 60 60 40 Q120 10 200 30 Q280 20 300 70 Q320 120 250 140 Q180 160 110 146 Q44 140 30 100 Z',
             '#6f8a4a')
    b += path('M60 96 Q50 70 90 58 Q150 40 210 52 Q270 56 272 90 Q268 120 210 126 Q140 134 96 124 Q66 118 60 96 Z',
              '#4f6a3a', False)
    for x, y, r in ((120, 86, 8), (190, 100, 6), (226, 72, 5)):
        b += circle(x, y, r, '#8fae5a', True)
    b += path('M70 50 L66 20 M78 48 L80 14 M250 40 L256 12', 'none', True, 4)
    b += ellipse(66, 18, 4, 9, '#8a5a3c', False) + ellipse(80, 12, 4, 9, '#8a5a3c', False)
    return svg(330, 170, b)


def axe():
    # A long haft with a double blade at its far end; the haft points right from the pivot.
    b = path('M0 16 L300 16 L300 28 L0 28 Z', '#8a5a3c')
    b += path('M270 22 Q300 -30 340 -6 Q326 22 340 50 Q300 74 270 22 Z', '#c9d3df')
    b += path('M300 4 Q318 -8 330 0', 'none', True, 2) + hl(312, 4, 8, 3)
    return svg(350, 80, b)


def axle():
    b = circle(50, 50, 44, '#8c7a6a') + circle(50, 50, 26, '#b3a08c') + circle(50, 50, 8, INK, False)
    return svg(100, 100, b)


def crystal_trap():
    # Drawn light so that the charge colour tints it: red full, yellow half, white empty.
    b = ellipse(60, 150, 44, 12, '#8c7a6a')
    b += path('M60 10 L92 70 L74 146 L46 146 L28 70 Z', '#f4f4f4') + path('M60 10 L74 70 L60 146 L46 70 Z', '#ffffff', False)
    b += path('M40 70 L60 60 L80 70', 'none', True, 2) + hl(50, 46, 6, 12)
    return svg(120, 170, b)


def spike():
    b = ellipse(40, 84, 32, 9, '#8c7a6a')
    b += path('M14 84 L24 20 L32 84 Z', '#d6dde6') + path('M30 84 L40 4 L50 84 Z', '#eef2f6') + path('M48 84 L58 26 L66 84 Z', '#d6dde6')
    return svg(80, 96, b)


# ---- Breakable rigs -----------------------------------------------------------------------------

def tree_rig_parts():
    write('rigs/breaktree/trunk', svg(40, 120, path('M8 120 L12 0 L28 0 L32 120 Z', '#8a5a3c') +
                                       path('M16 20 L16 100', 'none', True, 2)))
    write('rigs/breaktree/stump', svg(60, 40, path('M10 36 L14 8 L46 8 L50 36 Z', '#8a5a3c') +
                                       ellipse(30, 8, 16, 6, '#d9b48a')))
    write('rigs/breaktree/shadow', svg(160, 50, ellipse(80, 25, 76, 20, '#2b3a55', False, '.25')))
    for s in SEASONS:
        leaf, shade, dot = LEAF[s]
        b = circle(80, 80, 72, shade) + circle(74, 74, 60, leaf, False) + hl(52, 50, 18, 10)
        if s == 'winter':
            b = circle(80, 80, 72, '#cfe3f5') + circle(74, 74, 60, '#ffffff', False) + hl(52, 50, 18, 10)
            b += path('M40 120 Q80 140 120 120', 'none', True, 2)
        for x, y in ((50, 96), (104, 60), (112, 104), (80, 34)):
            b += circle(x, y, 7, dot if s != 'winter' else '#bcd9f0', False)
        write('rigs/breaktree/crown_' + s, svg(160, 160, b))


def tree_rig():
    skins = {'default': {
        'stump': {'stump': {'sprite': 'rigs/breaktree/stump', 'pivotY': 0}},
        'trunk': {'trunk': {'sprite': 'rigs/breaktree/trunk', 'pivotY': 0}},
        'crown': {'crown': {'sprite': 'rigs/breaktree/crown_summer', 'pivotY': 0.1}},
    }}
    for s in SEASONS:
        skins[s] = {'crown': {'crown': {'sprite': 'rigs/breaktree/crown_' + s, 'pivotY': 0.1}}}
    fade = [{'time': 0, 'color': 'ffffff'}, {'time': 0.8, 'color': 'ffffff'}, {'time': 1.4, 'color': 'ffffff00'}]
    rig = {
        'name': 'breaktree', 'scale': 0.01,
        'bones': [{'name': 'root'}, {'name': 'trunk', 'parent': 'root', 'y': 20},
                  {'name': 'crown', 'parent': 'trunk', 'y': 100}],
        'slots': [{'name': 'stump', 'bone': 'root', 'attachment': 'stump'},
                  {'name': 'trunk', 'bone': 'trunk', 'attachment': 'trunk'},
                  {'name': 'crown', 'bone': 'crown', 'attachment': 'crown'}],
        'skins': skins,
        'events': ['endMotion'],
        'animations': {
            'idle': {'duration': 2, 'bones': {
                'trunk': {'rotate': [{'time': 0, 'angle': -1.5}, {'time': 1, 'angle': 1.5}, {'time': 2, 'angle': -1.5}]},
                'crown': {'scale': [{'time': 0, 'x': 1, 'y': 1}, {'time': 1, 'x': 1.03, 'y': 0.98},
                                    {'time': 2, 'x': 1, 'y': 1}]}}},
            'shake': {'duration': 0.4, 'bones': {
                'trunk': {'rotate': [{'time': 0, 'angle': 0}, {'time': 0.1, 'angle': 8}, {'time': 0.2, 'angle': -6},
                                     {'time': 0.3, 'angle': 3}, {'time': 0.4, 'angle': 0}]}},
                'slots': {'crown': {'color': [{'time': 0, 'color': 'ffd0d0'}, {'time': 0.4, 'color': 'ffffff'}]}},
                'events': [{'time': 0.4, 'name': 'endMotion'}]},
            'break': {'duration': 1.4, 'bones': {
                'trunk': {'rotate': [{'time': 0, 'angle': 0}, {'time': 0.15, 'angle': 6}, {'time': 0.9, 'angle': -88}],
                          'translate': [{'time': 0, 'y': 0}, {'time': 0.9, 'y': -10}]}},
                'slots': {'trunk': {'color': fade}, 'crown': {'color': fade}}},
        },
    }
    with open(os.path.join(ROOT, 'rigs', 'breaktree.json'), 'w') as out:
        json.dump(rig, out, indent=1)
        out.write('\n')


def crate_rig():
    body = path('M4 4 L96 4 L96 84 L4 84 Z', '#c08a52') + path('M4 4 L96 84 M96 4 L4 84', 'none', True, 4)
    body += path('M4 30 L96 30 M4 58 L96 58', 'none', True, 2) + hl(24, 14, 12, 4)
    write('rigs/crate/box', svg(100, 88, body))
    write('rigs/crate/plank', svg(60, 20, path('M2 4 L58 4 L58 16 L2 16 Z', '#c08a52')))
    write('rigs/crate/shadow', svg(120, 36, ellipse(60, 18, 56, 14, '#2b3a55', False, '.25')))
    planks = ['p%d' % i for i in range(4)]
    bones = [{'name': 'root'}, {'name': 'box', 'parent': 'root', 'y': 44}]
    slots = [{'name': 'shadow', 'bone': 'root', 'attachment': 'shadow'},
             {'name': 'box', 'bone': 'box', 'attachment': 'box'}]
    default = {'shadow': {'shadow': {'sprite': 'rigs/crate/shadow'}},
               'box': {'box': {'sprite': 'rigs/crate/box'}}}
    brk_bones = {'box': {'scale': [{'time': 0, 'x': 1, 'y': 1}, {'time': 0.08, 'x': 1.15, 'y': 0.85},
                                   {'time': 0.12, 'x': 0.2, 'y': 0.2}]}}
    slot_keys = {'box': {'attachment': [{'time': 0, 'name': 'box'}, {'time': 0.12, 'name': None}]}}
    for i, p in enumerate(planks):
        bones.append({'name': p, 'parent': 'root', 'y': 44})
        slots.append({'name': p, 'bone': p})
        default[p] = {'plank': {'sprite': 'rigs/crate/plank'}}
        a = math.radians(30 + i * 40)
        dx, dy = 90 * math.cos(a) * (1 if i % 2 else -1), 60 * math.sin(a) + 20
        brk_bones[p] = {'translate': [{'time': 0, 'x': 0, 'y': 0}, {'time': 0.12, 'x': 0, 'y': 0},
                                      {'time': 0.6, 'x': round(dx), 'y': round(dy)},
                                      {'time': 0.9, 'x': round(dx * 1.3), 'y': -30}],
                        'rotate': [{'time': 0.12, 'angle': 0}, {'time': 0.9, 'angle': 200 * (1 if i % 2 else -1)}]}
        slot_keys[p] = {'attachment': [{'time': 0, 'name': None}, {'time': 0.12, 'name': 'plank'}],
                        'color': [{'time': 0.6, 'color': 'ffffff'}, {'time': 1.0, 'color': 'ffffff00'}]}
    rig = {
        'name': 'crate', 'scale': 0.01, 'bones': bones, 'slots': slots, 'skins': {'default': default},
        'events': ['endMotion'],
        'animations': {
            'idle': {'duration': 2, 'bones': {'box': {'scale': [{'time': 0, 'x': 1, 'y': 1},
                                                                {'time': 1, 'x': 1.02, 'y': 0.98},
                                                                {'time': 2, 'x': 1, 'y': 1}]}}},
            'shake': {'duration': 0.3, 'bones': {'box': {'rotate': [{'time': 0, 'angle': 0}, {'time': 0.08, 'angle': 7},
                                                                    {'time': 0.16, 'angle': -5},
                                                                    {'time': 0.3, 'angle': 0}]}},
                      'slots': {'box': {'color': [{'time': 0, 'color': 'ffc0c0'}, {'time': 0.3, 'color': 'ffffff'}]}},
                      'events': [{'time': 0.3, 'name': 'endMotion'}]},
            'break': {'duration': 1.0, 'bones': brk_bones, 'slots': slot_keys},
        },
    }
    with open(os.path.join(ROOT, 'rigs', 'crate.json'), 'w') as out:
        json.dump(rig, out, indent=1)
        out.write('\n')


def main():
    rnd = random.Random(20261224)
    for s in SEASONS:
        write('sprite/map/ground_' + s, ground(s, rnd))
        for name, draw in (('tree', tree), ('pine', pine), ('bush', bush), ('flowers', flowers),
                           ('snowpile', snowpile)):
            write('sprite/land/%s_%s' % (name, s), draw(s))
    for name in ('tulips', 'butterfly', 'sunflower', 'grass', 'mushrooms', 'leaves', 'snowman', 'iceshard'):
        write('sprite/land/deco_' + name, deco(name))
    write('sprite/land/swamp', swamp())
    write('sprite/land/axe', axe())
    write('sprite/land/axle', axle())
    write('sprite/land/crystal_trap', crystal_trap())
    write('sprite/land/spike', spike())
    tree_rig_parts()
    tree_rig()
    crate_rig()


if __name__ == '__main__':
    main()
