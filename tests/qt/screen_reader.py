"""The native program's whole task under Orca, as a blind user does it with the keyboard.

    screen_reader.py PROGRAM FORM_DESCRIPTION FORM_QUERY

Starts Orca with its debug output on a terminal of its own (so that each line arrives as it is
written), waits until it speaks, then starts PROGRAM and presses keys as a user would: the count
typed into the field, Tab to the computing button, Space, Tab to the memo, Down, Down, Up,
Shift+Tab to the exit button, Space. After each key it waits for what Orca says, and checks the
essentials: the window announced as a dialog by its caption; the field by its label, with its
value; the buttons by their captions; the memo by its name, with the first row of the result;
each Down and Up one row of the result, the rows following on from one another; the program
ending with exit code 0. What Orca says beyond those (its punctuation, its other words) is left
to its release. The expected names come from the form description (FORM_QUERY), the digits from
pi computed here. Exits non-zero, saying what differs and what Orca said, otherwise.
"""
import os
import pty
import re
import subprocess
import sys
import threading
import time
import tty

from accessible_names import form_property_reader

# How long anything may take before it counts as never coming: a bound on a hang, not a timing.
HANG_BOUND = 60
# How long Orca must have said nothing new before the next key: what it reads out comes in bursts.
QUIET = 1.5
# Orca runs once for each user, and ends at once while another of the user's runs: how long this
# one waits for another to end (another test's run under Orca).
TURN_BOUND = 900
# Enough places for many rows.
PLACES = 600


def pi_text(places):
    """pi to that many places, cut off, as "3." and the decimals: Machin's formula in integers."""
    guard = 10
    scale = 10 ** (places + guard)

    def arctan_inverse(x):
        total, term, n, sign = 0, scale // x, 1, 1
        while term:
            total += sign * (term // n)
            term //= x * x
            n += 2
            sign = -sign
        return total

    digits = str((16 * arctan_inverse(5) - 4 * arctan_inverse(239)) // 10 ** guard)
    return digits[0] + "." + digits[1:places + 1]


class Orca:
    """Orca running, once it speaks, and what it has said so far, utterance by utterance."""

    SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)'\s*(?:voice=\S+\s*)?(?:\{.*\})?\s*$")

    def __init__(self, prefs):
        master, slave = pty.openpty()
        tty.setraw(slave)
        # Held open here too: a terminal whose every writer has closed it reads as an error.
        self.slave = slave
        self.utterances = []
        threading.Thread(target=self._read, args=(master,), daemon=True).start()
        deadline = time.time() + TURN_BOUND
        while True:
            self.process = subprocess.Popen(["orca", "-u", prefs, "--debug-file", os.ttyname(slave)],
                                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL)
            if self.heard_since(0, lambda heard: heard or self.process.poll() is not None):
                return
            if self.process.poll() is None or time.time() > deadline:
                sys.exit("Orca said nothing")
            time.sleep(1)  # another Orca of this user's runs: its turn first

    def _read(self, master):
        pending = b""
        while True:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                return
            if not chunk:
                return
            *lines, pending = (pending + chunk).split(b"\n")
            for line in lines:
                spoken = self.SPOKEN.search(line.decode("utf-8", "replace"))
                if spoken:
                    self.utterances.append(spoken.group(1).strip())

    def heard_since(self, mark, condition):
        """The utterances from mark on, once condition holds of them or the hang bound is over."""
        deadline = time.time() + HANG_BOUND
        while time.time() < deadline:
            heard = self.utterances[mark:]
            if condition(heard):
                return heard
            time.sleep(0.1)
        return self.utterances[mark:]

    def quiet(self):
        """Until Orca has said nothing new for a moment (or the hang bound is over): a key pressed
        while it still reads out the last one may be taken as part of that, and not spoken."""
        deadline = time.time() + HANG_BOUND
        heard, since = len(self.utterances), time.time()
        while time.time() < deadline and time.time() - since < QUIET:
            if len(self.utterances) != heard:
                heard, since = len(self.utterances), time.time()
            time.sleep(0.1)

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=HANG_BOUND)
        except subprocess.TimeoutExpired:
            self.process.kill()  # its own clean-up hangs now and then; the test is over anyway
            self.process.wait()
        os.close(self.slave)


def press(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)


def words(text):
    return re.findall(r"[\w\u4e00-\u9fff]+", text.lower())


