#!/usr/bin/env python3
"""Drives the real editor on an X display like a user at the keyboard and
writes screenshots of its main window and of the action chooser.

Run through scripts/screenshot.sh, which starts a virtual X server. Uses
only the standard library and the X client libraries through ctypes:
XTest for the key presses, XGetImage for the pictures, zlib for the PNGs.

    screenshot_driver.py PROGRAM OUT_DIR
"""
import ctypes
import ctypes.util
import os
import signal
import struct
import subprocess
import sys
import shutil
import tempfile
import time
import zlib

xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")

Window = ctypes.c_ulong
Atom = ctypes.c_ulong
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.restype = Window
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XInternAtom.restype = Atom
xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
xlib.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
                            ctypes.POINTER(ctypes.POINTER(Window)), ctypes.POINTER(ctypes.c_uint)]
xlib.XGetWindowProperty.argtypes = [ctypes.c_void_p, Window, Atom, ctypes.c_long, ctypes.c_long,
                                    ctypes.c_int, Atom, ctypes.POINTER(Atom), ctypes.POINTER(ctypes.c_int),
                                    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                    ctypes.POINTER(ctypes.c_void_p)]
xlib.XFree.argtypes = [ctypes.c_void_p]
xlib.XStringToKeysym.restype = ctypes.c_ulong
xlib.XStringToKeysym.argtypes = [ctypes.c_char_p]
xlib.XKeysymToKeycode.restype = ctypes.c_ubyte
xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xlib.XFlush.argtypes = [ctypes.c_void_p]
xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                      ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xlib.XTranslateCoordinates.argtypes = [ctypes.c_void_p, Window, Window, ctypes.c_int, ctypes.c_int,
                                       ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                       ctypes.POINTER(Window)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", Window), ("class_", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


xlib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(XWindowAttributes)]
xlib.XGetImage.restype = ctypes.POINTER(XImage)
xlib.XGetImage.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                           ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
xlib.XDestroyImage = None  # a macro; the image is freed with XFree below

ZPixmap = 2
IsViewable = 2

display = xlib.XOpenDisplay(None)
if not display:
    sys.exit("screenshot: no X display")
root = xlib.XDefaultRootWindow(display)
pid_atom = xlib.XInternAtom(display, b"_NET_WM_PID", 0)


def top_windows(pid):
    """Viewable top-level windows of process pid, oldest first."""
    root_ret, parent = Window(), Window()
    children = ctypes.POINTER(Window)()
    count = ctypes.c_uint()
    if not xlib.XQueryTree(display, root, ctypes.byref(root_ret), ctypes.byref(parent),
                           ctypes.byref(children), ctypes.byref(count)):
        return []
    windows = [children[i] for i in range(count.value)]
    if children:
        xlib.XFree(children)
    found = []
    for w in windows:
        attrs = XWindowAttributes()
        xlib.XGetWindowAttributes(display, w, ctypes.byref(attrs))
        if attrs.map_state != IsViewable or attrs.override_redirect:
            continue
        kind, fmt = Atom(), ctypes.c_int()
        n, after = ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.c_void_p()
        xlib.XGetWindowProperty(display, w, pid_atom, 0, 1, 0, 6, ctypes.byref(kind), ctypes.byref(fmt),
                                ctypes.byref(n), ctypes.byref(after), ctypes.byref(data))
        if data.value:
            owner = ctypes.cast(data, ctypes.POINTER(ctypes.c_long))[0]
            xlib.XFree(data)
            if owner == pid:
                found.append(w)
    return found


