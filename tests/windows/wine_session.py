#!/usr/bin/env python3
"""wine_session.py: the Windows release under Wine, against the Linux build.

    wine_session.py prefix PREFIX
        makes the Wine prefix the sessions share (once per run: wineboot is
        slow).
    wine_session.py session PREFIX RELEASE_DIR LINUX_DIR openbox|bare
        runs one scripted session of keys and clicks on a private Xvfb, with
        openbox or with no window manager, first with the Linux build
        (LINUX_DIR/oglet) and then with oglet.exe from RELEASE_DIR under Wine,
        each from the same known OGLET.INI, and compares the two files'
        keys and values after every step. Under Wine it also checks that the
        face's corner shows the desktop, that Help... opens oglet-help.exe and
        that Close ends the program with code 0.
    wine_session.py appdata PREFIX RELEASE_DIR
        a copy in a folder the user may not write keeps its settings in
        %APPDATA%\\Oglet\\OGLET.INI, seeded from the shipped file.
    wine_session.py alpha PREFIX RELEASE_DIR
        the face as on a composited desktop: a press at its centre, where
        the face has no pixel, is the face's.
    wine_session.py probe PREFIX NAME WINDOWS_PROBE LINUX_PROBE
        a platform probe (tests/platform/NAME_probe.cpp) built both ways, its
        lines compared; the differences docs/platform-differences.md explains
        are listed in tests/platform/differences.txt. The Windows probe runs
        on a private Xvfb (those that make windows need it).
    wine_session.py memory PREFIX RELEASE_DIR
        prints oglet.exe's working set under Wine at rest.

Every process it starts it ends itself, by its own id.
"""

import os
import secrets
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# The platform probes that open windows (tests/platform/probe.h).
SCREEN_PROBES = ("menu", "dialog", "list_box", "timer")
WAIT = 30.0  # seconds for anything that must come, on a busy machine
SCREEN = (800, 600)
DESKTOP = (51, 102, 153)  # the root's colour, #336699
START = {"LAST_X": "100", "LAST_Y": "100"}

KNOWN_INI = """; A known start for the session.
[OGLET]
NUMEYES=2
EYESNAME0=Classic
EYESNAME1=Owl
LASTEYES=Classic
TOPMOST=0
LAST_X=100
LAST_Y=100

[Owl]
LIBRARY=OWLEYES.DLL
RESOURCE=300
FLAGS=5
MOREFLAGS=8
"""


# The test's helper that activates a window under Wine (activate.cpp),
# built beside the release's folder.
ACTIVATE = None


def find_activate(release):
    global ACTIVATE
    for folder in (os.path.dirname(os.path.abspath(release)), release):
        path = os.path.join(folder, "activate.exe")
        if os.path.exists(path):
            ACTIVATE = path


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def eventually(test, timeout=WAIT, step=0.05):
    end = time.monotonic() + timeout
    while True:
        value = test()
        if value:
            return value
        if time.monotonic() > end:
            return value
        time.sleep(step)


def parse_ini(text):
    """Sections and keys as the profile calls see them: names without case,
    values as written, comments and blank lines left out."""
    sections = {}
    current = None
    for raw in text.replace("\r\n", "\n").replace("\r", "\n").split("\n"):
        line = raw.strip()
        if not line or line.startswith(";"):
            continue
        if line.startswith("[") and "]" in line:
            current = sections.setdefault(line[1:line.index("]")].strip().upper(), {})
            continue
        if current is not None and "=" in line:
            key, value = line.split("=", 1)
            current.setdefault(key.strip().upper(), value.strip())
    return sections


def read_ini(path):
    try:
        with open(path, "rb") as f:
            return parse_ini(f.read().decode("latin-1"))
    except OSError:
        return {}


