// The pieces the end-to-end scenarios share: the page server, the driver peer, the page on the
// program's own page scripts with the test in the window host's place, the sandbox profile and the
// machine views (registry, shortcuts, PATH) for the native stand-in and for Wine.

import { spawn, spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';

export const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
const require = createRequire(path.join(root, 'ui', 'package.json'));
export const { chromium } = require('playwright-core');

// The names every black-box harness shares: the registry keys, the registry file's layout and the
// sandbox profile's folders.
export const CONSTANTS = JSON.parse(fs.readFileSync(path.join(root, 'tests/lib/constants.json'), 'utf8'));
export const WEBVIEW2_KEY = CONSTANTS.webview2_client_key;
export const RUNTIME_VERSION = CONSTANTS.webview2_version;
export const UNINSTALL_KEY = CONSTANTS.uninstall_key;
const LAYOUT = CONSTANTS.profile;
const REGISTRY = CONSTANTS.registry;
const REG_SZ = REGISTRY.types.REG_SZ;
const REG_DWORD = REGISTRY.types.REG_DWORD;

// ---- small helpers ----

export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

export class Failure extends Error {}

export function check(condition, message) {
  if (!condition) throw new Failure(message);
}

export function equal(actual, expected, what) {
  const a = JSON.stringify(actual);
  const e = JSON.stringify(expected);
  if (a !== e) throw new Failure(`${what}: expected ${e}, got ${a}`);
}

export async function waitFor(what, probe, timeoutMs = 30000, everyMs = 50) {
  const end = Date.now() + timeoutMs;
  let last;
  for (;;) {
    try {
      last = await probe();
      if (last) return last;
    } catch (err) {
      last = err;
    }
    if (Date.now() > end) throw new Failure(`timed out waiting for ${what} (last: ${String(last)})`);
    await sleep(everyMs);
  }
}

// ---- the page server ----

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.woff2': 'font/woff2',
  '.woff': 'font/woff',
  '.ttf': 'font/ttf',
};

/** Serves `dir` on 127.0.0.1; unknown paths answer index.html. Resolves with { url, close }. */
export function servePage(dir) {
  const server = http.createServer((req, res) => {
    const urlPath = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    let file = path.join(dir, path.normalize(urlPath).replace(/^([/\\])+/, ''));
    if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      file = path.join(dir, 'index.html');
    }
    res.writeHead(200, { 'content-type': TYPES[path.extname(file)] ?? 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() });
    });
  });
}

// ---- the driver peer ----

/** One `vantorin-setup-driver` process and its JSON-line protocol. */
export class Driver {
  constructor(command, args, env, cwd) {
    this.proc = spawn(command, args, { env, cwd, stdio: ['pipe', 'pipe', 'pipe'] });
    this.pending = new Map();
    this.nextId = 1;
    this.events = []; // every {event, payload}, in order
    this.windowOps = [];
    this.protocolErrors = [];
    this.stderr = '';
    this.onEvent = null;
    this.onDialog = null;
    this.exit = new Promise((resolve) => {
      this.proc.on('exit', (code, signal) => resolve({ code, signal }));
      this.proc.on('error', (err) => resolve({ code: null, signal: null, error: err }));
    });
    this.exited = null;
    this.exit.then((e) => {
      this.exited = e;
      for (const { reject } of this.pending.values()) reject(new Failure(`driver ended (${JSON.stringify(e)})`));
      this.pending.clear();
    });
    this.proc.stderr.on('data', (d) => (this.stderr += d));
    readline.createInterface({ input: this.proc.stdout }).on('line', (raw) => this.#line(raw.replace(/\r$/, '')));
    this.proc.stdin.on('error', () => {});
  }

  #line(raw) {
    if (!raw.trim()) return;
    let msg;
    try {
      msg = JSON.parse(raw);
    } catch {
      this.protocolErrors.push(`not JSON from driver: ${raw}`);
      return;
    }
    if ('id' in msg) {
      const waiter = this.pending.get(msg.id);
      this.pending.delete(msg.id);
      waiter?.resolve(msg);
    } else if ('event' in msg) {
      this.events.push(msg);
      this.onEvent?.(msg);
    } else if ('window' in msg) {
      this.windowOps.push(msg.window);
    } else if ('dialog' in msg) {
      this.onDialog?.(msg.dialog);
    } else if ('protocol_error' in msg) {
      this.protocolErrors.push(msg.protocol_error);
    }
  }

  send(message) {
    if (!this.exited) this.proc.stdin.write(JSON.stringify(message) + '\n');
  }

