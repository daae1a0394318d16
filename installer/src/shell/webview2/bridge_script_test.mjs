// The bridge as the WebView2 host wraps it, run against a stand-in of window.chrome.webview: what
// the page posts for each call, how replies and event batches come back, and that child frames
// get nothing. The test engine renders nothing and runs no script, so this is where the page's
// side of the web messages is exercised.
//
//   node bridge_script_test.mjs <emulator> <print-page-scripts program>
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import test from 'node:test';
import vm from 'node:vm';

const [emulator, program] = process.argv.slice(2);
const scripts = JSON.parse(execFileSync(emulator, [program], { encoding: 'utf8' }));

function loadPage({ topFrame = true } = {}) {
  const posted = [];
  const onMessage = [];
  const webview = {
    postMessage: (value) => posted.push(JSON.parse(JSON.stringify(value))),
    addEventListener: (type, listener) => { if (type === 'message') onMessage.push(listener); },
  };
  const window = { addEventListener() {}, chrome: { webview } };
  window.window = window;
  window.top = topFrame ? window : {};
  // A frame drawn every 16 ms.
  const context = vm.createContext({ window, Element: class {}, setTimeout, requestAnimationFrame: (f) => setTimeout(f, 16) });
  for (const script of scripts) vm.runInContext(script, context);
  // The host's PostWebMessageAsJson: the page's listeners get the parsed value.
  const hostPosts = (data) => onMessage.forEach((listener) => listener({ data }));
  return { window, posted, hostPosts };
}

const settled = () => new Promise((resolve) => setImmediate(resolve));

test('each call posts its own id and settles with the reply of that id', async () => {
  const page = loadPage();
  const first = page.window.__VANTORIN__.invoke('setup_plan');
  const second = page.window.__VANTORIN__.invoke('start_install', { dir: 'C:\\x' });
  await settled();
  assert.equal(page.posted.length, 2);
  const [a, b] = page.posted;
  assert.deepEqual({ cmd: a.cmd, args: a.args }, { cmd: 'setup_plan', args: {} });
  assert.deepEqual({ cmd: b.cmd, args: b.args }, { cmd: 'start_install', args: { dir: 'C:\\x' } });
  assert.notEqual(a.id, b.id);
  // Answered out of order, an error and a value.
  page.hostPosts({ id: b.id, err: 'Command start_install not found' });
  page.hostPosts({ id: a.id, ok: { mode: 'install' } });
  page.hostPosts({ id: a.id, ok: 'a second reply changes nothing' });
  await assert.rejects(second, (error) => error === 'Command start_install not found');
  // The answer is an object of the page's realm: compared by value.
  assert.deepEqual(JSON.parse(JSON.stringify(await first)), { mode: 'install' });
});

test('an event batch reaches the listeners of each event in order', async () => {
  const page = loadPage();
  const seen = [];
  const listening = page.window.__VANTORIN__.event.listen('setup://log', (e) => seen.push(e.payload));
  await settled();
  const call = page.posted.at(-1);
  assert.equal(call.cmd, 'shell:event|listen');
  page.hostPosts({ id: call.id, ok: call.args.id });
  await listening;
  page.hostPosts({ events: [['setup://log', 1], ['setup://step', 'other'], ['setup://log', 2]] });
  page.hostPosts({ events: [['setup://log', 3]] });
  page.hostPosts('not an object');
  page.hostPosts(null);
  assert.deepEqual(seen, [1, 2, 3]);
});

test('each event batch is acknowledged with its number once the page has drawn after it', async () => {
  const page = loadPage();
  page.hostPosts({ events: [['setup://log', 1]], batch: 7 });
  await settled();
  assert.deepEqual(page.posted, [], 'acknowledged before a frame was drawn');
  await new Promise((resolve) => setTimeout(resolve, 150));
  assert.deepEqual(page.posted, [{ batch: 7 }]);
});

test('a child frame gets neither the bridge nor the dialog member', () => {
  const frame = loadPage({ topFrame: false });
  assert.equal(frame.window.__VANTORIN__, undefined);
  assert.equal(frame.window.__vantorinDeliver, undefined);
  const top = loadPage();
  assert.equal(typeof top.window.__VANTORIN__.dialog.open, 'function');
});
