#!/usr/bin/env python3
"""Checks that cmake/test_batches.py keeps apart the test files that cannot share a unit, and
only those: each case is a pair of files and whether they may share a batch."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_batches  # noqa: E402

CASES = [
    # (what the pair shows, the first file, the second file, whether they may share a batch)
    ("the same helper function",
     "namespace {\nint Helper() { return 1; }\n}\n",
     "namespace {\nint Helper() { return 2; }\n}\n", False),
    ("the same fixture struct",
     "namespace {\nstruct ArrayDestroyer { int a; };\n}\n",
     "namespace {\nstruct ArrayDestroyer { int b; };\n}\n", False),
    ("an enumerator of two differently named enumerations",
     "namespace {\nenum ProbeSide { kProbeLeft, kProbeRight };\n}\n",
     "namespace {\nenum OtherSide { kProbeLeft = 4, kProbeUp };\n}\n", False),
    ("an enumerator of an anonymous enumeration with a type",
     "namespace {\nenum : int { kLimit = (1 << 4), kOther };\n}\n",
     "namespace {\nconstexpr int kLimit = 3;\n}\n", False),
    ("enumerators of scoped enumerations",
     "namespace {\nenum class Side { kLeft, kRight };\n}\n",
     "namespace {\nenum struct Way { kLeft, kRight };\n}\n", True),
    ("different names",
     "namespace {\nenum Side { kLeft, kRight };\nint One() { return 1; }\n}\n",
     "namespace {\nenum Way { kUp, kDown };\nint Two() { return 2; }\n}\n", True),
]


class TestBatches(unittest.TestCase):
    def test_pairs(self):
        with tempfile.TemporaryDirectory() as folder:
            for number, (what, first, second, may_share) in enumerate(CASES):
                with self.subTest(what):
                    paths = []
                    for side, text in (("a", first), ("b", second)):
                        path = os.path.join(folder, f"case{number}_{side}_test.cpp")
                        with open(path, "w", encoding="utf-8") as out:
                            out.write(text)
                        paths.append(path)
                    batches = [batch for batch, _ in test_batches.batches(paths, 8)]
                    self.assertEqual(batches[0] == batches[1], may_share, batches)


if __name__ == "__main__":
    unittest.main()
