#!/usr/bin/env python3
"""Draws the 21 toolbar images of KAVLOR into resources/toolbar/*.bmp.

Plain Python, no outside module: each icon is a few shapes drawn on a 24 x 24 canvas in
icon units, rendered at 4 x 4 samples per pixel and averaged (smooth edges), then written
as an uncompressed 24-bit Windows bitmap.

    python3 tools/make_toolbar_images.py            # rewrites resources/toolbar/*.bmp
    python3 tools/make_toolbar_images.py --check    # exits 1 when a file differs
"""

import math
import pathlib
import struct
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
TARGET = ROOT / "resources" / "toolbar"

SIZE = 24  # pixels, and icon units
SAMPLES = 4  # samples per pixel in each direction
BACKGROUND = (0xE0, 0xE0, 0xE0)  # the main window's background colour

BLACK = (0x20, 0x20, 0x20)
WHITE = (0xFF, 0xFF, 0xFF)
GREY = (0x8C, 0x8C, 0x8C)
LIGHT = (0xF4, 0xF4, 0xF4)
BLUE = (0x2F, 0x6F, 0xD0)
DARK_BLUE = (0x1C, 0x3F, 0x7A)
RED = (0xD2, 0x2B, 0x2B)
DARK_RED = (0x8B, 0x10, 0x10)
GREEN = (0x1E, 0x9E, 0x3A)
DARK_GREEN = (0x12, 0x62, 0x24)
SHEET_GREEN = (0x1D, 0x6F, 0x42)
YELLOW = (0xF5, 0xC5, 0x42)
DARK_YELLOW = (0xB8, 0x8A, 0x16)


class Canvas:
    def __init__(self):
        self.n = SIZE * SAMPLES
        self.px = [[BACKGROUND] * self.n for _ in range(self.n)]

    def paint(self, inside, colour, box=(0, 0, SIZE, SIZE)):
        """Sets every sample whose centre (in icon units) satisfies inside(x, y)."""
        x0, y0, x1, y1 = box
        i0 = max(0, int(math.floor(min(x0, x1) * SAMPLES)) - 1)
        i1 = min(self.n, int(math.ceil(max(x0, x1) * SAMPLES)) + 1)
        j0 = max(0, int(math.floor(min(y0, y1) * SAMPLES)) - 1)
        j1 = min(self.n, int(math.ceil(max(y0, y1) * SAMPLES)) + 1)
        for j in range(j0, j1):
            y = (j + 0.5) / SAMPLES
            row = self.px[j]
            for i in range(i0, i1):
                if inside((i + 0.5) / SAMPLES, y):
                    row[i] = colour

    # --- shapes, coordinates in icon units (0..24, y down)

    def rect(self, x0, y0, x1, y1, colour):
        self.paint(lambda x, y: x0 <= x <= x1 and y0 <= y <= y1, colour, (x0, y0, x1, y1))

    def frame(self, x0, y0, x1, y1, width, colour):
        h = width / 2

        def inside(x, y):
            outer = x0 - h <= x <= x1 + h and y0 - h <= y <= y1 + h
            inner = x0 + h < x < x1 - h and y0 + h < y < y1 - h
            return outer and not inner

        self.paint(inside, colour, (x0 - h, y0 - h, x1 + h, y1 + h))

    def boxed(self, x0, y0, x1, y1, fill, edge, width=1.0):
        self.rect(x0, y0, x1, y1, fill)
        self.frame(x0, y0, x1, y1, width, edge)

    def line(self, x0, y0, x1, y1, width, colour):
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy or 1e-9
        h = width / 2

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
            px, py = x0 + t * dx - x, y0 + t * dy - y
            return px * px + py * py <= h * h

        self.paint(inside, colour, (min(x0, x1) - h, min(y0, y1) - h,
                                    max(x0, x1) + h, max(y0, y1) + h))

    def polyline(self, points, width, colour):
        for (xa, ya), (xb, yb) in zip(points, points[1:]):
            self.line(xa, ya, xb, yb, width, colour)

    def disc(self, cx, cy, r, colour):
        self.paint(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour,
                   (cx - r, cy - r, cx + r, cy + r))

    def ring(self, cx, cy, r, width, colour, start=None, end=None):
        """A circle of radius r; with start and end (degrees, counter-clockwise from the
        right, y up) only that arc."""
        h = width / 2

        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            if abs(d - r) > h:
                return False
            if start is None:
                return True
            a = math.degrees(math.atan2(cy - y, x - cx))
            a = (a - start) % 360
            return a <= (end - start) % 360

        self.paint(inside, colour, (cx - r - h, cy - r - h, cx + r + h, cy + r + h))

    def ellipse_ring(self, cx, cy, a, b, width, colour, clip=None):
        h = width / 2

        def inside(x, y):
            if clip and not clip(x, y):
                return False
            # distance to the ellipse, approximated through the normalised radius
            u, v = (x - cx) / a, (y - cy) / b
            d = math.hypot(u, v)
            if d == 0:
                return False
            scale = math.hypot(u * a, v * b) / d  # the radius along this direction
            return abs(d - 1) * scale <= h

        self.paint(inside, colour, (cx - a - h, cy - b - h, cx + a + h, cy + b + h))

    def polygon(self, points, colour):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]

        def inside(x, y):
            result = False
            j = len(points) - 1
            for i, (xi, yi) in enumerate(points):
                xj, yj = points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    result = not result
                j = i
            return result

        self.paint(inside, colour, (min(xs), min(ys), max(xs), max(ys)))

    def outlined_polygon(self, points, fill, edge, width=1.0):
        self.polygon(points, fill)
        self.polyline(points + [points[0]], width, edge)

    # --- output

    def pixels(self):
        """Averages the samples of each pixel: rows top to bottom of (r, g, b)."""
        out = []
        for py in range(SIZE):
            row = []
            for px in range(SIZE):
                r = g = b = 0
                for j in range(py * SAMPLES, (py + 1) * SAMPLES):
                    for i in range(px * SAMPLES, (px + 1) * SAMPLES):
                        cr, cg, cb = self.px[j][i]
                        r, g, b = r + cr, g + cg, b + cb
                count = SAMPLES * SAMPLES
                row.append((round(r / count), round(g / count), round(b / count)))
            out.append(row)
        return out


