import { describe, expect, it } from 'vitest';
import {
  appendLog,
  appendLogs,
  bannerPieces,
  buildInstallOptions,
  buildRows,
  INSTALL_ROWS,
  elapsedText,
  findDep,
  folderFromPick,
  initialChoices,
  LOG_LIMIT,
  logColor,
  logTime,
  overallPercent,
  progressTitle,
  shouldFollow,
  subtitleFor,
  welcomeCase,
  welcomeTexts,
} from './logic';
import { dep, makePlan } from './test/fakeBridge';
import type { LogEvent, LogStream, StepRecords, StepStatus } from './types';

const ex = (version: string, fix = 0) => ({ dir: 'C:\\Vantorin', version, fix });

describe('welcome cases', () => {
  it.each([
    // [name, plan overrides, case, headline, button, body, tag]
    [
      'install: no installation',
      {},
      'install',
      'Bem-vindo ao Vantorin',
      'Instalar',
      'Seu squad de agentes de código. O instalador vai preparar tudo: dependências, o app e a integração com o Windows — com progresso ao vivo.',
      'v2.0.1 · Windows · instalação por usuário (sem admin)',
    ],
    [
      'fix: same version, build fix 2 over installed 0',
      { app_fix: 2, existing: ex('2.0.1', 0) },
      'fix',
      'Aplicar correção',
      'Aplicar correção',
      'A correção 2 da versão 2.0.1 está pronta para ser aplicada (você tem a versão base). O app é substituído no lugar — suas configurações e sessões são preservadas.',
      'v2.0.1 · correção 2 · Windows · instalação por usuário (sem admin)',
    ],
    [
      'fix: installed fix 1 named',
      { app_fix: 3, existing: ex('2.0.1', 1) },
      'fix',
      'Aplicar correção',
      'Aplicar correção',
      'A correção 3 da versão 2.0.1 está pronta para ser aplicada (você tem a correção 1). O app é substituído no lugar — suas configurações e sessões são preservadas.',
      'v2.0.1 · correção 3 · Windows · instalação por usuário (sem admin)',
    ],
    [
      'modify: same version, build fix 1 below installed 3',
      { app_fix: 1, existing: ex('2.0.1', 3) },
      'modify',
      'Modificar o Vantorin',
      'Modificar',
      'Você já está na versão 2.0.1 (correção 1). Ajuste os componentes (atalhos, comando do terminal, dependências opcionais) ou reinstale o app — suas configurações e sessões são preservadas.',
      'v2.0.1 · correção 1 instalada · Windows · sem admin',
    ],
    [
      'modify: same version and fix 0',
      { existing: ex('2.0.1', 0) },
      'modify',
      'Modificar o Vantorin',
      'Modificar',
      'Você já está na versão 2.0.1. Ajuste os componentes (atalhos, comando do terminal, dependências opcionais) ou reinstale o app — suas configurações e sessões são preservadas.',
      'v2.0.1 instalada · Windows · sem admin',
    ],
    [
      'update: older installation',
      { existing: ex('1.9.4', 2) },
      'update',
      'Atualizar o Vantorin',
      'Atualizar',
      'A versão 2.0.1 vai substituir a instalação atual (1.9.4). Suas configurações e sessões são preservadas.',
      'v2.0.1 · Windows · instalação por usuário (sem admin)',
    ],
    [
      'update: a higher installed version is not ordered',
      { existing: ex('3.0.0') },
      'update',
      'Atualizar o Vantorin',
      'Atualizar',
      'A versão 2.0.1 vai substituir a instalação atual (3.0.0). Suas configurações e sessões são preservadas.',
      'v2.0.1 · Windows · instalação por usuário (sem admin)',
    ],
    [
      'update: empty installed version',
      { existing: ex('') },
      'update',
      'Atualizar o Vantorin',
      'Atualizar',
      'A versão 2.0.1 vai substituir a instalação atual (desconhecida). Suas configurações e sessões são preservadas.',
      'v2.0.1 · Windows · instalação por usuário (sem admin)',
    ],
    [
      'versions compare as texts: 2.0.1 is not 2.0.01',
      { existing: ex('2.0.01') },
      'update',
      'Atualizar o Vantorin',
      'Atualizar',
      'A versão 2.0.1 vai substituir a instalação atual (2.0.01). Suas configurações e sessões são preservadas.',
      'v2.0.1 · Windows · instalação por usuário (sem admin)',
    ],
  ])('%s', (_name, over, kind, headline, button, body, tag) => {
    const plan = makePlan(over);
    expect(welcomeCase(plan)).toBe(kind);
    expect(welcomeTexts(plan)).toEqual({ kind, headline, body, button, tag });
  });

  it('banner pieces, with and without a fix', () => {
    expect(bannerPieces({ version: '2.0.2', fix: 4 })).toEqual([
      { text: 'Este instalador está desatualizado — a ' },
      { text: 'correção 4', bold: true },
      { text: ' da versão ' },
      { text: 'v2.0.2', bold: true },
      { text: ' está disponível no servidor.' },
    ]);
    expect(
      bannerPieces({ version: '2.1.0', fix: 0 })
        .map((p) => p.text)
        .join(''),
    ).toBe('Este instalador está desatualizado — a versão v2.1.0 está disponível no servidor.');
  });
});

