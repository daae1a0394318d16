"""The black-box tests' harness: the sandbox profile and its registry seed, the driver peer speaking
JSON lines, and the pass/fail tally. Tests import it by path (tests/lib on sys.path)."""
from .constants import CONSTANTS, RUNTIME_VERSION, UNINSTALL_KEY, WEBVIEW2_KEY
from .driver import Driver, Raw, run_lines
from .polling import wait_for
from .profile import Profile, reg_sz, registry_seed, registry_text, utf16_hex, windows_text
from .tally import Tally

__all__ = ["CONSTANTS", "RUNTIME_VERSION", "UNINSTALL_KEY", "WEBVIEW2_KEY", "Driver", "Raw", "run_lines", "wait_for",
           "Profile", "registry_seed", "registry_text", "reg_sz", "utf16_hex", "windows_text", "Tally"]
