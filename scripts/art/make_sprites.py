#!/usr/bin/env python3
"""Draws the lobby's sprite folders: stat icons, skill icons and the snowman skins.

Writes data/art/sprite/statIcons (8), data/art/sprite/skills (26) and data/art/sprite/snowmans (19) as
small hand-style SVGs: flat shapes, a soft dark outline, one shade and one highlight per shape.
Run from anywhere: python3 scripts/art/make_sprites.py
"""
import math
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'data', 'art', 'sprite')
INK = '#2b3a55'
SW = 4  # outline width in a 128-unit icon, about 3 px at the drawn size


def f(v):
    return ('%.1f' % v).rstrip('0').rstrip('.')


def svg(w, h, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
            'stroke-linejoin="round" stroke-linecap="round">\n%s</svg>\n' % (w, h, w, h, body))


def hl(cx, cy, rx, ry):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#fff" opacity=".75"/>\n' % (f(cx), f(cy), f(rx), f(ry))


def ball(cx, cy, r, fill, shade):
    """A round shape: shade crescent low right, highlight high left, outline on top."""
    return ('<circle cx="%s" cy="%s" r="%s" fill="%s"/>\n' % (f(cx), f(cy), f(r), shade) +
            '<circle cx="%s" cy="%s" r="%s" fill="%s"/>\n' % (f(cx - r * .1), f(cy - r * .1), f(r * .88), fill) +
            hl(cx - r * .38, cy - r * .42, r * .22, r * .13) +
            '<circle cx="%s" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="%d"/>\n' % (f(cx), f(cy), f(r), INK, SW))


def box(x, y, w, h, rx, fill, shade):
    """A rounded box with a shade band along its bottom and a highlight at its top left."""
    return ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>\n' % (f(x), f(y), f(w), f(h), f(rx), shade) +
            '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>\n' % (f(x), f(y), f(w), f(h * .82), f(rx), fill) +
            hl(x + w * .28, y + h * .2, w * .16, h * .07) +
            '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="none" stroke="%s" stroke-width="%d"/>\n'
            % (f(x), f(y), f(w), f(h), f(rx), INK, SW))


def path(d, fill, shade=None, shade_d=None, width=SW):
    out = '<path d="%s" fill="%s"/>\n' % (d, fill)
    if shade and shade_d:
        out += '<path d="%s" fill="%s"/>\n' % (shade_d, shade)
    return out + '<path d="%s" fill="none" stroke="%s" stroke-width="%d"/>\n' % (d, INK, width)


def line(d, color=INK, width=SW):
    return '<path d="%s" fill="none" stroke="%s" stroke-width="%d"/>\n' % (d, color, width)


def star(cx, cy, r, n=5, inner=.45):
    pts = []
    for i in range(n * 2):
        a = math.pi / n * i - math.pi / 2
        rr = r if i % 2 == 0 else r * inner
        pts.append('%s,%s' % (f(cx + rr * math.cos(a)), f(cy + rr * math.sin(a))))
    return 'M' + ' L'.join(pts) + ' Z'


# ---- shared pictures ------------------------------------------------------------------------

HEART = 'M64 104 C30 80 18 62 24 44 C30 26 54 24 64 42 C74 24 98 26 104 44 C110 62 98 80 64 104 Z'
HEART_SHADE = 'M64 104 C86 88 100 72 102 56 C96 70 82 84 64 96 Z'
SHIELD = 'M64 18 L102 30 C102 66 88 92 64 108 C40 92 26 66 26 30 Z'
SHIELD_SHADE = 'M64 108 C88 92 102 66 102 30 L96 28 C96 62 84 86 64 100 Z'


def heart(fill='#ff5a6e', shade='#d93a52'):
    return path(HEART, fill, shade, HEART_SHADE) + hl(42, 44, 8, 5)


def sword(blade='#dff1ff', shade='#9cc7ea'):
    return (path('M92 18 L108 20 L110 36 L56 90 L38 72 Z', blade, shade, 'M110 36 L56 90 L50 84 L104 28 Z') +
            box(28, 80, 22, 14, 4, '#ffc52c', '#d99a12').replace('<rect', '<rect transform="rotate(45 39 87)"', 4) +
            line('M30 98 L22 106', INK, 10) + line('M30 98 L22 106', '#8a5a3c', 5))


