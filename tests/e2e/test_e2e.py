#!/usr/bin/python3
"""Drives the real ostrevane binary as a person would.

A private X server (Xvfb) with a window manager, the accessibility bus, and the program started in a
temporary folder holding the class list under test. xdotool clicks and types at the controls; the
accessibility tree (AT-SPI) tells what the fields, labels and message boxes show.

Run under a private session bus:  dbus-run-session -- /usr/bin/python3 test_e2e.py PATH/TO/ostrevane
"""
import ctypes
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

PROGRAM = None
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "classlists")
CAPTION = "Ostrevane课堂教学工具——抽签&倒计时程序"
TITLE = "Ostrevane"
SMALL_TITLE = "Ostrevane 小窗口"


def die_with_parent():
    """Children get SIGTERM if this runner is killed, so nothing outlives a run (Linux prctl)."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


class Desktop:
    """The X server, window manager and accessibility bus shared by every test; stopped at exit."""

    def __init__(self):
        self.processes = []
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x800x24",
                                 "-nolisten", "tcp"], pass_fds=[write_fd], preexec_fn=die_with_parent,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(xvfb)
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            display = pipe.readline().strip()
        if not display:
            raise RuntimeError("Xvfb did not start")
        os.environ["DISPLAY"] = ":" + display
        self.start(["openbox"])
        self.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        time.sleep(1.0)

    def start(self, command):
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   preexec_fn=die_with_parent)
        self.processes.append(process)
        return process

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()


def wait_for(predicate, timeout=10.0, interval=0.05, what="condition"):
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = predicate()
        except Exception:  # the tree changes under us while windows come and go
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(interval)


def steady(read, span):
    """What read() gives when it gives the same for span seconds; nothing if it changed meanwhile."""
    first = read()
    time.sleep(span)
    return first if read() == first else None


def seconds(time_text):
    hours, minutes, secs = (int(part) for part in time_text.split())
    return hours * 3600 + minutes * 60 + secs


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


class App:
    """One run of the program in a folder of its own."""

    def __init__(self, class_list=b"Ann\r\nBob\r\nCy\r\n", arguments=(), program=None, folder=None, settings=None,
                 environment=None):
        """folder: a temporary folder the caller keeps, to start the program again where it was (the class
        list and the remembered state both live in it)."""
        self.folder = folder or tempfile.TemporaryDirectory()
        self.own_folder = folder is None
        if class_list is not None:
            with open(os.path.join(self.folder.name, "student.txt"), "wb") as file:
                file.write(class_list)
        state = os.path.join(self.folder.name, "state")
        if settings is not None:
            # What an earlier run remembered, in this run's own state folder.
            os.makedirs(os.path.join(state, "ostrevane"), exist_ok=True)
            with open(os.path.join(state, "ostrevane", "settings"), "w", encoding="utf-8") as file:
                file.write(settings)
        # The menu asks the speech service for its voices: unless a test stands one in, an address where
        # none listens keeps the machine's own service from being started.
        variables = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                         LC_ALL="C.UTF-8", XDG_STATE_HOME=state,
                         SPEECHD_ADDRESS="unix_socket:" + os.path.join(self.folder.name, "no-speechd.sock"))
        variables.update(environment or {})
        self.process = subprocess.Popen([program or PROGRAM, *arguments], cwd=self.folder.name, env=variables,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, preexec_fn=die_with_parent)
        self.started = time.monotonic()

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait(10)
        self.process.stdout.close()
        self.process.stderr.close()
        if self.own_folder:
            self.folder.cleanup()

    # The accessibility tree of this process.
    def application(self):
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.get_process_id() == self.process.pid:
                return application
        return None

    def top_levels(self):
        application = self.application()
        return [child for child in application] if application else []

    def window(self):
        return wait_for(lambda: next((w for w in self.top_levels() if w.name == CAPTION), None),
                        what="the main window")

    def box(self):
        """The open message box: (title, text, the button that closes it: OK, or quit on an error)."""
        def find():
            for top in self.top_levels():
                if top.name == TITLE and top.getRoleName() in ("dialog", "alert", "window", "filler") \
                        and showing(top):
                    labels = [c.name for c in walk(top) if c.getRoleName() == "label" and c.name]
                    buttons = [c for c in walk(top) if c.getRoleName() == "push button"]
                    if labels and buttons:
                        closing = [b for b in buttons if b.name in ("退出", "确定")] or buttons
                        return top.name, "\n".join(labels), closing[0]
            return None
        return wait_for(find, timeout=15, what="a message box")

    def has_box(self):
        # A box built ahead and not yet open is in the tree too, but not showing.
        return any(top.name == TITLE and showing(top) for top in self.top_levels())

    def control(self, name):
        """A control by its name: the fields by their unit, the labels by where they stand."""
        window = self.window()
        children = list(walk(window))
        if name in ("h", "m", "s"):
            unit = {"h": "时", "m": "分", "s": "秒"}[name]
            return next(c for c in children if c.getRoleName() == "text" and c.name == unit)
        if name.startswith("Command"):
            caption = {"Command1": "开始/停止", "Command2": "复位", "Command4": "抽签"}[name]
            return next(c for c in children if c.getRoleName() == "push button" and c.name == caption)
        # Labels, by their place in the window (pixels from its top-left corner).
        corner = {"Label4": (8, 8), "Label1": (56, 40), "Label3": (560, 40), "Label2": (472, 80)}[name]
        origin = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        for child in children:
            if child.getRoleName() == "label":
                extents = child.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                if (extents.x - origin.x, extents.y - origin.y) == corner:
                    return child
        raise AssertionError("no control " + name)

    def text(self, name):
        control = self.control(name)
        if control.getRoleName() == "text":
            return control.queryText().getText(0, -1)
        return control.name

    def time(self):
        return " ".join(self.text(name) for name in ("h", "m", "s"))

    def locked(self, name):
        return self.control(name).getState().contains(pyatspi.STATE_READ_ONLY)

    # A person's hands.
    def point_at(self, accessible, dx=None, dy=None):
        extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x = extents.x + (extents.width // 2 if dx is None else dx)
        y = extents.y + (extents.height // 2 if dy is None else dy)
        # No --sync: it waits for the pointer to move, forever when it is already there.
        xdotool("mousemove", x, y)
        time.sleep(0.05)

    def click(self, name):
        self.point_at(self.control(name))
        xdotool("click", 1)
        time.sleep(0.15)

    def double_click(self, name=None):
        if name is None:  # the window's own background, below Label4 and left of Label1
            self.point_at(self.window(), 20, 150)
        else:
            self.point_at(self.control(name))
        xdotool("click", "--repeat", 2, "--delay", 80, 1)
        time.sleep(0.3)

    def type_into(self, name, text):
        self.click(name)
        xdotool("key", "ctrl+a")
        xdotool("type", "--delay", 30, "--", text)
        time.sleep(0.1)

    def settled_name(self):
        """The draw label once a draw has ended: two seconds after the click, and still for a while."""
        clicked = time.monotonic()
        last, since = None, time.monotonic()
        while time.monotonic() - clicked < 60:
            value = self.text("Label2")
            if value != last:
                last, since = value, time.monotonic()
            elif time.monotonic() - clicked > 2.5 and time.monotonic() - since > 1.0:
                return value
            time.sleep(0.05)
        raise AssertionError("the draw did not settle")

    def small_window(self):
        return wait_for(lambda: next((w for w in self.top_levels() if w.name == SMALL_TITLE and showing(w)), None),
                        what="the small window")

    def small_labels(self):
        """The small window's time and name, as its labels show them."""
        labels = [c.name for c in walk(self.small_window()) if c.getRoleName() == "label"]
        time_text = next(text for text in labels if re.fullmatch(r"\d+:\d\d:\d\d", text))
        others = [text for text in labels if text != time_text]
        return time_text, others[0] if others else ""

    def choose_from_menu(self, *path):
        """Opens the window's own menu on its background and goes down it with the arrow key to the item
        that reads the first text, into its submenu with the right arrow to the next text and so on, then
        presses Enter. A popup menu is not in the tree under its window: the item that takes the focus is
        known from the focus event."""
        focused = []

        def on_focus(event):
            if event.detail1:
                focused.append(event.source.name.split("\t")[0])

        def focus_after(count):
            context = GLib.MainContext.default()
            deadline = time.monotonic() + 10
            while len(focused) <= count and time.monotonic() < deadline:
                while context.pending():
                    context.iteration(False)
                time.sleep(0.02)
            return focused[-1] if len(focused) > count else None

        pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
        try:
            self.point_at(self.window(), 20, 150)
            xdotool("click", 3)
            time.sleep(0.5)
            for depth, text in enumerate(path):
                # A submenu opens with the focus on its first item.
                found = depth > 0 and focused and focused[-1] == text
                for _ in range(30):
                    if found:
                        break
                    seen = len(focused)
                    xdotool("key", "Down")
                    found = focus_after(seen) == text
                if not found:
                    raise AssertionError(f"no menu item {text}; went past {focused}")
                if depth + 1 < len(path):
                    seen = len(focused)
                    xdotool("key", "Right")
                    focus_after(seen)
            xdotool("key", "Return")
            time.sleep(0.3)
        finally:
            pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")

    def table(self, window, columns):
        """The rows of the window's table of so many columns, as texts."""
        cells = next(c.queryTable() for c in walk(window)
                     if c.getRoleName() == "table" and c.queryTable().nColumns == columns)
        return [[cells.getAccessibleAt(row, column).name for column in range(cells.nColumns)]
                for row in range(cells.nRows)]

    def shown_window(self, title):
        return wait_for(lambda: next((w for w in self.top_levels() if w.name == title and showing(w)), None),
                        timeout=30, what="the window " + title)

    def press(self, window, role, name):
        """Clicks the control of the role and name in the window."""
        self.point_at(next(c for c in walk(window) if c.getRoleName() == role and c.name == name))
        xdotool("click", 1)
        time.sleep(0.2)

    def names_shown(self, window):
        """A names window's line over the names, and its cells, each a list of its lines."""
        labels = [c.name for c in walk(window) if c.getRoleName() == "label" and showing(c)]
        return labels[0], [label.split("\n") for label in labels[1:]]

    def close_window(self):
        """Closes the window as its title bar's close box would (the window manager's Alt+F4), and gives the
        program's exit status."""
        window = wait_for(lambda: subprocess.run(["xdotool", "search", "--name", "^" + CAPTION + "$"],
                                                 capture_output=True, text=True).stdout.split(), what="its X window")
        xdotool("windowactivate", "--sync", window[-1])
        xdotool("key", "alt+F4")
        return self.process.wait(30)

    def press_box_button(self):
        _, _, button = self.box()
        self.point_at(button)
        xdotool("click", 1)
        wait_for(lambda: not self.has_box(), what="the box to close")


