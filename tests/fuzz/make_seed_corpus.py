#!/usr/bin/env python3
"""Writes the seed corpora: for number_reader_fuzzer each word of CONTENTS below, which follow
ReadCases() in tests/unit/data_file_test.cpp row for row, behind a header of split sizes; for
pair_count_fuzzer a few limits. Add a word to CONTENTS where its row is in that table, and run
this again. Each seed is named and given its header by its own content, so that a new word
adds one file and changes no other. NumberReaderSeedCorpus.HoldsEachWordOfTheReadCases (in
pair_unit_tests) fails while the corpus and ReadCases() differ."""

import hashlib
import pathlib
import re
import struct

HERE = pathlib.Path(__file__).resolve().parent

ZEROS34 = b"0" * 34
CONTENTS = [
    b"", b" \r\n\t \r\n", b"7", b"  7\r\n", b"\r\n\r\n12 34", b"+5", b"-3", b"+0", b"-0", b"00",
    b"0", b"007", b"00000000002147483647", b"2147483647", b"-2147483648", b"2147483648",
    b"-2147483649", b"9999999999", b"$1F", b"0x1F", b"0X1f", b"x1F", b"X1f", b"+$1F", b"-x1F",
    b"-$10", b"-0x10", b"0x0", b"$7FFFFFFF", b"$80000000", b"-$80000000", b"$FFFFFFFF",
    b"$0FFFFFFFF", b"-$FFFFFFFF", b"$100000000", b"7\x1a8", b"\x1a7", b"\t7", b"\x007",
    b"\x1b7", b"7\x008", b"\xa07", b"7\xa0",
    # A UTF-8 byte order mark, and UTF-16.
    b"\xef\xbb\xbf1000\r\n", b"\xff\xfe" + "1000\r\n".encode("utf-16-le"),
    b" " * 300 + b"9", ZEROS34 + b"5", b"0" * 31 + b"5", b"1" + b"0" * 31 + b"5",
    b"0" * 30 + b"1abc", b"0" * 1000 + b"42 x", b"$" + b"0" * 200 + b"FFFFFFFF",
    b"-" + b"0" * 500 + b"2147483648",
] + [word.encode() for word in (
    "12abc", "abc", "1.5", "1e3", "5-", "--5", "+-5", "$-5", "0$5", "$g", "+", "-", "$", "x",
    "0x", "0X", "-$", "+x", "1x", "0x1g", "$$1")]

# Byte 0 gives the number of split sizes less one, each following byte a size less one:
# whole buffers, single bytes, and two mixes.
HEADERS = [bytes([0, 127]), bytes([0, 0]), bytes([1, 2, 6]), bytes([2, 0, 2, 127])]

LIMITS = [0, 1, -1, 1000, 46655, 46656, 2147483647, -2147483648]


def name_for(content: bytes) -> str:
    text = re.sub(r"[^0-9A-Za-z+$-]", "_", content.decode("latin-1"))
    text = re.sub(r"(.)\1{7,}", lambda m: f"{len(m.group(0))}times{m.group(1)}", text)
    return text[:32] or "empty"


def seed_for(content: bytes) -> tuple[str, bytes]:
    """The seed's file name and bytes, both from the content alone."""
    digest = hashlib.sha256(content).hexdigest()[:8]
    header = HEADERS[int(digest, 16) % len(HEADERS)]
    return f"seed_{name_for(content)}_{digest}", header + content


def main() -> None:
    reader = HERE / "corpus" / "number_reader"
    count = HERE / "corpus" / "pair_count"
    for directory in (reader, count):
        directory.mkdir(parents=True, exist_ok=True)
        for old in directory.iterdir():
            if old.name.startswith("seed_"):
                old.unlink()
    for content in CONTENTS:
        name, data = seed_for(content)
        (reader / name).write_bytes(data)
    for limit in LIMITS:
        (count / f"seed_{limit}").write_bytes(struct.pack("<i", limit))


if __name__ == "__main__":
    main()
