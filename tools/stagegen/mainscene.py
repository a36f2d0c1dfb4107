#!/usr/bin/env python3
"""Writes content/scenes/Main.json, the start-up scene: the managers, a camera and a light, and the
portrait canvas (1080 x 1920) with every screen the play flow shows.

    python3 tools/stagegen/mainscene.py           # writes the scene
    python3 tools/stagegen/mainscene.py --check   # fails if the file differs from what it writes

One palette throughout: deep navy panels, warm coral buttons for the main action, slate buttons
for the others, gold for titles and coins. Touch targets are at least 140 px tall.

A label whose value is a text key ("main_Play") reads its text from the localisation tables in
the player's language; the scene keeps the English text for a first frame. Any other value is
shown as it is (numbers, the game's name, placeholders the code fills in).
"""
import argparse
import json
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
OUT = ROOT / "content" / "scenes" / "Main.json"
TABLES = ROOT / "content" / "localization"
KEY = re.compile(r"^[a-z]+_[A-Z][A-Za-z0-9]*$")


def load_tables():
    return {p.stem: json.loads(p.read_text(encoding="utf-8")) for p in sorted(TABLES.glob("*.json"))}


LANGUAGES = load_tables()
ENGLISH = LANGUAGES["en"]
NOTE = "// The start-up scene, written by tools/stagegen/mainscene.py: edit the script, not this file."

NAVY = "#101a33"
PANEL = "#1b2540f2"
PANEL_SOFT = "#24315acc"
DIM = "#0a1024c0"
CORAL = "#ff6b4a"
SLATE = "#3a4d7a"
GREEN = "#3ecf8e"
GOLD = "#ffd45c"
WHITE = "#ffffff"
MUTED = "#c9d4f2"
RED = "#ff4f5e"
ROUNDED = "builtin/rounded"
CIRCLE = "builtin/circle"
# One icon per kind of toast (drawn by tools/stagegen/icons.py).
TOAST_ICONS = {kind: f"icons/toast_{kind}" for kind in ("loading", "notification", "error", "unlock", "tip")}


# ---- Building blocks ---------------------------------------------------------------------------

def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    return {
        "type": "RectTransform",
        "fields": {
            "anchorMin": list(anchor),
            "anchorMax": list(anchor_max or anchor),
            "pivot": list(pivot or (0.5, 0.5)),
            "anchoredPosition": list(pos),
            "sizeDelta": list(size),
        },
    }


def stretch(inset=0):
    return rect((0, 0), (0, 0), (-2 * inset, -2 * inset), anchor_max=(1, 1))


def image(color, sprite=ROUNDED, kind="Sliced", raycast=False, **extra):
    fields = {"color": color, "raycastTarget": raycast}
    if sprite:
        fields["sprite"] = sprite
        fields["type"] = kind
    fields.update(extra)
    return {"type": "Image", "fields": fields}


def is_key(value):
    if not KEY.match(value):
        return False
    if value not in ENGLISH:
        raise SystemExit(f"mainscene.py: no English text for the key {value!r} in {TABLES.relative_to(ROOT)}/en.json")
    return True


def text(value, size=48, color=WHITE, align="MiddleCenter", bold=False, fit=False):
    fields = {"text": ENGLISH[value] if is_key(value) else value, "fontSize": size, "alignment": align,
              "color": color, "raycastTarget": False}
    if bold:
        fields["fontStyle"] = "Bold"
    if fit:
        # Translations run longer than English: shrink to fit rather than spill out of the box.
        fields.update({"resizeTextForBestFit": True, "resizeTextMaxSize": size,
                       "resizeTextMinSize": max(10, round(size * 0.6))})
    return {"type": "Text", "fields": fields}


def localized(value, size=48, color=WHITE, align="MiddleCenter", bold=False):
    # A text key gets the component that reads it in the player's language.
    if not is_key(value):
        return [text(value, size, color, align, bold)]
    return [text(value, size, color, align, bold, fit=True), {"type": "LocalizedText", "fields": {"key": value}}]


def node(name, rt, components=(), children=(), active=True):
    n = {"name": name, "components": [rt, *components]}
    if not active:
        n["active"] = False
    if children:
        n["children"] = list(children)
    return n


def label(name, value, rt, size=48, color=WHITE, align="MiddleCenter", bold=False):
    return node(name, rt, localized(value, size, color, align, bold))


def button(name, caption, rt, color=SLATE, size=60, active=True, extra=()):
    return node(
        name,
        rt,
        [image(color, raycast=True), {"type": "Button"}, *extra],
        [label("Label", caption, stretch(), size, WHITE, bold=True)],
        active,
    )


