#!/usr/bin/env python3
"""Writes resources/KAVLOR.UIR, the resource file of KAVLOR (panels, controls, menu bar).

The file is our own JSON document (platform/ui/RESOURCE_FORMAT.md). This script is the
easiest place to change the layout: edit it, run it, commit both files.

    python3 tools/make_uir.py            # rewrites resources/KAVLOR.UIR
    python3 tools/make_uir.py --check    # exits 1 when the file differs from what it writes

Layout conventions: every geometry is in pixels, a panel's being that of its client area
and a control's that of its body. Input controls (numeric, ring, string, listbox, color,
textbox, table, binary, slide) show their label above the body: the rows leave LABEL_GAP
pixels over each body for it. Buttons carry their text inside; check boxes take their
natural size, the box with its label on the right.
"""

import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
TARGET = ROOT / "resources" / "KAVLOR.UIR"

LABEL_GAP = 18
BUTTON_W, BUTTON_H = 84, 26
FIELD_H = 22
WINDOW_BACKGROUND = "#E0E0E0"
# Dialogs are children of the main window: placed near its top left corner, they stay whole
# inside the smallest main window the settings give (580 x 350).
DIALOG_TOP, DIALOG_LEFT = 24, 24

# Names of the quantities, in the order of the function values.
MAIN_FUNCTIONS = ["A AC+DC", "A AC", "A DC", "CF (A)", "V AC+DC", "V AC", "V DC", "CF (V)",
                  "kVA", "kW", "kvar", "kWh", "Ohm"]
TRIGGER_MODES = ["None", "Higher threshold", "Lower threshold", "Higher slope", "Lower slope",
                 "Outside window", "Inside window", "Relative time", "Absolute time"]
COLOUR_ITEMS = ["1st Display Curve", "2nd Display Curve", "Function Curve", "Background graph",
                "Active graph title", "Cursor 1", "Cursor 2", "Graticule"]


def items(pairs):
    return [{"label": label, "value": value} for label, value in pairs]


def geometry(top, left, width, height):
    return {"top": top, "left": left, "width": width, "height": height}


def command(cid, label, top, left, callback, width=BUTTON_W, **extra):
    c = {"id": cid, "kind": "command", "label": label, **geometry(top, left, width, BUTTON_H)}
    if callback:
        c["callback"] = callback
    c.update(extra)
    return c


def checkbox(cid, label, top, left, callback=None, value=0, **extra):
    """A check box takes its natural size: the box with its label on the right."""
    c = {"id": cid, "kind": "checkbox", "label": label, "value": value, "top": top,
         "left": left}
    if callback:
        c["callback"] = callback
    c.update(extra)
    return c


def binary(cid, label, top, left, width, on_text, off_text, value=0, callback=None, **extra):
    c = {"id": cid, "kind": "binary", "label": label, "onText": on_text, "offText": off_text,
         "value": value, **geometry(top, left, width, FIELD_H + 2)}
    if callback:
        c["callback"] = callback
    c.update(extra)
    return c


def numeric(cid, label, top, left, width, data_type, value, minimum, maximum, precision,
            callback=None, **extra):
    c = {"id": cid, "kind": "numeric", "label": label, "dataType": data_type, "value": value,
         "min": minimum, "max": maximum, "precision": precision,
         **geometry(top, left, width, FIELD_H)}
    if callback:
        c["callback"] = callback
    c.update(extra)
    return c


def ring(cid, label, top, left, width, entries, value=None, callback=None, **extra):
    c = {"id": cid, "kind": "ring", "label": label, "items": items(entries),
         **geometry(top, left, width, FIELD_H)}
    if value is not None:
        c["value"] = value
    if callback:
        c["callback"] = callback
    c.update(extra)
    return c


def listbox(cid, label, top, left, width, height, entries=(), callback=None, **extra):
    c = {"id": cid, "kind": "listbox", "label": label, "items": items(entries),
         **geometry(top, left, width, height)}
    if callback:
        c["callback"] = callback
    c.update(extra)
    return c


def string(cid, label, top, left, width, max_length, value="", callback=None, **extra):
    c = {"id": cid, "kind": "string", "label": label, "value": value, "maxLength": max_length,
         **geometry(top, left, width, FIELD_H)}
    if callback:
        c["callback"] = callback
    c.update(extra)
    return c


