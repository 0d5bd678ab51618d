#!/usr/bin/python3
"""Drives the real ostrevane.exe under Wine as a person would.

Each test starts the program in a temporary folder holding the class list under test, with an APPDATA of its
own (so nothing one test remembers reaches another), and works it through the test driver
(ostrevane_driver.exe, also under Wine): it types into the fields, moves the focus, presses the buttons,
reads the controls and answers the message boxes. One check looks at the screen itself.

Needs an X server in DISPLAY (scripts/windows-test starts one; without it this starts its own Xvfb).
    test_e2e_win32.py PATH/TO/ostrevane.exe PATH/TO/ostrevane_driver.exe
"""
import codecs
import ctypes
import datetime
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
WINE_RUN = os.path.join(ROOT, "scripts", "wine-run")
PROGRAM = None
DRIVER = None

CAPTION = "Ostrevane课堂教学工具——抽签&倒计时程序"
TITLE = "Ostrevane"
NAMES = ["张三", "李四", "王五", "Ann & Bob"]
OTHER_NAMES = ["赵六", "钱七"]
FIXTURES = os.path.join(ROOT, "tests", "fixtures", "classlists")
# The names in the workbook fixtures header_chinese.*.xlsx, written by two spreadsheet programs.
WORKBOOK_NAMES = ["王小明", "李华", "Zoë Müller"]

# "选择名单…" and "退出" in the class list error box: buttons of a task dialog, not IDOK and IDCANCEL.
CHOOSE_BUTTON = 100
QUIT_BUTTON = 101
# The title of the Open dialog that chooses a class list.
CHOOSER_TITLE = "选择班级名单"
# Its file name box (cmb13 of the system's dialog template).
CHOOSER_FILE_NAME = 1148

# Dialog control IDs, as the layout table gives them.
ID = {"h": 1001, "m": 1002, "s": 1003, "Command1": 1101, "Command2": 1102, "Command4": 1104,
      "Label1": 1201, "Label2": 1202, "Label3": 1203, "Label4": 1204,
      "smallTime": 1301, "smallName": 1302, "smallStartStop": 1311, "smallDraw": 1312, "smallBack": 1313}
SMALL_TITLE = "Ostrevane 小窗口"
FIELDS = ("h", "m", "s")
# Client-area pixels at 96 dpi (twips / 15).
CLIENT_SIZE = (857, 284)
FIELD_RECT = {"h": (48, 76, 113, 105), "m": (168, 76, 113, 105), "s": (288, 76, 113, 105)}
# Where an edit clips its text, from each side of the field: its 2-pixel sunken edge, the program's 2-pixel
# margin, and the edit's own pixel.
FIELD_INSET = 5
BACKGROUND_POINT = (20, 150)  # below the clock line, left of the fields
LABEL_POINTS = {"Label2": (644, 128), "Label1": (100, 50)}
# Where items stand in the window's menu, counted up from its last (全局快捷键): Wine's menus cannot be read
# from another program, so the test goes there with the arrow keys as a person would.
MENU_ITEMS_FROM_THE_END = {"抽签记录…": 4, "跨课不重复": 6, "随机分组…": 7, "今日缺席…": 9}
# Today's class: the windows' titles and their controls' IDs (away_window.h, names_window.h).
AWAY_TITLE = "今日缺席 — "
RESULTS_TITLE = "抽签结果"
GROUPS_TITLE = "随机分组"
AWAY_ID = {"note": 10, "list": 11, "close": 2}
NAMES_ID = {"summary": 10, "names": 11, "bySize": 12, "byCount": 13, "number": 15, "copy": 17, "export": 18,
            "close": 20}
TEN_NAMES = ["张三", "李四", "王五", "赵六", "钱七", "孙八", "周九", "吴十", "郑一", "冯二"]