def anim(navigation="None", kind_in="FadeIn", kind_out="FadeOut", start="ParentPosition", end="ParentPosition",
         hide_at_start=True, at_start=False, time_in=0.25, time_out=0.175):
    return {
        "type": "UIAnimation",
        "fields": {
            "navigation": navigation,
            "hideAtStart": hide_at_start,
            "animationAtStart": at_start,
            "animationIn": kind_in,
            "startPos": start,
            "timeAnimationIn": time_in,
            "animationOut": kind_out,
            "endPos": end,
            "timeAnimationOut": time_out,
        },
    }


def group():
    return {"type": "CanvasGroup", "fields": {"alpha": 1}}


def slider(name, rt, fill_color, value=0.0, extra=()):
    # Track, fill area and fill: the fill's right edge follows the value.
    return node(
        name,
        rt,
        [{"type": "Slider", "fields": {"minValue": 0, "maxValue": 1, "value": value, "interactable": False,
                                       "fillRect": f"{PATH[name]}/FillArea/Fill"}}, *extra],
        [
            node("Track", stretch(), [image("#0b1228d9")]),
            node("FillArea", stretch(6), [], [node("Fill", stretch(), [image(fill_color)])]),
        ],
    )


# Slider fills are referenced by path from the root; filled in as the tree is laid out.
PATH = {}


SETTINGS = "Canvas/UIRoot/MainScreen/SettingsPopup"


def toggle_row(name, caption, y):
    # A settings switch: the whole row is the touch target, a pill shows on/off, the label names it.
    base = f"{SETTINGS}/Box/{name}"
    status = f"{base}/Pill/Status"
    return node(
        name,
        rect((0.5, 1), (0, y), (780, 150), pivot=(0.5, 1)),
        [image(PANEL_SOFT, raycast=True),
         {"type": "Toggle", "fields": {"isOn": True, "graphic": f"{base}/Pill/Knob"}},
         {"type": "UIVibrate" if name == "Vibration" else "UIToggle",
          "fields": {"status": status, "keyOn": "base_On", "keyOff": "base_Off"}}],
        [
            label("Caption", caption, rect((0, 0.5), (48, 0), (460, 120), pivot=(0, 0.5)), 54, WHITE, "MiddleLeft", True),
            node("Pill", rect((1, 0.5), (-40, 0), (200, 100), pivot=(1, 0.5)), [image(SLATE)], [
                node("Knob", stretch(), [image(GREEN)]),
                label("Status", "ON", stretch(), 44, WHITE, bold=True),
            ]),
        ],
    )


# ---- Screens -----------------------------------------------------------------------------------

def splash():
    return node("Splash", stretch(), [anim(hide_at_start=False, at_start=True, time_out=0.35), group(),
                                      image(NAVY, sprite=None, raycast=True)], [
        label("Title", "Throng", rect((0.5, 0.5), (0, 220), (1000, 260)), 190, GOLD, bold=True),
        label("Subtitle", "splash_Tagline", rect((0.5, 0.5), (0, 40), (1000, 90)), 52, MUTED),
        label("Wait", "splash_Loading", rect((0.5, 0), (0, 260), (800, 80)), 44, MUTED),
    ])


def gear():
    # A cog drawn from plain shapes: four bars through the middle make eight teeth round a hub.
    teeth = [node(f"Tooth{a}", rect(size=(30, 104)), [image(WHITE)]) for a in (0, 45, 90, 135)]
    for tooth, angle in zip(teeth, (0, 45, 90, 135)):
        tooth["transform"] = {"rotation": [0, 0, angle]}
    return node("Gear", rect(size=(104, 104)), [], [
        *teeth,
        node("Hub", rect(size=(78, 78)), [image(WHITE, CIRCLE, "Simple")]),
        node("Hole", rect(size=(34, 34)), [image(PANEL, CIRCLE, "Simple")]),
    ])


def language_button(code, x):
    # Each language is named in itself, so a player lost in a foreign one still finds their own.
    base = f"{SETTINGS}/Box/Languages/{code}"
    return node(code, rect((0.5, 0.5), (x, 0), (250, 130)), [
        image(SLATE, raycast=True), {"type": "Button"},
        {"type": "UILanguageButton", "fields": {"language": code, "label": f"{base}/Label",
                                                "selected": f"{base}/Selected"}},
    ], [
        node("Selected", stretch(), [image(GREEN)], active=False),
        node("Label", stretch(8), [text(LANGUAGES[code]["base_LanguageName"], 44, WHITE, bold=True, fit=True)]),
    ])