def bmp_bytes(rows):
    """An uncompressed 24-bit BMP: file header, info header, rows bottom-up in B, G, R."""
    height, width = len(rows), len(rows[0])
    row_size = (width * 3 + 3) & ~3
    image = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += bytes(row_size - len(line))
        image += line
    offset = 14 + 40
    header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(image), 2835, 2835, 0,
                       0)
    return header + info + bytes(image)


# ---------------------------------------------------------------------------- icons

def window(c, x, y, w, h):
    """A small window: white client area, blue title bar, dark frame."""
    c.rect(x, y, x + w, y + h, WHITE)
    c.rect(x, y, x + w, y + 2.6, BLUE)
    c.frame(x, y, x + w, y + h, 1.0, DARK_BLUE)


def magnifier(c):
    c.line(15.5, 15.5, 21.5, 21.5, 3.6, BLACK)
    c.disc(10, 10, 6.8, (0xDD, 0xEE, 0xFF))
    c.ring(10, 10, 6.8, 2.2, BLACK)


def arrowhead(c, tip, back_left, back_right, colour):
    c.polygon([tip, back_left, back_right], colour)


def icon_open(c):
    c.outlined_polygon([(2, 5), (9, 5), (11, 7.5), (20, 7.5), (20, 19.5), (2, 19.5)],
                       DARK_YELLOW, (0x7A, 0x5A, 0x0A))
    c.outlined_polygon([(5.5, 10.5), (23, 10.5), (19.5, 20), (2, 20)], YELLOW,
                       (0x7A, 0x5A, 0x0A))


def icon_save(c):
    c.outlined_polygon([(3, 3), (18.5, 3), (21, 5.5), (21, 21), (3, 21)], BLUE, DARK_BLUE)
    c.rect(6.5, 3.5, 16.5, 9.5, LIGHT)
    c.rect(13, 4.5, 15.2, 8.5, BLUE)
    c.rect(6, 13, 18, 21, WHITE)
    for y in (15.5, 18):
        c.line(8, y, 16, y, 1.0, GREY)


def icon_start(c):
    c.outlined_polygon([(6, 3.5), (20.5, 12), (6, 20.5)], GREEN, DARK_GREEN, 1.2)