def die_with_parent():
    """Children get SIGTERM if this runner is killed, so nothing outlives a run (Linux prctl)."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


# Long enough that only a broken program runs out of it, on a busy machine too: every timed check waits for
# its condition rather than asserting how soon it came. Exact timing is the shared logic's tests' business.
PATIENCE = 30.0


def wait_for(predicate, timeout=PATIENCE, interval=0.05, what="condition"):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(interval)


def quoted(word):
    word = str(word)
    if word and not any(c in word for c in ' \t"\\'):
        return word
    return '"' + word.replace("\\", "\\\\").replace('"', '\\"') + '"'


def unescaped(line):
    """The driver prints a line break as \\n and a backslash as \\\\."""
    out, i = [], 0
    while i < len(line):
        if line[i] == "\\" and i + 1 < len(line):
            out.append("\n" if line[i + 1] == "n" else line[i + 1])
            i += 2
        else:
            out.append(line[i])
            i += 1
    return "".join(out)


def run_driver_once(*words, timeout=60):
    """One command in a driver of its own: (exit status, output lines, error text). Its output goes to
    files, not pipes: a Wine program may start Wine's own helpers, which outlive it and would hold a pipe
    open until they end."""
    with tempfile.TemporaryFile() as output, tempfile.TemporaryFile() as errors:
        status = subprocess.run([WINE_RUN, DRIVER, *map(str, words)], stdout=output, stderr=errors,
                                timeout=timeout, preexec_fn=die_with_parent).returncode
        output.seek(0)
        errors.seek(0)
        lines = [unescaped(line) for line in output.read().decode("utf-8").splitlines()]
        return status, lines, errors.read().decode("utf-8", "replace")


class Driver:
    """One driver process reading commands from a pipe and answering each as it comes."""

    def __init__(self):
        self.errors = tempfile.TemporaryFile()
        self.process = subprocess.Popen([WINE_RUN, DRIVER], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=self.errors, preexec_fn=die_with_parent)

    def __call__(self, *words, lines=1):
        self.process.stdin.write((" ".join(map(quoted, words)) + "\n").encode("utf-8"))
        self.process.stdin.flush()
        answers = []
        for _ in range(lines):
            line = self.process.stdout.readline()
            if not line:  # the driver stops at the first command that fails
                self.process.wait(10)
                self.errors.seek(0)
                raise AssertionError("driver: " + self.errors.read().decode("utf-8", "replace").strip())
            answers.append(unescaped(line.decode("utf-8").rstrip("\n")))
        return answers[0] if lines == 1 else answers

    def close(self):
        self.process.stdin.close()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.process.stdout.close()
        self.errors.close()


class App:
    """One run of the program in a folder of its own, with its driver."""

    def __init__(self, class_list=("\r\n".join(NAMES) + "\r\n").encode("gbk"), arguments=(), folder=None,
                 appdata=None, program=None):
        """folder: a temporary folder the caller keeps, to start the program again in it; appdata: the
        folder the program takes for %APPDATA%, by default one of its own, so that no test meets the classes
        another remembered."""
        self.own_folder = folder is None
        self.folder = folder or tempfile.TemporaryDirectory(prefix="ostrevane-e2e-")
        if class_list is not None:
            with open(os.path.join(self.folder.name, "student.txt"), "wb") as file:
                file.write(class_list)
        self.output = tempfile.TemporaryFile()
        self.errors = tempfile.TemporaryFile()
        self.own_appdata = tempfile.TemporaryDirectory(prefix="ostrevane-e2e-appdata-") if appdata is None else None
        self.appdata = appdata or self.own_appdata.name
        command = [WINE_RUN, DRIVER, "run", "APPDATA", windows_path(self.appdata), windows_path(program or PROGRAM),
                   *arguments]
        self.process = subprocess.Popen(command, cwd=self.folder.name, stdout=self.output, stderr=self.errors,
                                        preexec_fn=die_with_parent)
        self.driver = Driver()

    def __enter__(self):
        return self

    def __exit__(self, *error):
        self.close()

    def wait_window(self):
        try:
            self.driver("wait-window", CAPTION, 60000)
        except AssertionError as error:
            # What the program did instead, for a failure on a machine nobody can look at.
            status = self.process.poll()
            raise AssertionError(f"{error}; the program {'runs' if status is None else f'ended with {status}'}"
                                 f", its errors: {self.error_text().strip()!r}") from None

    def close(self):
        if self.folder is None:
            return
        self.driver.close()
        if self.process.poll() is None:
            # Closed as a person would, so the next program meets a server with nothing half torn down; killed
            # only if it will not go.
            try:
                run_driver_once("close-window", timeout=30)
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
        self.process.wait(30)
        self.output.close()
        self.errors.close()
        if self.own_folder:
            self.folder.cleanup()
        if self.own_appdata:
            self.own_appdata.cleanup()
        self.folder = None

    def windows_path(self, name):
        """How the program sees a file of its folder."""
        return windows_path(os.path.join(self.folder.name, name))

    box_window = ()

    def lone_box(self):
        """The title and text of a box the program opens before or without its window: the driver finds
        boxes through their program's window, which is never shown, or does not exist for a wrong command
        line (then the box itself, titled as the program, stands in for it). Asks until there is one."""
        def box():
            for window in ((), ("--window", TITLE)):
                try:
                    status, lines, _ = run_driver_once(*window, "wait-box", 1000)
                except subprocess.TimeoutExpired:  # a driver slow to start under load: ask again
                    continue
                if status == 0:
                    return window, lines
            return None

        self.box_window, lines = wait_for(box, timeout=60, interval=0.2, what="a box")
        return tuple(lines)

    def close_lone_box(self, button=None):
        status, _, error = run_driver_once(*self.box_window, "close-box", *([button] if button else []))
        if status != 0:
            raise AssertionError("driver: " + error.strip())

    def error_text(self):
        self.errors.seek(0)
        return self.errors.read().decode("utf-8", "replace")

    def text(self, name):
        return self.driver("get-text", ID[name])

    def time(self):
        return [self.text(name) for name in FIELDS]

    def seconds_left(self):
        h, m, s = map(int, self.time())
        return h * 3600 + m * 60 + s

    def locked(self):
        return [self.driver("is-readonly", ID[name]) == "true" for name in FIELDS]

    def click(self, name):
        self.driver("click", ID[name])

    def box(self, timeout_ms=int(PATIENCE * 1000)):
        title, text = self.driver("wait-box", timeout_ms, lines=2)
        return title, text

    def settled(self, name="Label2", still=2.5):
        """The control's text once it has stopped changing: the same for `still` seconds on end. A roll
        shows a new name every frame, so a rolling label is never still that long."""
        deadline = time.monotonic() + PATIENCE
        text, since = self.text(name), time.monotonic()
        while time.monotonic() - since < still:
            if time.monotonic() > deadline:
                raise AssertionError(f"{name} never settled")
            time.sleep(0.1)
            now = self.text(name)
            if now != text:
                text, since = now, time.monotonic()
        return text


    def draw(self):
        """Draws a name and gives it once the roll has settled."""
        self.click("Command4")
        wait_for(lambda: self.text("Label2") != "", what="the draw to roll")
        return self.settled()

    def close_window(self):
        """Closes the window as its close box would, and gives the program's exit status."""
        self.driver("close-window")
        return self.process.wait(30)

    def choose_from_menu(self, text):
        """Opens the window's own menu with a right click on its background, and chooses the item."""
        activate(CAPTION)
        left, top = self.client_origin()
        x, y = left + BACKGROUND_POINT[0], top + BACKGROUND_POINT[1]
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "3"], check=True, timeout=60)
        time.sleep(1.0)
        subprocess.run(["xdotool", "key", "--delay", "100", *["Up"] * MENU_ITEMS_FROM_THE_END[text], "Return"],
                       check=True, timeout=60)

    def names_shown(self):
        """The names window's names as its area gives them to screen readers: one line a cell."""
        return self.driver("get-text", NAMES_ID["names"]).splitlines()

    def client_origin(self):
        """The client area's top-left corner on the screen: the frame's borders are equal left, right and
        below, and the caption takes the rest above."""
        left, top, right, bottom = map(int, self.driver("window-rect").split())
        border = (right - left - CLIENT_SIZE[0]) // 2
        return left + border, bottom - border - CLIENT_SIZE[1]