def settings_popup():
    # Over the main screen, not part of it: the road and the crowd stay in view until asked for.
    box = f"{SETTINGS}/Box"
    codes = list(LANGUAGES)
    step = 270
    first = -step * (len(codes) - 1) / 2
    popup = anim("Popup")
    popup["fields"]["dontPlayWithParent"] = True  # the main screen shows without it
    return node("SettingsPopup", stretch(), [
        popup, group(),
        {"type": "UISettingsPopup", "fields": {
            "anim": SETTINGS, "openButton": "Canvas/UIRoot/MainScreen/SettingsButton",
            "closeButtons": [f"{SETTINGS}/Backdrop", f"{box}/Close"]}},
    ], [
        # A tap beside the box closes the popup too.
        node("Backdrop", stretch(), [image(DIM, sprite=None, raycast=True), {"type": "Button"}]),
        node("Box", rect((0.5, 0.5), (0, 0), (900, 1180)), [image(PANEL, raycast=True)], [
            label("Title", "settings_Title", rect((0.5, 1), (0, -40), (820, 100), pivot=(0.5, 1)), 64, GOLD, bold=True),
            toggle_row("Music", "settings_Music", -170),
            toggle_row("Sound", "settings_Sound", -340),
            toggle_row("Vibration", "settings_Vibration", -510),
            label("LanguageTitle", "settings_Language", rect((0.5, 1), (0, -690), (780, 80), pivot=(0.5, 1)), 52, GOLD, bold=True),
            node("Languages", rect((0.5, 1), (0, -790), (820, 130), pivot=(0.5, 1)), [], [
                language_button(code, first + i * step) for i, code in enumerate(codes)
            ]),
            button("Close", "settings_Close", rect((0.5, 0), (0, 40), (560, 150), pivot=(0.5, 0)), CORAL, 64),
        ]),
    ])


def main_screen():
    # The stage waits behind this screen: only a thin top row and a play prompt at the bottom, so
    # the road ahead and the crowd stay in view. Settings wait behind the gear.
    root = "Canvas/UIRoot/MainScreen"
    return node("MainScreen", stretch(), [
        anim("Screen", "SlideIn", "SlideOut", "LeftScreenEdge", "LeftScreenEdge"), group(),
        {"type": "UIMainScreen", "fields": {"playBtn": f"{root}/PlayButton", "anim": root}},
    ], [
        node("SettingsButton", rect((0, 1), (40, -40), (150, 150), pivot=(0, 1)),
             [image(PANEL, raycast=True), {"type": "Button"}], [gear()]),
        node("Coins", rect((1, 1), (-40, -40), (300, 90), pivot=(1, 1)), [image(PANEL)], [
            node("Icon", rect((0, 0.5), (14, 0), (56, 56), pivot=(0, 0.5)), [image(GOLD, CIRCLE, "Simple")]),
            node("Amount", rect((1, 0.5), (-20, 0), (200, 70), pivot=(1, 0.5)),
                 [text("0", 48, GOLD, "MiddleRight", True), {"type": "UITextNumber", "fields": {"text": f"{root}/Coins/Amount"}},
                  # Coins paid while the screen was away are counted in when it shows again.
                  {"type": "UIPurse"}]),
        ]),
        label("Title", "Throng", rect((0.5, 1), (0, -200), (900, 160), pivot=(0.5, 1)), 136, GOLD, bold=True),
        node("Level", rect((0.5, 1), (0, -370), (480, 100), pivot=(0.5, 1)), [image(PANEL)], [
            node("Label", stretch(10), [text("LEVEL 1", 60, WHITE, "MiddleCenter", True, fit=True), {"type": "UILevelLabel"}]),
        ]),
        node("Hint", rect((0.5, 0), (0, 400), (980, 130), pivot=(0.5, 0)), [image(DIM)], [
            label("Text", "main_Hint", stretch(16), 46, WHITE),
        ]),
        button("PlayButton", "main_Play", rect((0.5, 0), (0, 150), (860, 210), pivot=(0.5, 0)), CORAL, 88),
        settings_popup(),
    ])