  /** A page call; resolves with {ok} or {err}. */
  call(cmd, args = {}) {
    if (this.exited) return Promise.resolve({ err: `driver ended` });
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      this.send({ id, cmd, args });
    });
  }

  async waitEvent(name, timeoutMs = 30000) {
    return waitFor(`event ${name}`, () => this.events.find((e) => e.event === name), timeoutMs);
  }

  async waitExit(timeoutMs = 15000) {
    const timer = sleep(timeoutMs).then(() => null);
    const result = await Promise.race([this.exit, timer]);
    if (!result) throw new Failure(`driver did not end within ${timeoutMs} ms`);
    return result;
  }

  kill() {
    if (!this.exited) this.proc.kill('SIGKILL');
  }
}

// ---- the bridge the page gets ----

/**
 * The page scripts the program ships, exactly as its configuration hands them to the window hosts
 * (bridge first, then the dialog member), written by the build's vantorin-page-scripts.
 */
export function shippedPageScripts(command, args = []) {
  const r = spawnSync(command, args, { encoding: 'utf8', env: { ...process.env, WINEDEBUG: '-all' } });
  if (r.status !== 0) throw new Failure(`${command} ${args.join(' ')}: exit ${r.status ?? r.signal}: ${r.stderr}`);
  const scripts = JSON.parse(r.stdout);
  check(Array.isArray(scripts) && scripts.length === 2, `two page scripts expected, got ${r.stdout.slice(0, 200)}`);
  return scripts;
}

// As a host does: the bridge is the body of a function of `post`, which sends one message text
// to the native side and answers the reply text. Here `post` is a binding to the test.
function hostedBridge(bridge) {
  return `(function (post) {\n${bridge}\n})((message) => window.__vantorinPost(message));\n`;
}

// What the user saw: every overall percentage, every state of every row, every log line.
function recorderScript() {
  const seen = { pct: [], rows: {}, logs: [], alerts: [], titles: [] };
  window.__seen = seen;
  const push = (list, value) => {
    if (list[list.length - 1] !== value) list.push(value);
  };
  const record = () => {
    const pct = document.querySelector('[data-testid="overall-pct"]');
    if (pct) push(seen.pct, pct.textContent.trim());
    const h1 = document.querySelector('main h1');
    if (h1) push(seen.titles, h1.textContent.trim());
    for (const row of document.querySelectorAll('[data-step-status]')) {
      const label = row.querySelector('span.font-medium')?.textContent.trim() ?? '?';
      const state = JSON.stringify({
        status: row.getAttribute('data-step-status'),
        detail: row.querySelector('span[title]')?.textContent.trim() ?? null,
        pct: row.querySelector('span.tnum')?.textContent.trim() ?? null,
      });
      const list = (seen.rows[label] ??= []);
      push(list, state);
    }
    const log = document.querySelector('[data-testid="log-view"]');
    if (log) {
      for (const line of log.children) {
        const text = line.children[1]?.textContent;
        if (text !== undefined && !seen.logs.includes(text)) seen.logs.push(text);
      }
    }
    for (const a of document.querySelectorAll('[role="alert"]')) push(seen.alerts, a.textContent.trim());
  };
  new MutationObserver(record).observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
}

/**
 * Opens the page in `context` on the shipped page `scripts`, its bridge wired to `driver`: the
 * program's commands and the window operations go to the driver, which routes them as the window
 * hosts do; the event subscriptions are kept here, as the driver sends every event, and an event
 * reaches the page only once it has subscribed to it. `pickFolder()` answers the folder dialog. Resolves with the page.
 */