describe('subtitle and progress title', () => {
  it.each([
    ['no plan', null, 'Setup'],
    ['removal', makePlan({ mode: 'uninstall', existing: ex('2.0.1') }), 'Desinstalar'],
    ['same version', makePlan({ existing: ex('2.0.1') }), 'Modificar · v2.0.1'],
    ['same version with a pending fix', makePlan({ app_fix: 5, existing: ex('2.0.1', 0) }), 'Modificar · v2.0.1'],
    ['other version', makePlan({ existing: ex('1.0.0') }), 'Atualizar · v2.0.1'],
    ['fresh install', makePlan(), 'Setup · v2.0.1'],
  ])('subtitle: %s', (_n, plan, text) => {
    expect(subtitleFor(plan)).toBe(text);
  });

  it.each([
    ['removing', 'removing', makePlan({ mode: 'uninstall', existing: ex('2.0.1') }), 'Removendo o Vantorin'],
    ['same version', 'install', makePlan({ existing: ex('2.0.1') }), 'Modificando o Vantorin'],
    ['other version', 'install', makePlan({ existing: ex('1.2.3') }), 'Atualizando o Vantorin'],
    ['fresh', 'install', makePlan(), 'Instalando o Vantorin'],
  ] as const)('title: %s', (_n, screen, plan, text) => {
    expect(progressTitle(screen, plan)).toBe(text);
  });
});

describe('options', () => {
  it('a later entry with the same id counts; a missing one is not found', () => {
    const deps = [dep('node', true, 'v20'), dep('node', false)];
    expect(findDep(deps, 'node')?.found).toBe(false);
    expect(findDep(deps, 'gh')).toBeUndefined();
  });

  it.each([
    // [node found, gh found, node ticked, gh ticked, install_node, install_gh]
    [false, false, true, true, true, true],
    [false, false, false, true, false, true],
    [false, false, true, false, true, false],
    [true, false, true, true, false, true],
    [false, true, true, true, true, false],
    [true, true, true, true, false, false],
  ])('node found %s, gh found %s, ticked %s/%s → %s/%s', (nodeFound, ghFound, nodeOn, ghOn, wantNode, wantGh) => {
    const plan = makePlan({ deps: [dep('git', true), dep('claude', true), dep('node', nodeFound), dep('gh', ghFound)] });
    const c = { ...initialChoices(plan), node: nodeOn, gh: ghOn };
    const opts = buildInstallOptions(plan, c);
    expect(opts.install_node).toBe(wantNode);
    expect(opts.install_gh).toBe(wantGh);
  });

  it('initial choices: ticked unless found; the folder from the plan', () => {
    const plan = makePlan({ deps: [dep('node', true, null)] });
    expect(initialChoices(plan)).toEqual({
      folder: plan.default_dir,
      desktop: true,
      path: true,
      node: false,
      gh: true,
      kill: true,
    });
  });

  it('install options keep their key order and always send kill_running', () => {
    const plan = makePlan({ app_running: false });
    const opts = buildInstallOptions(plan, initialChoices(plan));
    expect(Object.keys(opts)).toEqual([
      'install_dir',
      'desktop_shortcut',
      'add_to_path',
      'kill_running',
      'install_node',
      'install_gh',
    ]);
    expect(opts.kill_running).toBe(true);
  });

  it.each([
    [null, null],
    ['', null],
    [42, null],
    ['D:\\Apps', 'D:\\Apps\\Vantorin'],
    ['D:\\Apps\\VANTORIN', 'D:\\Apps\\VANTORIN'],
    ['D:\\Apps\\MyVantorin', 'D:\\Apps\\MyVantorin'],
    ['D:\\Apps\\vantorin', 'D:\\Apps\\vantorin'],
    ['D:\\Vantorin\\apps', 'D:\\Vantorin\\apps\\Vantorin'],
    ['E:\\', 'E:\\\\Vantorin'],
  ])('folder picker answer %j gives %j', (answer, folder) => {
    expect(folderFromPick(answer)).toBe(folder);
  });
});