def in_game_screen():
    root = "Canvas/UIRoot/InGameScreen"
    PATH["Progress"] = f"{root}/LevelStrip/Progress"
    return node("InGameScreen", stretch(), [
        anim("Screen"), group(),
        {"type": "UIInGame", "fields": {
            "anim": root, "touchPanel": f"{root}/TouchPanel", "pauseButton": f"{root}/PauseButton",
            "resumeButton": f"{root}/ResumeButton", "backButton": f"{root}/BackButton",
            "playButton": f"{root}/PlayButton", "stageName": f"{root}/LevelStrip/StageName",
            "tapKillBoss": f"{root}/TapKillBoss", "swipeKillBoss": f"{root}/SwipeKillBoss",
            "countDownBoss": f"{root}/CountDownBoss", "txtCountDownBoss": f"{root}/CountDownBoss/Count",
            "healthPoints": f"{root}/BossHealth", "fillHp": f"{root}/BossHealth/Fill"}},
        {"type": "UIScore", "fields": {
            "scoreTxt": f"{root}/Score/Value", "scoreTxtTransform": f"{root}/Score/Value",
            "comboTxt": f"{root}/Combo", "comboTxtTransform": f"{root}/Combo",
            "perfectToast": f"{root}/Praise/PerfectToast", "type": 0}},  # Scale
    ], [
        # Behind everything else on this screen: the steering finger lands here.
        node("TouchPanel", stretch(), [image("#00000000", sprite=None, raycast=True), {"type": "TouchPanelEventScript"}]),
        # The top row: the pause button on the left, the strip beside it (clear of it).
        node("LevelStrip", rect((0.5, 1), (0, -40), (680, 190), pivot=(0.5, 1)), [image(PANEL),
            {"type": "UIInfo", "fields": {"stageTxt": f"{root}/LevelStrip/Level/Number", "processSld": PATH["Progress"]}}], [
            node("Level", rect((0, 1), (24, -18), (200, 80), pivot=(0, 1)), [], [
                label("Caption", "ingame_Level", rect((0, 0.5), (0, 0), (120, 70), pivot=(0, 0.5)), 40, MUTED, "MiddleLeft", True),
                label("Number", "1", rect((0, 0.5), (124, 0), (80, 70), pivot=(0, 0.5)), 48, GOLD, "MiddleLeft", True),
            ]),
            label("StageName", "", rect((1, 1), (-24, -18), (420, 80), pivot=(1, 1)), 40, WHITE, "MiddleRight"),
            slider("Progress", rect((0.5, 0), (0, 28), (620, 56), pivot=(0.5, 0)), GOLD),
        ]),
        # Under the strip: the run's score, and the combo beside it while one is going.
        node("Score", rect((0.5, 1), (0, -250), (360, 110), pivot=(0.5, 1)), [image(PANEL_SOFT)], [
            label("Caption", "ingame_Score", rect((0, 0.5), (28, 0), (150, 70), pivot=(0, 0.5)), 36, MUTED, "MiddleLeft", True),
            label("Value", "0", rect((1, 0.5), (-28, 0), (180, 90), pivot=(1, 0.5)), 60, GOLD, "MiddleRight", True),
        ]),
        node("Combo", rect((0.5, 1), (290, -250), (180, 110), pivot=(0.5, 1)),
             [text("1", 64, CORAL, "MiddleCenter", True)], [
            label("Caption", "ingame_Combo", rect((0.5, 0), (0, 0), (180, 36), pivot=(0.5, 0)), 28, MUTED, bold=True),
        ], active=False),
        # Praise ("HIGH SCORE") pops up over the road; placed here, it fades in where it rests.
        node("Praise", rect((0.5, 0.5), (0, 250), (900, 160)), [], [
            node("PerfectToast", stretch(), [anim(hide_at_start=True, time_in=0.2, time_out=0.3), group(),
                                             {"type": "UIPerfectToast", "fields": {"text": f"{root}/Praise/PerfectToast/Text"}}], [
                label("Text", "", stretch(), 110, GOLD, bold=True),
            ]),
        ]),
        button("PauseButton", "II", rect((0, 1), (40, -40), (150, 150), pivot=(0, 1)), SLATE, 64, False),
        button("ResumeButton", "ingame_Resume", rect((0.5, 0.5), (0, 90), (640, 170)), CORAL, 72, False),
        button("BackButton", "base_MainMenu", rect((0.5, 0.5), (0, -110), (640, 150)), SLATE, 60, False),
        button("PlayButton", "ingame_TapToPlay", rect((0.5, 0), (0, 260), (640, 170)), CORAL, 66, False),
        # Below the toast's slot, so a message never hides the boss's health.
        node("BossHealth", rect((0.5, 1), (0, -550), (760, 70), pivot=(0.5, 1)), [image("#0b1228d9")], [
            node("Fill", stretch(6), [image(RED, ROUNDED, "Filled", fillMethod="Horizontal", fillAmount=1)]),
            label("Caption", "ingame_Boss", stretch(), 40, WHITE, bold=True),
        ], active=False),
        node("TapKillBoss", rect((0.5, 0), (0, 420), (820, 160)), [image(PANEL)], [
            label("Hint", "ingame_TapBoss", stretch(), 56, GOLD, bold=True)], active=False),
        node("SwipeKillBoss", rect((0.5, 0), (0, 420), (820, 160)), [image(PANEL)], [
            label("Hint", "ingame_SwipeBoss", stretch(), 56, GOLD, bold=True)], active=False),
        # Mid-screen, clear of the praise above it.
        node("CountDownBoss", rect((0.5, 0.5), (0, 0), (280, 280)), [image(PANEL, CIRCLE, "Simple")], [
            label("Count", "3", stretch(), 160, GOLD, bold=True)], active=False),
    ])


