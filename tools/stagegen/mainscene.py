#!/usr/bin/env python3
"""Writes content/scenes/Main.json, the start-up scene: the managers, a camera and a light, and the
portrait canvas (1080 x 1920) with every screen the play flow shows.

    python3 tools/stagegen/mainscene.py           # writes the scene
    python3 tools/stagegen/mainscene.py --check   # fails if the file differs from what it writes

One palette throughout: deep navy panels, warm coral buttons for the main action, slate buttons
for the others, gold for titles and coins. Touch targets are at least 140 px tall.
"""
import argparse
import json
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
OUT = ROOT / "content" / "scenes" / "Main.json"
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


def text(value, size=48, color=WHITE, align="MiddleCenter", bold=False):
    fields = {"text": value, "fontSize": size, "alignment": align, "color": color, "raycastTarget": False}
    if bold:
        fields["fontStyle"] = "Bold"
    return {"type": "Text", "fields": fields}


def node(name, rt, components=(), children=(), active=True):
    n = {"name": name, "components": [rt, *components]}
    if not active:
        n["active"] = False
    if children:
        n["children"] = list(children)
    return n


def label(name, value, rt, size=48, color=WHITE, align="MiddleCenter", bold=False):
    return node(name, rt, [text(value, size, color, align, bold)])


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


def toggle_row(name, caption, y):
    # A settings switch: the whole row is the touch target, a pill shows on/off, the label names it.
    base = f"Canvas/UIRoot/MainScreen/Settings/{name}"
    status = f"{base}/Pill/Status"
    return node(
        name,
        rect((0.5, 1), (0, y), (760, 150), pivot=(0.5, 1)),
        [image(PANEL_SOFT, raycast=True),
         {"type": "Toggle", "fields": {"isOn": True, "graphic": f"{base}/Pill/Knob"}},
         {"type": "UIVibrate" if name == "Vibration" else "UIToggle",
          "fields": {"status": status, "keyOn": "base_On", "keyOff": "base_Off"}}],
        [
            label("Caption", caption, rect((0, 0.5), (48, 0), (420, 120), pivot=(0, 0.5)), 54, WHITE, "MiddleLeft", True),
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
        label("Subtitle", "Lead the crowd. Win the road.", rect((0.5, 0.5), (0, 40), (1000, 90)), 52, MUTED),
        label("Wait", "Loading...", rect((0.5, 0), (0, 260), (800, 80)), 44, MUTED),
    ])


