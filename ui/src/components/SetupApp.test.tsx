import { StrictMode } from 'react';
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { MotionGlobalConfig } from 'framer-motion';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { NO_BRIDGE_MESSAGE } from '../bridge';
import { chimes } from '../test/chimes';
import { dep, install, makeBridge, makePlan, reject, runningInstall, type FakeBridge } from '../test/fakeBridge';
import type { InstallOptions, SetupPlan } from '../types';
import { resetIntroForTests } from '../hooks/useIntro';
import { SetupApp } from './SetupApp';

vi.mock('../sound', async (original) => (await import('../test/chimes')).countedSound(original));

const REFUSAL =
  'a pasta C:\\Users\\ana\\AppData\\Local\\Programs\\Vantorin já contém outros arquivos; escolha uma pasta vazia, nova ou de uma instalação do Vantorin';
const HINT = 'Gere o setup com scripts/build-installer.ps1 e rode o exe resultante.';
const flush = () => act(async () => {});

// The motion itself is checked in Chromium (npm run test:screens); here it completes at once.
MotionGlobalConfig.skipAnimations = true;

beforeEach(() => {
  chimes.done = chimes.error = chimes.intro = 0;
  resetIntroForTests();
});

function start(plan: SetupPlan | ReturnType<typeof reject>, extra: Record<string, unknown> = {}): FakeBridge {
  const b = install(makeBridge({ setup_plan: plan, self_update_check: null, ...extra }));
  render(
    <StrictMode>
      <SetupApp />
    </StrictMode>,
  );
  return b;
}

const subtitle = () => document.querySelector('header span:nth-of-type(2)')!.textContent;
const rowStatuses = () =>
  [...document.querySelectorAll('[data-step-status]')].map((r) => [
    r.querySelector('span.font-medium')!.textContent,
    r.getAttribute('data-step-status'),
  ]);
const ev = (b: FakeBridge, name: string, payload: unknown) => act(() => b.emit(name, payload));

async function toProgress(b: FakeBridge, clickThrough = true) {
  await screen.findByRole('heading', { name: /Bem-vindo|Atualizar|Modificar|Aplicar/ });
  if (clickThrough) {
    fireEvent.click(screen.getByRole('button', { name: /^(Instalar|Atualizar|Modificar|Aplicar correção)$/ }));
    await screen.findByText('Opções de instalação');
    fireEvent.click(screen.getByRole('button', { name: 'Instalar agora' }));
    await screen.findByText(/^(Instalando|Atualizando|Modificando) o Vantorin$/);
  }
  return b;
}