def hero():
    # The crowd's hero in 3D: a crowd member filmed in a studio out of sight of the road, shown on
    # this image; it plays the result screen's "Victory" or "Defeat".
    studio = "ResultHeroStudio"
    return node("Hero", rect((0.5, 1), (0, -325), (368, 460), pivot=(0.5, 1)), [
        image(WHITE, sprite=None),
        {"type": "UIResultHero", "fields": {
            "model": "prefabs/Ally", "modelPart": "Model", "spot": f"{studio}/Spot",
            "heroCamera": f"{studio}/Camera", "screen": "Canvas/UIRoot/ResultScreen",
            "textureWidth": 480, "textureHeight": 600}},
    ])


def hero_studio():
    # Far below the road, beyond every stage camera's reach; its camera is off until the hero shows.
    return {"name": "ResultHeroStudio", "transform": {"position": [0, -500, 0]}, "children": [
        {"name": "Spot", "transform": {"rotation": [0, 20, 0]}},
        {"name": "Camera", "transform": {"position": [0, 0.9, 2.15], "rotation": [12, 180, 0]},
         "components": [{"type": "Camera", "enabled": False, "fields": {
             "fieldOfView": 34, "nearClipPlane": 0.1, "farClipPlane": 12, "clearFlags": "SolidColor",
             "backgroundColor": "#00000000"}}]},
    ]}


def result_screen():
    root = "Canvas/UIRoot/ResultScreen"
    panel = f"{root}/Panel"
    return node("ResultScreen", stretch(), [
        anim("Screen"), group(), image(DIM, sprite=None, raycast=True),
        {"type": "UIGameOver", "fields": {
            "anim": root, "animWin": f"{panel}/Outcome/Win", "animLose": f"{panel}/Outcome/Lose",
            "txtLevel": f"{panel}/Level",
            "txtCoin": f"{panel}/Coins/Amount", "nextButton": f"{panel}/NextButton",
            "restartButton": f"{panel}/RestartButton", "backButton": f"{panel}/BackButton"}},
    ], [
        node("Panel", rect((0.5, 0.5), (0, 0), (960, 1500)), [image(PANEL)], [
            label("Level", "LEVEL 1", rect((0.5, 1), (0, -40), (880, 100), pivot=(0.5, 1)), 64, MUTED, bold=True),
            # Under the level line. The panels fade in where they rest, so they fill this slot.
            node("Outcome", rect((0.5, 1), (0, -150), (900, 160), pivot=(0.5, 1)), [], [
                node("Win", stretch(), [anim(hide_at_start=True), group()], [
                    label("Title", "result_Victory", rect((0.5, 1), (0, 0), (900, 160), pivot=(0.5, 1)), 130, GOLD, bold=True),
                ]),
                node("Lose", stretch(), [anim(hide_at_start=True), group()], [
                    label("Title", "result_Defeated", rect((0.5, 1), (0, 0), (900, 160), pivot=(0.5, 1)), 130, RED, bold=True),
                ]),
            ]),
            hero(),
            node("Coins", rect((0.5, 1), (0, -800), (520, 130), pivot=(0.5, 1)), [image(PANEL_SOFT)], [
                node("Icon", rect((0, 0.5), (30, 0), (84, 84), pivot=(0, 0.5)), [image(GOLD, CIRCLE, "Simple")]),
                label("Amount", "+0", rect((1, 0.5), (-30, 0), (340, 110), pivot=(1, 0.5)), 80, GOLD, "MiddleRight", True),
            ]),
            button("NextButton", "result_Next", rect((0.5, 0), (0, 300), (700, 180)), CORAL, 84, False),
            button("RestartButton", "result_TryAgain", rect((0.5, 0), (0, 300), (700, 180)), CORAL, 76, False),
            button("BackButton", "base_MainMenu", rect((0.5, 0), (0, 90), (700, 150)), SLATE, 60, False),
        ]),
        # The player's purse, above the panel: the stage's coins count into it as it shows.
        node("Purse", rect((1, 1), (-40, -40), (300, 80), pivot=(1, 1)), [image(PANEL)], [
            node("Icon", rect((0, 0.5), (14, 0), (56, 56), pivot=(0, 0.5)), [image(GOLD, CIRCLE, "Simple")]),
            node("Amount", rect((1, 0.5), (-20, 0), (200, 70), pivot=(1, 0.5)),
                 [text("0", 48, GOLD, "MiddleRight", True), {"type": "UITextNumber"}, {"type": "UIPurse"}]),
        ]),
    ])


