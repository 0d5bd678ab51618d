#!/usr/bin/python3
"""The Windows downloads, as a teacher gets them.

Makes the installer and the portable zip with scripts/package-windows (into a temporary folder), installs
silently under Wine into C:\\OstrevaneTest, checks the files, the Start-menu shortcut (target and "Start
in"), the class list folder in Documents and the Add/Remove Programs entry, starts the program through the
shortcut from a folder without a class list and waits for its window, closes it, uninstalls silently and
checks that everything but the teacher's list is gone. A second install must keep a list already in
Documents. Then unpacks the zip and checks what it holds.

Needs an X server in DISPLAY (scripts/windows-test provides one when it runs CTest).
    test_installer.py PATH/TO/ostrevane_driver.exe [PATH/TO/ostrevane.exe]
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
WINE_RUN = os.path.join(ROOT, "scripts", "wine-run")
BUILD = os.environ.get("OSTREVANE_WIN_BUILD", os.path.join(ROOT, "build-win"))
# A Wine prefix of its own: installing leaves the other tests' prefix as it was, and other programs with
# the same window caption there (other tests, a person trying the program) are out of the driver's reach.
PREFIX = os.environ.get("OSTREVANE_INSTALLER_WINEPREFIX", os.path.join(BUILD, "wineprefix-installer"))
SAMPLE = os.path.join(ROOT, "examples", "student.txt")

CAPTION = "Ostrevane课堂教学工具——抽签&倒计时程序"
INSTALL_DIR = "C:\\OstrevaneTest"
UNINSTALL_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Ostrevane"
INSTALLED = ("ostrevane.exe", "student.txt", "uninstall.exe")
# "Open with" for class lists: the program under Applications, and a type of its own each extension offers.
APP_KEY = "HKLM\\Software\\Classes\\Applications\\ostrevane.exe"
PROGID = "Ostrevane.ClassList"
PROGID_KEY = "HKLM\\Software\\Classes\\" + PROGID
LIST_TYPES = (".txt", ".csv", ".xlsx", ".xls", ".ods")


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def read(path):
    with open(path, "rb") as file:
        return file.read()


def stop_wine():
    """Ends this prefix's Wine server and every program in it (only this test uses the prefix)."""
    env = dict(os.environ, WINEPREFIX=PREFIX)
    subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-w"], env=env, stderr=subprocess.DEVNULL)


def wine(*words, timeout=120, cwd=None):
    """One Windows program in the project's prefix: (exit status, standard output)."""
    try:
        result = subprocess.run([WINE_RUN, *words], cwd=cwd, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise Failure(f"{' '.join(words)} did not end within {timeout} s")
    return result.returncode, result.stdout


def unix_path(windows_path):
    """Where a C: path of the prefix is on Linux (drive C is the prefix's drive_c)."""
    check(re.match(r"^[cC]:\\", windows_path), f"not a path on drive C: {windows_path}")
    path = os.path.join(PREFIX, "drive_c", *windows_path[3:].split("\\"))
    # Wine's file names are case-insensitive; Linux's are not: find each part as Wine would.
    parts, current = path[len(PREFIX):].strip("/").split("/"), PREFIX
    for part in parts:
        if os.path.isdir(current) and not os.path.exists(os.path.join(current, part)):
            matches = [name for name in os.listdir(current) if name.lower() == part.lower()]
            part = matches[0] if matches else part
        current = os.path.join(current, part)
    return current


def wait_until(predicate, what, timeout=60.0):
    deadline = time.monotonic() + timeout
    while not predicate():
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout:.0f} s waiting until {what}")
        time.sleep(0.2)


def registry_values(key, scratch):
    """The values of a registry key as {name: str or int}, or None when the key is missing; the default
    value is named "" and a value without data (REG_NONE) reads as b"". Read through "reg export", whose
    file is UTF-16 whatever the locale, unlike "reg query"'s output. Only the key's own values: the export
    also holds its subkeys'."""
    out = os.path.join(scratch, "key.reg")
    if os.path.exists(out):
        os.remove(out)
    status, _ = wine("reg", "export", key, "Z:" + out.replace("/", "\\"), "/y")
    if status != 0:
        return None
    values, sections = {}, 0
    name = r'(@|"(?:[^"\\]|\\.)*")'
    for line in read(out).decode("utf-16").splitlines():
        if line.startswith("["):
            sections += 1
        if sections != 1:
            continue
        string = re.match(name + r'="((?:[^"\\]|\\.)*)"$', line)
        dword = re.match(name + r'=dword:([0-9a-fA-F]{8})$', line)
        empty = re.match(name + r'=hex\(0\):$', line)
        unescape = lambda text: re.sub(r"\\(.)", r"\1", text)
        named = lambda match: "" if match.group(1) == "@" else unescape(match.group(1)[1:-1])
        if string:
            values[named(string)] = unescape(string.group(2))
        elif dword:
            values[named(dword)] = int(dword.group(2), 16)
        elif empty:
            values[named(empty)] = b""
    return values