describe('start-up', () => {
  it('subscribes to the five events before asking for the plan, then the update check', async () => {
    const b = start(makePlan());
    await screen.findByText('Bem-vindo ao Vantorin');
    // The intro's show_window runs alongside, in no set order with these.
    const first = b.order.filter((call) => call !== 'invoke:show_window').slice(0, 7);
    expect(first.slice(0, 5)).toEqual([
      'listen:setup://step',
      'listen:setup://progress',
      'listen:setup://log',
      'listen:setup://done',
      'listen:setup://error',
    ]);
    expect(first[5]).toBe('invoke:setup_plan');
    expect(first[6]).toBe('invoke:self_update_check');
    expect(b.order).not.toContain('invoke:get_mode');
    // the closing fade listens with the bridge directly
    expect(b.listenerCount('app://closing')).toBe(1);
    expect(subtitle()).toBe('Setup · v2.0.1');
  });

  it('a failed plan: the error text unchanged, the hint, subtitle "Setup"', async () => {
    start(reject('payload corrompido (magic inválido)'));
    await screen.findByText('payload corrompido (magic inválido)');
    screen.getByText(HINT);
    expect(subtitle()).toBe('Setup');
  });

  it('no bridge: the page error on the boot view; the intro still plays', async () => {
    render(<SetupApp />);
    await screen.findByText(NO_BRIDGE_MESSAGE);
    screen.getByText(HINT);
    await waitFor(() => expect(chimes.intro).toBe(1));
  });

  it('the intro: show_window, then the chime after two frames, once per page load', async () => {
    const b = start(makePlan());
    await waitFor(() => expect(chimes.intro).toBe(1));
    expect(b.callsOf('show_window')).toHaveLength(1);
    await waitFor(() => expect(screen.queryByTestId('intro')).toBeNull(), { timeout: 4000 });
    expect(chimes.intro).toBe(1);
  });

  it('a failing show_window is ignored', async () => {
    start(makePlan(), { show_window: reject('x') });
    await waitFor(() => expect(chimes.intro).toBe(1));
  });

  it('removal mode opens on the confirmation and never shows welcome', async () => {
    start(makePlan({ mode: 'uninstall', origin: 'C:\\V', existing: { dir: 'C:\\V', version: '2.0.1', fix: 0 } }));
    await screen.findByText('Remover o Vantorin?');
    expect(screen.queryByText(/Bem-vindo|Modificar o Vantorin/)).toBeNull();
    expect(subtitle()).toBe('Desinstalar');
  });

  it.each([
    [{ existing: { dir: 'C:\\V', version: '2.0.1', fix: 0 } }, 'Modificar · v2.0.1'],
    [{ app_fix: 4, existing: { dir: 'C:\\V', version: '2.0.1', fix: 0 } }, 'Modificar · v2.0.1'],
    [{ existing: { dir: 'C:\\V', version: '1.0.0', fix: 0 } }, 'Atualizar · v2.0.1'],
  ])('subtitle %#', async (over, text) => {
    start(makePlan(over));
    await waitFor(() => expect(subtitle()).toBe(text));
  });

  it('a self-update offer that arrives later shows the banner; a failed check shows none', async () => {
    let answer: (v: unknown) => void = () => {};
    start(makePlan(), { self_update_check: () => new Promise((r) => (answer = r)) });
    await screen.findByText('Bem-vindo ao Vantorin');
    expect(screen.queryByText(/desatualizado/)).toBeNull();
    await act(async () => answer({ version: '2.0.1', fix: 1, url: 'u', sha256: 's', notes: null }));
    await screen.findByText(/Este instalador está desatualizado/);
  });

  it('a rejected update check counts as null', async () => {
    start(makePlan(), { self_update_check: reject('x') });
    await screen.findByText('Bem-vindo ao Vantorin');
    await flush();
    expect(screen.queryByText(/desatualizado/)).toBeNull();
  });

  it('the browser\'s reload key is cancelled while the page is up', async () => {
    start(makePlan());
    await screen.findByText('Bem-vindo ao Vantorin');
    const f5 = () => {
      const e = new KeyboardEvent('keydown', { key: 'F5', bubbles: true, cancelable: true });
      screen.getByRole('button', { name: 'Instalar' }).dispatchEvent(e);
      return e.defaultPrevented;
    };
    expect(f5()).toBe(true);
  });

  it('teardown unlistens every subscription', async () => {
    const b = start(makePlan());
    await screen.findByText('Bem-vindo ao Vantorin');
    cleanup(); // takes the app down
    await flush();
    for (const n of ['setup://step', 'setup://progress', 'setup://log', 'setup://done', 'setup://error', 'app://closing'])
      expect(b.listenerCount(n)).toBe(0);
  });
});

