import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { chimes } from '../test/chimes';
import { DoneScreen } from './DoneScreen';

vi.mock('../sound', async (original) => (await import('../test/chimes')).countedSound(original));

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

  it('text that scrolls shows it: the edges past which there is more fade, and stop fading at the ends', () => {
    render(<DoneScreen mode="install" done={done({ warnings: ['a', 'b'] })} onLaunch={() => {}} onClose={() => {}} />);
    const text = screen.getByTestId('done-text');
    expect(text.className).toContain('scroll-fade');
    let top = 0;
    let content = 100; // it fits
    Object.defineProperty(text, 'clientHeight', { configurable: true, get: () => 100 });
    Object.defineProperty(text, 'scrollHeight', { configurable: true, get: () => content });
    Object.defineProperty(text, 'scrollTop', { configurable: true, get: () => top });
    const edges = (scrolledTo: number) => {
      top = scrolledTo;
      fireEvent.scroll(text);
      return [text.hasAttribute('data-more-above'), text.hasAttribute('data-more-below')];
    };
    expect(edges(0)).toEqual([false, false]);
    content = 300;
    expect(edges(0)).toEqual([false, true]);
    expect(edges(100)).toEqual([true, true]);
    expect(edges(200)).toEqual([true, false]);
  });
});
