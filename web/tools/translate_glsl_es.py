#!/usr/bin/env python3
"""Translates the plug-in's GLSL 4.10 core sources to GLSL ES 3.00 for WebGL2.

The desktop files in shaders/ stay the only copy; the web build runs this on each of them at build
time and embeds the result under the same name. Two kinds of file come in:

  program files  start with "#version 410 core" on line 1; the version line becomes
                 "#version 300 es" followed by one line of default precisions (ES fragment shaders
                 have no default float precision, and samplers default to lowp);
  library files  start with an empty line and carry no version line (they are pasted into a
                 program after its version line), so only their built-ins are rewritten.

Built-ins that GLSL ES 3.00 names differently are renamed (the fine/coarse derivative variants
become the plain ones, which ES leaves to the implementation). Constructs with no ES 3.00
equivalent are refused with the file, line and construct, so a desktop-only feature fails the
build instead of a browser at run time.

Usage: translate_glsl_es.py INPUT OUTPUT
"""

import re
import sys

DESKTOP_VERSION = "#version 410 core"
ES_VERSION = "#version 300 es"
# One line, so a compiler message's line number is off by exactly one against the desktop file.
ES_PRECISION = ("precision highp float; precision highp int; precision highp sampler2D; "
                "precision highp sampler2DArray;")

# Desktop built-ins with an ES 3.00 counterpart of another name.
RENAMES = {
    "dFdxFine": "dFdx",
    "dFdxCoarse": "dFdx",
    "dFdyFine": "dFdy",
    "dFdyCoarse": "dFdy",
    "fwidthFine": "fwidth",
    "fwidthCoarse": "fwidth",
}

# Desktop-only words (as whole identifiers) and what they are, for the refusal message.
UNSUPPORTED = {
    "double": "double precision",
    "dvec2": "double precision",
    "dvec3": "double precision",
    "dvec4": "double precision",
    "dmat2": "double precision",
    "dmat3": "double precision",
    "dmat4": "double precision",
    "fma": "fma (GLSL ES 3.20)",
    "noperspective": "the noperspective qualifier",
    "sample": "the sample qualifier",
    "subroutine": "subroutines",
    "textureQueryLod": "textureQueryLod",
    "textureQueryLevels": "textureQueryLevels",
    "textureGather": "textureGather (GLSL ES 3.10)",
    "textureGatherOffset": "textureGather (GLSL ES 3.10)",
    "bitfieldExtract": "bitfield functions (GLSL ES 3.10)",
    "bitfieldInsert": "bitfield functions (GLSL ES 3.10)",
    "bitfieldReverse": "bitfield functions (GLSL ES 3.10)",
    "bitCount": "bitfield functions (GLSL ES 3.10)",
    "findLSB": "bitfield functions (GLSL ES 3.10)",
    "findMSB": "bitfield functions (GLSL ES 3.10)",
    "uaddCarry": "extended integer functions (GLSL ES 3.10)",
    "usubBorrow": "extended integer functions (GLSL ES 3.10)",
    "umulExtended": "extended integer functions (GLSL ES 3.10)",
    "imulExtended": "extended integer functions (GLSL ES 3.10)",
    "packUnorm4x8": "packUnorm4x8 (GLSL ES 3.10)",
    "unpackUnorm4x8": "unpackUnorm4x8 (GLSL ES 3.10)",
    "gl_PrimitiveID": "gl_PrimitiveID",
    "gl_SampleID": "per-sample shading",
    "gl_SamplePosition": "per-sample shading",
    "gl_ClipDistance": "gl_ClipDistance",
    "sampler1D": "1D textures",
    "sampler2DRect": "rectangle textures",
    "samplerBuffer": "buffer textures",
    "image2D": "image load/store",
}

IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")


class TranslationError(Exception):
    pass


def _code_part(line):
    """The part of a line before a // comment (block comments are not used in our shaders)."""
    at = line.find("//")
    return line if at < 0 else line[:at]


def _translate_line(line, where):
    code = _code_part(line)
    comment = line[len(code):]
    stripped = code.strip()
    if stripped.startswith("#extension"):
        raise TranslationError(f"{where}: #extension has no meaning in the web build")
    if stripped.startswith("#version"):
        raise TranslationError(f"{where}: a #version line is allowed only as line 1")

    def rename(match):
        word = match.group(0)
        if word in UNSUPPORTED:
            raise TranslationError(f"{where}: {UNSUPPORTED[word]} ('{word}') is not in GLSL ES 3.00")
        return RENAMES.get(word, word)

    return IDENTIFIER.sub(rename, code) + comment


def translate(text, name="<shader>"):
    """Returns the GLSL ES 3.00 form of one desktop source (a program or a library file)."""
    lines = text.split("\n")
    out = []
    first = 0
    if lines and lines[0].rstrip() == DESKTOP_VERSION:
        out += [ES_VERSION, ES_PRECISION]
        first = 1
    elif lines and lines[0].strip():
        raise TranslationError(
            f"{name}:1: a program starts with '{DESKTOP_VERSION}', a library with an empty line")
    for number in range(first, len(lines)):
        out.append(_translate_line(lines[number], f"{name}:{number + 1}"))
    return "\n".join(out)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: translate_glsl_es.py INPUT OUTPUT\n")
        return 2
    source, target = argv[1], argv[2]
    with open(source, encoding="utf-8") as f:
        text = f.read()
    try:
        result = translate(text, source)
    except TranslationError as error:
        sys.stderr.write(f"translate_glsl_es: {error}\n")
        return 1
    with open(target, "w", encoding="utf-8") as f:
        f.write(result)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
