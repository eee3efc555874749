#!/usr/bin/env python3
"""README.txt's Command Prompt recipe, run as typed under Wine against the zip's programs.

The zip is made with cpack and unpacked where Extract All puts it by default
(Downloads\\<zip>\\<zip>), in a Wine prefix of the test's own: the recipe makes C:\\Temp,
which a fresh Windows lacks. Every block that follows "In Command Prompt:" runs, in order, in
one cmd session, as a reader following the README in one window; each module that README.txt
shows ("Attribute VB_Name" onwards, a line broken after " _" joined again) must be what the
recipe's type printed.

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


def main():
    build, cpack = pathlib.Path(sys.argv[1]), sys.argv[2]
    wine_run = str(build / "wine-run")
    work = pathlib.Path(tempfile.mkdtemp(prefix="kavronel-readme-"))
    try:
        subprocess.run([cpack, "-G", "ZIP", "-B", str(work / "cpack"), "--config",
                        str(build / "CPackConfig.cmake")], check=True, capture_output=True)
        (zip_path,) = (work / "cpack").glob("kavronel-*-windows-x86_64.zip")
        folder = zip_path.stem
        with zipfile.ZipFile(zip_path) as archive:
            readme = archive.read(f"{folder}/README.txt").decode("ascii")

            # A prefix of the test's own, its user folders inside it rather than links to $HOME.
            env = dict(os.environ, KAVRONEL_WINE_PREFIX=str(work / "prefix"),
                       HOME=str(work / "home"))
            drive_c = work / "prefix" / "drive_c"
            profile = subprocess.run([wine_run, "cmd", "/c", "echo %USERPROFILE%"], env=env,
                                     check=True, capture_output=True, text=True).stdout.strip()
            if not re.fullmatch(r"C:\\users\\[^\\]+", profile):
                fail(f"Wine's USERPROFILE is {profile}")
            home = drive_c / "users" / profile.split("\\")[-1]
            archive.extractall(home / "Downloads" / folder)
        if (drive_c / "Temp").exists():
            fail("the fresh prefix has a C:\\Temp already")

        # Without wine32 the prefix has no 32-bit DLLs; the 64-bit version.dll stands in for the
        # 32-bit one, which kavronel-exports lists alike.
        system32 = drive_c / "windows" / "system32" / "version.dll"
        syswow64 = drive_c / "windows" / "syswow64" / "version.dll"
        if not syswow64.exists():
            shutil.copyfile(system32, syswow64)

        programs = home / "Downloads" / folder / folder
        help_text = subprocess.run([wine_run, str(programs / "kavronel-exports.exe"), "--help"],
                                   env=env, capture_output=True, text=True).stdout
        has_vba7 = "--vba7" in help_text
        command_prompt = blocks_after(readme, "In Command Prompt:")
        if len(command_prompt) != len(blocks_after(readme, "In PowerShell:")):
            fail("README.txt's Command Prompt and PowerShell forms do not pair up")
        recipe, left_out = [], []
        for block in command_prompt:
            if not has_vba7 and any("--vba7" in line for line in block):
                left_out.append(block)
                continue
            recipe += block

        # One line as typed, then a check that stops the run at the first that fails.
        script = "".join(f"{line}\r\nif errorlevel 1 exit /b {number}\r\n"
                         for number, line in enumerate(recipe, 1))
        (work / "recipe.cmd").write_bytes(script.encode("ascii"))
        ran = subprocess.run([wine_run, "cmd", "/c", "Z:" + str(work / "recipe.cmd").replace("/", "\\")],
                             env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=240)
        output = ran.stdout.decode("latin-1")
        if ran.returncode != 0:
            failed = recipe[ran.returncode - 1] if 0 < ran.returncode <= len(recipe) else "?"
            fail(f"status {ran.returncode} at `{failed}`\n{output}\n{ran.stderr.decode('latin-1')}")
        modules = shown_modules(readme)
        if len(modules) != 2:
            fail(f"README.txt shows {len(modules)} modules, not the two of its recipes")
        for module in modules:
            if "PtrSafe" in module and not has_vba7:
                continue
            if module not in output:
                fail(f"the recipe's output lacks the module README.txt shows:\n{module}\n"
                     f"output:\n{output}")
        if left_out:
            skip("kavronel-exports has no --vba7: README.txt's --vba7 commands were not run")
    finally:
        shutil.rmtree(work, ignore_errors=True)


main()
