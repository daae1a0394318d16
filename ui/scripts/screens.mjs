// Screenshots of every screen of the built page (ui/dist) in Debian's Chromium, driven by
// playwright-core with a scripted bridge. Each screen asserts the texts it must show.
//   node scripts/screens.mjs            (after `npm run build`)
import { createServer } from 'node:http';
import { mkdtempSync, mkdirSync, readFileSync, rmSync, existsSync, statSync } from 'node:fs';
import { availableParallelism, tmpdir } from 'node:os';
import { join, extname, normalize, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..');
const dist = join(root, 'dist');
const outDir = join(root, 'screenshots');
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const WIDTH = 780;
const HEIGHT = 560;

if (!existsSync(join(dist, 'index.html'))) {
  console.error('ui/dist/index.html is missing: run `npm run build` first');
  process.exit(2);
}
if (!existsSync(CHROMIUM)) {
  console.error(`${CHROMIUM} is missing: apt-get install -y chromium`);
  process.exit(2);
}

// ---- a small static server for ui/dist on 127.0.0.1 ----
const TYPES = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.woff2': 'font/woff2',
};
const server = createServer((req, res) => {
  // As the window host does: a path that names no file is answered with the entry document.
  let path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
  let file = normalize(join(dist, path));
  if (!file.startsWith(dist) || !existsSync(file) || !statSync(file).isFile()) file = join(dist, 'index.html');
  res.writeHead(200, { 'content-type': TYPES[extname(file)] ?? 'application/octet-stream' });
  res.end(readFileSync(file));
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const base = `http://127.0.0.1:${server.address().port}/`;

// ---- the scripted bridge, injected before the page's own scripts ----
function installBridge(scenario) {
  if (!scenario.bridge) return;
  const listeners = new Map();
  let nextId = 1;
  const calls = [];
  window.__calls = calls;
  window.__emit = (name, payload) => {
    for (const cb of listeners.get(name) ?? []) cb({ event: name, id: nextId++, payload });
  };
  window.__VANTORIN__ = {
    invoke(cmd, args) {
      calls.push({ cmd, args: JSON.parse(JSON.stringify(args ?? {})) });
      const a = scenario.answers[cmd];
      if (a && 'err' in a) return Promise.reject(a.err);
      return Promise.resolve(a ? a.ok : null);
    },
    event: {
      listen(name, cb) {
        if (!listeners.has(name)) listeners.set(name, new Set());
        listeners.get(name).add(cb);
        return Promise.resolve(() => listeners.get(name).delete(cb));
      },
    },
    window: {
      minimize: () => (calls.push({ cmd: 'shell:window|minimize' }), Promise.resolve()),
      close: () => (calls.push({ cmd: 'shell:window|close' }), Promise.resolve()),
      startDragging: () => Promise.resolve(),
      toggleMaximize: () => Promise.resolve(),
    },
  };
}

// ---- the intro's timeline, sampled in the page on every animation frame ----
function sampleIntro() {
  // The intro's clock starts with its chime (the first audio context the page makes).
  const Audio = window.AudioContext;
  if (Audio) {
    window.AudioContext = class extends Audio {
      constructor(...args) {
        super(...args);
        window.__introT0 ??= performance.now();
      }
    };
  }
  const samples = (window.__introSamples = []);
  const scaleOf = (style) => (style.transform === 'none' ? 1 : new DOMMatrixReadOnly(style.transform).a);
  const tick = () => {
    const shell = document.querySelector('[data-testid=shell]');
    const tile = document.querySelector('[data-testid=intro] > div');
    if (shell) {
      const s = getComputedStyle(shell);
      const t = tile && getComputedStyle(tile);
      const overlay = tile?.lastElementChild && getComputedStyle(tile.lastElementChild);
      samples.push({
        t: performance.now(),
        shell: Number(s.opacity),
        shellScale: scaleOf(s),
        layer: !!document.querySelector('[data-testid=intro]'),
        tile: t ? Number(t.opacity) : null,
        tileScale: t ? scaleOf(t) : null,
        overlay: overlay ? Number(overlay.opacity) : null,
      });
    }
    if (!window.__introStop) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

// The intro, counted from its chime: the tile grows in 0–0.45 s, holds until 0.73 s, covers the
// window 0.73–1.28 s (its overlay opaque from 1.03 s); the shell shows at 1.28 s and settles by
// 1.88 s while the tile fades over it 1.28–1.73 s; the layer goes at 1.73 s.
const INTRO = { covered: 1.28, shown: 1.28, faded: 1.73, gone: 1.73, settled: 1.88 };

/**
 * Checks the sampled intro. A frame can only be seen when the browser draws one, and a browser
 * that stalls (a busy machine) delays every later step of the chain by as much, so each time may
 * be late by the stalls measured before it on top of a fixed tolerance.
 */
function checkIntro(t0, samples, coverScale) {
  const TOLERANCE = 0.15;
  const rel = samples.map((s) => ({ ...s, t: (s.t - t0) / 1000 }));
  const at = (name, pred, from = 0) => {
    const s = rel.find((x) => x.t >= from && pred(x));
    if (!s) throw new Error(`the intro never reached "${name}"`);
    return s.t;
  };
  const stallBefore = (t) => {
    let stall = 0;
    for (let i = 1; i < rel.length && rel[i].t <= t; i++) stall += Math.max(0, rel[i].t - rel[i - 1].t - 0.05);
    return stall;
  };
  const covered = at('covered', (s) => s.tileScale !== null && s.tileScale >= coverScale * 0.99);
  const seen = {
    covered,
    shown: at('shown', (s) => s.shell >= 0.99),
    faded: at('faded', (s) => !s.layer || (s.tile !== null && s.tile <= 0.01), covered),
    gone: at('gone', (s) => !s.layer),
  };
  // The shell's scale eases out: it is at 1 exactly only once its animation has ended.
  seen.settled = at('settled', (s) => s.shell >= 0.99 && s.shellScale === 1, seen.shown);
  const report = Object.entries(seen)
    .map(([k, v]) => `${k} ${v.toFixed(2)} s (${INTRO[k]})`)
    .join(', ');
  const problems = [];
  for (const [name, want] of Object.entries(INTRO)) {
    const got = seen[name];
    const late = stallBefore(got);
    if (got < want - TOLERANCE || got > want + TOLERANCE + late)
      problems.push(`${name} at ${got.toFixed(2)} s, expected ${want} s (−${TOLERANCE}/+${(TOLERANCE + late).toFixed(2)})`);
  }
  for (const s of rel) {
    if (s.t < seen.covered && s.shell > 0.01)
      problems.push(`the shell shows (opacity ${s.shell}) at ${s.t.toFixed(2)} s, before the tile covers the window`);
    if (s.layer && s.tile !== null && s.tile < 0.99 && s.t > seen.covered && s.shell < 0.99)
      problems.push(`the tile fades (opacity ${s.tile.toFixed(2)}) over a hidden shell (opacity ${s.shell}) at ${s.t.toFixed(2)} s`);
  }
  // The scale the shell shows at, unless a stall hid the first part of its animation.
  const i = rel.findIndex((s) => s.t >= seen.shown);
  if (rel[i].t - rel[i - 1].t < 0.1 && (rel[i].shellScale < 0.984 || rel[i].shellScale > 0.995))
    problems.push(`the shell shows at scale ${rel[i].shellScale.toFixed(4)}, expected about 0.985`);
  const opaque = rel.find((s) => s.t >= seen.covered);
  if (opaque.overlay !== null && opaque.overlay < 0.99)
    problems.push(`the overlay is at opacity ${opaque.overlay} when the tile covers the window`);
  if (problems.length) throw new Error(`${[...new Set(problems)].slice(0, 4).join('; ')} — seen: ${report}`);
  return report;
}

// ---- plans and payloads ----
const deps = (over = {}) =>
  ['git', 'claude', 'node', 'gh'].map((id) => ({
    id,
    found: over[id] !== undefined ? over[id] !== null : id === 'git',
    version: over[id] ?? (id === 'git' ? '2.50.0.windows.1' : null),
    path: null,
  }));
const plan = (over = {}) => ({
  mode: 'install',
  app_version: '2.0.1',
  app_fix: 0,
  payload_empty: false,
  default_dir: 'C:\\Users\\ana\\AppData\\Local\\Programs\\Vantorin',
  existing: null,
  deps: deps(),
  webview2: '131.0.2903.70',
  origin: null,
  app_running: false,
  run: null,
  ...over,
});
const removalPlan = plan({
  mode: 'uninstall',
  existing: { dir: 'C:\\Users\\ana\\AppData\\Local\\Programs\\Vantorin', version: '2.0.1', fix: 0 },
  origin: 'C:\\Users\\ana\\AppData\\Local\\Programs\\Vantorin',
  app_running: true,
});
const T0 = Date.UTC(2026, 10, 14, 17, 3, 7);
const log = (i, line, stream = 'stdout', step = 'git') => ({ line, step, stream, ts: T0 + i * 1000 });
const step = (id, status, detail = null) => ({ detail, id, status });

// ---- helpers used by the scenarios ----
async function visible(page, text, exact = true) {
  await page.getByText(text, { exact }).first().waitFor({ state: 'visible', timeout: 15000 });
}
async function hidden(page, text, exact = true) {
  const n = await page.getByText(text, { exact }).count();
  if (n !== 0) throw new Error(`"${text}" should not be shown (${n} found)`);
}
async function settled(page) {
  await page.locator('[data-testid=intro]').waitFor({ state: 'detached', timeout: 30000 });
  await page.waitForTimeout(700);
}
async function emit(page, name, payload) {
  await page.evaluate(([n, p]) => window.__emit(n, p), [name, payload]);
}
async function calls(page) {
  return page.evaluate(() => window.__calls);
}
function check(cond, msg) {
  if (!cond) throw new Error(msg);
}

/**
 * Everything the screen holds is inside the window: no text reaches past the window's right
 * edge or out of the box that clips it, no box scrolls sideways, and every button (and the given
 * extra elements) lies whole inside the window and inside every box that clips it, so it can be
 * seen and clicked without scrolling.
 */
async function fitsWindow(page, extra = []) {
  const problems = await page.evaluate((extraSelectors) => {
    const out = [];
    const W = window.innerWidth;
    const H = window.innerHeight;
    const main = document.querySelector('main');
    const clips = (el) => {
      const list = [];
      for (let a = el.parentElement; a; a = a.parentElement) {
        const o = getComputedStyle(a);
        if (o.overflowX !== 'visible' || o.overflowY !== 'visible') list.push(a);
      }
      return list;
    };
    const name = (el) => (el.textContent ?? '').trim().slice(0, 40);
    const walker = document.createTreeWalker(main, NodeFilter.SHOW_TEXT);
    for (let n = walker.nextNode(); n; n = walker.nextNode()) {
      if (!n.textContent.trim()) continue;
      const range = document.createRange();
      range.selectNodeContents(n);
      for (const r of range.getClientRects()) {
        if (r.right > W + 0.5 || r.left < -0.5) out.push(`text "${n.textContent.trim().slice(0, 40)}" runs to x ${r.right.toFixed(0)}`);
        for (const c of clips(n.parentElement)) {
          const b = c.getBoundingClientRect();
          if (r.right > b.right + 0.5 || r.left < b.left - 0.5)
            out.push(`text "${n.textContent.trim().slice(0, 40)}" is cut by its box at x ${b.right.toFixed(0)}`);
        }
      }
    }
    for (const el of main.querySelectorAll('*')) {
      const o = getComputedStyle(el);
      if (o.overflowX !== 'visible' && el.scrollWidth > el.clientWidth + 1)
        out.push(`a box scrolls sideways (${el.scrollWidth} > ${el.clientWidth}): "${name(el)}"`);
    }
    const whole = [...main.querySelectorAll('button'), ...extraSelectors.flatMap((s) => [...document.querySelectorAll(s)])];
    for (const el of whole) {
      const r = el.getBoundingClientRect();
      if (r.left < 0 || r.top < 0 || r.right > W || r.bottom > H)
        out.push(`"${name(el) || el.className}" is outside the window (${r.left.toFixed(0)},${r.top.toFixed(0)}-${r.right.toFixed(0)},${r.bottom.toFixed(0)})`);
      for (const c of clips(el)) {
        const b = c.getBoundingClientRect();
        if (r.top < b.top - 0.5 || r.bottom > b.bottom + 0.5 || r.left < b.left - 0.5 || r.right > b.right + 0.5)
          out.push(`"${name(el) || el.className}" is hidden by a box that clips it`);
      }
    }
    return out;
  }, extra);
  check(problems.length === 0, [...new Set(problems)].slice(0, 4).join('; '));
}

// A folder of 200 characters without a blank, as a user may type or pick one.
const LONG_FOLDER = `C:\\Users\\ana\\${'Projetos-e-Clientes-2026_'.repeat(8)}`.slice(0, 191) + '\\Vantorin';
const LONG_WARNINGS = [
  'Git: winget falhou (exit code: 0x8a15000f) e o instalador de reserva também não concluiu: o download de https://github.com/git-for-windows/git/releases/download/v2.50.0.windows.1/Git-2.50.0-64-bit.exe foi interrompido',
  'Claude Code CLI: o instalador não respondeu a tempo; rode o verificador do app depois que a rede voltar',
  `Node.js LTS: não consegui colocar ${LONG_FOLDER} no PATH do usuário`,
  'GitHub CLI: winget falhou (exit code: 0x8a150014) — NoApplicableInstallers_NoApplicableInstallers_NoApplicableInstallers',
];

const installAnswers = (p, extra = {}) => ({
  setup_plan: { ok: p },
  self_update_check: { ok: null },
  show_window: { ok: null },
  ...extra,
});

async function toProgress(page) {
  await page.getByRole('button', { name: 'Instalar', exact: true }).click();
  await visible(page, 'Opções de instalação');
  await page.waitForTimeout(400);
  await page.getByRole('button', { name: 'Instalar agora' }).click();
  await visible(page, 'Instalando o Vantorin');
}

const scenarios = [
  {
    name: '00-intro',
    bridge: true,
    answers: installAnswers(plan()),
    clock: true,
    async run(page) {
      // With a fake clock: 0.6 s after load the tile has grown in and holds; the shell is hidden.
      await page.locator('[data-testid=intro]').waitFor({ state: 'attached', timeout: 15000 });
      await page.clock.runFor(600);
      check((await page.locator('[data-testid=intro]').count()) === 1, 'the intro layer should be present');
      const shellOpacity = await page.locator('[data-testid=shell]').evaluate((el) => getComputedStyle(el).opacity);
      check(Number(shellOpacity) < 0.01, `the shell should be hidden during the intro (opacity ${shellOpacity})`);
      const tile = await page.locator('[data-testid=intro] > div').evaluate((el) => getComputedStyle(el).transform);
      check(tile === 'none' || tile === 'matrix(1, 0, 0, 1, 0, 0)', `the tile should be at scale 1 (${tile})`);
      const c = await calls(page);
      check(c.some((x) => x.cmd === 'show_window'), 'show_window should be called');
    },
  },
  {
    name: '15-intro-timeline',
    bridge: true,
    answers: installAnswers(plan()),
    alone: true,
    sample: true,
    async run(page) {
      await page.locator('[data-testid=intro]').waitFor({ state: 'detached', timeout: 30000 });
      await page.waitForTimeout(400);
      const { t0, samples, w, h } = await page.evaluate(() => ({
        t0: window.__introT0,
        samples: window.__introSamples,
        w: window.innerWidth,
        h: window.innerHeight,
      }));
      check(typeof t0 === 'number', 'the intro chime never made an audio context');
      const report = checkIntro(t0, samples, Math.hypot(w, h) / 80 + 0.5);
      if (process.env.SCREENS_DEBUG) console.log(`  intro: ${report}`);

      // The closing fade: the shell is gone within its 0.18 s, well inside the 210 ms before the
      // window ends (plus the stalls of a busy machine).
      const fade = await page.evaluate(
        () =>
          new Promise((resolve) => {
            const shell = document.querySelector('[data-testid=shell]');
            const start = performance.now();
            let last = start;
            let stall = 0;
            window.__emit('app://closing', null);
            const tick = () => {
              const now = performance.now();
              stall += Math.max(0, now - last - 50);
              last = now;
              if (Number(getComputedStyle(shell).opacity) <= 0.01) resolve({ ms: now - start, stall });
              else if (now - start > 3000) resolve({ ms: Infinity, stall });
              else requestAnimationFrame(tick);
            };
            requestAnimationFrame(tick);
          }),
      );
      check(fade.ms <= 180 + 150 + fade.stall, `the closing fade took ${fade.ms} ms (stalls ${fade.stall} ms)`);
      await page.evaluate(() => (window.__introStop = true));
    },
  },
  {
    name: '01-boot-error',
    bridge: true,
    answers: { setup_plan: { err: 'payload corrompido (magic inválido)' }, self_update_check: { ok: null } },
    async run(page) {
      await settled(page);
      await visible(page, 'payload corrompido (magic inválido)');
      await visible(page, 'Gere o setup com scripts/build-installer.ps1 e rode o exe resultante.');
      await visible(page, 'Setup');
    },
  },
  {
    name: '02-boot-no-bridge',
    bridge: false,
    answers: {},
    async run(page) {
      await settled(page);
      await visible(page, 'Ponte com o instalador indisponível', false);
      await visible(page, 'Gere o setup com scripts/build-installer.ps1 e rode o exe resultante.');
    },
  },
  {
    name: '03-welcome-install',
    bridge: true,
    answers: installAnswers(plan()),
    async run(page) {
      await settled(page);
      await visible(page, 'Bem-vindo ao Vantorin');
      await visible(page, 'Seu squad de agentes de código', false);
      await visible(page, 'v2.0.1 · Windows · instalação por usuário (sem admin)');
      await page.getByRole('button', { name: 'Instalar', exact: true }).waitFor();
      await visible(page, 'Setup · v2.0.1');
      const c = await calls(page);
      check(c.some((x) => x.cmd === 'show_window'), 'show_window was not called');
    },
  },
  {
    name: '04-welcome-update',
    bridge: true,
    answers: installAnswers(plan({ existing: { dir: 'C:\\Vantorin', version: '1.9.4', fix: 2 } })),
    async run(page) {
      await settled(page);
      await visible(page, 'Atualizar o Vantorin');
      await visible(page, 'A versão 2.0.1 vai substituir a instalação atual (1.9.4).', false);
      await page.getByRole('button', { name: 'Atualizar', exact: true }).waitFor();
      await visible(page, 'Atualizar · v2.0.1');
    },
  },
  {
    name: '05-welcome-modify',
    bridge: true,
    answers: installAnswers(plan({ app_fix: 1, existing: { dir: 'C:\\Vantorin', version: '2.0.1', fix: 3 } })),
    async run(page) {
      await settled(page);
      await visible(page, 'Modificar o Vantorin');
      await visible(page, 'Você já está na versão 2.0.1 (correção 1).', false);
      await visible(page, 'v2.0.1 · correção 1 instalada · Windows · sem admin');
      await page.getByRole('button', { name: 'Modificar', exact: true }).waitFor();
      await visible(page, 'Modificar · v2.0.1');
    },
  },
  {
    name: '06-welcome-fix',
    bridge: true,
    answers: installAnswers(plan({ app_fix: 2, existing: { dir: 'C:\\Vantorin', version: '2.0.1', fix: 0 } })),
    async run(page) {
      await settled(page);
      await visible(page, 'A correção 2 da versão 2.0.1 está pronta para ser aplicada (você tem a versão base).', false);
      await page.getByRole('button', { name: 'Aplicar correção', exact: true }).waitFor();
      await visible(page, 'v2.0.1 · correção 2 · Windows · instalação por usuário (sem admin)');
      await visible(page, 'Modificar · v2.0.1');
    },
  },
  {
    name: '07-welcome-self-update',
    bridge: true,
    answers: installAnswers(plan(), {
      self_update_check: {
        ok: { version: '2.0.1', fix: 3, url: 'https://example.invalid/setup.exe', sha256: 'ab'.repeat(32), notes: null },
      },
      self_update_apply: { err: 'download falhou: timeout' },
    }),
    async run(page) {
      await settled(page);
      await visible(page, 'Este instalador está desatualizado', false);
      const strong = await page.locator('strong').allTextContents();
      check(strong.join('|') === 'correção 3|v2.0.1', `bold pieces: ${strong.join('|')}`);
      await page.getByRole('button', { name: 'Baixar instalador atualizado' }).waitFor();
      await visible(page, 'Bem-vindo ao Vantorin');
    },
  },
  {
    name: '08-options',
    bridge: true,
    answers: installAnswers(plan({ deps: deps({ node: 'v22.11.0', claude: null }), app_running: true }), {
      pick_install_dir: { ok: 'D:\\Apps' },
    }),
    async run(page) {
      await settled(page);
      await page.getByRole('button', { name: 'Instalar', exact: true }).click();
      await visible(page, 'Opções de instalação');
      await page.getByRole('button', { name: 'Alterar…' }).click();
      await visible(page, 'D:\\Apps\\Vantorin');
      await visible(page, 'já instalado (v22.11.0)');
      await visible(page, 'PRs e issues direto pelo squad.');
      await visible(page, 'será instalado');
      await visible(page, '2.50.0.windows.1');
      await visible(page, 'O Vantorin está aberto — fechar automaticamente');
      await visible(page, 'Comando `vantorin` no terminal');
      check(await page.getByLabel('Node.js LTS (opcional)').isDisabled(), 'node checkbox should be disabled');
      await page.waitForTimeout(500);
    },
  },
  {
    name: '09-progress-running',
    bridge: true,
    answers: installAnswers(plan({ deps: deps({ node: 'v22.11.0', gh: '2.74.0' }) })),
    async run(page) {
      await settled(page);
      await toProgress(page);
      await emit(page, 'setup://step', step('webview2', 'skipped', 'já presente'));
      await emit(page, 'setup://step', step('git', 'ok', '2.50.0.windows.1'));
      await emit(page, 'setup://step', step('claude', 'ok', '1.0.88'));
      await emit(page, 'setup://step', step('payload', 'running'));
      await emit(page, 'setup://progress', { msg: null, pct: 42.7, step: 'payload' });
      await emit(page, 'setup://log', log(0, 'git já instalado: git version 2.50.0.windows.1', 'info'));
      await emit(page, 'setup://log', log(1, 'claude --version → 1.0.88 (Claude Code)'));
      await emit(page, 'setup://log', log(2, 'extraindo vantorin.exe (48.2 MB)…', 'info', 'payload'));
      await emit(page, 'setup://log', log(3, 'aviso: antivírus verificando o arquivo', 'stderr', 'payload'));
      await visible(page, '42%');
      // 7 rows: webview2, git, claude (3 finished), payload 0.427 → 3.427 / 7 = 49%
      await visible(page, '49%');
      await visible(page, 'já presente');
      await visible(page, 'Vantorin (app)');
      await visible(page, '14:03:07');
      await hidden(page, 'Node.js LTS');
      await page.waitForTimeout(600);
    },
  },
  {
    name: '10-progress-failed',
    bridge: true,
    answers: installAnswers(plan({ deps: deps({ node: null, gh: null }) })),
    async run(page) {
      await settled(page);
      await toProgress(page);
      await emit(page, 'setup://step', step('webview2', 'skipped', 'já presente'));
      await emit(page, 'setup://step', step('git', 'ok', '2.50.0.windows.1'));
      await emit(page, 'setup://step', step('claude', 'ok', '1.0.88'));
      await emit(page, 'setup://step', step('node', 'ok', 'v22.11.0'));
      await emit(page, 'setup://step', step('gh', 'running'));
      await emit(page, 'setup://log', log(0, 'winget install --id GitHub.cli', 'info', 'gh'));
      await emit(page, 'setup://log', log(1, 'Encontrado GitHub CLI [GitHub.cli] Versão 2.74.0', 'stdout', 'gh'));
      await emit(page, 'setup://step', step('gh', 'ok', '2.74.0'));
      await emit(page, 'setup://step', step('payload', 'ok'));
      const msg = 'criando atalho: Acesso negado. (os error 5)';
      await emit(page, 'setup://log', log(2, msg, 'stderr', 'shortcuts'));
      await emit(page, 'setup://step', step('shortcuts', 'failed', msg));
      await emit(page, 'setup://error', { logTail: [], message: msg, step: 'shortcuts' });
      await page.getByRole('button', { name: 'Tentar novamente' }).waitFor();
      await visible(page, 'GitHub CLI');
      await visible(page, 'Node.js LTS');
      // 9 rows, 7 finished (failed counts as finished) → 78%
      await visible(page, '78%');
      const n = await page.getByText(msg, { exact: true }).count();
      check(n >= 2, `failure message shown ${n} times (row detail and strip expected)`);
      await page.waitForTimeout(600);
    },
  },
  {
    name: '11-progress-long-log',
    bridge: true,
    answers: installAnswers(plan()),
    async run(page) {
      await settled(page);
      await toProgress(page);
      await emit(page, 'setup://step', step('webview2', 'skipped', 'já presente'));
      await emit(page, 'setup://step', step('git', 'running'));
      await page.evaluate((t0) => {
        for (let i = 0; i < 620; i++) {
          const stream = i % 7 === 0 ? 'stderr' : i % 5 === 0 ? 'info' : 'stdout';
          window.__emit('setup://log', {
            line: `linha ${i + 1} — Baixando Git-2.50.0-64-bit.exe ${'█'.repeat(i % 30)} ${Math.min(100, i / 6).toFixed(1)}%`,
            step: 'git',
            stream,
            ts: t0 + i * 250,
          });
        }
      }, T0);
      await visible(page, 'linha 620', false);
      await hidden(page, 'linha 120 ', false);
      const view = page.locator('[data-testid=log-view]');
      const atBottom = await view.evaluate((el) => el.scrollHeight - el.scrollTop - el.clientHeight < 2);
      check(atBottom, 'log view should follow to the bottom');
      // Scrolled to the top, the view draws every line it keeps; back at the bottom it follows again.
      await view.evaluate((el) => (el.scrollTop = 0));
      await visible(page, 'linha 121 ', false);
      const kept = await page.locator('[data-testid=log-view] > div').count();
      check(kept === 500, `log keeps ${kept} lines, expected 500`);
      // Scrolled back into the middle, the line under the reader stays put while the oldest lines
      // leave and new ones come (the view keeps its place itself: no engine's scroll anchoring).
      const underReader = () =>
        view.evaluate((el) => {
          const row = [...el.children].find((r) => r.offsetTop + r.offsetHeight > el.scrollTop);
          return { text: row.lastElementChild.textContent, offset: row.offsetTop - el.scrollTop };
        });
      check((await view.evaluate((el) => getComputedStyle(el).overflowAnchor)) === 'none', 'the log should not rely on scroll anchoring');
      await view.evaluate((el) => (el.scrollTop = el.scrollHeight / 2 + 5));
      await page.waitForTimeout(100);
      const before = await underReader();
      for (let round = 0; round < 3; round++) {
        await page.evaluate(
          ([t0, round]) => {
            for (let i = 0; i < 25; i++)
              window.__emit('setup://log', { line: `mais ${round}-${i}`, step: 'git', stream: 'stdout', ts: t0 + i });
          },
          [T0, round],
        );
        await visible(page, `mais ${round}-24`);
        const now = await underReader();
        check(
          now.text === before.text && Math.abs(now.offset - before.offset) <= 1,
          `the line under the reader moved: ${JSON.stringify(before)} → ${JSON.stringify(now)}`,
        );
      }
      await view.evaluate((el) => (el.scrollTop = el.scrollHeight));
      await page.waitForFunction(() => {
        const el = document.querySelector('[data-testid=log-view]');
        return el && el.childElementCount < 500 && el.scrollHeight - el.scrollTop - el.clientHeight < 2;
      });
      await page.waitForTimeout(400);
    },
  },
  {
    name: '12-done-warnings',
    bridge: true,
    answers: installAnswers(plan()),
    async run(page) {
      await settled(page);
      await toProgress(page);
      await emit(page, 'setup://done', {
        elapsedMs: 48750,
        installDir: 'C:\\Users\\ana\\AppData\\Local\\Programs\\Vantorin',
        ok: true,
        warnings: ['Git: winget falhou (exit code: 0x8a15000f)', 'Claude: o instalador não respondeu a tempo'],
      });
      await visible(page, 'Vantorin instalado');
      await visible(page, '48.8s');
      await visible(page, 'Git: winget falhou (exit code: 0x8a15000f)');
      await visible(page, 'O verificador do próprio app pode concluir o que faltou.');
      await page.getByRole('button', { name: 'Abrir Vantorin' }).waitFor();
      await page.getByRole('button', { name: 'Concluir' }).waitFor();
      await page.waitForTimeout(500);
    },
  },
  {
    name: '16-done-long-texts',
    bridge: true,
    answers: installAnswers(plan()),
    async run(page) {
      await settled(page);
      await toProgress(page);
      check(LONG_FOLDER.length === 200, `the folder has ${LONG_FOLDER.length} characters`);
      await emit(page, 'setup://done', { elapsedMs: 48750, installDir: LONG_FOLDER, ok: true, warnings: LONG_WARNINGS });
      await visible(page, 'Vantorin instalado');
      await page.getByRole('button', { name: 'Abrir Vantorin' }).waitFor();
      await page.waitForTimeout(700);
      await fitsWindow(page, ['main svg.lucide-check']);
      // The text block scrolls to its last warning; the buttons stay where they are.
      const text = page.locator('[data-testid=done-text]');
      check(await text.evaluate((el) => el.scrollHeight > el.clientHeight), 'the text block should scroll at this length');
      // It shows that it scrolls: its bottom edge fades until the end is reached.
      const fade = () => text.evaluate((el) => [el.hasAttribute('data-more-above'), el.hasAttribute('data-more-below'), getComputedStyle(el).maskImage]);
      const [, below, mask] = await fade();
      check(below && mask.includes('gradient'), `the text block should fade at its bottom edge (${below}, ${mask})`);
      await text.evaluate((el) => (el.scrollTop = el.scrollHeight));
      await page.waitForFunction(() => !document.querySelector('[data-testid=done-text]').hasAttribute('data-more-below'));
      check((await fade())[0], 'scrolled to its end, the text block should fade at its top edge');
      await visible(page, 'O verificador do próprio app pode concluir o que faltou.');
      await fitsWindow(page);
      await page.getByRole('button', { name: 'Abrir Vantorin' }).click();
      await page.getByRole('button', { name: 'Concluir' }).click({ force: true });
      const finishes = (await calls(page)).filter((x) => x.cmd === 'finish');
      check(JSON.stringify(finishes.map((f) => f.args)) === '[{"launch":true}]', `finish calls: ${JSON.stringify(finishes)}`);
    },
  },
  {
    name: '17-confirm-long-folder',
    bridge: true,
    answers: installAnswers({ ...removalPlan, origin: LONG_FOLDER }),
    async run(page) {
      await settled(page);
      await visible(page, 'Remover o Vantorin?');
      await visible(page, LONG_FOLDER);
      await fitsWindow(page);
    },
  },
  {
    name: '18-refusal-back',
    bridge: true,
    answers: installAnswers(plan(), {
      start_install: {
        err: `a pasta ${plan().default_dir} já contém outros arquivos; escolha uma pasta vazia, nova ou de uma instalação do Vantorin`,
      },
      pick_install_dir: { ok: 'D:\\Apps' },
    }),
    async run(page) {
      await settled(page);
      await page.getByRole('button', { name: 'Instalar', exact: true }).click();
      await visible(page, 'Opções de instalação');
      await page.waitForTimeout(400);
      await page.getByText('Atalho na Área de trabalho').click();
      await page.getByRole('button', { name: 'Instalar agora' }).click();
      const strip = page.getByRole('alert');
      await strip.waitFor();
      await page.waitForTimeout(500);
      await fitsWindow(page);
      // The refusal reads whole on two lines; the tooltip holds it too.
      const message = strip.locator('span').first();
      const { lines, cut, title } = await message.evaluate((el) => ({
        lines: Math.round(el.getBoundingClientRect().height / parseFloat(getComputedStyle(el).lineHeight)),
        cut: el.scrollHeight > el.clientHeight + 1,
        title: el.title,
      }));
      check(lines === 2 && !cut, `the refusal takes ${lines} lines${cut ? ', cut' : ''}`);
      check(title.endsWith('de uma instalação do Vantorin'), `tooltip: ${title}`);
      await strip.getByRole('button', { name: 'Voltar' }).click();
      await visible(page, 'Opções de instalação');
      check(!(await page.getByLabel('Atalho na Área de trabalho').isChecked()), 'the unticked option should stay unticked');
      await page.getByRole('button', { name: 'Alterar…' }).click();
      await visible(page, 'D:\\Apps\\Vantorin');
      await page.waitForTimeout(300);
    },
  },
  {
    name: '19-loaded-during-run',
    bridge: true,
    answers: installAnswers(
      plan({
        deps: deps({ node: null, gh: null }),
        run: {
          kind: 'install',
          // every option ticked: nine rows
          options: {
            install_dir: plan().default_dir,
            ...Object.fromEntries(['desktop_shortcut', 'add_to_path', 'kill_running', 'install_node', 'install_gh'].map((k) => [k, true])),
          },
          steps: ['webview2', 'git', 'claude', 'node', 'gh', 'payload', 'shortcuts', 'path'].map((id) =>
            step(id, 'ok', id === 'webview2' ? 'já presente' : null),
          ).concat([step('registry', 'running')]),
          progress: [{ msg: null, pct: 100, step: 'payload' }],
          done: null,
          error: null,
        },
      }),
    ),
    async run(page) {
      // The page was loaded (a reload, a render process that came back) while the run went on: it
      // shows the run, with its last row in view inside the row list, and no welcome screen.
      await settled(page);
      await visible(page, 'Instalando o Vantorin');
      await hidden(page, 'Bem-vindo ao Vantorin');
      await visible(page, '93%'); // 8 finished of 9, the ninth running: 8.35 / 9
      const seen = await page.evaluate(() => {
        const list = document.querySelector('[data-testid=step-rows]');
        const row = [...list.children].at(-1).getBoundingClientRect();
        const box = list.getBoundingClientRect();
        return { scrolled: list.scrollTop, inside: row.top >= box.top - 0.5 && row.bottom <= box.bottom + 0.5 };
      });
      check(seen.scrolled > 0 && seen.inside, `the running row should be in view in its list (${JSON.stringify(seen)})`);
      // The browser's reload and history keys are cancelled by the page.
      await page.evaluate(() => {
        window.__stayed = true;
        window.__keys = [];
        window.addEventListener('keydown', (e) => {
          if (!['Control', 'Shift', 'Alt'].includes(e.key)) window.__keys.push([e.key, e.defaultPrevented]);
        });
      });
      for (const key of ['F5', 'Control+r', 'Control+Shift+R', 'Alt+ArrowLeft']) await page.keyboard.press(key);
      await page.waitForTimeout(300);
      const after = await page.evaluate(() => ({ stayed: window.__stayed === true, keys: window.__keys }));
      check(after.stayed, 'the page was loaded again');
      check(after.keys.length === 4 && after.keys.every(([, prevented]) => prevented), `keys: ${JSON.stringify(after.keys)}`);
      await visible(page, 'Instalando o Vantorin');
      await emit(page, 'setup://log', log(0, 'depois do recarregamento', 'info', 'registry'));
      await visible(page, 'depois do recarregamento');
      const c = await calls(page);
      check(!c.some((x) => x.cmd === 'start_install'), 'no second run should be started');
      await page.waitForTimeout(300);
    },
  },
  {
    name: '13-confirm-removal',
    bridge: true,
    answers: installAnswers(removalPlan),
    async run(page) {
      await settled(page);
      await visible(page, 'Remover o Vantorin?');
      await visible(page, 'C:\\Users\\ana\\AppData\\Local\\Programs\\Vantorin');
      await visible(page, 'permanecem instalados');
      await visible(page, 'O Vantorin está aberto e será fechado automaticamente.');
      await visible(page, 'Também apagar meus dados e configurações');
      await visible(page, 'Desinstalar');
      await page.getByRole('button', { name: 'Remover' }).waitFor();
    },
  },
  {
    name: '14-done-removal',
    bridge: true,
    answers: installAnswers(removalPlan),
    async run(page) {
      await settled(page);
      await page.getByText('Também apagar meus dados e configurações').click();
      await page.getByRole('button', { name: 'Remover' }).click();
      await visible(page, 'Removendo o Vantorin');
      const c = await calls(page);
      const start = c.find((x) => x.cmd === 'start_uninstall');
      check(start && start.args.opts.remove_user_data === true, 'start_uninstall should send remove_user_data true');
      for (const id of ['close_app', 'remove_shortcuts', 'remove_path', 'remove_registry', 'remove_app', 'remove_data'])
        await emit(page, 'setup://step', step(id, 'ok'));
      await emit(page, 'setup://done', { elapsedMs: 3200, installDir: removalPlan.origin, ok: true, warnings: [] });
      await visible(page, 'Vantorin removido');
      await visible(page, 'Git e Claude CLI permanecem instalados (ferramentas compartilhadas).');
      await page.locator('main').getByRole('button', { name: 'Fechar', exact: true }).click();
      const c2 = await calls(page);
      check(
        c2.some((x) => x.cmd === 'finish' && x.args.launch === false),
        '"Fechar" should send finish with launch false',
      );
      await page.waitForTimeout(300);
    },
  },
];

// ---- run ----
rmSync(outDir, { recursive: true, force: true });
mkdirSync(outDir, { recursive: true });
// One browser per worker, each with a fresh user-data-dir and one page at a time: a page in a
// background tab gets no animation frames, and the intro waits on them.
const FLAGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];
const userDataDirs = [];
async function launch() {
  const dir = mkdtempSync(join(tmpdir(), 'vantorin-ui-chromium-'));
  userDataDirs.push(dir);
  const context = await chromium.launchPersistentContext(dir, {
    timeout: 60000,
    executablePath: CHROMIUM,
    headless: true,
    args: FLAGS,
    viewport: { width: WIDTH, height: HEIGHT },
    deviceScaleFactor: 1,
    locale: 'pt-BR',
    timezoneId: 'America/Sao_Paulo',
  });
  return context;
}

const only = process.argv.slice(2);
let passed = 0;
let failed = 0;
const started = Date.now();
const queue = scenarios.filter((s) => only.length === 0 || only.some((o) => s.name.includes(o)));

async function runOne(shared, s) {
  // The fake clock belongs to a whole browser context: such a scenario gets a browser of its own,
  // as does one that measures real time.
  const context = s.clock || s.alone ? await launch() : shared;
  const page = await context.newPage();
  for (const other of context.pages()) if (other !== page) await other.close();
  await page.bringToFront();
  const problems = [];
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
  });
  try {
    if (s.clock) {
      // time stands still until the scenario moves it
      await page.clock.install({ time: T0 });
      await page.clock.pauseAt(T0 + 1000);
    }
    await page.addInitScript(installBridge, { bridge: s.bridge, answers: s.answers });
    if (s.sample) await page.addInitScript(sampleIntro);
    const t0 = Date.now();
    await page.goto(base, { waitUntil: 'load' });
    if (process.env.SCREENS_DEBUG) console.log(`  ${s.name}: loaded in ${Date.now() - t0} ms`);
    await s.run(page);
    if (process.env.SCREENS_DEBUG) console.log(`  ${s.name}: ran in ${Date.now() - t0} ms`);
    await page.screenshot({ path: join(outDir, `${s.name}.png`), omitBackground: true });
    if (problems.length) throw new Error(problems.join('; '));
    passed++;
    console.log(`ok   ${s.name}`);
  } catch (e) {
    failed++;
    console.log(`FAIL ${s.name}: ${e.message.split('\n').slice(0, 3).join(' / ')}`);
    try {
      await page.screenshot({ path: join(outDir, `${s.name}.FAILED.png`), omitBackground: true });
    } catch {
      // A page that ended cannot be photographed; the failure above is what counts.
    }
  } finally {
    await page.close();
    if (context !== shared) await context.close();
  }
}

// Scenarios that measure real time run first, one at a time, before the others load the machine.
for (const s of queue.filter((x) => x.alone)) await runOne(null, s);
queue.splice(0, queue.length, ...queue.filter((x) => !x.alone));
const nWorkers = queue.length ? Math.max(1, Math.min(4, Math.floor(availableParallelism() / 2), queue.length)) : 0;
const workers = Array.from({ length: nWorkers }, async () => {
  const t = Date.now();
  const context = await launch();
  if (process.env.SCREENS_DEBUG) console.log(`  browser up in ${Date.now() - t} ms`);
  try {
    while (queue.length) await runOne(context, queue.shift());
  } finally {
    await context.close();
  }
});
await Promise.all(workers);
server.close();
for (const dir of userDataDirs) rmSync(dir, { recursive: true, force: true });
console.log(`screens: ${((Date.now() - started) / 1000).toFixed(1)} s, written to ui/screenshots/`);
console.log(`screens: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
