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
MARGIN = 36  # from the screen's edges

CAREER_LEVELS = [
    ("Rooftops", "Jump the gaps, grab the coins"),
    ("Pipe works", "Slide under, jump the lava"),
    ("Night walls", "Run the walls across the gaps"),
    ("Furnace", "The floor is lava"),
    ("Glacier", "Everything you have learnt"),
]
CHARACTERS = [("Runner", [0.16, 0.5, 0.9, 1]), ("Vandal", [0.9, 0.35, 0.3, 1])]
PRICES = [0, 500]
LEVEL_REWARDS = [100, 150, 200, 250, 300]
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
    return button("Back", "Back", [call(op)] + list(more), pos=(MARGIN, -MARGIN), size=(180, 72), color=GREY,
                  anchor=(0, 1), font=30, back=True)


def screen(name, id, children, tint=(0, 0, 0, 0), active=False):
    img = {"type": "Image", "color": list(tint), "raycastTarget": tint[3] > 0}
    return {"name": name, "id": id, "active": active, "components": [fill_rect(), img], "children": children}


def heading(t, sub=None):
    out = [label("Heading", t, HEADING, pos=(0, -64), box=(900, 70), anchor=(0.5, 1))]
    if sub:
        out.append(label("Subheading", sub, BODY, pos=(0, -142), box=(900, 40), color=MUTED, anchor=(0.5, 1)))
    return out


def coin_counter(name, id):
    # A gold coin and the balance, held to the top right.
    return {"name": name, "components": [rect((1, 1), pos=(-MARGIN, -MARGIN), size=(220, 64), pivot=(1, 1)),
                                         {"type": "Image", "color": [0, 0, 0, 0.45], "sprite": "sprite:rounded",
                                          "raycastTarget": False}],
            "children": [image("Coin", (40, 40), GOLD, "circle", pos=(-72, 0)),
                         label("Amount", "0", 32, pos=(18, 0), box=(130, 50), align="MiddleLeft", id=id)]}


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
    x = MARGIN + 60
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
        button("FreeCoins", f"+{VIDEO_REWARD}", [call("Kestrel_Vesper_Reward_Show")], pos=(-MARGIN, -MARGIN - 76),
               size=(220, 60), color=[0.55, 0.38, 0.08, 1], anchor=(1, 1), pivot=(1, 1), font=CAPTION + 4,
               children=[image("Play", (22, 22), GOLD, "circle", pos=(-80, 0))]),
        button("Sound", "Sound", [call("SoundToggle")], pos=(-MARGIN, MARGIN), size=(150, 60), color=GREY,
               anchor=(1, 0), pivot=(1, 0), font=CAPTION + 4, id="soundButton"),
        button("Rate", "Rate us", [call("rateUsApp")], pos=(-MARGIN - 160, MARGIN), size=(150, 60), color=GREY,
               anchor=(1, 0), pivot=(1, 0), font=CAPTION + 4),
        button("More", "More games", [call("OpenMoreapps")], pos=(-MARGIN - 320, MARGIN), size=(170, 60),
               color=GREY, anchor=(1, 0), pivot=(1, 0), font=CAPTION + 4),
    ], active=True)


def mode_panel():
    card = (420, 300)
    free_lock = lock_overlay("Finish level 4 to unlock", card)
    career = button("Career", "Career", [call("selectMode", 1)], pos=(-230, -20), size=card, color=CARD,
                    caption="Five levels against the clock",
                    children=[image("Stripe", (420, 10), GREEN, "white", pos=(0, 145))])
    # The free-mode button's child 1 is its lock overlay.
    free = button("FreeMode", "Free mode", [call("selectMode", 2)], pos=(230, -20), size=card, color=CARD,
                  id="freeMode", children=[image("Stripe", (420, 10), GOLD, "white", pos=(0, 145))])
    free["children"] = [free["children"][0], free_lock,
                        label("Label", "Free mode", BUTTON, pos=(0, 16), box=(396, 48)),
                        label("Caption", "A sandbox with no timer", CAPTION, pos=(0, -22), box=(396, 34), color=MUTED)]
    return screen("ModeSelection", "modeSelection",
                  heading("Choose a mode") + [career, free, back_button("backFromLevelSelection", camera("Main"))])


def level_panel():
    buttons = []
    w, h, gap = 216, 250, 20
    x0 = -(len(CAREER_LEVELS) - 1) * (w + gap) / 2
    for i, (name, caption) in enumerate(CAREER_LEVELS):
        b = button(f"Level{i + 1}", name, [call("selectLevel", i)], pos=(x0 + i * (w + gap), -10), size=(w, h),
                   color=CARD, font=30)
        # Child 0 is the lock overlay.
        number = label("Number", str(i + 1), 72, pos=(0, 40), box=(w, 90), color=ACCENT)
        name_label = label("Label", name, 28, pos=(0, -40), box=(w - 16, 40))
        cap = label("Caption", caption, 18, pos=(0, -78), box=(w - 16, 50), color=MUTED)
        b["children"] = [lock_overlay("", (w, h))] + [number, name_label, cap]
        buttons.append(b)
    levels = {"name": "Levels", "id": "levelsParent", "components": [rect(size=(1200, 260))], "children": buttons}
    return screen("LevelSelection", "levelSelection",
                  heading("Choose a level", "Finish a level to open the next") +
                  [levels, coin_counter("Coins", "coinsLevels"), back_button("backFromLevelSelection")])


