"""The native program's read-only memo as assistive technology reaches it, through AT-SPI.

    accessible_memo.py APPLICATION FORM_DESCRIPTION FORM_QUERY

Waits for the running APPLICATION on the accessibility bus, computes 12 places through it (the
input's text set, the computing button pressed), then checks the memo: its text and selection
can be read and set, and it cannot be edited, neither by offering no editable text nor by
refusing each change (setting all of its text, inserting, deleting). Exits non-zero, saying what
differs, otherwise.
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
    print("the memo reads and selects, and cannot be edited")


if __name__ == "__main__":
    main(*sys.argv[1:])
