#!/usr/bin/env python3
"""Writes the main menu scene.

    tools/menus/make_menu.py        # rewrites content/scenes/MainMenu.json

The menu is laid out for a 1280 x 720 canvas that expands to the screen: the panels sit
in the middle, the coin counter and the small buttons hold to the corners, inside a
margin that keeps them clear of rounded corners and notches on 16:9 to 21:9 screens.
One type scale (title 88, heading 52, button 34, body 26, caption 22) and one palette
(below) serve every panel. The settings dialogue is the options screen of
content/prefabs/Managers.json, copied with its bindings pointed at this menu; its
Controls button opens the controls screen (content/prefabs/Controls.json).
Edit this script and run it again; the JSON file is what the game reads, and it is
committed.
"""
import copy
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")

WHITE = [1, 1, 1, 1]
MUTED = [0.72, 0.77, 0.86, 1]
ACCENT = [0.16, 0.5, 0.9, 1]
GREEN = [0.2, 0.65, 0.35, 1]
GREY = [0.24, 0.27, 0.32, 1]
GOLD = [1.0, 0.78, 0.2, 1]
PANEL = [0.08, 0.1, 0.14, 0.94]
CARD = [0.12, 0.15, 0.2, 0.96]
LOCK = [0.02, 0.03, 0.05, 0.72]
PRESSED = [0.75, 0.75, 0.75, 1]
DISABLED = [0.6, 0.6, 0.6, 0.45]

TITLE, HEADING, BUTTON, BODY, CAPTION = 88, 52, 34, 26, 22
MARGIN = 36  # from the top and bottom edges
# From the sides: wide phones put their camera cut-out and rounded corners at the short
# edges in landscape, so the corner controls keep further in there.
MARGIN_X = 64

# The career, in the level scene's order (index = level number).
CAREER_LEVELS = ["Rooftops", "Low Road", "Night Shift", "Foundry", "Glacier", "Depot", "Night Watch", "Canal",
                 "Offices", "Sniper Bridge", "Rail Yard", "The Tower"]
# Name, suit colour, trousers, helmet, visor.
CHARACTERS = [("Runner", [0.16, 0.5, 0.9, 1], [0.14, 0.16, 0.22, 1], [0.93, 0.94, 0.96, 1], [0.1, 0.12, 0.16, 1]),
              ("Vandal", [0.88, 0.3, 0.24, 1], [0.1, 0.1, 0.12, 1], [0.16, 0.17, 0.2, 1], [1.0, 0.78, 0.2, 1])]
# The economy: a level pays its reward on completion, and every coin picked up on the way
# pays 30 to 39 (levels 0 to 3 hold 42 coins). Rewards rise with the levels; the second
# character is within reach after the fourth level, not after the third.
PRICES = [0, 1750]
LEVEL_REWARDS = [100, 150, 200, 250, 300, 350, 400, 450, 500, 550, 600, 700]
VIDEO_REWARD = 50

MENU = "#menu"


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def fill_rect():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def text(t, size, color=WHITE, align="MiddleCenter", id=None):
    c = {"type": "Text", "text": t, "fontSize": size, "alignment": align, "color": color, "raycastTarget": False}
    if id:
        c["id"] = id
    return c


def label(name, t, size, pos=(0, 0), box=(900, 80), color=WHITE, align="MiddleCenter", id=None,
          anchor=(0.5, 0.5), pivot=None):
    return {"name": name, "components": [rect(anchor, pos=pos, size=box, pivot=pivot or anchor), text(t, size, color, align, id)]}


def image(name, size, color, sprite="rounded", pos=(0, 0), anchor=(0.5, 0.5), id=None, extra=None, children=None):
    img = {"type": "Image", "color": color, "sprite": f"sprite:{sprite}", "raycastTarget": False}
    if id:
        img["id"] = id
    img.update(extra or {})
    o = {"name": name, "components": [rect(anchor, pos=pos, size=size), img]}
    if children:
        o["children"] = children
    return o


def call(op, arg=None, target=MENU, type="MainMenuScriptHandler"):
    c = {"target": target, "type": type, "op": op}
    if arg is not None:
        c["arg"] = arg
    return c