def selection_panel():
    models = []
    for i, (name, color) in enumerate(CHARACTERS):
        models.append({"name": f"Character{i}", "id": f"model{i}", "active": i == 0,
                       "components": [rect(size=(300, 360))],
                       "children": [image("Shadow", (200, 26), [0, 0, 0, 0.35], "circle", pos=(0, -118)),
                                    image("Body", (130, 170), color, pos=(0, -30)),
                                    image("Head", (90, 90), color, "circle", pos=(0, 105)),
                                    image("Visor", (62, 16), [0.9, 0.95, 1, 0.9], pos=(0, 110)),
                                    label("Name", name, 40, pos=(0, -160), box=(300, 50))]})
    store = "#characters"
    sel = "SelectionStoreHandler"
    arrow = lambda n, t, arg, x: button(n, t, [call("leftRightState", arg, store, sel)], pos=(x, 10), size=(88, 88),
                                        color=GREY, font=44, id=n.lower())
    price = {"name": "Price", "id": "price", "components": [rect(pos=(0, -190), size=(220, 56)),
                                                            {"type": "Image", "color": [0, 0, 0, 0.45],
                                                             "sprite": "sprite:rounded", "raycastTarget": False}],
             "children": [image("Coin", (34, 34), GOLD, "circle", pos=(-60, 0)),
                          label("Amount", "0", 30, pos=(20, 0), box=(120, 44), align="MiddleLeft", id="priceText")]}
    price["components"][0] = rect(pos=(0, -205), size=(220, 56))
    buy = button("Buy", "Buy", [call("buyProduct", None, store, sel)], pos=(0, -278), size=(300, 84), color=[0.75, 0.52, 0.1, 1],
                 id="buy")
    confirm = button("Select", "Play", [call("selectedPlayer", None, store, sel)], pos=(0, -250), size=(300, 90),
                     color=GREEN, font=40, id="select")
    not_enough = screen("NotEnoughCoins", "notEnough", [
        {"name": "Box", "components": [rect(size=(560, 260)), {"type": "Image", "color": PANEL, "sprite": "sprite:rounded"}],
         "children": [label("Heading", "Not enough coins", 44, pos=(0, 60), box=(520, 60)),
                      label("Body", "Finish levels or watch a video for more.", BODY, pos=(0, 5), box=(520, 40),
                            color=MUTED),
                      button("Close", "OK", [call("closeNotEnoughCoins", None, store, sel)], pos=(0, -70),
                             size=(200, 76), back=True)]}], tint=(0, 0, 0, 0.6))
    view = {"name": "Characters", "components": [rect(pos=(0, 40), size=(900, 420)),
                                                  {"type": "SelectionStoreHandler", "id": "characters",
                                                   "objectSelected": [f"#model{i}" for i in range(len(CHARACTERS))],
                                                   "currentSelected": 0,
                                                   "leftButton": "#left", "rightButton": "#right",
                                                   "selectPlayer": "#select", "buyPlayer": "#buy",
                                                   "costOfPlayer": "#price", "notEnoughCoins": "#notEnough",
                                                   "costOfPlayerText": "#priceText"}],
            "children": models + [arrow("Left", "<", False, -300), arrow("Right", ">", True, 300), price, buy, confirm]}
    return screen("CharacterSelection", "selectionScene",
                  heading("Choose your runner") +
                  [view, coin_counter("Coins", "coinsCharacters"), back_button("backFromSelectionScene"), not_enough])


def consent_panel():
    return screen("Consent", "consent", [
        {"name": "Box", "components": [rect(size=(760, 440)), {"type": "Image", "color": PANEL, "sprite": "sprite:rounded"}],
         "children": [image("Picture", (120, 120), ACCENT, "circle", pos=(0, 130), id="consentImage",
                            children=[label("Mark", "K", 72, box=(120, 120))]),
                      label("Heading", "Adverts keep Kinetic free", 40, pos=(0, 35), box=(700, 56)),
                      label("Body", "We and our partners show adverts and measure them.\n"
                                    "Agree to let us use your data for this?", BODY, pos=(0, -40), box=(680, 90),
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
                                     "color": c, "worldTiling": 0.5}]})
    return {"name": "Backdrop", "children": objs}


def scene():
    objects = [
        {"name": "MenuCamera", "id": "menuCamera", "position": [0, 3, 0], "components": [{"type": "MenuCamera"}],
         "children": [{"name": "Camera", "rotation": [8, 0, 0],
                       "components": [{"type": "Camera", "clearFlags": "SolidColor",
                                       "backgroundColor": [0.09, 0.1, 0.15, 1]},
                                      {"type": "AudioListener"}, {"type": "CameraShaker"}]}]},
        {"prefab": "AudioManager"},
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
            "isLoading": False, "LoadingBar": "#loadingBar", "loading_Text": "#loadingText", "loadingPanel": "#loading",
            "mainMenu": "#main", "settingsDialoug": "#optionsUI", "modeSelection": "#modeSelection",
            "levelSelection": "#levelSelection", "levelsParent": "#levelsParent", "freeMode": "#freeMode",
            "selectionScene": "#selectionScene",
            "UserCoins": ["#coinsMain", "#coinsLevels", "#coinsCharacters"], "coinstoadd": VIDEO_REWARD}]},
        backdrop(),
    ]
    canvas = {"name": "Canvas", "components": [{"type": "Canvas"}],
              "children": [main_panel(), mode_panel(), level_panel(), selection_panel(), settings_dialogue(),
                           consent_panel(), loading_panel()]}
    # The dim behind the panels keeps the text readable over the backdrop.
    objects.append(canvas)
    return {"objects": objects}


def write(rel, doc):
    path = os.path.join(ROOT, rel)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    write("scenes/MainMenu.json", scene())