def shield(fill='#6fb7ff', shade='#3f86d6'):
    return path(SHIELD, fill, shade, SHIELD_SHADE) + hl(46, 40, 9, 5)


def clock():
    return (ball(64, 66, 42, '#ffffff', '#cfe3f5') + line('M64 66 L64 40') + line('M64 66 L82 76') +
            '<circle cx="64" cy="66" r="4" fill="%s"/>\n' % INK)


def coin():
    return (ball(64, 64, 42, '#FFC52C', '#e09a0c') +
            '<circle cx="64" cy="64" r="27" fill="none" stroke="#c98a0a" stroke-width="4"/>\n' +
            line('M64 46 L64 82', '#c98a0a', 7))


def gem_star(fill='#38DDB2', shade='#1fa987'):
    d = star(64, 66, 46)
    return path(d, fill, shade, star(70, 72, 24)) + hl(50, 46, 7, 4)


def plus(cx, cy, s, fill='#5ad17a'):
    d = 'M%s %s h%s v%s h%s v%s h%s v%s h%s v%s h%s v%s Z' % (
        f(cx - s * .3), f(cy - s), f(s * .6), f(s * .7), f(s * .7), f(s * .6), f(-s * .7), f(s * .7),
        f(-s * .6), f(-s * .7), f(-s * .7), f(-s * .6))
    return path(d, fill)


def snowflake(cx=64, cy=64, r=44, color='#7fd0ff'):
    out = ''
    for i in range(3):
        a = math.pi / 3 * i
        dx, dy = r * math.cos(a), r * math.sin(a)
        out += line('M%s %s L%s %s' % (f(cx - dx), f(cy - dy), f(cx + dx), f(cy + dy)), INK, 12)
        out += line('M%s %s L%s %s' % (f(cx - dx), f(cy - dy), f(cx + dx), f(cy + dy)), color, 6)
    return out + ball(cx, cy, r * .3, '#ffffff', '#cfe3f5')


def icicle(x, y, s=1.0, rot=0):
    d = 'M%s %s L%s %s L%s %s Z' % (f(x - 10 * s), f(y - 30 * s), f(x + 10 * s), f(y - 30 * s), f(x), f(y + 30 * s))
    shade_d = 'M%s %s L%s %s L%s %s Z' % (f(x + 3 * s), f(y - 30 * s), f(x + 10 * s), f(y - 30 * s), f(x), f(y + 30 * s))
    body = path(d, '#dff6ff', '#8fd3f5', shade_d)
    return '<g transform="rotate(%s %s %s)">\n%s</g>\n' % (f(rot), f(x), f(y), body) if rot else body


def cloud(y=50, fill='#eef6ff', shade='#b9d3ea'):
    d = 'M28 %s C18 %s 20 %s 34 %s C36 %s 56 %s 64 %s C72 %s 94 %s 96 %s C110 %s 110 %s 100 %s Z' % (
        y + 22, y + 22, y, y - 4, y - 22, y - 26, y - 14, y - 28, y - 24, y - 6, y - 2, y + 22, y + 22)
    return path(d, fill, shade, 'M28 %s L100 %s C104 %s 100 %s 94 %s L34 %s Z' % (y + 22, y + 22, y + 18, y + 14, y + 14, y + 14))


def tile(inner, bg='#dff1ff', bg_shade='#b7d9f2'):
    return svg(128, 128, box(4, 4, 120, 120, 22, bg, bg_shade) + inner)


# ---- stat icons (StatusData) ----------------------------------------------------------------

STAT_BG = ('#fff4d6', '#f0d89a')
STAT_ICONS = {
    'hp': heart(),
    'att': sword(),
    'def': shield(),
    'hpgen': heart('#ff8fa0', '#e0607a') + plus(92, 92, 16),
    'cool': clock(),
    'exp': gem_star('#b98cff', '#8a5ce0'),
    'coin': coin(),
    'skin': path('M36 30 L52 22 C56 32 72 32 76 22 L92 30 L108 52 L94 60 L90 54 L90 106 L38 106 L38 54 L34 60 L20 52 Z',
                 '#F758A6', '#c93a80', 'M90 54 L90 106 L78 106 L78 40 Z') + hl(48, 48, 6, 10),
}

# ---- skill icons (SkillKeyList 0..25) -------------------------------------------------------