def icon_stop(c):
    c.boxed(5, 5, 19, 19, RED, DARK_RED, 1.2)


def icon_import(c):
    c.boxed(4, 1.5, 20, 9.5, (0x50, 0x5A, 0x66), BLACK)
    c.rect(6, 3.5, 14.5, 7.5, (0x9F, 0xE8, 0x70))
    c.disc(17.3, 5.5, 1.3, RED)
    c.polyline([(3, 16.5), (3, 22), (21, 22), (21, 16.5)], 2.0, GREY)
    c.line(12, 10.5, 12, 16, 3.0, BLUE)
    arrowhead(c, (12, 20.5), (7.5, 15.5), (16.5, 15.5), BLUE)


def icon_print(c):
    c.boxed(6, 2.5, 18, 9.5, WHITE, BLACK)
    c.boxed(2, 8.5, 22, 17.5, GREY, BLACK)
    c.disc(19, 11.5, 1.1, (0x30, 0xD0, 0x30))
    c.boxed(6, 14, 18, 22, WHITE, BLACK)
    for y in (17, 19.5):
        c.line(8, y, 16, y, 1.0, GREY)


def icon_trigger(c):
    c.line(2, 12, 22, 12, 1.2, RED)
    c.polyline([(2, 19), (9, 19), (9, 5), (22, 5)], 2.2, BLUE)
    arrowhead(c, (9, 12), (4.5, 8.5), (4.5, 15.5), RED)


def icon_tri(c):
    c.outlined_polygon([(2.5, 3.5), (21.5, 3.5), (14, 12), (14, 19.5), (10, 22), (10, 12)],
                       BLUE, DARK_BLUE)
    c.line(5.5, 5.8, 18.5, 5.8, 1.0, (0xA8, 0xC8, 0xF0))


def icon_echelles(c):
    c.line(6, 2, 6, 21, 1.8, BLACK)
    c.line(6, 21, 22, 21, 1.8, BLACK)
    for y in (4, 8, 12, 16):
        c.line(2.5, y, 6, y, 1.4, BLACK)
    c.line(15, 6, 15, 16, 2.0, BLUE)
    arrowhead(c, (15, 2), (11.5, 7), (18.5, 7), BLUE)
    arrowhead(c, (15, 20), (11.5, 15), (18.5, 15), BLUE)


def icon_calc(c):
    c.boxed(5, 1.5, 19, 22.5, (0x5A, 0x64, 0x70), BLACK)
    c.rect(7, 3.5, 17, 8, (0xC8, 0xF0, 0xC8))
    for row in range(3):
        for col in range(3):
            x, y = 7 + col * 3.6, 10.5 + row * 3.9
            c.rect(x, y, x + 2.6, y + 2.6, LIGHT if (row, col) != (2, 2) else (0xF0, 0x90, 0x30))


def icon_excel(c):
    c.boxed(9, 3, 22, 21, WHITE, SHEET_GREEN)
    for y in (7.5, 12, 16.5):
        c.line(9, y, 22, y, 0.8, SHEET_GREEN)
    c.line(15.5, 3, 15.5, 21, 0.8, SHEET_GREEN)
    c.rect(2, 6, 13, 18, SHEET_GREEN)
    c.line(4.5, 8.5, 10.5, 15.5, 2.0, WHITE)
    c.line(10.5, 8.5, 4.5, 15.5, 2.0, WHITE)


def icon_web(c):
    c.disc(12, 12, 9.5, (0x3C, 0x8D, 0xDE))
    inside = lambda x, y: math.hypot(x - 12, y - 12) <= 9.3
    pale = (0xE6, 0xF2, 0xFF)
    c.ellipse_ring(12, 12, 4.0, 9.3, 1.1, pale, inside)
    c.line(12, 2.7, 12, 21.3, 1.1, pale)
    c.line(2.7, 12, 21.3, 12, 1.1, pale)
    for y in (7.2, 16.8):
        half = math.sqrt(9.3 ** 2 - (y - 12) ** 2)
        c.line(12 - half, y, 12 + half, y, 1.1, pale)
    c.ring(12, 12, 9.5, 1.3, DARK_BLUE)


