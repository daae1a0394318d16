#!/usr/bin/env node
// The Windows program's window under Wine, run against the WebView2 test engine: the test plays
// the page through the engine (web messages, resource requests, navigations, a close request)
// and checks what the host does: the window it shows, the page it serves, the calls it answers,
// the events it sends, the folder dialog, a whole installation and the process's end. Then each
// test build with one fault in the host's declarations runs the scenario that must fail it.
//
//   node tests/webview2/run.mjs <Windows build folder> <log folder>
//
// WEBVIEW2_ONLY=<scenario,…> runs only those scenarios and the fault builds that must fail them
// ("mutations": every fault build); VANTORIN_UI_DIST names the embedded page when it is not the
// build's own. Prints "N passed, M failed" last.

import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { Failure, UNINSTALL_KEY, WEBVIEW2_KEY, WinePlatform, check, equal, root, sleep, waitFor } from '../e2e/harness.mjs';
import { MACHINE_CLIENT_KEY, Setup, registerClient, registerClientState, registerRuntime, unregisterRuntime } from './engine.mjs';

const [buildArg, logsArg] = process.argv.slice(2);
if (!buildArg || !logsArg) {
  console.error('usage: run.mjs <Windows build folder> <log folder>');
  process.exit(2);
}
const build = path.resolve(buildArg);
const logs = path.resolve(logsArg);
const program = path.join(build, 'installer/programs/vantorin-setup.exe');
const runtimeRoot = path.join(build, 'testing/webview2_engine/runtime');
const runtimeVersion = fs.readdirSync(path.join(runtimeRoot, 'EdgeWebView/Application'))[0];
const platform = new WinePlatform(program, path.join(build, 'wine-run'));
// Test builds of the same program whose host has one fault that only the runtime would notice
// (installer/src/shell/webview2/CMakeLists.txt): one byte of one interface identifier flipped, and
// the faults below, each of which must fail the scenario named with it.
const variant = (name) => path.join(build, `installer/src/shell/webview2/vantorin-setup-${name}.exe`);
const flippedProgram = variant('flipped-iid');
const MUTATIONS = [
  { name: 'swapped-post', scenario: 'calls', fault: 'PostWebMessageAsJson and PostWebMessageAsString in each other\'s slots' },
  { name: 'swapped-visible', scenario: 'window', fault: 'get_IsVisible and put_IsVisible in each other\'s slots' },
  { name: 'missing-controller-slot', scenario: 'window', fault: 'a controller method missing, every later slot one too early' },
  { name: 'colour-rgba', scenario: 'window', fault: 'the colour in R, G, B, A order, with an opaque colour' },
];
const boxReader = path.join(build, 'testing/webview2_engine/vantorin-read-message-box.exe');
// The page the build embedded, found as its configuration finds it: VANTORIN_UI_DIST, else the
// source tree's ui/dist when the page was built, else the small page of the tests.
const cache = fs.readFileSync(path.join(build, 'CMakeCache.txt'), 'utf8');
const cached = (name) => new RegExp(`^${name}:[A-Z]+=(.*)$`, 'm').exec(cache)?.[1];
const source = cached('CMAKE_HOME_DIRECTORY') || root;
const dist = process.env.VANTORIN_UI_DIST || cached('VANTORIN_UI_DIST') ||
  (fs.existsSync(path.join(source, 'ui/dist/index.html')) ? path.join(source, 'ui/dist')
    : path.join(source, 'installer/src/shell/testdata/dist'));

const IDENTIFIER = 'com.vantorin.setup';
const BROWSER_ARGUMENTS =
  '--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection --autoplay-policy=no-user-gesture-required';
const PAGE_FADE_MS = 180;
const SETUP_EVENTS = ['setup://step', 'setup://log', 'setup://progress', 'setup://done', 'setup://error'];

// ---- scenario plumbing ----

const scenarios = [];
const scenario = (name, run) => scenarios.push({ name, run });
let current;

async function start(sb, args = [], env = {}) {
  const setup = await Setup.start(platform, sb, current.program ?? program, [...args, ...(current.args ?? [])],
    { DISPLAY: process.env.DISPLAY, ...env });
  current.setups.push(setup);
  await setup.connection();
  return setup;
}

function lower(text) {
  return String(text).toLowerCase();
}

/** The host's latest value of each setting it put. */
function settings(setup) {
  const last = {};
  for (const r of setup.hostCalls('setting')) last[r.name] = r.value;
  return last;
}

function header(response, name) {
  const found = response.headers.find(([n]) => lower(n) === lower(name));
  return found ? found[1] : undefined;
}

async function expectExit(setup, code, what) {
  const exited = await Promise.race([setup.exit, sleep(60000).then(() => null)]);
  check(exited, `${what}: the program did not end`);
  equal(exited.code, code, `${what}: exit code`);
}

/** The close delay as the engine saw it: from the post of "app://closing" to the end of the
 *  web view's window (the host window's destruction) or, failing that record, of the process. */