ABIL_BG = ('#fff4d6', '#f0d89a')
SKILL_BG = ('#dff1ff', '#b7d9f2')


def arrows():
    out = ''
    for a in (45, 135, 225, 315):
        out += ('<g transform="rotate(%d 64 64)">\n' % a +
                path('M64 16 L80 34 L70 34 L70 52 L58 52 L58 34 L48 34 Z', '#ffb347', '#e0861c', 'M64 16 L80 34 L70 34 Z') + '</g>\n')
    return out + ball(64, 64, 12, '#ffffff', '#cfe3f5')


def potion():
    return (box(54, 18, 20, 16, 4, '#c8a27a', '#9c7650') +
            path('M52 34 L76 34 L76 46 C98 54 104 74 96 92 C88 108 40 108 32 92 C24 74 30 54 52 46 Z', '#ff7aa8', '#d94f82',
                 'M96 92 C88 108 40 108 32 92 C52 98 76 98 96 92 Z') + hl(46, 62, 7, 11))


def boot():
    return (path('M40 20 L74 20 L74 70 L104 82 C110 86 110 100 104 104 L34 104 Z', '#ffb347', '#e0861c',
                 'M34 92 L108 92 L104 104 L34 104 Z') + line('M16 44 L32 44') + line('M10 60 L30 60') + line('M16 76 L32 76'))


def fist():
    return (box(30, 40, 62, 52, 20, '#bfe9ff', '#86c6ea') + line('M46 40 L46 58') + line('M62 40 L62 58') + line('M78 40 L78 58') +
            box(14, 56, 26, 30, 12, '#bfe9ff', '#86c6ea') + line('M96 52 L114 46', '#7fd0ff', 5) + line('M96 68 L116 68', '#7fd0ff', 5))


def wall():
    return (box(16, 60, 46, 44, 6, '#dff6ff', '#8fd3f5') + box(66, 60, 46, 44, 6, '#dff6ff', '#8fd3f5') +
            box(40, 20, 48, 42, 6, '#eefaff', '#a7dcf5'))


def tornado():
    out = ''
    for i, (w, y) in enumerate(((86, 28), (66, 50), (48, 72), (30, 94))):
        out += line('M%s %s Q64 %s %s %s' % (f(64 - w / 2), y, y + 12, f(64 + w / 2), y), INK, 12)
        out += line('M%s %s Q64 %s %s %s' % (f(64 - w / 2), y, y + 12, f(64 + w / 2), y), '#bfe9ff', 6)
    return out


def bomb():
    return (ball(60, 72, 36, '#eef6ff', '#a9c9e6') + box(52, 28, 20, 12, 3, '#7f8fa6', '#5a6a82') +
            line('M62 28 C66 14 80 14 86 20') + path(star(92, 20, 10, 6, .5), '#ffe14d'))


def bubble_shield():
    return ('<circle cx="64" cy="64" r="48" fill="#bfe9ff" opacity=".55"/>\n' + shield('#8fd3f5', '#5fb2e0') +
            '<circle cx="64" cy="64" r="48" fill="none" stroke="%s" stroke-width="%d"/>\n' % (INK, SW))


def poison():
    return (path('M64 16 C76 40 96 58 96 78 C96 96 82 108 64 108 C46 108 32 96 32 78 C32 58 52 40 64 16 Z', '#8ee07a', '#4fae4a',
                 'M96 78 C96 96 82 108 64 108 C80 100 90 90 92 72 Z') + hl(50, 68, 6, 10) +
            '<circle cx="56" cy="86" r="5" fill="%s"/><circle cx="74" cy="82" r="4" fill="%s"/>\n' % (INK, INK))


def hammer():
    return (line('M40 96 L78 58', INK, 16) + line('M40 96 L78 58', '#c8a27a', 9) +
            '<g transform="rotate(45 80 52)">\n' + box(52, 34, 56, 36, 8, '#dff6ff', '#8fd3f5') + '</g>\n')


def thunder():
    return cloud(42, '#d9e3ee', '#a6b8cc') + path('M66 56 L50 84 L64 84 L56 112 L84 76 L70 76 L78 56 Z', '#ffe14d', '#e0b81c',
                                                  'M84 76 L70 76 L66 84 L78 84 Z')