export async function openPage(context, url, driver, { pickFolder, scripts } = {}) {
  check(scripts, 'openPage needs the shipped page scripts');
  const page = await context.newPage();
  page.on('pageerror', (err) => driver.pageErrors.push(String(err)));
  driver.pageErrors = [];
  const listening = new Map(); // event name -> listener ids
  const shellOperation = (cmd, args) => {
    const [group, op] = cmd.slice('shell:'.length).split('|');
    if (group === 'event' && (op === 'listen' || op === 'unlisten')) {
      if (op === 'listen') {
        if (!listening.has(args.event)) listening.set(args.event, new Set());
        listening.get(args.event).add(args.id);
      } else {
        listening.get(args.event)?.delete(args.id);
      }
      return { ok: args.id };
    }
    if (group === 'window') {
      // The driver checks a window operation against the page's grant and carries it out as the
      // window hosts do (a close takes the program's close path).
      return forward(cmd, args);
    }
    return { err: `Command ${cmd} not found` };
  };
  const forward = async (cmd, args) => {
    const answer = await driver.call(cmd, args);
    return 'err' in answer ? { err: answer.err } : { ok: answer.ok ?? null };
  };
  await page.exposeBinding('__vantorinPost', async (_source, text) => {
    const { cmd, args } = JSON.parse(text);
    if (cmd.startsWith('shell:')) return JSON.stringify(await shellOperation(cmd, args ?? {}));
    return JSON.stringify(await forward(cmd, args));
  });
  // Events reach the page in the order the driver sent them, one batch each, as the hosts call
  // the bridge's delivery function.
  let chain = Promise.resolve();
  driver.onEvent = (msg) => {
    if (!listening.get(msg.event)?.size) return;
    chain = chain
      .then(() => page.evaluate(([n, p]) => window.__vantorinDeliver([[n, p]]), [msg.event, msg.payload]))
      .catch(() => {});
  };
  driver.onDialog = () => {
    const folder = pickFolder ? pickFolder() : null;
    driver.send({ dialog_result: folder ?? null });
  };
  driver.flushEvents = () => chain;
  await page.addInitScript({ content: hostedBridge(scripts[0]) });
  await page.addInitScript({ content: scripts[1] });
  await page.addInitScript(recorderScript);
  await page.goto(url);
  return page;
}

// ---- sandbox and platforms ----

