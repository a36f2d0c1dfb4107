"""The format check on small trees of its own: a formatted tree passes, a file off the format is
named, and a missing tool is an error, not a pass."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
CHECK = os.path.join(ROOT, "tools", "format", "check_format.py")


class FormatCheck(unittest.TestCase):
    def setUp(self):
        self.tree = tempfile.mkdtemp(prefix=f"throng-format-{os.getpid()}-")
        shutil.copy(os.path.join(ROOT, ".clang-format"), self.tree)
        os.makedirs(os.path.join(self.tree, "engine", "core"))

    def tearDown(self):
        shutil.rmtree(self.tree)

    def write(self, rel, text):
        with open(os.path.join(self.tree, rel), "w") as f:
            f.write(text)

    def run_check(self, *extra):
        return subprocess.run([sys.executable, CHECK, "--root", self.tree, *extra],
                              capture_output=True, text=True)

    def test_a_formatted_tree_passes(self):
        self.write("engine/core/Good.h", "#pragma once\n\nint Twice(int x);\n")
        run = self.run_check()
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertIn("1 files, all formatted", run.stdout)

    def test_a_file_off_the_format_is_named(self):
        self.write("engine/core/Good.h", "#pragma once\n\nint Twice(int x);\n")
        self.write("engine/core/Bad.cpp", "int  Twice( int x ){return x*2;}\n")
        run = self.run_check()
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        self.assertIn("engine/core/Bad.cpp", run.stdout)
        self.assertNotIn("Good.h", run.stdout)

    def test_fix_formats_and_the_check_then_passes(self):
        self.write("engine/core/Bad.cpp", "int  Twice( int x ){return x*2;}\n")
        self.assertEqual(self.run_check("--fix").returncode, 0)
        self.assertEqual(self.run_check().returncode, 0)

    def test_a_missing_tool_is_an_error(self):
        self.write("engine/core/Good.h", "#pragma once\n")
        run = self.run_check("--clang-format", "no-such-clang-format")
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("not installed", run.stderr)


if __name__ == "__main__":
    unittest.main()