class Task:
    """The steps of the task, each a key and what must be heard after it; failures collected, so
    that one run tells all that differs."""

    def __init__(self, orca, result):
        self.orca = orca
        self.result = result
        self.row_end = 0  # where the row heard last ends in the result
        self.failures = []

    def expect(self, what, heard, ok):
        if not ok:
            self.failures.append(f"{what}: heard {heard}")

    def step(self, keys, condition):
        if keys:
            self.orca.quiet()
        mark = len(self.orca.utterances)
        if keys:
            press(*keys)
        return self.orca.heard_since(mark, condition)

    def row_heard(self, heard):
        """The last utterance made only of the result's characters, as a row: without what Orca
        adds at a sentence's end."""
        rows = [text.rstrip(" .") for text in heard if re.fullmatch(r"[0-9.]+", text.rstrip(" .") or "x")]
        return rows[-1] if rows else None

    def expect_row(self, what, heard, start):
        """The row heard is the result's row that begins at start (None: the one ending where the
        last began): a part of it, not all of it."""
        row = self.row_heard(heard)
        if row is None:
            self.failures.append(f"{what}: no row of the result heard: {heard}")
            return
        if len(row) >= len(self.result):
            self.failures.append(f"{what}: the whole result of {len(self.result)} characters read as one row")
            return
        if self.result[start:start + len(row)] != row:
            self.failures.append(f"{what}: heard {row!r}, not the row at {start} of the result")
            return
        self.row_end = start + len(row)
        return row


def main(program, form_path, form_query):
    form = form_property_reader(form_query, form_path)
    caption = form("value", "Caption")
    label = form("value", "InputLabel", "Caption").rstrip(" =:：")
    value = form("value", "NEdit", "Text")
    compute, leave = form("value", "Button1", "Caption"), form("value", "Button2", "Caption")
    memo_name = form("value", "PiOutMemo", "AccessibleName") or "(no name in the description)"
    result = pi_text(PLACES)

    orca = Orca(os.path.join(os.environ["HOME"], "orca"))
    task = Task(orca, result)
    try:
        calcpi = subprocess.Popen([program], stderr=subprocess.DEVNULL)
        heard = task.step(None, lambda h: any(caption in t for t in h) and any(label in t for t in h) and
                          any(value in words(t) for t in h))
        task.expect(f"the window as a dialog named {caption!r}", heard,
                    any(caption in t and "dialog" in words(t) for t in heard))
        task.expect(f"the field named {label!r} with its value {value!r}", heard,
                    any(label in t for t in heard) and any(value in words(t) for t in heard))

        press(*list(str(PLACES)))
        heard = task.step(["Tab"], lambda h: any(compute in t for t in h))
        task.expect(f"the button {compute!r}", heard, any(compute in t and "button" in words(t) for t in heard))

        press("space")
        heard = task.step(["Tab"], lambda h: any(leave in t for t in h))
        task.expect(f"the button {leave!r}", heard, any(leave in t and "button" in words(t) for t in heard))

        heard = task.step(["Tab"], lambda h: task.row_heard(h) is not None)
        task.expect(f"the memo named {memo_name!r}", heard, any(memo_name in t for t in heard))
        first = task.expect_row("the memo's first row, on coming to it", heard, 0)
        second_start = task.row_end
        task.expect_row("Down", task.step(["Down"], lambda h: task.row_heard(h) is not None), task.row_end)
        task.expect_row("Down again", task.step(["Down"], lambda h: task.row_heard(h) is not None), task.row_end)
        task.expect_row("Up", task.step(["Up"], lambda h: task.row_heard(h) is not None), second_start)
        if first is None:
            task.failures.append("the result's first row was not heard, so the rows after it could not be placed")

        heard = task.step(["shift+Tab"], lambda h: any(leave in t for t in h))
        task.expect(f"the button {leave!r} again", heard, any(leave in t for t in heard))
        press("space")
        try:
            code = calcpi.wait(timeout=HANG_BOUND)
            if code != 0:
                task.failures.append(f"{leave!r} ended the program with {code}, not 0")
        except subprocess.TimeoutExpired:
            task.failures.append(f"{leave!r} did not end the program")
            calcpi.kill()
    finally:
        orca.stop()
    if task.failures:
        sys.exit("\n".join(task.failures) + "\nOrca said:\n" + "\n".join(orca.utterances))
    print("Orca said:\n" + "\n".join(orca.utterances))


if __name__ == "__main__":
    main(*sys.argv[1:])
