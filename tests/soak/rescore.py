"""A bowling scorer written apart from the game's own, for checking headless game lines.

It reads the frame marks the scoreboard shows ("X", "7 /", "9 -", "X 8 1", "91 /" in
hundred-pin) and scores them by the rules of the sport, with the rack size (10 or 100) as
the only difference between the two games.
"""

FRAMES = 10


def _balls_of_frame(marks, pins, is_final):
    """The pins felled by each ball of one frame, or raises ValueError on marks that cannot be."""
    balls = []
    standing = pins
    for mark in marks:
        if mark == "X":
            if standing != pins or (not is_final and balls):
                raise ValueError("strike on a rack that is not full: %r" % marks)
            felled = pins
        elif mark == "/":
            if standing == pins:
                raise ValueError("spare on a full rack: %r" % marks)
            felled = standing
        elif mark == "-":
            felled = 0
        elif mark.isdigit():
            felled = int(mark)
            if felled <= 0 or felled >= standing:
                raise ValueError("count %d with %d standing should be a mark: %r" % (felled, standing, marks))
        else:
            raise ValueError("unknown mark %r" % mark)
        balls.append(felled)
        standing -= felled
        if standing == 0:
            standing = pins  # a fresh rack (only the final frame bowls on after one)
    return balls


def score(frames, pins=10):
    """The total of a finished game from its frame marks; raises ValueError when they are wrong."""
    if len(frames) != FRAMES:
        raise ValueError("%d frames" % len(frames))
    per_frame = []
    for index, text in enumerate(frames):
        marks = text.split(" ") if text else []
        is_final = index == FRAMES - 1
        balls = _balls_of_frame(marks, pins, is_final)
        if not is_final:
            if not (balls == [pins] or len(balls) == 2):
                raise ValueError("frame %d has %r" % (index + 1, text))
        else:
            bonus = len(balls) >= 2 and (balls[0] == pins or balls[0] + balls[1] == pins)
            if len(balls) != (3 if bonus else 2):
                raise ValueError("final frame has %r" % text)
        per_frame.append(balls)
    total = 0
    for index, balls in enumerate(per_frame):
        following = [b for later in per_frame[index + 1:] for b in later]
        if index == FRAMES - 1:
            total += sum(balls)
        elif balls[0] == pins:
            total += pins + sum(following[:2])
        elif sum(balls) == pins:
            total += pins + following[0]
        else:
            total += sum(balls)
    return total


def self_test():
    cases = [
        (["X"] * 9 + ["X X X"], 10, 300),
        (["9 /"] * 9 + ["9 / 9"], 10, 190),
        (["- -"] * 10, 10, 0),
        (["X", "7 /", "9 -", "X", "- 8", "8 /", "- 6", "X", "X", "X 8 1"], 10, 167),
        (["X"] * 9 + ["X X X"], 100, 3000),
        (["91 /", "78 9", "83 9", "80 4", "77 8", "84 8", "91 /", "76 13", "83 12", "71 7"], 100, 0),
    ]
    # The hundred-pin line: spares take the next ball (78 and 76); the rest are open.
    cases[-1] = (cases[-1][0], 100, 100 + 78 + 87 + 92 + 84 + 85 + 92 + 100 + 76 + 89 + 95 + 78)
    for frames, pins, expected in cases:
        got = score(frames, pins)
        assert got == expected, (frames, got, expected)
    for bad in (["X"] * 9, ["X"] * 9 + ["X X"], ["5 6"] + ["- -"] * 9, ["- X"] + ["- -"] * 9,
                ["X"] * 9 + ["8 1 5"], ["/ 1"] + ["- -"] * 9):
        try:
            score(bad, 10)
        except ValueError:
            continue
        raise AssertionError("accepted %r" % bad)
    return True


if __name__ == "__main__":
    self_test()
    print("rescore self-test passed")