class Children:
    """The processes a session started, each ended by its own id."""

    def __init__(self):
        self.processes = []

    def start(self, argv, env, **kw):
        p = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL,
                             start_new_session=True, **kw)
        self.processes.append(p)
        return p

    def end_all(self):
        for p in reversed(self.processes):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for p in reversed(self.processes):
            try:
                p.wait(timeout=10)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(p.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                p.wait()


class XServer:
    """A private Xvfb on a free display, let in only to holders of a random
    key in an authority file of its own."""

    def __init__(self, children, folder):
        self.authority = os.path.join(folder, "xauth")
        cookie = secrets.token_bytes(16)
        entry = b"\xff\xff" + b"\x00\x00" + b"\x00\x00"
        entry += b"\x00\x12MIT-MAGIC-COOKIE-1" + b"\x00\x10" + cookie
        with open(self.authority, "wb") as f:
            f.write(entry)
        read_end, write_end = os.pipe()
        env = dict(os.environ, XAUTHORITY=self.authority)
        self.process = children.start(
            ["Xvfb", "-screen", "0", "%dx%dx24" % SCREEN, "-auth", self.authority,
             "-nolisten", "tcp", "-noreset", "-displayfd", str(write_end)],
            env, pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            check(chunk, "Xvfb did not start")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display, XAUTHORITY=self.authority)

    def run(self, *argv, check_status=True):
        r = subprocess.run(list(argv), env=self.env, capture_output=True, text=True, timeout=60)
        if check_status and r.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(argv), r.stderr.strip()))
        return r.stdout

    def xdotool(self, *args):
        return self.run("xdotool", *args, check_status=False)

    def windows(self, name):
        out = self.xdotool("search", "--onlyvisible", "--name", "^" + name + "$")
        return [int(w) for w in out.split()]

    def geometry(self, window):
        out = self.run("xwininfo", "-id", str(window), check_status=False)
        values = {}
        for line in out.splitlines():
            if ":" in line:
                k, v = line.split(":", 1)
                values[k.strip()] = v.strip()
        try:
            return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                    int(values["Width"]), int(values["Height"]))
        except (KeyError, ValueError):
            return None

    def pixel(self, x, y):
        """The colour the screen shows at (x, y)."""
        out = subprocess.run(
            ["import", "-window", "root", "-crop", "1x1+%d+%d" % (x, y), "-depth", "8",
             "rgb:-"], env=self.env, capture_output=True, timeout=60).stdout
        check(len(out) >= 3, "no pixel could be read")
        return tuple(out[:3])


class Session:
    """One program on the server: its folder, its process, its face."""

    def __init__(self, server, children, folder, argv, env):
        self.server = server
        self.folder = folder
        self.ini = os.path.join(folder, "OGLET.INI")
        self.log = open(os.path.join(folder, "output.txt"), "wb")
        self.env = env
        self.process = children.start(argv, env, cwd=folder, stdout=self.log,
                                      stderr=subprocess.STDOUT)
        self.face = eventually(lambda: self.face_window())
        check(self.face, "the face never showed")

    def face_window(self):
        for w in self.server.windows("Oglet"):
            g = self.server.geometry(w)
            if g and g[2] == 32 and g[3] == 32:
                return w
        return 0

    def place(self):
        return self.server.geometry(self.face)[:2]

    def keys(self, *keys):
        for k in keys:
            self.server.xdotool("key", k)
            time.sleep(0.15)

    def menu(self, downs):
        """Opens the menu with the right button on the face's eye and picks
        the entry downs rows down (1 Close, 2 Choose eyes..., 3 About, 4
        Help...)."""
        x, y = self.place()
        self.server.xdotool("mousemove", str(x + 10), str(y + 8), "click", "3")
        time.sleep(1.0)
        self.keys(*(["Down"] * downs + ["Return"]))


def settle(session, seconds=1.0):
    """The settings file once the step is over. Wine's profile calls may
    rewrite the file in place, and a read can then meet it empty or cut
    short: the file is read until two reads a moment apart agree."""
    time.sleep(seconds)
    last = read_ini(session.ini)
    end = time.monotonic() + WAIT
    while time.monotonic() < end:
        time.sleep(0.2)
        now = read_ini(session.ini)
        if now and now == last:
            return now
        last = now
    return last


def copy_release(source, folder, names):
    os.makedirs(folder, exist_ok=True)
    for name in names:
        path = os.path.join(source, name)
        if os.path.exists(path):
            shutil.copy2(path, os.path.join(folder, name))
    with open(os.path.join(folder, "OGLET.INI"), "w", newline="\n") as f:
        f.write(KNOWN_INI)


def wine_env(prefix, server):
    return dict(server.env, WINEPREFIX=prefix, WINEDEBUG="-all",
                WINEDLLOVERRIDES="mscoree,mshtml=", WINEARCH="win64")


