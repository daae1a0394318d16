// The test's side of the WebView2 test engine: starts the Windows program under Wine with the
// engine connecting back over a loopback socket (VANTORIN_TEST_ENGINE), keeps every record the
// engine sends (what the host asked of it), and plays the page: it posts web messages as the
// page's bridge posts them and reads what the host posts back.

import { spawn } from 'node:child_process';
import net from 'node:net';
import path from 'node:path';
import readline from 'node:readline';
import { Failure, WEBVIEW2_KEY, sleep } from '../e2e/harness.mjs';

// The runtime's client id: the last part of its client key.
const CLIENT = WEBVIEW2_KEY.slice(WEBVIEW2_KEY.lastIndexOf('\\') + 1);
const CLIENT_STATE_KEY = `${String.raw`SOFTWARE\Microsoft\EdgeUpdate\ClientState`}\\${CLIENT}`;
// The machine's registration, in its 32-bit view, where the runtime's machine-wide updater writes.
export const MACHINE_CLIENT_KEY = `${String.raw`HKLM\SOFTWARE\WOW6432Node\Microsoft\EdgeUpdate\Clients`}\\${CLIENT}`;
const MACHINE_CLIENT_STATE_KEY = `${String.raw`HKLM\SOFTWARE\WOW6432Node\Microsoft\EdgeUpdate\ClientState`}\\${CLIENT}`;

/** Writes the runtime's client key for the current user (or, with `machine`, for the machine): its
 *  version ("pv") and, when given, the folder (a path of this host) that holds its version folders
 *  ("location"). */
export function registerClient(platform, version, location, { machine = false } = {}) {
  const key = machine ? MACHINE_CLIENT_KEY : `HKCU\\${WEBVIEW2_KEY}`;
  platform.reg('add', key, '/v', 'pv', '/t', 'REG_SZ', '/d', version, '/f');
  if (location) {
    platform.reg('add', key, '/v', 'location', '/t', 'REG_SZ', '/d', platform.text(location), '/f');
  }
}

/** Writes the runtime's client state for the current user (or the machine): its version folder. */
export function registerClientState(platform, folder, { machine = false } = {}) {
  const key = machine ? MACHINE_CLIENT_STATE_KEY : `HKCU\\${CLIENT_STATE_KEY}`;
  platform.reg('add', key, '/v', 'EBWebView', '/t', 'REG_SZ', '/d', platform.text(folder), '/f');
}

/** Registers the engine's runtime-shaped folder in the prefix for the current user: the client
 *  key's version and folder, and the client state's version folder. */
export function registerRuntime(platform, runtimeRoot, version) {
  const application = path.join(runtimeRoot, 'EdgeWebView', 'Application');
  registerClient(platform, version, application);
  registerClientState(platform, path.join(application, version));
}

export function unregisterRuntime(platform) {
  for (const key of [`HKCU\\${WEBVIEW2_KEY}`, `HKCU\\${CLIENT_STATE_KEY}`, MACHINE_CLIENT_KEY, MACHINE_CLIENT_STATE_KEY]) {
    platform.reg('delete', key, '/f');
  }
}

export class Setup {
  constructor() {
    this.records = [];
    this.waiters = [];
    this.nextId = 1;
    this.stdout = '';
    this.stderr = '';
    this.connected = false;
  }

  /** Starts `program` under the platform's Wine with `args`; resolves once the process runs. */
  static async start(platform, sb, program, args = [], env = {}) {
    const setup = new Setup();
    const server = net.createServer();
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    setup.server = server;
    server.on('connection', (socket) => {
      if (setup.socket) return socket.destroy();
      setup.socket = socket;
      setup.connected = true;
      setup.connectedAt = Date.now();
      socket.on('error', () => {});
      socket.on('close', () => { setup.socketClosedAt = Date.now(); setup.wake(); });
      readline.createInterface({ input: socket }).on('line', (line) => {
        let record;
        try {
          record = JSON.parse(line);
        } catch {
          record = { host: 'unparsed', line };
        }
        record.received = Date.now();
        setup.records.push(record);
        setup.wake();
      });
    });
    const child = spawn(platform.emulator, [program, ...args], {
      env: { ...sb.env, ...env, VANTORIN_TEST_ENGINE: `127.0.0.1:${server.address().port}` },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    setup.child = child;
    child.stdout.on('data', (d) => { setup.stdout += d; });
    child.stderr.on('data', (d) => { setup.stderr += d; });
    setup.exit = new Promise((resolve) => {
      child.on('exit', (code, signal) => {
        setup.exited = { code, signal, at: Date.now() };
        setup.server.close();
        setup.wake();
        resolve(setup.exited);
      });
    });
    return setup;
  }

  wake() {
    const waiters = this.waiters;
    this.waiters = [];
    for (const w of waiters) w();
  }

  /** The first record at or after `from` that `match` accepts; fails after `timeoutMs`, or once
   *  the program has ended without sending it. */
  async waitRecord(what, match, { timeoutMs = 60000, from = 0 } = {}) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const found = this.records.slice(from).find(match);
      if (found) return found;
      if (this.exited) throw new Failure(`the program ended (${JSON.stringify(this.exited)}) before ${what}${this.tail()}`);
      if (Date.now() > end) throw new Failure(`timed out waiting for ${what}${this.tail()}`);
      await new Promise((resolve) => {
        this.waiters.push(resolve);
        setTimeout(resolve, 200);
      });
    }
  }