describe('the install run', () => {
  it('options go to start_install; rows follow the options; events fill rows, percent and log', async () => {
    const b = await toProgress(start(makePlan({ deps: [dep('node', true, 'v22'), dep('gh', false)] })));
    const call = b.callsOf('start_install')[0];
    expect(call.args).toEqual({
      opts: {
        install_dir: 'C:\\Users\\ana\\AppData\\Local\\Programs\\Vantorin',
        desktop_shortcut: true,
        add_to_path: true,
        kill_running: true,
        install_node: false,
        install_gh: true,
      },
    });
    expect(rowStatuses().map((r) => r[0])).toEqual([
      'Microsoft WebView2',
      'Git',
      'Claude Code CLI',
      'GitHub CLI',
      'Vantorin (app)',
      'Atalhos',
      'Comando do terminal (PATH)',
      'Desinstalador + registro',
    ]);
    expect(screen.getByTestId('overall-pct').textContent).toBe('0%');
    screen.getByText('aguardando eventos…');

    await ev(b, 'setup://step', { detail: 'já presente', id: 'webview2', status: 'skipped' });
    await ev(b, 'setup://step', { detail: null, id: 'git', status: 'ok' });
    await ev(b, 'setup://step', { detail: null, id: 'payload', status: 'running' });
    await ev(b, 'setup://progress', { msg: null, pct: 42.0, step: 'payload' });
    await ev(b, 'setup://log', { line: 'olá', step: 'git', stream: 'info', ts: 0 });
    // (1 + 1 + 0.42) / 8 = 30.25 → 30
    expect(screen.getByTestId('overall-pct').textContent).toBe('30%');
    screen.getByText('42%');
    screen.getByText('já presente');
    await screen.findByText('olá');
    expect(rowStatuses()[4]).toEqual(['Vantorin (app)', 'running']);

    // null pct: the running row counts 0.35 and shimmers
    await ev(b, 'setup://progress', { msg: null, pct: null, step: 'payload' });
    expect(screen.getByTestId('overall-pct').textContent).toBe('29%');
    screen.getByTestId('step-shimmer');
  });

  it('a second step event replaces status and detail; null clears the detail', async () => {
    const b = await toProgress(start(makePlan()));
    await ev(b, 'setup://step', { detail: 'baixando', id: 'git', status: 'running' });
    screen.getByText('baixando');
    await ev(b, 'setup://step', { detail: null, id: 'git', status: 'ok' });
    expect(screen.queryByText('baixando')).toBeNull();
    expect(rowStatuses()[1]).toEqual(['Git', 'ok']);
  });

  it('events of steps no row shows are stored and not displayed', async () => {
    const b = await toProgress(start(makePlan({ deps: [dep('node', true), dep('gh', true)] })));
    await ev(b, 'setup://step', { detail: 'nope', id: 'remove_app', status: 'failed' });
    expect(screen.queryByText('nope')).toBeNull();
    expect(screen.getByTestId('overall-pct').textContent).toBe('0%');
  });

  it('the 501st log line drops the oldest: exactly 500 remain, the newest last (strict mode adds each once)', async () => {
    const b = await toProgress(start(makePlan()));
    await act(() => {
      for (let i = 1; i <= 501; i++) b.emit('setup://log', { line: `linha ${i}`, step: 'git', stream: 'stdout', ts: i });
    });
    await screen.findByText('linha 501');
    // Scrolled away from the bottom, the view draws every line it keeps.
    const view = screen.getByTestId('log-view');
    Object.defineProperty(view, 'scrollHeight', { configurable: true, get: () => 9000 });
    fireEvent.scroll(view);
    const lines = [...view.children].map((c) => c.lastElementChild!.textContent);
    expect(lines).toHaveLength(500);
    expect(lines[0]).toBe('linha 2');
    expect(lines[499]).toBe('linha 501');
  });

  it('"setup://done" switches to done from any screen, even options', async () => {
    const b = start(makePlan());
    await screen.findByText('Bem-vindo ao Vantorin');
    fireEvent.click(screen.getByRole('button', { name: 'Instalar' }));
    await screen.findByText('Opções de instalação');
    await ev(b, 'setup://done', { elapsedMs: 59999, installDir: 'C:\\X', ok: true, warnings: [] });
    await screen.findByText('Vantorin instalado');
    screen.getByText('60.0s');
    await waitFor(() => expect(chimes.done).toBe(1));
    // A double click, then the other button: one finish, the first one.
    const launch = screen.getByRole('button', { name: 'Abrir Vantorin' });
    fireEvent.click(launch);
    fireEvent.click(launch);
    fireEvent.click(screen.getByRole('button', { name: 'Concluir' }));
    expect(b.callsOf('finish').map((c) => c.args)).toEqual([{ launch: true }]);
  });

  it('"Voltar" discards the options screen state', async () => {
    const b = start(makePlan(), { pick_install_dir: 'D:\\Apps' });
    await screen.findByText('Bem-vindo ao Vantorin');
    fireEvent.click(screen.getByRole('button', { name: 'Instalar' }));
    await screen.findByText('Opções de instalação');
    fireEvent.click(screen.getByRole('button', { name: 'Alterar…' }));
    await screen.findByText('D:\\Apps\\Vantorin');
    fireEvent.click(screen.getByRole('button', { name: 'Voltar' }));
    await screen.findByText('Bem-vindo ao Vantorin');
    fireEvent.click(screen.getByRole('button', { name: 'Instalar' }));
    await screen.findByText('Opções de instalação');
    screen.getByText('C:\\Users\\ana\\AppData\\Local\\Programs\\Vantorin');
    expect(b.callsOf('pick_install_dir')).toHaveLength(1);
  });

  it('a refused start shows the strip and the chime; retry sends the same options, clears rows and error, keeps logs', async () => {
    const b = start(makePlan(), { start_install: reject('instalação já em andamento') });
    await toProgress(b);
    await screen.findByText('instalação já em andamento');
    expect(chimes.error).toBe(1);
    // the failure's step ("payload") marks no row
    expect(rowStatuses().every(([, s]) => s === 'pending')).toBe(true);

    b.answer('start_install', null);
    await ev(b, 'setup://step', { detail: null, id: 'git', status: 'ok' });
    await ev(b, 'setup://progress', { msg: null, pct: 10, step: 'payload' });
    await ev(b, 'setup://log', { line: 'mantida', step: 'git', stream: 'stdout', ts: 5 });
    await screen.findByText('mantida');
    fireEvent.click(screen.getByRole('button', { name: 'Tentar novamente' }));
    await flush();
    const calls = b.callsOf('start_install');
    expect(calls).toHaveLength(2);
    expect(calls[1].args).toEqual(calls[0].args);
    expect(screen.queryByText('instalação já em andamento')).toBeNull();
    expect(rowStatuses().every(([, s]) => s === 'pending')).toBe(true);
    expect(screen.getByTestId('overall-pct').textContent).toBe('0%');
    screen.getByText('mantida');
  });

  it.each([
    ['a refusal', (b: FakeBridge) => b.answer('start_install', reject(REFUSAL))],
    ['a fatal step', () => {}],
  ])('after %s "Voltar" goes back to the options with the choices kept; the next start sends the new ones', async (_, arrange) => {
    const b = start(makePlan(), { pick_install_dir: 'D:\\Apps' });
    arrange(b);
    await screen.findByText('Bem-vindo ao Vantorin');
    fireEvent.click(screen.getByRole('button', { name: 'Instalar' }));
    await screen.findByText('Opções de instalação');
    fireEvent.click(screen.getByLabelText('Atalho na Área de trabalho'));
    fireEvent.click(screen.getByRole('button', { name: 'Instalar agora' }));
    await screen.findByText('Instalando o Vantorin');
    await flush();
    if (!screen.queryByRole('alert')) await ev(b, 'setup://error', { logTail: [], message: REFUSAL, step: 'shortcuts' });
    const strip = await screen.findByRole('alert');
    expect(strip.textContent).toContain(REFUSAL);
    fireEvent.click(within(strip).getByRole('button', { name: 'Voltar' }));
    await screen.findByText('Opções de instalação');
    expect((screen.getByLabelText('Atalho na Área de trabalho') as HTMLInputElement).checked).toBe(false);
    screen.getByText('C:\\Users\\ana\\AppData\\Local\\Programs\\Vantorin');
    fireEvent.click(screen.getByRole('button', { name: 'Alterar…' }));
    await screen.findByText('D:\\Apps\\Vantorin');
    b.answer('start_install', null);
    fireEvent.click(screen.getByRole('button', { name: 'Instalar agora' }));
    await screen.findByText('Instalando o Vantorin');
    expect(screen.queryByRole('alert')).toBeNull();
    const calls = b.callsOf('start_install').map((c) => (c.args as { opts: InstallOptions }).opts);
    expect(calls).toHaveLength(2);
    expect(calls[1]).toEqual({ ...calls[0], install_dir: 'D:\\Apps\\Vantorin' });
    expect(calls[0].desktop_shortcut).toBe(false);
  });

  it('a removal offers no "Voltar"', async () => {
    const b = start(makePlan({ mode: 'uninstall', origin: 'C:\\V', existing: { dir: 'C:\\V', version: '2.0.1', fix: 0 } }));
    await screen.findByText('Remover o Vantorin?');
    fireEvent.click(screen.getByRole('button', { name: 'Remover' }));
    await ev(b, 'setup://error', { logTail: [], message: 'falhou', step: 'remove_app' });
    const strip = await screen.findByRole('alert');
    expect(within(strip).queryByRole('button', { name: 'Voltar' })).toBeNull();
  });

  it('a failed step: red row, error strip, chime', async () => {
    const b = await toProgress(start(makePlan()));
    await ev(b, 'setup://step', { detail: 'Acesso negado. (os error 5)', id: 'shortcuts', status: 'failed' });
    await ev(b, 'setup://error', { logTail: [], message: 'Acesso negado. (os error 5)', step: 'shortcuts' });
    expect(screen.getAllByText('Acesso negado. (os error 5)')).toHaveLength(2);
    expect(chimes.error).toBe(1);
    screen.getByRole('button', { name: 'Tentar novamente' });
  });

  it.each([
    [{ existing: { dir: 'C:\\V', version: '2.0.1', fix: 0 } }, 'Modificando o Vantorin'],
    [{ existing: { dir: 'C:\\V', version: '1.0.0', fix: 0 } }, 'Atualizando o Vantorin'],
    [{}, 'Instalando o Vantorin'],
  ])('progress title %#', async (over, title) => {
    await toProgress(start(makePlan(over)));
    screen.getByText(title);
  });
});

