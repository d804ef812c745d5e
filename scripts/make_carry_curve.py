#!/usr/bin/env python3
"""Writes assets/config/carry_curve.json, the lane's pocket carry by entry angle that the
statistics page draws beside the player's own strike rate: for each whole degree, the mean strike
percentage of the pin-carry study over the pocket's boards (16.5 to 18.5 at the head pin's row).
Run it again whenever the pins or the pinsetter change:

    scripts/make_carry_curve.py build/release/sixtyfeet-tool
"""
import json
import subprocess
import sys
from collections import defaultdict

tool = sys.argv[1] if len(sys.argv) > 1 else "build/release/sixtyfeet-tool"
cells = json.loads(subprocess.run(
    [tool, "lane", "carry", "--boards", "16.5:18.5:0.25", "--angles", "1:7:1", "--trials", "100", "--json"],
    check=True, capture_output=True, text=True).stdout)
rates = defaultdict(list)
for cell in cells:
    rates[cell["entry_angle"]].append(cell["strike_rate"])
angles = sorted(rates)
curve = {
    "about": "Mean strike percentage over boards 16.5-18.5 by entry angle (sixtyfeet-tool lane carry, 100 balls a cell)",
    "angles": angles,
    "strike_percent": [round(100 * sum(rates[a]) / len(rates[a]), 1) for a in angles],
}
with open("assets/config/carry_curve.json", "w") as out:
    json.dump(curve, out, indent=1)
    out.write("\n")
print(curve["strike_percent"])
