#!/usr/bin/env python3
"""README.txt's Command Prompt recipe, run as typed under Wine against the zip's programs, and
the Command Prompt examples of the zip's manuals.

The zip is made with cpack and unpacked where Extract All puts it by default
(Downloads\\<zip>\\<zip>), in a Wine prefix of the test's own: the recipe makes C:\\Temp,
which a fresh Windows lacks. Every block that follows "In Command Prompt:" runs, in order, in
one cmd session, as a reader following the README in one window; each module that README.txt
shows ("Attribute VB_Name" onwards, a line broken after " _" joined again) must be what the
recipe's type printed. Each manual's example runs in a folder of its own, with the zip's
folder on PATH as README.txt puts it there, and a copy of version.dll as mathx.dll, the DLL
that kavronel-exports.txt says stands for the reader's own.

    readme_recipe_test.py BUILD_DIR CPACK
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

SKIP = 77


def skip(reason):
    print(f"{pathlib.Path(__file__).name}: Skipped\n{reason}")
    sys.exit(SKIP)


def fail(message):
    print(f"readme_recipe_test: {message}", file=sys.stderr)
    sys.exit(1)


def blocks_after(text, heading):
    """The indented blocks that follow a line ending in `heading`, each a list of lines."""
    lines = text.split("\r\n")
    blocks = []
    for number, line in enumerate(lines):
        if not line.endswith(heading):
            continue
        block = []
        for following in lines[number + 2:]:
            if not following.startswith("  "):
                break
            block.append(following[2:])
        blocks.append(block)
    return blocks


def shown_modules(text):
    """The module heads README.txt shows, as the bytes the file holds."""
    modules = re.findall(r"\r\n\r\n((?:  Attribute VB_Name.*?\r\n)(?:  .*\r\n)*)", text)
    return [re.sub(r" _\r\n +", " ", module).replace("\r\n  ", "\r\n")[2:] for module in modules]


def page_blocks(page, section):
    """The example blocks of a section of a manual rendered as text, each a list of lines."""
    text = page.replace("\r\n", "\n").split(f"\n{section}\n", 1)[1]
    text = re.split(r"\n[A-Z][A-Z ]+\n", text, 1)[0]
    return [[line[11:] for line in block.split("\n") if line]
            for block in re.findall(r"(?m)((?:^ {11}.*\n)+)", text + "\n")]


class Wine:
    """cmd sessions in the test's prefix, the zip unpacked in its Downloads."""

    def __init__(self, build, work, archive):
        self.run_program = str(build / "wine-run")
        self.work = work
        # A prefix of the test's own, its user folders inside it rather than links to $HOME.
        self.env = dict(os.environ, KAVRONEL_WINE_PREFIX=str(work / "prefix"),
                        HOME=str(work / "home"))
        self.drive_c = work / "prefix" / "drive_c"
        profile = subprocess.run([self.run_program, "cmd", "/c", "echo %USERPROFILE%"],
                                 env=self.env, check=True, capture_output=True,
                                 text=True).stdout.strip()
        if not re.fullmatch(r"C:\\users\\[^\\]+", profile):
            fail(f"Wine's USERPROFILE is {profile}")
        self.home = self.drive_c / "users" / profile.split("\\")[-1]
        folder = pathlib.Path(archive.filename).stem
        archive.extractall(self.home / "Downloads" / folder)
        self.programs = self.home / "Downloads" / folder / folder

    def session(self, lines, name):
        """Runs the lines as typed in one cmd session, stopping at the first that fails, and
        holds kavronel-exports to finding each listing it writes where kavronel reads it."""
        script = "".join(f"{line}\r\nif errorlevel 1 exit /b {number}\r\n"
                         for number, line in enumerate(lines, 1))
        (self.work / name).write_bytes(script.encode("ascii"))
        ran = subprocess.run([self.run_program, "cmd", "/c",
                              "Z:" + str(self.work / name).replace("/", "\\")],
                             env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                             timeout=240)
        output = ran.stdout.decode("latin-1")
        if ran.returncode != 0:
            failed = lines[ran.returncode - 1] if 0 < ran.returncode <= len(lines) else "?"
            fail(f"{name}: status {ran.returncode} at `{failed}`\n{output}\n"
                 f"{ran.stderr.decode('latin-1')}")
        # The only note that names the listing it wrote is the one that kavronel won't read it.
        for line in ran.stderr.decode("latin-1").splitlines():
            if re.match(r"kavronel-exports: .*Temp\.EXP", line, re.IGNORECASE):
                fail(f"{name}: {line}")
        return output

    def in_new_folder(self, name, lines, mathx=False):
        """The lines in a new folder of the user's, with the zip's folder on PATH, and there
        version.dll as mathx.dll when asked."""
        (self.home / name).mkdir()
        if mathx:
            shutil.copyfile(self.drive_c / "windows" / "system32" / "version.dll",
                            self.home / name / "mathx.dll")
        path = "set PATH=%PATH%;" + str(self.programs).replace(
            str(self.home), "%USERPROFILE%").replace("/", "\\")
        self.session([path, f'cd /d "%USERPROFILE%\\{name}"'] + lines, name + ".cmd")
        return self.home / name


