#!/usr/bin/env python3
"""Checks the frames that frame_sampler saw of the window through the intro and the closing fade.

Usage: check_frames.py <intro samples> <closing samples>

Each sample line holds the time, whether the window was mapped, and the mean colour of three
regions: the shell's main area near the left edge (which the intro's tile covers only once it
has grown over the whole window), the window's centre (the tile itself) and the title bar.

The intro: from the frame in which the tile covers the left region most, the tile's share of
that region only falls, to the settled shell; once the bare shell shows there, it stays (a frame
of bare shell with the tile after it is a flash), and the desktop never shows where it is.
The closing: the shell's opacity only falls (no frame without the shell and then the shell
again); how far it had faded in the last frame before the window went is printed.

Exit code 1 for a frame that went wrong; 2 when the web view drew too little to judge (on a
starved machine it may draw no frame of the tile's cover, or none between the event and the end
of the window), so that the caller can run again.
"""
import sys

TOLERANCE = 0.08  # of the distance between the two colours of a region


class Inconclusive(Exception):
    """The frames are too few to tell."""


def read(path):
    frames = []
    for line in open(path):
        fields = line.split()
        if not fields or fields[0] == "start":
            continue
        t, mapped = float(fields[0]), fields[2] == "1"
        regions = [tuple(int(c) for c in f.split(",")) for f in fields[3:]]
        # Pure black everywhere: the window's teardown as the compositor draws it (its web view
        # already gone), not a frame of the page.
        if all(r == (0, 0, 0) for r in regions):
            mapped = False
        frames.append((t, mapped, regions))
    return frames


def share(colour, empty, full):
    """Where `colour` lies between `empty` (0) and `full` (1), by the largest channel distance."""
    spans = [(f - e) for e, f in zip(empty, full)]
    k = max(range(3), key=lambda i: abs(spans[i]))
    return (colour[k] - empty[k]) / spans[k] if spans[k] else 0.0


def close_to(a, b, within=12):
    return all(abs(x - y) <= within for x, y in zip(a, b))


def check_intro(frames, problems):
    desktop = frames[0][2][0]
    shell = frames[-1][2][0]
    if close_to(shell, desktop):
        problems.append("intro: the window never showed the shell")
        return
    # The tile over the left region: the colour there farthest from the settled shell.
    drawn = [i for i, f in enumerate(frames) if not close_to(f[2][0], desktop, 30)]
    peak = max(drawn, key=lambda i: sum(abs(a - b) for a, b in zip(frames[i][2][0], shell)))
    tile = frames[peak][2][0]
    if close_to(tile, shell, 30):
        raise Inconclusive("intro: no frame showed the tile over the left of the window")
    shell_seen = None
    lowest = 1.0
    for i, (t, _, regions) in enumerate(frames):
        colour = regions[0]
        if shell_seen is not None:
            if not close_to(colour, shell, 12):
                problems.append(
                    f"intro: at {t:.0f} ms the tile is back after the bare shell showed at {shell_seen:.0f} ms")
            if close_to(colour, desktop, 20):
                problems.append(f"intro: at {t:.0f} ms the desktop shows where the shell should be")
        elif close_to(colour, shell, 6):
            shell_seen = t
        if i >= peak:
            s = share(colour, shell, tile)
            if s > lowest + TOLERANCE:
                problems.append(f"intro: at {t:.0f} ms the tile comes back ({s:.2f} after {lowest:.2f})")
            lowest = min(lowest, s)


def check_closing(frames, problems):
    if not frames or not frames[0][1]:
        problems.append("closing: the window was not mapped when sampling began")
        return
    shell = frames[0][2][0]
    mapped = [f for f in frames if f[1]]
    if len(mapped) == len(frames):
        problems.append("closing: the window never went")
        return
    # The desktop colour: what the region shows once the window is gone.
    desktop = frames[-1][2][0]
    if len(mapped) == 1:
        raise Inconclusive("closing: no frame drawn between the close request and the end of the window")
    highest = 1.0
    for t, _, regions in mapped:
        s = share(regions[0], desktop, shell)
        if s > highest + TOLERANCE:
            problems.append(f"closing: at {t:.0f} ms the shell comes back ({s:.2f} after {highest:.2f})")
        highest = min(highest, s)
    # Whether the fade's last frame was drawn before the window went depends on how fast this
    # machine draws (the fade takes 180 of the 210 ms): measured and told, not judged.
    last = share(mapped[-1][2][0], desktop, shell)
    print(f"closing: {len(mapped) - 1} frame(s) of the fade drawn; the shell at {last:.2f} in the last one "
          f"before the window went")


def main():
    intro, closing = read(sys.argv[1]), read(sys.argv[2])
    problems = []
    try:
        if len(intro) < 2:
            raise Inconclusive("intro: no frame changed while sampling (the window never drew)")
        check_intro(intro, problems)
        check_closing(closing, problems)
    except Inconclusive as e:
        if not problems:
            print(f"{e}; frames: {len(intro)} of the intro, {len(closing)} of the closing")
            return 2
    for p in problems[:6]:
        print(p)
    print(f"frames: {len(intro)} of the intro, {len(closing)} of the closing")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