describe('a page loaded while a run goes on (a reload, a render process that came back)', () => {
  it('shows that run: its progress screen, its rows as they stand, the log from then on; no second run', async () => {
    // An event sent before the plan's answer is newer than the record for its step.
    let answerPlan: (plan: SetupPlan) => void = () => {};
    const b = start(makePlan(), { setup_plan: () => new Promise((r) => (answerPlan = r)) });
    await flush();
    await ev(b, 'setup://step', { detail: '1.0.88', id: 'claude', status: 'ok' });
    await act(async () => answerPlan(makePlan({ run: runningInstall({ install_node: true }) })));
    await screen.findByText('Instalando o Vantorin');
    expect(screen.queryByText(/Bem-vindo|Opções de instalação/)).toBeNull();
    expect(rowStatuses()).toEqual([
      ['Microsoft WebView2', 'skipped'],
      ['Git', 'ok'],
      ['Claude Code CLI', 'ok'],
      ['Node.js LTS', 'pending'],
      ['Vantorin (app)', 'pending'],
      ['Atalhos', 'pending'],
      ['Comando do terminal (PATH)', 'pending'],
      ['Desinstalador + registro', 'pending'],
    ]);
    screen.getByText('já presente');
    expect(screen.getByTestId('overall-pct').textContent).toBe('38%'); // 3 of 8
    screen.getByText('aguardando eventos…');
    expect(screen.queryByRole('button', { name: /Instalar|Tentar novamente/ })).toBeNull();

    await ev(b, 'setup://step', { detail: null, id: 'node', status: 'running' });
    await ev(b, 'setup://log', { line: 'depois do recarregamento', step: 'node', stream: 'stdout', ts: 5 });
    await screen.findByText('depois do recarregamento');
    expect(rowStatuses()[3]).toEqual(['Node.js LTS', 'running']);
    await ev(b, 'setup://done', { elapsedMs: 1000, installDir: 'C:\\V', ok: true, warnings: [] });
    await screen.findByText('Vantorin instalado');
    expect(b.callsOf('start_install')).toHaveLength(0);
  });

  it.each([
    ['a removal going', { ...runningInstall(), kind: 'removal', options: { remove_user_data: false }, steps: [] }, 'Removendo o Vantorin'],
    ['an ended run', runningInstall({}, { done: { elapsedMs: 2500, installDir: 'C:\\V', ok: true, warnings: [] } }), 'Vantorin instalado'],
    ['a failed run', runningInstall({}, { error: { logTail: [], message: 'criando atalho: negado', step: 'shortcuts' } }), 'criando atalho: negado'],
  ])('%s shows as it stands', async (_, record, text) => {
    const mode = record.kind === 'removal' ? 'uninstall' : 'install';
    start(makePlan({ mode, origin: mode === 'uninstall' ? 'C:\\V' : null, run: record as SetupPlan['run'] }));
    await screen.findByText(text);
    expect(screen.queryByText(/Bem-vindo|Remover o Vantorin\?/)).toBeNull();
  });
});