def main_screen():
    root = "Canvas/UIRoot/MainScreen"
    return node("MainScreen", stretch(), [
        anim("Screen", "SlideIn", "SlideOut", "LeftScreenEdge", "LeftScreenEdge"), group(),
        {"type": "UIMainScreen", "fields": {"playBtn": f"{root}/PlayButton", "anim": root}},
    ], [
        node("Header", rect((0.5, 1), (0, -120), (1000, 420), pivot=(0.5, 1)), [image(PANEL)], [
            label("Title", "Throng", rect((0.5, 1), (0, -40), (940, 200), pivot=(0.5, 1)), 170, GOLD, bold=True),
            node("Level", rect((0.5, 0), (0, 50), (940, 110), pivot=(0.5, 0)),
                 [text("LEVEL 1", 72, WHITE, "MiddleCenter", True), {"type": "UILevelLabel"}]),
        ]),
        node("Coins", rect((1, 1), (-40, -40), (300, 80), pivot=(1, 1)), [image(PANEL)], [
            node("Icon", rect((0, 0.5), (14, 0), (56, 56), pivot=(0, 0.5)), [image(GOLD, CIRCLE, "Simple")]),
            node("Amount", rect((1, 0.5), (-20, 0), (200, 70), pivot=(1, 0.5)),
                 [text("0", 48, GOLD, "MiddleRight", True), {"type": "UITextNumber", "fields": {"text": f"{root}/Coins/Amount"}}]),
        ]),
        label("Hint", "Hold and drag to lead your crowd", rect((0.5, 0.5), (0, 120), (1000, 90)), 50, MUTED),
        button("PlayButton", "PLAY", rect((0.5, 0.5), (0, -120), (680, 200)), CORAL, 96),
        node("Settings", rect((0.5, 0), (0, 80), (840, 600), pivot=(0.5, 0)), [image(PANEL)], [
            label("Title", "SETTINGS", rect((0.5, 1), (0, -24), (760, 80), pivot=(0.5, 1)), 52, GOLD, bold=True),
            toggle_row("Music", "Music", -104),
            toggle_row("Sound", "Sound", -266),
            toggle_row("Vibration", "Vibration", -428),
        ]),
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
    ], [
        # Behind everything else on this screen: the steering finger lands here.
        node("TouchPanel", stretch(), [image("#00000000", sprite=None, raycast=True), {"type": "TouchPanelEventScript"}]),
        node("LevelStrip", rect((0.5, 1), (0, -40), (720, 190), pivot=(0.5, 1)), [image(PANEL),
            {"type": "UIInfo", "fields": {"stageTxt": f"{root}/LevelStrip/Level/Number", "processSld": PATH["Progress"]}}], [
            node("Level", rect((0, 1), (24, -18), (200, 80), pivot=(0, 1)), [], [
                label("Caption", "LEVEL", rect((0, 0.5), (0, 0), (120, 70), pivot=(0, 0.5)), 40, MUTED, "MiddleLeft", True),
                label("Number", "1", rect((0, 0.5), (124, 0), (80, 70), pivot=(0, 0.5)), 48, GOLD, "MiddleLeft", True),
            ]),
            label("StageName", "", rect((1, 1), (-24, -18), (420, 80), pivot=(1, 1)), 40, WHITE, "MiddleRight"),
            slider("Progress", rect((0.5, 0), (0, 28), (660, 56), pivot=(0.5, 0)), GOLD),
        ]),
        button("PauseButton", "II", rect((0, 1), (40, -40), (150, 150), pivot=(0, 1)), SLATE, 64, False),
        button("ResumeButton", "RESUME", rect((0.5, 0.5), (0, 90), (640, 170)), CORAL, 72, False),
        button("BackButton", "MAIN MENU", rect((0.5, 0.5), (0, -110), (640, 150)), SLATE, 60, False),
        button("PlayButton", "TAP TO PLAY", rect((0.5, 0), (0, 260), (640, 170)), CORAL, 66, False),
        node("BossHealth", rect((0.5, 1), (0, -260), (760, 70), pivot=(0.5, 1)), [image("#0b1228d9")], [
            node("Fill", stretch(6), [image(RED, ROUNDED, "Filled", fillMethod="Horizontal", fillAmount=1)]),
            label("Caption", "BOSS", stretch(), 40, WHITE, bold=True),
        ], active=False),
        node("TapKillBoss", rect((0.5, 0), (0, 420), (820, 160)), [image(PANEL)], [
            label("Hint", "TAP FAST TO HIT THE BOSS!", stretch(), 56, GOLD, bold=True)], active=False),
        node("SwipeKillBoss", rect((0.5, 0), (0, 420), (820, 160)), [image(PANEL)], [
            label("Hint", "SWIPE TO SLICE!", stretch(), 56, GOLD, bold=True)], active=False),
        node("CountDownBoss", rect((0.5, 0.5), (0, 300), (300, 300)), [image(PANEL, CIRCLE, "Simple")], [
            label("Count", "3", stretch(), 160, GOLD, bold=True)], active=False),
    ])


