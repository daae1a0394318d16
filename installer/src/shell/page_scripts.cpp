/*
 * Holds the text of the two scripts the host injects into each page. The bridge script runs first
 * and creates window.__VANTORIN__. The dialog script then adds a dialog member to that object, and
 * does nothing if the bridge is absent.
 */
#include "shell/page_scripts.hpp"

namespace vantorin::shell {

// An early return makes a second run harmless. invoke resolves with the reply's ok and throws its
// err. listen stores the callback before asking the native side, removes it again if that call is
// rejected, and otherwise resolves to an unlisten function. deliver reuses each event's cached
// callback array until listeners change. A callback that throws is rethrown from a timer, so the
// rest of the batch still runs. frameDrawn settles on whichever comes first, the frame or the 100
// ms timer. The mousedown hook runs in the capture phase, and only on the exact element carrying
// the drag attribute.
std::string_view bridge_script() {
  return R"js(
'use strict';
if (window.__VANTORIN__) return;

function invoke(cmd, args) {
  let message;
  try {
    message = JSON.stringify({ cmd: String(cmd), args: args === undefined ? {} : args });
  } catch (error) {
    return Promise.reject(String(error));
  }
  return Promise.resolve(post(message)).then((text) => {
    const reply = JSON.parse(text);
    if (Object.prototype.hasOwnProperty.call(reply, 'err')) throw reply.err;
    return reply.ok;
  });
}

// Listeners by event name, then by id. A callback is in place before the native side learns of
// it, so no event delivered after the subscription is missed.
const listeners = new Map();
let nextListenerId = 1;

// The callbacks of each event as an array, taken again only after its listeners change: a
// delivery calls an event's callbacks as they stood when it began, without copying them for each
// of a batch's thousands of events.
const callbackLists = new Map();

function callbacksOf(event) {
  let list = callbackLists.get(event);
  if (list === undefined) {
    const forEvent = listeners.get(event);
    list = forEvent ? Array.from(forEvent) : [];
    callbackLists.set(event, list);
  }
  return list;
}

function removeListener(event, id) {
  const forEvent = listeners.get(event);
  if (!forEvent || !forEvent.delete(id)) return false;
  callbackLists.delete(event);
  if (forEvent.size === 0) listeners.delete(event);
  return true;
}

function unlisten(event, id) {
  if (!removeListener(event, id)) return Promise.resolve();
  return invoke('shell:event|unlisten', { event, id }).then(() => undefined, () => undefined);
}

function listen(name, callback) {
  const event = String(name);
  const id = nextListenerId++;
  if (!listeners.has(event)) listeners.set(event, new Map());
  listeners.get(event).set(id, callback);
  callbackLists.delete(event);
  return invoke('shell:event|listen', { event, id }).then(
    () => () => { unlisten(event, id); },
    (error) => { removeListener(event, id); throw error; });
}

function deliver(batch) {
  for (let i = 0; i < batch.length; i += 1) {
    const event = batch[i][0];
    const payload = batch[i][1];
    const list = callbacksOf(event);
    for (let j = 0; j < list.length; j += 1) {
      const id = list[j][0];
      try {
        list[j][1]({ event, id, payload });
      } catch (error) {
        setTimeout(() => { throw error; });
      }
    }
  }
}
Object.defineProperty(window, '__vantorinDeliver', { value: deliver });

// A callback of the next animation frame runs before that frame is drawn; the timer it starts runs
// after.
function frameDrawn() {
  return new Promise((resolve) => {
    requestAnimationFrame(() => setTimeout(resolve, 0));
    setTimeout(resolve, 100);
  });
}
Object.defineProperty(window, '__vantorinFrameDrawn', { value: frameDrawn });

function windowOperation(name) {
  return () => invoke('shell:window|' + name).then(() => undefined);
}

// A primary-button press on an element that itself carries the drag-region attribute moves the
// window; the second press of a double click asks to toggle maximisation instead.
window.addEventListener('mousedown', (e) => {
  if (e.button !== 0) return;
  const target = e.target;
  if (!(target instanceof Element) || !target.hasAttribute('data-vantorin-drag-region')) return;
  e.preventDefault();
  const operation = e.detail === 2 ? 'toggle_maximize' : 'start_dragging';
  invoke('shell:window|' + operation).catch(() => {});
}, true);

window.__VANTORIN__ = {
  invoke,
  event: { listen, unlisten: (event, id) => unlisten(String(event), id) },
  window: {
    minimize: windowOperation('minimize'),
    close: windowOperation('close'),
    startDragging: windowOperation('start_dragging'),
    toggleMaximize: windowOperation('toggle_maximize'),
  },
};
)js";
}

// Must run after the bridge script, since it extends that global. If the bridge is missing, or
// already has a dialog member, it changes nothing. Calling open with no options sends {}.
std::string_view dialog_script() {
  return R"js(
(() => {
  'use strict';
  const bridge = window.__VANTORIN__;
  if (!bridge || bridge.dialog) return;
  bridge.dialog = {
    open: (options) => bridge.invoke('shell:dialog|open', options === undefined ? {} : options),
  };
})();
)js";
}

}  // namespace vantorin::shell