def loading_screen():
    root = "Canvas/UIRoot/LoadingScreen"
    PATH["Bar"] = f"{root}/Bar"
    return node("LoadingScreen", stretch(), [
        anim("None", time_out=0.25), group(), image(NAVY, sprite=None, raycast=True),
        {"type": "UILoadGame", "fields": {
            "statusLabel": f"{root}/Status", "percentLabel": f"{root}/Ring/Percent", "imageTimer": f"{root}/Ring/Fill",
            "processSlider": PATH["Bar"], "anim": root}},
    ], [
        label("Title", "Throng", rect((0.5, 0.5), (0, 700), (1000, 220)), 160, GOLD, bold=True),
        node("Ring", rect((0.5, 0.5), (0, 60), (380, 380)), [image(PANEL_SOFT, CIRCLE, "Simple")], [
            node("Fill", stretch(), [image(CORAL, CIRCLE, "Filled", fillMethod="Radial360", fillAmount=0)]),
            node("Hole", stretch(34), [image(NAVY, CIRCLE, "Simple")]),
            label("Percent", "0%", stretch(), 84, WHITE, bold=True),
        ]),
        slider("Bar", rect((0.5, 0.5), (0, -260), (800, 60)), CORAL),
        label("Status", "", rect((0.5, 0.5), (0, -360), (960, 90)), 44, MUTED),
    ])


def toast():
    root = "Canvas/UIRoot/Toast"
    slot = f"{root}/Slot"
    bar = f"{slot}/Bar"
    return node("Toast", stretch(), [
        {"type": "UIToast", "fields": {
            "mainTransform": root, "contentTransform": bar, "contentStartPos": f"{slot}/StartPos",
            "contents": bar, "horizontalLayoutGroup": bar, "message": f"{bar}/Message", "iconImage": f"{bar}/Icon",
            "deActive": f"{root}/Cover", "closeButton": f"{bar}/Close",
            "iconTip": TOAST_ICONS["tip"], "iconLoading": TOAST_ICONS["loading"],
            "iconNotification": TOAST_ICONS["notification"], "iconError": TOAST_ICONS["error"],
            "iconUnlock": TOAST_ICONS["unlock"],
            "soundNotification": "sfx_notification", "soundError": "sfx_error", "soundUnlock": "sfx_unlock"}},
    ], [
        # Blocks the screen while a loading toast is up.
        node("Cover", stretch(), [image("#00000001", sprite=None, raycast=True)], active=False),
        # Where the bar rests: under the in-game screen's top row and score. The bar slides to
        # (0, 0) inside this slot, from StartPos above the screen's top edge.
        node("Slot", rect((0.5, 1), (0, -380), (960, 150), pivot=(0.5, 1)), [], [
            node("StartPos", rect((0.5, 1), (0, 580), (960, 150), pivot=(0.5, 1))),
            node("Bar", rect((0.5, 1), (0, 0), (960, 150), pivot=(0.5, 1)), [
                image(PANEL), group(),
                {"type": "HorizontalLayoutGroup", "fields": {
                    "padding": {"left": 36, "right": 36, "top": 20, "bottom": 20}, "spacing": 24,
                    "childAlignment": "MiddleLeft", "childControlWidth": False, "childControlHeight": False,
                    "childForceExpandWidth": False, "childForceExpandHeight": False}},
            ], [
                node("Icon", rect(size=(80, 80)), [image(WHITE, TOAST_ICONS["notification"], "Simple")]),
                label("Message", "", rect(size=(700, 110)), 46, WHITE, "MiddleLeft"),
                node("Close", rect(size=(1, 1)), [{"type": "Button"}]),
            ]),
        ]),
    ])


def message_popup():
    root = "Canvas/UIRoot/PopupMes"
    box = f"{root}/Box"
    return node("PopupMes", stretch(), [
        anim("Popup"), group(), image(DIM, sprite=None, raycast=True),
        {"type": "PopupMes", "fields": {
            "title": f"{box}/Title", "message": f"{box}/Message", "confirmButton": f"{box}/Confirm",
            "confirmLabel": f"{box}/Confirm/Label", "cancelButton": f"{box}/Cancel", "cancelLabel": f"{box}/Cancel/Label"}},
    ], [
        node("Box", rect((0.5, 0.5), (0, 0), (920, 760)), [image(PANEL)], [
            label("Title", "", rect((0.5, 1), (0, -40), (840, 110), pivot=(0.5, 1)), 64, GOLD, bold=True),
            label("Message", "", rect((0.5, 0.5), (0, 40), (820, 320)), 44, WHITE),
            button("Confirm", "", rect((0.5, 0), (-210, 50), (380, 160), pivot=(0.5, 0)), CORAL, 60),
            button("Cancel", "", rect((0.5, 0), (210, 50), (380, 160), pivot=(0.5, 0)), SLATE, 56),
        ]),
    ])


def exit_prompt():
    return node("PopupExit", stretch(), [image(DIM, sprite=None, raycast=True)], [
        node("Box", rect((0.5, 0.5), (0, 0), (900, 640)), [image(PANEL)], [
            label("Title", "exit_Title", rect((0.5, 1), (0, -50), (820, 110), pivot=(0.5, 1)), 66, GOLD, bold=True),
            label("Message", "exit_Message", rect((0.5, 0.5), (0, 40), (800, 160)), 48, WHITE),
            button("YesButton", "exit_Quit", rect((0.5, 0), (-205, 50), (370, 160), pivot=(0.5, 0)), SLATE, 60),
            button("NoButton", "exit_Stay", rect((0.5, 0), (205, 50), (370, 160), pivot=(0.5, 0)), CORAL, 48),
        ]),
    ], active=False)