def textmsg(cid, text, top, left, width, height=FIELD_H - 2, **extra):
    c = {"id": cid, "kind": "textmsg", "value": text, **geometry(top, left, width, height)}
    c.update(extra)
    return c


def timer(cid, name, interval, callback):
    return {"id": cid, "kind": "timer", "name": name, "interval": interval, "enabled": False,
            "callback": callback}


def panel(pid, name, title, top, left, width, height, controls, **extra):
    p = {"id": pid, "name": name, "title": title, **geometry(top, left, width, height)}
    p.update(extra)
    p["controls"] = controls
    return p


def quit_button(controls, label="Quit"):
    """The id of a dialog's Quit button, which the Escape key clicks."""
    return next(c["id"] for c in controls if c["kind"] == "command" and c["label"] == label)


def dialog(pid, name, title, width, height, controls):
    """A setup dialog: a fixed-size child of the main window shown as a modal popup."""
    return panel(pid, name, title, DIALOG_TOP, DIALOG_LEFT, width, height, controls,
                 sizable=False, closable=False, escapeControl=quit_button(controls))


def buttons_row(top, width, ok, quit_, callback, ok_label="__OK", quit_label="Quit"):
    """OK on the left third, Quit on the right third of a dialog `width` wide."""
    return [command(ok, ok_label, top, width // 4 - BUTTON_W // 2, callback),
            command(quit_, quit_label, top, 3 * width // 4 - BUTTON_W // 2, callback)]


# ---------------------------------------------------------------------------- panels

def lcd_view():
    controls = []
    lcd = {"textColor": "#00FF00", "background": "#000000"}
    for i in range(4):
        top = 10 + 34 * i
        controls.append(textmsg(10 + i, f"CH{i + 1}", top + 4, 8, 44, 20,
                                font={"fixed": True, "size": 11, "bold": True}, **lcd))
        controls.append(textmsg(2 + i, "", top + 4, 56, 86, 20,
                                font={"fixed": True, "size": 11}, **lcd))
        controls.append(textmsg(6 + i, "", top, 146, 150, 28,
                                font={"fixed": True, "size": 18, "bold": True}, **lcd))
    controls.sort(key=lambda c: c["id"])
    return panel(1, "PANEL_LCD", "LCD", 70, 391, 304, 150, controls,
                 background="#000000", sizable=True, closable=False,
                 callback="Repere_fenetre")


def alarm_dialog():
    w = 300
    controls = [
        checkbox(7, "High level", 30, 16, "Alarmes"),
        numeric(4, "High level", 28, 146, 136, "double", 0.0, -1e99, 1e99, 3,
                labelVisible=False, dimmed=True),
        checkbox(6, "Low level", 66, 16, "Alarmes"),
        numeric(5, "Low level", 64, 146, 136, "double", 0.0, -1e99, 1e99, 3,
                labelVisible=False, dimmed=True),
        binary(8, "Sound", 100 + LABEL_GAP, 16, 120, "On", "Off", value=1),
    ] + buttons_row(166, w, 3, 2, "Alarmes")
    return dialog(2, "PANEL_ALARME", "Alarm", w, 206, controls)


def colours_dialog():
    w = 380
    controls = [
        listbox(5, "Colors", 16, 12, 210, 170, [(t, i) for i, t in enumerate(COLOUR_ITEMS)],
                "couleurs", labelVisible=False),
        {"id": 6, "kind": "color", "label": "Color", "value": 0xFF0000, "labelVisible": False,
         "callback": "couleurs", **geometry(16, 238, 128, 26)},
        command(4, "__Default", 58, 238, "couleurs", width=128),
    ] + buttons_row(202, w, 2, 3, "couleurs")
    return dialog(3, "PANEL_COULEURS", "Colors", w, 242, controls)


def communication_dialog():
    w = 320
    controls = []
    for i in range(4):
        top = 12 + LABEL_GAP + 46 * i
        controls.append(checkbox(4 + i, f"CH{i + 1}", top + 2, 24, "Config_communication",
                                 value=1 if i == 0 else 0))
    for i in range(4):
        top = 12 + LABEL_GAP + 46 * i
        controls.append(numeric(8 + i, f"Channel {i + 1} :", top, 140, 100, "int", i + 1, 1, 99,
                                0))
    controls += buttons_row(212, w, 2, 3, "Config_communication")
    return dialog(4, "PANEL_COMMUNICATION", "Communication", w, 252, controls)


def trigger_dialog():
    w = 470
    row1 = 12 + LABEL_GAP
    row2 = row1 + FIELD_H + 12 + LABEL_GAP
    row3 = row2 + FIELD_H + 12 + LABEL_GAP
    row4 = row3 + FIELD_H + 14
    cb = "Declenchement"
    controls = [
        ring(2, "Channel", row1, 16, 120, [], callback=cb),
        ring(3, "Trigger mode", row1, 152, 200, [(t, i) for i, t in enumerate(TRIGGER_MODES)],
             value=0, callback=cb),
        numeric(4, "Higher threshold", row2, 16, 136, "double", 0.0, -1e99, 1e99, 4, cb,
                dimmed=True),
        numeric(5, "Lower threshold", row2, 166, 136, "double", 0.0, -1e99, 1e99, 4, cb,
                dimmed=True),
        numeric(6, "Slope (/s)", row2, 316, 138, "double", 0.0, -1e99, 1e99, 4, cb, dimmed=True),
        string(7, "Relative time", row3, 16, 136, 8, "00:00:00", dimmed=True),
        string(8, "Absolute time", row3, 166, 186, 19, "", dimmed=True),
        command(9, "__OK", row4 + 92, w // 4 - BUTTON_W // 2, cb),
        command(10, "Quit", row4 + 92, 3 * w // 4 - BUTTON_W // 2, cb),
        listbox(11, "Summary", row4, 16, w - 32, 80, labelVisible=False),
    ]
    return dialog(5, "PANEL_DECLENCH", "Trigger mode", w, row4 + 132, controls)


def scales_dialog():
    w = 320
    row1 = 12 + LABEL_GAP
    row2 = row1 + FIELD_H + 14 + LABEL_GAP
    row3 = row2 + FIELD_H + 14 + LABEL_GAP
    cb = "Echelle"
    controls = [
        command(2, "Quit", row3 + 44, 3 * w // 4 - BUTTON_W // 2, cb),
        command(3, "__OK", row3 + 44, w // 4 - BUTTON_W // 2, cb),
        binary(4, "Format", row1, 16, 130, "Engineering", "Floating", value=0, callback=cb),
        numeric(5, "Precision", row2, 16, 130, "int", 2, 0, 15, 0, cb),
        binary(6, "Y scaling", row1, 170, 134, "Automatic", "Manual", value=1, callback=cb,
               labelVisible=False),
        numeric(7, "Maximum", row2, 170, 134, "double", 10.0, -1e99, 1e99, 2),
        numeric(8, "Minimum", row3, 170, 134, "double", 0.0, -1e99, 1e99, 2),
    ]
    return dialog(6, "PANEL_ECHELLE", "Scales", w, row3 + 84, controls)


def export_panel():
    w = 430
    row1 = 12 + LABEL_GAP
    row2 = row1 + FIELD_H + 14 + LABEL_GAP
    row3 = row2 + FIELD_H + 14 + LABEL_GAP
    controls = [
        command(2, "__Run", row3 + 78, 16, "Lancer_excel"),
        command(3, "Export", row3 + 78, 16 + BUTTON_W + 12, "Exporter_excel", dimmed=True),
        command(4, "Quit", row3 + 78, w - 16 - BUTTON_W, "Lancer_excel"),
        string(5, "Directory", row1, 16, w - 32 - BUTTON_W - 10, 299),
        command(6, "__Browse ...", row1 - 2, w - 16 - BUTTON_W, "Lancer_excel"),
        string(7, "Sheet (*.XLS)", row2, 16, 220, 99, "kavlor01.xls"),
        {"id": 8, "kind": "textbox", "label": "Message", "value": "",
         **geometry(row3, 16, w - 32, 60)},
    ]
    return panel(7, "PANEL_EXPORT", "Export to EXCEL", 120, 160, w, row3 + 118, controls,
                 sizable=False, closable=False, escapeControl=quit_button(controls))


def functions_dialog():
    w = 500
    row1 = 12 + LABEL_GAP
    cb = "choix_fonction"
    operations = [("Remove all", -1), ("X - Y", 0), ("Sum  +", 1), ("Difference  -", 2),
                  ("Product  x", 3), ("Quotient  /", 4)]
    controls = [
        command(2, "__OK", row1 + 176, w // 4 - BUTTON_W // 2, cb),
        command(3, "Quit", row1 + 176, 3 * w // 4 - BUTTON_W // 2, cb),
        listbox(4, "Source 1", row1, 12, 170, 160, callback=cb),
        ring(5, "Operation", row1, 194, 112, operations, value=1, callback=cb),
        listbox(6, "Source 2", row1, 318, 170, 160, callback=cb),
    ]
    return dialog(8, "PANEL_FONCTION", "Functions setup", w, row1 + 216, controls)


def graph_template():
    w, h = 500, 280
    controls = [
        # Turned into the x axis's scroll bar when a window is made from the template.
        {"id": 2, "kind": "graph", "label": "", "labelVisible": False,
         **geometry(h - 16, 0, w, 16)},
        {"id": 3, "kind": "graph", "label": "", "labelVisible": False, "callback": "ValCurseur",
         **geometry(0, 0, w, h - 15)},
        textmsg(4, "X 1", h - 29, 2, 48, 14, font={"size": 8}),
    ]
    return panel(9, "PANEL_GRAPHE", "", 110, 45, w, h, controls, sizable=True, closable=False, callback="Repere_fenetre")


def interval_dialog():
    w = 420
    row1 = 12 + LABEL_GAP
    row2 = row1 + FIELD_H + 14 + LABEL_GAP
    row3 = row2 + FIELD_H + 14 + LABEL_GAP
    cb = "intervalle"
    reading = [("Manual", -1), ("0.5 s", 0), ("1 s", 1), ("2 s", 2), ("5 s", 5), ("10 s", 10),
               ("15 s", 15), ("30 s", 30), ("1 min", 60), ("2 min", 120), ("5 min", 300),
               ("10 min", 600), ("15 min", 900), ("30 min", 1800), ("1 h", 3600)]
    high_speed = [("None", -1), ("0.5 s", 0), ("1 s", 1), ("2 s", 2), ("5 s", 5), ("10 s", 10),
                  ("30 s", 30), ("1 min", 60)]
    left2 = w // 2 + 8
    controls = [
        command(2, "__OK", row3 + 44, w // 4 - BUTTON_W // 2, cb),
        command(3, "Quit", row3 + 44, 3 * w // 4 - BUTTON_W // 2, cb),
        ring(4, "High speed", row1, left2, 180, high_speed, value=-1, callback=cb),
        ring(5, "Channel", row2, left2, 180, [], callback=cb, dimmed=True),
        numeric(6, "Threshold", row3, left2, 180, "double", 1.0, 0.0, 1e99, 3, dimmed=True),
        ring(7, "Interval", row1, 16, 180, reading, value=1, callback=cb),
        checkbox(8, "", row2 + 2, 16, cb),
        string(9, "Recording duration", row2, 42, 154, 12, "000 01:00:00", dimmed=True),
        textmsg(10, "Recording capacity", row3 - LABEL_GAP + 2, 16, 180, 16),
        string(11, "Capacity", row3, 16, 180, 20, "08:20:00", mode="indicator",
               labelVisible=False),
    ]
    return dialog(10, "PANEL_INTERVALLE", "Interval", w, row3 + 84, controls)


def measurement_dialog():
    w = 520
    cb = "config_mesure"
    col_fn, col_range, col_second = 104, 252, 364
    range_items = [("1st Range", 1), ("2nd Range", 2), ("Auto Range", 8)]
    second_items = [("None", 0), ("Hz", 1), ("V AC+DC", 4), ("V AC", 5), ("V DC", 6),
                    ("A AC+DC", 8)]
    controls = [
        textmsg(18, "1st Display", 10, col_fn, 140, 18, font={"bold": True}),
        textmsg(19, "Range", 10, col_range, 104, 18, font={"bold": True}),
        textmsg(20, "2nd Display", 10, col_second, 144, 18, font={"bold": True}),
    ]
    for i in range(4):
        top = 32 + 30 * i
        controls.append(textmsg(21 + i, f"Channel {i + 1} :", top + 2, 12, 88, 18))
        controls.append(ring(4 + i, f"CH{i + 1} 1st Display", top, col_fn, 140,
                             [(t, v) for v, t in enumerate(MAIN_FUNCTIONS)], value=0,
                             callback=cb, labelVisible=False))
        controls.append(ring(8 + i, f"CH{i + 1} Range", top, col_range, 104, range_items,
                             value=8, labelVisible=False))
        controls.append(ring(12 + i, f"CH{i + 1} 2nd Display", top, col_second, 144,
                             second_items, value=0, labelVisible=False))
    switch1 = 32 + 30 * 4 + 6 + LABEL_GAP
    switch2 = switch1 + FIELD_H + 2 + 8 + LABEL_GAP
    controls += [
        binary(16, "To consolidate the displays per type", switch1, 12, 84, "On", "Off"),
        binary(17, "To consolidate the displays per instrument", switch2, 12, 84, "On", "Off"),
    ]
    controls += buttons_row(switch2 + 38, w, 2, 3, cb)
    controls.sort(key=lambda c: c["id"])
    return dialog(11, "PANEL_TYPEMESURE", "Type of measurement", w, switch2 + 76, controls)


def text_label_dialog():
    w = 320
    cb = "Minmax"
    centre = w // 2
    arrow = 44
    pad_top = 12 + LABEL_GAP + FIELD_H + 14
    controls = [
        command(2, "Quit", pad_top + 3 * 30 + 14, 3 * w // 4 - BUTTON_W // 2, cb),
        command(3, "__OK", pad_top + 3 * 30 + 14, w // 4 - BUTTON_W // 2, cb),
        string(4, "Text", 12 + LABEL_GAP, 12, w - 24, 199, "", cb),
        command(5, "\u25bc", pad_top + 60, centre - arrow // 2, cb, width=arrow),
        command(6, "\u25b2", pad_top, centre - arrow // 2, cb, width=arrow),
        command(7, "\u25b6", pad_top + 30, centre + arrow // 2 + 4, cb, width=arrow),
        command(8, "\u25c0", pad_top + 30, centre - arrow * 3 // 2 - 4, cb, width=arrow),
    ]
    return dialog(12, "PANEL_TEXTE", "Text insert", w, pad_top + 3 * 30 + 54, controls)


def about_box():
    w = 380
    cb = "Presentation"
    controls = [
        command(3, "__Close", 198, w - 20 - 110, cb, width=110),
        textmsg(4, "", 124, 20, w - 40, 18),
        textmsg(5, "KAVLOR", 18, 20, w - 40, 36, font={"size": 20, "bold": True}),
        textmsg(6, "Starting ...", 150, 20, w - 40, 18, font={"bold": True}),
        command(7, "__Web site", 198, 20, cb, width=110),
        textmsg(8, "Measurement logger for kv517 power meters", 62, 20, w - 40, 18),
        textmsg(9, "Free software: GNU General Public License, version 3 or later", 88, 20,
                w - 40, 18, font={"size": 8}),
    ]
    return panel(13, "PANEL_APROPOS", "About KAVLOR", DIALOG_TOP, DIALOG_LEFT, w, 240, controls,
                 sizable=False, closable=False, escapeControl=quit_button(controls, "__Close"))


def print_dialog():
    w = 340
    cb = "Print"
    controls = [
        command(2, "Quit", 84, 3 * w // 4 - BUTTON_W // 2, cb),
        command(3, "__Print", 84, w // 4 - BUTTON_W // 2, cb),
        textmsg(4, "Datas sending to the default printer ?", 24, 16, w - 32, 40),
    ]
    return dialog(14, "PANEL_IMPRESSION", "Print", w, 124, controls)


def data_table():
    w, h = 520, 200
    header = " N°   Date       Time     "
    controls = [
        {"id": 2, "kind": "table", "label": header, "callback": "IndexTableau",
         "font": {"fixed": True, "size": 9}, **geometry(18, 0, w, h - 18)},
    ]
    return panel(15, "PANEL_DONNEES", "Data", 70, 5, w, h, controls, sizable=True,
                 closable=False, callback="Repere_fenetre")


def progress_popup():
    w = 300
    controls = [
        {"id": 2, "kind": "slide", "label": "Progress", "labelVisible": False, "value": 0.0,
         "min": 0.0, "max": 100.0, **geometry(28, 16, 180, 18)},
        textmsg(4, "0 %", 30, 208, 76, 18, font={"bold": True}),
    ]
    return panel(16, "PANEL_PROGRESSION", "Please wait ...", DIALOG_TOP, DIALOG_LEFT, w, 80,
                 controls,
                 sizable=False, closable=False)


def main_window():
    controls = [
        # Runs the quit sequence; hidden, reached through File > Exit and the close box.
        command(2, "Exit", 0, 0, "sortir", visible=False),
        timer(3, "TIMER_DECLENCH", 1.0, "trigger"),
        timer(4, "TIMER_LECTURE", 1.0, "cadence"),
        timer(5, "TIMER_RAPIDE", 0.5, "cadence"),
    ]
    return panel(17, "PANEL_PRINCIPAL", "KAVLOR", 25, 5, 800, 600, controls,
                 background=WINDOW_BACKGROUND, sizable=True, closable=True,
                 callback="Fenetre", menuBar=1, closeControl=2)


def sorting_dialog():
    w = 380
    row1 = 12 + LABEL_GAP
    row2 = row1 + FIELD_H + 12 + LABEL_GAP
    row3 = row2 + FIELD_H + 14
    cb = "Tri"
    modes = [(TRIGGER_MODES[t], t) for t in (0, 1, 2, 5, 6)]
    controls = [
        ring(2, "Channel", row1, 16, 120, [], callback=cb),
        ring(3, "Sorting-out", row1, 152, 210, modes, value=0, callback=cb),
        numeric(4, "Higher threshold", row2, 16, 160, "double", 0.0, -1e99, 1e99, 4, cb,
                dimmed=True),
        numeric(5, "Lower threshold", row2, 202, 160, "double", 0.0, -1e99, 1e99, 4, cb,
                dimmed=True),
        command(6, "__OK", row3 + 110, w // 4 - BUTTON_W // 2, cb),
        command(7, "Quit", row3 + 110, 3 * w // 4 - BUTTON_W // 2, cb),
        listbox(8, "Summary", row3, 16, w - 32, 96, labelVisible=False),
    ]
    return dialog(18, "PANEL_TRI", "Sorting-out", w, row3 + 150, controls)


def web_dialog():
    w = 400
    cb = "SiteWeb"
    row2 = 52 + LABEL_GAP
    row3 = row2 + FIELD_H + 12 + LABEL_GAP
    text = row3 + FIELD_H + 20
    controls = [
        command(2, "__OK", text + 104, w // 4 - BUTTON_W // 2, cb),
        command(3, "Quit", text + 104, 3 * w // 4 - BUTTON_W // 2, cb),
        binary(4, "WEB server", 16, 16, 110, "On", "Off", value=0, callback=cb,
               labelVisible=False),
        numeric(5, "Period between updates (min)", row2, 16, 90, "int", 1, 1, 1440, 0),
        numeric(6, "Maximum number of connections", row3, 16, 90, "int", 10, 1, 1000, 0),
        textmsg(7, "", text + 66, 36, w - 52, 18, font={"bold": True}),
        textmsg(8, "or", text + 44, 16, w - 32, 18),
        textmsg(9, "The WEB server address is :", text, 16, w - 32, 18),
        textmsg(11, "", text + 22, 36, w - 52, 18, font={"bold": True}),
    ]
    return dialog(19, "PANEL_WEB", "WEB server", w, text + 144, controls)


def panels():
    return [lcd_view(), alarm_dialog(), colours_dialog(), communication_dialog(),
            trigger_dialog(), scales_dialog(), export_panel(), functions_dialog(),
            graph_template(), interval_dialog(), measurement_dialog(), text_label_dialog(),
            about_box(), print_dialog(), data_table(), progress_popup(), main_window(),
            sorting_dialog(), web_dialog()]


# ---------------------------------------------------------------------------- menu bar

def item(iid, label, **extra):
    return {"id": iid, "label": label, **extra}


def separator(iid):
    return {"id": iid, "separator": True}


def menu_bar():
    return {
        "id": 1,
        "menus": [
            {"id": 2, "label": "__File", "callback": "Gestion_fichier", "items": [
                item(3, "__New"), item(4, "__Open ..."), item(5, "S__ave ..."), separator(6),
                item(7, "__Import DataLog ..."), separator(8), item(9, "__Run"),
                item(10, "__Stop", dimmed=True), separator(11), item(12, "Prin__t ..."),
                separator(13), separator(14), item(15, "E__xit")]},
            {"id": 16, "label": "__Setup", "callback": "Gestion_parametre", "items": [
                item(17, "__Communication ..."), item(18, "Type of __mesurement ..."),
                item(19, "Reading __interval ..."), separator(20), item(21, "__Trigger ..."),
                item(22, "Sorting-__out ..."), separator(23),
                item(24, "__Relativ time", checked=False),
                item(25, "__Absolute time", checked=False), separator(26),
                item(27, "__Scales ..."), item(28, "A__larm ...")]},
            {"id": 29, "label": "__Edit", "callback": "Gestion_edition", "items": [
                item(30, "Mi__n"), item(31, "Ma__x"), item(32, "Text __1"),
                item(33, "Text __2"), item(34, "Text __3"), separator(35),
                item(36, "__Copy Window"), item(37, "__Rename Window ...")]},
            {"id": 38, "label": "__Options", "callback": "Gestion_options", "items": [
                item(39, "__Export to EXCEL ..."), separator(40),
                item(41, "__Functions setup ..."), separator(42), item(43, "__WEB server"),
                separator(44),
                item(45, "__Language", submenu=[
                    item(47, "__Français", checked=False), item(48, "__English", checked=False),
                    item(49, "__Deutsch", checked=False), item(50, "E__spañol", checked=False),
                    item(51, "__Italiano", checked=False)]),
                separator(52), item(53, "__Save settings on exit", checked=False)]},
            {"id": 54, "label": "__Display", "callback": "Gestion_affichage", "items": [
                item(55, "__Graticule"), item(56, "__Variation cursors"), item(57, "__Legend"),
                item(58, "__Colors ..."), separator(59), item(60, "Zoom __In"),
                item(61, "Zoom __Out"), separator(62), item(63, "Full __screen")]},
            {"id": 64, "label": "__Window", "callback": "Gestion_fenetre", "items": [
                item(65, "__Cascade"), item(66, "__Tile"), separator(67)]},
            {"id": 68, "label": "__Help", "callback": "Gestion_aide", "items": [
                item(69, "__Contents"), item(70, "__Search for Help on ..."), separator(71),
                item(72, "__About KAVLOR ...")]},
        ],
    }


# ---------------------------------------------------------------------------- output

def render(document):
    """JSON with one control or menu item per line, so that diffs stay readable."""
    def one_line(value):
        return json.dumps(value, ensure_ascii=False)

    out = ["{", '  "panels": [']
    panel_texts = []
    for p in document["panels"]:
        head = {k: v for k, v in p.items() if k != "controls"}
        lines = ["    {"]
        for k, v in head.items():
            lines.append(f"      {one_line(k)}: {one_line(v)},")
        lines.append('      "controls": [')
        lines.append(",\n".join(f"        {one_line(c)}" for c in p["controls"]))
        lines.append("      ]")
        lines.append("    }")
        panel_texts.append("\n".join(lines))
    out.append(",\n".join(panel_texts))
    out.append("  ],")
    out.append('  "menubars": [')
    bar_texts = []
    for bar in document["menubars"]:
        lines = ["    {", f'      "id": {bar["id"]},', '      "menus": [']
        menu_texts = []
        for m in bar["menus"]:
            head = {k: v for k, v in m.items() if k != "items"}
            mlines = ["        {"]
            for k, v in head.items():
                mlines.append(f"          {one_line(k)}: {one_line(v)},")
            mlines.append('          "items": [')
            mlines.append(",\n".join(f"            {one_line(i)}" for i in m["items"]))
            mlines.append("          ]")
            mlines.append("        }")
            menu_texts.append("\n".join(mlines))
        lines.append(",\n".join(menu_texts))
        lines.append("      ]")
        lines.append("    }")
        bar_texts.append("\n".join(lines))
    out.append(",\n".join(bar_texts))
    out.append("  ]")
    out.append("}")
    text = "\n".join(out) + "\n"
    assert json.loads(text) == document
    return text


def main():
    document = {"panels": panels(), "menubars": [menu_bar()]}
    text = render(document)
    if "--check" in sys.argv[1:]:
        current = TARGET.read_text(encoding="utf-8") if TARGET.exists() else ""
        if current != text:
            print(f"{TARGET} is not what tools/make_uir.py writes", file=sys.stderr)
            return 1
        return 0
    TARGET.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
