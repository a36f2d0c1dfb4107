"""The include-order check on small trees of its own: what it lets through and what it stops."""

import contextlib
import io
import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "includeorder"))

import check_include_order  # noqa: E402

ORDER = """# A tree

```layers
engine/core
engine/render
game/state     # the bottom of the game
game/data
app
```
"""


def run(root, *args):
    out, err = io.StringIO(), io.StringIO()
    with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
        code = check_include_order.main(["--root", root, *args])
    return code, out.getvalue(), err.getvalue()


class Tree(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix=f"includeorder-{os.getpid()}-{self._testMethodName}-")
        self.addCleanup(shutil.rmtree, self.root)
        self.write("docs/architecture.md", ORDER)

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


class WhatItAccepts(Tree):
    def test_includes_down_the_order_and_beside_the_file_pass(self):
        cases = {
            "engine/core/Log.h": "#pragma once\n#include <string>\n",
            "engine/core/Log.cpp": '#include "engine/core/Log.h"\n#include "Log.h"\n',
            "engine/core/testing/World.h": '#include "engine/core/Log.h"\n',
            "engine/render/Mesh.cpp": '#include "engine/core/testing/World.h"\n#include <SDL.h>\n#include "stb_image.h"\n',
            "game/data/Save.cpp": '#include "game/state/State.h"\n#include "../state/State.h"\n  #  include "engine/render/Mesh.h"\n',
            "game/state/State.h": "#pragma once\n",
            "app/main.cpp": '#include "game/data/Save.h"\n// #include "tools/x.h" is only a comment\n',
        }
        for path, text in cases.items():
            self.write(path, text)
        code, out, err = run(self.root)
        self.assertEqual(code, 0, out + err)
        self.assertIn("keeps the order", out)


class WhatItStops(Tree):
    def test_each_line_against_the_order_is_named_by_file_and_line(self):
        # (file, its text, the line reported, what the report says)
        cases = [
            ("engine/core/Up.h", '#pragma once\n\n#include "game/data/Save.h"\n', 3, "game/data sits above engine/core"),
            ("game/state/Up.cpp", '#include "game/state/Up.h"\n#include "../data/Save.h"\n', 2,
             "game/data sits above game/state"),
            ("game/data/Aside.cpp", '#include "game/debug/Bot.h"\n', 1, "game/debug/Bot.h, which is in no declared layer"),
            ("tools/gddump/main.cpp", '#include "game/data/Save.h"\n', 1, "tools/gddump/main.cpp is in no declared layer"),
        ]
        for path, text, _, _ in cases:
            self.write(path, text)
        self.write("game/state/Up.h", "#pragma once\n")
        code, out, _ = run(self.root, "engine", "game", "app", "tools")
        self.assertEqual(code, 1, out)
        lines = out.splitlines()
        self.assertEqual(len(lines), len(cases), out)
        for path, _, line, says in cases:
            with self.subTest(path=path):
                self.assertTrue(any(l.startswith(f"{path}:{line}: ") and says in l for l in lines), out)

    def test_the_count_is_the_number_of_lines_against_the_order(self):
        self.write("engine/core/Up.h", '#include "game/data/A.h"\n#include "game/data/B.h"\n#include "engine/core/Up.h"\n')
        code, out, _ = run(self.root, "--count")
        self.assertEqual((code, out.strip()), (0, "2"))

    def test_an_order_that_cannot_be_read_is_said_and_checks_nothing(self):
        cases = [
            ("no block", "# A tree without its order\n", "no ```layers block"),
            ("empty block", "```layers\n# nothing yet\n```\n", "names no folder"),
            ("twice", "```layers\nengine/core\nengine/core\n```\n", "engine/core is declared twice"),
        ]
        for name, text, says in cases:
            with self.subTest(name):
                self.write("docs/architecture.md", text)
                code, _, err = run(self.root)
                self.assertEqual(code, 2)
                self.assertIn(says, err)


class ThePlantedFixture(unittest.TestCase):
    """A checked-in tree with one backward include planted in it."""

    def test_the_planted_backward_include_fails_the_check(self):
        fixture = os.path.join(ROOT, "tests", "fixtures", "includeorder", "planted")
        code, out, _ = run(fixture)
        self.assertEqual(code, 1, out)
        self.assertEqual(
            out.splitlines(),
            ["game/data/SaveFile.cpp:4: includes game/ui/Toast.h: game/ui sits above game/data"])


if __name__ == "__main__":
    unittest.main()
