import { fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { install, makeBridge } from '../test/fakeBridge';
import { TitleBar } from './TitleBar';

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