def windows_path(path):
    """How the program sees a Linux path: Wine puts the Linux root at Z:."""
    return "Z:" + path.replace("/", "\\")


def activate(title):
    """Gives the X server's keyboard focus to the visible window whose title starts with this, as a click
    on it would: keys then go where a person's would."""
    window = wait_for(lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + title],
                                             capture_output=True, text=True).stdout.split(),
                      what=f"the window {title!r} on the X server")[0]
    subprocess.run(["xdotool", "windowactivate", "--sync", window], check=True, timeout=60)


def project_version():
    """The version the build gives the program, from the project's CMakeLists.txt."""
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as file:
        return re.search(r"project\(\w+ VERSION ([0-9.]+)", file.read()).group(1)


def screen_pixels(x, y, width, height):
    """RGB rows of a piece of the screen, read with ImageMagick as a binary PPM."""
    data = subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}", "+repage",
                           "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    fields, at = [], 0
    while len(fields) < 4:  # P6, width, height, maximum value, each after blanks or comments
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    at += 1
    w, h = int(fields[1]), int(fields[2])
    assert fields[0] == b"P6" and int(fields[3]) == 255 and (w, h) == (width, height), fields
    return [[tuple(data[at + 3 * (row * w + col):at + 3 * (row * w + col) + 3]) for col in range(w)]
            for row in range(h)]


def green_columns(rows):
    """The columns holding digit pixels: bright green, little red or blue (anti-aliased edges included)."""
    return sorted({col for row in rows for col, (r, g, b) in enumerate(row) if g > 160 and r < 110 and b < 110})


def runs(columns):
    """Consecutive column numbers grouped: one group a blob of ink."""
    groups = []
    for col in columns:
        if groups and col == groups[-1][-1] + 1:
            groups[-1].append(col)
        else:
            groups.append([col])
    return groups


def group_sizes(lines):
    """"第1组：张三、李四" lines: each group's number of names, and every name."""
    sizes, names = [], []
    for number, line in enumerate(lines, 1):
        heading, members = line.split("：")
        assert heading == f"第{number}组", line
        sizes.append(len(members.split("、")))
        names += members.split("、")
    return sizes, names


class ProgramTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The first program under a fresh Wine server starts Wine's desktop and services, which can take a
        # minute on a busy machine: paid here, before any test's own bounds.
        status, _, error = run_driver_once("sleep", 0, timeout=600)
        if status != 0:
            raise AssertionError("the driver does not run under Wine: " + error.strip())

    def start(self, **options):
        app = App(**options)
        self.addCleanup(app.close)
        return app

    def started(self, **options):
        app = self.start(**options)
        app.wait_window()
        return app

    def test_opens_with_its_captions_and_ends_with_status_0(self):
        app = self.started()
        self.assertEqual(app.time(), ["0", "5", "0"])
        self.assertEqual(app.text("Label1"), "时      分      秒")
        self.assertEqual(app.text("Label3"), "看谁最幸运？")
        self.assertEqual(app.text("Label2"), "")
        self.assertEqual([app.text(b) for b in ("Command1", "Command2", "Command4")], ["开始/停止", "复位", "抽签"])
        self.assertEqual(app.locked(), [False, False, False])
        # The clock line: today's date, following the wall clock's seconds.
        clock = app.text("Label4")
        self.assertIn(str(datetime.date.today().year), clock)
        wait_for(lambda: app.text("Label4") != clock, what="the clock line to move on")
        app.driver("close-window")
        self.assertEqual(app.process.wait(30), 0)

    def test_leaving_a_field_puts_it_in_normal_form(self):
        app = self.started()
        cases = [("m", "75", "h", "59"), ("h", "30", "s", "23"), ("s", "7.9", "Command1", "7"),
                 ("s", "abc", "m", "0")]
        for field, typed, next_field, shown in cases:
            with self.subTest(field=field, typed=typed):
                app.driver("focus", ID[field])
                app.driver("set-text", ID[field], typed)
                self.assertEqual(app.text(field), typed)
                app.driver("focus", ID[next_field])
                self.assertEqual(app.text(field), shown)

    def test_start_pause_and_resume(self):
        app = self.started()
        app.click("Command1")
        wait_for(lambda: app.seconds_left() < 300, what="the countdown to start")
        self.assertEqual(app.locked(), [True, True, True])
        app.click("Command1")
        # Paused: a countdown that runs is never still for two seconds.
        app.settled("s", still=2.0)
        paused = app.seconds_left()
        time.sleep(1.5)
        self.assertEqual(app.seconds_left(), paused)
        self.assertEqual(app.locked(), [True, True, True])
        app.click("Command1")
        wait_for(lambda: app.seconds_left() < paused, what="the countdown to resume")
        # It goes on counting, and never faster than the time that passes.
        started, left = time.monotonic(), app.seconds_left()
        wait_for(lambda: left - app.seconds_left() >= 2, what="two more seconds counted")
        counted, passed = left - app.seconds_left(), time.monotonic() - started
        self.assertLessEqual(counted, passed + 1, f"{counted} s counted in {passed:.1f} s")

    def test_countdown_ends_in_the_time_up_box(self):
        app = self.started()
        app.driver("set-text", ID["m"], "0")
        app.driver("set-text", ID["s"], "3")
        clicked = time.monotonic()
        app.click("Command1")
        self.assertEqual(app.box(), (TITLE, "时间到！"))
        # Not before the three seconds have passed; how soon after is the shared logic's to test.
        waited = time.monotonic() - clicked
        self.assertGreaterEqual(waited, 2.5, f"the box came after {waited:.1f} s")
        self.assertEqual(app.time(), ["0", "0", "0"])
        # Locked while the box is open, editable once it is closed.
        time.sleep(0.5)
        self.assertEqual(app.locked(), [True, True, True])
        app.driver("close-box")
        wait_for(lambda: app.locked() == [False, False, False], what="the fields to unlock")

    def test_reset_stops_the_countdown_and_clears_the_draw(self):
        app = self.started()
        app.click("Command4")
        wait_for(lambda: app.text("Label2") in NAMES, what="a name to roll")
        app.driver("set-text", ID["h"], "1")
        app.click("Command1")
        wait_for(lambda: app.time() != ["1", "5", "0"], what="the countdown to start")
        app.settled()  # a draw still rolling would fill the label again after the reset
        app.click("Command2")
        wait_for(lambda: app.text("Label2") == "", what="the draw label to clear")
        self.assertEqual(app.time(), ["0", "5", "0"])
        self.assertEqual(app.locked(), [False, False, False])
        self.assertEqual(app.text("Label3"), "看谁最幸运？")
        time.sleep(1.2)
        self.assertEqual(app.time(), ["0", "5", "0"])

    def test_draw_rolls_and_settles_on_a_name_whatever_the_encoding(self):
        text = "\r\n".join(NAMES) + "\r\n"
        encodings = {"GBK": text.encode("gbk"), "UTF-8": text.encode("utf-8"),
                     "UTF-16 with a byte order mark": codecs.BOM_UTF16_LE + text.encode("utf-16-le")}
        for encoding, class_list in encodings.items():
            with self.subTest(encoding=encoding), App(class_list=class_list) as app:
                app.wait_window()
                app.click("Command4")
                wait_for(lambda: app.text("Label2") != "", what="the draw to roll")
                # Everything the label shows until the draw has settled.
                seen, text, since = set(), app.text("Label2"), time.monotonic()
                deadline = since + PATIENCE
                while time.monotonic() - since < 2.5:
                    self.assertLess(time.monotonic(), deadline, "the draw never settled")
                    seen.add(text)
                    now = app.text("Label2")
                    if now != text:
                        text, since = now, time.monotonic()
                # A read can fall between two names: the driver asks for the length, then for the text.
                self.assertTrue(all(any(name.startswith(text) for name in NAMES) for text in seen), seen)
                self.assertTrue(len(seen & set(NAMES)) >= 2, f"the label did not roll: {seen}")
                drawn = app.text("Label2")
                self.assertIn(drawn, NAMES)
                time.sleep(0.5)
                self.assertEqual(app.text("Label2"), drawn)

    def test_a_long_name_is_shown_shortened_and_read_whole(self):
        name = "欧阳" + "长" * 100 + "名"
        app = self.started(class_list=(name + "\r\n").encode("utf-8"))
        # What screen readers read: the whole name, although the label shows it with its middle left out.
        self.assertEqual(app.draw(), name)

    def test_missing_class_list_shows_the_error_and_ends_with_status_1(self):
        app = self.start(class_list=None)
        title, text = app.lone_box()
        self.assertEqual(title, TITLE)
        self.assertIn("找不到班级名单文件", text)
        self.assertIn(app.windows_path("student.txt"), text)
        app.close_lone_box(QUIT_BUTTON)
        self.assertEqual(app.process.wait(30), 1)
        self.assertIn("找不到班级名单文件", app.error_text())
        self.assertIn(app.windows_path("student.txt"), app.error_text())

    def test_a_list_chosen_in_the_open_dialog_after_the_error(self):
        lists = tempfile.TemporaryDirectory(prefix="ostrevane-e2e-chosen-")
        self.addCleanup(lists.cleanup)
        chosen = os.path.join(lists.name, "三年二班.txt")
        with open(chosen, "wb") as file:
            file.write(("\r\n".join(OTHER_NAMES) + "\r\n").encode("gbk"))
        app = self.start(class_list=None)
        app.lone_box()
        app.close_lone_box(CHOOSE_BUTTON)
        # The system's Open dialog, typed into and answered with Enter as a person would.
        for command in (["wait-window", CHOOSER_TITLE, 60000],
                        ["--window", CHOOSER_TITLE, "set-text", CHOOSER_FILE_NAME, windows_path(chosen)]):
            status, _, error = run_driver_once(*command, timeout=90)
            self.assertEqual(status, 0, error)
        activate(CHOOSER_TITLE)
        subprocess.run(["xdotool", "key", "Return"], check=True, timeout=60)
        app.wait_window()
        self.assertIn(app.draw(), OTHER_NAMES)
        self.assertEqual(app.close_window(), 0)

    def test_a_list_given_on_the_command_line(self):
        lists = tempfile.TemporaryDirectory(prefix="ostrevane-e2e-lists-")
        self.addCleanup(lists.cleanup)
        os.mkdir(os.path.join(lists.name, "三年二班"))
        text = ("\r\n".join(OTHER_NAMES) + "\r\n").encode("gbk")
        for name in ("名单 甲.txt", os.path.join("三年二班", "student.txt")):
            with open(os.path.join(lists.name, name), "wb") as file:
                file.write(text)
        # The folder it starts in holds a student.txt of other names, which the argument must win over.
        cases = {"a file of any name in another folder": os.path.join(lists.name, "名单 甲.txt"),
                 "a folder holding student.txt": os.path.join(lists.name, "三年二班")}
        for case, path in cases.items():
            with self.subTest(case), App(arguments=[windows_path(path)]) as app:
                app.wait_window()
                self.assertIn(app.draw(), OTHER_NAMES)
                self.assertEqual(app.close_window(), 0)

    def test_a_workbook_given_on_the_command_line(self):
        for fixture in ("header_chinese.openpyxl.xlsx", "header_chinese.libreoffice.xlsx"):
            with self.subTest(fixture), App(arguments=[windows_path(os.path.join(FIXTURES, fixture))]) as app:
                app.wait_window()
                self.assertIn(app.draw(), WORKBOOK_NAMES)
                self.assertEqual(app.close_window(), 0)

    def test_a_student_txt_saved_from_excel_as_a_table(self):
        # Excel's 另存为 Unicode text: tab-separated, a title, a heading, student numbers and a note under it.
        with open(os.path.join(FIXTURES, "excel_unicode.txt"), "rb") as file:
            app = self.started(class_list=file.read())
        drawn = [app.draw() for _ in range(5)]
        self.assertEqual(sorted(drawn), sorted(["张三", "李四", "王小明", "欧阳娜娜", "赵敏"]))
        self.assertEqual(app.close_window(), 0)

    def test_a_list_dropped_on_the_window(self):
        lists = tempfile.TemporaryDirectory(prefix="ostrevane-e2e-drop-")
        self.addCleanup(lists.cleanup)
        good, bad = os.path.join(lists.name, "三年二班.csv"), os.path.join(lists.name, "坏.xlsx")
        with open(good, "wb") as file:
            file.write(("学号,姓名\r\n" + "".join(f"{i},{name}\r\n" for i, name in enumerate(OTHER_NAMES))).encode("gbk"))
        with open(bad, "wb") as file:
            file.write("甲\r\n".encode("gbk"))
        app = self.started()
        # One that cannot be read says why, and the list in use stays.
        app.driver("drop", windows_path(bad))
        title, text = app.box()
        self.assertEqual(title, TITLE)
        self.assertIn(windows_path(bad), text)
        app.driver("close-box")
        self.assertIn(app.draw(), NAMES)
        app.driver("drop", windows_path(good))
        wait_for(lambda: app.text("Label2") == "", what="the draw label to clear for the new list")
        self.assertIn(app.draw(), OTHER_NAMES)

    def test_draws_remembered_from_the_last_lesson(self):
        folder = tempfile.TemporaryDirectory(prefix="ostrevane-e2e-lessons-")
        self.addCleanup(folder.cleanup)
        appdata = os.path.join(folder.name, "AppData")
        os.mkdir(appdata)
        app = self.start(folder=folder, appdata=appdata)
        app.wait_window()
        app.choose_from_menu("跨课不重复")
        earlier = [app.draw(), app.draw()]
        # 复位 makes everybody drawable in this lesson, and leaves the round across lessons as it was.
        app.click("Command2")
        self.assertEqual(app.close_window(), 0)
        self.assertTrue(os.path.isfile(os.path.join(appdata, "Ostrevane", "history")))

        # The next lesson, on the same computer, from a copy of the class's folder at another place (another
        # drive letter, a renamed folder): the same class, its round and its draws.
        elsewhere = tempfile.TemporaryDirectory(prefix="ostrevane-e2e-copy-")
        self.addCleanup(elsewhere.cleanup)
        app = self.start(folder=elsewhere, appdata=appdata)
        app.wait_window()
        app.choose_from_menu("抽签记录…")
        app.driver("wait-window", "抽签记录 - " + os.path.basename(elsewhere.name), 60000)
        names_part, draws_part = app.driver("get-text", 0).split("\n\n")
        counts = {line.split("\t")[0]: line.split("\t")[1] for line in names_part.splitlines()[1:]}
        self.assertEqual(counts, {name: "1" if name in earlier else "0" for name in NAMES})
        self.assertEqual([line.split("\t")[1] for line in draws_part.splitlines()[1:]], earlier[::-1])
        app.driver("wait-window", CAPTION, 60000)
        # The fair round goes on: the others first, then everybody again, which the prompt says.
        later = [app.draw() for _ in range(len(NAMES) - len(earlier))]
        self.assertEqual(sorted(later), sorted(set(NAMES) - set(earlier)))
        self.assertNotEqual(app.text("Label3"), "新一轮开始了")
        self.assertIn(app.draw(), NAMES)
        self.assertEqual(app.text("Label3"), "新一轮开始了")

    def test_a_data_folder_beside_the_program_is_used_instead(self):
        beside = tempfile.TemporaryDirectory(prefix="ostrevane-e2e-stick-")
        self.addCleanup(beside.cleanup)
        program = shutil.copy(PROGRAM, beside.name)
        os.mkdir(os.path.join(beside.name, "ostrevane-data"))
        app = self.started(program=program)
        drawn = app.draw()
        self.assertEqual(app.close_window(), 0)
        with open(os.path.join(beside.name, "ostrevane-data", "history"), encoding="utf-8") as file:
            self.assertIn(drawn, file.read())
        self.assertFalse(os.path.exists(os.path.join(app.appdata, "Ostrevane")))

    def test_f11_fills_the_screen_and_escape_gives_the_window_back(self):
        app = self.started()
        windowed = app.driver("window-rect")
        screen = "0 0 " + subprocess.run(["xdotool", "getdisplaygeometry"], check=True, capture_output=True,
                                         text=True).stdout.strip()
        # Keys as the X server delivers them, to the window that has the focus.
        activate(CAPTION)
        for key, rect in (("F11", screen), ("Escape", windowed)):
            subprocess.run(["xdotool", "key", key], check=True, timeout=60)
            wait_for(lambda: app.driver("window-rect") == rect, what=f"the window at {rect} after {key}")

    def test_the_small_window_answers_by_its_named_buttons(self):
        app = self.started()
        activate(CAPTION)
        app.driver("focus", ID["m"])
        subprocess.run(["xdotool", "key", "F10"], check=True, timeout=60)
        app.driver("wait-window", SMALL_TITLE, 60000)
        # What a screen reader reads: each button's caption, the time as it stands.
        self.assertEqual([app.text(name) for name in ("smallStartStop", "smallDraw", "smallBack", "smallTime")],
                         ["开始/停止", "抽签", "返回", "0:05:00"])
        app.click("smallDraw")
        wait_for(lambda: app.text("smallName") != "", what="the draw to roll in the small window")
        drawn = app.settled("smallName")
        self.assertIn(drawn, NAMES)
        app.click("smallBack")
        app.driver("wait-window", CAPTION, 60000)
        self.assertEqual(app.text("Label2"), drawn)

    def test_a_global_key_draws_over_another_program_and_leaves_it_the_keyboard(self):
        appdata = tempfile.TemporaryDirectory(prefix="ostrevane-e2e-appdata-")
        self.addCleanup(appdata.cleanup)
        os.mkdir(os.path.join(appdata.name, "Ostrevane"))
        with open(os.path.join(appdata.name, "Ostrevane", "settings"), "w", encoding="utf-8") as file:
            file.write("globalKeys=1\n")
        app = self.started(appdata=appdata.name)
        # Another program with the keyboard, as a slide show would have it: Wine's Notepad.
        other = subprocess.Popen([WINE_RUN, "notepad"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                 preexec_fn=die_with_parent)
        self.addCleanup(lambda: (other.kill(), other.wait()))
        window = wait_for(lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "notepad"],
                                                 capture_output=True, text=True).stdout.split(),
                          what="Notepad on the X server")[0]
        subprocess.run(["xdotool", "windowactivate", "--sync", window], check=True, timeout=60)
        focus = subprocess.run(["xdotool", "getwindowfocus"], check=True, capture_output=True, text=True).stdout
        subprocess.run(["xdotool", "key", "ctrl+alt+d"], check=True, timeout=60)
        wait_for(lambda: app.text("Label2") != "", what="the draw to roll")
        self.assertIn(app.settled(), NAMES)
        self.assertEqual(subprocess.run(["xdotool", "getwindowfocus"], check=True, capture_output=True,
                                        text=True).stdout, focus)

    def test_command_lines_that_end_in_a_box(self):
        usage = "用法：ostrevane [名单]"
        cases = [(["a.txt", "b.txt"], 2, ["多出的是“b.txt”", usage]),
                 (["-x"], 2, ["未知选项“-x”", usage]),
                 (["--help"], 0, [usage]),
                 (["/?"], 0, [usage]),
                 (["--version"], 0, ["ostrevane " + project_version()])]
        for arguments, status, texts in cases:
            with self.subTest(arguments=arguments), App(arguments=arguments) as app:
                title, text = app.lone_box()
                self.assertEqual(title, TITLE)
                for piece in texts:
                    self.assertIn(piece, text)
                app.close_lone_box()
                self.assertEqual(app.process.wait(30), status)
                if status == 2:
                    self.assertIn(texts[0], app.error_text())

    def test_credits_on_a_double_click_on_the_background_only(self):
        app = self.started()
        for label, (x, y) in LABEL_POINTS.items():
            with self.subTest(on=label):
                app.driver("dblclick", x, y)
                status, lines, _ = run_driver_once("wait-box", 1500)
                self.assertNotEqual(status, 0, f"a box opened: {lines}")
        app.driver("dblclick", *BACKGROUND_POINT)
        title, text = app.box()
        self.assertEqual(title, TITLE)
        self.assertTrue(text.startswith("程序设计 "), text)
        app.driver("close-box")

    def test_two_digits_show_whole_in_a_field(self):
        app = self.started()
        app.driver("focus", ID["m"])
        app.driver("set-text", ID["m"], "23")
        app.driver("focus", ID["s"])  # no caret or selection left in the field
        self.assertEqual(app.text("m"), "23")
        time.sleep(0.5)
        left, top = app.client_origin()
        x, y, width, height = FIELD_RECT["m"]
        columns = green_columns(screen_pixels(left + x, top + y, width, height))
        self.assertTrue(columns, "no green digits on the screen")
        # Ink on the first or last column the edit draws means a digit was cut there or scrolled away.
        inked = f"columns {columns[0]}-{columns[-1]} inked"
        self.assertGreater(columns[0], FIELD_INSET, "digits reach the left edge: " + inked)
        self.assertLess(columns[-1], width - FIELD_INSET - 1, "digits reach the right edge: " + inked)
        self.assertEqual(len(runs(columns)), 2, f"not two separate digits: {runs(columns)}")

    def test_pupils_away_today_are_left_out_of_the_whole_class_in_order(self):
        # 一次抽几人: 全班顺序. Each row marks the pupils away (the others unmarked), then draws everybody.
        appdata = tempfile.TemporaryDirectory(prefix="ostrevane-e2e-appdata-")
        self.addCleanup(appdata.cleanup)
        os.mkdir(os.path.join(appdata.name, "Ostrevane"))
        with open(os.path.join(appdata.name, "Ostrevane", "settings"), "w", encoding="utf-8") as file:
            file.write("drawCount=0\n")
        app = self.started(appdata=appdata.name)
        away_title = AWAY_TITLE + os.path.basename(app.folder.name)
        screen = "0 0 " + subprocess.run(["xdotool", "getdisplaygeometry"], check=True, capture_output=True,
                                         text=True).stdout.strip()
        marked = set()
        for away in ({"张三"}, {"李四", "Ann & Bob"}):
            with self.subTest(away=away):
                app.choose_from_menu("今日缺席…")
                app.driver("wait-window", away_title, 60000)
                activate(away_title)
                app.driver("focus", AWAY_ID["list"])
                # Space marks or unmarks the name with the focus, as a person would go down the list.
                for row, name in enumerate(NAMES):
                    if (name in away) != (name in marked):
                        subprocess.run(["xdotool", "key", "--delay", "100", "Home", *["Down"] * row, "space"],
                                       check=True, timeout=60)
                app.driver("wait-text", AWAY_ID["note"], f"今天缺席 {len(away)} 人。明天自动清除。")
                self.assertEqual(app.driver("list-checks", AWAY_ID["list"]),
                                 "".join("1" if name in away else "0" for name in NAMES))
                marked = away
                app.driver("click", AWAY_ID["close"])
                app.driver("wait-window", CAPTION, 60000)
                # 复位 first: everybody drawable again in this lesson, so each row draws all who are here.
                app.click("Command2")
                wait_for(lambda: app.text("Label2") == "", what="the draw label to clear")
                app.click("Command4")
                app.driver("wait-window", RESULTS_TITLE, 60000)
                present = [name for name in NAMES if name not in away]
                app.driver("wait-text", NAMES_ID["summary"], f"全班顺序，共 {len(present)} 人")
                lines = app.names_shown()
                self.assertEqual([line.split(". ", 1)[0] for line in lines],
                                 [str(n) for n in range(1, len(present) + 1)])
                self.assertEqual(sorted(line.split(". ", 1)[1] for line in lines), sorted(present))
                # 复制: the same lines on the clipboard.
                app.driver("click", NAMES_ID["copy"])
                wait_for(lambda: app.driver("clipboard").splitlines() == lines, what="the names on the clipboard")
                # 导出…: the system's Save dialog over the window, typed into as a person would.
                saved = os.path.join(app.folder.name, f"names{len(away)}.csv")
                app.driver("click", NAMES_ID["export"])
                self.assertEqual(app.box()[0], RESULTS_TITLE)
                subprocess.run(["xdotool", "type", "--delay", "50", windows_path(saved)], check=True, timeout=60)
                subprocess.run(["xdotool", "key", "Return"], check=True, timeout=60)
                wait_for(lambda: os.path.isfile(saved), what="the names saved")
                with open(saved, encoding="utf-8-sig") as file:
                    self.assertEqual(file.read().splitlines(),
                                     ["序号,姓名"] + [line.replace(". ", ",", 1) for line in lines])
                # F11 fills the screen with the names, Esc gives the window back.
                windowed = app.driver("window-rect")
                activate(RESULTS_TITLE)
                for key, rect in (("F11", screen), ("Escape", windowed)):
                    subprocess.run(["xdotool", "key", key], check=True, timeout=60)
                    wait_for(lambda: app.driver("window-rect") == rect, what=f"抽签结果 at {rect} after {key}")
                app.driver("click", NAMES_ID["close"])
                app.driver("wait-window", CAPTION, 60000)

    def test_random_groups_follow_the_choice(self):
        app = self.started(class_list=("\r\n".join(TEN_NAMES) + "\r\n").encode("gbk"))
        app.choose_from_menu("随机分组…")
        app.driver("wait-window", GROUPS_TITLE, 60000)
        # Each row: what is clicked (none: the window as it opens), the number typed, the groups' sizes then.
        # The number goes no higher than the class: 99 a group is everybody in one.
        cases = [(None, None, [4, 3, 3]),
                 ("byCount", None, [3, 3, 2, 2]),
                 ("byCount", "3", [4, 3, 3]),
                 ("bySize", "5", [5, 5]),
                 ("bySize", "99", [10]),
                 ("copy", None, [10])]
        for clicked, number, sizes in cases:
            with self.subTest(clicked=clicked, number=number):
                if clicked:
                    app.driver("click", NAMES_ID[clicked])
                if number:
                    app.driver("set-text", NAMES_ID["number"], number)
                wait_for(lambda: group_sizes(app.names_shown())[0] == sizes, what=f"groups of {sizes}")
                if number:
                    wait_for(lambda: app.driver("get-text", NAMES_ID["number"]) == str(min(int(number), 10)),
                             what="the number as the groups have it")
                self.assertEqual(app.driver("get-text", NAMES_ID["summary"]), f"10 人，分成 {len(sizes)} 组")
                self.assertEqual(sorted(group_sizes(app.names_shown())[1]), sorted(TEN_NAMES))
                if clicked == "copy":
                    wait_for(lambda: app.driver("clipboard").splitlines() == app.names_shown(),
                             what="the groups on the clipboard")


def start_display():
    """A private Xvfb when none is given; it ends with this runner."""
    read_fd, write_fd = os.pipe()
    subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                     pass_fds=[write_fd], preexec_fn=die_with_parent, stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as pipe:
        display = pipe.readline().strip()
    if not display:
        raise RuntimeError("Xvfb did not start")
    os.environ["DISPLAY"] = ":" + display


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    # Absolute: the program starts in a folder of its own.
    PROGRAM, DRIVER = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    del sys.argv[1:3]
    if not os.environ.get("DISPLAY"):
        start_display()
    unittest.main(verbosity=2)
