#!/usr/bin/python3
"""Drives the installed Korvel in a private X session (scripts/gui/session.sh) as a user and a
screen reader do, and checks what a Linux user meets in the first minute:
  - --help, --version and a bad option answer on the terminal without any display;
  - started from a folder without data, with files on the command line, the installed data serves
    (the document is coloured, the templates are listed), a missing file gets Open's error and
    the others open, and a DOS (CP866) file reads in Russian;
  - files dragged from a file manager (a stand-in program) and dropped on the window, and on a
    document, open in tabs.
  desktop_session.py PREFIX DRAG_SOURCE SOURCE_DIR
Screenshots go to $KORVEL_SHOTS when it is set. Exit 0 when every check holds."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

PREFIX, DRAG_SOURCE, SOURCE = sys.argv[1:4]
sys.path.insert(0, os.path.join(SOURCE, "scripts", "gui"))
import atspi  # noqa: E402  (the shared driver: find, walk, actions)
import pyatspi  # noqa: E402

KORVEL = os.path.join(PREFIX, "bin", "korvel")
SHOTS = os.environ.get("KORVEL_SHOTS")
RUSSIAN = "; Программа выводит приветствие\r\nmsg db 'Нажмите любую клавишу$'\r\n"
failures = []


def check(condition, what):
    print(("ok:   " if condition else "FAIL: ") + what, flush=True)
    if not condition:
        failures.append(what)


def wait_for(name, role=None, seconds=20):
    deadline = time.time() + seconds
    while time.time() < deadline:
        node = atspi.find(name, role)
        if node is not None and node.getState().contains(pyatspi.STATE_SHOWING):
            return node
        time.sleep(0.2)
    return None


def showing(role):
    app = atspi.application()
    if app is None:
        return []
    return [n for n, _ in atspi.walk(app)
            if n.getRoleName() == role and n.getState().contains(pyatspi.STATE_SHOWING)]


def press(node):
    act, names = atspi.actions(node)
    if act is not None and names:
        act.doAction(0)


def screenshot(name):
    path = os.path.join(tempfile.gettempdir(), name)
    subprocess.run(["import", "-window", "root", path], check=True)
    if SHOTS:
        os.makedirs(SHOTS, exist_ok=True)
        shutil.copy(path, os.path.join(SHOTS, name))
    return path


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def coloured_share(shot, box):
    """The share of clearly coloured (saturated) pixels in a part of a screenshot; plain text in
    the editor's black on white has none."""
    x, y, w, h = box
    result = subprocess.run(["convert", shot, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-colorspace", "HSL",
                             "-channel", "G", "-separate", "+channel", "-threshold", "40%",
                             "-format", "%[fx:mean]", "info:"], capture_output=True, text=True, check=True)
    return float(result.stdout)


def terminal_answers():
    no_display = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    work = tempfile.mkdtemp()
    run = lambda *args: subprocess.run([KORVEL, *args], cwd=work, env=no_display, capture_output=True, text=True,
                                       timeout=20)
    answer = run("--help")
    check(answer.returncode == 0 and answer.stdout.startswith("Usage: korvel [FILE]..."), "--help answers without a display")
    answer = run("--version")
    check(answer.returncode == 0 and answer.stdout.startswith("korvel "), "--version answers without a display")
    answer = run("--no-such-option", "a.asm")
    check(answer.returncode == 2 and "unknown option '--no-such-option'" in answer.stderr, "a bad option is told, exit 2")
    with open(os.path.join(work, "Settings.ini"), "w") as settings:
        settings.write("[Main]\nLanguage=Russian\n")
    answer = run("--help")
    check(answer.stdout.startswith("Использование: korvel"), "--help speaks the workspace's language")


def main():
    terminal_answers()

    work = tempfile.mkdtemp()  # no data of Korvel's here
    with open(os.path.join(work, "prog.asm"), "w") as prog:
        prog.write("; Print a greeting\r\n.model small\r\n.code\r\nstart:\r\n\tmov\tax, @data\r\n\tmov\tds, ax\r\n"
                   "\tmov\tah, 9\r\n\tint\t21h\r\n\tmov\tax, 4C00h\r\n\tint\t21h\r\nend start\r\n")
    dos_bytes = RUSSIAN.encode("cp866")
    with open(os.path.join(work, "dos.asm"), "wb") as dos:
        dos.write(dos_bytes)
    korvel = subprocess.Popen([KORVEL, "prog.asm", "missing.asm", "dos.asm"], cwd=work)
    try:
        error = wait_for("Cannot open file*", seconds=30)
        check(error is not None and "missing.asm" in error.name, "the missing file gets Open's error")
        screenshot("desktop-1-missing-file.png")
        ok = wait_for("OK", "push button")
        if ok is not None:
            press(ok)
        check(wait_for("dos.asm", "page tab") is not None and wait_for("prog.asm", "page tab", 2) is not None,
              "the other files open in tabs")
        check(wait_for("CP866", "push button") is not None, "the status bar shows the DOS file's encoding")
        editors = showing("text")
        texts = [e.queryText().getText(0, -1) for e in editors]
        check(any(t.replace("\n", "\r\n") == RUSSIAN for t in texts), "the DOS file reads in Russian")
        screenshot("desktop-2-cp866.png")

        # Clicked: a check box's toggle through AT-SPI is not the toolbar button's click.
        templates = wait_for("Templates", "check box")
        if templates is not None:
            x, y, w, h = extents(templates)
            subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1"], check=True)
        check(wait_for("Print a string", "list item") is not None and len(showing("list item")) >= 10,
              "the installed templates are listed")

        press(atspi.find("prog.asm", "page tab"))
        time.sleep(1)
        shot = screenshot("desktop-3-coloured.png")
        editor = [e for e in showing("text")][0]
        share = coloured_share(shot, extents(editor))
        check(share > 0.002, f"the document is coloured by the installed rules ({share:.4f} of the editor coloured)")

        for name, where in (("dropped.asm", "window"), ("dropped-on-text.asm", "text")):
            with open(os.path.join(work, name), "w") as dropped:
                dropped.write("\tnop\r\n")
            source = subprocess.Popen([DRAG_SOURCE, os.path.join(work, name)], stdout=subprocess.PIPE, text=True)
            time.sleep(2)
            # On the window: on a tab, which takes no drops itself; else on the document's text.
            x, y, w, h = extents(atspi.find("prog.asm", "page tab") if where == "window" else showing("text")[0])
            target = (x + w // 2, y + h // 2)
            subprocess.run(["xdotool", "mousemove", "80", "60", "mousedown", "1"], check=True)
            for step in range(1, 11):
                subprocess.run(["xdotool", "mousemove", str(80 + (target[0] - 80) * step // 10),
                                str(60 + (target[1] - 60) * step // 10)], check=True)
                time.sleep(0.1)
            subprocess.run(["xdotool", "mouseup", "1"], check=True)
            check(wait_for(name, "page tab", 10) is not None, f"a file dropped on the {where} opens")
            try:
                source.communicate(timeout=10)
            except subprocess.TimeoutExpired:
                source.kill()
        screenshot("desktop-4-dropped.png")
    finally:
        korvel.kill()
        korvel.wait()
    print(f"{len(failures)} check(s) failed" if failures else "all checks hold")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
