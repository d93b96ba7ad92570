#!/usr/bin/env python3
"""Writes the level-run screens and the career and free-mode scenes.

    tools/levels/make_levels.py        # rewrites the files below from this script

content/prefabs/LevelRun.json   the level controller with its screens (phone landscape)
content/prefabs/Coin.json       a coin pickup
content/scenes/Career.json      the career levels (index = level number)
content/scenes/FreeMode.json    the free-mode sandbox

The levels are built from a small kit of parts (decks, walls, pillars, crates, railings,
lamps, windows, lava, catch zones, coins, the finish gate) in a palette of their own.
Edit the level functions and run the script again; the JSON files are what the game
reads, and they are committed.
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")

WHITE = [1, 1, 1, 1]
LOADING_SECONDS = 1.5  # how long the loading screen stays up when a level starts
ACCENT = [0.16, 0.5, 0.9, 1]
GREEN = [0.2, 0.65, 0.35, 1]
GREY = [0.3, 0.32, 0.36, 1]
GOLD = [1.0, 0.78, 0.2, 1]
PANEL = [0.08, 0.1, 0.14, 0.94]


def r(v, n=3):
    return [round(x, n) for x in v]


# ------------------------------------------------------------------ UI helpers

def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def fill_rect():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def label(name, text, size, pos=(0, 0), box=(900, 80), color=WHITE, align="MiddleCenter", id=None, anchor=(0.5, 0.5)):
    t = {"type": "Text", "text": text, "fontSize": size, "alignment": align, "color": color}
    if id:
        t["id"] = id
    return {"name": name, "components": [rect(anchor, pos=pos, size=box), t]}


def button(name, text, op, pos, size=(300, 100), color=ACCENT, arg=None, anchor=(0.5, 0.5), font=36, id=None,
           sprite="rounded"):
    call = {"target": "#run", "type": "GameplayScript_Handler", "op": op}
    if arg is not None:
        call["arg"] = arg
    o = {"name": name,
         "components": [rect(anchor, pos=pos, size=size),
                        {"type": "Image", "color": color, "sprite": "sprite:" + sprite},
                        {"type": "Button", "onClick": [call]}],
         "children": [{"name": "Label", "components": [
             fill_rect(), {"type": "Text", "text": text, "fontSize": font, "alignment": "MiddleCenter", "color": WHITE}]}]}
    if id:
        o["id"] = id
    return o


def dim(color=(0, 0, 0, 0.6)):
    # Takes the pointer too, so nothing behind a screen can be pressed.
    return [fill_rect(), {"type": "Image", "color": list(color)}]


def panel(name, size, children, pos=(0, 0), color=PANEL):
    return {"name": name, "components": [rect(pos=pos, size=size), {"type": "Image", "color": color, "sprite": "sprite:rounded"}],
            "children": children}


def screen(name, id, children, tint=(0, 0, 0, 0.6), extra=None, active=False):
    o = {"name": name, "id": id, "active": active, "components": dim(tint) + (extra or []), "children": children}
    return o


def level_run():
    hud = {"name": "HUD", "id": "hud", "components": [fill_rect()], "children": [
        {"name": "Countdown", "components": [
            rect((0.5, 1), pivot=(0.5, 1), pos=(0, -18), size=(440, 72)),
            {"type": "Image", "color": [0, 0, 0, 0.45], "sprite": "sprite:rounded", "raycastTarget": False}],
         "children": [{"name": "Label", "components": [
             fill_rect(), {"type": "Text", "id": "timerText", "text": "", "fontSize": 38,
                           "alignment": "MiddleCenter", "color": WHITE}]}]}]}
    skip = button("Skip", "Skip  >>", "skipButtonPressed", (-150, -70), (240, 96), GREY, anchor=(1, 1))
    skip["id"] = "skip"
    skip["active"] = False
    objectives = screen("Objectives", "obj", [
        panel("Panel", (820, 440), [
            label("Heading", "OBJECTIVE", 30, (0, 160), (700, 50), color=[0.55, 0.75, 1, 1]),
            label("Text", "", 36, (0, 40), (720, 170), id="objText"),
            button("Go", "Let's go", "closeObjectiveDialoug", (0, -140), (360, 104), GREEN, font=40),
        ])])
    pause = screen("Pause", "pause", [
        label("Heading", "Paused", 72, (0, 190), (900, 110)),
        button("Resume", "Resume", "resumeGameplay", (0, 50), (520, 110), ACCENT, font=40),
        button("Restart", "Restart", "restartGame", (-135, -90), (250, 100), GREEN),
        button("Home", "Home", "home", (135, -90), (250, 100), GREY),
    ], tint=(0.02, 0.03, 0.06, 0.7))
    failed = screen("Failed", "failed", [
        label("Heading", "Level failed", 76, (0, 170), (900, 110), color=[1, 0.55, 0.5, 1]),
        label("Sub", "Try it again: every run is a new chance.", 30, (0, 85), (900, 50), color=[0.9, 0.85, 0.85, 1]),
        button("Retry", "Retry", "restartGame", (-150, -60), (280, 110), GREEN, font=40),
        button("Home", "Home", "home", (150, -60), (280, 110), GREY, font=40),
    ], tint=(0.25, 0.02, 0.02, 0.7),
        extra=[{"type": "AudioSource", "clip": "sound:LevelFailed", "playOnAwake": True, "volume": 0.7}])
    complete = screen("Complete", "complete", [
        label("Heading", "Level complete", 76, (0, 200), (900, 110), color=[0.6, 1, 0.7, 1]),
        panel("Coins", (460, 120), [
            {"name": "Icon", "components": [rect(pos=(-150, 0), size=(78, 78)),
                                            {"type": "Image", "color": GOLD, "sprite": "sprite:circle"}],
             "children": [{"name": "Inner", "components": [rect(size=(50, 50)), {"type": "Image", "color": [0.85, 0.6, 0.1, 1], "sprite": "sprite:ring", "raycastTarget": False}]}]},
            label("Counter", "0", 64, (50, 0), (280, 100), color=GOLD, id="coinCounter"),
        ], pos=(0, 70)),
        button("Next", "Next", "next", (0, -80), (520, 110), ACCENT, font=42),
        button("Retry", "Retry", "restartGame", (-135, -210), (250, 96), GREEN),
        button("Home", "Home", "home", (135, -210), (250, 96), GREY),
    ], tint=(0.02, 0.1, 0.05, 0.7),
        extra=[{"type": "AudioSource", "clip": "sound:LevelComplete", "playOnAwake": True, "volume": 0.7}])
    offer = screen("Offer", "offer", [
        panel("Panel", (760, 470), [
            label("Heading", "Out of time!", 56, (0, 170), (700, 80), color=[1, 0.8, 0.4, 1]),
            label("Sub", "Watch a video for 30 more seconds", 30, (0, 110), (700, 50)),
            {"name": "RingBack", "components": [rect(pos=(0, -20), size=(200, 200)),
                                                {"type": "Image", "color": [1, 1, 1, 0.15], "sprite": "sprite:ring", "raycastTarget": False}]},
            {"name": "Ring", "components": [rect(pos=(0, -20), size=(200, 200)),
                                            {"type": "Image", "id": "ring", "color": [1, 0.8, 0.4, 1], "sprite": "sprite:ring",
                                             "imageType": "Filled", "fillMethod": "Radial360", "fillOrigin": 2,
                                             "fillAmount": 0, "raycastTarget": False}]},
            button("Watch", "Watch", "ShowRewardedVideo", (0, -20), (164, 164), GREEN, font=34, sprite="circle"),
            button("GiveUp", "Give up", "levelFail_CompleteStatusEvent", (0, -185), (260, 80), GREY, arg=False, font=30),
        ])], tint=(0, 0, 0, 0.5))
    loading = screen("Loading", "loading", [
        label("Title", "KINETIC", 110, (0, 120), (1000, 150)),
        label("Sub", "Loading", 32, (0, 20), (600, 50), color=[0.7, 0.75, 0.85, 1]),
        {"name": "BarBack", "components": [rect(pos=(0, -70), size=(720, 30)),
                                           {"type": "Image", "color": [1, 1, 1, 0.12], "sprite": "sprite:rounded"}],
         "children": [{"name": "Bar", "components": [
             fill_rect(), {"type": "Image", "id": "bar", "color": ACCENT, "imageType": "Filled", "fillAmount": 0}]}]},
        label("Percent", "0%", 30, (0, -125), (300, 50), id="percent"),
    ], tint=(0.04, 0.05, 0.08, 1), active=True)
    run = {"type": "GameplayScript_Handler",
           "objDialoug": "#obj", "objText": "#objText", "gpButtons": ["#hud"],
           "loadingScreen": "#loading", "loadingScreenDisplayTime": LOADING_SECONDS, "LoadingImage": "#bar", "Isloading": True,
           "loading_Text": "#percent", "pauseScreen": "#pause", "failedScreen": "#failed",
           "completeScreen": "#complete", "skipCutScene": "#skip", "totalCoinsEarned": "#coinCounter",
           "timerText": "#timerText", "rewardedAd": "#offer", "spinnerImage": "#ring",
           "timeToBeAlotedAfterRewardedVideo": 30}
    return {"name": "LevelRun", "id": "run", "components": [run], "children": [
        {"name": "Canvas", "components": [{"type": "Canvas", "sortingOrder": 20}],
         "children": [hud, skip, objectives, offer, complete, failed, pause, loading]}]}


# ------------------------------------------------------------------ the kit

class Level:
    """One level object: its model, countdown, start, sun, sky and fog, and its parts."""

    def __init__(self, index, name, objective, time, night, palette, origin):
        self.index, self.name = index, name
        self.objective, self.time, self.night = objective, time, night
        self.p = palette
        self.ox, self.oz = origin
        self.parts = []
        self.actors = []
        self.n = 0
        self.extra_model = {}

    def at(self, x, y, z):
        return [round(x + self.ox, 3), round(y, 3), round(z + self.oz, 3)]

    def add(self, o):
        self.parts.append(o)
        return o

    def _name(self, base):
        self.n += 1
        return f"{base}{self.n}"

    def box(self, base, center, size, color, ground=True, rot=None, material="grid", mesh="cube", tiling=0.5,
            layer="Ground"):
        """A block; `ground`: solid, on `layer` (guards walk only on "Ground": a perch on
        "Default" keeps its guard in place)."""
        comps = []
        if ground:
            comps.append({"type": "BoxCollider"})
        mr = {"type": "MeshRenderer", "mesh": f"mesh:{mesh}", "material": f"material:{material}", "color": color}
        if material == "grid":
            mr["worldTiling"] = tiling
        comps.append(mr)
        o = {"name": self._name(base), "position": self.at(*center), "scale": r(size), "components": comps}
        if ground and layer != "Default":
            o["layer"] = layer
        if rot:
            o["rotation"] = r(rot)
        return self.add(o)

    # Walkable deck from z0 to z1, top at height y, width w, centred on x.
    def deck(self, z0, z1, y=0, w=12, x=0, color=None, trim=True):
        color = color or self.p["deck"]
        self.box("Deck", (x, y - 0.5, (z0 + z1) / 2), (w, 1, z1 - z0), color)
        if trim:
            for side in (-1, 1):
                self.box("Trim", (x + side * (w / 2 - 0.15), y + 0.02, (z0 + z1) / 2), (0.3, 0.04, z1 - z0),
                         self.p["trim"], ground=False, material="unlit")
        # Supports under the deck, down into the haze: the deck reads as a structure.
        for z in frange(z0 + 4, z1 - 2, 24):
            for side in (-1, 1):
                self.box("Support", (x + side * (w / 2 - 1), y - 40.5, z), (1.2, 80, 1.2), self.p["pillar"], ground=False)

    def wall(self, x, z0, z1, y0, height, color=None, thick=1.0, windows=True):
        color = color or self.p["wall"]
        self.box("Wall", (x, y0 + height / 2, (z0 + z1) / 2), (thick, height, z1 - z0), color)
        if windows:
            side = -1 if x > 0 else 1
            for z in frange(z0 + 3, z1 - 2, 6):
                for yy in frange(y0 + 3, y0 + height - 1.5, 4):
                    self.box("Window", (x + side * (thick / 2 + 0.02), yy, z), (0.05, 1.6, 2.4), self.p["window"],
                             ground=False, material="unlit")

    def pillar(self, x, z, y0, height, size=1.4, color=None):
        self.box("Pillar", (x, y0 + height / 2, z), (size, height, size), color or self.p["pillar"], mesh="cylinder")

    def crate(self, x, z, y0, s=1.6, color=None, spin=0):
        self.box("Crate", (x, y0 + s / 2, z), (s, s, s), color or self.p["crate"], rot=(0, spin, 0), tiling=1.25)

    def prop(self, x, z, y0, s=1.0, color=None):
        """A loose crate on the "Object" layer: pushed, knocked over and thrown about."""
        self.add({"name": self._name("Prop"), "layer": "Object", "position": self.at(x, y0 + s / 2, z),
                  "scale": r((s, s, s)),
                  "components": [{"type": "Rigidbody", "mass": 2 * s}, {"type": "BoxCollider"},
                                 {"type": "MeshRenderer", "mesh": "mesh:cube", "material": "material:grid",
                                  "color": color or self.p["crate"], "worldTiling": 1.5}]})

    def weapon(self, prefab, x, z, y0):
        """A gun on a lit mat, lying across the way, ready to pick up."""
        self.box("WeaponMat", (x, y0 + 0.01, z), (2.4, 0.02, 2.4), self.p["lamp"], ground=False, material="unlit")
        self.prefab(prefab, (x, y0 + 0.3, z), (0, 90, 0))

    def railing(self, x, z0, z1, y):
        self.box("Rail", (x, y + 1.0, (z0 + z1) / 2), (0.12, 0.12, z1 - z0), self.p["rail"], ground=False, material="unlit")
        for z in frange(z0, z1, 3):
            self.box("RailPost", (x, y + 0.5, z), (0.1, 1.0, 0.1), self.p["rail"], ground=False, material="unlit")

    def lamp(self, x, z, y0, height=5):
        self.box("LampPost", (x, y0 + height / 2, z), (0.2, height, 0.2), [0.15, 0.15, 0.17, 1], ground=False)
        self.box("Lamp", (x, y0 + height + 0.2, z), (0.7, 0.45, 0.7), self.p["lamp"], ground=False, material="unlit", mesh="sphere")

    def bar(self, z, y0, w=12, x=0, under=1.1):
        """A low beam to slide under: the gap below it is `under` high."""
        # Tall enough that it cannot be jumped onto.
        self.box("SlideBeam", (x, y0 + under + 1.5, z), (w, 3, 1.2), self.p["accent"])
        self.box("SlideStripe", (x, y0 + under + 0.25, z - 0.62), (w, 0.3, 0.05), [1, 1, 1, 1], ground=False, material="unlit")
        for side in (-1, 1):
            self.box("BeamPost", (x + side * (w / 2 + 0.3), y0 + (under + 3) / 2, z), (0.6, under + 3, 1.2), self.p["accent"])

    def lava(self, z0, z1, y, w=12, x=0):
        self.add({"name": self._name("Lava"), "position": self.at(x, y - 0.3, (z0 + z1) / 2),
                  "scale": r((w, 0.6, z1 - z0)),
                  "components": [{"type": "BoxCollider", "isTrigger": True, "size": [1, 1.6, 1]},
                                 {"type": "Lava"},
                                 {"type": "MeshRenderer", "mesh": "mesh:cube", "material": "material:unlit",
                                  "color": [1, 0.35, 0.08, 1]}]})

    def catch(self, z0, z1, y, point, w=60, x=0):
        """A catch zone under a gap that puts the player back at `point`."""
        pid = f"respawn{self.index}_{self.n + 1}"
        self.add({"name": self._name("RespawnPoint"), "id": pid, "position": self.at(*point)})
        self.add({"name": self._name("CatchZone"), "position": self.at(x, y, (z0 + z1) / 2),
                  "scale": r((w, 4, z1 - z0)),
                  "components": [{"type": "BoxCollider", "isTrigger": True},
                                 {"type": "Respawn", "respawnPoint": "#" + pid}]})

    def prefab(self, name, pos, rot=None):
        """A kit piece from content/prefabs (enemies, guns, doors, glass, barrels, crates)."""
        o = {"prefab": name, "name": self._name(name), "position": self.at(*pos)}
        if rot:
            o["rotation"] = r(rot)
        return self.add(o)

    def enemy(self, x, z, kind="Enemy", y=1):
        """An enemy facing the way the player comes from. Enemies sit at the top of the scene
        (a hit finds its enemy by the root of the shape it touched), asleep until their
        level starts: they are the level's `actors`."""
        self.n += 1
        o = {"prefab": kind, "name": f"L{self.index}{kind}{len(self.actors) + 1}", "id": f"actor{self.index}_{self.n}",
             "active": False, "position": self.at(x, y, z), "rotation": [0, 180, 0]}
        self.actors.append(o)
        return o

    def frame(self, x, z, y0=0, piece="Door"):
        """A 3 m opening at (x, z) closed by `piece` (Door or GlassPane) under a lintel."""
        self.box("Lintel", (x, y0 + 4.8, z), (3.2, 2.4, 0.6), self.p["accent"])
        self.prefab(piece, (x, y0 + (1.75 if piece == "Door" else 1.8), z))

    def hall(self, z1, w, height):
        """A walled deck from behind the start (z = -10) to z1: a yard or a corridor."""
        self.deck(-10, z1, w=w)
        self.box("BackWall", (0, height / 2, -10.5), (w + 2, height, 1), self.p["wall"])
        for x in (-(w / 2 + 0.5), w / 2 + 0.5):
            self.wall(x, -10, z1, 0, height)

    def funnel(self, z):
        """Two angled low walls ending at the opening at (0, z): they put a runner who was
        knocked aside back in line with it."""
        for s in (-1, 1):
            self.box("Funnel", (s * 4.3, 1.5, z - 6), (0.4, 3, 11.5), self.p["accent"], rot=(0, -s * 25, 0))

    def doorway(self, z, y0=0, w=30, height=6, piece="Door", color=None, x=0):
        """A wall across the level (w wide, centred on x) with a framed opening in its middle."""
        color = color or self.p["wall"]
        side = (w - 3.2) / 2
        for s in (-1, 1):
            self.box("CrossWall", (x + s * (1.6 + side / 2), y0 + height / 2, z), (side, height, 0.6), color)
        self.frame(x, z, y0, piece)

    def swing_start(self, water):
        """The start deck with the grappler on a mat, and a 30 m stretch of `water` (z 60 to
        90, a catch zone back to the deck above it) under a beam on two towers to swing from."""
        self.deck(-10, 60)
        self.weapon("Grappler", 0, 6, 0)
        self.box("Water", (0, -6, 75), (80, 0.2, 40), water, ground=False, material="unlit")
        self.catch(60, 90, -10, (0, 1, 40))
        self.box("SwingBeam", (0, 14, 75), (20, 1, 1.5), self.p["accent"])
        for x in (-10.5, 10.5):
            self.pillar(x, 75, -6, 21, 1.6)

    def sheds(self, z, y0=0):
        """A shed on each side of a 12 m track, open to it from z - 8 to z + 8, each with an
        unarmed guard who watches the runner go by and then runs after him, and barrels at
        its back, out of blast reach of the track."""
        for side in (-1, 1):
            self.deck(z - 8, z + 8, y=y0, w=7, x=side * 9.5, trim=False)
            self.wall(side * 13.5, z - 8, z + 8, y0, 7, windows=False)
            for zz in (z - 8.5, z + 8.5):
                self.box("ShedWall", (side * 10, y0 + 3.5, zz), (7, 7, 1), self.p["wall"])
            self.box("ShedRoof", (side * 10, y0 + 7.2, z), (8, 0.4, 18), self.p["pillar"])
            self.enemy(side * 10.5, z, y=y0 + 1)
            for zz in (z - 5, z + 5):
                self.prefab("Barrel", (side * 12.4, y0 + 0.6, zz))

    def coin(self, x, y, z):
        self.add({"prefab": "Coin", "name": self._name("Coin"), "position": self.at(x, y, z)})

    def coins(self, x, y, z0, z1, step=4):
        for z in frange(z0, z1, step):
            self.coin(x, y, z)

    def finish(self, z, y, w=10, x=0):
        self.add({"name": "Finish", "position": self.at(x, y + 2, z),
                  "components": [{"type": "BoxCollider", "isTrigger": True, "size": [w, 4, 2]}, {"type": "Finish_Point"}]})
        for side in (-1, 1):
            self.box("GatePost", (x + side * (w / 2 + 0.5), y + 3, z), (1, 6, 1), self.p["accent"], ground=False)
        self.box("GateBeam", (x, y + 6.3, z), (w + 2, 0.8, 1), self.p["accent"], ground=False)
        self.box("GateBanner", (x, y + 5.4, z), (w, 0.9, 0.1), [1, 1, 1, 1], ground=False, material="unlit")
        self.box("FinishLine", (x, y + 0.03, z), (w, 0.05, 1.2), [1, 1, 1, 1], ground=False, material="checker")
        # A backstop behind the gate: a finished run coasts into it instead of off the edge.
        self.box("Backstop", (x, y + 2.5, z + 9), (w + 4, 5, 1), self.p["wall"])

    def skyline(self, z0, z1, seed, tint=None):
        """Far blocks on both sides: silhouettes against the fog."""
        tint = tint or self.p["far"]
        k = seed
        for z in frange(z0, z1, 45):
            for side in (-1, 1):
                k = (k * 1103515245 + 12345) % 2147483648
                h = 40 + (k % 90)
                wdt = 20 + (k // 7) % 30
                dx = 50 + (k // 13) % 60
                self.box("Tower", (side * dx, h / 2 - 60, z + (k % 20)), (wdt, h, wdt), tint, ground=False, tiling=0.25)

    def cutscene(self, points, look, seconds):
        """An opening fly-through of `seconds` through `points`, looking at `look`."""
        ids = []
        for i, pt in enumerate(points):
            ids.append(f"#cut{self.index}_{i}")
            self.add({"name": f"CutPoint{i}", "id": ids[-1][1:], "position": self.at(*pt)})
        self.add({"name": "CutLook", "id": f"cutlook{self.index}", "position": self.at(*look)})
        # It flies behind the loading screen too, so its path lasts that much longer.
        self.add({"name": "CutSceneCamera", "id": f"cutcam{self.index}",
                  "components": [{"type": "Camera", "fieldOfView": 70, "depth": 10, "nearClipPlane": 0.1},
                                 {"type": "CutSceneCamera", "waypoints": ids, "lookTarget": f"#cutlook{self.index}",
                                  "duration": seconds + LOADING_SECONDS}]})
        self.extra_model = {"containsCutScene": True, "cutSceneDuration": seconds,
                            "onCutSceneEndEvent": [{"target": f"#cutcam{self.index}", "type": "CutSceneCamera",
                                                    "op": "EndCutScene"}]}

    def object(self):
        sky = "sky:night" if self.night else "sky:day"
        rs = {"type": "RenderSettings", "skybox": sky, "fog": True, "fogMode": "Linear",
              "fogColor": self.p["fog"], "fogStartDistance": self.p.get("fogStart", 60),
              "fogEndDistance": self.p.get("fogEnd", 420)}
        if self.night:
            rs.update({"ambientMode": "Flat", "ambientLight": self.p.get("ambient", [0.42, 0.46, 0.62, 1]), "ambientIntensity": 1.0})
        else:
            rs["ambientIntensity"] = self.p.get("ambientIntensity", 1.3)
        model = {"type": "LevelModel_Handler", "primaryObjective": self.objective, "timeAloted": self.time,
                 "timerScript": f"#timer{self.index}", "isNight": self.night, "_nightSky": "sky:night",
                 "_daySky": "sky:day", "directionalLight": f"#sun{self.index}", "playerStart": f"#start{self.index}"}
        if self.actors:
            model["actors"] = ["#" + a["id"] for a in self.actors]
        model.update(self.extra_model)
        return {"name": f"Level{self.index}", "id": f"level{self.index}", "active": False,
                "components": [model, rs],
                "children": [
                    {"name": "Countdown", "active": False,
                     "components": [{"type": "TimerScript", "id": f"timer{self.index}"}]},
                    {"name": "Start", "id": f"start{self.index}", "position": self.at(0, 0, 0)},
                    {"name": "Sun", "rotation": self.p.get("sunRot", [50, 30, 0]),
                     "components": [{"type": "Light", "id": f"sun{self.index}", "color": self.p.get("sun", [1, 0.95, 0.86, 1])}]},
                ] + self.parts}


def frange(a, b, step):
    out = []
    x = a
    while x <= b + 1e-6:
        out.append(round(x, 3))
        x += step
    return out


PALETTES = {
    "harbour": {"deck": [0.93, 0.86, 0.7, 1], "trim": [1, 1, 1, 1], "pillar": [0.55, 0.62, 0.7, 1],
                "wall": [0.35, 0.62, 0.78, 1], "crate": [0.85, 0.5, 0.3, 1], "rail": [0.95, 0.95, 0.95, 1],
                "window": [0.75, 0.9, 1, 1], "lamp": [1, 0.95, 0.75, 1], "accent": [0.95, 0.45, 0.35, 1],
                "far": [0.78, 0.82, 0.88, 1], "fog": [0.74, 0.83, 0.95, 1]},
    "canyon": {"deck": [0.86, 0.62, 0.42, 1], "trim": [1, 0.9, 0.7, 1], "pillar": [0.62, 0.4, 0.3, 1],
               "wall": [0.72, 0.45, 0.32, 1], "crate": [0.45, 0.55, 0.35, 1], "rail": [0.3, 0.25, 0.22, 1],
               "window": [1, 0.85, 0.6, 1], "lamp": [1, 0.8, 0.5, 1], "accent": [0.2, 0.55, 0.6, 1],
               "far": [0.9, 0.72, 0.55, 1], "fog": [0.9, 0.82, 0.72, 1], "sun": [1, 0.85, 0.7, 1],
               "sunRot": [35, -40, 0]},
    "neon": {"deck": [0.3, 0.32, 0.4, 1], "trim": [0.2, 1, 0.9, 1], "pillar": [0.22, 0.22, 0.3, 1],
             "wall": [0.28, 0.26, 0.42, 1], "crate": [0.5, 0.3, 0.6, 1], "rail": [1, 0.3, 0.7, 1],
             "window": [1, 0.85, 0.45, 1], "lamp": [0.6, 0.95, 1, 1], "accent": [1, 0.3, 0.7, 1],
             "far": [0.12, 0.13, 0.22, 1], "fog": [0.06, 0.08, 0.16, 1], "fogStart": 40, "fogEnd": 300},
    "foundry": {"deck": [0.42, 0.4, 0.38, 1], "trim": [1, 0.75, 0.2, 1], "pillar": [0.3, 0.28, 0.27, 1],
                "wall": [0.5, 0.3, 0.25, 1], "crate": [0.6, 0.55, 0.3, 1], "rail": [1, 0.75, 0.2, 1],
                "window": [1, 0.6, 0.3, 1], "lamp": [1, 0.7, 0.4, 1], "accent": [1, 0.75, 0.2, 1],
                "far": [0.16, 0.12, 0.12, 1], "fog": [0.16, 0.09, 0.08, 1], "fogStart": 40, "fogEnd": 320,
                "ambient": [0.5, 0.42, 0.42, 1]},
    "glacier": {"deck": [0.88, 0.93, 0.98, 1], "trim": [0.3, 0.55, 0.9, 1], "pillar": [0.6, 0.7, 0.82, 1],
                "wall": [0.55, 0.72, 0.9, 1], "crate": [0.3, 0.4, 0.6, 1], "rail": [0.3, 0.55, 0.9, 1],
                "window": [0.9, 0.97, 1, 1], "lamp": [0.9, 0.97, 1, 1], "accent": [0.3, 0.55, 0.9, 1],
                "far": [0.85, 0.9, 0.96, 1], "fog": [0.86, 0.9, 0.96, 1], "sun": [0.95, 0.97, 1, 1],
                "sunRot": [60, 120, 0], "ambientIntensity": 1.2},
    # Brick yard and blue crates; no green anywhere, the enemies' lime must stand out.
    "depot": {"deck": [0.62, 0.6, 0.56, 1], "trim": [0.95, 0.85, 0.2, 1], "pillar": [0.36, 0.34, 0.33, 1],
              "wall": [0.62, 0.3, 0.24, 1], "crate": [0.25, 0.42, 0.7, 1], "rail": [0.95, 0.85, 0.2, 1],
              "window": [0.82, 0.9, 0.98, 1], "lamp": [1, 0.92, 0.7, 1], "accent": [0.95, 0.85, 0.2, 1],
              "far": [0.58, 0.55, 0.58, 1], "fog": [0.8, 0.78, 0.8, 1], "sun": [1, 0.9, 0.78, 1],
              "sunRot": [42, 150, 0], "fogStart": 50, "fogEnd": 330},
    # Night docks: deep blue, sodium lamps, white trim.
    "docks": {"deck": [0.34, 0.36, 0.42, 1], "trim": [1, 1, 1, 1], "pillar": [0.18, 0.2, 0.26, 1],
              "wall": [0.2, 0.3, 0.5, 1], "crate": [0.75, 0.4, 0.2, 1], "rail": [1, 0.62, 0.2, 1],
              "window": [1, 0.75, 0.35, 1], "lamp": [1, 0.7, 0.3, 1], "accent": [1, 0.62, 0.2, 1],
              "far": [0.08, 0.1, 0.16, 1], "fog": [0.05, 0.07, 0.13, 1], "fogStart": 35, "fogEnd": 280,
              "ambient": [0.45, 0.48, 0.62, 1]},
    # Canal town: pink stone, teal walls, violet trim, a turquoise haze.
    "canal": {"deck": [0.9, 0.72, 0.68, 1], "trim": [0.55, 0.3, 0.75, 1], "pillar": [0.75, 0.6, 0.58, 1],
              "wall": [0.2, 0.55, 0.55, 1], "crate": [0.55, 0.3, 0.75, 1], "rail": [0.55, 0.3, 0.75, 1],
              "window": [1, 0.95, 0.8, 1], "lamp": [1, 0.95, 0.8, 1], "accent": [0.55, 0.3, 0.75, 1],
              "far": [0.62, 0.8, 0.8, 1], "fog": [0.7, 0.88, 0.88, 1], "sun": [1, 0.94, 0.85, 1],
              "sunRot": [48, -120, 0]},
    # Offices after hours: pale walls, warm windows, red trim, a grey-violet night.
    "offices": {"deck": [0.5, 0.48, 0.5, 1], "trim": [0.9, 0.25, 0.25, 1], "pillar": [0.7, 0.7, 0.72, 1],
                "wall": [0.78, 0.76, 0.72, 1], "crate": [0.35, 0.3, 0.28, 1], "rail": [0.9, 0.25, 0.25, 1],
                "window": [1, 0.9, 0.6, 1], "lamp": [1, 0.95, 0.85, 1], "accent": [0.9, 0.25, 0.25, 1],
                "far": [0.2, 0.18, 0.26, 1], "fog": [0.14, 0.12, 0.2, 1], "fogStart": 40, "fogEnd": 300,
                "ambient": [0.5, 0.48, 0.58, 1]},
    # Rail yard on an overcast morning: slate decks, dark teal sheds, ochre crates, orange trim.
    "railyard": {"deck": [0.5, 0.5, 0.52, 1], "trim": [1, 0.55, 0.15, 1], "pillar": [0.3, 0.32, 0.36, 1],
                 "wall": [0.16, 0.36, 0.42, 1], "crate": [0.85, 0.6, 0.2, 1], "rail": [1, 0.55, 0.15, 1],
                 "window": [0.85, 0.92, 1, 1], "lamp": [1, 0.9, 0.7, 1], "accent": [1, 0.55, 0.15, 1],
                 "far": [0.5, 0.57, 0.66, 1], "fog": [0.72, 0.8, 0.9, 1], "sun": [0.95, 0.93, 0.9, 1],
                 "sunRot": [38, 75, 0], "fogStart": 45, "fogEnd": 300, "ambientIntensity": 1.15},
    # The tower at midnight: aubergine walls, gold trim and lamps, wine crates, a violet haze.
    "tower": {"deck": [0.3, 0.27, 0.34, 1], "trim": [1, 0.78, 0.3, 1], "pillar": [0.2, 0.16, 0.26, 1],
              "wall": [0.26, 0.16, 0.34, 1], "crate": [0.5, 0.18, 0.28, 1], "rail": [1, 0.78, 0.3, 1],
              "window": [1, 0.82, 0.5, 1], "lamp": [1, 0.85, 0.55, 1], "accent": [1, 0.78, 0.3, 1],
              "far": [0.12, 0.1, 0.22, 1], "fog": [0.07, 0.07, 0.16, 1], "fogStart": 35, "fogEnd": 280,
              "ambient": [0.5, 0.45, 0.6, 1]},
}


# ------------------------------------------------------------------ the career levels

def level0():
    """Rooftop run: running and jumping over gaps, coins on the way."""
    L = Level(0, "Rooftops", "Run the rooftops to the finish gate. Jump the gaps and grab the coins on the way.",
              60, False, PALETTES["harbour"], (0, 0))
    L.deck(-10, 110)
    L.coins(0, 1.2, 30, 100, 10)
    L.deck(124, 150)
    L.deck(166, 190, y=1)
    L.deck(208, 260)
    L.coins(0, 1.2, 215, 255, 10)
    L.catch(100, 215, -30, (0, 1, 130))
    for z in (20, 60, 100):
        L.lamp(-5.2, z, 0)
    L.crate(4, 70, 0, 1.6, spin=15)
    L.crate(4.2, 72.3, 0, 1.2, spin=-10)
    L.crate(-4, 230, 0, 1.8, spin=30)
    L.railing(-5.9, 208, 260, 0)
    L.railing(5.9, 208, 260, 0)
    L.finish(250, 0)
    L.skyline(-40, 320, 7)
    return L


def level1():
    """Low road: slide under the pipes and hop the lava channel."""
    L = Level(1, "Low Road", "Slide under the pipes (crouch while running) and jump the lava channels.",
              60, False, PALETTES["canyon"], (600, 0))
    L.deck(-10, 220)
    for z in (50, 95):
        L.bar(z, 0)
    L.lava(130, 138, 0.05)
    L.lava(175, 183, 0.05)
    L.coins(0, 0.6, 46, 54, 4)
    L.coins(0, 0.6, 91, 99, 4)
    L.coins(0, 2.5, 130, 138, 4)
    L.coins(0, 2.5, 175, 183, 4)
    for z in frange(0, 210, 30):
        L.wall(-8, z, z + 18, 0, 6, windows=False)
        L.wall(8, z + 10, z + 26, 0, 8, windows=False)
    L.crate(-4.5, 20, 0)
    L.crate(4.5, 150, 0, 1.3, spin=20)
    L.finish(210, 0)
    L.skyline(-40, 300, 11)
    return L


def level2():
    """Night wall-run: two walls over the void."""
    L = Level(2, "Night Shift", "Run along the walls to cross the gaps: jump at the end of the deck and lean into the wall.",
              75, True, PALETTES["neon"], (1200, 0))
    L.deck(-10, 110)
    L.wall(5.5, 108, 168, 0, 12)
    L.deck(156, 200, y=-1)
    L.wall(-5.5, 198, 258, -1, 12)
    L.deck(246, 300, y=-2)
    L.coins(3.5, 4.5, 125, 155, 10)
    L.coins(-3.5, 3.5, 215, 245, 10)
    L.catch(105, 250, -30, (0, 1, 100))
    for z in (10, 50, 90):
        L.lamp(-5.2, z, 0)
        L.lamp(5.2, z + 20, 0)
    L.lamp(-5.2, 180, -1)
    L.lamp(5.2, 280, -2)
    L.railing(-5.9, 260, 300, -2)
    L.railing(5.9, 246, 300, -2)
    L.finish(288, -2)
    L.skyline(-40, 380, 23)
    L.cutscene([(14, 16, 330), (10, 12, 200), (-10, 10, 120), (-6, 5, -20)], (0, 2, 150), 5)
    return L


def level3():
    """Foundry: platforms over a lava floor."""
    L = Level(3, "Foundry", "The floor is lava. Hop the platforms and run the furnace wall to the exit.",
              75, True, PALETTES["foundry"], (1800, 0))
    L.deck(-10, 40)
    L.lava(-40, 340, -3, w=80)
    L.box("FoundryFloor", (0, -3.4, 150), (80, 0.4, 380), [0.2, 0.1, 0.08, 1])
    L.deck(52, 70, y=0, w=8)
    L.deck(82, 100, y=1, w=8)
    L.deck(112, 140, y=0, w=8)
    L.wall(5.5, 138, 192, -3, 16)
    L.deck(180, 230, y=0, w=14)
    L.coins(0, 1.5, 55, 67, 6)
    L.coins(0, 2.5, 85, 97, 6)
    L.coins(3.5, 4.5, 150, 170, 10)
    for z in (0, 60, 120, 180, 240):
        L.pillar(-12, z, -3, 20, 2.2)
        L.pillar(12, z + 30, -3, 20, 2.2)
    L.lamp(-3.5, 10, 0)
    L.lamp(-3.5, 215, 0)
    L.crate(3, 220, 0, 1.5, spin=25)
    L.finish(222, 0)
    L.skyline(-40, 330, 31)
    L.cutscene([(-20, 14, 250), (-16, 8, 150), (8, 6, 60), (4, 4, -18)], (0, 0, 110), 5)
    return L


def level4():
    """Glacier: everything so far, in one long run."""
    L = Level(4, "Glacier", "Everything you have learnt: run, slide, wall-run and jump to the top of the glacier.",
              90, False, PALETTES["glacier"], (2400, 0))
    L.deck(-10, 90)
    L.bar(60, 0)
    L.deck(104, 130, y=1)
    L.deck(146, 170, y=2)
    L.wall(-5.5, 168, 222, 2, 12)
    L.deck(210, 300, y=2)
    L.lava(270, 278, 2.05)
    L.deck(316, 360, y=3)
    L.coins(0, 0.6, 56, 64, 4)
    L.coins(0, 2.2, 104, 128, 8)
    L.coins(-3.5, 6.5, 180, 200, 10)
    L.coins(0, 4.5, 270, 278, 4)
    L.catch(85, 320, -30, (0, 1, 80))
    for z in (20, 80):
        L.pillar(-6.5, z, -20, 24, 1.2)
    L.railing(5.9, 316, 360, 3)
    L.railing(-5.9, 316, 360, 3)
    L.finish(350, 3)
    L.skyline(-40, 420, 47)
    L.cutscene([(0, 30, 380), (18, 18, 250), (-14, 12, 120), (0, 5, -20)], (0, 2, 180), 6)
    return L


def level5():
    """Depot: the first enemies (unarmed), a door to slide through, a glass pane, barrels."""
    L = Level(5, "Depot", "Guards in the depot! Slide into them to knock them down, slide through the door, "
              "crash the glass and reach the gate.", 45, False, PALETTES["depot"], (3000, 0))
    L.hall(170, 30, 6)
    # A guard in the way: slide into it.
    L.enemy(0, 30)
    L.funnel(72)
    L.doorway(72)
    L.doorway(92, piece="GlassPane")
    # The yard behind the glass: barrels among crates, guards beside them.
    for x, z in ((-5, 112), (5, 112), (-7, 116), (3.5, 128), (-3.5, 134)):
        L.prefab("Barrel", (x, 0.6, z))
    for x, z, y in ((-9, 108, 0.5), (-9, 108, 1.5), (9, 108, 0.5), (9, 120, 0.5), (-9, 120, 0.5)):
        L.prefab("Crate", (x, y, z))
    L.prefab("Plank", (-10, 0.05, 102), (0, 30, 0))
    L.enemy(-7, 112)
    L.enemy(7, 124)
    L.coins(0, 1.2, 6, 14, 4)
    L.coins(0, 0.8, 40, 48, 4)
    L.coins(0, 1.2, 102, 138, 6)
    for z in (10, 80, 140):
        L.lamp(-13, z, 0)
        L.lamp(13, z, 0)
    for x in (-12, 12):
        L.pillar(x, 50, 0, 6, 1.0)
    L.finish(152, 0)
    L.skyline(-40, 320, 53)
    return L


def level6():
    """Night docks: the first gun and the first armed guard, barrels beside it, a glass gate."""
    L = Level(6, "Night Watch", "Pick up the pistol (Pick) and shoot (Fire) the armed guard before it shoots you. "
              "Then crash through the glass to the gate.", 45, True, PALETTES["docks"], (3600, 0))
    L.deck(-10, 130)
    L.box("BackWall", (0, 3, -10.5), (14, 6, 1), L.p["wall"])
    for x in (-6.5, 6.5):
        L.wall(x, -10, 60, 0, 7)
    L.weapon("Pistol", 0, 6, 0)
    L.enemy(0, 45, "EnemyPistol")
    for x in (-2.5, 2.5, -4, 4):
        L.prefab("Barrel", (x, 0.6, 46 if abs(x) < 3 else 44))
    L.doorway(70, w=13, height=7, piece="GlassPane")
    for x in (-5, 5):
        L.prefab("Crate", (x, 0.5, 90))
    L.coins(0, 1.2, 14, 34, 5)
    L.coins(0, 1.2, 80, 112, 8)
    for z in (0, 30, 60, 90, 120):
        L.lamp(-5.3, z, 0)
        L.lamp(5.3, z + 15, 0)
    L.railing(-5.9, 72, 130, 0)
    L.railing(5.9, 72, 130, 0)
    L.finish(118, 0)
    L.skyline(-40, 300, 61)
    return L


def level7():
    """Canal: the grappler. Hook the beam over the canal and swing across."""
    L = Level(7, "Canal", "Pick up the grappler. At the canal, look up at the beam, hold Fire to hook on, "
              "swing across and let go over the far quay.", 45, False, PALETTES["canal"], (4200, 0))
    L.swing_start([0.15, 0.5, 0.6, 1])
    L.deck(90, 160)
    for x in (-8, 8):
        L.wall(x, 0, 56, 0, 9)
        L.wall(x, 96, 160, 0, 9)
    L.coins(0, 1.2, 14, 50, 6)
    L.coins(0, -1.2, 70, 80, 5)
    # Where a good swing lands.
    L.coins(0, 1.2, 134, 142, 4)
    L.railing(-5.9, -10, 60, 0)
    L.railing(5.9, -10, 60, 0)
    L.crate(-4, 120, 0, 1.6, spin=20)
    L.finish(148, 0)
    L.skyline(-40, 320, 71)
    return L


def level8():
    """Offices: the shotgun, two armed guards, two glass walls and a door."""
    L = Level(8, "Offices", "Take the shotgun and clear the offices: shoot the guards, crash the glass walls "
              "and slide through the door.", 45, True, PALETTES["offices"], (4800, 0))
    L.hall(150, 16, 5)
    L.weapon("Shotgun", 0, 6, 0)
    L.doorway(30, w=16, height=5, piece="GlassPane")
    # On a dais off the guards' walkways: he holds the corridor behind the glass.
    L.box("Dais", (0, 0.3, 50), (2.4, 0.6, 2.4), L.p["trim"], layer="Default")
    L.enemy(0, 50, "EnemyShotgun", y=1.6)
    for x in (-5, 5):
        L.prefab("Crate", (x, 0.5, 48))
        L.prefab("Crate", (x, 1.5, 48))
    L.funnel(75)
    L.doorway(75, w=16, height=5)
    L.enemy(0, 100, "EnemyPistol")
    for x, z in ((-6, 101), (6, 101), (-6.5, 98), (6.5, 98)):
        L.prefab("Barrel", (x, 0.6, z))
    L.funnel(115)
    L.doorway(115, w=16, height=5, piece="GlassPane")
    L.coins(0, 1.2, 14, 24, 5)
    # Along the hop over the dais, and in the last stretch before the glass.
    for z, y in ((50, 3.3), (56, 3.6), (62, 3.1)):
        L.coin(0, y, z)
    L.coins(0, 1.2, 104, 110, 3)
    for z in (10, 60, 110):
        L.lamp(-7, z, 0)
        L.lamp(7, z + 20, 0)
    L.finish(138, 0, w=15)  # wall to wall: the last glass can throw the runner aside
    L.skyline(-40, 320, 83)
    return L


def level9():
    """Canyon bridge: the rifle, a guard in a nest on a bridge over the road, lava after."""
    L = Level(9, "Sniper Bridge", "A rifleman holds the bridge. Take the rifle, aim up and shoot him first, "
              "then jump the lava under the bridge and run to the gate.", 45, False, PALETTES["canyon"], (5400, 0))
    L.p = dict(PALETTES["canyon"], fog=[0.95, 0.78, 0.6, 1], sun=[1, 0.78, 0.55, 1], sunRot=[22, 60, 0],
               wall=[0.55, 0.32, 0.25, 1], accent=[0.85, 0.3, 0.2, 1])
    L.deck(-10, 180, w=14)
    for x in (-7.5, 7.5):
        L.wall(x, 20, 80, 0, 4, windows=False)
        L.wall(x, 110, 170, 0, 4, windows=False)
    L.weapon("Rifle", 0, 6, 0)
    # The bridge: a deck across the road on four pillars, a parapet, the guard on top.
    # Not walkable for guards: the rifleman holds his post instead of running to its edge.
    L.box("Bridge", (0, 4.5, 92), (30, 1, 4), L.p["deck"], layer="Default")
    L.box("Parapet", (0, 5.2, 90.2), (30, 0.4, 0.4), L.p["accent"])
    for x in (-6, 6):
        for z in (90.6, 93.4):
            L.pillar(x, z, 0, 4, 0.9)
    L.enemy(0, 92, "EnemyRifle", y=6)
    L.lava(100, 108, 0.05, w=14)
    L.coins(0, 1.2, 14, 38, 6)
    L.coins(0, 2.6, 100, 108, 4)
    L.coins(0, 1.2, 120, 150, 10)
    for z in (0, 60, 130):
        L.lamp(-6.2, z, 0)
    L.crate(5, 40, 0, 1.4, spin=15)
    L.crate(-5, 140, 0, 1.6, spin=-20)
    L.finish(160, 0)
    L.skyline(-40, 340, 97)
    return L


def level10():
    """Rail yard: the pistol against a guard on a dais with barrels behind him, glass, a gap
    over a catch pit, sheds whose guards chase you out, a shotgun guard on a second dais
    over a lava channel, and a door to slide through."""
    L = Level(10, "Rail Yard", "Take the pistol and keep firing. Hop the guards' daises, jump the pit and the lava, "
              "outrun the guards who chase you from the sheds, and slide through the door.", 50, False,
              PALETTES["railyard"], (6000, 0))
    L.deck(-10, 104)
    L.box("BackWall", (0, 3, -10.5), (14, 6, 1), L.p["wall"])
    for x in (-6.5, 6.5):
        L.wall(x, -10, 60, 0, 7)
    L.weapon("Pistol", 0, 6, 0)
    # A guard on a dais (off the guards' walkways: he holds his post).
    L.box("Dais", (0, 0.3, 45), (2.4, 0.6, 2.4), L.p["trim"], layer="Default")
    L.enemy(0, 45, "EnemyPistol", y=1.6)
    L.doorway(70, w=13, height=7, piece="GlassPane")
    L.coins(0, 1.2, 14, 34, 5)
    for z, y in ((43, 3.3), (49, 3.6)):
        L.coin(0, y, z)
    L.coins(0, 1.2, 80, 96, 8)
    # The pit: jump it; a fall is caught and put back before it.
    L.catch(104, 170, -10, (0, 1, 90), w=40)
    L.box("PitFloor", (0, -14, 113), (40, 0.4, 18), L.p["pillar"], ground=False)
    L.deck(122, 240)
    # Sheds on both sides: their guards watch you go by, then run after you.
    for side in (-1, 1):
        L.wall(side * 6.5, 122, 130, 0, 7, windows=False)
        L.wall(side * 6.5, 146, 240, 0, 7)
    L.sheds(138)
    # The second guard on a dais, lava behind it: one hop clears both.
    L.box("Dais", (0, 0.3, 160), (2.4, 0.6, 2.4), L.p["trim"], layer="Default")
    L.enemy(0, 160, "EnemyShotgun", y=1.6)
    L.lava(166, 172, 0.05)
    for z, y in ((157, 2.6), (161, 3.4), (165, 3.6), (169, 3.5)):
        L.coin(0, y, z)
    L.funnel(200)
    L.doorway(200, w=13, height=7)
    L.coins(0, 1.2, 206, 214, 4)
    for z in (0, 40, 180, 220):
        L.lamp(-5.3, z, 0)
        L.lamp(5.3, z + 10, 0)
    L.finish(222, 0, w=11)
    L.skyline(-40, 340, 101)
    return L


def level11():
    """The tower, at night: the finale. The grappler over the moat, sheds whose guards chase,
    two wall-runs over the drop, lava and a last glass wall before the gate."""
    L = Level(11, "The Tower", "The last run. Take the grappler and swing over the moat, outrun the guards, "
              "run the walls over the drop, jump the lava and crash the glass to the gate.", 45, True,
              PALETTES["tower"], (6600, 0))
    L.swing_start([0.12, 0.1, 0.3, 1])
    for x in (-8, 8):
        L.wall(x, 0, 56, 0, 9)
    L.railing(-5.9, -10, 60, 0)
    L.railing(5.9, -10, 60, 0)
    L.coins(0, 1.2, 14, 50, 6)
    L.coins(0, -1.2, 70, 80, 5)
    # The courtyard behind the moat.
    L.deck(90, 220)
    for side in (-1, 1):
        L.wall(side * 6.5, 96, 146, 0, 8)
        L.wall(side * 6.5, 162, 210, 0, 8)
    L.sheds(154)
    L.coins(0, 1.2, 134, 142, 4)
    L.coins(0, 1.2, 170, 202, 8)
    # Two wall-runs over the drop, a catch zone under them.
    L.wall(5.5, 218, 278, 0, 12)
    L.deck(266, 310, y=-1)
    L.wall(-5.5, 308, 368, -1, 12)
    # The last stretch lies in line with where the second wall-run lets go (x = -5).
    L.deck(356, 470, y=-2, x=-5)
    L.coins(3.5, 4.5, 235, 265, 10)
    L.coins(-3.5, 3.5, 325, 355, 10)
    L.catch(215, 360, -30, (0, 1, 210))
    L.lava(395, 401, -1.95, x=-5)
    for z, y in ((397, 0.6), (401, 1.2)):
        L.coin(-5, y, z)
    for x in (-11.5, 1.5):
        L.wall(x, 404, 462, -2, 8)
    L.doorway(432, y0=-2, w=13, height=7, piece="GlassPane", x=-5)
    L.coins(-5, -0.8, 440, 448, 4)
    L.finish(455, -2, w=11, x=-5)
    for z in (10, 50, 100, 190):
        L.lamp(-5.3, z, 0)
        L.lamp(5.3, z + 20, 0)
    L.lamp(5.2, 290, -1)
    L.lamp(-5.2, 380, -2)
    L.lamp(5.2, 410, -2)
    L.skyline(-40, 520, 113)
    # From high behind the gate down the left of the level to the start, looking along it.
    L.cutscene([(-36, 50, 500), (-36, 40, 330), (-30, 28, 160), (-14, 14, 40), (0, 5, -20)], (0, 0, 200), 6)
    return L


def career():
    levels = [level0(), level1(), level2(), level3(), level4(), level5(), level6(), level7(), level8(), level9(),
              level10(), level11()]
    objects = [
        {"prefab": "AudioManager"},
        {"prefab": "GameState"},
        {"prefab": "Effects"},
        {"prefab": "LevelRun", "overrides": {
            "GameplayScript_Handler.Levels": [f"#level{L.index}" for L in levels],
            "GameplayScript_Handler._players": ["#character0", "#character1"]}},
    ]
    objects += [L.object() for L in levels]
    objects += [a for L in levels for a in L.actors]
    objects += [{"prefab": "Player", "id": "character0", "name": "Character0", "active": False},
                {"prefab": "Player", "id": "character1", "name": "Character1", "active": False}]
    return {"objects": objects}


def free_mode():
    L = Level(0, "Sandbox", "Free run: no finish, no hurry. Pick up every gun, smash the glass and the doors, blow up the barrels, find every coin.",
              1200, False, PALETTES["harbour"], (0, 0))
    L.p = dict(PALETTES["harbour"], fogEnd=600)
    L.box("Yard", (0, -0.5, 60), (160, 1, 200), [0.8, 0.82, 0.78, 1])
    for i, x in enumerate((-60, -30, 30, 60)):
        L.wall(x, 0, 120, 0, 10 + 4 * i)
    L.box("Ramp", (0, 3, 100), (14, 1, 26), PALETTES["canyon"]["deck"], rot=(-14, 0, 0))
    L.deck(110, 150, y=6, w=14)
    for x in frange(-50, 50, 20):
        L.pillar(x, 20, 0, 6 + abs(x) / 10)
        L.crate(x + 4, 40, 0, 1.6, spin=x)
        L.crate(x + 4.3, 42.1, 0, 1.2, spin=-x)
    L.lava(60, 70, 0.05, w=30)
    # Every weapon, in a row ahead of the start.
    for i, gun in enumerate(("Pistol", "Shotgun", "Rifle", "BlastGun", "RocketLauncher", "Grappler")):
        L.weapon(gun, -12.5 + 5 * i, 8, 0)
    # Stacks of loose crates to run through.
    for i, (x, z) in enumerate(((-12, 80), (12, 80), (0, 30), (-35, 60), (35, 60))):
        for level in range(3):
            for k in range(3 - level):
                L.prop(x + (k - (2 - level) / 2) * 1.05, z, level * 1.0, 1.0,
                       PALETTES["canyon"]["crate"] if (i + level) % 2 else None)
    # Things to break: a row of glass panes and a row of doors (slide into them), each
    # opening between posts, and clusters of barrels that set each other off.
    for i, x in enumerate((-26, -21, -16, 16, 21, 26)):
        L.frame(x, 88, piece="GlassPane" if x < 0 else "Door")
        for s in (-1, 1):
            L.box("FramePost", (x + s * 1.9, 3, 88), (0.6, 6, 0.6), L.p["pillar"])
    for cx, cz in ((-45, 30), (45, 30), (-45, 95), (45, 95)):
        for k, (dx, dz) in enumerate(((0, 0), (1.1, 0.3), (-0.6, 1.0), (0.5, -1.1), (-1.2, -0.4))):
            L.prefab("Barrel", (cx + dx, 0.6, cz + dz))
    L.coins(-20, 1.2, 10, 110, 10)
    L.coins(20, 1.2, 10, 110, 10)
    L.coins(0, 7.5, 115, 145, 10)
    L.lamp(-10, 0, 0)
    L.lamp(10, 0, 0)
    L.skyline(-60, 320, 5)
    level = L.object()
    level["name"] = "FreeLevel"
    level["id"] = "free"
    return {"objects": [
        {"prefab": "AudioManager"},
        {"prefab": "GameState"},
        {"prefab": "Effects"},
        {"prefab": "LevelRun", "overrides": {
            "GameplayScript_Handler.freeModeLevel": "#free",
            "GameplayScript_Handler._players": ["#character0", "#character1"]}},
        level,
        {"prefab": "Player", "id": "character0", "name": "Character0", "active": False},
        {"prefab": "Player", "id": "character1", "name": "Character1", "active": False},
    ]}


def coin_prefab():
    return {"name": "Coin", "position": [0, 0, 0],
            "components": [{"type": "SphereCollider", "isTrigger": True, "radius": 1.1},
                           {"type": "AudioSource", "id": "sound", "clip": "sound:Coin", "volume": 0.7, "playOnAwake": False},
                           {"type": "Coin", "audioSource": "#sound"}],
            "children": [{"name": "Disc", "rotation": [90, 0, 0], "scale": [0.9, 0.08, 0.9],
                          "components": [{"type": "MeshRenderer", "mesh": "mesh:cylinder", "material": "material:unlit",
                                          "color": GOLD}]},
                         {"name": "Face", "rotation": [90, 0, 0], "position": [0, 0, -0.05], "scale": [0.55, 0.02, 0.55],
                          "components": [{"type": "MeshRenderer", "mesh": "mesh:cylinder", "material": "material:unlit",
                                          "color": [0.9, 0.6, 0.1, 1]}]}]}


def write(rel, doc):
    path = os.path.join(ROOT, rel)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    print("wrote", os.path.normpath(path))


if __name__ == "__main__":
    write("prefabs/LevelRun.json", level_run())
    write("prefabs/Coin.json", coin_prefab())
    write("scenes/Career.json", career())
    write("scenes/FreeMode.json", free_mode())
