"""The native program as assistive technology reads it, through AT-SPI.

    accessible_names.py APPLICATION FORM_DESCRIPTION FORM_QUERY

Waits for the running APPLICATION on the accessibility bus and checks, against the form
description as the program's own reader reads it (FORM_QUERY, tools/FormQuery.cpp): the window
is announced by its caption, as a dialog when it has a dialog's frame; every control a label
names (FocusControl) by that label's caption, without what only introduces the field on screen
(" = ", ":"); every control given an accessible name (AccessibleName) by that name; every button
by its caption.
Exits non-zero, saying what differs, otherwise.
"""
import subprocess
import sys
import time

import pyatspi

# The role each designed class is announced with, as AT-SPI's role values: their printed names
# are the bus's own wording and change between its releases ("push button", later "button").
ROLES = {"TEdit": pyatspi.ROLE_TEXT, "TMemo": pyatspi.ROLE_TEXT, "TButton": pyatspi.ROLE_PUSH_BUTTON}


def designed_objects(form_query, path):
    """name -> (class, {property: value}) for every control in the description, with the
    properties that say how it is announced (Caption, FocusControl, AccessibleName) where it has
    them."""
    query = form_property_reader(form_query, path)
    objects = {}
    for line in query("controls").splitlines():
        name, kind = line.split("\t")
        properties = {}
        for property in ("Caption", "FocusControl", "AccessibleName"):
            value = query("value", name, property)
            if value is not None:
                properties[property] = value
        objects[name] = (kind, properties)
    return objects


def form_property_reader(form_query, path):
    """A function that asks FORM_QUERY about the description at path: its output, or None when
    what it is asked is not there."""
    def query(*arguments):
        result = subprocess.run([form_query, path, *arguments], capture_output=True, encoding="utf-8")
        if result.returncode not in (0, 1):  # 1: no such property
            sys.exit(f"form_query {' '.join(arguments)}: {result.stderr.strip()}")
        return result.stdout[:-1] if result.returncode == 0 else None
    return query


def find_application(name):
    """The running application of that name, once it is on the bus."""
    deadline = time.time() + 30
    while time.time() < deadline:
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.name == name:
                time.sleep(1)  # let the window finish appearing
                return application
        time.sleep(0.5)
    sys.exit(f"{name} did not appear on the accessibility bus")


def descendants(node):
    for child in node:
        if child is not None:
            yield child
            yield from descendants(child)


def announced(application_name):
    """(role, name) of every object the application shows, once it shows any."""
    deadline = time.time() + 30
    while time.time() < deadline:
        seen = [(o.getRole(), o.name) for o in descendants(find_application(application_name))]
        if seen:
            return seen
        time.sleep(0.5)
    sys.exit(f"{application_name} showed nothing on the accessibility bus")


def main(application_name, form_path, form_query):
    objects = designed_objects(form_query, form_path)
    form = form_property_reader(form_query, form_path)
    window_role = pyatspi.ROLE_DIALOG if form("value", "BorderStyle") == "bsDialog" else pyatspi.ROLE_FRAME
    expected = [(window_role, form("value", "Caption"))]
    for name, (kind, properties) in objects.items():
        if "AccessibleName" in properties:
            expected.append((ROLES[kind], properties["AccessibleName"]))
        if kind == "TLabel" and "FocusControl" in properties:
            named_kind = objects[properties["FocusControl"]][0]
            expected.append((ROLES[named_kind], properties["Caption"].rstrip(" =:：")))
        if kind == "TButton":
            expected.append((ROLES[kind], properties["Caption"]))
    if not any(kind == "TLabel" and "FocusControl" in p for kind, p in objects.values()):
        sys.exit("the description names no control by a label")
    seen = announced(application_name)
    missing = [pair for pair in expected if pair not in seen]
    if missing:
        sys.exit(f"not announced: {readable(missing)}\nannounced: {readable(seen)}")
    print("announced as designed:", readable(expected))


def readable(pairs):
    """(role, name) pairs with the roles by their constants' names, for messages."""
    return [(str(role), name) for role, name in pairs]


if __name__ == "__main__":
    main(*sys.argv[1:])