def check_readme(wine, readme, has_vba7):
    command_prompt = blocks_after(readme, "In Command Prompt:")
    if len(command_prompt) != len(blocks_after(readme, "In PowerShell:")):
        fail("README.txt's Command Prompt and PowerShell forms do not pair up")
    recipe = []
    for block in command_prompt:
        if has_vba7 or not any("--vba7" in line for line in block):
            recipe += block
    output = wine.session(recipe, "recipe.cmd")
    modules = shown_modules(readme)
    if len(modules) != 2:
        fail(f"README.txt shows {len(modules)} modules, not the two of its recipes")
    for module in modules:
        if "PtrSafe" in module and not has_vba7:
            continue
        if module not in output:
            fail(f"the recipe's output lacks the module README.txt shows:\n{module}\n"
                 f"output:\n{output}")


def check_manuals(wine, archive, has_vba7):
    folder = wine.programs.name
    kavronel = archive.read(f"{folder}/kavronel.txt").decode("ascii")
    commands, _, _, module = page_blocks(kavronel, "EXAMPLE")
    drive = wine.in_new_folder("example", commands)
    written = (drive / "drive" / "libs" / "MATHX.BAS").read_bytes()
    if written != "".join(line + "\r\n" for line in module).encode():
        fail(f"kavronel.txt's example wrote {written}")

    exports = archive.read(f"{folder}/kavronel-exports.txt").decode("ascii")
    one_step, two_steps, _ = page_blocks(exports, "DESCRIPTION")
    steps = [("two-steps", two_steps, 'Declare Sub GetFileVersionInfoA Lib "MATHX.DLL" (ByVal X)')]
    if has_vba7:
        steps.append(("one-step", one_step, 'Declare PtrSafe Sub GetFileVersionInfoA '
                      'Lib "mathx.dll" Alias "GetFileVersionInfoA" (ByVal X As LongPtr)'))
    for name, lines, declaration in steps:
        folder = wine.in_new_folder(name, lines, mathx=True)
        written = (folder / "MATHX.BAS").read_bytes().decode("ascii")
        if not written.startswith(f'Attribute VB_Name = "MATHX"\r\n{declaration}\r\n'):
            fail(f"kavronel-exports.txt's {name} example wrote {written[:300]}")


def main():
    build, cpack = pathlib.Path(sys.argv[1]), sys.argv[2]
    work = pathlib.Path(tempfile.mkdtemp(prefix="kavronel-readme-"))
    try:
        subprocess.run([cpack, "-G", "ZIP", "-B", str(work / "cpack"), "--config",
                        str(build / "CPackConfig.cmake")], check=True, capture_output=True)
        (zip_path,) = (work / "cpack").glob("kavronel-*-windows-x86_64.zip")
        with zipfile.ZipFile(zip_path) as archive:
            wine = Wine(build, work, archive)
            if (wine.drive_c / "Temp").exists():
                fail("the fresh prefix has a C:\\Temp already")
            # Without wine32 the prefix has no 32-bit DLLs; the 64-bit version.dll stands in for
            # the 32-bit one, which kavronel-exports lists alike.
            system32 = wine.drive_c / "windows" / "system32" / "version.dll"
            syswow64 = wine.drive_c / "windows" / "syswow64" / "version.dll"
            if not syswow64.exists():
                shutil.copyfile(system32, syswow64)
            help_text = subprocess.run(
                [wine.run_program, str(wine.programs / "kavronel-exports.exe"), "--help"],
                env=wine.env, capture_output=True, text=True).stdout
            has_vba7 = "--vba7" in help_text
            check_readme(wine, archive.read(f"{wine.programs.name}/README.txt").decode("ascii"),
                         has_vba7)
            check_manuals(wine, archive, has_vba7)
        if not has_vba7:
            skip("kavronel-exports has no --vba7: the --vba7 commands of README.txt and "
                 "kavronel-exports.txt were not run")
    finally:
        shutil.rmtree(work, ignore_errors=True)


main()