describe('rows', () => {
  const ids = (r: { id: string }[]) => r.map((x) => x.id);
  const opts = (node: boolean, gh: boolean) => ({
    install_dir: 'C:\\V',
    desktop_shortcut: true,
    add_to_path: true,
    kill_running: true,
    install_node: node,
    install_gh: gh,
  });

  it.each([
    ['no plan', null, null, []],
    [
      'both optional tools',
      makePlan(),
      opts(true, true),
      ['webview2', 'git', 'claude', 'node', 'gh', 'payload', 'shortcuts', 'path', 'registry'],
    ],
    ['neither', makePlan(), opts(false, false), ['webview2', 'git', 'claude', 'payload', 'shortcuts', 'path', 'registry']],
    ['node only', makePlan(), opts(true, false), ['webview2', 'git', 'claude', 'node', 'payload', 'shortcuts', 'path', 'registry']],
    ['before any install', makePlan(), null, ['webview2', 'git', 'claude', 'payload', 'shortcuts', 'path', 'registry']],
    [
      'removal',
      makePlan({ mode: 'uninstall' }),
      opts(true, true),
      ['close_app', 'remove_shortcuts', 'remove_path', 'remove_registry', 'remove_app', 'remove_data'],
    ],
  ] as const)('%s', (_n, plan, last, want) => {
    expect(ids(buildRows(plan, last))).toEqual(want);
  });

  it('labels', () => {
    expect(buildRows(makePlan(), opts(true, true)).map((r) => r.label)).toEqual([
      'Microsoft WebView2',
      'Git',
      'Claude Code CLI',
      'Node.js LTS',
      'GitHub CLI',
      'Vantorin (app)',
      'Atalhos',
      'Comando do terminal (PATH)',
      'Desinstalador + registro',
    ]);
    expect(buildRows(makePlan({ mode: 'uninstall' }), null).map((r) => r.label)).toEqual([
      'Fechar o Vantorin',
      'Atalhos',
      'Comando do terminal (PATH)',
      'Registro do Windows',
      'Arquivos do app',
      'Seus dados e configurações',
    ]);
  });
});

describe('overall percentage', () => {
  // Row i is the installation step INSTALL_ROWS[i]: webview2, git, claude, node, gh, payload, …
  const rows = (n: number) => INSTALL_ROWS.slice(0, n);
  const st = (...statuses: string[]): StepRecords =>
    Object.fromEntries(statuses.map((s, i) => [INSTALL_ROWS[i].id, { status: s as StepStatus, detail: null }]));

  it.each([
    ['no rows', 0, {}, {}, 0],
    ['all pending', 9, {}, {}, 0],
    ['3 finished, one at 50, 5 pending (38.9)', 9, st('ok', 'skipped', 'failed', 'running'), { node: 50 }, 39],
    ['3 finished, one at null, 5 pending (37.2)', 9, st('ok', 'skipped', 'failed', 'running'), { node: null }, 37],
    ['running without a progress entry counts 0.35', 9, st('ok', 'skipped', 'failed', 'running'), {}, 37],
    ['halves go upward (12.5)', 8, st('ok'), {}, 13],
    ['halves go upward (62.5)', 8, st('ok', 'ok', 'ok', 'ok', 'ok'), {}, 63],
    ['all ok', 7, st('ok', 'ok', 'ok', 'ok', 'ok', 'ok', 'ok'), {}, 100],
    ['a pct above 100 is capped', 1, st('running'), { webview2: 250 }, 100],
    ['an unknown status counts as pending', 2, st('weird', 'ok'), {}, 50],
    ['a progress entry of a pending row does not count', 2, {}, { webview2: 80 }, 0],
  ])('%s', (_n, n, steps, progress, want) => {
    expect(overallPercent(rows(n), steps, progress)).toBe(want);
  });
});