def mine():
    out = ''
    for a in range(0, 360, 45):
        r = math.radians(a)
        out += line('M%s %s L%s %s' % (f(64 + 30 * math.cos(r)), f(70 + 30 * math.sin(r)), f(64 + 44 * math.cos(r)),
                                        f(70 + 44 * math.sin(r))), INK, 8)
    return out + ball(64, 70, 32, '#8a9bb0', '#5f7088') + '<circle cx="64" cy="70" r="8" fill="#ff5a6e"/>\n'


def blackhole():
    out = '<circle cx="64" cy="64" r="48" fill="#5b3f9e"/>\n<circle cx="60" cy="60" r="40" fill="#7a5cc8"/>\n'
    for i in range(3):
        out += ('<path d="M64 64 m-%d 0 a%d %d 0 1 1 %d %d" fill="none" stroke="#c9b8ff" stroke-width="5" '
                'transform="rotate(%d 64 64)"/>\n' % (12 + 10 * i, 12 + 10 * i, 12 + 10 * i, 24 + 20 * i, 6, 120 * i))
    return (out + '<circle cx="64" cy="64" r="10" fill="%s"/>\n' % INK +
            '<circle cx="64" cy="64" r="48" fill="none" stroke="%s" stroke-width="%d"/>\n' % (INK, SW))


def bunny():
    return (box(40, 14, 16, 44, 8, '#ffffff', '#d6e6f5') + box(72, 14, 16, 44, 8, '#ffffff', '#d6e6f5') +
            ball(64, 76, 36, '#ffffff', '#d6e6f5') + '<circle cx="52" cy="72" r="5" fill="%s"/><circle cx="76" cy="72" r="5" fill="%s"/>\n'
            % (INK, INK) + '<circle cx="64" cy="86" r="5" fill="#ff8fa0"/>\n')


SKILL_ICONS = {
    'hp': (heart(), ABIL_BG),
    'att': (sword(), ABIL_BG),
    'def': (shield(), ABIL_BG),
    'hpgen': (heart('#ff8fa0', '#e0607a') + plus(92, 92, 16), ABIL_BG),
    'cool': (clock(), ABIL_BG),
    'exp': (gem_star('#b98cff', '#8a5ce0'), ABIL_BG),
    'size': (arrows(), ABIL_BG),
    'healmount': (potion(), ABIL_BG),
    'spd': (boot(), ABIL_BG),
    'snowball': (ball(64, 64, 40, '#ffffff', '#cfe3f5'), SKILL_BG),
    'icefist': (fist(), SKILL_BG),
    'icicle': (icicle(64, 64, 1.4, 35), SKILL_BG),
    'halficicle': (icicle(64, 40, .8) + icicle(40, 80, .8, 120) + icicle(88, 80, .8, -120), SKILL_BG),
    'hail': (cloud(50) + ''.join(ball(x, y, 8, '#ffffff', '#cfe3f5') for x, y in ((40, 92), (64, 104), (88, 90))), SKILL_BG),
    'icewall': (wall(), SKILL_BG),
    'icetornado': (tornado(), SKILL_BG),
    'iceage': (snowflake(), SKILL_BG),
    'blizzard': (cloud(44, '#cfe0f0', '#9db8d2') + line('M24 86 C48 76 64 96 104 84', '#ffffff', 6) +
                 line('M30 104 C54 94 74 112 100 102', '#ffffff', 6), SKILL_BG),
    'snowbomb': (bomb(), SKILL_BG),
    'iceshield': (bubble_shield(), SKILL_BG),
    'poison': (poison(), SKILL_BG),
    'hammer': (hammer(), SKILL_BG),
    'thunder': (thunder(), SKILL_BG),
    'mine': (mine(), SKILL_BG),
    'blackhole': (blackhole(), SKILL_BG),
    'pet': (bunny(), SKILL_BG),
}

# ---- snowmen (SkinKeyList) ------------------------------------------------------------------

W, H = 160, 200


def face(cx=80, cy=70, nose='#ff8a2a', eyes=INK):
    return ('<circle cx="%d" cy="%d" r="5" fill="%s"/><circle cx="%d" cy="%d" r="5" fill="%s"/>\n' % (cx - 13, cy - 6, eyes, cx + 13, cy - 6, eyes) +
            path('M%d %d L%d %d L%d %d Z' % (cx - 3, cy + 2, cx + 22, cy + 8, cx - 3, cy + 10), nose))


