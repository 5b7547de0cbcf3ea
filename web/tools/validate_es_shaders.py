#!/usr/bin/env python3
"""Checks that every program in shaders/ compiles as GLSL ES 3.00 after translation.

Each program file is translated, its include markers are expanded with the translated libraries
exactly as the plug-in expands them (the first "//#include common", "//#include geometry",
"//#include snoise" and "//#include msdf" of the text; msdf only into ink_mask, which is the
program the effect expands it for), and the whole text goes to glslangValidator (Debian's
glslang-tools) as a vertex or fragment shader by its file name. Prints one line per program and
every compiler message; exits with 1 when any program fails.

Usage: validate_es_shaders.py [SHADER_DIR] [--keep DIR]
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import translate_glsl_es  # noqa: E402

LIBRARIES = {"common": "common.glsl", "geometry": "geometry.glsl", "snoise": "snoise.glsl",
             "msdf": "msdf.glsl"}
# Programs the effect expands the msdf library into (ShaderProgram::build expands only the others).
MSDF_PROGRAMS = {"ink_mask.frag.glsl"}


def expand(text, libraries, with_msdf):
    for key in ("common", "geometry", "snoise"):
        text = text.replace("//#include " + key, libraries[key], 1)
    if with_msdf:
        text = text.replace("//#include msdf", libraries["msdf"], 1)
    return text


def main(argv):
    args = argv[1:]
    keep = None
    if "--keep" in args:
        at = args.index("--keep")
        keep = args[at + 1]
        del args[at:at + 2]
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    shader_dir = args[0] if args else os.path.join(root, "shaders")

    def read(name):
        with open(os.path.join(shader_dir, name), encoding="utf-8") as f:
            return f.read()

    failures = 0
    try:
        libraries = {key: translate_glsl_es.translate(read(name), name)
                     for key, name in LIBRARIES.items()}
    except translate_glsl_es.TranslationError as error:
        print(f"FAIL {error}")
        return 1
    programs = sorted(name for name in os.listdir(shader_dir)
                      if name.endswith(".glsl") and name not in LIBRARIES.values())
    if not programs:
        print(f"FAIL no programs in {shader_dir}")
        return 1
    with tempfile.TemporaryDirectory() as scratch:
        out_dir = keep or scratch
        os.makedirs(out_dir, exist_ok=True)
        for name in programs:
            stage = "vert" if ".vert." in name else "frag"
            try:
                text = translate_glsl_es.translate(read(name), name)
            except translate_glsl_es.TranslationError as error:
                print(f"FAIL {error}")
                failures += 1
                continue
            path = os.path.join(out_dir, name)
            with open(path, "w", encoding="utf-8") as f:
                f.write(expand(text, libraries, name in MSDF_PROGRAMS))
            result = subprocess.run(["glslangValidator", "-S", stage, path],
                                    capture_output=True, text=True)
            if result.returncode == 0:
                print(f"ok   {name} (GLSL ES 3.00 {stage})")
            else:
                failures += 1
                print(f"FAIL {name} (GLSL ES 3.00 {stage})")
                print(result.stdout.strip())
                print(result.stderr.strip())
    print(f"{len(programs) - failures} of {len(programs)} programs compile as GLSL ES 3.00")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
