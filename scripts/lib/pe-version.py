#!/usr/bin/env python3
"""Prints a Windows program's product version from its version record (the fixed part of its
VERSIONINFO resource): major.minor.patch when the fourth number is 0, all four otherwise.

   pe-version.py PROGRAM.exe
"""
import struct
import sys

# VS_FIXEDFILEINFO starts with this signature; the product version's two 32-bit halves follow
# the signature, the structure's version and the file version's two halves.
SIGNATURE = struct.pack("<I", 0xFEEF04BD)

data = open(sys.argv[1], "rb").read()
at = data.find(SIGNATURE)
if at < 0:
    sys.exit(f"{sys.argv[1]}: no version record")
_, _, _, _, product_ms, product_ls = struct.unpack_from("<6I", data, at)
numbers = [product_ms >> 16, product_ms & 0xFFFF, product_ls >> 16, product_ls & 0xFFFF]
if numbers[3] == 0:
    numbers = numbers[:3]
print(".".join(map(str, numbers)))
