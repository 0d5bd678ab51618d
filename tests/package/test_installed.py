#!/usr/bin/python3
"""The installed program, started as a desktop would start it: on a class list given as its argument.

A private X server with a window manager and the accessibility bus (tests/e2e/test_e2e.py's Desktop);
the program reads a list of any name from a folder other than the one it is started in, and a draw
settles on a name from that list.

Run under a private session bus:  dbus-run-session -- /usr/bin/python3 test_installed.py /usr/bin/ostrevane
"""
import os
import signal
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from test_e2e import CAPTION, App, Desktop, wait_for, walk, xdotool  # noqa: E402

PROGRAM = None
NAMES = ["张伟", "李华", "王芳"]


class Installed(App):
    """One run of the installed program on the given arguments, started in an empty folder of its own."""

    def __init__(self, arguments):
        super().__init__(class_list=None, arguments=arguments, program=PROGRAM)

    def window(self):
        def find():
            for application in pyatspi.Registry.getDesktop(0):
                if application is not None and application.get_process_id() == self.process.pid:
                    return next((w for w in application if w.name == CAPTION), None)
            return None
        return wait_for(find, timeout=20, what="the main window")

    def draw_button(self):
        return next(c for c in walk(self.window()) if c.getRoleName() == "push button" and c.name == "抽签")

    def drawn_name(self):
        """The red label: the one 472 px right and 80 px down from the window's corner."""
        window = self.window()
        origin = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        for child in walk(window):
            if child.getRoleName() == "label":
                extents = child.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                if (extents.x - origin.x, extents.y - origin.y) == (472, 80):
                    return child.name
        raise AssertionError("no draw label")

    def placed(self):
        """Waits until the window manager has placed the window: the same extents twice, 0.2 s apart."""
        def extents():
            e = self.window().queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return (e.x, e.y, e.width, e.height)

        def still():
            before = extents()
            time.sleep(0.2)
            return before == extents()
        wait_for(still, timeout=10, what="the window to be placed")

    def click(self, accessible):
        extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        xdotool("mousemove", extents.x + extents.width // 2, extents.y + extents.height // 2)
        time.sleep(0.05)
        xdotool("click", 1)

    def draw(self):
        self.placed()
        # A press in the first two seconds settles two seconds after start; later ones take 2 s.
        time.sleep(max(0.0, 2.2 - (time.monotonic() - self.started)))
        before = self.drawn_name()
        self.click(self.draw_button())
        # The label rolls through the names at once: a click that went nowhere fails here.
        wait_for(lambda: self.drawn_name() != before, timeout=1.5, what="the draw to start rolling")
        time.sleep(2.3)
        return self.drawn_name()


class InstalledProgram(unittest.TestCase):
    def setUp(self):
        self.lists = tempfile.TemporaryDirectory()
        self.addCleanup(self.lists.cleanup)

    def start(self, arguments):
        app = Installed(arguments)
        self.addCleanup(app.close)
        return app

    def write_list(self, path):
        with open(path, "wb") as file:
            file.write(("\r\n".join(NAMES) + "\r\n").encode())

    def test_list_file_of_any_name(self):
        path = os.path.join(self.lists.name, "高一 (3) 班 名单.txt")
        self.write_list(path)
        app = self.start([path])
        self.assertEqual(app.window().name, CAPTION)
        first = app.draw()
        self.assertIn(first, NAMES)
        time.sleep(0.5)
        self.assertEqual(app.drawn_name(), first, "the draw did not settle")
        second = app.draw()
        self.assertIn(second, NAMES)
        self.assertNotEqual(second, first, "a drawn name came again before reset")

    def test_folder_holding_student_txt(self):
        folder = os.path.join(self.lists.name, "三班")
        os.mkdir(folder)
        self.write_list(os.path.join(folder, "student.txt"))
        app = self.start([folder])
        self.assertEqual(app.window().name, CAPTION)
        self.assertIn(app.draw(), NAMES)


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    desktop = Desktop()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        import pyatspi  # after the X server and the accessibility bus are up
        result = unittest.main(exit=False, verbosity=2).result
    finally:
        desktop.stop()
    sys.exit(0 if result.wasSuccessful() else 1)
