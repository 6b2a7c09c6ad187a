"""The native program's read-only memo as assistive technology reaches it, through AT-SPI.

    accessible_memo.py APPLICATION FORM_DESCRIPTION FORM_QUERY

Waits for the running APPLICATION on the accessibility bus, computes 12 places through it (the
input's text set, the computing button pressed), then checks the memo: its text and selection
can be read and set, and it cannot be edited, neither by offering no editable text nor by
refusing each change (setting all of its text, inserting, deleting). Then it computes enough
places to wrap over many rows and checks that the memo's lines are the rows shown: each line's
characters on one row of the screen, the next line's first one below them, and that the caret
waits at the start of the result. Exits non-zero, saying what differs, otherwise.
"""
import sys
import time

import pyatspi

from accessible_names import descendants, designed_objects, find_application


def wait_for(what, condition, seconds=30):
    """Whether the condition came true within the time; the program ends here if it did not and
    nothing else can be checked without it (what is named)."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        if condition():
            return True
        time.sleep(0.2)
    if what:
        sys.exit(f"timed out waiting for {what}")
    return False


def main(application_name, form_path, form_query):
    objects = designed_objects(form_query, form_path)
    compute = next(p["Caption"] for n, (kind, p) in objects.items() if kind == "TButton" and n == "Button1")
    application = find_application(application_name)
    texts = [o for o in descendants(application) if o.getRole() == pyatspi.ROLE_TEXT]
    memos = [o for o in texts if o.getState().contains(pyatspi.STATE_MULTI_LINE)]
    inputs = [o for o in texts if not o.getState().contains(pyatspi.STATE_MULTI_LINE)]
    if len(memos) != 1 or len(inputs) != 1:
        sys.exit(f"expected one memo and one input, found {len(memos)} and {len(inputs)}")
    memo, field = memos[0], inputs[0]
    button = next((o for o in descendants(application)
                   if o.getRole() == pyatspi.ROLE_PUSH_BUTTON and o.name == compute), None)
    if button is None:
        sys.exit(f"no button {compute!r}")

    field.queryEditableText().setTextContents("12")
    button.queryAction().doAction(0)
    reader = memo.queryText()
    wait_for("the places in the memo", lambda: reader.getText(0, -1).startswith("  \n3.14159"))
    shown = reader.getText(0, -1)
    if shown != "  \n3.141592653589\n":
        sys.exit(f"the memo shows {shown!r}")

    failures = []
    try:
        editable = memo.queryEditableText()
    except NotImplementedError:
        editable = None
    if editable is not None:
        failures.append("the memo offers editable text")
        for attempt, change in [("setTextContents", lambda: editable.setTextContents("x")),
                                ("insertText", lambda: editable.insertText(0, "x", 1)),
                                ("deleteText", lambda: editable.deleteText(0, 3))]:
            change()
            time.sleep(0.3)
            if reader.getText(0, -1) != shown:
                failures.append(f"{attempt} changed the memo to {reader.getText(0, -1)!r}")

    # Reading and selecting stay.
    if reader.getNSelections():
        reader.setSelection(0, 3, 7)
    else:
        reader.addSelection(3, 7)
    wait_for(None, lambda: reader.getNSelections() == 1, seconds=5)
    start, end = reader.getSelection(0)
    if (start, end) != (3, 7) or reader.getText(start, end) != "3.14":
        failures.append(f"selected {start}..{end}: {reader.getText(start, end)!r}, not 3..7: '3.14'")
    if failures:
        sys.exit("; ".join(failures))

    field.queryEditableText().setTextContents(str(WRAPPED_PLACES))
    button.queryAction().doAction(0)
    wait_for("the wrapped places in the memo", lambda: reader.characterCount == len("  \n3.\n") + WRAPPED_PLACES)
    failures = rows_failures(reader) + caret_failures(reader)
    if failures:
        sys.exit("; ".join(failures))
    print("the memo reads and selects, cannot be edited, and reads its rows as lines")


# Enough places to wrap over several rows, few enough to read every character's place quickly.
WRAPPED_PLACES = 600


def lines(reader):
    """(text, start, end) of each line the memo reports, from the start of its text on."""
    found, offset = [], 0
    while offset < reader.characterCount and len(found) <= reader.characterCount:
        text, start, end = reader.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
        found.append(tuple((text, start, end)))
        offset = max(end, offset + 1)
    return found


def rows_failures(reader):
    """What differs between the memo's lines and the rows it shows: each line's characters share
    a row on the screen (one top), the next line starts below; the lines cover the text in order;
    the line before and after a line are its neighbours."""
    found = lines(reader)
    failures = []
    if "".join(text for text, _, _ in found) != reader.getText(0, -1):
        failures.append("the lines do not make up the text")
    tops = []
    for text, start, end in found:
        shown = text.rstrip("\n")
        row_tops = {reader.getCharacterExtents(i, pyatspi.DESKTOP_COORDS)[1] for i in range(start, start + len(shown))}
        if len(row_tops) > 1:
            failures.append(f"the line at {start}..{end} is shown on {len(row_tops)} rows")
        tops.extend(row_tops)
    if tops != sorted(set(tops)):
        failures.append(f"the lines are not one below the other: tops {tops}")
    result_rows = [line for line in found if line[1] >= len("  \n")]
    if len(result_rows) < 3:
        failures.append(f"the result of {WRAPPED_PLACES} places is read as {len(result_rows)} lines")
    for before, after in zip(found, found[1:]):
        if tuple(reader.getTextAfterOffset(before[1], pyatspi.TEXT_BOUNDARY_LINE_START)) != after:
            failures.append(f"the line after the one at {before[1]} is not the one at {after[1]}")
        if tuple(reader.getTextBeforeOffset(after[1], pyatspi.TEXT_BOUNDARY_LINE_START)) != before:
            failures.append(f"the line before the one at {after[1]} is not the one at {before[1]}")
    if reader.getTextAtOffset(3, pyatspi.TEXT_BOUNDARY_CHAR)[0] != "3":
        failures.append("the character at 3 is not the result's first")
    return failures


def caret_failures(reader):
    """Whether the caret waits at the start of the result, where a reader coming in hears it."""
    result_start = len("  \n")
    caret = reader.caretOffset
    return [] if caret == result_start else [f"the caret is at {caret}, not at the result's start {result_start}"]


if __name__ == "__main__":
    main(*sys.argv[1:])