class StandInSpeechService:
    """Answers speech-dispatcher's protocol on a socket of its own, with one Mandarin voice, and keeps what
    it is asked to say."""

    def __init__(self, folder):
        self.path = os.path.join(folder, "speechd.sock")
        self.spoken = []
        self.commands = []
        self.server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.server.bind(self.path)
        self.server.listen()
        threading.Thread(target=self.accept, daemon=True).start()

    def accept(self):
        while True:
            try:
                client, _ = self.server.accept()
            except OSError:
                return
            threading.Thread(target=self.serve, args=(client,), daemon=True).start()

    def serve(self, client):
        with client, client.makefile("rb") as lines:
            text = None
            for raw in lines:
                line = raw.decode("utf-8").rstrip("\r\n")
                if text is not None:
                    if line == ".":
                        self.spoken.append("\n".join(text))
                        text = None
                        client.sendall(b"225-%d\r\n225 OK MESSAGE QUEUED\r\n" % len(self.spoken))
                    else:
                        text.append(line[1:] if line.startswith("..") else line)
                    continue
                command = line.upper()
                self.commands.append(command)
                if command == "SPEAK":
                    text = []
                    client.sendall(b"230 OK RECEIVING DATA\r\n")
                elif command.startswith("LIST SYNTHESIS_VOICES"):
                    client.sendall("249-Chinese (Mandarin)\tcmn\tnone\r\n249-English\ten\tnone\r\n"
                                   "249 OK VOICE LIST SENT\r\n".encode())
                elif command == "QUIT":
                    client.sendall(b"231 HAPPY HACKING\r\n")
                    return
                else:
                    client.sendall(b"200 OK\r\n")

    def close(self):
        self.server.close()


