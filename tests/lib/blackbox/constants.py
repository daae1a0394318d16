"""The names the harnesses in every language share, read from tests/lib/constants.json."""
import json
import os

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "constants.json"), encoding="utf-8") as f:
    CONSTANTS = json.load(f)

# The registry key under which the WebView2 runtime's version is registered (value "pv").
WEBVIEW2_KEY = CONSTANTS["webview2_client_key"]
RUNTIME_VERSION = CONSTANTS["webview2_version"]
UNINSTALL_KEY = CONSTANTS["uninstall_key"]
REGISTRY = CONSTANTS["registry"]
LAYOUT = CONSTANTS["profile"]