def shell_link(path):
    """Target, working folder and arguments of a .lnk file (the MS-SHLLINK layout)."""
    data = read(path)
    check(len(data) > 0x4C and struct.unpack_from("<I", data, 0)[0] == 0x4C, f"{path} is not a shell link")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    target = None
    if flags & 0x01:  # an item ID list: its size, then the list
        at += 2 + struct.unpack_from("<H", data, at)[0]
    if flags & 0x02:  # link info: the target's local path
        size, header_size, _, _, base_offset = struct.unpack_from("<5I", data, at)
        if header_size >= 0x24:
            unicode_offset = struct.unpack_from("<I", data, at + 0x1C)[0]
            end = data.index(b"\0\0", at + unicode_offset)
            end += (end - at - unicode_offset) % 2
            target = data[at + unicode_offset:end].decode("utf-16-le")
        else:
            end = data.index(b"\0", at + base_offset)
            target = data[at + base_offset:end].decode("mbcs" if os.name == "nt" else "gbk")
        at += size
    strings = {}
    unicode = bool(flags & 0x80)
    for bit, name in ((0x04, "description"), (0x08, "relative_path"), (0x10, "working_dir"),
                      (0x20, "arguments"), (0x40, "icon")):
        if flags & bit:
            count = struct.unpack_from("<H", data, at)[0]
            at += 2
            width = 2 if unicode else 1
            text = data[at:at + count * width].decode("utf-16-le" if unicode else "gbk")
            at += count * width
            strings[name] = text.rstrip("\0")
    return target, strings.get("working_dir", ""), strings.get("arguments", "")


def same_path(a, b):
    return a.rstrip("\\").lower() == b.rstrip("\\").lower()


def find_shortcut():
    """Ostrevane.lnk in any user's or the common Start menu of the prefix, or None."""
    programs = os.path.join("Microsoft", "Windows", "Start Menu", "Programs", "Ostrevane.lnk")
    places = [os.path.join(PREFIX, "drive_c", "ProgramData", programs)]
    users = os.path.join(PREFIX, "drive_c", "users")
    places += [os.path.join(users, user, "AppData", "Roaming", programs) for user in os.listdir(users)]
    found = [place for place in places if os.path.isfile(place)]
    return found[0] if found else None


def clean_leftovers(list_folder):
    """What an interrupted earlier run may have left: it would hide faults of this one."""
    shutil.rmtree(unix_path(INSTALL_DIR), ignore_errors=True)
    for key in (UNINSTALL_KEY, APP_KEY, PROGID_KEY):
        wine("reg", "delete", key, "/f")
    shortcut = find_shortcut()
    if shortcut:
        os.remove(shortcut)
    shutil.rmtree(list_folder, ignore_errors=True)


def install(setup):
    status, _ = wine(setup, "/S", "/D=" + INSTALL_DIR)
    check(status == 0, f"the silent install ended with status {status}")


def uninstall(list_folder, scratch):
    """The uninstaller copies itself to the temporary folder, starts the copy and returns at once."""
    uninstaller = INSTALL_DIR + "\\uninstall.exe"
    status, _ = wine(uninstaller, "/S")
    check(status == 0, f"the silent uninstall ended with status {status}")
    folder = unix_path(INSTALL_DIR)
    try:
        wait_until(lambda: not os.path.exists(folder), f"the uninstaller removes {folder}")
    except Failure as error:
        left = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
        raise Failure(f"{error} (still there: {', '.join(left) or 'the empty folder'})")
    check(find_shortcut() is None, f"the Start-menu shortcut is still there: {find_shortcut()}")
    check(registry_values(UNINSTALL_KEY, scratch) is None, f"the registry key {UNINSTALL_KEY} is still there")
    for key in (APP_KEY, PROGID_KEY):
        check(registry_values(key, scratch) is None, f"the registry key {key} is still there")
    for extension in LIST_TYPES:
        offered = registry_values(f"HKLM\\Software\\Classes\\{extension}\\OpenWithProgids", scratch) or {}
        check(PROGID not in offered, f"{extension} still offers {PROGID} in \"Open with\"")
    check(os.path.isfile(os.path.join(list_folder, "student.txt")),
          "uninstalling removed the teacher's class list from Documents\\Ostrevane")


