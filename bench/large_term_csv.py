#!/usr/bin/env python3
"""A large term of random sections, as a CSV for `classplan import`.

large_term_csv.py CLASSES SECTIONS [clash|fit] [SEED]: CLASSES compulsory
classes of SECTIONS sections each. "clash" (the default) draws every
section's days and hours as a registrar's term has them (Monday, Wednesday
and Friday for 50 minutes, Tuesday and Thursday for 75, ... starting on the
hour or the half hour from 8 AM to 7:30 PM), so that most combinations
clash; "fit" gives each class a day and a band of three hours of its own
(for up to 20 classes; its sections 20 minutes at random in the band), so
that every combination fits. 16 62500 gives 1,000,000 sections, the most a search takes.
"""
import random
import sys

classes = int(sys.argv[1])
sections = int(sys.argv[2])
mode = sys.argv[3] if len(sys.argv) > 3 else "clash"
rng = random.Random(int(sys.argv[4]) if len(sys.argv) > 4 else 1)
patterns = [("MWF", 50), ("TUTH", 75), ("MW", 75), ("TUTH", 75), ("MWF", 50), ("TH", 75), ("W", 50), ("M", 50),
            ("F", 50)]
days = ["M", "TU", "W", "TH", "F"]


def number(s):
    # Four characters, what a section number holds: base 36 past 9999.
    if s < 10000:
        return f"{s:04d}"
    digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    text = ""
    s -= 10000
    for _ in range(3):
        text = digits[s % 36] + text
        s //= 36
    return "ABCDEFGHIJKLMNOPQRSTUVWXYZ"[s] + text


def clock(m):
    return f"{m // 60:02d}:{m % 60:02d}"


print("code,name,credits,must,section,start,end,days,schedule")
for k in range(classes):
    for s in range(sections):
        if mode == "fit":
            # Class k on day k % 5, in band k // 5 of the day: four bands of
            # three hours from 7 AM.
            day = days[k % 5]
            band = 7 * 60 + 180 * ((k // 5) % 4)
            start = band + rng.randrange(0, 160)
            end = start + 20
        else:
            day, minutes = patterns[rng.randrange(len(patterns))]
            start = 60 * rng.randint(8, 19) + 30 * rng.randint(0, 1)
            end = start + minutes
        print(f"C{k + 1:03d},Class number {k + 1},3,Y,{number(s + 1)},{clock(start)},{clock(end)},{day},ROOM {s % 400}")
