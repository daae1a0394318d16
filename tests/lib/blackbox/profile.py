"""A sandbox user profile laid out as the POSIX stand-in reads it (see DESIGN.md):

    <root>/home                        USERPROFILE and HOME
    <root>/home/AppData/Local          LOCALAPPDATA
    <root>/home/AppData/Roaming        APPDATA
    <root>/home/Temp                   TMPDIR, TMP, TEMP
    <root>/home/.vantorin-registry.json  the registry file (VANTORIN_REGISTRY_FILE names it too)
    <root>/tools                       fake tools, made on request

Under Wine the program reads the prefix's own profile and registry: the folders are still made (the
tests put their files there) but the environment is the caller's, with no registry file written.
"""
import json
import os
import shutil
import tempfile

from .constants import LAYOUT, REGISTRY, RUNTIME_VERSION, WEBVIEW2_KEY

DISPLAY_VARIABLES = ("DISPLAY", "WAYLAND_DISPLAY")


def utf16_hex(text):
    """A REG_SZ value's data as the registry file holds it: UTF-16LE with its terminator, in hex."""
    return (text + "\0").encode("utf-16-le").hex()


def reg_sz(text):
    return {"type": REGISTRY["types"]["REG_SZ"], "data": utf16_hex(text)}


def registry_seed(runtime=RUNTIME_VERSION, hive="HKLM", environment=True):
    """The registry file's content: both hives, the Environment key every profile has (unless
    `environment` is false) and, unless `runtime` is None, a WebView2 runtime version in `hive`."""
    doc = {name: {} for name in REGISTRY["hives"]}
    if environment:
        doc["HKCU"][REGISTRY["environment_key"]] = {}
    if runtime is not None:
        doc[hive][WEBVIEW2_KEY] = {REGISTRY["version_value"]: reg_sz(runtime)}
    return doc


def registry_text(doc, key, name, hive="HKCU"):
    """A REG_SZ value of a registry file's content as text, the key and value names compared
    without regard to case as the stand-in compares them; None when absent."""
    values = next((v for k, v in doc.get(hive, {}).items() if k.lower() == key.lower()), {})
    value = next((v for k, v in values.items() if k.lower() == name.lower()), None)
    return None if value is None else bytes.fromhex(value["data"]).decode("utf-16-le").rstrip("\0")


def windows_text(path, wine):
    """A host path as the program sees it: under Wine the host's files are on drive Z:."""
    return "Z:" + path.replace("/", "\\") if wine else path


class Profile:
    """A profile of its own below a fresh temporary folder (`root`, named by `prefix`).

    runtime, hive, environment: the registry seed (see registry_seed); seed: write the registry file at all.
    inherit: start the environment from this process's (else from nothing but the profile's).
    display: keep DISPLAY and WAYLAND_DISPLAY (else message boxes go to standard error).
    tools: make the tools folder; `path` is then the PATH, "{tools}" standing for that folder.
    extra: more variables of the environment.
    """

    def __init__(self, prefix="vantorin-", wine=False, runtime=RUNTIME_VERSION, hive="HKLM", environment=True,
                 seed=True, inherit=True, display=False, tools=False, path=None, extra=None, root=None):
        self.root = root or tempfile.mkdtemp(prefix=prefix)
        self.token = os.path.basename(self.root)
        self.wine = wine
        self.home = os.path.join(self.root, LAYOUT["home"])
        self.local_app_data = os.path.join(self.home, LAYOUT["local_app_data"])
        self.roaming_app_data = os.path.join(self.home, LAYOUT["roaming_app_data"])
        self.temp = os.path.join(self.home, LAYOUT["temp"])
        self.registry = os.path.join(self.home, REGISTRY["default_file"])
        self.tools = os.path.join(self.root, LAYOUT["tools"])
        for folder in (self.local_app_data, self.roaming_app_data, self.temp) + ((self.tools,) if tools else ()):
            os.makedirs(folder, exist_ok=True)
        self.env = dict(os.environ) if inherit or wine else {}
        if not display:
            for name in DISPLAY_VARIABLES:
                self.env.pop(name, None)
        if not wine:
            self.env.pop("XDG_RUNTIME_DIR", None)  # the single-instance lock lives in TMPDIR
            if seed:
                self.write_registry(registry_seed(runtime, hive, environment))
            self.env.update(self.variables())
        if path is not None:
            self.env["PATH"] = path.format(tools=self.tools)
        self.env.update(extra or {})

    def variables(self):
        """The variables that point the stand-in at this profile."""
        return {"HOME": self.home, "USERPROFILE": self.home, "LOCALAPPDATA": self.local_app_data,
                "APPDATA": self.roaming_app_data, "TMPDIR": self.temp, "TMP": self.temp, "TEMP": self.temp,
                REGISTRY["file_variable"]: self.registry}

    def text(self, path):
        return windows_text(path, self.wine)

    def read_registry(self):
        with open(self.registry, encoding="utf-8") as f:
            return json.load(f)

    def write_registry(self, doc):
        with open(self.registry, "w", encoding="utf-8") as f:
            json.dump(doc, f)

    def add_tool(self, name, text):
        """A fake tool: a shell script named `name` in the tools folder."""
        path = os.path.join(self.tools, name)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, 0o755)
        return path

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)