def check_installed(program, scratch):
    folder = unix_path(INSTALL_DIR)
    for name in INSTALLED:
        check(os.path.isfile(os.path.join(folder, name)), f"{INSTALL_DIR}\\{name} was not installed")
    check(read(os.path.join(folder, "ostrevane.exe")) == read(program),
          "the installed ostrevane.exe differs from the one built")
    check(read(os.path.join(folder, "student.txt")) == read(SAMPLE),
          "the installed student.txt differs from examples/student.txt")

    values = registry_values(UNINSTALL_KEY, scratch)
    check(values is not None, f"no registry key {UNINSTALL_KEY}")
    exe = INSTALL_DIR + "\\ostrevane.exe"
    uninstaller = f'"{INSTALL_DIR}\\uninstall.exe"'
    expected = {"DisplayVersion": "0.1.0", "DisplayIcon": exe + ",0", "UninstallString": uninstaller,
                "QuietUninstallString": uninstaller + " /S", "InstallLocation": INSTALL_DIR,
                "NoModify": 1, "NoRepair": 1}
    for name, value in expected.items():
        check(values.get(name) == value, f"registry value {name} is {values.get(name)!r}, not {value!r}")
    check("Ostrevane" in values.get("DisplayName", ""), f"DisplayName is {values.get('DisplayName')!r}")
    check(values.get("Publisher"), "no Publisher in the registry key")
    # In KiB: at least the program file, at most a few times what was installed.
    size = values.get("EstimatedSize", 0)
    installed_kib = sum(os.path.getsize(os.path.join(folder, name)) for name in INSTALLED) / 1024
    check(isinstance(size, int) and installed_kib * 0.9 <= size <= installed_kib * 2,
          f"EstimatedSize is {size!r}, the files take {installed_kib:.0f} KiB")

    check_open_with(exe, scratch)

    shortcut = find_shortcut()
    check(shortcut, "no Ostrevane.lnk in the Start menu")
    target, working_dir, arguments = shell_link(shortcut)
    check(target and same_path(target, exe), f"the shortcut starts {target!r}, not {exe}")
    check(arguments == "", f"the shortcut passes arguments {arguments!r}")
    check(working_dir, "the shortcut has no \"Start in\" folder")
    check(re.search(r"\\Documents\\Ostrevane$", working_dir, re.I),
          f"the shortcut starts in {working_dir!r}, not Documents\\Ostrevane")
    return shortcut, unix_path(working_dir)


def check_open_with(exe, scratch):
    """Explorer offers the program for class lists, and opens the file chosen with it as its list."""
    command = f'"{exe}" "%1"'
    for key in (APP_KEY, PROGID_KEY):
        opens = (registry_values(key + "\\shell\\open\\command", scratch) or {}).get("")
        check(opens == command, f"{key} opens files with {opens!r}, not {command!r}")
    supported = registry_values(APP_KEY + "\\SupportedTypes", scratch) or {}
    check(sorted(supported) == sorted(LIST_TYPES), f"the program is offered for {sorted(supported)}")
    for extension in LIST_TYPES:
        offered = registry_values(f"HKLM\\Software\\Classes\\{extension}\\OpenWithProgids", scratch) or {}
        check(PROGID in offered, f"{extension} does not offer {PROGID} in \"Open with\"")


def installed_program_running():
    """Whether the installed program runs: Wine shows a program's Windows path as its command line."""
    wanted = (INSTALL_DIR + "\\ostrevane.exe").lower().encode()
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if wanted in read(f"/proc/{pid}/cmdline").lower():
                return True
        except OSError:
            pass
    return False


def run_from_shortcut(shortcut, driver, scratch):
    """Started where no class list is, the program finds one only through the shortcut's "Start in"."""
    empty = os.path.join(scratch, "elsewhere")
    os.makedirs(empty, exist_ok=True)
    # "start" opens the shortcut as Explorer would; it returns once the program is under way.
    status, _ = wine("start", "/unix", shortcut, cwd=empty, timeout=60)
    check(status == 0, f"starting the Start-menu shortcut failed with status {status}")
    status, _ = wine(driver, "wait-window", CAPTION, "60000", timeout=90)
    check(status == 0, f"no window \"{CAPTION}\" appeared after starting the Start-menu shortcut "
          "(a wrong \"Start in\" folder shows the missing-list box instead)")
    check(installed_program_running(), f"the window is not that of {INSTALL_DIR}\\ostrevane.exe")
    status, _ = wine(driver, "close-window", timeout=60)
    check(status == 0, "the driver could not close the window")
    # A running program file cannot be deleted: the uninstaller comes after the program has ended.
    wait_until(lambda: not installed_program_running(), "the program ends after its window is closed", 30)


