import { act, fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { dep, install, makeBridge, makePlan, reject } from '../test/fakeBridge';
import { OptionsScreen } from './OptionsScreen';

const flush = () => act(async () => {});

/** How the test ends the open folder dialog. */
interface Settle {
  answer(folder: string | null): void;
  fail(err: unknown): void;
}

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

  it.each([
    ['a folder', (settle: Settle) => settle.answer('D:\\Apps'), 'D:\\Apps\\Vantorin'],
    ['a cancel', (settle: Settle) => settle.answer(null), 'C:\\Users\\ana\\AppData\\Local\\Programs\\Vantorin'],
    ['a failure', (settle: Settle) => settle.fail('x'), 'C:\\Users\\ana\\AppData\\Local\\Programs\\Vantorin'],
  ])('a double click on "Alterar…" opens one dialog; the button is disabled until %s answers it', async (_, end, folder) => {
    const settle = {} as Settle;
    const b = install(
      makeBridge({
        pick_install_dir: () =>
          new Promise((resolve, rejected) => Object.assign(settle, { answer: resolve, fail: rejected })),
      }),
    );
    render(<OptionsScreen plan={makePlan()} onBack={() => {}} onInstall={() => {}} />);
    const change = screen.getByRole('button', { name: 'Alterar…' }) as HTMLButtonElement;
    fireEvent.click(change);
    fireEvent.click(change);
    await flush();
    expect(b.callsOf('pick_install_dir')).toHaveLength(1);
    expect(change.disabled).toBe(true);
    fireEvent.click(change);
    expect(b.callsOf('pick_install_dir')).toHaveLength(1);

    await act(async () => end(settle));
    expect(change.disabled).toBe(false);
    expect(screen.getByTitle(folder)).toBeTruthy();
    fireEvent.click(change);
    await flush();
    expect(b.callsOf('pick_install_dir')).toHaveLength(2);
  });

  it('"Voltar" calls onBack', () => {
    const onBack = vi.fn();
    render(<OptionsScreen plan={makePlan()} onBack={onBack} onInstall={() => {}} />);
    fireEvent.click(screen.getByRole('button', { name: 'Voltar' }));
    expect(onBack).toHaveBeenCalled();
  });
});