export function tempDir(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

function utf16Hex(text) {
  return Buffer.from(text + '\0', 'utf16le').toString('hex');
}
function fromUtf16Hex(hex) {
  return Buffer.from(hex, 'hex').toString('utf16le').replace(/\0+$/, '');
}
function dwordHex(n) {
  const b = Buffer.alloc(4);
  b.writeUInt32LE(n);
  return b.toString('hex');
}

function findKey(section, key) {
  const wanted = key.toLowerCase();
  return Object.keys(section ?? {}).find((k) => k.toLowerCase() === wanted);
}

/** The Linux build: a POSIX stand-in (registry file, shortcut text files) inside the sandbox. */
export class NativePlatform {
  constructor(driver) {
    this.name = 'linux';
    this.driver = driver;
    this.payloadApp = path.join(path.dirname(driver), '../../tools/standin-app/vantorin-standin');
  }

  /** The sandbox profile, laid out as tests/lib's harness lays it out (see tests/lib/blackbox/profile.py). */
  sandbox(name) {
    const base = tempDir(`vantorin-e2e-${name}-`);
    const home = path.join(base, LAYOUT.home);
    const tools = path.join(base, LAYOUT.tools);
    const tmp = path.join(home, LAYOUT.temp);
    const localAppData = path.join(home, LAYOUT.local_app_data);
    const appData = path.join(home, LAYOUT.roaming_app_data);
    for (const d of [home, tools, tmp, localAppData, appData]) {
      fs.mkdirSync(d, { recursive: true });
    }
    const versions = { git: 'git version 2.45.1', claude: '1.0.51 (Claude Code)', node: 'v20.11.1', gh: 'gh version 2.52.0 (2024-06-24)' };
    for (const [tool, version] of Object.entries(versions)) {
      // git answers slowly, so that the progress screen is on view long enough to be read.
      const pause = tool === 'git' ? 'sleep 0.7\n' : '';
      fs.writeFileSync(path.join(tools, tool), `#!/bin/sh\n${pause}echo '${version}'\n`, { mode: 0o755 });
    }
    const registryFile = path.join(home, REGISTRY.default_file);
    const sb = {
      base,
      home,
      tmp,
      versions,
      registryFile,
      appData,
      localAppData,
      defaultDir: path.join(home, LAYOUT.default_install_dir),
      startMenuLink: path.join(home, LAYOUT.start_menu_programs, 'Vantorin.lnk'),
      desktopLink: path.join(home, LAYOUT.desktop, 'Vantorin.lnk'),
      env: {
        USERPROFILE: home,
        HOME: home,
        LOCALAPPDATA: localAppData,
        APPDATA: appData,
        TMPDIR: tmp,
        TMP: tmp,
        TEMP: tmp,
        [REGISTRY.file_variable]: registryFile,
        PATH: `${tools}:/usr/bin:/bin`,
        NO_COLOR: '1',
        LANG: 'C.UTF-8',
      },
    };
    this.writeRegistry(sb, {
      HKCU: { [REGISTRY.environment_key]: {} },
      HKLM: { [WEBVIEW2_KEY]: { [REGISTRY.version_value]: { type: REG_SZ, data: utf16Hex(RUNTIME_VERSION) } } },
    });
    return sb;
  }

  /** The text the program uses for a sandbox path. */
  text(p) {
    return p;
  }

  command(args) {
    return { command: this.driver, args };
  }

  pageScripts() {
    return shippedPageScripts(path.join(path.dirname(this.driver), '../../tests/vantorin-page-scripts'));
  }

  writeRegistry(sb, doc) {
    fs.writeFileSync(sb.registryFile, JSON.stringify(doc, null, 1));
  }

  readRegistry(sb) {
    return JSON.parse(fs.readFileSync(sb.registryFile, 'utf8'));
  }

  async recordOlderInstall(sb, dir, version) {
    const doc = this.readRegistry(sb);
    doc.HKCU[UNINSTALL_KEY] = {
      DisplayName: { type: REG_SZ, data: utf16Hex('Vantorin') },
      DisplayVersion: { type: REG_SZ, data: utf16Hex(version) },
      FixNumber: { type: REG_DWORD, data: dwordHex(0) },
      InstallLocation: { type: REG_SZ, data: utf16Hex(dir) },
    };
    this.writeRegistry(sb, doc);
  }

  /** A value of HKCU as text (REG_SZ, REG_EXPAND_SZ) or number (REG_DWORD); undefined when absent. */
  async userValue(sb, key, name) {
    const section = this.readRegistry(sb).HKCU;
    const k = findKey(section, key);
    if (k === undefined) return undefined;
    const v = findKey(section[k], name);
    if (v === undefined) return undefined;
    const { type, data } = section[k][v];
    if (type === REG_DWORD) return Buffer.from(data, 'hex').readUInt32LE();
    return fromUtf16Hex(data);
  }

  async userKeyExists(sb, key) {
    return findKey(this.readRegistry(sb).HKCU, key) !== undefined;
  }

  readLink(file) {
    if (!fs.existsSync(file)) return null;
    return Object.fromEntries(
      fs
        .readFileSync(file, 'utf8')
        .split('\n')
        .filter(Boolean)
        .map((l) => [l.slice(0, l.indexOf('=')), l.slice(l.indexOf('=') + 1)]),
    );
  }

  async cleanup(sb) {
    fs.rmSync(sb.base, { recursive: true, force: true });
  }
}

/** The Windows build under Wine: the prefix's registry and known folders, the sandbox's files. */
export class WinePlatform {
  constructor(driver, emulator) {
    this.name = 'wine';
    this.driver = driver;
    this.emulator = emulator;
    const script = fs.readFileSync(emulator, 'utf8');
    this.prefix = /export WINEPREFIX='([^']*)'/.exec(script)[1];
    const buildDir = path.resolve(path.dirname(driver), '../..');
    this.payloadApp = path.join(buildDir, 'tools/standin-app/vantorin-standin.exe');
    this.fakeTool = findFile(buildDir, 'vantorin-fake-tool.exe');
    const users = path.join(this.prefix, 'drive_c/users');
    this.user = fs.readdirSync(users).find((u) => u !== 'Public') ?? 'root';
    this.profile = path.join(users, this.user);
  }

  /** Runs Wine's reg. A run that neither succeeds nor reports a missing key or value (Wine's
   *  start-up can fail under load) is tried again, so that a query answers what the prefix holds. */
  reg(...args) {
    for (let attempt = 1; ; attempt++) {
      const r = spawnSync(this.emulator, ['reg', ...args], { encoding: 'utf8', env: { ...process.env, WINEDEBUG: '-all' } });
      const missing = r.status === 1 && /unable to find/i.test(`${r.stdout}${r.stderr}`);
      if (r.status === 0 || missing) return { ok: r.status === 0, out: r.stdout ?? '' };
      if (attempt === 3) {
        throw new Failure(`wine reg ${args.join(' ')}: exit ${r.status ?? r.signal}: ${`${r.stdout}${r.stderr}`.trim()}`);
      }
    }
  }

  sandbox(name) {
    const base = tempDir(`vantorin-e2e-${name}-`);
    const tools = path.join(base, 'tools');
    fs.mkdirSync(tools, { recursive: true });
    const versions = { git: 'git version 2.45.1.windows.1', claude: '1.0.51 (Claude Code)', node: 'v20.11.1', gh: 'gh version 2.52.0 (2024-06-24)' };
    for (const [tool, version] of Object.entries(versions)) {
      fs.copyFileSync(this.fakeTool, path.join(tools, `${tool}.exe`));
      fs.writeFileSync(path.join(tools, `${tool}.fake`), `out ${version}\\n\n`);
    }
    this.cleanPrefix();
    this.reg('add', `HKCU\\${WEBVIEW2_KEY}`, '/v', REGISTRY.version_value, '/t', 'REG_SZ', '/d', RUNTIME_VERSION, '/f');
    const appData = path.join(this.profile, LAYOUT.roaming_app_data);
    return {
      base,
      home: this.profile,
      versions,
      appData,
      localAppData: path.join(this.profile, LAYOUT.local_app_data),
      defaultDir: path.join(this.profile, LAYOUT.default_install_dir),
      appDataText: `C:\\users\\${this.user}\\AppData\\Roaming`,
      defaultDirText: `C:\\users\\${this.user}\\AppData\\Local\\Programs\\Vantorin`,
      startMenuLink: path.join(this.profile, LAYOUT.start_menu_programs, 'Vantorin.lnk'),
      desktopLink: path.join(this.profile, LAYOUT.desktop, 'Vantorin.lnk'),
      env: {
        ...process.env,
        WINEPATH: this.text(tools),
        NO_COLOR: '1',
        VANTORIN_CLAUDE_BIN: '',
      },
    };
  }

  text(p) {
    return 'Z:' + p.replace(/\//g, '\\');
  }

  command(args) {
    return { command: this.emulator, args: [this.driver, ...args] };
  }

  pageScripts() {
    const program = path.join(path.dirname(this.driver), '../../tests/vantorin-page-scripts.exe');
    return shippedPageScripts(this.emulator, [program]);
  }

  async recordOlderInstall(_sb, dir, version) {
    const key = `HKCU\\${UNINSTALL_KEY}`;
    this.reg('add', key, '/v', 'DisplayName', '/t', 'REG_SZ', '/d', 'Vantorin', '/f');
    this.reg('add', key, '/v', 'DisplayVersion', '/t', 'REG_SZ', '/d', version, '/f');
    this.reg('add', key, '/v', 'FixNumber', '/t', 'REG_DWORD', '/d', '0', '/f');
    this.reg('add', key, '/v', 'InstallLocation', '/t', 'REG_SZ', '/d', this.text(dir), '/f');
  }

  async userValue(_sb, key, name) {
    const r = this.reg('query', `HKCU\\${key}`, '/v', name);
    if (!r.ok) return undefined;
    for (const line of r.out.split(/\r?\n/)) {
      const m = /^\s+(\S+)\s+(REG_\w+)\s+(.*)$/.exec(line);
      if (m && m[1].toLowerCase() === name.toLowerCase()) {
        return m[2] === 'REG_DWORD' ? Number(m[3]) : m[3];
      }
      const empty = /^\s+(\S+)\s+(REG_\w+)\s*$/.exec(line);
      if (empty && empty[1].toLowerCase() === name.toLowerCase()) return '';
    }
    throw new Failure(`wine reg query ${key} /v ${name} succeeded without the value: ${JSON.stringify(r.out)}`);
  }

  async userKeyExists(_sb, key) {
    return this.reg('query', `HKCU\\${key}`).ok;
  }

  readLink(file) {
    return fs.existsSync(file) ? { binary: true } : null;
  }

  /** Leaves the shared prefix as it was: no uninstall entry, no user Path, no links, no app data. */
  cleanPrefix() {
    this.reg('delete', `HKCU\\${UNINSTALL_KEY}`, '/f');
    this.reg('delete', `HKCU\\${REGISTRY.environment_key}`, '/v', 'Path', '/f');
    this.reg('delete', `HKCU\\${WEBVIEW2_KEY}`, '/f');
    for (const f of [
      path.join(this.profile, LAYOUT.start_menu_programs, 'Vantorin.lnk'),
      path.join(this.profile, LAYOUT.desktop, 'Vantorin.lnk'),
      path.join(this.profile, LAYOUT.roaming_app_data, 'vantorin'),
      path.join(this.profile, LAYOUT.default_install_dir),
    ]) {
      fs.rmSync(f, { recursive: true, force: true });
    }
  }

  async cleanup(sb) {
    this.cleanPrefix();
    fs.rmSync(sb.base, { recursive: true, force: true });
  }
}

function findFile(dir, name) {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const p = path.join(dir, entry.name);
    if (entry.isFile() && entry.name === name) return p;
    if (entry.isDirectory() && !entry.name.startsWith('wine') && entry.name !== 'CMakeFiles') {
      const found = findFile(p, name);
      if (found) return found;
    }
  }
  return null;
}
