# SPDX-License-Identifier: MIT
"""Text read back from the screen: a window's caption in its title bar, by Tesseract."""

from collections import Counter
import subprocess


def read_line(screen, box):
    """The line of text centred in a box of the screen (a title bar), read by OCR: the pixels
    unlike the box's commonest colour are ink, and of the runs of ink columns the one at the
    centre is the text, the icon and the buttons beside it left out. A row inked across most
    of the box is an edge or a rule, not text (the top edge between the rounded corners of Qt's
    adwaita title bar, the line under it)."""
    x, y, w, h = box
    pixels = [screen.pixel(x + i, y + j) for j in range(h) for i in range(w)]
    background = Counter(pixels).most_common(1)[0][0]
    distance = [max(abs(a - b) for a, b in zip(p, background)) for p in pixels]
    for j in range(h):
        if sum(d > 48 for d in distance[j * w : (j + 1) * w]) > 0.6 * w:
            distance[j * w : (j + 1) * w] = [0] * w
    columns = [any(distance[j * w + i] > 48 for j in range(h)) for i in range(w)]
    runs, start, gap = [], None, 0
    for i, inked in enumerate(columns + [False] * 12):
        if inked:
            start, gap = i if start is None else start, 0
        elif start is not None:
            gap += 1
            if gap == 12:  # wider than any space between words of a caption
                runs.append((start, i - gap + 1))
                start = None
    text = next(((a, b) for a, b in runs if a <= w // 2 + 8 and b >= w // 2 - 8), None)
    if text is None:
        return ""
    left, right = max(text[0] - 4, 0), min(text[1] + 4, w)
    # Black ink on white, its edges' shades kept: a dim caption (an inactive window's) reads too.
    darkest = max(distance[j * w + i] for j in range(h) for i in range(left, right))
    pgm = b"P5 %d %d 255\n" % (right - left, h) + bytes(
        255 - distance[j * w + i] * 255 // darkest for j in range(h) for i in range(left, right)
    )
    png = subprocess.run(
        ["convert", "pgm:-", "-resize", "400%", "png:-"], input=pgm, check=True, capture_output=True
    ).stdout
    return (
        subprocess.run(
            ["tesseract", "stdin", "stdout", "--psm", "7", "-l", "por"],
            input=png,
            check=True,
            capture_output=True,
        )
        .stdout.decode()
        .strip()
    )