describe('the removal run', () => {
  const removal = makePlan({
    mode: 'uninstall',
    origin: 'C:\\V',
    existing: { dir: 'C:\\V', version: '2.0.1', fix: 0 },
  });

  it('ticked data box sends true; a retried removal sends false', async () => {
    const b = start(removal);
    await screen.findByText('Remover o Vantorin?');
    fireEvent.click(screen.getByText('Também apagar meus dados e configurações'));
    fireEvent.click(screen.getByRole('button', { name: 'Remover' }));
    await screen.findByText('Removendo o Vantorin');
    expect(rowStatuses().map((r) => r[0])).toEqual([
      'Fechar o Vantorin',
      'Atalhos',
      'Comando do terminal (PATH)',
      'Registro do Windows',
      'Arquivos do app',
      'Seus dados e configurações',
    ]);
    await ev(b, 'setup://error', { logTail: [], message: 'falhou', step: 'remove_app' });
    fireEvent.click(screen.getByRole('button', { name: 'Tentar novamente' }));
    await flush();
    expect(b.callsOf('start_uninstall').map((c) => c.args)).toEqual([
      { opts: { remove_user_data: true } },
      { opts: { remove_user_data: false } },
    ]);
  });

  it('a refused removal shows its text; done after removal offers only "Fechar"', async () => {
    const b = start(removal, { start_uninstall: reject('nenhuma instalação do Vantorin encontrada para remover') });
    await screen.findByText('Remover o Vantorin?');
    fireEvent.click(screen.getByRole('button', { name: 'Remover' }));
    await screen.findByText('nenhuma instalação do Vantorin encontrada para remover');
    expect(chimes.error).toBe(1);
    await ev(b, 'setup://done', { elapsedMs: 1000, installDir: 'C:\\V', ok: true, warnings: [] });
    await screen.findByText('Vantorin removido');
    fireEvent.click(screen.getAllByRole('button', { name: 'Fechar' }).find((x) => !x.title)!);
    expect(b.callsOf('finish').at(-1)!.args).toEqual({ launch: false });
  });

  it('"Cancelar" asks the window to close', async () => {
    const b = start(removal);
    await screen.findByText('Remover o Vantorin?');
    fireEvent.click(screen.getByRole('button', { name: 'Cancelar' }));
    expect(b.windowCalls).toEqual(['close']);
  });
});