def make_prefix(prefix):
    shutil.rmtree(prefix, ignore_errors=True)
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree,mshtml=", WINEARCH="win64")
    env.pop("DISPLAY", None)
    r = subprocess.run(["wineboot", "--init"], env=env, capture_output=True, timeout=600)
    subprocess.run(["wineserver", "-w"], env=env, timeout=600)
    check(r.returncode == 0 and os.path.isdir(os.path.join(prefix, "drive_c")),
          "wineboot failed: %s" % r.stderr.decode(errors="replace")[-400:])
    # The platform probes' windows are left to Wine alone, not handed to a
    # window manager: without one, Wine waits two seconds for each managed
    # window it hides to be withdrawn, which no one does, and the probes
    # open a dozen dialogs. What they observe is Wine's own.
    entries = "".join('[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\%s_probe.exe\\X11 Driver]\n'
                      '"Managed"="N"\n\n' % name for name in SCREEN_PROBES)
    reg = os.path.join(prefix, "probes.reg")
    with open(reg, "w") as f:
        f.write("REGEDIT4\n\n" + entries)
    r = subprocess.run(["wine", "regedit", "/S", "Z:" + reg.replace("/", "\\")], env=env,
                       capture_output=True, timeout=600)
    subprocess.run(["wineserver", "-w"], env=env, timeout=600)
    check(r.returncode == 0, "the probes' settings could not be written to the prefix")


def end_wineserver(prefix):
    env = dict(os.environ, WINEPREFIX=prefix)
    subprocess.run(["wineserver", "-k"], env=env, timeout=60)
    subprocess.run(["wineserver", "-w"], env=env, timeout=60)


def activate(session):
    """Makes the face the foreground window. Wine 8 drops a cursor clip taken
    by a window that is not the foreground window (the platform keeps it for
    whichever window holds the capture), and the window that Wine puts over
    the screen for the clip then takes every move of the drag; this is
    Wine's deviation, so the test activates the face (activate.exe, a
    SetForegroundWindow from beside it) before it drags it."""
    check(ACTIVATE and subprocess.run(["wine", ACTIVATE, "Oglet"], env=session.env,
                                      timeout=60).returncode == 0,
          "the face could not be activated")
    time.sleep(0.3)