describe('log buffer', () => {
  const line = (i: number): LogEvent => ({ line: `l${i}`, step: 'git', stream: 'stdout', ts: i });

  it('keeps at most 500 lines, the newest last', () => {
    let logs: LogEvent[] = [];
    for (let i = 1; i <= 500; i++) logs = appendLog(logs, line(i));
    expect(logs).toHaveLength(LOG_LIMIT);
    logs = appendLog(logs, line(501));
    expect(logs).toHaveLength(500);
    expect(logs[0].line).toBe('l2');
    expect(logs[499].line).toBe('l501');
  });

  it.each([
    // lines already there, lines in the batch, first and last line kept
    [0, 3, 'b0', 'b2'],
    [499, 2, 'l1', 'b1'],
    [500, 1, 'l1', 'b0'],
    [500, 700, 'b200', 'b699'],
    [10, 0, 'l0', 'l9'],
  ])('a batch after %i lines: %i appended in order, at most 500 kept', (have, add, first, last) => {
    const logs = Array.from({ length: have }, (_, i) => line(i));
    const batch = Array.from({ length: add }, (_, i) => ({ ...line(i), line: `b${i}` }));
    const out = appendLogs(logs, batch);
    expect(out).toHaveLength(Math.min(500, have + add));
    expect(out[0].line).toBe(first);
    expect(out[out.length - 1].line).toBe(last);
  });

  it('an over-full list is cut to its last 499 before the append', () => {
    const big = Array.from({ length: 700 }, (_, i) => line(i));
    const out = appendLog(big, line(9999));
    expect(out).toHaveLength(500);
    expect(out[0].line).toBe('l201');
    expect(out[499].line).toBe('l9999');
  });

  it.each([
    // [scrollHeight, scrollTop, clientHeight, follows]
    [1000, 870, 100, false], // 30 px above the bottom
    [1000, 880, 100, true], // 20 px above the bottom
    [1000, 877, 100, true], // 23 px
    [1000, 900, 100, true], // at the bottom
    [1000, 0, 100, false], // at the top
    [100, 0, 100, true], // nothing to scroll
  ])('follow: height %d, offset %d, visible %d → %s', (h, top, vis, want) => {
    expect(shouldFollow(h, top, vis)).toBe(want);
  });

  it('follow limit is strict at 24 px', () => {
    expect(shouldFollow(1000, 876, 100)).toBe(false);
    expect(shouldFollow(1000, 876.5, 100)).toBe(true);
  });

  it('stream colours', () => {
    expect(logColor('stderr')).toBe('var(--warn)');
    expect(logColor('info')).toBe('var(--acc)');
    expect(logColor('stdout')).toBe('var(--ink-2)');
    expect(logColor('other' as LogStream)).toBeUndefined();
  });

  it('log time is the local 24-hour time with two digits each', () => {
    const d = new Date(2026, 10, 14, 14, 3, 7, 900);
    expect(logTime(d.getTime())).toBe('14:03:07');
    expect(logTime(new Date(2026, 0, 1, 0, 0, 0).getTime())).toBe('00:00:00');
    const zero = new Date(0);
    const pad = (n: number) => String(n).padStart(2, '0');
    expect(logTime(0)).toBe(`${pad(zero.getHours())}:${pad(zero.getMinutes())}:${pad(zero.getSeconds())}`);
  });
});

describe('elapsed time', () => {
  it.each([
    [0, '0.0'],
    [12345, '12.3'],
    [59999, '60.0'],
    [100, '0.1'],
    [48750, '48.8'],
    [3600000, '3600.0'],
  ])('%d ms → %s', (ms, text) => {
    expect(elapsedText(ms)).toBe(text);
  });
});