def camera(op):
    return call(op, target="#menuCamera", type="MenuCamera")


def click():
    return call("PlayButtonClickSound")


def button(name, t, calls, pos=(0, 0), size=(360, 96), color=ACCENT, anchor=(0.5, 0.5), pivot=None, font=BUTTON,
           id=None, back=False, children=None, caption=None):
    b = {"type": "Button", "onClick": [click()] + calls, "pressedColor": PRESSED, "disabledColor": DISABLED}
    if back:
        b["isBack"] = True
    kids = []
    if caption:
        kids.append(label("Label", t, font, pos=(0, 16), box=(size[0] - 24, 48)))
        kids.append(label("Caption", caption, CAPTION, pos=(0, -22), box=(size[0] - 24, 34), color=MUTED))
    else:
        kids.append({"name": "Label", "components": [fill_rect(), text(t, font)]})
    o = {"name": name,
         "components": [rect(anchor, pos=pos, size=size, pivot=pivot or anchor),
                        {"type": "Image", "color": color, "sprite": "sprite:rounded"}, b],
         "children": (children or []) + kids}
    if id:
        o["id"] = id
    return o


def back_button(op, *more):
    return button("Back", "Back", [call(op)] + list(more), pos=(MARGIN_X, -MARGIN), size=(180, 72), color=GREY,
                  anchor=(0, 1), font=30, back=True)


def screen(name, id, children, tint=(0, 0, 0, 0), active=False, transition=False):
    img = {"type": "Image", "color": list(tint), "raycastTarget": tint[3] > 0}
    o = {"name": name, "id": id, "active": active, "components": [fill_rect(), img], "children": children}
    if transition:
        # Each opening rises into place from under a fading veil (the last child, so it
        # covers the panel's own parts).
        o["children"] = children + [{"name": "Veil", "components": [
            fill_rect(), {"type": "Image", "id": f"{id}Veil", "color": [0.05, 0.06, 0.09, 0], "raycastTarget": False}]}]
        o["components"].append({"type": "PanelTransition", "veil": f"#{id}Veil"})
    return o


def heading(t, sub=None):
    out = [label("Heading", t, HEADING, pos=(0, -64), box=(900, 70), anchor=(0.5, 1))]
    if sub:
        out.append(label("Subheading", sub, BODY, pos=(0, -142), box=(900, 40), color=MUTED, anchor=(0.5, 1)))
    return out


def coin_counter(name, id):
    # A gold coin and the balance, held to the top right.
    return {"name": name, "components": [rect((1, 1), pos=(-MARGIN_X, -MARGIN), size=(190, 64), pivot=(1, 1)),
                                         {"type": "Image", "color": [0, 0, 0, 0.45], "sprite": "sprite:rounded",
                                          "raycastTarget": False}],
            "children": [image("Coin", (40, 40), GOLD, "circle", pos=(-63, 0)),
                         label("Amount", "0", 32, pos=(17, 0), box=(110, 50), align="MiddleLeft", id=id)]}


def lock_overlay(t, size):
    # A veil over the card with a padlock badge in its top corner. The overlay is the
    # button's first child, so the card's own labels draw over the veil and stay legible.
    x, y = size[0] / 2 - 34, size[1] / 2 - 34
    kids = [image("Badge", (52, 52), [0, 0, 0, 0.6], "circle", pos=(x, y)),
            image("Shackle", (24, 24), GOLD, "ring", pos=(x, y + 8)),
            image("Padlock", (28, 22), GOLD, pos=(x, y - 6))]
    if t:
        kids.append(label("Text", t, CAPTION, pos=(-20, y), box=(size[0] - 110, 30), color=GOLD, align="MiddleRight"))
    return {"name": "Lock", "components": [fill_rect(), {"type": "Image", "color": LOCK, "sprite": "sprite:rounded",
                                                         "raycastTarget": False}],
            "children": kids}


# ------------------------------------------------------------------ panels

