#pragma once
// The web messages between the page and the WebView2 host, on `window.chrome.webview`.
//
// Page to host, one JSON object per call (postMessage of an object):
//   {"id": <number>, "cmd": "<command>", "args": <value>}
// "args" may be absent (an empty object). The id is the page's own and comes back in the reply.
//
// Host to page, through PostWebMessageAsJson:
//   {"id": <number>, "ok": <value>}        the call's answer
//   {"id": <number>, "err": "<text>"}      the call's refusal or failure
//   {"events": [["<name>", <payload>], …]} a batch of events, oldest first
// A message that is not such an object, or has no numeric id, gets no reply (there is nobody to
// address it to).
//
// Calls are taken only from the page on the local origin (shell/page_origin.hpp).
