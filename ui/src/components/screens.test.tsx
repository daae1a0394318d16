import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { dep, install, makeBridge, makePlan, reject } from '../test/fakeBridge';
import type { LogLine } from '../hooks/useLog';
import { useSelfUpdate } from '../hooks/useSelfUpdate';
import { logTime } from '../logic';
import type { LogStream, SetupPlan, StepStatus, UpdateInfo } from '../types';
import { CheckOption } from './CheckOption';
import { ConfirmRemoveScreen } from './ConfirmRemoveScreen';
import { DangerButton } from './DangerButton';
import { DoneScreen } from './DoneScreen';
import { LogView } from './LogView';
import { OptionsScreen } from './OptionsScreen';
import { PrimaryButton } from './PrimaryButton';
import { SecondaryButton } from './SecondaryButton';
import { StepIcon } from './StepIcon';
import { StepRow } from './StepRow';
import { TitleBar } from './TitleBar';
import { WelcomeScreen } from './WelcomeScreen';

/** The welcome screen with the self-update download that the page's root holds for it. */
function WelcomeWithUpdate({ plan, selfUpdate }: { plan: SetupPlan; selfUpdate: UpdateInfo }) {
  const update = useSelfUpdate();
  return (
    <WelcomeScreen
      plan={plan}
      selfUpdate={selfUpdate}
      updatePending={update.pending}
      onApplyUpdate={update.apply}
      onContinue={() => {}}
    />
  );
}

const chimes = vi.hoisted(() => ({ done: 0, error: 0, intro: 0 }));
vi.mock('../sound', async (orig) => ({
  ...(await orig<typeof import('../sound')>()),
  chimeDone: () => void chimes.done++,
  chimeError: () => void chimes.error++,
  chimeIntro: () => void chimes.intro++,
}));

const flush = () => act(async () => {});

