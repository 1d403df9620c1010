#!/usr/bin/env python3
"""Writes busy_road.json: a note every 105 ms over 94 s, the four lanes in turn, every fourth note
held for 0.25 s. Closer notes would be merged in pairs on the road (71 ms), which halves what is on
it; at this spacing the road keeps about 60 boxes and glass props at once and autoplay clears it
(seed 1)."""
import json
import os

STEP = 0.105
events = []
t = 1.0
i = 0
while t < 95:
    lane = i % 4 + 1
    events.append({"NoteID": lane, "StartTime": round(t, 3), "EndTime": round(t + 0.25, 3) if lane == 4 else 0,
                   "NoteType": 0, "StartAndEndRange": 0, "NumOfProp": -1, "NoteTypeIndex": 0,
                   "IsHandEdited": False})
    t += STEP
    i += 1
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "busy_road.json"), "w") as out:
    json.dump({"SongName": "Busy Road", "DurationNote": 0.1, "eventList": events}, out)