def drag(session, dx, dy):
    """Drags the face by (dx, dy): pressed on its eye, moved in small steps
    as a hand would, released. Without a window manager Wine's own grab for
    the clip takes the focus from the face, so the clip goes (see activate)
    and the moves reach the face only while the pointer is over it: steps
    smaller than the face keep it there."""
    server = session.server
    x, y = session.place()
    server.xdotool("mousemove", str(x + 10), str(y + 8), "mousedown", "1")
    steps = max(abs(dx), abs(dy)) // 6 + 1
    for i in range(1, steps + 1):
        server.xdotool("mousemove", str(x + 10 + dx * i // steps),
                       str(y + 8 + dy * i // steps))
        time.sleep(0.02)
    time.sleep(0.2)
    server.xdotool("mouseup", "1")


def script(session, wine, report):
    """The scripted session. report(step, ini) is called after each step."""
    server = session.server
    if wine:
        activate(session)
    report("start", settle(session))

    drag(session, 300, 200)
    eventually(lambda: read_ini(session.ini).get("OGLET", {}).get("LAST_X") not in (None, "100"))
    report("drag", settle(session))

    # The menu, left by Escape.
    x, y = session.place()
    server.xdotool("mousemove", str(x + 10), str(y + 8), "click", "3")
    time.sleep(1.0)
    session.keys("Escape")
    report("menu", settle(session))

    # Choose Eyes by keys: Tab, Tab to the check box, Space ticks it, Up into
    # the list, Down picks Owl, Enter is Ok.
    session.menu(2)
    check(eventually(lambda: server.windows("Choose Eyes")), "Choose Eyes never opened")
    time.sleep(0.5)
    session.keys("Tab", "Tab", "space", "Up", "Down", "Return")
    check(eventually(lambda: not server.windows("Choose Eyes")), "Choose Eyes stayed open")
    eventually(lambda: read_ini(session.ini).get("OGLET", {}).get("TOPMOST") == "1")
    report("choose eyes", settle(session))

    # About, closed by Enter.
    session.menu(3)
    check(eventually(lambda: server.windows("About Oglet")), "About never opened")
    time.sleep(0.5)
    session.keys("Return")
    check(eventually(lambda: not server.windows("About Oglet")), "About stayed open")
    report("about", settle(session))


def run_session(prefix, release, linux, wm):
    children = Children()
    folder = tempfile.mkdtemp(prefix="oglet-wine-")
    failures = []
    try:
        server = XServer(children, folder)
        server.run("xsetroot", "-solid", "#%02x%02x%02x" % DESKTOP)
        if wm == "openbox":
            children.start(["openbox", "--sm-disable"], server.env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            eventually(lambda: "_NET_SUPPORTING_WM_CHECK" in server.run(
                "xprop", "-root", check_status=False))

        # The Linux build.
        linux_dir = os.path.join(folder, "linux")
        copy_release(linux, linux_dir, ["oglet", "oglet-help", "OGLET.HLP", "OWLEYES.DLL"])
        linux_steps = []
        home = os.path.join(folder, "home")
        os.makedirs(home)
        env = dict(server.env, HOME=home)
        env.pop("XDG_CONFIG_HOME", None)
        s = Session(server, children, linux_dir, [os.path.join(linux_dir, "oglet")], env)
        script(s, False, lambda step, ini: linux_steps.append((step, ini)))
        s.menu(1)
        check(s.process.wait(timeout=WAIT) == 0, "the Linux build's Close did not end with 0")
        linux_steps.append(("close", read_ini(s.ini)))

        # The Windows build, from the same start.
        wine_dir = os.path.join(folder, "windows")
        copy_release(release, wine_dir, ["oglet.exe", "oglet-help.exe", "OGLET.HLP",
                                         "OWLEYES.DLL"])
        wenv = wine_env(prefix, server)
        s = Session(server, children, wine_dir, ["wine", os.path.join(wine_dir, "oglet.exe")],
                    wenv)
        x, y = s.place()
        check(x == 100 and y == 100, "the face starts at (%d, %d), not (100, 100)" % (x, y))
        # Transparent where the face is not: the desktop shows at its corner.
        corner = eventually(lambda: server.pixel(x, y) == DESKTOP, timeout=10)
        if not corner:
            failures.append("the face's corner shows %s, not the desktop %s"
                            % (server.pixel(x, y), DESKTOP))
        wine_steps = []
        script(s, True, lambda step, ini: wine_steps.append((step, ini)))

        # Help... opens the viewer; a second Help... brings the same one
        # forward.
        if os.path.exists(os.path.join(wine_dir, "oglet-help.exe")):
            s.menu(4)
            viewer = eventually(lambda: server.run("xdotool", "search", "--onlyvisible",
                                                   "--name", "Help", check_status=False).split())
            if not viewer:
                failures.append("Help... opened no viewer")
            else:
                s.menu(4)
                time.sleep(2.0)
                count = len(server.run("xdotool", "search", "--onlyvisible", "--name", "Help",
                                       check_status=False).split())
                if count != len(viewer):
                    failures.append("a second Help... started another viewer")
                for w in viewer:
                    server.xdotool("windowfocus", "--sync", w)
                    server.xdotool("key", "Escape")
                eventually(lambda: not server.run("xdotool", "search", "--onlyvisible", "--name",
                                                  "Help", check_status=False).split(), timeout=10)
                server.xdotool("windowfocus", "--sync", str(s.face))
        else:
            print("note: no oglet-help.exe in the release; Help... not tried")

        s.menu(1)
        try:
            code = s.process.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            code = None
        if code != 0:
            failures.append("Close ended oglet.exe with %s, not 0" % code)
        wine_steps.append(("close", read_ini(s.ini)))

        for (step, ours), (_, theirs) in zip(linux_steps, wine_steps):
            if ours != theirs:
                failures.append("after %s the files differ:\n  Linux: %s\n  Wine:  %s"
                                % (step, ours, theirs))
        check(len(linux_steps) == len(wine_steps), "the sessions took different steps")
        last = dict(wine_steps[-1][1].get("OGLET", {}))
        if last.get("LASTEYES") != "Owl" or last.get("TOPMOST") != "1":
            failures.append("Choose Eyes was not stored: %s" % last)
        if last.get("LAST_X") in (None, "100"):
            failures.append("the drag was not stored: %s" % last)
    finally:
        children.end_all()
        end_wineserver(prefix)
        if not failures and not os.environ.get("OGLET_KEEP"):
            shutil.rmtree(folder, ignore_errors=True)
        else:
            print("the session's files are in", folder)
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


def appdata_folder(prefix):
    users = os.path.join(prefix, "drive_c", "users")
    for user in os.listdir(users):
        if user.lower() == "public":
            continue
        path = os.path.join(users, user, "AppData", "Roaming")
        if os.path.isdir(path):
            return path
    raise Failure("no AppData folder in the prefix")


def run_appdata(prefix, release):
    children = Children()
    folder = tempfile.mkdtemp(prefix="oglet-wine-")
    program = os.path.join(folder, "Program Files", "Oglet")
    failures = []
    user_dir = os.path.join(appdata_folder(prefix), "Oglet")
    shutil.rmtree(user_dir, ignore_errors=True)
    try:
        server = XServer(children, folder)
        copy_release(release, program, ["oglet.exe", "OGLET.HLP", "OWLEYES.DLL"])
        shutil.copy2(os.path.join(release, "OGLET.INI"), os.path.join(program, "OGLET.INI"))
        with open(os.path.join(program, "OGLET.INI"), "rb") as f:
            shipped = f.read()
        os.chmod(program, 0o555)
        s = Session(server, children, program, ["wine", os.path.join(program, "oglet.exe")],
                    wine_env(prefix, server))
        user_file = os.path.join(user_dir, "OGLET.INI")
        if not eventually(lambda: os.path.exists(user_file), timeout=10):
            failures.append("no %s was made" % user_file)
        else:
            with open(user_file, "rb") as f:
                if parse_ini(f.read().decode("latin-1")) != parse_ini(shipped.decode("latin-1")):
                    failures.append("the user's file was not seeded from the shipped one")
            activate(s)
            drag(s, 100, 100)
            if not eventually(lambda: "LAST_X" in read_ini(user_file).get("OGLET", {})):
                failures.append("the drag was not stored in the user's file")
        s.menu(1)
        s.process.wait(timeout=WAIT)
        with open(os.path.join(program, "OGLET.INI"), "rb") as f:
            if f.read() != shipped:
                failures.append("the shipped file was changed")
    finally:
        children.end_all()
        end_wineserver(prefix)
        os.chmod(program, 0o755)
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(user_dir, ignore_errors=True)
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


def run_alpha(prefix, release):
    """The composited desktop's way (every current Windows), tried under Wine:
    the whole square takes the mouse, so a press at its centre, where the
    classic face has no pixel of its own, opens the menu."""
    children = Children()
    folder = tempfile.mkdtemp(prefix="oglet-wine-")
    failures = []
    try:
        server = XServer(children, folder)
        copy_release(release, folder, ["oglet.exe", "OWLEYES.DLL"])
        env = dict(wine_env(prefix, server), OGLET_PER_PIXEL_ALPHA="1")
        s = Session(server, children, folder, ["wine", os.path.join(folder, "oglet.exe")], env)
        activate(s)
        x, y = s.place()
        server.xdotool("mousemove", str(x + 16), str(y + 16), "click", "3")
        time.sleep(1.0)
        s.keys("Down", "Return")
        try:
            code = s.process.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            code = None
        if code != 0:
            failures.append("a press at the centre opened no menu (Close: %s)" % code)
    finally:
        children.end_all()
        end_wineserver(prefix)
        shutil.rmtree(folder, ignore_errors=True)
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


DIFFERENCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "platform",
                           "differences.txt")


def read_differences(name):
    """The probe's listed differences (tests/platform/differences.txt says
    how they are written): pairs of a layer line and a Wine line, and lines
    only one side prints."""
    pairs, layer_only, wine_only = [], [], []
    section = None
    lines = []
    with open(DIFFERENCES, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("[") and line.endswith("]"):
                section = line[1:-1]
            elif section == name and line[:2] in ("< ", "> "):
                lines.append(line)
    i = 0
    while i < len(lines):
        if lines[i].startswith("< ") and i + 1 < len(lines) and lines[i + 1].startswith("> "):
            pairs.append((lines[i][2:], lines[i + 1][2:]))
            i += 2
            continue
        (layer_only if lines[i].startswith("< ") else wine_only).append(lines[i][2:])
        i += 1
    return pairs, layer_only, wine_only


def compare_lines(name, ours, theirs):
    """The failures of comparing the layer's lines with Wine's, against the
    probe's listed differences."""
    import difflib
    pairs, layer_only, wine_only = read_differences(name)
    used = set()
    failures = []
    if not ours or not theirs:
        failures.append("a probe printed nothing (layer %d lines, Wine %d)"
                        % (len(ours), len(theirs)))
    matcher = difflib.SequenceMatcher(None, ours, theirs, autojunk=False)
    for tag, i1, i2, j1, j2 in matcher.get_opcodes():
        if tag == "equal":
            continue
        a, b = list(ours[i1:i2]), list(theirs[j1:j2])
        for pair in pairs:
            while pair[0] in a and pair[1] in b:
                a.remove(pair[0])
                b.remove(pair[1])
                used.add(("pair",) + pair)
        for line in a:
            if line in layer_only:
                used.add(("layer", line))
            else:
                failures.append("layer: %s" % line)
        for line in b:
            if line in wine_only:
                used.add(("wine", line))
            else:
                failures.append("Wine:  %s" % line)
    for pair in pairs:
        if ("pair",) + pair not in used:
            failures.append("no longer different, take it off the list: < %s / > %s" % pair)
    for line in layer_only:
        if ("layer", line) not in used:
            failures.append("no longer different, take it off the list: < " + line)
    for line in wine_only:
        if ("wine", line) not in used:
            failures.append("no longer different, take it off the list: > " + line)
    return failures


def run_probe(prefix, name, windows_probe, linux_probe):
    """A platform probe run by both builds; their lines compared. The layer's
    runs on its headless display; Wine's on a private Xvfb of the same size
    (tests/platform/probe.h), with no window manager."""
    children = Children()
    folder = tempfile.mkdtemp(prefix="oglet-probe-")
    try:
        ours_dir = os.path.join(folder, "layer")
        theirs_dir = os.path.join(folder, "wine")
        os.makedirs(ours_dir)
        os.makedirs(theirs_dir)
        server = XServer(children, folder)
        ours = subprocess.run([linux_probe, ours_dir], capture_output=True, text=True,
                              timeout=120).stdout.splitlines()
        env = wine_env(prefix, server)
        # Z: is the root of this machine's files in every prefix.
        theirs = subprocess.run(["wine", windows_probe, "Z:" + theirs_dir.replace("/", "\\")],
                                env=env, capture_output=True, timeout=300
                                ).stdout.decode("latin-1").replace("\r", "").splitlines()
    finally:
        children.end_all()
        end_wineserver(prefix)
        shutil.rmtree(folder, ignore_errors=True)
    failures = compare_lines(name, ours, theirs)
    for f in failures:
        print("FAIL:", f)
    if not failures:
        print("%s probe: %d lines, the same but for the listed differences" % (name, len(ours)))
    return 1 if failures else 0


def run_memory(prefix, release):
    children = Children()
    folder = tempfile.mkdtemp(prefix="oglet-wine-")
    try:
        server = XServer(children, folder)
        copy_release(release, folder, ["oglet.exe", "OWLEYES.DLL"])
        s = Session(server, children, folder, ["wine", os.path.join(folder, "oglet.exe")],
                    wine_env(prefix, server))
        time.sleep(5.0)
        pid = server.run("xdotool", "getwindowpid", str(s.face)).strip()
        with open("/proc/%s/status" % pid) as f:
            for line in f:
                if line.startswith(("VmRSS", "VmHWM")):
                    print("oglet.exe under Wine at rest:", " ".join(line.split()))
        activate(s)
        s.menu(1)
        s.process.wait(timeout=WAIT)
    finally:
        children.end_all()
        end_wineserver(prefix)
        shutil.rmtree(folder, ignore_errors=True)
    return 0


def main(argv):
    if len(argv) >= 4:
        find_activate(argv[3])
    try:
        if len(argv) == 3 and argv[1] == "prefix":
            make_prefix(argv[2])
            return 0
        if len(argv) == 6 and argv[1] == "session":
            return run_session(argv[2], argv[3], argv[4], argv[5])
        if len(argv) == 4 and argv[1] == "appdata":
            return run_appdata(argv[2], argv[3])
        if len(argv) == 6 and argv[1] == "probe":
            return run_probe(argv[2], argv[3], argv[4], argv[5])
        if len(argv) == 4 and argv[1] == "alpha":
            return run_alpha(argv[2], argv[3])
        if len(argv) == 4 and argv[1] == "memory":
            return run_memory(argv[2], argv[3])
    except Failure as f:
        print("FAIL:", f)
        return 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
