import { act, fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { useSelfUpdate } from '../hooks/useSelfUpdate';
import { install, makeBridge, makePlan, reject } from '../test/fakeBridge';
import type { SetupPlan, UpdateInfo } from '../types';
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
