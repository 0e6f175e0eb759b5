#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the NMEA input of the decoder comparison: a simulator recording at 20 Hz, driving, with
a few damaged sentences and garbage, and every 1000 lines the varied sentences the tests use
(other talkers, no fix, empty fields, NMEA 2.0 and 4.1 forms, proprietary and broken ones).

usage: make_nmea_input.py KLTR_SIM TESTS_DIR OUTPUT EPOCHS
"""
import functools
import pathlib
import re
import subprocess
import sys
import tempfile

SENTENCE_BODY = re.compile(r'make_sentence\("((?:[A-Z]{2}[A-Z]{3}|P[A-Z]+),[ -!#-~]*)"\)')


def sentence(body: str) -> bytes:
    check = functools.reduce(lambda s, c: s ^ ord(c), body, 0)
    return f"${body}*{check:02X}\r\n".encode("ascii")


def varied_sentences(tests: pathlib.Path) -> bytes:
    bodies = set()
    for source in sorted(tests.rglob("*.cpp")):
        bodies.update(SENTENCE_BODY.findall(source.read_text(errors="replace")))
    return b"".join(sentence(body) for body in sorted(bodies))


def main() -> None:
    sim, tests, output, epochs = sys.argv[1], pathlib.Path(sys.argv[2]), sys.argv[3], sys.argv[4]
    with tempfile.NamedTemporaryFile(suffix=".nmea") as recording:
        subprocess.run([sim, "--output", recording.name, "--protocol", "nmea", "--rate", "20",
                        "--motion", "drive", "--epochs", epochs,
                        "--faults", "nmea-checksum=0.0005,garbage=0.0005"],
                       check=True, stderr=subprocess.DEVNULL)
        lines = pathlib.Path(recording.name).read_bytes().splitlines(keepends=True)
    variety = varied_sentences(tests)
    with open(output, "wb") as out:
        for start in range(0, len(lines), 1000):
            out.write(b"".join(lines[start:start + 1000]))
            out.write(variety)


if __name__ == "__main__":
    main()