describe('WelcomeScreen', () => {
  it.each([
    [{}, 'Bem-vindo ao Vantorin', 'Instalar', 'v2.0.1 · Windows · instalação por usuário (sem admin)'],
    [
      { app_fix: 2, existing: { dir: 'C:\\V', version: '2.0.1', fix: 0 } },
      'Aplicar correção',
      'Aplicar correção',
      'v2.0.1 · correção 2 · Windows · instalação por usuário (sem admin)',
    ],
    [
      { app_fix: 1, existing: { dir: 'C:\\V', version: '2.0.1', fix: 3 } },
      'Modificar o Vantorin',
      'Modificar',
      'v2.0.1 · correção 1 instalada · Windows · sem admin',
    ],
    [
      { existing: { dir: 'C:\\V', version: '9.9.9', fix: 0 } },
      'Atualizar o Vantorin',
      'Atualizar',
      'v2.0.1 · Windows · instalação por usuário (sem admin)',
    ],
  ])('case %#: headline, button and tag', (over, headline, button, tag) => {
    const onContinue = vi.fn();
    render(
      <WelcomeScreen
        plan={makePlan(over)}
        selfUpdate={null}
        updatePending={false}
        onApplyUpdate={() => {}}
        onContinue={onContinue}
      />,
    );
    expect(screen.getByRole('heading').textContent).toBe(headline);
    expect(screen.getByText(tag)).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: button }));
    expect(onContinue).toHaveBeenCalledTimes(1);
    expect(screen.queryByText(/desatualizado/)).toBeNull();
  });

  it('the self-update banner: bold pieces, pending label and no installation while pending', async () => {
    const b = install(makeBridge({ self_update_apply: reject('sha256 não confere — download corrompido/adulterado') }));
    const update = { version: '2.0.1', fix: 3, url: 'https://u/s.exe', sha256: 'abc', notes: 'n' };
    render(<WelcomeWithUpdate plan={makePlan()} selfUpdate={update} />);
    const banner = screen.getByText(/Este instalador está desatualizado/);
    expect(banner.textContent).toBe(
      'Este instalador está desatualizado — a correção 3 da versão v2.0.1 está disponível no servidor.',
    );
    expect([...banner.querySelectorAll('strong')].map((s) => s.textContent)).toEqual(['correção 3', 'v2.0.1']);

    let resolveApply: (v: unknown) => void = () => {};
    b.answer('self_update_apply', () => new Promise((r) => (resolveApply = r)));
    const btn = screen.getByRole('button', { name: 'Baixar instalador atualizado' });
    fireEvent.click(btn);
    const pending = screen.getByRole('button', { name: 'baixando instalador novo…' }) as HTMLButtonElement;
    expect(pending.disabled).toBe(true);
    expect((screen.getByRole('button', { name: 'Instalar' }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(pending);
    expect(b.callsOf('self_update_apply')).toEqual([
      { cmd: 'self_update_apply', args: { version: '2.0.1', url: 'https://u/s.exe', sha256: 'abc' } },
    ]);
    resolveApply(null);
    await flush();
    // success: nothing more (the native side closes)
    expect((screen.getByRole('button', { name: 'baixando instalador novo…' }) as HTMLButtonElement).disabled).toBe(true);
  });

  it('a failed download gives the first label back and shows nothing else', async () => {
    install(makeBridge({ self_update_apply: reject('download falhou: x') }));
    const update = { version: '2.1.0', fix: 0, url: 'u', sha256: 's', notes: null };
    render(<WelcomeWithUpdate plan={makePlan()} selfUpdate={update} />);
    expect(screen.getByText(/Este instalador/).textContent).toBe(
      'Este instalador está desatualizado — a versão v2.1.0 está disponível no servidor.',
    );
    fireEvent.click(screen.getByRole('button', { name: 'Baixar instalador atualizado' }));
    await flush();
    const btn = screen.getByRole('button', { name: 'Baixar instalador atualizado' }) as HTMLButtonElement;
    expect(btn.disabled).toBe(false);
    expect((screen.getByRole('button', { name: 'Instalar' }) as HTMLButtonElement).disabled).toBe(false);
    expect(screen.queryByText(/download falhou/)).toBeNull();
  });
});

describe('OptionsScreen', () => {
  const box = (label: string) => screen.getByLabelText(label) as HTMLInputElement;

  it('found tools are unticked and disabled; missing ones ticked; texts', () => {
    const plan = makePlan({
      deps: [dep('git', true, null), dep('claude', false), dep('node', true, null), dep('gh', false)],
    });
    render(<OptionsScreen plan={plan} onBack={() => {}} onInstall={() => {}} />);
    expect(screen.getByRole('heading').textContent).toBe('Opções de instalação');
    screen.getByText('Tudo pode ser mudado depois — o app tem seu próprio verificador de dependências.');
    expect(box('Node.js LTS (opcional)').checked).toBe(false);
    expect(box('Node.js LTS (opcional)').disabled).toBe(true);
    screen.getByText('já instalado (ok)');
    expect(box('GitHub CLI (opcional)').checked).toBe(true);
    expect(box('GitHub CLI (opcional)').disabled).toBe(false);
    screen.getByText('PRs e issues direto pelo squad.');
    expect(box('Atalho na Área de trabalho').checked).toBe(true);
    screen.getByText('O Menu Iniciar sempre recebe um.');
    expect(box('Comando `vantorin` no terminal').checked).toBe(true);
    screen.getByText('Adiciona ao PATH — `vantorin .` abre a pasta atual.');
    // tiles: git found with null version, claude missing
    screen.getByText('instalado');
    screen.getByText('será instalado');
    expect(screen.queryByText('O Vantorin está aberto — fechar automaticamente')).toBeNull();
  });

  it('a found tool shows its version with the version as tooltip; without a version text, "instalado" and no tooltip', () => {
    const plan = makePlan({ deps: [dep('git', true, '2.50.0.windows.1'), dep('claude', true, null)] });
    render(<OptionsScreen plan={plan} onBack={() => {}} onInstall={() => {}} />);
    expect(screen.getByText('2.50.0.windows.1').title).toBe('2.50.0.windows.1');
    expect(screen.getByText('instalado').hasAttribute('title')).toBe(false);
  });

  it('deps without a gh entry: the card is enabled and ticked; hint with version', () => {
    const plan = makePlan({ deps: [dep('node', true, 'v22.11.0')] });
    render(<OptionsScreen plan={plan} onBack={() => {}} onInstall={() => {}} />);
    expect(box('GitHub CLI (opcional)').checked).toBe(true);
    screen.getByText('já instalado (v22.11.0)');
    expect(screen.getAllByText('será instalado')).toHaveLength(2);
  });

  it('sends the options in order; install_node/install_gh only when missing and ticked; kill_running always', () => {
    const onInstall = vi.fn();
    const plan = makePlan({ deps: [dep('node', true, 'v22'), dep('gh', false)], app_running: false });
    render(<OptionsScreen plan={plan} onBack={() => {}} onInstall={onInstall} />);
    fireEvent.click(screen.getByRole('button', { name: 'Instalar agora' }));
    expect(onInstall).toHaveBeenCalledTimes(1);
    const opts = onInstall.mock.calls[0][0];
    expect(Object.entries(opts)).toEqual([
      ['install_dir', plan.default_dir],
      ['desktop_shortcut', true],
      ['add_to_path', true],
      ['kill_running', true],
      ['install_node', false],
      ['install_gh', true],
    ]);
    fireEvent.click(box('GitHub CLI (opcional)'));
    fireEvent.click(box('Atalho na Área de trabalho'));
    fireEvent.click(screen.getByRole('button', { name: 'Instalar agora' }));
    expect(onInstall.mock.calls[1][0]).toMatchObject({ desktop_shortcut: false, install_gh: false, kill_running: true });
  });

  it('the close-app option when the app runs; unticked it sends false', () => {
    const onInstall = vi.fn();
    render(<OptionsScreen plan={makePlan({ app_running: true })} onBack={() => {}} onInstall={onInstall} />);
    screen.getByText('Necessário para substituir o executável durante a atualização.');
    fireEvent.click(box('O Vantorin está aberto — fechar automaticamente'));
    fireEvent.click(screen.getByRole('button', { name: 'Instalar agora' }));
    expect(onInstall.mock.calls[0][0].kill_running).toBe(false);
  });

  it.each([
    ['D:\\Apps', 'D:\\Apps\\Vantorin'],
    ['D:\\Apps\\VANTORIN', 'D:\\Apps\\VANTORIN'],
    ['D:\\Apps\\MyVantorin', 'D:\\Apps\\MyVantorin'],
    [null, 'C:\\Users\\ana\\AppData\\Local\\Programs\\Vantorin'],
    ['', 'C:\\Users\\ana\\AppData\\Local\\Programs\\Vantorin'],
    [reject('boom'), 'C:\\Users\\ana\\AppData\\Local\\Programs\\Vantorin'],
  ])('folder picker answer %j → %s', async (answer, folder) => {
    const b = install(makeBridge({ pick_install_dir: answer }));
    const onInstall = vi.fn();
    render(<OptionsScreen plan={makePlan()} onBack={() => {}} onInstall={onInstall} />);
    fireEvent.click(screen.getByRole('button', { name: 'Alterar…' }));
    await flush();
    expect(b.callsOf('pick_install_dir')).toHaveLength(1);
    expect(screen.getByTitle(folder)).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Instalar agora' }));
    expect(onInstall.mock.calls[0][0].install_dir).toBe(folder);
  });

  it('"Voltar" calls onBack', () => {
    const onBack = vi.fn();
    render(<OptionsScreen plan={makePlan()} onBack={onBack} onInstall={() => {}} />);
    fireEvent.click(screen.getByRole('button', { name: 'Voltar' }));
    expect(onBack).toHaveBeenCalled();
  });
});

describe('ConfirmRemoveScreen', () => {
  it('texts, the data checkbox and the buttons', () => {
    const b = install(makeBridge());
    const onConfirm = vi.fn();
    const plan = makePlan({ mode: 'uninstall', origin: 'C:\\Apps\\Vantorin', app_running: true });
    render(<ConfirmRemoveScreen plan={plan} onConfirm={onConfirm} />);
    expect(screen.getByRole('heading').textContent).toBe('Remover o Vantorin?');
    expect(screen.getByText(/Serão removidos/).textContent).toBe(
      'Serão removidos: o app em C:\\Apps\\Vantorin, os atalhos, o comando do terminal (PATH) e o registro do Windows.',
    );
    const tools = screen.getByText(/Git e Claude CLI/);
    expect(tools.textContent).toBe('Git e Claude CLI permanecem instalados — são ferramentas compartilhadas.');
    expect(tools.querySelector('strong')?.textContent).toBe('permanecem instalados');
    screen.getByText('O Vantorin está aberto e será fechado automaticamente.');
    screen.getByText(
      '%APPDATA%\\vantorin — squads, sessões, templates e credenciais isoladas dos agentes. Irreversível.',
    );
    fireEvent.click(screen.getByRole('button', { name: 'Remover' }));
    expect(onConfirm).toHaveBeenLastCalledWith(false);
    fireEvent.click(screen.getByText('Também apagar meus dados e configurações'));
    fireEvent.click(screen.getByRole('button', { name: 'Remover' }));
    expect(onConfirm).toHaveBeenLastCalledWith(true);
    fireEvent.click(screen.getByRole('button', { name: 'Cancelar' }));
    expect(b.windowCalls).toEqual(['close']);
  });

  it('no origin shows "?"; a closed app gives no warning', () => {
    render(<ConfirmRemoveScreen plan={makePlan({ mode: 'uninstall', origin: null })} onConfirm={() => {}} />);
    expect(screen.getByText(/Serão removidos/).textContent).toContain('o app em ?, os atalhos');
    expect(screen.queryByText(/será fechado automaticamente/)).toBeNull();
  });
});

describe('CheckOption and buttons', () => {
  it('a click anywhere on the card toggles; disabled does nothing', () => {
    const onChange = vi.fn();
    const { rerender } = render(<CheckOption checked={false} onChange={onChange} label="Rótulo" hint="Dica" />);
    fireEvent.click(screen.getByText('Dica'));
    expect(onChange).toHaveBeenLastCalledWith(true);
    rerender(<CheckOption checked onChange={onChange} label="Rótulo" />);
    fireEvent.click(screen.getByText('Rótulo'));
    expect(onChange).toHaveBeenLastCalledWith(false);
    expect(screen.queryByText('Dica')).toBeNull();
    onChange.mockClear();
    rerender(<CheckOption checked={false} onChange={onChange} label="Rótulo" disabled />);
    fireEvent.click(screen.getByText('Rótulo'));
    expect(onChange).not.toHaveBeenCalled();
    expect(screen.getByText('Rótulo').closest('label')!.className).toContain('opacity-55');
  });

  it('buttons are of type "button" with the caller classes after their own', () => {
    render(
      <div>
        <PrimaryButton className="extra-p" type="submit">
          P
        </PrimaryButton>
        <SecondaryButton className="extra-s">S</SecondaryButton>
        <DangerButton className="extra-d" disabled>
          D
        </DangerButton>
      </div>,
    );
    for (const [name, extra] of [
      ['P', 'extra-p'],
      ['S', 'extra-s'],
      ['D', 'extra-d'],
    ]) {
      const b = screen.getByRole('button', { name }) as HTMLButtonElement;
      expect(b.type).toBe('button');
      expect(b.className.endsWith(` ${extra}`)).toBe(true);
    }
    expect((screen.getByRole('button', { name: 'D' }) as HTMLButtonElement).disabled).toBe(true);
  });
});

describe('StepRow and StepIcon', () => {
  it.each([
    ['running', 42.7, '42%', 'step-bar', '42.7%'],
    ['running', 99.9, '99%', 'step-bar', '99.9%'],
    ['running', null, null, 'step-shimmer', null],
  ] as const)('%s with pct %s', (status, pct, text, strip, width) => {
    const { container } = render(<StepRow label="Vantorin (app)" status={status} detail={null} pct={pct} />);
    if (text) screen.getByText(text);
    else expect(container.textContent).toBe('Vantorin (app)');
    const el = screen.getByTestId(strip);
    if (width) expect(el.style.width).toBe(width);
  });

  it('details: muted unless failed; the whole detail as tooltip; empty detail hidden', () => {
    const { rerender } = render(<StepRow label="WebView2" status="skipped" detail="preservados" pct={null} />);
    expect(screen.getByText('preservados').className).toContain('text-muted');
    expect(screen.getByTitle('preservados')).toBeTruthy();
    expect(screen.queryByTestId('step-shimmer')).toBeNull();
    rerender(<StepRow label="Atalhos" status="failed" detail="Acesso negado. (os error 5)" pct={55} />);
    expect(screen.getByText('Acesso negado. (os error 5)').className).toContain('text-err');
    expect(screen.queryByText('55%')).toBeNull();
    rerender(<StepRow label="Atalhos" status="ok" detail="" pct={null} />);
    expect(screen.getByText('Atalhos').parentElement!.textContent).toBe('Atalhos');
  });

  it.each(['ok', 'skipped', 'failed', 'running', 'pending', 'whatever'])('icon for %s', (status) => {
    const { container } = render(<StepIcon status={status as StepStatus} />);
    const want = ['ok', 'skipped', 'failed', 'running'].includes(status) ? status : 'pending';
    expect((container.firstChild as HTMLElement).dataset.status).toBe(want);
  });
});

describe('LogView', () => {
  const line = (i: number, stream: LogStream = 'stdout'): LogLine => {
    const ts = new Date(2026, 0, 2, 14, 3, 7).getTime() + i * 1000;
    return { line: `  linha ${i}  `, step: 'git', stream, ts, seq: i, time: logTime(ts) };
  };

  it('empty: "aguardando eventos…"; the first line replaces it', () => {
    const { rerender } = render(<LogView logs={[]} />);
    screen.getByText('aguardando eventos…');
    rerender(<LogView logs={[line(0, 'info')]} />);
    expect(screen.queryByText('aguardando eventos…')).toBeNull();
    screen.getByText('14:03:07');
    const text = screen.getByText('linha 0');
    expect(text.textContent).toBe('  linha 0  ');
    expect(text.style.color).toBe('var(--acc)');
  });

  it('follows within 24 px of the bottom: 30 px above stays, 20 px above goes to the end', () => {
    let logs = [line(0), line(1)];
    const { rerender } = render(<LogView logs={logs} />);
    const view = screen.getByTestId('log-view');
    let height = 1000;
    let top = 0;
    Object.defineProperty(view, 'scrollHeight', { configurable: true, get: () => height });
    Object.defineProperty(view, 'clientHeight', { configurable: true, get: () => 100 });
    Object.defineProperty(view, 'scrollTop', { configurable: true, get: () => top, set: (v) => (top = v) });

    // following at first: a new line brings the view to the end
    logs = [...logs, line(2)];
    rerender(<LogView logs={logs} />);
    expect(top).toBe(1000);

    top = 870; // 30 px above the bottom
    fireEvent.scroll(view);
    height = 1020;
    logs = [...logs, line(3)];
    rerender(<LogView logs={logs} />);
    expect(top).toBe(870);

    top = 900; // 20 px above the bottom
    fireEvent.scroll(view);
    height = 1040;
    logs = [...logs, line(4)];
    rerender(<LogView logs={logs} />);
    expect(top).toBe(1040);
  });

  it('keeps following when the full buffer drops the oldest line as the newest arrives', () => {
    const full = Array.from({ length: 500 }, (_, i) => line(i));
    const { rerender } = render(<LogView logs={full} />);
    const view = screen.getByTestId('log-view');
    let top = 0;
    Object.defineProperty(view, 'scrollHeight', { configurable: true, get: () => 5000 });
    Object.defineProperty(view, 'scrollTop', { configurable: true, get: () => top, set: (v) => (top = v) });
    rerender(<LogView logs={[...full.slice(1), line(500)]} />);
    expect(top).toBe(5000);
  });

  it('following a full buffer, only the rows that fill the view are drawn; scrolled away, all are, the top line staying put', () => {
    const full = Array.from({ length: 500 }, (_, i) => line(i));
    const { rerender } = render(<LogView logs={full} />);
    const view = screen.getByTestId('log-view');
    let top = 0;
    Object.defineProperty(view, 'clientHeight', { configurable: true, get: () => 100 });
    Object.defineProperty(view, 'scrollHeight', { configurable: true, get: () => 9000 });
    Object.defineProperty(view, 'scrollTop', { configurable: true, get: () => top, set: (v) => (top = v) });
    rerender(<LogView logs={[...full.slice(1), line(500)]} />);

    const kept = full.slice(1).concat(line(500));
    const drawn = [...view.children] as HTMLElement[];
    expect(drawn.length).toBeGreaterThan(100 / 17);
    expect(drawn.length).toBeLessThan(40);
    expect(drawn.map((r) => r.lastElementChild!.textContent)).toEqual(kept.slice(500 - drawn.length).map((l) => l.line));
    const first = drawn[0];
    expect(parseFloat(first.style.marginTop)).toBeCloseTo((500 - drawn.length) * 10.5 * 1.65);
    expect(top).toBe(9000);

    // The first drawn row sits 40 px below the top of the view; once every row is drawn the
    // rows above it take their real height, and the view moves with it.
    Object.defineProperty(first, 'offsetTop', { configurable: true, get: () => (view.firstElementChild === first ? 8040 : 8800) });
    top = 8000;
    fireEvent.scroll(view);
    const rows = [...view.children] as HTMLElement[];
    expect(rows.map((r) => r.lastElementChild!.textContent)).toEqual(kept.map((l) => l.line));
    expect(rows).toContain(first);
    expect(first.style.marginTop).toBe('');
    expect(top).toBe(8760);
  });

  it.each([
    ['stderr', 'var(--warn)'],
    ['stdout', 'var(--ink-2)'],
    ['other', ''],
  ])('stream %s colour', (stream, color) => {
    render(<LogView logs={[line(7, stream as LogStream)]} />);
    expect(screen.getByText('linha 7').style.color).toBe(color);
  });
});

describe('DoneScreen', () => {
  const done = (over = {}) => ({
    elapsedMs: 12345,
    installDir: 'C:\\Apps\\Vantorin',
    ok: true,
    warnings: [] as string[],
    ...over,
  });

  it('install: texts and buttons, which take one click; the chime plays once', () => {
    chimes.done = 0;
    const onLaunch = vi.fn();
    const onClose = vi.fn();
    const { rerender } = render(<DoneScreen mode="install" done={done()} onLaunch={onLaunch} onClose={onClose} />);
    expect(screen.getByRole('heading').textContent).toBe('Vantorin instalado');
    expect(screen.getByText(/Pronto em/).textContent).toBe('Pronto em 12.3s — instalado em C:\\Apps\\Vantorin');
    expect(screen.getByText('12.3s').className).toContain('tnum');
    expect(screen.queryByTestId('warnings')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Abrir Vantorin' }));
    fireEvent.click(screen.getByRole('button', { name: 'Abrir Vantorin' }));
    fireEvent.click(screen.getByRole('button', { name: 'Concluir' }));
    expect(onLaunch).toHaveBeenCalledTimes(1);
    expect(onClose).not.toHaveBeenCalled();
    expect((screen.getByRole('button', { name: 'Concluir' }) as HTMLButtonElement).disabled).toBe(true);
    rerender(<DoneScreen mode="install" done={done({ elapsedMs: 0 })} onLaunch={onLaunch} onClose={onClose} />);
    screen.getByText('0.0s');
    expect(chimes.done).toBe(1);
  });

  it('warnings box', () => {
    render(
      <DoneScreen mode="install" done={done({ warnings: ['Git: falhou', 'Node: falhou'] })} onLaunch={() => {}} onClose={() => {}} />,
    );
    const box = screen.getByTestId('warnings');
    expect([...box.children].map((c) => c.textContent)).toEqual([
      'Git: falhou',
      'Node: falhou',
      'O verificador do próprio app pode concluir o que faltou.',
    ]);
  });

  it('removal: headline, sentence and only "Fechar"', () => {
    const onClose = vi.fn();
    render(<DoneScreen mode="uninstall" done={done()} onLaunch={() => {}} onClose={onClose} />);
    expect(screen.getByRole('heading').textContent).toBe('Vantorin removido');
    screen.getByText('Git e Claude CLI permanecem instalados (ferramentas compartilhadas).');
    expect(screen.getAllByRole('button').map((b) => b.textContent)).toEqual(['Fechar']);
    fireEvent.click(screen.getByRole('button', { name: 'Fechar' }));
    expect(onClose).toHaveBeenCalled();
  });
});

describe('TitleBar', () => {
  it('drag regions on the chrome, not on the buttons; the buttons reach the window', () => {
    const b = install(makeBridge());
    const { container } = render(<TitleBar subtitle="Setup · v2.0.1" />);
    const header = container.querySelector('header')!;
    const drags = [...container.querySelectorAll('[data-vantorin-drag-region]')];
    expect(drags[0]).toBe(header);
    expect(drags).toHaveLength(6);
    for (const d of drags) expect(d.getAttribute('data-vantorin-drag-region')).toBe('');
    within(header).getByText('Vantorin');
    within(header).getByText('Setup · v2.0.1');
    const min = screen.getByRole('button', { name: 'Minimizar' });
    const close = screen.getByRole('button', { name: 'Fechar' });
    expect(min.title).toBe('Minimizar');
    expect(close.title).toBe('Fechar');
    expect(min.closest('[data-vantorin-drag-region]')).toBe(header);
    expect(min.hasAttribute('data-vantorin-drag-region')).toBe(false);
    expect(min.parentElement!.hasAttribute('data-vantorin-drag-region')).toBe(false);
    fireEvent.click(min);
    fireEvent.click(close);
    expect(b.windowCalls).toEqual(['minimize', 'close']);
  });
});
