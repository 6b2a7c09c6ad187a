#!/usr/bin/env python3
"""How many pixels of two window dumps (xwd, 24 or 32 bits per pixel, or binary PPM as grim
writes it; the same size) differ by more than a little in any colour channel: what anti-aliasing
leaves alone and a picture painted at another scale or place does not. Prints the count, or
"size WxH WxH" when the sizes differ.

    xwd_difference.py FIRST.xwd SECOND.xwd
    xwd_difference.py FIRST.ppm SECOND.ppm
"""
import struct
import sys

# A channel that differs by this much or less is anti-aliasing, not a different picture.
TOLERANCE = 48


def read_ppm(path, data):
    # "P6", width, height, the largest value (255: a byte a channel), each after white space.
    fields, end = [], 2
    while len(fields) < 3:
        while data[end:end + 1].isspace():
            end += 1
        start = end
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(int(data[start:end]))
    width, height, largest = fields
    if largest != 255:
        sys.exit(f"{path}: {largest} as the largest value, not 255")
    return width, height, 3, 3 * width, data[end + 1:]


def read(path):
    with open(path, "rb") as dump:
        data = dump.read()
    if data[:2] == b"P6":
        return read_ppm(path, data)
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    bits_per_pixel, bytes_per_line, colours = fields[11], fields[12], fields[19]
    if bits_per_pixel not in (24, 32):
        sys.exit(f"{path}: {bits_per_pixel} bits per pixel, not 24 or 32")
    start = header_size + 12 * colours
    return width, height, bits_per_pixel // 8, bytes_per_line, data[start:]


def main():
    (w1, h1, step1, line1, pixels1), (w2, h2, step2, line2, pixels2) = read(sys.argv[1]), read(sys.argv[2])
    if (w1, h1) != (w2, h2):
        print(f"size {w1}x{h1} {w2}x{h2}")
        return
    differing = 0
    for y in range(h1):
        row1, row2 = pixels1[y * line1:y * line1 + w1 * step1], pixels2[y * line2:y * line2 + w2 * step2]
        if row1 == row2 and step1 == step2:
            continue
        for x in range(w1):
            a, b = row1[x * step1:x * step1 + 3], row2[x * step2:x * step2 + 3]
            if any(abs(p - q) > TOLERANCE for p, q in zip(a, b)):
                differing += 1
    print(differing)


if __name__ == "__main__":
    main()