class Announcements:
    """What screen readers are told: the names the label of no size takes, as the accessibility bus sends
    each change of name (Qt 6.4 has no announcement event, and sends nothing for an alert on a label)."""

    KIND = "object:property-change:accessible-name"

    def __init__(self, pid):
        self.pid = pid
        self.told = []
        pyatspi.Registry.registerEventListener(self.heard, self.KIND)

    def heard(self, event):
        try:
            if event.source.get_process_id() != self.pid:
                return
            # A box's labels are of no size too until it is laid out: the window's own label is the one.
            if event.source.parent.name != CAPTION:
                return
            extents = event.source.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            if (extents.width, extents.height) == (0, 0):
                self.told.append(event.source.name)
        except Exception:  # the source may be gone already
            pass

    def close(self):
        pyatspi.Registry.deregisterEventListener(self.heard, self.KIND)


def pump(seconds):
    """Lets the accessibility bus deliver events for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def walk(accessible):
    for child in accessible:
        if child is None:
            continue
        yield child
        yield from walk(child)


class EndToEnd(unittest.TestCase):
    def start(self, class_list=b"Ann\r\nBob\r\nCy\r\n"):
        app = App(class_list)
        self.addCleanup(app.close)
        app.window()
        return app

    def test_opens_with_five_minutes_and_its_caption(self):
        app = self.start()
        self.assertEqual(app.time(), "0 5 0")
        self.assertEqual(app.window().name, CAPTION)
        self.assertEqual(app.text("Label3"), "看谁最幸运？")
        wait_for(lambda: app.text("Label4") != "", timeout=30, what="the clock line")
        self.assertRegex(app.text("Label4"), r"\d\d:\d\d:\d\d$")

    def test_typed_time_is_normalized_when_focus_leaves(self):
        app = self.start()
        for field, typed, shown in (("m", "abc", "0"), ("h", "99", "23"), ("s", "-7", "0"), ("m", "12.9", "12")):
            with self.subTest(field=field, typed=typed):
                app.type_into(field, typed)
                self.assertEqual(app.text(field), typed)
                xdotool("key", "Tab")
                wait_for(lambda: app.text(field) == shown, timeout=30, what=f"{field} to read {shown}")

    # The exact seconds are the logic's tests' business, on a manual clock; here the real program only has to
    # get there, however busy the machine: every bound is generous and nothing needs a tick to be seen.
    def test_countdown_to_the_alarm(self):
        app = self.start()
        app.type_into("m", "0")
        app.type_into("s", "3")
        app.click("Command1")
        wait_for(lambda: app.locked("s"), timeout=30, what="the fields to lock")
        seen = []
        deadline = time.monotonic() + 60
        while not app.has_box() and time.monotonic() < deadline:
            value = app.text("s")
            if not seen or seen[-1] != value:
                seen.append(value)
            time.sleep(0.05)
        # Counting down, never up, to 0.
        self.assertEqual(seen[-1], "0")
        self.assertEqual([int(value) for value in seen], sorted((int(value) for value in seen), reverse=True))
        title, text, _ = app.box()
        self.assertEqual((title, text), (TITLE, "时间到！"))
        self.assertTrue(app.locked("h"))  # locked until the box is closed
        app.press_box_button()
        wait_for(lambda: not (app.locked("h") or app.locked("m") or app.locked("s")), timeout=30,
                 what="the fields to unlock")
        self.assertEqual(app.time(), "0 0 0")

    def test_pause_and_restart(self):
        app = self.start()
        app.click("Command1")
        wait_for(lambda: app.time() != "0 5 0", timeout=30, what="the first tick")
        app.click("Command1")
        paused = wait_for(lambda: steady(app.time, 1.5), timeout=60, what="the countdown to pause")
        self.assertTrue(app.locked("m"))
        app.click("Command1")
        wait_for(lambda: app.time() != paused, timeout=30, what="the countdown to go on")
        self.assertLess(seconds(app.time()), seconds(paused))

    def test_reset_mid_run(self):
        app = self.start()
        app.type_into("h", "1")
        app.type_into("m", "0")
        app.click("Command1")
        wait_for(lambda: app.time().startswith("0 59 "), timeout=30, what="a tick")
        app.click("Command2")
        wait_for(lambda: app.time() == "0 5 0", timeout=30, what="the reset")
        self.assertFalse(app.locked("m"))
        time.sleep(1.3)
        self.assertEqual(app.time(), "0 5 0")

    def test_draws_never_repeat_until_reset(self):
        names = ["Ann", "Bob", "Cy"]
        app = self.start(("\r\n".join(names) + "\r\n").encode())
        winners = []
        for _ in names:
            app.click("Command4")
            winners.append(app.settled_name())
        self.assertEqual(sorted(winners), names)
        app.click("Command2")
        wait_for(lambda: app.text("Label2") == "", timeout=30, what="the draw label to empty")
        app.click("Command4")
        self.assertIn(app.settled_name(), names)

    def test_credits_on_the_background_only(self):
        app = self.start()
        app.double_click("Label3")
        self.assertFalse(app.has_box())
        app.double_click("Label2")
        self.assertFalse(app.has_box())
        app.double_click()
        title, text, _ = app.box()
        self.assertEqual(title, TITLE)
        self.assertRegex(text, r"^程序设计 .+ \d{4}\.\d{2}\.\d{2}$")
        app.press_box_button()
        self.assertEqual(app.time(), "0 5 0")

    def test_a_workbook_given_as_the_list(self):
        names = {"王小明", "李华", "Zoë Müller"}
        for made_by in ("openpyxl", "libreoffice"):
            with self.subTest(made_by=made_by):
                workbook = os.path.join(FIXTURES, f"header_chinese.{made_by}.xlsx")
                app = App(None, arguments=[workbook])
                try:
                    app.window()
                    app.click("Command4")
                    self.assertIn(app.settled_name(), names)
                finally:
                    app.close()

    def test_a_student_txt_saved_from_excel_as_a_table(self):
        # Excel's 另存为 Unicode text: tab-separated, a title, a heading, student numbers and a note under it.
        with open(os.path.join(FIXTURES, "excel_unicode.txt"), "rb") as file:
            app = self.start(class_list=file.read())
        drawn = []
        for _ in range(5):
            app.click("Command4")
            drawn.append(app.settled_name())
        self.assertEqual(sorted(drawn), sorted(["张三", "李四", "王小明", "欧阳娜娜", "赵敏"]))

    def test_the_small_window_draws_without_taking_the_focus(self):
        app = self.start()
        # The key goes to the window that has the keyboard: the program's, once clicked.
        app.click("Label3")
        xdotool("key", "F10")
        self.assertIsNone(app.process.poll())
        small = app.small_window()
        self.assertFalse(any(top.name == CAPTION and showing(top) for top in app.top_levels()))
        self.assertEqual(app.small_labels(), ("0:05:00", ""))
        small_id = wait_for(lambda: subprocess.run(["xdotool", "search", "--name", "^" + SMALL_TITLE + "$"],
                                                   capture_output=True, text=True).stdout.split(), what="its X window")
        state = subprocess.run(["xprop", "-id", small_id[-1], "_NET_WM_STATE"], capture_output=True, text=True).stdout
        self.assertIn("_NET_WM_STATE_ABOVE", state)
        # Another program has the keyboard, as a slide show has it.
        slides = desktop.start(["xmessage", "-name", "slides", "-geometry", "600x300+0+300", "slides"])
        self.addCleanup(slides.terminate)
        slides_id = wait_for(lambda: subprocess.run(["xdotool", "search", "--classname", "^slides$"],
                                                    capture_output=True, text=True).stdout.split(), what="the slides")[-1]
        xdotool("windowactivate", "--sync", slides_id)
        focused = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True).stdout.strip()
        button = next(c for c in walk(small) if c.getRoleName() == "push button" and c.name == "抽签")
        app.point_at(button)
        xdotool("click", 1)
        wait_for(lambda: app.small_labels()[1] in ("Ann", "Bob", "Cy"), timeout=30, what="a name drawn small")
        time.sleep(2.5)
        self.assertIn(app.small_labels()[1], ("Ann", "Bob", "Cy"))
        self.assertEqual(subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True).stdout.strip(),
                         focused)
        self.assertEqual(subprocess.run(["xdotool", "getactivewindow"], capture_output=True, text=True).stdout.strip(),
                         slides_id)
        # Back to the full window, which shows the same draw.
        drawn = app.small_labels()[1]
        back = next(c for c in walk(small) if c.getRoleName() == "push button" and c.name == "返回")
        app.point_at(back)
        xdotool("click", 1)
        wait_for(lambda: app.text("Label2") == drawn, timeout=30, what="the full window with the same name")

    def test_time_up_over_the_small_window(self):
        app = self.start()
        app.type_into("m", "0")
        app.type_into("s", "2")
        app.click("Label3")
        xdotool("key", "F10")
        small = app.small_window()
        start = next(c for c in walk(small) if c.getRoleName() == "push button" and c.name == "开始/停止")
        app.point_at(start)
        xdotool("click", 1)
        title, text, _ = app.box()
        self.assertEqual((title, text), (TITLE, "时间到！"))
        app.press_box_button()
        # The box was the last window the program had on the screen but the small one: it still runs.
        time.sleep(1)
        self.assertIsNone(app.process.poll())
        self.assertEqual(app.small_labels()[0], "0:00:00")

    def test_draws_remembered_from_the_last_lesson(self):
        names = ["Ann", "Bob", "Cy", "Dee", "Eve", "Fay", "Gus", "Hal"]
        class_list = ("\r\n".join(names) + "\r\n").encode()
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        app = App(class_list, folder=folder)
        self.addCleanup(app.close)
        app.window()
        app.choose_from_menu("跨课不重复")
        earlier = []
        for _ in range(4):
            app.click("Command4")
            earlier.append(app.settled_name())
        # 复位 makes everybody drawable in this lesson, and leaves the round across lessons as it was.
        app.click("Command2")
        self.assertEqual(app.close_window(), 0)

        # The next lesson, on the same computer, from a copy of the class's folder at another place (another
        # drive letter, a renamed folder): the same class, its round and its draws.
        elsewhere = tempfile.TemporaryDirectory()
        self.addCleanup(elsewhere.cleanup)
        app = App(class_list, folder=elsewhere, environment={"XDG_STATE_HOME": os.path.join(folder.name, "state")})
        self.addCleanup(app.close)
        app.window()
        app.choose_from_menu("抽签记录…")
        title = "抽签记录 - " + os.path.basename(elsewhere.name)
        history = wait_for(lambda: next((w for w in app.top_levels() if w.name == title and showing(w)),
                                        None), what="the history window")
        counts = {row[0]: row[1] for row in app.table(history, 3) if row[0]}
        self.assertEqual(counts, {name: "1" if name in earlier else "0" for name in names})
        self.assertEqual([row[1] for row in app.table(history, 2)], earlier[::-1])
        app.point_at(next(c for c in walk(history) if c.getRoleName() == "push button" and c.name == "关闭"))
        xdotool("click", 1)
        wait_for(lambda: not showing(history), what="the history window to close")
        # The fair round goes on: the others first, then everybody again, which the prompt says.
        later = []
        for _ in range(len(names) - len(earlier)):
            app.click("Command4")
            later.append(app.settled_name())
        self.assertEqual(sorted(later), sorted(set(names) - set(earlier)))
        self.assertNotEqual(app.text("Label3"), "新一轮开始了")
        app.click("Command4")
        self.assertIn(app.settled_name(), names)
        self.assertEqual(app.text("Label3"), "新一轮开始了")

    def test_todays_class_windows(self):
        names = ["Ann", "Bob", "Cy", "Dee", "Eve", "Fay", "Gus", "Hal", "Ivy", "Jo"]
        others = [name for name in names if name != "Cy"]
        # Each row: what is done (marks away, menu choices, the draw button, the groups' choice), the window
        # that shows the names, the line over them, the groups' sizes (none: a numbered list), and the names
        # every cell together holds (or so many of the class, all different).
        for what, settings, steps, title, summary, sizes, shown in (
                ("Cy away today, then the whole class in order", "",
                 [("away", "Cy"), ("menu", "一次抽几人", "全班顺序"), ("draw",)],
                 "抽签结果", "全班顺序，共 9 人", None, others),
                ("three drawn at once", "", [("menu", "一次抽几人", "3 人"), ("draw",)],
                 "抽签结果", "抽出 3 人", None, 3),
                ("groups of four from ten", "grouping=count,2\n",
                 [("menu", "随机分组…"), ("choice", "每组人数"), ("number", "每组人数", "4")],
                 "随机分组", "10 人，分成 3 组", [4, 3, 3], names),
        ):
            with self.subTest(what=what):
                app = App(("\r\n".join(names) + "\r\n").encode(), settings=settings)
                try:
                    app.window()
                    for step in steps:
                        if step[0] == "away":
                            app.choose_from_menu("今日缺席…")
                            away = app.shown_window("今日缺席 — " + os.path.basename(app.folder.name))
                            row = next(c for c in walk(away) if c.getRoleName() == "list item" and c.name == step[1])
                            # Picked, then marked from the keyboard.
                            app.point_at(row)
                            xdotool("click", 1)
                            xdotool("key", "space")
                            wait_for(lambda: "今天缺席 1 人。明天自动清除。" in
                                     [c.name for c in walk(away) if c.getRoleName() == "label"], what="the note")
                            self.assertTrue(row.getState().contains(pyatspi.STATE_CHECKED))
                            app.press(away, "push button", "关闭")
                            wait_for(lambda: not showing(away), what="the away window to close")
                        elif step[0] == "menu":
                            app.choose_from_menu(*step[1:])
                        elif step[0] == "draw":
                            app.click("Command4")
                        elif step[0] == "choice":
                            app.press(app.shown_window(title), "radio button", step[1])
                        elif step[0] == "number":
                            number = next(c for c in walk(app.shown_window(title))
                                          if c.getRoleName() == "spin button" and c.name == step[1])
                            app.point_at(number)
                            xdotool("click", 1)
                            xdotool("key", "ctrl+a")
                            xdotool("type", step[2])
                            xdotool("key", "Return")
                    window = app.shown_window(title)
                    line, cells = wait_for(lambda: (lambda seen: seen if seen[0] == summary else None)(
                        app.names_shown(window)), timeout=30, what=summary)
                    if sizes is None:
                        self.assertEqual([cell[0].split(". ", 1)[0] for cell in cells],
                                         [str(number) for number in range(1, len(cells) + 1)])
                        got = [cell[0].split(". ", 1)[1] for cell in cells]
                        copied = "".join(cell[0] + "\n" for cell in cells)
                    else:
                        self.assertEqual([cell[0] for cell in cells], [f"第{i}组" for i in range(1, len(sizes) + 1)])
                        self.assertEqual([len(cell) - 1 for cell in cells], sizes)
                        got = [name for cell in cells for name in cell[1:]]
                        copied = "".join(cell[0] + "：" + "、".join(cell[1:]) + "\n" for cell in cells)
                    if isinstance(shown, int):
                        self.assertEqual(len(set(got)), shown)
                        self.assertLessEqual(set(got), set(names))
                    else:
                        self.assertEqual(sorted(got), sorted(shown))
                    # 复制: what the window shows, on the clipboard for another program.
                    app.press(window, "push button", "复制")
                    self.assertEqual(wait_for(lambda: subprocess.run(
                        ["xclip", "-o", "-selection", "clipboard"], capture_output=True, text=True,
                        timeout=10).stdout, what="the clipboard"), copied)
                finally:
                    app.close()

    def test_a_data_folder_beside_the_program_is_used_instead(self):
        beside = tempfile.TemporaryDirectory()
        self.addCleanup(beside.cleanup)
        program = shutil.copy(PROGRAM, beside.name)
        os.mkdir(os.path.join(beside.name, "ostrevane-data"))
        app = App(program=program)
        self.addCleanup(app.close)
        app.window()
        app.click("Command4")
        drawn = app.settled_name()
        self.assertEqual(app.close_window(), 0)
        with open(os.path.join(beside.name, "ostrevane-data", "history"), encoding="utf-8") as file:
            self.assertIn(drawn, file.read())
        self.assertFalse(os.path.exists(os.path.join(app.folder.name, "state", "ostrevane", "history")))

    def test_a_drawn_name_is_read_aloud_and_told_to_screen_readers(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        speech = StandInSpeechService(folder.name)
        self.addCleanup(speech.close)
        # Reading aloud was turned on in an earlier run.
        app = App(b"Ann\r\nBob\r\n", settings="readAloud=1\n",
                  environment={"SPEECHD_ADDRESS": "unix_socket:" + speech.path})
        self.addCleanup(app.close)
        app.window()
        announcements = Announcements(app.process.pid)
        self.addCleanup(announcements.close)
        app.type_into("m", "0")
        app.type_into("s", "3")
        app.click("Command4")
        drawn = app.settled_name()
        wait_for(lambda: speech.spoken, timeout=30, what="the name to be said")
        self.assertIn("SET SELF LANGUAGE ZH", speech.commands)
        app.click("Command1")
        app.box()
        pump(2)
        # Said once, and told once: the rolling names never, the seconds of the countdown never.
        self.assertEqual(speech.spoken, [drawn])
        self.assertEqual(announcements.told, [drawn, "时间到！"])

    def test_bad_class_list_ends_with_a_message(self):
        for what, class_list, says in (("missing", None, "找不到"), ("1002 lines", b"x\r\n" * 1002, "1001")):
            with self.subTest(what=what):
                app = App(class_list)
                try:
                    title, text, _ = app.box()
                    self.assertEqual(title, TITLE)
                    self.assertIn(says, text)
                    self.assertIn(os.path.join(app.folder.name, "student.txt"), text)
                    self.assertFalse(any(top.name == CAPTION for top in app.top_levels()))
                    app.press_box_button()
                    self.assertEqual(app.process.wait(10), 1)
                    self.assertIn(says, app.process.stderr.read().decode())
                finally:
                    app.close()

    def test_a_global_key_draws_over_another_program_and_leaves_it_the_keyboard(self):
        app = App(settings="globalKeys=1\n")
        self.addCleanup(app.close)
        app.window()
        slides = desktop.start(["xmessage", "-name", "slides", "-geometry", "600x300+0+300", "slides"])
        self.addCleanup(slides.terminate)
        slides_id = wait_for(lambda: subprocess.run(["xdotool", "search", "--classname", "^slides$"],
                                                    capture_output=True, text=True).stdout.split(), what="the slides")[-1]
        xdotool("windowactivate", "--sync", slides_id)
        focused = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True).stdout.strip()
        xdotool("key", "ctrl+alt+d")
        wait_for(lambda: app.text("Label2") in ("Ann", "Bob", "Cy"), timeout=30, what="a name drawn")
        self.assertEqual(subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True).stdout.strip(),
                         focused)

    def test_full_screen_on_the_second_screen_chosen_before(self):
        # A desktop of its own with two screens, each with its window manager; the choice of the second
        # remembered for this pair of screens, as 全屏显示's submenu leaves it.
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x800x24", "-screen", "1",
                                 "1024x768x24", "-nolisten", "tcp"], pass_fds=[write_fd], preexec_fn=die_with_parent,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            display = ":" + pipe.readline().strip()
        processes = [xvfb] + [subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=f"{display}.{screen}"),
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                               preexec_fn=die_with_parent) for screen in (0, 1)]
        self.addCleanup(lambda: [(process.terminate(), process.wait(5)) for process in reversed(processes)])
        time.sleep(0.5)
        app = App(settings="screen.screen 1+screen 2=screen 2\n", environment={"DISPLAY": display})
        self.addCleanup(app.close)
        second = dict(os.environ, DISPLAY=display + ".1")

        def on_second(*args):
            return subprocess.run(["xdotool", *args], env=second, capture_output=True, text=True, timeout=30).stdout

        window = wait_for(lambda: on_second("search", "--onlyvisible", "--screen", "1", "--name", "^" + CAPTION).split(),
                          timeout=30, what="the window on the second screen")[0]
        on_second("windowactivate", "--sync", window)
        on_second("key", "F11")
        wait_for(lambda: "WIDTH=1024\nHEIGHT=768" in on_second("getwindowgeometry", "--shell", window), timeout=30,
                 what="full screen over the second screen")


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    desktop = Desktop()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        import pyatspi  # after the X server and the accessibility bus are up
        from gi.repository import GLib
        result = unittest.main(exit=False, verbosity=2).result
    finally:
        desktop.stop()
    sys.exit(0 if result.wasSuccessful() else 1)