def scarf(color, shade):
    return box(46, 96, 68, 14, 7, color, shade) + box(88, 104, 14, 30, 6, color, shade)


def snowman(body='#ffffff', body_shade='#cfe3f5', head=None, head_shade=None, square=False, under='', over='',
            scarf_c=('#4f8fe0', '#2f67b0'), nose='#ff8a2a', eyes=INK):
    head = head or body
    head_shade = head_shade or body_shade
    if square:
        parts = box(32, 104, 96, 84, 16, body, body_shade) + box(44, 34, 72, 66, 14, head, head_shade)
    else:
        parts = ball(80, 146, 46, body, body_shade) + ball(80, 70, 36, head, head_shade)
    out = under + parts + face(nose=nose, eyes=eyes)
    if scarf_c:
        out += scarf(*scarf_c)
    out += '<circle cx="80" cy="136" r="4" fill="%s"/><circle cx="80" cy="156" r="4" fill="%s"/>\n' % (INK, INK)
    return svg(W, H, out + over)


def flame():
    return path('M50 52 C44 34 56 22 60 10 C66 22 70 26 72 18 C80 26 86 14 90 6 C96 20 108 32 104 52 Z', '#ff7a2a', '#e04a1a',
                'M90 52 C98 40 100 30 96 22 C106 32 108 44 104 52 Z')


def hat(color, shade, band='#2b3a55'):
    return box(54, 12, 52, 28, 6, color, shade) + box(42, 36, 76, 10, 5, color, shade) + line('M56 30 L104 30', band, 5)


def wings():
    w = 'M50 120 C20 100 8 120 14 144 C26 140 34 146 50 140 Z'
    return path(w, '#ffffff', '#d6e6f5', 'M14 144 C26 140 34 146 50 140 L50 134 C36 138 26 134 16 136 Z') + \
        '<g transform="translate(160 0) scale(-1 1)">\n' + path(w, '#ffffff', '#d6e6f5') + '</g>\n'