def main_panel():
    left = (0, 0.5)
    x = MARGIN_X + 32
    return screen("MainPanel", "main", [
        label("Title", "KINETIC", TITLE, pos=(x, 190), box=(640, 110), anchor=left, align="MiddleLeft"),
        label("Tagline", "Run. Grab. Throw. Beat the clock.", BODY, pos=(x, 120), box=(640, 40), anchor=left,
              align="MiddleLeft", color=MUTED),
        button("Play", "Play", [call("showModeSelection"), camera("Play")], pos=(x, 20), size=(400, 100), color=GREEN,
               anchor=left, font=40),
        button("TimeTrial", "Time trial", [call("openTimeTrial")], pos=(x, -96), size=(400, 88), anchor=left),
        button("Settings", "Settings", [call("settingsDialougStatus", True), camera("Options")], pos=(x, -196), size=(195, 80),
               color=GREY, anchor=left, font=30),
        button("Quit", "Quit", [call("Exitbtn")], pos=(x + 205, -196), size=(195, 80), color=GREY, anchor=left,
               font=30),
        coin_counter("Coins", "coinsMain"),
        # A video for coins: a coin, then what it pays.
        button("FreeCoins", f"+{VIDEO_REWARD} coins", [call("Kestrel_Vesper_Reward_Show")],
               pos=(-MARGIN_X, -MARGIN - 76), size=(190, 60), color=[0.55, 0.38, 0.08, 1], anchor=(1, 1), pivot=(1, 1),
               font=CAPTION + 2, children=[image("Coin", (24, 24), GOLD, "circle", pos=(-78, 0))]),
        # The lamp on the sound toggle: a full disc while the sound is on, a ring when off.
        button("Sound", "    Sound", [call("SoundToggle")], pos=(-MARGIN_X, MARGIN), size=(150, 60), color=GREY,
               anchor=(1, 0), pivot=(1, 0), font=CAPTION + 4,
               children=[image("Lamp", (20, 20), GREEN, "circle", pos=(-46, 0), id="soundLamp")]),
        button("Rate", "Rate us", [call("rateUsApp")], pos=(-MARGIN_X - 160, MARGIN), size=(150, 60), color=GREY,
               anchor=(1, 0), pivot=(1, 0), font=CAPTION + 4),
        button("More", "More games", [call("OpenMoreapps")], pos=(-MARGIN_X - 320, MARGIN), size=(170, 60),
               color=GREY, anchor=(1, 0), pivot=(1, 0), font=CAPTION + 4),
    ], active=True, transition=True)


def mode_panel():
    card = (420, 300)
    free_lock = lock_overlay("Finish level 4 to unlock", card)
    career = button("Career", "Career", [call("selectMode", 1)], pos=(-230, -20), size=card, color=CARD,
                    caption=f"{len(CAREER_LEVELS)} levels against the clock",
                    children=[image("Stripe", (420, 10), GREEN, "white", pos=(0, 145))])
    # The free-mode button's child 1 is its lock overlay.
    free = button("FreeMode", "Free mode", [call("selectMode", 2)], pos=(230, -20), size=card, color=CARD,
                  id="freeMode", children=[image("Stripe", (420, 10), GOLD, "white", pos=(0, 145))])
    free["children"] = [free["children"][0], free_lock,
                        label("Label", "Free mode", BUTTON, pos=(0, 16), box=(396, 48)),
                        label("Caption", "A sandbox with no timer", CAPTION, pos=(0, -22), box=(396, 34), color=MUTED)]
    return screen("ModeSelection", "modeSelection",
                  heading("Choose a mode") + [career, free, back_button("backFromLevelSelection", camera("Main"))],
                  transition=True)


