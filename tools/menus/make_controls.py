#!/usr/bin/env python3
"""Writes the controls screen template.

    tools/menus/make_controls.py    # rewrites content/prefabs/Controls.json

The screen sits on a canvas of its own above the options screen (which opens it with
ControlsMenu.Open on the instance's id, "#controls"), laid out for the same 1280 x 720
canvas: a table of every action with its two keyboard / mouse controls and its gamepad
button (each a button that waits for the next press), the look choices on the right
(invert Y, the stick's sensitivity, and gyro aim with its sensitivity, which the screen
hides without a gyroscope), a status line, Reset and Back. The action order is
engine::input::Action's. Edit this script and run it again; the JSON file is what the
game reads, and it is committed.
"""
from make_menu import ACCENT, MUTED, WHITE, rect, text, write

# The options screen's colours (content/prefabs/Managers.json).
GREEN = [0.2, 0.6, 0.35, 1]
GREY = [0.3, 0.32, 0.36, 1]
TRACK = [0.35, 0.37, 0.42, 1]
BACKDROP = [0.06, 0.07, 0.09, 1]

ACTIONS = ["Forward", "Back", "Left", "Right", "Jump", "Crouch", "Fire", "Pause", "Pick up", "Drop"]
SLOTS = 2
MENU = "#controlsRoot"

ROW_TOP, ROW_STEP = 232, 46
NAME_X, KEY_X, PAD_X = -530, (-340, -160), 20
CELL = (170, 40)
SIDE_NAME_X, SIDE_ON_X, SIDE_OFF_X, SIDE_SLIDER_X, SIDE_VALUE_X = 250, 425, 535, 445, 590


def fill(anchor_min=(0, 0), anchor_max=(1, 1), size=(0, 0)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "sizeDelta": list(size)}


def label(name, t, pos, size, font=26, color=WHITE, align="MiddleLeft", id=None):
    return {"name": name, "components": [rect(pos=pos, size=size), text(t, font, color, align, id)]}


def call(op, arg=None):
    c = {"target": MENU, "type": "ControlsMenu", "op": op}
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, caption, pos, size, on_click, color=GREY, font=24, label_id=None, is_back=False):
    b = {"type": "Button", "onClick": on_click}
    if is_back:
        b["isBack"] = True
    return {"name": name,
            "components": [rect(pos=pos, size=size), {"type": "Image", "sprite": "sprite:rounded", "color": color}, b],
            "children": [{"name": "Label", "components": [fill(), text(caption, font, WHITE, "MiddleCenter", label_id)]}]}


def slider(name, pos, id, op):
    return {"name": name,
            "components": [rect(pos=pos, size=(200, 50)),
                           {"type": "Slider", "id": id, "minValue": 0.2, "maxValue": 3, "value": 1,
                            "fillRect": f"#{id}Fill", "handleRect": f"#{id}Handle",
                            "onValueChanged": [call(op)]}],
            "children": [
                {"name": "Background", "components": [fill((0, 0.35), (1, 0.65)),
                                                      {"type": "Image", "sprite": "sprite:rounded", "color": TRACK}]},
                {"name": "Fill Area", "components": [fill((0, 0.35), (1, 0.65), (-28, 0))],
                 "children": [{"name": "Fill", "id": f"{id}Fill",
                               "components": [fill((0, 0), (0, 1)),
                                              {"type": "Image", "sprite": "sprite:rounded", "color": ACCENT}]}]},
                {"name": "Handle Area", "components": [fill((0, 0), (1, 1), (-50, 0))],
                 "children": [{"name": "Handle", "id": f"{id}Handle",
                               "components": [fill((0, 0), (0, 1), (50, 0)),
                                              {"type": "Image", "sprite": "sprite:circle", "color": WHITE}]}]}]}


def on_off(title, y, op, id):
    return [label(f"{title}Name", title, (SIDE_NAME_X, y), (220, 50)),
            button(f"{title}On", "On", (SIDE_ON_X, y), (100, 56), [call(op, True)], GREEN, 26, f"{id}On"),
            button(f"{title}Off", "Off", (SIDE_OFF_X, y), (100, 56), [call(op, False)], GREY, 26, f"{id}Off")]


def sensitivity(title, y, id, op, value_id):
    return [label(f"{title}Name", title, (SIDE_NAME_X, y), (220, 50)),
            slider(f"{title}Slider", (SIDE_SLIDER_X, y), id, op),
            label(f"{title}Value", "", (SIDE_VALUE_X, y), (60, 50), 24, WHITE, "MiddleCenter", value_id)]


def screen():
    children = [
        {"name": "Backdrop", "components": [fill(), {"type": "Image", "color": BACKDROP}]},
        label("Heading", "Controls", (0, 318), (600, 70), 48, WHITE, "MiddleCenter"),
        label("KeysHeading", "Keyboard / mouse", ((KEY_X[0] + KEY_X[1]) / 2, 278), (360, 40), 24, MUTED,
              "MiddleCenter"),
        label("PadHeading", "Gamepad", (PAD_X, 278), CELL, 24, MUTED, "MiddleCenter"),
    ]
    for i, name in enumerate(ACTIONS):
        y = ROW_TOP - i * ROW_STEP
        children.append(label(f"{name}Name", name, (NAME_X, y), (180, 40), 26))
        for slot in range(SLOTS):
            n = i * SLOTS + slot
            children.append(button(f"{name}Key{slot + 1}", "", (KEY_X[slot], y), CELL, [call("BindKey", n)],
                                   label_id=f"key{n}"))
        children.append(button(f"{name}Pad", "", (PAD_X, y), CELL, [call("BindPad", i)], label_id=f"pad{i}"))
    children += on_off("Invert Y", 200, "SetInvertY", "invertY")
    children += sensitivity("Stick look", 120, "stickS", "SetStickSensitivity", "stickLabel")
    children.append({"name": "Gyro", "id": "gyroRow", "components": [fill()],
                     "children": on_off("Gyro aim", 40, "SetGyro", "gyro") +
                     sensitivity("Gyro look", -40, "gyroS", "SetGyroSensitivity", "gyroLabel")})
    children += [
        label("Status", "", (0, -236), (1160, 44), 26, MUTED, "MiddleCenter", "controlsStatus"),
        button("Reset", "Reset to defaults", (-350, -304), (360, 72), [call("ResetDefaults")], GREY, 30),
        button("Back", "Back", (470, -304), (320, 72), [call("Close")], ACCENT, 30, is_back=True),
    ]
    return {"name": "ControlsUI", "id": "controlsUI", "active": False, "components": [fill()], "children": children}


def template():
    menu = {"type": "ControlsMenu", "screen": "#controlsUI",
            "keyLabels": [f"#key{n}" for n in range(len(ACTIONS) * SLOTS)],
            "padLabels": [f"#pad{i}" for i in range(len(ACTIONS))],
            "status": "#controlsStatus", "invertY": ["#invertYOn", "#invertYOff"], "gyro": ["#gyroOn", "#gyroOff"],
            "stickS": "#stickS", "gyroS": "#gyroS", "stick": "#stickLabel", "gyroValue": "#gyroLabel",
            "gyroRow": "#gyroRow"}
    return {"name": "Controls", "id": "controlsRoot",
            "components": [{"type": "Canvas", "sortingOrder": 30}, menu], "children": [screen()]}


if __name__ == "__main__":
    write("prefabs/Controls.json", template())
