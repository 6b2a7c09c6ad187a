#!/usr/bin/env python3
"""Checks that the project's version, written once in the top CMakeLists.txt, is the only one the
tree names: every other file takes it from the build (configured), and what must name it in
words agrees with it:
  - the Debian changelogs' latest entry (debian/changelog),
    in its upstream part;
  - the download file names the documents give: calcpi_<version>-<revision>~deb<release>_<arch>.deb
    (a tilde, so that a distribution's own package of the version sorts above), and
    CalcPI-<version>-win64.zip, CalcPI-<version>-x64.msi, calcpi_<version>.orig.tar.xz;
  - nowhere else does the version appear as a literal, dotted or as the version record's
    comma-separated numbers.

   versions_agree.py SOURCE_DIR VERSION
"""
import os
import re
import subprocess
import sys

source, version = sys.argv[1], sys.argv[2]
problems = []


def files():
    """The tree's files: git's list where there is one, else every file outside build/."""
    try:
        listed = subprocess.run(["git", "-C", source, "ls-files", "-z"], capture_output=True, check=True).stdout
        for name in listed.decode().split("\0"):
            if name and os.path.isfile(os.path.join(source, name)):
                yield name
        return
    except (OSError, subprocess.CalledProcessError):
        pass
    for folder, subfolders, names in os.walk(source):
        subfolders[:] = [s for s in subfolders if s not in ("build", ".git", "__pycache__")]
        for name in names:
            yield os.path.relpath(os.path.join(folder, name), source)


def upstream(debian_version):
    """The upstream part of a Debian version: without the epoch and the revision."""
    return re.sub(r"^\d+:", "", debian_version).rsplit("-", 1)[0]


numbers = version.split(".")
literals = [re.escape(version), r"\s*,\s*".join(map(re.escape, numbers + ["0"]))]
literal = re.compile(r"(?<![\w.,])(?:" + "|".join(literals) + r")(?![\w,]|\.\d)")
# A download's name, whatever version it gives.
download = re.compile(r"calcpi_[\w.~+:-]+\.deb|CalcPI-[\w.~+-]+-(?:win64\.zip|x64\.msi)|calcpi_[\w.~+-]+\.orig\.tar\.\w+")
deb_name = re.compile(r"calcpi_(?P<version>[\w.]+)-\d+~deb\d+_(?:amd64|arm64)\.deb$")
other_name = re.compile(r"(?:CalcPI-(?P<a>[\w.]+)-(?:win64\.zip|x64\.msi)|calcpi_(?P<b>[\w.]+)\.orig\.tar\.\w+)$")

for name in sorted(set(files())):
    path = os.path.join(source, name)
    try:
        text = open(path, encoding="utf-8").read()
    except (UnicodeDecodeError, OSError):
        continue  # not text
    lines = text.splitlines()
    if name == "debian/changelog":
        first = re.match(r"^\S+ \((?P<version>[^)]+)\)", lines[0] if lines else "")
        if not first:
            problems.append(f"{name}:1: no version in the first entry")
        elif upstream(first["version"]) != version:
            problems.append(f"{name}:1: the latest entry is {first['version']}, not of version {version}")
        continue  # older entries name older versions
    for number, line in enumerate(lines, 1):
        where = f"{name}:{number}"
        allowed = []
        for found in download.finditer(line):
            match = deb_name.match(found.group()) or other_name.match(found.group())
            named = match and next(v for v in match.groupdict().values() if v)
            if named != version:
                problems.append(f"{where}: {found.group()} is not the name of a download of version {version}"
                                " (calcpi_<version>-<n>~deb<release>_<arch>.deb, CalcPI-<version>-win64.zip, ...)")
            allowed.append(found.span())
        if name == "CMakeLists.txt" and re.match(r"\s*project\(", line):
            continue  # the one place
        for found in literal.finditer(line):
            if not any(start <= found.start() and found.end() <= end for start, end in allowed):
                problems.append(f"{where}: names the version {found.group()} by hand: take it from the build")

for problem in problems:
    print(problem)
if problems:
    sys.exit(1)
print(f"the tree names version {version} in one place, and agrees with it elsewhere")