describe('closing', () => {
  it('"app://closing" fades the shell out from the moment it came; a second event changes nothing', async () => {
    const fades: { keyframes: Keyframe[]; options: KeyframeAnimationOptions; startTime: number | null }[] = [];
    const animate = vi.fn(function (this: HTMLElement, keyframes: Keyframe[], options: KeyframeAnimationOptions) {
      const fade = { keyframes, options, startTime: null as number | null };
      fades.push(fade);
      return fade as unknown as Animation;
    });
    HTMLElement.prototype.animate = animate as unknown as HTMLElement['animate'];
    try {
      const b = start(makePlan());
      await screen.findByText('Bem-vindo ao Vantorin');
      await waitFor(() => expect(screen.queryByTestId('intro')).toBeNull(), { timeout: 4000 });
      const before = performance.now();
      await ev(b, 'app://closing', null);
      await ev(b, 'app://closing', null);
      expect(fades).toHaveLength(1);
      expect(animate.mock.contexts[0]).toBe(screen.getByTestId('shell'));
      const [fade] = fades;
      expect(fade.keyframes.at(-1)).toEqual({ opacity: '0', transform: 'translateY(10px) scale(0.96)' });
      expect(fade.options).toMatchObject({ duration: 180, easing: 'cubic-bezier(0.42, 0, 1, 1)' });
      expect(fade.startTime).toBeGreaterThanOrEqual(before);
      expect(fade.startTime).toBeLessThanOrEqual(performance.now());
    } finally {
      delete (HTMLElement.prototype as Partial<HTMLElement>).animate;
    }
  });
});