def icon_grati(c):
    c.rect(3, 3, 21, 21, WHITE)
    for v in (7.5, 12, 16.5):
        c.line(v, 3, v, 21, 1.0, (0x6A, 0x8F, 0xC0))
        c.line(3, v, 21, v, 1.0, (0x6A, 0x8F, 0xC0))
    c.frame(3, 3, 21, 21, 1.5, BLACK)


def icon_curseur(c):
    c.polyline([(2, 17), (6, 12), (10, 14), (14, 7), (18, 10), (22, 5)], 1.4, GREEN)
    c.line(7, 2.5, 7, 21.5, 1.4, RED)
    c.line(17, 2.5, 17, 21.5, 1.4, BLUE)
    c.line(9, 19, 15, 19, 1.2, BLACK)
    arrowhead(c, (7.6, 19), (10.5, 17), (10.5, 21), BLACK)
    arrowhead(c, (16.4, 19), (13.5, 17), (13.5, 21), BLACK)


def icon_legend(c):
    c.boxed(2, 3.5, 22, 20.5, WHITE, BLACK)
    for y, colour in ((8, RED), (12, GREEN), (16, BLUE)):
        c.line(4.5, y, 9, y, 2.0, colour)
        c.line(11, y, 19.5, y, 1.4, GREY)


def icon_zmoins(c):
    magnifier(c)
    c.line(6.8, 10, 13.2, 10, 2.0, BLACK)


def icon_zplus(c):
    magnifier(c)
    c.line(6.8, 10, 13.2, 10, 2.0, BLACK)
    c.line(10, 6.8, 10, 13.2, 2.0, BLACK)


def icon_ecran(c):
    c.boxed(7.5, 7.5, 16.5, 16.5, (0xDD, 0xEE, 0xFF), DARK_BLUE)
    c.rect(7.5, 7.5, 16.5, 9.5, BLUE)
    for sx, sy in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
        tip = (12 + sx * 10, 12 + sy * 10)
        c.line(12 + sx * 5.5, 12 + sy * 5.5, tip[0] - sx * 2, tip[1] - sy * 2, 1.8, BLACK)
        arrowhead(c, tip, (tip[0] - sx * 5, tip[1]), (tip[0], tip[1] - sy * 5), BLACK)


def icon_cascade(c):
    for k in range(3):
        window(c, 2 + 4.5 * k, 2.5 + 4.5 * k, 12, 9.5)


def icon_tile(c):
    for x in (1.5, 13):
        for y in (2.5, 13):
            window(c, x, y, 9.5, 8.5)


def icon_help(c):
    c.disc(12, 12, 10, BLUE)
    c.ring(12, 12, 10, 1.2, DARK_BLUE)
    c.ring(12, 9.2, 3.6, 2.6, WHITE, start=-50, end=180)
    c.line(12 + 3.6 * math.cos(math.radians(-50)), 9.2 + 3.6 * math.sin(math.radians(50)),
           12, 13.6, 2.6, WHITE)
    c.line(12, 13.6, 12, 14.8, 2.6, WHITE)
    c.disc(12, 18.3, 1.6, WHITE)


ICONS = {
    "open": icon_open, "save": icon_save, "start": icon_start, "stop": icon_stop,
    "import": icon_import, "print": icon_print, "trigger": icon_trigger, "tri": icon_tri,
    "echelles": icon_echelles, "calc": icon_calc, "excel": icon_excel, "web": icon_web,
    "grati": icon_grati, "curseur": icon_curseur, "legend": icon_legend,
    "zmoins": icon_zmoins, "zplus": icon_zplus, "ecran": icon_ecran,
    "cascade": icon_cascade, "tile": icon_tile, "help": icon_help,
}


def render(draw):
    canvas = Canvas()
    draw(canvas)
    return bmp_bytes(canvas.pixels())


def main():
    check = "--check" in sys.argv[1:]
    TARGET.mkdir(parents=True, exist_ok=True)
    stale = []
    for name, draw in ICONS.items():
        path = TARGET / f"{name}.bmp"
        data = render(draw)
        if check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(path.name)
        else:
            path.write_bytes(data)
    if stale:
        print("not what tools/make_toolbar_images.py draws: " + ", ".join(stale),
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
