import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { install, makeBridge, makePlan } from '../test/fakeBridge';
import { ConfirmRemoveScreen } from './ConfirmRemoveScreen';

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