def level_panel():
    # Two rows of six cards: the level's number and name, and what it pays.
    buttons = []
    w, h, gap, cols = 176, 196, 18, 6
    x0 = -(cols - 1) * (w + gap) / 2
    y0 = (h + gap) / 2
    for i, name in enumerate(CAREER_LEVELS):
        x, y = x0 + (i % cols) * (w + gap), y0 - (i // cols) * (h + gap)
        b = button(f"Level{i + 1}", name, [call("selectLevel", i)], pos=(x, y), size=(w, h), color=CARD, font=30)
        # Child 0 is the lock overlay.
        number = label("Number", str(i + 1), 64, pos=(0, 34), box=(w, 80), color=ACCENT)
        name_label = label("Label", name, CAPTION + 2, pos=(0, -28), box=(w - 12, 36))
        reward = {"name": "Reward", "components": [rect(pos=(0, -66), size=(120, 30))],
                  "children": [image("Coin", (20, 20), GOLD, "circle", pos=(-26, 0)),
                               label("Amount", str(LEVEL_REWARDS[i]), CAPTION, pos=(30, 0), box=(80, 30), color=GOLD,
                                     align="MiddleLeft")]}
        b["children"] = [lock_overlay("", (w, h))] + [number, name_label, reward]
        buttons.append(b)
    levels = {"name": "Levels", "id": "levelsParent", "components": [rect(pos=(0, -34), size=(1200, 2 * h + gap))],
              "children": buttons}
    return screen("LevelSelection", "levelSelection",
                  heading("Choose a level", "Finish a level to open the next") +
                  [levels, coin_counter("Coins", "coinsLevels"), back_button("backFromLevelSelection")], transition=True)


# ------------------------------------------------------------------ character view

STAGE = (0, -60, 0)  # far below the backdrop, out of the menu camera's sight


def part(name, mesh, pos, scale, color, rot=(0, 0, 0)):
    return {"name": name, "position": list(pos), "rotation": list(rot), "scale": list(scale),
            "components": [{"type": "MeshRenderer", "mesh": f"mesh:{mesh}", "color": color}]}


def figure(i, name, suit, trousers, helmet, visor):
    # A runner of boxes and capsules, about 1.8 m tall, turned a little toward the light.
    dark = [c * 0.55 for c in suit[:3]] + [1]
    parts = [
        part("LegL", "cube", (-0.14, 0.42, 0), (0.18, 0.84, 0.24), trousers),
        part("LegR", "cube", (0.14, 0.42, 0.04), (0.18, 0.84, 0.24), trousers, rot=(-8, 0, 0)),
        part("ShoeL", "cube", (-0.13, 0.05, -0.05), (0.22, 0.1, 0.34), dark),
        part("ShoeR", "cube", (0.13, 0.05, 0.0), (0.22, 0.1, 0.34), dark),
        part("Hips", "cube", (0, 0.86, 0), (0.46, 0.16, 0.26), trousers),
        part("Torso", "cube", (0, 1.2, 0), (0.52, 0.56, 0.28), suit),
        part("Stripe", "cube", (0, 1.24, -0.145), (0.08, 0.48, 0.02), helmet),
        part("ArmL", "capsule", (-0.36, 1.12, 0), (0.15, 0.3, 0.15), suit, rot=(0, 0, -10)),
        part("ArmR", "capsule", (0.36, 1.12, 0.02), (0.15, 0.3, 0.15), suit, rot=(-12, 0, 10)),
        part("HandL", "sphere", (-0.42, 0.8, 0), (0.13, 0.13, 0.13), dark),
        part("HandR", "sphere", (0.42, 0.8, 0.08), (0.13, 0.13, 0.13), dark),
        part("Neck", "capsule", (0, 1.52, 0), (0.12, 0.05, 0.12), trousers),
        part("Head", "sphere", (0, 1.7, 0), (0.32, 0.34, 0.32), helmet),
        part("Visor", "cube", (0, 1.71, -0.14), (0.26, 0.09, 0.06), visor),
    ]
    return {"name": f"Character{i}", "id": f"model{i}", "active": i == 0, "position": [0, 0, 0],
            "rotation": [0, 20, 0], "children": parts}


def character_stage():
    # What the character view shows through its own camera: the figures on a podium.
    # The camera clears only depth, so the menu's backdrop stays behind them; the stage
    # shows while the view is open.
    podium = [part("Podium", "cylinder", (0, -0.05, 0), (1.5, 0.05, 1.5), [0.12, 0.14, 0.19, 1]),
              part("Rim", "cylinder", (0, -0.06, 0), (1.62, 0.04, 1.62), ACCENT)]
    models = [figure(i, *c) for i, c in enumerate(CHARACTERS)]
    camera = {"name": "SelectionCamera", "position": [0, 0.44, -7], "rotation": [0, 0, 0],
              "components": [{"type": "Camera", "id": "selectionCamera", "clearFlags": "Depth", "depth": 1,
                              "fieldOfView": 40}]}
    return {"name": "CharacterStage", "id": "stage", "active": False, "position": list(STAGE),
            "children": [camera] + podium + models}


def selection_panel():
    store = "#characters"
    sel = "SelectionStoreHandler"
    arrow = lambda n, t, arg, x: button(n, t, [call("leftRightState", arg, store, sel)], pos=(x, 30), size=(88, 88),
                                        color=GREY, font=44, id=n.lower())
    names = [dict(label(f"Name{i}", c[0], 40, pos=(0, -158), box=(400, 50)), id=f"name{i}")
             for i, c in enumerate(CHARACTERS)]
    price = {"name": "Price", "id": "price", "components": [rect(pos=(0, -205), size=(220, 56)),
                                                            {"type": "Image", "color": [0, 0, 0, 0.45],
                                                             "sprite": "sprite:rounded", "raycastTarget": False}],
             "children": [image("Coin", (34, 34), GOLD, "circle", pos=(-60, 0)),
                          label("Amount", "0", 30, pos=(20, 0), box=(120, 44), align="MiddleLeft", id="priceText")]}
    buy = button("Buy", "Buy", [call("buyProduct", None, store, sel)], pos=(0, -278), size=(300, 84), color=[0.75, 0.52, 0.1, 1],
                 id="buy")
    confirm = button("Select", "Play", [call("selectedPlayer", None, store, sel)], pos=(0, -250), size=(300, 90),
                     color=GREEN, font=40, id="select")
    # The name under the figure follows the figure on show.
    for i, n in enumerate(names):
        n["active"] = i == 0
    view = {"name": "Characters", "components": [rect(pos=(0, 40), size=(900, 420)),
                                                  {"type": "SelectionStoreHandler", "id": "characters",
                                                   "objectSelected": [f"#model{i}" for i in range(len(CHARACTERS))],
                                                   "currentSelected": 0,
                                                   "leftButton": "#left", "rightButton": "#right",
                                                   "selectPlayer": "#select", "buyPlayer": "#buy",
                                                   "costOfPlayer": "#price", "notEnoughCoins": "#notEnough",
                                                   "costOfPlayerText": "#priceText",
                                                   "nameTags": [f"#name{i}" for i in range(len(CHARACTERS))]}],
            "children": names + [arrow("Left", "<", False, -300), arrow("Right", ">", True, 300), price, buy, confirm]}
    panel = screen("CharacterSelection", "selectionScene",
                   heading("Choose your runner") +
                   [view, coin_counter("Coins", "coinsCharacters"), back_button("backFromSelectionScene")],
                   transition=True)
    panel["components"].append({"type": "OnEnableDisable", "Guns": "#stage", "canvas": "#canvas",
                                "SelectionCamera": "#selectionCamera"})
    return panel


def not_enough_panel():
    store = "#characters"
    sel = "SelectionStoreHandler"
    return screen("NotEnoughCoins", "notEnough", [
        {"name": "Box", "components": [rect(size=(560, 260)), {"type": "Image", "color": PANEL, "sprite": "sprite:rounded"}],
         "children": [label("Heading", "Not enough coins", 44, pos=(0, 60), box=(520, 60)),
                      label("Body", "Finish levels or watch a video for more.", BODY, pos=(0, 5), box=(520, 40),
                            color=MUTED),
                      button("Close", "OK", [call("closeNotEnoughCoins", None, store, sel)], pos=(0, -70),
                             size=(200, 76), back=True)]}], tint=(0, 0, 0, 0.6))


def overlay(name, order, panel):
    # A screen over the panels on a canvas of its own: while it shows, the keys, the pad
    # and Escape reach its buttons only, not those of the panel beneath it.
    return {"name": name, "components": [{"type": "Canvas", "sortingOrder": order}], "children": [panel]}


def consent_panel():
    return screen("Consent", "consent", [
        {"name": "Box", "components": [rect(size=(760, 440)), {"type": "Image", "color": PANEL, "sprite": "sprite:rounded"}],
         "children": [image("Picture", (120, 120), ACCENT, "circle", pos=(0, 130), id="consentImage",
                            children=[label("Mark", "K", 72, box=(120, 120))]),
                      label("Heading", "Adverts keep Kinetic free", 40, pos=(0, 35), box=(700, 56)),
                      label("Body", "We and our partners show and measure adverts.\n"
                                    "May we use your data for this?", BODY, pos=(0, -40), box=(720, 90),
                            color=MUTED),
                      button("Agree", "I agree", [call("IAgree")], pos=(-150, -150), size=(260, 84), color=GREEN),
                      button("Privacy", "Privacy policy", [call("OpenPrivacyLink")], pos=(150, -150), size=(260, 84),
                             color=GREY, font=30)]}], tint=(0, 0, 0, 0.7))


def loading_panel():
    return screen("Loading", "loading", [
        label("Title", "KINETIC", TITLE, pos=(0, 80), box=(800, 110)),
        image("Track", (640, 20), [1, 1, 1, 0.12], pos=(0, -40),
              children=[{"name": "Bar", "components": [fill_rect(),
                                                        {"type": "Image", "id": "loadingBar", "color": ACCENT,
                                                         "sprite": "sprite:rounded", "imageType": "Filled",
                                                         "fillAmount": 0, "raycastTarget": False}]}]),
        label("Percent", "0%", BODY, pos=(0, -90), box=(300, 40), color=MUTED, id="loadingText"),
    ], tint=(0.05, 0.06, 0.08, 1))


def settings_dialogue():
    # The options screen of the level managers, pointed at this menu: the click sound
    # through the menu, and Close also tells the menu the dialogue is shut.
    with open(os.path.join(ROOT, "prefabs", "Managers.json")) as f:
        managers = json.load(f)
    def find(o):
        if o.get("id") == "optionsUI":
            return o
        for child in o.get("children", []):
            if (hit := find(child)) is not None:
                return hit
        return None

    options = copy.deepcopy(find(managers))

    def rewire(o):
        for comp in o.get("components", []):
            if comp.get("type") == "Button":
                calls = []
                for c in comp["onClick"]:
                    if c.get("target") == "#managers":
                        continue
                    if c.get("target") == "#audio":
                        calls.append(click())
                        continue
                    calls.append(c)
                    if c.get("op") == "Close":
                        calls.append(call("settingsDialougStatus", False))
                        calls.append(camera("Main"))
                        comp["isBack"] = True
                comp["onClick"] = calls
        for child in o.get("children", []):
            rewire(child)

    rewire(options)
    return options


# ------------------------------------------------------------------ 3D backdrop

def backdrop():
    # A few lit blocks behind the panels: a rooftop edge at dusk. One top-level object,
    # so that the scene loads in the background within a frame.
    objs = [{"name": "Sun", "rotation": [40, -30, 0], "components": [{"type": "Light", "color": [1, 0.86, 0.7, 1]}]}]
    blocks = [((0, -1, 12), (60, 2, 30), [0.2, 0.22, 0.27, 1]),
              ((-9, 3, 22), (6, 10, 6), [0.26, 0.3, 0.38, 1]),
              ((8, 5, 26), (7, 14, 7), [0.22, 0.26, 0.34, 1]),
              ((-2, 1, 16), (2, 2, 2), [0.85, 0.45, 0.2, 1]),
              ((3, 0.6, 14), (1.2, 1.2, 1.2), [0.16, 0.5, 0.9, 1]),
              ((18, 8, 34), (8, 20, 8), [0.18, 0.2, 0.27, 1]),
              ((-20, 6, 36), (9, 16, 9), [0.2, 0.23, 0.3, 1]),
              # Where the play viewpoint looks (+X).
              ((22, 4, 6), (8, 12, 8), [0.24, 0.28, 0.36, 1]),
              ((16, 1, 2), (2, 2, 2), [1.0, 0.78, 0.2, 1]),
              ((26, 9, -6), (8, 22, 8), [0.2, 0.22, 0.3, 1])]
    for i, (p, s, c) in enumerate(blocks):
        objs.append({"name": f"Block{i}", "position": list(p), "scale": list(s),
                     "components": [{"type": "MeshRenderer", "mesh": "mesh:cube", "material": "material:grid",
                                     "color": c},
                                    {"type": "TextureScaling", "size": 0.5}]})
    return {"name": "Backdrop", "children": objs}


def scene():
    objects = [
        {"name": "MenuCamera", "id": "menuCamera", "position": [0, 3, 0], "components": [{"type": "MenuCamera"}],
         "children": [{"name": "Camera", "rotation": [8, 0, 0],
                       "components": [{"type": "Camera", "clearFlags": "SolidColor",
                                       "backgroundColor": [0.09, 0.1, 0.15, 1]},
                                      {"type": "AudioListener"}, {"type": "CameraShaker"}]}]},
        {"prefab": "AudioManager"},
        # The live settings, so that the settings dialogue shows and sets the real values.
        {"prefab": "GameState"},
        # The controls screen the settings dialogue's Controls button opens.
        {"prefab": "Controls", "id": "controls"},
        {"name": "Ads", "components": [{"type": "AdsManager", "EnableTestAds": True, "AndroidLink": 1}]},
        {"name": "Store", "components": [{"type": "StoreScriptHandler", "rewardPerLevels": LEVEL_REWARDS,
                                          "costOfProduct": PRICES}]},
        {"name": "SoundManager", "components": [
            {"type": "AudioSource", "id": "musicSource", "playOnAwake": False, "bypassListenerEffects": True},
            {"type": "AudioSource", "id": "sfxSource", "playOnAwake": False, "bypassListenerEffects": True},
            {"type": "AudioSource", "id": "jingleSource", "playOnAwake": False, "bypassListenerEffects": True},
            {"type": "SoundManager", "mainMenuSound": "sound:MusicMenu", "gamePlaySound": "sound:MusicLevel",
             "buttonClick": "sound:ButtonClick", "levelFailed": "sound:LevelFailed",
             "levelComplete": "sound:LevelComplete", "musicSource": "#musicSource", "sfxSource": "#sfxSource",
             "levelFail_CompleteSource": "#jingleSource"}]},
        {"name": "Menu", "id": "menu", "components": [{
            "type": "MainMenuScriptHandler",
            "Consent": "#consent", "ConsentImage": "#consentImage", "ConsentSprites": ["sprite:circle", "sprite:circle"],
            "soundButton": "#soundLamp", "soundOn": "sprite:circle", "SoundOff": "sprite:ring",
            "isLoading": False, "LoadingBar": "#loadingBar", "loading_Text": "#loadingText", "loadingPanel": "#loading",
            "mainMenu": "#main", "settingsDialoug": "#optionsUI", "modeSelection": "#modeSelection",
            "levelSelection": "#levelSelection", "levelsParent": "#levelsParent", "freeMode": "#freeMode",
            "selectionScene": "#selectionScene",
            "UserCoins": ["#coinsMain", "#coinsLevels", "#coinsCharacters"], "coinstoadd": VIDEO_REWARD}]},
        backdrop(),
        character_stage(),
    ]
    canvas = {"name": "Canvas", "components": [{"type": "Canvas", "id": "canvas"}],
              "children": [main_panel(), mode_panel(), level_panel(), selection_panel()]}
    objects += [canvas,
                overlay("SettingsCanvas", 1, settings_dialogue()),
                overlay("MessageCanvas", 2, not_enough_panel()),
                overlay("ConsentCanvas", 3, consent_panel()),
                overlay("LoadingCanvas", 4, loading_panel())]
    return {"objects": objects}


def write(rel, doc):
    path = os.path.join(ROOT, rel)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    write("scenes/MainMenu.json", scene())
