#!/usr/bin/env python3
"""Tests of the GLSL 4.10 -> GLSL ES 3.00 translation and of the ES validation step."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TOOLS = os.path.join(ROOT, "web", "tools")
sys.path.insert(0, TOOLS)
import translate_glsl_es as t  # noqa: E402

PROGRAM = """#version 410 core
//#include common
// A pass: dFdxFine in a comment stays as written.
uniform sampler2D uSrc;
out vec4 fragColor;
void main() {
  float edge = fwidthFine(gl_FragCoord.x) + dFdyCoarse(gl_FragCoord.y);
  fragColor = vec4(edge);
}
"""


class ProgramFiles(unittest.TestCase):
    def test_version_line_becomes_es_with_default_precisions(self):
        lines = t.translate(PROGRAM, "p.frag.glsl").split("\n")
        self.assertEqual(lines[0], "#version 300 es")
        for kind in ("float", "int", "sampler2D", "sampler2DArray"):
            self.assertIn(f"precision highp {kind};", lines[1])
        # Everything after the version line keeps its order, one line further down.
        self.assertEqual(len(lines), len(PROGRAM.split("\n")) + 1)
        self.assertEqual(lines[2], "//#include common")
        self.assertEqual(lines[5], "out vec4 fragColor;")

    def test_derivative_variants_become_the_plain_built_ins_in_code_only(self):
        out = t.translate(PROGRAM, "p.frag.glsl")
        self.assertIn("float edge = fwidth(gl_FragCoord.x) + dFdy(gl_FragCoord.y);", out)
        self.assertIn("// A pass: dFdxFine in a comment stays as written.", out)

    def test_whole_identifiers_only(self):
        out = t.translate("\nfloat mydFdxFine2 = 1.0;\nfloat fmaScale = 2.0;\n", "lib")
        self.assertIn("mydFdxFine2", out)
        self.assertIn("fmaScale", out)


class LibraryFiles(unittest.TestCase):
    def test_library_without_desktop_built_ins_is_unchanged(self):
        text = "\n// A helper.\nfloat twice(float x) { return 2.0 * x; }\n"
        self.assertEqual(t.translate(text, "lib.glsl"), text)

    def test_every_shader_of_the_plug_in_translates(self):
        shader_dir = os.path.join(ROOT, "shaders")
        names = sorted(n for n in os.listdir(shader_dir) if n.endswith(".glsl"))
        self.assertTrue(names)
        for name in names:
            with open(os.path.join(shader_dir, name), encoding="utf-8") as f:
                text = f.read()
            out = t.translate(text, name)
            with self.subTest(name=name):
                self.assertNotIn("410", out.split("\n")[0])
                if text.startswith("#version"):
                    self.assertTrue(out.startswith("#version 300 es\nprecision highp float;"))
                else:
                    self.assertEqual(out.split("\n")[0], "")


class Refusals(unittest.TestCase):
    CASES = [
        ("\nuniform double uScale;\n", 2, "double"),
        ("\nvec4 f(vec4 a) { return fma(a, a, a); }\n", 2, "fma"),
        ("\nnoperspective out vec2 vUV;\n", 2, "noperspective"),
        ("\nint n = bitCount(7);\n", 2, "bitCount"),
        ("\n\nvec4 g = textureGather(uSrc, vec2(0.0));\n", 3, "textureGather"),
        ("\n#extension GL_ARB_gpu_shader5 : enable\n", 2, "#extension"),
        ("\nfloat a;\n#version 410 core\n", 3, "#version"),
        ("#version 450 core\nvoid main() {}\n", 1, "a program starts with"),
    ]

    def test_desktop_only_constructs_are_refused_with_their_line(self):
        for text, line, word in self.CASES:
            with self.subTest(word=word):
                with self.assertRaises(t.TranslationError) as caught:
                    t.translate(text, "x.glsl")
                self.assertIn(f"x.glsl:{line}", str(caught.exception))
                self.assertIn(word, str(caught.exception))

    def test_desktop_only_words_in_comments_are_accepted(self):
        t.translate("\n// fma(a, b, c) would be faster; double is not needed\n", "x.glsl")

    def test_command_line_reports_and_writes_nothing_on_refusal(self):
        with tempfile.TemporaryDirectory() as scratch:
            source = os.path.join(scratch, "bad.frag.glsl")
            target = os.path.join(scratch, "out.glsl")
            with open(source, "w", encoding="utf-8") as f:
                f.write("#version 410 core\nuniform double u;\n")
            result = subprocess.run(
                [sys.executable, os.path.join(TOOLS, "translate_glsl_es.py"), source, target],
                capture_output=True, text=True)
            self.assertEqual(result.returncode, 1)
            self.assertIn("bad.frag.glsl:2", result.stderr)
            self.assertFalse(os.path.exists(target))


@unittest.skipUnless(shutil.which("glslangValidator"), "glslangValidator is not installed")
class Validation(unittest.TestCase):
    def run_validator(self, shader_dir):
        return subprocess.run(
            [sys.executable, os.path.join(TOOLS, "validate_es_shaders.py"), shader_dir],
            capture_output=True, text=True)

    def make_dir(self, scratch, program_body):
        for name in ("common.glsl", "geometry.glsl", "snoise.glsl", "msdf.glsl"):
            with open(os.path.join(scratch, name), "w", encoding="utf-8") as f:
                f.write("\nfloat helper_" + name.split(".")[0] + "(float x) { return x; }\n")
        with open(os.path.join(scratch, "pass.frag.glsl"), "w", encoding="utf-8") as f:
            f.write("#version 410 core\n//#include common\nout vec4 fragColor;\n" + program_body)

    def test_a_valid_program_passes(self):
        with tempfile.TemporaryDirectory() as scratch:
            self.make_dir(scratch, "void main() { fragColor = vec4(helper_common(0.5)); }\n")
            result = self.run_validator(scratch)
            self.assertEqual(result.returncode, 0, result.stdout)
            self.assertIn("ok   pass.frag.glsl", result.stdout)

    def test_desktop_implicit_conversion_fails_as_es(self):
        # GLSL 4.10 converts the int to float implicitly; GLSL ES 3.00 does not, so a desktop-only
        # habit that the translation cannot see must still fail the check.
        with tempfile.TemporaryDirectory() as scratch:
            self.make_dir(scratch, "void main() { float x = 1; fragColor = vec4(x); }\n")
            result = self.run_validator(scratch)
            self.assertEqual(result.returncode, 1)
            self.assertIn("FAIL pass.frag.glsl", result.stdout)


if __name__ == "__main__":
    unittest.main()
