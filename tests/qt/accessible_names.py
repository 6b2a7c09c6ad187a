"""The native program as assistive technology reads it, through AT-SPI.

    accessible_names.py APPLICATION FORM_DESCRIPTION

Waits for the running APPLICATION on the accessibility bus and checks, against the form
description: every control a label names (FocusControl) is announced by that label's caption,
without what only introduces the field on screen (" = ", ":"); every button by its caption.
Exits non-zero, saying what differs, otherwise.
"""
import re
import sys
import time

import pyatspi

# The role each designed class is announced with, as AT-SPI's role values: their printed names
# are the bus's own wording and change between its releases ("push button", later "button").
ROLES = {"TEdit": pyatspi.ROLE_TEXT, "TMemo": pyatspi.ROLE_TEXT, "TButton": pyatspi.ROLE_PUSH_BUTTON}


def designed_objects(path):
    """name -> (class, {property: value}) for every control in the description."""
    objects, current = {}, None
    for line in open(path, encoding="utf-8"):
        line = line.strip()
        match = re.match(r"object (\w+)\s*:\s*(\w+)$", line)
        if match:
            current = objects.setdefault(match[1], (match[2], {}))
            continue
        match = re.match(r"([\w.]+)\s*=\s*(.*)$", line)
        if match and current:
            value = match[2]
            if value.startswith('"'):
                value = value[1:-1].replace('\\"', '"').replace("\\\\", "\\")
            current[1][match[1]] = value
    return objects


def announced(application_name):
    """(role, name) of every object the application shows, once it is on the bus."""
    deadline = time.time() + 30
    while time.time() < deadline:
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.name == application_name:
                time.sleep(1)  # let the window finish appearing
                seen = []
                def walk(node):
                    for child in node:
                        if child is not None:
                            seen.append((child.getRole(), child.name))
                            walk(child)
                walk(application)
                if seen:
                    return seen
        time.sleep(0.5)
    sys.exit(f"{application_name} did not appear on the accessibility bus")


def main(application_name, form_path):
    objects = designed_objects(form_path)
    expected = []
    for name, (kind, properties) in objects.items():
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
