#!/usr/bin/env python3
"""Writes the seed corpus of each fuzz target under fuzz/corpus/<target>/seed-*.

Run from anywhere; it rewrites only seed-* files (regression-* inputs are kept by hand). The
sources: slices of the real tables in tests/data/real/columns/, the column files and answers of
the end-to-end cases, the banner's example table and hand-made odd tokens.
Every file stays below 64 KB; fuzz/run-all.sh generates the multi-megabyte inputs at run time.
"""

import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"
REAL = ROOT / "tests" / "data" / "real" / "columns"
E2E = ROOT / "tests" / "e2e" / "cases"
MAX_SEED = 64 * 1024 - 1

BANNER = (b"Year\tTur\tTOR\tFOR\n"
          b"1967\t28.1089\t25.5282\t26.6594\n"
          b"1968\t27.2963\t25.5974\t27.4541\n"
          b"1969\t27.2225\t25.8224\t-99.999\n"
          b"1970\t25.1304\t26.0203\t-99.999\n"
          b"1971\t27.5496\t-99.999\t-99.999\n")

# Column counts of column_file_fuzz.cpp that are not their own code (codes 100 and up).
SPECIAL_COUNTS = [-1, -2, -500, 100, 128, 255, 256, 310, 311, 312, 400, 498, 499, 500, 501, 502,
                  999, 1000, 4096, 65536, 35, 78, 24, 2147483647, -2147483648, 4294967297, 2, 1]


def column_control(count, index_format=False):
    """The first byte of a column_file input: the column count code and the format bit."""
    code = count if 0 <= count < 100 else 100 + SPECIAL_COUNTS.index(count)
    return bytes([code | (0x80 if index_format else 0)])


# Item kinds of free_form_read_fuzz.cpp: low two bits the kind, the next three the text length.
TEXT_LENGTHS = [1, 2, 3, 5, 8, 13, 50, 80]


def kind(name):
    if name == "i":
        return 0
    if name == "r":
        return 1
    if name == "l":
        return 2
    length = int(name[1:])  # "t8": a text of 8 characters
    return 3 | (TEXT_LENGTHS.index(length) << 2)


def free_form(kinds, text, small_block=3):
    """A free_form_read input: item count, small block size, kinds, then the line source."""
    names = kinds.split()
    assert 1 <= len(names) <= 12
    return bytes([len(names) - 1, small_block - 1] + [kind(n) for n in names]) + text


def slice_lines(data, first, count):
    """The title line and `count` lines from line `first` on, each with its line feed."""
    lines = data.splitlines(keepends=True)
    return b"".join(lines[:1] + lines[first:first + count])


class Seeds:
    def __init__(self, target):
        self.dir = CORPUS / target
        self.dir.mkdir(parents=True, exist_ok=True)
        for old in self.dir.glob("seed-*"):
            old.unlink()

    def add(self, name, data):
        name = re.sub(r"[^A-Za-z0-9.-]+", "-", name)
        assert len(data) <= MAX_SEED, (name, len(data))
        (self.dir / f"seed-{name}").write_bytes(data)