def wait_for(predicate, what, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        result = predicate()
        if result:
            return result
        time.sleep(0.1)
    sys.exit("screenshot: %s did not happen" % what)


def key(name, shift=False):
    code = xlib.XKeysymToKeycode(display, xlib.XStringToKeysym(name.encode()))
    shift_code = xlib.XKeysymToKeycode(display, xlib.XStringToKeysym(b"Shift_L"))
    if shift:
        xtst.XTestFakeKeyEvent(display, shift_code, 1, 0)
    xtst.XTestFakeKeyEvent(display, code, 1, 0)
    xtst.XTestFakeKeyEvent(display, code, 0, 0)
    if shift:
        xtst.XTestFakeKeyEvent(display, shift_code, 0, 0)
    xlib.XFlush(display)
    time.sleep(0.08)


def type_text(text):
    names = {" ": "space", "-": "minus", "_": "underscore"}
    for ch in text:
        key(names.get(ch, ch))


def save_png(window, path):
    attrs = XWindowAttributes()
    xlib.XGetWindowAttributes(display, window, ctypes.byref(attrs))
    w, h = attrs.width, attrs.height
    image = xlib.XGetImage(display, window, 0, 0, w, h, 0xFFFFFFFF, ZPixmap)
    if not image:
        sys.exit("screenshot: cannot read the window")
    img = image.contents
    if img.bits_per_pixel != 32:
        sys.exit("screenshot: needs a 24-bit screen")
    raw = ctypes.string_at(img.data, img.bytes_per_line * h)
    rows = []
    for y in range(h):
        line = raw[y * img.bytes_per_line:y * img.bytes_per_line + 4 * w]
        rgb = bytearray(3 * w)
        rgb[0::3] = line[2::4]
        rgb[1::3] = line[1::4]
        rgb[2::3] = line[0::4]
        rows.append(b"\x00" + bytes(rgb))
    xlib.XFree(img.data)
    xlib.XFree(image)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(b"".join(rows), 9)))
        f.write(chunk(b"IEND", b""))
    print("screenshot: wrote", path)


def simulate_key(program_pid, channel, note, position):
    """Menu "Main" > "Simulate Key", type the values, choose the type, Ok."""
    before = len(top_windows(program_pid))
    key("F10")   # the menu bar
    key("Down")  # opens "Main" on its first entry
    key("k")     # "Simulate Key", by its access key
    wait_for(lambda: len(top_windows(program_pid)) > before, "the Simulate Key dialog")
    time.sleep(0.3)
    # The channel field has the focus.
    key("End")
    key("BackSpace")
    key("BackSpace")
    type_text(str(channel))
    key("Tab")
    key("End")
    for _ in range(3):
        key("BackSpace")
    type_text(str(note))
    key("Tab")  # the message type box
    for _ in range(position):
        key("Down")
    key("space")  # the focused choice
    key("Tab")  # Ok
    key("space")
    wait_for(lambda: len(top_windows(program_pid)) == before, "the dialog to close")
    time.sleep(0.3)


def main():
    program, out_dir = sys.argv[1], sys.argv[2]
    # Settings of its own: the window at its first start's size and place.
    config = tempfile.mkdtemp(prefix="noteloom-screenshot-")
    env = dict(os.environ, NO_AT_BRIDGE="1", GDK_BACKEND="x11", XDG_CONFIG_HOME=config)
    editor = subprocess.Popen([program], env=env)
    try:
        main_window = wait_for(lambda: top_windows(editor.pid), "the main window")[0]
        time.sleep(1.0)
        for channel, note, position in ((0, 36, 0), (0, 37, 1), (1, 7, 3), (1, 20, 2), (2, 64, 0)):
            simulate_key(editor.pid, channel, note, position)
        save_png(main_window, os.path.join(out_dir, "main-window.png"))
        # The last control entered is selected and the grid has the
        # keyboard: Enter opens the action chooser, as "SetAction" does.
        key("Return")
        chooser = wait_for(lambda: [w for w in top_windows(editor.pid) if w != main_window],
                           "the action chooser")[0]
        time.sleep(0.5)
        for _ in range(3):
            key("Down")
        time.sleep(0.3)
        save_png(chooser, os.path.join(out_dir, "action-chooser.png"))
        key("Escape")
        return 0
    finally:
        editor.send_signal(signal.SIGTERM)
        try:
            editor.wait(5)
        except subprocess.TimeoutExpired:
            editor.kill()
        shutil.rmtree(config, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