def thank_you():
    return node("BgThankyou", stretch(), [image(NAVY, sprite=None, raycast=True)], [
        label("Title", "thanks_Title", rect((0.5, 0.5), (0, 60), (1000, 160)), 96, GOLD, bold=True),
        label("Subtitle", "thanks_Subtitle", rect((0.5, 0.5), (0, -80), (1000, 90)), 52, MUTED),
    ], active=False)


def reward_popup():
    root = "Canvas/UIRoot/PopupReward"
    box = f"{root}/Box"
    return node("PopupReward", stretch(), [
        anim("Popup"), group(), image(DIM, sprite=None, raycast=True),
        {"type": "PopupReward", "fields": {
            "anim": root, "titleReward": f"{box}/Title", "descriptionReward": f"{box}/Description",
            "imageReward": f"{box}/Gift", "claimButton": f"{box}/Claim", "closeButton": f"{box}/Close",
            "giftTransform": f"{box}/Gift", "rewardTransform": f"{box}/Gift"}},
    ], [
        node("Box", rect((0.5, 0.5), (0, 0), (900, 1100)), [image(PANEL)], [
            label("Title", "", rect((0.5, 1), (0, -50), (820, 120), pivot=(0.5, 1)), 72, GOLD, bold=True),
            node("Gift", rect((0.5, 0.5), (0, 90), (360, 360)), [image(GOLD, CIRCLE, "Simple")]),
            label("Description", "", rect((0.5, 0.5), (0, -180), (800, 110)), 48, WHITE),
            button("Claim", "reward_Claim", rect((0.5, 0), (0, 220), (600, 170), pivot=(0.5, 0)), CORAL, 72),
            button("Close", "reward_Later", rect((0.5, 0), (0, 50), (600, 150), pivot=(0.5, 0)), SLATE, 56),
        ]),
    ])


def debug_overlay():
    root = "Canvas/UIRoot/DebugMode"
    grp = f"{root}/DebugGroup"
    return node("DebugMode", stretch(), [
        {"type": "DebugMode", "fields": {
            "debugModeToggle": f"{root}/DebugToggle", "buttonDebugModeButton": f"{root}/SecretButton",
            "debugGroup": [grp], "sendDebugButton": f"{grp}/SendLog", "showLogPanelToggle": f"{grp}/ShowLog",
            "logPanel": f"{root}/LogPanel", "textLog": f"{root}/LogPanel/Text", "textWinLose": f"{grp}/WinLose"}},
    ], [
        # Ten taps on the top-right corner, under the coins, reveal the testers' tools.
        node("SecretButton", rect((1, 1), (0, -130), (160, 160), pivot=(1, 1)),
             [image("#00000000", sprite=None, raycast=True), {"type": "Button"}]),
        node("DebugToggle", rect((1, 1), (-30, -300), (260, 140), pivot=(1, 1)),
             [image(SLATE, raycast=True), {"type": "Toggle", "fields": {"isOn": False, "graphic": f"{root}/DebugToggle/On"}}], [
            node("On", stretch(8), [image(GREEN)]),
            label("Label", "DEBUG", stretch(), 44, WHITE, bold=True),
        ], active=False),
        node("DebugGroup", rect((1, 1), (-30, -460), (260, 640), pivot=(1, 1)), [image(PANEL)], [
            label("WinLose", "WS:0  LS:0", rect((0.5, 1), (0, -16), (240, 60), pivot=(0.5, 1)), 34, GOLD),
            node("ShowLog", rect((0.5, 1), (0, -90), (240, 150), pivot=(0.5, 1)),
                 [image(SLATE, raycast=True), {"type": "Toggle", "fields": {"isOn": False, "graphic": f"{grp}/ShowLog/On"}}], [
                node("On", stretch(8), [image(CORAL)]),
                label("Label", "LOG", stretch(), 44, WHITE, bold=True),
            ]),
            button("SendLog", "SEND", rect((0.5, 1), (0, -260), (240, 150), pivot=(0.5, 1)), SLATE, 44),
            # The UI manager's: it shows when debug mode goes on and captures and shares the screen.
            button("Screenshot", "SHOT", rect((0.5, 1), (0, -430), (240, 150), pivot=(0.5, 1)), SLATE, 44),
        ], active=False),
        node("LogPanel", rect((0.5, 0), (0, 40), (1000, 700), pivot=(0.5, 0)), [image("#0b1228e6")], [
            label("Text", "", stretch(24), 30, MUTED, "UpperLeft"),
        ], active=False),
    ])