  tail() {
    const last = this.records.slice(-5).map((r) => JSON.stringify(r).slice(0, 300)).join('\n    ');
    return `\n  last records:\n    ${last}\n  stderr: ${this.stderr.slice(-2000)}`;
  }

  /** All records the host made of one kind, e.g. hostCalls('setting'). */
  hostCalls(kind) {
    return this.records.filter((r) => r.host === kind);
  }

  /** Waits until the engine is loaded and the host's page is the current document: the page
   *  can post only from then on. */
  async connection() {
    await this.waitRecord('the engine to be loaded', (r) => r.host === 'create_environment');
    await this.waitRecord('the page to load', (r) => r.host === 'navigation' && !r.cancelled);
  }

  /** Sends one command to the engine and waits for its reply. */
  async command(op, fields = {}, timeoutMs = 60000) {
    const id = `t${this.nextId++}`;
    const from = this.records.length;
    this.socket.write(`${JSON.stringify({ op, id, ...fields })}\n`);
    const kind = op === 'fetch' ? 'fetch_answer' : 'reply';
    const reply = await this.waitRecord(`the engine's answer to ${op}`, (r) => r.host === kind && r.reply === id,
      { timeoutMs, from });
    if (reply.error) throw new Failure(`engine: ${op}: ${reply.error}`);
    return reply;
  }

  /** Posts `message` as the page's window.chrome.webview.postMessage does. */
  post(message, source) {
    return this.command('post', source === undefined ? { message } : { message, source });
  }

  /** A page call through the bridge: {"id", "cmd", "args"} posted, {"id", "ok"|"err"} back. */
  async invoke(cmd, args = {}, { source, timeoutMs = 60000 } = {}) {
    const id = this.nextId++;
    const from = this.records.length;
    const posted = await this.post({ id, cmd, args }, source);
    if (posted.handlers === 0) throw new Failure(`no WebMessageReceived handler took ${cmd}`);
    const answer = await this.waitRecord(`the answer to ${cmd}`,
      (r) => (r.host === 'post_json' && r.message?.id === id) || r.host === 'post_string', { timeoutMs, from });
    // The page's bridge takes parsed messages only: a string never reaches it.
    if (answer.host === 'post_string') throw new Failure(`the answer to ${cmd} was posted as a string: ${answer.text}`);
    return answer.message;
  }

  /** Events the host posted to the page, in the order the page received them. */
  events(name) {
    const all = [];
    for (const r of this.records) {
      if (r.host !== 'post_json' || !Array.isArray(r.message?.events)) continue;
      for (const [event, payload] of r.message.events) all.push({ event, payload, t: r.t, received: r.received });
    }
    return name ? all.filter((e) => e.event === name) : all;
  }

  async listen(...names) {
    for (const [i, event] of names.entries()) {
      const answer = await this.invoke('shell:event|listen', { event, id: 1000 + i });
      if (!('ok' in answer)) throw new Failure(`listen ${event}: ${JSON.stringify(answer)}`);
    }
  }

  async waitEvent(name, timeoutMs = 120000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const found = this.events(name);
      if (found.length) return found[0];
      if (this.exited) throw new Failure(`the program ended before ${name}${this.tail()}`);
      if (Date.now() > end) throw new Failure(`timed out waiting for ${name}${this.tail()}`);
      await sleep(100);
    }
  }

  /** The page's origin: that of the address the host navigated to. */
  async origin() {
    const navigate = await this.waitRecord('the host to navigate', (r) => r.host === 'navigate');
    return new URL(navigate.uri).origin;
  }

  async stop() {
    if (!this.exited) {
      this.child.kill('SIGKILL');
      await Promise.race([this.exit, sleep(5000)]);
    }
    this.server.close();
  }
}