SKINS = {
    'snowman': snowman(),
    'fireman': snowman('#fff1e6', '#f3cdb6', over=flame(), scarf_c=('#e8453c', '#b52a24')),
    'grassman': snowman('#bfe6a0', '#8cc46a', over=path('M80 36 C76 20 62 14 50 18 C56 30 68 36 80 36 Z', '#5ad17a', '#3a9e58') +
                        path('M80 36 C84 18 98 12 110 16 C104 30 92 36 80 36 Z', '#5ad17a'), scarf_c=('#f6e27a', '#d9be3c')),
    'rockman': snowman('#9aa3ad', '#737d89', over=line('M60 132 L72 144 L66 160') + line('M96 60 L88 72'),
                       scarf_c=('#8a5a3c', '#6a3f26'), nose='#7a6a5a'),
    'citrusman': snowman('#ffb43a', '#e08a12', over=path('M80 34 C86 22 98 20 104 24 C98 34 88 36 80 34 Z', '#5ad17a', '#3a9e58'),
                         scarf_c=None),
    'bulbman': snowman(head='#ffe66b', head_shade='#e6c23a', under='<circle cx="80" cy="70" r="54" fill="#fff6b0" opacity=".6"/>\n',
                       over=box(64, 28, 32, 12, 4, '#b8c4d0', '#8a98a8') + line('M68 34 L92 34', '#8a98a8', 3)),
    'wildman': snowman('#c8a27a', '#9c7650', over=path('M50 46 L46 20 L66 38 Z', '#c8a27a', '#9c7650') +
                       path('M110 46 L114 20 L94 38 Z', '#c8a27a', '#9c7650') + line('M58 140 L68 150') + line('M92 140 L102 150'),
                       scarf_c=('#e8453c', '#b52a24')),
    'mineman': snowman(over=box(46, 30, 68, 20, 10, '#ffc52c', '#d99a12') + ball(80, 30, 9, '#fff6b0', '#e6c23a'),
                       scarf_c=('#8a9bb0', '#5f7088')),
    'robotman': snowman('#b8c4d0', '#8a98a8', square=True, over=line('M80 34 L80 16') + ball(80, 14, 6, '#ff5a6e', '#d93a52') +
                        ''.join('<circle cx="%d" cy="%d" r="3" fill="%s"/>' % (x, y, INK) for x, y in ((44, 116), (116, 116), (44, 176), (116, 176))) + '\n',
                        scarf_c=None, nose='#ffc52c'),
    'icecreamman': snowman('#e8b877', '#c48f4c', head='#ffc0d9', head_shade='#f08cb4',
                           over=line('M56 136 L104 164', '#c48f4c', 4) + line('M104 136 L56 164', '#c48f4c', 4) +
                           ball(80, 34, 8, '#ff5a6e', '#d93a52'), scarf_c=None),
    'goldman': snowman('#ffd34d', '#e0a91c', scarf_c=('#ffffff', '#d6e6f5'),
                       over=path(star(80, 24, 14), '#fff6b0', '#ffd34d', star(82, 26, 6))),
    'angelman': snowman(under=wings(), over='<ellipse cx="80" cy="22" rx="26" ry="8" fill="none" stroke="%s" stroke-width="10"/>\n'
                        '<ellipse cx="80" cy="22" rx="26" ry="8" fill="none" stroke="#ffe14d" stroke-width="5"/>\n' % INK,
                        scarf_c=('#ffe14d', '#e0b81c')),
    'squareman': snowman(square=True, scarf_c=('#38DDB2', '#1fa987')),
    'spiderman': snowman(under=''.join(line('M%d %d L%d %d' % (80 + s * 40, y, 80 + s * 70, y + d), INK, 6)
                                       for s in (-1, 1) for y, d in ((124, -20), (140, 0), (156, 20))),
                         scarf_c=('#e8453c', '#b52a24')),
    'vampireman': snowman('#eef0f6', '#c4c9d8', under=path('M40 96 L120 96 L136 186 L24 186 Z', '#9e2b3a', '#6e1a26',
                                                            'M112 96 L120 96 L136 186 L120 186 Z'),
                          over=path('M72 84 L76 94 L80 84 Z', '#ffffff') + path('M84 84 L88 94 L92 84 Z', '#ffffff'),
                          scarf_c=None, eyes='#b52a24'),
    'heroman': snowman(over=path('M46 56 C46 22 114 22 114 56 Z', '#b8c4d0', '#8a98a8', 'M100 30 C110 38 114 46 114 56 L104 56 Z') +
                       line('M80 24 L80 56', '#8a98a8', 4) + line('M128 100 L128 160', INK, 12) + line('M128 100 L128 160', '#dff1ff', 6) +
                       line('M116 160 L140 160', '#ffc52c', 8), scarf_c=('#4f8fe0', '#2f67b0')),
    'santaman': snowman('#e8453c', '#b52a24', head='#ffffff', head_shade='#cfe3f5',
                        over=path('M46 48 C50 20 80 8 108 22 L118 40 L114 48 Z', '#e8453c', '#b52a24') + ball(120, 42, 8, '#ffffff', '#cfe3f5') +
                        box(42, 44, 76, 12, 6, '#ffffff', '#cfe3f5') + path('M52 82 C60 108 100 108 108 82 C96 92 64 92 52 82 Z', '#ffffff'),
                        scarf_c=None),
    'presentman': snowman('#f758a6', '#c93a80', square=True, over=line('M80 104 L80 188', '#ffe14d', 10) + line('M32 146 L128 146', '#ffe14d', 10) +
                          path('M80 104 C64 88 56 100 66 106 Z M80 104 C96 88 104 100 94 106 Z', '#ffe14d'), scarf_c=None),
    'dragonman': snowman('#b98cff', '#8a5ce0', under=path('M112 170 C140 170 150 150 146 132 L136 146 C134 158 124 162 110 160 Z', '#b98cff', '#8a5ce0'),
                         over=path('M56 44 L48 18 L66 38 Z', '#ffe14d', '#e0b81c') + path('M104 44 L112 18 L94 38 Z', '#ffe14d', '#e0b81c'),
                         scarf_c=('#5ad17a', '#3a9e58')),
}


def write(folder, name, text):
    d = os.path.join(OUT, folder)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name + '.svg'), 'w', encoding='utf-8') as out:
        out.write(text)


def main():
    for name, body in STAT_ICONS.items():
        write('statIcons', name, tile(body, *STAT_BG))
    for name, (body, bg) in SKILL_ICONS.items():
        write('skills', name, tile(body, *bg))
    for name, text in SKINS.items():
        write('snowmans', name, text)


if __name__ == '__main__':
    main()