def canvas():
    return {
        "name": "Canvas",
        "layer": "UI",
        "components": [
            {"type": "RectTransform"},
            {"type": "Canvas", "fields": {"referenceResolution": [1080, 1920], "matchWidthOrHeight": 0}},
        ],
        "children": [
            node("UIRoot", stretch(), [{"type": "UIManager", "fields": {
                "uiContainer": "Canvas/UIRoot",
                "takeScreenshot": "Canvas/UIRoot/DebugMode/DebugGroup/Screenshot"}}], [
                main_screen(),
                in_game_screen(),
                result_screen(),
                reward_popup(),
                loading_screen(),
                message_popup(),
                exit_prompt(),
                thank_you(),
                splash(),
                # Over every screen, the splash included: the start-up message shows on it.
                toast(),
                debug_overlay(),
            ]),
        ],
    }


def managers():
    ui = "Canvas/UIRoot"
    return [
        {"name": "GameStateManager", "components": [{"type": "GameStateManager"}]},
        {"name": "DataManager", "components": [{"type": "DataManager", "fields": {
            "configAsset": "data/ConfigAsset.json", "stagesAsset": "data/StagesAsset.json"}}]},
        {"name": "FileExtend", "components": [{"type": "FileExtend"}]},
        {"name": "GameCoreManager", "components": [{"type": "GameCoreManager", "fields": {"defaultScene": ""}}]},
        {"name": "GameUIManager", "components": [
            {"type": "GameUIManager", "fields": {
                "waitTimeForLoadAd": 1, "splashScreen": f"{ui}/Splash", "mainScreen": f"{ui}/MainScreen",
                "inGameScreen": f"{ui}/InGameScreen", "gameOverScreen": f"{ui}/ResultScreen",
                "popupExit": f"{ui}/PopupExit", "bgThankyou": f"{ui}/BgThankyou",
                "buttonYesExit": f"{ui}/PopupExit/Box/YesButton", "buttonNoExit": f"{ui}/PopupExit/Box/NoButton"}},
            {"type": "LoadGameContent", "fields": {"tips": ["tip_Allies", "tip_Traps", "tip_Weapons"]}},
        ]},
        {"name": "GameManager", "components": [{"type": "GameManager"}]},
        # Counts the run: score, streaks, and the level a win raises (which picks the next stage).
        {"name": "GameStatisticsManager", "components": [{"type": "GameStatisticsManager"}]},
        # The run's score: recruits, beaten enemies and coins are worth points; a better one is the stage's best.
        {"name": "ScoreManager", "components": [{"type": "ScoreManager", "fields": {
            "enemyTag": "Enemy", "coinTag": "Coin", "scorePerRecruit": 10, "scorePerEnemy": 25, "scorePerCoin": 5}}]},
        {"name": "CoinManager", "components": [{"type": "CoinManager", "fields": {
            "number": f"{ui}/MainScreen/Coins/Amount", "defaultTarget": f"{ui}/MainScreen/Coins/Icon"}}]},
        {"name": "MusicManager", "components": [
            # The run's music: started when play starts, paused with the game, stopped on a stage's end.
            {"type": "AudioSource", "fields": {"clip": "tracks/theme_run.ogg", "loop": True, "playOnAwake": False}},
            {"type": "MusicManager", "fields": {"audioSourceReal": "MusicManager",
                                                "musicToggle": f"{ui}/MainScreen/SettingsPopup/Box/Music"}}]},
        {"name": "SoundManager", "components": [{"type": "SoundManager", "fields": {
            "soundToggle": f"{ui}/MainScreen/SettingsPopup/Box/Sound"}}]},
        # A tester switches this on to skip the menus.
        {"name": "AutoPlayTesting", "active": False, "components": [{"type": "AutoPlayTesting"}]},
    ]


def world():
    return [
        {"name": "Main Camera", "tag": "MainCamera",
         "transform": {"position": [0, 9, -8], "rotation": [32, 0, 0]},
         "components": [{"type": "Camera", "fields": {"fieldOfView": 60, "farClipPlane": 160,
                                                      "backgroundColor": "#9fd3f5"}},
                        {"type": "AudioListener"}]},
        {"name": "Sun", "transform": {"rotation": [50, -30, 0]},
         "components": [{"type": "Light", "fields": {"color": "#fff4e0", "intensity": 0.8}}]},
    ]


def scene():
    PATH["Progress"] = "Canvas/UIRoot/InGameScreen/LevelStrip/Progress"
    PATH["Bar"] = "Canvas/UIRoot/LoadingScreen/Bar"
    return {"objects": managers() + world() + [hero_studio(), canvas()]}


def render():
    return NOTE + "\n" + json.dumps(scene(), indent=1) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    out = render()
    if args.check:
        if not OUT.exists() or OUT.read_text() != out:
            print(f"{OUT.relative_to(ROOT)} is out of date", file=sys.stderr)
            return 1
        return 0
    OUT.write_text(out)
    print(f"wrote {OUT.relative_to(ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