def hero():
    # The crowd's hero in 3D: a crowd member filmed in a studio out of sight of the road, shown on
    # this image; it plays the result screen's "Victory" or "Defeat".
    studio = "ResultHeroStudio"
    return node("Hero", rect((0.5, 1), (0, -300), (384, 480), pivot=(0.5, 1)), [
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
            "anim": root, "animWin": f"{panel}/Win", "animLose": f"{panel}/Lose", "txtLevel": f"{panel}/Level",
            "txtCoin": f"{panel}/Coins/Amount", "nextButton": f"{panel}/NextButton",
            "restartButton": f"{panel}/RestartButton", "backButton": f"{panel}/BackButton"}},
    ], [
        node("Panel", rect((0.5, 0.5), (0, 0), (960, 1500)), [image(PANEL)], [
            label("Level", "LEVEL 1", rect((0.5, 1), (0, -40), (880, 100), pivot=(0.5, 1)), 64, MUTED, bold=True),
            node("Win", rect((0.5, 1), (0, -150), (900, 620), pivot=(0.5, 1)), [anim(hide_at_start=True), group()], [
                label("Title", "VICTORY!", rect((0.5, 1), (0, 0), (900, 160), pivot=(0.5, 1)), 130, GOLD, bold=True),
            ]),
            node("Lose", rect((0.5, 1), (0, -150), (900, 620), pivot=(0.5, 1)), [anim(hide_at_start=True), group()], [
                label("Title", "DEFEATED", rect((0.5, 1), (0, 0), (900, 160), pivot=(0.5, 1)), 130, RED, bold=True),
            ]),
            hero(),
            node("Coins", rect((0.5, 1), (0, -800), (520, 130), pivot=(0.5, 1)), [image(PANEL_SOFT)], [
                node("Icon", rect((0, 0.5), (30, 0), (84, 84), pivot=(0, 0.5)), [image(GOLD, CIRCLE, "Simple")]),
                label("Amount", "+0", rect((1, 0.5), (-30, 0), (340, 110), pivot=(1, 0.5)), 80, GOLD, "MiddleRight", True),
            ]),
            button("NextButton", "NEXT", rect((0.5, 0), (0, 300), (700, 180)), CORAL, 84, False),
            button("RestartButton", "TRY AGAIN", rect((0.5, 0), (0, 300), (700, 180)), CORAL, 76, False),
            button("BackButton", "MAIN MENU", rect((0.5, 0), (0, 90), (700, 150)), SLATE, 60, False),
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
        label("Title", "Throng", rect((0.5, 0.5), (0, 520), (1000, 220)), 160, GOLD, bold=True),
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
    bar = f"{root}/Bar"
    return node("Toast", stretch(), [
        {"type": "UIToast", "fields": {
            "mainTransform": root, "contentTransform": bar, "contentStartPos": f"{root}/StartPos",
            "contents": bar, "horizontalLayoutGroup": bar, "message": f"{bar}/Message", "iconImage": f"{bar}/Icon",
            "deActive": f"{root}/Cover", "closeButton": f"{bar}/Close", "iconTip": CIRCLE, "iconLoading": CIRCLE,
            "iconNotification": CIRCLE, "iconError": CIRCLE, "iconUnlock": CIRCLE}},
    ], [
        # Blocks the screen while a loading toast is up.
        node("Cover", stretch(), [image("#00000001", sprite=None, raycast=True)], active=False),
        node("StartPos", rect((0.5, 1), (0, 200), (960, 150), pivot=(0.5, 1))),
        node("Bar", rect((0.5, 1), (0, -250), (960, 150), pivot=(0.5, 1)), [
            image(PANEL), group(),
            {"type": "HorizontalLayoutGroup", "fields": {
                "padding": {"left": 36, "right": 36, "top": 20, "bottom": 20}, "spacing": 24,
                "childAlignment": "MiddleLeft", "childControlWidth": False, "childControlHeight": False,
                "childForceExpandWidth": False, "childForceExpandHeight": False}},
        ], [
            node("Icon", rect(size=(80, 80)), [image(GOLD, CIRCLE, "Simple")]),
            label("Message", "", rect(size=(700, 110)), 46, WHITE, "MiddleLeft"),
            node("Close", rect(size=(1, 1)), [{"type": "Button"}]),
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
            button("Confirm", "OK", rect((0.5, 0), (-210, 50), (380, 160), pivot=(0.5, 0)), CORAL, 60),
            button("Cancel", "CANCEL", rect((0.5, 0), (210, 50), (380, 160), pivot=(0.5, 0)), SLATE, 56),
        ]),
    ])


def exit_prompt():
    return node("PopupExit", stretch(), [image(DIM, sprite=None, raycast=True)], [
        node("Box", rect((0.5, 0.5), (0, 0), (900, 640)), [image(PANEL)], [
            label("Title", "Leaving so soon?", rect((0.5, 1), (0, -50), (820, 110), pivot=(0.5, 1)), 66, GOLD, bold=True),
            label("Message", "Do you really want to quit the game?", rect((0.5, 0.5), (0, 40), (800, 160)), 48, WHITE),
            button("YesButton", "QUIT", rect((0.5, 0), (-205, 50), (370, 160), pivot=(0.5, 0)), SLATE, 60),
            button("NoButton", "KEEP PLAYING", rect((0.5, 0), (205, 50), (370, 160), pivot=(0.5, 0)), CORAL, 48),
        ]),
    ], active=False)


def thank_you():
    return node("BgThankyou", stretch(), [image(NAVY, sprite=None, raycast=True)], [
        label("Title", "Thanks for playing!", rect((0.5, 0.5), (0, 60), (1000, 160)), 96, GOLD, bold=True),
        label("Subtitle", "See you on the road.", rect((0.5, 0.5), (0, -80), (1000, 90)), 52, MUTED),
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
            label("Title", "A GIFT FOR YOU!", rect((0.5, 1), (0, -50), (820, 120), pivot=(0.5, 1)), 72, GOLD, bold=True),
            node("Gift", rect((0.5, 0.5), (0, 90), (360, 360)), [image(GOLD, CIRCLE, "Simple")]),
            label("Description", "", rect((0.5, 0.5), (0, -180), (800, 110)), 48, WHITE),
            button("Claim", "CLAIM", rect((0.5, 0), (0, 220), (600, 170), pivot=(0.5, 0)), CORAL, 72),
            button("Close", "LATER", rect((0.5, 0), (0, 50), (600, 150), pivot=(0.5, 0)), SLATE, 56),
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
        node("DebugGroup", rect((1, 1), (-30, -460), (260, 470), pivot=(1, 1)), [image(PANEL)], [
            label("WinLose", "WS:0  LS:0", rect((0.5, 1), (0, -16), (240, 60), pivot=(0.5, 1)), 34, GOLD),
            node("ShowLog", rect((0.5, 1), (0, -90), (240, 150), pivot=(0.5, 1)),
                 [image(SLATE, raycast=True), {"type": "Toggle", "fields": {"isOn": False, "graphic": f"{grp}/ShowLog/On"}}], [
                node("On", stretch(8), [image(CORAL)]),
                label("Label", "LOG", stretch(), 44, WHITE, bold=True),
            ]),
            button("SendLog", "SEND", rect((0.5, 1), (0, -260), (240, 150), pivot=(0.5, 1)), SLATE, 44),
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
            node("UIRoot", stretch(), [{"type": "UIManager", "fields": {"uiContainer": "Canvas/UIRoot"}}], [
                main_screen(),
                in_game_screen(),
                result_screen(),
                reward_popup(),
                loading_screen(),
                message_popup(),
                exit_prompt(),
                thank_you(),
                toast(),
                splash(),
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
            {"type": "LoadGameContent"},
        ]},
        {"name": "GameManager", "components": [{"type": "GameManager"}]},
        # Counts the run: score, streaks, and the level a win raises (which picks the next stage).
        {"name": "GameStatisticsManager", "components": [{"type": "GameStatisticsManager"}]},
        {"name": "CoinManager", "components": [{"type": "CoinManager", "fields": {
            "number": f"{ui}/MainScreen/Coins/Amount", "defaultTarget": f"{ui}/MainScreen/Coins/Icon"}}]},
        {"name": "MusicManager", "components": [
            # The run's music: started when play starts, paused with the game, stopped on a stage's end.
            {"type": "AudioSource", "fields": {"clip": "tracks/theme_run.ogg", "loop": True, "playOnAwake": False}},
            {"type": "MusicManager", "fields": {"audioSourceReal": "MusicManager",
                                                "musicToggle": f"{ui}/MainScreen/Settings/Music"}}]},
        {"name": "SoundManager", "components": [{"type": "SoundManager", "fields": {
            "soundToggle": f"{ui}/MainScreen/Settings/Sound"}}]},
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