def check_portable(archive, program, scratch):
    with zipfile.ZipFile(archive) as portable:
        names = sorted(portable.namelist())
        check(names == sorted(["ostrevane.exe", "student.txt", "说明.txt"]),
              f"the portable zip holds {names}, not ostrevane.exe, student.txt and 说明.txt")
        note = portable.getinfo("说明.txt")
        check(note.flag_bits & 0x800, "the zip does not mark 说明.txt's name as UTF-8: Windows would garble it")
        check(portable.testzip() is None, "the portable zip is damaged")
        folder = os.path.join(scratch, "portable")
        portable.extractall(folder)
    check(read(os.path.join(folder, "ostrevane.exe")) == read(program),
          "the zip's ostrevane.exe differs from the one built")
    check(read(os.path.join(folder, "student.txt")) == read(SAMPLE),
          "the zip's student.txt differs from examples/student.txt")
    text = read(os.path.join(folder, "说明.txt"))
    check(text.startswith(b"\xef\xbb\xbf"), "说明.txt has no UTF-8 byte order mark: old Notepads misread it")
    body = text[3:].decode("utf-8")
    check("student.txt" in body and "\r\n" in body and "\n" not in body.replace("\r\n", ""),
          "说明.txt does not name student.txt or has line ends other than CR LF")


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    driver = sys.argv[1]
    program = sys.argv[2] if len(sys.argv) > 2 else os.path.join(BUILD, "src", "win32", "ostrevane.exe")
    for path in (driver, program):
        if not os.path.isfile(path):
            print(f"test_installer: no {path} (build the Windows targets first)", file=sys.stderr)
            return 2
    if not os.environ.get("DISPLAY"):
        print("test_installer: DISPLAY is not set (scripts/windows-test runs this under Xvfb)", file=sys.stderr)
        return 2

    os.environ["OSTREVANE_WINEPREFIX"] = PREFIX
    # A server left from an earlier run may serve another display.
    stop_wine()
    with tempfile.TemporaryDirectory(prefix="ostrevane-installer-") as scratch:
        dist = os.path.join(scratch, "dist")
        step = "packaging"
        list_folder = None
        try:
            subprocess.run([os.path.join(ROOT, "scripts", "package-windows")], check=True,
                           stdout=subprocess.DEVNULL, env=dict(os.environ, OSTREVANE_DIST=dist))
            setup = os.path.join(dist, "ostrevane-0.1.0-setup.exe")
            archive = os.path.join(dist, "ostrevane-0.1.0-portable.zip")
            for path in (setup, archive):
                check(os.path.isfile(path), f"scripts/package-windows made no {os.path.basename(path)}")
            check(read(setup)[:2] == b"MZ", "the installer is not a Windows program")

            step = "finding Documents"
            status, output = wine("cmd", "/c", "echo", "%USERPROFILE%")
            profile = output.decode("ascii", "replace").strip()
            check(status == 0 and profile.lower().startswith("c:\\"), f"no user profile folder: {profile!r}")
            list_folder = unix_path(profile + "\\Documents\\Ostrevane")
            clean_leftovers(list_folder)

            step = "first install"
            install(setup)
            shortcut, start_in = check_installed(program, scratch)
            check(os.path.realpath(start_in) == os.path.realpath(list_folder),
                  f"the shortcut starts in {start_in}, not {list_folder}")
            check(read(os.path.join(list_folder, "student.txt")) == read(SAMPLE),
                  "the sample list was not copied to Documents\\Ostrevane")

            step = "starting from the Start menu"
            run_from_shortcut(shortcut, driver, scratch)

            step = "uninstall"
            uninstall(list_folder, scratch)

            step = "install over a teacher's list"
            own_list = "张三\r\n李四\r\n".encode("gbk")
            with open(os.path.join(list_folder, "student.txt"), "wb") as file:
                file.write(own_list)
            install(setup)
            check_installed(program, scratch)
            check(read(os.path.join(list_folder, "student.txt")) == own_list,
                  "installing replaced the list already in Documents\\Ostrevane")
            uninstall(list_folder, scratch)

            step = "portable zip"
            check_portable(archive, program, scratch)
        except (Failure, subprocess.CalledProcessError) as error:
            print(f"test_installer: FAILED at {step}: {error}", file=sys.stderr)
            return 1
        finally:
            if list_folder:
                try:
                    clean_leftovers(list_folder)
                except Failure:
                    pass
            stop_wine()
        print("test_installer: installer, shortcut, registry entry, uninstaller and portable zip all right")
        return 0


if __name__ == "__main__":
    sys.exit(main())