def column_file_seeds():
    seeds = Seeds("column_file")
    if REAL.is_dir():
        for table in sorted(REAL.glob("*.txt")):
            data = table.read_bytes()
            columns = data.split(b"\n", 1)[0].count(b"\t") + 1
            line = max(len(l) for l in data.splitlines()[:50]) + 1
            rows = max(2, min(40, MAX_SEED // line - 2))
            stem = table.stem
            seeds.add(f"{stem}-head", column_control(columns) + slice_lines(data, 1, rows))
            middle = len(data.splitlines()) // 2
            seeds.add(f"{stem}-middle-index",
                      column_control(columns, True) + slice_lines(data, middle, rows))
            # The last rows, the file's own end included.
            tail = data.splitlines(keepends=True)
            seeds.add(f"{stem}-tail", column_control(columns) + tail[0] + b"".join(tail[-rows:]))
    if E2E.is_dir():
        for case in sorted(E2E.iterdir()):
            answers = case / "answers"
            site = case / "files" / "site.txt"
            if not answers.is_file() or not site.is_file():
                continue
            lines = answers.read_bytes().split(b"\n")
            if len(lines) < 4 or not re.fullmatch(rb"-?\d+", lines[1].strip()):
                continue
            count = int(lines[1])
            if not (0 <= count < 100 or count in SPECIAL_COUNTS):
                continue
            data = site.read_bytes()
            if len(data) < MAX_SEED:
                seeds.add(f"e2e-{case.name}",
                          column_control(count, lines[3].strip() == b"2") + data)

    c4 = column_control(4)
    seeds.add("banner", c4 + BANNER)
    seeds.add("banner-index", column_control(4, True) + BANNER)
    seeds.add("banner-crlf", c4 + BANNER.replace(b"\n", b"\r\n"))
    seeds.add("banner-cr-only", c4 + BANNER.replace(b"\n", b"\r"))
    seeds.add("banner-no-final-lf", c4 + BANNER[:-1])
    seeds.add("banner-bom", c4 + b"\xef\xbb\xbf" + BANNER)
    seeds.add("banner-nul-bytes", c4 + BANNER.replace(b"25.", b"2\x005."))
    seeds.add("banner-nul-title", c4 + b"Ye\x00r" + BANNER[4:])
    seeds.add("banner-empty-cell", c4 + BANNER.replace(b"\t-99.999\t", b"\t\t"))
    seeds.add("banner-blank-lines", c4 + BANNER.replace(b"\n", b"\n\n  \n"))
    seeds.add("banner-lone-cr", c4 + BANNER.replace(b"\t2", b"\r\t2"))
    seeds.add("banner-count-3", column_control(3) + BANNER)
    seeds.add("banner-count-5", column_control(5) + BANNER)
    seeds.add("banner-count-0", column_control(0) + BANNER)
    seeds.add("banner-count-1", column_control(1) + BANNER)
    seeds.add("banner-count-501", column_control(501) + BANNER)
    seeds.add("banner-count-minus-1", column_control(-1) + BANNER)
    seeds.add("title-only", c4 + BANNER.split(b"\n")[0] + b"\n")
    seeds.add("empty", c4)
    seeds.add("titles-across-lines", c4 + b"Year Tur\nTOR FOR\n1967 1 2 3\n1968 4 5 6\n")
    seeds.add("quoted-titles", c4 + b"'Year' \"T u\" 'it''s' \"a\nb\"\n1967 1 2 3\n")
    seeds.add("quote-never-closed", c4 + b"Year 'Tur TOR FOR\n1967 1 2 3\n")
    seeds.add("negative-values", column_control(3) +
              b"Year\tA\tB\n1900\t-5.5\t1\n1901\t2\t-99.999\n1902\t-0.001\t3\n")
    seeds.add("negative-rescale", column_control(3) +
              b"Year\tA\tB\n1900\t-500\t1e6\n1901\t2\t-99.999\n")
    seeds.add("negative-infinite", column_control(2) + b"Year A\n1900 -inf\n1901 1e99999\n")
    seeds.add("negative-nan", column_control(2) + b"Year A\n1900 -1\n1901 nan\n1902 NA\n")
    seeds.add("negative-years", column_control(2) +
              b"Year A\n-1002 1\n-1001 2\n-1000 3\n-999 4\n-1 5\n0 6\n1 7\n")
    seeds.add("years-not-stepping", c4 + b"Y A B C\n1900 1 2 3\n1905 1 2 3\n1901 1 2 3\n")
    seeds.add("years-backwards", column_control(2) + b"Y A\n1905 1\n1900 2\n")
    seeds.add("years-huge", column_control(2) + b"Y A\n2147483647 1\n-2147483648 2\n1e20 3\n")
    seeds.add("year-nan", column_control(2) + b"Y A\nnan 1\ninf 2\n")
    seeds.add("odd-cells", column_control(6) +
              b"Year a b c d e\n"
              b"1900 3*1.5 2*\n"
              b"1901 1 2 4*/\n"
              b"1902 NA n/a inf -inf -0\n"
              b"1903 1e99999 1e-99999 -0 +0 .5\n"
              b"1904 1.5.3 1Q3 E5 . +\n"
              b"1905 1d3 1.0+3 1D-3 5. -\n"
              b"1906 " + b"9" * 400 + b" 0." + b"0" * 400 + b"1 1 2 3\n"
              b"1907 1,\n,2,3 4 5\n"
              b"1908,1,,2,3,4\n"
              b"1909 1 2 3 4 5 6 7 8 9\n"
              b"1910\t\t1\t2\t3\t4\t5\n"
              b"1911 'q' 1 2 3 4\n")
    seeds.add("word-in-row", c4 + BANNER + b"1972 abc 1 2\n")
    seeds.add("slash-title", c4 + b"Year / T\n1900 1 2 3\n")
    seeds.add("comma-line-ends", c4 + b"Year,Tur,\nTOR,FOR\n1900,1,\n,2,3\n1901,4,5,6,\n")
    seeds.add("repeat-titles", c4 + b"4*T\n1900 4*1\n1901 2*3 2*\n")
    seeds.add("tabs-only", c4 + b"\t\t\t\n\t\t\n")
    seeds.add("nul-only", c4 + b"\x00" * 64)
    seeds.add("cr-only", c4 + b"\r" * 64)
    seeds.add("long-title", column_control(2) + b"Y" * 3000 + b" " + b"T" * 5000 + b"\n1 2\n")
    many = b" ".join(b"T%d" % i for i in range(600))
    seeds.add("600-titles", column_control(500) + many + b"\n" +
              b" ".join([b"1900"] + [b"1"] * 499) + b"\n")
    seeds.add("501-columns", column_control(501) + many + b"\n")
    seeds.add("500-columns", column_control(500) + many + b"\n" +
              b" ".join([b"1900"] + [b"%d" % (i % 7) for i in range(499)]) + b"\n" +
              b" ".join([b"1901"] + [b"-99.999"] * 499) + b"\n")
    seeds.add("8000-rows", column_control(2) + b"Y A\n" +
              b"".join(b"%d 1\n" % (1000 + i) for i in range(8000)))
    seeds.add("8001-rows", column_control(2) + b"Y A\n" + b"1 1\n" * 8001)
    seeds.add("8001-rows-last-cut", column_control(3) + b"Y A B\n" + b"1 1 1\n" * 8000 + b"1 1\n")


def free_form_seeds():
    seeds = Seeds("free_form_read")
    add = lambda name, kinds, text, block=3: seeds.add(name, free_form(kinds, text, block))
    add("integers", "i i", b"4\n 4 \n4 5\n4,5\n+4\n-\n+\n2147483648 -2147483649\n99999999999\n")
    add("integer-errors", "i", b"4.0\nfour\n1e3\n0x10\n")
    add("reals", "r", b"1\n.5\n5.\n1e3\n1E3\n1d3\n1.0+3\n1.5.3\n1Q3\nE5\n.\n+\n-\n-99.999\n")
    add("reals-extreme", "r r r", b"1e99999 -1e99999 1e-99999\n1e-320 4e-45 3.4028236e38\n" +
        b"1" * 500 + b" 0." + b"0" * 500 + b"1 " + b"9" * 25 + b".9e-400\n")
    add("reals-nan-inf", "r r r r", b"NA n/a 7 8\nnan -nan Inf -infinity\nN I -N -I\n")
    add("repeat", "r r r r", b"1970 3*25.5\n2*, 3\n4*/\n0*1 1*2 3*\n9\n")
    add("repeat-texts", "t8 t8 t8", b"2*ab cd\nab*5 x y\n3*'q q'\n2*\"\" z\n")
    add("repeat-huge", "r r", b"99999999999999999999*1 2\n-3*4 5\n2147483648*6\n")
    add("titles", "t8 t8 t8 t8", b"Year\tTur\tTOR\tFOR\n" b"LongerThanEight x\n")
    add("quotes", "t13 t13 t13 t13", b"'a b' \"c\"\"d\" 'multi\nline' ''\n"
        b"'it''s',\"x\" , y\n'open\n\n\nstill'z\n")
    add("quote-unclosed", "t5 t5", b"'never closed\nand more\n")
    add("quotes-in-numbers", "r i", b"'1' \"2\"\n")
    add("slashes", "i i i", b"1 / 2\n/\n1/2\n1,/,3\n 3*/\n")
    add("commas", "r r r", b",\n,,\n1,\n,2\n3\n1 ,\n,4\n5 6,\n,\n7\n8, ,9\n")
    add("commas-after-line-end-value", "t3 t3 t3", b"a\n,b\nc\n,\nd e\n")
    add("logicals", "l l l l", b"T t .TRUE. true\n.t F .false. yes\nno 1 X .\n")
    add("nul-bytes", "r t5 i", b"1\x002 a\x00b 3\n\x00\n\x00 \x00 \x00\n")
    add("lone-cr", "r r r", b"1\r2 3\r\n4 \r5\r 6\n\r\r\r\n7 8 9")
    add("cr-only-ends", "i i", b"1 2\r3 4\r5 6\r")
    add("tabs", "t8 t13 r", b"\tx\ty\t1\n12345678\tz\t\t2\n\t\t\t\n")
    add("no-final-lf", "r", b"1\n2\n3")
    add("blank-lines", "r r", b"\n\n   \n1\n\n\n2\n   \n")
    add("empty", "r", b"")
    add("mixed", "i r l t8 t50 t1 t2 t80 r i l t3",
        b"1 2.5 T abc 'a long quoted text, with commas / and slashes' x yz "
        b"'eighty' 3 4 F q\n")
    add("mixed-small-block", "i r l t8 t50", b"\t1\t2.5\t.T.\t'ab\ncd'\t\"e\"\"f\"\n", 1)
    add("banner", "r r r r", b"\n".join(BANNER.split(b"\n")[1:]), 7)
    add("exponent-forms", "r r r r r r", b"1.5E3 1.5e+3 1.5D3 1.5+3 1.5-3 1e\n1E+ 1d- 2+ 3- e1 D\n")


def dialogue_seeds():
    seeds = Seeds("dialogue")
    if E2E.is_dir():
        for case in sorted(E2E.iterdir()):
            answers = case / "answers"
            if answers.is_file():
                seeds.add(f"e2e-{case.name}", answers.read_bytes())
    add = seeds.add
    add("banner-answers", b"site.txt\n4\n-99.999\n1\n1\n\n")
    add("shift-true", b"site.txt\n4\n-99.999\n2\n1.5\nT\n\n")
    add("shift-false", b"site.txt\n4\n-99.999\n1\n1\n.false.\n\n")
    add("crlf-answers", b"site.txt\r\n4\r\n-99.999\r\n1\r\n1\r\nT\r\n\r\n")
    add("no-final-lf", b"site.txt\n4\n-99.999\n1\n1\nT\nx")
    add("blank-lines-between", b"site.txt\n\n\n4\n  \n-99.999\n\n2\n\n1e1\n\nt\n\n")
    add("tabs-and-blanks", b"\tsite.txt\n\t4\t\n -99.999 \n1,2\n1.0,\nT,F\n\n")
    add("leading-blank-name", b" site.txt\n4\n-99.999\n1\n1\nT\n\n")
    add("name-with-blank", b"site.txt junk\n4\n-99.999\n1\n1\n\n")
    add("name-50", b"site.txt" + b"x" * 42 + b"\n4\n-99.999\n1\n1\n\n")
    add("name-long-line", b"site.txt" + b" " * 100 + b"tail\n4\n-99.999\n1\n1\n\n")
    add("missing-file", b"nosuch\n4\n-99.999\n1\n1\n\n")
    add("directory-names", b"..\n4\n-99.999\n1\n1\n\n")
    add("dot-name", b".\n4\n-99.999\n1\n1\n\n")
    add("nul-in-name", b"site\x00txt\n4\n-99.999\n1\n1\n\n")
    add("counts", b"site.txt\n-1\n-99.999\n1\n1\n\n")
    add("count-huge", b"site.txt\n99999999999\n-99.999\n1\n1\n\n")
    add("count-501", b"site.txt\n501\n-99.999\n1\n1\n\n")
    add("count-0", b"site.txt\n0\n-99.999\n1\n1\n\n")
    add("count-1", b"site.txt\n1\n-99.999\n2\n1\n\n")
    add("count-3", b"site.txt\n3\n-99.999\n1\n1\nT\n\n")
    add("count-10", b"site.txt\n10\n-99.999\n1\n1\nT\n\n")
    add("pad-odd", b"site.txt\n4\nNA\n1\n1\n\n")
    add("pad-inf", b"site.txt\n4\n-inf\n1\n1\nT\n\n")
    add("pad-matches-values", b"site.txt\n4\n25.5282\n1\n1\nT\n\n")
    add("factor-huge", b"site.txt\n4\n-99.999\n1\n1e38\nT\n\n")
    add("factor-inf", b"site.txt\n4\n-99.999\n2\ninf\nT\n\n")
    add("factor-nan", b"site.txt\n4\n-99.999\n2\nnan\nT\n\n")
    add("repeat-answers", b"site.txt\n2*4\n3*-99.999\n4*/\n2*,\n\n")
    add("quoted-answers", b"site.txt\n'4'\n\"-99.999\"\n1\n1\n\n")
    add("slash-answers", b"site.txt\n/\n/\n/\n/\n/\n\n")
    add("letters", b"site.txt\n4\nabc\n")
    add("nul-answers", b"site.txt\n4\x00\n\x00\n")
    add("cr-only", b"site.txt\r4\r-99.999\r1\r1\r\r")
    add("eof-everywhere", b"site.txt\n4\n-99.999\n1\n1\nT\n")


if __name__ == "__main__":
    column_file_seeds()
    free_form_seeds()
    dialogue_seeds()
    for target in sorted(CORPUS.iterdir()):
        files = list(target.iterdir())
        print(f"{target.name}: {len(files)} files, {sum(f.stat().st_size for f in files)} bytes")