function closeDelay(setup) {
  const closing = setup.records.find((r) => r.host === 'post_json' &&
    r.message?.events?.some(([event]) => event === 'app://closing'));
  check(closing, 'the page was not told app://closing');
  const destroyed = setup.records.find((r) => r.host === 'view_destroyed' && r.t >= closing.t);
  return destroyed ? destroyed.t - closing.t : setup.exited.at - closing.received;
}

function checkDelay(ms, what) {
  // The close delay (210 ms) counts from the emit, and the event reaches the page with its batch a little later:
  // what the page is sure to get is its 0.18 s fade. A loaded machine only adds to the delay.
  check(ms >= PAGE_FADE_MS && ms < 3000, `${what}: ended ${Math.round(ms)} ms after app://closing`);
}

/** The message box with that caption, read inside Wine while it is shown, then dismissed with the
 *  keyboard as a user would: {caption, text (its message), icon (whether it shows one)}. */
async function messageBox(caption = 'Vantorin Setup', timeoutMs = 60000, whileShown = async () => {}) {
  const reader = spawn(platform.emulator, [boxReader, caption, String(timeoutMs)],
    { env: { ...process.env, WINEDEBUG: '-all' }, stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  reader.stdout.on('data', (d) => { out += d; });
  const code = await new Promise((resolve) => reader.on('exit', resolve));
  check(code === 0, `no message box "${caption}" within ${timeoutMs} ms (reader exit ${code})`);
  const box = JSON.parse(out);
  const statics = box.controls.filter((c) => lower(c.class) === 'static');
  const read = { caption: box.caption, text: statics.filter((c) => !c.icon).map((c) => c.text).join('\n'),
    icon: statics.some((c) => c.icon) };
  const showing = () => xdotool('search', '--onlyvisible', '--name', `^${caption}$`);
  await waitFor(`the box "${caption}" on the display`, () => showing().length > 0, 20000);
  await whileShown();
  // A key pressed the moment the box maps can be lost: pressed again until the box goes.
  for (let tries = 0; tries < 10 && showing().length; tries++) {
    xdotool('windowactivate', '--sync', showing()[0], 'key', 'Return');
    await waitFor('the box to go', () => showing().length === 0, 2000).catch(() => {});
  }
  return read;
}

// ---- scenarios ----

scenario('window', async (sb) => {
  const setup = await start(sb);
  const created = setup.hostCalls('create_environment')[0];
  equal(created.apartment, 'sta', 'apartment of the thread that creates the environment');
  equal(created.options?.additional_browser_arguments, BROWSER_ARGUMENTS, 'additional browser arguments');
  const localAppData = lower(`C:\\users\\${platform.user}\\AppData\\Local\\`);
  check(lower(created.user_data_folder).startsWith(localAppData) &&
        lower(created.user_data_folder).includes(IDENTIFIER),
  `user data folder ${created.user_data_folder} is not under ${localAppData} in a folder named after ${IDENTIFIER}`);

  const origin = await setup.origin();
  const navigate = setup.records.findIndex((r) => r.host === 'navigate');
  const scripts = setup.records.slice(0, navigate).filter((r) => r.host === 'add_script');
  equal(scripts.length, 2, 'page scripts added before the navigation');
  check(scripts[0].script.includes('__VANTORIN__') && scripts[0].script.includes('chrome.webview'),
    'the first page script is not the bridge on window.chrome.webview');
  check(scripts[1].script.includes('dialog'), 'the second page script is not the dialog member');
  check(setup.records.slice(0, navigate).some((r) => r.host === 'add_filter' && r.uri.startsWith(`${origin}/`)),
    `no resource filter for ${origin} before the navigation`);
  const off = settings(setup);
  for (const name of ['AreDevToolsEnabled', 'AreDefaultContextMenusEnabled', 'IsZoomControlEnabled', 'IsStatusBarEnabled',
    'AreBrowserAcceleratorKeysEnabled']) {
    equal(off[name], false, `setting ${name}`);
  }
  // Transparent black, as A, R, G, B, and taken by the runtime.
  const background = setup.hostCalls('background').at(-1);
  check(background?.accepted && JSON.stringify(background.argb) === '[0,0,0,0]',
    `default background colour not transparent or refused: ${JSON.stringify(background)}`);

  await setup.listen('app://closing');
  let seen = (await setup.command('inspect')).window;
  check(seen, 'no window around the web view');
  equal(seen.visible, false, 'window visible before show_window');
  const shown = await setup.invoke('show_window');
  equal(shown.ok, null, 'answer of show_window');
  // show_window shows the window and gives it the focus.
  seen = await waitFor('the window to show with the focus', async () => {
    const r = await setup.command('inspect');
    return r.window.visible && r.window.foreground ? r : null;
  }, 20000);
  const { window: win, work_area: area } = seen;
  const scale = (win.dpi ?? 96) / 96;
  equal([win.rect.width, win.rect.height], [Math.round(780 * scale), Math.round(560 * scale)], 'window size');
  const centre = [area.left + (area.width - win.rect.width) / 2, area.top + (area.height - win.rect.height) / 2];
  check(Math.abs(win.rect.left - centre[0]) <= 2 && Math.abs(win.rect.top - centre[1]) <= 2,
    `window at ${win.rect.left},${win.rect.top}, not centred on the work area ${JSON.stringify(area)}`);
  equal(win.title, 'Vantorin Setup', 'window title');
  check(String(win.dpi_awareness).startsWith('per_monitor'), `DPI awareness: ${win.dpi_awareness}`);
  equal({ caption: win.styles.caption, thick_frame: win.styles.thick_frame, maximize_box: win.styles.maximize_box,
    minimize_box: win.styles.minimize_box }, { caption: false, thick_frame: false, maximize_box: false, minimize_box: true },
  'window styles');
  for (const which of ['icon_big', 'icon_small']) {
    const icon = win[which];
    check(icon && icon.pixels, `${which}: the window has no icon`);
    const all = icon.pixels.blue + icon.pixels.white + icon.pixels.black + icon.pixels.other;
    check(icon.pixels.blue > all / 2, `${which} is not the blue icon: ${JSON.stringify(icon)}`);
  }
  check(seen.view?.visible, 'the web view is not visible in the shown window');
  check(setup.hostCalls('visible').at(-1)?.value === true, 'the host did not make the web view visible');
  equal([seen.view.bounds.width, seen.view.bounds.height], [win.client.width, win.client.height],
    'web view bounds against the window client area');
  fs.writeFileSync(path.join(logs, 'window-inspect.json'), JSON.stringify(seen, null, 2));

  // Alt+F4 twice, 50 ms apart: one "app://closing", the window gone 210 ms later, exit 0.
  await setup.command('close_window');
  await sleep(50);
  await setup.command('close_window').catch(() => {});
  await expectExit(setup, 0, 'after two close requests');
  equal(setup.events('app://closing').length, 1, 'app://closing events after two close requests');
  checkDelay(closeDelay(setup), 'window closed');
});

scenario('assets', async (sb) => {
  const setup = await start(sb);
  const origin = await setup.origin();
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.woff2': 'application/font-woff' };
  const contexts = { '.html': 1, '.js': 6, '.css': 2, '.woff2': 5 };
  const files = fs.readdirSync(dist, { recursive: true }).filter((f) => fs.statSync(path.join(dist, f)).isFile());
  check(files.length >= 3, `ui/dist holds ${files.length} files`);
  const fetch = async (uri, context = 1) => {
    const answer = await setup.command('fetch', { uri, method: 'GET', context });
    check(answer.caught !== false, `no resource filter caught ${uri}`);
    check(answer.response, `the host set no response for ${uri}`);
    return answer.response;
  };
  const body = (response) => Buffer.from(response.body_base64, 'base64');
  for (const file of files) {
    const ext = path.extname(file);
    const response = await fetch(`${origin}/${file.split(path.sep).join('/')}`, contexts[ext] ?? 16);
    equal(response.status, 200, `status of ${file}`);
    check(body(response).equals(fs.readFileSync(path.join(dist, file))), `${file} not served byte for byte`);
    // Its content type and no other header: no content security policy, nothing extra.
    if (types[ext]) equal(response.headers, [['Content-Type', types[ext]]], `headers of ${file}`);
  }
  const index = fs.readFileSync(path.join(dist, 'index.html'));
  const script = files.find((f) => f.endsWith('.js'));
  // Addresses that are no entry: the root, another case, an unknown path, a query and a fragment.
  for (const uri of [`${origin}/`, `${origin}/${script.toUpperCase()}`, `${origin}/no/such/page`,
    `${origin}/index.html?x=1`]) {
    const response = await fetch(uri);
    check(body(response).equals(index), `${uri} not answered with the entry document`);
    equal(header(response, 'Content-Type'), 'text/html', `content type of ${uri}`);
  }
  // Another origin, also one that starts with the page's own, is never served the page.
  for (const uri of ['http://evil.test/index.html', `${origin}.evil.test/index.html`, `https://${new URL(origin).host}/index.html`]) {
    const answer = await setup.command('fetch', { uri, context: 1 });
    check(answer.caught === false || !answer.response || answer.response.status >= 400,
      `${uri} was served: ${JSON.stringify(answer.response?.status)}`);
  }
});

scenario('calls', async (sb) => {
  const setup = await start(sb);
  const origin = await setup.origin();
  await setup.listen('app://closing');
  equal((await setup.invoke('get_mode')).ok, 'install', 'answer of get_mode');
  const plan = await setup.invoke('setup_plan');
  equal(plan.ok?.mode, 'install', 'mode in the setup plan');
  equal((await setup.invoke('no_such_command')).err, 'Command no_such_command not found', 'unknown command');
  equal((await setup.invoke('shell:dialog|open')).err, 'Command shell:dialog|open not allowed by ACL',
    'the dialog operation');
  const badArgs = await setup.invoke('start_install', { opts: 7 });
  check(typeof badArgs.err === 'string' && badArgs.err.startsWith('invalid args `opts` for command `start_install`'),
    `malformed arguments: ${JSON.stringify(badArgs)}`);

  // A message from a document of another origin reaches no command.
  for (const source of ['http://evil.test/', `${origin}.evil.test/index.html`]) {
    const from = setup.records.length;
    const posted = await setup.post({ id: 9000, cmd: 'get_mode', args: {} }, source);
    check(posted.handlers > 0, 'no WebMessageReceived handler');
    await sleep(500);
    const answer = setup.records.slice(from).find((r) => r.host === 'post_json' && r.message?.id === 9000);
    check(!answer || 'err' in answer.message, `a call from ${source} was answered: ${JSON.stringify(answer?.message)}`);
  }
  // Messages that are no call get no answer, and the bridge goes on.
  for (const message of ['get_mode', [1, 2], { cmd: 'get_mode' }, { id: 'x', cmd: 'get_mode' }]) await setup.post(message);
  equal((await setup.invoke('get_mode')).ok, 'install', 'get_mode after messages that are no call');
  check(!setup.records.some((r) => r.host === 'post_json' && (r.message?.id === 'x' || r.message?.id === undefined) &&
    !r.message?.events), 'a message that is no call was answered');

  // Navigations away from the page and new windows are refused; the page itself may reload.
  for (const uri of ['http://evil.test/', `${origin}.evil.test/`, 'file:///C:/windows/win.ini']) {
    equal((await setup.command('navigate', { uri })).navigated, false, `navigation to ${uri}`);
  }
  equal((await setup.command('navigate', { uri: `${origin}/index.html` })).navigated, true, 'navigation within the page');
  // A new document starts without listeners, as the page does.
  await setup.listen('app://closing');
  const popup = await setup.command('new_window', { uri: 'http://evil.test/' });
  check(popup.handlers > 0 && popup.handled && !popup.new_window, `new window: ${JSON.stringify(popup)}`);

  // The page's minimise button: the window goes to the taskbar and the web view is hidden.
  await setup.invoke('show_window');
  equal((await setup.invoke('shell:window|minimize')).ok, null, 'answer of the minimise operation');
  await waitFor('the window to be minimised', async () => (await setup.command('inspect')).window.iconic, 20000);
  equal(setup.hostCalls('visible').at(-1)?.value, false, 'web view visibility once minimised');

  // The page's own close button.
  equal((await setup.invoke('shell:window|close')).ok, null, 'answer of the close operation');
  await expectExit(setup, 0, 'after the page closed the window');
  checkDelay(closeDelay(setup), 'closed by the page');
});

// The runtime's processes ending: a page whose renderer ended is loaded again; without its
// browser process the window cannot show anything again and the program ends with an error, which
// it also shows in an error box.
scenario('process-failed', async (sb) => {
  const RENDER_PROCESS_EXITED = 1;
  const BROWSER_PROCESS_EXITED = 0;
  const setup = await start(sb);
  await setup.invoke('show_window');
  const failed = await setup.command('process_failed', { kind: RENDER_PROCESS_EXITED });
  check(failed.handlers > 0, 'no ProcessFailed handler');
  await setup.waitRecord('the page to load again', (r) => r.host === 'reload' ||
    (r.host === 'navigate' && r.t > failed.t), { timeoutMs: 20000 });
  check(!setup.exited, 'the program ended after the page process ended');
  await setup.command('process_failed', { kind: BROWSER_PROCESS_EXITED });
  // The fatal error shows in a box too, which the user closes.
  const box = await messageBox();
  check(box.text.includes('o processo do WebView2 terminou'), `the error box says: ${box.text}`);
  await expectExit(setup, 101, 'after the browser process ended');
  check(setup.stderr.includes('error while running Vantorin Setup'), `standard error: ${setup.stderr}`);
});

// The page's whole installation: its calls posted as it posts them, a burst of thousands of log
// lines from a prerequisite on the way, then the installed files, registry and shortcuts.
scenario('install', async (sb) => {
  const tools = path.join(sb.base, 'tools');
  fs.rmSync(path.join(tools, 'node.exe'));
  fs.copyFileSync(platform.fakeTool, path.join(tools, 'winget.exe'));
  fs.writeFileSync(path.join(tools, 'winget.fake'), 'when install\nbig 400000\nwhen --version\nout v1.7.10861\\n\n');
  const dir = path.join(sb.base, 'Instalado', 'Vantorin');
  const setup = await start(sb);
  await setup.listen(...SETUP_EVENTS, 'app://closing');
  const plan = (await setup.invoke('setup_plan')).ok;
  check(plan && plan.payload_empty === false, `setup plan: ${JSON.stringify(plan)}`);
  equal((await setup.invoke('show_window')).ok, null, 'answer of show_window');
  const opts = { install_dir: platform.text(dir), desktop_shortcut: true, add_to_path: true, kill_running: true,
    install_node: true, install_gh: false };
  equal(await setup.invoke('start_install', { opts }).then((a) => a.ok), null, 'answer of start_install');
  const end = await waitFor('setup://done or setup://error',
    () => setup.events().find((e) => e.event === 'setup://done' || e.event === 'setup://error'), 300000, 200);
  check(end.event === 'setup://done', `the installation failed: ${JSON.stringify(end.payload)}`);

  // The burst: the page keeps only the newest lines, so the host may drop older ones it could no
  // longer show before they are sent; what reaches the page comes in order, and each stream's last
  // line (the fake winget writes numbered lines of 67 bytes and more until 400,000 bytes) arrives.
  let lastLine = 0;
  for (let written = 0; ; lastLine++) {
    written += `line ${lastLine} ${'x'.repeat(60)}\n`.length;
    if (written >= 400000) break;
  }
  const logLines = setup.events('setup://log').filter((e) => e.payload.step === 'node');
  for (const stream of ['stdout', 'stderr']) {
    const numbers = logLines.filter((e) => e.payload.stream === stream && e.payload.line.startsWith('line '))
      .map((e) => Number(e.payload.line.split(' ')[1]));
    check(numbers.length > 0, `${stream}: no numbered line reached the page`);
    const back = numbers.findIndex((n, i) => i > 0 && n <= numbers[i - 1]);
    check(back < 0, `${stream}: line ${numbers[back]} reached the page after line ${numbers[back - 1]}`);
    equal(numbers.at(-1), lastLine, `${stream}: the burst's last line on the page`);
  }
  const batches = setup.records.filter((r) => r.host === 'post_json' && r.message?.events).length;
  check(batches < logLines.length, `${logLines.length} log events came in ${batches} messages: not batched`);
  // One batch with the page at a time: the next only once the page acknowledged the last.
  let withPage = null;
  let acknowledged = 0;
  for (const r of setup.records) {
    if (r.host === 'post_json' && r.message?.events) {
      check(withPage === null, `batch ${r.message.batch} sent while batch ${withPage} was with the page`);
      withPage = r.message.batch;
    } else if (r.host === 'batch_acknowledged' && r.batch === withPage) {
      withPage = null;
      acknowledged++;
    }
  }
  check(acknowledged > 1, `only ${acknowledged} batches were acknowledged`);

  for (const f of ['vantorin.exe', 'uninstall.exe']) check(fs.existsSync(path.join(dir, f)), `${f} missing in ${dir}`);
  equal(fs.statSync(path.join(dir, 'vantorin.exe')).size, fs.statSync(platform.payloadApp).size, 'size of vantorin.exe');
  check(fs.existsSync(sb.startMenuLink), `Start Menu shortcut missing: ${sb.startMenuLink}`);
  check(fs.existsSync(sb.desktopLink), `Desktop shortcut missing: ${sb.desktopLink}`);
  equal(await platform.userValue(sb, UNINSTALL_KEY, 'DisplayVersion'), plan.app_version, 'DisplayVersion');
  equal(await platform.userValue(sb, UNINSTALL_KEY, 'InstallLocation'), platform.text(dir), 'InstallLocation');
  equal(await platform.userValue(sb, UNINSTALL_KEY, 'UninstallString'),
    `"${platform.text(path.join(dir, 'uninstall.exe'))}" --uninstall`, 'UninstallString');
  const userPath = (await platform.userValue(sb, 'Environment', 'Path')) ?? '';
  check(userPath.split(';').includes(platform.text(dir)), `install folder not on the user PATH: ${userPath}`);

  equal((await setup.invoke('finish', { launch: false })).ok, null, 'answer of finish');
  await expectExit(setup, 0, 'after finish');
  equal(setup.events('app://closing').length, 1, 'app://closing events after finish');
  checkDelay(closeDelay(setup), 'after finish');
});

// The folder picker: cancelled it answers null, a chosen folder answers that folder; the window
// goes on answering the page while a dialog is open, and two calls open two dialogs.
scenario('folder-dialog', async (sb) => {
  const chosen = path.join(sb.base, 'Escolhida');
  fs.mkdirSync(chosen, { recursive: true });
  const setup = await start(sb);
  await setup.listen('app://closing');
  await setup.invoke('show_window');
  const main = await waitFor('the main window on the display',
    () => xdotool('search', '--onlyvisible', '--name', '^Vantorin Setup$')[0], 20000);
  const dialogs = (count) => waitFor(`${count} folder dialog(s)`, () => {
    const found = xdotool('search', '--onlyvisible', '--name', '.').filter((w) => w !== main);
    return found.length >= count ? found : null;
  }, 20000);
  const cancel = (dialog) => xdotool('windowactivate', '--sync', dialog, 'key', 'Escape');
  const choose = (dialog) => {
    xdotool('windowactivate', '--sync', dialog);
    xdotool('type', '--delay', '20', platform.text(chosen));
    xdotool('key', 'Return');
  };
  const pick = () => setup.invoke('pick_install_dir', {}, { timeoutMs: 60000 }).then((a) => a.ok);

  let answer = pick();
  let [dialog] = await dialogs(1);
  equal((await setup.invoke('get_mode')).ok, 'install', 'get_mode while the dialog is open');
  cancel(dialog);
  equal(await answer, null, 'cancelled dialog');
  await waitFor('the dialog to go', () => !xdotool('search', '--onlyvisible', '--name', '.').includes(dialog), 20000);

  answer = pick();
  [dialog] = await dialogs(1);
  choose(dialog);
  equal(lower(await answer), lower(platform.text(chosen)), 'chosen folder');
  await waitFor('the dialog to go', () => !xdotool('search', '--onlyvisible', '--name', '.').includes(dialog), 20000);

  const both = [pick(), pick()];
  const [first, second] = await dialogs(2);
  cancel(first);
  choose(second);
  const answers = (await Promise.all(both)).map((a) => (a === null ? null : lower(a)));
  equal(answers.sort(), [lower(platform.text(chosen)), null].sort(), 'answers of two dialogs open at once');

  await setup.invoke('shell:window|close');
  await expectExit(setup, 0, 'after closing');
});

// The host's interface identifiers against the engine's own: a host with one byte of one
// identifier flipped is refused where the runtime would refuse it, and the window never shows.
scenario('identifiers', async (sb) => {
  current.refusalsExpected = true;
  check(fs.existsSync(flippedProgram), `the flipped test build is missing: ${flippedProgram}`);
  const setup = await Setup.start(platform, sb, flippedProgram, [], { DISPLAY: process.env.DISPLAY });
  current.setups.push(setup);
  await setup.waitRecord('the engine to be loaded', (r) => r.host === 'create_environment');
  const refused = await setup.waitRecord('the engine to refuse the flipped identifier',
    (r) => r.host === 'refused_interface');
  equal([refused.object, refused.asked], ['ICoreWebView2ProcessFailedEventHandler',
    'ICoreWebView2ProcessFailedEventHandler'], 'the refused object and interface');
  const box = await messageBox();
  check(box.text.startsWith('error while running Vantorin Setup: não foi possível abrir a janela'),
    `the error box says: ${box.text}`);
  await expectExit(setup, 101, 'a host whose identifier the runtime refuses');
  check(!setup.records.some((r) => r.host === 'navigate'), 'the page was loaded all the same');
});

// Where the runtime's folder is registered: the client state's version folder (the place its own
// loader reads first), the client key's location and version, both (the client state wins), a
// runtime older than the first stable one, a folder without the client DLL. Each either shows the
// window on the engine of that folder, or ends with code 101 and the reason, also in an error box.
scenario('runtime-registry', async (sb) => {
  const engineDll = path.join(runtimeRoot, 'EdgeWebView/Application', runtimeVersion, 'EBWebView/x64/EmbeddedBrowserWebView.dll');
  const application = path.join(sb.base, 'EdgeWebView/Application');
  const versionFolder = (version, withDll = true) => {
    const folder = path.join(application, version);
    fs.mkdirSync(path.join(folder, 'EBWebView/x64'), { recursive: true });
    if (withDll) fs.copyFileSync(engineDll, path.join(folder, 'EBWebView/x64/EmbeddedBrowserWebView.dll'));
    return folder;
  };
  const state = (folder) => registerClientState(platform, folder);
  const client = (version, location) => registerClient(platform, version, location);
  // The machine-wide runtime, in the machine's 32-bit view.
  const machine = (folder, version) => {
    registerClientState(platform, folder, { machine: true });
    registerClient(platform, version, undefined, { machine: true });
  };
  const shapes = [
    { name: 'only the client state', arrange: () => { state(versionFolder('121.0.2277.83')); client('121.0.2277.83'); },
      shows: '121.0.2277.83' },
    { name: 'only the location and version', arrange: () => { versionFolder('119.0.2151.97'); client('119.0.2151.97', application); },
      shows: '119.0.2151.97' },
    { name: 'both, disagreeing', arrange: () => {
      state(versionFolder('121.0.2277.83'));
      versionFolder('119.0.2151.97');
      client('119.0.2151.97', application);
    }, shows: '121.0.2277.83' },
    { name: 'only the machine', arrange: () => machine(versionFolder('121.0.2277.83'), '121.0.2277.83'),
      shows: '121.0.2277.83' },
    { name: 'the machine without the client DLL, the user good', arrange: () => {
      machine(versionFolder('121.0.2277.83', false), '121.0.2277.83');
      state(versionFolder('119.0.2151.97'));
      client('119.0.2151.97');
    }, shows: '119.0.2151.97' },
    { name: 'both good: the machine wins', arrange: () => {
      machine(versionFolder('121.0.2277.83'), '121.0.2277.83');
      state(versionFolder('119.0.2151.97'));
      client('119.0.2151.97');
    }, shows: '121.0.2277.83' },
    { name: 'the machine below the floor, the user good', arrange: () => {
      machine(versionFolder('85.0.564.40'), '85.0.564.40');
      state(versionFolder('119.0.2151.97'));
      client('119.0.2151.97');
    }, shows: '119.0.2151.97' },
    { name: 'a version below the floor', arrange: () => { state(versionFolder('85.0.564.40')); client('85.0.564.40'); },
      says: 'o runtime do WebView2 85.0.564.40 é antigo demais: é preciso a versão 86.0.616.0 ou mais nova' },
    { name: 'a folder without the client DLL', arrange: () => { state(versionFolder('120.0.2210.91', false)); client('120.0.2210.91'); },
      says: 'a biblioteca do runtime do WebView2 não existe' },
  ];
  for (const shape of shapes) {
    unregisterRuntime(platform);
    fs.rmSync(application, { recursive: true, force: true });
    shape.arrange();
    const registered = platform.reg('query', `HKCU\\${WEBVIEW2_KEY}`, '/v', 'pv').ok ||
      platform.reg('query', MACHINE_CLIENT_KEY, '/v', 'pv').ok;
    check(registered, `${shape.name}: the version is not registered`);
    const setup = await Setup.start(platform, sb, program, [], { DISPLAY: process.env.DISPLAY });
    current.setups.push(setup);
    if (shape.shows) {
      await setup.connection();
      equal(setup.hostCalls('create_environment')[0].version, shape.shows, `${shape.name}: the runtime loaded`);
      await setup.listen('app://closing');
      await setup.invoke('show_window');
      await waitFor(`${shape.name}: the window to show`, async () => (await setup.command('inspect')).window?.visible, 20000);
      await setup.command('close_window');
      await expectExit(setup, 0, `${shape.name}: closed`);
    } else {
      const box = await messageBox();
      equal(box.caption, 'Vantorin Setup', `${shape.name}: caption of the error box`);
      check(box.icon, `${shape.name}: the error box shows no icon`);
      check(box.text.includes(shape.says), `${shape.name}: the error box says: ${box.text}`);
      await expectExit(setup, 101, shape.name);
      check(setup.stderr.includes(`error while running Vantorin Setup: não foi possível abrir a janela: ${shape.says}`),
        `${shape.name}: standard error: ${setup.stderr}`);
      check(!setup.connected, `${shape.name}: the engine was loaded`);
    }
  }
});

// A fatal error of a silent run shows no box: the line on standard error and the exit code only.
scenario('silent-fatal-error', async (sb) => {
  unregisterRuntime(platform);
  const folder = path.join(sb.base, 'EdgeWebView/Application/120.0.2210.91');
  fs.mkdirSync(folder, { recursive: true });
  registerClient(platform, '120.0.2210.91');
  registerClientState(platform, folder);
  const setup = await Setup.start(platform, sb, program, ['--silent'], { DISPLAY: process.env.DISPLAY });
  current.setups.push(setup);
  await expectExit(setup, 101, 'a silent run that cannot open its window');
  check(setup.stderr.includes('a biblioteca do runtime do WebView2 não existe'), `standard error: ${setup.stderr}`);
});

// A runtime too old for ICoreWebView2Settings3: the host stops the browser's reload and history
// keys itself, through the controller's AcceleratorKeyPressed, and lets every other key through.
scenario('browser-keys', async (sb) => {
  const setup = await start(sb, [], { VANTORIN_TEST_ENGINE_MODE: 'no_settings3' });
  check(!('AreBrowserAcceleratorKeysEnabled' in settings(setup)), 'a setting of ICoreWebView2Settings3 was put');
  equal(settings(setup).AreDefaultContextMenusEnabled, false, 'setting AreDefaultContextMenusEnabled');
  check(setup.records.some((r) => r.host === 'add_handler' && r.event === 'AcceleratorKeyPressed'),
    'no AcceleratorKeyPressed handler without ICoreWebView2Settings3');
  const VK = { F5: 0x74, R: 0x52, LEFT: 0x25, RIGHT: 0x27, C: 0x43, F: 0x46 };
  const keys = [
    { name: 'F5', key: VK.F5, handled: true },
    { name: 'Ctrl+F5', key: VK.F5, ctrl: true, handled: true },
    { name: 'Ctrl+R', key: VK.R, ctrl: true, handled: true },
    { name: 'Ctrl+Shift+R', key: VK.R, ctrl: true, shift: true, handled: true },
    { name: 'Alt+Left', key: VK.LEFT, alt: true, handled: true },
    { name: 'Alt+Right', key: VK.RIGHT, alt: true, handled: true },
    { name: 'Ctrl+C', key: VK.C, ctrl: true, handled: false },
    { name: 'Alt+R', key: VK.R, alt: true, handled: false },
    { name: 'F5 released', key: VK.F5, up: true, handled: false },
  ];
  for (const { name, handled, ...key } of keys) {
    const pressed = await setup.command('key', key);
    check(pressed.handlers > 0, `${name}: no AcceleratorKeyPressed handler took it`);
    equal(pressed.handled, handled, `${name}: marked handled`);
  }
  check(!setup.hostCalls('reload').length, 'the page was reloaded');
});

// A completion of the runtime after the window is gone, while the fatal error's box is shown: the
// host has ended and does nothing with it; the program ends with the error as it would without it.
scenario('late-completion', async (sb) => {
  const BROWSER_PROCESS_EXITED = 0;
  const setup = await Setup.start(platform, sb, program, [],
    { DISPLAY: process.env.DISPLAY, VANTORIN_TEST_ENGINE_MODE: 'hold_script_completions' });
  current.setups.push(setup);
  await setup.waitRecord('the first page script', (r) => r.host === 'add_script');
  const failed = await setup.command('process_failed', { kind: BROWSER_PROCESS_EXITED });
  check(failed.handlers > 0, 'no ProcessFailed handler');
  let late;
  const box = await messageBox('Vantorin Setup', 60000, async () => {
    check(setup.records.some((r) => r.host === 'view_destroyed'), 'the window is not gone while the box shows');
    late = await setup.command('complete_held');
  });
  check(box.text.includes('o processo do WebView2 terminou'), `the error box says: ${box.text}`);
  check(late.completed > 0, `no completion was held: ${JSON.stringify(late)}`);
  const completed = setup.records.find((r) => r.host === 'script_completed');
  equal(completed?.window_alive, false, 'the window when the late completion came');
  await expectExit(setup, 101, 'after the late completion');
  const after = setup.records.filter((r) => r.t > completed.t && !['reply', 'view_destroyed'].includes(r.host));
  check(!after.length, `the host acted on the late completion: ${JSON.stringify(after.slice(0, 3))}`);
});

function xdotool(...args) {
  const r = spawnSync('xdotool', args, { encoding: 'utf8' });
  return (r.stdout ?? '').split('\n').filter(Boolean);
}

// ---- run ----

/** Runs one scenario with the checks that hold for every run; throws what failed. */
async function runChecked(run, sb) {
  await run(sb);
  for (const setup of current.setups) {
    // The host calls the web view from its UI thread only; the engine marks every other call.
    const off = setup.records.find((r) => r.off_ui_thread);
    check(!off, `the host called the web view off its UI thread: ${JSON.stringify(off)}`);
    // The web view is never torn down inside one of the host's own event handlers.
    const inside = setup.records.find((r) => r.inside_callback);
    check(!inside, `the web view was torn down inside a runtime callback: ${JSON.stringify(inside)}`);
    // Every object the host handed over answered its own interface and IUnknown.
    const refused = setup.records.find((r) => r.host === 'refused_interface');
    check(!refused || current.refusalsExpected, `an object of the host refused an interface: ${JSON.stringify(refused)}`);
    // The page's bridge takes parsed messages only.
    const string = setup.records.find((r) => r.host === 'post_string');
    check(!string, `the host posted a string, which the page drops: ${JSON.stringify(string)}`);
    const pointer = setup.records.find((r) => r.host === 'bad_pointer');
    check(!pointer, `the host passed a pointer into the null page: ${JSON.stringify(pointer)}`);
  }
}

// Each scenario against the program, then each fault's test build against the scenario it must fail.
const runs = [
  ...scenarios.map(({ name, run }) => ({ name, run })),
  ...MUTATIONS.map(({ name, scenario: failing, fault }) => ({
    name: `mutation-${name}`,
    selectedBy: [failing, 'mutations'],
    async run(sb) {
      const program = variant(name);
      check(fs.existsSync(program), `the test build is missing: ${program}`);
      // Silent: a fatal error of the faulty host ends it at once instead of waiting in a box.
      Object.assign(current, { program, args: ['--silent'] });
      const { run: body } = scenarios.find((s) => s.name === failing);
      const outcome = await runChecked(body, sb).then(() => null, (err) => err);
      check(outcome, `a host with ${fault} passed the scenario ${failing}`);
      current.note = `${fault}: ${failing} failed: ${String(outcome.message ?? outcome).split('\n')[0].slice(0, 200)}`;
    },
  })),
];

const only = (process.env.WEBVIEW2_ONLY ?? '').split(',').filter(Boolean);
let passed = 0;
let failed = 0;
for (const { name, run, selectedBy = [] } of runs) {
  if (only.length && !only.includes(name) && !selectedBy.some((n) => only.includes(n))) continue;
  const started = Date.now();
  const sb = platform.sandbox(`webview2-${name}`);
  registerRuntime(platform, runtimeRoot, runtimeVersion);
  current = { name, setups: [] };
  try {
    if (name.startsWith('mutation-')) await run(sb);
    else await runChecked(run, sb);
    passed++;
    console.log(`ok   ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)${current.note ? `: ${current.note}` : ''}`);
  } catch (err) {
    failed++;
    console.log(`FAIL ${name}: ${err instanceof Failure ? err.message : err.stack}`);
  } finally {
    for (const [i, setup] of current.setups.entries()) {
      fs.writeFileSync(path.join(logs, `${name}-${i}.records.jsonl`),
        setup.records.map((r) => JSON.stringify(r)).join('\n'));
      fs.writeFileSync(path.join(logs, `${name}-${i}.stderr.txt`), setup.stderr);
      await setup.stop();
    }
    unregisterRuntime(platform);
    await platform.cleanup(sb);
  }
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
