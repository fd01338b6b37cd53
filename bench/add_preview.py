#!/usr/bin/env python3
"""Puts an EXIF preview into JPEG photos the way cameras do: a 160 x 120 JPEG (the picture
letterboxed with black bars when the photo is not 4:3) in IFD1 of an EXIF block right after
the start of the file. The preview is made with ImageMagick.

    bench/add_preview.py FILE...
"""
import os
import struct
import subprocess
import sys
import tempfile


def exif_with_preview(preview: bytes) -> bytes:
    # Little-endian TIFF: IFD0 (Orientation 1) at 8, IFD1 at 26, the preview at 68.
    tiff = b"II*\x00" + struct.pack("<I", 8)
    tiff += struct.pack("<H", 1) + struct.pack("<HHIHH", 0x0112, 3, 1, 1, 0) + struct.pack("<I", 26)
    tiff += struct.pack("<H", 3)
    tiff += struct.pack("<HHIHH", 0x0103, 3, 1, 6, 0)
    tiff += struct.pack("<HHII", 0x0201, 4, 1, 68)
    tiff += struct.pack("<HHII", 0x0202, 4, 1, len(preview))
    tiff += struct.pack("<I", 0)
    assert len(tiff) == 68
    body = b"Exif\x00\x00" + tiff + preview
    return b"\xff\xe1" + struct.pack(">H", len(body) + 2) + body


def main(files):
    with tempfile.TemporaryDirectory() as work:
        small = os.path.join(work, "preview.jpg")
        for path in files:
            # jpeg:size lets the decoder scale down while it reads.
            subprocess.run(["convert", "-define", "jpeg:size=320x240", path + "[0]", "-thumbnail",
                            "160x120", "-background", "black", "-gravity", "center", "-extent",
                            "160x120", "-strip", "-quality", "85", small], check=True)
            with open(small, "rb") as f:
                preview = f.read()
            with open(path, "rb") as f:
                photo = f.read()
            if photo[:2] != b"\xff\xd8":
                sys.exit(f"add_preview.py: {path} is not a JPEG")
            with open(path + ".tmp", "wb") as f:
                f.write(b"\xff\xd8" + exif_with_preview(preview) + photo[2:])
            os.replace(path + ".tmp", path)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    main(sys.argv[1:])
