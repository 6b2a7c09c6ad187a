#!/usr/bin/env python3
"""Prints a Windows program's product version from its version record (the fixed part of its
VERSIONINFO resource): major.minor.patch when the fourth number is 0, all four otherwise. With
--file, its file version instead, always all four numbers, as an installer's File table holds it.

   pe-version.py [--file] PROGRAM.exe
"""
import struct
import sys

# VS_FIXEDFILEINFO starts with this signature; the product version's two 32-bit halves follow
# the signature, the structure's version and the file version's two halves.
SIGNATURE = struct.pack("<I", 0xFEEF04BD)

file_version = sys.argv[1] == "--file"
program = sys.argv[-1]
data = open(program, "rb").read()
at = data.find(SIGNATURE)
if at < 0:
    sys.exit(f"{program}: no version record")
_, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", data, at)
ms, ls = (file_ms, file_ls) if file_version else (product_ms, product_ls)
numbers = [ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF]
if numbers[3] == 0 and not file_version:
    numbers = numbers[:3]
print(".".join(map(str, numbers)))
